#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// The two-sided switch of the sport screens: a rounded dark bar with a
// light knob over its left or right half, showing the selected side's label.
// A press flips the side and sends the action.
class TSSportsTabView : public QWidget {
    Q_OBJECT
public:
    explicit TSSportsTabView(QWidget* parent = nullptr);

    bool firstSelected() const { return m_firstSelected; }
    // Stores the flag and redraws; sends no action. Selects a side again
    // after setNoneSelected().
    void setFirstSelected(bool first);
    // Neither side (no team has possession): no knob and no label; a press
    // then selects the first side.
    bool noneSelected() const { return m_noneSelected; }
    void setNoneSelected();
    // The label the switch shows: the selected side's, empty for none.
    QString shownLabel() const;
    QString firstLabel() const { return m_firstLabel; }
    // An empty label is replaced by the side's default ("TS_HOME", "TS_VISITOR").
    void setFirstLabel(const QString& label);
    QString secondLabel() const { return m_secondLabel; }
    void setSecondLabel(const QString& label);
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    void setAction(std::function<void(TSSportsTabView*)> action) { m_action = std::move(action); }

    // The knob's rectangle for the current side.
    QRectF knobRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_firstSelected = true;
    bool m_noneSelected = false;
    QPointer<QObject> m_delegate;
    QString m_firstLabel;
    QString m_secondLabel;
    std::function<void(TSSportsTabView*)> m_action;
};
