/*
 * Keeps thumbnails in memory by key, with PNG copies in a folder, and makes missing ones in the
 * background. A request looks for a picture being made, then in memory, then in the folder, and
 * only then starts the making; storeMadeImage keeps the result and deliver hands it to those
 * waiting. Pictures, waiting callers and the frame provider are guarded by m_lock, while the
 * counts of held keys have a lock of their own, and the two are not held together. When the last
 * holder of a key ends, a sweep on the main queue drops its picture and file.
 */
#include "TSTivImageController.h"

#include "TSAtomicFile.h"
#include "TSBackgroundWork.h"
#include "TSCue.h"
#include "TSGeometryFunctions.h"
#include "TSMainThread.h"
#include "TSNotificationCenter.h"
#include "TSPaths.h"
#include "TSMediaCue.h"
#include "TSVideoElement.h"
#include "TSUserDefaults.h"

#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QUuid>

#include <cmath>

Q_LOGGING_CATEGORY(lcImageController, "bins.thumbnails")

namespace {
// A thumbnail reaches its file whole or not at all: a reader on another
// thread, or the next start after a kill, never meets half a PNG.
bool writeThumbnail(const QString& file, const QImage& image, int quality)
{
    // PNG loses nothing, so the quality value trades file size against the time spent compressing
    // and does not alter the picture.
    return TSAtomicFile::write(file, [&](QIODevice& device) { return image.save(&device, "PNG", quality); }, nullptr,
                               TSAtomicFile::Report::Quiet);
}

// The keys live cues hold, and those whose last holder ended since the last
// sweep. Made once and never destroyed: cues end during the exit too.
struct KeyHolds {
    QMutex lock;
    QHash<QString, int> counts;
    // Keys waiting for the sweep. While lettingGo is off none are added, though the counts go on
    // being kept.
    QSet<QString> released;
    bool sweepQueued = false;
    bool lettingGo = true;
};

KeyHolds& keyHolds()
{
    static auto* holds = new KeyHolds;
    return *holds;
}

// A cue's UUID, as the program makes them; other keys (an element's path
// key, a UUID of some other form) are never pruned from the folder.
bool isUUIDKey(const QString& key) { return !QUuid::fromString(key).isNull(); }
} // namespace

void TSTivImageController::holdKey(const QString& key)
{
    if (key.isEmpty())
        return;
    KeyHolds& holds = keyHolds();
    QMutexLocker lock(&holds.lock);
    ++holds.counts[key];
    // A key held again before the sweep, as when a cue with the same UUID is made anew, must not
    // lose its picture.
    holds.released.remove(key);
}

void TSTivImageController::releaseKey(const QString& key)
{
    if (key.isEmpty())
        return;
    KeyHolds& holds = keyHolds();
    {
        QMutexLocker lock(&holds.lock);
        const auto it = holds.counts.find(key);
        if (it == holds.counts.end())
            return;
        // With two holders the first release ends here at 1. The second reaches 0 and erases the
        // entry, so an entry in the table means the key is held.
        if (--it.value() > 0)
            return;
        holds.counts.erase(it);
        if (!holds.lettingGo)
            return;
        holds.released.insert(key);
        // One sweep serves every key released before it runs: a hundred cues ending together queue
        // a single call. Without an application object there is no main queue to run it.
        if (holds.sweepQueued || !QCoreApplication::instance())
            return;
        holds.sweepQueued = true;
    }
    // Sent after the lock is let go, because the sweep takes this same mutex and it is not
    // recursive.
    dispatchMain([] { sharedImageController().letGoOfReleasedKeys(); });
}

void TSTivImageController::setLettingGoOfGoneCues(bool on)
{
    KeyHolds& holds = keyHolds();
    QMutexLocker lock(&holds.lock);
    holds.lettingGo = on;
    // A sweep already queued then finds nothing to drop.
    if (!on)
        holds.released.clear();
}

bool TSTivImageController::isHeldKey(const QString& key)
{
    KeyHolds& holds = keyHolds();
    QMutexLocker lock(&holds.lock);
    return holds.counts.contains(key);
}

void TSTivImageController::letGoOfReleasedKeys()
{
    QSet<QString> released;
    {
        KeyHolds& holds = keyHolds();
        QMutexLocker lock(&holds.lock);
        // The set is taken and the flag cleared under one lock, so a key released from here on
        // queues a sweep of its own.
        released = std::exchange(holds.released, {});
        holds.sweepQueued = false;
    }
    for (const QString& key : std::as_const(released))
        if (!isHeldKey(key))
            dropImage(key);
}

