#pragma once

#include "controllers/paged_list_model.h"
#include "core/registry.h"
#include "core/utils/guarded_action.h"
#include "data/models/etat_des_lieux.h"
#include "data/models/facture.h"
#include "data/models/infraction.h"
#include "data/models/location.h"
#include "data/models/paiement.h"
#include "data/models/prolongation.h"
#include "services/upload_service.h"

#include <QDateTime>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class Debouncer;
class EtatDesLieuxRepository;
class FactureRepository;
class InfractionRepository;
class LocationRepository;
class PaiementRepository;
class ProlongationRepository;

/// The six paged lists of the operations and finance pages (invoices, payments, extensions,
/// rentals, inspection reports, offences), the selected tab of each page, and the actions those
/// pages run on them. One instance serves both pages.
class LocationOperationsController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the operations page")
    Q_PROPERTY(PagedListModel *factureList READ factureList CONSTANT)
    Q_PROPERTY(PagedListModel *paiementList READ paiementList CONSTANT)
    Q_PROPERTY(PagedListModel *prolongationList READ prolongationList CONSTANT)
    Q_PROPERTY(PagedListModel *locationList READ locationList CONSTANT)
    Q_PROPERTY(PagedListModel *etatDesLieuxList READ etatDesLieuxList CONSTANT)
    Q_PROPERTY(PagedListModel *infractionList READ infractionList CONSTANT)
    Q_PROPERTY(int operationsTabIndex READ operationsTabIndex WRITE setOperationsTabIndex NOTIFY operationsTabIndexChanged)
    Q_PROPERTY(int financeTabIndex READ financeTabIndex WRITE setFinanceTabIndex NOTIFY financeTabIndexChanged)
    Q_PROPERTY(QString prolongationSearch READ prolongationSearch WRITE setProlongationSearch NOTIFY prolongationSearchChanged)
    Q_PROPERTY(QString paiementSearch READ paiementSearch WRITE setPaiementSearch NOTIFY paiementSearchChanged)
    Q_PROPERTY(QString locationSearch READ locationSearch WRITE setLocationSearch NOTIFY locationSearchChanged)
    Q_PROPERTY(QString factureSearch READ factureSearch WRITE setFactureSearch NOTIFY factureSearchChanged)
    Q_PROPERTY(QString etatDesLieuxSearch READ etatDesLieuxSearch WRITE setEtatDesLieuxSearch NOTIFY etatDesLieuxSearchChanged)
    Q_PROPERTY(QString infractionSearch READ infractionSearch WRITE setInfractionSearch NOTIFY infractionSearchChanged)

