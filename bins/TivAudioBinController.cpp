/*
 * Plays audio cues and manages the bin that lists them: the playlists, the table of the chosen
 * playlist's cues, and the transport of the current song. Table rows index into displayedList,
 * which is the filtered or sorted list when one is set and the playlist's own children otherwise.
 * Starting a song fades out the earlier ones and makes its handler the tracked one, which a 100 ms
 * timer follows to update times, meters and the step to the next song. Sorting works on copied
 * keys in a queue, imports run on a background thread, and both deliver their results on the main
 * thread.
 */
#include "TivAudioBinController.h"

#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSAudioPlayer.h"
#include "TSBackgroundWork.h"
#include "TSDateUtilities.h"
#include "TSDispatchQueue.h"
#include "TSFileDialogs.h"
#include "TSFileUtilities.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSImageNamed.h"
#include "TSImportHelper.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSMainThreadWork.h"
#include "TSPaths.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSPropertyList.h"
#include "TSStringUtilities.h"
#include "TSTivMediaImporter.h"
#include "TSUndoManager.h"
#include "TSUnsupportedFilesController.h"
#include "TSXMLCollections.h"
#include "TSXMLDocument.h"

#include <QCollator>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QMetaObject>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTableView>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcAudioBin, "bins.audio")

namespace {
const QString transitionKey = QStringLiteral("TivAudioTransitionTime");
const QString lastPlaylistKey = QStringLiteral("TSLastAudioPlaylist");
const QString lastDirectoryKey = QStringLiteral("TSLastAudioDirectory");
const QString lastSortKey = QStringLiteral("TSAudioBinLastSortOption");
const QString cuesType = QStringLiteral("com.tessmoor.pasteboardType.cues");
const QString mediaBrowserType = QStringLiteral("imedia.metadata");
const QString fileURLType = QStringLiteral("text/uri-list");

using TSLocalized::L;

// The loader sits in a function-local static, so it exists whenever it is first set or asked for.
// While it is empty, playlistView has nothing to build from.
TivAudioBinController::ViewLoader& viewLoader()
{
    static TivAudioBinController::ViewLoader loader;
    return loader;
}

// Case- and diacritic-insensitive containment.
QString folded(const QString& text)
{
    // Decomposition splits an accented letter into its base letter and a combining mark, and the
    // loop drops the marks. "Café" thus becomes "cafe", and so does "CAFE" after case folding.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing
            && c.category() != QChar::Mark_SpacingCombining)
            out.append(c);
    return out.toCaseFolded();
}

// Both sides are folded, so accents and case in the typed text do not matter either. An empty part
// is contained in every text.
bool foldedContains(const QString& text, const QString& part) { return folded(text).contains(folded(part)); }

// Remote URLs are left out, because the import works on file paths. Null data gives an empty list.
QStringList filePathsOfMimeData(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

QString timeText(double seconds)
{
    // Negative, infinite and NaN values become 0 before the cast, since converting them to an
    // unsigned integer is undefined. The fraction is cut: 75.9 is shown as 75 seconds.
    return TimeStringFromSeconds(seconds > 0 && std::isfinite(seconds) ? quint32(seconds) : 0u);
}

// Audio type 0 is a song; other types are sound effects. A cue without an element counts as a
// song, so it takes over the transport like one.
bool isTrack(const std::shared_ptr<TSAudioCue>& cue)
{
    auto element = cue ? cue->element() : nullptr;
    return !element || element->audioType() == 0;
}
} // namespace

// The result is empty when there are no settings or no user data path, so a caller has to test it
// before using it as a file name.
QString TivAudioBinController::dataPath() const
{
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    const QString user = settings ? settings->userDataPath() : QString();
    if (user.isEmpty())
        return QString();
    return QDir::cleanPath(TSPaths::expandTildeInPath(user)) + QStringLiteral("/Audio.tiv6pl");
}

TivAudioBinController::TivAudioBinController(QObject* parent)
    : TSPlaylistController(parent), m_sortAndFilterQueue(std::make_unique<TSDispatchQueue>(QStringLiteral("com.tessmoor.sortAndFilterQueue")))
{
    setControllerTitle(L("TS_AUDIO"));
    m_contentsModel = new TivAudioBinContentsModel(this);
    m_contentsSelection = new QItemSelectionModel(m_contentsModel, this);
    m_transitionObservation = TSUserDefaults::standardUserDefaults().observe(
        transitionKey, [this](const QVariant&, const QVariant& value) { m_audioTransitionTime = value.toDouble(); },
        true);
    // The first two notifications pass this object as sender, which makes clearAudio also post
    // TSDidClearAudioForRemote; the third passes null through clearAudioNotification. The
    // callbacks hold a raw this, so the destructor has to remove the observer.
    auto& center = TSNotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("TSClearAllNotification"), nullptr,
                       [this](const TSNotification&) { clearAudio(this); });
    center.addObserver(this, QStringLiteral("TSPresentationVideoTriggered"), nullptr,
                       [this](const TSNotification&) { clearAudio(this); });
    center.addObserver(this, QStringLiteral("TSClearAudioNotification"), nullptr,
                       [this](const TSNotification& n) { clearAudioNotification(n); });
    center.addObserver(this, QStringLiteral("AudioEndpointReachedNotification"), nullptr,
                       [this](const TSNotification& n) { audioDidFinish(n); });
}

TivAudioBinController::~TivAudioBinController()
{
    // Goes first: queued sort jobs hold a raw this and post their results to it, so they must be
    // finished before the members they use are destroyed.
    m_sortAndFilterQueue.reset();
    TSNotificationCenter::defaultCenter().removeObserver(this);
    stopFollowingProgress();
    for (TSAudioHandler* h : m_audioHandlers) {
        // Without a delegate, a handler being deleted cannot report a finished fade to this
        // half-destroyed object.
        h->setDelegate(nullptr);
        delete h;
    }
}

TivAudioBinController* TivAudioBinController::sharedAudioController()
{
    // Created on first use and not deleted, so it lives until the process ends.
    static TivAudioBinController* shared = new TivAudioBinController;
    return shared;
}

// ---------------------------------------------------------------- playing

void TivAudioBinController::playAudioCue(const std::shared_ptr<TSAudioCue>& cue, const void* timeline)
{
    const bool track = isTrack(cue);
    if (track) {
        // Clears synchronously (this controller observes it): older songs fade out.
        m_triggeringAudioCue = true;
        // The new handler is created and listed after this post, so the clear cannot fade out the
        // very song that is about to start. The flag tells clearAudio to leave sound effects
        // running.
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSClearAudioNotification"), timeline);
        m_triggeringAudioCue = false;
    }
    // Without a handler nothing starts, although the older songs have already been told to fade
    // out.
    TSAudioHandler* handler = TSAudioHandler::audioHandlerForCue(cue, this);
    if (!handler)
        return;
    handler->setDelegate(this);
    m_audioHandlers.append(handler);
    handler->play();
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDidTriggerAudio"), cue.get());
    // Just songs take over the transport. A sound effect plays beside the current song and leaves
    // its times, progress and meters alone.
    if (track) {
        // Replaces the pointer to the previous song while that one may still be fading. When its
        // fade ends, cueDidFinishFadeOut sees a different tracked handler and leaves the transport
        // running.
        m_trackingHandler = handler;
        m_playPauseImage = QStringLiteral("whitePause");
        m_hasAudio = true;
        followProgress();
        emit transportChanged();
    }
}

