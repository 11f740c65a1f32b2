/*
 * Builds the main window's toolbar and keeps its actions in a table by identifier, through which
 * later calls such as refreshLogoImage find them. The undo manager is looked up on each request,
 * so it follows the current document. Logo previews are decoded in the background and handed back
 * to the main thread, where a request counter decides whether a result is still wanted.
 */
#include "TivWindowController.h"

#include <QAction>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QToolBar>
#include <QWidgetAction>

#include "TSBackgroundWork.h"
#include "TSGeometryFunctions.h"
#include "TSMainThread.h"
#include "TSNotificationCenter.h"
#include "TSUndoManager.h"
#include "TivDocumentController.h"
#include "TivWindow.h"

// The window becomes the parent and so owns the controller; it must not be null.
TivWindowController::TivWindowController(TivWindow* window) : QObject(window), m_window(window)
{
    m_window->setWindowController(this);
    m_toolBar = new QToolBar(tr("Toolbar"), m_window);
    // QMainWindow saves and restores toolbar state by object name.
    m_toolBar->setObjectName(QStringLiteral("MainToolbar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_window->addToolBar(Qt::TopToolBarArea, m_toolBar);
}

TivWindowController::~TivWindowController() = default;

void TivWindowController::toggleToolBar() { m_toolBar->setVisible(!m_toolBar->isVisible()); }

TSUndoManager& TivWindowController::sharedUndoManager()
{
    static TSUndoManager manager;
    return manager;
}

// Never null, so callers can use the result directly.
TSUndoManager* TivWindowController::undoManager() const
{
    if (TSUndoManager* current = CurrentDocumentUndoManager())
        return current;
    return &sharedUndoManager();
}

// The volume view must be set before its item is added, or the item becomes a plain button. Adding
// an identifier again makes lookups find the newer action.
QAction* TivWindowController::addToolbarItem(const QString& identifier, const QString& label, const QString& toolTip)
{
    QAction* action = nullptr;
    if (identifier == QLatin1String("TSVolume") && m_volumeView) {
        auto* widgetAction = new QWidgetAction(m_toolBar);
        // The widget action takes ownership of the view.
        widgetAction->setDefaultWidget(m_volumeView);
        action = widgetAction;
        action->setText(label);
        m_toolBar->addAction(action);
    } else {
        action = m_toolBar->addAction(label);
    }
    action->setObjectName(identifier);
    action->setToolTip(toolTip.isEmpty() ? label : toolTip);
    m_items.insert(identifier, action);
    // Posted after the insert, so an observer can already find the item by its identifier.
    if (identifier == QLatin1String("TSLiveVideo"))
        TSNotificationCenter::defaultCenter().post(QStringLiteral("DidAddLiveVideoToolbarItem"), action);
    return action;
}

void TivWindowController::setVolumeToolbarItemView(QWidget* view) { m_volumeView = view; }

QImage TivWindowController::applicationIcon()
{
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show around the rounded corners.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(32, 64, 160));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(icon.rect(), Qt::AlignCenter, QStringLiteral("T"));
    return icon;
}

QImage TivWindowController::previewImageForFile(const QString& path, const QSize& size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The size usually comes from the header, before any decoding. A format that does not report
    // it is read at full size.
    const QSize full = reader.size();
    if (!full.isValid())
        return reader.read();
    // A 1920 x 1080 picture asked for at 32 x 24 comes out as 32 x 18.
    return TSReadImageAtSize(reader, full.scaled(size, Qt::KeepAspectRatio));
}

void TivWindowController::refreshLogoImage(const QString& logoFilePath)
{
    QAction* item = m_items.value(QStringLiteral("TSGoToLogo"));
    // Counted before the empty-path case, so clearing the path also cancels a pending preview:
    // request 1 is loading, clearing makes it 2, and 1 is dropped on arrival.
    const quint64 request = ++m_logoRequest;
    if (logoFilePath.isEmpty()) {
        const QImage icon = applicationIcon();
        if (item)
            item->setIcon(QIcon(QPixmap::fromImage(icon)));
        emit logoImageChanged(icon);
        return;
    }
    QPointer<TivWindowController> guard(this);
    TSBackgroundWork::start([guard, request, logoFilePath] {
        // The worker makes a QImage, as QPixmap belongs to the main thread; the guard is only
        // carried through here and tested there.
        const QImage image = previewImageForFile(logoFilePath, QSize(32, 24));
        dispatchMain([guard, request, image] {
            // A later request replaces this one.
            if (!guard || guard->m_logoRequest != request)
                return;
            // Looked up afresh, as the items may have changed during the load; the signal goes out
            // even without an item.
            if (QAction* item = guard->m_items.value(QStringLiteral("TSGoToLogo")))
                item->setIcon(QIcon(QPixmap::fromImage(image)));
            emit guard->logoImageChanged(image);
        });
    });
}

#include "moc_TivWindowController.cpp"
