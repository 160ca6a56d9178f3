/*
 * Table-driven QtTest checks of the JSON readers, ISO dates, number and date texts, day counts,
 * paging, file names, URL origins and the debouncer. QtTest calls each slot's _data function first
 * to fill a table, then runs the slot once per row; an invalid QVariant or QDateTime in a row
 * stands for no value. JSON inputs pass through json() and holder(), so a missing key and a null
 * stay two different cases. The process time zone and the current CompanyConfigSource are shared
 * state: initTestCase sets Paris before any table is built, and a test that changes either one
 * restores it through a scope guard.
 */
#include "core/utils/company_config_source.h"
#include "core/utils/date_format.h"
#include "core/utils/debouncer.h"
#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "core/utils/number_format.h"
#include "core/utils/pagination_utils.h"
#include "core/utils/rental_utils.h"
#include "core/utils/safe_file_name.h"
#include "core/utils/url_origin.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTest>
#include <ctime>
#include <limits>
#include <memory>
#include <stdexcept>

using namespace JsonReaders;

namespace {

// The value of "v" in {"v": <text>}; no text at all stands for a missing key.
QJsonValue json(const char *text = nullptr)
{
    // An undefined value is what QJsonObject::value() returns for an absent key, so json() without
    // text lets a row describe a missing field, which json("null") cannot do.
    if (!text)
        return QJsonValue(QJsonValue::Undefined);
    // The text is wrapped in an object because a QJsonDocument holds an object or an array at its
    // top level; a bare 5 or "abc" could not be parsed by itself. For 5 the parsed document is
    // {"v":5}, and the value under v is handed back.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("{\"v\":") + text + "}", &error);
    // A typing mistake in a row stops the whole run here. Without this check the value would come
    // back undefined and the row would quietly test a missing key instead.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", text);
    return doc.object().value(QStringLiteral("v"));
}

// Builds the object that the field readers are given, with the value under the key v. An undefined
// value yields an empty object, while a null is inserted, so a reader sees the key in one case and
// not in the other.
QJsonObject holder(const QJsonValue &value)
{
    QJsonObject object;
    if (!value.isUndefined())
        object.insert(QStringLiteral("v"), value);
    return object;
}

// Brings optionals of different types into the one QVariant column a table can hold. An empty
// optional becomes an invalid QVariant, which differs from a valid one holding an empty text; the
// rows "text empty" and "text missing" rely on that difference.
template <typename T>
QVariant toVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The date is resolved in the zone in force when this is called, so a table using it must be built
// after initTestCase has set TZ. Omitted parts give midnight: local(2024, 3, 5) is 5 March at
// 00:00.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// Same parts as local(), but independent of the process zone. In winter utc(2024, 3, 5, 23, 30) is
// 00:30 on 6 March in Paris, which is how the rows tell a kept UTC date from a converted one.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Stands in for the company configuration in rentalDays(). It has three states: a mode is set, no
// mode is set (configuration not loaded), or reading it throws. The failure takes precedence, so a
// mode set together with _failing is not returned.
class FakeConfig : public CompanyConfigSource
{
public:
    std::optional<int> _mode;
    bool _failing = false;

    [[nodiscard]] std::optional<int> dayCountMode() const override
    {
        if (_failing)
            throw std::runtime_error("configuration unreadable");
        return _mode;
    }
    [[nodiscard]] std::optional<int> alertThreshold(const QString &) const override { return std::nullopt; }
};

} // namespace

// QtTest runs the private slots in the order they are declared and finds a table by name: the slot
// readers takes its rows from readers_data. Renaming one of a pair without the other leaves the
// test without its rows, and its QFETCH calls then fail.
class TestUtils : public QObject
{
    Q_OBJECT

private slots:
    // QtTest recognises this name and runs the slot once before the tests and their _data
    // functions. Under another name it would become an ordinary test, and its place in the list
    // would decide which tables see the Paris zone.
    void initTestCase();

    void readers_data();
    void readers();
    void extractId_data();
    void extractId();
    void authorName_data();
    void authorName();
    void valueToText_data();
    void valueToText();

    void isoParse_data();
    void isoParse();
    void isoReadField_data();
    void isoReadField();
    void isoWrite_data();
    void isoWrite();

    void shortestDecimal_data();
    void shortestDecimal();
    void amountTexts_data();
    void amountTexts();
    void parseDecimal_data();
    void parseDecimal();
    void parseWholeNumber_data();
    void parseWholeNumber();
    void typedNumber_data();
    void typedNumber();

    void dateFormat_data();
    void dateFormat();

    void rentalDays_data();
    void rentalDays();

    void totalItems_data();
    void totalItems();
    void members_data();
    void members();
    void membersByRule_data();
    void membersByRule();

    void safeFileName_data();
    void safeFileName();
    void sameOrigin_data();
    void sameOrigin();

    void debouncer_data();
    void debouncer();

    void dayCountInCasablanca_data();
    void dayCountInCasablanca();
};

void TestUtils::initTestCase()
{
    // A zone with a clock change, so that local spans over it are exercised.
    qputenv("TZ", "Europe/Paris");
    // Makes the C library reread TZ after the environment changed; without it, the zone read at
    // start-up could stay in use.
    tzset();
    // Proves that the zone really took effect: Paris is two hours ahead of UTC in July (7200 s)
    // and one in January (3600 s). On a machine without the zone's data this fails at once, and
    // QtTest then skips the tests instead of reporting puzzling clock-change errors.
    QCOMPARE(local(2024, 7, 1, 12).offsetFromUtc(), 2 * 3600);
    QCOMPARE(local(2024, 1, 1, 12).offsetFromUtc(), 3600);
}

// ---- typed readers ----

