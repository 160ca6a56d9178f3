/*
 * Checks how a Voiture built from JSON reads its lists, names itself, picks its main photo, copies
 * itself with new photos and derives alerts from papers, service records and mileage. The small
 * builders in the unnamed namespace make the JSON, and the alert list is flattened to plain
 * strings so that order, severity and wording are compared at once. Where a test has a _data
 * function, Qt Test runs it first and then calls the test once per row. Alert rows are dated
 * relative to one fixed day, which is also handed to activeAlerts, so both sides count from the
 * same date.
 */
#include "tst_models.h"

#include "data/models/voiture.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Alerts are counted from a fixed day so that the tables do not depend on the run date.
const QDate Today(2024, 6, 15);

// Gives the ISO date a number of days from the fixed day; negative offsets lie in the past.
// day(-1) is 2024-06-14 and day(30) is 2024-07-15.
QString day(int offset)
{
    return Today.addDays(offset).toString(Qt::ISODate);
}

// Builds one document entry. An undefined expiry leaves the key out altogether, while a JSON null
// would still be written as a value.
QJsonObject paper(const QString &type, const QJsonValue &expiry)
{
    QJsonObject json{{QStringLiteral("typeDocument"), type}};
    if (!expiry.isUndefined())
        json.insert(QStringLiteral("dateExpiration"), expiry);
    return json;
}

// Builds one maintenance entry from a copy of the given fields. The type is inserted last, so it
// would replace a typeMaintenance already present in them.
QJsonObject service(const QString &type, const QJsonObject &fields)
{
    QJsonObject json = fields;
    json.insert(QStringLiteral("typeMaintenance"), type);
    return json;
}

// Assembles the car JSON for the alert tests. The default km is a null value, which leaves the key
// out and so describes a car of unknown mileage; a km of 0 would be written.
QJsonObject car(const QJsonArray &documents, const QJsonArray &maintenances, const QJsonValue &km = QJsonValue())
{
    QJsonObject json{{QStringLiteral("documents"), documents}, {QStringLiteral("maintenances"), maintenances}};
    if (!km.isNull())
        json.insert(QStringLiteral("km"), km);
    return json;
}

// Turns each alert map into "type|message", in list order. Comparing the resulting lists therefore
// also catches an extra, missing or reordered alert, and a missing map key shows up as an empty
// part.
QStringList texts(const QVariantList &alerts)
{
    QStringList result;
    for (const QVariant &alert : alerts) {
        const QVariantMap map = alert.toMap();
        result.append(map.value(QStringLiteral("type")).toString() + QLatin1Char('|')
                      + map.value(QStringLiteral("message")).toString());
    }
    return result;
}

} // namespace

// Entries that are not objects are dropped one by one without losing their neighbours: of five
// image entries, the number, the text and the null go and two remain. Both spellings of the path
// key, imagePath and image_path, are read.
void TestModels::carLists()
{
    const Voiture mixed = Voiture::fromJson(object(R"({
        "images": [{"imagePath": "/a.jpg"}, 5, "x", null, {"image_path": "/b.jpg"}],
        "documents": [{"typeDocument": "Assurance"}, [1]],
        "maintenances": [true, {"typeMaintenance": "Vidange"}]})"));
    QCOMPARE(mixed.images().size(), 2);
    QCOMPARE(mixed.images().at(1).imagePath(), QStringLiteral("/b.jpg"));
    QCOMPARE(mixed.documents().size(), 1);
    QCOMPARE(mixed.maintenances().size(), 1);

    // A value of the wrong kind in place of a list, be it text, object or number, reads as an
    // empty list and does not make the car unreadable.
    const Voiture notLists = Voiture::fromJson(object(R"({"images": "x", "documents": {}, "maintenances": 3})"));
    QVERIFY(notLists.images().isEmpty());
    QVERIFY(notLists.documents().isEmpty());
    QVERIFY(notLists.maintenances().isEmpty());
}

