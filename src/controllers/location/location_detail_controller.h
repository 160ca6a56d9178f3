#pragma once

#include "controllers/location/payment_history_model.h"
#include "core/registry.h"
#include "data/models/facture.h"
#include "data/models/location.h"
#include "data/models/voiture.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class Debouncer;
class EtatDesLieuxRepository;
class LocationRepository;
class VoitureRepository;

/// The text typed into the close-account dialog; owned by the detail controller.
class ConfirmationText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by LocationDetailController")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    using QObject::QObject;
    [[nodiscard]] QString text() const { return _text; }
    void setText(const QString &text);
    Q_INVOKABLE void clear() { setText({}); }

signals:
    void textChanged();

private:
    QString _text;
};

/// What the rental owes, from its own fields, its payments and its extensions. Exact reals.
struct SettlementSummary
{
    double loyerBase = 0;
    double prolongations = 0;
    double extras = 0;
    double remise = 0;
    double totalFinal = 0;
    double dejaPaye = 0;
    double solde = 0;

    /// The seven amounts by name, in the order loyerBase ... solde.
    [[nodiscard]] QList<QPair<QString, double>> entries() const;
    [[nodiscard]] QVariantMap toMap() const;
};

/// An extension as the extension dialog hands it over.
struct ExtensionRequest
{
    int days = 0;
    double prixParJour = 0;
    /// 0 for no payment with the extension.
    double montantPaye = 0;
    QString methodePaiement = QStringLiteral("espece");
    QDateTime datePaiement;
    QString notes;

    /// From the dialog's map: "days", "prixParJour", "montantPaye", "methodePaiement",
    /// "datePaiement", "notes".
    [[nodiscard]] static ExtensionRequest fromMap(const QVariantMap &map);
};

/// A car swap as the swap panel hands it over; readings the panel cannot read are 0.
struct VehicleSwapRequest
{
    Voiture newCar;
    int oldKmRetour = 0;
    int oldCarburantRetour = 0;
    int newKmDepart = 0;
    int newCarburantDepart = 0;
    QString reason;
    QDateTime date;

    /// What the panel says when a reading is not a whole number.
    static constexpr const char *InvalidReading = "Veuillez entrer un nombre entier valide";

    /// From the panel's map: "car" (a Voiture), "oldKm", "oldFuel", "newKm", "newFuel" (as typed:
    /// whole numbers, groups of three allowed, empty for 0), "reason", "date". None without a car
    /// or when a reading is not a whole number (`badReading` is then set).
    [[nodiscard]] static std::optional<VehicleSwapRequest> fromMap(const QVariantMap &map, bool *badReading = nullptr);
};

/// A cash-in as the cash-in dialog hands it over.
struct CashInRequest
{
    QString methode = QStringLiteral("espece");
    QString notes;
    QDateTime date;
    double montant = 0;
    /// The amount as the user typed it, to give the dialog back after a failure.
    QString amountText;

    /// What the dialog reopens with: "amount", "method", "notes", "date".
    [[nodiscard]] QVariantMap toDialogValues() const;
};

