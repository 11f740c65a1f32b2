#pragma once

#include <optional>

#include <QHeaderView>
#include <QLinearGradient>
#include <QPointer>
#include <QTableView>

#include "TSListProtocols.h"
#include "TSUndoResponder.h"

class QAction;
class QMenu;

// Undo and Redo of a list: the manager the focus chain answers.
namespace TSListUndo {
TSUndoManager* managerFor(const QWidget* list);
void undo(const QWidget* list);
void redo(const QWidget* list);
// "undo" and "redo" (the action's object name) are enabled when that manager
// can undo or redo; every other action is enabled.
bool validateAction(const QWidget* list, const QAction* action);
} // namespace TSListUndo

// A header section's look: a vertical gradient (a darker one while the
// section is on) and a 1-pt divider at its right edge.
class TSTableHeaderCell {
public:
    TSTableHeaderCell();
    QColor backgroundTop, backgroundBottom;       // white 0.6 over 0.75
    QColor altBackgroundTop, altBackgroundBottom; // white 0.5 over 0.65
    QColor dividerColor;                          // gray
    void drawWithFrame(QPainter& painter, const QRect& frame, const QString& title, bool on, const QFont& font) const;
};

// The table's header: gradient sections and a context menu that shows and
// hides the columns.
class TSTableHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit TSTableHeaderView(QWidget* parent = nullptr);
    // A new menu with one checked item per column whose title is not empty;
    // the item's data is the column's index. The caller owns the menu.
    QMenu* menuForColumns();
    void handleColumnSelection(QAction* item);
    const TSTableHeaderCell& headerCell() const { return m_cell; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TSTableHeaderCell m_cell;
};

// The gradient above the vertical scroller, beside the header.
class TSTableCornerView : public QWidget {
    Q_OBJECT
public:
    explicit TSTableCornerView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The program's list base: editing keys and the context menu go to the
// list's controllers, column hiding from the header, undo and redo by the
// focused list's controller.
class TSTableView : public QTableView, public TSUndoResponder {
    Q_OBJECT
public:
    explicit TSTableView(QWidget* parent = nullptr);

