/*
 * Builds the widgets of the audio bin and joins them to a TivAudioBinController, which holds the
 * state and does the work. Clicks, keys, menus and drops are turned into controller calls, while
 * the transport's texts, images, bar and meter come back through transportChanged, on which
 * updateTransport reads the controller again. The constructor also hands the outline and the table
 * to the controller as its outlets. registerLoader gives the controller a factory, so the
 * controller can create this view without knowing its class.
 */
#include "TivAudioBinView.h"

#include "TSDarkControls.h"

#include "TSAudioLevelView.h"
#include "TSCGBackground.h"
#include "TSImageNamed.h"
#include "TSKeyEvent.h"
#include "TSLocalizedString.h"
#include "TSPlaylistNode.h"
#include "TSTextFields.h"
#include "TSUIColor.h"
#include "TivAudioBinController.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using TSLocalized::L;

// Takes names with or without ".png", because the controller uses both forms: "shuffle-Icon.png"
// is looked up as "shuffle-Icon", "whitePlay" as it stands. An image that can't be found gives an
// empty icon, and a tool button without an icon shows its text instead.
QIcon iconNamed(const QString& name)
{
    QString base = name;
    if (base.endsWith(QLatin1String(".png")))
        base.chop(4);
    const QImage image = TSImageNamed(base);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The text serves as both label and tooltip. The label shows while the button has no icon or is
// set to text only, and a later setText leaves the tooltip as it was.
QToolButton* transportButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(text);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    return button;
}

