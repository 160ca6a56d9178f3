#pragma once

#include "controllers/form_controller.h"
#include "controllers/paged_list_model.h"
#include "core/registry.h"
#include "data/models/voiture.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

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

    /// The query sent with each list page, "page" aside.
    [[nodiscard]] QVariantMap listQuery() const;
    /// The car form's body: "matricule", "marque", "modele", "prixParJour", "rentable"; an empty
    /// price is 0 (check the form first: a price that is not a number has no body).
    [[nodiscard]] QVariantMap formBody() const;

    [[nodiscard]] PagedListModel *displayedItems() { return &_cars; }
    [[nodiscard]] const QList<Voiture> &allItems() const { return _cars.items(); }
    [[nodiscard]] bool isLoading() const { return _cars.loading(); }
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
    /// A save succeeded: the view closes the car form's sheet.
    void carSaved();

private:
    QCoro::Task<QJsonValue> requestPage(int page);
    void watchSettingsPage();
    [[nodiscard]] bool hasRepository() const;
    void setSaving(bool value);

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
};
