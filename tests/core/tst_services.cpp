/*
 * Checks the refresh counters, the offline flag with its retry, and the toast messages. The first
 * tests drive the service objects directly; the last two start the application through TestApp and
 * look for real toast cards in its window. The services meet through the Registry: a retry bumps
 * the counters of a registered DataRefreshService, and a registered NetworkStateController decides
 * whether a connection error becomes a toast. Toasts and registry entries outlive a test function,
 * so cleanup() drops them.
 */
#include "core/app_error.h"
#include "core/services/data_refresh_service.h"
#include "core/services/network_state_controller.h"
#include "core/registry.h"
#include "test_app.h"
#include "core/theme_config.h"
#include "core/services/toast_service.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// References the plugin so that a static link keeps it; a dropped plugin would leave its QML types
// unknown to the engine.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {
// Says that the server could not be reached. The table below expects this wording to be recognised
// as a connection failure, so the text itself matters to the result.
const QString kNoServer = QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت.");

// Depth first, an item before its children, so matches come in childItems() order. findChildren()
// would follow QObject ownership, which need not match the visual tree. The item must not be null.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (item->objectName() == name)
        found << item;
    for (QQuickItem *child : item->childItems())
        collect(child, name, found);
}

// Toast cards are created by a Repeater inside the overlay: walk the visual tree.
QList<QQuickItem *> toastCards(QQuickWindow *window)
{
    // Collected afresh on each call, which lets QTRY_COMPARE poll the count while cards are being
    // created.
    QList<QQuickItem *> cards;
    collect(window->contentItem(), QStringLiteral("toastCard"), cards);
    return cards;
}
} // namespace

