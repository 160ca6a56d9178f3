/*
 * Runs the departure inspection of one rental, from reading the car's recorded mileage to writing
 * the rental and its "depart" report. Opening the page loads that reference mileage, and each
 * later edit of the mileage is compared with it; a lower value raises a discrepancy that must be
 * explained in the notes. Photos, mileage, notes, certification and the discrepancy together
 * decide whether saving is allowed. The methods called from the page mostly start coroutines,
 * which use a guard tied to the page being closed. Saving uploads the photos first, then updates
 * the rental, then creates the report, and only then leaves for the dashboard.
 */
#include "controllers/inspection/etat_lieux_start_controller.h"

#include "controllers/inspection/inspection_photo_picker.h"
#include "core/app_error.h"
#include "core/navigator.h"
#include "core/services/toast_service.h"
#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"
#include "data/repositories/location_repository.h"

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>

namespace {

const QString kErreur = QStringLiteral("Erreur");
const QString kCameraFailure = QStringLiteral("Impossible d'ouvrir la caméra: ");
const QString kGalleryFailure = QStringLiteral("Impossible d'accéder à la galerie: ");

} // namespace

EtatLieuxStartController::EtatLieuxStartController(QObject *parent) : InspectionController(InitialFuel, parent)
{
    // canSave() is computed on demand and stored nowhere, so each of its inputs has to be relayed
    // to canSaveChanged. An input without a relay would leave bound views showing an outdated
    // state. Certification and the discrepancy flag emit it from their own setters.
    connect(photos(), &InspectionPhotos::photosChanged, this, &EtatLieuxStartController::canSaveChanged);
    connect(this, &InspectionController::kmTextChanged, this, &EtatLieuxStartController::canSaveChanged);
    connect(this, &InspectionController::kmTextChanged, this, &EtatLieuxStartController::discrepancyTextChanged);
    connect(this, &InspectionController::notesTextChanged, this, &EtatLieuxStartController::canSaveChanged);
    connect(this, &EtatLieuxStartController::referenceKmChanged, this,
            &EtatLieuxStartController::discrepancyTextChanged);
}

void EtatLieuxStartController::onInit()
{
    if (!_locationId) {
        closeForMissingId();
        return;
    }
    startAction(fetchInitialData(), QStringLiteral("EtatLieuxStartController.fetchInitialData"));
    // Connected only once a rental id is known. This slot covers mileage edits; the comparison
    // after loading is made by fetchInitialData() itself.
    connect(this, &InspectionController::kmTextChanged, this, &EtatLieuxStartController::checkDiscrepancy);
}

QCoro::Task<> EtatLieuxStartController::fetchInitialData()
{
    if (!_locationId)
        co_return;
    const ActionGuard guard(this, [this] { return isClosed(); });
    try {
        const QJsonObject rental = co_await guard(_locations->fetchRental(*_locationId));
        const QJsonValue voiture = rental.value(QStringLiteral("voiture"));
        if (voiture.isObject()) {
            // A null or absent mileage counts as 0, which turns the comparison off. Only whole
            // numbers are accepted: for 45000.5, toInt() falls back to 0, the two sides differ and
            // the load fails. A mileage sent as text fails too, and the mileage field is then not
            // prefilled.
            const QJsonValue km = voiture.toObject().value(QStringLiteral("km"));
            if (km.isNull() || km.isUndefined())
                setReferenceKm(0);
            else if (km.isDouble() && km.toDouble() == static_cast<double>(km.toInt()))
                setReferenceKm(km.toInt());
            else
                throw AppError(QStringLiteral("\"km\" is not an integer"));
        } else if (!voiture.isUndefined() && !voiture.isNull()) {
            // A car left as its address carries no mileage to compare with.
            throw AppError(QStringLiteral("\"voiture\" is not an object"));
        }
        // A mileage typed while the rental was read stays.
        if (kmText().isEmpty())
            setKmText(QString::number(_referenceKm));
        // Needed even though mileage edits trigger the same check: when the user typed a value
        // before the load ended, the text does not change here, and a new reference alone only
        // refreshes the message.
        checkDiscrepancy();
    } catch (const ActionAbandoned &) {
        // Caught ahead of the general handler so that an abandoned load is passed on and not
        // logged as a fetch error.
        throw;
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error fetching initial data:" << actionFailureText(error);
    }
}

void EtatLieuxStartController::checkDiscrepancy()
{
    // A reference of 0 means there is nothing to compare with. With a reference of 45000, typing
    // 44900 raises the flag while 45000 does not. Text that gives no number counts as 0 and so
    // raises it against any positive reference.
    setKmDiscrepancy(_referenceKm > 0 && kmOrZero() < _referenceKm);
}

void EtatLieuxStartController::setCertified(bool value)
{
    // The dependent signal follows only a real change of value, so setting the same state again
    // notifies nobody.
    if (setObservable(this, _isCertified, value, &EtatLieuxStartController::isCertifiedChanged))
        emit canSaveChanged();
}

