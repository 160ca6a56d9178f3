#pragma once

#include "controllers/inspection/inspection_controller.h"
#include "core/utils/guarded_action.h"
#include "data/models/location.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

/// What the employee's departure and return wizards share: the rental handed over as the route
/// argument, the steps, the photos read into memory when picked, the certification, and the
/// submission's stage texts.
class EmployeeWizardController : public InspectionController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base of the employee wizards")
    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY canGoNextChanged)
    Q_PROPERTY(bool isCertified READ isCertified WRITE setCertified NOTIFY isCertifiedChanged)
    Q_PROPERTY(bool kmDiscrepancy READ kmDiscrepancy NOTIFY kmDiscrepancyChanged)
    Q_PROPERTY(QString progressMessage READ uploadStatus NOTIFY uploadStatusChanged)
    /// Slot key -> a "data:" address of the photo's bytes, or "" for an empty slot.
    Q_PROPERTY(QVariantMap photoUrls READ photoUrls NOTIFY photosUpdated)
    Q_PROPERTY(QVariantList extraPhotoUrls READ extraPhotoUrls NOTIFY photosUpdated)
    Q_PROPERTY(int photoCount READ photoCount NOTIFY photosUpdated)
    Q_PROPERTY(int extraCount READ extraCount NOTIFY photosUpdated)
    Q_PROPERTY(QString photoCountText READ photoCountText NOTIFY photosUpdated)
    Q_PROPERTY(QString extraCountText READ extraCountText NOTIFY photosUpdated)
    Q_PROPERTY(QString fuelText READ fuelText NOTIFY fuelLevelChanged)
    Q_PROPERTY(QString carTitle READ carTitle CONSTANT)
    Q_PROPERTY(QString plateText READ plateText CONSTANT)
    Q_PROPERTY(QString carKmText READ carKmText CONSTANT)
    Q_PROPERTY(QString clientLine READ clientLine CONSTANT)
    Q_PROPERTY(bool hasLocation READ hasLocation CONSTANT)

public:
    /// Where a photo comes from.
    enum Source { Camera = 0, Gallery = 1 };
    Q_ENUM(Source)

    [[nodiscard]] const std::optional<Location> &location() const { return _location; }
    [[nodiscard]] bool hasLocation() const { return _location.has_value(); }
    [[nodiscard]] int currentStep() const { return _currentStep; }
    [[nodiscard]] virtual int lastStep() const = 0;
    /// Whether the current step is complete.
    [[nodiscard]] bool canGoNext() const;
    [[nodiscard]] bool isCertified() const { return _isCertified; }
    void setCertified(bool value);
    [[nodiscard]] bool kmDiscrepancy() const { return _kmDiscrepancy; }
    [[nodiscard]] QVariantMap photoUrls() const;
    [[nodiscard]] QVariantList extraPhotoUrls() const;
    [[nodiscard]] int photoCount() const { return photoModel().filledSlotCount(); }
    [[nodiscard]] int extraCount() const { return photoModel().extraCount(); }
    [[nodiscard]] QString photoCountText() const;
    [[nodiscard]] QString extraCountText() const;
    [[nodiscard]] QString fuelText() const;
    [[nodiscard]] QString carTitle() const;
    [[nodiscard]] QString plateText() const;
    [[nodiscard]] QString carKmText() const;
    [[nodiscard]] QString clientLine() const;

    /// The next step, or the submission from the last one; an incomplete step says so and stays.
    Q_INVOKABLE void nextStep();
    Q_INVOKABLE void prevStep();
    /// One photo into a slot, its bytes read at once.
    Q_INVOKABLE void pickImage(const QString &key, int source);
    Q_INVOKABLE void clearPhoto(const QString &key);
    /// One damage photo.
    Q_INVOKABLE void addExtraPhoto(int source);
    /// An index outside the list changes nothing.
    Q_INVOKABLE void removeExtraPhoto(int index);
    /// The date picker's bounds: 1 January 2020, and now plus one day.
    Q_INVOKABLE QDateTime pickerFirstDate() const;
    Q_INVOKABLE QDateTime pickerLastDate() const;

    QCoro::Task<> pickInto(QString key, int source);
    QCoro::Task<> pickExtra(int source);
    /// The submission (the certification first).
    virtual QCoro::Task<> submit() = 0;

signals:
    void currentStepChanged();
    void canGoNextChanged();
    void isCertifiedChanged();
    void kmDiscrepancyChanged();
    void photosUpdated();

protected:
    EmployeeWizardController(int initialFuel, QObject *parent);

    /// Whether step `step` is complete.
    [[nodiscard]] virtual bool stepComplete(int step) const = 0;
    /// Takes the route argument as the rental; false when it is none.
    bool takeLocation();
    void setKmDiscrepancy(bool value);
    /// A picked file read as the bytes to upload (re-encoded as JPEG at quality 70).
    static QCoro::Task<std::optional<QString>> pickOne(int source);
    /// "Préparation des photos...", then uploads named `prefix` + ms + "_" + n (slots from 1) and
    /// `prefix` + "extra_" + ms + "_" + i (extras from 0), each photo's stage text before it.
    QCoro::Task<QStringList> uploadWizardPhotos(const QString &prefix, const ActionGuard &guard);
    /// The rental's path as reports name it.
    [[nodiscard]] QString rentalPath() const;
    /// Guard of the wizard's actions: the page closed ends them.
    [[nodiscard]] ActionGuard guard() { return ActionGuard(this, [this] { return isClosed(); }); }
    /// The busy state of the submission.
    [[nodiscard]] std::function<void(bool)> busyFlag() { return [this](bool busy) { setSubmitting(busy); }; }

    std::optional<Location> _location;

private:
    int _currentStep = 0;
    bool _isCertified = false;
    bool _kmDiscrepancy = false;
};