class TestServices : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Toasts left over from one test would upset the counts in the next.
        ToastService::instance().clear();
        Registry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void countersMoveOneByOneAndAllInOrder()
    {
        DataRefreshService refresh;
        QStringList order;
        connect(&refresh, &DataRefreshService::rentalUpdatesChanged, this, [&] { order << "rentals"; });
        connect(&refresh, &DataRefreshService::carUpdatesChanged, this, [&] { order << "cars"; });
        connect(&refresh, &DataRefreshService::clientUpdatesChanged, this, [&] { order << "clients"; });
        connect(&refresh, &DataRefreshService::userUpdatesChanged, this, [&] { order << "users"; });
        connect(&refresh, &DataRefreshService::financeUpdatesChanged, this, [&] { order << "finance"; });
        connect(&refresh, &DataRefreshService::dashboardUpdatesChanged, this, [&] { order << "dashboard"; });
        refresh.notifyCarUpdate();
        refresh.notifyCarUpdate();
        QCOMPARE(refresh.carUpdates(), 2);
        QCOMPARE(refresh.rentalUpdates(), 0);
        // Drops the two "cars" entries logged so far, so the comparison covers notifyAll() alone.
        // The car counter keeps its value and goes from 2 to 3, while the dashboard counter goes
        // from 0 to 1.
        order.clear();
        refresh.notifyAll();
        QCOMPARE(order, QStringList({"rentals", "cars", "clients", "users", "finance", "dashboard"}));
        QCOMPARE(refresh.carUpdates(), 3);
        QCOMPARE(refresh.dashboardUpdates(), 1);
    }

    void offlineFlagKeepsThePreviousMessage()
    {
        NetworkStateController network;
        QSignalSpy flag(&network, &NetworkStateController::isOfflineChanged);
        network.setOffline(QStringLiteral("Délai dépassé"));
        // An empty message neither erases the earlier text nor lowers the flag. The flag was
        // already up, so the spy still counts one change.
        network.setOffline(QString());
        QVERIFY(network.isOffline());
        QCOMPARE(network.offlineMessage(), QStringLiteral("Délai dépassé"));
        QCOMPARE(flag.count(), 1);
    }

    void retryLowersTheFlagAndReloadsEverything()
    {
        // Without the refresh service the retry only lowers the flag.
        auto *network = Registry::instance().put(std::make_unique<NetworkStateController>());
        network->setOffline(kNoServer);
        network->retryConnection();
        QVERIFY(!network->isOffline());
        // Lowering the flag leaves the last message in place.
        QCOMPARE(network->offlineMessage(), kNoServer);

        auto *refresh = Registry::instance().put(std::make_unique<DataRefreshService>(), true);
        // Raises the flag again so that the second retry starts from the offline state, this time
        // with a refresh service to notify.
        network->setOffline(QString());
        network->retryConnection();
        QVERIFY(!network->isOffline());
        QCOMPARE(refresh->rentalUpdates(), 1);
        QCOMPARE(refresh->dashboardUpdates(), 1);
    }

    void connectionErrorsAreQuietWhileOffline_data()
    {
        // An error is held back only when the controller is registered, offline, with the layout
        // in view, and the message reads as a connection failure without the lost-answer suffix.
        // The rows expecting a toast break one of these conditions.
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("layoutInView");
        QTest::addColumn<bool>("shown");
        QTest::addRow("no server, offline screen in view") << kNoServer << true << true << true << false;
        QTest::addRow("time-out phrase") << QStringLiteral("مهلة الاتصال انتهت") << true << true << true << false;
        QTest::addRow("english failure") << QStringLiteral("Connection failed: refused") << true << true << true << false;
        QTest::addRow("network error") << QStringLiteral("Network error") << true << true << true << false;
        QTest::addRow("other error, offline") << QStringLiteral("Montant invalide") << true << true << true << true;
        // A write whose answer was lost asks the user to look first: the offline screen does not say that.
        QTest::addRow("lost answer of a write") << kNoServer + QString::fromUtf8(AppError::AnswerLostSuffix) << true << true
                                                << true << true;
        // A route above the layout hides the offline screen: the failure shows where the user is.
        QTest::addRow("no server, a route covers the layout") << kNoServer << true << true << false << true;
        QTest::addRow("online") << kNoServer << true << false << true << true;
        // With no controller registered, the offline and layoutInView values are not read by the
        // test.
        QTest::addRow("not registered") << kNoServer << false << false << false << true;
    }
    void connectionErrorsAreQuietWhileOffline()
    {
        QFETCH(QString, message);
        QFETCH(bool, registered);
        QFETCH(bool, offline);
        QFETCH(bool, layoutInView);
        QFETCH(bool, shown);
        // The controller has to be registered and set up before showError(), because the decision
        // is made at the moment of that call.
        if (registered) {
            auto *network = Registry::instance().put(std::make_unique<NetworkStateController>());
            network->setLayoutInView(layoutInView);
            if (offline)
                network->setOffline(QStringLiteral("hors ligne"));
        }
        ToastService::showError(QStringLiteral("Erreur"), message);
        QCOMPARE(ToastService::instance().count(), shown ? 1 : 0);
        // The other kinds are never held back.
        ToastService::showWarning(QStringLiteral("Attention"), message);
        // The warning adds one toast whatever happened to the error: 1 becomes 2 if the error was
        // shown, 0 becomes 1 if it was held back.
        QCOMPARE(ToastService::instance().count(), shown ? 2 : 1);
    }

    void kindsDurationsAndClosing()
    {
        ToastService &toasts = ToastService::instance();
        // Attached before the first toast, so it checks the model's signals and indexes during the
        // insertions and removals that follow.
        QAbstractItemModelTester tester(&toasts, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(ToastService::durationMs(ToastService::Kind::Error), 5000);
        QCOMPARE(ToastService::durationMs(ToastService::Kind::Info), 4000);
        QCOMPARE(ToastService::accent(ToastService::Kind::Success), QColor(0x43, 0xA0, 0x47));
        ToastService::showInfo(QStringLiteral("Info"), QStringLiteral("premier"));
        ToastService::showError(QStringLiteral("Erreur"), QStringLiteral("second"));
        QCOMPARE(toasts.count(), 2);
        // Dismissal goes by id, not by row: once the first toast is gone, "second" moves up to row
        // 0.
        const int firstId = toasts.data(toasts.index(0), ToastService::IdRole).toInt();
        toasts.dismiss(firstId);
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.data(toasts.index(0), ToastService::MessageRole).toString(), QStringLiteral("second"));
        // Each closes itself when its time is up.
        QTRY_COMPARE_WITH_TIMEOUT(toasts.count(), 0, 30000); // a busy machine fires them late
    }

    void toastsShowAboveADialogAndClose()
    {
        TestApp app;
        QVERIFY(app.start());
        QQmlComponent dialog(app.engine());
        dialog.setData("import QtQuick\nimport QtQuick.Controls\nDialog { title: \"Confirmer\"; modal: true;"
                       " width: 900; height: 700; anchors.centerIn: parent }",
                       QUrl());
        // The parent is passed as an initial property so that it is set before creation completes
        // and anchors.centerIn has an item to resolve. The caller owns the returned object, hence
        // the delete at the end.
        QObject *popup = dialog.createWithInitialProperties(
            {{QStringLiteral("parent"), QVariant::fromValue(app.window()->contentItem())}});
        QVERIFY2(popup, qPrintable(dialog.errorString()));
        QMetaObject::invokeMethod(popup, "open");
        // A popup's "opened" turns true only after its enter transition, so the toasts are raised
        // over a dialog that is fully open.
        QTRY_VERIFY(popup->property("opened").toBool());

        ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Contrat créé"));
        ToastService::showError(QStringLiteral("Erreur"), QStringLiteral("Le serveur a refusé la demande."));
        QTRY_COMPARE(toastCards(app.window()).size(), 2);
        QQuickItem *card = toastCards(app.window()).first();
        // The card's bottom-right corner in scene coordinates. In a window 1280 wide, its x must
        // be above 1240 to pass the check below.
        const QPointF corner = card->mapToScene(QPointF(card->width(), card->height()));
        QVERIFY2(corner.x() > app.window()->width() - 40 && corner.y() > app.window()->height() - 200,
                 "cards sit in the bottom-right corner");
        QVERIFY(app.screenshot(QStringLiteral("Toasts-light-fr")));

        // The close button is reachable above the modal dialog.
        auto *close = card->findChild<QQuickItem *>(QStringLiteral("toastClose"));
        QVERIFY(close);
        // Clicks the centre of the button, mapped to the scene because mouseClick() expects window
        // coordinates. A modal dialog lying above the cards would take the click instead.
        QTest::mouseClick(app.window(), Qt::LeftButton, {},
                          close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
        QTRY_COMPARE(ToastService::instance().count(), 1);
        delete popup;
    }

    void toastsInArabicAndDark()
    {
        // The language is handed to TestApp up front, so the interface starts in Arabic.
        TestApp app({{QStringLiteral("language_code"), QStringLiteral("ar")}});
        QVERIFY(app.start());
        ThemeConfig::instance().setMode(ThemeConfig::Dark);
        ToastService::showInfo(QStringLiteral("انتهت الجلسة"), QStringLiteral("انتهت جلستك. يرجى إعادة تسجيل الدخول."));
        ToastService::showWarning(QStringLiteral("Attention"), QStringLiteral("Kilométrage inférieur"));
        // Both cards must exist before the screenshot is taken.
        QTRY_COMPARE(toastCards(app.window()).size(), 2);
        QVERIFY(app.screenshot(QStringLiteral("Toasts-dark-ar")));
        // The theme is a singleton and cleanup() does not reset it, so the mode is put back here
        // to keep dark from reaching later tests.
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }
};

// TestServices is declared in this .cpp, so its meta-object code has to be included here too.
QTEST_MAIN(TestServices)
#include "tst_services.moc"
