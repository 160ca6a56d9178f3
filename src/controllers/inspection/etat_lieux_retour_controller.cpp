/*
 * Handles the return of a rented vehicle. Initialisation loads the rental, then its extensions,
 * then the photos taken at departure; mileage, fuel and return date entries are compared with that
 * rental to produce the differences and the summary rows. Photos come from the camera or gallery
 * into the shared photo model, and the submission uploads them, saves a return report and finally
 * closes the rental. The location id must be set before onInit, and asynchronous work is guarded
 * by isClosed because the page can close while a request is pending.
 */
#include "controllers/inspection/etat_lieux_retour_controller.h"

#include "controllers/inspection/inspection_photo_picker.h"
#include "core/navigator.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"
#include "core/utils/guarded_action.h"
#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"
#include "core/utils/observable.h"
#include "core/utils/pagination_utils.h"
#include "core/utils/rental_utils.h"
#include "data/repositories/etat_des_lieux_repository.h"
#include "data/repositories/location_repository.h"
#include "services/image_service.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonValue>

namespace {

const QString kSummaryPattern = QStringLiteral("dd MMM yyyy HH:mm");

QString summaryDate(const std::optional<QDateTime> &date)
{
    return date ? DateFormat::format(*date, kSummaryPattern) : QStringLiteral("--");
}

// The key identifies a row independently of its French label, which is what summaryValue searches
// by. Tone and bold are optional and default to a plain row.
QVariantMap summaryRow(const QString &key, const QString &icon, const QString &label, const QString &value,
                       const QString &tone = {}, bool bold = false)
{
    return {{QStringLiteral("key"), key},     {QStringLiteral("icon"), icon},
            {QStringLiteral("label"), label}, {QStringLiteral("value"), value},
            {QStringLiteral("tone"), tone},   {QStringLiteral("bold"), bold}};
}

/// A JSON value as text, shown as received.
QString asText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Fifteen significant digits without trailing zeros: 3.0 reads "3" and 250.5 reads "250.5".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    // Booleans, null, missing values, arrays and objects all give an empty text, which the photo
    // loading uses to skip an entry.
    return {};
}

QJsonArray members(const QJsonObject &collection)
{
    return PaginationUtils::parseMembers(collection);
}

} // namespace

EtatLieuxRetourController::EtatLieuxRetourController(QObject *parent) : InspectionController(InitialFuel, parent)
{
    // canSubmit is computed from the photos and the mileage text and has no stored value, so a
    // change in either source must be forwarded as its own signal. The summary likewise depends on
    // the rental and the return date.
    connect(photos(), &InspectionPhotos::photosChanged, this, &EtatLieuxRetourController::canSubmitChanged);
    connect(this, &InspectionController::kmTextChanged, this, &EtatLieuxRetourController::canSubmitChanged);
    connect(this, &EtatLieuxRetourController::actualReturnDateChanged, this, &EtatLieuxRetourController::summaryChanged);
    connect(this, &EtatLieuxRetourController::rentalChanged, this, &EtatLieuxRetourController::summaryChanged);
}

void EtatLieuxRetourController::onInit()
{
    if (!_locationId) {
        // No fetch will run on this path to end the loading state, so it is cleared by hand before
        // leaving.
        setLoading(false);
        closeForMissingId();
        return;
    }
    startAction(fetchDetails(), QStringLiteral("EtatLieuxRetourController.fetchDetails"));
    // From here on, typing a mileage or moving the fuel level refreshes the differences.
    // fetchDetails calls both updates itself, so its result does not depend on these connections
    // already being in place.
    connect(this, &InspectionController::kmTextChanged, this, &EtatLieuxRetourController::updateKmDifference);
    connect(this, &InspectionController::fuelLevelChanged, this, &EtatLieuxRetourController::updateFuelDifference);
}

