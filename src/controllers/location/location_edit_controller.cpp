/*
 * Backs a form for editing one rental: it loads the record, holds the edits and sends them back.
 * fetchLocation fills the form through fillFrom and then sets _currentRental, which updateRental
 * needs before it will save. Text values live in the FormController fields, while dates, fuel and
 * photos are members with their own change signals. On save the new photos go up first, because
 * buildBody needs their paths for the rental patch. Loading and saving share _isLoading, so one
 * keeps the other out, and _closed stops work that resumes after the page has gone.
 */
#include "controllers/location/location_edit_controller.h"

#include "controllers/inspection/inspection_photo_picker.h"
#include "core/app_error.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"
#include "core/utils/guarded_action.h"
#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"
#include "data/repositories/location_repository.h"
#include "data/repositories/voiture_repository.h"
#include "services/image_service.h"

#include <QPointer>

#include <algorithm>

namespace {

// The field constants are plain ASCII C strings, while the form and the maps are keyed by QString.
// Going through one helper keeps both sides spelled alike.
QString key(const char *name)
{
    return QString::fromLatin1(name);
}

QString dayText(const std::optional<QDateTime> &date)
{
    // The conversion to local time comes before formatting because it can move the day: 2024-05-01
    // 23:30 UTC on a machine at UTC+2 reads 2/5/2024. An unset date and an invalid one give the
    // same placeholder.
    return date && date->isValid() ? DateFormat::format(date->toLocalTime(), QStringLiteral("d/M/yyyy"))
                                   : QStringLiteral("Non défini");
}

// Keeps an empty amount in the request as an explicit null. The variant holds a nullptr, which
// Qt's JSON conversion maps to null, so the key stays present instead of disappearing from the
// body.
QVariant nullable(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

} // namespace

LocationEditController::LocationEditController(QObject *parent) : FormController(parent)
{
    // Borrowed from the registry and not deleted here. The repository has to be registered before
    // this controller is built, since later calls use the pointer without testing it.
    _repository = Registry::instance().find<LocationRepository>();
    // The one field declared as required. It is a text field, so buildBody does its own number
    // parsing for it.
    addField(Field::textField(key(KmDepart), QStringLiteral("KM Départ"))
                 .required(QStringLiteral("Erreur"), QStringLiteral("KM Départ : Requis")));
    // A typed value that is not a number is refused rather than saved as null over the stored one.
    addField(Field::wholeNumberField(key(KmRetour), QStringLiteral("KM Retour"), std::nullopt));
    addField(Field::decimalField(key(PrixJournalier), QStringLiteral("Prix Journalier (DH)"), std::nullopt));
    addField(Field::decimalField(key(Frais), QStringLiteral("Frais Supp. (DH)"), std::nullopt));
    addField(Field::decimalField(key(Remise), QStringLiteral("Remise (DH)"), std::nullopt));
    addField(Field::decimalField(key(MontantCaution), QStringLiteral("Montant Caution (DH)"), std::nullopt));
    addField(Field::textField(key(TypeCaution), QStringLiteral("Type de Caution (Chèque, Empreinte...)")));
    addField(Field::textField(key(NumeroCaution), QStringLiteral("Numéro de Chèque / Réf")));
    addField(Field::textField(key(NotesRetour), QStringLiteral("Notes de retour (Dommages, remarques...)")));
}

void LocationEditController::onInit()
{
    // The ok flag separates a real id from a failed conversion, which would also yield 0. When the
    // route argument is not an integer, an id set earlier through setRentalId stays in place and
    // the load goes ahead with it.
    bool ok = false;
    const int id = Navigator::instance().arguments().toInt(&ok);
    if (ok)
        _rentalId = id;
    startAction(fetchLocation(), QStringLiteral("Loading a rental to edit stopped:"));
}

void LocationEditController::onClose()
{
    // A one-way flag: no method sets it back to false. Coroutines read it after each wait, because
    // the object can outlive its page for a while.
    _closed = true;
}

QCoro::Task<> LocationEditController::fetchLocation()
{
    // One load at a time. A save also raises _isLoading, so a retry during a save returns here
    // without touching the form.
    if (_isLoading || _closed)
        co_return;
    setLoading(true);
    // The controller can be destroyed while the request is pending. The QPointer turns null in
    // that case, and it has to be tested before _closed, because reading a member of a deleted
    // object is undefined behaviour.
    QPointer<LocationEditController> self(this);
    try {
        QCoro::Task<QJsonObject> request = _repository->fetchRental(_rentalId);
        const QJsonObject json = co_await std::move(request);
        if (!self || _closed)
            co_return;
        const Location rental = Location::fromJson(json);
        // The form is filled before _currentRental is set and loadedChanged is emitted, so whoever
        // reacts to isLoaded turning true finds the values already there.
        fillFrom(rental);
        _currentRental = rental;
        _loadFailed = false;
        emit loadedChanged();
    } catch (const std::exception &error) {
        if (!self || _closed)
            co_return;
        // _currentRental is left as it was. After a failed first load it is still empty, and that
        // is what makes updateRental return at once.
        _loadFailed = true;
        emit loadedChanged();
        ToastService::showError(QStringLiteral("Erreur"),
                                QStringLiteral("Impossible de charger les données: ") + actionFailureText(error));
    }
    setLoading(false);
}

// Loads again with the id already held in _rentalId, without going back to the route arguments.
void LocationEditController::retryLoad()
{
    startAction(fetchLocation(), QStringLiteral("Loading a rental to edit stopped:"));
}

// Copies a loaded rental into the editable state, replacing edits made to dates, fuel, texts and
// kept photos. Photos picked but not yet saved, in _newGuaranteeImages, are not touched.
void LocationEditController::fillFrom(const Location &rental)
{
    // These two dates are plain QDateTime members with no unset state, so the current time stands
    // in for a missing one. The real dates below stay optional, since being unset has a meaning in
    // buildBody.
    _startDate = rental.dateDebut().value_or(QDateTime::currentDateTime());
    _plannedEndDate = rental.dateFinPrevue().value_or(QDateTime::currentDateTime());
    _dayCountMode = rental.nbJoursCalculMode().value_or(0);
    _actualStartDate = rental.dateDebutReelle();
    _actualEndDate = rental.dateFinReelle();
    _fuelDepart = rental.carburantDepart().value_or(0);
    _fuelRetour = rental.carburantRetour().value_or(0);
    _imagesCaution = rental.imagesCaution().value_or(QStringList());
    // The second argument decides how a missing amount looks: a rental with neither fee nor price
    // shows "0" for the fee and a blank for the price. Blank therefore still tells the user that
    // no price is stored.
    const auto amount = [](std::optional<double> value, const QString &missing) {
        return value ? NumberFormat::shortestDecimal(*value) : missing;
    };
    setTexts({
        {key(KmDepart), rental.kmDepart() ? QString::number(*rental.kmDepart()) : QStringLiteral("0")},
        {key(KmRetour), rental.kmRetour() ? QString::number(*rental.kmRetour()) : QString()},
        {key(PrixJournalier), amount(rental.prixJournalier(), QString())},
        {key(Frais), amount(rental.fraisSupplementaires(), QStringLiteral("0"))},
        {key(Remise), amount(rental.remise(), QStringLiteral("0"))},
        {key(MontantCaution), amount(rental.montantCaution(), QString())},
        {key(TypeCaution), rental.typeCaution().value_or(QString())},
        {key(NumeroCaution), rental.numeroCaution().value_or(QString())},
        {key(NotesRetour), rental.notesRetour().value_or(QString())},
    });
    // setTexts deals with the form fields alone. Dates, fuel and photos are separate members, so
    // their bindings need these signals to refresh.
    emit datesChanged();
    emit fuelChanged();
    emit imagesChanged();
}

QString LocationEditController::startDateText() const
{
    return dayText(_startDate);
}

QString LocationEditController::plannedEndDateText() const
{
    return dayText(_plannedEndDate);
}

QString LocationEditController::actualStartDateText() const
{
    return dayText(_actualStartDate);
}

QString LocationEditController::actualEndDateText() const
{
    return dayText(_actualEndDate);
}

QString LocationEditController::kmDepartError() const
{
    // Reports a blank text and nothing else. Text that is present but not a number gives no
    // message here; buildBody handles that case.
    return text(key(KmDepart)).isEmpty() ? QStringLiteral("Requis") : QString();
}

QVariantMap LocationEditController::texts() const
{
    QVariantMap map;
    for (const Field &field : fields())
        map.insert(field.key, text(field.key));
    return map;
}

void LocationEditController::pickDate(const QString &which, const QVariant &day)
{
    // A cancelled picker arrives as an invalid or null variant and must leave the stored date
    // alone, without a signal.
    if (!day.isValid() || day.isNull())
        return;
    const QDateTime picked = day.toDateTime();
    if (!picked.isValid())
        return;
    // The day is taken after converting to local time, then its hour is dropped. A value of 9
    // March 23:00 UTC at UTC+1 is already 10 March locally, so 10 March 00:00 is stored.
    const QDateTime midnight(picked.toLocalTime().date(), QTime(0, 0));
    if (which == QLatin1String("start"))
        _startDate = midnight;
    else if (which == QLatin1String("plannedEnd"))
        _plannedEndDate = midnight;
    else if (which == QLatin1String("actualStart"))
        _actualStartDate = midnight;
    else if (which == QLatin1String("actualEnd"))
        _actualEndDate = midnight;
    else
        return;
    emit datesChanged();
}

// Unset real dates and an unknown tile name both start from the current moment, read once so that
// every branch uses the same value.
QVariant LocationEditController::pickerInitialDate(const QString &which) const
{
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime value = now;
    if (which == QLatin1String("start"))
        value = _startDate;
    else if (which == QLatin1String("plannedEnd"))
        value = _plannedEndDate;
    else if (which == QLatin1String("actualStart"))
        value = _actualStartDate.value_or(now);
    else if (which == QLatin1String("actualEnd"))
        value = _actualEndDate.value_or(now);
    // A stored day outside the picker's range opens the picker on the nearest bound.
    const QDateTime first = pickerFirstDate().toDateTime();
    const QDateTime last = pickerLastDate().toDateTime();
    // std::clamp needs first <= last, which holds as long as the lower bound lies before today
    // plus 365 days. It returns a reference that may point at the toLocalTime temporary; building
    // the QVariant in the same expression copies it in time.
    return std::clamp(value.toLocalTime(), first, last);
}

QVariant LocationEditController::pickerFirstDate() const
{
    return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
}

QVariant LocationEditController::pickerLastDate() const
{
    // The last second of the day keeps the whole final day selectable. The bound is computed from
    // today at each call, so it moves forward with the calendar.
    return QDateTime(QDate::currentDate().addDays(365), QTime(23, 59, 59));
}

void LocationEditController::setFuelDepart(double value)
{
    // The comparison uses the truncated value, so moving a slider from 12.1 to 12.9 stores 12 once
    // and emits one signal at most.
    const int stored = static_cast<int>(value);
    if (stored != _fuelDepart) {
        _fuelDepart = stored;
        emit fuelChanged();
    }
}

void LocationEditController::setFuelRetour(double value)
{
    const int stored = static_cast<int>(value);
    if (stored != _fuelRetour) {
        _fuelRetour = stored;
        emit fuelChanged();
    }
}

void LocationEditController::addGuaranteeImages(const QVariantList &files)
{
    bool added = false;
    for (const QVariant &file : files) {
        // Entries of another type are skipped, because value<PickedFile>() would turn them into
        // default-built files. The signal goes out once after the loop, and not at all if nothing
        // was added.
        if (file.metaType() == QMetaType::fromType<PickedFile>()) {
            _newGuaranteeImages.append(file.value<PickedFile>());
            added = true;
        }
    }
    if (added)
        emit imagesChanged();
}

QCoro::Task<> LocationEditController::pickGuaranteeImages()
{
    auto steps = [this](const ActionGuard &g) -> QCoro::Task<> {
        QCoro::Task<QList<PickedFile>> pick = InspectionPhotoPicker::pickJpegImages();
        const QList<PickedFile> files = co_await g(std::move(pick));
        // An empty result means there is nothing to add, so the list is left alone and no signal
        // is sent.
        if (files.isEmpty())
            co_return;
        _newGuaranteeImages.append(files);
        emit imagesChanged();
    };
    // The closed state is passed as a lambda so that it is read at the time of each check, not
    // fixed at its value when the action began.
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }),
                                     ActionReport(QStringLiteral("Action impossible: ")), std::move(steps));
    co_await std::move(action);
}

