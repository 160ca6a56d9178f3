/*
 * Drives the settings, fleet and car pages of the running program against a stub server, and
 * checks what is shown and what is sent. open() seeds the tenant, signs in an administrator and
 * goes to the settings page; openCarTab() leads on to the first car. Items are looked up by object
 * name through find(), and results are awaited because pages, sheets and requests finish later.
 * Several tests clear the stub's request log before an action, so that what they count comes from
 * it. cleanup() empties the navigator and the registry for the next test.
 */
#include "api_stub/stub_fleet_routes.h"
#include "services/upload_service.h"
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/settings/settings_controller.h"
#include "controllers/voiture/voiture_controller.h"
#include "core/navigator.h"
#include "controllers/crop_controller.h"
#include "core/theme_config.h"
#include "stubbed_app.h"
#include "stub_marker.h"
#include "test_waits.h"
#include "user_driver.h"
#include "../layout/layout_test_support.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QFileSystemModel>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using layout_test::click;
using layout_test::shows;

namespace {

/// Depth-first: an item's visual children, then the QObject children that are not items
/// (popups and sheets); each object is visited once.
QObject *find(QObject *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = find(child, objectName))
                return found;
        }
    }
    // An item owned by a popup is skipped here and reached through its visual parent alone, so a
    // popup's contents are found this way only while they are placed in the window. Code that
    // needs a button of a particular dialog therefore searches that dialog's own children.
    for (QObject *child : root->children()) {
        if (qobject_cast<QQuickItem *>(child))
            continue;
        if (QObject *found = find(child, objectName))
            return found;
    }
    return nullptr;
}

// Starts at the content item, the root of what the window draws. A missing window gives null, as a
// name that is not found does, so a wait can call this before the page exists.
QObject *find(QQuickWindow *window, const QString &objectName)
{
    return window ? find(window->contentItem(), objectName) : nullptr;
}

// Used for the seeded rows, the token and the societe_code preference. The three have to name the
// same tenant for the signed-in user to be served these rows.
const QString kTenant = QStringLiteral("FV01");

/// A small PNG shaded around `hue`, so photos are told apart in screenshots.
QByteArray photoBytes(int hue)
{
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient shade(0, 0, 320, 240);
    // Both ends have the same hue, from light (saturation 160, value 230) to dark (220, 110). Hue
    // 230 gives a blue photo and hue 20 an orange one, which tells the two photos of the first car
    // apart.
    shade.setColorAt(0, QColor::fromHsv(hue, 160, 230));
    shade.setColorAt(1, QColor::fromHsv(hue, 220, 110));
    painter.fillRect(image.rect(), shade);
    // The painter has to let go of the image before it is saved. The buffer then writes straight
    // into bytes, so nothing is left to copy.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A body that is not a JSON object gives an empty object, so a bad request shows up as a failed
// comparison of its fields.
QJsonObject bodyOf(const StubRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}
}

/// Catches what would go to the system's opener.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by name from QDesktopServices, so it must stay a slot named open that takes one QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

class TestFleetViews : public QObject
{
    Q_OBJECT

private:
    // Holds the application, the stub and the caught toasts of the current test. open() fills it
    // and cleanup() stops it, so the helpers below work in between.
    StubbedApp _fx;

    /// The program showing the administrator layout on the settings page, with a few cars.
    bool open(QSize size = {1280, 800}, const QVariantMap &prefs = {}, const QVariant &pendingArgs = {})
    {
        // The stub is filled before the program starts, since the pages fetch when they appear and
        // a row seeded later could miss the first answer. The move into startWith() gives it to
        // the fixture; after that it is reached as _fx.stub.
        auto stub = std::make_unique<ApiStub>();
        if (!stub->start())
            return false;
        installFleetRoutes(*stub);
        const auto car = [&](const QString &plate, const QString &statut, double price) {
            return stub->seed(kTenant, QStringLiteral("voitures"),
                              QJsonObject{{"matricule", plate}, {"marque", "Dacia"}, {"modele", "Logan"},
                                          {"prixParJour", price}, {"statut", statut}, {"km", 45000}});
        };
        // This car has to be seeded first. It gets id 1, on which the name carCard_1, the request
        // paths ending in /1 and the title AB-123 - #1 rely, and it is the one with papers,
        // maintenance and photos.
        const qint64 first = car(QStringLiteral("AB-123"), QStringLiteral("Disponible"), 300);
        car(QStringLiteral("CD-456"), QStringLiteral("Louée"), 249.5);
        car(QStringLiteral("EF-789"), QStringLiteral("Maintenance"), 400);
        // More than a page: the fleet's refresh then has a next page to fetch.
        for (int i = 0; i < 14; ++i)
            car(QStringLiteral("ZZ-%1").arg(i), QStringLiteral("Disponible"), 200);
        // The expiry is counted from today, so the paper is still valid but near its end on
        // whatever day the tests run. documentSheetEditsAPaper() expects the same five days back.
        stub->seed(kTenant, QStringLiteral("voiture_documents"),
                   QJsonObject{{"voiture", QStringLiteral("/api/voitures/%1").arg(first)}, {"typeDocument", "Assurance"},
                               {"filePath", "/uploads/assurance.pdf"},
                               {"dateExpiration", QDate::currentDate().addDays(5).toString(Qt::ISODate)}});
        // The next service is due at 50000 and the car stands at 45000, which leaves 5000 km.
        // walkThroughTheFleet() depends on that distance: no alert at first, then one when the
        // limit becomes 6000.
        stub->seed(kTenant, QStringLiteral("voiture_maintenances"),
                   QJsonObject{{"voiture", QStringLiteral("/api/voitures/%1").arg(first)}, {"typeMaintenance", "Révision"},
                               {"kilometrage", 40000}, {"cout", 800}, {"category", "Routine"},
                               {"dateMaintenance", QDate::currentDate().addDays(-20).toString(Qt::ISODate)},
                               {"nextMaintenanceKm", 50000}, {"description", "Filtres et plaquettes"},
                               {"documents", QJsonArray{}}});
        // Two photos of the first car, the first one its main photo.
        for (const auto &[name, hue, main] : {std::tuple{QStringLiteral("front.png"), 230, true},
                                               std::tuple{QStringLiteral("side.png"), 20, false}}) {
            // The row gives the page a path and the path leads to the file, so both are needed for
            // a photo to show.
            stub->putFile(name, photoBytes(hue));
            stub->seed(kTenant, QStringLiteral("voiture_images"),
                       QJsonObject{{"voiture", QStringLiteral("/api/voitures/%1").arg(first)},
                                   {"imagePath", QStringLiteral("/uploads/") + name}, {"isMain", main}});
        }
        // Neither a maintenance interval nor an alert distance is given, so the defaults apply
        // until a test saves its own.
        stub->seed(kTenant, QStringLiteral("societe_configs"),
                   QJsonObject{{"nom", "Atlas Cars"}, {"adresse", "12 rue Atlas"}, {"telephone", ""}});
        QVariantMap preferences = prefs;
        preferences.insert(QStringLiteral("societe_code"), kTenant);
        const QString token = stub->issueToken(kTenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
        if (!_fx.startWith(std::move(stub), preferences, token, true, size))
            return false;
        if (pendingArgs.isValid()) {
            // Registered before the layout: the layout keeps this one, its arguments pending.
            auto *nav = Registry::instance().put(std::make_unique<AdminNavController>());
            nav->setNavArguments(pendingArgs);
            nav->changeIndex(AdminNavController::Settings, pendingArgs);
        }
        if (!Navigator::instance().offAllNamed(QStringLiteral("/admin-dashboard")))
            return false;
        // The settings view is created along with the layout, before it is the chosen page.
        // Finding it proves that the layout is up; that it can be seen is checked by the last wait
        // of this method.
        if (!QTest::qWaitFor([&] { return find(window(), QStringLiteral("settingsMainView")) != nullptr; }, 30000))
            return false;
        // Without pending arguments the controller comes with the layout, so the index can be
        // changed only now. With them it was set above and must not be set again, as this call
        // carries no arguments.
        if (!pendingArgs.isValid())
            nav()->changeIndex(AdminNavController::Settings);
        return TestWaits::stackSettled(window()) && QTest::qWaitFor([&] { return shows(page()); }, 30000);
    }

    [[nodiscard]] QQuickWindow *window() const { return _fx.app->window(); }
    [[nodiscard]] AdminNavController *nav() const { return Registry::instance().find<AdminNavController>(); }
    // Null until the program has created the controller, so a wait has to test the pointer first,
    // as carsLoaded() does.
    [[nodiscard]] VoitureController *cars() const { return Registry::instance().find<VoitureController>(); }
    [[nodiscard]] QObject *page() const { return find(window(), QStringLiteral("settingsMainView")); }
    // Reads the tab bar directly, so it is for use after open() has succeeded.
    [[nodiscard]] int tab() const { return find(window(), QStringLiteral("settingsTabBar"))->property("currentIndex").toInt(); }
    // A missing item reads as an empty text, so waiting for a given text also waits for the item
    // to appear.
    [[nodiscard]] QString text(const QString &name) const
    {
        QObject *item = find(window(), name);
        return item ? item->property("text").toString() : QString();
    }
    bool carsLoaded() const
    {
        // Seventeen cars are seeded and a page holds 14, so 14 means the first page and nothing
        // more. Once the next page is in, the list has 17 cars and this wait would fail.
        return QTest::qWaitFor([this] { return cars() && cars()->allItems().size() == 14 && !cars()->isLoading(); }, 30000);
    }
    // Writes the index instead of tapping the tab. The page follows a little later and tells so in
    // settledTab, which tests await before they rely on the new tab.
    void showTab(int index)
    {
        find(window(), QStringLiteral("settingsTabBar"))->setProperty("currentIndex", index);
    }


    /// The car page of the first car, on the given tab, tapped through from its card.
    bool openCarTab(int tab)
    {
        // Returns false at the first step that fails, so that the caller's QVERIFY reports it. The
        // waits guard the steps after them: the card needs the loaded fleet, the tabs need the
        // page transition to be over, and the title shows that the car has arrived.
        if (!carsLoaded())
            return false;
        click(window(), find(window(), QStringLiteral("carCard_1")));
        if (!QTest::qWaitFor([this] { return find(window(), QStringLiteral("voitureDetailsView")) != nullptr; }, 30000)
            || !TestWaits::stackSettled(window()))
            return false;
        if (!QTest::qWaitFor([this] { return text(QStringLiteral("carPageTitle")) == QLatin1String("AB-123 - #1"); }, 30000))
            return false;
        // Tabs count from 0: tab 1 holds the photos, 2 the papers and 3 the maintenance records.
        click(window(), find(window(), QStringLiteral("carTab%1").arg(tab)));
        return QTest::qWaitFor([&] { return find(window(), QStringLiteral("carPageTabs"))->property("currentIndex").toInt() == tab; });
    }

    /// A real tap on a named item, which must lie inside the window.
    void tap(const QString &name)
    {
        // A failed check leaves this helper but not the calling test, which goes on although it is
        // already marked as failed.
        auto *item = qobject_cast<QQuickItem *>(find(window(), name));
        QVERIFY2(item, qPrintable(name));
        QTRY_VERIFY2(shows(item), qPrintable(name));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // The click lands on the centre, so that is the point which must lie in the window. An
        // item scrolled out of sight needs reveal() first.
        QVERIFY2(QRectF(QPointF(0, 0), window()->size()).contains(centre), qPrintable(name + QStringLiteral(" is off screen")));
        click(window(), item);
    }

    /// Types into a field as a person would: tap it, select what it holds, type over it.
    void typeInto(const QString &field, const QString &typed)
    {
        // The box is the field as the form knows it, and the editor is the item inside it that
        // takes the keys. Typing goes to the editor, and the result is read back from the box at
        // the end.
        QObject *box = find(window(), field);
        QVERIFY2(box, qPrintable(field));
        // One-line fields name their editor after the field; notes fields use the area editor.
        QObject *editor = find(window(), field + QStringLiteral("Input"));
        if (!editor || !shows(editor))
            editor = layout_test::find(box, QStringLiteral("fieldAreaEditor"));
        if (!editor || !shows(editor))
            editor = layout_test::find(box, QStringLiteral("searchEditor"));
        // Three lookups come before this: the editor named after the field, the area editor and
        // the search editor. One that exists but is not shown counts as absent, so the next is
        // tried.
        QVERIFY2(editor && shows(editor), qPrintable(field));
        click(window(), editor);
        // Keys are sent to the window, which passes them to the item with the focus, so typing has
        // to wait until the editor has it.
        QTRY_VERIFY2(editor->property("activeFocus").toBool(), qPrintable(field));
        // With everything selected, the first key replaces the old text. An empty text has no
        // first key, so Backspace removes the selection instead.
        QMetaObject::invokeMethod(editor, "selectAll");
        if (typed.isEmpty())
            QTest::keyClick(window(), Qt::Key_Backspace);
        for (const QChar ch : typed) {
            // Letters and digits carry their key; the rest (accents, blanks) only their text.
            const Qt::Key key = ch.isLetterOrNumber() && ch.unicode() < 128 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
            // For example, a and A both go out as Key_A with their own text and 5 as Key_5, while
            // é, a comma or a blank goes out as Key_unknown with its text.
            QTest::sendKeyEvent(QTest::Click, window(), key, QString(ch), Qt::NoModifier);
        }
        // The field must keep the text as typed: 50 000 stays 50 000 here, and it becomes a number
        // only when the sheet is worked out or saved.
        QTRY_COMPARE(box->property("text").toString(), typed);
    }

    /// Writes `names` in `dir`: before the tap that opens the picker, so its listing holds them.
    static bool writeFiles(const QTemporaryDir &dir, const QStringList &names)
    {
        for (const QString &name : names) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                return false;
            // Names ending in .pdf get a short PDF header and the others the bytes of a PNG, so
            // give those a .png name. The file closes at the end of each turn, which writes it out
            // before the picker looks.
            file.write(name.endsWith(QLatin1String(".pdf")) ? QByteArray("%PDF-1.4 test") : photoBytes(120));
        }
        return true;
    }