void TestUtils::readers_data()
{
    // Names the reader under test; readers() maps it to a function and aborts on a name it does
    // not know. One table for all of them keeps the same input comparable across readers: the text
    // "5" is an error for int, while decimal and lenient accept numeric texts.
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QVariant>("expected"); // invalid: no value
    QTest::addColumn<bool>("throws");

    const QVariant none;
    QTest::addRow("int") << "int" << json("5") << QVariant(5) << false;
    QTest::addRow("int negative") << "int" << json("-3") << QVariant(-3) << false;
    // JSON has one number type, so 5.0 counts as the integer 5, whereas 5.5 has no integer form
    // and must throw.
    QTest::addRow("int from integral real") << "int" << json("5.0") << QVariant(5) << false;
    QTest::addRow("int from real") << "int" << json("5.5") << none << true;
    QTest::addRow("int from text") << "int" << json("\"5\"") << none << true;
    QTest::addRow("int from bool") << "int" << json("true") << none << true;
    QTest::addRow("int from list") << "int" << json("[1]") << none << true;
    // 3000000000 is a whole number but exceeds the largest 32-bit int, 2147483647. The reader has
    // to report it, since a cast would give some other number without a word.
    QTest::addRow("int beyond range") << "int" << json("3000000000") << none << true;
    QTest::addRow("int null") << "int" << json("null") << none << false;
    QTest::addRow("int missing") << "int" << json() << none << false;

    QTest::addRow("real") << "real" << json("2.5") << QVariant(2.5) << false;
    QTest::addRow("real from integer") << "real" << json("7") << QVariant(7.0) << false;
    QTest::addRow("real from text") << "real" << json("\"2.5\"") << none << true;
    QTest::addRow("real from bool") << "real" << json("false") << none << true;
    QTest::addRow("real null") << "real" << json("null") << none << false;

    QTest::addRow("text") << "text" << json("\"Espèces\"") << QVariant(QStringLiteral("Espèces")) << false;
    // An empty text is a value and comes back as a valid, empty QString. Null and a missing key
    // are the cases that give no value, and neither of them is an error.
    QTest::addRow("text empty") << "text" << json("\"\"") << QVariant(QString()) << false;
    QTest::addRow("text from number") << "text" << json("5") << none << true;
    QTest::addRow("text from list") << "text" << json("[\"a\"]") << none << true;
    QTest::addRow("text missing") << "text" << json() << none << false;

    QTest::addRow("bool true") << "bool" << json("true") << QVariant(true) << false;
    QTest::addRow("bool false") << "bool" << json("false") << QVariant(false) << false;
    QTest::addRow("bool from text") << "bool" << json("\"true\"") << none << true;
    QTest::addRow("bool from number") << "bool" << json("1") << none << true;
    QTest::addRow("bool null") << "bool" << json("null") << none << false;

    QTest::addRow("text list") << "textList" << json("[\"a\",\"b\"]") << QVariant(QStringList{"a", "b"}) << false;
    QTest::addRow("text list empty") << "textList" << json("[]") << QVariant(QStringList()) << false;
    // One element of the wrong type fails the whole list, and a null element counts as wrong too.
    // The text-form list below differs: it turns 1, 2.5 and true into their texts and keeps them.
    QTest::addRow("text list with number") << "textList" << json("[\"a\",1]") << none << true;
    QTest::addRow("text list with null") << "textList" << json("[null]") << none << true;
    QTest::addRow("text list from text") << "textList" << json("\"a\"") << none << true;
    QTest::addRow("text list null") << "textList" << json("null") << none << false;

    QTest::addRow("text-form list") << "textFormList" << json("[\"a\",1,2.5,true]")
                                    << QVariant(QStringList{"a", "1", "2.5", "true"}) << false;
    QTest::addRow("text-form list from text") << "textFormList" << json("\"a\"") << none << true;
    QTest::addRow("text-form list missing") << "textFormList" << json() << none << false;

    QTest::addRow("text form of text") << "textForm" << json("\"x\"") << QVariant(QStringLiteral("x")) << false;
    QTest::addRow("text form of integer") << "textForm" << json("12") << QVariant(QStringLiteral("12")) << false;
    QTest::addRow("text form of real") << "textForm" << json("1.5") << QVariant(QStringLiteral("1.5")) << false;
    QTest::addRow("text form null") << "textForm" << json("null") << none << false;

    QTest::addRow("decimal number") << "decimal" << json("500") << QVariant(500.0) << false;
    QTest::addRow("decimal real") << "decimal" << json("12.75") << QVariant(12.75) << false;
    // Amounts may arrive as a JSON number or as a text such as "500.00", and both must give the
    // same double. Blanks around the text are accepted; a comma, letters, an empty text and NaN
    // throw.
    QTest::addRow("decimal text") << "decimal" << json("\"500.00\"") << QVariant(500.0) << false;
    QTest::addRow("decimal text with blanks") << "decimal" << json("\" 12.5 \"") << QVariant(12.5) << false;
    QTest::addRow("decimal negative text") << "decimal" << json("\"-50.25\"") << QVariant(-50.25) << false;
    QTest::addRow("decimal comma text") << "decimal" << json("\"12,5\"") << none << true;
    QTest::addRow("decimal letters") << "decimal" << json("\"abc\"") << none << true;
    QTest::addRow("decimal empty text") << "decimal" << json("\"\"") << none << true;
    QTest::addRow("decimal NaN text") << "decimal" << json("\"NaN\"") << none << true;
    QTest::addRow("decimal bool") << "decimal" << json("true") << none << true;
    QTest::addRow("decimal list") << "decimal" << json("[\"1\"]") << none << true;
    QTest::addRow("decimal null") << "decimal" << json("null") << none << false;

    // The lenient reader has no throwing row: what it cannot read gives no value. Its results are
    // qint64, and the explicit casts matter because readers() compares the type held by the
    // QVariant as well.
    QTest::addRow("lenient integer") << "lenient" << json("42") << QVariant(qint64(42)) << false;
    QTest::addRow("lenient text") << "lenient" << json("\"17\"") << QVariant(qint64(17)) << false;
    QTest::addRow("lenient negative text") << "lenient" << json("\"-4\"") << QVariant(qint64(-4)) << false;
    // The fraction is cut towards zero and not rounded: 3.7 gives 3, and -3.7 gives -3 where
    // rounding down would give -4. This holds for JSON numbers; the text "1.5" gives no value.
    QTest::addRow("lenient real cut") << "lenient" << json("3.7") << QVariant(qint64(3)) << false;
    QTest::addRow("lenient negative real cut") << "lenient" << json("-3.7") << QVariant(qint64(-3)) << false;
    QTest::addRow("lenient text with blank") << "lenient" << json("\" 17\"") << none << false;
    QTest::addRow("lenient decimal text") << "lenient" << json("\"1.5\"") << none << false;
    QTest::addRow("lenient letters") << "lenient" << json("\"abc\"") << none << false;
    QTest::addRow("lenient bool") << "lenient" << json("true") << none << false;
    QTest::addRow("lenient null") << "lenient" << json("null") << none << false;
}

void TestUtils::readers()
{
    QFETCH(QString, reader);
    QFETCH(QJsonValue, value);
    QFETCH(QVariant, expected);
    QFETCH(bool, throws);

    const QJsonObject object = holder(value);
    const QString key = QStringLiteral("v");
    const auto read = [&]() -> QVariant {
        if (reader == "int")
            return toVariant(readInt(object, key));
        if (reader == "real")
            return toVariant(readReal(object, key));
        if (reader == "text")
            return toVariant(readText(object, key));
        if (reader == "bool")
            return toVariant(readBool(object, key));
        if (reader == "textList")
            return toVariant(readTextList(object, key));
        if (reader == "textFormList")
            return toVariant(readTextFormList(object, key));
        if (reader == "textForm")
            return toVariant(readTextForm(object, key));
        if (reader == "decimal")
            return toVariant(readDecimal(object, key));
        if (reader == "lenient")
            return toVariant(readLenientWholeNumber(object, key));
        // A misspelt reader name in the table ends the run here, so a row can't pass without
        // having called a reader.
        qFatal("unknown reader");
    };

    // Rows that must throw go through try and catch instead of QVERIFY_THROWS_EXCEPTION because
    // the content of the error is checked too: it has to carry the key, a non-empty expected type,
    // and a message that mentions the key. QFAIL records the failure and returns when no exception
    // came.
    if (throws) {
        try {
            const QVariant got = read();
            QFAIL(qPrintable(QStringLiteral("no JsonTypeError, got %1").arg(got.toString())));
        } catch (const JsonTypeError &e) {
            QCOMPARE(e.key(), key);
            QVERIFY(!e.expected().isEmpty());
            QVERIFY(e.message().contains(key));
        }
        return;
    }
    const QVariant got = read();
    // Validity is compared first, since an invalid QVariant means no value and has no type or
    // content worth comparing.
    QCOMPARE(got.isValid(), expected.isValid());
    if (expected.isValid()) {
        // QVariant equality converts between number types, so an int 5 equals a double 5.0.
        // Comparing the meta types catches a reader that returns the right number in the wrong
        // type.
        QCOMPARE(got.metaType(), expected.metaType());
        QCOMPARE(got, expected);
    }
}

void TestUtils::extractId_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("throws");

    const QVariant none;
    QTest::addRow("integer") << json("31") << QVariant(31) << false;
    QTest::addRow("object") << json("{\"id\":31,\"nom\":\"x\"}") << QVariant(31) << false;
    QTest::addRow("object null id") << json("{\"id\":null}") << none << false;
    QTest::addRow("object without id") << json("{}") << none << false;
    // An object whose id has the wrong type is an error, unlike an object with a null id or none,
    // which is simply a relation without an id. Bare values of the wrong shape, such as 3.5 or
    // true, give no value and do not throw.
    QTest::addRow("object text id") << json("{\"id\":\"31\"}") << none << true;
    QTest::addRow("object real id") << json("{\"id\":3.5}") << none << true;
    // The id is the last segment of a resource path and must be all digits: /api/locations/31
    // gives 31. A tail after the number, a missing leading slash or an empty last segment gives no
    // id at all, so a partial match is not enough.
    QTest::addRow("resource path") << json("\"/api/locations/31\"") << QVariant(31) << false;
    QTest::addRow("resource path underscore") << json("\"/api/etat_des_lieux/7\"") << QVariant(7) << false;
    QTest::addRow("resource path letters") << json("\"/api/locations/abc\"") << none << false;
    QTest::addRow("resource path no id") << json("\"/api/locations/\"") << none << false;
    QTest::addRow("resource path with tail") << json("\"/api/locations/31/extra\"") << none << false;
    QTest::addRow("relative path") << json("\"api/locations/31\"") << none << false;
    // 99999999999 has eleven digits and does not fit an int; the expected outcome is no id, not an
    // overflowed one and not an exception.
    QTest::addRow("resource path too long") << json("\"/api/locations/99999999999\"") << none << false;
    QTest::addRow("numeric text") << json("\"31\"") << none << false;
    QTest::addRow("real") << json("3.5") << none << false;
    QTest::addRow("bool") << json("true") << none << false;
    QTest::addRow("list") << json("[31]") << none << false;
    QTest::addRow("null") << json("null") << none << false;
    QTest::addRow("missing") << json() << none << false;
}

void TestUtils::extractId()
{
    QFETCH(QJsonValue, value);
    QFETCH(QVariant, expected);
    QFETCH(bool, throws);

    if (throws) {
        // For these rows the error is checked on the field reader alone; the comparison with
        // extractId() further down is not reached.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, (void)readRelatedId(holder(value), QStringLiteral("v")));
        return;
    }
    // The namespace has to be written out: inside this class the plain name extractId finds the
    // test slot itself, which hides the function brought in by the using directive. authorName()
    // below needs the same.
    QCOMPARE(toVariant(JsonReaders::extractId(value)), expected);
    // The field reader must agree with the bare function on every row that does not throw,
    // including the missing one, where holder() leaves the key out.
    QCOMPARE(toVariant(readRelatedId(holder(value), QStringLiteral("v"))), expected);
}

