/*
 * Turns a rental, its extensions, invoices and swap cars into the texts, numbers, colours and row
 * maps that a QML page can show directly. The LocationDetailFormat methods are static and keep no
 * state: those handed a rental as a QVariant decode it with Location::fromVariant and answer with
 * a neutral result, such as an empty map or "none", when that fails. ReturnDataEdits does hold
 * state: fill() loads the texts and remembers the stored amounts, the setters take what is typed,
 * and changes() validates the texts and builds the map to save. It needs fill() first, because
 * changes() compares the amount texts with what was filled.
 */
#include "controllers/location/location_detail_format.h"

#include "controllers/location/location_detail_controller.h"
#include "core/utils/date_format.h"
#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"
#include "data/models/facture.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Written as 0xAARRGGBB, but the QColor constructor taking a QRgb ignores the alpha byte, so a
// translucent shade would need QColor::fromRgba instead.
const QColor kIndigo(0xFF6366F1);
const QColor kGreen(0xFF10B981);
const QColor kRed(0xFFEF4444);
const QColor kAmber(0xFFF59E0B);
const QColor kSlate(0xFF64748B);

// Accepts a QDateTime or a text. Other variant types, a bare QDate included, count as no date, and
// so does an invalid QDateTime, so callers have a single "missing" case to handle.
std::optional<QDateTime> dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime date = value.toDateTime();
        return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
    }
    if (value.typeId() == QMetaType::QString)
        return IsoDate::parse(value.toString());
    return std::nullopt;
}

// A missing date becomes "--" here, so the breakdown labels can insert the result without testing
// it; 5 March gives "05/03".
QString dayMonth(const std::optional<QDateTime> &date)
{
    return date ? DateFormat::format(*date, QStringLiteral("dd/MM")) : QStringLiteral("--");
}

/// "1500.00 DH", plain digits.
QString rowAmount(double amount)
{
    return NumberFormat::fixed(amount, 2) + QStringLiteral(" DH");
}

// The four keys are present in every row, with empty strings where nothing was passed, so a
// delegate can read them on a divider row too.
QVariantMap row(const QString &kind, const QString &label = {}, const QString &subLabel = {}, const QString &amount = {})
{
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("label"), label},
            {QStringLiteral("subLabel"), subLabel},
            {QStringLiteral("amountText"), amount}};
}

// Goes through the controller's amountOf so that the breakdown reads extension figures the same
// way the controller does. The key must be null-terminated Latin-1.
double jsonAmount(const QJsonObject &object, const char *key)
{
    return LocationDetailController::amountOf(object, QLatin1String(key));
}

} // namespace

// The engine calls this to obtain the singleton and takes ownership of the returned object, which
// is why it has no parent here.
LocationDetailFormat *LocationDetailFormat::create(QQmlEngine *, QJSEngine *)
{
    return new LocationDetailFormat;
}

QString LocationDetailFormat::fmtDate(const QVariant &date)
{
    const std::optional<QDateTime> value = dateOf(date);
    return value ? DateFormat::format(*value, QStringLiteral("dd MMM yyyy HH:mm")) : QStringLiteral("--");
}

QString LocationDetailFormat::dayText(const QVariant &date)
{
    const std::optional<QDateTime> value = dateOf(date);
    return value ? DateFormat::format(*value, QStringLiteral("dd/MM/yyyy")) : QStringLiteral("--");
}

QDateTime LocationDetailFormat::pickerFirstDate()
{
    return QDateTime(QDate(2020, 1, 1), QTime(0, 0));
}

QDateTime LocationDetailFormat::pickerLastDate()
{
    // Adds 31,536,000 elapsed seconds to the moment of the call, not one calendar year: across a
    // 29 February the bound falls a day before the same date next year.
    return QDateTime::currentDateTime().addSecs(365LL * 24 * 3600);
}

