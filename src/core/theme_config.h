#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// One theme of the frame: the colours, type and shapes that pages and controls read.
struct AppTheme
{
    Q_GADGET
    Q_PROPERTY(bool dark MEMBER dark)
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor secondary MEMBER secondary)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(QColor secondaryText MEMBER secondaryText)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily)
    Q_PROPERTY(QColor appBarForeground MEMBER appBarForeground)
    Q_PROPERTY(int appBarTitleSize MEMBER appBarTitleSize)
    Q_PROPERTY(int appBarTitleWeight MEMBER appBarTitleWeight)
    Q_PROPERTY(QColor buttonBackground MEMBER buttonBackground)
    Q_PROPERTY(QColor buttonForeground MEMBER buttonForeground)
    Q_PROPERTY(int buttonPaddingH MEMBER buttonPaddingH)
    Q_PROPERTY(int buttonPaddingV MEMBER buttonPaddingV)
    Q_PROPERTY(int buttonRadius MEMBER buttonRadius)
    Q_PROPERTY(int buttonElevation MEMBER buttonElevation)
    Q_PROPERTY(QColor buttonShadow MEMBER buttonShadow)
    Q_PROPERTY(QColor cardColor MEMBER cardColor)
    Q_PROPERTY(int cardElevation MEMBER cardElevation)
    Q_PROPERTY(QColor cardShadow MEMBER cardShadow)
    Q_PROPERTY(int cardRadius MEMBER cardRadius)
    Q_PROPERTY(QColor fieldFill MEMBER fieldFill)
    Q_PROPERTY(int fieldPadding MEMBER fieldPadding)
    Q_PROPERTY(QColor hintColor MEMBER hintColor)
    Q_PROPERTY(int fieldRadius MEMBER fieldRadius)
    Q_PROPERTY(QColor focusOutline MEMBER focusOutline)
    Q_PROPERTY(int focusOutlineWidth MEMBER focusOutlineWidth)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(QColor cardBorder MEMBER cardBorder)
    Q_PROPERTY(QColor fieldSunken MEMBER fieldSunken)
    Q_PROPERTY(QColor mutedIcon MEMBER mutedIcon)
    Q_PROPERTY(QColor subtleText MEMBER subtleText)
    Q_PROPERTY(QColor strongText MEMBER strongText)
    Q_PROPERTY(QColor alert MEMBER alert)
    Q_PROPERTY(QColor selectedAccent MEMBER selectedAccent)
    Q_PROPERTY(QColor idleAccent MEMBER idleAccent)
    Q_PROPERTY(QColor hairline MEMBER hairline)
    Q_PROPERTY(QColor veil MEMBER veil)
    Q_PROPERTY(QColor translucentCard MEMBER translucentCard)
    Q_PROPERTY(QColor translucentCardBorder MEMBER translucentCardBorder)
    Q_PROPERTY(QColor pillTrack MEMBER pillTrack)
    Q_PROPERTY(QColor gradientStart MEMBER gradientStart)
    Q_PROPERTY(QColor gradientMiddle MEMBER gradientMiddle)
    Q_PROPERTY(QColor gradientEnd MEMBER gradientEnd)
    Q_PROPERTY(QColor progressTrack MEMBER progressTrack)
    Q_PROPERTY(QColor glassShadow MEMBER glassShadow)
    QML_VALUE_TYPE(appTheme)

public:
    bool dark = false;
    QColor primary;
    QColor secondary;
    QColor surface;
    QColor background;
    QColor text;
    QColor secondaryText;
    QString fontFamily;
    QColor appBarForeground;
    int appBarTitleSize = 20;
    int appBarTitleWeight = 700;
    QColor buttonBackground;
    QColor buttonForeground;
    int buttonPaddingH = 32;
    int buttonPaddingV = 16;
    int buttonRadius = 16;
    int buttonElevation = 0;
    QColor buttonShadow;
    QColor cardColor;
    int cardElevation = 10;
    QColor cardShadow;
    int cardRadius = 24;
    QColor fieldFill;
    int fieldPadding = 20;
    QColor hintColor;
    int fieldRadius = 16;
    QColor focusOutline;
    int focusOutlineWidth = 0;
    /// Dividers, field outlines and segment tracks.
    QColor border;
    /// The outline of the sign-in and registration cards.
    QColor cardBorder;
    /// Fields set into a card (a shade off the card's own colour).
    QColor fieldSunken;
    /// Large placeholder icons.
    QColor mutedIcon;
    /// Secondary lines below a title (lighter than secondaryText).
    QColor subtleText;
    /// Text on a plain surface where the theme's text colour would be too soft.
    QColor strongText;
    /// Errors and the offline screen.
    QColor alert;
    /// The selected item of a navigation bar, and its idle items.
    QColor selectedAccent;
    QColor idleAccent;
    QColor hairline;
    /// Over a photograph, so that the card on it stays readable.
    QColor veil;
    QColor translucentCard;
    QColor translucentCardBorder;
    QColor pillTrack;
    /// The diagonal page gradient of the sign-in screen.
    QColor gradientStart;
    QColor gradientMiddle;
    QColor gradientEnd;
    QColor progressTrack;
    QColor glassShadow;
};

