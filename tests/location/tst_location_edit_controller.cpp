/*
 * Checks the rental edit form against a stubbed server, from the loaded values to the request that
 * saves them. A test seeds a car and a rental, opens the edit page through its route, drives the
 * controller directly and then inspects its texts, the body it builds or the PATCH the stub
 * received. The fixture is shared by the helpers but started and stopped around each test. Records
 * and faults have to be on the stub before the request they affect, and opening the page already
 * triggers the load.
 */
#include "location_fixture.h"

#include "controllers/location/location_edit_controller.h"
#include "core/utils/date_format.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <qcoro/qcorotask.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

using E = LocationEditController;

// Decodes as UTF-8, which the accented statuses and messages need; k() below is used for the
// controller's field name constants.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

QString k(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

class TestLocationEditController : public QObject
{
    Q_OBJECT

private:
    LocationFixture _fx;
    // Set by seedRental() to the car it has just stored, so that a test can build that car's path.
    // It is set even when the rental is then seeded without a car.
    qint64 _carId = 0;

    // Returns the id of the stored rental. Entries in `extra` replace the defaults, and a null
    // entry removes the field: {"kmDepart", null} gives a record with no departure mileage at all,
    // not one holding null.
    qint64 seedRental(const QJsonObject &extra)
    {
        // The car comes first because the rental refers to it by id.
        _carId = _fx.seed(s("voitures"), {{s("matricule"), s("12-A-3")}, {s("statut"), s("Disponible")}});
        QJsonObject record{{s("statut"), s("Actif")},
                           {s("voiture"), QStringLiteral("/api/voitures/%1").arg(_carId)},
                           {s("dateDebut"), s("2025-03-01T10:00:00Z")},
                           {s("dateFinPrevue"), s("2025-03-05T10:00:00Z")},
                           {s("kmDepart"), 1500},
                           {s("prixJournalier"), s("300.00")},
                           {s("imagesCaution"), QJsonArray{s("/uploads/c1.jpg"), s("/uploads/c2.jpg")}}};
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            if (it.value().isNull())
                record.remove(it.key());
            else
                record.insert(it.key(), it.value());
        }
        return _fx.seed(s("locations"), record);
    }

    /// The edit page opened over a plain page, through its route, loaded (or failed).
    E *open(qint64 id)
    {
        Navigator::instance().offAllNamed(s("/employee-home"));
        Navigator::instance().pushNamed(s("/rental-edit"), int(id));
        E *c = Registry::instance().findIfBuilt<E>();
        if (!c || !QTest::qWaitFor([c] { return !c->isLoading(); }, 10000))
            return nullptr;
        return c;
    }

    // The latest PATCH of the rental, or an empty object if none was sent; tests use isEmpty() to
    // state that nothing was saved.
    QJsonObject savedBody(qint64 id)
    {
        const QList<StubRequest> patches = _fx.requestsTo(QStringLiteral("/api/locations/%1").arg(id), s("PATCH"));
        return patches.isEmpty() ? QJsonObject() : LocationFixture::bodyOf(patches.constLast());
    }

private slots:
    void init()
    {
        QVERIFY(_fx.start());
        _fx.stub->setEmbedded(s("locations"), s("voiture"));
    }
    void cleanup() { _fx.stop(); }

    // Amounts appear with at least one decimal and no further padding: "300.00" becomes "300.0"
    // and "287.50" becomes "287.5". Missing values differ by field: departure mileage and discount
    // show "0", return mileage and deposit stay empty. A stored discount of 0.00 shows "0.0",
    // which tells it from a missing one.
    void fillsTheForm_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");

        QTest::addRow("price 300") << QJsonObject{} << k(E::PrixJournalier) << "300.0";
        QTest::addRow("price 287.5") << QJsonObject{{"prixJournalier", "287.50"}} << k(E::PrixJournalier) << "287.5";
        QTest::addRow("no kmDepart") << QJsonObject{{"kmDepart", QJsonValue::Null}} << k(E::KmDepart) << "0";
        QTest::addRow("no kmRetour") << QJsonObject{} << k(E::KmRetour) << "";
        QTest::addRow("no discount") << QJsonObject{} << k(E::Remise) << "0";
        QTest::addRow("discount 0") << QJsonObject{{"remise", "0.00"}} << k(E::Remise) << "0.0";
        QTest::addRow("no deposit") << QJsonObject{} << k(E::MontantCaution) << "";
    }

    void fillsTheForm()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        E *c = open(seedRental(extra));
        QVERIFY(c);
        QVERIFY(c->isLoaded());
        QCOMPARE(c->text(field), shown);
        // The stored time is UTC and the form shows local time, so the expected date is converted
        // too and holds in whatever time zone the test runs.
        QCOMPARE(c->startDateText(), DateFormat::format(QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC).toLocalTime(), s("d/M/yyyy")));
        QCOMPARE(c->actualEndDateText(), s("Non défini"));
        QCOMPARE(c->imagesCaution(), (QStringList{s("/uploads/c1.jpg"), s("/uploads/c2.jpg")}));
    }

    // Saving reopens a rental only if its status is exactly "Terminé", capital included, and it
    // has no real end date. Whether it has a car does not affect that, only whether a car is
    // updated with it.
    void reopenRule_data()
    {
        QTest::addColumn<QString>("statut");
        QTest::addColumn<bool>("withRealEnd");
        QTest::addColumn<bool>("withCar");
        QTest::addColumn<bool>("reopened");

        QTest::addRow("finished, no real end") << "Terminé" << false << true << true;
        QTest::addRow("finished, no car") << "Terminé" << false << false << true;
        QTest::addRow("finished, real end set") << "Terminé" << true << true << false;
        QTest::addRow("lower case") << "terminé" << false << true << false;
        QTest::addRow("active") << "Actif" << false << true << false;
        QTest::addRow("cancelled") << "Annulée" << false << true << false;
    }

    void reopenRule()
    {
        QFETCH(QString, statut);
        QFETCH(bool, withRealEnd);
        QFETCH(bool, withCar);
        QFETCH(bool, reopened);
        QJsonObject extra{{s("statut"), statut}};
        if (withRealEnd)
            extra.insert(s("dateFinReelle"), s("2025-03-04T18:00:00Z"));
        if (!withCar)
            extra.insert(s("voiture"), QJsonValue::Null);
        const qint64 id = seedRental(extra);
        E *c = open(id);
        QVERIFY(c);
        // Counters are read after loading and before saving, so the checks below measure what the
        // save alone adds.
        const int rentals = _fx.refresh()->rentalUpdates();
        const int cars = _fx.refresh()->carUpdates();
        c->save();
        QVERIFY(QTest::qWaitFor([this] {
            return _fx.hasToast(ToastService::Kind::Success, s("Succès"), s("Le contrat a été mis à jour"));
        }, 10000));
        const QJsonObject body = savedBody(id);
        // When the rental is not reopened the status is left out of the request altogether, not
        // sent back unchanged.
        QCOMPARE(body.contains(s("statut")), reopened);
        if (reopened)
            QCOMPARE(body.value(s("statut")).toString(), s("Actif"));
        // For "finished, no car" this is false although the rental is reopened: the seeded car is
        // not linked to it and must receive no PATCH.
        const bool carPatched = reopened && withCar;
        const QList<StubRequest> carPatches = _fx.requestsTo(QStringLiteral("/api/voitures/%1").arg(_carId), s("PATCH"));
        QCOMPARE(carPatches.size(), carPatched ? 1 : 0);
        if (carPatched)
            QCOMPARE(LocationFixture::bodyOf(carPatches.constFirst()).value(s("statut")).toString(), s("Louée"));
        QCOMPARE(_fx.refresh()->carUpdates(), cars + (carPatched ? 1 : 0));
        QCOMPARE(_fx.refresh()->rentalUpdates(), rentals + 1);
        // A successful save leaves the edit page and returns to the one open() had placed beneath
        // it.
        QCOMPARE(Navigator::instance().currentRoute(), s("/employee-home"));
    }

    void bodyKeepsWhatWasLoaded()
    {
        const qint64 id = seedRental({{s("dateDebutReelle"), s("2025-03-01T10:30:00Z")}});
        E *c = open(id);
        QVERIFY(c);
        c->setFieldText(k(E::KmDepart), s("12.5")); // not a whole number: the loaded mileage goes
        // An emptied price becomes null in the body, unlike the mileage above, which falls back to
        // the loaded 1500.
        c->setFieldText(k(E::PrixJournalier), QString());
        c->setFuelDepart(12.5);
        // Only the day is kept: 17:45 on 5 March becomes 2025-03-05T00:00:00.000 with no zone
        // suffix. Dates that were not picked keep their loaded instant and are written in UTC with
        // a Z.
        c->pickDate(s("plannedEnd"), QDateTime(QDate(2025, 3, 5), QTime(17, 45)));
        c->removeExistingImage(0);
        const QVariantMap body = c->buildBody({});
        QCOMPARE(body.value(s("kmDepart")).toInt(), 1500);
        QVERIFY(body.value(s("prixJournalier")).isNull());
        // isNull() on a map value also holds for an absent key, so this accepts either form; the
        // real end date below is checked to be absent.
        QVERIFY(body.value(s("kmRetour")).isNull());
        QCOMPARE(body.value(s("remise")).toDouble(), 0.0);
        QCOMPARE(body.value(s("carburantDepart")).toInt(), 12);
        QCOMPARE(body.value(s("dateDebut")).toString(), s("2025-03-01T10:00:00.000Z"));
        QCOMPARE(body.value(s("dateDebutReelle")).toString(), s("2025-03-01T10:30:00.000Z"));
        QVERIFY(!body.contains(s("dateFinReelle")));
        QCOMPARE(body.value(s("dateFinPrevue")).toString(), s("2025-03-05T00:00:00.000"));
        QCOMPARE(body.value(s("imagesCaution")).toStringList(), QStringList{s("/uploads/c2.jpg")});
        QCOMPARE(body.value(s("nbJoursCalculMode")).toInt(), 0);

        // Letters in a price are refused, not saved as null over the stored price.
        c->setFieldText(k(E::PrixJournalier), s("3OO"));
        c->save();
        // Waiting for the error message first gives the save time to be refused before the absence
        // of a PATCH is checked.
        QVERIFY(QTest::qWaitFor([this] { return !_fx.errorMessages().isEmpty(); }, 5000));
        QVERIFY(savedBody(id).isEmpty());
        // An empty departure mileage is required.
        c->setFieldText(k(E::PrixJournalier), s("300"));
        c->setFieldText(k(E::KmDepart), QString());
        QCOMPARE(c->kmDepartError(), s("Requis"));
        c->save();
        QVERIFY(savedBody(id).isEmpty());
    }

    void uploadsNewPhotosInOrder()
    {
        const qint64 id = seedRental({});
        E *c = open(id);
        QVERIFY(c);
        // The picked files are real ones on disk and must last until the save has uploaded them;
        // the directory is deleted when the function ends.
        QTemporaryDir dir;
        QVariantList picked;
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
            QFile file(dir.filePath(s(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(name);
            file.close();
            picked.append(QVariant::fromValue(PickedFile::fromPath(file.fileName())));
        }
        c->addGuaranteeImages(picked);
        // Index 2 is c.jpg, so a.jpg and b.jpg remain and two uploads are expected.
        c->removeNewFile(2);
        // The first upload answers without a path: it is left out and the save goes on.
        _fx.stub->addFault(StubFault::wrongType(s("POST"), s("/api/upload"), QJsonObject{{s("ok"), true}}));
        c->save();
        QVERIFY(QTest::qWaitFor([this] {
            return _fx.hasToast(ToastService::Kind::Success, s("Succès"), s("Le contrat a été mis à jour"));
        }, 10000));
        const QList<StubRequest> uploads = _fx.requestsTo(s("/api/upload"), s("POST"));
        QCOMPARE(uploads.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString name = uploads.at(i).formParts.constFirst().fileName;
            // The name starts with the rental id and ends with the position among the new files, 0
            // and 1 here. The part between them is not checked.
            QVERIFY2(name.startsWith(QStringLiteral("guarantee_%1_").arg(id)), qPrintable(name));
            QVERIFY2(name.endsWith(QStringLiteral("_%1.jpg").arg(i)), qPrintable(name));
        }
        const QStringList images = savedBody(id).value(s("imagesCaution")).toVariant().toStringList();
        // Two photos kept and one of the two uploads make three. The kept ones come first in their
        // old order, and the new path follows.
        QCOMPARE(images.size(), 3);
        QCOMPARE(images.mid(0, 2), (QStringList{s("/uploads/c1.jpg"), s("/uploads/c2.jpg")}));
    }

    void noSaveBeforeLoadRetryOffered()
    {
        const qint64 id = seedRental({});
        // Placed before open(), because the page requests the rental as soon as it is shown.
        _fx.stub->addFault(StubFault::withStatus(s("GET"), QStringLiteral("/api/locations/%1").arg(id), 500));
        E *c = open(id);
        QVERIFY(c);
        QVERIFY(!c->isLoaded());
        QVERIFY(c->loadFailed());
        QVERIFY(!_fx.errorMessages().filter(s("Impossible de charger les données: ")).isEmpty());
        // The update is called directly and waitFor() runs the event loop until it has finished,
        // so an empty savedBody() afterwards means that it sent nothing.
        QCoro::waitFor(c->updateRental());
        QVERIFY(savedBody(id).isEmpty());
        // The retry goes through the same controller and is expected to succeed, filling the form
        // as a first load would.
        c->retryLoad();
        QVERIFY(QTest::qWaitFor([c] { return c->isLoaded(); }, 10000));
        QCOMPARE(c->text(k(E::PrixJournalier)), s("300.0"));
    }
};

QTEST_MAIN(TestLocationEditController)
#include "tst_location_edit_controller.moc"
