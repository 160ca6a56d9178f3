/*
 * Shows the splash for a set wait once the page is ready, then navigates to the route that fits
 * the session. The sign-in service is looked up once at construction, but the session and role are
 * read when the timer fires.
 */
#include "controllers/splash_controller.h"

#include "data/repositories/auth_service.h"
#include "core/navigator.h"

#include <QTimer>

namespace {
int g_waitMs = SplashController::WaitMs;
} // namespace

void SplashController::setWaitMs(int ms)
{
    g_waitMs = ms;
}

int SplashController::waitMs()
{
    return g_waitMs;
}

SplashController::SplashController(QObject *parent)
    : QObject(parent),
      _authService(Registry::instance().isRegistered<AuthService>() ? Registry::instance().find<AuthService>() : nullptr)
{
}

void SplashController::onReady()
{
    // The wait starts once, after the first frame; a rebuild of the page does not restart it.
    if (_started)
        return;
    _started = true;
    QTimer::singleShot(g_waitMs, Qt::PreciseTimer, this, &SplashController::_navigateToNext);
}

QString SplashController::nextRoute() const
{
    // No service counts as signed out, and any role other than the admin one leads to the employee
    // page.
    if (_authService && _authService->isLoggedIn())
        return _authService->userRole() == QLatin1String("ROLE_ADMIN") ? QStringLiteral("/admin-dashboard")
                                                                       : QStringLiteral("/employee-home");
    return QStringLiteral("/login");
}

void SplashController::_navigateToNext()
{
    // Closing does not cancel the timer, so this flag keeps a closed splash from navigating.
    if (_closed)
        return;
    Navigator::instance().offAllNamed(nextRoute());
}

#include "moc_splash_controller.cpp"