void TivAudioBinController::clearAudio(const void* sender)
{
    if (sender)
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDidClearAudioForRemote"));
    // Works on a copy, because a fade of zero length calls back at once and takes the handler out
    // of m_audioHandlers during the loop.
    const QList<TSAudioHandler*> handlers = m_audioHandlers;
    for (TSAudioHandler* h : handlers) {
        if (!m_audioHandlers.contains(h))
            continue; // retired by an earlier handler's zero-length fade
        // While a new song is being started, just the songs fade. In a clear from elsewhere the
        // flag is false, so sound effects fade too.
        if (isTrack(h->cue()) || !m_triggeringAudioCue)
            h->fadeOutWithCallBack(this);
    }
    m_triggeringAudioCue = false;
}

void TivAudioBinController::clearAudioNotification(const TSNotification&)
{
    clearAudio(nullptr);
}

void TivAudioBinController::audioDidFinish(const TSNotification& notification)
{
    // The notification's object is compared by address with each handler's player. The method
    // returns right after the match, since cueDidFinishFadeOut changes the list that this loop
    // walks.
    for (TSAudioHandler* h : m_audioHandlers)
        if (h->player() && h->player().get() == notification.object) {
            cueDidFinishFadeOut(h);
            return;
        }
}

void TivAudioBinController::cueDidFinishFadeOut(TSAudioHandler* handler)
{
    // A handler can be reported twice, by its finished fade and by its player's end. The second
    // report finds it already removed and is ignored.
    if (!m_audioHandlers.contains(handler))
        return;
    if (handler == m_trackingHandler)
        m_trackingHandler = nullptr;
    retire(handler);
    // The transport is reset just when no song is tracked. After a change of songs the new one is
    // tracked already, so the end of the old one must not blank its times.
    if (!m_trackingHandler)
        resetTransport();
}

void TivAudioBinController::retire(TSAudioHandler* handler)
{
    // Leaves the list before the deferred deletion, so later loops over m_audioHandlers cannot
    // reach a handler that is waiting to be deleted.
    m_audioHandlers.removeAll(handler);
    handler->setDelegate(nullptr);
    // It may be reporting from its own fade tick.
    handler->deleteLater();
}

void TivAudioBinController::resetTransport()
{
    m_hasAudio = false;
    m_currentTime = m_remainingTime = QStringLiteral("00:00:00");
    m_progress = 0;
    // Clears the row selection as well. For this reason startCueAtRow selects its row after
    // starting the cue and not before.
    selectRows({});
    stopFollowingProgress();
    m_meterLevels.clear();
    m_meterPeaks.clear();
    m_playPauseImage = QStringLiteral("whitePause");
    emit transportChanged();
}

// ---------------------------------------------------------------- transport

std::shared_ptr<TSAudioCue> TivAudioBinController::currentSongCue() const
{
    // Null when no song is tracked; sound effects are not reported here.
    return m_trackingHandler ? m_trackingHandler->cue() : nullptr;
}

// With no tracked song this goes to play, which may then start the selected row.
void TivAudioBinController::togglePlayback()
{
    if (m_trackingHandler && m_trackingHandler->isPlaying())
        pause();
    else
        play();
}

void TivAudioBinController::play()
{
    // Nothing to resume: the one selected row starts, as a click on it does.
    if (!m_trackingHandler) {
        const QList<int> rows = selectedRows();
        // The row is checked against the current list, since the selection may be older than the
        // last change of the filter.
        if (rows.size() == 1 && rows.first() < displayedList().size()) {
            startCueAtRow(rows.first());
            return;
        }
    }
    // The image shows what a click would do next, so a playing song has the pause image and a
    // paused one the play image.
    m_playPauseImage = QStringLiteral("whitePause");
    if (m_trackingHandler)
        m_trackingHandler->play();
    followProgress();
    emit transportChanged();
}

void TivAudioBinController::pause()
{
    m_playPauseImage = QStringLiteral("whitePlay");
    if (m_trackingHandler)
        m_trackingHandler->pause();
    // A paused position does not move, so there is nothing to follow until play starts the timer
    // again.
    stopFollowingProgress();
    emit transportChanged();
}

void TivAudioBinController::rewind()
{
    if (m_trackingHandler) {
        // The timer stops before the jump, so no tick reports the old position in between. It is
        // started again after the texts have been set for position 0.
        stopFollowingProgress();
        m_trackingHandler->rewind();
    }
    m_playPauseImage = QStringLiteral("whitePause");
    m_currentTime = QStringLiteral("00:00:00");
    m_remainingTime = timeText(m_trackingHandler ? m_trackingHandler->duration() : 0.0);
    m_progress = 0;
    followProgress();
    emit transportChanged();
}

// First step of a drag on the progress control: stopping the timer keeps ticks from moving the
// control under the pointer. Then seek is called for each movement and endSeek on release. The
// fraction is a part of the song's length, as m_progress is.
void TivAudioBinController::prepareToSeek(double fraction)
{
    if (!m_trackingHandler)
        return;
    stopFollowingProgress();
    m_trackingHandler->seek(fraction);
    updateProgressForHandler(m_trackingHandler);
}

void TivAudioBinController::seek(double fraction)
{
    if (!m_trackingHandler)
        return;
    m_trackingHandler->seek(fraction);
    updateProgressForHandler(m_trackingHandler);
}

void TivAudioBinController::endSeek()
{
    // Calling play on a song that is already playing restarts the progress timer that
    // prepareToSeek stopped. A paused song stays paused and needs no timer.
    if (m_trackingHandler && m_trackingHandler->isPlaying())
        play();
}

void TivAudioBinController::setShuffle(bool on)
{
    m_shuffle = on;
    if (!on) {
        m_shuffleImage = QStringLiteral("shuffle-Icon.png");
        { emit transportChanged(); return; }
    }
    m_shuffleImage = QStringLiteral("shuffle-IconGreen.png");
    const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
    // Turning shuffle on starts a song just when nothing is sounding, sound effects included.
    // Otherwise updateProgress makes the first random choice near the end of the current song. The
    // bound is exclusive, so a list of 5 gives rows 0 to 4.
    if (m_audioHandlers.isEmpty() && !list.isEmpty())
        startCueAtRow(int(QRandomGenerator::global()->bounded(list.size())));
    emit transportChanged();
}

void TivAudioBinController::followProgress()
{
    // Drops an earlier timer first, so that repeated calls do not leave several timers ticking at
    // once.
    stopFollowingProgress();
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, &TivAudioBinController::updateProgress);
    // Started from the event loop, as the transport's own calls return first.
    QPointer<QTimer> timer = m_progressTimer;
    // The guarded pointer covers a stop or a second followProgress before the event loop runs; the
    // dropped timer is stopped or gone by then and a null one is not started.
    QTimer::singleShot(0, this, [timer] {
        if (timer)
            timer->start();
    });
}

void TivAudioBinController::stopFollowingProgress()
{
    if (!m_progressTimer)
        return;
    m_progressTimer->stop();
    m_progressTimer->deleteLater();
    m_progressTimer = nullptr;
}

