/*
 * Runs a rental wizard through client, dates, car, finance and recap, then creates the contract.
 * Setters store what the user enters and emit stateChanged where the value bears on canProceed,
 * which nextStep asks before it moves on. Activation uploads the guarantee documents, posts the
 * contract and opens a dialog leading to the receipt, the inspection or the rental. When the
 * answer may have been lost, it searches the rentals for the contract instead. The network tasks
 * can outlive the page, so they test for its end after a wait before they touch it again.
 */
#include "controllers/location_form/location_form_controller.h"

#include "controllers/client/client_controller.h"
#include "core/app_error.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/services/toast_service.h"
#include "core/utils/debouncer.h"
#include "core/utils/guarded_action.h"
#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "core/utils/pagination_utils.h"
#include "core/utils/number_format.h"
#include "core/utils/observable.h"
#include "core/utils/qml_value.h"
#include "core/utils/rental_utils.h"
#include "data/models/location.h"
#include "data/repositories/client_repository.h"
#include "data/repositories/location_form_repository.h"
#include "data/repositories/location_repository.h"
#include "data/repositories/voiture_repository.h"
#include "services/pdf_company_data.h"
#include "services/receipt_service.h"
#include "services/upload_service.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>

#include <cmath>

namespace {
const QString kError = QStringLiteral("Erreur");

// Null when the type is not registered, so a caller can report the lack or skip the work instead
// of asking the registry for something it does not hold.
template<class T>
T *registered()
{
    Registry &registry = Registry::instance();
    return registry.isRegistered<T>() ? registry.find<T>() : nullptr;
}

// Reads an identifier that may arrive as a string or as a number: "42" and 42 both give "42".
// Other types give an empty text, which the callers take as absent.
QString jsonText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toInteger());
    return {};
}
} // namespace

QVariantMap GuaranteeFile::toVariant() const
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("path"), path}, {QStringLiteral("size"), size}};
}

LocationFormController::LocationFormController(QObject *parent)
    : FormController(parent), _searchDebouncer(new Debouncer(this)), _maxPriceDebouncer(new Debouncer(this))
{
    // The setters and readers below address these fields by key, so the fields are added before
    // anything can use the form.
    addField(Field::textField(PriceKey, QStringLiteral("Prix Négocié (DH)")));
    addField(Field::textField(CarSearchKey, QStringLiteral("Recherche (Marque, Modèle...)")));
    addField(Field::textField(MaxPriceKey, QStringLiteral("Prix Max (DH)")));
    // The amounts go through the typed-number reader: "1500,5" is 1500.5, letters refuse the step.
    addField(Field::decimalField(AdvanceKey, QStringLiteral("💰 Montant payé (Avance)"), 0.0));
    addField(Field::decimalField(GuaranteeValueKey, QStringLiteral("Valeur de la caution/garantie (DH)"), 0.0));
    addField(Field::textField(GuaranteeRefKey, QStringLiteral("Numéro / Référence /ID")));

    // Looked up once, here. A pointer may stay null, so the tasks that use one test it first; a
    // repository registered later is not picked up.
    _formRepository = registered<LocationFormRepository>();
    _voitureRepository = registered<VoitureRepository>();
    _clientRepository = registered<ClientRepository>();
    _locationRepository = registered<LocationRepository>();

    _cars.setNearEndDistance(200.0);
    _cars.setErrorPrefix(QStringLiteral("Impossible de charger les voitures: "));
    // The list passes just a page number; the dates and filters are read when the page is
    // requested, so a reload uses their current values.
    _cars.setPageRequest([this](int page) { return requestCarPage(page); });
    // Before the first load the list must claim to have more, or loadMoreCars and a fetch without
    // reset would return at once.
    _cars.setHasMore(true);
    // Four list signals are relayed as one, so a view that depends on the loading state of the
    // cars has a single signal to follow.
    for (auto signal : {&PagedListModel::loadingChanged, &PagedListModel::loadingMoreChanged,
                        &PagedListModel::hasMoreChanged, &PagedListModel::currentPageChanged}) {
        connect(&_cars, signal, this, &LocationFormController::carsStateChanged);
    }
    // An edited field can change the answer of canProceed, which reads the form through canSave at
    // the finance step.
    connect(this, &FormController::formChanged, this, &LocationFormController::stateChanged);
}

void LocationFormController::onInit()
{
    // Each filter reloads 500 ms after its own last change; the two waits are independent.
    connect(this, &LocationFormController::carSearchTextChanged, this,
            [this] { _searchDebouncer->call([this] { fetchAvailableCars(true); }); });
    connect(this, &LocationFormController::carMaxPriceChanged, this,
            [this] { _maxPriceDebouncer->call([this] { fetchAvailableCars(true); }); });
}

void LocationFormController::onClose()
{
    // The object can outlive its closing, so a QPointer alone does not tell a resumed task to
    // stop; this flag does. Cancelling the two waits keeps a pending filter change from starting a
    // load afterwards.
    _closed = true;
    _searchDebouncer->cancel();
    _maxPriceDebouncer->cancel();
    _cars.invalidate();
    // A search still on its way now holds an old number and drops its answer.
    ++_searchSequence;
}

// Steps ------------------------------------------------------------------------------------------

bool LocationFormController::canProceed() const
{
    // The condition for leaving the current step. The dates step needs at least one rental day,
    // the car step a price above zero, and the recap step the user's confirmation. A step value
    // outside the list blocks the wizard.
    switch (_currentStep) {
    case ClientStep:
        return _selectedClient.isValid() && !_selectedClient.isNull();
    case DatesStep:
        return _startDate.isValid() && _plannedEndDate.isValid() && nombreJours() > 0;
    case CarStep:
        return _selectedCar.has_value() && _negotiatedPrice > 0;
    case FinanceStep:
        return canSave();
    case RecapStep:
        return _isConfirmed;
    default:
        return false;
    }
}

