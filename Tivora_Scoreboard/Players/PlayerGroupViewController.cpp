/*
 * Shows one group of players as a folding panel: a header with the name and an arrow, and below it
 * a table of the members that can be reordered, copied between tables and deleted with undo. The
 * group stores an ordered list of player ids; rowPositions turns it into visible rows, and edits
 * made by row go back through the same mapping. The table model holds the rows of its last reload,
 * while players, numberOfRows and cellText read the group anew, so a change of the list must be
 * followed by a reload. The table view passes drags, clicks and Delete keys to the controller,
 * which changes the list or tells the delegate. Widgets are made on first use and put together in
 * loadView.
 */
#include "PlayerGroupViewController.h"

#include "ButtonViewController.h"
#include "PlayerProtocols.h"
#include "PlayersModuleLook.h"
#include "TSDocument.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSMainThread.h"
#include "TeamData.h"

#include <QAbstractTableModel>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>

Q_LOGGING_CATEGORY(lcPlayerGroups, "players.groups")

namespace {

// One table row: the player and its position in the group's playerIDs.
struct GroupRow {
    std::shared_ptr<PlayerData> player;
    int position = -1;
};

// Null when there is no group, or when its document is gone; callers then make their change
// without registering an undo step.
TSUndoManager* groupUndoManagerOf(const std::shared_ptr<GroupData>& group)
{
    const std::shared_ptr<TSDocument> document = group ? group->document() : nullptr;
    return document ? document->undoManager() : nullptr;
}

bool containsIgnoringCase(const QString& text, const QString& search)
{
    return text.contains(search, Qt::CaseInsensitive);
}

// The error is not passed on: callers recognise a failure by the empty byte array.
QByteArray archived(const QVariantList& list)
{
    TSError error;
    return TSKeyedArchiver::archivedDataWithRootObject(QVariant(list), &error);
}

// The root of an archive, or nothing when it cannot be read.
std::optional<QVariant> unarchivedRoot(const QByteArray& data)
{
    TSError error;
    const std::unique_ptr<TSKeyedUnarchiver> unarchiver = TSKeyedUnarchiver::unarchiverForReadingFromData(data, &error);
    if (!unarchiver)
        return std::nullopt;
    return unarchiver->decodeObjectForKey(TSKeyedArchiver::rootKey);
}

// Only a list whose every element is of type is admitted.
template <typename T>
std::optional<QList<T>> listOf(const QVariant& root)
{
    // A list of strings has its own metatype in Qt, so both list types have to be admitted; toList
    // then reads either of them.
    if (root.metaType().id() != QMetaType::QVariantList && root.metaType().id() != QMetaType::QStringList)
        return std::nullopt;
    QList<T> values;
    for (const QVariant& element : root.toList()) {
        if constexpr (std::is_same_v<T, QString>) {
            if (element.metaType().id() != QMetaType::QString)
                return std::nullopt;
            values.append(element.toString());
        } else {
            bool ok = false;
            const qlonglong value = element.toLongLong(&ok);
            // The type is checked as well as ok because toLongLong also parses text: the string
            // "7" would convert to 7 and pass a list of ids off as row numbers.
            if (!ok || element.metaType().id() == QMetaType::QString)
                return std::nullopt;
            values.append(T(value));
        }
    }
    return values;
}

} // namespace

