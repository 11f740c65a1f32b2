/*
 * Runs the social-media module: it searches for posts, lets the operator sort them into a results
 * list and an approved list, and puts them on the output. Posts from a search or a stream enter
 * through handleResults(), which drops those already held in the results, approved or disapproved
 * list. The item lists hold the truth and the two tables follow them: a change edits the list
 * first, then animates the matching row, and a full reload, at once or delayed, brings rows and
 * list back in step. Single posts reach the output through fireItem(), whether fired by hand or by
 * a timer, while fireSlideForCue() can also put several on one slide. The controller works before
 * its view exists, so code that touches widgets checks them for null.
 */
#include "TSSocialMediaController.h"

#include "TSAtomicFile.h"
#include "TSCGBackground.h"
#include "TSDisplaySlide.h"
#include "TSDocumentCue.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSImageNamed.h"
#include "TSLayoutRenderer.h"
#include "TSLocalizedString.h"
#include "TSPaths.h"
#include "TSPresentationDocument.h"
#include "TSRendererHelper.h"
#include "TSScreenPlacement.h"
#include "TSSocialItemViews.h"
#include "TSSocialMediaCueController.h"
#include "TSTemplateDocument.h"
#include "TSTransitionController.h"
#include "TSTwitterConnection.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSApprovedItemsFile.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TivDocumentController.h"

#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QNetworkInformation>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

Q_LOGGING_CATEGORY(lcSocialModule, "social.module")