public:
    /// Registers the six repositories (an already registered one is kept) and builds the lists.
    explicit LocationOperationsController(QObject *parent = nullptr);
    ~LocationOperationsController() override;

    /// Loads all six lists and wires the search texts and the change counters.
    void onInit() override;
    void onClose() override;

    [[nodiscard]] PagedList<Facture> *factureList() const { return _factures; }
    [[nodiscard]] PagedList<Paiement> *paiementList() const { return _paiements; }
    [[nodiscard]] PagedList<Prolongation> *prolongationList() const { return _prolongations; }
    [[nodiscard]] PagedList<Location> *locationList() const { return _locations; }
    [[nodiscard]] PagedList<EtatDesLieux> *etatDesLieuxList() const { return _etatsDesLieux; }
    [[nodiscard]] PagedList<Infraction> *infractionList() const { return _infractions; }

    [[nodiscard]] int operationsTabIndex() const { return _operationsTabIndex; }
    void setOperationsTabIndex(int index);
    [[nodiscard]] int financeTabIndex() const { return _financeTabIndex; }
    void setFinanceTabIndex(int index);

    [[nodiscard]] QString prolongationSearch() const { return _prolongationSearch; }
    void setProlongationSearch(const QString &text);
    [[nodiscard]] QString paiementSearch() const { return _paiementSearch; }
    void setPaiementSearch(const QString &text);
    [[nodiscard]] QString locationSearch() const { return _locationSearch; }
    void setLocationSearch(const QString &text);
    [[nodiscard]] QString factureSearch() const { return _factureSearch; }
    void setFactureSearch(const QString &text);
    [[nodiscard]] QString etatDesLieuxSearch() const { return _etatDesLieuxSearch; }
    void setEtatDesLieuxSearch(const QString &text);
    [[nodiscard]] QString infractionSearch() const { return _infractionSearch; }
    void setInfractionSearch(const QString &text);

    // Loading: `refresh` starts again from page 1, else the next page. Never throw.
    QCoro::Task<> fetchFactures(bool refresh) { return fetchList(_factures, refresh); }
    QCoro::Task<> fetchPaiements(bool refresh) { return fetchList(_paiements, refresh); }
    QCoro::Task<> fetchProlongations(bool refresh) { return fetchList(_prolongations, refresh); }
    QCoro::Task<> fetchLocations(bool refresh) { return fetchList(_locations, refresh); }
    QCoro::Task<> fetchEtatsDesLieux(bool refresh) { return fetchList(_etatsDesLieux, refresh); }
    QCoro::Task<> fetchInfractions(bool refresh = false) { return fetchList(_infractions, refresh); }
    /// The six first pages at once; completes when all six are done.
    QCoro::Task<> fetchAll();

    Q_INVOKABLE void loadMoreFactures();
    Q_INVOKABLE void loadMorePaiements();
    Q_INVOKABLE void loadMoreLocations();
    Q_INVOKABLE void loadMoreEtatsDesLieux();
    Q_INVOKABLE void loadMoreProlongations();
    Q_INVOKABLE void loadMoreInfractions();
    /// The operations page's tab listener, once a tab is settled: stores the index, then bumps
    /// the rentals counter (contracts) or reloads the tab's list from page 1.
    Q_INVOKABLE void selectOperationsTab(int index);
    /// Pull to refresh of one list: "factures", "paiements", "prolongations", "locations",
    /// "etatsDesLieux" or "infractions".
    Q_INVOKABLE void reloadList(const QString &list);

    /// Reloads, from page 1, the one list that the administrator layout shows; nothing on the
    /// dashboard and settings pages or the finance page's extras tab.
    void _refreshRelevantData();

    // Finance operations -----------------------------------------------------------------------
    QCoro::Task<> deleteFacture(int id);
    QCoro::Task<> printFacture(Facture facture);
    QCoro::Task<> deletePaiementWithReason(int id, QString reason);
    QCoro::Task<> updatePaiement(int id, QVariantMap changes);
    /// True when the server took the change: a caller that showed it early puts it back otherwise.
    QCoro::Task<bool> updateLocation(int id, QVariantMap changes);
    QCoro::Task<> createInfraction(QVariantMap fields);

    // Operations tabs --------------------------------------------------------------------------
    QCoro::Task<> updateInspection(EtatDesLieux report, std::optional<Location> rental, QStringList keptPhotos,
                                   std::optional<int> fuel, QList<PickedFile> newPhotos,
                                   std::optional<int> mileage, QString notes);
    QCoro::Task<> updateProlongation(int id, QVariantMap body);
    QCoro::Task<> deleteInfraction(int id);
    QCoro::Task<> updateInfraction(int id, QVariantMap body);
    QCoro::Task<> findContractForInfraction(Infraction infraction);
    QCoro::Task<> blacklistClient(Infraction infraction);
    /// The confirmed blacklisting of the client `clientId` for `infraction`.
    QCoro::Task<> confirmBlacklist(int clientId, Infraction infraction);

    // Entry points of the views (started, not awaited) -----------------------------------------
    Q_INVOKABLE void startPrintFacture(const QVariant &facture);
    Q_INVOKABLE void startDeleteFacture(int id);
    Q_INVOKABLE void startDeletePaiement(int id, const QString &reason);
    Q_INVOKABLE void startUpdatePaiement(int id, const QVariantMap &changes);
    Q_INVOKABLE void startUpdateLocation(int id, const QVariantMap &changes);
    /// The offence dialog's "Ajouter": an empty field or an amount that is not a number is
    /// refused with a notification and false (the dialog stays open); else the offence is
    /// posted and true is returned.
    Q_INVOKABLE bool submitNewInfraction(const QString &plate, const QVariant &dateTime, const QString &type,
                                         const QString &amount);
    /// The inspection dialog's "Enregistrer": mileage and fuel texts read as whole numbers (none
    /// when they are not one). Calls `onDone` (a JS function) when the edit has ended.
    Q_INVOKABLE void submitInspectionEdit(const QVariant &report, const QStringList &keptPhotos,
                                          const QString &fuelText, const QVariantList &newPhotos,
                                          const QString &mileageText, const QString &notes, const QJSValue &onDone);
    /// The inspection dialog's "Ajouter": several images, each re-encoded as JPEG at quality 70,
    /// handed over by `inspectionPhotosPicked` (nothing when none was picked); a failure shows
    /// "Action impossible: " and the reason.
    Q_INVOKABLE void pickInspectionPhotos();
    /// The extension dialog's "Enregistrer": false (nothing sent) when either text is not a number.
    Q_INVOKABLE bool submitProlongationEdit(int id, const QString &days, const QString &price);
    /// The offence edit dialog's "Enregistrer": false with a notification when the amount is
    /// letters (the dialog stays open); an emptied amount sends 0.
    Q_INVOKABLE bool submitInfractionEdit(int id, const QString &type, const QString &amount, const QString &statut,
                                          const QVariant &dateTime);
    Q_INVOKABLE void startDeleteInfraction(int id);
    Q_INVOKABLE void startFindContract(const QVariant &infraction);
    Q_INVOKABLE void startBlacklist(const QVariant &infraction);
    Q_INVOKABLE void startConfirmBlacklist(int clientId, const QVariant &infraction);
    /// Opens the rental detail page of `rentalId` (none: without an id).
    Q_INVOKABLE void openRental(const QVariant &rentalId);

    // Finance page ---------------------------------------------------------------------------------
    /// The finance page's tab listener, once a tab is settled: stores the index, reloads the tab's
    /// list from page 1 (payments, invoices, or rentals for deposits and extras), then bumps the
    /// dashboard counter.
    Q_INVOKABLE void selectFinanceTab(int index);
    /// The finance page's own reload: the selected tab's list from page 1.
    Q_INVOKABLE void reloadFinanceTab();
    /// The tab a page argument map asks for with "tab_index", or -1 when it names none (0-3 only).
    Q_INVOKABLE static int financeTabFromArguments(const QVariant &arguments);
    /// Opens the rental of a receipt or an invoice; without one, the information `missingMessage`.
    Q_INVOKABLE void openFinanceContract(const QVariant &rentalId, const QString &missingMessage);
    /// Opens the invoice form on a stored invoice; nothing is reloaded when it closes.
    Q_INVOKABLE void editFacture(int id);
    /// The receipt dialog's "Sauvegarder": false (nothing sent, the dialog stays open) when the
    /// amount is not a number; `pickedDay` is null when no day was picked (the payment's own
    /// date and time are sent back).
    Q_INVOKABLE bool submitPaiementEdit(const QVariant &paiement, const QString &amount, const QString &method,
                                        const QVariant &pickedDay, const QString &notes);
    /// The cancel dialog's "Confirmer": a blank reason is refused with a notification and false.
    Q_INVOKABLE bool submitPaiementCancel(int id, const QString &reason);
    /// The deposit dialog's "Sauvegarder": the card shows `status` at once; when the server refuses
    /// it, the card gets its former status back.
    Q_INVOKABLE void saveDepositStatus(int rentalId, const QString &status);
    QCoro::Task<> changeDepositStatus(int rentalId, QString status);
    Q_INVOKABLE QVariantMap receiptCard(const QVariant &paiement) const;
    Q_INVOKABLE QVariantMap paiementDialog(const QVariant &paiement) const;
    Q_INVOKABLE QVariantMap invoiceCard(const QVariant &facture) const;
    Q_INVOKABLE QVariantMap depositCard(const QVariant &rental) const;
    Q_INVOKABLE QVariantMap extraCard(const QVariant &rental) const;
    /// The receipt picker's bounds: 1 January 2020 to 365 days after today.
    Q_INVOKABLE static QDateTime receiptPickerFirst();
    Q_INVOKABLE static QDateTime receiptPickerLast();
    /// "dd/MM/yyyy" of a picked day.
    Q_INVOKABLE static QString dayText(const QVariant &day);

    // Rules the views and the tests share ----------------------------------------------------------
    /// The offence dialog's body; none (and `error` set) when a field is empty or the amount is not a number.
    [[nodiscard]] static std::optional<QVariantMap> newInfractionBody(const QString &plate, const QDateTime &dateTime,
                                                                      const QString &type, const QString &amount,
                                                                      QString *error = nullptr);
    /// The offence edit body; none when the amount is letters.
    [[nodiscard]] static std::optional<QVariantMap> infractionEditBody(const QString &type, const QString &amount,
                                                                       const QString &statut, const QDateTime &dateTime);
    /// The extension edit body; none when the days are not a whole number or the price not a number.
    [[nodiscard]] static std::optional<QVariantMap> prolongationEditBody(const QString &days, const QString &price);
    /// The end a rental is judged by: its real end, else its planned end.
    [[nodiscard]] static std::optional<QDateTime> effectiveEnd(const Location &rental);
    /// Start <= date <= end, both bounds inclusive; a rental without a start or an end never covers.
    [[nodiscard]] static bool covers(const Location &rental, const QDateTime &date);
    /// The blacklist reason of an offence.
    [[nodiscard]] static QString blacklistReason(const Infraction &infraction);
    /// An amount as the offence rows write it ("300.0"); "--" without one.
    [[nodiscard]] static QString plainAmount(std::optional<double> amount);
    /// The rental of `rentalId` among the loaded rentals.
    [[nodiscard]] std::optional<Location> loadedRental(std::optional<int> rentalId) const;
    /// Whether a departure report of the rental is among the loaded reports.
    [[nodiscard]] bool hasLoadedDepartureReport(int rentalId) const;

    // Display texts of the three tabs' cards ---------------------------------------------------------
    /// The inspection card of a report: "title", "client", "date", "mileage", "fuel" ("" when unknown),
    /// "rentalId", "isDepart", plus "mileageValue"/"fuelValue" (or null) for the edit dialog.
    Q_INVOKABLE QVariantMap inspectionCard(const QVariant &report) const;
    /// "contract", "car", "client", "period", "days", "total", "rentalId".
    Q_INVOKABLE QVariantMap prolongationCard(const QVariant &extension) const;
    /// "plate", "statut", "isPaid", "subtitle", "date", "rentalId", "editAmount", "editDate", "editType".
    Q_INVOKABLE QVariantMap infractionCard(const QVariant &infraction) const;
    /// "dd/MM/yyyy HH:mm" of a date-time (the dialogs' tiles).
    Q_INVOKABLE static QString dateTimeText(const QVariant &dateTime);
    /// The picked day at the picked hour and minute, seconds zero, local time.
    Q_INVOKABLE static QDateTime combineDayAndTime(const QVariant &day, int hour, int minute);
    /// The pickers' bounds: 1 January 2020 to 365 days from now.
    Q_INVOKABLE static QDateTime pickerFirstDate();
    Q_INVOKABLE static QDateTime pickerLastDate();

