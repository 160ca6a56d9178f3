/*
 * Runs the return of a rented car: it takes the rental passed to the page, loads the departure
 * report for its photos, compares the typed mileage with the one at departure, and closes the
 * rental. onInit() starts the loading and the wizard does not wait for it. submit() sends photos,
 * report, rental update and car update one after another, so an exception in one stops those
 * behind it. The car write is remembered in _carWritten, so that a repeated submission does not
 * send the same values again.
 */
#include "controllers/employee/employee_return_controller.h"

#include "controllers/inspection/inspection_photo_picker.h"
#include "core/navigator.h"
#include "core/registry.h"
#include "core/services/toast_service.h"
#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"
#include "core/utils/pagination_utils.h"
#include "data/repositories/etat_des_lieux_repository.h"
#include "data/repositories/voiture_repository.h"
#include "services/image_service.h"

#include <QDebug>
#include <QJsonObject>
#include <QTimer>

EmployeeReturnController::EmployeeReturnController(QObject *parent) : EmployeeWizardController(InitialFuel, parent)
{
    _cars = Registry::instance().find<VoitureRepository>();
}

void EmployeeReturnController::onInit()
{
    // Without a rental neither the loading nor the mileage check is set up; the page simply
    // closes.
    if (!takeLocation()) {
        // After the route has finished opening: closing it from inside its own binding would not do.
        QTimer::singleShot(0, &Navigator::instance(), [] { Navigator::instance().back(); });
        return;
    }
    // A rental without a departure mileage counts as 0, so no typed value of 0 or more is then
    // reported as too low.
    _departureKm = _location->kmDepart().value_or(0);
    // Starts empty, unlike the departure wizard's field, so step 0 stays incomplete until a
    // mileage has been typed.
    setKmText(QString());
    startAction(loadDepartEtat(), QStringLiteral("EmployeeReturnController.loadDepartEtat"));
    connect(this, &InspectionController::kmTextChanged, this, &EmployeeReturnController::checkKmDiscrepancy);
}

void EmployeeReturnController::setLoading(bool value)
{
    setObservable(this, _isLoading, value, &EmployeeReturnController::isLoadingChanged);
}

QCoro::Task<> EmployeeReturnController::loadDepartEtat()
{
    if (!_locationId)
        co_return;
    // Kept in the coroutine's own frame, so it can still be asked after the controller has gone.
    const ActionGuard g = guard();
    setLoading(true);
    try {
        const QJsonObject body = co_await g(_reports->fetchEtatDesLieux(*_locationId));
        for (const QJsonValue &item : PaginationUtils::parseMembers(body)) {
            // The answer can hold reports of other types too; the first "depart" one is taken and
            // the rest are not looked at.
            if (item.isObject() && item.toObject().value(QStringLiteral("type")).toString() == QLatin1String("depart")) {
                _departEtat = EtatDesLieux::fromJson(item.toObject());
                emit departEtatChanged();
                break;
            }
        }
    } catch (const ActionAbandoned &) {
        // Passed on untouched, which also skips setLoading() at the end: the controller may no
        // longer be there to receive it.
        throw;
    } catch (const std::exception &error) {
        // The request failed; the wizard may have closed meanwhile.
        if (!g.exists())
            co_return;
        // Logged without a message to the employee, because the report just supplies reminder
        // photos: reminderUrls() stays empty and the return can go on.
        qWarning().noquote() << "Erreur chargement état départ:" << actionFailureText(error);
    }
    // Reached after a logged failure as well as after success, so the loading flag does not stay
    // on.
    setLoading(false);
}

QStringList EmployeeReturnController::reminderUrls() const
{
    QStringList urls;
    // No report yet, a failed load and a report without photos all give an empty list.
    if (_departEtat && _departEtat->imagesPath()) {
        for (const QString &path : *_departEtat->imagesPath())
            urls << ImageService::normalizeUrl(path);
    }
    return urls;
}

void EmployeeReturnController::checkKmDiscrepancy()
{
    const std::optional<int> km = typedKm();
    // Strictly lower: with 45000 at departure, 44999 raises the flag and 45000 does not. Text that
    // gives no number clears it, and submit() refuses such text.
    setKmDiscrepancy(km && *km < _departureKm);
}

bool EmployeeReturnController::stepComplete(int step) const
{
    // The steps count from 0 here, one lower than in the departure wizard: mileage, four sides,
    // notes, certification. Other numbers count as complete.
    switch (step) {
    case 0:
        return !kmText().isEmpty() && photoModel().slotPath(QStringLiteral("km")).has_value();
    case 1:
        for (const QString &key : {QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("right"),
                                   QStringLiteral("left")}) {
            // The four sides are required; extra photos from pickBatch() have no part in this
            // test.
            if (!photoModel().slotPath(key))
                return false;
        }
        return true;
    case 2:
        // A note made of blanks does not explain a lower mileage.
        return !kmDiscrepancy() || !notesText().trimmed().isEmpty();
    case 3:
        return isCertified();
    default:
        return true;
    }
}

QString EmployeeReturnController::kmHint() const
{
    return QStringLiteral("Départ: %1 KM").arg(_departureKm);
}

void EmployeeReturnController::setActualReturnDate(const QDateTime &date)
{
    // An invalid date is dropped, so the one held before stays and is what submit() sends.
    if (date.isValid())
        setObservable(this, _actualReturnDate, date, &EmployeeReturnController::actualReturnDateChanged);
}

