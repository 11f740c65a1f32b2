/*
 * Works out where content sits in a frame, and scales, draws and encodes images. The aspect
 * functions compare the proportions of content and frame, change one dimension and, as a last
 * step, widen the result to whole coordinates through the integral rectangle. The smooth scalers
 * first bring the image to 32 bits, and the reader function falls back on them when it cannot
 * scale during decoding. Nothing is kept between calls.
 */
#include "TSGeometryFunctions.h"

#include "TSBundle.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTextDocument>
#include <QtGlobal>

#include <cmath>

QRectF TSIntegralRect(const QRectF& rect)
{
    // Negative widths or heights are turned over first, so the edges below are in order.
    const QRectF r = rect.normalized();
    if (r.width() <= 0 || r.height() <= 0)
        return QRectF();
    // The far edges are rounded, not the size, so the result always covers the input: (1.2, 2.7,
    // 3, 3) has far edges 4.2 and 5.7 and becomes (1, 2, 4, 4).
    const double left = std::floor(r.left());
    const double top = std::floor(r.top());
    const double right = std::ceil(r.right());
    const double bottom = std::ceil(r.bottom());
    return QRectF(left, top, right - left, bottom - top);
}

namespace {
QImage thirtyTwoBit(const QImage& image)
{
    // Any other depth is converted, 24-bit and 64-bit images too. An alpha channel survives in
    // premultiplied form.
    if (image.depth() == 32)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}
}

QImage TSSmoothlyScaledImage(const QImage& image, const QSize& size, Qt::AspectRatioMode mode)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    // With the default mode the result fits inside size and may be smaller: 1920 x 1080 into 100 x
    // 100 gives 100 x 56.
    return thirtyTwoBit(image).scaled(size, mode, Qt::SmoothTransformation);
}

QImage TSSmoothlyScaledImageToHeight(const QImage& image, int height)
{
    if (image.isNull() || height <= 0)
        return QImage();
    return thirtyTwoBit(image).scaledToHeight(height, Qt::SmoothTransformation);
}

QImage TSReadImageAtSize(QImageReader& reader, const QSize& target)
{
    if (target.isEmpty())
        return reader.read();
    // The format is known before the pixels are decoded, which is what allows the choice here. An
    // unknown format takes the default branch and is decoded whole.
    switch (reader.imageFormat()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
            // Must be set before read(), since it changes how the picture is decoded.
            reader.setScaledSize(target);
            return reader.read();
        }
        break;
    default:
        break;
    }
    const QImage whole = reader.read();
    if (whole.isNull() || whole.size() == target)
        return whole;
    // The aspect ratio is ignored because the caller is promised exactly the target size; keeping
    // it could give a smaller image.
    return TSSmoothlyScaledImage(whole, target, Qt::IgnoreAspectRatio);
}

QRectF AspectFitRectAtOrigin(const QSizeF& content, const QRectF& frame)
{
    const double w = content.width(), h = content.height();
    double W = frame.width(), H = frame.height();
    // A frame taller in proportion than the content loses height, otherwise width. For 1920 x 1080
    // in a 100 x 100 frame, 1 > 0.5625, so 43.75 is cut and the height of 56.25 becomes 57 when
    // made integral. Widths must not be zero.
    if (H / W > h / w) {
        const float d = float(H - W * h / w);
        H -= d;
    } else {
        const float d = float(W - H * w / h);
        W -= d;
    }
    return TSIntegralRect(QRectF(frame.x(), frame.y(), W, H));
}

QRectF CenteredRectForSize(const QSizeF& content, const QRectF& frame)
{
    // Content larger than the frame gives a negative offset and overhangs both sides equally: 140
    // wide in 100 starts 20 before the frame.
    const float dx = float(frame.width() - content.width()) * 0.5f;
    const float dy = float(frame.height() - content.height()) * 0.5f;
    return QRectF(frame.x() + dx, frame.y() + dy, content.width(), content.height());
}

QRectF AspectFitRect(const QSizeF& content, const QRectF& frame)
{
    const double w = content.width(), h = content.height();
    double x = frame.x(), y = frame.y(), W = frame.width(), H = frame.height();
    if (H / W > h / w) {
        const double d = H - W * h / w;
        H -= d;
        // Half of what was cut goes before the content. With 1920 x 1080 in (0, 0, 100, 100), y is
        // 21.875 and the bottom 78.125, so the integral result is (0, 21, 100, 58).
        y += d * 0.5;
    } else {
        const double d = W - H * w / h;
        W -= d;
        x += d * 0.5;
    }
    return TSIntegralRect(QRectF(x, y, W, H));
}

