/*
 * Runs the media bin: it shows one playlist of picture, video and live-video cues as a grid or a
 * list beside an outline of playlists, and sends a chosen cue to the output zone found for it. The
 * playlist's children are copied into a sorted list, and a search puts its matches in that list's
 * place; selection, triggering and menus count positions in whichever list is displayed, not in
 * the playlist itself. After children change, the sorted copy has to be built again and the new
 * count announced, which resortAndRecount does. Files come in through a background import that
 * hops to the main thread for model changes and undo grouping. Tag playlists are derived rows,
 * rebuilt from the document's tags and listed after its own playlists.
 */
#include "TivMediaBinController.h"

#include "TSDarkControls.h"
#include "TSRowViews.h"

#include "TSBackgroundWork.h"
#include "TSFileDialogs.h"
#include "TSMainThreadWork.h"
#include "TSScreenPlacement.h"
#include "TSTransitionController.h"

#include "TSBundle.h"
#include "TSEditActions.h"
#include "TSFileUtilities.h"
#include "TSGeometryFunctions.h"
#include "TSMainThread.h"
#include "TSPaths.h"
#include "TSPropertyList.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSGridPasteboard.h"
#include "TSImageElement.h"
#include "TSImageNamed.h"
#include "TSImportHelper.h"
#include "TSLiveVideoCue.h"
#include "TSLiveVideoElement.h"
#include "TSLocalizedString.h"
#include "TSMediaBinLayoutTableView.h"
#include "TSMediaCue.h"
#include "TSMediaCueTransitionImageTransformer.h"
#include "TSModalProgressController.h"
#include "TSNoticeObject.h"
#include "TSStringUtilities.h"
#include "TSTivMediaImporter.h"
#include "TSUnsupportedFilesController.h"
#include "TSOutputFunctions.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSRendererHelper.h"
#include "TSTableViewOperations.h"
#include "TSTagPlaylistNode.h"
#include "TSTagPlaylistTableCellView.h"
#include "TSTaggingController.h"
#include "TSTaggingView.h"
#include "TSColorWell.h"
#include "TSTivImageController.h"
#include "TSTransition.h"
#include "TSUIColor.h"
#include "TSCueInspectorController.h"
#include "TSUndoManager.h"
#include "TSVideoElement.h"
#include "TSXMLUtilities.h"
#include "TSZoneController.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QWidgetAction>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include "TSNoZoneAlert.h"

Q_LOGGING_CATEGORY(lcMediaBin, "bins.media")

using namespace TSUIColor;

using TSDefaults::defaults;

namespace {
// The constants from here to defaultTransitionKey name values stored in the user defaults.
// Renaming one leaves the value saved under the old name unread, so the bin would fall back to its
// starting state for that setting.
const QString sortOptionKey = QStringLiteral("TSMediaBinLastSortOption");
const QString lastSelectionKey = QStringLiteral("TSLastMediaBinPlaylistSelection");
const QString selectedViewKey = QStringLiteral("mediaBinSelectedView");
const QString columnsKey = QStringLiteral("TivMediaBinColumns");
const QString showTagsKey = QStringLiteral("showMediaBinTags");
const QString videoNoticeKey = QStringLiteral("donotShowVideoPerformanceNoticeAgain");
const QString commModuleKey = QStringLiteral("selectedCommModulePlaylist");
const QString eightCharKey = QStringLiteral("TSCommModuleUse8CharNames");
const QString defaultTransitionKey = QStringLiteral("TSDefaultVideoImageBinTransitionObject");
const QString fileURLType = QStringLiteral("text/uri-list");

using TSLocalized::L;

// A file named as a picture that no reader takes (random bytes, a cut
// header): no cue is made of it, and the unsupported-files sheet names it.
bool isUnreadablePicture(const QString& path)
{
    // Paths that are not typed as pictures return false at once, so videos are left to the
    // importer's own checks. For a picture the reader must both recognise the data and report a
    // valid size; no pixels are decoded, which keeps the test cheap for a long list of files. A
    // format whose reader cannot tell the size counts as unreadable too.
    if (ImportFileTypeForPath(path) != ImportFileTypeImage)
        return false;
    QImageReader reader(path);
    return !reader.canRead() || !reader.size().isValid();
}

// Holds the path given to setSampleArchivePath. The static lives inside the function, so it is
// created on first use and does not depend on the order in which global objects are initialised.
// While it is empty, sampleArchivePath falls back to the archive in the application bundle.
QString& sampleArchiveOverride()
{
    static QString path;
    return path;
}

// A menu entry's localisation key and the key path whose value the cues are compared by. A null
// keyPath marks the manual order, which has no value to compare; sortedChildren returns before it
// would read that entry's path.
struct SortOption {
    const char* menuKey;
    const char* keyPath;
};
// Tags 1 ... 9 of the sort menu.
const SortOption sortOptions[] = {
    {"TS_Manually", nullptr},       {"TS_TYPE", "behavior"},          {"TS_NAME", "displayName"},
    {"TS_PATH", "element.filepath"}, {"TS_KIND", "fileExtension"},     {"TS_DURATION", "element.durationString"},
    {"TS_FORMAT", "element.format"}, {"TS_ORIGINAL_LENGTH", "element.originalDurationString"},
    {"TS_PRODUCER", "element.manufactureName"},
};

// Case and accents folded away: "Àbc" reads "abc".
QString folded(const QString& text)
{
    // Canonical decomposition splits an accented letter into its base letter and separate marks,
    // and dropping the marks leaves the base. Letters that have no decomposition, such as "ø",
    // stay as they are. applyFilter folds both the search text and the names, so the two sides
    // have to go through this same function to match.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining
            && c.category() != QChar::Mark_Enclosing)
            out.append(c);
    return out.toCaseFolded();
}

// Folded texts compared character by character, digit runs by their value
// (clip2 before clip10), then literally as the tie-break.
int compareNames(const QString& a, const QString& b)
{
    // Returns -1, 0 or 1, as the stable sort in sortedChildren expects. For "clip2" and "clip10"
    // the loop passes "clip", then meets the digit runs "2" and "10"; the first has fewer digits,
    // so the result is -1 without turning either into a number.
    const QString x = folded(a), y = folded(b);
    qsizetype i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        if (x[i].isDigit() && y[j].isDigit()) {
            // The whole digit run is taken from both sides before comparing, since the runs can
            // differ in length. The runs are kept as text, so a number too long for an integer
            // type still compares correctly.
            qsizetype ei = i, ej = j;
            while (ei < x.size() && x[ei].isDigit())
                ++ei;
            while (ej < y.size() && y[ej].isDigit())
                ++ej;
            // Leading zeros are removed but one digit is kept, so "000" becomes "0" and not an
            // empty text. Without zeros in front, the longer run is the larger number, and runs of
            // equal length can be compared as text.
            QString nx = x.mid(i, ei - i), ny = y.mid(j, ej - j);
            while (nx.size() > 1 && nx.startsWith(QLatin1Char('0')))
                nx.remove(0, 1);
            while (ny.size() > 1 && ny.startsWith(QLatin1Char('0')))
                ny.remove(0, 1);
            if (nx.size() != ny.size())
                return nx.size() < ny.size() ? -1 : 1;
            if (const int c = QString::compare(nx, ny); c != 0)
                return c < 0 ? -1 : 1;
            // The runs had equal values, so both positions jump past them. The two runs may have
            // had different lengths, as in "02" and "2", which is why i and j are separate
            // counters.
            i = ei;
            j = ej;
            continue;
        }
        if (x[i] != y[j])
            return x[i] < y[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One folded text is the beginning of the other, and the shorter one sorts first: "clip" comes
    // before "clip a".
    if (i < x.size() || j < y.size())
        return i < x.size() ? 1 : -1;
    // The folded texts are equal here, so the original texts decide. "clip02" and "clip2" reach
    // this point and "clip02" goes first, because '0' is below '2'. This gives names that differ
    // in case, accents or zeros a fixed order instead of treating them as the same.
    const int c = QString::compare(a, b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Finds the picture element behind either kind of cue. A playlist node, a null item or a media cue
// whose element is of another class gives null, so callers test the result instead of the item's
// type.
std::shared_ptr<TSImageElement> imageElementOf(const TSPlaylistController::Item& item)
{
    if (auto media = std::dynamic_pointer_cast<TSMediaCue>(item))
        return std::dynamic_pointer_cast<TSImageElement>(media->element());
    if (auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(item))
        return live->element();
    return nullptr;
}

// Video and live-video elements can also be held through a TSImageElement pointer, so being an
// image element is not enough to be a still picture. Both other kinds are ruled out by name; a
// further class derived from TSImageElement would count as a still until it is ruled out here as
// well.
bool isExactlyStill(const std::shared_ptr<TSImageElement>& element)
{
    return element && !std::dynamic_pointer_cast<TSVideoElement>(element) && !std::dynamic_pointer_cast<TSLiveVideoElement>(element);
}

// The cue's own zone choice, without looking at its playlist. An empty text means that nothing was
// chosen on the cue; zoneForCue then searches further up.
QString targetZoneOf(const TSPlaylistController::Item& item)
{
    if (auto media = std::dynamic_pointer_cast<TSMediaCue>(item))
        return media->targetZoneUUID();
    if (auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(item))
        return live->targetZoneUUID();
    return QString();
}

// Cues and playlist nodes both have a display name but are reached through different casts. Null
// and other objects give an empty text, so labels and the search can use this without checking the
// item first.
QString displayNameOf(const TSPlaylistController::Item& item)
{
    if (auto cue = std::dynamic_pointer_cast<TSCue>(item))
        return cue->displayName();
    if (auto node = TSPlaylistNodeCast(item))
        return node->displayName();
    return QString();
}

// The bin's root view: Edit > Cut, Copy, Paste and Delete reach the bin
// while the focus is anywhere inside it.
class MediaBinRootView : public QSplitter, public TSEditActionTarget {
public:
    // The bin is held through a QPointer because the view is a separate QObject; both action
    // methods test it before they use it.
    explicit MediaBinRootView(TivMediaBinController* bin) : QSplitter(Qt::Horizontal), m_bin(bin) {}
    bool validateEditAction(TSEditAction action) const override
    {
        // focusWidget() is passed along because the bin has three places that edit differently:
        // the outline, the list and the grid. The controller decides from it whether Delete means
        // a playlist or the selected cues.
        return m_bin && m_bin->validateEditAction(int(action), focusWidget());
    }
    void performEditAction(TSEditAction action) override
    {
        if (m_bin)
            m_bin->performEditAction(int(action), focusWidget());
    }

private:
    QPointer<TivMediaBinController> m_bin;
};

// Draws the outline's rows and serves two kinds of them. Rows that carry a tag colour go entirely
// to the tag cell, for painting and for editing alike; the others are drawn by the base class,
// with the zone's name added as a coloured label on top.
class OutlineCellDelegate : public TSPlaylistRowDelegate {
public:
    using TSPlaylistRowDelegate::TSPlaylistRowDelegate;
    // The two roles carry the zone's name and colour from populateOutlineItem to paint. A row
    // without a zone has no name under ZoneNameRole, and that empty name is what makes paint skip
    // the label.
    static constexpr int ZoneNameRole = Qt::UserRole + 41;
    static constexpr int ZoneColorRole = Qt::UserRole + 42;
    // The tag cell is created as a child of this delegate and is deleted with it.
    explicit OutlineCellDelegate(QObject* parent) : TSPlaylistRowDelegate(parent), m_tagCell(new TSTagPlaylistTableCellView(this)) {}
    // A row counts as a tag row when its colour role holds a value. populateOutlineItem therefore
    // stores grey for a tag without a valid colour, since leaving the role empty would turn the
    // row into an ordinary one.
    static bool isTagRow(const QModelIndex& index) { return index.data(TSTagPlaylistTableCellView::TagColorRole).isValid(); }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return isTagRow(index) ? m_tagCell->createEditor(parent, option, index)
                               : TSPlaylistRowDelegate::createEditor(parent, option, index);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The geometry has to come from the same delegate that made the editor in createEditor, so
        // the test is repeated here.
        if (isTagRow(index))
            m_tagCell->updateEditorGeometry(editor, option, index);
        else
            TSPlaylistRowDelegate::updateEditorGeometry(editor, option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A tag playlist's row is the tag cell's.
        if (isTagRow(index)) {
            m_tagCell->paint(painter, option, index);
            return;
        }
        TSPlaylistRowDelegate::paint(painter, option, index);
        const QString zone = index.data(ZoneNameRole).toString();
        if (zone.isEmpty())
            return;
        const QFontMetrics metrics(option.font);
        // The label sits at the right edge of the row and is eight pixels wider than its text.
        // With a text of 40 pixels and a row ending at x = 200 it is 48 wide and starts at x =
        // 150, which leaves two pixels to the edge.
        const int w = metrics.horizontalAdvance(zone) + 8;
        const QRect label(option.rect.right() - w - 2, option.rect.top() + 3, w, option.rect.height() - 6);
        // save and restore bracket the changed brush, pen and antialiasing, because the view goes
        // on using the same painter for the following rows.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(index.data(ZoneColorRole).value<QColor>());
        painter->setPen(Qt::NoPen);
        painter->drawRoundedRect(label, 3, 3);
        painter->setPen(Qt::white);
        painter->drawText(label, Qt::AlignCenter, zone);
        painter->restore();
    }

private:
    TSTagPlaylistTableCellView* m_tagCell;
};
} // namespace

// ================================================================ creation

TivMediaBinController::TivMediaBinController(QObject* parent) : TSPlaylistController(parent)
{
    // The constructor only connects the controller to notifications, stored settings and its
    // transition controller. The widgets are made later, by playlistView, so the handlers below
    // have to work while the view pointers are still null.
    setObjectName(QStringLiteral("TivMediaBinController"));
    setControllerTitle(L("TS_GRAPHICS"));
    setHotFolderMenuItemTitle(L("TS_HOT_FOLDER"));
    auto& center = TSNotificationCenter::defaultCenter();
    // The notification carries a raw cue pointer. The loop looks for the same address among the
    // displayed items to get the shared pointer that belongs to it; a cue that is not displayed at
    // the moment is passed over and the triggered mark stays where it was.
    center.addObserver(this, QStringLiteral("RenderHelperTriggerNextCue"), nullptr, [this](const TSNotification& n) {
        if (auto* cue = static_cast<const TSCue*>(n.object))
            for (const Item& item : sortedAndFilteredItems())
                if (item.get() == cue) {
                    renderHelperDidTriggerNextCue(std::dynamic_pointer_cast<TSCue>(item));
                    return;
                }
    });
    center.addObserver(this, QStringLiteral("TSClearAllNotification"), nullptr,
                       [this](const TSNotification&) { clearTriggeredIndex(); });
    center.addObserver(this, QStringLiteral("TSClearBackgroundNotification"), nullptr,
                       [this](const TSNotification&) { clearTriggeredIndex(); });
    center.addObserver(this, QStringLiteral("TSStoreMediaDownloadDidFinish"), nullptr, [this](const TSNotification& n) {
        mediaStoreDownloadDidFinish(n.userInfo.value(QStringLiteral("paths")).toStringList());
    });
    center.addObserver(this, QStringLiteral("TSCueForForegroundImportNotification"), nullptr, [this](const TSNotification& n) {
        if (!n.object)
            return;
        // The sender gives a raw pointer, but the playlist needs shared ownership. weak_from_this
        // finds the existing owner; if the cue is not held by a shared_ptr, lock gives null and
        // nothing is imported.
        auto* cue = const_cast<TSCue*>(static_cast<const TSCue*>(n.object));
        if (auto shared = cue->weak_from_this().lock())
            handleTSCueForForegroundImport(shared);
    });
    // The work is put off to a later turn of the main thread, by which time another playlist may
    // have been selected or this controller deleted. Both are checked again there. The pointer
    // "changed" serves merely as an address to compare and is not dereferenced in the deferred
    // part, so the node may be gone by then.
    center.addObserver(this, TSCurrentMediaPlaylistDidChange, nullptr, [this](const TSNotification& n) {
        const auto* changed = static_cast<const TSPlaylistNode*>(n.object);
        if (!playlistDoc() || !changed)
            return;
        QPointer<TivMediaBinController> self(this);
        dispatchMain([self, changed] {
            if (!self || !self->selectedPlaylistNode() || self->selectedPlaylistNode().get() != changed)
                return;
            self->_ensureThumbnailsForIndexes(TSIndexSet::fromRange(0, self->selectedPlaylistNode()->countOfChildren()),
                                              self->selectedPlaylistNode());
            self->resortAndRecount();
        });
    });
    center.addObserver(this, TSTivImageController::replacedImageNotification, nullptr, [this](const TSNotification&) {
        if (m_layoutView)
            m_layoutView->update();
    });
    center.addObserver(this, QStringLiteral("TSZoneEditorDidFinishEditing"), nullptr,
                       [this](const TSNotification&) { _updateZoneMenuOptions(); refreshContent(); });
    m_columnsObservation = defaults().observe(columnsKey, [this](const QVariant&, const QVariant&) { updateView(); });
    // The button and the stored value follow each other. The button's toggled signal writes the
    // default, and this observer sets the button if they differ; the comparison ends the circle,
    // since after a click both sides already agree.
    m_tagsObservation = defaults().observe(showTagsKey, [this](const QVariant&, const QVariant& value) {
        if (m_showTagsButton && m_showTagsButton->isChecked() != value.toBool())
            m_showTagsButton->setChecked(value.toBool());
        synchronizeTagPlaylists();
    });
    // A single-shot timer collects bursts of tagging. setNeedsToSynchronizeTagPlaylists starts it
    // again on each request, so the lists are rebuilt once after the last request of a burst.
    m_tagSyncTimer.setSingleShot(true);
    connect(&m_tagSyncTimer, &QTimer::timeout, this, [this] { synchronizeTagPlaylists(); });
    // The key's presence is tested first because an integer read from a missing key could not be
    // told from a stored number. Without a stored choice the bin starts with tag 1, the manual
    // order.
    m_sortTag = defaults().objectForKey(sortOptionKey).isValid() ? defaults().integerForKey(sortOptionKey) : 1;
    center.addObserver(this, QStringLiteral("TSMediaTransitionObjectNeedsReplacing"), nullptr, [this](const TSNotification& n) {
        if (const auto* transition = static_cast<const TSTransition*>(n.object))
            updateTransition(*transition);
    });
    m_transitionController = TSTransitionController::videoImageBinTransitionController(this);
}

// The order matters. Observers are removed first, so that no notification reaches a half-destroyed
// bin, then the data is written, and the widgets go last. Deleting the view also clears the
// QPointers that callbacks still hold to the grid and the table.
TivMediaBinController::~TivMediaBinController()
{
    TSNotificationCenter::defaultCenter().removeObserver(this);
    // The document is closed (its pending edits written) with the bin.
    dumpData();
    delete m_view;
    // The sort button shows the menu but does not own it.
    delete m_sortMenu.data();
}

// Gives an empty path while there are no settings or no user data folder, which tells the caller
// that the bin has no file. A folder stored as "~/Shows/" becomes the home folder's
// "Shows/Media.tiv6pl"; cleanPath takes off the trailing slash, so no double one appears.
QString TivMediaBinController::dataPath() const
{
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    const QString user = settings ? settings->userDataPath() : QString();
    if (user.isEmpty())
        return QString();
    return QDir::cleanPath(TSPaths::expandTildeInPath(user)) + QStringLiteral("/Media.tiv6pl");
}

// Fills a new document. The library has to be inserted at position 0, because
// backgroundLibraryNode finds it by that position and not by its type.
void TivMediaBinController::addDefaultPlaylists(TSPlaylistDocument& document)
{
    auto library = TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(L("TS_MEDIA_PLAYLIST"));
    document.rootNode()->insertChild(library, 0);
    document.setTags(defaultTags());
}

// ================================================================ views

QWidget* TivMediaBinController::playlistView()
{
    // The widgets are built on the first request and kept. Until then m_view is null, and the
    // methods that touch widgets check for that.
    if (!m_view)
        makeViews();
    return m_view;
}

// Builds the whole interface once. Signals are connected before the stored sort and view mode are
// applied at the end, so restoring these runs through the same handlers as a click. The sort comes
// before the choice of view, which means the first fill already has the sorted items.
void TivMediaBinController::makeViews()
{
    m_view = new MediaBinRootView(this);
    m_view->setObjectName(QStringLiteral("tsMediaBinControllerSplitViewPosition"));
    m_view->setAutoFillBackground(true);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Window, tsDarkestGrayColor());
    m_view->setPalette(palette);

    m_outline = new TSMediaBinOutlineView(this);
    // The delegate is made with the outline as its parent, so it is deleted together with it.
    TSPlaylistRowDelegate::install(m_outline, new OutlineCellDelegate(m_outline));
    m_outline->setMinimumWidth(140);
    setPlaylistOutlineView(m_outline);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    m_viewSwitch = new QToolButton;
    m_viewSwitch->setObjectName(QStringLiteral("mediaBinSelectedView"));
    m_viewSwitch->setCheckable(true);
    m_viewSwitch->setText(tr("List"));
    m_viewSwitch->setToolTip(tr("Show the items as a list or as a grid"));
    connect(m_viewSwitch, &QToolButton::toggled, this, [this](bool list) {
        defaults().setInteger(list ? 1 : 0, selectedViewKey);
        selectView();
    });
    m_sortButton = new QToolButton;
    m_sortButton->setObjectName(QStringLiteral("sortPopUpButton"));
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership of the menu. sorterPopupMenu keeps it in m_sortMenu, and the
    // destructor deletes it.
    m_sortButton->setMenu(sorterPopupMenu());
    m_searchField = new TSDarkSearchField;
    m_searchField->setObjectName(QStringLiteral("mediaBinSearchField"));
    m_searchField->setPlaceholderText(tr("Search"));
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) { setSearchString(text); });
    m_zonePopUp = new TSMediaBinPopupButton;
    m_zonePopUp->setObjectName(QStringLiteral("zoneSelectionPopUpButton"));
    // activated is emitted for a user's choice and not when code changes the current index.
    // Refilling the pop-up in _updateZoneMenuOptions therefore does not assign a zone by itself.
    connect(m_zonePopUp, &QComboBox::activated, this, [this](int index) { selectZoneTargetAction(index); });
    m_transitionButton = new QToolButton;
    m_transitionButton->setObjectName(QStringLiteral("transitionButton"));
    m_transitionButton->setToolTip(L("TS_TRANSITIONS"));
    // The button is handed over before the stored transition is bound, and from then on the
    // transition controller manages it. The key is the one that defaultTransitionObject reads when
    // the controller has no bound transition.
    m_transitionController->setTransitionPopUpButton(m_transitionButton);
    m_transitionController->bindToUserDefaultsWithKey(defaultTransitionKey);
    m_addLiveVideoButton = new QToolButton;
    m_addLiveVideoButton->setObjectName(QStringLiteral("addLiveVideoButton"));
    m_addLiveVideoButton->setText(QStringLiteral("+ ") + L("TS_LIVE_VIDEO"));
    if (const QImage icon = TSImageNamed(QStringLiteral("TBLiveVideo")); !icon.isNull()) {
        m_addLiveVideoButton->setIcon(QIcon(QPixmap::fromImage(icon)));
        m_addLiveVideoButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    connect(m_addLiveVideoButton, &QToolButton::clicked, this, [this] { addLiveVideo(); });
    m_showTagsButton = new QToolButton;
    m_showTagsButton->setObjectName(QStringLiteral("showMediaBinTags"));
    m_showTagsButton->setCheckable(true);
    m_showTagsButton->setText(L("TS_TAGS"));
    m_showTagsButton->setToolTip(L("TS_SHOW_TAGS"));
    // The stored state is set before the signal is connected, so restoring it does not write the
    // same value back to the defaults.
    m_showTagsButton->setChecked(defaults().boolForKey(showTagsKey));
    connect(m_showTagsButton, &QToolButton::toggled, this, [](bool on) { defaults().setBool(on, showTagsKey); });
    bar->addWidget(m_viewSwitch);
    bar->addWidget(m_showTagsButton);
    bar->addWidget(m_sortButton);
    bar->addWidget(m_addLiveVideoButton);
    bar->addWidget(m_searchField, 1);
    bar->addWidget(m_zonePopUp);
    bar->addWidget(m_transitionButton);
    rightLayout->addLayout(bar);

    m_layoutView = new TSMediaBinLayoutView;
    m_layoutView->setDataSource(this);
    m_layoutView->setTriggerDelegate(this);
    m_layoutView->awakeFromNib();
    m_layoutView->setAcceptDrops(true);
    m_scrollView = new QScrollArea;
    m_scrollView->setObjectName(QStringLiteral("mediaBinScrollView"));
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setVerticalScrollBar(new TSScroller(Qt::Vertical));
    m_scrollView->setWidget(m_layoutView);
    m_layoutTableView = new TSMediaBinLayoutTableView(this);
    m_layoutTableView->setModel(new QStandardItemModel(m_layoutTableView));
    // Carries the user's selection in the table over to m_selectionIndexes, the selection that the
    // rest of the controller works with. In grid mode the table is hidden and its selection has no
    // say, so the handler returns. Changes made by setSelectionIndexes do not arrive here, since
    // it blocks the signals.
    connect(m_layoutTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!isListMode())
            return;
        TSIndexSet rows;
        for (const QModelIndex& index : m_layoutTableView->selectionModel()->selectedRows())
            rows.addIndex(index.row());
        m_selectionIndexes = rows;
    });
    // An edited name comes back as an itemChanged signal, but so does any other change to a cell,
    // such as a thumbnail that arrives late. The flag shuts out changes made while the list is
    // filled, and the column's name stored under UserRole + 1 shuts out the other columns.
    connect(static_cast<QStandardItemModel*>(m_layoutTableView->model()), &QStandardItemModel::itemChanged, this,
            [this](QStandardItem* item) {
                if (!m_fillingList && item->data(Qt::UserRole + 1).toString() == QLatin1String("filename"))
                    setDisplayNameFromTableView(item->row(), item->text());
            });
    m_stack = new QStackedWidget;
    m_stack->addWidget(m_scrollView);
    m_stack->addWidget(m_layoutTableView);
    rightLayout->addWidget(m_stack, 1);

    m_view->addWidget(m_outline);
    m_view->addWidget(right);
    m_view->setStretchFactor(1, 1);
    m_view->setSizes({180, 600});

    // The same rule as in the constructor: a missing key means manual order. _sortContentsWithTag
    // also writes the title on the sort button, which did not exist when the constructor ran.
    const qint64 stored = defaults().objectForKey(sortOptionKey).isValid() ? defaults().integerForKey(sortOptionKey) : 1;
    _sortContentsWithTag(stored);
    // If the stored mode is the list, setChecked emits toggled and selectView runs from there. For
    // the grid the button is already unchecked and no signal comes, so selectView is called
    // directly as well.
    m_viewSwitch->setChecked(defaults().integerForKey(selectedViewKey) != 0);
    selectView();
    _updateZoneMenuOptions();
    reloadOutline(false);
}