void EmployeeReturnController::applyPickedDateTime(const QVariant &day, int hour, int minute)
{
    // When the picked parts do not make a date and time, nothing is changed.
    if (const std::optional<QDateTime> picked = combinePicked(day, hour, minute))
        setActualReturnDate(*picked);
}

QString EmployeeReturnController::discrepancyText() const
{
    return QStringLiteral("Attention: Le kilométrage saisi (") + kmText()
        + QStringLiteral(") est inférieur au kilométrage de départ (") + QString::number(_departureKm)
        + QStringLiteral("). Une note explicative sera obligatoire.");
}

QString EmployeeReturnController::notesLabel() const
{
    return kmDiscrepancy() ? QStringLiteral("Notes de retour (OBLIGATOIRE - Justifier KM)") : QStringLiteral("Notes de retour");
}

QString EmployeeReturnController::startKmText() const
{
    return QStringLiteral("%1 KM").arg(_departureKm);
}

QString EmployeeReturnController::returnKmText() const
{
    return kmText() + QStringLiteral(" KM");
}

QString EmployeeReturnController::clientCinText() const
{
    // The whole label is left out when there is no number, so no empty "(CIN: )" appears.
    if (!_location || !_location->client() || !_location->client()->cin() || _location->client()->cin()->isEmpty())
        return {};
    return QStringLiteral("(CIN: %1)").arg(*_location->client()->cin());
}

void EmployeeReturnController::pickBatchGallery()
{
    startAction(pickBatch(), QStringLiteral("EmployeeReturnController.pickBatchGallery"));
}

QCoro::Task<> EmployeeReturnController::pickBatch()
{
    co_await runAction(guard(), ActionReport(), [this](const ActionGuard &g) -> QCoro::Task<> {
        // The await goes through the guard because the picker can stay open for a long time, and
        // the lines after it use the controller's photos.
        const QStringList paths = co_await g(InspectionPhotoPicker::current().pickFromGallery(true));
        // Each one kept as it is read: a later unreadable file leaves the earlier ones in place.
        for (const QString &path : paths)
            photos()->appendExtraWithBytes(path, InspectionPhotos::encodeJpeg(path));
    });
}

void EmployeeReturnController::submitReturn()
{
    if (!isSubmitting())
        startAction(submit(), QStringLiteral("EmployeeReturnController.submitReturn"));
}

QCoro::Task<> EmployeeReturnController::submit()
{
    // Tested here as well as in submitReturn(), since submit() can be started by other callers.
    if (isSubmitting())
        co_return;
    if (!isCertified()) {
        ToastService::showInfo(QStringLiteral("Certification requis"), QStringLiteral("Veuillez cocher la case d'acceptation."));
        co_return;
    }
    // Never write a null or 0 over the car's mileage: refused before anything is sent.
    const std::optional<int> km = typedKm();
    if (!km) {
        ToastService::showError(QStringLiteral("Erreur"), QStringLiteral("Kilométrage invalide : saisissez un nombre entier."));
        co_return;
    }
    if (!_location || !_locationId)
        co_return;
    // The mileage is captured by value, so an edit made during the upload changes nothing: the
    // rental and the car receive the same number.
    co_await runAction(guard(), ActionReport(QStringLiteral("Fin de l'opération: "), busyFlag()),
                       [this, km = *km](const ActionGuard &g) -> QCoro::Task<> {
                           const QStringList paths = co_await uploadWizardPhotos(QStringLiteral("retour_"), g);

                           setUploadStatus(QStringLiteral("Création du rapport de retour..."));
                           // The notes go out exactly as typed, without the "Notes: " prefix that
                           // the departure report adds.
                           const QVariantMap report{{QStringLiteral("location"), rentalPath()},
                                                    {QStringLiteral("type"), QStringLiteral("retour")},
                                                    {QStringLiteral("imagesPath"), paths},
                                                    {QStringLiteral("notes"), notesText()}};
                           // Saved before the rental is closed: if it throws, the contract does
                           // not become "Terminé".
                           co_await saveReportOnce(report, g);

                           setUploadStatus(QStringLiteral("Clôture du contrat..."));
                           const QVariantMap rental{{QStringLiteral("statut"), QStringLiteral("Terminé")},
                                                    {QStringLiteral("kmRetour"), km},
                                                    {QStringLiteral("carburantRetour"), fuelLevel()},
                                                    {QStringLiteral("dateFinReelle"), localIso(_actualReturnDate)}};
                           co_await updateRentalOnce(rental, g);

                           // A rental without a car, or whose car has no id, skips the car update
                           // and still ends as a success.
                           const std::optional<int> carId = _location->voiture() ? _location->voiture()->id() : std::nullopt;
                           if (carId) {
                               // The car becomes available again with the typed mileage; the
                               // departure wizard reads that field of the car as its reference.
                               const QVariantMap car{{QStringLiteral("statut"), QStringLiteral("Disponible")},
                                                     {QStringLiteral("km"), km}};
                               // A second try with the same values skips the request, while a
                               // corrected mileage, say 1010 after 1000, makes the maps differ and
                               // is sent.
                               if (!_carWritten || *_carWritten != car) {
                                   co_await g(_cars->updateCar(*carId, car));
                                   // Set after the awaited update has come back, so a write that
                                   // failed is sent again on the next try.
                                   _carWritten = car;
                               }
                           }

                           ToastService::showSuccess(QStringLiteral("Succès"),
                                                     QStringLiteral("Le véhicule est maintenant réceptionné (Terminé)."));
                           // Comes last, so an exception in any of the writes leaves the wizard
                           // open for another try.
                           Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
                       });
}

#include "moc_employee_return_controller.cpp"
