/*
 * Adds the owning client to the fields that DocumentRecord reads and writes for any kind of
 * document.
 */
#include "data/models/client_document.h"

#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

ClientDocument ClientDocument::fromJson(const QJsonObject &json)
{
    ClientDocument document;
    // Only camel-case keys are accepted for client documents.
    document.readFields(json, /*snakeCaseToo=*/false);
    document._clientId = JsonReaders::readRelatedId(json, QStringLiteral("client"));
    return document;
}

QJsonObject ClientDocument::toJson() const
{
    QJsonObject json;
    writeFields(json, /*expiryAsDay=*/true);
    // Receives "clients" as well as the key, since the relation is not written as a plain id
    // field.
    ModelFields::insertRelationIfSet(json, QStringLiteral("client"), QStringLiteral("clients"), _clientId);
    return json;
}

QVariant ClientDocument::clientIdValue() const { return ModelFields::toVariant(_clientId); }

#include "moc_client_document.cpp"