namespace {

TSUserDefaults& socialDefaults() { return TSUserDefaults::standardUserDefaults(); }

// Returns a reference to the pointer itself, so creation, destruction and the destructor all
// change the same variable.
TSSocialMediaController*& sharedInstance()
{
    static TSSocialMediaController* instance = nullptr;
    return instance;
}

QString htmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

// The cell text: hashtags and mentions coloured when asked.
QString cellText(const QString& text)
{
    // The setting is compared as an integer with exactly 1; with another value the text is only
    // escaped.
    if (socialDefaults().integerForKey(QStringLiteral("TSHightlightHashtagsUsers")) != 1)
        return htmlEscaped(text);
    auto ranges = TSSocialHighlightRanges(text);
    // The ranges arrive with the hashtags first and the mentions after them, while the loop below
    // walks the text once from left to right, so they are sorted by start position.
    std::sort(ranges.begin(), ranges.end());
    QString html;
    qsizetype at = 0;
    const QString colour = TSSocialHighlightColor().name();
    for (const auto& [start, length] : ranges) {
        // A range that starts inside text already written is skipped, so no character is written
        // twice.
        if (start < at)
            continue;
        // Each piece is escaped after it has been cut out, because the ranges count characters of
        // the raw text and escaping first would shift them. For "Hi #a @b" the ranges are (3,2)
        // and (6,2): "Hi " stays plain, "#a" is coloured, the space is plain, "@b" is coloured,
        // and the tail from position 8 is empty.
        html += htmlEscaped(text.mid(at, start - at));
        html += QStringLiteral("<span style=\"color:%1\">").arg(colour) + htmlEscaped(text.mid(start, length))
                + QStringLiteral("</span>");
        at = start + length;
    }
    return html + htmlEscaped(text.mid(at));
}

// An invalid date gives an empty string, so the cell shows nothing instead of a made-up day. A
// valid one is converted to local time before its day and its time are formatted, as the
// conversion can change the day.
QString cellDate(const QDateTime& date)
{
    if (!date.isValid())
        return QString();
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QLocale::LongFormat).isEmpty()
               ? QString()
               : locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QLatin1Char(' ')
                     + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace

// The first call with a host creates the controller, and later calls return the same one whatever
// host they pass. With a null host it only looks, and returns null when there is no controller
// yet. The pointer is set after the constructor has returned, so code run by the constructor can't
// reach the controller through this call.
TSSocialMediaController* TSSocialMediaController::sharedController(TSModuleHost* host)
{
    TSSocialMediaController*& instance = sharedInstance();
    if (!instance && host)
        instance = new TSSocialMediaController(host);
    return instance;
}

void TSSocialMediaController::destroySharedController()
{
    delete sharedInstance();
    sharedInstance() = nullptr;
}

// Sets up everything that doesn't need widgets; makeContentView() builds those later. The order
// matters at the end: item classes are registered and both connections made before
// restoreApprovedItems() runs, since restoring builds posts and fetches their pictures through the
// Twitter connection.
TSSocialMediaController::TSSocialMediaController(TSModuleHost* host)
    : TSModuleViewController(host, moduleNibNameOfClass(), 6)
{
    setShouldShowInSheet(false);
    TSSocialItem::registerXMLClass();
    TSTweet::registerXMLClass();
    TSSocialMediaCueController::registerInputController();
    m_twitterConnection = new TSTwitterConnection(this);
    m_socialConnection = new TSSocialMediaConnection(this);
    // The lambda counts when it is asked, so the connection gets the number of tweets in the
    // results list at that moment.
    m_twitterConnection->setCurrentTweetCountProvider([this] { return currentTweetCount(); });
    m_playImage = TSImageNamed(QStringLiteral("play"));
    m_pauseImage = TSImageNamed(QStringLiteral("pause"));

    connect(m_twitterConnection, &TSSocialMediaConnection::networkActivityChanged, this, [this](bool active) {
        if (m_searchProgressIndicator)
            m_searchProgressIndicator->setVisible(active);
    });
    // The Twitter connection's template feeds only the menus, while the other connection's
    // template also supplies the multi-post slide, so its handlers below refresh both.
    connect(m_twitterConnection, &TSSocialMediaConnection::templateDocChanged, this, [this] { updateTemplateMenus(); });
    connect(m_socialConnection, &TSSocialMediaConnection::templateDocChanged, this, [this] {
        updateTemplateMenus();
        updateMultiPostSlide();
    });
    connect(m_socialConnection, &TSSocialMediaConnection::selectedTemplateSlideIndexChanged, this, [this] {
        updateTemplateMenus();
        updateMultiPostSlide();
    });
    connect(m_twitterConnection, &TSSocialMediaConnection::loginStateChanged, this, [this] { updateLoginViews(); });
    // A stream can also end without a click on the button, so the button goes back to Play on the
    // connection's own signal.
    connect(m_twitterConnection, &TSTwitterConnection::streamStopped, this, [this] {
        setButtonImage(m_playPauseSearchButton, false);
    });

    m_observations.push_back(socialDefaults().observe(QStringLiteral("TSSocialMediaLoopDelay"), [this](const QVariant&, const QVariant&) {
        if (m_outputLoopTimer || m_loopTimer) {
            stopOutputLoop();
            startOutputLoop();
        }
    }));
    auto& center = TSNotificationCenter::defaultCenter();
    // Keeps the token of each observer in m_notificationTokens, which the destructor empties. The
    // action is copied into the stored lambda, because the parameter is gone once add() returns.
    auto add = [&](const char* name, std::function<void()> action) {
        m_notificationTokens.push_back(center.addObserverForName(QString::fromLatin1(name), nullptr,
                                                                 [action](const TSNotification&) { action(); }));
    };
    add("TSClearAllNotification", [this] { socialMediaShouldClear(); });
    add("TSClearPropsNotification", [this] { socialMediaShouldClear(); });
    // Approved posts are written once more at quitting, which catches removals, as those don't
    // save by themselves.
    add("NSApplicationWillTerminateNotification", [this] { saveApprovedItems(); });
    add("StartSocialMediaSlideShow", [this] {
        startOutputLoop();
    });
    add("StopSocialMediaSlideShow", [this] { stopOutputLoop(); });

    restoreApprovedItems();
    // Called even though restoreApprovedItems() updates the counter too, because that method
    // returns early when saving is off or no file exists; the counter then still gets its "-- of
    // 0".
    setNumberOfApprovedItems();
    newFile();
    m_scollItem = std::make_shared<TSSocialItem>();
    if (socialDefaults().boolForKey(popUpWindowKey()) && isWindowed())
        showModule();
}

// Clears the shared pointer only when it points at this object. The stored observers capture this,
// so they are released before the document is removed. The timers need no handling here: they are
// children of the controller and are deleted with it.
TSSocialMediaController::~TSSocialMediaController()
{
    if (sharedInstance() == this)
        sharedInstance() = nullptr;
    m_notificationTokens.clear();
    m_observations.clear();
    if (m_documentCue && m_documentCue->document())
        TivDocumentController::sharedDocumentController().removeDocument(m_documentCue->document());
}

void TSSocialMediaController::loadDataFile()
{
    m_twitterConnection->loadDataFile();
    m_socialConnection->loadDataFile();
}

// Counts the results list only; approved posts and items of other kinds are left out.
qint64 TSSocialMediaController::currentTweetCount() const
{
    return std::count_if(m_availableItems.begin(), m_availableItems.end(),
                         [](const TSSocialItemPtr& item) { return std::dynamic_pointer_cast<TSTweet>(item) != nullptr; });
}

int TSSocialMediaController::searchType() const { return m_twitterConnection->isLoggedIn() ? 1 : 0; }

// ---- view

void TSSocialMediaController::setButtonImage(QPushButton* button, bool playing)
{
    // The loops can be started and stopped by notifications before the view has been built, and
    // then there is no button to change.
    if (!button)
        return;
    // The picture shows what a click will do, not the present state: pause while playing, play
    // while stopped.
    const QImage& image = playing ? m_pauseImage : m_playImage;
    button->setIcon(QIcon(QPixmap::fromImage(image)));
    button->setText(playing ? tr("Pause") : tr("Play"));
    // The icon can't be asked which picture it was made from, so the name is kept as a property
    // that tells the button's state.
    button->setProperty("TSImageName", playing ? QStringLiteral("pause") : QStringLiteral("play"));
}

// Builds the search bar, the two lists, the bottom bar and the preferences popover, then fills
// them from the controller's present state. That last part is needed because posts, templates,
// sign-in and loops can all have changed before the view was first asked for.
QWidget* TSSocialMediaController::makeContentView()
{
    if (QLabel* title = titleTextField())
        title->setText(tr("Social Media"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("TSSocialMediaControllerView"));
    m_content = content;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The search bar.
    auto* searchBar = new TSCGBackground(content);
    searchBar->setObjectName(QStringLiteral("socialSearchBar"));
    searchBar->setFillColor(QColor::fromRgbF(0.1f, 0.6f, 0.9f, 1.0f));
    auto* bar = new QHBoxLayout(searchBar);
    m_searchField = new QLineEdit(searchBar);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(tr("Search: #hashtag, @account"));
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { searchFieldAction(); });
    m_searchProgressIndicator = new QProgressBar(searchBar);
    m_searchProgressIndicator->setObjectName(QStringLiteral("searchProgressIndicator"));
    // A range of 0 to 0 makes Qt draw a busy indicator without a percentage, which fits transfers
    // of unknown length.
    m_searchProgressIndicator->setRange(0, 0);
    m_searchProgressIndicator->setMaximumWidth(60);
    // The networkActivityChanged signal only reports changes, so a transfer already running has to
    // be read here.
    m_searchProgressIndicator->setVisible(m_twitterConnection->networkActivity());
    m_playPauseSearchButton = new QPushButton(searchBar);
    m_playPauseSearchButton->setObjectName(QStringLiteral("playPauseSearchButton"));
    m_playPauseSearchButton->setToolTip(tr("Start or stop following the search"));
    setButtonImage(m_playPauseSearchButton, false);
    connect(m_playPauseSearchButton, &QPushButton::clicked, this, [this] { playPauseSearch(); });
    m_preferencesButton = new QPushButton(tr("Settings"), searchBar);
    m_preferencesButton->setObjectName(QStringLiteral("preferencesButton"));
    connect(m_preferencesButton, &QPushButton::clicked, this, [this] { showPrefsPopover(); });
    bar->addWidget(m_searchField, 1);
    bar->addWidget(m_searchProgressIndicator);
    bar->addWidget(m_playPauseSearchButton);
    bar->addWidget(m_preferencesButton);
    layout->addWidget(searchBar);

    // The two lists.
    auto* splitter = new QSplitter(Qt::Horizontal, content);
    // Makes one titled list. The table is handed back through the reference, and the header layout
    // is returned so that each caller can add its own buttons to the right of the title.
    auto column = [&](const QString& title, TSSocialTableView*& table, const char* name) {
        auto* box = new QWidget(splitter);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(4, 4, 4, 4);
        auto* header = new QHBoxLayout;
        header->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(title), box));
        header->addStretch(1);
        v->addLayout(header);
        table = new TSSocialTableView(box);
        table->setObjectName(QString::fromLatin1(name));
        v->addWidget(table, 1);
        return header;
    };
    TSSocialTableView* available = nullptr;
    TSSocialTableView* approved = nullptr;
    QHBoxLayout* availableHeader = column(tr("Search Results"), available, "availableItemsTable");
    QHBoxLayout* approvedHeader = column(tr("Approved"), approved, "approvedItemsTable");
    m_availableItemsTable = available;
    m_approvedItemsTable = approved;
    auto* clearResults = new QPushButton(tr("Clear"), content);
    clearResults->setObjectName(QStringLiteral("clearSearchResultsButton"));
    connect(clearResults, &QPushButton::clicked, this, [this] { clearSearchResults(); });
    availableHeader->addWidget(clearResults);
    m_approvedCounterField = new QLabel(content);
    m_approvedCounterField->setObjectName(QStringLiteral("approvedCounterField"));
    approvedHeader->addWidget(m_approvedCounterField);
    auto* clearShown = new QPushButton(tr("Clear Shown"), content);
    clearShown->setObjectName(QStringLiteral("clearDisplayedItemsButton"));
    connect(clearShown, &QPushButton::clicked, this, [this] { clearDisplayedItems(); });
    approvedHeader->addWidget(clearShown);
    auto* clearApprovedButton = new QPushButton(tr("Clear"), content);
    clearApprovedButton->setObjectName(QStringLiteral("clearApprovedButton"));
    connect(clearApprovedButton, &QPushButton::clicked, this, [this] { clearApproved(); });
    approvedHeader->addWidget(clearApprovedButton);
    // The row is looked up when the click arrives, so rows inserted or removed since the view was
    // built don't matter. The modifier keys are read at the same moment and decide between
    // selecting and firing.
    connect(available, &QListWidget::itemClicked, this, [this, available](QListWidgetItem* item) {
        availableTableAction(available->row(item), QGuiApplication::keyboardModifiers());
    });
    // The counter text contains the selected row, so it has to follow the selection as well as the
    // size of the list.
    connect(approved, &QListWidget::currentRowChanged, this, [this](int) { setNumberOfApprovedItems(); });
    layout->addWidget(splitter, 1);

    // The bottom bar: output, templates, transition.
    auto* bottom = new TSCGBackground(content);
    bottom->setObjectName(QStringLiteral("socialBottomBar"));
    bottom->setFillColor(QColor::fromRgbF(0.38f, 0.38f, 0.38f, 1.0f));
    auto* b = new QHBoxLayout(bottom);
    m_outputButton = new QPushButton(bottom);
    m_outputButton->setObjectName(QStringLiteral("outputButton"));
    m_outputButton->setToolTip(tr("Start or stop showing the approved posts in turn"));
    // The loop may already be running, started by the StartSocialMediaSlideShow notification
    // before the view existed.
    setButtonImage(m_outputButton, isOutputLoopRunning());
    connect(m_outputButton, &QPushButton::clicked, this, [this] { startStopOutputLoop(); });
    b->addWidget(m_outputButton);
    // Makes the button without a menu; updateTemplateMenus(), called at the end of this method,
    // installs the menu and the chosen slide's title.
    auto popUp = [&](const char* name, const QString& title) {
        auto* button = new QPushButton(title, bottom);
        button->setObjectName(QString::fromLatin1(name));
        b->addWidget(new QLabel(title, bottom));
        b->addWidget(button);
        return button;
    };
    m_twitterTemplatePopUp = popUp("twitterTemplatePopUp", tr("Template"));
    m_twitterMediaTemplatePopUp = popUp("twitterMediaTemplatePopUp", tr("Photo Template"));
    m_multiPostTemplatePopUp = popUp("multiPostTemplatePopUp", tr("Multi-Post Template"));
    // The transition of the shown posts: the main chooser, bound to the stored default.
    m_transitionButton = new QPushButton(bottom);
    m_transitionButton->setObjectName(QStringLiteral("transitionButton"));
    m_transitionButton->setToolTip(tr("The transition of the posts shown on the output"));
    // The transition controller is made once and kept; a rebuilt view only hands it a new button.
    if (!m_transitionController)
        m_transitionController = TSTransitionController::mainTransitionController(this);
    m_transitionController->setTransitionPopUpButton(m_transitionButton);
    m_transitionController->bindToUserDefaultsWithKey(QStringLiteral("TSSocialMediaTransitionObject"));
    b->addStretch(1);
    b->addWidget(new QLabel(tr("Transition"), bottom));
    b->addWidget(m_transitionButton);
    layout->addWidget(bottom);

    // Comes before updateLoginViews(), because the account label and the login button are made in
    // here.
    buildPreferences(content);
    updateTemplateMenus();
    updateLoginViews();
    reloadAvailableTable();
    reloadApprovedTable();
    setNumberOfApprovedItems();
    return content;
}