// One tick of the transport. It first decides whether the song has come to its end and what
// follows, then refreshes times and meters for whichever song is tracked afterwards.
void TivAudioBinController::updateProgress()
{
    TSAudioHandler* h = m_trackingHandler;
    const double position = h ? h->currentTime() : 0.0;
    const double duration = h ? h->duration() : 0.0;
    const double t = m_audioTransitionTime;
    // The end is taken early enough for the fade to fit, plus half a second. With a duration of
    // 200 s and a transition of 3 s it holds from 196.5 s on.
    const bool atEnd = position >= duration - t - 0.5;
    if (m_shuffle) {
        // Without a tracked song, position and duration are both 0, so atEnd holds for a
        // transition time of 0 or more and shuffle picks a first song. With one, the flag limits
        // the choice to once per start, although atEnd stays true on later ticks.
        if (atEnd && !(h && h->endHandled())) {
            if (h)
                h->setEndHandled(true);
            const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
            // The draw covers the whole displayed list, so the song that is ending can come up
            // again.
            if (!list.isEmpty())
                startCueAtRow(int(QRandomGenerator::global()->bounded(list.size())));
            return;
        }
    } else if (h && atEnd) {
        auto element = h->cue() ? h->cue()->element() : nullptr;
        // A cue without an element gets behaviour 0 and stops at its end.
        const quint64 behaviour = element ? element->loopBehavior() : 0;
        // A song that reports no length, or is shorter than its fade, would be
        // started again on every tick: loop and next apply once per start,
        // and a song without a length stops.
        if (behaviour == 0 || duration <= 0) {
            h->fadeOutWithCallBack(this);
        } else if (!h->endHandled()) {
            // Set before the next song starts, so this handler cannot trigger a second start while
            // it fades out.
            h->setEndHandled(true);
            if (behaviour == 1) {
                // Looping starts the cue again through a new handler, while the old one fades out
                // as it would before any other song.
                playAudioCue(h->cue());
            } else if (behaviour == 2) {
                const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
                // In a list of 3, k = 0 gives row 1, while k = 2 gives row 0, because 3 is less
                // than 2 + 2: the last song wraps round to the first. With a single entry the same
                // song starts again.
                const int k = int(list.indexOf(h->cue()));
                // Not in the displayed list (another playlist, a search): the first row.
                const int next = k < 0 || list.size() < k + 2 ? 0 : k + 1;
                if (!list.isEmpty())
                    startCueAtRow(next);
            }
        }
    }
    // Reads the member again and not h, because a song started above has replaced the tracked
    // handler, and a finished fade may have cleared it.
    if (m_trackingHandler) {
        updateProgressForHandler(m_trackingHandler);
        updateMeterForHandler(m_trackingHandler);
    }
}

void TivAudioBinController::updateProgressForHandler(TSAudioHandler* h)
{
    if (!h)
        return;
    const double p = h->currentTime();
    const double d = h->duration();
    // A song without a length keeps progress at 0, which avoids a division by zero.
    m_progress = d > 0 ? p / d : 0.0;
    // Both texts are cut to whole seconds separately. At 61.7 s of 200 s they show 61 s gone and
    // 138 s left, so together they can be one second short of the length.
    m_currentTime = timeText(std::trunc(p));
    m_remainingTime = timeText(std::trunc(d - p));
    emit transportChanged();
}

void TivAudioBinController::updateMeterForHandler(TSAudioHandler* h)
{
    std::shared_ptr<TSAudioPlayer> player = h ? h->player() : nullptr;
    if (!player)
        return;
    const int channels = player->numberOfChannels();
    // The levels are rebuilt on each tick, so both lists have one entry per channel of the current
    // player even after a change from mono to stereo.
    m_meterLevels.clear();
    m_meterPeaks.clear();
    for (int c = 0; c < channels; ++c) {
        m_meterLevels.append(player->averagePowerForChannel(c));
        m_meterPeaks.append(player->peakPowerForChannel(c));
    }
    emit transportChanged();
}

// ---------------------------------------------------------------- rows

void TivAudioBinController::setFilteredContents(const std::optional<QList<std::shared_ptr<TSAudioCue>>>& contents)
{
    {
        // The lock covers just the assignment and is released before the reload is posted. No
        // value means "show the playlist itself", while an empty list is a filter with no hits and
        // gives an empty table.
        std::lock_guard lock(m_filteredMutex);
        m_filteredContents = contents;
    }
    postReload();
}

std::optional<QList<std::shared_ptr<TSAudioCue>>> TivAudioBinController::filteredContents() const
{
    // Returns a copy made under the lock, so callers can walk it while another thread sets a new
    // list.
    std::lock_guard lock(m_filteredMutex);
    return m_filteredContents;
}

QList<std::shared_ptr<TSAudioCue>> TivAudioBinController::playlistChildren() const
{
    // Children that are not audio cues are skipped, so a position in this list can differ from the
    // child index in the node.
    QList<std::shared_ptr<TSAudioCue>> cues;
    if (Node node = selectedPlaylistNode())
        for (const auto& child : node->children())
            if (auto cue = std::dynamic_pointer_cast<TSAudioCue>(child))
                cues.append(cue);
    return cues;
}

QList<std::shared_ptr<TSAudioCue>> TivAudioBinController::displayedList() const
{
    // The filtered list wins even when it is empty. Row numbers are valid for this list alone,
    // which is why the row methods fetch it again and check their rows against it.
    if (auto filtered = filteredContents())
        return *filtered;
    return playlistChildren();
}

