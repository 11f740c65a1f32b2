#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "TSIndexPath.h"
#include "TSObject.h"
#include "TSSectionedLayoutViewProtocols.h"

class ModuleLayoutButtonController;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QVBoxLayout;
class SportsDocumentCue;
class TSDisplaySlide;
class TSModuleLayoutController;
class TSModuleLayoutView;
class TSPresentationDocument;

// The borderless window of a module attached under the main window's top
// edge; it can take keyboard focus.
class ModuleWindow : public QWidget {
    Q_OBJECT
public:
    explicit ModuleWindow(QWidget* parent = nullptr);
    // The width granted for a proposed width: about half of the drag, to the
    // nearest whole point.
    static double grantedWidth(double currentWidth, double proposedWidth);
};

// A window that shows the slides of one presentation as a grid of items: a
// click puts a slide up on the layer of the module layout controller, a
// second click takes it down, and each slide that is up has a clear button
// in the window's bar. Paths have section 0 and the slide's position as
// item. The window keeps its open state, windowed flag and column count in
// the user defaults, under names built from the controller type and the
// title; not windowed, it shows inside the main window (or attached under
// its top edge). Main thread only.
class TSModuleLayoutWindowController : public QObject,
                                       public TSSectionedLayoutViewDatasource,
                                       public TSSectionedLayoutViewTriggerDelegate {
    Q_OBJECT
public:
    explicit TSModuleLayoutWindowController(std::shared_ptr<TSModuleLayoutController> controller,
                                            QObject* parent = nullptr);
    ~TSModuleLayoutWindowController() override;

    static int mainViewType() { return 2; }
    // The window "main window" means (the shell's).
    static void setMainWindow(QWidget* window);
    static QWidget* mainWindow();

    TSModuleLayoutController* moduleLayoutController() const { return m_moduleLayoutController.get(); }
    std::shared_ptr<TSPresentationDocument> document() const;
    std::shared_ptr<SportsDocumentCue> documentCue() const { return m_documentCue; }
    void setDocumentCue(const std::shared_ptr<SportsDocumentCue>& cue) { m_documentCue = cue; }

    // "Overlay", "Mask" or empty, by controller type; and the keys built from it.
    QString windowTitle() const;
    QColor titleColor() const;
    QString columnsKey() const;
    QString frameName() const;
    QString isOpenKey() const;
    QString isWindowedKey() const;
    static QString cleanedName(const QString& title);

    // Display.
    void showWindow();
    void closeWindow();
    void toggleWindowed();
    bool isShowingWindow() const;
    // The shell has put view() into the main window: the grid re-lays out.
    void updateView();
    bool isWindowed() const { return m_isWindowed; }
    void setIsWindowed(bool windowed);
    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool open) { m_isOpen = open; }
    bool shouldShowInSheet() const { return m_shouldShowInSheet; }
    void setShouldShowInSheet(bool sheet) { m_shouldShowInSheet = sheet; }
    bool canTriggerMultipleItems() const;
    void setCanTriggerMultipleItems(bool multiple);
    // The window and the module's content, made on first use.
    QWidget* window();
    QWidget* view();
    ModuleWindow* borderlessWindow() const { return m_borderlessWindow; }
    TSModuleLayoutView* layoutView() const { return m_layoutView; }
    QWidget* clearButtonToolBar() const { return m_clearButtonToolBar; }
    QSlider* slider() const { return m_slider; }
    QPushButton* transitionButton() const { return m_transitionButton; }
    class TSTransitionController* transitionController() const { return m_transitionController; }
    // The constant that places the module's close button: -22 windowed, 20 not.
    int closeButtonConstant() const { return m_isWindowed ? -22 : 20; }
    // The grid gets 10 - value columns; 0 columns is ignored.
    void setColumns(int value);
    int columns() const;

    // The grid's data source.
    qint64 numberOfItemsInSection(qint64 section) const override;
    qint64 numberOfSections() const override { return 1; }
    qint64 numberOfItems() const { return numberOfItemsInSection(0); }
    QString notesAtIndexPath(const TSIndexPath&) const override { return QString(); }
    QString labelAtIndexPath(const TSIndexPath& path) const override;
    QString labelAtIndexPath(const std::optional<TSIndexPath>& path) const;
    TSGridItem itemAtIndexPath(const TSIndexPath& path) const override;
    TSGridItem itemAtIndexPath(const std::optional<TSIndexPath>& path) const;
    std::shared_ptr<TSDisplaySlide> slideAtIndexPath(const std::optional<TSIndexPath>& path) const;
    bool isActive() const override { return true; }
    bool hasFocus() const override { return true; }
    bool shouldDrawActiveFocusHighlight() const override { return true; }
    bool canDrag() const override { return true; }
    QSizeF sizeForRepresentedObject() const override { return QSizeF(1280, 720); }
    QColor colorForIndexPath(const TSIndexPath&) const override { return QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3); }
    QList<TSIndexPath> selectedIndexPaths() const override { return m_selectionIndexes; }
    void selectAllIndexPaths() override;
    void addSelectedIndexPath(const std::optional<TSIndexPath>& path) override;
    void addSelectedIndexPaths(const QList<TSIndexPath>& paths) override;
    void removeIndexPath(const TSIndexPath& path) override;
    void removeAllSelectedIndexPaths() override { m_selectionIndexes.clear(); }
    bool viewWriteIndexPathsToPasteboard(TSSectionedLayoutView* view, const QList<TSIndexPath>& paths,
                                         TSPasteboardItems& pasteboard) override;

    // The grid's trigger delegate.
    bool canTriggerObjectAtIndexPath(const TSIndexPath& path) const override;
    std::optional<bool> isIndexPathTriggered(const TSIndexPath& path) const override { return m_triggerIndexes.contains(path); }
    std::optional<TSIndexPath> triggeredIndexPath() const override;
    // Takes the slide at path down when it is up, else puts a copy up (in
    // single-item mode after taking the others down).
    void triggerIndexPath(const TSIndexPath& path) override;

    const QList<TSIndexPath>& triggerIndexes() const { return m_triggerIndexes; }
    const QList<ModuleLayoutButtonController*>& triggeredSlideControllers() const { return m_triggeredSlideControllers; }
    // The copies on the output, one per entry of triggerIndexes.
    QList<std::shared_ptr<TSDisplaySlide>> triggeredSlides() const;
    // Toggles every slide of the document with that UUID.
    void triggerWithUUID(const std::optional<QString>& uuid);
    bool isSlideTriggered(const QString& uuid) const;
    // Takes the slide down and removes every clear button of its UUID.
    void clearSlide(const std::shared_ptr<TSDisplaySlide>& slide);
    // The render bridge has cleared the layers: forgets everything that is up.
    void clearAllNotification();

    // The cue that stands for the document is edited: closes the window and
    // asks the shell for the slide editor.
    void edit();
    void addSlide();
    // Only empties the selection; nothing is removed from the document.
    void delete_() override;

