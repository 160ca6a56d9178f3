// The print preview, loaded for real on "/receipt-preview": its states, its pages, closing it,
// printing to a PDF printer and saving under a safe name.

#include "controllers/pdf/pdf_preview_controller.h"
#include "core/navigator.h"
#include "core/registry.h"
#include "core/services/toast_service.h"
#include "core/theme_config.h"
#include "quick_items.h"
#include "test_app.h"
#include "test_waits.h"

#include <QBuffer>
#include <QFile>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be referenced by name, or the linker may drop it and the
// engine cannot load the module's types.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using QuickItems::findItem;
using QuickItems::shows;

namespace {

// Used both to push the page and to confirm that it became the current route.
const QString kRoute = QStringLiteral("/receipt-preview");
// The French title of the empty state, so the test that compares it starts the app in its default
// language, "fr".
const QString kMissing = QStringLiteral("Erreur: Document non généré");

/// A PDF with one page per size, each page carrying a large black block and its number.
QByteArray makePdf(const QList<QPageSize> &sizes)
{
    // At 72 dots per inch one painter unit is one point, and without margins the origin is the
    // corner of the sheet. The coordinates below are therefore points on the page, and a page's
    // reported size is the full paper size.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    // Set before the painter starts, because the first page is created at that moment. An empty
    // list falls back to A4 and gives a single page with nothing drawn on it.
    writer.setPageSize(sizes.value(0, QPageSize(QPageSize::A4)));
    QPainter painter(&writer);
    for (int i = 0; i < sizes.size(); ++i) {
        if (i > 0) {
            // A new size applies from the next page on, so it has to be set before newPage(). In
            // the other order each size would arrive one page late.
            writer.setPageSize(sizes[i]);
            writer.newPage();
        }
        // The block covers 200 x 120 = 24000 of the roughly 501000 square points of an A4 page,
        // nearly 5%. That is well above the 1% that the tests ask of darkShare().
        painter.fillRect(QRect(40, 40, 200, 120), Qt::black);
        QFont font = painter.font();
        font.setPixelSize(36);
        painter.setFont(font);
        painter.drawText(QPoint(40, 220), QStringLiteral("Page %1").arg(i + 1));
    }
    // Ending the painter finishes the PDF, including the closing structures that readers need.
    // Bytes returned before this would be an incomplete document.
    painter.end();
    return bytes;
}

QByteArray makePdf(int pages)
{
    return makePdf(QList<QPageSize>(pages, QPageSize(QPageSize::A4)));
}

/// Share of clearly dark pixels: a blank page has none, the test pages have some.
double darkShare(const QImage &image)
{
    // A grab or a render that failed gives a null image. Its share of 0 fails the callers' ">
    // 0.01" check and also avoids a division by zero below.
    if (image.isNull())
        return 0;
    // One known layout of 32 bits per pixel is what allows a scan line to be read as an array of
    // QRgb.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 dark = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            dark += qGray(line[x]) < 64 ? 1 : 0;
    }
    // The width is converted before the multiplication, so the pixel count is computed in double
    // and cannot overflow an int.
    return double(dark) / (double(rgb.width()) * rgb.height());
}

/// The delegate that shows `page`, found in the visual tree; nullptr while the list has none.
QQuickItem *pageItem(QQuickItem *root, int page)
{
    // Depth first, testing a child before its descendants. All page delegates share one object
    // name, so the "page" property picks the right one, and shows() passes over delegates that
    // exist but are not visible.
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == QLatin1String("pdfPreviewPageImage") && child->property("page").toInt() == page
            && shows(child))
            return child;
        if (QQuickItem *found = pageItem(child, page))
            return found;
    }
    return nullptr;
}

// Loading may finish later, so the event loop runs until the status changes. On a timeout the
// answer is still Loading, which fails the callers' comparison with Ready.
QPdfDocument::Status loadAndWait(QPdfDocument &document, const QString &path)
{
    document.load(path);
    if (!QTest::qWaitFor([&] { return document.status() != QPdfDocument::Status::Loading; }))
        return QPdfDocument::Status::Loading;
    return document.status();
}

} // namespace

