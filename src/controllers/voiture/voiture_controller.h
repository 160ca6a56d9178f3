#pragma once

#include "controllers/form_controller.h"
#include "controllers/paged_list_model.h"
#include "core/registry.h"
#include "core/utils/guarded_action.h"
#include "data/models/voiture.h"
#include "services/upload_service.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ActionGuard;
class Debouncer;
class VoitureRepository;

/// The fleet: the paged, searchable car list, the car form and the deletion of a car.
class VoitureController : public FormController, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the administrator layout")
    Q_PROPERTY(PagedListModel *displayedItems READ displayedItems CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY isLoadingMoreChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE filterBySearch NOTIFY searchQueryChanged)
    Q_PROPERTY(QString searchColumn READ searchColumn WRITE updateSearchColumn NOTIFY searchColumnChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)
    Q_PROPERTY(QString alertFilter READ alertFilter WRITE setAlertFilter NOTIFY alertFilterChanged)
    Q_PROPERTY(QStringList alertFilterOptions READ alertFilterOptions CONSTANT)
    Q_PROPERTY(bool isTableView READ isTableView NOTIFY isTableViewChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool settingsPageVisible READ settingsPageVisible WRITE setSettingsPageVisible NOTIFY settingsPageVisibleChanged)
    Q_PROPERTY(QVariant editedCar READ editedCarValue NOTIFY editedCarChanged)
    Q_PROPERTY(QString matricule READ matricule WRITE setMatricule NOTIFY formChanged)
    Q_PROPERTY(QString marque READ marque WRITE setMarque NOTIFY formChanged)
    Q_PROPERTY(QString modele READ modele WRITE setModele NOTIFY formChanged)
    Q_PROPERTY(QString prix READ prix WRITE setPrix NOTIFY formChanged)
    Q_PROPERTY(bool isRentable READ isRentable WRITE setRentable NOTIFY formChanged)
    Q_PROPERTY(qreal uploadProgress READ uploadProgress NOTIFY uploadProgressChanged)
    Q_PROPERTY(QString uploadMessage READ uploadMessage NOTIFY uploadMessageChanged)

