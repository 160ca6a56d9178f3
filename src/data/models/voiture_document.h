#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

/// A paper of a car (insurance, tax disc, registration...), with its expiry date.
class VoitureDocument
{
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QString typeDocument READ typeDocument)
    Q_PROPERTY(QString filePath READ filePath)
    Q_PROPERTY(QVariant titre READ titreValue)
    Q_PROPERTY(QVariant notes READ notesValue)
    Q_PROPERTY(QVariant dateExpiration READ dateExpirationValue)

public:
    [[nodiscard]] static VoitureDocument fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::optional<int> id() const { return _id; }
    [[nodiscard]] const QString &typeDocument() const { return _typeDocument; }
    [[nodiscard]] const QString &filePath() const { return _filePath; }
    [[nodiscard]] const std::optional<QString> &titre() const { return _titre; }
    [[nodiscard]] const std::optional<QString> &notes() const { return _notes; }
    [[nodiscard]] const std::optional<QDateTime> &dateExpiration() const { return _dateExpiration; }

private:
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant titreValue() const;
    [[nodiscard]] QVariant notesValue() const;
    [[nodiscard]] QVariant dateExpirationValue() const;

    std::optional<int> _id;
    QString _typeDocument;
    QString _filePath;
    std::optional<QString> _titre;
    std::optional<QString> _notes;
    std::optional<QDateTime> _dateExpiration;
};

Q_DECLARE_METATYPE(VoitureDocument)
