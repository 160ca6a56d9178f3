/*
 * Checks how the finance and operations models turn server JSON into ids, amounts, labels and
 * states. The tables hold raw JSON as bytes; a test slot parses it with object(), builds the model
 * with fromJson and compares its getters with the row. Where a table expects an id, -1 stands for
 * an absent one. Relations of several models share one table through readRelated, while the
 * invoice has its own because it accepts different forms of id.
 */
#include "tst_models.h"

#include "data/models/client_document.h"
#include "data/models/etat_des_lieux.h"
#include "data/models/facture.h"
#include "data/models/infraction.h"
#include "data/models/paiement.h"
#include "data/models/prolongation.h"
#include "data/models/voiture_maintenance.h"

#include <QTest>
#include <functional>

namespace {

// Common result that lets one test body compare models with differently named getters.
struct RelatedRead
{
    std::optional<int> id;
    // Set from the model for payments and extensions alone; the other branches of readRelated
    // leave it false, so their rows must expect false even for an embedded object.
    bool embedded = false;
};

// The related id a model reads under `key`, and whether it also kept the embedded rental.
RelatedRead readRelated(const QString &model, const QString &key, const QJsonObject &json)
{
    // The key plays no part in this branch: it picks a getter for Infraction only, which is read
    // here through three different relations.
    if (model == QLatin1String("Paiement")) {
        const Paiement payment = Paiement::fromJson(json);
        return {payment.locationId(), payment.location().has_value()};
    }
    if (model == QLatin1String("Prolongation")) {
        const Prolongation extension = Prolongation::fromJson(json);
        return {extension.locationId(), extension.location().has_value()};
    }
    if (model == QLatin1String("Infraction")) {
        const Infraction offence = Infraction::fromJson(json);
        if (key == QLatin1String("client"))
            return {offence.clientId()};
        if (key == QLatin1String("voiture"))
            return {offence.voitureId()};
        // Any key other than client or voiture ends up here, so a misspelled key would be checked
        // against the rental id.
        return {offence.locationId()};
    }
    if (model == QLatin1String("EtatDesLieux"))
        return {EtatDesLieux::fromJson(json).locationId()};
    if (model == QLatin1String("ClientDocument"))
        return {ClientDocument::fromJson(json).clientId()};
    if (model == QLatin1String("VoitureMaintenance"))
        return {VoitureMaintenance::fromJson(json).voitureId()};
    // qFatal ends the program, so a row with an unknown model name stops the whole run instead of
    // yielding an empty result that could match a row expecting no id.
    qFatal("unknown model %s", qPrintable(model));
}

} // namespace

// Covers the accepted forms of a relation (object, whole number, resource path) and the forms that
// must give no id. The payment rows go through them in full; the other models get a few rows each.
void TestModels::relatedIds_data()
{
    // Qt Test stores the plain literals streamed into a row as QString, which is why these two
    // columns have that type. A column's type must match the QFETCH of the same name.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("embedded");

    // Must stay equal to the fallback passed to value_or in relatedIds, or the rows without an id
    // would fail.
    const int none = -1;
    QTest::addRow("payment, embedded rental") << "Paiement" << "location" << QByteArray(R"({"id": 31, "statut": "Actif"})")
                                              << 31 << true;
    // Keeping the object and finding an id are separate results: the rental is still held although
    // its id is null.
    QTest::addRow("payment, embedded rental without id") << "Paiement" << "location" << QByteArray(R"({"id": null})")
                                                         << none << true;
    QTest::addRow("payment, bare id") << "Paiement" << "location" << QByteArray("12") << 12 << false;
    // The inner quotes belong to the value, making it a JSON string; the id 31 comes from the end
    // of the path.
    QTest::addRow("payment, resource path") << "Paiement" << "location" << QByteArray(R"("/api/locations/31")") << 31
                                            << false;
    QTest::addRow("payment, path without id") << "Paiement" << "location" << QByteArray(R"("/api/locations/")")
                                              << none << false;
    // Digits in quotes are refused here, whereas the number 12 is accepted. The invoice does the
    // reverse, see invoiceRental_data.
    QTest::addRow("payment, numeric text") << "Paiement" << "location" << QByteArray(R"("12")") << none << false;
    // A trailing number is not enough: 31 is ignored because the path is not an API resource.
    QTest::addRow("payment, other path") << "Paiement" << "location" << QByteArray(R"("/uploads/31")") << none << false;
    // A fraction must be rejected, not cut down to 12.
    QTest::addRow("payment, real") << "Paiement" << "location" << QByteArray("12.5") << none << false;
    QTest::addRow("payment, list") << "Paiement" << "location" << QByteArray("[12]") << none << false;
    QTest::addRow("payment, flag") << "Paiement" << "location" << QByteArray("true") << none << false;
    QTest::addRow("payment, null") << "Paiement" << "location" << QByteArray("null") << none << false;
    QTest::addRow("extension, embedded") << "Prolongation" << "location" << QByteArray(R"({"id": 8})") << 8 << true;
    QTest::addRow("extension, path") << "Prolongation" << "location" << QByteArray(R"("/api/locations/8")") << 8
                                     << false;
    QTest::addRow("offence, client path") << "Infraction" << "client" << QByteArray(R"("/api/clients/4")") << 4 << false;
    QTest::addRow("offence, rental path") << "Infraction" << "location" << QByteArray(R"("/api/locations/31")") << 31
                                          << false;
    // The id is taken from the object, but embedded is false because readRelated does not report
    // it for offences.
    QTest::addRow("offence, car object") << "Infraction" << "voiture" << QByteArray(R"({"id": 9})") << 9 << false;
    QTest::addRow("report, rental path") << "EtatDesLieux" << "location" << QByteArray(R"("/api/locations/31")") << 31
                                         << false;
    QTest::addRow("client document, client path") << "ClientDocument" << "client" << QByteArray(R"("/api/clients/4")")
                                                  << 4 << false;
    QTest::addRow("maintenance, car path") << "VoitureMaintenance" << "voiture" << QByteArray(R"("/api/voitures/9")")
                                           << 9 << false;
}

