// The demo employee signs in against the stub with the demo data, sees both tabs, searches,
// hands a car over with photos picked from files, sees it move to "À Réceptionner", then takes it
// back: the car is "Disponible" with the new mileage.

#include "employee_fixture.h"
#include "controllers/login_controller.h"

#include "quick_items.h"
#include "test_waits.h"

#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Drives the employee pages from sign-in to the end of a return in one long test against an
// in-process API stub. Buttons are found by name in the QML scene and clicked through the window,
// while search text, credentials and the return mileage are set straight on controllers taken from
// the registry. The two halves depend on each other: the return wizard works on the state the
// hand-over left in the stub. The QtTest macros inside the helpers return from the helper alone
// when they fail, so the caller still runs its next line.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

constexpr int RentalId = 601;

// Keeps the order of the cards, so a whole list can be compared as well as searched. A card
// without an "id" gives 0.
QList<int> cardIds(const QVariantList &cards)
{
    QList<int> ids;
    for (const QVariant &card : cards)
        ids << card.toMap().value(QStringLiteral("id")).toInt();
    return ids;
}

} // namespace

class TestEmployeeWalk : public QObject
{
    Q_OBJECT

private:
    StubbedApp app;
    // Not owned: the registry holds the object. It is set anew by each init and must not be used
    // once cleanup has removed the picker.
    QueuedPhotoPicker *picker = nullptr;
    QTemporaryDir photoDir;

    [[nodiscard]] QQuickItem *root() const { return QuickItems::sceneRoot(app.app->window()); }
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return QuickItems::findShown(app.app->window(), name); }
    // A missing item and an empty text both give an empty string, so comparing with a non-empty
    // text also fails when the item is absent.
    [[nodiscard]] QString textOf(const QString &name) const
    {
        QQuickItem *item = QuickItems::findItem(root(), name);
        return item ? item->property("text").toString() : QString();
    }
    void click(const QString &name)
    {
        QQuickItem *item = nullptr;
        // Waits for the item to show, as pages and sheets appear some time after the action that
        // opens them. On a timeout the message is the item's name.
        QTRY_VERIFY2((item = shown(name)) != nullptr, qPrintable(name));
        // A control in a scrolling step is brought into view first.
        for (const QString &scroller : {QStringLiteral("departureScroll"), QStringLiteral("returnScroll")}) {
            // Both wizards' scrollers are tried; the one whose content holds the item is moved,
            // and an item outside both is clicked where it stands.
            QQuickItem *flick = QuickItems::findItem(root(), scroller);
            auto *content = flick ? flick->property("contentItem").value<QQuickItem *>() : nullptr;
            if (content && content->isAncestorOf(item)) {
                const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
                // Puts the item a third of the way down the viewport, within the scroll range.
                // With a viewport of 600 and a content of 1500, an item at y 1000 gives 800, and
                // one at y 100 gives -100, held to 0. The inner max keeps the upper bound from
                // going negative when the content is shorter than the viewport, since clamp needs
                // ordered bounds.
                flick->setProperty("contentY", std::clamp(y - flick->height() / 3, 0.0,
                                                          std::max(0.0, content->height() - flick->height())));
            }
        }
        // Computed after the scrolling, which changes where the item lies in the scene.
        const QPointF point = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(app.app->window(), Qt::LeftButton, {}, point.toPoint());
    }
    QString photo(const QString &name)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = photoDir.filePath(name + QStringLiteral(".png"));
        image.save(path, "PNG");
        return path;
    }
    /// Fills the slots through each box and the source sheet's "Galerie".
    void pickSlots(const QStringList &keys)
    {
        for (const QString &key : keys) {
            // Queued before the sheet's button is pressed, so the picker has its answer ready when
            // it is asked.
            picker->queue({photo(QStringLiteral("walk_%1").arg(key))});
            // Presses the box again if the sheet has not shown within two seconds, up to five
            // times. If it never shows, the click on "sourceGallery" below reports it.
            for (int attempt = 0; attempt < 5 && !shown(QStringLiteral("sourceGallery")); ++attempt) {
                click(QStringLiteral("wizardSlotOpen_") + key);
                QTest::qWaitFor([this] { return shown(QStringLiteral("sourceGallery")) != nullptr; }, 2000);
            }
            click(QStringLiteral("sourceGallery"));
            // The slot's clear mark is the sign that the photo has landed in that slot.
            QTRY_VERIFY(shown(QStringLiteral("wizardSlotClear_") + key));
            QTRY_VERIFY(!shown(QStringLiteral("sourceGallery")));
            QObject *sheet = nullptr;
            // The sheet is looked up in whichever wizard page is in the scene; the first one found
            // is kept.
            for (const QString &page : {QStringLiteral("employeeDepartureWizardView"), QStringLiteral("employeeReturnWizardView")}) {
                if (QQuickItem *item = QuickItems::findItem(root(), page); item && !sheet)
                    sheet = item->findChild<QObject *>(QStringLiteral("sourceSheet"));
            }
            QVERIFY(sheet);
            // The gallery button being out of sight is not taken as proof that the sheet has
            // closed, so its own property is awaited before the next box is clicked.
            QTRY_VERIFY(!sheet->property("visible").toBool());
        }
    }
    // Steps count from 0, so the first press expects 1. Waiting on the controller's step keeps the
    // caller from acting on the page it is leaving.
    void next(EmployeeWizardController *controller, int expectedStep)
    {
        click(QStringLiteral("wizardNext"));
        QTRY_COMPARE(controller->currentStep(), expectedStep);
    }

