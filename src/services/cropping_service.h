#pragma once

#include <QByteArray>
#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QRect>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

/// Settings of the crop page: frame ratio, handle colour, whether the ratio is held, where the image comes from.
class CropOptions
{
    Q_GADGET
    Q_PROPERTY(double aspectRatio MEMBER aspectRatio)
    Q_PROPERTY(QColor handleColor MEMBER handleColor)
    Q_PROPERTY(bool lockAspectRatio MEMBER lockAspectRatio)
    Q_PROPERTY(Source source MEMBER source)
    QML_VALUE_TYPE(cropOptions)

public:
    enum Source { Gallery, Camera };
    Q_ENUM(Source)

    /// Width over height of the frame.
    double aspectRatio = 1.0;
    QColor handleColor = QColor::fromRgba(0xFF2196F3);
    /// The frame keeps `aspectRatio` while it is resized.
    bool lockAspectRatio = true;
    Source source = Gallery;

    /// What callers start from: square, blue handles, ratio held, from the gallery.
    [[nodiscard]] static CropOptions defaults() { return {}; }
    /// The same settings with the values given.
    [[nodiscard]] CropOptions copyWith(std::optional<double> ratio = {}, std::optional<QColor> handles = {},
                                       std::optional<bool> lockRatio = {}, std::optional<Source> from = {}) const;
    /// Reads the keys "aspectRatio", "handleColor", "lockAspectRatio" and "source" over the defaults.
    [[nodiscard]] static CropOptions fromMap(const QVariantMap &map);

    bool operator==(const CropOptions &other) const = default;
};

/// Lets the user pick an image and crop it on our crop page; gives the cropped bytes or none.
class CroppingService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static CroppingService &instance();
    static CroppingService *create(QQmlEngine *, QJSEngine *);

    /// Extensions that the image picker offers.
    [[nodiscard]] static QStringList imageExtensions();

    /// Picks one image (gallery or camera, as the options say) and opens the crop page on it.
    static QCoro::Task<std::optional<QByteArray>> pickAndCrop(CropOptions options = CropOptions::defaults());
    /// Opens the crop page on `imageBytes`; the cropped bytes, or none on back or failure.
    static QCoro::Task<std::optional<QByteArray>> cropBytes(QByteArray imageBytes, CropOptions options);
    /// The part `rect` (in image pixels) of the encoded image, as PNG; empty when it cannot be cut.
    [[nodiscard]] static QByteArray cropImage(const QByteArray &imageBytes, const QRect &rect);

    /// QML side of pickAndCrop: `onCropped` gets the bytes, or null.
    Q_INVOKABLE void pickAndCropFor(const QVariantMap &options, const QJSValue &onCropped);

private:
    explicit CroppingService(QObject *parent = nullptr);
};