// The table's rows as last loaded, and their cells.
class PlayerGroupTableModel : public QAbstractTableModel {
public:
    // The owner is only stored here, so the model can be made while the controller is still being
    // constructed. As its QObject child it is deleted with the controller.
    explicit PlayerGroupTableModel(PlayerGroupViewController* owner) : QAbstractTableModel(owner), m_owner(owner) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(PlayerGroupViewController::columnIdentifiers().size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the text is supplied; alignment, colours and font come from the view and its
        // delegate.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size() || !m_rows[index.row()])
            return QVariant();
        const PlayerData& player = *m_rows[index.row()];
        // The case numbers follow the order of columnIdentifiers, and cellText maps the same names
        // to the same fields; a new or moved column has to be changed in all three.
        switch (index.column()) {
        case 0:
            return player.number();
        case 1:
            return player.first_name();
        case 2:
            return player.last_name();
        case 3:
            return player.position();
        default:
            return QVariant();
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
    }
    // Reads the group's visible players again and watches their four shown fields. The reset makes
    // the view drop its selection, so a caller that wants to keep it must select the row again
    // afterwards.
    void reload()
    {
        beginResetModel();
        // The old observations go before the rows they belong to, so players that are no longer
        // listed stop reporting here.
        m_observations.clear();
        m_rows = m_owner->players(m_owner->group());
        endResetModel();
        // An edit of a shown field (in the inspector, by a data link) shows
        // in its row at once.
        for (const std::shared_ptr<PlayerData>& player : std::as_const(m_rows)) {
            if (!player)
                continue;
            // The callback holds the player weakly; a strong pointer would let an observation of
            // the player keep that same player alive.
            const std::weak_ptr<PlayerData> weak = player;
            for (const char* key : {"number", "first_name", "last_name", "position"})
                m_observations.push_back(player->observe(QString::fromLatin1(key), TSKeyValueObservingOption::New,
                                                         [this, weak](const TSKeyValueChange&) { playerChanged(weak); }));
        }
    }
    std::shared_ptr<PlayerData> playerAt(int row) const
    {
        return row >= 0 && row < m_rows.size() ? m_rows[row] : nullptr;
    }

private:
    void playerChanged(const std::weak_ptr<PlayerData>& weak)
    {
        const std::shared_ptr<PlayerData> player = weak.lock();
        // The search goes on after a match, because a player whose id is in the list twice has two
        // rows and both need repainting.
        for (int row = 0; player && row < m_rows.size(); ++row)
            if (m_rows[row] == player)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
    }

    PlayerGroupViewController* m_owner;
    QList<std::shared_ptr<PlayerData>> m_rows;
    std::vector<TSObservation> m_observations;
};

namespace {

// The table of a group: drags out its selected rows, takes drops between
// rows, reports clicks and the Delete keys to its group table.
class PlayerGroupTableView : public QTableView {
public:
    explicit PlayerGroupTableView(PlayerGroupViewController* owner) : m_owner(owner)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
    }

protected:
    // Replaces Qt's own drag, which would ask the model for the data and remove the dragged rows
    // after a move. Here the result of exec is ignored, since acceptDrop does the reordering
    // itself.
    void startDrag(Qt::DropActions) override
    {
        QList<int> rows;
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.append(index.row());
        // The selection lists rows in no promised order; sorting makes the players arrive in the
        // order they are shown.
        std::sort(rows.begin(), rows.end());
        if (rows.isEmpty())
            return;
        auto* drag = new QDrag(this);
        // The drag takes ownership of the data that writeRows allocates.
        drag->setMimeData(m_owner->writeRows(rows));
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat(PlayerGroupViewController::rowType()))
            event->acceptProposedAction();
        else
            event->ignore();
    }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        const auto [row, onto] = dropTarget(event->position().toPoint());
        // The source tells a reorder from a copy: a drag begun in this very table moves its rows,
        // one from elsewhere adds players and leaves its source as it is.
        const auto operation = m_owner->validateDrop(event->source() == this, row, onto);
        if (operation == PlayerGroupViewController::DropOperation::None) {
            event->ignore();
            return;
        }
        event->setDropAction(operation == PlayerGroupViewController::DropOperation::Move ? Qt::MoveAction
                                                                                         : Qt::CopyAction);
        event->accept();
    }

    void dropEvent(QDropEvent* event) override
    {
        const auto [row, onto] = dropTarget(event->position().toPoint());
        const bool fromThis = event->source() == this;
        // The target is worked out and checked again for the final position, with the same rules
        // as during the drag.
        if (m_owner->validateDrop(fromThis, row, onto) == PlayerGroupViewController::DropOperation::None) {
            event->ignore();
            return;
        }
        event->setDropAction(fromThis ? Qt::MoveAction : Qt::CopyAction);
        if (m_owner->acceptDrop(event->mimeData(), row, fromThis))
            event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The base class goes first so that the selection is settled before selectPlayer reads it.
        QTableView::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            m_owner->selectPlayer();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // A press below the last row clears the selection; the release that follows then reports
        // to the delegate that no player is selected.
        if (!indexAt(event->position().toPoint()).isValid())
            clearSelection();
        QTableView::mousePressEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Both keys count because the main delete key is Backspace on Mac keyboards and Delete
        // elsewhere. Accepting the event keeps it from travelling on to the parent widgets.
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            m_owner->deleteSelectedPlayers();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    // The gap a drop goes into: above the row under the point (or the one
    // after it in the row's lower quarter), or onto the row in its middle.
    std::pair<int, bool> dropTarget(const QPoint& point) const
    {
        const QModelIndex index = indexAt(point);
        // Below the last row the gap is the one after it, so a drop into the empty part of the
        // table appends.
        if (!index.isValid())
            return {model()->rowCount(), false};
        const QRect rect = visualRect(index);
        // For a row 24 pixels high, offsets 0 to 5 mean the gap above, 18 to 23 the gap below, and
        // 6 to 17 the row itself, which validateDrop refuses.
        const int offset = point.y() - rect.top();
        if (offset < rect.height() / 4)
            return {index.row(), false};
        if (offset >= rect.height() * 3 / 4)
            return {index.row() + 1, false};
        return {index.row(), true};
    }

    PlayerGroupViewController* m_owner;
};

} // namespace

