#pragma once

#include "controllers/employee/employee_wizard_controller.h"
#include "data/models/etat_des_lieux.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class VoitureRepository;

/// The employee's return wizard ("/employee-return-wizard"): the car taken back in four steps,
/// with the departure photos as a reminder; the submission uploads the photos, creates the
/// "retour" report, closes the rental and makes the car available with its new mileage.
class EmployeeReturnController : public EmployeeWizardController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the /employee-return-wizard route")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasDepartEtat READ hasDepartEtat NOTIFY departEtatChanged)
    /// The departure photos' addresses, made absolute on the configured server.
    Q_PROPERTY(QStringList reminderUrls READ reminderUrls NOTIFY departEtatChanged)
    Q_PROPERTY(int departureKm READ departureKm CONSTANT)
    Q_PROPERTY(QString kmHint READ kmHint CONSTANT)
    Q_PROPERTY(QDateTime actualReturnDate READ actualReturnDate WRITE setActualReturnDate NOTIFY actualReturnDateChanged)
    Q_PROPERTY(QString actualReturnDateText READ actualReturnDateText NOTIFY actualReturnDateChanged)
    Q_PROPERTY(QString discrepancyText READ discrepancyText NOTIFY kmTextChanged)
    Q_PROPERTY(QString notesLabel READ notesLabel NOTIFY kmDiscrepancyChanged)
    Q_PROPERTY(QString startKmText READ startKmText CONSTANT)
    Q_PROPERTY(QString returnKmText READ returnKmText NOTIFY kmTextChanged)
    Q_PROPERTY(QString clientCinText READ clientCinText CONSTANT)

public:
    static constexpr int InitialFuel = 50;
    static constexpr int LastStep = 3;

    explicit EmployeeReturnController(QObject *parent = nullptr);

    /// A non-rental argument closes the page; otherwise the departure report starts loading.
    void onInit() override;
    [[nodiscard]] int lastStep() const override { return LastStep; }
    QCoro::Task<> loadDepartEtat();

    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] const std::optional<EtatDesLieux> &departEtat() const { return _departEtat; }
    [[nodiscard]] bool hasDepartEtat() const { return _departEtat.has_value(); }
    [[nodiscard]] QStringList reminderUrls() const;
    [[nodiscard]] int departureKm() const { return _departureKm; }
    [[nodiscard]] QString kmHint() const;
    [[nodiscard]] QDateTime actualReturnDate() const { return _actualReturnDate; }
    void setActualReturnDate(const QDateTime &date);
    [[nodiscard]] QString actualReturnDateText() const { return longDate(_actualReturnDate); }
    [[nodiscard]] QString discrepancyText() const;
    [[nodiscard]] QString notesLabel() const;
    [[nodiscard]] QString startKmText() const;
    [[nodiscard]] QString returnKmText() const;
    [[nodiscard]] QString clientCinText() const;

    /// Several gallery photos, all added as damage photos.
    Q_INVOKABLE void pickBatchGallery();
    Q_INVOKABLE void submitReturn();
    Q_INVOKABLE void applyPickedDateTime(const QVariant &day, int hour, int minute);
    QCoro::Task<> pickBatch();
    QCoro::Task<> submit() override;

signals:
    void isLoadingChanged();
    void departEtatChanged();
    void actualReturnDateChanged();

protected:
    [[nodiscard]] bool stepComplete(int step) const override;

private:
    void checkKmDiscrepancy();
    void setLoading(bool value);

    VoitureRepository *_cars = nullptr;
    std::optional<EtatDesLieux> _departEtat;
    bool _isLoading = false;
    int _departureKm = 0;
    QDateTime _actualReturnDate = QDateTime::currentDateTime();
    std::optional<QVariantMap> _carWritten;
};
