#pragma once

#include "controllers/employee/employee_wizard_controller.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The employee's departure wizard ("/employee-departure-wizard"): the car handed over in five
/// steps; the submission uploads the photos, creates the "depart" report and makes the rental
/// "Actif" with its mileage, fuel and real start.
class EmployeeDepartureController : public EmployeeWizardController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the /employee-departure-wizard route")
    Q_PROPERTY(int referenceKm READ referenceKm NOTIFY referenceKmChanged)
    Q_PROPERTY(QDateTime actualStartDate READ actualStartDate WRITE setActualStartDate NOTIFY actualStartDateChanged)
    Q_PROPERTY(QString actualStartDateText READ actualStartDateText NOTIFY actualStartDateChanged)
    Q_PROPERTY(QString discrepancyText READ discrepancyText NOTIFY kmTextChanged)
    Q_PROPERTY(QString notesLabel READ notesLabel NOTIFY kmDiscrepancyChanged)
    Q_PROPERTY(QString newKmText READ newKmText NOTIFY kmTextChanged)
    Q_PROPERTY(QString plannedStartText READ plannedStartText CONSTANT)
    Q_PROPERTY(QString phoneText READ phoneText CONSTANT)
    Q_PROPERTY(bool canCall READ canCall CONSTANT)
    /// The identity badges: maps of "label" and "value".
    Q_PROPERTY(QVariantList verificationBadges READ verificationBadges CONSTANT)

public:
    static constexpr int InitialFuel = 50;
    static constexpr int LastStep = 4;

    explicit EmployeeDepartureController(QObject *parent = nullptr);

    /// A non-rental argument closes the page with "Aucune donnée de contrat trouvée"; otherwise
    /// the mileage field starts with the car's recorded mileage.
    void onInit() override;
    [[nodiscard]] int lastStep() const override { return LastStep; }

    [[nodiscard]] int referenceKm() const { return _referenceKm; }
    [[nodiscard]] QDateTime actualStartDate() const { return _actualStartDate; }
    void setActualStartDate(const QDateTime &date);
    [[nodiscard]] QString actualStartDateText() const { return longDate(_actualStartDate); }
    [[nodiscard]] QString discrepancyText() const;
    [[nodiscard]] QString notesLabel() const;
    [[nodiscard]] QString newKmText() const;
    [[nodiscard]] QString plannedStartText() const;
    [[nodiscard]] QString phoneText() const;
    [[nodiscard]] bool canCall() const;
    [[nodiscard]] QVariantList verificationBadges() const;

    /// "tel:" and the number, built with QUrl's setters; empty for anything but a phone number.
    [[nodiscard]] static QUrl phoneUrl(const QString &number);
    /// Opens the client's number in the system's dialler; anything else opens nothing.
    Q_INVOKABLE void makePhoneCall();
    Q_INVOKABLE void submitDeparture();
    Q_INVOKABLE void applyPickedDateTime(const QVariant &day, int hour, int minute);
    QCoro::Task<> submit() override;

signals:
    void referenceKmChanged();
    void actualStartDateChanged();

protected:
    [[nodiscard]] bool stepComplete(int step) const override;

private:
    void checkKmDiscrepancy();

    int _referenceKm = 0;
    QDateTime _actualStartDate = QDateTime::currentDateTime();
};
