/*
 * Checks the texts, ids, colours and links that AuditRules derives from an audit entry, with the
 * entries written as small JSON objects. A slot ending in `_data` fills a table, and Qt Test runs
 * the slot of the same name once for each row. That slot fetches the columns and compares the
 * rules' results with them; entry() turns the JSON into the AuditLog that the rules take. The
 * slots share no state, so each can run alone.
 */
#include "controllers/settings/audit_rules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Text that does not parse gives an empty object, so a typing error in a row acts like an entry
// with no fields instead of being reported.
AuditLog entry(const QByteArray &json)
{
    return AuditLog::fromJson(QJsonDocument::fromJson(json).object());
}

} // namespace

// Column names and types are matched at run time: each QFETCH must repeat the name and the exact
// type given to addColumn, or the test aborts.
class TestAuditRules : public QObject
{
    Q_OBJECT

private slots:
    // Covers the fixed texts for insert, delete and login, the dash for other actions, and the
    // list of changed names for updates.
    void summaries_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("summary");
        QTest::addRow("insert") << QByteArray(R"({"action":"INSERT"})") << "Nouvelle entité";
        QTest::addRow("delete") << QByteArray(R"({"action":"DELETE"})") << "Entité supprimée";
        QTest::addRow("login") << QByteArray(R"({"action":"LOGIN"})") << "Session démarrée";
        QTest::addRow("other action") << QByteArray(R"({"action":"EXPORT"})") << "-";
        QTest::addRow("lower-case update is another action") << QByteArray(R"({"action":"update"})") << "-";
        // Absent maps and empty maps must read the same, which the next row pins down.
        QTest::addRow("update without values") << QByteArray(R"({"action":"UPDATE"})") << "Aucun changement détecté";
        QTest::addRow("update with empty maps") << QByteArray(R"({"action":"UPDATE","oldValue":{},"newValue":{}})")
                                                << "Aucun changement détecté";
        // Here both names are left out of the summary, so it is empty. That differs from an update
        // with no values at all, which has its own sentence.
        QTest::addRow("only updatedAt and id") << QByteArray(R"({"action":"UPDATE","oldValue":{"updatedAt":"x"},"newValue":{"id":3}})")
                                               << "";
        // The old side gives km and statut; the new side adds only prix, since statut is already
        // listed.
        QTest::addRow("old keys first, new ones after")
            << QByteArray(R"({"action":"UPDATE","oldValue":{"km":1,"statut":"a"},"newValue":{"statut":"b","prix":2}})")
            << "km, statut, prix";
        // Names of 24 and 24 characters joined by ", ": 50 characters exactly (keys come in name order).
        QTest::addRow("50 characters whole")
            << QByteArray(R"({"action":"UPDATE","newValue":{"bbbbbbbbbbbbbbbbbbbbbbbb":1,"aaaaaaaaaaaaaaaaaaaaaaaa":2}})")
            << "aaaaaaaaaaaaaaaaaaaaaaaa, bbbbbbbbbbbbbbbbbbbbbbbb";
        // 25 + 2 + 24 characters make 51, one too many. The result keeps 47 of them, the 25, the
        // separator and 20 of the second name, and three dots bring it to exactly 50.
        QTest::addRow("51 characters cut")
            << QByteArray(R"({"action":"UPDATE","newValue":{"bbbbbbbbbbbbbbbbbbbbbbbb":1,"aaaaaaaaaaaaaaaaaaaaaaaaa":2}})")
            << "aaaaaaaaaaaaaaaaaaaaaaaaa, bbbbbbbbbbbbbbbbbbbb...";
    }
    void summaries()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, summary);
        const QString actual = AuditRules::changesSummary(entry(json));
        QCOMPARE(actual, summary);
        // Holds for every row: the dots count towards the limit here, unlike in truncate().
        QVERIFY(actual.size() <= 50);
    }

    // Here the ellipsis is one character added after the 50 kept, so a cut text has 51.
    void truncation_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("ellipsis");
        QTest::addRow("short") << 3 << 3 << false;
        QTest::addRow("50 whole") << 50 << 50 << false;
        // The cut text is as long as the input, 50 characters plus the ellipsis, so the size alone
        // cannot show that it was cut. The third column does.
        QTest::addRow("51 cut") << 51 << 51 << true;
        QTest::addRow("long cut") << 300 << 51 << true;
    }
    void truncation()
    {
        QFETCH(int, length);
        QFETCH(int, shown);
        QFETCH(bool, ellipsis);
        const QString text(length, QLatin1Char('a'));
        const QString cut = AuditRules::truncate(text);
        QCOMPARE(cut.size(), shown);
        QCOMPARE(cut.endsWith(QStringLiteral("…")), ellipsis);
        // Compares only the part before the ellipsis: 3 characters for the short row, 50 for the
        // others.
        QVERIFY(text.startsWith(cut.left(std::min(length, 50))));
    }

    // The car and client columns hold the expected ids, and `opens` holds the kind of record that
    // the details link leads to, empty for no link.
    void recordIds_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("car");
        QTest::addColumn<QVariant>("client");
        QTest::addColumn<QString>("opens");
        // An invalid QVariant stands for "no id", which keeps it apart from an id of 0.
        const QVariant none;
        // For the car and client tables the entity is the record itself, so entityId is the id
        // wanted.
        QTest::addRow("car table") << QByteArray(R"({"tableName":"voiture","entityId":5})") << QVariant(5) << none << "voiture";
        QTest::addRow("car table, no entity") << QByteArray(R"({"tableName":"voiture"})") << none << none << "";
        QTest::addRow("client table") << QByteArray(R"({"tableName":"client","entityId":8})") << none << QVariant(8) << "client";
        // In another table entityId 40 belongs to that table's own record; the client's id, 12,
        // comes from the end of the path.
        QTest::addRow("client path in new values")
            << QByteArray(R"({"tableName":"location","entityId":40,"newValue":{"client":"/api/clients/12"}})") << none
            << QVariant(12) << "client";
        QTest::addRow("client object in old values")
            << QByteArray(R"({"tableName":"location","entityId":40,"oldValue":{"client":{"id":13}}})") << none << QVariant(13)
            << "client";
        // A path is read for a client but not for a car, which needs an object with an id.
        QTest::addRow("car path names no car")
            << QByteArray(R"({"tableName":"location","entityId":40,"newValue":{"voiture":"/api/voitures/3"}})") << none << none
            << "";
        // Both ids are found, yet only one link can open: the car has priority.
        QTest::addRow("car object wins over client")
            << QByteArray(R"({"tableName":"location","entityId":40,"newValue":{"voiture":{"id":3},"client":"/api/clients/12"}})")
            << QVariant(3) << QVariant(12) << "voiture";
        // New values that are present, even empty, are used alone; the old ones are not searched
        // for the missing client.
        QTest::addRow("new values hide old ones")
            << QByteArray(R"({"tableName":"location","entityId":40,"newValue":{},"oldValue":{"client":{"id":13}}})") << none
            << none << "";
        QTest::addRow("client text without its path")
            << QByteArray(R"({"tableName":"location","entityId":40,"newValue":{"client":"12"}})") << none << none << "";
        QTest::addRow("id that is not whole")
            << QByteArray(R"({"tableName":"location","entityId":40,"newValue":{"voiture":{"id":"x"}}})") << none << none << "";
        // The values name a client, but without an entity a tap would open nothing: no link.
        QTest::addRow("no entity, client named")
            << QByteArray(R"({"tableName":"location","newValue":{"client":"/api/clients/12"}})") << none << QVariant(12) << "";
        // The capital V makes it another table, so entityId is not taken as a car.
        QTest::addRow("table names compared exactly") << QByteArray(R"({"tableName":"Voiture","entityId":5})") << none << none << "";
    }
    void recordIds()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariant, car);
        QFETCH(QVariant, client);
        QFETCH(QString, opens);
        const AuditLog log = entry(json);
        const std::optional<qint64> carId = AuditRules::extractCarId(log);
        const std::optional<qint64> clientId = AuditRules::extractClientId(log);
        // Presence is compared before the value, and an id is read only when there is one, because
        // dereferencing an empty optional is undefined.
        QCOMPARE(carId.has_value(), car.isValid());
        QCOMPARE(clientId.has_value(), client.isValid());
        if (carId)
            QCOMPARE(*carId, car.toLongLong());
        if (clientId)
            QCOMPARE(*clientId, client.toLongLong());
        const QVariantMap target = AuditRules::detailsTarget(log);
        // A target without a kind reads as an empty string, which matches the rows that expect no
        // link.
        QCOMPARE(target.value(QStringLiteral("kind")).toString(), opens);
        // The view's flag has to agree with the target, so that a details button is offered
        // exactly when it leads somewhere.
        QCOMPARE(AuditRules::entryView(log).value(QStringLiteral("showsDetails")).toBool(), !opens.isEmpty());
    }

    // Counts the distinct names on both sides, whether or not the summary would list them.
    void changesRowCountsEveryName_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::addRow("one field") << QByteArray(R"({"action":"UPDATE","newValue":{"km":2}})") << "1 champ modifié" << true;
        // The same values give an empty text in summaries_data(), but here updatedAt and id both
        // count.
        QTest::addRow("updatedAt and id count") << QByteArray(R"({"action":"UPDATE","oldValue":{"updatedAt":"x"},"newValue":{"id":3}})")
                                                << "2 champs modifiés" << true;
        // a and b on the old side, b and c on the new: b counts once, so three.
        QTest::addRow("three fields") << QByteArray(R"({"action":"UPDATE","oldValue":{"a":1,"b":2},"newValue":{"b":3,"c":4}})")
                                      << "3 champs modifiés" << true;
        // French uses the singular for zero, hence "0 champ". The row is hidden because nothing
        // changed.
        QTest::addRow("empty maps") << QByteArray(R"({"action":"UPDATE","oldValue":{},"newValue":{}})") << "0 champ modifié" << false;
        // The text is still worked out for an insert, but the row shows for an update only.
        QTest::addRow("insert has none") << QByteArray(R"({"action":"INSERT","newValue":{"km":2}})") << "1 champ modifié" << false;
    }
    void changesRowCountsEveryName()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        const QVariantMap view = AuditRules::entryView(entry(json));
        QCOMPARE(view.value(QStringLiteral("changesText")).toString(), text);
        QCOMPARE(view.value(QStringLiteral("showsChanges")).toBool(), shown);
    }

    // One entry covers a null value, a value on both sides, a name found only among the new values
    // and a text that is too long.
    void changeRowsShowBothSides()
    {
        const QString longText(60, QLatin1Char('x'));
        // The 60 letters replace %1 before parsing, and the conversion to UTF-8 is needed because
        // the parser takes bytes and "Louée" is not ASCII.
        const AuditLog log = entry(QStringLiteral(R"({"action":"UPDATE","oldValue":{"statut":"Disponible","note":null},
                                                    "newValue":{"statut":"Louée","km":1200,"note":"%1"}})")
                                       .arg(longText)
                                       .toUtf8());
        const QVariantList rows = AuditRules::changeRows(log);
        // Three distinct names across both sides give three rows. Keys within a JSON object come
        // sorted, so note precedes statut; km sorts before both but comes last, as only the new
        // side has it.
        QCOMPARE(rows.size(), 3);
        const auto row = [&rows](int i) { return rows.at(i).toMap(); };
        // The old values' names first, then the new ones not named yet.
        QCOMPARE(row(0).value(QStringLiteral("name")).toString(), QStringLiteral("note"));
        // A null old value shows the same dash as the missing one in the km row.
        QCOMPARE(row(0).value(QStringLiteral("oldText")).toString(), QStringLiteral("—"));
        // 50 of the 60 letters remain, followed by the ellipsis, as truncation() expects of long
        // texts.
        QCOMPARE(row(0).value(QStringLiteral("newText")).toString(), QString(50, QLatin1Char('x')) + QStringLiteral("…"));
        QCOMPARE(row(1).value(QStringLiteral("name")).toString(), QStringLiteral("statut"));
        QCOMPARE(row(1).value(QStringLiteral("oldText")).toString(), QStringLiteral("Disponible"));
        QCOMPARE(row(1).value(QStringLiteral("newText")).toString(), QStringLiteral("Louée"));
        QCOMPARE(row(2).value(QStringLiteral("name")).toString(), QStringLiteral("km"));
        QCOMPARE(row(2).value(QStringLiteral("oldText")).toString(), QStringLiteral("—"));
        // The number appears as plain digits, with no decimals or grouping.
        QCOMPARE(row(2).value(QStringLiteral("newText")).toString(), QStringLiteral("1200"));
    }

    // Each row names the key of the view to read, so one test body serves texts, dates and colours
    // alike.
    void authorsAndDates_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        // This row and the next use the same entry: the card falls back on the user's id, while
        // the table shows the system as author.
        QTest::addRow("sign-in by id on the card") << QByteArray(R"({"action":"LOGIN","userId":7})") << "cardUser" << "Utilisateur #7";
        QTest::addRow("sign-in by id in the table") << QByteArray(R"({"action":"LOGIN","userId":7})") << "tableUser" << "Système";
        QTest::addRow("named author") << QByteArray(R"({"userId":7,"userName":"Sara Alami"})") << "cardUser" << "Sara Alami";
        QTest::addRow("nobody") << QByteArray(R"({})") << "cardUser" << "Système";
        // The table cell shows day and month without the year; the history rows further down do
        // include it.
        QTest::addRow("table date") << QByteArray(R"({"createdAt":"2024-03-05T14:30:00Z"})") << "dateCell" << "05/03 14:30";
        // The table marks a missing date with one dash, the card with two.
        QTest::addRow("no table date") << QByteArray(R"({})") << "dateCell" << "-";
        QTest::addRow("no card date") << QByteArray(R"({})") << "cardDate" << "--";
        QTest::addRow("label before action") << QByteArray(R"({"action":"INSERT","actionLabel":"Ajout"})") << "actionText" << "Ajout";
        QTest::addRow("action without label") << QByteArray(R"({"action":"INSERT"})") << "actionText" << "INSERT";
        QTest::addRow("no id in the table") << QByteArray(R"({})") << "idText" << "-";
        QTest::addRow("id on the card") << QByteArray(R"({"id":12})") << "cardIdText" << "ID: #12";
        QTest::addRow("no agent tip") << QByteArray(R"({})") << "userAgentTip" << "N/A";
        // An action the rules do not know still gets a colour, so the view has one to draw with.
        QTest::addRow("colour of an unknown action") << QByteArray(R"({"action":"EXPORT"})") << "color" << "#6366F1";
        QTest::addRow("colour of an update") << QByteArray(R"({"action":"UPDATE"})") << "color" << "#F59E0B";
    }
    void authorsAndDates()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        // A missing key would read as an empty string. No row expects one, so a misspelt key fails
        // instead of passing unseen.
        QCOMPARE(AuditRules::entryView(entry(json)).value(key).toString(), shown);
    }

    // The history list has its own icons and colours: an update is #3B82F6 here but #F59E0B in the
    // entry view. The title is the description, or the action when there is none.
    void historyRows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("date");
        QTest::addRow("insert") << QByteArray(R"({"action":"INSERT","description":"Ajout voiture","createdAt":"2024-03-05T14:30:00Z"})")
                                << "add" << "#10B981" << "Ajout voiture" << "05/03/2024 14:30";
        // The action only has to contain the word UPDATE, whereas changesSummary() is tested with
        // whole action names.
        QTest::addRow("contains update") << QByteArray(R"({"action":"BULK_UPDATE"})") << "edit" << "#3B82F6" << "BULK_UPDATE" << "";
        QTest::addRow("delete") << QByteArray(R"({"action":"DELETE"})") << "delete" << "#EF4444" << "DELETE" << "";
        QTest::addRow("login") << QByteArray(R"({"action":"LOGIN"})") << "key" << "#F97316" << "LOGIN" << "";
        // Both words occur in this action, and INSERT decides the icon and the colour.
        QTest::addRow("first word wins") << QByteArray(R"({"action":"INSERT_OR_UPDATE"})") << "add" << "#10B981" << "INSERT_OR_UPDATE" << "";
        // Lower case matches no known word, so the entry gets the neutral icon and grey.
        QTest::addRow("case matters") << QByteArray(R"({"action":"login"})") << "info" << "#9E9E9E" << "login" << "";
        QTest::addRow("empty action") << QByteArray(R"({})") << "info" << "#9E9E9E" << "" << "";
    }
    void historyRows()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, icon);
        QFETCH(QString, color);
        QFETCH(QString, title);
        QFETCH(QString, date);
        const QVariantMap row = AuditRules::historyEntry(entry(json));
        QCOMPARE(row.value(QStringLiteral("icon")).toString(), icon);
        QCOMPARE(row.value(QStringLiteral("color")).toString(), color);
        QCOMPARE(row.value(QStringLiteral("title")).toString(), title);
        // An entry without a date shows none, never the time of reading.
        QCOMPARE(row.value(QStringLiteral("date")).toString(), date);
    }
};

// Supplies main() with an application object and runs the slots. The .moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestAuditRules)
#include "tst_audit_rules.moc"
