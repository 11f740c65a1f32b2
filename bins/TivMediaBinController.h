#pragma once

#include "TSIndexSet.h"
#include "TSMediaBinLayoutTableView.h"
#include "TSMediaBinLayoutView.h"
#include "TSNotificationCenter.h"
#include "TSPlaylistController.h"
#include "TSUserDefaults.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QFrame>
#include <QToolButton>
#include <QSizeF>
#include <QTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class TSCue;
class TSMediaCue;
class TSTransition;
class TSTransitionController;
class TSZoneElement;

// One media cue of a playlist, as far as its neighbours read it.
struct TivMediaBinItem {
    enum class ElementKind { Other, Video, Image };
    QString displayName;
    QString UUID;
    ElementKind elementKind = ElementKind::Other;
    QSizeF naturalSize;
    double durationSeconds = 0; // videos
    double frameRate = 0;       // videos
};

// The media bin: the library of image, video and live-video cues kept in
// the playlists of "Media.tiv6pl" in the user-data folder, shown as a grid
// of thumbnails or as a list beside the playlist outline, and triggered onto
// engine layer 1 in the cue's zone (else its playlist's). Every position of
// the views, the selection, the triggered index, drops and the clipboard is
// a position in the displayed items: the selected playlist's children,
// sorted by the sort option or narrowed by the search text. Main thread only.
class TivMediaBinController : public TSPlaylistController,
                              public TSMediaBinLayoutViewDataSource,
                              public TSSectionedLayoutViewTriggerDelegate {
    Q_OBJECT
public:
    static inline const QString gridDragType = QStringLiteral("com.tessmoor.TSMediaGridViewIndexesDragType");

    explicit TivMediaBinController(QObject* parent = nullptr);
    ~TivMediaBinController() override;

    // ---- set-up and the document ----
    // The bin's root view (made on the first call).
    QWidget* playlistView();
    QString dataPath() const override;
    void addDefaultPlaylists(TSPlaylistDocument& document) override;
    QVariantList defaultTags() const { return {}; }
    void setPlaylistDoc(const std::shared_ptr<TSPlaylistDocument>& document) override;
    void setSelectedPlaylistNode(const Node& node) override;
    void playlistDocumentDidUndo() override;
    void playlistDocumentDidRedo() override;
    void refreshContent();
    Node backgroundLibraryNode() const;
    Node foregroundLibraryNode() const;
    Node purchasedPlaylistNode();
    void mediaStoreDownloadDidFinish(const QStringList& paths);
    void handleTSCueForForegroundImport(const std::shared_ptr<TSCue>& cue);
    // Posts "TSOpenWebStoreForURL" with the cue's store link, the public
    // store host ("TSMediaStorePublicHost") replaced by the partner host
    // ("TSMediaStorePartnerHost"), ignoring case; nothing without a link.
    void gotoLink(const Item& item);
    // Unpacks the shipped sample archive with /usr/bin/unzip and hands its
    // files to the import hook; false when nothing could be unpacked.
    bool importSampleLibrary();
    static QString sampleArchivePath();
    static void setSampleArchivePath(const QString& path);
    void updateTagsForMediaCues();
    // The last transition the bin's chooser edits (the user-default one).
    std::shared_ptr<TSTransition> defaultTransitionObject() const;
    TSTransitionController* transitionController() const { return m_transitionController; }
    // The chooser of the selected items' transitions, made on first use.
    TSTransitionController* cueTransitionController() const { return m_cueTransitionController; }
    void setAlternativeTransitionPopUpButton(QAbstractButton* button);
    QAbstractButton* alternativeTransitionPopUpButton() const;
    // Forwards a notification's transition to the default chooser.
    void updateTransition(const TSTransition& transition);
    QToolButton* transitionButton() const { return m_transitionButton; }

    // The Import command: an open panel of images and movies (not into a hot folder).
    void import();
    // Expands and orders the paths, brings them into the media repository
    // when media management is on (or forceCopy), makes one cue per file in
    // node from index on (TSNotFound appends), off the main thread; cues are
    // inserted on the main thread. The completion runs there with the outcome.
    using ImportCompletion = std::function<void(bool ok)>;
    void importFilesWithPaths(const QStringList& paths, qint64 index, const Node& node, bool askPermission,
                              bool forceCopy, const ImportCompletion& completion);
    // A new cue for the file, inserted at index (else appended); null when
    // the file makes no cue. Main thread.
    std::shared_ptr<TSMediaCue> addItemAtPath(const QString& path, const Node& node, qint64 index, bool addToLibrary);
    bool isImporting() const { return m_importsRunning.load() > 0; }

    // ---- tag playlists ----
    QList<Node> tagPlaylists() const { return m_tagPlaylists; }
    void synchronizeTagPlaylists();
    // Rebuilds 0.5 s after the last request.
    void setNeedsToSynchronizeTagPlaylists();
    // Rebuilds so far (tests).
    int tagSynchronizationCount() const { return m_tagSyncCount; }
    // Positions in the document's tags. Removal is undoable (the cues keep
    // their loss); reordering is not.
    bool _removeTagPlaylistsAtIndexes(const TSIndexSet& indexes);
    void _setTagsFromUndo(const QVariantList& tags);
    bool _reorderTagPlaylistsAtIndexes(const TSIndexSet& indexes, qint64 destination);
    void deleteTagAction(const Node& node);
    void changeTagColorAction(const Node& node);
    void handleTagPropertyChange();
    QToolButton* showTagsButton() const { return m_showTagsButton; }

    // ---- the displayed items (sort, search, selection) ----
    QList<Item> sortedAndFilteredItems() const;
    QList<Item> selectedObjects() const;
    qint64 indexOfObject(const TSGridItem& item) const override;
    TSIndexSet selectionIndexes() const override { return m_selectionIndexes; }
    void setSelectionIndexes(const TSIndexSet& indexes) override;
    QString searchString() const { return m_searchString; }
    void setSearchString(const QString& text);
    std::optional<QList<Item>> filteredContents() const { return m_filteredContents; }
    // The tag of the sort pop-up's selected item (1 manual ... 9 producer).
    qint64 sortTag() const { return m_sortTag; }
    QString sortTitle() const { return m_sortTitle; }
    // The title of the playlist menu's item that adds a hot folder.
    QString hotFolderMenuItemTitle() const { return m_hotFolderMenuItemTitle; }
    void setHotFolderMenuItemTitle(const QString& title) { m_hotFolderMenuItemTitle = title; }
    void sorterPopupAction(qint64 tag);
    void _sortContentsWithTag(qint64 tag);
    QMenu* sorterPopupMenu();
    void resortAndRecount();
    void _ensureThumbnailsForIndexes(const TSIndexSet& indexes, const Node& node);
    void showInFinder(const Item& item);
    static QList<Node> groupsFromArray(const QList<Node>& nodes);
    static QList<Node> leafsFromArray(const QList<Node>& nodes);
    QList<Node> flattenedGroupsFromRoot() const;
    QList<Node> flattenedLeafsFromRoot() const;

    // ---- grid data source ----
    qint64 numberOfSections() const override { return 1; }
    qint64 numberOfItemsInSection(qint64 section) const override;
    TSGridItem itemAtIndexPath(const TSIndexPath& path) const override;
    QString labelAtIndexPath(const TSIndexPath& path) const override;
    QString notesAtIndexPath(const TSIndexPath&) const override { return QString(); }
    bool isActive() const override { return true; }
    bool hasFocus() const override { return false; }
    bool shouldDrawActiveFocusHighlight() const override { return false; }
    bool canDrag() const override { return m_sortTag == 1; }
    QSizeF sizeForRepresentedObject() const override;
    QList<TSIndexPath> selectedIndexPaths() const override;
    void addSelectedIndexPath(const std::optional<TSIndexPath>& path) override;
    void addSelectedIndexPaths(const QList<TSIndexPath>& paths) override;
    void removeIndexPath(const TSIndexPath& path) override;
    void removeAllSelectedIndexPaths() override;
    void selectAllIndexPaths() override;
    bool respondsToSelectRangeOfPaths() const override { return true; }
    void selectRangeOfPaths(const TSIndexPath& first, const TSIndexPath& current) override;
    QMenu* menuForIndexPath(const std::optional<TSIndexPath>& path) override;
    bool respondsToEditCommands() const override { return true; }
    void delete_() override { deleteItems(nullptr); }
    void copy() override;
    void cut() override;
    void paste() override;
    TSUndoManager* undoManager() const override { return TSPlaylistController::undoManager(); }
    TSPasteboardItems draggingItemsForIndexPaths(const QList<TSIndexPath>& paths) override;
    bool viewWriteIndexPathsToPasteboard(TSSectionedLayoutView* view, const QList<TSIndexPath>& paths,
                                         TSPasteboardItems& pasteboard) override;
    int viewValidateDrop(TSSectionedLayoutView* view, const TSDraggingInfo& info,
                         const std::optional<TSIndexPath>& proposedIndexPath, int proposedDropOperation) override;
    bool viewAcceptDrop(TSSectionedLayoutView* view, const TSDraggingInfo& info, const std::optional<TSIndexPath>& indexPath,
                        int dropOperation, int groupInstruction) override;

    // ---- triggering ----
    std::optional<TSIndexPath> triggeredIndexPath() const override;
    void triggerIndexPath(const TSIndexPath& path) override;
    bool canTriggerObjectAtIndexPath(const TSIndexPath&) const override { return true; }
    void setTriggeredIndexPath(const std::optional<TSIndexPath>& path) override;
    bool triggerIndex(qint64 index);
    bool _triggerIndexWithTargetZone(qint64 index, const std::shared_ptr<TSZoneElement>& zone);
    // Where the cue put up last is shown now (TSNotFound when it is not).
    qint64 triggeredIndex() const override;
    void setTriggeredIndex(qint64 index) override;
    void clearTriggeredIndex() { setTriggeredIndex(TSNotFound); }
    void triggerNext() override;
    void triggerPrevious() override;
    // Why triggerNext (forward) or triggerPrevious would show nothing: an
    // empty playlist, nothing played yet, or no zone for the item; empty when
    // it would show the item.
    QString stepTriggerProblem(bool forward) const;
    void scrollToIndexPath(const TSIndexPath& path);
    void renderHelperDidTriggerNextCue(const std::shared_ptr<TSCue>& cue);
    void reIndexNextCueReferences();
    void reIndexNextCueReferencesInPlaylist(const Node& playlist);

    // ---- the communication modules' playlist ----
    // The children of the playlist the communication modules work on, in
    // order; none when no such playlist is set.
    virtual std::optional<QList<TivMediaBinItem>> commModulePlaylist() const;
    Node commModulePlaylistNode() const { return m_commModulePlaylist.lock(); }
    void setCommModulePlaylist(const Node& node) { m_commModulePlaylist = node; }
    void selectForCommModule(const Node& node);
    void updateDisplayNamesForCommModulePlaylist();

    // ---- the list view ----
    TSMediaBinLayoutTableView* layoutTableView() const { return m_layoutTableView; }
    TSMediaBinLayoutView* layoutView() const { return m_layoutView; }
    QScrollArea* scrollView() const { return m_scrollView; }
    void selectView();
    void updateView();
    bool isListMode() const;
    void tableViewAction(bool keyEvent = false, int keyCode = 0);
    void keyDown(int keyCode);
    // The same for a key event, whose modifiers stand for the keyboard's state.
    void keyDown(int keyCode, Qt::KeyboardModifiers modifiers);
    void handleDownKey();
    void handleUpKey();
    void setDisplayNameFromTableView(int row, const QString& name);
    bool tableViewAcceptDrop(const QMimeData* data, const QObject* source, int row);
    void tableViewDragBegan(const TSIndexSet& rows);
    QMenu* contextualMenu(int row);

    // ---- the outline ----
    int outlineNumberOfChildren(const TSObject* item) const override;
    Item outlineChild(int index, const TSObject* item) const override;
    void outlineViewSelectionDidChange() override;
    void outlineViewAction(QObject* sender) override;
    void outlineViewHandleDownKey();
    void outlineViewHandleUpKey();
    void setDisplayNameFromOutlineView(int row, const QString& name);
    QMenu* menuForOutlineView(int row) override;
    int _validateDrag(const QMimeData* data, const QObject* source, const Node& node, qint64 index) override;
    bool _performDropOperation(const QMimeData* data, const QObject* source, const Node& node, qint64 index) override;
    bool _handleFileDrop(const QMimeData* data, const Node& node, qint64 index) override;
    void delete_(QObject* sender) override { deleteItems(sender); }
    void deleteItems(QObject* sender);
    void deleteFromPlaylist();
    TSMediaBinOutlineView* outlineView() const { return m_outline; }

    // ---- menus and item settings ----
    void _updateZoneMenuOptions();
    void selectZoneTargetAction(int index);
    void setTargetZoneUUID(const std::shared_ptr<TSZoneElement>& zone);
    void setPlaybackBehavior(int behavior) { _changePlaybackBehaviorToBehavior(behavior); }
    void _changePlaybackBehaviorToBehavior(int behavior);
    void selectCueForGoToNextMenuAction(qint64 position);
    void setImageDuration(const TSIndexPath& path);
    void _changeGoToNextImageDuration(float seconds);
    void setCueBehavior(int behavior);
    QMenu* hotFolderTypeMenuForNode(const Node& node);
    void selectHotFolderType(int tag, const Node& node);
    void openTransitionPanel();
    // The cue inspector on the selected cues and the one clicked.
    void inspectCues(const std::shared_ptr<TSCue>& clicked = nullptr);
    // A new live-video cue at the end of the selected playlist, its source
    // selector shown at once.
    void addLiveVideo();
    void inspectLiveVideo(const Item& item);
    // The cue's editor in a popover at the last tile or row; nothing for a
    // cue without one.
    void inspectCue(const std::shared_ptr<TSCue>& cue);
    QToolButton* addLiveVideoButton() const { return m_addLiveVideoButton; }
    QWidget* cueInputPopover() const { return m_cueInputPopover; }
    QComboBox* zoneSelectionPopUpButton() const { return m_zonePopUp; }
    QWidget* goToNextImageDurationView() const { return m_durationPopover; }
    QLineEdit* searchField() const { return m_searchField; }
    QToolButton* sortPopUpButton() const { return m_sortButton; }
    QToolButton* viewSwitchButton() const { return m_viewSwitch; }

    // ---- the Edit menu (TSEditAction values) for the focused view inside the bin ----
    bool validateEditAction(int action, const QWidget* focus) const;
    void performEditAction(int action, QWidget* focus);

signals:
    void contentChanged();

protected:
    void populateOutlineItem(QStandardItem* modelItem, const Item& item) const override;
    void reloadContents() override;

private:
    void makeViews();
    void showVideoPerformanceNotice();
    void setDocumentTags(const QVariantList& tags);
    QList<Item> sortedChildren(const QList<Item>& children) const;
    void applyFilter();
    std::shared_ptr<TSZoneElement> zoneForCue(const Item& item) const;
    void insertItems(const Node& playlist, const QList<Item>& items, qint64 index);
    QList<std::shared_ptr<TSMediaCue>> mediaCuesFromMimeData(const QMimeData* data) const;
    QStringList filesFromMimeData(const QMimeData* data) const;
    void redrawIndexes(const QList<qint64>& indexes);
    // Live video goes only into playlists whose children are stored.
    bool canAddLiveVideo() const;
    void updateAddLiveVideoButton();

    QPointer<QSplitter> m_view;
    QPointer<TSMediaBinOutlineView> m_outline;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QStackedWidget> m_stack;
    QPointer<TSMediaBinLayoutView> m_layoutView;
    QPointer<TSMediaBinLayoutTableView> m_layoutTableView;
    QPointer<QComboBox> m_zonePopUp;
    QPointer<QLineEdit> m_searchField;
    QPointer<QToolButton> m_sortButton;
    QPointer<QToolButton> m_viewSwitch;
    QPointer<QToolButton> m_transitionButton;
    QPointer<QWidget> m_durationPopover;
    QPointer<QToolButton> m_addLiveVideoButton;
    QPointer<QFrame> m_cueInputPopover;
    QPointer<QMenu> m_sortMenu;
    QList<Item> m_sortedContent;
    bool m_hasSortedContent = false;
    std::optional<QList<Item>> m_filteredContents;
    QString m_searchString;
    TSIndexSet m_selectionIndexes;
    // The cue put up last (its tile carries the frame wherever it is shown).
    std::weak_ptr<TSObject> m_triggeredItem;
    qint64 m_sortTag = 1;
    QString m_sortTitle;
    QString m_hotFolderMenuItemTitle;
    std::weak_ptr<TSPlaylistNode> m_commModulePlaylist;
    QList<Node> m_tagPlaylists;
    QTimer m_tagSyncTimer;
    int m_tagSyncCount = 0;
    bool m_copyingTags = false;
    TSObservation m_taggingObservation;
    QPointer<QToolButton> m_showTagsButton;
    std::atomic<int> m_importsRunning{0};
    TSObservation m_tagsObservation;
    TSObservation m_cueTransitionObservation;
    TSTransitionController* m_transitionController = nullptr;
    TSTransitionController* m_cueTransitionController = nullptr;
    TSObservation m_columnsObservation;
    bool m_updatingZoneMenu = false;
    bool m_fillingList = false;
    std::optional<Qt::KeyboardModifiers> m_eventModifiers;
};
