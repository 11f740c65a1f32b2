#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

#include "TSNotificationCenter.h"
#include "TSSectionedLayoutViewProtocols.h"
#include "TSTimerController.h"

class QColor;
class TSClock;
class TSMessage;
class TSCue;
class TSTimerController;
class TSDisplaySlide;
class TSDocumentCue;
class TSDocumentLayoutView;
class TSPresentationDocument;
class TSSlideGrouping;
class TSSongArrangement;
class TSTransition;
class QRectF;
class QWidget;

// What the slide editor answers for the presentation grid.
class TSPresentationViewControllerDelegate {
public:
    virtual ~TSPresentationViewControllerDelegate() = default;
    virtual bool isActive() const = 0;
    virtual bool hasFocus() const = 0;
    virtual void updateUI() = 0;
    virtual bool respondsToUpdateArrangementsUI() const { return false; }
    virtual void updateArrangementsUI() {}
    // The editor is a keyboard-shortcut listener with key codes.
    virtual bool respondsToKeyCodes() const { return false; }
    virtual bool respondsToUpdateSelectionAfterDelete() const { return false; }
    virtual void updateSelectionAfterDelete(const QList<TSIndexPath>& deleted) { (void)deleted; }
};

// Feeds the slide editor's grid from the presentation of the document cue
// being edited: one section per group of the current arrangement, one item
// per slide. Owns the grid's selection and the slide under the last
// context-menu request; never triggers. Main thread only.
class TSPresentationViewController : public QObject, public TSSectionedLayoutViewDatasource {
    Q_OBJECT
public:
    using GroupList = QList<std::shared_ptr<TSSlideGrouping>>;
    using SlideList = QList<std::shared_ptr<TSDisplaySlide>>;

    explicit TSPresentationViewController(QObject* parent = nullptr);
    ~TSPresentationViewController() override;

    TSDocumentLayoutView* layoutView() const { return m_layoutView; }
    void setLayoutView(TSDocumentLayoutView* view);
    TSPresentationViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(TSPresentationViewControllerDelegate* delegate) { m_delegate = delegate; }
    std::shared_ptr<TSDocumentCue> representedObject() const { return m_representedObject.lock(); }
    void setRepresentedObject(const std::shared_ptr<TSDocumentCue>& cue);
    std::optional<TSIndexPath> rightClickIndex() const { return m_rightClickIndex; }
    void setRightClickIndex(const std::optional<TSIndexPath>& path) { m_rightClickIndex = path; }
    void setSelectedIndexPaths(const QList<TSIndexPath>& paths) { m_selectedIndexPaths = paths; }
    void setShouldDrawActiveFocusHighlight(bool on) { m_shouldDrawActiveFocusHighlight = on; }

    std::shared_ptr<TSPresentationDocument> document() const;
    std::shared_ptr<TSSongArrangement> selectedArrangement() const;
    GroupList currentDocGroups() const;
    SlideList currentDocSlides() const;
    SlideList selectedObjects() const;
    SlideList selectedRightClickObjects() const;
    qint64 indexOfSlide(const std::shared_ptr<TSDisplaySlide>& slide) const;
    qint64 absoluteSlideNumberAtIndexPath(const TSIndexPath& path) const;
    void scrollToSelectedSlide();
    void scrollToFirstSlide();
    void invalidateSlideCache();
    void editSlide();
    void updateHotKeys();

    // How the shell opens the editor on a cue at a path, and how the
    // keyboard shortcuts re-read the editor's keys; registered by the shell.
    using EditHandler = std::function<void(const std::shared_ptr<TSDocumentCue>&, const std::optional<TSIndexPath>&)>;
    static void setEditHandler(EditHandler handler);
    using HotKeyUpdater = std::function<void(TSPresentationViewControllerDelegate*)>;
    static void setHotKeyUpdater(HotKeyUpdater updater);
    // The shell's main view type (1 slide editor, 2 props editor, 3 mask
    // editor), read by the new-slide command; registered by the shell.
    static void setMainViewTypeProvider(std::function<int()> provider);
    // Who shows the cue inspector on cues (the editor registers it).
    using CueInspectHandler = std::function<void(const QList<std::shared_ptr<TSCue>>&)>;
    static void setCueInspectHandler(CueInspectHandler handler);
    static bool hasCueInspectHandler();
    // The keyboard modifiers of the current event (the Option key is Alt).
    static void setKeyboardModifiersProvider(std::function<Qt::KeyboardModifiers()> provider);
    static Qt::KeyboardModifiers currentKeyboardModifiers();

