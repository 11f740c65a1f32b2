/*
 * Runs the zone editor, in which a table and a canvas show the same zone list held by
 * TSZoneController. Adding, removing and moving zones goes through addZones, removeZonesAtIndexes
 * and moveZonesFromIndexes, which register their inverse with m_undoManager and wrap the list
 * change in a model reset. The selection is a set of list positions in m_selectionIndexes, pushed
 * to the table and read back from it under the m_syncingTable guard. Changes inside a zone come
 * back through key observations that redraw the canvas and the table. The widgets exist from the
 * first call of view(), so methods that can run earlier test m_view or m_canvas for null.
 */
#include "TSCanvasViewController.h"

#include "AddPopOverViewController.h"
#include "TSCoding.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSGraphicsContext.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSLayoutRenderer.h"
#include "TSLocalizedString.h"
#include "TSOutputFunctions.h"
#include "TSScrollViews.h"
#include "TSUndoResponder.h"
#include "TSUserDefaults.h"
#include "TSXMLDocument.h"
#include "TSZoneController.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDataStream>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIODevice>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Stored as a factor, so 0.75 stands for 75 %. Zero or less means "fit to the window", and the
// zoom methods and the frame handler test for that.
const QString magnificationKey = QStringLiteral("EditorMagnification");
const QString showScoreboardKey = QStringLiteral("ShowScoreboardInZoneEditor");
const QString firstVisitKey = QStringLiteral("FirstTimeZoneVisit");

using TSLocalized::L;

// The archived form of a row drag: the ranges of the index set.
class TSIndexSetArchive : public TSCoding {
public:
    static inline const QString className = QStringLiteral("TSIndexSet");
    TSIndexSet indexes;
    QString classNameForCoder() const override { return className; }
    // The ranges as location, length pairs in one flat list.
    void encodeWithCoder(TSKeyedArchiver& coder) const override
    {
        // The indexes 1, 2 and 5 form the ranges (1, 2) and (5, 1) and are written as the flat
        // list 1, 2, 5, 1.
        QVariantList ranges;
        for (const TSIndexRange& r : indexes.ranges())
            ranges << qint64(r.location) << qint64(r.length);
        coder.encodeObject(QVariant(ranges), QStringLiteral("ranges"));
    }
    // Rebuilds the ranges and refuses malformed data. After a false return, indexes may already
    // hold the pairs read before the bad one, so the object must then be discarded.
    bool initWithCoder(TSKeyedUnarchiver& coder) override
    {
        const QVariant value = coder.decodeObjectForKey(QStringLiteral("ranges"));
        // A missing key or a value of another type ends here, before the pairs are read.
        if (value.typeId() != QMetaType::QVariantList)
            return false;
        const QVariantList list = value.toList();
        // An odd size means a location without its length. The upper limit allows 100000 ranges,
        // two entries for each.
        if (list.size() % 2 != 0 || list.size() > 2 * 100000)
            return false;
        for (qsizetype i = 0; i < list.size(); i += 2) {
            bool okLocation = false, okLength = false;
            const qint64 location = list[i].toLongLong(&okLocation);
            const qint64 length = list[i + 1].toLongLong(&okLength);
            // Negative numbers are refused because the set holds list positions. The cap on length
            // keeps a damaged archive from describing an enormous range.
            if (!okLocation || !okLength || location < 0 || length < 0 || length > (qint64(1) << 31))
                return false;
            indexes.addRange(location, length);
        }
        return true;
    }
};

// Several items in one QMimeData, as the slide grids keep them: the list
// under itemsMimeType, the first item's types also on their own.
const QString itemsMimeType = QStringLiteral("application/x-tivora-pasteboard-items");
constexpr quint32 itemsMagic = 0x54534750; // "TSGP"
// decodeItems compares the counts it reads with these two limits before looping over them, so a
// corrupt header can't start a huge loop.
constexpr quint32 maxItems = 100000;
constexpr quint32 maxTypes = 64;

// Writes the magic number and the item count, then for each item its number of types followed by
// type and value pairs. decodeItems reads the same sequence, so a change to the layout has to be
// made in both.
QByteArray encodeItems(const QList<QMap<QString, QByteArray>>& items)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // QDataStream's encoding depends on its version. Pinning the same one for writing and reading
    // lets builds with different Qt versions exchange the data.
    out.setVersion(QDataStream::Qt_6_0);
    out << itemsMagic << quint32(items.size());
    for (const auto& item : items) {
        out << quint32(item.size());
        for (auto it = item.cbegin(); it != item.cend(); ++it)
            out << it.key() << it.value();
    }
    return data;
}

// Returns the complete list or nothing: a wrong magic number, a short read, an excessive count or
// an empty type name gives an empty list, never the items read so far.
QList<QMap<QString, QByteArray>> decodeItems(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, count = 0;
    in >> magic >> count;
    // Reading past the end doesn't throw but sets the stream's status, so the status has to be
    // tested before the numbers are used.
    if (in.status() != QDataStream::Ok || magic != itemsMagic || count > maxItems)
        return {};
    QList<QMap<QString, QByteArray>> items;
    for (quint32 i = 0; i < count; ++i) {
        quint32 types = 0;
        in >> types;
        if (in.status() != QDataStream::Ok || types > maxTypes)
            return {};
        QMap<QString, QByteArray> item;
        for (quint32 t = 0; t < types; ++t) {
            QString type;
            QByteArray value;
            in >> type >> value;
            if (in.status() != QDataStream::Ok || type.isEmpty())
                return {};
            item.insert(type, value);
        }
        items.append(item);
    }
    // Bytes left over after the last item mean that the data doesn't follow this layout, so the
    // result is dropped as well.
    return in.atEnd() ? items : QList<QMap<QString, QByteArray>>();
}
} // namespace

