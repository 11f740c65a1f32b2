/*
 * Supplies an object list as a flat Qt model, restores a view's selection across a reload, and
 * reads modifier keys. Each change to the list sits between the matching begin and end calls,
 * which attached views rely on to keep their rows and indexes right. Reordering is broken into
 * single-row steps, while replacing or reloading the list is a reset. The selection helper carries
 * row numbers over such a reset.
 */
#include "TSTableViewOperations.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QInputEvent>
#include <QItemSelectionModel>

TSObjectListModel::TSObjectListModel(QObject* parent) : QAbstractListModel(parent) {}

void TSObjectListModel::setObjects(const QVariantList& objects)
{
    beginResetModel();
    m_objects = objects;
    endResetModel();
}

int TSObjectListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_objects.size());
}

QVariant TSObjectListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_objects.size())
        return QVariant();
    const QVariant& object = m_objects.at(index.row());
    if (role == Qt::DisplayRole)
        return m_displayText ? QVariant(m_displayText(object)) : QVariant(object.toString());
    if (role == Qt::UserRole)
        return object;
    return QVariant();
}

// From A B C to C A D: C moves from row 2 to 0 (C A B), A already stands at 1, D is inserted at 2
// (C A D B), and the last loop removes B from row 3.
void TSObjectListModel::moveRowsWithOldObjects(const QVariantList& oldObjects, const QVariantList& newObjects)
{
    // The working list is the model's own list, so that each signal matches
    // the rows as the view sees them.
    if (m_objects != oldObjects) {
        beginResetModel();
        m_objects = oldObjects;
        endResetModel();
    }
    for (int n = 0; n < newObjects.size(); ++n) {
        const QVariant& object = newObjects.at(n);
        const int i = int(m_objects.indexOf(object));
        if (i < 0) {
            const int at = std::min(n, int(m_objects.size()));
            beginInsertRows(QModelIndex(), at, at);
            m_objects.insert(at, object);
            endInsertRows();
        } else if (i != n) {
            // With distinct objects, rows 0 to n - 1 are already settled, so the object is found
            // below row n and moves up. A move onto its own row is skipped because beginMoveRows()
            // refuses it.
            const int to = std::min(n, int(m_objects.size()) - 1);
            if (i == to)
                continue;
            // Qt names the destination before the move: one further down.
            beginMoveRows(QModelIndex(), i, i, QModelIndex(), to > i ? to + 1 : to);
            m_objects.move(i, to);
            endMoveRows();
        }
    }
    // Going upwards, a removal shifts only rows that have been checked already.
    for (int row = int(m_objects.size()) - 1; row >= 0; --row) {
        if (newObjects.contains(m_objects.at(row)))
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_objects.removeAt(row);
        endRemoveRows();
    }
}

void TSObjectListModel::moveObject(const QVariant& object, int index)
{
    // Moving B to index 3 in A B C D takes it out of row 1, leaving A C D, and puts it in at 2: A
    // C B D, still before D. Views see a removal and an insertion, not a row move. An index past
    // the end appends.
    const int old = int(m_objects.indexOf(object));
    if (old >= 0) {
        beginRemoveRows(QModelIndex(), old, old);
        m_objects.removeAt(old);
        endRemoveRows();
    }
    const int target = std::clamp((old >= 0 && old < index) ? index - 1 : index, 0, int(m_objects.size()));
    beginInsertRows(QModelIndex(), target, target);
    m_objects.insert(target, object);
    endInsertRows();
}

void TSObjectListModel::reloadData()
{
    beginResetModel();
    endResetModel();
}

void reloadDataPreservingSelection(QAbstractItemView* view, const std::function<void()>& reload)
{
    if (!view || !view->model())
        return;
    // Plain row numbers are kept because a model reset invalidates the indexes.
    QList<int> rows;
    if (QItemSelectionModel* selection = view->selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            rows.append(index.row());
    if (auto* objects = qobject_cast<TSObjectListModel*>(view->model()))
        objects->reloadData();
    else if (reload)
        reload();
    // Asked for again, since the reload callback may have changed the view's selection model.
    QItemSelectionModel* selection = view->selectionModel();
    if (!selection)
        return;
    QAbstractItemModel* model = view->model();
    // Gathered first and applied in one call. With rows 1 and 4 saved and three rows left, row 1
    // alone is selected; if no row survives, the selection ends up empty.
    QItemSelection restored;
    for (int row : rows)
        if (row < model->rowCount())
            restored.select(model->index(row, 0), model->index(row, std::max(0, model->columnCount() - 1)));
    selection->select(restored, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

namespace {
// Queries the keyboard itself, so the answer does not depend on which event Qt delivered last.
Qt::KeyboardModifiers now() { return QGuiApplication::queryKeyboardModifiers(); }
// Without an event, no modifier counts as held.
Qt::KeyboardModifiers of(const QInputEvent* event) { return event ? event->modifiers() : Qt::NoModifier; }
} // namespace

bool TSModifierKeys::isShiftKeyDown() { return now() & Qt::ShiftModifier; }
bool TSModifierKeys::isControlKeyDown() { return now() & Qt::MetaModifier; }
bool TSModifierKeys::isOptionKeyDown() { return now() & Qt::AltModifier; }
bool TSModifierKeys::isCommandKeyDown() { return now() & Qt::ControlModifier; }
bool TSModifierKeys::wasShiftKeyDown(const QInputEvent* event) { return of(event) & Qt::ShiftModifier; }
bool TSModifierKeys::wasControlKeyDown(const QInputEvent* event) { return of(event) & Qt::MetaModifier; }
bool TSModifierKeys::wasOptionKeyDown(const QInputEvent* event) { return of(event) & Qt::AltModifier; }
bool TSModifierKeys::wasCommandKeyDown(const QInputEvent* event) { return of(event) & Qt::ControlModifier; }

#include "moc_TSTableViewOperations.cpp"
