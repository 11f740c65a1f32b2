/*
 * Keeps a list of messages built from plain text and tokens, lets the operator edit them in a
 * docked panel, and puts the selected one on the output as a slide. The list is loaded from an XML
 * file; the selection index picks the current message, whose components fill a token field, and
 * the tokens in that field decide which input rows the form shows. Sending joins text, row values
 * and clock tokens, writes them into a template slide, renders it and files it under the message's
 * row, where hiding, clearing and an expired clock find it again. Message cues and outside
 * requests take the same route: select at once, fill the form, then send a moment later. Callbacks
 * that can fire late hold a weak reference to a shared flag and do nothing once the controller is
 * gone.
 */
#include "TSAnnouncementController.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "TSAnnouncementFormElement.h"
#include "TSAtomicFile.h"
#include "TSCGBackground.h"
#include "TSClock.h"
#include "TSClockController.h"
#include "TSDisplaySlide.h"
#include "TSImageNamed.h"
#include "TSLayoutRenderer.h"
#include "TSLocalizedString.h"
#include "TSMessage.h"
#include "TSMessageCue.h"
#include "TSMessageCueController.h"
#include "TSMessagesFile.h"
#include "TSMessagesTableCellView.h"
#include "TSPaths.h"
#include "TSRowViews.h"
#include "TSTableView.h"
#include "TSTemplateController.h"
#include "TSTemplatePath.h"
#include "TSTextElement.h"
#include "TSTheme.h"
#include "TSToken.h"
#include "TSToolView.h"
#include "TSTransition.h"
#include "TSTransitionController.h"
#include "TSUserDefaults.h"
#include "TSXMLCollections.h"
#include "TSXMLDocument.h"
#include "TSXMLSerializing.h"

Q_LOGGING_CATEGORY(lcMessages, "documents.messages")

using TSDefaults::defaults;

namespace {

// Length of a second for the hide timers and for the short delay before a requested send, shared
// by the whole process. At 1000 the delay, a tenth of it, is 100 ms.
int g_msPerSecond = 1000;

const QString kMessagesFile = QStringLiteral("Messages.xml");
// Row of the last selected message, written at each selection refresh and read back by setupUI.
const QString kSelectedIndex = QStringLiteral("selectedMessageIndex");
const QString kUserTokens = QStringLiteral("userTokens");
// A dictionary with filePath and slideIndex. The constructor observes it for the selected message,
// and newMessage reads it for a fresh one.
const QString kTemplateChoice = QStringLiteral("TSLastSelectedMessageDocumentTemplate");
// setupUI binds the transition pop-up to this key and each send reads the transition from it, so
// both sides must keep the same key.
const QString kTransitionKey = QStringLiteral("TSMessageSlideTransitionObject");
const QString kNewMessage = QStringLiteral("New Message");
// Formats for tokens of named clocks. The built-in "Clock" token takes just the first two.
const QStringList kClockFormats = {QStringLiteral("H:MM:SS"), QStringLiteral("H:MM"), QStringLiteral("MMM:SS")};

TSAnnouncementController::RendererLookup& rendererLookup()
{
    // Built on first use, so a call made during static initialization of another source file still
    // finds it constructed. Empty means the shared renderer is used.
    static TSAnnouncementController::RendererLookup lookup;
    return lookup;
}

TSLayoutRenderer* rendererFor(const QVariant& object)
{
    // The condition tests the function itself: an empty lookup is false and falls through to the
    // shared renderer. The result may be null, and callers check for that.
    if (const auto& lookup = rendererLookup())
        return lookup(object);
    return TSLayoutRenderer::sharedRendererForDataObject(object);
}

// Key for the slide and timer maps: row 3 becomes "3", and toLongLong turns it back. It is the row
// at the time of sending, not the message's uuid.
QString indexKey(qint64 index) { return QString::number(index); }

} // namespace

// The message list: the "visible to network" check box and the title.
class TSMessagesListModel : public QAbstractTableModel {
public:
    // The controller is both parent and data source. Rows are read from its list on demand, so a
    // change to that list must be followed by reset().
    explicit TSMessagesListModel(TSAnnouncementController* owner) : QAbstractTableModel(owner), m_owner(owner) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A table has no child rows, so a valid parent gives 0.
        return parent.isValid() ? 0 : int(m_owner->messages().size());
    }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto list = m_owner->messages();
        // The row is compared with the present list, because a view can still hold an index from
        // before the list shrank.
        if (!index.isValid() || index.row() >= list.size())
            return {};
        const auto& message = list[index.row()];
        // The edit role gives the title as well, so that the cell editor opens with the present
        // text instead of an empty field.
        if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return message->title();
        return {};
    }
    // Renames the message object itself, which the controller's list shares, so no copy has to be
    // written back. The file is left alone here; the new title reaches it with the next saveData.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        const auto list = m_owner->messages();
        if (!index.isValid() || index.row() >= list.size())
            return false;
        if (index.column() == 1 && role == Qt::EditRole)
            list[index.row()]->setTitle(value.toString());
        else
            return false;
        // makeContentView connects this signal to the message pop-up, whose item then takes the
        // new title.
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Column 0 holds each row's cell view (the network check box).
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        return index.column() == 0 ? flags : flags | Qt::ItemIsEditable;
    }
    // A reset makes the table drop its selection and the widgets set on its cells. reloadTable
    // therefore puts the cell views and the selected row back after calling this.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TSAnnouncementController* m_owner;
};

void TSAnnouncementController::registerKeys(TSKeyRegistrar<TSAnnouncementController>& keys)
{
    // The key must be spelled as in setMessages, which announces its changes under the same name.
    keys.key(QStringLiteral("messages"), &TSAnnouncementController::messages, &TSAnnouncementController::setMessages);
}

// A floor of 1 keeps intervals from becoming zero or negative. With a value of 10, a removal after
// 5 seconds happens after 50 ms and the send delay is 1 ms.
void TSAnnouncementController::setMillisecondsPerSecond(int milliseconds) { g_msPerSecond = qMax(1, milliseconds); }

// Applies to the whole process. Passing an empty function goes back to the shared renderer.
void TSAnnouncementController::setRendererLookup(RendererLookup lookup) { rendererLookup() = std::move(lookup); }

QImage TSAnnouncementController::moduleIcon() { return TSImageNamed(QStringLiteral("megaphoneIcon")); }

// The order matters: messages are loaded before the stored row is checked against their number,
// and the token palette is built last. No view exists yet, so this part must work without widgets.
TSAnnouncementController::TSAnnouncementController(TSModuleHost* host, TSClockController& clocks, QObject* parent)
    : TSModuleViewController(host, QStringLiteral("TSAnnouncements"), -1, parent), m_clocks(clocks)
{
    // Docked in the main content area.
    setShouldShowInSheet(false);
    auto& center = TSNotificationCenter::defaultCenter();
    // Both notifications only empty this controller's own records of what is shown;
    // didClearAllMessages makes no renderer call.
    for (const char* name : {"TSClearPropsNotification", "TSClearAllNotification"})
        m_notificationTokens.push_back(center.addObserverForName(QString::fromLatin1(name), nullptr,
                                                                 [this](const TSNotification&) { didClearAllMessages(); }));
    m_notificationTokens.push_back(
        center.addObserverForName(QStringLiteral("TSSaveData"), nullptr, [this](const TSNotification&) { saveData(); }));
    // The notification's object is the expired clock's address, which endCountdown compares with
    // the clocks of the slides on show.
    m_notificationTokens.push_back(center.addObserverForName(
        TSTimerExpiredNotification, nullptr, [this](const TSNotification& n) { endCountdown(n.object); }));

    loadMessages();
    // The stored row can outlast the list it pointed into: a stored 4 with three messages becomes
    // 0. A negative value passes here and is dealt with by setSelectionIndex.
    if (defaults().integerForKey(kSelectedIndex) >= m_messages.size())
        defaults().setInteger(0, kSelectedIndex);
    // The template menus' choice reaches the selected message.
    m_templateChoiceObservation = defaults().observe(kTemplateChoice, [this](const QVariant&, const QVariant& value) {
        setCurrentlySelectedTemplate(value.toMap());
    });
    observeClockList();
    // Message cues find their messages here and open their editor from here.
    std::weak_ptr<bool> alive = m_alive;
    // These hooks are static state of TSMessageCue, reachable by any cue at any time, hence the
    // check of the weak reference: without a controller a cue gets an empty list, no editor, and
    // no firing.
    TSMessageCue::setMessageListProvider([this, alive] { return alive.expired() ? MessageList() : messagesExposedToIOS(); });
    TSClockController* clockModule = &m_clocks;
    // Captures the clock controller's address rather than going through this object. Each call
    // makes a new widget, which passes to the caller.
    TSMessageCue::setInputControllerFactory([clockModule, alive](const std::shared_ptr<TSMessageCue>& cue) -> QWidget* {
        return alive.expired() ? nullptr : new TSMessageCueController(cue, *clockModule);
    });
    TSMessageCue::setFireHandler([this, alive](const std::shared_ptr<TSMessageCue>& cue) {
        if (!alive.expired())
            fireMessageCue(cue);
    });
    m_clearImage = TSImageNamed(QStringLiteral("Activity_StopPressed"));
    // With no token view yet this just fills the lists; setupUI runs it again to fill the view.
    createTokenArrays();
}

