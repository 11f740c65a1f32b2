#include "VenuePopover.h"

#include <QHideEvent>
#include <QVBoxLayout>

VenuePopover::VenuePopover(QWidget* content, QWidget* anchor)
    : QFrame(anchor ? anchor->window() : nullptr, Qt::Popup), m_content(content), m_home(content->parentWidget())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    content->show();
}

VenuePopover::~VenuePopover() { giveBackContent(); }

VenuePopover* VenuePopover::show(QWidget* content, QWidget* anchor)
{
    if (!content)
        return nullptr;
    auto* popover = new VenuePopover(content, anchor);
    popover->adjustSize();
    if (anchor)
        popover->move(anchor->mapToGlobal(QPoint(anchor->width() / 2 - popover->width() / 2, anchor->height())));
    popover->QFrame::show();
    return popover;
}

void VenuePopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    giveBackContent();
}

void VenuePopover::giveBackContent()
{
    if (!m_content || m_content->parentWidget() != this)
        return;
    m_content->hide();
    if (layout())
        layout()->removeWidget(m_content);
    m_content->setParent(m_home);
}

#include "moc_VenuePopover.cpp"
