#pragma once

#include "core/registry.h"

#include <QColor>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "data/models/audit_log.h"

#include "controllers/settings/audit_log_controller.h"
class DashboardRepository;

/// The administrator's start page: figures, alerts, the small audit list, reloads while it shows,
/// and the audit log's polling for the live feed.
class DashboardController : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered with the administrator layout")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QVariantMap stats READ stats NOTIFY statsChanged)
    Q_PROPERTY(QVariantList alertDocuments READ alertDocuments NOTIFY alertsChanged)
    Q_PROPERTY(QVariantList alertMaintenances READ alertMaintenances NOTIFY alertsChanged)
    Q_PROPERTY(QVariantList alertContracts READ alertContracts NOTIFY alertsChanged)
    Q_PROPERTY(QString companyName READ companyName NOTIFY companyNameChanged)
    Q_PROPERTY(QString societeLogo READ societeLogo NOTIFY societeLogoChanged)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY societeLogoChanged)
    Q_PROPERTY(QVariantList recentAuditEntries READ recentAuditEntries NOTIFY recentAuditEntriesChanged)
    Q_PROPERTY(double debtTotal READ debtTotal NOTIFY debtTotalChanged)
    Q_PROPERTY(double depositTotal READ depositTotal NOTIFY depositTotalChanged)
    Q_PROPERTY(int infractionCount READ infractionCount NOTIFY infractionCountChanged)
    Q_PROPERTY(QVariantList topCustomers READ topCustomers NOTIFY topCustomersChanged)
    Q_PROPERTY(QVariantList topVehicles READ topVehicles NOTIFY topVehiclesChanged)

    // What the views bind, worked out here.
    Q_PROPERTY(QString bodyState READ bodyState NOTIFY bodyStateChanged)
    Q_PROPERTY(bool companyDone READ companyDone NOTIFY statsChanged)
    Q_PROPERTY(bool carDone READ carDone NOTIFY statsChanged)
    Q_PROPERTY(QVariantMap figures READ figures NOTIFY figuresChanged)
    Q_PROPERTY(QVariantMap fleet READ fleet NOTIFY statsChanged)
    Q_PROPERTY(QVariantMap revenue READ revenue NOTIFY statsChanged)
    Q_PROPERTY(QVariantList recentRentals READ recentRentals NOTIFY statsChanged)
    Q_PROPERTY(int alertTotal READ alertTotal NOTIFY alertsChanged)
    Q_PROPERTY(QString bellBadge READ bellBadge NOTIFY alertsChanged)
    Q_PROPERTY(QVariantList alertRows READ alertRows NOTIFY alertsChanged)
    Q_PROPERTY(bool showsSeeAll READ showsSeeAll NOTIFY alertsChanged)
    Q_PROPERTY(QVariantList seeAllButtons READ seeAllButtons NOTIFY alertsChanged)
    Q_PROPERTY(QVariantList feedEntries READ feedEntries NOTIFY feedEntriesChanged)

