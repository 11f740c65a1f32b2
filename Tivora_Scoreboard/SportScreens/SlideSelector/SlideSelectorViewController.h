#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

class QScrollArea;
class QToolButton;
class QWidget;

// A scrollable column of picture buttons, one per slide; clicking one posts
// "TSSportsSlideSelectionDidChange" with the button's tag under the user-info
// key "index" (notification objects are sender addresses, not values).
// It knows nothing of slides: it gets (title, image) pairs and reports tags.
class SlideSelectorViewController {
public:
    SlideSelectorViewController() = default;
    ~SlideSelectorViewController();
    SlideSelectorViewController(const SlideSelectorViewController&) = delete;
    SlideSelectorViewController& operator=(const SlideSelectorViewController&) = delete;

    static constexpr int buttonWidth = 160;
    static constexpr int buttonHeight = 120;
    static constexpr int spacing = 8;
    static constexpr int maximumHeight = 600;

    // One button per pair, in order, tagged 0, 1, 2, ...; the buttons belong
    // to the caller until they are handed over with setButtonArray.
    static QList<QToolButton*> makeSlideButtons(const QList<QPair<QString, QImage>>& entries);
    // Set once, before the view is loaded; the selector takes the buttons over.
    void setButtonArray(const QList<QToolButton*>& buttons);
    const QList<QToolButton*>& buttonArray() const { return m_buttonArray; }

    QWidget* view();
    QScrollArea* scrollView();
    QWidget* stackView();

    static void selectSlide(const QToolButton* sender);

private:
    QList<QToolButton*> m_buttonArray;
    QPointer<QWidget> m_view;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_stackView;
};
