/*
 * Answers requests for thumbnails from memory, then from PNG files in the caches folder, and
 * otherwise makes them from the still's own file or through the frame provider. m_images holds
 * pictures and placeholders, m_waiting the completions of requests in progress, and both are
 * reached under m_lock. A finished picture is first stored in memory and, if possible, on disk;
 * deliver then runs the completions on the main thread and posts replacedImageNotification.
 */
#include "TSTivImageController.h"

#include "TSCue.h"
#include "TSMainThread.h"
#include "TSNotificationCenter.h"
#include "TSPaths.h"
#include "TSMediaCue.h"
#include "TSVideoElement.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>

#include <cmath>

Q_LOGGING_CATEGORY(lcImageController, "bins.thumbnails")

TSTivImageController& TSTivImageController::sharedImageController()
{
    static TSTivImageController controller;
    return controller;
}

QImage TSTivImageController::imageForUUID(const QString& uuid) const
{
    // m_lock is not recursive, so a caller must not hold it here or in setImageForUUID. A missing
    // key gives a null image.
    QMutexLocker lock(&m_lock);
    return m_images.value(uuid);
}

void TSTivImageController::setImageForUUID(const QString& uuid, const QImage& image)
{
    QMutexLocker lock(&m_lock);
    m_images.insert(uuid, image);
}

QString TSTivImageController::thumbnailFolder()
{
    return TSPaths::cachesFolder() + QLatin1Char('/') + TSPaths::applicationIdentifier() + QStringLiteral("/Thumbnails");
}

QImage TSTivImageController::placeholderImage()
{
    // forgetPlaceholder recognises a placeholder by comparing it with this image, so the pixels
    // have to come out the same on each call.
    QImage image(240, 135, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 40, 40));
    return image;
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
    // Without a parent cue the path serves as the key: /a/b.mov becomes _a_b.mov.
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

// The requested size is not used; pictures are scaled to a height of 135. The call that starts the
// work returns a null image and a call that joins it gets the placeholder; their completions run
// once the picture is there.
QImage TSTivImageController::imageWithSizeForElement(const QSizeF&, TSDisplayElement* element, const QString& key,
                                                     const Completion& completion)
{
    auto* video = dynamic_cast<TSVideoElement*>(element);
    auto* still = dynamic_cast<TSImageElement*>(element);
    if (!element)
        return QImage();
    if (!still || key.isEmpty())
        return placeholderImage();
    {
        // A picture still being made: this caller waits for it too.
        QMutexLocker lock(&m_lock);
        // This has to come before the cache lookup: during the work the cache holds the
        // placeholder, which would otherwise reach the completion as the final picture.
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
    // The key comes from a file name or a UUID: keep it one name in the folder.
    const QString fileName = QString(key).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".png");
    const QString stored = thumbnailFolder() + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(stored)) {
        const QImage image(stored);
        // An unreadable PNG falls through, and the thumbnail is made anew.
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
        // The entry marks the key as pending even with an empty list, since later calls look for
        // the key itself.
        m_waiting.insert(key, completion ? QList<Completion>{completion} : QList<Completion>{});
    }
    if (!video) {
        // A still: its own picture, read off the main thread at thumbnail size.
        const QString path = still->filepath();
        // The path was copied beforehand, so the worker does not touch the element, which may be
        // gone by then.
        QThreadPool::globalInstance()->start([this, key, stored, path, completion] {
            QImageReader reader(path);
            const QSize full = reader.size();
            // Knowing the size before decoding lets the reader scale while it loads: 1920 x 1080
            // becomes 240 x 135. If the size is unknown, the picture is read unscaled.
            if (full.isValid() && full.height() > 0)
                reader.setScaledSize(QSize(int(std::ceil(full.width() * 135.0 / full.height())), 135));
            const QImage image = reader.read();
            if (image.isNull()) {
                qCWarning(lcImageController, "No image in video thumbnail creator");
                forgetPlaceholder(key);
                return;
            }
            // The picture enters the cache before deliver drops the waiting entry. The other way
            // round, a call in between would find the placeholder and take it for the result.
            setImageForUUID(key, image);
            if (TSPaths::makeFolder(thumbnailFolder()))
                image.save(stored, "PNG", 75);
            deliver(key, image);
        });
        return QImage();
    }
    FrameProvider provider;
    {
        QMutexLocker lock(&m_lock);
        // The provider is copied out so that it runs without the lock; one that calls back at once
        // would otherwise block in setImageForUUID.
        provider = m_frameProvider;
    }
    const QString path = video->filepath();
    if (!provider || path.isEmpty()) {
        qCWarning(lcImageController, "No image in video thumbnail creator");
        return QImage();
    }
    provider(path, [this, key, stored, completion](const QImage& frame) {
        if (frame.isNull()) {
            // The placeholder stays shown; the next ask tries again.
            qCWarning(lcImageController, "No image in video thumbnail creator");
            forgetPlaceholder(key);
            return;
        }
        const QImage scaled = frame.height() > 0 ? frame.scaledToHeight(135, Qt::SmoothTransformation) : frame;
        setImageForUUID(key, scaled);
        if (TSPaths::makeFolder(thumbnailFolder()))
            scaled.save(stored, "PNG", 75);
        deliver(key, scaled);
    });
    return QImage();
}

void TSTivImageController::deliver(const QString& key, const QImage& image)
{
    QList<Completion> waiting;
    {
        QMutexLocker lock(&m_lock);
        // take removes the entry under the lock, but the completions run later without it, so they
        // may ask this controller for images.
        waiting = m_waiting.take(key);
    }
    dispatchMain([waiting, image, key] {
        for (const Completion& completion : waiting)
            if (completion)
                completion(image);
        TSNotificationCenter::defaultCenter().post(replacedImageNotification, nullptr, {{QStringLiteral("key"), key}});
    });
}

void TSTivImageController::forgetPlaceholder(const QString& key)
{
    QMutexLocker lock(&m_lock);
    // The waiting completions are dropped uncalled. The image goes only if it is still the
    // placeholder, so a picture set meanwhile stays.
    m_waiting.remove(key);
    if (m_images.value(key) == placeholderImage())
        m_images.remove(key);
}
