#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>

class QImageReader;
class QPainter;
class QTextDocument;

// Placement of media in a frame. Rectangles are (x, y, width, height).

// The platform's integral rectangle: origin rounded down, far edges up; an
// empty rectangle gives the zero rectangle.
QRectF TSIntegralRect(const QRectF& rect);

// The image scaled smoothly, as a thumbnail. Pictures of fewer than 32 bits a
// pixel (1-bit and palette PNGs, grey scale) are made 32-bit first: scaling
// keeps an indexed image's colour table and dithers into it.
QImage TSSmoothlyScaledImage(const QImage& image, const QSize& size, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
QImage TSSmoothlyScaledImageToHeight(const QImage& image, int height);
// Reads the reader's picture at exactly the given size. A 32-bit or
// RGB picture is scaled while it is decoded where the reader can; a 1-bit,
// palette or grey picture is decoded whole, made 32-bit, then scaled: a
// reader that scales such a picture as it decodes garbles it.
QImage TSReadImageAtSize(QImageReader& reader, const QSize& size);

// The frame shrunk in one dimension to the content's aspect ratio, origin kept,
// made integral.
QRectF AspectFitRectAtOrigin(const QSizeF& content, const QRectF& frame);
// A rectangle of the content size centred in the frame (not integral).
QRectF CenteredRectForSize(const QSizeF& content, const QRectF& frame);
// The largest rectangle of the content's aspect inside the frame, centred, integral.
QRectF AspectFitRect(const QSizeF& content, const QRectF& frame);
// The smallest rectangle of the content's aspect covering the frame, centred, integral.
QRectF AspectFillRect(const QSizeF& content, const QRectF& frame);
// Moves rect to the place of the alignment code 0 to 8 (rows top, middle,
// bottom; columns left, centre, right); other codes leave it.
QRectF AlignRectInRect(int alignment, const QRectF& rect, const QRectF& container);

// Draws the text laid out to the rectangle's width, clipped to the rectangle.
// Flipped means the painter's y axis grows downwards (the usual QPainter case).
void DrawAttributedStringInRect(QPainter* painter, const QTextDocument& text, bool flipped, const QRectF& rect);
// Zeroes every byte of the image's pixels.
void ClearBitmapImageRep(QImage& image);
// The images "stop", "loop", "next", "jumpTo" and "softLoop" for 0 to 4; a null
// image for other values or when the resource is missing.
QImage ImageForPlaybackBehavior(quint32 behavior);

// A 16 x 16 swatch: black frame, the colour in (2, 2, 12, 12).
QImage swatchImage(const QColor& color);
// Quality is clamped to 0...1.
QByteArray JPEGRepresentationWithQuality(const QImage& image, float quality);
QByteArray PNGRepresentationWithQuality(const QImage& image, float quality);
QImage imageResizedTo(const QImage& image, const QSizeF& size);