// Runs three requests one after the other. Each part is stored and announced before the next
// request starts, so the rental details can show while the extensions and photos are still on
// their way.
QCoro::Task<> EtatLieuxRetourController::fetchDetails()
{
    if (!_locationId)
        co_return;
    const int id = *_locationId;
    co_await runAction(
        ActionGuard(this, [this] { return isClosed(); }), ActionReport(QString(), [this](bool busy) { setLoading(busy); }),
        [this, id](const ActionGuard &guard) -> QCoro::Task<> {
            const QJsonObject json = co_await guard(_locations->fetchRental(id));
            _rental = Location::fromJson(json);
            emit rentalChanged();
            // A return cannot precede the start of the rental, so the date is raised to it: 9 May
            // 18:00 against a start of 10 May 09:00 becomes 10 May 09:00. A rental without a start
            // date leaves it alone.
            if (_rental->dateDebut() && _actualReturnDate < *_rental->dateDebut())
                setActualReturnDate(_rental->dateDebut()->toLocalTime());
            // The mileage field is prefilled with the departure reading, or 0 when none is stored,
            // so the user starts from a difference of zero.
            setKmText(QString::number(_rental->kmDepart().value_or(0)));
            // The departure values have just changed, so both differences are recomputed even if
            // the entries themselves stayed the same.
            updateKmDifference();
            updateFuelDifference();

            const QJsonObject extensions = co_await guard(_locations->fetchProlongations(id));
            // Emptied first so that loading again replaces the entries instead of adding to them.
            _prolongations.clear();
            for (const QJsonValue &member : members(extensions)) {
                if (member.isObject())
                    _prolongations.append(member.toObject());
            }
            emit prolongationsChanged();

            const QJsonObject reports = co_await guard(_reports->fetchEtatDesLieux(id));
            _departPhotos.clear();
            const QJsonArray list = members(reports);
            // The first report of type "depart" wins; without one, the first report of the list is
            // used. With types "retour" then "depart" the second is chosen. An empty list leaves
            // this object empty, so no image array is found below and the photo list stays empty.
            QJsonObject chosen;
            for (const QJsonValue &report : list) {
                if (report.toObject().value(QStringLiteral("type")).toString() == QLatin1String("depart")) {
                    chosen = report.toObject();
                    break;
                }
            }
            if (chosen.isEmpty() && !list.isEmpty())
                chosen = list.first().toObject();
            const QJsonValue images = chosen.value(QStringLiteral("imagesPath"));
            if (images.isArray()) {
                for (const QJsonValue &path : images.toArray()) {
                    const QString text = asText(path);
                    if (!text.isEmpty())
                        _departPhotos.append(text);
                }
            }
            emit departPhotosChanged();
        });
}

void EtatLieuxRetourController::setLoading(bool value)
{
    setObservable(this, _isLoading, value, &EtatLieuxRetourController::isLoadingChanged);
}

// Until the rental is loaded the departure reading counts as 0, so the difference equals the
// mileage entered. It goes negative when the entry is below the departure reading, for example
// while a number is still being typed.
void EtatLieuxRetourController::updateKmDifference()
{
    const int departure = _rental ? _rental->kmDepart().value_or(0) : 0;
    setObservable(this, _kmDifference, kmOrZero() - departure, &EtatLieuxRetourController::kmDifferenceChanged);
}

// Uses the same rule as the mileage, in percentage points: a level of 50 after a departure at 80
// gives -30.
void EtatLieuxRetourController::updateFuelDifference()
{
    const int departure = _rental ? _rental->carburantDepart().value_or(0) : 0;
    setObservable(this, _fuelDifference, fuelLevel() - departure, &EtatLieuxRetourController::fuelDifferenceChanged);
}

QString EtatLieuxRetourController::kmDifferenceText() const
{
    // Departure 12000 and return 12500 give "+ 500 KM parcourus"; zero or a negative difference
    // gives no text.
    return _kmDifference >= 1 ? QStringLiteral("+ %1 KM parcourus").arg(_kmDifference) : QString();
}

QString EtatLieuxRetourController::fuelDifferenceText() const
{
    if (_fuelDifference == 0)
        return {};
    // Only the plus sign is added by hand, because a negative number already carries its own: 20
    // gives "+20%" and -30 gives "-30%".
    return (_fuelDifference > 0 ? QStringLiteral("+") : QString()) + QString::number(_fuelDifference) + QLatin1Char('%');
}

// An invalid date is ignored and the previous one kept, so later comparisons and the submission do
// not receive an invalid value from here.
void EtatLieuxRetourController::setActualReturnDate(const QDateTime &date)
{
    if (date.isValid())
        setObservable(this, _actualReturnDate, date, &EtatLieuxRetourController::actualReturnDateChanged);
}

