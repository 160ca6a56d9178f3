#include "data/models/voiture_document.h"

VoitureDocument VoitureDocument::fromJson(const QJsonObject &json)
{
    VoitureDocument document;
    // Some answers spell the keys in snake case.
    document.readFields(json, /*snakeCaseToo=*/true);
    return document;
}

QJsonObject VoitureDocument::toJson() const
{
    QJsonObject json;
    writeFields(json, /*expiryAsDay=*/false);
    return json;
}

#include "moc_voiture_document.cpp"
