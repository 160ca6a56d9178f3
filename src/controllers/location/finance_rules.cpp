/*
 * Turns payments, invoices and rentals into the texts and flags of the finance cards, and turns
 * dialog input back into request values. The functions keep no state between calls: their results
 * come from the arguments, fixed tables and, for dates, the local time zone. Small helpers supply
 * the fallbacks for missing names, ids and dates, and the card builders gather them into maps. The
 * deposit predicates build on each other, so the list filter and the card flags share one reading
 * of a rental.
 */
#include "controllers/location/finance_rules.h"

#include "controllers/finance/facture_controller.h"
#include "core/utils/date_format.h"
#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"

#include "core/utils/qml_value.h"

#include <algorithm>
#include <cmath>

namespace FinanceRules {

namespace {

// A missing id becomes an invalid QVariant, which a page can tell from an id of 0.
QVariant optionalId(std::optional<int> id)
{
    return id ? QVariant(*id) : QVariant();
}

// The time is converted to local before formatting, so a UTC time late in the evening can show the
// next day. A missing or invalid date gives "-".
QString dateText(const std::optional<QDateTime> &date, const QString &pattern)
{
    return date && date->isValid() ? DateFormat::format(date->toLocalTime(), pattern) : QStringLiteral("-");
}

QString clientName(const Location &rental)
{
    return rental.client() ? rental.client()->nom() : QString();
}

QString carName(const Location &rental)
{
    return rental.voiture() ? rental.voiture()->displayName() : QString();
}

// Id 12 gives "Contrat #12" and a missing id "Contrat #?". The deposit and extras cards build
// their own tag and leave the number out instead.
QString contractTag(std::optional<int> id)
{
    return QStringLiteral("Contrat #") + (id ? QString::number(*id) : QStringLiteral("?"));
}

} // namespace

// The order matters: paiementDialog() uses a code's place in this list as the selected index. The
// list is built once, so the returned reference stays valid.
const QStringList &paymentCodes()
{
    static const QStringList codes{QStringLiteral("espece"), QStringLiteral("TPE"), QStringLiteral("cheque"),
                                   QStringLiteral("virement")};
    return codes;
}

// The codes are compared exactly, case included. A missing code equals none of them and falls
// through to the wallet.
QString methodIcon(const std::optional<QString> &code)
{
    if (code == QLatin1String("espece"))
        return QStringLiteral("money");
    if (code == QLatin1String("TPE"))
        return QStringLiteral("badge");
    if (code == QLatin1String("cheque"))
        return QStringLiteral("document");
    if (code == QLatin1String("virement"))
        return QStringLiteral("business");
    return QStringLiteral("account_balance_wallet");
}

// A missing amount is shown as zero, so a card cannot tell it from a real 0.
QString amountText(std::optional<double> amount)
{
    return NumberFormat::fixed(amount.value_or(0.0), 2) + QStringLiteral(" DH");
}

QVariantMap receiptCard(const Paiement &paiement)
{
    const std::optional<Location> &rental = paiement.location();
    // A missing rental, a rental without a client and an empty name all end in the same fallback
    // text; the car below works alike.
    QString client = rental ? clientName(*rental) : QString();
    if (client.isEmpty())
        client = QStringLiteral("Client inconnu");
    QString car = rental ? carName(*rental) : QString();
    if (car.isEmpty())
        car = QStringLiteral("Véhicule n/a");
    const QString notes = paiement.notes().value_or(QString());
    return {
        {QStringLiteral("contract"), contractTag(paiement.locationId())},
        {QStringLiteral("amount"), amountText(paiement.montant())},
        {QStringLiteral("client"), client},
        {QStringLiteral("car"), car},
        {QStringLiteral("date"), dateText(paiement.datePaiement(), QStringLiteral("dd/MM/yyyy HH:mm"))},
        {QStringLiteral("method"), paiement.methodeLabel()},
        {QStringLiteral("methodIcon"), methodIcon(paiement.methodePaiement())},
        {QStringLiteral("receipt"), QStringLiteral("Reçu #") + (paiement.id() ? QString::number(*paiement.id()) : QString())},
        {QStringLiteral("notes"), notes.trimmed().isEmpty() ? QString() : notes},
        {QStringLiteral("rentalId"), optionalId(paiement.locationId())},
    };
}

QDate pickerFirstDay()
{
    return {2020, 1, 1};
}

QDate pickerLastDay(const QDate &today)
{
    return today.addDays(365);
}

// std::clamp needs its lower bound not to exceed the upper one, which holds for any today from 1
// January 2019 on, since 365 days later is 1 January 2020. It returns a reference into its
// arguments, and the return copies the day before those temporaries end.
QDate clampToPicker(const QDate &day, const QDate &today)
{
    return std::clamp(day, pickerFirstDay(), pickerLastDay(today));
}

QVariantMap paiementDialog(const Paiement &paiement, const QDateTime &now)
{
    const QString method = paiement.methodePaiement().value_or(QStringLiteral("espece"));
    // An invalid stored date is treated like a missing one. This value keeps its own time zone;
    // just the picker day and the shown text are converted to local time.
    const QDateTime date = paiement.datePaiement() && paiement.datePaiement()->isValid() ? *paiement.datePaiement() : now;
    const QDate start = clampToPicker(date.toLocalTime().date(), now.toLocalTime().date());
    return {
        {QStringLiteral("amount"), paiement.montant() ? NumberFormat::shortestDecimal(*paiement.montant()) : QString()},
        {QStringLiteral("notes"), paiement.notes().value_or(QString())},
        {QStringLiteral("method"), method},
        {QStringLiteral("methodIndex"), std::max<int>(0, static_cast<int>(paymentCodes().indexOf(method)))},
        {QStringLiteral("date"), date},
        {QStringLiteral("dateText"), DateFormat::format(date.toLocalTime(), QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("pickerStart"), QDateTime(start, QTime(0, 0))},
    };
}

std::optional<QVariantMap> paiementEditBody(const QString &amountText, const QString &method, const QDateTime &date,
                                            const QString &notes)
{
    // Only a point separates decimals here: "12,5" is refused and the dialog stays open.
    const std::optional<double> amount = NumberFormat::parseDecimal(amountText);
    if (!amount)
        return std::nullopt;
    // Empty notes are sent too, as an empty text, so a cleared field is part of the request.
    return QVariantMap{{QStringLiteral("montant"), *amount},
                       {QStringLiteral("methodePaiement"), method},
                       {QStringLiteral("datePaiement"), IsoDate::toIsoString(date)},
                       {QStringLiteral("notes"), notes}};
}

bool isCompanyInvoice(const Facture &facture)
{
    // Both spellings are matched exactly; a missing or different type counts as a private client.
    return facture.typeClient() == QLatin1String("societe") || facture.typeClient() == QLatin1String("Entreprise");
}

QVariantMap invoiceCard(const Facture &facture)
{
    const bool company = isCompanyInvoice(facture);
    const QString client = facture.nomClient().value_or(QString());
    const QString vehicle = facture.vehiculeInfo().value_or(QString());
    // An invoice without a number falls back to its id, such as "#12", or "#0" when it has no id
    // either.
    const QString number = facture.numeroFacture() && !facture.numeroFacture()->isEmpty()
                               ? *facture.numeroFacture()
                               : QStringLiteral("#") + QString::number(facture.id().value_or(0));
    return {
        {QStringLiteral("client"), client.isEmpty() ? QStringLiteral("Client Inconnu") : client},
        {QStringLiteral("tag"), company ? QStringLiteral("SOCIÉTÉ") : QStringLiteral("PARTICULIER")},
        {QStringLiteral("isCompany"), company},
        {QStringLiteral("vehicle"), vehicle.isEmpty() ? QStringLiteral("Véhicule non spécifié") : vehicle},
        {QStringLiteral("number"), QStringLiteral("Facture ") + number},
        {QStringLiteral("date"), dateText(facture.dateFacture(), QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("total"), amountText(facture.totalTtc())},
        {QStringLiteral("tax"), QStringLiteral("TVA incluse (") + NumberFormat::fixed(FactureController::DefaultTvaRate, 1)
                                    + QStringLiteral("%)")},
        {QStringLiteral("rentalId"), optionalId(facture.locationId())},
    };
}

bool holdsDeposit(const Location &rental)
{
    // Either sign is enough: an amount of 0 with the type "Aucune garantie" is still listed, and
    // noGuarantee() then keeps it from being flagged.
    return rental.montantCaution().value_or(0.0) > 0 || !rental.typeCaution().value_or(QString()).isEmpty();
}

bool noGuarantee(const Location &rental)
{
    return rental.typeCaution() == QStringLiteral("Aucune garantie");
}

bool depositToReturn(const Location &rental)
{
    if (rental.statut().toLower() != QStringLiteral("terminé"))
        return false;
    // A status that is present but empty is not the same as an absent one: it does not count as
    // still to return.
    return !rental.statutCaution() || rental.statutCaution()->toLower() == QLatin1String("retenu");
}

bool depositFlagged(const Location &rental)
{
    return depositToReturn(rental) && !noGuarantee(rental);
}

QString searchHaystack(const Location &rental)
{
    // Kept apart by a newline, which no typed search holds, so no match spans two fields.
    return clientName(rental).toLower() + QLatin1Char('\n') + carName(rental).toLower() + QLatin1Char('\n')
         + (rental.id() ? QString::number(*rental.id()) : QString());
}

bool depositShown(const Location &rental, const QString &haystack, const QString &lowerSearch, const QString &type)
{
    // The cheap test on the rental comes first. The search is a plain substring match, so "42"
    // finds the ids 42 and 142, while the type must be equal to the letter.
    if (!holdsDeposit(rental))
        return false;
    if (!lowerSearch.isEmpty() && !haystack.contains(lowerSearch))
        return false;
    return type.isEmpty() || rental.typeCaution() == type;
}

QString depositDialogStatus(const std::optional<QString> &statutCaution)
{
    static const QStringList words{QStringLiteral("Retenu"), QStringLiteral("Restitué"), QStringLiteral("Confisqué")};
    // The match is exact, case included, so the dialog receives a word it can select.
    return statutCaution && words.contains(*statutCaution) ? *statutCaution : words.first();
}

QVariantMap depositCard(const Location &rental)
{
    const QStringList photos = rental.imagesCaution().value_or(QStringList());
    const QString type = rental.typeCaution().value_or(QString());
    const QString status = rental.statutCaution().value_or(QString());
    // A missing id leaves the number out of both titles, while "rentalId" becomes null.
    const QString id = rental.id() ? QString::number(*rental.id()) : QString();
    return {
        {QStringLiteral("contract"), QStringLiteral("Contrat #") + id},
        {QStringLiteral("title"), carName(rental) + QStringLiteral(" - ") + clientName(rental)},
        {QStringLiteral("type"), QStringLiteral("Type: ") + (type.isEmpty() ? QStringLiteral("N/A") : type)},
        {QStringLiteral("amount"), amountText(rental.montantCaution())},
        {QStringLiteral("status"), QStringLiteral("Statut: ") + (status.isEmpty() ? QStringLiteral("Inconnu") : status)},
        {QStringLiteral("noGuarantee"), noGuarantee(rental)},
        {QStringLiteral("toReturn"), depositToReturn(rental)},
        {QStringLiteral("flagged"), depositFlagged(rental)},
        {QStringLiteral("photos"), photos},
        {QStringLiteral("photoTitle"), QStringLiteral("Garantie - Contrat #") + id},
        {QStringLiteral("dialogStatus"), depositDialogStatus(rental.statutCaution())},
        {QStringLiteral("rentalId"), optionalId(rental.id())},
    };
}

bool hasExtraFees(const Location &rental)
{
    // Missing, zero and negative fees are all left out, so the extras total adds positive amounts
    // alone.
    return rental.fraisSupplementaires().value_or(0.0) > 0;
}

QVariantMap extraCard(const Location &rental)
{
    return {
        {QStringLiteral("contract"), QStringLiteral("Contrat #") + (rental.id() ? QString::number(*rental.id()) : QString())},
        {QStringLiteral("title"), carName(rental) + QStringLiteral(" - ") + clientName(rental)},
        {QStringLiteral("fees"), QStringLiteral("Frais supplémentaires générés: ") + amountText(rental.fraisSupplementaires())},
        {QStringLiteral("rentalId"), optionalId(rental.id())},
    };
}

std::optional<int> tabIndexFromArguments(const QVariant &arguments)
{
    const QVariantMap map = QmlValue::plain(arguments).toMap();
    // A missing key gives an invalid variant, which ends in the default case below and asks for no
    // tab.
    const QVariant value = map.value(QStringLiteral("tab_index"));
    int index = -1;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        index = value.toInt();
        break;
    case QMetaType::Double: {
        const double number = value.toDouble();
        // The range is tested before the cast, because casting a double outside the range of int
        // is undefined. 2.0 gives tab 2, while 2.5, NaN and 7.0 give none.
        if (std::isfinite(number) && number == std::floor(number) && number >= 0 && number <= 3)
            index = static_cast<int>(number);
        break;
    }
    default:
        break; // texts, booleans and anything else are not a tab
    }
    // The whole-number cases reach this point without a range check of their own, so it is needed
    // for them as well as for the initial -1.
    if (index < 0 || index > 3)
        return std::nullopt;
    return index;
}

} // namespace FinanceRules
