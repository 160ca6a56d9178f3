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
        const qint64 clientId = _fx.seedClient(QStringLiteral("Amina Alaoui"));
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

        // A client chosen: the same button now says it can be pressed, and takes the press.
        wizard->searchCustomer(QStringLiteral("Amina"));
        QTRY_COMPARE(wizard->clientResults().size(), 1);
        QCOMPARE(wizard->clientResults().constFirst().toMap().value(QStringLiteral("id")).toLongLong(), clientId);
        wizard->selectClient(wizard->clientResults().constFirst());
        QTRY_COMPARE(fault(QStringLiteral("Suivant"), false), QString());
        QVERIFY2(user.press(QStringLiteral("Suivant")), qPrintable(user.error()));
        QTRY_COMPARE(wizard->currentStep(), 1);
    }
};

QTEST_MAIN(TestWizardAccessibility)
#include "tst_wizard_accessibility.moc"
