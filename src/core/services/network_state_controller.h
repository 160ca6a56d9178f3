#pragma once

#include "core/registry.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The offline flag raised by a request that got no answer; lowered only by a retry.
class NetworkStateController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the administrator layout")
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY isOfflineChanged)
    Q_PROPERTY(QString offlineMessage READ offlineMessage NOTIFY offlineMessageChanged)
    /// Set by the layout that holds the offline screen: it is the page in view (no route above it).
    Q_PROPERTY(bool layoutInView READ layoutInView WRITE setLayoutInView NOTIFY layoutInViewChanged)

public:
    using QObject::QObject;

    [[nodiscard]] bool isOffline() const { return _isOffline; }
    [[nodiscard]] QString offlineMessage() const { return _offlineMessage; }
    [[nodiscard]] bool layoutInView() const { return _layoutInView; }
    void setLayoutInView(bool inView);
    /// The offline screen is what the user sees: offline, and no route covers the layout.
    [[nodiscard]] bool offlineScreenShown() const { return _isOffline && _layoutInView; }

    /// Raises the flag; an empty message keeps the previous one.
    Q_INVOKABLE void setOffline(const QString &message);
    /// Lowers the flag and bumps every refresh counter so that screens reload.
    Q_INVOKABLE void retryConnection();

    /// The registered controller, or nullptr where none is registered (sign-in, employee pages).
    static NetworkStateController *current();

signals:
    void isOfflineChanged();
    void offlineMessageChanged();
    void layoutInViewChanged();

private:
    bool _isOffline = false;
    QString _offlineMessage;
    bool _layoutInView = false;
};
