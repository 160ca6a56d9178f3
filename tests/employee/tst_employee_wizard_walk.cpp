// The demo employee signs in with the keyboard, starts a hand-over and a return from the home
// cards and walks each wizard to its success notification in a 1280x800 window, as a user does:
// every step opens at its top, the damage grid's tiles are a third of the row with the notes
// field in sight under them, and the damage photo whose mark is pressed is the one removed.

#include "controllers/employee/employee_main_controller.h"
#include "core/navigator.h"
#include "core/registry.h"
#include "core/services/toast_service.h"
#include "file_picker.h"
#include "quick_items.h"
#include "stubbed_app.h"
#include "test_waits.h"
#include "user_driver.h"

#include <QBuffer>
#include <QImageReader>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

/// A picture told apart from the others by its colour.
struct Photo
{
    QString name;
    QColor colour;
};

/// Whether `bytes` decode to an image of about that colour (JPEG loses a little).
bool showsColour(const QByteArray &bytes, QColor colour)
{
    QBuffer buffer;
    buffer.setData(bytes);
    const QImage image = QImageReader(&buffer).read();
    if (image.isNull())
        return false;
    const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
    return std::abs(seen.red() - colour.red()) < 24 && std::abs(seen.green() - colour.green()) < 24
        && std::abs(seen.blue() - colour.blue()) < 24;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

class TestEmployeeWizardWalk : public QObject
{
    Q_OBJECT

private:
    StubbedApp _fx;
    QTemporaryDir _dir;

    [[nodiscard]] QQuickWindow *window() const { return _fx.app->window(); }

    /// The picture file `photo`, written once into the test's folder.
    bool write(const Photo &photo) const
    {
        return QFileInfo::exists(_dir.filePath(photo.name))
            || !FilePicker::writePhoto(QDir(_dir.path()), photo.name, photo.colour).isEmpty();
    }

    /// Presses the button named `name` (a label of the same text may stand beside it).
    bool pressButton(UserDriver &user, const QString &name)
    {
        if (!user.find(name))
            return false;
        const QList<QQuickItem *> all = user.findAll(name);
        const auto button = std::find_if(all.cbegin(), all.cend(),
                                         [](const QQuickItem *item) { return item->inherits("QQuickAbstractButton"); });
        return user.press(button != all.cend() ? *button : all.first());
    }

    /// Fills a photo box through its source sheet's "Galerie" and the real file dialog.
    void pickInto(UserDriver &user, const QString &box, const Photo &photo)
    {
        QVERIFY(write(photo));
        QVERIFY2(pressButton(user, box), qPrintable(user.error()));
        // The sheet's own "Galerie", not the page's gallery button of the same name.
        QQuickItem *sheet = user.find(QStringLiteral("Choisir une source"));
        QVERIFY2(sheet, qPrintable(user.error()));
        QVERIFY2(user.find(QStringLiteral("Galerie")), qPrintable(user.error()));
        const QList<QQuickItem *> galleries = user.findAll(QStringLiteral("Galerie"));
        const auto inSheet = std::find_if(galleries.cbegin(), galleries.cend(), [sheet](const QQuickItem *item) {
            return sheet->parentItem()->isAncestorOf(item);
        });
        QVERIFY(inSheet != galleries.cend());
        QVERIFY2(user.press(*inSheet), qPrintable(user.error()));
        QVERIFY(FilePicker::answer(QDir(_dir.path()), {photo.name}));
    }

    void fillSlot(UserDriver &user, const QString &box, const Photo &photo)
    {
        pickInto(user, box, photo);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(user.find(QStringLiteral("Retirer la photo ") + box), qPrintable(user.error()));
    }

    /// The step's title lies inside the scrolling area the moment the step shows.
    void opensAtTop(UserDriver &user, const QString &scroller, const QString &title)
    {
        QQuickItem *heading = user.find(title);
        QVERIFY2(heading, qPrintable(user.error()));
        QQuickItem *area = QuickItems::findShown(window(), scroller);
        QVERIFY(area);
        const QRectF viewport = sceneRect(area);
        const QRectF at = sceneRect(heading);
        QVERIFY2(viewport.contains(at), qPrintable(QStringLiteral("\"%1\" opens at %2,%3 outside the area %4..%5")
                                                       .arg(title).arg(at.left()).arg(at.top())
                                                       .arg(viewport.top()).arg(viewport.bottom())));
    }

    /// Presses "Suivant" and checks that the next step, titled `title`, opens at its top.
    void next(UserDriver &user, const QString &scroller, const QString &title)
    {
        QVERIFY2(user.press(QStringLiteral("Suivant")), qPrintable(user.error()));
        QVERIFY2(user.find(title), qPrintable(user.error()));
        opensAtTop(user, scroller, title);
    }

    /// The damage step as it opens: the add tile inside the scrolling area, the notes field under it
    /// in sight, square tiles a third of the row; then two damage photos, the second removed
    /// by its own mark.
    void damages(UserDriver &user, const QString &scroller, const QString &notes, const Photo &kept, const Photo &removed)
    {
        QQuickItem *area = QuickItems::findShown(window(), scroller);
        QVERIFY(area);
        const QRectF viewport = sceneRect(area).intersected(QRectF(0, 0, window()->width(), window()->height()));
        QQuickItem *add = user.find(QStringLiteral("Ajouter une photo"));
        QVERIFY2(add, qPrintable(user.error()));
        QQuickItem *field = user.find(notes);
        QVERIFY2(field, qPrintable(user.error()));
        QVERIFY2(viewport.contains(sceneRect(add)),
                 qPrintable(QStringLiteral("the add tile is %1x%2 at %3,%4").arg(add->width()).arg(add->height())
                                .arg(sceneRect(add).left()).arg(sceneRect(add).top())));
        // The field shows under the tiles, its label in sight and a press away (its lower lines may
        // still lie under the bottom bar).
        const QRectF fieldAt = sceneRect(field);
        QVERIFY2(fieldAt.top() >= viewport.top() && fieldAt.top() + 48 <= viewport.bottom(),
                 qPrintable(QStringLiteral("\"%1\" lies at %2, the area ends at %3").arg(notes).arg(fieldAt.top())
                                .arg(viewport.bottom())));
        QString why;
        QVERIFY2(user.reachable(field, &why), qPrintable(why));
        const qreal third = (add->parentItem()->width() - 2 * 10) / 3;
        QVERIFY(third > 100);
        QVERIFY2(std::abs(add->width() - third) <= 1 && std::abs(add->height() - third) <= 1,
                 qPrintable(QStringLiteral("the add tile is %1x%2, a third of the row is %3")
                                .arg(add->width()).arg(add->height()).arg(third)));

        pickInto(user, QStringLiteral("Ajouter une photo"), kept);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(user.find(QStringLiteral("Photo Supplémentaire 1")), qPrintable(user.error()));
        pickInto(user, QStringLiteral("Ajouter une photo"), removed);
        QVERIFY(!QTest::currentTestFailed());
        QQuickItem *second = user.find(QStringLiteral("Photo Supplémentaire 2"));
        QVERIFY2(second, qPrintable(user.error()));
        for (QQuickItem *tile : {second, user.find(QStringLiteral("Photo Supplémentaire 1")), user.find(QStringLiteral("Ajouter une photo"))}) {
            // A new tile takes its size when the grid next lays out.
            QTRY_VERIFY2(std::abs(tile->width() - third) <= 1 && std::abs(tile->height() - third) <= 1,
                         qPrintable(QStringLiteral("a tile is %1x%2, a third of the row is %3")
                                        .arg(tile->width()).arg(tile->height()).arg(third)));
        }
        QVERIFY2(user.press(QStringLiteral("Retirer la photo 2")), qPrintable(user.error()));
        QVERIFY2(user.waitGone(QStringLiteral("Photo Supplémentaire 2")), qPrintable(user.error()));
        const QList<QQuickItem *> left = user.findAll(QStringLiteral("Photo Supplémentaire 1"));
        QCOMPARE(left.size(), 1);
        QTRY_VERIFY(std::abs(left.first()->width() - third) <= 1); // rebuilt, laid out at the next pass
        // The wheel over the add tile turns nothing: the pointer moves to the photo first.
        QVERIFY2(user.wheel(left.first(), -2), qPrintable(user.error()));
        QVERIFY2(user.type(notes, QStringLiteral("Rayure légère sur le pare-choc")), qPrintable(user.error()));
    }

    /// The damage photos the stub received hold the kept picture only.
    void onlyKeptDamageSent(const QString &prefix, const Photo &kept)
    {
        QList<QByteArray> extras;
        for (const StubRequest &upload : _fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST"))) {
            QCOMPARE(upload.formParts.size(), 1);
            if (upload.formParts.first().fileName.startsWith(prefix + QStringLiteral("extra_")))
                extras << upload.formParts.first().content;
        }
        QCOMPARE(extras.size(), 1);
        QVERIFY2(showsColour(extras.first(), kept.colour), "the damage photo sent is not the one kept");
    }

    bool successShown() const
    {
        return std::any_of(_fx.toasts.cbegin(), _fx.toasts.cend(),
                           [](const ShownToast &t) { return t.kind == ToastService::Kind::Success; });
    }

    /// The rental cards the home shows.
    static QStringList cardsShown(const UserDriver &user)
    {
        QStringList cards = user.accessibleNames().filter(QRegularExpression(QStringLiteral("^CONTRAT #")));
        cards.removeDuplicates();
        return cards;
    }

    /// From the sign-in page to the employee's home, then the card found by `plate` under `tab`.
    void startFromHomeCard(UserDriver &user, const QString &tab, const QString &plate, const QString &card,
                           const QString &action)
    {
        Navigator::instance().offAllNamed(QStringLiteral("/login"));
        QVERIFY(TestWaits::stackSettled(window()));
        QVERIFY2(user.type(QStringLiteral("Code Agence (Tenant)"), QStringLiteral("ZORLEN01")), qPrintable(user.error()));
        QVERIFY2(user.type(QStringLiteral("Email / Nom d'utilisateur"), QStringLiteral("employe")), qPrintable(user.error()));
        QVERIFY2(user.type(QStringLiteral("Mot de passe"), QStringLiteral("employe123")), qPrintable(user.error()));
        QVERIFY2(user.press(QStringLiteral("SE CONNECTER")), qPrintable(user.error()));
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"), 20000);
        QVERIFY(TestWaits::stackSettled(window()));
        QVERIFY2(user.press(tab), qPrintable(user.error()));
        QVERIFY2(user.type(QStringLiteral("Recherche"), plate), qPrintable(user.error()));
        QTRY_COMPARE_WITH_TIMEOUT(cardsShown(user), QStringList{card}, 20000);
        QVERIFY2(pressButton(user, action), qPrintable(user.error()));
    }

    void screenshot(const QString &name) const
    {
        QVERIFY(_fx.app->screenshot(name));
    }

private slots:
    void init()
    {
        QVERIFY(_dir.isValid());
        auto stub = std::make_unique<ApiStub>();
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

    void handOverToTheToast()
    {
        const QString scroller = QStringLiteral("departureScroll");
        UserDriver user(window());
        startFromHomeCard(user, QStringLiteral("À Livrer"), QStringLiteral("6001-E"), QStringLiteral("CONTRAT #601"),
                          QStringLiteral("Démarrer la Livraison"));
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/employee-departure-wizard"), 20000);
        QVERIFY(TestWaits::stackSettled(window()));
        QVERIFY2(user.find(QStringLiteral("Contact Client")), qPrintable(user.error()));
        opensAtTop(user, scroller, QStringLiteral("1. Informations de Livraison"));
        QVERIFY(!QTest::currentTestFailed());

        next(user, scroller, QStringLiteral("2. Kilométrage & Carburant"));
        QVERIFY(!QTest::currentTestFailed());
        fillSlot(user, QStringLiteral("Photo du Compteur"), {QStringLiteral("km.jpg"), Qt::darkCyan});
        QVERIFY(!QTest::currentTestFailed());

        next(user, scroller, QStringLiteral("3. Photos Extérieures (4 Angles)"));
        QVERIFY(!QTest::currentTestFailed());
        const QList<Photo> sides{{QStringLiteral("av.jpg"), Qt::red}, {QStringLiteral("ar.jpg"), Qt::green},
                                 {QStringLiteral("d.jpg"), Qt::blue}, {QStringLiteral("g.jpg"), Qt::yellow}};
        const QStringList boxes{QStringLiteral("Avant"), QStringLiteral("Arrière"), QStringLiteral("Côté Droit"),
                                QStringLiteral("Côté Gauche")};
        for (int i = 0; i < boxes.size(); ++i) {
            fillSlot(user, boxes[i], sides[i]);
            QVERIFY(!QTest::currentTestFailed());
        }

        next(user, scroller, QStringLiteral("4. État & Photos Supplémentaires"));
        QVERIFY(!QTest::currentTestFailed());
        screenshot(QStringLiteral("EmployeeDepartureWizardView-damages-light-fr"));
        damages(user, scroller, QStringLiteral("Observations"), {QStringLiteral("kept.jpg"), Qt::magenta},
                {QStringLiteral("removed.jpg"), Qt::black});
        QVERIFY(!QTest::currentTestFailed());

        next(user, scroller, QStringLiteral("Récapitulatif de Départ"));
        QVERIFY(!QTest::currentTestFailed());
        screenshot(QStringLiteral("EmployeeDepartureWizardView-summary-light-fr"));
        QVERIFY2(user.press(QStringLiteral("Je certifie que les données et les photos capturées sont conformes à l'état réel du véhicule.")),
                 qPrintable(user.error()));
        _fx.stub->clearRequests();
        QVERIFY2(user.press(QStringLiteral("Confirmer la Livraison")), qPrintable(user.error()));
        QTRY_VERIFY_WITH_TIMEOUT(successShown(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"), 20000);
        onlyKeptDamageSent(QStringLiteral("depart_"), {QStringLiteral("kept.jpg"), Qt::magenta});
    }

    void takeBackToTheToast()
    {
        const QString scroller = QStringLiteral("returnScroll");
        UserDriver user(window());
        startFromHomeCard(user, QStringLiteral("À Réceptionner"), QStringLiteral("6000-E"), QStringLiteral("CONTRAT #600"),
                          QStringLiteral("Démarrer la Réception"));
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/employee-return-wizard"), 20000);
        QVERIFY(TestWaits::stackSettled(window()));
        opensAtTop(user, scroller, QStringLiteral("1. Logistique & Comparaison"));
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(user.type(QStringLiteral("Kilométrage Final (KM)"), QStringLiteral("30480")), qPrintable(user.error()));
        // The wheel over the mileage field turns nothing: the pointer moves to the fuel line first.
        QVERIFY2(user.wheel(QStringLiteral("⛽ Niveau de Carburant (Retour)"), -2), qPrintable(user.error()));
        fillSlot(user, QStringLiteral("Photo du Compteur"), {QStringLiteral("km.jpg"), Qt::darkCyan});
        QVERIFY(!QTest::currentTestFailed());

        next(user, scroller, QStringLiteral("2. Photos d'État (Retour)"));
        QVERIFY(!QTest::currentTestFailed());
        const QList<Photo> sides{{QStringLiteral("av.jpg"), Qt::red}, {QStringLiteral("ar.jpg"), Qt::green},
                                 {QStringLiteral("d.jpg"), Qt::blue}, {QStringLiteral("g.jpg"), Qt::yellow}};
        const QStringList boxes{QStringLiteral("Avant"), QStringLiteral("Arrière"), QStringLiteral("Côté Droit"),
                                QStringLiteral("Côté Gauche")};
        for (int i = 0; i < boxes.size(); ++i) {
            fillSlot(user, boxes[i], sides[i]);
            QVERIFY(!QTest::currentTestFailed());
        }

        next(user, scroller, QStringLiteral("3. Nouveaux Dommages & Extras"));
        QVERIFY(!QTest::currentTestFailed());
        screenshot(QStringLiteral("EmployeeReturnWizardView-damages-light-fr"));
        damages(user, scroller, QStringLiteral("Notes de retour"), {QStringLiteral("kept.jpg"), Qt::magenta},
                {QStringLiteral("removed.jpg"), Qt::black});
        QVERIFY(!QTest::currentTestFailed());

        next(user, scroller, QStringLiteral("Clôture du Contrat"));
        QVERIFY(!QTest::currentTestFailed());
        screenshot(QStringLiteral("EmployeeReturnWizardView-summary-light-fr"));
        QVERIFY2(user.press(QStringLiteral("Je certifie avoir vérifié l'état complet du véhicule et saisi les informations réelles.")),
                 qPrintable(user.error()));
        _fx.stub->clearRequests();
        QVERIFY2(user.press(QStringLiteral("Confirmer la Réception")), qPrintable(user.error()));
        QTRY_VERIFY_WITH_TIMEOUT(successShown(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"), 20000);
        onlyKeptDamageSent(QStringLiteral("retour_"), {QStringLiteral("kept.jpg"), Qt::magenta});
    }
};

QTEST_MAIN(TestEmployeeWizardWalk)
#include "tst_employee_wizard_walk.moc"