QVariantMap LocationDetailFormat::carCard(const QVariant &value)
{
    const std::optional<Voiture> car = Voiture::fromVariant(value);
    if (!car)
        return {};
    // An unknown mileage reads as 0 in the line, but "km" then stays an invalid QVariant, so the
    // page can still tell "unknown" from a real 0.
    return {{QStringLiteral("name"), car->displayName()},
            {QStringLiteral("line"), car->statut() + QStringLiteral(" • ") + QString::number(car->km().value_or(0))
                                         + QStringLiteral(" KM")},
            {QStringLiteral("km"), car->km() ? QVariant(*car->km()) : QVariant()}};
}

QString LocationDetailFormat::money(const QVariant &amount, const QString &missing)
{
    bool ok = false;
    const double value = amount.toDouble(&ok);
    // A missing value and a text that does not convert are treated alike, so the unit always
    // follows either a number or the caller's placeholder.
    if (!amount.isValid() || amount.isNull() || !ok)
        return missing + QStringLiteral(" DH");
    return NumberFormat::shortestDecimal(value) + QStringLiteral(" DH");
}

QString LocationDetailFormat::currency(double amount)
{
    return NumberFormat::currency(amount);
}

QColor LocationDetailFormat::statusColor(const QString &statut)
{
    // Matching on lower-cased fragments lets one test cover variants such as "Terminé" and
    // "terminée". The first match wins, and an empty or unknown status ends up green.
    const QString s = statut.toLower();
    if (s.contains(QStringLiteral("attente")))
        return kAmber;
    if (s.contains(QStringLiteral("annul")))
        return kRed;
    if (s.contains(QStringLiteral("termin")))
        return kSlate;
    return kGreen;
}

QVariantMap LocationDetailFormat::progress(const QVariant &value)
{
    const std::optional<Location> rental = Location::fromVariant(value);
    if (!rental)
        return {};
    // The server's own figures: only the close conditions use the client's settlement.
    const double total = rental->montantTotal().value_or(rental->montantEstime());
    const double paid = rental->avance().value_or(0.0);
    // Falls back to the difference when the rental carries no remaining amount: a total of 1000
    // with 400 paid leaves 600. An overpaid rental gives a negative figure.
    const double remaining = rental->resteAPayer().value_or(total - paid);
    // The test on total avoids a division by zero, and the clamp keeps an overpayment from pushing
    // the bar past full. With 400 paid of 1000 the ratio is 0.4 and the text "40%".
    const double ratio = total > 0 ? std::clamp(paid / total, 0.0, 1.0) : 0.0;
    const bool settled = remaining <= 0;
    const QString statut = rental->statut();
    // "remaining" keeps its sign while remainingText drops it, so an overpayment of 50 reads as a
    // positive 50 and the page has to use "settled" or the sign to word it. amountToCash is
    // floored at zero and is then "0.00".
    return {{QStringLiteral("total"), total},
            {QStringLiteral("paid"), paid},
            {QStringLiteral("remaining"), remaining},
            {QStringLiteral("progress"), ratio},
            {QStringLiteral("settled"), settled},
            {QStringLiteral("totalText"), NumberFormat::currency(total)},
            {QStringLiteral("paidText"), NumberFormat::currency(paid)},
            {QStringLiteral("remainingText"), NumberFormat::currency(std::abs(remaining))},
            {QStringLiteral("percentText"), QString::number(std::lround(ratio * 100)) + QStringLiteral("%")},
            {QStringLiteral("amountToCash"), NumberFormat::fixed(std::max(0.0, remaining), 2)},
            {QStringLiteral("showActions"),
             statut != QStringLiteral("Annulée") && statut != QLatin1String("Brouillon")}};
}

