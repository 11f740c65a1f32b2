#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "TSDocumentLayoutView.h"
#include "TSLiveVideoController.h"
#include "TSEditActions.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSPresentationViewController.h"
#include "TSSectionedLayoutViewProtocols.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
#include <QSplitter>
class QToolButton;
class TSCGBackground;
class TSDisplaySlide;
class TSDocumentCue;
class TSEditorLayoutView;
class TSElementArrayController;
class TSGraphicView;
class TSInspectorController;
class TSMagnifyingScrollView;
class TSShapeElement;
class TSSlideBuildController;
class TSTemplateDocument;
class TSTextCrawlerElementSourceEditorObject;
class TSTransitionController;
class TSUndoManager;

// The slide and template editor: the slide column of the edited document,
// the canvas of the edited slide, the element tools, the data-link menu,
// zoom, document size and the preview on the output. The application makes
// one and places backgroundView() in the main window while editing.
//
// Editor types (the application's main view type at entry): 1 slides of a
// presentation or the scoreboard, 2 props, 3 mask, 6 social template,
// 9 slide template, 15 players template, 16 live data.
class TSEditorController : public QObject,
                           public TSLiveVideoSelectorDelegate,
                           public TSSectionedLayoutViewDatasource,
                           public TSSectionedLayoutViewTriggerDelegate,
                           public TSPresentationViewControllerDelegate {
    Q_OBJECT
public:
    explicit TSEditorController(QObject* parent = nullptr);
    ~TSEditorController() override;

    // The application's main view type, asked for navigation and drops.
    static void setMainViewTypeProvider(std::function<int()> provider);
    static int mainViewType();
    // What leaving the editor does after saving (the application's toggle).
    void setLeaveHandler(std::function<void()> handler) { m_leaveHandler = std::move(handler); }

    // ------------------------------------------------------------ entering and leaving
    // The slide to select when the next document is set.
    void setTriggeredIndexPath(const std::optional<TSIndexPath>& path) override;
    std::optional<TSIndexPath> editorTriggeredIndexPath() const { return m_triggeredIndexPath; }
    int editorType() const { return m_editorType; }
    void setEditorType(int type);
    // A document cue, a template document, or anything else (nothing edited).
    void editObject(const std::shared_ptr<TSObject>& object);
    // Posts "TSDocumentDidChange" for an edited cue's document, saves the
    // edited document and leaves through the leave handler.
    void toggleEditor();
    // The first part of that without the leave handler: for a view that
    // takes the editor's place by another road.
    void finishEditing();

    QWidget* backgroundView() const;
    TSPresentationViewController* presentationViewController() const { return m_presentationViewController; }
    QWidget* showButtonBackgroundView() const;
    std::shared_ptr<TSDocumentCue> editingDocumentCue() const { return m_editingDocumentCue.lock(); }
    std::shared_ptr<TSTemplateDocument> editingTemplateDocument() const { return m_editingTemplateDocument.lock(); }
    std::shared_ptr<TSDisplaySlide> editingSlide() const { return m_editingSlide.lock(); }
    void setEditingDocumentCue(const std::shared_ptr<TSDocumentCue>& cue);
    void setEditingTemplateDocument(const std::shared_ptr<TSTemplateDocument>& document);
    void setEditingSlide(const std::shared_ptr<TSDisplaySlide>& slide);
    TSGraphicView* canvasView() const { return m_canvasView; }
    TSEditorLayoutView* layoutView() const;
    TSElementArrayController* elementArrayController() const { return m_elementArrayController; }
    TSInspectorController* inspectorController() const { return m_inspectorController; }
    TSSlideBuildController* slideBuildController() const { return m_slideBuildController; }
    // True while an element of the slide is selected.
    bool isEditingObject() const;
    TSUndoManager* undoManager() const override;

    // ------------------------------------------------------------ banner and flags
    bool showEditorBanner() const { return m_showEditorBanner; }
    void setShowEditorBanner(bool show);
    double topConstraint() const { return m_topConstraint; }
    QString editorBannerTitle() const { return m_editorBannerTitle; }
    QColor editorBannerColor() const { return m_editorBannerColor; }
    TSCGBackground* editorBannerBackground() const { return m_editorBannerBackground; }
    bool canAddSlides() const { return m_canAddSlides; }
    bool canShowAll() const { return m_canShowAll; }
    bool canShowTransitionElements() const { return m_canShowTransitionElements; }
    bool canShowSocialItems() const { return m_canShowSocialItems; }
    bool documentSizeMatchesOutputResolution() const { return m_documentSizeMatchesOutputResolution; }
    // The editing area while a document is open, else the placeholder.
    QWidget* editorSplitView() const { return m_editorSplitView; }
    QWidget* noEditorAvailableView() const { return m_noEditorAvailable; }

    // ------------------------------------------------------------ slide column
    qint64 numberOfSections() const override { return 1; }
    qint64 numberOfItemsInSection(qint64 section) const override;
    TSGridItem itemAtIndexPath(const TSIndexPath& path) const override;
    QString labelAtIndexPath(const TSIndexPath& path) const override;
    QString notesAtIndexPath(const TSIndexPath&) const override { return QString(); }
    QColor colorForIndexPath(const TSIndexPath& path) const override;
    QSizeF sizeForRepresentedObject() const override;
    qint64 absoluteSlideNumberAtIndexPath(const TSIndexPath& path) const;
    bool isActive() const override { return true; }
    bool hasFocus() const override { return true; }
    bool canDrag() const override { return true; }
    bool shouldDrawActiveFocusHighlight() const override { return false; }
    QString identifier() const;
    QList<TSIndexPath> selectedIndexPaths() const override { return m_selectedIndexPaths; }
    void setSelectedIndexPaths(const QList<TSIndexPath>& paths) { m_selectedIndexPaths = paths; }
    void addSelectedIndexPath(const std::optional<TSIndexPath>& path) override;
    void addSelectedIndexPaths(const QList<TSIndexPath>& paths) override;
    void removeIndexPath(const TSIndexPath& path) override;
    void removeAllSelectedIndexPaths() override;
    void selectAllIndexPaths() override;
    bool respondsToSelectRangeOfPaths() const override { return true; }
    void selectRangeOfPaths(const TSIndexPath& from, const TSIndexPath& to) override;
    QMenu* menuForIndexPath(const std::optional<TSIndexPath>& path) override;
    bool respondsToEditCommands() const override { return true; }
    void copy() override;
    void paste() override;
    void delete_() override;
    void cut() override;
    int viewValidateDrop(TSSectionedLayoutView* view, const TSDraggingInfo& info,
                         const std::optional<TSIndexPath>& proposedIndexPath, int proposedDropOperation) override;
    bool viewAcceptDrop(TSSectionedLayoutView* view, const TSDraggingInfo& info, const std::optional<TSIndexPath>& indexPath,
                        int dropOperation, int groupInstruction) override;
    QList<std::shared_ptr<TSSlideGroupingBase>> groupsForArrangement() const override;

    // Trigger delegate: the column marks no slide as live.
    std::optional<TSIndexPath> triggeredIndexPath() const override { return std::nullopt; }
    void triggerIndexPath(const TSIndexPath& path) override;
    bool canTriggerObjectAtIndexPath(const TSIndexPath&) const override { return true; }
    void triggerNext() override;
    void triggerPrevious() override;
    void scrollToIndexPath(const TSIndexPath& path);
    void makeFocusedViewController() override {}

    // Presentation view controller delegate.
    void updateUI() override;
    bool respondsToUpdateSelectionAfterDelete() const override { return true; }
    void updateSelectionAfterDelete(const QList<TSIndexPath>& deleted) override;
    void updateLayoutView();

    // The slide at a path of the column; null beyond the document.
    std::shared_ptr<TSDisplaySlide> slideAtIndexPath(const TSIndexPath& path) const;
    QList<std::shared_ptr<TSDisplaySlide>> currentDocSlides() const;
    std::shared_ptr<TSTemplateDocument> editedDocument() const;

    void addNewSlide();
    void duplicate();
    // The edited slide's label from a menu item's title.
    void addSlideLabel(const QString& title);
    // Soft return (U+2028) and flow text (option-return) in the text view
    // editing the canvas's editing element.
    void handleShiftReturnKeypress(const TSNotification& notification);
    void handleOptionReturnKeypress(const TSNotification& notification);

    // ------------------------------------------------------------ tools, names, zoom, size, preview
    // The tool buttons carry these element kinds, in this order.
    enum Tool { TextTool, ShapeTool, PenTool, ImageTool, VideoTool, LiveVideoTool, HTMLTool, CrawlerTool, ToolCount };
    QAbstractButton* toolButton(int tool) const;
    void createGraphic(int tool);
    void toggleEditorMode();
    void forceStopEditing();
    // Image and video tools: the file chosen in the media panel (a test
    // answers it; empty cancels).
    void setMediaFileChooser(std::function<QString(const QString& directory, const QStringList& types)> chooser)
    {
        m_mediaFileChooser = std::move(chooser);
    }
    // Live-video tool: the source selector, made on first use; its add
    // button gives the canvas a new element with the chosen source.
    TSLiveVideoSelector* liveVideoSelector() const { return m_liveVideoSelector; }
    void addLiveVideoElement(const std::shared_ptr<TSLiveVideoElement>& element) override;

    QToolButton* dataLinkButton() const { return m_liveDataPopUpButton; }
    QMenu* dataLinkMenu() const { return m_dataLinkMenu; }
    void updateDataLinkMenu(QMenu* menu);
    // A menu item names the selected element after its key (the empty key
    // of "None" clears the name), or its title without one.
    void changeSelectedElementName(const QAction* item);
    void changeSelectedElementNameTo(const QString& name);

    QComboBox* zoomPopUpButton() const { return m_zoomPopUpButton; }
    void setMagnificationAction(int tag);
    void zoomCanvasToMagnification(double magnification);
    void restoreLastCanvasMagnification();
    void updateCanvasWithDocument(const std::shared_ptr<TSTemplateDocument>& document);

    QComboBox* documentSizePopUpButton() const { return m_documentSizePopupButton; }
    void changeDocumentSize(int tag);
    void updateDocumentSizeMatchesOutputResolution();

    QAbstractButton* showButton() const { return m_showButton; }
    void showSelectedSlide();
    void triggerSelectedSlide(int layer);

    // The slide column's context menu's transition item, and the two
    // transition buttons.
    QAction* transitionMenuItem() const { return m_transitionMenuItem; }
    // The slide column's transition item: the chooser for the selected slides.
    void openTransitionPanel();
    TSTransitionController* transitionController() const { return m_transitionController; }
    TSTransitionController* slideTransitionController() const { return m_slideTransitionController; }
    QAbstractButton* transitionButton() const { return m_transitionPopupButton; }
    QAbstractButton* slideTransitionButton() const { return m_slideTransitionPopupButton; }
    QPushButton* addSlideButton() const { return m_addSlideBtn; }
    TSTextCrawlerElementSourceEditorObject* textCrawlerSourceEditor() const { return m_crawlerSourceEditor.get(); }

    // Edit menu dispatch for the slide column.
    bool validateColumnEditAction(TSEditAction action) const;
    void performColumnEditAction(TSEditAction action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildViews();
    void prepareViewLayout();
    void layoutBackground();
    void updateEditingSlideFromSelection();
    void slidesNeedUpdate(bool invalidateEditedSlide);
    void postNotificationForSlidesModified(const QList<std::shared_ptr<TSDisplaySlide>>& slides,
                                           const QList<TSIndexPath>& paths);
    void updateElementButtonVisibility();
    void updateDocumentSizeMenu();
    void selectDocumentSizeItem();
    void undoableSetTriggeredIndexPath(const std::optional<TSIndexPath>& path);
    void undoableStopEditing();
    void undoableStartEditingGraphic(const std::shared_ptr<TSShapeElement>& graphic, bool select);

    std::function<void()> m_leaveHandler;
    std::function<QString(const QString&, const QStringList&)> m_mediaFileChooser;
    QPointer<TSLiveVideoSelector> m_liveVideoSelector;

    QPointer<QWidget> m_backgroundView;
    TSCGBackground* m_editorBannerBackground = nullptr;
    QLabel* m_editorBannerLabel = nullptr;
    QSplitter* m_editorSplitView = nullptr;
    QWidget* m_noEditorAvailable = nullptr;
    QWidget* m_showButtonBackgroundView = nullptr;
    QScrollArea* m_layoutScrollView = nullptr;
    // Goes with the editor's view, which a window may have taken.
    QPointer<TSEditorLayoutView> m_layoutView;
    TSMagnifyingScrollView* m_canvasScrollView = nullptr;
    TSGraphicView* m_canvasView = nullptr;
    TSElementArrayController* m_elementArrayController = nullptr;
    QScrollArea* m_inspectorScrollView = nullptr;
    TSCGBackground* m_inspectorView = nullptr;
    TSInspectorController* m_inspectorController = nullptr;
    TSSlideBuildController* m_slideBuildController = nullptr;
    QButtonGroup* m_toolButtonMatrix = nullptr;
    QToolButton* m_liveDataPopUpButton = nullptr;
    QMenu* m_dataLinkMenu = nullptr;
    QComboBox* m_zoomPopUpButton = nullptr;
    QComboBox* m_documentSizePopupButton = nullptr;
    QAbstractButton* m_showButton = nullptr;
    QAbstractButton* m_transitionPopupButton = nullptr;
    QAbstractButton* m_slideTransitionPopupButton = nullptr;
    QAction* m_transitionMenuItem = nullptr;
    TSTransitionController* m_transitionController = nullptr;
    TSTransitionController* m_slideTransitionController = nullptr;
    QPushButton* m_addSlideBtn = nullptr;
    std::unique_ptr<TSTextCrawlerElementSourceEditorObject> m_crawlerSourceEditor;
    QPointer<TSPresentationViewController> m_presentationViewController;

    double m_topConstraint = 0;
    bool m_showEditorBanner = false;
    bool m_canAddSlides = true;
    bool m_canShowAll = true;
    bool m_canShowTransitionElements = true;
    bool m_documentSizeMatchesOutputResolution = false;
    bool m_canShowSocialItems = false;
    int m_editorType = 0;
    QString m_editorBannerTitle;
    QColor m_editorBannerColor;
    QColor m_editorBannerTextColor = Qt::white;

    std::weak_ptr<TSDocumentCue> m_editingDocumentCue;
    std::weak_ptr<TSTemplateDocument> m_editingTemplateDocument;
    std::weak_ptr<TSDisplaySlide> m_editingSlide;
    // The copy Show put on the output, kept while it is there: the engine
    // holds its elements by address, and its crawlers read their sources.
    std::shared_ptr<TSDisplaySlide> m_shownSlide;
    QList<TSIndexPath> m_selectedIndexPaths;
    std::optional<TSIndexPath> m_triggeredIndexPath;

    std::vector<TSObservation> m_documentObservations;
    TSObservation m_slideColorObservation;
    TSObservation m_screenColorObservation;
    std::vector<TSNotificationToken> m_notificationTokens;
};
