/*
 * Checks how the data models read JSON, write it back and derive values from it. The table-driven
 * tests get their rows from the matching _data method and turn JSON text into an object through
 * object(); the checks that span several models then pass it with a model name to readAndWrite.
 * Expected failures arrive as JsonTypeError, so a test either catches it and compares its key or
 * reports it as a failure. Two things are shared by the whole process: the time zone, set once
 * before the first test, and the current company configuration, reset after each row. The rental
 * gets further tests for its relations, dates, amounts, creator and price estimate.
 */
#include "tst_models.h"

#include "data/models/audit_log.h"
#include "data/models/client.h"
#include "data/models/client_document.h"
#include "data/models/etat_des_lieux.h"
#include "data/models/facture.h"
#include "data/models/infraction.h"
#include "data/models/location.h"
#include "data/models/model_list.h"
#include "data/models/paiement.h"
#include "data/models/prolongation.h"
#include "data/models/user.h"
#include "data/models/voiture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJSValue>
#include <QQmlEngine>
#include <QTest>
#include <ctime>
#include <functional>

// Turns the text of a test row into an object and aborts the whole run when it can't. A typing
// mistake in a row therefore stops the program with the text shown, and can't pass for a model
// that refused its input.
QJsonObject object(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // Valid JSON is not enough: a text such as [1] parses without error but has no object to hand
    // to a model, so it is refused as well.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad test JSON: %s", text.constData());
    return doc.object();
}