// Builds the popover with its section list on the left and a pane for each section on the right.
// Most controls read their stored default when built and write it back on change, so no separate
// step applies the settings.
void TSSocialMediaController::buildPreferences(QWidget* parent)
{
    m_preferencesPopover = new QFrame(parent, Qt::Popup);
    m_preferencesPopover->setObjectName(QStringLiteral("socialPreferencesPopover"));
    m_preferencesPopover->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(m_preferencesPopover);
    m_preferencesTable = new QListWidget(m_preferencesPopover);
    m_preferencesTable->setObjectName(QStringLiteral("preferencesTable"));
    m_preferencesTable->setFixedWidth(120);
    m_preferencesTable->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(TSImageNamed(QStringLiteral("TBGeneral")))),
                                                    TSLocalizedString(QStringLiteral("TS_GENERAL"), QString(), QStringLiteral("General"))));
    m_preferencesTable->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(TSImageNamed(QStringLiteral("twitterLogo")))),
                                                    QStringLiteral("Twitter")));
    connect(m_preferencesTable, &QListWidget::currentRowChanged, this, [this](int row) { prefsTableAction(row); });
    m_preferencesContainer = new TSSocialPreferencesContainer(m_preferencesPopover);
    m_preferencesContainer->setObjectName(QStringLiteral("preferencesContainer"));
    layout->addWidget(m_preferencesTable);
    layout->addWidget(m_preferencesContainer, 1);

    // Makes a check box tied to a boolean default, with the key doubling as the object name. The
    // lambda keeps the bare key pointer, so only string literals or other text that outlives the
    // pane may be passed. The box is set before the signal is connected, so building it doesn't
    // write the default.
    auto check = [](QWidget* pane, QFormLayout* form, const char* key, const QString& title) {
        auto* box = new QCheckBox(title, pane);
        box->setObjectName(QString::fromLatin1(key));
        box->setChecked(socialDefaults().boolForKey(QString::fromLatin1(key)));
        QObject::connect(box, &QCheckBox::toggled, pane, [key](bool on) { socialDefaults().setBool(on, QString::fromLatin1(key)); });
        form->addRow(box);
    };
    auto* general = new QWidget(m_preferencesContainer);
    general->setObjectName(QStringLiteral("generalPane"));
    auto* g = new QFormLayout(general);
    check(general, g, "TSSocialMediaAutoApproveResults", tr("Approve new results at once"));
    check(general, g, "TSSocialMediaAutoRemoveOnShow", tr("Remove approved posts once shown"));
    check(general, g, "TSSocialMediaShouldSaveApprovedItemsKey", tr("Keep approved posts between sessions"));
    check(general, g, "TSSocialMediaUsesMultiPost", tr("Several posts per slide"));
    // Not made with check(), because cellText() reads this default as an integer that must equal
    // 1. The colours are part of the text already in the cells, so both tables are rebuilt after a
    // change.
    auto* highlight = new QCheckBox(tr("Colour hashtags and mentions"), general);
    highlight->setObjectName(QStringLiteral("TSHightlightHashtagsUsers"));
    highlight->setChecked(socialDefaults().integerForKey(QStringLiteral("TSHightlightHashtagsUsers")) == 1);
    connect(highlight, &QCheckBox::toggled, this, [this](bool on) {
        socialDefaults().setInteger(on ? 1 : 0, QStringLiteral("TSHightlightHashtagsUsers"));
        reloadAvailableTable();
        reloadApprovedTable();
    });
    g->addRow(highlight);
    auto* delay = new QSpinBox(general);
    delay->setObjectName(QStringLiteral("TSSocialMediaLoopDelay"));
    delay->setRange(1, 60);
    delay->setSuffix(tr(" s"));
    // Clamped like the timer interval in outputLoopInterval(), so the field shows the delay really
    // used: a stored 0 appears as 1 and a stored 90 as 60.
    delay->setValue(int(std::clamp<qint64>(socialDefaults().integerForKey(QStringLiteral("TSSocialMediaLoopDelay")), 1, 60)));
    connect(delay, &QSpinBox::valueChanged, this, [](int v) { socialDefaults().setInteger(v, QStringLiteral("TSSocialMediaLoopDelay")); });
    g->addRow(tr("Show each post for"), delay);

    auto* twitter = new QWidget(m_preferencesContainer);
    twitter->setObjectName(QStringLiteral("twitterPane"));
    auto* t = new QFormLayout(twitter);
    m_twitterScreenNameField = new QLabel(twitter);
    m_twitterScreenNameField->setObjectName(QStringLiteral("twitterScreenNameField"));
    m_twitterLoginButton = new QPushButton(twitter);
    m_twitterLoginButton->setObjectName(QStringLiteral("twitterLoginButton"));
    connect(m_twitterLoginButton, &QPushButton::clicked, this, [this] { twitterLoginLogout(); });
    t->addRow(tr("Account"), m_twitterScreenNameField);
    t->addRow(m_twitterLoginButton);
    auto* maxResults = new QSpinBox(twitter);
    maxResults->setObjectName(QStringLiteral("TS_Twitter_Max_Results"));
    maxResults->setRange(0, 100);
    maxResults->setValue(int(socialDefaults().integerForKey(QStringLiteral("TS_Twitter_Max_Results"))));
    connect(maxResults, &QSpinBox::valueChanged, this, [](int v) { socialDefaults().setInteger(v, QStringLiteral("TS_Twitter_Max_Results")); });
    t->addRow(tr("Most posts"), maxResults);
    check(twitter, t, "TS_Twitter_IgnoreRetweets", tr("Leave out retweets"));
    check(twitter, t, "TS_Twitter_IgnoreLinks", tr("Leave out posts with links"));
    check(twitter, t, "TS_Twitter_IncludeHistoricalSearch", tr("Include recent posts"));
    // The panes must be added in the order of the rows in the section list, because
    // prefsTableAction() uses the row number as the pane index: 0 is General, 1 is Twitter.
    m_preferencesContainer->addWidget(general);
    m_preferencesContainer->addWidget(twitter);
    // Selected last, when both panes are in place, so the row change finds a pane to show.
    m_preferencesTable->setCurrentRow(0);
}

void TSSocialMediaController::updateLoginViews()
{
    if (m_twitterLoginButton)
        m_twitterLoginButton->setText(m_twitterConnection->loginButtonTitle());
    if (m_twitterScreenNameField)
        m_twitterScreenNameField->setText(m_twitterConnection->screenName());
}

// Rebuilds the menus of the three template buttons. It runs whenever a template document changes,
// when the multi-post choice changes and after a menu choice, and does nothing for buttons not yet
// built.
void TSSocialMediaController::updateTemplateMenus()
{
    // A menu is made only for a pop-up of the loaded view, which owns it.
    auto install = [](QPushButton* button, const std::function<QMenu*(QWidget*)>& make) {
        if (!button)
            return;
        // The button is the new menu's parent and so deletes it in the end. The replaced menu is
        // removed with deleteLater(), since it may still be in use further up the call stack.
        QMenu* menu = make(button);
        if (QMenu* old = button->menu())
            old->deleteLater();
        button->setMenu(menu);
        // Without a template there is no menu; the button is then disabled and its tooltip tells
        // the operator what to do.
        button->setEnabled(menu != nullptr);
        button->setToolTip(menu ? QString() : tr("The social-media template is not loaded yet; open a sport first."));
        if (menu) {
            // The checked action is the chosen slide, and its title becomes the button's text.
            for (QAction* action : menu->actions())
                if (action->isChecked())
                    button->setText(action->text());
        }
    };
    install(m_twitterTemplatePopUp, [this](QWidget* parent) { return m_twitterConnection->templateMenu(parent); });
    install(m_twitterMediaTemplatePopUp,
            [this](QWidget* parent) { return m_twitterConnection->alternateTemplateMenu(parent); });
    install(m_multiPostTemplatePopUp, [this](QWidget* parent) { return m_socialConnection->templateMenu(parent); });
    // The chosen slide's title follows a choice.
    for (QPushButton* button : {m_twitterTemplatePopUp.data(), m_twitterMediaTemplatePopUp.data(), m_multiPostTemplatePopUp.data()}) {
        if (!button || !button->menu())
            continue;
        for (QAction* action : button->menu()->actions()) {
            // Only slide entries are followed: the tag is negative for commands such as "Edit
            // Templates", and a separator without data would read as 0, hence the second test. The
            // rebuild waits for the next pass of the event loop, because it replaces the very menu
            // whose action is being triggered. Since each rebuild makes new actions, the
            // connections don't pile up.
            if (action->data().toInt() >= 0 && !action->isSeparator())
                connect(action, &QAction::triggered, this, [this] { QTimer::singleShot(0, this, [this] { updateTemplateMenus(); }); });
        }
    }
}