// Tests of the page start a real app with start(), then use openPreview() and controllerOf() to
// reach the page and its controller. Tests of printing and saving alone use a bare
// PdfPreviewController with no window. Error toasts from both kinds end up in _errors, and init()
// and cleanup() bring the shared singletons back to a known state between rows.
class TestPdfPreview : public QObject
{
    Q_OBJECT

private:
    // Stays null in tests that use a bare controller, so cleanup() checks it before stopping the
    // app.
    std::unique_ptr<TestApp> _app;
    // Title and message of each error toast since init(), in the order shown.
    QList<QPair<QString, QString>> _errors;

    // False when the app did not start or its page stack never came to rest. Callers wrap it in
    // QVERIFY, since the helpers below use _app without checking it.
    bool start(const QString &language = QStringLiteral("fr"), QSize size = {1280, 800})
    {
        _app = std::make_unique<TestApp>(QVariantMap{{QStringLiteral("language_code"), language}});
        return _app->start(size) && TestWaits::stackSettled(_app->window());
    }

    /// Opens the preview over the first page and waits until it is the page on screen.
    QQuickItem *openPreview(const QVariant &args)
    {
        // The push may animate, so the stack must settle before the current route and page are
        // read. The null answer covers both a transition that did not end and a route that was not
        // opened.
        Navigator::instance().pushNamed(kRoute, args);
        if (!TestWaits::stackSettled(_app->window()) || Navigator::instance().currentRoute() != kRoute)
            return nullptr;
        return qobject_cast<QQuickItem *>(Navigator::instance().currentPage());
    }

    // The page exposes its controller as a property. The result is null for a null page or when
    // the property does not hold this type.
    static PdfPreviewController *controllerOf(QQuickItem *page)
    {
        return page ? page->property("controller").value<PdfPreviewController *>() : nullptr;
    }

