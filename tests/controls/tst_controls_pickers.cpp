// The page kit's pickers and form controls, and the display helpers behind them.

#include "control_host.h"
#include "quick_items.h"
#include "core/theme_config.h"
#include "core/utils/calendar_month.h"
#include "core/utils/display_format.h"

#include <QDateTime>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Keeps the static QML module in the program. The popups made by createPopup() start with "import
// Zorlen" and would fail to compile without it.
Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

using QuickItems::findItem;

namespace {

// Invisible Unicode marks: U+202A opens a left-to-right run and U+202C closes it. Named constants
// keep them readable in the expected texts.
const QChar Lre(0x202A);
const QChar Pdf(0x202C);

// An open popup is placed in the window's overlay and not below the control that owns it, so the
// search starts from the topmost item above the content.
QQuickItem *inWindow(const ControlHost &host, const char *name)
{
    QQuickItem *root = host.window()->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    return findItem(root, QString::fromLatin1(name));
}

// isVisible() stays true for an item that is fully transparent or has no width, so both are
// checked too. A null item counts as not shown.
bool shows(QQuickItem *item)
{
    return item && item->isVisible() && item->opacity() > 0 && item->width() > 0;
}

// Accessible is an attached property, and its name can be resolved only with the imports of a QML
// context. That is why the item's own context is passed along.
QString accessibleName(QQuickItem *item)
{
    return QQmlProperty::read(item, QStringLiteral("Accessible.name"), qmlContext(item)).toString();
}

// Midnight in local time, the same moment as new Date(y, m - 1, d) in the QML snippets: months
// count from 1 here and from 0 there.
QDateTime localDate(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime);
}

} // namespace

