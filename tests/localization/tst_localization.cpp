/*
 * Exercises the French and Arabic text table behind AppTranslations, from the raw JSON up to live
 * QML bindings. The file itself is parsed first and its keys compared with those a loaded table
 * reports; lookups, language switches and failed loads then run on tables local to each test. The
 * last tests go through Qt, with the table as installed translator answering qsTr() and then as
 * QML singleton. Of the tests, only the singleton one changes the shared instance, which is why
 * its language is put back to French after each run.
 */
#include "core/localization/app_translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Links the static QML plugin into the test executable; `import Zorlen` in the singleton test
// depends on it.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

const QString appTable = QString::fromLatin1(AppTranslations::defaultTablePath);
// Read from the source tree, not from the resources. The macro must expand to a string literal,
// since it is joined to the path at compile time.
const QString partialTable = QStringLiteral(ZORLEN_SOURCE_DIR "/tests/localization/partial_table.json");

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot with a `_data` partner
// runs once per row, and cleanup() follows each of those runs.
class TestLocalization : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void tableHasEveryKeyInBothLanguages();
    void lookup_data();
    void lookup();
    void setLanguage_data();
    void setLanguage();
    void unreadableTable_data();
    void unreadableTable();
    void qsTrThroughInstalledTranslator();
    void qmlBindingFollowsRetranslate();
    void qmlSingletonIsTheSharedInstance();
};

void TestLocalization::initTestCase()
{
    // A failure here stops Qt Test from running the test functions, so a missing resource shows up
    // once and not as a failure in each of them.
    QVERIFY2(QFile::exists(appTable), "the translation table is not in the resources");
}

void TestLocalization::cleanup()
{
    // Runs even when a test stopped early at a failed check, so a shared instance left in Arabic
    // can't leak into the next test.
    AppTranslations::instance()->setLanguage(QStringLiteral("fr"));
}

void TestLocalization::tableHasEveryKeyInBothLanguages()
{
    QFile file(appTable);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(raw, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(document.isObject());

    const QJsonObject root = document.object();
    // The exact size is pinned: adding or removing a key means changing this number too.
    QCOMPARE(root.size(), 213);
    // A repeated key would silently collapse into one entry of the parsed object.
    const auto entries = QString::fromUtf8(raw).count(QRegularExpression(QStringLiteral(R"(^  "[a-z0-9_]+": \{$)"),
                                                                          QRegularExpression::MultilineOption));
    // The count depends on the file's layout: each key on its own line, indented by two spaces,
    // with the opening brace ending the line. With 213 distinct keys and one of them written
    // twice, the text gives 214 matches against 213 parsed entries. Reindenting the file breaks
    // this check even if no text changes.
    QCOMPARE(entries, root.size());

    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        const QByteArray key = it.key().toUtf8();
        // Stricter than the pattern used for counting: lower-case words or digits joined by single
        // underscores. `step_1_company_desc` passes, while a leading, trailing or doubled
        // underscore fails.
        QVERIFY2(QRegularExpression(QStringLiteral("^[a-z0-9]+(_[a-z0-9]+)*$")).match(it.key()).hasMatch(), key);
        QVERIFY2(it.value().isObject(), key);
        const QJsonObject texts = it.value().toObject();
        QVERIFY2(texts.value(QStringLiteral("fr")).isString(), key + " has no French text");
        QVERIFY2(texts.value(QStringLiteral("ar")).isString(), key + " has no Arabic text");
        // Trimmed for this check only, so a text of nothing but blanks is refused. Outer spaces
        // are otherwise legitimate: the French `workflow_summary` ends with one, and lookup_data()
        // expects it back.
        QVERIFY2(!texts.value(QStringLiteral("fr")).toString().trimmed().isEmpty(), key + " has an empty French text");
        QVERIFY2(!texts.value(QStringLiteral("ar")).toString().trimmed().isEmpty(), key + " has an empty Arabic text");
    }

    AppTranslations table(nullptr);
    QVERIFY(table.load());
    QVERIFY(!table.isEmpty());
    const QVariantMap locales = table.keys();
    // Both map types return their keys sorted, so `ar_MA` comes first and the order of entries in
    // the file has no effect on these three comparisons.
    QCOMPARE(locales.keys(), (QStringList{QStringLiteral("ar_MA"), QStringLiteral("fr_MA")}));
    QCOMPARE(locales.value(QStringLiteral("fr_MA")).toMap().keys(), root.keys());
    QCOMPARE(locales.value(QStringLiteral("ar_MA")).toMap().keys(), root.keys());
}