// Builds a time in the process's own zone, which initTestCase sets to Tokyo. There, midnight on 5
// March 2024 is the same instant as 15:00 UTC on 4 March, so mixing up local() and utc() in an
// expected value moves it by nine hours.
QDateTime local(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// Same arguments as local(), but the fields are taken as UTC: 10:00 on 5 March here is 19:00 on
// the same day in Tokyo.
QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

namespace {

// Gives one line of text without white space. QJsonObject keeps its keys sorted, so two objects
// with the same content give the same bytes whatever the key order or layout of the text they came
// from.
QByteArray compact(const QJsonObject &json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// Reads `json` as the named model and gives its toJson (an empty object for the read-only ones).
QJsonObject readAndWrite(const QString &model, const QJsonObject &json)
{
    // Maps a model name, as written in the rows, to a function that reads and writes that model.
    // The table is built on the first call and kept. A new model needs an entry here before a row
    // can name it. Facture and AuditLog are still read in full, so their type errors are thrown
    // before the empty object is returned.
    static const QHash<QString, std::function<QJsonObject(const QJsonObject &)>> models{
        {QStringLiteral("Location"), [](const QJsonObject &j) { return Location::fromJson(j).toJson(); }},
        {QStringLiteral("Voiture"), [](const QJsonObject &j) { return Voiture::fromJson(j).toJson(); }},
        {QStringLiteral("VoitureImage"), [](const QJsonObject &j) { return VoitureImage::fromJson(j).toJson(); }},
        {QStringLiteral("VoitureDocument"), [](const QJsonObject &j) { return VoitureDocument::fromJson(j).toJson(); }},
        {QStringLiteral("VoitureMaintenance"),
         [](const QJsonObject &j) { return VoitureMaintenance::fromJson(j).toJson(); }},
        {QStringLiteral("Client"), [](const QJsonObject &j) { return Client::fromJson(j).toJson(); }},
        {QStringLiteral("ClientDocument"), [](const QJsonObject &j) { return ClientDocument::fromJson(j).toJson(); }},
        {QStringLiteral("User"), [](const QJsonObject &j) { return User::fromJson(j).toJson(); }},
        {QStringLiteral("SocieteConfig"), [](const QJsonObject &j) { return SocieteConfig::fromJson(j).toJson(); }},
        {QStringLiteral("Paiement"), [](const QJsonObject &j) { return Paiement::fromJson(j).toJson(); }},
        {QStringLiteral("Prolongation"), [](const QJsonObject &j) { return Prolongation::fromJson(j).toJson(); }},
        {QStringLiteral("Infraction"), [](const QJsonObject &j) { return Infraction::fromJson(j).toJson(); }},
        {QStringLiteral("EtatDesLieux"), [](const QJsonObject &j) { return EtatDesLieux::fromJson(j).toJson(); }},
        {QStringLiteral("Facture"), [](const QJsonObject &j) { return (void)Facture::fromJson(j), QJsonObject(); }},
        {QStringLiteral("AuditLog"), [](const QJsonObject &j) { return (void)AuditLog::fromJson(j), QJsonObject(); }},
    };
    // value() gives an empty std::function for a name that is not in the table, which the next
    // test detects. Calling it without that test would throw std::bad_function_call instead of
    // naming the model.
    const auto reader = models.value(model);
    if (!reader)
        qFatal("unknown model %s", qPrintable(model));
    return reader(json);
}

} // namespace

// Qt Test runs this once before the first test, so the zone is in force before a row is built or a
// date is read. The expected dates that depend on local time count on this.
void TestModels::initTestCase()
{
    // East of UTC, so that a UTC evening is already the next local day.
    qputenv("TZ", "Asia/Tokyo");
    // Makes the C library take up the new TZ value. Without it, a zone already loaded from the
    // environment could stay in use and the results would depend on the machine.
    tzset();
}

// Qt Test calls this after each data row, not just after each test function.
void TestModels::cleanup()
{
    // Drops the configuration that rentalDerived installs, a local object of that test. Otherwise
    // the next row would start with a pointer to an object that no longer exists, and rows that
    // expect no configuration would depend on the order of the tests.
    CompanyConfigSource::setCurrent(nullptr);
}

// ---- every model ----

void TestModels::wrongType_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("json");
    // The name the error must carry, not just the key that is wrong in the text: for the id of a
    // referenced record it is a dotted path such as location.id.
    QTest::addColumn<QString>("key");

    // Uses the model and its JSON as the row name too, so a failing row shows its own input and
    // the rows stay distinct without invented titles.
    const auto row = [](const char *model, const char *json, const char *key) {
        QTest::addRow("%s %s", model, json) << QString::fromLatin1(model) << QByteArray(json) << QString::fromLatin1(key);
    };
    // Whole numbers are not read from text, even when the text holds digits. Amounts are more
    // lenient: "1500.00" is accepted for them, and only text that is no number fails, as in the
    // montantTotal row below.
    row("Location", R"({"id": "5"})", "id");
    // A fraction in a whole-number field is an error and is not cut down to 12000.
    row("Location", R"({"kmDepart": 12000.5})", "kmDepart");
    row("Location", R"({"carburantRetour": "50"})", "carburantRetour");
    row("Location", R"({"montantTotal": "abc"})", "montantTotal");
    row("Location", R"({"avance": true})", "avance");
    row("Location", R"({"statut": 5})", "statut");
    // One wrong element is enough to refuse the list; the error names the list, not the position
    // of the element.
    row("Location", R"({"imagesCaution": ["a.jpg", 2]})", "imagesCaution");
    row("Location", R"({"imagesCaution": "a.jpg"})", "imagesCaution");
    // The whole embedded client is read as a record of its own, so the error names its field
    // without a prefix: estVip, not client.estVip.
    row("Location", R"({"client": {"estVip": "yes"}})", "estVip");
    row("Location", R"({"voiture": {"km": "12"}})", "km");
    row("Facture", R"({"nombreJours": "3"})", "nombreJours");
    row("Facture", R"({"totalTtc": "douze"})", "totalTtc");
    row("Facture", R"({"nomClient": 5})", "nomClient");
    // Here the wrong value is the id that identifies the referenced record, and the error gives
    // the path from the record that holds the reference.
    row("Facture", R"({"location": {"id": "12"}})", "location.id");
    row("Paiement", R"({"montant": "12 DH"})", "montant");
    row("Paiement", R"({"montant": [1]})", "montant");
    // A number is refused as a payment date even though its digits form a date. The rental
    // differs: rentalDates reads the number 20240305 as 5 March 2024.
    row("Paiement", R"({"datePaiement": 20240101})", "datePaiement");
    row("Paiement", R"({"location": {"id": 1.5}})", "location.id");
    // A valid id does not end the reading. The embedded rental is checked beyond its id, so its
    // wrong kmDepart makes the payment fail, under the rental's own key.
    row("Paiement", R"({"location": {"id": 3, "kmDepart": "x"}})", "kmDepart");
    row("Paiement", R"({"methodePaiement": 3})", "methodePaiement");
    row("Prolongation", R"({"nombreJours": 2.5})", "nombreJours");
    row("Prolongation", R"({"dateFinProlongation": 5})", "dateFinProlongation");
    row("Prolongation", R"({"prixParJour": "x"})", "prixParJour");
    row("Infraction", R"({"montant": "x"})", "montant");
    row("Infraction", R"({"statut": false})", "statut");
    row("Infraction", R"({"dateInfraction": []})", "dateInfraction");
    row("Infraction", R"({"client": {"id": "a"}})", "client.id");
    row("EtatDesLieux", R"({"imagesPath": ["a", 2]})", "imagesPath");
    row("EtatDesLieux", R"({"type": 1})", "type");
    row("EtatDesLieux", R"({"dateCreation": {}})", "dateCreation");
    row("Voiture", R"({"id": "1"})", "id");
    row("Voiture", R"({"rentable": "true"})", "rentable");
    row("Voiture", R"({"prixParJour": "cher"})", "prixParJour");
    row("Voiture", R"({"deletedAt": 5})", "deletedAt");
    // The creator is well formed here, so the row shows that the error comes from the matricule
    // and that an embedded creator does not hide it.
    row("Voiture", R"({"createdBy": {"nom": "A"}, "matricule": 7})", "matricule");
    // Errors inside the nested lists of a car reach the caller: one bad paper, maintenance or
    // photo makes the whole car unreadable instead of being skipped.
    row("Voiture", R"({"documents": [{"dateExpiration": 5}]})", "dateExpiration");
    row("Voiture", R"({"maintenances": [{"documents": "a.pdf"}]})", "documents");
    row("Voiture", R"({"images": [{"isMain": "yes"}]})", "isMain");
    row("VoitureMaintenance", R"({"kilometrage": 1.5})", "kilometrage");
    row("VoitureMaintenance", R"({"cout": "x"})", "cout");
    row("VoitureMaintenance", R"({"voiture": {"id": "3"}})", "voiture.id");
    // The error repeats the spelling found in the record. This key is also accepted in camel case,
    // but the snake-case form was the one sent, so that form is reported.
    row("VoitureMaintenance", R"({"next_maintenance_km": "5000"})", "next_maintenance_km");
    row("VoitureMaintenance", R"({"date_maintenance": 20240101})", "date_maintenance");
    row("VoitureDocument", R"({"type_document": 5})", "type_document");
    row("VoitureDocument", R"({"dateExpiration": 1})", "dateExpiration");
    row("VoitureImage", R"({"image_path": 5})", "image_path");
    // The number 1 does not count as true; a flag must be a JSON boolean.
    row("VoitureImage", R"({"is_main": 1})", "is_main");
    row("Client", R"({"estVip": "yes"})", "estVip");
    row("Client", R"({"noteClient": "4"})", "noteClient");
    row("Client", R"({"rentalCount": "3"})", "rentalCount");
    row("Client", R"({"totalPaid": "beaucoup"})", "totalPaid");
    row("Client", R"({"cin": 5})", "cin");
    // Two levels down, the path starts at the nearest record: the document reports client.id,
    // without the documents list or the outer client in front.
    row("Client", R"({"documents": [{"client": {"id": "x"}}]})", "client.id");
    row("ClientDocument", R"({"dateExpiration": 5})", "dateExpiration");
    row("ClientDocument", R"({"client": {"id": true}})", "client.id");
    // A single role as text is not taken as a list of one.
    row("User", R"({"roles": "ROLE_ADMIN"})", "roles");
    row("User", R"({"isActive": "true"})", "isActive");
    row("User", R"({"email": 3})", "email");
    // The old and new values of an audit entry must be objects; this row tries an array and the
    // next one text.
    row("AuditLog", R"({"oldValue": []})", "oldValue");
    row("AuditLog", R"({"newValue": "x"})", "newValue");
    row("SocieteConfig", R"({"alertDocDays": 30.5})", "alertDocDays");
    row("SocieteConfig", R"({"alertMaintKm": "1000"})", "alertMaintKm");
    row("SocieteConfig", R"({"nom": 5})", "nom");
}

// Passes only if reading throws a JsonTypeError with the expected key. Another key counts as a
// failure too, since it would point the user of the error at the wrong field.
void TestModels::wrongType()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, json);
    QFETCH(QString, key);

    try {
        (void)readAndWrite(model, object(json));
        // Reached only when nothing was thrown. QFAIL records the failure and returns from the
        // method.
        QFAIL("the record was read");
    } catch (const JsonTypeError &error) {
        QCOMPARE(error.key(), key);
    }
}