// Lets the style draw the cell's background and selection without text, then draws the text
// itself, so that the inset and the shortening with an ellipsis are under its own control.
void PlayerTableCellView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // Without this the style would draw the text too, and it would appear twice, slightly shifted.
    plain.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
    // Only the left edge moves: the number column, 32 wide, leaves 24 for its text, and the
    // position column, 64 wide, leaves 56.
    const QRect textRect = option.rect.adjusted(8, 0, 0, 0);
    painter->save();
    painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                              : QPalette::Text));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
    painter->restore();
}

void NonScrollingScrollView::wheelEvent(QWheelEvent* event)
{
    // Passed up to the first ancestor that scrolls.
    event->ignore();
}

PlayerGroupViewController::PlayerGroupViewController(QObject* parent)
    : SportsPanelController(parent), m_model(new PlayerGroupTableModel(this))
{
}

PlayerGroupViewController::~PlayerGroupViewController() { qCDebug(lcPlayerGroups) << "groupController: deallocated"; }

// The position in this list is the table's column index, and its length is the model's column
// count.
QStringList PlayerGroupViewController::columnIdentifiers()
{
    return {QStringLiteral("playerNumber"), QStringLiteral("playerFirst"), QStringLiteral("playerLast"),
            QStringLiteral("playerPosition")};
}

// Binds the panel to a group: swaps the observers, then brings the name, the arrow and the
// header's state in line with it. The rows are loaded only if the view exists; otherwise loadView
// loads them.
void PlayerGroupViewController::setGroup(const std::shared_ptr<GroupData>& group)
{
    // The observers of the previous group are dropped first, so a late change of its name cannot
    // overwrite the new header.
    m_groupObservers.reset();
    m_group = group;
    if (!group) {
        // The member is tested, not the getter, which would create the label just to clear it.
        if (m_headerLabel)
            m_headerLabel->clear();
        return;
    }
    std::vector<TSObservation> observers;
    const std::weak_ptr<GroupData> weak = group;
    // The callbacks can outlive this controller or the group, so both are held in a way that turns
    // null when the object is gone.
    const QPointer<PlayerGroupViewController> self = this;
    observers.push_back(group->observe(QStringLiteral("name"), TSKeyValueObservingOption::New,
                                       [self, weak](const TSKeyValueChange&) {
                                           const auto shown = weak.lock();
                                           if (self && shown)
                                               self->headerLabel()->setText(shown->name().value_or(QString()));
                                       }));
    observers.push_back(group->observe(QStringLiteral("playerIDs"),
                                       TSKeyValueObservingOption::Old | TSKeyValueObservingOption::New,
                                       [self, weak](const TSKeyValueChange&) {
                                           const auto shown = weak.lock();
                                           // A folded group ignores changes of its member list;
                                           // its table area has no height then.
                                           if (!shown || !shown->isOpen())
                                               return;
                                           // The update runs through the main thread's queue
                                           // because the list may be changed from another one;
                                           // self is tested again inside, as the controller may be
                                           // deleted before the block runs.
                                           dispatchMain([self] {
                                               if (self)
                                                   self->memberListChanged();
                                           });
                                       }));
    m_groupObservers = std::move(observers);
    headerLabel()->setText(group->name().value_or(QString()));
    headerView()->setSelected(group->isOpen());
    headerView()->updateBackground();
    setDisclosureOpen(group->isOpen());
    if (isViewLoaded())
        reloadPlayers();
}

QMenu* PlayerGroupViewController::groupMenu()
{
    if (!m_groupMenu) {
        m_groupMenu = new QMenu;
        QAction* item = m_groupMenu->addAction(PlayersModuleLook::text("TS_DELETE", "Delete") + QLatin1Char(' ')
                                               + PlayersModuleLook::text("TS_GROUP", "Group"));
        const std::shared_ptr<GroupData> shown = group();
        item->setData(shown ? QVariant::fromValue(shown) : QVariant());
        connect(item, &QAction::triggered, this, [this, item] { menuAction(item); });
    }
    return m_groupMenu;
}

