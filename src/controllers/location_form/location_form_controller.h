#pragma once

#include "controllers/form_controller.h"
#include "controllers/paged_list_model.h"
#include "core/registry.h"
#include "data/models/location.h"
#include "data/models/voiture.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class Debouncer;
class LocationFormRepository;
class VoitureRepository;
class ClientRepository;
class LocationRepository;

/// One guarantee document waiting to be sent: its name, where it is on disk and its length.
struct GuaranteeFile
{
    QString name;
    QString path;
    qint64 size = 0;

    [[nodiscard]] QVariantMap toVariant() const;
    friend bool operator==(const GuaranteeFile &, const GuaranteeFile &) = default;
};

/// The new-rental wizard: client, dates, car and negotiated price, advance, guarantee and its
/// documents, the declaration, the totals the steps show, and the contract's activation.
class LocationFormController : public FormController, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the new-rental route")

    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(bool canProceed READ canProceed NOTIFY stateChanged)
    Q_PROPERTY(QString clientQuery READ clientQuery NOTIFY clientQueryChanged)
    Q_PROPERTY(QVariantList clientResults READ clientResults NOTIFY clientResultsChanged)
    Q_PROPERTY(QVariant selectedClient READ selectedClient NOTIFY selectedClientChanged)
    Q_PROPERTY(bool blacklistOverride READ blacklistOverride WRITE setBlacklistOverride NOTIFY blacklistOverrideChanged)
    Q_PROPERTY(bool isSearchingClient READ isSearchingClient NOTIFY isSearchingClientChanged)
    Q_PROPERTY(QDateTime startDate READ startDate WRITE setStartDate NOTIFY datesChanged)
    Q_PROPERTY(QDateTime plannedEndDate READ plannedEndDate WRITE setPlannedEndDate NOTIFY datesChanged)
    Q_PROPERTY(PagedListModel *availableCars READ availableCars CONSTANT)
    Q_PROPERTY(bool isLoadingCars READ isLoadingCars NOTIFY carsStateChanged)
    Q_PROPERTY(bool isLoadingMoreCars READ isLoadingMoreCars NOTIFY carsStateChanged)
    Q_PROPERTY(bool hasMoreCars READ hasMoreCars NOTIFY carsStateChanged)
    Q_PROPERTY(int carPage READ carPage NOTIFY carsStateChanged)
    Q_PROPERTY(QString carSearchText READ carSearchText NOTIFY carSearchTextChanged)
    Q_PROPERTY(QString carMaxPrice READ carMaxPrice NOTIFY carMaxPriceChanged)
    Q_PROPERTY(QVariant selectedCar READ selectedCarValue NOTIFY selectedCarChanged)
    Q_PROPERTY(QVariant selectedCarId READ selectedCarId NOTIFY selectedCarChanged)
    Q_PROPERTY(QString priceCtrl READ priceCtrl WRITE setPriceCtrl NOTIFY formChanged)
    Q_PROPERTY(QString carSearchCtrl READ carSearchCtrl WRITE setCarSearchCtrl NOTIFY formChanged)
    Q_PROPERTY(QString maxPriceCtrl READ maxPriceCtrl WRITE setMaxPriceCtrl NOTIFY formChanged)
    Q_PROPERTY(QString advanceCtrl READ advanceCtrl WRITE setAdvanceCtrl NOTIFY formChanged)
    Q_PROPERTY(QString guaranteeValueCtrl READ guaranteeValueCtrl WRITE setGuaranteeValueCtrl NOTIFY formChanged)
    Q_PROPERTY(QString guaranteeRefCtrl READ guaranteeRefCtrl WRITE setGuaranteeRefCtrl NOTIFY formChanged)
    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY paymentMethodChanged)
    Q_PROPERTY(QStringList paymentMethods READ paymentMethods CONSTANT)
    Q_PROPERTY(QString cautionType READ cautionType WRITE setCautionType NOTIFY cautionTypeChanged)
    Q_PROPERTY(QStringList filteredCautionTypes READ filteredCautionTypes CONSTANT)
    Q_PROPERTY(QVariantList guaranteeFiles READ guaranteeFilesValue NOTIFY guaranteeFilesChanged)
    Q_PROPERTY(bool isConfirmed READ isConfirmed WRITE setConfirmed NOTIFY isConfirmedChanged)
    Q_PROPERTY(double negotiatedPrice READ negotiatedPrice NOTIFY negotiatedPriceChanged)
    Q_PROPERTY(double advanceAmount READ advanceAmount NOTIFY advanceAmountChanged)
    Q_PROPERTY(bool isActivating READ isActivating NOTIFY isActivatingChanged)
    Q_PROPERTY(bool contractActivated READ contractActivated NOTIFY contractActivatedChanged)
    Q_PROPERTY(double uploadProgress READ uploadProgress NOTIFY uploadChanged)
    Q_PROPERTY(QString uploadStatus READ uploadStatus NOTIFY uploadChanged)
    Q_PROPERTY(int nombreJours READ nombreJours NOTIFY stateChanged)
    Q_PROPERTY(double prixJournalier READ prixJournalier NOTIFY stateChanged)
    Q_PROPERTY(double montantAvance READ montantAvance NOTIFY stateChanged)
    Q_PROPERTY(double montantTotal READ montantTotal NOTIFY stateChanged)
    Q_PROPERTY(double resteAPayer READ resteAPayer NOTIFY stateChanged)
    // Texts the steps show, formatted here.
    Q_PROPERTY(QString montantTotalText READ montantTotalText NOTIFY stateChanged)
    Q_PROPERTY(QString montantAvanceText READ montantAvanceText NOTIFY stateChanged)
    Q_PROPERTY(QString resteAPayerText READ resteAPayerText NOTIFY stateChanged)
    Q_PROPERTY(QString prixJournalierText READ prixJournalierText NOTIFY stateChanged)
    Q_PROPERTY(QString detailText READ detailText NOTIFY stateChanged)
    Q_PROPERTY(QString dureeText READ dureeText NOTIFY stateChanged)
    Q_PROPERTY(QString startDateText READ startDateText NOTIFY datesChanged)
    Q_PROPERTY(QString plannedEndDateText READ plannedEndDateText NOTIFY datesChanged)
    Q_PROPERTY(QString guaranteeAmountText READ guaranteeAmountText NOTIFY stateChanged)
    Q_PROPERTY(QString guaranteeCountText READ guaranteeCountText NOTIFY guaranteeFilesChanged)
    Q_PROPERTY(bool postActivationOpen READ postActivationOpen NOTIFY postActivationChanged)
    Q_PROPERTY(int postActivationRentalId READ postActivationRentalId NOTIFY postActivationChanged)
    Q_PROPERTY(QString postActivationReceipt READ postActivationReceipt NOTIFY postActivationChanged)
    /// The contract the server made although its answer was lost (0: none found).
    Q_PROPERTY(int recoveredContractId READ recoveredContractId NOTIFY recoveredContractChanged)
    Q_PROPERTY(QString recoveredContractText READ recoveredContractText NOTIFY recoveredContractChanged)

