#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <optional>

class ActionGuard;
class EtatDesLieuxRepository;

/// One photo of a save: the picked file and the name it is uploaded under.
struct InspectionUpload
{
    QString source;
    QString fileName;
    /// What the photo is (its slot, or an additional photo): with the file, says whether it was
    /// already uploaded.
    QString role;
    /// The photo's bytes when they were read at pick time; empty: read from `source` at upload.
    QByteArray bytes;
    /// When set, gives the upload name as the photo is sent (names carrying the sending time).
    std::function<QString()> nameAtUpload;
};

/// The photos of an inspection: five required slots ("front", "back", "right", "left", "km") and
/// any number of additional photos, each kept as the picked file's path until it is uploaded.
/// Uploads run one at a time, each photo decoded and re-encoded as JPEG at quality 70 only then;
/// a photo uploaded by an earlier attempt and unchanged since is not sent again.
class InspectionPhotos : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by an inspection controller")
    /// Slot key -> the photo's file URL, or "" for an empty slot.
    Q_PROPERTY(QVariantMap slotUrls READ slotUrls NOTIFY photosChanged)
    /// The additional photos' file URLs, in order.
    Q_PROPERTY(QVariantList extraUrls READ extraUrls NOTIFY photosChanged)
    /// Slot key -> the photo's path, or "" (what the image viewer opens).
    Q_PROPERTY(QVariantMap slotFiles READ slotFiles NOTIFY photosChanged)
    Q_PROPERTY(QStringList extraFiles READ extraPaths NOTIFY photosChanged)
    Q_PROPERTY(bool allSlotsFilled READ allSlotsFilled NOTIFY photosChanged)

public:
    static constexpr int JpegQuality = 70;
    static constexpr int SlotCount = 5;

    explicit InspectionPhotos(QObject *parent = nullptr);

    /// "front", "back", "right", "left", "km", in that order.
    [[nodiscard]] static const QStringList &slotKeys();
    [[nodiscard]] static bool isSlotKey(const QString &key);

    [[nodiscard]] std::optional<QString> slotPath(const QString &key) const;
    [[nodiscard]] QStringList extraPaths() const { return _extras; }
    [[nodiscard]] int extraCount() const { return static_cast<int>(_extras.size()); }
    [[nodiscard]] bool allSlotsFilled() const;
    [[nodiscard]] QVariantMap slotUrls() const;
    [[nodiscard]] QVariantList extraUrls() const;
    [[nodiscard]] QVariantMap slotFiles() const;

    /// Any other key does nothing.
    void setSlot(const QString &key, const QString &path);
    /// A photo whose bytes were read when it was picked; uploads send these bytes.
    void setSlotWithBytes(const QString &key, const QString &path, const QByteArray &bytes);
    void appendExtraWithBytes(const QString &path, const QByteArray &bytes);
    /// The bytes held for a slot (empty when none were read at pick time or the slot is empty).
    [[nodiscard]] QByteArray slotBytes(const QString &key) const;
    [[nodiscard]] QList<QByteArray> extraBytes() const { return _extraBytes; }
    [[nodiscard]] int filledSlotCount() const;
    void clearSlot(const QString &key);
    void appendExtras(const QStringList &paths);
    /// An index outside the list does nothing.
    void removeExtra(int index);
    /// Empty slots take the paths in key order; what is left is appended to the additional photos.
    void fillEmptySlots(const QStringList &paths);
    /// The first five paths replace the slots in key order; the rest is appended.
    void fillByPosition(const QStringList &paths);

    /// The filled slots in key order, then the additional photos, under the names given.
    [[nodiscard]] QList<InspectionUpload> uploads(const std::function<QString(const QString &key)> &slotName,
                                                  const std::function<QString(int index)> &extraName) const;

    /// Called before each photo: its file name, its position from 1 and the number of photos.
    using Progress = std::function<void(const QString &fileName, int position, int count)>;
    /// Uploads `list` one photo at a time and gives the returned paths in order; an answer without
    /// a path leaves that photo out. A photo this model uploaded before, unchanged since, keeps
    /// the earlier answer. Throws what the upload throws; what was uploaded stays remembered.
    QCoro::Task<QStringList> upload(EtatDesLieuxRepository *repository, QList<InspectionUpload> list,
                                    Progress progress, const ActionGuard &guard);

    /// The file decoded and re-encoded as JPEG at quality 70; throws AppError when it is not a
    /// readable image.
    [[nodiscard]] static QByteArray encodeJpeg(const QString &path);

signals:
    void photosChanged();

private:
    struct Sent
    {
        qint64 size = -1;
        QDateTime modified;
        /// For bytes read at pick time: their digest (the file may be gone by then).
        QByteArray digest;
        std::optional<QString> url;
    };

    [[nodiscard]] static QString cacheKey(const InspectionUpload &photo);

    std::array<std::optional<QString>, SlotCount> _slots;
    std::array<QByteArray, SlotCount> _slotBytes;
    QStringList _extras;
    /// Parallel to `_extras`; an empty entry is read from the file at upload.
    QList<QByteArray> _extraBytes;
    QHash<QString, Sent> _sent;
};