// The stored default is the single source for the view mode. The switch button writes it first and
// then calls selectView, which reads it through this method.
bool TivMediaBinController::isListMode() const { return defaults().integerForKey(selectedViewKey) != 0; }

void TivMediaBinController::selectView()
{
    // Without a stack there are no widgets yet. The stored mode is kept in the defaults and
    // applied when makeViews runs.
    if (!m_stack)
        return;
    // The cast gives both branches of the conditional the common type QWidget*. The view that
    // comes into sight was not kept up to date while hidden, so updateView follows the switch.
    m_stack->setCurrentWidget(isListMode() ? static_cast<QWidget*>(m_layoutTableView) : m_scrollView);
    updateView();
}

// Redraws the bin in its current mode. The grid asks the controller for its items as it draws, so
// a resize and an update are enough there; the list has a model of its own, which is emptied and
// filled again from the displayed items.
void TivMediaBinController::updateView()
{
    // Widgets may be touched on the main thread alone. A call from another thread is passed on
    // there and returns here without doing the work itself.
    if (!TSMainThread::isMainThread()) {
        TSRunOnMainUnlessQuitting([this] { updateView(); });
        return;
    }
    // Sent before the check for a view, so listeners hear of a change even when the bin's own
    // widgets were never made.
    emit contentChanged();
    if (!m_view)
        return;
    updateAddLiveVideoButton();
    if (!isListMode()) {
        m_layoutView->resize();
        m_layoutView->update();
        return;
    }
    // Clearing the model drops the table's selection. The indexes are put aside here and applied
    // again after the rows are back.
    const TSIndexSet keep = m_selectionIndexes;
    auto* model = static_cast<QStandardItemModel*>(m_layoutTableView->model());
    // The names identify the cells through UserRole + 1, and their order is the order of the
    // columns. "preview" has to stay third, because the thumbnail callback and the column width
    // below address it by number 2. The titles list must keep the same length and order.
    static const QStringList columns = {QStringLiteral("sort_index"), QStringLiteral("type"), QStringLiteral("preview"),
                                        QStringLiteral("transition"), QStringLiteral("filename"), QStringLiteral("filepath"),
                                        QStringLiteral("fileType"), QStringLiteral("duration"), QStringLiteral("length"),
                                        QStringLiteral("format"), QStringLiteral("manufacture"), QStringLiteral("dateAdded"),
                                        QStringLiteral("targetZone")};
    static const QStringList titles = {QStringLiteral("#"), QString(), QString(), QString(), tr("Name"), tr("Path"),
                                       tr("Kind"), tr("Duration"), tr("Length"), tr("Format"), tr("Producer"),
                                       tr("Date Added"), tr("Zone")};
    // While this is true, the itemChanged handler made in makeViews takes no cell text for a
    // rename by the user.
    m_fillingList = true;
    model->clear();
    model->setColumnCount(int(columns.size()));
    model->setHorizontalHeaderLabels(titles);
    const QList<Item> items = sortedAndFilteredItems();
    const qint64 rows = numberOfItemsInSection(0);
    QPointer<TSMediaBinLayoutTableView> table = m_layoutTableView;
    for (qint64 row = 0; row < rows; ++row) {
        const Item item = itemAtIndexPath({0, row});
        if (!item)
            qCWarning(lcMediaBin, "TivMediaBinController: nil cue");
        auto media = std::dynamic_pointer_cast<TSMediaCue>(item);
        auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(item);
        auto cue = std::dynamic_pointer_cast<TSCue>(item);
        auto element = imageElementOf(item);
        auto video = std::dynamic_pointer_cast<TSVideoElement>(element);
        QList<QStandardItem*> cells;
        for (const QString& column : columns) {
            auto* cell = new QStandardItem;
            cell->setData(column, Qt::UserRole + 1);
            // Only a name can be edited in place, and only for a row that has an item behind it.
            cell->setEditable(column == QLatin1String("filename") && item);
            if (column == QLatin1String("sort_index")) {
                cell->setText(QString::number(row + 1));
                cell->setSelectable(false);
            } else if (column == QLatin1String("type") && cue) {
                cell->setData(cue->iconImage(), Qt::DecorationRole);
            } else if (column == QLatin1String("preview")) {
                if (live) {
                    cell->setData(TSImageNamed(QStringLiteral("Tiv6LiveVideoIcon")), Qt::DecorationRole);
                } else if (media) {
                    // An image that is ready is returned at once; one that still has to be made
                    // comes later through the callback. The callback holds the table in a QPointer
                    // and checks that the cell still exists, since the table can be deleted or the
                    // list can have become shorter by then.
                    const QImage now = TSTivImageController::sharedImageController().imageWithSizeForCue(
                        QSizeF(240, 135), media, [table, row](const QImage& image) {
                            if (!table || image.isNull())
                                return;
                            auto* m = static_cast<QStandardItemModel*>(table->model());
                            if (QStandardItem* c = m->item(int(row), 2))
                                c->setData(image.scaledToHeight(std::max(8, table->verticalHeader()->defaultSectionSize() - 4)),
                                           Qt::DecorationRole);
                        });
                    // The row height is the stored value times eight, less four pixels of margin,
                    // and at least eight. A stored 6 gives 48 - 4 = 44 pixels.
                    if (!now.isNull())
                        cell->setData(now.scaledToHeight(std::max(8, int(defaults().integerForKey(columnsKey)) * 8 - 4)),
                                      Qt::DecorationRole);
                }
            } else if (column == QLatin1String("transition") && media && media->transitionObject()) {
                cell->setData(media->transitionObject()->iconImage(), Qt::DecorationRole);
            } else if (column == QLatin1String("filename")) {
                cell->setText(cue ? cue->displayName() : QString());
            } else if (column == QLatin1String("filepath")) {
                cell->setText(media ? media->filePath() : QString());
            } else if (column == QLatin1String("fileType")) {
                cell->setText(media ? media->fileExtension() : QString());
            } else if (column == QLatin1String("duration")) {
                // Stills and live video have no duration, and "N/A" says so. An empty cell could
                // be taken for a value that has not loaded.
                cell->setText(video ? video->durationString() : QStringLiteral("N/A"));
            } else if (column == QLatin1String("length")) {
                cell->setText(video ? video->originalDurationString() : QStringLiteral("N/A"));
            } else if (column == QLatin1String("format")) {
                cell->setText(element ? element->format() : QString());
            } else if (column == QLatin1String("manufacture")) {
                cell->setText(element ? element->manufactureName() : QString());
            } else if (column == QLatin1String("dateAdded")) {
                // Both kinds of cue store the date but share no common access to it here. A
                // missing date stays invalid and shows as an empty cell.
                const QDateTime added = media ? media->dateAdded() : live ? live->dateAdded() : QDateTime();
                cell->setText(added.isValid() ? added.toString(Qt::ISODate) : QString());
            } else if (column == QLatin1String("targetZone")) {
                // Shows the zone chosen on the cue itself. A cue that takes its zone from its
                // playlist reads as the default here, although zoneForCue finds a zone for it when
                // it is triggered.
                auto zone = TSZoneController::sharedController().zoneForUUID(targetZoneOf(item));
                cell->setText(zone ? zone->displayName() : L("TS_DEFAULT"));
            }
            cells.append(cell);
        }
        model->appendRow(cells);
    }
    (void)items;
    m_fillingList = false;
    // The preview column gets the shape of the output. With a stored 6 the rows are 48 pixels
    // high, and an output of 1920 by 1080 makes the column floor(1.78 * 48) = 85 pixels wide.
    // Without an output height the division is skipped and the column keeps its width.
    const int height = int(defaults().integerForKey(columnsKey) * 8);
    // A stored value of 0 would give rows of no height, so at least one pixel is used. The minimum
    // section size below is lowered too, because the header would otherwise hold small rows at its
    // own minimum.
    m_layoutTableView->verticalHeader()->setDefaultSectionSize(std::max(height, 1));
    m_layoutTableView->verticalHeader()->setMinimumSectionSize(1);
    const float w = float(OutputWidth()), h = float(OutputHeight());
    if (h > 0)
        m_layoutTableView->setColumnWidth(2, int(std::floor((w / h) * float(height))));
    m_layoutTableView->setIconSize(QSize(m_layoutTableView->columnWidth(2), std::max(height - 4, 1)));
    // The triggered cue can sit in another row after a refill, so its row is looked up again. The
    // table takes -1 for no active row.
    const qint64 triggered = triggeredIndex();
    m_layoutTableView->setActiveRow(triggered == TSNotFound ? -1 : int(triggered));
    setSelectionIndexes(keep);
}

