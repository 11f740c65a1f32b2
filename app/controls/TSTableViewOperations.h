#pragma once

#include <QAbstractListModel>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QAbstractItemView;
class QInputEvent;

// A list of objects as a Qt model, for the tables and lists of the user
// interface. Its reordering operations report every step through the
// model's row signals, in the order the rows change, so a view follows each
// move, insertion and removal (the rows' "animations").
class TSObjectListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TSObjectListModel(QObject* parent = nullptr);

    QVariantList objects() const { return m_objects; }
    // Replaces the list (a model reset).
    void setObjects(const QVariantList& objects);
    // The text shown for an object (its string form unless set).
    void setDisplayText(std::function<QString(const QVariant&)> text) { m_displayText = std::move(text); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // From oldObjects to newObjects: first, for each object of the new list
    // in order, an insertion at its new row when it was not there or a move
    // from its row when it stood elsewhere; then, from the last row up, a
    // removal of each row whose object the new list does not hold. Objects
    // are found by equality. The model holds newObjects afterwards.
    void moveRowsWithOldObjects(const QVariantList& oldObjects, const QVariantList& newObjects);
    // Moves the object to where index pointed before it was taken out (one
    // less when it stood before index); an object not in the list is
    // inserted at index.
    void moveObject(const QVariant& object, int index);
    // The rows are read anew (a model reset).
    void reloadData();

private:
    QVariantList m_objects;
    std::function<QString(const QVariant&)> m_displayText;
};

// Reloads the view's model and selects the same rows again (those that
// still exist), replacing any other selection. A TSObjectListModel is
// reloaded with reloadData(); for another model, reload does the reloading.
void reloadDataPreservingSelection(QAbstractItemView* view, const std::function<void()>& reload = {});

// Modifier keys, held now (the keyboard's state) or when the event happened.
// The original keys map as the windows do: Option is Alt, Command is
// Control and Control is Meta.
namespace TSModifierKeys {
bool isShiftKeyDown();
bool isControlKeyDown();
bool isOptionKeyDown();
bool isCommandKeyDown();
bool wasShiftKeyDown(const QInputEvent* event);
bool wasControlKeyDown(const QInputEvent* event);
bool wasOptionKeyDown(const QInputEvent* event);
bool wasCommandKeyDown(const QInputEvent* event);
} // namespace TSModifierKeys