// ---------------------------------------------------------------- the zone table

namespace {
// Hides or shows a zone; undoing registers the redo in turn.
void setZoneHidden(TSUndoManager* undo, const std::weak_ptr<TSZoneElement>& weak, bool hidden)
{
    // The undo step holds the zone weakly. If the zone is gone by the time the step runs, nothing
    // happens.
    const auto zone = weak.lock();
    if (!zone)
        return;
    const bool old = zone->isHidden();
    // The step calls this function again with the old value, and that call registers the opposite
    // step. This is how redo comes about.
    if (undo)
        undo->registerUndo(zone.get(), [undo, weak, old] { setZoneHidden(undo, weak, old); });
    // Setting the value by key reaches the isHidden observation, which redraws the zone and
    // refreshes the table, so no signal is sent from here.
    zone->setValueForKey(QStringLiteral("isHidden"), hidden);
}
} // namespace

// Rows are the zones in list order: number, name (editable) and a hidden
// switch. Row drags carry the archived index set of the rows.
class TSZoneTableModel : public QAbstractTableModel {
public:
    explicit TSZoneTableModel(TSCanvasViewController* controller) : QAbstractTableModel(controller), m_controller(controller) {}

    // A reset without a change in between: the views read all rows anew from the controller, since
    // the model keeps no copy of the list.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    // Around a change of the list made elsewhere.
    void beginChange() { beginResetModel(); }
    // Must follow beginChange once the list has its new content. rowCount and data read the live
    // list, so changing it outside this pair would leave the views with stale indexes.
    void endChange() { endResetModel(); }
    // Refreshes the cells without a reset, which keeps the table's selection. It suits changes
    // inside zones, not changes in the number of rows.
    void rowsChanged() { emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_controller->zones().size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }

    // Gives null for a row outside the list, including the row -1 of an invalid index. data and
    // setData rely on this instead of checking the range themselves.
    std::shared_ptr<TSZoneElement> zoneForRow(int row) const
    {
        const auto list = m_controller->zones();
        return row >= 0 && row < list.size() ? list[row] : nullptr;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto zone = zoneForRow(index.row());
        if (!zone)
            return QVariant();
        switch (index.column()) {
        case 0:
            // The number comes from the zone's layer index, not from the row, and counts from one:
            // layer index 0 is shown as 1.
            if (role == Qt::DisplayRole)
                return QString::number(zone->layerIndex() + 1);
            if (role == Qt::DecorationRole)
                return zone->fillColor();
            break;
        case 1:
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return zone->displayName();
            break;
        case 2:
            if (role == Qt::CheckStateRole)
                return zone->isHidden() ? Qt::Checked : Qt::Unchecked;
            break;
        }
        return QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        switch (section) {
        case 0: return L("TS_ZONE_NUMBER", "#");
        case 1: return L("TS_NAME", "Name");
        case 2: return L("TS_HIDDEN", "Hidden");
        }
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // The invalid index stands for the table's empty area and the gaps between rows, where
        // drops are accepted. Rows don't get the drop flag, so the view points at the gap above or
        // below a row instead of at the row itself.
        if (!index.isValid())
            return f | Qt::ItemIsDropEnabled;
        f |= Qt::ItemIsDragEnabled;
        if (index.column() == 1)
            f |= Qt::ItemIsEditable;
        if (index.column() == 2)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    // Neither branch emits dataChanged. The controller observes displayName and isHidden of the
    // zones and calls rowsChanged when they change.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        const auto zone = zoneForRow(index.row());
        if (!zone)
            return false;
        if (index.column() == 1 && role == Qt::EditRole) {
            zone->setDisplayName(value.toString());
            return true;
        }
        if (index.column() == 2 && role == Qt::CheckStateRole) {
            const bool hidden = value.toInt() == Qt::Checked;
            // An unchanged state counts as success but registers nothing, so it leaves no empty
            // step in the undo list.
            if (hidden == zone->isHidden())
                return true;
            TSUndoManager* undo = m_controller->undoManager();
            setZoneHidden(undo, zone, hidden);
            // Named after setZoneHidden has registered its step, so that there is a step for the
            // name to belong to.
            undo->setActionName(L("TS_HIDDEN", "Hidden"));
            return true;
        }
        return false;
    }

    // Move is the one action offered. The model doesn't override removeRows, so Qt's own removal
    // of the source rows after a move drag does nothing, and tableViewAcceptDrop carries out the
    // whole reordering.
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {TSCanvasViewController::zoneTableDragType}; }

    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        // The view passes an index for each selected cell, so a selected row can turn up three
        // times. The index set reduces these to one entry.
        TSIndexSet rows;
        for (const QModelIndex& i : indexes)
            rows.addIndex(i.row());
        return m_controller->tableViewWriteRowsWithIndexes(rows);
    }

    // Runs while the drag is still moving, so it looks at the format alone. The archived rows are
    // decoded and checked at the drop.
    bool canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const override
    {
        return data && data->hasFormat(TSCanvasViewController::zoneTableDragType);
    }

    // Turns Qt's drop position into a row and an operation. A negative row with a valid parent is
    // a drop on that row; a negative row without one is a drop in the empty area, which means the
    // end of the list.
    bool dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) override
    {
        auto operation = TSCanvasViewController::DropOperation::Above;
        if (row < 0 && parent.isValid()) {
            row = parent.row();
            operation = TSCanvasViewController::DropOperation::On;
        } else if (row < 0) {
            row = rowCount();
        }
        // Validation turns a drop on a row into one above it, so the accepting method, which
        // refuses On, gets Above.
        const auto [validRow, validOperation] = m_controller->tableViewValidateDrop(row, operation);
        return m_controller->tableViewAcceptDrop(data, validRow, validOperation);
    }

