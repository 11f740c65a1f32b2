/*
 * Shows the cues of a playlist document as a list, edits them and fires them. The model keeps no
 * rows of its own and asks the controller for them, while drops, the add button and the row menu
 * end in changes to the document's nodes. Those changes are grouped for undo when there is a
 * manager, then reloadRows() resets the model, restores the selection by cue and builds a widget
 * for each row. Undo and redo return through the manager's checkpoint notification, which queues
 * the same reload. Until a document is set there are no rows and imports are refused.
 */
#include "TSCueSheetController.h"

#include "TSAudioCue.h"
#include "TSCueInspectorController.h"
#include "TSDocumentCue.h"
#include "TSFileDialogs.h"
#include "TSImportHelper.h"
#include "TSLiveDataSlideCue.h"
#include "TSLiveVideoCue.h"
#include "TSLiveVideoElement.h"
#include "TSLocalizedString.h"
#include "TSMediaCue.h"
#include "TSMessageCue.h"
#include "TSModuleLayoutWindowController.h"
#include "TSPaths.h"
#include "TSPlayerSlideCue.h"
#include "TSPlaylistDocument.h"
#include "TSPresentationDocument.h"
#include "TSPropCue.h"
#include "TSRendererHelper.h"
#include "TSRowViews.h"
#include "TSTableView.h"
#include "TSTransition.h"
#include "TSUndoCheckpoint.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"
#include "TivAudioBinController.h"
#include "TivDocumentController.h"
#include "TSPropertyList.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include "TSNoZoneAlert.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcCueSheet, "app.cuesheet")

namespace {

// The English text is decoded as UTF-8 because some of it lies outside Latin-1, such as the curly
// quotes in the message built by editCueAtRow().
QString text(const char* key, const char* english)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(english));
}

// The six kinds of cue the sheet takes, by pasteboard type.
struct CueKind {
    QString type;
    // Turns the dropped data into a cue; cuesFromMimeData() skips a null result.
    std::function<TSPlaylistNode::Child(const QVariant&)> read;
};

// Built on first use and kept for the life of the program, so the reference stays valid. The order
// of the list is also the order in which cuesFromMimeData() produces cues when one drop carries
// several kinds.
const QList<CueKind>& cueKinds()
{
    static const QList<CueKind> kinds = [] {
        QList<CueKind> list;
        // The tag carries a cue type as an argument without constructing a cue; the lambda
        // recovers it as T, so the format name and the reader cannot come from different types.
        auto add = [&list](auto tag) {
            using T = typename decltype(tag)::type;
            list.append({T::pasteboardType(), [](const QVariant& data) -> TSPlaylistNode::Child {
                             return TSCue::initWithPasteboardPropertyList<T>(data, T::pasteboardType());
                         }});
        };
        add(std::type_identity<TSMediaCue>());
        add(std::type_identity<TSAudioCue>());
        add(std::type_identity<TSPropCue>());
        add(std::type_identity<TSPlayerSlideCue>());
        add(std::type_identity<TSLiveDataSlideCue>());
        add(std::type_identity<TSLiveVideoCue>());
        return list;
    }();
    return kinds;
}

// Writes the indexes in decimal with a bar between them, the form indexesFromString() reads back.
QString indexString(const TSIndexSet& indexes)
{
    QStringList parts;
    for (qsizetype index : indexes)
        parts.append(QString::number(index));
    return parts.join(QLatin1Char('|'));
}

// Reads the bar-separated form and drops what is not a row number. "3||x|-1|7" gives 3 and 7: the
// empty part is skipped by the split, "x" fails to convert and -1 is negative. An empty string
// gives an empty set, which performDragFromIndexes() refuses.
TSIndexSet indexesFromString(const QString& string)
{
    TSIndexSet set;
    for (const QString& part : string.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 index = part.toLongLong(&ok);
        if (ok && index >= 0)
            set.addIndex(index);
    }
    return set;
}

// The cue's own zone, for the kinds that have one; a null string otherwise.
QString targetZoneOf(const TSPlaylistNode::Child& cue)
{
    if (auto media = std::dynamic_pointer_cast<TSMediaCue>(cue))
        return media->targetZoneUUID();
    if (auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(cue))
        return live->targetZoneUUID();
    return QString();
}

// Asked separately from targetZoneOf(), because an empty zone there can mean either a kind without
// zones or a cue whose zone is not set yet.
bool hasTargetZone(const TSPlaylistNode::Child& cue)
{
    return std::dynamic_pointer_cast<TSMediaCue>(cue) || std::dynamic_pointer_cast<TSLiveVideoCue>(cue);
}

} // namespace

// Model.

TSCueSheetModel::TSCueSheetModel(TSCueSheetController* sheet) : QAbstractListModel(sheet), m_sheet(sheet) {}

