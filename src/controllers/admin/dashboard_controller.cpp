/*
 * Loads the administrator's dashboard data from the repository, turns it into values for QML and
 * carries out the page's clicks. onInit() starts a first load, then follows the polled audit log
 * and the refresh service; later loads come from refreshIfVisible() and reload(). The raw
 * statistics stay in _stats, and getters such as figures(), fleet() and revenue() work from them
 * through DashboardRules at each read, so a change needs its signal. The three requests are
 * coroutines that may resume after onClose() or after deletion, so they check for both before
 * writing. onClose() undoes what onInit() connected.
 */
#include "controllers/admin/dashboard_controller.h"

#include "controllers/admin/admin_nav_controller.h"
#include "controllers/admin/dashboard_rules.h"
#include "controllers/client/client_controller.h"
#include "controllers/settings/audit_log_controller.h"
#include "controllers/voiture/voiture_controller.h"
#include "core/app_error.h"
#include "core/localization/app_translations.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"
#include "core/utils/guarded_action.h"
#include "core/utils/json_readers.h"
#include "core/utils/number_format.h"
#include "core/utils/observable.h"
#include "data/repositories/dashboard_repository.h"
#include "services/image_service.h"

#include <QDebug>
#include <QEasingCurve>
#include <QLinearGradient>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QXYSeries>

namespace {

using DashboardRules::AlertCategory;

QString translated(const char *key)
{
    const QString k = QString::fromLatin1(key);
    AppTranslations *table = AppTranslations::instance();
    return table ? table->text(k) : k;
}

/// A JSON array whose elements are all objects; absent or null gives an empty list.
QList<QJsonObject> objectList(const QJsonObject &parent, const QString &key)
{
    const QJsonValue value = parent.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw JsonTypeError(key, QStringLiteral("list"));
    QList<QJsonObject> list;
    for (const QJsonValue &element : value.toArray()) {
        // One element of another type rejects the whole list, so a caller gets all of it or none:
        // [{}, 3] throws although its first element is good.
        if (!element.isObject())
            throw JsonTypeError(key, QStringLiteral("list of objects"));
        list.append(element.toObject());
    }
    return list;
}

/// An object under `key`: none when absent or null, JsonTypeError for another type.
std::optional<QJsonObject> optionalObject(const QJsonObject &parent, const QString &key)
{
    const QJsonValue value = parent.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject())
        throw JsonTypeError(key, QStringLiteral("object"));
    return value.toObject();
}

// Out-of-range numbers fall to the nearest end: -1 gives 0 and 7 gives 2. These numbers are also
// the "category" of seeAllButtons(), whose sizes must stand in the enum's order.
AlertCategory categoryOf(int index)
{
    return static_cast<AlertCategory>(std::clamp(index, 0, 2));
}

} // namespace

// Makes no request; a missing repository is only logged, and the three fetch methods test the
// pointer before using it. The clock is set up here but runs only from watchFeed() on.
DashboardController::DashboardController(QObject *parent) : QObject(parent)
{
    Registry &registry = Registry::instance();
    if (registry.isRegistered<DashboardRepository>())
        _repository = registry.find<DashboardRepository>();
    else
        qWarning() << "DashboardController: no DashboardRepository registered";
    // Elapsed times in the feed move on without a reload.
    _feedClock.setInterval(30000);
    connect(&_feedClock, &QTimer::timeout, this, &DashboardController::rebuildFeed);
}

// Covers a controller deleted without onClose(), which otherwise leaves this list empty. QObject's
// destructor would drop the connections too, but only after the members that refreshIfVisible()
// reads are gone.
DashboardController::~DashboardController()
{
    for (const QMetaObject::Connection &c : std::as_const(_watchers))
        disconnect(c);
}

const QUrl &DashboardController::alertSheetPage()
{
    static const QUrl url(QStringLiteral("qrc:/Zorlen/ui/views/admin/dashboard/components/AlertSheetPage.qml"));
    return url;
}

