/*
 * Lays a small framed prompt over a host widget and leads the user from a question about the
 * document to a source for the teams, ending in a call on the delegate. showPrompt picks the first
 * panel, and panel changes go through showPanel, which leaves one panel visible in row 1 of the
 * frame's grid. Files and typed URLs meet in importData, where they are checked, while an MLB game
 * goes straight to the delegate. Views and sub-controllers are built on demand and kept, and their
 * views become children of the one frame. Handing over a choice does not close the prompt.
 */
#include "DataPromptViewController.h"

#include "DatePickerViewController.h"
#include "LiveDataFileImporter.h"
#include "MLBDataImporter.h"
#include "TSFileDialogs.h"
#include "TSLocalizedString.h"
#include "TSUserDefaults.h"

#include <QEvent>

#include <algorithm>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using TSLocalized::L;

namespace {

// Read as a number in importData: exactly 1 asks the delegate to keep updating from the linked
// data.
const QString kPersistentDataKey = QStringLiteral("PersistentDataKey");
// Holds the folder as file URL text, not as a plain path; chooseFile writes it and getFile starts
// its dialog from it.
const QString kLastDataImportDirectory = QStringLiteral("LastDataImportDirectory");

QLabel* messageLabel(const QString& message, QWidget* parent)
{
    auto* label = new QLabel(message, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// The width is fixed, and the close button's position is computed from it. The height is only a
// minimum, since CentreInHost may raise it.
constexpr int kPromptWidth = 500;
constexpr int kPromptHeight = 300;

// Keeps the prompt centred in its host.
class CentreInHost : public QObject {
public:
    CentreInHost(QWidget* prompt, QObject* parent) : QObject(parent), m_prompt(prompt) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter stays installed on a host after the prompt is detached from it. Comparing
        // with the current parent makes a resize of that old host do nothing.
        if (event->type() == QEvent::Resize && m_prompt && watched == m_prompt->parentWidget())
            centre(m_prompt);
        // A panel that needs more height than the prompt's (a long note) makes it taller.
        if (event->type() == QEvent::LayoutRequest && m_prompt && watched == m_prompt.data() && m_prompt->layout()) {
            // A layout that needs 340 gives a height of 340; when a smaller panel follows and
            // needs 250, the height returns to 300.
            const int needed = std::max(kPromptHeight, m_prompt->layout()->totalMinimumSize().height());
            // Skipping an unchanged height spares a resize and a move on each layout request.
            if (needed != m_prompt->height()) {
                m_prompt->setFixedHeight(needed);
                centre(m_prompt);
            }
        }
        // The events are only observed, so both widgets still handle them as usual.
        return false;
    }
    static void centre(QWidget* prompt)
    {
        // A 1200 x 800 host puts a 500 x 300 prompt at (350, 250). In a host 400 wide, x becomes
        // -50 and the prompt overhangs both sides equally.
        if (QWidget* host = prompt->parentWidget())
            prompt->move((host->width() - prompt->width()) / 2, (host->height() - prompt->height()) / 2);
    }

private:
    QPointer<QWidget> m_prompt;
};

} // namespace

// The MLB importer is made at once, unlike the other parts, and lives as long as this object; the
// game chooser only borrows it.
DataPromptViewController::DataPromptViewController(QObject* parent)
    : QObject(parent), m_mlbDataController(std::make_unique<MLBDataImporter>())
{
    // The default alert looks up the view when it is called, so it works before the view exists
    // and follows the prompt from one window to another. exec blocks until the user dismisses the
    // box.
    alert = [this](const QString& message, const QString& informative) {
        QMessageBox box(m_view ? m_view->window() : nullptr);
        box.setText(message);
        box.setInformativeText(informative);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    };
}

DataPromptViewController::~DataPromptViewController()
{
    // The sub-dialogs' views live in the prompt's view.
    if (m_view && !m_view->parent())
        delete m_view.data();
    // The chooser goes while the importer it borrows is still alive, because members are destroyed
    // only after this body ends.
    m_mlbSelector.reset();
    m_selectorViewController.reset();
    m_testImporters.clear();
}

URLBuilderViewController* DataPromptViewController::selectorViewController()
{
    if (m_selectorViewController)
        return m_selectorViewController.get();
    m_selectorViewController = std::make_unique<URLBuilderViewController>();
    m_selectorViewController->setDelegate(this);
    // Today's date in the Gregorian calendar; the year is the calendar year.
    const QDate today = QDate::currentDate();
    // The component is read, changed and written back, so that its other fields keep their values.
    // Month and day are padded to two digits: 7 March gives "03" and "07".
    MLBURLComponent parts = m_selectorViewController->urlComponent();
    parts.year = QString::number(today.year());
    parts.month = QString::asprintf("%02d", today.month());
    parts.day = QString::asprintf("%02d", today.day());
    m_selectorViewController->setUrlComponent(parts);
    // Each test reads the link with a fresh importer, kept until its answer
    // (or the prompt's end, which joins its reading thread).
    m_selectorViewController->setIdentifier([this](const QUrl& url, std::function<void(int)> completion) {
        m_testImporters.push_back(std::make_unique<LiveDataFileImporter>());
        // The raw pointer serves the call below and later identifies the entry to erase. A list is
        // needed because a new test may start before an earlier one has answered.
        LiveDataFileImporter* importer = m_testImporters.back().get();
        importer->identify(url, [this, importer, completion = std::move(completion)](int type) {
            completion(type);
            // The answer arrives from inside the importer, so erasing it here would destroy an
            // object whose call is still running. The zero timer waits for the event loop, and
            // with this object as its context it does not fire after the prompt is gone.
            QTimer::singleShot(0, this, [this, importer] {
                std::erase_if(m_testImporters, [importer](const auto& held) { return held.get() == importer; });
            });
        });
    });
    return m_selectorViewController.get();
}

MLBViewController* DataPromptViewController::mlbSelector()
{
    if (m_mlbSelector)
        return m_mlbSelector.get();
    m_mlbSelector = std::make_unique<MLBViewController>();
    m_mlbSelector->setDataController(m_mlbDataController.get());
    // The picker is a child of the chooser and is destroyed with it.
    auto* picker = new DatePickerViewController(m_mlbSelector.get());
    m_mlbSelector->setDatePicker(picker);
    // The chooser is both the captured pointer and the connection's context, so a date change
    // cannot reach it after its destruction.
    MLBViewController* selector = m_mlbSelector.get();
    m_mlbSelector->setDataObservers(QList<QMetaObject::Connection>{
        connect(picker, &DatePickerViewController::dateChanged, selector, [selector] { selector->reloadForSelectedTeam(); })});
    m_mlbSelector->setDelegate(this);
    return m_mlbSelector.get();
}

QWidget* DataPromptViewController::view()
{
    if (m_view)
        return m_view;
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("dataPrompt"));
    frame->setFixedSize(kPromptWidth, kPromptHeight);
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#dataPrompt { background-color: palette(window);"
                                        " border: 2px solid white; border-radius: 8px; }"));
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    // Must be set before responseField() is called: that method calls view() for its parent, and
    // with m_view still null it would build another frame, without end.
    m_view = frame;
    layout->addWidget(responseField(), 0, 0, Qt::AlignTop);
    auto* close = new QToolButton(frame);
    close->setAutoRaise(true);
    close->setFixedSize(22, 24);
    close->setIcon(frame->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(tr("Close"));
    // The local button hides the method of the same name, hence the explicit this.
    connect(close, &QToolButton::clicked, this, [this] { this->close(); });
    // The button is placed by hand, outside the layout: x is 500 - 8 - 22 = 470, which holds
    // because the width never changes.
    close->move(kPromptWidth - 8 - 22, 8);
    // Row 1, where showPanel puts the panels, takes all spare height and keeps the response text
    // at the top.
    layout->setRowStretch(1, 1);
    return m_view;
}

