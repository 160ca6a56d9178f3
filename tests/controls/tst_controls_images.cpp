/*
 * Checks how image paths become addresses, how the viewer page treats the different kinds of
 * image, and how thumbnails load, reuse the disk cache and fall back when loading fails. The
 * address tests call ImageService directly, the viewer page tests start a whole TestApp, and the
 * server thumbnail tests place a control in a ControlHost and let it fetch from an ApiStub.
 * ImageService looks up the server through the process-wide Registry, so settings have to be
 * registered before the call under test, and cleanup() empties the registry again. The cache
 * directory is shared state as well: a test that sets one gives it back as empty before it ends.
 */
#include "api_stub/api_stub.h"
#include "control_host.h"
#include "services/image_service.h"
#include "core/navigator.h"
#include "core/registry.h"
#include "core/settings_service.h"
#include "test_app.h"
#include "test_waits.h"
#include "user_driver.h"
#include "core/services/toast_service.h"
#include "services/upload_service.h"

#include <QBuffer>
#include <QHttpMultiPart>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <qcoro/qcoronetworkreply.h>

// Refers to the statically linked QML module so that the linker keeps it. Without that reference
// the engine would not find types such as Thumbnail.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Encodes a plain image in memory, so the tests need no picture file beside them. RGB32 carries no
// transparency, so the colour fills the picture opaquely.
QByteArray pngBytes(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore holds the whole PNG once save()
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Stores a file on the stub through its real upload endpoint; the served path ("/uploads/...").
QString upload(ApiStub &stub, const QString &name, const QByteArray &bytes)
{
    // The manager lives only for this call. That works because the function waits for the reply
    // before returning; a manager destroyed earlier would take the running request with it.
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(stub.baseUrl().toString() + QStringLiteral("/api/upload")));
    // The stub issues the very token it is then shown, so no login request has to come first.
    request.setRawHeader("Authorization",
                         "Bearer " + stub.issueToken(QString(), QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600).toUtf8());
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    // The name goes between the quotes as it is, so callers pass one without a double quote in it.
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(name));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
    part.setBody(bytes);
    multi->append(part);
    QNetworkReply *reply = nam.post(request, multi);
    // The parts are read while the request is being sent, so they must live as long as the reply.
    // As its child they are freed together with it.
    multi->setParent(reply);
    // Runs a nested event loop until the reply has finished, which lets the callers use upload()
    // as an ordinary blocking call.
    QCoro::waitFor(qCoro(reply).waitForFinished());
    // An answer that is not a JSON object, or has no "url", ends as an empty string here instead
    // of an error. The caller notices by checking for the "/uploads/" prefix.
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer.value(QStringLiteral("url")).toString();
}

// Compares whole paths, so a request to "/api/upload" does not count towards
// "/uploads/voiture.png".
int requestsFor(const ApiStub &stub, const QString &path)
{
    int count = 0;
    for (const StubRequest &request : stub.requests())
        count += request.path == path ? 1 : 0;
    return count;
}

} // namespace