// Builds the rows from top to bottom: initial contract, extensions, extra fees, discount, total.
// Optional sections bring their own leading divider, so a section that is left out leaves no stray
// line behind.
QVariantList LocationDetailFormat::breakdownRows(const QVariant &value, const QVariantList &extensionValues)
{
    const std::optional<Location> rental = Location::fromVariant(value);
    if (!rental)
        return {};
    QList<QJsonObject> extensions;
    for (const QVariant &extension : extensionValues)
        extensions.append(QJsonObject::fromVariantMap(extension.toMap()));

    // The rental's day count covers the extensions as well, so their days are taken off to get the
    // initial contract: 10 days with extensions of 3 and 2 leave 5.
    const int days = rental->nombreJours();
    int extDays = 0;
    for (const QJsonObject &extension : extensions)
        extDays += static_cast<int>(jsonAmount(extension, "nombreJours"));
    // The test on days also protects std::clamp, whose behaviour is undefined when the upper bound
    // is below the lower one. Extensions adding up to more than the whole rental give 0 base days,
    // not a negative count.
    const int baseDays = days > 0 ? std::clamp(days - extDays, 0, days) : 0;
    const QString start = dayMonth(rental->dateDebut());
    QString end;
    // The initial contract ends where the first extension in the list starts, so the list is
    // expected with the earliest extension first. Without extensions the end is the start plus the
    // base days: 1 March and 5 days give "06/03".
    if (!extensions.isEmpty())
        end = dayMonth(IsoDate::fromTextForm(extensions.first().value(QStringLiteral("dateDebutProlongation"))));
    else
        end = rental->dateDebut() ? dayMonth(rental->dateDebut()->addDays(baseDays)) : QStringLiteral("--");
    const double price = rental->prixJournalier().value_or(0.0);

    QVariantList rows;
    // The daily price is shown without decimals, but the amount multiplies the full price: 5 days
    // at 299.60 give "1498.00 DH".
    rows << row(QStringLiteral("header"), QStringLiteral("Contrat Initial (%1 -> %2)").arg(start, end),
                QStringLiteral("%1 jrs × %2 DH").arg(baseDays).arg(NumberFormat::fixed(price, 0)),
                rowAmount(baseDays * price));
    if (!extensions.isEmpty()) {
        // One divider opens the whole group; consecutive extensions have none between them.
        rows << row(QStringLiteral("divider"));
        for (const QJsonObject &extension : extensions) {
            const int extensionDays = static_cast<int>(jsonAmount(extension, "nombreJours"));
            const double extensionPrice = jsonAmount(extension, "prixParJour");
            QString sub = QStringLiteral("%1 jrs × %2 DH").arg(extensionDays).arg(NumberFormat::fixed(extensionPrice, 0));
            // The request date goes on a second line of the same sub-label, and that line is left
            // out when createdAt holds no readable date.
            if (const std::optional<QDateTime> asked = IsoDate::fromTextForm(extension.value(QStringLiteral("createdAt"))))
                sub += QStringLiteral("\nDemandé le: ") + DateFormat::format(*asked, QStringLiteral("dd/MM/yy"));
            rows << row(QStringLiteral("extension"),
                        QStringLiteral("Extension (%1 -> %2)")
                            .arg(dayMonth(IsoDate::fromTextForm(extension.value(QStringLiteral("dateDebutProlongation")))),
                                 dayMonth(IsoDate::fromTextForm(extension.value(QStringLiteral("dateFinProlongation"))))),
                        sub, rowAmount(extensionDays * extensionPrice));
        }
    }
    const double fees = rental->fraisSupplementaires().value_or(0.0);
    // Missing, zero and negative fees add neither the row nor its divider.
    if (fees > 0)
        rows << row(QStringLiteral("divider"))
             << row(QStringLiteral("extra"), QStringLiteral("Frais Supplémentaires"), QStringLiteral("Dommages / Amendes"),
                    rowAmount(fees));
    const double discount = rental->remise().value_or(0.0);
    if (discount > 0)
        rows << row(QStringLiteral("divider"))
             << row(QStringLiteral("remise"), QStringLiteral("Remise"), QString(),
                    QStringLiteral("-") + NumberFormat::fixed(std::abs(discount), 2) + QStringLiteral(" DH"));
    // The total is the rental's own figure, or its estimate when there is none. It is not summed
    // from the rows above, so changing how a row is computed does not change it.
    rows << row(QStringLiteral("heavyDivider"))
         << row(QStringLiteral("total"), QStringLiteral("TOTAL À RÉGLER"), QString(),
                rowAmount(rental->montantTotal().value_or(rental->montantEstime())));
    return rows;
}

