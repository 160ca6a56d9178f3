/*
 * Checks the way of a file from being chosen to being previewed or cropped. Paths are filtered
 * into PickedFile values, a dialog or camera request answers with them, a tile displays one, and
 * image bytes pass through a crop page that gives back new bytes. The services return a task
 * first; the test then acts on the open dialog or page and waits for the task last. Frame
 * arithmetic is tested on CropController without a page, in image pixels. Navigator, Registry and
 * ToastService are shared singletons, so their state is emptied after each test.
 */
#include "control_host.h"
#include "controllers/crop_controller.h"
#include "services/cropping_service.h"
#include "services/image_service.h"
#include "core/navigator.h"
#include "core/registry.h"
#include "test_app.h"
#include "core/services/toast_service.h"
#include "services/upload_service.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

QByteArray photoBytes(int width, int height)
{
    // A new QImage has uninitialised pixels, so the first fill covers the whole area before the
    // lower half is painted in a second colour.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(0x63, 0x66, 0xF1));
    painter.fillRect(0, height / 2, width, height / 2, QColor(0x10, 0xB9, 0x81));
    // Painting is finished before the image is encoded below.
    painter.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns void because a failing QVERIFY leaves the function with a plain return. The file is
// flushed and closed when QFile goes out of scope, so the content is on disk for the caller.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Finds the controller below the page now on top of the navigator, so it must be called after the
// crop request has opened that page. The result is null when there is no page or no such child.
// The page pointer is handed out in either case and may be null too.
CropController *openCropPage(QObject **pageOut = nullptr)
{
    QObject *page = Navigator::instance().currentPage();
    if (pageOut)
        *pageOut = page;
    return page ? page->findChild<CropController *>(QStringLiteral("cropController")) : nullptr;
}

} // namespace

class TestControlsFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        Navigator::instance().reset();
        Registry::instance().clear();
        ToastService::instance().clear();
        // Objects given to deleteLater() wait for an event loop to delete them. Sending those
        // events now keeps them from living on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void filesFromPathsKeepsTheAllowedOnes_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QList<bool>>("images");
        // The extension decides, whatever its case: photo.JPG is kept, while notes.txt and
        // anim.gif are dropped. A PDF is kept but not counted as an image. The files that remain
        // stay in the order given.
        QTest::addRow("mixed") << QStringList{"permis.pdf", "photo.JPG", "notes.txt", "anim.gif", "scan.webp"}
                               << QStringList{"permis.pdf", "photo.JPG", "scan.webp"} << QList<bool>{false, true, true};
        QTest::addRow("order kept") << QStringList{"b.png", "a.jpeg"} << QStringList{"b.png", "a.jpeg"}
                                    << QList<bool>{true, true};
        QTest::addRow("none allowed") << QStringList{"x.doc", "y"} << QStringList{} << QList<bool>{};
    }
    void filesFromPathsKeepsTheAllowedOnes()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, kept);
        QFETCH(QList<bool>, images);
        QTemporaryDir dir;
        QStringList paths;
        for (const QString &name : names) {
            paths << dir.filePath(name);
            // The content is made from the name, so a mix-up between files shows in the bytes. It
            // is also plain text, so photo.JPG can count as an image by its name alone.
            writeFile(paths.constLast(), name.toUtf8() + "-bytes");
        }
        const QList<PickedFile> files = UploadService::filesFromPaths(paths);
        QCOMPARE(files.size(), kept.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            QCOMPARE(files.at(i).name(), kept.at(i));
            QCOMPARE(files.at(i).path(), dir.filePath(kept.at(i)));
            QCOMPARE(files.at(i).bytes(), kept.at(i).toUtf8() + "-bytes");
            QCOMPARE(files.at(i).size(), qint64(files.at(i).bytes().size()));
            QCOMPARE(files.at(i).isImage(), images.at(i));
        }
    }

    void pickFilesAnswersWithTheChosenFiles_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("multiple");
        QTest::addRow("one file") << true << false;
        QTest::addRow("several files") << true << true;
        QTest::addRow("cancelled") << false << true;
    }
    void pickFilesAnswersWithTheChosenFiles()
    {
        QFETCH(bool, accept);
        QFETCH(bool, multiple);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("permis.pdf")), "%PDF-1.4");
        writeFile(dir.filePath(QStringLiteral("cin.png")), photoBytes(10, 10));
        // The coroutine runs up to its first suspension when called, so the dialog can be fetched
        // right after. Waiting for the task here would block, as nobody would have answered the
        // dialog yet.
        auto task = UploadService::pickFiles(multiple);
        QFileDialog *dialog = UploadService::activeDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(), multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Documents (*.pdf *.jpg *.jpeg *.png *.webp)")});
        // Set before the selection, because the names given to selectFile below are relative to
        // this directory.
        dialog->setDirectory(dir.path());
        if (accept) {
            // Several names are passed in the form the dialog's name field uses, each in quotes
            // and separated by a space.
            dialog->selectFile(multiple ? QStringLiteral("\"permis.pdf\" \"cin.png\"") : QStringLiteral("permis.pdf"));
            // accept() is protected in QFileDialog and is therefore invoked by name; reject() is
            // public.
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
        const QList<PickedFile> files = QCoro::waitFor(task);
        QStringList names;
        for (const PickedFile &file : files)
            names << file.name();
        const QStringList expected = !accept ? QStringList{}
                                     : multiple ? QStringList{"permis.pdf", "cin.png"}
                                                : QStringList{"permis.pdf"};
        QCOMPARE(names, expected);
    }

    // A missing camera must end the request without opening a page: the result is empty, the depth
    // stays 0 and a single warning is shown. The spy is set up before the request so that a toast
    // raised during the call is counted.
    void noCameraSaysSoAndGivesNothing()
    {
        if (UploadService::hasCamera())
            QSKIP("a camera is connected here");
        QSignalSpy shown(&ToastService::instance(), &ToastService::shown);
        const std::optional<PickedFile> photo = QCoro::waitFor(UploadService::pickImage());
        QVERIFY(!photo);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).value<ToastService::Kind>(), ToastService::Kind::Warning);
        QCOMPARE(Navigator::instance().depth(), 0);
    }

    void previewTile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("image");
        QTest::addRow("capital JPG") << QStringLiteral("PHOTO.JPG") << true;
        QTest::addRow("pdf") << QStringLiteral("permis.pdf") << false;
    }
    void previewTile()
    {
        QFETCH(QString, name);
        QFETCH(bool, image);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        writeFile(path, image ? photoBytes(40, 30) : QByteArray("%PDF-1.4"));
        ControlHost host;
        QVERIFY(host.ready());
        // The removed property counts the calls of removeAction, so a click that fires twice would
        // be noticed as well as one that does nothing.
        QQuickItem *tile = host.create("PreviewFileItem { property int removed: 0; size: 100; removeAction: () => removed++ }");
        QVERIFY(tile);
        tile->setProperty("file", QVariant::fromValue(PickedFile::fromPath(path)));
        QCOMPARE(child(tile, "previewImage")->isVisible(), image);
        QCOMPARE(child(tile, "previewPdfIcon")->isVisible(), !image);
        // With size set to 100 the tile is expected to be 12 pixels wider than that.
        QCOMPARE(tile->width(), 112.0);
        host.click(child(tile, "previewRemove"));
        QCOMPARE(tile->property("removed").toInt(), 1);
    }

    void cropOptions()
    {
        const CropOptions base = CropOptions::defaults();
        QCOMPARE(base.aspectRatio, 1.0);
        QCOMPARE(base.source, CropOptions::Gallery);
        QVERIFY(base.lockAspectRatio);
        // An empty first argument leaves the ratio as it was, so a colour can be changed alone.
        // The result is a new value: base is compared with it afterwards and keeps its own
        // settings.
        const CropOptions indigo = base.copyWith({}, QColor(0x63, 0x66, 0xF1));
        QCOMPARE(indigo.handleColor, QColor(0x63, 0x66, 0xF1));
        QCOMPARE(indigo.aspectRatio, base.aspectRatio);
        QCOMPARE(indigo.copyWith(1.5).aspectRatio, 1.5);
        QCOMPARE(CropOptions::fromMap({{"aspectRatio", 2.0}, {"source", 1}}).source, CropOptions::Camera);
    }

    void cropFrameKeepsItsRatio_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("image");
        QTest::addRow("square on landscape") << 1.0 << QSize(400, 300);
        QTest::addRow("square on portrait") << 1.0 << QSize(300, 500);
        // The starting frame is limited by one side of the image. Here 16:9 on 600 x 600 takes the
        // full width and gives 600 x 337.5, while the square on 400 x 300 is limited by the height
        // and gives 300 x 300.
        QTest::addRow("wide") << 16.0 / 9.0 << QSize(600, 600);
        QTest::addRow("tall") << 0.75 << QSize(640, 480);
    }
    // Pushes the frame far past the limits in turn and checks after each step that ratio and
    // bounds still hold. The steps build on one another, so their order matters.
    void cropFrameKeepsItsRatio()
    {
        QFETCH(double, ratio);
        QFETCH(QSize, image);
        CropController crop;
        crop.setAspectRatio(ratio);
        crop.setImageBytes(photoBytes(image.width(), image.height()));
        crop.setViewSize(QSizeF(800, 600));
        const QRectF bounds(QPointF(0, 0), QSizeF(image));
        // The step text tells which move broke the rule, since the checks share these lines. The
        // bounds are widened by 1e-9 to let floating-point rounding through.
        const auto check = [&](const char *step) {
            const QRectF f = crop.frame();
            QVERIFY2(std::abs(f.width() / f.height() - ratio) < 1e-9, step);
            QVERIFY2(bounds.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(f), step);
        };
        check("start");
        // The largest frame of the ratio, centred.
        QVERIFY(qFuzzyCompare(crop.frame().width(), image.width()) || qFuzzyCompare(crop.frame().height(), image.height()));
        // Shrinking comes first because the starting frame fills the image in one direction and
        // could not move along it.
        crop.resizeBy(CropController::BottomRight, -100, -10);
        check("shrunk");
        crop.moveBy(10000, 10000);
        check("moved to the far corner");
        // Being equal to the smaller of the two values means that the right edge does not lie
        // beyond the image.
        QCOMPARE(crop.frame().right(), std::min(bounds.right(), crop.frame().right()));
        QVERIFY(qFuzzyCompare(crop.frame().right(), bounds.right()) || qFuzzyCompare(crop.frame().bottom(), bounds.bottom()));
        crop.moveBy(-10000, -10000);
        check("moved to the near corner");
        QCOMPARE(crop.frame().topLeft(), QPointF(0, 0));
        crop.resizeBy(CropController::BottomRight, 5000, 5000);
        check("grown past the edges");
        // Pulling the top left corner far beyond the opposite one must stop at a frame that still
        // has a positive width, not turn it inside out.
        crop.resizeBy(CropController::TopLeft, 5000, 5000);
        check("shrunk past the other corner");
        QVERIFY(crop.frame().width() > 0);
        crop.resizeBy(CropController::TopLeft, -5000, -5000);
        check("grown towards the origin");
        crop.moveBy(37, 11);
        crop.resizeBy(CropController::TopRight, 23, -40);
        check("moved then resized");
        const QRect cut = crop.cropRect();
        QVERIFY(QRect(QPoint(0, 0), image).contains(cut));
        // The cut has whole pixels, so its ratio may slip by ratio / height. With a ratio of 1 and
        // a height of 100 that is 0.01, about what one pixel of height changes.
        QVERIFY(std::abs(double(cut.width()) / cut.height() - ratio) < 1.0 / cut.height() * ratio + 1e-9);
    }

    void dragsMoveTheFrameInViewPixels()
    {
        CropController crop;
        crop.setImageBytes(photoBytes(800, 400)); // shown at half size in a 400 x 400 view
        crop.setViewSize(QSizeF(400, 400));
        // The scale is the smaller of 400 / 800 and 400 / 400, so 0.5. The image takes 400 x 200
        // of the view and is centred with 100 pixels above it. The square frame is 400 image
        // pixels wide and starts at (800 - 400) / 2 = 200.
        QCOMPARE(crop.imageRect(), QRectF(0, 100, 400, 200));
        QCOMPARE(crop.frame(), QRectF(200, 0, 400, 400));
        // The top right corner at (600, 0) stays in place: the left edge goes from 200 to 400 and
        // the bottom from 400 to 200.
        crop.resizeBy(CropController::BottomLeft, 200, -200);
        QCOMPARE(crop.frame(), QRectF(400, 0, 200, 200));
        crop.startDrag(CropController::Move, 250, 150);
        crop.dragTo(200, 150); // 50 view pixels left = 100 image pixels
        QCOMPARE(crop.frame(), QRectF(300, 0, 200, 200));
        // The same frame in view pixels: 300 * 0.5 = 150 across, the 100 pixels above the image
        // down, and sides of 200 * 0.5 = 100.
        QCOMPARE(crop.frameRect(), QRectF(150, 100, 100, 100));
    }

    void cropPageReturnsBytesOfTheRatio_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addRow("square") << 1.0;
        QTest::addRow("wide") << 1.5;
    }
    void cropPageReturnsBytesOfTheRatio()
    {
        QFETCH(double, ratio);
        TestApp app;
        QVERIFY(app.start());
        auto task = CroppingService::cropBytes(photoBytes(900, 500),
                                               CropOptions::defaults().copyWith(ratio, QColor(0x63, 0x66, 0xF1)));
        QObject *page = nullptr;
        CropController *crop = openCropPage(&page);
        QVERIFY(crop);
        QCOMPARE(page->property("handleColor").value<QColor>(), QColor(0x63, 0x66, 0xF1));
        // The view size is known once the page has been laid out, which takes some turns of the
        // event loop.
        QTRY_VERIFY(crop->viewSize().width() > 0);
        crop->resizeBy(CropController::TopLeft, 120, 0);
        crop->moveBy(-30, 999);
        if (ratio == 1.0)
            QVERIFY(app.screenshot(QStringLiteral("CropPage-light-fr")));
        // Connected before the button is triggered, so that the count of exactly one covers the
        // whole operation.
        QSignalSpy finished(crop, &CropController::finished);
        QQuickItem *validate = child(page, "cropValidate");
        QVERIFY(validate->isVisible());
        QMetaObject::invokeMethod(validate, "clicked");
        // The button gives way to the spinner, and a second request is refused.
        QVERIFY(!validate->isVisible());
        // No event loop runs between the trigger and these checks, so they see the state while the
        // crop is still pending. That is also why the second call to crop() can be expected to
        // return false.
        QVERIFY(child(page, "cropSpinner")->isVisible());
        QVERIFY(!crop->crop());
        const std::optional<QByteArray> bytes = QCoro::waitFor(task);
        QCOMPARE(finished.count(), 1);
        QVERIFY(bytes);
        const QImage cropped = QImage::fromData(*bytes);
        QVERIFY(!cropped.isNull());
        // One pixel of width changes the ratio by 1 / height, which is the slip allowed for
        // rounding to whole pixels.
        QVERIFY(std::abs(double(cropped.width()) / cropped.height() - ratio) <= 1.0 / cropped.height() + 1e-9);
        QCOMPARE(cropped.size(), crop->cropRect().size());
        QCOMPARE(Navigator::instance().depth(), 1);
    }

    void cropPageBackOrFailureGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("back") << photoBytes(300, 300);
        QTest::addRow("bytes that are no image") << QByteArray("not an image");
    }
    // Both rows leave through the back button and must end in an empty result. Bytes that are no
    // image still open the page, but with the validate button disabled, so going back is the way
    // out.
    void cropPageBackOrFailureGivesNothing()
    {
        QFETCH(QByteArray, bytes);
        TestApp app;
        QVERIFY(app.start());
        auto task = CroppingService::cropBytes(bytes, CropOptions::defaults());
        QObject *page = nullptr;
        CropController *crop = openCropPage(&page);
        QVERIFY(crop);
        if (!crop->valid())
            QVERIFY(!child(page, "cropValidate")->isEnabled());
        QMetaObject::invokeMethod(child(page, "cropBack"), "clicked");
        QVERIFY(!QCoro::waitFor(task));
    }

    void cutOutsideTheImageFails()
    {
        const QByteArray bytes = photoBytes(100, 80);
        // The rectangle would end at x = 110 in an image 100 pixels wide. It is refused as a whole
        // and not trimmed to the 10 columns that exist.
        QVERIFY(CroppingService::cropImage(bytes, QRect(90, 0, 20, 20)).isEmpty());
        QVERIFY(CroppingService::cropImage("junk", QRect(0, 0, 10, 10)).isEmpty());
        QCOMPARE(QImage::fromData(CroppingService::cropImage(bytes, QRect(10, 10, 30, 30))).size(), QSize(30, 30));
    }
};

// QFileDialog is a widget and needs a QApplication, which this macro creates when the test is
// built with Qt Widgets.
QTEST_MAIN(TestControlsFiles)
#include "tst_controls_files.moc"