QList<int> TivAudioBinController::selectedRows() const
{
    QList<int> rows;
    if (m_contentsSelection)
        for (const QModelIndex& index : m_contentsSelection->selectedRows())
            rows.append(index.row());
    // The selection model gives rows in no promised order; sorting makes first() the topmost row,
    // on which the menu and the reselection rely.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TivAudioBinController::selectRows(const QList<int>& rows)
{
    if (!m_contentsSelection)
        return;
    // Rows outside the table are dropped, so {-1} or an empty list just clears the selection.
    QItemSelection selection;
    for (int row : rows)
        if (row >= 0 && row < m_contentsModel->rowCount())
            selection.select(m_contentsModel->index(row, 0), m_contentsModel->index(row, 0));
    m_contentsSelection->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Moves the current row too, so that keyboard movement goes on from there; NoUpdate leaves the
    // selection made above as it is.
    if (!rows.isEmpty() && m_contentsTable && rows.first() < m_contentsModel->rowCount())
        m_contentsSelection->setCurrentIndex(m_contentsModel->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
}

void TivAudioBinController::startCueAtRow(int row)
{
    const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
    if (row < 0 || row >= list.size())
        return;
    // Plays first and selects second: an old song with a zero-length fade resets the transport
    // during this call, and that clears the selection.
    playAudioCue(list[row]);
    selectRows({row});
}

void TivAudioBinController::tableViewAction(bool extendingSelection)
{
    const QList<int> rows = selectedRows();
    // A click that extends the selection, or one that leaves several rows selected, is meant for
    // editing and starts nothing.
    if (extendingSelection || rows.size() != 1)
        return;
    const int r = rows.first();
    const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
    if (r >= 0 && r < list.size())
        playAudioCue(list[r]);
}

bool TivAudioBinController::selectPlaylistItemAtIndex(qint64 index)
{
    // The unsigned comparison covers both ends: -1 turns into a huge number and is refused like an
    // index past the last row.
    if (quint64(index) >= quint64(m_contentsModel->rowCount()))
        return false;
    selectRows({int(index)});
    tableViewAction();
    return true;
}

void TivAudioBinController::postReload()
{
    // The filter can be set from other threads, but the model has to be reset on the main one. The
    // guarded pointer turns a reload that arrives after the bin's destruction into nothing.
    QPointer<TivAudioBinController> self(this);
    dispatchMain([self] {
        if (self)
            self->m_contentsModel->reload();
    });
}

void TivAudioBinController::reloadContents() { m_contentsModel->reload(); }

// ---------------------------------------------------------------- the view

void TivAudioBinController::setViewLoader(ViewLoader loader) { viewLoader() = std::move(loader); }

QWidget* TivAudioBinController::playlistView()
{
    // The view is built once and then reused. If loading fails, the pointer stays null and the
    // next call tries again.
    if (m_view)
        return m_view;
    m_hasAudio = false;
    if (viewLoader())
        m_view = viewLoader()(this);
    if (!m_view)
        qCWarning(lcAudioBin, "Failed to load TivAudioBin nib");
    m_currentTime = m_remainingTime = QStringLiteral("00:00:00");
    emit transportChanged();
    outlineViewAction(nullptr);
    return m_view;
}

void TivAudioBinController::setContentsTableView(QTableView* view)
{
    m_contentsTable = view;
    // The model has to be set first: setModel gives the view a selection model of its own, which
    // the next line replaces with the shared one that selectedRows reads.
    view->setModel(m_contentsModel);
    view->setSelectionModel(m_contentsSelection);
}

void TivAudioBinController::addDefaultPlaylists(TSPlaylistDocument& document)
{
    document.rootNode()->addChild(TSPlaylistNode::playlistNodeWithName(L("TS_AUDIO")));
}

void TivAudioBinController::setPlaylistDoc(const std::shared_ptr<TSPlaylistDocument>& document)
{
    // A first node of library type is turned into an ordinary playlist, because outlineViewAction
    // accepts just that type and would refuse to show it.
    if (document && document->rootNode() && document->rootNode()->countOfChildren() > 0)
        if (auto first = TSPlaylistNodeCast(document->rootNode()->childAtIndex(0)); first && first->type() == TSPlaylistNode::LibraryType)
            first->setType(TSPlaylistNode::PlaylistType);
    // Drops the old filter before the document changes, so the table does not go on showing cues
    // of the previous document.
    setFilteredContents(std::nullopt);
    TSPlaylistController::setPlaylistDoc(document);
    if (!document)
        return;
    const int n = int(TSUserDefaults::standardUserDefaults().integerForKey(lastPlaylistKey));
    // The stored number is used as a top-level index. If it names a group with children, its first
    // child is chosen: 2 becomes the path 2, 0, since a group itself cannot be shown.
    QList<int> path{n};
    if (auto node = playlistAtIndexPath({n}); node && node->type() == TSPlaylistNode::GroupType && node->countOfChildren() > 0)
        path.append(0);
    if (!selectPlaylistAtIndexPath(path))
        outlineViewAction(nullptr);
}

// ---------------------------------------------------------------- the playlist list

void TivAudioBinController::outlineViewAction(QObject* sender)
{
    QTreeView* outline = playlistOutlineView();
    // The row is remembered here just for actions sent by the outline itself. Calls with a null
    // sender refresh the contents and leave the stored row as it was.
    if (outline && sender == outline) {
        const int clicked = outlineSelectedRow();
        if (clicked >= 0)
            TSUserDefaults::standardUserDefaults().setInteger(clicked, lastPlaylistKey);
    }
    Node node = TSPlaylistNodeCast(outlineItemAtRow(outlineSelectedRow()));
    // Groups and an empty selection leave the current playlist and its contents in place.
    if (!node || node->type() != TSPlaylistNode::PlaylistType)
        return;
    setSelectedPlaylistNode(node);
    QStringList parts;
    for (qint64 i : node->indexPath())
        parts.append(QString::number(i));
    const QString path = parts.join(QLatin1Char('.'));
    // The object is the address of a local string and is valid just during the post; the indexPath
    // entry carries the same text by value. A second child of the first node is written as "0.1".
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSAudioPlaylistSelected"), &path,
                                               {{QStringLiteral("indexPath"), path}});
    if (!m_searchString.isEmpty()) {
        QList<std::shared_ptr<TSAudioCue>> found;
        for (const auto& cue : playlistChildren())
            if (foldedContains(cue->displayName(), m_searchString))
                found.append(cue);
        setFilteredContents(found);
    } else {
        setFilteredContents(std::nullopt);
    }
    QPointer<TivAudioBinController> self(this);
    // Sorting finishes later, so the table first shows the list set above and is reloaded when the
    // sorted one arrives.
    _reFilterAndSortWithDescriptors(m_sortDescriptors, [self] {
        if (self)
            self->m_contentsModel->reload();
    });
}

void TivAudioBinController::outlineViewHandleDownKey()
{
    const int rows = outlineNumberOfRows();
    // Wraps from the last row to the first: with 3 rows, row 2 leads to 0. No selection counts as
    // -1 and also leads to 0.
    const int r = outlineSelectedRow() + 1 < rows ? outlineSelectedRow() + 1 : 0;
    // Stored here because the outlineViewAction call below has a null sender and does not store
    // the row.
    TSUserDefaults::standardUserDefaults().setInteger(r, lastPlaylistKey);
    outlineSelectRow(r, false);
    outlineViewAction(nullptr);
}

void TivAudioBinController::outlineViewHandleUpKey()
{
    int r = outlineSelectedRow();
    // Row 0 and no selection both become the row count, so the subtraction below ends on the last
    // row.
    if (r < 1)
        r = outlineNumberOfRows();
    r -= 1;
    TSUserDefaults::standardUserDefaults().setInteger(r, lastPlaylistKey);
    outlineSelectRow(r, false);
    outlineViewAction(nullptr);
}

QMenu* TivAudioBinController::menuForOutlineView(int row)
{
    Node node = TSPlaylistNodeCast(outlineItemAtRow(row));
    // The playlist under the pointer is selected first, because the delete action works on the
    // selection and not on the row passed in. A group is not selected.
    if (node && node->type() != TSPlaylistNode::GroupType) {
        outlineSelectRow(row, false);
        outlineViewAction(nullptr);
    }
    // The only row cannot be deleted, so it gets no menu. A menu that is returned has no parent
    // and belongs to the caller.
    if (!node || outlineNumberOfRows() <= 1)
        return nullptr;
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("audioPlaylistMenu"));
    QAction* del = menu->addAction(L("TS_DELETE"), this, [this] { deleteFromPlaylist(); });
    del->setObjectName(QStringLiteral("deleteFromPlaylist"));
    return menu;
}

void TivAudioBinController::addPlaylist()
{
    TSPlaylistController::addPlaylist();
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSReloadAudio"));
}

void TivAudioBinController::addPlaylistFolder()
{
    TSPlaylistController::addPlaylistFolder();
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSReloadAudio"));
}

void TivAudioBinController::deleteFromPlaylist()
{
    // The only row stays.
    if (outlineNumberOfRows() <= 1)
        return;
    TSPlaylistController::delete_(playlistOutlineView());
    // The deletion changes what is selected in the outline, so the contents are taken again from
    // the row that is selected now.
    outlineViewAction(nullptr);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSReloadAudio"));
}

void TivAudioBinController::delete_(QObject* sender)
{
    // A null sender counts as the table, so just an action sent by the outline deletes playlists.
    if (sender && sender == playlistOutlineView())
        deleteFromPlaylist();
    else
        deleteFromTable();
}

// ---------------------------------------------------------------- the contents table

QMenu* TivAudioBinController::contextualMenu()
{
    const QList<int> rows = selectedRows();
    const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
    const int r = rows.isEmpty() ? -1 : rows.first();
    // The menu is shaped by the topmost selected row, while the type, behaviour and remove actions
    // work on the whole selection.
    if (r < 0 || r >= list.size())
        return nullptr;
    auto element = list[r]->element();
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("audioContentsMenu"));
    auto named = [](QAction* action, const char* name) {
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    named(menu->addAction(L("TS_SHOW_IN_FINDER"), this, [this] { showInFinder(); }), "showInFinder");
    // A sound effect is offered just the change to a song. The playback behaviours apply to songs
    // alone, because updateProgress acts on them for the tracked song.
    if (element && element->audioType() != 0) {
        named(menu->addAction(L("TS_SET_AUDIO_TRACK"), this, [this] { setAudioType(0); }), "setAudioTrack");
    } else {
        QMenu* behaviours = menu->addMenu(L("TS_PLAYBACK_BEHAVIOR"));
        behaviours->setObjectName(QStringLiteral("playbackBehaviorMenu"));
        // The tags are the values stored as loop behaviour and read in updateProgress: 1 starts
        // the song again, 2 goes to the next row, 0 fades out.
        for (auto [key, tag] : {std::pair{"TS_LOOP", 1}, {"TS_NEXT", 2}, {"TS_STOP", 0}}) {
            // The capture copies tag into a variable of its own, since C++17 does not let a lambda
            // capture a structured binding directly.
            QAction* action = behaviours->addAction(L(key), this, [this, tag = tag] { setPlaybackBehavior(quint64(tag)); });
            action->setData(tag);
            action->setObjectName(QStringLiteral("playback%1").arg(tag));
        }
        named(menu->addAction(L("TS_SET_EFFECT_EFFECT"), this, [this] { setAudioType(1); }), "setSoundEffect");
    }
    menu->addSeparator();
    named(menu->addAction(tr("Rename"), this, [this] { renameAudioCue(); }), "renameAudioCue");
    named(menu->addAction(L("TS_REMOVE_FROM_PLAYLIST"), this, [this] { deleteFromTable(); }), "deleteFromTable");
    return menu;
}