// Pairs a record as it is received with the record as it is written. The two differ on purpose:
// embedded records shrink to paths, decimal text becomes numbers, dates take one form, and fields
// that the model only reads are left out.
void TestModels::roundTrip_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // Covers the main conversions of a rental at once. "5000.00" is written as 5000, the client
    // with id 4 as /api/clients/4, and +00:00 as Z. The start without a zone is written without
    // one. The discount, return notes, daily price, creator and creation time are read but not
    // written, so sending a rental back does not include them.
    QTest::addRow("rental as the server sends it")
        << "Location"
        << QByteArray(R"({"@id": "/api/locations/31", "@type": "Location", "id": 31,
            "client": {"id": 4, "nom": "Alaoui Karim", "CIN": "AB123"},
            "voiture": {"id": 9, "marque": "Dacia", "modele": "Logan", "matricule": "1234-A-6", "prixParJour": "250.00"},
            "dateDebut": "2024-03-05T10:00:00+00:00", "dateFinPrevue": "2024-03-08T10:00:00+00:00",
            "dateFinReelle": "2024-03-08T09:15:30.250Z", "dateDebutReelle": "2024-03-05T10:20:00",
            "kmDepart": 42000, "kmRetour": 42650, "carburantDepart": 75, "carburantRetour": 50,
            "montantCaution": "5000.00", "typeCaution": "Chèque", "statutCaution": "Déposée", "statut": "Terminé",
            "noteMotif": "RAS", "fraisSupplementaires": "150.50", "remise": "100.00", "notesRetour": "Rayure",
            "prixJournalier": "300.00", "montantTotal": 900, "avance": 400.5, "resteAPayer": "499.50",
            "imagesCaution": ["/uploads/c1.jpg", "/uploads/c2.jpg"], "createdBy": {"nom": "Admin", "prenom": "Sara"},
            "createdAt": "2024-03-01T08:00:00Z", "numeroCaution": "CH-88", "nbJoursCalculMode": 1,
            "numeroRecu": "REC-0031", "dateRecu": "2024-03-05T10:05:00Z"})")
        << QByteArray(R"({"id": 31, "client": "/api/clients/4", "voiture": "/api/voitures/9",
            "dateDebut": "2024-03-05T10:00:00.000Z", "dateFinPrevue": "2024-03-08T10:00:00.000Z",
            "dateFinReelle": "2024-03-08T09:15:30.250Z", "dateDebutReelle": "2024-03-05T10:20:00.000",
            "kmDepart": 42000, "kmRetour": 42650, "carburantDepart": 75, "carburantRetour": 50,
            "montantCaution": 5000, "typeCaution": "Chèque", "statutCaution": "Déposée", "statut": "Terminé",
            "noteMotif": "RAS", "fraisSupplementaires": 150.5, "montantTotal": 900, "avance": 400.5,
            "resteAPayer": 499.5, "imagesCaution": ["/uploads/c1.jpg", "/uploads/c2.jpg"], "numeroCaution": "CH-88",
            "nbJoursCalculMode": 1, "numeroRecu": "REC-0031", "dateRecu": "2024-03-05T10:05:00.000Z"})");
    // The mileage, status, photos, creation time and creator are missing from the output: toJson
    // leaves them out, so writing a car back does not send them.
    QTest::addRow("car")
        << "Voiture"
        << QByteArray(R"({"id": 9, "matricule": "1234-A-6", "marque": "Dacia", "modele": "Logan",
            "prixParJour": "250.00", "km": 42000, "caution": 3000, "statut": "Louée", "rentable": false,
            "images": [{"id": 1, "imagePath": "/uploads/a.jpg", "isMain": true}],
            "createdAt": "2024-01-01T00:00:00Z", "createdBy": {"nom": "X"}})")
        << QByteArray(R"({"id": 9, "matricule": "1234-A-6", "marque": "Dacia", "modele": "Logan",
            "prixParJour": 250, "caution": 3000, "rentable": false})");
    QTest::addRow("car photo, snake-case keys")
        << "VoitureImage" << QByteArray(R"({"id": 2, "image_path": "/uploads/b.jpg", "is_main": true})")
        << QByteArray(R"({"id": 2, "imagePath": "/uploads/b.jpg", "isMain": true})");
    // The camel-case key is tried first and the snake-case one is used when it is missing or null.
    // So imagePath gives /a.jpg, while the null isMain falls back to is_main and gives true.
    QTest::addRow("car photo, camel case wins")
        << "VoitureImage" << QByteArray(R"({"imagePath": "/a.jpg", "image_path": "/b.jpg", "isMain": null, "is_main": true})")
        << QByteArray(R"({"imagePath": "/a.jpg", "isMain": true})");
    // The expiry has no time or zone in the input, so it is read as local midnight and written as
    // a full timestamp without a Z. The client document further down writes just the date.
    QTest::addRow("car paper")
        << "VoitureDocument"
        << QByteArray(R"({"id": 5, "type_document": "Assurance", "file_path": "/uploads/ass.pdf", "titre": "AXA",
            "notes": "annuel", "date_expiration": "2024-12-31"})")
        << QByteArray(R"({"id": 5, "typeDocument": "Assurance", "filePath": "/uploads/ass.pdf", "titre": "AXA",
            "notes": "annuel", "dateExpiration": "2024-12-31T00:00:00.000"})");
    // The dates come out as plain dates, with the 09:00 dropped. The number 7 in the documents
    // becomes the text "7"; the image lists of a rental or an inspection report refuse such an
    // element.
    QTest::addRow("maintenance")
        << "VoitureMaintenance"
        << QByteArray(R"({"id": 3, "voiture": "/api/voitures/9", "type_maintenance": "Vidange", "kilometrage": 40000,
            "cout": "450.00", "date_maintenance": "2024-02-10T09:00:00Z", "category": "Accident",
            "description": "Filtre", "next_maintenance_date": "2024-08-10", "next_maintenance_km": 50000,
            "documents": ["/uploads/f.pdf", 7]})")
        << QByteArray(R"({"id": 3, "voiture": "/api/voitures/9", "typeMaintenance": "Vidange", "kilometrage": 40000,
            "cout": 450, "dateMaintenance": "2024-02-10", "category": "Accident", "description": "Filtre",
            "nextMaintenanceDate": "2024-08-10", "nextMaintenanceKm": 50000, "documents": ["/uploads/f.pdf", "7"]})");
    // Shows which spelling is written: cin, ice, identifiantFiscal and rc are read and come out as
    // CIN, ICE, IF and RC. The totals, rental count, creator and documents are not written, but
    // the creation time is, unlike for a car or a rental.
    QTest::addRow("client, lower-case identifiers")
        << "Client"
        << QByteArray(R"({"id": 4, "typeClient": "Entreprise", "nom": "Atlas SARL", "telephone": "0600",
            "cin": "AB1", "datePermis": "2010-05-01", "ice": "ICE9", "identifiantFiscal": "IF7", "rc": "RC3",
            "adresseLegale": "Casablanca", "estVip": true, "noteClient": 4.5, "estBlackliste": true,
            "raisonBlacklist": "impayé", "notes": "n", "totalPaid": "1200.00", "rentalCount": 3, "totalDebt": 10,
            "createdAt": "2024-01-02T03:04:05Z", "createdBy": {"nom": "A", "prenom": "B"},
            "documents": [{"id": 1, "typeDocument": "CIN", "filePath": "/c.pdf"}]})")
        << QByteArray(R"({"id": 4, "typeClient": "Entreprise", "nom": "Atlas SARL", "telephone": "0600",
            "CIN": "AB1", "datePermis": "2010-05-01", "ICE": "ICE9", "IF": "IF7", "RC": "RC3",
            "adresseLegale": "Casablanca", "estVip": true, "noteClient": 4.5, "estBlackliste": true,
            "raisonBlacklist": "impayé", "notes": "n", "createdAt": "2024-01-02T03:04:05.000Z"})");
    // With both spellings present the upper-case one wins, so CIN is UP. A null upper-case value
    // counts as missing, so IF takes IF2 from the other key. The remaining output consists of
    // defaults.
    QTest::addRow("client, upper-case keys first")
        << "Client" << QByteArray(R"({"CIN": "UP", "cin": "low", "IF": null, "identifiantFiscal": "IF2"})")
        << QByteArray(R"({"typeClient": "Particulier", "nom": "", "CIN": "UP", "IF": "IF2", "estVip": false,
            "estBlackliste": false})");
    // The embedded client is reduced to its path, and the UTC midnight to its calendar date.
    QTest::addRow("client document")
        << "ClientDocument"
        << QByteArray(R"({"id": 8, "client": {"id": 4, "nom": "K"}, "typeDocument": "Permis", "filePath": "/p.pdf",
            "titre": "Permis B", "notes": "recto", "dateExpiration": "2030-01-15T00:00:00+00:00"})")
        << QByteArray(R"({"id": 8, "client": "/api/clients/4", "typeDocument": "Permis", "filePath": "/p.pdf",
            "titre": "Permis B", "notes": "recto", "dateExpiration": "2030-01-15"})");
    QTest::addRow("user")
        << "User"
        << QByteArray(R"({"id": 2, "email": "a@b.ma", "nom": "Idrissi", "prenom": "Nora", "telephone": "07",
            "cin": "C9", "adresse": "Rabat", "photo": "/u.jpg", "roles": ["ROLE_ADMIN", "ROLE_USER"],
            "isActive": false, "createdAt": "2024-01-01", "updatedBy": {"prenom": "Z"}})")
        << QByteArray(R"({"id": 2, "email": "a@b.ma", "nom": "Idrissi", "prenom": "Nora", "telephone": "07",
            "cin": "C9", "adresse": "Rabat", "photo": "/u.jpg", "roles": ["ROLE_ADMIN", "ROLE_USER"],
            "isActive": false})");
    // Every value differs from the defaults in the next row where a default is visible there, so a
    // field that was not read would show up as a difference.
    QTest::addRow("company configuration")
        << "SocieteConfig"
        << QByteArray(R"({"id": 1, "codeSociete": "ZT", "nom": "Zorlen Cars", "adresse": "Tanger", "telephone": "05",
            "email": "c@z.ma", "rc": "R", "ice": "I", "identifiantFiscal": "F", "patente": "P", "logo": "/l.png",
            "prefixFacture": "F-", "prefixRecu": "R-", "nbJoursCalculMode": 1, "alertDocDays": 10,
            "alertMaintDays": 5, "alertMaintKm": 500, "defaultMaintIntervalMonths": 3,
            "defaultMaintIntervalKm": 8000})")
        << QByteArray(R"({"id": 1, "codeSociete": "ZT", "nom": "Zorlen Cars", "adresse": "Tanger", "telephone": "05",
            "email": "c@z.ma", "rc": "R", "ice": "I", "identifiantFiscal": "F", "patente": "P", "logo": "/l.png",
            "prefixFacture": "F-", "prefixRecu": "R-", "nbJoursCalculMode": 1, "alertDocDays": 10,
            "alertMaintDays": 5, "alertMaintKm": 500, "defaultMaintIntervalMonths": 3,
            "defaultMaintIntervalKm": 8000})");
    // Fixes the defaults of a configuration. The name is written as empty text even though it was
    // not given, while fields such as the address are left out when missing.
    QTest::addRow("company configuration with only an id")
        << "SocieteConfig" << QByteArray(R"({"id": 1})")
        << QByteArray(R"({"id": 1, "nom": "", "prefixFacture": "FAC-", "prefixRecu": "REC-", "nbJoursCalculMode": 0,
            "alertDocDays": 30, "alertMaintDays": 15, "alertMaintKm": 1000, "defaultMaintIntervalMonths": 6,
            "defaultMaintIntervalKm": 10000})");
    // Only the id of the embedded rental survives writing; its status is dropped.
    QTest::addRow("payment with its rental embedded")
        << "Paiement"
        << QByteArray(R"({"id": 70, "location": {"id": 31, "statut": "Actif"}, "montant": "500.00",
            "methodePaiement": "espece", "datePaiement": "2024-03-05T11:00:00Z", "notes": "avance"})")
        << QByteArray(R"({"id": 70, "location": "/api/locations/31", "montant": 500, "methodePaiement": "espece",
            "datePaiement": "2024-03-05T11:00:00.000Z", "notes": "avance"})");
    // Here the creation time is written back. It came without a zone, so it gets milliseconds but
    // no Z.
    QTest::addRow("extension")
        << "Prolongation"
        << QByteArray(R"({"id": 6, "location": "/api/locations/31", "dateDebutProlongation": "2024-03-08T10:00:00Z",
            "dateFinProlongation": "2024-03-10T10:00:00Z", "nombreJours": 2, "prixParJour": "300.00",
            "montantTotal": "600.00", "createdAt": "2024-03-07T16:45:00"})")
        << QByteArray(R"({"id": 6, "location": "/api/locations/31", "dateDebutProlongation": "2024-03-08T10:00:00.000Z",
            "dateFinProlongation": "2024-03-10T10:00:00.000Z", "nombreJours": 2, "prixParJour": 300,
            "montantTotal": 600, "createdAt": "2024-03-07T16:45:00.000"})");
    // Uses the three accepted forms of a reference in one record: a path, an object with an id and
    // a bare number. All come out as paths, so the number 9 becomes /api/voitures/9.
    QTest::addRow("offence")
        << "Infraction"
        << QByteArray(R"({"id": 12, "matricule": "1234-A-6", "dateInfraction": "2024-03-06T14:30:00Z",
            "typeInfraction": "Excès de vitesse", "montant": "300.00", "statut": "Payée",
            "client": "/api/clients/4", "location": {"id": 31}, "voiture": 9})")
        << QByteArray(R"({"id": 12, "matricule": "1234-A-6", "dateInfraction": "2024-03-06T14:30:00.000Z",
            "typeInfraction": "Excès de vitesse", "montant": 300, "statut": "Payée",
            "client": "/api/clients/4", "location": "/api/locations/31", "voiture": "/api/voitures/9"})");
    // The creation date is read but left out of the output.
    QTest::addRow("inspection report")
        << "EtatDesLieux"
        << QByteArray(R"({"id": 40, "location": "/api/locations/31", "type": "retour",
            "imagesPath": ["/uploads/1.jpg"], "filePathPdf": "/uploads/e.pdf", "notes": "ok",
            "dateCreation": "2024-03-08T10:00:00Z"})")
        << QByteArray(R"({"id": 40, "location": "/api/locations/31", "type": "retour",
            "imagesPath": ["/uploads/1.jpg"], "filePathPdf": "/uploads/e.pdf", "notes": "ok"})");
}