// Runs one relation row: the model reads a document holding just the tested key.
void TestModels::relatedIds()
{
    QFETCH(QString, model);
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(int, id);
    QFETCH(bool, embedded);

    // The value is inserted without added quotes, so its JSON type is the row's choice: key
    // location with value 12 gives {"location": 12}, a number, while "12" with its quotes stays a
    // string.
    const RelatedRead read = readRelated(model, key, object("{\"" + key.toLatin1() + "\": " + value + "}"));
    QCOMPARE(read.id.value_or(-1), id);
    QCOMPARE(read.embedded, embedded);
}

// Reads a complete invoice field by field, then an empty one, to catch a getter tied to the wrong
// key.
void TestModels::invoiceFullRecord()
{
    // The json delimiter is required: the vehicle text ends in a parenthesis followed by a quote,
    // which would close a plain raw literal early. Amounts are deliberately mixed, some as decimal
    // text ("300.00") and some as numbers (150).
    const Facture invoice = Facture::fromJson(object(R"json({"id": 3, "numeroFacture": "FAC-2024-003",
        "dateFacture": "2024-03-08T12:00:00Z", "typeClient": "Entreprise", "nomClient": "Atlas SARL",
        "cinClient": "AB1", "adresseClient": "Casablanca", "ice": "ICE9", "rc": "RC3", "ifNum": "IF7",
        "vehiculeInfo": "Dacia Logan (1234-A-6)", "dateDebut": "2024-03-05", "dateFin": "2024-03-08",
        "nombreJours": 3, "prixJournalier": "300.00", "fraisSupplementaires": 150, "remise": "0.00",
        "notesFacture": "Merci", "methodePaiement": "virement", "totalHt": "875.00", "tva": 175,
        "timbre": "0.50", "totalTtc": "1050.50", "location": "/api/locations/31"})json"));

    QCOMPARE(invoice.id(), std::optional<int>(3));
    // value() throws on an empty optional, so these lines check that the field is present as well
    // as what it holds.
    QCOMPARE(invoice.numeroFacture().value(), QStringLiteral("FAC-2024-003"));
    QCOMPARE(invoice.dateFacture().value(), utc(2024, 3, 8, 12));
    QCOMPARE(invoice.typeClient().value(), QStringLiteral("Entreprise"));
    QCOMPARE(invoice.nomClient().value(), QStringLiteral("Atlas SARL"));
    QCOMPARE(invoice.cinClient().value(), QStringLiteral("AB1"));
    QCOMPARE(invoice.adresseClient().value(), QStringLiteral("Casablanca"));
    QCOMPARE(invoice.ice().value(), QStringLiteral("ICE9"));
    QCOMPARE(invoice.rc().value(), QStringLiteral("RC3"));
    QCOMPARE(invoice.ifNum().value(), QStringLiteral("IF7"));
    QCOMPARE(invoice.vehiculeInfo().value(), QStringLiteral("Dacia Logan (1234-A-6)"));
    // A text with a date alone is expected as local midnight, unlike dateFacture above, whose Z
    // suffix marks it as UTC.
    QCOMPARE(invoice.dateDebut().value(), local(2024, 3, 5));
    QCOMPARE(invoice.dateFin().value(), local(2024, 3, 8));
    QCOMPARE(invoice.nombreJours(), std::optional<int>(3));
    QCOMPARE(invoice.prixJournalier(), std::optional<double>(300.0));
    QCOMPARE(invoice.fraisSupplementaires(), std::optional<double>(150.0));
    // "0.00" must come back as a present zero; an absent discount would not equal this optional.
    QCOMPARE(invoice.remise(), std::optional<double>(0.0));
    QCOMPARE(invoice.notesFacture().value(), QStringLiteral("Merci"));
    QCOMPARE(invoice.methodePaiement().value(), QStringLiteral("virement"));
    QCOMPARE(invoice.totalHt(), std::optional<double>(875.0));
    QCOMPARE(invoice.tva(), std::optional<double>(175.0));
    QCOMPARE(invoice.timbre(), std::optional<double>(0.5));
    QCOMPARE(invoice.totalTtc(), std::optional<double>(1050.5));
    QCOMPARE(invoice.locationId(), std::optional<int>(31));

    // An object without keys must still be readable, with missing fields left absent instead of
    // replaced by zero or empty text.
    const Facture empty = Facture::fromJson(QJsonObject());
    QVERIFY(!empty.id() && !empty.numeroFacture() && !empty.dateFacture() && !empty.totalTtc() && !empty.locationId());
}

