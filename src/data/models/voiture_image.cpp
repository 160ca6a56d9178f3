/*
 * Reads a car photo from JSON under either key spelling, camel case or snake case, and writes it
 * back in camel case.
 */
#include "data/models/voiture_image.h"

#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

using namespace JsonReaders;
using ModelFields::presentKey;

VoitureImage VoitureImage::fromJson(const QJsonObject &json)
{
    VoitureImage image;
    image._id = readInt(json, QStringLiteral("id"));
    // A missing path becomes an empty string and a missing flag false, so those two fields need no
    // optional.
    image._imagePath = readText(json, presentKey(json, QStringLiteral("imagePath"), QStringLiteral("image_path")))
                           .value_or(QString());
    image._isMain = readBool(json, presentKey(json, QStringLiteral("isMain"), QStringLiteral("is_main"))).value_or(false);
    return image;
}

QJsonObject VoitureImage::toJson() const
{
    QJsonObject json;
    // Left out when unset, so a photo without an id gives just "imagePath" and "isMain".
    ModelFields::insertIfSet(json, QStringLiteral("id"), _id);
    json.insert(QStringLiteral("imagePath"), _imagePath);
    json.insert(QStringLiteral("isMain"), _isMain);
    return json;
}

QVariant VoitureImage::idValue() const
{
    return ModelFields::toVariant(_id);
}

#include "moc_voiture_image.cpp"
