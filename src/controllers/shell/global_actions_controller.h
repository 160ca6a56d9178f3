#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

/// What the toolbar actions and the offline screen do: refresh, theme, language, links, sign-out, server.
class GlobalActionsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// Opens an address in the system's default handler; false when nothing could open it.
    using UrlOpener = std::function<bool(const QUrl &)>;

    static GlobalActionsController &instance();
    static GlobalActionsController *create(QQmlEngine *, QJSEngine *);

    /// Runs the page's own reload (not awaited), then bumps the six refresh counters.
    Q_INVOKABLE void refresh(const QJSValue &pageReload);
    /// Light while dark shows, dark otherwise; not stored.
    Q_INVOKABLE void toggleTheme();
    /// French goes to Arabic; Arabic or anything else goes to French. Stored and applied at once.
    Q_INVOKABLE void toggleLanguage();
    [[nodiscard]] static QString nextLanguage(const QString &current);

    /// The base URL followed by "/data-deletion".
    Q_INVOKABLE [[nodiscard]] QString dataDeletionUrl() const;
    /// Opens the data-deletion page, or shows an error notification when it cannot be opened.
    Q_INVOKABLE void openDataDeletionPage();
    /// Replaces the system handler (tests); an empty opener restores it.
    void setUrlOpener(UrlOpener opener);

    /// Signs out without waiting: the token goes and the stack is replaced by "/login".
    Q_INVOKABLE void logout();

    /// Saves the server address typed on the offline screen and points the client at it;
    /// the company code and the session stay as they are.
    Q_INVOKABLE void saveServerSettings(const QString &host, const QString &port, const QString &protocol);

private:
    explicit GlobalActionsController(QObject *parent = nullptr);

    UrlOpener _urlOpener;
};
