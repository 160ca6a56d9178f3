/*
 * Tests the invoice form's controller against the local API stub, from typed amounts to the
 * requests sent and the messages shown. init() and cleanup() give each test a newly started
 * application and stub, which is why tests can rely on the first invoice having id 1. A form is
 * reached in three ways: empty with typed amounts, from a rental, or from a stored invoice loaded
 * by id. Saves, loads and deletes finish later, so the tests poll for their outcome, while
 * refusals made by the form itself are checked at once.
 */
#include "finance_fixture.h"

#include "data/models/location.h"
#include "data/repositories/facture_repository.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls the statically linked QML module into this executable; without a reference the linker
// could drop it and the pages' import would fail.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using C = FactureController;

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

/// A rental as the rental detail hands it over: client and car embedded.
Location rental(const QJsonObject &clientExtra = {}, const QJsonObject &extra = {})
{
    // The base client is a private person with an address but no company numbers; clientExtra
    // replaces or adds single fields.
    QJsonObject client{{QStringLiteral("id"), 3},
                       {QStringLiteral("nom"), QStringLiteral("Ali Benali")},
                       {QStringLiteral("cin"), QStringLiteral("AB123")},
                       {QStringLiteral("adresseLegale"), QStringLiteral("12 rue des Roses")},
                       {QStringLiteral("typeClient"), QStringLiteral("Particulier")}};
    for (auto it = clientExtra.begin(); it != clientExtra.end(); ++it)
        client.insert(it.key(), it.value());
    QJsonObject json{{QStringLiteral("id"), 7},
                     {QStringLiteral("client"), client},
                     {QStringLiteral("voiture"), QJsonObject{{QStringLiteral("id"), 2},
                                                             {QStringLiteral("marque"), QStringLiteral("Dacia")},
                                                             {QStringLiteral("modele"), QStringLiteral("Logan")},
                                                             {QStringLiteral("matricule"), QStringLiteral("1234-A-5")}}},
                     {QStringLiteral("dateDebut"), QStringLiteral("2025-01-05T10:00:00Z")},
                     {QStringLiteral("dateFinPrevue"), QStringLiteral("2025-01-08T10:00:00Z")},
                     {QStringLiteral("prixJournalier"), QStringLiteral("250.00")},
                     {QStringLiteral("statut"), QStringLiteral("Actif")}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    // Going through the model's own parser means that the price given as the string "250.00" is
    // converted as it is for a server answer.
    return Location::fromJson(json);
}

// The page expects a Location object under this key, not its JSON, so the object is wrapped in a
// QVariant.
QVariantMap withRental(const Location &location)
{
    return {{QStringLiteral("location"), QVariant::fromValue(location)}};
}

/// A stored invoice as the server keeps it.
QJsonObject storedInvoice(const QJsonObject &extra = {})
{
    // The amounts agree with each other: 2 days x 300 = 600 before tax, 20 % tax is 120, no stamp
    // duty for a transfer, 720 in total.
    QJsonObject json{{QStringLiteral("numeroFacture"), QStringLiteral("FAC-0042")},
                     {QStringLiteral("nomClient"), QStringLiteral("Sara Idrissi")},
                     {QStringLiteral("vehiculeInfo"), QStringLiteral("Renault Clio (55-B-1)")},
                     {QStringLiteral("dateFacture"), QStringLiteral("2025-02-10T00:00:00Z")},
                     {QStringLiteral("nombreJours"), 2},
                     {QStringLiteral("prixJournalier"), QStringLiteral("300.00")},
                     {QStringLiteral("fraisSupplementaires"), QStringLiteral("0.00")},
                     {QStringLiteral("remise"), QStringLiteral("0.00")},
                     {QStringLiteral("methodePaiement"), QStringLiteral("virement")},
                     {QStringLiteral("typeClient"), QStringLiteral("individu")},
                     {QStringLiteral("totalHt"), QStringLiteral("600.00")},
                     {QStringLiteral("tva"), QStringLiteral("120.00")},
                     {QStringLiteral("timbre"), QStringLiteral("0.00")},
                     {QStringLiteral("totalTtc"), QStringLiteral("720.00")}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        // A null extra removes the field, so a test can store an invoice that lacks it; the record
        // never holds an explicit null from here.
        if (it.value().isNull())
            json.remove(it.key());
        else
            json.insert(it.key(), it.value());
    }
    return json;
}

QJsonObject bodyOf(const StubRequest &request)
{
    // A body that is not a JSON object gives an empty object, so the comparison that follows fails
    // on a missing value.
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// The slots are run by Qt Test: a slot ending in _data supplies the rows for the slot of the same
// name, and init() and cleanup() surround each row, so no row sees another's records.
class TestFactureController : public QObject
{
    Q_OBJECT

private:
    FinanceFixture _fx;

    /// A new invoice without a rental, with the given amounts typed in.
    FactureController *typed(const QString &jours, const QString &prix, const QString &frais, const QString &remise)
    {
        FactureController *c = _fx.open();
        if (!c)
            return nullptr;
        c->setText(key(C::Jours), jours); // read-only on screen: the pickers write it
        // edit() stands for the user's typing; the texts go in as given, so a test can also pass
        // "350,5" or letters.
        c->edit(key(C::PrixJour), prix);
        c->edit(key(C::Frais), frais);
        c->edit(key(C::Remise), remise);
        return c;
    }

    /// An existing invoice opened by its id, loaded.
    FactureController *openStored(const QJsonObject &record, const QVariantMap &extraArgs = {})
    {
        // The record has to be stored before the page opens, because the page starts loading the
        // id it is given.
        const qint64 id = _fx.seedFacture(record);
        QVariantMap args = extraArgs;
        args.insert(QStringLiteral("facture_id"), id);
        FactureController *c = _fx.open(args);
        // Waiting ends when loading stops, which is also the case after a failed load; a test that
        // depends on the loaded invoice can check isEditMode().
        if (!c || !QTest::qWaitFor([c] { return !c->isLoading(); }, 10000))
            return nullptr;
        return c;
    }

private slots:
    void init() { QVERIFY(_fx.start()); }
    void cleanup() { _fx.stop(); }

    // Tax rule ------------------------------------------------------------------------------------

    void taxTable_data()
    {
        // The rows follow one rule: days x price + extra fees - discount, not below 0, gives the
        // total before tax; tax is 20 % of it, and cash adds a stamp duty of 0.3 % of it.
        QTest::addColumn<QString>("jours");
        QTest::addColumn<QString>("prix");
        QTest::addColumn<QString>("frais");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("methode");
        QTest::addColumn<double>("ht");
        QTest::addColumn<double>("tva");
        QTest::addColumn<double>("timbre");
        QTest::addColumn<double>("ttc");
        QTest::addColumn<QString>("ttcText");
        QTest::addRow("500 by transfer") << "1" << "500" << "0" << "0" << "virement" << 500.0 << 100.0 << 0.0 << 600.0 << "DH 600.00";
        QTest::addRow("500 in cash") << "1" << "500" << "0" << "0" << "espece" << 500.0 << 100.0 << 1.5 << 601.5 << "DH 601.50";
        // 3 x 250 = 750, plus 100, minus 50 gives 800; tax is 160 and the duty 2.40, together
        // 962.40.
        QTest::addRow("3 x 250 + 100 - 50 in cash")
            << "3" << "250" << "100" << "50" << "espece" << 800.0 << 160.0 << 2.4 << 962.4 << "DH 962.40";
        // The amounts keep their full precision: 333.33 + 66.666 + 0.99999 = 400.99599. Rounding
        // to two decimals happens in the displayed text, DH 401.00.
        QTest::addRow("333.33 in cash, unrounded")
            << "1" << "333.33" << "0" << "0" << "espece" << 333.33 << 66.666 << 0.99999 << 400.99599 << "DH 401.00";
        // 2 x 100 + 50 - 900 would be -650; the total stops at 0, so tax and duty are 0 as well.
        QTest::addRow("discount above the rest") << "2" << "100" << "50" << "900" << "espece" << 0.0 << 0.0 << 0.0 << 0.0 << "DH 0.00";
        QTest::addRow("decimal comma") << "1" << "350,5" << "0" << "0" << "virement" << 350.5 << 70.1 << 0.0 << 420.6 << "DH 420.60";
        // The price holds two letters O instead of zeros. It counts as 0 in the total, leaving the
        // 100 of fees: 100 + 20 tax = 120.
        QTest::addRow("letters count 0") << "2" << "3OO" << "100" << "0" << "virement" << 100.0 << 20.0 << 0.0 << 120.0 << "DH 120.00";
        // A code chosen on the form is compared exactly, so upper case brings no duty. A code read
        // from a stored invoice is treated differently: there the case is ignored.
        QTest::addRow("stamp duty only for the exact code")
            << "1" << "500" << "0" << "0" << "ESPECE" << 500.0 << 100.0 << 0.0 << 600.0 << "DH 600.00";
    }
    void taxTable()
    {
        QFETCH(QString, jours);
        QFETCH(QString, prix);
        QFETCH(QString, frais);
        QFETCH(QString, remise);
        QFETCH(QString, methode);
        FactureController *c = typed(jours, prix, frais, remise);
        QVERIFY(c);
        // The method is set after the amounts, so the duty is worked out on the finished total.
        c->onMethodeChanged(methode);
        // QTEST compares with the named column of the current row, and doubles are compared with a
        // small tolerance, so binary rounding in values such as 66.666 does not matter.
        QTEST(c->totalHt(), "ht");
        QTEST(c->tva(), "tva");
        QTEST(c->timbre(), "timbre");
        QTEST(c->totalTtc(), "ttc");
        QTEST(c->totalTtcText(), "ttcText");
    }

    void switchingTheMethodRecomputesFromTheCurrentTotal()
    {
        FactureController *c = typed(QStringLiteral("1"), QStringLiteral("500"), QStringLiteral("0"), QStringLiteral("0"));
        QVERIFY(c);
        // The spy starts after the amounts were typed, so its count covers the two method changes
        // alone.
        QSignalSpy totals(c, &FactureController::totalsChanged);
        c->onMethodeChanged(QStringLiteral("espece"));
        QCOMPARE(c->timbre(), 1.5);
        QCOMPARE(c->totalTtc(), 601.5);
        c->onMethodeChanged(QStringLiteral("TPE"));
        // The duty is taken off again rather than kept in the sum: 601.5 falls back to 600, while
        // the total before tax stays at 500.
        QCOMPARE(c->timbre(), 0.0);
        QCOMPARE(c->totalTtc(), 600.0);
        QCOMPARE(c->totalHt(), 500.0);
        QCOMPARE(totals.count(), 2);
    }

    void aTypedTextThatIsNotANumberRefusesTheSave()
    {
        FactureController *c = typed(QStringLiteral("1"), QStringLiteral("12abc"), QStringLiteral("0"), QStringLiteral("0"));
        QVERIFY(c);
        // Name and vehicle are filled in so that the bad price is what stops the save, not a
        // missing required field.
        c->edit(key(C::NomClient), QStringLiteral("Ali"));
        c->edit(key(C::Vehicule), QStringLiteral("Dacia Logan"));
        c->save();
        QVERIFY(_fx.hasToast(ToastService::Kind::Error, QStringLiteral("Valeur invalide"),
                             FormController::invalidNumberMessage(QStringLiteral("Prix / jour (DH)"), FormController::Kind::Decimal)));
        // The refused text stays in the field for the user to correct; it is not replaced by 0,
        // even though the total counts it as 0.
        QCOMPARE(c->text(key(C::PrixJour)), QStringLiteral("12abc"));
        // Typed the same way, the comma form saves.
        c->edit(key(C::PrixJour), QStringLiteral("350,5"));
        c->save();
        // A single POST after two saves also proves that the refused one sent nothing.
        QTRY_COMPARE(_fx.requestsTo(QStringLiteral("/api/factures"), QStringLiteral("POST")).size(), 1);
        QCOMPARE(bodyOf(_fx.requestsTo(QStringLiteral("/api/factures"), QStringLiteral("POST")).constFirst())
                     .value(QStringLiteral("prixJournalier")).toDouble(),
                 350.5);
    }

    void requiredNameAndVehicle_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QString>("message");
        // One message covers both required fields; the word in brackets follows the client type,
        // Client for a person and Société for a company.
        QTest::addRow("person without a name") << "individu" << "" << "Dacia" << "Le nom (Client) et le véhicule sont obligatoires";
        QTest::addRow("company without a name") << "societe" << "" << "Dacia" << "Le nom (Société) et le véhicule sont obligatoires";
        QTest::addRow("no vehicle") << "individu" << "Ali" << "" << "Le nom (Client) et le véhicule sont obligatoires";
    }
    void requiredNameAndVehicle()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QString, vehicle);
        QFETCH(QString, message);
        FactureController *c = _fx.open();
        QVERIFY(c);
        // The type is set before saving because the wording of the refusal depends on it.
        c->setTypeClient(type);
        c->edit(key(C::NomClient), name);
        c->edit(key(C::Vehicule), vehicle);
        c->save();
        // The form refuses before any request starts, so the toast can be checked right after
        // save() without waiting.
        QVERIFY(_fx.hasToast(ToastService::Kind::Error, QStringLiteral("Champs requis"), message));
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/factures"), QStringLiteral("POST")).isEmpty());
        QCOMPARE(c->text(key(C::Vehicule)), vehicle);
    }

    // Filling and payload -------------------------------------------------------------------------

    void aRentalFillsTheForm()
    {
        // The rental's fields and the invoice date are filled in while the page opens; nothing is
        // loaded, so no wait is needed.
        FactureController *c = _fx.open(withRental(rental()));
        QVERIFY(c);
        QCOMPARE(c->text(key(C::NomClient)), QStringLiteral("Ali Benali"));
        QCOMPARE(c->text(key(C::Vehicule)), QStringLiteral("Dacia Logan (1234-A-5)"));
        // The count comes from the rental's dates, 5 to 8 January, and gives the total below: 3 x
        // 250 = 750.
        QCOMPARE(c->text(key(C::Jours)), QStringLiteral("3"));
        QCOMPARE(c->text(key(C::PrixJour)), QStringLiteral("250.0"));
        QCOMPARE(c->text(key(C::Frais)), QStringLiteral("0.0"));
        QCOMPARE(c->text(key(C::DateDebutText)), QStringLiteral("05 Jan 2025"));
        QCOMPARE(c->text(key(C::DateFinText)), QStringLiteral("08 Jan 2025"));
        QCOMPARE(c->typeClient(), QStringLiteral("individu"));
        QCOMPARE(c->totalHt(), 750.0);
        // A rental carries no invoice date; the form sets today's.
        QVERIFY(c->dateFacture().has_value());
        // A rental alone leaves the page in create mode: edit mode needs an invoice known to the
        // server.
        QVERIFY(!c->isEditMode());
    }

    void aCompanyClientOpensAsACompany()
    {
        // The server's Entreprise becomes the form's societe, and the client's identifiantFiscal
        // lands in the IfNum field.
        FactureController *c = _fx.open(withRental(rental({{QStringLiteral("typeClient"), QStringLiteral("Entreprise")},
                                                            {QStringLiteral("ice"), QStringLiteral("001122")},
                                                            {QStringLiteral("rc"), QStringLiteral("RC9")},
                                                            {QStringLiteral("identifiantFiscal"), QStringLiteral("IF7")}})));
        QVERIFY(c);
        QCOMPARE(c->typeClient(), QStringLiteral("societe"));
        QCOMPARE(c->text(key(C::Ice)), QStringLiteral("001122"));
        QCOMPARE(c->text(key(C::IfNum)), QStringLiteral("IF7"));
    }

    void payloadWithARental()
    {
        FactureController *c = _fx.open(withRental(rental()));
        QVERIFY(c);
        // The rental filled both fields; emptying them shows that an empty value is left out of
        // the body rather than sent as an empty text.
        c->edit(key(C::Cin), QString());
        c->edit(key(C::Adresse), QString());
        const QVariantMap body = c->buildPayload();
        // The link to the rental is sent as a path built from its id, 7, not as an embedded
        // record.
        QCOMPARE(body.value(QStringLiteral("location")).toString(), QStringLiteral("/api/locations/7"));
        QVERIFY(!body.contains(QStringLiteral("cinClient")));
        QVERIFY(!body.contains(QStringLiteral("adresseClient")));
        QVERIFY(body.value(QStringLiteral("notesFacture")).isNull());
        // Dates read from the server in UTC go back in UTC; today's invoice date is local.
        QCOMPARE(body.value(QStringLiteral("dateDebut")).toString(), QStringLiteral("2025-01-05T10:00:00.000Z"));
        QVERIFY(!body.value(QStringLiteral("dateFacture")).toString().endsWith(QLatin1Char('Z')));
        QCOMPARE(body.value(QStringLiteral("nombreJours")).toInt(), 3);
        QCOMPARE(body.value(QStringLiteral("totalHt")).toDouble(), 750.0);
        QCOMPARE(body.value(QStringLiteral("ice")).toString(), QString());
        // This client has no rc, yet the key is sent: company numbers stay in the body when empty,
        // unlike cinClient and adresseClient.
        QVERIFY(body.contains(QStringLiteral("rc")));

        c->pickDateTime(QStringLiteral("debut"), QDateTime(QDate(2025, 1, 6), QTime(15, 30)));
        const QVariantMap picked = c->buildPayload();
        // A picked date loses its time of day, 15:30 becoming midnight, and goes out without the Z
        // because it is local.
        QCOMPARE(picked.value(QStringLiteral("dateDebut")).toString(), QStringLiteral("2025-01-06T00:00:00.000"));
        // Picking a date counts the days again: 6 to 8 January is 2 days, so the total becomes 2 x
        // 250 = 500.
        QCOMPARE(c->text(key(C::Jours)), QStringLiteral("2"));
        QCOMPARE(c->totalHt(), 500.0);
    }

    void payloadWithoutARentalNeverCarriesServerFields()
    {
        FactureController *c = openStored(storedInvoice({{QStringLiteral("notesFacture"), QStringLiteral("Payé")},
                                                         {QStringLiteral("cinClient"), QStringLiteral("X1")}}));
        QVERIFY(c);
        QVERIFY(c->isEditMode());
        const QVariantMap body = c->buildPayload();
        // The server computes or assigns these, and this invoice has no rental to link. The second
        // argument puts the offending key in the failure message.
        for (const char *absent : {"location", "tva", "timbre", "totalTtc", "numeroFacture", "id"})
            QVERIFY2(!body.contains(QLatin1String(absent)), absent);
        QCOMPARE(body.value(QStringLiteral("notesFacture")).toString(), QStringLiteral("Payé"));
        QCOMPARE(body.value(QStringLiteral("cinClient")).toString(), QStringLiteral("X1"));
        // The stored date comes back as the same instant in UTC; only the milliseconds are added.
        QCOMPARE(body.value(QStringLiteral("dateFacture")).toString(), QStringLiteral("2025-02-10T00:00:00.000Z"));
    }

    void storedMethodIsReadWhateverItsCase_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("methode");
        QTest::addColumn<double>("timbre");
        // The stored code is matched without regard to case and turned into the form's own
        // spelling, so the duty applies: 0.3 % of 600 = 1.80.
        QTest::addRow("ESPECE") << QJsonValue(QStringLiteral("ESPECE")) << "espece" << 1.8;
        QTest::addRow("tpe") << QJsonValue(QStringLiteral("tpe")) << "TPE" << 0.0;
        QTest::addRow("Cheque") << QJsonValue(QStringLiteral("Cheque")) << "cheque" << 0.0;
        // An unknown code and an absent one both fall back to virement, which carries no duty.
        QTest::addRow("card") << QJsonValue(QStringLiteral("card")) << "virement" << 0.0;
        QTest::addRow("none") << QJsonValue(QJsonValue::Null) << "virement" << 0.0;
    }
    void storedMethodIsReadWhateverItsCase()
    {
        QFETCH(QJsonValue, stored);
        // For the row with a null, storedInvoice() drops the field, so the server record has no
        // method at all.
        FactureController *c = openStored(storedInvoice({{QStringLiteral("methodePaiement"), stored}}));
        QVERIFY(c);
        QTEST(c->methodePaiement(), "methode");
        QCOMPARE(c->totalHt(), 600.0);
        QTEST(c->timbre(), "timbre");
    }

    void aStoredInvoiceFillsTheFormOnce()
    {
        // With the count removed, the stored total of 600.00 no longer matches days x price, which
        // makes it visible that the form works out its own total.
        FactureController *c = openStored(storedInvoice({{QStringLiteral("nombreJours"), QJsonValue::Null},
                                                         {QStringLiteral("typeClient"), QStringLiteral("Entreprise")}}));
        QVERIFY(c);
        // Without a stored count the invoice is for one day: the total follows it.
        QCOMPARE(c->text(key(C::Jours)), QStringLiteral("1"));
        QCOMPARE(c->text(key(C::PrixJour)), QStringLiteral("300.0"));
        QCOMPARE(c->typeClient(), QStringLiteral("societe"));
        QCOMPARE(c->text(key(C::DateFactureText)), QStringLiteral("10 Feb 2025"));
        c->edit(key(C::PrixJour), QStringLiteral("400"));
        // One day at the newly typed 400. Had the stored total been kept, this would still read
        // 600.
        QCOMPARE(c->totalHt(), 400.0);
        // An update's answer does not overwrite what was typed.
        c->edit(key(C::NomClient), QStringLiteral("Nouveau nom"));
        c->save();
        // Both parts are needed: the request must have reached the stub and the save must have
        // ended, because the answer is what could overwrite the typed name.
        QTRY_VERIFY(!c->isSaving() && !_fx.requestsTo(QStringLiteral("/api/factures/%1").arg(c->facture()->id().value_or(0)),
                                                      QStringLiteral("PATCH")).isEmpty());
        QTRY_VERIFY(!c->isSaving());
        QCOMPARE(c->text(key(C::NomClient)), QStringLiteral("Nouveau nom"));
    }

    void theFetchRefreshesTheInvoiceDate()
    {
        // Opened from a rental (today's date in the field), the stored invoice has no date: the field
        // says so, as does the body a save sends.
        FactureController *c = openStored(storedInvoice({{QStringLiteral("dateFacture"), QJsonValue::Null}}),
                                          withRental(rental()));
        QVERIFY(c);
        QVERIFY(!c->dateFacture().has_value());
        QCOMPARE(c->text(key(C::DateFactureText)), QStringLiteral("--"));
        // A missing date leaves the key out of the body; today's date, set from the rental on
        // opening, must not reach the server in its place.
        QVERIFY(!c->buildPayload().contains(QStringLiteral("dateFacture")));
    }

    // Flow ----------------------------------------------------------------------------------------

    void createTurnsThePageIntoTheEditFormAndTheNextSavePatches()
    {
        FactureController *c = _fx.open(withRental(rental()));
        QVERIFY(c);
        c->onMethodeChanged(QStringLiteral("espece"));
        // Both counters are read before the first save, so that the end of the test can show that
        // saving an invoice left them alone.
        const int rentals = _fx.refresh()->rentalUpdates();
        const int dashboard = _fx.refresh()->dashboardUpdates();
        QSignalSpy finance(_fx.refresh(), &DataRefreshService::financeUpdatesChanged);
        QSignalSpy mode(c, &FactureController::factureChanged);
        c->save();
        // The saving flag is set inside save() itself, before any answer arrives; the second press
        // is stopped by it.
        QVERIFY(c->isSaving());
        c->save(); // a second press while the first runs sends nothing
        // Edit mode comes with the server's answer, which supplies the id and number that the next
        // save needs.
        QTRY_VERIFY(c->isEditMode());
        QTRY_VERIFY(!c->isSaving());
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/factures"), QStringLiteral("POST")).size(), 1);
        QCOMPARE(c->facture()->numeroFacture().value_or(QString()), QStringLiteral("FAC-0001"));
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("✅ Facture créée"), QStringLiteral("N° FAC-0001")));
        // The server computed its own totals from the total excluding tax.
        const QJsonObject stored = *_fx.stub->item(_fx.tenant(), QStringLiteral("factures"), 1);
        // 3 days x 250 = 750 before tax: tax 150.00, cash duty 2.25, total 902.25, the same rule
        // as in the form.
        QCOMPARE(stored.value(QStringLiteral("tva")).toString(), QStringLiteral("150.00"));
        QCOMPARE(stored.value(QStringLiteral("timbre")).toString(), QStringLiteral("2.25"));
        QCOMPARE(stored.value(QStringLiteral("totalTtc")).toString(), QStringLiteral("902.25"));

        c->edit(key(C::Notes), QStringLiteral("Réglé"));
        c->save();
        QTRY_COMPARE(_fx.requestsTo(QStringLiteral("/api/factures/1"), QStringLiteral("PATCH")).size(), 1);
        QTRY_VERIFY(!c->isSaving());
        // The number of POSTs is still 1: the second save updated the invoice and did not create
        // another.
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/factures"), QStringLiteral("POST")).size(), 1);
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("✅ Facture mise à jour"), QStringLiteral("FAC-0001")));
        // One finance update for the create and one for the update; the press that was ignored
        // added none.
        QCOMPARE(finance.count(), 2);
        QCOMPARE(_fx.refresh()->rentalUpdates(), rentals);
        QCOMPARE(_fx.refresh()->dashboardUpdates(), dashboard);
        QVERIFY(mode.count() >= 2);
    }

    void aRefusedCreateKeepsTheForm()
    {
        FactureController *c = _fx.open(withRental(rental()));
        QVERIFY(c);
        // The fault is set before saving, so the create request meets it and is answered with
        // status 500.
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("POST"), QStringLiteral("/api/factures"), 500,
                                                 R"({"hydra:description":"Base indisponible"})"));
        c->save();
        QTRY_VERIFY(!_fx.errorMessages().isEmpty());
        QTRY_VERIFY(!c->isSaving());
        // Title and text are joined by a slash in errorMessages(). Only the fixed beginning is
        // compared, since the reason from the server follows it.
        QVERIFY2(_fx.errorMessages().constFirst().startsWith(QStringLiteral("Erreur / Impossible de créer la facture : ")),
                 qPrintable(_fx.errorMessages().join(u'\n')));
        // The page stays a create form with its contents, so the user can press save again.
        QVERIFY(!c->isEditMode());
        QCOMPARE(c->text(key(C::NomClient)), QStringLiteral("Ali Benali"));
    }

    void deleteClosesThePage()
    {
        FactureController *c = openStored(storedInvoice());
        QVERIFY(c);
        QSignalSpy finance(_fx.refresh(), &DataRefreshService::financeUpdatesChanged);
        c->confirmDelete();
        // open() put a plain page underneath, and closing the invoice page returns to it.
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/employee-home"));
        QCOMPARE(_fx.requestsTo(QStringLiteral("/api/factures/1"), QStringLiteral("DELETE")).size(), 1);
        QVERIFY(_fx.hasToast(ToastService::Kind::Info, QStringLiteral("Supprimée"), QStringLiteral("Facture supprimée")));
        QCOMPARE(finance.count(), 1);
        // The stub really dropped the record; the message and the closed page alone would not show
        // that.
        QVERIFY(!_fx.stub->item(_fx.tenant(), QStringLiteral("factures"), 1).has_value());
    }

    void aFailedDeleteKeepsThePage()
    {
        FactureController *c = openStored(storedInvoice());
        QVERIFY(c);
        // The path ends in 1 because the invoice is the first one stored in a new stub.
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("DELETE"), QStringLiteral("/api/factures/1"), 403,
                                                 R"({"hydra:description":"Accès refusé"})"));
        c->confirmDelete();
        QTRY_VERIFY(!_fx.errorMessages().isEmpty());
        // The page closes after a successful delete only, so a refusal leaves the invoice open.
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-facture"));
    }

    void aFailedLoadNeverSaves_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<bool>("withRental");
        // The rows differ in how the load fails and in whether a rental has already filled the
        // form, since a filled form would otherwise look ready to be created.
        QTest::addRow("404") << false << false;
        QTest::addRow("404, opened from a rental") << false << true;
        QTest::addRow("dropped connection") << true << true;
    }
    void aFailedLoadNeverSaves()
    {
        QFETCH(bool, dropped);
        QFETCH(bool, withRental);
        const qint64 id = _fx.seedFacture(storedInvoice());
        if (dropped)
            _fx.stub->addFault(StubFault::drop(QStringLiteral("GET"), QStringLiteral("/api/factures/%1").arg(id)));
        // The local flag hides the helper function of the same name; the leading :: reaches the
        // function.
        QVariantMap args = withRental ? ::withRental(rental()) : QVariantMap();
        // Adding 100 gives an id that the stub does not hold, hence the 404. The dropped case
        // keeps the real id, so that a retry can succeed.
        args.insert(QStringLiteral("facture_id"), dropped ? id : id + 100);
        FactureController *c = _fx.open(args);
        QVERIFY(c);
        QVERIFY(c->isLoading());
        // The timeout is well above the macro's usual 5 seconds, because the failure may take
        // longer to be reported.
        QTRY_VERIFY_WITH_TIMEOUT(c->loadFailed(), 30000);
        QVERIFY(!c->isLoading());
        QVERIFY(!c->isEditMode());
        QVERIFY2(_fx.errorMessages().constFirst().startsWith(QStringLiteral("Erreur / Impossible de charger la facture : ")),
                 qPrintable(_fx.errorMessages().join(u'\n')));
        // Required fields are filled, so the failed load is the one thing left that can hold the
        // save back.
        c->edit(key(C::NomClient), QStringLiteral("Ali"));
        c->edit(key(C::Vehicule), QStringLiteral("Dacia"));
        c->save();
        c->save();
        // A POST here would create a second invoice beside the one that could not be loaded.
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/factures"), QStringLiteral("POST")).isEmpty());

        // The retry loads it, and only then does a save go out, as an update.
        _fx.stub->clearFaults();
        // The 404 rows end here: their id does not exist, so a retry would fail again.
        if (!dropped)
            return;
        c->retryLoad();
        QTRY_VERIFY(c->isEditMode());
        QVERIFY(!c->loadFailed());
        c->save();
        QTRY_COMPARE(_fx.requestsTo(QStringLiteral("/api/factures/%1").arg(id), QStringLiteral("PATCH")).size(), 1);
        // The retried load restored the invoice's identity, so the save went to its own path and
        // nothing was created.
        QVERIFY(_fx.requestsTo(QStringLiteral("/api/factures"), QStringLiteral("POST")).isEmpty());
    }

    void aPageClosedDuringTheLoadIsLeftAlone()
    {
        const qint64 id = _fx.seedFacture(storedInvoice());
        // The answer is held back for 800 ms, which leaves time to close the page while the load
        // is still running.
        _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), QStringLiteral("/api/factures/%1").arg(id), 800));
        // QPointer turns null when the controller is destroyed, so the test can watch for that
        // without holding a dangling pointer.
        QPointer<FactureController> c = _fx.open({{QStringLiteral("facture_id"), id}});
        QVERIFY(c);
        QVERIFY(Navigator::instance().back());
        // The request must have reached the stub; otherwise there would be no late answer and the
        // test would prove nothing.
        QTRY_VERIFY(!_fx.requestsTo(QStringLiteral("/api/factures/%1").arg(id)).isEmpty());
        // The answer arrives for a page that is gone: nothing shown, nothing sent.
        QVERIFY(TestWaits::letTimersDueWithin(1500));
        QTRY_VERIFY(c.isNull());
        QVERIFY(_fx.toasts.isEmpty());
    }

    // Print ---------------------------------------------------------------------------------------

    void printTarget_data()
    {
        QTest::addColumn<QJsonValue>("numero");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        // In the file name, hyphens and slashes become underscores while dots stay; the title
        // shows the number unchanged. Without a number both use the id, 1.
        QTest::addRow("with a number") << QJsonValue(QStringLiteral("FAC-12")) << "Facture FAC-12" << "facture_FAC_12.pdf";
        QTest::addRow("without a number") << QJsonValue(QJsonValue::Null) << "Facture 1" << "facture_1.pdf";
        // With its slashes replaced, the name no longer contains folders: ../x/FAC-1 becomes
        // .._x_FAC_1.
        QTest::addRow("a path in the number") << QJsonValue(QStringLiteral("../x/FAC-1")) << "Facture ../x/FAC-1"
                                               << "facture_.._x_FAC_1.pdf";
    }
    void printTarget()
    {
        QFETCH(QJsonValue, numero);
        FactureController *c = openStored(storedInvoice({{QStringLiteral("numeroFacture"), numero}}));
        QVERIFY(c);
        QSignalSpy asked(c, &FactureController::printRequested);
        c->printFacture();
        // The signal is sent during the call, so its three arguments, title, file name and invoice
        // id, can be read at once.
        QCOMPARE(asked.count(), 1);
        QTEST(asked.at(0).at(0).toString(), "title");
        QTEST(asked.at(0).at(1).toString(), "fileName");
        QCOMPARE(asked.at(0).at(2).toInt(), 1);
    }

    // Print builds the PDF with the agency's configuration and opens it in the preview.
    void printOpensThePreviewWithTheInvoicePdf()
    {
        // The agency's configuration is stored before printing, as it is fetched from the stub;
        // the last check of this test confirms that request.
        _fx.stub->seed(FinanceFixture::tenant(), QStringLiteral("societe_configs"),
                       {{QStringLiteral("nom"), QStringLiteral("Agence Atlas")}});
        FactureController *c = openStored(storedInvoice({{QStringLiteral("numeroFacture"), QStringLiteral("FAC-7")}}));
        QVERIFY(c);
        c->printFacture();
        // Fetching the configuration and building the PDF take time, so the test waits for the
        // preview route before it reads that route's arguments.
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/receipt-preview"));
        const QVariantMap args = Navigator::instance().arguments().toMap();
        QCOMPARE(args.value(QStringLiteral("title")).toString(), QStringLiteral("Facture FAC-7"));
        QCOMPARE(args.value(QStringLiteral("fileName")).toString(), QStringLiteral("facture_FAC_7.pdf"));
        const QByteArray bytes = args.value(QStringLiteral("pdfBytes")).toByteArray();
        // A PDF file begins with these characters, so this tells a real document from an empty or
        // failed result.
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(!_fx.requestsTo(QStringLiteral("/api/societe_configs")).isEmpty());
    }

    void noPrintWithoutAnInvoice()
    {
        // Opened without arguments, the page holds no invoice, so there is no number or id to
        // print under and the request is not sent.
        FactureController *c = _fx.open();
        QVERIFY(c);
        QSignalSpy asked(c, &FactureController::printRequested);
        c->printFacture();
        QCOMPARE(asked.count(), 0);
    }

    // Checks the stub itself, so that other tests can trust its search and its order of results.
    void theStubSearchesInvoices()
    {
        _fx.seedFacture(storedInvoice({{QStringLiteral("numeroFacture"), QStringLiteral("FAC-0001")}}));
        _fx.seedFacture(storedInvoice({{QStringLiteral("numeroFacture"), QStringLiteral("FAC-0002")},
                                       {QStringLiteral("nomClient"), QStringLiteral("Karim")}}));
        _fx.seedFacture(storedInvoice({{QStringLiteral("numeroFacture"), QStringLiteral("FAC-0003")}}));
        FactureRepository repository;
        repository.setApiClient(_fx.api());
        // waitFor() runs the event loop until the coroutine has finished, so the answer can be
        // used as a plain value.
        const QJsonValue all = QCoro::waitFor(repository.fetchAllFactures({}, 1));
        const QJsonArray members = all.toObject().value(QStringLiteral("hydra:member")).toArray();
        QCOMPARE(members.size(), 3);
        // The invoice stored last comes first in the list.
        QCOMPARE(members.at(0).toObject().value(QStringLiteral("numeroFacture")).toString(), QStringLiteral("FAC-0003"));
        const QJsonValue found = QCoro::waitFor(repository.fetchAllFactures({{QStringLiteral("search"), QStringLiteral("karim")}}, 1));
        const QJsonArray hits = found.toObject().value(QStringLiteral("hydra:member")).toArray();
        // The lower-case text finds the capitalised client name, so the search ignores case and
        // covers nomClient. The other two invoices have a different client.
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits.at(0).toObject().value(QStringLiteral("numeroFacture")).toString(), QStringLiteral("FAC-0002"));
    }
};

// The test class is declared in a .cpp file, so the code that moc generates for it has to be
// included below, after the class.
QTEST_MAIN(TestFactureController)
#include "tst_facture_controller.moc"
