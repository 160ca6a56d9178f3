/*
 * Declares a traffic offence as a copyable value that C++ reads through typed getters and QML
 * through properties. An instance gets its contents from fromJson and has no setters, so a changed
 * offence means a new or reassigned object. Optional fields keep "not given" apart from zero,
 * while the text fields use an empty string for that.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

/// A traffic offence recorded against a rental, its car and its client.
class Infraction
{
    // Q_GADGET gives properties without QObject, so there are no change signals. Properties of
    // type QVariant read as undefined in QML when their field is unset.
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QString matricule READ matricule)
    Q_PROPERTY(QVariant dateInfraction READ dateInfractionValue)
    Q_PROPERTY(QString typeInfraction READ typeInfraction)
    Q_PROPERTY(QVariant montant READ montantValue)
    Q_PROPERTY(QString statut READ statut)
    Q_PROPERTY(QVariant clientId READ clientIdValue)
    Q_PROPERTY(QVariant locationId READ locationIdValue)
    Q_PROPERTY(QVariant voitureId READ voitureIdValue)
    Q_PROPERTY(QString typeLabel READ typeLabel)
    Q_PROPERTY(bool isPaid READ isPaid)

public:
    [[nodiscard]] static Infraction fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::optional<int> id() const { return _id; }
    [[nodiscard]] const QString &matricule() const { return _matricule; }
    [[nodiscard]] const std::optional<QDateTime> &dateInfraction() const { return _dateInfraction; }
    [[nodiscard]] const QString &typeInfraction() const { return _typeInfraction; }
    [[nodiscard]] std::optional<double> montant() const { return _montant; }
    [[nodiscard]] const QString &statut() const { return _statut; }
    [[nodiscard]] std::optional<int> clientId() const { return _clientId; }
    [[nodiscard]] std::optional<int> locationId() const { return _locationId; }
    [[nodiscard]] std::optional<int> voitureId() const { return _voitureId; }

    /// The kind of offence, "Inconnue" when it has none.
    [[nodiscard]] QString typeLabel() const;
    /// "payée" or "payee" in any letter case.
    [[nodiscard]] bool isPaid() const;

private:
    // These can stay private because the property code that moc generates runs as a member of the
    // class.
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant dateInfractionValue() const;
    [[nodiscard]] QVariant montantValue() const;
    [[nodiscard]] QVariant clientIdValue() const;
    [[nodiscard]] QVariant locationIdValue() const;
    [[nodiscard]] QVariant voitureIdValue() const;

    std::optional<int> _id;
    QString _matricule;
    std::optional<QDateTime> _dateInfraction;
    QString _typeInfraction;
    std::optional<double> _montant;
    // The same default stands in fromJson; change both together, or built and parsed offences will
    // differ.
    QString _statut = QStringLiteral("A payer");
    std::optional<int> _clientId;
    std::optional<int> _locationId;
    std::optional<int> _voitureId;
};

// Lets an Infraction be stored in a QVariant; it must follow the complete class.
Q_DECLARE_METATYPE(Infraction)
