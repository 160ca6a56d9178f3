// The demo administrator signs in with the keyboard, opens a rental from the operations page and
// starts its inspection from the rental detail's one button, as a user does: the return of an
// active rental and the departure of one not yet handed over, each to its saved report, and a
// departure whose second additional photo is removed by its own mark.
#include "controllers/location/location_list_controller.h"
#include "core/navigator.h"
#include "api_stub/stub_business_routes.h"
#include "api_stub/stub_tenant_routes.h"
#include "quick_items.h"
#include "stubbed_app.h"
#include "test_waits.h"
#include "file_picker.h"
#include "user_driver.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

class TestInspectionEntryWalk : public QObject
{
    Q_OBJECT

private:
    StubbedApp _fx;

    QQuickWindow *window() const { return _fx.app->window(); }

    inline static const QStringList PhotoNames{"av.jpg", "ar.jpg", "d.jpg", "g.jpg", "km.jpg"};

    /// Five photos of different colours, one per required view.
    static bool writePhotos(const QDir &dir)
    {
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        for (int i = 0; i < PhotoNames.size(); ++i) {
            if (FilePicker::writePhoto(dir, PhotoNames[i], colours[i]).isEmpty())
                return false;
        }
        return true;
    }

    /// Seven photos told apart by their size and colour: five for the required views, two extra.
    struct Picked
    {
        QString name;
        QColor colour;
        QSize size;
    };
    inline static const QList<Picked> SevenPhotos{
        {"p1.jpg", Qt::red, {40, 30}},     {"p2.jpg", Qt::green, {48, 36}},  {"p3.jpg", Qt::blue, {56, 42}},
        {"p4.jpg", Qt::yellow, {64, 48}},  {"p5.jpg", Qt::cyan, {72, 54}},   {"p6.jpg", Qt::magenta, {80, 60}},
        {"p7.jpg", Qt::black, {88, 66}}};

    /// Whether `bytes` decode to an image of that photo's size and (after JPEG's loss) its colour.
    static bool showsPhoto(const QByteArray &bytes, const Picked &photo)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        const QImage image = QImageReader(&buffer).read();
        if (image.size() != photo.size)
            return false;
        const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
        return std::abs(seen.red() - photo.colour.red()) < 24 && std::abs(seen.green() - photo.colour.green()) < 24
            && std::abs(seen.blue() - photo.colour.blue()) < 24;
    }

    QList<StubRequest> writesOf(int rentalId) const
    {
        const QString path = QStringLiteral("/api/locations/%1").arg(rentalId);
        return _fx.requestsTo(path, QStringLiteral("PATCH")) + _fx.requestsTo(path, QStringLiteral("PUT"));
    }

    bool successShown() const
    {
        return std::any_of(_fx.toasts.cbegin(), _fx.toasts.cend(),
                           [](const ShownToast &t) { return t.kind == ToastService::Kind::Success; });
    }

    /// From the sign-in page to the rental's detail, with the keyboard and the mouse only.
    void signInAndOpenRental(UserDriver &user, int id)
    {
        Navigator::instance().offAllNamed(QStringLiteral("/login"));
        QVERIFY(TestWaits::stackSettled(window()));
        QVERIFY2(user.type(QStringLiteral("Code Agence (Tenant)"), QStringLiteral("ZORLEN01")), qPrintable(user.error()));
        QVERIFY2(user.type(QStringLiteral("Email / Nom d'utilisateur"), QStringLiteral("admin")), qPrintable(user.error()));
        QVERIFY2(user.type(QStringLiteral("Mot de passe"), QStringLiteral("admin123")), qPrintable(user.error()));
        QVERIFY2(user.press(QStringLiteral("SE CONNECTER")), qPrintable(user.error()));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"), 20000);
        QVERIFY(TestWaits::stackSettled(window()));
        QVERIFY2(user.press(QStringLiteral("Opérations")), qPrintable(user.error()));
        QVERIFY2(user.press(QStringLiteral("En cours")), qPrintable(user.error()));
        // The list reloads for the chosen status; a user waits for its spinner to go.
        auto *list = Registry::instance().findIfBuilt<LocationListController>();
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading() && list->statusFilter() != QLatin1String("all"), 20000);
        const QString card = user.nameContaining(QStringLiteral("#%1 - ").arg(id));
        QVERIFY2(!card.isEmpty(), qPrintable(user.error()));
        QVERIFY2(user.press(card), qPrintable(user.error()));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/rental-details"), 20000);
    }