void LocationFormController::nextStep()
{
    if (!canProceed()) {
        // A typed amount that is not a number says which field holds it.
        if (_currentStep == FinanceStep)
            checkBeforeSave();
        return;
    }
    // The car query needs both dates, so the first load waits until the dates step has passed its
    // check.
    if (_currentStep == DatesStep && _cars.count() == 0)
        fetchAvailableCars(true);
    if (_currentStep < RecapStep)
        setCurrentStep(_currentStep + 1);
}

void LocationFormController::previousStep()
{
    if (_currentStep > 0)
        setCurrentStep(_currentStep - 1);
}

void LocationFormController::goToStep(int step)
{
    // Jumps go backwards or stay in place. Going forward has to pass through nextStep, which
    // checks the step being left: from step 3, a call with 1 works and a call with 4 does nothing.
    if (step >= 0 && step <= _currentStep)
        setCurrentStep(step);
}

void LocationFormController::setCurrentStep(int step)
{
    // canProceed depends on the step, so stateChanged must follow a change or a view would keep
    // the answer of the former step.
    if (setObservable(this, _currentStep, step, &LocationFormController::currentStepChanged))
        emit stateChanged();
}

// Client -----------------------------------------------------------------------------------------

void LocationFormController::searchCustomer(const QString &text)
{
    startAction(searchCustomerTask(text), QStringLiteral("A client search stopped:"));
}

// The text is taken by value because the task is suspended during the request, when a reference to
// the caller's string could be gone.
QCoro::Task<> LocationFormController::searchCustomerTask(QString text)
{
    setObservable(this, _clientQuery, text, &LocationFormController::clientQueryChanged);
    // Every search supersedes the answers still on their way.
    const quint64 sequence = ++_searchSequence;
    // A text that is too short ends the search state here, since the request it supersedes will
    // not do it. With request 4 under way, clearing the text makes the sequence 5; answer 4 then
    // leaves without touching the results or the busy flag.
    if (text.size() < MinSearchLength) {
        _clientResults.clear();
        emit clientResultsChanged();
        setObservable(this, _isSearchingClient, false, &LocationFormController::isSearchingClientChanged);
        co_return;
    }
    setObservable(this, _isSearchingClient, true, &LocationFormController::isSearchingClientChanged);
    QPointer<LocationFormController> self(this);
    LocationFormRepository *repository = _formRepository;
    std::optional<QJsonArray> found;
    QString failure;
    try {
        if (!repository)
            throw AppError(QStringLiteral("la recherche n'est pas disponible"));
        QCoro::Task<QJsonArray> task = repository->searchCustomer(text);
        found = co_await std::move(task);
    } catch (const std::exception &error) {
        failure = actionFailureText(error);
    }
    // The pointer is tested first because the two other tests read members of the object. A
    // superseded search leaves silently even when it failed, so an old error never covers a newer
    // result.
    if (!self || self->_closed || sequence != self->_searchSequence)
        co_return;
    if (found) {
        _clientResults = found->toVariantList();
        emit clientResultsChanged();
    } else {
        // The former results stay in the list when a search fails.
        ToastService::showError(kError, QStringLiteral("Recherche échouée: ") + failure);
    }
    setObservable(this, _isSearchingClient, false, &LocationFormController::isSearchingClientChanged);
}

void LocationFormController::selectClient(const QVariant &client)
{
    // The override was granted for the client selected before, so a new selection withdraws it. It
    // is reset after the client is stored and before stateChanged, so listeners to that signal see
    // the new client without the old override.
    _selectedClient = QmlValue::plain(client).toMap();
    emit selectedClientChanged();
    setBlacklistOverride(false);
    emit stateChanged();
}

void LocationFormController::setBlacklistOverride(bool value)
{
    setObservable(this, _blacklistOverride, value, &LocationFormController::blacklistOverrideChanged);
}

void LocationFormController::addNewClient()
{
    startAction(addNewClientTask(), QStringLiteral("Adding a client stopped:"));
}

QCoro::Task<> LocationFormController::addNewClientTask()
{
    // The form starts from a fresh controller: an empty form in create mode.
    Registry::instance().remove<ClientController>();
    QPointer<LocationFormController> self(this);
    QCoro::Task<QVariant> page = Navigator::instance().toNamed(QStringLiteral("/client-form"));
    const QVariant result = co_await std::move(page);
    // A result other than a map, such as none at all, means the page handed back no client; the
    // wizard then stays where it was.
    if (!self || self->_closed || result.metaType() != QMetaType::fromType<QVariantMap>())
        co_return;
    // The client is stored first because nextStep checks it before moving.
    selectClient(result);
    nextStep();
}

// Cars -------------------------------------------------------------------------------------------

QVariantMap LocationFormController::carQuery() const
{
    // Filters left blank are not sent at all. The price limit goes out as typed, trimmed but not
    // parsed, so reading it is left to the server.
    QVariantMap query{{QStringLiteral("available_from"), IsoDate::toIsoString(_startDate)},
                      {QStringLiteral("available_to"), IsoDate::toIsoString(_plannedEndDate)},
                      {QStringLiteral("statut"), QStringLiteral("Disponible")}};
    if (const QString search = _carSearchText.trimmed(); !search.isEmpty())
        query.insert(QStringLiteral("search"), search);
    if (const QString maxPrice = _carMaxPrice.trimmed(); !maxPrice.isEmpty())
        query.insert(QStringLiteral("prixParJour[lte]"), maxPrice);
    return query;
}