// Cuts the ways in first (cue hooks, observers, clock observations), then frees what those calls
// would have used (timers, form rows, messages).
TSAnnouncementController::~TSAnnouncementController()
{
    *m_alive = false;
    TSMessageCue::setMessageListProvider({});
    TSMessageCue::setInputControllerFactory({});
    TSMessageCue::setFireHandler({});
    m_templateChoiceObservation.invalidate();
    m_notificationTokens.clear();
    m_clockListObservation.invalidate();
    stopObservingClocks();
    // The map holds guarded pointers, so a timer already deleted reads as null and the delete does
    // nothing. Timers outside the map are children of this object and go with it.
    for (const QPointer<QTimer>& timer : std::as_const(m_timerDictionary))
        delete timer.data();
    // Deleted directly, not with deleteLater as in adjustEditableFormForTokens, because these rows
    // refer back to a controller that is about to be gone.
    qDeleteAll(m_tokenFormElements);
    m_tokenFormElements.clear();
    m_clockFormElements.clear();
    m_messages.clear();
}

// ------------------------------------------------------------------ file

QString TSAnnouncementController::messagesFileURL() const
{
    // Empty when the default names no folder. loadMessages then works with the default messages,
    // and saveData reports false without writing.
    const QString folder = TSPaths::expandTildeInPath(defaults().stringForKey(QStringLiteral("TivAppSupport")));
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(kMessagesFile);
}

// Ends in one of three ways: no file gives the default messages, an unreadable file is set aside
// and gives the defaults too, and a readable one replaces the list as it stands.
void TSAnnouncementController::loadMessages()
{
    const QString path = messagesFileURL();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        createDefaultMessageDataIfNecessary();
        return;
    }
    TSXMLError error;
    const TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(path, TSXMLNodePreserveCDATA, &error);
    bool readable = !document.isNull();
    QString reason = error.isEmpty() ? QString() : error.description();
    // Optional, to tell a file that cannot be understood from one that holds no messages. The
    // second is accepted, and the list stays empty without defaults.
    std::optional<MessageList> loaded;
    if (readable) {
        loaded = TSMessagesFile::messages(document, &reason);
        readable = loaded.has_value();
        if (!readable)
            qCWarning(lcMessages) << "messages file" << path << "holds" << reason;
    }
    if (!readable) {
        // Kept for the operator; the defaults never overwrite it.
        TSAtomicFile::setAsideUnreadableFile(path, reason);
        // Must come after the file was set aside, since this call saves to the very same path.
        createDefaultMessageDataIfNecessary();
        return;
    }
    m_messages = *loaded;
}

// Makes a message with one fill-in token and, where a clock exists, a countdown bound to the first
// clock. The result is written to disk straight away, so the next start finds a file.
void TSAnnouncementController::createDefaultMessageDataIfNecessary()
{
    // Messages that are already there win; nothing is added or saved.
    if (!m_messages.isEmpty())
        return;
    MessageList list;
    auto message = std::make_shared<TSMessage>();
    message->setTitle(QStringLiteral("Message"));
    message->setComponents({QStringLiteral("${Message}")});
    message->setVisibleToNetwork(true);
    list.append(message);
    const auto clocks = m_clocks.clocks();
    // Without a clock the countdown token would have nothing to name, so that message is left out.
    if (!clocks.isEmpty()) {
        auto countdown = std::make_shared<TSMessage>();
        countdown->setTitle(QStringLiteral("Countdown"));
        countdown->setVisibleToNetwork(false);
        // Components are joined without a separator when sent, so the text needs its own trailing
        // space. With a first clock named "Period" the second component is "${Period: H:MM:SS}".
        countdown->setComponents({TSLocalizedString(QStringLiteral("TS_SESSION_MESSAGE")) + QLatin1Char(' '),
                                  QStringLiteral("${%1: H:MM:SS}").arg(clocks.first()->name())});
        list.append(countdown);
    }
    m_messages = list;
    saveData();
}

// Writes the whole list, whatever changed. False means there is no folder or the write failed; a
// failed write is also logged.
bool TSAnnouncementController::saveData()
{
    const QString path = messagesFileURL();
    if (path.isEmpty())
        return false;
    const QByteArray data = TSMessagesFile::data(m_messages);
    // The folder may not exist on a first run, and the write needs it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString reason;
    if (!TSAtomicFile::writeData(path, data, &reason)) {
        qCWarning(lcMessages).noquote() << "*** Error saving messages:" << reason;
        return false;
    }
    return true;
}

// Gives the chosen template slide to the current message. Without a message, or when the choice is
// removed from the defaults, the message keeps the template it has.
void TSAnnouncementController::setCurrentlySelectedTemplate(const QVariantMap& choice)
{
    const auto message = currentMessage();
    if (!message)
        return;
    if (choice.isEmpty())
        return;
    message->setTemplatePath(TSTemplatePath::templatePathWithFilePath(
        choice.value(QStringLiteral("filePath")).toString(), choice.value(QStringLiteral("slideIndex")).toULongLong()));
    // Saved here because the choice comes from a change in the defaults, which no later edit of
    // the message need follow.
    saveData();
    TSTemplateController::sharedTemplateController().updateMessageTemplateWithMessage(message);
}

void TSAnnouncementController::updateCurrentTemplate()
{
    // The message object already carries its template, so storing the list is all that is left to
    // do.
    if (currentMessage())
        saveData();
}

// ------------------------------------------------------------------ list

void TSAnnouncementController::setMessages(const MessageList& messages)
{
    // The two change calls must enclose the assignment, so that observers see the old list before
    // it and the new one after it. The file is not written here; addMessages does that itself.
    willChangeValueForKey(QStringLiteral("messages"));
    m_messages = messages;
    didChangeValueForKey(QStringLiteral("messages"));
    // A selection past the new end falls back to the first row, or to -1 for an empty list. One
    // still in range keeps its row number, even if another message now sits there.
    if (m_selectionIndex >= m_messages.size())
        m_selectionIndex = m_messages.isEmpty() ? -1 : 0;
    reloadTable();
}

// Brings the table and the pop-up into line with the list and the selection. It works before the
// view exists and does not touch the text field or the form.
void TSAnnouncementController::reloadTable()
{
    if (m_listModel) {
        // The reset discards the old cell views, so each row gets a new one right after it, bound
        // to the message now in that row.
        m_listModel->reset();
        if (m_messagesTable)
            for (int row = 0; row < m_messages.size(); ++row)
                m_messagesTable->setIndexWidget(m_listModel->index(row, 0),
                                                new TSMessagesTableCellView(m_messages[row], m_messagesTable));
    }
    if (m_selectionPopUp) {
        // Clearing and refilling changes the pop-up's current item several times; the block keeps
        // these from looking like choices. An index of -1 leaves it with none.
        const QSignalBlocker block(m_selectionPopUp);
        m_selectionPopUp->clear();
        for (const auto& message : std::as_const(m_messages))
            m_selectionPopUp->addItem(message->title());
        m_selectionPopUp->setCurrentIndex(m_selectionIndex);
    }
    // Puts back the selection the reset removed. The row equals m_selectionIndex, so the handler
    // for a changed row does nothing.
    if (m_messagesTable && m_selectionIndex >= 0)
        m_messagesTable->selectRow(m_selectionIndex);
}

// Accepts -1 as "no message"; other values out of range become the first row, or -1 when the list
// is empty. With three messages, 7 and -5 both give 0.
void TSAnnouncementController::setSelectionIndex(int index)
{
    if (index < -1 || index >= m_messages.size())
        index = m_messages.isEmpty() ? -1 : 0;
    m_selectionIndex = index;
    if (m_messagesTable) {
        // Without the block, selecting the row here would come back through the table's own
        // selection handler.
        const QSignalBlocker block(m_messagesTable->selectionModel());
        if (index >= 0)
            m_messagesTable->selectRow(index);
        else
            m_messagesTable->clearSelection();
    }
    if (m_selectionPopUp) {
        const QSignalBlocker block(m_selectionPopUp);
        m_selectionPopUp->setCurrentIndex(index);
    }
    // The text field, the form and the stored row follow on the next turn of the event loop. Code
    // that needs them at once uses showIndex or calls messageSelectionChanged directly.
    positionUIElements();
}

// Several selection changes in one turn, as when a message is deleted, lead to a single refresh:
// the first call queues it and the others return.
void TSAnnouncementController::positionUIElements()
{
    // The refresh runs on the next turn of the main loop.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(0, this, [this, alive] {
        if (alive.expired())
            return;
        // Cleared before the refresh, so that a selection change made during it can queue another.
        m_refreshQueued = false;
        messageSelectionChanged();
    });
}

// Runs from the queued refresh, and directly where the form is needed at once. With no valid
// selection it empties the text field first, so that the form, which is built from that field,
// loses its rows as well.
void TSAnnouncementController::messageSelectionChanged()
{
    m_refreshQueued = false;
    if (m_messages.isEmpty() || m_selectionIndex < 0 || m_selectionIndex >= m_messages.size()) {
        m_currentMessage.reset();
        if (m_textViewWithTokens)
            m_textViewWithTokens->setObjects({});
        adjustEditableFormForTokens();
        return;
    }
    refreshSelection();
}