    // Slide commands. Each change goes through the model's undoable setters;
    // a command that changes several things is one named undo step.
    std::shared_ptr<TSDisplaySlide> addNewSlide();
    void _deleteSlidesAtIndexPaths(const QList<TSIndexPath>& paths);
    void _doCopySelectedSlides();
    void duplicate();
    void enableSlide() { setEnabledOfTargets(true); }
    void disableSlide() { setEnabledOfTargets(false); }
    void addItemsToMenu(QMenu* menu, const std::shared_ptr<TSDisplaySlide>& slide);
    // The cue inspector on the target slides' background media cues.
    void inspectMediaCue();
    // After the edit items: the slide, label, colour, group and cue commands.
    void addSlideItemsToMenu(QMenu* menu, const TSIndexPath& path, const std::shared_ptr<TSDisplaySlide>& slide);
    // Drag and drop.
    QList<TSIndexPath> moveSlidesAtIndexPaths(const QList<TSIndexPath>& paths, qint64 targetIndex,
                                              const std::shared_ptr<TSSlideGrouping>& group, qint64 groupIndex, bool copy,
                                              int groupInstruction);
    // A cue dropped on the slide at the path: imported in one undo step.
    bool acceptCueDrop(const TSPasteboardItems& items, const TSIndexPath& indexPath, int dropOperation);
    void importCue(const std::shared_ptr<TSCue>& cue, const std::shared_ptr<TSDisplaySlide>& slide,
                   const TSIndexPath& targetIndexPath, int dropOperation);
    // Labels, colours and groups.
    void labelEditAction(const QVariantList& result);
    void setLabelOfSelectedSlides(const QVariant& labelAndColor);
    void setColorOfSelectedSlides(const QString& title, const QColor& color);
    void setCustomSlideColor();
    void customSlideColorAction(const QColor& color);
    void setGroupLabel(const QVariant& labelColorAndHotKey);
    void setGroupColor(const QString& title, const QColor& color);
    void setCustomGroupColor();
    void customGroupColorAction(const QColor& color);
    void ungroup(const std::shared_ptr<TSDisplaySlide>& slide);
    void stopHotKeyModalWithCode(int code);

    // Cues on slides.
    void addClearCue(int action);
    void addTimerCue(const std::shared_ptr<TSClock>& clock);
    // A message cue for the message on the target slide, with its editor.
    void addMessageCue(const std::shared_ptr<TSMessage>& message);
    void addSlideTimerCue();
    void addGoToNextTimer(const QString& result);
    bool goToNextTimerActive() const;
    void chooseMediaCueBehaviorContextualMenu(int tag, const QList<std::shared_ptr<TSDisplaySlide>>& slides);
    void removeMediaCue();
    void removeCues(const std::shared_ptr<TSCue>& cue);
    // Asks for a media file and makes its cue the background media of the
    // slide at the cue target path.
    void addMediaCue();
    // Opens the input view of a cue of the slide at the cue target path next
    // to its icon.
    void editCue(const std::shared_ptr<TSCue>& cue);
    // Adds a communication-module cue (made for a device's command) to the
    // first target slide and opens its input view.
    void handleAddCommModuleCue(const std::shared_ptr<TSCue>& cue);
    // The transition chooser on the target slides' transitions, at the
    // grid rectangle of the right-click slide (else the last selected one).
    void openTransitionPanel();
    // Who opens the shared slide transition chooser: on the transitions, at
    // rect of the grid; changed runs on every change the chooser makes
    // until it is opened for others (the editor registers it).
    using TransitionPanelOpener = std::function<void(const QList<std::shared_ptr<TSTransition>>& transitions, QWidget* grid,
                                                     const QRectF& rect, std::function<void()> changed)>;
    static void setTransitionPanelOpener(TransitionPanelOpener opener);
    static bool hasTransitionPanelOpener();
    // The devices' command menu (owned by the caller) whose choice hands the
    // cue made for the command on, or none without devices; registered by
    // the communication module.
    using CommCueChosen = std::function<void(const std::shared_ptr<TSCue>&)>;
    using CommCueMenuProvider = std::function<QMenu*(CommCueChosen chosen)>;
    static void setCommCueMenuProvider(CommCueMenuProvider provider);
    // The slide-timer dialog while it runs.
    TSTimerController* runningTimerDialog() const { return m_timerDialog; }