QCoro::Task<QJsonValue> LocationFormController::requestCarPage(int page)
{
    // The exception goes to the car list that asked for the page through the callback set in the
    // constructor.
    if (!_voitureRepository)
        throw AppError(QStringLiteral("la flotte n'est pas disponible"));
    QCoro::Task<QJsonObject> task = _voitureRepository->fetchCars(carQuery(), page);
    co_return QJsonValue(co_await std::move(task));
}

QCoro::Task<> LocationFormController::fetchAvailableCars(bool reset)
{
    // Without both dates there is no period to query, so a filter typed before the dates are
    // chosen loads nothing.
    if (_closed || !_startDate.isValid() || !_plannedEndDate.isValid())
        co_return;
    // A further page needs one to exist and none to be on its way. A reset skips this test, since
    // a changed filter must reload even during another load.
    if (!reset && (_cars.loadingMore() || !_cars.hasMore()))
        co_return;
    // A reset starts a new generation: a page of the query it replaces is dropped on arrival.
    QCoro::Task<> task = _cars.fetch(reset);
    co_await std::move(task);
}

void LocationFormController::loadMoreCars()
{
    if (_cars.hasMore() && !_cars.loadingMore())
        fetchAvailableCars(false);
}

void LocationFormController::carGridScrolled(qreal contentY, qreal contentHeight, qreal viewHeight)
{
    if (!_closed)
        _cars.loadMoreIfNeeded(contentY, contentHeight, viewHeight);
}

void LocationFormController::selectCar(const QVariant &car, double price)
{
    // A value that does not hold a car is ignored and the selection stays.
    if (const std::optional<Voiture> value = Voiture::fromVariant(car))
        selectCar(*value, price);
}

void LocationFormController::selectCar(const Voiture &car, double price)
{
    // The car goes in first because a change of the price text may fall back to this car's list
    // price.
    _selectedCar = car;
    emit selectedCarChanged();
    // The order of these two calls matters. The text is rounded to a whole number, and changing it
    // sets the negotiated price from that text: 349.6 writes "350" and a price of 350. The second
    // call then puts the exact 349.6 back; in the reverse order, 350 would win.
    setPriceCtrl(QString::number(static_cast<qint64>(std::llround(price))));
    setNegotiatedPrice(price);
}

void LocationFormController::prepareCarConfirmation(const QVariant &car)
{
    const std::optional<Voiture> value = Voiture::fromVariant(car);
    if (!value)
        return;
    // Opening the car already selected keeps the price typed for it, while another car starts from
    // its own list price. A car without an id never counts as the selected one.
    const bool isSelected = _selectedCar && _selectedCar->id() && value->id() && *_selectedCar->id() == *value->id();
    if (!isSelected)
        setPriceCtrl(QString::number(static_cast<qint64>(std::llround(value->prixParJour()))));
}

bool LocationFormController::confirmCar(const QVariant &car)
{
    const std::optional<Voiture> value = Voiture::fromVariant(car);
    if (!value)
        return false;
    // The text is parsed again instead of reading the negotiated price, because that one falls
    // back to the list price when the text is not a number. Here such a text, zero or a negative
    // price is refused, and false is returned without a change of step.
    const std::optional<double> price = NumberFormat::parseDecimal(priceCtrl());
    if (!price || *price <= 0) {
        ToastService::showWarning(QStringLiteral("Prix invalide"), QStringLiteral("Le prix journalier doit être supérieur à 0 DH."));
        return false;
    }
    // This gives the car step what canProceed asks for, a car and a price above zero, so the move
    // that follows is accepted.
    selectCar(*value, *price);
    nextStep();
    return true;
}

QVariant LocationFormController::selectedCarValue() const
{
    return _selectedCar ? QVariant::fromValue(*_selectedCar) : QVariant();
}

QVariant LocationFormController::selectedCarId() const
{
    // A car without an id gives the same invalid variant as no car.
    return _selectedCar && _selectedCar->id() ? QVariant::fromValue(*_selectedCar->id()) : QVariant();
}

// Fields -----------------------------------------------------------------------------------------

void LocationFormController::setPriceCtrl(const QString &value)
{
    // The price follows the text when setText reports true, so code that sets the text does not
    // have to set the price too.
    if (setText(PriceKey, value))
        onPriceChanged();
}

void LocationFormController::onPriceChanged()
{
    // A text that is not a number falls back to the car's list price.
    if (const std::optional<double> typed = NumberFormat::parseDecimal(priceCtrl()))
        setNegotiatedPrice(*typed);
    else
        setNegotiatedPrice(_selectedCar ? _selectedCar->prixParJour() : 0.0);
}

void LocationFormController::setNegotiatedPrice(double value)
{
    // The price decides whether the car step can be left, hence the second signal.
    if (setObservable(this, _negotiatedPrice, value, &LocationFormController::negotiatedPriceChanged))
        emit stateChanged();
}

void LocationFormController::setCarSearchCtrl(const QString &value)
{
    // The field text and the filter are stored apart: changing the filter emits the signal that
    // onInit ties to the delayed reload.
    if (setText(CarSearchKey, value))
        setObservable(this, _carSearchText, value, &LocationFormController::carSearchTextChanged);
}

void LocationFormController::setMaxPriceCtrl(const QString &value)
{
    if (setText(MaxPriceKey, value))
        setObservable(this, _carMaxPrice, value, &LocationFormController::carMaxPriceChanged);
}