// Shows the selected message everywhere, without waiting for the event loop. It reads from the
// stored message, so unsaved typing in the text field is replaced; callers save first where that
// matters.
void TSAnnouncementController::refreshSelection()
{
    if (m_selectionIndex < 0 || m_selectionIndex >= m_messages.size())
        return;
    const auto message = m_messages[m_selectionIndex];
    m_currentMessage = message;
    // The Hide button acts on the row in this property, so it has to follow the selection.
    if (m_hideButton)
        m_hideButton->setProperty("tag", m_selectionIndex);
    defaults().setInteger(m_selectionIndex, kSelectedIndex);
    // Must precede the form: adjustEditableFormForTokens reads the tokens back from the text
    // field, not from the message.
    updateTextViewWithTokensForMessage(message);
    adjustEditableFormForTokens();
    // The template controller has to know the message before it is asked for the preview image
    // below. A null image clears the label.
    TSTemplateController::sharedTemplateController().updateMessageTemplateWithMessage(message);
    if (m_templateImageView) {
        const QImage image = TSTemplateController::sharedTemplateController().messageTemplateImage();
        m_templateImageView->setPixmap(image.isNull() ? QPixmap()
                                                      : QPixmap::fromImage(image.scaled(m_templateImageView->size(),
                                                                                        Qt::KeepAspectRatio,
                                                                                        Qt::SmoothTransformation)));
    }
}

// The lowest free number wins. With "New Message" and "New Message 1" taken the result is "New
// Message 2"; if "New Message 1" is then deleted, that title is used again. Titles are compared
// exactly, including case.
QString TSAnnouncementController::uniqueMessageTitle() const
{
    auto taken = [this](const QString& title) {
        for (const auto& message : m_messages)
            if (message->title() == title)
                return true;
        return false;
    };
    if (!taken(kNewMessage))
        return kNewMessage;
    // Ends at the latest one step after the number of messages, since each round that continues
    // has met a different title in the list.
    for (qint64 n = 1;; ++n) {
        const QString title = QStringLiteral("%1 %2").arg(kNewMessage).arg(n);
        if (!taken(title))
            return title;
    }
}

// Adds a message, opens managing mode and starts editing its title. The list must be set first, so
// that the table has a row to select and edit.
void TSAnnouncementController::newMessage()
{
    auto message = std::make_shared<TSMessage>();
    message->setTitle(uniqueMessageTitle());
    // With no stored choice the message has no template of its own, and sending it falls back to
    // the user's default template slide.
    const QVariantMap choice = defaults().dictionaryForKey(kTemplateChoice);
    if (!choice.isEmpty())
        message->setTemplatePath(TSTemplatePath::templatePathWithFilePath(
            choice.value(QStringLiteral("filePath")).toString(), choice.value(QStringLiteral("slideIndex")).toULongLong()));
    // The change is made on a copy and handed to setMessages, which announces it to observers and
    // reloads the views.
    MessageList list = m_messages;
    list.append(message);
    setMessages(list);
    // The table is hidden in normal mode, and a title can't be typed in a hidden table.
    if (!m_manageMessageButtonActive)
        manageMessages(true);
    setSelectionIndex(int(m_messages.size()) - 1);
    // The title is typed at once.
    if (m_messagesTable && m_listModel) {
        // Column 1 is the title; column 0 is covered by the check box view and is not editable.
        const QModelIndex title = m_listModel->index(int(m_messages.size()) - 1, 1);
        m_messagesTable->setCurrentIndex(title);
        m_messagesTable->edit(title);
    }
}

void TSAnnouncementController::deleteSelectedMessage()
{
    // Kept aside because m_selectionIndex is overwritten below, while the choice of the next row
    // still needs the old value.
    const int row = m_selectionIndex;
    if (m_messages.isEmpty() || row < 0 || row >= m_messages.size())
        return;
    MessageList list = m_messages;
    list.removeAt(row);
    if (m_messagesTable)
        m_messagesTable->removeRowsAtIndexes({row});
    // Leaves nothing selected while the list is exchanged; otherwise setMessages would briefly
    // select whichever message moved into the freed row.
    m_selectionIndex = -1;
    setMessages(list);
    // The previous row, or the first when the first went.
    if (list.isEmpty())
        setSelectionIndex(-1);
    else
        setSelectionIndex(row == 0 ? 0 : row - 1);
}

void TSAnnouncementController::tableAction(int row)
{
    // Checked here because setSelectionIndex would turn a row outside the list into the first row.
    if (row >= 0 && row < m_messages.size())
        setSelectionIndex(row);
}

// Appends behind the existing messages, so the selected row still means the same message, and
// saves at once.
void TSAnnouncementController::addMessages(const MessageList& messages)
{
    MessageList list = m_messages;
    list.append(messages);
    setMessages(list);
    saveData();
}

// Switches between the pop-up and the list with its token palette; one of the two is visible at a
// time. The button's toggled signal and newMessage both lead here.
void TSAnnouncementController::manageMessages(bool active)
{
    // Leaving managing mode stores the text as it stands. A call with false while the mode is
    // already off saves nothing.
    if (!active && m_manageMessageButtonActive)
        saveMessage();
    m_manageMessageButtonActive = active;
    if (m_selectionView && m_manageMessagesView) {
        m_selectionView->setVisible(!active);
        m_manageMessagesView->setVisible(active);
    }
    if (m_manageButton) {
        // setChecked would emit toggled, which is connected to this method and would run it a
        // second time.
        const QSignalBlocker block(m_manageButton);
        m_manageButton->setChecked(active);
    }
    reloadTable();
    // The height limit depends on the mode, so it is set again after the switch.
    if (QWidget* window = m_content ? m_content->window() : nullptr)
        setUpContraintsForWindow(window);
}

void TSAnnouncementController::setUpContraintsForWindow(QWidget* window)
{
    // A widget without a parent is its own window, so window == m_content means the panel has not
    // been placed in a window yet.
    if (!window || !m_content || window == m_content)
        return;
    // Only a window of the module's own gets the module's limits.
    if (window != detachedModuleWindow() && window != sheetModuleWindow())
        return;
    // In normal mode the minimum and maximum height are equal, so the height is fixed. With a hint
    // of 300 the window is 300 high, and managing mode lets it grow to 700 to give the list room.
    const int height = view()->sizeHint().height();
    window->setMinimumSize(555, height);
    window->setMaximumSize(755, m_manageMessageButtonActive ? height + 400 : height);
}

// ------------------------------------------------------------------ tokens

bool TSAnnouncementController::isClockFormatToken(const TSToken& token) const
{
    // Compares the full "name: format" text with the strings from createTokenArrays. A clock's
    // bare name, or a format not listed for it, does not count, and the answer is only as current
    // as the last call of that method.
    return m_tokenFormatWithMenuArray.contains(token.tokenDisplayString());
}

// Rebuilds the palette in a fixed order: built-in names, one token for each clock, then the user's
// own. checkMessagesForClockRemoval matches the old palette with the new by position, so the order
// must stay stable between calls.
void TSAnnouncementController::createTokenArrays()
{
    // The clocks observed so far are released first; otherwise each rebuild would add a second
    // observation to the clocks that remain.
    stopObservingClocks();
    m_tokenFormatWithMenuArray = {QStringLiteral("Clock: H:MM:SS"), QStringLiteral("Clock: H:MM")};
    m_defaultTokens.clear();
    for (const char* name : {"Name", "First Name", "Last Name", "Message", "Room", "Clock"})
        m_defaultTokens.append(TSToken::tokenWithName(QString::fromLatin1(name)));
    const auto clocks = m_clocks.clocks();
    for (const auto& clock : clocks) {
        m_defaultTokens.append(TSToken::tokenWithName(clock->name()));
        // A clock named "Period" adds "Period: H:MM:SS", "Period: H:MM" and "Period: MMM:SS".
        for (const QString& format : kClockFormats)
            m_tokenFormatWithMenuArray.append(QStringLiteral("%1: %2").arg(clock->name(), format));
    }
    startObservingClocks(clocks);
    QList<std::shared_ptr<TSToken>> palette = m_defaultTokens;
    // The user's tokens are stored as names and come back as new objects, placed behind the
    // defaults.
    for (const QString& stored : defaults().stringArrayForKey(kUserTokens))
        palette.append(TSToken::tokenWithName(stored));
    setTokens(palette);
}

// m_tokens is the palette even without a view; the token view, when there is one, mirrors it.
void TSAnnouncementController::setTokens(const QList<std::shared_ptr<TSToken>>& tokens)
{
    m_tokens = tokens;
    if (m_tokenView) {
        QList<TSTokenFieldObject> objects;
        for (const auto& token : tokens)
            objects.append(TSTokenFieldObject::tokenObject(token));
        m_tokenView->setObjects(objects);
    }
}

