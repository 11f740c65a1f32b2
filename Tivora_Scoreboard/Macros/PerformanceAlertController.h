#pragma once

#include "Asset.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QSize>

#include <memory>
#include <optional>

class TSSportsDisplayItem;
class PerformanceAlertViewController;

// The pixel size and vertical resolution an image file declares, read from
// its header only (PNG IHDR and pHYs; JPEG frame header with JFIF or EXIF;
// TIFF; BMP); none when the file is no such image; dpi 0 when it declares no resolution.
struct TSImageFileProperties {
    int pixelWidth = 0;
    int pixelHeight = 0;
    qint64 dpi = 0;
};
std::optional<TSImageFileProperties> TSImageFilePropertiesFromData(const QByteArray& data);
std::optional<TSImageFileProperties> TSImageFilePropertiesAtPath(const QString& path);

// The window of one performance alert. Centred, above normal windows, moved
// by dragging its background, hidden while the application is inactive.
class PerformanceAlertWindowController : public QObject {
    Q_OBJECT
public:
    explicit PerformanceAlertWindowController(QWidget* window);
    ~PerformanceAlertWindowController() override;
    QWidget* window() const { return m_window; }
    void showWindow();

private:
    QPointer<QWidget> m_window;
};

// Checks the image files of advertisement folders against the output raster
// and lists those that are larger than the output or above 72 DPI.
class PerformanceAlertController : public QObject {
    Q_OBJECT
public:
    explicit PerformanceAlertController(QObject* parent = nullptr);
    ~PerformanceAlertController() override;

    // The flagged files of the items' folders, in item order and, within a
    // folder, by file name. Reads files only; safe on any thread.
    static QList<std::shared_ptr<Asset>> assetsForDisplayItems(const QList<std::shared_ptr<TSSportsDisplayItem>>& items,
                                                              const QSize& outputSize);
    // Runs the check (on the caller's thread, normally a background one) and,
    // when files fail, queues showAlertForAssets on the main thread.
    void checkDisplayItems(const QList<std::shared_ptr<TSSportsDisplayItem>>& items);
    void checkDisplayItemImages(const QList<std::shared_ptr<TSSportsDisplayItem>>& items) { checkDisplayItems(items); }
    // The check on a background thread of the shared pool.
    void checkDisplayItemsInBackground(const QList<std::shared_ptr<TSSportsDisplayItem>>& items);

    // Builds a new alert window for the assets and shows it; main thread.
    void showAlertForAssets(const QList<std::shared_ptr<Asset>>& assets);
    PerformanceAlertWindowController* performanceAlertWindowController() const
    {
        return m_performanceAlertWindowController.get();
    }

private:
    std::unique_ptr<PerformanceAlertWindowController> m_performanceAlertWindowController;
};