void TestUtils::authorName_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QVariant>("expected");

    // The family name (nom) comes first, then the first name (prenom), joined by one blank. With
    // one part missing or null no stray blank may remain: " Alaoui " with a null prenom gives
    // "Alaoui".
    QTest::addRow("both") << json("{\"nom\":\"Alaoui\",\"prenom\":\"Sara\"}") << QVariant(QStringLiteral("Alaoui Sara"));
    QTest::addRow("nom only") << json("{\"nom\":\"Alaoui\"}") << QVariant(QStringLiteral("Alaoui"));
    QTest::addRow("prenom only") << json("{\"prenom\":\"Sara\"}") << QVariant(QStringLiteral("Sara"));
    QTest::addRow("null parts trimmed") << json("{\"nom\":\" Alaoui \",\"prenom\":null}")
                                        << QVariant(QStringLiteral("Alaoui"));
    // An object without either name still is an author and gives an empty text. A value that is
    // not an object gives no author, so callers can tell the two apart.
    QTest::addRow("empty object") << json("{}") << QVariant(QString());
    QTest::addRow("arabic") << json("{\"nom\":\"الإدريسي\",\"prenom\":\"أمين\"}")
                            << QVariant(QStringLiteral("الإدريسي أمين"));
    QTest::addRow("text") << json("\"Alaoui\"") << QVariant();
    QTest::addRow("number") << json("5") << QVariant();
    QTest::addRow("null") << json("null") << QVariant();
    QTest::addRow("missing") << json() << QVariant();
}

void TestUtils::authorName()
{
    QFETCH(QJsonValue, value);
    QFETCH(QVariant, expected);
    QCOMPARE(toVariant(JsonReaders::authorName(value)), expected);
    QCOMPARE(toVariant(readAuthorName(holder(value), QStringLiteral("v"))), expected);
}

void TestUtils::valueToText_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");

    // Scalars appear as in JSON except that a text loses its quotes; lists and objects come out as
    // compact JSON, without blanks, and texts inside them keep their quotes. A null becomes the
    // word null and not an empty text.
    QTest::addRow("text") << json("\"abc\"") << "abc";
    QTest::addRow("integer") << json("42") << "42";
    QTest::addRow("negative integer") << json("-7") << "-7";
    QTest::addRow("real") << json("150.5") << "150.5";
    QTest::addRow("small real") << json("0.05") << "0.05";
    QTest::addRow("true") << json("true") << "true";
    QTest::addRow("false") << json("false") << "false";
    QTest::addRow("null") << json("null") << "null";
    QTest::addRow("list") << json("[1,\"a\"]") << "[1,\"a\"]";
    QTest::addRow("object") << json("{\"a\":1}") << "{\"a\":1}";
}

void TestUtils::valueToText()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QCOMPARE(jsonValueToText(value), expected);
}

// ---- ISO-8601 ----

void TestUtils::isoParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: no date

    QTest::addRow("utc") << "2024-03-05T14:30:00Z" << utc(2024, 3, 5, 14, 30);
    QTest::addRow("utc lower z") << "2024-03-05T14:30:00z" << utc(2024, 3, 5, 14, 30);
    QTest::addRow("milliseconds") << "2024-03-05T14:30:00.123Z" << utc(2024, 3, 5, 14, 30, 0, 123);
    // QDateTime holds milliseconds, so the digits after the third are cut: .123456 is read as 123
    // ms. A shorter fraction is scaled, not taken literally: ",5" is 500 ms and ".25" is 250 ms.
    QTest::addRow("microseconds dropped") << "2024-03-05T14:30:00.123456Z" << utc(2024, 3, 5, 14, 30, 0, 123);
    QTest::addRow("comma fraction") << "2024-03-05T14:30:00,5Z" << utc(2024, 3, 5, 14, 30, 0, 500);
    // A text with an offset is converted to UTC by subtracting it: 14:30 at +01:00 is 13:30 UTC,
    // and 14:30 at -02:30 is 17:00 UTC. The date moves with it, as in the midnight row, where
    // 00:30 on the 5th at +02:00 becomes 22:30 on the 4th.
    QTest::addRow("offset") << "2024-03-05T14:30:00+01:00" << utc(2024, 3, 5, 13, 30);
    QTest::addRow("negative offset no colon") << "2024-03-05T14:30:00-0230" << utc(2024, 3, 5, 17, 0);
    QTest::addRow("offset hours only, blank") << "2024-03-05T14:30:00 +05" << utc(2024, 3, 5, 9, 30);
    QTest::addRow("offset crosses midnight") << "2024-03-05T00:30:00+02:00" << utc(2024, 3, 4, 22, 30);
    QTest::addRow("blank before Z") << "2024-03-05T14:30 Z" << utc(2024, 3, 5, 14, 30);
    QTest::addRow("zone without time") << "2024-03-05Z" << utc(2024, 3, 5);
    QTest::addRow("signed six-digit year") << "+002024-03-05T10:00:00Z" << utc(2024, 3, 5, 10);
    // Without Z or an offset, the text is taken as local time. isoParse() compares the time spec
    // as well, so reading it as UTC would fail even if the clock digits were the same.
    QTest::addRow("local space") << "2024-03-05 14:30" << local(2024, 3, 5, 14, 30);
    QTest::addRow("local hours only") << "2024-03-05T14" << local(2024, 3, 5, 14);
    QTest::addRow("local with fraction") << "2024-03-05T14:30:15.25" << local(2024, 3, 5, 14, 30, 15, 250);
    QTest::addRow("compact") << "20240305T143000" << local(2024, 3, 5, 14, 30);
    QTest::addRow("compact date") << "20240305" << local(2024, 3, 5);
    QTest::addRow("date only") << "2024-03-05" << local(2024, 3, 5);
    // 24:00 is accepted as the end of a day and becomes midnight of the next one, while 25:00
    // below is refused.
    QTest::addRow("end of day") << "2024-03-05T24:00:00" << local(2024, 3, 6);
    // 02:30 does not exist in Paris that night; the clock reads 03:30 instead.
    QTest::addRow("local in clock-change gap") << "2024-03-31T02:30:00" << local(2024, 3, 31, 3, 30);

    const QDateTime none;
    QTest::addRow("empty") << "" << none;
    QTest::addRow("letters") << "abc" << none;
    QTest::addRow("one-digit month") << "2024-3-05" << none;
    QTest::addRow("french date") << "05/03/2024" << none;
    QTest::addRow("one-digit offset") << "2024-03-05T14:30:00+1" << none;
    // Fields outside the calendar or the clock are refused, not carried over: month 13 must not
    // turn into January of the next year, nor 30 February into 1 March.
    QTest::addRow("month 13") << "2024-13-01" << none;
    QTest::addRow("30 February") << "2024-02-30" << none;
    QTest::addRow("hour 25") << "2024-03-05T25:00" << none;
    QTest::addRow("minute 60") << "2024-03-05T14:60" << none;
    // The whole text has to match. A blank or a newline before or after the date makes it invalid,
    // so a caller has to trim typed text beforehand.
    QTest::addRow("trailing blank") << "2024-03-05T14:30:00Z " << none;
    QTest::addRow("leading blank") << " 2024-03-05" << none;
    QTest::addRow("trailing newline") << "2024-03-05\n" << none;
    QTest::addRow("T without time") << "2024-03-05T" << none;
    QTest::addRow("empty fraction") << "2024-03-05T14:30:00.Z" << none;
    QTest::addRow("two blanks") << "2024-03-05  14:30" << none;
    QTest::addRow("three-digit year") << "202-03-05" << none;
}

void TestUtils::isoParse()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);

    const std::optional<QDateTime> parsed = IsoDate::parse(text);
    QCOMPARE(parsed.has_value(), expected.isValid());
    if (!parsed)
        return;
    QVERIFY(parsed->isValid());
    // Comparing two QDateTime values with == looks at the instant alone, so a UTC result could
    // pass for a local one. Spec, date and time are therefore compared one by one.
    QCOMPARE(parsed->timeSpec(), expected.timeSpec());
    QCOMPARE(parsed->date(), expected.date());
    QCOMPARE(parsed->time(), expected.time());
}

void TestUtils::isoReadField_data()
{
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QDateTime>("expected");
    QTest::addColumn<bool>("throws");

    // Both readers must agree on texts, null and a missing key, so these four rows are added once
    // for each. An unreadable text such as "soon" gives no date in either of them; strict concerns
    // the JSON type, not the content.
    for (const bool strict : {false, true}) {
        const char *kind = strict ? "strict" : "text-form";
        QTest::addRow("%s text", kind) << strict << json("\"2024-03-05T10:00:00Z\"") << utc(2024, 3, 5, 10) << false;
        QTest::addRow("%s bad text", kind) << strict << json("\"soon\"") << QDateTime() << false;
        QTest::addRow("%s null", kind) << strict << json("null") << QDateTime() << false;
        QTest::addRow("%s missing", kind) << strict << json() << QDateTime() << false;
    }
    // The text-form reader first turns the number into the text 20240305, which then reads as the
    // compact date 5 March 2024. The strict reader throws on the same number.
    QTest::addRow("text-form number") << false << json("20240305") << local(2024, 3, 5) << false;
    QTest::addRow("text-form bool") << false << json("true") << QDateTime() << false;
    QTest::addRow("strict number") << true << json("20240305") << QDateTime() << true;
    QTest::addRow("strict bool") << true << json("true") << QDateTime() << true;
    QTest::addRow("strict object") << true << json("{}") << QDateTime() << true;
}

