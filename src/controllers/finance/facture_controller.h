#pragma once

#include "controllers/form_controller.h"
#include "core/registry.h"
#include "data/models/facture.h"
#include "data/models/location.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class FactureRepository;

/// The invoice page: one invoice created, edited, deleted or printed, its fifteen fields and the
/// live totals of the tax rule (VAT, and stamp duty on cash payments).
class FactureController : public FormController, public Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the /admin-facture route")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadFailedChanged)
    Q_PROPERTY(bool isEditMode READ isEditMode NOTIFY factureChanged)
    Q_PROPERTY(QVariant facture READ factureValue NOTIFY factureChanged)
    Q_PROPERTY(double totalHt READ totalHt NOTIFY totalsChanged)
    Q_PROPERTY(double tvaRate READ tvaRate CONSTANT)
    Q_PROPERTY(double tva READ tva NOTIFY totalsChanged)
    Q_PROPERTY(double timbre READ timbre NOTIFY totalsChanged)
    Q_PROPERTY(double totalTtc READ totalTtc NOTIFY totalsChanged)
    Q_PROPERTY(QString totalHtText READ totalHtText NOTIFY totalsChanged)
    Q_PROPERTY(QString tvaText READ tvaText NOTIFY totalsChanged)
    Q_PROPERTY(QString timbreText READ timbreText NOTIFY totalsChanged)
    Q_PROPERTY(QString totalTtcText READ totalTtcText NOTIFY totalsChanged)
    Q_PROPERTY(QString methodePaiement READ methodePaiement WRITE onMethodeChanged NOTIFY methodePaiementChanged)
    Q_PROPERTY(QString typeClient READ typeClient WRITE setTypeClient NOTIFY typeClientChanged)
    Q_PROPERTY(QVariant dateFacture READ dateFactureValue NOTIFY datesChanged)
    Q_PROPERTY(QVariant dateDebut READ dateDebutValue NOTIFY datesChanged)
    Q_PROPERTY(QVariant dateFin READ dateFinValue NOTIFY datesChanged)
    /// The fifteen field texts by key, for the page's bindings.
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY formChanged)

