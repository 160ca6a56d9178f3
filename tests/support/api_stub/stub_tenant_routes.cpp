/*
 * Lets a client create a new tenant on the stub server without signing in. A request passes
 * through the checks first, then a free code is derived from the agency's name, and only then are
 * the administrator and the company configuration stored under that code. A refused request
 * therefore leaves nothing behind.
 */
#include "stub_tenant_routes.h"

#include "api_stub.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

StubResponse refusal(int status, const QString &text)
{
    StubResponse response = StubResponse::json(status, QJsonObject{{QStringLiteral("error"), text}});
    response.contentType = "application/json";
    return response;
}

} // namespace

QString tenantCodeBase(const QString &nomSociete)
{
    QString code;
    // Decomposition splits an accented letter into its base letter and a combining mark, and the
    // ASCII test then drops the mark: "Été Cars 24" becomes "ETECARS24". A name with no ASCII
    // letters or digits, such as one in Arabic script, ends up with the fallback.
    for (const QChar c : nomSociete.normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            code.append(c.toUpper());
        if (code.size() == 12)
            break;
    }
    return code.isEmpty() ? QStringLiteral("AGENCE") : code;
}

void installTenantRoutes(ApiStub &stub)
{
    // The handler needs the server itself, since it checks and fills the data of other tenants by
    // code, beyond the one store it is given.
    ApiStub *server = &stub;
    stub.addRoute(
        QStringLiteral("POST"), QStringLiteral("/api/register-tenant"),
        [server](const StubRequest &request, StubStore &) {
            QJsonParseError parseError{};
            const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
            if (parseError.error != QJsonParseError::NoError || !document.isObject())
                return refusal(400, QStringLiteral("Corps JSON invalide."));
            const QJsonObject body = document.object();
            for (const char *key : {"nomSociete", "email", "password"}) {
                // The fields are checked in this order and the first blank one is named in the
                // answer. A value that is not text, such as a number, reads as empty and is
                // refused too.
                if (body.value(QLatin1String(key)).toString().trimmed().isEmpty())
                    return refusal(400, QStringLiteral("Le champ %1 est obligatoire.").arg(QLatin1String(key)));
            }
            const QString base = tenantCodeBase(body.value(QStringLiteral("nomSociete")).toString());
            QString code = base;
            // A code counts as taken once it has a user. If "ATLAS" is taken, "ATLAS2" is tried,
            // then "ATLAS3". The number is added after the 12-character cut, so a final code can
            // be longer than that.
            for (int n = 2; !server->items(code, QStringLiteral("users")).isEmpty(); ++n)
                code = base + QString::number(n);

            const QString email = body.value(QStringLiteral("email")).toString().trimmed();
            QJsonObject admin{{QStringLiteral("email"), email},
                              {QStringLiteral("nom"), body.value(QStringLiteral("nomSociete")).toString()},
                              {QStringLiteral("prenom"), QStringLiteral("Admin")}};
            // The e-mail address is trimmed and serves as the user name, but the password is
            // passed on exactly as sent, blanks included.
            server->addUser(code, email, body.value(QStringLiteral("password")).toString(),
                            {QStringLiteral("ROLE_ADMIN")}, admin);
            // The agency's profile starts from what the form gave; blanks stay empty for the onboarding.
            QJsonObject profile{{QStringLiteral("codeSociete"), code},
                                {QStringLiteral("nom"), body.value(QStringLiteral("nomSociete")).toString().trimmed()}};
            for (const char *key : {"adresse", "telephone", "rc", "ice", "identifiantFiscal", "patente"})
                profile.insert(QLatin1String(key), body.value(QLatin1String(key)).toString().trimmed());
            server->seed(code, QStringLiteral("societe_configs"), profile);
            StubResponse response = StubResponse::json(201, QJsonObject{{QStringLiteral("codeSociete"), code}});
            response.contentType = "application/json";
            return response;
        },
        /*requiresAuth=*/false);
}