void LocationEditController::pickGuaranteePhotos()
{
    startAction(pickGuaranteeImages(), QStringLiteral("Picking guarantee photos stopped:"));
}

void LocationEditController::removeNewFile(int index)
{
    // The index counts within the new photos, not along the whole strip. A stale or wrong index
    // from the page is ignored, since removeAt requires a valid position.
    if (index < 0 || index >= _newGuaranteeImages.size())
        return;
    _newGuaranteeImages.removeAt(index);
    emit imagesChanged();
}

void LocationEditController::removeExistingImage(int index)
{
    if (index < 0 || index >= _imagesCaution.size())
        return;
    // Changes the local list and sends nothing by itself. The removal takes effect at the next
    // save, when buildBody sends the remaining paths.
    _imagesCaution.removeAt(index);
    emit imagesChanged();
}

// Each group numbers its entries from 0, to match the two remove methods. With two kept photos and
// one new one, the third entry has index 0 and existing false, so it belongs to removeNewFile(0).
QVariantList LocationEditController::guaranteePhotos() const
{
    QVariantList photos;
    for (int i = 0; i < _imagesCaution.size(); ++i) {
        const QString &path = _imagesCaution.at(i);
        photos.append(QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("existing"), true},
                                  {QStringLiteral("index"), i},
                                  {QStringLiteral("source"), ImageService::normalizeUrl(path)},
                                  {QStringLiteral("image"), path}});
    }
    // A picked file shows from the disk; the server base never prefixes its path.
    for (int i = 0; i < _newGuaranteeImages.size(); ++i) {
        const PickedFile &file = _newGuaranteeImages.at(i);
        photos.append(QVariantMap{{QStringLiteral("path"), file.url().toString()},
                                  {QStringLiteral("existing"), false}, {QStringLiteral("index"), i},
                                  {QStringLiteral("source"), file.url().toString()},
                                  {QStringLiteral("image"), QVariant::fromValue(file)}});
    }
    return photos;
}