// An invalid QVariant in the mainImage column means that no main photo is expected, which keeps
// "no photo" apart from a photo with an empty path.
void TestModels::carDisplay_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QVariant>("mainImage");

    QTest::addRow("named car, no photo")
        << QByteArray(R"({"marque": "Dacia", "modele": "Logan", "matricule": "1234-A-6", "images": []})")
        << QStringLiteral("Dacia Logan (1234-A-6)") << QVariant();
    // The name's separators stay when its parts are missing: one space between the two empty names
    // and one before the bracket give two spaces and "()".
    QTest::addRow("nameless car") << QByteArray("{}") << QStringLiteral("  ()") << QVariant();
    // With no photo flagged as main, the first one stands in, whether the flag is absent or false.
    QTest::addRow("two photos, none main")
        << QByteArray(R"({"images": [{"imagePath": "/1.jpg"}, {"imagePath": "/2.jpg", "isMain": false}]})")
        << QStringLiteral("  ()") << QVariant(QStringLiteral("/1.jpg"));
    QTest::addRow("second photo main")
        << QByteArray(R"({"images": [{"imagePath": "/1.jpg"}, {"imagePath": "/2.jpg", "isMain": true}]})")
        << QStringLiteral("  ()") << QVariant(QStringLiteral("/2.jpg"));
    // The flag is also read as is_main. Photos 2 and 3 are both flagged, and the earlier one in
    // the list is taken.
    QTest::addRow("first of two main photos")
        << QByteArray(R"({"images": [{"imagePath": "/1.jpg"}, {"is_main": true, "image_path": "/2.jpg"},
            {"imagePath": "/3.jpg", "isMain": true}]})")
        << QStringLiteral("  ()") << QVariant(QStringLiteral("/2.jpg"));
}

void TestModels::carDisplay()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, displayName);
    QFETCH(QVariant, mainImage);

    const Voiture voiture = Voiture::fromJson(object(json));
    QCOMPARE(voiture.displayName(), displayName);
    // Presence is compared separately because the next check turns both a missing photo and an
    // empty path into an empty string.
    QCOMPARE(voiture.mainImagePath().has_value(), mainImage.isValid());
    QCOMPARE(voiture.mainImagePath().value_or(QString()), mainImage.toString());
}

// copyWith swaps the photo list and keeps the car's other data, but the copy starts without the
// created and updated stamps. Every field gets a distinctive value here so that a lost one would
// show.
void TestModels::carCopyWith()
{
    const Voiture original = Voiture::fromJson(object(R"({"id": 9, "matricule": "M", "marque": "Dacia",
        "modele": "Logan", "prixParJour": 250, "km": 42000, "caution": 3000, "statut": "Maintenance",
        "rentable": false, "images": [{"imagePath": "/old.jpg", "isMain": true}],
        "documents": [{"typeDocument": "Assurance"}], "maintenances": [{"typeMaintenance": "Vidange"}],
        "deletedAt": "2024-05-01T00:00:00Z", "createdAt": "2024-01-01", "updatedAt": "2024-02-01",
        "createdBy": {"nom": "A"}, "updatedBy": {"nom": "B"}})"));
    const QList<VoitureImage> photos{VoitureImage::fromJson(object(R"({"id": 5, "imagePath": "/new.jpg"})")),
                                     VoitureImage::fromJson(object(R"({"id": 6, "imagePath": "/main.jpg", "isMain": true})"))};

    const Voiture copy = original.copyWith(photos);
    QCOMPARE(copy.images().size(), 2);
    QCOMPARE(copy.mainImagePath().value(), QStringLiteral("/main.jpg"));
    // The two cars differ in photos and stamps, so this equality also requires toJson to leave
    // those out.
    QCOMPARE(copy.toJson(), original.toJson());
    QCOMPARE(copy.km(), original.km());
    QCOMPARE(copy.statut(), QStringLiteral("Maintenance"));
    QCOMPARE(copy.documents().size(), 1);
    QCOMPARE(copy.maintenances().size(), 1);
    QCOMPARE(copy.deletedAt(), original.deletedAt());
    // Confirms that the original really had all four stamps; otherwise their absence from the copy
    // would prove nothing.
    QVERIFY(original.createdAt() && original.updatedAt() && original.createdBy() && original.updatedBy());
    QVERIFY(!copy.createdAt() && !copy.updatedAt() && !copy.createdBy() && !copy.updatedBy());
    // The original is untouched.
    QCOMPARE(original.mainImagePath().value(), QStringLiteral("/old.jpg"));

    // An empty list is a real replacement: it removes the photos and does not mean "keep the old
    // ones".
    QVERIFY(original.copyWith({}).images().isEmpty());
}