void TivAudioBinController::setPlaybackBehavior(quint64 behavior)
{
    const QList<int> rows = selectedRows();
    const int r = rows.isEmpty() ? -1 : rows.first();
    const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (*it < list.size())
            if (auto element = list[*it]->element())
                element->setLoopBehavior(behavior);
    m_contentsModel->reload();
    // The reload resets the model and with it the selection, so the topmost row is selected again.
    // With nothing selected r is -1, and the selection stays empty.
    selectRows({r});
}

void TivAudioBinController::setAudioType(qint32 type)
{
    const QList<int> rows = selectedRows();
    const int r = rows.isEmpty() ? -1 : rows.first();
    const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (*it < list.size())
            if (auto element = list[*it]->element()) {
                element->setAudioType(type);
                // An effect is not tracked and so has no next or loop step; its behaviour goes
                // back to 0. Turning it into a song again does not bring the old value back.
                if (type == 1)
                    element->setLoopBehavior(0);
            }
    m_contentsModel->reload();
    selectRows({r});
}

void TivAudioBinController::deleteFromTable()
{
    Node node = selectedPlaylistNode();
    const QList<int> rows = selectedRows();
    if (!node || rows.isEmpty())
        return;
    const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
    // The cues are collected before anything is removed, because each removal would shift the rows
    // that follow.
    TSPlaylistNode::ChildList victims;
    for (int row : rows)
        if (row < list.size())
            victims.append(list[row]);
    if (victims.isEmpty())
        return;
    const int first = rows.first();
    node->removeChildrenFromArray(victims);
    // A filtered or sorted list still holds the removed cues, so it is dropped and the table shows
    // the playlist's children until the new sort arrives.
    setFilteredContents(std::nullopt);
    m_contentsModel->reload();
    const int count = m_contentsModel->rowCount();
    // Selects the row that moved up into the gap, or the last one. Deleting rows 3 and 4 of 5
    // leaves 3 rows, and min(3, 2) selects row 2.
    if (count > 0)
        selectRows({std::min(first, count - 1)});
    QPointer<TivAudioBinController> self(this);
    _reFilterAndSortWithDescriptors(m_sortDescriptors, [self] {
        if (self)
            self->m_contentsModel->reload();
    });
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSReloadAudio"));
}

void TivAudioBinController::renameAudioCue()
{
    const QList<int> rows = selectedRows();
    const int r = rows.isEmpty() ? -1 : rows.first();
    if (r < 0 || r >= m_contentsModel->rowCount() || !m_contentsTable)
        return;
    // This just opens the cell's editor. The new text comes back through the model's setData,
    // which hands it to endTextFieldAction.
    m_contentsTable->edit(m_contentsModel->index(r, 0));
}

void TivAudioBinController::endTextFieldAction(int row, const QString& text)
{
    const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
    // A row that has gone out of range while the editor was open is ignored.
    if (row >= 0 && row < list.size())
        list[row]->setDisplayName(text);
}

void TivAudioBinController::showInFinder()
{
    const QList<int> rows = selectedRows();
    const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
    if (rows.isEmpty() || rows.first() >= list.size())
        return;
    RevealFileInFinder(list[rows.first()]->filePath(), m_view ? m_view->window() : nullptr);
}

QMimeData* TivAudioBinController::pasteboardForRows(const QList<int>& rows) const
{
    auto* data = new QMimeData;
    const QList<std::shared_ptr<TSAudioCue>> list = displayedList();
    QVariantList cues;
    for (int row : rows)
        if (row >= 0 && row < list.size())
            cues.append(QVariant::fromValue(list[row]));
    // The data is empty on purpose: its presence alone marks a drag from this table, and
    // _handleFileDrop then moves the cues where it would otherwise copy them.
    data->setData(contentsReorderDragType, QByteArray());
    if (!cues.isEmpty()) {
        const QString xml = TSXMLCollections::arrayElement(cues).xmlString();
        if (xml.isEmpty())
            qCWarning(lcAudioBin, "Did not set Property List");
        // This type carries all dragged cues as XML, while the one below carries just the first
        // cue. cuesFromMimeData therefore looks for this one first.
        data->setData(cuesType, xml.toUtf8());
        const auto first = TSXMLObjectCast<TSAudioCue>(cues.first());
        data->setData(TSAudioCue::pasteboardType(), first->pasteboardPropertyListForType(TSAudioCue::pasteboardType()).toByteArray());
    }
    // Remembers the dragged rows in the bin; the cast is needed because the model calls this
    // through a const path.
    const_cast<TivAudioBinController*>(this)->m_draggedContentIndexes = rows;
    return data;
}

QList<std::shared_ptr<TSAudioCue>> TivAudioBinController::cuesFromMimeData(const QMimeData* data) const
{
    QList<std::shared_ptr<TSAudioCue>> cues;
    if (!data)
        return cues;
    // If both types are present, the XML list wins, since the single-cue type would lose all but
    // the first.
    if (data->hasFormat(cuesType)) {
        TSXMLError error;
        const TSXMLDocument doc = TSXMLDocument::initWithData(data->data(cuesType), TSXMLNodeOptionsNone, &error);
        try {
            for (const QVariant& member : TSXMLCollections::arrayWithTSXMLNode(doc.rootElement()))
                if (auto cue = TSXMLObjectCast<TSAudioCue>(member))
                    cues.append(cue);
        } catch (const TSXMLException&) {
            // Unreadable XML ends in a warning and an empty list, which _handleFileDrop treats as
            // a refused drop.
            qCWarning(lcAudioBin, "unreadable cues on the pasteboard");
        }
    } else if (data->hasFormat(TSAudioCue::pasteboardType())) {
        if (auto cue = TSCue::initWithPasteboardPropertyList<TSAudioCue>(data->data(TSAudioCue::pasteboardType()),
                                                                          TSAudioCue::pasteboardType()))
            cues.append(cue);
    }
    return cues;
}

int TivAudioBinController::tableViewValidateDrop(const QMimeData* data, int row, bool betweenRows) const
{
    if (!data)
        return 0;
    if (data->hasUrls()) {
        // One audio file among the dropped ones is enough to accept the drag here, whereas
        // viewValidateDrop refuses it if one valid file is of another kind.
        for (const QString& file : ValidFilesFromImport(filePathsOfMimeData(data)))
            if (ImportFileTypeForPath(QDir::cleanPath(file)) == ImportFileTypeAudio)
                return const_cast<TivAudioBinController*>(this)->_validateDrag(data, nullptr, selectedPlaylistNode(), row);
        return 0;
    }
    // Reordering needs a gap between rows as its target; a drop onto a row is refused.
    if (data->hasFormat(contentsReorderDragType) && betweenRows)
        return 16;
    return 0;
}