void TestUtils::isoReadField()
{
    QFETCH(bool, strict);
    QFETCH(QJsonValue, value);
    QFETCH(QDateTime, expected);
    QFETCH(bool, throws);

    const QJsonObject object = holder(value);
    const QString key = QStringLiteral("v");
    if (throws) {
        // Only the strict reader has rows that throw, so the flag strict needs no check in this
        // branch.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, (void)IsoDate::readStrictText(object, key));
        return;
    }
    const std::optional<QDateTime> read
        = strict ? IsoDate::readStrictText(object, key) : IsoDate::readTextForm(object, key);
    QCOMPARE(read.has_value(), expected.isValid());
    if (read) {
        QCOMPARE(read->timeSpec(), expected.timeSpec());
        QCOMPARE(*read, expected);
    }
}

void TestUtils::isoWrite_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    // Microseconds travel beside the date because QDateTime stops at milliseconds. With 123 ms and
    // 456 the fraction is written as .123456; with 0 it keeps three digits, .123.
    QTest::addColumn<int>("microseconds");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedDate");

    QTest::addRow("utc") << utc(2024, 3, 5, 14, 30) << 0 << "2024-03-05T14:30:00.000Z" << "2024-03-05";
    QTest::addRow("utc milliseconds") << utc(2024, 3, 5, 14, 30, 7, 123) << 0 << "2024-03-05T14:30:07.123Z"
                                      << "2024-03-05";
    QTest::addRow("utc microseconds") << utc(2024, 3, 5, 14, 30, 7, 123) << 456 << "2024-03-05T14:30:07.123456Z"
                                      << "2024-03-05";
    // A local time is written without Z or offset, which is what makes parse() read it back as
    // local.
    QTest::addRow("local") << local(2024, 3, 5, 9, 5, 7, 8) << 0 << "2024-03-05T09:05:07.008" << "2024-03-05";
    // 23:30 UTC is already the 6th in Paris: the UTC date is kept.
    QTest::addRow("utc late evening") << utc(2024, 3, 5, 23, 30) << 0 << "2024-03-05T23:30:00.000Z" << "2024-03-05";
    QTest::addRow("fixed offset written as utc")
        << QDateTime(QDate(2024, 3, 5), QTime(14, 30), Qt::OffsetFromUTC, 3600) << 0 << "2024-03-05T13:30:00.000Z"
        << "2024-03-05";
    // Years beyond four digits take a sign and six digits, the form that isoParse_data() also
    // feeds to the parser, so writing and reading stay symmetrical.
    QTest::addRow("five-digit year") << utc(10000, 1, 1) << 0 << "+010000-01-01T00:00:00.000Z" << "+010000-01-01";
    // An invalid date gives empty texts from both writers, and the read-back below is left out for
    // it.
    QTest::addRow("invalid") << QDateTime() << 0 << "" << "";
}

void TestUtils::isoWrite()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(int, microseconds);
    QFETCH(QString, expected);
    QFETCH(QString, expectedDate);

    const QString text = IsoDate::toIsoString(dateTime, microseconds);
    QCOMPARE(text, expected);
    QCOMPARE(IsoDate::toIsoDate(dateTime), expectedDate);
    if (dateTime.isValid()) {
        // What we write, we read back as the same instant.
        const std::optional<QDateTime> back = IsoDate::parse(text);
        QVERIFY(back.has_value());
        // The comparison holds for the microseconds row too: .123456 is read back as 123 ms, which
        // is all that dateTime contained.
        QCOMPARE(*back, dateTime);
        // A fixed offset is written in UTC and so comes back as UTC: the instant is equal but the
        // spec is not, hence its exclusion from this check.
        if (dateTime.timeSpec() == Qt::UTC || dateTime.timeSpec() == Qt::LocalTime)
            QCOMPARE(back->timeSpec(), dateTime.timeSpec());
    }
}

// ---- number texts ----

void TestUtils::shortestDecimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // A whole number keeps one decimal, 150.0, and no value is written with an exponent, however
    // small or large.
    QTest::addRow("whole") << 150.0 << "150.0";
    QTest::addRow("zero") << 0.0 << "0.0";
    QTest::addRow("small") << 0.05 << "0.05";
    QTest::addRow("negative") << -2.5 << "-2.5";
    QTest::addRow("tiny, no exponent") << 1e-7 << "0.0000001";
    QTest::addRow("huge, no exponent") << 1e21 << "1000000000000000000000.0";
    // The sum of 0.1 and 0.2 is not the double nearest to 0.3, so seventeen digits are needed to
    // tell them apart. Writing "0.3" would read back as another number.
    QTest::addRow("binary fraction") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::addRow("no grouping") << 123456.789 << "123456.789";
}

void TestUtils::shortestDecimal()
{
    QFETCH(double, value);
    QFETCH(QString, expected);

    const QString text = NumberFormat::shortestDecimal(value);
    QCOMPARE(text, expected);
    bool ok = false;
    QCOMPARE(text.toDouble(&ok), value);
    QVERIFY(ok);
}

void TestUtils::amountTexts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::addRow("currency thousands") << "currency" << 1250.0 << 2 << "DH 1,250.00";
    // The minus sign stands before the currency, not between it and the digits. It depends on the
    // rounded amount: -0.001 rounds to 0.00 and must then show no sign.
    QTest::addRow("currency negative") << "currency" << -50.0 << 2 << "-DH 50.00";
    QTest::addRow("currency half") << "currency" << 1234.5 << 2 << "DH 1,234.50";
    QTest::addRow("currency millions") << "currency" << 1234567.891 << 2 << "DH 1,234,567.89";
    QTest::addRow("currency zero") << "currency" << 0.0 << 2 << "DH 0.00";
    QTest::addRow("currency rounds to zero") << "currency" << -0.001 << 2 << "DH 0.00";
    QTest::addRow("currency no decimals") << "currency" << 350.0 << 0 << "DH 350";

    QTest::addRow("fixed") << "fixed" << 1250.5 << 2 << "1250.50";
    QTest::addRow("fixed rounds") << "fixed" << -3.14159 << 3 << "-3.142";
    QTest::addRow("fixed whole") << "fixed" << 2.4 << 0 << "2";

    // The separator is taken from QLocale because the character used for French grouping depends
    // on Qt's locale data; a literal here could break with another Qt version. The blank before DH
    // is a no-break space and is fixed.
    const QString groups = QLocale(QLocale::French, QLocale::France).groupSeparator();
    const QString nbsp(QChar(0x00A0));
    QTest::addRow("french whole") << "french" << 12345.0 << 0 << "12" + groups + "345" + nbsp + "DH";
    QTest::addRow("french rounded") << "french" << 12345.6 << 0 << "12" + groups + "346" + nbsp + "DH";
    QTest::addRow("french small") << "french" << 500.0 << 0 << "500" + nbsp + "DH";
    // -0.2 rounds to zero and loses its sign, as in the other currency form. The decimals column
    // has no effect on the French rows, since frenchCurrency() takes the value alone.
    QTest::addRow("french zero") << "french" << -0.2 << 0 << "0" + nbsp + "DH";
}

void TestUtils::amountTexts()
{
    QFETCH(QString, form);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);

    if (form == "currency")
        QCOMPARE(NumberFormat::currency(value, decimals), expected);
    else if (form == "fixed")
        QCOMPARE(NumberFormat::fixed(value, decimals), expected);
    else
        QCOMPARE(NumberFormat::frenchCurrency(value), expected);
}

void TestUtils::parseDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");

    QTest::addRow("decimal") << "12.5" << QVariant(12.5);
    QTest::addRow("blanks around") << "  12.5 \t" << QVariant(12.5);
    QTest::addRow("server amount") << "500.00" << QVariant(500.0);
    QTest::addRow("negative") << "-3" << QVariant(-3.0);
    QTest::addRow("plus sign") << "+4" << QVariant(4.0);
    QTest::addRow("leading point") << ".5" << QVariant(0.5);
    QTest::addRow("trailing point") << "5." << QVariant(5.0);
    QTest::addRow("exponent") << "1e3" << QVariant(1000.0);
    // This parser reads the point as decimal mark and refuses the comma, also as grouping: taking
    // "1,250.00" apart could yield 1 or 1.25 in place of 1250. Typed input with a comma goes
    // through readTypedDecimal(), tested further down.
    QTest::addRow("comma") << "12,5" << QVariant();
    QTest::addRow("grouped") << "1,250.00" << QVariant();
    QTest::addRow("inner blank") << "12 5" << QVariant();
    QTest::addRow("two points") << "12.5.1" << QVariant();
    QTest::addRow("empty") << "" << QVariant();
    QTest::addRow("blanks") << "   " << QVariant();
    QTest::addRow("letters") << "abc" << QVariant();
    // Some number parsers accept NaN and Infinity as doubles, and 1e999 exceeds the largest double
    // (about 1.8e308). Each of them must give no value, so that arithmetic on a parsed amount
    // starts from a finite number.
    QTest::addRow("NaN") << "NaN" << QVariant();
    QTest::addRow("infinity") << "Infinity" << QVariant();
    QTest::addRow("overflow") << "1e999" << QVariant();
}

