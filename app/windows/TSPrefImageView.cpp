/*
 * Draws an image in a rounded well and pops up a menu on a click. The base class builds its menu
 * from actions handed to it, and the logo well overrides that menu and paints itself. The logo
 * path lives in the shared general settings. Choosing or dropping a file writes the path and then
 * calls refreshLogoImage, which loads a preview in the background and hands it to setLogoImage on
 * the main thread. A request counter shared by refresh and remove discards previews that arrive
 * late.
 */
#include "TSPrefImageView.h"

#include "TSGeometryFunctions.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include "TSBackgroundWork.h"
#include "TSFileDialogs.h"
#include "TSFileUtilities.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSImportHelper.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSUIColor.h"
#include "TivWindowController.h"

namespace {

using TSLocalized::L;

std::shared_ptr<TSGeneralSettings> settings() { return TSGeneralDataController::sharedController().generalSettings(); }

QPainterPath roundedPath(const QRectF& r)
{
    QPainterPath path;
    path.addRoundedRect(r, 6, 6);
    return path;
}

} // namespace

TSImageView::TSImageView(QWidget* parent) : QLabel(parent)
{
    m_strokeColor = TSUIColor::tsHighlightColor();
    m_fillColor = palette().color(QPalette::Mid);
    setAlignment(Qt::AlignCenter);
}

void TSImageView::setMouseIsOver(bool over)
{
    m_mouseIsOver = over;
    update();
}

// Builds a new menu at each call, with a stand-alone entry per hidden action. The list holds
// QPointers, so an action deleted since setHiddenItems reads as null and is skipped.
QMenu* TSImageView::menuForEvent()
{
    auto* menu = new QMenu(QStringLiteral("Tools"), this);
    for (auto it = m_hiddenItems.crbegin(); it != m_hiddenItems.crend(); ++it) {
        QAction* item = *it;
        if (!item)
            continue;
        const QString title = !item->iconText().isEmpty() ? item->iconText() : item->text();
        QAction* entry = menu->addAction(item->icon(), title.isEmpty() ? QStringLiteral("No Label") : title);
        // The entry forwards to the original action. With the item as context, the connection goes
        // away if the item is deleted while the menu is open.
        connect(entry, &QAction::triggered, item, &QAction::trigger);
    }
    return menu;
}

void TSImageView::mousePressEvent(QMouseEvent* event)
{
    // A virtual call, so the logo well shows its own menu from this same handler. popup returns at
    // once, so the menu has to outlive this function; deleting it on close keeps menus from piling
    // up as children of the view.
    QMenu* menu = menuForEvent();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(event->position().toPoint()));
}

// ---------------------------------------------------------------- logo well

TSPrefImageView::TSPrefImageView(QWidget* parent) : TSImageView(parent)
{
    setObjectName(QStringLiteral("logoImageView"));
    setAcceptDrops(true);
    setMinimumSize(160, 100);
    // The default chooser, which setFileChooser can replace. It runs modally and returns an empty
    // string on cancel, which addImage takes as no change.
    m_chooser = [this](const QString& prompt, const QString& title, const QStringList& types) {
        const QString folderKey = QStringLiteral("TSLastImageDirectory");
        QFileDialog panel(window(), title, TSFileDialogs::startDirectory(folderKey));
        panel.setOption(QFileDialog::DontUseNativeDialog);
        panel.setFileMode(QFileDialog::ExistingFile);
        panel.setLabelText(QFileDialog::Accept, prompt);
        QStringList patterns;
        for (const QString& type : types)
            patterns << QStringLiteral("*.") + type;
        // Types png and jpg with the title "Choose a logo" give "Choose a logo (*.png *.jpg)".
        panel.setNameFilter(QStringLiteral("%1 (%2)").arg(title, patterns.join(QLatin1Char(' '))));
        if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
            return QString();
        TSFileDialogs::rememberDirectory(folderKey, panel.selectedFiles().constLast());
        return panel.selectedFiles().constLast();
    };
    // Comes after setMinimumSize, so the preview is requested for at least 160 by 100.
    refreshLogoImage();
}

// Keeps the image as given for logoImage() and a scaled copy for painting. The copy is made for
// the widget's size at this moment: 160 by 100 asks for 152 by 92. A null image clears the pixmap,
// and the signal is emitted all the same.
void TSPrefImageView::setLogoImage(const QImage& image)
{
    m_logoImage = image;
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(TSSmoothlyScaledImage(image, size() - QSize(8, 8))));
    emit logoImageChanged(image);
}

