/*
 * Carries a rental inspection through its steps: a subclass takes the rental from the navigator,
 * the page supplies photos, mileage, notes and certification, and nextStep() moves on while the
 * subclass's stepComplete() agrees. Changes to those inputs are funnelled into canGoNextChanged,
 * because canGoNext() is worked out afresh on each read. Photo picks run as coroutines under
 * guard(), so that a closed page ends them. On the last step nextStep() starts the subclass's
 * submit(), which can call uploadWizardPhotos() to name and send the photos while it updates the
 * stage text.
 */
#include "controllers/employee/employee_wizard_controller.h"

#include "controllers/inspection/inspection_photo_picker.h"
#include "core/navigator.h"
#include "core/services/toast_service.h"
#include "core/utils/guarded_action.h"
#include "core/utils/observable.h"
#include "services/image_service.h"

#include <QDateTime>

namespace {

const QString kSourceFailure = QStringLiteral("Impossible d'accéder à la source: ");

} // namespace

EmployeeWizardController::EmployeeWizardController(int initialFuel, QObject *parent)
    : InspectionController(initialFuel, parent)
{
    // canGoNext has no stored value, so QML rereads it only on canGoNextChanged. An input that a
    // subclass's stepComplete() starts to use needs its own connection here, or the page keeps
    // showing the old answer.
    connect(photos(), &InspectionPhotos::photosChanged, this, &EmployeeWizardController::photosUpdated);
    connect(photos(), &InspectionPhotos::photosChanged, this, &EmployeeWizardController::canGoNextChanged);
    connect(this, &InspectionController::kmTextChanged, this, &EmployeeWizardController::canGoNextChanged);
    connect(this, &InspectionController::notesTextChanged, this, &EmployeeWizardController::canGoNextChanged);
    connect(this, &EmployeeWizardController::kmDiscrepancyChanged, this, &EmployeeWizardController::canGoNextChanged);
    connect(this, &EmployeeWizardController::isCertifiedChanged, this, &EmployeeWizardController::canGoNextChanged);
    connect(this, &EmployeeWizardController::currentStepChanged, this, &EmployeeWizardController::canGoNextChanged);
}

bool EmployeeWizardController::takeLocation()
{
    // The argument replaces _location even when it is no rental, while _locationId is written only
    // for a rental that has an id. A subclass must call this before it reads the car or client
    // texts, which otherwise show their fallbacks.
    _location = Location::fromVariant(Navigator::instance().arguments());
    if (_location && _location->id())
        _locationId = *_location->id();
    return _location.has_value();
}

bool EmployeeWizardController::canGoNext() const
{
    return stepComplete(_currentStep);
}

void EmployeeWizardController::setCertified(bool value)
{
    setObservable(this, _isCertified, value, &EmployeeWizardController::isCertifiedChanged);
}

void EmployeeWizardController::setKmDiscrepancy(bool value)
{
    setObservable(this, _kmDiscrepancy, value, &EmployeeWizardController::kmDiscrepancyChanged);
}

QVariantMap EmployeeWizardController::photoUrls() const
{
    QVariantMap urls;
    for (const QString &key : InspectionPhotos::slotKeys())
        urls.insert(key, ImageService::memoryImageUrl(photoModel().slotBytes(key)));
    return urls;
}

QVariantList EmployeeWizardController::extraPhotoUrls() const
{
    QVariantList urls;
    for (const QByteArray &bytes : photoModel().extraBytes())
        urls.append(ImageService::memoryImageUrl(bytes));
    return urls;
}

QString EmployeeWizardController::photoCountText() const
{
    return QStringLiteral("%1/5 obligatoire").arg(photoCount());
}

QString EmployeeWizardController::extraCountText() const
{
    return QString::number(extraCount());
}

QString EmployeeWizardController::fuelText() const
{
    return QStringLiteral("%1%").arg(fuelLevel());
}

QString EmployeeWizardController::carTitle() const
{
    if (!_location || !_location->voiture())
        return QStringLiteral("N/A ");
    return _location->voiture()->marque() + QLatin1Char(' ') + _location->voiture()->modele();
}

QString EmployeeWizardController::plateText() const
{
    if (!_location || !_location->voiture() || _location->voiture()->matricule().isEmpty())
        return QStringLiteral("---");
    return _location->voiture()->matricule();
}

QString EmployeeWizardController::carKmText() const
{
    // The condition covers both the rental and its car, so km() is read only when both exist. A
    // missing rental, car or mileage gives "0 KM".
    const int km = _location && _location->voiture() ? _location->voiture()->km().value_or(0) : 0;
    return QStringLiteral("%1 KM").arg(km);
}

QString EmployeeWizardController::clientLine() const
{
    if (!_location || !_location->client())
        return QStringLiteral("Client Inconnu ");
    return _location->client()->nom() + QLatin1Char(' ');
}

void EmployeeWizardController::nextStep()
{
    if (!canGoNext()) {
        ToastService::showInfo(QStringLiteral("Champs requis"),
                               QStringLiteral("Veuillez remplir tous les éléments obligatoires."));
        return;
    }
    // Steps count from 0: with a lastStep() of 3, the fourth step submits and _currentStep stays
    // at 3. The isSubmitting() test drops a second tap while a submission is running.
    if (_currentStep >= lastStep()) {
        if (!isSubmitting())
            startAction(submit(), QStringLiteral("EmployeeWizardController.submit"));
        return;
    }
    setObservable(this, _currentStep, _currentStep + 1, &EmployeeWizardController::currentStepChanged);
}

