/*
 * Declares a rental as a copyable value that carries its client and car inside it. Data enters
 * through fromJson, is read by typed getters in C++ and by read-only properties in QML, and leaves
 * through toJson. Almost every field is optional, so callers must test for a value before using
 * it. Two results, nombreJours and montantEstime, are computed on demand from the stored fields
 * and are not kept. The class can itself travel inside a QVariant, and fromVariant gets it back
 * out.
 */
#pragma once

#include "data/models/client.h"
#include "data/models/voiture.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

/// A rental contract with its client, car, dates, mileage, fuel, deposit and money figures.
class Location
{
    // Q_GADGET keeps the class a plain value with no QObject identity, parent or signals. The
    // properties have no NOTIFY, so a QML binding does not learn of a later setStatutCaution on
    // its own; the changed rental has to be handed to QML again. Property names are looked up at
    // run time, so renaming one breaks QML that uses it without an error in the C++ build.
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QVariant client READ clientValue)
    Q_PROPERTY(QVariant voiture READ voitureValue)
    Q_PROPERTY(QVariant dateDebut READ dateDebutValue)
    Q_PROPERTY(QVariant dateFinPrevue READ dateFinPrevueValue)
    Q_PROPERTY(QVariant dateFinReelle READ dateFinReelleValue)
    Q_PROPERTY(QVariant dateDebutReelle READ dateDebutReelleValue)
    Q_PROPERTY(QVariant kmDepart READ kmDepartValue)
    Q_PROPERTY(QVariant kmRetour READ kmRetourValue)
    Q_PROPERTY(QVariant carburantDepart READ carburantDepartValue)
    Q_PROPERTY(QVariant carburantRetour READ carburantRetourValue)
    Q_PROPERTY(QVariant montantCaution READ montantCautionValue)
    Q_PROPERTY(QVariant typeCaution READ typeCautionValue)
    Q_PROPERTY(QVariant statutCaution READ statutCautionValue)
    Q_PROPERTY(QString statut READ statut)
    Q_PROPERTY(QVariant noteMotif READ noteMotifValue)
    Q_PROPERTY(QVariant fraisSupplementaires READ fraisSupplementairesValue)
    Q_PROPERTY(QVariant remise READ remiseValue)
    Q_PROPERTY(QVariant notesRetour READ notesRetourValue)
    Q_PROPERTY(QVariant prixJournalier READ prixJournalierValue)
    Q_PROPERTY(QVariant montantTotal READ montantTotalValue)
    Q_PROPERTY(QVariant avance READ avanceValue)
    Q_PROPERTY(QVariant resteAPayer READ resteAPayerValue)
    Q_PROPERTY(QVariant imagesCaution READ imagesCautionValue)
    Q_PROPERTY(QVariant createdBy READ createdByValue)
    Q_PROPERTY(QVariant createdAt READ createdAtValue)
    Q_PROPERTY(QVariant numeroCaution READ numeroCautionValue)
    Q_PROPERTY(QVariant nbJoursCalculMode READ nbJoursCalculModeValue)
    Q_PROPERTY(QVariant numeroRecu READ numeroRecuValue)
    Q_PROPERTY(QVariant dateRecu READ dateRecuValue)
    Q_PROPERTY(int nombreJours READ nombreJours)
    Q_PROPERTY(double montantEstime READ montantEstime)

