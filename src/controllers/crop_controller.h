#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// State of the crop page: the image, the frame moved and resized over it, and the crop itself.
class CropController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray imageBytes READ imageBytes WRITE setImageBytes NOTIFY imageChanged)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY imageChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY imageChanged)
    Q_PROPERTY(double aspectRatio READ aspectRatio WRITE setAspectRatio NOTIFY geometryChanged)
    Q_PROPERTY(bool lockAspectRatio READ lockAspectRatio WRITE setLockAspectRatio NOTIFY geometryChanged)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY geometryChanged)
    Q_PROPERTY(QRectF imageRect READ imageRect NOTIFY geometryChanged)
    Q_PROPERTY(QRectF frameRect READ frameRect NOTIFY geometryChanged)
    Q_PROPERTY(QRectF frame READ frame NOTIFY geometryChanged)
    Q_PROPERTY(bool isCropping READ isCropping NOTIFY isCroppingChanged)

public:
    /// What a drag holds: the whole frame or one of its corners.
    enum Handle { Move, TopLeft, TopRight, BottomLeft, BottomRight };
    Q_ENUM(Handle)

    /// Smallest side of the frame, in view pixels.
    static constexpr double MinimumSide = 40.0;

    explicit CropController(QObject *parent = nullptr);

    [[nodiscard]] QByteArray imageBytes() const { return _imageBytes; }
    void setImageBytes(const QByteArray &bytes);
    [[nodiscard]] QString imageUrl() const;
    [[nodiscard]] QSize imageSize() const { return _imageSize; }
    [[nodiscard]] bool valid() const { return !_imageSize.isEmpty(); }
    [[nodiscard]] double aspectRatio() const { return _aspectRatio; }
    void setAspectRatio(double ratio);
    [[nodiscard]] bool lockAspectRatio() const { return _lockAspectRatio; }
    void setLockAspectRatio(bool lock);
    [[nodiscard]] QSizeF viewSize() const { return _viewSize; }
    void setViewSize(const QSizeF &size);
    /// The image as shown: contained and centred in the view.
    [[nodiscard]] QRectF imageRect() const;
    /// The frame in view coordinates.
    [[nodiscard]] QRectF frameRect() const;
    /// The frame in image pixels.
    [[nodiscard]] QRectF frame() const { return _frame; }
    [[nodiscard]] bool isCropping() const { return _isCropping; }
    /// The frame rounded to whole pixels inside the image, at the held ratio.
    [[nodiscard]] QRect cropRect() const;

    /// Moves the frame by image pixels, never past the image's edges.
    Q_INVOKABLE void moveBy(double dx, double dy);
    /// Drags a corner by image pixels; the opposite corner stays, the ratio is held when locked.
    Q_INVOKABLE void resizeBy(CropController::Handle corner, double dx, double dy);
    /// Pointer drags in view coordinates.
    Q_INVOKABLE void startDrag(CropController::Handle handle, double x, double y);
    Q_INVOKABLE void dragTo(double x, double y);
    /// Cuts the frame out of the image once; later calls are ignored. Answers through `finished`.
    Q_INVOKABLE bool crop();

signals:
    void imageChanged();
    void geometryChanged();
    void isCroppingChanged();
    /// The cropped bytes, or null when the crop failed.
    void finished(const QVariant &result);

private:
    [[nodiscard]] double scale() const;
    [[nodiscard]] double minimumSide() const;
    void resetFrame();

    QByteArray _imageBytes;
    QSize _imageSize;
    double _aspectRatio = 1.0;
    bool _lockAspectRatio = true;
    QSizeF _viewSize;
    QRectF _frame;
    bool _isCropping = false;
    Handle _dragHandle = Move;
    QPointF _dragLast;
};
