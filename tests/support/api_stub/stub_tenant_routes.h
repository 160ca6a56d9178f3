#pragma once

#include <QString>

class ApiStub;

/// Agency registration as the server offers it: POST "/api/register-tenant", open without a token.
/// A new tenant gets a code derived from its name and its first administrator, who signs in with
/// the e-mail address as user name; the answer is 201 {"codeSociete": code}, a refusal 400 {"error": text}.
void installTenantRoutes(ApiStub &stub);

/// The code a new agency named `nomSociete` gets when no tenant holds it yet: its letters and digits
/// in capitals, accents dropped, at most 12 characters ("AGENCE" when none is left).
[[nodiscard]] QString tenantCodeBase(const QString &nomSociete);
