#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

// Turns a photo file path into the image in that file (one way only).
class PathToImageTransformer {
public:
    // The name the photo well's binding uses.
    static QString name() { return QStringLiteral("PathToImageTransformer"); }
    static bool allowsReverseTransformation() { return false; }

    // The image in the file at the path when value is text; a null image
    // when it is not text (or nothing) or the file holds no readable image.
    QImage transformedValue(const QVariant& value) const;
};