void TSSocialMediaController::updateMultiPostSlide()
{
    const auto document = m_socialConnection->templateDoc();
    const qint64 index = m_socialConnection->selectedTemplateSlideIndex();
    // Null when no template document is loaded yet.
    m_representedMultiPostSlide = document ? document->objectInSlidesAtIndex(index) : nullptr;
}

// Compares the pointers, not the post IDs. A null post, or one no longer in the list, gives -1,
// which the row actions refuse.
int TSSocialMediaController::rowOfItem(const TSSocialItemPtr& item, bool approved) const
{
    const Items& list = approved ? m_approvedItems : m_availableItems;
    return item ? int(list.indexOf(item)) : -1;
}

// Fills a new cell from its post and connects its buttons. The connections are added, not
// replaced, so a cell should be filled once; a reload makes new cells instead of refilling old
// ones.
void TSSocialMediaController::fillCell(TSSocialTableCellView* cell, const TSSocialItemPtr& item, int row, bool approved)
{
    cell->configureCellForTwitterItem(item, approved, m_twitterConnection);
    cell->presentableNameField()->setText(item->presentableName());
    cell->screenNameField()->setText(QStringLiteral("@%1").arg(item->screenName()));
    cell->textualContentField()->setText(cellText(item->text()));
    cell->dateField()->setText(cellDate(item->date()));
    TSSocialTableCellView::showImage(cell->typeImageView(), TSImageNamed(QStringLiteral("twitterLogo")));
    cell->approveButton()->setVisible(!approved);
    // The buttons act on the cell's post wherever its row has gone since.
    const std::weak_ptr<TSSocialItem> bound = item;
    // The row is worked out at the click, since insertions and removals above the cell shift it.
    // The post is held weakly, so a cell doesn't keep a removed post alive; once the post is gone,
    // lock() gives null and the row becomes -1.
    auto rowNow = [this, bound, approved] { return rowOfItem(bound.lock(), approved); };
    if (!approved) {
        // The show-now button differs by list: from the results it goes to quickFire(), which
        // leaves a running loop alone, and from the approved list to forceFire(), which stops the
        // loop first.
        connect(cell->approveButton(), &QPushButton::clicked, this, [this, rowNow] { approveButtonAction(rowNow()); });
        connect(cell->showNowButton(), &QPushButton::clicked, this, [this, rowNow] { quickFire(rowNow()); });
    } else {
        connect(cell->showNowButton(), &QPushButton::clicked, this, [this, rowNow] { forceFire(rowNow()); });
    }
    connect(cell->disapproveButton(), &QPushButton::clicked, this,
            [this, rowNow, approved] { disapproveButtonAction(rowNow(), approved); });
    // The tags hold the row at the time the cell was built and can be out of date after a change;
    // the handlers above don't use them.
    cell->approveButton()->setProperty("tag", row);
    cell->showNowButton()->setProperty("tag", row);
    cell->disapproveButton()->setProperty("tag", row);
    // A rebuilt table makes new cells, so the expanded row has to be marked selected again here.
    if (!approved && row == m_lastSelectedRow)
        cell->setSelected(true, true);
    cell->setShowsControlsOnHover(approved);
}

// Makes the widget of one row and reports its height: 77 for a text post, 200 for a post with a
// media link, and 330 for a media post that is expanded in the results list. An expanded text post
// stays at 77. Results are wrapped in a row view, while approved posts are bare cells. The caller
// hands the widget to a table.
QWidget* TSSocialMediaController::makeRowView(const TSSocialItemPtr& item, int row, bool approved, int* height)
{
    auto tweet = std::dynamic_pointer_cast<TSTweet>(item);
    const bool media = tweet && tweet->hasMediaLink();
    *height = !approved && row == m_lastSelectedRow && media ? 330 : (media ? 200 : 77);
    if (approved) {
        TSSocialTableCellView* cell = media ? new TSMediaSocialTableCellView : new TSSocialTableCellView;
        fillCell(cell, item, row, true);
        return cell;
    }
    auto* rowView = new TSSocialMediaRowView(QColor(0, 122, 255));
    auto* rowLayout = new QVBoxLayout(rowView);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    TSSocialTableCellView* cell = media ? new TSMediaSocialTableCellView(rowView) : new TSSocialTableCellView(rowView);
    rowLayout->addWidget(cell);
    fillCell(cell, item, row, false);
    return rowView;
}

// Rebuilds the results table from the list. A delayed reload still waiting is cancelled, as this
// call does its work.
void TSSocialMediaController::reloadAvailableTable()
{
    if (m_availableReload)
        m_availableReload->stop();
    TSSocialTableView* table = m_availableItemsTable;
    if (!table)
        return;
    // Clearing the table loses the scroll position, so it is saved here and set again only after
    // the rows are back and have their final heights.
    const int scroll = table->verticalScrollBar()->value();
    table->clear();
    for (int row = 0; row < m_availableItems.size(); ++row) {
        int height = 0;
        QWidget* view = makeRowView(m_availableItems[row], row, false, &height);
        table->insertAnimatedRow(row, view, height, TSSocialTableView::RowAnimation::None);
    }
    table->fitRowsToWidth();
    table->verticalScrollBar()->setValue(scroll);
}

// Rebuilds the approved table with its signals blocked, so the counter isn't recomputed while the
// table is half filled. The counter is therefore not updated here; code that changes the list
// calls setNumberOfApprovedItems() itself.
void TSSocialMediaController::reloadApprovedTable()
{
    if (m_approvedReload)
        m_approvedReload->stop();
    TSSocialTableView* table = m_approvedItemsTable;
    if (!table)
        return;
    // The selection put back is the post last shown on the output, not a row the operator selected
    // since.
    const int current = int(m_lastSelectedApprovedRow);
    table->blockSignals(true);
    table->clear();
    for (int row = 0; row < m_approvedItems.size(); ++row) {
        int height = 0;
        QWidget* view = makeRowView(m_approvedItems[row], row, true, &height);
        table->insertAnimatedRow(row, view, height, TSSocialTableView::RowAnimation::None);
    }
    table->fitRowsToWidth();
    if (current >= 0 && current < table->count())
        table->setCurrentRow(current);
    table->blockSignals(false);
}

// Each table has one single-shot timer, made at first use. Starting it again restarts the wait, so
// a burst of changes ends in one rebuild after the last of them, and row animations get time to
// play.
void TSSocialMediaController::reloadLater(bool approved)
{
    // A reference to the member, so that the timer made below is stored for the next call.
    QPointer<QTimer>& timer = approved ? m_approvedReload : m_availableReload;
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, approved] {
            if (approved)
                reloadApprovedTable();
            else
                reloadAvailableTable();
        });
    }
    timer->start(delayedReloadMilliseconds);
}

bool TSSocialMediaController::hasPendingReload() const
{
    return (m_availableReload && m_availableReload->isActive()) || (m_approvedReload && m_approvedReload->isActive());
}

// Animates one row into a table. The item must already be in the list, so the table has to be
// exactly one row shorter: with 5 items it must show 4 rows. If it shows another number, or
// doesn't exist, the table and list are out of step and a delayed reload puts them right.
void TSSocialMediaController::insertRow(bool approved, int row, TSSocialTableView::RowAnimation animation)
{
    TSSocialTableView* table = approved ? m_approvedItemsTable : m_availableItemsTable;
    const Items& list = approved ? m_approvedItems : m_availableItems;
    if (!table || row < 0 || row >= list.size() || table->count() != list.size() - 1)
        return reloadLater(approved);
    int height = 0;
    QWidget* view = makeRowView(list[row], row, approved, &height);
    table->insertAnimatedRow(row, view, height, animation);
}

// Touches only the table; the caller has already changed the list. A row the table doesn't have is
// ignored, which covers a table that lags behind its list.
void TSSocialMediaController::removeRow(bool approved, int row, TSSocialTableView::RowAnimation animation)
{
    TSSocialTableView* table = approved ? m_approvedItemsTable : m_availableItemsTable;
    if (table && row >= 0 && row < table->count())
        table->removeAnimatedRow(row, animation);
}