// Sets the selection of the bin and shows it in both views. m_selectionIndexes is the value that
// counts; the table's selection model is brought into line with it in list mode, and the grid is
// redrawn.
void TivMediaBinController::setSelectionIndexes(const TSIndexSet& indexes)
{
    m_selectionIndexes = indexes;
    if (m_layoutTableView && isListMode()) {
        QItemSelectionModel* selection = m_layoutTableView->selectionModel();
        // Signals are blocked because the selectionChanged handler would otherwise write the
        // half-built selection back into m_selectionIndexes after each step. The table does not
        // hear of the change either, which is why its viewport is updated by hand below.
        QSignalBlocker blocker(selection);
        selection->clearSelection();
        for (qsizetype i : indexes)
            selection->select(m_layoutTableView->model()->index(int(i), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The current row moves to the last selected one, so that keyboard steps continue from
        // there. NoUpdate keeps this from altering the selection just made.
        if (!indexes.isEmpty())
            selection->setCurrentIndex(m_layoutTableView->model()->index(int(indexes.lastIndex()), 0),
                                       QItemSelectionModel::NoUpdate);
        m_layoutTableView->viewport()->update();
    }
    if (m_layoutView)
        m_layoutView->update();
}

void TivMediaBinController::reloadContents()
{
    updateView();
}

// Used where a change can affect zones or names in both halves of the bin. Unlike reloadContents
// it also reloads the outline, whose rows show the zone labels.
void TivMediaBinController::refreshContent()
{
    updateView();
    if (m_layoutView)
        m_layoutView->update();
    reloadOutline(true);
}

// ================================================================ document

void TivMediaBinController::setPlaylistDoc(const std::shared_ptr<TSPlaylistDocument>& document)
{
    // The tagging observers belong to one document. They are removed first, so that setting a
    // second document does not leave each handler registered twice, and so that setting none
    // leaves no handler working on tags without a document.
    auto& center = TSNotificationCenter::defaultCenter();
    for (const char* name : {"TSTaggingDidChangeName", "TSTaggingDidChangeColor", "TSTaggingControllerUpdatedTags",
                             "TSTaggingDidTag", "TSTaggingDidUnTag"})
        center.removeObserver(this, QString::fromLatin1(name), nullptr);
    // The indexes and the triggered cue belong to the old document and are dropped before the base
    // class takes over the new one.
    m_selectionIndexes.clear();
    m_triggeredItem.reset();
    TSPlaylistController::setPlaylistDoc(document);
    if (!document)
        return;
    for (const char* name : {"TSTaggingDidChangeName", "TSTaggingDidChangeColor"})
        center.addObserver(this, QString::fromLatin1(name), nullptr, [this](const TSNotification&) { handleTagPropertyChange(); });
    {
        // The document's tags are the known tags; edits of the list go back into the document.
        QList<std::shared_ptr<TSTag>> tags;
        for (const QVariant& value : document->tags())
            if (auto tag = TSXMLObjectCast<TSTag>(value))
                tags.append(tag);
        // Handing over the tags changes the controller's "tags" value, and its observer would
        // write the same list back and mark a freshly opened document as changed. The flag makes
        // the observer pass this change over.
        m_copyingTags = true;
        TSTaggingController::sharedController().setTags(tags);
        m_copyingTags = false;
        // The observer holds the document weakly and compares it with the current one. A change
        // that comes after the bin moved on to another document is not written into the old one.
        std::weak_ptr<TSPlaylistDocument> weak = document;
        m_taggingObservation = TSTaggingController::sharedController().observe(
            QStringLiteral("tags"), [this, weak](const TSKeyValueChange&) {
                auto doc = weak.lock();
                if (m_copyingTags || !doc || doc != playlistDoc())
                    return;
                QVariantList list;
                for (const auto& tag : TSTaggingController::sharedController().tags())
                    list.append(QVariant::fromValue(tag));
                doc->setTags(list);
                doc->updateChangeCount(TSDocumentChangeType::ChangeDone);
            });
    }
    center.addObserver(this, QStringLiteral("TSTaggingControllerUpdatedTags"), nullptr,
                       [this](const TSNotification&) { synchronizeTagPlaylists(); });
    for (const char* name : {"TSTaggingDidTag", "TSTaggingDidUnTag"})
        center.addObserver(this, QString::fromLatin1(name), nullptr,
                           [this](const TSNotification&) { setNeedsToSynchronizeTagPlaylists(); });
    // Order matters from here. The row is selected first; then the cues turn their stored text
    // into tags, because synchronizeTagPlaylists files the cues by those tags; then the next-cue
    // links are resolved. outlineViewAction comes last and announces the selection when the lists
    // are ready.
    outlineSelectRow(int(defaults().integerForKey(lastSelectionKey)), false);
    updateTagsForMediaCues();
    synchronizeTagPlaylists();
    reIndexNextCueReferences();
    outlineViewAction(nullptr);
    // Without an outline the base class has no row to take the playlist from. The stored row is
    // then read as a position among the root's children, and a row outside that range falls back
    // to the first child.
    if (!selectedPlaylistNode()) {
        // No outline (or the stored row is gone): the stored row's playlist.
        const qint64 row = defaults().integerForKey(lastSelectionKey);
        auto root = document->rootNode();
        Node node = root && row >= 0 && row < root->countOfChildren() ? TSPlaylistNodeCast(root->childAtIndex(row)) : nullptr;
        if (!node && root)
            node = TSPlaylistNodeCast(root->childAtIndex(0));
        setSelectedPlaylistNode(node);
    }
    // The playlist for the communication modules is stored by its UUID, so it is found again after
    // a restart wherever it has been moved to. The search covers nested folders and stops at the
    // first match; without a match the pointer stays empty and commModulePlaylist gives no list.
    m_commModulePlaylist.reset();
    const QString uuid = defaults().stringForKey(commModuleKey);
    if (!uuid.isEmpty() && document->rootNode()) {
        document->rootNode()->enumerateDescendantsWithBlock([this, &uuid](const TSPlaylistNode::Child& child, bool& stop) {
            if (auto node = TSPlaylistNodeCast(child); node && node->UUID() == uuid) {
                m_commModulePlaylist = node;
                stop = true;
            }
        });
    }
}

void TivMediaBinController::setSelectedPlaylistNode(const Node& node)
{
    // The node before the change is compared with the one after it, not with the argument, because
    // the base class decides what is selected in the end. If nothing changed, the sort, the cache
    // and the thumbnails are left as they are.
    const Node before = selectedPlaylistNode();
    TSPlaylistController::setSelectedPlaylistNode(node);
    if (selectedPlaylistNode() == before)
        return;
    // m_sortedContent still holds the previous playlist's items here. Sorting rebuilds it from the
    // new node, and the count has to follow, as numberOfItemsInSection reads that list.
    _sortContentsWithTag(m_sortTag);
    setNumberOfItems(numberOfItemsInSection(0));
    QPointer<TivMediaBinController> self(this);
    // The zone menu is refilled in a later turn of the main thread. The guard covers a controller
    // that is deleted in between.
    dispatchMain([self] {
        if (self)
            self->_updateZoneMenuOptions();
    });
    // Tiles drawn for the previous playlist are discarded, so that they cannot be shown at the
    // same positions in the new one.
    if (m_layoutView)
        m_layoutView->invalidateCache();
    if (node)
        _ensureThumbnailsForIndexes(TSIndexSet::fromRange(0, node->countOfChildren()), node);
}

// Undo changes the playlist's children behind the sorted copy. The copy is built again after the
// base class has finished, or the bin would go on showing the items from before the undo. The redo
// handler does the same.
void TivMediaBinController::playlistDocumentDidUndo()
{
    TSPlaylistController::playlistDocumentDidUndo();
    _sortContentsWithTag(m_sortTag);
    setNumberOfItems(numberOfItemsInSection(0));
}

void TivMediaBinController::playlistDocumentDidRedo()
{
    TSPlaylistController::playlistDocumentDidRedo();
    _sortContentsWithTag(m_sortTag);
    setNumberOfItems(numberOfItemsInSection(0));
}

// The library is recognised by its position: addDefaultPlaylists puts it first. Code that inserts
// playlists under the root has to leave position 0 alone.
TSPlaylistController::Node TivMediaBinController::backgroundLibraryNode() const
{
    auto doc = playlistDoc();
    return doc && doc->rootNode() ? TSPlaylistNodeCast(doc->rootNode()->childAtIndex(0)) : nullptr;
}

// The foreground library is the root's second child. A document with fewer than two children has
// none, and callers have to handle the null.
TSPlaylistController::Node TivMediaBinController::foregroundLibraryNode() const
{
    auto doc = playlistDoc();
    if (!doc || !doc->rootNode() || doc->rootNode()->countOfChildren() < 2)
        return nullptr;
    return TSPlaylistNodeCast(doc->rootNode()->childAtIndex(1));
}

// Finds the playlist for purchases by its type, or makes it on first use. Calling it can therefore
// change the document, so it is not meant for a mere test. The new node goes to position 2, behind
// the two positions that the library methods read.
TSPlaylistController::Node TivMediaBinController::purchasedPlaylistNode()
{
    auto doc = playlistDoc();
    if (!doc || !doc->rootNode())
        return nullptr;
    for (const auto& child : doc->rootNode()->children())
        if (auto node = TSPlaylistNodeCast(child); node && node->type() == TSPlaylistNode::PurchasedType)
            return node;
    qCInfo(lcMediaBin, "ADDING PURCHASED PLAYLIST");
    auto node = TSPlaylistNode::playlistNodeForPurchasedPlaylist();
    node->setDisplayName(L("TS_PURCHASED"));
    doc->rootNode()->insertChild(node, 2);
    reloadOutline(true);
    return node;
}

// Imports finished downloads into the purchases playlist and shows it. The playlist is selected
// before the import starts, so the sort and the recount at the end apply to what is on display.
void TivMediaBinController::mediaStoreDownloadDidFinish(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    Node purchased = purchasedPlaylistNode();
    if (!purchased)
        return;
    outlineSelectRow(outlineRowForItem(purchased.get()), false);
    outlineViewAction(nullptr);
    setSelectedPlaylistNode(purchased);
    // The count before the import marks where the new cues begin. With 4 cues before and 6 after,
    // thumbnails are requested for two positions from 4 on. If cues were removed meanwhile the
    // difference could be negative, and max turns that into an empty range.
    const qint64 n = purchased->countOfChildren();
    QPointer<TivMediaBinController> self(this);
    // forceCopy is true because the downloaded files are deleted in the completion. Cues that
    // pointed at the downloads themselves would lose their files.
    importFilesWithPaths(paths, TSNotFound, purchased, false, true, [self, purchased, n, paths](bool ok) {
        // The downloads go only once their copies are in (a failed import keeps them).
        if (ok)
            for (const QString& path : paths)
                QFile::remove(path);
        if (!self)
            return;
        self->_ensureThumbnailsForIndexes(TSIndexSet::fromRange(n, std::max<qint64>(purchased->countOfChildren() - n, 0)), purchased);
        self->resortAndRecount();
    });
}

// Adds an existing cue to the foreground library and brings that playlist into view. A document
// without the library leaves the cue where it was.
void TivMediaBinController::handleTSCueForForegroundImport(const std::shared_ptr<TSCue>& cue)
{
    Node foreground = foregroundLibraryNode();
    if (!foreground || !cue)
        return;
    foreground->addChild(cue);
    outlineSelectRow(outlineRowForItem(foreground.get()), false);
    outlineViewAction(nullptr);
}

void TivMediaBinController::gotoLink(const Item& item)
{
    auto element = imageElementOf(item);
    QString link = element ? element->manufactureURL() : QString();
    if (link.isEmpty())
        return;
    const QString publicHost = defaults().stringForKey(QStringLiteral("TSMediaStorePublicHost"));
    const QString partnerHost = defaults().stringForKey(QStringLiteral("TSMediaStorePartnerHost"));
    // With an empty search text, QString::replace would put the partner host around every
    // character of the link, so the replacement needs a stored public host. The comparison leaves
    // case aside, as host names do not depend on it.
    if (!publicHost.isEmpty())
        link.replace(publicHost, partnerHost, Qt::CaseInsensitive);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSOpenWebStoreForURL"), this, {{QStringLiteral("object"), link}});
}

QString TivMediaBinController::sampleArchivePath()
{
    if (!sampleArchiveOverride().isEmpty())
        return sampleArchiveOverride();
    return TSBundle::mainBundle().pathForResource(QStringLiteral("VISamples"), QStringLiteral("zip"));
}

// Replaces the bundled archive for the whole process, not for one controller. An empty path brings
// the bundled one back.
void TivMediaBinController::setSampleArchivePath(const QString& path) { sampleArchiveOverride() = path; }

// Unpacks the sample archive into a folder of its own under the temporary directory and imports
// what it finds. A true result says that the import has begun; the files are copied afterwards in
// the background. False means that nothing was unpacked or that there is no library to put it in.
bool TivMediaBinController::importSampleLibrary()
{
    QString temp = QDir::tempPath();
    if (temp.isEmpty())
        temp = QStringLiteral("/tmp");
    // The name is a fresh UUID, so two runs do not meet in one folder. mkdir fails if the folder
    // exists already, and the method then stops instead of mixing its files with others.
    const QString work = temp + QLatin1Char('/') + TSUUIDString();
    if (!QDir().mkdir(work)) {
        qCWarning(lcMediaBin, "Error extracting bundle to %s", qPrintable(work));
        return false;
    }
    // The folder is narrowed to its owner before anything is unpacked into it.
    QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An argument list, never a shell; "--" ends the options before the name.
    QProcess unzip;
    unzip.setWorkingDirectory(work);
    // The archive's absolute path: a name can never be read as an option.
    if (sampleArchivePath().isEmpty())
        return false;
    const QString archive = QFileInfo(sampleArchivePath()).absoluteFilePath();
    // "-n" keeps unzip from overwriting and so from asking a question that nobody could answer
    // here; "-qq" keeps it quiet.
    unzip.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-n"), QStringLiteral("-qq"), QStringLiteral("--"), archive});
    // Waits up to 120,000 milliseconds, two minutes, and blocks the caller for that time. Whether
    // it worked is judged from the folder found below.
    unzip.waitForFinished(120000);
    const QStringList listing = QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The archive is expected to hold a folder with the samples in it. Without a folder there is
    // nothing to import; with several, the last by name is used.
    if (listing.isEmpty())
        return false;
    const QString samples = work + QLatin1Char('/') + listing.last();
    QStringList files;
    // Names that begin with a dot or an underscore are left out, which keeps hidden files and
    // archive metadata from becoming cues.
    for (const QString& name : QDir(samples).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!name.startsWith(QLatin1Char('.')) && !name.startsWith(QLatin1Char('_')))
            files.append(samples + QLatin1Char('/') + name);
    Node library = backgroundLibraryNode();
    if (!library)
        return false;
    QPointer<TivMediaBinController> self(this);
    // The copy is forced, as the unpacked folder is removed in the completion. The completion runs
    // after the files have been copied, and the removal comes before the check on the bin, so the
    // folder goes even if the bin was closed meanwhile.
    importFilesWithPaths(files, TSNotFound, library, false, true, [self, library, samples](bool) {
        // The cues point at their copies: the unpacked folder goes.
        QDir(samples).removeRecursively();
        if (!self)
            return;
        self->_ensureThumbnailsForIndexes(TSIndexSet::fromRange(0, library->countOfChildren()), library);
        self->resortAndRecount();
    });
    return true;
}

// Lets the user choose files and imports them into the selected playlist. A hot folder's items
// come from its directory, so the user is told instead and no panel opens.
void TivMediaBinController::import()
{
    const Node selected = selectedPlaylistNode();
    if (selected && selected->type() == TSPlaylistNode::HotFolderType) {
        QMessageBox box(QMessageBox::Information, QString(), L("TS_HOTFOLDER_IS_SELECTED"), QMessageBox::NoButton,
                        m_view ? m_view->window() : nullptr);
        box.setObjectName(QStringLiteral("hotFolderSelectedAlert"));
        box.addButton(L("TS_OK"), QMessageBox::AcceptRole);
        box.exec();
        return;
    }
    QStringList filters;
    for (const QString& type : TSImportHelper::videoImageFileTypes())
        filters.append(QStringLiteral("*.") + type);
    auto* panel = new QFileDialog(m_view ? m_view->window() : nullptr, L("TS_IMPORT"),
                                  TSFileDialogs::startDirectory(QStringLiteral("TSLastMediaDirectory")));
    panel->setObjectName(QStringLiteral("mediaImportPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog is needed for the change of selection mode below: the "listView" child
    // exists in that dialog and not in the platform's.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setNameFilter(L("TS_IMPORT") + QStringLiteral(" (") + filters.join(QLatin1Char(' ')) + QLatin1Char(')'));
    // Folders may be chosen as well as files.
    if (auto* list = panel->findChild<QListView*>(QStringLiteral("listView")))
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPointer<TivMediaBinController> self(this);
    // The playlist is read when the panel is accepted and not when it opens, since the panel does
    // not block and the selection can change while it is shown.
    connect(panel, &QFileDialog::accepted, this, [self, panel] {
        if (!self)
            return;
        QStringList chosen = panel->selectedFiles();
        const QString folder = panel->directory().absolutePath();
        const Node node = self->selectedPlaylistNode();
        if (!node)
            return;
        // Remembers where the new cues will begin, so that thumbnails are requested for those
        // alone. The folder is stored in the completion for the next time the panel opens.
        const qint64 c0 = node->countOfChildren();
        self->importFilesWithPaths(chosen, TSNotFound, node, true, false, [self, node, c0, folder](bool) {
            defaults().setObject(folder, QStringLiteral("TSLastMediaDirectory"));
            if (!self)
                return;
            self->_ensureThumbnailsForIndexes(TSIndexSet::fromRange(c0, std::max<qint64>(node->countOfChildren() - c0, 0)), node);
            self->resortAndRecount();
        });
    });
    panel->open();
}

// Makes a cue for one file and puts it into the playlist. It is called on the main thread by the
// import worker, one file at a time, so a modal notice shown here holds up the rest of the import.
// Null is returned when no cue can be made or there is no playlist.
std::shared_ptr<TSMediaCue> TivMediaBinController::addItemAtPath(const QString& path, const Node& node, qint64 index, bool)
{
    auto cue = TSMediaCue::initWithFilePath(path);
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    if (!cue || !node)
        return nullptr;
    auto element = std::dynamic_pointer_cast<TSImageElement>(cue->element());
    auto video = std::dynamic_pointer_cast<TSVideoElement>(cue->element());
    // A cue in the presentation library gets behaviour 2, and its video gets playback behaviour 0
    // on both the element and the cue. The scale comes from the foreground setting. Cues with
    // behaviour 1 take the background scale below.
    if (node->type() == TSPlaylistNode::PresentationLibraryType) {
        cue->setBehavior(2);
        if (video) {
            video->setPlaybackBehavior(0);
            cue->setPlaybackBehavior(0);
        }
        if (element && settings)
            element->setScaleBehavior(settings->foregroundScaleBehavior());
    }
    if (cue->behavior() == 1 && element && settings)
        element->setScaleBehavior(settings->backgroundScaleBehavior());
    // Compared as unsigned numbers, so a negative index turns into a very large one and leads to
    // an append, as an index past the end does. In a playlist of 5 children, index 2 inserts,
    // while 5 and -1 append.
    if (quint64(index) < quint64(node->countOfChildren()))
        node->insertChild(cue, index);
    else
        node->addChild(cue);
    // The notice depends on the remainder of the width: 1918 % 8 is 6 and shows it, 1920 % 8 is 0
    // and does not. A width of 0, which an unreadable size would give, is left out of the test.
    const qint64 width = video ? qint64(video->naturalSize().width()) : 0;
    if (video && !defaults().boolForKey(videoNoticeKey) && width > 0 && width % 8 != 0)
        showVideoPerformanceNotice();
    return cue;
}

void TivMediaBinController::showVideoPerformanceNotice()
{
    TSNoticeObject notice;
    notice.setObjectName(QStringLiteral("videoPerformanceNotice"));
    notice.setNotice(QStringLiteral("The width of this video file is not divisible by 8. This could affect video playback performance."));
    notice.setDefaultTitle(QStringLiteral("OK"));
    notice.setCheckBoxTitle(QStringLiteral("Do not show agian"));
    notice.hideCancelButton();
    notice.hideNewVersionButton();
    // The check box writes the same default that addItemAtPath reads before it calls this method,
    // so ticking it ends the notices from the next file on.
    notice.bindCheckBoxTo(videoNoticeKey);
    notice.modalResponse();
}

// Copies or references the files and adds a cue for each readable one. The slow part runs on a
// background thread; model and undo work is sent to the main thread in blocks. The method returns
// at once, so whatever depends on the new cues belongs in the completion, which also runs after a
// failure, with false. index is the position of the first file; one past the end appends.
void TivMediaBinController::importFilesWithPaths(const QStringList& paths, qint64 index, const Node& node,
                                                 bool askPermission, bool forceCopy, const ImportCompletion& completion)
{
    QStringList files = ValidFilesFromImport(paths);
    // Sorted by file name in logical order before positions are given out, so cues stand in that
    // order whatever order the panel or the drag delivered.
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) { return TSLogicalFilenameCompare(a, b) < 0; });
    const qint64 n = files.size();
    // Six files or more show the progress window; fewer finish without one, and progress stays
    // null. Each use below tests for that.
    TSModalProgressController* progress = n >= 6 ? TSModalProgressController::sharedModalController() : nullptr;
    if (progress) {
        progress->beginSession();
        progress->setMessage(L("TS_COPYING_FILES"));
        progress->setIndeterminate(true);
    }
    QPointer<TivMediaBinController> self(this);
    // Counted up on the calling thread, before the worker exists, so the import is visible as
    // running from this moment. The last main-thread block counts it down again.
    m_importsRunning.fetch_add(1);
    TSBackgroundWork::start([self, files, index, node, askPermission, forceCopy, completion, progress, n] {
        TSUndoManager* undo = nullptr;
        // The block captures local variables by reference and sets "undo", so it has to be
        // finished before the worker goes on. The group opened here is closed in the last block,
        // which makes the whole import one step for the user to undo.
        TSRunOnMainUnlessQuitting([&] {
            undo = self ? self->undoManager() : nullptr;
            if (undo)
                undo->beginUndoGrouping();
        });
        const bool addToLibrary = node && node->type() != TSPlaylistNode::LibraryType;
        const auto settings = TSGeneralDataController::sharedController().generalSettings();
        // Unreadable pictures are separated before any copying, so they do not end up in the media
        // folder. They join the importer's own list of unsupported files for the message at the
        // end.
        QStringList readable, unreadable;
        for (const QString& file : files)
            (isUnreadablePicture(file) ? unreadable : readable).append(file);
        QVariantMap changes;
        bool ok = true;
        // Files stay where they are if the settings do not manage media and no copy is forced.
        // They are then listed as existing files, the same key the importer uses, so the code
        // below handles both ways alike.
        if (!(settings && settings->manageMedia()) && !forceCopy) {
            changes.insert(QStringLiteral("existingFiles"), readable);
        } else {
            TSTivMediaImporter importer;
            ok = importer.copyFilesToMediaFolder(readable, &changes, askPermission);
        }
        if (ok && node) {
            quint64 e = quint64(index);
            const QString format = L("TS_IMPORTING") + QStringLiteral(" - %@");
            if (progress)
                progress->setIndeterminate(false);
            // Copied files come first, by their new path, then the files used in place. movedCount
            // marks the border between the two, which the cancel handling needs.
            QStringList ordered;
            for (const QVariant& entry : changes.value(QStringLiteral("movedFiles")).toList())
                ordered.append(entry.toMap().value(QStringLiteral("newPath")).toString());
            const qsizetype movedCount = ordered.size();
            ordered += changes.value(QStringLiteral("existingFiles")).toStringList();
            for (qsizetype i = 0; i < ordered.size(); ++i) {
                // Each list stops at a cancel; the second list asks again.
                const QString& p = ordered[i];
                // e counts up from the start index, so the difference is the number of files
                // handled, even when index stands for the end of the playlist. Starting at 10, e =
                // 13 means three are done.
                const quint64 handled = e - quint64(index);
                if (progress) {
                    QString message = format;
                    message.replace(QStringLiteral("%@"), QFileInfo(p).fileName());
                    progress->setMessage(message.arg(handled).arg(n));
                    progress->setProgress(n > 0 ? double(handled) / double(n) : 0.0);
                    if (progress->cancel()) {
                        // With three copied files and a cancel at i = 1, i is set to 2 and the
                        // loop's increment leads to 3, the first of the second list. A cancel that
                        // still holds there ends the loop.
                        if (i < movedCount) {
                            i = movedCount - 1;
                            continue;
                        }
                        break;
                    }
                }
                // The worker waits for each cue to be added before it moves e on, so the cues
                // arrive in order. The bin is tested again each time, because it can be closed
                // during a long import.
                TSRunOnMainUnlessQuitting([&] {
                    if (self)
                        self->addItemAtPath(p, node, qint64(e), addToLibrary);
                });
                ++e;
            }
            const QStringList unsupported = changes.value(QStringLiteral("unsupportedFiles")).toStringList() + unreadable;
            if (!unsupported.isEmpty())
                TSRunOnMainUnlessQuitting([&] {
                    QWidget* window = self && self->m_layoutView ? self->m_layoutView->window() : nullptr;
                    TSUnsupportedFilesController::presentWithFileList(unsupported, window);
                });
        }
        if (progress) {
            progress->setMessage(L("TS_FINISHING"));
            progress->setIndeterminate(true);
        }
        // The completion runs before the undo group is closed, so model changes made in it belong
        // to the same undo step. It is called without a test on the bin, and for that reason the
        // completions hold a QPointer and test it themselves.
        TSRunOnMainUnlessQuitting([&] {
            if (completion)
                completion(ok);
        });
        if (progress)
            progress->endSession();
        // The group is closed in a block of its own, after the completion. This and the count of
        // running imports need the bin; if it is gone there is nothing left to close or count.
        TSRunOnMainUnlessQuitting([&] {
            if (undo && self) {
                undo->setActionName(L("TS_IMPORT"));
                undo->endUndoGrouping();
            }
            if (self)
                self->m_importsRunning.fetch_sub(1);
        });
    });
}

namespace {

// Every media cue of the document's playlists and folders, each once.
QList<std::shared_ptr<TSMediaCue>> mediaCuesOfDocument(const std::shared_ptr<TSPlaylistDocument>& doc)
{
    // Walks the tree depth first. Tag playlists are not entered, since they refer to cues that
    // live in other playlists, and the set catches a cue that is met a second time.
    QList<std::shared_ptr<TSMediaCue>> cues;
    if (!doc || !doc->rootNode())
        return cues;
    QSet<const TSMediaCue*> seen;
    // A std::function is used because the lambda has to call itself by name for nested folders; it
    // is captured by reference and lives until the walk is over.
    std::function<void(const std::shared_ptr<TSPlaylistNode>&)> collect = [&](const std::shared_ptr<TSPlaylistNode>& parent) {
        for (const auto& child : parent->children()) {
            if (auto node = TSPlaylistNodeCast(child)) {
                if (node->type() != TSPlaylistNode::TagPlaylistType)
                    collect(node);
            } else if (auto media = std::dynamic_pointer_cast<TSMediaCue>(child); media && !seen.contains(media.get())) {
                seen.insert(media.get());
                cues.append(media);
            }
        }
    };
    collect(doc->rootNode());
    return cues;
}

} // namespace

void TivMediaBinController::updateTagsForMediaCues()
{
    // Loaded cues carry their tags as text until they are matched with the known tags.
    // setPlaylistDoc therefore hands the document's tags to the tagging controller before it calls
    // this.
    auto doc = playlistDoc();
    if (!doc || !doc->rootNode())
        return;
    for (const auto& media : mediaCuesOfDocument(doc))
        media->updateTagsFromDeserializedString();
}

std::shared_ptr<TSTransition> TivMediaBinController::defaultTransitionObject() const
{
    // Looks in three places in turn: the transition bound to the bin's button, the one saved in
    // the defaults, then the built-in one. The saved one serves while the button is not bound yet,
    // for example before the view is made. Cues with a transition of type -1 are shown with this
    // result.
    if (m_transitionController && !m_transitionController->bindingObject().isEmpty())
        return m_transitionController->bindingObject().last();
    const QVariantMap stored = defaults().dictionaryForKey(defaultTransitionKey);
    if (!stored.isEmpty())
        if (auto transition = TSTransition::transitionObjectWithDictionary(stored))
            return transition;
    return TSTransition::defaultTransition();
}

// ================================================================ tag playlists

void TivMediaBinController::synchronizeTagPlaylists()
{
    // Rebuilds the tag playlists from the tags and from the tags on the cues. They are derived
    // data, so they can be rebuilt at any time, and no other code should store something in them.
    // A waiting timer is stopped because this run does its work.
    m_tagSyncTimer.stop();
    ++m_tagSyncCount;
    auto doc = playlistDoc();
    // With tags switched off, or without a document, the list is emptied and the outline loses the
    // tag rows. The cues keep their tags.
    if (!defaults().boolForKey(showTagsKey) || !doc) {
        m_tagPlaylists.clear();
    } else {
        // The playlists are a view of the tags, not an edit by the user. Without this, filling
        // them would add steps to the undo stack that the user never took.
        TSUndoManager* undo = undoManager();
        if (undo)
            undo->disableUndoRegistration();
        QList<Node> old = m_tagPlaylists, fresh;
        for (const auto& tag : TSTaggingController::sharedController().tags()) {
            // A node whose tag is still there is used again instead of being replaced. Code that
            // holds the node, such as the outline's selection or an open menu, then still points
            // to the row it means.
            auto reused = std::find_if(old.begin(), old.end(), [&](const Node& node) {
                auto tagNode = std::dynamic_pointer_cast<TSTagPlaylistNode>(node);
                return tagNode && tagNode->representedTag() == tag;
            });
            if (reused != old.end()) {
                fresh.append(*reused);
                old.erase(reused);
            } else {
                fresh.append(TSTagPlaylistNode::playlistNodeForTag(tag));
            }
        }
        m_tagPlaylists = fresh;
        // Cues are matched with tag playlists by name. If "News" and "Music" exist and a cue is
        // tagged "News" and "Old", the cue is listed under "News", and "Old" is collected as lost
        // and removed from it.
        QHash<QString, Node> byName;
        for (const Node& node : m_tagPlaylists) {
            node->setDocument(doc);
            node->removeAllChildren();
            byName.insert(node->displayName(), node);
        }
        bool cuesChanged = false;
        for (const auto& media : mediaCuesOfDocument(doc)) {
            // Lost tags are gathered first and removed after the loop, so the cue's list of tags
            // does not change while it is being walked.
            QList<std::shared_ptr<TSTag>> lost;
            for (const auto& tag : media->tags()) {
                if (const Node node = byName.value(tag->name()))
                    node->addChildSilently(media);
                else
                    lost.append(tag);
            }
            for (const auto& tag : lost)
                media->removeTag(tag);
            cuesChanged = cuesChanged || !lost.isEmpty();
        }
        if (undo)
            undo->enableUndoRegistration();
        // Tiles can change when tags disappear from their cues, so the grid is laid out again in
        // that case.
        if (cuesChanged && m_layoutView)
            m_layoutView->resize();
    }
    QPointer<TivMediaBinController> self(this);
    // The outline is reloaded in a later turn of the main thread, so a call made from inside an
    // outline action does not replace the rows under it.
    dispatchMain([self] {
        if (self)
            self->reloadOutline(true);
    });
}

// For changes that come in numbers, such as tagging twenty cues at once. Each call restarts the
// timer, so one rebuild follows half a second after the last. The hop to the main thread is needed
// because a QTimer has to be started on its own thread.
void TivMediaBinController::setNeedsToSynchronizeTagPlaylists()
{
    QPointer<TivMediaBinController> self(this);
    dispatchMain([self] {
        if (self)
            self->m_tagSyncTimer.start(500);
    });
}

// The positions count the tag rows, which are built in the order of the tag list, so a position in
// one is a position in the other. The previous list is registered for undo before the change.
bool TivMediaBinController::_removeTagPlaylistsAtIndexes(const TSIndexSet& indexes)
{
    auto doc = playlistDoc();
    if (!doc)
        return false;
    const QVariantList current = doc->tags();
    if (TSUndoManager* undo = undoManager())
        undo->registerUndo(this, [self = QPointer<TivMediaBinController>(this), current] {
            if (self)
                self->_setTagsFromUndo(current);
        });
    QVariantList kept;
    for (qsizetype i = 0; i < current.size(); ++i)
        if (!indexes.contains(i))
            kept.append(current[i]);
    setDocumentTags(kept);
    synchronizeTagPlaylists();
    if (TSUndoManager* undo = undoManager())
        undo->setActionName(QStringLiteral("Remove Tag"));
    return true;
}

// Registers the list it is about to replace before it sets the new one. Run by an undo it records
// the redo, and run by a redo the undo, so both directions use this one method.
void TivMediaBinController::_setTagsFromUndo(const QVariantList& tags)
{
    auto doc = playlistDoc();
    if (!doc)
        return;
    const QVariantList current = doc->tags();
    if (TSUndoManager* undo = undoManager())
        undo->registerUndo(this, [self = QPointer<TivMediaBinController>(this), current] {
            if (self)
                self->_setTagsFromUndo(current);
        });
    setDocumentTags(tags);
    synchronizeTagPlaylists();
}

// Moves the tags at the given positions in front of "destination", which counts the rows as they
// were before the move.
bool TivMediaBinController::_reorderTagPlaylistsAtIndexes(const TSIndexSet& indexes, qint64 destination)
{
    auto doc = playlistDoc();
    if (!doc)
        return false;
    // With tags A B C D, position 0 and destination 3, one moved tag lies below the destination.
    // After the removal B C D remain, and 3 - 1 = 2 puts A between C and D, where the user dropped
    // it.
    QVariantList tags = doc->tags();
    qint64 below = 0;
    QVariantList moved;
    for (qsizetype i : indexes) {
        if (i >= tags.size())
            continue;
        if (i < destination)
            ++below;
        moved.append(tags[i]);
    }
    const QList<qsizetype> positions = indexes.toList();
    // Removal goes from the highest position down, so the lower positions stay valid.
    for (auto it = positions.crbegin(); it != positions.crend(); ++it)
        if (*it < tags.size())
            tags.removeAt(*it);
    qint64 at = std::clamp<qint64>(destination - below, 0, tags.size());
    for (const QVariant& tag : moved)
        tags.insert(at++, tag);
    setDocumentTags(tags);
    synchronizeTagPlaylists();
    _sortContentsWithTag(m_sortTag);
    setNumberOfItems(numberOfItemsInSection(0));
    return true;
}

// Puts a new tag list into the document and the tagging controller together. The flag keeps the
// controller's observer from writing the list back a second time.
void TivMediaBinController::setDocumentTags(const QVariantList& tags)
{
    auto doc = playlistDoc();
    if (!doc)
        return;
    doc->setTags(tags);
    doc->updateChangeCount(TSDocumentChangeType::ChangeDone);
    QList<std::shared_ptr<TSTag>> list;
    for (const QVariant& value : tags)
        if (auto tag = TSXMLObjectCast<TSTag>(value))
            list.append(tag);
    m_copyingTags = true;
    TSTaggingController::sharedController().setTags(list);
    m_copyingTags = false;
}

// The tag is taken out of the tagging controller, not out of the document. The observer set up in
// setPlaylistDoc then carries the remaining tags into the document and marks it as changed.
void TivMediaBinController::deleteTagAction(const Node& node)
{
    auto tagNode = std::dynamic_pointer_cast<TSTagPlaylistNode>(node);
    if (tagNode)
        TSTaggingController::sharedController().removeTag(tagNode->representedTag());
}

void TivMediaBinController::changeTagColorAction(const Node& node)
{
    auto tagNode = std::dynamic_pointer_cast<TSTagPlaylistNode>(node);
    if (!tagNode)
        return;
    QColorDialog* panel = TSColorWell::sharedColorPanel();
    // The colour panel is shared. Without this, a colour chosen now would also go to the tag that
    // the panel was opened for earlier. The current colour is set before the new connection is
    // made, so presetting it does not count as a choice.
    panel->disconnect(this);
    if (auto tag = tagNode->representedTag())
        panel->setCurrentColor(tag->color());
    // The panel can stay open after the tag has been deleted. The weak pointer makes the choice go
    // nowhere then, instead of keeping the node alive.
    std::weak_ptr<TSTagPlaylistNode> weak = tagNode;
    connect(panel, &QColorDialog::currentColorChanged, this, [weak](const QColor& color) {
        if (auto target = weak.lock())
            target->colorPickerAction(color);
    });
    panel->show();
    panel->raise();
}

void TivMediaBinController::handleTagPropertyChange()
{
    if (m_outline)
        m_outline->viewport()->update();
    reloadOutline(true);
    updateView();
}

// ================================================================ displayed items

QList<TSPlaylistController::Item> TivMediaBinController::sortedAndFilteredItems() const
{
    // Decides what is displayed. The matches of a search come first, then the sorted copy, and the
    // playlist's own children serve until a first sort has been made. Both copies keep their items
    // until they are rebuilt, so code that changes the children has to sort again, and to filter
    // again while a search is on.
    if (m_filteredContents)
        return *m_filteredContents;
    if (m_hasSortedContent)
        return m_sortedContent;
    return selectedPlaylistNode() ? selectedPlaylistNode()->children() : QList<Item>();
}

QList<TSPlaylistController::Item> TivMediaBinController::selectedObjects() const
{
    // Turns the selected positions into items. Positions beyond the displayed list are skipped,
    // since a search or a deletion can shorten the list before the selection is cleared.
    const QList<Item> items = sortedAndFilteredItems();
    QList<Item> selected;
    for (qsizetype i : m_selectionIndexes)
        if (i >= 0 && i < items.size())
            selected.append(items[i]);
    return selected;
}

// Compares by identity, so a copy of a cue is not found. An item hidden by the search gives
// TSNotFound even though it is in the playlist.
qint64 TivMediaBinController::indexOfObject(const TSGridItem& item) const
{
    const qsizetype i = sortedAndFilteredItems().indexOf(item);
    return i < 0 ? TSNotFound : i;
}

qint64 TivMediaBinController::numberOfItemsInSection(qint64) const { return sortedAndFilteredItems().size(); }

// Out-of-range positions, TSNotFound among them, give null. Trigger, menu and drop code relies on
// this and tests the item instead of the position.
TSGridItem TivMediaBinController::itemAtIndexPath(const TSIndexPath& path) const
{
    const QList<Item> items = sortedAndFilteredItems();
    return path.item >= 0 && path.item < items.size() ? items[path.item] : nullptr;
}

QString TivMediaBinController::labelAtIndexPath(const TSIndexPath& path) const
{
    return displayNameOf(itemAtIndexPath(path));
}

// Tiles take the proportions of the output, so the same size applies to each item.
QSizeF TivMediaBinController::sizeForRepresentedObject() const { return OutputSize(); }

// Made once and shared by the button for as long as the bin exists. Each entry captures its tag by
// value, and the tags from 1 to 9 are the entries of sortOptions counted from one.
QMenu* TivMediaBinController::sorterPopupMenu()
{
    if (m_sortMenu)
        return m_sortMenu;
    m_sortMenu = new QMenu(QStringLiteral("sort menu"));
    m_sortMenu->setObjectName(QStringLiteral("sortMenu"));
    for (int tag = 1; tag <= 9; ++tag) {
        QAction* action = m_sortMenu->addAction(L(sortOptions[tag - 1].menuKey));
        action->setData(tag);
        connect(action, &QAction::triggered, this, [this, tag] { sorterPopupAction(tag); });
    }
    return m_sortMenu;
}

// Choosing the current order again reverses its direction. Another order starts ascending and is
// stored for the next start; the direction is set before the sort, because sortedChildren reads
// it.
void TivMediaBinController::sorterPopupAction(qint64 tag)
{
    const qint64 last = defaults().objectForKey(sortOptionKey).isValid() ? defaults().integerForKey(sortOptionKey) : 1;
    if (tag == last) {
        setAscBool(!ascBool());
    } else {
        setAscBool(true);
        defaults().setInteger(tag, sortOptionKey);
    }
    _sortContentsWithTag(tag);
}

// Gives back a sorted copy and leaves the playlist untouched, so returning to the manual order
// brings back the arrangement. Tag 1 and tags outside the table return the children as they are,
// which also keeps the table from being read out of range.
QList<TSPlaylistController::Item> TivMediaBinController::sortedChildren(const QList<Item>& children) const
{
    if (m_sortTag < 2 || m_sortTag > 9)
        return children;
    const QString keyPath = QString::fromLatin1(sortOptions[m_sortTag - 1].keyPath);
    QList<Item> sorted = children;
    const bool ascending = ascBool();
    auto value = [&keyPath](const Item& item) -> QVariant {
        return item ? item->valueForKeyPath(keyPath) : QVariant();
    };
    auto compare = [&](const Item& a, const Item& b) -> int {
        const QVariant va = value(a), vb = value(b);
        // Tag 3 sorts by name and uses the natural comparison. The other orders compare the values
        // by their type, so numbers are not compared as text.
        if (m_sortTag == 3) {
            // Case- and accent-insensitive, digit runs by value, then literal.
            return compareNames(va.toString(), vb.toString());
        }
        // Values that cannot be ordered, such as a missing one against a text, count as equal. The
        // stable sort then leaves them in their playlist order.
        const QPartialOrdering order = QVariant::compare(va, vb);
        if (order == QPartialOrdering::Less)
            return -1;
        if (order == QPartialOrdering::Greater)
            return 1;
        return 0;
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Item& a, const Item& b) {
        const int c = compare(a, b);
        // Descending order turns the test round instead of reversing the result, so items with
        // equal values keep their playlist order in both directions.
        return ascending ? c < 0 : c > 0;
    });
    return sorted;
}

// The central step after a change of order, playlist or children. It remembers the order, names it
// on the button, rebuilds the sorted copy, links the next cues and redraws. It does not filter
// again and does not store the choice; setSearchString and sorterPopupAction do that.
void TivMediaBinController::_sortContentsWithTag(qint64 tag)
{
    m_sortTag = tag;
    if (tag == 1)
        m_sortTitle = L("TS_Sort_Manually");
    else if (tag >= 2 && tag <= 9)
        m_sortTitle = QStringLiteral("%1 %2").arg(L("TS_SORTED"), L(sortOptions[tag - 1].menuKey));
    else
        m_sortTitle = L("TS_SORTED");
    if (m_sortButton)
        m_sortButton->setText(m_sortTitle);
    m_sortedContent = sortedChildren(selectedPlaylistNode() ? selectedPlaylistNode()->children() : QList<Item>());
    m_hasSortedContent = true;
    // Next-cue links follow the playlist's own order and not the sorted one, so sorting for an
    // overview does not change what plays next.
    reIndexNextCueReferencesInPlaylist(selectedPlaylistNode());
    updateView();
}

// To be called after the children of the selected playlist have changed. The order of the two
// steps matters, because the count is taken from the sorted copy.
void TivMediaBinController::resortAndRecount()
{
    _sortContentsWithTag(m_sortTag);
    setNumberOfItems(numberOfItemsInSection(0));
}

void TivMediaBinController::applyFilter()
{
    // No search text means no filter. reset() differs from an empty list here: an empty list is a
    // search without matches and shows nothing.
    if (m_searchString.isEmpty()) {
        m_filteredContents.reset();
        return;
    }
    // The search text is folded once, outside the loop. The matches are collected from the
    // playlist's children, so they stand in playlist order.
    const QString needle = folded(m_searchString);
    QList<Item> matches;
    for (const Item& child : selectedPlaylistNode() ? selectedPlaylistNode()->children() : QList<Item>())
        if (folded(displayNameOf(child)).contains(needle))
            matches.append(child);
    m_filteredContents = matches;
}

// Also called with the unchanged text after a cut, a paste or a deletion, to take removed cues out
// of the matches and new ones in.
void TivMediaBinController::setSearchString(const QString& text)
{
    m_searchString = text;
    applyFilter();
    setNumberOfItems(numberOfItemsInSection(0));
    updateView();
}

void TivMediaBinController::_ensureThumbnailsForIndexes(const TSIndexSet& indexes, const Node& node)
{
    if (!node)
        return;
    // The indexes are positions in the playlist and not in the displayed list. The children are
    // copied, so a change during the loop does not affect it, and an index past the end stops the
    // loop.
    const auto children = node->children();
    QPointer<TSMediaBinLayoutView> grid = m_layoutView;
    QPointer<TSMediaBinLayoutTableView> table = m_layoutTableView;
    for (qsizetype i : indexes) {
        if (i >= children.size())
            break;
        auto cue = std::dynamic_pointer_cast<TSCue>(children[i]);
        if (!cue)
            continue;
        // The cue is held weakly by the request. One that is deleted before its picture is ready
        // is not kept alive by it, and the callback then has nothing to do.
        std::weak_ptr<TSCue> weak = cue;
        // The cue's own position in the displayed items (its child position
        // can differ while sorted or searched).
        TSTivImageController::sharedImageController().imageWithSizeForCue(QSizeF(), cue, [this, grid, table, weak](const QImage&) {
            auto arrived = weak.lock();
            if (!arrived)
                return;
            if (grid) {
                // Looked up when the picture arrives, since the order may have changed meanwhile.
                // A cue that is not displayed has no place to redraw, but its cached tile is still
                // dropped, so that it is drawn with the new picture later.
                const qint64 shown = indexOfObject(arrived);
                if (shown != TSNotFound)
                    grid->displayInRectForIndexPaths({TSIndexPath{0, shown}}, {arrived});
                grid->removeCachedImageForItem(arrived);
                grid->update();
            }
            if (table)
                table->viewport()->update();
        });
    }
}

void TivMediaBinController::showInFinder(const Item& item)
{
    auto media = std::dynamic_pointer_cast<TSMediaCue>(item);
    if (media && media->element())
        RevealFileInFinder(media->element()->source().toLocalFile().isEmpty() ? media->element()->filepath()
                                                                                : media->element()->source().toLocalFile());
}

// Lists the folders depth first, each folder ahead of the ones inside it. For a folder G1 that
// holds a playlist p and a folder G2, the result is G1, G2.
QList<TSPlaylistController::Node> TivMediaBinController::groupsFromArray(const QList<Node>& nodes)
{
    QList<Node> out;
    for (const Node& node : nodes) {
        if (!node || node->type() != TSPlaylistNode::GroupType)
            continue;
        out.append(node);
        QList<Node> children;
        for (const auto& child : node->children())
            if (auto n = TSPlaylistNodeCast(child))
                children.append(n);
        out.append(groupsFromArray(children));
    }
    return out;
}

// The counterpart of groupsFromArray: folders are opened and left out, and the playlists inside
// them are listed. For G1 holding p and a folder G2 with q, the result is p, q.
QList<TSPlaylistController::Node> TivMediaBinController::leafsFromArray(const QList<Node>& nodes)
{
    QList<Node> out;
    for (const Node& node : nodes) {
        if (!node)
            continue;
        if (node->type() == TSPlaylistNode::GroupType) {
            QList<Node> children;
            for (const auto& child : node->children())
                if (auto n = TSPlaylistNodeCast(child))
                    children.append(n);
            out.append(leafsFromArray(children));
        } else {
            out.append(node);
        }
    }
    return out;
}

// The document's own top-level playlists, without the tag rows that the outline adds. Without a
// document the list is empty, and so are the flattened lists made from it.
static QList<TSPlaylistController::Node> rootChildNodes(const std::shared_ptr<TSPlaylistDocument>& doc)
{
    QList<TSPlaylistController::Node> nodes;
    if (doc && doc->rootNode())
        for (const auto& child : doc->rootNode()->children())
            if (auto n = TSPlaylistNodeCast(child))
                nodes.append(n);
    return nodes;
}

QList<TSPlaylistController::Node> TivMediaBinController::flattenedGroupsFromRoot() const
{
    return groupsFromArray(rootChildNodes(playlistDoc()));
}

QList<TSPlaylistController::Node> TivMediaBinController::flattenedLeafsFromRoot() const
{
    return leafsFromArray(rootChildNodes(playlistDoc()));
}

// ---------------------------------------------------------------- selection

QList<TSIndexPath> TivMediaBinController::selectedIndexPaths() const
{
    // The grid has a single section, so each path has section 0 and the selected position as its
    // item.
    QList<TSIndexPath> paths;
    for (qsizetype i : m_selectionIndexes)
        paths.append(TSIndexPath{0, i});
    return paths;
}

void TivMediaBinController::addSelectedIndexPath(const std::optional<TSIndexPath>& path)
{
    // Positions that are missing, negative or already selected are passed over, so a repeated call
    // does not redraw the views.
    if (!path || path->item < 0 || path->item == TSNotFound || m_selectionIndexes.contains(path->item))
        return;
    TSIndexSet indexes = m_selectionIndexes;
    indexes.addIndex(path->item);
    setSelectionIndexes(indexes);
}

void TivMediaBinController::addSelectedIndexPaths(const QList<TSIndexPath>& paths)
{
    for (const TSIndexPath& path : paths)
        addSelectedIndexPath(path);
}

void TivMediaBinController::removeIndexPath(const TSIndexPath& path)
{
    if (!m_selectionIndexes.contains(path.item))
        return;
    TSIndexSet indexes = m_selectionIndexes;
    indexes.removeIndex(path.item);
    setSelectionIndexes(indexes);
}

// Goes through setSelectionIndexes, so the table and the grid drop their marks as well.
void TivMediaBinController::removeAllSelectedIndexPaths() { setSelectionIndexes(TSIndexSet()); }

void TivMediaBinController::selectAllIndexPaths()
{
    setSelectionIndexes(TSIndexSet::fromRange(0, numberOfItemsInSection(0)));
}

void TivMediaBinController::selectRangeOfPaths(const TSIndexPath& first, const TSIndexPath& current)
{
    // Works in both directions and includes both ends: from 5 to 3 it adds 5, 4 and 3. The
    // existing selection is kept, so a caller that wants the range alone has to clear it first.
    const qint64 a = first.item, b = current.item;
    const qint64 step = b < a ? -1 : 1;
    for (qint64 i = a;; i += step) {
        addSelectedIndexPath(TSIndexPath{0, i});
        if (i == b)
            break;
    }
}

// ================================================================ triggering

std::optional<TSIndexPath> TivMediaBinController::triggeredIndexPath() const
{
    // Gives a path even when nothing is triggered; its item is then TSNotFound. Callers cannot use
    // the optional to tell whether a cue is triggered.
    return TSIndexPath{0, triggeredIndex()};
}

void TivMediaBinController::triggerIndexPath(const TSIndexPath& path) { triggerIndex(path.item); }

void TivMediaBinController::setTriggeredIndexPath(const std::optional<TSIndexPath>& path)
{
    setTriggeredIndex(path ? path->item : TSNotFound);
}

std::shared_ptr<TSZoneElement> TivMediaBinController::zoneForCue(const Item& item) const
{
    // Searches in three steps: the cue's own zone, the zone of the playlist the cue belongs to,
    // then the zone of the selected playlist. If a cue has none and its playlist is set to zone B,
    // the cue plays in B. A zone that was deleted is not found by its UUID, and the search simply
    // goes on.
    TSZoneController& zones = TSZoneController::sharedController();
    if (auto zone = zones.zoneForUUID(targetZoneOf(item)))
        return zone;
    std::shared_ptr<TSCueParentNode> parent;
    if (auto cue = std::dynamic_pointer_cast<TSMediaCue>(item))
        parent = cue->parentNode();
    else if (auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(item))
        parent = live->parentNode();
    if (parent)
        if (auto zone = zones.zoneForUUID(parent->targetZoneUUID()))
            return zone;
    // A cue shown from a tag playlist keeps its own playlist's zone.
    if (auto node = selectedPlaylistNode(); node && node->type() != TSPlaylistNode::TagPlaylistType)
        return zones.zoneForUUID(node->targetZoneUUID());
    return nullptr;
}

// Shows the displayed item at this position in its zone and tells whether it was sent. Without a
// zone nothing is shown and the triggered mark stays as it is; the alert appears only if there was
// an item, not for a position outside the list.
bool TivMediaBinController::triggerIndex(qint64 index)
{
    const Item item = itemAtIndexPath({0, index});
    const auto zone = zoneForCue(item);
    if (!zone) {
        qCWarning(lcMediaBin, "no target zone for trigger");
        if (item)
            TSNoZoneAlert::show(m_view ? m_view->window() : nullptr);
        return false;
    }
    // Live video has no file and no transition to prepare, so it goes to the renderer directly by
    // its source IDs. The mark is set after that. A live cue without an element is not shown.
    if (auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(item)) {
        auto element = live->element();
        if (!element)
            return false;
        const QRectF bounds = zone->bounds();
        TSRendererHelper::instance()->triggerLiveVideoOnLayer(
            1, int(zone->layerIndex()), element->videoSourceID(), element->audioSourceID(), int(element->videoFormatIndex()),
            element->audioSourceID() != QLatin1String(""), element->preserveAspectRatio() ? 1 : 3, bounds);
        setTriggeredIndex(index);
        return true;
    }
    return _triggerIndexWithTargetZone(index, zone);
}

bool TivMediaBinController::_triggerIndexWithTargetZone(qint64 index, const std::shared_ptr<TSZoneElement>& zone)
{
    // A position outside the list clears the triggered mark. triggerIndex ends up here when it is
    // given TSNotFound while the playlist has a zone.
    if (index < 0 || index >= numberOfItemsInSection(0)) {
        setTriggeredIndex(TSNotFound);
        return false;
    }
    // The mark moves before the file is checked. A cue whose file is missing is therefore marked
    // as triggered although the method returns false and nothing is sent to the renderer.
    setTriggeredIndex(index);
    auto cue = std::dynamic_pointer_cast<TSMediaCue>(itemAtIndexPath({0, index}));
    if (!cue || !cue->element())
        return false;
    const QString path = cue->element()->source().isLocalFile() ? cue->element()->source().toLocalFile()
                                                                 : cue->element()->filepath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // Type -1 on a cue stands for the bin's default transition, looked up at this moment, so a
    // later change of the default applies to such cues too. A cue without any transition object
    // passes a null on.
    std::shared_ptr<TSTransition> transition = cue->transitionObject();
    if (transition && transition->transitionType() == -1)
        transition = defaultTransitionObject();
    // The video is held at its start only if the setting allows it and the Option key is down
    // while triggering.
    bool autoPlay = true;
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    if (settings && settings->suppressAutoStartVideo() && TSModifierKeys::isOptionKeyDown())
        autoPlay = false;
    // Left empty for a zone without bounds, which tells the renderer that no rectangle was given,
    // as opposed to one of no size.
    std::optional<QRectF> rect;
    if (zone && !zone->bounds().isNull() && zone->bounds() != QRectF())
        rect = zone->bounds();
    TSRendererHelper::instance()->triggerBackground(zone ? int(zone->layerIndex()) : 0, cue, transition, rect, autoPlay);
    // A cue with behaviour 2 also makes the foreground current and tells the observers that a
    // presentation video has started.
    if (cue->behavior() == 2) {
        TSRendererHelper::instance()->setForegroundIsCurrent(true);
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSPresentationVideoTriggered"), this);
    }
    scrollToIndexPath({0, index});
    return true;
}

// The position is worked out from the cue each time and not stored, so it stays right after
// sorting. It is TSNotFound when the cue was deleted or is hidden by the search.
qint64 TivMediaBinController::triggeredIndex() const
{
    const Item item = m_triggeredItem.lock();
    return item ? indexOfObject(item) : TSNotFound;
}

void TivMediaBinController::setTriggeredIndex(qint64 index)
{
    // The old position is read before the cue is replaced, because both tiles have to be redrawn:
    // the one that loses the frame and the one that gets it.
    const qint64 old = triggeredIndex();
    // The cue itself is kept: the frame is where that cue is shown, in
    // whatever list, search or sort the bin shows next.
    const Item item = index == TSNotFound ? nullptr : itemAtIndexPath({0, index});
    m_triggeredItem = item;
    // A position without an item counts as none, so the table and the grid below do not mark an
    // empty place.
    index = item ? index : TSNotFound;
    if (m_layoutTableView)
        m_layoutTableView->setActiveRow(index == TSNotFound ? -1 : int(index));
    if (m_layoutView) {
        QList<TSIndexPath> paths;
        if (old != TSNotFound)
            paths.append(TSIndexPath{0, old});
        if (index != TSNotFound && index != old)
            paths.append(TSIndexPath{0, index});
        m_layoutView->displayInRectForIndexPaths(paths);
        m_layoutView->update();
    }
    emit contentChanged();
}

void TivMediaBinController::triggerNext()
{
    // Stops at the end instead of starting over: with 4 cues and the last one at 3 triggered, i
    // becomes 4 and is set back to 3, which triggers it again. In an empty playlist the unsigned
    // count - 1 wraps round and becomes -1 for triggerIndex, a position that has no item.
    const quint64 count = selectedPlaylistNode() ? quint64(selectedPlaylistNode()->countOfChildren()) : 0;
    quint64 i = quint64(triggeredIndex()) + 1;
    if (i >= count)
        i = count - 1;
    triggerIndex(qint64(i));
}

void TivMediaBinController::triggerPrevious()
{
    // From position 4 it goes to 3, from 1 to 0, and at 0 it stays and triggers the first cue
    // again. With nothing triggered there is no previous cue, and TSNotFound is passed on.
    const qint64 triggered = triggeredIndex();
    const qint64 i = triggered < 2 ? 0 : triggered - 1;
    triggerIndex(triggered == TSNotFound ? TSNotFound : i);
}

QString TivMediaBinController::stepTriggerProblem(bool forward) const
{
    // Tells in words why a step would do nothing, or gives an empty text if it can go ahead,
    // without triggering anything. The position is worked out as in triggerNext and
    // triggerPrevious, so a change to their arithmetic has to be made here as well.
    const quint64 count = selectedPlaylistNode() ? quint64(selectedPlaylistNode()->countOfChildren()) : 0;
    if (count == 0)
        return tr("The media bin's playlist has nothing to play.");
    qint64 index = 0;
    const qint64 triggered = triggeredIndex();
    if (forward) {
        quint64 i = quint64(triggered) + 1;
        index = qint64(i >= count ? count - 1 : i);
    } else {
        if (triggered == TSNotFound)
            return tr("Nothing of the media bin's playlist has played yet.");
        index = triggered < 2 ? 0 : triggered - 1;
    }
    if (!zoneForCue(itemAtIndexPath({0, index})))
        return tr("The media bin's playlist has no zone of the output to play in: choose one for it, or add one "
                  "under Settings \u25B8 Zones.");
    return QString();
}

void TivMediaBinController::scrollToIndexPath(const TSIndexPath& path)
{
    // Scrolls the grid by as little as needed. A tile that is fully visible, with its gutter
    // above, causes no movement; in list mode the grid is hidden and nothing is done.
    if (!m_layoutView || !m_scrollView || isListMode())
        return;
    const QRectF item = m_layoutView->rectForItemAtIndexPath(path);
    const double gutter = m_layoutView->itemGutter();
    QScrollBar* bar = m_scrollView->verticalScrollBar();
    const double visibleTop = bar->value();
    const double clipHeight = m_scrollView->viewport()->height();
    const double top = std::max(0.0, item.y() - gutter);
    const QRectF target(0, top, item.width(), item.height());
    const QRectF clip(0, visibleTop, m_scrollView->viewport()->width(), clipHeight);
    if (clip.contains(target))
        return;
    // A tile above the visible part is put at the top, one below it at the bottom. For a view 400
    // high at 0, a tile at y = 900, 100 high, and a gutter of 10, top is 890 and the new value 890
    // - 280 = 610. The view then ends at 1010, one gutter below the tile.
    if (visibleTop > top)
        bar->setValue(int(top));
    else
        bar->setValue(int(top - (clipHeight - item.height() - 2 * gutter)));
}

// The renderer has already moved on to this cue by itself, so the bin just moves its mark.
// Triggering it here would start the cue a second time.
void TivMediaBinController::renderHelperDidTriggerNextCue(const std::shared_ptr<TSCue>& cue)
{
    if (!playlistDoc() || !cue)
        return;
    const qint64 index = indexOfObject(cue);
    if (index != TSNotFound)
        setTriggeredIndex(index);
}

// Done for the whole document after it is loaded, because the stored cues know their next cue by
// UUID and need the object.
void TivMediaBinController::reIndexNextCueReferences()
{
    for (const Node& leaf : flattenedLeafsFromRoot())
        reIndexNextCueReferencesInPlaylist(leaf);
}

void TivMediaBinController::reIndexNextCueReferencesInPlaylist(const Node& playlist)
{
    if (!playlist)
        return;
    // Gives each media cue of the playlist the cue that follows it. Live-video cues are not given
    // one, but they can be the next cue of another.
    const auto children = playlist->children();
    for (qsizetype i = 0; i < children.size(); ++i) {
        auto media = std::dynamic_pointer_cast<TSMediaCue>(children[i]);
        if (!media)
            continue;
        auto element = std::dynamic_pointer_cast<TSImageElement>(media->element());
        // Behaviour 3 is a jump to a chosen cue, and its target must not be overwritten by the
        // neighbour. The stored UUID is turned into the cue; if the target is not in this
        // playlist, the link stays as it is.
        if (element && element->playbackBehavior() == 3 && !media->nextCueUUID().isEmpty()) {
            for (const auto& other : children)
                if (auto cue = std::dynamic_pointer_cast<TSCue>(other); cue && cue->UUID() == media->nextCueUUID()) {
                    media->setNextCue(cue);
                    break;
                }
            continue;
        }
        // The last cue leads back to the first: with three children, position 2 gets the cue at
        // position 0. A playlist with one cue leads to itself.
        auto next = std::dynamic_pointer_cast<TSCue>(children[i + 1 < children.size() ? i + 1 : 0]);
        if (next)
            media->setNextCue(next);
    }
}

// ---------------------------------------------------------------- communication modules

std::optional<QList<TivMediaBinItem>> TivMediaBinController::commModulePlaylist() const
{
    // No value means that no playlist was chosen or that it is gone; an empty list means that the
    // chosen playlist has no cues. Callers can tell the two apart.
    Node node = m_commModulePlaylist.lock();
    if (!node)
        return std::nullopt;
    QList<TivMediaBinItem> items;
    for (const auto& child : node->children()) {
        TivMediaBinItem item;
        auto cue = std::dynamic_pointer_cast<TSCue>(child);
        if (!cue)
            continue;
        item.displayName = cue->displayName();
        item.UUID = cue->UUID();
        auto element = imageElementOf(child);
        if (auto video = std::dynamic_pointer_cast<TSVideoElement>(element)) {
            item.elementKind = TivMediaBinItem::ElementKind::Video;
            item.naturalSize = video->naturalSize();
            // In and out points are counted in units of the time scale. From 300 to 3300 at a
            // scale of 600 it is 3000 / 600 = 5 seconds. A scale of 0 gives 0 instead of a
            // division by zero.
            item.durationSeconds = video->timeScale() > 0 ? (video->outPoint() - video->inPoint()) / double(video->timeScale()) : 0;
            item.frameRate = video->frameRate();
        } else if (isExactlyStill(element)) {
            item.elementKind = TivMediaBinItem::ElementKind::Image;
            item.naturalSize = element->naturalSize();
        }
        items.append(item);
    }
    return items;
}

// Choosing a playlist can rename its cues, if the setting for short names is on. A null node
// clears the choice for this session, but the stored UUID stays.
void TivMediaBinController::selectForCommModule(const Node& node)
{
    m_commModulePlaylist = node;
    updateDisplayNamesForCommModulePlaylist();
    if (node)
        defaults().setObject(node->UUID(), commModuleKey);
}

void TivMediaBinController::updateDisplayNamesForCommModulePlaylist()
{
    Node node = m_commModulePlaylist.lock();
    if (!node || !defaults().boolForKey(eightCharKey))
        return;
    // The short names have to differ from each other, since the modules know the cues by name.
    // "Interview A" becomes "Intervie"; for "Interview B" that is taken, so seven letters and a
    // counter give "Intervi1". Names of eight characters or fewer are not changed but are
    // remembered, so that later cues avoid them.
    QStringList used;
    for (const auto& child : node->children()) {
        auto cue = std::dynamic_pointer_cast<TSCue>(child);
        if (!cue)
            continue;
        QString name = cue->displayName();
        if (name.size() >= 9) {
            name = name.left(8);
            int counter = 1;
            while (used.contains(name))
                name = name.left(7) + QString::number(counter++);
            cue->setDisplayName(name);
        }
        used.append(name);
    }
    updateView();
}

// ================================================================ the list

void TivMediaBinController::tableViewAction(bool keyEvent, int keyCode)
{
    // Reacts to a click or a key in the list. Without Shift or Command the selected row is
    // triggered; with them the user is changing the selection, and nothing plays, except for the
    // left and right keys together with Command.
    if (!m_layoutTableView)
        return;
    const int row = m_layoutTableView->selectedRow();
    // The modifiers that came with a key event are preferred. The state of the keyboard at this
    // moment can differ by the time the event is handled, and it is asked when no event supplied
    // any.
    const bool shift = m_eventModifiers ? bool(*m_eventModifiers & Qt::ShiftModifier) : TSModifierKeys::isShiftKeyDown();
    const bool command = m_eventModifiers ? bool(*m_eventModifiers & Qt::ControlModifier) : TSModifierKeys::isCommandKeyDown();
    if (!shift && !command) {
        triggerIndex(row < 0 ? TSNotFound : row);
        return;
    }
    if (keyEvent && (keyCode == 124 || keyCode == 123) && command)
        triggerIndex(row < 0 ? TSNotFound : row);
}

// Keeps the event's modifiers for the duration of the call, so that tableViewAction, further down,
// reads them. They are reset afterwards, or a later click would be judged by the modifiers of an
// old key.
void TivMediaBinController::keyDown(int keyCode, Qt::KeyboardModifiers modifiers)
{
    m_eventModifiers = modifiers;
    keyDown(keyCode);
    m_eventModifiers.reset();
}

// 123 and 124 step the triggered cue back and forward; 125 and 126 move the selected row and
// trigger it. The two pairs differ in their starting point: the cue that plays or the row that is
// selected.
void TivMediaBinController::keyDown(int keyCode)
{
    switch (keyCode) {
    case 123: triggerPrevious(); break;
    case 124: triggerNext(); break;
    case 125: handleDownKey(); break;
    case 126: handleUpKey(); break;
    default: break;
    }
}

void TivMediaBinController::handleDownKey()
{
    if (!m_layoutTableView)
        return;
    const int n = int(numberOfItemsInSection(0));
    if (n == 0)
        return;
    const int r = m_layoutTableView->selectedRow();
    // Goes round at the end: with 3 rows, row 2 leads to 0, and so does having no row selected.
    const int next = r < 0 || r + 1 >= n ? 0 : r + 1;
    m_layoutTableView->selectRow(next);
    // The selection is set by hand as well, because in grid mode the table's own change does not
    // reach m_selectionIndexes.
    setSelectionIndexes(TSIndexSet(next));
    tableViewAction(true, 125);
}

void TivMediaBinController::handleUpKey()
{
    if (!m_layoutTableView)
        return;
    const int n = int(numberOfItemsInSection(0));
    if (n == 0)
        return;
    int r = m_layoutTableView->selectedRow();
    // The first row, and also no row at all, leads to the last one: r becomes n and n - 1 is
    // selected.
    if (r <= 0)
        r = n;
    m_layoutTableView->selectRow(r - 1);
    setSelectionIndexes(TSIndexSet(r - 1));
    tableViewAction(true, 126);
}

void TivMediaBinController::setDisplayNameFromTableView(int row, const QString& name)
{
    // The comparison avoids a change without effect, which a finished edit with the same text
    // would otherwise make.
    if (auto cue = std::dynamic_pointer_cast<TSCue>(itemAtIndexPath({0, row})); cue && cue->displayName() != name)
        cue->setDisplayName(name);
}

void TivMediaBinController::tableViewDragBegan(const TSIndexSet& rows)
{
    m_selectionIndexes = rows;
}

// The list shows the same menu as the grid. A row is a position in section 0.
QMenu* TivMediaBinController::contextualMenu(int row) { return menuForIndexPath(TSIndexPath{0, row}); }

// ================================================================ the outline

int TivMediaBinController::outlineNumberOfChildren(const TSObject* item) const
{
    // Tag playlists are not children of the document's root. They are added to the count for the
    // outline alone, behind the root's own children, so saving or walking the document does not
    // meet them. outlineChild has to divide the rows in the same way.
    const int base = TSPlaylistController::outlineNumberOfChildren(item);
    return item ? base : base + int(m_tagPlaylists.size());
}

TSPlaylistController::Item TivMediaBinController::outlineChild(int index, const TSObject* item) const
{
    // With 4 playlists under the root, index 5 is the second tag playlist, 5 - 4 = 1. An index
    // past the last tag gives null.
    const int rootCount = TSPlaylistController::outlineNumberOfChildren(nullptr);
    if (!item && index >= rootCount)
        return index - rootCount < m_tagPlaylists.size() ? m_tagPlaylists[index - rootCount] : nullptr;
    return TSPlaylistController::outlineChild(index, item);
}

void TivMediaBinController::populateOutlineItem(QStandardItem* modelItem, const Item& item) const
{
    TSPlaylistController::populateOutlineItem(modelItem, item);
    auto node = TSPlaylistNodeCast(item);
    if (!node)
        return;
    // The background library carries a fixed, translated title instead of its stored name and
    // cannot be renamed. For the other nodes the stored name is shown and can be edited.
    if (node->type() == TSPlaylistNode::BackgroundLibraryType) {
        modelItem->setText(L("TS_MEDIA_PLAYLIST"));
        modelItem->setEditable(false);
    } else {
        modelItem->setText(node->displayName());
        modelItem->setEditable(true);
    }
    if (node->type() == TSPlaylistNode::TagPlaylistType) {
        // The tag cell: no image, the tag's colour dot.
        modelItem->setIcon(QIcon());
        const auto tagNode = std::dynamic_pointer_cast<TSTagPlaylistNode>(node);
        const auto tag = tagNode ? tagNode->representedTag() : nullptr;
        // The colour role is filled even for a tag without a valid colour, because the delegate
        // recognises a tag row by it.
        modelItem->setData(tag && tag->color().isValid() ? tag->color() : QColor(Qt::gray), TSTagPlaylistTableCellView::TagColorRole);
    }
    if (node->type() != TSPlaylistNode::TagPlaylistType)
        if (auto zone = TSZoneController::sharedController().zoneForUUID(node->targetZoneUUID())) {
            modelItem->setData(zone->displayName(), OutlineCellDelegate::ZoneNameRole);
            QColor color = zone->fillColor();
            // The zone's fill may be partly transparent on the output. In the outline it is made
            // opaque, so that the white text on it stays readable.
            color.setAlphaF(1);
            modelItem->setData(color, OutlineCellDelegate::ZoneColorRole);
        }
}

void TivMediaBinController::outlineViewSelectionDidChange()
{
    // The selected positions belong to the playlist that is being left; in the new one they would
    // point at other cues. They are cleared before the base class changes the playlist.
    m_selectionIndexes.clear();
    TSPlaylistController::outlineViewSelectionDidChange();
    updateAddLiveVideoButton();
}

// Runs after the user or the code has chosen an outline row. It stores the row for the next start
// and tells observers the position of the playlist in the tree.
void TivMediaBinController::outlineViewAction(QObject* sender)
{
    TSPlaylistController::outlineViewAction(sender);
    const int row = outlineSelectedRow();
    if (row >= 0)
        defaults().setInteger(row, lastSelectionKey);
    Node node = selectedPlaylistNode();
    QString path;
    if (node) {
        // The steps from the root to the node, joined by dots: the third child of the second
        // folder has the path "1.2". Without a node the text is empty.
        QStringList parts;
        for (qint64 i : node->indexPath())
            parts.append(QString::number(i));
        path = parts.join(QLatin1Char('.'));
    }
    // The notification's object is the address of a local text, which exists only while the post
    // runs. An observer that needs the path later has to copy it; the same value is in the user
    // info.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSMediaPlaylistSelected"), &path,
                                               {{QStringLiteral("indexPath"), path}});
}