// Resolves the stored paths to addresses in the same order, so an index refers to the same photo
// in both lists.
QStringList EtatLieuxRetourController::departPhotoUrls() const
{
    QStringList urls;
    for (const QString &path : _departPhotos)
        urls.append(ImageService::logoUrl(path));
    return urls;
}

QVariantList EtatLieuxRetourController::prolongationValues() const
{
    QVariantList values;
    for (const QJsonObject &object : _prolongations)
        values.append(object.toVariantMap());
    return values;
}

QVariantList EtatLieuxRetourController::prolongationRows() const
{
    QVariantList rows;
    for (const QJsonObject &object : _prolongations) {
        // An entry without a readable creation date keeps its row and only shows an empty date.
        const std::optional<QDateTime> created = IsoDate::parse(object.value(QStringLiteral("createdAt")).toString());
        rows.append(QVariantMap{
            {QStringLiteral("title"),
             QStringLiteral("+ %1 Jour(s)").arg(asText(object.value(QStringLiteral("nombreJours"))))},
            {QStringLiteral("subtitle"),
             QStringLiteral("Nouveau tarif: %1 DH").arg(asText(object.value(QStringLiteral("prixParJour"))))},
            {QStringLiteral("date"), created ? DateFormat::format(*created, QStringLiteral("dd MMM")) : QString()}});
    }
    return rows;
}

// Rebuilt from the rental and the current return date at each call, which is why a change in
// either emits summaryChanged. There are no rows until the rental is loaded; after that, missing
// details fall back to "N/A", "--" or 0.
QVariantList EtatLieuxRetourController::summaryRows() const
{
    QVariantList rows;
    if (!_rental)
        return rows;
    const Location &rental = *_rental;
    const QString clientName = rental.client() && !rental.client()->nom().isEmpty() ? rental.client()->nom()
                                                                                   : QStringLiteral("N/A");
    const QString car = rental.voiture() ? rental.voiture()->displayName() : QStringLiteral("N/A");
    // Strictly later than the planned end: a return at exactly that moment is not late. Without a
    // planned end nothing is late, and the delay below never reads the missing date.
    const bool late = rental.dateFinPrevue() && _actualReturnDate > *rental.dateFinPrevue();
    const int daysUsed =
        rental.dateDebut() ? RentalUtils::calculateRentalDays(*rental.dateDebut(), _actualReturnDate) : 0;
    // Counted from the planned end to the return date, with the mode given explicitly, whereas the
    // days used are counted from the start with the function's default mode.
    const int delay = late ? RentalUtils::calculateRentalDays(*rental.dateFinPrevue(), _actualReturnDate,
                                                              RentalUtils::StandardMode)
                           : 0;

    rows.append(summaryRow(QStringLiteral("client"), QStringLiteral("person"), QStringLiteral("Client"), clientName));
    rows.append(summaryRow(QStringLiteral("car"), QStringLiteral("car"), QStringLiteral("Véhicule"), car));
    rows.append(summaryRow(QStringLiteral("kmDepart"), QStringLiteral("speed"), QStringLiteral("Kilométrage au départ"),
                           QStringLiteral("%1 KM").arg(rental.kmDepart().value_or(0)), QStringLiteral("accent")));
    rows.append(summaryRow(QStringLiteral("fuelDepart"), QStringLiteral("local_gas_station"),
                           QStringLiteral("Carburant au départ"),
                           QStringLiteral("%1 %").arg(rental.carburantDepart().value_or(0)), QStringLiteral("accent")));
    rows.append(summaryRow(QStringLiteral("start"), QStringLiteral("calendar"), QStringLiteral("Date de début"),
                           summaryDate(rental.dateDebut())));
    rows.append(summaryRow(QStringLiteral("plannedEnd"), QStringLiteral("event"), QStringLiteral("Fin prévue"),
                           summaryDate(rental.dateFinPrevue()), late ? QStringLiteral("red") : QString()));
    rows.append(summaryRow(QStringLiteral("daysUsed"), QStringLiteral("timer"), QStringLiteral("Durée consommée"),
                           QStringLiteral("%1 jour(s)").arg(daysUsed)));
    // This row exists only when there is a delay, so the positions after it shift; look rows up by
    // key, not by index.
    if (delay > 0)
        rows.append(summaryRow(QStringLiteral("delay"), QStringLiteral("warning"), QStringLiteral("Retard actuel"),
                               QStringLiteral("%1 jour(s)").arg(delay), QStringLiteral("red"), true));
    rows.append(summaryRow(QStringLiteral("price"), QStringLiteral("payments"), QStringLiteral("Prix Journalier"),
                           NumberFormat::fixed(rental.prixJournalier().value_or(0), 0) + QStringLiteral(" DH")));
    return rows;
}