QVariantMap LocationDetailFormat::factureItem(const QVariant &value)
{
    const std::optional<Facture> facture = Facture::fromVariant(value);
    if (!facture)
        return {};
    // A missing number and an empty one are merged here so that both get the same placeholder.
    const QString numero = facture->numeroFacture().value_or(QString());
    return {{QStringLiteral("numero"), numero.isEmpty() ? QStringLiteral("FAC-XXXX") : numero},
            {QStringLiteral("dateText"),
             QStringLiteral("Le ") + (facture->dateFacture()
                                          ? DateFormat::format(*facture->dateFacture(), QStringLiteral("dd/MM/yyyy"))
                                          : QStringLiteral("--"))},
            {QStringLiteral("totalText"), NumberFormat::currency(facture->totalTtc().value_or(0.0))}};
}

// Colour and text are decided together: indigo on time, red late, green early. A null color
// pointer is accepted when only the text is wanted.
QString LocationDetailFormat::gapBadge(const QDateTime &planned, const QDateTime &actual, QColor *color)
{
    // The tolerance is one-sided: up to 59 whole seconds after the planned end still counts as on
    // time, whereas any earlier moment is early. secsTo drops fractions of a second, so a return
    // half a second early gives 0, and the direct comparison in the early test catches it.
    const qint64 seconds = planned.secsTo(actual);
    const bool late = seconds >= 60;
    const bool early = seconds < 0 || (seconds == 0 && actual < planned);
    if (!late && !early) {
        if (color)
            *color = kIndigo;
        return QStringLiteral("À temps");
    }
    // A gap of 183,900 seconds splits into 2 days, 3 hours and 5 minutes. Minutes are dropped once
    // there is a full day, so it reads "2j 3h".
    const qint64 gap = std::abs(seconds);
    const qint64 days = gap / 86400;
    const qint64 hours = (gap % 86400) / 3600;
    const qint64 minutes = (gap % 3600) / 60;
    QString text;
    if (days > 0)
        text += QString::number(days) + QStringLiteral("j ");
    if (hours > 0)
        text += QString::number(hours) + QStringLiteral("h ");
    if (minutes > 0 && days == 0)
        text += QString::number(minutes) + QStringLiteral("m");
    text = text.trimmed();
    // Reached only by an early return of less than a minute, which shows as "Avance: Exact"; a
    // late one has at least 60 seconds and so always yields some text.
    if (text.isEmpty())
        text = QStringLiteral("Exact");
    if (color)
        *color = late ? kRed : kGreen;
    return (late ? QStringLiteral("Retard: ") : QStringLiteral("Avance: ")) + text;
}

// Compares calendar dates and ignores the time of day: from 1 March 18:00 to 4 March 09:00 is 3
// days, or 4 in mode 1. A same-day return, or an end before the start, is raised to 1. The 0 is
// kept for a missing start or actual end.
int LocationDetailFormat::actualDays(const Location &rental)
{
    if (!rental.dateDebut() || !rental.dateFinReelle())
        return 0;
    int days = static_cast<int>(rental.dateDebut()->date().daysTo(rental.dateFinReelle()->date()));
    if (rental.nbJoursCalculMode().value_or(0) == 1)
        ++days;
    return std::max(1, days);
}

// For mileage, fuel and notes, being present is enough, so a reading of 0 counts. Fees and
// discount must be above zero, because a stored 0 means there is nothing to show.
bool LocationDetailFormat::hasReturnData(const QVariant &value)
{
    const std::optional<Location> rental = Location::fromVariant(value);
    return rental
           && (rental->kmRetour() || rental->carburantRetour() || rental->fraisSupplementaires().value_or(0) > 0
               || rental->remise().value_or(0) > 0 || rental->notesRetour());
}