void TivMediaBinController::outlineViewHandleDownKey()
{
    const int m = outlineNumberOfRows();
    const int r = outlineSelectedRow();
    // Goes round: with 3 rows, row 2 leads to 0. outlineSelectRow just moves the mark, and
    // outlineViewAction then carries out what a click would do.
    outlineSelectRow(r + 1 < m ? r + 1 : 0, false);
    outlineViewAction(this);
}

void TivMediaBinController::outlineViewHandleUpKey()
{
    int r = outlineSelectedRow();
    // From the first row, or without a selection, r becomes the number of rows, and the last row
    // is selected.
    if (r < 1)
        r = outlineNumberOfRows();
    outlineSelectRow(r - 1, false);
    outlineViewAction(this);
}

void TivMediaBinController::setDisplayNameFromOutlineView(int row, const QString& name)
{
    if (auto node = TSPlaylistNodeCast(outlineItemAtRow(row)))
        node->setDisplayName(name);
}

QMenu* TivMediaBinController::menuForOutlineView(int row)
{
    Node node = TSPlaylistNodeCast(outlineItemAtRow(row));
    if (!node)
        return nullptr;
    // The row is selected first, as entries like Delete work on the outline's selection and not on
    // the row that was clicked.
    outlineSelectRow(row, false);
    // The menu has no parent, so it belongs to the caller, who has to delete it after use. The
    // entries offered depend on the node's type.
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("playlistMenu"));
    QAction* add = menu->addAction(L("TS_NEW_PLAYLIST"), this, [this] { addPlaylist(); });
    add->setObjectName(QStringLiteral("addPlaylist"));
    QAction* folder = menu->addAction(L("TS_NEW_FOLDER"), this, [this] { addPlaylistFolder(); });
    folder->setObjectName(QStringLiteral("addPlaylistFolder"));
    // A hot folder: the directory panel, then the folder's media as a playlist.
    QAction* hot = menu->addAction(hotFolderMenuItemTitle(), this, [this] { addHotFolder(); });
    hot->setObjectName(QStringLiteral("addHotFolder"));
    // The shipped sample pictures and video, copied into the media library.
    QAction* samples = menu->addAction(tr("Import Sample Media"), this, [this] { importSampleLibrary(); });
    samples->setObjectName(QStringLiteral("importSampleLibrary"));
    // The entry is shown but disabled when the archive is missing, and its tool tip gives the
    // reason.
    samples->setEnabled(QFileInfo::exists(sampleArchivePath()));
    if (!samples->isEnabled())
        samples->setToolTip(tr("The sample media archive is not installed."));
    // A folder holds playlists and a tag playlist is derived, so neither can be given to the
    // communication modules. The check mark shows whether this node is the current choice.
    if (node->type() != TSPlaylistNode::GroupType && node->type() != TSPlaylistNode::TagPlaylistType) {
        QAction* comm = menu->addAction(L("TS_COMM_MODULE_PLAYLIST"), this, [this, node] { selectForCommModule(node); });
        comm->setObjectName(QStringLiteral("selectForCommModule"));
        comm->setCheckable(true);
        comm->setChecked(m_commModulePlaylist.lock() == node);
    }
    if (node->type() == TSPlaylistNode::HotFolderType)
        menu->addMenu(hotFolderTypeMenuForNode(node))->setText(L("TS_HOT_FOLDER"));
    if (node->type() == TSPlaylistNode::TagPlaylistType) {
        menu->addSeparator();
        QAction* del = menu->addAction(L("TS_DELETE_TAG"), this, [this, node] { deleteTagAction(node); });
        del->setObjectName(QStringLiteral("deleteTagAction"));
        QAction* color = menu->addAction(L("TS_CHANGE_COLOR"), this, [this, node] { changeTagColorAction(node); });
        color->setObjectName(QStringLiteral("changeTagColorAction"));
    }
    // The libraries and the purchases playlist are looked up by position or type elsewhere in this
    // controller, so they offer no Delete. Tag playlists have their own entry above, which removes
    // the tag.
    const quint64 type = node->type();
    if (type != TSPlaylistNode::PurchasedType && type != TSPlaylistNode::LibraryType
        && type != TSPlaylistNode::BackgroundLibraryType && type != TSPlaylistNode::PresentationLibraryType
        && type != TSPlaylistNode::TagPlaylistType) {
        menu->addSeparator();
        QAction* del = menu->addAction(L("TS_DELETE"), this, [this] { deleteFromPlaylist(); });
        del->setObjectName(QStringLiteral("deleteFromPlaylist"));
    }
    return menu;
}