void TestModels::roundTrip()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    try {
        // The expected text is parsed and written again as well, so its line breaks and key order
        // don't matter. Comparing text rather than objects makes a failure print both records.
        QCOMPARE(compact(readAndWrite(model, object(input))), compact(object(expected)));
    } catch (const JsonTypeError &error) {
        // A JsonTypeError here means that a valid record was refused. It is caught so that the row
        // fails with the error's message; an exception leaving a test method would not be reported
        // as a normal row failure.
        QFAIL(error.what());
    }
}

// Fixes what each model writes when it was given nothing, which shows both its defaults and
// whether an unset field is left out, written as null or written as an empty value.
void TestModels::missingAndNull_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // Adds two rows with one shared expectation: a null key must behave exactly as a missing one.
    // A default that applied to just one of the two would fail one row of the pair.
    const auto rows = [](const char *model, const char *allNull, const char *expected) {
        QTest::addRow("%s, empty", model) << QString::fromLatin1(model) << QByteArray("{}") << QByteArray(expected);
        QTest::addRow("%s, all null", model) << QString::fromLatin1(model) << QByteArray(allNull) << QByteArray(expected);
    };
    // A rental without data still has a status, Actif. Its other fields have no default and are
    // left out, not sent as null.
    rows("Location",
         R"({"id": null, "client": null, "voiture": null, "dateDebut": null, "kmDepart": null, "montantCaution": null,
             "statut": null, "imagesCaution": null, "createdBy": null, "nbJoursCalculMode": null, "dateRecu": null})",
         R"({"statut": "Actif"})");
    // An unset deposit is written as null, whereas the price becomes 0 and the car counts as
    // rentable.
    rows("Voiture",
         R"({"id": null, "matricule": null, "marque": null, "modele": null, "prixParJour": null, "km": null,
             "caution": null, "statut": null, "rentable": null, "images": null, "documents": null,
             "maintenances": null, "deletedAt": null, "createdBy": null})",
         R"({"matricule": "", "marque": "", "modele": "", "prixParJour": 0, "caution": null, "rentable": true})");
    rows("VoitureImage", R"({"id": null, "imagePath": null, "image_path": null, "isMain": null, "is_main": null})",
         R"({"imagePath": "", "isMain": false})");
    rows("VoitureDocument",
         R"({"id": null, "typeDocument": null, "filePath": null, "titre": null, "notes": null, "dateExpiration": null,
             "date_expiration": null})",
         R"({"typeDocument": "", "filePath": ""})");
    rows("VoitureMaintenance",
         R"({"id": null, "voiture": null, "typeMaintenance": null, "kilometrage": null, "cout": null,
             "dateMaintenance": null, "category": null, "description": null, "nextMaintenanceDate": null,
             "nextMaintenanceKm": null, "documents": null})",
         R"({"typeMaintenance": "", "kilometrage": 0, "cout": 0, "category": "Routine"})");
    // A client without data is a Particulier with an empty name. The rating has no default, so it
    // is left out rather than written as 0.
    rows("Client",
         R"({"id": null, "typeClient": null, "nom": null, "CIN": null, "cin": null, "estVip": null,
             "noteClient": null, "estBlackliste": null, "documents": null, "totalPaid": null, "rentalCount": null,
             "createdAt": null})",
         R"({"typeClient": "Particulier", "nom": "", "estVip": false, "estBlackliste": false})");
    rows("ClientDocument",
         R"({"id": null, "client": null, "typeDocument": null, "filePath": null, "dateExpiration": null})",
         R"({"typeDocument": "", "filePath": ""})");
    // Unset personal fields are written as null here instead of being left out, and a user without
    // data counts as active with an empty list of roles.
    rows("User", R"({"id": null, "email": null, "nom": null, "roles": null, "isActive": null, "photo": null})",
         R"({"email": "", "nom": null, "prenom": null, "telephone": null, "cin": null, "adresse": null,
             "photo": null, "roles": [], "isActive": true})");
    rows("SocieteConfig", R"({"id": null, "nom": null, "prefixFacture": null, "alertDocDays": null, "logo": null})",
         R"({"nom": "", "prefixFacture": "FAC-", "prefixRecu": "REC-", "nbJoursCalculMode": 0, "alertDocDays": 30,
             "alertMaintDays": 15, "alertMaintKm": 1000, "defaultMaintIntervalMonths": 6,
             "defaultMaintIntervalKm": 10000})");
    // A payment has no defaults at all, so an empty record stays empty; the same holds for the
    // extension below.
    rows("Paiement", R"({"id": null, "location": null, "montant": null, "datePaiement": null, "notes": null})", "{}");
    rows("Prolongation", R"({"id": null, "location": null, "dateDebutProlongation": null, "nombreJours": null,
             "prixParJour": null, "createdAt": null})",
         "{}");
    rows("Infraction", R"({"id": null, "matricule": null, "typeInfraction": null, "statut": null, "montant": null,
             "client": null, "location": null, "voiture": null})",
         R"({"matricule": "", "typeInfraction": "", "statut": "A payer"})");
    rows("EtatDesLieux", R"({"id": null, "location": null, "type": null, "imagesPath": null, "dateCreation": null})",
         R"({"type": "depart"})");
}