// Like the other widget getters, this makes the widget once and without a parent; the layouts in
// loadView give it one.
QPushButton* PlayerGroupViewController::disclosureButton()
{
    if (!m_disclosureButton) {
        m_disclosureButton = new QPushButton;
        m_disclosureButton->setFlat(true);
        m_disclosureButton->setFixedSize(18, 18);
        connect(m_disclosureButton, &QPushButton::clicked, this, &PlayerGroupViewController::toggleGroup);
    }
    return m_disclosureButton;
}

ButtonView* PlayerGroupViewController::headerView()
{
    if (!m_headerView) {
        // The header reports its new state, and the group is opened or folded to match it.
        // toggleGroup reaches the same two methods from the arrow.
        m_headerView = new ButtonView([this](bool selected) {
            if (selected)
                openGroup();
            else
                closeGroup();
        });
        m_headerView->setFixedHeight(headerHeight);
        m_headerView->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_headerView, &QWidget::customContextMenuRequested, this,
                [this] { groupMenu()->popup(m_headerView->mapToGlobal(QPoint(0, 0))); });
    }
    return m_headerView;
}

QLabel* PlayerGroupViewController::headerLabel()
{
    if (!m_headerLabel) {
        m_headerLabel = PlayersModuleLook::makeLabel(QString());
        m_headerLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Clicks on the name fall through to the header below, so the whole bar acts as one
        // button.
        m_headerLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Black on the header's light greys (0.65 to 0.85), whatever the
        // window's palette: legible above 4.5:1.
        QPalette palette = m_headerLabel->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        m_headerLabel->setPalette(palette);
    }
    return m_headerLabel;
}

NonScrollingScrollView* PlayerGroupViewController::playersScrollView()
{
    if (!m_playersScrollView) {
        m_playersScrollView = new NonScrollingScrollView;
        m_playersScrollView->setFrameShape(QFrame::NoFrame);
        m_playersScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_playersScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_playersScrollView->setWidgetResizable(true);
        m_playersScrollView->setWidget(playersTableView());
    }
    return m_playersScrollView;
}

QTableView* PlayerGroupViewController::playersTableView()
{
    if (!m_playersTableView) {
        auto* table = new PlayerGroupTableView(this);
        // The model is set before the columns are sized further down, because the header has no
        // sections to size until it knows the model's columns. The view does not take ownership of
        // the model.
        table->setModel(m_model);
        // A view does not own its delegate either, so the table is passed as its parent to have it
        // deleted along with the table.
        table->setItemDelegate(new PlayerTableCellView(table));
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->verticalHeader()->setDefaultSectionSize(rowHeight);
        // The minimum is set as well because the style's own minimum could otherwise make rows
        // higher than rowHeight, and openTableAreaHeight counts on exactly that height.
        table->verticalHeader()->setMinimumSectionSize(rowHeight);
        table->setShowGrid(false);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setFrameShape(QFrame::NoFrame);
        // Dark text on the white list whatever the application's palette.
        QPalette palette = table->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        table->setPalette(palette);
        QHeaderView* columns = table->horizontalHeader();
        // Number and position keep fixed widths and the two names share the rest equally: in a
        // table 300 wide, 32 and 64 are taken and each name gets 102.
        columns->setSectionResizeMode(0, QHeaderView::Fixed);
        columns->resizeSection(0, 32);
        columns->setSectionResizeMode(1, QHeaderView::Stretch);
        columns->setSectionResizeMode(2, QHeaderView::Stretch);
        columns->setSectionResizeMode(3, QHeaderView::Fixed);
        columns->resizeSection(3, 64);
        m_playersTableView = table;
    }
    return m_playersTableView;
}

QWidget* PlayerGroupViewController::loadView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ButtonView* header = headerView();
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 0, 20, 0);
    headerLayout->addWidget(headerLabel(), 1, Qt::AlignVCenter);
    headerLayout->addWidget(disclosureButton(), 0, Qt::AlignVCenter);
    layout->addWidget(header);
    layout->addWidget(playersScrollView());
    // The rows are loaded before the height is set, because the open height is computed from the
    // row count.
    m_model->reload();
    setTableAreaHeight(isHeaderSelected() ? openTableAreaHeight() : 0);
    return view;
}

