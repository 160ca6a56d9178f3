/*
 * Runs the handover of a rented car: it takes the rental passed to the page, compares the typed
 * mileage with the car's recorded one, gates the wizard's steps and sends the result. onInit() has
 * to come first, because the texts and the submission read the rental it obtains. Later changes of
 * the mileage text recompute the discrepancy flag, which decides the notes label and whether step
 * 3 needs a note. submit() then works in sequence: photos, report, rental update, return to the
 * home page.
 */
#include "controllers/employee/employee_departure_controller.h"

#include "core/navigator.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"
#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"
#include "data/repositories/location_repository.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QTimer>

EmployeeDepartureController::EmployeeDepartureController(QObject *parent)
    : EmployeeWizardController(InitialFuel, parent)
{
}

void EmployeeDepartureController::onInit()
{
    // Without a rental the rest of the setup is skipped; the getters below cope because they test
    // _location before reading it.
    if (!takeLocation()) {
        // After the route has finished opening: closing it from inside its own binding would not do.
        QTimer::singleShot(0, &Navigator::instance(), [] {
            // The timer's context is the navigator and the lambda captures nothing, so this still
            // runs if the controller is already gone by then.
            Navigator::instance().back();
            ToastService::showError(QStringLiteral("Erreur"), QStringLiteral("Aucune donnée de contrat trouvée"));
        });
        return;
    }
    // Set before setKmText() below, because QML re-reads discrepancyText() on kmTextChanged and
    // that text prints this number. Without a car or a recorded mileage it is 0, so no typed value
    // of 0 or more counts as too low.
    _referenceKm = _location->voiture() ? _location->voiture()->km().value_or(0) : 0;
    emit referenceKmChanged();
    setKmText(QString::number(_referenceKm));
    // Connected after the prefill, so the check first runs on a later change of the text.
    connect(this, &InspectionController::kmTextChanged, this, &EmployeeDepartureController::checkKmDiscrepancy);
}

void EmployeeDepartureController::checkKmDiscrepancy()
{
    const std::optional<int> km = typedKm();
    // Strictly lower: with 45000 recorded, 44999 raises the flag and 45000 does not. Text that
    // gives no number clears it.
    setKmDiscrepancy(km && *km < _referenceKm);
}

bool EmployeeDepartureController::stepComplete(int step) const
{
    // Step 0 has no case of its own and counts as complete through the default.
    switch (step) {
    case 1:
        // onInit() has already filled the text, so it is usually the missing "km" photo that holds
        // this step back.
        return !kmText().isEmpty() && photoModel().slotPath(QStringLiteral("km")).has_value();
    case 2:
        for (const QString &key : {QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("right"),
                                   QStringLiteral("left")}) {
            if (!photoModel().slotPath(key))
                return false;
        }
        return true;
    case 3:
        // Blanks alone do not count as an explanation, hence the trim.
        return !kmDiscrepancy() || !notesText().trimmed().isEmpty();
    case 4:
        return isCertified();
    default:
        return true;
    }
}

void EmployeeDepartureController::setActualStartDate(const QDateTime &date)
{
    // An invalid date is dropped and the earlier one stays. The field begins as the current time,
    // so submit() has a valid start even if nobody picks one.
    if (date.isValid())
        setObservable(this, _actualStartDate, date, &EmployeeDepartureController::actualStartDateChanged);
}

void EmployeeDepartureController::applyPickedDateTime(const QVariant &day, int hour, int minute)
{
    if (const std::optional<QDateTime> picked = combinePicked(day, hour, minute))
        setActualStartDate(*picked);
}

QString EmployeeDepartureController::discrepancyText() const
{
    return QStringLiteral("Attention: Le kilométrage saisi (") + kmText()
        + QStringLiteral(") est inférieur au dernier kilométrage enregistré (") + QString::number(_referenceKm)
        + QStringLiteral("). Une note explicative sera obligatoire.");
}

QString EmployeeDepartureController::notesLabel() const
{
    return kmDiscrepancy() ? QStringLiteral("Observations (OBLIGATOIRE - Justifier KM)") : QStringLiteral("Observations");
}

QString EmployeeDepartureController::newKmText() const
{
    return QStringLiteral("  ") + kmText() + QStringLiteral(" KM");
}

QString EmployeeDepartureController::plannedStartText() const
{
    // The property is CONSTANT, as are the phone and badge ones: QML gets no signal to read it
    // again, so _location must be set before the page binds to it.
    if (!_location || !_location->dateDebut())
        return QStringLiteral("N/A");
    return longDate(*_location->dateDebut()).toUpper();
}