void TestModels::missingAndNull()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    try {
        QCOMPARE(compact(readAndWrite(model, object(input))), compact(object(expected)));
    } catch (const JsonTypeError &error) {
        QFAIL(error.what());
    }
}

// Each row sets a single date in an otherwise empty record and gives the text expected for it, or
// a null string when the key must be absent.
void TestModels::writtenDates_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("written");

    // Tokyo is 9 hours ahead: a UTC evening keeps its own calendar date, never the local one.
    QTest::addRow("rental, UTC evening") << "Location" << "dateDebut" << "2024-03-05T23:30:00Z"
                                         << "2024-03-05T23:30:00.000Z";
    // The instant is kept and the offset is not: 10:00 at +01:00 is written as 09:00 UTC.
    QTest::addRow("rental, offset becomes UTC") << "Location" << "dateDebut" << "2024-03-05T10:00:00+01:00"
                                                << "2024-03-05T09:00:00.000Z";
    // A time without a zone is written without a Z, since adding one would move it by nine hours.
    // The blank in place of the T and the missing seconds are accepted.
    QTest::addRow("rental, local stays local") << "Location" << "dateDebut" << "2024-03-05 23:30"
                                               << "2024-03-05T23:30:00.000";
    // A comma is accepted before the fraction, and the digits after the third are cut: .123456
    // becomes .123.
    QTest::addRow("rental, fraction kept to the millisecond") << "Location" << "dateFinReelle"
                                                              << "2024-03-05T10:00:00,123456Z"
                                                              << "2024-03-05T10:00:00.123Z";
    // At this instant it is already 08:30 on 6 March in Tokyo, so converting to local time before
    // taking the date would give the wrong day.
    QTest::addRow("maintenance date, UTC evening") << "VoitureMaintenance" << "dateMaintenance"
                                                   << "2024-03-05T23:30:00Z" << "2024-03-05";
    // The offset is applied before the date is taken: 00:30 on 6 March at +01:00 is 23:30 UTC on 5
    // March.
    QTest::addRow("maintenance date, after midnight east of UTC")
        << "VoitureMaintenance" << "nextMaintenanceDate" << "2024-03-06T00:30:00+01:00" << "2024-03-05";
    // Eight digits without separators are read as year, month and day.
    QTest::addRow("client document, local date") << "ClientDocument" << "dateExpiration" << "20300115"
                                                  << "2030-01-15";
    QTest::addRow("car paper, full text") << "VoitureDocument" << "dateExpiration" << "2024-12-31T23:00:00Z"
                                          << "2024-12-31T23:00:00.000Z";
    QTest::addRow("payment") << "Paiement" << "datePaiement" << "2024-03-05T08:00:00.5Z" << "2024-03-05T08:00:00.500Z";
    // Text that can't be read as a date is no error for a payment, unlike a value of the wrong
    // JSON type: the field counts as unset and is not written.
    QTest::addRow("unreadable date is left out") << "Paiement" << "datePaiement" << "05/03/2024" << QString();
}