/// Colours that stay the same in both themes.
struct AppPalette
{
    Q_GADGET
    Q_PROPERTY(QColor indigo MEMBER indigo CONSTANT)
    Q_PROPERTY(QColor violet MEMBER violet CONSTANT)
    Q_PROPERTY(QColor slate MEMBER slate CONSTANT)
    Q_PROPERTY(QColor slateLight MEMBER slateLight CONSTANT)
    Q_PROPERTY(QColor darkSlate MEMBER darkSlate CONSTANT)
    Q_PROPERTY(QColor red MEMBER red CONSTANT)
    Q_PROPERTY(QColor redDark MEMBER redDark CONSTANT)
    Q_PROPERTY(QColor green MEMBER green CONSTANT)
    Q_PROPERTY(QColor amber MEMBER amber CONSTANT)
    Q_PROPERTY(QColor grey MEMBER grey CONSTANT)
    Q_PROPERTY(QColor white MEMBER white CONSTANT)
    Q_PROPERTY(QColor black MEMBER black CONSTANT)
    Q_PROPERTY(QColor tintedSurface MEMBER tintedSurface CONSTANT)
    Q_PROPERTY(QColor photoBackdrop MEMBER photoBackdrop CONSTANT)
    Q_PROPERTY(QColor photoPanel MEMBER photoPanel CONSTANT)
    Q_PROPERTY(QColor photoPlaceholder MEMBER photoPlaceholder CONSTANT)
    Q_PROPERTY(QColor scrim MEMBER scrim CONSTANT)
    Q_PROPERTY(QColor charcoal MEMBER charcoal CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
    Q_PROPERTY(QColor softShadow MEMBER softShadow CONSTANT)
    Q_PROPERTY(QColor fieldIdleBorder MEMBER fieldIdleBorder CONSTANT)
    Q_PROPERTY(QColor onAccentFill MEMBER onAccentFill CONSTANT)
    Q_PROPERTY(QColor onAccentFillSoft MEMBER onAccentFillSoft CONSTANT)
    Q_PROPERTY(QColor onAccentText MEMBER onAccentText CONSTANT)
    Q_PROPERTY(QColor errorTint MEMBER errorTint CONSTANT)
    Q_PROPERTY(QColor errorTintBorder MEMBER errorTintBorder CONSTANT)
    Q_PROPERTY(QColor blue MEMBER blue CONSTANT)
    Q_PROPERTY(QColor orange MEMBER orange CONSTANT)
    Q_PROPERTY(QColor orangeDark MEMBER orangeDark CONSTANT)
    Q_PROPERTY(QColor mist MEMBER mist CONSTANT)
    Q_PROPERTY(QColor teal MEMBER teal CONSTANT)
    Q_PROPERTY(QColor redLight MEMBER redLight CONSTANT)
    QML_VALUE_TYPE(appPalette)

public:
    QColor indigo = QColor(0x63, 0x66, 0xF1);
    QColor violet = QColor(0x8B, 0x5C, 0xF6);
    QColor slate = QColor(0x64, 0x74, 0x8B);
    QColor slateLight = QColor(0x94, 0xA3, 0xB8);
    QColor darkSlate = QColor(0x1E, 0x29, 0x3B);
    QColor red = QColor(0xEF, 0x44, 0x44);
    QColor redDark = QColor(0xDC, 0x26, 0x26);
    QColor redLight = QColor(0xF8, 0x71, 0x71);
    QColor teal = QColor(0x14, 0xB8, 0xA6);
    QColor green = QColor(0x10, 0xB9, 0x81);
    QColor amber = QColor(0xF5, 0x9E, 0x0B);
    QColor grey = QColor(0x9E, 0x9E, 0x9E);
    QColor white = QColor(Qt::white);
    QColor black = QColor(Qt::black);
    /// A pale indigo surface for tinted cards.
    QColor tintedSurface = QColor(0xEE, 0xF2, 0xFF);
    /// Behind photos and the camera: dark whatever the theme.
    QColor photoBackdrop = QColor(0x1A, 0x1A, 0x1A);
    QColor photoPanel = QColor(0x2B, 0x2B, 0x2B);
    QColor photoPlaceholder = QColor(0xEE, 0xEE, 0xEE);
    /// Black at 50 %: what dims a page under a modal layer.
    QColor scrim = QColor::fromRgbF(0, 0, 0, 0.5f);
    QColor charcoal = QColor(0x55, 0x55, 0x55);
    /// Black at 10 % and 2.5 %: shadows under bars and cards.
    QColor shadow = QColor::fromRgbF(0, 0, 0, 0.1f);
    QColor softShadow = QColor::fromRgbF(0, 0, 0, 0.025f);
    /// A field's outline while it is enabled and not focused.
    QColor fieldIdleBorder = QColor::fromRgbF(0.62f, 0.62f, 0.62f, 0.3f);
    /// White tints on the accent gradient: badge fills and body text.
    QColor onAccentFill = QColor::fromRgbF(1, 1, 1, 0.2f);
    QColor onAccentFillSoft = QColor::fromRgbF(1, 1, 1, 0.18f);
    QColor onAccentText = QColor::fromRgbF(1, 1, 1, 0.88f);
    /// The error banner: red at 10 % with a red outline at 35 %.
    QColor errorTint = QColor::fromRgbF(0.94f, 0.27f, 0.27f, 0.1f);
    QColor errorTintBorder = QColor::fromRgbF(0.94f, 0.27f, 0.27f, 0.35f);
    /// Departures, routine services and edit actions.
    QColor blue = QColor(0x3B, 0x82, 0xF6);
    /// Warnings and breakdowns; the darker one for warning text on a pale card.
    QColor orange = QColor(0xF9, 0x73, 0x16);
    QColor orangeDark = QColor(0xC2, 0x41, 0x0C);
    /// A cool pale grey behind light detail pages.
    QColor mist = QColor(0xF1, 0xF5, 0xF9);
};

/// The type scale, in pixels.
struct AppFontSizes
{
    Q_GADGET
    Q_PROPERTY(int caption MEMBER caption CONSTANT)
    Q_PROPERTY(int small MEMBER small CONSTANT)
    Q_PROPERTY(int detail MEMBER detail CONSTANT)
    Q_PROPERTY(int body MEMBER body CONSTANT)
    Q_PROPERTY(int input MEMBER input CONSTANT)
    Q_PROPERTY(int large MEMBER large CONSTANT)
    Q_PROPERTY(int subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(int dialogTitle MEMBER dialogTitle CONSTANT)
    Q_PROPERTY(int title MEMBER title CONSTANT)
    Q_PROPERTY(int slogan MEMBER slogan CONSTANT)
    Q_PROPERTY(int heading MEMBER heading CONSTANT)
    Q_PROPERTY(int headline MEMBER headline CONSTANT)
    Q_PROPERTY(int display MEMBER display CONSTANT)
    Q_PROPERTY(int displayLarge MEMBER displayLarge CONSTANT)
    Q_PROPERTY(int hero MEMBER hero CONSTANT)
    Q_PROPERTY(int heroLarge MEMBER heroLarge CONSTANT)
    Q_PROPERTY(int brand MEMBER brand CONSTANT)
    QML_VALUE_TYPE(appFontSizes)

public:
    int caption = 11;
    int small = 12;
    int detail = 13;
    int body = 14;
    int input = 15;
    int large = 16;
    int subtitle = 18;
    int dialogTitle = 19;
    int title = 20;
    int slogan = 22;
    int heading = 24;
    int headline = 26;
    int display = 28;
    int displayLarge = 32;
    int hero = 34;
    int heroLarge = 40;
    int brand = 44;
};

/// Spacing steps, in pixels.
struct AppSpacing
{
    Q_GADGET
    Q_PROPERTY(int xxs MEMBER xxs CONSTANT)
    Q_PROPERTY(int xs MEMBER xs CONSTANT)
    Q_PROPERTY(int sm MEMBER sm CONSTANT)
    Q_PROPERTY(int md MEMBER md CONSTANT)
    Q_PROPERTY(int lg MEMBER lg CONSTANT)
    Q_PROPERTY(int xl MEMBER xl CONSTANT)
    Q_PROPERTY(int xxl MEMBER xxl CONSTANT)
    Q_PROPERTY(int xxxl MEMBER xxxl CONSTANT)
    QML_VALUE_TYPE(appSpacing)

public:
    int xxs = 2;
    int xs = 4;
    int sm = 8;
    int md = 12;
    int lg = 16;
    int xl = 20;
    int xxl = 24;
    int xxxl = 32;
};

/// Corner radii, in pixels.
struct AppRadii
{
    Q_GADGET
    Q_PROPERTY(int small MEMBER small CONSTANT)
    Q_PROPERTY(int control MEMBER control CONSTANT)
    Q_PROPERTY(int medium MEMBER medium CONSTANT)
    Q_PROPERTY(int field MEMBER field CONSTANT)
    Q_PROPERTY(int large MEMBER large CONSTANT)
    Q_PROPERTY(int dialog MEMBER dialog CONSTANT)
    Q_PROPERTY(int card MEMBER card CONSTANT)
    Q_PROPERTY(int sheet MEMBER sheet CONSTANT)
    QML_VALUE_TYPE(appRadii)

public:
    int small = 4;
    int control = 10;
    int medium = 12;
    int field = 15;
    int large = 16;
    int dialog = 20;
    int card = 24;
    int sheet = 30;
};

/// The light and dark themes; follows the system until a theme is chosen for the run.
class ThemeConfig : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(AppTheme current READ current NOTIFY darkChanged)
    Q_PROPERTY(AppPalette palette READ palette CONSTANT)
    Q_PROPERTY(AppFontSizes fontSize READ fontSize CONSTANT)
    Q_PROPERTY(AppSpacing spacing READ spacing CONSTANT)
    Q_PROPERTY(AppRadii radius READ radius CONSTANT)
    /// Wider than this (strictly), screens take their wide variant.
    Q_PROPERTY(int wideBreakpoint READ wideBreakpoint CONSTANT)

public:
    enum Mode { System, Light, Dark };
    Q_ENUM(Mode)