private slots:
    void init()
    {
        auto stub = std::make_unique<ApiStub>();
        QString error;
        QVERIFY2(stub->loadDataFile(QStringLiteral(ZORLEN_SOURCE_DIR "/tests/support/api_stub/demo_data.json"), &error),
                 qPrintable(error));
        QVERIFY(app.startWith(std::move(stub), {{QStringLiteral("societe_code"), QStringLiteral("ZORLEN01")}}, {}, true,
                              {1280, 900}));
        // The registry takes ownership and hands back the interface; the cast is valid because the
        // object was created as a QueuedPhotoPicker on this very line.
        picker = static_cast<QueuedPhotoPicker *>(
            Registry::instance().put<InspectionPhotoPicker>(std::make_unique<QueuedPhotoPicker>(), true));
        Navigator::instance().setTransitionMs(0);
        QVERIFY(photoDir.isValid());
    }
    void cleanup()
    {
        // The navigator is a singleton that outlives the test, so the zero duration set by init is
        // undone here.
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        Navigator::instance().reset();
        Registry::instance().remove<InspectionPhotoPicker>();
        app.stop();
    }

    void handOverThenTakeBack()
    {
        // Sign in as the demo employee.
        QVERIFY(Navigator::instance().offAllNamed(QStringLiteral("/login")));
        QVERIFY(TestWaits::stackSettled(app.app->window()));
        auto *login = Registry::instance().findIfBuilt<LoginController>();
        QVERIFY(login);
        login->setIdentifier(QStringLiteral("employe"));
        login->setPassword(QStringLiteral("employe123"));
        login->setSocieteCode(QStringLiteral("ZORLEN01"));
        click(QStringLiteral("loginButton"));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"), 15000);
        auto *home = Registry::instance().findIfBuilt<EmployeeMainController>();
        QVERIFY(home);
        // Not loading is not enough by itself, as it may also hold before the first load starts;
        // the cards must have arrived too.
        QTRY_VERIFY_WITH_TIMEOUT(!home->isLoading() && !home->deliveryCards().isEmpty(), 15000);

        // Both tabs: more than thirty active rentals, those handed over on the second.
        QVERIFY(home->deliveryCards().size() + home->returnCards().size() > 30);
        QVERIFY(cardIds(home->deliveryCards()).contains(RentalId));
        QVERIFY(cardIds(home->returnCards()).contains(600));
        click(QStringLiteral("employeeTabReceive"));
        QTRY_VERIFY(shown(QStringLiteral("employeeCard_600")));
        click(QStringLiteral("employeeTabDeliver"));

        // Search by plate: only that rental is left.
        home->setSearchText(QStringLiteral(" 6001-E "));
        // The spaces around the text and the missing end of the plate, which is "6001-E-2" in
        // full, must not prevent the match.
        QTRY_VERIFY(shown(QStringLiteral("employeeCard_%1").arg(RentalId)));
        QCOMPARE(cardIds(home->deliveryCards()), QList<int>{RentalId});
        click(QStringLiteral("employeeSearchClear"));
        QTRY_VERIFY(home->deliveryCards().size() > 1);

        // Hand the car over.
        home->setSearchText(QStringLiteral("6001-E"));
        click(QStringLiteral("employeeCardStart_%1").arg(RentalId));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-departure-wizard"));
        auto *departure = Registry::instance().findIfBuilt<EmployeeDepartureController>();
        QVERIFY(departure);
        QTRY_VERIFY(shown(QStringLiteral("departurePhone")));
        QCOMPARE(textOf(QStringLiteral("wizardPlate")), QStringLiteral("6001-E-2"));
        next(departure, 1);
        // Nothing was typed here: the mileage comes already filled in from the demo data.
        QCOMPARE(textOf(QStringLiteral("departureKm")), QStringLiteral("31250"));
        pickSlots({QStringLiteral("km")});
        next(departure, 2);
        pickSlots({QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("right"), QStringLiteral("left")});
        next(departure, 3);
        next(departure, 4);
        // Five is the mileage photo plus the four sides. The step before was passed without a
        // photo, so extras are not needed. The two leading spaces belong to the compared text.
        QCOMPARE(textOf(QStringLiteral("summaryPhotosValue")), QStringLiteral("  5/5 obligatoire"));
        click(QStringLiteral("departureCertify"));
        click(QStringLiteral("wizardConfirm"));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"), 15000);

        // The fresh home lists the rental under "À Réceptionner".
        home = Registry::instance().findIfBuilt<EmployeeMainController>();
        QVERIFY(home);
        QTRY_VERIFY_WITH_TIMEOUT(!home->isLoading() && cardIds(home->returnCards()).contains(RentalId), 15000);
        QVERIFY(!cardIds(home->deliveryCards()).contains(RentalId));
        click(QStringLiteral("employeeTabReceive"));
        home->setSearchText(QStringLiteral("6001-E"));
        QTRY_VERIFY(shown(QStringLiteral("employeeCardStart_%1").arg(RentalId)));

        // Take it back with a new mileage.
        click(QStringLiteral("employeeCardStart_%1").arg(RentalId));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-return-wizard"));
        auto *ret = Registry::instance().findIfBuilt<EmployeeReturnController>();
        QVERIFY(ret);
        QTRY_VERIFY(!ret->isLoading());
        QVERIFY(ret->hasDepartEtat());
        // One reminder for each of the five photos taken at the hand-over.
        QCOMPARE(ret->reminderUrls().size(), 5);
        // Typed with a space between the thousands; the stub must end up with the plain number
        // 32480, which is above the 31250 of the departure.
        ret->setKmText(QStringLiteral("32 480"));
        // The return asks for the mileage photo on its first step, so no step is passed before it,
        // unlike the departure.
        pickSlots({QStringLiteral("km")});
        next(ret, 1);
        pickSlots({QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("right"), QStringLiteral("left")});
        next(ret, 2);
        next(ret, 3);
        QCOMPARE(textOf(QStringLiteral("summaryReturnKmValue")), QStringLiteral("32 480 KM"));
        click(QStringLiteral("returnCertify"));
        click(QStringLiteral("wizardConfirm"));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"), 15000);

        // Reads the stub's stored data rather than the screen, to prove that the return was saved.
        // This 601 is the car's id in "voitures", which happens to equal the rental's.
        const std::optional<QJsonObject> car = app.stub->item(QStringLiteral("ZORLEN01"), QStringLiteral("voitures"), 601);
        QVERIFY(car);
        QCOMPARE(car->value(QStringLiteral("statut")).toString(), QStringLiteral("Disponible"));
        QCOMPARE(car->value(QStringLiteral("km")).toInt(), 32480);
        const std::optional<QJsonObject> rental = app.stub->item(QStringLiteral("ZORLEN01"), QStringLiteral("locations"), RentalId);
        QCOMPARE(rental->value(QStringLiteral("statut")).toString(), QStringLiteral("Terminé"));
        home = Registry::instance().findIfBuilt<EmployeeMainController>();
        QVERIFY(home);
        // Waits for a filled list, since an empty one would make the two absence checks below pass
        // without proving anything.
        QTRY_VERIFY_WITH_TIMEOUT(!home->isLoading() && !home->returnCards().isEmpty(), 15000);
        QVERIFY(!cardIds(home->returnCards()).contains(RentalId));
        QVERIFY(!cardIds(home->deliveryCards()).contains(RentalId));
    }
};

QTEST_MAIN(TestEmployeeWalk)
#include "tst_employee_walk.moc"