void TestUtils::parseDecimal()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    QCOMPARE(toVariant(NumberFormat::parseDecimal(text)), expected);
}

void TestUtils::parseWholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");

    QTest::addRow("digits") << "42" << QVariant(42);
    QTest::addRow("blanks around") << " 42 " << QVariant(42);
    QTest::addRow("negative") << "-7" << QVariant(-7);
    QTest::addRow("plus sign") << "+7" << QVariant(7);
    // Even a zero fraction is refused in a whole number: "4.0" gives no value, although the JSON
    // integer reader accepts 5.0.
    QTest::addRow("decimal point") << "4.0" << QVariant();
    QTest::addRow("comma") << "4,0" << QVariant();
    QTest::addRow("hexadecimal") << "0x1F" << QVariant();
    QTest::addRow("too large") << "99999999999" << QVariant();
    QTest::addRow("empty") << "" << QVariant();
    QTest::addRow("letters") << "abc" << QVariant();
}

void TestUtils::parseWholeNumber()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    QCOMPARE(toVariant(NumberFormat::parseWholeNumber(text)), expected);
}

/// "empty", "invalid" or the number read, for both typed readers.
void TestUtils::typedNumber_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString nbsp(QChar(0x00A0));
    const QString narrow(QChar(0x202F));
    QTest::addRow("point") << false << "12.5" << "12.5";
    QTest::addRow("comma") << false << "12,5" << "12.5";
    QTest::addRow("blanks around") << false << " 12,5 " << "12.5";
    // Blanks may separate groups of exactly three digits: "45 000" is 45000, while "45 00", "4
    // 5000" and a double blank are taken as typing errors. The no-break and narrow no-break spaces
    // count like the plain one, so a pasted formatted amount can be read.
    QTest::addRow("grouped by three") << false << "45 000" << "45000";
    QTest::addRow("grouped with decimals") << false << "1 250,75" << "1250.75";
    QTest::addRow("no-break space groups") << false << "45" + nbsp + "000" << "45000";
    QTest::addRow("narrow no-break groups") << false << "1" + narrow + "000" + narrow + "000" << "1000000";
    QTest::addRow("negative") << false << "-3,5" << "-3.5";
    QTest::addRow("leading comma") << false << ",5" << "0.5";
    QTest::addRow("empty") << false << "" << "empty";
    QTest::addRow("only blanks") << false << "  " << "empty";
    QTest::addRow("split digits") << false << "12 5" << "invalid";
    QTest::addRow("group of two") << false << "45 00" << "invalid";
    QTest::addRow("group of four") << false << "4 5000" << "invalid";
    QTest::addRow("two blanks") << false << "45  000" << "invalid";
    QTest::addRow("comma grouping") << false << "1,250.00" << "invalid";
    QTest::addRow("two separators") << false << "12,5,1" << "invalid";
    QTest::addRow("exponent") << false << "1e3" << "invalid";
    QTest::addRow("letters") << false << "abc" << "invalid";
    QTest::addRow("digits and letters") << false << "12abc" << "invalid";
    QTest::addRow("currency") << false << "12 DH" << "invalid";
    QTest::addRow("lone comma") << false << "," << "invalid";
    // Four hundred nines look like a valid number but exceed the range of a double, so the result
    // has to be invalid and not infinity.
    QTest::addRow("overflow") << false << QString(400, QLatin1Char('9')) << "invalid";
    QTest::addRow("whole digits") << true << "45" << "45";
    QTest::addRow("whole grouped") << true << "10 000" << "10000";
    QTest::addRow("whole empty") << true << " " << "empty";
    QTest::addRow("whole with decimals") << true << "12.5" << "invalid";
    QTest::addRow("whole with comma") << true << "12,0" << "invalid";
    QTest::addRow("whole letters") << true << "six" << "invalid";
    QTest::addRow("whole split") << true << "1 0" << "invalid";
    QTest::addRow("whole too large") << true << "99 999 999 999" << "invalid";
}

void TestUtils::typedNumber()
{
    QFETCH(bool, whole);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // Taking auto lets one lambda describe the result of either reader. Empty is asked first and
    // kept apart from invalid, since a field left blank and a field with bad text are different
    // outcomes.
    const auto describe = [](const auto &typed) {
        if (typed.isEmpty())
            return QStringLiteral("empty");
        if (typed.isInvalid())
            return QStringLiteral("invalid");
        // shortestDecimal() gives "45000.0" for 45000, and the pattern removes that final ".0"; it
        // is tied to the end of the text, so "12.5" and "1250.75" stay whole.
        return NumberFormat::shortestDecimal(typed.value).remove(QRegularExpression(QStringLiteral("\\.0$")));
    };
    // Whole rows and decimal rows share one table, and this flag picks the reader: "12.5" is a
    // value for one and invalid for the other.
    const QString read = whole ? describe(NumberFormat::readTypedWholeNumber(text))
                               : describe(NumberFormat::readTypedDecimal(text));
    QCOMPARE(read, expected);
}

// ---- date texts ----

void TestUtils::dateFormat_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("french");
    QTest::addColumn<bool>("dateOnly");
    QTest::addColumn<QString>("expected");

    const QDateTime march = local(2024, 3, 5, 14, 30);
    QTest::addRow("month abbreviation") << march << "dd MMM yyyy HH:mm" << false << false << "05 Mar 2024 14:30";
    QTest::addRow("numeric date") << march << "dd/MM/yyyy" << false << false << "05/03/2024";
    QTest::addRow("numeric date and time") << march << "dd/MM/yyyy HH:mm" << false << false << "05/03/2024 14:30";
    QTest::addRow("short year") << march << "dd/MM/yy" << false << false << "05/03/24";
    QTest::addRow("year") << march << "yyyy" << false << false << "2024";
    QTest::addRow("french long") << march << "EEEE dd MMMM yyyy HH:mm" << true << false << "mardi 05 mars 2024 14:30";
    QTest::addRow("english long") << march << "EEEE, d MMMM yyyy" << false << false << "Tuesday, 5 March 2024";
    QTest::addRow("accented literal") << march << "dd MMM yyyy à HH:mm" << false << false << "05 Mar 2024 à 14:30";
    QTest::addRow("french abbreviation") << local(2025, 1, 5) << "dd MMM yyyy" << true << false << "05 janv. 2025";
    QTest::addRow("twelve-hour") << march << "h:mm a" << false << false << "2:30 PM";
    // Text between single quotes is copied as it is, so the h in 'h' is no hour field. Two quotes
    // in a row stand for one quote, as the next row shows.
    QTest::addRow("quoted text") << march << "'Le' dd/MM 'at' HH'h'mm" << false << false << "Le 05/03 at 14h30";
    QTest::addRow("quote escape") << march << "dd '' MM" << false << false << "05 ' 03";
    // At 23:30 UTC it is already 00:30 on the 6th in Paris; the expected text still says the 5th,
    // so the formatter must not convert to local time.
    QTest::addRow("utc keeps its date") << utc(2024, 3, 5, 23, 30) << "dd/MM/yyyy HH:mm" << false << false
                                        << "05/03/2024 23:30";
    QTest::addRow("date value") << march << "dd MMM" << false << true << "05 Mar";
    QTest::addRow("invalid") << QDateTime() << "dd/MM/yyyy" << false << false << "";
}

void TestUtils::dateFormat()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, pattern);
    QFETCH(bool, french);
    QFETCH(bool, dateOnly);
    QFETCH(QString, expected);

    const QLocale locale = french ? DateFormat::french() : DateFormat::defaultLocale();
    if (dateOnly) {
        // The overload for a plain date is exercised here. Its row uses a pattern without time
        // fields, as a QDate has no hour to show.
        QCOMPARE(DateFormat::format(dateTime.date(), pattern, locale), expected);
        return;
    }
    QCOMPARE(DateFormat::format(dateTime, pattern, locale), expected);
    // For rows in the default locale the call without a locale must give the same text, which ties
    // the default argument to defaultLocale().
    if (!french)
        QCOMPARE(DateFormat::format(dateTime, pattern), expected);
}

// ---- day count ----

namespace {
// These markers stay below zero because the modes and settings used in the table are 0 or more.
// NoMode belongs to the mode column and NoSource to the config column, so their equal value causes
// no mix-up.
constexpr int NoMode = -1;
constexpr int NoSource = -1;
constexpr int NotLoaded = -2;
constexpr int Unreadable = -3;
} // namespace