void DashboardController::onInit()
{
    // The load is started first and does not depend on the audit log: when the look-up below
    // throws, the figures still arrive and only the live feed is not followed.
    startAction(fetchAll(), QStringLiteral("DashboardController.fetchAll"));
    Registry &registry = Registry::instance();
    try {
        auto *audit = registry.find<AuditLogController>();
        audit->startPolling();
        // Kept so that the close stops this one, never a newer layout's.
        _pollingAudit = audit;
        // Must come after _pollingAudit is assigned: watchFeed() ends with rebuildFeed(), which
        // does nothing while that pointer is null.
        watchFeed(audit);
    } catch (const std::exception &e) {
        qWarning() << "DashboardController: no audit polling:" << e.what();
    }
    if (registry.isRegistered<DataRefreshService>()) {
        auto *refresh = registry.find<DataRefreshService>();
        // The three signals lead to the same reload. The connections are kept because a lambda
        // cannot be named again to disconnect it.
        for (auto signal : {&DataRefreshService::rentalUpdatesChanged, &DataRefreshService::carUpdatesChanged,
                            &DataRefreshService::dashboardUpdatesChanged})
            _watchers.append(connect(refresh, signal, this, [this] { refreshIfVisible(); }));
    }
}

void DashboardController::onClose()
{
    // Set before anything else so that a request still under way drops its answer when it resumes,
    // and reload() or refreshIfVisible() starts no new one.
    _closed = true;
    for (const QMetaObject::Connection &c : std::as_const(_watchers))
        disconnect(c);
    _watchers.clear();
    _feedClock.stop();
    if (_pollingAudit) {
        // The nullptr arguments stand for any signal and any slot: this drops the five connections
        // of watchFeed() at once and leaves the model's other listeners alone.
        disconnect(_pollingAudit->logsModel(), nullptr, this, nullptr);
        _pollingAudit->stopPolling();
    }
    _pollingAudit.clear();
}

// Resets, layout changes, insertions, removals and edits may each alter the first five rows, so
// all of them lead to rebuildFeed(). The direct call at the end shows the entries already loaded,
// for which no signal will come.
void DashboardController::watchFeed(AuditLogController *audit)
{
    QAbstractItemModel *model = audit->logsModel();
    connect(model, &QAbstractItemModel::modelReset, this, &DashboardController::rebuildFeed);
    connect(model, &QAbstractItemModel::layoutChanged, this, &DashboardController::rebuildFeed);
    connect(model, &QAbstractItemModel::rowsInserted, this, &DashboardController::rebuildFeed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &DashboardController::rebuildFeed);
    connect(model, &QAbstractItemModel::dataChanged, this, &DashboardController::rebuildFeed);
    _feedClock.start();
    rebuildFeed();
}

void DashboardController::rebuildFeed()
{
    if (!_pollingAudit)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // At most five logs, fewer when the list is shorter. They are replaced on each run, even when
    // no signal follows, so that openFeedEntry() finds at an index the log behind the entry shown
    // there.
    _feedLogs = _pollingAudit->logs().mid(0, 5);
    QVariantList entries;
    for (const AuditLog &log : std::as_const(_feedLogs))
        entries.append(DashboardRules::feedEntry(log, now));
    // The clock calls this every 30 seconds; comparing first keeps the page from redrawing its
    // feed when no entry has changed.
    if (entries != _feedEntries) {
        _feedEntries = entries;
        emit feedEntriesChanged();
    }
}

// bodyState() is computed from the loading flag as well as the statistics, so its signal is sent
// here too, but only when setObservable() reports a change.
void DashboardController::setLoading(bool loading)
{
    if (setObservable(this, _isLoading, loading, &DashboardController::isLoadingChanged))
        emit bodyStateChanged();
}

QCoro::Task<> DashboardController::fetchAll()
{
    // Lives in the coroutine's frame, not in the object, so it can still be tested after a
    // deletion during the waits below; a member cannot.
    QPointer<DashboardController> self(this);
    setLoading(true);
    // Tasks start at once: the three requests are out before any answer is awaited.
    QCoro::Task<> stats = fetchStats();
    QCoro::Task<> alerts = fetchAlerts();
    QCoro::Task<> audit = fetchAuditLog();
    co_await std::move(stats);
    co_await std::move(alerts);
    co_await std::move(audit);
    if (!self)
        co_return;
    setLoading(false);
}

