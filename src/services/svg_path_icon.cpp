/*
 * Paints an icon by wrapping its path data in a small SVG document and letting QSvgRenderer draw
 * it over the whole item. The setters store a value only if it differs, then go through changed(),
 * which tells QML and schedules a repaint. paint() builds the document afresh from the current
 * fields, so there is no cached picture to keep in step.
 */
#include "services/svg_path_icon.h"

#include <QPainter>
#include <QSvgRenderer>

SvgPathIcon::SvgPathIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

// update() only schedules a paint, so several property changes in a row can end in a single
// redraw.
void SvgPathIcon::changed()
{
    emit appearanceChanged();
    update();
}

void SvgPathIcon::setPathData(const QString &data)
{
    if (_pathData != data) {
        _pathData = data;
        changed();
    }
}

void SvgPathIcon::setColor(const QColor &color)
{
    if (_color != color) {
        _color = color;
        changed();
    }
}

void SvgPathIcon::setStrokeWidth(qreal width)
{
    // The comparison is relative, so rounding noise around a width of 2 causes no repaint.
    if (!qFuzzyCompare(_strokeWidth, width)) {
        _strokeWidth = width;
        changed();
    }
}

void SvgPathIcon::setFilled(bool filled)
{
    if (_filled != filled) {
        _filled = filled;
        changed();
    }
}

void SvgPathIcon::setMirrored(bool mirrored)
{
    if (_mirrored != mirrored) {
        _mirrored = mirrored;
        changed();
    }
}

QByteArray SvgPathIcon::svgDocument() const
{
    // Path data comes from the icon tables of the views, never from the server; escape it all the same.
    QString data = _pathData;
    // The ampersand must go first; otherwise the "&" of a fresh "&lt;" would be escaped again into
    // "&amp;lt;".
    data.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"));
    // HexRgb drops the alpha channel, so transparency travels separately as an opacity attribute.
    const QString colour = _color.name(QColor::HexRgb);
    const QString opacity = QString::number(_color.alphaF());
    const QString paint = _filled
        ? QStringLiteral("fill=\"%1\" fill-opacity=\"%2\" stroke=\"none\"").arg(colour, opacity)
        : QStringLiteral("fill=\"none\" stroke=\"%1\" stroke-opacity=\"%2\" stroke-width=\"%3\" "
                         "stroke-linecap=\"round\" stroke-linejoin=\"round\"")
              .arg(colour, opacity, QString::number(_strokeWidth));
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" "
                          "height=\"24\"><path d=\"%1\" %2/></svg>")
        .arg(data, paint)
        .toUtf8();
}

void SvgPathIcon::paint(QPainter *painter)
{
    if (_pathData.isEmpty() || width() <= 0 || height() <= 0)
        return;
    QSvgRenderer renderer(svgDocument());
    if (!renderer.isValid())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    if (_mirrored) {
        // Together these map x to width - x: at width 24, 4 lands on 20. The scale alone would
        // flip the icon out of the item to the left.
        painter->translate(width(), 0);
        painter->scale(-1, 1);
    }
    renderer.render(painter, QRectF(0, 0, width(), height()));
}

#include "moc_svg_path_icon.cpp"
