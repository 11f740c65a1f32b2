#pragma once

#include <QImage>
#include <QRect>

#include "TSRendererHelper.h"
#include "TSTestSupport.h"

// The engine's output frame once two frames in a row are the same (past a
// slide's transition), or the last one after five seconds.
inline QImage settledOutputFrame()
{
    QImage previous;
    QImage frame;
    TSTestSupport::waitUntil(
        [&] {
            TSTestSupport::processEventsFor(50);
            TSRendererHelper::instance()->renderFrame();
            frame = TSRendererHelper::instance()->frameImage().convertToFormat(QImage::Format_RGB32);
            const bool settled = !previous.isNull() && frame == previous;
            previous = frame;
            return settled;
        },
        5000);
    return frame;
}

// How many pixels inside rect differ between the two frames.
inline int changedOutputPixels(const QImage& before, const QImage& after, const QRect& rect)
{
    int changed = 0;
    const QRect area = rect.intersected(before.rect()).intersected(after.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    return changed;
}