void TestModels::writtenDates()
{
    QFETCH(QString, model);
    QFETCH(QString, key);
    QFETCH(QString, input);
    QFETCH(QString, written);

    const QJsonObject json = readAndWrite(model, QJsonObject{{key, input}});
    QCOMPARE(json.value(key).toString(), written);
    // toString() gives an empty string for a missing key and for a null one alike, so the presence
    // of the key is checked separately.
    QCOMPARE(json.contains(key), !written.isEmpty());
}

// The ids stand for the records expected from a page, in order. When fails is true the list is
// left empty and not compared.
void TestModels::pages_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<bool>("fails");

    QTest::addRow("hydra members") << QByteArray(R"({"hydra:member": [{"id": 1}, {"id": 2, "montantTotal": "90.00"}],
        "hydra:totalItems": 2})") << QList<int>{1, 2} << false;
    QTest::addRow("plain members") << QByteArray(R"({"member": [{"id": 3}]})") << QList<int>{3} << false;
    // When both keys are present only hydra:member is used; the two lists are not joined.
    QTest::addRow("hydra first") << QByteArray(R"({"hydra:member": [{"id": 4}], "member": [{"id": 5}]})")
                                 << QList<int>{4} << false;
    // A page without a member list is an empty page, not an error.
    QTest::addRow("no members") << QByteArray(R"({"hydra:totalItems": 0})") << QList<int>{} << false;
    // One bad rental makes the whole page fail. The first record is fine, yet the caller gets the
    // exception and no partial list.
    QTest::addRow("one unreadable record") << QByteArray(R"({"hydra:member": [{"id": 1}, {"id": 2, "kmDepart": "x"}]})")
                                           << QList<int>{} << true;
    QTest::addRow("a member that is not an object") << QByteArray(R"({"hydra:member": [{"id": 1}, 2]})")
                                                    << QList<int>{} << true;
}

void TestModels::pages()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<int>, ids);
    QFETCH(bool, fails);

    try {
        const QList<Location> rentals = parseMembers<Location>(object(body));
        // Comes after the parse on purpose: reaching it means that nothing was thrown, which is
        // wrong for a row that expects a failure.
        QVERIFY(!fails);
        // Collects the ids so that one comparison checks number, order and identity of the
        // records. A rental without an id gives -1, which no row expects.
        QList<int> read;
        for (const Location &rental : rentals)
            read.append(rental.id().value_or(-1));
        QCOMPARE(read, ids);
    } catch (const JsonTypeError &) {
        QVERIFY(fails);
    }
    // A body that is not an object holds no page.
    QVERIFY(parseMembers<Location>(QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("id"), 1}}})).isEmpty());
}

// Covers both ways a record leaves C++: stored in a QVariant and fetched back with fromVariant,
// and read as properties by a script.
void TestModels::variants()
{
    const Location rental = Location::fromJson(object(R"({"id": 31, "statut": "Terminé",
        "client": {"id": 4, "nom": "Karim"},
        "voiture": {"marque": "Dacia", "modele": "Logan", "matricule": "M", "images": [{"imagePath": "/p.jpg"}]},
        "dateDebut": "2024-03-05", "dateFinPrevue": "2024-03-08", "prixJournalier": 300})"));

    // Route arguments carry the rental in a QVariant; any other value is not a rental.
    const QVariant argument = QVariant::fromValue(rental);
    QCOMPARE(Location::fromVariant(argument).value().id(), std::optional<int>(31));
    // A map with the right key is not turned into a rental; the variant has to hold the type
    // itself.
    QVERIFY(!Location::fromVariant(QVariant(QVariantMap{{QStringLiteral("id"), 31}})));
    QVERIFY(!Location::fromVariant(QVariant(31)));
    QVERIFY(!Location::fromVariant(QVariant()));
    // A variant that holds a rental gives no car, even though this rental has one inside.
    QVERIFY(!Voiture::fromVariant(argument));
    QVERIFY(Voiture::fromVariant(QVariant::fromValue(*rental.voiture())));
    QVERIFY(Client::fromVariant(QVariant::fromValue(*rental.client())));
    QVERIFY(!Client::fromVariant(argument));

    // What a view reads of the gadget: plain values, optional ones undefined, nested records and lists.
    QQmlEngine engine;
    // Joins the properties into one text so that a single comparison covers them all. kmDepart was
    // not given, so the script compares it with undefined to tell a missing value from zero.
    QJSValue read = engine.evaluate(QStringLiteral(
        "(function(r) { return [r.statut, r.id, r.kmDepart === undefined, r.nombreJours, r.montantEstime,"
        " r.client.nom, r.voiture.displayName, r.voiture.images[0].imagePath, r.voiture.hasAlerts].join('|'); })"));
    // From 5 to 8 March is 3 days, and 3 times 300 gives 900. If the script throws, call() returns
    // the error, whose text does not match, so a property that can't be read fails here.
    QCOMPARE(read.call({engine.toScriptValue(argument)}).toString(),
             QStringLiteral("Terminé|31|true|3|900|Karim|Dacia Logan (M)|/p.jpg|false"));
}

