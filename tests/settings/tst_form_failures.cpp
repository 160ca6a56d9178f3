// The settings page against a server that refuses, fails or cuts the connection: a car, a client
// or a team member that could not be saved is told on the screen and the form keeps every value
// typed; an audit log that could not be read is told, and comes back once the server answers.

#include "api_stub/stub_business_routes.h"
#include "core/navigator.h"
#include "failing_server.h"
#include "shown_toasts.h"
#include "signed_in_stub_app.h"
#include "stub_marker.h"
#include "test_waits.h"
#include "user_driver.h"

#include <QJsonArray>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using namespace Qt::StringLiterals;

namespace {

class FormFixture : public SignedInStubApp<FormFixture>
{
public:
    static constexpr const char *Tenant = "FORMF1";
};

/// One form of the settings page: where it opens, what the user types, how it is saved.
struct Form
{
    QString tab;
    QString opener;
    QList<std::pair<QString, QString>> typed;
    QString save;
    QString resource;
    QString failure;
    /// The window's height: the team member's sheet is tall.
    int height = 900;
};

Form form(const QString &name)
{
    if (name == "car"_L1)
        return {u"Flotte"_s, u"Nouveau Véhicule"_s,
                {{u"Matricule"_s, u"88-C-400"_s}, {u"Marque"_s, u"Renault"_s}, {u"Modèle"_s, u"Clio"_s},
                 {u"Prix par jour (DH)"_s, u"280"_s}},
                u"ENREGISTRER"_s, u"voitures"_s, u"Échec de l'enregistrement: "_s};
    if (name == "client"_L1)
        return {u"Clients"_s, u"Nouveau Client"_s,
                {{u"Nom complet / Raison Sociale"_s, u"Amina Alaoui"_s}, {u"Téléphone"_s, u"0612345678"_s},
                 {u"Adresse"_s, u"12 rue Atlas, Rabat"_s}, {u"N° CIN"_s, u"BK123456"_s}},
                u"ENREGISTRER LE CLIENT"_s, u"clients"_s, u"Échec de l'enregistrement: "_s};
    return {u"Équipe"_s, u"Membre Équipe"_s,
            {{u"Prénom"_s, u"Nadia"_s}, {u"Nom"_s, u"Alami"_s}, {u"Email Professionnel"_s, u"nadia@atlas.ma"_s},
             {u"Téléphone"_s, u"0612345678"_s}, {u"N° CIN"_s, u"BK654321"_s}, {u"Mot de passe"_s, u"secret1"_s},
             {u"Confirmer le mot de passe"_s, u"secret1"_s}},
            u"CRÉER L'UTILISATEUR"_s, u"users"_s, u"Échec de l'ajout: "_s, 1150};
}

} // namespace

class TestFormFailures : public QObject
{
    Q_OBJECT

private:
    FormFixture _fx;

    [[nodiscard]] QQuickWindow *window() const { return _fx.app->window(); }

    /// The administrator layout on its settings page, the tab named `tab` shown.
    bool openSettingsTab(UserDriver &user, const QString &tab)
    {
        if (!Navigator::instance().offAllNamed(u"/admin-dashboard"_s))
            return false;
        if (!QTest::qWaitFor([this] { return QuickItems::findShown(window(), u"adminBottomBar"_s) != nullptr; }, 30000)
            || !TestWaits::stackSettled(window()))
            return false;
        return user.press(u"Paramètres"_s) && user.press(tab);
    }

    [[nodiscard]] QList<StubRequest> sentBeforeMarker() const
    {
        return StubMarker::requestsBefore(*_fx.stub, _fx.api()->httpClient()).value_or(QList<StubRequest>{});
    }

    [[nodiscard]] qsizetype stored(const QString &resource) const
    {
        return _fx.stub->items(FormFixture::tenant(), resource).size();
    }

private slots:
    void init()
    {
        QVERIFY(_fx.startSignedIn(true, {1280, 900}, {u"ROLE_ADMIN"_s}, installBusinessRoutes));
        Navigator::instance().setTransitionMs(0);
    }

    void cleanup()
    {
        Navigator::instance().setTransitionMs(Navigator::TransitionMs);
        _fx.stop();
    }