// Forgets the picture and any callers waiting for it, whose completions are then not called.
void TSTivImageController::dropImage(const QString& key)
{
    bool had = false;
    {
        QMutexLocker lock(&m_lock);
        const bool image = m_images.remove(key);
        const bool waiting = m_waiting.remove(key);
        // Both removals are done first and combined afterwards; joined directly with "||", the
        // second would be skipped whenever the first succeeded.
        had = image || waiting;
    }
    // Only a key that had a picture can have a file: a cue read from a
    // document and never shown costs no file-system call.
    if (had)
        if (const QString file = cacheFileForKey(key); !file.isEmpty())
            QFile::remove(file);
}

// Must run after the documents are read: until their cues hold their keys, each thumbnail with a
// UUID name looks abandoned and would be deleted.
void TSTivImageController::pruneCacheFolder()
{
    const QDir folder(thumbnailFolder());
    for (const QString& name : folder.entryList(QDir::Files)) {
        if (QFileInfo(name).suffix() != QLatin1String("png"))
            continue;
        // Takes off just the last ".png". A path key such as "_Media_a.png" is stored as
        // "_Media_a.png.png", gives "_Media_a.png" here, is no UUID and so stays.
        const QString key = name.left(name.size() - 4);
        if (!isUUIDKey(key) || isHeldKey(key))
            continue;
        {
            QMutexLocker lock(&m_lock);
            m_images.remove(key);
        }
        QFile::remove(folder.filePath(name));
    }
}

// Placeholders count too, as they are kept in the same table.
qsizetype TSTivImageController::imageCount() const
{
    QMutexLocker lock(&m_lock);
    return m_images.size();
}

TSTivImageController& TSTivImageController::sharedImageController()
{
    static TSTivImageController controller;
    return controller;
}

QImage TSTivImageController::imageForUUID(const QString& uuid) const
{
    QMutexLocker lock(&m_lock);
    // An unknown key gives a null image. QImage shares its pixels, so returning a copy under the
    // lock is cheap.
    return m_images.value(uuid);
}

void TSTivImageController::setImageForUUID(const QString& uuid, const QImage& image)
{
    QMutexLocker lock(&m_lock);
    m_images.insert(uuid, image);
}

void TSTivImageController::saveImageForCue(const QImage& image, const std::shared_ptr<TSCue>& cue)
{
    auto media = std::dynamic_pointer_cast<TSMediaCue>(cue);
    if (!media || media->UUID().isEmpty())
        return;
    const QString key = media->UUID();
    // A null image shows as the placeholder in memory but is not written, so the folder holds no
    // placeholder from here.
    setImageForUUID(key, image.isNull() ? placeholderImage() : image);
    if (!image.isNull() && isStorableKey(key) && TSPaths::makeFolder(thumbnailFolder()))
        writeThumbnail(cacheFileForKey(key), image, 90);
    TSNotificationCenter::defaultCenter().post(replacedImageNotification, nullptr, {{QStringLiteral("key"), key}});
}

QString TSTivImageController::thumbnailFolder()
{
    // Read again at each call, so a changed setting moves later reads and writes to the new
    // folder, while files already written stay where they are.
    const QString support = TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TivAppSupport"));
    if (support.isEmpty())
        return TSPaths::cachesFolder() + QLatin1Char('/') + TSPaths::applicationIdentifier() + QStringLiteral("/Thumbnails");
    return QDir::cleanPath(TSPaths::expandTildeInPath(support) + QStringLiteral("/cache"));
}

QImage TSTivImageController::placeholderImage()
{
    static const QImage image = [] {
        QImage black(16, 9, QImage::Format_ARGB32_Premultiplied);
        black.fill(Qt::black);
        return black;
    }();
    return image;
}

// A key becomes a file name directly, so anything that could point outside the folder or cut the
// name short is refused. The length is counted in UTF-8 bytes, not characters: 100 letters of two
// bytes each just pass, 101 do not.
bool TSTivImageController::isStorableKey(const QString& key)
{
    return !key.isEmpty() && key != QLatin1String(".") && key != QLatin1String("..") && !key.contains(QLatin1Char('/'))
           && !key.contains(QChar(0)) && key.toUtf8().size() <= 200;
}