// ---- rental ----

void TestModels::rentalRelations_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QString>("written");

    for (const char *key : {"client", "voiture"}) {
        // The s after %1 is plain text that forms the plural: client gives /api/clients/7 and
        // voiture gives /api/voitures/7.
        const QString resource = QStringLiteral("/api/%1s/7").arg(QLatin1String(key));
        QTest::addRow("%s embedded", key) << key << QByteArray(R"({"id": 7})") << true << resource;
        // The record is present and can be read, but without an id there is no path to write, so
        // toJson leaves the key out.
        QTest::addRow("%s embedded without id", key) << key << QByteArray(R"({"nom": "x"})") << true << QString();
        // Adds quotes around the path, because the value is pasted into the record as JSON. The
        // path given is not written back; an offence, by contrast, does keep such a reference.
        QTest::addRow("%s as a path", key) << key << QByteArray(qPrintable(QStringLiteral("\"%1\"").arg(resource)))
                                           << false << QString();
        QTest::addRow("%s as a number", key) << key << QByteArray("7") << false << QString();
        QTest::addRow("%s null", key) << key << QByteArray("null") << false << QString();
    }
}

void TestModels::rentalRelations()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, embedded);
    QFETCH(QString, written);

    // Builds a record with the one key under test, so nothing else in the rental can affect the
    // result.
    const Location rental = Location::fromJson(object("{\"" + key.toLatin1() + "\": " + value + "}"));
    QCOMPARE(key == QLatin1String("client") ? rental.client().has_value() : rental.voiture().has_value(), embedded);
    const QJsonObject json = rental.toJson();
    QCOMPARE(json.contains(key), !written.isEmpty());
    QCOMPARE(json.value(key).toString(), written);
}

// The values are JSON fragments, so text carries its own quotes. An invalid QDateTime stands for
// no date.
void TestModels::rentalDates_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QDateTime>("expected");

    QTest::addRow("date only is local midnight") << QByteArray(R"("2024-03-05")") << local(2024, 3, 5);
    QTest::addRow("with Z is UTC") << QByteArray(R"("2024-03-05T10:00:00Z")") << utc(2024, 3, 5, 10);
    QTest::addRow("offset read as UTC") << QByteArray(R"("2024-03-05T10:00:00+01:00")") << utc(2024, 3, 5, 9);
    // The zone may follow a blank and have no colon, and the seconds may be missing.
    QTest::addRow("blank before zone") << QByteArray(R"("2024-03-05T10:00 +0100")") << utc(2024, 3, 5, 9);
    QTest::addRow("slashes give none") << QByteArray(R"("05/03/2024")") << QDateTime();
    QTest::addRow("eight-digit number") << QByteArray("20240305") << local(2024, 3, 5);
    QTest::addRow("flag gives none") << QByteArray("true") << QDateTime();
    // The day is not rolled over into March; an impossible date counts as unset.
    QTest::addRow("impossible day gives none") << QByteArray(R"("2024-02-30")") << QDateTime();
    QTest::addRow("null gives none") << QByteArray("null") << QDateTime();
}

void TestModels::rentalDates()
{
    QFETCH(QByteArray, value);
    QFETCH(QDateTime, expected);

    // Text-form dates never make the record unreadable, whatever the JSON type.
    for (const char *key : {"dateDebut", "dateFinPrevue", "dateFinReelle", "dateDebutReelle", "createdAt", "dateRecu"}) {
        // Each value is tried under all six date keys, so the fields can't drift apart in what
        // they accept.
        const Location rental = Location::fromJson(object(QByteArray("{\"") + key + "\": " + value + "}"));
        const std::optional<QDateTime> read = QByteArray(key) == "dateDebut" ? rental.dateDebut()
            : QByteArray(key) == "dateFinPrevue"                            ? rental.dateFinPrevue()
            : QByteArray(key) == "dateFinReelle"                            ? rental.dateFinReelle()
            : QByteArray(key) == "dateDebutReelle"                          ? rental.dateDebutReelle()
            : QByteArray(key) == "createdAt"                                ? rental.createdAt()
                                                                            : rental.dateRecu();
        // An unset date and an invalid expected one both become QDateTime() here, which compares
        // as equal.
        QCOMPARE(read.value_or(QDateTime()), expected);
        if (read)
            QCOMPARE(read->timeSpec(), expected.timeSpec());
    }
}

void TestModels::rentalAmounts_data()
{
    // An invalid QVariant means that no amount is expected, which keeps a missing amount apart
    // from 0.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QVariant>("expected");

    QTest::addRow("integer") << QByteArray("1500") << QVariant(1500.0);
    QTest::addRow("real") << QByteArray("1500.5") << QVariant(1500.5);
    QTest::addRow("decimal text") << QByteArray(R"("1500.00")") << QVariant(1500.0);
    // Blanks around the number are ignored, so " 250.75 " gives 250.75.
    QTest::addRow("decimal text with blanks") << QByteArray(R"(" 250.75 ")") << QVariant(250.75);
    QTest::addRow("negative text") << QByteArray(R"("-50.00")") << QVariant(-50.0);
    QTest::addRow("null") << QByteArray("null") << QVariant();
}

