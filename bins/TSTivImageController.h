/*
 * Keeps images in one hash behind a mutex, so the main thread and workers can both read and
 * replace them.
 */
#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

// The shared thumbnail cache, by item identifier.
class TSTivImageController {
public:
    static TSTivImageController& sharedImageController();
    QImage imageForUUID(const QString& uuid) const;
    void setImageForUUID(const QString& uuid, const QImage& image);

private:
    mutable QMutex m_lock;
    QHash<QString, QImage> m_images;
};