QVariantMap LocationDetailFormat::returnReadings(const QVariant &value)
{
    const std::optional<Location> rental = Location::fromVariant(value);
    if (!rental)
        return {};
    QVariantMap readings;
    const QString pattern = QStringLiteral("dd MMM yyyy 'à' HH:mm");
    // The date entries depend on an actual end. The length and gap entries need the planned end
    // too, so the page must test for each key before using it.
    if (const auto &actual = rental->dateFinReelle()) {
        const auto &planned = rental->dateFinPrevue();
        readings.insert(QStringLiteral("plannedText"),
                        QStringLiteral("Prévu: ") + (planned ? DateFormat::format(*planned, pattern) : QStringLiteral("--")));
        readings.insert(QStringLiteral("actualText"), QStringLiteral("Réel:  ") + DateFormat::format(*actual, pattern));
        if (planned) {
            QColor color;
            // actualDays gives 0 when the rental has no start, so the text then reads "Réel: 0
            // jrs".
            readings.insert(QStringLiteral("lengthText"), QStringLiteral("Prévu: %1 jrs  ->  Réel: %2 jrs")
                                                              .arg(rental->nombreJours())
                                                              .arg(actualDays(*rental)));
            readings.insert(QStringLiteral("gapText"), gapBadge(*planned, *actual, &color));
            readings.insert(QStringLiteral("gapColor"), color);
        }
    }
    if (const std::optional<int> km = rental->kmRetour()) {
        const std::optional<int> start = rental->kmDepart();
        readings.insert(QStringLiteral("kmText"), QStringLiteral("Départ: %1 km  ->  Retour: %2 km")
                                                      .arg(start ? QString::number(*start) : QStringLiteral("--"))
                                                      .arg(*km));
        // The distance needs both readings: 45210 at departure and 45800 at return give "+590 km".
        // With no departure reading, the text shows "--" and the badge is absent.
        if (start)
            readings.insert(QStringLiteral("kmBadge"), QStringLiteral("+%1 km").arg(*km - *start));
    }
    if (const std::optional<int> fuel = rental->carburantRetour()) {
        const std::optional<int> start = rental->carburantDepart();
        // The percent sign after each marker is not followed by a digit, so arg() leaves it in the
        // text as a literal "%".
        readings.insert(QStringLiteral("fuelText"), QStringLiteral("Départ: %1%  ->  Retour: %2%")
                                                        .arg(start ? QString::number(*start) : QStringLiteral("--"))
                                                        .arg(*fuel));
        // The gauge level is clamped to between 0 and 1 while the text keeps the raw reading: 120
        // shows as 120% with a full gauge.
        readings.insert(QStringLiteral("fuelLevel"), std::clamp(*fuel, 0, 100) / 100.0);
        // Below 30 is red, 30 to 69 amber, 70 and above green.
        readings.insert(QStringLiteral("fuelColor"), *fuel < 30 ? kRed : *fuel < 70 ? kAmber : kGreen);
    }
    // Only the "termin" test is a prefix match, which takes in both "Terminé" and "Terminée". The
    // other statuses must match in full once lower-cased.
    const QString s = rental->statut().toLower();
    readings.insert(QStringLiteral("editable"), s.startsWith(QStringLiteral("termin")) || s == QStringLiteral("rendu")
                                                    || s == QStringLiteral("soldé") || s == QStringLiteral("actif"));
    return readings;
}

QString LocationDetailFormat::extensionTotal(const QString &daysText, const QString &priceText)
{
    const NumberFormat::TypedNumber<int> days = NumberFormat::readTypedWholeNumber(daysText);
    const double price = typedAmount(priceText);
    // typedAmount answers NaN for a text that is no number, and the isfinite test turns that into
    // 0 instead of letting it reach the formatted text. 3 days at "350" give "1050 DH"; an empty
    // price gives "0 DH".
    const double total = days.isNumber() && days.value > 0 && std::isfinite(price) ? days.value * price : 0.0;
    return NumberFormat::fixed(total, 0) + QStringLiteral(" DH");
}

double LocationDetailFormat::typedAmount(const QString &text)
{
    const NumberFormat::TypedNumber<double> typed = NumberFormat::readTypedDecimal(text);
    if (typed.isEmpty())
        return 0.0;
    // NaN keeps bad input distinct from an empty field, which is 0. It compares false with every
    // number, so callers have to test for it explicitly.
    return typed.isNumber() ? typed.value : std::numeric_limits<double>::quiet_NaN();
}

