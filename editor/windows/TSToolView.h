#pragma once

#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

#include <QAbstractButton>
class QToolButton;

// The strip's overflow indicator: the "openArrows" image; a click offers the
// buttons that do not fit as a menu.
class TSToolViewIndicator : public QLabel {
    Q_OBJECT
public:
    explicit TSToolViewIndicator(QWidget* parent = nullptr);
    void setHiddenItems(const QList<QAbstractButton*>& items);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QList<QPointer<QAbstractButton>> m_items;
};

// A horizontal strip of borderless image buttons, added and removed at run
// time; buttons that do not fit are hidden and the overflow indicator shows.
class TSToolView : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(QAbstractButton* sender)>;

    explicit TSToolView(QWidget* parent = nullptr);
    ~TSToolView() override;

    // The target of every button: a button does nothing once it is gone.
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    TSToolViewIndicator* menuButton() const { return m_menuButton; }

    // Type 0: the image alone, black title; type 1: the title beside the
    // image; others: the title below the image. Returns the new button.
    QToolButton* addButtonForTitle(const QString& title, const QImage& image, Action action, qint32 type, qint64 tag);
    // The first button with the tag.
    void removeButtonWithTag(qint64 tag);
    void removeButton(QAbstractButton* button);
    void removeAllButtons();
    bool isButtonActiveForTag(qint64 tag) const;
    // Packs the buttons from the left, 4 points apart.
    void resetButtonPositions();
    // Hides the buttons beyond the right edge, shows those that fit again.
    void updateView();
    QList<QAbstractButton*> hiddenItems() const;
    void setHiddenItems(const QList<QAbstractButton*>& items);

    // The buttons in strip order (the indicator is none of them).
    QList<QAbstractButton*> buttons() const;
    // Where a button stands or is moving to.
    QRect targetFrame(const QAbstractButton* button) const;
    // Duration of the moves of resetButtonPositions (0: none).
    static void setAnimationDuration(int milliseconds);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setup();
    void placeIndicator();

    QPointer<QObject> m_delegate;
    TSToolViewIndicator* m_menuButton = nullptr;
    QList<QPointer<QAbstractButton>> m_hiddenItems;
};