public:
    /// Takes DashboardRepository from the registry; without one nothing is loaded.
    explicit DashboardController(QObject *parent = nullptr);
    ~DashboardController() override;

    void onInit() override;
    void onClose() override;

    /// The three loads at once; `isLoading` is cleared when they have all ended.
    QCoro::Task<> fetchAll();
    QCoro::Task<> fetchStats();
    QCoro::Task<> fetchAlerts();
    QCoro::Task<> fetchAuditLog();
    /// `fetchAll` while the layout shows the dashboard page.
    void refreshIfVisible();
    /// The three lists of an alerts answer; throws JsonTypeError on a value that is not a list of objects.
    void parseAlerts(const QJsonObject &alerts);
    void clearAlerts();
    /// The entries of a collection answer ("hydra:member", else "member").
    [[nodiscard]] static QJsonArray parseList(const QJsonValue &body);

    /// QML side: the toolbar's and the pull gesture's reload, started, not awaited.
    Q_INVOKABLE void reload();
    /// Rows of a category's sheet (0 documents, 1 maintenances, 2 contracts), all of them.
    Q_INVOKABLE [[nodiscard]] QVariantList sheetRows(int category) const;
    Q_INVOKABLE [[nodiscard]] QVariantMap sheetInfo(int category) const;
    /// Opens a category's sheet above the layout.
    Q_INVOKABLE void openAlertSheet(int category);
    /// Opens the car's page; a null id (not a whole number) opens nothing.
    Q_INVOKABLE void openCarDetails(const QVariant &voitureId);
    Q_INVOKABLE void openClientDetails(const QVariant &clientId);
    /// Opens what a feed entry names (car, then client, then rental); nothing when it names none.
    Q_INVOKABLE void openFeedEntry(int index);
    /// Opens the new-rental wizard above the layout.
    Q_INVOKABLE void openDirectSale();
    /// Switches the layout to the settings page's audit section.
    Q_INVOKABLE void openAllActivity();
    /// The feed's refresh button: the audit log's first page again.
    Q_INVOKABLE void refreshFeed();
    /// An onboarding step tapped (1 company, 2 car): its section, or the warning, or nothing.
    Q_INVOKABLE void runOnboardingStep(int step);

    // Formatting rules for the panels.
    Q_INVOKABLE [[nodiscard]] static QString formatCurrency(double amount);
    Q_INVOKABLE [[nodiscard]] static QString formatCompact(double value);
    Q_INVOKABLE [[nodiscard]] static QString translateMonth(const QString &month);
    Q_INVOKABLE [[nodiscard]] static double gaugeFraction(double value);
    Q_INVOKABLE [[nodiscard]] static QString gaugeText(double value, bool isCount);
    Q_INVOKABLE [[nodiscard]] static QString stepState(int step, bool companyDone, bool carDone);
    Q_INVOKABLE [[nodiscard]] static double onboardingFraction(bool companyDone, bool carDone);
    Q_INVOKABLE [[nodiscard]] static QString onboardingPercent(bool companyDone, bool carDone);
    Q_INVOKABLE [[nodiscard]] static bool isWideBody(double width);
    Q_INVOKABLE [[nodiscard]] static bool showsTopBarDetails(double windowWidth);
    Q_INVOKABLE [[nodiscard]] static bool isTwoPaneOnboarding(double width);
    Q_INVOKABLE [[nodiscard]] static bool closesPulledSheet(double pull, double sheetHeight);
    /// The header's date: English names, "EEEE, d MMMM yyyy".
    Q_INVOKABLE [[nodiscard]] static QString headerDate();
    /// Fills the chart's series from the statistics: the smooth line (also the area's upper edge),
    /// a dot per month, and the area's fading gradient in `accent`.
    Q_INVOKABLE void drawRevenue(QObject *line, QObject *areaUpper, QObject *area, QObject *dots, const QColor &accent) const;
    /// The point (month, amount) drawn nearest to `at`, a position in the chart view, when the
    /// pointer is within reach of it; undefined otherwise.
    Q_INVOKABLE [[nodiscard]] QVariant revenuePointNear(QObject *chartView, QObject *series, const QPointF &at) const;
    /// The tooltip of the month at `x`: "label" and "amount" texts.
    Q_INVOKABLE [[nodiscard]] QVariantMap revenueTooltip(double x) const;
    /// The badge of the bell: the total, or empty for none.
    [[nodiscard]] QString bellBadge() const;

    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] QVariantMap stats() const { return _statsMap; }
    [[nodiscard]] const QJsonObject &statsObject() const { return _stats; }
    [[nodiscard]] QVariantList alertDocuments() const { return toVariants(_alertDocuments); }
    [[nodiscard]] QVariantList alertMaintenances() const { return toVariants(_alertMaintenances); }
    [[nodiscard]] QVariantList alertContracts() const { return toVariants(_alertContracts); }
    [[nodiscard]] const QString &companyName() const { return _companyName; }
    [[nodiscard]] const QString &societeLogo() const { return _societeLogo; }
    [[nodiscard]] QString logoUrl() const;
    [[nodiscard]] QVariantList recentAuditEntries() const { return _recentAuditEntries; }
    [[nodiscard]] double debtTotal() const { return _debtTotal; }
    [[nodiscard]] double depositTotal() const { return _depositTotal; }
    [[nodiscard]] int infractionCount() const { return _infractionCount; }
    [[nodiscard]] QVariantList topCustomers() const { return _topCustomers; }
    [[nodiscard]] QVariantList topVehicles() const { return _topVehicles; }

    [[nodiscard]] QString bodyState() const;
    [[nodiscard]] bool companyDone() const;
    [[nodiscard]] bool carDone() const;
    [[nodiscard]] QVariantMap figures() const;
    [[nodiscard]] QVariantMap fleet() const;
    [[nodiscard]] QVariantMap revenue() const;
    [[nodiscard]] QVariantList recentRentals() const;
    [[nodiscard]] int alertTotal() const;
    [[nodiscard]] QVariantList alertRows() const;
    [[nodiscard]] bool showsSeeAll() const;
    [[nodiscard]] QVariantList seeAllButtons() const;
    [[nodiscard]] QVariantList feedEntries() const { return _feedEntries; }

    /// The audit controller whose polling this dashboard started (none before the start or after the close).
    [[nodiscard]] AuditLogController *pollingAuditLog() const { return _pollingAudit.data(); }
    /// Where the alert sheets come from (tests read what was pushed).
    static const QUrl &alertSheetPage();

signals:
    void isLoadingChanged();
    void statsChanged();
    void alertsChanged();
    void companyNameChanged();
    void societeLogoChanged();
    void recentAuditEntriesChanged();
    void debtTotalChanged();
    void depositTotalChanged();
    void infractionCountChanged();
    void topCustomersChanged();
    void topVehiclesChanged();
    void bodyStateChanged();
    void figuresChanged();
    void feedEntriesChanged();

private:
    static QVariantList toVariants(const QList<QJsonObject> &list);
    void setLoading(bool loading);
    void watchFeed(AuditLogController *audit);
    void rebuildFeed();

    DashboardRepository *_repository = nullptr;
    bool _isLoading = true;
    bool _closed = false;
    QJsonObject _stats;
    QVariantMap _statsMap;
    QList<QJsonObject> _alertDocuments;
    QList<QJsonObject> _alertMaintenances;
    QList<QJsonObject> _alertContracts;
    QString _companyName = QStringLiteral("ZORLEN");
    QString _societeLogo;
    QVariantList _recentAuditEntries;
    double _debtTotal = 0;
    double _depositTotal = 0;
    int _infractionCount = 0;
    QVariantList _topCustomers;
    QVariantList _topVehicles;
    QVariantList _feedEntries;
    QList<AuditLog> _feedLogs;
    QPointer<AuditLogController> _pollingAudit;
    QList<QMetaObject::Connection> _watchers;
    QTimer _feedClock;
};
