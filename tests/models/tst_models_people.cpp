/*
 * Checks how Client, User and AuditLog cope with missing, oddly typed or differently written JSON
 * values, and what they derive from them. Each _data function fills a table that Qt Test feeds row
 * by row to the test of the same name, which parses the JSON and compares the getters. Optional
 * results are described by a QVariant, where an invalid one means that the getter must return no
 * value. The last test reads one complete audit record and one empty one.
 */
#include "tst_models.h"

#include "data/models/audit_log.h"
#include "data/models/client.h"
#include "data/models/user.h"

#include <QTest>

// Missing totals read as zero. Amounts may arrive as numbers or as decimal texts such as
// "1200.50", and both must give the same double.
void TestModels::clientTotals_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("totalPaid");
    QTest::addColumn<int>("rentalCount");
    QTest::addColumn<double>("totalDebt");

    QTest::addRow("missing") << QByteArray("{}") << 0.0 << 0 << 0.0;
    QTest::addRow("count cut toward zero") << QByteArray(R"({"rentalCount": 3.9})") << 0.0 << 3 << 0.0;
    // Tells truncation from rounding down: -2.7 becomes -2, where a floor would give -3.
    QTest::addRow("negative count cut toward zero") << QByteArray(R"({"rentalCount": -2.7})") << 0.0 << -2 << 0.0;
    QTest::addRow("numbers") << QByteArray(R"({"totalPaid": 1200.5, "rentalCount": 4, "totalDebt": 300})") << 1200.5
                             << 4 << 300.0;
    QTest::addRow("decimal texts") << QByteArray(R"({"totalPaid": "1200.50", "totalDebt": "0.00"})") << 1200.5 << 0
                                   << 0.0;
}

void TestModels::clientTotals()
{
    QFETCH(QByteArray, json);
    QFETCH(double, totalPaid);
    QFETCH(int, rentalCount);
    QFETCH(double, totalDebt);

    const Client client = Client::fromJson(object(json));
    // QCOMPARE allows a tiny relative difference between doubles, but an expected 0.0 is matched
    // by zero alone.
    QCOMPARE(client.totalPaid(), totalPaid);
    QCOMPARE(client.rentalCount(), rentalCount);
    QCOMPARE(client.totalDebt(), totalDebt);
}

// A missing type falls back to "Particulier". Only the exact spelling "Entreprise" makes a
// company, so the lower-case row is not one.
void TestModels::clientCompany_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("typeClient");
    QTest::addColumn<bool>("isCompany");

    QTest::addRow("missing type") << QByteArray("{}") << QStringLiteral("Particulier") << false;
    QTest::addRow("company") << QByteArray(R"({"typeClient": "Entreprise"})") << QStringLiteral("Entreprise") << true;
    QTest::addRow("lower case") << QByteArray(R"({"typeClient": "entreprise"})") << QStringLiteral("entreprise") << false;
    QTest::addRow("person") << QByteArray(R"({"typeClient": "Particulier"})") << QStringLiteral("Particulier") << false;
}

void TestModels::clientCompany()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, typeClient);
    QFETCH(bool, isCompany);

    const Client client = Client::fromJson(object(json));
    // Checking the text next to the flag shows that an unusual spelling is kept as received and
    // not corrected.
    QCOMPARE(client.typeClient(), typeClient);
    QCOMPARE(client.isCompany(), isCompany);
}

// The full name joins prenom and nom with a space only when both exist, so a single name has no
// stray blank. A user counts as active unless isActive says otherwise, as the rows without that
// key show.
void TestModels::userDerived_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<bool>("isAdmin");
    QTest::addColumn<bool>("isActive");

    QTest::addRow("both names, admin") << QByteArray(R"({"prenom": "Nora", "nom": "Idrissi",
        "roles": ["ROLE_USER", "ROLE_ADMIN"], "isActive": true})") << QStringLiteral("Nora Idrissi") << true << true;
    QTest::addRow("only nom") << QByteArray(R"({"nom": "Idrissi", "roles": ["ROLE_USER"]})") << QStringLiteral("Idrissi")
                              << false << true;
    QTest::addRow("only prenom") << QByteArray(R"({"prenom": "Nora"})") << QStringLiteral("Nora") << false << true;
    QTest::addRow("no names, no roles") << QByteArray("{}") << QString() << false << true;
    QTest::addRow("inactive") << QByteArray(R"({"isActive": false, "roles": []})") << QString() << false << false;
    // An entry that is not text does not spoil the role list: the admin role after the number 1 is
    // still found.
    QTest::addRow("roles in text form") << QByteArray(R"({"roles": [1, "ROLE_ADMIN"]})") << QString() << true << true;
    // Role names are matched with their case, so "role_admin" grants nothing.
    QTest::addRow("role in other case") << QByteArray(R"({"roles": ["role_admin"]})") << QString() << false << true;
}

void TestModels::userDerived()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, fullName);
    QFETCH(bool, isAdmin);
    QFETCH(bool, isActive);

    const User user = User::fromJson(object(json));
    QCOMPARE(user.fullName(), fullName);
    QCOMPARE(user.isAdmin(), isAdmin);
    QCOMPARE(user.isActive(), isActive);
}

