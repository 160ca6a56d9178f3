/*
 * Reads and writes a car's data and works out which document and maintenance alerts it has on a
 * given day. The alert path first fetches the limits from the current configuration source,
 * falling back to constants, then checks each document, then reduces the maintenance records to
 * one per kind and checks those by date and by mileage. Alerts are recomputed at each call and not
 * stored, so they follow the configuration and the date. The remaining methods derive display
 * values or wrap fields for the Qt properties.
 */
#include "data/models/voiture.h"

#include "core/utils/company_config_source.h"
#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "data/models/model_fields.h"

#include <QHash>
#include <QStringList>
#include <cstdlib>

using namespace JsonReaders;
using ModelFields::toVariant;

namespace {

// The limits used by one alert computation. Members start at the Voiture constants, so a
// default-built struct is a complete set.
struct AlertThresholds
{
    int docDays = Voiture::DefaultAlertDocDays;
    int maintDays = Voiture::DefaultAlertMaintDays;
    int maintKm = Voiture::DefaultAlertMaintKm;
    int months = Voiture::DefaultMaintIntervalMonths;
};

// Gets the limits from the configuration source under four keys; each missing value falls back on
// its own, so configured and default limits can be mixed.
AlertThresholds currentThresholds()
{
    AlertThresholds thresholds;
    // If a later lookup throws, the limits already copied are dropped as well, because the handler
    // returns a fresh struct.
    try {
        const CompanyConfigSource *source = CompanyConfigSource::current();
        // No source registered is a normal case here, not an error.
        if (!source)
            return thresholds;
        thresholds.docDays = source->alertThreshold(QStringLiteral("alertDocDays")).value_or(thresholds.docDays);
        thresholds.maintDays = source->alertThreshold(QStringLiteral("alertMaintDays")).value_or(thresholds.maintDays);
        thresholds.maintKm = source->alertThreshold(QStringLiteral("alertMaintKm")).value_or(thresholds.maintKm);
        thresholds.months
            = source->alertThreshold(QStringLiteral("defaultMaintIntervalMonths")).value_or(thresholds.months);
    } catch (...) {
        // A configuration that cannot be read must not hide the alerts: the defaults apply.
        return AlertThresholds{};
    }
    return thresholds;
}

// The type must be Latin-1 text; callers here pass "critical" or "warning".
QVariantMap alert(const char *type, const QString &message)
{
    return {{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("message"), message}};
}

// A record date counts by the calendar date it holds (its UTC date when it was read with a zone).
qint64 daysFrom(const QDate &from, const QDateTime &to)
{
    // Signed: positive when the record date lies after the given day, negative when before. From
    // 10 May to 7 May gives -3.
    return from.daysTo(to.date());
}

} // namespace

// Required texts fall back to an empty string and the price to 0.0, so a car is returned even from
// an empty object; callers cannot tell a missing price from a zero one.
Voiture Voiture::fromJson(const QJsonObject &json)
{
    Voiture car;
    car._id = readInt(json, QStringLiteral("id"));
    car._matricule = readText(json, QStringLiteral("matricule")).value_or(QString());
    car._marque = readText(json, QStringLiteral("marque")).value_or(QString());
    car._modele = readText(json, QStringLiteral("modele")).value_or(QString());
    car._prixParJour = readDecimal(json, QStringLiteral("prixParJour")).value_or(0.0);
    car._km = readInt(json, QStringLiteral("km"));
    car._caution = readDecimal(json, QStringLiteral("caution"));
    // Without a status the car counts as "Disponible", and without the next key as rentable.
    car._statut = readText(json, QStringLiteral("statut")).value_or(QStringLiteral("Disponible"));
    car._rentable = readBool(json, QStringLiteral("rentable")).value_or(true);
    car._images = ModelFields::readObjectList<VoitureImage>(json, QStringLiteral("images"));
    car._documents = ModelFields::readObjectList<VoitureDocument>(json, QStringLiteral("documents"));
    car._maintenances = ModelFields::readObjectList<VoitureMaintenance>(json, QStringLiteral("maintenances"));
    car._deletedAt = IsoDate::readStrictText(json, QStringLiteral("deletedAt"));
    car._createdAt = IsoDate::readTextForm(json, QStringLiteral("createdAt"));
    car._updatedAt = IsoDate::readTextForm(json, QStringLiteral("updatedAt"));
    car._createdBy = readAuthorName(json, QStringLiteral("createdBy"));
    car._updatedBy = readAuthorName(json, QStringLiteral("updatedBy"));
    return car;
}