    /// Presses a button that opens the file picker. Its own click signal: a synthesised mouse
    /// release reaching the window behind the modal picker leaves the picker unanswerable.
    void pressPicker(const QString &name)
    {
        QObject *button = find(window(), name);
        QVERIFY2(button, qPrintable(name));
        QTRY_VERIFY2(shows(button), qPrintable(name));
        // Buttons have their click signal; action icons their tap function.
        const QByteArray method = button->metaObject()->indexOfSignal("clicked()") >= 0 ? "clicked" : "tap";
        // Invoking a signal by name emits it, so one call serves both kinds of button. It returns
        // false for an object that has neither member, which fails the check.
        QVERIFY(QMetaObject::invokeMethod(button, method.constData()));
    }

    /// Answers the file picker the last tap opened with `names`, already in `dir`.
    bool pickFiles(const QTemporaryDir &dir, const QStringList &names)
    {
        if (!QTest::qWaitFor([] { return UploadService::activeDialog() != nullptr; }, 10000))
            return false;
        QFileDialog *dialog = UploadService::activeDialog();
        // The directory is set first because the names selected next are relative to it.
        dialog->setDirectory(dir.path());
        QStringList quoted;
        for (const QString &name : names)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        // A single name is given as it is. Several are quoted and joined by blanks, as in
        // "vignette.pdf" "recu.png", the form that the dialog's name field reads as a list.
        dialog->selectFile(names.size() == 1 ? names.first() : quoted.join(QLatin1Char(' ')));
        // accept() is protected in QFileDialog, so it is called through the meta-object. True then
        // means that the picker was answered; the caller still has to wait for the files to reach
        // the sheet or the server.
        QMetaObject::invokeMethod(dialog, "accept");
        return true;
    }

    /// The confirmation dialog of the car page and its button of the given name.
    QObject *confirmButton(const QString &name) const
    {
        QObject *dialog = find(window(), QStringLiteral("carConfirmDelete"));
        if (!dialog)
            return nullptr;
        // The fleet's own delete dialog has buttons of the same names, so the search stays among
        // the children of this dialog. If several match, the last is taken; null means that the
        // dialog or the button is missing.
        const QList<QObject *> inside = dialog->findChildren<QObject *>(name);
        return inside.isEmpty() ? nullptr : inside.last();
    }
    [[nodiscard]] QStringList documentGroupTypes() const
    {
        // The groups are numbered from 0 without gaps, so the loop ends at the first number it
        // cannot find. The result keeps the order of the page, which the tests compare.
        QStringList types;
        for (int i = 0; QObject *group = find(window(), QStringLiteral("carDocumentGroup%1").arg(i)); ++i)
            types << group->property("accessibleName").toString();
        return types;
    }