void TSPrefImageView::refreshLogoImage()
{
    const QString path = settings()->logoFilePath();
    // Counted up before the path is looked at, so even an empty path outdates a preview still
    // loading. If file A is request 1 and file B request 2, A's late result finds 2 in m_request
    // and is dropped.
    const quint64 request = ++m_request;
    if (path.isEmpty()) {
        setLogoImage(TivWindowController::applicationIcon());
        return;
    }
    // Copied here because the background job must not touch the widget. The guard is likewise
    // tested only in the block sent to the main thread, where the view may be gone by then.
    const QSize size = this->size();
    QPointer<TSPrefImageView> guard(this);
    TSBackgroundWork::start([guard, request, path, size] {
        const QImage image = TivWindowController::previewImageForFile(path, size);
        dispatchMain([guard, request, image] {
            if (guard && guard->m_request == request)
                guard->setLogoImage(image);
        });
    });
}

QMenu* TSPrefImageView::menuForEvent()
{
    auto* menu = new QMenu(QStringLiteral("Logo"), this);
    menu->setObjectName(QStringLiteral("logoMenu"));
    if (!settings()->logoFilePath().isEmpty()) {
        connect(menu->addAction(L("TS_CHANGE_LOGO", "Change Logo…")), &QAction::triggered, this, &TSPrefImageView::addImage);
        connect(menu->addAction(L("TS_REMOVE_LOGO", "Remove Logo")), &QAction::triggered, this, &TSPrefImageView::removeImage);
        menu->addSeparator();
        connect(menu->addAction(L("TS_SHOW_IN_FINDER", "Show in File Manager")), &QAction::triggered, this,
                &TSPrefImageView::showInFinder);
    } else {
        connect(menu->addAction(L("TS_ADD_LOGO", "Add Logo…")), &QAction::triggered, this, &TSPrefImageView::addImage);
    }
    return menu;
}

// Serves both "Add" and "Change": the new path simply replaces the old one.
void TSPrefImageView::addImage()
{
    if (!m_chooser)
        return;
    const QStringList types = TSImportHelper::imageFileTypes() + TSImportHelper::videoFileTypes();
    const QString path = m_chooser(L("TS_CHOOSE", "Choose"), L("TS_CHOOSE_LOGO", "Choose a logo"), types);
    if (path.isEmpty())
        return;
    settings()->setLogoFilePath(path);
    refreshLogoImage();
}

void TSPrefImageView::removeImage()
{
    // The empty string, not none.
    settings()->setLogoFilePath(QString::fromLatin1(""));
    // refreshLogoImage is not called here, so the count is raised by hand; otherwise a preview
    // still loading would bring the removed logo back.
    ++m_request;
    setLogoImage(TivWindowController::applicationIcon());
}

void TSPrefImageView::showInFinder() { RevealFileInFinder(settings()->logoFilePath(), this); }

// Returns false and leaves the setting untouched when no local file passes the import check.
bool TSPrefImageView::dropFileURLs(const QList<QUrl>& urls)
{
    QList<QVariant> items;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            items.append(url);
    const QStringList files = ValidFilesFromImport(items);
    if (files.isEmpty())
        return false;
    settings()->setLogoFilePath(files.constLast());
    refreshLogoImage();
    return true;
}

// Accepts any URLs; whether one of them can be imported is decided only at the drop.
void TSPrefImageView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    setMouseIsOver(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TSPrefImageView::dragLeaveEvent(QDragLeaveEvent*) { setMouseIsOver(false); }

void TSPrefImageView::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the highlight is cleared here, whether or not
    // the files are taken.
    setMouseIsOver(false);
    if (event->mimeData()->hasUrls() && dropFileURLs(event->mimeData()->urls())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Replaces QLabel's painting altogether, so the centring is worked out here. The outline is
// stroked after the image, which would otherwise cover its inner half.
void TSPrefImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 3 pixel outline reaches 1.5 pixels beyond the path, so an inset of 2 keeps it inside the
    // widget.
    const QRectF inset = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QPainterPath path = roundedPath(inset);
    painter.fillPath(path, fillColor());
    if (!pixmap().isNull()) {
        const QPixmap pm = pixmap();
        // In a 160 by 100 widget the centre is (80, 50), so a 152 by 92 pixmap starts at (4, 4).
        const QPointF origin(inset.center().x() - pm.width() / 2.0, inset.center().y() - pm.height() / 2.0);
        painter.save();
        // Clips the image to the rounded corners; the restore lifts the clip before the outline
        // and arrow are drawn.
        painter.setClipPath(path);
        painter.drawPixmap(origin, pm);
        painter.restore();
    }
    if (mouseIsOver())
        painter.strokePath(path, QPen(strokeColor(), 3));
    // A small downward arrow marks the menu.
    const QRectF r = inset.adjusted(4, 4, -4, -4);
    QPainterPath arrow;
    arrow.moveTo(r.right() - 12, r.bottom() - 8);
    arrow.lineTo(r.right() - 2, r.bottom() - 8);
    arrow.lineTo(r.right() - 7, r.bottom());
    arrow.closeSubpath();
    painter.fillPath(arrow, palette().color(QPalette::Dark));
}

#include "moc_TSPrefImageView.cpp"