// A failed request leaves the figures shown as they were. A good answer is stored whole first,
// then read into typed members; a JsonTypeError stops that reading but keeps what was already set.
QCoro::Task<> DashboardController::fetchStats()
{
    if (!_repository || _closed)
        co_return;
    QPointer<DashboardController> self(this);
    QJsonObject answer;
    try {
        answer = co_await _repository->fetchStats();
    } catch (const AppError &) {
        co_return;
    }
    if (!self || _closed)
        co_return;
    _stats = answer;
    _statsMap = answer.toVariantMap();
    // fleet(), revenue() and recentRentals() read _stats directly, so these signals go out before
    // the typed reading, which may stop early.
    emit statsChanged();
    emit bodyStateChanged();
    emit figuresChanged();
    // Each step takes effect on its own; the first value of the wrong form ends the load there.
    try {
        setObservable(this, _infractionCount, JsonReaders::readInt(answer, QStringLiteral("infractions")).value_or(0),
                      &DashboardController::infractionCountChanged);
        setObservable(this, _companyName,
                      JsonReaders::readText(answer, QStringLiteral("societeName")).value_or(QStringLiteral("ZORLEN")),
                      &DashboardController::companyNameChanged);
        setObservable(this, _societeLogo, JsonReaders::readText(answer, QStringLiteral("societeLogo")).value_or(QString()),
                      &DashboardController::societeLogoChanged);
        // Without a "finances" key the last totals stay; with the key present but null, an empty
        // object is read instead and both totals go to 0.
        if (answer.contains(QStringLiteral("finances"))) {
            const QJsonObject finances = optionalObject(answer, QStringLiteral("finances")).value_or(QJsonObject());
            setObservable(this, _debtTotal, JsonReaders::readReal(finances, QStringLiteral("totalDebt")).value_or(0.0),
                          &DashboardController::debtTotalChanged);
            setObservable(this, _depositTotal,
                          JsonReaders::readReal(finances, QStringLiteral("totalCautions")).value_or(0.0),
                          &DashboardController::depositTotalChanged);
        }
        // Sent a second time because figures() combines _stats with the infraction count and the
        // two totals, which have only now been read.
        emit figuresChanged();
        const QJsonObject tops = optionalObject(answer, QStringLiteral("tops")).value_or(QJsonObject());
        QVariantList customers;
        for (const QJsonObject &customer : objectList(tops, QStringLiteral("customers"))) {
            const double spent = JsonReaders::readReal(customer, QStringLiteral("totalSpent")).value_or(0.0);
            customers.append(QVariantMap{
                {QStringLiteral("name"), JsonReaders::readText(customer, QStringLiteral("nom")).value_or(QStringLiteral("Inconnu"))},
                {QStringLiteral("detail"), NumberFormat::fixed(spent, 2) + QStringLiteral(" DH")}});
        }
        setObservable(this, _topCustomers, customers, &DashboardController::topCustomersChanged);
        QVariantList vehicles;
        for (const QJsonObject &vehicle : objectList(tops, QStringLiteral("vehicles"))) {
            // Trimming removes the joining space when one half is missing: "marque" X without
            // "modele" gives "X", not "X ", and with neither the name is empty.
            const QString name = (JsonReaders::readText(vehicle, QStringLiteral("marque")).value_or(QString())
                                  + QLatin1Char(' ')
                                  + JsonReaders::readText(vehicle, QStringLiteral("modele")).value_or(QString()))
                                     .trimmed();
            const int count = JsonReaders::readInt(vehicle, QStringLiteral("rentalCount")).value_or(0);
            vehicles.append(QVariantMap{{QStringLiteral("name"), name},
                                        {QStringLiteral("detail"), QString::number(count) + QLatin1Char(' ') + translated("times")}});
        }
        setObservable(this, _topVehicles, vehicles, &DashboardController::topVehiclesChanged);
        // fetchAlerts() fills the same three lists, so whichever answer is read last decides what
        // is shown. A bad list here leaves them as they were, whereas fetchAlerts() clears them.
        if (const std::optional<QJsonObject> alerts = optionalObject(answer, QStringLiteral("alerts")))
            parseAlerts(*alerts);
    } catch (const JsonTypeError &e) {
        qWarning().noquote() << "DashboardController: statistics read stopped at" << e.key();
    }
}

