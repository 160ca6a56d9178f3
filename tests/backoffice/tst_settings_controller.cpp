/*
 * Checks how SettingsController loads the company's configuration record, offers it as a form of
 * text fields and saves it back, all against the HTTP stub. A test seeds a record or replaces the
 * stub's answer, registers the controller with registerAndLoad(), edits fields and awaits
 * saveConfig(). The record in config(), the typed text in field() and the picked logo are separate
 * states, and much of the checking is about which of them changes after a success, a refusal or a
 * failure. While it is registered and has a record, the controller is also
 * CompanyConfigSource::current(), which feeds the rental day count and the car alerts.
 */
#include "backoffice_fixture.h"
#include "test_waits.h"
#include "core/utils/rental_utils.h"
#include "controllers/settings/settings_controller.h"
#include "data/models/voiture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Each test source builds its own program with its own main, so each has to import the static
// plugin.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

// Address of the collection. A single record is saved at this address followed by its id, such as
// /api/societe_configs/1.
const QString kConfigs = QStringLiteral("/api/societe_configs");

// Leaves out fields such as prefixFacture and defaultMaintIntervalKm on purpose of the load test,
// which expects their defaults. The 500 for alertMaintKm differs from the 1000 an emptied field
// sends, so the two cannot be mistaken for each other.
QJsonObject configRecord(const QString &nom, int mode = 0, int docDays = 30)
{
    return {{QStringLiteral("codeSociete"), QStringLiteral("BO01")},
            {QStringLiteral("nom"), nom},
            {QStringLiteral("adresse"), QStringLiteral("12 rue Atlas")},
            {QStringLiteral("telephone"), QStringLiteral("0600000000")},
            {QStringLiteral("logo"), QStringLiteral("/uploads/old.png")},
            {QStringLiteral("nbJoursCalculMode"), mode},
            {QStringLiteral("alertDocDays"), docDays},
            {QStringLiteral("alertMaintKm"), 500}};
}

/// A car whose one paper expires in `days` days.
Voiture carWithPaperIn(int days)
{
    // Counted from today, so a paper due in 40 days is 40 days away on whatever day the test runs.
    const QString expiry = QDate::currentDate().addDays(days).toString(Qt::ISODate) + QStringLiteral("T00:00:00");
    return Voiture::fromJson(QJsonObject{
        {QStringLiteral("id"), 1},
        {QStringLiteral("documents"),
         QJsonArray{QJsonObject{{QStringLiteral("typeDocument"), QStringLiteral("Assurance")},
                                {QStringLiteral("dateExpiration"), expiry}}}}});
}

} // namespace

// No controller is kept as a member: the registry owns it, and some tests release it midway.
class TestSettingsController : public QObject
{
    Q_OBJECT

private:
    BackOfficeFixture _fx;

    /// Registers the controller as the layout does; its start hook loads the configuration.
    SettingsController *registerAndLoad()
    {
        // The registry owns the controller, so this pointer is good only until remove() is called.
        auto *controller = Registry::instance().put(std::make_unique<SettingsController>());
        // Loading is already on when put() returns, so this wait cannot end before the fetch has
        // begun. A failed load ends it too: a non-null result does not mean there is a record, and
        // tests check hasConfig() for that.
        if (!BackOfficeFixture::waitUntil([&] { return !controller->isLoading(); }))
            return nullptr;
        return controller;
    }

    // Has to run before registerAndLoad(), which fetches at once. The returned id is needed for
    // the PUT address.
    qint64 seedConfig(const QJsonObject &record) { return _fx.stub->seed(BackOfficeFixture::tenant(), QStringLiteral("societe_configs"), record); }

private slots:
    void init() { QVERIFY(_fx.start()); }
    void cleanup() { _fx.stop(); }

