/*
 * Keeps a crop frame over an image and cuts it out on request. The frame is stored in image
 * pixels, while the view rectangles are worked out from it through the scale, so drags arrive in
 * view coordinates and are divided back before they move or resize it. A new image, ratio or lock
 * setting starts the frame afresh. crop() rounds the frame to whole pixels and delivers the result
 * later through a signal.
 */
#include "controllers/crop_controller.h"

#include "services/cropping_service.h"
#include "services/image_service.h"

#include <QBuffer>
#include <QImageReader>
#include <QTimer>

#include <algorithm>
#include <cmath>

CropController::CropController(QObject *parent) : QObject(parent) {}

void CropController::setImageBytes(const QByteArray &bytes)
{
    _imageBytes = bytes;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The reader's size ignores the EXIF rotation, so the image is decoded once here.
    _imageSize = reader.read().size();
    resetFrame();
    emit imageChanged();
    emit geometryChanged();
}

QString CropController::imageUrl() const
{
    return ImageService::memoryImageUrl(_imageBytes);
}

void CropController::setAspectRatio(double ratio)
{
    // Written as a negated test so that NaN is refused along with zero and negative ratios; the
    // ratio is used as a divisor later.
    if (!(ratio > 0) || qFuzzyCompare(ratio, _aspectRatio))
        return;
    _aspectRatio = ratio;
    resetFrame();
    emit geometryChanged();
}

void CropController::setLockAspectRatio(bool lock)
{
    if (lock == _lockAspectRatio)
        return;
    _lockAspectRatio = lock;
    resetFrame();
    emit geometryChanged();
}

void CropController::setViewSize(const QSizeF &size)
{
    if (size == _viewSize)
        return;
    // The frame is in image pixels, so a new view size changes only the derived rectangles and the
    // user's selection survives.
    _viewSize = size;
    emit geometryChanged();
}

double CropController::scale() const
{
    // Without an image or a view the scale is 1, which keeps the divisions by it in minimumSide()
    // and dragTo() defined.
    if (_imageSize.isEmpty() || _viewSize.isEmpty())
        return 1.0;
    return std::min(_viewSize.width() / _imageSize.width(), _viewSize.height() / _imageSize.height());
}

QRectF CropController::imageRect() const
{
    const double s = scale();
    const QSizeF shown(_imageSize.width() * s, _imageSize.height() * s);
    return {(_viewSize.width() - shown.width()) / 2, (_viewSize.height() - shown.height()) / 2, shown.width(),
            shown.height()};
}

QRectF CropController::frameRect() const
{
    const QRectF image = imageRect();
    const double s = scale();
    return {image.x() + _frame.x() * s, image.y() + _frame.y() * s, _frame.width() * s, _frame.height() * s};
}

double CropController::minimumSide() const
{
    // Converts the view minimum to image pixels: at scale 0.5, 40 becomes 80. The cap below keeps
    // it within the sides of a small image.
    const double side = MinimumSide / scale();
    return std::min({side, double(_imageSize.width()), double(_imageSize.height())});
}

void CropController::resetFrame()
{
    if (_imageSize.isEmpty()) {
        _frame = {};
        return;
    }
    const double w = _imageSize.width();
    const double h = _imageSize.height();
    if (!_lockAspectRatio) {
        _frame = {0, 0, w, h};
        return;
    }
    // The largest frame of the ratio, centred.
    const QSizeF size = w / h > _aspectRatio ? QSizeF(h * _aspectRatio, h) : QSizeF(w, w / _aspectRatio);
    // For a 400x200 image at ratio 1, the frame is 200x200 and starts at x = 100, y = 0.
    _frame = {(w - size.width()) / 2, (h - size.height()) / 2, size.width(), size.height()};
}

void CropController::moveBy(double dx, double dy)
{
    if (_imageSize.isEmpty() || _isCropping)
        return;
    const double x = std::clamp(_frame.x() + dx, 0.0, _imageSize.width() - _frame.width());
    const double y = std::clamp(_frame.y() + dy, 0.0, _imageSize.height() - _frame.height());
    _frame.moveTo(x, y);
    emit geometryChanged();
}