// The list is flat, so a valid parent has no children. The count is read live from the controller,
// which is why each change to the nodes has to be followed by a model reset.
int TSCueSheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_sheet->numberOfRows(); }

QVariant TSCueSheetModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    if (auto cue = TSPlaylistCueCast(m_sheet->cueAtRow(index.row())))
        return cue->displayName();
    return QVariant();
}

Qt::ItemFlags TSCueSheetModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space around the rows. Without the drop flag here Qt would
    // refuse drops between rows and below the last one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

// These are the formats that validateDrop() and acceptDrop() look for; a kind added to cueKinds()
// reaches all three.
QStringList TSCueSheetModel::mimeTypes() const
{
    QStringList types{QStringLiteral("text/uri-list"), TSCueSheetTableViewDragIndexesType};
    for (const CueKind& kind : cueKinds())
        types.append(kind.type);
    return types;
}

// Positions travel, not cues, so they have to be read against the same row order that was current
// when the drag began. The caller owns the returned object.
QMimeData* TSCueSheetModel::mimeData(const QModelIndexList& indexes) const
{
    TSIndexSet rows;
    for (const QModelIndex& index : indexes)
        rows.addIndex(index.row());
    auto* data = new QMimeData;
    data->setData(TSCueSheetTableViewDragIndexesType, indexString(rows).toUtf8());
    return data;
}

namespace {
// Turns Qt's drop position into an insertion row. With 5 rows, a drop onto row 2 has a valid
// parent and gives 2, a drop in the gap before row 3 gives 3, and a drop on the empty area arrives
// as row -1 without a parent and gives 5, the end.
qint64 dropRow(int row, const QModelIndex& parent, int count)
{
    if (parent.isValid())
        return parent.row(); // onto a row: above it
    return row < 0 ? count : row;
}
bool fromSheet(const QMimeData* data) { return data && data->hasFormat(TSCueSheetTableViewDragIndexesType); }
} // namespace

// The position is ignored: data that may be dropped at one place in the sheet may be dropped at
// every place.
bool TSCueSheetModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    return m_sheet->validateDrop(data, fromSheet(data)) != Qt::IgnoreAction;
}

bool TSCueSheetModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    // The row is worked out before acceptDrop() runs, because the edit changes the row count.
    const qint64 at = dropRow(row, parent, rowCount());
    const bool own = fromSheet(data);
    // Rows of the sheet move here: answering false keeps the view from removing the dragged rows itself.
    return m_sheet->acceptDrop(data, at, own) && !own;
}

// Controller.

TSCueSheetController::TSCueSheetController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TSCueSheetController"));
    m_model = new TSCueSheetModel(this);
    m_tableView = new TSTableView(this);
    m_tableView->setObjectName(QStringLiteral("cueSheetTableView"));
    // The controller is a widget and not an item model, so the table does not take a model from
    // it; the model is set separately.
    m_tableView->setDataSource(this);
    m_tableView->setModel(m_model);
    m_tableView->setDelegate(this);
    m_tableView->horizontalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->verticalHeader()->hide();
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setDragEnabled(true);
    m_tableView->setAcceptDrops(true);
    m_tableView->setDropIndicatorShown(true);
    m_tableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_tableView->setDefaultDropAction(Qt::CopyAction);
    // Rows move within the sheet; the drag carries nothing for other views.
    m_tableView->setLocalDraggingSourceOperationMask(Qt::MoveAction);
    // Without tracking, Qt reports mouse moves only while a button is held, so hovering over the
    // rows would go unnoticed.
    m_tableView->setMouseTracking(true);
    // Has to come after setModel(), which creates the selection model. Giving the table another
    // model later would replace that object and leave this connection on the old one.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { rememberSelectedCues(); });
    m_addButton = new QPushButton(QStringLiteral("+"), this);
    m_addButton->setObjectName(QStringLiteral("cueSheetAddButton"));
    m_addButton->setToolTip(text("TS_ADD_MEDIA", "Add media files"));
    m_addButton->setFixedWidth(28);
    connect(m_addButton, &QPushButton::clicked, this, &TSCueSheetController::addButtonAction);
    // A document's row opens it in the slide editor.
    connect(m_tableView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            editCueAtRow(index.row());
    });
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 2, 4, 4);
    buttons->addWidget(m_addButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tableView);
    layout->addLayout(buttons);

    QPointer<TSCueSheetController> self(this);
    // No sender is named, so checkpoints of every undo manager arrive here; the comparison further
    // down picks out the one of the current document.
    m_checkpoint = TSNotificationCenter::defaultCenter().addObserverForName(
        TSUndoManagerCheckpointNotification, nullptr, [self](const TSNotification& n) {
            if (!self)
                return;
            // Queued so that the reload runs after the code that posted the checkpoint has
            // returned, and not in the middle of its work. The manager is compared only when the
            // call runs, so a checkpoint of a document that was replaced in the meantime is
            // dropped.
            QMetaObject::invokeMethod(self, [self, manager = n.object] {
                if (self && manager && manager == self->undoManager())
                    self->reloadRows();
            }, Qt::QueuedConnection);
        });
}