// The value column holds raw JSON, quotes included, because the test pastes it into a document.
// Each row states how that one value reads as a whole number and how it reads as text.
void TestModels::auditLenient_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<QVariant>("text");

    QTest::addRow("integer") << QByteArray("42") << QVariant(qint64(42)) << QVariant("42");
    QTest::addRow("text of a number") << QByteArray(R"("42")") << QVariant(qint64(42)) << QVariant("42");
    QTest::addRow("negative text") << QByteArray(R"("-7")") << QVariant(qint64(-7)) << QVariant("-7");
    // The whole text must be an integer: "4a" gives no number, not 4.
    QTest::addRow("text with letters") << QByteArray(R"("4a")") << QVariant() << QVariant("4a");
    QTest::addRow("decimal text") << QByteArray(R"("4.5")") << QVariant() << QVariant("4.5");
    // A JSON real is cut toward zero, 7.9 to 7 and -7.9 to -7, while the decimal text "4.5" above
    // is not accepted as a number at all. The text reading keeps the fraction.
    QTest::addRow("real") << QByteArray("7.9") << QVariant(qint64(7)) << QVariant("7.9");
    QTest::addRow("negative real") << QByteArray("-7.9") << QVariant(qint64(-7)) << QVariant("-7.9");
    QTest::addRow("flag") << QByteArray("true") << QVariant() << QVariant("true");
    // An object in a text field is kept as compact JSON, so the space after the colon disappears.
    QTest::addRow("object") << QByteArray(R"({"a": 1})") << QVariant() << QVariant(R"({"a":1})");
    // Null counts as absent for both readings.
    QTest::addRow("null") << QByteArray("null") << QVariant() << QVariant();
}

void TestModels::auditLenient()
{
    QFETCH(QByteArray, value);
    QFETCH(QVariant, number);
    QFETCH(QVariant, text);

    // Numbers and texts of an audit entry never make it unreadable.
    const AuditLog entry = AuditLog::fromJson(object("{\"id\": " + value + ", \"userId\": " + value
                                                     + ", \"entityId\": " + value + ", \"userName\": " + value
                                                     + ", \"action\": " + value + ", \"description\": " + value + "}"));
    for (const std::optional<qint64> &read : {entry.id(), entry.userId(), entry.entityId()}) {
        // Presence is compared first, since a missing number and a real 0 would look alike in the
        // next check.
        QCOMPARE(read.has_value(), number.isValid());
        QCOMPARE(read.value_or(0), number.toLongLong());
    }
    for (const std::optional<QString> &read : {entry.userName(), entry.description()}) {
        QCOMPARE(read.has_value(), text.isValid());
        QCOMPARE(read.value_or(QString()), text.toString());
    }
    // The action is a plain string without an absent state: for null it must be empty, which is
    // also what the invalid QVariant converts to.
    QCOMPARE(entry.action(), text.toString());
}

// Gives each field its own value so that two swapped keys would be noticed. entityId is sent as
// the text "31" and must still read as the number 31.
void TestModels::auditFullRecord()
{
    const AuditLog entry = AuditLog::fromJson(object(R"({"id": 900, "userId": 2, "userName": "Nora Idrissi",
        "action": "UPDATE", "actionLabel": "Modification", "tableName": "location", "tableLabel": "Location",
        "oldValue": {"statut": "Actif", "kmRetour": null}, "newValue": {"statut": "Terminé"},
        "description": "Retour", "ipAddress": "10.0.0.5", "userAgent": "Zorlen", "createdAt": "2024-03-08T10:00:00Z",
        "entityId": "31"})"));
    QCOMPARE(entry.id(), std::optional<qint64>(900));
    QCOMPARE(entry.userId(), std::optional<qint64>(2));
    QCOMPARE(entry.userName().value(), QStringLiteral("Nora Idrissi"));
    QCOMPARE(entry.action(), QStringLiteral("UPDATE"));
    QCOMPARE(entry.actionLabel().value(), QStringLiteral("Modification"));
    QCOMPARE(entry.tableName(), QStringLiteral("location"));
    QCOMPARE(entry.tableLabel().value(), QStringLiteral("Location"));
    // The null kmRetour must survive: a QJsonObject with a null key is not equal to one without
    // that key.
    QCOMPARE(entry.oldValue().value(), object(R"({"statut": "Actif", "kmRetour": null})"));
    QCOMPARE(entry.newValue().value(), object(R"({"statut": "Terminé"})"));
    QCOMPARE(entry.description().value(), QStringLiteral("Retour"));
    QCOMPARE(entry.ipAddress().value(), QStringLiteral("10.0.0.5"));
    QCOMPARE(entry.userAgent().value(), QStringLiteral("Zorlen"));
    QCOMPARE(entry.createdAt().value(), utc(2024, 3, 8, 10));
    QCOMPARE(entry.entityId(), std::optional<qint64>(31));

    // An empty object still gives a usable entry: action and tableName are empty strings, while
    // the optional fields checked here have no value.
    const AuditLog empty = AuditLog::fromJson(QJsonObject());
    QCOMPARE(empty.action(), QString());
    QCOMPARE(empty.tableName(), QString());
    QVERIFY(!empty.id() && !empty.oldValue() && !empty.newValue() && !empty.createdAt());
}
