#pragma once

#include "data/models/document_record.h"

#include <QJsonObject>
#include <QMetaType>

/// A paper of a car (insurance, tax disc, registration...), with its expiry date.
class VoitureDocument : public DocumentRecord
{
    Q_GADGET

public:
    [[nodiscard]] static VoitureDocument fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

Q_DECLARE_METATYPE(VoitureDocument)
