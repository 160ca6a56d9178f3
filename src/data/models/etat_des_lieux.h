/*
 * Describes an inspection report as a value that can be copied, stored in a QVariant and read
 * through properties. fromJson fills it, and the typed accessors and the properties then read the
 * same members. Two of the properties, isDepart and typeLabel, are derived from the type on each
 * read and have no storage of their own.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

/// An inspection report of a rental's car at departure or return, with its photos and PDF.
class EtatDesLieux
{
    // The properties have no WRITE or NOTIFY part, so a reader holding a copy is not told about
    // later reports and must fetch a new one.
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QVariant locationId READ locationIdValue)
    Q_PROPERTY(QString type READ type)
    Q_PROPERTY(QVariant imagesPath READ imagesPathValue)
    Q_PROPERTY(QVariant filePathPdf READ filePathPdfValue)
    Q_PROPERTY(QVariant notes READ notesValue)
    Q_PROPERTY(QVariant dateCreation READ dateCreationValue)
    Q_PROPERTY(bool isDepart READ isDepart)
    Q_PROPERTY(QString typeLabel READ typeLabel)

public:
    [[nodiscard]] static EtatDesLieux fromJson(const QJsonObject &json);
    /// The report a QVariant holds, none for any other value.
    [[nodiscard]] static std::optional<EtatDesLieux> fromVariant(const QVariant &value);
    // Omits dateCreation, although fromJson reads it.
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::optional<int> id() const { return _id; }
    [[nodiscard]] std::optional<int> locationId() const { return _locationId; }
    [[nodiscard]] const QString &type() const { return _type; }
    // Check that the optional is set before looping; an empty list is a separate, valid state.
    [[nodiscard]] const std::optional<QStringList> &imagesPath() const { return _imagesPath; }
    [[nodiscard]] const std::optional<QString> &filePathPdf() const { return _filePathPdf; }
    [[nodiscard]] const std::optional<QString> &notes() const { return _notes; }
    [[nodiscard]] const std::optional<QDateTime> &dateCreation() const { return _dateCreation; }

    /// Exactly "depart"; a swapped car's departure report ("remplacement_depart") is not one.
    [[nodiscard]] bool isDepart() const { return _type == QLatin1String("depart"); }
    [[nodiscard]] QString typeLabel() const;

private:
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant locationIdValue() const;
    [[nodiscard]] QVariant imagesPathValue() const;
    [[nodiscard]] QVariant filePathPdfValue() const;
    [[nodiscard]] QVariant notesValue() const;
    [[nodiscard]] QVariant dateCreationValue() const;

    std::optional<int> _id;
    std::optional<int> _locationId;
    // Matches the fallback in fromJson; keep the two equal, since isDepart() compares with this
    // exact text.
    QString _type = QStringLiteral("depart");
    std::optional<QStringList> _imagesPath;
    std::optional<QString> _filePathPdf;
    std::optional<QString> _notes;
    std::optional<QDateTime> _dateCreation;
};

Q_DECLARE_METATYPE(EtatDesLieux)
