/*
 * Backs the operations and finance pages: six paged lists are loaded from repositories, and user
 * actions on their records are sent to the server. The constructor ties a list to a repository
 * request and a search text, onInit starts the first load and subscribes to refresh signals, and
 * onClose stops further fetches through _closed. Writes run as a `steps` coroutine handed to
 * runAction with the controller's guard; on success they edit or reload the list concerned, and
 * some notify DataRefreshService. That service's signals come back through _refreshRelevantData,
 * which reloads the list of the tab in view. Dialogs enter by the submit and start methods, whose
 * input checks and card texts sit in helpers near the end.
 */
#include "controllers/location/location_operations_controller.h"

#include "controllers/admin/admin_nav_controller.h"
#include "controllers/inspection/inspection_photo_picker.h"
#include "controllers/finance/facture_controller.h"
#include "controllers/location/finance_rules.h"
#include "core/api_client.h"
#include "core/app_error.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"
#include "core/utils/debouncer.h"
#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"
#include "core/utils/observable.h"
#include "core/utils/pagination_utils.h"
#include "data/models/model_fields.h"
#include "data/repositories/registered_repository.h"
#include "data/repositories/client_repository.h"
#include "data/repositories/etat_des_lieux_repository.h"
#include "data/repositories/facture_repository.h"
#include "data/repositories/infraction_repository.h"
#include "data/repositories/location_repository.h"
#include "data/repositories/paiement_repository.h"
#include "data/repositories/prolongation_repository.h"
#include "services/invoice_pdf_service.h"
#include "services/pdf_company_data.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

const QString kErreur = QStringLiteral("Erreur");
const QString kSucces = QStringLiteral("Succès");


// The refresh service is optional. Asking isRegistered first keeps find from being called for a
// type nobody registered, and the null result turns the bump helpers into no-ops.
DataRefreshService *refreshService()
{
    return Registry::instance().isRegistered<DataRefreshService>() ? Registry::instance().find<DataRefreshService>()
                                                                    : nullptr;
}

// Starts no fetch itself. Listeners of the service react, and this controller is one of them once
// onInit has connected _refreshRelevantData to rentalUpdatesChanged.
void bumpRentals()
{
    if (DataRefreshService *refresh = refreshService())
        refresh->notifyRentalUpdate();
}

void bumpDashboard()
{
    if (DataRefreshService *refresh = refreshService())
        refresh->notifyDashboardUpdate();
}

/// A page's members; a body that is itself a list is the members.
QJsonArray pageMembers(const QJsonValue &body)
{
    if (body.isArray())
        return body.toArray();
    return PaginationUtils::parseMembers(body);
}

/// Extensions of one page by start, earliest first, undated ones last.
QJsonArray sortedByStart(const QJsonValue &body)
{
    // The start date is parsed once per member and kept beside it, so the comparisons of the sort
    // work on ready keys instead of reading the JSON text again each time.
    QJsonArray members = pageMembers(body);
    QList<QPair<std::optional<QDateTime>, QJsonValue>> keyed;
    for (const QJsonValue member : members)
        keyed.append({IsoDate::fromTextForm(member.toObject().value(QStringLiteral("dateDebutProlongation"))), member});
    // Stability matters here: extensions with the same start, and those without one, keep the
    // order the server gave them. Undated A, 10 March, undated B, 2 March becomes 2 March, 10
    // March, A, B.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        // With a date missing on one side, the dated entry goes first. With both missing the
        // result is false in either direction, so the two count as equal, which std::stable_sort
        // needs for a consistent ordering; the dereferences below are then reached only with two
        // dates.
        if (!a.first || !b.first)
            return a.first.has_value() && !b.first.has_value();
        return *a.first < *b.first;
    });
    QJsonArray sorted;
    for (const auto &entry : keyed)
        sorted.append(entry.second);
    return sorted;
}

// An empty search text gives no filter at all, so the request goes out without the parameter
// rather than with an empty value.
QueryFilters searchFilter(const QString &key, const QString &text)
{
    if (text.isEmpty())
        return {};
    return {{key, text}};
}

// Reads a date handed over by QML. An undefined or null value, or one that does not convert to a
// valid date, gives nullopt, which leaves the fallback to the caller: submitNewInfraction takes
// the current time, dayText shows "-".
std::optional<QDateTime> dateFromQml(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QDateTime dateTime = value.toDateTime();
    if (!dateTime.isValid())
        return std::nullopt;
    return dateTime;
}

// Formats in local time, whatever time spec the date carries. An absent date and an invalid one
// both give `missing`.
QString fmt(const std::optional<QDateTime> &date, const QString &pattern, const QString &missing)
{
    return date && date->isValid() ? DateFormat::format(date->toLocalTime(), pattern) : missing;
}

