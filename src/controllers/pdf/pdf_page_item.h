#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class PdfPreviewController;

/// One page of the preview's document, drawn at the item's size; its implicit height keeps the
/// page's proportions for the width it is given.
class PdfPageItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PdfPreviewController *preview READ preview WRITE setPreview NOTIFY sourceChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY sourceChanged)

public:
    explicit PdfPageItem(QQuickItem *parent = nullptr);

    [[nodiscard]] PdfPreviewController *preview() const { return _preview; }
    void setPreview(PdfPreviewController *preview);
    [[nodiscard]] int page() const { return _page; }
    void setPage(int page);

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void _refresh();

    QPointer<PdfPreviewController> _preview;
    int _page = 0;
    QImage _image;
};
