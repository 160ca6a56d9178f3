/*
 * Loads one rental with its inspections, payments, extensions and invoice, works out what is owed,
 * and carries out the operations on the contract. fetchDetails() fills the fields, and the
 * settlement and the rule checks are computed from them on each call. An operation checks its
 * conditions, writes to the server, then usually reloads and tells the other pages through bump().
 * After a wait the code must check that the page is still open and, for loads, that no later load
 * has started; the generation counters serve that. The request methods start these tasks from the
 * page and return at once.
 */
#include "controllers/location/location_detail_controller.h"

#include "core/api_client.h"
#include "core/app_error.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"
#include "core/utils/debouncer.h"
#include "core/utils/guarded_action.h"
#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "core/utils/number_format.h"
#include "core/utils/observable.h"
#include "data/repositories/registered_repository.h"
#include "data/repositories/auth_service.h"
#include "core/utils/pagination_utils.h"
#include "data/repositories/etat_des_lieux_repository.h"
#include "data/repositories/facture_repository.h"
#include "data/repositories/location_repository.h"
#include "data/repositories/paiement_repository.h"
#include "data/repositories/prolongation_repository.h"
#include "data/repositories/voiture_repository.h"
#include "services/pdf_company_data.h"
#include "services/receipt_service.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

const QString kNewline = QStringLiteral("\n");


// The service is optional: without it the result is null and the callers skip their notifications
// or their listening.
DataRefreshService *refreshService()
{
    Registry &registry = Registry::instance();
    return registry.isRegistered<DataRefreshService>() ? registry.find<DataRefreshService>() : nullptr;
}

// Called after the server has accepted a change, so the pages that reload in answer read the new
// state. onInit() listens to rental updates from the same service.
void bump(bool rentals, bool cars, bool dashboard)
{
    DataRefreshService *refresh = refreshService();
    if (!refresh)
        return;
    if (rentals)
        refresh->notifyRentalUpdate();
    if (cars)
        refresh->notifyCarUpdate();
    if (dashboard)
        refresh->notifyDashboardUpdate();
}

// The caller passes the moment, so an operation can use one time for its note and for its other
// records.
QString nowStamp(const QDateTime &at)
{
    return DateFormat::format(at, QStringLiteral("dd/MM/yyyy HH:mm"));
}

// A variant holding nullptr is written as JSON null. The reset operations use it to keep a key in
// the request while emptying its field.
QVariant nullValue()
{
    return QVariant::fromValue(nullptr);
}

// Entries that are not objects are dropped, so later code can read keys from each entry without
// testing its type. The order is kept.
QList<QJsonObject> objectsOf(const QJsonArray &array)
{
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (const QJsonValue &value : array) {
        if (value.isObject())
            objects.append(value.toObject());
    }
    return objects;
}

// Gives one text per array element, in order; an element that is not a text is converted rather
// than skipped. A missing field or a null is no array and gives an empty list.
QStringList textForms(const QJsonValue &value)
{
    QStringList texts;
    if (!value.isArray())
        return texts;
    for (const QJsonValue &element : value.toArray())
        texts.append(element.isString() ? element.toString() : JsonReaders::jsonValueToText(element));
    return texts;
}

/// Whether a collection page links a next one ("hydra:view", else "view", holding "hydra:next"
/// or "next").
bool hasNextPage(const QJsonValue &answer)
{
    QJsonValue view = answer.toObject().value(QStringLiteral("hydra:view"));
    // A "hydra:view" set to null counts as missing, so the plain "view" still gets its turn.
    if (view.isUndefined() || view.isNull())
        view = answer.toObject().value(QStringLiteral("view"));
    // Anything but an object turns into an empty one here, which reads as the last page. The
    // presence of the key decides, not its value.
    const QJsonObject viewObject = view.toObject();
    return viewObject.contains(QStringLiteral("hydra:next")) || viewObject.contains(QStringLiteral("next"));
}

/// Pages read at most for one list of a rental: a server that keeps linking a next page stops here.
constexpr int MaxListPages = 200;

/// A picked date from QML (a JS Date arrives as a QDateTime); now for anything else.
QDateTime dateOrNow(const QVariant &value)
{
    const QDateTime date = value.toDateTime();
    return date.isValid() ? date : QDateTime::currentDateTime();
}

} // namespace

// ConfirmationText ---------------------------------------------------------------------------

void ConfirmationText::setText(const QString &text)
{
    // Without this test, writing the same text back from a bound field would emit a change for
    // nothing.
    if (text == _text)
        return;
    _text = text;
    emit textChanged();
}

// Helper types -------------------------------------------------------------------------------

QList<QPair<QString, double>> SettlementSummary::entries() const
{
    return {{QStringLiteral("loyerBase"), loyerBase}, {QStringLiteral("prolongations"), prolongations},
            {QStringLiteral("extras"), extras},       {QStringLiteral("remise"), remise},
            {QStringLiteral("totalFinal"), totalFinal}, {QStringLiteral("dejaPaye"), dejaPaye},
            {QStringLiteral("solde"), solde}};
}

// A QVariantMap sorts by key, so the order given by entries() is lost here; code that needs that
// order must read entries() itself.
QVariantMap SettlementSummary::toMap() const
{
    QVariantMap map;
    for (const auto &[key, value] : entries())
        map.insert(key, value);
    return map;
}

ExtensionRequest ExtensionRequest::fromMap(const QVariantMap &map)
{
    ExtensionRequest request;
    // Typed days must be a whole number: "1.5" or letters are no days at all.
    const QVariant days = map.value(QStringLiteral("days"));
    // The text "7" gives 7 days and "1.5" gives 0, which checkExtension() then refuses. A value
    // that arrives as a number skips this reading.
    if (days.typeId() == QMetaType::QString) {
        const NumberFormat::TypedNumber<int> typed = NumberFormat::readTypedWholeNumber(days.toString());
        request.days = typed.isNumber() ? typed.value : 0;
    } else {
        request.days = days.toInt();
    }
    request.prixParJour = map.value(QStringLiteral("prixParJour")).toDouble();
    request.montantPaye = map.value(QStringLiteral("montantPaye")).toDouble();
    const QString methode = map.value(QStringLiteral("methodePaiement")).toString();
    // An empty method leaves the default of the request in place.
    if (!methode.isEmpty())
        request.methodePaiement = methode;
    // A missing or invalid date becomes the current time, so the payment has a date in any case.
    request.datePaiement = dateOrNow(map.value(QStringLiteral("datePaiement")));
    request.notes = map.value(QStringLiteral("notes")).toString();
    return request;
}

std::optional<VehicleSwapRequest> VehicleSwapRequest::fromMap(const QVariantMap &map, bool *badReading)
{
    // Reset first, so the flag is true just for an unreadable number. A missing car also returns
    // none but leaves it false, which lets requestSwap() show its message for the right case.
    if (badReading)
        *badReading = false;
    const std::optional<Voiture> car = Voiture::fromVariant(map.value(QStringLiteral("car")));
    if (!car)
        return std::nullopt;
    VehicleSwapRequest request;
    request.newCar = *car;
    // Pairs each dialog key with the field it fills, so the four readings share one check. The
    // pointers aim into the local request, which must not be moved while the loop runs.
    const std::pair<const char *, int *> readings[] = {{"oldKm", &request.oldKmRetour},
                                                      {"oldFuel", &request.oldCarburantRetour},
                                                      {"newKm", &request.newKmDepart},
                                                      {"newFuel", &request.newCarburantDepart}};
    for (const auto &[key, target] : readings) {
        // An empty field counts 0; any other text that is not a whole number refuses the swap.
        const NumberFormat::TypedNumber<int> typed =
            NumberFormat::readTypedWholeNumber(map.value(QString::fromLatin1(key)).toString());
        // "45210" is taken as it is and an empty field as 0, but "45a" stops here. The fields
        // filled so far are dropped with the request.
        if (typed.isInvalid()) {
            if (badReading)
                *badReading = true;
            return std::nullopt;
        }
        *target = typed.isNumber() ? typed.value : 0;
    }
    request.reason = map.value(QStringLiteral("reason")).toString();
    request.date = dateOrNow(map.value(QStringLiteral("date")));
    return request;
}

// Construction and lifecycle -----------------------------------------------------------------

