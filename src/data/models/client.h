/*
 * Defines the client record as a copyable value with typed accessors for C++ and read-only
 * properties for the meta-object system. A client normally comes from fromJson, or from
 * fromVariant when it has travelled inside a QVariant, and toJson turns it back into JSON. Fields
 * whose absence matters are std::optional and reach the property system through private adapters
 * returning QVariant. The type, name, flags and totals always hold a value, so their properties
 * use the public accessors.
 */
#pragma once

#include "data/models/client_document.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

/// A client of the agency, a person or a company, with its documents and account totals.
class Client
{
    // No property has a WRITE function, so code using the meta-object system can read a client but
    // not alter its fields.
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QString typeClient READ typeClient)
    Q_PROPERTY(QString nom READ nom)
    Q_PROPERTY(QVariant telephone READ telephoneValue)
    Q_PROPERTY(QVariant cin READ cinValue)
    Q_PROPERTY(QVariant datePermis READ datePermisValue)
    Q_PROPERTY(QVariant ice READ iceValue)
    Q_PROPERTY(QVariant identifiantFiscal READ identifiantFiscalValue)
    Q_PROPERTY(QVariant rc READ rcValue)
    Q_PROPERTY(QVariant adresseLegale READ adresseLegaleValue)
    Q_PROPERTY(bool estVip READ estVip)
    Q_PROPERTY(QVariant noteClient READ noteClientValue)
    Q_PROPERTY(bool estBlackliste READ estBlackliste)
    Q_PROPERTY(QVariant raisonBlacklist READ raisonBlacklistValue)
    Q_PROPERTY(QVariant notes READ notesValue)
    Q_PROPERTY(QVariantList documents READ documentsValue)
    Q_PROPERTY(double totalPaid READ totalPaid)
    Q_PROPERTY(int rentalCount READ rentalCount)
    Q_PROPERTY(double totalDebt READ totalDebt)
    Q_PROPERTY(QVariant createdAt READ createdAtValue)
    Q_PROPERTY(QVariant createdBy READ createdByValue)
    Q_PROPERTY(bool isCompany READ isCompany)

public:
    // Does not report failure: the result is a Client whatever the JSON holds, so check id() or
    // other optional fields where their presence matters.
    [[nodiscard]] static Client fromJson(const QJsonObject &json);
    /// The client a QVariant holds, none for any other value.
    [[nodiscard]] static std::optional<Client> fromVariant(const QVariant &value);
    // Covers the descriptive fields only; the documents, the totals, the rental count and the
    // author are not written.
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::optional<int> id() const { return _id; }
    [[nodiscard]] const QString &typeClient() const { return _typeClient; }
    [[nodiscard]] const QString &nom() const { return _nom; }
    // Returned by reference into this object, like the other text fields, so the reference must
    // not outlive the client. Take care with a temporary such as the result of fromJson(json).
    [[nodiscard]] const std::optional<QString> &telephone() const { return _telephone; }
    [[nodiscard]] const std::optional<QString> &cin() const { return _cin; }
    /// The licence date exactly as the server wrote it.
    [[nodiscard]] const std::optional<QString> &datePermis() const { return _datePermis; }
    [[nodiscard]] const std::optional<QString> &ice() const { return _ice; }
    [[nodiscard]] const std::optional<QString> &identifiantFiscal() const { return _identifiantFiscal; }
    [[nodiscard]] const std::optional<QString> &rc() const { return _rc; }
    [[nodiscard]] const std::optional<QString> &adresseLegale() const { return _adresseLegale; }
    [[nodiscard]] bool estVip() const { return _estVip; }
    [[nodiscard]] std::optional<double> noteClient() const { return _noteClient; }
    [[nodiscard]] bool estBlackliste() const { return _estBlackliste; }
    [[nodiscard]] const std::optional<QString> &raisonBlacklist() const { return _raisonBlacklist; }
    [[nodiscard]] const std::optional<QString> &notes() const { return _notes; }
    // Gives the typed records; the property of the same name delivers them as a QVariantList
    // instead.
    [[nodiscard]] const QList<ClientDocument> &documents() const { return _documents; }
    [[nodiscard]] double totalPaid() const { return _totalPaid; }
    // Already cut to a whole number and limited to the int range by fromJson.
    [[nodiscard]] int rentalCount() const { return _rentalCount; }
    [[nodiscard]] double totalDebt() const { return _totalDebt; }
    [[nodiscard]] const std::optional<QDateTime> &createdAt() const { return _createdAt; }
    [[nodiscard]] const std::optional<QString> &createdBy() const { return _createdBy; }

    /// Exactly "Entreprise"; letter case matters.
    [[nodiscard]] bool isCompany() const { return _typeClient == QLatin1String("Entreprise"); }

private:
    // These adapters serve the properties above; C++ callers use the public accessors, which keep
    // the optional and its type.
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant telephoneValue() const;
    [[nodiscard]] QVariant cinValue() const;
    [[nodiscard]] QVariant datePermisValue() const;
    [[nodiscard]] QVariant iceValue() const;
    [[nodiscard]] QVariant identifiantFiscalValue() const;
    [[nodiscard]] QVariant rcValue() const;
    [[nodiscard]] QVariant adresseLegaleValue() const;
    [[nodiscard]] QVariant noteClientValue() const;
    [[nodiscard]] QVariant raisonBlacklistValue() const;
    [[nodiscard]] QVariant notesValue() const;
    [[nodiscard]] QVariantList documentsValue() const;
    [[nodiscard]] QVariant createdAtValue() const;
    [[nodiscard]] QVariant createdByValue() const;

    // Unset until a JSON id has been read, and toJson then omits the key.
    std::optional<int> _id;
    // Same default as in fromJson, so a default-constructed client and one read without a type
    // agree. Change both together.
    QString _typeClient = QStringLiteral("Particulier");
    QString _nom;
    std::optional<QString> _telephone;
    std::optional<QString> _cin;
    std::optional<QString> _datePermis;
    std::optional<QString> _ice;
    std::optional<QString> _identifiantFiscal;
    std::optional<QString> _rc;
    std::optional<QString> _adresseLegale;
    bool _estVip = false;
    // Optional so that an unrated client stays distinct from one rated 0.
    std::optional<double> _noteClient;
    bool _estBlackliste = false;
    std::optional<QString> _raisonBlacklist;
    std::optional<QString> _notes;
    QList<ClientDocument> _documents;
    // Zero also stands for an amount that was missing from the JSON, as it does for _rentalCount
    // and _totalDebt.
    double _totalPaid = 0.0;
    int _rentalCount = 0;
    double _totalDebt = 0.0;
    std::optional<QDateTime> _createdAt;
    std::optional<QString> _createdBy;
};

// Registers the type with QVariant, which the fromVariant round trip relies on.
Q_DECLARE_METATYPE(Client)