void TestUtils::rentalDays_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("config");
    QTest::addColumn<int>("expected");

    const QDateTime first = local(2024, 5, 1, 10);
    const QDateTime fourth = local(2024, 5, 4, 10);
    // Mode 1 counts both the first and the last date; the other modes count the difference between
    // the dates, with a minimum of 1. From the 1st to the 4th that gives 4 - 1 = 3, or 3 + 1 = 4
    // in mode 1. On a single date both give 1.
    QTest::addRow("same date, mode 0") << first << local(2024, 5, 1, 18) << 0 << NoSource << 1;
    QTest::addRow("same date, mode 1") << first << local(2024, 5, 1, 18) << 1 << NoSource << 1;
    QTest::addRow("1st to 4th, mode 0") << first << fourth << 0 << NoSource << 3;
    QTest::addRow("1st to 4th, mode 1") << first << fourth << 1 << NoSource << 4;
    QTest::addRow("1st to 4th, other mode") << first << fourth << 2 << NoSource << 3;
    QTest::addRow("same date, other mode") << first << first << 7 << NoSource << 1;
    // With the end one day before the start, mode 0 is raised to its minimum of 1, while mode 1
    // gives -1 + 1 = 0.
    QTest::addRow("end a day early, mode 0") << first << local(2024, 4, 30, 10) << 0 << NoSource << 1;
    QTest::addRow("end a day early, mode 1") << first << local(2024, 4, 30, 10) << 1 << NoSource << 0;
    // Dates are counted, not hours: 18:00 to 09:00 lasts 15 hours, yet it spans two dates and
    // gives 1 or 2 depending on the mode.
    QTest::addRow("evening to morning, mode 0") << local(2024, 5, 1, 18) << local(2024, 5, 2, 9) << 0 << NoSource
                                                << 1;
    QTest::addRow("evening to morning, mode 1") << local(2024, 5, 1, 18) << local(2024, 5, 2, 9) << 1 << NoSource
                                                << 2;
    QTest::addRow("no mode, no configuration") << first << fourth << NoMode << NoSource << 3;
    QTest::addRow("no mode, configuration inclusive") << first << fourth << NoMode << 1 << 4;
    QTest::addRow("no mode, configuration standard") << first << fourth << NoMode << 0 << 3;
    // A configuration that has no mode, or that throws while being read, must leave the count at
    // the standard 3 days. The exception may not reach the caller.
    QTest::addRow("no mode, configuration not loaded") << first << fourth << NoMode << NotLoaded << 3;
    QTest::addRow("no mode, configuration unreadable") << first << fourth << NoMode << Unreadable << 3;
    // A mode given by the caller wins over the configuration: the inclusive setting would have
    // made this 4.
    QTest::addRow("mode 0 over inclusive configuration") << first << fourth << 0 << 1 << 3;
    // A missing date gives 0, below the minimum of 1 for real dates, so 0 can't be confused with a
    // same-day rental in mode 0.
    QTest::addRow("missing start") << QDateTime() << fourth << 1 << NoSource << 0;
    QTest::addRow("missing end") << first << QDateTime() << 0 << NoSource << 0;
    QTest::addRow("both missing") << QDateTime() << QDateTime() << NoMode << 1 << 0;
    // Paris moves to summer time on 31 March 2024: that calendar day lasts 23 hours.
    QTest::addRow("over spring clock change, mode 0") << local(2024, 3, 30, 10) << local(2024, 4, 2, 10) << 0
                                                      << NoSource << 3;
    QTest::addRow("over spring clock change, mode 1") << local(2024, 3, 31, 9) << local(2024, 4, 1, 9) << 1
                                                      << NoSource << 2;
    QTest::addRow("over autumn clock change, mode 1") << local(2024, 10, 26, 9) << local(2024, 10, 28, 9) << 1
                                                      << NoSource << 3;
    // 23:30 UTC on the 5th is the 6th in Paris; the UTC date is the one counted.
    QTest::addRow("utc start keeps its date") << utc(2024, 3, 5, 23, 30) << local(2024, 3, 7, 10) << 0 << NoSource
                                              << 2;
    // 2024 is a leap year, so 1 January to 1 January is 366 days.
    QTest::addRow("long rental") << local(2024, 1, 1) << local(2025, 1, 1) << 0 << NoSource << 366;
}

void TestUtils::rentalDays()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, mode);
    QFETCH(int, config);
    QFETCH(int, expected);

    FakeConfig source;
    if (config != NoSource) {
        // NotLoaded and Unreadable are negative too, so _mode stays empty for them; what sets them
        // apart is the failing flag below.
        if (config >= 0)
            source._mode = config;
        source._failing = config == Unreadable;
        CompanyConfigSource::setCurrent(&source);
    }
    // The current source points at a local object, so it has to be cleared on every way out,
    // including the early return of a failing QCOMPARE. The guard is declared after source and
    // therefore runs before source is destroyed.
    const auto clear = qScopeGuard([] { CompanyConfigSource::setCurrent(nullptr); });

    const std::optional<int> givenMode = mode == NoMode ? std::nullopt : std::optional<int>(mode);
    QCOMPARE(RentalUtils::calculateRentalDays(start, end, givenMode), expected);
    // The overload taking optionals must give the same count, with an empty optional in place of
    // an invalid date.
    const auto optionalOf = [](const QDateTime &d) { return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt; };
    QCOMPARE(RentalUtils::calculateRentalDays(optionalOf(start), optionalOf(end), givenMode), expected);
}

// ---- paging ----

void TestUtils::totalItems_data()
{
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<int>("expected");

    QTest::addRow("hydra integer") << json("{\"hydra:totalItems\":42}") << 42;
    QTest::addRow("totalItems text") << json("{\"totalItems\":\"17\"}") << 17;
    QTest::addRow("count real") << json("{\"count\":3.7}") << 3;
    QTest::addRow("count negative real") << json("{\"count\":-2.9}") << -2;
    // Three keys may carry the total, read in a fixed order: hydra:totalItems, then totalItems,
    // then count. A null under an earlier key lets the next one speak, so the total in the row
    // "null skipped" is 9.
    QTest::addRow("hydra first") << json("{\"count\":1,\"totalItems\":9,\"hydra:totalItems\":5}") << 5;
    QTest::addRow("totalItems before count") << json("{\"count\":1,\"totalItems\":9}") << 9;
    QTest::addRow("null skipped") << json("{\"hydra:totalItems\":null,\"totalItems\":9}") << 9;
    QTest::addRow("letters") << json("{\"hydra:totalItems\":\"abc\"}") << 0;
    QTest::addRow("decimal text") << json("{\"totalItems\":\"1.5\"}") << 0;
    QTest::addRow("text with blank") << json("{\"totalItems\":\" 17\"}") << 0;
    QTest::addRow("bool") << json("{\"count\":true}") << 0;
    QTest::addRow("list value") << json("{\"count\":[3]}") << 0;
    // Numbers beyond the int range are held at its nearest end instead of wrapping round. A text
    // with too many digits for 64 bits is different: it can't be read at all and gives 0.
    QTest::addRow("integer beyond int") << json("{\"count\":3000000000}") << std::numeric_limits<int>::max();
    QTest::addRow("real beyond 64 bits") << json("{\"count\":1e20}") << std::numeric_limits<int>::max();
    QTest::addRow("negative beyond int") << json("{\"count\":\"-3000000000\"}") << std::numeric_limits<int>::min();
    QTest::addRow("text beyond 64 bits") << json("{\"count\":\"99999999999999999999\"}") << 0;
    QTest::addRow("empty object") << json("{}") << 0;
    QTest::addRow("list body") << json("[{\"hydra:totalItems\":42}]") << 0;
    QTest::addRow("number body") << json("42") << 0;
    QTest::addRow("no body") << json() << 0;
}

void TestUtils::totalItems()
{
    QFETCH(QJsonValue, body);
    QFETCH(int, expected);
    QCOMPARE(PaginationUtils::parseTotalItems(body), expected);
}

void TestUtils::members_data()
{
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<QJsonValue>("expected");

    QTest::addRow("hydra") << json("{\"hydra:member\":[{\"id\":1},{\"id\":2}]}") << json("[{\"id\":1},{\"id\":2}]");
    QTest::addRow("member") << json("{\"member\":[3]}") << json("[3]");
    QTest::addRow("hydra first") << json("{\"member\":[3],\"hydra:member\":[1]}") << json("[1]");
    QTest::addRow("null hydra skipped") << json("{\"hydra:member\":null,\"member\":[3]}") << json("[3]");
    // A body without a usable list gives an empty array and no error. That includes a bare list,
    // which this call without a rule does not take as members.
    QTest::addRow("neither") << json("{\"data\":[1]}") << json("[]");
    QTest::addRow("not a list") << json("{\"hydra:member\":\"x\"}") << json("[]");
    QTest::addRow("list body") << json("[1]") << json("[]");
}