private:
    TSCanvasViewController* m_controller;
};

// The editor's view: Undo and Redo inside it go to the editor's manager.
namespace {
// Carries the undo responder interface, which lets the undo manager be found from the widget, and
// reports its show events to the controller through onShow.
class TSZoneEditorView : public QWidget, public TSUndoResponder {
public:
    TSZoneEditorView(TSCanvasViewController* controller) : m_controller(controller) {}
    TSUndoManager* responderUndoManager() const override { return m_controller ? m_controller->undoManager() : nullptr; }
    std::function<void()> onShow;

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (onShow)
            onShow();
    }

private:
    // A guarded pointer: it becomes null when the controller is destroyed, and
    // responderUndoManager then returns null instead of using a dead object.
    QPointer<TSCanvasViewController> m_controller;
};
} // namespace

// ---------------------------------------------------------------- controller

TSCanvasViewController* TSCanvasViewController::initWithNibName(const QString&, const QString&)
{
    // Both arguments are ignored because loadView builds the interface in code. The controller has
    // no parent, so the caller owns it.
    return new TSCanvasViewController;
}

// Sets up what must work without a view: the archive class, the table model and the observers. No
// widgets are made here, so the callbacks have to cope with a missing view.
TSCanvasViewController::TSCanvasViewController(QObject* parent) : QObject(parent)
{
    // The unarchiver needs a factory to create the object for this class name when a row drag is
    // decoded.
    TSKeyedUnarchiver::registerClass(TSIndexSetArchive::className,
                                     [] { return std::shared_ptr<TSCoding>(std::make_shared<TSIndexSetArchive>()); });
    m_tableModel = new TSZoneTableModel(this);
    TSNotificationCenter& center = TSNotificationCenter::defaultCenter();
    // No sender is named here, while the saving observers below name m_undoManager. These
    // callbacks just redraw, so a superfluous one does no harm.
    for (const QString& name : {TSUndoManagerDidUndoChangeNotification, TSUndoManagerDidRedoChangeNotification})
        m_notificationTokens.push_back(center.addObserverForName(name, nullptr, [this](const TSNotification&) {
            updateCanvas();
            if (m_tableModel)
                m_tableModel->rowsChanged();
        }));
    // Every finished step of this editor (a drag at its release, a key move,
    // a rename, an undo) is written at once, so no way of leaving the
    // editor loses it.
    for (const QString& name : {TSUndoManagerDidCloseUndoGroupNotification, TSUndoManagerDidUndoChangeNotification,
                                TSUndoManagerDidRedoChangeNotification})
        m_notificationTokens.push_back(center.addObserverForName(name, &m_undoManager, [this](const TSNotification&) {
            // Closing an inner group also posts the notification. Level zero means that the
            // outermost group has closed, so a step made of several nested groups isn't saved
            // halfway.
            if (m_undoManager.groupingLevel() == 0)
                TSZoneController::sharedController().saveData();
        }));
    observeDisplaySettings();
    connect(&TSDisplaySettingsController::sharedController(), &TSDisplaySettingsController::settingsChanged, this, [this] {
        // A new record (reset, revert) is observed anew.
        if (TSDisplaySettingsController::sharedController().displaySettings().get() != m_observedDisplaySettings) {
            observeDisplaySettings();
            if (m_view)
                updateCanvasSize();
        }
    });
}

TSCanvasViewController::~TSCanvasViewController()
{
    *m_alive = false;
    // The observations go first, so that clearing the delegates and taking down the view can't
    // call back into a half-destroyed controller.
    stopObservingZoneElements();
    for (const auto& zone : zones())
        if (zone && zone->undoManagerDelegate() == this)
            zone->setUndoManagerDelegate(nullptr);
    m_displayObservations.clear();
    m_notificationTokens.clear();
    // The registered steps capture this, so they must not outlive the controller.
    m_undoManager.removeAllActions();
    m_hint.reset();
    // The view is deleted here, while the table model is a child of the controller and goes later
    // in the QObject destructor. The table therefore never holds a deleted model.
    delete m_view.data();
}

// Replaces the observations with ones on the current settings record. It runs again when the
// record is exchanged, because the old observations would stay tied to the old record.
void TSCanvasViewController::observeDisplaySettings()
{
    m_displayObservations.clear();
    const auto record = TSDisplaySettingsController::sharedController().displaySettings();
    // Kept for comparison with the current record in the settingsChanged handler and never
    // dereferenced there. It is stored even when null, so a record that appears later is noticed.
    m_observedDisplaySettings = record.get();
    if (!record)
        return;
    for (const QString& key : {QStringLiteral("outputWidth"), QStringLiteral("outputHeight")})
        m_displayObservations.push_back(record->observe(key, [this](const TSKeyValueChange&) {
            if (m_view)
                updateCanvasSize();
        }));
}

TSZoneData::ZoneList TSCanvasViewController::zones() const { return TSZoneController::sharedController().zones(); }

QAbstractButton* TSCanvasViewController::addButton() const { return m_addButton; }

// Builds the widgets on the first call. Later calls return the same view for as long as it exists.
QWidget* TSCanvasViewController::view()
{
    if (!m_view)
        loadView();
    return m_view;
}

