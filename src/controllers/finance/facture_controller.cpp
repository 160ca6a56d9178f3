/*
 * Keeps the invoice form: it fills the fields from a rental, a stored invoice or both, derives the
 * totals, and creates, updates, deletes or prints the invoice. start() fills from the rental first
 * and then fetches the invoice, whose values go over the rental's. Price edits and date picks lead
 * through recalc() to recalculate(), which sets the tax, the timbre and the total. save() checks
 * the form, builds the body and picks create or update by the invoice held in _facture, which
 * setFacture() replaces after each answer. Server work runs in guarded coroutines that end when
 * _closed is set.
 */
#include "controllers/finance/facture_controller.h"

#include "core/api_client.h"
#include "core/app_error.h"
#include "core/navigator.h"
#include "core/services/data_refresh_service.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"
#include "core/utils/guarded_action.h"
#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"
#include "core/utils/rental_utils.h"
#include "core/utils/safe_file_name.h"
#include "data/repositories/registered_repository.h"
#include "data/repositories/facture_repository.h"
#include "services/invoice_pdf_service.h"
#include "services/pdf_company_data.h"

#include <QDebug>
#include <QJsonObject>

#include <algorithm>

namespace {

// These are the two codes the form itself holds and sends. isCompanyType() also accepts
// "Entreprise", so a record stored with that word is shown, and saved again, as "societe".
const QString kTypeSociete = QStringLiteral("societe");
const QString kTypeIndividu = QStringLiteral("individu");

bool isCompanyType(const QString &type)
{
    // The match is exact, including case; any other text, an empty one included, counts as an
    // individual.
    return type == QLatin1String("societe") || type == QLatin1String("Entreprise");
}

void notifyFinanceUpdate()
{
    // The refresh service is optional: without a registered one, a save or delete still completes
    // and simply announces nothing.
    if (Registry::instance().isRegistered<DataRefreshService>())
        Registry::instance().find<DataRefreshService>()->notifyFinanceUpdate();
}

QVariant optionalDate(const std::optional<QDateTime> &date)
{
    // A missing date becomes an invalid QVariant, which QML sees as undefined rather than as some
    // default day.
    return date ? QVariant(*date) : QVariant();
}

/// A picked day from QML (a JS Date arrives as a QDateTime), none for null or anything else.
std::optional<QDateTime> pickedDay(const QVariant &day)
{
    if (!day.isValid() || day.isNull())
        return std::nullopt;
    const QDateTime picked = day.toDateTime();
    if (!picked.isValid())
        return std::nullopt;
    // The calendar day at local midnight, whatever zone the value travelled in.
    return QDateTime(picked.toLocalTime().date(), QTime(0, 0));
}

} // namespace

FactureController::FactureController(QObject *parent) : FormController(parent)
{
    _repository = registeredRepository<FactureRepository>();

    // The fields must exist before start() runs, since both fill methods write their texts by
    // these keys.
    addField(Field::textField(QLatin1String(NomClient), QStringLiteral("Nom Complet *")));
    addField(Field::textField(QLatin1String(Cin), QStringLiteral("CIN / Passeport")));
    addField(Field::textField(QLatin1String(Adresse), QStringLiteral("Adresse")));
    addField(Field::textField(QLatin1String(Vehicule), QStringLiteral("Désignation Véhicule *")));
    addField(Field::wholeNumberField(QLatin1String(Jours), QStringLiteral("Nombre de jours (Auto)"), 0.0));
    addField(Field::decimalField(QLatin1String(PrixJour), QStringLiteral("Prix / jour (DH)"), 0.0));
    addField(Field::decimalField(QLatin1String(Frais), QStringLiteral("Frais supplémentaires (DH)"), 0.0));
    addField(Field::decimalField(QLatin1String(Remise), QStringLiteral("Remise (DH)"), 0.0));
    addField(Field::textField(QLatin1String(Notes), QStringLiteral("Notes (optionnel)")));
    // The three date fields hold display text only. The payload sends _dateFacture, _dateDebut and
    // _dateFin, so a date has to be changed through the pick methods, which update the value and
    // then the text.
    addField(Field::textField(QLatin1String(DateFactureText), QStringLiteral("Date de la facture")));
    addField(Field::textField(QLatin1String(DateDebutText), QStringLiteral("Date de Début")));
    addField(Field::textField(QLatin1String(DateFinText), QStringLiteral("Date de Fin")));
    addField(Field::textField(QLatin1String(Ice), QStringLiteral("ICE (Identifiant Commun de l'Entreprise)")));
    addField(Field::textField(QLatin1String(Rc), QStringLiteral("RC")));
    addField(Field::textField(QLatin1String(IfNum), QStringLiteral("IF")));
}

