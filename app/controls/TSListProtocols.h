#pragma once

#include <QtCore/qnamespace.h>

class QAbstractItemView;
class QKeyEvent;
class QMenu;
class QObject;
class TSOutlineView;
class TSUndoManager;

// What a list's delegate or data source may answer. The lists ask with a
// cast: a controller that is not one of these gets no call.

// Delete and Forward Delete, and the Edit menu's Delete.
class TSListDeleteHandler {
public:
    virtual ~TSListDeleteHandler() = default;
    virtual void listDelete(QObject* sender) = 0;
};

class TSListDuplicateHandler {
public:
    virtual ~TSListDuplicateHandler() = default;
    virtual void listDuplicate(QObject* sender) = 0;
};

// The selection moved by Up or Down.
class TSTableViewActionHandler {
public:
    virtual ~TSTableViewActionHandler() = default;
    virtual void tableViewAction(QAbstractItemView* table) = 0;
};

// Every key of a list that hands its keys on.
class TSListKeyHandler {
public:
    virtual ~TSListKeyHandler() = default;
    virtual void listKeyDown(QKeyEvent* event) = 0;
};

// The context menu of a list; the source keeps the menu.
class TSContextualMenuSource {
public:
    virtual ~TSContextualMenuSource() = default;
    virtual QMenu* contextualMenu(QObject* sender) = 0;
};

// The context menu of an outline for a row (-1 for none).
class TSOutlineMenuSource {
public:
    virtual ~TSOutlineMenuSource() = default;
    virtual QMenu* menuForOutlineView(TSOutlineView* outline, int row) = 0;
};

// The undo manager a focused list works with.
class TSUndoManagerSource {
public:
    virtual ~TSUndoManagerSource() = default;
    virtual TSUndoManager* undoManager() const = 0;
};

// A data source told when a drag that started in its list has ended, with
// the operation the drop took (Qt::IgnoreAction when none).
class TSListDragSource {
public:
    virtual ~TSListDragSource() = default;
    virtual void listDragEnded(QAbstractItemView* list, Qt::DropAction action) = 0;
};