QLabel* DataPromptViewController::responseField()
{
    if (!m_responseField) {
        m_responseField = new QLabel(view());
        m_responseField->setAlignment(Qt::AlignCenter);
        m_responseField->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
        m_responseField->hide();
    }
    return m_responseField;
}

// The button starts without a parent and gets one when a caller adds it to a panel's layout. Using
// this object as context drops the connection when the prompt controller is destroyed.
QPushButton* DataPromptViewController::pushButton(const QString& title, std::function<void()> action)
{
    auto* button = new QPushButton(title);
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    return button;
}

QWidget* DataPromptViewController::documentSelectorView()
{
    if (m_documentSelectorView)
        return m_documentSelectorView;
    auto* panel = new QWidget(view());
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 20, 0, 20);
    layout->setSpacing(20);
    layout->addWidget(messageLabel(L("TS_DOCUMENT_SELECTOR_OPTIONS",
                                        "Create a new document with new teams or continue using the current "
                                        "document and only update player stats."),
                                   panel));
    QPushButton* newDocument = pushButton(L("TS_NEW_DOCUMENT", "New Document"), [this] { this->newDocument(nullptr); });
    QPushButton* useExisting = pushButton(L("TS_USE_EXISTING", "Use Existing Document"), [this] { showOptions(); });
    for (QPushButton* button : {newDocument, useExisting}) {
        button->setFixedWidth(200);
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    // Hidden explicitly, because otherwise showing the frame would show this child too; showPanel
    // reveals it.
    panel->hide();
    m_documentSelectorView = panel;
    return panel;
}

