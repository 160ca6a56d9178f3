/*
 * Turns fleet values into texts, colours and maps that views can bind, and reads a typed
 * maintenance sheet back into checked values. Dates held in variants go through dateTimeOf, and
 * car and client documents are reduced to the same facts by factsOf, so one grouping serves both.
 * The functions keep no state between calls; beyond their arguments, some depend on the current
 * time or the company settings.
 */
#include "controllers/voiture/fleet_format.h"

#include "core/utils/company_config_source.h"
#include "core/utils/number_format.h"
#include "data/models/client_document.h"
#include "data/models/voiture_document.h"

#include <QDateTime>
#include <QJSEngine>
#include <QQmlEngine>

#include <optional>

namespace {

std::optional<QDateTime> dateTimeOf(const QVariant &value)
{
    // The exact type is compared, not convertibility, so a text that looks like a date is treated
    // as no date.
    if (value.metaType() == QMetaType::fromType<QDateTime>()) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
    }
    if (value.metaType() == QMetaType::fromType<QDate>()) {
        const QDate d = value.toDate();
        // A plain date becomes the start of that day in local time, which lets it be compared and
        // formatted like a date with a time.
        return d.isValid() ? std::optional<QDateTime>(d.startOfDay()) : std::nullopt;
    }
    return std::nullopt;
}

// What grouping needs from a document of either kind. The original variant is kept so that a group
// hands the document itself to the view.
struct DocumentFacts
{
    QString type;
    std::optional<QDateTime> expiry;
    QVariant value;
};

std::optional<DocumentFacts> factsOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<VoitureDocument>()) {
        const auto doc = value.value<VoitureDocument>();
        return DocumentFacts{doc.typeDocument(), doc.dateExpiration(), value};
    }
    if (value.metaType() == QMetaType::fromType<ClientDocument>()) {
        const auto doc = value.value<ClientDocument>();
        return DocumentFacts{doc.typeDocument(), doc.dateExpiration(), value};
    }
    return std::nullopt;
}

} // namespace