QString EmployeeDepartureController::phoneText() const
{
    if (!_location || !_location->client() || !_location->client()->telephone())
        return QStringLiteral("Pas de numéro");
    return *_location->client()->telephone();
}

bool EmployeeDepartureController::canCall() const
{
    // Stricter than phoneText(): a number that is present but empty gives false here.
    return _location && _location->client() && _location->client()->telephone()
        && !_location->client()->telephone()->isEmpty();
}

QVariantList EmployeeDepartureController::verificationBadges() const
{
    if (!_location || !_location->client())
        return {};
    const Client &client = *_location->client();
    const auto badge = [](const QString &label, const std::optional<QString> &value) {
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), value && !value->isEmpty() ? *value : QStringLiteral("---")}};
    };
    // A company shows its two registration numbers, any other client type the CIN alone. A missing
    // or empty value still gets its badge, with "---".
    if (client.typeClient() == QLatin1String("Entreprise"))
        return {badge(QStringLiteral("RC"), client.rc()), badge(QStringLiteral("ICE"), client.ice())};
    return {badge(QStringLiteral("CIN"), client.cin())};
}

QUrl EmployeeDepartureController::phoneUrl(const QString &number)
{
    // Server text: only digits, a leading "+", blanks, dashes, dots and brackets make a number.
    static const QRegularExpression phone(QStringLiteral("^\\+?[0-9 .()\\-]{3,32}$"));
    const QString trimmed = number.trimmed();
    // The pattern covers the whole trimmed text, with 3 to 32 characters after the optional plus:
    // " 0600-00 " passes, while "12" is too short and "0600#1" holds a character outside the set.
    if (!phone.match(trimmed).hasMatch())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(trimmed);
    return url.isValid() ? url : QUrl();
}

void EmployeeDepartureController::makePhoneCall()
{
    // This test also protects the two dereferences in the next statement.
    if (!canCall())
        return;
    const QUrl url = phoneUrl(*_location->client()->telephone());
    if (url.isEmpty())
        return;
    QDesktopServices::openUrl(url);
}

void EmployeeDepartureController::submitDeparture()
{
    if (!isSubmitting())
        startAction(submit(), QStringLiteral("EmployeeDepartureController.submitDeparture"));
}

QCoro::Task<> EmployeeDepartureController::submit()
{
    // Tested here as well as in submitDeparture(), since submit() is public and can be called
    // directly.
    if (isSubmitting())
        co_return;
    if (!isCertified()) {
        ToastService::showInfo(QStringLiteral("Certification requis"), QStringLiteral("Veuillez cocher la case d'acceptation."));
        co_return;
    }
    if (!_location || !_locationId)
        co_return;
    // The lambda is a coroutine that reads "this" from its closure. The closure is a temporary of
    // this full expression, so it lives until the awaited action has ended.
    co_await runAction(guard(), ActionReport(QStringLiteral("Fin de l'opération: "), busyFlag()),
                       [this](const ActionGuard &g) -> QCoro::Task<> {
                           const QStringList paths = co_await uploadWizardPhotos(QStringLiteral("depart_"), g);

                           setUploadStatus(QStringLiteral("Création du rapport d'inspection..."));
                           const QVariantMap report{{QStringLiteral("location"), rentalPath()},
                                                    {QStringLiteral("type"), QStringLiteral("depart")},
                                                    {QStringLiteral("imagesPath"), paths},
                                                    {QStringLiteral("notes"), QStringLiteral("Notes: ") + notesText()}};
                           // The report needs the uploaded paths and comes before the status
                           // change: if it throws, the rental is not made "Actif".
                           co_await saveReportOnce(report, g);

                           setUploadStatus(QStringLiteral("Mise à jour du contrat..."));
                           const std::optional<int> km = typedKm();
                           // When the text gives no number, "kmDepart" stays in the map with a
                           // null value instead of being left out.
                           const QVariantMap rental{
                               {QStringLiteral("statut"), QStringLiteral("Actif")},
                               {QStringLiteral("kmDepart"), km ? QVariant(*km) : QVariant::fromValue(nullptr)},
                               {QStringLiteral("carburantDepart"), fuelLevel()},
                               {QStringLiteral("dateDebutReelle"), localIso(_actualStartDate)}};
                           co_await updateRentalOnce(rental, g);

                           ToastService::showSuccess(QStringLiteral("Succès"),
                                                     QStringLiteral("L'état des lieux de départ est validé. Le contrat est Actif."));
                           // Reached after the last awaited write, so a failed one leaves the
                           // wizard open with what was entered.
                           Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
                       });
}

#include "moc_employee_departure_controller.cpp"
