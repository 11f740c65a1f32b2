#include "TSTivImageController.h"

TSTivImageController& TSTivImageController::sharedImageController()
{
    static TSTivImageController controller;
    return controller;
}

QImage TSTivImageController::imageForUUID(const QString& uuid) const
{
    QMutexLocker lock(&m_lock);
    return m_images.value(uuid);
}

void TSTivImageController::setImageForUUID(const QString& uuid, const QImage& image)
{
    QMutexLocker lock(&m_lock);
    m_images.insert(uuid, image);
}