// Builds the table on the left and the canvas on the right, then connects them. The data source,
// the size and the observers come last because they need the finished widgets.
void TSCanvasViewController::loadView()
{
    auto* root = new TSZoneEditorView(this);
    root->setObjectName(QStringLiteral("TSZoneEditor"));
    m_view = root;
    auto* layout = new QHBoxLayout(root);
    layout->setContentsMargins(4, 4, 4, 4);

    // The zone table with the add button below it.
    auto* left = new QWidget;
    left->setFixedWidth(240);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_zoneTableView = new QTableView;
    m_zoneTableView->setObjectName(QStringLiteral("zoneTableView"));
    m_zoneTableView->setModel(m_tableModel);
    m_zoneTableView->verticalHeader()->hide();
    // The model must already be set at this point: a header without sections can't take a mode or
    // a width for a single column.
    m_zoneTableView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_zoneTableView->setColumnWidth(0, 44);
    m_zoneTableView->setColumnWidth(2, 56);
    m_zoneTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_zoneTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_zoneTableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_zoneTableView->setDragEnabled(true);
    m_zoneTableView->setAcceptDrops(true);
    m_zoneTableView->setDropIndicatorShown(true);
    m_zoneTableView->setDragDropOverwriteMode(false);
    m_zoneTableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_zoneTableView->setDefaultDropAction(Qt::MoveAction);
    leftLayout->addWidget(m_zoneTableView, 1);
    m_addButton = new QPushButton(QStringLiteral("+"));
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setToolTip(L("TS_ADD_ZONE", "Add Zone"));
    m_addButton->setFixedWidth(32);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addStretch(1);
    leftLayout->addLayout(buttons);
    layout->addWidget(left);
    connect(m_addButton, &QPushButton::clicked, this, [this] { addZone(); });
    // setModel creates the selection model, so this connection is made after it. Setting another
    // model later would bring a new selection model without the connection.
    connect(m_zoneTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableSelectionChanged(); });

    // The zoom pop-up and the canvas.
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    m_zoomPopUpButton = new QComboBox;
    m_zoomPopUpButton->setObjectName(QStringLiteral("zoomPopUpButton"));
    // The item data is the percentage, and 0 stands for fitting. setMagnificationAction and
    // restoreLastCanvasMagnification depend on these numbers, not on the item texts.
    m_zoomPopUpButton->addItem(L("TS_ZOOM_TO_FIT", "Fit"), 0);
    for (int percent : {25, 50, 75, 100, 150, 200})
        m_zoomPopUpButton->addItem(QStringLiteral("%1 %").arg(percent), percent);
    // activated fires when the user picks an item, not on setCurrentIndex. Restoring the stored
    // zoom therefore doesn't write it back to the defaults.
    connect(m_zoomPopUpButton, &QComboBox::activated, this, [this] { setMagnificationAction(); });
    m_showScoreboardButton = new QCheckBox(L("TS_SHOW_SCOREBOARD", "Show Scoreboard"));
    m_showScoreboardButton->setObjectName(QStringLiteral("showScoreboardButton"));
    // Set before toggled is connected, so showing the stored state doesn't store it again or
    // redraw the canvas.
    m_showScoreboardButton->setChecked(TSUserDefaults::standardUserDefaults().boolForKey(showScoreboardKey));
    connect(m_showScoreboardButton, &QCheckBox::toggled, this, [this](bool on) {
        TSUserDefaults::standardUserDefaults().setBool(on, showScoreboardKey);
        // The cached picture must go before the redraw, or the canvas would be given the old one.
        m_backgroundCached = false;
        m_backgroundImage = QImage();
        updateCanvas();
    });
    bar->addWidget(m_showScoreboardButton);
    bar->addStretch(1);
    bar->addWidget(new QLabel(L("TS_ZOOM", "Zoom:")));
    bar->addWidget(m_zoomPopUpButton);
    rightLayout->addLayout(bar);
    m_scrollView = new TSMagnifyingScrollView;
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setAlignment(Qt::AlignCenter);
    m_scrollView->setBackgroundRole(QPalette::Dark);
    m_canvas = new TSCanvasView;
    m_scrollView->setDocumentView(m_canvas);
    rightLayout->addWidget(m_scrollView, 1);
    layout->addWidget(right, 1);
    connect(m_scrollView, &TSMagnifyingScrollView::frameChanged, this, [this] { canvasScrollViewFrameChangedNotification(); });
    connect(m_scrollView, &TSMagnifyingScrollView::magnificationChanged, this, [this] { updateCanvas(); });

    // Cut, copy, paste and delete while the editor has the focus, and in the
    // canvas's menu.
    struct Command {
        const char* name;
        const char* key;
        const char* title;
        QKeySequence shortcut;
        std::function<void()> run;
    };
    // Delete has no shortcut in this list. The table gets its own delete action below, so that the
    // keys act according to the widget that has the focus.
    const Command commands[] = {
        {"cut", "TS_CUT", "Cut", QKeySequence::Cut, [this] { cut(); }},
        {"copy", "TS_COPY", "Copy", QKeySequence::Copy, [this] { copy(); }},
        {"paste", "TS_PASTE", "Paste", QKeySequence::Paste, [this] { paste(); }},
        {"delete", "TS_DELETE", "Delete", QKeySequence(), [this] { deleteSelection(m_canvas); }},
    };
    QMenu* menu = m_canvas->contextMenu();
    menu->addSeparator();
    for (const Command& c : commands) {
        auto* action = new QAction(L(c.key, c.title), root);
        action->setObjectName(QString::fromLatin1(c.name));
        if (!c.shortcut.isEmpty()) {
            action->setShortcut(c.shortcut);
            // The shortcuts work while the root or one of its children has the focus, so they
            // don't take these keys from other parts of the window.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            root->addAction(action);
        }
        // The connection keeps its own copy of the function, which is needed because the commands
        // array ends with this method.
        connect(action, &QAction::triggered, this, c.run);
        menu->addAction(action);
    }
    // The table's delete key removes the selected zones as well.
    auto* tableDelete = new QAction(m_zoneTableView);
    tableDelete->setShortcuts({QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Delete)});
    // Limited to the table itself. While a name is being edited the focus is in the cell's editor,
    // so Backspace deletes a character there and not the zone.
    tableDelete->setShortcutContext(Qt::WidgetShortcut);
    m_zoneTableView->addAction(tableDelete);
    connect(tableDelete, &QAction::triggered, this, [this] { deleteSelection(m_zoneTableView); });

    // Loaded: the table takes zone drags, the canvas has its source and
    // delegate, its size and the zones are observed.
    m_canvas->setDataSource(this);
    m_canvas->setSelectionDelegate(this);
    updateCanvasSize();
    startObservingZoneElements();
    root->onShow = [this] { viewDidAppear(); };
}