bool TivAudioBinController::tableViewAcceptDrop(const QMimeData* data, int row)
{
    Node node = selectedPlaylistNode();
    if (!node)
        return false;
    // A negative row means the empty area below the rows, and NotFound adds the cues at the end.
    return _performDropOperation(data, m_contentsTable, node, row < 0 ? qint64(TSPlaylistNode::NotFound) : row);
}

bool TivAudioBinController::viewValidateDrop(const QMimeData* data, int operation) const
{
    if (!data)
        return false;
    if (data->hasFormat(QStringLiteral("TSAudioPlaylistCues")))
        return operation == 0;
    if (!(data->hasFormat(TSAudioCue::pasteboardType()) || data->hasUrls()) || !data->hasUrls())
        return false;
    for (const QString& file : ValidFilesFromImport(filePathsOfMimeData(data)))
        if (ImportFileTypeForPath(file) != ImportFileTypeAudio)
            return false;
    return true;
}

int TivAudioBinController::_validateDrag(const QMimeData* data, const QObject* source, const Node& node, qint64 index)
{
    // The bin's own cue types are accepted before the base class is asked, so it decides just
    // about other data such as files.
    if (data && data->hasFormat(TSAudioCue::pasteboardType()))
        return 1;
    if (data && data->hasFormat(cuesType))
        return 1;
    return TSPlaylistController::_validateDrag(data, source, node, index);
}

bool TivAudioBinController::_performDropOperation(const QMimeData* data, const QObject* source, const Node& node, qint64 index)
{
    if (!data || !node)
        return false;
    const bool files = data->hasUrls() || data->hasFormat(mediaBrowserType);
    // Cues take precedence over URLs: data that has both is handled as cues by the base class and
    // is not imported again as files.
    if (files && !data->hasFormat(cuesType)) {
        QList<QVariant> items;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                items.append(url);
        // The media browser list is read just when there are no URLs, so the same files are not
        // taken in twice.
        if (!data->hasUrls() && data->hasFormat(mediaBrowserType)) {
            // A media browser's list: its "Location" entries.
            QStringList locations;
            const QVariant list = TSPropertyList::propertyListWithData(data->data(mediaBrowserType));
            for (const QVariant& entry : list.toList())
                locations.append(entry.toMap().value(QStringLiteral("Location")).toString());
            std::stable_sort(locations.begin(), locations.end(),
                             [](const QString& a, const QString& b) { return TSLogicalFilenameCompare(a, b) < 0; });
            for (const QString& location : locations)
                items.append(QUrl(location).path());
        }
        QPointer<TivAudioBinController> self(this);
        // The import goes on after this method has returned true, so the return value says that
        // the drop was taken and not that the files arrived. The callback refreshes the table once
        // they have.
        importFilesWithPaths(items, index, node, true, [self](bool ok) {
            if (!self || !ok)
                return;
            self->m_contentsModel->reload();
            self->_resortContentsWithTag(self->m_sortIndex);
            self->outlineViewAction(nullptr);
        });
        outlineViewAction(nullptr);
        return true;
    }
    const bool result = TSPlaylistController::_performDropOperation(data, source, node, index);
    outlineViewAction(nullptr);
    return result;
}

bool TivAudioBinController::_handleFileDrop(const QMimeData* data, const Node& node, qint64 index)
{
    const QList<std::shared_ptr<TSAudioCue>> cues = cuesFromMimeData(data);
    if (cues.isEmpty() || !node)
        return false;
    if (data->hasFormat(contentsReorderDragType)) {
        // A negative index turns into a huge unsigned number and so means the end, like an index
        // past it.
        qint64 p = quint64(index) > quint64(node->countOfChildren()) ? node->countOfChildren() : index;
        // The order before the move is kept, as p is corrected by comparing old positions while
        // the node's own children are shifting.
        const TSPlaylistNode::ChildList snapshot = node->children();
        for (const auto& cue : cues) {
            for (qsizetype i = 0; i < snapshot.size(); ++i) {
                auto child = std::dynamic_pointer_cast<TSCue>(snapshot[i]);
                // Cues read from the drag data are new objects, so they are matched with the old
                // ones by UUID. The indexOfChild test skips a snapshot entry that has already been
                // taken out.
                if (child && child->UUID() == cue->UUID() && node->indexOfChild(child.get()) >= 0) {
                    node->removeChildIdenticalTo(snapshot[i]);
                    // Taking out a child before the target moves the target up by one. With A B C
                    // D and A dropped at 3, p falls to 2 and the result is B C A D.
                    if (i < p)
                        --p;
                    break;
                }
            }
            node->insertChild(cue, p++);
        }
        return true;
    }
    // Without the reorder mark the cues are copied in, so the originals stay where they are. The
    // position advances just for copies that were made, which keeps their order without gaps.
    qint64 i = index < 0 || quint64(index) > quint64(node->countOfChildren()) ? node->countOfChildren() : index;
    for (const auto& cue : cues)
        if (auto copy = std::dynamic_pointer_cast<TSAudioCue>(cue->copy()))
            node->insertChild(copy, i++);
    return true;
}

// ---------------------------------------------------------------- sorting and search

void TivAudioBinController::_sortContentsWithTag(qint64 tag)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    const qint64 stored = defaults.objectForKey(lastSortKey).isValid() ? defaults.integerForKey(lastSortKey) : 0;
    // Choosing the current sort order again reverses its direction; another order keeps the
    // direction in use. With nothing stored, order 0 counts as current.
    if (tag == stored)
        setAscBool(!ascBool());
    _resortContentsWithTag(tag);
}

// Applies an order without touching the direction, so a refresh after an import does not reverse
// the list as _sortContentsWithTag would.
void TivAudioBinController::_resortContentsWithTag(qint64 tag)
{
    auto sorted = [](const char* key) { return QStringLiteral("%1 %2").arg(L("TS_SORTED"), L(key)); };
    m_sortIndex = tag;
    switch (tag) {
    case 0:
        m_sortTitle = sorted("TS_NAME");
        setSortDescriptors({{TSAudioSortDescriptor::DisplayName, ascBool()}});
        break;
    case 1:
        m_sortTitle = L("TS_Sort_Manually");
        // No descriptors means the playlist's own order.
        setSortDescriptors({});
        break;
    case 2:
        m_sortTitle = sorted("TS_ARTIST");
        setSortDescriptors({{TSAudioSortDescriptor::Artist, ascBool()}});
        break;
    case 3:
        m_sortTitle = sorted("TS_DURATION");
        setSortDescriptors({{TSAudioSortDescriptor::Duration, ascBool()}});
        break;
    // An unknown tag changes the title alone; the descriptors in use stay.
    default:
        m_sortTitle = L("TS_SORTED");
        break;
    }
    TSUserDefaults::standardUserDefaults().setInteger(tag, lastSortKey);
    emit transportChanged();
}

void TivAudioBinController::setSortDescriptors(const QList<TSAudioSortDescriptor>& descriptors)
{
    m_sortDescriptors = descriptors;
    QPointer<TivAudioBinController> self(this);
    _reFilterAndSortWithDescriptors(descriptors, [self] {
        if (self)
            self->m_contentsModel->reload();
    });
}

