// An administrator on a 1280x720 screen: the forms, sheets and dialogs taller than the window are
// scrolled with the wheel and followed by the Tab key, so that their last fields and their save
// buttons come into reach; the user sheet is filled and saved that way. The pages that hold forms
// and photo tiles scroll with the wheel under a pointer that rests on one of their fields.
#include "api_stub/stub_business_routes.h"
#include "api_stub/stub_tenant_routes.h"
#include "controllers/admin/admin_nav_controller.h"
#include "core/navigator.h"
#include "signed_in_stub_app.h"
#include "quick_items.h"
#include "stub_marker.h"
#include "test_waits.h"
#include "user_driver.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using namespace Qt::StringLiterals;

namespace {

class ScrollFixture : public SignedInStubApp<ScrollFixture>
{
public:
    static constexpr const char *Tenant = "SCROLL01";
};

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

/// The nearest scrolling ancestor of a control.
QQuickItem *scrollAreaOf(QQuickItem *item)
{
    for (QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable"))
            return up;
    }
    return nullptr;
}

/// The popup (dialog, sheet) that shows the item; null when it lies on a page.
QObject *popupOf(QQuickItem *item)
{
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->inherits("QQuickPopupItem"))
            return up->parent();
    }
    return nullptr;
}

} // namespace

class TestSheetScrollWalk : public QObject
{
    Q_OBJECT

private:
    ScrollFixture _fx;

    [[nodiscard]] QQuickWindow *window() const { return _fx.app->window(); }

    bool start()
    {
        if (!_fx.startSignedIn(true, {1280, 720}, {u"ROLE_ADMIN"_s}, installBusinessRoutes))
            return false;
        Navigator::instance().setTransitionMs(0);
        return true;
    }

    bool openSettingsTab(int tab)
    {
        if (!Navigator::instance().offAllNamed(u"/admin-dashboard"_s))
            return false;
        if (!TestWaits::stackSettled(window()))
            return false;
        Registry::instance().find<AdminNavController>()->changeIndex(AdminNavController::Settings,
                                                                     QVariantMap{{u"tabIndex"_s, tab}});
        return QTest::qWaitFor([this, tab] {
            QQuickItem *bar = QuickItems::findShown(window(), u"settingsTabBar"_s);
            return bar && bar->property("currentIndex").toInt() == tab;
        }, 30000) && TestWaits::stackSettled(window());
    }

    /// Waits until the popup holding `item` (if any) has opened and the page stack has settled.
    bool settled(QQuickItem *item)
    {
        if (QObject *popup = popupOf(item)) {
            if (!QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 30000))
                return false;
        }
        return TestWaits::stackSettled(window());
    }

    /// The control named `name` of the given class, or the text field so named without one (a
    /// label often carries a control's name too).
    QQuickItem *control(UserDriver &user, const QString &name, const char *className)
    {
        QQuickItem *found = nullptr;
        QTest::qWaitFor([&] {
            const QList<QQuickItem *> all = user.findAll(name);
            for (QQuickItem *item : all) {
                if (className ? item->inherits(className) : UserDriver::accessibleRole(item) == QAccessible::EditableText) {
                    found = item;
                    return true;
                }
            }
            return false;
        }, 20000);
        return found;
    }

    [[nodiscard]] bool insideWindow(const QQuickItem *item) const
    {
        const QRectF rect = sceneRect(item);
        return rect.top() >= 0 && rect.bottom() <= window()->height();
    }

