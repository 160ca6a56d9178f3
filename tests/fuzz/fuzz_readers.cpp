// libFuzzer target: the readers of what the server sends meet arbitrary bytes.
//
// A reader may refuse a record (JsonTypeError, or none); anything else it does with hostile input
// (a crash, another exception, undefined behaviour, a leak, a date that does not read back) is a
// fault. The first byte picks the reader, the rest is its input.
#include "core/utils/iso_date.h"
#include "core/utils/json_readers.h"
#include "core/utils/pagination_utils.h"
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

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 2) {
    case 0:
        readServerJson(input);
        break;
    default:
        readDate(input);
        break;
    }
    return 0;
}