void EtatLieuxStartController::setActualStartDate(const QDateTime &date)
{
    // An invalid date is ignored and the previous one stays, so runSave() is not handed an invalid
    // date through this setter.
    if (date.isValid())
        setObservable(this, _actualStartDate, date, &EtatLieuxStartController::actualStartDateChanged);
}

void EtatLieuxStartController::setReferenceKm(int km)
{
    // Does not re-evaluate the discrepancy; a caller that changes the reference must call
    // checkDiscrepancy() afterwards.
    setObservable(this, _referenceKm, km, &EtatLieuxStartController::referenceKmChanged);
}

void EtatLieuxStartController::setKmDiscrepancy(bool value)
{
    if (setObservable(this, _kmDiscrepancy, value, &EtatLieuxStartController::kmDiscrepancyChanged))
        emit canSaveChanged();
}

QString EtatLieuxStartController::infoText() const
{
    return QStringLiteral("Veuillez prendre les 5 photos obligatoires pour l'état des lieux (Location #%1)")
        .arg(_locationId ? QString::number(*_locationId) : QStringLiteral("?"));
}

QString EtatLieuxStartController::discrepancyText() const
{
    // The numbers stay left to right inside the Arabic sentence.
    const QChar lre(0x2066), pdi(0x2069);
    // 0x2066 opens a left-to-right isolate and 0x2069 closes it. Keep them in pairs, or the Arabic
    // text after a number would be laid out as part of it.
    return QStringLiteral("العداد المدخل (") + lre + kmText() + pdi + QStringLiteral(") أقل من سجل السيارة (") + lre
        + QString::number(_referenceKm) + QStringLiteral(" km") + pdi + QStringLiteral("). يرجى توضيح السبب.");
}

bool EtatLieuxStartController::canSave() const
{
    // With a reference of 45000 and 44900 typed, empty notes block saving and any note unblocks
    // it. The mileage is only tested for being non-empty here; runSave() checks separately that it
    // is a number.
    return photoModel().allSlotsFilled() && !kmText().isEmpty() && _isCertified
        && (!_kmDiscrepancy || !notesText().isEmpty());
}

void EtatLieuxStartController::takePhoto(const QString &key)
{
    startAction(takePhotoInto(key), QStringLiteral("EtatLieuxStartController.takePhoto"));
}

void EtatLieuxStartController::pickPhotoFromGallery(const QString &key)
{
    startAction(pickPhotoInto(key), QStringLiteral("EtatLieuxStartController.pickPhotoFromGallery"));
}

void EtatLieuxStartController::clearPhoto(const QString &key)
{
    photos()->clearSlot(key);
}

void EtatLieuxStartController::captureExtraPhoto()
{
    startAction(captureExtra(), QStringLiteral("EtatLieuxStartController.captureExtraPhoto"));
}

void EtatLieuxStartController::removeExtraPhoto(int index)
{
    photos()->removeExtra(index);
}

void EtatLieuxStartController::pickBatchGallery()
{
    startAction(pickBatch(), QStringLiteral("EtatLieuxStartController.pickBatchGallery"));
}

void EtatLieuxStartController::pickExtraFromGallery()
{
    startAction(pickExtras(), QStringLiteral("EtatLieuxStartController.pickExtraFromGallery"));
}

// The key is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first suspension.
QCoro::Task<> EtatLieuxStartController::takePhotoInto(QString key)
{
    // An unknown key is refused before the camera opens, so no photo is taken that has no slot to
    // go to.
    if (!InspectionPhotos::isSlotKey(key))
        co_return;
    // Awaiting runAction keeps the closure alive, and with it the captured key, while the inner
    // coroutine is suspended.
    co_await runAction(ActionGuard(this, [this] { return isClosed(); }), ActionReport(kCameraFailure),
                       [this, key](const ActionGuard &guard) -> QCoro::Task<> {
                           // An empty result leaves the slot as it was, including any photo
                           // already in it.
                           const std::optional<QString> path =
                               co_await guard(InspectionPhotoPicker::current().takeWithCamera());
                           if (path)
                               photos()->setSlot(key, *path);
                       });
}

QCoro::Task<> EtatLieuxStartController::pickPhotoInto(QString key)
{
    if (!InspectionPhotos::isSlotKey(key))
        co_return;
    co_await runAction(ActionGuard(this, [this] { return isClosed(); }), ActionReport(kGalleryFailure),
                       [this, key](const ActionGuard &guard) -> QCoro::Task<> {
                           // The false argument goes with a single slot: only the first path is
                           // used, and an empty list changes nothing.
                           const QStringList paths = co_await guard(InspectionPhotoPicker::current().pickFromGallery(false));
                           if (!paths.isEmpty())
                               photos()->setSlot(key, paths.first());
                       });
}

QCoro::Task<> EtatLieuxStartController::captureExtra()
{
    co_await runAction(ActionGuard(this, [this] { return isClosed(); }), ActionReport(kCameraFailure),
                       [this](const ActionGuard &guard) -> QCoro::Task<> {
                           const std::optional<QString> path =
                               co_await guard(InspectionPhotoPicker::current().takeWithCamera());
                           if (path)
                               photos()->appendExtras({*path});
                       });
}

