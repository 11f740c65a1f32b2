#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class TSCue;
class TSDisplayElement;
class TSVideoElement;

// The shared thumbnail cache, by item identifier. Video thumbnails are kept
// in memory and as "<key>.png" in the thumbnail folder of the caches; a
// missing one is asked of the frame provider (the render bridge registers
// it), and arrives later through the completion.
class TSTivImageController {
public:
    using Completion = std::function<void(const QImage&)>;
    // Delivers one frame of the movie at the path (or a null image), on any thread.
    using FrameProvider = std::function<void(const QString& path, const Completion& done)>;

    static TSTivImageController& sharedImageController();
    QImage imageForUUID(const QString& uuid) const;
    void setImageForUUID(const QString& uuid, const QImage& image);

    // The element's thumbnail: the cached image or else the stored file
    // (either also handed to the completion on the main thread), else none;
    // a picture is then made and handed to the completion when it arrives (a
    // picture that cannot be made is asked again the next time). Callers
    // asking while it is being made get the placeholder and wait for it too.
    // Keyed by the parent cue's UUID, else by the source path with "/" as "_".
    QImage imageWithSizeForVideoElement(const QSizeF& size, TSVideoElement* element, const Completion& completion);
    QImage imageWithSizeForElement(const QSizeF& size, TSDisplayElement* element, const QString& key,
                                   const Completion& completion);
    // The cue's thumbnail, keyed by the cue's UUID: a media cue's picture
    // (read from its file off the main thread, 135 points high) or its
    // video's frame; the same answers as imageWithSizeForElement.
    QImage imageWithSizeForCue(const QSizeF& size, const std::shared_ptr<TSCue>& cue, const Completion& completion);
    // Stores a ready-made thumbnail of a media cue (other cues are ignored)
    // in memory and as "<UUID>.png", and announces it; no image stores the
    // placeholder and writes no file.
    void saveImageForCue(const QImage& image, const std::shared_ptr<TSCue>& cue);
    // The cache folder: "cache" in the folder of the user default
    // "TivAppSupport" (the caches folder when it names none).
    static QString thumbnailFolder();
    QString pathToLocalThumbnailCache() const { return thumbnailFolder(); }
    // 16 x 9 black.
    static QImage placeholderImage();
    // Once the start's documents are read (on the main queue): prunes the
    // cache folder, then reads the "<key>.png" files left, off the main thread.
    void loadImagesFromDisk();
    // A ready-made picture for a media cue (other cues are ignored); none
    // stores the placeholder and writes no file.
    void saveImage(const QImage& image, const std::shared_ptr<TSCue>& cue);
    // A ready-made picture for an element, under its path key.
    void saveImage(const QImage& image, TSDisplayElement* element);
    // Bottom-up 8-bit RGBA pixels of the size: stored 135 points high, upright.
    void saveImagePixels(const uchar* pixels, const std::shared_ptr<TSCue>& cue, const QSize& size);
    void deleteImagesForUUIDs(const QStringList& keys);
    void copyImageForUUID(const QString& from, const QString& to);
    // Keys that can name a file of the cache folder ("<key>.png"): no
    // separator, no "." or "..", at most 200 bytes. Others live in memory only.
    static bool isStorableKey(const QString& key);
    static QString cacheFileForKey(const QString& key);
    static QImage ImageScaledToHeight(const QImage& image, double height);
    void setFrameProvider(FrameProvider provider);

    // The keys live cues still show: every cue holds its UUID from its making
    // to its end (the cue class calls these, from any thread). When the last
    // holder of a key ends, its picture and its "<key>.png" go, on the main
    // queue (a cue made again under the key meanwhile keeps them).
    static void holdKey(const QString& key);
    static void releaseKey(const QString& key);
    static bool isHeldKey(const QString& key);
    // Off while the program quits: the documents closing then keep their
    // cues' pictures for the next start. loadImagesFromDisk turns it on.
    static void setLettingGoOfGoneCues(bool on);
    // Removes the cache folder's pictures of cues that are gone: the files of
    // UUID keys no live cue holds (an element's path key is kept).
    void pruneCacheFolder();
    // The number of pictures in memory.
    qsizetype imageCount() const;
    static inline const QString replacedImageNotification = QStringLiteral("TSTivImageControllerReplacedImageForUUID");

private:
    void deliver(const QString& key, const QImage& image);
    // A picture made for the key: kept, written and handed to its waiting
    // callers, unless it was asked for a cue (held) that is gone since.
    void storeMadeImage(const QString& key, const QImage& image, const QString& stored, bool held);
    void forgetPlaceholder(const QString& key);
    // On the main queue: drops the pictures of the keys released since.
    void letGoOfReleasedKeys();
    void dropImage(const QString& key);

    mutable QMutex m_lock;
    QHash<QString, QImage> m_images;
    // The callers waiting for a picture being made, by key.
    QHash<QString, QList<Completion>> m_waiting;
    FrameProvider m_frameProvider;
};

