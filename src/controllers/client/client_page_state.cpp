/*
 * Ties one record's page to a replaceable controller. Its refresh and delete signals are filtered
 * by record id and passed to the base class, which gets records through the two overrides: a
 * look-up in the list, and an asynchronous fetch.
 */
#include "controllers/client/client_page_state.h"

#include "controllers/client/client_controller.h"

ClientPageState::ClientPageState(QObject *parent) : RecordPageState(parent) {}

void ClientPageState::setController(ClientController *controller)
{
    if (_controller == controller)
        return;
    // Drops every connection from the old controller, so its later signals cannot change this
    // page.
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller) {
        connect(_controller, &ClientController::clientRefreshed, this, [this](int id, const QVariant &client) {
            if (id == recordId())
                takeRecord(client);
        });
        connect(_controller, &ClientController::clientDeleted, this, [this](int id) {
            if (id == recordId())
                recordDeleted();
        });
    }
    emit controllerChanged();
    followList(_controller ? _controller->displayedItems() : nullptr);
}

QVariant ClientPageState::listedRecord() const
{
    if (!_controller)
        return {};
    const std::optional<Client> client = _controller->findClient(recordId());
    return client ? QVariant::fromValue(*client) : QVariant();
}

QCoro::Task<QVariant> ClientPageState::fetchRecord()
{
    QPointer<ClientController> controller = _controller;
    if (!controller)
        co_return QVariant();
    // The id is read before the wait, and afterwards only the fetched result is used, not the
    // controller.
    QCoro::Task<std::optional<Client>> task = controller->fetchClientAlone(recordId());
    const std::optional<Client> client = co_await std::move(task);
    co_return client ? QVariant::fromValue(*client) : QVariant();
}

#include "moc_client_page_state.cpp"
