#pragma once

#include "core/registry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AuthService;

/// Waits three seconds after the splash page's first frame, then opens the page for the session.
class SplashController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the splash route")

public:
    static constexpr int WaitMs = 3000;
    /// Tests shorten the wait; applies to the splash pages that get ready afterwards.
    static void setWaitMs(int ms);
    [[nodiscard]] static int waitMs();

    explicit SplashController(QObject *parent = nullptr);

    void onReady() override;
    void onClose() override { _closed = true; }
    /// "/admin-dashboard", "/employee-home" or "/login" for the session found at start-up.
    [[nodiscard]] QString nextRoute() const;

private:
    void _navigateToNext();

    AuthService *_authService = nullptr;
    bool _started = false;
    bool _closed = false;
};