QRectF AspectFillRect(const QSizeF& content, const QRectF& frame)
{
    const float w = float(content.width()), h = float(content.height());
    float x = float(frame.x()), y = float(frame.y()), W = float(frame.width()), H = float(frame.height());
    const float ratioW = W / w;
    const float ratioH = H / h;
    // The larger scale wins, so the other dimension overflows instead of leaving a gap. For 1920 x
    // 1080 over (0, 0, 100, 100) the height scale is larger: the width becomes about 177.8, x
    // about -38.9, and the result (-39, 0, 178, 100).
    if (ratioW > ratioH) {
        const float height = float(h / w) * W;
        y += (H - height) * 0.5f;
        H = height;
    } else {
        const float width = float(w / h) * H;
        x += (W - width) * 0.5f;
        W = width;
    }
    return TSIntegralRect(QRectF(x, y, W, H));
}

QRectF AlignRectInRect(int alignment, const QRectF& rect, const QRectF& container)
{
    double x = rect.x(), y = rect.y();
    if (alignment < 0 || alignment > 8)
        return rect;
    // Codes run row by row: 5 is column 2 of row 1, and 6 is column 0 of row 2.
    const int column = alignment % 3;
    const int row = alignment / 3;
    if (column == 0)
        x = container.x();
    else if (column == 2)
        x = container.x() + container.width() - rect.width();
    if (row == 0)
        y = 0;
    else if (row == 2)
        y = container.height() - rect.height();
    return QRectF(x, y, rect.width(), rect.height());
}

void DrawAttributedStringInRect(QPainter* painter, const QTextDocument& text, bool flipped, const QRectF& rect)
{
    Q_ASSERT(painter != nullptr);
    if (!painter)
        return;
    // Margin and width are changed for this drawing, so a clone takes them and the caller's
    // document stays as it was.
    std::unique_ptr<QTextDocument> layout(text.clone());
    layout->setDocumentMargin(0);
    layout->setTextWidth(rect.width());
    painter->save();
    if (flipped) {
        painter->translate(rect.topLeft());
    } else {
        // A y-up painter: turn the text upright within the rectangle.
        painter->translate(rect.x(), rect.y() + rect.height());
        // The origin now lies on the far y edge and y is mirrored: in a rectangle from y 10 to 30,
        // a point 5 below the top of the text lands at 25.
        painter->scale(1, -1);
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, rect.width(), rect.height());
    // Set after the transform, so the clip is in the text's own coordinates. Intersecting keeps
    // any clip the caller had set.
    painter->setClipRect(context.clip, Qt::IntersectClip);
    layout->documentLayout()->draw(painter, context);
    painter->restore();
}

void ClearBitmapImageRep(QImage& image)
{
    // bits() detaches the image from copies that share its pixels, so clearing it leaves those
    // copies unchanged.
    if (image.isNull() || !image.bits())
        return;
    std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
}

QImage ImageForPlaybackBehavior(quint32 behavior)
{
    static const char* const names[] = {"stop", "loop", "next", "jumpTo", "softLoop"};
    // This bound guards the array access below and must change together with the list of names.
    if (behavior > 4)
        return QImage();
    const QString path =
        TSBundle::mainBundle().pathForResource(QString::fromLatin1(names[behavior]), QStringLiteral("png"), QStringLiteral("images"));
    return path.isEmpty() ? QImage() : QImage(path);
}

QImage swatchImage(const QColor& color)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill, the ring between frame and colour would
    // show them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRectF(2, 2, 12, 12), color);
    painter.setPen(QPen(Qt::black, 1));
    // A one-pixel pen is centred on its path, so the half-pixel offsets put the frame exactly on
    // pixels 0 and 15.
    painter.drawRect(QRectF(0.5, 0.5, 15, 15));
    return image;
}

namespace {

QByteArray encode(const QImage& image, const char* format, float quality)
{
    // NaN is replaced first, since clamp would let it through. 0.85 becomes 85 on the 0 to 100
    // scale of QImage::save.
    const float q = std::clamp(std::isnan(quality) ? 0.0f : quality, 0.0f, 1.0f);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, int(std::lround(q * 100))))
        return QByteArray();
    return data;
}

} // namespace

QByteArray JPEGRepresentationWithQuality(const QImage& image, float quality) { return encode(image, "JPEG", quality); }

// PNG is lossless: the quality changes the compression and the size of the data, not the picture.
QByteArray PNGRepresentationWithQuality(const QImage& image, float quality) { return encode(image, "PNG", quality); }

QImage imageResizedTo(const QImage& image, const QSizeF& size)
{
    // Rounds to the nearest pixel, so a side below half a pixel becomes 0 and gives a null image.
    const QSize pixels = size.toSize();
    if (pixels.isEmpty())
        return QImage();
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // Source mode copies colour and alpha as they are instead of blending them with the
    // background.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is stretched over the whole rectangle, so its aspect ratio is not kept.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), image);
    return result;
}
