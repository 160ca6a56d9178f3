#include "controllers/voiture/car_page_state.h"

#include "controllers/voiture/voiture_controller.h"
#include "core/utils/guarded_action.h"

CarPageState::CarPageState(QObject *parent) : QObject(parent) {}

void CarPageState::setController(VoitureController *controller)
{
    if (_controller == controller)
        return;
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller) {
        PagedListModel *list = _controller->displayedItems();
        connect(list, &QAbstractItemModel::dataChanged, this, &CarPageState::followList);
        connect(list, &QAbstractItemModel::rowsInserted, this, &CarPageState::followList);
        connect(list, &QAbstractItemModel::modelReset, this, &CarPageState::followList);
        connect(list, &PagedListModel::fetchingChanged, this, &CarPageState::followList);
    }
    emit controllerChanged();
    start();
}

void CarPageState::setVoitureId(int id)
{
    if (_voitureId == id)
        return;
    _voitureId = id;
    emit voitureIdChanged();
    start();
}

void CarPageState::start()
{
    if (_started || !_controller || _voitureId <= 0)
        return;
    _started = true;
    startAction(checkAndFetch(), QStringLiteral("Loading a car page stopped:"));
}

QVariant CarPageState::carValue() const
{
    return _car ? QVariant::fromValue(*_car) : QVariant();
}

QCoro::Task<> CarPageState::checkAndFetch()
{
    QPointer<CarPageState> self(this);
    QPointer<VoitureController> controller = _controller;
    if (!controller)
        co_return;
    if (const std::optional<Voiture> listed = controller->findCar(_voitureId)) {
        setCar(listed);
        co_return;
    }
    setLoading(true);
    _fetching = true;
    QCoro::Task<std::optional<Voiture>> task = controller->fetchCarAlone(_voitureId);
    const std::optional<Voiture> fetched = co_await std::move(task);
    if (!self)
        co_return;
    _fetching = false;
    // The list may have brought it meanwhile.
    const std::optional<Voiture> listed = controller ? controller->findCar(_voitureId) : std::nullopt;
    if (listed || fetched)
        setCar(listed ? listed : fetched);
    setNotFound(!listed && !fetched);
    setLoading(false);
}

void CarPageState::retry()
{
    setNotFound(false);
    startAction(checkAndFetch(), QStringLiteral("Loading a car page stopped:"));
}

void CarPageState::followList()
{
    if (!_controller || _voitureId <= 0)
        return;
    if (const std::optional<Voiture> listed = _controller->findCar(_voitureId)) {
        setCar(listed);
        setNotFound(false);
        return;
    }
    // A reload that ended without the car: fetch it alone, keep showing the copy meanwhile.
    if (_car && !_fetching && !_controller->displayedItems()->isFetching()) {
        _fetching = true;
        startAction(checkAndFetch(), QStringLiteral("Reloading a car page stopped:"));
    }
}

void CarPageState::setCar(std::optional<Voiture> car)
{
    _car = std::move(car);
    emit carChanged();
}

void CarPageState::setLoading(bool value)
{
    if (_isLoading == value)
        return;
    _isLoading = value;
    emit isLoadingChanged();
}

void CarPageState::setNotFound(bool value)
{
    if (_notFound == value)
        return;
    _notFound = value;
    emit notFoundChanged();
}

#include "moc_car_page_state.cpp"
