// The icons come from the Material Symbols font that setup fetches: every name the screens use
// has its own glyph in it, AppIcon draws that glyph from the bundled face alone, and icons that
// point along the reading direction turn round right to left.

#include "control_host.h"
#include "controllers/admin/admin_nav_controller.h"
#include "controllers/admin/dashboard_rules.h"
#include "controllers/client/client_format.h"
#include "controllers/location/finance_rules.h"
#include "controllers/settings/audit_rules.h"
#include "services/icon_set.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZorlenPlugin)

namespace {

struct IconUse
{
    QString file;
    int line = 0;
    QString name;
};

/// The text with its comments blanked (lines kept), strings left as they are.
QString withoutComments(const QString &text)
{
    QString out = text;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = out.at(i);
        if (c == u'"' || c == u'\'' || c == u'`') {
            for (++i; i < n && out.at(i) != c; ++i)
                if (out.at(i) == u'\\')
                    ++i;
        } else if (c == u'/' && i + 1 < n && out.at(i + 1) == u'/') {
            for (; i < n && out.at(i) != u'\n'; ++i)
                out[i] = u' ';
        } else if (c == u'/' && i + 1 < n && out.at(i + 1) == u'*') {
            for (; i + 1 < n && !(out.at(i) == u'*' && out.at(i + 1) == u'/'); ++i)
                if (out.at(i) != u'\n')
                    out[i] = u' ';
            if (i + 1 < n)
                out[i] = out[i + 1] = u' ';
        }
    }
    return out;
}

/// The type name of the object whose braces enclose `pos` ("AppIcon" for `AppIcon { ... }`).
QString enclosingType(const QString &text, qsizetype pos)
{
    int depth = 0;
    for (qsizetype i = pos - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == u'}')
            ++depth;
        else if (c == u'{' && depth-- == 0) {
            qsizetype end = i;
            while (end > 0 && text.at(end - 1).isSpace())
                --end;
            qsizetype start = end;
            while (start > 0 && (text.at(start - 1).isLetterOrNumber() || text.at(start - 1) == u'_'))
                --start;
            return text.mid(start, end - start);
        }
    }
    return {};
}

/// Where the value written at `from` ends: the end of its line unless brackets stay open or the
/// expression goes on (a ternary or an operator at a line's end or start); or at ; , ) ] }.
qsizetype expressionEnd(const QString &text, qsizetype from)
{
    int depth = 0;
    const qsizetype n = text.size();
    for (qsizetype i = from; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'"' || c == u'\'') {
            for (++i; i < n && text.at(i) != c; ++i)
                if (text.at(i) == u'\\')
                    ++i;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (depth-- == 0)
                return i;
        } else if (depth == 0 && (c == u';' || c == u',')) {
            return i;
        } else if (depth == 0 && c == u'\n') {
            const QString before = text.mid(from, i - from).trimmed();
            qsizetype next = i;
            while (next < n && text.at(next).isSpace())
                ++next;
            static const QRegularExpression goesOn(QStringLiteral("(\\?|:|&&|\\|\\||\\+)$"));
            static const QRegularExpression continues(QStringLiteral("^(\\?|:|&&|\\|\\||\\+)"));
            if (!before.isEmpty() && !goesOn.match(before).hasMatch()
                && !continues.match(text.mid(next, 2)).hasMatch())
                return i;
        }
    }
    return n;
}

/// Where the block opened just before `from` closes.
qsizetype blockEnd(const QString &text, qsizetype from)
{
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"' || c == u'\'') {
            for (++i; i < text.size() && text.at(i) != c; ++i)
                if (text.at(i) == u'\\')
                    ++i;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}' && depth-- == 0) {
            return i;
        }
    }
    return text.size();
}

