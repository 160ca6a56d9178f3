/*
 * Describes one extension of a rental as a value that is filled by fromJson and then read, with no
 * setters. Each field is optional, so a default-built object is entirely unset and callers have to
 * test a value before using it. Typed getters serve C++ code, and the Q_PROPERTY lines expose the
 * same state by way of private QVariant readers.
 */
#pragma once

#include "data/models/location.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

/// An extension of a rental: the added period and its price.
class Prolongation
{
    // No property has a WRITE or NOTIFY part, so a reader of a gadget sees a snapshot and gets no
    // change signal.
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QVariant locationId READ locationIdValue)
    Q_PROPERTY(QVariant location READ locationValue)
    Q_PROPERTY(QVariant dateDebutProlongation READ dateDebutProlongationValue)
    Q_PROPERTY(QVariant dateFinProlongation READ dateFinProlongationValue)
    Q_PROPERTY(QVariant nombreJours READ nombreJoursValue)
    Q_PROPERTY(QVariant prixParJour READ prixParJourValue)
    Q_PROPERTY(QVariant montantTotal READ montantTotalValue)
    Q_PROPERTY(QVariant createdAt READ createdAtValue)

public:
    [[nodiscard]] static Prolongation fromJson(const QJsonObject &json);
    /// The rental is written as its path; the embedded rental is not.
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::optional<int> id() const { return _id; }
    [[nodiscard]] std::optional<int> locationId() const { return _locationId; }
    [[nodiscard]] const std::optional<Location> &location() const { return _location; }
    // The date getters return references into this object; they are valid as long as it lives and
    // is not assigned over.
    [[nodiscard]] const std::optional<QDateTime> &dateDebutProlongation() const { return _dateDebutProlongation; }
    [[nodiscard]] const std::optional<QDateTime> &dateFinProlongation() const { return _dateFinProlongation; }
    [[nodiscard]] std::optional<int> nombreJours() const { return _nombreJours; }
    [[nodiscard]] std::optional<double> prixParJour() const { return _prixParJour; }
    [[nodiscard]] std::optional<double> montantTotal() const { return _montantTotal; }
    [[nodiscard]] const std::optional<QDateTime> &createdAt() const { return _createdAt; }

private:
    // Private because they serve the property system; C++ code should prefer the typed getters,
    // which keep the static type.
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant locationIdValue() const;
    [[nodiscard]] QVariant locationValue() const;
    [[nodiscard]] QVariant dateDebutProlongationValue() const;
    [[nodiscard]] QVariant dateFinProlongationValue() const;
    [[nodiscard]] QVariant nombreJoursValue() const;
    [[nodiscard]] QVariant prixParJourValue() const;
    [[nodiscard]] QVariant montantTotalValue() const;
    [[nodiscard]] QVariant createdAtValue() const;

    std::optional<int> _id;
    std::optional<int> _locationId;
    std::optional<Location> _location;
    std::optional<QDateTime> _dateDebutProlongation;
    std::optional<QDateTime> _dateFinProlongation;
    // Stored as received, not derived from the two dates.
    std::optional<int> _nombreJours;
    std::optional<double> _prixParJour;
    // Also stored as received, so it may differ from _nombreJours times _prixParJour.
    std::optional<double> _montantTotal;
    std::optional<QDateTime> _createdAt;
};

Q_DECLARE_METATYPE(Prolongation)
