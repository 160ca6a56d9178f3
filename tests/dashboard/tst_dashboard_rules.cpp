/*
 * Checks the rules that turn dashboard data into what the screen shows: numbers, JSON objects and
 * dates go in, and texts, shares, rows and state names come out. The functions are called
 * directly, with no server, page or controller in between. Where a rule has many cases, a slot
 * ending in _data lists them as rows and the slot of the same name runs once for each row.
 * Expected texts are written out in full, except the word for the present moment, which is taken
 * from the application's translations.
 */
#include "controllers/admin/dashboard_rules.h"

#include <QJsonDocument>
#include <QTest>

using namespace DashboardRules;

namespace {

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// French grouping: a narrow no-break space between thousands, a no-break space before "DH".
QString dh(const char *text)
{
    // The two marks make invisible characters readable in the rows: "1_000~DH" becomes 1, a narrow
    // no-break space, 000, a no-break space and DH.
    return QString::fromUtf8(text).replace(QLatin1Char('_'), QChar(0x202f)).replace(QLatin1Char('~'), QChar(0x00a0));
}

} // namespace

class TestDashboardRules : public QObject
{
    Q_OBJECT

private slots:
    void gauges_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("isCount");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        // A percentage is held between 0 and 100 in both the gauge and its text.
        QTest::addRow("percent above 100") << 130.0 << false << 1.0 << "100%";
        QTest::addRow("percent below 0") << -5.0 << false << 0.0 << "0%";
        // A count above 100 fills the gauge, but its text keeps the real number: 130 gives a
        // fraction of 1.0 and "130".
        QTest::addRow("count above 100") << 130.0 << true << 1.0 << "130";
        QTest::addRow("count 42") << 42.0 << true << 0.42 << "42";
        // The text drops the decimals without rounding, 7.9 to "7", while the gauge still uses the
        // full value, 7.9 / 100 = 0.079.
        QTest::addRow("count 7.9") << 7.9 << true << 0.079 << "7";
    }
    void gauges()
    {
        QFETCH(double, value);
        QFETCH(bool, isCount);
        QFETCH(double, fraction);
        QFETCH(QString, text);
        // QCOMPARE allows doubles a tiny relative difference, so a division need not match the
        // written fraction to the last bit.
        QCOMPARE(gaugeFraction(value), fraction);
        QCOMPARE(gaugeText(value, isCount), text);
    }

    void fleetShares()
    {
        const QVariantMap f = fleet(json(R"({"cars": {"total": 8, "disponible": 3, "louee": 4, "maintenance": 1}})"));
        // 3 of 8 cars is 37.5 % and 1 of 8 is 12.5 %; both texts are cut down, not rounded up, so
        // the shares shown need not add up to 100.
        QCOMPARE(gaugeText(f.value("availableShare").toDouble(), false), QStringLiteral("37%"));
        QCOMPARE(gaugeText(f.value("maintenanceShare").toDouble(), false), QStringLiteral("12%"));
        QCOMPARE(f.value("totalText").toString(), QStringLiteral("Total: 8"));
        QCOMPARE(f.value("rentedCount").toString(), QStringLiteral(" (4)"));
        const QVariantMap none = fleet(QJsonObject());
        // Without car figures the total falls back to 1, and the shares come out as 0.
        QCOMPARE(none.value("totalText").toString(), QStringLiteral("Total: 1"));
        QCOMPARE(none.value("availableShare").toDouble(), 0.0);
        // A total of 0 gives a share of 0 even with three cars available, instead of the result of
        // a division by zero.
        QCOMPARE(fleet(json(R"({"cars": {"total": 0, "disponible": 3}})")).value("availableShare").toDouble(), 0.0);
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("compact");
        QTest::addRow("0") << 0.0 << dh("0~DH") << "0";
        QTest::addRow("999") << 999.0 << dh("999~DH") << "999";
        QTest::addRow("1000") << 1000.0 << dh("1_000~DH") << "1K";
        QTest::addRow("12345") << 12345.0 << dh("12_345~DH") << "12K";
        // A half goes up in both forms: 2.5 becomes 3, not the even neighbour 2.
        QTest::addRow("half rounds") << 2.5 << dh("3~DH") << "3";
        // The unit is chosen before the rounding: 999999 is below a million, so it is divided by
        // 1000, and 999.999 rounds to "1000K" rather than moving on to "M".
        QTest::addRow("999999") << 999999.0 << dh("999_999~DH") << "1000K";
        // Millions keep one decimal, 2.46 to "2.5M", while thousands keep none, as in 12.345 to
        // "12K".
        QTest::addRow("2460000") << 2460000.0 << dh("2_460_000~DH") << "2.5M";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, currency);
        QFETCH(QString, compact);
        QCOMPARE(formatCurrency(value), currency);
        QCOMPARE(formatCompact(value), compact);
    }

    void months()
    {
        QCOMPARE(translateMonth("jan"), QStringLiteral("Jan"));
        // The short names match in any case, but a full name such as "January" is unknown to the
        // rule and comes back unchanged.
        QCOMPARE(translateMonth("JAN"), QStringLiteral("Jan"));
        QCOMPARE(translateMonth("Feb"), QStringLiteral("Fév"));
        QCOMPARE(translateMonth("January"), QStringLiteral("January"));
    }

    void chart_data()
    {
        QTest::addColumn<QJsonObject>("stats");
        QTest::addColumn<double>("top");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("ticks");
        // The ticks lie at a quarter, a half and three quarters of the axis: 125 gives 31.25, 62.5
        // and 93.75, shown as 31, 63 and 94.
        QTest::addRow("no history") << QJsonObject() << 125.0 << QStringList{""} << QStringList{"31", "63", "94"};
        // The axis ends a quarter above the largest amount, 4000 x 1.25 = 5000, so its ticks are
        // 1250, 2500 and 3750, shown as 1K, 3K and 4K. The first label is blank because the points
        // start at x = 1, and the last because that month has no name.
        QTest::addRow("three months")
            << json(R"({"revenueHistory": [{"month": "jan", "amount": 800}, {"month": "FEB", "amount": 4000},
                        {"amount": 2500}]})")
            << 5000.0 << QStringList{"", "Jan", "Fév", ""} << QStringList{"1K", "3K", "4K"};
    }
    void chart()
    {
        QFETCH(QJsonObject, stats);
        QFETCH(double, top);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, ticks);
        const QVariantMap r = revenue(stats);
        QCOMPARE(r.value("axisTop").toDouble(), top);
        QCOMPARE(r.value("labels").toStringList(), labels);
        QStringList tickLabels;
        for (const QVariant &tick : r.value("leftTicks").toList())
            tickLabels << tick.toMap().value("label").toString();
        QCOMPARE(tickLabels, ticks);
        const QVariantList points = r.value("points").toList();
        // The position of a point is also the index of its label, so the numbering must start at 1
        // and leave index 0 to the blank label.
        for (int i = 0; i < points.size(); ++i)
            QCOMPARE(points.at(i).toMap().value("x").toDouble(), double(i + 1));
    }

    void curvePassesThroughPoints()
    {
        const QList<QPointF> points{{1, 800}, {2, 4000}, {3, 2500}};
        const QList<QPointF> curve = smoothCurve(points, 0.35, 10);
        // Two segments of ten samples each and the starting point make 21, which puts the given
        // points at indexes 0, 10 and 20.
        QCOMPARE(curve.size(), 21);
        QCOMPARE(curve.at(0), points.at(0));
        QCOMPARE(curve.at(10), points.at(1));
        QCOMPARE(curve.at(20), points.at(2));
        // The curve moves left to right only, and bends: its samples leave the straight segments.
        for (int i = 1; i < curve.size(); ++i)
            QVERIFY(curve.at(i).x() > curve.at(i - 1).x());
        // Halfway between 800 and 4000 a straight line stands at 2400. Sample 5 is the middle one
        // of the first segment and has to lie clearly above that.
        QVERIFY(curve.at(5).y() > 2400 + 1);
    }

    void alertRows_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QJsonObject>("alert");
        QTest::addColumn<QStringList>("panel");
        QTest::addColumn<QStringList>("sheet");
        // Each row gives title, subtitle and badge twice, since the panel and the sheet word the
        // same alert differently: "15000 km" in one, "KM: 15000" in the other.
        QTest::addRow("km service")
            << 1 << json(R"({"voitureId": 3, "marque": "Dacia", "modele": "Logan", "matricule": "1-A-2",
                         "typeMaintenance": "Vidange", "reason": "km", "nextMaintenanceKm": 15000})")
            << QStringList{"Vidange", "Dacia Logan · 1-A-2", "15000 km"}
            << QStringList{"Vidange", "Dacia Logan (1-A-2)", "KM: 15000"};
        // Absent make, model and plate appear as the word "null" in both places. An absent title
        // falls back to "Maintenance" in the panel but stays empty in the sheet, and only the
        // sheet writes the year with four digits.
        QTest::addRow("dated service, absent texts")
            << 1 << json(R"({"reason": "date", "nextMaintenanceDate": "2024-06-03"})")
            << QStringList{"Maintenance", "null null · null", "03/06/24"}
            << QStringList{"", "null null (null)", "03/06/2024"};
        QTest::addRow("km absent") << 1 << json(R"({"reason": "km"})") << QStringList{"Maintenance", "null null · null", "null km"}
                                   << QStringList{"", "null null (null)", "KM: null"};
        // Midnight on 1 May at +01:00 is 23:00 UTC on 30 April, and the badge shows the UTC day.
        QTest::addRow("contract with offset, no client")
            << 2 << json(R"({"voitureId": 7, "dateFinPrevue": "2024-05-01T00:00:00+01:00"})")
            << QStringList{"Client", "null null · null", "30/04/24"} << QStringList{"", "null null (null)", "30/04/2024"};
        // A date that cannot be read leaves the badge empty; the title and the subtitle are still
        // built.
        QTest::addRow("document, date not ISO")
            << 0 << json(R"({"typeDocument": "Assurance", "dateExpiration": "soon"})")
            << QStringList{"Assurance", "null null · null", ""} << QStringList{"Assurance", "null null (null)", ""};
    }
    void alertRows()
    {
        QFETCH(int, category);
        QFETCH(QJsonObject, alert);
        QFETCH(QStringList, panel);
        QFETCH(QStringList, sheet);
        const auto texts = [&](bool inSheet) {
            // The rows carry the category as a plain number: 0 for documents, 1 for maintenance, 2
            // for contracts. Reordering the enumeration would silently change what they test.
            const QVariantMap row = alertRow(static_cast<AlertCategory>(category), alert, inSheet);
            return QStringList{row.value("title").toString(), row.value("subtitle").toString(), row.value("badge").toString()};
        };
        QCOMPARE(texts(false), panel);
        QCOMPARE(texts(true), sheet);
    }

    void alertRowCarIds()
    {
        QCOMPARE(alertRow(AlertCategory::Documents, json(R"({"voitureId": 12})"), false).value("voitureId"), QVariant(qint64(12)));
        // Only a whole JSON number is an id. The text "12" and the fraction 1.5 both leave the id
        // null, rather than being converted or cut down to the id of some other car.
        QVERIFY(alertRow(AlertCategory::Documents, json(R"({"voitureId": "12"})"), false).value("voitureId").isNull());
        QVERIFY(alertRow(AlertCategory::Documents, json(R"({"voitureId": 1.5})"), false).value("voitureId").isNull());
    }

    void panelSizes_data()
    {
        QTest::addColumn<int>("documents");
        QTest::addColumn<int>("maintenances");
        QTest::addColumn<int>("contracts");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("seeAll");
        QTest::addRow("none") << 0 << 0 << 0 << 0 << false;
        // Two alerts of each kind fit, so everything is visible and no "see all" is needed.
        QTest::addRow("2+2+2") << 2 << 2 << 2 << 6 << false;
        // Each kind shows at most two rows, and room left by the empty kinds is not used: three
        // documents still give 2 rows. One kind above two is enough for "see all".
        QTest::addRow("3+0+0") << 3 << 0 << 0 << 2 << true;
        QTest::addRow("3+3+3") << 3 << 3 << 3 << 6 << true;
    }
    void panelSizes()
    {
        QFETCH(int, documents);
        QFETCH(int, maintenances);
        QFETCH(int, contracts);
        QFETCH(int, rows);
        QFETCH(bool, seeAll);
        // Only the lengths matter here, so the lists are filled with empty objects.
        const auto list = [](int n) { return QList<QJsonObject>(n, QJsonObject()); };
        QCOMPARE(panelAlertRows(list(documents), list(maintenances), list(contracts)).size(), rows);
        QCOMPARE(showsSeeAll(documents, maintenances, contracts), seeAll);
    }

    void rentalRows()
    {
        const QVariantList rows = recentRentals(json(R"({"recentRentals": [
            {"status": "Actif", "client": "sara"}, {"status": "EN COURS", "client": ""}, {"status": "Terminé"},
            {"status": "Annulée"}, {"status": "En révision"}, {"status": "Active"}, {}]})"));
        QStringList colors;
        QStringList statuses;
        QStringList initials;
        for (const QVariant &row : rows) {
            colors << row.toMap().value("statusColor").toString();
            statuses << row.toMap().value("status").toString();
            initials << row.toMap().value("initial").toString();
        }
        // "Active" is not taken for "Actif": a status outside the known ones is amber, and so is a
        // missing one. The extra parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(colors, (QStringList{"neonGreen", "neonGreen", "textMuted", "neonAmber", "neonAmber", "neonAmber", "neonAmber"}));
        // The status is cut to eight characters, the space included.
        QCOMPARE(statuses.at(4), QStringLiteral("En révis"));
        // An empty client name gives "?", whereas an absent one is first replaced by "N/A" and so
        // gives "N".
        QCOMPARE(initials, (QStringList{"S", "?", "N", "N", "N", "N", "N"}));
        QCOMPARE(rows.at(2).toMap().value("client").toString(), QStringLiteral("N/A"));
    }

    void logTimes_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::addRow("59 s") << qint64(59) << "now";
        // A negative age puts the entry ten minutes ahead of the clock; it reads as the present
        // instead of a negative time.
        QTest::addRow("future") << qint64(-600) << "now";
        QTest::addRow("61 s") << qint64(61) << "1m";
        QTest::addRow("59 min") << qint64(59 * 60) << "59m";
        QTest::addRow("60 min") << qint64(3600) << "1h";
        // Hours are cut, not rounded: one minute short of a day is still "23h".
        QTest::addRow("23 h 59") << qint64(24 * 3600 - 60) << "23h";
        // From exactly 24 hours on the date takes the place of the age: a day before 15 March is
        // "14/03".
        QTest::addRow("24 h") << qint64(24 * 3600) << "14/03";
    }
    void logTimes()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        // The present is a fixed moment handed to the rule, so the results do not change with the
        // day of the run.
        const QDateTime now(QDate(2024, 3, 15), QTime(10, 0), Qt::UTC);
        // "now" in a row is only a marker, replaced by the translated word because that text
        // depends on the language in use.
        const QString expected = text == QLatin1String("now") ? AppTranslationsKeyNow() : text;
        QCOMPARE(formatLogTime(now.addSecs(-secondsAgo), now), expected);
    }

    void logTargets_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<bool>("clickable");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("id");
        // The table name is matched regardless of case, and the entry's own id then serves as the
        // target.
        QTest::addRow("car table") << json(R"({"tableName": "Voiture", "entityId": 12})") << true << "voiture" << 12;
        // The id is the last part of the path, so "/api/locations/31" leads to rental 31 and not
        // to the payment's own id, 4.
        QTest::addRow("payment naming a rental path")
            << json(R"({"tableName": "paiement", "entityId": 4, "newValue": {"location": "/api/locations/31"}})")
            << true << "location" << 31;
        // Without an entity id the entry leads nowhere, even though its values name a rental.
        QTest::addRow("same without entity id")
            << json(R"({"tableName": "paiement", "newValue": {"location": "/api/locations/31"}})") << false << "" << 0;
        // The car named in the values wins over the rental that the entry is about: the target is
        // car 7, not rental 31.
        QTest::addRow("rental naming a car: the car first")
            << json(R"({"tableName": "location", "entityId": 31, "newValue": {"voiture": {"id": 7}}})") << true << "voiture" << 7;
        // Old values are not searched when new ones exist, so client 3 is passed over and the
        // entry cannot be clicked.
        QTest::addRow("only old values have the key, new ones lack it")
            << json(R"({"tableName": "paiement", "entityId": 4, "newValue": {"montant": 1}, "oldValue": {"client": 3}})")
            << false << "" << 0;
        // Clickable and having a target are separate answers: the key is present, so the entry is
        // clickable, but "abc" gives no id. Whoever handles the click must accept an empty kind.
        QTest::addRow("rental path not a number")
            << json(R"({"tableName": "paiement", "entityId": 4, "newValue": {"location": "/api/locations/abc"}})")
            << true << "" << 0;
        QTest::addRow("embedded id not an integer")
            << json(R"({"tableName": "paiement", "entityId": 4, "newValue": {"client": {"id": "9"}}})") << true << "" << 0;
        // A bare number is as good as a path or an embedded object, and the unknown table name "x"
        // does not matter once the values name a client.
        QTest::addRow("client by number") << json(R"({"tableName": "x", "entityId": 1, "newValue": {"client": 9}})")
                                          << true << "client" << 9;
    }
    void logTargets()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(bool, clickable);
        QFETCH(QString, kind);
        QFETCH(int, id);
        const AuditLog log = AuditLog::fromJson(entry);
        QCOMPARE(isLogClickable(log), clickable);
        const QVariantMap target = logTarget(log);
        QCOMPARE(target.value("kind").toString(), kind);
        QCOMPARE(target.value("id").toInt(), id);
    }

    void onboarding_data()
    {
        QTest::addColumn<bool>("company");
        QTest::addColumn<bool>("car");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QString>("percent");
        // The second step is locked only while nothing is done; finishing the company opens it.
        QTest::addRow("nothing") << false << false << QStringList{"active", "locked"} << "0%";
        QTest::addRow("company only") << true << false << QStringList{"done", "active"} << "50%";
        // A car counts as done even when the company is not, so the steps can be finished out of
        // order, and each is worth half.
        QTest::addRow("car only") << false << true << QStringList{"active", "done"} << "50%";
        QTest::addRow("both") << true << true << QStringList{"done", "done"} << "100%";
    }
    void onboarding()
    {
        QFETCH(bool, company);
        QFETCH(bool, car);
        QFETCH(QStringList, states);
        QFETCH(QString, percent);
        QCOMPARE((QStringList{stepState(1, company, car), stepState(2, company, car)}), states);
        QCOMPARE(onboardingPercent(company, car), percent);
    }

    void bodyStates_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QJsonObject>("stats");
        QTest::addColumn<QString>("state");
        // Loading comes first, whatever the statistics already hold.
        QTest::addRow("loading") << true << json(R"({"societePhone": "06", "societeAddress": "Rabat", "cars": {"total": 2}})") << "loading";
        // An address made of spaces counts as missing, which alone is enough for the onboarding.
        QTest::addRow("address blank") << false << json(R"({"societePhone": "06", "societeAddress": "  ", "cars": {"total": 2}})") << "onboarding";
        QTest::addRow("no car") << false << json(R"({"societePhone": "06", "societeAddress": "Rabat", "cars": {"total": 0}})") << "onboarding";
        // A phone sent as a number counts as filled in; a rule that accepted only text would show
        // the onboarding to a company that is complete.
        QTest::addRow("phone as number") << false << json(R"({"societePhone": 612, "societeAddress": "Rabat", "cars": {"total": 1}})") << "panels";
        QTest::addRow("empty answer") << false << QJsonObject() << "onboarding";
    }
    void bodyStates()
    {
        QFETCH(bool, loading);
        QFETCH(QJsonObject, stats);
        QFETCH(QString, state);
        QCOMPARE(bodyState(loading, stats), state);
    }

    void widths()
    {
        // Each limit belongs to the narrow side: 900, 600 and 800 do not switch the layout yet,
        // one more does.
        QVERIFY(!isWideBody(900));
        QVERIFY(isWideBody(901));
        QVERIFY(!showsTopBarDetails(600));
        QVERIFY(showsTopBarDetails(601));
        QVERIFY(!isTwoPaneOnboarding(800));
        QVERIFY(isTwoPaneOnboarding(801));
    }

    void pulledSheet_data()
    {
        QTest::addColumn<double>("pull");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("closes");
        QTest::addRow("untouched") << 0.0 << 600.0 << false;
        // A sheet closes only when pulled further than a quarter of its height: 600 / 4 = 150 is
        // not enough, 151 is.
        QTest::addRow("a quarter of a tall sheet") << 150.0 << 600.0 << false;
        QTest::addRow("past a quarter") << 151.0 << 600.0 << true;
        // A quarter of 100 would be only 25, so a floor of 60 applies to small sheets, and it too
        // must be exceeded.
        QTest::addRow("small sheet, a twitch") << 60.0 << 100.0 << false;
        QTest::addRow("small sheet, past the floor") << 61.0 << 100.0 << true;
        QTest::addRow("pushed up") << -300.0 << 600.0 << false;
        QTest::addRow("no number") << qQNaN() << 600.0 << false;
        // An unknown height keeps the sheet open even for a pull of 200, which is well past the
        // floor of 60.
        QTest::addRow("no height") << 200.0 << qQNaN() << false;
    }
    void pulledSheet()
    {
        QFETCH(double, pull);
        QFETCH(double, height);
        QFETCH(bool, closes);
        QCOMPARE(closesPulledSheet(pull, height), closes);
    }

private:
    static QString AppTranslationsKeyNow();
};

#include "core/localization/app_translations.h"

QString TestDashboardRules::AppTranslationsKeyNow()
{
    // Asks the same translations as the rule under test, so the comparison holds in whichever
    // language is loaded.
    return AppTranslations::instance()->text(QStringLiteral("now"));
}

QTEST_MAIN(TestDashboardRules)
#include "tst_dashboard_rules.moc"
