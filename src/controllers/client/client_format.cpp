/*
 * Turns client record values into the texts, colours and icon names that the client screens show.
 * The methods are static and keep no data between calls, so they can be called in any order; the
 * one shared object exists to be handed to QML. Values arrive as QVariant because a field may be
 * missing, and orPlaceholder and dateTimeOf are where a missing value is sorted out: the contact,
 * CIN and ICE texts go through the first, the date texts through the second.
 */
#include "controllers/client/client_format.h"

#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"
#include "data/models/voiture.h"

#include <QDateTime>
#include <QJSEngine>
#include <QQmlEngine>
#include <QVariantMap>

#include <cmath>

namespace {

// The stored type has to match exactly, so a number is not converted into a date. Every other type
// gives an invalid QDateTime, which the callers test with isValid() to choose their placeholder.
QDateTime dateTimeOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return value.toDateTime();
    // A plain date becomes the start of that day in local time, so formatting it gives the same
    // day back.
    if (value.metaType() == QMetaType::fromType<QDate>())
        return value.toDate().startOfDay();
    // A date the record carries as the server's text ("2015-03-12T00:00:00+00:00").
    if (value.metaType() == QMetaType::fromType<QString>())
        return IsoDate::parse(value.toString()).value_or(QDateTime());
    return {};
}

} // namespace

ClientFormat *ClientFormat::create(QQmlEngine *, QJSEngine *)
{
    // Built at the first call and then returned to every engine that asks. CppOwnership is set
    // because a QML engine could otherwise delete an object it did not create while this static
    // pointer still refers to it.
    static auto *instance = new ClientFormat();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QVariantList ClientFormat::searchColumns(const QString &typeFilter)
{
    const auto column = [](const char *value, const QString &label) {
        return QVariantMap{{QStringLiteral("value"), QLatin1String(value)}, {QStringLiteral("label"), label}};
    };
    if (typeFilter == QLatin1String("Entreprise"))
        return {column("all", QStringLiteral("Tous")), column("nom", QStringLiteral("Nom / Société")),
                column("ICE", QStringLiteral("ICE")), column("IF", QStringLiteral("Identifiant Fiscal")),
                column("RC", QStringLiteral("RC")), column("telephone", QStringLiteral("Téléphone"))};
    if (typeFilter == QLatin1String("Particulier"))
        return {column("all", QStringLiteral("Tous")), column("nom", QStringLiteral("Nom")),
                column("CIN", QStringLiteral("CIN")), column("telephone", QStringLiteral("Téléphone"))};
    // Without one of the two known types, the list offers the columns of both companies and
    // individuals.
    return {column("all", QStringLiteral("Tous")), column("nom", QStringLiteral("Nom / Société")),
            column("telephone", QStringLiteral("Téléphone")), column("CIN", QStringLiteral("CIN")),
            column("ICE", QStringLiteral("ICE")), column("IF", QStringLiteral("I.F")), column("RC", QStringLiteral("RC"))};
}

QString ClientFormat::searchHint(const QString &typeFilter)
{
    if (typeFilter == QLatin1String("Entreprise"))
        return QStringLiteral("Rechercher une société...");
    if (typeFilter == QLatin1String("Particulier"))
        return QStringLiteral("Rechercher un particulier...");
    return QStringLiteral("Rechercher un client...");
}

QString ClientFormat::typeColor(const QString &typeClient)
{
    return typeClient == QLatin1String("Entreprise") ? QStringLiteral("#6366F1") : QStringLiteral("#14B8A6");
}

QString ClientFormat::amount(double value)
{
    // Halves round away from zero, so 1250.5 gives "1251 DH". A value such as -0.4 rounds to
    // negative zero, which compares equal to 0.0 and is replaced by it, so that no minus sign can
    // reach the text.
    const double rounded = std::round(value);
    return NumberFormat::fixed(rounded == 0.0 ? 0.0 : rounded, 0) + QStringLiteral(" DH");
}

QString ClientFormat::rating(const QVariant &value, double fallback)
{
    // The fallback stands in for a missing value, not for a low one: a stored 0 is present and
    // gives "0.0".
    const bool present = value.isValid() && !value.isNull() && value.canConvert<double>();
    return NumberFormat::fixed(present ? value.toDouble() : fallback, 1);
}

QString ClientFormat::initial(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

bool ClientFormat::canDelete(int rentalCount)
{
    return rentalCount < 1;
}

QString ClientFormat::orPlaceholder(const QVariant &value, const QString &placeholder)
{
    // An invalid or null value becomes an empty text, so both cases and a stored empty string end
    // in the placeholder. A numeric 0 is kept as "0".
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    return text.isEmpty() ? placeholder : text;
}

QString ClientFormat::contact(const QVariant &telephone, const QVariant &cin)
{
    // The inner call settles the CIN first and its result serves as the placeholder for the phone,
    // which is how the order of preference is made.
    return orPlaceholder(telephone, orPlaceholder(cin, QString()));
}

QString ClientFormat::cinOrIce(const QVariant &cin, const QVariant &ice)
{
    return orPlaceholder(cin, orPlaceholder(ice, QStringLiteral("-")));
}

QString ClientFormat::shortDate(const QVariant &value)
{
    const QDateTime dt = dateTimeOf(value);
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yy")) : QStringLiteral("-");
}

QString ClientFormat::date(const QVariant &value, const QString &placeholder)
{
    const QDateTime dt = dateTimeOf(value);
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy")) : placeholder;
}

QString ClientFormat::period(const QVariant &start, const QVariant &end)
{
    // Each side falls back separately, so a rental without an end reads "12/03/2015 → --".
    return date(start, QStringLiteral("--")) + QStringLiteral(" → ") + date(end, QStringLiteral("--"));
}

QString ClientFormat::documentName(const QVariant &notes, const QString &filePath)
{
    const QString text = notes.isValid() && !notes.isNull() ? notes.toString() : QString();
    if (!text.isEmpty())
        return text;
    // With no slash the index is -1 and the whole path is the name; "docs/scan.pdf" gives
    // "scan.pdf".
    const qsizetype slash = filePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? filePath : filePath.mid(slash + 1);
}

QString ClientFormat::documentIcon(const QString &type)
{
    const QString lower = type.toLower();
    if (lower == QLatin1String("cin"))
        return QStringLiteral("badge");
    if (lower == QLatin1String("permis"))
        return QStringLiteral("person");
    if (lower == QLatin1String("passport"))
        return QStringLiteral("language");
    if (lower == QLatin1String("rc"))
        return QStringLiteral("business");
    return QStringLiteral("document");
}

QString ClientFormat::statusColor(const QString &status)
{
    // Lowering the case covers accented letters too, so "TERMINÉ" matches. The literals compared
    // are QStringLiteral because a Latin-1 view would misread the UTF-8 bytes of "é".
    const QString lower = status.toLower();
    if (lower == QStringLiteral("en cours"))
        return QStringLiteral("#2196F3");
    if (lower == QStringLiteral("terminé"))
        return QStringLiteral("#4CAF50");
    if (lower == QStringLiteral("annulé"))
        return QStringLiteral("#F44336");
    if (lower == QStringLiteral("brouillon"))
        return QStringLiteral("#9E9E9E");
    return QStringLiteral("#6366F1");
}

QString ClientFormat::carName(const QVariant &voiture)
{
    // Only a QVariant holding exactly a Voiture is read; null or another type gives the fallback
    // text.
    if (voiture.metaType() == QMetaType::fromType<Voiture>())
        return voiture.value<Voiture>().displayName();
    return QStringLiteral("Véhicule inconnu");
}

#include "moc_client_format.cpp"