// When the token view exists its contents become the palette, with loose text turned into tokens.
// The view must therefore be up to date before this is called.
void TSAnnouncementController::saveUserCreatedTokens()
{
    if (m_tokenView) {
        QList<std::shared_ptr<TSToken>> palette;
        for (const TSTokenFieldObject& object : m_tokenView->objects())
            palette.append(object.isToken() ? object.token : TSToken::tokenWithName(object.text));
        m_tokens = palette;
    }
    QStringList own;
    // The lookup compares pointers, not names: a token counts as a default when it is the very
    // object createTokenArrays made.
    for (const auto& token : std::as_const(m_tokens))
        if (!m_defaultTokens.contains(token))
            own.append(token->tokenDisplayString());
    // Replaces the whole stored list, so a token missing from the palette is forgotten as well.
    defaults().setObject(own, kUserTokens);
}

void TSAnnouncementController::newToken()
{
    if (!m_customTokenField)
        return;
    // Spaces around the name are dropped, and a name of nothing but spaces adds no token.
    const QString name = m_customTokenField->text().trimmed();
    if (name.isEmpty())
        return;
    QList<std::shared_ptr<TSToken>> palette = m_tokens;
    palette.append(TSToken::tokenWithName(name));
    setTokens(palette);
    m_customTokenField->clear();
    saveUserCreatedTokens();
}

void TSAnnouncementController::deleteToken(const std::shared_ptr<TSToken>& token)
{
    QList<std::shared_ptr<TSToken>> palette = m_tokens;
    // Nothing was removed when the token is not in the palette, so neither the view nor the stored
    // list needs a change.
    if (palette.removeAll(token) == 0)
        return;
    // The view has to lose the token before the save, because saveUserCreatedTokens reads the
    // palette from the view and would bring it back.
    setTokens(palette);
    saveUserCreatedTokens();
}

// Runs when a format is picked from a clock token's menu.
void TSAnnouncementController::setTimeFormat(const std::shared_ptr<TSToken>& token, const QString& format)
{
    if (!token)
        return;
    // Changes the token object in place. saveMessage then reads the new format from the text field
    // that holds this token.
    token->setValue(format);
    forceFirstResponder();
    // Must come before the refresh, which fills the field again from the stored components; in the
    // other order the new format would be lost.
    saveMessage();
    refreshSelection();
}

QList<TSTokenFieldObject> TSAnnouncementController::objectsForMessage(const std::shared_ptr<TSMessage>& message) const
{
    QList<TSTokenFieldObject> objects;
    if (!message)
        return objects;
    // One object for each component, in the same order. saveMessage is the way back.
    for (const QString& component : message->components())
        objects.append(TSTokenField::objectForEditingString(component));
    return objects;
}

void TSAnnouncementController::updateTextViewWithTokensForMessage(const std::shared_ptr<TSMessage>& message)
{
    if (m_textViewWithTokens)
        m_textViewWithTokens->setObjects(objectsForMessage(message));
}

// Shows a message's text and points the Hide button at it, but leaves the selection, the stored
// row and the form as they are.
void TSAnnouncementController::updateTextViewWithTokensForMessageAtIndex(int index)
{
    if (index < 0 || index >= m_messages.size())
        return;
    m_currentMessage = m_messages[index];
    if (m_hideButton)
        m_hideButton->setProperty("tag", index);
    updateTextViewWithTokensForMessage(m_messages[index]);
}

void TSAnnouncementController::updateTextViewWithTokens() { updateTextViewWithTokensForMessage(currentMessage()); }

// Takes the text field as the truth: its objects become the message's components. The form is then
// rebuilt, since tokens may have come or gone, and the list is saved.
void TSAnnouncementController::saveMessage()
{
    const auto message = currentMessage();
    // Without a text field there is nothing to read, and going on would wipe the message's
    // components.
    if (!message || !m_textViewWithTokens)
        return;
    QStringList components;
    for (const TSTokenFieldObject& object : m_textViewWithTokens->objects())
        components.append(object.editingString());
    message->setComponents(components);
    adjustEditableFormForTokens();
    saveData();
}

// Decides what enters a token field when objects are dropped or typed. Order and number of the
// objects are kept; single ones may be exchanged for new tokens.
QList<TSTokenFieldObject> TSAnnouncementController::shouldAddObjects(TSTokenField* field,
                                                                     const QList<TSTokenFieldObject>& objects, int)
{
    QList<TSTokenFieldObject> added;
    for (const TSTokenFieldObject& object : objects) {
        if (object.isToken()) {
            // A palette token enters the text as a token of its own.
            if (field == m_textViewWithTokens && m_tokens.contains(object.token)) {
                // A new token is made so that a later change of its format doesn't alter the one
                // in the palette. An existing format is kept, a clock without one gets H:MM:SS,
                // and other tokens carry just their name.
                const auto& t = object.token;
                added.append(TSTokenFieldObject::tokenObject(
                    t->value() ? TSToken::tokenWithName(t->name(), *t->value())
                               : (clockNamed(t->name()) || t->name() == QLatin1String("Clock")
                                      ? TSToken::tokenWithName(t->name(), QStringLiteral("H:MM:SS"))
                                      : TSToken::tokenWithName(t->name()))));
            } else {
                added.append(object);
            }
            continue;
        }
        // Typed text that equals a palette name exactly turns into that token: "Room" does,
        // "Rooms" and "room" stay text.
        bool named = false;
        for (const auto& token : std::as_const(m_tokens))
            if (token->name() == object.text) {
                named = true;
                break;
            }
        if (named) {
            // A clock token without a format would not pass isClockFormatToken and would be sent
            // as a plain fill-in value, hence the default format.
            const bool clock = object.text == QLatin1String("Clock") || clockNamed(object.text);
            added.append(TSTokenFieldObject::tokenObject(clock ? TSToken::tokenWithName(object.text, QStringLiteral("H:MM:SS"))
                                                               : TSToken::tokenWithName(object.text)));
        } else {
            added.append(object);
        }
    }
    return added;
}

// Offers the time formats for a clock token or Delete for a token of the user's own. Null means
// the token has no menu.
QMenu* TSAnnouncementController::menuForRepresentedObject(TSTokenField* field, const std::shared_ptr<TSToken>& token)
{
    if (!token)
        return nullptr;
    auto* menu = new QMenu(field);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (isClockFormatToken(*token)) {
        menu->setTitle(QStringLiteral("Time Menu"));
        // "MMM:SS" is skipped for "Clock" because createTokenArrays lists no such format for it;
        // with that format the token would no longer be recognized as a clock token.
        for (const QString& format : kClockFormats) {
            if (format == QLatin1String("MMM:SS") && token->name() == QLatin1String("Clock"))
                continue;
            QAction* item = menu->addAction(format);
            // The token is captured as a shared pointer, so it stays alive while the menu is open,
            // even if the field is refilled.
            connect(item, &QAction::triggered, this, [this, token, format] { setTimeFormat(token, format); });
        }
        return menu;
    }
    // Delete concerns the palette. A token found in the message text is edited there and gets no
    // such item, and neither do the default tokens.
    bool inText = false;
    if (m_textViewWithTokens)
        for (const TSTokenFieldObject& object : m_textViewWithTokens->objects())
            inText = inText || object.token == token;
    if (!m_defaultTokens.contains(token) && !inText) {
        QAction* item = menu->addAction(tr("Delete"));
        connect(item, &QAction::triggered, this, [this, token] { deleteToken(token); });
        return menu;
    }
    // The attribute that deletes the menu works when it closes, and this one is never shown.
    delete menu;
    return nullptr;
}

// Both token fields report their changes here and are told apart by address.
void TSAnnouncementController::controlTextDidChange(TSTokenField* field)
{
    if (field == m_tokenView) {
        // A change in the palette concerns the stored user tokens, not the message, so the message
        // is not saved.
        saveUserCreatedTokens();
        return;
    }
    if (m_messages.isEmpty()) {
        const QList<TSTokenFieldObject> typed = field->objects();
        newMessage();
        if (m_textViewWithTokens) {
            m_textViewWithTokens->setObjects(typed);
            messageSelectionChanged();
            saveMessage();
        }
        return;
    }
    saveMessage();
}

// ------------------------------------------------------------------ form

QList<TSAnnouncementFormElement*> TSAnnouncementController::formElements() const { return m_tokenFormElements; }

QList<TSClockFormElementController*> TSAnnouncementController::clockFormElements() const
{
    // The rows stay owned by m_clockFormElements. The pointers hold until
    // adjustEditableFormForTokens next rebuilds the form.
    QList<TSClockFormElementController*> list;
    for (const auto& row : m_clockFormElements)
        list.append(row.get());
    return list;
}