void FactureController::onInit()
{
    start(Navigator::instance().arguments());
}

void FactureController::onClose()
{
    // The guards of the coroutines below read this flag, as do recalc(), the date picks, save and
    // print. Once it is set, late answers no longer reach the form.
    _closed = true;
}

void FactureController::start(const QVariant &args)
{
    const QVariantMap map = args.toMap();
    // The two arguments are independent: either, both or neither may be given. One of the wrong
    // kind is logged and then treated as absent, so the page still opens as a form for a new
    // invoice.
    const QVariant location = map.value(QStringLiteral("location"));
    if (location.isValid() && !location.isNull()) {
        _location = Location::fromVariant(location);
        if (!_location)
            qWarning().noquote() << "FactureController: \"location\" is not a rental:" << location;
    }
    const QVariant id = map.value(QStringLiteral("facture_id"));
    if (id.isValid() && !id.isNull()) {
        bool ok = false;
        const int value = id.toInt(&ok);
        if (ok)
            _factureId = value;
        else
            qWarning().noquote() << "FactureController: \"facture_id\" is not an integer:" << id;
    }

    // Loading from the start, so that the page never shows a form it would have to take back.
    if (_factureId)
        setLoading(true);
    // The rental goes in before the fetch starts because fillFromFacture() keeps the field's
    // present text where the invoice has no client name, CIN, address or vehicle. Filling in the
    // other order would put rental data over the stored invoice.
    fillFromLocation();
    recalc();
    if (_factureId)
        startAction(fetchFacture(*_factureId), QStringLiteral("Loading an invoice stopped:"));
}

void FactureController::fillFromLocation()
{
    const std::optional<Client> client = _location ? _location->client() : std::nullopt;
    const std::optional<Voiture> car = _location ? _location->voiture() : std::nullopt;
    // Taking the getter as a member pointer lets the three amounts share one rule: no rental, or a
    // rental without that amount, gives 0.
    const auto amount = [this](std::optional<double> (Location::*getter)() const) {
        return NumberFormat::shortestDecimal(_location ? ((*_location).*getter)().value_or(0.0) : 0.0);
    };
    setTexts({
        {QLatin1String(NomClient), client ? client->nom() : QString()},
        {QLatin1String(Cin), client ? client->cin().value_or(QString()) : QString()},
        {QLatin1String(Adresse), client ? client->adresseLegale().value_or(QString()) : QString()},
        {QLatin1String(Vehicule), car ? car->displayName() : QString()},
        {QLatin1String(Jours), _location ? QString::number(_location->nombreJours()) : QStringLiteral("1")},
        {QLatin1String(PrixJour), amount(&Location::prixJournalier)},
        {QLatin1String(Frais), amount(&Location::fraisSupplementaires)},
        {QLatin1String(Remise), amount(&Location::remise)},
        {QLatin1String(Notes), QString()},
        {QLatin1String(Ice), client ? client->ice().value_or(QString()) : QString()},
        {QLatin1String(Rc), client ? client->rc().value_or(QString()) : QString()},
        {QLatin1String(IfNum), client ? client->identifiantFiscal().value_or(QString()) : QString()},
    });
    // An invoice date already set is kept; otherwise it starts as now. The rental dates below are
    // replaced in any case, and cleared when there is no rental.
    if (!_dateFacture)
        _dateFacture = QDateTime::currentDateTime();
    _dateDebut = _location ? _location->dateDebut() : std::nullopt;
    _dateFin = _location ? _location->dateFinPrevue() : std::nullopt;
    refreshDateTexts();
    setTypeClient(client && isCompanyType(client->typeClient()) ? kTypeSociete : kTypeIndividu);
}