void LocationFormController::setAdvanceCtrl(const QString &value)
{
    if (setText(AdvanceKey, value))
        onAdvanceChanged();
}

void LocationFormController::onAdvanceChanged()
{
    // An empty or unreadable amount counts as 0 in the stored advance. That alone does not let bad
    // text through, as the finance step is judged by the form's own check.
    const double value = decimal(AdvanceKey).value_or(0.0);
    if (setObservable(this, _advanceAmount, value, &LocationFormController::advanceAmountChanged))
        emit stateChanged();
}

void LocationFormController::setGuaranteeValueCtrl(const QString &value)
{
    setText(GuaranteeValueKey, value);
}

void LocationFormController::setGuaranteeRefCtrl(const QString &value)
{
    setText(GuaranteeRefKey, value);
}

double LocationFormController::guaranteeValue() const
{
    return decimal(GuaranteeValueKey).value_or(0.0);
}

void LocationFormController::setPaymentMethod(const QString &method)
{
    // A label outside paymentMethods is ignored and the former choice stays. receiptPaymentCode
    // compares the same labels, so renaming one here means renaming it there.
    if (paymentMethods().contains(method))
        setObservable(this, _paymentMethod, method, &LocationFormController::paymentMethodChanged);
}

QStringList LocationFormController::paymentMethods()
{
    return {QStringLiteral("Espèces"), QStringLiteral("Carte bancaire"), QStringLiteral("Virement")};
}

QStringList LocationFormController::filteredCautionTypes()
{
    return {QStringLiteral("Garantie bancaire"), QStringLiteral("Garantie en espèces"), QStringLiteral("engagement écrit"),
            NoGuarantee};
}

void LocationFormController::setCautionType(const QString &type)
{
    setObservable(this, _cautionType, type, &LocationFormController::cautionTypeChanged);
    // Choosing no guarantee empties whatever was entered for one. Otherwise contractBody would
    // still send the value and the reference, and the activation would upload the documents of a
    // guarantee the user gave up.
    if (type == NoGuarantee) {
        setTexts({{GuaranteeValueKey, QString()}, {GuaranteeRefKey, QString()}});
        _guaranteeFiles.clear();
        emit guaranteeFilesChanged();
    }
    emit stateChanged();
}

void LocationFormController::setStartDate(const QDateTime &date)
{
    // Setting the same date again emits nothing. A real change affects the day count and the dates
    // step, so both signals go out.
    if (date == _startDate)
        return;
    _startDate = date;
    emit datesChanged();
    emit stateChanged();
}

void LocationFormController::setPlannedEndDate(const QDateTime &date)
{
    if (date == _plannedEndDate)
        return;
    _plannedEndDate = date;
    emit datesChanged();
    emit stateChanged();
}

void LocationFormController::setConfirmed(bool value)
{
    if (setObservable(this, _isConfirmed, value, &LocationFormController::isConfirmedChanged))
        emit stateChanged();
}

int LocationFormController::nombreJours() const
{
    // A missing date gives 0 days, which the dates step refuses.
    if (!_startDate.isValid() || !_plannedEndDate.isValid())
        return 0;
    return RentalUtils::calculateRentalDays(_startDate, _plannedEndDate);
}

// Guarantee documents ----------------------------------------------------------------------------

void LocationFormController::pickGuaranteeFiles()
{
    startAction(pickGuaranteeFilesTask(), QStringLiteral("Picking guarantee documents stopped:"));
}

QCoro::Task<> LocationFormController::pickGuaranteeFilesTask()
{
    QPointer<LocationFormController> self(this);
    QCoro::Task<QList<PickedFile>> picking = UploadService::pickFiles(true);
    const QList<PickedFile> files = co_await std::move(picking);
    // The page may have closed while the picker was open; the files picked are then dropped.
    if (!self || self->_closed)
        co_return;
    for (const PickedFile &file : files)
        addGuaranteeFile({file.name(), file.path(), file.size()});
}

void LocationFormController::addXFileAsGuarantee(const QVariant &photo)
{
    // Values that are not picked files, and picked files that are not valid, are ignored without a
    // message.
    if (!photo.canConvert<PickedFile>())
        return;
    const PickedFile file = photo.value<PickedFile>();
    if (file.isValid())
        addGuaranteeFile({file.name(), file.path(), file.size()});
}

void LocationFormController::addGuaranteeFile(const GuaranteeFile &file)
{
    // Just the name, path and size are kept. The content is read at activation, so the file has to
    // stay at its path until then. Duplicates are not filtered: a document added twice is sent
    // twice.
    _guaranteeFiles.append(file);
    emit guaranteeFilesChanged();
}

void LocationFormController::removeGuaranteeFile(int index)
{
    // An index outside the list, such as one left from a row already removed, changes nothing.
    if (index < 0 || index >= _guaranteeFiles.size())
        return;
    _guaranteeFiles.removeAt(index);
    emit guaranteeFilesChanged();
}

QVariantList LocationFormController::guaranteeFilesValue() const
{
    QVariantList list;
    for (const GuaranteeFile &file : _guaranteeFiles)
        list.append(file.toVariant());
    return list;
}

// Activation -------------------------------------------------------------------------------------

QStringList LocationFormController::contractKeys()
{
    // The same eleven keys as contractBody fills in; a key added to one belongs in the other.
    return {QStringLiteral("client_id"),      QStringLiteral("voiture_id"),       QStringLiteral("date_debut"),
            QStringLiteral("date_fin_prevue"), QStringLiteral("prix_override"),    QStringLiteral("montant_avance"),
            QStringLiteral("methode_paiement"), QStringLiteral("type_caution"),    QStringLiteral("numero_caution"),
            QStringLiteral("valeur_caution"),  QStringLiteral("images_caution")};
}