// Throws all input rows away and makes new ones from the tokens in the text field, in their order.
// Rows are not reused, so pointers to them must not be kept across this call.
void TSAnnouncementController::adjustEditableFormForTokens()
{
    for (TSAnnouncementFormElement* row : std::as_const(m_tokenFormElements)) {
        row->removeAndCleanup();
        // Deferred, since a signal from the row itself, such as the end of editing, can be what
        // led here.
        row->deleteLater();
    }
    m_tokenFormElements.clear();
    for (const auto& row : m_clockFormElements)
        row->removeAndCleanup();
    m_clockFormElements.clear();
    if (!m_textViewWithTokens)
        return;
    for (const TSTokenFieldObject& object : m_textViewWithTokens->objects()) {
        if (!object.isToken())
            continue;
        const auto& token = object.token;
        if (isClockFormatToken(*token)) {
            // The "Clock" token shows the system time, which needs no input.
            if (token->name() == QLatin1String("Clock"))
                continue;
            if (auto clock = clockNamed(token->name())) {
                auto row = TSClockFormElementController::clockControllerForTimer(clock);
                row->setDelegate(this);
                if (m_formLayout && row->timerView())
                    m_formLayout->addWidget(row->timerView());
                // The list becomes the owner; the row's view was added to the layout above because
                // the local pointer is empty after the move.
                m_clockFormElements.push_back(std::move(row));
            } else {
                // A clock token whose clock is gone gets no row. Sending skips it in the same way.
                qCWarning(lcMessages).noquote()
                    << "*** adjustEditableFormForTokens Didn't find a timer for token :" << token->tokenDisplayString();
            }
            continue;
        }
        // Any other token gets a text row whose key is the token's name; sendCurrentMessage uses
        // that key to match the value to the token.
        auto* row = TSAnnouncementFormElement::formElementForValue(token->name(), this);
        if (m_formLayout)
            m_formLayout->addWidget(row->formView());
        m_tokenFormElements.append(row);
    }
    // An empty container would still show its background, so it is hidden when there are no rows.
    if (m_formContainer)
        m_formContainer->setVisible(!m_tokenFormElements.isEmpty() || !m_clockFormElements.empty());
    if (QWidget* window = m_content ? m_content->window() : nullptr)
        setUpContraintsForWindow(window);
}

// Fills the rows from a list of maps with "name" and "value". Rows without a matching entry keep
// their contents, and entries without a row are ignored.
void TSAnnouncementController::updateFormElementsWithTokens(const QVariantList& values)
{
    // Each entry is used up by the first row that takes it. With two "Name" rows and the values
    // "A" and "B" under that name, the first row gets "A" and the second "B".
    QVariantList left = values;
    auto take = [&left](const std::function<bool(const QVariantMap&)>& match) -> std::optional<QVariantMap> {
        for (qsizetype i = 0; i < left.size(); ++i) {
            const QVariantMap entry = left[i].toMap();
            if (match(entry)) {
                left.removeAt(i);
                return entry;
            }
        }
        return std::nullopt;
    };
    for (TSAnnouncementFormElement* row : std::as_const(m_tokenFormElements)) {
        const auto entry = take([row](const QVariantMap& e) { return e.value(QStringLiteral("name")).toString() == row->keyValue(); });
        if (entry && row->userInputTextField())
            row->userInputTextField()->setText(entry->value(QStringLiteral("value")).toString());
    }
    // Clamped at zero before the conversion, because a negative number would turn into a huge
    // unsigned one.
    const quint64 strip = quint64(qMax<qint64>(0, defaults().integerForKey(QStringLiteral("TSStripLeadingZeros"))));
    for (const auto& row : m_clockFormElements) {
        row->setDelegate(this);
        const QString clockName = row->clockName();
        const auto entry = take([&clockName](const QVariantMap& e) {
            // Clock entries are named like their tokens: "Period: H:MM:SS" is cut at the first
            // colon, and "Period" is compared with the clock's name.
            return e.value(QStringLiteral("name")).toString().section(QLatin1Char(':'), 0, 0) == clockName;
        });
        if (!entry)
            continue;
        // The rest after the first colon is the format: "Period: H:MM:SS" gives "H:MM:SS". Later
        // colons are kept.
        const QString format = entry->value(QStringLiteral("name")).toString().section(QLatin1Char(':'), 1).trimmed();
        // The time goes through seconds, so that a value typed in one form appears in the format
        // the token asks for.
        const double seconds = TSClock::secondsFromString(entry->value(QStringLiteral("value")).toString());
        const QString text = TSClock::stringFromSeconds(seconds, TSClock::timeFormatFromString(format), strip);
        // A time that yields no text leaves the row's present value alone.
        if (!text.isEmpty())
            row->setTimeValue(text);
    }
}

// ------------------------------------------------------------------ clocks

std::shared_ptr<TSClock> TSAnnouncementController::clockNamed(const QString& name) const
{
    // The first clock of that name wins; null when there is none, which callers take as a clock
    // that no longer exists.
    for (const auto& clock : m_clocks.clocks())
        if (clock->name() == name)
            return clock;
    return nullptr;
}

// Reacts when clocks are added or removed. Messages are corrected first, then the text field is
// filled again from them.
void TSAnnouncementController::observeClockList()
{
    std::weak_ptr<bool> alive = m_alive;
    m_clockListObservation = m_clocks.observe(QStringLiteral("clocks"), [this, alive](const TSKeyValueChange&) {
        if (alive.expired())
            return;
        checkMessagesForClockRemoval();
        updateTextViewWithTokens();
    });
}

// Watches each clock's name, because tokens refer to clocks by name. A rename leads to
// createTokenArrays, which destroys these very observations, so the work waits until the
// observation's call is over.
void TSAnnouncementController::startObservingClocks(const QList<std::shared_ptr<TSClock>>& clocks)
{
    // Holds the clocks for as long as they are observed, even if the clock controller drops one
    // meanwhile.
    m_observingClocksArray = clocks;
    std::weak_ptr<bool> alive = m_alive;
    for (const auto& clock : clocks)
        m_clockNameObservations.push_back(clock->observe(QStringLiteral("name"), [this, alive](const TSKeyValueChange&) {
            if (alive.expired())
                return;
            // After the observation's own call has returned.
            QTimer::singleShot(0, this, [this, alive] {
                if (alive.expired())
                    return;
                checkMessagesForClockRemoval();
                updateTextViewWithTokens();
            });
        }));
}

void TSAnnouncementController::stopObservingClocks()
{
    // The observations go before the references that keep their clocks alive.
    m_clockNameObservations.clear();
    m_observingClocksArray.clear();
}

// Carries clock renames into the messages. The palettes before and after are compared by position:
// six built-in names fill 0 to 5, so the first clock is at 6. If "Period" there becomes "Half",
// the token "${Period: H:MM:SS}" turns into "${Half: H:MM:SS}".
void TSAnnouncementController::checkMessagesForClockRemoval()
{
    // Taken first, because createTokenArrays replaces the palette these names come from.
    QStringList oldNames;
    for (const auto& token : std::as_const(m_tokens))
        oldNames.append(token->tokenDisplayString());
    createTokenArrays();
    QStringList newNames;
    for (const auto& token : std::as_const(m_tokens))
        newNames.append(token->tokenDisplayString());
    const auto current = currentMessage();
    bool currentChanged = false;
    for (const auto& message : std::as_const(m_messages)) {
        QStringList components = message->components();
        QList<qsizetype> removals;
        bool changed = false;
        for (qsizetype i = 0; i < components.size(); ++i) {
            if (!TSToken::isToken(components[i]))
                continue;
            const auto token = TSToken::initWithStorage(components[i]);
            // Names that still exist need no change.
            if (newNames.contains(token->name()))
                continue;
            const qsizetype p = oldNames.indexOf(token->name());
            if (p >= 0) {
                if (p < newNames.size()) {
                    token->setName(newNames[p]);
                    components[i] = token->tokenEditingString();
                    changed = true;
                }
                continue;
            }
            // The name is in neither palette, so there is nothing the token could refer to.
            // Positions are collected first, to leave the list unchanged during the loop.
            removals.append(i);
        }
        // Removed from the back, so that the remaining positions stay valid: with 1 and 3
        // collected, taking out 3 first leaves 1 where it was.
        for (auto it = removals.crbegin(); it != removals.crend(); ++it)
            components.removeAt(*it);
        if (changed || !removals.isEmpty()) {
            message->setComponents(components);
            currentChanged = currentChanged || message == current;
        }
    }
    // The panel is refreshed only if the message it shows was changed.
    if (currentChanged)
        refreshSelection();
}

void TSAnnouncementController::clockTypeChanged() { refreshSelection(); }

// ------------------------------------------------------------------ output

void TSAnnouncementController::forceFirstResponder()
{
    // Commits typing that is still in progress, so that a save or send that follows sees it.
    if (m_textViewWithTokens)
        m_textViewWithTokens->commitEditing();
    // A line edit reports the end of editing on Return or when it loses focus. Neither happens on
    // a shortcut or an outside request, so the signal is sent by hand, to whichever line edit in
    // the application has the focus.
    if (QWidget* focus = QApplication::focusWidget())
        if (auto* line = qobject_cast<QLineEdit*>(focus))
            emit line->editingFinished();
}

void TSAnnouncementController::send()
{
    forceFirstResponder();
    sendCurrentMessage();
}

// Sends the selected message with the texts now in the form. Outside requests come here as well,
// after they have filled the form.
void TSAnnouncementController::sendCurrentMessage()
{
    const int index = m_selectionIndex;
    // A message already on show is taken down first. Filing the new slide under the same row would
    // otherwise lose the old one, and nothing could hide it any more.
    if (m_messageSlideLookup.contains(indexKey(index)))
        hideMessage(index);
    QVariantMap values;
    // Just the text rows give values. Clock tokens are bound to their clocks and keep running on
    // the slide.
    for (TSAnnouncementFormElement* row : std::as_const(m_tokenFormElements))
        values.insert(row->keyValue(), row->userInputTextField() ? row->userInputTextField()->text() : QString());
    sendMessageWithTokenValueDictionary(values);
    // The object is the row number cast to a pointer, to be compared and not dereferenced. The
    // same number is in the info under "index".
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDidShowMessage"), reinterpret_cast<const void*>(qintptr(index)),
                                               {{QStringLiteral("index"), index}});
}