/// State and operations of the rental detail page ("/rental-details"): the rental with its
/// inspection reports, payments, extensions and latest invoice, the settlement and the rules
/// the page's actions follow.
class LocationDetailController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the /rental-details route")
    Q_PROPERTY(int rentalId READ rentalId CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QVariant currentRental READ currentRentalValue NOTIFY currentRentalChanged)
    Q_PROPERTY(bool hasRental READ hasRental NOTIFY currentRentalChanged)
    /// Counts the loads of the rental: a card filled from the rental refills when it moves.
    Q_PROPERTY(int rentalLoadCount READ rentalLoadCount NOTIFY currentRentalChanged)
    Q_PROPERTY(QStringList departurePhotos READ departurePhotos NOTIFY inspectionsChanged)
    Q_PROPERTY(QStringList returnPhotos READ returnPhotos NOTIFY inspectionsChanged)
    Q_PROPERTY(QVariant departureInspectionId READ departureInspectionIdValue NOTIFY inspectionsChanged)
    Q_PROPERTY(QVariant returnInspectionId READ returnInspectionIdValue NOTIFY inspectionsChanged)
    Q_PROPERTY(QString departureNotes READ departureNotes NOTIFY inspectionsChanged)
    Q_PROPERTY(QString returnNotes READ returnNotes NOTIFY inspectionsChanged)
    Q_PROPERTY(QStringList imagesCaution READ imagesCaution NOTIFY currentRentalChanged)
    Q_PROPERTY(QVariantList paiementList READ paiementValues NOTIFY paiementListChanged)
    Q_PROPERTY(QVariantList prolongationList READ prolongationValues NOTIFY prolongationListChanged)
    Q_PROPERTY(int paiementCount READ paiementCount NOTIFY paiementListChanged)
    /// The payments as the history shows them, refilled once per load of the payments.
    Q_PROPERTY(PaymentHistoryModel *paymentHistory READ paymentHistory CONSTANT)
    Q_PROPERTY(int prolongationCount READ prolongationCount NOTIFY prolongationListChanged)
    Q_PROPERTY(QVariant facture READ factureValue NOTIFY factureChanged)
    Q_PROPERTY(bool isLoadingPaiements READ isLoadingPaiements NOTIFY isLoadingPaiementsChanged)
    Q_PROPERTY(bool isLoadingFactures READ isLoadingFactures NOTIFY isLoadingFacturesChanged)
    Q_PROPERTY(bool paiementsLoadFailed READ paiementsLoadFailed NOTIFY loadFailuresChanged)
    Q_PROPERTY(bool prolongationsLoadFailed READ prolongationsLoadFailed NOTIFY loadFailuresChanged)
    Q_PROPERTY(bool facturesLoadFailed READ facturesLoadFailed NOTIFY loadFailuresChanged)
    Q_PROPERTY(bool listsReadable READ listsReadable NOTIFY loadFailuresChanged)
    Q_PROPERTY(ConfirmationText *confirmationController READ confirmationController CONSTANT)
    Q_PROPERTY(bool isConfirmationValid READ isConfirmationValid NOTIFY isConfirmationValidChanged)
    Q_PROPERTY(QVariantList availableCars READ availableCarValues NOTIFY availableCarsChanged)
    Q_PROPERTY(bool isLoadingCars READ isLoadingCars NOTIFY carsStateChanged)
    Q_PROPERTY(bool isLoadingMoreCars READ isLoadingMoreCars NOTIFY carsStateChanged)
    Q_PROPERTY(bool hasMoreCars READ hasMoreCars NOTIFY carsStateChanged)
    Q_PROPERTY(int carPage READ carPage NOTIFY carsStateChanged)
    Q_PROPERTY(QString carSearch READ carSearch WRITE onCarSearchChanged NOTIFY carSearchChanged)

