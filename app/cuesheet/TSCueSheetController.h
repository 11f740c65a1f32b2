#pragma once

#include "TSListProtocols.h"
#include "TSModuleLayoutWindowController.h"
#include "TSTableView.h"
#include "TSNotificationCenter.h"
#include "TSPlaylistNode.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QMenu;
class QMimeData;
class QPushButton;
class TSError;
class TSModuleLayoutWindowController;
class TSPlaylistDocument;
class TSTableView;
class TSTransition;
class TSUndoManager;
class TSZoneElement;

inline const QString TSCueSheetTableViewDragIndexesType = QStringLiteral("TSCueSheetTableViewDragIndexesType");
inline const QString TSPresentationVideoTriggered = QStringLiteral("TSPresentationVideoTriggered");

class TSCueSheetController;

// The cue sheet's rows: one column, the cues of the sheet's root node.
class TSCueSheetModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TSCueSheetModel(TSCueSheetController* sheet);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    void reset() { beginResetModel(); endResetModel(); }

private:
    TSCueSheetController* m_sheet;
};

// The per-sport cue sheet of the main window: the cues of a playlist
// document kept in the scoreboard bundle as "<Sport>Playlist.tiv6pl", shown
// as a one-column table with a fire button on the hovered row, filled by
// drag and drop and from an open panel, fired through the render bridge,
// the audio bin and the module windows. A document's row (File > New
// Document adds one) opens the document in the slide editor.
class TSCueSheetController : public QWidget, public TSListDeleteHandler, public TSContextualMenuSource, public TSUndoManagerSource {
    Q_OBJECT
public:
    static constexpr qint64 NotFoundRow = std::numeric_limits<qint64>::max();

    explicit TSCueSheetController(QWidget* parent = nullptr);
    ~TSCueSheetController() override;

    // Where the sheet finds the bundle folder and the sport's name (the shell).
    void setDataPathProviders(std::function<QString()> userDataPath, std::function<QString()> sportsName);
    QString dataPath() const;
    void loadDataFile();
    std::shared_ptr<TSPlaylistDocument> playlistDoc() const { return m_playlistDoc; }
    void setPlaylistDoc(const std::shared_ptr<TSPlaylistDocument>& document);
    std::shared_ptr<TSPlaylistNode> rootNode() const { return m_rootNode.lock(); }

    TSModuleLayoutWindowController* propsController() const { return m_propsController; }
    void setPropsController(TSModuleLayoutWindowController* controller) { m_propsController = controller; }
    TSModuleLayoutWindowController* liveDataController() const { return m_liveDataController; }
    void setLiveDataController(TSModuleLayoutWindowController* controller) { m_liveDataController = controller; }
    // The media bin's default transition; none until the media bin gives one.
    void setDefaultTransitionProvider(std::function<std::shared_ptr<TSTransition>()> provider) { m_defaultTransition = std::move(provider); }
    std::shared_ptr<TSTransition> defaultTransitionObject() const;

    TSTableView* tableView() const { return m_tableView; }
    QPushButton* addButton() const { return m_addButton; }
    TSCueSheetModel* model() const { return m_model; }
    TSPlaylistNode::Child cueAtRow(int row) const;
    int numberOfRows() const;

    // Fires the cue of a row (what the row's fire button does).
    void fireCueAtRow(int row);
    void fireCue(const TSPlaylistNode::Child& cue);
    // The open panel for media files (not modal; the chosen files are appended).
    void addButtonAction();
    bool performDragFromIndexes(const TSIndexSet& indexes, qint64 row);
    bool performFilepathsImport(const QStringList& paths, qint64 row);
    bool performCuesImport(const TSPlaylistNode::ChildList& cues, qint64 row);
    // Inserts the cue below the last selected row (at the end without a
    // selection), undoably, and selects its row.
    void insertCueAfterSelection(const TSPlaylistNode::Child& cue);
    // A document cue's row (double click): its document, opened when it is
    // not, in the slide editor; a file that cannot be read is reported.
    void editCueAtRow(int row);
    // Where that report goes (the shell's alert); the document controller's
    // presentation without one.
    void setErrorPresenter(std::function<void(const TSError&)> presenter) { m_errorPresenter = std::move(presenter); }
    void deleteSelection();
    void changeTarget(const std::shared_ptr<TSZoneElement>& zone);

    // Drop rules of the table (row already turned into "above").
    Qt::DropAction validateDrop(const QMimeData* data, bool fromOwnTable) const;
    bool acceptDrop(const QMimeData* data, qint64 row, bool fromOwnTable);

    // The list protocols.
    void listDelete(QObject* sender) override;
    QMenu* contextualMenu(QObject* sender) override;
    // The cue inspector on the cues of the selected rows.
    void openCueInspector();
    TSUndoManager* undoManager() const override;

    // Rebuilds the rows' views (zone labels, fire buttons).
    void reloadRows();

signals:
    void rowsReloaded();

private:
    static TSPlaylistNode::ChildList cuesFromMimeData(const QMimeData* data);
    static QStringList filesFromMimeData(const QMimeData* data);
    QWidget* makeRowView(int row);
    void rememberSelectedCues();

    QPointer<TSTableView> m_tableView;
    // The selected rows' cues, kept by identity across reloads.
    std::vector<std::weak_ptr<TSObject>> m_selectedCues;
    QPushButton* m_addButton = nullptr;
    TSCueSheetModel* m_model = nullptr;
    std::shared_ptr<TSPlaylistDocument> m_playlistDoc;
    std::weak_ptr<TSPlaylistNode> m_rootNode;
    QPointer<TSModuleLayoutWindowController> m_propsController;
    QPointer<TSModuleLayoutWindowController> m_liveDataController;
    std::function<std::shared_ptr<TSTransition>()> m_defaultTransition;
    std::function<QString()> m_userDataPath;
    std::function<QString()> m_sportsName;
    std::function<void(const TSError&)> m_errorPresenter;
    TSNotificationToken m_checkpoint;
};
