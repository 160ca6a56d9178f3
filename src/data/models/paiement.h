/*
 * Models one payment as a plain value without setters. The fields are private and optional, so a
 * default-built object has nothing set, and fromJson is the declared way to get a filled one. C++
 * callers use the typed getters, while Qt's property system reads the same fields through the
 * private QVariant readers.
 */
#pragma once

#include "data/models/location.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

/// A payment made on a rental.
class Paiement
{
    // Q_GADGET gives read-only reflection without QObject, so the class stays copyable and has no
    // signals; moc's code is a member of the class and may call the private readers.
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QVariant locationId READ locationIdValue)
    Q_PROPERTY(QVariant location READ locationValue)
    Q_PROPERTY(QVariant montant READ montantValue)
    Q_PROPERTY(QVariant methodePaiement READ methodePaiementValue)
    Q_PROPERTY(QVariant datePaiement READ datePaiementValue)
    Q_PROPERTY(QVariant notes READ notesValue)
    Q_PROPERTY(QString methodeLabel READ methodeLabel)

public:
    [[nodiscard]] static Paiement fromJson(const QJsonObject &json);
    /// The rental is written as its path; the embedded rental is not.
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::optional<int> id() const { return _id; }
    [[nodiscard]] std::optional<int> locationId() const { return _locationId; }
    // The reference points into this object, so copy the optional if it must outlive the payment.
    [[nodiscard]] const std::optional<Location> &location() const { return _location; }
    [[nodiscard]] std::optional<double> montant() const { return _montant; }
    [[nodiscard]] const std::optional<QString> &methodePaiement() const { return _methodePaiement; }
    [[nodiscard]] const std::optional<QDateTime> &datePaiement() const { return _datePaiement; }
    [[nodiscard]] const std::optional<QString> &notes() const { return _notes; }

    /// The method word as shown to the user ("espece" -> "Espèces"...); unknown words unchanged.
    [[nodiscard]] QString methodeLabel() const;

private:
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant locationIdValue() const;
    [[nodiscard]] QVariant locationValue() const;
    [[nodiscard]] QVariant montantValue() const;
    [[nodiscard]] QVariant methodePaiementValue() const;
    [[nodiscard]] QVariant datePaiementValue() const;
    [[nodiscard]] QVariant notesValue() const;

    std::optional<int> _id;
    std::optional<int> _locationId;
    // Stored apart from _locationId; check each one for a value before using it.
    std::optional<Location> _location;
    std::optional<double> _montant;
    std::optional<QString> _methodePaiement;
    std::optional<QDateTime> _datePaiement;
    std::optional<QString> _notes;
};

Q_DECLARE_METATYPE(Paiement)