TSCGBackground* header(const char* name, QWidget* parent)
{
    auto* bar = new TSCGBackground(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFillColor(TSUIColor::tsDarkestGrayColor());
    return bar;
}

// The outline of the audio playlists: arrow keys wrap, Delete removes the
// playlist, drops go through the bin.
class TivAudioBinOutlineView : public TSPlaylistOutlineView {
public:
    TivAudioBinOutlineView(TivAudioBinController* bin, QWidget* parent) : TSPlaylistOutlineView(parent), m_bin(bin)
    {
        setObjectName(QStringLiteral("playlistOutlineView"));
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    }

protected:
    // Keys are compared as the codes TSKeyCodeForQtKey returns, not as Qt keys. While a name is
    // being edited nothing is intercepted, so a delete key pressed during a rename can't remove
    // the playlist.
    void keyPressEvent(QKeyEvent* event) override
    {
        const int code = TSKeyCodeForQtKey(event->key());
        if (m_bin && state() != QAbstractItemView::EditingState) {
            if (code == 51 || code == 117)
                return m_bin->delete_(this);
            if (code == 125)
                return m_bin->outlineViewHandleDownKey();
            if (code == 126)
                return m_bin->outlineViewHandleUpKey();
        }
        TSPlaylistOutlineView::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        const int row = rowAt(event->pos());
        if (!m_bin || row < 0)
            return;
        // popup returns at once, so the menu has to delete itself when it closes. The controller
        // must therefore hand out a new menu for each call, not one it keeps.
        if (QMenu* menu = m_bin->menuForOutlineView(row)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(event->globalPos());
        }
    }
    void startDrag(Qt::DropActions) override
    {
        if (!m_bin)
            return;
        QList<TSPlaylistController::Node> nodes;
        // Nodes that may not be dragged are left out of the selection; if none remain, no drag
        // starts.
        for (const auto& node : m_bin->selectedPlaylistNodes())
            if (node->isDraggable())
                nodes.append(node);
        if (nodes.isEmpty())
            return;
        // The controller holds the whole list of dragged nodes for the length of the drag, since
        // the mime data describes just the first one. The list has to be set before exec, which
        // returns when the drag is over.
        m_bin->setDraggedNodes(nodes);
        auto* data = new QMimeData;
        // The reorder type carries no bytes: its presence alone marks the drag as one that began
        // in a playlist list.
        data->setData(TSPlaylistController::localReorderDragType, QByteArray());
        data->setData(TSPlaylistNodePasteboardType,
                      nodes.first()->pasteboardPropertyListForType(TSPlaylistNodePasteboardType).toByteArray());
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
        // exec runs an event loop, so the controller may have been destroyed meanwhile; the
        // QPointer is tested again before the dragged nodes are cleared.
        if (m_bin)
            m_bin->setDraggedNodes({});
    }
    // Every drag is let in here because Qt sends move events only after the enter event is
    // accepted. Whether a drop may land depends on the position, which dragMoveEvent checks.
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        const TSObject* item = nullptr;
        qint64 index = -1;
        dropPlace(event->position().toPoint(), &item, &index);
        if (m_bin && m_bin->outlineValidateDrop(event->mimeData(), event->source(), item, index))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override
    {
        const TSObject* item = nullptr;
        qint64 index = -1;
        dropPlace(event->position().toPoint(), &item, &index);
        // Validation may redirect the drop through the two out parameters, so accepting uses
        // target and targetIndex, not the place under the pointer. They start as that place and
        // keep it if validation doesn't change them.
        const TSObject* target = item;
        qint64 targetIndex = index;
        if (m_bin && m_bin->outlineValidateDrop(event->mimeData(), event->source(), item, index, &target, &targetIndex)
            && m_bin->outlineAcceptDrop(event->mimeData(), event->source(), target, targetIndex))
            event->acceptProposedAction();
        else
            event->ignore();
    }

private:
    // Goes through the item's key to the controller's row number, because the row of a QModelIndex
    // counts only within its parent and would be wrong for a playlist inside a folder. Returns -1
    // when there is no item at the point.
    int rowAt(const QPoint& point) const
    {
        const QModelIndex index = indexAt(point);
        if (!index.isValid() || !m_bin)
            return -1;
        const auto* object = reinterpret_cast<const TSObject*>(index.data(TSPlaylistController::ItemKeyRole).value<quintptr>());
        return m_bin->outlineRowForItem(object);
    }
    // Turns a point into a drop place: a parent item and a child index. A null item means the top
    // level, and index -1 means onto the item itself, not between its children.
    void dropPlace(const QPoint& point, const TSObject** item, qint64* index) const
    {
        const QModelIndex at = indexAt(point);
        *item = nullptr;
        *index = -1;
        auto objectOf = [](const QModelIndex& i) {
            return reinterpret_cast<const TSObject*>(i.data(TSPlaylistController::ItemKeyRole).value<quintptr>());
        };
        // Below the last row the drop goes to the end of the top level.
        if (!at.isValid()) {
            *index = model() ? model()->rowCount() : 0;
            return;
        }
        const QRect r = visualRect(at);
        // The upper and lower quarter of a row, at least 2 pixels each, mean before and after it;
        // the middle means onto it. With top 100 and height 34, edge is 8 and bottom() is 133: y
        // below 108 gives the row's own index, y above 125 the next one, and 108 to 125 the item
        // itself.
        const int edge = std::max(r.height() / 4, 2);
        if (point.y() < r.top() + edge || point.y() > r.bottom() - edge) {
            *item = at.parent().isValid() ? objectOf(at.parent()) : nullptr;
            *index = at.row() + (point.y() > r.bottom() - edge ? 1 : 0);
            return;
        }
        *item = objectOf(at);
    }

    // Becomes null when the controller is destroyed before the view, which is why the handlers
    // test it before use.
    QPointer<TivAudioBinController> m_bin;
};

} // namespace

// ---------------------------------------------------------------- rows

void TSAudioBinTableCellView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // initStyleOption fills a copy, used just to get the display text; the background is painted
    // from the option as it was passed in.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString name = opt.text;
    paintBackground(painter, option, index);
    const QRect r = option.rect;
    painter->save();
    const QImage icon = index.data(Qt::DecorationRole).value<QImage>();
    if (!icon.isNull())
        painter->drawImage(QRect(r.left() + 4, r.top() + (r.height() - 24) / 2, 24, 24), icon);
    const bool selected = option.state & QStyle::State_Selected;
    // Both lines in the palette's colours, the name above the artist, each as high as its font.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const QColor selectedText = TSPlaylistRowDelegate::selectedTextColor(view && view->hasFocus());
    painter->setPen(selected ? selectedText : option.palette.text().color());
    QFont font = option.font;
    painter->setFont(font);
    const QFont small = artistFont(font);
    const int nameHeight = QFontMetrics(font).height();
    const int artistHeight = QFontMetrics(small).height();
    // Centres the two lines as one block. In a row 34 high with lines of 16 and 13 the block
    // starts 2 pixels down; if the lines are taller than the row, the offset stays 0, so the name
    // isn't pushed above the row.
    const int top = r.top() + std::max(0, (r.height() - nameHeight - artistHeight) / 2);
    const QString duration = index.data(TivAudioBinContentsModel::DurationRole).toString();
    // Measured on a fixed text, not on the duration itself, so the names in all rows end at the
    // same place. The painter must already have the name's font here.
    const int durationWidth = painter->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 8;
    // Keeps the columns apart. In a row 300 wide starting at 0, with durationWidth 60, the name
    // gets 182 pixels from 34 on, the duration starts at 219 and the behaviour image at 281.
    const QRect text(r.left() + 34, top, r.width() - 34 - durationWidth - 24, nameHeight);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, painter->fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
    painter->drawText(QRect(r.right() - durationWidth - 20, r.top(), durationWidth, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                      duration);
    painter->setFont(small);
    painter->setPen(selected ? selectedText : option.palette.placeholderText().color());
    const QRect artist(text.left(), top + nameHeight, text.width(), artistHeight);
    painter->drawText(artist, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data(TivAudioBinContentsModel::ArtistRole).toString(),
                                                        Qt::ElideRight, artist.width()));
    const QString behaviour = index.data(TivAudioBinContentsModel::BehaviorImageRole).toString();
    if (!behaviour.isEmpty()) {
        const QImage image = TSImageNamed(behaviour);
        if (!image.isNull())
            painter->drawImage(QRect(r.right() - 18, r.top() + (r.height() - 14) / 2, 14, 14), image);
    }
    painter->restore();
}

