/*
 * Defines an invoice as a read-only value in which every stored field is optional, so a missing
 * figure is never confused with zero or an empty text. fromJson fills it, fromVariant recovers it
 * from a QVariant, and there is no conversion back to JSON. C++ code reads the typed accessors;
 * the meta-object system reads the properties, each of which goes through a private adapter to
 * QVariant. A new field needs a member, an accessor, an adapter, a property and a line in
 * fromJson.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

/// An invoice of a rental, with the client's details and the totals as issued.
class Facture
{
    // Makes the properties readable on a plain value, without QObject as a base, so invoices can
    // be copied and returned freely.
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QVariant numeroFacture READ numeroFactureValue)
    Q_PROPERTY(QVariant dateFacture READ dateFactureValue)
    Q_PROPERTY(QVariant typeClient READ typeClientValue)
    Q_PROPERTY(QVariant nomClient READ nomClientValue)
    Q_PROPERTY(QVariant cinClient READ cinClientValue)
    Q_PROPERTY(QVariant adresseClient READ adresseClientValue)
    Q_PROPERTY(QVariant ice READ iceValue)
    Q_PROPERTY(QVariant rc READ rcValue)
    Q_PROPERTY(QVariant ifNum READ ifNumValue)
    Q_PROPERTY(QVariant vehiculeInfo READ vehiculeInfoValue)
    Q_PROPERTY(QVariant dateDebut READ dateDebutValue)
    Q_PROPERTY(QVariant dateFin READ dateFinValue)
    Q_PROPERTY(QVariant nombreJours READ nombreJoursValue)
    Q_PROPERTY(QVariant prixJournalier READ prixJournalierValue)
    Q_PROPERTY(QVariant fraisSupplementaires READ fraisSupplementairesValue)
    Q_PROPERTY(QVariant remise READ remiseValue)
    Q_PROPERTY(QVariant notesFacture READ notesFactureValue)
    Q_PROPERTY(QVariant methodePaiement READ methodePaiementValue)
    Q_PROPERTY(QVariant totalHt READ totalHtValue)
    Q_PROPERTY(QVariant tva READ tvaValue)
    Q_PROPERTY(QVariant timbre READ timbreValue)
    Q_PROPERTY(QVariant totalTtc READ totalTtcValue)
    Q_PROPERTY(QVariant locationId READ locationIdValue)

public:
    // Succeeds even when fields are missing or unreadable; the accessors then return unset
    // optionals, so the caller decides which fields it requires.
    [[nodiscard]] static Facture fromJson(const QJsonObject &json);
    /// The invoice a QVariant holds, none for any other value.
    [[nodiscard]] static std::optional<Facture> fromVariant(const QVariant &value);

    // Small values such as this are returned as copies, while texts and dates come as references
    // into the invoice.
    [[nodiscard]] std::optional<int> id() const { return _id; }
    [[nodiscard]] const std::optional<QString> &numeroFacture() const { return _numeroFacture; }
    // The reference lives only as long as the invoice, so copy the date when reading from a
    // temporary.
    [[nodiscard]] const std::optional<QDateTime> &dateFacture() const { return _dateFacture; }
    [[nodiscard]] const std::optional<QString> &typeClient() const { return _typeClient; }
    // The client's details are fields of the invoice itself, not a link to a Client, so changing a
    // Client object does not alter them.
    [[nodiscard]] const std::optional<QString> &nomClient() const { return _nomClient; }
    [[nodiscard]] const std::optional<QString> &cinClient() const { return _cinClient; }
    [[nodiscard]] const std::optional<QString> &adresseClient() const { return _adresseClient; }
    [[nodiscard]] const std::optional<QString> &ice() const { return _ice; }
    [[nodiscard]] const std::optional<QString> &rc() const { return _rc; }
    [[nodiscard]] const std::optional<QString> &ifNum() const { return _ifNum; }
    [[nodiscard]] const std::optional<QString> &vehiculeInfo() const { return _vehiculeInfo; }
    [[nodiscard]] const std::optional<QDateTime> &dateDebut() const { return _dateDebut; }
    [[nodiscard]] const std::optional<QDateTime> &dateFin() const { return _dateFin; }
    // Read from the JSON rather than worked out from dateDebut and dateFin, so the three may
    // disagree.
    [[nodiscard]] std::optional<int> nombreJours() const { return _nombreJours; }
    // Test the optional before calculating: value_or(0.0) would turn an unknown price into a free
    // day.
    [[nodiscard]] std::optional<double> prixJournalier() const { return _prixJournalier; }
    [[nodiscard]] std::optional<double> fraisSupplementaires() const { return _fraisSupplementaires; }
    [[nodiscard]] std::optional<double> remise() const { return _remise; }
    [[nodiscard]] const std::optional<QString> &notesFacture() const { return _notesFacture; }
    [[nodiscard]] const std::optional<QString> &methodePaiement() const { return _methodePaiement; }
    // As received, like the tax, stamp and final total; no accessor recalculates them from one
    // another.
    [[nodiscard]] std::optional<double> totalHt() const { return _totalHt; }
    [[nodiscard]] std::optional<double> tva() const { return _tva; }
    [[nodiscard]] std::optional<double> timbre() const { return _timbre; }
    [[nodiscard]] std::optional<double> totalTtc() const { return _totalTtc; }
    // Unset when the rental reference was missing or did not end in a usable number.
    [[nodiscard]] std::optional<int> locationId() const { return _locationId; }

private:
    // These exist for the READ clauses above and are private so that C++ code keeps to the typed
    // accessors.
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant numeroFactureValue() const;
    [[nodiscard]] QVariant dateFactureValue() const;
    [[nodiscard]] QVariant typeClientValue() const;
    [[nodiscard]] QVariant nomClientValue() const;
    [[nodiscard]] QVariant cinClientValue() const;
    [[nodiscard]] QVariant adresseClientValue() const;
    [[nodiscard]] QVariant iceValue() const;
    [[nodiscard]] QVariant rcValue() const;
    [[nodiscard]] QVariant ifNumValue() const;
    [[nodiscard]] QVariant vehiculeInfoValue() const;
    [[nodiscard]] QVariant dateDebutValue() const;
    [[nodiscard]] QVariant dateFinValue() const;
    [[nodiscard]] QVariant nombreJoursValue() const;
    [[nodiscard]] QVariant prixJournalierValue() const;
    [[nodiscard]] QVariant fraisSupplementairesValue() const;
    [[nodiscard]] QVariant remiseValue() const;
    [[nodiscard]] QVariant notesFactureValue() const;
    [[nodiscard]] QVariant methodePaiementValue() const;
    [[nodiscard]] QVariant totalHtValue() const;
    [[nodiscard]] QVariant tvaValue() const;
    [[nodiscard]] QVariant timbreValue() const;
    [[nodiscard]] QVariant totalTtcValue() const;
    [[nodiscard]] QVariant locationIdValue() const;

    // No member below has an initial value other than unset, so a default-constructed invoice is
    // empty throughout.
    std::optional<int> _id;
    std::optional<QString> _numeroFacture;
    std::optional<QDateTime> _dateFacture;
    std::optional<QString> _typeClient;
    std::optional<QString> _nomClient;
    std::optional<QString> _cinClient;
    std::optional<QString> _adresseClient;
    std::optional<QString> _ice;
    std::optional<QString> _rc;
    std::optional<QString> _ifNum;
    std::optional<QString> _vehiculeInfo;
    std::optional<QDateTime> _dateDebut;
    std::optional<QDateTime> _dateFin;
    std::optional<int> _nombreJours;
    // Amounts are binary doubles, so compare them with a tolerance rather than with ==.
    std::optional<double> _prixJournalier;
    std::optional<double> _fraisSupplementaires;
    std::optional<double> _remise;
    std::optional<QString> _notesFacture;
    std::optional<QString> _methodePaiement;
    std::optional<double> _totalHt;
    std::optional<double> _tva;
    std::optional<double> _timbre;
    std::optional<double> _totalTtc;
    // Holds just the number, not the path it may have been read from.
    std::optional<int> _locationId;
};

// Lets a QVariant hold an invoice, which fromVariant depends on; it must stay after the class,
// where the type is complete.
Q_DECLARE_METATYPE(Facture)