public:
    enum Step { ClientStep = 0, DatesStep = 1, CarStep = 2, FinanceStep = 3, RecapStep = 4 };
    Q_ENUM(Step)

    static constexpr int MinSearchLength = 3;
    static inline const QString PriceKey = QStringLiteral("priceCtrl");
    static inline const QString CarSearchKey = QStringLiteral("carSearchCtrl");
    static inline const QString MaxPriceKey = QStringLiteral("maxPriceCtrl");
    static inline const QString AdvanceKey = QStringLiteral("advanceCtrl");
    static inline const QString GuaranteeValueKey = QStringLiteral("guaranteeValueCtrl");
    static inline const QString GuaranteeRefKey = QStringLiteral("guaranteeRefCtrl");
    static inline const QString NoGuarantee = QStringLiteral("Aucune garantie");

    /// Takes the wizard's, the cars', the clients' and the rentals' repositories from the registry.
    explicit LocationFormController(QObject *parent = nullptr);

    /// The field listeners, the two filter debounces and the grid's paging.
    void onInit() override;
    /// Answers still in flight change nothing afterwards.
    void onClose() override;

    // Steps ------------------------------------------------------------------------------------
    [[nodiscard]] int currentStep() const { return _currentStep; }
    [[nodiscard]] bool canProceed() const;
    /// One step on when the current one allows it; leaving the dates with no car loaded loads them.
    Q_INVOKABLE void nextStep();
    Q_INVOKABLE void previousStep();
    /// The step header: a step at or below the current one; steps ahead are ignored.
    Q_INVOKABLE void goToStep(int step);

    // Client -----------------------------------------------------------------------------------
    /// Searches from three characters on; shorter texts empty the results without a request.
    Q_INVOKABLE void searchCustomer(const QString &text);
    QCoro::Task<> searchCustomerTask(QString text);
    Q_INVOKABLE void selectClient(const QVariant &client);
    /// The new-client button: a fresh client form; a created client is selected and the wizard moves on.
    Q_INVOKABLE void addNewClient();
    QCoro::Task<> addNewClientTask();

    // Cars -------------------------------------------------------------------------------------
    QCoro::Task<> fetchAvailableCars(bool reset);
    Q_INVOKABLE void loadMoreCars();
    /// The grid's scroll: the next page once within 200 px of its end.
    Q_INVOKABLE void carGridScrolled(qreal contentY, qreal contentHeight, qreal viewHeight);
    /// Chooses the car at this daily price: the field shows it rounded, the price is kept exact.
    Q_INVOKABLE void selectCar(const QVariant &car, double price);
    void selectCar(const Voiture &car, double price);
    /// Before the car dialog opens: another car's list price goes into the price field.
    Q_INVOKABLE void prepareCarConfirmation(const QVariant &car);
    /// The dialog's "Confirmer": false (with "Prix invalide") when the typed price is not above 0.
    Q_INVOKABLE bool confirmCar(const QVariant &car);
    /// The query of one car page, "page" aside.
    [[nodiscard]] QVariantMap carQuery() const;

    // Finance ----------------------------------------------------------------------------------
    void setCautionType(const QString &type);
    Q_INVOKABLE void pickGuaranteeFiles();
    QCoro::Task<> pickGuaranteeFilesTask();
    /// A camera photo (a picked file) as a document.
    Q_INVOKABLE void addXFileAsGuarantee(const QVariant &photo);
    void addGuaranteeFile(const GuaranteeFile &file);
    Q_INVOKABLE void removeGuaranteeFile(int index);

    // Activation ---------------------------------------------------------------------------------
    Q_INVOKABLE void activateContract();
    QCoro::Task<> activateContractTask();
    /// The create-contract body, documents' URLs given.
    [[nodiscard]] QVariantMap contractBody(const QStringList &imageUrls) const;
    /// The body's keys, in the order the contract lists them.
    [[nodiscard]] static QStringList contractKeys();
    /// The text shown after "Échec de l'activation: " for a failure's text.
    [[nodiscard]] static QString activationErrorText(const QString &failure);
    /// The payment code the receipt uses for a payment method.
    [[nodiscard]] static QString receiptPaymentCode(const QString &method);
    /// The receipt's payments: the rental's advance, when above 0, dated its creation (else now).
    [[nodiscard]] static QList<QJsonObject> receiptPayments(const Location &rental, const QString &paymentMethod);

    /// The post-activation dialog's four ways on.
    Q_INVOKABLE void openReceipt();
    Q_INVOKABLE void goToInspection();
    Q_INVOKABLE void goToDetails();
    Q_INVOKABLE void finish();
    QCoro::Task<> _generateAndPreviewReceipt(int rentalId);

    /// After a create-contract that got no answer: the rental of this client and car starting on
    /// the chosen day, looked for with the rental list's search; none when not found or unreadable.
    QCoro::Task<std::optional<int>> findRecordedContract();
    /// The rental's id when it is of this client and car and starts on that day.
    [[nodiscard]] static std::optional<int> matchingContractId(const QJsonObject &rental, int clientId, int carId,
                                                               const QDate &startDay);
    [[nodiscard]] int recoveredContractId() const { return _recoveredContractId; }
    [[nodiscard]] QString recoveredContractText() const;
    /// "Voir le contrat": the rental detail of the contract found, in place of the wizard.
    Q_INVOKABLE void viewRecoveredContract();

    // Values -------------------------------------------------------------------------------------
    [[nodiscard]] const QString &clientQuery() const { return _clientQuery; }
    [[nodiscard]] const QVariantList &clientResults() const { return _clientResults; }
    [[nodiscard]] QVariant selectedClient() const { return _selectedClient; }
    [[nodiscard]] bool blacklistOverride() const { return _blacklistOverride; }
    void setBlacklistOverride(bool value);
    [[nodiscard]] bool isSearchingClient() const { return _isSearchingClient; }
    [[nodiscard]] QDateTime startDate() const { return _startDate; }
    [[nodiscard]] QDateTime plannedEndDate() const { return _plannedEndDate; }
    void setStartDate(const QDateTime &date);
    void setPlannedEndDate(const QDateTime &date);
    [[nodiscard]] PagedListModel *availableCars() { return &_cars; }
    [[nodiscard]] const QList<Voiture> &availableCarList() const { return _cars.items(); }
    [[nodiscard]] bool isLoadingCars() const { return _cars.loading(); }
    [[nodiscard]] bool isLoadingMoreCars() const { return _cars.loadingMore(); }
    [[nodiscard]] bool hasMoreCars() const { return _cars.hasMore(); }
    [[nodiscard]] int carPage() const { return _cars.currentPage(); }
    [[nodiscard]] const QString &carSearchText() const { return _carSearchText; }
    [[nodiscard]] const QString &carMaxPrice() const { return _carMaxPrice; }
    [[nodiscard]] const std::optional<Voiture> &selectedCar() const { return _selectedCar; }
    [[nodiscard]] QVariant selectedCarValue() const;
    [[nodiscard]] QVariant selectedCarId() const;
    [[nodiscard]] QString priceCtrl() const { return text(PriceKey); }
    [[nodiscard]] QString carSearchCtrl() const { return text(CarSearchKey); }
    [[nodiscard]] QString maxPriceCtrl() const { return text(MaxPriceKey); }
    [[nodiscard]] QString advanceCtrl() const { return text(AdvanceKey); }
    [[nodiscard]] QString guaranteeValueCtrl() const { return text(GuaranteeValueKey); }
    [[nodiscard]] QString guaranteeRefCtrl() const { return text(GuaranteeRefKey); }
    void setPriceCtrl(const QString &value);
    void setCarSearchCtrl(const QString &value);
    void setMaxPriceCtrl(const QString &value);
    void setAdvanceCtrl(const QString &value);
    void setGuaranteeValueCtrl(const QString &value);
    void setGuaranteeRefCtrl(const QString &value);
    [[nodiscard]] const QString &paymentMethod() const { return _paymentMethod; }
    void setPaymentMethod(const QString &method);
    [[nodiscard]] static QStringList paymentMethods();
    [[nodiscard]] const QString &cautionType() const { return _cautionType; }
    [[nodiscard]] static QStringList filteredCautionTypes();
    [[nodiscard]] const QList<GuaranteeFile> &guaranteeFiles() const { return _guaranteeFiles; }
    [[nodiscard]] QVariantList guaranteeFilesValue() const;
    [[nodiscard]] bool isConfirmed() const { return _isConfirmed; }
    void setConfirmed(bool value);
    [[nodiscard]] double negotiatedPrice() const { return _negotiatedPrice; }
    [[nodiscard]] double advanceAmount() const { return _advanceAmount; }
    [[nodiscard]] bool isActivating() const { return _isActivating; }
    [[nodiscard]] bool contractActivated() const { return _contractActivated; }
    [[nodiscard]] double uploadProgress() const { return _uploadProgress; }
    [[nodiscard]] const QString &uploadStatus() const { return _uploadStatus; }

    [[nodiscard]] int nombreJours() const;
    [[nodiscard]] double prixJournalier() const { return _negotiatedPrice; }
    [[nodiscard]] double montantAvance() const { return _advanceAmount; }
    [[nodiscard]] double montantTotal() const { return _negotiatedPrice * nombreJours(); }
    [[nodiscard]] double resteAPayer() const { return montantTotal() - _advanceAmount; }
    /// The guarantee value as the body sends it: the number typed, 0 when empty or not a number.
    [[nodiscard]] double guaranteeValue() const;

    [[nodiscard]] QString montantTotalText() const;
    [[nodiscard]] QString montantAvanceText() const;
    [[nodiscard]] QString resteAPayerText() const;
    [[nodiscard]] QString prixJournalierText() const;
    [[nodiscard]] QString detailText() const;
    [[nodiscard]] QString dureeText() const;
    [[nodiscard]] QString startDateText() const;
    [[nodiscard]] QString plannedEndDateText() const;
    [[nodiscard]] QString guaranteeAmountText() const;
    [[nodiscard]] QString guaranteeCountText() const;
    /// A date as day/month/year without leading zeros, "-" without one.
    [[nodiscard]] Q_INVOKABLE static QString shortDate(const QDateTime &date);
    /// The dates step's pickers, `which` "start" or "end": "initial", "first" and "last"
    /// (date-times). The start picker opens on `now` and reaches a year (365 x 24 h) back and
    /// ahead; the end picker opens on the start (`now` without one), cannot go before it and ends
    /// a year ahead of `now`.
    [[nodiscard]] static QVariantMap datePickerBounds(const QString &which, const QDateTime &start, const QDateTime &now);
    /// The same for this wizard's start date and the current time (a map, read by the view).
    [[nodiscard]] Q_INVOKABLE QVariant datePickerBounds(const QString &which) const;

    [[nodiscard]] bool postActivationOpen() const { return _postActivationOpen; }
    [[nodiscard]] int postActivationRentalId() const { return _postActivationRentalId; }
    [[nodiscard]] const QString &postActivationReceipt() const { return _postActivationReceipt; }

    /// The two filter debounces (500 ms; tests may shorten them).
    [[nodiscard]] Debouncer *searchDebouncer() const { return _searchDebouncer; }
    [[nodiscard]] Debouncer *maxPriceDebouncer() const { return _maxPriceDebouncer; }