public:
    // Starts from a default rental and overwrites its fields, so keys that yield no value leave
    // the optionals empty and the status at "Actif".
    [[nodiscard]] static Location fromJson(const QJsonObject &json);
    /// The rental a QVariant holds (a route argument, a list element), none for any other value.
    [[nodiscard]] static std::optional<Location> fromVariant(const QVariant &value);
    /// The record's own JSON form; relations as resource paths, never the embedded records.
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::optional<int> id() const { return _id; }
    // Getters for records, texts, dates and lists return a reference into this object. It is valid
    // only as long as the rental lives, so do not keep one taken from a temporary such as the
    // result of fromJson. Numbers are returned by value.
    [[nodiscard]] const std::optional<Client> &client() const { return _client; }
    [[nodiscard]] const std::optional<Voiture> &voiture() const { return _voiture; }
    [[nodiscard]] const std::optional<QDateTime> &dateDebut() const { return _dateDebut; }
    [[nodiscard]] const std::optional<QDateTime> &dateFinPrevue() const { return _dateFinPrevue; }
    [[nodiscard]] const std::optional<QDateTime> &dateFinReelle() const { return _dateFinReelle; }
    [[nodiscard]] const std::optional<QDateTime> &dateDebutReelle() const { return _dateDebutReelle; }
    [[nodiscard]] std::optional<int> kmDepart() const { return _kmDepart; }
    [[nodiscard]] std::optional<int> kmRetour() const { return _kmRetour; }
    [[nodiscard]] std::optional<int> carburantDepart() const { return _carburantDepart; }
    [[nodiscard]] std::optional<int> carburantRetour() const { return _carburantRetour; }
    [[nodiscard]] std::optional<double> montantCaution() const { return _montantCaution; }
    [[nodiscard]] const std::optional<QString> &typeCaution() const { return _typeCaution; }
    [[nodiscard]] const std::optional<QString> &statutCaution() const { return _statutCaution; }
    /// The deposit status shown before the server has answered a change.
    void setStatutCaution(std::optional<QString> value) { _statutCaution = std::move(value); }
    [[nodiscard]] const QString &statut() const { return _statut; }
    [[nodiscard]] const std::optional<QString> &noteMotif() const { return _noteMotif; }
    [[nodiscard]] std::optional<double> fraisSupplementaires() const { return _fraisSupplementaires; }
    [[nodiscard]] std::optional<double> remise() const { return _remise; }
    [[nodiscard]] const std::optional<QString> &notesRetour() const { return _notesRetour; }
    [[nodiscard]] std::optional<double> prixJournalier() const { return _prixJournalier; }
    // The total, the advance and the remainder are handed out as read. Nothing in this class
    // checks that they add up: with a total of 1000 and an advance of 300, resteAPayer still
    // returns whatever the JSON gave, or none.
    [[nodiscard]] std::optional<double> montantTotal() const { return _montantTotal; }
    [[nodiscard]] std::optional<double> avance() const { return _avance; }
    [[nodiscard]] std::optional<double> resteAPayer() const { return _resteAPayer; }
    [[nodiscard]] const std::optional<QStringList> &imagesCaution() const { return _imagesCaution; }
    [[nodiscard]] const std::optional<QString> &createdBy() const { return _createdBy; }
    [[nodiscard]] const std::optional<QDateTime> &createdAt() const { return _createdAt; }
    [[nodiscard]] const std::optional<QString> &numeroCaution() const { return _numeroCaution; }
    [[nodiscard]] std::optional<int> nbJoursCalculMode() const { return _nbJoursCalculMode; }
    [[nodiscard]] const std::optional<QString> &numeroRecu() const { return _numeroRecu; }
    [[nodiscard]] const std::optional<QDateTime> &dateRecu() const { return _dateRecu; }

    /// Days from the planned start to the planned end by the agency's current day-count mode
    /// (the rental's own mode is not used); 0 without both dates.
    [[nodiscard]] int nombreJours() const;
    /// The agreed daily price, else the car's, times nombreJours.
    [[nodiscard]] double montantEstime() const;

