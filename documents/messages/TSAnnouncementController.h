#pragma once

#include <QImage>
#include <QMap>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

#include "TSCGBackground.h"
#include "TSTextFields.h"
#include "TSClockFormElementController.h"
#include "TSListProtocols.h"
#include "TSModuleViewController.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSTokenField.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QVBoxLayout;
class TSAnnouncementFormElement;
class TSCGBackground;
class TSClock;
class TSClockController;
class TSContentAwareTableView;
class TSDisplaySlide;
class TSMessage;
class TSMessageCue;
class TSMessagesListModel;
class TSToken;
class TSToolView;
class TSTransitionController;

// The messages module: the operator's messages (kept in "Messages.xml" of
// the application-support folder), the token palette, the selected message's
// text as plain pieces and tokens, a form with one input per token, and the
// template slide a message shows on. Showing puts a copy of the template
// slide, its first text element filled, on the props layer (engine layer 3)
// with live clock values; each shown message gets a hide button in the tool
// strip. Web-remote requests and message cues come in through the request
// operations. Main thread only.
class TSAnnouncementController : public TSModuleViewController,
                                 public TSObject,
                                 public TSClockFormElementControllerDelegate,
                                 public TSTokenFieldDelegate,
                                 public TSListDeleteHandler {
    Q_OBJECT
    TS_OBJECT(TSAnnouncementController, TSObject)
public:
    using MessageList = QList<std::shared_ptr<TSMessage>>;

    TSAnnouncementController(TSModuleHost* host, TSClockController& clocks, QObject* parent = nullptr);
    ~TSAnnouncementController() override;

    QString moduleClassName() const override { return QStringLiteral("TSAnnouncementController"); }
    QString moduleTitle() const override { return tr("Messages"); }
    static QString moduleName() { return QStringLiteral("Messages"); }
    static QString moduleToolTip() { return QStringLiteral("Display Messages"); }
    static QImage moduleIcon();
    // Scales the module's timers (removal, countdown end, request delay):
    // the milliseconds one second lasts. Tests shorten it.
    static void setMillisecondsPerSecond(int milliseconds);
    // Where shown slides go; the layout-renderer registry by default.
    using RendererLookup = std::function<class TSLayoutRenderer*(const QVariant& object)>;
    static void setRendererLookup(RendererLookup lookup);

    // The list.
    MessageList messages() const { return m_messages; }
    void setMessages(const MessageList& messages);
    std::shared_ptr<TSMessage> currentMessage() const { return m_currentMessage.lock(); }
    void setCurrentMessage(const std::shared_ptr<TSMessage>& message) { m_currentMessage = message; }
    // The selected row; -1 for none.
    int selectionIndex() const { return m_selectionIndex; }
    void setSelectionIndex(int index);
    void newMessage();
    // The Delete key of the list: removes the selected row.
    void deleteSelectedMessage();
    void listDelete(QObject*) override { deleteSelectedMessage(); }
    void tableAction(int row);
    void addMessages(const MessageList& messages);
    void manageMessages(bool active);
    bool manageMessageButtonActive() const { return m_manageMessageButtonActive; }
    QString uniqueMessageTitle() const;
    void positionUIElements();
    void messageSelectionChanged();

    // The token palette and the message text.
    QList<std::shared_ptr<TSToken>> tokens() const { return m_tokens; }
    void setTokens(const QList<std::shared_ptr<TSToken>>& tokens);
    QList<std::shared_ptr<TSToken>> defaultTokens() const { return m_defaultTokens; }
    QStringList tokenFormatWithMenuArray() const { return m_tokenFormatWithMenuArray; }
    bool isClockFormatToken(const TSToken& token) const;
    void createTokenArrays();
    void saveUserCreatedTokens();
    void newToken();
    void deleteToken(const std::shared_ptr<TSToken>& token);
    void setTimeFormat(const std::shared_ptr<TSToken>& token, const QString& format);
    // The message text field's objects become the current message's components.
    void saveMessage();
    void updateTextViewWithTokens();
    void updateTextViewWithTokensForMessage(const std::shared_ptr<TSMessage>& message);
    void updateTextViewWithTokensForMessageAtIndex(int index);

    // TSTokenFieldDelegate.
    QList<TSTokenFieldObject> shouldAddObjects(TSTokenField* field, const QList<TSTokenFieldObject>& objects,
                                               int index) override;
    QMenu* menuForRepresentedObject(TSTokenField* field, const std::shared_ptr<TSToken>& token) override;
    void controlTextDidChange(TSTokenField* field) override;

    // The form.
    void adjustEditableFormForTokens();
    void updateFormElementsWithTokens(const QVariantList& values);
    QList<TSAnnouncementFormElement*> formElements() const;
    QList<TSClockFormElementController*> clockFormElements() const;

    // The file and the template choice.
    bool saveData();
    QString messagesFileURL() const;
    void createDefaultMessageDataIfNecessary();
    void setCurrentlySelectedTemplate(const QVariantMap& choice);
    void updateCurrentTemplate();

    // Clocks.
    void startObservingClocks(const QList<std::shared_ptr<TSClock>>& clocks);
    void stopObservingClocks();
    void checkMessagesForClockRemoval();
    void clockTypeChanged() override;

    // Output.
    void send();
    void sendCurrentMessage();
    void sendMessageWithTokenValueDictionary(const QVariantMap& values);
    void hideMessage(qint64 index);
    void didClearAllMessages();
    void endCountdown(const void* clock);
    // Requests: a message of the list (by identity) with a values list of
    // {"name", "value"} entries; [index, names, values].
    void showMessage(const std::shared_ptr<TSMessage>& message, const QVariantList& values);
    void sendMessageFromArray(const QVariantList& request);
    // A message cue: its message (by UUID; else the selected one) with its values.
    void fireMessageCue(const std::shared_ptr<TSMessageCue>& cue);
    QString outputPreviewForMessage(const std::shared_ptr<TSMessage>& message, const QVariantList& values) const;
    MessageList messagesExposedToNetwork() const;
    // The messages page's list: each message shown to the network as "uuid",
    // "title", "components" and the clock module's "clocks" ("name", "duration").
    QVariantList messagesForNetworkPage() const;
    MessageList messagesExposedToIOS() const { return m_messages; }
    void openNetworkMessagesWebpage();
    void setOpenNetworkMessagesHandler(std::function<void()> handler) { m_openNetworkMessages = std::move(handler); }

    // The shown slides by message index ("%li"), and the removal timers.
    QMap<QString, std::shared_ptr<TSDisplaySlide>> messageSlideLookup() const { return m_messageSlideLookup; }
    QStringList timerKeys() const { return m_timerDictionary.keys(); }

    // Outlets (made with the view).
    TSTokenField* tokenView() const { return m_tokenView; }
    TSTokenField* textViewWithTokens() const { return m_textViewWithTokens; }
    QLineEdit* customTokenField() const { return m_customTokenField; }
    QLabel* templateImageView() const { return m_templateImageView; }
    TSContentAwareTableView* messagesTable() const { return m_messagesTable; }
    TSToolView* toolBarContainer() const { return m_toolBarContainer; }
    QPushButton* hideButton() const { return m_hideButton; }
    QPushButton* sendButton() const { return m_sendButton; }
    QPushButton* newMessageButton() const { return m_newMessageButton; }
    QPushButton* manageButton() const { return m_manageButton; }
    QComboBox* timeToRemove() const { return m_timeToRemove; }
    QPushButton* transitionPopupButton() const { return m_transitionPopupButton; }
    TSTransitionController* transitionController() const { return m_transitionController; }
    QWidget* formContainer() const { return m_formContainer; }

    void closeModule() override;
    void windowWillClose() override;
    void setUpContraintsForWindow(QWidget* window) override;

protected:
    QWidget* makeContentView() override;
    void setupUI() override;

private:
    static void registerKeys(TSKeyRegistrar<TSAnnouncementController>& keys);

    void loadMessages();
    void forceFirstResponder();
    void observeClockList();
    std::shared_ptr<TSClock> clockNamed(const QString& name) const;
    QList<TSTokenFieldObject> objectsForMessage(const std::shared_ptr<TSMessage>& message) const;
    void refreshSelection();
    void scheduleHide(qint64 index, int seconds, bool keep);
    void showIndex(int index);
    void reloadTable();

    TSClockController& m_clocks;
    MessageList m_messages;
    std::weak_ptr<TSMessage> m_currentMessage;
    int m_selectionIndex = -1;
    bool m_manageMessageButtonActive = false;
    QList<std::shared_ptr<TSToken>> m_tokens;
    QList<std::shared_ptr<TSToken>> m_defaultTokens;
    QStringList m_tokenFormatWithMenuArray;
    QList<std::shared_ptr<TSClock>> m_observingClocksArray;
    std::vector<TSObservation> m_clockNameObservations;
    TSObservation m_clockListObservation;
    TSObservation m_templateChoiceObservation;
    QImage m_clearImage;
    QMap<QString, std::shared_ptr<TSDisplaySlide>> m_messageSlideLookup;
    QMap<QString, QPointer<QTimer>> m_timerDictionary;
    QList<TSAnnouncementFormElement*> m_tokenFormElements;
    std::vector<std::unique_ptr<TSClockFormElementController>> m_clockFormElements;
    std::function<void()> m_openNetworkMessages;
    std::vector<TSNotificationToken> m_notificationTokens;
    bool m_refreshQueued = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    QPointer<QWidget> m_content;
    TSTokenField* m_tokenView = nullptr;
    TSTokenField* m_textViewWithTokens = nullptr;
    QLineEdit* m_customTokenField = nullptr;
    QLabel* m_templateImageView = nullptr;
    TSContentAwareTableView* m_messagesTable = nullptr;
    TSMessagesListModel* m_listModel = nullptr;
    TSToolView* m_toolBarContainer = nullptr;
    QPushButton* m_hideButton = nullptr;
    QPushButton* m_sendButton = nullptr;
    QPushButton* m_newMessageButton = nullptr;
    QPushButton* m_manageButton = nullptr;
    QPushButton* m_newTokenButton = nullptr;
    QComboBox* m_timeToRemove = nullptr;
    QPushButton* m_transitionPopupButton = nullptr;
    TSTransitionController* m_transitionController = nullptr;
    TSCGBackground* m_formContainer = nullptr;
    QVBoxLayout* m_formLayout = nullptr;
    QWidget* m_selectionView = nullptr;
    QWidget* m_manageMessagesView = nullptr;
    TSCGBackground* m_editorBanner = nullptr;
    QComboBox* m_selectionPopUp = nullptr;
};