    // The same record is offered as a plain array, under hydra:member and under member. Where
    // there are two records the first wins, and a null QString marks the rows that hold no record.
    void loadsTheFirstRecordOfAnyCollectionForm_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("expectedNom");
        const QJsonObject first = configRecord(QStringLiteral("Atlas Cars"));
        const QJsonObject second = configRecord(QStringLiteral("Other"));
        QTest::addRow("plain list") << QJsonValue(QJsonArray{first, second}) << "Atlas Cars";
        QTest::addRow("hydra:member") << QJsonValue(QJsonObject{{QStringLiteral("hydra:member"), QJsonArray{first}}})
                                      << "Atlas Cars";
        QTest::addRow("member only") << QJsonValue(QJsonObject{{QStringLiteral("member"), QJsonArray{first, second}}})
                                     << "Atlas Cars";
        QTest::addRow("empty list") << QJsonValue(QJsonArray{}) << QString();
        QTest::addRow("object without members") << QJsonValue(QJsonObject{{QStringLiteral("x"), 1}}) << QString();
    }
    void loadsTheFirstRecordOfAnyCollectionForm()
    {
        QFETCH(QJsonValue, body);
        QFETCH(QString, expectedNom);
        // This route answers in place of the store. The body is captured by value because the stub
        // keeps the lambda after this statement.
        _fx.stub->addRoute(QStringLiteral("GET"), kConfigs,
                           [body](const StubRequest &, StubStore &) { return StubResponse::json(200, body); });
        SettingsController *c = registerAndLoad();
        QVERIFY(c);
        // One registration makes one request, and that request names the tenant in its header.
        QCOMPARE(_fx.requestsTo(kConfigs).size(), 1);
        QCOMPARE(_fx.requestsTo(kConfigs).first().header(QStringLiteral("X-Societe-Code")), BackOfficeFixture::tenant());
        // Tested with isNull(), not isEmpty(), since only a null name means that no record is
        // expected.
        QCOMPARE(c->hasConfig(), !expectedNom.isNull());
        QCOMPARE(c->field(QStringLiteral("nom")), expectedNom.isNull() ? QString() : expectedNom);
        if (!expectedNom.isNull()) {
            QCOMPARE(c->field(QStringLiteral("adresse")), QStringLiteral("12 rue Atlas"));
            // The form holds text, so the number 500 in the record reads as "500".
            QCOMPARE(c->field(QStringLiteral("alertMaintKm")), QStringLiteral("500"));
            // The record has neither of the next two fields, so the form shows their defaults.
            QCOMPARE(c->field(QStringLiteral("prefixFacture")), QStringLiteral("FAC-"));
            QCOMPARE(c->field(QStringLiteral("defaultMaintIntervalKm")), QStringLiteral("10000"));
            QCOMPARE(c->currentLogoUrl(), _fx.stub->baseUrl().toString() + QStringLiteral("/uploads/old.png"));
        }
        // An empty collection is a valid answer and raises no error, unlike the failures in the
        // next test.
        QVERIFY2(_fx.errorMessages().isEmpty(), qPrintable(_fx.errorMessages().join(u'\n')));
    }

    // 0 answers with status 500, 1 sends a null where the list of members belongs, and 2 cuts the
    // connection.
    void loadFailureKeepsWhatWasThere_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addRow("server error") << 0;
        QTest::addRow("members not a list") << 1;
        QTest::addRow("connection dropped") << 2;
    }
    void loadFailureKeepsWhatWasThere()
    {
        QFETCH(int, fault);
        if (fault == 0)
            _fx.stub->addFault(StubFault::withStatus(QStringLiteral("GET"), kConfigs, 500,
                                                     R"({"hydra:description":"boom"})"));
        else if (fault == 2)
            _fx.stub->addFault(StubFault::drop(QStringLiteral("GET"), kConfigs));
        else
            _fx.stub->addFault(StubFault::wrongType(QStringLiteral("GET"), kConfigs,
                                                    QJsonObject{{QStringLiteral("hydra:member"), QJsonValue::Null}}));
        SettingsController *c = registerAndLoad();
        QVERIFY(c);
        // Nothing was loaded before the fault, so what stays is the state without a record.
        QVERIFY(!c->hasConfig());
        QVERIFY(!c->isLoading());
        QCOMPARE(_fx.errorMessages().size(), 1);
        QVERIFY2(_fx.errorMessages().first().startsWith(QStringLiteral("Erreur / Impossible de charger les paramètres: ")),
                 qPrintable(_fx.errorMessages().first()));
        // The server's or the table's words, never the transport's text with the address.
        QVERIFY2(!_fx.errorMessages().first().contains(QStringLiteral("http")), qPrintable(_fx.errorMessages().first()));
        // The server's own description is used when there is one.
        if (fault == 0)
            QVERIFY(_fx.errorMessages().first().endsWith(QStringLiteral(": boom")));
        // A dropped connection brings no body to quote, so the toast ends with the fixed
        // connection text.
        if (fault == 2)
            QVERIFY(_fx.errorMessages().first().endsWith(QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت.")));
        _fx.stub->clearFaults();
        // The controller is registered but has no record, so it does not offer itself as the
        // source and the defaults stay in force.
        QVERIFY(!CompanyConfigSource::current());
    }

    void saveSendsTheWholeFormWithPut_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("sent");
        // An emptied number falls back to the field's default, 1000, and not to the 500 that was
        // loaded.
        QTest::addRow("km emptied") << "alertMaintKm" << "" << QJsonValue(1000);
        QTest::addRow("doc days typed") << "alertDocDays" << " 45 " << QJsonValue(45);
        // A space between groups of three digits is accepted as a thousands mark. Compare "4 5",
        // which a later test expects to be refused.
        QTest::addRow("grouped thousands") << "defaultMaintIntervalKm" << "15 000" << QJsonValue(15000);
        QTest::addRow("empty name kept empty") << "nom" << "" << QJsonValue(QString());
        // Text fields are sent with their spaces, while " 45 " in a number field is trimmed.
        QTest::addRow("prefix as typed") << "prefixRecu" << " R- " << QJsonValue(QStringLiteral(" R- "));
    }
    void saveSendsTheWholeFormWithPut()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QJsonValue, sent);
        const qint64 id = seedConfig(configRecord(QStringLiteral("Atlas Cars")));
        SettingsController *c = registerAndLoad();
        QVERIFY(c && c->hasConfig());
        c->setField(key, typed);
        // The seeded mode is 0, so a 1 in the body can only come from this call.
        c->setCalculationMode(1);
        QSignalSpy saving(c, &SettingsController::isSavingChanged);
        QCoro::waitFor(c->saveConfig());
        // Once when saving starts and once when it ends.
        QCOMPARE(saving.count(), 2);
        QVERIFY(!c->isSaving());

        const QList<StubRequest> puts = _fx.requestsTo(kConfigs + QStringLiteral("/%1").arg(id), QStringLiteral("PUT"));
        QCOMPARE(puts.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(puts.first().body).object();
        // The PUT carries the whole form, not only the edited field. The count changes with each
        // field added to or taken from the form, while id and codeSociete stay out of the body.
        QCOMPARE(body.size(), 17);
        QVERIFY(!body.contains(QStringLiteral("id")));
        QVERIFY(!body.contains(QStringLiteral("codeSociete")));
        QCOMPARE(body.value(key), sent);
        QCOMPARE(body.value(QStringLiteral("nbJoursCalculMode")), QJsonValue(1));
        // With no new logo picked, the stored path is sent back unchanged.
        QCOMPARE(body.value(QStringLiteral("logo")), QJsonValue(QStringLiteral("/uploads/old.png")));
        QVERIFY(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("Paramètres mis à jour ✅")));
        // The record now holds what the server answered.
        QCOMPARE(SocieteConfig::fromVariant(c->configValue())->nbJoursCalculMode(), 1);
    }

    // A 201 is no error, yet it neither replaces the record nor reports a save.
    void onlyA200ReadsTheRecordBack_data()
    {
        QTest::addColumn<int>("status");
        QTest::addRow("200: read back and said") << 200;
        QTest::addRow("201: nothing changes, nothing said") << 201;
    }
    void onlyA200ReadsTheRecordBack()
    {
        QFETCH(int, status);
        const qint64 id = seedConfig(configRecord(QStringLiteral("Atlas Cars")));
        SettingsController *c = registerAndLoad();
        QVERIFY(c && c->hasConfig());
        // "Answered" is neither the seeded name nor the typed one, so the name found afterwards
        // tells where the record came from.
        QJsonObject answer = configRecord(QStringLiteral("Answered"));
        answer.insert(QStringLiteral("id"), id);
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("PUT"), kConfigs + QStringLiteral("/\\d+"), status,
                                                 QJsonDocument(answer).toJson(QJsonDocument::Compact)));
        c->setField(QStringLiteral("nom"), QStringLiteral("Typed"));
        QCoro::waitFor(c->saveConfig());
        QCOMPARE(SocieteConfig::fromVariant(c->configValue())->nom(),
                 status == 200 ? QStringLiteral("Answered") : QStringLiteral("Atlas Cars"));
        QCOMPARE(_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("Paramètres mis à jour ✅")),
                 status == 200);
        QVERIFY(_fx.errorMessages().isEmpty());
        QCOMPARE(c->field(QStringLiteral("nom")), QStringLiteral("Typed")); // the form is not refilled
    }

    // The joined address has one slash whether or not the stored path begins with one, and a full
    // address is left alone.
    void logoAddressJoinsTheBaseUrlWithOneSlash_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("address"); // BASE stands for the configured server
        QTest::addRow("leading slash") << "/uploads/x.png" << "BASE/uploads/x.png";
        QTest::addRow("no leading slash") << "uploads/x.png" << "BASE/uploads/x.png";
        QTest::addRow("absolute address") << "https://cdn.example/x.png" << "https://cdn.example/x.png";
    }
    void logoAddressJoinsTheBaseUrlWithOneSlash()
    {
        QFETCH(QString, logo);
        QFETCH(QString, address);
        QJsonObject record = configRecord(QStringLiteral("Atlas Cars"));
        record.insert(QStringLiteral("logo"), logo);
        seedConfig(record);
        SettingsController *c = registerAndLoad();
        QVERIFY(c && c->hasConfig());
        // The server's address is known only once the fixture has started, after the rows were
        // built.
        address.replace(QStringLiteral("BASE"), _fx.settings()->baseUrl());
        QCOMPARE(c->currentLogoUrl(), address);
    }

    // Letters (or decimals) in a number field used to be saved as its default and reported as saved.
    void numberFieldNotANumberRefusesTheSave_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The message quotes the field's label from the form, not its key.
        QTest::addRow("months in letters") << "defaultMaintIntervalMonths" << "abc"
                                           << "« Intervalle (Mois) » doit être un nombre entier.";
        QTest::addRow("interval with decimals") << "defaultMaintIntervalKm" << "12.5"
                                                << "« Intervalle (KM) » doit être un nombre entier.";
        // The digits are not a group of three, so the text is refused and not read as 45.
        QTest::addRow("split digits") << "alertDocDays" << "4 5" << "« Alerte Documents (Jours) » doit être un nombre entier.";
    }
    void numberFieldNotANumberRefusesTheSave()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        seedConfig(configRecord(QStringLiteral("Atlas Cars")));
        SettingsController *c = registerAndLoad();
        QVERIFY(c && c->hasConfig());
        c->setField(key, typed);
        // The length is given explicitly: three bytes and then the five characters of " jpeg" make
        // 8. A logo is picked so that the test can show it is not uploaded either.
        c->setLogoBytes(QByteArray("\xff\xd8\xff jpeg", 8));
        QVERIFY(!c->canSave());
        // Drops the GET of the first load, so the empty list checked below speaks for the save
        // alone.
        _fx.stub->clearRequests();
        QSignalSpy saving(c, &SettingsController::isSavingChanged);
        QCoro::waitFor(c->saveConfig());
        QCOMPARE(_fx.errorMessages(), QStringList{QStringLiteral("Valeur invalide / ") + message});
        QVERIFY(!_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("Paramètres mis à jour ✅")));
        // Nothing sent, not even the logo; the text and the picked logo wait for a correction.
        QVERIFY(_fx.stub->requests().isEmpty());
        // The save is refused before the saving state is switched on, so the signal never fires.
        QCOMPARE(saving.count(), 0);
        QCOMPARE(c->field(key), typed);
        QVERIFY(c->hasPickedLogo());
        // A valid number is enough to make the form savable again; no reload is needed.
        c->setField(key, QStringLiteral("7"));
        QVERIFY(c->canSave());
    }

    // An upload answered without the file's address used to keep the old logo and say "saved".
    void logoUploadWithoutAddressFails()
    {
        const qint64 id = seedConfig(configRecord(QStringLiteral("Atlas Cars")));
        SettingsController *c = registerAndLoad();
        QVERIFY(c);
        c->setLogoBytes(QByteArray("\xff\xd8\xff jpeg", 8));
        // The status reports success, but the body has an id and no file address, so there is
        // nothing to put into the record's logo field.
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("POST"), QStringLiteral("/api/upload"), 201, R"({"id":5})"));
        QCoro::waitFor(c->saveConfig());
        QCOMPARE(_fx.errorMessages().size(), 1);
        QVERIFY2(_fx.errorMessages().first().startsWith(QStringLiteral("Erreur / Échec de l'enregistrement: ")),
                 qPrintable(_fx.errorMessages().first()));
        QVERIFY(!_fx.hasToast(ToastService::Kind::Success, QStringLiteral("Succès"), QStringLiteral("Paramètres mis à jour ✅")));
        // The upload comes before the PUT, so its failure ends the save with the record untouched.
        QVERIFY(_fx.requestsTo(kConfigs + QStringLiteral("/%1").arg(id), QStringLiteral("PUT")).isEmpty());
        QCOMPARE(*c->config()->logo(), QStringLiteral("/uploads/old.png"));
        // Still picked: the next save sends it again.
        QVERIFY(c->hasPickedLogo());
        QVERIFY(!c->isSaving());
    }

    // The store is empty, so the load succeeds without a record and a save has no id to send to.
    void saveWithoutRecordSendsNothing()
    {
        SettingsController *c = registerAndLoad();
        QVERIFY(c && !c->hasConfig());
        QCoro::waitFor(c->saveConfig());
        QVERIFY(_fx.hasToast(ToastService::Kind::Error, QStringLiteral("Erreur"),
                             QStringLiteral("La configuration de la société est introuvable. Mise à jour impossible.")));
        // Looks through all requests by method, because without a record there is no address to
        // search for.
        for (const StubRequest &request : _fx.stub->requests())
            QVERIFY(request.method != QLatin1String("PUT"));
        QVERIFY(!c->isSaving());
    }

    // After a 422 the record keeps the loaded name and the form keeps the typed one, so the user
    // can correct the text and save again.
    void saveFailureKeepsTheRecordAndTheForm()
    {
        const qint64 id = seedConfig(configRecord(QStringLiteral("Atlas Cars")));
        SettingsController *c = registerAndLoad();
        QVERIFY(c && c->hasConfig());
        c->setField(QStringLiteral("nom"), QStringLiteral("Nouveau nom"));
        _fx.stub->addFault(StubFault::withStatus(QStringLiteral("PUT"), kConfigs + QStringLiteral("/%1").arg(id), 422,
                                                 R"({"hydra:description":"nom invalide"})"));
        QCoro::waitFor(c->saveConfig());
        QCOMPARE(_fx.errorMessages().size(), 1);
        QVERIFY(_fx.errorMessages().first().startsWith(QStringLiteral("Erreur / Échec de l'enregistrement: ")));
        QCOMPARE(c->config()->nom(), QStringLiteral("Atlas Cars"));
        QCOMPARE(c->field(QStringLiteral("nom")), QStringLiteral("Nouveau nom"));
        QVERIFY(!c->isSaving());
    }

    void pickedLogoIsUploadedThenSent()
    {
        const qint64 id = seedConfig(configRecord(QStringLiteral("Atlas Cars")));
        SettingsController *c = registerAndLoad();
        QVERIFY(c);
        c->setLogoBytes(QByteArray("\xff\xd8\xff jpeg", 8));
        // Only bytes were handed over, so the controller makes up the file name itself, including
        // the .jpg ending checked below.
        QVERIFY(c->pickedLogoName().startsWith(QStringLiteral("logo_")));
        QCoro::waitFor(c->saveConfig());
        const QList<StubRequest> uploads = _fx.requestsTo(QStringLiteral("/api/upload"), QStringLiteral("POST"));
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.first().formParts.size(), 1);
        QCOMPARE(uploads.first().formParts.first().name, QStringLiteral("file"));
        QVERIFY(uploads.first().formParts.first().fileName.endsWith(QStringLiteral(".jpg")));
        const QList<StubRequest> puts = _fx.requestsTo(kConfigs + QStringLiteral("/%1").arg(id), QStringLiteral("PUT"));
        QCOMPARE(puts.size(), 1);
        const QString logo = QJsonDocument::fromJson(puts.first().body).object().value(QStringLiteral("logo")).toString();
        // The address has to be the one the upload returned, so the seeded path is ruled out by
        // name.
        QVERIFY2(logo.startsWith(QStringLiteral("/uploads/")) && logo != QStringLiteral("/uploads/old.png"), qPrintable(logo));
        // A successful save keeps the picked logo; a load forgets it.
        QVERIFY(c->hasPickedLogo());
        // Fetching again returns to the server's state and drops the local pick.
        QCoro::waitFor(c->fetchConfig());
        QVERIFY(!c->hasPickedLogo());
    }

    void configurationFeedsDayCountAndAlertsWhileRegistered()
    {
        // Mode 1 and 45 days both give results that differ from the defaults, which makes it
        // visible when the configuration is in force.
        seedConfig(configRecord(QStringLiteral("Atlas Cars"), /*mode=*/1, /*docDays=*/45));
        // The rental lasts 71 hours, just under three full days, but touches four dates, March 1
        // to 4. The default count gives 3 and mode 1 gives 4.
        const QDateTime start(QDate(2024, 3, 1), QTime(10, 0));
        const QDateTime end(QDate(2024, 3, 4), QTime(9, 0));
        // Forty days lies within the configured 45 but raises no alert under the defaults.
        const Voiture car = carWithPaperIn(40);
        QCOMPARE(RentalUtils::calculateRentalDays(start, end), 3);
        QVERIFY(!car.hasAlerts());

        // Built but not registered: the defaults still apply.
        {
            // Fetching a record is not enough to become the source; registration is needed as
            // well. The block destroys this controller before the registered one is made.
            SettingsController loose;
            QCoro::waitFor(loose.fetchConfig());
            QVERIFY(loose.hasConfig());
            QCOMPARE(RentalUtils::calculateRentalDays(start, end), 3);
        }

        SettingsController *c = registerAndLoad();
        QVERIFY(c && c->hasConfig());
        QCOMPARE(CompanyConfigSource::current(), c);
        QCOMPARE(RentalUtils::calculateRentalDays(start, end), 4);
        // A mode passed by the caller wins over the configured one.
        QCOMPARE(RentalUtils::calculateRentalDays(start, end, RentalUtils::StandardMode), 3);
        // The same car object, unchanged, now has an alert: the limit is looked up at each call
        // and not stored in the car.
        QCOMPARE(car.activeAlerts().size(), 1);
        QCOMPARE(car.activeAlerts().first().toMap().value(QStringLiteral("message")).toString(),
                 QStringLiteral("Assurance expire dans 40 jours"));

        // Removal takes the source away at once, and the day count and the alerts go back to the
        // defaults.
        QVERIFY(Registry::instance().remove<SettingsController>());
        QVERIFY(!CompanyConfigSource::current());
        QCOMPARE(RentalUtils::calculateRentalDays(start, end), 3);
        QVERIFY(!car.hasAlerts());
    }

    void releasedMidRequestChangesNothing_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::addRow("load in flight") << false;
        QTest::addRow("save in flight") << true;
    }
    void releasedMidRequestChangesNothing()
    {
        QFETCH(bool, saving);
        const qint64 id = seedConfig(configRecord(QStringLiteral("Atlas Cars")));
        // Becomes null when the controller is destroyed, which is how the test knows that it is
        // really gone.
        QPointer<SettingsController> c;
        // Both spies watch network managers reached through the fixture's API object, so they
        // still work after the controller is released. Reads and writes go through separate
        // managers.
        QSignalSpy answers(_fx.api()->httpClient(), &QNetworkAccessManager::finished);
        QSignalSpy written(_fx.api()->writeHttpClient(), &QNetworkAccessManager::finished);
        if (saving) {
            c = registerAndLoad();
            QVERIFY(c);
            // Added after the load has finished, so only the save is held back.
            _fx.stub->addFault(StubFault::delay(QStringLiteral("PUT"), kConfigs + QStringLiteral("/%1").arg(id), 400));
            // save() returns without being awaited, so the test goes on while the request is still
            // open.
            c->save();
            QVERIFY(c->isSaving());
        } else {
            // The fault has to be in place before registration, since the start hook sends the GET
            // right away.
            _fx.stub->addFault(StubFault::delay(QStringLiteral("GET"), kConfigs, 400));
            c = Registry::instance().put(std::make_unique<SettingsController>());
            QVERIFY(c->isLoading());
        }
        QVERIFY(Registry::instance().remove<SettingsController>());
        // Carries out pending deleteLater() calls now, without running the network events that
        // could bring the answer in first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!c);
        // The answer arrives after the release and finds nobody.
        QTRY_VERIFY_WITH_TIMEOUT(answers.count() >= 1 && written.count() == (saving ? 1 : 0), 30000);
        // Gives callbacks that are already due a chance to run, so a late toast would show up in
        // the checks below.
        QVERIFY(TestWaits::letTimersDueWithin(0));
        QVERIFY(!CompanyConfigSource::current());
        // Neither a success nor an error may appear for a controller that no longer exists.
        QVERIFY2(_fx.toasts.isEmpty(), qPrintable(_fx.errorMessages().join(u'\n')));
    }
};

QTEST_MAIN(TestSettingsController)
#include "tst_settings_controller.moc"
