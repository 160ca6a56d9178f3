/*
 * Runs the settings service on an ini file in a temporary directory, changes it through its
 * coroutines and checks the outcome from two sides: the running service, and a second service
 * started on the same path. Where the stored form matters, the file is also opened with QSettings.
 * Each case makes its own directory, so no stored value passes from one case to the next.
 */
#include "core/settings_service.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

namespace {
// Waits for init() to finish before handing the service over, so a case does not read values while
// they are still being loaded. The caller owns the service.
std::unique_ptr<SettingsService> started(const QString &path)
{
    auto settings = std::make_unique<SettingsService>(path);
    QCoro::waitFor(settings->init());
    return settings;
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void firstStartUsesTheDefaults()
    {
        QTemporaryDir dir;
        auto settings = started(dir.filePath(QStringLiteral("p.ini")));
        QCOMPARE(settings->baseUrl(), QStringLiteral("https://") + SettingsService::defaultServerHost() + QStringLiteral(":443"));
        QCOMPARE(settings->currentLanguage(), QStringLiteral("fr"));
        QCOMPARE(settings->localeName(), QStringLiteral("fr_MA"));
        QVERIFY(!settings->rightToLeft());
        QVERIFY(settings->societeCode().isEmpty());
        QVERIFY(settings->rememberedUsername().isEmpty());
    }

    void changesAreStoredAndReadBackAtTheNextStart_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("baseUrl");
        QTest::addRow("plain http on 80") << "80" << "http" << "AGENCE7" << "http://10.0.0.5:80";
        QTest::addRow("https keeps its port") << "443" << "https" << "" << "https://10.0.0.5:443";
        QTest::addRow("values stored unchanged") << " 8080" << "http" << " X " << "http://10.0.0.5: 8080";
    }
    void changesAreStoredAndReadBackAtTheNextStart()
    {
        QFETCH(QString, port);
        QFETCH(QString, protocol);
        QFETCH(QString, code);
        QFETCH(QString, baseUrl);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        {
            // The block destroys this service before the next one starts, so `again` has to find
            // the values in the store.
            auto settings = started(path);
            QSignalSpy urlSpy(settings.get(), &SettingsService::baseUrlChanged);
            QCoro::waitFor(settings->updateSettings(QStringLiteral("10.0.0.5"), port, protocol, code));
            QCOMPARE(settings->baseUrl(), baseUrl);
            QVERIFY(urlSpy.count() >= 1);
        }
        auto again = started(path);
        QCOMPARE(again->baseUrl(), baseUrl);
        QCOMPARE(again->societeCode(), code);
        // An absent company code is stored as the empty text, so requests stop carrying it.
        QSettings ini(path, QSettings::IniFormat);
        // Tells a key stored with an empty text from a missing key; the comparison below cannot,
        // since toString() gives an empty text for both.
        QVERIFY(ini.contains(QStringLiteral("societe_code")));
        QCOMPARE(ini.value(QStringLiteral("societe_code")).toString(), code);
    }

    void rememberedUserWithoutPhotoStoresAnEmptyText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        auto settings = started(path);
        QCoro::waitFor(settings->setRememberedUser(QStringLiteral("admin"), QStringLiteral("/uploads/a.jpg")));
        // No photo is passed this time, so the one stored for "admin" must be overwritten;
        // otherwise "karim" would keep it.
        QCoro::waitFor(settings->setRememberedUser(QStringLiteral("karim")));
        QSettings ini(path, QSettings::IniFormat);
        QVERIFY(ini.contains(QStringLiteral("remembered_user_photo")));
        QCOMPARE(ini.value(QStringLiteral("remembered_user_photo")).toString(), QString());
        QCOMPARE(started(path)->rememberedUsername(), QStringLiteral("karim"));
    }

    void languageSwitchesAtOnceAndOpensTheNextStart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.ini"));
        auto settings = started(path);
        QSignalSpy spy(settings.get(), &SettingsService::currentLanguageChanged);
        QCoro::waitFor(settings->changeLanguage(QStringLiteral("ar")));
        QCOMPARE(spy.count(), 1);
        QVERIFY(settings->rightToLeft());
        // The first service is still alive here, so the language must be stored once
        // changeLanguage() finishes, not when the service is destroyed.
        QCOMPARE(started(path)->localeName(), QStringLiteral("ar_MA"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
