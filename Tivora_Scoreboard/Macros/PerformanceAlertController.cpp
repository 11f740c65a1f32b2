#include "PerformanceAlertController.h"

#include "PerformanceAlertViewController.h"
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
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace {

quint32 bigEndian32(const QByteArray& data, qsizetype at)
{
    return (quint32(quint8(data[at])) << 24) | (quint32(quint8(data[at + 1])) << 16) |
           (quint32(quint8(data[at + 2])) << 8) | quint32(quint8(data[at + 3]));
}

quint16 bigEndian16(const QByteArray& data, qsizetype at)
{
    return quint16((quint16(quint8(data[at])) << 8) | quint16(quint8(data[at + 1])));
}

// The vertical DPI of a PNG's pHYs chunk in metres; none without one.
std::optional<double> pngDpi(const QByteArray& data)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!data.startsWith(signature))
        return std::nullopt;
    qsizetype at = 8;
    while (at + 8 <= data.size()) {
        const quint32 length = bigEndian32(data, at);
        const QByteArray type = data.mid(at + 4, 4);
        if (length > quint32(data.size()) || at + 12 + qsizetype(length) > data.size())
            return std::nullopt;
        if (type == "pHYs" && length >= 9) {
            const quint32 perUnitY = bigEndian32(data, at + 12);
            if (quint8(data[at + 16]) != 1)
                return std::nullopt;
            return perUnitY * 0.0254;
        }
        if (type == "IDAT" || type == "IEND")
            return std::nullopt;
        at += 12 + qsizetype(length);
    }
    return std::nullopt;
}

// The vertical DPI of a JPEG's JFIF header; none without units.
std::optional<double> jpegDpi(const QByteArray& data)
{
    if (data.size() < 4 || quint8(data[0]) != 0xFF || quint8(data[1]) != 0xD8)
        return std::nullopt;
    qsizetype at = 2;
    while (at + 4 <= data.size() && quint8(data[at]) == 0xFF) {
        const quint8 marker = quint8(data[at + 1]);
        if (marker == 0xDA || marker == 0xD9)
            break;
        const quint16 length = bigEndian16(data, at + 2);
        if (length < 2 || at + 2 + length > data.size())
            break;
        if (marker == 0xE0 && length >= 16 && data.mid(at + 4, 5) == QByteArray("JFIF\0", 5)) {
            const quint8 units = quint8(data[at + 11]);
            const quint16 densityY = bigEndian16(data, at + 14);
            if (units == 1)
                return double(densityY);
            if (units == 2)
                return densityY * 2.54;
            return std::nullopt;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<TSImageFileProperties> TSImageFilePropertiesFromData(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return std::nullopt;
    std::optional<double> dpi = pngDpi(data);
    if (!dpi)
        dpi = jpegDpi(data);
    if (!dpi || !std::isfinite(*dpi))
        return std::nullopt;
    return TSImageFileProperties{size.width(), size.height(), qint64(std::llround(*dpi))};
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

PerformanceAlertWindowController::~PerformanceAlertWindowController() { delete m_window.data(); }

void PerformanceAlertWindowController::showWindow()
{
    if (!m_window)
        return;
    m_window->adjustSize();
    if (const QScreen* screen = m_window->screen()) {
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
        QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        std::sort(entries.begin(), entries.end(), [&](const QFileInfo& a, const QFileInfo& b) {
            return collator.compare(a.fileName(), b.fileName()) < 0;
        });
        const QSizeF target = item->drawRect().size();
        for (const QFileInfo& entry : std::as_const(entries)) {
            if (!entry.isFile())
                continue;
            QFile file(entry.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const std::optional<TSImageFileProperties> properties = TSImageFilePropertiesFromData(file.readAll());
            if (!properties)
                continue;
            if (properties->pixelWidth <= outputSize.width() && properties->pixelHeight <= outputSize.height() &&
                properties->dpi <= 72)
                continue;
            assets.append(std::make_shared<Asset>(entry.fileName(), entry.absoluteFilePath(), properties->dpi,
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
    dispatchMain([controller, assets] {
        if (controller)
            controller->showAlertForAssets(assets);
    });
}

} // namespace

void PerformanceAlertController::checkDisplayItems(const QList<std::shared_ptr<TSSportsDisplayItem>>& items)
{
    runCheck(this, items, TSDisplaySettingsController::sharedController().outputSize());
}

void PerformanceAlertController::checkDisplayItemsInBackground(const QList<std::shared_ptr<TSSportsDisplayItem>>& items)
{
    // The output size is taken here, on the thread that owns the settings.
    const QSize output = TSDisplaySettingsController::sharedController().outputSize();
    QThreadPool::globalInstance()->start(
        [controller = QPointer<PerformanceAlertController>(this), items, output] { runCheck(controller, items, output); });
}

void PerformanceAlertController::showAlertForAssets(const QList<std::shared_ptr<Asset>>& assets)
{
    auto* window = new AlertWindow;
    window->setWindowTitle(TSLocalizedString(QStringLiteral("TS_PERFORMANCE_ALERT"), QString(),
                                             QStringLiteral("Performance Warning")));
    window->resize(720, 400);
    auto* content = new PerformanceAlertViewController(window);
    content->setCollection(assets);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content->view());
    // Every alert has its own window; the previous one goes.
    m_performanceAlertWindowController = std::make_unique<PerformanceAlertWindowController>(window);
    m_performanceAlertWindowController->showWindow();
}