QVariantMap LocationFormController::contractBody(const QStringList &imageUrls) const
{
    // An empty reference is sent as an explicit null, not as an empty string. The image addresses
    // are a parameter because they are not known until the uploads have ended.
    const QString reference = guaranteeRefCtrl();
    const QVariantMap client = _selectedClient.toMap();
    return {{QStringLiteral("client_id"), client.value(QStringLiteral("id"))},
            {QStringLiteral("voiture_id"), _selectedCar && _selectedCar->id() ? QVariant(*_selectedCar->id()) : QVariant()},
            {QStringLiteral("date_debut"), IsoDate::toIsoString(_startDate)},
            {QStringLiteral("date_fin_prevue"), IsoDate::toIsoString(_plannedEndDate)},
            {QStringLiteral("prix_override"), _negotiatedPrice},
            {QStringLiteral("montant_avance"), _advanceAmount},
            {QStringLiteral("methode_paiement"), _paymentMethod},
            {QStringLiteral("type_caution"), _cautionType},
            {QStringLiteral("numero_caution"), reference.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(reference)},
            {QStringLiteral("valeur_caution"), guaranteeValue()},
            {QStringLiteral("images_caution"), QVariant(imageUrls)}};
}

QString LocationFormController::activationErrorText(const QString &failure)
{
    // Raw server output is replaced by a readable sentence when it contains one of two markers,
    // compared with case. The validation marker is tested first, so it wins when both are present.
    // Other failures are returned unchanged.
    if (failure.contains(QLatin1String("ConstraintViolationList")))
        return QStringLiteral("Certaines données sont invalides ou manquantes. Veuillez vérifier les étapes précédentes.");
    if (failure.contains(QLatin1String("html")))
        return QStringLiteral("Erreur serveur (500). Veuillez contacter l'administrateur.");
    return failure;
}

QString LocationFormController::receiptPaymentCode(const QString &method)
{
    // Translates the wizard's labels into the codes of payment records, the ones
    // PaymentHistoryModel recognises too. A label that is neither card nor transfer counts as
    // cash.
    if (method == QLatin1String("Carte bancaire"))
        return QStringLiteral("TPE");
    if (method == QLatin1String("Virement"))
        return QStringLiteral("virement");
    return QStringLiteral("espece");
}

QList<QJsonObject> LocationFormController::receiptPayments(const Location &rental, const QString &paymentMethod)
{
    // A new contract has one payment at most, its advance. Without an advance, or with one of
    // zero, the list is empty; past this test the advance is known to hold a value.
    if (rental.avance().value_or(0.0) <= 0)
        return {};
    // The payment is dated by the creation of the rental, or by the present moment when the record
    // has no creation date.
    const QDateTime paid = rental.createdAt().value_or(QDateTime::currentDateTime());
    return {QJsonObject{{QStringLiteral("montant"), *rental.avance()},
                        {QStringLiteral("methodePaiement"), receiptPaymentCode(paymentMethod)},
                        {QStringLiteral("datePaiement"), IsoDate::toIsoString(paid)}}};
}

void LocationFormController::activateContract()
{
    startAction(activateContractTask(), QStringLiteral("Activating a contract stopped:"));
}

QCoro::Task<> LocationFormController::activateContractTask()
{
    if (!_selectedClient.isValid() || _selectedClient.isNull() || !_selectedCar)
        co_return;
    // One contract per wizard: a press while one is being made, or after it was made, does nothing.
    if (_isActivating || _contractActivated || _closed)
        co_return;
    if (!checkBeforeSave())
        co_return;
    // Set before the first wait, so a second press during the uploads stops at the test above.
    setActivating(true);
    QPointer<LocationFormController> self(this);
    // Tells whether the page still exists and is open. The pointer is held by value in the lambda
    // and becomes null when the controller is destroyed.
    const auto alive = [self] { return self && !self->_closed; };
    LocationFormRepository *repository = _formRepository;
    std::optional<QString> failure;
    bool maybeStored = false;
    try {
        // The body is built before the uploads, so fields edited while the documents are sent do
        // not alter the contract. The images are the one entry replaced afterwards.
        QVariantMap body = contractBody({});
        QCoro::Task<QStringList> uploads = _uploadGuaranteeFiles();
        const QStringList urls = co_await std::move(uploads);
        // Closing the page during the uploads gives up the activation before a contract is
        // created. The exception has an empty handler of its own, so no error is shown.
        if (!alive())
            throw ActionAbandoned();
        body.insert(QStringLiteral("images_caution"), QVariant(urls));
        if (!repository)
            throw AppError(QStringLiteral("le service des contrats n'est pas disponible"));
        QCoro::Task<QJsonObject> creating = repository->createContract(body);
        const QJsonObject answer = co_await std::move(creating);
        // The contract exists from here on, whatever becomes of this page.
        const QString receiptText = jsonText(answer.value(QStringLiteral("numero_recu")));
        const QString receipt = receiptText.isEmpty() ? QStringLiteral("---") : receiptText;
        ToastService::showSuccess(QStringLiteral("Succès ✅"), QStringLiteral("Contrat activé - Reçu N°: ") + receipt);
        // Sent before the controller is tested, so other pages learn of the rental even when the
        // wizard has been destroyed during the request.
        if (DataRefreshService *refresh = registered<DataRefreshService>()) {
            refresh->notifyRentalUpdate();
            refresh->notifyCarUpdate();
            refresh->notifyDashboardUpdate();
        }
        // Existence alone is tested here: a wizard that is closed but still alive also records
        // that its contract was made.
        if (!self)
            co_return;
        // Set before the activating flag is lowered, so there is no moment in which another press
        // could pass the guard at the top.
        _contractActivated = true;
        emit contractActivatedChanged();
        setActivating(false);
        const QJsonValue rentalId = answer.value(QStringLiteral("location_id"));
        // The id may be a number or a non-empty string. Without one there is no rental for the
        // dialog's pages to open, so the wizard closes and returns the whole answer to the page
        // that opened it.
        const bool hasRentalId = rentalId.isDouble() || (rentalId.isString() && !jsonText(rentalId).isEmpty());
        if (!hasRentalId) {
            if (alive())
                Navigator::instance().back(QVariant(answer.toVariantMap()));
            co_return;
        }
        if (alive())
            _showPostActivationDialog(jsonText(rentalId).toInt(), receipt);
        co_return;
    } catch (const ActionAbandoned &) {
    } catch (const std::exception &error) {
        failure = actionFailureText(error);
        // Separates failures that rule a contract out from those where the request may have been
        // carried out and just the answer was lost. The lookup below runs for the second kind
        // alone.
        maybeStored = answerMayHaveBeenStored(error);
    }
    if (failure && alive())
        ToastService::showError(kError, QStringLiteral("Échec de l'activation: ") + activationErrorText(*failure));
    // The activating flag is still up during this lookup, which keeps the user from sending the
    // contract again until the search has ended.
    if (failure && maybeStored && alive()) {
        // The server may have made the contract after the answer was lost: a second press would
        // make another one, or be refused. Look for it before the user presses again.
        QCoro::Task<std::optional<int>> lookup = findRecordedContract();
        const std::optional<int> recorded = co_await std::move(lookup);
        if (recorded && alive())
            showRecoveredContract(*recorded);
    }
    // Reached by abandoned and failed attempts, so the wizard can be used again. When a contract
    // was found, the activated flag goes on blocking further attempts.
    if (self)
        setActivating(false);
}