    /// Scrolls the nearest scrolling ancestor until the item is inside the window.
    void reveal(const QString &name)
    {
        auto *item = qobject_cast<QQuickItem *>(find(window(), name));
        QVERIFY2(item, qPrintable(name));
        // Climbs the visual parents to the first flickable. QQuickFlickable is not a public class,
        // hence the test by class name, which list and grid views pass as well. Without such a
        // parent nothing moves.
        for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable"))
                continue;
            // The top is measured in the coordinates of the scrolled content, so it does not
            // depend on the present scroll position.
            const qreal top = item->mapToItem(up->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
            const qreal most = qMax(0.0, up->property("contentHeight").toReal() - up->height());
            // Puts the item a third of the way down, within the scroll range. With a view of 900
            // and a content of 2000 the range ends at 1100: a top of 1000 gives 700, a top of 1500
            // would give 1200 and is held at 1100, and a top of 100 is held at 0.
            up->setProperty("contentY", qBound(0.0, top - up->height() / 3, most));
            break;
        }
    }
    /// The car of the given plate in the fleet list, if listed.
    [[nodiscard]] std::optional<Voiture> carNamed(const QString &plate) const
    {
        // Looks through the loaded cars, so a car on a page not yet fetched counts as absent. The
        // result is a copy and stays valid when the list is rebuilt.
        for (const Voiture &car : cars()->allItems()) {
            if (car.matricule() == plate)
                return car;
        }
        return std::nullopt;
    }
    [[nodiscard]] QList<StubRequest> writesTo(const QString &path) const
    {
        // Either method counts as an update, so a size of 1 means that a single write went out,
        // whichever method it used.
        return _fx.requestsTo(path, QStringLiteral("PATCH")) + _fx.requestsTo(path, QStringLiteral("PUT"));
    }

private slots:
    // A fixed theme keeps the screenshots independent of the system's setting. The tests that want
    // the dark one set it again before open().
    void init() { ThemeConfig::instance().setMode(ThemeConfig::Light); }
    void cleanup()
    {
        // The navigator and the registry outlive a test, so they are emptied here, pages before
        // controllers and both before the fixture stops. Qt Test also runs this after a test that
        // failed halfway.
        Navigator::instance().reset();
        Registry::instance().clear();
        _fx.stop();
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }

    // A tabIndex is used up whether it moves the tab, names the current one or is out of range,
    // where 7 leaves tab 0 in place. A map without that key is not meant for the tabs and stays
    // with the navigation controller, hence false in that row.
    void tabIndexArgument_data()
    {
        QTest::addColumn<QVariant>("atStart");
        QTest::addColumn<QVariant>("later");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("cleared");
        const auto args = [](const char *key, int value) { return QVariant(QVariantMap{{QString::fromLatin1(key), value}}); };
        QTest::addRow("at start") << args("tabIndex", 4) << QVariant() << 4 << true;
        QTest::addRow("later") << QVariant() << args("tabIndex", 3) << 3 << true;
        QTest::addRow("same tab") << QVariant() << args("tabIndex", 0) << 0 << true;
        QTest::addRow("no key") << QVariant() << args("rental_id", 5) << 0 << false;
        QTest::addRow("out of range") << QVariant() << args("tabIndex", 7) << 0 << true;
    }
    void tabIndexArgument()
    {
        QFETCH(QVariant, atStart);
        QFETCH(QVariant, later);
        QFETCH(int, tab);
        QFETCH(bool, cleared);
        // A valid atStart is set before the layout exists. An invalid one takes the ordinary way
        // in, and the later arguments then reach a page that is already showing.
        QVERIFY(open({1280, 800}, {}, atStart));
        if (later.isValid())
            nav()->changeIndex(AdminNavController::Settings, later);
        // The fetched column hides the method of the same name, so the method needs this-> in
        // front.
        QTRY_COMPARE(this->tab(), tab);
        QTRY_COMPARE(nav()->navArguments().isValid(), !cleared);
    }

    void buttonFollowsTheSettledTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("label"); // empty: no button
        QTest::addRow("fleet") << 0 << "Nouveau Véhicule";
        QTest::addRow("audit") << 3 << "";
        QTest::addRow("company") << 4 << "Enregistrer";
    }
    void buttonFollowsTheSettledTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, label);
        QVERIFY(open());
        showTab(tab);
        QObject *button = find(window(), QStringLiteral("settingsActionButton"));
        QVERIFY(button);
        // The audit tab has no button, so the button must show exactly when the row has a label.
        // The label itself is compared once the tab has settled, since it follows the settled tab.
        QTRY_COMPARE(shows(button), !label.isEmpty());
        QTRY_COMPARE(page()->property("settledTab").toInt(), tab);
        if (!label.isEmpty())
            QCOMPARE(button->property("label").toString(), label);
    }

    void refreshReloadsTheVisibleTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("path");
        QTest::addRow("fleet: next page") << 0 << "/api/voitures";
        QTest::addRow("audit") << 3 << "/api/audit_logs";
        QTest::addRow("company") << 4 << "/api/societe_configs";
    }
    void refreshReloadsTheVisibleTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, path);
        QVERIFY(open());
        QVERIFY(carsLoaded());
        showTab(tab);
        QTRY_COMPARE(page()->property("settledTab").toInt(), tab);
        // The fleet must be idle before the log is cleared, or a late request of the first load
        // could be taken for the refresh.
        QVERIFY(QTest::qWaitFor([&] { return !cars()->displayedItems()->isFetching(); }));
        _fx.stub->clearRequests();
        QMetaObject::invokeMethod(page(), "handleRefresh");
        QTRY_VERIFY(!_fx.requestsTo(path, QStringLiteral("GET")).isEmpty());
        // On the fleet tab the refresh fetches the page after the one already loaded. That needs a
        // second page to exist, which the 17 seeded cars provide.
        if (tab == 0)
            QCOMPARE(_fx.requestsTo(path, QStringLiteral("GET")).first().queryValue(QStringLiteral("page")), QStringLiteral("2"));
        const QStringList others{QStringLiteral("/api/voitures"), QStringLiteral("/api/audit_logs"), QStringLiteral("/api/societe_configs")};
        // The two other tabs must stay silent, so that a refresh costs just the data being looked
        // at.
        for (const QString &other : others) {
            if (other != path)
                QVERIFY2(_fx.requestsTo(other, QStringLiteral("GET")).isEmpty(), qPrintable(other));
        }
    }

    void carFormOpensEmptyOrWithTheCar()
    {
        QVERIFY(open());
        QVERIFY(carsLoaded());
        // Fills the form with a car first, so that the empty fields checked below prove a reset
        // and not merely an unused form.
        cars()->editCar(cars()->allItems().first());
        // "Nouveau Véhicule" after an edit: empty fields, switch on.
        click(window(), find(window(), QStringLiteral("settingsActionButton")));
        QTRY_VERIFY(shows(find(window(), QStringLiteral("carFormSheet"))->property("contentItem").value<QQuickItem *>()));
        QCOMPARE(text(QStringLiteral("carFormTitle")), QStringLiteral("Nouveau Véhicule"));
        QCOMPARE(cars()->prix(), QString());
        QVERIFY(cars()->isRentable());
        // Creating and editing share this sheet. It has to be closed completely before the second
        // opening, or the later check on visible would pass on the first one.
        QMetaObject::invokeMethod(find(window(), QStringLiteral("carFormSheet")), "close");
        QTRY_VERIFY(!find(window(), QStringLiteral("carFormSheet"))->property("visible").toBool());
        // The card's edit icon: the car's values and the edit heading.
        click(window(), find(window(), QStringLiteral("carCardEdit")));
        QTRY_VERIFY(find(window(), QStringLiteral("carFormSheet"))->property("visible").toBool());
        QCOMPARE(text(QStringLiteral("carFormTitle")), QStringLiteral("Modifier le Véhicule"));
        // The first edit icon in the window belongs to AB-123, seeded at 300. The form writes
        // prices with a decimal, hence 300.0.
        QCOMPARE(find(window(), QStringLiteral("carFormPrix"))->property("text").toString(), QStringLiteral("300.0"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("CarFormSheet-light-fr")));
    }

    void deleteDialogNoSendsNothing()
    {
        QVERIFY(open());
        QVERIFY(carsLoaded());
        click(window(), find(window(), QStringLiteral("carCardDelete")));
        QObject *dialog = find(window(), QStringLiteral("fleetDeleteDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("Êtes-vous sûr de vouloir supprimer Dacia Logan (AB-123) ?"));
        QObject *no = nullptr;
        // Other dialogs have buttons of the same name, so the search begins inside this one and
        // keeps the last match. The whole window is searched only when that gives nothing.
        for (QObject *candidate : dialog->findChildren<QObject *>(QStringLiteral("confirmDialogCancel")))
            no = candidate;
        if (!no)
            no = find(window(), QStringLiteral("confirmDialogCancel"));
        QVERIFY(no);
        QCOMPARE(no->property("text").toString(), QStringLiteral("NON"));
        click(window(), no);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // That nothing was sent can be judged only after pending work has had its chance to run,
        // so due timers are let through before the log is read.
        QVERIFY(TestWaits::letTimersDueWithin(0));
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/voitures/1"), QStringLiteral("DELETE")).isEmpty());
    }

    void carPageShowsTheCarAndItsFiles()
    {
        QVERIFY(open());
        QVERIFY(carsLoaded());
        click(window(), find(window(), QStringLiteral("carCard_1")));
        QTRY_VERIFY(find(window(), QStringLiteral("voitureDetailsView")));
        QVERIFY(TestWaits::stackSettled(window()));
        QTRY_COMPARE(text(QStringLiteral("carPageTitle")), QStringLiteral("AB-123 - #1"));
        QObject *deposit = find(window(), QStringLiteral("carDeposit"));
        QVERIFY(deposit);
        // The first car was seeded without a deposit, which has to show as 0.0 and not as an empty
        // value.
        QCOMPARE(deposit->property("value").toString(), QStringLiteral("0.0 DH"));
        QCOMPARE(find(window(), QStringLiteral("carDailyPrice"))->property("value").toString(), QStringLiteral("300.0 DH"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("VoitureDetailsView-light-fr")));

        // An image path in capitals opens the zoomable view; a PDF or no extension, the placeholder.
        QObject *view = find(window(), QStringLiteral("voitureDetailsView"));
        // The extension decides, in any letter case: A.PNG counts as an image, while a.pdf and a
        // name without an extension do not. The view is closed after each path, so that opened
        // speaks of the new one.
        for (const auto &[path, image] : {std::pair{QStringLiteral("/uploads/A.PNG"), true},
                                         std::pair{QStringLiteral("/uploads/a.pdf"), false},
                                         std::pair{QStringLiteral("/uploads/noext"), false}}) {
            // A QML function takes its untyped parameters as QVariant, so the path is passed as
            // one; with another type the call would not match.
            QMetaObject::invokeMethod(view, "showFullScreen", Q_ARG(QVariant, path));
            QObject *fileView = find(window(), QStringLiteral("storedFileView"));
            QTRY_VERIFY(fileView->property("opened").toBool());
            QCOMPARE(shows(find(window(), QStringLiteral("storedFileImage"))), image);
            QCOMPARE(shows(find(window(), QStringLiteral("networkPdfPlaceholder"))), !image);
            QMetaObject::invokeMethod(fileView, "close");
            QTRY_VERIFY(!fileView->property("visible").toBool());
        }
        // The documents tab: the car's one group.
        find(window(), QStringLiteral("carPageTabs"))->setProperty("currentIndex", 2);
        QTRY_VERIFY(shows(find(window(), QStringLiteral("carDocumentGroup0"))));
        QVERIFY(_fx.app->screenshot(QStringLiteral("VoitureDetailsView-documents-light-fr")));
    }

    void unknownCarShowsRetry()
    {
        QVERIFY(open());
        QVERIFY(carsLoaded());
        cars()->openCar(99); // the way the dashboard and the audit log open a car
        QTRY_VERIFY(shows(find(window(), QStringLiteral("carPageRetry"))));
        QCOMPARE(text(QStringLiteral("carPageTitle")), QStringLiteral("Erreur"));
    }

    void tableShowsItsHeadingRow()
    {
        QVERIFY(open());
        QVERIFY(carsLoaded());
        cars()->toggleViewMode();
        QTRY_VERIFY(shows(find(window(), QStringLiteral("fleetTable"))));
        auto *heading = qobject_cast<QQuickItem *>(find(window(), QStringLiteral("fleetTableHeading")));
        QVERIFY(heading);
        QTRY_VERIFY(shows(heading));
        QStringList titles;
        // A plain lambda cannot name itself, so std::function makes the recursion possible. Cells
        // are collected in the order of the visual children, which lets first and last stand for
        // the outer columns.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("fleetTableHeadingCell") && shows(item))
                titles << item->property("text").toString();
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        // QTRY_VERIFY evaluates its expression repeatedly, so the titles are cleared at each
        // attempt or they would pile up. The outer parentheses keep the commas inside one macro
        // argument.
        QTRY_VERIFY((titles.clear(), collect(heading), !titles.isEmpty()));
        QCOMPARE(titles.first(), QStringLiteral("ID"));
        QVERIFY(titles.contains(QStringLiteral("Véhicule")));
        QCOMPARE(titles.last(), QStringLiteral("Actions"));
        // The rows start under the heading, not behind it.
        auto *rows = qobject_cast<QQuickItem *>(find(window(), QStringLiteral("fleetTableRows")));
        QVERIFY(rows);
        QVERIFY(rows->y() >= heading->y() + heading->height());
    }

    void nextPageShowsItsSpinnerUnderTheList_data()
    {
        QTest::addColumn<bool>("table");
        QTest::addRow("cards") << false;
        QTest::addRow("table") << true;
    }
    void nextPageShowsItsSpinnerUnderTheList()
    {
        QFETCH(bool, table);
        QVERIFY(open());
        QVERIFY(carsLoaded());
        if (table)
            cars()->toggleViewMode();
        QTRY_VERIFY(shows(find(window(), table ? QStringLiteral("fleetTable") : QStringLiteral("fleetCards"))));
        QVERIFY(!shows(find(window(), QStringLiteral("fleetLoadingMore"))));
        // Held by the server: the spinner shows until the page arrives.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/voitures"), 400));
        // The delay has to be set before this call. Without it the stub's answer could arrive
        // before the spinner is looked at; afterwards the three remaining cars bring the list from
        // 14 to 17.
        cars()->loadMore();
        QTRY_VERIFY(shows(find(window(), QStringLiteral("fleetLoadingMore"))));
        QTRY_COMPARE(cars()->allItems().size(), 17);
        QTRY_VERIFY(!shows(find(window(), QStringLiteral("fleetLoadingMore"))));
    }


    // The table scrolls as the cards do: sideways to 90 % asks for the next page, a pull past the
    // top asks for the first page again.
    void tableAsksForPagesAsItIsScrolled_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("page");
        QTest::addRow("sideways to the end") << QStringLiteral("sideways") << QStringLiteral("2");
        QTest::addRow("pulled past the top") << QStringLiteral("pull") << QStringLiteral("1");
    }
    void tableAsksForPagesAsItIsScrolled()
    {
        QFETCH(QString, gesture);
        QFETCH(QString, page);
        QVERIFY(open());
        QVERIFY(carsLoaded());
        UserDriver user(window());
        QVERIFY2(user.press(qobject_cast<QQuickItem *>(find(window(), QStringLiteral("fleetViewSwitch")))), qPrintable(user.error()));
        QTRY_VERIFY(shows(find(window(), QStringLiteral("fleetTable"))));
        auto *rows = qobject_cast<QQuickItem *>(find(window(), QStringLiteral("fleetTableRows")));
        QVERIFY(rows);
        // Showing the table asks for nothing.
        const auto shown = StubMarker::requestsBefore(*_fx.stub, _fx.api()->httpClient());
        QVERIFY(shown);
        // Cleared after the switch to the table, so that the first fleet request found below comes
        // from the gesture.
        _fx.stub->clearRequests();
        if (gesture == QLatin1String("sideways")) {
            auto *frame = qobject_cast<QQuickItem *>(find(window(), QStringLiteral("fleetTable")));
            // This is the furthest the table can be scrolled sideways. It must be positive,
            // otherwise the columns would fit the window and there would be nothing to scroll.
            const qreal end = frame->property("contentWidth").toReal() - frame->width();
            QVERIFY(end > 0);
            // Notch by notch, as far as a user rolls before the last columns show.
            QTRY_VERIFY((user.wheel(rows, -1, Qt::Horizontal), frame->property("contentX").toReal() >= end));
        } else {
            // The rows stand at their top, so dragging 300 pixels down pulls them past it, which
            // asks for page 1 again.
            QVERIFY2(user.drag(rows, QPointF(0, 300)), qPrintable(user.error()));
        }
        QTRY_VERIFY(!_fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET")).isEmpty());
        const QList<StubRequest> asked = _fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("GET"));
        QCOMPARE(asked.first().queryValue(QStringLiteral("page")), page);
        if (page == QLatin1String("2"))
            QTRY_COMPARE(cars()->allItems().size(), 17);
    }

    void documentSheetUploadsThePickedFiles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addRow("two files") << QStringList{QStringLiteral("vignette.pdf"), QStringLiteral("recu.png")};
        QTest::addRow("no file") << QStringList{};
    }
    void documentSheetUploadsThePickedFiles()
    {
        QFETCH(QStringList, files);
        // Taller than the default window, because tap() insists that the sheet's fields and its
        // save button lie inside it.
        QVERIFY(open({1280, 1000}));
        QVERIFY(openCarTab(2));
        tap(QStringLiteral("carAddDocuments"));
        QObject *sheet = find(window(), QStringLiteral("carDocumentSheet"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(text(QStringLiteral("documentSheetTitle")), QStringLiteral("Ajouter des Documents"));
        // A new paper is proposed with an expiry 365 days ahead. The test leaves it alone, so the
        // same date has to come out in the request.
        QCOMPARE(text(QStringLiteral("documentExpiryText")), QDate::currentDate().addDays(365).toString(QStringLiteral("dd/MM/yyyy")));
        tap(QStringLiteral("documentType_Vignette"));
        typeInto(QStringLiteral("documentNotes"), QStringLiteral("Payée au guichet"));
        QTemporaryDir dir;
        if (!files.isEmpty()) {
            QVERIFY(writeFiles(dir, files));
            pressPicker(QStringLiteral("documentPickFiles"));
            QVERIFY(pickFiles(dir, files));
            QTRY_COMPARE(find(window(), QStringLiteral("documentPickFiles"))->property("label").toString(),
                         QStringLiteral("%1 fichier(s) sélectionné(s)").arg(files.size()));
        }
        _fx.stub->clearRequests();
        tap(QStringLiteral("documentSave"));
        if (files.isEmpty()) {
            // Nothing leaves; the sheet stays open with the controller's message.
            QTRY_VERIFY(!_fx.toasts.isEmpty());
            QCOMPARE(_fx.toasts.last().message, QStringLiteral("Veuillez choisir au moins un fichier"));
            QVERIFY(TestWaits::letTimersDueWithin(0));
            QVERIFY(sheet->property("opened").toBool());
            QVERIFY(_fx.requestsTo(QStringLiteral("/api/upload")).isEmpty());
            QVERIFY(_fx.requestsTo(QStringLiteral("/api/voiture_documents"), QStringLiteral("POST")).isEmpty());
            return;
        }
        // Each file gets a record of its own, so two files make two uploads and two records with
        // the same type, notes and expiry. A record names the path its upload returned, so once
        // the records are in, the uploads can be counted without a wait.
        QTRY_COMPARE(_fx.requestsTo(QStringLiteral("/api/voiture_documents"), QStringLiteral("POST")).size(), files.size());
        const QList<StubRequest> uploads = _fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST"));
        QCOMPARE(uploads.size(), files.size());
        QStringList uploaded;
        for (const StubRequest &upload : uploads)
            uploaded << upload.formParts.first().fileName;
        // The uploads must keep the order in which the files were picked.
        QCOMPARE(uploaded, files);
        for (const StubRequest &record : _fx.requestsTo(QStringLiteral("/api/voiture_documents"), QStringLiteral("POST"))) {
            const QJsonObject body = bodyOf(record);
            QCOMPARE(body.value("voiture").toString(), QStringLiteral("/api/voitures/1"));
            QCOMPARE(body.value("typeDocument").toString(), QStringLiteral("Vignette"));
            QCOMPARE(body.value("notes").toString(), QStringLiteral("Payée au guichet"));
            // Only the day at the start is compared, so a time after it would not matter.
            QVERIFY(body.value("dateExpiration").toString().startsWith(QDate::currentDate().addDays(365).toString(Qt::ISODate)));
            QVERIFY2(body.value("filePath").toString().startsWith(QStringLiteral("/uploads/")), qPrintable(body.value("filePath").toString()));
        }
        QTRY_VERIFY(!sheet->property("visible").toBool());
        // The page shows the new papers in their own group.
        QTRY_COMPARE(documentGroupTypes(), (QStringList{QStringLiteral("Assurance"), QStringLiteral("Vignette")}));
        QVERIFY(_fx.app->screenshot(QStringLiteral("VoitureDetailsView-documents-added-light-fr")));
    }

    void documentSheetEditsAPaper()
    {
        QVERIFY(open({1280, 1000}));
        QVERIFY(openCarTab(2));
        QTRY_VERIFY(shows(find(window(), QStringLiteral("carDocumentGroup0"))));
        tap(QStringLiteral("carDocumentGroup0"));
        tap(QStringLiteral("carDocumentEdit"));
        QObject *sheet = find(window(), QStringLiteral("carDocumentSheet"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(text(QStringLiteral("documentSheetTitle")), QStringLiteral("Modifier le Document"));
        // Editing keeps the paper's file: no picker, the stored expiry shown.
        QVERIFY(!shows(find(window(), QStringLiteral("documentPickFiles"))));
        QCOMPARE(text(QStringLiteral("documentExpiryText")), QDate::currentDate().addDays(5).toString(QStringLiteral("dd/MM/yyyy")));
        tap(QStringLiteral("documentType_Carte Grise"));
        typeInto(QStringLiteral("documentNotes"), QStringLiteral("Original au coffre"));
        _fx.stub->clearRequests();
        tap(QStringLiteral("documentSave"));
        QList<StubRequest> writes;
        // Assigning inside the condition keeps the writes found by the attempt that succeeded. The
        // size check that follows then makes sure that one tap sent one update.
        QTRY_VERIFY((writes = _fx.requestsTo(QStringLiteral("/api/voiture_documents/1"), QStringLiteral("PATCH"))
                             + _fx.requestsTo(QStringLiteral("/api/voiture_documents/1"), QStringLiteral("PUT")),
                     !writes.isEmpty()));
        QCOMPARE(writes.size(), 1);
        const QJsonObject body = bodyOf(writes.first());
        QCOMPARE(body.value("typeDocument").toString(), QStringLiteral("Carte Grise"));
        QCOMPARE(body.value("notes").toString(), QStringLiteral("Original au coffre"));
        QVERIFY(body.value("dateExpiration").toString().startsWith(QDate::currentDate().addDays(5).toString(Qt::ISODate)));
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/upload")).isEmpty());
        // The paper was the car's only one, so its old group disappears when the type changes.
        QTRY_COMPARE(documentGroupTypes(), QStringList{QStringLiteral("Carte Grise")});
    }

    void maintenanceSheetRecordsAnOilChange()
    {
        QVERIFY(open({1280, 1000}));
        QVERIFY(openCarTab(3));
        tap(QStringLiteral("carAddMaintenance"));
        QObject *sheet = find(window(), QStringLiteral("maintenanceSheet"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(text(QStringLiteral("maintenanceSheetTitle")), QStringLiteral("Enregistrer un Entretien"));
        // The car's mileage to start from; no next mileage until the type is an oil change.
        QCOMPARE(text(QStringLiteral("maintenanceKm")), QStringLiteral("45000"));
        typeInto(QStringLiteral("maintenanceType"), QStringLiteral("Révision"));
        QCOMPARE(text(QStringLiteral("maintenanceNextKm")), QString());
        typeInto(QStringLiteral("maintenanceType"), QStringLiteral("Vidange moteur"));
        // The type now names an oil change, so the next mileage fills in: 45000 plus the default
        // interval of 10000.
        QTRY_COMPARE(text(QStringLiteral("maintenanceNextKm")), QStringLiteral("55000"));
        // A new mileage moves it as the user types, grouped digits included.
        typeInto(QStringLiteral("maintenanceKm"), QStringLiteral("50 000"));
        QTRY_COMPARE(text(QStringLiteral("maintenanceNextKm")), QStringLiteral("60000"));
        typeInto(QStringLiteral("maintenanceCost"), QStringLiteral("350,5"));
        QTemporaryDir dir;
        QVERIFY(writeFiles(dir, {QStringLiteral("facture.pdf")}));
        pressPicker(QStringLiteral("maintenanceAddFiles"));
        QVERIFY(pickFiles(dir, {QStringLiteral("facture.pdf")}));
        // The icon shows that the picked file has reached the sheet. Saving before that could
        // leave it out of the request.
        QTRY_VERIFY(shows(find(window(), QStringLiteral("previewPdfIcon"))));
        QVERIFY(_fx.app->screenshot(QStringLiteral("MaintenanceSheet-light-fr")));
        _fx.stub->clearRequests();
        tap(QStringLiteral("maintenanceSave"));
        QTRY_COMPARE(_fx.requestsTo(QStringLiteral("/api/voiture_maintenances"), QStringLiteral("POST")).size(), 1);
        // The record names the stored file, so the upload has to come first. That is why it can be
        // counted here without another wait.
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST")).size(), 1);
        const QJsonObject body = bodyOf(_fx.requestsTo(QStringLiteral("/api/voiture_maintenances"), QStringLiteral("POST")).first());
        QCOMPARE(body.value("voiture").toString(), QStringLiteral("/api/voitures/1"));
        QCOMPARE(body.value("typeMaintenance").toString(), QStringLiteral("Vidange moteur"));
        QCOMPARE(body.value("kilometrage").toDouble(), 50000.0);
        QCOMPARE(body.value("cout").toDouble(), 350.5);
        QCOMPARE(body.value("nextMaintenanceKm").toDouble(), 60000.0);
        QCOMPARE(body.value("category").toString(), QStringLiteral("Routine"));
        const QJsonArray documents = body.value("documents").toArray();
        QCOMPARE(documents.size(), 1);
        // The start is compared and not the whole path, because the stub adds a suffix of its own
        // to the stored name.
        QVERIFY(documents.first().toString().startsWith(QStringLiteral("/uploads/facture")));
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QTRY_COMPARE(find(window(), QStringLiteral("carMaintenanceList"))->property("count").toInt(), 2);
    }

    void maintenanceSheetEditsARecord()
    {
        QVERIFY(open({1280, 1000}));
        QVERIFY(openCarTab(3));
        tap(QStringLiteral("maintenanceEdit"));
        QObject *sheet = find(window(), QStringLiteral("maintenanceSheet"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QCOMPARE(text(QStringLiteral("maintenanceSheetTitle")), QStringLiteral("Modifier l'Entretien"));
        QCOMPARE(text(QStringLiteral("maintenanceType")), QStringLiteral("Révision"));
        QCOMPARE(text(QStringLiteral("maintenanceKm")), QStringLiteral("40000"));
        QCOMPARE(text(QStringLiteral("maintenanceNextKm")), QStringLiteral("50000"));
        // An edit keeps the stored next mileage whatever the type becomes.
        typeInto(QStringLiteral("maintenanceType"), QStringLiteral("Vidange"));
        QVERIFY(TestWaits::letTimersDueWithin(0));
        QCOMPARE(text(QStringLiteral("maintenanceNextKm")), QStringLiteral("50000"));
        typeInto(QStringLiteral("maintenanceCost"), QStringLiteral("1 250"));
        // A breakdown has no next service: the part hides and its mileage goes.
        tap(QStringLiteral("maintenanceAccident"));
        QTRY_VERIFY(!shows(find(window(), QStringLiteral("maintenanceNextPart"))));
        _fx.stub->clearRequests();
        tap(QStringLiteral("maintenanceSave"));
        QList<StubRequest> writes;
        QTRY_VERIFY((writes = _fx.requestsTo(QStringLiteral("/api/voiture_maintenances/1"), QStringLiteral("PATCH"))
                             + _fx.requestsTo(QStringLiteral("/api/voiture_maintenances/1"), QStringLiteral("PUT")),
                     !writes.isEmpty()));
        const QJsonObject body = bodyOf(writes.first());
        QCOMPARE(body.value("typeMaintenance").toString(), QStringLiteral("Vidange"));
        QCOMPARE(body.value("cout").toDouble(), 1250.0);
        QCOMPARE(body.value("kilometrage").toDouble(), 40000.0);
        QCOMPARE(body.value("category").toString(), QStringLiteral("Accident"));
        // isNull() is true for an explicit null and false for a key that is absent. The request
        // must therefore carry the null, so that the stored 50000 is erased and not just left
        // unmentioned.
        QVERIFY(body.value("nextMaintenanceKm").isNull());
        // An edit must not leave a second record behind.
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/voiture_maintenances"), QStringLiteral("POST")).isEmpty());
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    // The paths end in 1, the id of the first record that open() seeds in each table. A paper's
    // buttons sit in a folded group, so that row taps the group first. The car has two photos, so
    // the photo row names no empty state and the test expects a count of 1 instead.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("expand"); // tapped first to show the row's buttons, or empty
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("emptyState");
        QTest::addRow("document") << 2 << "carDocumentGroup0" << "carDocumentDelete" << "/api/voiture_documents/1" << "carNoDocuments";
        QTest::addRow("maintenance") << 3 << "" << "maintenanceDelete" << "/api/voiture_maintenances/1" << "carNoMaintenance";
        QTest::addRow("photo") << 1 << "" << "carPhotoDelete" << "/api/voiture_images/1" << "";
    }
    void deleteAsksFirst()
    {
        QFETCH(int, tab);
        QFETCH(QString, expand);
        QFETCH(QString, button);
        QFETCH(QString, path);
        QFETCH(QString, emptyState);
        QVERIFY(open({1280, 1000}));
        QVERIFY(openCarTab(tab));
        if (!expand.isEmpty())
            tap(expand);
        // Papers, maintenance records and photos share this dialog, which is why its message
        // speaks of an element in general.
        QObject *dialog = find(window(), QStringLiteral("carConfirmDelete"));
        QVERIFY(dialog);
        // "Annuler" first: nothing is sent.
        tap(button);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("Voulez-vous vraiment supprimer cet élément ?"));
        click(window(), confirmButton(QStringLiteral("confirmDialogCancel")));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(TestWaits::letTimersDueWithin(0));
        QVERIFY(_fx.requestsTo(path, QStringLiteral("DELETE")).isEmpty());
        // Then confirmed: one deletion and the page without it.
        tap(button);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(confirmButton(QStringLiteral("confirmDialogConfirm"))->property("text").toString(), QStringLiteral("SUPPRIMER"));
        click(window(), confirmButton(QStringLiteral("confirmDialogConfirm")));
        QTRY_COMPARE(_fx.requestsTo(path, QStringLiteral("DELETE")).size(), 1);
        if (!emptyState.isEmpty())
            QTRY_VERIFY(shows(find(window(), emptyState)));
        else
            QTRY_COMPARE(find(window(), QStringLiteral("carPhotoGrid"))->property("count").toInt(), 1);
    }


    // A day with the fleet: page it as cards and as a table; create, edit and delete a car; give a
    // car photos, a paper (opened in the browser) and an oil change; set the company profile with a
    // wider mileage alert, and watch the alert list follow.
    void walkThroughTheFleet()
    {
        OpenedUrls opened;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &opened, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
        // The handlers are removed however the test ends, also when a failed check returns early.
        // They must not outlast the local object they point to.
        const auto unset = qScopeGuard([] {
            QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
            QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        });
        QVERIFY(open({1280, 1000}));
        QVERIFY(carsLoaded());

        // Cards, paged by scrolling to the end.
        auto *cards = qobject_cast<QQuickItem *>(find(window(), QStringLiteral("fleetCards")));
        QTRY_VERIFY(shows(cards));
        // The cards have to be laid out first. Until the content is taller than the view, the
        // difference used below is not a valid scroll position.
        QTRY_VERIFY(cards->property("contentHeight").toReal() > cards->height());
        // Reaching the end of the cards asks for the next page, which brings the list from 14 cars
        // to 17.
        cards->setProperty("contentY", cards->property("contentHeight").toReal() - cards->height());
        QTRY_COMPARE(cars()->allItems().size(), 17);
        // The table, then back to cards.
        tap(QStringLiteral("fleetViewSwitch"));
        QTRY_VERIFY(shows(find(window(), QStringLiteral("fleetTable"))));
        QTRY_VERIFY(shows(find(window(), QStringLiteral("fleetTableHeading"))));
        QVERIFY(_fx.app->screenshot(QStringLiteral("walk-fleet-table")));
        tap(QStringLiteral("fleetViewSwitch"));
        QTRY_VERIFY(shows(find(window(), QStringLiteral("fleetCards"))));

        // Create a car through the sheet.
        _fx.stub->clearRequests();
        tap(QStringLiteral("settingsActionButton"));
        QObject *form = find(window(), QStringLiteral("carFormSheet"));
        QTRY_VERIFY(form->property("opened").toBool());
        typeInto(QStringLiteral("carFormMatricule"), QStringLiteral("77-B-300"));
        typeInto(QStringLiteral("carFormMarque"), QStringLiteral("Renault"));
        typeInto(QStringLiteral("carFormModele"), QStringLiteral("Clio"));
        typeInto(QStringLiteral("carFormPrix"), QStringLiteral("280"));
        tap(QStringLiteral("carFormSave"));
        QTRY_COMPARE(_fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("POST")).size(), 1);
        const QJsonObject created = bodyOf(_fx.requestsTo(QStringLiteral("/api/voitures"), QStringLiteral("POST")).first());
        QCOMPARE(created.value("matricule").toString(), QStringLiteral("77-B-300"));
        QCOMPARE(created.value("prixParJour").toDouble(), 280.0);
        QTRY_VERIFY(!form->property("visible").toBool());
        // It lands past the first page: the search finds it.
        typeInto(QStringLiteral("fleetSearch"), QStringLiteral("77-B-300"));
        QTRY_VERIFY(carNamed(QStringLiteral("77-B-300")));
        // The id given by the server makes the card's name and the later request path, so nothing
        // here depends on a fixed number. It is optional, hence the fallback to 0.
        const int newId = carNamed(QStringLiteral("77-B-300"))->id().value_or(0);
        const QString newCard = QStringLiteral("carCard_%1").arg(newId);
        QTRY_VERIFY(find(window(), newCard));

        // Edit its price from its card.
        QObject *card = find(window(), newCard);
        reveal(newCard);
        // The edit icon has the same name on each card, so it is looked up inside this card and
        // not in the whole window.
        click(window(), layout_test::find(card, QStringLiteral("carCardEdit")));
        QTRY_VERIFY(form->property("opened").toBool());
        QCOMPARE(text(QStringLiteral("carFormTitle")), QStringLiteral("Modifier le Véhicule"));
        typeInto(QStringLiteral("carFormPrix"), QStringLiteral("320"));
        tap(QStringLiteral("carFormSave"));
        const QString newPath = QStringLiteral("/api/voitures/%1").arg(newId);
        QTRY_COMPARE(writesTo(newPath).size(), 1);
        QCOMPARE(bodyOf(writesTo(newPath).first()).value("prixParJour").toDouble(), 320.0);
        // The car may be missing for a moment while the list reloads. An empty Voiture then takes
        // its place, and the comparison fails until the next attempt instead of reading an empty
        // optional.
        QTRY_COMPARE(carNamed(QStringLiteral("77-B-300")).value_or(Voiture()).prixParJour(), 320.0);

        // Delete it, confirmed.
        QTRY_VERIFY(!form->property("visible").toBool());
        // The list may have rebuilt its cards after the save, so the card is looked up again
        // instead of reusing the old pointer.
        card = find(window(), newCard);
        reveal(newCard);
        click(window(), layout_test::find(card, QStringLiteral("carCardDelete")));
        QObject *dialog = find(window(), QStringLiteral("fleetDeleteDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        const QList<QObject *> yes = dialog->findChildren<QObject *>(QStringLiteral("confirmDialogConfirm"));
        QVERIFY(!yes.isEmpty());
        click(window(), yes.last());
        QTRY_COMPARE(_fx.requestsTo(newPath, QStringLiteral("DELETE")).size(), 1);
        QTRY_VERIFY(!carNamed(QStringLiteral("77-B-300")));
        typeInto(QStringLiteral("fleetSearch"), QString());
        QTRY_VERIFY(carNamed(QStringLiteral("AB-123")));

        // Before the company profile changes, the first car has no service alert.
        tap(QStringLiteral("fleetChip_Maintenance"));
        QTRY_COMPARE(cars()->alertFilter(), QStringLiteral("Maintenance"));
        // The absence means something only once the filtered list has arrived, so loading has to
        // be over first. With 5000 km left, AB-123 is still outside the default alert distance.
        QTRY_VERIFY(!cars()->isLoading());
        QVERIFY(!carNamed(QStringLiteral("AB-123")));
        tap(QStringLiteral("fleetChip_Tous"));
        QTRY_COMPARE(cars()->alertFilter(), QStringLiteral("Tous"));
        QTRY_VERIFY(carNamed(QStringLiteral("AB-123")) && !cars()->isLoading());

        // The first car's page: photos through the picker.
        QMetaObject::invokeMethod(cards, "positionViewAtBeginning");
        QTRY_VERIFY(find(window(), QStringLiteral("carCard_1")));
        // openCarTab() waits for exactly 14 cars. That holds here because changing the filter has
        // taken the list back from 17 to its first page.
        QVERIFY(openCarTab(1));
        QTemporaryDir dir;
        QFile photo(dir.filePath(QStringLiteral("arriere.png")));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.write(photoBytes(300));
        // Closed so that the bytes are on disk before the picker reads the directory.
        photo.close();
        _fx.stub->clearRequests();
        pressPicker(QStringLiteral("carAddPhotos"));
        // The picker offers several pictures and no PDF.
        QTRY_VERIFY(UploadService::activeDialog());
        QCOMPARE(UploadService::activeDialog()->fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(UploadService::activeDialog()->nameFilters(), QStringList{QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)")});
        QVERIFY(pickFiles(dir, {QStringLiteral("arriere.png")}));
        QTRY_COMPARE(_fx.requestsTo(QStringLiteral("/api/voiture_images"), QStringLiteral("POST")).size(), 1);
        // The two seeded photos and the new one.
        QTRY_COMPARE(find(window(), QStringLiteral("carPhotoGrid"))->property("count").toInt(), 3);

        // A paper, then opened in the browser from its full-screen view.
        click(window(), find(window(), QStringLiteral("carTab2")));
        tap(QStringLiteral("carAddDocuments"));
        QObject *documentSheet = find(window(), QStringLiteral("carDocumentSheet"));
        QTRY_VERIFY(documentSheet->property("opened").toBool());
        tap(QStringLiteral("documentType_Vignette"));
        QVERIFY(writeFiles(dir, {QStringLiteral("vignette.pdf")}));
        pressPicker(QStringLiteral("documentPickFiles"));
        QVERIFY(pickFiles(dir, {QStringLiteral("vignette.pdf")}));
        QTRY_COMPARE(find(window(), QStringLiteral("documentPickFiles"))->property("label").toString(),
                     QStringLiteral("1 fichier(s) sélectionné(s)"));
        tap(QStringLiteral("documentSave"));
        QTRY_COMPARE(documentGroupTypes(), (QStringList{QStringLiteral("Assurance"), QStringLiteral("Vignette")}));
        QTRY_VERIFY(!documentSheet->property("visible").toBool());
        // Vignette is the second group, after Assurance. The view button is then looked up inside
        // it, because a button in another group may have the same name.
        tap(QStringLiteral("carDocumentGroup1"));
        QTRY_VERIFY(shows(find(find(window(), QStringLiteral("carDocumentGroup1")), QStringLiteral("carDocumentView"))));
        click(window(), find(find(window(), QStringLiteral("carDocumentGroup1")), QStringLiteral("carDocumentView")));
        QObject *fileView = find(window(), QStringLiteral("storedFileView"));
        QTRY_VERIFY(fileView->property("opened").toBool());
        QTRY_VERIFY(shows(find(window(), QStringLiteral("networkPdfPlaceholder"))));
        tap(QStringLiteral("storedFileDownload"));
        QTRY_COMPARE(opened.urls.size(), 1);
        QCOMPARE(opened.urls.first().host(), QStringLiteral("127.0.0.1"));
        // The stored path is relative, so the program has to complete it with the address of the
        // server it talks to; here that is the stub's host and port.
        QCOMPARE(opened.urls.first().port(), int(_fx.stub->port()));
        QVERIFY2(opened.urls.first().path().startsWith(QStringLiteral("/uploads/vignette")), qPrintable(opened.urls.first().toString()));
        QMetaObject::invokeMethod(fileView, "close");
        QTRY_VERIFY(!fileView->property("visible").toBool());

        // An oil change whose next mileage fills itself.
        click(window(), find(window(), QStringLiteral("carTab3")));
        tap(QStringLiteral("carAddMaintenance"));
        QObject *maintenance = find(window(), QStringLiteral("maintenanceSheet"));
        QTRY_VERIFY(maintenance->property("opened").toBool());
        typeInto(QStringLiteral("maintenanceType"), QStringLiteral("Vidange"));
        QTRY_COMPARE(text(QStringLiteral("maintenanceNextKm")), QStringLiteral("55000"));
        typeInto(QStringLiteral("maintenanceCost"), QStringLiteral("400"));
        tap(QStringLiteral("maintenanceSave"));
        QTRY_COMPARE(_fx.requestsTo(QStringLiteral("/api/voiture_maintenances"), QStringLiteral("POST")).size(), 1);
        QCOMPARE(bodyOf(_fx.requestsTo(QStringLiteral("/api/voiture_maintenances"), QStringLiteral("POST")).first())
                     .value("nextMaintenanceKm").toDouble(), 55000.0);
        QTRY_COMPARE(find(window(), QStringLiteral("carMaintenanceList"))->property("count").toInt(), 2);
        QVERIFY(_fx.app->screenshot(QStringLiteral("walk-car-maintenance")));

        // Back to the settings: the company profile, with a phone and a wider mileage alert.
        QVERIFY(Navigator::instance().back());
        // The tabs below can be tapped only when the car page has gone and the transition is over.
        QTRY_VERIFY(!find(window(), QStringLiteral("voitureDetailsView")));
        QVERIFY(TestWaits::stackSettled(window()));
        tap(QStringLiteral("settingsTab4"));
        QTRY_COMPARE(page()->property("settledTab").toInt(), 4);
        QTRY_VERIFY(shows(find(window(), QStringLiteral("societeConfigSection"))));
        // The seeded address shows that the profile has loaded. Text typed before that could be
        // overwritten when it arrives.
        QTRY_COMPARE(text(QStringLiteral("company_adresse")), QStringLiteral("12 rue Atlas"));
        reveal(QStringLiteral("company_telephone"));
        typeInto(QStringLiteral("company_telephone"), QStringLiteral("0522000000"));
        // The logo picker opens on pictures; cancelled, the logo stays as it was.
        reveal(QStringLiteral("companyPickLogo"));
        pressPicker(QStringLiteral("companyPickLogo"));
        QTRY_VERIFY(UploadService::activeDialog());
        UploadService::activeDialog()->reject();
        QVERIFY(TestWaits::letTimersDueWithin(0));
        QVERIFY(Navigator::instance().currentPage()->objectName() != QLatin1String("cropPage"));
        auto *settings = Registry::instance().find<SettingsController>();
        QVERIFY(!settings->property("hasPickedLogo").toBool());
        _fx.stub->clearRequests();

        // Picked and cropped, the new logo shows on the tab before anything is sent.
        QVERIFY(writeFiles(dir, {QStringLiteral("logo.png")}));
        pressPicker(QStringLiteral("companyPickLogo"));
        QVERIFY(pickFiles(dir, {QStringLiteral("logo.png")}));
        QTRY_VERIFY(Navigator::instance().currentPage()
                    && Navigator::instance().currentPage()->objectName() == QLatin1String("cropPage"));
        QObject *cropPage = Navigator::instance().currentPage();
        QCOMPARE(cropPage->property("handleColor").value<QColor>(), QColor(0x63, 0x66, 0xF1));
        auto *crop = cropPage->findChild<CropController *>(QStringLiteral("cropController"));
        QVERIFY(crop);
        // The crop rectangle means something only when the picture is read and the view has a
        // size, so both are awaited before it is taken.
        QTRY_VERIFY(crop->valid() && crop->viewSize().width() > 0);
        // Kept for the end of the walk, where the uploaded picture must have exactly this size.
        // The cut is square from the start, although the picked picture measures 320 by 240.
        const QSize cut = crop->cropRect().size();
        QCOMPARE(cut.width(), cut.height());
        QObject *validate = cropPage->findChild<QObject *>(QStringLiteral("cropValidate"));
        QVERIFY(validate);
        QVERIFY(QMetaObject::invokeMethod(validate, "clicked"));
        QTRY_VERIFY(settings->property("hasPickedLogo").toBool());
        QTRY_VERIFY(!find(window(), QStringLiteral("cropPage")));
        QVERIFY(TestWaits::stackSettled(window()));
        QTRY_VERIFY(shows(find(window(), QStringLiteral("societeConfigSection"))));
        QObject *logo = find(window(), QStringLiteral("companyLogo"));
        QVERIFY(logo);
        QVERIFY(!settings->property("logoDataUrl").toString().isEmpty());
        // Until the profile is saved, the logo is shown from a data URL held by the settings
        // controller and not from the server.
        QCOMPARE(logo->property("source").toUrl().toString(), settings->property("logoDataUrl").toString());
        QObject *shown = logo->findChild<QObject *>(QStringLiteral("roundedImage"));
        QVERIFY(shown);
        // The values of Status are read from the object's own meta-object, which spares the test a
        // private Qt Quick header and a bare number.
        const QMetaEnum status = shown->metaObject()->enumerator(shown->metaObject()->indexOfEnumerator("Status"));
        QTRY_COMPARE(shown->property("status").toInt(), status.keyToValue("Ready"));
        reveal(QStringLiteral("companyPickLogo"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("walk-company-logo")));
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST")).isEmpty());
        // The telephone typed before the crop page opened must still be there: going to another
        // page and back may not lose unsaved fields.
        QCOMPARE(text(QStringLiteral("company_telephone")), QStringLiteral("0522000000"));

        reveal(QStringLiteral("company_alertMaintKm"));
        typeInto(QStringLiteral("company_alertMaintKm"), QStringLiteral("6000"));
        QVERIFY(_fx.app->screenshot(QStringLiteral("walk-company")));
        _fx.stub->clearRequests();
        tap(QStringLiteral("settingsActionButton"));
        QList<StubRequest> saved;
        QTRY_VERIFY((saved = writesTo(QStringLiteral("/api/societe_configs/1")), !saved.isEmpty()));
        // The cut goes up first, and the profile names the address the server gave it.
        const QList<StubRequest> uploads = _fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST"));
        QCOMPARE(uploads.size(), 1);
        // The form may have other parts, so the file is found by its part name and not by its
        // position.
        const auto part = std::find_if(uploads.first().formParts.cbegin(), uploads.first().formParts.cend(),
                                       [](const StubFormPart &p) { return p.name == QLatin1String("file"); });
        QVERIFY(part != uploads.first().formParts.cend());
        QVERIFY2(QRegularExpression(QStringLiteral("^logo_\\d+\\.jpg$")).match(part->fileName).hasMatch(),
                 qPrintable(part->fileName));
        // Decoding the upload proves that the cut was sent and not the whole picked picture.
        QCOMPARE(QImage::fromData(part->content).size(), cut);
        const QJsonObject profile = bodyOf(saved.first());
        // A file sent as logo_123.jpg comes back as /uploads/logo_123- followed by the stub's
        // suffix and .jpg. The profile has to carry that returned address, not the name that was
        // sent.
        const QString sentLogo = profile.value("logo").toString();
        QVERIFY2(sentLogo.startsWith(QStringLiteral("/uploads/logo_")) && sentLogo.endsWith(QStringLiteral(".jpg")),
                 qPrintable(sentLogo));
        // Stored under the sent name with a suffix of the stub's own.
        QVERIFY(sentLogo.startsWith(QStringLiteral("/uploads/") + QFileInfo(part->fileName).completeBaseName() + QLatin1Char('-')));
        QCOMPARE(profile.value("telephone").toString(), QStringLiteral("0522000000"));
        QCOMPARE(profile.value("alertMaintKm").toDouble(), 6000.0);

        // The alerts follow: the first car's service is now within the mileage alert.
        tap(QStringLiteral("settingsTab0"));
        QTRY_COMPARE(page()->property("settledTab").toInt(), 0);
        tap(QStringLiteral("fleetChip_Maintenance"));
        QTRY_COMPARE(cars()->alertFilter(), QStringLiteral("Maintenance"));
        // The seeded service at 50000 is 5000 km away, now less than the 6000 just saved. CD-456
        // has no maintenance record and stays out of the list.
        QTRY_VERIFY(carNamed(QStringLiteral("AB-123")));
        QVERIFY(!carNamed(QStringLiteral("CD-456")));
        QVERIFY(_fx.app->screenshot(QStringLiteral("walk-fleet-alert")));
    }

    void galleryScreenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        // Two themes, two languages and two sizes give eight rows, named for example dark ar 390.
        for (const bool dark : {false, true}) {
            for (const char *language : {"fr", "ar"}) {
                for (const QSize size : {QSize(1280, 800), QSize(390, 780)})
                    QTest::addRow("%s %s %d", dark ? "dark" : "light", language, size.width()) << dark << QString::fromLatin1(language) << size;
            }
        }
    }
    void galleryScreenshots()
    {
        QFETCH(bool, dark);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        // Set before open(), so that the program is drawn in this theme from the start; cleanup()
        // puts the mode back.
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        QVERIFY(open(size, {{QStringLiteral("language_code"), language}}));
        QVERIFY(openCarTab(1));
        QTRY_COMPARE(find(window(), QStringLiteral("carPhotoGrid"))->property("count").toInt(), 2);
        // The two photos and the main badge are awaited, so that the picture is not taken of a
        // half-filled page.
        QTRY_VERIFY(shows(find(window(), QStringLiteral("carMainBadge"))));
        QVERIFY(_fx.app->screenshot(QStringLiteral("VoitureDetailsView-gallery-%1-%2-%3")
                                        .arg(size.width() > 600 ? QStringLiteral("wide") : QStringLiteral("narrow"),
                                             dark ? QStringLiteral("dark") : QStringLiteral("light"), language)));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("table");
        // The loops give twelve rows, three for each pair of theme and language, and the table
        // adds one more. The name column becomes the screenshot's name, so it has to differ from
        // row to row.
        for (const bool dark : {false, true}) {
            for (const char *language : {"fr", "ar"}) {
                const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
                QTest::addRow("fleet wide %s %s", qPrintable(theme), language)
                    << QStringLiteral("SettingsMainView-fleet-%1-%2").arg(theme, language) << dark << language << QSize(1280, 800) << 0 << false;
                QTest::addRow("fleet narrow %s %s", qPrintable(theme), language)
                    << QStringLiteral("SettingsMainView-fleet-narrow-%1-%2").arg(theme, language) << dark << language << QSize(390, 780) << 0 << false;
                QTest::addRow("company %s %s", qPrintable(theme), language)
                    << QStringLiteral("SocieteConfigSection-%1-%2").arg(theme, language) << dark << language << QSize(1280, 800) << 4 << false;
            }
        }
        QTest::addRow("table") << QStringLiteral("SettingsMainView-table-light-fr") << false << QStringLiteral("fr") << QSize(1280, 800) << 0 << true;
    }
    void screenshots()
    {
        QFETCH(QString, name);
        QFETCH(bool, dark);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(int, tab);
        QFETCH(bool, table);
        ThemeConfig::instance().setMode(dark ? ThemeConfig::Dark : ThemeConfig::Light);
        QVERIFY(open(size, {{QStringLiteral("language_code"), language}}));
        QVERIFY(carsLoaded());
        if (table)
            cars()->toggleViewMode();
        showTab(tab);
        // The picture waits for the settled tab, otherwise it could show the change from one tab
        // to the other.
        QTRY_COMPARE(page()->property("settledTab").toInt(), tab);
        QVERIFY(_fx.app->screenshot(name));
    }
};

// Provides main() and runs the private slots as tests. The .moc include after it is needed because
// the Q_OBJECT classes are declared in this source file and not in a header.
QTEST_MAIN(TestFleetViews)
#include "tst_fleet_views.moc"