// The rows sit on both sides of each default limit: 30 days for papers, 15 days and 1000 km for
// services, and 180 days since the last service when no next date is given. Each expected list is
// complete, so an empty one asserts that no alert is raised.
void TestModels::carAlerts_data()
{
    QTest::addColumn<QJsonObject>("car");
    QTest::addColumn<QStringList>("alerts");

    const QJsonArray noServices;
    // The expiry day itself still counts as valid: 0 days left is a warning, and the critical
    // alert starts at one day past.
    QTest::addRow("paper expiring today") << car({paper("Assurance", day(0))}, noServices)
                                          << QStringList{"warning|Assurance expire dans 0 jours"};
    QTest::addRow("paper expired yesterday") << car({paper("Vignette", day(-1))}, noServices)
                                             << QStringList{"critical|Vignette expired 1 jours"};
    QTest::addRow("paper in 30 days") << car({paper("Carte Grise", day(30))}, noServices)
                                      << QStringList{"warning|Carte Grise expire dans 30 jours"};
    QTest::addRow("paper in 31 days") << car({paper("Carte Grise", day(31))}, noServices) << QStringList{};
    QTest::addRow("paper without date") << car({paper("Contrat", QJsonValue::Undefined)}, noServices) << QStringList{};
    // 23:30 UTC on 14 June is already 15 June in a zone ahead of UTC. Converting to local time
    // there would give "expire dans 0 jours", so the date must be taken in UTC.
    QTest::addRow("paper dated in UTC keeps its UTC date")
        << car({paper("Assurance", QStringLiteral("2024-06-14T23:30:00Z"))}, noServices)
        << QStringList{"critical|Assurance expired 1 jours"};
    // Alerts follow the order of the documents, not their names or urgency. C, 90 days away, adds
    // nothing.
    QTest::addRow("papers in their order")
        << car({paper("B", day(-40)), paper("A", day(5)), paper("C", day(90))}, noServices)
        << QStringList{"critical|B expired 40 jours", "warning|A expire dans 5 jours"};

    QTest::addRow("service due in 15 days")
        << car({}, {service("Vidange", {{"nextMaintenanceDate", day(15)}})})
        << QStringList{"warning|Maintenance (Vidange) in 15 j."};
    QTest::addRow("service due in 16 days") << car({}, {service("Vidange", {{"nextMaintenanceDate", day(16)}})})
                                            << QStringList{};
    QTest::addRow("service overdue") << car({}, {service("Vidange", {{"nextMaintenanceDate", day(-1)}})})
                                     << QStringList{"critical|Maintenance (Vidange) overdue"};
    // Only one record per kind is judged. On equal service dates the earlier entry stays, so its
    // 10 days left count and the overdue second entry is ignored.
    QTest::addRow("same kind, same date: the first is used")
        << car({}, {service("Vidange", {{"dateMaintenance", "2024-01-01"}, {"nextMaintenanceDate", day(10)}}),
                    service("Vidange", {{"dateMaintenance", "2024-01-01"}, {"nextMaintenanceDate", day(-5)}})})
        << QStringList{"warning|Maintenance (Vidange) in 10 j."};
    // The record with the latest dateMaintenance speaks for its kind: March replaces January, and
    // January's date 10 days ahead no longer matters.
    QTest::addRow("the later service wins")
        << car({}, {service("Vidange", {{"dateMaintenance", "2024-01-01"}, {"nextMaintenanceDate", day(10)}}),
                    service("Vidange", {{"dateMaintenance", "2024-03-01"}, {"nextMaintenanceDate", day(-5)}})})
        << QStringList{"critical|Maintenance (Vidange) overdue"};
    // A record without dateMaintenance is ranked as if it dated from the start of 2000, so one of
    // 2000-01-02 beats it. The winner is far older than 180 days yet raises no "+6 mois" alert,
    // because a next date is set and takes the place of the elapsed-time rule.
    QTest::addRow("undated loses to a service after 2000")
        << car({}, {service("Vidange", {{"nextMaintenanceDate", day(-5)}}),
                    service("Vidange", {{"dateMaintenance", "2000-01-02"}, {"nextMaintenanceDate", day(10)}})})
        << QStringList{"warning|Maintenance (Vidange) in 10 j."};
    // The other side of the same fallback: 1999-12-31 is older than the assumed date, so the
    // undated record is kept and its missed date is reported.
    QTest::addRow("undated wins over a service before 2000")
        << car({}, {service("Vidange", {{"nextMaintenanceDate", day(-5)}}),
                    service("Vidange", {{"dateMaintenance", "1999-12-31"}, {"nextMaintenanceDate", day(10)}})})
        << QStringList{"critical|Maintenance (Vidange) overdue"};
    // A newer record replaces the content of its kind but not its place. Vidange is seen first and
    // stays ahead of Pneus, although its 3 days come from the third entry.
    QTest::addRow("kinds keep their first order")
        << car({}, {service("Vidange", {{"dateMaintenance", "2024-01-01"}, {"nextMaintenanceDate", day(1)}}),
                    service("Pneus", {{"nextMaintenanceDate", day(2)}}),
                    service("Vidange", {{"dateMaintenance", "2024-02-01"}, {"nextMaintenanceDate", day(3)}})})
        << QStringList{"warning|Maintenance (Vidange) in 3 j.", "warning|Maintenance (Pneus) in 2 j."};

    QTest::addRow("500 km left") << car({}, {service("Vidange", {{"nextMaintenanceKm", 50000}})}, 49500)
                                 << QStringList{"warning|Maintenance (Vidange) in 500 km"};
    // The limit is inclusive: 50000 - 49000 = 1000 still warns, while 1001 in the next row does
    // not.
    QTest::addRow("1000 km left is the threshold") << car({}, {service("Vidange", {{"nextMaintenanceKm", 50000}})}, 49000)
                                                   << QStringList{"warning|Maintenance (Vidange) in 1000 km"};
    QTest::addRow("1001 km left") << car({}, {service("Vidange", {{"nextMaintenanceKm", 50000}})}, 48999)
                                  << QStringList{};
    // Reaching the planned mileage exactly is still a warning; overdue begins once the remainder
    // is negative, as with 50000 - 50200 = -200 below.
    QTest::addRow("0 km left") << car({}, {service("Vidange", {{"nextMaintenanceKm", 50000}})}, 50000)
                               << QStringList{"warning|Maintenance (Vidange) in 0 km"};
    QTest::addRow("200 km over") << car({}, {service("Vidange", {{"nextMaintenanceKm", 50000}})}, 50200)
                                 << QStringList{"critical|Maintenance (Vidange) overdue 200 km"};
    // Exceeded mileage is reported in addition to a date alert, whereas a mere mileage warning is
    // left out when the date has already raised one, as the next row shows.
    QTest::addRow("km over after a date alert")
        << car({}, {service("Vidange", {{"nextMaintenanceDate", day(-1)}, {"nextMaintenanceKm", 50000}})}, 50200)
        << QStringList{"critical|Maintenance (Vidange) overdue", "critical|Maintenance (Vidange) overdue 200 km"};
    QTest::addRow("km warning hidden by a date alert")
        << car({}, {service("Vidange", {{"nextMaintenanceDate", day(3)}, {"nextMaintenanceKm", 50000}})}, 49500)
        << QStringList{"warning|Maintenance (Vidange) in 3 j."};
    // The date, 60 days away, raises no alert, so nothing holds back the mileage warning.
    QTest::addRow("km warning when the date is far")
        << car({}, {service("Vidange", {{"nextMaintenanceDate", day(60)}, {"nextMaintenanceKm", 50000}})}, 49500)
        << QStringList{"warning|Maintenance (Vidange) in 500 km"};
    // Without a current mileage the planned one has nothing to be compared with, so no alert is
    // raised.
    QTest::addRow("car without km") << car({}, {service("Vidange", {{"nextMaintenanceKm", 50000}})}) << QStringList{};

    // Six months are counted as 6 x 30 = 180 days, inclusive. Calendar months would give 183 days
    // here, and this row would stay silent.
    QTest::addRow("last service 180 days ago") << car({}, {service("Freins", {{"dateMaintenance", day(-180)}})})
                                               << QStringList{"critical|Maintenance (Freins) required (+6 mois)"};
    QTest::addRow("last service 179 days ago") << car({}, {service("Freins", {{"dateMaintenance", day(-179)}})})
                                               << QStringList{};
    // The elapsed-time alert comes first and does not suppress the exceeded mileage, 1500 - 1000 =
    // 500 km.
    QTest::addRow("elapsed time with km over")
        << car({}, {service("Freins", {{"dateMaintenance", day(-200)}, {"nextMaintenanceKm", 1000}})}, 1500)
        << QStringList{"critical|Maintenance (Freins) required (+6 mois)", "critical|Maintenance (Freins) overdue 500 km"};
    // Papers come before services even when the service alert is the more severe one.
    QTest::addRow("papers before services")
        << car({paper("Assurance", day(2))}, {service("Vidange", {{"nextMaintenanceDate", day(-3)}})})
        << QStringList{"warning|Assurance expire dans 2 jours", "critical|Maintenance (Vidange) overdue"};
}