// The invoice follows its own id rules: "12" as text gives 12, while the bare number 12 gives
// nothing, the opposite of the payment rows in relatedIds_data.
void TestModels::invoiceRental_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("id");

    const int none = -1;
    QTest::addRow("resource path") << QByteArray(R"("/api/locations/12")") << 12;
    QTest::addRow("digits alone") << QByteArray(R"("12")") << 12;
    QTest::addRow("bare integer") << QByteArray("12") << none;
    // Nothing follows the last slash, so there is no number to read.
    QTest::addRow("path ending in a slash") << QByteArray(R"("/api/locations/")") << none;
    QTest::addRow("letters after the slash") << QByteArray(R"("/api/locations/abc")") << none;
    // The embedded form is read through its id member, and the next row shows that a null id
    // leaves the relation empty.
    QTest::addRow("embedded rental") << QByteArray(R"({"id": 12, "statut": "Actif"})") << 12;
    QTest::addRow("embedded rental without id") << QByteArray(R"({"id": null})") << none;
    QTest::addRow("null") << QByteArray("null") << none;
}

void TestModels::invoiceRental()
{
    QFETCH(QByteArray, value);
    QFETCH(int, id);

    // The same -1 fallback as the table's none turns an absent id into a comparable int.
    QCOMPARE(Facture::fromJson(object("{\"location\": " + value + "}")).locationId().value_or(-1), id);
}

// The expected column is a QVariant so that a row can say "no amount": an invalid QVariant() means
// absent, which a double column could not tell from zero.
void TestModels::paymentAmount_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QVariant>("expected");

    QTest::addRow("integer") << QByteArray("1500") << QVariant(1500.0);
    QTest::addRow("real") << QByteArray("1500.5") << QVariant(1500.5);
    QTest::addRow("decimal text") << QByteArray(R"("1500.50")") << QVariant(1500.5);
    // Spaces around the digits are ignored, so "  200 " reads as 200.0.
    QTest::addRow("blanks around") << QByteArray(R"("  200 ")") << QVariant(200.0);
    QTest::addRow("null") << QByteArray("null") << QVariant();
}

void TestModels::paymentAmount()
{
    QFETCH(QByteArray, value);
    QFETCH(QVariant, expected);

    // Every amount of the finance records takes the server's decimal texts alike.
    const QByteArray json = "{\"montant\": " + value + ", \"prixParJour\": " + value + ", \"montantTotal\": " + value
        + "}";
    // The one JSON object carries the keys of all three models, and each picks out its own:
    // montant for payment and offence, prixParJour and montantTotal for the extension.
    const std::optional<double> payment = Paiement::fromJson(object(json)).montant();
    const std::optional<double> offence = Infraction::fromJson(object(json)).montant();
    const Prolongation extension = Prolongation::fromJson(object(json));
    for (const std::optional<double> &read : {payment, offence, extension.prixParJour(), extension.montantTotal()}) {
        QCOMPARE(read.has_value(), expected.isValid());
        QCOMPARE(read.value_or(0.0), expected.toDouble());
    }
}

