#pragma once

#include <QStackedWidget>

// The inspector's pages, one shown at a time. Its preferred width is that of
// the scroll view around it (0 without one), its height its own.
class TSInspectorTabView : public QStackedWidget {
    Q_OBJECT
public:
    explicit TSInspectorTabView(QWidget* parent = nullptr);
    QSize intrinsicContentSize() const;
    QSize sizeHint() const override;
    // The enclosing scroll view ended a live resize.
    void viewDidEndLiveResize() { updateGeometry(); }

protected:
    bool event(QEvent* event) override;
};