namespace {
// A cue with the keys it sorts by, read on the main thread: the sort queue
// works on these copies only, never on the playlist or the cues.
struct AudioSortRow {
    std::shared_ptr<TSAudioCue> cue;
    QString displayName, artist, duration;
};

QList<AudioSortRow> audioSortRows(const QList<std::shared_ptr<TSAudioCue>>& cues)
{
    QList<AudioSortRow> rows;
    rows.reserve(cues.size());
    for (const auto& cue : cues) {
        // A cue without an element gets empty artist and duration texts, which come first in
        // ascending order.
        const auto element = cue->element();
        rows.append({cue, cue->displayName(), element ? element->artist() : QString(),
                     element ? element->duration() : QString()});
    }
    return rows;
}

QList<std::shared_ptr<TSAudioCue>> sortedAudioRows(QList<AudioSortRow> rows,
                                                   const QList<TSAudioSortDescriptor>& descriptors)
{
    // Made anew for each call, so the sort queue and a direct call do not share one collator.
    // Numeric mode compares runs of digits as numbers: a duration of "9:05" comes before "10:00",
    // which plain text order would reverse.
    QCollator standard;
    standard.setNumericMode(true);
    standard.setCaseSensitivity(Qt::CaseInsensitive);
    auto compare = [&](const AudioSortRow& a, const AudioSortRow& b) {
        for (const TSAudioSortDescriptor& d : descriptors) {
            int c = 0;
            switch (d.key) {
            case TSAudioSortDescriptor::DisplayName: c = TSLogicalFilenameCompare(a.displayName, b.displayName); break;
            case TSAudioSortDescriptor::Artist: c = standard.compare(a.artist, b.artist); break;
            case TSAudioSortDescriptor::Duration: c = standard.compare(a.duration, b.duration); break;
            }
            // Equal keys move on to the next descriptor. Descending order tests c > 0 and does not
            // negate the ascending test, because std::stable_sort needs false for equal items in
            // both directions.
            if (c != 0)
                return d.ascending ? c < 0 : c > 0;
        }
        return false;
    };
    // The stable sort keeps the playlist order among equal cues. Without descriptors every
    // comparison is false, so the order does not change at all.
    std::stable_sort(rows.begin(), rows.end(), compare);
    QList<std::shared_ptr<TSAudioCue>> sorted;
    sorted.reserve(rows.size());
    for (const AudioSortRow& row : rows)
        sorted.append(row.cue);
    return sorted;
}

// The selected playlist's cues as the descriptors order them: once each when
// sorted, as they are without descriptors.
QList<AudioSortRow> rowsToSort(const QList<std::shared_ptr<TSAudioCue>>& children,
                               const QList<TSAudioSortDescriptor>& descriptors)
{
    if (descriptors.isEmpty())
        return audioSortRows(children);
    // Compares the pointers, so the same cue object listed twice is reduced to one, while two cues
    // made from the same file both stay.
    QList<std::shared_ptr<TSAudioCue>> unique;
    for (const auto& cue : children)
        if (!unique.contains(cue))
            unique.append(cue);
    return audioSortRows(unique);
}
} // namespace

void TivAudioBinController::_reFilterAndSortWithDescriptors(const QList<TSAudioSortDescriptor>& descriptors,
                                                           std::function<void()> completion)
{
    // The queue gets the rows and their keys by value and hands the order
    // back to this object on the main thread; the destructor drains the
    // queue first, so this object outlives the work, and a result still
    // queued for it when it goes is dropped with it.
    QList<AudioSortRow> rows = rowsToSort(playlistChildren(), descriptors);
    m_sortAndFilterQueue->async(
        [this, rows = std::move(rows), descriptors, completion = std::move(completion)]() mutable {
            QList<std::shared_ptr<TSAudioCue>> sorted = sortedAudioRows(std::move(rows), descriptors);
            QMetaObject::invokeMethod(
                this,
                [this, sorted = std::move(sorted), completion = std::move(completion)] {
                    // From here on the table shows this list and not the playlist's children, even
                    // in manual order. A later change to the playlist becomes visible just after a
                    // new pass or after the filter is cleared.
                    setFilteredContents(sorted);
                    setNumberOfItems(displayedList().size());
                    // Runs after the new list is in place, so a completion that reloads the model
                    // or reads displayedList sees the new order.
                    if (completion)
                        completion();
                },
                Qt::QueuedConnection);
        });
}

void TivAudioBinController::reSortKeysWithSortDescriptors(const QList<TSAudioSortDescriptor>& descriptors)
{
    // Does the same work at once on the caller's thread, so the order is in place on return; it
    // reads the cues directly and therefore belongs on the main thread.
    setFilteredContents(sortedAudioRows(rowsToSort(playlistChildren(), descriptors), descriptors));
    setNumberOfItems(displayedList().size());
}

QList<std::shared_ptr<TSAudioCue>> TivAudioBinController::sortedKeys(const QList<std::shared_ptr<TSAudioCue>>& cues,
                                                                     const QList<TSAudioSortDescriptor>& descriptors)
{
    return sortedAudioRows(audioSortRows(cues), descriptors);
}

void TivAudioBinController::waitForSorting()
{
    // An empty synchronous job returns after the jobs queued before it. Their results are still
    // posted to the main thread's event loop, so the displayed list changes just when that runs.
    m_sortAndFilterQueue->sync([] {});
}

void TivAudioBinController::setSearchString(const QString& text)
{
    m_searchString = text;
    if (text.isEmpty()) {
        // Empty text removes the filter, which also drops a sorted order; the table then shows the
        // playlist's own order.
        setFilteredContents(std::nullopt);
        return;
    }
    QList<std::shared_ptr<TSAudioCue>> byArtist, byName;
    for (const auto& cue : playlistChildren()) {
        auto element = cue->element();
        if (element && foldedContains(element->artist(), text))
            byArtist.append(cue);
        if (foldedContains(cue->displayName(), text))
            byName.append(cue);
    }
    // Artist hits come first, followed by the cues that match by name alone, so a cue that matches
    // both ways is listed once, among the artist hits.
    for (const auto& cue : byName)
        if (!byArtist.contains(cue))
            byArtist.append(cue);
    setFilteredContents(byArtist);
}

// ---------------------------------------------------------------- import

void TivAudioBinController::import()
{
    QStringList filters;
    for (const QString& type : TSImportHelper::audioFileTypes())
        filters.append(QStringLiteral("*.") + type);
    auto* panel = new QFileDialog(m_view ? m_view->window() : nullptr, L("TS_AUDIO"), TSFileDialogs::startDirectory(lastDirectoryKey));
    panel->setObjectName(QStringLiteral("audioImportPanel"));
    // The panel is opened without blocking and deletes itself when closed, so the selected files
    // and the folder are read inside the accepted handler and passed on by value.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setNameFilter(L("TS_AUDIO") + QStringLiteral(" (") + filters.join(QLatin1Char(' ')) + QLatin1Char(')'));
    QPointer<TivAudioBinController> self(this);
    connect(panel, &QFileDialog::accepted, this, [self, panel] {
        if (!self)
            return;
        QList<QVariant> items;
        for (const QString& file : panel->selectedFiles())
            items.append(QUrl::fromLocalFile(file));
        const QString folder = panel->directory().absolutePath();
        self->importFilesWithPaths(items, TSPlaylistNode::NotFound, self->selectedPlaylistNode(), true, [self, folder](bool ok) {
            // The folder is stored whether the import succeeded or not and even if the bin is
            // gone, so the next panel starts there.
            TSUserDefaults::standardUserDefaults().setObject(folder, lastDirectoryKey);
            if (!self || !ok)
                return;
            TSNotificationCenter::defaultCenter().post(QStringLiteral("TSReloadAudio"));
            self->m_contentsModel->reload();
            self->outlineViewAction(nullptr);
        });
    });
    panel->open();
}