    void saveFailsAndKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        for (const char *name : {"car", "client", "user"}) {
            for (const char *kind : {"500", "422", "dropped"})
                QTest::addRow("%s, %s", name, kind) << QString::fromLatin1(name) << QString::fromLatin1(kind);
        }
    }
    void saveFailsAndKeepsWhatWasTyped()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        const Form f = form(name);
        window()->resize(1280, f.height);
        UserDriver user(window());
        QVERIFY2(openSettingsTab(user, f.tab), qPrintable(user.error()));
        const qsizetype before = stored(f.resource);
        QVERIFY2(user.press(f.opener), qPrintable(user.error()));
        for (const auto &[field, text] : f.typed)
            QVERIFY2(user.type(field, text), qPrintable(user.error()));
        QVERIFY(_fx.app->screenshot(u"FormFailures-%1-filled"_s.arg(name)));
        const QString path = u"/api/"_s + f.resource;
        _fx.stub->addFault(FailingServer::fault(kind, u"POST"_s, path));
        QVERIFY2(user.press(f.save), qPrintable(user.error()));

        // Told on the screen, with the server's reason, or with the hint to look first when the
        // connection was cut after the request left.
        if (kind == "dropped"_L1) {
            QTRY_VERIFY2_WITH_TIMEOUT(ShownToasts::shows(window(), u"Erreur"_s, f.failure, false)
                                          && ShownToasts::cards(window()).constLast().message.endsWith(FailingServer::LostAnswerHint),
                                      qPrintable(ShownToasts::describe(window())), 20000);
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(ShownToasts::shows(window(), u"Erreur"_s, f.failure + FailingServer::serverText(kind)),
                                      qPrintable(ShownToasts::describe(window())), 20000);
        }
        QVERIFY(_fx.app->screenshot(u"FormFailures-%1-%2"_s.arg(name, kind)));
        QVERIFY2(FailingServer::backOnline(user), qPrintable(user.error()));

        // Sent once, stored nowhere; the form is still open with every value typed.
        QCOMPARE(StubMarker::to(sentBeforeMarker(), path, u"POST"_s).size(), 1);
        QCOMPARE(stored(f.resource), before);
        for (const auto &[field, text] : f.typed) {
            QQuickItem *item = user.find(field);
            QVERIFY2(item, qPrintable(user.error()));
            QVERIFY2(user.reachable(item), qPrintable(field));
            QCOMPARE(item->property("text").toString(), text);
        }

        // Saved again once the server answers, it is stored once.
        _fx.stub->clearFaults();
        QVERIFY2(user.press(f.save), qPrintable(user.error()));
        QTRY_COMPARE_WITH_TIMEOUT(stored(f.resource), before + 1, 20000);
        QCOMPARE(_fx.requestsTo(path, u"POST"_s).size(), 2);
    }

    void auditLogReadFails_data() { FailingServer::kinds(); }
    void auditLogReadFails()
    {
        QFETCH(QString, kind);
        _fx.seed(u"audit_logs"_s, {{"action", "LOGIN"}, {"userId", 1}, {"userName", "Karim Benali"}, {"tableName", "user"},
                                   {"createdAt", "2025-11-01T08:00:00+00:00"}});
        _fx.seed(u"audit_logs"_s, {{"action", "INSERT"}, {"userId", 1}, {"userName", "Karim Benali"}, {"tableName", "voiture"},
                                   {"entityId", 7}, {"createdAt", "2025-11-02T09:30:00+00:00"}});
        UserDriver user(window());
        QVERIFY2(openSettingsTab(user, u"Audit"_s), qPrintable(user.error()));
        QVERIFY2(!user.nameContaining(u"Karim Benali"_s).isEmpty(), qPrintable(user.error()));

        // The user narrows the log to the sign-ins while the server fails.
        _fx.stub->addFault(FailingServer::fault(kind, u"GET"_s, u"/api/audit_logs"_s));
        QVERIFY2(user.press(u"Connexions"_s), qPrintable(user.error()));
        const QString message = u"Impossible de charger le journal d'activité: "_s;
        if (kind == "dropped"_L1) {
            // No answer at all: the offline screen says it over the page.
            QVERIFY2(user.find(u"Réessayer"_s), qPrintable(user.error()));
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(ShownToasts::shows(window(), u"Erreur"_s, message + FailingServer::serverText(kind)),
                                      qPrintable(ShownToasts::describe(window())), 20000);
        }
        QVERIFY(_fx.app->screenshot(u"FormFailures-audit-%1"_s.arg(kind)));

        // Once the server answers, the sign-ins are read with the filter the user chose.
        _fx.stub->clearFaults();
        if (!FailingServer::backOnline(user))
            QFAIL(qPrintable(user.error()));
        if (kind != "dropped"_L1)
            QVERIFY2(user.press(u"Connexions"_s), qPrintable(user.error()));
        QTRY_VERIFY_WITH_TIMEOUT(!_fx.requestsTo(u"/api/audit_logs"_s, u"GET"_s).isEmpty()
                                     && _fx.requestsTo(u"/api/audit_logs"_s, u"GET"_s).constLast().queryValue(u"action"_s)
                                            == u"LOGIN"_s,
                                 20000);
        QVERIFY2(!user.nameContaining(u"Karim Benali"_s).isEmpty(), qPrintable(user.error()));
    }
};

QTEST_MAIN(TestFormFailures)
#include "tst_form_failures.moc"