QCoro::Task<> DashboardController::fetchAlerts()
{
    if (!_repository || _closed)
        co_return;
    QPointer<DashboardController> self(this);
    const std::optional<QJsonObject> answer = co_await _repository->readAlerts();
    // A read that failed says nothing of the alerts: those shown stay rather than vanish.
    if (!self || _closed || !answer)
        co_return;
    try {
        parseAlerts(*answer);
    } catch (const JsonTypeError &) {
        clearAlerts();
    }
}

// Unlike the statistics, a failed request empties the list: the AppError branch goes on to the
// assignment with entries still empty. One entry that is not an object has the same effect, so the
// list is never shown in part.
QCoro::Task<> DashboardController::fetchAuditLog()
{
    if (!_repository || _closed)
        co_return;
    QPointer<DashboardController> self(this);
    QVariantList entries;
    try {
        const QJsonObject answer = co_await _repository->fetchSmallAuditLog();
        if (!self || _closed)
            co_return;
        for (const QJsonValue &entry : parseList(answer)) {
            if (!entry.isObject()) {
                entries.clear();
                break;
            }
            entries.append(entry.toObject().toVariantMap());
        }
    } catch (const AppError &) {
        if (!self || _closed)
            co_return;
    }
    setObservable(this, _recentAuditEntries, entries, &DashboardController::recentAuditEntriesChanged);
}

// Accepts a collection under either key and looks at "hydra:member" first. Presence decides, not
// type: {"hydra:member": null, "member": [1]} gives an empty array, because toArray() turns a
// non-array into an empty one. A body that is not an object ends the same way.
QJsonArray DashboardController::parseList(const QJsonValue &body)
{
    const QJsonObject object = body.toObject();
    if (object.contains(QStringLiteral("hydra:member")))
        return object.value(QStringLiteral("hydra:member")).toArray();
    if (object.contains(QStringLiteral("member")))
        return object.value(QStringLiteral("member")).toArray();
    return {};
}

// Throws JsonTypeError with nothing changed and no signal sent; both callers catch it. An absent
// list counts as empty, so {} clears all three, and the signal goes out even when the content is
// the same.
void DashboardController::parseAlerts(const QJsonObject &alerts)
{
    // Read all three before setting any, so a bad list never leaves a mix of old and new.
    QList<QJsonObject> documents = objectList(alerts, QStringLiteral("documents"));
    QList<QJsonObject> maintenances = objectList(alerts, QStringLiteral("maintenances"));
    QList<QJsonObject> contracts = objectList(alerts, QStringLiteral("contracts"));
    _alertDocuments = std::move(documents);
    _alertMaintenances = std::move(maintenances);
    _alertContracts = std::move(contracts);
    emit alertsChanged();
}

void DashboardController::clearAlerts()
{
    _alertDocuments.clear();
    _alertMaintenances.clear();
    _alertContracts.clear();
    emit alertsChanged();
}

// Reloads only while the dashboard is the page in view. AdminNavController::changeIndex() sets the
// index before it notifies the refresh service, so a switch to the dashboard passes this test.
void DashboardController::refreshIfVisible()
{
    if (_closed)
        return;
    auto *nav = Registry::instance().findIfBuilt<AdminNavController>();
    if (nav && nav->currentIndex() == AdminNavController::Dashboard)
        startAction(fetchAll(), QStringLiteral("DashboardController.fetchAll"));
}

// Works whichever page shows, unlike refreshIfVisible(); only a closed controller ignores it.
void DashboardController::reload()
{
    if (!_closed)
        startAction(fetchAll(), QStringLiteral("DashboardController.fetchAll"));
}

QVariantList DashboardController::toVariants(const QList<QJsonObject> &list)
{
    QVariantList variants;
    for (const QJsonObject &object : list)
        variants.append(object.toVariantMap());
    return variants;
}

QString DashboardController::logoUrl() const
{
    // The image service completes a server path and sends credentials only to the configured server.
    return ImageService::normalizeUrl(_societeLogo);
}

QString DashboardController::bodyState() const
{
    return DashboardRules::bodyState(_isLoading, _stats);
}

bool DashboardController::companyDone() const
{
    return DashboardRules::companyProfileDone(_stats);
}

bool DashboardController::carDone() const
{
    return DashboardRules::hasCars(_stats);
}

QVariantMap DashboardController::figures() const
{
    return DashboardRules::figures(_stats, _debtTotal, _depositTotal, _infractionCount);
}

QVariantMap DashboardController::fleet() const
{
    return DashboardRules::fleet(_stats);
}