    // Non-owning. A data source that is an item model becomes the model too.
    void setDataSource(QObject* dataSource);
    QObject* dataSource() const { return m_dataSource; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    QObject* delegate() const { return m_delegate; }

    void deselectAll();
    void deleteItems();
    void duplicate();
    QMenu* contextualMenu();
    void toggleColumnHiddenForIndex(int column);
    static Qt::DropActions draggingSourceOperationMaskForLocal(bool local) { return local ? Qt::IgnoreAction : Qt::CopyAction; }
    virtual Qt::DropActions dragOperationMask(bool local) const
    {
        return local && m_localDragMask ? *m_localDragMask : draggingSourceOperationMaskForLocal(local);
    }
    // A list whose rows move within the program (the cue sheet) allows that
    // operation for drags inside it.
    void setLocalDraggingSourceOperationMask(Qt::DropActions mask) { m_localDragMask = mask; }

    void undo() { TSListUndo::undo(this); }
    void redo() { TSListUndo::redo(this); }
    bool validateMenuItem(const QAction* item) const { return TSListUndo::validateAction(this, item); }
    // While the list has focus: the data source's manager when it has one.
    TSUndoManager* responderUndoManager() const override;

    // The selected row the keys move from: the current row when selected,
    // else the last selected one, else -1.
    int selectedRow() const;
    QList<int> selectedRowIndexes() const;
    void selectRowIndexes(const QList<int>& rows, bool extend);

    // Reloads the rows from the model.
    void reloadData();

    TSTableHeaderView* tableHeaderView() const { return m_header; }
    TSTableCornerView* cornerView() const { return m_corner; }

signals:
    void didReloadData();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // Up and Down as the library and playlist tables move: true when taken.
    bool moveSelectionForKey(QKeyEvent* event);
    bool isDeleteKey(const QKeyEvent* event) const;

    QPointer<QObject> m_dataSource;
    QPointer<QObject> m_delegate;
    TSTableHeaderView* m_header = nullptr;
    TSTableCornerView* m_corner = nullptr;
    std::optional<Qt::DropActions> m_localDragMask;
};

// Return or Enter edits the first column; Up and Down move the selection and
// tell the delegate; no grid; copy drags everywhere; the current document's
// undo manager while focused.
class TSLibraryTableView : public TSTableView {
    Q_OBJECT
public:
    explicit TSLibraryTableView(QWidget* parent = nullptr);
    Qt::DropActions dragOperationMask(bool) const override { return Qt::CopyAction; }
    TSUndoManager* responderUndoManager() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Takes dropped file URLs; Up and Down move the selection and tell the
// delegate; keypad Enter only with a selected row.
class TSPlaylistTableView : public TSTableView {
    Q_OBJECT
public:
    explicit TSPlaylistTableView(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
};

// A table that draws a centred title while it is empty.
class TSContentAwareTableView : public QTableView {
    Q_OBJECT
public:
    explicit TSContentAwareTableView(QWidget* parent = nullptr);

    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    void setContentTitle(const QString& title, const QColor& color, const QFont& font, double offsetFromCenter);
    void setContentTitle(const QString& title);
    QString contentTitle() const { return m_title; }
    void setTitleShadowColor(const QColor& color, const QSizeF& offset);
    double titleOffsetFromCenter() const { return m_titleOffsetFromCenter; }
    void setTitleOffsetFromCenter(double offset) { m_titleOffsetFromCenter = offset; viewport()->update(); }
    bool showTitleWithContent() const { return m_showTitleWithContent; }
    void setShowTitleWithContent(bool show) { m_showTitleWithContent = show; viewport()->update(); }
    bool drawShadowBehindTitle() const { return m_drawShadowBehindTitle; }
    void setDrawShadowBehindTitle(bool draw) { m_drawShadowBehindTitle = draw; viewport()->update(); }
    bool isAnimating() const { return m_animations > 0; }
    // Row changes made through the model that animate: the title stays away
    // until animationInterval after the last one started.
    void insertRowsAtIndexes(const QList<int>& rows);
    void removeRowsAtIndexes(const QList<int>& rows);
    void moveRowAtIndex(int from, int to);
    void setAnimationInterval(int milliseconds) { m_animationInterval = milliseconds; }
    // Where the title is drawn in the viewport; empty when it is not drawn.
    QRectF titleRect() const;

    void deleteItems();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void beginAnimation();
    QPointer<QObject> m_delegate;
    QString m_title;
    QColor m_titleColor;
    QFont m_font;
    QColor m_shadowColor;
    QSizeF m_shadowOffset{0, -1};
    QSizeF m_titleSize;
    bool m_showTitleWithContent = false;
    bool m_drawShadowBehindTitle = true;
    double m_titleOffsetFromCenter = 0;
    int m_animations = 0;
    int m_animationInterval = 300;
};

// The slide-build list: one row dragged at a time, Delete to the delegate,
// every other key to the delegate (no built-in keyboard navigation).
class TSBuildInOutTableView : public QTableView {
    Q_OBJECT
public:
    explicit TSBuildInOutTableView(QWidget* parent = nullptr);
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    static bool canDragRowsWithIndexes(const QList<int>& rows) { return rows.size() < 2; }
    void deleteItems();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QPointer<QObject> m_delegate;
};

// Reloads a list interval milliseconds later (0.3 s by default); each call
// reloads once, calls are not joined. A list deleted meanwhile is skipped.
namespace TSDelayedReload {
void delayedReloadData(TSTableView* table, int interval = 300);
void delayedReloadDataPreservingSelection(TSTableView* table, int interval = 300);
void delayedReloadDataForRowIndexes(TSTableView* table, const QList<int>& rows, const QList<int>& columns, int interval = 300);
} // namespace TSDelayedReload