// Closes the expanded result and forgets its row. It must run before posts are removed, because
// m_lastSelectedRow is an index into the list as it stands.
void TSSocialMediaController::collapseExpandedRow()
{
    if (m_lastSelectedRow < 0)
        return;
    if (TSSocialTableCellView* cell = m_availableItemsTable ? m_availableItemsTable->cellAtRow(int(m_lastSelectedRow)) : nullptr)
        cell->setSelected(false, true);
    m_lastSelectedRow = -1;
}

// ---- lists

bool TSSocialMediaController::containsItemID(const Items& items, const QString& itemID)
{
    // Compares IDs, because the same post arriving again from the service can be a different
    // object. Null entries are passed over.
    return std::any_of(items.begin(), items.end(), [&](const TSSocialItemPtr& i) { return i && i->itemID() == itemID; });
}

// Disapproved posts count as known, so a post the operator rejected doesn't return with the next
// answer of a running stream. runSearch() empties that list, so a new search can bring it back.
bool TSSocialMediaController::isKnown(const QString& itemID) const
{
    return containsItemID(m_availableItems, itemID) || containsItemID(m_disApprovedItems, itemID)
           || containsItemID(m_approvedItems, itemID);
}

void TSSocialMediaController::setAvailableItems(const Items& items)
{
    m_availableItems = items;
    reloadAvailableTable();
}

void TSSocialMediaController::setApprovedItems(const Items& items)
{
    m_approvedItems = items;
    reloadApprovedTable();
    setNumberOfApprovedItems();
}

void TSSocialMediaController::insertObjectInAvailableItemsAtIndex(const TSSocialItemPtr& item, qsizetype index)
{
    // An index equal to the size is allowed and appends.
    if (!item || index < 0 || index > m_availableItems.size())
        return;
    m_availableItems.insert(index, item);
    if (m_lastSelectedRow >= 0 && index <= m_lastSelectedRow) {
        // Before the expanded row: it moves one down, the table at once.
        ++m_lastSelectedRow;
        // With row 2 expanded, an insertion at index 1 moves the expanded post to row 3; the
        // reload then draws that row as expanded.
        reloadAvailableTable();
        return;
    }
    insertRow(false, int(index), TSSocialTableView::RowAnimation::SlideDown);
    reloadLater(false);
}

// Adds posts and sorts the whole list by date, oldest first. The sort is stable, so posts with
// equal dates keep their order of arrival. The items must not be null, since the comparison reads
// their dates; handleResults() filters nulls out beforehand.
void TSSocialMediaController::insertAvailableItems(const Items& items)
{
    m_availableItems.append(items);
    std::stable_sort(m_availableItems.begin(), m_availableItems.end(),
                     [](const TSSocialItemPtr& a, const TSSocialItemPtr& b) { return a->date() < b->date(); });
    reloadAvailableTable();
    // After the sort the remembered post may be at another row, so it is searched for by ID and
    // scrolled into view. Without a remembered post the rebuilt table keeps its old scroll value.
    if (m_scollItem && m_availableItemsTable) {
        for (int row = 0; row < m_availableItems.size(); ++row)
            if (m_availableItems[row]->itemID() == m_scollItem->itemID())
                m_availableItemsTable->scrollToItem(m_availableItemsTable->item(row));
    }
}

void TSSocialMediaController::removeAvailableItemsObject(const TSSocialItemPtr& item)
{
    const qsizetype index = m_availableItems.indexOf(item);
    if (index >= 0)
        removeObjectFromAvailableItemsAtIndex(index);
}

void TSSocialMediaController::removeObjectFromAvailableItemsAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_availableItems.size())
        return;
    removeAvailableItemsAtIndexes(TSIndexSet(index));
}

// Indexes outside the list are dropped, and if none is left nothing happens, not even a reload.
void TSSocialMediaController::removeAvailableItemsAtIndexes(const TSIndexSet& indexes)
{
    QList<qsizetype> valid;
    for (qsizetype index : indexes)
        if (index >= 0 && index < m_availableItems.size())
            valid.append(index);
    if (valid.isEmpty())
        return;
    collapseExpandedRow();
    // Runs from the highest index down, so a removal doesn't shift the indexes still to come: for
    // 1 and 3, row 3 goes first and row 1 is still the right one. This relies on the set yielding
    // its indexes in ascending order.
    for (auto it = valid.crbegin(); it != valid.crend(); ++it) {
        m_availableItems.removeAt(*it);
        removeRow(false, int(*it), TSSocialTableView::RowAnimation::SlideUp);
    }
    reloadLater(false);
}

// Inserts one approved post without saving the file, unlike insertApprovedItems(), which saves
// after its batch.
void TSSocialMediaController::insertObjectInApprovedItemsAtIndex(const TSSocialItemPtr& item, qsizetype index)
{
    if (!item || index < 0 || index > m_approvedItems.size())
        return;
    m_approvedItems.insert(index, item);
    insertRow(true, int(index), TSSocialTableView::RowAnimation::SlideDown);
    reloadLater(true);
    setNumberOfApprovedItems();
}

void TSSocialMediaController::insertApprovedItems(const Items& items, qsizetype index)
{
    if (index < 0 || index > m_approvedItems.size())
        return;
    // Post i lands at index + i, so the batch keeps its order: three posts inserted at 0 become
    // rows 0, 1 and 2 above the earlier ones. Each row is added right after its list entry,
    // because insertRow() accepts a difference of only one.
    for (qsizetype i = 0; i < items.size(); ++i) {
        m_approvedItems.insert(index + i, items[i]);
        insertRow(true, int(index + i), TSSocialTableView::RowAnimation::SlideDown);
    }
    reloadLater(true);
    saveApprovedItems();
    setNumberOfApprovedItems();
}

void TSSocialMediaController::removeApprovedItemsObject(const TSSocialItemPtr& item)
{
    const qsizetype index = m_approvedItems.indexOf(item);
    if (index >= 0)
        removeApprovedItemsAtIndexes(TSIndexSet(index));
}

void TSSocialMediaController::removeApprovedItemsAtIndexes(const TSIndexSet& indexes)
{
    QList<qsizetype> valid;
    for (qsizetype index : indexes)
        if (index >= 0 && index < m_approvedItems.size())
            valid.append(index);
    if (valid.isEmpty())
        return;
    // Goes from the last index to the first for the same reason as in
    // removeAvailableItemsAtIndexes().
    for (auto it = valid.crbegin(); it != valid.crend(); ++it) {
        m_approvedItems.removeAt(*it);
        removeRow(true, int(*it), TSSocialTableView::RowAnimation::SlideUp);
    }
    reloadLater(true);
    setNumberOfApprovedItems();
}

// Removes one approved post and rebuilds the table at once, not after a delay, because
// updateOutputLoop() selects a row right after calling it.
void TSSocialMediaController::removeObjectFromApprovedItemsAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_approvedItems.size())
        return;
    m_approvedItems.removeAt(index);
    removeRow(true, int(index), TSSocialTableView::RowAnimation::SlideUp);
    reloadApprovedTable();
    setNumberOfApprovedItems();
}

// Takes every answer of a search or a stream. An error is logged but doesn't end the method, so
// posts delivered together with it are still used.
void TSSocialMediaController::handleResults(const Items& results, const QString& error)
{
    if (!error.isEmpty())
        qCWarning(lcSocialModule, "*** %s Error getting Instagram results: %s", "handleResults", qPrintable(error));
    Items kept;
    for (const TSSocialItemPtr& item : results)
        if (item && !isKnown(item->itemID()))
            kept.append(item);
    if (kept.isEmpty())
        return;
    // With automatic approval the posts skip the results list and go to the top of the approved
    // list, which also saves them.
    if (socialDefaults().boolForKey(QStringLiteral("TSSocialMediaAutoApproveResults"))) {
        insertApprovedItems(kept, 0);
        return;
    }
    // Keep the reading position: the item just below the top row.
    m_scollItem.reset();
    if (m_availableItemsTable) {
        // Finds the row at the top edge of the visible part. With row 4 at the top, the post of
        // row 5 is remembered, and insertAvailableItems() scrolls to it after sorting. With no row
        // there, or none below it, nothing is remembered.
        const int top = m_availableItemsTable->row(m_availableItemsTable->itemAt(QPoint(1, 1)));
        if (top >= 0 && top + 1 < m_availableItems.size())
            m_scollItem = m_availableItems[top + 1];
    }
    insertAvailableItems(kept);
}

// ---- actions

