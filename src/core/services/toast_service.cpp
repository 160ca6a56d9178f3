/*
 * Keeps a list of short notifications and exposes it as a model for QML. The static show functions
 * go to the one shared instance, where show() appends a row, announces it and starts a timer that
 * calls dismiss() with the row's id. A manual dismiss takes the same path, and clear() empties the
 * list at once. Errors pass one more check, which drops connection messages already covered by the
 * offline screen.
 */
#include "core/services/toast_service.h"

#include "core/app_error.h"
#include "core/services/network_state_controller.h"

#include <QTimer>
#include <QtQml/qqmlengine.h>

#include <array>

namespace {
// Parts of the no-response messages; such errors repeat what the offline screen already says.
const std::array<QString, 4> kConnectionPhrases = {
    QStringLiteral("تعذر الاتصال"),
    QStringLiteral("مهلة الاتصال"),
    QStringLiteral("Connection failed"),
    QStringLiteral("Network error"),
};
} // namespace

ToastService::ToastService(QObject *parent) : QAbstractListModel(parent) {}

ToastService &ToastService::instance()
{
    // Created on first use and never deleted, so it does not depend on the life of a QML engine.
    static ToastService *service = new ToastService();
    return *service;
}

ToastService *ToastService::create(QQmlEngine *, QJSEngine *)
{
    ToastService *service = &instance();
    // Without this the engine would take ownership of the returned singleton and delete it on
    // shutdown, leaving instance() with a dangling reference.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

int ToastService::durationMs(Kind kind)
{
    return kind == Kind::Error ? 5000 : 4000;
}

QColor ToastService::accent(Kind kind)
{
    switch (kind) {
    case Kind::Error:
        return QColor::fromRgba(0xFFE53935);
    case Kind::Success:
        return QColor::fromRgba(0xFF43A047);
    case Kind::Info:
        return QColor::fromRgba(0xFF1E88E5);
    case Kind::Warning:
        return QColor::fromRgba(0xFFFB8C00);
    }
    return {};
}

void ToastService::showError(const QString &title, const QString &message)
{
    // Held back only where the offline screen says it; over a route above the layout it must show.
    // A write whose answer was lost says more than the offline screen: to look before trying again.
    const bool saysToLookFirst = message.contains(QString::fromUtf8(AppError::AnswerLostSuffix));
    // With no controller registered the error is shown. Otherwise a message containing one of the
    // phrases is dropped only while the offline screen is in view: "Connection failed: timeout"
    // still shows when a route covers the layout.
    if (NetworkStateController *network = NetworkStateController::current();
        network && network->offlineScreenShown() && !saysToLookFirst) {
        for (const QString &phrase : kConnectionPhrases) {
            if (message.contains(phrase))
                return;
        }
    }
    instance().show(Kind::Error, title, message);
}

void ToastService::showSuccess(const QString &title, const QString &message)
{
    instance().show(Kind::Success, title, message);
}

void ToastService::showInfo(const QString &title, const QString &message)
{
    instance().show(Kind::Info, title, message);
}

void ToastService::showWarning(const QString &title, const QString &message)
{
    instance().show(Kind::Warning, title, message);
}

void ToastService::show(Kind kind, const QString &title, const QString &message)
{
    // Ids are not reused, even after clear(), so a late timer cannot close a newer notification.
    const int id = _nextId++;
    const int row = count();
    // The new row goes at the end: with two toasts present it is row 2. Views need this call
    // before the vector changes.
    beginInsertRows({}, row, row);
    _toasts.push_back(Toast{id, kind, title, message});
    endInsertRows();
    emit countChanged();
    emit shown(kind, title, message);
    QTimer::singleShot(durationMs(kind), this, [this, id] { dismiss(id); });
}

void ToastService::dismiss(int id)
{
    // Looked up by id because rows shift: once id 1 leaves the list 1, 2, 3, id 3 moves from row 2
    // to row 1. An unknown id does nothing, as when the timer fires for a toast already closed.
    for (size_t i = 0; i < _toasts.size(); ++i) {
        if (_toasts[i].id != id)
            continue;
        const int row = static_cast<int>(i);
        beginRemoveRows({}, row, row);
        _toasts.erase(_toasts.begin() + row);
        endRemoveRows();
        emit countChanged();
        return;
    }
}

void ToastService::clear()
{
    if (_toasts.empty())
        return;
    // Timers still pending then find no id to remove.
    beginResetModel();
    _toasts.clear();
    endResetModel();
    emit countChanged();
}

int ToastService::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant ToastService::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Toast &toast = _toasts[static_cast<size_t>(index.row())];
    switch (role) {
    case IdRole:
        return toast.id;
    case KindRole:
        return static_cast<int>(toast.kind);
    case TitleRole:
        return toast.title;
    case MessageRole:
        return toast.message;
    case AccentRole:
        return accent(toast.kind);
    case IconRole:
        switch (toast.kind) {
        case Kind::Error:
            return QStringLiteral("error");
        case Kind::Success:
            return QStringLiteral("success");
        case Kind::Info:
            return QStringLiteral("info");
        case Kind::Warning:
            return QStringLiteral("warning");
        }
        return {};
    case DurationRole:
        return durationMs(toast.kind);
    default:
        return {};
    }
}

QHash<int, QByteArray> ToastService::roleNames() const
{
    return {{IdRole, "toastId"},     {KindRole, "kind"},         {TitleRole, "title"},      {MessageRole, "message"},
            {AccentRole, "accent"}, {IconRole, "iconName"}, {DurationRole, "duration"}};
}

#include "moc_toast_service.cpp"