void TivAudioBinController::importFilesWithPaths(const QList<QVariant>& items, qint64 index, const Node& node,
                                                 bool askImportPermission, const ImportCompletion& completion)
{
    QStringList files = ValidFilesFromImport(items);
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        // Names that the logical comparison holds equal are ordered by plain text, so the order
        // does not depend on how the files were listed.
        const int c = TSLogicalFilenameCompare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    QPointer<TivAudioBinController> self(this);
    // Counted up before the work starts and down on the main thread after the completion, so the
    // count covers the whole import.
    ++m_importsRunning;
    TSBackgroundWork::start([self, files, index, node, askImportPermission, completion] {
        const bool addToLibrary = node && node->type() != TSPlaylistNode::LibraryType;
        const auto settings = TSGeneralDataController::sharedController().generalSettings();
        QVariantMap changes;
        bool ok = true;
        if (settings && settings->manageMedia()) {
            // A fresh importer for each import, so an overwrite setting on the shared one has no
            // effect here.
            TSTivMediaImporter importer;
            ok = importer.copyFilesToMediaFolder(files, &changes, askImportPermission);
        } else {
            // Without managed media the files stay where they are. Listing them as existing files
            // lets the code below add them in the same way as imported ones.
            changes.insert(QStringLiteral("existingFiles"), files);
        }
        // The lambda takes the locals by reference, which works because this thread waits until it
        // has run. Playlist and cues are changed just inside it, on the main thread.
        TSRunOnMainUnlessQuitting([&] {
            if (self && ok && node) {
                qint64 p = index;
                // An index past the end (the largest number) appends each file.
                auto next = [&p] {
                    // The limit also keeps the signed addition from overflowing. From index 2,
                    // three added files go to 2, 3 and 4; a negative or largest index stays as it
                    // is.
                    if (p >= 0 && p < std::numeric_limits<qint64>::max())
                        ++p;
                };
                // Files brought into the repository are added before those used in place, so the
                // sorted order holds within each of the two groups. A file that gives no cue does
                // not advance the position.
                for (const QVariant& entry : changes.value(QStringLiteral("movedFiles")).toList())
                    if (self->addItemAtPath(entry.toMap().value(QStringLiteral("newPath")).toString(), node, p, addToLibrary))
                        next();
                for (const QString& path : changes.value(QStringLiteral("existingFiles")).toStringList())
                    if (self->addItemAtPath(path, node, p, addToLibrary))
                        next();
                const QStringList unsupported = changes.value(QStringLiteral("unsupportedFiles")).toStringList();
                if (!unsupported.isEmpty())
                    TSUnsupportedFilesController::presentWithFileList(
                        unsupported, self->playlistOutlineView() ? self->playlistOutlineView()->window() : nullptr);
            }
            // Called after a failed import too and even when the bin is gone, so each completion
            // has to check ok and its own pointer.
            if (completion)
                completion(ok);
            if (self)
                --self->m_importsRunning;
        });
    });
}

std::shared_ptr<TSAudioCue> TivAudioBinController::addItemAtPath(const QString& path, const Node& node, qint64 index, bool)
{
    auto cue = TSAudioCue::initWithFilePath(path);
    if (!cue || !node)
        return nullptr;
    // The unsigned comparison sends negative indexes, NotFound and an index equal to the child
    // count to addChild, which appends.
    if (quint64(index) < quint64(node->countOfChildren()))
        node->insertChild(cue, index);
    else
        node->addChild(cue);
    return cue;
}

std::shared_ptr<TSAudioCue> TivAudioBinController::cueForPath(const QString& path)
{
    // Makes a cue without adding it to a playlist. The result is null for files of another kind
    // and for those that yield no element.
    if (ImportFileTypeForPath(path) != ImportFileTypeAudio)
        return nullptr;
    auto element = TSAudioElement::elementForSource(QUrl::fromLocalFile(path));
    if (!element)
        return nullptr;
    auto cue = std::make_shared<TSAudioCue>();
    // Just the last suffix is cut: "a.b.mp3" gets the name "a.b".
    cue->setDisplayName(QFileInfo(path).completeBaseName());
    cue->setElement(element);
    return cue;
}

// ---------------------------------------------------------------- the contents model

TivAudioBinContentsModel::TivAudioBinContentsModel(TivAudioBinController* bin) : QAbstractTableModel(bin), m_bin(bin) {}

int TivAudioBinContentsModel::rowCount(const QModelIndex& parent) const
{
    // A row has no children, so a valid parent gives 0 and the table stays flat.
    return parent.isValid() ? 0 : int(m_bin->displayedList().size());
}

int TivAudioBinContentsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant TivAudioBinContentsModel::data(const QModelIndex& index, int role) const
{
    const QList<std::shared_ptr<TSAudioCue>> list = m_bin->displayedList();
    // A new filter takes effect before the queued reload reaches the view, so the view can still
    // ask for rows that no longer exist; they get an empty value.
    if (!index.isValid() || index.row() >= list.size())
        return QVariant();
    const auto& cue = list[index.row()];
    auto element = cue->element();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return cue->displayName();
    case CueRole: return QVariant::fromValue(cue);
    case ArtistRole: return element ? element->artist() : QString();
    case DurationRole: return element ? element->duration() : QString();
    case IconNameRole: return cue->tableViewIconName();
    case Qt::DecorationRole: return TSImageNamed(cue->tableViewIconName());
    case BehaviorImageRole: {
        // Sound effects show no behaviour image, as loop and next do not apply to them.
        if (!element || element->audioType() != 0)
            return QString();
        static const char* const names[] = {"stop", "loop", "next", "jumpTo", "softLoop"};
        const quint64 b = element->loopBehavior();
        // The value is the index into the names, so 1 gives "loop"; from 5 on the name is empty
        // and the array is not read.
        return b < 5 ? QString::fromLatin1(names[b]) : QString();
    }
    case Qt::SizeHintRole: return QSize(100, int(TivAudioBinController::rowHeight));
    default: return QVariant();
    }
}

bool TivAudioBinContentsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    // Reports success even if the row was out of range and nothing was renamed; the view reads the
    // name again after dataChanged either way.
    m_bin->endTextFieldAction(index.row(), value.toString());
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TivAudioBinContentsModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the area outside the rows. The rows themselves have no drop
    // flag, so a view offers the gaps between them as targets.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEditable;
}

QStringList TivAudioBinContentsModel::mimeTypes() const { return TivAudioBinController::contentsTableDragTypes(); }

QMimeData* TivAudioBinContentsModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    // Several indexes can belong to one row, and they come in selection order. Unique, sorted rows
    // make the dragged cues keep their order in the table.
    for (const QModelIndex& index : indexes)
        if (!rows.contains(index.row()))
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return m_bin->pasteboardForRows(rows);
}

bool TivAudioBinContentsModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                               const QModelIndex& parent) const
{
    // Qt passes row -1 for a drop on an item, with the item as parent, and for one on the empty
    // area, with an invalid parent. The second counts as between rows and is checked with row -1.
    return m_bin->tableViewValidateDrop(data, row >= 0 ? row : parent.row(), row >= 0 || !parent.isValid()) != 0;
}

bool TivAudioBinContentsModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    const bool between = row >= 0 || !parent.isValid();
    // The data is checked again, because the list or the selected playlist may have changed since
    // the drag was last tested.
    if (!m_bin->tableViewValidateDrop(data, row >= 0 ? row : parent.row(), between))
        return false;
    return m_bin->tableViewAcceptDrop(data, row >= 0 ? row : (parent.isValid() ? parent.row() : -1));
}

void TivAudioBinContentsModel::reload()
{
    // A full reset suits a list that is replaced as a whole, with no record of which rows moved.
    // It also clears the selection, so callers that want to keep a row select it again afterwards.
    beginResetModel();
    endResetModel();
}

#include "moc_TivAudioBinController.cpp"
