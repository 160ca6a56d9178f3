#pragma once

#include "controllers/inspection/inspection_photos.h"
#include "core/registry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class ActionGuard;
class EtatDesLieuxRepository;
class LocationRepository;

/// What the departure and return inspections share: the rental's id, the photos, the mileage,
/// notes and fuel entries, the save's progress, and the record of what a save already sent, so
/// that a retry after a partial failure sends only what failed or changed.
class InspectionController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base of the inspection controllers")
    Q_PROPERTY(InspectionPhotos *photos READ photos CONSTANT)
    Q_PROPERTY(bool hasLocationId READ hasLocationId CONSTANT)
    Q_PROPERTY(int locationId READ locationIdOrZero CONSTANT)
    Q_PROPERTY(QString kmText READ kmText WRITE setKmText NOTIFY kmTextChanged)
    Q_PROPERTY(QString notesText READ notesText WRITE setNotesText NOTIFY notesTextChanged)
    Q_PROPERTY(int fuelLevel READ fuelLevel WRITE setFuelLevel NOTIFY fuelLevelChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(QString uploadStatus READ uploadStatus NOTIFY uploadStatusChanged)
    Q_PROPERTY(double uploadProgress READ uploadProgress NOTIFY uploadProgressChanged)

public:
    explicit InspectionController(int initialFuel, QObject *parent = nullptr);

    [[nodiscard]] InspectionPhotos *photos() { return &_photos; }
    [[nodiscard]] const InspectionPhotos &photoModel() const { return _photos; }
    [[nodiscard]] std::optional<int> locationId() const { return _locationId; }
    [[nodiscard]] bool hasLocationId() const { return _locationId.has_value(); }
    [[nodiscard]] int locationIdOrZero() const { return _locationId.value_or(0); }
    [[nodiscard]] QString kmText() const { return _kmText; }
    void setKmText(const QString &text);
    [[nodiscard]] QString notesText() const { return _notesText; }
    void setNotesText(const QString &text);
    [[nodiscard]] int fuelLevel() const { return _fuelLevel; }
    void setFuelLevel(int level);
    [[nodiscard]] bool isSubmitting() const { return _isSubmitting; }
    [[nodiscard]] QString uploadStatus() const { return _uploadStatus; }
    [[nodiscard]] double uploadProgress() const { return _uploadProgress; }

    /// The fuel slider's value, cut to a whole number towards zero.
    Q_INVOKABLE void setFuelFromSlider(double value);
    /// The mileage text as a whole number; none when it is empty or not a number.
    [[nodiscard]] std::optional<int> typedKm() const;
    /// The mileage text as the difference and discrepancy rules read it: 0 when not a number.
    [[nodiscard]] int kmOrZero() const;

    /// The integer under "location_id" of a route's argument map; none otherwise.
    [[nodiscard]] static std::optional<int> readLocationId(const QVariant &args);
    /// A date-time as the rental and report bodies carry it: local ISO-8601 without a zone.
    [[nodiscard]] static QString localIso(const QDateTime &dateTime);
    /// The inspection screens' long date: "EEEE dd MMMM yyyy HH:mm" in French.
    [[nodiscard]] static QString longDate(const QDateTime &dateTime);
    /// The local date-time made of a picked day and a picked time (seconds zero); none when the
    /// day is not a date.
    [[nodiscard]] static std::optional<QDateTime> combinePicked(const QVariant &day, int hour, int minute);

signals:
    void kmTextChanged();
    void notesTextChanged();
    void fuelLevelChanged();
    void isSubmittingChanged();
    void uploadStatusChanged();
    void uploadProgressChanged();

protected:
    /// The page closes itself: back, then "Erreur" / "Paramètre 'location_id' manquant.".
    void closeForMissingId();
    /// Sets the busy state; clearing it also clears the stage text and the progress.
    void setSubmitting(bool value);
    void setUploadStatus(const QString &status);
    void setUploadProgress(double progress);
    /// Uploads the photos with the stage text and progress of each.
    QCoro::Task<QStringList> uploadPhotos(QList<InspectionUpload> list, const ActionGuard &guard);
    /// Updates the rental unless this body was already written by an earlier attempt.
    QCoro::Task<> updateRentalOnce(QVariantMap body, const ActionGuard &guard);
    /// Creates the report once; a later attempt with another body updates the one created.
    QCoro::Task<> saveReportOnce(QVariantMap body, const ActionGuard &guard);
    static void bump(bool rentals, bool cars, bool dashboard);
    [[nodiscard]] bool isClosed() const { return _closed; }
    void onClose() override { _closed = true; }

    EtatDesLieuxRepository *_reports = nullptr;
    LocationRepository *_locations = nullptr;
    std::optional<int> _locationId;

private:
    InspectionPhotos _photos;
    QString _kmText;
    QString _notesText;
    int _fuelLevel = 0;
    bool _isSubmitting = false;
    bool _closed = false;
    QString _uploadStatus;
    double _uploadProgress = 0;
    std::optional<QVariantMap> _rentalWritten;
    std::optional<int> _reportId;
    QVariantMap _reportWritten;
};