// An empty result means the key has no file. Callers test for it before they touch the disk.
QString TSTivImageController::cacheFileForKey(const QString& key)
{
    return isStorableKey(key) ? thumbnailFolder() + QLatin1Char('/') + key + QStringLiteral(".png") : QString();
}

QImage TSTivImageController::ImageScaledToHeight(const QImage& image, double height)
{
    if (image.isNull() || image.height() <= 0)
        return image;
    // Rounds the width up, so 1280 x 534 at height 135 gives 323.6 and then 324. The small amount
    // taken off keeps an exact result such as 240 from becoming 241 through a floating-point
    // error.
    const int width = int(std::ceil(image.width() * height / image.height() - 1e-9));
    QImage scaled(std::max(width, 1), int(std::ceil(height)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show through wherever the source is
    // transparent.
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, scaled.width(), scaled.height()), image);
    // Painting has to be finished before the image is handed out.
    painter.end();
    return scaled;
}

void TSTivImageController::loadImagesFromDisk()
{
    setLettingGoOfGoneCues(true);
    // The documents of the start are read by the time the main queue runs this.
    dispatchMain([this] {
        // Pruning comes before the listing, so files of gone cues are not loaded.
        pruneCacheFolder();
        const QDir folder(thumbnailFolder());
        for (const QString& name : folder.entryList(QDir::Files)) {
            if (QFileInfo(name).suffix() != QLatin1String("png"))
                continue;
            const QString path = folder.filePath(name);
            const QString key = name.left(name.size() - 4);
            // Each file is decoded as a job of its own, off the main thread. The plain this is
            // valid in it because the shared controller is a static object.
            TSBackgroundWork::start([this, path, key] {
                const QImage image(path);
                if (!image.isNull()) {
                    QMutexLocker lock(&m_lock);
                    // A picture set while the file was being read is newer than the file and wins.
                    if (!m_images.contains(key))
                        m_images.insert(key, image);
                }
            });
        }
    });
}

void TSTivImageController::saveImage(const QImage& image, const std::shared_ptr<TSCue>& cue)
{
    // The cast also gives null for a null cue, so this check covers both cases.
    if (!std::dynamic_pointer_cast<TSMediaCue>(cue))
        return;
    const QString key = cue->UUID();
    setImageForUUID(key, image.isNull() ? placeholderImage() : image);
    if (!image.isNull() && isStorableKey(key) && TSPaths::makeFolder(thumbnailFolder()))
        writeThumbnail(cacheFileForKey(key), image, 10);
    TSNotificationCenter::defaultCenter().post(replacedImageNotification, nullptr, {{QStringLiteral("key"), key}});
}

void TSTivImageController::saveImage(const QImage& image, TSDisplayElement* element)
{
    auto* shape = dynamic_cast<TSShapeElement*>(element);
    if (!shape)
        return;
    // Turns "/Media/a.mov" into "_Media_a.mov", the same key imageWithSizeForVideoElement uses for
    // an element without a parent cue, so a picture saved here is found there.
    const QString key = shape->filepath().replace(QLatin1Char('/'), QLatin1Char('_'));
    setImageForUUID(key, image);
    if (!image.isNull() && isStorableKey(key) && TSPaths::makeFolder(thumbnailFolder()))
        writeThumbnail(cacheFileForKey(key), image, 10);
    TSNotificationCenter::defaultCenter().post(replacedImageNotification, nullptr, {{QStringLiteral("key"), key}});
}

// Expects rows of 4 bytes per pixel with no padding, so the buffer must hold width x height x 4
// bytes. It is copied before the return and not needed afterwards.
void TSTivImageController::saveImagePixels(const uchar* pixels, const std::shared_ptr<TSCue>& cue, const QSize& size)
{
    const QString key = cue ? cue->UUID() : QString();
    if (!pixels || key.isEmpty() || size.isEmpty())
        return;
    {
        QMutexLocker lock(&m_lock);
        // The old picture and its file go first, so if the writing fails the key has no picture
        // rather than an outdated one.
        m_images.remove(key);
    }
    const QString file = cacheFileForKey(key);
    if (!file.isEmpty())
        QFile::remove(file);
    // Bottom-up rows: the buffer's first row is the picture's bottom row.
    QImage image(size, QImage::Format_RGBA8888);
    const qsizetype stride = qsizetype(size.width()) * 4;
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(image.scanLine(size.height() - 1 - y), pixels + y * stride, size_t(stride));
    const QImage scaled = ImageScaledToHeight(image, 135);
    if (file.isEmpty() || !TSPaths::makeFolder(thumbnailFolder()))
        return;
    if (!writeThumbnail(file, scaled, 10))
        return;
    const bool held = isHeldKey(key);
    dispatchMain([this, key, scaled, held, file] {
        // The cue went while its picture was written.
        if (held && !isHeldKey(key)) {
            QFile::remove(file);
            return;
        }
        setImageForUUID(key, scaled);
        TSNotificationCenter::defaultCenter().post(replacedImageNotification, nullptr, {{QStringLiteral("key"), key}});
    });
}