void TestLocalization::lookup_data()
{
    // The values of each row must follow the order of these columns. Plain literals are stored as
    // QString, which is what QFETCH later asks for.
    QTest::addColumn<QString>("tablePath");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString logoutFr = QStringLiteral("Êtes-vous sûr de vouloir vous déconnecter ?");
    const QString logoutAr = QStringLiteral("هل أنت متأكد أنك تريد تسجيل الخروج؟");
    // addRow() reads the row name as a printf-style format, so a percent sign in a name would have
    // to be doubled.
    QTest::addRow("fr key") << appTable << "fr" << "logout_confirm" << logoutFr;
    QTest::addRow("ar key") << appTable << "ar" << "logout_confirm" << logoutAr;
    QTest::addRow("ar locale name") << appTable << "ar_MA" << "logout_confirm" << logoutAr;
    // A language that is neither French nor Arabic, the empty one included, gets the French text
    // and not the key.
    QTest::addRow("other language -> French") << appTable << "en" << "logout_confirm" << logoutFr;
    QTest::addRow("empty language -> French") << appTable << "" << "logout_confirm" << logoutFr;
    QTest::addRow("same text fr") << appTable << "fr" << "zorlen_inspections" << "ZORLEN";
    QTest::addRow("same text ar") << appTable << "ar" << "zorlen_inspections" << "ZORLEN";
    QTest::addRow("two lines fr") << appTable << "fr" << "start_with_zorlen_today"
                                  << QStringLiteral("Démarrez avec\nZORLEN Aujourd'hui");
    QTest::addRow("two lines ar") << appTable << "ar" << "your_agency_digitalized" << QStringLiteral("وكالتك،\nرقمية");
    QTest::addRow("blank lines") << appTable << "fr" << "administration" << "Administration";
    QTest::addRow("paragraphs") << appTable << "ar" << "finances_info"
                                << QStringLiteral("المالية\n\nإدارة الإيصالات والفواتير والتأمينات والرسوم الإضافية.");
    QTest::addRow("English word in French") << appTable << "fr" << "fuel_percent" << "Fuel %";
    QTest::addRow("its Arabic text") << appTable << "ar" << "fuel_percent" << QStringLiteral("مستوى الوقود %");
    QTest::addRow("English title in French") << appTable << "fr" << "documents_expiring" << "Documents Expiring";
    QTest::addRow("its Arabic title") << appTable << "ar" << "documents_expiring"
                                      << QStringLiteral("مستندات منتهية الصلاحية");
    QTest::addRow("final space kept") << appTable << "fr" << "workflow_summary" << QStringLiteral("Résumé global ");
    QTest::addRow("double space kept") << appTable << "fr" << "step_1_company_desc"
                                       << QStringLiteral("Saisissez : Téléphone, Adresse  (Obligatoire).");
    QTest::addRow("emoji") << appTable << "fr" << "actual_delivery_date"
                           << QStringLiteral("📅 Date et heure de livraison réelle");
    // An unknown key comes back unchanged in either language, so a missing text shows its key on
    // screen. The empty key follows the same rule and yields an empty text.
    QTest::addRow("unknown key fr") << appTable << "fr" << "not_a_key" << "not_a_key";
    QTest::addRow("unknown key ar") << appTable << "ar" << "also_not_a_key" << "also_not_a_key";
    QTest::addRow("empty key") << appTable << "ar" << "" << "";
    // The fallback goes one way. Arabic falls back to French when its text is missing or empty,
    // but French never borrows the Arabic: `arabic_only` asked in French gives the key itself.
    QTest::addRow("partial: both") << partialTable << "ar" << "greeting" << QStringLiteral("مرحباً");
    QTest::addRow("partial: missing ar -> fr") << partialTable << "ar" << "french_only"
                                               << QStringLiteral("Seulement en français");
    QTest::addRow("partial: empty ar -> fr") << partialTable << "ar" << "empty_arabic" << "Arabe vide";
    QTest::addRow("partial: no fr fallback") << partialTable << "fr" << "arabic_only" << "arabic_only";
    QTest::addRow("partial: ar only") << partialTable << "ar" << "arabic_only" << QStringLiteral("بالعربية فقط");
}