private slots:
    void cleanup()
    {
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        _fx.stop();
    }

    void userSheetIsFilledAndSavedWithTheWheel()
    {
        QVERIFY(start());
        QVERIFY(openSettingsTab(2));
        UserDriver user(window());
        QVERIFY2(user.press(u"Membre Équipe"_s), qPrintable(user.error()));
        QQuickItem *save = user.find(u"CRÉER L'UTILISATEUR"_s);
        QVERIFY2(save, qPrintable(user.error()));
        QVERIFY(settled(save));
        // At 720 pixels the sheet's end lies below the window's edge.
        QVERIFY2(sceneRect(save).center().y() > window()->height(),
                 qPrintable(u"the save button is at %1 in a window %2 high"_s.arg(sceneRect(save).center().y()).arg(window()->height())));
        QQuickItem *area = scrollAreaOf(save);
        QVERIFY(area);
        QVERIFY2(QuickItems::findShown(window(), u"appScrollBar"_s), "the sheet shows no scroll bar");

        QVERIFY2(user.type(u"Prénom"_s, u"Samir"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Nom"_s, u"Ben Salah"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Email Professionnel"_s, u"samir@zorlen.ma"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Téléphone"_s, u"0611223344"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"N° CIN"_s, u"SB4455"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Mot de passe"_s, u"secret12"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Confirmer le mot de passe"_s, u"secret12"_s), qPrintable(user.error()));
        // The driver's press rolls the wheel until the switch and the button are in reach.
        QQuickItem *active = control(user, u"Compte Actif"_s, "QQuickSwitch");
        QVERIFY(active);
        QVERIFY(active->property("checked").toBool());
        QVERIFY2(user.press(active), qPrintable(user.error()));
        QTRY_VERIFY(!active->property("checked").toBool());
        QVERIFY(area->property("contentY").toReal() > 0);
        QVERIFY2(user.press(save), qPrintable(user.error()));

        QObject *sheet = popupOf(save);
        QVERIFY(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("opened").toBool(), 30000);
        const auto log = StubMarker::requestsBefore(*_fx.stub, _fx.api()->httpClient());
        QVERIFY(log);
        const QList<StubRequest> posts = StubMarker::to(*log, u"/api/users"_s, u"POST"_s);
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = ScrollFixture::bodyOf(posts.first());
        QCOMPARE(body.value(u"prenom"_s).toString(), u"Samir"_s);
        QCOMPARE(body.value(u"nom"_s).toString(), u"Ben Salah"_s);
        QCOMPARE(body.value(u"email"_s).toString(), u"samir@zorlen.ma"_s);
        QCOMPARE(body.value(u"plainPassword"_s).toString(), u"secret12"_s);
        QCOMPARE(body.value(u"isActive"_s), QJsonValue(false));
        QCOMPARE(body.value(u"roles"_s).toArray(), QJsonArray{u"ROLE_USER"_s});
    }

    void tallFormsScrollWithTheWheelAndFollowTab_data()
    {
        QTest::addColumn<QString>("where");     // the settings tab, or "login"
        QTest::addColumn<QString>("opener");    // what the user presses to open it; empty: the tab itself
        QTest::addColumn<QString>("first");     // a field near the top
        QTest::addColumn<QString>("last");      // the last control the keyboard reaches
        QTest::addColumn<QSize>("size");

        const QSize screen(1280, 720);
        // The car form fits 720 pixels: a lower window makes it taller than its room.
        QTest::addRow("car form") << u"0"_s << u"Nouveau Véhicule"_s << u"Matricule"_s << u"ENREGISTRER"_s << QSize(1280, 340);
        QTest::addRow("client form") << u"1"_s << u"Nouveau Client"_s << u"Nom complet / Raison Sociale"_s
                                     << u"Note (Commentaires / Remarques)"_s << screen;
        QTest::addRow("user form") << u"2"_s << u"Membre Équipe"_s << u"Prénom"_s << u"CRÉER L'UTILISATEUR"_s << screen;
        QTest::addRow("company settings") << u"4"_s << QString() << u"Nom de la Société"_s << u"Intervalle (KM)"_s << screen;
        QTest::addRow("server settings") << u"login"_s << u"Configuration Serveur"_s << u"Adresse IP / Host"_s
                                         << u"ENREGISTRER"_s << QSize(1280, 460); // fits 720 too
    }
    void tallFormsScrollWithTheWheelAndFollowTab()
    {
        QFETCH(QString, where);
        QFETCH(QString, opener);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QSize, size);
        QVERIFY(_fx.startSignedIn(true, size, {u"ROLE_ADMIN"_s}, installBusinessRoutes));
        Navigator::instance().setTransitionMs(0);
        if (where == u"login"_s) {
            QVERIFY(Navigator::instance().offAllNamed(u"/login"_s));
            QVERIFY(TestWaits::stackSettled(window()));
        } else {
            QVERIFY(openSettingsTab(where.toInt()));
        }
        UserDriver user(window());
        if (!opener.isEmpty())
            QVERIFY2(user.press(opener), qPrintable(user.error()));
        QQuickItem *end = user.find(last);
        QVERIFY2(end, qPrintable(user.error()));
        QVERIFY(settled(end));
        QQuickItem *area = scrollAreaOf(end);
        QVERIFY(area);
        // Taller than its room here: otherwise this row proves nothing.
        QTRY_VERIFY(area->property("contentHeight").toReal() > area->height());
        QVERIFY2(!insideWindow(end) || !area->mapRectToScene(QRectF(0, 0, area->width(), area->height())).contains(sceneRect(end)),
                 "the last control shows before any scrolling");

        // The wheel over the content moves it.
        const qreal top = area->property("contentY").toReal();
        QVERIFY2(user.wheel(area, -2), qPrintable(user.error()));
        QTRY_VERIFY2(area->property("contentY").toReal() > top + 1, "the wheel does not move the content");

        // From the first field, Tab after Tab, up to the last control: it is brought into the window.
        QQuickItem *start = control(user, first, nullptr);
        QVERIFY2(start, qPrintable(u"no text field named %1"_s.arg(first)));
        QVERIFY2(user.press(start), qPrintable(user.error()));
        const auto focusOn = [&](QQuickItem *item) {
            QQuickItem *focus = window()->activeFocusItem();
            return focus && (focus == item || item->isAncestorOf(focus));
        };
        QTRY_VERIFY(window()->activeFocusItem());
        for (int tab = 0; tab < 80 && !focusOn(end); ++tab)
            user.key(Qt::Key_Tab);
        QVERIFY2(focusOn(end), "Tab never reached the last control");
        QTRY_VERIFY2(insideWindow(end), qPrintable(u"the focused last control stands at %1..%2 in a window %3 high"_s
                                                        .arg(sceneRect(end).top()).arg(sceneRect(end).bottom()).arg(window()->height())));
        QVERIFY(user.reachable(end));
        QVERIFY2(QuickItems::findShown(window(), u"appScrollBar"_s), "no scroll bar shows");
    }

    void pagesScrollWithTheWheelOverTheirFields_data()
    {
        QTest::addColumn<QString>("account");     // the demo account signed in through the login page
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("route");       // the page opened after signing in; empty: the home
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QStringList>("presses"); // the buttons pressed from there, in order
        QTest::addColumn<QString>("over");        // what the pointer rests on
        QTest::addColumn<bool>("field");          // whether `over` is a text field

        // At 720 pixels these pages are taller than their room.
        const QStringList takeBack{u"À Réceptionner"_s, u"Démarrer la Réception"_s};
        QTest::addRow("employee return, mileage field") << u"employe"_s << u"employe123"_s << QString() << QVariantMap()
                                                        << takeBack << u"Kilométrage Final (KM)"_s << true;
        QTest::addRow("employee return, photo tile") << u"employe"_s << u"employe123"_s << QString() << QVariantMap()
                                                     << takeBack << u"Photo du Compteur"_s << false;
        QTest::addRow("departure inspection, mileage field")
            << u"admin"_s << u"admin123"_s << u"/etat-des-lieux"_s << QVariantMap{{u"location_id"_s, 100}} << QStringList()
            << u"Kilométrage au départ"_s << true;
    }
    void pagesScrollWithTheWheelOverTheirFields()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, route);
        QFETCH(QVariantMap, args);
        QFETCH(QStringList, presses);
        QFETCH(QString, over);
        QFETCH(bool, field);
        auto stub = std::make_unique<ApiStub>();
        installBusinessRoutes(*stub);
        installTenantRoutes(*stub);
        QString error;
        QVERIFY2(stub->loadDataFile(QStringLiteral(ZORLEN_SOURCE_DIR "/tests/support/api_stub/demo_data.json"), &error),
                 qPrintable(error));
        QVERIFY(_fx.startWith(std::move(stub), {}, {}, /*withFrame=*/true, {1280, 720}));
        Navigator::instance().setTransitionMs(0);
        UserDriver user(window());
        QVERIFY(Navigator::instance().offAllNamed(u"/login"_s));
        QVERIFY(TestWaits::stackSettled(window()));
        QVERIFY2(user.type(u"Code Agence (Tenant)"_s, u"ZORLEN01"_s), qPrintable(user.error()));
        QVERIFY2(user.type(u"Email / Nom d'utilisateur"_s, account), qPrintable(user.error()));
        QVERIFY2(user.type(u"Mot de passe"_s, password), qPrintable(user.error()));
        QVERIFY2(user.press(u"SE CONNECTER"_s), qPrintable(user.error()));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute() != u"/login"_s, 20000);
        QVERIFY(TestWaits::stackSettled(window()));
        if (!route.isEmpty()) {
            Navigator::instance().pushNamed(route, args);
            QVERIFY(TestWaits::stackSettled(window()));
        }
        for (const QString &name : presses) {
            QQuickItem *button = control(user, name, "QQuickAbstractButton");
            QVERIFY2(button, qPrintable(u"no button named %1"_s.arg(name)));
            QVERIFY2(user.press(button), qPrintable(user.error()));
            QVERIFY(TestWaits::stackSettled(window()));
        }

        QQuickItem *target = field ? control(user, over, nullptr) : user.find(over);
        QVERIFY2(target, qPrintable(u"nothing named %1"_s.arg(over)));
        QQuickItem *area = scrollAreaOf(target);
        QVERIFY(area);
        // Taller than its room here: otherwise this row proves nothing.
        QTRY_VERIFY(area->property("contentHeight").toReal() > area->height() + 40);
        QVERIFY(insideWindow(target));
        const qreal top = area->property("contentY").toReal();
        QVERIFY2(user.wheel(target, -2), qPrintable(user.error()));
        QTRY_VERIFY2(area->property("contentY").toReal() > top + 1,
                     qPrintable(u"the wheel over \"%1\" does not move the page"_s.arg(over)));
        QVERIFY2(QuickItems::findShown(window(), u"appScrollBar"_s), "the page shows no scroll bar");
    }
};

QTEST_MAIN(TestSheetScrollWalk)
#include "tst_sheet_scroll_walk.moc"