void TestUtils::members()
{
    QFETCH(QJsonValue, body);
    QFETCH(QJsonValue, expected);
    QCOMPARE(PaginationUtils::parseMembers(body), expected.toArray());
}

void TestUtils::membersByRule_data()
{
    // rule: letters for the flags set: p plainList, d dataKey, n nullIsPresent, s strict, o objectsOnly.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QJsonValue>("body");
    // An undefined value can mark the throwing rows because a successful call gives an array, at
    // the least the empty json("[]").
    QTest::addColumn<QJsonValue>("expected"); // undefined: throws JsonTypeError

    const QJsonValue throws(QJsonValue::Undefined);
    // A key absent is not a key holding null: neither key gives no members, whatever the rule.
    QTest::addRow("strict, neither key") << "so" << json("{\"@id\":\"/api/infractions\"}") << json("[]");
    QTest::addRow("strict, empty object") << "s" << json("{}") << json("[]");
    QTest::addRow("strict, null hydra skipped") << "so" << json("{\"hydra:member\":null,\"member\":[{\"id\":1}]}")
                                                << json("[{\"id\":1}]");
    QTest::addRow("strict, null as the only key") << "so" << json("{\"hydra:member\":null}") << json("[]");
    // strict turns a value that is not a list into an error; the same body without that flag, two
    // rows further, gives no members.
    QTest::addRow("strict, not a list") << "s" << json("{\"hydra:member\":{\"id\":1}}") << throws;
    QTest::addRow("strict, a text under member") << "s" << json("{\"member\":\"none\"}") << throws;
    QTest::addRow("lenient, not a list") << "" << json("{\"hydra:member\":{\"id\":1}}") << json("[]");
    QTest::addRow("objects only, a number member") << "so" << json("{\"hydra:member\":[{\"id\":1},5]}") << throws;
    // The objectsOnly flag throws by itself, without strict, as soon as one member is not an
    // object. Resource paths in place of embedded records are such a case.
    QTest::addRow("objects only, a path member") << "o" << json("{\"member\":[\"/api/locations/2\"]}") << throws;
    QTest::addRow("plain list taken whole") << "ps" << json("[{\"id\":4}]") << json("[{\"id\":4}]");
    // A bare list without the plainList flag gives no members even under strict: that flag judges
    // what stands under a key, not the body itself.
    QTest::addRow("plain list refused without the rule") << "s" << json("[{\"id\":4}]") << json("[]");
    QTest::addRow("text body") << "ps" << json("\"x\"") << json("[]");
    QTest::addRow("data key read last") << "dns" << json("{\"data\":[1]}") << json("[1]");
    QTest::addRow("data key after member") << "dns" << json("{\"data\":[1],\"member\":[2]}") << json("[2]");
    QTest::addRow("data key ignored without the rule") << "s" << json("{\"data\":[1]}") << json("[]");
    // With nullIsPresent the null under hydra:member ends the search, so data is not consulted.
    // Null is not a list, hence an error under strict and an empty result in the lenient row that
    // follows.
    QTest::addRow("null present fails") << "dns" << json("{\"hydra:member\":null,\"data\":[1]}") << throws;
    QTest::addRow("null present, lenient") << "n" << json("{\"hydra:member\":null,\"member\":[1]}") << json("[]");
}

void TestUtils::membersByRule()
{
    QFETCH(QString, rule);
    QFETCH(QJsonValue, body);
    QFETCH(QJsonValue, expected);
    MembersRule r;
    r.plainList = rule.contains('p');
    r.dataKey = rule.contains('d');
    r.nullIsPresent = rule.contains('n');
    r.strict = rule.contains('s');
    r.objectsOnly = rule.contains('o');
    if (expected.isUndefined()) {
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, PaginationUtils::parseMembers(body, r));
        return;
    }
    QCOMPARE(PaginationUtils::parseMembers(body, r), expected.toArray());
}

// ---- file names from server text ----

void TestUtils::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxBytes"); // 0: the default
    QTest::addColumn<QString>("expected");

    QTest::addRow("plain name kept") << "facture_FAC-2026-001.pdf" << 0 << "facture_FAC-2026-001.pdf";
    QTest::addRow("arabic and accents kept") << "إيصال été.pdf" << 0 << "إيصال été.pdf";
    QTest::addRow("slash") << "FAC/2026/001.pdf" << 0 << "FAC_2026_001.pdf";
    // Each separator becomes an underscore first, which gives ".._.._windows_win.ini"; the dots at
    // the start are then dropped. Dots further in are harmless once no separator is left, and they
    // stay.
    QTest::addRow("backslash") << "..\\..\\windows\\win.ini" << 0 << "_.._windows_win.ini";
    QTest::addRow("parent path") << "../../etc/passwd" << 0 << "_.._etc_passwd";
    QTest::addRow("windows characters") << "a<b>c:d\"e|f?g*h.pdf" << 0 << "a_b_c_d_e_f_g_h.pdf";
    QTest::addRow("drive letter") << "C:\\x.pdf" << 0 << "C__x.pdf";
    // QStringLiteral keeps the embedded null character, where a QString made from a plain C string
    // would end at it. The null, the bell and the newline each become one underscore, and so does
    // the delete character.
    QTest::addRow("control characters") << QStringLiteral("re\u0000\u0007\nçu\u007f.pdf") << 0 << "re___çu_.pdf";
    QTest::addRow("leading dots") << "..hidden.pdf" << 0 << "hidden.pdf";
    QTest::addRow("trailing dots and blanks") << "recu. . " << 0 << "recu";
    // When nothing is left after dots and blanks are removed, the fallback name passed by
    // safeFileName() takes over.
    QTest::addRow("only dots") << ".." << 0 << "fichier";
    QTest::addRow("empty") << "" << 0 << "fichier";
    QTest::addRow("only blanks") << "   " << 0 << "fichier";
    QTest::addRow("device name") << "CON" << 0 << "_CON";
    // Windows reserves device names whatever their case and extension, so what counts is the part
    // before the first dot, also with a blank after it. An underscore in front makes the name
    // ordinary. COM0 and CONTRAT are not device names and stay as they are.
    QTest::addRow("device name, lower case, extension") << "nul.txt" << 0 << "_nul.txt";
    QTest::addRow("device name, two extensions") << "Aux.tar.gz" << 0 << "_Aux.tar.gz";
    QTest::addRow("device name, blank before the dot") << "com1 .pdf" << 0 << "_com1 .pdf";
    QTest::addRow("lpt9") << "LPT9.pdf" << 0 << "_LPT9.pdf";
    QTest::addRow("com0 is a name") << "COM0.pdf" << 0 << "COM0.pdf";
    QTest::addRow("device word inside a name") << "CONTRAT.pdf" << 0 << "CONTRAT.pdf";
    QTest::addRow("long name keeps its extension") << QString(300, 'a') + ".pdf" << 0 << QString(145, 'a') + ".pdf";
    // The limit counts UTF-8 bytes, and this letter takes two. The figures fit a stem of limit
    // minus extension minus one: 20 - 4 - 1 = 15 bytes hold seven letters, and the half of an
    // eighth is not kept.
    QTest::addRow("cut never splits a character") << QString(20, QChar(0x0628)) + ".pdf" << 20 << QString(7, QChar(0x0628)) + ".pdf";
    QTest::addRow("cut stem loses its trailing dots") << "abcde.....xyz.pdf" << 10 << "abcde.pdf";
    // The check for device names has to follow the cut, because shortening can create one. Here 8
    // - 4 - 1 = 3 bytes leave NUL, and the underscore brings the result to exactly 8 bytes.
    QTest::addRow("cut to a device name") << "NULxxxxxxxxxx.pdf" << 8 << "_NUL.pdf";
    // Forty characters after the dot are too long to be kept as an extension, so the name is cut
    // from its end like a plain one.
    QTest::addRow("long extension is no extension") << "a." + QString(40, 'b') << 10 << "a.bbbbbbb";
}

void TestUtils::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(int, maxBytes);
    QFETCH(QString, expected);
    const int limit = maxBytes ? maxBytes : FileNameUtils::DefaultMaxBytes;
    const QString safe = FileNameUtils::safeFileName(name, QStringLiteral("fichier"), limit);
    QCOMPARE(safe, expected);
    // Checked on every row and in bytes, not characters: an Arabic name can have few letters and
    // still pass the limit once encoded.
    QVERIFY(safe.toUtf8().size() <= limit);
}

