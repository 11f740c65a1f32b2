#pragma once

#include "TSAudioHandler.h"
#include "TSNotificationCenter.h"
#include "TSPlaylistController.h"
#include "TSUserDefaults.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QItemSelectionModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QMenu;
class QMimeData;
class QTableView;
class QWidget;
class TSAudioCue;
class TSAudioPlayer;
class TSDispatchQueue;
class TivAudioBinController;

// One sort of the contents: by display name (logical file-name order), by
// artist or by duration text (localised standard order).
struct TSAudioSortDescriptor {
    enum Key { DisplayName, Artist, Duration };
    Key key = DisplayName;
    bool ascending = true;
};

// The rows of the contents table: the displayed list. Files and the bin's
// own rows are dropped here; rows drag as copies.
class TivAudioBinContentsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { CueRole = Qt::UserRole + 1, ArtistRole, DurationRole, BehaviorImageRole, IconNameRole };
    explicit TivAudioBinContentsModel(TivAudioBinController* bin);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    void reload();

private:
    TivAudioBinController* m_bin;
};

// The audio bin: plays audio cues (the bin's rows, the cue sheet's audio cues
// and the sport screens' horns), one song (a track) at a time under the
// transport, with any number of sound effects on top. Starting a song fades
// the older audio out over "TivAudioTransitionTime"; a song ends by its
// playback behaviour (0 stop, 1 loop, 2 next) or by shuffle. Main thread only.
class TivAudioBinController : public TSPlaylistController, public TSAudioHandlerDelegate {
    Q_OBJECT
public:
    explicit TivAudioBinController(QObject* parent = nullptr);
    ~TivAudioBinController() override;

    // The one instance, made on first use (on the main thread).
    static TivAudioBinController* sharedAudioController();
    // "Audio.tiv6pl" in the user-data folder.
    QString dataPath() const override;

    // ---- the view ----
    // Builds the bin's widgets (the interface) for a controller and connects
    // its outlets; registered by the view library at start-up.
    using ViewLoader = std::function<QWidget*(TivAudioBinController* bin)>;
    static void setViewLoader(ViewLoader loader);
    // The bin's view, loaded on the first call (null without a loader).
    QWidget* playlistView();
    // Outlets the loader connects.
    void setOutlineViewOutlet(QTreeView* view) { setPlaylistOutlineView(view); }
    void setContentsTableView(QTableView* view);
    QTableView* playlistContentsTableView() const { return m_contentsTable; }
    TivAudioBinContentsModel* contentsModel() const { return m_contentsModel; }
    QItemSelectionModel* contentsSelectionModel() const { return m_contentsSelection; }
    void addDefaultPlaylists(TSPlaylistDocument& document) override;
    void setPlaylistDoc(const std::shared_ptr<TSPlaylistDocument>& document) override;
    static constexpr double rowHeight = 34;

    // ---- the playlist list ----
    void outlineViewAction(QObject* sender) override;
    void outlineViewHandleDownKey();
    void outlineViewHandleUpKey();
    QMenu* menuForOutlineView(int row) override;
    // The base's, then "TSReloadAudio".
    void addPlaylist();
    void addPlaylistFolder();
    void deleteFromPlaylist();
    void delete_(QObject* sender) override;
    int _validateDrag(const QMimeData* data, const QObject* source, const Node& node, qint64 index) override;
    bool _performDropOperation(const QMimeData* data, const QObject* source, const Node& node, qint64 index) override;
    bool _handleFileDrop(const QMimeData* data, const Node& node, qint64 index) override;

    // ---- the contents table ----
    QMenu* contextualMenu();
    void setPlaybackBehavior(quint64 behavior);
    void setAudioType(qint32 type);
    void deleteFromTable();
    void renameAudioCue();
    void endTextFieldAction(int row, const QString& text);
    void showInFinder();
    // 0 none, 1 copy, 16 move.
    int tableViewValidateDrop(const QMimeData* data, int row, bool betweenRows) const;
    bool tableViewAcceptDrop(const QMimeData* data, int row);
    QMimeData* pasteboardForRows(const QList<int>& rows) const;
    // The sectioned views' check: whether a drop of audio may land.
    bool viewValidateDrop(const QMimeData* data, int operation) const;

    // ---- sorting and search ----
    void sorterPopupAction(qint64 tag) { _sortContentsWithTag(tag); }
    void _sortContentsWithTag(qint64 tag);
    void _resortContentsWithTag(qint64 tag);
    // The sort pop-up's selected item (its index is its tag).
    qint64 sortPopUpIndex() const { return m_sortIndex; }
    QString sortTitle() const { return m_sortTitle; }
    void setSortDescriptors(const QList<TSAudioSortDescriptor>& descriptors);
    QList<TSAudioSortDescriptor> sortDescriptors() const { return m_sortDescriptors; }
    // Sorts the selected playlist's cues on the sort queue; the order is set
    // and the completion runs on the main thread.
    void _reFilterAndSortWithDescriptors(const QList<TSAudioSortDescriptor>& descriptors, std::function<void()> completion);
    // The same, at once on the calling (main) thread.
    void reSortKeysWithSortDescriptors(const QList<TSAudioSortDescriptor>& descriptors);
    static QList<std::shared_ptr<TSAudioCue>> sortedKeys(const QList<std::shared_ptr<TSAudioCue>>& cues,
                                                          const QList<TSAudioSortDescriptor>& descriptors);
    void setSearchString(const QString& text);
    QString searchString() const { return m_searchString; }
    // Returns once every sort request made so far is sorted; its order is
    // set by the main thread's next events (tests).
    void waitForSorting();

