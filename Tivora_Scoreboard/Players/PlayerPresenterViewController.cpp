/*
 * Builds the pane that presents one player: a card with Show and Clear buttons and a message line,
 * a notice for when nobody is selected, and a footer. The view accessors create their widget on
 * first use and return the same one afterwards, so they can be called in any order, even before
 * loadView() puts the parts together. Card requests go to m_triggerDelegate and the inspector
 * request to m_delegate; a click without the matching delegate does nothing.
 */
#include "PlayerPresenterViewController.h"

#include "PlayerImageView.h"
#include "PlayerProtocols.h"
#include "PlayersModuleLook.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Keeps its content at 9/16 of its width. It has no layout of its own: a
// layout would answer for its height instead of heightForWidth().
class AspectBox : public QWidget {
public:
    AspectBox(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
    {
        content->setParent(this);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Layouts ask for heightForWidth() when the size policy carries this flag as well, so the
        // override alone would not be enough.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Integer division rounds down: 320 gives 180, 160 gives 90, and 100 gives 56.
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }
    QSize minimumSizeHint() const override { return {160, heightForWidth(160)}; }

protected:
    // With no layout in the box, the content gets its size here and nowhere else; without this
    // line the card would not follow the pane.
    void resizeEvent(QResizeEvent*) override { m_content->setGeometry(rect()); }

private:
    QWidget* m_content;
};

void styleMessageLabel(QLabel* label, const QColor& colour, int pointSize)
{
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    // Ignoring the width hint keeps a long message from widening the pane; the label takes the
    // width it is given and wraps.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A narrow window (the module detached) takes the message on more lines.
    label->setWordWrap(true);
}

} // namespace

PlayerPresenterViewController::PlayerPresenterViewController(QObject* parent) : SportsPanelController(parent) {}

PlayerPresenterViewController::~PlayerPresenterViewController() = default;

PlayerImageView* PlayerPresenterViewController::cardView()
{
    if (!m_cardView) {
        m_cardView = new PlayerImageView;
        // The image view turns drops on in its constructor; the card here is for display, so they
        // are turned off again.
        m_cardView->setAcceptDrops(false);
        m_cardView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_cardView->setImage(PlayersModuleLook::genericUserImage().toImage());
    }
    return m_cardView;
}

QPushButton* PlayerPresenterViewController::showButton()
{
    if (!m_showButton) {
        m_showButton = new QPushButton(PlayersModuleLook::text("TS_SHOW", "Show"));
        m_showButton->setMinimumWidth(60);
        connect(m_showButton, &QPushButton::clicked, this, &PlayerPresenterViewController::showCard);
    }
    return m_showButton;
}

QPushButton* PlayerPresenterViewController::clearButton()
{
    if (!m_clearButton) {
        m_clearButton = new QPushButton(PlayersModuleLook::text("TS_CLEAR", "Clear"));
        m_clearButton->setMinimumWidth(60);
        connect(m_clearButton, &QPushButton::clicked, this, &PlayerPresenterViewController::clearCard);
    }
    return m_clearButton;
}

QLabel* PlayerPresenterViewController::messageTextField()
{
    if (!m_messageTextField) {
        m_messageTextField = PlayersModuleLook::makeLabel(QString());
        // A dark red on the panel's light grey: legible (above 4.5:1).
        styleMessageLabel(m_messageTextField, QColor(160, 16, 16), 16);
    }
    return m_messageTextField;
}

QPushButton* PlayerPresenterViewController::showInspectorButton()
{
    if (!m_showInspectorButton) {
        m_showInspectorButton = new QPushButton;
        m_showInspectorButton->setFlat(true);
        m_showInspectorButton->setFixedSize(18, 18);
        m_showInspectorButton->setIcon(m_showInspectorButton->style()->standardIcon(QStyle::SP_ArrowLeft));
        connect(m_showInspectorButton, &QPushButton::clicked, this, &PlayerPresenterViewController::showInspector);
    }
    return m_showInspectorButton;
}

QLabel* PlayerPresenterViewController::noSelectionLabel()
{
    if (!m_noSelectionLabel) {
        m_noSelectionLabel = PlayersModuleLook::makeLabel(
            PlayersModuleLook::text("TS_NO_PLAYER_SELECTED", "No player has been selected."));
        // Dark grey on the panel's light grey: legible (above 4.5:1).
        styleMessageLabel(m_noSelectionLabel, PlayersModuleLook::grey(0.25), 22);
    }
    return m_noSelectionLabel;
}