// ================================================================ drag and drop

QList<std::shared_ptr<TSMediaCue>> TivMediaBinController::mediaCuesFromMimeData(const QMimeData* data) const
{
    // Rebuilds media cues from the property lists in a drag or on the clipboard. These are new
    // objects and not the ones in the playlist. Items without the media type are skipped, among
    // them live-video cues.
    QList<std::shared_ptr<TSMediaCue>> cues;
    if (!data)
        return cues;
    for (const TSPasteboardItem& item : TSGridPasteboard::itemsFromMimeData(data)) {
        const auto it = item.dataByType.find(TSMediaCue::pasteboardType());
        if (it == item.dataByType.end())
            continue;
        if (auto cue = TSCue::initWithPasteboardPropertyList<TSMediaCue>(QVariant(it.value()), TSMediaCue::pasteboardType()))
            cues.append(cue);
    }
    return cues;
}

QStringList TivMediaBinController::filesFromMimeData(const QMimeData* data) const
{
    QStringList paths;
    if (!data)
        return paths;
    // Links to remote addresses are dropped, because the import needs files that can be opened by
    // path.
    QList<QVariant> urls;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            urls.append(url);
    QStringList files = ValidFilesFromImport(urls);
    // A second format is tried when the URLs gave no usable file. Its entries have not gone
    // through ValidFilesFromImport at this point; importFilesWithPaths does that for each list it
    // gets.
    if (files.isEmpty() && data->hasFormat(QStringLiteral("imedia.metadata"))) {
        // A property list whose items carry "path".
        const QByteArray raw = data->data(QStringLiteral("imedia.metadata"));
        const QVariant plist = TSPropertyList::propertyListWithData(raw);
        for (const QVariant& entry : plist.toList())
            if (const QString path = entry.toMap().value(QStringLiteral("path")).toString(); !path.isEmpty())
                files.append(path);
    }
    return files;
}

