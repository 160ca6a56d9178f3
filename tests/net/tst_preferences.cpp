// Preference writes the store refuses: the operation fails and its caller hears of it.
#include "core/app_error.h"
#include "core/services/toast_service.h"
#include "core/settings_service.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <memory>

namespace {

/// The message the task failed with, "" when it succeeded.
QString failureOf(QCoro::Task<> task)
{
    // Stays empty on success, so the tests compare with QString() to say that a write went
    // through.
    QString message;
    // Passed as parameters because captures would live in the temporary lambda object and not in
    // the coroutine frame.
    QCoro::waitFor([](QCoro::Task<> t, QString &out) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const AppError &e) {
            out = e.message();
        } catch (...) {
            out = QStringLiteral("<not an AppError>");
        }
    }(std::move(task), message));
    return message;
}

// Taken from the service, so a new wording there does not break these tests.
const QString kRefused = QString::fromUtf8(SettingsService::WriteFailedMessage);

} // namespace

// Each row gets a new service on its own file. The test then puts a folder in the file's place,
// makes a change and looks at the error, the value in memory and the toasts.
class TstPreferences : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QString _path;
    std::unique_ptr<SettingsService> _settings;

    /// The store can no longer be written: a folder stands where the file was.
    void breakStore() const
    {
        // The file has to go first, since mkpath cannot create a folder under a name that a file
        // holds.
        QVERIFY(QFile::remove(_path));
        QVERIFY(QDir().mkpath(_path));
    }

private slots:
    void init()
    {
        // The toast service is shared by the whole process, so a toast from an earlier row could
        // still be showing.
        ToastService::instance().clear();
        // The row name keeps the files apart: "server settings" gives prefs-server_settings.ini.
        _path = _dir.filePath(QStringLiteral("prefs-%1.ini").arg(QTest::currentDataTag()).replace(' ', '_'));
        // An earlier run of the same name may have left a folder or a file here, so both are
        // removed before the service opens the path.
        QDir(_path).removeRecursively();
        QFile::remove(_path);
        _settings = std::make_unique<SettingsService>(_path);
        QCoro::waitFor(_settings->init());
        // Writable to begin with.
        QCOMPARE(failureOf(_settings->changeLanguage(QStringLiteral("fr"))), QString());
        // breakStore() needs this file, because it fails if there is nothing to remove.
        QVERIFY(QFile::exists(_path));
    }

    // Drops the service before the next init() clears the path under it.
    void cleanup() { _settings.reset(); }

    void refusedWritesFailTheOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addRow("server settings") << "updateSettings";
        QTest::addRow("remembered user") << "setRememberedUser";
        QTest::addRow("language") << "changeLanguage";
    }

    void refusedWritesFailTheOperation()
    {
        QFETCH(QString, operation);
        breakStore();
        QString failure;
        if (operation == "updateSettings")
            failure = failureOf(_settings->updateSettings(QStringLiteral("10.0.0.9"), QStringLiteral("8443"),
                                                          QStringLiteral("https"), QStringLiteral("ATLAS")));
        else if (operation == "setRememberedUser")
            failure = failureOf(_settings->setRememberedUser(QStringLiteral("karim"), QStringLiteral("/uploads/k.png")));
        else
            failure = failureOf(_settings->changeLanguage(QStringLiteral("ar")));
        // The three operations fail with the same text, whichever value was being written.
        QCOMPARE(failure, kRefused);
        // This run goes on with what the user chose; the next start will not have it.
        if (operation == "updateSettings")
            QCOMPARE(_settings->baseUrl(), QStringLiteral("https://10.0.0.9:8443"));
        else if (operation == "setRememberedUser")
            QCOMPARE(_settings->rememberedUsername(), QStringLiteral("karim"));
        else
            QCOMPARE(_settings->currentLanguage(), QStringLiteral("ar"));
        QVERIFY(!ToastService::instance().isShowing()); // the service itself tells no one
    }

    void aRepairedStoreTakesWritesAgain()
    {
        breakStore();
        QCOMPARE(failureOf(_settings->changeLanguage(QStringLiteral("ar"))), kRefused);
        // The same service object is used on, so it must recover without a restart once the path
        // is free.
        QVERIFY(QDir(_path).removeRecursively());
        QCOMPARE(failureOf(_settings->changeLanguage(QStringLiteral("ar"))), QString());
        // Reads the file through a separate QSettings object, so the check does not rely on the
        // value the service holds.
        const QSettings stored(_path, QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("language_code")).toString(), QStringLiteral("ar"));
    }

    void screenVariantsShowTheFailure_data()
    {
        QTest::addColumn<bool>("broken");
        QTest::addRow("refused") << true;
        QTest::addRow("written") << false;
    }

    void screenVariantsShowTheFailure()
    {
        QFETCH(bool, broken);
        if (broken)
            breakStore();
        // Connected before the calls, which report their failure by toast and not to the caller.
        QSignalSpy toasts(&ToastService::instance(), &ToastService::shown);
        _settings->switchLanguage(QStringLiteral("ar"));
        _settings->updateSettingsFromQml(QStringLiteral("10.0.0.9"), QStringLiteral("443"), QStringLiteral("https"), {});
        // One toast for each of the two refused calls. No event loop runs in between, so the
        // toasts must come before the calls return.
        QCOMPARE(toasts.size(), broken ? 2 : 0);
        for (const QList<QVariant> &toast : std::as_const(toasts)) {
            QCOMPARE(toast.at(0).value<ToastService::Kind>(), ToastService::Kind::Error);
            QCOMPARE(toast.at(1).toString(), QStringLiteral("Erreur"));
            QCOMPARE(toast.at(2).toString(), kRefused);
        }
        // Without a toast the values must really be in the file; silence alone would prove
        // nothing.
        if (!broken) {
            const QSettings stored(_path, QSettings::IniFormat);
            QCOMPARE(stored.value(QStringLiteral("language_code")).toString(), QStringLiteral("ar"));
            QCOMPARE(stored.value(QStringLiteral("server_ip")).toString(), QStringLiteral("10.0.0.9"));
        }
    }
};

QTEST_MAIN(TstPreferences)
#include "tst_preferences.moc"
