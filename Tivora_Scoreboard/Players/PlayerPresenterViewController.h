#pragma once

#include "SportsPanelController.h"

#include <QPointer>

class PlayerImageView;
class PlayerTriggerDelegate;
class PlayerUIDelegate;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The middle pane of the players module: the preview of the selected
// player's card with Show and Clear buttons and a red line that says why a
// card was refused; a notice in place of the preview while no player is
// selected; and a footer with the data-link status at the left and, while
// the inspector is hidden, the button that brings it back.
class PlayerPresenterViewController : public SportsPanelController {
    Q_OBJECT
public:
    explicit PlayerPresenterViewController(QObject* parent = nullptr);
    ~PlayerPresenterViewController() override;

    PlayerUIDelegate* delegate() const { return m_delegate; }
    void setDelegate(PlayerUIDelegate* delegate) { m_delegate = delegate; }
    PlayerTriggerDelegate* triggerDelegate() const { return m_triggerDelegate; }
    void setTriggerDelegate(PlayerTriggerDelegate* delegate) { m_triggerDelegate = delegate; }

    // Whether a player is selected and the preview shown; the module view
    // keeps playerView() and noSelectionLabel() in step with it.
    bool showPlayerCard() const { return m_showPlayerCard; }
    void setShowPlayerCard(bool show) { m_showPlayerCard = show; }

    QWidget* playerView();
    // The card preview (the module view sets its image).
    PlayerImageView* cardView();
    QPushButton* showButton();
    QPushButton* clearButton();
    QLabel* messageTextField();
    QPushButton* showInspectorButton();
    QLabel* noSelectionLabel();
    QWidget* footerView();

    void showCard();
    void clearCard();
    void showInspector();

    // Shows text in the message line; each call clears the line 5 seconds later.
    void showMessage(const QString& text);
    void clearMessage();
    static constexpr int messageDuration = 5000;

    // Puts view into the footer, 20 points from its leading edge.
    void addStatusView(QWidget* view);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    PlayerUIDelegate* m_delegate = nullptr;
    PlayerTriggerDelegate* m_triggerDelegate = nullptr;
    bool m_showPlayerCard = false;
    QPointer<QWidget> m_playerView;
    QPointer<PlayerImageView> m_cardView;
    QPointer<QPushButton> m_showButton;
    QPointer<QPushButton> m_clearButton;
    QPointer<QLabel> m_messageTextField;
    QPointer<QPushButton> m_showInspectorButton;
    QPointer<QLabel> m_noSelectionLabel;
    QPointer<QWidget> m_footerView;
    QPointer<QHBoxLayout> m_footerLayout;
};
