/*
 * Finds pictures in the display items' folders that are larger than the output or denser than 72
 * dpi, and lists them in a warning window. A check scans on the calling thread or in the
 * background; each file passes through small header parsers for PNG, JPEG, TIFF and BMP, tried in
 * that order, which yield its pixel size and resolution. Only a non-empty result is handed to the
 * main thread, where the window is built. The controller keeps one alert at a time, so a new one
 * replaces the last.
 */
#include "PerformanceAlertController.h"

#include "PerformanceAlertViewController.h"
#include "TSBackgroundWork.h"
#include "TSDisplaySettingsController.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSSportsAdvertisement.h"

#include <QApplication>
#include <QBuffer>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace {

// Reads at most a bounded part of an image file: the header fields that give
// its pixel size and vertical resolution. Never the pixel data.
class HeaderReader {
public:
    explicit HeaderReader(QIODevice& device) : m_device(device) {}

    // Returns exactly length bytes or nothing: a short read at the end of the file counts as a
    // failure. Callers therefore need only test for empty before indexing into the result.
    QByteArray read(qint64 at, qint64 length)
    {
        if (at < 0 || length < 0 || length > kMaxRead || !m_device.seek(at))
            return QByteArray();
        QByteArray bytes = m_device.read(length);
        return bytes.size() == length ? bytes : QByteArray();
    }

    static constexpr qint64 kMaxRead = 1 << 20;

private:
    QIODevice& m_device;
};

// The caller must make sure that four bytes exist at the offset. The quint8 cast keeps bytes above
// 127 from being sign-extended. The bytes 00 00 01 00 give 256 with big set and 65536 without.
quint32 u32(const QByteArray& d, qsizetype at, bool big)
{
    const auto b = [&](int i) { return quint32(quint8(d[at + i])); };
    return big ? (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3) : (b(3) << 24) | (b(2) << 16) | (b(1) << 8) | b(0);
}

quint16 u16(const QByteArray& d, qsizetype at, bool big)
{
    const auto b = [&](int i) { return quint16(quint8(d[at + i])); };
    return big ? quint16((b(0) << 8) | b(1)) : quint16((b(1) << 8) | b(0));
}

// A size of 0 means that none was found, and an empty dpi that the file declares no usable
// resolution.
struct Header {
    int width = 0;
    int height = 0;
    std::optional<double> dpi;
};

// PNG: IHDR for the size, pHYs (per metre) for the resolution.
std::optional<Header> pngHeader(HeaderReader& reader)
{
    const QByteArray start = reader.read(0, 24);
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!start.startsWith(signature) || start.mid(12, 4) != "IHDR")
        return std::nullopt;
    Header header;
    // A value too large for int turns negative here and is refused by the size check in
    // propertiesFromDevice.
    header.width = int(u32(start, 16, true));
    header.height = int(u32(start, 20, true));
    // The chunks start right after the 8-byte signature. Each takes 12 bytes besides its data
    // (length, type and checksum), so a 13-byte IHDR at 8 puts the next chunk at 33. The walk ends
    // at the image data, which pHYs must precede, and the chunk limit bounds the work on a file
    // made of many tiny chunks.
    qint64 at = 8;
    for (int chunks = 0; chunks < 4096; ++chunks) {
        const QByteArray head = reader.read(at, 8);
        if (head.isEmpty())
            break;
        const quint32 length = u32(head, 0, true);
        const QByteArray type = head.mid(4, 4);
        if (type == "IDAT" || type == "IEND")
            break;
        if (type == "pHYs" && length >= 9) {
            const QByteArray body = reader.read(at + 8, 9);
            // The vertical value is the second of the two densities, and only unit 1 means per
            // metre: 2835 * 0.0254 is 72.009 dpi. With another unit the dpi stays empty.
            if (!body.isEmpty() && quint8(body[8]) == 1)
                header.dpi = u32(body, 4, true) * 0.0254;
            break;
        }
        // Widened before the addition, so a length near the 32-bit limit cannot wrap round and
        // send the walk backwards.
        at += 12 + qint64(length);
    }
    return header;
}

