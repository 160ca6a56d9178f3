/*
 * Keeps the picked photos of an inspection and sends them to the server one after another. Slots
 * and their held bytes sit in two arrays indexed by key order, additional photos in two parallel
 * lists, so a change to one must be made to the other. `uploads` copies the current state into a
 * list, and `upload` works from that copy, so edits made meanwhile do not alter a running save.
 * Finished uploads are remembered in `_sent`, which lets a retry pass over them.
 */
#include "controllers/inspection/inspection_photos.h"

#include "core/app_error.h"
#include "core/utils/guarded_action.h"
#include "data/repositories/etat_des_lieux_repository.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QUrl>

namespace {

/// Phone photos decode to far more than Qt's default 128 MB limit allows.
constexpr int DecodeLimitMb = 1024;

// The position of a key is also its index in `_slots` and `_slotBytes`; an unknown key gives -1,
// which callers test before casting to size_t.
qsizetype slotIndex(const QString &key)
{
    return InspectionPhotos::slotKeys().indexOf(key);
}

} // namespace

InspectionPhotos::InspectionPhotos(QObject *parent) : QObject(parent) {}

const QStringList &InspectionPhotos::slotKeys()
{
    // The order and length are tied to the arrays: a sixth key without a larger `SlotCount` would
    // make `_slots.at` throw in the loops over the keys.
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
    // An unknown key and an empty slot both give none; `isSlotKey` tells them apart.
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
        // Empty slots are entered too, so a QML lookup by key finds a string instead of undefined.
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
    setSlotWithBytes(key, path, {});
}

void InspectionPhotos::setSlotWithBytes(const QString &key, const QString &path, const QByteArray &bytes)
{
    const qsizetype index = slotIndex(key);
    // An empty path does not empty the slot; that is the work of `clearSlot`.
    if (index < 0 || path.isEmpty())
        return;
    _slots[static_cast<size_t>(index)] = path;
    // Written even when empty, to drop the bytes of the photo replaced; otherwise the upload would
    // send the old picture under the new path.
    _slotBytes[static_cast<size_t>(index)] = bytes;
    emit photosChanged();
}

void InspectionPhotos::appendExtraWithBytes(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return;
    _extras.append(path);
    _extraBytes.append(bytes);
    emit photosChanged();
}

QByteArray InspectionPhotos::slotBytes(const QString &key) const
{
    const qsizetype index = slotIndex(key);
    return index < 0 ? QByteArray() : _slotBytes.at(static_cast<size_t>(index));
}

int InspectionPhotos::filledSlotCount() const
{
    return static_cast<int>(
        std::count_if(_slots.begin(), _slots.end(), [](const std::optional<QString> &slot) { return slot.has_value(); }));
}

void InspectionPhotos::clearSlot(const QString &key)
{
    const qsizetype index = slotIndex(key);
    if (index < 0 || !_slots.at(static_cast<size_t>(index)))
        return;
    _slots[static_cast<size_t>(index)].reset();
    _slotBytes[static_cast<size_t>(index)].clear();
    emit photosChanged();
}

void InspectionPhotos::appendExtras(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    _extras.append(paths);
    // One empty entry per path keeps the two lists the same length, which `removeExtra` relies on
    // when it removes the same index from both.
    for (qsizetype i = 0; i < paths.size(); ++i)
        _extraBytes.append(QByteArray());
    emit photosChanged();
}

void InspectionPhotos::removeExtra(int index)
{
    if (index < 0 || index >= _extras.size())
        return;
    _extras.removeAt(index);
    _extraBytes.removeAt(index);
    emit photosChanged();
}

void InspectionPhotos::fillEmptySlots(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    qsizetype next = 0;
    for (std::optional<QString> &slot : _slots) {
        if (!slot && next < paths.size()) {
            // The distance from the start of the array is the slot's index, needed to reach its
            // entry in `_slotBytes`.
            _slotBytes[static_cast<size_t>(&slot - _slots.data())].clear();
            // With "front" and "left" filled, four paths go to "back", "right" and "km", and the
            // fourth is left for the additional photos.
            slot = paths.at(next++);
        }
    }
    appendExtras(paths.mid(next));
    // Needed even after `appendExtras`, which emits nothing when no path is left over.
    emit photosChanged();
}