std::optional<Voiture> Voiture::fromVariant(const QVariant &value)
{
    return ModelFields::fromVariant<Voiture>(value);
}

// Writes a subset of what fromJson reads. Mileage, status, the three lists and the tracking fields
// are left out, so this output cannot serve as a full copy of the car.
QJsonObject Voiture::toJson() const
{
    QJsonObject json;
    ModelFields::insertIfSet(json, QStringLiteral("id"), _id);
    json.insert(QStringLiteral("matricule"), _matricule);
    json.insert(QStringLiteral("marque"), _marque);
    json.insert(QStringLiteral("modele"), _modele);
    json.insert(QStringLiteral("prixParJour"), _prixParJour);
    // An unset deposit still gets its key, unlike an unset id.
    json.insert(QStringLiteral("caution"), ModelFields::orNull(_caution));
    json.insert(QStringLiteral("rentable"), _rentable);
    return json;
}

// Keeps everything else, including the id and _deletedAt, but clears the creation and update
// details along with replacing the images.
Voiture Voiture::copyWith(const QList<VoitureImage> &images) const
{
    Voiture copy = *this;
    copy._images = images;
    copy._createdAt.reset();
    copy._updatedAt.reset();
    copy._createdBy.reset();
    copy._updatedBy.reset();
    return copy;
}

QString Voiture::displayName() const
{
    return _marque + QLatin1Char(' ') + _modele + QStringLiteral(" (") + _matricule + QLatin1Char(')');
}

// The first image flagged as main wins if several are; with none flagged, the first in the list is
// used.
std::optional<QString> Voiture::mainImagePath() const
{
    if (_images.isEmpty())
        return std::nullopt;
    for (const VoitureImage &image : _images) {
        if (image.isMain())
            return image.imagePath();
    }
    return _images.first().imagePath();
}

QVariantList Voiture::activeAlerts() const
{
    // Uses the machine's local date; the overload below takes the day as a parameter, which gives
    // repeatable results.
    return activeAlerts(QDate::currentDate());
}

