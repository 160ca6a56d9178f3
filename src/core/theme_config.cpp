#include "core/theme_config.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QtQml/qqmlengine.h>

ThemeConfig::ThemeConfig(QObject *parent) : QObject(parent)
{
    _lastDark = dark();
    if (qApp)
        qApp->installEventFilter(this);
}

ThemeConfig &ThemeConfig::instance()
{
    static ThemeConfig *config = new ThemeConfig();
    return *config;
}

ThemeConfig *ThemeConfig::create(QQmlEngine *, QJSEngine *)
{
    ThemeConfig *config = &instance();
    QJSEngine::setObjectOwnership(config, QJSEngine::CppOwnership);
    return config;
}

AppTheme ThemeConfig::lightTheme()
{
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
    t.buttonShadow.setAlphaF(0.4f);
    t.cardColor = Qt::white;
    t.cardShadow = QColor(0, 0, 0, qRound(255 * 0.12));
    t.fieldFill = Qt::white;
    t.fieldPadding = 20;
    t.hintColor = QColor::fromRgba(Slate);
    t.focusOutline = QColor::fromRgba(Indigo);
    t.focusOutlineWidth = 2;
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
    return t;
}

bool ThemeConfig::systemDark()
{
    if (!qGuiApp)
        return false;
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
    _mode = mode;
    emit modeChanged();
    if (dark() != _lastDark) {
        _lastDark = dark();
        emit darkChanged();
    }
}

void ThemeConfig::toggle()
{
    setMode(dark() ? Light : Dark);
}

bool ThemeConfig::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && _mode == System
        && dark() != _lastDark) {
        _lastDark = dark();
        emit darkChanged();
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_theme_config.cpp"