// Answers false while no header exists, without creating one.
bool PlayerGroupViewController::isHeaderSelected() const { return m_headerView && m_headerView->isSelected(); }

// At least two rows of height are kept, so an empty or fully filtered group still leaves room to
// drop players into. Five rows give 5 * rowHeight + 8, none or one gives 2 * rowHeight + 8.
int PlayerGroupViewController::openTableAreaHeight() const { return std::max(m_model->rowCount(), 2) * rowHeight + 8; }

void PlayerGroupViewController::setTableAreaHeight(int height)
{
    m_tableAreaHeight = height;
    playersScrollView()->setFixedHeight(height);
}

void PlayerGroupViewController::setDisclosureOpen(bool open)
{
    QStyle* style = disclosureButton()->style();
    disclosureButton()->setIcon(style->standardIcon(open ? QStyle::SP_ArrowDown : QStyle::SP_ArrowRight));
    disclosureButton()->setProperty("open", open);
}

// The link between table rows and the stored list: entry n is the index in playerIDs of the player
// shown in row n. Ids that are missing from the team's roster or do not match the search get no
// row but keep their place in the list. With ids a, b, c, d, where b is not on the roster and the
// search fits only c and d, the result is 2, 3. Without a group, team, delegate or data source it
// is empty.
QList<int> PlayerGroupViewController::rowPositions(const std::shared_ptr<GroupData>& group) const
{
    QList<int> positions;
    if (!group || !group->teamID() || !m_delegate)
        return positions;
    PlayerDataSource* dataSource = m_delegate->dataSource();
    if (!dataSource)
        return positions;
    std::shared_ptr<TeamData> team;
    for (const std::shared_ptr<TeamData>& candidate : dataSource->teams()) {
        if (candidate && candidate->dataID() == *group->teamID()) {
            team = candidate;
            break;
        }
    }
    if (!team)
        return positions;
    const QList<std::shared_ptr<PlayerData>> roster = team->players();
    const std::optional<QString> search = m_delegate->searchCriteria();
    const QStringList ids = group->playerIDs();
    for (int position = 0; position < ids.size(); ++position) {
        // The search runs by position and not by distinct id, so an id that is in the list twice
        // yields two rows that can be moved or deleted separately.
        const auto found = std::find_if(roster.begin(), roster.end(), [&](const std::shared_ptr<PlayerData>& p) {
            return p && p->id() == ids[position];
        });
        if (found == roster.end())
            continue;
        const PlayerData& player = **found;
        // No search text, or an empty one, lets everyone through. Otherwise a match inside any one
        // of the four fields is enough, in upper or lower case: "1" finds the numbers 10 and 21.
        if (search && !search->isEmpty()
            && !(containsIgnoringCase(player.first_name(), *search) || containsIgnoringCase(player.last_name(), *search)
                 || containsIgnoringCase(player.number(), *search)
                 || containsIgnoringCase(player.position(), *search)))
            continue;
        positions.append(position);
    }
    return positions;
}

// The players in the order of rowPositions, so the same row number can be used with either list.
QList<std::shared_ptr<PlayerData>> PlayerGroupViewController::players(const std::shared_ptr<GroupData>& group) const
{
    QList<std::shared_ptr<PlayerData>> rows;
    const QList<int> positions = rowPositions(group);
    // A result that is not empty proves that the group has a team id and that the delegate and its
    // data source exist, which is why they are used below without further tests.
    if (positions.isEmpty())
        return rows;
    PlayerDataSource* dataSource = m_delegate->dataSource();
    std::shared_ptr<TeamData> team;
    for (const std::shared_ptr<TeamData>& candidate : dataSource->teams()) {
        if (candidate && candidate->dataID() == *group->teamID()) {
            team = candidate;
            break;
        }
    }
    const QStringList ids = group->playerIDs();
    for (int position : positions) {
        for (const std::shared_ptr<PlayerData>& player : team->players()) {
            if (player && player->id() == ids[position]) {
                rows.append(player);
                break;
            }
        }
    }
    return rows;
}

int PlayerGroupViewController::numberOfRows() const { return int(players(group()).size()); }

