// libFuzzer target: the readers of what the server sends meet arbitrary bytes.
//
// A reader may refuse a record (JsonTypeError, or none); anything else it does with hostile input
// (a crash, another exception, undefined behaviour, a leak, a date that does not read back) is a
// fault. The first byte picks the reader, the rest is its input. The typed-number reader and the
// message table meet the same bytes: a value that is not a finite number, or a message left empty,
// is a fault.
#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "core/utils/number_format.h"
#include "core/utils/pagination_utils.h"
#include "data/repositories/error_messages.h"
#include "data/models/audit_log.h"
#include "data/models/client.h"
#include "data/models/client_document.h"
#include "data/models/etat_des_lieux.h"
#include "data/models/facture.h"
#include "data/models/infraction.h"
#include "data/models/location.h"
#include "data/models/model_list.h"
#include "data/models/paiement.h"
#include "data/models/prolongation.h"
#include "data/models/societe_config.h"
#include "data/models/user.h"
#include "data/models/voiture.h"
#include "data/models/voiture_document.h"
#include "data/models/voiture_image.h"
#include "data/models/voiture_maintenance.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fault(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz_readers: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

/// The collection reader under test; point it at the request layer's reader when that lands.
QJsonArray readMembers(const QJsonValue &body)
{
    return PaginationUtils::parseMembers(body);
}

template <class T>
void readRecord(const QJsonObject &object)
{
    try {
        (void)T::fromJson(object);
    } catch (const JsonTypeError &) {
        // A refused record is a correct answer to bad data.
    }
}

template <class T>
void readPage(const QJsonValue &body)
{
    try {
        (void)parseMembers<T>(body);
    } catch (const JsonTypeError &) {
    }
}

template <class... T>
void readEveryModel(const QJsonValue &value)
{
    if (value.isObject())
        (readRecord<T>(value.toObject()), ...);
    (readPage<T>(value), ...);
}

void readServerJson(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isNull())
        return;
    const QJsonValue body = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    (void)PaginationUtils::parseTotalItems(body);
    for (const QJsonValue member : readMembers(body))
        (void)member;
    readEveryModel<AuditLog, Client, ClientDocument, EtatDesLieux, Facture, Infraction, Location, Paiement,
                   Prolongation, SocieteConfig, User, Voiture, VoitureDocument, VoitureImage,
                   VoitureMaintenance>(body);
}

/// Field names the models and the collection reader look at, so that built records reach them.
constexpr const char *kKeys[] = {
    "action", "actionLabel", "adresse", "adresseClient", "adresseLegale", "alertDocDays", "alertMaintDays",
    "alertMaintKm", "avance", "carburantDepart", "carburantRetour", "category", "caution", "cheque", "cin",
    "cinClient", "client", "clients", "codeSociete", "count", "cout", "createdAt", "createdBy",
    "dateCreation", "dateDebut", "dateDebutProlongation", "dateDebutReelle", "dateExpiration", "dateFacture",
    "dateFin", "dateFinPrevue", "dateFinProlongation", "dateFinReelle", "dateInfraction", "dateMaintenance",
    "datePaiement", "datePermis", "dateRecu", "date_expiration", "date_maintenance",
    "defaultMaintIntervalKm", "defaultMaintIntervalMonths", "deletedAt", "depart", "description",
    "documents", "email", "entityId", "espece", "estBlackliste", "estVip", "filePath", "filePathPdf",
    "file_path", "fraisSupplementaires", "hydra:member", "hydra:totalItems", "ice", "id",
    "identifiantFiscal", "ifNum", "imagePath", "image_path", "images", "imagesCaution", "imagesPath",
    "ipAddress", "isActive", "isMain", "is_main", "kilometrage", "km", "kmDepart", "kmRetour", "location",
    "locations", "logo", "maintenances", "marque", "matricule", "member", "message", "methodePaiement",
    "modele", "montant", "montantCaution", "montantTotal", "nbJoursCalculMode", "newValue",
    "nextMaintenanceDate", "nextMaintenanceKm", "next_maintenance_date", "next_maintenance_km", "nom",
    "nomClient", "nombreJours", "noteClient", "noteMotif", "notes", "notesFacture", "notesRetour",
    "numeroCaution", "numeroFacture", "numeroRecu", "oldValue", "patente", "payee", "photo", "prefixFacture",
    "prefixRecu", "prenom", "prixJournalier", "prixParJour", "raisonBlacklist", "rc", "remise", "rentable",
    "rentalCount", "resteAPayer", "roles", "statut", "statutCaution", "tableLabel", "tableName", "telephone",
    "timbre", "titre", "totalDebt", "totalHt", "totalItems", "totalPaid", "totalTtc", "tva", "type",
    "typeCaution", "typeClient", "typeDocument", "typeInfraction", "typeMaintenance", "type_document",
    "type_maintenance", "updatedAt", "updatedBy", "userAgent", "userId", "userName", "vehiculeInfo",
    "virement", "voiture", "voitures",
};

/// Builds JSON values from bytes: every type, nesting, texts that look like numbers, dates and paths.
class ValueBuilder
{
public:
    explicit ValueBuilder(const QByteArray &bytes) : _bytes(bytes) {}

