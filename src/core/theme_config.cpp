/*
 * Decides whether the application shows dark or light colours and builds the matching set of
 * values for QML. A fixed mode answers directly, while System mode reads the application palette
 * anew on each query. Both setMode() and the event filter compare the result with _lastDark, so
 * darkChanged goes out only when the brightness really flips. QML and C++ share one instance, and
 * its first use must come after the application object exists, because the constructor installs
 * the filter only once.
 */
#include "core/theme_config.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QtQml/qqmlengine.h>

ThemeConfig::ThemeConfig(QObject *parent) : QObject(parent)
{
    // Records the starting brightness, so that the first palette event counts as a change only if
    // it differs from this.
    _lastDark = dark();
    if (qApp)
        qApp->installEventFilter(this);
}

ThemeConfig &ThemeConfig::instance()
{
    // Built on first use and not deleted by this code.
    static ThemeConfig *config = new ThemeConfig();
    return *config;
}

ThemeConfig *ThemeConfig::create(QQmlEngine *, QJSEngine *)
{
    ThemeConfig *config = &instance();
    // Without this the QML engine could take ownership and delete the object that instance() keeps
    // handing out.
    QJSEngine::setObjectOwnership(config, QJSEngine::CppOwnership);
    return config;
}

AppTheme ThemeConfig::lightTheme()
{
    // Fields not assigned below, such as cardRadius, keep their defaults from the struct. Colours
    // have no default there, so a new colour left out here would be invalid.
    AppTheme t;
    t.dark = false;
    t.primary = QColor::fromRgba(Indigo);
    t.secondary = QColor::fromRgba(Violet);
    t.surface = Qt::white;
    t.background = QColor::fromRgba(0xFFF8FAFC);
    t.text = QColor::fromRgba(DarkSlate);
    t.secondaryText = QColor::fromRgba(Slate);
    t.fontFamily = QStringLiteral("Outfit");
    t.appBarForeground = QColor::fromRgba(DarkSlate);
    t.buttonBackground = QColor::fromRgba(Indigo);
    t.buttonForeground = Qt::white;
    t.buttonElevation = 8;
    t.buttonShadow = QColor::fromRgba(Indigo);
    // Indigo is opaque, so the shadow's 40 % opacity has to be set separately.
    t.buttonShadow.setAlphaF(0.4f);
    t.cardColor = Qt::white;
    // The alpha runs from 0 to 255: 255 * 0.12 is 30.6, rounded to 31.
    t.cardShadow = QColor(0, 0, 0, qRound(255 * 0.12));
    t.fieldFill = Qt::white;
    t.fieldPadding = 20;
    t.hintColor = QColor::fromRgba(Slate);
    t.focusOutline = QColor::fromRgba(Indigo);
    t.focusOutlineWidth = 2;
    t.border = QColor(0xE2, 0xE8, 0xF0);
    t.cardBorder = QColor(0xE0, 0xE7, 0xFF);
    t.fieldSunken = QColor(0xF8, 0xFA, 0xFC);
    t.mutedIcon = QColor(0xCB, 0xD5, 0xE1);
    t.subtleText = QColor(0x9E, 0x9E, 0x9E);
    t.strongText = QColor::fromRgbF(0, 0, 0, 0.87f);
    t.alert = QColor(0xDC, 0x26, 0x26);
    t.selectedAccent = QColor::fromRgba(Indigo);
    t.idleAccent = QColor::fromRgba(Slate);
    t.hairline = QColor::fromRgbF(0, 0, 0, 0.06f);
    t.veil = QColor::fromRgbF(1, 1, 1, 0.4f);
    t.translucentCard = QColor::fromRgbF(1, 1, 1, 0.8f);
    t.translucentCardBorder = QColor::fromRgbF(0, 0, 0, 0.06f);
    // Indigo as fractions, at 8 % opacity.
    t.pillTrack = QColor::fromRgbF(0.39f, 0.4f, 0.95f, 0.08f);
    t.gradientStart = QColor(0xEE, 0xF2, 0xFF);
    t.gradientMiddle = Qt::white;
    t.gradientEnd = QColor(0xF5, 0xF3, 0xFF);
    t.progressTrack = QColor(0xE2, 0xE8, 0xF0);
    t.glassShadow = QColor::fromRgbF(1, 1, 1, 0.3f);
    return t;
}