void TestModels::carAlerts()
{
    QFETCH(QJsonObject, car);
    QFETCH(QStringList, alerts);

    const Voiture voiture = Voiture::fromJson(car);
    QCOMPARE(texts(voiture.activeAlerts(Today)), alerts);
}

// The source column names the configuration that the test sets up. With the defaults, the car's 20
// days, 10 days and 700 km fall within 30, 15 and 1000, while its last brake service, 100 days
// ago, is short of 180.
void TestModels::carAlertThresholds_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("alerts");

    const QStringList defaults{"warning|Assurance expire dans 20 jours", "warning|Maintenance (Vidange) in 10 j.",
                               "warning|Maintenance (Pneus) in 700 km"};
    QTest::addRow("no configuration") << "none" << defaults;
    QTest::addRow("configuration not loaded") << "empty" << defaults;
    QTest::addRow("configuration that fails") << "failing" << defaults;
    QTest::addRow("configuration without thresholds") << "defaults" << defaults;
    // Each limit is tightened past the car's values: 20 > 10 days, 10 > 5 days and 700 > 500 km
    // silence three alerts, while 3 x 30 = 90 days makes the service of 100 days ago due.
    QTest::addRow("configured thresholds") << "configured"
                                           << QStringList{"critical|Maintenance (Freins) required (+3 mois)"};
    // The first three limits equal the car's values exactly, which shows that they are inclusive;
    // two months are 60 days, so the fourth alert appears as well.
    QTest::addRow("wider thresholds") << "wide"
                                      << QStringList{"warning|Assurance expire dans 20 jours",
                                                     "warning|Maintenance (Vidange) in 10 j.",
                                                     "warning|Maintenance (Pneus) in 700 km",
                                                     "critical|Maintenance (Freins) required (+2 mois)"};
}