void CropController::resizeBy(Handle corner, double dx, double dy)
{
    if (_imageSize.isEmpty() || _isCropping || corner == Move)
        return;
    const bool right = corner == TopRight || corner == BottomRight;
    const bool bottom = corner == BottomLeft || corner == BottomRight;
    // The anchor is the corner opposite the dragged one. The room left between it and the image's
    // edges gives the largest size allowed.
    const QPointF anchor(right ? _frame.left() : _frame.right(), bottom ? _frame.top() : _frame.bottom());
    const double maxW = right ? _imageSize.width() - anchor.x() : anchor.x();
    const double maxH = bottom ? _imageSize.height() - anchor.y() : anchor.y();
    const double wanted_w = _frame.width() + (right ? dx : -dx);
    const double wanted_h = _frame.height() + (bottom ? dy : -dy);
    const double minSide = minimumSide();

    double w = 0;
    double h = 0;
    if (_lockAspectRatio) {
        const double r = _aspectRatio;
        // The pointer's larger pull decides; the other side follows the ratio.
        const double fromHeight = wanted_h * r;
        // Both pulls are compared as widths. For a 100x100 frame at ratio 1, dragging the bottom
        // right corner by (10, -30) asks for 110 or 70; 70 is further from 100, so it wins.
        w = std::abs(wanted_w - _frame.width()) >= std::abs(fromHeight - _frame.width()) ? wanted_w : fromHeight;
        // The minimum applies to the shorter side: at ratio 2 a minimum of 40 needs a width of 80,
        // at ratio 0.5 a width of 40.
        const double minW = r >= 1 ? minSide * r : minSide;
        const double limit = std::min(maxW, maxH * r);
        // std::clamp needs its lower bound not to exceed the upper one, so the minimum gives way
        // when the anchor has less room than that.
        w = std::clamp(w, std::min(minW, limit), limit);
        h = w / r;
    } else {
        w = std::clamp(wanted_w, std::min(minSide, maxW), maxW);
        h = std::clamp(wanted_h, std::min(minSide, maxH), maxH);
    }
    _frame = QRectF(right ? anchor.x() : anchor.x() - w, bottom ? anchor.y() : anchor.y() - h, w, h);
    emit geometryChanged();
}

void CropController::startDrag(Handle handle, double x, double y)
{
    _dragHandle = handle;
    _dragLast = QPointF(x, y);
}

void CropController::dragTo(double x, double y)
{
    const double s = scale();
    // Each step is measured from the previous pointer position, so the last point has to be
    // replaced after every move.
    const QPointF delta = (QPointF(x, y) - _dragLast) / s;
    _dragLast = QPointF(x, y);
    if (_dragHandle == Move)
        moveBy(delta.x(), delta.y());
    else
        resizeBy(_dragHandle, delta.x(), delta.y());
}

QRect CropController::cropRect() const
{
    if (_imageSize.isEmpty() || _frame.isEmpty())
        return {};
    const int iw = _imageSize.width();
    const int ih = _imageSize.height();
    int w = std::clamp(int(std::lround(_frame.width())), 1, iw);
    // When locked, the height comes from the already rounded width: at ratio 1.5 a width of 100
    // gives 67. Rounding can push it past the image, in which case the height is capped and the
    // width is worked out again.
    int h = _lockAspectRatio ? int(std::lround(w / _aspectRatio)) : int(std::lround(_frame.height()));
    if (h > ih) {
        h = ih;
        if (_lockAspectRatio)
            w = std::clamp(int(std::lround(h * _aspectRatio)), 1, iw);
    }
    h = std::max(h, 1);
    // The position is clamped after the size is final, so the rectangle ends inside the image.
    const int x = std::clamp(int(std::lround(_frame.x())), 0, iw - w);
    const int y = std::clamp(int(std::lround(_frame.y())), 0, ih - h);
    return {x, y, w, h};
}

bool CropController::crop()
{
    if (_isCropping)
        return false;
    // Nothing in this class clears the flag, and moveBy() and resizeBy() do nothing while it is
    // set, so a drag cannot shift the frame before the delayed cut.
    _isCropping = true;
    emit isCroppingChanged();
    // The spinner gets a frame before the image is decoded and cut.
    QTimer::singleShot(0, this, [this] {
        const QByteArray bytes = CroppingService::cropImage(_imageBytes, cropRect());
        emit finished(bytes.isEmpty() ? QVariant() : QVariant(bytes));
    });
    return true;
}

#include "moc_crop_controller.cpp"