// The vertical resolution of a TIFF structure (a TIFF file, or the EXIF
// block of a JPEG), with its size when it gives one.
bool tiffFields(const QByteArray& d, Header& header, bool wantSize)
{
    if (d.size() < 8)
        return false;
    bool big;
    if (d.startsWith("MM\0*"))
        big = true;
    else if (d.startsWith(QByteArray("II*\0", 4)))
        big = false;
    else
        return false;
    // Offsets in the structure count from the start of d, so an EXIF caller must strip the bytes
    // in front of it first.
    const quint32 ifd = u32(d, 4, big);
    if (qsizetype(ifd) + 2 > d.size())
        return false;
    const quint16 count = u16(d, ifd, big);
    std::optional<double> resolution;
    // Inches apply when the file has no unit entry.
    quint16 unit = 2;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype entry = qsizetype(ifd) + 2 + qsizetype(i) * 12;
        // A directory cut short ends the loop, but the entries read so far still count.
        if (entry + 12 > d.size())
            break;
        const quint16 tag = u16(d, entry, big);
        const quint16 type = u16(d, entry + 2, big);
        // A 16-bit value sits in the first two bytes of the 4-byte field. Read as 32 bits in a
        // big-endian file, 300 would come out as 19660800.
        const auto value = [&]() -> quint32 { return type == 3 ? u16(d, entry + 8, big) : u32(d, entry + 8, big); };
        if (wantSize && tag == 0x100)
            header.width = int(value());
        else if (wantSize && tag == 0x101)
            header.height = int(value());
        else if (tag == 0x128)
            unit = quint16(value());
        else if (tag == 0x11B && type == 5) {
            // A rational needs 8 bytes and does not fit in the entry, which holds its offset
            // instead. One that lies beyond the data or has a zero denominator is ignored.
            const quint32 offset = u32(d, entry + 8, big);
            if (qsizetype(offset) + 8 <= d.size()) {
                const quint32 num = u32(d, offset, big), den = u32(d, offset + 4, big);
                if (den != 0)
                    resolution = double(num) / double(den);
            }
        }
    }
    // Converted only after the loop, because the unit entry's tag is higher than the resolution's
    // and normally follows it. Per centimetre, 118.11 * 2.54 gives 300 dpi; any other unit leaves
    // the dpi empty.
    if (resolution && unit == 2)
        header.dpi = *resolution;
    else if (resolution && unit == 3)
        header.dpi = *resolution * 2.54;
    return true;
}

std::optional<Header> tiffHeader(HeaderReader& reader)
{
    // The first IFD lies near the start in practice; a bounded read covers it.
    const QByteArray start = reader.read(0, 8);
    if (start.isEmpty() || !(start.startsWith("MM\0*") || start.startsWith(QByteArray("II*\0", 4))))
        return std::nullopt;
    const bool big = start.startsWith("MM");
    const quint32 ifd = u32(start, 4, big);
    const QByteArray countBytes = reader.read(ifd, 2);
    if (countBytes.isEmpty())
        return std::nullopt;
    const quint16 count = u16(countBytes, 0, big);
    qint64 length = qint64(ifd) + 2 + qint64(count) * 12 + 4;
    // The resolution's rational usually follows the IFD; read a little beyond it.
    length = std::min<qint64>(length + 4096, HeaderReader::kMaxRead);
    QByteArray d;
    // A read past the end of the file yields nothing, so the length is halved until one succeeds.
    // With the directory at 8 and 10 entries, 4230 bytes are asked for; a 3000-byte file fails
    // that and is then read up to 2115. If no read succeeds, d is empty and tiffFields refuses it.
    while (length > 8 && (d = reader.read(0, length)).isEmpty())
        length /= 2;
    Header header;
    if (!tiffFields(d, header, true) || header.width <= 0 || header.height <= 0)
        return std::nullopt;
    return header;
}

// JPEG: the frame header for the size, JFIF or EXIF for the resolution.
std::optional<Header> jpegHeader(HeaderReader& reader)
{
    const QByteArray soi = reader.read(0, 2);
    if (soi.size() != 2 || quint8(soi[0]) != 0xFF || quint8(soi[1]) != 0xD8)
        return std::nullopt;
    Header header;
    std::optional<double> jfif, exif;
    bool sized = false;
    qint64 at = 2;
    // Stops at the first frame header, so a resolution is picked up only from segments in front of
    // it.
    for (int segments = 0; segments < 1024 && !sized; ++segments) {
        const QByteArray head = reader.read(at, 4);
        if (head.isEmpty() || quint8(head[0]) != 0xFF)
            break;
        const quint8 marker = quint8(head[1]);
        // These markers stand alone without a length field, so only their two bytes are skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // Compressed data or the end of the image follows, where stepping by segment length no
        // longer works.
        if (marker == 0xDA || marker == 0xD9)
            break;
        const quint16 length = u16(head, 2, true);
        if (length < 2)
            break;
        if (marker == 0xE0 && length >= 16) {
            const QByteArray body = reader.read(at + 4, 12);
            if (body.startsWith(QByteArray("JFIF\0", 5))) {
                // The body starts after the length field: 5 bytes of identifier, 2 of version, the
                // unit at 7, then the horizontal density at 8 and the vertical one at 10. Unit 0
                // gives only an aspect ratio, so no dpi is set.
                const quint8 units = quint8(body[7]);
                const quint16 density = u16(body, 10, true);
                if (units == 1)
                    jfif = double(density);
                else if (units == 2)
                    jfif = density * 2.54;
            }
        } else if (marker == 0xE1 && length > 8) {
            const QByteArray body = reader.read(at + 4, length - 2);
            if (body.startsWith(QByteArray("Exif\0\0", 6))) {
                Header fields;
                // The size is not asked for here, since it comes from the frame header.
                if (tiffFields(body.mid(6), fields, false))
                    exif = fields.dpi;
            }
        } else if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // One byte of sample precision comes first, then the height and after it the width.
            // The three markers excluded above lie in the same range but do not start a frame.
            const QByteArray frame = reader.read(at + 4, 5);
            if (frame.isEmpty())
                break;
            header.height = u16(frame, 1, true);
            header.width = u16(frame, 3, true);
            sized = true;
        }
        // The length counts its own two bytes but not the marker's: a 16-byte segment at 2 leads
        // to the next one at 20.
        at += 2 + length;
    }
    if (!sized)
        return std::nullopt;
    // JFIF wins when both give a resolution; EXIF is the fallback.
    header.dpi = jfif ? jfif : exif;
    return header;
}

