/*
 * Declares a read-only maintenance record: there are no setters, so fromJson is what fills the
 * private fields. Fields that may be unknown are std::optional for C++ callers, while the gadget
 * properties reach them through private QVariant wrappers. Toward QML the required fields are
 * exposed directly by their public getters.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

/// One service or repair of a car, with when (date or mileage) the next one is due.
class VoitureMaintenance
{
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QVariant voitureId READ voitureIdValue)
    Q_PROPERTY(QString typeMaintenance READ typeMaintenance)
    Q_PROPERTY(int kilometrage READ kilometrage)
    Q_PROPERTY(double cout READ cout)
    Q_PROPERTY(QVariant dateMaintenance READ dateMaintenanceValue)
    Q_PROPERTY(QString category READ category)
    Q_PROPERTY(QVariant description READ descriptionValue)
    Q_PROPERTY(QVariant nextMaintenanceDate READ nextMaintenanceDateValue)
    Q_PROPERTY(QVariant nextMaintenanceKm READ nextMaintenanceKmValue)
    Q_PROPERTY(QStringList documents READ documents)

public:
    [[nodiscard]] static VoitureMaintenance fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::optional<int> id() const { return _id; }
    [[nodiscard]] std::optional<int> voitureId() const { return _voitureId; }
    [[nodiscard]] const QString &typeMaintenance() const { return _typeMaintenance; }
    [[nodiscard]] int kilometrage() const { return _kilometrage; }
    [[nodiscard]] double cout() const { return _cout; }
    // Returns a reference into this object, as the other reference getters do, so it must not
    // outlive the record; copy the value when keeping it.
    [[nodiscard]] const std::optional<QDateTime> &dateMaintenance() const { return _dateMaintenance; }
    [[nodiscard]] const QString &category() const { return _category; }
    [[nodiscard]] const std::optional<QString> &description() const { return _description; }
    [[nodiscard]] const std::optional<QDateTime> &nextMaintenanceDate() const { return _nextMaintenanceDate; }
    [[nodiscard]] std::optional<int> nextMaintenanceKm() const { return _nextMaintenanceKm; }
    [[nodiscard]] const QStringList &documents() const { return _documents; }

private:
    // These wrappers exist for the Q_PROPERTY lines above; C++ code uses the public getters, which
    // keep the optional type.
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant voitureIdValue() const;
    [[nodiscard]] QVariant dateMaintenanceValue() const;
    [[nodiscard]] QVariant descriptionValue() const;
    [[nodiscard]] QVariant nextMaintenanceDateValue() const;
    [[nodiscard]] QVariant nextMaintenanceKmValue() const;

    std::optional<int> _id;
    // Read from the "voiture" relation; unset when the JSON names no car.
    std::optional<int> _voitureId;
    QString _typeMaintenance;
    // Never unset: 0 also stands for a mileage the JSON did not give.
    int _kilometrage = 0;
    double _cout = 0.0;
    std::optional<QDateTime> _dateMaintenance;
    // Used when the JSON has no category; fromJson repeats the same text as its fallback.
    QString _category = QStringLiteral("Routine");
    std::optional<QString> _description;
    // The next date and the next mileage are independent: a record may carry both, one or neither,
    // so test each before use.
    std::optional<QDateTime> _nextMaintenanceDate;
    std::optional<int> _nextMaintenanceKm;
    QStringList _documents;
};

Q_DECLARE_METATYPE(VoitureMaintenance)