void TestModels::rentalAmounts()
{
    QFETCH(QByteArray, value);
    QFETCH(QVariant, expected);

    // Pairs each JSON key with its getter, so one row checks the seven amounts in the same way. A
    // new amount field is covered by adding it here.
    const QHash<QByteArray, std::function<std::optional<double>(const Location &)>> amounts{
        {"montantCaution", &Location::montantCaution}, {"fraisSupplementaires", &Location::fraisSupplementaires},
        {"remise", &Location::remise},                 {"prixJournalier", &Location::prixJournalier},
        {"montantTotal", &Location::montantTotal},     {"avance", &Location::avance},
        {"resteAPayer", &Location::resteAPayer},
    };
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it) {
        const Location rental = Location::fromJson(object("{\"" + it.key() + "\": " + value + "}"));
        const std::optional<double> read = it.value()(rental);
        // Names the key in the failure message, since the row name alone does not tell which of
        // the fields went wrong.
        QVERIFY2(read.has_value() == expected.isValid(), it.key().constData());
        if (read)
            QCOMPARE(*read, expected.toDouble());
    }
}

// The creator is kept as one display text, the family name before the first name.
void TestModels::rentalCreatedBy_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QVariant>("expected");

    QTest::addRow("both names") << QByteArray(R"({"nom": "Bennani", "prenom": "Sara"})") << QVariant("Bennani Sara");
    // With one name missing there is no stray blank before or after the other.
    QTest::addRow("only nom") << QByteArray(R"({"nom": "Bennani"})") << QVariant("Bennani");
    QTest::addRow("only prenom") << QByteArray(R"({"prenom": "Sara"})") << QVariant("Sara");
    // An object without names still counts as a creator, with empty text, while the number and
    // null rows give no creator.
    QTest::addRow("empty object") << QByteArray("{}") << QVariant("");
    // Text is taken as it is, without trimming.
    QTest::addRow("text unchanged") << QByteArray(R"(" admin ")") << QVariant(" admin ");
    QTest::addRow("number gives none") << QByteArray("5") << QVariant();
    QTest::addRow("null gives none") << QByteArray("null") << QVariant();
}

void TestModels::rentalCreatedBy()
{
    QFETCH(QByteArray, value);
    QFETCH(QVariant, expected);

    const Location rental = Location::fromJson(object("{\"createdBy\": " + value + "}"));
    // Needed next to the text comparison, because an absent creator and an empty one both compare
    // as empty text there.
    QCOMPARE(rental.createdBy().has_value(), expected.isValid());
    QCOMPARE(rental.createdBy().value_or(QString()), expected.toString());
}

// Expects the number of days and the estimate, which is days times price. A mode of -1 runs the
// row without a company configuration.
void TestModels::rentalDerived_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("configMode");
    QTest::addColumn<int>("days");
    QTest::addColumn<double>("amount");

    const int none = -1;
    // Without both a start and a planned end there are no days to count, so the estimate is 0
    // despite the price.
    QTest::addRow("no planned end") << QByteArray(R"({"dateDebut": "2024-03-05", "prixJournalier": 300})") << none << 0
                                    << 0.0;
    QTest::addRow("no start") << QByteArray(R"({"dateFinPrevue": "2024-03-05", "prixJournalier": 300})") << none << 0
                              << 0.0;
    // 3 days at the agreed 300 give 900; the car's price of 250 would give 750.
    QTest::addRow("agreed price wins over the car")
        << QByteArray(R"({"dateDebut": "2024-03-05", "dateFinPrevue": "2024-03-08", "prixJournalier": 300,
            "voiture": {"prixParJour": 250}})")
        << none << 3 << 900.0;
    QTest::addRow("car price without agreed price")
        << QByteArray(R"({"dateDebut": "2024-03-05", "dateFinPrevue": "2024-03-07", "voiture": {"prixParJour": "250.00"}})")
        << none << 2 << 500.0;
    QTest::addRow("car without price") << QByteArray(R"({"dateDebut": "2024-03-05", "dateFinPrevue": "2024-03-07",
        "voiture": {"marque": "Dacia"}})") << none << 2 << 0.0;
    // A path does not give the rental a car, so there is no price to fall back on. The days are
    // still counted.
    QTest::addRow("car as a path has no price") << QByteArray(R"({"dateDebut": "2024-03-05",
        "dateFinPrevue": "2024-03-07", "voiture": "/api/voitures/9"})") << none << 2 << 0.0;
    // This is 58 hours, less than three full days, but the dates are 1 and 4 March, so 3 days are
    // charged.
    QTest::addRow("calendar days, not hours") << QByteArray(R"({"dateDebut": "2024-03-01T22:00:00",
        "dateFinPrevue": "2024-03-04T08:00:00", "prixJournalier": 100})") << none << 3 << 300.0;
    // The dates differ by 0, and a rental that starts and ends on one day is raised to 1 day.
    QTest::addRow("same day counts one") << QByteArray(R"({"dateDebut": "2024-03-05T08:00:00",
        "dateFinPrevue": "2024-03-05T18:00:00", "prixJournalier": 100})") << none << 1 << 100.0;
    // In UTC the dates are 5 and 7 March, so 2 days. Converted to Tokyo time they would be 6 and 7
    // March and give just 1.
    QTest::addRow("UTC evening keeps its date") << QByteArray(R"({"dateDebut": "2024-03-05T23:00:00Z",
        "dateFinPrevue": "2024-03-07T01:00:00Z", "prixJournalier": 100})") << none << 2 << 200.0;
    // Mode 1 in the company configuration counts the first and the last day: 8 minus 5 is 3, plus
    // 1 makes 4 days and 400.
    QTest::addRow("inclusive count of the configuration")
        << QByteArray(R"({"dateDebut": "2024-03-05", "dateFinPrevue": "2024-03-08", "prixJournalier": 100})") << 1 << 4
        << 400.0;
    // The same dates with the mode on the rental itself still give 3 days, because only the
    // company configuration is consulted.
    QTest::addRow("the rental's own mode is not used")
        << QByteArray(R"({"dateDebut": "2024-03-05", "dateFinPrevue": "2024-03-08", "prixJournalier": 100,
            "nbJoursCalculMode": 1})")
        << none << 3 << 300.0;
}

void TestModels::rentalDerived()
{
    QFETCH(QByteArray, json);
    QFETCH(int, configMode);
    QFETCH(int, days);
    QFETCH(double, amount);

    // Declared outside the condition because setCurrent is given its address: it has to live until
    // both derived values have been read.
    ConfigDouble source;
    if (configMode >= 0) {
        source._config = SocieteConfig::fromJson(QJsonObject{{QStringLiteral("nbJoursCalculMode"), configMode}});
        CompanyConfigSource::setCurrent(&source);
    }
    // The configuration is installed before the rental is read and its values are asked for, so
    // the order holds whether the mode is looked up early or late.
    const Location rental = Location::fromJson(object(json));
    QCOMPARE(rental.nombreJours(), days);
    QCOMPARE(rental.montantEstime(), amount);
}

// Supplies main() with an application object, which the QML engine in variants() needs, and runs
// the private slots of the class as tests.
QTEST_MAIN(TestModels)