protected:
    // What the pasteboard gets for one slide: a prop cue (the overlay
    // window writes live-data slide cues).
    virtual TSPasteboardItem pasteboardItemForSlide(const std::shared_ptr<TSDisplaySlide>& slide) const;

private:
    void windowDidLoad();
    void buildView();
    void windowClosedByUser();
    void placeBorderlessWindow(bool rounded);
    // The window of the windowed mode, before it shows: over the main window
    // at its first opening, and wholly on the main window's screen.
    void placeWindow();
    void moveViewInto(QWidget* container);
    void addClearButton(const std::shared_ptr<TSDisplaySlide>& copy);
    void removeClearButtonAt(qsizetype index);
    void saveFrame() const;
    void updateTitleBandButtons();
    void observeDocument();

    std::shared_ptr<TSModuleLayoutController> m_moduleLayoutController;
    std::shared_ptr<SportsDocumentCue> m_documentCue;
    QList<TSIndexPath> m_selectionIndexes;
    QList<TSIndexPath> m_triggerIndexes;
    QList<ModuleLayoutButtonController*> m_triggeredSlideControllers;
    bool m_isWindowed = true;
    bool m_isOpen = false;
    bool m_shouldShowInSheet = false;
    int m_columns = 3;

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_view;
    QPointer<ModuleWindow> m_borderlessWindow;
    QWidget* m_titleBarBackground = nullptr;
    QLabel* m_titleField = nullptr;
    QScrollArea* m_scrollView = nullptr;
    TSModuleLayoutView* m_layoutView = nullptr;
    QWidget* m_clearButtonToolBar = nullptr;
    QHBoxLayout* m_clearButtonLayout = nullptr;
    QSlider* m_slider = nullptr;
    QPushButton* m_transitionButton = nullptr;
    class TSTransitionController* m_transitionController = nullptr;
    QCheckBox* m_multipleItemsButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_windowedButton = nullptr;
    std::vector<TSObservation> m_observations;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