signals:
    void operationsTabIndexChanged();
    void financeTabIndexChanged();
    void prolongationSearchChanged();
    void paiementSearchChanged();
    void locationSearchChanged();
    void factureSearchChanged();
    void etatDesLieuxSearchChanged();
    void infractionSearchChanged();
    /// The contract choice dialog: each entry has "id", "client" and "period".
    void rentalChoiceRequested(const QVariantList &rentals);
    /// The blacklist confirmation: "clientId", "client", "vehicule", "contratDate", "infraction",
    /// "montant", "contractId" (null without a contract) and "infractionRecord".
    void blacklistConfirmationRequested(const QVariantMap &details);
    /// A receipt correction the server did not take: the receipts tab opens its dialog again with
    /// what was typed ("paiement", "amount", "method", "pickedDay", "notes").
    void paiementEditFailed(const QVariantMap &typed);
    /// A cancellation the server did not take: the dialog comes back with the reason typed.
    void paiementCancelFailed(int id, const QString &reason);
    /// Photos picked for the inspection dialog (PickedFile values).
    void inspectionPhotosPicked(const QVariantList &files);

private:
    template<class T>
    PagedList<T> *makeList(const char *operation, QString failureMessage);
    QCoro::Task<> fetchList(PagedListModel *list, bool refresh);
    QCoro::Task<QList<Location>> searchContracts(const QString &plate);
    void showRentalChoice(const QList<Location> &rentals);
    [[nodiscard]] ActionGuard guard() const;
    /// The writes of a receipt; true when the server took them.
    QCoro::Task<bool> writePaiementEdit(int id, QVariantMap changes);
    QCoro::Task<bool> writePaiementCancel(int id, QString reason);
    /// The dialogs' writes: on failure, the dialog's values go back to it.
    QCoro::Task<> editPaiementFromDialog(int id, QVariantMap changes, QVariantMap typed);
    QCoro::Task<> cancelPaiementFromDialog(int id, QString reason, QString typed);

    FactureRepository *_factureRepository = nullptr;
    PaiementRepository *_paiementRepository = nullptr;
    ProlongationRepository *_prolongationRepository = nullptr;
    LocationRepository *_locationRepository = nullptr;
    EtatDesLieuxRepository *_etatDesLieuxRepository = nullptr;
    InfractionRepository *_infractionRepository = nullptr;

    PagedList<Facture> *_factures = nullptr;
    PagedList<Paiement> *_paiements = nullptr;
    PagedList<Prolongation> *_prolongations = nullptr;
    PagedList<Location> *_locations = nullptr;
    PagedList<EtatDesLieux> *_etatsDesLieux = nullptr;
    PagedList<Infraction> *_infractions = nullptr;

    int _operationsTabIndex = 0;
    int _financeTabIndex = 0;
    QString _prolongationSearch;
    QString _paiementSearch;
    QString _locationSearch;
    QString _factureSearch;
    QString _etatDesLieuxSearch;
    QString _infractionSearch;
    bool _closed = false;
    bool _started = false;

    Debouncer *_locationDebounce = nullptr;
    Debouncer *_prolongationDebounce = nullptr;
    Debouncer *_paiementDebounce = nullptr;
    Debouncer *_factureDebounce = nullptr;
    Debouncer *_etatDesLieuxDebounce = nullptr;
    Debouncer *_infractionDebounce = nullptr;
};