// Four exact codes have a display label; any other text in the table is shown as it came.
void TestModels::paymentMethodLabel_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("label");

    QTest::addRow("espece") << QByteArray(R"({"methodePaiement": "espece"})") << QStringLiteral("Espèces");
    QTest::addRow("cheque") << QByteArray(R"({"methodePaiement": "cheque"})") << QStringLiteral("Chèque");
    QTest::addRow("virement") << QByteArray(R"({"methodePaiement": "virement"})") << QStringLiteral("Virement");
    QTest::addRow("TPE") << QByteArray(R"({"methodePaiement": "TPE"})") << QStringLiteral("Carte bancaire (TPE)");
    // Matching is case-sensitive: "Espece" is not the code "espece", so it is not turned into
    // "Espèces".
    QTest::addRow("capital letter unchanged") << QByteArray(R"({"methodePaiement": "Espece"})")
                                              << QStringLiteral("Espece");
    QTest::addRow("lower-case tpe unchanged") << QByteArray(R"({"methodePaiement": "tpe"})") << QStringLiteral("tpe");
    QTest::addRow("unlisted word") << QByteArray(R"({"methodePaiement": "Espèces"})") << QStringLiteral("Espèces");
    // Without a method the label is an empty string, not a placeholder word.
    QTest::addRow("no method") << QByteArray("{}") << QString();
}

void TestModels::paymentMethodLabel()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, label);

    QCOMPARE(Paiement::fromJson(object(json)).methodeLabel(), label);
}

// The paid state is derived from the status text, while the text itself must be returned exactly
// as received, letter case and accents included.
void TestModels::offenceStatus_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("statut");
    QTest::addColumn<bool>("paid");

    // A missing status falls back to "A payer", which counts as unpaid.
    QTest::addRow("missing") << QByteArray("{}") << QStringLiteral("A payer") << false;
    QTest::addRow("payée") << QByteArray(R"({"statut": "payée"})") << QStringLiteral("payée") << true;
    QTest::addRow("PAYÉE") << QByteArray(R"({"statut": "PAYÉE"})") << QStringLiteral("PAYÉE") << true;
    // The paid test ignores both case and the accent, so "Payee" and "PAYÉE" count like "payée".
    QTest::addRow("Payee") << QByteArray(R"({"statut": "Payee"})") << QStringLiteral("Payee") << true;
    // The final e is required: "payé" and "paye" both stay unpaid.
    QTest::addRow("without final e") << QByteArray(R"({"statut": "payé"})") << QStringLiteral("payé") << false;
    QTest::addRow("paye") << QByteArray(R"({"statut": "paye"})") << QStringLiteral("paye") << false;
    QTest::addRow("A payer") << QByteArray(R"({"statut": "A payer"})") << QStringLiteral("A payer") << false;
}

void TestModels::offenceStatus()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, statut);
    QFETCH(bool, paid);

    const Infraction offence = Infraction::fromJson(object(json));
    QCOMPARE(offence.statut(), statut);
    QCOMPARE(offence.isPaid(), paid);
}

// Checks that the word shown for an unknown type is for display and does not leak into the JSON
// written back.
void TestModels::offenceType()
{
    const Infraction unknown = Infraction::fromJson(object(R"({"montant": 300})"));
    QCOMPARE(unknown.typeLabel(), QStringLiteral("Inconnue"));
    // The fallback "<absent>" would be returned if the key were missing or not a string, so
    // getting an empty text proves that the key is written, with an empty string and without the
    // "Inconnue" label.
    QCOMPARE(unknown.toJson().value(QStringLiteral("typeInfraction")).toString(QStringLiteral("<absent>")), QString());

    const Infraction speeding = Infraction::fromJson(object(R"({"typeInfraction": "Stationnement"})"));
    QCOMPARE(speeding.typeLabel(), QStringLiteral("Stationnement"));
}

// A report counts as a departure when its type is missing or exactly "depart"; the other values in
// the table count as a return.
void TestModels::inspectionType_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("isDepart");
    QTest::addColumn<QString>("label");

    QTest::addRow("missing type") << QByteArray("{}") << true << QStringLiteral("État de sortie");
    QTest::addRow("depart") << QByteArray(R"({"type": "depart"})") << true << QStringLiteral("État de sortie");
    QTest::addRow("retour") << QByteArray(R"({"type": "retour"})") << false << QStringLiteral("État de retour");
    // The whole word is compared, so ending in "depart" does not make this a departure.
    QTest::addRow("swapped car departure") << QByteArray(R"({"type": "remplacement_depart"})") << false
                                           << QStringLiteral("État de retour");
    // Case matters here, unlike in the paid test of an offence: "Depart" is read as a return.
    QTest::addRow("other letter case") << QByteArray(R"({"type": "Depart"})") << false << QStringLiteral("État de retour");
}

void TestModels::inspectionType()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, isDepart);
    QFETCH(QString, label);

    const EtatDesLieux report = EtatDesLieux::fromJson(object(json));
    // Flag and label are checked together, so a change to one rule that leaves the other behind is
    // caught.
    QCOMPARE(report.isDepart(), isDepart);
    QCOMPARE(report.typeLabel(), label);
}