QVariantMap DashboardController::revenue() const
{
    return DashboardRules::revenue(_stats);
}

QVariantList DashboardController::recentRentals() const
{
    return DashboardRules::recentRentals(_stats);
}

int DashboardController::alertTotal() const
{
    return int(_alertDocuments.size() + _alertMaintenances.size() + _alertContracts.size());
}

QString DashboardController::bellBadge() const
{
    return alertTotal() > 0 ? QString::number(alertTotal()) : QString();
}

QVariantList DashboardController::alertRows() const
{
    return DashboardRules::panelAlertRows(_alertDocuments, _alertMaintenances, _alertContracts);
}

bool DashboardController::showsSeeAll() const
{
    return DashboardRules::showsSeeAll(int(_alertDocuments.size()), int(_alertMaintenances.size()),
                                       int(_alertContracts.size()));
}

QVariantList DashboardController::seeAllButtons() const
{
    QVariantList buttons;
    if (!showsSeeAll())
        return buttons;
    // The position in this array is the category that sheetRows() expects. With sizes 4, 0 and 2,
    // and showsSeeAll() true, the result is two buttons with categories 0 and 2: skipping an empty
    // list does not renumber the ones after it.
    const std::array<qsizetype, 3> sizes = {_alertDocuments.size(), _alertMaintenances.size(), _alertContracts.size()};
    for (int i = 0; i < 3; ++i) {
        if (sizes[size_t(i)] == 0)
            continue;
        buttons.append(QVariantMap{{QStringLiteral("category"), i},
                                   {QStringLiteral("count"), QString::number(sizes[size_t(i)])},
                                   {QStringLiteral("colorRole"), DashboardRules::categoryColor(categoryOf(i))},
                                   {QStringLiteral("icon"), DashboardRules::categoryIcon(categoryOf(i))}});
    }
    return buttons;
}

QVariantList DashboardController::sheetRows(int category) const
{
    const AlertCategory which = categoryOf(category);
    const QList<QJsonObject> &list = which == AlertCategory::Documents      ? _alertDocuments
                                     : which == AlertCategory::Maintenances ? _alertMaintenances
                                                                            : _alertContracts;
    QVariantList rows;
    for (const QJsonObject &alert : list)
        rows.append(DashboardRules::alertRow(which, alert, true));
    return rows;
}

// The count comes from sheetRows(), one row per alert, so the heading agrees with the rows listed.
QVariantMap DashboardController::sheetInfo(int category) const
{
    const AlertCategory which = categoryOf(category);
    return {{QStringLiteral("titleKey"), DashboardRules::categoryTitleKey(which)},
            {QStringLiteral("colorRole"), DashboardRules::categoryColor(which)},
            {QStringLiteral("count"), QString::number(sheetRows(category).size())}};
}

// The sheet gets this controller itself and reads its lists from it. The category is clamped as in
// categoryOf(), so 7 opens category 2 and the heading and rows agree.
void DashboardController::openAlertSheet(int category)
{
    Navigator::instance().pushPage(alertSheetPage(), {{QStringLiteral("controller"), QVariant::fromValue(this)},
                                                      {QStringLiteral("category"), std::clamp(category, 0, 2)}});
}

void DashboardController::openCarDetails(const QVariant &voitureId)
{
    // The id may be undefined, null or text. "12" opens car 12; "abc" fails the conversion and
    // does nothing, where ignoring `ok` would ask for car 0.
    if (!voitureId.isValid() || voitureId.isNull())
        return;
    bool ok = false;
    const int id = voitureId.toInt(&ok);
    if (!ok)
        return;
    // The fleet's controller owns the car page (the layout registers it).
    if (auto *voitures = Registry::instance().findIfBuilt<VoitureController>())
        voitures->openCar(id);
}

void DashboardController::openClientDetails(const QVariant &clientId)
{
    if (!clientId.isValid() || clientId.isNull())
        return;
    bool ok = false;
    const qint64 id = clientId.toLongLong(&ok);
    if (ok)
        ClientController::openClient(id);
}

