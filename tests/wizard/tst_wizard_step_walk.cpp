// The new-rental wizard in a 1280x800 window: a step scrolled to its end with the wheel, then
// "Suivant" or "Retour" pressed, and the step that shows opens at its top.

#include "quick_items.h"
#include "test_waits.h"
#include "user_driver.h"
#include "wizard_fixture.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

class TestWizardStepWalk : public QObject
{
    Q_OBJECT

private:
    WizardFixture _fx;

    [[nodiscard]] QQuickWindow *window() const { return _fx.app->window(); }

    static QRectF sceneRect(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    /// The step `stepName` shows at its top: not scrolled, `heading` inside it.
    void opensAtTop(UserDriver &user, const QString &stepName, const QString &heading)
    {
        QQuickItem *step = nullptr;
        QTRY_VERIFY((step = QuickItems::findShown(window(), stepName)) != nullptr);
        QVERIFY(TestWaits::stackSettled(window()));
        QQuickItem *title = user.find(heading);
        QVERIFY2(title, qPrintable(user.error()));
        QCOMPARE(step->property("contentY").toReal(), step->property("originY").toReal());
        QVERIFY2(sceneRect(step).contains(sceneRect(title)), qPrintable(heading));
    }

    /// Rolls the wheel down over the step until it is scrolled (it is taller than the window).
    void scrollDown(UserDriver &user, const QString &stepName)
    {
        QQuickItem *step = nullptr;
        QTRY_VERIFY((step = QuickItems::findShown(window(), stepName)) != nullptr);
        QVERIFY2(user.wheel(step, -10), qPrintable(user.error()));
        QTRY_VERIFY(step->property("contentY").toReal() > step->property("originY").toReal() + 50);
        QTRY_VERIFY(!step->property("moving").toBool());
    }

    /// Opens the wizard in a window of `size` and walks it to the payment step: the client, the
    /// dates and the car chosen, as the other tests of the wizard choose them.
    void toPaymentStep(QSize size, LocationFormController *&wizard)
    {
        QVERIFY(_fx.start(/*withFrame=*/true, size));
        Navigator::instance().setTransitionMs(0);
        _fx.seedClient(QStringLiteral("Amina Alaoui"));
        _fx.seedCar(QStringLiteral("Dacia"), 300);
        wizard = _fx.open();
        QVERIFY(wizard);
        QVERIFY(TestWaits::stackSettled(window()));
        UserDriver user(window());
        wizard->searchCustomer(QStringLiteral("Amina"));
        QTRY_COMPARE(wizard->clientResults().size(), 1);
        wizard->selectClient(wizard->clientResults().constFirst());
        QVERIFY2(user.press(QStringLiteral("Suivant")), qPrintable(user.error()));
        QTRY_COMPARE(wizard->currentStep(), 1);
        wizard->setStartDate(QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
        wizard->setPlannedEndDate(QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
        QVERIFY2(user.press(QStringLiteral("Suivant")), qPrintable(user.error()));
        QTRY_COMPARE(wizard->currentStep(), 2);
        QTRY_COMPARE(wizard->availableCarList().size(), 1);
        wizard->selectCar(wizard->availableCarList().constFirst(), 300);
        QVERIFY2(user.press(QStringLiteral("Suivant")), qPrintable(user.error()));
        QTRY_COMPARE(wizard->currentStep(), 3);
    }

private slots:
    void cleanup() { _fx.stop(); }

    void everyStepOpensAtItsTop()
    {
        LocationFormController *wizard = nullptr;
        toPaymentStep({1280, 800}, wizard);
        QVERIFY(!QTest::currentTestFailed());
        UserDriver user(window());

        // The payment step scrolled to its guarantee, then the summary: it opens at its top.
        opensAtTop(user, QStringLiteral("financeStep"), QStringLiteral("💰 Détails du Paiement (Le Règlement)"));
        QVERIFY(!QTest::currentTestFailed());
        scrollDown(user, QStringLiteral("financeStep"));
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(user.press(QStringLiteral("Suivant")), qPrintable(user.error()));
        QTRY_COMPARE(wizard->currentStep(), 4);
        opensAtTop(user, QStringLiteral("recapStep"), QStringLiteral("Section Client"));
        QVERIFY(!QTest::currentTestFailed());

        // The summary scrolled down, then back: the payment step opens at its top again.
        scrollDown(user, QStringLiteral("recapStep"));
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(user.press(QStringLiteral("Retour")), qPrintable(user.error()));
        QTRY_COMPARE(wizard->currentStep(), 3);
        opensAtTop(user, QStringLiteral("financeStep"), QStringLiteral("💰 Détails du Paiement (Le Règlement)"));
    }

    // On a 1280x720 screen the pointer resting on the advance field rolls the payment step.
    void paymentStepScrollsWithTheWheelOverAField()
    {
        LocationFormController *wizard = nullptr;
        toPaymentStep({1280, 720}, wizard);
        QVERIFY(!QTest::currentTestFailed());
        UserDriver user(window());
        QQuickItem *step = nullptr;
        QTRY_VERIFY((step = QuickItems::findShown(window(), QStringLiteral("financeStep"))) != nullptr);
        QVERIFY(TestWaits::stackSettled(window()));
        QQuickItem *field = nullptr;
        QTRY_VERIFY([&] {
            for (QQuickItem *item : user.findAll(QStringLiteral("💰 Montant payé (Avance)"))) {
                if (UserDriver::accessibleRole(item) == QAccessible::EditableText)
                    field = item;
            }
            return field != nullptr;
        }());
        QVERIFY(step->property("contentHeight").toReal() > step->height() + 40);
        const qreal top = step->property("contentY").toReal();
        QVERIFY2(user.wheel(field, -2), qPrintable(user.error()));
        QTRY_VERIFY2(step->property("contentY").toReal() > top + 1, "the wheel over the advance field does not move the step");
    }
};

QTEST_MAIN(TestWizardStepWalk)
#include "tst_wizard_step_walk.moc"