    void click(QQuickItem *target) const
    {
        // This leaves the helper alone: QtTest records the failure, but the calling test carries
        // on with its next line.
        QVERIFY(target);
        // The mouse event needs window coordinates, so the item's own centre is mapped to the
        // scene first.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(_app->window(), Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void initTestCase()
    {
        // The save dialog starts in the documents folder: a test one.
        QStandardPaths::setTestModeEnabled(true);
        // Connected once for the whole run. Toasts of other kinds are ignored, so an empty _errors
        // means that no error was shown, not that there was no toast at all.
        connect(&ToastService::instance(), &ToastService::shown, this,
                [this](ToastService::Kind kind, const QString &title, const QString &message) {
                    if (kind == ToastService::Kind::Error)
                        _errors.append({title, message});
                });
    }

    // Runs before each data row, not just before each test. The fixed theme keeps pixel checks
    // independent of the system's setting, and clearing the list stops one row's errors from
    // counting in the next.
    void init()
    {
        ThemeConfig::instance().setMode(ThemeConfig::Light);
        _errors.clear();
    }

    // Runs after failed rows as well, when the app may be half started or absent. The app is
    // stopped and destroyed first, and then the singletons, which outlive it, are emptied for the
    // next row.
    void cleanup()
    {
        if (_app)
            _app->stop();
        _app.reset();
        Registry::instance().clear();
        ToastService::instance().clear();
        ThemeConfig::instance().setMode(ThemeConfig::System);
    }

    // A row's arguments are passed to the route as they are. "title" is what the bar shows,
    // "fileName" the name the controller keeps after cleaning it.
    void titleAndFileName_data()
    {
        QTest::addColumn<QVariant>("args");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        const QByteArray pdf = makePdf(1);
        QTest::addRow("bytes only: the defaults")
            << QVariant(QVariantMap{{"pdfBytes", pdf}}) << "Aperçu du Reçu" << "recu.pdf";
        // With no argument the page still opens and takes both defaults, although it has no
        // document to show.
        QTest::addRow("no argument at all: the defaults") << QVariant() << "Aperçu du Reçu" << "recu.pdf";
        QTest::addRow("given title and name")
            << QVariant(QVariantMap{{"pdfBytes", pdf}, {"title", "Facture FAC-7"}, {"fileName", "facture_FAC_7.pdf"}})
            << "Facture FAC-7" << "facture_FAC_7.pdf";
        // Both slashes become underscores and the leading dots are gone, so the name can no longer
        // point to another folder but still ends in a readable "FAC-1.pdf".
        QTest::addRow("a name from the server that climbs folders")
            << QVariant(QVariantMap{{"pdfBytes", pdf}, {"fileName", "../x/FAC-1.pdf"}}) << "Aperçu du Reçu"
            << "_x_FAC-1.pdf";
        // Each refused character turns into one underscore: "<", ">", ":" and "?" give
        // "facture_1__2_.pdf", with two in a row where ">" and ":" met.
        QTest::addRow("a name with characters Windows refuses")
            << QVariant(QVariantMap{{"pdfBytes", pdf}, {"fileName", "facture<1>:2?.pdf"}}) << "Aperçu du Reçu"
            << "facture_1__2_.pdf";
        QTest::addRow("a title that looks like markup stays text")
            << QVariant(QVariantMap{{"pdfBytes", pdf}, {"title", "<b>Reçu</b>"}}) << "<b>Reçu</b>" << "recu.pdf";
    }
    void titleAndFileName()
    {
        QFETCH(QVariant, args);
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        QVERIFY(start());
        QQuickItem *page = openPreview(args);
        QVERIFY(page);
        QQuickItem *titleLabel = findItem(page, QStringLiteral("pdfPreviewTitle"));
        QVERIFY(titleLabel);
        QCOMPARE(titleLabel->property("text").toString(), title);
        // Comparing the text is not enough, since the property would hold the same string in a
        // rich-text label. The format decides whether the tags are shown or interpreted.
        QCOMPARE(titleLabel->property("textFormat").toInt(), int(Qt::PlainText));
        PdfPreviewController *controller = controllerOf(page);
        QVERIFY(controller);
        QCOMPARE(controller->fileName(), fileName);
    }

    // Five ways to have no usable document, all of which must end in the same empty state. The
    // fourth starts with a PDF header but has no body, so looking at the first bytes alone would
    // not reject it.
    void missingDocument_data()
    {
        QTest::addColumn<QVariant>("args");
        QTest::addRow("no argument") << QVariant();
        QTest::addRow("a map without bytes") << QVariant(QVariantMap{{"title", "Reçu Contrat #4"}});
        QTest::addRow("empty bytes") << QVariant(QVariantMap{{"pdfBytes", QByteArray()}});
        QTest::addRow("bytes that are no PDF") << QVariant(QVariantMap{{"pdfBytes", QByteArray("%PDF-1.4 cut")}});
        QTest::addRow("a number in place of bytes") << QVariant(QVariantMap{{"pdfBytes", 1}});
    }
    void missingDocument()
    {
        QFETCH(QVariant, args);
        QVERIFY(start());
        QQuickItem *page = openPreview(args);
        QVERIFY(page);
        QQuickItem *missing = findItem(page, QStringLiteral("pdfPreviewMissing"));
        QVERIFY(shows(missing));
        QCOMPARE(findItem(missing, QStringLiteral("emptyStateTitle"))->property("text").toString(), kMissing);
        // Print, share, the close icon and the page list are all hidden in this state, so the
        // bar's back button is the way out tested below.
        for (const char *action : {"pdfPreviewPrint", "pdfPreviewShare", "pdfPreviewClose", "pdfPreviewPages"})
            QVERIFY2(!shows(findItem(page, QString::fromLatin1(action))), action);
        PdfPreviewController *controller = controllerOf(page);
        // The guard sits in the controller too, not just in the hidden buttons: calling the
        // actions directly must not create a dialog.
        QVERIFY(!controller->hasDocument());
        // Nothing to print or save: the actions do nothing even when called.
        controller->print();
        controller->share();
        QVERIFY(!controller->printDialog());
        QVERIFY(!controller->saveDialog());
        // The toolkit's back still leaves the page.
        QVERIFY(shows(findItem(page, QStringLiteral("pdfPreviewBack"))));
        click(findItem(page, QStringLiteral("pdfPreviewBack")));
        // Leaving the page can take a moment, so the depth is polled until the first page is the
        // one left.
        QTRY_COMPARE(Navigator::instance().depth(), 1);
        QVERIFY(Navigator::instance().currentRoute() != kRoute);
    }

    // "capped" says which width rule applies: exactly 700, or whatever fits in the narrow window.
    void everyPageShown_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("capped");
        // A wide window caps the pages at 700; a narrow one fits them inside the list's margins.
        QTest::addRow("3 pages, wide window") << 3 << 1280 << true;
        QTest::addRow("1 page, wide window") << 1 << 1280 << true;
        QTest::addRow("3 pages, narrow window") << 3 << 500 << false;
    }
    void everyPageShown()
    {
        QFETCH(int, pages);
        QFETCH(int, windowWidth);
        QFETCH(bool, capped);
        QVERIFY(start(QStringLiteral("fr"), {windowWidth, 800}));
        QQuickItem *page = openPreview(QVariantMap{{"pdfBytes", makePdf(pages)}});
        QVERIFY(page);
        QVERIFY(!shows(findItem(page, QStringLiteral("pdfPreviewMissing"))));
        for (const char *action : {"pdfPreviewPrint", "pdfPreviewShare", "pdfPreviewClose", "pdfPreviewPages"})
            QVERIFY2(shows(findItem(page, QString::fromLatin1(action))), action);
        auto *list = findItem(page, QStringLiteral("pdfPreviewPages"));
        QCOMPARE(list->property("count").toInt(), pages);
        QCOMPARE(controllerOf(page)->pageCount(), pages);

        for (int index = 0; index < pages; ++index) {
            // A list creates delegates just around its visible part, so it is scrolled to each
            // page in turn. Without this, the item of a later page might never exist.
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1 /* Beginning */));
            QQuickItem *shown = nullptr;
            // The search is repeated inside the retry, because the delegate can appear some time
            // after the scroll. The assignment keeps the item that was found for the checks below.
            QTRY_VERIFY((shown = pageItem(list, index)));
            if (capped) {
                QCOMPARE(qRound(shown->width()), 700);
            } else {
                QVERIFY(shown->width() > 0 && shown->width() < windowWidth);
            }
            // Centred, margins on both sides.
            const QRectF rect = shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
            QVERIFY(rect.left() > 0);
            // Left and right margins may differ by one pixel of rounding. At a window width of
            // 1280 a page of 700 leaves 290 on either side.
            QVERIFY(qAbs(rect.left() - (windowWidth - rect.right())) <= 1);
            // A4 proportions kept.
            QVERIFY(qAbs(shown->height() / shown->width() - 842.0 / 595.0) < 0.01);
            // The page is drawn: the black block near its top shows on screen.
            QVERIFY(TestWaits::stackSettled(_app->window()));
            const QImage shot = _app->window()->grabWindow();
            // A page 700 wide is about 990 high, more than the window's 800, so part of it can lie
            // outside the grab. The intersection limits the measurement to pixels that were really
            // drawn.
            const QRect visible = rect.toAlignedRect().intersected(shot.rect());
            QVERIFY2(darkShare(shot.copy(visible)) > 0.01, qPrintable(QStringLiteral("page %1 shows blank").arg(index + 1)));
        }
    }

    // Two rows name the item to click; "escape" is no item name but selects the key press in the
    // test.
    void closeReturnsToTheOpener_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("the close icon") << "pdfPreviewClose";
        QTest::addRow("the bar's back") << "pdfPreviewBack";
        QTest::addRow("the Escape key") << "escape";
    }
    void closeReturnsToTheOpener()
    {
        QFETCH(QString, how);
        QVERIFY(start());
        // Recorded before the push so that the end of the test can compare both the route and the
        // page object. The same object means that the opener was kept alive and not built again.
        const QString opener = Navigator::instance().currentRoute();
        QObject *openerPage = Navigator::instance().currentPage();
        QQuickItem *page = openPreview(QVariantMap{{"pdfBytes", makePdf(2)}, {"title", "Facture 12"}});
        QVERIFY(page);
        QCOMPARE(Navigator::instance().depth(), 2);
        // A QPointer turns null when its object is deleted, so the last check can see the
        // controller go without touching freed memory.
        QPointer<PdfPreviewController> controller = controllerOf(page);
        if (how == QLatin1String("escape"))
            QTest::keyClick(_app->window(), Qt::Key_Escape);
        else
            click(findItem(page, how));
        QTRY_COMPARE(Navigator::instance().depth(), 1);
        QCOMPARE(Navigator::instance().currentRoute(), opener);
        QCOMPARE(Navigator::instance().currentPage(), openerPage);
        // What the route registered leaves with it.
        QTRY_VERIFY(!controller);
    }

    void printingKeepsEveryPage_data()
    {
        QTest::addColumn<QList<QPageSize>>("sizes");
        QTest::addRow("three A4 pages") << QList<QPageSize>(3, QPageSize(QPageSize::A4));
        QTest::addRow("one A5 page") << QList<QPageSize>{QPageSize(QPageSize::A5)};
        QTest::addRow("A4 then Letter then A4")
            << QList<QPageSize>{QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter), QPageSize(QPageSize::A4)};
    }
    // Prints to a PDF file through printTo(), with no dialog and no window, then opens the result
    // to compare page count, title, paper sizes and content.
    void printingKeepsEveryPage()
    {
        QFETCH(QList<QPageSize>, sizes);
        PdfPreviewController controller;
        controller.open(QVariantMap{{"pdfBytes", makePdf(sizes)}, {"fileName", "facture_FAC_9.pdf"}});
        QVERIFY(controller.hasDocument());

        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        // A different name set beforehand: the check after printing passes just when printTo() has
        // replaced it.
        printer.setDocName(QStringLiteral("something else"));
        QVERIFY(controller.printTo(&printer));
        // The job is named by the file name.
        QCOMPARE(printer.docName(), QStringLiteral("facture_FAC_9.pdf"));

        QPdfDocument printed;
        QCOMPARE(loadAndWait(printed, out), QPdfDocument::Status::Ready);
        QCOMPARE(printed.pageCount(), int(sizes.size()));
        QCOMPARE(printed.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("facture_FAC_9.pdf"));
        for (int i = 0; i < sizes.size(); ++i) {
            // Sizes are compared in points, page by page and in order, with 1.5 points allowed for
            // rounding. The A4, Letter, A4 row would fail if the first page's paper were used for
            // the whole job.
            const QSizeF expected = sizes[i].size(QPageSize::Point);
            const QSizeF got = printed.pagePointSize(i);
            QVERIFY2(qAbs(got.width() - expected.width()) < 1.5 && qAbs(got.height() - expected.height()) < 1.5,
                     qPrintable(QStringLiteral("page %1: %2x%3").arg(i).arg(got.width()).arg(got.height())));
            // The content is on the printed page, not a blank sheet.
            QVERIFY(darkShare(printed.render(i, (got / 2).toSize())) > 0.01);
        }
    }

    // Follows the dialog's life in the controller: print() creates it, a repeated call keeps the
    // same one, and rejecting it clears printDialog(). Cancelling is not a failure, so no error
    // toast may appear.
    void printOpensTheSystemDialog()
    {
        PdfPreviewController controller;
        controller.open(QVariantMap{{"pdfBytes", makePdf(2)}, {"fileName", "recu_contrat_5.pdf"}});
        controller.print();
        QPrintDialog *dialog = controller.printDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->printer()->docName(), QStringLiteral("recu_contrat_5.pdf"));
        // A second press while it is open does not stack another dialog.
        controller.print();
        QCOMPARE(controller.printDialog(), dialog);
        dialog->reject();
        QTRY_VERIFY(!controller.printDialog());
        QVERIFY(_errors.isEmpty());
    }

    void printThroughTheDialog()
    {
        PdfPreviewController controller;
        controller.open(QVariantMap{{"pdfBytes", makePdf(3)}, {"fileName", "recu_contrat_5.pdf"}});
        controller.print();
        QPrintDialog *dialog = controller.printDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        // This machine has no printer: the dialog offers printing to a PDF file, as a user would pick it.
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileField = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (!printers || !fileField || printers->currentText() != QLatin1String("Print to File (PDF)"))
            QSKIP("the system's print dialog has another layout here");
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("printed.pdf"));
        // The file must be entered before accept(), which starts the printing with the values the
        // dialog holds at that moment.
        fileField->setText(out);
        dialog->accept();
        // The output is read after the dialog has gone from the controller, and loadAndWait() must
        // then find a complete document of three pages.
        QTRY_VERIFY(!controller.printDialog());
        QPdfDocument printed;
        QCOMPARE(loadAndWait(printed, out), QPdfDocument::Status::Ready);
        QCOMPARE(printed.pageCount(), 3);
        QCOMPARE(printed.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("recu_contrat_5.pdf"));
        QVERIFY(_errors.isEmpty());
    }

    // Goes through the page, the share button and the save dialog, and then compares the file with
    // the original bytes. In the proposed name the three slashes become underscores and the
    // leading dots are dropped: "../../FAC-2024/1.pdf" gives "_.._FAC-2024_1.pdf".
    void saveWritesTheBytesUnderTheSafeName()
    {
        QVERIFY(start());
        const QByteArray pdf = makePdf(3);
        QQuickItem *page = openPreview(QVariantMap{{"pdfBytes", pdf}, {"fileName", "../../FAC-2024/1.pdf"}});
        QVERIFY(page);
        PdfPreviewController *controller = controllerOf(page);
        click(findItem(page, QStringLiteral("pdfPreviewShare")));
        // The pointer is tested before isVisible() because the dialog may not exist yet on the
        // first tries.
        QTRY_VERIFY(controller->saveDialog() && controller->saveDialog()->isVisible());
        QFileDialog *dialog = controller->saveDialog();
        // Prefilled with the safe name, in the documents folder.
        const QFileInfo prefilled(dialog->selectedFiles().value(0));
        QCOMPARE(prefilled.fileName(), QStringLiteral("_.._FAC-2024_1.pdf"));
        QVERIFY(prefilled.dir().exists());

        QTemporaryDir dir;
        // The dialog is moved to a temporary folder so that the test writes nothing into the
        // documents folder it started in.
        dialog->setDirectory(dir.path());
        dialog->selectFile(dir.filePath(QStringLiteral("_.._FAC-2024_1.pdf")));
        // The dialog's own "Save" slot, as the button runs it.
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        QFile saved(dir.filePath(QStringLiteral("_.._FAC-2024_1.pdf")));
        QTRY_VERIFY(saved.exists());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), pdf);
        // Hidden files are listed too, so a temporary file left beside the saved one would fail
        // the comparison.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"_.._FAC-2024_1.pdf"});
        QVERIFY(_errors.isEmpty());
    }

    void closingThePageTakesItsDialogs_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addRow("save dialog open") << "pdfPreviewShare";
        QTest::addRow("print dialog open") << "pdfPreviewPrint";
    }
    void closingThePageTakesItsDialogs()
    {
        QFETCH(QString, action);
        QVERIFY(start());
        QQuickItem *page = openPreview(QVariantMap{{"pdfBytes", makePdf(1)}});
        QVERIFY(page);
        PdfPreviewController *controller = controllerOf(page);
        click(findItem(page, action));
        QPointer<QDialog> dialog;
        // Whichever of the two dialogs the button opened is taken. The casts give both branches
        // the common type QDialog, which the conditional needs, and the retry allows for a dialog
        // that appears late.
        QTRY_VERIFY((dialog = controller->saveDialog() ? static_cast<QDialog *>(controller->saveDialog())
                                                      : static_cast<QDialog *>(controller->printDialog())));
        // Goes back through the navigator directly, so the test does not depend on a click
        // reaching the page behind an open dialog.
        QVERIFY(Navigator::instance().back());
        // No dialog is left over a page that is gone, where answering it would write or print.
        QTRY_VERIFY(!dialog);
        QCOMPARE(Navigator::instance().depth(), 1);
    }

    // "typed" is the path as the user gives it, "written" the file expected in the folder. A
    // device name gets an underscore in front, a colon is replaced by one, and a file URL is
    // turned into a local path with its space and accent intact.
    void saveToChosenPath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addRow("a plain name") << "recu.pdf" << "recu.pdf";
        QTest::addRow("a reserved device name") << "CON.pdf" << "_CON.pdf";
        QTest::addRow("a name with a colon") << "a:b.pdf" << "a_b.pdf";
        QTest::addRow("a file URL") << "file://DIR/mon reçu.pdf" << "mon reçu.pdf";
    }
    void saveToChosenPath()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QTemporaryDir dir;
        PdfPreviewController controller;
        const QByteArray pdf = makePdf(1);
        controller.open(QVariantMap{{"pdfBytes", pdf}});
        const QString path = typed.startsWith(QLatin1String("file://"))
                                 ? QUrl::fromLocalFile(dir.filePath(typed.mid(11))).toString()
                                 : dir.path() + QLatin1Char('/') + typed;
        QVERIFY(controller.saveTo(path));
        // Listing the folder proves two things at once: the file has the cleaned name, and nothing
        // else was written next to it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
        QFile saved(dir.filePath(written));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), pdf);
    }

    // The target folder does not exist. saveTo() must return false, show exactly one error toast
    // and not create the folder to make the save succeed.
    void saveFailureIsReported()
    {
        QTemporaryDir dir;
        PdfPreviewController controller;
        controller.open(QVariantMap{{"pdfBytes", makePdf(1)}});
        QVERIFY(!controller.saveTo(dir.filePath(QStringLiteral("missing-folder/recu.pdf"))));
        QCOMPARE(_errors.size(), 1);
        QCOMPARE(_errors[0].first, QStringLiteral("Erreur"));
        QVERIFY(_errors[0].second.startsWith(QStringLiteral("Impossible d'enregistrer le document")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing-folder"))));
    }

    // Four rows with a document, two themes by two languages, and two rows without one, which
    // picture the empty state.
    void screenshots_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("withBytes");
        for (const char *theme : {"light", "dark"}) {
            for (const char *language : {"fr", "ar"})
                QTest::addRow("%s %s", theme, language) << theme << language << true;
        }
        QTest::addRow("missing, light fr") << "light" << "fr" << false;
        QTest::addRow("missing, dark ar") << "dark" << "ar" << false;
    }
    void screenshots()
    {
        QFETCH(QString, theme);
        QFETCH(QString, language);
        QFETCH(bool, withBytes);
        // Chosen after init() has set the light theme and before the app starts, so the page is
        // built in the wanted theme from the beginning.
        ThemeConfig::instance().setMode(theme == QLatin1String("dark") ? ThemeConfig::Dark : ThemeConfig::Light);
        QVERIFY(start(language));
        QVariantMap args{{"title", "Facture FAC-2025-0042"}};
        // Leaving the key out is what brings up the missing-document state.
        if (withBytes)
            args.insert("pdfBytes", makePdf(3));
        QVERIFY(openPreview(args));
        // The rows get distinct names, such as "PDFPrintPreviewView-light-fr" and
        // "PDFPrintPreviewView-missing-dark-ar", so no picture overwrites another.
        const QString name = QStringLiteral("PDFPrintPreviewView%1-%2-%3")
                                 .arg(withBytes ? QString() : QStringLiteral("-missing"), theme, language);
        QVERIFY(_app->screenshot(name));
    }
};

QTEST_MAIN(TestPdfPreview)
#include "tst_pdf_preview.moc"