// An empty optional becomes an invalid QVariant, not 0. openRental and openFinanceContract test
// for exactly that to tell "no rental" from a real id.
QVariant optionalInt(std::optional<int> value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

// Resolves the repositories, builds the lists and gives them their page requests; nothing is
// fetched before onInit. The request lambdas read the search fields when a page is asked for, so a
// reload or a next page uses the text of that moment, not the one at construction.
LocationOperationsController::LocationOperationsController(QObject *parent) : QObject(parent)
{
    _factureRepository = registeredRepository<FactureRepository>();
    _paiementRepository = registeredRepository<PaiementRepository>();
    _prolongationRepository = registeredRepository<ProlongationRepository>();
    _locationRepository = registeredRepository<LocationRepository>();
    _etatDesLieuxRepository = registeredRepository<EtatDesLieuxRepository>();
    _infractionRepository = registeredRepository<InfractionRepository>();

    // The second argument decides whether the user hears of a failed load. Invoices and payments
    // pass a text and get a toast; the lists made with {} only write to the log.
    _factures = makeList<Facture>("fetchFactures", QStringLiteral("Impossible de charger les factures."));
    _factures->setPageRequest([this](int page) {
        return _factureRepository->fetchAllFactures(searchFilter(QStringLiteral("search"), _factureSearch), page);
    });
    _paiements = makeList<Paiement>("fetchPaiements", QStringLiteral("Impossible de charger les reçus."));
    _paiements->setPageRequest([this](int page) {
        return _paiementRepository->fetchAllPaiements(searchFilter(QStringLiteral("search"), _paiementSearch), page);
    });
    _prolongations = makeList<Prolongation>("fetchProlongations", {});
    // Replaces the pageMembers reader that makeList has just set, so it has to come after it.
    // sortedByStart calls pageMembers itself and therefore still accepts both body shapes. The
    // sort sees one page at a time: an earlier start on page 2 does not move ahead of page 1.
    _prolongations->setMemberReader(sortedByStart);
    _prolongations->setPageRequest([this](int page) {
        return _prolongationRepository->fetchAllProlongations(searchFilter(QStringLiteral("search"), _prolongationSearch),
                                                              page);
    });
    _locations = makeList<Location>("fetchLocations", {});
    _locations->setPageRequest([this](int page) {
        return _locationRepository->fetchRentals(searchFilter(QStringLiteral("search"), _locationSearch), page);
    });
    _etatsDesLieux = makeList<EtatDesLieux>("fetchEtatsDesLieux", {});
    _etatsDesLieux->setPageRequest([this](int page) {
        return _etatDesLieuxRepository->fetchAllEtatsDesLieux(searchFilter(QStringLiteral("search"), _etatDesLieuxSearch),
                                                              30, page);
    });

    // Offences come typed from their repository, at the server's page size, with no total.
    _infractions = new PagedList<Infraction>(this);
    // This list is built without makeList, so it gets neither the pageMembers reader nor the
    // logging connection; its failure text comes from the prefix set below. With no total to count
    // against, an empty page is what marks the end.
    PagedListModel::Policy policy;
    policy.endOnEmptyPage = true;
    _infractions->setPolicy(policy);
    _infractions->setErrorPrefix(QStringLiteral("Impossible de charger les infractions: "));
    // The records are turned back into JSON under "member" so that this list can be fed like the
    // others. The repository pointer and the plate are copied to locals before the await: they
    // then live in the coroutine frame, and nothing after the suspension reads the captured
    // `this`.
    _infractions->setPageRequest([this](int page) -> QCoro::Task<QJsonValue> {
        InfractionRepository *repository = _infractionRepository;
        const QString plate = _infractionSearch;
        const QList<Infraction> records = co_await repository->getInfractions(page, plate);
        QJsonArray members;
        for (const Infraction &record : records)
            members.append(record.toJson());
        co_return QJsonObject{{QStringLiteral("member"), members}};
    });

    // A debouncer per search field keeps a waiting reload of one list apart from typing in the
    // search of another.
    _locationDebounce = new Debouncer(this);
    _prolongationDebounce = new Debouncer(this);
    _paiementDebounce = new Debouncer(this);
    _factureDebounce = new Debouncer(this);
    _etatDesLieuxDebounce = new Debouncer(this);
    _infractionDebounce = new Debouncer(this);
}

LocationOperationsController::~LocationOperationsController() = default;

// Shared set-up for the lists whose repository answers raw JSON. The list is a child of the
// controller and is deleted with it, and passing `this` as the context of the connection drops the
// lambda at the same time. Being a template defined in this source file, it can be instantiated
// only from here.
template<class T>
PagedList<T> *LocationOperationsController::makeList(const char *operation, QString failureMessage)
{
    auto *list = new PagedList<T>(this);
    list->setMemberReader(pageMembers);
    // Copied into a QString so that the lambda, which runs long after this call, owns its text
    // instead of holding the caller's pointer.
    const QString name = QString::fromLatin1(operation);
    connect(list, &PagedListModel::loadFailed, this, [name, failureMessage](const QString &message) {
        qWarning().noquote() << QStringLiteral("Error in %1: %2").arg(name, message);
        if (!failureMessage.isEmpty())
            ToastService::showError(kErreur, failureMessage);
    });
    return list;
}

// _started is set first, because the search setters schedule reloads only from then on. A search
// text set earlier needs none: the fetchAll below already reads it. Without a refresh service the
// lists still load, but changes made elsewhere no longer trigger a reload.
void LocationOperationsController::onInit()
{
    _started = true;
    startAction(fetchAll(), QStringLiteral("Loading the operations lists stopped:"));
    if (DataRefreshService *refresh = refreshService()) {
        // The three signals lead to the same reload, since the choice of list depends on the page
        // and tab in view and not on what changed.
        connect(refresh, &DataRefreshService::rentalUpdatesChanged, this, [this] { _refreshRelevantData(); });
        connect(refresh, &DataRefreshService::carUpdatesChanged, this, [this] { _refreshRelevantData(); });
        connect(refresh, &DataRefreshService::dashboardUpdatesChanged, this, [this] { _refreshRelevantData(); });
    }
}

// _closed is raised before the lists are invalidated, so a fetchList call that follows returns at
// once and a closed controller starts no new request. The explicit element type is needed because
// the pointers are to different PagedList types.
void LocationOperationsController::onClose()
{
    _closed = true;
    for (PagedListModel *list : std::initializer_list<PagedListModel *>{_factures, _paiements, _prolongations, _locations,
                                                                         _etatsDesLieux, _infractions})
        list->invalidate();
}

// The guard carries the _closed test into code that resumes after an await. It wants a non-const
// pointer, hence the cast in this const method. The runAction calls here receive it, and the two
// dialog methods also keep one to test before they emit.
ActionGuard LocationOperationsController::guard() const
{
    return ActionGuard(const_cast<LocationOperationsController *>(this), [this] { return _closed; });
}

// Stores the tab and signals the change, but loads nothing; selectOperationsTab is the method that
// also reloads. The value is not range-checked: _refreshRelevantData ignores an index it has no
// case for.
void LocationOperationsController::setOperationsTabIndex(int index)
{
    setObservable(this, _operationsTabIndex, index, &LocationOperationsController::operationsTabIndexChanged);
}

void LocationOperationsController::setFinanceTabIndex(int index)
{
    setObservable(this, _financeTabIndex, index, &LocationOperationsController::financeTabIndexChanged);
}

// Generates one search setter. An unchanged text ends it, so rebinding the same value causes no
// request; before onInit the text is only stored. The `reload` argument is pasted inside the
// debounced lambda, so its fetchList call is evaluated when the delay has passed. That matters
// because a QCoro task starts running as soon as it is created: built outside the lambda, it would
// send a request for each keystroke.
#define ZORLEN_SEARCH_SETTER(Setter, field, signal, debouncer, reload)                                              \
    void LocationOperationsController::Setter(const QString &text)                                                   \
    {                                                                                                                \
        if (!setObservable(this, field, text, &LocationOperationsController::signal))                                \
            return;                                                                                                  \
        if (_started)                                                                                                \
            debouncer->call([this] { startAction(reload, QStringLiteral("A search reload stopped:")); });            \
    }

ZORLEN_SEARCH_SETTER(setLocationSearch, _locationSearch, locationSearchChanged, _locationDebounce, fetchList(_locations, true))
ZORLEN_SEARCH_SETTER(setProlongationSearch, _prolongationSearch, prolongationSearchChanged, _prolongationDebounce,
                     fetchList(_prolongations, true))
ZORLEN_SEARCH_SETTER(setPaiementSearch, _paiementSearch, paiementSearchChanged, _paiementDebounce, fetchList(_paiements, true))
ZORLEN_SEARCH_SETTER(setFactureSearch, _factureSearch, factureSearchChanged, _factureDebounce, fetchList(_factures, true))
ZORLEN_SEARCH_SETTER(setEtatDesLieuxSearch, _etatDesLieuxSearch, etatDesLieuxSearchChanged, _etatDesLieuxDebounce,
                     fetchList(_etatsDesLieux, true))
ZORLEN_SEARCH_SETTER(setInfractionSearch, _infractionSearch, infractionSearchChanged, _infractionDebounce,
                     fetchList(_infractions, true))

#undef ZORLEN_SEARCH_SETTER

QCoro::Task<> LocationOperationsController::fetchList(PagedListModel *list, bool refresh)
{
    // Common gate of the list loads. `refresh` true starts the list over, false asks for the next
    // page. The test runs as soon as the method is called, before the list is touched, so late
    // timers and signals cost nothing after onClose.
    if (_closed)
        co_return;
    QCoro::Task<> task = list->fetch(refresh);
    co_await std::move(task);
}

QCoro::Task<> LocationOperationsController::fetchAll()
{
    // The awaits can outlast the controller. The task vector lives in the coroutine frame and
    // survives it, but the QPointer is checked after each await so that the loop ends once the
    // controller is gone.
    QPointer<LocationOperationsController> self(this);
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(fetchList(_factures, true));
    tasks.push_back(fetchList(_paiements, true));
    tasks.push_back(fetchList(_prolongations, true));
    tasks.push_back(fetchList(_locations, true));
    tasks.push_back(fetchList(_etatsDesLieux, true));
    tasks.push_back(fetchList(_infractions, true));
    // Each started at its first suspension: awaiting them in turn waits for all six.
    for (QCoro::Task<> &task : tasks) {
        co_await std::move(task);
        if (!self)
            co_return;
    }
}

void LocationOperationsController::loadMoreFactures()
{
    startAction(fetchList(_factures, false), QStringLiteral("Loading invoices stopped:"));
}

void LocationOperationsController::loadMorePaiements()
{
    startAction(fetchList(_paiements, false), QStringLiteral("Loading payments stopped:"));
}

void LocationOperationsController::loadMoreLocations()
{
    startAction(fetchList(_locations, false), QStringLiteral("Loading rentals stopped:"));
}

void LocationOperationsController::loadMoreEtatsDesLieux()
{
    startAction(fetchList(_etatsDesLieux, false), QStringLiteral("Loading reports stopped:"));
}

void LocationOperationsController::loadMoreProlongations()
{
    startAction(fetchList(_prolongations, false), QStringLiteral("Loading extensions stopped:"));
}

void LocationOperationsController::loadMoreInfractions()
{
    // Tested before starting, so that a view asking repeatedly near its end does not launch a
    // coroutine for a page that is already on its way or does not exist.
    if (_infractions->loadingMore() || !_infractions->hasMore())
        return;
    startAction(fetchList(_infractions, false), QStringLiteral("Loading offences stopped:"));
}

// Unlike the plain setter, this also reloads, even when the tab is already selected. Rentals, tab
// 0, go through the refresh service instead of a direct fetch, so other listeners are told as
// well.
void LocationOperationsController::selectOperationsTab(int index)
{
    // Must come before the switch: the notification of case 0 can come straight back to
    // _refreshRelevantData, which picks its list from _operationsTabIndex. With the old index it
    // would reload the tab just left.
    setOperationsTabIndex(index);
    const QString context = QStringLiteral("A tab reload stopped:");
    switch (index) {
    case 0: bumpRentals(); break;
    case 1: startAction(fetchList(_prolongations, true), context); break;
    case 2: startAction(fetchList(_infractions, true), context); break;
    case 3: startAction(fetchList(_etatsDesLieux, true), context); break;
    default: break;
    }
}

// The views name a list by text; the spelling and case have to match exactly. An unknown name
// reloads nothing and gives no message.
void LocationOperationsController::reloadList(const QString &list)
{
    const QString context = QStringLiteral("A list reload stopped:");
    if (list == QLatin1String("factures"))
        startAction(fetchList(_factures, true), context);
    else if (list == QLatin1String("paiements"))
        startAction(fetchList(_paiements, true), context);
    else if (list == QLatin1String("prolongations"))
        startAction(fetchList(_prolongations, true), context);
    else if (list == QLatin1String("locations"))
        startAction(fetchList(_locations, true), context);
    else if (list == QLatin1String("etatsDesLieux"))
        startAction(fetchList(_etatsDesLieux, true), context);
    else if (list == QLatin1String("infractions"))
        startAction(fetchList(_infractions, true), context);
}

// Answers the refresh signals by reloading just the list behind the tab in view. Lists of hidden
// tabs keep their old content until they are selected or reloaded.
void LocationOperationsController::_refreshRelevantData()
{
    // findIfBuilt, not find, so that a refresh signal does not create the navigation controller as
    // a side effect. Without one there is no way to know which page shows, and nothing is
    // reloaded.
    AdminNavController *nav = Registry::instance().findIfBuilt<AdminNavController>();
    if (!nav || _closed)
        return;
    const QString context = QStringLiteral("A counter reload stopped:");
    if (nav->currentIndex() == AdminNavController::Operations) {
        switch (_operationsTabIndex) {
        case 0: startAction(fetchList(_locations, true), context); break;
        case 1: startAction(fetchList(_prolongations, true), context); break;
        case 2: startAction(fetchList(_infractions, true), context); break;
        case 3: startAction(fetchList(_etatsDesLieux, true), context); break;
        default: break;
        }
    } else if (nav->currentIndex() == AdminNavController::Finances) {
        // The finance tabs have their own mapping, in the same order as reloadFinanceTab, except
        // for tab 3: a refresh signal loads nothing for it, while reloadFinanceTab loads the
        // rentals.
        switch (_financeTabIndex) {
        case 0: startAction(fetchList(_paiements, true), context); break;
        case 1: startAction(fetchList(_factures, true), context); break;
        case 2: startAction(fetchList(_locations, true), context); break;
        default: break; // the extras tab reloads nothing
        }
    }
}

// Finance operations ---------------------------------------------------------------------------

/// Wraps `steps` so that a failed request shows the fixed "Erreur" text of its operation (and, when
/// the answer of its write was lost, that the user should look before trying again).
#define ZORLEN_FIXED_FAILURE(failureText)                                                                           \
    [steps = std::move(steps)](const ActionGuard &g) -> QCoro::Task<> {                                              \
        try {                                                                                                        \
            QCoro::Task<> inner = steps(g);                                                                          \
            co_await std::move(inner);                                                                               \
        } catch (const AppError &e) {                                                                                \
            throw AppError(BaseRepository::markAnswerLost(failureText, e.answerLost()), e.answerLost());             \
        }                                                                                                            \
    }

// The row is taken out of the loaded list only after the server has accepted the deletion; a
// failed request leaves the list as it was. No page is fetched again, so the scroll position and
// the pages loaded so far are kept.
QCoro::Task<> LocationOperationsController::deleteFacture(int id)
{
    auto steps = [this, id](const ActionGuard &g) -> QCoro::Task<> {
        QCoro::Task<QJsonValue> request = _factureRepository->deleteFacture(id);
        co_await g(std::move(request));
        // A working copy, since items() gives read access only. Views see the change in one go at
        // replaceAll. An invoice without an id is kept, because an empty optional never equals a
        // number.
        QList<Facture> kept = _factures->items();
        kept.removeIf([id](const Facture &f) { return f.id() == id; });
        _factures->replaceAll(kept);
        ToastService::showSuccess(kSucces, QStringLiteral("La facture a été supprimée."));
    };
    // The macro moves the local called `steps` into its wrapper. The lambda above must therefore
    // keep that name, and it is empty once this statement has run.
    QCoro::Task<> action = runAction(guard(), ActionReport(),
                                     ZORLEN_FIXED_FAILURE(QStringLiteral("Impossible de supprimer la facture.")));
    co_await std::move(action);
}

QCoro::Task<> LocationOperationsController::printFacture(Facture facture)
{
    // Has to be read here: the next statement moves the invoice into the lambda, and the title and
    // file name could no longer be taken from it afterwards.
    const FactureController::PrintTarget target = FactureController::printTarget(facture);
    auto steps = [target, facture = std::move(facture)](const ActionGuard &g) -> QCoro::Task<> {
        // The configuration and the logo are optional: the invoice is built without them.
        QCoro::Task<PdfCompanyData> company = PdfCompanyData::fetch();
        const PdfCompanyData data = co_await g(std::move(company));
        QCoro::Task<QByteArray> build = InvoicePdfService::generateInvoicePdf(facture, data.config, data.logo);
        const QByteArray bytes = co_await g(std::move(build));
        // The finished bytes travel in the route arguments with their title and file name. Nothing
        // is written to disk by this method; the preview page receives all it needs.
        Navigator::instance().pushNamed(QStringLiteral("/receipt-preview"),
                                        QVariantMap{{QStringLiteral("pdfBytes"), bytes},
                                                    {QStringLiteral("title"), target.title},
                                                    {QStringLiteral("fileName"), target.fileName}});
    };
    QCoro::Task<> action = runAction(guard(), ActionReport({}, {}, QStringLiteral("Erreur PDF")), std::move(steps));
    co_await std::move(action);
}

// For callers with no use for the outcome. The success or error message is already shown inside
// writePaiementCancel, so dropping the bool hides nothing from the user.
QCoro::Task<> LocationOperationsController::deletePaiementWithReason(int id, QString reason)
{
    QCoro::Task<bool> write = writePaiementCancel(id, std::move(reason));
    co_await std::move(write);
}

// Cancels the payment and tells whether the server accepted it. The flag is raised straight after
// the request, so a problem in a later step, such as the list update, does not make an accepted
// write look refused and reopen the dialog.
QCoro::Task<bool> LocationOperationsController::writePaiementCancel(int id, QString reason)
{
    // Shared ownership, because the lambda is moved through the macro wrapper into runAction while
    // this coroutine reads the flag at the end. A copied bool would stay false here.
    auto done = std::make_shared<bool>(false);
    auto steps = [this, id, reason, done](const ActionGuard &g) -> QCoro::Task<> {
        QCoro::Task<QJsonObject> request = _paiementRepository->deletePaiementWithReason(id, reason);
        co_await g(std::move(request));
        *done = true;
        QList<Paiement> kept = _paiements->items();
        kept.removeIf([id](const Paiement &p) { return p.id() == id; });
        _paiements->replaceAll(kept);
        // The payment has already left the list when the listeners are told, so a view reacting to
        // the signal does not find the cancelled row still there.
        bumpRentals();
        bumpDashboard();
        ToastService::showSuccess(kSucces, QStringLiteral("Le paiement a été annulé."));
    };
    QCoro::Task<> action = runAction(guard(), ActionReport(),
                                     ZORLEN_FIXED_FAILURE(QStringLiteral("Impossible d'annuler le paiement.")));
    co_await std::move(action);
    co_return *done;
}

QCoro::Task<> LocationOperationsController::updatePaiement(int id, QVariantMap changes)
{
    QCoro::Task<bool> write = writePaiementEdit(id, std::move(changes));
    co_await std::move(write);
}

// Same contract as writePaiementCancel: errors are reported inside, and the bool only says whether
// the write went through. The list is fetched again instead of being patched, so the row shows
// what the server now holds.
QCoro::Task<bool> LocationOperationsController::writePaiementEdit(int id, QVariantMap changes)
{
    auto done = std::make_shared<bool>(false);
    auto steps = [this, id, changes, done](const ActionGuard &g) -> QCoro::Task<> {
        QCoro::Task<QJsonObject> request = _paiementRepository->updatePaiement(id, changes);
        co_await g(std::move(request));
        *done = true;
        // A reference into the list, good only until its content changes. It is read in full by
        // any_of before the reload below is started.
        const QList<Paiement> &listed = _paiements->items();
        const bool shown = std::any_of(listed.begin(), listed.end(), [id](const Paiement &p) { return p.id() == id; });
        // A payment that is not among the loaded rows causes neither a reload nor notifications;
        // the success toast appears either way. The reload is started and not awaited, so the
        // toast does not wait for the new page.
        if (shown) {
            startAction(fetchList(_paiements, true), QStringLiteral("Reloading payments stopped:"));
            bumpRentals();
            bumpDashboard();
        }
        ToastService::showSuccess(kSucces, QStringLiteral("Le reçu a été mis à jour."));
    };
    QCoro::Task<> action = runAction(guard(), ActionReport(),
                                     ZORLEN_FIXED_FAILURE(QStringLiteral("Impossible de mettre à jour le reçu.")));
    co_await std::move(action);
    co_return *done;
}

QCoro::Task<> LocationOperationsController::editPaiementFromDialog(int id, QVariantMap changes, QVariantMap typed)
{
    // Taken before the write so that it can still be asked when the await returns, whatever became
    // of the controller meanwhile. In the condition below the await stands on the left of &&, so
    // the write is finished before the guard is tested.
    const ActionGuard alive = guard();
    QCoro::Task<bool> write = writePaiementEdit(id, std::move(changes));
    // Nothing typed is lost: the dialog closed at once, it opens again with the user's values.
    if (!co_await std::move(write) && alive)
        emit paiementEditFailed(typed);
}

// `reason` is the trimmed text for the server and `typed` the untouched input. If "  double entry
// " is refused, the server was sent "double entry" but the signal gives the dialog the text back
// with its spaces.
QCoro::Task<> LocationOperationsController::cancelPaiementFromDialog(int id, QString reason, QString typed)
{
    const ActionGuard alive = guard();
    QCoro::Task<bool> write = writePaiementCancel(id, std::move(reason));
    if (!co_await std::move(write) && alive)
        emit paiementCancelFailed(id, typed);
}

// Used by startUpdateLocation, which drops the result, and by changeDepositStatus, which needs it
// to know whether to undo its change on screen. The rental list is not patched here; refreshing it
// is left to the notification.
QCoro::Task<bool> LocationOperationsController::updateLocation(int id, QVariantMap changes)
{
    auto done = std::make_shared<bool>(false);
    auto steps = [this, id, changes, done](const ActionGuard &g) -> QCoro::Task<> {
        QCoro::Task<QJsonObject> request = _locationRepository->updateRental(id, changes);
        co_await g(std::move(request));
        *done = true;
        bumpRentals();
        ToastService::showSuccess(kSucces, QStringLiteral("Le contrat a été mis à jour."));
    };
    QCoro::Task<> action = runAction(guard(), ActionReport(),
                                     ZORLEN_FIXED_FAILURE(QStringLiteral("Impossible de mettre à jour le contrat.")));
    co_await std::move(action);
    co_return *done;
}

// Works in two stages: the write under runAction, then the reload outside it. Trouble during the
// reload is therefore not reported with the text that says the offence could not be recorded. The
// success toast waits for the reload, so the new entry has had its chance to appear first.
QCoro::Task<> LocationOperationsController::createInfraction(QVariantMap fields)
{
    auto created = std::make_shared<bool>(false);
    auto steps = [this, fields, created](const ActionGuard &g) -> QCoro::Task<> {
        QCoro::Task<Infraction> request = _infractionRepository->createInfraction(fields);
        co_await g(std::move(request));
        *created = true;
    };
    QCoro::Task<> action = runAction(guard(), ActionReport(),
                                     ZORLEN_FIXED_FAILURE(QStringLiteral("Impossible d'enregistrer l'infraction.")));
    co_await std::move(action);
    if (!*created || _closed)
        co_return;
    QPointer<LocationOperationsController> self(this);
    QCoro::Task<> reload = fetchList(_infractions, true);
    co_await std::move(reload);
    // The reload is another suspension, so the controller is checked again. `self` has to be
    // tested first, since _closed is a member of the object it points to.
    if (self && !_closed)
        ToastService::showSuccess(kSucces, QStringLiteral("L'infraction a été enregistrée."));
}

// Operations tabs ------------------------------------------------------------------------------

QCoro::Task<> LocationOperationsController::updateInspection(EtatDesLieux report, std::optional<Location> rental,
                                                             QStringList keptPhotos, std::optional<int> fuel,
                                                             QList<PickedFile> newPhotos, std::optional<int> mileage,
                                                             QString notes)
{
    // The order of the writes matters: photos are uploaded first, then the report is patched with
    // their URLs, then the rental gets its readings, and last the list is reloaded. A failed
    // upload stops the steps before the patch, so the report keeps the photo list it had.
    ToastService::showInfo(QStringLiteral("Mise à jour"), QStringLiteral("Enregistrement des modifications en cours..."));
    auto steps = [this, report, rental, keptPhotos, fuel, newPhotos, mileage, notes](const ActionGuard &g) -> QCoro::Task<> {
        // The list sent replaces the report's photos: it starts from those the user kept and grows
        // by the new URLs. Two kept and one uploaded give three paths; a photo left out of
        // keptPhotos is dropped from the report.
        QStringList paths = keptPhotos;
        for (const PickedFile &photo : newPhotos) {
            const QString name = QStringLiteral("inspection_edit_%1.jpg").arg(QDateTime::currentMSecsSinceEpoch());
            // A picked file may carry its content or just a path. Content in memory wins;
            // otherwise the file is read here, and one that cannot be opened ends the edit with an
            // error naming the photo.
            QByteArray bytes = photo.bytes();
            if (bytes.isEmpty()) {
                QFile file(photo.path());
                if (!file.open(QIODevice::ReadOnly))
                    throw AppError(QStringLiteral("Lecture impossible de la photo %1").arg(photo.name()));
                bytes = file.readAll();
            }
            QCoro::Task<std::optional<QString>> upload = _etatDesLieuxRepository->uploadPhoto(name, bytes);
            const std::optional<QString> url = co_await g(std::move(upload));
            if (url)
                paths.append(*url);
        }
        QCoro::Task<QJsonObject> patch = _etatDesLieuxRepository->updateEtatDesLieux(
            report.id().value_or(0),
            QVariantMap{{QStringLiteral("notes"), notes}, {QStringLiteral("imagesPath"), paths}});
        co_await g(std::move(patch));

        // Mileage and fuel are fields of the rental, not of the report, so they need a second
        // request. The report type decides the pair: "depart" uses kmDepart and carburantDepart,
        // any other type uses kmRetour and carburantRetour.
        if (rental && rental->id()) {
            const bool depart = report.type() == QLatin1String("depart");
            const std::optional<int> currentKm = depart ? rental->kmDepart() : rental->kmRetour();
            const std::optional<int> currentFuel = depart ? rental->carburantDepart() : rental->carburantRetour();
            QVariantMap changes;
            // Sends just what differs. With kmDepart at 12500, typing 12500 adds nothing, while
            // 12600 does, and so does 12500 when the rental had no mileage yet. An empty optional
            // means the field was left alone. If neither reading changed, no rental request is
            // made and nobody is notified.
            if (mileage && mileage != currentKm)
                changes.insert(depart ? QStringLiteral("kmDepart") : QStringLiteral("kmRetour"), *mileage);
            if (fuel && fuel != currentFuel)
                changes.insert(depart ? QStringLiteral("carburantDepart") : QStringLiteral("carburantRetour"), *fuel);
            if (!changes.isEmpty()) {
                QCoro::Task<QJsonObject> update = _locationRepository->updateRental(*rental->id(), changes);
                co_await g(std::move(update));
                bumpRentals();
            }
        }
        QCoro::Task<> reload = fetchList(_etatsDesLieux, true);
        co_await g(std::move(reload));
        ToastService::showSuccess(kSucces, QStringLiteral("L'état des lieux a été mis à jour."));
    };
    QCoro::Task<> action = runAction(
        guard(), ActionReport(QStringLiteral("Impossible de mettre à jour l'état des lieux : "), [this](bool busy) {
            // The list's loading flag doubles as the progress sign of the edit. At the end it is
            // cleared only when no fetch is running, since a running fetch still needs the flag
            // and a blunt reset would hide its progress.
            if (busy)
                _etatsDesLieux->setLoading(true);
            else if (!_etatsDesLieux->isFetching())
                _etatsDesLieux->setLoading(false);
        }),
        std::move(steps));
    co_await std::move(action);
}

QCoro::Task<> LocationOperationsController::updateProlongation(int id, QVariantMap body)
{
    auto steps = [this, id, body](const ActionGuard &g) -> QCoro::Task<> {
        QCoro::Task<QJsonObject> request = _prolongationRepository->updateProlongation(id, body);
        co_await g(std::move(request));
        // The reload is awaited inside the steps, so listeners are notified and the success toast
        // appears after the list has had its new content.
        QCoro::Task<> reload = fetchList(_prolongations, true);
        co_await g(std::move(reload));
        bumpRentals();
        bumpDashboard();
        ToastService::showSuccess(kSucces, QStringLiteral("La prolongation a été mise à jour."));
    };
    QCoro::Task<> action = runAction(guard(), ActionReport(),
                                     ZORLEN_FIXED_FAILURE(QStringLiteral("Impossible de mettre à jour la prolongation.")));
    co_await std::move(action);
}

// Follows the same rule as deleteFacture: server first, then the loaded row is removed without a
// fetch. It sends no refresh notification.
QCoro::Task<> LocationOperationsController::deleteInfraction(int id)
{
    auto steps = [this, id](const ActionGuard &g) -> QCoro::Task<> {
        QCoro::Task<> request = _infractionRepository->deleteInfraction(id);
        co_await g(std::move(request));
        QList<Infraction> kept = _infractions->items();
        kept.removeIf([id](const Infraction &i) { return i.id() == id; });
        _infractions->replaceAll(kept);
        ToastService::showSuccess(kSucces, QStringLiteral("L'infraction a été supprimée."));
    };
    QCoro::Task<> action = runAction(guard(), ActionReport(),
                                     ZORLEN_FIXED_FAILURE(QStringLiteral("Impossible de supprimer l'infraction.")));
    co_await std::move(action);
}

QCoro::Task<> LocationOperationsController::updateInfraction(int id, QVariantMap body)
{
    auto steps = [this, id, body](const ActionGuard &g) -> QCoro::Task<> {
        // The updated record in the answer is not used; the list is read again instead, so that
        // search and order stay those of the server.
        QCoro::Task<Infraction> request = _infractionRepository->updateInfraction(id, body);
        co_await g(std::move(request));
        QCoro::Task<> reload = fetchList(_infractions, true);
        co_await g(std::move(reload));
        ToastService::showSuccess(kSucces, QStringLiteral("L'infraction a été mise à jour."));
    };
    QCoro::Task<> action = runAction(guard(), ActionReport(),
                                     ZORLEN_FIXED_FAILURE(QStringLiteral("Impossible de mettre à jour l'infraction.")));
    co_await std::move(action);
}

#undef ZORLEN_FIXED_FAILURE

// Looks rentals up by plate and passes no date, whatever the repository method is called.
// Narrowing to the moment of the offence is up to the callers, who run `covers` over the result.
QCoro::Task<QList<Location>> LocationOperationsController::searchContracts(const QString &plate)
{
    QCoro::Task<QList<QJsonObject>> request = _locationRepository->findRentalsByCarAndDate(plate);
    const QList<QJsonObject> members = co_await std::move(request);
    QList<Location> rentals;
    for (const QJsonObject &member : members)
        rentals.append(Location::fromJson(member));
    co_return rentals;
}

// Offers rentals for the user to pick from, through a signal the view answers. A rental with no
// client name reads "Client inconnu", and a missing date becomes "-", as in "Du 03/05 09:00 au -".
// One without an id still appears, with an invalid id value.
void LocationOperationsController::showRentalChoice(const QList<Location> &rentals)
{
    QVariantList entries;
    for (const Location &rental : rentals) {
        const QString client = rental.client() && !rental.client()->nom().isEmpty() ? rental.client()->nom()
                                                                                     : QStringLiteral("Client inconnu");
        entries.append(QVariantMap{
            {QStringLiteral("id"), optionalInt(rental.id())},
            {QStringLiteral("client"), client},
            {QStringLiteral("period"), QStringLiteral("Du ") + fmt(rental.dateDebut(), QStringLiteral("dd/MM HH:mm"), QStringLiteral("-"))
                                           + QStringLiteral(" au ")
                                           + fmt(effectiveEnd(rental), QStringLiteral("dd/MM HH:mm"), QStringLiteral("-"))},
        });
    }
    emit rentalChoiceRequested(entries);
}

QCoro::Task<> LocationOperationsController::findContractForInfraction(Infraction infraction)
{
    // Checked before the search because the steps below dereference the date without testing it
    // again.
    if (!infraction.dateInfraction()) {
        ToastService::showError(kErreur, QStringLiteral("Date d'infraction manquante."));
        co_return;
    }
    ToastService::showInfo(QStringLiteral("Recherche"), QStringLiteral("Recherche de contrats correspondants..."));
    auto steps = [this, infraction](const ActionGuard &g) -> QCoro::Task<> {
        QCoro::Task<QList<Location>> search = searchContracts(infraction.matricule());
        const QList<Location> rentals = co_await g(std::move(search));
        QList<Location> covering;
        for (const Location &rental : rentals) {
            if (covers(rental, *infraction.dateInfraction()))
                covering.append(rental);
        }
        // Opens a rental directly only when exactly one covers the offence. Otherwise the choice
        // shows the plate's rentals in full, not just the covering ones: with three found and two
        // or none covering, three are offered, so the user can also settle a wrong date.
        // blacklistClient differs and offers only the covering ones when there are several.
        if (covering.size() == 1) {
            openRental(optionalInt(covering.constFirst().id()));
        } else if (!rentals.isEmpty()) {
            showRentalChoice(rentals);
        } else {
            ToastService::showInfo(QStringLiteral("Résultat"), QStringLiteral("Aucun contrat trouvé pour ce matricule."));
        }
    };
    QCoro::Task<> action = runAction(guard(), ActionReport(QStringLiteral("Erreur lors de la recherche: ")), std::move(steps));
    co_await std::move(action);
}

// Runs in three stages: find the client, through the contract if the offence does not name one;
// find a contract for the dialog's texts; then ask for confirmation. Nothing is written to the
// server here; confirmBlacklist does that.
QCoro::Task<> LocationOperationsController::blacklistClient(Infraction infraction)
{
    QPointer<LocationOperationsController> self(this);
    std::optional<int> clientId = infraction.clientId();
    if (!clientId) {
        if (infraction.matricule().isEmpty() || !infraction.dateInfraction()) {
            ToastService::showError(kErreur, QStringLiteral("Impossible d'identifier le client (données manquantes)."));
            co_return;
        }
        ToastService::showInfo(QStringLiteral("Identification"), QStringLiteral("Recherche du client via le contrat..."));
        // `clientId` and `stop` are captured by reference. They live in this coroutine's frame,
        // which stays suspended until the action is finished, so the references hold as long as
        // the lambda runs.
        bool stop = false;
        auto identify = [this, infraction, &clientId, &stop](const ActionGuard &g) -> QCoro::Task<> {
            // Assumes the worst first. An exception from the search or an early return leaves the
            // flag raised and ends the method after the await; only reaching the last line of the
            // lambda lowers it.
            stop = true;
            QCoro::Task<QList<Location>> search = searchContracts(infraction.matricule());
            const QList<Location> rentals = co_await g(std::move(search));
            QList<Location> covering;
            for (const Location &rental : rentals) {
                if (covers(rental, *infraction.dateInfraction()))
                    covering.append(rental);
            }
            if (covering.isEmpty()) {
                if (rentals.isEmpty()) {
                    ToastService::showError(kErreur, QStringLiteral("Aucun contrat trouvé pour identifier le client."));
                } else {
                    showRentalChoice(rentals);
                    ToastService::showInfo(QStringLiteral("Information"),
                                           QStringLiteral("Veuillez choisir le contrat correspondant manuellement."));
                }
                co_return;
            }
            // Several matches are not resolved by guessing, since the wrong client could be
            // blacklisted. The user is shown the candidates and has to link the offence to a
            // contract first.
            if (covering.size() > 1) {
                showRentalChoice(covering);
                ToastService::showInfo(QStringLiteral("Attention"),
                                       QStringLiteral("Plusieurs contrats trouvés. Veuillez d'abord lier l'infraction à un contrat."));
                co_return;
            }
            const Location &only = covering.constFirst();
            // A covering rental without a client, or whose client has no id, leaves clientId empty
            // but still lowers `stop`, so the method goes on to the "Client introuvable." message
            // below.
            clientId = only.client() ? only.client()->id() : std::nullopt;
            stop = false;
        };
        QCoro::Task<> action =
            runAction(guard(), ActionReport(QStringLiteral("Échec de l'identification du client: ")), std::move(identify));
        co_await std::move(action);
        if (!self || _closed || stop)
            co_return;
    }
    if (!clientId) {
        ToastService::showError(kErreur, QStringLiteral("Client introuvable."));
        co_return;
    }

    // The contract the dialog names: the first covering rental, none when the search fails.
    std::optional<Location> contract;
    if (infraction.dateInfraction()) {
        // The contract only improves the texts of the dialog, so a failed search is logged and the
        // confirmation goes ahead without it. The search runs even when the identification above
        // made one, because an offence that names its client skips that stage.
        try {
            QCoro::Task<QList<Location>> search = searchContracts(infraction.matricule());
            const QList<Location> rentals = co_await std::move(search);
            for (const Location &rental : rentals) {
                if (covers(rental, *infraction.dateInfraction())) {
                    contract = rental;
                    break;
                }
            }
        } catch (const std::exception &error) {
            qWarning().noquote() << "The blacklist dialog goes without a contract:" << error.what();
        }
        if (!self || _closed)
            co_return;
    }

    // These texts degrade step by step. With contract and client name the dialog shows the name,
    // otherwise for example "Client #42"; the vehicle falls back to the bare plate, and the period
    // to the date of the offence.
    QString client = QStringLiteral("Client #%1").arg(*clientId);
    if (contract && contract->client() && !contract->client()->nom().isEmpty())
        client = contract->client()->nom();
    QString vehicule = infraction.matricule();
    if (contract && contract->voiture()) {
        const Voiture &car = *contract->voiture();
        vehicule = car.marque() + QLatin1Char(' ') + car.modele() + QStringLiteral(" (") + car.matricule() + QLatin1Char(')');
    }
    const QString contratDate = contract
        ? QStringLiteral("Du ") + fmt(contract->dateDebut(), QStringLiteral("dd/MM/yy"), QStringLiteral("-"))
              + QStringLiteral(" au ") + fmt(effectiveEnd(*contract), QStringLiteral("dd/MM/yy"), QStringLiteral("-"))
        : QStringLiteral("Date infraction: ")
              + fmt(infraction.dateInfraction(), QStringLiteral("dd/MM/yy HH:mm"), QStringLiteral("-"));
    // Hands the decision to the view. The offence itself travels along as infractionRecord,
    // because startConfirmBlacklist needs both the client id and the record from which the reason
    // is written.
    emit blacklistConfirmationRequested(QVariantMap{
        {QStringLiteral("clientId"), *clientId},
        {QStringLiteral("client"), client},
        {QStringLiteral("vehicule"), vehicule},
        {QStringLiteral("contratDate"), contratDate},
        {QStringLiteral("infraction"), infraction.typeInfraction()},
        {QStringLiteral("montant"), plainAmount(infraction.montant()) + QStringLiteral(" DH")},
        {QStringLiteral("contractId"), contract ? optionalInt(contract->id()) : QVariant()},
        {QStringLiteral("infractionRecord"), QVariant::fromValue(infraction)},
    });
}

QCoro::Task<> LocationOperationsController::confirmBlacklist(int clientId, Infraction infraction)
{
    // The lambda captures values and no `this`; the client repository is looked up at this point,
    // not held as a member like the others.
    auto steps = [clientId, infraction](const ActionGuard &g) -> QCoro::Task<> {
        ClientRepository *clients = Registry::instance().find<ClientRepository>();
        QCoro::Task<QJsonObject> request = clients->updateClient(
            clientId, QVariantMap{{QStringLiteral("estBlackliste"), true},
                                  {QStringLiteral("raisonBlacklist"), blacklistReason(infraction)}});
        co_await g(std::move(request));
        ToastService::showSuccess(kSucces, QStringLiteral("Le client a été ajouté à la liste noire."));
    };
    QCoro::Task<> action =
        runAction(guard(), ActionReport(QStringLiteral("Impossible de mettre à jour le client: ")), std::move(steps));
    co_await std::move(action);
}

// Entry points of the views ----------------------------------------------------------------------

void LocationOperationsController::startPrintFacture(const QVariant &facture)
{
    // A variant that does not hold an invoice is dropped without a message. The other entry points
    // taking a record convert it in the same way, so the coroutines behind them receive a typed
    // copy independent of the view.
    if (const auto record = ModelFields::fromVariant<Facture>(facture))
        startAction(printFacture(*record), QStringLiteral("Printing an invoice stopped:"));
}

void LocationOperationsController::startDeleteFacture(int id)
{
    startAction(deleteFacture(id), QStringLiteral("Deleting an invoice stopped:"));
}

// Sends the reason as given. submitPaiementCancel is the route for a dialog: it trims, refuses an
// empty reason and reports a failure back with the typed text.
void LocationOperationsController::startDeletePaiement(int id, const QString &reason)
{
    startAction(deletePaiementWithReason(id, reason), QStringLiteral("Cancelling a payment stopped:"));
}

void LocationOperationsController::startUpdatePaiement(int id, const QVariantMap &changes)
{
    startAction(updatePaiement(id, changes), QStringLiteral("Updating a payment stopped:"));
}

void LocationOperationsController::startUpdateLocation(int id, const QVariantMap &changes)
{
    // Turns the Task<bool> into the Task<> that startAction is given elsewhere. The lambda
    // captures nothing and takes parameters instead: parameters are copied into the coroutine
    // frame, whereas captures would vanish with the lambda object when this method returns, while
    // the coroutine is still waiting.
    auto run = [](LocationOperationsController *self, int id, QVariantMap changes) -> QCoro::Task<> {
        QCoro::Task<bool> update = self->updateLocation(id, std::move(changes));
        co_await std::move(update);
    };
    startAction(run(this, id, changes), QStringLiteral("Updating a rental stopped:"));
}

// Checks the input at once and sends the request in the background. False means nothing was
// started and an error was shown; true means the request is on its way, not that it succeeded.
// Without a usable date the current time is taken.
bool LocationOperationsController::submitNewInfraction(const QString &plate, const QVariant &dateTime,
                                                       const QString &type, const QString &amount)
{
    QString error;
    const std::optional<QVariantMap> body =
        newInfractionBody(plate, dateFromQml(dateTime).value_or(QDateTime::currentDateTime()), type, amount, &error);
    if (!body) {
        ToastService::showError(kErreur, error);
        return false;
    }
    startAction(createInfraction(*body), QStringLiteral("Recording an offence stopped:"));
    return true;
}

void LocationOperationsController::pickInspectionPhotos()
{
    auto steps = [this](const ActionGuard &g) -> QCoro::Task<> {
        QCoro::Task<QList<PickedFile>> pick = InspectionPhotoPicker::pickJpegImages();
        const QList<PickedFile> files = co_await g(std::move(pick));
        // Nothing picked means no signal, so the view's present selection is left alone.
        if (files.isEmpty())
            co_return;
        QVariantList picked;
        for (const PickedFile &file : files)
            picked.append(QVariant::fromValue(file));
        emit inspectionPhotosPicked(picked);
    };
    startAction(runAction(guard(), ActionReport(QStringLiteral("Action impossible: ")), std::move(steps)),
                QStringLiteral("Picking inspection photos stopped:"));
}

void LocationOperationsController::submitInspectionEdit(const QVariant &report, const QStringList &keptPhotos,
                                                        const QString &fuelText, const QVariantList &newPhotos,
                                                        const QString &mileageText, const QString &notes,
                                                        const QJSValue &onDone)
{
    // A value that is not a report ends the call, and onDone is then not called.
    const std::optional<EtatDesLieux> record = ModelFields::fromVariant<EtatDesLieux>(report);
    if (!record)
        return;
    QList<PickedFile> photos;
    // The list comes from QML as loose variants. Entries of another type than PickedFile are
    // skipped, because value() would turn them into default-constructed, empty files.
    for (const QVariant &photo : newPhotos) {
        if (photo.metaType() == QMetaType::fromType<PickedFile>())
            photos.append(photo.value<PickedFile>());
    }
    // Reads a whole number or reports "no change": nullopt makes updateInspection leave the
    // rental's value as it is, so an emptied field does not erase a stored mileage.
    const auto whole = [](const QString &text) -> std::optional<int> {
        const NumberFormat::TypedNumber<int> typed = NumberFormat::readTypedWholeNumber(text);
        // Only plain digits count: "12 500" and "12.5" leave the value unchanged.
        if (!typed.isNumber() || text.trimmed().contains(QLatin1Char(' ')))
            return std::nullopt;
        return typed.value;
    };
    // Captures nothing, for the same lifetime reason as in startUpdateLocation. The callback runs
    // after the edit has ended and is given no result; it is skipped when the controller is gone
    // or when QML passed something that cannot be called.
    auto run = [](QPointer<LocationOperationsController> self, QCoro::Task<> edit, QJSValue done) -> QCoro::Task<> {
        co_await std::move(edit);
        if (self && done.isCallable())
            done.call();
    };
    // The edit is already running when `run` receives it, since its arguments are evaluated first.
    // The rental is looked up now, as a copy, so the comparison of old and new readings is
    // unaffected by a later reload of the list.
    startAction(run(this,
                    updateInspection(*record, loadedRental(record->locationId()), keptPhotos, whole(fuelText), photos,
                                     whole(mileageText), notes),
                    onDone),
                QStringLiteral("Editing a report stopped:"));
}

// Refused values give false without a toast, unlike submitInfractionEdit, so showing that
// something is wrong is up to the caller. True only means that the request has started.
bool LocationOperationsController::submitProlongationEdit(int id, const QString &days, const QString &price)
{
    const std::optional<QVariantMap> body = prolongationEditBody(days, price);
    if (!body)
        return false;
    startAction(updateProlongation(id, *body), QStringLiteral("Editing an extension stopped:"));
    return true;
}

bool LocationOperationsController::submitInfractionEdit(int id, const QString &type, const QString &amount,
                                                        const QString &statut, const QVariant &dateTime)
{
    // A missing date becomes the current time here too, so a view that wants to keep the stored
    // date has to pass it back, which is what editDate in infractionCard is for.
    const std::optional<QVariantMap> body =
        infractionEditBody(type, amount, statut, dateFromQml(dateTime).value_or(QDateTime::currentDateTime()));
    if (!body) {
        ToastService::showError(kErreur, QStringLiteral("Montant invalide : saisissez un nombre (ex. 150,50)."));
        return false;
    }
    startAction(updateInfraction(id, *body), QStringLiteral("Editing an offence stopped:"));
    return true;
}

void LocationOperationsController::startDeleteInfraction(int id)
{
    startAction(deleteInfraction(id), QStringLiteral("Deleting an offence stopped:"));
}

void LocationOperationsController::startFindContract(const QVariant &infraction)
{
    if (const auto record = ModelFields::fromVariant<Infraction>(infraction))
        startAction(findContractForInfraction(*record), QStringLiteral("A contract search stopped:"));
}

void LocationOperationsController::startBlacklist(const QVariant &infraction)
{
    if (const auto record = ModelFields::fromVariant<Infraction>(infraction))
        startAction(blacklistClient(*record), QStringLiteral("Blacklisting stopped:"));
}

void LocationOperationsController::startConfirmBlacklist(int clientId, const QVariant &infraction)
{
    if (const auto record = ModelFields::fromVariant<Infraction>(infraction))
        startAction(confirmBlacklist(clientId, *record), QStringLiteral("Blacklisting stopped:"));
}

// Without an id the page is still opened, just with no rental_id argument. Callers for whom that
// makes no sense test first, as openFinanceContract does.
void LocationOperationsController::openRental(const QVariant &rentalId)
{
    QVariantMap args;
    if (rentalId.isValid() && !rentalId.isNull())
        args.insert(QStringLiteral("rental_id"), rentalId.toInt());
    Navigator::instance().pushNamed(QStringLiteral("/rental-details"), args);
}

// Finance page -----------------------------------------------------------------------------------

void LocationOperationsController::selectFinanceTab(int index)
{
    // An index outside 0 to 3 is ignored entirely: the tab stays, nothing is loaded. This also
    // absorbs the -1 that financeTabFromArguments returns.
    if (index < 0 || index > 3)
        return;
    // Stored before the reload because reloadFinanceTab takes no index and reads the field.
    setFinanceTabIndex(index);
    reloadFinanceTab();
    bumpDashboard();
}

void LocationOperationsController::reloadFinanceTab()
{
    const QString context = QStringLiteral("A finance reload stopped:");
    switch (_financeTabIndex) {
    case 0: startAction(fetchList(_paiements, true), context); break;
    case 1: startAction(fetchList(_factures, true), context); break;
    // Tabs 2 and 3 both draw on the rental list, the cards being cut differently from the same
    // records, so one branch serves both.
    default: startAction(fetchList(_locations, true), context); break;
    }
}

// -1 stands for "the arguments name no tab", as QML has no std::optional to receive.
int LocationOperationsController::financeTabFromArguments(const QVariant &arguments)
{
    return FinanceRules::tabIndexFromArguments(arguments).value_or(-1);
}

void LocationOperationsController::openFinanceContract(const QVariant &rentalId, const QString &missingMessage)
{
    if (!rentalId.isValid() || rentalId.isNull()) {
        ToastService::showInfo(QStringLiteral("Info"), missingMessage);
        return;
    }
    openRental(rentalId);
}

void LocationOperationsController::editFacture(int id)
{
    Navigator::instance().pushNamed(QStringLiteral("/admin-facture"), QVariantMap{{QStringLiteral("facture_id"), id}});
}

bool LocationOperationsController::submitPaiementEdit(const QVariant &paiement, const QString &amount,
                                                      const QString &method, const QVariant &pickedDay,
                                                      const QString &notes)
{
    const std::optional<Paiement> record = ModelFields::fromVariant<Paiement>(paiement);
    // The record must be a payment with an id, since the id is dereferenced below to address the
    // update.
    if (!record || !record->id())
        return false;
    // The payment's own instant unless a day was picked (that day at local midnight).
    QDateTime date = record->datePaiement().value_or(QDateTime::currentDateTime());
    // The picked value is converted to local time before the day is taken. 3 May 22:30 UTC at
    // UTC+2 is 4 May 00:30, so the payment is dated 4 May 00:00; reading the day without the
    // conversion would give 3 May.
    if (const std::optional<QDateTime> picked = dateFromQml(pickedDay))
        date = QDateTime(picked->toLocalTime().date(), QTime(0, 0));
    const std::optional<QVariantMap> body = FinanceRules::paiementEditBody(amount, method, date, notes);
    if (!body)
        return false;
    // Keeps the raw inputs, not the converted body, so that after a refused update
    // paiementEditFailed can restore the dialog just as the user left it.
    const QVariantMap typed{{QStringLiteral("paiement"), paiement}, {QStringLiteral("amount"), amount},
                            {QStringLiteral("method"), method}, {QStringLiteral("pickedDay"), pickedDay},
                            {QStringLiteral("notes"), notes}};
    startAction(editPaiementFromDialog(*record->id(), *body, typed), QStringLiteral("Updating a payment stopped:"));
    return true;
}

bool LocationOperationsController::submitPaiementCancel(int id, const QString &reason)
{
    // The trimmed text decides and is sent; a reason made of spaces alone is refused before any
    // request. The raw text goes along for the case that the dialog has to reopen.
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty()) {
        ToastService::showError(kErreur, QStringLiteral("La raison est obligatoire"));
        return false;
    }
    startAction(cancelPaiementFromDialog(id, trimmed, reason), QStringLiteral("Cancelling a payment stopped:"));
    return true;
}