void TSSocialMediaController::searchFieldAction()
{
    // Read now and passed along, because a host lookup answers later, when the field may hold
    // other text.
    const QString term = m_searchField ? m_searchField->text() : QString();
    // Without a network nothing happens; a configured host must resolve.
    if (QNetworkInformation::loadDefaultBackend()) {
        // The search is dropped only when the system clearly reports being disconnected; if no
        // network information is available, it goes on.
        if (auto* info = QNetworkInformation::instance();
            info && info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return;
    }
    const QString host = socialDefaults().stringForKey(QStringLiteral("TSSocialMediaReachabilityHost"));
    // Without a configured host there is nothing to look up, and the search starts at once.
    if (host.isEmpty()) {
        runSearch(term);
        return;
    }
    // Numbers the lookups, so only the answer to the newest one starts a search. If lookup 1
    // answers after lookup 2 was started, its number no longer matches and it is ignored. Passing
    // this as context means no answer is delivered once the controller is destroyed.
    const quint64 generation = ++m_searchGeneration;
    QHostInfo::lookupHost(host, this, [this, generation, term](const QHostInfo& info) {
        if (generation != m_searchGeneration || info.error() != QHostInfo::NoError || info.addresses().isEmpty())
            return;
        runSearch(term);
    });
}

// Starts a new search from an empty state: the stream is stopped, and both the results and the
// disapproved posts are forgotten. Approved posts stay, and isKnown() keeps them out of the new
// results.
void TSSocialMediaController::runSearch(const QString& term)
{
    m_twitterConnection->stopStream();
    m_disApprovedItems.append(m_availableItems);
    m_availableItems.clear();
    m_disApprovedItems.clear();
    m_lastSelectedRow = -1;
    reloadAvailableTable();
    // An empty term means stop: the lists are already cleared, and only the button has to follow.
    if (term.isEmpty()) {
        setButtonImage(m_playPauseSearchButton, false);
        return;
    }
    setButtonImage(m_playPauseSearchButton, true);
    // A search needs an account, so without one the preferences open, where the operator can sign
    // in.
    if (m_twitterConnection->isLoggedIn())
        m_twitterConnection->searchForTerm(term, [this](const Items& items, const QString& error) { handleResults(items, error); });
    else
        showPrefsPopover();
}

// Stops or starts following the search text. Unlike runSearch() it keeps the results already
// listed, so new posts are added to them.
void TSSocialMediaController::playPauseSearch()
{
    if (m_twitterConnection->isStreaming()) {
        m_twitterConnection->stopStream();
        setButtonImage(m_playPauseSearchButton, false);
    } else if (m_twitterConnection->isLoggedIn()) {
        m_twitterConnection->setStreamCallback([this](const Items& items, const QString& error) { handleResults(items, error); });
        m_twitterConnection->startStreamWithKeywords(m_twitterConnection->cleanupSearchString(m_searchField ? m_searchField->text() : QString()));
        // Asks the connection after the start whether it is streaming, so the button doesn't show
        // Pause when the start had no effect.
        setButtonImage(m_playPauseSearchButton, m_twitterConnection->isStreaming());
    }
    reloadAvailableTable();
}

void TSSocialMediaController::showPrefsPopover()
{
    // The popover is made together with the content view, so asking for the view builds it when
    // needed. The second test covers a view that came without one.
    if (!m_preferencesPopover)
        view();
    if (!m_preferencesPopover)
        return;
    // A second call while the popover is open closes it.
    if (m_preferencesPopover->isVisible()) {
        m_preferencesPopover->hide();
        return;
    }
    // The account texts are refreshed before the size is adjusted, because they affect it, and the
    // size must be final before the position is computed from it.
    updateLoginViews();
    m_preferencesPopover->adjustSize();
    // Below the button, wholly on its screen.
    if (m_preferencesButton)
        m_preferencesPopover->move(TSScreenPlacement::popoverOrigin(m_preferencesButton, m_preferencesPopover->size()));
    m_preferencesPopover->show();
    TSScreenPlacement::keepShownOnScreen(m_preferencesPopover, m_preferencesButton);
}

// The list reports row -1 when nothing is selected; such a row changes nothing.
void TSSocialMediaController::prefsTableAction(int row)
{
    if (m_preferencesContainer && row >= 0 && row < m_preferencesContainer->count())
        m_preferencesContainer->setCurrentIndex(row);
}

void TSSocialMediaController::twitterLoginLogout() { m_twitterConnection->loginLogout(); }

// Handles a click on a result. A plain click expands the row, or closes it when it is already
// expanded; with Control or Meta held the post goes straight to the output and the selection stays
// as it is.
void TSSocialMediaController::availableTableAction(int row, Qt::KeyboardModifiers modifiers)
{
    if (row < 0 || row >= m_availableItems.size())
        return;
    const TSSocialItemPtr item = m_availableItems[row];
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        fireItem(item);
        return;
    }
    TSSocialTableCellView* cell = m_availableItemsTable ? m_availableItemsTable->cellAtRow(row) : nullptr;
    if (!cell)
        return;
    // Only one result is expanded at a time, so the previous one is closed first.
    if (m_lastSelectedRow >= 0 && m_lastSelectedRow < m_availableItems.size() && m_lastSelectedRow != row)
        if (TSSocialTableCellView* previous = m_availableItemsTable->cellAtRow(int(m_lastSelectedRow)))
            previous->setSelected(false, true);
    if (m_lastSelectedRow == row) {
        m_lastSelectedRow = -1;
        cell->setSelected(false, true);
        return;
    }
    m_lastSelectedRow = row;
    bool detailed = false;
    // A picture fetched earlier is kept in the post and shown at once; otherwise it is requested
    // below and faded in when it arrives.
    if (!item->mediaImage().isNull()) {
        TSSocialTableCellView::showImage(cell->linkedMediaImageView(), item->mediaImage());
        detailed = true;
    } else if (auto tweet = std::dynamic_pointer_cast<TSTweet>(item); tweet && tweet->hasMediaLink()) {
        detailed = true;
        // The answer can come after a reload has deleted the cell, so the cell is held by a
        // guarded pointer and its post is checked as well. The lambda shares ownership of the
        // tweet, so the picture is stored in the post even when there is no cell left to show it.
        QPointer<TSSocialTableCellView> guard(cell);
        m_twitterConnection->retrieveImageAtURL(tweet->linkedMediaURL(), [tweet, guard](const QImage& image) {
            tweet->setMediaImage(image);
            if (guard && guard->item() == tweet) {
                TSSocialTableCellView::showImage(guard->linkedMediaImageView(), image);
                guard->fadeInLinkedMedia();
            }
        });
    }
    cell->setSelected(true, detailed);
}

// Moves a result to the end of the approved list and saves the file. The expanded row is closed
// first, as its index refers to the list before the removal.
void TSSocialMediaController::approveButtonAction(int row)
{
    if (row < 0 || row >= m_availableItems.size())
        return;
    collapseExpandedRow();
    const TSSocialItemPtr item = m_availableItems.takeAt(row);
    removeRow(false, row, TSSocialTableView::RowAnimation::SlideRight);
    m_approvedItems.append(item);
    insertRow(true, int(m_approvedItems.size() - 1), TSSocialTableView::RowAnimation::SlideLeft);
    reloadAvailableTable();
    saveApprovedItems();
    setNumberOfApprovedItems();
    // Selects the post last shown on the output again, which also brings the counter up to date
    // through the row-change signal.
    if (m_approvedItemsTable && m_lastSelectedApprovedRow >= 0 && m_lastSelectedApprovedRow < m_approvedItems.size())
        m_approvedItemsTable->setCurrentRow(int(m_lastSelectedApprovedRow));
}

// The two lists differ: a rejected result is remembered as disapproved and stays out until the
// next search, while a post taken from the approved list is simply removed and can turn up again
// in later results.
void TSSocialMediaController::disapproveButtonAction(int row, bool inApprovedTable)
{
    if (inApprovedTable) {
        removeObjectFromApprovedItemsAtIndex(row);
        return;
    }
    if (row < 0 || row >= m_availableItems.size())
        return;
    // Remembered before the removal, since the row no longer leads to the post afterwards.
    m_disApprovedItems.append(m_availableItems[row]);
    removeObjectFromAvailableItemsAtIndex(row);
}

// Shows a result without approving it. A running loop goes on, so its next tick can replace the
// post.
void TSSocialMediaController::quickFire(int row)
{
    if (row < 0 || row >= m_availableItems.size())
        return;
    fireItem(m_availableItems[row]);
    m_lastSelectedRow = row;
}