void EmployeeWizardController::prevStep()
{
    // Going back asks for no completeness, so a half-filled step can be left this way; at step 0
    // nothing happens.
    if (_currentStep > 0)
        setObservable(this, _currentStep, _currentStep - 1, &EmployeeWizardController::currentStepChanged);
}

void EmployeeWizardController::pickImage(const QString &key, int source)
{
    startAction(pickInto(key, source), QStringLiteral("EmployeeWizardController.pickImage"));
}

void EmployeeWizardController::clearPhoto(const QString &key)
{
    photos()->clearSlot(key);
}

void EmployeeWizardController::addExtraPhoto(int source)
{
    startAction(pickExtra(source), QStringLiteral("EmployeeWizardController.addExtraPhoto"));
}

void EmployeeWizardController::removeExtraPhoto(int index)
{
    photos()->removeExtra(index);
}

QDateTime EmployeeWizardController::pickerFirstDate() const
{
    return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
}

QDateTime EmployeeWizardController::pickerLastDate() const
{
    return QDateTime::currentDateTime().addSecs(86400);
}

QCoro::Task<std::optional<QString>> EmployeeWizardController::pickOne(int source)
{
    InspectionPhotoPicker &picker = InspectionPhotoPicker::current();
    // Any source other than Camera opens the gallery, limited here to one photo. An empty choice
    // becomes nullopt, on which both callers stop and leave the photos as they were.
    if (source == Camera)
        co_return co_await picker.takeWithCamera();
    const QStringList paths = co_await picker.pickFromGallery(false);
    if (paths.isEmpty())
        co_return std::nullopt;
    co_return paths.first();
}

// The key is taken by value because the coroutine outlives the pickImage() call; a reference could
// dangle once the picker suspends it.
QCoro::Task<> EmployeeWizardController::pickInto(QString key, int source)
{
    // An unknown key is dropped before the picker opens, so the user is not asked for a photo that
    // has no slot.
    if (!InspectionPhotos::isSlotKey(key))
        co_return;
    co_await runAction(guard(), ActionReport(kSourceFailure), [this, key, source](const ActionGuard &g) -> QCoro::Task<> {
        // The wait goes through g, so a page closed while the picker is open ends the action here,
        // before photos() is touched.
        const std::optional<QString> path = co_await g(pickOne(source));
        if (!path)
            co_return;
        const QByteArray bytes = InspectionPhotos::encodeJpeg(*path);
        photos()->setSlotWithBytes(key, *path, bytes);
    });
}

QCoro::Task<> EmployeeWizardController::pickExtra(int source)
{
    co_await runAction(guard(), ActionReport(), [this, source](const ActionGuard &g) -> QCoro::Task<> {
        const std::optional<QString> path = co_await g(pickOne(source));
        if (!path)
            co_return;
        const QByteArray bytes = InspectionPhotos::encodeJpeg(*path);
        photos()->appendExtraWithBytes(*path, bytes);
    });
}

QCoro::Task<QStringList> EmployeeWizardController::uploadWizardPhotos(const QString &prefix, const ActionGuard &g)
{
    setUploadStatus(QStringLiteral("Préparation des photos..."));
    // The clock is read when a name is requested, not when the list is prepared, so each photo's
    // name carries the time of its own upload.
    const auto stamp = [] { return QString::number(QDateTime::currentMSecsSinceEpoch()); };
    QList<InspectionUpload> list = photoModel().uploads([](const QString &) { return QString(); },
                                                        [](int) { return QString(); });
    int slotUploads = 0;
    // Slot photos are numbered from 1 and extras from 0, each in list order. Five slots and two
    // extras end in _1.jpg to _5.jpg, then _0.jpg and _1.jpg after the "extra_" prefix.
    for (InspectionUpload &photo : list) {
        if (photo.role != QLatin1String("extra")) {
            const int n = ++slotUploads;
            photo.nameAtUpload = [prefix, n, stamp] { return prefix + stamp() + QStringLiteral("_%1.jpg").arg(n); };
        }
    }
    int extraIndex = 0;
    for (InspectionUpload &photo : list) {
        if (photo.role == QLatin1String("extra")) {
            const int i = extraIndex++;
            photo.nameAtUpload = [prefix, i, stamp] {
                return prefix + QStringLiteral("extra_") + stamp() + QStringLiteral("_%1.jpg").arg(i);
            };
        }
    }
    const int extras = extraIndex;
    co_return co_await photos()->upload(_reports, std::move(list),
                                        [this, slotUploads, extras](const QString &, int position, int) {
                                            // This relies on slot photos standing ahead of extras
                                            // in the list. With 5 slots and 2 extras, positions 1
                                            // to 5 show "Envoi photo 1/5..." to "5/5...", position
                                            // 6 announces "(2)" extras once, and position 7 leaves
                                            // that text in place.
                                            if (position <= slotUploads)
                                                setUploadStatus(QStringLiteral("Envoi photo %1/5...").arg(position));
                                            else if (position == slotUploads + 1)
                                                setUploadStatus(QStringLiteral("Envoi des photos supplémentaires (%1)...")
                                                                    .arg(extras));
                                        },
                                        g);
}

QString EmployeeWizardController::rentalPath() const
{
    // Without a rental id the path ends in 0.
    return QStringLiteral("/api/locations/%1").arg(_locationId.value_or(0));
}

#include "moc_employee_wizard_controller.cpp"