void DashboardController::openFeedEntry(int index)
{
    // The feed may have shrunk since the row was drawn, so the index is checked against the
    // current logs.
    if (index < 0 || index >= _feedLogs.size())
        return;
    const QVariantMap target = DashboardRules::logTarget(_feedLogs.at(index));
    // A kind other than the three below opens nothing.
    const QString kind = target.value(QStringLiteral("kind")).toString();
    const QVariant id = target.value(QStringLiteral("id"));
    if (kind == QLatin1String("voiture"))
        openCarDetails(id);
    else if (kind == QLatin1String("client"))
        openClientDetails(id);
    else if (kind == QLatin1String("location"))
        Navigator::instance().pushNamed(QStringLiteral("/rental-details"),
                                        QVariantMap{{QStringLiteral("rental_id"), id.toInt()}});
}

void DashboardController::openDirectSale()
{
    Navigator::instance().pushNamed(QStringLiteral("/admin-direct"));
}

void DashboardController::openAllActivity()
{
    // changeIndex() publishes tabIndex before the index, so the settings page finds it when it
    // comes into view.
    if (auto *nav = Registry::instance().findIfBuilt<AdminNavController>())
        nav->changeIndex(AdminNavController::Settings, QVariantMap{{QStringLiteral("tabIndex"), 3}});
}

void DashboardController::refreshFeed()
{
    // Asks for nothing but the audit log; changed rows come back through the model's signals to
    // rebuildFeed().
    if (_pollingAudit)
        _pollingAudit->refresh();
}

// A finished step does nothing. Step 1 has no precondition; any other step needs the company
// profile, so with companyDone() false it shows an error and leaves the page where it is, and with
// it true it opens the settings page with tabIndex 0.
void DashboardController::runOnboardingStep(int step)
{
    const QString state = DashboardRules::stepState(step, companyDone(), carDone());
    if (state == QLatin1String("done"))
        return;
    auto *nav = Registry::instance().findIfBuilt<AdminNavController>();
    if (step == 1) {
        if (nav)
            nav->changeIndex(AdminNavController::Settings, QVariantMap{{QStringLiteral("tabIndex"), 4}});
        return;
    }
    if (companyDone()) {
        if (nav)
            nav->changeIndex(AdminNavController::Settings, QVariantMap{{QStringLiteral("tabIndex"), 0}});
        return;
    }
    ToastService::showError(translated("alert_warning"), translated("please_add_company_first"));
}

// From here to isTwoPaneOnboarding() the methods only pass their arguments to the DashboardRules
// function of the same name. A format or threshold is changed there, which also keeps
// revenueTooltip() in step, since it calls DashboardRules::formatCurrency() directly.
QString DashboardController::formatCurrency(double amount)
{
    return DashboardRules::formatCurrency(amount);
}

QString DashboardController::formatCompact(double value)
{
    return DashboardRules::formatCompact(value);
}

QString DashboardController::translateMonth(const QString &month)
{
    return DashboardRules::translateMonth(month);
}

double DashboardController::gaugeFraction(double value)
{
    return DashboardRules::gaugeFraction(value);
}

QString DashboardController::gaugeText(double value, bool isCount)
{
    return DashboardRules::gaugeText(value, isCount);
}

QString DashboardController::stepState(int step, bool companyDone, bool carDone)
{
    return DashboardRules::stepState(step, companyDone, carDone);
}

double DashboardController::onboardingFraction(bool companyDone, bool carDone)
{
    return DashboardRules::onboardingFraction(companyDone, carDone);
}

QString DashboardController::onboardingPercent(bool companyDone, bool carDone)
{
    return DashboardRules::onboardingPercent(companyDone, carDone);
}

bool DashboardController::isWideBody(double width)
{
    return DashboardRules::isWideBody(width);
}

bool DashboardController::showsTopBarDetails(double windowWidth)
{
    return DashboardRules::showsTopBarDetails(windowWidth);
}

bool DashboardController::closesPulledSheet(double pull, double sheetHeight)
{
    return DashboardRules::closesPulledSheet(pull, sheetHeight);
}

bool DashboardController::isTwoPaneOnboarding(double width)
{
    return DashboardRules::isTwoPaneOnboarding(width);
}

