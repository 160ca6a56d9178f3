#include "controllers/client/client_controller_source.h"

#include "controllers/client/client_controller.h"
#include "core/navigator.h"

#include <QTimer>

ClientControllerSource::ClientControllerSource(QObject *parent) : QObject(parent) {}

ClientController *ClientControllerSource::controller()
{
    if (_current || _waiting)
        return _current;
    _layoutScope = Navigator::instance().routeScope(QStringLiteral("/admin-dashboard"));
    _current = ClientController::resolve();
    connect(_current, &QObject::destroyed, this, &ClientControllerSource::lost);
    return _current;
}

void ClientControllerSource::lost()
{
    // The registry is still taking the old one out: look again once it is done.
    _waiting = true;
    emit controllerChanged();
    QTimer::singleShot(0, this, [this] {
        // Gone with the layout (signing out): nothing is made for the next session.
        if (_layoutScope && Navigator::instance().routeScope(QStringLiteral("/admin-dashboard")) != _layoutScope)
            return;
        _waiting = false;
        emit controllerChanged();
    });
}

void ClientControllerSource::refreshList()
{
    if (ClientController *clients = controller())
        clients->reload(false);
}

#include "moc_client_controller_source.cpp"
