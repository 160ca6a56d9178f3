/*
 * Drives the rental operations page and the rental edit page in a running application against a
 * stubbed server, checking both what the window shows and what the stub receives. A test starts
 * the application through the fixture, seeds linked records, navigates to a page, then finds items
 * by name and clicks them. Pages load and animate asynchronously, so most steps wait on a
 * condition before the next click or check. Seeding has to come after the start and before the
 * navigation, because pages fetch their records as they open. The fixture is shared by the tests,
 * and cleanup() stops it and resets theme and language between them.
 */
#include "location_fixture.h"

#include "controllers/location/location_edit_controller.h"
#include "controllers/location/location_list_controller.h"
#include "core/theme_config.h"
#include "services/image_service.h"
#include "services/upload_service.h"
#include "file_picker.h"
#include "quick_items.h"
#include "test_waits.h"
#include "user_driver.h"

#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be referenced from C++, or the linker may drop it and its
// QML types go unregistered.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Decodes as UTF-8 so that accented literals such as "Terminé" compare equal to the text in
// records and on screen; a Latin-1 conversion would break them.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Qt Test runs the private slots as tests. A slot with the suffix _data fills the table for the
// test of the same name, which then runs once per row.
class TestLocationViews : public QObject
{
    Q_OBJECT

private:
    // Started anew by each test and stopped in cleanup(). Its app may be missing when a start
    // failed, which is why cleanup() checks it.
    LocationFixture _fx;
    // Id of the "Actif" rental, set by seed(); meaningful only after that call.
    qint64 _rentalId = 0;

    // Dereferences the running application, so it may be called only after a successful start.
    [[nodiscard]] QQuickItem *root() const { return _fx.app->window()->contentItem(); }

    /// A small picture on the disk, chosen in the file picker the next tap opened.
    bool pickPhoto(const QString &path)
    {
        // The picture is written before the dialog is answered, so the file exists when the dialog
        // accepts it. save() takes the format from the path's extension.
        QImage photo(24, 16, QImage::Format_RGB32);
        photo.fill(QColor(0x3B, 0x82, 0xF6));
        if (!photo.save(path))
            return false;
        // The caller triggers the button first and calls this straight after, so the dialog gets
        // up to 10 seconds to appear.
        if (!QTest::qWaitFor([] { return UploadService::activeDialog() != nullptr; }, 10000))
            return false;
        QFileDialog *dialog = UploadService::activeDialog();
        // The directory is set first because the selection below passes the bare file name.
        dialog->setDirectory(QFileInfo(path).absolutePath());
        dialog->selectFile(QFileInfo(path).fileName());
        // QFileDialog::accept() is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
        return true;
    }

    /// The viewer page on top of the stack once it shows, or null.
    static QObject *viewer()
    {
        // Read afresh at each call, so QTRY_VERIFY(viewer()) can poll until the page arrives.
        QObject *page = Navigator::instance().currentPage();
        return page && page->objectName() == QLatin1String("imageViewerPage") ? page : nullptr;
    }

    // Gives null both for an item that does not exist and for one that exists without showing.
    // Where a test must prove that an item was not created at all, it uses QuickItems::findItem()
    // instead.
    [[nodiscard]] QQuickItem *shown(const QString &name) const
    {
        QQuickItem *item = QuickItems::findItem(root(), name);
        return item && QuickItems::shows(item) ? item : nullptr;
    }

