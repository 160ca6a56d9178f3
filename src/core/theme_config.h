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
