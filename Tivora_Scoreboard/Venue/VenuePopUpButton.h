#pragma once

#include <QComboBox>
#include <QVariant>

#include <functional>

// A pop-up button: a combo box whose items carry a title, a represented
// object, an enabled state, an image and an on/off state, with a call made
// just before its menu opens.
class VenuePopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit VenuePopUpButton(QWidget* parent = nullptr);

    void addItemWithTitle(const QString& title, const QVariant& representedObject = QVariant(), bool enabled = true);
    void addSeparatorItem();
    // The first item with the title, or -1.
    int indexOfItemWithTitle(const QString& title) const;
    QString itemTitle(int index) const { return itemText(index); }
    void setItemTitle(int index, const QString& title) { setItemText(index, title); }
    QVariant representedObject(int index) const { return itemData(index); }
    bool isItemEnabled(int index) const;
    void setItemEnabled(int index, bool enabled);
    bool isSeparatorItem(int index) const;
    // The name of the item's image (see VenueImageView); empty for none.
    QString itemImageName(int index) const;
    void setItemImageName(int index, const QString& name);
    bool itemState(int index) const;
    void setItemState(int index, bool on);
    // -1 selects no item.
    void selectItemAtIndex(int index) { setCurrentIndex(index); }
    int indexOfSelectedItem() const { return currentIndex(); }

    void setMenuWillOpen(std::function<void()> call) { m_menuWillOpen = std::move(call); }
    void showPopup() override;

private:
    std::function<void()> m_menuWillOpen;
};