/// The string literals of an icon's value, less those compared with (=== "x") or passed to a call.
QList<std::pair<qsizetype, QString>> iconLiterals(const QString &text, qsizetype from, qsizetype to)
{
    QList<std::pair<qsizetype, QString>> found;
    static const QRegularExpression literal(QStringLiteral("\"([^\"\\\\\\n]*)\"|'([^'\\\\\\n]*)'"));
    auto it = literal.globalMatch(text.mid(from, to - from));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype at = from + m.capturedStart();
        const QString before = text.mid(from, at - from).trimmed();
        const QString after = text.mid(at + m.capturedLength(), to - at - m.capturedLength()).trimmed();
        static const QRegularExpression compared(QStringLiteral("(===|!==|==|!=)$"));
        static const QRegularExpression comparedAfter(QStringLiteral("^(===|!==|==|!=)"));
        static const QRegularExpression callArgument(QStringLiteral("[\\w\\)]\\s*\\($"));
        if (compared.match(before).hasMatch() || comparedAfter.match(after).hasMatch()
            || callArgument.match(text.mid(from, at - from)).hasMatch())
            continue;
        const QString value = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
        if (!value.isEmpty())
            found.append({at, value});
    }
    return found;
}

/// The icon names written in the QML files under `dir`: the values of properties named like an
/// icon or a glyph, of an AppIcon's `name`, and what functions named like an icon return.
QList<IconUse> iconUses(const QString &dir)
{
    QList<IconUse> uses;
    static const QRegularExpression key(QStringLiteral("(?<![\\w.])([A-Za-z_]\\w*)\\s*:(?!:)"));
    static const QRegularExpression iconKey(QStringLiteral("icon|glyph"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression iconFunction(QStringLiteral("function\\s+\\w*[Ii]con\\w*\\s*\\([^)]*\\)\\s*\\{"));
    static const QRegularExpression returned(QStringLiteral("\\breturn\\b"));
    QDirIterator files(dir, {QStringLiteral("*.qml"), QStringLiteral("*.js")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = withoutComments(QString::fromUtf8(file.readAll()));
        const auto record = [&](const QList<std::pair<qsizetype, QString>> &literals) {
            for (const auto &[at, name] : literals)
                uses.append({QDir(dir).relativeFilePath(path), int(text.left(at).count(u'\n')) + 1, name});
        };
        auto keys = key.globalMatch(text);
        while (keys.hasNext()) {
            const QRegularExpressionMatch m = keys.next();
            const QString name = m.captured(1);
            const bool isIcon = iconKey.match(name).hasMatch()
                                || (name == QLatin1String("name") && enclosingType(text, m.capturedStart()) == QLatin1String("AppIcon"));
            if (!isIcon)
                continue;
            const qsizetype from = m.capturedEnd();
            record(iconLiterals(text, from, expressionEnd(text, from)));
        }
        auto functions = iconFunction.globalMatch(text);
        while (functions.hasNext()) {
            const qsizetype body = functions.next().capturedEnd();
            const qsizetype end = blockEnd(text, body);
            auto returns = returned.globalMatch(text.mid(body, end - body));
            while (returns.hasNext()) {
                const qsizetype from = body + returns.next().capturedEnd();
                record(iconLiterals(text, from, expressionEnd(text, from)));
            }
        }
    }
    return uses;
}

QString listed(const QList<IconUse> &uses)
{
    QStringList lines;
    for (const IconUse &use : uses)
        lines << QStringLiteral("%1:%2 \"%3\"").arg(use.file).arg(use.line).arg(use.name);
    return lines.join(QLatin1Char('\n'));
}

/// Pixels that differ from the background (the top-left pixel).
int inkOf(const QImage &image)
{
    const QRgb paper = image.pixel(0, 0);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAbs(qGray(image.pixel(x, y)) - qGray(paper)) > 96)
                ++ink;
    return ink;
}

/// Pixels where two images of the same size differ clearly.
int differing(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 96)
                ++count;
    return count;
}

} // namespace

class TestIconSet : public QObject
{
    Q_OBJECT

private:
    ControlHost *_host = nullptr;

