/*
 * Declares a controller that keeps posts in four lists (available, approved, disapproved, shown)
 * and gives the first two a table each. Results of a search or the stream enter through
 * handleResults; the row actions take a row number within a table, and fireItem takes the post
 * itself. The slides, timers and last selected rows kept as members are state that these entry
 * points share, so one method's change is seen by the others. Widgets are held in QPointers and
 * read as null until they are set and again once Qt has destroyed them.
 */
#pragma once

#include "TSModuleViewController.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSSocialItem.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
// Only pointers to these types appear below, so a forward declaration is enough here; a source
// file that calls through such a pointer must include the full header.
class TSDisplaySlide;
class TSDocumentCue;
class TSSocialMediaConnection;
#include "TSIndexSet.h"
#include "TSSocialItemViews.h"
#include "TSSocialPreferencesContainer.h"
class TSTwitterConnection;
#include "TSTransitionController.h"

// The social-media module: the operator searches or streams posts, approves
// or rejects them and shows approved posts on the output (engine layer 3,
// the props layer), one at a time or in a timed output loop. One shared
// instance lives from start-up to quit. Main thread only.
class TSSocialMediaController : public TSModuleViewController {
    Q_OBJECT
public:
    using Items = QList<TSSocialItemPtr>;
    static constexpr int outputLayer = 3;

    // The shared module, made by the first call with a host; null before.
    static TSSocialMediaController* sharedController(TSModuleHost* host = nullptr);
    // Ends the shared module (tests; the application keeps it to the end).
    static void destroySharedController();
    ~TSSocialMediaController() override;

    // Static, so the name can be had without an instance. moduleClassName() returns the same
    // literal for callers that hold one; a rename has to touch both.
    static QString moduleNibNameOfClass() { return QStringLiteral("TSSocialMediaController"); }
    QString moduleClassName() const override { return QStringLiteral("TSSocialMediaController"); }
    QString moduleTitle() const override { return tr("Social Media"); }

    void loadDataFile();
    qint64 currentTweetCount() const;
    // The two connection getters return plain pointers, null until the member is set. Unlike the
    // QPointer members, these are not cleared when the object they point to is deleted.
    TSTwitterConnection* twitterConnection() const { return m_twitterConnection; }
    TSSocialMediaConnection* socialConnection() const { return m_socialConnection; }

    // Lists.
    const Items& availableItems() const { return m_availableItems; }
    // The list getters return references to the live lists, not snapshots. A loop whose body
    // approves, rejects or removes posts should run over a copy, since a change to the list can
    // invalidate its iterators; copying a QList is cheap because the data is shared until one side
    // is written.
    const Items& approvedItems() const { return m_approvedItems; }
    const Items& disApprovedItems() const { return m_disApprovedItems; }
    const Items& shownItems() const { return m_shownItems; }
    void setAvailableItems(const Items& items);
    void setApprovedItems(const Items& items);
    // The list operations change the rows with their animation, then reload
    // the table (most after the delay below).
    void insertObjectInAvailableItemsAtIndex(const TSSocialItemPtr& item, qsizetype index);
    // Appended, sorted by date; the item kept in view stays in view.
    void insertAvailableItems(const Items& items);
    void removeAvailableItemsObject(const TSSocialItemPtr& item);
    void removeObjectFromAvailableItemsAtIndex(qsizetype index);
    void removeAvailableItemsAtIndexes(const TSIndexSet& indexes);
    void insertObjectInApprovedItemsAtIndex(const TSSocialItemPtr& item, qsizetype index);
    // The caller chooses the position here, whereas insertAvailableItems takes no index and orders
    // by date.
    void insertApprovedItems(const Items& items, qsizetype index);
    void removeApprovedItemsObject(const TSSocialItemPtr& item);
    void removeApprovedItemsAtIndexes(const TSIndexSet& indexes);
    void removeObjectFromApprovedItemsAtIndex(qsizetype index);
    // Milliseconds from a list change to its table's delayed reload.
    static constexpr int delayedReloadMilliseconds = 300;
    bool hasPendingReload() const;

    // The results of a search or the stream.
    void handleResults(const Items& results, const QString& error);