signals:
    void currentStepChanged();
    void stateChanged();
    void clientQueryChanged();
    void clientResultsChanged();
    void selectedClientChanged();
    void blacklistOverrideChanged();
    void isSearchingClientChanged();
    void datesChanged();
    void carsStateChanged();
    void carSearchTextChanged();
    void carMaxPriceChanged();
    void selectedCarChanged();
    void paymentMethodChanged();
    void cautionTypeChanged();
    void guaranteeFilesChanged();
    void isConfirmedChanged();
    void negotiatedPriceChanged();
    void advanceAmountChanged();
    void isActivatingChanged();
    void contractActivatedChanged();
    void uploadChanged();
    void postActivationChanged();
    void recoveredContractChanged();

private:
    QCoro::Task<QStringList> _uploadGuaranteeFiles();
    void _showPostActivationDialog(int rentalId, const QString &receipt);
    void closePostActivation();
    void showRecoveredContract(int rentalId);
    /// Pages of the rental search read at most while looking for a contract.
    static constexpr int MaxLookupPages = 10;
    QCoro::Task<QJsonValue> requestCarPage(int page);
    void onPriceChanged();
    void onAdvanceChanged();
    void setNegotiatedPrice(double value);
    void setActivating(bool value);
    void setUpload(double progress, const QString &status);
    void setCurrentStep(int step);
    [[nodiscard]] bool isClosed() const { return _closed; }

    LocationFormRepository *_formRepository = nullptr;
    VoitureRepository *_voitureRepository = nullptr;
    ClientRepository *_clientRepository = nullptr;
    LocationRepository *_locationRepository = nullptr;
    PagedList<Voiture> _cars;
    Debouncer *_searchDebouncer = nullptr;
    Debouncer *_maxPriceDebouncer = nullptr;

    int _currentStep = ClientStep;
    QString _clientQuery;
    QVariantList _clientResults;
    QVariant _selectedClient;
    bool _blacklistOverride = false;
    bool _isSearchingClient = false;
    quint64 _searchSequence = 0;
    QDateTime _startDate;
    QDateTime _plannedEndDate;
    QString _carSearchText;
    QString _carMaxPrice;
    std::optional<Voiture> _selectedCar;
    QString _paymentMethod = QStringLiteral("Espèces");
    QString _cautionType = QStringLiteral("Garantie bancaire");
    QList<GuaranteeFile> _guaranteeFiles;
    bool _isConfirmed = false;
    double _negotiatedPrice = 0.0;
    double _advanceAmount = 0.0;
    bool _isActivating = false;
    bool _contractActivated = false;
    double _uploadProgress = 0.0;
    QString _uploadStatus;
    bool _postActivationOpen = false;
    int _postActivationRentalId = 0;
    QString _postActivationReceipt;
    int _recoveredContractId = 0;
    bool _closed = false;
};