void TestModels::carAlertThresholds()
{
    QFETCH(QString, source);
    QFETCH(QStringList, alerts);

    ConfigDouble config;
    // "empty" matches no branch and keeps the double as constructed, so it is registered without a
    // configuration having been set.
    if (source == QLatin1String("failing"))
        config._failing = true;
    else if (source == QLatin1String("defaults"))
        config._config = SocieteConfig::fromJson(object(R"({"id": 1})"));
    else if (source == QLatin1String("configured"))
        config._config = SocieteConfig::fromJson(object(R"({"alertDocDays": 10, "alertMaintDays": 5,
            "alertMaintKm": 500, "defaultMaintIntervalMonths": 3})"));
    else if (source == QLatin1String("wide"))
        config._config = SocieteConfig::fromJson(object(R"({"alertDocDays": 20, "alertMaintDays": 10,
            "alertMaintKm": 700, "defaultMaintIntervalMonths": 2})"));
    // "none" registers nothing, which differs from "empty", where a source exists.
    if (source != QLatin1String("none"))
        CompanyConfigSource::setCurrent(&config);

    // One car carries a case for each of the four limits, so a single alert list shows which
    // limits were in force.
    const Voiture voiture = Voiture::fromJson(car({paper("Assurance", day(20))},
                                                  {service("Vidange", {{"nextMaintenanceDate", day(10)}}),
                                                   service("Pneus", {{"nextMaintenanceKm", 50700}}),
                                                   service("Freins", {{"dateMaintenance", day(-100)}})},
                                                  50000));
    QCOMPARE(texts(voiture.activeAlerts(Today)), alerts);
    // Without a given day the alerts count from today; a car without dated records has the same alerts any day.
    const Voiture kmOnly = Voiture::fromJson(car({}, {service("Pneus", {{"nextMaintenanceKm", 50700}})}, 50000));
    // Both outcomes are covered: 700 km left warns under the default limit of 1000 but not under
    // the configured 500, where hasAlerts must be false.
    QCOMPARE(kmOnly.hasAlerts(), !kmOnly.activeAlerts(Today).isEmpty());
    QCOMPARE(texts(kmOnly.activeAlerts()), texts(kmOnly.activeAlerts(Today)));
}