TSPasteboardItems TivMediaBinController::draggingItemsForIndexPaths(const QList<TSIndexPath>& paths)
{
    TSPasteboardItems items;
    for (const TSIndexPath& path : paths) {
        auto cue = std::dynamic_pointer_cast<TSCue>(itemAtIndexPath(path));
        if (!cue)
            continue;
        TSPasteboardItem item;
        // The grid's own type carries no data. Its mere presence tells the drop methods that the
        // drag came from the bin, while the cue itself travels under its own type.
        item.dataByType.insert(gridDragType, QByteArray());
        item.dataByType.insert(cue->cuePasteboardType(), cue->pasteboardPropertyListForType(cue->cuePasteboardType()).toByteArray());
        items.append(item);
    }
    return items;
}

bool TivMediaBinController::viewWriteIndexPathsToPasteboard(TSSectionedLayoutView*, const QList<TSIndexPath>&,
                                                            TSPasteboardItems& pasteboard)
{
    // Writes the whole selection and leaves the paths it is given aside, so dragging one of
    // several selected tiles takes all of them along.
    pasteboard = draggingItemsForIndexPaths(selectedIndexPaths());
    qCInfo(lcMediaBin, "success:%d, types:%s", int(!pasteboard.isEmpty()), qPrintable(gridDragType));
    return !pasteboard.isEmpty();
}

int TivMediaBinController::viewValidateDrop(TSSectionedLayoutView*, const TSDraggingInfo& info,
                                            const std::optional<TSIndexPath>&, int)
{
    // Answers while the drag is still moving. 0 refuses; for drags from the bin, 1 is given where
    // viewAcceptDrop will copy and 16 where it will move. Tag playlists refuse drops because their
    // content follows from the tags.
    Node playlist = selectedPlaylistNode();
    if (!info.mimeData || (playlist && playlist->type() == TSPlaylistNode::TagPlaylistType))
        return 0;
    const bool fromBin = info.mimeData->hasFormat(gridDragType)
                         || TSGridPasteboard::itemsFromMimeData(info.mimeData).value(0).dataByType.contains(gridDragType);
    if (fromBin)
        return TSModifierKeys::isOptionKeyDown() ? 1 : 16;
    if (info.mimeData->hasUrls() || info.mimeData->hasFormat(QStringLiteral("imedia.metadata"))) {
        if (playlist && playlist->type() == TSPlaylistNode::HotFolderType)
            return 0;
        // One file that is neither picture nor video refuses the whole drop, so the user sees it
        // before letting go and not after a partial import.
        for (const QString& path : filesFromMimeData(info.mimeData)) {
            const int type = ImportFileTypeForPath(QDir::cleanPath(path));
            if (type != TSImportFileTypeImage && type != TSImportFileTypeVideo)
                return 0;
        }
        return 1;
    }
    return 0;
}

void TivMediaBinController::insertItems(const Node& playlist, const QList<Item>& items, qint64 index)
{
    if (!playlist || items.isEmpty())
        return;
    // The position is limited to the range from 0 to the number of children, so a position worked
    // out from the displayed list cannot lie outside the playlist.
    playlist->insertChildrenAtIndex(items, std::clamp<qint64>(index, 0, playlist->countOfChildren()));
}

bool TivMediaBinController::viewAcceptDrop(TSSectionedLayoutView*, const TSDraggingInfo& info,
                                           const std::optional<TSIndexPath>& indexPath, int dropOperation,
                                           int groupInstruction)
{
    // Handles two kinds of drop: items from the bin itself, which are moved or copied, and files,
    // which are imported. The result says whether the drop was taken; for files the import is then
    // still running.
    Node p = selectedPlaylistNode();
    if (!p || !info.mimeData || p->type() == TSPlaylistNode::TagPlaylistType)
        return false;
    // A drop without a target position goes behind the last item.
    qint64 t = indexPath && indexPath->item != TSNotFound ? indexPath->item : numberOfItemsInSection(0);
    const bool fromBin = info.mimeData->hasFormat(gridDragType)
                         || TSGridPasteboard::itemsFromMimeData(info.mimeData).value(0).dataByType.contains(gridDragType);
    const bool smart = p->type() == TSPlaylistNode::HotFolderType;
    if (fromBin) {
        // In a sorted list a position has no meaning for the playlist's own order, so rearranging
        // is refused unless the manual order is on.
        if (m_sortTag != 1) {
            qCWarning(lcMediaBin, "Can not change arrangement while sorting by something other then \"Arrangement\"");
            return false;
        }
        if (dropOperation == 0)
            return false;
        // Beyond the last displayed item means the end of the playlist. During a search the
        // displayed list is shorter than the playlist, so the number of children is taken instead.
        if (t > numberOfItemsInSection(0) - 1)
            t = p->countOfChildren();
        QList<Item> moved;
        if (!m_selectionIndexes.isEmpty()) {
            if (groupInstruction == 3 || groupInstruction == 4)
                t = t + 1;
            const QList<Item> selected = selectedObjects();
            const bool copyOnly = TSModifierKeys::isOptionKeyDown() && !smart;
            if (copyOnly) {
                // A copy drag inserts copies and moves nothing.
                for (const Item& item : selected)
                    if (auto cue = std::dynamic_pointer_cast<TSCue>(item))
                        moved.append(cue->copy());
            } else {
                // The selected items are looked up in the playlist, as their displayed positions
                // can differ from their positions there. They are then taken in the playlist's
                // order, so several cues keep their order when moved together.
                TSIndexSet childPositions;
                for (const Item& item : selected)
                    if (const qint64 c = p->indexOfChild(item.get()); c >= 0 && c != TSPlaylistNode::NotFound)
                        childPositions.addIndex(c);
                for (qsizetype c : childPositions)
                    moved.append(p->childAtIndex(c));
                // Removing and inserting are two changes to the playlist. The group joins them, so
                // one undo brings the cues back to their old place.
                if (TSUndoManager* undo = this->undoManager())
                    undo->beginUndoGrouping();
                p->removeChildrenAtIndexes(childPositions);
                // Items removed in front of the target shift it. In A B C D, moving A to t = 3
                // leaves B C D after the removal; t becomes 2 and the result is B C A D.
                if (!childPositions.isEmpty() && m_selectionIndexes.lastIndex() < t)
                    t -= childPositions.count();
                insertItems(p, moved, t);
                if (TSUndoManager* undo = this->undoManager()) {
                    undo->setActionName(L("TS_MOVE"));
                    undo->endUndoGrouping();
                }
                // The selected positions now point at other cues, so the selection is cleared
                // before the list is built again.
                m_selectionIndexes.clear();
                resortAndRecount();
                return !moved.isEmpty();
            }
        } else if (!smart) {
            // Nothing is selected, so the dragged cues come from the drag data. Copies are
            // inserted and the original cues stay where they are.
            for (const auto& cue : mediaCuesFromMimeData(info.mimeData))
                moved.append(cue->copy());
        }
        if (moved.isEmpty())
            return false;
        insertItems(p, moved, t);
        resortAndRecount();
        return true;
    }
    if ((info.mimeData->hasUrls() || info.mimeData->hasFormat(QStringLiteral("imedia.metadata"))) && !smart) {
        const QStringList files = filesFromMimeData(info.mimeData);
        // Files land at the drop position only in the manual order. In a sorted list they go by
        // the number of displayed items, since the sort decides where they appear.
        qint64 u = numberOfItemsInSection(0);
        if (m_sortTag == 1) {
            u = t;
            if (groupInstruction == 3 || groupInstruction == 4)
                ++u;
        }
        QPointer<TivMediaBinController> self(this);
        importFilesWithPaths(files, u, p, true, false, [self, p](bool) {
            if (!self)
                return;
            self->_ensureThumbnailsForIndexes(TSIndexSet::fromRange(0, p->countOfChildren()), p);
            self->resortAndRecount();
        });
        return true;
    }
    return false;
}

bool TivMediaBinController::tableViewAcceptDrop(const QMimeData* data, const QObject*, int row)
{
    // The list's version of viewAcceptDrop. It differs in reading the dragged rows from the
    // table's selection, and in selecting the moved cue afterwards.
    Node p = selectedPlaylistNode();
    if (!p || !data || p->type() == TSPlaylistNode::TagPlaylistType)
        return false;
    const bool fromBin = data->hasFormat(gridDragType)
                         || TSGridPasteboard::itemsFromMimeData(data).value(0).dataByType.contains(gridDragType);
    const bool smart = p->type() == TSPlaylistNode::HotFolderType;
    if (fromBin) {
        if (m_sortTag != 1) {
            qCWarning(lcMediaBin, "Can not change arrangement while sorting by something other then \"Arrangement\"");
            return false;
        }
        qint64 t = row;
        if (t > numberOfItemsInSection(0) - 1)
            t = p->countOfChildren();
        TSIndexSet s;
        if (m_layoutTableView)
            for (const QModelIndex& index : m_layoutTableView->selectionModel()->selectedRows())
                s.addIndex(index.row());
        QList<Item> moved;
        if (!s.isEmpty()) {
            if (TSModifierKeys::isOptionKeyDown() && !smart) {
                for (qsizetype i : s)
                    if (auto cue = std::dynamic_pointer_cast<TSCue>(itemAtIndexPath({0, i})))
                        moved.append(cue->copy());
            } else {
                TSIndexSet childPositions;
                for (qsizetype i : s)
                    if (const qint64 c = p->indexOfChild(itemAtIndexPath({0, i}).get()); c >= 0 && c != TSPlaylistNode::NotFound)
                        childPositions.addIndex(c);
                for (qsizetype c : childPositions)
                    moved.append(p->childAtIndex(c));
                p->removeChildrenAtIndexes(childPositions);
                // The same shift as in the grid: rows taken away in front of the target move it up
                // by their number.
                if (s.lastIndex() < t)
                    t -= childPositions.count();
            }
        } else {
            const auto cues = mediaCuesFromMimeData(data);
            if (!cues.isEmpty()) {
                // Without selected rows the first cue from the drag data is used. A child with the
                // same UUID is removed first, so the cue is moved and does not stand in the
                // playlist twice.
                const auto c = cues.first();
                for (const auto& child : p->children())
                    if (auto cue = std::dynamic_pointer_cast<TSCue>(child); cue && cue->UUID() == c->UUID()) {
                        p->removeChildIdenticalTo(child);
                        break;
                    }
                moved.append(c);
            }
        }
        if (moved.isEmpty())
            return false;
        insertItems(p, moved, t);
        resortAndRecount();
        // t is the place of the first inserted cue, so that row is selected. The selection is also
        // set directly, for the case that the table's signal does not carry it over.
        if (m_layoutTableView)
            m_layoutTableView->selectRow(int(t));
        setSelectionIndexes(TSIndexSet(qsizetype(t)));
        return true;
    }
    if (data->hasUrls() || data->hasFormat(QStringLiteral("imedia.metadata"))) {
        QPointer<TivMediaBinController> self(this);
        importFilesWithPaths(filesFromMimeData(data), row, p, true, false, [self, p](bool) {
            if (!self)
                return;
            self->_ensureThumbnailsForIndexes(TSIndexSet::fromRange(0, p->countOfChildren()), p);
            self->resortAndRecount();
        });
        return true;
    }
    return false;
}