// Wraps each file in a QVariant, since the property exposed to QML is a QVariantList while the
// member holds typed files.
QVariantList LocationEditController::newGuaranteeImagesValue() const
{
    QVariantList list;
    for (const PickedFile &file : _newGuaranteeImages)
        list.append(QVariant::fromValue(file));
    return list;
}

QVariantMap LocationEditController::buildBody(const QStringList &uploaded) const
{
    QVariantMap body;
    body.insert(QStringLiteral("dateDebut"), IsoDate::toIsoString(_startDate));
    body.insert(QStringLiteral("dateFinPrevue"), IsoDate::toIsoString(_plannedEndDate));
    body.insert(QStringLiteral("nbJoursCalculMode"), _dayCountMode);
    // Text that does not parse falls back to the loaded mileage, then to 0. Typing "abc" over a
    // stored 45200 therefore sends 45200, and the key is present in every request.
    int kmDepart = 0;
    if (const std::optional<int> typed = NumberFormat::parseWholeNumber(text(key(KmDepart))))
        kmDepart = *typed;
    else if (_currentRental && _currentRental->kmDepart())
        kmDepart = *_currentRental->kmDepart();
    body.insert(QStringLiteral("kmDepart"), kmDepart);
    body.insert(QStringLiteral("carburantDepart"), _fuelDepart);
    body.insert(QStringLiteral("prixJournalier"), nullable(decimal(key(PrixJournalier))));
    body.insert(QStringLiteral("montantCaution"), nullable(decimal(key(MontantCaution))));
    body.insert(QStringLiteral("typeCaution"), text(key(TypeCaution)));
    body.insert(QStringLiteral("numeroCaution"), text(key(NumeroCaution)));
    // An unset real date is left out of the body altogether, unlike the amounts, which are sent as
    // null.
    if (_actualStartDate)
        body.insert(QStringLiteral("dateDebutReelle"), IsoDate::toIsoString(*_actualStartDate));
    if (_actualEndDate)
        body.insert(QStringLiteral("dateFinReelle"), IsoDate::toIsoString(*_actualEndDate));
    const std::optional<int> kmRetour = wholeNumber(key(KmRetour));
    body.insert(QStringLiteral("kmRetour"), kmRetour ? QVariant(*kmRetour) : QVariant::fromValue(nullptr));
    body.insert(QStringLiteral("carburantRetour"), _fuelRetour);
    body.insert(QStringLiteral("fraisSupplementaires"), nullable(decimal(key(Frais))));
    body.insert(QStringLiteral("remise"), nullable(decimal(key(Remise))));
    body.insert(QStringLiteral("notesRetour"), text(key(NotesRetour)));
    // Reopening needs an exact match on the loaded status. A rental stored as "Terminé" with no
    // real end goes out with "Actif"; in the other cases the body has no statut key, and
    // updateRental relies on that to decide about the car.
    if (!_actualEndDate && _currentRental && _currentRental->statut() == QStringLiteral("Terminé"))
        body.insert(QStringLiteral("statut"), QStringLiteral("Actif"));
    // The complete list is sent, not a difference: a removed photo shows up just by being absent,
    // and the new paths come last.
    body.insert(QStringLiteral("imagesCaution"), _imagesCaution + uploaded);
    return body;
}

