/*
 * Builds the About window on first use and opens one of two views in an area below its buttons. A
 * button press goes through toggleContent(), which reads the view's parent to tell whether it is
 * in the area, then adds, swaps or removes it; animateHeight() drives the area's fixed height, and
 * the window's layout follows. The two view controllers outlive each showing, so a view is taken
 * out of the area without being deleted. The acknowledgment entries share one URL opener and each
 * holds the controller of its own licence window.
 */
#include "AboutWindowController.h"

#include <QKeyEvent>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "TSAboutStrings.h"
#include "TSScrollViews.h"
#include "TSURLOpener.h"
#include "TivWindowController.h"
#include "TSWindowPlacement.h"

using TSAboutStrings::baseString;

namespace {

// One opener for all entries, held in a function-local static so that it exists whenever first
// asked for. setURLOpener() assigns through the returned reference; with an empty function the
// Website button does nothing.
std::function<void(const QUrl&)>& urlOpener()
{
    static std::function<void(const QUrl&)> opener = [](const QUrl& url) { TSURLOpener::open(url, QApplication::activeWindow()); };
    return opener;
}

// Starts from the application's font, so only size and weight differ from the rest of the program.
QFont aboutFont(qreal size, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

// The label has no parent yet: the layout it is added to gives it one, and with that an owner.
QLabel* makeLabel(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The About window: its frame is kept when it closes.
class AboutWindow : public QWidget {
public:
    // With CustomizeWindowHint only the listed decorations are asked for: a title bar and a close
    // button, no minimise or maximise. The delete-on-close attribute is not set, so closing hides
    // the window and the controller's pointer stays valid.
    AboutWindow() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {}

protected:
    // Escape closes it, as it closes the program's other windows.
    void keyPressEvent(QKeyEvent* event) override
    {
        // Only a bare Escape closes; with a modifier held the key goes on to QWidget.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

} // namespace

// ---------------------------------------------------------------- entry

void AcknowledgmentView::setURLOpener(std::function<void(const QUrl&)> opener) { urlOpener() = std::move(opener); }

AcknowledgmentView::AcknowledgmentView(ScoreboardAcknowledgment acknowledgment, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AcknowledgmentView"));
    m_info = ScoreboardAcknowledgments::info(acknowledgment);
    m_title = m_info->title;
    m_author = m_info->author;
    m_details = m_info->description;
    m_url = m_info->url;

    m_titleLabel = makeLabel(m_title, "titleLabel");
    m_titleLabel->setFont(aboutFont(18));
    m_authorLabel = makeLabel(QStringLiteral("by ") + m_author, "authorLabel");
    QFont author = aboutFont(14, QFont::Light);
    author.setItalic(true);
    m_authorLabel->setFont(author);
    // Without an author the label would read just "by ", so it is hidden.
    m_authorLabel->setVisible(!m_author.isEmpty());
    m_detailsLabel = makeLabel(m_details, "detailsLabel");
    m_detailsLabel->setWordWrap(true);
    m_detailsLabel->setFont(aboutFont(14));
    // Every line wraps inside the list's width: a long title or author
    // would otherwise widen the whole list past its window's edge.
    for (QLabel* label : {m_titleLabel, m_authorLabel, m_detailsLabel}) {
        label->setWordWrap(true);
        // Minimum makes the height hint a lower bound, so the layout may stretch a wrapped text
        // but not cut its lines off.
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

    m_websiteButton = new QPushButton(baseString(QStringLiteral("Website")));
    m_websiteButton->setObjectName(QStringLiteral("websiteButton"));
    m_websiteButton->setFlat(true);
    m_licenseButton = new QPushButton(baseString(QStringLiteral("License")));
    m_licenseButton->setObjectName(QStringLiteral("licenseButton"));
    m_licenseButton->setFlat(true);
    // A hidden License button still takes its place in the layout.
    QSizePolicy keep = m_licenseButton->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_licenseButton->setSizePolicy(keep);
    m_licenseButton->setVisible(m_info->license.has_value());
    connect(m_websiteButton, &QPushButton::clicked, this, &AcknowledgmentView::clickAction);
    connect(m_licenseButton, &QPushButton::clicked, this, &AcknowledgmentView::viewLicense);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_authorLabel);
    layout->addWidget(m_detailsLabel);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_websiteButton);
    buttons->addWidget(m_licenseButton);
    buttons->addStretch(1);
    layout->addSpacing(4);
    layout->addLayout(buttons);
}

void AcknowledgmentView::clickAction()
{
    // An entry may have no address, and the opener may be empty: either way the click does
    // nothing.
    if (m_url && urlOpener())
        urlOpener()(*m_url);
}

void AcknowledgmentView::viewLicense()
{
    if (!m_info)
        return;
    // The entry holds one licence window controller at a time: assigning a new one destroys any
    // still held.
    m_licenseWindowController = std::make_unique<LicenseWindowController>(*m_info);
    connect(m_licenseWindowController.get(), &LicenseWindowController::windowWillClose, this,
            &AcknowledgmentView::windowWillClose);
    TSWindowPlacement::openWindowAndCenterIfNeeded(m_licenseWindowController->window(), LicenseWindowController::frameName,
                                                   QRect());
}

// Runs inside the controller's own signal, so deleting it here would destroy the sender during the
// emission. release() empties the member at once, and the event loop deletes the object later.
void AcknowledgmentView::windowWillClose()
{
    // The window is closing: it goes once the close is over.
    if (m_licenseWindowController)
        m_licenseWindowController.release()->deleteLater();
}

// ---------------------------------------------------------------- list

AcknowledgmentsViewController::AcknowledgmentsViewController()
    : m_acknowledgments(ScoreboardAcknowledgments::allCases())
{
}

// A view still inside the About window may already have been deleted with it; the QPointer is then
// null and the delete does nothing.
AcknowledgmentsViewController::~AcknowledgmentsViewController() { delete m_view.data(); }

QWidget* AcknowledgmentsViewController::view()
{
    if (m_view)
        return m_view;
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("AcknowledgmentsView"));
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list starts at the top of its clip view.
    m_scrollView = new FlippedClipView(m_view);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The entries take the list's width, so that their descriptions wrap inside it.
    m_scrollView->setWidgetResizable(true);
    m_stackView = new QWidget;
    m_stackView->setObjectName(QStringLiteral("stackView"));
    auto* stack = new QVBoxLayout(m_stackView);
    stack->setSpacing(3);
    // The layout is already set on m_stackView, so each entry becomes its direct child, which is
    // what entries() searches for.
    for (ScoreboardAcknowledgment a : m_acknowledgments)
        stack->addWidget(new AcknowledgmentView(a));
    // Takes up the spare height when the entries are shorter than the area, so they stay together
    // at the top.
    stack->addStretch(1);
    m_scrollView->setWidget(m_stackView);
    layout->addWidget(m_scrollView);
    return m_view;
}

// Empty until view() has built the list.
QList<AcknowledgmentView*> AcknowledgmentsViewController::entries() const
{
    return m_stackView ? m_stackView->findChildren<AcknowledgmentView*>(QString(), Qt::FindDirectChildrenOnly)
                       : QList<AcknowledgmentView*>();
}

void AcknowledgmentsViewController::viewWillAppear()
{
    if (m_scrollView)
        m_scrollView->verticalScrollBar()->setValue(0);
}

// ---------------------------------------------------------------- window

AboutWindowController::AboutWindowController(QObject* parent) : QObject(parent)
{
    m_appName = baseString(QStringLiteral("productLabel"));
    // The three values are put in by one arg() call, so a "%1" inside one of them is not replaced
    // again. For example "Version", "2.1" and "57" give "Version 2.1 (57)".
    m_version = QStringLiteral("%1 %2 (%3)").arg(baseString(QStringLiteral("versionLabel")),
                                                TSAboutStrings::shortVersionString(), TSAboutStrings::bundleVersion());
    m_copyright = TSAboutStrings::format(baseString(QStringLiteral("copyrightLabel")), {TSAboutStrings::copyrightYearString()});
}

AboutWindowController::~AboutWindowController()
{
    // Goes before the members do: the window takes a list view shown in it along, which clears the
    // list controller's QPointer before that controller's destructor deletes what is left.
    delete m_window.data();
}

QWidget* AboutWindowController::window()
{
    if (!m_createdWindow)
        loadWindow();
    return m_window;
}

void AboutWindowController::showWindow()
{
    // show() alone would not bring forward a window that is already open behind others, hence the
    // raise and the activation.
    QWidget* w = window();
    w->show();
    w->raise();
    w->activateWindow();
}

EULA::ViewController* AboutWindowController::licenseViewController()
{
    // Kept once made, so that opening the area again shows the same view, and toggleContent() can
    // compare its parent.
    if (!m_licenseViewController)
        m_licenseViewController = std::make_unique<EULA::ViewController>();
    return m_licenseViewController.get();
}

AcknowledgmentsViewController* AboutWindowController::acknowledgmentsViewController()
{
    if (!m_acknowledgmentsViewController)
        m_acknowledgmentsViewController = std::make_unique<AcknowledgmentsViewController>();
    return m_acknowledgmentsViewController.get();
}

void AboutWindowController::loadWindow()
{
    m_window = new AboutWindow;
    m_window->setObjectName(QStringLiteral("AboutWindow"));
    m_window->setWindowTitle(QString());
    m_createdWindow = true;

    m_iconImageView = new DraggableImageView;
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setPixmap(QPixmap::fromImage(TivWindowController::applicationIcon())
                                   .scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_iconImageView->setFixedHeight(120);
    m_nameLabel = makeLabel(m_appName, "nameLabel");
    m_nameLabel->setFont(aboutFont(24));
    m_versionLabel = makeLabel(m_version, "versionLabel");
    m_versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_versionLabel->setFont(aboutFont(16, QFont::Thin));
    m_copyrightLabel = makeLabel(m_copyright, "copyrightLabel");
    m_copyrightLabel->setFont(aboutFont(10, QFont::Thin));
    m_licenseButton = new QPushButton(baseString(QStringLiteral("License")));
    m_licenseButton->setObjectName(QStringLiteral("licenseButton"));
    // A checkable button flips itself on each click, before clicked is emitted; toggleContent()
    // then sets both buttons to match the area, so exactly the shown view's button is down.
    m_licenseButton->setCheckable(true);
    m_acknowledgmentsButton = new QPushButton(baseString(QStringLiteral("acknowledgments")));
    m_acknowledgmentsButton->setObjectName(QStringLiteral("acknowledgmentsButton"));
    m_acknowledgmentsButton->setCheckable(true);
    // The buttons' state is set by the actions, not by the click itself.
    connect(m_licenseButton, &QPushButton::clicked, this, &AboutWindowController::licenseAction);
    connect(m_acknowledgmentsButton, &QPushButton::clicked, this, &AboutWindowController::acknowledgmentsAction);
    m_container = new QWidget;
    m_container->setObjectName(QStringLiteral("additionalContentContainer"));
    // Starts closed. The area's height is only ever set as a fixed one, so its content cannot push
    // it open before the animation does.
    m_container->setFixedHeight(0);
    m_containerLayout = new QVBoxLayout(m_container);
    m_containerLayout->setContentsMargins(0, 0, 0, 0);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(0);
    // The icon spans all five rows of the text column, whose third row is only a 20 pixel gap.
    grid->addWidget(m_iconImageView, 0, 0, 5, 1, Qt::AlignTop);
    grid->addWidget(m_nameLabel, 0, 1);
    grid->addWidget(m_versionLabel, 1, 1);
    grid->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 1);
    grid->addWidget(m_copyrightLabel, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(8);
    buttons->addWidget(m_acknowledgmentsButton, 1);
    buttons->addWidget(m_licenseButton, 1);
    grid->addLayout(buttons, 4, 1, Qt::AlignBottom);
    auto* outer = new QVBoxLayout(m_window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(grid);
    outer->addWidget(m_container);
    // Ties the window to its layout's size hint: each animation step that changes the area's
    // height resizes the window too, and the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    m_window->setMinimumWidth(460);
    m_window->adjustSize();
    // Comes after adjustSize(), as centring needs the final size. It happens once, at loading, so
    // reopening does not centre the window again.
    TSWindowPlacement::centerWeightedOverMainWindow(m_window);
}

void AboutWindowController::licenseAction()
{
    toggleContent(licenseViewController()->view(), m_licenseButton, m_acknowledgmentsButton);
}

void AboutWindowController::acknowledgmentsAction()
{
    AcknowledgmentsViewController* list = acknowledgmentsViewController();
    QWidget* view = list->view();
    // The toggle comes before the parent test: being added to the area's layout is what gives the
    // list its parent.
    toggleContent(view, m_acknowledgmentsButton, m_licenseButton);
    if (view->parentWidget())
        list->viewWillAppear();
}

void AboutWindowController::toggleContent(QWidget* view, QPushButton* pressed, QPushButton* other)
{
    // The parent serves as the "shown" flag: views are made without one, get the container when
    // added and lose it when taken out. A view that is still collapsing counts as shown, because
    // it is removed only at the animation's end.
    if (view->parentWidget()) {
        hideContent();
        pressed->setChecked(false);
    } else {
        showContent(view);
        pressed->setChecked(true);
    }
    other->setChecked(false);
}

void AboutWindowController::showContent(QWidget* view)
{
    // The area holds at most one view, so item 0 is the one shown.
    QLayoutItem* first = m_containerLayout->count() > 0 ? m_containerLayout->itemAt(0) : nullptr;
    if (first && first->widget()) {
        // Swapped in place, at the height the area has.
        QWidget* old = first->widget();
        // The layout hands back the item that held the old view: it is ours.
        delete m_containerLayout->replaceWidget(old, view);
        old->hide();
        // Clears the "shown" mark that toggleContent() reads, and keeps the old view from being
        // deleted with the container.
        old->setParent(nullptr);
        view->show();
        return;
    }
    m_containerLayout->addWidget(view);
    view->show();
    // Comes after addWidget(), since animateHeight() reads the layout's first item for the width
    // needed.
    animateHeight(contentHeight, nullptr);
}

void AboutWindowController::hideContent()
{
    // The view stays in place while the area shrinks and is taken out only once the height is 0.
    animateHeight(0, [this] {
        while (QLayoutItem* item = m_containerLayout->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->setParent(nullptr);
            }
            // takeAt() passes on ownership of the item. Deleting it leaves the widget alive, which
            // its view controller keeps for the next showing.
            delete item;
        }
    });
}

void AboutWindowController::animateHeight(int height, std::function<void()> completion)
{
    // An animation stopped before its end emits no finished signal, so its completion is dropped.
    // The new one starts from whatever height the area has reached.
    if (m_animation)
        m_animation->stop();
    // Grown, the window stays on its screen: no taller than the screen
    // holds (title bar and borders included), and moved up where its foot
    // would pass the screen's.
    const int rest = m_window->height() - m_container->height();
    // Closing (height 0) skips the limits, or the lower bound of 120 would keep the area open.
    if (const QScreen* screen = m_window->screen(); screen && height > 0) {
        const QMargins frame = TSWindowPlacement::frameMarginsOf(m_window);
        // With 400 asked, a 30 pixel title bar, no bottom border and a rest of 200, a screen with
        // 600 available gives 600 - 30 - 200 = 370, so the area opens to 370. With 300 available
        // the sum is 70, and the lower bound makes it 120.
        height = std::max(120, std::min(height, screen->availableGeometry().height() - frame.top() - frame.bottom() - rest));
    }
    // Stored after the limits and before the animation, so additionalContentHeight() tells the
    // final height at once.
    m_targetHeight = height;
    // The size the window takes once grown: as wide as the view shown asks.
    QSize size(m_window->width(), rest + height);
    if (QLayoutItem* shown = m_containerLayout->count() > 0 ? m_containerLayout->itemAt(0) : nullptr)
        size.setWidth(std::max(size.width(), shown->sizeHint().width()));
    // The window is moved before it grows, judged by its final rectangle. Only the difference is
    // applied to pos(): an inside at y 500 that should be at 300 moves a frame at 470 to 270.
    const QRect grown(m_window->geometry().topLeft(), size);
    // The point is the inside's; move() places the frame.
    if (const QPoint at = TSWindowPlacement::placeOnScreenAt(m_window, grown); at != grown.topLeft())
        m_window->move(m_window->pos() + (at - grown.topLeft()));
    auto* animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setDuration(animationMs);
    animation->setStartValue(m_container->height());
    animation->setEndValue(height);
    // The container is the connection's context, so no step reaches it after its deletion.
    connect(animation, &QVariantAnimation::valueChanged, m_container,
            [container = m_container](const QVariant& value) { container->setFixedHeight(value.toInt()); });
    connect(animation, &QVariantAnimation::finished, this, [completion = std::move(completion)] {
        if (completion)
            completion();
    });
    // The animation deletes itself when it ends or is stopped, and the QPointer m_animation then
    // becomes null by itself.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

#include "moc_AboutWindowController.cpp"