int TivMediaBinController::_validateDrag(const QMimeData* data, const QObject* source, const Node& node, qint64 index)
{
    // Adds the rules for tag rows to those of the base class. 0 refuses the drop. Own playlists
    // and tag playlists form two blocks in the outline, and a drag must not mix them or carry a
    // node from one into the other.
    auto doc = playlistDoc();
    const Node root = doc ? doc->rootNode() : nullptr;
    if (index == -1 && node == root)
        return 0;
    if (m_tagPlaylists.isEmpty())
        return TSPlaylistController::_validateDrag(data, source, node, index);
    bool tags = false;
    if (data && data->hasFormat(localReorderDragType) && !draggedNodes().isEmpty()) {
        // The first dragged node sets the kind. A selection that holds both kinds is refused,
        // because no single target would suit it.
        const bool first = draggedNodes().first()->type() == TSPlaylistNode::TagPlaylistType;
        for (const Node& dragged : draggedNodes())
            if ((dragged->type() == TSPlaylistNode::TagPlaylistType) != first)
                return 0;
        tags = first;
    }
    const qint64 n = root ? root->countOfChildren() : 0;
    if (node == root && index >= n) {
        if (tags)
            return TSPlaylistController::_validateDrag(data, source, node, index);
        // The position n is the border, directly behind the last playlist, where a playlist can
        // still be dropped. Beyond it are tag rows. With 4 playlists, index 4 is allowed and 5 is
        // not.
        return index == n ? TSPlaylistController::_validateDrag(data, source, node, index) : 0;
    }
    if (node && node->type() == TSPlaylistNode::TagPlaylistType && !tags)
        return 0;
    // Here the target lies inside the block of playlists, and tags cannot go there.
    if (tags)
        return 0;
    // A child that cannot be dragged keeps its place, so nothing may be inserted in front of it.
    // This protects the positions by which the libraries are found.
    if (node == root && index >= 0 && index < n)
        if (auto child = TSPlaylistNodeCast(root->childAtIndex(index)); child && !child->isDraggable())
            return 0;
    return TSPlaylistController::_validateDrag(data, source, node, index);
}

bool TivMediaBinController::_performDropOperation(const QMimeData* data, const QObject* source, const Node& node, qint64 index)
{
    if (!data || !node)
        return false;
    bool result = false;
    auto doc = playlistDoc();
    const qint64 n = doc && doc->rootNode() ? doc->rootNode()->countOfChildren() : 0;
    // An index of n or more under the root lies among the tag rows. With 3 playlists, index 5 is
    // the tag position 5 - 3 = 2. If none of the dragged nodes is a tag playlist, the code below
    // handles the drop.
    if (!data->hasUrls() && data->hasFormat(localReorderDragType) && doc && node == doc->rootNode() && index >= n) {
        TSIndexSet positions;
        for (const Node& dragged : draggedNodes())
            if (const qsizetype at = m_tagPlaylists.indexOf(dragged); at >= 0)
                positions.addIndex(at);
        if (!positions.isEmpty())
            return _reorderTagPlaylistsAtIndexes(positions, index - n);
    }
    if (data->hasUrls()) {
        QPointer<TivMediaBinController> self(this);
        // The drop counts as accepted once the import has started. The result of the import
        // arrives later, and a failed one leaves the display as it is.
        importFilesWithPaths(filesFromMimeData(data), TSNotFound, node, true, false, [self, node](bool ok) {
            if (!self || !ok)
                return;
            self->_ensureThumbnailsForIndexes(TSIndexSet::fromRange(0, node->countOfChildren()), node);
            self->resortAndRecount();
        });
        result = true;
    } else {
        result = TSPlaylistController::_performDropOperation(data, source, node, index);
    }
    outlineViewAction(nullptr);
    resortAndRecount();
    return result;
}

bool TivMediaBinController::_handleFileDrop(const QMimeData* data, const Node& node, qint64 index)
{
    // Takes cues that are dropped on a playlist in the outline. Copies are inserted, and a
    // negative index appends them. In a library the copy takes on that library's behaviour, 2 for
    // the presentation library and 1 for the background one; in other playlists it keeps its own.
    const auto cues = mediaCuesFromMimeData(data);
    if (cues.isEmpty() || !node)
        return false;
    qint64 s = index < 0 ? node->countOfChildren() : index;
    for (const auto& cue : cues) {
        auto copy = std::dynamic_pointer_cast<TSMediaCue>(cue->copy());
        if (!copy)
            continue;
        if (node->type() == TSPlaylistNode::PresentationLibraryType)
            copy->setBehavior(2);
        else if (node->type() == TSPlaylistNode::BackgroundLibraryType)
            copy->setBehavior(1);
        // s moves on after each cue, so several cues keep the order they had in the drag.
        node->insertChild(copy, s++);
    }
    return true;
}

// ================================================================ clipboard and deletion

void TivMediaBinController::copy()
{
    // Puts each selected cue on the clipboard under its own type. Live-video cues are written too,
    // but mediaCuesFromMimeData does not read them back, so pasting here brings back media cues.
    TSPasteboardItems items;
    for (const Item& item : selectedObjects())
        if (auto cue = std::dynamic_pointer_cast<TSCue>(item)) {
            TSPasteboardItem one;
            one.dataByType.insert(cue->cuePasteboardType(), cue->pasteboardPropertyListForType(cue->cuePasteboardType()).toByteArray());
            items.append(one);
        }
    QApplication::clipboard()->setMimeData(TSGridPasteboard::mimeDataForItems(items));
}

void TivMediaBinController::cut()
{
    Node playlist = selectedPlaylistNode();
    if (!playlist)
        return;
    // The items are collected before the clipboard and the playlist change, as the selection is a
    // list of positions and loses its meaning once the cues are gone.
    const QList<Item> copied = selectedObjects();
    copy();
    if (TSUndoManager* undo = undoManager())
        undo->beginUndoGrouping();
    playlist->removeChildrenFromArray(copied);
    if (TSUndoManager* undo = undoManager()) {
        undo->setActionName(L("TS_CUT"));
        undo->endUndoGrouping();
    }
    m_selectionIndexes.clear();
    _sortContentsWithTag(m_sortTag);
    // The search is run again with the same text, because the matches still hold the removed cues.
    setSearchString(m_searchString);
    setNumberOfItems(numberOfItemsInSection(0));
}

void TivMediaBinController::paste()
{
    Node playlist = selectedPlaylistNode();
    if (!playlist)
        return;
    QList<Item> pasted;
    // Copies are inserted, so one clipboard can be pasted several times.
    for (const auto& cue : mediaCuesFromMimeData(QApplication::clipboard()->mimeData()))
        pasted.append(cue->copy());
    if (pasted.isEmpty())
        return;
    if (TSUndoManager* undo = undoManager())
        undo->beginUndoGrouping();
    // Goes behind the last selected item: with 1 and 3 selected, the cues are inserted at 4. The
    // limit covers a selection that reaches past the end. Without a selection they are appended.
    if (!m_selectionIndexes.isEmpty())
        playlist->insertChildrenAtIndex(pasted, std::min<qint64>(m_selectionIndexes.lastIndex() + 1, playlist->countOfChildren()));
    else
        playlist->addChildren(pasted);
    if (TSUndoManager* undo = undoManager()) {
        undo->setActionName(L("TS_PASTE"));
        undo->endUndoGrouping();
    }
    _ensureThumbnailsForIndexes(TSIndexSet::fromRange(0, playlist->countOfChildren()), playlist);
    resortAndRecount();
    if (!m_searchString.isEmpty())
        setSearchString(m_searchString);
}

// Deletes playlists when the outline is the sender, and otherwise cues of the selected playlist.
// The list as the sender uses the table's own rows, any other sender the bin's selection.
void TivMediaBinController::deleteItems(QObject* sender)
{
    if (sender && sender == playlistOutlineView()) {
        // The tag rows are gathered before the base class deletes, since that can change the
        // outline's selection. The base class handles the document's playlists, and the tags are
        // removed afterwards.
        TSIndexSet positions;
        for (const Node& node : selectedPlaylistNodes())
            if (const qsizetype at = m_tagPlaylists.indexOf(node); at >= 0)
                positions.addIndex(at);
        TSPlaylistController::delete_(sender);
        if (!positions.isEmpty())
            _removeTagPlaylistsAtIndexes(positions);
        return;
    }
    Node playlist = selectedPlaylistNode();
    if (!playlist)
        return;
    // The items of a hot folder mirror the files in a directory, so they are not removed here. The
    // message opens without waiting for an answer and deletes itself when closed.
    if (playlist->type() == TSPlaylistNode::HotFolderType) {
        qCWarning(lcMediaBin, "Can not delete from Hot Folder");
        // Said in the window, without stopping the show.
        auto* box = new QMessageBox(QMessageBox::Information, QString(),
                                    tr("A hot folder's tiles cannot be deleted here."), QMessageBox::NoButton,
                                    m_view ? m_view->window() : nullptr);
        box->setObjectName(QStringLiteral("hotFolderDeleteAlert"));
        box->setInformativeText(tr("The tiles are the files of the folder \u201c%1\u201d: remove a file from that folder "
                                   "and its tile goes too.")
                                    .arg(playlist->displayName()));
        box->addButton(L("TS_OK"), QMessageBox::AcceptRole);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
        return;
    }
    const bool fromList = sender && sender == m_layoutTableView;
    if (m_selectionIndexes.isEmpty() && !fromList)
        return;
    if (auto doc = playlistDoc(); doc && !playlist->document())
        playlist->setDocument(doc);
    TSIndexSet positions = m_selectionIndexes;
    if (fromList) {
        positions.clear();
        for (const QModelIndex& index : m_layoutTableView->selectionModel()->selectedRows())
            positions.addIndex(index.row());
    }
    // The positions are turned into items first, because in a sorted or searched list they differ
    // from the positions in the playlist. Removal then goes by item.
    const QList<Item> items = sortedAndFilteredItems();
    QList<Item> victims;
    for (qsizetype i : positions)
        if (i < items.size())
            victims.append(items[i]);
    if (victims.isEmpty())
        return;
    if (TSUndoManager* undo = undoManager())
        undo->beginUndoGrouping();
    playlist->removeChildrenFromArray(victims);
    // Run at once and not through the timer, so the deleted cues leave the tag playlists before
    // the display is built again. It lies inside the undo group but registers no steps of its own.
    synchronizeTagPlaylists();
    if (TSUndoManager* undo = undoManager()) {
        undo->setActionName(L("TS_DELETE"));
        undo->endUndoGrouping();
    }
    m_selectionIndexes.clear();
    _sortContentsWithTag(m_sortTag);
    setSearchString(m_searchString);
    setNumberOfItems(numberOfItemsInSection(0));
    outlineViewAction(this);
}

void TivMediaBinController::deleteFromPlaylist()
{
    TSPlaylistController::delete_(playlistOutlineView());
    outlineViewAction(this);
}

// ================================================================ menus and item settings

QMenu* TivMediaBinController::menuForIndexPath(const std::optional<TSIndexPath>& path)
{
    // Builds the menu for a tile or a list row. Its entries work on the whole selection, so a
    // click on an unselected item selects that item first; a click inside the selection keeps it.
    // Without an item there is no menu, and the caller has to delete the one it gets.
    if (!path)
        return nullptr;
    const Item item = itemAtIndexPath(*path);
    if (!item)
        return nullptr;
    if (!m_selectionIndexes.contains(path->item))
        setSelectionIndexes(TSIndexSet(qsizetype(path->item)));
    auto* menu = new QMenu(QStringLiteral("MediaBinGridViewMenu"));
    menu->setObjectName(QStringLiteral("MediaBinGridViewMenu"));
    auto named = [](QAction* action, const char* name) {
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    named(menu->addAction(L("TS_SHOW_IN_FINDER"), this, [this, item] { showInFinder(item); }), "showInFinder");

    // Zone: the cue's own, else its playlist's.
    TSZoneController& zones = TSZoneController::sharedController();
    // Two zones matter here: the one set on the cue, and the one it will play in. The title and
    // the check mark show the second, and "mixed" marks it when it is inherited from the playlist.
    const QString own = targetZoneOf(item);
    const auto effective = zoneForCue(item);
    QMenu* zoneMenu = menu->addMenu(effective ? QStringLiteral("%1: %2").arg(L("TS_TARGET"), effective->displayName())
                                              : L("TS_SELECT_ZONE"));
    zoneMenu->setObjectName(QStringLiteral("zoneMenu"));
    for (const auto& entry : zones.zoneMenuItems()) {
        QAction* action = zoneMenu->addAction(QIcon(QPixmap::fromImage(entry.image)), entry.title);
        const auto zone = entry.representedObject;
        action->setCheckable(true);
        if (effective && zone && zone->UUID() == effective->UUID()) {
            action->setChecked(true);
            if (zone->UUID() != own)
                action->setProperty("mixed", true);
        }
        connect(action, &QAction::triggered, this, [this, zone] { setTargetZoneUUID(zone); });
    }
    QAction* defaultZone = zoneMenu->addAction(L("TS_DEFAULT"), this, [this] { setTargetZoneUUID(nullptr); });
    defaultZone->setObjectName(QStringLiteral("defaultZone"));
    defaultZone->setCheckable(true);
    // Checked when the cue has no valid zone of its own and so follows its playlist.
    defaultZone->setChecked(!zones.zoneForUUID(own));
    menu->addSeparator();

    auto media = std::dynamic_pointer_cast<TSMediaCue>(item);
    const bool video = media && std::dynamic_pointer_cast<TSVideoElement>(media->element());
    // The end behaviour the tile has is the checked one.
    const auto shownElement = media ? std::dynamic_pointer_cast<TSImageElement>(media->element()) : nullptr;
    // -1 stands for a cue without a picture element of its own, such as live video. No tag has
    // that value, so no behaviour is checked.
    const qint64 behaviour = shownElement ? qint64(shownElement->playbackBehavior()) : -1;
    auto markBehaviour = [behaviour](QAction* action, int tag) {
        action->setCheckable(true);
        action->setChecked(behaviour == tag);
    };
    if (video) {
        // Videos offer more endings than stills; a picture can stop or go on to the next cue. The
        // capture "tag = tag" copies the value, since the action is triggered long after the loop
        // has ended.
        for (auto [key, tag] : {std::pair{"TS_LOOP", 1}, {"TS_STOP", 0}, {"TS_NEXT", 2}, {"TS_SOFT_LOOP", 4}}) {
            QAction* action = menu->addAction(L(key), this, [this, tag = tag] { setPlaybackBehavior(tag); });
            action->setData(tag);
            action->setObjectName(QStringLiteral("playback%1").arg(tag));
            markBehaviour(action, tag);
        }
        QMenu* go = menu->addMenu(L("TS_GO_TO_SELECTION"));
        go->setObjectName(QStringLiteral("goToSelectionMenu"));
        go->menuAction()->setCheckable(true);
        go->menuAction()->setChecked(behaviour == 3);
        const QList<Item> items = sortedAndFilteredItems();
        // The check mark in the submenu follows the last selected cue. With an empty selection
        // value() gives null and no entry is checked.
        auto last = std::dynamic_pointer_cast<TSMediaCue>(selectedObjects().value(selectedObjects().size() - 1));
        for (qsizetype i = 0; i < items.size(); ++i) {
            QAction* action = go->addAction(displayNameOf(items[i]), this, [this, i] { selectCueForGoToNextMenuAction(i); });
            action->setData(qint64(i));
            auto lastElement = last ? std::dynamic_pointer_cast<TSImageElement>(last->element()) : nullptr;
            if (lastElement && lastElement->playbackBehavior() == 3) {
                auto cue = std::dynamic_pointer_cast<TSCue>(items[i]);
                action->setCheckable(true);
                // The link is compared by object and by UUID, because a cue can have the UUID
                // stored before the object has been resolved.
                action->setChecked(cue && (last->nextCue() == cue || cue->UUID() == last->nextCueUUID()));
            }
            if (auto cue = std::dynamic_pointer_cast<TSCue>(items[i])) {
                // Takes the thumbnail that is already there and requests none, so the menu opens
                // without waiting. The picture is fitted into 60 by 34 pixels on a transparent
                // ground, which lines up the icons whatever their shape.
                const QImage thumb = TSTivImageController::sharedImageController().imageForUUID(cue->UUID());
                if (!thumb.isNull()) {
                    QImage icon(60, 34, QImage::Format_ARGB32_Premultiplied);
                    icon.fill(Qt::transparent);
                    QPainter p(&icon);
                    p.drawImage(AspectFitRect(thumb.size(), QRectF(0, 0, 60, 34)).toAlignedRect(), thumb);
                    p.end();
                    action->setIcon(QIcon(QPixmap::fromImage(icon)));
                }
            }
        }
    } else {
        for (auto [key, tag] : {std::pair{"TS_STOP", 0}, {"TS_NEXT", 2}}) {
            QAction* action = menu->addAction(L(key), this, [this, tag = tag] { setPlaybackBehavior(tag); });
            action->setData(tag);
            action->setObjectName(QStringLiteral("playback%1").arg(tag));
            markBehaviour(action, tag);
        }
        named(menu->addAction(L("TS_SET_GOTONEXT"), this, [this, p = *path] { setImageDuration(p); }), "setImageDuration");
    }
    menu->addSeparator();
    const bool liveVideo = std::dynamic_pointer_cast<TSLiveVideoCue>(item) != nullptr;
    QAction* inspect = menu->addAction(liveVideo ? L("TS_LIVECUE_PROPERTIES") : L("TS_CUE_PROPERTIES"));
    inspect->setObjectName(QStringLiteral("inspectCues"));
    if (liveVideo)
        connect(inspect, &QAction::triggered, this, [this, item] { inspectLiveVideo(item); });
    else
        connect(inspect, &QAction::triggered, this, [this, item] { inspectCues(std::dynamic_pointer_cast<TSCue>(item)); });
    named(menu->addAction(L("TS_TRANSITIONS"), this, [this] { openTransitionPanel(); }), "openTransitionPanel");
    menu->addSeparator();
    auto* tagging = new TSTaggingView(QRectF(0, 0, 200, 0));
    tagging->setMaxWidth(200);
    tagging->setDataSource(&TSTaggingController::sharedController());
    QPointer<TivMediaBinController> self(this);
    // The tagging view reports a position in the list of tags. The list is read anew each time and
    // the position checked, because tags can change while the menu exists.
    auto tagAt = [](quint64 index) -> std::shared_ptr<TSTag> {
        const auto all = TSTaggingController::sharedController().tags();
        return index < quint64(all.size()) ? all[qsizetype(index)] : nullptr;
    };
    tagging->setTagCallback([self, tagAt](TSTaggingView*, quint64 index) {
        if (!self)
            return;
        if (auto tag = tagAt(index))
            for (const Item& s : self->selectedObjects())
                if (auto m = std::dynamic_pointer_cast<TSMediaCue>(s))
                    m->addTag(tag);
        self->updateView();
    });
    tagging->setUnTagCallback([self, tagAt](TSTaggingView*, quint64 index) {
        if (!self)
            return;
        if (auto tag = tagAt(index))
            for (const Item& s : self->selectedObjects())
                if (auto m = std::dynamic_pointer_cast<TSMediaCue>(s))
                    m->removeTag(tag);
        self->updateView();
    });
    // A tag shows as set if at least one of the selected media cues has it. A click on it then
    // takes it from the whole selection.
    tagging->setIsTaggedCallback([self, tagAt](TSTaggingView*, quint64 index) {
        auto tag = tagAt(index);
        if (!self || !tag)
            return false;
        for (const Item& s : self->selectedObjects())
            if (auto m = std::dynamic_pointer_cast<TSMediaCue>(s); m && m->isTagged(tag))
                return true;
        return false;
    });
    tagging->updateSize();
    // The action belongs to the menu and the widget to the action, so the tagging view is deleted
    // together with the menu.
    auto* taggingAction = new QWidgetAction(menu);
    taggingAction->setObjectName(QStringLiteral("taggingViewItem"));
    taggingAction->setDefaultWidget(tagging);
    menu->addAction(taggingAction);
    menu->addSeparator();
    const bool smart = selectedPlaylistNode() && selectedPlaylistNode()->type() == TSPlaylistNode::HotFolderType;
    named(menu->addAction(L("TS_COPY"), this, [this] { copy(); }), "copy");
    QAction* cutAction = named(menu->addAction(L("TS_CUT"), this, [this] { cut(); }), "cut");
    QAction* pasteAction = named(menu->addAction(L("TS_PASTE"), this, [this] { paste(); }), "paste");
    QAction* deleteAction = named(menu->addAction(L("TS_DELETE"), this, [this] { deleteItems(nullptr); }), "delete");
    // Copying from a hot folder is possible, but changing it is not, as its items follow the files
    // in the directory.
    for (QAction* action : {cutAction, pasteAction, deleteAction})
        action->setEnabled(!smart);
    return menu;
}

void TivMediaBinController::_updateZoneMenuOptions()
{
    if (!m_zonePopUp)
        return;
    // The flag makes selectZoneTargetAction return while the entries are being replaced, so a
    // passing index is not taken for a choice.
    m_updatingZoneMenu = true;
    m_zonePopUp->clear();
    const Node playlist = selectedPlaylistNode();
    int remembered = -1;
    for (const auto& entry : TSZoneController::sharedController().zoneMenuItems()) {
        m_zonePopUp->addItem(QIcon(QPixmap::fromImage(entry.image)), entry.title,
                             entry.representedObject ? entry.representedObject->UUID() : QString());
        // The position is noted while the entries are added. What follows is appended behind them,
        // so the noted position stays valid.
        if (playlist && entry.representedObject && entry.representedObject->UUID() == playlist->targetZoneUUID())
            remembered = m_zonePopUp->count() - 1;
    }
    m_zonePopUp->insertSeparator(m_zonePopUp->count());
    m_zonePopUp->addItem(L("TS_EDIT_ZONES"), QStringLiteral("__edit"));
    // The request to choose a zone is listed only when the playlist has no zone, or one that no
    // longer exists. It then serves as the shown entry.
    if (remembered < 0) {
        m_zonePopUp->addItem(L("TS_SELECT_ZONE"), QStringLiteral("__select"));
        remembered = m_zonePopUp->count() - 1;
    }
    m_zonePopUp->setCurrentIndex(remembered);
    m_updatingZoneMenu = false;
}

void TivMediaBinController::selectZoneTargetAction(int index)
{
    if (!m_zonePopUp || m_updatingZoneMenu)
        return;
    const QString uuid = index >= 0 ? m_zonePopUp->itemData(index).toString() : QString();
    // The entries for editing and for choosing carry texts that are not UUIDs of zones, so no zone
    // is found for them. That is how they are told from real zones.
    auto zone = TSZoneController::sharedController().zoneForUUID(uuid);
    // An index below 0 removes the zone from the playlists; a zone found sets it. The choice
    // applies to the playlists selected in the outline, or to the displayed one if none is.
    if (index < 0 || zone) {
        QList<Node> playlists = selectedPlaylistNodes();
        if (playlists.isEmpty() && selectedPlaylistNode())
            playlists.append(selectedPlaylistNode());
        for (const Node& node : playlists)
            node->setTargetZoneUUID(zone ? zone->UUID() : QString());
        _updateZoneMenuOptions();
        refreshContent();
        return;
    }
    if (m_zonePopUp->itemText(index) == L("TS_DEFAULT"))
        return;
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSShowZoneEditorInterface"));
    // After the editor was opened, the pop-up would go on showing the entry that was clicked.
    // Filling it again brings back the playlist's zone.
    _updateZoneMenuOptions();
}

// Sets the zone on the selected cues. A null zone stores an empty text, which makes zoneForCue
// take the playlist's zone again. The group turns the change of several cues into one undo step.
void TivMediaBinController::setTargetZoneUUID(const std::shared_ptr<TSZoneElement>& zone)
{
    const QString uuid = zone ? zone->UUID() : QStringLiteral("");
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    for (const Item& item : selectedObjects()) {
        if (auto media = std::dynamic_pointer_cast<TSMediaCue>(item))
            media->setTargetZoneUUID(uuid);
        else if (auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(item))
            live->setTargetZoneUUID(uuid);
    }
    if (undo) {
        undo->setActionName(L("TS_ZONE_TARGET"));
        undo->endUndoGrouping();
    }
    updateView();
}

void TivMediaBinController::_changePlaybackBehaviorToBehavior(int behavior)
{
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    for (const Item& item : selectedObjects()) {
        auto media = std::dynamic_pointer_cast<TSMediaCue>(item);
        if (!media)
            continue;
        auto element = std::dynamic_pointer_cast<TSImageElement>(media->element());
        if (!element)
            continue;
        // Videos take any of the behaviours. A still has just two: 2 goes on to the next cue, and
        // any other value becomes 0, so a loop chosen for a mixed selection leaves the pictures at
        // stop.
        if (std::dynamic_pointer_cast<TSVideoElement>(element))
            element->setPlaybackBehavior(quint64(behavior));
        else if (isExactlyStill(element))
            element->setPlaybackBehavior(behavior == 2 ? 2 : 0);
    }
    // A cue that leaves behaviour 3 still points at its old target. Linking the playlist again
    // gives it the cue that follows it.
    reIndexNextCueReferencesInPlaylist(selectedPlaylistNode());
    if (undo) {
        undo->setActionName(L("TS_PLAYBACK_BEHAVIOR"));
        undo->endUndoGrouping();
    }
    updateView();
}

void TivMediaBinController::selectCueForGoToNextMenuAction(qint64 position)
{
    // The position refers to the displayed list at the time the menu was built, and the target is
    // resolved once before the loop. Each selected media cue gets the link, and videos are also
    // switched to behaviour 3, which reIndexNextCueReferencesInPlaylist leaves in place.
    auto target = std::dynamic_pointer_cast<TSCue>(itemAtIndexPath({0, position}));
    if (!target)
        return;
    for (const Item& item : selectedObjects()) {
        auto media = std::dynamic_pointer_cast<TSMediaCue>(item);
        if (!media)
            continue;
        if (auto video = std::dynamic_pointer_cast<TSVideoElement>(media->element()))
            video->setPlaybackBehavior(3);
        media->setNextCue(target);
    }
    updateView();
}

void TivMediaBinController::setImageDuration(const TSIndexPath& path)
{
    auto media = std::dynamic_pointer_cast<TSMediaCue>(itemAtIndexPath(path));
    auto element = media ? std::dynamic_pointer_cast<TSImageElement>(media->element()) : nullptr;
    if (!element)
        return;
    // The popover is made once and used again. The field's handler works on the selection at the
    // time Return is pressed, not on the path the popover was opened for.
    if (!m_durationPopover) {
        m_durationPopover = new QWidget(m_view, Qt::Popup);
        m_durationPopover->setObjectName(QStringLiteral("goToNextImageDurationView"));
        auto* layout = new QHBoxLayout(m_durationPopover);
        layout->addWidget(new QLabel(L("TS_DURATION")));
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("goToNextImageDurationTextField"));
        layout->addWidget(field);
        connect(field, &QLineEdit::returnPressed, this, [this, field] {
            m_durationPopover->hide();
            // Text that is not a number gives 0 from toFloat.
            _changeGoToNextImageDuration(field->text().toFloat());
        });
    }
    auto* field = m_durationPopover->findChild<QLineEdit*>(QStringLiteral("goToNextImageDurationTextField"));
    field->setText(QString::number(double(element->goToNextDuration())));
    // In the grid the popover opens at the middle of the tile's right edge; in the list it opens
    // at the mouse pointer.
    QPoint at = QCursor::pos();
    if (m_layoutView && !isListMode()) {
        const QRectF r = m_layoutView->rectForItemAtIndexPath(path);
        at = m_layoutView->mapToGlobal(QPoint(int(r.right()), int(r.center().y())));
    }
    m_durationPopover->adjustSize();
    m_durationPopover->move(at);
    m_durationPopover->show();
    field->setFocus();
}

