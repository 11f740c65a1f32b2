#include "AddPopOverViewController.h"

#include "TSLocalizedString.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

AddPopOverViewController::AddPopOverViewController(const QString& itemWord, QAbstractButton* addButton)
    : m_text(TSLocalizedString(QStringLiteral("TS_CLICK_HERE_TO_ADD")) + itemWord), m_addButton(addButton)
{
}

AddPopOverViewController::~AddPopOverViewController() { delete m_popOver.data(); }

void AddPopOverViewController::showPopOver()
{
    if (!m_addButton || !m_addButton->parentWidget())
        return;
    delete m_popOver.data();
    m_popOver = new QFrame(m_addButton->window(), Qt::Popup);
    m_popOver->setAttribute(Qt::WA_DeleteOnClose);
    m_popOver->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(m_popOver);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(new QLabel(m_text));
    m_popOver->adjustSize();
    const QPoint below = m_addButton->mapToGlobal(QPoint(0, m_addButton->height()));
    m_popOver->move(below);
    m_popOver->show();
}