void FactureController::fillFromFacture(const Facture &facture)
{
    // Used for the four texts a rental can also supply: a stored value wins, and a missing one
    // leaves the field alone. An invoice without an address keeps the rental client's address,
    // whereas one without an ICE empties that field.
    const auto keep = [this](const char *key, const std::optional<QString> &value) {
        return std::pair{QString::fromLatin1(key), value.value_or(text(QLatin1String(key)))};
    };
    const auto amount = [](std::optional<double> value) { return NumberFormat::shortestDecimal(value.value_or(0.0)); };
    setTexts({
        keep(NomClient, facture.nomClient()),
        keep(Cin, facture.cinClient()),
        keep(Adresse, facture.adresseClient()),
        keep(Vehicule, facture.vehiculeInfo()),
        // Without a stored count the invoice is for one day, as its PDF reads it.
        {QLatin1String(Jours), QString::number(facture.nombreJours().value_or(1))},
        {QLatin1String(PrixJour), amount(facture.prixJournalier())},
        {QLatin1String(Frais), amount(facture.fraisSupplementaires())},
        {QLatin1String(Remise), amount(facture.remise())},
        {QLatin1String(Notes), facture.notesFacture().value_or(QString())},
        {QLatin1String(Ice), facture.ice().value_or(QString())},
        {QLatin1String(Rc), facture.rc().value_or(QString())},
        {QLatin1String(IfNum), facture.ifNum().value_or(QString())},
    });
    setTypeClient(isCompanyType(facture.typeClient().value_or(QString())) ? kTypeSociete : kTypeIndividu);
    const QString methode = normalizedMethode(facture.methodePaiement());
    if (methode != _methodePaiement) {
        _methodePaiement = methode;
        emit methodePaiementChanged();
    }
    // An invoice without a date leaves the form's date in place here, which matters after a
    // create. fetchFacture() then sets the stored date itself, even when there is none.
    if (facture.dateFacture())
        _dateFacture = facture.dateFacture();
    _dateDebut = facture.dateDebut();
    _dateFin = facture.dateFin();
    refreshDateTexts();
    recalc();
}

void FactureController::refreshDateTexts()
{
    // These texts are written straight into the fields and not through edit(), so refreshing them
    // starts no recalculation. Call this after each change of a date value, or the form shows the
    // old day.
    setTexts({{QLatin1String(DateFactureText), fmtDate(_dateFacture)},
              {QLatin1String(DateDebutText), fmtDate(_dateDebut)},
              {QLatin1String(DateFinText), fmtDate(_dateFin)}});
    emit datesChanged();
}

QString FactureController::fmtDate(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("--");
    return DateFormat::format(*date, QStringLiteral("dd MMM yyyy"));
}

QString FactureController::normalizedMethode(const std::optional<QString> &stored)
{
    // The order matters, because the first code is the fallback. "VIREMENT" becomes "virement" and
    // "tpe" becomes "TPE", while an unknown or missing method also gives "virement". The result
    // has the exact spelling that recalculate() compares with.
    static const QStringList codes{QStringLiteral("virement"), QStringLiteral("TPE"), QStringLiteral("cheque"),
                                   QStringLiteral("espece")};
    if (stored) {
        for (const QString &code : codes) {
            if (stored->compare(code, Qt::CaseInsensitive) == 0)
                return code;
        }
    }
    return codes.first();
}

QVariantMap FactureController::texts() const
{
    QVariantMap map;
    for (const Field &field : fields())
        map.insert(field.key, text(field.key));
    return map;
}

QString FactureController::totalHtText() const { return NumberFormat::currency(_totalHt); }
QString FactureController::tvaText() const { return NumberFormat::currency(_tva); }
QString FactureController::timbreText() const { return NumberFormat::currency(_timbre); }
QString FactureController::totalTtcText() const { return NumberFormat::currency(_totalTtc); }