// Builds the whole summary at each call. An empty result can mean an unknown key, a rental not
// loaded yet, or a "delay" row that is absent because the return is on time.
QString EtatLieuxRetourController::summaryValue(const QString &key) const
{
    for (const QVariant &row : summaryRows()) {
        const QVariantMap map = row.toMap();
        if (map.value(QStringLiteral("key")).toString() == key)
            return map.value(QStringLiteral("value")).toString();
    }
    return {};
}

// Only checks that a mileage was entered; whether it is a whole number and not below the departure
// reading is checked in runSubmit, where the user gets a message explaining the refusal.
bool EtatLieuxRetourController::canSubmit() const
{
    return photoModel().allSlotsFilled() && !kmText().isEmpty();
}

void EtatLieuxRetourController::takePhoto(const QString &key)
{
    startAction(pickInto(key, true), QStringLiteral("EtatLieuxRetourController.takePhoto"));
}

void EtatLieuxRetourController::pickPhoto(const QString &key)
{
    startAction(pickInto(key, false), QStringLiteral("EtatLieuxRetourController.pickPhoto"));
}

void EtatLieuxRetourController::clearPhoto(const QString &key)
{
    photos()->clearSlot(key);
}

void EtatLieuxRetourController::pickAdditionalPhotos()
{
    startAction(pickMany(false), QStringLiteral("EtatLieuxRetourController.pickAdditionalPhotos"));
}

void EtatLieuxRetourController::removeAdditionalPhoto(int index)
{
    photos()->removeExtra(index);
}

void EtatLieuxRetourController::pickBatchGallery()
{
    startAction(pickMany(true), QStringLiteral("EtatLieuxRetourController.pickBatchGallery"));
}

// The key is taken by value because the coroutine is suspended while the picker is open, and a
// reference to the caller's string could be gone by then.
QCoro::Task<> EtatLieuxRetourController::pickInto(QString key, bool camera)
{
    // An unknown slot is turned down before any picker opens.
    if (!InspectionPhotos::isSlotKey(key))
        co_return;
    const ActionGuard guard(this, [this] { return isClosed(); });
    try {
        std::optional<QString> path;
        if (camera) {
            path = co_await guard(InspectionPhotoPicker::current().takeWithCamera());
        } else {
            const QStringList paths = co_await guard(InspectionPhotoPicker::current().pickFromGallery(false));
            // An empty selection leaves the path unset, so the photo already in the slot stays.
            if (!paths.isEmpty())
                path = paths.first();
        }
        if (path)
            photos()->setSlot(key, *path);
    } catch (const ActionAbandoned &) {
    } catch (const std::exception &error) {
        // The return's pickers fail without a notification.
        qWarning().noquote() << "Photo pick failed:" << actionFailureText(error);
    }
}

// One gallery selection serves two buttons: by position, the paths are handed to the slots in the
// order received; otherwise they are added to the additional photos.
QCoro::Task<> EtatLieuxRetourController::pickMany(bool byPosition)
{
    const ActionGuard guard(this, [this] { return isClosed(); });
    try {
        const QStringList paths = co_await guard(InspectionPhotoPicker::current().pickFromGallery(true));
        if (byPosition)
            photos()->fillByPosition(paths);
        else
            photos()->appendExtras(paths);
    } catch (const ActionAbandoned &) {
    } catch (const std::exception &error) {
        // As in pickInto, a failure is only logged, and a pick abandoned because the page closed
        // is not even logged.
        qWarning().noquote() << "Gallery pick failed:" << actionFailureText(error);
    }
}

void EtatLieuxRetourController::submitReturn()
{
    startAction(runSubmit(), QStringLiteral("EtatLieuxRetourController.submitReturn"));
}