private:
    // One wrapper for each optional property, since QML cannot read a std::optional directly. They
    // are private so that C++ callers use the typed getters; the code moc generates belongs to the
    // class and can still reach them. A new optional field needs its member, its getter, a wrapper
    // here and a Q_PROPERTY, besides its lines in fromJson and toJson.
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant clientValue() const;
    [[nodiscard]] QVariant voitureValue() const;
    [[nodiscard]] QVariant dateDebutValue() const;
    [[nodiscard]] QVariant dateFinPrevueValue() const;
    [[nodiscard]] QVariant dateFinReelleValue() const;
    [[nodiscard]] QVariant dateDebutReelleValue() const;
    [[nodiscard]] QVariant kmDepartValue() const;
    [[nodiscard]] QVariant kmRetourValue() const;
    [[nodiscard]] QVariant carburantDepartValue() const;
    [[nodiscard]] QVariant carburantRetourValue() const;
    [[nodiscard]] QVariant montantCautionValue() const;
    [[nodiscard]] QVariant typeCautionValue() const;
    [[nodiscard]] QVariant statutCautionValue() const;
    [[nodiscard]] QVariant noteMotifValue() const;
    [[nodiscard]] QVariant fraisSupplementairesValue() const;
    [[nodiscard]] QVariant remiseValue() const;
    [[nodiscard]] QVariant notesRetourValue() const;
    [[nodiscard]] QVariant prixJournalierValue() const;
    [[nodiscard]] QVariant montantTotalValue() const;
    [[nodiscard]] QVariant avanceValue() const;
    [[nodiscard]] QVariant resteAPayerValue() const;
    [[nodiscard]] QVariant imagesCautionValue() const;
    [[nodiscard]] QVariant createdByValue() const;
    [[nodiscard]] QVariant createdAtValue() const;
    [[nodiscard]] QVariant numeroCautionValue() const;
    [[nodiscard]] QVariant nbJoursCalculModeValue() const;
    [[nodiscard]] QVariant numeroRecuValue() const;
    [[nodiscard]] QVariant dateRecuValue() const;

    std::optional<int> _id;
    // Client and car are held by value, which needs their complete types; that is why their
    // headers are included above and forward declarations would not do. Copying a rental copies
    // both records too.
    std::optional<Client> _client;
    std::optional<Voiture> _voiture;
    // Planned and actual dates are kept side by side. Only _dateDebut and _dateFinPrevue feed
    // nombreJours.
    std::optional<QDateTime> _dateDebut;
    std::optional<QDateTime> _dateFinPrevue;
    std::optional<QDateTime> _dateFinReelle;
    std::optional<QDateTime> _dateDebutReelle;
    std::optional<int> _kmDepart;
    std::optional<int> _kmRetour;
    std::optional<int> _carburantDepart;
    std::optional<int> _carburantRetour;
    std::optional<double> _montantCaution;
    std::optional<QString> _typeCaution;
    // The only field with a setter. Setting it to no value makes toJson leave the key out, which
    // is not the same as sending null.
    std::optional<QString> _statutCaution;
    // This covers rentals built without JSON; fromJson repeats the same text for a missing status,
    // so the two must be changed together.
    QString _statut = QStringLiteral("Actif");
    std::optional<QString> _noteMotif;
    std::optional<double> _fraisSupplementaires;
    std::optional<double> _remise;
    std::optional<QString> _notesRetour;
    // When empty, montantEstime falls back to the car's own daily price.
    std::optional<double> _prixJournalier;
    std::optional<double> _montantTotal;
    std::optional<double> _avance;
    std::optional<double> _resteAPayer;
    // No list and an empty list are different states: QML sees undefined for the first and an
    // empty list for the second.
    std::optional<QStringList> _imagesCaution;
    std::optional<QString> _createdBy;
    std::optional<QDateTime> _createdAt;
    std::optional<QString> _numeroCaution;
    // Carried from fromJson to toJson as a bare number; no method here interprets it.
    std::optional<int> _nbJoursCalculMode;
    std::optional<QString> _numeroRecu;
    std::optional<QDateTime> _dateRecu;
};

// Makes Location known to QVariant, which toVariant and fromVariant rely on. It has to stay after
// the class and outside any namespace.
Q_DECLARE_METATYPE(Location)