public:
    /// Field keys (the request body's keys where a field is sent as typed).
    static constexpr const char *NomClient = "nomClient";
    static constexpr const char *Cin = "cinClient";
    static constexpr const char *Adresse = "adresseClient";
    static constexpr const char *Vehicule = "vehiculeInfo";
    static constexpr const char *Jours = "nombreJours";
    static constexpr const char *PrixJour = "prixJournalier";
    static constexpr const char *Frais = "fraisSupplementaires";
    static constexpr const char *Remise = "remise";
    static constexpr const char *Notes = "notesFacture";
    static constexpr const char *DateFactureText = "dateFactureText";
    static constexpr const char *DateDebutText = "dateDebutText";
    static constexpr const char *DateFinText = "dateFinText";
    static constexpr const char *Ice = "ice";
    static constexpr const char *Rc = "rc";
    static constexpr const char *IfNum = "ifNum";

    /// Stamp duty on cash payments, of the total with VAT.
    static constexpr double TimbreRate = 0.0025;
    /// How far the date pickers reach either side of today.
    static constexpr int PickerRangeDays = 3650;

    /// Takes the invoice repository from the registry, registering one when none is.
    explicit FactureController(QObject *parent = nullptr);

    /// Reads the route's arguments ("location", "facture_id") and fills the form.
    void onInit() override;
    void onClose() override;
    /// The same with the arguments given (a map with "location" and/or "facture_id").
    void start(const QVariant &args);

    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool isSaving() const { return _isSaving; }
    [[nodiscard]] bool loadFailed() const { return !_loadError.isEmpty(); }
    [[nodiscard]] QString loadError() const { return _loadError; }
    [[nodiscard]] bool isEditMode() const { return _facture.has_value(); }
    [[nodiscard]] const std::optional<Facture> &facture() const { return _facture; }
    [[nodiscard]] const std::optional<Location> &location() const { return _location; }
    [[nodiscard]] std::optional<int> factureId() const { return _factureId; }
    [[nodiscard]] double totalHt() const { return _totalHt; }
    [[nodiscard]] double tvaRate() const { return _tvaRate; }
    [[nodiscard]] double tva() const { return _tva; }
    [[nodiscard]] double timbre() const { return _timbre; }
    [[nodiscard]] double totalTtc() const { return _totalTtc; }
    [[nodiscard]] QString totalHtText() const;
    [[nodiscard]] QString tvaText() const;
    [[nodiscard]] QString timbreText() const;
    [[nodiscard]] QString totalTtcText() const;
    [[nodiscard]] QString methodePaiement() const { return _methodePaiement; }
    [[nodiscard]] QString typeClient() const { return _typeClient; }
    [[nodiscard]] const std::optional<QDateTime> &dateFacture() const { return _dateFacture; }
    [[nodiscard]] const std::optional<QDateTime> &dateDebut() const { return _dateDebut; }
    [[nodiscard]] const std::optional<QDateTime> &dateFin() const { return _dateFin; }
    [[nodiscard]] QVariantMap texts() const;

    /// "dd MMM yyyy" with English month names, "--" without a date.
    [[nodiscard]] static QString fmtDate(const std::optional<QDateTime> &date);
    /// The payment code a stored word stands for, whatever its case; "virement" for any other.
    [[nodiscard]] static QString normalizedMethode(const std::optional<QString> &stored);

    /// The tax rule on a total excluding tax.
    void recalcFromHt(double ht);
    Q_INVOKABLE void onMethodeChanged(const QString &code);
    void setTypeClient(const QString &code);
    /// A field typed into; price, fees and discount recompute the totals.
    Q_INVOKABLE void edit(const QString &key, const QString &text);
    /// Days x price + fees - discount, never below 0; a field that is not a number counts 0.
    Q_INVOKABLE void recalc();
    /// The request body of a create or an update.
    [[nodiscard]] QVariantMap buildPayload() const;

    /// Picked days (local midnight) from the page's pickers; none when the picker was left.
    Q_INVOKABLE void pickDateFacture(const QVariant &day);
    /// `which`: "debut" or "fin". Both dates set: the days follow the day count.
    Q_INVOKABLE void pickDateTime(const QString &which, const QVariant &day);
    /// The pickers' bounds.
    Q_INVOKABLE QVariant pickerFirstDate() const;
    Q_INVOKABLE QVariant pickerLastDate() const;

    QCoro::Task<> fetchFacture(int id);
    QCoro::Task<> createFacture(QVariantMap body);
    QCoro::Task<> updateFacture(int id, QVariantMap body);
    QCoro::Task<> deleteFacture(int id);

    /// The save button: name and vehicle required, numbers checked, then create or update. Refused
    /// while an existing invoice is not loaded: a save would duplicate it.
    Q_INVOKABLE void save();
    /// Loads the existing invoice again after a failure.
    Q_INVOKABLE void retryLoad();
    /// The confirmed deletion of the invoice shown.
    Q_INVOKABLE void confirmDelete();
    /// Builds the invoice's PDF with the company configuration and logo and opens it in the print
    /// preview; nothing without an invoice. A failure shows "Erreur PDF".
    Q_INVOKABLE void printFacture();
    QCoro::Task<> printInvoice(Facture facture);

    /// The value-added tax rate (percent) every invoice applies.
    static constexpr double DefaultTvaRate = 20.0;

    /// What the print preview is opened with for `facture`.
    struct PrintTarget
    {
        QString title;
        QString fileName;
        int id = 0;
    };
    [[nodiscard]] static PrintTarget printTarget(const Facture &facture);

signals:
    void isLoadingChanged();
    void isSavingChanged();
    void loadFailedChanged();
    void factureChanged();
    void totalsChanged();
    void methodePaiementChanged();
    void typeClientChanged();
    void datesChanged();
    /// The invoice's PDF is being built for the preview with this title and file name.
    void printRequested(const QString &title, const QString &fileName, int id);

private:
    void fillFromLocation();
    void fillFromFacture(const Facture &facture);
    void setFacture(const std::optional<Facture> &facture);
    void setLoading(bool value);
    void setSaving(bool value);
    void setLoadError(const QString &message);
    void recalculate(double ht);
    void refreshDateTexts();
    [[nodiscard]] double amountOrZero(const char *key) const;
    [[nodiscard]] QVariant factureValue() const;
    [[nodiscard]] QVariant dateFactureValue() const;
    [[nodiscard]] QVariant dateDebutValue() const;
    [[nodiscard]] QVariant dateFinValue() const;

    FactureRepository *_repository = nullptr;
    bool _isLoading = false;
    bool _isSaving = false;
    bool _isFetching = false;
    bool _closed = false;
    /// The one-shot fill from a stored invoice has run.
    bool _filledFromFacture = false;
    QString _loadError;
    std::optional<Facture> _facture;
    std::optional<Location> _location;
    std::optional<int> _factureId;
    double _totalHt = 0;
    double _tvaRate = DefaultTvaRate;
    double _tva = 0;
    double _timbre = 0;
    double _totalTtc = 0;
    QString _methodePaiement = QStringLiteral("virement");
    QString _typeClient = QStringLiteral("individu");
    std::optional<QDateTime> _dateFacture;
    std::optional<QDateTime> _dateDebut;
    std::optional<QDateTime> _dateFin;
};