void TestUtils::sameOrigin_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    QTest::addRow("same address") << "https://agence.ma:443" << "https://agence.ma:443/api/x" << true;
    // A port left out counts as the scheme's default, 443 for https and 80 for http, so writing it
    // makes no difference. Scheme and host are compared without regard to case.
    QTest::addRow("https default port") << "https://agence.ma" << "https://agence.ma:443" << true;
    QTest::addRow("http default port") << "http://10.0.0.5/uploads/a.png" << "http://10.0.0.5:80" << true;
    QTest::addRow("host case") << "https://Agence.MA:443" << "https://agence.ma" << true;
    QTest::addRow("scheme case") << "HTTPS://agence.ma" << "https://agence.ma" << true;
    QTest::addRow("other port") << "http://127.0.0.1:8080" << "http://127.0.0.1:8081" << false;
    QTest::addRow("other scheme, same port") << "http://agence.ma:443" << "https://agence.ma:443" << false;
    QTest::addRow("other scheme, default ports") << "http://agence.ma" << "https://agence.ma" << false;
    // The first host begins with the second one. Comparing by prefix would accept it; the whole
    // host has to match.
    QTest::addRow("other host") << "https://agence.ma.evil.com" << "https://agence.ma" << false;
    QTest::addRow("same machine, other name") << "http://localhost:80" << "http://127.0.0.1:80" << false;
    QTest::addRow("user info does not count") << "https://x@agence.ma" << "https://agence.ma" << true;
    // A URL without a host has no origin and equals nothing, which covers relative paths, local
    // files and two empty URLs.
    QTest::addRow("relative path") << "/api/x" << "https://agence.ma" << false;
    QTest::addRow("file") << "file:///tmp/a.png" << "file:///tmp/b.png" << false;
    QTest::addRow("empty") << "" << "" << false;
}

void TestUtils::sameOrigin()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(UrlOrigin::isSameOrigin(QUrl(a), QUrl(b)), same);
    // The result may not depend on which URL is passed first, so each row is run both ways.
    QCOMPARE(UrlOrigin::isSameOrigin(QUrl(b), QUrl(a)), same);
}

// ---- debouncer ----

void TestUtils::debouncer_data()
{
    // Steps: "call:<name>", "wait:<ms>", "cancel", "flush", "recall:<name>" (the action calls
    // again with <name>+"2"), "killOwner". After the steps, the test waits for anything pending.
    QTest::addColumn<int>("interval"); // 0: the default
    // Steps run in order, and expected lists the names of the actions that ran, in the order they
    // ran. An action dropped by a later call, a cancel or the end of the owner must not appear.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("single call runs once") << 100 << QStringList{"call:A"} << QStringList{"A"};
    QTest::addRow("burst keeps the last") << 100 << QStringList{"call:A", "call:B", "call:C"} << QStringList{"C"};
    // Waits well inside the interval, so that a stalled machine still calls again in time.
    QTest::addRow("restart within the interval")
        << 1000 << QStringList{"call:A", "wait:60", "call:B", "wait:60", "call:C"} << QStringList{"C"};
    // The pause of 400 ms is eight times the interval, so A has ample time to run before B is
    // called, even on a slow machine.
    QTest::addRow("calls far apart each run")
        << 50 << QStringList{"call:A", "wait:400", "call:B"} << QStringList{"A", "B"};
    QTest::addRow("cancel drops") << 1000 << QStringList{"call:A", "wait:30", "cancel"} << QStringList{};
    QTest::addRow("call after cancel runs") << 100 << QStringList{"call:A", "cancel", "call:B"} << QStringList{"B"};
    // The second flush finds nothing pending and must not run A again.
    QTest::addRow("flush runs now") << 100 << QStringList{"call:A", "flush", "flush"} << QStringList{"A"};
    QTest::addRow("action may call again") << 60 << QStringList{"recall:A"} << QStringList{"A", "A2"};
    QTest::addRow("owner gone, nothing runs") << 100 << QStringList{"call:A", "killOwner"} << QStringList{};
    // This row needs the default interval to be longer than the 100 ms pause; with a shorter one A
    // would run before B replaces it.
    QTest::addRow("default interval") << 0 << QStringList{"call:A", "wait:100", "call:B"} << QStringList{"B"};
}

void TestUtils::debouncer()
{
    QFETCH(int, interval);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    auto owner = std::make_unique<QObject>();
    // The debouncer is a child of owner and is deleted with it. The QPointer turns null at that
    // moment, which lets the steps and the final wait see that it is gone without touching a
    // deleted object.
    QPointer<Debouncer> debouncer = interval > 0 ? new Debouncer(owner.get(), interval) : new Debouncer(owner.get());
    const int effective = interval > 0 ? interval : Debouncer::DefaultIntervalMs;
    QCOMPARE(debouncer->interval(), effective);

    QStringList ran;
    QElapsedTimer sinceCall;
    // Set during flush() alone, because a flushed action runs at once and would fail the check of
    // the quiet interval.
    bool flushing = false;
    // Notes a run and checks its timing. A failed QVERIFY2 returns from this lambda only, so the
    // name is then missing from ran while the test itself goes on.
    const auto record = [&](const QString &name) {
        // A timed run comes only after a full quiet interval.
        if (!flushing)
            QVERIFY2(sinceCall.elapsed() >= effective, qPrintable(name));
        ran << name;
    };

    for (const QString &step : steps) {
        // Takes what follows the first colon; steps such as cancel have none and give an empty
        // text.
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("call:"))) {
            // The clock starts before the call, so the time measured can't be shorter than the
            // debouncer's own wait.
            sinceCall.start();
            // The action may run long after this pass of the loop, when arg no longer exists, so
            // arg is copied. record is declared outside the loop and can be held by reference.
            debouncer->call([&record, arg] { record(arg); });
            QVERIFY(debouncer->isPending());
        } else if (step.startsWith(QLatin1String("recall:"))) {
            sinceCall.start();
            // The action schedules another one while it is itself running. The clock is restarted
            // first so that A2 is measured against its own call; a debouncer that cleared its
            // state only after the action would lose A2.
            debouncer->call([&, arg] {
                record(arg);
                sinceCall.start();
                debouncer->call([&record, arg] { record(arg + QLatin1Char('2')); });
            });
        } else if (step.startsWith(QLatin1String("wait:"))) {
            QTest::qWait(arg.toInt());
        } else if (step == QLatin1String("cancel")) {
            debouncer->cancel();
            QVERIFY(!debouncer->isPending());
        } else if (step == QLatin1String("flush")) {
            flushing = true;
            debouncer->flush();
            flushing = false;
            QVERIFY(!debouncer->isPending());
        } else if (step == QLatin1String("killOwner")) {
            // Destroys the owner while an action may still be pending; the final comparison then
            // shows that the action did not run.
            owner.reset();
            QVERIFY(debouncer.isNull());
        }
    }

    // Let everything pending run, then make sure nothing else comes.
    QTRY_VERIFY_WITH_TIMEOUT(debouncer.isNull() || !debouncer->isPending(), effective * 10);
    // Two more intervals bring to light an action that would run twice or after a cancel;
    // comparing at once would miss it.
    QTest::qWait(effective * 2);
    QCOMPARE(ran, expected);
}

// Morocco moves its clocks around Ramadan (2026: back on 15 February, forward on 22 March).
void TestUtils::dayCountInCasablanca_data()
{
    // Dates are kept as year, month, day and hour because this function runs while the zone is
    // still Paris. A local QDateTime built here would be resolved with the wrong offsets, so the
    // test builds it after switching.
    QTest::addColumn<QList<int>>("start");
    QTest::addColumn<QList<int>>("end");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expected");
    QTest::addRow("23-hour day, inclusive") << QList<int>{2026, 3, 22, 10} << QList<int>{2026, 3, 23, 9} << 1 << 2;
    // Three calendar days, but 71 elapsed hours because one of them is an hour short; dividing by
    // 24 would give 2.
    QTest::addRow("23-hour day, standard") << QList<int>{2026, 3, 21, 9} << QList<int>{2026, 3, 24, 9} << 0 << 3;
    // The 14th to the 16th are three dates counted inclusively. The 39 hours between them would
    // give 1 + 1 = 2 if whole days of 24 hours were counted.
    QTest::addRow("25-hour day, inclusive") << QList<int>{2026, 2, 14, 18} << QList<int>{2026, 2, 16, 8} << 1 << 3;
    QTest::addRow("25-hour day, standard") << QList<int>{2026, 2, 15, 0} << QList<int>{2026, 2, 16, 0} << 0 << 1;
}

void TestUtils::dayCountInCasablanca()
{
    QFETCH(QList<int>, start);
    QFETCH(QList<int>, end);
    QFETCH(int, mode);
    QFETCH(int, expected);
    qputenv("TZ", "Africa/Casablanca");
    tzset();
    // Puts Paris back after each row, also when a check returns early, so that no other local date
    // in the run is read in the Casablanca zone.
    const auto restore = qScopeGuard([] {
        qputenv("TZ", "Europe/Paris");
        tzset();
    });
    // The entries are used without a length check, so each list in the table must have four
    // numbers.
    const QDateTime from = local(start[0], start[1], start[2], start[3]);
    const QDateTime to = local(end[0], end[1], end[2], end[3]);
    QVERIFY(from.isValid() && to.isValid());
    QCOMPARE(RentalUtils::calculateRentalDays(from, to, mode), expected);
}

// Supplies main() and the application object that event-driven waits such as QTest::qWait() work
// with. The moc file is included below because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(TestUtils)
#include "tst_utils.moc"
