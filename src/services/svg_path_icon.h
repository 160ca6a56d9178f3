/*
 * Declares a QML item whose look is set entirely by five properties, all sharing one change
 * signal, so a binding on any of them is evaluated again when another changes.
 */
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// A line icon drawn from SVG path data on a 24 x 24 grid, with the same look on every renderer.
class SvgPathIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pathData READ pathData WRITE setPathData NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY appearanceChanged)
    Q_PROPERTY(bool filled READ filled WRITE setFilled NOTIFY appearanceChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY appearanceChanged)

public:
    explicit SvgPathIcon(QQuickItem *parent = nullptr);

    [[nodiscard]] QString pathData() const { return _pathData; }
    void setPathData(const QString &data);
    [[nodiscard]] QColor color() const { return _color; }
    void setColor(const QColor &color);
    [[nodiscard]] qreal strokeWidth() const { return _strokeWidth; }
    void setStrokeWidth(qreal width);
    [[nodiscard]] bool filled() const { return _filled; }
    void setFilled(bool filled);
    [[nodiscard]] bool mirrored() const { return _mirrored; }
    void setMirrored(bool mirrored);

    /// The SVG document the icon paints (tests check it).
    [[nodiscard]] QByteArray svgDocument() const;

    void paint(QPainter *painter) override;

signals:
    void appearanceChanged();

private:
    void changed();

    // While this is empty, nothing is painted.
    QString _pathData;
    // The alpha part is honoured too, as fill or stroke opacity.
    QColor _color = QColor(0x64, 0x74, 0x8B);
    // Measured in grid units, so it scales with the item: 2 becomes 4 pixels at a size of 48. A
    // filled icon has no stroke and ignores it.
    qreal _strokeWidth = 2;
    bool _filled = false;
    // Applied to the painter in paint(); the SVG document stays the same.
    bool _mirrored = false;
};
