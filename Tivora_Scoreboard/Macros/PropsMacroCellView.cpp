/*
 * Turns a user's click on a table check box into addOverlay or removeOverlay on the delegate.
 */
#include "PropsMacroCellView.h"

#include <QCheckBox>
#include <QHBoxLayout>

PropsMacroCellView::PropsMacroCellView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Selected"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    m_checkBox = new QCheckBox;
    layout->addWidget(m_checkBox, 0, Qt::AlignCenter);
    // clicked, unlike toggled, is not emitted by setChecked, so setting the box from code leaves
    // the macro alone.
    connect(m_checkBox, &QCheckBox::clicked, this, [this](bool on) { updatePropSelection(on); });
}

void PropsMacroCellView::updatePropSelection(bool on)
{
    if (!m_propUUID || !m_delegate)
        return;
    if (on)
        m_delegate->addOverlay(*m_propUUID);
    else
        m_delegate->removeOverlay(*m_propUUID);
}

#include "moc_PropsMacroCellView.cpp"