void TestLocalization::lookup()
{
    QFETCH(QString, tablePath);
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    AppTranslations table(nullptr);
    QVERIFY(table.load(tablePath));
    table.setLanguage(language);
    // Checks both ways to choose a language: the one set on the table, then the one passed with
    // the call. They must treat names alike, so `ar_MA` or `en` gives the same text either way.
    QCOMPARE(table.text(key), expected);
    QCOMPARE(table.text(key, language), expected);
}

void TestLocalization::setLanguage_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("emitted");

    // The last column counts change signals, which depend on the resulting language and not on the
    // code passed. From `ar`, `en` resolves to `fr` and emits once; from `fr`, `de` also resolves
    // to `fr`, so nothing changed and nothing is emitted.
    QTest::addRow("fr -> ar") << "fr" << "ar" << "ar" << 1;
    QTest::addRow("ar -> fr") << "ar" << "fr" << "fr" << 1;
    QTest::addRow("same language") << "ar" << "ar" << "ar" << 0;
    QTest::addRow("locale name") << "fr" << "ar_MA" << "ar" << 1;
    QTest::addRow("dashed locale name") << "fr" << "ar-MA" << "ar" << 1;
    QTest::addRow("unknown from ar") << "ar" << "en" << "fr" << 1;
    QTest::addRow("unknown from fr") << "fr" << "de" << "fr" << 0;
    QTest::addRow("empty") << "ar" << "" << "fr" << 1;
}

void TestLocalization::setLanguage()
{
    QFETCH(QString, initial);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QFETCH(int, emitted);

    // No table is loaded: switching the language has to work without any texts.
    AppTranslations table(nullptr);
    table.setLanguage(initial);
    // Attached after the initial language is set, so a signal from that setup isn't counted.
    QSignalSpy spy(&table, &AppTranslations::languageChanged);
    table.setLanguage(code);
    QCOMPARE(table.language(), expected);
    QCOMPARE(spy.count(), emitted);
}

void TestLocalization::unreadableTable_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");

    // Empty content tells the test not to create the file at all.
    QTest::addRow("missing file") << "absent.json" << QByteArray();
    // The text value is closed but neither of the two braces is, so parsing fails at the end of
    // the input. The next row is valid JSON and fails only because its root is an array.
    QTest::addRow("broken JSON") << "broken.json" << QByteArray(R"({"logout": {"fr": "Se déconnecter")");
    QTest::addRow("not an object") << "array.json" << QByteArray(R"([{"logout": {"fr": "x", "ar": "y"}}])");
}

void TestLocalization::unreadableTable()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    if (!content.isEmpty()) {
        // The block closes the file, and so flushes it, before the table reads the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A failed reload must not leave the previous table half in place.
    AppTranslations table(nullptr);
    QVERIFY(table.load());
    table.setLanguage(QStringLiteral("ar"));
    // Must be set before the failing load. It also acts as a check: the test fails if no critical
    // message matching the pattern arrives.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("translation table")));
    QVERIFY(!table.load(path));
    QVERIFY(table.isEmpty());
    QVERIFY(!table.contains(QStringLiteral("logout")));
    QCOMPARE(table.text(QStringLiteral("logout")), QStringLiteral("logout"));
    // A null string is how a translator tells Qt it has no translation, as opposed to an empty
    // one.
    QVERIFY(table.translate("", "logout", nullptr, -1).isNull());
}

