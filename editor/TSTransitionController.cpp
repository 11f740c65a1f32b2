#include "TSTransitionController.h"

#include <QMutex>

namespace {
QMutex g_lock;
QList<QVariantMap>& transitions()
{
    static QList<QVariantMap> list;
    return list;
}
} // namespace

QList<QVariantMap> TSTransitionController::transitionDictionaryArray()
{
    QMutexLocker lock(&g_lock);
    return transitions();
}

void TSTransitionController::setTransitionDictionaryArray(const QList<QVariantMap>& list)
{
    QMutexLocker lock(&g_lock);
    transitions() = list;
}