FleetFormat *FleetFormat::create(QQmlEngine *, QJSEngine *)
{
    static auto *instance = new FleetFormat();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QString FleetFormat::price(double value)
{
    return NumberFormat::shortestDecimal(value);
}

QString FleetFormat::optionalPrice(const QVariant &value, const QString &suffix)
{
    // A missing price gives "-" without the suffix, whereas zero is a real price and is printed.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("-");
    return NumberFormat::shortestDecimal(value.toDouble()) + suffix;
}

QString FleetFormat::dateTime(const QVariant &value)
{
    const std::optional<QDateTime> dt = dateTimeOf(value);
    return dt ? dt->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("-");
}

QString FleetFormat::date(const QVariant &value)
{
    // Unlike dateTime(), this does not convert to local time: 31/12 at 23:30 UTC stays 31/12 here,
    // while dateTime() at UTC+1 shows 01/01 at 00:30. No date gives an empty text, not "-".
    const std::optional<QDateTime> dt = dateTimeOf(value);
    return dt ? dt->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDateTime FleetFormat::daysFromNow(int days)
{
    return QDateTime::currentDateTime().addSecs(static_cast<qint64>(days) * 86400);
}

QString FleetFormat::fileName(const QString &path)
{
    // "docs/a.pdf" gives "a.pdf", a path without a slash comes back whole, and one ending in a
    // slash gives an empty name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString FleetFormat::badgeColor(const QString &statut)
{
    if (statut == QLatin1String("Disponible"))
        return QStringLiteral("#10B981");
    if (statut == QLatin1String("Mise en circulation"))
        return QStringLiteral("#3B82F6");
    if (statut == QLatin1String("Contrat en cours"))
        return QStringLiteral("#F97316");
    if (statut == QLatin1String("Maintenance"))
        return QStringLiteral("#EF4444");
    return QStringLiteral("#9E9E9E");
}

QString FleetFormat::statusCardColor(const QString &statut)
{
    if (statut == QLatin1String("Inactif"))
        return QStringLiteral("#9E9E9E");
    if (statut == QLatin1String("Maintenance"))
        return QStringLiteral("#F59E0B");
    // QStringLiteral is needed for the accent: QLatin1String would read the two UTF-8 bytes of "é"
    // as two characters and never match.
    if (statut == QStringLiteral("Louée"))
        return QStringLiteral("#EF4444");
    return QStringLiteral("#10B981");
}

QString FleetFormat::emptyText(const QString &searchQuery, const QString &alertFilter)
{
    // The search text takes precedence, so with both a search and an alert filter set only the
    // search is named.
    if (!searchQuery.isEmpty())
        return QStringLiteral("Aucun résultat pour '") + searchQuery + QLatin1Char('\'');
    if (alertFilter == QLatin1String("Tous"))
        return QStringLiteral("Aucun véhicule dans la flotte");
    return QStringLiteral("Aucun véhicule avec l'alerte '") + alertFilter + QLatin1Char('\'');
}

QVariantList FleetFormat::groups(const QVariantList &documents, bool emptyAsOther)
{
    // QHash has no stable order, so this list records the types as they first appear and the
    // groups come out in that order.
    QStringList order;
    QHash<QString, QVariantList> members;
    QHash<QString, std::optional<QDateTime>> earliest;
    for (const QVariant &value : documents) {
        const std::optional<DocumentFacts> facts = factsOf(value);
        if (!facts)
            continue;
        QString type = facts->type;
        // Untyped documents join those whose type is already "Autre"; without the flag they form a
        // group with an empty type.
        if (emptyAsOther && type.isEmpty())
            type = QStringLiteral("Autre");
        if (!members.contains(type))
            order.append(type);
        members[type].append(facts->value);
        // Indexing creates an empty entry, so a group without dates has no expiry and is not
        // marked expired. With 10/03, no date and 05/01 of the same year, the group ends up with
        // 05/01.
        std::optional<QDateTime> &first = earliest[type];
        if (facts->expiry && (!first || *facts->expiry < *first))
            first = facts->expiry;
    }
    // Read once, so that all groups are judged against the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    QVariantList out;
    for (const QString &type : order) {
        const std::optional<QDateTime> &first = earliest.value(type);
        out.append(QVariantMap{{QStringLiteral("type"), type},
                               {QStringLiteral("documents"), members.value(type)},
                               {QStringLiteral("expiry"), first ? first->toString(QStringLiteral("dd/MM/yyyy")) : QString()},
                               {QStringLiteral("expired"), first && *first < now}});
    }
    return out;
}

QVariantList FleetFormat::documentGroups(const QVariantList &documents)
{
    return groups(documents, true);
}

QVariantList FleetFormat::exactDocumentGroups(const QVariantList &documents)
{
    return groups(documents, false);
}

QString FleetFormat::nextServiceKm(const QString &type, const QString &kmText)
{
    // Only a type containing "vidange", in any letter case, gets a proposal; others give an empty
    // text.
    if (!type.toLower().contains(QLatin1String("vidange")))
        return {};
    const NumberFormat::TypedNumber<int> km = NumberFormat::readTypedWholeNumber(kmText);
    // An unreadable mileage counts as 0, so the proposal is then the interval alone. With 45000
    // typed and 10000 configured the result is "55000"; the built-in interval applies only when no
    // threshold is configured.
    const int base = km.isNumber() ? km.value : 0;
    int interval = DefaultIntervalKm;
    if (const CompanyConfigSource *source = CompanyConfigSource::current()) {
        if (const std::optional<int> configured = source->alertThreshold(QStringLiteral("defaultMaintIntervalKm")))
            interval = *configured;
    }
    return QString::number(base + interval);
}

QVariantMap FleetFormat::readMaintenanceSheet(const QVariantMap &sheet)
{
    // A refusal carries only "ok" and "message", a success only "ok" and "values", so callers must
    // test "ok" first. The checks run in order and the first failure decides the message.
    const auto refuse = [](const QString &message) {
        return QVariantMap{{QStringLiteral("ok"), false}, {QStringLiteral("message"), message}};
    };
    const QString type = sheet.value(QStringLiteral("type")).toString();
    const QString kmText = sheet.value(QStringLiteral("km")).toString();
    const QString costText = sheet.value(QStringLiteral("cost")).toString();
    const QString nextKmText = sheet.value(QStringLiteral("nextKm")).toString();
    if (type.isEmpty() || kmText.isEmpty() || costText.isEmpty())
        return refuse(QStringLiteral("Veuillez remplir les champs obligatoires (Type, KM, Coût)"));
    const NumberFormat::TypedNumber<int> km = NumberFormat::readTypedWholeNumber(kmText);
    if (!km.isNumber())
        return refuse(QStringLiteral("KM Actuel : nombre entier attendu"));
    const NumberFormat::TypedNumber<double> cost = NumberFormat::readTypedDecimal(costText);
    if (!cost.isNumber())
        return refuse(QStringLiteral("Coût (DH) : nombre attendu"));
    const NumberFormat::TypedNumber<int> nextKm = NumberFormat::readTypedWholeNumber(nextKmText);
    // The next mileage is optional, so only invalid text is refused here. Text that is neither a
    // number nor invalid passes, and the "nextKm" key is then left out below.
    if (nextKm.isInvalid())
        return refuse(QStringLiteral("À (KM) : nombre entier attendu"));
    QVariantMap values{{QStringLiteral("type"), type},
                       {QStringLiteral("kilometrage"), km.value},
                       {QStringLiteral("cout"), cost.value},
                       {QStringLiteral("date"), sheet.value(QStringLiteral("date"))},
                       {QStringLiteral("category"), sheet.value(QStringLiteral("category"))},
                       {QStringLiteral("description"), sheet.value(QStringLiteral("description"))},
                       {QStringLiteral("nextDate"), sheet.value(QStringLiteral("nextDate"))}};
    if (nextKm.isNumber())
        values.insert(QStringLiteral("nextKm"), nextKm.value);
    return {{QStringLiteral("ok"), true}, {QStringLiteral("values"), values}};
}

#include "moc_fleet_format.cpp"
