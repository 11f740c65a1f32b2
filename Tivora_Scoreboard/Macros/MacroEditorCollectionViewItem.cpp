/*
 * Shows a macro's image above its title in one grid cell and refreshes both when either changes.
 * setRepresentedObject swaps the macro together with its two observations, and the shown image and
 * title are set in updateFromMacro. The item itself holds the macro only weakly, so once the macro
 * is gone the next update blanks the cell.
 */
#include "MacroEditorCollectionViewItem.h"

#include "TSSportsMacro.h"
#include "TSSportsMacroImageView.h"
#include "TSUIColor.h"

#include <QLabel>
#include <QVBoxLayout>

MacroEditorCollectionViewItem::MacroEditorCollectionViewItem(QWidget* parent) : TSView(parent)
{
    setObjectName(QStringLiteral("MacroEditorItem"));
    setColorOne(TSUIColor::tsDarkGrayColor());
    setCornerRadius(6);
    setBorderColor(TSUIColor::tsSelectedColor());
    // The border goes round every side; the selection gives it its width.
    setBorderType(qint64(TSViewBorderType::Left) | qint64(TSViewBorderType::Right) | qint64(TSViewBorderType::Top)
                  | qint64(TSViewBorderType::Bottom));
    setBorderWidth(0);
    auto* layout = new QVBoxLayout(this);
    // As wide as the selection border that setSelected turns on.
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    m_imageView = new TSSportsMacroImageView;
    m_imageView->setObjectName(QStringLiteral("macroImageView"));
    layout->addWidget(m_imageView, 1);
    m_titleLabel = new QLabel;
    m_titleLabel->setObjectName(QStringLiteral("macroTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_titleLabel->setPalette(palette);
    layout->addWidget(m_titleLabel);
}

MacroEditorCollectionViewItem::~MacroEditorCollectionViewItem() = default;

void MacroEditorCollectionViewItem::setRepresentedObject(const std::shared_ptr<TSSportsMacro>& macro)
{
    m_macro = macro;
    // Replaces the previous macro's observations before new ones are made, so a null macro leaves
    // none held.
    m_imageObservation = TSObservation();
    m_titleObservation = TSObservation();
    m_imageView->setRepresentedObject(macro);
    if (macro) {
        // The callbacks reach the item through a QPointer, which turns null when the widget is
        // destroyed, so a late change does nothing.
        QPointer<MacroEditorCollectionViewItem> self(this);
        auto update = [self](const TSKeyValueChange&) {
            if (self)
                self->updateFromMacro();
        };
        m_imageObservation = macro->observe(QStringLiteral("image"), update);
        m_titleObservation = macro->observe(QStringLiteral("title"), update);
    }
    // Fills the cell at once instead of waiting for a change, and empties it for a null macro.
    updateFromMacro();
}

void MacroEditorCollectionViewItem::updateFromMacro()
{
    const std::shared_ptr<TSSportsMacro> macro = m_macro.lock();
    m_imageView->setImage(macro ? macro->image() : QImage());
    m_titleLabel->setText(macro ? macro->title().value_or(QString()) : QString());
}

void MacroEditorCollectionViewItem::setSelected(bool selected)
{
    m_selected = selected;
    setBorderWidth(selected ? 6 : 0);
}

#include "moc_MacroEditorCollectionViewItem.cpp"