QSize TSAudioBinTableCellView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), rowHeight(option.font));
}

// A font has its size in points or in pixels, and the getter for the other unit returns -1, so the
// unit in use is the one scaled: 12 points become 10.2, 13 pixels become 11. The pixel size is
// kept at 1 or more because Qt refuses 0.
QFont TSAudioBinTableCellView::artistFont(const QFont& font)
{
    QFont small = font;
    if (font.pointSizeF() > 0)
        small.setPointSizeF(font.pointSizeF() * 0.85);
    else if (font.pixelSize() > 0)
        small.setPixelSize(std::max(1, int(font.pixelSize() * 0.85)));
    return small;
}

// The controller's 34 is a minimum that grows with the font: lines of 14 and 12 plus 4 make 30 and
// give 34, while 18 and 15 make 37. sizeHint and the table's vertical header both use this, so
// they agree on the height.
int TSAudioBinTableCellView::rowHeight(const QFont& font)
{
    return std::max(int(TivAudioBinController::rowHeight), QFontMetrics(font).height() + QFontMetrics(artistFont(font)).height() + 4);
}

TivAudioBinTableView::TivAudioBinTableView(TivAudioBinController* bin, QWidget* parent)
    : TSPlaylistTableView(parent), m_bin(bin)
{
    setDelegate(this);
    // No header, so no corner above the scroller either.
    m_corner->hide();
    setObjectName(QStringLiteral("playlistContentsTableView"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A click runs the row's action, so neither clicks nor keys may open an editor; a rename has
    // to be started by code.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A QTableView takes its row heights from the vertical header, not from the delegate's size
    // hint, so the height has to be set here as well.
    verticalHeader()->setDefaultSectionSize(TSAudioBinTableCellView::rowHeight(font()));
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    TSPlaylistRowDelegate::install(this, new TSAudioBinTableCellView(this));
}

void TivAudioBinTableView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first so that the selection is settled before the controller acts on the
    // selected row. Other buttons and clicks on empty space do nothing more.
    TSPlaylistTableView::mouseReleaseEvent(event);
    if (!m_bin || event->button() != Qt::LeftButton || !indexAt(event->position().toPoint()).isValid())
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // With Shift or Ctrl held the argument is true, and the click extends the selection without
    // playing.
    m_bin->tableViewAction(modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
}

void TivAudioBinTableView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!m_bin || !index.isValid())
        return;
    // A row outside the selection becomes the whole selection; a row already in it leaves the
    // others selected, so the menu applies to all of them.
    if (!selectionModel()->isRowSelected(index.row(), QModelIndex()))
        m_bin->selectRows({index.row()});
    if (QMenu* menu = m_bin->contextualMenu()) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void TivAudioBinTableView::keyPressEvent(QKeyEvent* event)
{
    const int code = TSKeyCodeForQtKey(event->key());
    if (m_bin && state() != QAbstractItemView::EditingState && (code == 51 || code == 117)) {
        m_bin->deleteFromTable();
        return;
    }
    if (m_bin && state() != QAbstractItemView::EditingState && (code == 36 || code == 76)) {
        m_bin->tableViewAction();
        return;
    }
    // Kept just while the base class handles the key, so that a tableViewAction it calls can tell
    // whether the selection is being extended. Cleared afterwards, or a later call would see old
    // modifiers.
    m_keyModifiers = event->modifiers();
    TSPlaylistTableView::keyPressEvent(event);
    m_keyModifiers = {};
}

void TivAudioBinTableView::tableViewAction(QAbstractItemView*)
{
    if (m_bin)
        m_bin->tableViewAction(m_keyModifiers & (Qt::ShiftModifier | Qt::ControlModifier));
}

// ---------------------------------------------------------------- the view

TivAudioBinView::TivAudioBinView(TivAudioBinController* bin, QWidget* parent) : QWidget(parent), m_bin(bin)
{
    setObjectName(QStringLiteral("TivAudioBin"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = header("topHeader", this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(6, 2, 6, 2);
    auto* title = new QLabel(bin->controllerTitle(), top);
    title->setStyleSheet(QStringLiteral("color: #dddddd; font-weight: bold;"));
    topLayout->addWidget(title);
    topLayout->addStretch(1);
    QToolButton* addPlaylist = transportButton("addPlaylist", TSLocalizedString(QStringLiteral("TS_NEW_PLAYLIST")), top);
    // Replaces the label alone; the localised text stays as the tooltip.
    addPlaylist->setText(QStringLiteral("+"));
    // Here and below, bin is the connection's context object, so the connection ends with the
    // controller and the captured raw pointer isn't used after that.
    connect(addPlaylist, &QToolButton::clicked, bin, [bin] { bin->addPlaylist(); });
    topLayout->addWidget(addPlaylist);
    layout->addWidget(top);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("audioBinSplitView"));
    split->setChildrenCollapsible(true);
    auto* outline = new TivAudioBinOutlineView(bin, split);
    TSPlaylistRowDelegate::install(outline, new TSPlaylistRowDelegate(outline));
    bin->setOutlineViewOutlet(outline);
    split->addWidget(outline);

    auto* lower = new QWidget(split);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    auto* middle = header("middleHeader", lower);
    auto* middleLayout = new QHBoxLayout(middle);
    middleLayout->setContentsMargins(4, 2, 4, 2);
    m_search = new TSDarkSearchField(middle);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(tr("Search"));
    connect(m_search, &QLineEdit::textChanged, bin, [bin](const QString& text) { bin->setSearchString(text); });
    middleLayout->addWidget(m_search, 1);
    m_sort = transportButton("sortPopUpButton", bin->sortTitle(), middle);
    m_sort->setPopupMode(QToolButton::InstantPopup);
    m_sort->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* sortMenu = new QMenu(m_sort);
    sortMenu->setObjectName(QStringLiteral("sortMenu"));
    for (auto [key, tag] : {std::pair{"TS_NAME", 0}, {"TS_Sort_Manually", 1}, {"TS_ARTIST", 2}, {"TS_DURATION", 3}}) {
        // Each action keeps its own copy of the tag, the value by which the controller picks the
        // sort: 1 is the manual order, which is also its initial index.
        QAction* action = sortMenu->addAction(L(key), bin, [bin, tag = tag] { bin->sorterPopupAction(tag); });
        action->setData(tag);
        action->setObjectName(QStringLiteral("sort%1").arg(tag));
    }
    m_sort->setMenu(sortMenu);
    middleLayout->addWidget(m_sort);
    m_import = transportButton("importButton", L("TS_IMPORT"), middle);
    m_import->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_import, &QToolButton::clicked, bin, [bin] { bin->import(); });
    middleLayout->addWidget(m_import);
    lowerLayout->addWidget(middle);
    m_table = new TivAudioBinTableView(bin, lower);
    bin->setContentsTableView(m_table);
    lowerLayout->addWidget(m_table, 1);
    split->addWidget(lower);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    auto* bottom = header("bottomHeader", this);
    auto* transport = new QVBoxLayout(bottom);
    transport->setContentsMargins(6, 4, 6, 4);
    transport->setSpacing(2);
    auto* buttons = new QHBoxLayout;
    m_rewind = transportButton("rewind", tr("Rewind"), bottom);
    m_playPause = transportButton("playPause", tr("Play/Pause"), bottom);
    m_shuffle = transportButton("shuffleBtn", tr("Shuffle"), bottom);
    m_shuffle->setCheckable(true);
    connect(m_rewind, &QToolButton::clicked, bin, [bin] { bin->rewind(); });
    connect(m_playPause, &QToolButton::clicked, bin, [bin] { bin->togglePlayback(); });
    connect(m_shuffle, &QToolButton::toggled, bin, [bin](bool on) { bin->setShuffle(on); });
    m_currentTime = new QLabel(QStringLiteral("00:00:00"), bottom);
    m_currentTime->setObjectName(QStringLiteral("currentTimeField"));
    m_remainingTime = new QLabel(QStringLiteral("00:00:00"), bottom);
    m_remainingTime->setObjectName(QStringLiteral("remainingTimeField"));
    for (QLabel* field : {m_currentTime, m_remainingTime})
        field->setStyleSheet(QStringLiteral("color: #dddddd;"));
    m_levels = new TSAudioLevelView(bottom);
    m_levels->setObjectName(QStringLiteral("audioLevelsView"));
    m_levels->setMinimumSize(40, 16);
    buttons->addWidget(m_rewind);
    buttons->addWidget(m_playPause);
    buttons->addWidget(m_shuffle);
    buttons->addStretch(1);
    buttons->addWidget(m_levels, 1);
    transport->addLayout(buttons);
    auto* times = new QHBoxLayout;
    m_progress = new TSProgressView(bottom);
    m_progress->setObjectName(QStringLiteral("progressView"));
    m_progress->setMinimumHeight(14);
    m_progress->setDelegate(this);
    times->addWidget(m_currentTime);
    times->addWidget(m_progress, 1);
    times->addWidget(m_remainingTime);
    transport->addLayout(times);
    layout->addWidget(bottom);

    connect(bin, &TivAudioBinController::transportChanged, this, &TivAudioBinView::updateTransport);
    // The signal reports later changes only, so the present state is fetched once by hand. This
    // must come last, as it uses the widgets created above.
    updateTransport();
}

void TivAudioBinView::registerLoader()
{
    // The lambda runs when a controller loads its view, not at registration. Until this has been
    // called, playlistView returns null. The view is created without a parent, so the caller has
    // to place it.
    TivAudioBinController::setViewLoader([](TivAudioBinController* bin) -> QWidget* { return new TivAudioBinView(bin); });
}

// Reads everything anew on each signal, as transportChanged doesn't tell what changed. No state is
// kept here beyond what the widgets show.
void TivAudioBinView::updateTransport()
{
    if (!m_bin)
        return;
    m_playPause->setIcon(iconNamed(m_bin->playPauseImage()));
    // A QIcon doesn't tell which image it was made from, so the name is kept as a property that
    // can be read back.
    m_playPause->setProperty("imageName", m_bin->playPauseImage());
    m_shuffle->setIcon(iconNamed(m_bin->shuffleImage()));
    m_shuffle->setProperty("imageName", m_bin->shuffleImage());
    m_currentTime->setText(m_bin->currentTimeText());
    m_remainingTime->setText(m_bin->remainingTimeText());
    m_progress->setEnabledBar(m_bin->hasAudio());
    m_progress->setDoubleValue(m_bin->progressValue());
    m_sort->setText(m_bin->sortTitle().isEmpty() ? L("TS_Sort_Manually") : m_bin->sortTitle());
    // No channels means there is nothing to meter, so the old levels are wiped. Otherwise the
    // number of channels is set before the levels. The count comes from the level list alone, so
    // the controller must keep the peak list at least as long.
    if (m_bin->meterChannels() == 0) {
        m_levels->reset();
    } else {
        m_levels->setNumberOfChannels(m_bin->meterChannels());
        for (int c = 0; c < m_bin->meterChannels(); ++c) {
            m_levels->setLevel(m_bin->meterLevels()[c], c);
            m_levels->setPeakLevel(m_bin->meterPeaks()[c], c);
        }
    }
    m_levels->update();
}

// The progress bar calls this and the next two methods as its delegate. Its value is passed on
// unchanged as the fraction of the song, and the controller does the seeking; ending a seek needs
// no value.
void TivAudioBinView::prepareToSeek(TSProgressView* view)
{
    if (m_bin)
        m_bin->prepareToSeek(view->doubleValue());
}

void TivAudioBinView::seek(TSProgressView* view)
{
    if (m_bin)
        m_bin->seek(view->doubleValue());
}

void TivAudioBinView::endSeek(TSProgressView*)
{
    if (m_bin)
        m_bin->endSeek();
}

#include "moc_TivAudioBinView.cpp"