void FactureController::recalcFromHt(double ht)
{
    _totalHt = ht;
    recalculate(ht);
}

void FactureController::recalculate(double ht)
{
    // Unrounded: rounding belongs to the display.
    _tva = (_tvaRate / 100.0) * ht;
    // The timbre applies to cash only and is taken on the amount with tax. With ht at 1000 and
    // _tvaRate at 20, _tva is 200; "espece" then adds TimbreRate times 1200, and the other methods
    // add 0 for a total of 1200.
    _timbre = _methodePaiement == QLatin1String("espece") ? TimbreRate * (ht + _tva) : 0.0;
    _totalTtc = (ht + _tva) + _timbre;
    _totalHt = ht;
    emit totalsChanged();
}

void FactureController::onMethodeChanged(const QString &code)
{
    if (code != _methodePaiement) {
        _methodePaiement = code;
        emit methodePaiementChanged();
    }
    // The new method is applied to the current total before tax, not to the fields, so a total
    // loaded from the server survives a change of payment method.
    recalculate(_totalHt);
}

void FactureController::setTypeClient(const QString &code)
{
    // The early return keeps typeClientChanged from firing when a fill sets the type the form
    // already has.
    if (code == _typeClient)
        return;
    _typeClient = code;
    emit typeClientChanged();
}

void FactureController::edit(const QString &key, const QString &value)
{
    if (!setText(key, value))
        return;
    // Only these three keys lead to new totals from here. The number of days is written by
    // pickDateTime(), which calls recalc() itself.
    if (key == QLatin1String(PrixJour) || key == QLatin1String(Frais) || key == QLatin1String(Remise))
        recalc();
}

double FactureController::amountOrZero(const char *key) const
{
    // A text that is not a number counts 0 here; the save refuses it with its own message.
    return decimal(QLatin1String(key)).value_or(0.0);
}

void FactureController::recalc()
{
    if (_closed)
        return;
    // For 3 days at 300 with 50 of extras and a discount of 100, ht is 850. A discount of 1000
    // would give -50, which the next line raises to 0 so that no total goes negative.
    const double ht = amountOrZero(Jours) * amountOrZero(PrixJour) + amountOrZero(Frais) - amountOrZero(Remise);
    recalcFromHt(std::max(0.0, ht));
}

QVariantMap FactureController::buildPayload() const
{
    // QVariantMap sorts its keys; the server reads them by name.
    QVariantMap body;
    // The rental link is sent only when the rental has an id, so an invoice opened without a
    // rental carries no "location" key.
    if (_location && _location->id())
        body.insert(QStringLiteral("location"), QStringLiteral("/api/locations/%1").arg(*_location->id()));
    body.insert(QStringLiteral("nomClient"), text(QLatin1String(NomClient)));
    // An empty CIN or address is left out of the body, unlike the ICE, RC and IF texts below,
    // which are sent even when empty.
    if (!text(QLatin1String(Cin)).isEmpty())
        body.insert(QStringLiteral("cinClient"), text(QLatin1String(Cin)));
    if (!text(QLatin1String(Adresse)).isEmpty())
        body.insert(QStringLiteral("adresseClient"), text(QLatin1String(Adresse)));
    body.insert(QStringLiteral("vehiculeInfo"), text(QLatin1String(Vehicule)));
    if (_dateFacture)
        body.insert(QStringLiteral("dateFacture"), IsoDate::toIsoString(*_dateFacture));
    if (_dateDebut)
        body.insert(QStringLiteral("dateDebut"), IsoDate::toIsoString(*_dateDebut));
    if (_dateFin)
        body.insert(QStringLiteral("dateFin"), IsoDate::toIsoString(*_dateFin));
    body.insert(QStringLiteral("nombreJours"), wholeNumber(QLatin1String(Jours)).value_or(0));
    body.insert(QStringLiteral("prixJournalier"), amountOrZero(PrixJour));
    body.insert(QStringLiteral("fraisSupplementaires"), amountOrZero(Frais));
    body.insert(QStringLiteral("remise"), amountOrZero(Remise));
    const QString notes = text(QLatin1String(Notes));
    // Empty notes go out as an explicit null, so the key is present in each body and differs from
    // a key left out.
    body.insert(QStringLiteral("notesFacture"), notes.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(notes));
    // This is the total on screen, which after a load is the stored one until a price or date
    // change recalculates it. The tax, the timbre and the final total are not part of the body.
    body.insert(QStringLiteral("totalHt"), _totalHt);
    body.insert(QStringLiteral("methodePaiement"), _methodePaiement);
    body.insert(QStringLiteral("typeClient"), _typeClient);
    body.insert(QStringLiteral("ice"), text(QLatin1String(Ice)));
    body.insert(QStringLiteral("rc"), text(QLatin1String(Rc)));
    body.insert(QStringLiteral("ifNum"), text(QLatin1String(IfNum)));
    return body;
}