// BMP: the info header's size and vertical pixels per metre.
std::optional<Header> bmpHeader(HeaderReader& reader)
{
    const QByteArray d = reader.read(0, 54);
    if (d.size() < 26 || !d.startsWith("BM"))
        return std::nullopt;
    const quint32 infoSize = u32(d, 14, false);
    Header header;
    // The 12-byte info header has 16-bit sizes and no resolution, so the dpi stays empty.
    if (infoSize == 12) {
        header.width = u16(d, 18, false);
        header.height = u16(d, 20, false);
        return header;
    }
    if (infoSize < 40 || d.size() < 54)
        return std::nullopt;
    header.width = std::abs(qint32(u32(d, 18, false)));
    // A negative height marks rows stored from the top down; only its magnitude matters here.
    header.height = std::abs(qint32(u32(d, 22, false)));
    const qint32 perMetreY = qint32(u32(d, 42, false));
    if (perMetreY > 0)
        header.dpi = perMetreY * 0.0254;
    return header;
}

std::optional<TSImageFileProperties> propertiesFromDevice(QIODevice& device)
{
    HeaderReader reader(device);
    // Each parser seeks from the start of the device and gives up when its signature is missing,
    // so a failed attempt does not affect the next.
    std::optional<Header> header = pngHeader(reader);
    if (!header)
        header = jpegHeader(reader);
    if (!header)
        header = tiffHeader(reader);
    if (!header)
        header = bmpHeader(reader);
    if (!header || header->width <= 0 || header->height <= 0)
        return std::nullopt;
    // Rounding matters to the 72 dpi limit: 2835 pixels per metre is 72.009 and must count as 72.
    // A missing, non-finite or non-positive value becomes 0, which assetsForDisplayItems takes as
    // undeclared.
    const qint64 dpi = header->dpi && std::isfinite(*header->dpi) && *header->dpi > 0 ? qint64(std::llround(*header->dpi)) : 0;
    return TSImageFileProperties{header->width, header->height, dpi};
}

} // namespace

std::optional<TSImageFileProperties> TSImageFilePropertiesFromData(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return propertiesFromDevice(buffer);
}

// A file that cannot be opened gives the same empty result as one that is not a recognised image.
std::optional<TSImageFileProperties> TSImageFilePropertiesAtPath(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return propertiesFromDevice(file);
}

// ---------------------------------------------------------------- window

namespace {

// A window moved by dragging its background.
class AlertWindow : public QWidget {
public:
    AlertWindow()
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Remembers where in the frame the pointer took hold, in screen coordinates. With the
        // frame at (400, 250) and a press at (500, 300) the grab is (100, 50), so moving the
        // pointer to (520, 310) puts the frame at (420, 260).
        if (event->button() == Qt::LeftButton)
            m_grab = event->globalPosition().toPoint() - frameGeometry().topLeft();
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_grab && (event->buttons() & Qt::LeftButton))
            move(event->globalPosition().toPoint() - *m_grab);
        QWidget::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_grab.reset();
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::optional<QPoint> m_grab;
};

} // namespace

PerformanceAlertWindowController::PerformanceAlertWindowController(QWidget* window) : m_window(window)
{
    // Hidden, not closed, while another application is active.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && m_window)
            m_window->hide();
    });
}

// The window has no parent, so it is deleted here, and its content goes with it.
PerformanceAlertWindowController::~PerformanceAlertWindowController() { delete m_window.data(); }