void TSSocialMediaController::forceFire(int row)
{
    if (row < 0 || row >= m_approvedItems.size())
        return;
    // The loop stops first: its stop takes the shown slide down, and the
    // item just asked for stays on the output.
    if (m_outputLoopTimer) {
        stopOutputLoop();
        setButtonImage(m_outputButton, false);
    }
    // The row is remembered below as the last one shown, so a loop started later carries on from
    // here instead of from its old position.
    fireItem(m_approvedItems[row]);
    if (m_approvedItemsTable)
        m_approvedItemsTable->setCurrentRow(row);
    m_lastSelectedApprovedRow = row;
}

// The cleared posts become disapproved, so a stream still running can't bring them straight back.
void TSSocialMediaController::clearSearchResults()
{
    collapseExpandedRow();
    m_disApprovedItems.append(m_availableItems);
    m_availableItems.clear();
    if (m_availableItemsTable)
        for (int row = m_availableItemsTable->count() - 1; row >= 0; --row)
            removeRow(false, row, TSSocialTableView::RowAnimation::SlideUp);
}

// Works like clearSearchResults(): the posts are remembered as disapproved, and the counter falls
// to "-- of 0".
void TSSocialMediaController::clearApproved()
{
    m_disApprovedItems.append(m_approvedItems);
    m_approvedItems.clear();
    if (m_approvedItemsTable)
        for (int row = m_approvedItemsTable->count() - 1; row >= 0; --row)
            removeRow(true, row, TSSocialTableView::RowAnimation::SlideUp);
    setNumberOfApprovedItems();
}

// Takes the posts that were sent to the output out of both lists and marks them disapproved. A
// post shown several times is in m_shownItems several times; the later passes just find nothing.
void TSSocialMediaController::clearDisplayedItems()
{
    for (const TSSocialItemPtr& shown : m_shownItems) {
        for (Items* list : {&m_approvedItems, &m_availableItems}) {
            // The loop runs over a copy, because matching posts are removed from the list itself
            // on the way.
            const Items copy = *list;
            for (const TSSocialItemPtr& item : copy) {
                if (item->itemID() == shown->itemID()) {
                    m_disApprovedItems.append(item);
                    list->removeOne(item);
                }
            }
        }
    }
    m_shownItems.clear();
    reloadAvailableTable();
    reloadApprovedTable();
    setNumberOfApprovedItems();
}

// Gives the module's document cue a new untitled document in place of its previous one. The cue
// object itself is kept, so others holding it see the new document.
void TSSocialMediaController::newFile()
{
    if (!m_documentCue)
        m_documentCue = std::make_shared<TSDocumentCue>();
    auto& controller = TivDocumentController::sharedDocumentController();
    if (auto previous = m_documentCue->document())
        controller.removeDocument(previous);
    auto document = std::dynamic_pointer_cast<TSPresentationDocument>(
        controller.makeUntitledDocumentOfType(QStringLiteral("com.tessmoor.tivora6.document")));
    if (!document)
        return;
    TSUndoManager* undo = document->undoManager();
    // Undo registration is off while the document is added and attached, so this set-up can't be
    // undone by the operator. Each disable needs its matching enable below.
    if (undo)
        undo->disableUndoRegistration();
    controller.addDocument(document);
    m_documentCue->setDocument(document);
    if (undo)
        undo->enableUndoRegistration();
}

// ---- output

void TSSocialMediaController::fireItem(const TSSocialItemPtr& item)
{
    if (!item)
        return;
    // The record that clearDisplayedItems() works from; it grows until that method empties it.
    m_shownItems.append(item);
    auto slide = m_twitterConnection->slideForItem(item, false);
    // If no slide or no renderer can be had, the method ends before touching the output, and the
    // slide already there stays.
    if (!slide)
        return;
    const QVariant object = QVariant::fromValue(slide);
    TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object);
    if (!renderer)
        return;
    // The old slide is taken off the layer while m_activeSlide still points to it; once the
    // pointer is overwritten, nothing here could remove it.
    if (m_activeSlide)
        renderer->removeSlide(QVariant::fromValue(m_activeSlide), outputLayer);
    renderer->renderDataObject(object, outputLayer);
    m_activeSlide = slide;
}

// The stored seconds are limited to 1 to 60 and turned into milliseconds: 0 gives 1000, 5 gives
// 5000 and 90 gives 60000. The loops read this when their timer is made, so a running timer keeps
// its interval until it is restarted.
int TSSocialMediaController::outputLoopInterval() const
{
    const qint64 delay = std::clamp<qint64>(socialDefaults().integerForKey(QStringLiteral("TSSocialMediaLoopDelay")), 1, 60);
    return int(delay * 1000);
}

void TSSocialMediaController::startOutputLoop()
{
    // A second start replaces the running timer, so there aren't two loops advancing at once.
    if (m_outputLoopTimer) {
        m_outputLoopTimer->stop();
        m_outputLoopTimer->deleteLater();
    }
    m_outputLoopTimer = new QTimer(this);
    m_outputLoopTimer->setInterval(outputLoopInterval());
    connect(m_outputLoopTimer, &QTimer::timeout, this, [this] { updateOutputLoop(true); });
    m_outputLoopTimer->start();
    // Shows the current post at once, without advancing; otherwise the output would wait a whole
    // interval for the first tick.
    updateOutputLoop(false);
}

// Stops the timer and takes the slide set by fireItem() off the output. The slide goes even when
// no loop is running, so callers that want to show something next must stop first and fire
// afterwards.
void TSSocialMediaController::stopOutputLoop()
{
    if (m_outputLoopTimer) {
        m_outputLoopTimer->stop();
        m_outputLoopTimer->deleteLater();
        m_outputLoopTimer = nullptr;
    }
    if (m_activeSlide) {
        const QVariant object = QVariant::fromValue(m_activeSlide);
        if (TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object))
            renderer->removeSlide(object, outputLayer);
        m_activeSlide.reset();
    }
}

void TSSocialMediaController::startStopOutputLoop()
{
    if (m_outputLoopTimer) {
        stopOutputLoop();
        setButtonImage(m_outputButton, false);
    } else {
        startOutputLoop();
        setButtonImage(m_outputButton, true);
    }
}

// Chooses and shows the next approved post. With advance false it shows the selected row; with
// true it moves on from the row last shown.
void TSSocialMediaController::updateOutputLoop(bool advance)
{
    if (m_approvedItems.isEmpty())
        return;
    // The table's selection comes first, so the operator can steer the loop. If the selected row
    // is still the one last shown, the loop steps on by one; if the operator has picked another
    // row, that post comes next without a step.
    qint64 next = m_approvedItemsTable ? m_approvedItemsTable->currentRow() : m_lastSelectedApprovedRow;
    if (advance && next == m_lastSelectedApprovedRow)
        next = next + 1;
    // Past the end, or with nothing selected, the loop starts again at the top: with 3 posts and
    // row 2 last shown, next becomes 3 and wraps to 0.
    if (next < 0 || next >= m_approvedItems.size())
        next = 0;
    if (socialDefaults().boolForKey(QStringLiteral("TSSocialMediaAutoRemoveOnShow")) && m_lastSelectedApprovedRow >= 0
        && m_lastSelectedApprovedRow < m_approvedItems.size()) {
        // The post is removed when the loop leaves it, not when it appears, so it stays in the
        // list while on the output. With row 1 last shown and next at 2, the removal moves the
        // wanted post up to row 1, and next is lowered to match.
        const qint64 removed = m_lastSelectedApprovedRow;
        removeObjectFromApprovedItemsAtIndex(removed);
        if (next > removed)
            next = next - 1;
        if (m_approvedItems.isEmpty())
            return;
        // The removal shortened the list, so the range is checked a second time before next is
        // used as an index.
        if (next >= m_approvedItems.size())
            next = 0;
    }
    m_lastSelectedApprovedRow = next;
    if (m_approvedItemsTable)
        m_approvedItemsTable->setCurrentRow(int(next));
    fireItem(m_approvedItems[next]);
}

// Answers the clear notifications by stopping both the output loop and the cue loop, so neither
// puts a new post up afterwards. Unlike stopOutputLoop() it removes no slide itself.
void TSSocialMediaController::socialMediaShouldClear()
{
    if (m_loopTimer) {
        m_loopTimer->stop();
        m_loopTimer->deleteLater();
        m_loopTimer = nullptr;
    }
    if (m_outputLoopTimer) {
        m_outputLoopTimer->stop();
        m_outputLoopTimer->deleteLater();
        m_outputLoopTimer = nullptr;
    }
    setButtonImage(m_outputButton, false);
}

// ---- cue loop

