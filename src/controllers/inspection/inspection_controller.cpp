/*
 * Holds the entries an inspection screen edits and carries out the server steps of its save: photo
 * upload, rental update, report creation. The rental id is taken from the route's arguments at
 * construction, and the rental update dereferences it, so a save needs an id. The rental and
 * report steps record the body they sent once the request has succeeded, so repeating a save on
 * the same object skips what is already written. The guard is passed by reference into coroutines
 * and has to outlive the awaited task.
 */
#include "controllers/inspection/inspection_controller.h"

#include "core/api_client.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"
#include "core/utils/guarded_action.h"
#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"
#include "core/utils/observable.h"
#include "data/repositories/registered_repository.h"
#include "data/repositories/etat_des_lieux_repository.h"
#include "data/repositories/location_repository.h"

#include <QJsonValue>
#include <QMetaType>
#include <QTimer>

#include <cmath>

InspectionController::InspectionController(int initialFuel, QObject *parent)
    : QObject(parent), _fuelLevel(initialFuel)
{
    _reports = registeredRepository<EtatDesLieuxRepository>();
    _locations = Registry::instance().find<LocationRepository>();
    // Read once here: `hasLocationId` and `locationId` are CONSTANT properties, so QML would not
    // notice an id that changed later.
    _locationId = readLocationId(Navigator::instance().arguments());
}

void InspectionController::setKmText(const QString &text)
{
    setObservable(this, _kmText, text, &InspectionController::kmTextChanged);
}

void InspectionController::setNotesText(const QString &text)
{
    setObservable(this, _notesText, text, &InspectionController::notesTextChanged);
}

void InspectionController::setFuelLevel(int level)
{
    // Clamped before it is compared and stored: 130 becomes 100 and -5 becomes 0.
    setObservable(this, _fuelLevel, std::clamp(level, 0, 100), &InspectionController::fuelLevelChanged);
}

void InspectionController::setFuelFromSlider(double value)
{
    // NaN and infinity have no int value, so they leave the level as it was; 79.9 becomes 79.
    if (std::isfinite(value))
        setFuelLevel(static_cast<int>(std::trunc(value)));
}

std::optional<int> InspectionController::typedKm() const
{
    const NumberFormat::TypedNumber<int> typed = NumberFormat::readTypedWholeNumber(_kmText);
    return typed.isNumber() ? std::optional<int>(typed.value) : std::nullopt;
}

int InspectionController::kmOrZero() const
{
    // An empty field and a typed 0 look the same here; a caller that must tell them apart uses
    // `typedKm`.
    return typedKm().value_or(0);
}

std::optional<int> InspectionController::readLocationId(const QVariant &args)
{
    if (args.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariant value = args.toMap().value(QStringLiteral("location_id"));
    // The stored type decides, not convertibility: a string "12" or a bool gives none, although
    // QVariant could convert both to an int.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        bool ok = false;
        const int id = value.toInt(&ok);
        return ok ? std::optional<int>(id) : std::nullopt;
    }
    case QMetaType::Double: {
        // QML hands whole numbers over as doubles.
        const double number = value.toDouble();
        // 12.0 gives 12 while 12.5 gives none; the bound is tested before the cast because casting
        // a double outside int's range is undefined.
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 2147483647.0)
            return static_cast<int>(number);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString InspectionController::localIso(const QDateTime &dateTime)
{
    return IsoDate::toIsoString(dateTime.toLocalTime());
}

QString InspectionController::longDate(const QDateTime &dateTime)
{
    return DateFormat::format(dateTime.toLocalTime(), QStringLiteral("EEEE dd MMMM yyyy HH:mm"), DateFormat::french());
}

std::optional<QDateTime> InspectionController::combinePicked(const QVariant &day, int hour, int minute)
{
    // The hour and minute are checked first because QTime would turn 24:00 into an invalid time
    // rather than report it.
    if (!day.isValid() || day.isNull() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    const QDateTime picked = day.toDateTime();
    if (!picked.isValid())
        return std::nullopt;
    // The day is read in local time: a picker value of 9 March 23:00 UTC means 10 March in a zone
    // one hour ahead. Its own time of day is dropped for the picked one.
    return QDateTime(picked.toLocalTime().date(), QTime(hour, minute));
}

void InspectionController::closeForMissingId()
{
    // After the route has finished opening: closing it from inside its own binding would not do.
    QTimer::singleShot(0, &Navigator::instance(), [] {
        // The navigator is the timer's context and nothing of this controller is captured, so the
        // callback does not depend on the controller still existing.
        Navigator::instance().back();
        ToastService::showError(QStringLiteral("Erreur"), QStringLiteral("Paramètre 'location_id' manquant."));
    });
}

void InspectionController::setSubmitting(bool value)
{
    // Cleared before the busy flag changes, so a handler of `isSubmittingChanged` already sees an
    // empty status and zero progress.
    if (!value) {
        setUploadStatus(QString());
        setUploadProgress(0);
    }
    setObservable(this, _isSubmitting, value, &InspectionController::isSubmittingChanged);
}

void InspectionController::setUploadStatus(const QString &status)
{
    setObservable(this, _uploadStatus, status, &InspectionController::uploadStatusChanged);
}

void InspectionController::setUploadProgress(double progress)
{
    setObservable(this, _uploadProgress, progress, &InspectionController::uploadProgressChanged);
}

QCoro::Task<QStringList> InspectionController::uploadPhotos(QList<InspectionUpload> list, const ActionGuard &guard)
{
    co_return co_await _photos.upload(_reports, std::move(list),
                                      [this](const QString &fileName, int position, int count) {
                                          // The callback runs before the photo is sent: the second
                                          // of five shows 0.4, and the last shows 1.0 while it is
                                          // still uploading. `count` is at least 1 here, since an
                                          // empty list makes no call.
                                          setUploadProgress(static_cast<double>(position) / count);
                                          setUploadStatus(QStringLiteral("Uploader %1...").arg(fileName));
                                      },
                                      guard);
}

QCoro::Task<> InspectionController::updateRentalOnce(QVariantMap body, const ActionGuard &guard)
{
    // Just the last body written is kept, so going from A to B and back to A sends A again.
    if (_rentalWritten && *_rentalWritten == body)
        co_return;
    co_await guard(_locations->updateRental(*_locationId, body));
    // Reached only when the request did not throw; after a failure the same body is sent again at
    // the next attempt.
    _rentalWritten = body;
}

QCoro::Task<> InspectionController::saveReportOnce(QVariantMap body, const ActionGuard &guard)
{
    // Once an id is known the report exists, so a changed body becomes an update instead of a
    // second report.
    if (_reportId) {
        if (_reportWritten == body)
            co_return;
        co_await guard(_reports->updateEtatDesLieux(*_reportId, body));
        _reportWritten = body;
        co_return;
    }
    const QJsonObject created = co_await guard(_reports->createEtatDesLieux(body));
    const QJsonValue id = created.value(QStringLiteral("id"));
    if (id.isDouble())
        _reportId = id.toInt();
    _reportWritten = body;
}

void InspectionController::bump(bool rentals, bool cars, bool dashboard)
{
    Registry &registry = Registry::instance();
    // Without a registered refresh service the notifications are skipped, and the save itself is
    // unaffected.
    if (!registry.isRegistered<DataRefreshService>())
        return;
    DataRefreshService *refresh = registry.find<DataRefreshService>();
    if (rentals)
        refresh->notifyRentalUpdate();
    if (cars)
        refresh->notifyCarUpdate();
    if (dashboard)
        refresh->notifyDashboardUpdate();
}

#include "moc_inspection_controller.cpp"