    // QVERIFY returns from the function it stands in: a null target marks the test as failed and
    // leaves this helper, but the calling test goes on to its next statement.
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        // mouseClick() expects window coordinates, while the centre is known in the item's own;
        // mapToScene() converts it.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_fx.app->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Builds one linked data set in the stub, which must already be running. The order matters:
    // rentals hold the paths of the car and the client, and the extension and the report hold the
    // path of the first rental, so each id must be known before it is used.
    void seed()
    {
        _fx.stub->setEmbedded(s("locations"), s("client"));
        _fx.stub->setEmbedded(s("locations"), s("voiture"));
        _fx.stub->setEmbedded(s("prolongations"), s("location"));
        const qint64 car = _fx.seed(s("voitures"), {{s("marque"), s("Dacia")}, {s("modele"), s("Logan")}, {s("matricule"), s("12345-A-6")}});
        // The "<b>" in the name lets tabsScreens() tell plain text from interpreted markup.
        const qint64 client = _fx.seed(s("clients"), {{s("nom"), s("Ali Benali <b>")}});
        const auto rental = [&](const char *statut, const char *reste) {
            QJsonObject record{{s("statut"), s(statut)}, {s("voiture"), QStringLiteral("/api/voitures/%1").arg(car)},
                               {s("client"), QStringLiteral("/api/clients/%1").arg(client)},
                               {s("dateDebut"), s("2025-01-05T10:00:00")}, {s("dateFinPrevue"), s("2025-01-08T10:00:00")},
                               {s("prixJournalier"), s("200.00")}, {s("createdBy"), s("admin")}};
            // An empty string leaves the field out of the record instead of storing an empty
            // amount, so of the three rentals the "Actif" one alone carries resteAPayer.
            if (*reste)
                record.insert(s("resteAPayer"), s(reste));
            return _fx.seed(s("locations"), record);
        };
        // The one rental whose id is kept: the extension and the report refer to it, and the edit
        // tests open it.
        _rentalId = rental("Actif", "150.00");
        rental("Terminé", "");
        rental("En attente", "");
        // The figures agree with each other: the extension starts on 8 January, the rental's
        // planned end, and runs to the 11th, so 3 days at 200.00 make 600.00.
        _fx.seed(s("prolongations"), {{s("location"), QStringLiteral("/api/locations/%1").arg(_rentalId)},
                                      {s("dateDebutProlongation"), s("2025-01-08T10:00:00")},
                                      {s("dateFinProlongation"), s("2025-01-11T10:00:00")},
                                      {s("nombreJours"), 3}, {s("prixParJour"), s("200.00")}, {s("montantTotal"), s("600.00")}});
        // Carries the car's plate but no "location" field; tabsLoadAndTheButtonFollows() relies on
        // that to see the search icon on the card.
        _fx.seed(s("infractions"), {{s("matricule"), s("12345-A-6")}, {s("typeInfraction"), s("Excès de vitesse")},
                                    {s("montant"), s("300.00")}, {s("statut"), s("A payer")},
                                    {s("dateInfraction"), s("2025-01-06T14:30:00")}});
        // Exactly one image path: the photo sheet test expects a count of 1, and the viewer test
        // compares against this path.
        _fx.seed(s("etat_des_lieux"), {{s("type"), s("depart")}, {s("location"), QStringLiteral("/api/locations/%1").arg(_rentalId)},
                                       {s("dateCreation"), s("2025-01-05T10:05:00")}, {s("imagesPath"), QJsonArray{s("/uploads/x.jpg")}}});
    }

    /// The administrator layout on the operations page, its cards shown.
    bool openOperations(QSize size = {1280, 800}, const QVariant &navArgs = {})
    {
        if (!_fx.start(true, size))
            return false;
        // Seeded before the navigation, so the first load of the page already finds the records.
        seed();
        // The default QVariant is invalid and means "no arguments". Otherwise the controller is
        // registered ahead of the navigation, so its arguments are in place before the dashboard
        // opens.
        if (navArgs.isValid())
            Registry::instance().put(std::make_unique<AdminNavController>())->setNavArguments(navArgs);
        if (!Navigator::instance().offAllNamed(s("/admin-dashboard")) || !TestWaits::stackSettled(_fx.app->window()))
            return false;
        Registry::instance().find<AdminNavController>()->changeIndex(AdminNavController::Operations);
        // With arguments another tab may be in front, where the first rental card would not show,
        // so the wait is for the main view instead.
        const QString first = navArgs.isValid() ? s("locationMainView") : s("rentalCard_0");
        return QTest::qWaitFor([this, first] { return shown(first) != nullptr; }, 15000);
    }

    /// Every text item under `item` (Text and Label), depth first.
    static void collectTexts(QQuickItem *item, QList<QQuickItem *> &found)
    {
        // Matching by property names covers several text types without naming their classes.
        // Children are walked whether or not the item itself matched.
        if (item->metaObject()->indexOfProperty("textFormat") >= 0 && item->metaObject()->indexOfProperty("text") >= 0)
            found.append(item);
        for (QQuickItem *child : item->childItems())
            collectTexts(child, found);
    }

    // Looked up at each call instead of being kept in a field, since the application is stopped
    // and started again between tests.
    [[nodiscard]] LocationOperationsController *ops() const
    {
        return Registry::instance().findIfBuilt<LocationOperationsController>();
    }

    /// Writes the files a picker row chooses: pictures in their own format, and a PDF.
    static bool writePickable(const QDir &dir, const QStringList &names)
    {
        for (const QString &name : names) {
            // The PDF is a few literal bytes, enough to be a file that cannot be read as a
            // picture, which is what the refusal rows need.
            if (name.endsWith(QLatin1String(".pdf"))) {
                QFile file(dir.filePath(name));
                if (!file.open(QIODevice::WriteOnly) || file.write("%PDF-1.4\n1 0 obj << >> endobj\n%%EOF\n") <= 0)
                    return false;
                continue;
            }
            // uploadsAreJpeg() expects this 40 by 30 size, so the two must change together.
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(QColor(0x10, 0xB9, 0x81));
            // The extension decides the format: "cheque.png" is written as PNG and "recto.jpg" as
            // JPEG.
            if (!image.save(dir.filePath(name)))
                return false;
        }
        return true;
    }