// Returns the id of a stored rental with this client, car and start day, or nothing when none is
// found or the search cannot be made. Nothing therefore does not prove that the contract is
// absent.
QCoro::Task<std::optional<int>> LocationFormController::findRecordedContract()
{
    const std::optional<int> clientId = JsonReaders::extractId(
        _selectedClient.toMap().value(QStringLiteral("id")).toJsonValue());
    if (!clientId || !_selectedCar || !_selectedCar->id() || !_startDate.isValid() || !_locationRepository)
        co_return std::nullopt;
    // The car and the day are copied before the first wait, so a change of selection during the
    // requests cannot shift what is being looked for.
    const int carId = *_selectedCar->id();
    const QDate startDay = _startDate.date();
    // The rental list's own search: by the client's name, then by the car's plate, which a server
    // that searches one field at a time finds where a full name is not.
    QStringList searches;
    for (const QString &text : {_selectedClient.toMap().value(QStringLiteral("nom")).toString().trimmed(),
                                _selectedCar->matricule().trimmed()}) {
        if (!text.isEmpty() && !searches.contains(text))
            searches.append(text);
    }
    QPointer<LocationFormController> self(this);
    LocationRepository *repository = _locationRepository;
    // The texts are tried in turn and the first match ends the whole lookup. The page limit holds
    // for each text separately.
    for (const QString &search : searches) {
        int loaded = 0;
        for (int page = 1; page <= MaxLookupPages; ++page) {
            QJsonValue answer;
            try {
                QCoro::Task<QJsonValue> reading = repository->fetchRentals({{QStringLiteral("search"), search}}, page);
                answer = co_await std::move(reading);
            } catch (const std::exception &error) {
                qWarning().noquote() << "Looking for a contract the server made failed:" << actionFailureText(error);
                // A failed request ends the lookup, including the texts not tried yet. It is
                // logged only, as the user has already been shown the activation error.
                co_return std::nullopt;
            }
            if (!self || _closed)
                co_return std::nullopt;
            const QJsonArray members = PaginationUtils::parseMembers(answer);
            for (const QJsonValue &member : members) {
                if (const std::optional<int> id = matchingContractId(member.toObject(), *clientId, carId, startDay))
                    co_return id;
            }
            // With 45 results in pages of 30, the count is 30 after the first page and a second is
            // read; at 45 the loop stops. An empty page ends it as well, even if the announced
            // total was never reached.
            loaded += static_cast<int>(members.size());
            if (members.isEmpty() || loaded >= PaginationUtils::parseTotalItems(answer))
                break;
        }
    }
    co_return std::nullopt;
}

std::optional<int> LocationFormController::matchingContractId(const QJsonObject &rental, int clientId, int carId,
                                                              const QDate &startDay)
{
    try {
        // The client and the car must both match. An id that cannot be read compares as different,
        // so an incomplete record is rejected, not guessed at.
        const std::optional<int> id = JsonReaders::extractId(rental.value(QStringLiteral("id")));
        if (!id || JsonReaders::extractId(rental.value(QStringLiteral("client"))) != clientId
            || JsonReaders::extractId(rental.value(QStringLiteral("voiture"))) != carId)
            return std::nullopt;
        // The day is compared as received and in local time. For a start of 10 March at midnight
        // in a UTC+1 zone, a server may answer 9 March 23:00 UTC: the received day differs, but
        // the local one is the 10th and matches.
        const std::optional<QDateTime> start = IsoDate::readTextForm(rental, QStringLiteral("dateDebut"));
        // Sent as local midnight; a server may give it back in UTC.
        if (!start || (start->date() != startDay && start->toLocalTime().date() != startDay))
            return std::nullopt;
        return id;
    } catch (const std::exception &) {
        return std::nullopt; // an unreadable record is not the one
    }
}