void LocationOperationsController::saveDepositStatus(int rentalId, const QString &status)
{
    startAction(changeDepositStatus(rentalId, status), QStringLiteral("Changing a deposit stopped:"));
}

// Shows the new status at once and takes it back if the server refuses. The error message comes
// from updateLocation, so this method only looks after the row.
QCoro::Task<> LocationOperationsController::changeDepositStatus(int rentalId, QString status)
{
    // Finds the row by id and returns -1 when the rental is not loaded. It is called again after
    // the await, because a reload in between can move the rental to another row or remove it.
    const auto rowOf = [this](int id) {
        const QList<Location> &rentals = _locations->items();
        for (int row = 0; row < rentals.size(); ++row) {
            if (rentals.at(row).id() == id)
                return row;
        }
        return -1;
    };
    // The status to return to. It is an optional because the rental may have had none, in which
    // case undoing the change clears the field again.
    std::optional<QString> previous;
    if (const int row = rowOf(rentalId); row >= 0) {
        Location shown = _locations->items().at(row);
        previous = shown.statutCaution();
        shown.setStatutCaution(status);
        _locations->replaceAt(row, shown);
    }
    QPointer<LocationOperationsController> self(this);
    QCoro::Task<bool> update = updateLocation(rentalId, QVariantMap{{QStringLiteral("statutCaution"), status}});
    const bool saved = co_await std::move(update);
    // `self` comes first, as `_closed` and the list belong to the controller. A saved change needs
    // nothing more: the row already shows it.
    if (!self || saved || _closed)
        co_return;
    // Refused: the card goes back to what the server holds, unless a reload already replaced it.
    if (const int row = rowOf(rentalId); row >= 0 && _locations->items().at(row).statutCaution() == status) {
        // Reached only if the row still shows the status set above. Say A was shown and B chosen:
        // after a refusal B goes back to A, but if a reload has brought C meanwhile, C stays,
        // being newer than the remembered A. The row is read afresh so that its other fields are
        // not rolled back.
        Location restored = _locations->items().at(row);
        restored.setStatutCaution(previous);
        _locations->replaceAt(row, restored);
    }
}