    // The document position of a section's group (TSNotFound when none).
    qint64 documentIndexOfSection(qint64 section) const;

    // The data source.
    qint64 numberOfItemsInSection(qint64 section) const override;
    qint64 numberOfSections() const override;
    QString notesAtIndexPath(const TSIndexPath& path) const override;
    QString labelAtIndexPath(const TSIndexPath& path) const override;
    TSGridItem itemAtIndexPath(const TSIndexPath& path) const override;
    std::shared_ptr<TSDisplaySlide> slideAtIndexPath(const TSIndexPath& path) const;
    bool isActive() const override;
    bool hasFocus() const override;
    bool shouldDrawActiveFocusHighlight() const override { return m_shouldDrawActiveFocusHighlight; }
    bool canDrag() const override { return true; }
    QSizeF sizeForRepresentedObject() const override;
    QList<TSIndexPath> selectedIndexPaths() const override { return m_selectedIndexPaths; }
    void addSelectedIndexPath(const std::optional<TSIndexPath>& path) override;
    void addSelectedIndexPaths(const QList<TSIndexPath>& paths) override;
    void removeIndexPath(const TSIndexPath& path) override;
    void removeAllSelectedIndexPaths() override;
    void selectAllIndexPaths() override;
    bool respondsToSelectRangeOfPaths() const override { return true; }
    void selectRangeOfPaths(const TSIndexPath& anchor, const TSIndexPath& current) override;
    QString titleForSection(qint64 section) const override;
    std::optional<QColor> colorForSection(qint64 section) const override;
    QColor colorForIndexPath(const TSIndexPath& path) const override;
    QList<std::shared_ptr<TSSlideGroupingBase>> groupsForArrangement() const override;
    TSUndoManager* undoManager() const override;
    QMenu* menuForIndexPath(const std::optional<TSIndexPath>& path) override;
    bool respondsToEditCommands() const override { return true; }
    void delete_() override;
    TSPasteboardItems draggingItemsForIndexPaths(const QList<TSIndexPath>& paths) override;
    int viewValidateDrop(TSSectionedLayoutView* view, const TSDraggingInfo& info,
                         const std::optional<TSIndexPath>& proposedIndexPath, int proposedDropOperation) override;
    bool viewAcceptDrop(TSSectionedLayoutView* view, const TSDraggingInfo& info, const std::optional<TSIndexPath>& indexPath,
                        int dropOperation, int groupInstruction) override;
    void copy() override;
    void cut() override;
    void paste() override;

private:
    // Selection sorted, or the right-click path when the selection is empty.
    QList<TSIndexPath> selectionOrRightClickTargets() const;
    void setEnabledOfTargets(bool enabled);
    void postDocumentDidChange();
    // Moves a group to a section position: in the selected arrangement when
    // there is one, else in the document's own list.
    qint64 moveGroupToSection(const std::shared_ptr<TSSlideGrouping>& group, qint64 fromSection, qint64 toSection);
    void retarget(const TSIndexPath& from, const TSIndexPath& to);
    // The group commands' one path: right-click, else last selected, else (0, 0).
    TSIndexPath groupTargetPath() const;
    // The one path of the cue commands: the last selected, else the right-click path.
    std::optional<TSIndexPath> cueTargetPath() const;
    QList<TSIndexPath> redrawPathsOfSlideCommand() const;
    void removeMediaCuesOf(const QList<std::shared_ptr<TSDisplaySlide>>& slides);
    // The rectangle of the cue's icon on the slide's tile at the path.
    QRectF cueIconRect(const std::shared_ptr<TSCue>& cue, const std::shared_ptr<TSDisplaySlide>& slide,
                       const TSIndexPath& path) const;
    void openColorPanel(bool forGroup);

    void redrawGrid();
    bool inRange(const TSIndexPath& path) const;

    QPointer<TSDocumentLayoutView> m_layoutView;
    TSPresentationViewControllerDelegate* m_delegate = nullptr;
    std::weak_ptr<TSDocumentCue> m_representedObject;
    QList<TSIndexPath> m_selectedIndexPaths;
    std::optional<TSIndexPath> m_rightClickIndex;
    bool m_shouldDrawActiveFocusHighlight = false;
    std::vector<TSNotificationToken> m_observations;
    QPointer<TSTimerController> m_timerDialog;
    QMetaObject::Connection m_colorPanelConnection;
};