QCoro::Task<> EtatLieuxStartController::pickBatch()
{
    co_await runAction(ActionGuard(this, [this] { return isClosed(); }), ActionReport(kGalleryFailure),
                       [this](const ActionGuard &guard) -> QCoro::Task<> {
                           const QStringList paths = co_await guard(InspectionPhotoPicker::current().pickFromGallery(true));
                           photos()->fillEmptySlots(paths);
                       });
}

QCoro::Task<> EtatLieuxStartController::pickExtras()
{
    // Does not go through runAction as the other pickers do, so both outcomes are handled here: an
    // abandoned pick ends silently, any other failure goes to the log.
    const ActionGuard guard(this, [this] { return isClosed(); });
    try {
        const QStringList paths = co_await guard(InspectionPhotoPicker::current().pickFromGallery(true));
        photos()->appendExtras(paths);
    } catch (const ActionAbandoned &) {
    } catch (const std::exception &error) {
        // This picker's failure is not shown.
        qWarning().noquote() << "Gallery pick failed:" << actionFailureText(error);
    }
}

void EtatLieuxStartController::save()
{
    startAction(runSave(), QStringLiteral("EtatLieuxStartController.save"));
}

QCoro::Task<> EtatLieuxStartController::runSave()
{
    // A second call while a save is running ends here, before any upload. The flag is driven by
    // the busy callback given to ActionReport below.
    if (isSubmitting())
        co_return;
    if (!canSave()) {
        ToastService::showError(QStringLiteral("Champs requis"), QStringLiteral("Veuillez prendre les 5 photos obligatoires"));
        co_return;
    }
    // A mileage that is not a number would be written as 0: refused, every entry kept.
    if (!typedKm()) {
        ToastService::showError(kErreur, QStringLiteral("Kilométrage invalide : saisissez un nombre entier."));
        co_return;
    }
    co_await runAction(
        ActionGuard(this, [this] { return isClosed(); }),
        ActionReport(QStringLiteral("Échec de l'enregistrement: "), [this](bool busy) { setSubmitting(busy); }),
        [this](const ActionGuard &guard) -> QCoro::Task<> {
            // Slot photos are named after their key and extra ones after their index, so index 2
            // gives "extra_2.jpg".
            const QList<InspectionUpload> list = photoModel().uploads(
                [](const QString &key) { return key + QStringLiteral(".jpg"); },
                [](int index) { return QStringLiteral("extra_%1.jpg").arg(index); });
            // Counted before the upload suspends, so the number quoted in the automatic note
            // matches the list being uploaded even if photos change meanwhile.
            const int extraCount = photoModel().extraCount();
            const QStringList paths = co_await uploadPhotos(list, guard);

            setUploadStatus(QStringLiteral("Enregistrement final..."));
            // Read once into a local, so the rental and the automatic note carry the same mileage
            // although the rental update suspends between them.
            const int km = kmOrZero();
            const bool discrepancy = kmDiscrepancy();
            if (!_locationId)
                co_return;

            // The discrepancy picks the status: 44900 against a reference of 45000 sends "En
            // révision", while 45000 or more sends "Actif".
            const QVariantMap rentalBody{
                {QStringLiteral("kmDepart"), km},
                {QStringLiteral("carburantDepart"), fuelLevel()},
                {QStringLiteral("dateDebutReelle"), localIso(_actualStartDate)},
                {QStringLiteral("statut"), discrepancy ? QStringLiteral("En révision") : QStringLiteral("Actif")}};
            co_await updateRentalOnce(rentalBody, guard);

            const QString notes = notesText().isEmpty()
                ? QStringLiteral("Auto-generated with %1 extra photos (KM: %2, Fuel: %3%)")
                      .arg(extraCount)
                      .arg(km)
                      .arg(fuelLevel())
                : notesText();
            const QVariantMap reportBody{{QStringLiteral("location"), QStringLiteral("/api/locations/%1").arg(*_locationId)},
                                         {QStringLiteral("type"), QStringLiteral("depart")},
                                         {QStringLiteral("imagesPath"), paths},
                                         {QStringLiteral("notes"), notes}};
            // Comes last of the writes because the report lists the paths returned by the upload;
            // an exception from the upload or the rental update means no report is created.
            co_await saveReportOnce(reportBody, guard);

            // Reached only after the upload and both writes have completed, so a failure in any of
            // them triggers neither the navigation nor the success message.
            bump(true, true, true);
            Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard"));
            ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Contrat activé et état des lieux enregistré ✅"));
        });
}

QDateTime EtatLieuxStartController::pickerFirstDate() const
{
    return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
}

QDateTime EtatLieuxStartController::pickerLastDate() const
{
    // 86400 seconds is one day, counted from the moment of the call, so the limit moves with the
    // clock instead of stopping at midnight.
    return QDateTime::currentDateTime().addSecs(86400);
}

void EtatLieuxStartController::applyPickedDateTime(const QVariant &day, int hour, int minute)
{
    // When no date can be combined from the picked parts, the current start date is kept.
    if (const std::optional<QDateTime> picked = combinePicked(day, hour, minute))
        setActualStartDate(*picked);
}

#include "moc_etat_lieux_start_controller.cpp"
