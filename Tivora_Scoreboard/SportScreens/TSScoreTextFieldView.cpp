#include "TSScoreTextFieldView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr Qt::WindowFlags popoverFlags = Qt::Tool | Qt::FramelessWindowHint;
}

// A window of the field's window, not a popup above every window: the
// window system keeps it with the main window, so an output window over the
// main window is not covered by it.
TSSportsScorePopoverViewController::TSSportsScorePopoverViewController(TSScoreTextFieldView* representedObject)
    : QWidget(representedObject ? representedObject->window() : nullptr, popoverFlags), m_representedObject(representedObject)
{
    setObjectName(QStringLiteral("TSSportsScorePopOver"));
    // Transient: it closes when the focus goes elsewhere.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (isVisible() && now && now != this && !isAncestorOf(now))
            hide();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_textField = new QLineEdit;
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setMinimumWidth(80);
    m_textField->installEventFilter(this);
    layout->addWidget(m_textField);
    if (m_representedObject)
        m_textField->setText(m_representedObject->stringValue());
}

void TSSportsScorePopoverViewController::commit()
{
    if (m_representedObject)
        m_representedObject->setStringValue(m_textField->text());
}

bool TSSportsScorePopoverViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Another window coming up (the output window, a dialog) ends the editing.
    if (event->type() == QEvent::Show && isVisible())
        if (auto* other = qobject_cast<QWindow*>(watched);
            other && other != windowHandle() && other->type() != Qt::Popup && other->type() != Qt::ToolTip) {
            hide();
            return false;
        }
    if (watched == m_textField && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
            return false; // editing keys, also with the selection extended
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab:
            commit();
            return true;
        default:
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSSportsScorePopoverViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    qApp->installEventFilter(this);
}

void TSSportsScorePopoverViewController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSSportsScorePopoverViewController::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
    // One popover for one editing: its window goes with it.
    deleteLater();
    // Editing ends with the popover; the field's owner reads the field.
    if (m_representedObject)
        m_representedObject->performClick();
}

TSScoreTextFieldView::TSScoreTextFieldView(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

TSScoreTextFieldView::~TSScoreTextFieldView()
{
    // The popover belongs to the window, not to the field: it goes too, and
    // tells this field nothing more.
    if (m_popOver) {
        m_popOver->forgetField();
        m_popOver->hide();
        m_popOver->deleteLater();
    }
}

void TSScoreTextFieldView::setStringValue(const QString& value)
{
    setText(value);
    if (m_popOver && m_popOver->isVisible())
        m_popOver->hide();
}

void TSScoreTextFieldView::performClick()
{
    if (m_action)
        m_action(this);
}

void TSScoreTextFieldView::openPopover()
{
    if (m_popOver && m_popOver->isVisible())
        return;
    // A hidden one is on its way out (deleted after its editing ended).
    m_popOver = new TSSportsScorePopoverViewController(this);
    m_popOver->textField()->setText(stringValue());
    m_popOver->adjustSize();
    m_popOver->move(mapToGlobal(QPoint(width(), (height() - m_popOver->height()) / 2)));
    m_popOver->show();
    // The typed keys go to the popover, not to the main window's key handling.
    m_popOver->raise();
    m_popOver->activateWindow();
    m_popOver->textField()->setFocus();
    m_popOver->textField()->selectAll();
}

void TSScoreTextFieldView::mousePressEvent(QMouseEvent*) { openPopover(); }

#include "moc_TSScoreTextFieldView.cpp"
