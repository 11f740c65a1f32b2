#pragma once

#include "TSDocumentLayoutView.h"

// The slide column of the slide editor: one column, no sections, its height
// following its contents; Space, Right and Down trigger the next slide,
// Left and Up the previous one.
class TSEditorLayoutView : public TSDocumentLayoutView {
    Q_OBJECT
public:
    explicit TSEditorLayoutView(QWidget* parent = nullptr);
    void resize() override;
    using QWidget::resize;
    QSize sizeHint() const override;
    QSizeF intrinsicContentSize() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