    /// Seed and brand colours shared by both themes.
    static constexpr QRgb Indigo = 0xFF6366F1;
    static constexpr QRgb Violet = 0xFF8B5CF6;
    static constexpr QRgb Green = 0xFF10B981;
    static constexpr QRgb Red = 0xFFEF4444;
    static constexpr QRgb Amber = 0xFFF59E0B;
    static constexpr QRgb Slate = 0xFF64748B;
    static constexpr QRgb DarkSlate = 0xFF1E293B;

    static ThemeConfig &instance();
    static ThemeConfig *create(QQmlEngine *, QJSEngine *);

    /// A fresh light theme on each call.
    [[nodiscard]] static AppTheme lightTheme();
    /// A fresh dark theme on each call.
    [[nodiscard]] static AppTheme darkTheme();

    [[nodiscard]] Mode mode() const { return _mode; }
    void setMode(Mode mode);
    [[nodiscard]] bool dark() const;
    [[nodiscard]] AppTheme current() const { return dark() ? darkTheme() : lightTheme(); }
    /// The toolbar's switch: the opposite of what shows now, for the rest of the run.
    Q_INVOKABLE void toggle();

    [[nodiscard]] static AppPalette palette() { return {}; }
    [[nodiscard]] static AppFontSizes fontSize() { return {}; }
    [[nodiscard]] static AppSpacing spacing() { return {}; }
    [[nodiscard]] static AppRadii radius() { return {}; }
    static constexpr int WideBreakpoint = 900;
    [[nodiscard]] static int wideBreakpoint() { return WideBreakpoint; }
    /// True when `width` calls for the wide variant (more than 900 px; 900 itself is narrow).
    Q_INVOKABLE static bool isWide(qreal width) { return width > WideBreakpoint; }

signals:
    void modeChanged();
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ThemeConfig(QObject *parent = nullptr);
    [[nodiscard]] static bool systemDark();

    Mode _mode = System;
    bool _lastDark = false;
};
