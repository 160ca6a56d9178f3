#pragma once

#include "data/models/facture.h"
#include "data/models/location.h"
#include "data/models/paiement.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

/// How the finance page shows and edits receipts, invoices, deposits and extra fees: the card
/// texts, the deposit filter and flags, and the bodies its dialogs send.
namespace FinanceRules {

/// The four payment codes the receipt dialog offers, in its order.
[[nodiscard]] const QStringList &paymentCodes();
/// The icon of a payment code's badge; a wallet for any other code.
[[nodiscard]] QString methodIcon(const std::optional<QString> &code);

/// A receipt card: "contract", "amount", "client", "car", "date", "method", "methodIcon",
/// "receipt", "notes" (empty when blank), "rentalId" (null without one).
[[nodiscard]] QVariantMap receiptCard(const Paiement &paiement);

/// The receipt dialog's starting values: "amount" (shortest decimal, empty without one), "notes",
/// "method" (the payment's code, else "espece"), "methodIndex" (its place among the four codes,
/// 0 for another code), "date" (the payment's, else `now`) and "pickerStart" (that day, moved to
/// the nearest picker bound when outside it).
[[nodiscard]] QVariantMap paiementDialog(const Paiement &paiement, const QDateTime &now);

/// The picker's bounds: 1 January 2020 to 365 days after `today`.
[[nodiscard]] QDate pickerFirstDay();
[[nodiscard]] QDate pickerLastDay(const QDate &today);
[[nodiscard]] QDate clampToPicker(const QDate &day, const QDate &today);

/// The receipt edit body; none when the amount text is not a decimal number with a point.
/// `date` is sent as it is held: a payment's UTC time stays UTC, a picked day is local midnight.
[[nodiscard]] std::optional<QVariantMap> paiementEditBody(const QString &amountText, const QString &method,
                                                          const QDateTime &date, const QString &notes);

/// A company invoice: "societe" or "Entreprise".
[[nodiscard]] bool isCompanyInvoice(const Facture &facture);
/// An invoice card: "client", "tag", "isCompany", "vehicle", "number", "date", "total", "tax",
/// "rentalId" (null without one).
[[nodiscard]] QVariantMap invoiceCard(const Facture &facture);

/// A rental listed on the deposits tab: an amount above 0 or a deposit type.
[[nodiscard]] bool holdsDeposit(const Location &rental);
/// "Aucune garantie", exactly.
[[nodiscard]] bool noGuarantee(const Location &rental);
/// A finished rental whose deposit status is absent or "retenu" in any case.
[[nodiscard]] bool depositToReturn(const Location &rental);
/// Carries "⚠️ À restituer!": to return and backed by a guarantee.
[[nodiscard]] bool depositFlagged(const Location &rental);
/// The lower-cased text the deposits search looks into: client name, car name and id.
[[nodiscard]] QString searchHaystack(const Location &rental);
/// The deposits tab's filter over one rental; `lowerSearch` already in lower case, `type` empty for all.
[[nodiscard]] bool depositShown(const Location &rental, const QString &haystack, const QString &lowerSearch,
                                const QString &type);
/// The deposit dialog's starting status: one of its three words, else "Retenu".
[[nodiscard]] QString depositDialogStatus(const std::optional<QString> &statutCaution);
/// A deposit card: "contract", "title", "type", "amount", "status", "noGuarantee", "toReturn",
/// "flagged", "photos", "photoTitle", "dialogStatus", "rentalId".
[[nodiscard]] QVariantMap depositCard(const Location &rental);

/// A rental listed on the extras tab: fees above 0.
[[nodiscard]] bool hasExtraFees(const Location &rental);
/// An extras card: "contract", "title", "fees", "rentalId".
[[nodiscard]] QVariantMap extraCard(const Location &rental);
/// An amount with two decimals and " DH".
[[nodiscard]] QString amountText(std::optional<double> amount);

/// The finance tab a page argument map asks for with "tab_index": an integer 0-3, else none.
[[nodiscard]] std::optional<int> tabIndexFromArguments(const QVariant &arguments);

} // namespace FinanceRules