void InspectionPhotos::fillByPosition(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Three paths replace "front", "back" and "right" and leave the other two slots alone; with
    // seven, the last two become additional photos.
    for (qsizetype i = 0; i < paths.size() && i < SlotCount; ++i) {
        _slots[static_cast<size_t>(i)] = paths.at(i);
        _slotBytes[static_cast<size_t>(i)].clear();
    }
    appendExtras(paths.mid(SlotCount));
    emit photosChanged();
}

QList<InspectionUpload> InspectionPhotos::uploads(const std::function<QString(const QString &)> &slotName,
                                                  const std::function<QString(int)> &extraName) const
{
    QList<InspectionUpload> list;
    for (qsizetype i = 0; i < slotKeys().size(); ++i) {
        // Empty slots are passed over, so a position in the list is not a slot index; the role
        // carries the key instead.
        if (const std::optional<QString> &slot = _slots.at(static_cast<size_t>(i)))
            list.append({*slot, slotName(slotKeys().at(i)), slotKeys().at(i), _slotBytes.at(static_cast<size_t>(i)), {}});
    }
    // `extraName` receives an index from 0, counted among the additional photos alone.
    for (qsizetype i = 0; i < _extras.size(); ++i)
        list.append({_extras.at(i), extraName(static_cast<int>(i)), QStringLiteral("extra"), _extraBytes.value(i), {}});
    return list;
}

QString InspectionPhotos::cacheKey(const InspectionUpload &photo)
{
    // The role is part of the key, so one file used both as a slot and as an additional photo is
    // uploaded once for each.
    return photo.role + QLatin1Char('\n') + photo.source;
}

QCoro::Task<QStringList> InspectionPhotos::upload(EtatDesLieuxRepository *repository, QList<InspectionUpload> list,
                                                  Progress progress, const ActionGuard &guard)
{
    QStringList paths;
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
        const InspectionUpload &photo = list.at(i);
        const QString fileName = photo.nameAtUpload ? photo.nameAtUpload() : photo.fileName;
        if (progress)
            progress(fileName, i + 1, count);
        const bool held = !photo.bytes.isEmpty();
        const QFileInfo info(photo.source);
        const QByteArray digest = held ? QCryptographicHash::hash(photo.bytes, QCryptographicHash::Sha256) : QByteArray();
        // Held bytes are told apart by their digest: a camera may hand the same file name twice.
        const QString key = cacheKey(photo) + QString::fromLatin1(digest.toHex());
        const auto sent = _sent.constFind(key);
        // A photo read from its file counts as unchanged while size and modification time match
        // the record; a file rewritten under the same path with a new time is sent again.
        const bool unchanged = sent != _sent.constEnd()
            && (held ? sent->digest == digest
                     : sent->digest.isEmpty() && sent->size == info.size() && sent->modified == info.lastModified());
        if (unchanged) {
            // An upload that was answered without a path is remembered as well: it is not
            // repeated, and the result has fewer entries than the list.
            if (sent->url)
                paths.append(*sent->url);
            continue;
        }
        std::optional<QString> url;
        {
            // One photo decoded at a time: its bytes live only for this request.
            QByteArray bytes = held ? photo.bytes : encodeJpeg(photo.source);
            // If this throws, nothing is recorded for this photo, while earlier ones stay in
            // `_sent`; a retry therefore resumes here. The iterator `sent` must not be used past
            // this await, since an insertion can invalidate it.
            url = co_await guard(repository->uploadPhoto(fileName, std::move(bytes)));
        }
        _sent.insert(key, held ? Sent{-1, {}, digest, url} : Sent{info.size(), info.lastModified(), {}, url});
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
        // Qt does not apply the orientation stored in a photo by default; without this, a picture
        // taken with the phone turned would be encoded sideways.
        reader.setAutoTransform(true);
        // Set on this reader alone, so other image loading keeps its own limit.
        reader.setAllocationLimit(DecodeLimitMb);
        const QImage image = reader.read();
        if (image.isNull())
            throw AppError(QStringLiteral("Photo illisible : %1").arg(QFileInfo(path).fileName()));
        // The buffer writes straight into `encoded`; the enclosing block releases the buffer and
        // the decoded image before the bytes are returned.
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG", JpegQuality))
            throw AppError(QStringLiteral("Photo illisible : %1").arg(QFileInfo(path).fileName()));
    }
    return encoded;
}

#include "moc_inspection_photos.cpp"
