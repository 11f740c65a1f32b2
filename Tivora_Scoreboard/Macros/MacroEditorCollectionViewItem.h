#pragma once

#include <QPointer>

#include <memory>

#include "TSObject.h"
#include "TSView.h"

class QLabel;
class TSSportsMacro;
class TSSportsMacroImageView;

// One macro of the macro editor's grid: its picture (a drop target) above
// its title, kept up to date with the macro. A selected item has a 6-point
// border.
class MacroEditorCollectionViewItem : public TSView {
    Q_OBJECT
public:
    explicit MacroEditorCollectionViewItem(QWidget* parent = nullptr);
    ~MacroEditorCollectionViewItem() override;

    std::shared_ptr<TSSportsMacro> representedObject() const { return m_macro.lock(); }
    void setRepresentedObject(const std::shared_ptr<TSSportsMacro>& macro);
    TSSportsMacroImageView* imageView() const { return m_imageView; }
    QLabel* titleLabel() const { return m_titleLabel; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

private:
    void updateFromMacro();

    std::weak_ptr<TSSportsMacro> m_macro;
    TSSportsMacroImageView* m_imageView = nullptr;
    QLabel* m_titleLabel = nullptr;
    bool m_selected = false;
    TSObservation m_imageObservation;
    TSObservation m_titleObservation;
};