// Removes the file even if no picture is in memory, unlike dropImage. The waiting list is left
// alone, so a picture still being made is stored and delivered as usual.
void TSTivImageController::deleteImagesForUUIDs(const QStringList& keys)
{
    for (const QString& key : keys) {
        {
            QMutexLocker lock(&m_lock);
            m_images.remove(key);
        }
        if (const QString file = cacheFileForKey(key); !file.isEmpty())
            QFile::remove(file);
    }
}

void TSTivImageController::copyImageForUUID(const QString& from, const QString& to)
{
    {
        QMutexLocker lock(&m_lock);
        const auto it = m_images.constFind(from);
        // Without a picture in memory nothing is copied, not even a file that exists.
        if (it == m_images.constEnd())
            return;
        m_images.insert(to, it.value());
    }
    const QString source = cacheFileForKey(from), target = cacheFileForKey(to);
    if (source.isEmpty() || target.isEmpty())
        return;
    // The picture in memory is there at once under the new key; the file follows in the
    // background, and a failure there costs only the stored copy.
    TSBackgroundWork::start([source, target] {
        if (!QFileInfo::exists(source))
            return;
        QString why;
        if (!TSAtomicFile::replaceWithCopy(source, target, &why, TSAtomicFile::Report::Quiet))
            qCWarning(lcImageController, "failed to copy %s to %s because %s", qPrintable(QFileInfo(source).fileName()),
                      qPrintable(QFileInfo(target).fileName()), qPrintable(why));
    });
}

void TSTivImageController::setFrameProvider(FrameProvider provider)
{
    QMutexLocker lock(&m_lock);
    m_frameProvider = std::move(provider);
}

QImage TSTivImageController::imageWithSizeForVideoElement(const QSizeF& size, TSVideoElement* element,
                                                          const Completion& completion)
{
    if (!element)
        return placeholderImage();
    QString key;
    // The cue's UUID comes first, so the element and its cue share one thumbnail; the path key is
    // for elements that have no cue.
    if (auto cue = element->parentCue())
        key = cue->UUID();
    else
        key = element->filepath().replace(QLatin1Char('/'), QLatin1Char('_'));
    return imageWithSizeForElement(size, element, key, completion);
}

QImage TSTivImageController::imageWithSizeForCue(const QSizeF& size, const std::shared_ptr<TSCue>& cue,
                                                 const Completion& completion)
{
    auto media = std::dynamic_pointer_cast<TSMediaCue>(cue);
    if (!media || !media->element())
        return QImage();
    return imageWithSizeForElement(size, media->element().get(), media->UUID(), completion);
}

