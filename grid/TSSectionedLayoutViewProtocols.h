#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "TSGridPasteboard.h"
#include "TSIndexPath.h"

class QMenu;
class QMimeData;
class QObject;
class TSObject;
class TSSectionedLayoutView;
class TSSlideGroupingBase;
class TSUndoManager;

// An item of a grid: a slide, a cue or a media item. Its UUID keys the
// thumbnail cache.
using TSGridItem = std::shared_ptr<TSObject>;

// What a drop brings: the data, whether it comes from the view itself, and
// where the pointer is in the view.
struct TSDraggingInfo {
    const QMimeData* mimeData = nullptr;
    const QObject* source = nullptr;
    QPointF location;
};

// The items of a sectioned grid and their selection. The view owns nothing:
// it asks this for everything it lays out and draws. The optional answers
// have defaults that give the behaviour of an absent answer.
class TSSectionedLayoutViewDatasource {
public:
    virtual ~TSSectionedLayoutViewDatasource() = default;

    // 0 or TSNotFound: an empty section.
    virtual qint64 numberOfItemsInSection(qint64 section) const = 0;
    virtual qint64 numberOfSections() const = 0;
    virtual QString notesAtIndexPath(const TSIndexPath& path) const = 0;
    virtual QString labelAtIndexPath(const TSIndexPath& path) const = 0;
    virtual TSGridItem itemAtIndexPath(const TSIndexPath& path) const = 0;
    virtual bool isActive() const = 0;
    virtual bool hasFocus() const = 0;
    virtual bool shouldDrawActiveFocusHighlight() const = 0;
    virtual bool canDrag() const = 0;
    // The aspect of the thumbnails; the zero size lays out nothing. Asked
    // from the thumbnail work too.
    virtual QSizeF sizeForRepresentedObject() const = 0;
    virtual QList<TSIndexPath> selectedIndexPaths() const = 0;
    virtual void addSelectedIndexPath(const std::optional<TSIndexPath>& path) = 0;
    virtual void addSelectedIndexPaths(const QList<TSIndexPath>& paths) = 0;
    virtual void removeIndexPath(const TSIndexPath& path) = 0;
    virtual void removeAllSelectedIndexPaths() = 0;
    virtual void selectAllIndexPaths() = 0;

    // Optional.
    virtual bool respondsToSelectRangeOfPaths() const { return false; }
    virtual void selectRangeOfPaths(const TSIndexPath& anchor, const TSIndexPath& current)
    {
        (void)anchor;
        (void)current;
    }
    // Absent: no drop arrow.
    virtual std::optional<QColor> colorForSection(qint64 section) const
    {
        (void)section;
        return std::nullopt;
    }
    // Absent: no section has a title.
    virtual QString titleForSection(qint64 section) const
    {
        (void)section;
        return QString();
    }
    // Absent: black (no group).
    virtual QColor colorForIndexPath(const TSIndexPath& path) const
    {
        (void)path;
        return Qt::black;
    }
    // Absent: an empty menu. The menu belongs to the caller.
    virtual QMenu* menuForIndexPath(const std::optional<TSIndexPath>& path)
    {
        (void)path;
        return nullptr;
    }
    virtual QList<std::shared_ptr<TSSlideGroupingBase>> groupsForArrangement() const { return {}; }
    virtual bool respondsToEditCommands() const { return false; }
    virtual void delete_() {}
    virtual void copy() {}
    virtual void cut() {}
    virtual void paste() {}
    virtual TSUndoManager* undoManager() const { return nullptr; }
    virtual bool viewWriteIndexPathsToPasteboard(TSSectionedLayoutView* view, const QList<TSIndexPath>& paths,
                                                 TSPasteboardItems& pasteboard)
    {
        (void)view;
        (void)paths;
        (void)pasteboard;
        return false;
    }
    // The items dragged for the paths; none: no drag starts.
    virtual TSPasteboardItems draggingItemsForIndexPaths(const QList<TSIndexPath>& paths)
    {
        (void)paths;
        return {};
    }
    // 0 refuses the drop.
    virtual int viewValidateDrop(TSSectionedLayoutView* view, const TSDraggingInfo& info,
                                 const std::optional<TSIndexPath>& proposedIndexPath, int proposedDropOperation)
    {
        (void)view;
        (void)info;
        (void)proposedIndexPath;
        (void)proposedDropOperation;
        return 0;
    }
    virtual bool viewAcceptDrop(TSSectionedLayoutView* view, const TSDraggingInfo& info,
                                const std::optional<TSIndexPath>& indexPath, int dropOperation, int groupInstruction)
    {
        (void)view;
        (void)info;
        (void)indexPath;
        (void)dropOperation;
        (void)groupInstruction;
        return false;
    }
    virtual QStringList activeUUIDs() const { return {}; }
    virtual TSGridItem activeObjectWithUUID(const QString& uuid) const
    {
        (void)uuid;
        return nullptr;
    }
};

// Who puts the items of a grid up. The optional answers default to doing
// nothing; those whose absence changes the view's behaviour say so.
class TSSectionedLayoutViewTriggerDelegate {
public:
    virtual ~TSSectionedLayoutViewTriggerDelegate() = default;

    virtual std::optional<TSIndexPath> triggeredIndexPath() const = 0;
    virtual void triggerIndexPath(const TSIndexPath& path) = 0;
    virtual bool canTriggerObjectAtIndexPath(const TSIndexPath& path) const = 0;

    // Optional. A click uses triggerIndexPathWithBackground when this answers
    // true, else triggerIndexPath.
    virtual bool respondsToTriggerIndexPathWithBackground() const { return false; }
    virtual void triggerIndexPathWithBackground(const TSIndexPath& path, bool withBackground)
    {
        (void)withBackground;
        triggerIndexPath(path);
    }
    virtual void setTriggeredIndexPath(const std::optional<TSIndexPath>& path) { (void)path; }
    virtual void triggerNext() {}
    virtual void triggerPrevious() {}
    virtual void triggerLast() {}
    virtual void triggerFirst() {}
    virtual void prepareForRecord() {}
    virtual void setDidTriggerFromPrevious(bool flag) { (void)flag; }
    virtual void invalidateCache() {}
    virtual void makeFocusedViewController() {}
    // Absent (nullopt): the triggered item is triggeredIndexPath while the
    // data source is active.
    virtual std::optional<bool> isIndexPathTriggered(const TSIndexPath& path) const
    {
        (void)path;
        return std::nullopt;
    }
};
