// The deposits search over 3,000 loaded rentals: one keystroke until the filtered model is
// ready, next to a bare copy of the loaded list.
#include "controllers/location/finance_rental_filter.h"
#include "controllers/location/location_operations_controller.h"
#include "api_stub/api_stub.h"
#include "test_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

// Measures one change of the search text, from "1" to "12", on a filter fed by the controller's
// rental list. The stub is there to let the services start and the controller finish its own first
// fetch; the measured rentals are built in memory and then replace the list. Copying the same
// rentals afterwards gives a yardstick for the machine's speed, so the result is judged both in
// milliseconds and against that copy.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

constexpr int Count = 3000;
const QString Tenant = QStringLiteral("BENCH02");

// Builds one rental whose fields vary with the remainders of i, so that values repeat across the
// list while id and plate stay unique. For i = 7 this gives id 8, status "Actif", "Client 7
// Benali", "Logan 7", plate "10007-A-6" and a deposit of "1007.00".
Location rental(int i)
{
    static const QStringList types{QStringLiteral("Garantie bancaire"), QStringLiteral("Garantie en espèces"),
                                   QStringLiteral("engagement écrit"), QStringLiteral("Aucune garantie")};
    QJsonObject json{{QStringLiteral("id"), i + 1},
                     {QStringLiteral("statut"), i % 3 == 0 ? QStringLiteral("Terminé") : QStringLiteral("Actif")},
                     {QStringLiteral("client"), QJsonObject{{QStringLiteral("id"), i % 400 + 1},
                                                            {QStringLiteral("nom"), QStringLiteral("Client %1 Benali").arg(i % 400)}}},
                     {QStringLiteral("voiture"), QJsonObject{{QStringLiteral("id"), i % 50 + 1},
                                                             {QStringLiteral("marque"), QStringLiteral("Dacia")},
                                                             {QStringLiteral("modele"), QStringLiteral("Logan %1").arg(i % 50)},
                                                             {QStringLiteral("matricule"), QStringLiteral("%1-A-6").arg(10000 + i)}}}};
    // Every fifth rental has no deposit field at all, and every fourth no guarantee type, so the
    // list also holds rentals with gaps.
    if (i % 5 != 0)
        json.insert(QStringLiteral("montantCaution"), QStringLiteral("%1.00").arg(1000 + i));
    if (i % 4 != 0)
        json.insert(QStringLiteral("typeCaution"), types.at(i % types.size()));
    return Location::fromJson(json);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApiStub stub;
    if (!stub.start())
        return 1;
    const QString token = stub.issueToken(Tenant, QStringLiteral("admin"), {QStringLiteral("ROLE_ADMIN")}, 3600);
    TestApp program({{QStringLiteral("server_ip"), QStringLiteral("127.0.0.1")},
                     {QStringLiteral("server_port"), QString::number(stub.port())},
                     {QStringLiteral("server_protocol"), QStringLiteral("http")},
                     {QStringLiteral("societe_code"), Tenant}});
    // The token goes into the store before the services start, so that they find a signed-in
    // session.
    QCoro::waitFor(program.tokenStore()->write(QStringLiteral("jwt_token"), token));
    if (!program.startServices())
        return 1;

    auto *operations = Registry::instance().put(std::make_unique<LocationOperationsController>());
    // The controller's own fetch must be over first; a late answer could otherwise change the list
    // filled below.
    if (!QTest::qWaitFor([operations] { return !operations->locationList()->isFetching(); }, 30000))
        return 1;
    QList<Location> rentals;
    for (int i = 0; i < Count; ++i)
        rentals.append(rental(i));
    operations->locationList()->replaceAll(rentals);

    FinanceRentalFilter deposits;
    deposits.setRentals(operations->locationList());
    deposits.setSearchText(QStringLiteral("1")); // the keystroke before, untimed: builds the search texts

    QElapsedTimer timer;
    timer.start();
    deposits.setSearchText(QStringLiteral("12"));
    // Reading the count inside the timed span includes any filtering that is put off until the
    // result is asked for.
    const int shown = deposits.count();
    const double keystroke = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    QList<Location> copy;
    // Reserving keeps reallocation out of the yardstick. The rentals are appended one by one
    // because assigning one QList to another only shares its data and would cost next to nothing.
    copy.reserve(Count);
    for (const Location &each : operations->locationList()->items())
        copy.append(each);
    const double copied = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    std::printf("finance_filters: %d rentals\n", Count);
    std::printf("  deposits search \"12\": %.3f ms (%d shown)\n", keystroke, shown);
    std::printf("  bare copy of the list: %.3f ms (%lld), search is %.2fx\n", copied,
                static_cast<long long>(copy.size()), copied > 0 ? keystroke / copied : 0.0);
    // An empty result cannot pass as a fast one. The copy counts as at least 0.5 ms, so timer
    // noise does not make the limit tiny: a copy of 0.1 ms allows 2 ms, one of 2 ms allows 8 ms,
    // and from 4 ms on the fixed 16 ms is the tighter bound.
    const bool ok = shown > 0 && keystroke < 16.0 && keystroke <= 4.0 * std::max(copied, 0.5);
    std::printf("  goal (< 16 ms, at most 4x the copy): %s\n", ok ? "met" : "missed");
    Registry::instance().clear();
    program.stop();
    // The stub stops last, so that the program still has its server while it shuts down.
    stub.stop();
    return ok ? 0 : 2;
}
