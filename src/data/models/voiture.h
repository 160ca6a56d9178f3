#pragma once

#include "data/models/voiture_document.h"
#include "data/models/voiture_image.h"
#include "data/models/voiture_maintenance.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

/// A car of the fleet with its photos, papers and maintenance history, and the alerts they raise.
class Voiture
{
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue)
    Q_PROPERTY(QString matricule READ matricule)
    Q_PROPERTY(QString marque READ marque)
    Q_PROPERTY(QString modele READ modele)
    Q_PROPERTY(double prixParJour READ prixParJour)
    Q_PROPERTY(QVariant km READ kmValue)
    Q_PROPERTY(QVariant caution READ cautionValue)
    Q_PROPERTY(QString statut READ statut)
    Q_PROPERTY(bool rentable READ rentable)
    Q_PROPERTY(QVariantList images READ imagesValue)
    Q_PROPERTY(QVariantList documents READ documentsValue)
    Q_PROPERTY(QVariantList maintenances READ maintenancesValue)
    Q_PROPERTY(QVariant deletedAt READ deletedAtValue)
    Q_PROPERTY(QVariant createdAt READ createdAtValue)
    Q_PROPERTY(QVariant updatedAt READ updatedAtValue)
    Q_PROPERTY(QVariant createdBy READ createdByValue)
    Q_PROPERTY(QVariant updatedBy READ updatedByValue)
    Q_PROPERTY(QString displayName READ displayName)
    Q_PROPERTY(QVariant mainImagePath READ mainImagePathValue)
    Q_PROPERTY(QVariantList activeAlerts READ activeAlertsValue)
    Q_PROPERTY(bool hasAlerts READ hasAlerts)

public:
    /// Alert thresholds used when the company configuration gives none.
    static constexpr int DefaultAlertDocDays = 30;
    static constexpr int DefaultAlertMaintDays = 15;
    static constexpr int DefaultAlertMaintKm = 1000;
    static constexpr int DefaultMaintIntervalMonths = 6;

    [[nodiscard]] static Voiture fromJson(const QJsonObject &json);
    /// The car a QVariant holds, none for any other value.
    [[nodiscard]] static std::optional<Voiture> fromVariant(const QVariant &value);
    [[nodiscard]] QJsonObject toJson() const;

    /// The same car with another photo list; creation and update stamps are not carried over.
    [[nodiscard]] Voiture copyWith(const QList<VoitureImage> &images) const;

    [[nodiscard]] std::optional<int> id() const { return _id; }
    [[nodiscard]] const QString &matricule() const { return _matricule; }
    [[nodiscard]] const QString &marque() const { return _marque; }
    [[nodiscard]] const QString &modele() const { return _modele; }
    [[nodiscard]] double prixParJour() const { return _prixParJour; }
    [[nodiscard]] std::optional<int> km() const { return _km; }
    [[nodiscard]] std::optional<double> caution() const { return _caution; }
    [[nodiscard]] const QString &statut() const { return _statut; }
    [[nodiscard]] bool rentable() const { return _rentable; }
    [[nodiscard]] const QList<VoitureImage> &images() const { return _images; }
    [[nodiscard]] const QList<VoitureDocument> &documents() const { return _documents; }
    [[nodiscard]] const QList<VoitureMaintenance> &maintenances() const { return _maintenances; }
    [[nodiscard]] const std::optional<QDateTime> &deletedAt() const { return _deletedAt; }
    [[nodiscard]] const std::optional<QDateTime> &createdAt() const { return _createdAt; }
    [[nodiscard]] const std::optional<QDateTime> &updatedAt() const { return _updatedAt; }
    [[nodiscard]] const std::optional<QString> &createdBy() const { return _createdBy; }
    [[nodiscard]] const std::optional<QString> &updatedBy() const { return _updatedBy; }

    /// "marque modele (matricule)".
    [[nodiscard]] QString displayName() const;
    /// The main photo's path, else the first photo's, none without photos.
    [[nodiscard]] std::optional<QString> mainImagePath() const;

    /// Expired or soon-expiring papers, then due maintenance; each alert is a map with "type"
    /// ("critical" or "warning") and "message". Thresholds come from the loaded company
    /// configuration, else the defaults. Computed afresh at every call, relative to today.
    [[nodiscard]] QVariantList activeAlerts() const;
    /// The same, counted from the given local calendar date.
    [[nodiscard]] QVariantList activeAlerts(const QDate &today) const;
    [[nodiscard]] bool hasAlerts() const;

private:
    [[nodiscard]] QVariant idValue() const;
    [[nodiscard]] QVariant kmValue() const;
    [[nodiscard]] QVariant cautionValue() const;
    [[nodiscard]] QVariantList imagesValue() const;
    [[nodiscard]] QVariantList documentsValue() const;
    [[nodiscard]] QVariantList maintenancesValue() const;
    [[nodiscard]] QVariant deletedAtValue() const;
    [[nodiscard]] QVariant createdAtValue() const;
    [[nodiscard]] QVariant updatedAtValue() const;
    [[nodiscard]] QVariant createdByValue() const;
    [[nodiscard]] QVariant updatedByValue() const;
    [[nodiscard]] QVariant mainImagePathValue() const;
    [[nodiscard]] QVariantList activeAlertsValue() const { return activeAlerts(); }

    std::optional<int> _id;
    QString _matricule;
    QString _marque;
    QString _modele;
    double _prixParJour = 0.0;
    std::optional<int> _km;
    std::optional<double> _caution;
    QString _statut = QStringLiteral("Disponible");
    bool _rentable = true;
    QList<VoitureImage> _images;
    QList<VoitureDocument> _documents;
    QList<VoitureMaintenance> _maintenances;
    std::optional<QDateTime> _deletedAt;
    std::optional<QDateTime> _createdAt;
    std::optional<QDateTime> _updatedAt;
    std::optional<QString> _createdBy;
    std::optional<QString> _updatedBy;
};

Q_DECLARE_METATYPE(Voiture)