// Builds the text, finds a template slide, fits the text into it, renders it and records it under
// the selected row. Values are looked up by token name; a token without one adds nothing to the
// text.
void TSAnnouncementController::sendMessageWithTokenValueDictionary(const QVariantMap& values)
{
    const int index = m_selectionIndex;
    if (index < 0 || index >= m_messages.size())
        return;
    const auto message = m_messages[index];
    m_currentMessage = message;

    // Clock tokens stay in this text as tokens, and the list below says what each stands for. With
    // "Room " and "${Room}", and 12 given for Room, the text is "Room 12".
    QString text;
    QVariantList dynamic;
    const QList<TSTokenFieldObject> objects = objectsForMessage(message);
    for (const TSTokenFieldObject& object : objects) {
        if (!object.isToken()) {
            text += object.text;
            continue;
        }
        const auto& token = object.token;
        if (isClockFormatToken(*token)) {
            QVariant source;
            QString key;
            std::shared_ptr<TSClock> clock;
            if (token->name() == QLatin1String("Clock")) {
                // The system time belongs to the clock controller, not to a clock, so this entry
                // carries a different type of object.
                source = QVariant::fromValue(&m_clocks);
                key = QStringLiteral("systemTime");
            } else if ((clock = clockNamed(token->name()))) {
                source = QVariant::fromValue(clock);
                key = QStringLiteral("currentTime");
            } else {
                qCWarning(lcMessages).noquote()
                    << "*** sendMessageWithTokenValueDictionary Didn't find a timer for token :" << token->tokenDisplayString();
                continue;
            }
            // "token" holds the same string that is added to the text below, which ties the entry
            // to its place there.
            dynamic.append(QVariantMap{{QStringLiteral("object"), source},
                                       {QStringLiteral("token"), token->tokenEditingString()},
                                       {QStringLiteral("format"), token->value().value_or(QString())},
                                       {QStringLiteral("key"), key}});
            text += token->tokenEditingString();
            continue;
        }
        if (values.contains(token->name()))
            text += values.value(token->name()).toString();
    }

    TSTemplateController& templates = TSTemplateController::sharedTemplateController();
    // At its template's own size, fitted to the output as the scoreboard is,
    // so that its text stays in the board's message strip on an output of
    // another shape.
    std::shared_ptr<TSDisplaySlide> slide;
    // Stays empty unless one of the two lookups at own size succeeds. Its value later decides how
    // the slide is rendered.
    QSizeF ownSize;
    if (const auto path = message->templatePath())
        slide = templates.templateSlideAtItsOwnSize(path->templateFilePath(), qint64(path->templateSlideIndex()), &ownSize);
    if (!slide)
        slide = templates.userDefaultTemplateSlideAtItsOwnSize(&ownSize);
    if (!slide) {
        // Cleared because the failed lookups were given this variable to fill, and the slide
        // fetched next does not come at its own size.
        ownSize = QSizeF();
        slide = templates.userDefaultTemplateSlide();
    }
    if (!slide) {
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDidShowMessage"),
                                                   reinterpret_cast<const void*>(qintptr(index)),
                                                   {{QStringLiteral("index"), index}});
        return;
    }
    // Read at each send, so a transition chosen in the pop-up applies from the next message on.
    slide->changeTransition(TSTransition::transitionObjectWithDictionary(defaults().dictionaryForKey(kTransitionKey)));
    // The label is also the title of the toolbar button made below.
    slide->setLabel(message->title());
    if (const auto element = slide->firstTextElement()) {
        if (element->revealType() != 0)
            element->setRevealType(0);
        // The strip: the lines the template's own text takes (its box where
        // it has none).
        const double strip = element->text().trimmed().isEmpty() ? element->height() : element->naturalSize().height();
        // The strip had to be measured before this line, while the element still held the
        // template's own text. The shrinking below allows half a unit of slack and stops after 40
        // steps, even if the text still does not fit; a strip of zero height skips it.
        element->replaceTextContentsWithString(text);
        // A message longer than the strip's line is made smaller until it
        // fits the strip, rather than run over what is below it.
        for (int step = 0; step < 40 && strip > 0 && element->naturalSize().height() > strip + 0.5; ++step)
            element->scaleFontByPercentage(0.94);
        if (!dynamic.isEmpty()) {
            // Set after the text, which has to contain the tokens these entries refer to.
            element->setDynamicProperties(dynamic);
            for (const QVariant& entry : std::as_const(dynamic)) {
                const QVariant object = entry.toMap().value(QStringLiteral("object"));
                // Sending a message starts the clocks it shows. The entry for "Clock" holds
                // another type, so the conversion gives null and it is passed over.
                if (auto clock = object.value<std::shared_ptr<TSClock>>())
                    clock->start();
            }
        }
        element->setAdjustsHeightToFit(false);
        element->setTypeID(0);
    }
    const QVariant object = QVariant::fromValue(slide);
    if (TSLayoutRenderer* renderer = rendererFor(object)) {
        // A slide at its own size brings its rectangle along; the last fallback has none and uses
        // the call without it.
        if (!ownSize.isEmpty())
            renderer->renderDataObject(object, 3, QRectF(QPointF(0, 0), ownSize), nullptr, 0);
        else
            renderer->renderDataObject(object, 3);
    }
    // From here on hideMessage, didClearAllMessages and endCountdown can find the slide.
    m_messageSlideLookup.insert(indexKey(index), slide);
    if (m_toolBarContainer) {
        std::weak_ptr<bool> alive = m_alive;
        // The button gets the row as its tag, and a click reads it back from the button to hide
        // that message.
        m_toolBarContainer->addButtonForTitle(
            slide->label(), m_clearImage,
            [this, alive](QAbstractButton* sender) {
                if (!alive.expired())
                    hideMessage(sender->property("toolTag").toLongLong());
            },
            1, index);
    }
    // The chosen item's data is the number of seconds. "Don't Remove" holds 0, and without a view
    // the result is 0 too, so the message stays until it is hidden.
    const int seconds = m_timeToRemove ? m_timeToRemove->currentData().toInt() : 0;
    if (seconds > 0)
        scheduleHide(index, seconds, true);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDidShowMessage"), reinterpret_cast<const void*>(qintptr(index)),
                                               {{QStringLiteral("index"), index}});
}

// Hides the message of a row after some seconds. With keep the timer is filed under the row, so
// hideMessage can cancel it; without keep it leaves any filed timer alone.
void TSAnnouncementController::scheduleHide(qint64 index, int seconds, bool keep)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(seconds * g_msPerSecond);
    // The timer disposes of itself. When it is a filed one, hideMessage takes it from the map and
    // calls deleteLater again, which Qt allows.
    connect(timer, &QTimer::timeout, this, [this, timer, index] {
        timer->deleteLater();
        hideMessage(index);
    });
    if (keep) {
        // One filed timer for each row: the newer one replaces the older.
        if (QTimer* old = m_timerDictionary.value(indexKey(index)))
            old->deleteLater();
        m_timerDictionary.insert(indexKey(index), timer);
    }
    timer->start();
}

// Takes a message off the output and removes its timer, button and record. Where nothing is on
// show under the row, the notification is still posted.
void TSAnnouncementController::hideMessage(qint64 index)
{
    const QString key = indexKey(index);
    // A timer left running would later hide whatever had been sent from the same row in the
    // meantime.
    if (QPointer<QTimer> timer = m_timerDictionary.take(key)) {
        timer->stop();
        timer->deleteLater();
    }
    if (const auto slide = m_messageSlideLookup.value(key)) {
        if (m_toolBarContainer)
            m_toolBarContainer->removeButtonWithTag(index);
        const QVariant object = QVariant::fromValue(slide);
        if (TSLayoutRenderer* renderer = rendererFor(object)) {
            // The renderer still needs the slide for both calls, so the record is removed after
            // them.
            renderer->removeObservingObject(object);
            renderer->removeSlide(object, 3);
        }
        m_messageSlideLookup.remove(key);
    }
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDidHideMessage"), reinterpret_cast<const void*>(qintptr(index)),
                                               {{QStringLiteral("index"), index}});
}

// Forgets the slides and removes their buttons, without a call to the renderer and without hide
// notifications.
void TSAnnouncementController::didClearAllMessages()
{
    if (m_toolBarContainer)
        for (const QString& key : m_messageSlideLookup.keys())
            m_toolBarContainer->removeButtonWithTag(key.toLongLong());
    m_messageSlideLookup.clear();
}