void FactureController::pickDateFacture(const QVariant &day)
{
    // A null or unreadable day leaves the current date as it is; it does not clear it.
    const std::optional<QDateTime> picked = pickedDay(day);
    if (!picked || _closed)
        return;
    _dateFacture = picked;
    refreshDateTexts();
}

void FactureController::pickDateTime(const QString &which, const QVariant &day)
{
    // Only "fin" selects the end date; any other value of which sets the start date.
    const std::optional<QDateTime> picked = pickedDay(day);
    if (!picked || _closed)
        return;
    (which == QLatin1String("fin") ? _dateFin : _dateDebut) = picked;
    refreshDateTexts();
    // The day count needs both ends. With just one date known, the count and the totals stay as
    // they were.
    if (_dateDebut && _dateFin) {
        setText(QLatin1String(Jours), QString::number(RentalUtils::calculateRentalDays(_dateDebut, _dateFin)));
        recalc();
    }
}

QVariant FactureController::pickerFirstDate() const
{
    // Both bounds are taken from the clock at each call, so the range moves with the current day.
    return QDateTime::currentDateTime().addDays(-PickerRangeDays);
}

QVariant FactureController::pickerLastDate() const
{
    return QDateTime::currentDateTime().addDays(PickerRangeDays);
}

QCoro::Task<> FactureController::fetchFacture(int id)
{
    // A second request while one is running is dropped. The flag is raised at once, and the
    // report's callback lowers it together with isLoading when the action ends, which lets
    // retryLoad() try again.
    if (_isFetching)
        co_return;
    _isFetching = true;
    setLoadError({});
    FactureRepository *repository = _repository;
    ActionReport report(QStringLiteral("Impossible de charger la facture : "), [this](bool busy) {
        setLoading(busy);
        _isFetching = busy;
    });
    auto steps = [this, id, repository](const ActionGuard &guard) -> QCoro::Task<> {
        try {
            const QJsonObject json = co_await guard(repository->fetchFacture(id));
            const Facture facture = Facture::fromJson(json);
            setFacture(facture);
            // The stored date, or none: the field shows the same as what a save sends.
            _dateFacture = facture.dateFacture();
            refreshDateTexts();
            // This must come after setFacture(), whose first fill computes a total from the
            // fields. If those give 900 and the server stored 850, the form shows 850 until a
            // price or date changes.
            recalculate(facture.totalHt().value_or(0.0));
        } catch (const ActionAbandoned &) {
            // Abandonment has its own handler, placed first, so that it passes through without
            // touching a controller whose page is closed.
            throw;
        } catch (const std::exception &error) {
            // The guard is tested before the member is written, as the page may have closed during
            // the wait. The error is then thrown on, so that runAction() still gets to report it.
            if (guard)
                setLoadError(actionFailureText(error));
            throw;
        }
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

// The body is taken by value: save() passes a local that is gone once the coroutine suspends.
QCoro::Task<> FactureController::createFacture(QVariantMap body)
{
    FactureRepository *repository = _repository;
    ActionReport report(QStringLiteral("Impossible de créer la facture : "), [this](bool busy) { setSaving(busy); });
    auto steps = [this, body, repository](const ActionGuard &guard) -> QCoro::Task<> {
        const QJsonObject json = co_await guard(repository->createFacture(body));
        const Facture created = Facture::fromJson(json);
        // Holding the created invoice is what turns the next save() into an update instead of a
        // second create. If it is the first invoice received, it also refills the form with the
        // server's values.
        setFacture(created);
        notifyFinanceUpdate();
        ToastService::showSuccess(QStringLiteral("✅ Facture créée"),
                                  QStringLiteral("N° ") + created.numeroFacture().value_or(QString()));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

QCoro::Task<> FactureController::updateFacture(int id, QVariantMap body)
{
    FactureRepository *repository = _repository;
    ActionReport report(QStringLiteral("Impossible de modifier la facture : "), [this](bool busy) { setSaving(busy); });
    auto steps = [this, id, body, repository](const ActionGuard &guard) -> QCoro::Task<> {
        const QJsonObject json = co_await guard(repository->updateFacture(id, body));
        const Facture updated = Facture::fromJson(json);
        // An update needs a held invoice, so the form was already filled once; this replaces
        // _facture and leaves the typed texts alone.
        setFacture(updated);
        notifyFinanceUpdate();
        ToastService::showSuccess(QStringLiteral("✅ Facture mise à jour"), updated.numeroFacture().value_or(QString()));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

QCoro::Task<> FactureController::deleteFacture(int id)
{
    FactureRepository *repository = _repository;
    ActionReport report;
    // The closure captures only the id and the repository, not this, so nothing after back()
    // depends on the controller of the page being left.
    auto steps = [id, repository](const ActionGuard &guard) -> QCoro::Task<> {
        // The refresh, the way back and the message wait for the server's answer; if the delete
        // fails, the exception skips all three and the page stays open.
        co_await guard(repository->deleteFacture(id));
        notifyFinanceUpdate();
        Navigator::instance().back();
        ToastService::showInfo(QStringLiteral("Supprimée"), QStringLiteral("Facture supprimée"));
    };
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

void FactureController::save()
{
    // A second tap during a save is ignored, which keeps one form from creating two invoices.
    if (_isSaving || _closed)
        return;
    if (_factureId && !_facture) {
        // The invoice asked for is not loaded: a create would make a second copy of it.
        ToastService::showError(QStringLiteral("Erreur"), _loadError.isEmpty()
                                                              ? QStringLiteral("La facture n'est pas encore chargée.")
                                                              : QStringLiteral("Impossible de charger la facture : ") + _loadError);
        return;
    }
    if (text(QLatin1String(NomClient)).isEmpty() || text(QLatin1String(Vehicule)).isEmpty()) {
        ToastService::showError(QStringLiteral("Champs requis"),
                                QStringLiteral("Le nom (%1) et le véhicule sont obligatoires")
                                    .arg(_typeClient == kTypeIndividu ? QStringLiteral("Client") : QStringLiteral("Société")));
        return;
    }
    // This check has to come before buildPayload(), which reads an amount that is not a number as
    // 0 and would otherwise send it that way.
    if (!checkBeforeSave())
        return;
    const QVariantMap body = buildPayload();
    // The id of the invoice actually held decides, not the _factureId from the route, so an
    // invoice created on this page is updated from then on.
    if (_facture && _facture->id())
        startAction(updateFacture(*_facture->id(), body), QStringLiteral("Updating an invoice stopped:"));
    else
        startAction(createFacture(body), QStringLiteral("Creating an invoice stopped:"));
}

void FactureController::retryLoad()
{
    // There is something to retry only when an invoice was asked for and none is held; for a new
    // invoice this does nothing.
    if (_factureId && !_facture && !_closed) {
        setLoading(true);
        startAction(fetchFacture(*_factureId), QStringLiteral("Loading an invoice stopped:"));
    }
}

void FactureController::confirmDelete()
{
    // The delete starts at once, so any question to the user has to come before this call. An
    // invoice without an id is ignored.
    if (_facture && _facture->id() && !_closed)
        startAction(deleteFacture(*_facture->id()), QStringLiteral("Deleting an invoice stopped:"));
}

FactureController::PrintTarget FactureController::printTarget(const Facture &facture)
{
    const int id = facture.id().value_or(0);
    const QString numero = facture.numeroFacture().value_or(QString());
    // The number is preferred and the id stands in for it. "FAC-12" gives the title "Facture
    // FAC-12" and the file name "facture_FAC_12.pdf"; with no number and id 12 they are "Facture
    // 12" and "facture_12.pdf". Dashes are replaced in the file name only.
    const QString reference = numero.isEmpty() ? QString::number(id) : numero;
    QString name = QStringLiteral("facture_") + reference;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return {QStringLiteral("Facture ") + reference,
            FileNameUtils::safeFileName(name + QStringLiteral(".pdf"), QStringLiteral("facture.pdf")), id};
}

void FactureController::printFacture()
{
    if (!_facture || _closed)
        return;
    // The invoice is copied into the coroutine, so the PDF shows the last one received from the
    // server and not edits still unsaved in the form.
    startAction(printInvoice(*_facture), QStringLiteral("Printing an invoice stopped:"));
}

QCoro::Task<> FactureController::printInvoice(Facture facture)
{
    // The target is worked out first because the invoice is moved into the closure further down
    // and must not be read after that.
    const PrintTarget target = printTarget(facture);
    // The signal goes out before the PDF is built, so a listener hears of the request even when
    // building it fails.
    emit printRequested(target.title, target.fileName, target.id);
    ActionReport report({}, {}, QStringLiteral("Erreur PDF"));
    auto steps = [target, facture = std::move(facture)](const ActionGuard &guard) -> QCoro::Task<> {
        // Configuration and logo are optional: their failures only reach the debug output.
        QCoro::Task<PdfCompanyData> company = PdfCompanyData::fetch();
        // Both waits go through the guard: a page closed while the company data loads or the PDF
        // is built ends the action before a preview opens over another page.
        const PdfCompanyData data = co_await guard(std::move(company));
        QCoro::Task<QByteArray> build = InvoicePdfService::generateInvoicePdf(facture, data.config, data.logo);
        const QByteArray bytes = co_await guard(std::move(build));
        Navigator::instance().pushNamed(QStringLiteral("/receipt-preview"),
                                        QVariantMap{{QStringLiteral("pdfBytes"), bytes},
                                                    {QStringLiteral("title"), target.title},
                                                    {QStringLiteral("fileName"), target.fileName}});
    };
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    QCoro::Task<> action = runAction(ActionGuard(this, [this] { return _closed; }), std::move(report), std::move(steps));
    co_await std::move(action);
}

void FactureController::setFacture(const std::optional<Facture> &facture)
{
    _facture = facture;
    // Sent before the fill below, so a listener that reads texts() at this moment still gets the
    // earlier field values.
    emit factureChanged();
    // Filled once, from the first invoice: later answers leave what the user typed.
    if (_facture && !_filledFromFacture) {
        _filledFromFacture = true;
        fillFromFacture(*_facture);
    }
}

void FactureController::setLoading(bool value)
{
    if (value == _isLoading)
        return;
    _isLoading = value;
    emit isLoadingChanged();
}

void FactureController::setSaving(bool value)
{
    if (value == _isSaving)
        return;
    _isSaving = value;
    emit isSavingChanged();
}

void FactureController::setLoadError(const QString &message)
{
    // The message doubles as the failure state: fetchFacture() empties it before each load, and
    // save() uses it to tell a failed load from one still under way.
    if (message == _loadError)
        return;
    _loadError = message;
    emit loadFailedChanged();
}

QVariant FactureController::factureValue() const
{
    // Without an invoice QML gets undefined, so a binding should test for that before reading its
    // properties.
    return _facture ? QVariant::fromValue(*_facture) : QVariant();
}

QVariant FactureController::dateFactureValue() const { return optionalDate(_dateFacture); }
QVariant FactureController::dateDebutValue() const { return optionalDate(_dateDebut); }
QVariant FactureController::dateFinValue() const { return optionalDate(_dateFin); }

#include "moc_facture_controller.cpp"