// Brings the wizard to the activated state without the answer of the server: another activation is
// blocked and the other pages are told to refresh. There is no receipt number here, so the dialog
// stays closed and the id is kept for viewRecoveredContract.
void LocationFormController::showRecoveredContract(int rentalId)
{
    _contractActivated = true;
    emit contractActivatedChanged();
    _recoveredContractId = rentalId;
    emit recoveredContractChanged();
    ToastService::showInfo(QStringLiteral("Information"), recoveredContractText());
    if (DataRefreshService *refresh = registered<DataRefreshService>()) {
        refresh->notifyRentalUpdate();
        refresh->notifyCarUpdate();
        refresh->notifyDashboardUpdate();
    }
}

QString LocationFormController::recoveredContractText() const
{
    // Zero or less stands for no recovered contract, here and in viewRecoveredContract.
    if (_recoveredContractId <= 0)
        return {};
    return QStringLiteral("Le contrat #%1 a été enregistré par le serveur.").arg(_recoveredContractId);
}

void LocationFormController::viewRecoveredContract()
{
    if (_recoveredContractId <= 0)
        return;
    Navigator::instance().offNamed(QStringLiteral("/rental-details"),
                                   QVariantMap{{QStringLiteral("rental_id"), _recoveredContractId}});
}

QCoro::Task<QStringList> LocationFormController::_uploadGuaranteeFiles()
{
    QStringList urls;
    // The loop works on a copy, so documents added or removed during the uploads do not move its
    // indexes or change the count shown.
    const QList<GuaranteeFile> files = _guaranteeFiles;
    if (files.isEmpty())
        co_return urls;
    QPointer<LocationFormController> self(this);
    ClientRepository *repository = _clientRepository;
    QStringList leftOut;
    const auto n = files.size();
    setUpload(0.0, _uploadStatus);
    for (qsizetype i = 0; i < n; ++i) {
        const GuaranteeFile &file = files.at(i);
        // The progress counts the document being sent as done: the second of four shows 0.5 while
        // it is still on its way. The loop itself goes on without the controller, which is needed
        // for this display alone.
        if (self)
            self->setUpload(static_cast<double>(i + 1) / static_cast<double>(n),
                            QStringLiteral("Envoi du document de garantie %1 sur %2...").arg(i + 1).arg(n));
        // The handler sits inside the loop, so one failed document does not stop the rest. An
        // answer with no address or an empty one is treated like a failure.
        try {
            if (!repository)
                throw AppError(QStringLiteral("l'envoi de fichiers n'est pas disponible"));
            // Streamed from disk: a scan can be large.
            QCoro::Task<std::optional<QString>> sending = repository->uploadFile(file.path, file.name);
            const std::optional<QString> url = co_await std::move(sending);
            if (url && !url->isEmpty())
                urls.append(*url);
            else
                leftOut.append(file.name);
        } catch (const std::exception &error) {
            qDebug().noquote() << QStringLiteral("Upload failed for ") + file.name + QStringLiteral(": ") + actionFailureText(error);
            leftOut.append(file.name);
        }
    }
    // Clears the progress and its text once the last document has been handled, whether or not it
    // was accepted.
    if (self)
        self->setUpload(0.0, QString());
    // The contract still goes, but the user learns which documents it lacks.
    if (!leftOut.isEmpty())
        ToastService::showWarning(QStringLiteral("Attention"),
                                  QStringLiteral("Documents de garantie non envoyés: ") + leftOut.join(QStringLiteral(", ")));
    co_return urls;
}

void LocationFormController::setActivating(bool value)
{
    setObservable(this, _isActivating, value, &LocationFormController::isActivatingChanged);
}

void LocationFormController::setUpload(double progress, const QString &status)
{
    // Progress and text share one signal, so both are stored before it is emitted and a listener
    // never sees one without the other.
    if (progress == _uploadProgress && status == _uploadStatus)
        return;
    _uploadProgress = progress;
    _uploadStatus = status;
    emit uploadChanged();
}

void LocationFormController::_showPostActivationDialog(int rentalId, const QString &receipt)
{
    // The id and the receipt number are stored before the signal, so the dialog finds them when it
    // opens.
    _postActivationRentalId = rentalId;
    _postActivationReceipt = receipt;
    _postActivationOpen = true;
    emit postActivationChanged();
}

void LocationFormController::closePostActivation()
{
    if (!_postActivationOpen)
        return;
    // Lowers the flag and leaves the rental id in place. The dialog's actions rely on this: they
    // close it first and read the id afterwards.
    _postActivationOpen = false;
    emit postActivationChanged();
}

void LocationFormController::openReceipt()
{
    closePostActivation();
    // The id is passed as an argument, so the task does not need the controller for it later.
    startAction(_generateAndPreviewReceipt(_postActivationRentalId), QStringLiteral("The contract receipt stopped:"));
}

void LocationFormController::goToInspection()
{
    closePostActivation();
    Navigator::instance().offNamed(QStringLiteral("/etat-des-lieux"),
                                   QVariantMap{{QStringLiteral("location_id"), _postActivationRentalId}});
}

void LocationFormController::goToDetails()
{
    closePostActivation();
    Navigator::instance().offNamed(QStringLiteral("/rental-details"),
                                   QVariantMap{{QStringLiteral("rental_id"), _postActivationRentalId}});
}

void LocationFormController::finish()
{
    closePostActivation();
    // Leaves for the dashboard and drops the pages below, so going back does not lead into the
    // finished wizard.
    Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard"));
}

