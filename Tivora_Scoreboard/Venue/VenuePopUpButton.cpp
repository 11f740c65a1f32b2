#include "VenuePopUpButton.h"

#include <QStandardItemModel>

#include "VenueImageView.h"

namespace {
constexpr int imageNameRole = Qt::UserRole + 1;
}

VenuePopUpButton::VenuePopUpButton(QWidget* parent) : QComboBox(parent) {}

void VenuePopUpButton::addItemWithTitle(const QString& title, const QVariant& representedObject, bool enabled)
{
    addItem(title, representedObject);
    setItemEnabled(count() - 1, enabled);
}

void VenuePopUpButton::addSeparatorItem() { insertSeparator(count()); }

int VenuePopUpButton::indexOfItemWithTitle(const QString& title) const
{
    for (int i = 0; i < count(); ++i) {
        if (!isSeparatorItem(i) && itemText(i) == title)
            return i;
    }
    return -1;
}

bool VenuePopUpButton::isItemEnabled(int index) const
{
    const auto* items = qobject_cast<const QStandardItemModel*>(model());
    const QStandardItem* item = items ? items->item(index) : nullptr;
    return item && item->isEnabled();
}

void VenuePopUpButton::setItemEnabled(int index, bool enabled)
{
    auto* items = qobject_cast<QStandardItemModel*>(model());
    if (QStandardItem* item = items ? items->item(index) : nullptr)
        item->setEnabled(enabled);
}

bool VenuePopUpButton::isSeparatorItem(int index) const
{
    return itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

QString VenuePopUpButton::itemImageName(int index) const { return itemData(index, imageNameRole).toString(); }

void VenuePopUpButton::setItemImageName(int index, const QString& name)
{
    if (index < 0 || index >= count())
        return;
    setItemData(index, name.isEmpty() ? QVariant() : QVariant(name), imageNameRole);
    setItemIcon(index, VenueImageView::namedImage(name));
}

bool VenuePopUpButton::itemState(int index) const { return itemData(index, Qt::CheckStateRole).toInt() == Qt::Checked; }

void VenuePopUpButton::setItemState(int index, bool on) { setItemData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole); }

void VenuePopUpButton::showPopup()
{
    if (m_menuWillOpen)
        m_menuWillOpen();
    QComboBox::showPopup();
}

#include "moc_VenuePopUpButton.cpp"