void TSSocialMediaController::startLoopForCue()
{
    // The cue loop has its own timer, separate from that of the output button, and a restart
    // replaces it.
    if (m_loopTimer) {
        m_loopTimer->stop();
        m_loopTimer->deleteLater();
    }
    m_loopTimer = new QTimer(this);
    m_loopTimer->setInterval(outputLoopInterval());
    connect(m_loopTimer, &QTimer::timeout, this, [this] { fireSlideForCue(); });
    m_loopTimer->start();
    updateOutputLoop(false);
}

void TSSocialMediaController::stopLoopForCue()
{
    if (m_loopTimer) {
        m_loopTimer->stop();
        m_loopTimer->deleteLater();
        m_loopTimer = nullptr;
    }
    // The next cue begins its multi-post slides with the first approved post again.
    m_lastRowIndexForMultiPost = 0;
    if (TSRendererHelper* helper = TSRendererHelper::instance())
        helper->clearSlideAndNotifyDeferred(false);
}

void TSSocialMediaController::fireSlideForCue()
{
    // Without multi-post slides the cue loop moves through the approved posts just as the output
    // button's loop does.
    if (!socialDefaults().boolForKey(QStringLiteral("TSSocialMediaUsesMultiPost"))) {
        updateOutputLoop(true);
        return;
    }
    const auto document = m_socialConnection->templateDoc();
    const qint64 index = m_socialConnection->selectedTemplateSlideIndex();
    auto templateSlide = document ? document->objectInSlidesAtIndex(index) : nullptr;
    if (!templateSlide)
        return;
    // The template slide itself determines how many posts are collected for each tick.
    const qint64 perSlide = templateSlide->socialItemCount();
    if (m_approvedItems.size() <= perSlide) {
        stopLoopForCue();
        return;
    }
    Items collected;
    const bool autoRemove = socialDefaults().boolForKey(QStringLiteral("TSSocialMediaAutoRemoveOnShow"));
    qint64 at = m_lastRowIndexForMultiPost;
    while (collected.size() < perSlide && at < m_approvedItems.size()) {
        // With automatic removal the next post slides into the same index, so the position stays;
        // otherwise it steps on. With two places and the posts A, B and C, the first tick takes A
        // and B. Afterwards C is at index 0 if they were removed, and at index 2 if not, which is
        // the position stored below.
        collected.append(m_approvedItems[at]);
        if (autoRemove)
            removeObjectFromApprovedItemsAtIndex(at);
        else
            ++at;
    }
    m_lastRowIndexForMultiPost = autoRemove ? 0 : at;
    auto slide = m_socialConnection->slideForItems(collected, index);
    if (!slide)
        return;
    if (TSRendererHelper* helper = TSRendererHelper::instance())
        helper->clearPropsAndNotify(false);
    const QVariant object = QVariant::fromValue(slide);
    // This slide isn't kept in m_activeSlide, so stopOutputLoop() doesn't take it down;
    // stopLoopForCue() clears the output through TSRendererHelper instead.
    if (TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object))
        renderer->renderDataObject(object, outputLayer);
}

// Adds a post approved elsewhere to the end of the approved list without passing through the
// results list, and saves the file at once.
void TSSocialMediaController::approvedFromRemote(const TSSocialItemPtr& item)
{
    if (!item)
        return;
    m_approvedItems.append(item);
    // The first row comes by the delayed reload, later ones slide in.
    if (m_approvedItems.size() == 1)
        reloadLater(true);
    else
        insertRow(true, int(m_approvedItems.size() - 1), TSSocialTableView::RowAnimation::SlideLeft);
    setNumberOfApprovedItems();
    saveApprovedItems();
    if (m_approvedItemsTable && m_lastSelectedApprovedRow >= 0 && m_lastSelectedApprovedRow < m_approvedItems.size())
        m_approvedItemsTable->setCurrentRow(int(m_lastSelectedApprovedRow));
}

// ---- counter and file

void TSSocialMediaController::setNumberOfApprovedItems()
{
    // Rows count from 0 and the text from 1: row 0 of four posts reads "1 of 4". Without a
    // selection or a table it reads "-- of 4".
    const int selected = m_approvedItemsTable ? m_approvedItemsTable->currentRow() : -1;
    const QString text = selected >= 0 && selected < m_approvedItems.size()
                             ? QStringLiteral("%1 of %2").arg(selected + 1).arg(m_approvedItems.size())
                             : QStringLiteral("-- of %1").arg(m_approvedItems.size());
    // Also stored as a default, so the text is available where the label isn't, for example before
    // the view is built.
    socialDefaults().setObject(text, QStringLiteral("TSNumberOfApprovedItems"));
    if (m_approvedCounterField)
        m_approvedCounterField->setText(text);
}

// The path is worked out once and then kept, so a later change of the user-data folder isn't
// followed. An empty result isn't kept, so the next call tries again, for instance once the
// settings are there.
QString TSSocialMediaController::approvedItemsFileURL()
{
    if (m_approvedItemsPath.isEmpty()) {
        const auto settings = TSGeneralDataController::sharedController().generalSettings();
        const QString folder = QDir::cleanPath(TSPaths::expandTildeInPath(settings ? settings->userDataPath() : QString()));
        // An empty folder or "." would put the file in whatever directory the program happens to
        // run in, so no path is given.
        if (folder.isEmpty() || folder == QLatin1String("."))
            return QString();
        m_approvedItemsPath = QDir(folder).filePath(QStringLiteral("ApprovedSocialMediaItems.xml"));
    }
    return m_approvedItemsPath;
}

// Returns true only when a file was written. With the setting off or no approved posts, nothing is
// written and an existing file stays as it is.
bool TSSocialMediaController::saveApprovedItems()
{
    if (!socialDefaults().boolForKey(QStringLiteral("TSSocialMediaShouldSaveApprovedItemsKey")) || m_approvedItems.isEmpty())
        return false;
    const QString path = approvedItemsFileURL();
    // A damaged file that could not be set aside is not written over.
    if (path.isEmpty() || (m_approvedFileBlocked && QFileInfo::exists(path)))
        return false;
    // If the block was set, the damaged file has since gone from its place, so saving may start
    // again.
    m_approvedFileBlocked = false;
    // Written atomically: a failed write keeps the earlier file.
    if (!TSAtomicFile::writeData(path, TSApprovedItemsFile::write(m_approvedItems))) {
        qCWarning(lcSocialModule) << "cannot write the approved posts:" << path;
        return false;
    }
    return true;
}

// Loads the posts kept from the last session. A missing file is normal and passes silently; a
// damaged one is set aside, and the module starts without its posts.
void TSSocialMediaController::restoreApprovedItems()
{
    if (!socialDefaults().boolForKey(QStringLiteral("TSSocialMediaShouldSaveApprovedItemsKey")))
        return;
    const QString path = approvedItemsFileURL();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // A file that is not a list of posts is set aside and named to the
    // operator; the next save makes a new one.
    auto setAside = [&](const QString& reason) {
        qCWarning(lcSocialModule) << "approved posts not restored:" << reason;
        // An empty result means the file could not be moved away; saveApprovedItems() then refuses
        // to write while it is still there.
        m_approvedFileBlocked = TSAtomicFile::setAsideUnreadableFile(path, reason).isEmpty();
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that can't be opened isn't judged damaged: it stays in place and saving isn't
        // blocked.
        qCWarning(lcSocialModule) << "approved posts not restored:" << file.errorString();
        return;
    }
    QString why;
    const std::optional<Items> read = TSApprovedItemsFile::read(file.readAll(), &why);
    // Closed before setAside() can run, because some systems, Windows among them, refuse to move a
    // file that is open.
    file.close();
    // No value means the data isn't a list of posts, which is different from a valid list that
    // happens to be empty.
    if (!read) {
        setAside(why);
        return;
    }
    const Items& restored = *read;
    // The posts go to the front in the order of the file, ahead of any already in the list.
    for (qsizetype i = 0; i < restored.size(); ++i)
        m_approvedItems.insert(i, restored[i]);
    // Linked pictures are requested again here, and each is stored in its post when it arrives.
    // The lambda shares ownership of the tweet, so the post outlives the request even if it is
    // removed from the list meanwhile.
    for (const TSSocialItemPtr& item : restored) {
        auto tweet = std::dynamic_pointer_cast<TSTweet>(item);
        if (tweet && tweet->hasMediaLink())
            m_twitterConnection->retrieveImageAtURL(tweet->linkedMediaURL(), [tweet](const QImage& image) { tweet->setMediaImage(image); });
    }
    reloadApprovedTable();
    setNumberOfApprovedItems();
}

#include "moc_TSSocialMediaController.cpp"
