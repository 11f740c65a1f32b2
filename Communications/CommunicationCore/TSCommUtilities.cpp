/*
 * Converts bytes to hexadecimal text and back, and images to encoded file data or packed 24-bit
 * pixels, keeping no state between calls. The two readers of hexadecimal text treat bad input
 * differently: tsDataFromHexString gives up the whole text, while stringFromHexString skips the
 * bad pair and goes on. The image functions are thin entries to the helpers encode and raw8, which
 * return empty data for a null image.
 */
#include "TSCommUtilities.h"

#include "TSCommLog.h"

#include <QBuffer>

#include <algorithm>

QString tsHexStringFromData(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex().toUpper());
}

namespace {
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
} // namespace

std::optional<QByteArray> tsDataFromHexString(const QString& text)
{
    // Padding makes the length even, so the call recurses once at most: "ABC" becomes "0ABC" and
    // gives the bytes 0A BC. The loop below relies on this when it reads i + 1.
    if (text.size() % 2 != 0)
        return tsDataFromHexString(QLatin1Char('0') + text);
    for (QChar c : text) {
        if (c.unicode() > 0x7F) {
            qCWarning(lcCommParser, "not an ascii string");
            return std::nullopt;
        }
    }
    QByteArray data;
    data.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            qCWarning(lcCommParser, "failed to convert character from ascii to hex i:%d data:%s", int(i / 2),
                      qPrintable(text));
            return std::nullopt;
        }
        // For "FA" the digits are 15 and 10, so the byte is 15 * 16 + 10 = 250.
        data.append(static_cast<char>(high * 16 + low));
    }
    return data;
}

QString hexStringFromString(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return QString();
        bytes.append(static_cast<char>(c.unicode()));
    }
    return tsHexStringFromData(bytes);
}

QString stringFromHexString(const QString& input)
{
    const QString text = input.size() % 2 ? QLatin1Char('0') + input : input;
    QString result;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        bool ok = false;
        const uint code = text.mid(i, 2).toUInt(&ok, 16);
        if (ok)
            result.append(QChar(static_cast<char16_t>(code)));
    }
    return result;
}

namespace {
QByteArray encode(const QImage& image, const char* format, int quality)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        return {};
    return data;
}

QByteArray raw8(const QImage& image, bool bgr)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray out;
    out.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y) {
        // Rows are fetched one at a time because QImage pads them to a multiple of four bytes: 5
        // pixels need 15 bytes but take 16 in memory. The padding stays out of the result.
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const uchar* px = line + x * 3;
            if (bgr) {
                out.append(char(px[2])).append(char(px[1])).append(char(px[0]));
            } else {
                out.append(char(px[0])).append(char(px[1])).append(char(px[2]));
            }
        }
    }
    return out;
}
} // namespace

QByteArray jpegRepresentationWithQuality(const QImage& image, float quality)
{
    // Out-of-range values are pulled to the nearer end, and adding 0.5 rounds to the nearest whole
    // percentage: 0.756 becomes 76.
    const float q = std::clamp(quality, 0.0f, 1.0f);
    return encode(image, "JPEG", static_cast<int>(q * 100.0f + 0.5f));
}

QByteArray pngRepresentationWithQuality(const QImage& image, float quality)
{
    // PNG ignores the compression factor.
    (void)std::clamp(quality, 0.0f, 1.0f);
    return encode(image, "PNG", -1);
}

QByteArray RGB8Representation(const QImage& image)
{
    return raw8(image, false);
}

QByteArray BGR8Representation(const QImage& image)
{
    return raw8(image, true);
}
