#pragma once

#include "controllers/inspection/inspection_controller.h"
#include "data/models/location.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

/// The administrator's return inspection ("/admin-return-vehicle"): the contract's recap with its
/// departure photos and extensions, then the final mileage, fuel, real return date and five
/// photos; the validation creates the "retour" report and closes the rental.
class EtatLieuxRetourController : public InspectionController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the /admin-return-vehicle route")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasRental READ hasRental NOTIFY rentalChanged)
    Q_PROPERTY(int kmDifference READ kmDifference NOTIFY kmDifferenceChanged)
    Q_PROPERTY(int fuelDifference READ fuelDifference NOTIFY fuelDifferenceChanged)
    Q_PROPERTY(QString kmDifferenceText READ kmDifferenceText NOTIFY kmDifferenceChanged)
    Q_PROPERTY(QString fuelDifferenceText READ fuelDifferenceText NOTIFY fuelDifferenceChanged)
    Q_PROPERTY(QDateTime actualReturnDate READ actualReturnDate WRITE setActualReturnDate NOTIFY actualReturnDateChanged)
    Q_PROPERTY(QString actualReturnDateText READ actualReturnDateText NOTIFY actualReturnDateChanged)
    Q_PROPERTY(QStringList departPhotos READ departPhotos NOTIFY departPhotosChanged)
    /// The departure photos' addresses (the logo's rule).
    Q_PROPERTY(QStringList departPhotoUrls READ departPhotoUrls NOTIFY departPhotosChanged)
    Q_PROPERTY(QVariantList prolongations READ prolongationValues NOTIFY prolongationsChanged)
    /// One row per extension: "title", "subtitle", "date".
    Q_PROPERTY(QVariantList prolongationRows READ prolongationRows NOTIFY prolongationsChanged)
    /// The recap's rows: "key", "icon", "label", "value", "tone" ("", "accent", "red") and "bold".
    Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY summaryChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)

public:
    static constexpr int InitialFuel = 50;
    static constexpr qint64 PickerReachSeconds = 31536000;

    explicit EtatLieuxRetourController(QObject *parent = nullptr);

    /// Without an integer rental id the page closes itself; otherwise the load starts.
    void onInit() override;
    /// The rental, its extensions, then its reports, one after another.
    QCoro::Task<> fetchDetails();
    void updateKmDifference();
    void updateFuelDifference();

    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool hasRental() const { return _rental.has_value(); }
    [[nodiscard]] const std::optional<Location> &rental() const { return _rental; }
    [[nodiscard]] int kmDifference() const { return _kmDifference; }
    [[nodiscard]] int fuelDifference() const { return _fuelDifference; }
    /// "+ 150 KM parcourus" while the difference is 1 or more, else "".
    [[nodiscard]] QString kmDifferenceText() const;
    /// "-30%" or "+7%", "" while there is no difference.
    [[nodiscard]] QString fuelDifferenceText() const;
    [[nodiscard]] QDateTime actualReturnDate() const { return _actualReturnDate; }
    void setActualReturnDate(const QDateTime &date);
    [[nodiscard]] QString actualReturnDateText() const { return longDate(_actualReturnDate); }
    [[nodiscard]] QStringList departPhotos() const { return _departPhotos; }
    [[nodiscard]] QStringList departPhotoUrls() const;
    [[nodiscard]] const QList<QJsonObject> &prolongations() const { return _prolongations; }
    [[nodiscard]] QVariantList prolongationValues() const;
    [[nodiscard]] QVariantList prolongationRows() const;
    [[nodiscard]] QVariantList summaryRows() const;
    /// The value of one recap row by its key ("client", "delay"...); "" when the row is absent.
    [[nodiscard]] QString summaryValue(const QString &key) const;
    /// The five photos and a mileage text.
    [[nodiscard]] bool canSubmit() const;

    Q_INVOKABLE void takePhoto(const QString &key);
    Q_INVOKABLE void pickPhoto(const QString &key);
    Q_INVOKABLE void clearPhoto(const QString &key);
    Q_INVOKABLE void pickAdditionalPhotos();
    Q_INVOKABLE void removeAdditionalPhoto(int index);
    /// Gallery photos into the slots by position (replacing), the sixth on to the additional photos.
    Q_INVOKABLE void pickBatchGallery();
    /// Uploads, the "retour" report, the rental closed, the counters and the dashboard. Ignored
    /// while a validation runs.
    Q_INVOKABLE void submitReturn();
    QCoro::Task<> runSubmit();

    /// The date picker's bounds and first day shown.
    Q_INVOKABLE QDateTime pickerFirstDate() const;
    Q_INVOKABLE QDateTime pickerLastDate() const;
    Q_INVOKABLE QDateTime pickerInitialDate() const;
    Q_INVOKABLE void applyPickedDateTime(const QVariant &day, int hour, int minute);

signals:
    void isLoadingChanged();
    void rentalChanged();
    void kmDifferenceChanged();
    void fuelDifferenceChanged();
    void actualReturnDateChanged();
    void departPhotosChanged();
    void prolongationsChanged();
    void summaryChanged();
    void canSubmitChanged();

private:
    QCoro::Task<> pickInto(QString key, bool camera);
    QCoro::Task<> pickMany(bool byPosition);
    void setLoading(bool value);

    std::optional<Location> _rental;
    bool _isLoading = true;
    int _kmDifference = 0;
    int _fuelDifference = 0;
    QDateTime _actualReturnDate = QDateTime::currentDateTime();
    QStringList _departPhotos;
    QList<QJsonObject> _prolongations;
};