QWidget* PlayerPresenterViewController::playerView()
{
    if (!m_playerView) {
        m_playerView = new QWidget;
        auto* layout = new QVBoxLayout(m_playerView);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setSpacing(20);
        // The box becomes the card's parent, so the card is destroyed together with the player
        // view.
        layout->addWidget(new AspectBox(cardView(), m_playerView));
        // Two buttons of equal width, 20 apart, centred under the card.
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(20);
        buttons->addStretch(1);
        buttons->addWidget(showButton());
        buttons->addWidget(clearButton());
        buttons->addStretch(1);
        // The captions come from PlayersModuleLook::text(), so their widths are measured. Hints of
        // 72 and 64 make both minimums 72; hints of 50 and 44 leave both at 60.
        const int width = qMax(showButton()->sizeHint().width(), clearButton()->sizeHint().width());
        showButton()->setMinimumWidth(qMax(60, width));
        clearButton()->setMinimumWidth(qMax(60, width));
        layout->addLayout(buttons);
        layout->addWidget(messageTextField());
        // Maximum stops the player view from growing taller than its hint, so spare height stays
        // below the message instead of spreading the rows apart.
        m_playerView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    return m_playerView;
}

QWidget* PlayerPresenterViewController::footerView()
{
    if (!m_footerView) {
        QHBoxLayout* row = nullptr;
        m_footerView = PlayersModuleLook::makeFooter(&row);
        // Kept because addStatusView() inserts into this row later.
        m_footerLayout = row;
        m_footerLayout->setSpacing(20);
        // The stretch pushes the inspector button to the trailing edge and leaves the leading side
        // free for status views.
        m_footerLayout->addStretch(1);
        m_footerLayout->addWidget(showInspectorButton(), 0, Qt::AlignVCenter);
    }
    return m_footerView;
}

QWidget* PlayerPresenterViewController::loadView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    auto* panel = new QWidget(view);
    panel->setMinimumWidth(200);
    PlayersModuleLook::setBackgroundWhite(panel, 0.8);
    auto* panelLayout = new QGridLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(playerView(), 0, 0, Qt::AlignTop);
    auto* noticeArea = new QVBoxLayout;
    noticeArea->setContentsMargins(0, 60, 0, 0);
    noticeArea->addWidget(noSelectionLabel(), 0, Qt::AlignTop);
    // The notice shares grid cell (0, 0) with the player view, so the two lie on top of each
    // other, and hiding one of them decides which is seen. The margin of 60 sets the notice down
    // from the top edge.
    panelLayout->addLayout(noticeArea, 0, 0, Qt::AlignTop);
    panelLayout->setRowStretch(0, 1);
    layout->addWidget(panel, 1);
    layout->addWidget(footerView());
    return view;
}

void PlayerPresenterViewController::viewDidLoad()
{
    // The pane starts without a player: hiding the card side leaves the notice alone in the shared
    // cell.
    playerView()->setHidden(true);
    m_showPlayerCard = false;
    showInspectorButton()->setHidden(true);
}

void PlayerPresenterViewController::showCard()
{
    if (!m_triggerDelegate)
        return;
    // The delegate answers with text only when there is something to tell the user; an empty
    // optional leaves the message line as it is.
    if (const std::optional<QString> message = m_triggerDelegate->showPlayerCard())
        showMessage(*message);
}

void PlayerPresenterViewController::clearCard()
{
    if (m_triggerDelegate)
        m_triggerDelegate->clearPlayerCard();
}

void PlayerPresenterViewController::showInspector()
{
    if (m_delegate)
        m_delegate->showInspector();
}

// Shows text now and clears the line after messageDuration. The timer is tied to this controller,
// so the callback does not run once the controller is destroyed.
void PlayerPresenterViewController::showMessage(const QString& text)
{
    messageTextField()->setText(text);
    // A later message does not cancel an earlier clearing.
    QTimer::singleShot(messageDuration, this, [this] { clearMessage(); });
}

void PlayerPresenterViewController::clearMessage() { messageTextField()->setText(QString()); }

void PlayerPresenterViewController::addStatusView(QWidget* view)
{
    if (!view)
        return;
    // Called for its side effect: m_footerLayout is set when the footer is first built, and the
    // next line needs it.
    footerView();
    // Index 0 lies before the stretch, and a later view goes in front of earlier ones: adding A
    // and then B gives B, A, stretch, inspector button.
    m_footerLayout->insertWidget(0, view, 0, Qt::AlignVCenter);
}

#include "moc_PlayerPresenterViewController.cpp"