// Finds the shown messages that contain the expired clock. The address is used for comparison
// only, so it need not belong to a living clock.
void TSAnnouncementController::endCountdown(const void* clock)
{
    if (!clock)
        return;
    for (auto it = m_messageSlideLookup.cbegin(); it != m_messageSlideLookup.cend(); ++it) {
        const QVariantList components = it.value()->dynamicComponents();
        for (const QVariant& entry : components) {
            const QVariant object = entry.toMap().value(QStringLiteral("object"));
            const auto c = object.value<std::shared_ptr<TSClock>>();
            // One second's delay leaves the final time on the output for a moment. It also keeps
            // hideMessage from changing the map while this loop walks through it.
            if (c && static_cast<const void*>(c.get()) == clock)
                scheduleHide(it.key().toLongLong(), 1, false);
        }
    }
}

// Selects a row without waiting for the event loop, unlike setSelectionIndex. The row must be
// within the list: it is used unchecked, and the callers make sure of it.
void TSAnnouncementController::showIndex(int index)
{
    m_selectionIndex = index;
    m_currentMessage = m_messages[index];
    if (m_selectionPopUp) {
        const QSignalBlocker block(m_selectionPopUp);
        m_selectionPopUp->setCurrentIndex(index);
    }
    if (m_messagesTable) {
        const QSignalBlocker block(m_messagesTable->selectionModel());
        m_messagesTable->selectRow(index);
    }
    // The selection refresh completes before the form is filled.
    refreshSelection();
}

// Selects a message, fills its form from the given names and values and sends it shortly after. A
// null message, or one not in the list, is ignored; the list is searched for this very object, not
// for an equal title.
void TSAnnouncementController::showMessage(const std::shared_ptr<TSMessage>& message, const QVariantList& values)
{
    forceFirstResponder();
    const int index = int(m_messages.indexOf(message));
    if (!message || index < 0)
        return;
    showIndex(index);
    updateFormElementsWithTokens(values);
    std::weak_ptr<bool> alive = m_alive;
    // The send waits a tenth of a second after the form is filled. It is dropped if another
    // message was selected meanwhile, because it would send that one instead.
    QTimer::singleShot(g_msPerSecond / 10, this, [this, alive, index] {
        if (alive.expired() || index != m_selectionIndex)
            return;
        sendCurrentMessage();
    });
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDidShowMessage"), reinterpret_cast<const void*>(qintptr(index)),
                                               {{QStringLiteral("index"), index}});
}

// The request holds the row, a list of names and a list of values. [2, ["Name", "Room"], ["A"]]
// selects the third message and fills Name with "A" and Room with an empty text.
void TSAnnouncementController::sendMessageFromArray(const QVariantList& request)
{
    forceFirstResponder();
    if (request.isEmpty())
        return;
    const qint64 index = request.value(0).toLongLong();
    // showIndex does not check its argument, so a row outside the list ends the request here.
    if (index < 0 || index >= m_messages.size())
        return;
    showIndex(int(index));
    const QVariantList names = request.value(1).toList();
    const QVariantList values = request.value(2).toList();
    QVariantList pairs;
    // A values list shorter than the names list leaves the rest empty.
    for (qsizetype i = 0; i < names.size(); ++i)
        pairs.append(QVariantMap{{QStringLiteral("name"), names[i]}, {QStringLiteral("value"), values.value(i)}});
    updateFormElementsWithTokens(pairs);
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(g_msPerSecond / 10, this, [this, alive, index] {
        if (alive.expired() || index != m_selectionIndex)
            return;
        sendCurrentMessage();
    });
}

// Selects the cue's message, fills the form with the cue's values and sends after the same short
// delay as the other requests.
void TSAnnouncementController::fireMessageCue(const std::shared_ptr<TSMessageCue>& cue)
{
    if (!cue)
        return;
    forceFirstResponder();
    for (int i = 0; i < m_messages.size(); ++i)
        if (m_messages[i]->uuid() == cue->messageUUID()) {
            // Found by uuid, so a cue still reaches its message after that was renamed or moved in
            // the list.
            showIndex(i);
            break;
        }
    QVariantList pairs;
    const QVariantMap values = cue->values();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        pairs.append(QVariantMap{{QStringLiteral("name"), it.key()}, {QStringLiteral("value"), it.value()}});
    updateFormElementsWithTokens(pairs);
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(g_msPerSecond / 10, this, [this, alive] {
        if (!alive.expired())
            sendCurrentMessage();
    });
}

// Gives the text a message would have with the given values, without touching the form or the
// output. Clock tokens show the value passed for them instead of a running time.
QString TSAnnouncementController::outputPreviewForMessage(const std::shared_ptr<TSMessage>& message,
                                                          const QVariantList& values) const
{
    QString result;
    if (!message)
        return result;
    QVariantList left = values;
    for (const QString& component : message->components()) {
        if (!TSToken::isToken(component)) {
            result += component;
            continue;
        }
        // Taking off "${" and "}" leaves the name with any format: "${Period: H:MM:SS}" becomes
        // "Period: H:MM:SS". An entry must match that whole text, not just the clock's name.
        QString name = component;
        name.remove(QStringLiteral("${"));
        name.remove(QLatin1Char('}'));
        for (qsizetype i = 0; i < left.size(); ++i) {
            const QVariantMap entry = left[i].toMap();
            if (entry.value(QStringLiteral("name")).toString() != name)
                continue;
            const QString value = entry.value(QStringLiteral("value")).toString();
            if (!value.isEmpty())
                result += value;
            // Each entry serves one token, so a repeated token takes the next entry of the same
            // name. A token without an entry leaves nothing in the text.
            left.removeAt(i);
            break;
        }
    }
    return result;
}

TSAnnouncementController::MessageList TSAnnouncementController::messagesExposedToNetwork() const
{
    MessageList list;
    for (const auto& message : m_messages)
        if (message->isVisibleToNetwork())
            list.append(message);
    return list;
}

// Describes the messages marked visible to the network, for the web page. The clock list is built
// once and the same list is put into each entry.
QVariantList TSAnnouncementController::messagesForNetworkPage() const
{
    QVariantList clocks;
    for (const auto& clock : m_clocks.clocks())
        if (clock)
            clocks.append(QVariantMap{{QStringLiteral("name"), clock->name()}, {QStringLiteral("duration"), clock->duration()}});
    QVariantList page;
    for (const auto& message : messagesExposedToNetwork())
        page.append(QVariantMap{{QStringLiteral("uuid"), message->uuid()},
                                {QStringLiteral("title"), message->title()},
                                {QStringLiteral("components"), message->components()},
                                {QStringLiteral("clocks"), clocks}});
    return page;
}

void TSAnnouncementController::openNetworkMessagesWebpage()
{
    // Does nothing while no handler is set.
    if (m_openNetworkMessages)
        m_openNetworkMessages();
}

// ------------------------------------------------------------------ view

