#pragma once

#include "controllers/paged_list_model.h"
#include "core/registry.h"
#include "data/models/user.h"

#include <QByteArray>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class Debouncer;
class UserRepository;

/// The agency's user accounts: the paged, searchable list, their creation, update and deletion,
/// and the upload of a profile photo.
class UserController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the administrator layout on first use")
    Q_PROPERTY(PagedListModel *displayedItems READ displayedItems CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY isLoadingMoreChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY totalCountChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE filterBySearch NOTIFY searchQueryChanged)
    Q_PROPERTY(QString searchColumn READ searchColumn WRITE updateSearchColumn NOTIFY searchColumnChanged)
    Q_PROPERTY(bool isTableView READ isTableView NOTIFY isTableViewChanged)
    Q_PROPERTY(double uploadProgress READ uploadProgress NOTIFY uploadChanged)
    Q_PROPERTY(QString uploadMessage READ uploadMessage NOTIFY uploadChanged)

public:
    static constexpr qreal NearEndFraction = 0.9;

    /// Takes UserRepository from the registry.
    explicit UserController(QObject *parent = nullptr);

    /// First page, the users counter watcher, the search debounce.
    void onInit() override;
    /// Released with the administrator layout: answers still in flight change nothing.
    void onClose() override;

    QCoro::Task<> fetchUsers(bool reset = false);
    Q_INVOKABLE void reload(bool reset = true);
    Q_INVOKABLE void loadMore();
    /// The near-the-end rule (90 % of the extent) for the list and the table.
    Q_INVOKABLE bool loadMoreIfNeeded(qreal position, qreal extent, qreal viewSize);
    Q_INVOKABLE void filterBySearch(const QString &text);
    Q_INVOKABLE void updateSearchColumn(const QString &column);
    Q_INVOKABLE void toggleViewMode();
    /// The query of one list page, "page" aside.
    [[nodiscard]] QVariantMap listQuery() const;

    QCoro::Task<> addUser(QVariantMap body);
    QCoro::Task<> updateUser(int id, QVariantMap body);
    QCoro::Task<> deleteUser(int id);
    /// The uploaded photo's address, or none (no notification) when the upload fails.
    QCoro::Task<std::optional<QString>> uploadImage(QByteArray bytes);
    Q_INVOKABLE void add(const QVariantMap &body);
    Q_INVOKABLE void update(int id, const QVariantMap &body);
    Q_INVOKABLE void remove(int id);
    /// Picks a photo, crops it square with indigo handles and uploads it; `onUploaded` gets the
    /// address, and is not called when the pick is cancelled or the upload fails. `onCropped`
    /// (optional) runs once the crop page has closed, whatever it gave.
    Q_INVOKABLE void pickImage(const QJSValue &onUploaded, const QJSValue &onCropped = QJSValue());
    /// Uploads already cropped bytes (the second half of pickImage).
    Q_INVOKABLE void uploadCropped(const QByteArray &bytes, const QJSValue &onUploaded);

    /// Everything a card, a table row or the details sheet shows of one user, ready to bind.
    [[nodiscard]] static QVariantMap display(const User &user);
    /// The delete confirmation's text: the full name, else the e-mail.
    [[nodiscard]] static QString deleteText(const User &user);

    [[nodiscard]] PagedListModel *displayedItems() { return &_users; }
    [[nodiscard]] const QList<User> &allItems() const { return _users.items(); }
    [[nodiscard]] int count() const { return _users.count(); }
    [[nodiscard]] bool isLoading() const { return _users.loading() || _updating; }
    [[nodiscard]] bool isLoadingMore() const { return _users.loadingMore(); }
    [[nodiscard]] bool hasMore() const { return _users.hasMore(); }
    [[nodiscard]] int currentPage() const { return _users.currentPage(); }
    [[nodiscard]] int totalCount() const { return _users.totalItems(); }
    [[nodiscard]] const QString &searchQuery() const { return _searchQuery; }
    [[nodiscard]] const QString &searchColumn() const { return _searchColumn; }
    [[nodiscard]] bool isTableView() const { return _isTableView; }
    [[nodiscard]] double uploadProgress() const { return _uploadProgress; }
    [[nodiscard]] const QString &uploadMessage() const { return _uploadMessage; }
    [[nodiscard]] Debouncer *searchDebouncer() const { return _debouncer; }
    [[nodiscard]] bool isClosed() const { return _closed; }

signals:
    void countChanged();
    void isLoadingChanged();
    void isLoadingMoreChanged();
    void hasMoreChanged();
    void currentPageChanged();
    void totalCountChanged();
    void searchQueryChanged();
    void searchColumnChanged();
    void isTableViewChanged();
    void uploadChanged();
    /// A create or an update succeeded: the open user sheet closes.
    void userSaved();

private:
    QCoro::Task<QJsonValue> requestPage(int page);
    QCoro::Task<> pickAndUpload(QJSValue onUploaded, QJSValue onCropped);
    QCoro::Task<> uploadAndAnswer(QByteArray bytes, QJSValue onUploaded);
    void setUpdating(bool value);
    void setUpload(double progress, const QString &message);

    UserRepository *_repository = nullptr;
    PagedList<User> _users;
    Debouncer *_debouncer = nullptr;
    QString _searchQuery;
    QString _searchColumn = QStringLiteral("all");
    bool _isTableView = false;
    bool _updating = false;
    double _uploadProgress = 0.0;
    QString _uploadMessage;
    bool _closed = false;
};