TSCueSheetController::~TSCueSheetController() = default;

// The functions are called anew by each dataPath(), so a changed folder or sport counts from the
// next loadDataFile(); nothing reloads by itself here.
void TSCueSheetController::setDataPathProviders(std::function<QString()> userDataPath, std::function<QString()> sportsName)
{
    m_userDataPath = std::move(userDataPath);
    m_sportsName = std::move(sportsName);
}

// Builds the path of the sport's playlist file. Folder "/data/" and sport "Ice Hockey" give
// "/data/IceHockeyPlaylist" plus the playlist extension: cleanPath() drops the trailing slash and
// the space is removed. With no sport the file name is just "Playlist" with the extension.
QString TSCueSheetController::dataPath() const
{
    const QString folder = QDir::cleanPath(TSPaths::expandTildeInPath(m_userDataPath ? m_userDataPath() : QString()));
    QString sport = m_sportsName ? m_sportsName() : QString();
    sport.remove(QLatin1Char(' '));
    // The sport's name is the program's own, never a folder.
    sport.remove(QLatin1Char('/'));
    return folder + QLatin1Char('/') + QStringLiteral("%1Playlist").arg(sport) + QLatin1Char('.') + TSPlaylistFileExtension;
}

void TSCueSheetController::loadDataFile()
{
    const QString path = dataPath();
    TivDocumentController& controller = TivDocumentController::sharedDocumentController();
    // A document already open at this path is read again in place, so the sheet and its other
    // users go on sharing one object. If that fails, the error is presented and the sheet keeps
    // the document it had.
    if (std::shared_ptr<TSDocument> open = controller.documentForURL(path)) {
        TSError error;
        if (open->revertToContentsOfURL(path, TSPlaylistDocumentType, &error))
            setPlaylistDoc(std::dynamic_pointer_cast<TSPlaylistDocument>(open));
        else
            controller.presentError(error);
        return;
    }
    // A missing file is written empty first; an unreadable one is set aside, never overwritten.
    TSError error;
    auto document = std::dynamic_pointer_cast<TSPlaylistDocument>(controller.openOrCreateDocumentAtURL(path, TSPlaylistDocumentType, {}, &error));
    if (!document) {
        controller.presentError(error);
        return;
    }
    setPlaylistDoc(document);
}

// Null is allowed and empties the sheet. The selection remembered from the previous document
// matches by cue object, so it does not carry over to a document that holds other cues.
void TSCueSheetController::setPlaylistDoc(const std::shared_ptr<TSPlaylistDocument>& document)
{
    m_playlistDoc = document;
    m_rootNode = document ? document->rootNode() : nullptr;
    reloadRows();
}

// Null when no provider is set; fireCue() hands that null on to the renderer.
std::shared_ptr<TSTransition> TSCueSheetController::defaultTransitionObject() const
{
    return m_defaultTransition ? m_defaultTransition() : nullptr;
}

// Null when there is no document. Callers rely on null passing through: a dynamic pointer cast of
// null is null again, so the kind checks need no test of their own.
TSPlaylistNode::Child TSCueSheetController::cueAtRow(int row) const
{
    const std::shared_ptr<TSPlaylistNode> root = rootNode();
    return root ? root->childAtIndex(row) : nullptr;
}

int TSCueSheetController::numberOfRows() const
{
    const std::shared_ptr<TSPlaylistNode> root = rootNode();
    return root ? int(root->countOfChildren()) : 0;
}

// Null without a document, so each edit tests it before opening a group and again before closing
// it.
TSUndoManager* TSCueSheetController::undoManager() const { return m_playlistDoc ? m_playlistDoc->undoManager() : nullptr; }

// Rows.

