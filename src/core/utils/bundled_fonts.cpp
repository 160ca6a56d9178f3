#include "core/utils/bundled_fonts.h"

#include <QDebug>
#include <QDirIterator>
#include <QFontDatabase>

namespace BundledFonts {

bool ensureRegistered()
{
    // Registering a file twice would list its face twice; the first call's outcome stands.
    static const bool loaded = [] {
        bool ok = true;
        QDirIterator it(QStringLiteral(":/zorlen/assets/fonts"), {QStringLiteral("*.ttf"), QStringLiteral("*.otf")});
        while (it.hasNext()) {
            if (QFontDatabase::addApplicationFont(it.next()) < 0) {
                qWarning().noquote() << "Font could not be loaded:" << it.filePath();
                ok = false;
            }
        }
        return ok;
    }();
    return loaded;
}

} // namespace BundledFonts
