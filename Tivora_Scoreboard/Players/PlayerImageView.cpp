/*
 * Fits a picture into a label and turns a drop into a stored path plus a signal. New images and
 * resizes both go through updatePixmap(), which scales from the full-size m_image, so repeated
 * resizing loses no detail. A drop leaves m_image untouched.
 */
#include "PlayerImageView.h"

#include "TSGeometryFunctions.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>

PlayerImageView::PlayerImageView(QWidget* parent) : QLabel(parent)
{
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // An explicit minimum overrides the label's own hint, which follows the pixmap; without it a
    // layout could not shrink the well below its picture.
    setMinimumSize(1, 1);
}

void PlayerImageView::setImage(const QImage& image)
{
    m_image = image;
    updatePixmap();
}

void PlayerImageView::updatePixmap()
{
    if (m_image.isNull()) {
        clear();
        return;
    }
    const QSize area = contentsRect().size();
    // With no room yet, the picture goes in unscaled until resizeEvent() runs this again.
    if (area.isEmpty()) {
        setPixmap(QPixmap::fromImage(m_image));
        return;
    }
    setPixmap(QPixmap::fromImage(TSSmoothlyScaledImage(m_image, area)));
}

void PlayerImageView::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updatePixmap();
}

bool PlayerImageView::performDragOperation(const QMimeData* data)
{
    if (!data)
        return false;
    // Stays invalid when no URL is local: dropping a bare image clears an earlier path, and
    // action() is still sent.
    QVariant path;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            path = url.toLocalFile();
            break;
        }
    }
    m_representedObject = path;
    return true;
}

// Offered for what an editable image well takes: files and images.
void PlayerImageView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (isEnabled() && data && (data->hasUrls() || data->hasImage()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PlayerImageView::dragMoveEvent(QDragMoveEvent* event)
{
    if (isEnabled())
        event->acceptProposedAction();
    else
        event->ignore();
}

void PlayerImageView::dropEvent(QDropEvent* event)
{
    if (!performDragOperation(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit action(this);
}

#include "moc_PlayerImageView.cpp"