QWidget* TSCueSheetController::makeRowView(int row)
{
    const TSPlaylistNode::Child item = cueAtRow(row);
    // Created without a parent: reloadRows() passes the cell to setIndexWidget(), and the table
    // owns it from then on.
    auto* cell = new TSCueSheetTableCellView;
    cell->setObjectName(QStringLiteral("cueSheetItem"));
    cell->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* name = new QLabel(cell);
    name->setObjectName(QStringLiteral("cueName"));
    auto cue = TSPlaylistCueCast(item);
    name->setText(cue ? cue->displayName() : QString());
    name->setStyleSheet(QStringLiteral("color: white;"));
    auto* zone = new QLabel(cell);
    zone->setObjectName(QStringLiteral("zoneLabel"));
    if (hasTargetZone(item)) {
        // A cue of a kind with zones gets a badge even if the zone controller does not know its
        // zone: "?" on gray. A known zone without a name also shows "?", but keeps its own colour
        // when that is valid.
        const std::shared_ptr<TSZoneElement> element = TSZoneController::sharedController().zoneForUUID(targetZoneOf(item));
        const QString zoneName = element && !element->displayName().isEmpty() ? element->displayName() : QStringLiteral("?");
        QColor fill = element ? element->fillColor() : QColor();
        if (!fill.isValid())
            fill = Qt::gray;
        zone->setText(zoneName);
        // HexArgb keeps the alpha of the zone's colour: red at alpha 128 becomes #80ff0000. The
        // default form of name() would drop it and paint the badge opaque.
        zone->setStyleSheet(QStringLiteral("background-color: %1; color: white; padding: 0 4px; border-radius: 3px;")
                                .arg(fill.name(QColor::HexArgb)));
    } else {
        zone->hide();
    }
    auto* fire = new QPushButton(QStringLiteral("▶"), cell);
    fire->setObjectName(QStringLiteral("fireCueButton"));
    fire->setToolTip(text("TS_FIRE_CUE", "Fire"));
    fire->setFixedSize(24, 18);
    fire->hide();
    // The button is tied to the cue and not to the row number, so it fires the right cue even if
    // rows have shifted. The weak pointer keeps a removed cue from being held alive by its row,
    // and a click after the cue is gone does nothing.
    std::weak_ptr<TSObject> weak = item;
    connect(fire, &QPushButton::clicked, this, [this, weak] {
        if (auto target = weak.lock())
            fireCue(target);
    });
    cell->setLabelField(zone);
    cell->setFireCueButton(fire);
    layout->addWidget(name, 1);
    layout->addWidget(zone);
    layout->addWidget(fire);
    return cell;
}

// Runs on each selection change. Cues are kept instead of rows because rows shift on insert, move
// and undo, and weakly so that this memory does not keep deleted cues alive.
void TSCueSheetController::rememberSelectedCues()
{
    m_selectedCues.clear();
    for (int row : m_tableView->selectedRowIndexes())
        if (const TSPlaylistNode::Child cue = cueAtRow(row))
            m_selectedCues.push_back(cue);
}

void TSCueSheetController::reloadRows()
{
    // The cues that stay keep their selection, wherever they now are (an
    // undone move puts them back, and the highlight goes with them).
    const std::vector<std::weak_ptr<TSObject>> selected = m_selectedCues;
    // The copy has to be taken before this point, because selection changes from here on rewrite
    // m_selectedCues through rememberSelectedCues().
    m_model->reset();
    const int rows = numberOfRows();
    QList<int> kept;
    for (int row = 0; row < rows; ++row) {
        const TSPlaylistNode::Child cue = cueAtRow(row);
        // The test on cue matters: an expired pointer locks to null and would otherwise equal a
        // null cue. The break keeps a row from being listed twice. If the selected cue moved from
        // row 1 to row 3, only 3 ends up in kept.
        for (const auto& was : selected)
            if (cue && was.lock() == cue) {
                kept.append(row);
                break;
            }
    }
    // Forgets cues that have left the list even when nothing is selected again. If something is,
    // the selection signal fills the memory anew.
    m_selectedCues.clear();
    if (!kept.isEmpty())
        m_tableView->selectRowIndexes(kept, false);
    // Widgets are made anew for all rows, since names, zone names and colours may have changed;
    // setIndexWidget() deletes the widget a row had before.
    for (int row = 0; row < rows; ++row)
        m_tableView->setIndexWidget(m_model->index(row, 0), makeRowView(row));
    emit rowsReloaded();
}

// Firing.

void TSCueSheetController::fireCueAtRow(int row) { fireCue(cueAtRow(row)); }