void TestLocalization::qsTrThroughInstalledTranslator()
{
    AppTranslations table(nullptr);
    QVERIFY(table.load());
    QVERIFY(QCoreApplication::installTranslator(&table));
    // Declared after the table, so it runs first on leaving the function, also on an early return
    // from a failed check; the application never keeps a translator that is already destroyed.
    const auto uninstall = qScopeGuard([&table] { QCoreApplication::removeTranslator(&table); });

    QCOMPARE(QCoreApplication::translate("AnyView", "logout"), QStringLiteral("Se déconnecter"));
    table.setLanguage(QStringLiteral("ar"));
    QCOMPARE(QCoreApplication::translate("AnyView", "logout"), QStringLiteral("تسجيل الخروج"));
    // Context, disambiguation and plural number play no part in the result; the source text alone
    // is the key.
    QCOMPARE(QCoreApplication::translate("OtherView", "save_button", "disambiguation", 2), QStringLiteral("حفظ"));
    // Texts that are not keys (Qt's own, or a key the table lacks) stay as written.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QCOMPARE(QCoreApplication::translate("AnyView", "not_a_key"), QStringLiteral("not_a_key"));
    QVERIFY(table.translate("AnyView", "Cancel", nullptr, -1).isNull());
    // A null source text must be answered with a null string too, not dereferenced.
    QVERIFY(table.translate("AnyView", nullptr, nullptr, -1).isNull());
}

void TestLocalization::qmlBindingFollowsRetranslate()
{
    AppTranslations table(nullptr);
    QVERIFY(table.load());
    QVERIFY(QCoreApplication::installTranslator(&table));
    const auto uninstall = qScopeGuard([&table] { QCoreApplication::removeTranslator(&table); });

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        QtObject {
            property string title: qsTr("dashboard")
            property string missing: qsTr("also_not_a_key")
        })",
                      QUrl());
    // create() returns null when the inline QML has an error, which the next check then prints.
    // Being declared last, the object is destroyed before its engine, and the engine before the
    // translator is removed.
    const std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));

    QCOMPARE(object->property("title").toString(), QStringLiteral("Tableau de bord"));
    table.setLanguage(QStringLiteral("ar"));
    // Re-evaluates the qsTr() bindings against the table as it is now, so the language has to be
    // switched first.
    engine.retranslate();
    QCOMPARE(object->property("title").toString(), QStringLiteral("لوحة القيادة"));
    QCOMPARE(object->property("missing").toString(), QStringLiteral("also_not_a_key"));
    table.setLanguage(QStringLiteral("fr"));
    engine.retranslate();
    QCOMPARE(object->property("title").toString(), QStringLiteral("Tableau de bord"));
}

void TestLocalization::qmlSingletonIsTheSharedInstance()
{
    // A QPointer turns null when its object is deleted, which lets the end of the test detect an
    // engine that destroyed the singleton.
    QPointer<AppTranslations> shared = AppTranslations::instance();
    QVERIFY(!shared->isEmpty());
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Zorlen
            QtObject {
                property QtObject table: AppTranslations
                property string language: AppTranslations.language
                // Reading the language makes the call re-run when it changes.
                property string label: AppTranslations.language, AppTranslations.text("logout")
                property string french: AppTranslations.text("logout", "fr")
            })",
                          QUrl());
        const std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));

        QCOMPARE(object->property("table").value<QObject *>(), shared.data());
        QCOMPARE(object->property("language").toString(), QStringLiteral("fr"));
        QCOMPARE(object->property("label").toString(), QStringLiteral("Se déconnecter"));
        // No retranslate() this time: the bindings follow through the change signal of the
        // `language` property. `french` names its language in the call and therefore keeps its
        // text.
        shared->setLanguage(QStringLiteral("ar"));
        QCOMPARE(object->property("language").toString(), QStringLiteral("ar"));
        QCOMPARE(object->property("label").toString(), QStringLiteral("تسجيل الخروج"));
        QCOMPARE(object->property("french").toString(), QStringLiteral("Se déconnecter"));
    }
    // The engine is gone; the C++-owned table must outlive it.
    QVERIFY(shared);
    QCOMPARE(shared->text(QStringLiteral("logout")), QStringLiteral("تسجيل الخروج"));
}

QTEST_MAIN(TestLocalization)
#include "tst_localization.moc"