    /// AppIcon `name` drawn 48 pixels large in black on the window, left to right or mirrored.
    QImage draw(const QString &name, bool rightToLeft)
    {
        QQuickItem *frame = _host->create(QStringLiteral("Rectangle { width: 64; height: 64; color: \"white\"\n"
                                                         "  LayoutMirroring.enabled: %1; LayoutMirroring.childrenInherit: true\n"
                                                         "  AppIcon { anchors.centerIn: parent; name: \"%2\"; size: 48; color: \"black\" } }")
                                              .arg(rightToLeft ? QStringLiteral("true") : QStringLiteral("false"), name)
                                              .toUtf8());
        if (!frame)
            return {};
        // grabWindow() polishes, syncs and renders the scene as it is now.
        const QImage shot = _host->window()->grabWindow().copy(frame->mapRectToScene(QRectF(0, 0, 64, 64)).toRect());
        frame->setVisible(false);
        delete frame;
        return shot.convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        _host = new ControlHost;
        QVERIFY(_host->ready());
        QVERIFY2(!IconSet::names().isEmpty(), "the icon list is missing: run scripts/setup");
    }
    void cleanupTestCase() { delete _host; }

    // Every icon name written in the screens has its own glyph in the set.
    void screensNameOnlyIconsOfTheSet()
    {
        const QList<IconUse> uses = iconUses(QStringLiteral(ZORLEN_SOURCE_DIR "/src/ui"));
        QVERIFY(!uses.isEmpty());
        QList<IconUse> missing;
        for (const IconUse &use : uses)
            if (IconSet::resolve(use.name).isEmpty())
                missing.append(use);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("icons the set lacks:\n") + listed(missing)));
    }

    // The reader of the screens finds the names in every form they are written, and only those.
    void readerFindsEveryForm()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Sample.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"(Item {
    property string iconName: ready ? "alpha" : "beta"  // "commented"
    readonly property var icons: ["gamma", "delta"]
    Chip { icon: kind === "notanicon" ? "epsilon" : "zeta"; text: "Not an icon" }
    BarIcon { glyph: "eta"; tip: "Also not" }
    AppIcon {
        name: state === "done" ? "theta"
                               : "iota"
        size: 22
    }
    Label { name: "labelname" }
    readonly property var rows: [{ key: "keyname", icon: "kappa" }, { key: "other", icon: "lambda" }]
    function groupIcon(type) {
        if (type === "compared") return "mu"
        return "nu"
    }
    property string other: AppIcon.label("call")
    prefixIcon: Helpers.iconFor("argument")
}
)");
        file.close();
        QStringList names;
        for (const IconUse &use : iconUses(dir.path()))
            names << use.name;
        names.sort();
        QCOMPARE(names, QStringList({"alpha", "beta", "delta", "epsilon", "eta", "gamma", "iota", "kappa", "lambda",
                                     "mu", "nu", "theta", "zeta"}));
    }

    // The names the controllers hand to the screens.
    void controllersNameOnlyIconsOfTheSet_data()
    {
        QTest::addColumn<QString>("name");
        using namespace DashboardRules;
        for (auto category : {AlertCategory::Documents, AlertCategory::Maintenances, AlertCategory::Contracts})
            QTest::addRow("alert category %d", int(category)) << categoryIcon(category);
        for (const char *action : {"INSERT", "UPDATE", "DELETE", "LOGIN", "OTHER"}) {
            QTest::addRow("feed %s", action) << logIcon(QString::fromLatin1(action));
            QTest::addRow("audit %s", action) << AuditRules::actionIcon(QString::fromLatin1(action));
        }
        for (const char *code : {"espece", "TPE", "cheque", "virement", "autre"})
            QTest::addRow("payment %s", code) << FinanceRules::methodIcon(QString::fromLatin1(code));
        QTest::addRow("payment without method") << FinanceRules::methodIcon(std::nullopt);
        for (const char *type : {"CIN", "Permis", "Passport", "RC", "Autre"})
            QTest::addRow("client document %s", type) << ClientFormat::documentIcon(QString::fromLatin1(type));
        AdminNavController nav;
        for (const QVariant &page : nav.pages())
            QTest::addRow("page %s", qPrintable(page.toMap().value("titleKey").toString())) << page.toMap().value("icon").toString();
    }
    void controllersNameOnlyIconsOfTheSet()
    {
        QFETCH(QString, name);
        QVERIFY2(!IconSet::resolve(name).isEmpty(), qPrintable(name));
    }

    // Names of the set resolve to themselves; the older names of the screens to the set's own.
    void namesResolve_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("own");
        for (const char *name : {"notifications", "notifications_active", "more_time", "swap_horiz", "edit_note", "cancel",
                                 "hourglass_empty", "more_vert", "edit", "delete", "print", "payments", "login", "logout",
                                 "account_balance_wallet", "arrow_back", "chevron_right"})
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(name);
        QTest::newRow("car") << "car" << "directions_car";
        QTest::newRow("calendar") << "calendar" << "calendar_today";
        QTest::newRow("document") << "document" << "description";
        QTest::newRow("pdf") << "pdf" << "picture_as_pdf";
        QTest::newRow("chart") << "chart" << "bar_chart";
        QTest::newRow("server") << "server" << "dns";
        QTest::newRow("connector") << "connector" << "power";
        QTest::newRow("unknown") << "no_such_icon_here" << QString();
    }
    void namesResolve()
    {
        QFETCH(QString, name);
        QFETCH(QString, own);
        QCOMPARE(IconSet::resolve(name), own);
        QCOMPARE(IconSet::glyph(name).isEmpty(), own.isEmpty());
        if (!own.isEmpty())
            QCOMPARE(IconSet::glyph(name), IconSet::glyph(own));
    }

    // Drawn from the bundled face (no font of the machine is offered here): each icon its own shape,
    // never one box for all; an unknown name draws nothing.
    void drawsEachIconsOwnShape()
    {
        const QStringList names{"notifications", "warning", "more_time", "schedule", "swap_horiz", "share", "arrow_back"};
        QList<QImage> shots;
        for (const QString &name : names) {
            shots << draw(name, false);
            QVERIFY2(inkOf(shots.last()) > 60, qPrintable(name));
        }
        for (int i = 0; i < shots.size(); ++i)
            for (int j = i + 1; j < shots.size(); ++j)
                QVERIFY2(differing(shots.at(i), shots.at(j)) > 40, qPrintable(names.at(i) + " ~ " + names.at(j)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No icon named.*no_such_icon_here"));
        QCOMPARE(inkOf(draw(QStringLiteral("no_such_icon_here"), false)), 0);
    }

    // Right to left, icons that point turn round; the others stay as they are.
    void turnsRoundWhenPointing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("turns");
        QTest::newRow("arrow_back") << "arrow_back" << true;
        QTest::newRow("arrow_forward") << "arrow_forward" << true;
        QTest::newRow("chevron_right") << "chevron_right" << true;
        QTest::newRow("logout") << "logout" << true;
        QTest::newRow("payments") << "payments" << false;
        QTest::newRow("more_time") << "more_time" << false;
        QTest::newRow("edit_note") << "edit_note" << false;
    }
    void turnsRoundWhenPointing()
    {
        QFETCH(QString, name);
        QFETCH(bool, turns);
        const QImage leftToRight = draw(name, false);
        const QImage rightToLeft = draw(name, true);
        const QImage turned = leftToRight.mirrored(true, false);
        // The shape is not its own mirror image, so that turning it shows.
        QVERIFY(differing(leftToRight, turned) > 40);
        const int ink = inkOf(leftToRight);
        QVERIFY(differing(rightToLeft, turns ? turned : leftToRight) < ink / 20 + 4);
    }
};

QTEST_MAIN(TestIconSet)
#include "tst_icon_set.moc"