void PerformanceAlertWindowController::showWindow()
{
    if (!m_window)
        return;
    // The size asked for, grown only where the content needs more.
    m_window->resize(m_window->size().expandedTo(m_window->minimumSizeHint()));
    if (const QScreen* screen = m_window->screen()) {
        // Measured after the resize, since centring depends on the final size.
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
}

// ---------------------------------------------------------------- controller

PerformanceAlertController::PerformanceAlertController(QObject* parent) : QObject(parent) {}

PerformanceAlertController::~PerformanceAlertController() = default;

QList<std::shared_ptr<Asset>> PerformanceAlertController::assetsForDisplayItems(
    const QList<std::shared_ptr<TSSportsDisplayItem>>& items, const QSize& outputSize)
{
    QList<std::shared_ptr<Asset>> assets;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (const auto& item : items) {
        if (!item)
            continue;
        const std::optional<QString> folder = item->directoryPath();
        if (!folder || folder->isEmpty())
            continue; // nothing to scan
        const QDir dir(*folder);
        if (!dir.exists())
            continue;
        // Lists one level only, without hidden files; subfolders are dropped by the isFile test
        // below. Two items that share a folder have its files listed twice.
        QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        std::sort(entries.begin(), entries.end(), [&](const QFileInfo& a, const QFileInfo& b) {
            return collator.compare(a.fileName(), b.fileName()) < 0;
        });
        const QSizeF target = item->drawRect().size();
        for (const QFileInfo& entry : std::as_const(entries)) {
            if (!entry.isFile())
                continue;
            const std::optional<TSImageFileProperties> properties = TSImageFilePropertiesAtPath(entry.absoluteFilePath());
            if (!properties)
                continue;
            // A file that declares no resolution counts as 72 dpi: its size
            // is still checked, so a large picture without one is flagged.
            const qint64 dpi = properties->dpi > 0 ? properties->dpi : 72;
            // Exceeding any one limit is enough. With a 1920 by 1080 output, a picture of exactly
            // that size at 72 dpi passes, while one 1921 wide or an 800 by 600 one at 300 dpi is
            // listed.
            if (properties->pixelWidth <= outputSize.width() && properties->pixelHeight <= outputSize.height() && dpi <= 72)
                continue;
            assets.append(std::make_shared<Asset>(entry.fileName(), entry.absoluteFilePath(), dpi,
                                                  QSizeF(outputSize),
                                                  QSizeF(std::trunc(target.width()), std::trunc(target.height())),
                                                  QSizeF(properties->pixelWidth, properties->pixelHeight)));
        }
    }
    return assets;
}

namespace {

void runCheck(const QPointer<PerformanceAlertController>& controller,
              const QList<std::shared_ptr<TSSportsDisplayItem>>& items, const QSize& output)
{
    const QList<std::shared_ptr<Asset>> assets = PerformanceAlertController::assetsForDisplayItems(items, output);
    if (assets.isEmpty())
        return;
    // Widgets must be created on the main thread, and the controller may be gone by the time the
    // block runs, so the pointer is tested inside it.
    dispatchMain([controller, assets] {
        if (controller)
            controller->showAlertForAssets(assets);
    });
}

} // namespace

void PerformanceAlertController::checkDisplayItems(const QList<std::shared_ptr<TSSportsDisplayItem>>& items)
{
    // Scans on the calling thread, so the caller waits until the headers of all the files have
    // been read.
    runCheck(this, items, TSDisplaySettingsController::sharedController().outputSize());
}

void PerformanceAlertController::checkDisplayItemsInBackground(const QList<std::shared_ptr<TSSportsDisplayItem>>& items)
{
    // The output size is taken here, on the thread that owns the settings.
    const QSize output = TSDisplaySettingsController::sharedController().outputSize();
    // The copied list keeps the items alive until the scan ends, while the QPointer does not do
    // the same for the controller.
    TSBackgroundWork::start(
        [controller = QPointer<PerformanceAlertController>(this), items, output] { runCheck(controller, items, output); });
}

void PerformanceAlertController::showAlertForAssets(const QList<std::shared_ptr<Asset>>& assets)
{
    auto* window = new AlertWindow;
    window->setWindowTitle(TSLocalizedString(QStringLiteral("TS_PERFORMANCE_ALERT"), QString(),
                                             QStringLiteral("Performance Warning")));
    window->resize(720, 400);
    // Made a child of the window, so it lives exactly as long as the window that shows it.
    auto* content = new PerformanceAlertViewController(window);
    content->setCollection(assets);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content->view());
    // Every alert has its own window; the previous one goes.
    m_performanceAlertWindowController = std::make_unique<PerformanceAlertWindowController>(window);
    m_performanceAlertWindowController->showWindow();
}

#include "moc_PerformanceAlertController.cpp"
