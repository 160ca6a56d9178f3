/*
 * Turns the icon names used by the screens into characters of the icon font. A name passes through
 * a small alias table and is then looked up in a code point list read from a resource at first
 * use. glyph() and directional() both start from resolve(), so an alias behaves like the name it
 * stands for. Both tables are function-local statics, filled once and only read after that.
 */
#include "services/icon_set.h"

#include "core/utils/bundled_fonts.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QSet>

namespace {

const QString kCodepoints = QStringLiteral(":/zorlen/assets/fonts/MaterialSymbolsOutlined.codepoints");

/// Names the screens used before the set came in, for icons the set spells otherwise.
const QHash<QString, QString> &olderNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("calendar"), QStringLiteral("calendar_today")},
        {QStringLiteral("car"), QStringLiteral("directions_car")},
        {QStringLiteral("chart"), QStringLiteral("bar_chart")},
        {QStringLiteral("connector"), QStringLiteral("power")},
        {QStringLiteral("document"), QStringLiteral("description")},
        {QStringLiteral("pdf"), QStringLiteral("picture_as_pdf")},
        {QStringLiteral("server"), QStringLiteral("dns")},
    };
    return names;
}

/// name -> code point, read once from the list that setup writes beside the font.
const QHash<QString, char32_t> &codepoints()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> read;
        QFile file(kCodepoints);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "Icon list could not be read:" << kCodepoints << "(run scripts/setup)";
            // The static keeps this empty table for the rest of the run: every name then resolves
            // to nothing, and later calls do not try the file again.
            return read;
        }
        while (!file.atEnd()) {
            // A line counts when one space splits it into two parts and the second reads as
            // hexadecimal; others are skipped.
            const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
            bool ok = false;
            const uint code = parts.size() == 2 ? parts.at(1).toUInt(&ok, 16) : 0;
            if (ok)
                read.insert(QString::fromLatin1(parts.at(0)), char32_t(code));
        }
        return read;
    }();
    return table;
}

} // namespace

IconSet *IconSet::create(QQmlEngine *, QJSEngine *)
{
    return new IconSet;
}

QString IconSet::family()
{
    BundledFonts::ensureRegistered();
    return BundledFonts::Icons;
}

QString IconSet::resolve(const QString &name)
{
    const QString own = olderNames().value(name, name);
    return codepoints().contains(own) ? own : QString();
}

QString IconSet::glyph(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString own = resolve(name);
    if (own.isEmpty()) {
        qWarning().noquote() << "No icon named" << name;
        return {};
    }
    // Taken as UTF-32, since a code point above 0xFFFF needs two QChars in the string.
    const char32_t code = codepoints().value(own);
    return QString::fromUcs4(&code, 1);
}

bool IconSet::directional(const QString &name)
{
    static const QSet<QString> pointing{
        QStringLiteral("arrow_back"),   QStringLiteral("arrow_forward"),  QStringLiteral("arrow_right_alt"),
        QStringLiteral("chevron_left"), QStringLiteral("chevron_right"),  QStringLiteral("navigate_before"),
        QStringLiteral("navigate_next"), QStringLiteral("keyboard_arrow_left"), QStringLiteral("keyboard_arrow_right"),
        QStringLiteral("login"),        QStringLiteral("logout"),         QStringLiteral("send"),
        QStringLiteral("undo"),         QStringLiteral("redo"),           QStringLiteral("reply"),
    };
    // An unknown name resolves to an empty string, which is not in the set, so the answer is
    // false.
    return pointing.contains(resolve(name));
}

QStringList IconSet::names()
{
    return codepoints().keys();
}
