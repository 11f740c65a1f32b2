#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include "TSIndexPath.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QWidget;
class SportsDocumentCue;
class TSDisplaySlide;
class TSModuleLayoutController;
class TSPresentationDocument;

// A window that shows the slides of one presentation as a grid of items: a
// click puts a slide up on the layer of the module layout controller, a
// second click takes it down. Paths have section 0 and the slide's position
// as item. The window keeps its open state, windowed flag and column count
// in the user defaults, under names built from the controller type and the
// title. Main thread only.
class TSModuleLayoutWindowController : public QObject {
    Q_OBJECT
public:
    explicit TSModuleLayoutWindowController(std::shared_ptr<TSModuleLayoutController> controller,
                                            QObject* parent = nullptr);
    ~TSModuleLayoutWindowController() override;

    static int mainViewType() { return 2; }

    TSModuleLayoutController* moduleLayoutController() const { return m_moduleLayoutController.get(); }
    std::shared_ptr<TSPresentationDocument> document() const;
    std::shared_ptr<SportsDocumentCue> documentCue() const { return m_documentCue; }
    void setDocumentCue(const std::shared_ptr<SportsDocumentCue>& cue) { m_documentCue = cue; }

    // "Overlay", "Mask" or empty, by controller type; and the keys built from it.
    QString windowTitle() const;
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
    bool isWindowed() const { return m_isWindowed; }
    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool open) { m_isOpen = open; }
    bool canTriggerMultipleItems() const;
    void setCanTriggerMultipleItems(bool multiple);
    // The window (made on first use).
    QWidget* window();
    QListWidget* layoutView() const { return m_layoutView; }
    // The grid gets 10 - value columns; 0 columns is ignored.
    void setColumns(int value);
    int columns() const { return m_columns; }

    // The grid's items.
    qint64 numberOfItems() const;
    std::shared_ptr<TSDisplaySlide> itemAtIndexPath(const std::optional<TSIndexPath>& path) const;
    QString labelAtIndexPath(const std::optional<TSIndexPath>& path) const;

    // Selection.
    const QList<TSIndexPath>& selectedIndexPaths() const { return m_selectionIndexes; }
    void selectAllIndexPaths();
    void addSelectedIndexPath(const std::optional<TSIndexPath>& path);
    void removeIndexPath(const TSIndexPath& path);
    void removeAllSelectedIndexPaths() { m_selectionIndexes.clear(); }

    // Triggering.
    bool canTriggerObjectAtIndexPath(const TSIndexPath& path) const;
    bool isIndexPathTriggered(const TSIndexPath& path) const { return m_triggerIndexes.contains(path); }
    const QList<TSIndexPath>& triggerIndexes() const { return m_triggerIndexes; }
    // The copies on the output, one per entry of triggerIndexes.
    const QList<std::shared_ptr<TSDisplaySlide>>& triggeredSlides() const { return m_triggeredSlides; }
    std::optional<TSIndexPath> triggeredIndexPath() const;
    // Takes the slide at path down when it is up, else puts a copy up (in
    // single-item mode after taking the others down).
    void triggerIndexPath(const TSIndexPath& path);
    // Toggles every slide of the document with that UUID.
    void triggerWithUUID(const std::optional<QString>& uuid);
    bool isSlideTriggered(const QString& uuid) const;
    // Takes the slide down and forgets its entry.
    void clearSlide(const std::shared_ptr<TSDisplaySlide>& slide);
    // The render bridge has cleared the layers: forgets everything that is up.
    void clearAllNotification();

    // The cue that stands for the document is edited: closes the window and
    // asks the shell for the slide editor.
    void edit();
    void addSlide();

protected:
    void reloadGrid();
    void updateItemStates();

private:
    void buildWindow();
    void windowClosedByUser();

    std::shared_ptr<TSModuleLayoutController> m_moduleLayoutController;
    std::shared_ptr<SportsDocumentCue> m_documentCue;
    QList<TSIndexPath> m_selectionIndexes;
    QList<TSIndexPath> m_triggerIndexes;
    QList<std::shared_ptr<TSDisplaySlide>> m_triggeredSlides;
    bool m_isWindowed = true;
    bool m_isOpen = false;
    bool m_shouldShowInSheet = false;
    int m_columns = 3;

    QPointer<QWidget> m_window;
    QLabel* m_titleField = nullptr;
    QListWidget* m_layoutView = nullptr;
    QSlider* m_slider = nullptr;
    QCheckBox* m_multipleItemsButton = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