public:
    static constexpr int PageSize = 14;
    static constexpr qreal NearEndFraction = 0.9;
    /// The car form's fields, by the JSON key they fill.
    static inline const QString MatriculeKey = QStringLiteral("matricule");
    static inline const QString MarqueKey = QStringLiteral("marque");
    static inline const QString ModeleKey = QStringLiteral("modele");
    static inline const QString PrixKey = QStringLiteral("prixParJour");

    /// Takes VoitureRepository from the registry; without one the list loads nothing and saves fail.
    explicit VoitureController(QObject *parent = nullptr);

    /// First page, then the search debounce and the cars counter watcher.
    void onInit() override;
    /// Empties the form; answers still in flight change nothing.
    void onClose() override;

    /// With `reset` the first page again; without, the first page when nothing is loaded, else the next.
    QCoro::Task<> fetchCars(bool reset = false);
    QCoro::Task<> saveCar();
    QCoro::Task<> deleteCar(int id);

    /// QML side of the three above: started, not awaited.
    Q_INVOKABLE void reload(bool reset = true);
    Q_INVOKABLE void save();
    Q_INVOKABLE void remove(int id);

    /// The next page, when there is one and none is loading.
    Q_INVOKABLE void loadMore();
    /// Sets the search text; the list reloads 500 ms after the last change.
    Q_INVOKABLE void filterBySearch(const QString &text);
    /// Sets the column ("all", "marque", "modele", "matricule") and reloads at once.
    Q_INVOKABLE void updateSearchColumn(const QString &column);
    /// Sets the alert chip and reloads at once.
    Q_INVOKABLE void setAlertFilter(const QString &filter);
    Q_INVOKABLE void toggleViewMode();
    Q_INVOKABLE void resetForm();
    /// Loads a car (a `Voiture` value from the list) into the form.
    Q_INVOKABLE void editCar(const QVariant &car);
    void editCar(const Voiture &car);

    /// What a maintenance sheet sends, as typed and read.
    struct MaintenanceInput
    {
        QString type;
        int kilometrage = 0;
        double cout = 0.0;
        QDate date;
        QString category = QStringLiteral("Routine");
        QString description;
        std::optional<QDate> nextDate;
        std::optional<int> nextKm;
        QList<PickedFile> files;
    };

    // One car's photos, documents and maintenance records. Each write reloads the car afterwards.
    /// Reloads one car in place (appended when no loaded page holds it); a failure is only logged.
    QCoro::Task<> refreshCar(int id);
    /// The car as the server returns it, without touching the list; none when it does not.
    QCoro::Task<std::optional<Voiture>> fetchCarAlone(int id);
    /// Uploads one file; its address, or none after an "Upload failed: " notification.
    QCoro::Task<std::optional<QString>> uploadFile(const PickedFile &file);
    QCoro::Task<> uploadCarDocuments(int carId, QList<PickedFile> files, QString type, QDateTime expiry, QString notes);
    QCoro::Task<> uploadCarImages(int carId, QList<PickedFile> images);
    /// Shows the photo as the main one at once; a refused change brings the previous photos back.
    QCoro::Task<> setAsMainImage(int photoId, int carId, QList<VoitureImage> images);
    QCoro::Task<> deleteCarImage(int photoId, std::optional<int> carId = std::nullopt);
    QCoro::Task<> addMaintenance(int carId, MaintenanceInput input);
    QCoro::Task<> updateMaintenance(int id, std::optional<int> carId, MaintenanceInput input, QStringList kept);
    QCoro::Task<> deleteMaintenance(int id, std::optional<int> carId = std::nullopt);
    QCoro::Task<> updateCarDocument(int id, QString type, QDateTime expiry, QString notes,
                                    std::optional<int> carId = std::nullopt);
    QCoro::Task<> deleteCarDocument(int id, std::optional<int> carId = std::nullopt);
    /// "Tout télécharger": one opening per path, `downloadSpacingMs` apart (the first at once), and
    /// one notification with the count right away. The openings belong to the controller, never
    /// to the sheet or page that asked.
    Q_INVOKABLE void downloadAll(const QStringList &paths);
    void setDownloadSpacingMs(int ms) { _downloadSpacingMs = ms; }
    /// Opens a stored file outside the program (web addresses only).
    Q_INVOKABLE bool downloadAsset(const QString &url);

    /// The body of a new maintenance record: optional keys left out when empty.
    [[nodiscard]] static QVariantMap addMaintenanceBody(int carId, const MaintenanceInput &input,
                                                        const QStringList &documents);
    /// The merge-patch of a maintenance record: every key present, nulls included.
    [[nodiscard]] static QVariantMap updateMaintenanceBody(const MaintenanceInput &input, const QStringList &documents);
    /// Pushes one car's page (`VoitureDetailsView`) for `id`, with this controller. The way in for
    /// the fleet list, the dashboard and the audit log.
    Q_INVOKABLE void openCar(int id);
    /// The car shown by a car's page: the loaded one with this id, or none.
    [[nodiscard]] std::optional<Voiture> findCar(int id) const;
    [[nodiscard]] Q_INVOKABLE QVariant carById(int id) const;

    // QML side of the writes: started, not awaited.
    Q_INVOKABLE void startRefreshCar(int id);
    /// Without a file: "Erreur" / "Veuillez choisir au moins un fichier" and false (the sheet stays).
    Q_INVOKABLE bool startUploadCarDocuments(int carId, const QVariantList &files, const QString &type,
                                             const QDateTime &expiry, const QString &notes);
    /// Reads a maintenance sheet (FleetFormat::readMaintenanceSheet); a refused sheet shows its
    /// message and gives false. Otherwise starts the add (`maintenanceId` 0) or the update.
    Q_INVOKABLE bool submitMaintenance(int carId, int maintenanceId, const QVariantMap &sheet, const QStringList &kept,
                                       const QVariantList &files);
    Q_INVOKABLE void startUploadCarImages(int carId, const QVariantList &images);
    Q_INVOKABLE void startSetAsMainImage(int photoId, int carId);
    Q_INVOKABLE void startDeleteCarImage(int photoId, int carId);
    Q_INVOKABLE void startAddMaintenance(int carId, const QVariantMap &values, const QVariantList &files);
    Q_INVOKABLE void startUpdateMaintenance(int id, int carId, const QVariantMap &values, const QStringList &kept,
                                            const QVariantList &files);
    Q_INVOKABLE void startDeleteMaintenance(int id, int carId);
    Q_INVOKABLE void startUpdateCarDocument(int id, const QString &type, const QDateTime &expiry, const QString &notes,
                                            int carId);
    Q_INVOKABLE void startDeleteCarDocument(int id, int carId);

    [[nodiscard]] qreal uploadProgress() const { return _uploadProgress; }
    [[nodiscard]] const QString &uploadMessage() const { return _uploadMessage; }

    /// The query sent with each list page, "page" aside.
    [[nodiscard]] QVariantMap listQuery() const;
    /// The car form's body: "matricule", "marque", "modele", "prixParJour", "rentable"; an empty
    /// price is 0 (check the form first: a price that is not a number has no body).
    [[nodiscard]] QVariantMap formBody() const;

    [[nodiscard]] PagedListModel *displayedItems() { return &_cars; }
    [[nodiscard]] const QList<Voiture> &allItems() const { return _cars.items(); }
    /// The first page loads, or an upload or a maintenance or document write runs.
    [[nodiscard]] bool isLoading() const { return _cars.loading() || _writes > 0; }
    [[nodiscard]] bool isLoadingMore() const { return _cars.loadingMore(); }
    [[nodiscard]] bool isSaving() const { return _isSaving; }
    [[nodiscard]] const QString &searchQuery() const { return _searchQuery; }
    [[nodiscard]] const QString &searchColumn() const { return _searchColumn; }
    [[nodiscard]] int totalCount() const { return _cars.totalItems(); }
    [[nodiscard]] const QString &alertFilter() const { return _alertFilter; }
    [[nodiscard]] static QStringList alertFilterOptions();
    [[nodiscard]] bool isTableView() const { return _isTableView; }
    [[nodiscard]] int currentPage() const { return _cars.currentPage(); }
    [[nodiscard]] bool hasMore() const { return _cars.hasMore(); }
    /// Whether the settings page shows: the list then reloads on every change of the cars counter.
    [[nodiscard]] bool settingsPageVisible() const { return _settingsPageVisible; }
    void setSettingsPageVisible(bool visible);
    [[nodiscard]] const std::optional<Voiture> &editedCar() const { return _editedCar; }
    [[nodiscard]] QVariant editedCarValue() const;
    [[nodiscard]] QString matricule() const { return text(MatriculeKey); }
    [[nodiscard]] QString marque() const { return text(MarqueKey); }
    [[nodiscard]] QString modele() const { return text(ModeleKey); }
    [[nodiscard]] QString prix() const { return text(PrixKey); }
    [[nodiscard]] bool isRentable() const { return _isRentable; }
    void setMatricule(const QString &value);
    void setMarque(const QString &value);
    void setModele(const QString &value);
    void setPrix(const QString &value);
    void setRentable(bool value);
    /// Debounce of the search text (500 ms; tests may shorten it).
    [[nodiscard]] Debouncer *searchDebouncer() const { return _debouncer; }