AppTheme ThemeConfig::darkTheme()
{
    AppTheme t;
    t.dark = true;
    t.primary = QColor::fromRgba(Indigo);
    t.secondary = QColor::fromRgba(Violet);
    t.surface = QColor::fromRgba(DarkSlate);
    t.background = QColor::fromRgba(0xFF0F172A);
    t.text = QColor::fromRgba(0xFFF8FAFC);
    t.secondaryText = QColor::fromRgba(0xFF94A3B8);
    t.fontFamily = QStringLiteral("Outfit");
    t.appBarForeground = QColor::fromRgba(0xFFF8FAFC);
    t.buttonBackground = QColor::fromRgba(Indigo);
    t.buttonForeground = Qt::white;
    t.buttonElevation = 0;
    t.buttonShadow = Qt::transparent;
    t.cardColor = QColor::fromRgba(DarkSlate);
    t.cardShadow = QColor(0, 0, 0, qRound(255 * 0.3));
    t.fieldFill = QColor::fromRgba(DarkSlate);
    t.fieldPadding = 16;
    t.hintColor = QColor::fromRgba(0xFF94A3B8);
    // No outline is asked for in the dark theme; keep focus visible all the same.
    t.focusOutline = QColor::fromRgba(Indigo);
    t.focusOutlineWidth = 0;
    t.border = QColor(0x33, 0x41, 0x55);
    t.cardBorder = QColor(0x33, 0x41, 0x55);
    t.fieldSunken = QColor(0x0F, 0x17, 0x2A);
    t.mutedIcon = QColor(0x47, 0x55, 0x69);
    t.subtleText = QColor(0x94, 0xA3, 0xB8);
    t.strongText = Qt::white;
    t.alert = QColor::fromRgba(Red);
    // A lighter indigo keeps the selected item readable on dark slate.
    t.selectedAccent = QColor(0x81, 0x8C, 0xF8);
    t.idleAccent = QColor(0x94, 0xA3, 0xB8);
    t.hairline = QColor::fromRgbF(1, 1, 1, 0.06f);
    t.veil = QColor::fromRgbF(0, 0, 0, 0.4f);
    // DarkSlate as fractions (0x1E / 255 is about 0.118), at 80 % opacity.
    t.translucentCard = QColor::fromRgbF(0.118f, 0.161f, 0.231f, 0.8f);
    t.translucentCardBorder = QColor::fromRgbF(1, 1, 1, 0.08f);
    t.pillTrack = QColor::fromRgbF(1, 1, 1, 0.08f);
    t.gradientStart = QColor(0x0F, 0x17, 0x2A);
    t.gradientMiddle = QColor(0x1E, 0x1B, 0x4B);
    t.gradientEnd = QColor(0x0F, 0x17, 0x2A);
    t.progressTrack = QColor(0xE2, 0xE8, 0xF0);
    t.glassShadow = QColor::fromRgbF(0, 0, 0, 0.1f);
    return t;
}

bool ThemeConfig::systemDark()
{
    if (!qGuiApp)
        return false;
    // Lightness runs from 0 to 255: a white window gives 255 and counts as light, a #1E1E1E one
    // gives 30 and counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool ThemeConfig::dark() const
{
    switch (_mode) {
    case Light:
        return false;
    case Dark:
        return true;
    case System:
        break;
    }
    return systemDark();
}

void ThemeConfig::setMode(Mode mode)
{
    if (_mode == mode)
        return;
    // Stored before the signals, since dark() and any connected slot read it.
    _mode = mode;
    emit modeChanged();
    // Going from System to Dark on a dark desktop changes the mode but not the colours, so only
    // modeChanged is emitted.
    if (dark() != _lastDark) {
        _lastDark = dark();
        emit darkChanged();
    }
}

void ThemeConfig::toggle()
{
    // Leaves System mode for good unless setMode(System) is called, so later palette changes no
    // longer matter.
    setMode(dark() ? Light : Dark);
}

bool ThemeConfig::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the events of other objects too, so the cheap pointer test comes first and
    // the palette is read last. A change missed in a fixed mode is caught by setMode() on the
    // return to System.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && _mode == System
        && dark() != _lastDark) {
        _lastDark = dark();
        emit darkChanged();
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_theme_config.cpp"
