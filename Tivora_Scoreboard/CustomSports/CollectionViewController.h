#pragma once

#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QToolButton>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

#include "CustomControlDescription.h"
#include "TSIndexSet.h"
#include "TSTimePicker.h"
#include "TSTimerFormatControl.h"
#include "TSView.h"

class CollectionViewController;
class CustomControlsDataSource;
class CustomControlsDocument;
class QCheckBox;
class QGridLayout;
class QLineEdit;

using CustomControlDescriptionList = QList<std::shared_ptr<CustomControlDescription>>;

// The row of an editor's controls: one item per control, its picture and
// title; the Delete key deletes the selected control and a drop within the
// row moves it.
class CustomEditorCollectionView : public QListWidget {
    Q_OBJECT
public:
    explicit CustomEditorCollectionView(CollectionViewController* editor);
    // The row a drop at the point goes to: the item there, or the end.
    int dropRow(const QPoint& point) const;
    // A drop at the point (in the viewport): what the drop event does.
    bool dropAtPoint(const QPoint& point);
    // A drag of this row hovering at the point: the dragged items move there
    // on screen; the controls move only at the drop.
    void hoverAtPoint(const QPoint& point);
    // The drag ended: the row shows the controls' order again.
    void endDrag();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    CollectionViewController* m_editor;
    QList<QListWidgetItem*> m_draggingItems;
};

// Edits one list of control descriptions of the custom controls document:
// the row of controls, the "add" pull-down of the palette, Delete, moves by
// drag and drop, and an inspector of the selected control's fields. Every
// change goes straight to the document, is registered with its undo manager
// (a new time format only marks the document changed) and is announced with
// "configurationDidChangeNotification". Subclasses give the list, the
// palette and the sizes. Main thread only.
class CollectionViewController : public QObject, public TSTimePickerDelegate {
    Q_OBJECT
public:
    CollectionViewController();
    ~CollectionViewController() override;

    CustomControlsDataSource* dataSource() const;
    // The source must be a QObject (the screen), so that its end is seen.
    void setDataSource(CustomControlsDataSource* dataSource);
    std::shared_ptr<CustomControlsDocument> document() const;

    // The palette: the templates the add menu offers.
    CustomControlDescriptionList itemCollection() const { return m_itemCollection; }
    void setItemCollection(const CustomControlDescriptionList& templates) { m_itemCollection = templates; }
    std::shared_ptr<CustomControlDescription> selectedCustomObject() const { return m_selectedCustomObject; }

    // The hooks.
    virtual QSize menuImageSize() const { return QSize(); }
    virtual QSize itemSize() const { return QSize(); }
    // The edited list; nothing without a document.
    virtual std::optional<CustomControlDescriptionList> controls() const { return std::nullopt; }
    virtual void layoutCollectionArea();
    virtual void insertControls(const CustomControlDescriptionList& controls, const QList<qsizetype>& indexes);
    virtual void removeControls(const QList<qsizetype>& indexes);

    // The view, made on first call and owned by the editor.
    QWidget* view();
    TSView* collectionViewContainer();
    CustomEditorCollectionView* collectionView();
    // The row scrolls itself: it is its own scroll view.
    QAbstractScrollArea* scrollView() { return collectionView(); }
    QToolButton* pullDownMenuButton();
    QLabel* dragInstructionsView();
    QWidget* inspectorViewContainer() const { return m_inspectorViewContainer; }
    TSTimePicker* timePicker() const { return m_timePicker; }

    // The row and the inspector read again from the document.
    void reloadData();
    void updateEmptyState();
    void rebuildInspector();
    // The add menu built again from the palette.
    void menuNeedsUpdate(QMenu* menu);
    QImage menuImage(const QImage& image) const;

    // Appends a copy of the template.
    void addNewItem(const std::shared_ptr<CustomControlDescription>& templateDescription);
    // Deletes the selection; only from this editor's row.
    void deleteSelection(QObject* sender);
    void insertItems(const CustomControlDescriptionList& descriptions, const TSIndexSet& indexes);
    void removeItems(const TSIndexSet& indexes);
    void moveItems(const QList<qsizetype>& from, const QList<qsizetype>& to);
    // A drop of the dragged rows at the row: moved there as one block.
    bool acceptDrop(int row);
    QList<qsizetype> draggingIndexes() const { return m_draggingIndexes; }
    void setDraggingIndexes(const QList<qsizetype>& indexes) { m_draggingIndexes = indexes; }