// The first cast that succeeds decides, and each branch returns, so only a kind without a branch
// reaches the warning and the beep. A null item, an absent audio bin and an unset props or live
// data controller end quietly.
void TSCueSheetController::fireCue(const TSPlaylistNode::Child& item)
{
    if (!item)
        return;
    TSZoneController& zones = TSZoneController::sharedController();
    // Looks up the cue's own zone first and falls back to the zone of the playlist's root node.
    // The result is null only when neither is known, and then the callers show the alert.
    auto zoneFor = [&](const QString& own) {
        std::shared_ptr<TSZoneElement> zone = zones.zoneForUUID(own);
        if (!zone)
            if (const std::shared_ptr<TSPlaylistNode> root = rootNode())
                zone = zones.zoneForUUID(root->targetZoneUUID());
        return zone;
    };
    if (auto media = std::dynamic_pointer_cast<TSMediaCue>(item)) {
        const std::shared_ptr<TSShapeElement> element = media->element();
        const QUrl source = element ? element->source() : QUrl();
        // Checked before the zone, so a cue whose file has disappeared stops silently and does not
        // raise the zone alert.
        if (source.isEmpty() || !QFileInfo::exists(source.toLocalFile()))
            return;
        const std::shared_ptr<TSZoneElement> zone = zoneFor(media->targetZoneUUID());
        if (!zone) {
            qCWarning(lcCueSheet) << "Can't trigger media without a zone!";
            TSNoZoneAlert::show(window());
            return;
        }
        std::shared_ptr<TSTransition> transition;
        // A copy is passed on, so the cue's own transition object stays out of the renderer's
        // hands. The default replaces it only when the copy's type is -1; a cue without a
        // transition object sends null, not the default.
        if (const std::shared_ptr<TSTransition> own = media->transitionObject()) {
            transition = own->copy();
            if (transition && transition->transitionType() == -1)
                transition = defaultTransitionObject();
        }
        TSRendererHelper* renderer = TSRendererHelper::instance();
        const QRectF bounds = zone->bounds();
        // A zone whose bounds equal a default-constructed rectangle is sent without one. All four
        // values count: a zero-sized rectangle at 10, 10 still goes out as bounds.
        if (bounds == QRectF())
            renderer->triggerBackground(int(zone->layerIndex()), media, transition, std::nullopt, true);
        else
            renderer->triggerBackground(int(zone->layerIndex()), media, transition, bounds);
        // Done after the trigger, so observers of the notification find the renderer already
        // updated.
        if (media->behavior() == 2) {
            renderer->setForegroundIsCurrent(true);
            TSNotificationCenter::defaultCenter().post(TSPresentationVideoTriggered, this);
        }
        return;
    }
    if (auto audio = std::dynamic_pointer_cast<TSAudioCue>(item)) {
        if (TivAudioBinController* bin = TivAudioBinController::sharedAudioController())
            bin->playAudioCue(audio);
        return;
    }
    if (auto prop = std::dynamic_pointer_cast<TSPropCue>(item)) {
        if (m_propsController)
            m_propsController->triggerWithUUID(prop->propUUID());
        return;
    }
    if (auto liveData = std::dynamic_pointer_cast<TSLiveDataSlideCue>(item)) {
        if (m_liveDataController)
            m_liveDataController->triggerWithUUID(liveData->liveDataUUID());
        return;
    }
    if (auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(item)) {
        const std::shared_ptr<TSZoneElement> zone = zoneFor(live->targetZoneUUID());
        if (!zone) {
            qCWarning(lcCueSheet) << "no target zone for trigger";
            TSNoZoneAlert::show(window());
            return;
        }
        const std::shared_ptr<TSLiveVideoElement> element = live->element();
        // Tested after the zone, so a live video cue that lacks both reports the missing zone.
        if (!element)
            return;
        // The audio flag is true only when an audio source ID is set. Unlike the media branch, the
        // zone's bounds are passed as they are, even when empty.
        TSRendererHelper::instance()->triggerLiveVideoOnLayer(1, int(zone->layerIndex()), element->videoSourceID(),
                                                              element->audioSourceID(), int(element->videoFormatIndex()),
                                                              !element->audioSourceID().isEmpty(),
                                                              element->preserveAspectRatio() ? 0 : 2, zone->bounds());
        return;
    }
    if (auto message = std::dynamic_pointer_cast<TSMessageCue>(item)) {
        TSMessageCue::fire(message);
        return;
    }
    qCWarning(lcCueSheet, "%s UNHANDLED CUE TYPE: %s", "-[TSCueSheetController fireCueAction:]",
              qPrintable(item->className()));
    QApplication::beep();
}

// Adding.

