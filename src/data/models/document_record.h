#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <optional>

/// What a kept document has, whoever it belongs to: its type, file, title, notes and expiry date.
class DocumentRecord
{
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QString typeDocument READ typeDocument)
    Q_PROPERTY(QString filePath READ filePath)
    Q_PROPERTY(QVariant titre READ titreValue)
    Q_PROPERTY(QVariant notes READ notesValue)
    Q_PROPERTY(QVariant dateExpiration READ dateExpirationValue)

public:
    [[nodiscard]] std::optional<int> id() const { return _id; }
    [[nodiscard]] const QString &typeDocument() const { return _typeDocument; }
    [[nodiscard]] const QString &filePath() const { return _filePath; }
    [[nodiscard]] const std::optional<QString> &titre() const { return _titre; }
    [[nodiscard]] const std::optional<QString> &notes() const { return _notes; }
    [[nodiscard]] const std::optional<QDateTime> &dateExpiration() const { return _dateExpiration; }

protected:
    /// The shared fields; with `snakeCaseToo`, "type_document", "file_path" and "date_expiration"
    /// are read where the camel-case key is missing.
    void readFields(const QJsonObject &json, bool snakeCaseToo);
    /// The shared fields; the expiry as a day ("2026-03-01") when `expiryAsDay`, else as a moment.
    void writeFields(QJsonObject &json, bool expiryAsDay) const;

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
