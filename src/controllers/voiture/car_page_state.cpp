/*
 * Supplies one car's page with its record, either from the controller's list or by fetching that
 * car alone. Both ways wrap the car in a QVariant, and an invalid QVariant stands for no car.
 */
#include "controllers/voiture/car_page_state.h"

#include "controllers/voiture/voiture_controller.h"

CarPageState::CarPageState(QObject *parent) : RecordPageState(parent)
{
    // The car properties notify through carChanged, so the base signal is forwarded to it.
    connect(this, &RecordPageState::recordChanged, this, &CarPageState::carChanged);
}

void CarPageState::setController(VoitureController *controller)
{
    if (_controller == controller)
        return;
    _controller = controller;
    emit controllerChanged();
    followList(_controller ? _controller->displayedItems() : nullptr);
}

std::optional<Voiture> CarPageState::car() const
{
    const QVariant &value = record();
    return value.canConvert<Voiture>() ? std::optional<Voiture>(value.value<Voiture>()) : std::nullopt;
}

QVariant CarPageState::listedRecord() const
{
    if (!_controller)
        return {};
    const std::optional<Voiture> car = _controller->findCar(recordId());
    return car ? QVariant::fromValue(*car) : QVariant();
}

QCoro::Task<QVariant> CarPageState::fetchRecord()
{
    QPointer<VoitureController> controller = _controller;
    if (!controller)
        co_return QVariant();
    QCoro::Task<std::optional<Voiture>> task = controller->fetchCarAlone(recordId());
    // After the wait only the fetched value is read. Code added below must first check that the
    // controller still exists.
    const std::optional<Voiture> car = co_await std::move(task);
    co_return car ? QVariant::fromValue(*car) : QVariant();
}

#include "moc_car_page_state.cpp"