QVariantList Voiture::activeAlerts(const QDate &today) const
{
    // Read once so that all checks in this call use the same limits.
    const AlertThresholds thresholds = currentThresholds();
    QVariantList alerts;

    for (const VoitureDocument &document : _documents) {
        if (!document.dateExpiration())
            continue;
        const qint64 daysLeft = daysFrom(today, *document.dateExpiration());
        // The expiry day itself is not yet expired: 0 days left falls to the warning branch if the
        // limit is at least 0. With a limit of 30, 30 days left warns and 31 does not.
        if (daysLeft < 0) {
            alerts.append(alert("critical", document.typeDocument() + QStringLiteral(" expired ")
                                                + QString::number(-daysLeft) + QStringLiteral(" jours")));
        } else if (daysLeft <= thresholds.docDays) {
            alerts.append(alert("warning", document.typeDocument() + QStringLiteral(" expire dans ")
                                               + QString::number(daysLeft) + QStringLiteral(" jours")));
        }
    }

    // Returns the document alerts alone; the rest of the method concerns maintenance.
    if (_maintenances.isEmpty())
        return alerts;

    // One record per kind of work: the latest service wins, kinds stay in order of first appearance.
    const QDateTime undated(QDate(2000, 1, 1), QTime(0, 0));
    // QHash has no defined iteration order, so this list keeps the alert order stable.
    QStringList kinds;
    QHash<QString, VoitureMaintenance> latest;
    for (const VoitureMaintenance &record : _maintenances) {
        const QString &kind = record.typeMaintenance();
        const auto found = latest.constFind(kind);
        if (found == latest.constEnd()) {
            kinds.append(kind);
            // First record of its kind, accepted even without a date. In the comparison below an
            // undated record counts as 1 January 2000, so a later-dated one replaces it. The test
            // is strict, so on equal dates the earlier entry in the list stays.
            latest.insert(kind, record);
        } else if (record.dateMaintenance().value_or(undated) > found->dateMaintenance().value_or(undated)) {
            latest.insert(kind, record);
        }
    }

    for (const QString &kind : std::as_const(kinds)) {
        // operator[] would insert a default record for an unknown key, but each entry in kinds was
        // added together with its hash entry.
        const VoitureMaintenance &record = latest[kind];
        const QString prefix = QStringLiteral("Maintenance (") + kind + QLatin1Char(')');
        // Set by a date-based alert to hold back the softer mileage warning for the same kind.
        bool dateAlert = false;
        // A planned date takes precedence: when it is set but still far off, the elapsed-time rule
        // below is not tried.
        if (record.nextMaintenanceDate()) {
            const qint64 daysLeft = daysFrom(today, *record.nextMaintenanceDate());
            if (daysLeft < 0) {
                alerts.append(alert("critical", prefix + QStringLiteral(" overdue")));
                dateAlert = true;
            } else if (daysLeft <= thresholds.maintDays) {
                alerts.append(alert("warning", prefix + QStringLiteral(" in ") + QString::number(daysLeft)
                                                   + QStringLiteral(" j.")));
                dateAlert = true;
            }
        } else if (record.dateMaintenance()) {
            // Negated to count days since the service; a service dated in the future gives a
            // negative number.
            const qint64 elapsed = -daysFrom(today, *record.dateMaintenance());
            // A month counts as 30 days, so 6 months means 180: a service on 1 January 2024 is 182
            // days old on 1 July and triggers the alert. Widening to qint64 first keeps the
            // product from overflowing int.
            if (elapsed >= qint64(thresholds.months) * 30) {
                alerts.append(alert("critical", prefix + QStringLiteral(" required (+")
                                                    + QString::number(thresholds.months) + QStringLiteral(" mois)")));
                dateAlert = true;
            }
        }

        // Needs both the target and the car's current mileage; without either, the kind is judged
        // by date alone.
        if (record.nextMaintenanceKm() && _km) {
            // At 49,500 km with a target of 50,000, 500 remain, which warns under a limit of 1000
            // unless a date alert exists. At 50,200 the result is -200, and that critical alert is
            // added even beside a date alert.
            const qint64 remaining = qint64(*record.nextMaintenanceKm()) - *_km;
            if (remaining < 0) {
                alerts.append(alert("critical", prefix + QStringLiteral(" overdue ") + QString::number(-remaining)
                                                    + QStringLiteral(" km")));
            } else if (remaining <= thresholds.maintKm && !dateAlert) {
                alerts.append(alert("warning", prefix + QStringLiteral(" in ") + QString::number(remaining)
                                                   + QStringLiteral(" km")));
            }
        }
    }
    return alerts;
}

bool Voiture::hasAlerts() const
{
    // Builds the complete list just to test it, so callers that also need the alerts should call
    // activeAlerts() once and keep the result.
    return !activeAlerts().isEmpty();
}

QVariant Voiture::idValue() const { return toVariant(_id); }
QVariant Voiture::kmValue() const { return toVariant(_km); }
QVariant Voiture::cautionValue() const { return toVariant(_caution); }
// The lists become QVariantLists so that property readers can walk them without knowing the
// element types.
QVariantList Voiture::imagesValue() const { return ModelFields::toVariantList(_images); }
QVariantList Voiture::documentsValue() const { return ModelFields::toVariantList(_documents); }
QVariantList Voiture::maintenancesValue() const { return ModelFields::toVariantList(_maintenances); }
QVariant Voiture::deletedAtValue() const { return toVariant(_deletedAt); }
QVariant Voiture::createdAtValue() const { return toVariant(_createdAt); }
QVariant Voiture::updatedAtValue() const { return toVariant(_updatedAt); }
QVariant Voiture::createdByValue() const { return toVariant(_createdBy); }
QVariant Voiture::updatedByValue() const { return toVariant(_updatedBy); }
// Computed from the images at each read, not stored.
QVariant Voiture::mainImagePathValue() const { return toVariant(mainImagePath()); }

#include "moc_voiture.cpp"
