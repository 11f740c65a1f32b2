#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "AddPopOverViewController.h"
#include "PropsMacroCellView.h"
#include "TSIndexSet.h"
#include "TSObject.h"
#include "TSSportsImageView.h"
#include "TSSportsMacroCollectionView.h"
#include "TSSportsMacroImageView.h"

class MuscoCommandSelectorViewController;
class MuscoController;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class TSDisplaySlide;
class TSSportsMacro;
class TSUndoManager;
class TSZoneElement;

// What the macro editor asks of the sport settings editor.
class SportsMacroEditorControllerDataSource {
public:
    virtual ~SportsMacroEditorControllerDataSource() = default;
    virtual QList<std::shared_ptr<TSSportsMacro>> macroList() const = 0;
    // The macros go to the indexes, in ascending order.
    virtual void insertMacros(const QList<std::shared_ptr<TSSportsMacro>>& macros, const TSIndexSet& indexes) = 0;
    virtual void removeMacros(const TSIndexSet& indexes) = 0;
    // Makes the macro show the configured live video.
    virtual void macroFromLiveVideo(const std::shared_ptr<TSSportsMacro>& macro) = 0;
    // Gives the macro the dropped file or folder.
    virtual void macroFromFile(const QString& path, const std::shared_ptr<TSSportsMacro>& macro) = 0;
    // The overlay module's slides (label and UUID are read).
    virtual QList<std::shared_ptr<TSDisplaySlide>> overlaySlideList() const = 0;
    // Writes the sport's settings.
    virtual void save() = 0;
};