LocationDetailController::LocationDetailController(QObject *parent)
    : QObject(parent), _confirmation(new ConfirmationText(this)), _paymentHistory(new PaymentHistoryModel(this)),
      _carSearchDebouncer(new Debouncer(this))
{
    Registry &registry = Registry::instance();
    _locationRepository = registry.find<LocationRepository>();
    _etatDesLieuxRepository = registeredRepository<EtatDesLieuxRepository>();
    _voitureRepository = registry.find<VoitureRepository>();
    // Normally the operations page registered it; the detail can open without that page.
    registeredRepository<ProlongationRepository>();

    // The id is read during construction because onInit() starts loading with it.
    const QVariant id = Navigator::instance().arguments().toMap().value(QStringLiteral("rental_id"));
    bool ok = false;
    const int value = id.toInt(&ok);
    // toInt() would also accept the text "12", so texts are ruled out by type. _rentalId then
    // keeps its initial value, and a warning is logged unless the argument was simply absent.
    if (ok && id.typeId() != QMetaType::QString)
        _rentalId = value;
    else if (id.isValid())
        qWarning().noquote() << "LocationDetailController: \"rental_id\" is not an integer:" << id;
}

LocationDetailController::~LocationDetailController() = default;

void LocationDetailController::onInit()
{
    // The first load starts before the listeners are connected; it runs on its own, and onInit()
    // does not wait for it.
    startAction(fetchDetails(), QStringLiteral("Loading a rental stopped:"));
    connect(_confirmation, &ConfirmationText::textChanged, this, &LocationDetailController::_checkConfirmation);
    if (DataRefreshService *refresh = refreshService()) {
        // Reloads when the service reports a rental change. The check covers updates that arrive
        // after onClose() while this object still exists.
        connect(refresh, &DataRefreshService::rentalUpdatesChanged, this, [this] {
            if (!_closed)
                startAction(fetchDetails(), QStringLiteral("Reloading a rental stopped:"));
        });
    }
    // Typing emits carSearchChanged for each new text, and the debouncer groups these into one
    // load. That load reads _carSearch when it runs, so it uses the latest text.
    connect(this, &LocationDetailController::carSearchChanged, this, [this] {
        _carSearchDebouncer->call([this] { startAction(fetchAvailableCars(false), QStringLiteral("Loading cars stopped:")); });
    });
}

void LocationDetailController::onClose()
{
    // Set before the cleanup: the action guards and the loads read this flag after their waits and
    // stop touching the page once it is true.
    _closed = true;
    _carSearchDebouncer->cancel();
    if (_confirmation) {
        // deleteLater() removes the object later, from the event loop. Disconnecting first keeps
        // its text changes from reaching this controller in the meantime.
        _confirmation->disconnect(this);
        _confirmation->deleteLater();
    }
}

void LocationDetailController::_checkConfirmation()
{
    // Spaces around the text and its case are forgiven, so the phrase constant itself must be in
    // lower case to be matched.
    const QString typed = _confirmation ? _confirmation->text().trimmed().toLower() : QString();
    setObservable(this, _isConfirmationValid, typed == QLatin1String(ConfirmationPhrase),
                  &LocationDetailController::isConfirmationValidChanged);
}

// Fields -------------------------------------------------------------------------------------

void LocationDetailController::setLoading(bool busy)
{
    // Counts the running actions, because they nest: an extension that reloads the rental goes
    // from 1 to 2 and back to 1, and the page stays busy until the count is 0. The lower bound
    // keeps an extra release from making it negative.
    _busy = std::max(0, _busy + (busy ? 1 : -1));
    setObservable(this, _isLoading, _busy > 0, &LocationDetailController::isLoadingChanged);
}

void LocationDetailController::setCurrentRental(const std::optional<Location> &rental)
{
    _currentRental = rental;
    // Raised before the signal, so listeners already see the new count. It also goes up when the
    // same rental is loaded again.
    ++_rentalLoadCount;
    emit currentRentalChanged();
}

// Takes the flag by reference so that the three lists can share one change signal, which is sent
// when a flag really changes.
void LocationDetailController::setFailed(bool &flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    emit loadFailuresChanged();
}

QVariantMap LocationDetailController::paymentBody(double montant, const QString &methode, const QString &date,
                                                  const QString &notes) const
{
    // The amount may be negative: cancelRental() records a refund that way. Empty notes are left
    // out of the body rather than sent as an empty text.
    QVariantMap payment{{QStringLiteral("location"), rentalRef()},
                        {QStringLiteral("montant"), montant},
                        {QStringLiteral("methodePaiement"), methode},
                        {QStringLiteral("datePaiement"), date}};
    if (!notes.isEmpty())
        payment.insert(QStringLiteral("notes"), notes);
    return payment;
}

// The path form that names the rental in payments and extensions; belongsTo() compares payments
// against the same form.
QString LocationDetailController::rentalRef() const
{
    return QStringLiteral("/api/locations/%1").arg(_rentalId);
}

QString LocationDetailController::unreadListsMessage() const
{
    // Uses the failure flags of the last loads. If the payments and the invoice failed, the
    // message lists "les paiements, la facture"; an empty result means that no list is marked as
    // failed.
    QStringList unread;
    if (_paiementsFailed)
        unread << QStringLiteral("les paiements");
    if (_prolongationsFailed)
        unread << QStringLiteral("les prolongations");
    if (_facturesFailed)
        unread << QStringLiteral("la facture");
    if (unread.isEmpty())
        return {};
    return QStringLiteral("Impossible de lire ") + unread.join(QStringLiteral(", "))
           + QStringLiteral(" de ce contrat. Actualisez avant de continuer.");
}

QVariant LocationDetailController::currentRentalValue() const
{
    // An absent rental becomes an invalid variant, which QML sees as undefined. The inspection ids
    // and the invoice follow the same pattern.
    return _currentRental ? QVariant::fromValue(*_currentRental) : QVariant();
}

QVariant LocationDetailController::departureInspectionIdValue() const
{
    return _departureInspectionId ? QVariant(*_departureInspectionId) : QVariant();
}

QVariant LocationDetailController::returnInspectionIdValue() const
{
    return _returnInspectionId ? QVariant(*_returnInspectionId) : QVariant();
}

// Builds new maps from the JSON objects on each call, so a change made to them in QML does not
// reach the stored payments.
QVariantList LocationDetailController::paiementValues() const
{
    QVariantList list;
    for (const QJsonObject &payment : _paiementList)
        list.append(payment.toVariantMap());
    return list;
}

QVariantList LocationDetailController::prolongationValues() const
{
    QVariantList list;
    for (const QJsonObject &extension : _prolongationList)
        list.append(extension.toVariantMap());
    return list;
}

QVariant LocationDetailController::factureValue() const
{
    return _facture ? QVariant::fromValue(*_facture) : QVariant();
}

QVariantList LocationDetailController::availableCarValues() const
{
    QVariantList list;
    for (const Voiture &car : _availableCars)
        list.append(QVariant::fromValue(car));
    return list;
}

// Loads --------------------------------------------------------------------------------------

void LocationDetailController::refreshData()
{
    startAction(fetchDetails(), QStringLiteral("Reloading a rental stopped:"));
}