void TSCanvasViewController::setCurrentSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    m_currentSlide = slide;
    m_backgroundCached = false;
    m_backgroundImage = QImage();
    updateCanvas();
}

// ---------------------------------------------------------------- data source

QSizeF TSCanvasViewController::canvasSize() const
{
    const QSizeF size = OutputDocumentSize();
    // The fallback applies as soon as one side isn't positive, so the canvas never gets an empty
    // size and the zoom has something to work with.
    return size.width() > 0 && size.height() > 0 ? size : QSizeF(1920, 1080);
}

// Hands over the zones in list order without dropping null entries, so a position in this list is
// also a valid index for the selection and for zones().
QList<std::shared_ptr<TSShapeElement>> TSCanvasViewController::canvasElements() const
{
    QList<std::shared_ptr<TSShapeElement>> list;
    const auto& all = TSZoneController::sharedController().zones();
    list.reserve(all.size());
    for (const auto& zone : all)
        list.append(zone);
    return list;
}

// Renders the current slide once and then returns the stored picture. Without a slide, or with the
// option off, it returns a null image and stores nothing, so a later call tries again.
QImage TSCanvasViewController::canvasBackgroundImage()
{
    if (!TSUserDefaults::standardUserDefaults().boolForKey(showScoreboardKey))
        return QImage();
    if (m_backgroundCached)
        return m_backgroundImage;
    const auto slide = currentSlide();
    if (!slide)
        return QImage();
    const QSizeF size = canvasSize();
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content. Without the fill, places the renderer doesn't paint
    // would show random pixels.
    image.fill(Qt::transparent);
    const QVariant object = QVariant::fromValue(slide);
    // If there is no renderer for the slide, the picture stays transparent and is still cached, so
    // the search isn't repeated at each redraw.
    if (TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object)) {
        QPainter painter(&image);
        TSGraphicsContext context(&painter);
        // Hints 2: the slide without its background media.
        renderer->drawDataObject(object, context, QRectF(QPointF(0, 0), size), 2);
    }
    m_backgroundImage = image;
    // The flag is cleared when the slide changes, when the checkbox is toggled and when the view
    // appears. Any other change that affects the picture has to clear it too.
    m_backgroundCached = true;
    return m_backgroundImage;
}

// The sender decides whether zones are removed: it must be the canvas or the table. Both act on
// the shared selection, so they remove the same zones.
void TSCanvasViewController::deleteSelection(QObject* sender)
{
    if (sender && (sender == m_canvas || sender == m_zoneTableView))
        removeZonesAtIndexes(m_selectionIndexes);
    m_undoManager.setActionName(L("TS_DELETE_ZONE", "Delete Zone"));
    // After the removal the old positions belong to other zones. With four zones and index 1
    // removed, index 1 is the former third zone, which would otherwise seem selected.
    removeAllSelectionIndexes();
}

// ---------------------------------------------------------------- selection

void TSCanvasViewController::setSelectionIndexes(const TSIndexSet& indexes)
{
    // The old set is copied before it is overwritten, because the redraw needs both states to find
    // the zones that differ.
    const TSIndexSet before = m_selectionIndexes;
    m_selectionIndexes = indexes;
    emit selectionIndexesChanged();
    syncTableSelection();
    redrawSelectionChange(before);
}

void TSCanvasViewController::addSelectionIndexes(const TSIndexSet& indexes)
{
    const TSIndexSet before = m_selectionIndexes;
    m_selectionIndexes.addIndexes(indexes);
    syncTableSelection();
    redrawSelectionChange(before);
}

void TSCanvasViewController::removeSelectionIndexes(const TSIndexSet& indexes)
{
    const TSIndexSet before = m_selectionIndexes;
    m_selectionIndexes.removeIndexes(indexes);
    syncTableSelection();
    redrawSelectionChange(before);
}

void TSCanvasViewController::removeAllSelectionIndexes()
{
    const TSIndexSet before = m_selectionIndexes;
    m_selectionIndexes.clear();
    syncTableSelection();
    redrawSelectionChange(before);
}

void TSCanvasViewController::redrawSelectionChange(const TSIndexSet& before)
{
    // Only the zones that were or are now selected change their drawing.
    if (!m_canvas)
        return;
    const auto list = zones();
    // Starts from the union of both sets and redraws the zones that are in just one of them. Going
    // from 1, 2 to 2, 3 redraws zones 1 and 3 and leaves 2 alone.
    TSIndexSet changed = before;
    changed.addIndexes(m_selectionIndexes);
    for (qsizetype i : changed)
        if (i < list.size() && list[i] && before.contains(i) != m_selectionIndexes.contains(i))
            m_canvas->setNeedsDisplayInRect(list[i]->drawingBounds());
}