void DashboardController::drawRevenue(QObject *line, QObject *areaUpper, QObject *area, QObject *dots,
                                      const QColor &accent) const
{
    // One chart description serves all the series: the line and the area's upper edge take the
    // same curve, so the fill ends at the line, while the dots take the separate points. A null or
    // wrongly typed object fails its cast and is skipped, and the others are still drawn.
    const QVariantMap chart = revenue();
    QList<QPointF> curve;
    for (const QVariant &point : chart.value(QStringLiteral("curve")).toList())
        curve.append(point.toPointF());
    QList<QPointF> points;
    for (const QVariant &point : chart.value(QStringLiteral("points")).toList()) {
        const QVariantMap p = point.toMap();
        points.append(QPointF(p.value(QStringLiteral("x")).toDouble(), p.value(QStringLiteral("y")).toDouble()));
    }
    if (auto *series = qobject_cast<QXYSeries *>(line)) {
        series->replace(curve);
        // The chart's QML type cannot name an easing curve; changes move at an even pace.
        if (QChart *chart = series->chart())
            chart->setAnimationEasingCurve(QEasingCurve::Linear);
    }
    if (auto *series = qobject_cast<QXYSeries *>(areaUpper))
        series->replace(curve);
    if (auto *series = qobject_cast<QXYSeries *>(dots))
        series->replace(points);
    if (auto *series = qobject_cast<QAreaSeries *>(area)) {
        // The chart's QML type has no gradient fill: accent at 30 % at the top, clear at the bottom.
        QLinearGradient fade(QPointF(0, 0), QPointF(0, 1));
        // In this mode coordinates run from 0 to 1 across the shape, so the fade spans its full
        // height at any size. In the default logical mode, (0, 1) would be a single unit down.
        fade.setCoordinateMode(QGradient::ObjectMode);
        QColor top = accent;
        top.setAlphaF(0.3f);
        QColor bottom = accent;
        bottom.setAlphaF(0.0f);
        fade.setColorAt(0, top);
        fade.setColorAt(1, bottom);
        series->setBrush(fade);
        series->setPen(Qt::NoPen);
    }
}

QVariant DashboardController::revenuePointNear(QObject *chartView, QObject *series, const QPointF &at) const
{
    auto *drawn = qobject_cast<QAbstractSeries *>(series);
    if (!chartView || !drawn)
        return {};
    // Two parallel lists: the search runs on drawn positions, because nearness is judged on
    // screen, and its index picks the chart value at the same place. No hit returns an invalid
    // QVariant.
    QList<QPointF> values;
    QList<QPointF> positions;
    for (const QVariant &point : revenue().value(QStringLiteral("points")).toList()) {
        const QVariantMap p = point.toMap();
        const QPointF value(p.value(QStringLiteral("x")).toDouble(), p.value(QStringLiteral("y")).toDouble());
        QPointF position;
        // The view places the chart; it alone knows where a value is drawn.
        if (!QMetaObject::invokeMethod(chartView, "mapToPosition", Q_RETURN_ARG(QPointF, position),
                                       Q_ARG(QPointF, value), Q_ARG(QAbstractSeries *, drawn)))
            return {};
        values.append(value);
        positions.append(position);
    }
    const qsizetype nearest = DashboardRules::nearestWithin(positions, at);
    return nearest < 0 ? QVariant() : QVariant(values.at(nearest));
}

QVariantMap DashboardController::revenueTooltip(double x) const
{
    const QVariantList labels = revenue().value(QStringLiteral("labels")).toList();
    // x = 2 gives index 2, the label at 2 and the amount of the point there. x = 2.4 rounds to 2
    // as well and gives that same amount, but an empty label, because 2.4 is not the index itself.
    // Where no point matches, the amount stays 0.
    const qsizetype index = qRound64(x);
    double amount = 0;
    for (const QVariant &point : revenue().value(QStringLiteral("points")).toList()) {
        if (qFuzzyCompare(point.toMap().value(QStringLiteral("x")).toDouble(), double(index)))
            amount = point.toMap().value(QStringLiteral("y")).toDouble();
    }
    const bool inside = index >= 0 && index < labels.size() && qFuzzyCompare(double(index), x);
    return {{QStringLiteral("label"), inside ? labels.at(index).toString() : QString()},
            {QStringLiteral("amount"), DashboardRules::formatCurrency(amount)}};
}

QString DashboardController::headerDate()
{
    return DateFormat::format(QDate::currentDate(), QStringLiteral("EEEE, d MMMM yyyy"));
}

#include "moc_dashboard_controller.cpp"