void TSCueSheetController::addButtonAction()
{
    const QString folderKey = QStringLiteral("TSLastMediaDirectory");
    // The panel belongs to the window and opens without blocking, so it can outlast this
    // controller; the callback therefore checks a guarded pointer. It deletes itself on closing.
    auto* panel = new QFileDialog(window(), text("TS_ADD_MEDIA", "Add media files"), TSFileDialogs::startDirectory(folderKey));
    panel->setObjectName(QStringLiteral("cueSheetOpenPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::ExistingFiles);
    // Types "png" and "mov" would make the filter "Media files (*.png *.mov)".
    QStringList patterns;
    for (const QString& type : TSImportHelper::videoImageAudioFileTypes())
        patterns.append(QStringLiteral("*.") + type);
    // The second filter is needed for presentations: performFilepathsImport() takes them, but the
    // patterns come only from the video, image and audio types.
    panel->setNameFilters({text("TS_MEDIA_FILES", "Media files") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'),
                           text("TS_ALL_FILES", "All files") + QStringLiteral(" (*)")});
    QPointer<TSCueSheetController> self(this);
    TSFileDialogs::whenAccepted(panel, [self, folderKey](const QStringList& files) {
        TSFileDialogs::rememberDirectory(folderKey, files.first());
        // NotFoundRow makes performCuesImport() append, so added files land at the end whatever is
        // selected.
        if (self)
            self->performFilepathsImport(ValidFilesFromImport(files), NotFoundRow);
    });
    panel->open();
}

// Unsupported files are logged and skipped without stopping the rest. An image, a text file and a
// sound dropped at row 2 give two cues, at rows 2 and 3. The answer is false when no path yields a
// cue, and the list is then left unchanged.
bool TSCueSheetController::performFilepathsImport(const QStringList& paths, qint64 row)
{
    TSPlaylistNode::ChildList cues;
    for (const QString& path : paths) {
        const int kind = ImportFileTypeForPath(path);
        TSPlaylistNode::Child cue;
        if (kind == TSImportFileTypeImage || kind == TSImportFileTypeVideo)
            cue = TSMediaCue::initWithFilePath(path);
        else if (kind == TSImportFileTypeAudio)
            cue = TSAudioCue::initWithFilePath(path);
        else if (kind == ImportFileTypePresentation
                 && TivDocumentController::sharedDocumentController().typeForContentsOfURL(path) == TSPresentationDocumentType)
            cue = TSDocumentCue::initWithFilePath(path); // older formats would be rewritten by the editor's save
        if (cue)
            cues.append(cue);
        else
            qCWarning(lcCueSheet).noquote() << "ignoring unsupported dragged file path:" << path;
    }
    return cues.isEmpty() ? false : performCuesImport(cues, row);
}

// Common last step of file imports, dropped cues and insertCueAfterSelection(). False means
// nothing was inserted, because there were no cues or no document.
bool TSCueSheetController::performCuesImport(const TSPlaylistNode::ChildList& cues, qint64 row)
{
    const std::shared_ptr<TSPlaylistNode> root = rootNode();
    if (cues.isEmpty() || !root)
        return false;
    // A cue without a target zone takes the one it carried from its source, which is then cleared
    // so it is not applied again. If that is empty too, the target stays empty and fireCue() falls
    // back to the root node's zone. This happens before the undo group opens and before the cues
    // join the list.
    for (const TSPlaylistNode::Child& item : cues) {
        if (auto media = std::dynamic_pointer_cast<TSMediaCue>(item); media && media->targetZoneUUID().isEmpty()) {
            media->setTargetZoneUUID(media->parentZoneUUIDForPasteboard());
            media->setParentZoneUUIDForPasteboard(QString());
        } else if (auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(item); live && live->targetZoneUUID().isEmpty()) {
            live->setTargetZoneUUID(live->parentZoneUUIDForPasteboard());
            live->setParentZoneUUIDForPasteboard(QString());
        }
    }
    TSUndoManager* undo = undoManager();
    // The group makes the whole insertion one undo step, however many cues it brings.
    if (undo)
        undo->beginUndoGrouping();
    const qint64 count = root->countOfChildren();
    // Any row that is not a valid insertion point means the end. With 5 children, 2 inserts before
    // the third cue, 5 appends, and -1, 9 or NotFoundRow become 5.
    const qint64 at = (row < NotFoundRow && row >= 0 && row <= count) ? row : count;
    root->insertChildrenAtIndex(cues, at);
    if (undo)
        undo->endUndoGrouping();
    reloadRows();
    return true;
}

void TSCueSheetController::insertCueAfterSelection(const TSPlaylistNode::Child& cue)
{
    const QList<int> selected = m_tableView->selectedRowIndexes();
    // With rows 1 and 3 selected the cue goes to row 4, after the lowest one on screen; with no
    // selection it goes to the end.
    const qint64 row = selected.isEmpty() ? NotFoundRow : *std::max_element(selected.begin(), selected.end()) + 1;
    if (!performCuesImport({cue}, row))
        return;
    const std::shared_ptr<TSPlaylistNode> root = rootNode();
    // The cue is looked up by identity, since the import decides its final row. The rows were
    // already reloaded by then, so the selection and the scrolling act on the new model.
    const qint64 at = root ? root->indexOfChild(cue.get()) : -1;
    if (at >= 0) {
        m_tableView->selectRowIndexes({int(at)}, false);
        m_tableView->scrollTo(m_model->index(int(at), 0));
    }
}

void TSCueSheetController::editCueAtRow(int row)
{
    // Only document cues can be edited; a double click on another kind does nothing.
    auto cue = std::dynamic_pointer_cast<TSDocumentCue>(cueAtRow(row));
    if (!cue)
        return;
    // The document is opened on the first edit and kept on the cue, so later edits reuse it. It is
    // stored only on success, so a failed opening is tried again next time.
    if (!cue->document()) {
        TivDocumentController& controller = TivDocumentController::sharedDocumentController();
        std::shared_ptr<TSDocument> opened;
        TSError failure;
        // The callback writes to local variables by reference and they are read straight after, so
        // this relies on the callback running before the call returns.
        controller.openDocumentWithContentsOfURL(cue->filePath(), false,
                                                 [&](std::shared_ptr<TSDocument> document, bool, const TSError& error) {
                                                     opened = std::move(document);
                                                     failure = error;
                                                 });
        auto presentation = std::dynamic_pointer_cast<TSPresentationDocument>(opened);
        if (!presentation) {
            qCWarning(lcCueSheet).noquote() << "the document of the cue could not be opened:" << cue->filePath();
            // Code 0 means no error was reported although no presentation came back, for example
            // because another class of document was opened. A message with the file's name is then
            // made up, so the user does not get an empty error.
            if (failure.code() == 0)
                failure = TSError::withDescription(TSCocoaErrorDomain, TSFileReadUnknownError,
                                                   text("TS_DOCUMENT_NOT_OPENED", "The document “%1” could not be opened.")
                                                       .arg(QFileInfo(cue->filePath()).fileName()));
            // A presenter that was set replaces the document controller's own error display.
            if (m_errorPresenter)
                m_errorPresenter(failure);
            else
                controller.presentError(failure);
            return;
        }
        cue->setDocument(presentation);
    }
    // The shell opens it in the slide editor, at its first slide.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSEditSlidesDocument"), cue.get(),
                                               {{QStringLiteral("type"), qint64(0)},
                                                {QStringLiteral("index"), qint64(0)},
                                                {QStringLiteral("cue"), QVariant::fromValue(cue)}});
}

// Moves rows within the sheet as one undo step. A row equal to the child count means the end and
// is allowed; anything beyond it, an empty set or a missing document is refused before a group is
// opened.
bool TSCueSheetController::performDragFromIndexes(const TSIndexSet& indexes, qint64 row)
{
    const std::shared_ptr<TSPlaylistNode> root = rootNode();
    if (!root || row > root->countOfChildren() || indexes.isEmpty())
        return false;
    // The rows moved stay selected where they land (not the positions they left).
    QList<const TSObject*> moved;
    // Bare pointers are enough, because they are only compared after the move and not followed.
    for (qsizetype index : indexes)
        if (const TSPlaylistNode::Child cue = cueAtRow(int(index)))
            moved.append(cue.get());
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    root->moveChildrenAtIndexes(indexes, row);
    if (undo)
        undo->endUndoGrouping();
    reloadRows();
    QList<int> landed;
    // Finds where the moved cues ended up. With A, B, C, D and rows 0 and 1 dropped at row 4, the
    // order becomes C, D, A, B and landed holds 2 and 3.
    for (int r = 0; r < numberOfRows(); ++r)
        if (moved.contains(cueAtRow(r).get()))
            landed.append(r);
    // reloadRows() has just restored the earlier selection; it is replaced by exactly the cues
    // that were dragged.
    m_tableView->clearSelection();
    if (!landed.isEmpty())
        m_tableView->selectRowIndexes(landed, false);
    return true;
}

void TSCueSheetController::deleteSelection()
{
    const std::shared_ptr<TSPlaylistNode> root = rootNode();
    if (!root)
        return;
    // All rows are gathered first and removed in one call; removing them one by one would shift
    // the numbers still to come.
    TSIndexSet rows;
    for (int row : m_tableView->selectedRowIndexes())
        rows.addIndex(row);
    if (rows.isEmpty())
        return;
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    root->removeChildrenAtIndexes(rows);
    if (undo)
        undo->endUndoGrouping();
    // Clearing the selection also empties m_selectedCues through the selection signal, so the
    // reload has nothing to select again.
    m_tableView->clearSelection();
    reloadRows();
}

void TSCueSheetController::listDelete(QObject*) { deleteSelection(); }

// Gives all selected media and live video cues the same zone in one undo step and passes over the
// other kinds. A null zone, which the menu sends when its zone has since been deleted, changes
// nothing.
void TSCueSheetController::changeTarget(const std::shared_ptr<TSZoneElement>& zone)
{
    if (!zone)
        return;
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    for (int row : m_tableView->selectedRowIndexes()) {
        const TSPlaylistNode::Child item = cueAtRow(row);
        if (auto media = std::dynamic_pointer_cast<TSMediaCue>(item))
            media->setTargetZoneUUID(zone->UUID());
        else if (auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(item))
            live->setTargetZoneUUID(zone->UUID());
    }
    if (undo)
        undo->endUndoGrouping();
    // Redraws the zone badges; the cues stay selected because they are matched by object.
    reloadRows();
}

void TSCueSheetController::openCueInspector()
{
    QList<std::shared_ptr<TSCue>> cues;
    for (int row : m_tableView->selectedRowIndexes())
        if (auto cue = std::dynamic_pointer_cast<TSCue>(cueAtRow(row)))
            cues.append(cue);
    if (!cues.isEmpty())
        TSCueInspectorController::sharedInspectorController()->inspectCues(cues);
}

// Built afresh on each call, so the zones and their check marks match the selection of that
// moment. The sheet is the menu's parent, which deletes it with the sheet at the latest.
QMenu* TSCueSheetController::contextualMenu(QObject*)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("cueSheetRowMenu"));
    menu->setToolTipsVisible(true);
    QAction* inspector = menu->addAction(text("TS_CUE_INSPECTOR", "Cue Inspector"));
    inspector->setObjectName(QStringLiteral("openCueInspector"));
    connect(inspector, &QAction::triggered, this, &TSCueSheetController::openCueInspector);
    QMenu* zones = menu->addMenu(text("TS_ZONE", "Zone"));
    zones->setObjectName(QStringLiteral("cueSheetZoneMenu"));
    // Collects the distinct zones of the selection, leaving out kinds that have none. Cues in
    // zones A, A and B give two entries, so A and B are both checked and marked as mixed; cues all
    // in A give one entry, and A is checked without the mark.
    QSet<QString> targets;
    for (int row : m_tableView->selectedRowIndexes()) {
        const TSPlaylistNode::Child item = cueAtRow(row);
        if (hasTargetZone(item))
            targets.insert(targetZoneOf(item));
    }
    for (const std::shared_ptr<TSZoneElement>& zone : TSZoneController::sharedController().zones()) {
        if (!zone)
            continue;
        QAction* item = zones->addAction(zone->displayName().isEmpty() ? QStringLiteral("?") : zone->displayName());
        item->setCheckable(true);
        const bool in = targets.contains(zone->UUID());
        item->setChecked(in);
        // Mixed (several zones among the selection) shows as checked with a note.
        if (in && targets.size() > 1) {
            item->setProperty("mixedState", true);
            item->setText(item->text() + QStringLiteral(" –"));
        }
        // The zone may be deleted while the menu is open; the weak pointer then yields null and
        // changeTarget() ignores it. The item's check state is not consulted, so choosing a mixed
        // zone brings the whole selection to it.
        std::weak_ptr<TSZoneElement> weak = zone;
        connect(item, &QAction::triggered, this, [this, weak] { changeTarget(weak.lock()); });
    }
    menu->addSeparator();
    QAction* remove = menu->addAction(text("TS_DELETE", "Delete"));
    remove->setObjectName(QStringLiteral("cueSheetDelete"));
    connect(remove, &QAction::triggered, this, &TSCueSheetController::deleteSelection);
    return menu;
}