// The card methods give an empty map for a variant of the wrong type, so a delegate that is
// created before its data finds no texts instead of failing.
QVariantMap LocationOperationsController::receiptCard(const QVariant &paiement) const
{
    const std::optional<Paiement> record = ModelFields::fromVariant<Paiement>(paiement);
    return record ? FinanceRules::receiptCard(*record) : QVariantMap();
}

QVariantMap LocationOperationsController::paiementDialog(const QVariant &paiement) const
{
    const std::optional<Paiement> record = ModelFields::fromVariant<Paiement>(paiement);
    return record ? FinanceRules::paiementDialog(*record, QDateTime::currentDateTime()) : QVariantMap();
}

QVariantMap LocationOperationsController::invoiceCard(const QVariant &facture) const
{
    const std::optional<Facture> record = ModelFields::fromVariant<Facture>(facture);
    return record ? FinanceRules::invoiceCard(*record) : QVariantMap();
}

QVariantMap LocationOperationsController::depositCard(const QVariant &rental) const
{
    const std::optional<Location> record = ModelFields::fromVariant<Location>(rental);
    return record ? FinanceRules::depositCard(*record) : QVariantMap();
}

QVariantMap LocationOperationsController::extraCard(const QVariant &rental) const
{
    const std::optional<Location> record = ModelFields::fromVariant<Location>(rental);
    return record ? FinanceRules::extraCard(*record) : QVariantMap();
}