    // ---- import ----
    void import();
    using ImportCompletion = std::function<void(bool ok)>;
    // Folders expanded, sorted as the file manager does, copied into the
    // repository off the main thread when media management is on, then one
    // cue per audio file from index on (TSNotFound appends) on the main thread.
    void importFilesWithPaths(const QList<QVariant>& items, qint64 index, const Node& node, bool askImportPermission,
                              const ImportCompletion& completion);
    std::shared_ptr<TSAudioCue> addItemAtPath(const QString& path, const Node& node, qint64 index, bool addToLibrary);
    static std::shared_ptr<TSAudioCue> cueForPath(const QString& path);
    bool isImporting() const { return m_importsRunning > 0; }

    // ---- playing and clearing ----
    // Starts the cue; timeline is only passed on as the object of
    // "TSClearAudioNotification".
    void playAudioCue(const std::shared_ptr<TSAudioCue>& cue, const void* timeline = nullptr);
    // Fades out all audio; a sender (the shell's commands) is announced with
    // "TSDidClearAudioForRemote".
    void clearAudio(const void* sender = nullptr);
    void clearAudioNotification(const TSNotification& notification);
    void audioDidFinish(const TSNotification& notification);
    void cueDidFinishFadeOut(TSAudioHandler* handler) override;
    double audioTransitionTime() const override { return m_audioTransitionTime; }

    // ---- transport ----
    void togglePlayback();
    void remotePlayPause() { togglePlayback(); }
    std::shared_ptr<TSAudioCue> currentSongCue() const;
    // Resumes the tracked song; with none, starts the one selected row.
    void play();
    void pause();
    void rewind();
    void prepareToSeek(double fraction);
    void seek(double fraction);
    void endSeek();
    void setShuffle(bool on);
    bool shuffle() const { return m_shuffle; }
    void followProgress();
    void stopFollowingProgress();
    void updateProgress();
    void updateProgressForHandler(TSAudioHandler* handler);
    void updateMeterForHandler(TSAudioHandler* handler);

    // ---- the displayed list and its rows ----
    // The sorted or searched list, when set; otherwise the selected playlist's cues.
    void setFilteredContents(const std::optional<QList<std::shared_ptr<TSAudioCue>>>& contents);
    std::optional<QList<std::shared_ptr<TSAudioCue>>> filteredContents() const;
    QList<std::shared_ptr<TSAudioCue>> displayedList() const;
    // Plays the selected row as a click does (modifiers: the click only selects).
    void tableViewAction(bool extendingSelection = false);
    bool selectPlaylistItemAtIndex(qint64 index) override;
    QList<int> selectedRows() const;
    void selectRows(const QList<int>& rows);

    // ---- what the transport shows ----
    QList<TSAudioHandler*> audioHandlers() const { return m_audioHandlers; }
    TSAudioHandler* trackingHandler() const { return m_trackingHandler; }
    bool hasAudio() const { return m_hasAudio; }
    bool isFollowingProgress() const { return m_progressTimer != nullptr; }
    QString playPauseImage() const { return m_playPauseImage; }
    QString shuffleImage() const { return m_shuffleImage; }
    QString currentTimeText() const { return m_currentTime; }
    QString remainingTimeText() const { return m_remainingTime; }
    double progressValue() const { return m_progress; }
    // The level meter: channels, then level and held peak per channel (dB).
    int meterChannels() const { return m_meterLevels.size(); }
    QList<double> meterLevels() const { return m_meterLevels; }
    QList<double> meterPeaks() const { return m_meterPeaks; }

signals:
    // The transport's texts, images, bar or meter changed.
    void transportChanged();

protected:
    void reloadContents() override;

private:
    void startCueAtRow(int row);
    QList<std::shared_ptr<TSAudioCue>> playlistChildren() const;
    QList<std::shared_ptr<TSAudioCue>> cuesFromMimeData(const QMimeData* data) const;
    void postReload();
    void resetTransport();
    void retire(TSAudioHandler* handler);

    QList<TSAudioHandler*> m_audioHandlers;
    QTimer* m_progressTimer = nullptr;
    bool m_triggeringAudioCue = false;
    bool m_hasAudio = false;
    QPointer<TSAudioHandler> m_trackingHandler;
    bool m_shuffle = false;
    mutable std::mutex m_filteredMutex;
    std::optional<QList<std::shared_ptr<TSAudioCue>>> m_filteredContents;
    TivAudioBinContentsModel* m_contentsModel = nullptr;
    QItemSelectionModel* m_contentsSelection = nullptr;
    QPointer<QTableView> m_contentsTable;
    QPointer<QWidget> m_view;
    std::unique_ptr<TSDispatchQueue> m_sortAndFilterQueue;
    QList<TSAudioSortDescriptor> m_sortDescriptors;
    qint64 m_sortIndex = 1;
    QString m_sortTitle;
    QString m_searchString;
    QList<int> m_draggedContentIndexes;
    int m_importsRunning = 0;
    double m_audioTransitionTime = 0;
    TSObservation m_transitionObservation;
    QString m_playPauseImage = QStringLiteral("whitePlay");
    QString m_shuffleImage = QStringLiteral("shuffle-Icon.png");
    QString m_currentTime = QStringLiteral("00:00:00");
    QString m_remainingTime = QStringLiteral("00:00:00");
    double m_progress = 0;
    QList<double> m_meterLevels, m_meterPeaks;
};