    /// The picker the last press opened offers images only, several at a time.
    static bool imagePickerOpen()
    {
        if (!QTest::qWaitFor([] { return UploadService::activeDialog() != nullptr; }, 20000))
            return false;
        const QFileDialog *dialog = UploadService::activeDialog();
        // The filters are joined into one string, so the patterns may be spread over several
        // filters or sit together in one.
        const QString filters = dialog->nameFilters().join(QLatin1Char(' '));
        return dialog->fileMode() == QFileDialog::ExistingFiles && !filters.contains(QLatin1String("pdf"))
               && filters.contains(QLatin1String("*.png")) && filters.contains(QLatin1String("*.jpg"));
    }

    /// Each upload is a JPEG named ".jpg", re-encoded from the picked picture (not its bytes).
    static QString uploadsAreJpeg(const QList<StubRequest> &uploads, const QDir &dir, const QStringList &names)
    {
        // Uploads and names are paired by position, so equal counts must be established before
        // indexing, and uploads are expected in the order of the names. The result is empty when
        // all match, otherwise a message about the first mismatch, which the tests hand to
        // QVERIFY2.
        if (uploads.size() != names.size())
            return QStringLiteral("%1 uploads for %2 pictures").arg(uploads.size()).arg(names.size());
        for (int i = 0; i < uploads.size(); ++i) {
            const StubFormPart &part = uploads.at(i).formParts.constFirst();
            QFile original(dir.filePath(names.at(i)));
            if (!original.open(QIODevice::ReadOnly))
                return QStringLiteral("cannot read ") + names.at(i);
            // The leading bytes are the start of a JPEG stream, and decoding confirms the picture
            // kept its size. The comparison with the original matters for "recto.jpg": sent
            // untouched it would pass the other three conditions, and this one alone shows it was
            // not re-encoded.
            if (!part.fileName.endsWith(QLatin1String(".jpg")) || !part.content.startsWith("\xFF\xD8\xFF")
                || QImage::fromData(part.content, "JPEG").size() != QSize(40, 30) || part.content == original.readAll())
                return QStringLiteral("upload %1 (%2) is not the picture re-encoded as JPEG").arg(i).arg(part.fileName);
        }
        return {};
    }

    // Part of a screenshot's name: Dark with "ar" gives "dark-ar". A mode other than Dark is named
    // "light".
    static QString look(int mode, const QString &language)
    {
        return QStringLiteral("%1-%2").arg(mode == ThemeConfig::Dark ? s("dark") : s("light"), language);
    }

private slots:
    // Qt Test calls this after each test and each data row, failed ones included, so a row in
    // Arabic or dark mode does not leak into the next test, which may compare French labels.
    void cleanup()
    {
        ThemeConfig::instance().setMode(ThemeConfig::System);
        // The language is reset through the fixture's settings while the application still runs,
        // hence before stop().
        if (_fx.app)
            _fx.settings()->switchLanguage(s("fr"));
        _fx.stop();
    }