// Works from the group and not from the model, so after a change it can differ from the table
// until the next reload. Each call filters the whole list again; an unknown column or a row out of
// range gives an empty text.
QString PlayerGroupViewController::cellText(const QString& column, int row) const
{
    const QList<std::shared_ptr<PlayerData>> rows = players(group());
    if (row < 0 || row >= rows.size() || !rows[row])
        return QString();
    const PlayerData& player = *rows[row];
    if (column == QLatin1String("playerNumber"))
        return player.number();
    if (column == QLatin1String("playerFirst"))
        return player.first_name();
    if (column == QLatin1String("playerLast"))
        return player.last_name();
    if (column == QLatin1String("playerPosition"))
        return player.position();
    return QString();
}

// Without a group nothing changes, not even the arrow, whereas closeGroup folds the table in any
// case.
void PlayerGroupViewController::openGroup()
{
    const std::shared_ptr<GroupData> shown = group();
    if (!shown)
        return;
    setDisclosureOpen(true);
    shown->setIsOpen(true);
    setTableAreaHeight(openTableAreaHeight());
}

void PlayerGroupViewController::closeGroup()
{
    setDisclosureOpen(false);
    if (const std::shared_ptr<GroupData> shown = group())
        shown->setIsOpen(false);
    // Folding only takes the height away; the model keeps its rows.
    setTableAreaHeight(0);
}

void PlayerGroupViewController::toggleGroup()
{
    ButtonView* header = headerView();
    // The click came from the arrow, so the header's state has to be flipped by hand; the arrow,
    // the group and the table height then follow from it.
    header->setSelected(!header->isSelected());
    header->updateBackground();
    if (header->isSelected())
        openGroup();
    else
        closeGroup();
    markDocumentEdited();
}

// For changes that register no undo step, such as folding by the arrow or a drop. Does nothing
// when the group has no document.
void PlayerGroupViewController::markDocumentEdited() const
{
    const std::shared_ptr<GroupData> shown = group();
    if (const std::shared_ptr<TSDocument> document = shown ? shown->document() : nullptr)
        document->updateChangeCount(TSDocumentChangeType::ChangeDone);
}

void PlayerGroupViewController::menuAction(QObject* sender)
{
    auto* action = qobject_cast<QAction*>(sender);
    if (!action || !m_delegate)
        return;
    const auto target = action->data().value<std::shared_ptr<GroupData>>();
    if (target)
        m_delegate->deleteGroup(target);
}

// Picks one row out of a multiple selection, or -1 for none. The current row wins if it is
// selected; after a Ctrl-click that deselects it, it stays current but no longer counts, and the
// last entry of the selection is used.
int PlayerGroupViewController::selectedRow() const
{
    if (!m_playersTableView || !m_playersTableView->selectionModel())
        return -1;
    QItemSelectionModel* selection = m_playersTableView->selectionModel();
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return -1;
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    return rows.last().row();
}

// Selects the player as a click would, telling the delegate too. A player hidden by the search or
// not in the group leaves the selection alone; one listed twice is selected at the first place.
void PlayerGroupViewController::selectRowOfPlayer(const std::shared_ptr<PlayerData>& player)
{
    const std::shared_ptr<GroupData> shown = group();
    if (!player || !shown || !m_playersTableView)
        return;
    const qsizetype row = players(shown).indexOf(player);
    if (row < 0)
        return;
    m_playersTableView->clearSelection();
    m_playersTableView->selectRow(int(row));
    selectPlayer();
}

void PlayerGroupViewController::selectPlayer()
{
    if (!m_delegate)
        return;
    const int row = selectedRow();
    const std::shared_ptr<GroupData> shown = group();
    if (shown && row >= 0 && shown->teamID()) {
        const QList<std::shared_ptr<PlayerData>> rows = players(shown);
        // The players are read anew and can be fewer than the rows on screen; such a stale row is
        // not reported at all, rather than reported as no selection.
        if (row >= rows.size())
            return;
        m_delegate->didSelectPlayer(rows[row], shown, this);
        return;
    }
    m_delegate->didSelectPlayer(nullptr, shown, this);
}

