#pragma once

#include "data/models/document_record.h"

#include <QJsonObject>
#include <QMetaType>
#include <QVariant>
#include <optional>

/// A document kept for a client (identity card, licence, passport...), with its expiry date.
class ClientDocument : public DocumentRecord
{
    Q_GADGET
    Q_PROPERTY(QVariant clientId READ clientIdValue)

public:
    [[nodiscard]] static ClientDocument fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::optional<int> clientId() const { return _clientId; }

private:
    [[nodiscard]] QVariant clientIdValue() const;

    std::optional<int> _clientId;
};

Q_DECLARE_METATYPE(ClientDocument)