signals:
    void isLoadingChanged();
    void isLoadingMoreChanged();
    void isSavingChanged();
    void searchQueryChanged();
    void searchColumnChanged();
    void totalCountChanged();
    void alertFilterChanged();
    void isTableViewChanged();
    void currentPageChanged();
    void hasMoreChanged();
    void settingsPageVisibleChanged();
    void editedCarChanged();
    void uploadProgressChanged();
    void uploadMessageChanged();
    /// One car was reloaded (or appended) after a write or a page's fetch.
    void carRefreshed(int id);
    /// A save succeeded: the view closes the car form's sheet.
    void carSaved();

private:
    QCoro::Task<QJsonValue> requestPage(int page);
    void watchSettingsPage();
    [[nodiscard]] bool hasRepository() const;
    void setSaving(bool value);
    void setWriting(bool busy);
    void setUpload(qreal progress, const QString &message);
    /// Uploads each file in turn; returns the number of records `record` created. A failed record
    /// request ends the batch and is rethrown.
    QCoro::Task<int> uploadBatch(QList<PickedFile> files, QString label,
                                 std::function<QCoro::Task<>(QString url)> record, const ActionGuard &guard);
    [[nodiscard]] int carIdOr(std::optional<int> carId) const;
    /// One write on a car's records: returns the success text, or nothing when nothing was written.
    using CarWrite = std::function<QCoro::Task<QString>(VoitureRepository &, const ActionGuard &)>;
    /// Runs `write`, then reloads the car (and, with `tellFleet`, the fleet's counters) and shows
    /// the text it returned; a failure is reported through `report`.
    QCoro::Task<> writeCar(int carId, ActionReport report, CarWrite write, bool tellFleet = false);
    /// Uploads each file in turn and returns `urls` followed by the addresses of those that went.
    QCoro::Task<QStringList> uploadEach(QList<PickedFile> files, QStringList urls, const ActionGuard &guard);
    /// The busy flag of writes that may send files: the upload caption clears as they end.
    [[nodiscard]] std::function<void(bool)> writingFlag();

    VoitureRepository *_repository = nullptr;
    PagedList<Voiture> _cars;
    Debouncer *_debouncer = nullptr;
    bool _isSaving = false;
    QString _searchQuery;
    QString _searchColumn = QStringLiteral("all");
    QString _alertFilter = QStringLiteral("Tous");
    bool _isTableView = false;
    bool _settingsPageVisible = false;
    std::optional<Voiture> _editedCar;
    bool _isRentable = true;
    bool _closed = false;
    int _writes = 0;
    int _downloadSpacingMs = 300;
    qreal _uploadProgress = 0.0;
    QString _uploadMessage;
};