    // Interface actions (row = the button's tag).
    void searchFieldAction();
    void playPauseSearch();
    void showPrefsPopover();
    void prefsTableAction(int row);
    void twitterLoginLogout();
    void availableTableAction(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void approveButtonAction(int row);
    // Row numbers count within one table, so the same number can mean a different post in each.
    // The flag tells which table the row belongs to, and a wrong flag would address the wrong
    // post.
    void disapproveButtonAction(int row, bool inApprovedTable);
    void quickFire(int row);
    void forceFire(int row);
    void startStopOutputLoop();
    void clearSearchResults();
    void clearApproved();
    void clearDisplayedItems();
    void newFile();
    void copyToPresentation() {}

    // The output.
    void fireItem(const TSSocialItemPtr& item);
    void startOutputLoop();
    void stopOutputLoop();
    // The timer pointer itself is the running flag. It is a plain pointer, so stopping or deleting
    // the timer does not change the answer: whatever ends the loop must also set m_outputLoopTimer
    // to null.
    bool isOutputLoopRunning() const { return m_outputLoopTimer != nullptr; }
    int outputLoopInterval() const;
    void updateOutputLoop(bool advance);
    void socialMediaShouldClear();
    // Returns a shared pointer by value, so the slide stays alive for the caller even if the
    // controller moves on to another one meanwhile. It is null while there is no active slide.
    std::shared_ptr<TSDisplaySlide> activeSlide() const { return m_activeSlide; }
    qint64 lastSelectedApprovedRow() const { return m_lastSelectedApprovedRow; }
    qint64 lastSelectedRow() const { return m_lastSelectedRow; }

    // The cue loop and multi-post slides.
    void startLoopForCue();
    void stopLoopForCue();
    void fireSlideForCue();
    void approvedFromRemote(const TSSocialItemPtr& item);
    // A triggered slide takes the same path as a direct request to clear, so a change to
    // socialMediaShouldClear() also changes what happens here.
    void slideWasTriggered() { socialMediaShouldClear(); }
    std::shared_ptr<TSDisplaySlide> representedMultiPostSlide() const { return m_representedMultiPostSlide; }

    // The approved counter ("2 of 3", "-- of 3").
    void setNumberOfApprovedItems();
    // "ApprovedSocialMediaItems.xml" in the user-data folder.
    QString approvedItemsFileURL();
    bool saveApprovedItems();
    void restoreApprovedItems();

    int searchType() const;
    std::shared_ptr<TSDocumentCue> documentCue() const { return m_documentCue; }

    // Views, for the tests and the shell.
    QLineEdit* searchField() const { return m_searchField; }
    // The widget getters turn a QPointer into a plain pointer, which can be null. The caller's
    // copy is not cleared when the widget is destroyed, so fetch and test it at each use instead
    // of storing it.
    QPushButton* playPauseSearchButton() const { return m_playPauseSearchButton; }
    QPushButton* outputButton() const { return m_outputButton; }
    QPushButton* preferencesButton() const { return m_preferencesButton; }
    QFrame* preferencesPopover() const { return m_preferencesPopover; }
    QPushButton* twitterLoginButton() const { return m_twitterLoginButton; }
    QLabel* twitterScreenNameField() const { return m_twitterScreenNameField; }
    TSSocialTableView* availableItemsTable() const { return m_availableItemsTable; }
    TSSocialTableView* approvedItemsTable() const { return m_approvedItemsTable; }
    QListWidget* preferencesTable() const { return m_preferencesTable; }
    TSSocialPreferencesContainer* preferencesContainer() const { return m_preferencesContainer; }
    QPushButton* twitterTemplatePopUp() const { return m_twitterTemplatePopUp; }
    QPushButton* twitterMediaTemplatePopUp() const { return m_twitterMediaTemplatePopUp; }
    QPushButton* multiPostTemplatePopUp() const { return m_multiPostTemplatePopUp; }
    QPushButton* transitionButton() const { return m_transitionButton; }
    TSTransitionController* transitionController() const { return m_transitionController; }
    QProgressBar* searchProgressIndicator() const { return m_searchProgressIndicator; }
    QLabel* approvedCounterField() const { return m_approvedCounterField; }
    // Returned by value at little cost, as QImage shares its pixels until one copy is modified.
    // The image is null until it has been set.
    QImage playImage() const { return m_playImage; }
    QImage pauseImage() const { return m_pauseImage; }
    void reloadAvailableTable();
    void reloadApprovedTable();

protected:
    QWidget* makeContentView() override;

private:
    // Private, so code outside the class cannot build a second controller; the static
    // sharedController() is the way to get one.
    explicit TSSocialMediaController(TSModuleHost* host);
    void buildPreferences(QWidget* parent);
    void updateTemplateMenus();
    void updateMultiPostSlide();
    void updateLoginViews();
    void setButtonImage(QPushButton* button, bool playing);
    // The word "class" in the parameter declares the cell type on the spot, which is why it is
    // missing from the forward declarations at the top.
    void fillCell(class TSSocialTableCellView* cell, const TSSocialItemPtr& item, int row, bool approved);
    QWidget* makeRowView(const TSSocialItemPtr& item, int row, bool approved, int* height);
    int rowOfItem(const TSSocialItemPtr& item, bool approved) const;
    void reloadLater(bool approved);
    void insertRow(bool approved, int row, TSSocialTableView::RowAnimation animation);
    void removeRow(bool approved, int row, TSSocialTableView::RowAnimation animation);
    void collapseExpandedRow();
    bool isKnown(const QString& itemID) const;
    void runSearch(const QString& term);
    // Static because it looks only at the list it is given; isKnown() takes just an ID and can
    // reach the member lists.
    static bool containsItemID(const Items& items, const QString& itemID);

    TSTwitterConnection* m_twitterConnection = nullptr;
    TSSocialMediaConnection* m_socialConnection = nullptr;
    Items m_availableItems;
    Items m_approvedItems;
    Items m_disApprovedItems;
    Items m_shownItems;
    // Both selection rows start at -1, which is no valid index, so test for it before using either
    // one to reach into a list.
    qint64 m_lastSelectedRow = -1;
    qint64 m_lastSelectedApprovedRow = -1;
    // Starts at 0 rather than -1, so the value alone does not tell "not used yet" from the first
    // row, and with an empty list even 0 is out of range.
    qint64 m_lastRowIndexForMultiPost = 0;
    std::shared_ptr<TSDisplaySlide> m_activeSlide;
    std::shared_ptr<TSDisplaySlide> m_representedMultiPostSlide;
    std::shared_ptr<TSDocumentCue> m_documentCue;
    QTimer* m_outputLoopTimer = nullptr;
    // Separate from m_outputLoopTimer: isOutputLoopRunning() does not look at this timer and stays
    // false when only this one is set.
    QTimer* m_loopTimer = nullptr;
    // The reload timers are held in QPointers, so a timer that has been deleted reads as null
    // instead of leaving a dangling address.
    QPointer<QTimer> m_availableReload;
    QPointer<QTimer> m_approvedReload;
    TSSocialItemPtr m_scollItem;
    QString m_approvedItemsPath;
    bool m_approvedFileBlocked = false; // a damaged file stayed in place
    QImage m_playImage;
    QImage m_pauseImage;
    quint64 m_searchGeneration = 0;

    // These pointers own nothing: destroying them does not delete the widgets, whose lifetime
    // rests with their Qt parents or other owner.
    QPointer<QLineEdit> m_searchField;
    QPointer<QProgressBar> m_searchProgressIndicator;
    QPointer<QPushButton> m_playPauseSearchButton;
    QPointer<QPushButton> m_outputButton;
    QPointer<QPushButton> m_preferencesButton;
    QPointer<QFrame> m_preferencesPopover;
    QPointer<QListWidget> m_preferencesTable;
    QPointer<TSSocialPreferencesContainer> m_preferencesContainer;
    QPointer<QPushButton> m_twitterLoginButton;
    QPointer<QLabel> m_twitterScreenNameField;
    QPointer<TSSocialTableView> m_availableItemsTable;
    QPointer<TSSocialTableView> m_approvedItemsTable;
    QPointer<QPushButton> m_twitterTemplatePopUp;
    QPointer<QPushButton> m_twitterMediaTemplatePopUp;
    QPointer<QPushButton> m_multiPostTemplatePopUp;
    QPointer<QPushButton> m_transitionButton;
    QPointer<TSTransitionController> m_transitionController;
    QPointer<QLabel> m_approvedCounterField;
    QPointer<QWidget> m_content;
    // Members are destroyed in reverse order of declaration, so these two vectors go first, while
    // the lists and pointers above still exist. Keep them last, so that whatever their elements do
    // on destruction never meets members that are already gone.
    std::vector<TSNotificationToken> m_notificationTokens;
    std::vector<TSObservation> m_observations;
};