// Loads in steps: the rental first, then the inspections, then the three lists together. The
// rental is published as soon as it is read, so it stays on screen when a later step fails.
QCoro::Task<> LocationDetailController::fetchDetails()
{
    ActionReport report({}, [this](bool busy) { setLoading(busy); }, QStringLiteral("Erreur"));
    auto steps = [this](const ActionGuard &guard) -> QCoro::Task<> {
        // Each load takes the next number. If a second load starts while the first waits, the
        // first finds a different number and leaves the fields to the second.
        const int generation = ++_detailsGeneration;
        LocationRepository *rentals = _locationRepository;
        EtatDesLieuxRepository *reports = _etatDesLieuxRepository;
        const QJsonObject json = co_await guard(rentals->fetchRental(_rentalId));
        if (generation != _detailsGeneration)
            co_return; // a later load owns the fields
        const Location rental = Location::fromJson(json);
        _imagesCaution = textForms(json.value(QStringLiteral("imagesCaution")));
        setCurrentRental(rental);

        const QJsonObject answer = co_await guard(reports->fetchEtatDesLieux(_rentalId));
        if (generation != _detailsGeneration)
            co_return;
        const QList<QJsonObject> members = objectsOf(PaginationUtils::parseMembers(answer));
        // The old photos and notes are cleared once the new answer is here, not before the
        // request, so they stay visible while it runs and survive a failed request.
        _departurePhotos.clear();
        _returnPhotos.clear();
        _departureNotes.clear();
        _returnNotes.clear();
        _departureInspectionId.reset();
        _returnInspectionId.reset();
        // The first report of each kind counts and later ones of that kind are skipped. Other
        // types are ignored, among them "remplacement_depart", which replaceVehicle() gives to the
        // inspection of the former car.
        bool departureSeen = false;
        bool returnSeen = false;
        for (const QJsonObject &report : members) {
            const QString type = report.value(QStringLiteral("type")).toString();
            const bool departure = type == QLatin1String("depart") && !departureSeen;
            const bool back = type == QLatin1String("retour") && !returnSeen;
            if (!departure && !back)
                continue;
            // The id may be missing even when the report exists; the resets and the archiving then
            // skip the inspection.
            const std::optional<int> id = JsonReaders::extractId(report.value(QStringLiteral("id")));
            const QStringList photos = textForms(report.value(QStringLiteral("imagesPath")));
            const QString notes = report.value(QStringLiteral("notes")).toString();
            if (departure) {
                departureSeen = true;
                _departureInspectionId = id;
                _departurePhotos = photos;
                _departureNotes = notes;
            } else {
                returnSeen = true;
                _returnInspectionId = id;
                _returnPhotos = photos;
                _returnNotes = notes;
            }
        }
        // One signal after both sides are filled, so listeners do not see a new departure next to
        // an old return.
        emit inspectionsChanged();

        // Named tasks: they run side by side and each writes only its own fields.
        QCoro::Task<> payments = fetchPaiements();
        QCoro::Task<> extensions = fetchProlongations();
        QCoro::Task<> invoices = fetchFactures();
        // All three have already started, so waiting for them in turn takes about as long as the
        // slowest. Each catches its own errors and sets its own flag, so one failed list does not
        // stop the others.
        co_await std::move(payments);
        co_await std::move(extensions);
        co_await std::move(invoices);
        // The three waits above are not wrapped in guard(), so a page closed in the meantime is
        // noticed here.
        guard.check();
    };
    // The operations below end in this same way: the guard reads _closed, the report carries the
    // error texts and the busy switch, and steps does the work. A coroutine lambda reads its
    // captures from the lambda object and not from its own frame, so steps is handed over to
    // runAction() to live as long as the work.
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

QCoro::Task<QList<QJsonObject>> LocationDetailController::readPaiements(int rentalId)
{
    // Works from its argument and returns the list without touching a member, so
    // encaisserVersement() can look at the server's payments without changing those on screen.
    // Errors go on to the caller.
    PaiementRepository *repository = Registry::instance().find<PaiementRepository>();
    QList<QJsonObject> kept;
    // Every page: a settlement on the first page only would leave payments out.
    for (int page = 1; page <= MaxListPages; ++page) {
        const QJsonObject answer = co_await repository->fetchPaiements(rentalId, page);
        for (const QJsonObject &payment : objectsOf(PaginationUtils::parseMembers(answer))) {
            // Checks each payment's rental here too, so a payment of another contract cannot enter
            // the settlement.
            if (belongsTo(payment, rentalId))
                kept.append(payment);
        }
        if (!hasNextPage(answer))
            break;
    }
    co_return kept;
}

QCoro::Task<> LocationDetailController::fetchPaiements()
{
    // The controller may be deleted during the wait. The pointer then turns null, and it must be
    // tested before any member is read.
    QPointer<LocationDetailController> self(this);
    // The number marks this load as the newest. An outdated one returns without touching the
    // loading flag, which the newer load switches off itself.
    const int generation = ++_paiementsGeneration;
    const int rentalId = _rentalId;
    setObservable(this, _isLoadingPaiements, true, &LocationDetailController::isLoadingPaiementsChanged);
    QList<QJsonObject> kept;
    bool failed = false;
    try {
        kept = co_await readPaiements(rentalId);
    } catch (const std::exception &error) {
        failed = true;
        kept.clear(); // a part of the payments would read as less paid
        qWarning().noquote() << "Payments of a rental could not be read:" << actionFailureText(error);
    }
    if (!self || _closed || generation != _paiementsGeneration)
        co_return;
    // On failure the list becomes empty and the flag is set. The flag is needed because an empty
    // list alone would look like a rental without payments.
    _paiementList = kept;
    _paymentHistory->setPayments(_paiementList);
    // Set before the list signal, so whoever reacts to the new list can already tell a failure
    // from an empty answer.
    setFailed(_paiementsFailed, failed);
    emit paiementListChanged();
    setObservable(this, _isLoadingPaiements, false, &LocationDetailController::isLoadingPaiementsChanged);
}

QCoro::Task<> LocationDetailController::fetchProlongations()
{
    QPointer<LocationDetailController> self(this);
    const int generation = ++_prolongationsGeneration;
    const int rentalId = _rentalId;
    QList<QJsonObject> sorted;
    bool failed = false;
    try {
        ProlongationRepository *repository = registeredRepository<ProlongationRepository>();
        // Collected in the try block and handed over after the last page. If page 2 fails, page 1
        // is dropped with it and no partial list is published.
        QList<QJsonObject> all;
        for (int page = 1; page <= MaxListPages; ++page) {
            const QJsonValue answer = co_await repository->fetchProlongations(rentalId, page);
            // Tested after each page, so a closed page or a newer load stops the remaining
            // requests.
            if (!self || _closed || generation != _prolongationsGeneration)
                co_return;
            all.append(objectsOf(PaginationUtils::parseMembers(answer)));
            if (!hasNextPage(answer))
                break;
        }
        sorted = sortedProlongations(std::move(all));
    } catch (const std::exception &error) {
        failed = true;
        qWarning().noquote() << "Extensions of a rental could not be read:" << actionFailureText(error);
    }
    if (!self || _closed || generation != _prolongationsGeneration)
        co_return;
    _prolongationList = sorted;
    setFailed(_prolongationsFailed, failed);
    emit prolongationListChanged();
}

QCoro::Task<> LocationDetailController::fetchFactures()
{
    QPointer<LocationDetailController> self(this);
    const int generation = ++_facturesGeneration;
    const int rentalId = _rentalId;
    setObservable(this, _isLoadingFactures, true, &LocationDetailController::isLoadingFacturesChanged);
    std::optional<Facture> latest;
    bool failed = false;
    try {
        FactureRepository *repository = registeredRepository<FactureRepository>();
        const QJsonValue answer = co_await repository->fetchFacturesByLocation(rentalId);
        const QJsonArray members = PaginationUtils::parseMembers(answer);
        // The first member of the answer becomes the rental's invoice. With no member latest stays
        // empty, which the rules read as no invoice yet.
        if (!members.isEmpty())
            latest = Facture::fromJson(members.first().toObject());
    } catch (const std::exception &error) {
        failed = true;
        qWarning().noquote() << "Invoices of a rental could not be read:" << actionFailureText(error);
    }
    if (!self || _closed || generation != _facturesGeneration)
        co_return;
    // A failed read also leaves no invoice here; the flag set next is what keeps
    // goToCreateFacture() from treating that as permission to create one.
    _facture = latest;
    setFailed(_facturesFailed, failed);
    emit factureChanged();
    setObservable(this, _isLoadingFactures, false, &LocationDetailController::isLoadingFacturesChanged);
}

// Amounts may arrive as numbers or as decimal texts: 150.5 and "150.5" give the same value. A
// missing key, a null or an unreadable text counts as 0, so sums go on without an error.
double LocationDetailController::amountOf(const QJsonObject &record, const QString &key)
{
    const QJsonValue value = record.value(key);
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return NumberFormat::parseDecimal(value.toString()).value_or(0.0);
    return 0.0;
}

bool LocationDetailController::belongsTo(const QJsonObject &payment, int rentalId)
{
    const QJsonValue location = payment.value(QStringLiteral("location"));
    // A payment names its rental either as a path or as an embedded object with an id. For rental
    // 42 the path must be exactly "/api/locations/42"; a payment with neither form is not taken.
    if (location.isString())
        return location.toString() == QStringLiteral("/api/locations/%1").arg(rentalId);
    if (location.isObject()) {
        const QJsonValue id = location.toObject().value(QStringLiteral("id"));
        // The whole-number test comes first, so an id such as 42.5 or a text is refused instead of
        // being rounded.
        return JsonReaders::isWholeNumber(id) && id.toInteger() == rentalId;
    }
    return false;
}

QList<QJsonObject> LocationDetailController::sortedProlongations(QList<QJsonObject> extensions)
{
    const auto startOf = [](const QJsonObject &extension) {
        return IsoDate::fromTextForm(extension.value(QStringLiteral("dateDebutProlongation")));
    };
    // Equal starts keep the order in which the server sent them, thanks to the stable sort.
    std::stable_sort(extensions.begin(), extensions.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        const std::optional<QDateTime> first = startOf(a);
        const std::optional<QDateTime> second = startOf(b);
        // Extensions without a readable start come first. Two of them compare as equal, since the
        // result is false both ways, and std::stable_sort needs such a consistent order.
        if (!first)
            return second.has_value();
        if (!second)
            return false;
        return *first < *second;
    });
    return extensions;
}