// The Macros tab of the sport settings editor: a grid of the sport's macros
// (add, delete, reorder, drop media on them) and beside it the option panes
// that edit the selected macro. List edits are undoable; they and changes of
// the selected macro's observed fields are saved at once. Main thread only.
class SportsMacroEditorController : public QObject,
                                    public TSObject,
                                    public TSSportsMacroCollectionViewDelegate,
                                    public TSSportsImageViewDragSourceProtocol,
                                    public TSSportsMacroImageViewMenuTarget,
                                    public PropsMacroSelectionDelegate {
    Q_OBJECT
    TS_OBJECT(SportsMacroEditorController, TSObject)
public:
    explicit SportsMacroEditorController(QObject* parent = nullptr);
    ~SportsMacroEditorController() override;

    SportsMacroEditorControllerDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(SportsMacroEditorControllerDataSource* dataSource) { m_dataSource = dataSource; }
    // The sport screen's stadium-lighting link (held weakly), whose commands
    // the lighting choosers offer.
    MuscoController* muscoController() const;
    void setMuscoController(MuscoController* controller);
    // The choosers of the selected macro's start and end lighting commands,
    // made on first call.
    MuscoCommandSelectorViewController* muscoCommandViewController();
    MuscoCommandSelectorViewController* muscoCommandEndBehaviorViewController();
    // Where list edits are recorded; none: edits are not undoable.
    TSUndoManager* undoManager() const { return m_undoManager; }
    void setUndoManager(TSUndoManager* undoManager) { m_undoManager = undoManager; }

    // The editor's view, made (and set up) on first call.
    QWidget* view();
    TSSportsMacroCollectionView* collectionView() const { return m_collectionView; }
    QPushButton* addButton() const;
    QComboBox* zonePopupButton() const;
    QTableWidget* propsTableview() const;
    QWidget* optionsView() const { return m_optionsView; }
    // The first visit's hint beside the add button, while it lives.
    AddPopOverViewController* addPopOver() const { return m_addPopOver.get(); }

    std::shared_ptr<TSSportsMacro> selectedMacro() const { return m_selectedMacro.lock(); }
    void setSelectedMacro(const std::shared_ptr<TSSportsMacro>& macro);
    bool canSelectZone() const { return m_canSelectZone; }

    // The key paths of the selected macro whose change saves at once.
    static QStringList observedKeyPaths();

    // List edits.
    void insertMacros(const QList<std::shared_ptr<TSSportsMacro>>& macros, const TSIndexSet& indexes);
    void removeMacrosAtIndexes(const TSIndexSet& indexes);
    void moveMacros(const TSIndexSet& from, const TSIndexSet& to);

    // Actions.
    void addMacroAction();
    // Removes the grid's selected macros when sender is the grid.
    void deleteAction(QObject* sender);
    void selectAllClearActions(bool on);
    // The zone of the pop-up's item at index.
    void setZone(int index);
    void rebuildZoneMenu();
    void showSelectedZone();
    void reloadOverlayTable();

    // Menu actions of a macro's picture.
    void removeMediaContent(const std::shared_ptr<TSSportsMacro>& macro) override;
    void addLiveVideo(const std::shared_ptr<TSSportsMacro>& macro) override;
    void deleteMacro(const std::shared_ptr<TSSportsMacro>& macro) override;

    // Overlay slides of the selected macro.
    void addOverlay(const QString& uuid) override;
    void removeOverlay(const QString& uuid) override;

    // Drops on a macro's picture.
    Qt::DropAction validateDrop(TSSportsImageView* view, const QMimeData* data) override;
    bool acceptDrop(TSSportsImageView* view, const QMimeData* data) override;

    // The grid.
    qint64 numberOfItems(TSSportsMacroCollectionView* view) override;
    void configureItem(TSSportsMacroCollectionView* view, MacroEditorCollectionViewItem* item, qint64 index) override;
    void selectionDidChange(TSSportsMacroCollectionView* view, const TSIndexSet& selection) override;
    void deleteItems(TSSportsMacroCollectionView* view) override { deleteAction(view); }
    bool canDragItems(TSSportsMacroCollectionView*, const TSIndexSet&) override { return true; }
    QMimeData* pasteboardWriterForItem(TSSportsMacroCollectionView* view, qint64 index) override;
    void draggingSessionWillBegin(TSSportsMacroCollectionView* view, const TSIndexSet& indexes) override;
    void draggingSessionEnded(TSSportsMacroCollectionView* view) override;
    Qt::DropAction validateDrop(TSSportsMacroCollectionView* view, const QMimeData* data, qint64 proposedIndex) override;
    bool acceptDrop(TSSportsMacroCollectionView* view, const QMimeData* data, qint64 index) override;
    TSIndexSet draggingIndexPaths() const { return m_draggingIndexPaths; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void registerKeys(TSKeyRegistrar<SportsMacroEditorController>& keys);
    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();
    void setCanSelectZone(bool value) { changeValueForKey(QStringLiteral("canSelectZone"), m_canSelectZone, value); }
    QList<std::shared_ptr<TSSportsMacro>> macroList() const;
    qint64 indexOfMacro(const std::shared_ptr<TSSportsMacro>& macro) const;
    void selectMacroInGrid(const std::shared_ptr<TSSportsMacro>& macro);
    QWidget* makeOptionPanes();
    void updateControls();

    SportsMacroEditorControllerDataSource* m_dataSource = nullptr;
    MuscoCommandSelectorViewController* makeMuscoSelector(const QString& commandKey);

    QPointer<MuscoController> m_muscoController;
    QPointer<MuscoCommandSelectorViewController> m_muscoCommandViewController;
    QPointer<MuscoCommandSelectorViewController> m_muscoCommandEndBehaviorViewController;
    TSUndoManager* m_undoManager = nullptr;
    std::unique_ptr<TSUndoManager> m_ownUndoManager;

    TSIndexSet m_draggingIndexPaths;
    QPointer<MacroEditorCollectionViewItem> m_draggingItem;

    QPointer<QWidget> m_view;
    QPointer<TSSportsMacroCollectionView> m_collectionView;
    QPointer<QWidget> m_optionsView;
    QPointer<QVBoxLayout> m_optionsStackView;
    QPointer<QPushButton> m_addButton;
    QPointer<QComboBox> m_zonePopupButton;
    std::vector<std::shared_ptr<TSZoneElement>> m_zoneItems; // the pop-up's zones, in item order
    QPointer<QTableWidget> m_propsTableview;
    std::unique_ptr<AddPopOverViewController> m_addPopOver;
    // Controls that follow the selected macro.
    std::vector<std::function<void()>> m_controlUpdaters;
    bool m_updatingControls = false;

    bool m_canSelectZone = false;
    std::weak_ptr<TSSportsMacro> m_selectedMacro;
    std::vector<TSObservation> m_macroObservations;
};