    // The inspector's actions on the selected control.
    void updateTitle(const QString& text);
    void updateValues(const QString& text);
    void updateInitial(qint64 value);
    void updateCheckbox(qint64 value) { updateInitial(value); }
    bool refusesRange(qint64 min, qint64 max, const QString& fieldName);
    // A refused edit: a beep, the inspector as it was, the reason in its
    // status label (scrolled into view) and beside the field.
    void hideRefusals();
    void showRefusal(const char* statusName, const QString& reason, const QString& fieldName);
    void updateMin(qint64 value);
    void updateMax(qint64 value);
    void changeTimeFormat();
    void timePickerDidChangeTime(TSTimePicker* picker, double time) override;

    void selectIndex(std::optional<qsizetype> index);

protected:
    void postConfigurationDidChange(const std::optional<CustomControlDescriptionList>& list) const;

private:
    enum class Field { title, values, initial, min, max, fromTime };
    void setField(const std::shared_ptr<CustomControlDescription>& control, Field field, const QVariant& value,
                  bool needsUndoManager);
    QLineEdit* textField(const QString& text, int minimumWidth, std::function<void(const QString&)> action);
    void selectionChanged();
    void fillRow();

    QPointer<QObject> m_dataSourceObject;
    CustomControlsDataSource* m_dataSource = nullptr;
    CustomControlDescriptionList m_itemCollection;
    std::shared_ptr<CustomControlDescription> m_selectedCustomObject;
    QList<qsizetype> m_draggingIndexes;
    bool m_filling = false;
    QPointer<QWidget> m_view;
    QPointer<TSView> m_collectionViewContainer;
    QPointer<CustomEditorCollectionView> m_collectionView;
    QPointer<QToolButton> m_pullDownMenuButton;
    QPointer<QLabel> m_dragInstructionsView;
    QPointer<QWidget> m_inspectorViewContainer;
    QPointer<TSTimePicker> m_timePicker;
    QPointer<TSTimerFormatControl> m_formatControl;

protected:
    QWidget* editorView() const { return m_view; }
};

// The team controls: the "Single" and "Multiple" number controls, under a
// "Team Name" header.
class CustomEditorTeamViewController : public CollectionViewController {
    Q_OBJECT
public:
    CustomEditorTeamViewController();
    QSize menuImageSize() const override { return QSize(128, 128); }
    QSize itemSize() const override { return QSize(140, 180); }
    std::optional<CustomControlDescriptionList> controls() const override;
    void layoutCollectionArea() override;
    void insertControls(const CustomControlDescriptionList& controls, const QList<qsizetype>& indexes) override;
    void removeControls(const QList<qsizetype>& indexes) override;
    QLabel* teamNameField() const { return m_teamNameField; }

private:
    QPointer<QLabel> m_teamNameField;
};

// The game controls: "Single", "Possession", "Clock" and "Horn".
class CustomEditorGameViewController : public CollectionViewController {
    Q_OBJECT
public:
    CustomEditorGameViewController();
    QSize menuImageSize() const override { return QSize(128, 64); }
    QSize itemSize() const override { return QSize(200, 100); }
    std::optional<CustomControlDescriptionList> controls() const override;
    void insertControls(const CustomControlDescriptionList& controls, const QList<qsizetype>& indexes) override;
    void removeControls(const QList<qsizetype>& indexes) override;
};

// The list with the descriptions inserted at the indexes, in ascending
// order of index; nothing is inserted when the two lists differ in length,
// an index beyond the list as it grows is skipped.
CustomControlDescriptionList CustomControlsInserted(CustomControlDescriptionList list,
                                                    const CustomControlDescriptionList& controls,
                                                    const QList<qsizetype>& indexes);
// The list without the elements at the indexes (those beyond it ignored).
CustomControlDescriptionList CustomControlsRemoved(CustomControlDescriptionList list, const QList<qsizetype>& indexes);