private slots:
    void init()
    {
        auto stub = std::make_unique<ApiStub>();
        installBusinessRoutes(*stub);
        installTenantRoutes(*stub);
        QString error;
        QVERIFY2(stub->loadDataFile(QStringLiteral(ZORLEN_SOURCE_DIR "/tests/support/api_stub/demo_data.json"), &error),
                 qPrintable(error));
        QVERIFY(_fx.startWith(std::move(stub), {}, {}, /*withFrame=*/true, {1280, 800}));
        Navigator::instance().setTransitionMs(0);
    }

    void cleanup()
    {
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        Navigator::instance().reset();
        _fx.stop();
    }

    void returnStartsFromTheRentalDetail()
    {
        UserDriver user(window());
        signInAndOpenRental(user, 101);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(user.press(QStringLiteral("Démarrer la procédure de retour")), qPrintable(user.error()));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/admin-return-vehicle"), 20000);

        // The return page of rental 101: its recap, the final mileage, five photos picked at once.
        QVERIFY2(!user.nameContaining(QStringLiteral("Fatima Zahra Bennani")).isEmpty(), qPrintable(user.error()));
        QTemporaryDir dir;
        QVERIFY(writePhotos(QDir(dir.path())));
        QVERIFY2(user.press(QStringLiteral("Sélection groupée (Galerie)")), qPrintable(user.error()));
        QVERIFY(FilePicker::answer(QDir(dir.path()), PhotoNames));
        QVERIFY2(user.type(QStringLiteral("Kilométrage Final"), QStringLiteral("22450")), qPrintable(user.error()));
        _fx.stub->clearRequests();
        QVERIFY2(user.press(QStringLiteral("Valider & Clôturer")), qPrintable(user.error()));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"), 30000);

        // One "retour" report and one write of the rental, with what was typed and picked.
        const QList<StubRequest> reports = _fx.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST"));
        QCOMPARE(reports.size(), 1);
        const QJsonObject report = QJsonDocument::fromJson(reports.first().body).object();
        QCOMPARE(report.value(QStringLiteral("type")).toString(), QStringLiteral("retour"));
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST")).size(), 5);
        const QList<StubRequest> rentalWrites = writesOf(101);
        QCOMPARE(rentalWrites.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(rentalWrites.first().body).object().value(QStringLiteral("kmRetour")).toInt(), 22450);
        QVERIFY(successShown());
    }

    void departureStartsFromTheRentalDetail()
    {
        UserDriver user(window());
        signInAndOpenRental(user, 100);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(user.press(QStringLiteral("Effectuer l'état des lieux (Départ)")), qPrintable(user.error()));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/etat-des-lieux"), 20000);

        // The departure of rental 100: five photos from the gallery at once, the mileage, the certification.
        QVERIFY2(user.find(QStringLiteral("Veuillez prendre les 5 photos obligatoires pour l'état des lieux (Location #100)")),
                 qPrintable(user.error()));
        QTemporaryDir dir;
        QVERIFY(writePhotos(QDir(dir.path())));
        QVERIFY2(user.press(QStringLiteral("Tout choisir de la galerie")), qPrintable(user.error()));
        QVERIFY(FilePicker::answer(QDir(dir.path()), PhotoNames));
        QVERIFY2(user.type(QStringLiteral("Kilométrage au départ"), QStringLiteral("31250")), qPrintable(user.error()));
        QVERIFY2(user.press(QStringLiteral("Je certifie l'exactitude des données saisies.")), qPrintable(user.error()));
        _fx.stub->clearRequests();
        QVERIFY2(user.press(QStringLiteral("Enregistrer et Terminer")), qPrintable(user.error()));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"), 30000);

        // One "depart" report and one write of the rental, with what was typed and picked.
        const QList<StubRequest> reports = _fx.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST"));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(reports.first().body).object().value(QStringLiteral("type")).toString(),
                 QStringLiteral("depart"));
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST")).size(), 5);
        const QList<StubRequest> rentalWrites = writesOf(100);
        QCOMPARE(rentalWrites.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(rentalWrites.first().body).object().value(QStringLiteral("kmDepart")).toInt(), 31250);
        QVERIFY(successShown());
    }

    void departureRemovesTheExtraPhotoWhoseMarkIsPressed()
    {
        UserDriver user(window());
        signInAndOpenRental(user, 100);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(user.press(QStringLiteral("Effectuer l'état des lieux (Départ)")), qPrintable(user.error()));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/etat-des-lieux"), 20000);

        // Seven pictures at once: the five views, then two additional photos, each tile named by its place.
        QTemporaryDir dir;
        QStringList names;
        for (const Picked &photo : SevenPhotos) {
            QVERIFY(!FilePicker::writePhoto(QDir(dir.path()), photo.name, photo.colour, photo.size).isEmpty());
            names << photo.name;
        }
        QVERIFY2(user.press(QStringLiteral("Tout choisir de la galerie")), qPrintable(user.error()));
        QVERIFY(FilePicker::answer(QDir(dir.path()), names));
        QVERIFY2(user.find(QStringLiteral("Photo Supplémentaire 2")), qPrintable(user.error()));
        QCOMPARE(user.findAll(QStringLiteral("Photo Supplémentaire 1")).size(), 1);
        QCOMPARE(user.findAll(QStringLiteral("Retirer la photo 1")).size(), 1);

        // The second one's mark removes the second one; the first stays, alone.
        QVERIFY2(user.press(QStringLiteral("Retirer la photo 2")), qPrintable(user.error()));
        QVERIFY2(user.waitGone(QStringLiteral("Photo Supplémentaire 2")), qPrintable(user.error()));
        QCOMPARE(user.findAll(QStringLiteral("Photo Supplémentaire 1")).size(), 1);
        QVERIFY(!user.isShown(QStringLiteral("Retirer la photo 2")));

        QVERIFY2(user.type(QStringLiteral("Kilométrage au départ"), QStringLiteral("31250")), qPrintable(user.error()));
        QVERIFY2(user.press(QStringLiteral("Je certifie l'exactitude des données saisies.")), qPrintable(user.error()));
        _fx.stub->clearRequests();
        QVERIFY2(user.press(QStringLiteral("Enregistrer et Terminer")), qPrintable(user.error()));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/admin-dashboard"), 30000);

        // Each name carries the bytes of the picture it stands for; the removed one went nowhere.
        const QList<QPair<QString, int>> expected{{"front.jpg", 0}, {"back.jpg", 1}, {"right.jpg", 2},
                                                  {"left.jpg", 3},  {"km.jpg", 4},   {"extra_0.jpg", 5}};
        const QList<StubRequest> uploads = _fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST"));
        QStringList sentNames;
        for (const StubRequest &upload : uploads) {
            QCOMPARE(upload.formParts.size(), 1);
            sentNames << upload.formParts.first().fileName;
        }
        QStringList expectedNames;
        for (const auto &[name, photo] : expected)
            expectedNames << name;
        QCOMPARE(sentNames, expectedNames);
        for (qsizetype i = 0; i < uploads.size(); ++i) {
            const Picked &photo = SevenPhotos.at(expected.at(i).second);
            QVERIFY2(showsPhoto(uploads.at(i).formParts.first().content, photo),
                     qPrintable(QStringLiteral("%1 does not hold %2").arg(sentNames.at(i), photo.name)));
        }
        const QList<StubRequest> reports = _fx.requestsTo(QStringLiteral("/api/etat_des_lieux"), QStringLiteral("POST"));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(reports.first().body).object().value(QStringLiteral("imagesPath")).toArray().size(), 6);
        QVERIFY(successShown());
    }
};

QTEST_MAIN(TestInspectionEntryWalk)
#include "tst_inspection_entry_walk.moc"
