/*
 * Holds the offline state that screens bind to, and turns a retry into a reload through the
 * refresh counters.
 */
#include "core/services/network_state_controller.h"

#include "core/services/data_refresh_service.h"

void NetworkStateController::setOffline(const QString &message)
{
    // The message is updated first, so a slot on isOfflineChanged already reads the new text.
    if (!message.isEmpty() && message != _offlineMessage) {
        _offlineMessage = message;
        emit offlineMessageChanged();
    }
    if (!_isOffline) {
        _isOffline = true;
        emit isOfflineChanged();
    }
}

void NetworkStateController::retryConnection()
{
    // Lowered before the counters move, so a reload that fails again can raise it anew.
    if (_isOffline) {
        _isOffline = false;
        emit isOfflineChanged();
    }
    if (auto *refresh = Registry::instance().findIfBuilt<DataRefreshService>())
        refresh->notifyAll();
}

void NetworkStateController::setLayoutInView(bool inView)
{
    if (inView == _layoutInView)
        return;
    _layoutInView = inView;
    emit layoutInViewChanged();
}

NetworkStateController *NetworkStateController::current()
{
    Registry &registry = Registry::instance();
    return registry.isRegistered<NetworkStateController>() ? registry.find<NetworkStateController>() : nullptr;
}

#include "moc_network_state_controller.cpp"