void TivMediaBinController::_changeGoToNextImageDuration(float seconds)
{
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // Applies to the still pictures in the selection. Videos and live video are passed over,
    // because their length does not come from this value.
    for (const Item& item : selectedObjects())
        if (auto media = std::dynamic_pointer_cast<TSMediaCue>(item))
            if (auto element = std::dynamic_pointer_cast<TSImageElement>(media->element()); isExactlyStill(element))
                element->setGoToNextDuration(seconds);
    if (undo) {
        undo->setActionName(L("TS_DURATION"));
        undo->endUndoGrouping();
    }
    updateView();
}

void TivMediaBinController::setCueBehavior(int behavior)
{
    for (const Item& item : selectedObjects()) {
        auto media = std::dynamic_pointer_cast<TSMediaCue>(item);
        if (!media)
            continue;
        media->setBehavior(quint64(behavior));
        // Foreground videos, behaviour 2, get playback behaviour 0, and the others get 1. The same
        // pairing is used in selectHotFolderType.
        if (auto video = std::dynamic_pointer_cast<TSVideoElement>(media->element()))
            video->setPlaybackBehavior(behavior == 2 ? 0 : 1);
    }
    updateView();
}

// The tags of the two entries are -1 and 1, while the node stores 0 for background and 1 for
// foreground. selectHotFolderType translates between them.
QMenu* TivMediaBinController::hotFolderTypeMenuForNode(const Node& node)
{
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("hotFolderTypeMenu"));
    QAction* background = menu->addAction(L("TS_BACKGROUND"), this, [this, node] { selectHotFolderType(-1, node); });
    background->setCheckable(true);
    background->setChecked(node && node->hotFolderType() == 0);
    background->setData(-1);
    QAction* foreground = menu->addAction(L("TS_FOREGROUND"), this, [this, node] { selectHotFolderType(1, node); });
    foreground->setCheckable(true);
    foreground->setChecked(node && node->hotFolderType() == 1);
    foreground->setData(1);
    return menu;
}

void TivMediaBinController::selectHotFolderType(int tag, const Node& node)
{
    if (!node)
        return;
    const bool background = tag != 1;
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    // The type is applied to the cues already in the folder, with behaviour, playback and scale,
    // and then stored on the node.
    for (const auto& child : node->children()) {
        auto media = std::dynamic_pointer_cast<TSMediaCue>(child);
        if (!media)
            continue;
        media->setBehavior(background ? 1 : 2);
        auto element = std::dynamic_pointer_cast<TSImageElement>(media->element());
        if (std::dynamic_pointer_cast<TSVideoElement>(element)) {
            media->setPlaybackBehavior(background ? 1 : 0);
            element->setPlaybackBehavior(background ? 1 : 0);
        }
        if (element && settings)
            element->setScaleBehavior(qint32(background ? settings->backgroundScaleBehavior() : settings->foregroundScaleBehavior()));
    }
    node->setHotFolderType(background ? 0 : 1);
    refreshContent();
}

void TivMediaBinController::setAlternativeTransitionPopUpButton(QAbstractButton* button)
{
    m_transitionController->setAlternativeTransitionPopUpButton(button);
}

QAbstractButton* TivMediaBinController::alternativeTransitionPopUpButton() const
{
    return m_transitionController->alternativeTransitionPopUpButton();
}

void TivMediaBinController::updateTransition(const TSTransition& transition)
{
    m_transitionController->updateTransition(transition);
}

void TivMediaBinController::inspectCues(const std::shared_ptr<TSCue>& clicked)
{
    // Two lists run side by side: the cues for the inspector and the items for the redraw. The
    // clicked cue is added if the selection does not hold it.
    QList<std::shared_ptr<TSCue>> cues;
    QList<TSGridItem> shown;
    for (const Item& item : selectedObjects())
        if (auto cue = std::dynamic_pointer_cast<TSCue>(item)) {
            cues.append(cue);
            shown.append(item);
        }
    if (clicked && !cues.contains(clicked)) {
        cues.append(clicked);
        shown.append(clicked);
    }
    if (cues.isEmpty())
        return;
    // Each new thumbnail redraws the selected cells afresh.
    QPointer<TivMediaBinController> self(this);
    TSCueInspectorController::sharedInspectorController()->inspectCues(cues, [self, shown] {
        if (self && self->m_layoutView)
            self->m_layoutView->displayInRectForIndexPaths(self->selectedIndexPaths(), shown);
        if (self && self->m_layoutTableView)
            self->m_layoutTableView->viewport()->update();
    });
}

void TivMediaBinController::openTransitionPanel()
{
    // The bin has a second transition controller for cues, so choosing a transition for cues does
    // not change the default one on the bin's button. It is made on first use and kept, together
    // with the observer that redraws the selected cells.
    if (!m_cueTransitionController) {
        m_cueTransitionController = TSTransitionController::videoImageBinTransitionController(this);
        m_cueTransitionObservation = m_cueTransitionController->observe(
            QStringLiteral("bindingObjectSettings"), [this](const TSKeyValueChange&) {
                if (m_layoutView)
                    m_layoutView->displayInRectForIndexPaths(selectedIndexPaths());
                if (m_layoutTableView)
                    m_layoutTableView->viewport()->update();
            });
    }
    TSTransitionController::TransitionList transitions;
    const QList<TSIndexPath> paths = selectedIndexPaths();
    for (const Item& item : selectedObjects()) {
        std::shared_ptr<TSTransition> transition;
        if (auto media = std::dynamic_pointer_cast<TSMediaCue>(item))
            transition = media->transitionObject();
        else if (auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(item))
            transition = live->transitionObject();
        if (transition)
            transitions.append(transition);
    }
    // The list is handed over even when it is empty, so that the controller lets go of the
    // transitions from the last time. The panel opens only if there is something to edit.
    m_cueTransitionController->setBindingAgent(transitions);
    if (transitions.isEmpty())
        return;
    if (paths.size() >= 2) {
        m_cueTransitionController->openTransitions(m_layoutView);
        return;
    }
    // There is at least one path here: the transitions come from the selected items, which are
    // found through the same positions. With several cues the panel opens on the grid as a whole,
    // with one at its tile or row.
    const TSIndexPath& path = paths.last();
    const bool listMode = defaults().integerForKey(selectedViewKey) != 0;
    if (listMode) {
        if (!m_layoutTableView || !path.isFound() || !m_layoutTableView->model())
            return;
        const QModelIndex index = m_layoutTableView->model()->index(int(path.item), 0);
        const QRect row = m_layoutTableView->visualRect(index);
        if (!index.isValid() || row.isEmpty())
            return;
        // visualRect covers just the first column, so the rectangle is widened to the whole row.
        const QRect full(0, row.y(), m_layoutTableView->viewport()->width(), row.height());
        m_cueTransitionController->openTransitionsForRect(m_layoutTableView->viewport(), QRectF(full));
    } else if (m_layoutView) {
        m_cueTransitionController->openTransitionsForRect(m_layoutView, m_layoutView->rectForItemAtIndexPath(path));
    }
}

// A live-video cue can be added to ordinary playlists. Hot folders follow a directory, tag
// playlists follow the tags, and folders hold playlists.
bool TivMediaBinController::canAddLiveVideo() const
{
    const Node playlist = selectedPlaylistNode();
    return playlist && playlist->type() != TSPlaylistNode::HotFolderType && playlist->type() != TSPlaylistNode::TagPlaylistType
        && playlist->type() != TSPlaylistNode::GroupType;
}

void TivMediaBinController::updateAddLiveVideoButton()
{
    if (!m_addLiveVideoButton)
        return;
    const bool can = canAddLiveVideo();
    m_addLiveVideoButton->setEnabled(can);
    m_addLiveVideoButton->setToolTip(can ? tr("Add a live-video cue to the selected playlist")
                                         : tr("Select a playlist to add live video to"));
}

// Checks again, although the button is disabled in the same cases, because the method can be
// called in another way. The cue is appended and its editor opened, since a new live cue has no
// source yet.
void TivMediaBinController::addLiveVideo()
{
    if (!canAddLiveVideo())
        return;
    Node playlist = selectedPlaylistNode();
    auto cue = std::make_shared<TSLiveVideoCue>();
    cue->setDateAdded(QDateTime::currentDateTime());
    playlist->addChild(cue);
    if (TSUndoManager* undo = undoManager())
        undo->setActionName(L("TS_LIVE_VIDEO_CUE"));
    resortAndRecount();
    inspectCue(cue);
}

void TivMediaBinController::inspectLiveVideo(const Item& item)
{
    if (auto cue = std::dynamic_pointer_cast<TSLiveVideoCue>(item))
        inspectCue(cue);
}

// Opens the cue's own editor in a popover next to the end of the displayed items, where a newly
// added cue appears in the manual order. Needs the view, as the popover is its child.
void TivMediaBinController::inspectCue(const std::shared_ptr<TSCue>& cue)
{
    if (!cue || !m_view)
        return;
    const qint64 n = numberOfItemsInSection(0);
    QWidget* anchorView = nullptr;
    QRect anchor;
    if (isListMode()) {
        anchorView = m_layoutTableView->viewport();
        const QModelIndex last = m_layoutTableView->model()->index(int(std::max<qint64>(0, n - 1)), 0);
        m_layoutTableView->scrollTo(last);
        const QRect row = m_layoutTableView->visualRect(last);
        anchor = QRect(0, row.y(), anchorView->width(), row.height());
    } else {
        anchorView = m_layoutView;
        // Takes the place just behind the last item, n, and moves it back by one width and up by
        // half a height. With a width of 100, a height of 80 and a place at (300, 0), the anchor
        // starts at (200, -40).
        QRectF slot = m_layoutView->rectForItemAtIndexPath(TSIndexPath{0, n});
        slot.translate(-slot.width(), -slot.height() / 2);
        anchor = slot.toAlignedRect();
        if (m_scrollView)
            m_scrollView->ensureVisible(anchor.center().x(), anchor.center().y());
    }
    // Only cues that offer an editor have one. The cast goes from the cue to an interface it may
    // also implement, and gives null for the others, which ends in a warning.
    auto* facilitating = dynamic_cast<TSUserInputFacilitating*>(cue.get());
    QWidget* editor = facilitating ? facilitating->inputController() : nullptr;
    if (!editor) {
        qCWarning(lcMediaBin, "no editor for cue %s", qPrintable(cue->displayName()));
        return;
    }
    // At most one editor is open. The popover deletes itself when closed, and the editor goes with
    // it because it is its child; the pointer is then null and the delete does nothing.
    delete m_cueInputPopover.data();
    m_cueInputPopover = new QFrame(m_view, Qt::Popup);
    m_cueInputPopover->setObjectName(QStringLiteral("cueInputPopover"));
    m_cueInputPopover->setFrameShape(QFrame::StyledPanel);
    m_cueInputPopover->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(m_cueInputPopover);
    layout->setContentsMargins(8, 8, 8, 8);
    editor->setParent(m_cueInputPopover);
    layout->addWidget(editor);
    m_cueInputPopover->adjustSize();
    // Below the anchor's centre, kept on the anchor's screen.
    m_cueInputPopover->move(TSScreenPlacement::popoverOrigin(
        anchorView, m_cueInputPopover->size(), QPoint(anchor.center().x() - m_cueInputPopover->width() / 2, anchor.bottom())));
    m_cueInputPopover->show();
    TSScreenPlacement::keepShownOnScreen(m_cueInputPopover, anchorView);
}

// ================================================================ the Edit menu

bool TivMediaBinController::validateEditAction(int action, const QWidget* focus) const
{
    // Tells whether an Edit command would have an effect, both for the menu's state and for
    // performEditAction. In the outline Delete is the one command, and one deletable playlist in
    // the selection is enough for it.
    const bool inOutline = focus && m_outline && (focus == m_outline || m_outline->isAncestorOf(focus));
    if (inOutline) {
        if (action != int(TSEditAction::Delete))
            return false;
        for (const Node& node : selectedPlaylistNodes()) {
            const quint64 type = node->type();
            if (type != TSPlaylistNode::BackgroundLibraryType && type != TSPlaylistNode::PresentationLibraryType)
                return true;
        }
        return false;
    }
    const Node playlist = selectedPlaylistNode();
    if (!playlist)
        return false;
    // Copying changes nothing and needs just a selection. The other commands change the playlist,
    // so hot folders and tag playlists, whose content comes from elsewhere, refuse them. Pasting
    // also needs a media cue on the clipboard.
    const bool editable = playlist->type() != TSPlaylistNode::HotFolderType && playlist->type() != TSPlaylistNode::TagPlaylistType;
    switch (TSEditAction(action)) {
    case TSEditAction::Copy: return !m_selectionIndexes.isEmpty();
    case TSEditAction::Cut:
    case TSEditAction::Delete: return editable && !m_selectionIndexes.isEmpty();
    case TSEditAction::Paste: return editable && !mediaCuesFromMimeData(QApplication::clipboard()->mimeData()).isEmpty();
    }
    return false;
}

void TivMediaBinController::performEditAction(int action, QWidget* focus)
{
    // Asked again, because a shortcut can arrive without the menu having been opened and its
    // entries checked first.
    if (!validateEditAction(action, focus))
        return;
    const bool inOutline = focus && m_outline && (focus == m_outline || m_outline->isAncestorOf(focus));
    const bool inList = focus && m_layoutTableView && (focus == m_layoutTableView || m_layoutTableView->isAncestorOf(focus));
    switch (TSEditAction(action)) {
    case TSEditAction::Copy: copy(); break;
    case TSEditAction::Cut: cut(); break;
    case TSEditAction::Paste: paste(); break;
    case TSEditAction::Delete:
        // The sender tells deleteItems which selection is meant: the outline's playlists, the
        // table's rows, or, with null, the selected tiles of the grid.
        deleteItems(inOutline ? static_cast<QObject*>(m_outline) : inList ? static_cast<QObject*>(m_layoutTableView) : nullptr);
        break;
    }
}

#include "moc_TivMediaBinController.cpp"
