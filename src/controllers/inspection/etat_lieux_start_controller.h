#pragma once

#include "controllers/inspection/inspection_controller.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// The administrator's departure inspection ("/etat-des-lieux"): the car handed over with its
/// mileage, fuel, real start date and five photos; the save updates the rental and creates the
/// "depart" report.
class EtatLieuxStartController : public InspectionController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the /etat-des-lieux route")
    Q_PROPERTY(bool isCertified READ isCertified WRITE setCertified NOTIFY isCertifiedChanged)
    Q_PROPERTY(int referenceKm READ referenceKm NOTIFY referenceKmChanged)
    Q_PROPERTY(bool kmDiscrepancy READ kmDiscrepancy NOTIFY kmDiscrepancyChanged)
    Q_PROPERTY(QDateTime actualStartDate READ actualStartDate WRITE setActualStartDate NOTIFY actualStartDateChanged)
    Q_PROPERTY(QString actualStartDateText READ actualStartDateText NOTIFY actualStartDateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(QString infoText READ infoText CONSTANT)
    Q_PROPERTY(QString discrepancyText READ discrepancyText NOTIFY discrepancyTextChanged)

public:
    static constexpr int InitialFuel = 80;

    explicit EtatLieuxStartController(QObject *parent = nullptr);

    /// Without a rental id the page closes itself; otherwise the car's mileage is loaded.
    void onInit() override;
    QCoro::Task<> fetchInitialData();
    /// `kmDiscrepancy`: the typed mileage (0 when not a number) below a recorded one above 0.
    void checkDiscrepancy();

    [[nodiscard]] bool isCertified() const { return _isCertified; }
    void setCertified(bool value);
    [[nodiscard]] int referenceKm() const { return _referenceKm; }
    [[nodiscard]] bool kmDiscrepancy() const { return _kmDiscrepancy; }
    [[nodiscard]] QDateTime actualStartDate() const { return _actualStartDate; }
    void setActualStartDate(const QDateTime &date);
    [[nodiscard]] QString actualStartDateText() const { return longDate(_actualStartDate); }
    [[nodiscard]] QString infoText() const;
    [[nodiscard]] QString discrepancyText() const;
    /// Five photos, a mileage text, the certification, and a note when the mileage is below the record.
    [[nodiscard]] bool canSave() const;

    Q_INVOKABLE void takePhoto(const QString &key);
    Q_INVOKABLE void pickPhotoFromGallery(const QString &key);
    Q_INVOKABLE void clearPhoto(const QString &key);
    Q_INVOKABLE void captureExtraPhoto();
    Q_INVOKABLE void removeExtraPhoto(int index);
    /// Gallery photos to the empty slots in order, the rest to the additional photos.
    Q_INVOKABLE void pickBatchGallery();
    /// Gallery photos appended to the additional photos; a failing picker shows nothing.
    Q_INVOKABLE void pickExtraFromGallery();
    /// Uploads, the rental update, the "depart" report, the counters and the dashboard. Ignored
    /// while a save runs.
    Q_INVOKABLE void save();
    QCoro::Task<> runSave();

    /// The date picker's bounds: 1 January 2020, and now plus one day.
    Q_INVOKABLE QDateTime pickerFirstDate() const;
    Q_INVOKABLE QDateTime pickerLastDate() const;
    /// The picked day and time become `actualStartDate`; a cancelled picker gives no day.
    Q_INVOKABLE void applyPickedDateTime(const QVariant &day, int hour, int minute);

    QCoro::Task<> takePhotoInto(QString key);
    QCoro::Task<> pickPhotoInto(QString key);
    QCoro::Task<> captureExtra();
    QCoro::Task<> pickBatch();
    QCoro::Task<> pickExtras();

signals:
    void isCertifiedChanged();
    void referenceKmChanged();
    void kmDiscrepancyChanged();
    void actualStartDateChanged();
    void canSaveChanged();
    void discrepancyTextChanged();

private:
    void setReferenceKm(int km);
    void setKmDiscrepancy(bool value);

    bool _isCertified = false;
    int _referenceKm = 0;
    bool _kmDiscrepancy = false;
    QDateTime _actualStartDate = QDateTime::currentDateTime();
};