QString LocationDetailFormat::amountText(const QVariant &amount)
{
    bool ok = false;
    const double value = amount.toDouble(&ok);
    // Gives the bare number with no unit, and an empty text when there is no amount, where money()
    // would show a placeholder.
    return amount.isValid() && !amount.isNull() && ok ? NumberFormat::shortestDecimal(value) : QString();
}

// Walks the rental's steps in order and stops at the first one still open, so the order of the
// tests is the workflow itself: departure photos come before the return, and the return before
// closing. A closed or undecodable rental has no step.
QString LocationDetailFormat::smartFlowState(const QVariant &value, bool hasDeparturePhotos, bool carReturned,
                                             bool canClose, bool wide)
{
    const std::optional<Location> rental = Location::fromVariant(value);
    if (!rental || rental->statut() == QStringLiteral("Terminé") || rental->statut() == QStringLiteral("Annulée"))
        return QStringLiteral("none");
    if (!hasDeparturePhotos)
        return QStringLiteral("departure");
    if (!carReturned)
        return QStringLiteral("return");
    if (canClose)
        return QStringLiteral("close");
    // Returned but not yet closable: a wide layout shows the locked state, a narrow one shows
    // nothing.
    return wide ? QStringLiteral("locked") : QStringLiteral("none");
}

QStringList LocationDetailFormat::appBarActions(const QVariant &value, bool carReturned, bool canSwap, bool hasPayments,
                                                bool hasInvoice)
{
    const std::optional<Location> rental = Location::fromVariant(value);
    if (!rental)
        return {};
    const QString statut = rental->statut();
    // These comparisons are exact, accents and case included, unlike the fragment matching in
    // statusColor.
    const bool closed = statut == QStringLiteral("Terminé") || statut == QStringLiteral("Annulée");
    QStringList actions;
    // An invoice blocks editing, cancelling and deleting, but has no effect on extending or
    // swapping.
    if (!closed && !hasInvoice)
        actions << QStringLiteral("edit");
    if (statut == QLatin1String("Actif") && !carReturned)
        actions << QStringLiteral("extend");
    // The swap decision is entirely the caller's; neither status nor invoice is consulted here.
    if (canSwap)
        actions << QStringLiteral("swap");
    if ((statut == QLatin1String("Actif") || statut == QLatin1String("Rendu")) && !hasInvoice)
        actions << QStringLiteral("cancel");
    // Tests for "Terminé" instead of using closed, so a cancelled rental can still be deleted as
    // long as it has no payment and no invoice.
    if (statut != QStringLiteral("Terminé") && !hasPayments && !hasInvoice)
        actions << QStringLiteral("delete");
    return actions;
}

// ReturnDataEdits ----------------------------------------------------------------------------

void ReturnDataEdits::fill(const QVariant &rental)
{
    // A value that does not decode leaves the texts, the stored amounts and the error as they
    // were.
    if (const std::optional<Location> value = Location::fromVariant(rental))
        fill(*value);
}

void ReturnDataEdits::fill(const Location &rental)
{
    // Amounts are shown without their sign, and a missing one as an empty text, which keeps it
    // distinct from a stored 0.
    const auto absText = [](std::optional<double> amount) {
        return amount ? NumberFormat::shortestDecimal(std::abs(*amount)) : QString();
    };
    _km = rental.kmRetour() ? QString::number(*rental.kmRetour()) : QString();
    _carburant = rental.carburantRetour() ? QString::number(*rental.carburantRetour()) : QString();
    _storedFrais = rental.fraisSupplementaires();
    _storedRemise = rental.remise();
    // The filled copies are what changes() later compares with to recognise an untouched field, so
    // they must be set from the same text as the visible ones.
    _frais = _filledFrais = absText(_storedFrais);
    _remise = _filledRemise = absText(_storedRemise);
    _notes = rental.notesRetour().value_or(QString());
    setError({});
    // Emitted once, after every field is set, so that a handler reading several properties never
    // sees a mix of the old and the new rental.
    emit textsChanged();
}