QCoro::Task<> LocationEditController::updateRental()
{
    // Without the loaded rental the form holds blanks: saving them would erase the contract.
    if (!_currentRental || _isLoading || _closed)
        co_return;
    // Runs before any upload, so a form that fails validation sends no photo.
    if (!checkBeforeSave())
        co_return;
    // Copied into the closure, so that the car patch after several waits does not depend on what
    // _currentRental holds by then.
    const std::optional<Voiture> car = _currentRental->voiture();
    auto steps = [this, car](const ActionGuard &g) -> QCoro::Task<> {
        QStringList uploaded;
        for (int i = 0; i < _newGuaranteeImages.size(); ++i) {
            const PickedFile file = _newGuaranteeImages.at(i);
            // The loop index keeps names apart when two photos fall in the same millisecond: for
            // rental 42 they end in _0.jpg and _1.jpg after the same timestamp.
            const QString name = QStringLiteral("guarantee_%1_%2_%3.jpg")
                                     .arg(_rentalId)
                                     .arg(QDateTime::currentMSecsSinceEpoch())
                                     .arg(i);
            QCoro::Task<std::optional<QString>> upload = _repository->uploadPhoto(name, file.bytes());
            const std::optional<QString> path = co_await g(std::move(upload));
            if (path)
                uploaded.append(*path);
        }
        const QVariantMap body = buildBody(uploaded);
        QCoro::Task<QJsonObject> patch = _repository->updateRental(_rentalId, body);
        co_await g(std::move(patch));
        DataRefreshService *refresh = Registry::instance().isRegistered<DataRefreshService>()
                                        ? Registry::instance().find<DataRefreshService>()
                                        : nullptr;
        // Reads the decision back from the body just sent, so car and rental follow the same rule.
        // It comes after the rental patch, so a failure there leaves the car untouched; a rental
        // without a car, or a car without an id, skips the step.
        if (body.value(QStringLiteral("statut")).toString() == QLatin1String("Actif") && car && car->id()) {
            QCoro::Task<QJsonObject> carPatch = Registry::instance().find<VoitureRepository>()->updateCar(
                *car->id(), QVariantMap{{QStringLiteral("statut"), QStringLiteral("Louée")}});
            co_await g(std::move(carPatch));
            if (refresh)
                refresh->notifyCarUpdate();
        }
        // Announced once the patches are through, so that listeners which reload fetch the new
        // state. The service is optional, hence the null test.
        if (refresh)
            refresh->notifyRentalUpdate();
        ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Le contrat a été mis à jour"));
        Navigator::instance().back();
    };
    // The busy callback drives _isLoading, which is what turns away a second save at the top of
    // this method while the first one runs.
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }),
                                     ActionReport(QString(), [this](bool busy) { setLoading(busy); },
                                                  QStringLiteral("Erreur de mise à jour")),
                                     std::move(steps));
    co_await std::move(action);
}

void LocationEditController::save()
{
    startAction(updateRental(), QStringLiteral("Saving a rental stopped:"));
}

void LocationEditController::setLoading(bool value)
{
    // Leaving early on an equal value keeps isLoadingChanged to real changes.
    if (value == _isLoading)
        return;
    _isLoading = value;
    emit isLoadingChanged();
}

#include "moc_location_edit_controller.cpp"