// Checks everything that can be refused locally first, then uploads the photos, saves the report
// that lists them and closes the rental. The report needs the uploaded paths, and the rental is
// updated last, so an exception in an earlier step leaves the contract open.
QCoro::Task<> EtatLieuxRetourController::runSubmit()
{
    // The submitting flag is set through the busy callback below, so a second tap during a running
    // submission ends here.
    if (isSubmitting() || !canSubmit() || !_locationId)
        co_return;
    // A mileage that is not a number would be written as 0: refused, every entry kept.
    const std::optional<int> km = typedKm();
    if (!km) {
        ToastService::showError(QStringLiteral("Erreur"), QStringLiteral("Kilométrage invalide : saisissez un nombre entier."));
        co_return;
    }
    const int departure = _rental ? _rental->kmDepart().value_or(0) : 0;
    // An equal reading is accepted: after a departure at 12000, 11999 is refused and 12000 passes.
    // Without a loaded rental the comparison is made against 0.
    if (*km < departure) {
        ToastService::showError(QStringLiteral("Erreur"),
                                QStringLiteral("Le kilométrage final ne peut pas être inférieur au départ"));
        co_return;
    }
    co_await runAction(
        ActionGuard(this, [this] { return isClosed(); }),
        ActionReport(QStringLiteral("Échec de la réception : "), [this](bool busy) { setSubmitting(busy); }),
        [this, km = *km](const ActionGuard &guard) -> QCoro::Task<> {
            const QList<InspectionUpload> list = photoModel().uploads(
                [](const QString &key) { return QStringLiteral("return_%1.jpg").arg(key); },
                [](int) { return QStringLiteral("extra_%1.jpg").arg(QDateTime::currentMSecsSinceEpoch()); });
            const QStringList paths = co_await uploadPhotos(list, guard);

            setUploadStatus(QStringLiteral("Enregistrement de l'état des lieux..."));
            // Computed once and used in both bodies, so the report's creation date and the
            // rental's actual end date are identical.
            const QString returnDate = localIso(actualReturnDate());
            const QVariantMap reportBody{{QStringLiteral("location"), QStringLiteral("/api/locations/%1").arg(*_locationId)},
                                         {QStringLiteral("type"), QStringLiteral("retour")},
                                         {QStringLiteral("imagesPath"), paths},
                                         {QStringLiteral("notes"), notesText()},
                                         {QStringLiteral("createdAt"), returnDate}};
            co_await saveReportOnce(reportBody, guard);

            setUploadStatus(QStringLiteral("Clôture du contrat..."));
            // Closing the contract means writing its final status together with the return
            // mileage, fuel level and date in a single update.
            const QVariantMap rentalBody{{QStringLiteral("statut"), QStringLiteral("Terminé")},
                                         {QStringLiteral("kmRetour"), km},
                                         {QStringLiteral("carburantRetour"), fuelLevel()},
                                         {QStringLiteral("dateFinReelle"), returnDate}};
            co_await updateRentalOnce(rentalBody, guard);

            bump(true, true, false);
            // Reached only once both writes have completed without an exception; the dashboard is
            // opened first and the success message follows.
            Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard"));
            ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Véhicule réceptionné et contrat clôturé ✅"));
        });
}

// The earliest day offered is the rental's start in local time; until a start date is known, it is
// a fixed reach before the present moment.
QDateTime EtatLieuxRetourController::pickerFirstDate() const
{
    if (_rental && _rental->dateDebut())
        return _rental->dateDebut()->toLocalTime();
    return QDateTime::currentDateTime().addSecs(-PickerReachSeconds);
}

// Measured from the moment of the call, not from the planned end, so a late return can still be
// entered.
QDateTime EtatLieuxRetourController::pickerLastDate() const
{
    return QDateTime::currentDateTime().addSecs(PickerReachSeconds);
}

// Raises the current return date to the lower bound when it falls before it, so the picker does
// not open on a day it does not offer. The upper bound is not checked here.
QDateTime EtatLieuxRetourController::pickerInitialDate() const
{
    const QDateTime first = pickerFirstDate();
    return _actualReturnDate < first ? first : _actualReturnDate;
}

// When the day and time do not combine into a date, the current return date stays. Otherwise the
// new date goes through the setter, whose signal also refreshes the summary with its days used and
// delay.
void EtatLieuxRetourController::applyPickedDateTime(const QVariant &day, int hour, int minute)
{
    if (const std::optional<QDateTime> picked = combinePicked(day, hour, minute))
        setActualReturnDate(*picked);
}

#include "moc_etat_lieux_retour_controller.cpp"