// Ordinary controls are made through ControlHost, while the date and time pickers are popups and
// go through createPopup() below. Language is mostly a property of the control or an argument, so
// French and Arabic run as rows of the same test.
class TestControlsPickers : public QObject
{
    Q_OBJECT

private slots:
    // The theme is shared by the whole process. Putting it back to light keeps a colour check,
    // such as the one in formLayoutColumns(), from depending on the test that ran before.
    void cleanup()
    {
        ThemeConfig::instance().setMode(ThemeConfig::Light);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Inside Arabic text a run of digits or Latin letters is wrapped in the marks, together with
    // the signs that belong to it. Brackets stay outside: "(2/4)" becomes a bracket, the wrapped
    // "2/4" and a bracket. A plus without digits is not a run, and text without Arabic stays
    // unchanged.
    void ltrRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The spaces between the digit groups are inside the run. Wrapped separately, the groups
        // would be laid out from right to left and the number would read in the wrong order.
        QTest::addRow("Arabic phone hint") << QStringLiteral("مثال: +212 6 00 00 00 00")
                                           << QStringLiteral("مثال: ") + Lre + QStringLiteral("+212 6 00 00 00 00") + Pdf;
        QTest::addRow("count in brackets") << QStringLiteral("رفع المستندات... (2/4)")
                                           << QStringLiteral("رفع المستندات... (") + Lre + QStringLiteral("2/4") + Pdf + QStringLiteral(")");
        QTest::addRow("abbreviation with its dots") << QStringLiteral("السجل التجاري (R.C.)")
                                                    << QStringLiteral("السجل التجاري (") + Lre + QStringLiteral("R.C.") + Pdf + QStringLiteral(")");
        // The run ends with its last digit, so the trailing space stays outside the closing mark.
        QTest::addRow("plate") << QStringLiteral("الترقيم 12345-A-6 ")
                               << QStringLiteral("الترقيم ") + Lre + QStringLiteral("12345-A-6") + Pdf + QStringLiteral(" ");
        QTest::addRow("a plus alone") << QStringLiteral("مثال + مثال") << QStringLiteral("مثال + مثال");
        QTest::addRow("French stays as it is") << QStringLiteral("Ex: +212 6 00 00 00 00")
                                               << QStringLiteral("Ex: +212 6 00 00 00 00");
        QTest::addRow("empty") << QString() << QString();
    }
    void ltrRuns()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DisplayFormat::ltrRuns(text), expected);
    }

    void namesByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("march");
        QTest::addColumn<QString>("december");
        // An empty December means that the name is not checked for that language.
        QTest::addRow("French") << "fr" << QStringLiteral("mars") << QStringLiteral("décembre");
        QTest::addRow("Arabic") << "ar" << QStringLiteral("مارس") << QString();
    }
    void namesByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, march);
        QFETCH(QString, december);
        const QStringList months = DisplayFormat::monthNames(language);
        QCOMPARE(months.size(), 12);
        // The list counts from 0, so March is at index 2 and December at index 11.
        QCOMPARE(months.at(2), march);
        if (!december.isEmpty())
            QCOMPARE(months.at(11), december);
        // A list of the right length could still repeat a name; twelve different entries rule that
        // out.
        QCOMPARE(QSet<QString>(months.begin(), months.end()).size(), 12);
        QCOMPARE(DisplayFormat::weekdayNames(language).size(), 7);
        // A month name left in French or English would pass the checks on number and difference,
        // but it does not read from right to left.
        if (language == QLatin1String("ar")) {
            for (const QString &name : months)
                QVERIFY2(name.isRightToLeft(), qPrintable(name));
        }
    }

    // The month may be given by any of its days, here the 15th, 31st, 1st and 29th. The grid has
    // 42 cells, six weeks from Monday to Sunday, so the last cell is 41 days after the first: 26
    // February 2024 plus 41 days is 7 April.
    void monthGrid_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("firstCell");
        QTest::addColumn<QDate>("lastCell");
        // March 2024 starts on a Friday: the grid opens on Monday 26 February.
        QTest::addRow("starts on a Friday") << QDate(2024, 3, 15) << QDate(2024, 2, 26) << QDate(2024, 4, 7);
        // With the 1st on a Monday no days of the month before are needed, and the grid must not
        // open with a whole week of them.
        QTest::addRow("starts on a Monday") << QDate(2024, 1, 31) << QDate(2024, 1, 1) << QDate(2024, 2, 11);
        // The longest lead-in: six September days come before Sunday 1 October. With the 31 days
        // of October that makes 37 cells, which is why five weeks would not be enough.
        QTest::addRow("starts on a Sunday") << QDate(2023, 10, 1) << QDate(2023, 9, 25) << QDate(2023, 11, 5);
        QTest::addRow("leap February") << QDate(2024, 2, 29) << QDate(2024, 1, 29) << QDate(2024, 3, 10);
    }
    void monthGrid()
    {
        QFETCH(QDate, month);
        QFETCH(QDate, firstCell);
        QFETCH(QDate, lastCell);
        QCOMPARE(CalendarMonth::cellDay(month, 0), firstCell);
        // Cells are numbered from 0, so 41 is the last one.
        QCOMPARE(CalendarMonth::cellDay(month, 41), lastCell);
        QCOMPARE(CalendarMonth::cellDay(month, 0).dayOfWeek(), int(Qt::Monday));
    }

    // An invalid QDate stands for a bound that is not set. A start day outside the bounds moves to
    // the nearer one, and the bounds themselves may be chosen, as the row shows where all three
    // dates are equal.
    void initialDayWithinBounds_data()
    {
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QDate>("minimum");
        QTest::addColumn<QDate>("maximum");
        QTest::addColumn<QDate>("chosen");
        QTest::addRow("inside") << QDate(2024, 3, 15) << QDate(2024, 3, 1) << QDate(2024, 3, 31) << QDate(2024, 3, 15);
        QTest::addRow("before the minimum") << QDate(2024, 2, 10) << QDate(2024, 3, 1) << QDate() << QDate(2024, 3, 1);
        QTest::addRow("after the maximum") << QDate(2024, 5, 10) << QDate() << QDate(2024, 4, 30) << QDate(2024, 4, 30);
        QTest::addRow("on the minimum") << QDate(2024, 3, 1) << QDate(2024, 3, 1) << QDate(2024, 3, 1) << QDate(2024, 3, 1);
        QTest::addRow("no bounds") << QDate(1999, 12, 31) << QDate() << QDate() << QDate(1999, 12, 31);
    }
    void initialDayWithinBounds()
    {
        QFETCH(QDate, initial);
        QFETCH(QDate, minimum);
        QFETCH(QDate, maximum);
        QFETCH(QDate, chosen);
        CalendarMonth month;
        // A missing bound is passed as an empty QVariant, not as an invalid date, so that
        // configure() sees no value at all.
        month.configure(minimum.isValid() ? QVariant(minimum.startOfDay()) : QVariant(),
                        maximum.isValid() ? QVariant(maximum.startOfDay()) : QVariant(), initial.startOfDay());
        QCOMPARE(month.selectedDay(), chosen);
        // The month shown follows the corrected day and not the one asked for: 10 May with a
        // maximum of 30 April opens on April.
        QCOMPARE(month.shownMonth(), QDate(chosen.year(), chosen.month(), 1));
        // The day goes out at local midnight, on the same calendar date.
        const QDateTime out = month.chosenAtMidnight();
        // The kind of time is checked as well, because midnight in UTC would have the same date
        // and time here and could still fall on another day once converted to local time.
        QCOMPARE(out.timeSpec(), Qt::LocalTime);
        QCOMPARE(out.date(), chosen);
        QCOMPARE(out.time(), QTime(0, 0));
    }

    void dayPicker_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addRow("French") << "fr";
        QTest::addRow("Arabic") << "ar";
    }
    // Goes through one complete choice: open, try what the bounds forbid, move on to April, pick a
    // day and confirm. The result starts as the text "unset", so a picker that closes without
    // answering fails at the end.
    void dayPicker()
    {
        QFETCH(QString, language);
        ControlHost host;
        QVERIFY(host.ready());
        // Months count from 0 in JavaScript: 10 March to 20 April 2024, opened on 15 March.
        QObject *picker = createPopup(host, "AppDatePicker { property var result: \"unset\"; language: \""
                                                + language.toUtf8()
                                                + "\"; minimumDate: new Date(2024, 2, 10); "
                                                  "maximumDate: new Date(2024, 3, 20); "
                                                  "onFinished: (day) => result = day }");
        QVERIFY(picker);
        // openOn is a QML function with untyped parameters, which Qt exposes as QVariant. The
        // argument has to be wrapped as one, or the call finds no matching method.
        QMetaObject::invokeMethod(picker, "openOn", Q_ARG(QVariant, QVariant(localDate(2024, 3, 15))));
        // A popup reports opened only when its opening transition is over, so the clicks below do
        // not fall into the animation.
        QTRY_VERIFY(picker->property("opened").toBool());
        const bool arabic = language == QLatin1String("ar");
        QCOMPARE(inWindow(host, "datePickerTitle")->property("text").toString(),
                 arabic ? QStringLiteral("مارس 2024") : QStringLiteral("mars 2024"));
        QCOMPARE(accessibleName(inWindow(host, "datePickerDay15")),
                 arabic ? QStringLiteral("15 مارس 2024") : QStringLiteral("15 mars 2024"));

        // Right to left in Arabic: Monday (the 4th) stands right of Sunday (the 10th).
        const qreal monday = inWindow(host, "datePickerDay4")->mapToScene({0, 0}).x();
        const qreal sunday = inWindow(host, "datePickerDay10")->mapToScene({0, 0}).x();
        QCOMPARE(monday > sunday, arabic);

        // Days before the minimum cannot be chosen; the month before is out of reach.
        QVERIFY(!inWindow(host, "datePickerDay9")->isEnabled());
        // Clicks the disabled day on purpose: the selection must still be 15 March afterwards.
        host.click(inWindow(host, "datePickerDay9"));
        QCOMPARE(picker->property("calendar").value<CalendarMonth *>()->selectedDay(), QDate(2024, 3, 15));
        QVERIFY(!inWindow(host, "datePickerPrevious")->isEnabled());
        host.click(inWindow(host, "datePickerNext"));
        // Days are looked up by their number alone, so April has to be showing before day 18 is
        // clicked; otherwise the 18th of March could be taken.
        QTRY_COMPARE(inWindow(host, "datePickerTitle")->property("text").toString(),
                     arabic ? QStringLiteral("أبريل 2024") : QStringLiteral("avril 2024"));
        // The maximum is 20 April, so there is no later month to go to and the 21st is the first
        // day that cannot be chosen.
        QVERIFY(!inWindow(host, "datePickerNext")->isEnabled());
        QVERIFY(!inWindow(host, "datePickerDay21")->isEnabled());
        host.click(inWindow(host, "datePickerDay18"));
        host.click(inWindow(host, "datePickerConfirm"));
        QTRY_VERIFY(!picker->property("visible").toBool());
        const QVariant result = picker->property("result");
        QVERIFY(result.canConvert<QDateTime>());
        // The date is read in local time. Read in UTC, local midnight would fall on the day before
        // in time zones east of Greenwich.
        const QDateTime chosen = result.toDateTime().toLocalTime();
        QCOMPARE(chosen.date(), QDate(2024, 4, 18));
        QCOMPARE(chosen.time(), QTime(0, 0));
    }

    void dayPickerGivesNoneWhenLeft_data()
    {
        QTest::addColumn<QString>("leaveBy");
        QTest::addRow("cancel button") << "cancel";
        QTest::addRow("escape") << "escape";
        QTest::addRow("press outside") << "outside";
    }
    // Whichever way the picker is left, it must answer once and with no day.
    void dayPickerGivesNoneWhenLeft()
    {
        QFETCH(QString, leaveBy);
        ControlHost host;
        QVERIFY(host.ready());
        QObject *picker = createPopup(host, "AppDatePicker { property var result: \"unset\"; property int answers: 0; "
                                            "onFinished: (day) => { result = day; answers++ } }");
        QVERIFY(picker);
        QMetaObject::invokeMethod(picker, "openOn", Q_ARG(QVariant, QVariant(localDate(2024, 3, 15))));
        QTRY_VERIFY(picker->property("opened").toBool());
        // Picks another day first, so that leaving has to discard a real change and not just the
        // day the picker opened with.
        host.click(inWindow(host, "datePickerDay20"));
        // The last branch presses near the window's top left corner, which is outside the picker.
        if (leaveBy == QLatin1String("cancel"))
            host.click(inWindow(host, "datePickerCancel"));
        else if (leaveBy == QLatin1String("escape"))
            QTest::keyClick(host.window(), Qt::Key_Escape);
        else
            QTest::mouseClick(host.window(), Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!picker->property("visible").toBool());
        // Counts the answers, because a picker that reported both the cancelling and the closing
        // would still give the right result, only twice.
        QCOMPARE(picker->property("answers").toInt(), 1);
        const QVariant result = picker->property("result");
        // A null from QML can arrive as an empty QVariant or as one holding nullptr_t, and both
        // are accepted. On failure the text is printed, so "unset" would show that no answer came.
        QVERIFY2(result.isNull() || result.metaType() == QMetaType::fromType<std::nullptr_t>(),
                 qPrintable(result.toString()));
    }

    void timePicker_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("confirm");
        QTest::addRow("French, confirmed") << "fr" << true;
        QTest::addRow("Arabic, confirmed") << "ar" << true;
        QTest::addRow("French, cancelled") << "fr" << false;
    }
    // Opens at 09:30, moves both wheels and then leaves by the button the row names. In the
    // cancelled row the wheels have moved too, so the changed time has to be dropped.
    void timePicker()
    {
        QFETCH(QString, language);
        QFETCH(bool, confirm);
        ControlHost host;
        QVERIFY(host.ready());
        QObject *picker = createPopup(host, "AppTimePicker { property var result: \"unset\"; language: \""
                                                + language.toUtf8() + "\"; minuteStep: 5; onFinished: (t) => result = t }");
        QVERIFY(picker);
        QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, 9), Q_ARG(QVariant, 30));
        QTRY_VERIFY(picker->property("opened").toBool());
        QCOMPARE(inWindow(host, "timePickerValue")->property("text").toString(), QStringLiteral("09:30"));
        // The wheels take the keyboard: one step down on each.
        inWindow(host, "timePickerHours")->forceActiveFocus();
        // Keys go to the item with the focus, so each wheel gets it just before its key press. One
        // step takes the hours from 9 to 10 and, with minuteStep at 5, the minutes from 30 to 35.
        QTest::keyClick(host.window(), Qt::Key_Down);
        inWindow(host, "timePickerMinutes")->forceActiveFocus();
        QTest::keyClick(host.window(), Qt::Key_Down);
        QTRY_COMPARE(inWindow(host, "timePickerValue")->property("text").toString(), QStringLiteral("10:35"));
        // Hours stay left of minutes in both directions.
        QVERIFY(inWindow(host, "timePickerHours")->mapToScene({0, 0}).x()
                < inWindow(host, "timePickerMinutes")->mapToScene({0, 0}).x());
        host.click(inWindow(host, confirm ? "timePickerConfirm" : "timePickerCancel"));
        QTRY_VERIFY(!picker->property("visible").toBool());
        const QVariant result = picker->property("result");
        // A cancelled picker has no time to take apart, so the row ends after the check for null.
        if (!confirm) {
            QVERIFY(result.isNull() || result.metaType() == QMetaType::fromType<std::nullptr_t>());
            return;
        }
        // The answer is a JavaScript object and arrives as a map with the two numbers and the
        // finished text.
        const QVariantMap time = result.toMap();
        QCOMPARE(time.value("hour").toInt(), 10);
        QCOMPARE(time.value("minute").toInt(), 35);
        QCOMPARE(time.value("text").toString(), QStringLiteral("10:35"));
    }

    // Pins the exact border: at 900 the form still has one column, at 901 it has two.
    void formLayoutColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addRow("600") << 600 << 1;
        QTest::addRow("900 is narrow") << 900 << 1;
        QTest::addRow("901 is wide") << 901 << 2;
    }
    void formLayoutColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        ControlHost host;
        // The window is made wider than the widest form, 901, before anything is created in it.
        host.window()->resize(1000, 700);
        QVERIFY(host.ready());
        // The three rows play different parts: a plain one, one with an error message, and one
        // that asks for the full width whatever the number of columns.
        QQuickItem *form = host.create("AppFormLayout { width: " + QByteArray::number(width) + "; "
                                       "AppFormRow { objectName: \"nameRow\"; label: \"Nom\"; AppTextField { label: \"Nom\" } } "
                                       "AppFormRow { objectName: \"phoneRow\"; label: \"Téléphone\"; message: \"Obligatoire\"; isError: true; "
                                       "  AppTextField { label: \"Téléphone\"; keyboardType: \"phone\" } } "
                                       "AppFormRow { objectName: \"notesRow\"; fullWidth: true; label: \"Notes\"; AppTextField { label: \"Notes\" } } }");
        QVERIFY(form);
        QCOMPARE(form->property("columns").toInt(), columns);
        QQuickItem *name = findItem(form, QStringLiteral("nameRow"));
        QQuickItem *phone = findItem(form, QStringLiteral("phoneRow"));
        QQuickItem *notes = findItem(form, QStringLiteral("notesRow"));
        // The rows get their places when the layout has run, which may be after creation.
        // Positions read earlier could all be 0.
        QTRY_VERIFY(name->width() > 0);
        // With two columns, name and phone stand side by side and the notes span both. With one,
        // they stand below each other at full width; the 1 taken off allows the rows to touch or
        // to overlap by less than a pixel.
        if (columns == 2) {
            QCOMPARE(phone->y(), name->y());
            QVERIFY(phone->x() > name->x() + name->width());
            QCOMPARE(notes->width(), double(width));
        } else {
            QVERIFY(phone->y() > name->y() + name->height() - 1);
            QCOMPARE(name->width(), double(width));
        }
        QQuickItem *message = findItem(phone, QStringLiteral("formRowMessage"));
        QVERIFY(shows(message));
        QCOMPARE(message->property("color").value<QColor>(), QColor(0xEF, 0x44, 0x44));
        // The row without a message still contains the message item, but keeps it hidden.
        QVERIFY(!findItem(name, QStringLiteral("formRowMessage"))->isVisible());
    }

    void segmentedControlByMouseAndKeyboard()
    {
        ControlHost host;
        QVERIFY(host.ready());
        // push() changes the array in place without a change signal, so the handler assigns it
        // again. The handler also sets currentValue, which is what the selected parts are checked
        // against.
        QQuickItem *choice = host.create(
            "AppSegmentedControl { property var chosen: []; width: 300; currentValue: \"https\"; "
            "options: [{ value: \"http\", label: \"HTTP\", name: \"partHttp\" }, "
            "          { value: \"https\", label: \"HTTPS\", name: \"partHttps\" }]; "
            "onActivated: (v) => { chosen.push(v); chosen = chosen; currentValue = v } }");
        QVERIFY(choice);
        QQuickItem *http = findItem(choice, QStringLiteral("partHttp"));
        QQuickItem *https = findItem(choice, QStringLiteral("partHttps"));
        QVERIFY(https->property("selected").toBool());
        QCOMPARE(accessibleName(http), QStringLiteral("HTTP"));
        host.click(http);
        QVERIFY(http->property("selected").toBool());
        // Moves only the focus: HTTP is still the selected part at this point, and the space key
        // has to select the focused one.
        https->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(host.window(), Qt::Key_Space);
        // The list shows the order and the number: one activation for the click and one for the
        // key. A double signal would add an entry.
        QCOMPARE(choice->property("chosen").toStringList(), (QStringList{"http", "https"}));
        QVERIFY(https->property("selected").toBool());
    }

    // The columns name the text set in QML, the child that displays it, and the piece that must
    // come out wrapped in the marks.
    void numbersStayLeftToRightInFields_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("run");
        QTest::addRow("phone hint") << QByteArray("label: \"\"; hint: \"مثال: +212 6 00 00 00 00\"; keyboardType: \"phone\"")
                                    << "fieldEditor" << QStringLiteral("+212 6 00 00 00 00");
        QTest::addRow("abbreviation in a label") << QByteArray("label: \"السجل التجاري (R.C.)\"")
                                                 << "fieldLabel" << QStringLiteral("R.C.");
    }
    void numbersStayLeftToRightInFields()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, part);
        QFETCH(QString, run);
        ControlHost host;
        QVERIFY(host.ready());
        QQuickItem *field = host.create("AppTextField { width: 300; " + qml + " }");
        QVERIFY(field);
        QQuickItem *item = findItem(field, part);
        QVERIFY(item);
        // The hint is the editor's placeholder and the label is ordinary text, so the property to
        // read depends on the part.
        const QString shown = item->property(part == QLatin1String("fieldEditor") ? "placeholderText" : "text").toString();
        // Looks for the marked run inside the text, since the Arabic words and brackets around it
        // stay outside the marks.
        QVERIFY2(shown.contains(Lre + run + Pdf), qPrintable(shown));
    }

private:
    // Builds a picker from QML text and ties it to the host's window. If the text does not
    // compile, the reason is logged and null returned, which the callers check before using the
    // picker.
    QObject *createPopup(ControlHost &host, const QByteArray &qml)
    {
        QQmlComponent component(&host.engine());
        // The imports are put in front of the text, so line numbers in an error message count
        // three lines more than the snippet has.
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Zorlen\n" + qml,
                          QUrl(QStringLiteral("qrc:/tests/Picker.qml")));
        // Creation is split in two so that the parent can be set in between. A popup without a
        // parent item takes one from its QObject parent when it completes; completed first, it
        // would have no window to open in.
        QObject *object = component.beginCreate(host.engine().rootContext());
        if (!object) {
            qWarning("%s", qPrintable(component.errorString()));
            return nullptr;
        }
        // The window now owns the picker and deletes it along with itself, so the tests do not
        // free it.
        object->setParent(host.window());
        component.completeCreate();
        return object;
    }
};

// Supplies main() and the application object, without which no window could be created.
QTEST_MAIN(TestControlsPickers)
#include "tst_controls_pickers.moc"
