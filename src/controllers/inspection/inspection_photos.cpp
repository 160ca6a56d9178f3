#include "controllers/inspection/inspection_photos.h"

#include "core/app_error.h"
#include "core/utils/guarded_action.h"
#include "data/repositories/etat_des_lieux_repository.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QUrl>

namespace {

/// Phone photos decode to far more than Qt's default 128 MB limit allows.
constexpr int DecodeLimitMb = 1024;

qsizetype slotIndex(const QString &key)
{
    return InspectionPhotos::slotKeys().indexOf(key);
}

} // namespace

InspectionPhotos::InspectionPhotos(QObject *parent) : QObject(parent) {}

const QStringList &InspectionPhotos::slotKeys()
{
    static const QStringList keys{QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("right"),
                                  QStringLiteral("left"), QStringLiteral("km")};
    return keys;
}

bool InspectionPhotos::isSlotKey(const QString &key)
{
    return slotIndex(key) >= 0;
}

std::optional<QString> InspectionPhotos::slotPath(const QString &key) const
{
    const qsizetype index = slotIndex(key);
    return index < 0 ? std::nullopt : _slots.at(static_cast<size_t>(index));
}

bool InspectionPhotos::allSlotsFilled() const
{
    return std::all_of(_slots.begin(), _slots.end(), [](const std::optional<QString> &slot) { return slot.has_value(); });
}

QVariantMap InspectionPhotos::slotUrls() const
{
    QVariantMap urls;
    for (qsizetype i = 0; i < slotKeys().size(); ++i) {
        const std::optional<QString> &slot = _slots.at(static_cast<size_t>(i));
        urls.insert(slotKeys().at(i), slot ? QUrl::fromLocalFile(*slot).toString() : QString());
    }
    return urls;
}

QVariantMap InspectionPhotos::slotFiles() const
{
    QVariantMap files;
    for (qsizetype i = 0; i < slotKeys().size(); ++i)
        files.insert(slotKeys().at(i), _slots.at(static_cast<size_t>(i)).value_or(QString()));
    return files;
}

QVariantList InspectionPhotos::extraUrls() const
{
    QVariantList urls;
    for (const QString &path : _extras)
        urls.append(QUrl::fromLocalFile(path).toString());
    return urls;
}

void InspectionPhotos::setSlot(const QString &key, const QString &path)
{
    const qsizetype index = slotIndex(key);
    if (index < 0 || path.isEmpty())
        return;
    _slots[static_cast<size_t>(index)] = path;
    emit photosChanged();
}

void InspectionPhotos::clearSlot(const QString &key)
{
    const qsizetype index = slotIndex(key);
    if (index < 0 || !_slots.at(static_cast<size_t>(index)))
        return;
    _slots[static_cast<size_t>(index)].reset();
    emit photosChanged();
}

void InspectionPhotos::appendExtras(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    _extras.append(paths);
    emit photosChanged();
}

void InspectionPhotos::removeExtra(int index)
{
    if (index < 0 || index >= _extras.size())
        return;
    _extras.removeAt(index);
    emit photosChanged();
}

void InspectionPhotos::fillEmptySlots(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    qsizetype next = 0;
    for (std::optional<QString> &slot : _slots) {
        if (!slot && next < paths.size())
            slot = paths.at(next++);
    }
    _extras.append(paths.mid(next));
    emit photosChanged();
}

void InspectionPhotos::fillByPosition(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    for (qsizetype i = 0; i < paths.size() && i < SlotCount; ++i)
        _slots[static_cast<size_t>(i)] = paths.at(i);
    _extras.append(paths.mid(SlotCount));
    emit photosChanged();
}

QList<InspectionUpload> InspectionPhotos::uploads(const std::function<QString(const QString &)> &slotName,
                                                  const std::function<QString(int)> &extraName) const
{
    QList<InspectionUpload> list;
    for (qsizetype i = 0; i < slotKeys().size(); ++i) {
        if (const std::optional<QString> &slot = _slots.at(static_cast<size_t>(i)))
            list.append({*slot, slotName(slotKeys().at(i)), slotKeys().at(i)});
    }
    for (qsizetype i = 0; i < _extras.size(); ++i)
        list.append({_extras.at(i), extraName(static_cast<int>(i)), QStringLiteral("extra")});
    return list;
}

QString InspectionPhotos::cacheKey(const InspectionUpload &photo)
{
    return photo.role + QLatin1Char('\n') + photo.source;
}

QCoro::Task<QStringList> InspectionPhotos::upload(EtatDesLieuxRepository *repository, QList<InspectionUpload> list,
                                                  Progress progress, const ActionGuard &guard)
{
    QStringList paths;
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
        const InspectionUpload &photo = list.at(i);
        if (progress)
            progress(photo.fileName, i + 1, count);
        const QFileInfo info(photo.source);
        const QString key = cacheKey(photo);
        const auto sent = _sent.constFind(key);
        if (sent != _sent.constEnd() && sent->size == info.size() && sent->modified == info.lastModified()) {
            if (sent->url)
                paths.append(*sent->url);
            continue;
        }
        std::optional<QString> url;
        {
            // One photo decoded at a time: its bytes live only for this request.
            QByteArray bytes = encodeJpeg(photo.source);
            url = co_await guard(repository->uploadPhoto(photo.fileName, std::move(bytes)));
        }
        _sent.insert(key, Sent{info.size(), info.lastModified(), url});
        if (url)
            paths.append(*url);
    }
    co_return paths;
}

QByteArray InspectionPhotos::encodeJpeg(const QString &path)
{
    QByteArray encoded;
    {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        reader.setAllocationLimit(DecodeLimitMb);
        const QImage image = reader.read();
        if (image.isNull())
            throw AppError(QStringLiteral("Photo illisible : %1").arg(QFileInfo(path).fileName()));
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG", JpegQuality))
            throw AppError(QStringLiteral("Photo illisible : %1").arg(QFileInfo(path).fileName()));
    }
    return encoded;
}

#include "moc_inspection_photos.cpp"