QDateTime LocationOperationsController::receiptPickerFirst()
{
    return QDateTime(FinanceRules::pickerFirstDay(), QTime(0, 0));
}

QDateTime LocationOperationsController::receiptPickerLast()
{
    return QDateTime(FinanceRules::pickerLastDay(QDate::currentDate()), QTime(0, 0));
}

QString LocationOperationsController::dayText(const QVariant &day)
{
    return fmt(dateFromQml(day), QStringLiteral("dd/MM/yyyy"), QStringLiteral("-"));
}

// Rules ------------------------------------------------------------------------------------------

std::optional<QVariantMap> LocationOperationsController::newInfractionBody(const QString &plate, const QDateTime &dateTime,
                                                                           const QString &type, const QString &amount,
                                                                           QString *error)
{
    if (plate.isEmpty() || type.isEmpty() || amount.isEmpty()) {
        // The error text is optional for the caller, so the pointer is tested before it is
        // written.
        if (error)
            *error = QStringLiteral("Tous les champs sont obligatoires");
        return std::nullopt;
    }
    const NumberFormat::TypedNumber<double> typed = NumberFormat::readTypedDecimal(amount);
    // An amount is required for a new offence, so whatever is not a number is refused.
    // infractionEditBody is more lenient.
    if (!typed.isNumber()) {
        if (error)
            *error = QStringLiteral("Montant invalide : saisissez un nombre (ex. 150,50).");
        return std::nullopt;
    }
    QVariantMap body;
    body.insert(QStringLiteral("matricule"), plate.trimmed());
    body.insert(QStringLiteral("dateInfraction"), IsoDate::toIsoString(dateTime.toLocalTime()));
    body.insert(QStringLiteral("typeInfraction"), type.trimmed());
    body.insert(QStringLiteral("montant"), typed.value);
    // A new offence starts as "A payer"; the form has no say in it. Changing the status is left to
    // submitInfractionEdit.
    body.insert(QStringLiteral("statut"), QStringLiteral("A payer"));
    return body;
}