// The panel is built once, so the delegate and its sport must be in place before the first call.
// showPanel calls this even when it shows the document question, so that first call can come
// early.
QWidget* DataPromptViewController::optionsSelectorView()
{
    if (m_optionsSelectorView)
        return m_optionsSelectorView;
    auto* panel = new QWidget(view());
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(messageLabel(L("TS_DATA_SELECTOR_OPTIONS", "Create teams from one of the following options"), panel));
    layout->addWidget(pushButton(L("TS_ADD_NEW_TEAM", "Add New Team"), [this] { addNewTeam(); }));
    const std::optional<TSSportMode> mode = m_delegate ? m_delegate->sportMode() : std::nullopt;
    // No delegate or no sport counts as 0, which leaves only the button for adding a team by hand.
    const quint64 sport = mode ? quint64(*mode) : 0;
    const bool statCrew = (sport >= 1 && sport <= 6) || sport == quint64(TSSportMode::Volleyball);
    if (statCrew) {
        layout->addWidget(pushButton(L("TS_IMPOERT_FILE", "Import StatCrew XML File..."), [this] { getFile(); }));
        layout->addWidget(pushButton(L("TS_LINK_STATCREW_DATA", "Link to StatCrew URL..."), [this] { showURLEntry(0); }));
        // The delegate is not null here, since without one the sport is 0 and this branch is not
        // entered.
        if (m_delegate->sportMode() == TSSportMode::Baseball)
            layout->addWidget(pushButton(L("TS_LINK_MLB_DATA", "Link to MLB URL..."), [this] { showMLBSelections(); }));
    }
    panel->hide();
    m_optionsSelectorView = panel;
    return panel;
}

void DataPromptViewController::showPrompt(QWidget* host)
{
    QWidget* prompt = view();
    if (host) {
        // setParent hides a widget, so show must follow it, and raise puts the prompt above its
        // siblings.
        prompt->setParent(host);
        // One filter watches two widgets: the host for its resizes and the prompt for its layout
        // requests. As a child of the prompt it is destroyed with it.
        auto* centring = new CentreInHost(prompt, prompt);
        host->installEventFilter(centring);
        prompt->installEventFilter(centring);
        CentreInHost::centre(prompt);
        prompt->show();
        prompt->raise();
    }
    // Without game data there is no document to choose between, so the first question is skipped.
    if (m_delegate && m_delegate->hasGameData())
        showDocumentSelector();
    else
        showDataOptions();
}

void DataPromptViewController::showPanel(QWidget* panel, bool pinned)
{
    clearResponse();
    // Builder and chooser are looked up without creating them. Calling mlbSelector()->view() here
    // would build the chooser's view, and start its request, for every panel shown.
    QWidget* builder = m_selectorViewController ? m_selectorViewController->view() : nullptr;
    QWidget* chooser = m_mlbSelector && m_mlbSelector->isViewLoaded() ? m_mlbSelector->view() : nullptr;
    for (QWidget* other : {documentSelectorView(), optionsSelectorView(), builder, chooser}) {
        if (other && other != panel)
            other->hide();
    }
    auto* layout = static_cast<QGridLayout*>(view()->layout());
    // The builder's and chooser's views are made outside the frame and are adopted on first
    // showing.
    if (panel->parentWidget() != view())
        panel->setParent(view());
    // A pinned panel is aligned only vertically and so fills the column's width; the others shrink
    // to their preferred size in the middle.
    layout->addWidget(panel, 1, 0, pinned ? Qt::AlignVCenter : Qt::AlignCenter);
    panel->show();
    m_currentPanel = panel;
}

void DataPromptViewController::showDocumentSelector() { showPanel(documentSelectorView(), true); }
void DataPromptViewController::showDataOptions() { showPanel(optionsSelectorView(), false); }

void DataPromptViewController::showURLBuilder()
{
    showPanel(selectorViewController()->view(), true);
    selectorViewController()->viewWillAppear();
}

// The chooser's view (and so its first request to the stats service) is made
// only when it is shown.
void DataPromptViewController::showMLBSelector() { showPanel(mlbSelector()->view(), true); }

void DataPromptViewController::showResponse(const QString& message)
{
    responseField()->setText(message);
    responseField()->show();
}

