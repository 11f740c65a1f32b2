#include "AddPopOverViewController.h"

#include "TSLocalizedString.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {
// Closes the hint at the next click anywhere; the click goes on to what it
// was aimed at (the add button among others), as a popup's would not.
class CloseOnNextClick : public QObject {
public:
    explicit CloseOnNextClick(QWidget* hint) : QObject(hint), m_hint(hint) { qApp->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && m_hint && m_hint->isVisible())
            m_hint->close();
        return false;
    }

private:
    QWidget* m_hint;
};
} // namespace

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
    // A frame inside the button's window, not a popup: a popup would take
    // the first click for itself.
    QWidget* window = m_addButton->window();
    m_popOver = new QFrame(window);
    m_popOver->setObjectName(QStringLiteral("addPopOver"));
    m_popOver->setAttribute(Qt::WA_DeleteOnClose);
    m_popOver->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_popOver->setAutoFillBackground(true);
    m_popOver->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(m_popOver);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(new QLabel(m_text));
    m_popOver->adjustSize();
    QPoint below = m_addButton->mapTo(window, QPoint(0, m_addButton->height()));
    // Inside the window, even for a button at its edge.
    below.setX(std::clamp(below.x(), 0, std::max(0, window->width() - m_popOver->width())));
    below.setY(std::clamp(below.y(), 0, std::max(0, window->height() - m_popOver->height())));
    m_popOver->move(below);
    new CloseOnNextClick(m_popOver);
    m_popOver->show();
    m_popOver->raise();
}
