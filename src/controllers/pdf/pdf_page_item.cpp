/*
 * Draws one page from a cached image. A new preview, page, document or width goes through
 * _refresh(), which recomputes the implicit height, drops the image and asks for a repaint;
 * paint() then renders again through the controller at the item's size in device pixels.
 */
#include "controllers/pdf/pdf_page_item.h"

#include "controllers/pdf/pdf_preview_controller.h"

#include <QPainter>
#include <QQuickWindow>

PdfPageItem::PdfPageItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setFillColor(Qt::white);
}

void PdfPageItem::setPreview(PdfPreviewController *preview)
{
    if (_preview == preview)
        return;
    if (_preview)
        disconnect(_preview, nullptr, this, nullptr);
    _preview = preview;
    if (_preview)
        connect(_preview, &PdfPreviewController::documentChanged, this, &PdfPageItem::_refresh);
    _refresh();
    emit sourceChanged();
}

void PdfPageItem::setPage(int page)
{
    if (_page == page)
        return;
    _page = page;
    _refresh();
    emit sourceChanged();
}

void PdfPageItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The implicit height depends on the width alone, so a change of height only has to drop the
    // image.
    if (newGeometry.width() != oldGeometry.width())
        _refresh();
    else if (newGeometry.size() != oldGeometry.size())
        _image = QImage();
}

void PdfPageItem::_refresh()
{
    const QSizeF points = _preview ? _preview->pageSize(_page) : QSizeF();
    // A page of 595 x 842 points in an item 350 wide gives 350 * 842 / 595, about 495. The empty
    // test also prevents a division by zero.
    setImplicitHeight(points.isEmpty() ? 0 : width() * points.height() / points.width());
    _image = QImage();
    update();
}

void PdfPageItem::paint(QPainter *painter)
{
    if (!_preview || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * ratio).toSize();
    // Only the size is compared here, so whatever else changes the picture must clear _image
    // first.
    if (_image.size() != pixels)
        _image = _preview->renderPage(_page, pixels);
    if (!_image.isNull())
        painter->drawImage(QRectF(QPointF(0, 0), size()), _image);
}

#include "moc_pdf_page_item.cpp"