    QJsonValue value(int depth)
    {
        switch (next() % 10) {
        case 0: return QJsonValue(QJsonValue::Null);
        case 1: return QJsonValue(bool(next() & 1));
        case 2: return QJsonValue(qint64(qint32(word())));
        case 3: {
            double d = 0;
            const quint64 bits = (quint64(word()) << 32) | word();
            std::memcpy(&d, &bits, sizeof d);
            // JSON text carries no NaN nor infinity.
            return QJsonValue(std::isfinite(d) ? d : 0.5);
        }
        case 4: return QJsonValue(text());
        case 5: return QJsonValue(QString::number(qint32(word())) + (next() & 1 ? QStringLiteral(".50") : QString()));
        case 6: return QJsonValue(QStringLiteral("/api/voitures/") + QString::number(word() % 100000));
        case 7: return QJsonValue(QStringLiteral("2024-%1-%2T%3:00:00%4")
                                      .arg(next() % 14).arg(next() % 33).arg(next() % 25)
                                      .arg(next() & 1 ? QStringLiteral("Z") : QStringLiteral("+01:00")));
        case 8: {
            QJsonArray array;
            const int count = depth < 4 ? next() % 4 : 0;
            for (int i = 0; i < count; ++i)
                array.append(value(depth + 1));
            return array;
        }
        default: return depth < 4 ? QJsonValue(object(depth + 1)) : QJsonValue(QJsonValue::Null);
        }
    }

    QJsonObject object(int depth)
    {
        QJsonObject result;
        const int count = next() % 12;
        for (int i = 0; i < count && !atEnd(); ++i)
            result.insert(QLatin1String(kKeys[next() % std::size(kKeys)]), value(depth));
        return result;
    }

    [[nodiscard]] bool atEnd() const { return _at >= _bytes.size(); }

private:
    quint8 next() { return atEnd() ? 0 : quint8(_bytes.at(_at++)); }
    quint32 word() { return quint32(next()) | quint32(next()) << 8 | quint32(next()) << 16 | quint32(next()) << 24; }
    QString text()
    {
        const int length = next() % 24;
        const QByteArray raw = _bytes.mid(_at, length);
        _at += raw.size();
        return QString::fromUtf8(raw);
    }

    QByteArray _bytes;
    qsizetype _at = 0;
};

void readBuiltJson(const QByteArray &bytes)
{
    ValueBuilder builder(bytes);
    const QJsonObject body = builder.object(0);
    (void)PaginationUtils::parseTotalItems(body);
    (void)readMembers(body);
    readEveryModel<AuditLog, Client, ClientDocument, EtatDesLieux, Facture, Infraction, Location, Paiement,
                   Prolongation, SocieteConfig, User, Voiture, VoitureDocument, VoitureImage,
                   VoitureMaintenance>(body);
}

void readDate(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const std::optional<QDateTime> read = IsoDate::parse(text);
    if (!read)
        return;
    if (!read->isValid())
        fault("an invalid date-time was given as read", text);
    // What we write, we read back as the same instant.
    const QString written = IsoDate::toIsoString(*read);
    const std::optional<QDateTime> again = IsoDate::parse(written);
    if (!again || again->toMSecsSinceEpoch() != read->toMSecsSinceEpoch())
        fault("date does not read back", text + QStringLiteral(" -> ") + written);
    (void)IsoDate::toIsoDate(*read);
    (void)IsoDate::fromStrictText(QJsonValue(text));
}

void readTypedNumber(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const NumberFormat::TypedNumber<double> typed = NumberFormat::readTypedDecimal(text);
    if (typed.isNumber() && !std::isfinite(typed.value))
        fault("a typed decimal read as a number that is not finite", text);
    const NumberFormat::TypedNumber<int> whole = NumberFormat::readTypedWholeNumber(text);
    // A whole number reads back from its own plain text.
    if (whole.isNumber() && NumberFormat::parseWholeNumber(QString::number(whole.value)) != whole.value)
        fault("a typed whole number does not read back", text);
    if (const std::optional<double> plain = NumberFormat::parseDecimal(text); plain && !std::isfinite(*plain))
        fault("a decimal read as a number that is not finite", text);
    if (const std::optional<int> plain = NumberFormat::parseWholeNumber(text);
        plain && NumberFormat::parseWholeNumber(QString::number(*plain)) != plain)
        fault("a whole number does not read back", text);
}

void readErrorAnswer(const QByteArray &bytes)
{
    // Two bytes of status, then the body: JSON text when it parses, else records built from the bytes.
    const int status = bytes.size() >= 2 ? (quint8(bytes.at(0)) << 8 | quint8(bytes.at(1))) % 1000 : 500;
    const QByteArray rest = bytes.mid(2);
    const QJsonDocument document = QJsonDocument::fromJson(rest);
    QJsonValue body;
    if (document.isObject())
        body = document.object();
    else if (document.isArray())
        body = document.array();
    else
        body = ValueBuilder(rest).object(0);
    if (ErrorMessages::forAnswer(status, body).trimmed().isEmpty())
        fault("a refused request gave no message", QString::fromUtf8(rest));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // "0": JSON text, "1": a date text, "2": built records, "3": a typed number, "4": an error answer.
    const int mode = (data[0] >= '0' && data[0] <= '9') ? data[0] - '0' : data[0];
    switch (mode % 5) {
    case 0:
        readServerJson(input);
        break;
    case 2:
        readBuiltJson(input);
        break;
    case 3:
        readTypedNumber(input);
        break;
    case 4:
        readErrorAnswer(input);
        break;
    default:
        readDate(input);
        break;
    }
    return 0;
}