// Removes the selected rows from the group's list only; the players stay on the team's roster. The
// list as it was is registered for undo before the first removal.
void PlayerGroupViewController::deleteSelectedPlayers()
{
    const std::shared_ptr<GroupData> shown = group();
    if (!shown || !m_playersTableView)
        return;
    QList<int> rows;
    for (const QModelIndex& index : m_playersTableView->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    // Taken once before anything is removed, because the selected row numbers refer to the rows as
    // they are now.
    const QList<int> positions = rowPositions(shown);
    if (TSUndoManager* undoManager = groupUndoManagerOf(shown)) {
        undoManager->setActionName(PlayersModuleLook::text("UNDO_DELETE", "Undo Delete"));
        const std::weak_ptr<GroupData> weak = shown;
        const QPointer<PlayerGroupViewController> self = this;
        // The whole list is kept, not just the removed ids, so an undo restores order and
        // duplicates exactly. If the panel is gone by then, the group's list is still put back,
        // only without a table to reload.
        undoManager->registerUndo(this, [weak, self, ids = shown->playerIDs()] {
            if (self) {
                self->undelete(ids);
            } else if (const auto target = weak.lock()) {
                target->setPlayerIDs(ids);
            }
        });
    }
    // From the bottom up, so a removal does not shift the positions still to come. With positions
    // 0, 2, 5 and rows 0 and 2 selected, index 5 goes first and then index 0; the other way round,
    // index 5 would by then hold the next player.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        if (*row >= positions.size())
            continue;
        QStringList ids = shown->playerIDs();
        if (positions[*row] < ids.size()) {
            ids.removeAt(positions[*row]);
            shown->setPlayerIDs(ids);
        }
    }
    m_model->reload();
    if (shown->isOpen())
        setTableAreaHeight(openTableAreaHeight());
    // The row above the first removed one is selected (none above row 0).
    const int above = rows.first() - 1;
    m_playersTableView->clearSelection();
    if (above >= 0 && above < numberOfRows())
        m_playersTableView->selectRow(above);
}

// Puts a saved list back and first registers the current one in the same way, so each call can
// itself be reversed and undo and redo swap the two lists.
void PlayerGroupViewController::undelete(const QStringList& ids)
{
    const std::shared_ptr<GroupData> shown = group();
    if (!shown)
        return;
    if (TSUndoManager* undoManager = groupUndoManagerOf(shown)) {
        undoManager->setActionName(PlayersModuleLook::text("REDO_DELETE", "Redo Delete"));
        const std::weak_ptr<GroupData> weak = shown;
        const QPointer<PlayerGroupViewController> self = this;
        undoManager->registerUndo(this, [weak, self, current = shown->playerIDs()] {
            if (self) {
                self->undelete(current);
            } else if (const auto target = weak.lock()) {
                target->setPlayerIDs(current);
            }
        });
    }
    shown->setPlayerIDs(ids);
    reloadPlayers();
}

// Neither the search text nor the team's roster is observed here, so a change of either shows only
// after a reload. The height follows the new row count unless the group is folded.
void PlayerGroupViewController::reloadPlayers()
{
    m_model->reload();
    if (isHeaderSelected())
        setTableAreaHeight(openTableAreaHeight());
}

// Packs a drag in two forms: the player ids for other tables, and the row numbers for a reorder
// within this one. The caller owns the returned object.
QMimeData* PlayerGroupViewController::writeRows(const QList<int>& rows) const
{
    auto* data = new QMimeData;
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    const std::shared_ptr<GroupData> shown = group();
    if (shown) {
        const QList<int> positions = rowPositions(shown);
        const QStringList ids = shown->playerIDs();
        QVariantList dragged;
        for (int row : sorted) {
            // Row numbers are translated through the positions, since under a search row 0 may be
            // the third id in the list.
            if (row >= 0 && row < positions.size() && positions[row] < ids.size())
                dragged.append(ids[positions[row]]);
        }
        const QByteArray archive = archived(dragged);
        if (archive.isEmpty())
            std::printf("could not archive data: %s\n",
                        QVariant(dragged).toStringList().join(QLatin1Char(',')).toUtf8().constData());
        else
            data->setData(rowDataType(), archive);
    }
    // The row numbers are written even without a group, as dragEnterEvent admits a drag by this
    // format alone.
    QVariantList numbers;
    for (int row : sorted)
        numbers.append(qint64(row));
    const QByteArray archive = archived(numbers);
    if (!archive.isEmpty())
        data->setData(rowType(), archive);
    return data;
}

// Drops are accepted only between rows, and not at all in a group that shows all players. The row
// number itself does not matter here.
PlayerGroupViewController::DropOperation PlayerGroupViewController::validateDrop(bool fromThisTable, int,
                                                                               bool ontoRow) const
{
    const std::shared_ptr<GroupData> shown = group();
    if (!shown || shown->allPlayers() || ontoRow)
        return DropOperation::None;
    return fromThisTable ? DropOperation::Move : DropOperation::Copy;
}