std::optional<QVariantMap> LocationOperationsController::infractionEditBody(const QString &type, const QString &amount,
                                                                            const QString &statut,
                                                                            const QDateTime &dateTime)
{
    // The typed amount has a state that is neither number nor invalid. Only an invalid one is
    // refused; the state in between is sent as 0, so editing does not insist on an amount as
    // newInfractionBody does.
    const NumberFormat::TypedNumber<double> typed = NumberFormat::readTypedDecimal(amount);
    if (typed.isInvalid())
        return std::nullopt;
    return QVariantMap{{QStringLiteral("typeInfraction"), type.trimmed()},
                       {QStringLiteral("montant"), typed.isNumber() ? typed.value : 0.0},
                       {QStringLiteral("statut"), statut},
                       {QStringLiteral("dateInfraction"), IsoDate::toIsoString(dateTime)}};
}

std::optional<QVariantMap> LocationOperationsController::prolongationEditBody(const QString &days, const QString &price)
{
    const std::optional<int> count = NumberFormat::parseWholeNumber(days);
    bool ok = false;
    // A comma is not a decimal mark here: the dialog refuses "150,50" silently.
    const double perDay = price.trimmed().toDouble(&ok);
    if (!count || !ok || price.contains(QLatin1Char(',')))
        return std::nullopt;
    // The total is worked out here from days and daily price and not taken from the dialog, so the
    // three fields agree: "3" days at "250.5" give 3, 250.5 and 751.5.
    return QVariantMap{{QStringLiteral("nombreJours"), *count},
                       {QStringLiteral("prixParJour"), perDay},
                       {QStringLiteral("montantTotal"), *count * perDay}};
}