void DataPromptViewController::clearResponse()
{
    responseField()->clear();
    responseField()->hide();
}

// Detaching also hides the prompt. The frame and its panels are kept for another showPrompt, and
// the destructor deletes them if no host has taken them by then.
void DataPromptViewController::close()
{
    if (m_view)
        m_view->setParent(nullptr);
}

void DataPromptViewController::newDocument(QObject* sender)
{
    if (m_delegate)
        m_delegate->createNewDocument(sender);
}

void DataPromptViewController::showOptions() { showDataOptions(); }

void DataPromptViewController::addNewTeam()
{
    if (m_delegate)
        m_delegate->addTeam();
}

void DataPromptViewController::getFile()
{
    auto* dialog = new QFileDialog(m_view ? m_view->window() : nullptr, L("TS_CHOOSE_FILE", "Select a File"),
                                   TSFileDialogs::startDirectory(kLastDataImportDirectory));
    dialog->setObjectName(QStringLiteral("statCrewFilePanel"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The dialog runs on its own after open() returns and may outlast this controller, so the
    // guard is tested before this is used.
    TSFileDialogs::whenAccepted(dialog, [this, guard = QPointer<DataPromptViewController>(this)](const QStringList& files) {
        if (guard)
            chooseFile(QUrl::fromLocalFile(files.first()));
    });
    dialog->open();
}

void DataPromptViewController::chooseFile(const QUrl& url)
{
    if (url.isEmpty())
        return;
    TSUserDefaults::standardUserDefaults().setObject(
        QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath()).toString(), kLastDataImportDirectory);
    importData(url);
}

void DataPromptViewController::showURLEntry(int tag)
{
    // The options are set before the builder is shown, so it appears with the right ones; only tag
    // 1 turns the MLB options on.
    selectorViewController()->setShowMLBOptions(tag == 1);
    selectorViewController()->updateOptionVisibility();
    showURLBuilder();
}

void DataPromptViewController::showMLBSelections() { showMLBSelector(); }

bool DataPromptViewController::isValidDataURL(const QUrl& url)
{
    // A local file only has to exist; its path is not held against the pattern, so spaces and
    // other characters are accepted.
    if (url.scheme() == QLatin1String("file"))
        return QFileInfo::exists(url.toLocalFile());
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("((https|http|file)://)((\\w|-)+)(([.]|[/])((\\w|-)+))+")),
        QRegularExpression::UseUnicodePropertiesOption);
    // A port after the host is allowed (a feed may be served on one); the
    // rest of the address must match the pattern.
    QUrl checked = url;
    checked.setPort(-1);
    return pattern.match(checked.toString(QUrl::FullyEncoded).toLower()).hasMatch();
}

void DataPromptViewController::importData(const QUrl& url)
{
    // Without a delegate the choice is dropped before the check, so no alert appears either.
    if (!m_delegate)
        return;
    if (isValidDataURL(url)) {
        const bool keepUpdating =
            TSUserDefaults::standardUserDefaults().objectForKey(kPersistentDataKey).toLongLong() == 1;
        m_delegate->linkData(url, keepUpdating);
        return;
    }
    if (alert)
        alert(L("TS_INVALID_URL", "Invalid URL"), url.toString(QUrl::FullyEncoded));
}

void DataPromptViewController::urlBuilderDidEnterURL(const QUrl& url)
{
    // Scheme, host, port, path and query: no user, password or fragment.
    QUrl cleaned;
    cleaned.setScheme(url.scheme());
    cleaned.setHost(url.host());
    // port() gives -1 when the URL has none, and setting -1 leaves the copy without one too.
    cleaned.setPort(url.port());
    cleaned.setPath(url.path());
    if (url.hasQuery())
        cleaned.setQuery(url.query());
    // An invalid or empty result is dropped without an alert; other addresses are judged in
    // importData.
    if (cleaned.isValid() && !cleaned.isEmpty())
        importData(cleaned);
}

// Cancelling leads back to the list of sources, not to the document question, even if the prompt
// began there.
void DataPromptViewController::urlBuilderDidCancel() { showDataOptions(); }

// The game is named by its gamePk, not by a URL, so it skips the check in importData.
void DataPromptViewController::mlbViewDidChooseGame(const QString& gamePk, bool dataEnabled)
{
    if (m_delegate)
        m_delegate->linkMLBGame(gamePk, dataEnabled);
}

void DataPromptViewController::mlbViewDidCancel() { showDataOptions(); }

#include "moc_DataPromptViewController.cpp"