// The size asked for is not used: pictures are made 135 pixels high. The return value is what can
// be shown now, and it is null when the making has just been started; the finished picture then
// arrives through the completion and the notification.
QImage TSTivImageController::imageWithSizeForElement(const QSizeF&, TSDisplayElement* element, const QString& key,
                                                     const Completion& completion)
{
    auto* video = dynamic_cast<TSVideoElement*>(element);
    auto* still = dynamic_cast<TSImageElement*>(element);
    if (!element)
        return QImage();
    // The video branch below is therefore reached only by an element that is a TSImageElement too.
    if (!still || key.isEmpty())
        return placeholderImage();
    {
        // A picture still being made: this caller waits for it too.
        QMutexLocker lock(&m_lock);
        // Has to come before the look in memory: while a picture is being made its placeholder is
        // stored there, and this caller would get that as the finished picture.
        if (auto waiting = m_waiting.find(key); waiting != m_waiting.end()) {
            if (completion)
                waiting->append(completion);
            return placeholderImage();
        }
    }
    if (const QImage cached = imageForUUID(key); !cached.isNull()) {
        if (completion)
            dispatchMain([completion, cached] { completion(cached); });
        return cached;
    }
    // Keys that cannot name a file of the folder (a UUID such as "../x" read
    // from a playlist file) live in memory only.
    const QString stored = cacheFileForKey(key);
    if (!stored.isEmpty() && QFileInfo::exists(stored)) {
        const QImage image(stored);
        // A file that does not decode is passed over, and the picture is made anew.
        if (!image.isNull()) {
            setImageForUUID(key, image);
            TSNotificationCenter::defaultCenter().post(replacedImageNotification, nullptr, {{QStringLiteral("key"), key}});
            if (completion)
                dispatchMain([completion, image] { completion(image); });
            return image;
        }
    }
    setImageForUUID(key, placeholderImage());
    {
        QMutexLocker lock(&m_lock);
        m_waiting.insert(key, completion ? QList<Completion>{completion} : QList<Completion>{});
    }
    // Asked for a cue: a picture that arrives after the cue went is not kept.
    const bool held = isHeldKey(key);
    if (!video) {
        // A still: its own picture, read off the main thread at thumbnail size.
        const QString path = still->filepath();
        // The job takes copies of the key and paths, not the element, which may be gone by the
        // time it runs.
        TSBackgroundWork::start([this, key, stored, path, held] {
            QImageReader reader(path);
            const QSize full = reader.size();
            const QImage image = full.isValid() && full.height() > 0
                                     ? TSReadImageAtSize(reader, QSize(int(std::ceil(full.width() * 135.0 / full.height())), 135))
                                     : reader.read();
            if (image.isNull()) {
                qCWarning(lcImageController, "No image in video thumbnail creator");
                forgetPlaceholder(key);
                return;
            }
            storeMadeImage(key, image, stored, held);
        });
        return QImage();
    }
    FrameProvider provider;
    {
        QMutexLocker lock(&m_lock);
        // Copied under the lock and called outside it, because a provider that answers at once
        // would lead back into methods that take m_lock.
        provider = m_frameProvider;
    }
    const QString path = video->filepath();
    if (!provider || path.isEmpty()) {
        qCWarning(lcImageController, "No image in video thumbnail creator");
        return QImage();
    }
    provider(path, [this, key, stored, held](const QImage& frame) {
        if (frame.isNull()) {
            // The placeholder stays shown; the next ask tries again.
            qCWarning(lcImageController, "No image in video thumbnail creator");
            forgetPlaceholder(key);
            return;
        }
        storeMadeImage(key, ImageScaledToHeight(frame, 135), stored, held);
    });
    return QImage();
}

void TSTivImageController::storeMadeImage(const QString& key, const QImage& image, const QString& stored, bool held)
{
    if (held && !isHeldKey(key)) {
        dropImage(key);
        return;
    }
    // Stored before deliver empties the waiting list, so a request arriving after that finds the
    // finished picture and not the placeholder.
    setImageForUUID(key, image);
    if (!stored.isEmpty() && TSPaths::makeFolder(thumbnailFolder()))
        writeThumbnail(stored, image, 25);
    // The cue went while the file was written: its sweep may have run before.
    if (held && !isHeldKey(key)) {
        dropImage(key);
        return;
    }
    deliver(key, image);
}

void TSTivImageController::deliver(const QString& key, const QImage& image)
{
    QList<Completion> waiting;
    {
        QMutexLocker lock(&m_lock);
        // Taking the list out under the lock means each waiting completion is called once. They
        // run later without the lock, so a completion may ask for pictures itself.
        waiting = m_waiting.take(key);
    }
    dispatchMain([waiting, image, key] {
        for (const Completion& completion : waiting)
            if (completion)
                completion(image);
        TSNotificationCenter::defaultCenter().post(replacedImageNotification, nullptr, {{QStringLiteral("key"), key}});
    });
}

// Clears the way for another try after a failure. Those waiting are dropped without a call, since
// there is no picture to give them.
void TSTivImageController::forgetPlaceholder(const QString& key)
{
    QMutexLocker lock(&m_lock);
    m_waiting.remove(key);
    // Only the placeholder goes: a real picture saved under the key in the meantime stays.
    if (m_images.value(key) == placeholderImage())
        m_images.remove(key);
}
