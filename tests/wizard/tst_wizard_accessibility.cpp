// The new-rental wizard as a screen reader finds it: its bottom bar through the QAccessible
// interfaces of the real window, before and after the client form opened from it.

#include "accessible_tree.h"
#include "test_waits.h"
#include "user_driver.h"
#include "wizard_fixture.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

class TestWizardAccessibility : public QObject
{
    Q_OBJECT

private:
    WizardFixture _fx;

    [[nodiscard]] QQuickWindow *window() const { return _fx.app->window(); }

    /// What is wrong with what a screen reader is told of the shown control `name`: found, at a
    /// place inside the window, disabled or not as `disabled` says; empty when all is right.
    QString fault(const QString &name, bool disabled) const
    {
        QAccessibleInterface *node = AccessibleTree::shownNamed(window(), name);
        if (!node)
            return QStringLiteral("no shown control named \"%1\"").arg(name);
        const QRect screen(window()->mapToGlobal(QPoint(0, 0)), window()->size());
        const QRect place = node->rect();
        if (place.isEmpty() || !screen.contains(place))
            return QStringLiteral("\"%1\" reports (%2,%3 %4x%5), not a place in the window")
                .arg(name).arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
        if (bool(node->state().disabled) != disabled)
            return QStringLiteral("\"%1\" reports itself %2").arg(name, disabled ? "enabled" : "disabled");
        return {};
    }

private slots:
    void initTestCase() { AccessibleTree::activate(); }

    void cleanup() { _fx.stop(); }

    void bottomBarIsFoundAfterTheClientForm()
    {
        QVERIFY(_fx.start(/*withFrame=*/true, {1280, 800}));
        LocationFormController *wizard = _fx.open();
        QVERIFY(wizard);
        QVERIFY(TestWaits::stackSettled(window()));
        UserDriver user(window());

        // No client chosen: "Suivant" is there and says it cannot be pressed.
        QTRY_COMPARE(fault(QStringLiteral("Suivant"), true), QString());

        QVERIFY2(user.press(QStringLiteral("AJOUTER NOUVEAU CLIENT")), qPrintable(user.error()));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/client-form"));
        QVERIFY(TestWaits::stackSettled(window()));
        QVERIFY2(user.press(QStringLiteral("Retour")), qPrintable(user.error()));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-direct"));
        QVERIFY(TestWaits::stackSettled(window()));

        QTRY_COMPARE(fault(QStringLiteral("Suivant"), true), QString());
        QTRY_COMPARE(fault(QStringLiteral("AJOUTER NOUVEAU CLIENT"), false), QString());

        // A client made in the form and saved: the wizard takes it and moves on; its bottom bar
        // is found again, each button at its place and able to be pressed.
        QVERIFY2(user.press(QStringLiteral("AJOUTER NOUVEAU CLIENT")), qPrintable(user.error()));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/client-form"));
        QVERIFY(TestWaits::stackSettled(window()));
        QVERIFY2(user.type(QStringLiteral("Nom complet / Raison Sociale"), QStringLiteral("Youssef Amrani")),
                 qPrintable(user.error()));
        QVERIFY2(user.type(QStringLiteral("N° CIN"), QStringLiteral("BK998")), qPrintable(user.error()));
        QVERIFY2(user.press(QStringLiteral("Enregistrer le client")), qPrintable(user.error()));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/admin-direct"));
        QTRY_COMPARE(wizard->currentStep(), 1);
        QVERIFY(TestWaits::stackSettled(window()));
        QCOMPARE(wizard->selectedClient().toMap().value(QStringLiteral("nom")).toString(), QStringLiteral("Youssef Amrani"));
        QTRY_COMPARE(fault(QStringLiteral("Retour"), false), QString());
        QTRY_COMPARE(fault(QStringLiteral("Suivant"), true), QString()); // no dates yet

        // Back to the first step, the same button now says it can be pressed, and takes the press.
        QVERIFY2(user.press(QStringLiteral("Retour")), qPrintable(user.error()));
        QTRY_COMPARE(wizard->currentStep(), 0);
        QTRY_COMPARE(fault(QStringLiteral("Suivant"), false), QString());
        QVERIFY2(user.press(QStringLiteral("Suivant")), qPrintable(user.error()));
        QTRY_COMPARE(wizard->currentStep(), 1);
    }
};

QTEST_MAIN(TestWizardAccessibility)
#include "tst_wizard_accessibility.moc"
