#pragma once

#include <QMenu>
#include <QPointer>

class QAbstractButton;

// A menu that knows the pop-up button it belongs to.
class TSPopupButtonMenu : public QMenu {
    Q_OBJECT
public:
    explicit TSPopupButtonMenu(QWidget* parent = nullptr) : QMenu(parent) {}
    QAbstractButton* popupButton() const { return m_popupButton; }
    void setPopupButton(QAbstractButton* button) { m_popupButton = button; }

private:
    QPointer<QAbstractButton> m_popupButton;
};