public:
    /// The phrase the close-account dialog asks for.
    static constexpr const char *ConfirmationPhrase = "wdj ogqrvk";
    static constexpr int CarsPerPage = 20;

    /// Finds the repositories (registering the inspection, extension and invoice ones when
    /// absent) and reads "rental_id" from the route's arguments.
    explicit LocationDetailController(QObject *parent = nullptr);
    ~LocationDetailController() override;

    void onInit() override;
    void onClose() override;
    /// The route argument, for a controller built outside its route.
    void setRentalId(int id) { _rentalId = id; }

    [[nodiscard]] int rentalId() const { return _rentalId; }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] const std::optional<Location> &currentRental() const { return _currentRental; }
    [[nodiscard]] bool hasRental() const { return _currentRental.has_value(); }
    [[nodiscard]] int rentalLoadCount() const { return _rentalLoadCount; }
    [[nodiscard]] const QStringList &departurePhotos() const { return _departurePhotos; }
    [[nodiscard]] const QStringList &returnPhotos() const { return _returnPhotos; }
    [[nodiscard]] std::optional<int> departureInspectionId() const { return _departureInspectionId; }
    [[nodiscard]] std::optional<int> returnInspectionId() const { return _returnInspectionId; }
    [[nodiscard]] const QString &departureNotes() const { return _departureNotes; }
    [[nodiscard]] const QString &returnNotes() const { return _returnNotes; }
    [[nodiscard]] const QStringList &imagesCaution() const { return _imagesCaution; }
    [[nodiscard]] const QList<QJsonObject> &paiementList() const { return _paiementList; }
    [[nodiscard]] const QList<QJsonObject> &prolongationList() const { return _prolongationList; }
    [[nodiscard]] const std::optional<Facture> &facture() const { return _facture; }
    [[nodiscard]] PaymentHistoryModel *paymentHistory() const { return _paymentHistory; }
    [[nodiscard]] int paiementCount() const { return static_cast<int>(_paiementList.size()); }
    [[nodiscard]] int prolongationCount() const { return static_cast<int>(_prolongationList.size()); }
    [[nodiscard]] bool isLoadingPaiements() const { return _isLoadingPaiements; }
    [[nodiscard]] bool isLoadingFactures() const { return _isLoadingFactures; }
    [[nodiscard]] bool paiementsLoadFailed() const { return _paiementsFailed; }
    [[nodiscard]] bool prolongationsLoadFailed() const { return _prolongationsFailed; }
    [[nodiscard]] bool facturesLoadFailed() const { return _facturesFailed; }
    /// Payments, extensions and invoice were all read: what they decide can be trusted.
    [[nodiscard]] bool listsReadable() const { return !_paiementsFailed && !_prolongationsFailed && !_facturesFailed; }
    [[nodiscard]] ConfirmationText *confirmationController() const { return _confirmation; }
    [[nodiscard]] bool isConfirmationValid() const { return _isConfirmationValid; }
    [[nodiscard]] const QList<Voiture> &availableCars() const { return _availableCars; }
    [[nodiscard]] bool isLoadingCars() const { return _isLoadingCars; }
    [[nodiscard]] bool isLoadingMoreCars() const { return _isLoadingMoreCars; }
    [[nodiscard]] bool hasMoreCars() const { return _hasMoreCars; }
    [[nodiscard]] int carPage() const { return _carPage; }
    [[nodiscard]] const QString &carSearch() const { return _carSearch; }

    // Loads ----------------------------------------------------------------------------------
    QCoro::Task<> fetchDetails();
    Q_INVOKABLE void refreshData();
    QCoro::Task<> fetchPaiements();
    /// Every payment of the rental, all pages; throws when a page cannot be read.
    [[nodiscard]] static QCoro::Task<QList<QJsonObject>> readPaiements(int rentalId);
    QCoro::Task<> fetchProlongations();
    QCoro::Task<> fetchFactures();

    // Settlement and rules ---------------------------------------------------------------------
    /// None without a loaded rental.
    [[nodiscard]] std::optional<SettlementSummary> settlementSummary() const;
    /// The same for the page; empty without a rental.
    Q_INVOKABLE QVariantMap settlementSummaryMap() const;
    Q_INVOKABLE bool isCarReturned() const;
    Q_INVOKABLE bool isBalanceZero() const;
    Q_INVOKABLE bool isGuaranteeHandled() const;
    Q_INVOKABLE bool hasInvoice() const { return _facture.has_value(); }
    Q_INVOKABLE bool canCloseContract() const;
    Q_INVOKABLE bool canSwap() const;
    Q_INVOKABLE bool hasPayments() const;
    /// An amount of a payment or extension map: a number, or a decimal text ("500.00"); 0 otherwise.
    [[nodiscard]] static double amountOf(const QJsonObject &record, const QString &key);
    /// Whether a payment names this rental (a resource path or an embedded object).
    [[nodiscard]] static bool belongsTo(const QJsonObject &payment, int rentalId);
    /// Extensions in start order, undated ones first.
    [[nodiscard]] static QList<QJsonObject> sortedProlongations(QList<QJsonObject> extensions);

    // Operations -----------------------------------------------------------------------------
    QCoro::Task<> closeAccount();
    /// Refused (false, nothing sent) for a negative fee or unread lists; the dialog then stays.
    bool checkCancellation(double fee) const;
    QCoro::Task<> cancelRental(std::optional<QString> reason, double fee);
    /// Refused (false) for days below 1 or a negative price.
    bool checkExtension(const ExtensionRequest &request) const;
    QCoro::Task<> extendRental(ExtensionRequest request);
    QCoro::Task<> replaceVehicle(VehicleSwapRequest request);
    QCoro::Task<> fetchAvailableCars(bool loadMore = false);
    void onCarSearchChanged(const QString &text);
    /// The delete button: a refusal dialog with payments, else the confirmation (signals).
    Q_INVOKABLE void deleteRental();
    QCoro::Task<> confirmDeleteRental();
    QCoro::Task<> resetReturn();
    QCoro::Task<> resetDeparture();
    QCoro::Task<> saveEdits(QVariantMap changes);
    QCoro::Task<> restituerCaution();
    QCoro::Task<> encaisserVersement(CashInRequest request);
    QCoro::Task<> printCumulativeReceipt();
    Q_INVOKABLE void goToCreateOrEditFacture();
    Q_INVOKABLE void goToCreateFacture();
    void goToEditFacture(const Facture &facture);
    Q_INVOKABLE void goToEditFactureValue(const QVariant &facture);

    // The page's entry points (started, not awaited) -----------------------------------------
    Q_INVOKABLE void requestCloseAccount();
    /// The cancel dialog: the trimmed reason (empty for none) and the fee text ("" or not a
    /// number counts 0). False when refused: the dialog stays open.
    Q_INVOKABLE bool requestCancel(const QString &reason, const QString &feeText);
    Q_INVOKABLE bool requestExtend(const QVariantMap &values);
    /// The swap panel's confirmation; a reading that is not a whole number is refused with an
    /// error notification and nothing is sent. False when refused: the panel stays open.
    Q_INVOKABLE bool requestSwap(const QVariantMap &values);
    Q_INVOKABLE void requestMoreCars();
    /// The car picker opens: its search is emptied and the first page loaded again.
    Q_INVOKABLE void openCarPicker();
    Q_INVOKABLE void requestDelete();
    Q_INVOKABLE void requestResetReturn();
    Q_INVOKABLE void requestResetDeparture();
    Q_INVOKABLE void requestSaveEdits(const QVariantMap &changes);
    Q_INVOKABLE void requestRestituerCaution();
    Q_INVOKABLE bool requestEncaisser(const QString &methode, const QString &notes, const QVariant &date,
                                      const QString &amountText);
    Q_INVOKABLE void requestReceipt();
    /// The progress card's invoice button: without an invoice and before the return, a warning only.
    Q_INVOKABLE void invoiceButtonPressed();
    /// The invoice section's create button: before the return, a warning only.
    Q_INVOKABLE void createInvoicePressed();
    /// The signed-in user is an administrator (the return step opens the admin return page).
    Q_INVOKABLE bool signedInAsAdmin() const;
    /// An error notification from the page (a refused form).
    Q_INVOKABLE static void reportError(const QString &title, const QString &message);
    /// Runs the confirmation check on the dialog's text.
    Q_INVOKABLE void _checkConfirmation();

    /// The receipt's preview arguments for this rental: built from the integer id only.
    [[nodiscard]] QVariantMap receiptPreviewArgs(const QByteArray &bytes) const;