// Settlement and rules -----------------------------------------------------------------------

std::optional<SettlementSummary> LocationDetailController::settlementSummary() const
{
    if (!_currentRental)
        return std::nullopt;
    const Location &rental = *_currentRental;
    SettlementSummary s;
    // The paid sum comes from the payment list, so refunds with a negative amount lower it. The
    // rental's avance is not added here.
    for (const QJsonObject &payment : _paiementList)
        s.dejaPaye += amountOf(payment, QStringLiteral("montant"));
    s.extras = rental.fraisSupplementaires().value_or(0.0);
    s.remise = rental.remise().value_or(0.0);
    if (rental.statut().toLower() == QStringLiteral("annulée")) {
        // A cancelled contract owes its extra fees less the discount, with no rent. After a
        // cancellation with a fee of 200, no discount, and payments of 500 and -300, the total is
        // 200, the paid sum 200 and the balance 0.
        s.totalFinal = s.extras - s.remise;
    } else {
        // The rental's day count is taken to include the extensions, so their days are subtracted
        // below and charged at their own price instead of the base price.
        const int totalDays = rental.nombreJours();
        int extensionDays = 0;
        for (const QJsonObject &extension : _prolongationList) {
            const int days = static_cast<int>(amountOf(extension, QStringLiteral("nombreJours")));
            extensionDays += days;
            s.prolongations += days * amountOf(extension, QStringLiteral("prixParJour"));
        }
        // A negative day count leaves no valid range: no base rent then.
        const int baseDays = totalDays <= 0 ? 0 : std::clamp(totalDays - extensionDays, 0, totalDays);
        // With 10 days in all, 3 of them extended at 250, and a base price of 300, the base rent
        // is 7 * 300 = 2100 and the extensions 750. Extras of 100 and a discount of 50 make 2900.
        // Extensions longer than the whole rental give a base of 0, not a negative rent.
        s.loyerBase = baseDays * rental.prixJournalier().value_or(0.0);
        s.totalFinal = s.loyerBase + s.prolongations + s.extras - s.remise;
    }
    // Positive when the client still owes money, negative when too much was paid: 2900 due and
    // 2000 paid leaves 900.
    s.solde = s.totalFinal - s.dejaPaye;
    return s;
}

QVariantMap LocationDetailController::settlementSummaryMap() const
{
    const std::optional<SettlementSummary> summary = settlementSummary();
    return summary ? summary->toMap() : QVariantMap();
}

bool LocationDetailController::isCarReturned() const
{
    // One sign is enough, and any return reading counts, even 0, because the test is whether a
    // value exists.
    return !_returnPhotos.isEmpty() || (_currentRental && _currentRental->kmRetour().has_value());
}

bool LocationDetailController::isBalanceZero() const
{
    const std::optional<SettlementSummary> summary = settlementSummary();
    // The tolerance of 0.1 absorbs rounding in the sums: a balance of 0.05 passes and one of -0.3
    // does not. Without a rental the balance counts as 0.
    return std::abs(summary ? summary->solde : 0.0) < 0.1;
}

bool LocationDetailController::isGuaranteeHandled() const
{
    // Without a rental there is no deposit to settle.
    if (!_currentRental)
        return true;
    const QString statut = _currentRental->statutCaution().value_or(QString());
    // The status is compared exactly. An amount that is 0 or missing counts as handled whatever
    // the status says.
    return statut == QStringLiteral("Restituée") || statut == QStringLiteral("Encaissée")
           || _currentRental->montantCaution().value_or(0.0) == 0.0;
}

// closeAccount() tests the same four conditions one by one to name the missing ones, so a
// condition added here needs a line there too.
bool LocationDetailController::canCloseContract() const
{
    return isCarReturned() && isBalanceZero() && _facture.has_value() && isGuaranteeHandled();
}

bool LocationDetailController::canSwap() const
{
    if (!_currentRental)
        return false;
    const Location &rental = *_currentRental;
    // A return reading of 0 counts as absent here, unlike in isCarReturned(), where any value
    // means a return. The status must be exactly "Actif".
    return rental.statut() == QLatin1String("Actif") && rental.kmRetour().value_or(0) <= 0
           && rental.carburantRetour().value_or(0) <= 0 && _returnPhotos.isEmpty();
}

bool LocationDetailController::hasPayments() const
{
    // An advance on the rental counts even with an empty list, and so does any listed payment,
    // including a refund.
    return (_currentRental && _currentRental->avance().value_or(0.0) > 0) || !_paiementList.isEmpty();
}

// Operations ---------------------------------------------------------------------------------

QCoro::Task<> LocationDetailController::setCarStatus(QString statut)
{
    // Works on a copy of the car, so a rental replaced during the wait does not matter. Without a
    // car or its id there is nothing to update and the operation goes on; a server error reaches
    // the calling action.
    const std::optional<Voiture> car = _currentRental ? _currentRental->voiture() : std::nullopt;
    if (!car || !car->id())
        co_return;
    QVariantMap changes{{QStringLiteral("statut"), statut}};
    co_await _voitureRepository->updateCar(*car->id(), std::move(changes));
}