// The actual return counts when it is known, the planned end otherwise. Period texts and `covers`
// share this rule, so what the user reads matches what the search decided.
std::optional<QDateTime> LocationOperationsController::effectiveEnd(const Location &rental)
{
    return rental.dateFinReelle() ? rental.dateFinReelle() : rental.dateFinPrevue();
}

// Both ends are included. For a rental from 1 May 10:00 to 5 May 10:00, an offence on 5 May at
// 10:00 is covered and one at 10:01 is not. If the car actually came back on 4 May at 09:00, noon
// of that day is already outside. A rental with no start or no end covers nothing, so it never
// names a client.
bool LocationOperationsController::covers(const Location &rental, const QDateTime &date)
{
    const std::optional<QDateTime> end = effectiveEnd(rental);
    if (!rental.dateDebut() || !end)
        return false;
    return *rental.dateDebut() <= date && date <= *end;
}

// "--" keeps an unknown amount apart from a real 0. The callers add the currency, so an offence
// without an amount reads "-- DH".
QString LocationOperationsController::plainAmount(std::optional<double> amount)
{
    return amount ? NumberFormat::shortestDecimal(*amount) : QStringLiteral("--");
}

// The text stored with the blacklisted client, for example "Infraction: Stationnement - Montant:
// -- DH" when no amount is known. It uses the raw type, not the label shown on the cards.
QString LocationOperationsController::blacklistReason(const Infraction &infraction)
{
    return QStringLiteral("Infraction: ") + infraction.typeInfraction() + QStringLiteral(" - Montant: ")
         + plainAmount(infraction.montant()) + QStringLiteral(" DH");
}