QCoro::Task<> LocationFormController::_generateAndPreviewReceipt(int rentalId)
{
    // What the task needs from the controller is copied before the first wait. Nothing after that
    // reads a member, so the receipt can be completed when the wizard is gone.
    LocationRepository *repository = _locationRepository;
    const QString paymentMethod = _paymentMethod;
    // The failure is kept for later instead of ending the task, so a receipt that cannot be made
    // still leads on to the inspection.
    std::optional<QString> failure;
    try {
        if (!repository)
            throw AppError(QStringLiteral("les locations ne sont pas disponibles"));
        // The rental is read back from the server, so the receipt shows the stored dates and
        // amounts rather than the wizard's entries. The payment method is the exception: it comes
        // from the wizard.
        QCoro::Task<QJsonObject> fetching = repository->fetchRental(rentalId);
        const Location rental = Location::fromJson(co_await std::move(fetching));
        // Configuration and logo are optional; the logo's credentials only go to the configured server.
        QCoro::Task<PdfCompanyData> company = PdfCompanyData::fetch();
        const PdfCompanyData data = co_await std::move(company);
        const QList<QJsonObject> payments = receiptPayments(rental, paymentMethod);
        QCoro::Task<QByteArray> building =
            ReceiptService::generateCumulativeReceiptPdf(rental, payments, data.config, data.logo);
        const QByteArray pdf = co_await std::move(building);
        const QString id = QString::number(rentalId);
        QCoro::Task<QVariant> preview = Navigator::instance().toNamed(
            QStringLiteral("/receipt-preview"),
            QVariantMap{{QStringLiteral("pdfBytes"), pdf},
                        {QStringLiteral("title"), QStringLiteral("Reçu Contrat #") + id},
                        {QStringLiteral("fileName"), QStringLiteral("recu_contrat_") + id + QStringLiteral(".pdf")}});
        // Waiting here holds back the move to the inspection, which would otherwise take the place
        // of the preview at once.
        co_await std::move(preview);
    } catch (const std::exception &error) {
        failure = actionFailureText(error);
    }
    if (failure)
        ToastService::showError(kError, QStringLiteral("Impossible de générer le reçu: ") + *failure);
    // Whatever the preview returned, the new rental's departure inspection comes next.
    Navigator::instance().offNamed(QStringLiteral("/etat-des-lieux"), QVariantMap{{QStringLiteral("location_id"), rentalId}});
}

// Texts ------------------------------------------------------------------------------------------

QString LocationFormController::shortDate(const QDateTime &date)
{
    // Day and month have no leading zero: 5 March 2024 reads "5/3/2024". An invalid date reads
    // "-".
    return date.isValid() ? date.date().toString(QStringLiteral("d/M/yyyy")) : QStringLiteral("-");
}

QVariantMap LocationFormController::datePickerBounds(const QString &which, const QDateTime &start, const QDateTime &now)
{
    // A year here is 365 days of 24 hours, in seconds, whatever the calendar says.
    constexpr qint64 Year = 365LL * 24 * 3600;
    const QDateTime last = now.addSecs(Year);
    if (which == QLatin1String("end")) {
        // The end of a rental cannot be picked before its start, or before now while no start is
        // set. The upper bound is counted from now and not from the start.
        const QDateTime from = start.isValid() ? start : now;
        return {{QStringLiteral("initial"), from}, {QStringLiteral("first"), from}, {QStringLiteral("last"), last}};
    }
    // A start may lie up to a year in the past, so a rental that has already begun can be entered.
    return {{QStringLiteral("initial"), now}, {QStringLiteral("first"), now.addSecs(-Year)}, {QStringLiteral("last"), last}};
}

QVariant LocationFormController::datePickerBounds(const QString &which) const
{
    // Supplies the stored start and the clock; the other overload takes both as arguments and so
    // depends on neither.
    return datePickerBounds(which, _startDate, QDateTime::currentDateTime());
}

QString LocationFormController::montantTotalText() const
{
    return NumberFormat::fixed(montantTotal(), 2) + QStringLiteral(" DH");
}

QString LocationFormController::montantAvanceText() const
{
    return NumberFormat::fixed(montantAvance(), 2) + QStringLiteral(" DH");
}

QString LocationFormController::resteAPayerText() const
{
    return NumberFormat::fixed(resteAPayer(), 2) + QStringLiteral(" DH");
}

QString LocationFormController::prixJournalierText() const
{
    return NumberFormat::fixed(prixJournalier(), 0) + QStringLiteral(" DH");
}

QString LocationFormController::detailText() const
{
    // Shows how the total comes about, for instance "300 DH × 5 jours". The price is written
    // without decimals, so the product of the two numbers shown can differ slightly from the
    // total, which has two.
    return NumberFormat::fixed(prixJournalier(), 0) + QStringLiteral(" DH × ") + QString::number(nombreJours())
        + QStringLiteral(" jours");
}

QString LocationFormController::dureeText() const
{
    return QString::number(nombreJours()) + QStringLiteral(" jours");
}

QString LocationFormController::startDateText() const
{
    return shortDate(_startDate);
}

QString LocationFormController::plannedEndDateText() const
{
    return shortDate(_plannedEndDate);
}

QString LocationFormController::guaranteeAmountText() const
{
    return NumberFormat::shortestDecimal(guaranteeValue()) + QStringLiteral(" DH");
}

QString LocationFormController::guaranteeCountText() const
{
    return QString::number(_guaranteeFiles.size()) + QStringLiteral(" fichiers");
}

#include "moc_location_form_controller.cpp"
