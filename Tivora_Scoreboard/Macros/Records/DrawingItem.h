#pragma once

#include <QImage>
#include <QString>

// An item that a layout view draws as a picture with a caption.
class DrawingItem {
public:
    virtual ~DrawingItem() = default;
    virtual QImage drawingImage() const = 0;
    virtual QString drawingTitle() const = 0;
};