// Drops selected positions beyond the end of the list, needed after zones have gone. Positions
// still inside the list stay, even if they now name other zones.
void TSCanvasViewController::clipSelection()
{
    const qsizetype n = zones().size();
    if (!m_selectionIndexes.isEmpty() && m_selectionIndexes.lastIndex() >= n) {
        // With three zones left and 1 and 4 selected, this removes two positions from 3 on, that
        // is 3 and 4, and keeps 1.
        m_selectionIndexes.removeRange(n, m_selectionIndexes.lastIndex() - n + 1);
        syncTableSelection();
    }
}

// Copies m_selectionIndexes to the table. The guard stops the table's answering signal from
// writing the selection back, and stops this method while the table is itself the source.
void TSCanvasViewController::syncTableSelection()
{
    if (!m_zoneTableView || m_syncingTable)
        return;
    m_syncingTable = true;
    QItemSelection selection;
    const int columns = m_tableModel->columnCount();
    for (const TSIndexRange& r : m_selectionIndexes.ranges()) {
        // The range's end is exclusive, hence the minus one. Rows 2 to 4 in a table of four rows
        // are cut to 2 and 3, and a range that starts past the last row is skipped by the next
        // test.
        const int last = int(std::min<qsizetype>(r.end(), m_tableModel->rowCount())) - 1;
        if (last >= r.location)
            selection.select(m_tableModel->index(int(r.location), 0), m_tableModel->index(last, columns - 1));
    }
    // Also right for an empty selection: the clearing part then deselects everything.
    m_zoneTableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncingTable = false;
}

// The opposite direction: the table's rows become the selection. Setting the guard makes the sync
// inside setSelectionIndexes return early, so the table isn't changed while it reports its own
// change.
void TSCanvasViewController::tableSelectionChanged()
{
    if (m_syncingTable)
        return;
    TSIndexSet rows;
    for (const QModelIndex& index : m_zoneTableView->selectionModel()->selectedRows())
        rows.addIndex(index.row());
    m_syncingTable = true;
    setSelectionIndexes(rows);
    m_syncingTable = false;
}

// ---------------------------------------------------------------- list changes

void TSCanvasViewController::addZone()
{
    const QSizeF size = canvasSize();
    const double w = size.width(), h = size.height();
    // A quarter of the canvas in both directions, centred. On a canvas of 1920 by 1080 the
    // rectangle starts at 720, 405 and measures 480 by 270.
    auto zone = TSZoneController::sharedController().zoneWithRect(QRectF(w / 2 - w / 8, h / 2 - h / 8, w / 4, h / 4));
    zone->setUndoManagerDelegate(this);
    // The new zone goes to position 0, the first row of the table, and the other zones move down
    // by one.
    addZones({zone}, TSIndexSet(0));
    m_undoManager.setActionName(L("TS_ADD_ZONE", "Add Zone"));
}

// The indexes are the places the zones have after the insertion. The undo step relies on that, as
// it removes whatever stands there.
void TSCanvasViewController::addZones(const TSZoneData::ZoneList& zones, const TSIndexSet& indexes)
{
    stopObservingZoneElements();
    // Captures the indexes by value, since the step runs long after the caller's set is gone.
    // Removing registers an insertion again, so undo and redo alternate between the two methods.
    m_undoManager.registerUndo(this, [this, indexes] { removeZonesAtIndexes(indexes); });
    m_tableModel->beginChange();
    TSZoneController::sharedController().insertZones(zones, indexes);
    m_tableModel->endChange();
    // The model reset emptied the table's selection without a selectionChanged signal, so
    // m_selectionIndexes is intact and is put back into the table here.
    syncTableSelection();
    updateCanvas();
    // Observes the list anew, which includes the inserted zones and makes this controller their
    // undo delegate.
    startObservingZoneElements();
}

// Removes the zones at those positions that exist and ignores the rest. The caller may pass
// m_selectionIndexes itself, so indexes isn't read any more once clipSelection can change it.
void TSCanvasViewController::removeZonesAtIndexes(const TSIndexSet& indexes)
{
    stopObservingZoneElements();
    const auto list = zones();
    TSZoneData::ZoneList removed;
    TSIndexSet present;
    for (qsizetype i : indexes)
        if (i < list.size()) {
            removed.append(list[i]);
            // removed and present grow together, so the n-th zone belongs to the n-th position
            // when undo puts them back.
            present.addIndex(i);
        }
    // The step holds shared pointers, which keep the removed zones alive. Undo brings back the
    // same objects, so earlier steps that refer to them still apply.
    m_undoManager.registerUndo(this, [this, removed, present] { addZones(removed, present); });
    if (m_canvas)
        m_canvas->removeAllTrackingAreas();
    m_tableModel->beginChange();
    TSZoneController::sharedController().removeZonesAtIndexes(present);
    m_tableModel->endChange();
    clipSelection();
    syncTableSelection();
    updateCanvas();
    startObservingZoneElements();
}

// to holds the positions after the move, which is why undo is the same call with the sets swapped.
// The observers stay as they are, since they are tied to zones and not to positions.
void TSCanvasViewController::moveZonesFromIndexes(const TSIndexSet& from, const TSIndexSet& to)
{
    m_undoManager.registerUndo(this, [this, from, to] { moveZonesFromIndexes(to, from); });
    m_tableModel->beginChange();
    TSZoneController::sharedController().moveZonesFromIndexes(from, to);
    m_tableModel->endChange();
    updateCanvas();
    // The selection follows the moved zones to their new rows. This must come after the reset,
    // which clears the table's selection.
    setSelectionIndexes(to);
}