QCoro::Task<> LocationDetailController::closeAccount()
{
    ActionReport report(QStringLiteral("Échec de la clôture : "), [this](bool busy) { setLoading(busy); });
    auto steps = [this](const ActionGuard &guard) -> QCoro::Task<> {
        // Taken once before the first request, so the stored total and the last payment come from
        // the same figures.
        const std::optional<SettlementSummary> summary = settlementSummary();
        // Comes before the conditions, because a list that failed to load is empty and would give
        // a wrong balance.
        if (const QString unread = unreadListsMessage(); !unread.isEmpty()) {
            ToastService::showError(QStringLiteral("Erreur"), unread);
            co_return;
        }
        if (!canCloseContract()) {
            // Gathers all unmet conditions so that the user sees them in one message instead of
            // one per attempt.
            QStringList lines;
            if (!isCarReturned())
                lines << QStringLiteral("- Photos de retour manquantes");
            if (!isBalanceZero())
                lines << QStringLiteral("- Solde non nul (") + NumberFormat::shortestDecimal(summary ? summary->solde : 0.0)
                             + QStringLiteral(" DH)");
            if (!_facture)
                lines << QStringLiteral("- Facture non générée");
            if (!isGuaranteeHandled())
                lines << QStringLiteral("- Caution non restituée/traitée");
            QString message = QStringLiteral("Conditions non remplies :");
            for (const QString &line : lines)
                message += kNewline + line;
            ToastService::showError(QStringLiteral("Clôture impossible"), message);
            co_return;
        }
        // One time serves as the contract's real end and as the date of the last payment.
        const QString now = IsoDate::toIsoString(QDateTime::currentDateTime());
        QVariantMap closing{{QStringLiteral("statut"), QStringLiteral("Terminé")},
                        {QStringLiteral("dateFinReelle"), now},
                        {QStringLiteral("montantTotal"), summary ? summary->totalFinal : 0.0}};
        co_await guard(_locationRepository->updateRental(_rentalId, std::move(closing)));
        // The balance has passed the 0.1 tolerance, so what is recorded here is a small rest: 0.05
        // still owed becomes a cash payment of 0.05. A slightly negative balance records nothing.
        if (summary && summary->solde > 0) {
            PaiementRepository *payments = Registry::instance().find<PaiementRepository>();
            co_await guard(payments->createPaiement(paymentBody(summary->solde, QStringLiteral("espece"), now)));
        }
        co_await guard(setCarStatus(QStringLiteral("Disponible")));
        // Sent after the car is free again, so pages that reload on it find the rental and the car
        // both up to date.
        bump(true, true, true);
        emit accountClosed();
        ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Le compte a été clôturé ✅"));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

// requestCancel() calls this first so the dialog can stay open, and cancelRental() calls it again
// for callers that skip the dialog. Unread payments block it because the refund is computed from
// them.
bool LocationDetailController::checkCancellation(double fee) const
{
    if (const QString unread = unreadListsMessage(); !unread.isEmpty()) {
        ToastService::showError(QStringLiteral("Erreur"), unread);
        return false;
    }
    // NaN is caught by isfinite: a comparison such as NaN < 0 is false and would let it through.
    if (!std::isfinite(fee) || fee < 0) {
        ToastService::showError(QStringLiteral("Erreur"),
                                QStringLiteral("Les frais d'annulation ne peuvent pas être négatifs."));
        return false;
    }
    return true;
}

QCoro::Task<> LocationDetailController::cancelRental(std::optional<QString> reason, double fee)
{
    if (!checkCancellation(fee))
        co_return;
    ActionReport report(QStringLiteral("Échec de l'annulation : "), [this](bool busy) { setLoading(busy); });
    auto steps = [this, reason, fee](const ActionGuard &guard) -> QCoro::Task<> {
        // The same moment is used for the note and for the refund, so the two can be matched
        // later.
        const QDateTime at = QDateTime::currentDateTime();
        QString note = kNewline + QStringLiteral("[ANNULATION] - ") + nowStamp(at) + kNewline + QStringLiteral("Raison: ")
                       + (reason && !reason->isEmpty() ? *reason : QStringLiteral("Non spécifiée")) + kNewline;
        double paid = 0;
        for (const QJsonObject &payment : _paiementList)
            paid += amountOf(payment, QStringLiteral("montant"));
        // What was paid beyond the fee goes back: with 500 paid and a fee of 200, a payment of
        // -300 is recorded. When the fee is equal or higher nothing is refunded, and any
        // difference shows up in the balance.
        if (fee < paid) {
            const double refund = paid - fee;
            PaiementRepository *payments = Registry::instance().find<PaiementRepository>();
            co_await guard(payments->createPaiement(paymentBody(-refund, QStringLiteral("espece"), IsoDate::toIsoString(at),
                                                                QStringLiteral("Remboursement suite à l'annulation"))));
            note += QStringLiteral("Remboursement enregistré : -") + NumberFormat::shortestDecimal(refund)
                    + QStringLiteral(" DH") + kNewline;
        }
        // The cancellation text is added after the existing notes, since the update replaces the
        // whole field.
        const QString notes = _currentRental ? _currentRental->notesRetour().value_or(QString()) : QString();
        // The fee takes the place of the extra fees on the rental, which is what
        // settlementSummary() charges for a cancelled contract.
        QVariantMap cancellation{{QStringLiteral("statut"), QStringLiteral("Annulée")},
                                                                     {QStringLiteral("notesRetour"), notes + note},
                                                                     {QStringLiteral("fraisSupplementaires"), fee}};
        co_await guard(_locationRepository->updateRental(_rentalId, std::move(cancellation)));
        co_await guard(setCarStatus(QStringLiteral("Disponible")));
        bump(true, true, true);
        // The reload brings in the new status, the notes and the refund before success is shown.
        co_await guard(fetchDetails());
        ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Le contrat a été annulé avec succès"));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

// Used by requestExtend() to tell the dialog whether it may close and by extendRental() before it
// sends anything. A price of 0 and a payment of 0 are both allowed.
bool LocationDetailController::checkExtension(const ExtensionRequest &request) const
{
    // No days: the dialog stays open and says nothing.
    if (request.days <= 0)
        return false;
    // A typo in a price must not give a free extension: a text that is not a number is refused.
    if (!std::isfinite(request.prixParJour) || !std::isfinite(request.montantPaye)) {
        ToastService::showError(QStringLiteral("Erreur de prolongation"), QStringLiteral("Veuillez entrer un montant valide"));
        return false;
    }
    if (request.prixParJour < 0) {
        ToastService::showError(QStringLiteral("Erreur de prolongation"),
                                QStringLiteral("Le prix par jour ne peut pas être négatif."));
        return false;
    }
    if (request.montantPaye < 0) {
        ToastService::showError(QStringLiteral("Erreur de prolongation"),
                                QStringLiteral("Le montant encaissé ne peut pas être négatif."));
        return false;
    }
    return true;
}

QCoro::Task<> LocationDetailController::extendRental(ExtensionRequest request)
{
    if (!_currentRental || !checkExtension(request))
        co_return;
    ActionReport report({}, [this](bool busy) { setLoading(busy); }, QStringLiteral("Erreur de prolongation"));
    auto steps = [this, request](const ActionGuard &guard) -> QCoro::Task<> {
        // The extension starts where the rental was due to end, even if that day has passed; the
        // current time is used when no end is known.
        const QDateTime start = _currentRental->dateFinPrevue().value_or(QDateTime::currentDateTime());
        // The product is taken in 64 bits, as an int would overflow from 24856 days on. Days are
        // counted as 24 hours each, so the local hour can shift by one across a clock change.
        const QDateTime end = start.addSecs(qint64(request.days) * 24 * 3600);
        QVariantMap extension{{QStringLiteral("location"), rentalRef()},
             {QStringLiteral("dateDebutProlongation"), IsoDate::toIsoString(start)},
             {QStringLiteral("dateFinProlongation"), IsoDate::toIsoString(end)},
             {QStringLiteral("nombreJours"), request.days},
             {QStringLiteral("prixParJour"), request.prixParJour}};
        // The extension is stored before its payment, so a refused extension leaves no payment
        // behind.
        co_await guard(_locationRepository->createProlongation(std::move(extension)));
        // The payment is optional: with 0 collected just the extension is created, and the message
        // leaves the amount out.
        const bool paid = request.montantPaye > 0;
        if (paid) {
            PaiementRepository *payments = Registry::instance().find<PaiementRepository>();
            co_await guard(payments->createPaiement(paymentBody(request.montantPaye, request.methodePaiement,
                                                                IsoDate::toIsoString(request.datePaiement), request.notes)));
        }
        // Reloaded first, so this page's settlement includes the new days before the other pages
        // are told.
        co_await guard(fetchDetails());
        bump(true, false, false);
        QString message = QStringLiteral("Contrat prolongé de ") + QString::number(request.days) + QStringLiteral(" jours ");
        if (paid)
            message += QStringLiteral("avec paiement de ") + NumberFormat::shortestDecimal(request.montantPaye)
                       + QStringLiteral(" DH");
        ToastService::showSuccess(QStringLiteral("Succès"), message);
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

QCoro::Task<> LocationDetailController::replaceVehicle(VehicleSwapRequest request)
{
    // The new car needs an id, because the request names it by its path.
    if (!_currentRental || !request.newCar.id())
        co_return;
    ActionReport report(QStringLiteral("Échec du remplacement : "), [this](bool busy) { setLoading(busy); });
    auto steps = [this, request](const ActionGuard &guard) -> QCoro::Task<> {
        // Shared by the note on the rental and the archive mark on the inspection, so the two can
        // be matched.
        const QString stamp = nowStamp(request.date);
        const std::optional<Voiture> oldCar = _currentRental->voiture();
        // The placeholders are filled in their own short texts before joining, so a percent sign
        // in a car name or in the reason is left alone.
        const QString note = kNewline + QStringLiteral("[REMPLACEMENT VÉHICULE] - ") + stamp + kNewline
                             + QStringLiteral("Ancien: ") + (oldCar ? oldCar->displayName() : QString())
                             + QStringLiteral(" (KM: %1, Fuel: %2%)").arg(request.oldKmRetour).arg(request.oldCarburantRetour)
                             + kNewline + QStringLiteral("Nouveau: ") + request.newCar.displayName()
                             + QStringLiteral(" (Dép: %1, Fuel: %2%)").arg(request.newKmDepart).arg(request.newCarburantDepart)
                             + kNewline + QStringLiteral("Raison: ") + request.reason + kNewline
                             + QString(35, QLatin1Char('-')) + kNewline;
        const QString notes = _currentRental->notesRetour().value_or(QString());
        // The departure readings are overwritten with those of the new car, so the old car's
        // return values are kept in the note alone. The note follows the existing ones.
        QVariantMap swap{{QStringLiteral("voiture"), QStringLiteral("/api/voitures/%1").arg(*request.newCar.id())},
                        {QStringLiteral("kmDepart"), request.newKmDepart},
                        {QStringLiteral("carburantDepart"), request.newCarburantDepart},
                        {QStringLiteral("notesRetour"), notes + note}};
        co_await guard(_locationRepository->updateRental(_rentalId, std::move(swap)));
        // The old departure report gets another type, so fetchDetails() no longer takes it as the
        // departure and a new inspection can fill that place.
        if (_departureInspectionId) {
            QString archived = _departureNotes;
            if (!archived.isEmpty())
                archived += kNewline;
            archived += QStringLiteral("[ARCHIVÉ - REMPLACEMENT - ") + stamp + QStringLiteral("]");
            try {
                QVariantMap archive{{QStringLiteral("type"), QStringLiteral("remplacement_depart")},
                                              {QStringLiteral("notes"), archived}};
        co_await guard(_etatDesLieuxRepository->updateEtatDesLieux(*_departureInspectionId, std::move(archive)));
            } catch (const ActionAbandoned &) {
                // Passed on so that a closed page ends the action instead of being logged as a
                // failed archive.
                throw;
            } catch (const std::exception &error) {
                // A failed archive is just logged, because the swap itself is already stored on
                // the server.
                qWarning().noquote() << "Warning: Could not archive old inspection: " + actionFailureText(error);
            }
        }
        emit vehicleReplaced();
        ToastService::showSuccess(QStringLiteral("Succès"),
                                  QStringLiteral("Véhicule remplacé. Veuillez effectuer la nouvelle inspection."));
        co_await guard(fetchDetails());
        bump(true, true, false);
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

// Stores the text and signals it; the connection made in onInit() turns the signal into a delayed
// load.
void LocationDetailController::onCarSearchChanged(const QString &text)
{
    if (text == _carSearch)
        return;
    _carSearch = text;
    emit carSearchChanged();
}

QCoro::Task<> LocationDetailController::fetchAvailableCars(bool loadMore)
{
    if (loadMore) {
        // A further page is asked for when one is known to exist and none is on its way, so
        // repeated scroll events do not fetch the same page twice.
        if (!_hasMoreCars || _isLoadingMoreCars)
            co_return;
        _isLoadingMoreCars = true;
    } else {
        // A first load empties the list at once, so cars of the former search are not offered
        // while the new answer is awaited.
        _isLoadingCars = true;
        _carPage = 1;
        _availableCars.clear();
        _hasMoreCars = true;
        emit availableCarsChanged();
    }
    emit carsStateChanged();
    // A first page restarts the list: answers of the loads before it are dropped.
    const int generation = loadMore ? _carsGeneration : ++_carsGeneration;
    QPointer<LocationDetailController> self(this);
    QVariantMap query{{QStringLiteral("rentable"), true}, {QStringLiteral("itemsPerPage"), CarsPerPage}};
    // An empty search is left out of the query rather than sent as an empty filter.
    if (!_carSearch.isEmpty())
        query.insert(QStringLiteral("search"), _carSearch);
    try {
        const QJsonObject answer = co_await _voitureRepository->fetchCars(query, _carPage);
        // This load sets no guard, so it tests by itself whether the controller still exists and
        // is open before it reads a member.
        if (!self || _closed)
            co_return;
        // An answer for an older search is ignored, so its cars do not mix with those of the newer
        // one.
        if (generation == _carsGeneration) {
            for (const QJsonValue &member : PaginationUtils::parseMembers(answer)) {
                const Voiture car = Voiture::fromJson(member.toObject());
                // The query already asks for rentable cars, and the status is checked again on
                // each one. A page can therefore add fewer cars than CarsPerPage, or none, while
                // more pages remain.
                if (car.statut() == QLatin1String("Disponible"))
                    _availableCars.append(car);
            }
            // The page number moves on after a good answer that links a next page, so after a
            // failure the same page is asked for again.
            if (hasNextPage(answer))
                ++_carPage;
            else
                _hasMoreCars = false;
            emit availableCarsChanged();
        }
    } catch (const std::exception &error) {
        // An error can also arrive after the page has gone, so the same test is needed before
        // anything else is done.
        if (!self || _closed)
            co_return;
        qWarning().noquote() << "Error fetching cars: " + actionFailureText(error);
    }
    if (loadMore || generation == _carsGeneration) {
        _isLoadingCars = false;
        _isLoadingMoreCars = false;
        emit carsStateChanged();
    }
}

// Deletes nothing: it chooses which dialog the page opens. The deletion itself is done by
// confirmDeleteRental() once the user agrees.
void LocationDetailController::deleteRental()
{
    if (!_currentRental)
        return;
    // Payments that could not be read would look like none and lead to the wrong dialog.
    if (const QString unread = unreadListsMessage(); !unread.isEmpty()) {
        ToastService::showError(QStringLiteral("Erreur"), unread);
        return;
    }
    if (hasPayments())
        emit cannotDeleteRequested();
    else
        emit deleteConfirmationRequested();
}

QCoro::Task<> LocationDetailController::confirmDeleteRental()
{
    // Checked again, because a payment may have been loaded while the dialog was open. It ends
    // without a message, as deleteRental() has already dealt with the usual cases.
    if (!_currentRental || hasPayments() || !listsReadable())
        co_return;
    ActionReport report(QStringLiteral("Impossible de supprimer le contrat: "), [this](bool busy) { setLoading(busy); });
    auto steps = [this](const ActionGuard &guard) -> QCoro::Task<> {
        co_await guard(_locationRepository->deleteRental(_rentalId));
        bump(true, false, false);
        ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Le contrat a été supprimé"));
        // The rental of this page no longer exists, so there is no reload and the user is sent to
        // the dashboard as the last step.
        Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard"));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

QCoro::Task<> LocationDetailController::resetReturn()
{
    ActionReport report({}, [this](bool busy) { setLoading(busy); }, QStringLiteral("Error"));
    auto steps = [this](const ActionGuard &guard) -> QCoro::Task<> {
        // The return readings and the end date are sent as null, so isCarReturned() no longer
        // finds a reading after the reload. The fees and the discount go back to 0 because both
        // belong to the settlement.
        QVariantMap reopened{{QStringLiteral("statut"), QStringLiteral("Actif")},
                                                                     {QStringLiteral("dateFinReelle"), nullValue()},
                                                                     {QStringLiteral("kmRetour"), nullValue()},
                                                                     {QStringLiteral("carburantRetour"), nullValue()},
                                                                     {QStringLiteral("notesRetour"), nullValue()},
                                                                     {QStringLiteral("fraisSupplementaires"), 0.0},
                                                                     {QStringLiteral("remise"), 0.0}};
        co_await guard(_locationRepository->updateRental(_rentalId, std::move(reopened)));
        // The return inspection is removed separately, since its photos alone would still count as
        // a return. A failure here is just logged, as the rental is already reopened.
        if (_returnInspectionId) {
            try {
                co_await guard(_etatDesLieuxRepository->deleteEtatDesLieux(*_returnInspectionId));
            } catch (const ActionAbandoned &) {
                throw;
            } catch (const std::exception &error) {
                qWarning().noquote() << "Warning: Could not delete return inspection: " + actionFailureText(error);
            }
        }
        co_await guard(fetchDetails());
        // Comes after the reload so that setCarStatus() works with the car of the fresh rental.
        // The contract is active again, so the car is marked as rented.
        co_await guard(setCarStatus(QStringLiteral("Louée")));
        bump(true, true, false);
        ToastService::showSuccess(QStringLiteral("Success"), QStringLiteral("Données de retour réinitialisées avec succès"));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

QCoro::Task<> LocationDetailController::resetDeparture()
{
    ActionReport report({}, [this](bool busy) { setLoading(busy); }, QStringLiteral("Error"));
    auto steps = [this](const ActionGuard &guard) -> QCoro::Task<> {
        // Clears the start and the departure readings; the status of the contract and that of the
        // car are left as they are.
        QVariantMap cleared{{QStringLiteral("dateDebutReelle"), nullValue()},
                                                                     {QStringLiteral("kmDepart"), nullValue()},
                                                                     {QStringLiteral("carburantDepart"), nullValue()}};
        co_await guard(_locationRepository->updateRental(_rentalId, std::move(cleared)));
        // Without a known inspection there is nothing to delete. As with the return, a failed
        // deletion is logged and the reset goes on.
        if (_departureInspectionId) {
            try {
                co_await guard(_etatDesLieuxRepository->deleteEtatDesLieux(*_departureInspectionId));
            } catch (const ActionAbandoned &) {
                throw;
            } catch (const std::exception &error) {
                qWarning().noquote() << "Warning: Could not delete departure inspection: " + actionFailureText(error);
            }
        }
        co_await guard(fetchDetails());
        bump(true, false, false);
        ToastService::showSuccess(QStringLiteral("Success"), QStringLiteral("Données de départ réinitialisées avec succès"));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

QCoro::Task<> LocationDetailController::saveEdits(QVariantMap changes)
{
    ActionReport report({}, [this](bool busy) { setLoading(busy); }, QStringLiteral("Erreur de modification"));
    auto steps = [this, changes](const ActionGuard &guard) -> QCoro::Task<> {
        // The changes are sent as the caller gave them, without a check here. They are passed as a
        // copy, since the captures of this lambda are constant.
        co_await guard(_locationRepository->updateRental(_rentalId, changes));
        co_await guard(fetchDetails());
        bump(true, false, false);
        ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Contrat mis à jour"));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

QCoro::Task<> LocationDetailController::restituerCaution()
{
    ActionReport report(QStringLiteral("Échec de la mise à jour : "), [this](bool busy) { setLoading(busy); });
    auto steps = [this](const ActionGuard &guard) -> QCoro::Task<> {
        // This word is one of the two that isGuaranteeHandled() accepts, so after the reload the
        // deposit no longer blocks the closing.
        QVariantMap depositChange{{QStringLiteral("statutCaution"), QStringLiteral("Restituée")}};
        co_await guard(_locationRepository->updateRental(_rentalId, std::move(depositChange)));
        co_await guard(fetchDetails());
        ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Caution marquée comme restituée ✅"));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

// Returns the amount as the text that was typed and not as the parsed number, so the reopened
// dialog shows what the user wrote.
QVariantMap CashInRequest::toDialogValues() const
{
    return {{QStringLiteral("amount"), amountText},
            {QStringLiteral("method"), methode},
            {QStringLiteral("notes"), notes},
            {QStringLiteral("date"), date}};
}

namespace {

/// A payment's id as text; a payment without an id is known by its whole text.
QString paymentKey(const QJsonObject &payment)
{
    const QJsonValue id = payment.value(QStringLiteral("id"));
    // An id of 12 gives "12". Without an id two payments with the same content share one key and
    // cannot be told apart.
    if (id.isUndefined() || id.isNull())
        return QString::fromUtf8(QJsonDocument(payment).toJson(QJsonDocument::Compact));
    return JsonReaders::jsonValueToText(id);
}

// A set, so that the later search can test each payment against the known ones quickly.
QSet<QString> paymentKeys(const QList<QJsonObject> &payments)
{
    QSet<QString> keys;
    for (const QJsonObject &payment : payments)
        keys.insert(paymentKey(payment));
    return keys;
}

/// A payment of `amount` (to the cent) that is not among the `known` ones.
bool hasNewPaymentOf(const QList<QJsonObject> &payments, const QSet<QString> &known, double amount)
{
    // Amounts are compared in whole cents, because sums of doubles carry tiny errors: 0.1 + 0.2
    // and 0.3 differ as doubles but both give 30.
    return std::any_of(payments.cbegin(), payments.cend(), [&](const QJsonObject &payment) {
        return !known.contains(paymentKey(payment))
            && std::llround(LocationDetailController::amountOf(payment, QStringLiteral("montant")) * 100)
                   == std::llround(amount * 100);
    });
}

} // namespace

QCoro::Task<> LocationDetailController::encaisserVersement(CashInRequest request)
{
    // requestEncaisser() has already refused such amounts with a message; this covers direct calls
    // and keeps NaN and infinity out.
    if (!std::isfinite(request.montant) || request.montant <= 0)
        co_return;
    // What the history held before the press: a payment whose answer was lost is looked for
    // among the others.
    const QSet<QString> known = paymentKeys(_paiementList);
    // If the history could not be read, the known set is empty and each older payment would look
    // new. The search for a lost payment is then skipped.
    const bool historyRead = !_paiementsFailed;
    ActionReport report(QStringLiteral("Impossible d'enregistrer le versement : "), [this](bool busy) { setLoading(busy); });
    // The report is copied into the lambda because the original is moved into runAction(), and the
    // failure has to be shown from inside the steps.
    auto steps = [this, request, known, historyRead, failureReport = report](const ActionGuard &guard) -> QCoro::Task<> {
        PaiementRepository *payments = Registry::instance().find<PaiementRepository>();
        // The error is noted here and dealt with after the catch, since C++ does not allow
        // co_await inside a catch block.
        std::optional<QString> failure;
        bool maybeStored = false;
        try {
            co_await guard(payments->createPaiement(
                paymentBody(request.montant, request.methode, IsoDate::toIsoString(request.date), request.notes)));
        } catch (const ActionAbandoned &) {
            throw;
        } catch (const std::exception &error) {
            failure = actionFailureText(error);
            // Tells an error after which the payment may still have been stored from one that
            // rules it out; the history is read again in the first case alone.
            maybeStored = answerMayHaveBeenStored(error);
        }
        if (failure) {
            // Shown before the history is read again, so the user does not wait for the second
            // request to learn of the problem.
            showActionFailure(failureReport, *failure);
            bool recorded = false;
            if (maybeStored && historyRead) {
                // The server may have stored it before the answer was lost: read the history again.
                try {
                    const QList<QJsonObject> now = co_await guard(readPaiements(_rentalId));
                    // A payment counts as this one when it was not known before and has the same
                    // amount to the cent. For 150.5 it looks for a new payment of 15050 cents.
                    recorded = hasNewPaymentOf(now, known, request.montant);
                } catch (const ActionAbandoned &) {
                    throw;
                } catch (const std::exception &) {
                    // Still unreadable: the failure stands.
                }
            }
            // The payment was stored after all, so the page reloads and the dialog stays closed;
            // opening it again would invite a second payment.
            if (recorded) {
                ToastService::showInfo(QStringLiteral("Information"), QStringLiteral("Ce versement a déjà été enregistré."));
                co_await guard(fetchDetails());
                bump(true, false, false);
            } else if (guard) {
                // Nothing typed is lost: the dialog opens again with what the user had.
                emit cashInFailed(request.toDialogValues());
            }
            // Ends normally, because the failure has been shown already and throwing it again
            // would report it twice.
            co_return;
        }
        co_await guard(fetchDetails());
        bump(true, false, false);
        ToastService::showSuccess(QStringLiteral("✅ Versement enregistré"),
                                  NumberFormat::fixed(request.montant, 2) + QStringLiteral(" DH encaissé avec succès"));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

QVariantMap LocationDetailController::receiptPreviewArgs(const QByteArray &bytes) const
{
    // The integer id alone names the file: no server text reaches it.
    const QString id = QString::number(_rentalId);
    // For rental 42 the title is "Reçu Contrat #42" and the file "recu_contrat_42.pdf".
    return {{QStringLiteral("pdfBytes"), bytes},
            {QStringLiteral("title"), QStringLiteral("Reçu Contrat #") + id},
            {QStringLiteral("fileName"), QStringLiteral("recu_contrat_") + id + QStringLiteral(".pdf")}};
}

QCoro::Task<> LocationDetailController::printCumulativeReceipt()
{
    if (!_currentRental)
        co_return;
    // This report has no busy switch, so the page does not show its loading state while the
    // receipt is made.
    ActionReport report(QStringLiteral("Impossible de générer l'aperçu: "));
    auto steps = [this](const ActionGuard &guard) -> QCoro::Task<> {
        // Configuration and logo are optional; the logo goes without credentials to another host.
        QCoro::Task<PdfCompanyData> company = PdfCompanyData::fetch();
        const PdfCompanyData data = co_await guard(std::move(company));
        // Uses the payments and extensions as they were last loaded and does not ask the server
        // for them again.
        QCoro::Task<QByteArray> build = ReceiptService::generateCumulativeReceiptPdf(*_currentRental, _paiementList,
                                                                                     data.config, data.logo,
                                                                                     _prolongationList);
        const QByteArray bytes = co_await guard(std::move(build));
        Navigator::instance().pushNamed(QStringLiteral("/receipt-preview"), receiptPreviewArgs(bytes));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

// One button serves both cases: an existing invoice is edited, otherwise a new one is made.
void LocationDetailController::goToCreateOrEditFacture()
{
    if (!_currentRental)
        return;
    if (_facture)
        goToEditFacture(*_facture);
    else
        goToCreateFacture();
}

void LocationDetailController::goToCreateFacture()
{
    if (!_currentRental)
        return;
    if (_facturesFailed) {
        // Without the invoice list a second invoice could be made for the rental.
        ToastService::showError(QStringLiteral("Erreur"), unreadListsMessage());
        return;
    }
    // The whole rental goes to the form. No invoice id is given, which sets a new invoice apart
    // from an edit.
    startAction(openFactureForm({{QStringLiteral("location"), QVariant::fromValue(*_currentRental)}}),
                QStringLiteral("The invoice form stopped:"));
}

void LocationDetailController::goToEditFacture(const Facture &facture)
{
    // An invoice without an id cannot be named to the form, so nothing opens.
    if (!_currentRental || !facture.id())
        return;
    startAction(openFactureForm({{QStringLiteral("location"), QVariant::fromValue(*_currentRental)},
                                 {QStringLiteral("facture_id"), *facture.id()}}),
                QStringLiteral("The invoice form stopped:"));
}

void LocationDetailController::goToEditFactureValue(const QVariant &facture)
{
    // A value from QML that holds no invoice is ignored without a message.
    if (const std::optional<Facture> value = Facture::fromVariant(facture))
        goToEditFacture(*value);
}

QCoro::Task<> LocationDetailController::openFactureForm(QVariantMap args)
{
    QPointer<LocationDetailController> self(this);
    co_await Navigator::instance().toNamed(QStringLiteral("/admin-facture"), args);
    // The page may be closed while the form is open, so this is tested before the invoice is read
    // again.
    if (!self || _closed)
        co_return;
    // The form may have made or changed the invoice. Just that list is read again, as the rest of
    // the rental is not needed for the invoice buttons.
    co_await fetchFactures();
}

// Entry points -------------------------------------------------------------------------------

void LocationDetailController::requestCloseAccount()
{
    // The request methods hand their task to startAction() with a text for the log and do not wait
    // for the result. Those that return a bool tell the dialog whether the task was started, so it
    // can stay open when the answer is false.
    startAction(closeAccount(), QStringLiteral("Closing an account stopped:"));
}

bool LocationDetailController::requestCancel(const QString &reason, const QString &feeText)
{
    const NumberFormat::TypedNumber<double> typed = NumberFormat::readTypedDecimal(feeText);
    // An empty fee field counts as 0, and so does a text that is not a number. With a fee of 0
    // cancelRental() refunds all that was paid.
    const double fee = typed.isNumber() ? typed.value : 0.0;
    if (!checkCancellation(fee))
        return false;
    const QString trimmed = reason.trimmed();
    // A reason made of spaces counts as none, and the note then says that it was not specified.
    startAction(cancelRental(trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed), fee),
                QStringLiteral("Cancelling a rental stopped:"));
    return true;
}

bool LocationDetailController::requestExtend(const QVariantMap &values)
{
    const ExtensionRequest request = ExtensionRequest::fromMap(values);
    // The same tests run again in extendRental(); they are made here so that the dialog learns at
    // once that nothing was started.
    if (!_currentRental || !checkExtension(request))
        return false;
    startAction(extendRental(request), QStringLiteral("Extending a rental stopped:"));
    return true;
}

bool LocationDetailController::requestSwap(const QVariantMap &values)
{
    bool badReading = false;
    const std::optional<VehicleSwapRequest> request = VehicleSwapRequest::fromMap(values, &badReading);
    // An unreadable number gets its own message, while a missing car or rental is refused silently
    // below.
    if (badReading) {
        ToastService::showError(QStringLiteral("Erreur"), QString::fromUtf8(VehicleSwapRequest::InvalidReading));
        return false;
    }
    if (!request || !request->newCar.id() || !_currentRental)
        return false;
    startAction(replaceVehicle(*request), QStringLiteral("Swapping a car stopped:"));
    return true;
}

void LocationDetailController::requestMoreCars()
{
    // Further pages skip the debouncer: they continue the current search, and fetchAvailableCars()
    // itself drops repeated requests.
    startAction(fetchAvailableCars(true), QStringLiteral("Loading cars stopped:"));
}

void LocationDetailController::openCarPicker()
{
    // The signal also schedules a delayed load through the connection made in onInit(), so the
    // cancel must come after it. Without it the first page would be fetched twice.
    if (!_carSearch.isEmpty()) {
        _carSearch.clear();
        emit carSearchChanged();
    }
    // The reload below is the one for the emptied search.
    _carSearchDebouncer->cancel();
    startAction(fetchAvailableCars(false), QStringLiteral("Loading cars stopped:"));
}

void LocationDetailController::requestDelete()
{
    // Meant for the user's yes in the dialog that deleteRental() asked for; the conditions are
    // tested again in the task.
    startAction(confirmDeleteRental(), QStringLiteral("Deleting a rental stopped:"));
}

void LocationDetailController::requestResetReturn()
{
    startAction(resetReturn(), QStringLiteral("Resetting a return stopped:"));
}

void LocationDetailController::requestResetDeparture()
{
    startAction(resetDeparture(), QStringLiteral("Resetting a departure stopped:"));
}

void LocationDetailController::requestSaveEdits(const QVariantMap &changes)
{
    startAction(saveEdits(changes), QStringLiteral("Saving a rental stopped:"));
}

void LocationDetailController::requestRestituerCaution()
{
    startAction(restituerCaution(), QStringLiteral("Returning a deposit stopped:"));
}

bool LocationDetailController::requestEncaisser(const QString &methode, const QString &notes, const QVariant &date,
                                                const QString &amountText)
{
    // "." is the one decimal mark here: "150,50" is refused, not read as 150.5.
    const std::optional<double> amount = NumberFormat::parseDecimal(amountText);
    // A missing number, zero and negative amounts share one message, and false keeps the dialog
    // open.
    if (!amount || *amount <= 0) {
        ToastService::showError(QStringLiteral("Erreur"), QStringLiteral("Veuillez entrer un montant valide"));
        return false;
    }
    // The values are matched to the request's fields by position, so this order must follow the
    // order of the fields in CashInRequest.
    startAction(encaisserVersement({methode, notes, dateOrNow(date), *amount, amountText}),
                QStringLiteral("Cashing in stopped:"));
    return true;
}

void LocationDetailController::requestReceipt()
{
    startAction(printCumulativeReceipt(), QStringLiteral("Printing a receipt stopped:"));
}

namespace {
// Shared by both invoice buttons, so they give the same reason for a refusal.
void warnPremature()
{
    ToastService::showWarning(QStringLiteral("Action prématurée"),
                              QStringLiteral("Veuillez valider le retour du véhicule avant de générer la facture."));
}
} // namespace

void LocationDetailController::invoiceButtonPressed()
{
    // An existing invoice may be opened at any time; just a new one requires the car to be back.
    if (!_facture && !isCarReturned())
        warnPremature();
    else
        goToCreateOrEditFacture();
}

// Leads to a new invoice and not to an edit, so the return of the car is required whether or not
// an invoice exists.
void LocationDetailController::createInvoicePressed()
{
    if (isCarReturned())
        goToCreateFacture();
    else
        warnPremature();
}

void LocationDetailController::reportError(const QString &title, const QString &message)
{
    ToastService::showError(title, message);
}

bool LocationDetailController::signedInAsAdmin() const
{
    Registry &registry = Registry::instance();
    // The service is looked up after the registration test, so without it the answer is false
    // instead of a failed lookup.
    return registry.isRegistered<AuthService>() && registry.find<AuthService>()->userRole() == QLatin1String("ROLE_ADMIN");
}

#include "moc_location_detail_controller.cpp"
