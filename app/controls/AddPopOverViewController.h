#pragma once

#include <QPointer>
#include <QAbstractButton>
#include <QFrame>
#include <QString>

#include <memory>


// The hint beside an add button: "Click here to add" followed by the item
// word, in a transient pop-up that closes on the next click.
class AddPopOverViewController {
public:
    AddPopOverViewController(const QString& itemWord, QAbstractButton* addButton);
    ~AddPopOverViewController();
    AddPopOverViewController(const AddPopOverViewController&) = delete;
    AddPopOverViewController& operator=(const AddPopOverViewController&) = delete;

    static std::unique_ptr<AddPopOverViewController> initWith(const QString& itemWord, QAbstractButton* addButton)
    {
        return std::make_unique<AddPopOverViewController>(itemWord, addButton);
    }

    QString text() const { return m_text; }
    // Shows the hint at the button; nothing when the button is gone or has
    // no parent.
    void showPopOver();
    QFrame* popOver() const { return m_popOver; }

private:
    QString m_text;
    QPointer<QAbstractButton> m_addButton;
    QPointer<QFrame> m_popOver;
};
