/*
 * Loads the image at a path held in a QVariant, turned upright by the orientation stored in the
 * file.
 */
#include "PathToImageTransformer.h"

#include <QImageReader>

QImage PathToImageTransformer::transformedValue(const QVariant& value) const
{
    if (value.metaType().id() != QMetaType::QString)
        return QImage();
    const QString path = value.toString();
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}
