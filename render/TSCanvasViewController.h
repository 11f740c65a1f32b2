#pragma once

#include "TSCanvasView.h"
#include "TSIndexSet.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSUndoManager.h"
#include "TSZoneData.h"
#include "TSZoneElement.h"

#include "TSScrollViews.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QObject>
#include <QPushButton>
#include <QTableView>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class AddPopOverViewController;
class QAbstractButton;
class QMimeData;
class TSDisplaySlide;
class TSZoneTableModel;

// The zone editor: the zone table, the add button, the zoom pop-up and the
// magnifying canvas on which the zones of the open scoreboard bundle are
// drawn over a picture of the current slide. Every change of the list goes
// through the shared zone controller and is recorded for undo; moving,
// resizing, renaming and hiding a zone are undone through the same manager.
// The sport settings editor shows it as its "Zones" page. Main thread only.
class TSCanvasViewController : public QObject,
                               public TSCanvasDataSource,
                               public TSCanvasSelectionDelegate,
                               public TSZoneUndoManagerDelegate {
    Q_OBJECT
public:
    static inline const QString zoneTableDragType = QStringLiteral("TSZoneTableDragAndDropPBoardType");

    // The interface name is the editor's ("TSZoneEditor") whatever is passed.
    static TSCanvasViewController* initWithNibName(const QString& nibName, const QString& bundle = QString());
    explicit TSCanvasViewController(QObject* parent = nullptr);
    ~TSCanvasViewController() override;

    // The editor's view, made on first call; owned by the controller.
    QWidget* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    QAbstractButton* addButton() const;
    TSCanvasView* canvas() const { return m_canvas; }
    TSMagnifyingScrollView* scrollView() const { return m_scrollView; }
    QComboBox* zoomPopUpButton() const { return m_zoomPopUpButton; }
    QTableView* zoneTableView() const { return m_zoneTableView; }
    QCheckBox* showScoreboardButton() const { return m_showScoreboardButton; }
    // The model the zone table shows (rows are zones; drags carry the rows).
    TSZoneTableModel* zoneTableModel() const { return m_tableModel; }

    std::shared_ptr<TSDisplaySlide> currentSlide() const { return m_currentSlide.lock(); }
    void setCurrentSlide(const std::shared_ptr<TSDisplaySlide>& slide);

    // TSCanvasDataSource
    QSizeF canvasSize() const override;
    QList<std::shared_ptr<TSShapeElement>> canvasElements() const override;
    QColor canvasColor() const override { return Qt::black; }
    QImage canvasBackgroundImage() override;
    // With the canvas or the zone table as sender the selected zones go; the
    // step is named "TS_DELETE_ZONE" and the selection cleared in any case.
    void deleteSelection(QObject* sender) override;
    TSUndoManager* undoManager() const override { return &m_undoManager; }

    // TSCanvasSelectionDelegate
    TSIndexSet selectionIndexes() const override { return m_selectionIndexes; }
    void setSelectionIndexes(const TSIndexSet& indexes) override;
    void addSelectionIndexes(const TSIndexSet& indexes) override;
    void removeSelectionIndexes(const TSIndexSet& indexes) override;
    void removeAllSelectionIndexes() override;

    // Actions.
    void addZone();
    void cut();
    void copy();
    void paste();
    void setMagnificationAction();
    void zoomCanvasToMagnification(double magnification);
    void restoreLastCanvasMagnification();
    void updateCanvasSize();
    void updateCanvas();
    void canvasScrollViewFrameChangedNotification();

    // Undoable list changes.
    void addZones(const TSZoneData::ZoneList& zones, const TSIndexSet& indexes);
    void removeZonesAtIndexes(const TSIndexSet& indexes);
    void moveZonesFromIndexes(const TSIndexSet& from, const TSIndexSet& to);
    void startObservingZoneElements();
    void stopObservingZoneElements();

    // Row drags of the zone table.
    enum class DropOperation { On, Above };
    QMimeData* tableViewWriteRowsWithIndexes(const TSIndexSet& rows) const;
    // A drop on a row becomes a drop above it; always a move.
    std::pair<int, DropOperation> tableViewValidateDrop(int row, DropOperation operation) const;
    bool tableViewAcceptDrop(const QMimeData* data, int row, DropOperation operation);
    // The index set of a row drag, or nothing for data of another kind.
    static std::optional<TSIndexSet> indexSetFromDragData(const QByteArray& data);
    static QByteArray dragDataForIndexSet(const TSIndexSet& indexes);

    // Shown and hidden.
    void viewDidAppear();
    AddPopOverViewController* firstVisitHint() const { return m_hint.get(); }

    // The clipboard form of zones: items of the zone element's pasteboard
    // type, the first also on its own.
    static QMimeData* mimeDataForZones(const TSZoneData::ZoneList& zones);
    static TSZoneData::ZoneList zonesFromMimeData(const QMimeData* data);

signals:
    void selectionIndexesChanged();

private:
    friend class TSZoneTableModel;
    void loadView();
    void syncTableSelection();
    void tableSelectionChanged();
    void observeDisplaySettings();
    void clipSelection();
    TSZoneData::ZoneList zones() const;

    mutable TSUndoManager m_undoManager;
    TSIndexSet m_selectionIndexes;
    std::weak_ptr<TSDisplaySlide> m_currentSlide;
    QImage m_backgroundImage;
    bool m_backgroundCached = false;

    QPointer<QWidget> m_view;
    QPointer<QPushButton> m_addButton;
    QPointer<TSCanvasView> m_canvas;
    QPointer<TSMagnifyingScrollView> m_scrollView;
    QPointer<QComboBox> m_zoomPopUpButton;
    QPointer<QTableView> m_zoneTableView;
    QPointer<QCheckBox> m_showScoreboardButton;
    TSZoneTableModel* m_tableModel = nullptr;
    bool m_syncingTable = false;
    std::unique_ptr<AddPopOverViewController> m_hint;

    std::vector<TSObservation> m_zoneObservations;
    std::vector<TSObservation> m_displayObservations;
    const void* m_observedDisplaySettings = nullptr;
    std::vector<TSNotificationToken> m_notificationTokens;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