// Qt Test runs the private slots one after another. A slot with a twin ending in _data runs once
// for each row of that twin, and fetches the columns by name, so the names and types in QFETCH
// must match those in addColumn.
class TestControlsImages : public QObject
{
    Q_OBJECT

private slots:
    // Called by Qt Test after each row, failed ones included, so pages and settings of one row do
    // not reach the next.
    void cleanup()
    {
        Navigator::instance().reset();
        Registry::instance().clear();
        // deleteLater() only posts an event, which normally waits for the event loop. Sending
        // those events now removes the leftover objects before the next row starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void normalizeUrl_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("http://srv.test:8080");
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("http address") << "http://cdn.test/a.jpg" << "http://cdn.test/a.jpg";
        QTest::addRow("https address") << "https://cdn.test/a.jpg" << "https://cdn.test/a.jpg";
        QTest::addRow("capital HTTP is a path") << "HTTP://cdn.test/a.jpg" << base + "/HTTP://cdn.test/a.jpg";
        QTest::addRow("blob") << "blob:abc-123" << "blob:abc-123";
        QTest::addRow("data") << "data:image/png;base64,AAAA" << "data:image/png;base64,AAAA";
        QTest::addRow("rooted path") << "/uploads/a.jpg" << base + "/uploads/a.jpg";
        QTest::addRow("relative path") << "uploads/a.jpg" << base + "/uploads/a.jpg";
        QTest::addRow("bare name") << "a.jpg" << base + "/a.jpg";
    }
    void normalizeUrl()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // Has to come before the call: with no settings registered, normalizeUrl() would return
        // the path without a server.
        registerSettings(dir, QStringLiteral("http"), QStringLiteral("srv.test"), QStringLiteral("8080"));
        QCOMPARE(ImageService::normalizeUrl(path), expected);
    }

    void normalizeUrlWithoutSettingsLeavesThePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addRow("rooted") << QStringLiteral("/uploads/a.jpg");
        QTest::addRow("relative") << QStringLiteral("uploads/a.jpg");
    }
    void normalizeUrlWithoutSettingsLeavesThePath()
    {
        QFETCH(QString, path);
        // Makes sure the precondition holds. Settings left over from an earlier test would put a
        // server in front of the path and make the comparisons fail for an unrelated reason.
        QVERIFY(!Registry::instance().isRegistered<SettingsService>());
        QCOMPARE(ImageService::normalizeUrl(path), path);
        QCOMPARE(ImageService::logoUrl(path), path);
    }

    // Guards against the server address being remembered from the first call: the same path must
    // give a different address once the settings have changed.
    void normalizeUrlReadsTheServerAtEachCall()
    {
        QTemporaryDir dir;
        SettingsService *settings = registerSettings(dir, QStringLiteral("http"), QStringLiteral("srv.test"), QStringLiteral("8080"));
        QCOMPARE(ImageService::normalizeUrl(QStringLiteral("/uploads/a.jpg")), QStringLiteral("http://srv.test:8080/uploads/a.jpg"));
        // The order here is host, port, scheme, while registerSettings() takes scheme, host, port.
        // The wait lets the update finish before the address is built again.
        QCoro::waitFor(settings->updateSettings(QStringLiteral("agence.ma"), QStringLiteral("443"), QStringLiteral("https")));
        // The port is written out even though 443 is the default for https. The results are
        // compared as text, so dropping it would fail.
        QCOMPARE(ImageService::normalizeUrl(QStringLiteral("/uploads/a.jpg")), QStringLiteral("https://agence.ma:443/uploads/a.jpg"));
    }

    void logoUrl_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("http://srv.test:8080");
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("address") << "https://cdn.test/logo.png" << "https://cdn.test/logo.png";
        QTest::addRow("anything beginning with http") << "httpdocs/logo.png" << "httpdocs/logo.png";
        QTest::addRow("rooted path") << "/uploads/logo.png" << base + "/uploads/logo.png";
        // Without a leading "/" the path would run into the port number.
        QTest::addRow("relative path") << "uploads/logo.png" << base + "/uploads/logo.png";
        QTest::addRow("data is a path here") << "data:x" << base + "/data:x";
    }
    void logoUrl()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        registerSettings(dir, QStringLiteral("http"), QStringLiteral("srv.test"), QStringLiteral("8080"));
        QCOMPARE(ImageService::logoUrl(path), expected);
    }

    // The name alone decides, by its last extension and without regard to case. "photo.png.zip"
    // counts as a zip, and "jpg" without a dot has no extension at all.
    void isImage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("image");
        QTest::addRow("jpg") << "photo.jpg" << true;
        QTest::addRow("capital JPG") << "PHOTO.JPG" << true;
        QTest::addRow("jpeg") << "a.jpeg" << true;
        QTest::addRow("png in a path") << "/home/agent/scans/carte.Png" << true;
        QTest::addRow("webp") << "a.webp" << true;
        QTest::addRow("gif") << "a.gif" << true;
        QTest::addRow("bmp") << "a.bmp" << true;
        QTest::addRow("pdf") << "permis.pdf" << false;
        QTest::addRow("bare jpg") << "jpg" << false;
        QTest::addRow("no extension") << "photo" << false;
        QTest::addRow("image then archive") << "photo.png.zip" << false;
        QTest::addRow("empty") << "" << false;
    }
    void isImage()
    {
        QFETCH(QString, name);
        QFETCH(bool, image);
        QCOMPARE(ImageService::isImage(name), image);
    }

    // Text starting with "/uploads/" or "/api/" belongs to the server, and other text that is no
    // web address is taken as a local file. So "uploads/a.jpg" without its slash is local for the
    // viewer, although normalizeUrl() would join the same text to the server.
    void viewerClassification_data()
    {
        QTest::addColumn<QVariant>("image");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QUrl>("url");
        const QString base = QStringLiteral("http://srv.test:8080");
        QTest::addRow("address") << QVariant(QStringLiteral("https://cdn.test/a.jpg")) << int(ImageService::Remote)
                                 << QUrl(QStringLiteral("https://cdn.test/a.jpg"));
        QTest::addRow("uploads path") << QVariant(QStringLiteral("/uploads/a.jpg")) << int(ImageService::Remote)
                                      << QUrl(base + QStringLiteral("/uploads/a.jpg"));
        QTest::addRow("api path") << QVariant(QStringLiteral("/api/voiture_images/3/file")) << int(ImageService::Remote)
                                  << QUrl(base + QStringLiteral("/api/voiture_images/3/file"));
        QTest::addRow("relative uploads is local") << QVariant(QStringLiteral("uploads/a.jpg")) << int(ImageService::LocalFile)
                                                   << QUrl::fromLocalFile(QStringLiteral("uploads/a.jpg"));
        QTest::addRow("local path text") << QVariant(QStringLiteral("/home/agent/a.jpg")) << int(ImageService::LocalFile)
                                         << QUrl::fromLocalFile(QStringLiteral("/home/agent/a.jpg"));
        QTest::addRow("file URL") << QVariant(QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))) << int(ImageService::LocalFile)
                                  << QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"));
        // A custom type needs fromValue() to go into a QVariant. The service has to take the path
        // out again and arrive at the same URL as for plain text.
        QTest::addRow("picked file") << QVariant::fromValue(PickedFile::fromPath(QStringLiteral("/tmp/none.png")))
                                     << int(ImageService::LocalFile) << QUrl::fromLocalFile(QStringLiteral("/tmp/none.png"));
        QTest::addRow("nothing") << QVariant() << int(ImageService::Unknown) << QUrl();
        // A number could be converted to the text "42" and then pass for a local file name. The
        // row makes sure that the type is looked at before any such conversion.
        QTest::addRow("a number") << QVariant(42) << int(ImageService::Unknown) << QUrl();
    }
    void viewerClassification()
    {
        QFETCH(QVariant, image);
        QFETCH(int, kind);
        QFETCH(QUrl, url);
        QTemporaryDir dir;
        registerSettings(dir, QStringLiteral("http"), QStringLiteral("srv.test"), QStringLiteral("8080"));
        // The kind travels as an int because the data column is declared as int. The last check
        // ties downloading to it: possible for Remote, refused for LocalFile and Unknown.
        QCOMPARE(int(ImageService::viewerSource(image)), kind);
        QCOMPARE(ImageService::viewerImageUrl(image), url);
        QCOMPARE(ImageService::canDownload(image), kind == ImageService::Remote);
    }

    // The two flags are independent. Download depends on where the image comes from, not on
    // whether it loads, and broken is for a viewer that was given no image; a local file has
    // neither.
    void viewerPageShowsDownloadForServerImagesOnly_data()
    {
        QTest::addColumn<QVariant>("image");
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("broken");
        QTest::addRow("server path") << QVariant(QStringLiteral("/uploads/a.jpg")) << true << false;
        QTest::addRow("address") << QVariant(QStringLiteral("http://127.0.0.1:9/a.jpg")) << true << false;
        QTest::addRow("relative path") << QVariant(QStringLiteral("uploads/a.jpg")) << false << false;
        QTest::addRow("local file") << QVariant(QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))) << false << false;
        QTest::addRow("nothing") << QVariant() << false << true;
    }
    void viewerPageShowsDownloadForServerImagesOnly()
    {
        QFETCH(QVariant, image);
        QFETCH(bool, download);
        QFETCH(bool, broken);
        TestApp app;
        // The app must be running first, since openViewer() shows its page through the Navigator
        // and the next line reads it back from there.
        QVERIFY(app.start());
        ImageService::openViewer(image, QStringLiteral("Photo départ"));
        QObject *page = Navigator::instance().currentPage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("imageViewerPage"));
        QCOMPARE(child(page, "imageViewerDownload")->isVisible(), download);
        QCOMPARE(child(page, "imageViewerBroken")->isVisible(), broken);
        QCOMPARE(child(page, "imageViewerZoom")->isVisible(), !broken);
        // An image that fails to load reports it through zoomError inside the zoom view, which
        // stays visible. That is why this row still expects imageViewerBroken to be hidden.
        if (QTest::currentDataTag() == QByteArrayLiteral("server path")) {
            QTRY_VERIFY(child(page, "zoomError")->isVisible()); // nothing answers on the default server
            QVERIFY(app.screenshot(QStringLiteral("ImageViewer-light-fr")));
        }
        // The close button takes the page away.
        child<QQuickItem>(page, "imageViewerClose")->setProperty("focus", true);
        // Emits the signal directly instead of clicking, so the handler runs even while the stack
        // is still fading and takes no input.
        QMetaObject::invokeMethod(child(page, "imageViewerClose"), "clicked");
        // Depth 1 is the page beneath the viewer: closing must remove the viewer and nothing more.
        QTRY_COMPARE(Navigator::instance().depth(), 1);
    }

    void viewerZoomStaysWithinItsLimits()
    {
        TestApp app;
        QVERIFY(app.start());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.png"));
        // The viewer needs a file it can really decode, because the test waits for the Ready
        // status before it turns the wheel.
        QImage(400, 300, QImage::Format_RGB32).save(path);
        ImageService::openViewer(QVariant(path), QStringLiteral("Zoom"));
        QObject *page = Navigator::instance().currentPage();
        QQuickItem *zoom = child(page, "imageViewerZoom");
        QTRY_COMPARE(zoom->property("status").toInt(), 1); // Image.Ready
        QVERIFY(TestWaits::stackSettled(app.window())); // the stack takes no input while it fades
        // The events are sent to the window and find their item by position, so the centre of the
        // zoom view is converted to scene coordinates.
        const QPoint centre = zoom->mapToScene(QPointF(zoom->width() / 2, zoom->height() / 2)).toPoint();
        // Sends 40 notches, 120 being the angle of one notch, with the sign of steps giving the
        // direction. That is meant to overshoot: the second run has to cross the whole range from
        // 4.0 down to 0.5 and still stop at the limit.
        auto wheel = [&](int steps) {
            for (int i = 0; i < 40; ++i) {
                QWheelEvent event(centre, app.window()->mapToGlobal(centre), QPoint(), QPoint(0, 120 * steps),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(app.window(), &event);
            }
        };
        wheel(1);
        QTRY_COMPARE(zoom->property("zoom").toDouble(), 4.0);
        wheel(-1);
        QTRY_COMPARE(zoom->property("zoom").toDouble(), 0.5);
    }

    // Ctrl + (or Ctrl =, the same key without shift) zooms in, Ctrl - zooms out, within the limits.
    void viewerZoomsWithTheKeys_data()
    {
        QTest::addColumn<int>("key");
        // The limit also tells the direction: above 1 the key must enlarge, below 1 it must
        // shrink.
        QTest::addColumn<double>("limit");
        QTest::addRow("Ctrl +") << int(Qt::Key_Plus) << 4.0;
        QTest::addRow("Ctrl =") << int(Qt::Key_Equal) << 4.0;
        QTest::addRow("Ctrl -") << int(Qt::Key_Minus) << 0.5;
    }
    void viewerZoomsWithTheKeys()
    {
        QFETCH(int, key);
        QFETCH(double, limit);
        TestApp app;
        QVERIFY(app.start());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.png"));
        QImage(400, 300, QImage::Format_RGB32).save(path);
        ImageService::openViewer(QVariant(path), QStringLiteral("Zoom"));
        QObject *page = Navigator::instance().currentPage();
        QQuickItem *zoom = child(page, "imageViewerZoom");
        QTRY_COMPARE(zoom->property("status").toInt(), 1); // Image.Ready
        QVERIFY(TestWaits::stackSettled(app.window()));
        UserDriver user(app.window());
        // Key presses and shortcuts reach only an active window, so the test waits for activation
        // before it presses anything.
        app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(app.window()));
        QCOMPARE(zoom->property("zoom").toDouble(), 1.0);
        user.key(Qt::Key(key), Qt::ControlModifier);
        // One press has to move the zoom the right way before the presses are repeated, so a key
        // bound to the wrong direction shows up here.
        QTRY_VERIFY(limit > 1 ? zoom->property("zoom").toDouble() > 1.0 : zoom->property("zoom").toDouble() < 1.0);
        // Held at the limit however often the keys are pressed.
        for (int i = 0; i < 12; ++i)
            user.key(Qt::Key(key), Qt::ControlModifier);
        // Thirteen presses in all, one above and twelve in the loop, must cover the way from 1.0
        // to 4.0 or to 0.5. A smaller step per key would need a longer loop.
        QTRY_COMPARE(zoom->property("zoom").toDouble(), limit);
    }

    void downloadOpensOnlyWebAddresses()
    {
        QTemporaryDir dir;
        // With this scheme "/uploads/a.jpg" becomes an ftp address on srv.test. It still counts as
        // a server image, so the refusal must come from the scheme.
        registerSettings(dir, QStringLiteral("ftp"), QStringLiteral("srv.test"), QStringLiteral("21"));
        QSignalSpy shown(&ToastService::instance(), &ToastService::shown);
        // A server path on a server that is not reached over the web is not handed to the system.
        QVERIFY(!ImageService::openExternally(QStringLiteral("/uploads/a.jpg")));
        // Local files are never downloaded.
        QVERIFY(!ImageService::openExternally(QUrl::fromLocalFile(QStringLiteral("/etc/passwd"))));
        // One toast for each refused call. In the signal's arguments, index 1 is the title and
        // index 2 the message.
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.at(0).at(1).toString(), QStringLiteral("Erreur"));
        QCOMPARE(shown.at(0).at(2).toString(), QStringLiteral("Impossible de télécharger l'image"));
        // The toast service is a singleton that cleanup() does not touch, so its toasts are
        // removed here.
        ToastService::instance().clear();
    }

    // The request goes to the stub in both rows; only the configured host changes. Headers that
    // identify the user may travel when both agree and must be removed when they differ.
    void credentialsStayOnTheConfiguredServer_data()
    {
        QTest::addColumn<QString>("configuredHost");
        QTest::addColumn<bool>("kept");
        QTest::addRow("same server") << QStringLiteral("127.0.0.1") << true;
        QTest::addRow("another host") << QStringLiteral("api.agence.ma") << false;
    }
    void credentialsStayOnTheConfiguredServer()
    {
        QFETCH(QString, configuredHost);
        QFETCH(bool, kept);
        ApiStub stub;
        QVERIFY(stub.start());
        QTemporaryDir dir;
        // The stub's port is used in both rows, so the second differs from the configured server
        // by its host alone.
        registerSettings(dir, QStringLiteral("http"), configuredHost, QString::number(stub.port()));
        ImageService::setCacheDirectory(dir.filePath(QStringLiteral("cache")));
        QQmlEngine engine;
        // The engine creates its network manager on first use, so the cache is attached before
        // networkAccessManager() is called.
        ImageService::attachCache(&engine);
        QNetworkAccessManager *nam = engine.networkAccessManager();
        QNetworkRequest request(QUrl(stub.baseUrl().toString() + QStringLiteral("/uploads/none.png")));
        request.setRawHeader("Authorization", "Bearer secret");
        request.setRawHeader("X-Societe-Code", "AG1");
        QNetworkReply *reply = nam->get(request);
        QCoro::waitFor(qCoro(reply).waitForFinished());
        reply->deleteLater();
        // The file does not exist on the stub, which does not matter: the test looks at the
        // headers that arrived, and the path check confirms that they belong to this request.
        const StubRequest seen = stub.lastRequest();
        QCOMPARE(seen.path, QStringLiteral("/uploads/none.png"));
        QCOMPARE(seen.header(QStringLiteral("Authorization")).isEmpty(), !kept);
        QCOMPARE(seen.header(QStringLiteral("X-Societe-Code")).isEmpty(), !kept);
        // The directory disappears together with dir at the end of the test, so the service must
        // not keep pointing at it.
        ImageService::setCacheDirectory({});
    }

    void secondShowingComesFromTheCache()
    {
        ApiStub stub;
        QVERIFY(stub.start());
        const QString path = upload(stub, QStringLiteral("voiture.png"), pngBytes(640, 480, QColor(0x63, 0x66, 0xF1)));
        QVERIFY(path.startsWith(QLatin1String("/uploads/")));
        QTemporaryDir dir;
        registerSettings(dir, QStringLiteral("http"), QStringLiteral("127.0.0.1"), QString::number(stub.port()));
        ImageService::setCacheDirectory(dir.filePath(QStringLiteral("cache")));
        // Forgets the upload, so that counting starts with the first showing.
        stub.clearRequests();

        // Each showing is a fresh engine, as after a restart: only the disk cache is shared.
        for (int showing = 1; showing <= 2; ++showing) {
            ControlHost host;
            QVERIFY(host.ready());
            QQuickItem *thumb = host.create("Thumbnail { size: 96; path: \"" + path.toUtf8() + "\" }");
            QVERIFY(thumb);
            QTRY_COMPARE(thumb->property("status").toInt(), 1); // Image.Ready
            // The expected count is 1 in both rounds: the first showing fetches the file, and the
            // second must become Ready without raising the count to 2.
            QCOMPARE(requestsFor(stub, path), 1);
        }
        ImageService::setCacheDirectory({});
    }

    // Covers three ways to fail: a path the server does not have, bytes that are no picture, and a
    // local file that is missing. The thumbnails share the child name "imageFallback", so one test
    // body serves them all.
    void failedImageShowsTheFallback_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("icon");
        QTest::addRow("thumbnail default") << QByteArray("Thumbnail { size: 64; path: \"/uploads/missing.png\" }")
                                           << QStringLiteral("broken_image");
        QTest::addRow("thumbnail fallback") << QByteArray("Thumbnail { size: 64; path: \"/uploads/missing.png\"; fallbackIcon: \"person\" }")
                                            << QStringLiteral("person");
        QTest::addRow("memory bytes") << QByteArray("MemoryThumbnail { bytes: \"not an image\" }") << QStringLiteral("broken_image");
        QTest::addRow("local file") << QByteArray("LocalThumbnail { path: \"/nonexistent/x.png\" }") << QStringLiteral("broken_image");
    }
    void failedImageShowsTheFallback()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, icon);
        ApiStub stub;
        QVERIFY(stub.start());
        QTemporaryDir dir;
        registerSettings(dir, QStringLiteral("http"), QStringLiteral("127.0.0.1"), QString::number(stub.port()));
        ImageService::setCacheDirectory(dir.filePath(QStringLiteral("cache")));
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *image = host.create(qml);
        QVERIFY(image);
        // Loading may finish later, so the fallback is examined only after the image has reported
        // its error.
        QTRY_COMPARE(image->property("status").toInt(), 3); // Image.Error
        QQuickItem *fallback = child(image, "imageFallback");
        QVERIFY(fallback->isVisible());
        QCOMPARE(fallback->property("name").toString(), icon);
        ImageService::setCacheDirectory({});
    }

    // The bytes are set from C++ after creation, so the control must react to a change of the
    // property and not just to its first value.
    void memoryThumbnailDecodesBytes()
    {
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *image = host.create("MemoryThumbnail { }");
        QVERIFY(image);
        image->setProperty("bytes", pngBytes(50, 30, Qt::red));
        QTRY_COMPARE(image->property("status").toInt(), 1);
        // The picture is 50 by 30 and the QML sets no size, so 100 and 14 are the control's own
        // defaults and do not follow the picture.
        QCOMPARE(image->width(), 100.0);
        QCOMPARE(image->property("radius").toDouble(), 14.0);
    }
};

// The class is declared in a .cpp file, so its meta-object code has to be included below; without
// it the program would not link.
QTEST_MAIN(TestControlsImages)
#include "tst_controls_images.moc"
