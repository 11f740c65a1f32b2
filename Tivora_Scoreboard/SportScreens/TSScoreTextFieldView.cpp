#include "TSScoreTextFieldView.h"

#include <QKeyEvent>
#include <QVBoxLayout>

TSSportsScorePopoverViewController::TSSportsScorePopoverViewController(TSScoreTextFieldView* representedObject)
    : QWidget(representedObject, Qt::Popup), m_representedObject(representedObject)
{
    setObjectName(QStringLiteral("TSSportsScorePopOver"));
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

void TSSportsScorePopoverViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Editing ends with the popover; the field's owner reads the field.
    if (m_representedObject)
        m_representedObject->performClick();
}

TSScoreTextFieldView::TSScoreTextFieldView(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

TSScoreTextFieldView::~TSScoreTextFieldView() = default;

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
    if (!m_popOver)
        m_popOver = new TSSportsScorePopoverViewController(this);
    m_popOver->textField()->setText(stringValue());
    m_popOver->adjustSize();
    m_popOver->move(mapToGlobal(QPoint(width(), (height() - m_popOver->height()) / 2)));
    m_popOver->show();
    m_popOver->textField()->setFocus();
    m_popOver->textField()->selectAll();
}

void TSScoreTextFieldView::mousePressEvent(QMouseEvent*) { openPopover(); }
