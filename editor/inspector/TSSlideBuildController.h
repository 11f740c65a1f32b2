#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

#include "TSIndexSet.h"
#include "TSListProtocols.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"

class QAbstractButton;
class QKeyEvent;
class QTabWidget;
class QWidget;
class TSBuildInOutTableView;
class TSDisplaySlide;
class TSElementArrayController;
class TSTransition;
class TSTransitionController;

namespace TSSlideBuildInternal {
class BuildTableModel;
}

// The build page of the slide inspector: the edited slide's builds (the in
// and out transitions whose type is not -1) in click-group order, two
// transition choosers for the selected elements, and the list kept complete
// and numbered through element, transition, reveal, undo and paste changes.
// Main thread only.
class TSSlideBuildController : public QObject, public TSListDeleteHandler, public TSListKeyHandler {
    Q_OBJECT
public:
    using BuildList = QList<std::shared_ptr<TSTransition>>;
    // Table drop positions: on a row, or between rows before it.
    enum DropOperation { DropOn = 0, DropAbove = 1 };
    static inline const QString localReorderDragType = QStringLiteral("TSPlaylistContentsTableViewLocalReorderDragType");

    explicit TSSlideBuildController(TSElementArrayController* elementArrayController, QObject* parent = nullptr);
    ~TSSlideBuildController() override;

    // The page: the build table above the in and out pages.
    QWidget* view() const { return m_view; }
    TSBuildInOutTableView* buildTable() const { return m_buildTable; }
    QTabWidget* tabView() const { return m_tabView; }
    TSTransitionController* inTransitionController() const { return m_inChooser; }
    TSTransitionController* outTransitionController() const { return m_outChooser; }
    QAbstractButton* inPopUpButton() const { return m_inPopUpButton; }
    QAbstractButton* outPopUpButton() const { return m_outPopUpButton; }

    std::shared_ptr<TSDisplaySlide> editingSlide() const { return m_editingSlide.lock(); }
    void setEditingSlide(const std::shared_ptr<TSDisplaySlide>& slide);
    // The slide's build list (empty without a slide).
    BuildList buildList() const;

    void makeSureBuildArrayContainsProperTransitions();
    void recalculateClickCountWithReOrderUpdate(bool reorder);

    // The table follows the canvas selection (or keeps its own while it has
    // the focus), on the next turn of the event loop.
    void updateTableSelection();
    void selectTableViewItem();
    std::shared_ptr<TSTransition> selectedSlideElementTransitionObject() const { return m_selectedTransition.lock(); }
    void setSelectedSlideElementTransitionObject(const std::shared_ptr<TSTransition>& transition);
    bool isNotFirstSelection() const { return m_isNotFirstSelection; }
    bool isTransitionInSelection() const { return m_isTransitionInSelection; }
    TSIndexSet currentRowIndexes() const { return m_currentRowIndexes; }

    void delete_();
    // Keys by the original platform's key codes: 51 and 117 delete, 125
    // down, 126 up.
    void keyDown(int keyCode);
    void listDelete(QObject*) override { delete_(); }
    void listKeyDown(QKeyEvent* event) override;

    // The row controls: a changed action, delay or reveal.
    void updateTransitions();
    void updateTextReveal();

    // Table data source.
    int numberOfRowsInTableView() const { return int(buildList().size()); }
    static int heightOfRow() { return 46; }
    void draggingSessionWillBegin(const TSIndexSet& rows) { m_draggedRowIndexes = rows; }
    TSIndexSet draggedRowIndexes() const { return m_draggedRowIndexes; }
    // Qt::MoveAction for a drop from this table, else Qt::IgnoreAction.
    int validateDrop(bool fromBuildTable) const;
    bool acceptDrop(int row, DropOperation operation);
    void performDragReorder(const TSIndexSet& rows, int destinationRow, DropOperation operation);
    void tabViewDidSelectTabViewItem(int index);

protected:
    // Presses, drags and releases on a row's view go to the table.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TSSlideBuildInternal::BuildTableModel;
    void buildView();
    void elementSelectionDidChange();
    void observeSlide(const std::shared_ptr<TSDisplaySlide>& slide);
    void stopObservingSlide();
    void completeRecalculateAndSelect();
    void reloadTable();
    void selectRows(const TSIndexSet& rows);
    TSIndexSet selectedTableRows() const;
    QWidget* makeRowView(int row, const std::shared_ptr<TSTransition>& entry);
    void setBuildList(const BuildList& list);

    QPointer<TSElementArrayController> m_elementArrayController;
    std::weak_ptr<TSDisplaySlide> m_editingSlide;
    std::weak_ptr<TSTransition> m_selectedTransition;
    bool m_isNotFirstSelection = false;
    bool m_isTransitionInSelection = false;
    TSIndexSet m_currentRowIndexes;
    TSIndexSet m_draggedRowIndexes;
    bool m_updateScheduled = false;

    QPointer<QWidget> m_view;
    TSBuildInOutTableView* m_buildTable = nullptr;
    TSSlideBuildInternal::BuildTableModel* m_model = nullptr;
    QTabWidget* m_tabView = nullptr;
    QAbstractButton* m_inPopUpButton = nullptr;
    QAbstractButton* m_outPopUpButton = nullptr;
    TSTransitionController* m_inChooser = nullptr;
    TSTransitionController* m_outChooser = nullptr;

    TSObservation m_inChooserObservation;
    TSObservation m_outChooserObservation;
    TSObservation m_displayElementsObservation;
    std::vector<TSNotificationToken> m_notificationTokens;
};
