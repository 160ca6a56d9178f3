#pragma once

#include "core/utils/company_config_source.h"
#include "data/models/societe_config.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>
#include <stdexcept>

/// Test double of the loaded company configuration: answers from a configuration record, or fails.
class ConfigDouble : public CompanyConfigSource
{
public:
    // Left empty, both readers answer nullopt, which is distinct from the failure raised through
    // _failing.
    std::optional<SocieteConfig> _config;
    // Checked before _config, so while it is set both readers throw even when a record is present.
    bool _failing = false;

    [[nodiscard]] std::optional<int> dayCountMode() const override
    {
        if (_failing)
            throw std::runtime_error("configuration unreadable");
        // Wrapping the mode gives both branches of the conditional the same optional type.
        return _config ? std::optional<int>(_config->nbJoursCalculMode()) : std::nullopt;
    }
    [[nodiscard]] std::optional<int> alertThreshold(const QString &key) const override
    {
        if (_failing)
            throw std::runtime_error("configuration unreadable");
        return _config ? _config->threshold(key) : std::nullopt;
    }
};

/// JSON object from a literal; aborts the test run on a malformed literal.
QJsonObject object(const QByteArray &text);
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0);
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0);

// Qt Test finds the private slots by name through the meta-object, so renaming one half of a _data
// pair separates the test from its rows.
class TestModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this after each test function, and after each row where there is a table.
    void cleanup();

    // every model
    void wrongType_data();
    void wrongType();
    void roundTrip_data();
    void roundTrip();
    void missingAndNull_data();
    void missingAndNull();
    void pages_data();
    void pages();
    void variants();

    // rental
    void rentalRelations_data();
    void rentalRelations();
    void rentalDates_data();
    void rentalDates();
    void rentalAmounts_data();
    void rentalAmounts();
    void rentalCreatedBy_data();
    void rentalCreatedBy();
    void rentalDerived_data();
    void rentalDerived();

    // finance and operations
    void relatedIds_data();
    void relatedIds();
    void invoiceFullRecord();
    void invoiceRental_data();
    void invoiceRental();
    void paymentAmount_data();
    void paymentAmount();
    void paymentMethodLabel_data();
    void paymentMethodLabel();
    void offenceStatus_data();
    void offenceStatus();
    void offenceType();
    void inspectionType_data();
    void inspectionType();

    // fleet
    void carLists();
    void carDisplay_data();
    void carDisplay();
    void carCopyWith();
    void writtenDates_data();
    void writtenDates();
    void carAlerts_data();
    void carAlerts();
    void carAlertThresholds_data();
    void carAlertThresholds();

    // clients, users, audit, company
    void clientTotals_data();
    void clientTotals();
    void clientCompany_data();
    void clientCompany();
    void userDerived_data();
    void userDerived();
    void auditLenient_data();
    void auditLenient();
    void auditFullRecord();
};
