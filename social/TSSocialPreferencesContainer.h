#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QVariantAnimation>

// The panes of the module's preferences side by side in one container: the
// chosen pane's left edge at the container's, every other one a container's
// width to the left. Choosing a pane slides them in one linear animation.
class TSSocialPreferencesContainer : public QWidget {
    Q_OBJECT
public:
    static constexpr int slideDuration = 200;

    explicit TSSocialPreferencesContainer(QWidget* parent = nullptr);
    void addWidget(QWidget* pane);
    int count() const { return int(m_panes.size()); }
    QWidget* widget(int index) const { return m_panes.value(index); }
    int currentIndex() const { return m_current; }
    QWidget* currentWidget() const { return widget(m_current); }
    // The pane's left edge against the container's.
    int leftEdge(int index) const { return m_edges.value(index); }
    // Slides to the pane (at once when the container is not shown).
    void setCurrentIndex(int index);
    bool isSliding() const { return m_slide != nullptr; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    QList<QWidget*> m_panes;
    QList<int> m_edges;
    int m_current = -1;
    QPointer<QVariantAnimation> m_slide;
};
