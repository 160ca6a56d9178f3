#pragma once

// Reading the stub's stored records as the custom routes need them: amounts, relations, dates,
// the company configuration and the short forms their answers embed.

#include "stub_response.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class StubStore;

namespace StubRecords {

/// JSON labelled "application/json", as the direct-operation controllers answer.
StubResponse plainJson(int status, const QJsonValue &value);
/// How those controllers answer a refused request.
StubResponse plainError(int status, const QString &message);
/// A number, or a decimal text as such servers write it ("500.00"); 0 otherwise.
double amount(const QJsonValue &value);
/// The id of a relation given as a number, an object or a resource path; 0 for none.
qint64 relationId(const QJsonValue &value);
QDateTime dateOf(const QJsonValue &value);
/// The tenant's company configuration, or an empty object.
QJsonObject firstConfig(const StubStore &store);
int configNumber(const QJsonObject &config, const char *key, int fallback);
/// "voitureId", "marque", "modele" and "matricule" of a car.
QJsonObject carFields(const QJsonObject &car);
/// A rental still running (no status, "Actif" or "En révision").
bool isActive(const QJsonObject &rental);
QString fullName(const QJsonObject &person);

} // namespace StubRecords
