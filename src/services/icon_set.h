#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// The icons of the Material Symbols font that setup fetches: a name's glyph, the face that draws
/// it, and which icons point one way. AppIcon is the one view of it.
class IconSet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    static IconSet *create(QQmlEngine *, QJSEngine *);

    /// The family of the icon face; registers the bundled faces first.
    [[nodiscard]] static QString family();
    /// The set's own name for a name the screens use: the name itself, or the set's name for one
    /// of the few older names. Empty when the set has no such icon.
    Q_INVOKABLE static QString resolve(const QString &name);
    /// The character that draws the icon in the face; empty for an unknown name, so that nothing
    /// is drawn rather than a wrong glyph or a box.
    Q_INVOKABLE static QString glyph(const QString &name);
    /// Whether the icon points along the reading direction, and so turns round right to left.
    Q_INVOKABLE static bool directional(const QString &name);
    /// Every name the set knows, in its own spelling.
    [[nodiscard]] static QStringList names();
};
