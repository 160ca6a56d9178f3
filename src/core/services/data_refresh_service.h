/*
 * Tells screens that data has changed by counting, without carrying the data itself. Each notify
 * method adds one to its own counter and emits the matching signal with the new number, and a QML
 * binding on the property sees the same number. The counters start at zero and only go up, so a
 * reader needs to compare for change, not for a given value.
 */
#pragma once

#include "core/registry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// Six change counters; screens watch the ones they show and reload when they move.
class DataRefreshService : public QObject, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered at start-up")
    Q_PROPERTY(int rentalUpdates READ rentalUpdates NOTIFY rentalUpdatesChanged)
    Q_PROPERTY(int carUpdates READ carUpdates NOTIFY carUpdatesChanged)
    Q_PROPERTY(int clientUpdates READ clientUpdates NOTIFY clientUpdatesChanged)
    Q_PROPERTY(int userUpdates READ userUpdates NOTIFY userUpdatesChanged)
    Q_PROPERTY(int financeUpdates READ financeUpdates NOTIFY financeUpdatesChanged)
    Q_PROPERTY(int dashboardUpdates READ dashboardUpdates NOTIFY dashboardUpdatesChanged)

public:
    using QObject::QObject;

    [[nodiscard]] int rentalUpdates() const { return _rentalUpdates; }
    [[nodiscard]] int carUpdates() const { return _carUpdates; }
    [[nodiscard]] int clientUpdates() const { return _clientUpdates; }
    [[nodiscard]] int userUpdates() const { return _userUpdates; }
    [[nodiscard]] int financeUpdates() const { return _financeUpdates; }
    [[nodiscard]] int dashboardUpdates() const { return _dashboardUpdates; }

    // The increment comes before the emit, so a slot reading the property already gets the new
    // value. Two calls take 0 to 1 to 2 and emit twice; nothing is merged.
    Q_INVOKABLE void notifyRentalUpdate() { emit rentalUpdatesChanged(++_rentalUpdates); }
    Q_INVOKABLE void notifyCarUpdate() { emit carUpdatesChanged(++_carUpdates); }
    Q_INVOKABLE void notifyClientUpdate() { emit clientUpdatesChanged(++_clientUpdates); }
    Q_INVOKABLE void notifyUserUpdate() { emit userUpdatesChanged(++_userUpdates); }
    Q_INVOKABLE void notifyFinanceUpdate() { emit financeUpdatesChanged(++_financeUpdates); }
    Q_INVOKABLE void notifyDashboardUpdate() { emit dashboardUpdatesChanged(++_dashboardUpdates); }
    /// Bumps the six counters in the order rentals, cars, clients, users, finance, dashboard.
    Q_INVOKABLE void notifyAll()
    {
        // Each call emits before the next counter moves, so a directly connected slot for rentals
        // runs while the other five still hold their old values.
        notifyRentalUpdate();
        notifyCarUpdate();
        notifyClientUpdate();
        notifyUserUpdate();
        notifyFinanceUpdate();
        notifyDashboardUpdate();
    }

signals:
    void rentalUpdatesChanged(int value);
    void carUpdatesChanged(int value);
    void clientUpdatesChanged(int value);
    void userUpdatesChanged(int value);
    void financeUpdatesChanged(int value);
    void dashboardUpdatesChanged(int value);

private:
    int _rentalUpdates = 0;
    int _carUpdates = 0;
    int _clientUpdates = 0;
    int _userUpdates = 0;
    int _financeUpdates = 0;
    int _dashboardUpdates = 0;
};