// Validates all the numeric texts before inserting anything, so a failure never yields a partial
// map. An empty map can only mean failure, since a successful one always holds the fees, discount
// and notes entries.
QVariantMap ReturnDataEdits::changes()
{
    QVariantMap map;
    // A blank text passes because its key is simply left out of the map further down.
    const auto whole = [this](const QString &text, const QString &label) {
        if (text.trimmed().isEmpty())
            return true;
        const NumberFormat::TypedNumber<int> typed = NumberFormat::readTypedWholeNumber(text);
        if (!typed.isNumber()) {
            setError(label + QStringLiteral(" : nombre entier attendu"));
            return false;
        }
        return true;
    };
    // The tests short-circuit, so one error is reported at a time, in the order mileage, fuel,
    // fees, discount.
    if (!whole(_km, QStringLiteral("KM Retour")) || !whole(_carburant, QStringLiteral("Fuel %")))
        return {};
    // A field left as filled keeps what is stored, sign included; a typed one is read as typed.
    const auto amount = [this](const QString &text, const QString &filled, std::optional<double> stored,
                               const QString &label, double *out) {
        // The comparison is on the text, so a field that was changed and then typed back to what
        // was filled also counts as untouched: a stored -50 is sent as -50 again.
        if (text == filled && stored) {
            *out = *stored;
            return true;
        }
        // Clearing an amount sends 0 rather than leaving the key out, which is how a stored fee or
        // discount gets removed. A field that was never filled also ends here.
        if (text.trimmed().isEmpty()) {
            *out = 0.0;
            return true;
        }
        const NumberFormat::TypedNumber<double> typed = NumberFormat::readTypedDecimal(text);
        if (!typed.isNumber()) {
            setError(label + QStringLiteral(" : montant invalide"));
            return false;
        }
        *out = typed.value;
        return true;
    };
    double frais = 0;
    double remise = 0;
    if (!amount(_frais, _filledFrais, _storedFrais, QStringLiteral("Frais Supp. (DH)"), &frais)
        || !amount(_remise, _filledRemise, _storedRemise, QStringLiteral("Remise (DH)"), &remise))
        return {};
    // Blank mileage and fuel are omitted, so clearing one of them sends no change for it, unlike
    // the amounts. Reading .value directly is fine at this point because whole() has already
    // accepted the text.
    if (!_km.trimmed().isEmpty())
        map.insert(QStringLiteral("kmRetour"), NumberFormat::readTypedWholeNumber(_km).value);
    if (!_carburant.trimmed().isEmpty())
        map.insert(QStringLiteral("carburantRetour"), NumberFormat::readTypedWholeNumber(_carburant).value);
    map.insert(QStringLiteral("fraisSupplementaires"), frais);
    map.insert(QStringLiteral("remise"), remise);
    // Empty notes are sent as an explicit null with the key present, not as an empty string.
    map.insert(QStringLiteral("notesRetour"), _notes.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(_notes));
    // Clears the message left by an earlier failed attempt.
    setError({});
    return map;
}

// Signals only on a real change, so repeating the same failure or clearing an empty error does not
// wake the bindings.
void ReturnDataEdits::setError(const QString &error)
{
    if (error == _error)
        return;
    _error = error;
    emit errorChanged();
}

// The equality test stops a two-way QML binding from looping: writing back the same text emits
// nothing. The five texts share one signal, so a change to one re-evaluates the bindings on all of
// them. The setters leave the error alone; it stays until the next changes() or fill().
#define RETURN_DATA_SETTER(name, field)                                                                                \
    void ReturnDataEdits::name(const QString &text)                                                                    \
    {                                                                                                                  \
        if (text == field)                                                                                             \
            return;                                                                                                    \
        field = text;                                                                                                  \
        emit textsChanged();                                                                                           \
    }
RETURN_DATA_SETTER(setKm, _km)
RETURN_DATA_SETTER(setCarburant, _carburant)
RETURN_DATA_SETTER(setFrais, _frais)
RETURN_DATA_SETTER(setRemise, _remise)
RETURN_DATA_SETTER(setNotes, _notes)
#undef RETURN_DATA_SETTER

#include "moc_location_detail_format.cpp"
