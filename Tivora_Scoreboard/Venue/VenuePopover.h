#pragma once

#include <QFrame>
#include <QPointer>

// A popover: a frame that shows a content view next to an anchor and closes
// when the operator clicks elsewhere. The content is not owned: when the
// popover closes it goes back, hidden, to the parent it had, so one pane can
// serve every popover its owner opens.
class VenuePopover : public QFrame {
    Q_OBJECT
public:
    // Shows content below anchor (centred on it); the popover deletes itself
    // when closed.
    static VenuePopover* show(QWidget* content, QWidget* anchor);
    ~VenuePopover() override;

    QWidget* content() const { return m_content; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    VenuePopover(QWidget* content, QWidget* anchor);
    void giveBackContent();

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_home;
};
