// Time from the stub's last answer of a detail load (the invoice list, the last one asked) to the
// first frame that shows the loaded page, for a heavy rental and for an empty one.
#include "detail_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

constexpr int Runs = 7;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

qint64 heavyRental(DetailFixture &fx)
{
    const qint64 id = fx.seedRental({{"kmRetour", 15000}, {"notesRetour", "RAS"}});
    for (int i = 0; i < 300; ++i)
        fx.seedPayment(id, 10.0 + i);
    for (int i = 0; i < 40; ++i)
        fx.seedExtension(id, 1, 250, QStringLiteral("2025-02-%1T10:00:00Z").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
    QJsonArray photos;
    for (int i = 0; i < 30; ++i)
        photos.append(QStringLiteral("/uploads/p%1.jpg").arg(i));
    fx.seedReport(id, QStringLiteral("depart"), photos);
    fx.seedReport(id, QStringLiteral("retour"), photos);
    return id;
}

/// Opens the detail and measures from the last answer to the first frame after the page shows it.
double measure(DetailFixture &fx, qint64 id)
{
    Navigator::instance().offAllNamed(QStringLiteral("/employee-home"));
    QQuickWindow *window = fx.app->window();
    QElapsedTimer clock;
    bool answered = false;
    Navigator::instance().pushNamed(QStringLiteral("/rental-details"), QVariantMap{{QStringLiteral("rental_id"), int(id)}});
    auto *c = Registry::instance().findIfBuilt<LocationDetailController>();
    if (!c)
        return -1;
    // The invoice answer is the last one a load waits for; its flag drops as the answer lands.
    QObject::connect(c, &LocationDetailController::isLoadingChanged, c, [&] {
        if (!c->isLoading() && !answered) {
            answered = true;
            clock.start();
        }
    });
    if (!QTest::qWaitFor([&] { return answered; }, 30000))
        return -1;
    bool framed = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, c, [&] { framed = true; }, Qt::SingleShotConnection);
    window->update();
    if (!QTest::qWaitFor([&] { return framed; }, 30000))
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DetailFixture fx;
    if (!fx.start(true, {1280, 900}))
        return 2;
    Navigator::instance().setTransitionMs(0);
    const qint64 heavy = heavyRental(fx);
    const qint64 empty = fx.seedRental();
    std::vector<double> heavyTimes;
    std::vector<double> emptyTimes;
    for (int run = 0; run < Runs; ++run) {
        emptyTimes.push_back(measure(fx, empty));
        heavyTimes.push_back(measure(fx, heavy));
    }
    fx.stop();
    if (std::find(heavyTimes.begin(), heavyTimes.end(), -1) != heavyTimes.end()
        || std::find(emptyTimes.begin(), emptyTimes.end(), -1) != emptyTimes.end())
        return 3;
    const double h = median(heavyTimes);
    const double e = median(emptyTimes);
    std::printf("rental detail, last answer to first frame (median of %d)\n", Runs);
    std::printf("  empty rental: %.1f ms\n  300 payments, 40 extensions, 60 photos: %.1f ms\n  ratio: %.2f (goal: at most 2)\n",
                e, h, e > 0 ? h / e : 0.0);
    return 0;
}