QWidget* TSAnnouncementController::makeContentView()
{
    // This part only creates, arranges and connects the widgets. They are filled by setupUI, which
    // therefore has to run afterwards.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("TSAnnouncementsContent"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Gets a button for each message on show, whose click hides that message.
    m_toolBarContainer = new TSToolView(m_content);
    m_toolBarContainer->setObjectName(QStringLiteral("toolBarContainer"));
    m_toolBarContainer->setFixedHeight(40);
    m_toolBarContainer->setDelegate(this);
    column->addWidget(m_toolBarContainer);

    m_editorBanner = new TSCGBackground(m_content);
    m_editorBanner->setObjectName(QStringLiteral("editorBanner"));
    auto* banner = new QHBoxLayout(m_editorBanner);
    banner->setContentsMargins(8, 4, 8, 4);
    auto* bannerTitle = new QLabel(tr("Message"), m_editorBanner);
    bannerTitle->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    banner->addWidget(bannerTitle, 1);
    m_manageButton = new QPushButton(tr("Manage Messages"), m_editorBanner);
    m_manageButton->setObjectName(QStringLiteral("manageMessagesButton"));
    m_manageButton->setCheckable(true);
    // toggled also fires when the state is set from code; manageMessages blocks the signal when it
    // does that.
    connect(m_manageButton, &QPushButton::toggled, this, [this](bool on) { manageMessages(on); });
    banner->addWidget(m_manageButton);
    column->addWidget(m_editorBanner);

    // Normal mode: the message chooser.
    m_selectionView = new TSCGBackground(m_content);
    m_selectionView->setObjectName(QStringLiteral("selectionView"));
    auto* selection = new QHBoxLayout(m_selectionView);
    selection->setContentsMargins(8, 6, 8, 6);
    selection->addWidget(new QLabel(tr("Message:"), m_selectionView));
    m_selectionPopUp = new QComboBox(m_selectionView);
    m_selectionPopUp->setObjectName(QStringLiteral("messagePopUp"));
    // activated is emitted for the user's choices only, so setting the index from code does not
    // lead back here.
    connect(m_selectionPopUp, &QComboBox::activated, this, [this](int index) { setSelectionIndex(index); });
    selection->addWidget(m_selectionPopUp, 1);
    column->addWidget(m_selectionView);

    // Managing mode: the list and the token palette.
    m_manageMessagesView = new QWidget(m_content);
    m_manageMessagesView->setObjectName(QStringLiteral("manageMessagesView"));
    auto* manage = new QHBoxLayout(m_manageMessagesView);
    manage->setContentsMargins(8, 6, 8, 6);
    auto* listColumn = new QVBoxLayout;
    m_messagesTable = new TSContentAwareTableView(m_manageMessagesView);
    m_messagesTable->setObjectName(QStringLiteral("messagesTable"));
    m_listModel = new TSMessagesListModel(this);
    m_messagesTable->setModel(m_listModel);
    m_messagesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_messagesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_messagesTable->horizontalHeader()->hide();
    m_messagesTable->verticalHeader()->hide();
    m_messagesTable->horizontalHeader()->setStretchLastSection(true);
    m_messagesTable->setColumnWidth(0, 28);
    m_messagesTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_messagesTable->setDelegate(this);
    // Connected after setModel, because that call gives the table a new selection model. Comparing
    // the row stops a selection made from code from starting another refresh.
    connect(m_messagesTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != m_selectionIndex)
                    setSelectionIndex(current.row());
            });
    // A click on the row that is already current emits no row change, so clicks are handled
    // separately.
    connect(m_messagesTable, &QTableView::clicked, this, [this](const QModelIndex& index) { tableAction(index.row()); });
    // A title edited in the table goes to the pop-up item by item, which keeps its current choice.
    // The loop also stops at the pop-up's own count, in case it has fewer items than the list.
    connect(m_listModel, &QAbstractItemModel::dataChanged, this, [this] {
        if (m_selectionPopUp)
            for (int i = 0; i < m_messages.size() && i < m_selectionPopUp->count(); ++i)
                m_selectionPopUp->setItemText(i, m_messages[i]->title());
    });
    listColumn->addWidget(m_messagesTable, 1);
    auto* listButtons = new QHBoxLayout;
    m_newMessageButton = new QPushButton(tr("New Message"), m_manageMessagesView);
    m_newMessageButton->setObjectName(QStringLiteral("newMessageButton"));
    connect(m_newMessageButton, &QPushButton::clicked, this, [this] { newMessage(); });
    auto* deleteButton = new QPushButton(tr("Delete"), m_manageMessagesView);
    deleteButton->setObjectName(QStringLiteral("deleteMessageButton"));
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteSelectedMessage(); });
    listButtons->addWidget(m_newMessageButton);
    listButtons->addWidget(deleteButton);
    listButtons->addStretch(1);
    listColumn->addLayout(listButtons);
    manage->addLayout(listColumn, 1);
    auto* paletteColumn = new QVBoxLayout;
    paletteColumn->addWidget(new QLabel(tr("Tokens (drag into the message)"), m_manageMessagesView));
    m_tokenView = new TSTokenField(m_manageMessagesView);
    m_tokenView->setObjectName(QStringLiteral("tokenView"));
    // Uses the same delegate as the message field below, so the delegate's methods must look at
    // which field is calling.
    m_tokenView->setDelegate(this);
    paletteColumn->addWidget(m_tokenView, 1);
    auto* newTokenRow = new QHBoxLayout;
    m_customTokenField = new QLineEdit(m_manageMessagesView);
    m_customTokenField->setObjectName(QStringLiteral("customTokenField"));
    m_customTokenField->setPlaceholderText(tr("New token"));
    connect(m_customTokenField, &QLineEdit::returnPressed, this, [this] { newToken(); });
    m_newTokenButton = new QPushButton(QStringLiteral("+"), m_manageMessagesView);
    m_newTokenButton->setObjectName(QStringLiteral("newTokenButton"));
    connect(m_newTokenButton, &QPushButton::clicked, this, [this] { newToken(); });
    newTokenRow->addWidget(m_customTokenField, 1);
    newTokenRow->addWidget(m_newTokenButton);
    paletteColumn->addLayout(newTokenRow);
    manage->addLayout(paletteColumn, 1);
    m_manageMessagesView->setMinimumHeight(220);
    column->addWidget(m_manageMessagesView, 1);

    auto* textRow = new QHBoxLayout;
    textRow->setContentsMargins(8, 6, 8, 6);
    m_textViewWithTokens = new TSTokenField(m_content);
    m_textViewWithTokens->setObjectName(QStringLiteral("textViewWithTokens"));
    m_textViewWithTokens->setDelegate(this);
    textRow->addWidget(m_textViewWithTokens, 1);
    column->addLayout(textRow);

    m_formContainer = new TSCGBackground(m_content);
    m_formContainer->setObjectName(QStringLiteral("formContainer"));
    // Stays empty here; adjustEditableFormForTokens adds a row for each token that needs input.
    m_formLayout = new QVBoxLayout(m_formContainer);
    m_formLayout->setContentsMargins(0, 0, 0, 0);
    m_formLayout->setSpacing(0);
    column->addWidget(m_formContainer);

    auto* footer = new TSCGBackground(m_content);
    footer->setObjectName(QStringLiteral("footerView"));
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(8, 6, 8, 6);
    m_templateImageView = new QLabel(footer);
    m_templateImageView->setObjectName(QStringLiteral("templateImageView"));
    m_templateImageView->setFixedSize(96, 54);
    m_templateImageView->setFrameShape(QFrame::Box);
    buttons->addWidget(m_templateImageView);
    m_transitionPopupButton = new TSTransitionPopUpButton(tr("Transition"), footer);
    m_transitionPopupButton->setObjectName(QStringLiteral("transitionPopupButton"));
    buttons->addWidget(m_transitionPopupButton);
    m_timeToRemove = new QComboBox(footer);
    m_timeToRemove->setObjectName(QStringLiteral("timeToRemove"));
    m_timeToRemove->addItem(tr("Don't Remove"), 0);
    // The item's data is in seconds, while the label changes to minutes from 60 on: 120 reads
    // "Remove after 2 min".
    for (int seconds : {5, 10, 15, 30, 60, 120, 300})
        m_timeToRemove->addItem(seconds < 60 ? tr("Remove after %1 s").arg(seconds) : tr("Remove after %1 min").arg(seconds / 60),
                                seconds);
    buttons->addWidget(m_timeToRemove);
    auto* web = new QPushButton(tr("Web Page"), footer);
    web->setObjectName(QStringLiteral("networkMessagesButton"));
    web->setToolTip(tr("Open the web remote's messages page"));
    connect(web, &QPushButton::clicked, this, [this] { openNetworkMessagesWebpage(); });
    buttons->addWidget(web);
    buttons->addStretch(1);
    m_hideButton = new QPushButton(tr("Hide"), footer);
    m_hideButton->setObjectName(QStringLiteral("hideButton"));
    // Reads the row at the time of the click, so it hides the message selected then.
    connect(m_hideButton, &QPushButton::clicked, this, [this] { hideMessage(m_hideButton->property("tag").toLongLong()); });
    m_sendButton = new QPushButton(tr("Send"), footer);
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    m_sendButton->setDefault(true);
    connect(m_sendButton, &QPushButton::clicked, this, [this] { send(); });
    buttons->addWidget(m_hideButton);
    buttons->addWidget(m_sendButton);
    column->addWidget(footer);
    column->addStretch(1);
    return m_content;
}

// Fills the finished view. The order counts: palette and pop-up contents come before the stored
// selection is restored, and the refresh comes last.
void TSAnnouncementController::setupUI()
{
    if (titleTextField())
        titleTextField()->setText(moduleName());
    if (QWidget* v = view())
        v->setToolTip(moduleToolTip());
    // The constructor built the palette before there was a token view; this second run puts it on
    // screen.
    createTokenArrays();
    m_formContainer->setFillColor(TSTheme::windowColor());
    // Greens that the white title reads on at better than 4.5:1.
    m_editorBanner->setBackgroundGradientWithColors({QColor::fromRgbF(0.16, 0.40, 0.22), QColor::fromRgbF(0.22, 0.47, 0.28)});
    // The footer is not kept in a member, so it is found by the object name makeContentView gave
    // it.
    if (auto* footer = m_content->findChild<TSCGBackground*>(QStringLiteral("footerView"))) {
        footer->setFillColor(TSTheme::windowColor());
        footer->setStrokeColor(QColor::fromRgbF(0.3, 0.3, 0.3, 0.75));
        footer->setBorderType(4);
    }
    m_transitionController = TSTransitionController::mainTransitionController(this);
    m_transitionController->setTransitionPopUpButton(m_transitionPopupButton);
    // From here on the pop-up's choice is stored under the key that sending reads.
    m_transitionController->bindToUserDefaultsWithKey(kTransitionKey);
    m_messagesTable->setContentTitle(tr("No Messages"));
    m_formContainer->setVisible(false);
    // Starts in normal mode, with the list and the palette hidden and the window limits set to
    // match.
    manageMessages(false);
    reloadTable();
    // A stored row that no longer exists falls back to the first message here.
    setSelectionIndex(int(defaults().integerForKey(kSelectedIndex)));
    // Called directly rather than waiting for the queued refresh, so that text, form and preview
    // are filled when the panel first appears.
    messageSelectionChanged();
}

void TSAnnouncementController::closeModule()
{
    // Pending typing is committed before the palette is read and the base class closes the module.
    forceFirstResponder();
    saveUserCreatedTokens();
    TSModuleViewController::closeModule();
}

void TSAnnouncementController::windowWillClose()
{
    forceFirstResponder();
    saveUserCreatedTokens();
    // Also writes the messages, which takes in changes not saved on their own, such as a title
    // edited in the table.
    saveData();
    TSModuleViewController::windowWillClose();
}

#include "moc_TSAnnouncementController.cpp"