    // Five chosen combinations, not the full product: both themes, both languages and both widths
    // occur, with Arabic to cover the right-to-left layout.
    void tabsScreens_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addRow("light fr wide") << int(ThemeConfig::Light) << "fr" << QSize(1280, 800);
        QTest::addRow("dark fr wide") << int(ThemeConfig::Dark) << "fr" << QSize(1280, 800);
        QTest::addRow("light ar wide") << int(ThemeConfig::Light) << "ar" << QSize(1280, 800);
        QTest::addRow("dark ar narrow") << int(ThemeConfig::Dark) << "ar" << QSize(480, 900);
        QTest::addRow("light fr narrow") << int(ThemeConfig::Light) << "fr" << QSize(480, 900);
    }

    // Theme and language are switched once the page is already open, so the captures also show
    // that the live page follows the change.
    void tabsScreens()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QVERIFY(openOperations(size));
        ThemeConfig::instance().setMode(ThemeConfig::Mode(mode));
        _fx.settings()->switchLanguage(language);
        // For the row "dark ar narrow" the width 480 is below 900, giving "dark-ar-narrow". The
        // 900 here merely picks the file name.
        const QString suffix = look(mode, language) + (size.width() < 900 ? s("-narrow") : s("-wide"));

        // Server text stays plain on the card: the client's name shows its "<b>" as typed.
        QList<QQuickItem *> texts;
        collectTexts(shown(s("rentalCard_0")), texts);
        bool nameShown = false;
        for (QQuickItem *text : texts) {
            // Applies to all text items of the card, not just the name, so a new label there has
            // to be plain text too.
            QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
            nameShown = nameShown || text->property("text").toString() == s("Ali Benali <b>");
        }
        // Also catches an empty list of texts, with which the loop above would pass without
        // checking anything.
        QVERIFY(nameShown);
        QVERIFY(_fx.app->screenshot(s("LocationMainView-contracts-") + suffix));
        const char *tabs[] = {"extensions", "infractions", "inspections"};
        for (int i = 1; i <= 3; ++i) {
            // Tab 0, the contracts, is captured above, so the loop starts at 1 and the names are
            // shifted by one: tab 1 is "extensions", tabs[0].
            click(shown(QStringLiteral("operationsTab_%1").arg(i)));
            QTRY_COMPARE(ops()->operationsTabIndex(), i);
            // The tab index changes before the records have arrived; waiting for the controller to
            // be idle keeps a half-loaded list out of the screenshot.
            QVERIFY(QTest::qWaitFor([this] { return LocationFixture::idle(ops()); }, 10000));
            QVERIFY(_fx.app->screenshot(QStringLiteral("LocationMainView-%1-").arg(s(tabs[i - 1])) + suffix));
        }
    }

    // Walks through tabs 0, 1, 2 and back to 0, checking that each switch loads its data and that
    // the action button changes its label or disappears.
    void tabsLoadAndTheButtonFollows()
    {
        QVERIFY(openOperations());
        QCOMPARE(shown(s("operationsFab"))->property("label").toString(), s("Nouveau Contrat"));
        // Drops the requests of the opening page, so the GET awaited below must have come after
        // the tab was clicked.
        _fx.stub->clearRequests();
        click(shown(s("operationsTab_1")));
        QTRY_COMPARE(ops()->operationsTabIndex(), 1);
        QTRY_VERIFY(!shown(s("operationsFab")));
        QTRY_VERIFY(!_fx.requestsTo(s("/api/prolongations"), s("GET")).isEmpty());
        QTRY_VERIFY(shown(s("extensionCard_0")));

        click(shown(s("operationsTab_2")));
        QTRY_COMPARE(ops()->operationsTabIndex(), 2);
        QTRY_VERIFY(shown(s("operationsFab")));
        QCOMPARE(shown(s("operationsFab"))->property("label").toString(), s("Nouvelle Infraction"));
        QTRY_VERIFY(shown(s("infractionCard_0")));
        // The offence is not linked to a rental: the search icon, not the contract icon.
        QVERIFY(shown(s("infractionFindContract")));
        QVERIFY(!shown(s("infractionContract")));

        click(shown(s("operationsFab")));
        QTRY_VERIFY(shown(s("offencePlateField")));
        QVERIFY(_fx.app->screenshot(s("LocationMainView-offenceDialog-light-fr")));
        // Pressed with nothing filled in: the error toast must appear and the dialog must stay
        // open, which the plate field proves.
        click(shown(s("offenceAdd")));
        QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Error, s("Erreur"), s("Tous les champs sont obligatoires")));
        QVERIFY(shown(s("offencePlateField")));

        // Read before the return to the contracts tab, which has to raise this counter.
        const int rentals = _fx.refresh()->rentalUpdates();
        QTest::keyClick(_fx.app->window(), Qt::Key_Escape);
        QTRY_VERIFY(!shown(s("offencePlateField")));
        // The modal layer goes with the dialog's closing fade: click until the tab takes it.
        bool selected = false;
        // At most 50 tries of 200 ms, about 10 seconds. Each wait ends as soon as the tab is
        // selected, so a normal run stops after the first effective click.
        for (int attempt = 0; attempt < 50 && !selected; ++attempt) {
            click(shown(s("operationsTab_0")));
            selected = QTest::qWaitFor([this] { return ops()->operationsTabIndex() == 0; }, 200);
        }
        QVERIFY(selected);
        // Asks for an increase, not for exactly one, so the number of clicks in the loop does not
        // matter.
        QTRY_VERIFY(_fx.refresh()->rentalUpdates() > rentals);
        QCOMPARE(shown(s("operationsFab"))->property("label").toString(), s("Nouveau Contrat"));
    }

    void cardsAndButtonNavigate()
    {
        QVERIFY(openOperations());
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        click(shown(s("operationsFab")));
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/admin-direct"));
        Navigator::instance().back();
        // The page transition has to finish before the next click, or the press could land on a
        // moving page.
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        QTRY_VERIFY(shown(s("rentalCard_0")));
        // The first card's rental: its status badge tells its colour; a tap opens its detail.
        QQuickItem *card = shown(s("rentalCard_0"));
        // A point 40 pixels in from the right edge and 20 below the top, instead of the centre
        // click() would use.
        const QPointF corner = card->mapToScene(QPointF(card->width() - 40, 20));
        QTest::mouseClick(_fx.app->window(), Qt::LeftButton, {}, corner.toPoint());
        QTRY_COMPARE(Navigator::instance().currentRoute(), s("/rental-details"));
        QVERIFY(Navigator::instance().arguments().toMap().contains(s("rental_id")));
    }

    void tabIndexArgumentOpensThatTab()
    {
        // No tab is clicked here: the third tab must come from the navigation argument alone.
        QVERIFY(openOperations({1280, 800}, QVariantMap{{s("tab_index"), 3}}));
        QTRY_COMPARE(ops()->operationsTabIndex(), 3);
        QTRY_VERIFY(shown(s("inspectionCard_0")));
        QVERIFY(!shown(s("operationsFab")));
        // The report's photos open in the sheet.
        click(shown(s("inspectionPhotos")));
        QTRY_VERIFY(shown(s("inspectionPhotosRow")));
        // The seeded report holds one image path, so the row has one entry.
        QCOMPARE(shown(s("inspectionPhotosRow"))->property("count").toInt(), 1);
        QVERIFY(_fx.app->screenshot(s("LocationMainView-photosSheet-light-fr")));
    }

    void editScreens_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addRow("light fr") << int(ThemeConfig::Light) << "fr";
        QTest::addRow("dark fr") << int(ThemeConfig::Dark) << "fr";
        QTest::addRow("light ar") << int(ThemeConfig::Light) << "ar";
        QTest::addRow("dark ar") << int(ThemeConfig::Dark) << "ar";
    }

    void editScreens()
    {
        QFETCH(int, mode);
        QFETCH(QString, language);
        QVERIFY(_fx.start(true));
        seed();
        ThemeConfig::instance().setMode(ThemeConfig::Mode(mode));
        _fx.settings()->switchLanguage(language);
        Navigator::instance().offAllNamed(s("/employee-home"));
        // The edit page is pushed above a home page, with the rental's id as its argument.
        Navigator::instance().pushNamed(s("/rental-edit"), int(_rentalId));
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        auto *c = Registry::instance().findIfBuilt<LocationEditController>();
        QVERIFY(c);
        QTRY_VERIFY(c->isLoaded());
        QTRY_VERIFY(shown(s("rentalEditForm")));
        // The server's "200.00" shows as "200.0": the field presents the parsed number, not the
        // received string.
        QCOMPARE(shown(s("prixJournalierField"))->property("text").toString(), s("200.0"));
        // The seeded rental has no actual end date, so the tile falls back to its placeholder.
        // This text is expected in the Arabic rows as well.
        QCOMPARE(shown(s("dateTileValue_actualEnd"))->property("text").toString(), s("Non défini"));
        // Day first and without leading zeros, from the seeded 2025-01-05T10:00:00.
        QCOMPARE(shown(s("dateTileValue_start"))->property("text").toString(), s("5/1/2025"));
        QVERIFY(_fx.app->screenshot(s("LocationEditView-") + look(mode, language)));
    }

    void editLoadFailureOffersRetry()
    {
        QVERIFY(_fx.start(true));
        seed();
        // Added before the navigation so that it hits the page's first load. The test does not
        // remove it, yet expects the retry to succeed, so it relies on the fault serving a single
        // request.
        _fx.stub->addFault(StubFault::withStatus(s("GET"), QStringLiteral("/api/locations/%1").arg(_rentalId), 500));
        Navigator::instance().offAllNamed(s("/employee-home"));
        Navigator::instance().pushNamed(s("/rental-edit"), int(_rentalId));
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        QTRY_VERIFY(shown(s("rentalEditRetry")));
        QVERIFY(!shown(s("rentalEditForm")));
        QVERIFY(_fx.app->screenshot(s("LocationEditView-loadError-light-fr")));
        click(shown(s("rentalEditRetry")));
        QTRY_VERIFY(shown(s("rentalEditForm")));
    }

    void rentalListShowsItsSpinnerWhileTheNextPageLoads()
    {
        QVERIFY(openOperations());
        // More than the 30 of a page.
        for (int i = 0; i < 32; ++i)
            _fx.seed(s("locations"), {{s("statut"), s("Terminé")}, {s("dateDebut"), s("2025-01-05T10:00:00")},
                                      {s("dateFinPrevue"), s("2025-01-08T10:00:00")}, {s("prixJournalier"), s("200.00")}});
        auto *list = Registry::instance().findIfBuilt<LocationListController>();
        QVERIFY(list);
        // The page was loaded before the extra records existed. After the reload there are 3
        // seeded and 32 new rentals, 35 in all, so the first page holds 30 and hasMore() is true.
        list->reload();
        QTRY_VERIFY(!list->isLoading() && list->hasMore());
        QQuickItem *rentals = shown(s("rentalList"));
        QVERIFY(rentals);
        // The controller finishes before the view has necessarily taken over its rows, so the
        // view's own count is awaited.
        QTRY_VERIFY(QuickItems::findItem(rentals, s("pagedListView"))->property("count").toInt() > 0);
        QVERIFY(!shown(s("pagedListLoadingMore")));
        // Held by the server: the spinner shows under the cards until the page arrives.
        _fx.stub->addFault(StubFault::delay(s("GET"), s("/api/locations"), 400));
        list->loadMore();
        // The 400 ms delay is what makes this state observable; with an immediate answer the
        // spinner could come and go between two polls.
        QTRY_VERIFY(QuickItems::shows(QuickItems::findItem(rentals, s("pagedListLoadingMore"))));
        QTRY_VERIFY(!list->isLoadingMore());
        // The second page brings the remaining 5 of 35 rentals, which ends the list.
        QVERIFY(!list->hasMore());
        QTRY_VERIFY(!QuickItems::shows(QuickItems::findItem(rentals, s("pagedListLoadingMore"))));
    }

    void inspectionEditShowsPickedPhotosAndOpensTheViewer()
    {
        QVERIFY(openOperations({1280, 800}, QVariantMap{{s("tab_index"), 3}}));
        QTRY_VERIFY(shown(s("inspectionCard_0")));
        click(shown(s("inspectionEdit")));
        QTRY_VERIFY(shown(s("inspectionKeptPhoto_0")));

        // The directory is deleted with this object, so it has to live until the end of the test:
        // the thumbnail and the viewer read the file from it.
        QTemporaryDir dir;
        const QString path = dir.filePath(s("rayure.png"));
        // Emits the button's signal by name, which does not depend on where the button lies in the
        // window.
        QVERIFY(QMetaObject::invokeMethod(shown(s("inspectionAddPhotos")), "clicked"));
        QVERIFY(pickPhoto(path));
        QTRY_VERIFY(shown(s("inspectionNewPhoto_0")));
        // The picked file itself shows, read from the disk.
        auto *thumb = shown(s("inspectionNewPhoto_0"))->property("contentItem").value<QQuickItem *>();
        QVERIFY(thumb);
        QCOMPARE(thumb->property("source").toUrl(), QUrl::fromLocalFile(path));
        QTRY_COMPARE(thumb->property("status").toInt(), 1); // Image.Ready
        QVERIFY(_fx.app->screenshot(s("LocationMainView-inspectionEditNewPhotos-light-fr")));

        // A tap opens the new photo in the viewer; back, the dialog returns with its edits.
        click(shown(s("inspectionNewPhoto_0")));
        QTRY_VERIFY(viewer());
        QCOMPARE(ImageService::viewerImageUrl(viewer()->property("image")), QUrl::fromLocalFile(path));
        QCOMPARE(viewer()->property("title").toString(), s("Nouvelle Photo"));
        // Going back waits until the viewer's opening transition has finished.
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        Navigator::instance().back();
        QTRY_VERIFY(shown(s("inspectionNewPhoto_0")));
        // Neither the unsaved new photo nor the stored one may be lost while the viewer covers the
        // dialog.
        QVERIFY(shown(s("inspectionKeptPhoto_0")));

        // The stored photo opens from the server.
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        click(shown(s("inspectionKeptPhoto_0")));
        QTRY_VERIFY(viewer());
        // For a stored photo the viewer receives the server path exactly as seeded, whereas the
        // picked one above resolves to a local file URL.
        QCOMPARE(viewer()->property("image").toString(), s("/uploads/x.jpg"));
        QCOMPARE(viewer()->property("title").toString(), s("Photo Inspection"));
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        Navigator::instance().back();
        QTRY_VERIFY(shown(s("inspectionNewPhoto_0")));
    }

    void rentalEditGuaranteePhotosOpenTheViewer()
    {
        QVERIFY(_fx.start(true));
        seed();
        Navigator::instance().offAllNamed(s("/employee-home"));
        Navigator::instance().pushNamed(s("/rental-edit"), int(_rentalId));
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        QTRY_VERIFY(shown(s("rentalEditForm")));
        QTemporaryDir dir;
        const QString path = dir.filePath(s("cheque.png"));
        QQuickItem *add = shown(s("guaranteeAdd"));
        QVERIFY(add);
        QMetaObject::invokeMethod(add, "clicked");
        QVERIFY(pickPhoto(path));
        // Found with findItem(), so the photo has to exist but need not show; for the same reason
        // the tap below is sent as a signal, not as a mouse click.
        QTRY_VERIFY(QuickItems::findItem(root(), s("guaranteePhoto_new_0")));
        QQuickItem *photo = QuickItems::findItem(root(), s("guaranteePhoto_new_0"));
        auto *thumb = photo->property("contentItem").value<QQuickItem *>();
        QVERIFY(thumb);
        QCOMPARE(thumb->property("source").toUrl(), QUrl::fromLocalFile(path));
        QTRY_COMPARE(thumb->property("status").toInt(), 1); // Image.Ready
        QMetaObject::invokeMethod(photo, "clicked");
        QTRY_VERIFY(viewer());
        QCOMPARE(ImageService::viewerImageUrl(viewer()->property("image")), QUrl::fromLocalFile(path));
        QCOMPARE(viewer()->property("title").toString(), s("Photo de garantie"));
    }

    void pickedImagesGoAsJpeg_data()
    {
        QTest::addColumn<QStringList>("names");
        // The refusal shown, empty when the pictures are added.
        QTest::addColumn<QString>("failure");
        // One PNG and one file that is already JPEG, so conversion and re-encoding are both
        // covered.
        QTest::addRow("two pictures") << QStringList{s("cheque.png"), s("recto.jpg")} << QString();
        QTest::addRow("a PDF typed in") << QStringList{s("contrat.pdf")} << s("Action impossible: Photo illisible : contrat.pdf");
        // One unreadable file refuses the whole choice: the test expects no photo at all, although
        // "cheque.png" is valid.
        QTest::addRow("a picture and a PDF") << QStringList{s("cheque.png"), s("contrat.pdf")}
                                             << s("Action impossible: Photo illisible : contrat.pdf");
    }

    void pickedImagesGoAsJpeg()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, failure);
        // Tall enough for the whole form: after the earlier tests of this run, the wheel no
        // longer moves this page under the offscreen platform (alone, it does).
        QVERIFY(_fx.start(true, {1280, 1800}));
        seed();
        Navigator::instance().offAllNamed(s("/employee-home"));
        Navigator::instance().pushNamed(s("/rental-edit"), int(_rentalId));
        QVERIFY(TestWaits::stackSettled(_fx.app->window()));
        QTRY_VERIFY(shown(s("rentalEditForm")));
        QTemporaryDir dir;
        QVERIFY(writePickable(QDir(dir.path()), names));
        UserDriver user(_fx.app->window());
        QVERIFY2(user.press(s("Ajouter des Photos")), qPrintable(user.error()));
        // Checked before answering: the PDF rows matter because a name can still be given to a
        // picker whose filters leave PDFs out.
        QVERIFY(imagePickerOpen());
        QVERIFY(FilePicker::answer(QDir(dir.path()), names));
        if (!failure.isEmpty()) {
            QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Error, s("Erreur"), failure));
            // Stronger than "not shown": no photo item may have been created. These rows end here,
            // without saving.
            QVERIFY(!QuickItems::findItem(root(), s("guaranteePhoto_new_0")));
            return;
        }
        // Photos are numbered from 0, so with two names the test waits for photo 1 and then
        // requires that no photo 2 exists.
        QTRY_VERIFY(QuickItems::findItem(root(), QStringLiteral("guaranteePhoto_new_%1").arg(names.size() - 1)));
        QVERIFY(!QuickItems::findItem(root(), QStringLiteral("guaranteePhoto_new_%1").arg(names.size())));
        // Cleared after the choice and before saving, so the uploads counted below are those the
        // save itself sends.
        _fx.stub->clearRequests();
        QVERIFY2(user.press(s("ENREGISTRER LES MODIFICATIONS")), qPrintable(user.error()));
        QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Success, s("Succès"), s("Le contrat a été mis à jour")));
        const QString wrong = uploadsAreJpeg(_fx.requestsTo(s("/api/upload"), s("POST")), QDir(dir.path()), names);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void inspectionPhotosGoAsJpeg_data()
    {
        // Both forms share the same rows and so must refuse an unreadable file with the same
        // message.
        pickedImagesGoAsJpeg_data();
    }

    void inspectionPhotosGoAsJpeg()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, failure);
        // Opens straight on the inspections tab through the navigation argument.
        QVERIFY(openOperations({1280, 900}, QVariantMap{{s("tab_index"), 3}}));
        QTRY_VERIFY(shown(s("inspectionCard_0")));
        click(shown(s("inspectionEdit")));
        QTRY_VERIFY(shown(s("inspectionKeptPhoto_0")));
        QTemporaryDir dir;
        QVERIFY(writePickable(QDir(dir.path()), names));
        UserDriver user(_fx.app->window());
        QVERIFY2(user.press(s("Ajouter")), qPrintable(user.error()));
        QVERIFY(imagePickerOpen());
        QVERIFY(FilePicker::answer(QDir(dir.path()), names));
        if (!failure.isEmpty()) {
            QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Error, s("Erreur"), failure));
            QVERIFY(!QuickItems::findItem(root(), s("inspectionNewPhoto_0")));
            // The dialog stays, with its kept photo.
            QVERIFY(shown(s("inspectionKeptPhoto_0")));
            return;
        }
        QTRY_VERIFY(shown(QStringLiteral("inspectionNewPhoto_%1").arg(names.size() - 1)));
        QVERIFY(!QuickItems::findItem(root(), QStringLiteral("inspectionNewPhoto_%1").arg(names.size())));
        // As in the rental form, the uploads must come from the save.
        _fx.stub->clearRequests();
        QVERIFY2(user.press(s("Enregistrer")), qPrintable(user.error()));
        QTRY_VERIFY(_fx.hasToast(ToastService::Kind::Success, s("Succès"), s("L'état des lieux a été mis à jour.")));
        // The count has to equal the number of picked names, so uploading the kept photo again
        // would fail here.
        const QString wrong = uploadsAreJpeg(_fx.requestsTo(s("/api/upload"), s("POST")), QDir(dir.path()), names);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void offenceDateAndTimeReachTheBody()
    {
        QVERIFY(openOperations());
        click(shown(s("operationsTab_2")));
        QTRY_COMPARE(ops()->operationsTabIndex(), 2);
        QTRY_VERIFY(shown(s("operationsFab")));
        // The same button reads "Nouveau Contrat" on the contracts tab; waiting for the new label
        // keeps the click from opening the wrong action.
        QTRY_COMPARE(shown(s("operationsFab"))->property("label").toString(), s("Nouvelle Infraction"));
        click(shown(s("operationsFab")));
        QTRY_VERIFY(shown(s("offenceDateTile")));

        // The first of this month at 14:25, picked day then time.
        const QDate day(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        // Day 1 exists in each month, so the test does not depend on the date it runs. Confirming
        // the day leads on to the time picker.
        click(shown(s("offenceDateTile")));
        QTRY_VERIFY(shown(s("datePickerDay1")));
        click(shown(s("datePickerDay1")));
        click(shown(s("datePickerConfirm")));
        QTRY_VERIFY(shown(s("timePickerHours")));
        // Index and value coincide here: 14 selects hour 14 and 25 selects minute 25. The combined
        // "14:25" is awaited before confirming, so the picker has taken both.
        shown(s("timePickerHours"))->setProperty("currentIndex", 14);
        shown(s("timePickerMinutes"))->setProperty("currentIndex", 25);
        QTRY_COMPARE(shown(s("timePickerValue"))->property("text").toString(), s("14:25"));
        click(shown(s("timePickerConfirm")));
        QTRY_VERIFY(!shown(s("timePickerHours")));
        // The tile pads day and month: 1 March 2025 would read "01/03/2025 14:25".
        QTRY_COMPARE(shown(s("dateTimeTileValue"))->property("text").toString(),
                     day.toString(s("dd/MM/yyyy")) + s(" 14:25"));

        shown(s("offencePlateField"))->setProperty("text", s("12345-A-6"));
        shown(s("offenceTypeField"))->setProperty("text", s("Feu rouge"));
        shown(s("offenceAmountField"))->setProperty("text", s("300"));
        _fx.stub->clearRequests();
        // The pickers' modal layer goes with their closing fade: click until the dialog takes it.
        bool sent = false;
        for (int attempt = 0; attempt < 50 && !sent; ++attempt) {
            // Looked up again at each try, because the button may have gone with the dialog;
            // click() would fail the test on null.
            if (QQuickItem *add = shown(s("offenceAdd")))
                click(add);
            // The arrival of the POST, not a change on screen, ends the loop; 50 tries of 200 ms
            // allow about 10 seconds.
            sent = QTest::qWaitFor([this] { return !_fx.requestsTo(s("/api/infractions"), s("POST")).isEmpty(); }, 200);
        }
        QVERIFY(sent);
        const QJsonObject body = LocationFixture::bodyOf(_fx.requestsTo(s("/api/infractions"), s("POST")).constFirst());
        // The picked local time must reach the body unshifted, with zero seconds and milliseconds
        // and no zone suffix: 1 March 2025 gives "2025-03-01T14:25:00.000".
        QCOMPARE(body.value(s("dateInfraction")).toString(), day.toString(s("yyyy-MM-dd")) + s("T14:25:00.000"));
        QCOMPARE(body.value(s("typeInfraction")).toString(), s("Feu rouge"));
    }
};

// Supplies main(), which creates the application object and runs the slots. The .moc include after
// it is needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestLocationViews)
#include "tst_location_views.moc"
