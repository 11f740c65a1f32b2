#pragma once

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"
#include "mxSBRender.h"

// The engine's frame counts: composed, and drawn from the last composite
// (the scene unchanged since it).
inline std::pair<long, long> engineFrameCounts()
{
    TSRendererHelper* helper = TSRendererHelper::instance();
    std::pair<long, long> counts{-1, -1};
    if (mxSBRender* renderer = helper->getRenderer()) {
        counts = {renderer->ComposedFrames(), renderer->ReusedFrames()};
        helper->releaseRenderer();
    }
    return counts;
}

// The engine's output frame once it stays the same (past a slide's
// transition), or the last one after five seconds. A frame the engine draws
// from its last composite, with none composed meanwhile, is the frame before
// it: then the frame is read back once. Else two frames in a row read back
// the same.
inline QImage settledOutputFrame()
{
    TSRendererHelper* helper = TSRendererHelper::instance();
    QImage previous;
    QImage frame;
    bool reused = false;
    int passes = 0;
    TSTestSupport::waitUntil(
        [&] {
            TSTestSupport::processEventsFor(passes++ == 0 ? 50 : 20);
            const auto before = engineFrameCounts();
            helper->renderFrame();
            const auto after = engineFrameCounts();
            if (before.first >= 0 && after.first == before.first && after.second > before.second) {
                reused = true;
                return true;
            }
            frame = helper->frameImage().convertToFormat(QImage::Format_RGB32);
            const bool settled = !previous.isNull() && frame == previous;
            previous = frame;
            return settled;
        },
        5000);
    if (reused)
        frame = helper->frameImage().convertToFormat(QImage::Format_RGB32);
    return frame;
}

// How many pixels inside rect differ between the two frames.
inline int changedOutputPixels(const QImage& before, const QImage& after, const QRect& rect)
{
    // Rows of 0xAARRGGBB values, as pixel() gives them.
    const auto rows = [](const QImage& image) {
        return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                   ? image
                   : image.convertToFormat(QImage::Format_ARGB32);
    };
    const QImage a = rows(before);
    const QImage b = rows(after);
    int changed = 0;
    const QRect area = rect.intersected(a.rect()).intersected(b.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            changed += rowA[x] != rowB[x];
    }
    return changed;
}

// The element's font at the size its text is drawn (a bound value too wide
// for its box is drawn smaller).
inline QFont drawnFont(const std::shared_ptr<TSTextElement>& element)
{
    QFont font = TSTextAttributes::fontOf(element->textStorage().attributesAtIndex(0));
    font.setPointSizeF(font.pointSizeF() * element->boundTextScale());
    return font;
}

// The element's text as one line in its drawn font on a 72 dpi image (a point
// is a pixel on the output): the width of its ink.
inline int inkWidthAlone(const std::shared_ptr<TSTextElement>& element, const QString& text)
{
    const QFont font = drawnFont(element);
    QImage image(int(font.pointSizeF() * (text.size() + 2)), int(font.pointSizeF() * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(QFont(font, &image));
        painter.setPen(Qt::white);
        painter.drawText(QPointF(font.pointSizeF() / 2, font.pointSizeF() * 1.4), text);
    }
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= 96) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < 0 ? 0 : right - left + 1;
}

// What is wrong with the element's text as the frame shows it: empty when its
// ink keeps clear of the box's edges, is one line high and is as wide as the
// text drawn alone on one line (a wrapped or cut text is narrower). scale is
// the frame's size to the board's (a 1280 x 720 output of a 1920 x 1080 board
// shows it at two thirds).
inline std::string drawnWhole(const QImage& frame, const std::shared_ptr<TSTextElement>& element, double scale = 1.0)
{
    const QString text = element->text().trimmed();
    const QRectF bounds = element->bounds();
    const QRect box = QRectF(bounds.topLeft() * scale, bounds.size() * scale).toAlignedRect().intersected(frame.rect());
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[frame.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    QRect ink;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = frame.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(background)), std::abs(qGreen(p) - qGreen(background)),
                                    std::abs(qBlue(p) - qBlue(background))});
            if (d >= 96)
                ink = ink.united(QRect(x, y, 1, 1));
        }
    const auto describe = [&](const char* fault) {
        return std::string(fault) + ": \"" + text.toStdString() + "\" ink " + std::to_string(ink.x()) + "," +
               std::to_string(ink.y()) + " " + std::to_string(ink.width()) + "x" + std::to_string(ink.height()) +
               " in box " + std::to_string(box.x()) + "," + std::to_string(box.y()) + " " + std::to_string(box.width()) +
               "x" + std::to_string(box.height());
    };
    if (ink.isEmpty())
        return describe("nothing drawn");
    if (ink.left() <= box.left() || ink.right() >= box.right() || ink.top() <= box.top() || ink.bottom() >= box.bottom())
        return describe("ink at the box's edge");
    const QFont font = drawnFont(element);
    if (ink.height() > font.pointSizeF() * 1.2 * scale)
        return describe("more than one line");
    const int alone = int(std::lround(inkWidthAlone(element, text) * scale));
    if (std::abs(ink.width() - alone) > std::max(4, alone / 25))
        return describe(("not as wide as the text alone (" + std::to_string(alone) + ")").c_str());
    return {};
}
