#pragma once

#include "controllers/form_controller.h"
#include "controllers/paged_list_model.h"
#include "core/registry.h"
#include "data/models/client.h"
#include "data/models/location.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class ClientRepository;
class Debouncer;
class LocationRepository;

/// The clients: the paged, searchable list filtered by type, the client form with its save, the
/// deletion of a client, a client's rentals and its documents.
class ClientController : public FormController, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the pages that show clients")
    Q_PROPERTY(PagedListModel *displayedItems READ displayedItems CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY isLoadingMoreChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE filterBySearch NOTIFY searchQueryChanged)
    Q_PROPERTY(QString searchColumn READ searchColumn WRITE updateSearchColumn NOTIFY searchColumnChanged)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE filterByType NOTIFY typeFilterChanged)
    Q_PROPERTY(bool isTableView READ isTableView NOTIFY isTableViewChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(double uploadProgress READ uploadProgress NOTIFY uploadChanged)
    Q_PROPERTY(QString uploadMessage READ uploadMessage NOTIFY uploadChanged)
    Q_PROPERTY(QVariant editedClient READ editedClientValue NOTIFY editedClientChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY editedClientChanged)
    Q_PROPERTY(QString selectedType READ selectedType WRITE setSelectedType NOTIFY selectedTypeChanged)
    Q_PROPERTY(QString nom READ nom WRITE setNom NOTIFY formChanged)
    Q_PROPERTY(QString telephone READ telephone WRITE setTelephone NOTIFY formChanged)
    Q_PROPERTY(QString cin READ cin WRITE setCin NOTIFY formChanged)
    Q_PROPERTY(QString ice READ ice WRITE setIce NOTIFY formChanged)
    Q_PROPERTY(QString identifiantFiscal READ identifiantFiscal WRITE setIdentifiantFiscal NOTIFY formChanged)
    Q_PROPERTY(QString rc READ rc WRITE setRc NOTIFY formChanged)
    Q_PROPERTY(QString adresse READ adresse WRITE setAdresse NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    Q_PROPERTY(QString noteClient READ noteClient WRITE setNoteClient NOTIFY formChanged)
    Q_PROPERTY(QString raisonBlacklist READ raisonBlacklist WRITE setRaisonBlacklist NOTIFY formChanged)
    Q_PROPERTY(QDateTime selectedDatePermis READ selectedDatePermis WRITE setSelectedDatePermis NOTIFY datePermisChanged)
    Q_PROPERTY(QString datePermisText READ datePermisText NOTIFY datePermisChanged)
    Q_PROPERTY(bool isVip READ isVip WRITE setVip NOTIFY isVipChanged)
    Q_PROPERTY(bool isBlacklisted READ isBlacklisted WRITE setBlacklisted NOTIFY isBlacklistedChanged)
    Q_PROPERTY(QVariantList clientRentals READ clientRentalsValue NOTIFY clientRentalsChanged)
    Q_PROPERTY(bool isLoadingRentals READ isLoadingRentals NOTIFY isLoadingRentalsChanged)

public:
    static inline const QString NomKey = QStringLiteral("nom");
    static inline const QString TelephoneKey = QStringLiteral("telephone");
    static inline const QString CinKey = QStringLiteral("CIN");
    static inline const QString IceKey = QStringLiteral("ICE");
    static inline const QString IfKey = QStringLiteral("IF");
    static inline const QString RcKey = QStringLiteral("RC");
    static inline const QString AdresseKey = QStringLiteral("adresseLegale");
    static inline const QString NotesKey = QStringLiteral("notes");
    static inline const QString NoteClientKey = QStringLiteral("noteClient");
    static inline const QString RaisonKey = QStringLiteral("raisonBlacklist");
    static constexpr qreal NearEndFraction = 0.9;

    /// Takes ClientRepository and LocationRepository from the registry.
    explicit ClientController(QObject *parent = nullptr);

    /// First page, the search debounce and the clients counter watcher.
    void onInit() override;
    /// Answers still in flight change nothing afterwards.
    void onClose() override;

    QCoro::Task<> fetchClients(bool reset = false);
    Q_INVOKABLE void reload(bool reset = true);
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void filterBySearch(const QString &text);
    Q_INVOKABLE void updateSearchColumn(const QString &column);
    Q_INVOKABLE void filterByType(const QString &type);
    Q_INVOKABLE void toggleViewMode();
    /// The query of one list page, "page" aside.
    [[nodiscard]] QVariantMap listQuery() const;

    Q_INVOKABLE void editClient(const QVariant &client);
    void editClient(const Client &client);
    Q_INVOKABLE void resetForm();
    /// The fourteen keys of a save, in the form's state.
    [[nodiscard]] QVariantMap formBody() const;
    QCoro::Task<> saveClient();
    Q_INVOKABLE void save();
    QCoro::Task<> deleteClient(int id);
    Q_INVOKABLE void remove(int id);
    QCoro::Task<> fetchClientRentals(int clientId);
    Q_INVOKABLE void loadClientRentals(int clientId);

    /// Files are picked files (QVariant of PickedFile); each is streamed from its path.
    QCoro::Task<> uploadClientDocument(int clientId, QVariantList files, QString type, QDateTime expiry, QString notes);
    Q_INVOKABLE void addDocuments(int clientId, const QVariantList &files, const QString &type, const QDateTime &expiry,
                                  const QString &notes);
    /// With `clientId`, the client is refreshed by id once the change was written, a later
    /// failure included: a reload of the list from page 1 may not bring it back.
    QCoro::Task<> updateClientDocument(int documentId, QString type, QDateTime expiry, QString notes,
                                       QVariant replacement, std::optional<int> clientId = std::nullopt);
    QCoro::Task<> deleteClientDocument(int documentId, std::optional<int> clientId = std::nullopt);
    /// QML side of the two above: started, not awaited (`clientId` 0: no refresh by id).
    Q_INVOKABLE void changeDocument(int documentId, const QString &type, const QDateTime &expiry, const QString &notes,
                                    const QVariant &replacement, int clientId);
    Q_INVOKABLE void removeDocument(int documentId, int clientId);

    /// The client as the server returns it, the list untouched; none when it does not (logged only).
    QCoro::Task<std::optional<Client>> fetchClientAlone(int id);
    /// Reloads one client: replaced in place when a loaded page holds it, never appended (a later
    /// page would bring it twice). Emits `clientRefreshed` with the fresh record either way.
    QCoro::Task<std::optional<Client>> refreshClient(int id);
    Q_INVOKABLE void startRefreshClient(int id);
    /// The loaded client with this id, or none.
    [[nodiscard]] std::optional<Client> findClient(int id) const;
    /// Opens a document's link outside the program (http and https only, a path on the server).
    Q_INVOKABLE bool downloadAsset(const QString &link);

    /// Opens a client's page from anywhere in the back office (dashboard, audit log, lists).
    static void openClient(qint64 id);
    /// The deletion rule of cards, rows and the client page: a client with rentals cannot be
    /// deleted ("Action Impossible" shown, false); true when the confirmation may open.
    Q_INVOKABLE bool mayDelete(const QVariant &client);
    /// `editClient`, then the client form pushed as a plain page on this controller.
    Q_INVOKABLE void openEditForm(const QVariant &client);
    /// `resetForm`, then the client form pushed as a plain page on this controller.
    Q_INVOKABLE void openNewForm();
    /// Pushes a client's page.
    Q_INVOKABLE void openClientPage(int id) { openClient(id); }
    /// The client page's deletion: the page closes first, then the client is deleted.
    Q_INVOKABLE void closePageAndDelete(int id);
    /// Opens a rental's page ("/rental-details" with {"rental_id": id}).
    Q_INVOKABLE void openRental(int rentalId);

    /// The registered controller, or a new one registered for the "/admin-dashboard" route when
    /// that route is on the stack (released with it on sign-out), else for the current scope.
    static ClientController *resolve();

    [[nodiscard]] PagedListModel *displayedItems() { return &_clients; }
    [[nodiscard]] const QList<Client> &allItems() const { return _clients.items(); }
    [[nodiscard]] bool isLoading() const { return _clients.loading() || _busy; }
    [[nodiscard]] bool isLoadingMore() const { return _clients.loadingMore(); }
    [[nodiscard]] bool hasMore() const { return _clients.hasMore(); }
    [[nodiscard]] int currentPage() const { return _clients.currentPage(); }
    [[nodiscard]] int totalCount() const { return _clients.totalItems(); }
    [[nodiscard]] const QString &searchQuery() const { return _searchQuery; }
    [[nodiscard]] const QString &searchColumn() const { return _searchColumn; }
    [[nodiscard]] const QString &typeFilter() const { return _typeFilter; }
    [[nodiscard]] bool isTableView() const { return _isTableView; }
    [[nodiscard]] bool isSaving() const { return _isSaving; }
    [[nodiscard]] double uploadProgress() const { return _uploadProgress; }
    [[nodiscard]] const QString &uploadMessage() const { return _uploadMessage; }
    [[nodiscard]] const std::optional<Client> &editedClient() const { return _editedClient; }
    [[nodiscard]] QVariant editedClientValue() const;
    [[nodiscard]] bool isEditing() const { return _editedClient.has_value(); }
    [[nodiscard]] const QString &selectedType() const { return _selectedType; }
    void setSelectedType(const QString &type);
    [[nodiscard]] QString nom() const { return text(NomKey); }
    [[nodiscard]] QString telephone() const { return text(TelephoneKey); }
    [[nodiscard]] QString cin() const { return text(CinKey); }
    [[nodiscard]] QString ice() const { return text(IceKey); }
    [[nodiscard]] QString identifiantFiscal() const { return text(IfKey); }
    [[nodiscard]] QString rc() const { return text(RcKey); }
    [[nodiscard]] QString adresse() const { return text(AdresseKey); }
    [[nodiscard]] QString notes() const { return text(NotesKey); }
    [[nodiscard]] QString noteClient() const { return text(NoteClientKey); }
    [[nodiscard]] QString raisonBlacklist() const { return text(RaisonKey); }
    void setNom(const QString &value) { setText(NomKey, value); }
    void setTelephone(const QString &value) { setText(TelephoneKey, value); }
    void setCin(const QString &value) { setText(CinKey, value); }
    void setIce(const QString &value) { setText(IceKey, value); }
    void setIdentifiantFiscal(const QString &value) { setText(IfKey, value); }
    void setRc(const QString &value) { setText(RcKey, value); }
    void setAdresse(const QString &value) { setText(AdresseKey, value); }
    void setNotes(const QString &value) { setText(NotesKey, value); }
    void setNoteClient(const QString &value) { setText(NoteClientKey, value); }
    void setRaisonBlacklist(const QString &value) { setText(RaisonKey, value); }
    [[nodiscard]] QDateTime selectedDatePermis() const { return _selectedDatePermis; }
    void setSelectedDatePermis(const QDateTime &date);
    [[nodiscard]] QString datePermisText() const;
    [[nodiscard]] bool isVip() const { return _isVip; }
    void setVip(bool value);
    [[nodiscard]] bool isBlacklisted() const { return _isBlacklisted; }
    void setBlacklisted(bool value);
    [[nodiscard]] const QList<Location> &clientRentals() const { return _clientRentals; }
    [[nodiscard]] QVariantList clientRentalsValue() const;
    [[nodiscard]] bool isLoadingRentals() const { return _isLoadingRentals; }
    [[nodiscard]] Debouncer *searchDebouncer() const { return _debouncer; }

signals:
    void isLoadingChanged();
    void isLoadingMoreChanged();
    void hasMoreChanged();
    void currentPageChanged();
    void totalCountChanged();
    void searchQueryChanged();
    void searchColumnChanged();
    void typeFilterChanged();
    void isTableViewChanged();
    void isSavingChanged();
    void uploadChanged();
    void editedClientChanged();
    void selectedTypeChanged();
    void datePermisChanged();
    void isVipChanged();
    void isBlacklistedChanged();
    void clientRentalsChanged();
    void isLoadingRentalsChanged();
    /// One client was fetched again by id (`client` holds the Client value).
    void clientRefreshed(int id, const QVariant &client);
    /// The server deleted the client (sent before the lists reload without it).
    void clientDeleted(int id);

private:
    QCoro::Task<QJsonValue> requestPage(int page);
    QCoro::Task<std::optional<QString>> _uploadFile(QString path);
    /// The licence date of a save: the picked date, else the edited client's stored text, else null.
    [[nodiscard]] QVariant datePermisValue() const;
    void setBusy(bool value);
    void setUpload(double progress, const QString &message);
    void setSaving(bool value);

    ClientRepository *_repository = nullptr;
    LocationRepository *_locationRepository = nullptr;
    PagedList<Client> _clients;
    Debouncer *_debouncer = nullptr;
    bool _busy = false;
    QString _searchQuery;
    QString _searchColumn = QStringLiteral("all");
    QString _typeFilter = QStringLiteral("all");
    bool _isTableView = false;
    bool _isSaving = false;
    double _uploadProgress = 0.0;
    QString _uploadMessage;
    std::optional<Client> _editedClient;
    QString _selectedType = QStringLiteral("Particulier");
    QDateTime _selectedDatePermis;
    bool _isVip = false;
    bool _isBlacklisted = false;
    QList<Location> _clientRentals;
    bool _isLoadingRentals = false;
    bool _closed = false;
};
