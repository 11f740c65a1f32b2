#pragma once

#include "GroupData.h"
#include "PlayerData.h"
#include "SportsPanelController.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QStyledItemDelegate>

#include <memory>
#include <optional>

class ButtonView;
class PlayerDataSource;
class PlayerGroupTableModel;
class PlayerGroupViewController;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QTableView;

// What a group table needs of the players list that holds it.
class PlayerGroupListDelegate {
public:
    virtual ~PlayerGroupListDelegate() = default;
    virtual PlayerDataSource* dataSource() const = 0;
    virtual std::optional<QString> searchCriteria() const = 0;
    // A row click: the player of the row, or none for a click beside the rows.
    virtual void didSelectPlayer(const std::shared_ptr<PlayerData>& player, const std::shared_ptr<GroupData>& group,
                                 PlayerGroupViewController* table) = 0;
    virtual void deleteGroup(const std::shared_ptr<GroupData>& group) = 0;
};

// Draws a cell's text 8 points from its leading edge, centred vertically;
// cells cannot be edited.
class PlayerTableCellView : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// The scroll view around a group's table: it never scrolls itself, so the
// wheel scrolls the players list as a whole.
class NonScrollingScrollView : public QScrollArea {
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// One player group in the players list: a header with the group's name and
// an open/close button over a table of the group's players (number, first
// and last name, position). Rows follow the list's search text; a click
// selects a player; rows are reordered by dragging inside the table or
// copied into another group's table; Delete removes players from the group
// with undo; the header's menu deletes the group.
class PlayerGroupViewController : public SportsPanelController {
    Q_OBJECT
public:
    // The drag data types.
    static QString rowType() { return QStringLiteral("private.table-row"); }
    static QString rowDataType() { return QStringLiteral("private.table-row-data"); }
    static constexpr int rowHeight = 18;
    static constexpr int headerHeight = 38;

    enum class DropOperation { None, Move, Copy };

    explicit PlayerGroupViewController(QObject* parent = nullptr);
    ~PlayerGroupViewController() override;

    PlayerGroupListDelegate* delegate() const { return m_delegate; }
    void setDelegate(PlayerGroupListDelegate* delegate) { m_delegate = delegate; }

    std::shared_ptr<GroupData> group() const { return m_group.lock(); }
    void setGroup(const std::shared_ptr<GroupData>& group);

    QMenu* groupMenu();
    QPushButton* disclosureButton();
    ButtonView* headerView();
    QLabel* headerLabel();
    NonScrollingScrollView* playersScrollView();
    QTableView* playersTableView();
    // The height of the table area: max(rows, 2) x 18 + 8 when open, 0 when closed.
    int tableAreaHeight() const { return m_tableAreaHeight; }
    void setTableAreaHeight(int height);
    // The open height for the table's current rows.
    int openTableAreaHeight() const;
    bool isHeaderSelected() const;

    // The rows: the team's players named by the group, in its order,
    // filtered by the list's search text.
    QList<std::shared_ptr<PlayerData>> players(const std::shared_ptr<GroupData>& group) const;
    int numberOfRows() const;
    // The cell text of a column ("playerNumber", "playerFirst", "playerLast",
    // "playerPosition") at a row; empty for anything else.
    QString cellText(const QString& column, int row) const;
    static QStringList columnIdentifiers();

    void openGroup();
    void closeGroup();
    void toggleGroup();
    void menuAction(QObject* sender);
    // A click: reports the player of the selected row (or none) to the list.
    void selectPlayer();
    // Selects the player's row, as a click on it does; nothing when the
    // player has no row here.
    void selectRowOfPlayer(const std::shared_ptr<PlayerData>& player);
    // The selected row (the current one when selected, else the last), or -1.
    int selectedRow() const;
    void deleteSelectedPlayers();
    // Undo and redo of a deletion: puts ids back as the group's members.
    void undelete(const QStringList& ids);
    void reloadPlayers();

    // Drag and drop between group tables. Rows are table rows.
    QMimeData* writeRows(const QList<int>& rows) const;
    DropOperation validateDrop(bool fromThisTable, int row, bool ontoRow) const;
    bool acceptDrop(const QMimeData* data, int row, bool fromThisTable);

protected:
    QWidget* loadView() override;

private:
    friend class PlayerGroupTableModel;
    // The position in the group's playerIDs of each row.
    QList<int> rowPositions(const std::shared_ptr<GroupData>& group) const;
    int positionForDropRow(int row) const;
    void setDisclosureOpen(bool open);
    void markDocumentEdited() const;
    void memberListChanged();

    PlayerGroupListDelegate* m_delegate = nullptr;
    std::weak_ptr<GroupData> m_group;
    std::optional<std::vector<TSObservation>> m_groupObservers;
    QPointer<QMenu> m_groupMenu;
    QPointer<QPushButton> m_disclosureButton;
    QPointer<ButtonView> m_headerView;
    QPointer<QLabel> m_headerLabel;
    QPointer<NonScrollingScrollView> m_playersScrollView;
    QPointer<QTableView> m_playersTableView;
    PlayerGroupTableModel* m_model = nullptr;
    int m_tableAreaHeight = 0;
};