// Drag and drop.

QStringList TSCueSheetController::filesFromMimeData(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return ValidFilesFromImport(paths);
}

// Gives at most one cue per kind, in the order of cueKinds() and not in the order of the data's
// formats. Data that does not read as its kind is left out.
TSPlaylistNode::ChildList TSCueSheetController::cuesFromMimeData(const QMimeData* data)
{
    TSPlaylistNode::ChildList cues;
    for (const CueKind& kind : cueKinds())
        if (data->hasFormat(kind.type))
            if (TSPlaylistNode::Child cue = kind.read(data->data(kind.type)))
                cues.append(cue);
    return cues;
}

// Own rows are tested first and are moved; everything else is copied. Cue data is judged by its
// format alone and read only on the drop, so a drop allowed here can still be refused there. File
// URLs count only if at least one importable file is among them.
Qt::DropAction TSCueSheetController::validateDrop(const QMimeData* data, bool fromOwnTable) const
{
    if (!data)
        return Qt::IgnoreAction;
    if (fromOwnTable)
        return Qt::MoveAction;
    for (const CueKind& kind : cueKinds())
        if (data->hasFormat(kind.type))
            return Qt::CopyAction;
    if (data->hasUrls())
        return filesFromMimeData(data).isEmpty() ? Qt::IgnoreAction : Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool TSCueSheetController::acceptDrop(const QMimeData* data, qint64 row, bool fromOwnTable)
{
    if (!data)
        return false;
    if (fromOwnTable)
        return performDragFromIndexes(indexesFromString(QString::fromUtf8(data->data(TSCueSheetTableViewDragIndexesType))), row);
    // Cue data wins over file URLs when a drop has both. If none of it can be read, the URLs are
    // still tried.
    const TSPlaylistNode::ChildList cues = cuesFromMimeData(data);
    if (!cues.isEmpty())
        return performCuesImport(cues, row);
    if (data->hasUrls())
        return performFilepathsImport(filesFromMimeData(data), row);
    return false;
}

#include "moc_TSCueSheetController.cpp"