// Turns a gap between visible rows into an index in the full list. With positions 2, 3 in a list
// of six, row 1 gives 3, while row 2, below the last visible row, gives 6, the end of the whole
// list.
int PlayerGroupViewController::positionForDropRow(int row) const
{
    const std::shared_ptr<GroupData> shown = group();
    if (!shown)
        return 0;
    const QList<int> positions = rowPositions(shown);
    if (row >= 0 && row < positions.size())
        return positions[row];
    return int(shown->playerIDs().size());
}

// Applies a drop to the group's list: rows of this table are moved, ids from another one are
// inserted. The group is checked again here, independently of validateDrop.
bool PlayerGroupViewController::acceptDrop(const QMimeData* data, int row, bool fromThisTable)
{
    const std::shared_ptr<GroupData> shown = group();
    if (!shown || shown->allPlayers())
        return false;
    if (fromThisTable) {
        const std::optional<QVariant> root = data && data->hasFormat(rowType())
            ? unarchivedRoot(data->data(rowType()))
            : std::nullopt;
        if (data && data->hasFormat(rowType()) && !root)
            std::printf("could not reorder\n");
        if (const std::optional<QList<int>> rows = root ? listOf<int>(*root) : std::nullopt) {
            // Dragged rows end up together, in their order, in the gap.
            const QList<int> positions = rowPositions(shown);
            // The positions and the target both refer to the list before the first move; a and b
            // below correct for what has been moved since.
            const int d = positionForDropRow(row);
            // The first counter shifts rows taken from above the gap, the second those from below.
            // Moving B and C of A B C D E before E gives d = 4: B is taken at 1 and put at 3,
            // giving A C D B E; C, once at 2, is now at 2 - 1 = 1 and also goes to 3, giving A D B
            // C E.
            int a = 0;
            int b = 0;
            for (int draggedRow : *rows) {
                if (draggedRow < 0 || draggedRow >= positions.size())
                    continue;
                const int r = positions[draggedRow];
                QStringList ids = shown->playerIDs();
                if (r < d) {
                    const int f = r + a;
                    if (f < 0 || f >= ids.size() || d - 1 > ids.size() - 1)
                        continue;
                    const QString id = ids.takeAt(f);
                    shown->setPlayerIDs(ids);
                    // Taking the id out above the gap has moved the gap up by one, hence d - 1.
                    ids.insert(d - 1, id);
                    shown->setPlayerIDs(ids);
                    --a;
                } else {
                    // From below the gap nothing has shifted, so r still holds, but each insertion
                    // pushes the next target down. Moving D and E of A B C D E before B gives d =
                    // 1: D goes to 1 and E to 2, giving A D E B C.
                    if (r >= ids.size())
                        continue;
                    const QString id = ids.takeAt(r);
                    shown->setPlayerIDs(ids);
                    const int t = std::min(d + b, int(ids.size()));
                    ids.insert(t, id);
                    shown->setPlayerIDs(ids);
                    ++b;
                }
            }
            m_model->reload();
        }
        markDocumentEdited();
        return true;
    }
    const std::optional<QVariant> root = data && data->hasFormat(rowDataType())
        ? unarchivedRoot(data->data(rowDataType()))
        : std::nullopt;
    if (data && data->hasFormat(rowDataType()) && !root)
        std::printf("colud not copy to collection\n");
    if (const std::optional<QList<QString>> ids = root ? listOf<QString>(*root) : std::nullopt) {
        QStringList members = shown->playerIDs();
        // Kept within the list's bounds, since inserting past the end of a QList is not allowed.
        int at = std::clamp(positionForDropRow(row), 0, int(members.size()));
        for (const QString& id : *ids)
            members.insert(at++, id);
        shown->setPlayerIDs(members);
        reloadPlayers();
    }
    markDocumentEdited();
    return true;
}

// Keeps the selection on the same player after the member list changed;
// the table area keeps its height.
void PlayerGroupViewController::memberListChanged()
{
    if (!m_playersTableView)
        return;
    // Read from the model before its reload, because the selected row number belongs to the rows
    // still on screen and not to the changed list.
    const std::shared_ptr<PlayerData> selected = m_model->playerAt(selectedRow());
    const std::shared_ptr<GroupData> shown = group();
    if (!selected || !shown)
        return;
    const QList<std::shared_ptr<PlayerData>> rows = players(shown);
    const qsizetype row = rows.indexOf(selected);
    if (row < 0)
        return;
    m_model->reload();
    m_playersTableView->clearSelection();
    m_playersTableView->selectRow(int(row));
}

#include "moc_PlayerGroupViewController.cpp"