signals:
    void isLoadingChanged();
    void currentRentalChanged();
    void inspectionsChanged();
    void paiementListChanged();
    void prolongationListChanged();
    void factureChanged();
    void isLoadingPaiementsChanged();
    void isLoadingFacturesChanged();
    void loadFailuresChanged();
    void isConfirmationValidChanged();
    void availableCarsChanged();
    void carsStateChanged();
    void carSearchChanged();
    /// Payments stop the deletion: the page shows "Impossible de supprimer".
    void cannotDeleteRequested();
    /// The page asks "Supprimer le contrat ?" and calls confirmDeleteRental.
    void deleteConfirmationRequested();
    /// The account was closed: the page closes the close-account dialog.
    void accountClosed();
    /// The swap went through: the page closes the swap panel.
    void vehicleReplaced();
    /// A payment could not be recorded: the page reopens the cash-in dialog with these values
    /// ("amount" as typed, "method", "notes", "date").
    void cashInFailed(const QVariantMap &values);

private:
    void setLoading(bool busy);
    void setCurrentRental(const std::optional<Location> &rental);
    void setFailed(bool &flag, bool value);
    [[nodiscard]] QString rentalRef() const;
    /// A payment of this rental; notes only when there are some.
    [[nodiscard]] QVariantMap paymentBody(double montant, const QString &methode, const QString &date,
                                          const QString &notes = {}) const;
    /// The error a refusal shows while a list could not be read; empty when all were read.
    [[nodiscard]] QString unreadListsMessage() const;
    [[nodiscard]] QVariant currentRentalValue() const;
    [[nodiscard]] QVariant departureInspectionIdValue() const;
    [[nodiscard]] QVariant returnInspectionIdValue() const;
    [[nodiscard]] QVariantList paiementValues() const;
    [[nodiscard]] QVariantList prolongationValues() const;
    [[nodiscard]] QVariant factureValue() const;
    [[nodiscard]] QVariantList availableCarValues() const;
    QCoro::Task<> loadDetailsOnce();
    QCoro::Task<> setCarStatus(QString statut);
    QCoro::Task<> openFactureForm(QVariantMap args);
    [[nodiscard]] bool guardAlive() const { return !_closed; }

    LocationRepository *_locationRepository = nullptr;
    EtatDesLieuxRepository *_etatDesLieuxRepository = nullptr;
    VoitureRepository *_voitureRepository = nullptr;
    QList<Voiture> _availableCars;
    bool _isLoadingCars = false;
    QString _carSearch;
    int _carPage = 1;
    bool _hasMoreCars = true;
    bool _isLoadingMoreCars = false;
    int _rentalId = 0;
    bool _isLoading = true;
    std::optional<Location> _currentRental;
    QStringList _departurePhotos;
    QStringList _returnPhotos;
    std::optional<int> _departureInspectionId;
    std::optional<int> _returnInspectionId;
    QString _departureNotes;
    QString _returnNotes;
    QStringList _imagesCaution;
    QList<QJsonObject> _paiementList;
    QList<QJsonObject> _prolongationList;
    std::optional<Facture> _facture;
    bool _isLoadingPaiements = false;
    bool _isLoadingFactures = false;
    ConfirmationText *_confirmation = nullptr;
    PaymentHistoryModel *_paymentHistory = nullptr;
    bool _isConfirmationValid = false;

    bool _paiementsFailed = false;
    bool _prolongationsFailed = false;
    bool _facturesFailed = false;
    /// Busy operations and loads: `isLoading` holds while any runs.
    int _busy = 0;
    int _rentalLoadCount = 0;
    /// One generation per load target: an answer of an older load is dropped.
    int _detailsGeneration = 0;
    int _paiementsGeneration = 0;
    int _prolongationsGeneration = 0;
    int _facturesGeneration = 0;
    int _carsGeneration = 0;
    bool _closed = false;
    Debouncer *_carSearchDebouncer = nullptr;
};