void TSCanvasViewController::startObservingZoneElements()
{
    // Clearing first makes repeated calls harmless. viewDidAppear calls this without stopping, and
    // doubled observers would redraw twice.
    m_zoneObservations.clear();
    for (const auto& zone : zones()) {
        if (!zone)
            continue;
        // Set again at each start, so zones that came from undo or from a reloaded list report to
        // this editor's undo manager as well.
        zone->setUndoManagerDelegate(this);
        // The zone's drawing bounds before and after the change are redrawn.
        std::weak_ptr<TSZoneElement> weak = zone;
        // The observer must not own the zone it watches, or a removed zone would be kept alive by
        // its own observation.
        for (const char* key : {"displayName", "isHidden", "xPosition", "yPosition", "width", "height"})
            m_zoneObservations.push_back(zone->observe(
                QString::fromLatin1(key), TSKeyValueObservingOption::Prior | TSKeyValueObservingOption::New,
                [this, weak](const TSKeyValueChange& change) {
                    const auto z = weak.lock();
                    if (z && m_canvas)
                        m_canvas->setNeedsDisplayInRect(z->drawingBounds());
                    // The call before the change matters to the canvas alone, which has to clear
                    // the old place of a moved zone. The table shows current values, so it waits
                    // for the call after it.
                    if (!change.isPrior)
                        m_tableModel->rowsChanged();
                }));
    }
}

void TSCanvasViewController::stopObservingZoneElements() { m_zoneObservations.clear(); }

// ---------------------------------------------------------------- pasteboard

QMimeData* TSCanvasViewController::mimeDataForZones(const TSZoneData::ZoneList& zones)
{
    const QString type = TSZoneElement::pasteboardType();
    QList<QMap<QString, QByteArray>> items;
    for (const auto& zone : zones)
        if (zone)
            items.append({{type, zone->pasteboardPropertyListForType(type).toString().toUtf8()}});
    auto* data = new QMimeData;
    data->setData(itemsMimeType, encodeItems(items));
    // Readers that know just the single type get the first zone. zonesFromMimeData uses the full
    // list when both are present.
    if (!items.isEmpty())
        data->setData(type, items.first().value(type));
    return data;
}

// Prefers the list and looks at the single type when the list format is absent. Entries that can't
// be read as zones are skipped, so the result may be shorter than the input or empty.
TSZoneData::ZoneList TSCanvasViewController::zonesFromMimeData(const QMimeData* data)
{
    TSZoneData::ZoneList zones;
    if (!data)
        return zones;
    const QString type = TSZoneElement::pasteboardType();
    QList<QByteArray> texts;
    if (data->hasFormat(itemsMimeType)) {
        for (const auto& item : decodeItems(data->data(itemsMimeType)))
            if (item.contains(type))
                texts.append(item.value(type));
    } else if (data->hasFormat(type)) {
        texts.append(data->data(type));
    }
    for (const QByteArray& text : texts) {
        // Only zone elements: a shape of another class is skipped.
        const TSXMLDocument document = TSXMLDocument::initWithXMLString(QString::fromUtf8(text));
        if (document.isNull() || document.rootElement().name() != QLatin1String("TSZoneElement"))
            continue;
        try {
            if (auto zone = TSDisplayElement::initWithPasteboardPropertyList<TSZoneElement>(QVariant(text), type))
                zones.append(zone);
        } catch (const std::exception&) {
            // Not a zone element: skipped.
        }
    }
    return zones;
}

void TSCanvasViewController::copy()
{
    QClipboard* clipboard = QApplication::clipboard();
    // Cleared before the selection is looked at, so copying without a selection leaves the
    // clipboard empty.
    clipboard->clear();
    TSZoneData::ZoneList copies;
    const auto list = zones();
    for (qsizetype i : m_selectionIndexes)
        if (i < list.size() && list[i])
            if (auto copy = std::dynamic_pointer_cast<TSZoneElement>(list[i]->copy()))
                copies.append(copy);
    if (!copies.isEmpty())
        clipboard->setMimeData(mimeDataForZones(copies));
}

void TSCanvasViewController::cut()
{
    // Copying comes first, because it looks up the selected positions in the list that the next
    // line shortens.
    copy();
    removeZonesAtIndexes(m_selectionIndexes);
    m_undoManager.setActionName(L("TS_CUT", "Cut"));
    // The removed indexes name no zones any more.
    removeAllSelectionIndexes();
}

void TSCanvasViewController::paste()
{
    // An empty or foreign clipboard gives no zones, and the method then ends without an undo step
    // and with the selection unchanged.
    const TSZoneData::ZoneList pasted = zonesFromMimeData(QApplication::clipboard()->mimeData());
    if (pasted.isEmpty())
        return;
    for (const auto& zone : pasted)
        zone->setUndoManagerDelegate(this);
    // Pasted zones go to the end. With three zones in the list and two pasted, the positions are 3
    // and 4. The size has to be read before addZones enlarges the list.
    const TSIndexSet indexes = TSIndexSet::fromRange(zones().size(), pasted.size());
    addZones(pasted, indexes);
    setSelectionIndexes(indexes);
    m_undoManager.setActionName(L("TS_PASTE", "Paste"));
}

// ---------------------------------------------------------------- row drags

QByteArray TSCanvasViewController::dragDataForIndexSet(const TSIndexSet& indexes)
{
    TSIndexSetArchive archive;
    archive.indexes = indexes;
    return TSKeyedArchiver::archivedDataWithRootObject(archive);
}

