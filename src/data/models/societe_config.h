/*
 * Holds the company settings as a read-only value whose members fall into two groups. Optional
 * members can be absent, while plain ones have a definite value from construction on, so a
 * default-built object already offers usable prefixes and limits. fromJson overlays received data
 * on those initial values, toJson writes the result back, and threshold gives access to five of
 * the numbers by name. The properties mirror the same state for Qt's meta-object system.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

/// The agency's company configuration: identity, document prefixes, day-count mode and alert thresholds.
class SocieteConfig
{
    // Properties of plain members read the public getters and keep their real type; those of
    // optional members read a private QVariant wrapper. Making a member optional therefore means
    // changing its property line too.
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QVariant codeSociete READ codeSocieteValue)
    Q_PROPERTY(QString nom READ nom)
    Q_PROPERTY(QVariant adresse READ adresseValue)
    Q_PROPERTY(QVariant telephone READ telephoneValue)
    Q_PROPERTY(QVariant email READ emailValue)
    Q_PROPERTY(QVariant rc READ rcValue)
    Q_PROPERTY(QVariant ice READ iceValue)
    Q_PROPERTY(QVariant identifiantFiscal READ identifiantFiscalValue)
    Q_PROPERTY(QVariant patente READ patenteValue)
    Q_PROPERTY(QVariant logo READ logoValue)
    Q_PROPERTY(QString prefixFacture READ prefixFacture)
    Q_PROPERTY(QString prefixRecu READ prefixRecu)
    Q_PROPERTY(int nbJoursCalculMode READ nbJoursCalculMode)
    Q_PROPERTY(int alertDocDays READ alertDocDays)
    Q_PROPERTY(int alertMaintDays READ alertMaintDays)
    Q_PROPERTY(int alertMaintKm READ alertMaintKm)
    Q_PROPERTY(int defaultMaintIntervalMonths READ defaultMaintIntervalMonths)
    Q_PROPERTY(int defaultMaintIntervalKm READ defaultMaintIntervalKm)

public:
    // Has no failure result: an empty object gives a configuration made of unset optionals, an
    // empty name and the defaults below.
    [[nodiscard]] static SocieteConfig fromJson(const QJsonObject &json);
    /// The configuration a QVariant holds, none for any other value.
    [[nodiscard]] static std::optional<SocieteConfig> fromVariant(const QVariant &value);
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::optional<int> id() const { return _id; }
    [[nodiscard]] const std::optional<QString> &codeSociete() const { return _codeSociete; }
    // Empty rather than absent when no name was given, so test with isEmpty().
    [[nodiscard]] const QString &nom() const { return _nom; }
    [[nodiscard]] const std::optional<QString> &adresse() const { return _adresse; }
    [[nodiscard]] const std::optional<QString> &telephone() const { return _telephone; }
    [[nodiscard]] const std::optional<QString> &email() const { return _email; }
    [[nodiscard]] const std::optional<QString> &rc() const { return _rc; }
    [[nodiscard]] const std::optional<QString> &ice() const { return _ice; }
    [[nodiscard]] const std::optional<QString> &identifiantFiscal() const { return _identifiantFiscal; }
    [[nodiscard]] const std::optional<QString> &patente() const { return _patente; }
    [[nodiscard]] const std::optional<QString> &logo() const { return _logo; }
    [[nodiscard]] const QString &prefixFacture() const { return _prefixFacture; }
    [[nodiscard]] const QString &prefixRecu() const { return _prefixRecu; }
    // Not reachable through threshold(), so callers need this getter or the property.
    [[nodiscard]] int nbJoursCalculMode() const { return _nbJoursCalculMode; }
    [[nodiscard]] int alertDocDays() const { return _alertDocDays; }
    [[nodiscard]] int alertMaintDays() const { return _alertMaintDays; }
    [[nodiscard]] int alertMaintKm() const { return _alertMaintKm; }
    [[nodiscard]] int defaultMaintIntervalMonths() const { return _defaultMaintIntervalMonths; }
    [[nodiscard]] int defaultMaintIntervalKm() const { return _defaultMaintIntervalKm; }

    /// A threshold by its JSON key ("alertDocDays", "alertMaintDays", "alertMaintKm",
    /// "defaultMaintIntervalMonths", "defaultMaintIntervalKm"); none for any other key.
    [[nodiscard]] std::optional<int> threshold(const QString &key) const;

private:
    // One wrapper per optional member, used by the property lines above.
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant codeSocieteValue() const;
    [[nodiscard]] QVariant adresseValue() const;
    [[nodiscard]] QVariant telephoneValue() const;
    [[nodiscard]] QVariant emailValue() const;
    [[nodiscard]] QVariant rcValue() const;
    [[nodiscard]] QVariant iceValue() const;
    [[nodiscard]] QVariant identifiantFiscalValue() const;
    [[nodiscard]] QVariant patenteValue() const;
    [[nodiscard]] QVariant logoValue() const;

    std::optional<int> _id;
    std::optional<QString> _codeSociete;
    // Not optional, unlike the other identity texts, and empty by default.
    QString _nom;
    std::optional<QString> _adresse;
    std::optional<QString> _telephone;
    std::optional<QString> _email;
    std::optional<QString> _rc;
    std::optional<QString> _ice;
    std::optional<QString> _identifiantFiscal;
    std::optional<QString> _patente;
    std::optional<QString> _logo;
    // This initializer doubles as the fallback in fromJson, so editing it changes both new objects
    // and parsed ones that lack the key. The same holds for the members below.
    QString _prefixFacture = QStringLiteral("FAC-");
    QString _prefixRecu = QStringLiteral("REC-");
    int _nbJoursCalculMode = 0;
    // In days. A configuration without alertDocDays answers 30 from both the getter and
    // threshold().
    int _alertDocDays = 30;
    int _alertMaintDays = 15;
    // In kilometres, unlike the two day limits above, though threshold() returns them all as bare
    // ints; the key alone tells the unit.
    int _alertMaintKm = 1000;
    // In months, while the next member is in kilometres.
    int _defaultMaintIntervalMonths = 6;
    int _defaultMaintIntervalKm = 10000;
};

// Lets the class be stored in a QVariant, which fromVariant depends on.
Q_DECLARE_METATYPE(SocieteConfig)