// Searches the pages loaded so far and asks the server nothing, so nullopt can also mean "not
// loaded yet". The result is a copy and stays good when the list is reloaded.
std::optional<Location> LocationOperationsController::loadedRental(std::optional<int> rentalId) const
{
    if (!rentalId)
        return std::nullopt;
    for (const Location &rental : _locations->items()) {
        if (rental.id() == rentalId)
            return rental;
    }
    return std::nullopt;
}

// True needs a loaded report of type "depart" for this rental. False does not prove that none
// exists, since the report may be on a page not fetched yet.
bool LocationOperationsController::hasLoadedDepartureReport(int rentalId) const
{
    const QList<EtatDesLieux> &reports = _etatsDesLieux->items();
    return std::any_of(reports.begin(), reports.end(), [rentalId](const EtatDesLieux &report) {
        return report.locationId() == rentalId && report.type() == QLatin1String("depart");
    });
}

// Card texts -------------------------------------------------------------------------------------

QVariantMap LocationOperationsController::inspectionCard(const QVariant &value) const
{
    const std::optional<EtatDesLieux> report = ModelFields::fromVariant<EtatDesLieux>(value);
    if (!report)
        return {};
    // Car, client, mileage and fuel come from the loaded rental, not from the report. While that
    // rental is not loaded, the card still works: the client reads "N/A", the readings are empty
    // and the title ends after the dash.
    const std::optional<Location> rental = loadedRental(report->locationId());
    const bool depart = report->type() == QLatin1String("depart");
    std::optional<int> km;
    std::optional<int> fuel;
    if (rental) {
        km = depart ? rental->kmDepart() : rental->kmRetour();
        fuel = depart ? rental->carburantDepart() : rental->carburantRetour();
    }
    const QString rentalText = report->locationId() ? QString::number(*report->locationId()) : QStringLiteral("?");
    const QString car = rental && rental->voiture() ? rental->voiture()->displayName() : QString();
    const QString client = rental && rental->client() ? rental->client()->nom() : QString();
    // Readings appear twice: "mileage" is for display, "mileageValue" for the edit field. 12500
    // gives "12500 km" and "12500"; the unit in an edit field would keep submitInspectionEdit from
    // reading it as a number.
    return {
        {QStringLiteral("title"), QStringLiteral("Contrat #") + rentalText + QStringLiteral(" - ") + car},
        {QStringLiteral("client"), QStringLiteral("Client: ") + (client.isEmpty() ? QStringLiteral("N/A") : client)},
        {QStringLiteral("date"), fmt(report->dateCreation(), QStringLiteral("dd/MM/yyyy HH:mm"), QStringLiteral("-"))},
        {QStringLiteral("mileage"), km ? QString::number(*km) + QStringLiteral(" km") : QString()},
        {QStringLiteral("fuel"), fuel ? QString::number(*fuel) + QStringLiteral(" %") : QString()},
        {QStringLiteral("mileageValue"), km ? QString::number(*km) : QString()},
        {QStringLiteral("fuelValue"), fuel ? QString::number(*fuel) : QString()},
        {QStringLiteral("rentalId"), optionalInt(report->locationId())},
        {QStringLiteral("isDepart"), depart},
        {QStringLiteral("typeLabel"), report->typeLabel()},
        {QStringLiteral("photos"), report->imagesPath().value_or(QStringList())},
    };
}

QVariantMap LocationOperationsController::prolongationCard(const QVariant &value) const
{
    const std::optional<Prolongation> extension = ModelFields::fromVariant<Prolongation>(value);
    if (!extension)
        return {};
    // The rental is the one embedded in the extension, so unlike inspectionCard this does not
    // depend on what _locations has loaded.
    const std::optional<Location> &rental = extension->location();
    const std::optional<int> rentalId = rental ? rental->id() : std::nullopt;
    const QString car = rental && rental->voiture() ? rental->voiture()->displayName() : QStringLiteral("Véhicule n/a");
    const QString client = rental && rental->client() && !rental->client()->nom().isEmpty() ? rental->client()->nom()
                                                                                           : QStringLiteral("N/A");
    // The period gives the year only at its end, as in "Du 28/12 au 03/01/2025". Unknown days and
    // totals show "--" on the card, but editDays and editPrice stay empty, so that the dialog does
    // not open with dashes as input.
    return {
        {QStringLiteral("contract"), QStringLiteral("Contrat #") + (rentalId ? QString::number(*rentalId) : QStringLiteral("?"))},
        {QStringLiteral("car"), car},
        {QStringLiteral("client"), QStringLiteral("Client: ") + client},
        {QStringLiteral("period"), QStringLiteral("Du ") + fmt(extension->dateDebutProlongation(), QStringLiteral("dd/MM"), QStringLiteral("-"))
                                       + QStringLiteral(" au ")
                                       + fmt(extension->dateFinProlongation(), QStringLiteral("dd/MM/yyyy"), QStringLiteral("-"))},
        {QStringLiteral("days"), extension->nombreJours() ? QString::number(*extension->nombreJours()) + QStringLiteral(" jours")
                                                          : QStringLiteral("-- jours")},
        {QStringLiteral("total"), extension->montantTotal() ? NumberFormat::fixed(*extension->montantTotal(), 2) + QStringLiteral(" DH")
                                                            : QStringLiteral("-- DH")},
        {QStringLiteral("rentalId"), optionalInt(rentalId)},
        {QStringLiteral("editDays"), extension->nombreJours() ? QString::number(*extension->nombreJours()) : QString()},
        {QStringLiteral("editPrice"), extension->prixParJour() ? NumberFormat::shortestDecimal(*extension->prixParJour()) : QString()},
    };
}

QVariantMap LocationOperationsController::infractionCard(const QVariant &value) const
{
    const std::optional<Infraction> infraction = ModelFields::fromVariant<Infraction>(value);
    if (!infraction)
        return {};
    const QString amount = infraction->montant() ? NumberFormat::fixed(*infraction->montant(), 2) + QStringLiteral(" DH")
                                                 : QStringLiteral("-- DH");
    // Shown and editable values are kept apart. The subtitle uses the readable label and two
    // decimals, while editType and editAmount carry the stored type and the shortest form of the
    // number, so saving without a change does not write the label back as the type.
    return {
        {QStringLiteral("plate"), infraction->matricule()},
        {QStringLiteral("statut"), infraction->statut()},
        {QStringLiteral("isPaid"), infraction->isPaid()},
        {QStringLiteral("subtitle"), infraction->typeLabel() + QStringLiteral(" • ") + amount},
        {QStringLiteral("date"), fmt(infraction->dateInfraction(), QStringLiteral("dd/MM/yyyy HH:mm"), QStringLiteral("-"))},
        {QStringLiteral("rentalId"), optionalInt(infraction->locationId())},
        {QStringLiteral("editType"), infraction->typeInfraction()},
        {QStringLiteral("editAmount"), infraction->montant() ? NumberFormat::shortestDecimal(*infraction->montant()) : QString()},
        {QStringLiteral("editDate"), infraction->dateInfraction() ? QVariant(*infraction->dateInfraction()) : QVariant()},
    };
}

QString LocationOperationsController::dateTimeText(const QVariant &dateTime)
{
    return fmt(dateFromQml(dateTime), QStringLiteral("dd/MM/yyyy HH:mm"), QStringLiteral("-"));
}

// Joins a picked day with a picked time, in local time and with seconds at zero. 3 May with 14 and
// 5 gives 3 May 14:05:00; without a day, today is used.
QDateTime LocationOperationsController::combineDayAndTime(const QVariant &day, int hour, int minute)
{
    const std::optional<QDateTime> picked = dateFromQml(day);
    const QDate date = picked ? picked->toLocalTime().date() : QDate::currentDate();
    return QDateTime(date, QTime(hour, minute, 0));
}

QDateTime LocationOperationsController::pickerFirstDate()
{
    return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
}

QDateTime LocationOperationsController::pickerLastDate()
{
    // Counted from the present moment, so the limit moves with the clock and keeps the current
    // time of day, whereas the first date is a fixed midnight.
    return QDateTime::currentDateTime().addDays(365);
}

#include "moc_location_operations_controller.cpp"