std::optional<TSIndexSet> TSCanvasViewController::indexSetFromDragData(const QByteArray& data)
{
    // Registered here as well, so that decoding doesn't depend on what else has run before.
    TSKeyedUnarchiver::registerClass(TSIndexSetArchive::className,
                                     [] { return std::shared_ptr<TSCoding>(std::make_shared<TSIndexSetArchive>()); });
    // The cast gives null for an archive with another root class as well as for a null result, and
    // both are reported as no value.
    const auto object = std::dynamic_pointer_cast<TSIndexSetArchive>(TSKeyedUnarchiver::unarchivedObjectFromData(data));
    if (!object)
        return std::nullopt;
    return object->indexes;
}

QMimeData* TSCanvasViewController::tableViewWriteRowsWithIndexes(const TSIndexSet& rows) const
{
    auto* data = new QMimeData;
    data->setData(zoneTableDragType, dragDataForIndexSet(rows));
    return data;
}

std::pair<int, TSCanvasViewController::DropOperation> TSCanvasViewController::tableViewValidateDrop(int row,
                                                                                                   DropOperation) const
{
    // Turns every drop into one between rows and leaves the row as it is. tableViewAcceptDrop
    // limits the row to the list.
    return {row, DropOperation::Above};
}

// Decodes the dragged rows and moves the zones. It returns false without changing anything when
// the data is unusable.
bool TSCanvasViewController::tableViewAcceptDrop(const QMimeData* data, int row, DropOperation operation)
{
    if (operation == DropOperation::On || !data || !data->hasFormat(zoneTableDragType))
        return false;
    const std::optional<TSIndexSet> dragged = indexSetFromDragData(data->data(zoneTableDragType));
    if (!dragged || dragged->isEmpty())
        return false;
    const qsizetype count = zones().size();
    // The rows come from the drag data, not from this list, so they may not fit it. One position
    // past the end rejects the whole drop.
    if (dragged->lastIndex() >= count)
        return false;
    const qsizetype r = std::clamp<qsizetype>(row, 0, count);
    // Dragged rows above the drop point leave gaps that pull the target up. With zones A to E,
    // dragging rows 1 and 3 to row 4 counts two such rows, so they land at 2 and 3: A, C, B, D, E.
    const qsizetype below = dragged->countOfIndexesInRange(0, r);
    moveZonesFromIndexes(*dragged, TSIndexSet::fromRange(r - below, dragged->count()));
    m_undoManager.setActionName(L("TS_MOVE", "Move"));
    return true;
}

// ---------------------------------------------------------------- size and magnification

void TSCanvasViewController::setMagnificationAction()
{
    if (!m_zoomPopUpButton)
        return;
    // Turns the percentage into a factor, so 75 is stored as 0.75. The Fit item gives 0, which
    // zoomCanvasToMagnification treats as fitting.
    const double value = m_zoomPopUpButton->currentData().toInt() * 0.01;
    TSUserDefaults::standardUserDefaults().setDouble(value, magnificationKey);
    zoomCanvasToMagnification(value);
}

void TSCanvasViewController::zoomCanvasToMagnification(double magnification)
{
    if (!m_scrollView)
        return;
    if (magnification <= 0)
        m_scrollView->zoomToFit();
    else
        m_scrollView->setMagnification(magnification);
    updateCanvas();
}

void TSCanvasViewController::restoreLastCanvasMagnification()
{
    const double value = TSUserDefaults::standardUserDefaults().doubleForKey(magnificationKey);
    if (m_zoomPopUpButton) {
        // The way back from factor to percentage: 0.75 gives 75, which finds its item. A stored
        // value without an item leaves the pop-up as it is but is still applied to the canvas.
        const int item = m_zoomPopUpButton->findData(int(value * 100));
        if (item >= 0)
            m_zoomPopUpButton->setCurrentIndex(item);
    }
    zoomCanvasToMagnification(value);
}

// The canvas and the scroll view get the new size before the zoom is restored, because fitting has
// to be worked out from the new document size.
void TSCanvasViewController::updateCanvasSize()
{
    if (!m_canvas || !m_scrollView)
        return;
    const QSizeF size = canvasSize();
    m_canvas->setBoundsSize(size);
    m_scrollView->setDocumentSize(size.toSize());
    restoreLastCanvasMagnification();
}

void TSCanvasViewController::updateCanvas()
{
    if (m_canvas)
        m_canvas->setNeedsDisplay();
}

void TSCanvasViewController::canvasScrollViewFrameChangedNotification()
{
    // Fitting depends on the window size and is redone when the frame changes. A fixed zoom chosen
    // by the user is left alone.
    if (TSUserDefaults::standardUserDefaults().doubleForKey(magnificationKey) <= 0 && m_scrollView)
        m_scrollView->zoomToFit();
}

// ---------------------------------------------------------------- shown

void TSCanvasViewController::viewDidAppear()
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    // The hint needs an empty list and an unset flag. If zones exist at the first visit, the flag
    // stays unset, so the hint can still come at a later visit with an empty list.
    if (zones().isEmpty() && !defaults.boolForKey(firstVisitKey)) {
        m_hint = AddPopOverViewController::initWith(L("TS_ZONES", "Zones"), m_addButton);
        m_hint->showPopOver();
        defaults.setBool(true, firstVisitKey);
    }
    m_backgroundCached = false;
    m_backgroundImage = QImage();
    // The list may have been reloaded for another sport.
    m_tableModel->reload();
    startObservingZoneElements();
    // Clipping follows the reload, because the new list may be shorter than the one the selection
    // was made in. The sync after it is needed even if nothing was clipped, since the reload
    // emptied the table's selection.
    clipSelection();
    syncTableSelection();
    updateCanvas();
}

#include "moc_TSCanvasViewController.cpp"
