// Building rental records from a page of JSON next to the bare parse of the same bytes.
#include "data/models/location.h"
#include "data/models/model_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Makes up a page of rentals in memory and times two jobs on the same bytes: parsing alone, and
// parsing followed by building Location records. rental() derives each record from its index, so a
// page is the same in each run; page() wraps them in a collection, and measure() compares the
// medians and checks that both jobs saw the full count. Only a wrong count makes the program fail,
// not a slow result.
QJsonObject rental(int i)
{
    // Stays within 1 to 27, so the day is valid in both months used: i = 26 gives 27, and i = 27
    // starts again at 1.
    const int day = 1 + i % 27;
    // Pads each part to two digits: date(11, 5, 9) gives "2026-11-05T09:30:00+00:00".
    const auto date = [](int month, int d, int hour) {
        return QStringLiteral("2026-%1-%2T%3:30:00+00:00")
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(d, 2, 10, QLatin1Char('0'))
            .arg(hour, 2, 10, QLatin1Char('0'));
    };
    // Client and car are embedded whole, so building a rental includes reading two nested objects.
    // Client ids repeat after 500 rentals and car ids after 60.
    QJsonObject client{{"@id", QStringLiteral("/api/clients/%1").arg(i % 500 + 1)},
                       {"id", i % 500 + 1},
                       {"nom", QStringLiteral("Client %1 El Amrani").arg(i)},
                       {"telephone", "+212 6 12 34 56 78"},
                       {"cin", QStringLiteral("BK%1").arg(100000 + i)},
                       {"email", QStringLiteral("client%1@exemple.ma").arg(i)},
                       {"adresse", "12 rue des Orangers, Casablanca"}};
    QJsonObject voiture{{"@id", QStringLiteral("/api/voitures/%1").arg(i % 60 + 1)},
                        {"id", i % 60 + 1},
                        {"marque", "Dacia"},
                        {"modele", "Logan"},
                        {"matricule", QStringLiteral("%1-A-6").arg(10000 + i % 60)},
                        {"prixParJour", 250},
                        {"km", 40000 + i},
                        {"statut", "Louée"},
                        {"carburant", "Diesel"},
                        {"images", QJsonArray{}}};
    // Amounts come both as text ("7500.00") and as numbers, so the records carry both forms.
    return QJsonObject{{"@id", QStringLiteral("/api/locations/%1").arg(i + 1)},
                       {"@type", "Location"},
                       {"id", i + 1},
                       {"client", client},
                       {"voiture", voiture},
                       {"dateDebut", date(11, day, 9)},
                       {"dateFinPrevue", date(12, day, 9)},
                       {"dateDebutReelle", date(11, day, 10)},
                       {"kmDepart", 40000 + i},
                       {"carburantDepart", 100},
                       {"prixJournalier", 250},
                       {"montantTotal", "7500.00"},
                       {"avance", 1000},
                       {"resteAPayer", 6500},
                       {"montantCaution", 3000},
                       {"typeCaution", "Chèque"},
                       {"statutCaution", "Déposée"},
                       {"statut", "Actif"},
                       {"numeroRecu", QStringLiteral("REC-2026-%1").arg(i, 5, 10, QLatin1Char('0'))},
                       {"createdBy", "/api/users/1"},
                       {"createdAt", date(11, day, 8)}};
}

QByteArray page(int count)
{
    QJsonArray members;
    for (int i = 0; i < count; ++i)
        members.append(rental(i));
    return QJsonDocument(QJsonObject{{"hydra:member", members}, {"hydra:totalItems", count}}).toJson(QJsonDocument::Compact);
}

// Calls the body `runs` times, at least once, and returns the middle time, which a few slow runs
// hardly move. For an even number it is the upper of the two middle values: index 100 of 200,
// index 3 of 7.
template<class F>
double medianMs(int runs, F &&body)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        body();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool measure(int count, int runs)
{
    // Built before the timers start, so making the page is in neither figure.
    const QByteArray bytes = page(count);
    qsizetype parsedRecords = 0;
    const double parseMs = medianMs(runs, [&] {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        parsedRecords = doc.object().value(QStringLiteral("hydra:member")).toArray().size();
    });
    qsizetype builtRecords = 0;
    const double buildMs = medianMs(runs, [&] {
        // Parses again on purpose: the second figure holds the parse too, so a ratio of 2 means
        // building costs as much as parsing. With 0.20 ms and 0.35 ms the ratio is 1.75.
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        builtRecords = parseMembers<Location>(doc.object()).size();
    });
    // The lower bound keeps a parse time of 0 from being a divisor.
    const double ratio = buildMs / std::max(parseMs, 1e-6);
    std::printf("%6d rentals: parse %.3f ms, parse + build %.3f ms (%.0f records/s), ratio %.2f (goal <= 2)\n", count,
                parseMs, buildMs, count / (buildMs / 1000.0), ratio);
    return parsedRecords == count && builtRecords == count;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The small page is quick and gets many runs, the large one few. If the first is not read
    // whole, the second is skipped.
    const bool ok = measure(30, 200) && measure(10000, 7);
    if (!ok)
        std::fprintf(stderr, "the page was not read whole\n");
    return ok ? 0 : 1;
}
