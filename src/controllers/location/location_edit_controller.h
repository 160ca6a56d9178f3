#pragma once

#include "controllers/form_controller.h"
#include "core/registry.h"
#include "data/models/location.h"
#include "services/upload_service.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class LocationRepository;

/// The rental edit page: dates, mileage and fuel, prices, the deposit and its photos, the return
/// notes, saved in one partial update; a finished rental without a real end is reopened.
class LocationEditController : public FormController, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the /rental-edit route")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY loadedChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadedChanged)
    Q_PROPERTY(QString startDateText READ startDateText NOTIFY datesChanged)
    Q_PROPERTY(QString plannedEndDateText READ plannedEndDateText NOTIFY datesChanged)
    Q_PROPERTY(QString actualStartDateText READ actualStartDateText NOTIFY datesChanged)
    Q_PROPERTY(QString actualEndDateText READ actualEndDateText NOTIFY datesChanged)
    Q_PROPERTY(int fuelDepart READ fuelDepart NOTIFY fuelChanged)
    Q_PROPERTY(int fuelRetour READ fuelRetour NOTIFY fuelChanged)
    Q_PROPERTY(QStringList imagesCaution READ imagesCaution NOTIFY imagesChanged)
    Q_PROPERTY(QVariantList newGuaranteeImages READ newGuaranteeImagesValue NOTIFY imagesChanged)
    /// The photo strip: the kept server photos, then the new ones; each "path", "existing", "index",
    /// "source" (what the thumbnail shows) and "image" (what the viewer opens).
    Q_PROPERTY(QVariantList guaranteePhotos READ guaranteePhotos NOTIFY imagesChanged)
    Q_PROPERTY(QString kmDepartError READ kmDepartError NOTIFY formChanged)
    /// The field texts by key, for the page's bindings.
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY formChanged)

public:
    static constexpr const char *KmDepart = "kmDepart";
    static constexpr const char *KmRetour = "kmRetour";
    static constexpr const char *PrixJournalier = "prixJournalier";
    static constexpr const char *Frais = "fraisSupplementaires";
    static constexpr const char *Remise = "remise";
    static constexpr const char *MontantCaution = "montantCaution";
    static constexpr const char *TypeCaution = "typeCaution";
    static constexpr const char *NumeroCaution = "numeroCaution";
    static constexpr const char *NotesRetour = "notesRetour";

    explicit LocationEditController(QObject *parent = nullptr);

    /// Reads the rental id (the route's bare integer) and loads the rental.
    void onInit() override;
    void onClose() override;

    void setRentalId(int id) { _rentalId = id; }
    [[nodiscard]] int rentalId() const { return _rentalId; }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool isLoaded() const { return _currentRental.has_value(); }
    [[nodiscard]] bool loadFailed() const { return _loadFailed; }
    [[nodiscard]] const std::optional<Location> &currentRental() const { return _currentRental; }
    [[nodiscard]] const QDateTime &startDate() const { return _startDate; }
    [[nodiscard]] const QDateTime &plannedEndDate() const { return _plannedEndDate; }
    [[nodiscard]] const std::optional<QDateTime> &actualStartDate() const { return _actualStartDate; }
    [[nodiscard]] const std::optional<QDateTime> &actualEndDate() const { return _actualEndDate; }
    [[nodiscard]] int dayCountMode() const { return _dayCountMode; }
    [[nodiscard]] QString startDateText() const;
    [[nodiscard]] QString plannedEndDateText() const;
    [[nodiscard]] QString actualStartDateText() const;
    [[nodiscard]] QString actualEndDateText() const;
    [[nodiscard]] int fuelDepart() const { return _fuelDepart; }
    [[nodiscard]] int fuelRetour() const { return _fuelRetour; }
    [[nodiscard]] const QStringList &imagesCaution() const { return _imagesCaution; }
    [[nodiscard]] const QList<PickedFile> &newGuaranteeImages() const { return _newGuaranteeImages; }
    [[nodiscard]] QString kmDepartError() const;
    [[nodiscard]] QVariantList guaranteePhotos() const;
    [[nodiscard]] QVariantMap texts() const;

    /// Loads the rental and fills the form; a failure keeps saving off and offers a retry.
    QCoro::Task<> fetchLocation();
    Q_INVOKABLE void retryLoad();
    Q_INVOKABLE void setFieldText(const QString &key, const QString &text) { setText(key, text); }

    /// `which`: "start", "plannedEnd", "actualStart", "actualEnd"; the picked day at local
    /// midnight. Nothing for a cancelled picker.
    Q_INVOKABLE void pickDate(const QString &which, const QVariant &day);
    /// The picker's starting day for a tile (today for an unset real date).
    Q_INVOKABLE QVariant pickerInitialDate(const QString &which) const;
    Q_INVOKABLE QVariant pickerFirstDate() const;
    Q_INVOKABLE QVariant pickerLastDate() const;
    /// A slider position: its integer part is stored (12.5 -> 12).
    Q_INVOKABLE void setFuelDepart(double value);
    Q_INVOKABLE void setFuelRetour(double value);
    /// Picked photos (PickedFile values) added after the others.
    void addGuaranteeImages(const QVariantList &files);
    /// The image picker, several at a time, each photo re-encoded as JPEG at quality 70 and added
    /// after the others; a failure shows "Action impossible: " and the reason, adding none.
    QCoro::Task<> pickGuaranteeImages();
    Q_INVOKABLE void pickGuaranteePhotos();
    Q_INVOKABLE void removeNewFile(int index);
    Q_INVOKABLE void removeExistingImage(int index);

    /// The request body, `uploaded` following the kept photos.
    [[nodiscard]] QVariantMap buildBody(const QStringList &uploaded) const;
    /// Validates, uploads the new photos, patches the rental (and the car of a reopened one),
    /// then closes the page.
    QCoro::Task<> updateRental();
    Q_INVOKABLE void save();

signals:
    void isLoadingChanged();
    void loadedChanged();
    void datesChanged();
    void fuelChanged();
    void imagesChanged();

private:
    void setLoading(bool value);
    void fillFrom(const Location &rental);
    [[nodiscard]] QVariantList newGuaranteeImagesValue() const;

    LocationRepository *_repository = nullptr;
    int _rentalId = 0;
    bool _isLoading = false;
    bool _loadFailed = false;
    bool _closed = false;
    std::optional<Location> _currentRental;
    QDateTime _startDate = QDateTime::currentDateTime();
    QDateTime _plannedEndDate = QDateTime::currentDateTime();
    int _dayCountMode = 0;
    std::optional<QDateTime> _actualStartDate;
    std::optional<QDateTime> _actualEndDate;
    int _fuelDepart = 0;
    int _fuelRetour = 0;
    QStringList _imagesCaution;
    QList<PickedFile> _newGuaranteeImages;
};
