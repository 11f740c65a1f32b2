/*
 * Builds the player inspector: a grid with the photo and basic fields on top, and a scrolling list
 * of the sport's statistics below. loadView() assembles the frame and calls buildPlayerGrid(),
 * which fills both parts, and each field is tied to the shown player through m_objectController
 * under its key. Independently of the widgets, startObserving() watches a player and its
 * statistics record, and observedChange() turns each change into an undo step. Calls to
 * startObserving() and stopObserving() should be paired for each player.
 */
#include "PlayerTabViewController.h"

#include "PathToImageTransformer.h"
#include "PlayerImageView.h"
#include "PlayersModuleLook.h"
#include "TSDocument.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QFrame* makeSeparator(QWidget* parent)
{
    auto* separator = new QFrame(parent);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    return separator;
}

// Passing grid to the constructor installs the layout on it, which is how buildPlayerGrid() and
// addFieldRow() can later fetch it from the widget.
QGridLayout* makeGridLayout(QWidget* grid)
{
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(8);
    layout->setHorizontalSpacing(8);
    return layout;
}

} // namespace

PlayerTabViewController::PlayerTabViewController(QObject* parent)
    : SportsPanelController(parent), m_objectController(new PlayerObjectController(this))
{
}

PlayerTabViewController::~PlayerTabViewController() = default;

// Derives a readable label from a binding key: "stats.runs_batted_in" loses its prefix, splits
// into three words and becomes "Runs Batted In:".
QString PlayerTabViewController::labelForKey(const QString& key)
{
    QString rest = key;
    rest.remove(QStringLiteral("stats."));
    // A run of characters that are neither letters nor digits counts as one separator, and empty
    // parts are dropped, so doubled or leading underscores add no blanks.
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    QStringList words = rest.split(separators, Qt::SkipEmptyParts);
    for (QString& word : words)
        word = word.left(1).toUpper() + word.mid(1).toLower();
    QString label = words.join(QLatin1Char(' '));
    // Compared before the colon is added, and matched only by a label that is this single word, so
    // "attack_percentage" and similar keys are unaffected.
    if (label == QStringLiteral("Average"))
        label = PlayersModuleLook::text("TS_BATTING", "Batting") + QLatin1Char(' ') + label;
    return label + QLatin1Char(':');
}

// Created on first use and without a parent; loadView() gives it one by adding it to a layout.
QWidget* PlayerTabViewController::gridView()
{
    if (!m_gridView) {
        m_gridView = new QWidget;
        makeGridLayout(m_gridView);
    }
    return m_gridView;
}

QScrollArea* PlayerTabViewController::statsScrollView()
{
    if (!m_statsScrollView) {
        m_statsScrollView = new QScrollArea;
        m_statsScrollView->setFrameShape(QFrame::NoFrame);
        m_statsScrollView->setWidgetResizable(true);
        m_statsScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_statsScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_statsScrollView->viewport()->setAutoFillBackground(false);
    }
    return m_statsScrollView;
}

QWidget* PlayerTabViewController::loadView()
{
    auto* view = new QWidget;
    PlayersModuleLook::setBackgroundWhite(view, 0.75);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);

    auto* gridArea = new QWidget(view);
    auto* gridAreaLayout = new QVBoxLayout(gridArea);
    gridAreaLayout->setContentsMargins(20, 20, 20, 0);
    gridAreaLayout->addWidget(gridView());
    layout->addWidget(gridArea);
    buildPlayerGrid();

    layout->addSpacing(20);
    layout->addWidget(makeSeparator(view));
    layout->addSpacing(8);
    layout->addWidget(statsScrollView(), 1);
    return view;
}

// Relies on gridView() having installed a QGridLayout, since the cast below is unchecked. The
// statistics are built for the value m_sportMode has at this moment.
void PlayerTabViewController::buildPlayerGrid()
{
    QWidget* grid = gridView();
    auto* layout = static_cast<QGridLayout*>(grid->layout());

    // The photo row: a fixed 80 x 60 container holding the well 2 points inside.
    QLabel* photoLabel = PlayersModuleLook::makeLabel(
        PlayersModuleLook::text("photo_file_path", "Photo") + QLatin1Char(':'), grid);
    photoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* container = new QWidget(grid);
    container->setFixedSize(80, 60);
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(2, 2, 2, 2);
    m_photoWell = new PlayerImageView(container);
    containerLayout->addWidget(m_photoWell);
    connect(m_photoWell, &PlayerImageView::action, this, &PlayerTabViewController::imageViewDropAction);
    // The binding's callback holds a guarded pointer, so a value that arrives after the well has
    // been destroyed is ignored.
    const QPointer<PlayerImageView> well = m_photoWell;
    m_objectController->bindValue(m_photoWell, QStringLiteral("photo_file_path"), [well](const QVariant& value) {
        if (well)
            well->setImage(PathToImageTransformer().transformedValue(value));
    });
    m_objectController->bindEnabledToContent(m_photoWell);
    // An empty QGridLayout already reports one row, so the count alone would leave row 0 blank.
    // The photo therefore goes to row 0, after which the count is still 1 but the cell is taken,
    // and first_name goes to row 1.
    const int row = layout->rowCount() == 1 && !layout->itemAtPosition(0, 0) ? 0 : layout->rowCount();
    layout->addWidget(photoLabel, row, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(container, row, 1, Qt::AlignLeft | Qt::AlignTop);

    for (const char* key : {"first_name", "last_name", "number", "position"})
        addFieldRow(grid, QString::fromLatin1(key), true, 0);
    // The id is shown for reference only, as a read-only field.
    addFieldRow(grid, QStringLiteral("id"), false, 0);
    layout->setColumnStretch(1, 1);

    QWidget* statistics = statisticsView(m_sportMode);
    // The scroll area takes ownership and deletes the widget it held before. The statistics view
    // already has its layout by now, which QScrollArea needs to size it.
    statsScrollView()->setWidget(statistics);
}

// Adds a label and a bound field below the existing rows. A width of 0 lets the field fill its
// column. The grid must have either no layout yet or a QGridLayout.
QLineEdit* PlayerTabViewController::addFieldRow(QWidget* grid, const QString& key, bool editable, int width)
{
    auto* layout = qobject_cast<QGridLayout*>(grid->layout());
    if (!layout)
        layout = makeGridLayout(grid);
    QLabel* label = PlayersModuleLook::makeLabel(labelForKey(key), grid);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* field = new QLineEdit(grid);
    // The object name is the full binding key, such as "stats.hits", so a field can be found by
    // the value it edits.
    field->setObjectName(key);
    if (width > 0)
        field->setFixedWidth(width);
    m_objectController->bindText(field, key);
    if (editable) {
        m_objectController->bindEnabledToContent(field);
    } else {
        field->setReadOnly(true);
        field->setFrame(false);
        QPalette palette = field->palette();
        // Without a frame and with a clear base color, the read-only field looks like plain text
        // but can still be selected and copied.
        palette.setColor(QPalette::Base, Qt::transparent);
        field->setPalette(palette);
    }
    const int row = layout->rowCount() == 1 && !layout->itemAtPosition(0, 0) ? 0 : layout->rowCount();
    layout->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignBottom);
    // Leaving out a horizontal alignment makes the field stretch across the column; a fixed-width
    // one is held at the left instead.
    layout->addWidget(field, row, 1, width > 0 ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignBottom);
    return field;
}

// Returns a view without a parent, which the caller must place or delete. For a sport without
// sections it has no children and no layout.
QWidget* PlayerTabViewController::statisticsView(TSSportMode mode)
{
    auto* view = new QWidget;
    view->setAutoFillBackground(false);
    std::vector<StatisticsSectionViews> sections;
    for (const PlayerStatisticsSection& section : PlayerStatisticsSections::sections(mode))
        sections.push_back(addStatisticsSection(section.localizedTitle(), section.keys, view));
    layoutStatisticsSections(sections, view);
    return view;
}

// Creates the section's widgets and fills its grid but does not position them in container;
// layoutStatisticsSections() must follow.
PlayerTabViewController::StatisticsSectionViews
PlayerTabViewController::addStatisticsSection(const QString& title, const QStringList& keys, QWidget* container)
{
    StatisticsSectionViews views;
    views.separator = makeSeparator(container);
    views.title = PlayersModuleLook::makeLabel(title, container);
    views.title->setAlignment(Qt::AlignCenter);
    QPalette palette = views.title->palette();
    palette.setColor(QPalette::WindowText, QColor(Qt::gray));
    views.title->setPalette(palette);
    views.grid = new QWidget(container);
    makeGridLayout(views.grid);
    // Room for a season's minutes and seconds ("888:88") in the field's font.
    const int width = std::max(50, QFontMetrics(container->font()).horizontalAdvance(QStringLiteral("888:88")) + 14);
    // The prefix leads the binding from the player to its statistics record, and labelForKey()
    // strips it again for display.
    for (const QString& key : keys)
        addFieldRow(views.grid, QStringLiteral("stats.") + key, true, width);
    return views;
}

void PlayerTabViewController::layoutStatisticsSections(const std::vector<StatisticsSectionViews>& sections,
                                                       QWidget* container)
{
    if (sections.empty())
        return;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);
    for (size_t index = 0; index < sections.size(); ++index) {
        const StatisticsSectionViews& section = sections[index];
        // The gap goes only between sections; above the first one the layout's top margin of 8
        // serves instead.
        if (index > 0)
            layout->addSpacing(8);
        auto* titleRow = new QHBoxLayout;
        titleRow->setContentsMargins(20, 0, 0, 0);
        titleRow->addWidget(section.title, 0, Qt::AlignLeft);
        titleRow->addStretch(1);
        layout->addLayout(titleRow);
        layout->addSpacing(8);
        // Added straight to the outer layout, so the line spans the full width while the title and
        // grid are inset by 20.
        layout->addWidget(section.separator);
        layout->addSpacing(8);
        auto* gridRow = new QHBoxLayout;
        gridRow->setContentsMargins(20, 0, 20, 0);
        gridRow->addWidget(section.grid, 1);
        layout->addLayout(gridRow);
    }
}

// Stores the path of a dropped picture in the shown player. Without a player, or when the well's
// object is not a string, the stored path stays as it was.
void PlayerTabViewController::imageViewDropAction(PlayerImageView* sender)
{
    if (!sender)
        return;
    const QVariant path = sender->representedObject();
    const std::shared_ptr<PlayerData> shown = player();
    if (path.metaType().id() != QMetaType::QString || !shown)
        return;
    shown->setPhoto_file_path(path.toString());
}

void PlayerTabViewController::startObserving(const std::shared_ptr<PlayerData>& player)
{
    if (!player)
        return;
    // Observations are filed under the player's address. A second start without a stop would
    // append another set, and each change would then register two undo steps.
    std::vector<TSObservation>& observations = m_observations[player.get()];
    auto observeAll = [this, &observations](const std::shared_ptr<RootData>& record) {
        if (!record)
            return;
        // The callback holds the record weakly, so observing it does not keep it alive.
        const std::weak_ptr<RootData> weak = record;
        for (const QString& key : record->propertyKeys()) {
            observations.push_back(record->observe(
                key, TSKeyValueObservingOption::Old,
                [this, weak, key](const TSKeyValueChange& change) { observedChange(weak, key, change); }));
        }
    };
    observeAll(player);
    // Covers the statistics record the player has now; a null one is skipped.
    observeAll(player->stats());
}

void PlayerTabViewController::stopObserving(const std::shared_ptr<PlayerData>& player)
{
    if (!player)
        return;
    // Drops the observations of the player and of its statistics together, as both are in the same
    // list. A player that was not being observed is no problem.
    m_observations.erase(player.get());
}

// Registers the inverse of a change of an observed key; undoing sets the old
// value back, which is observed again and so becomes the redo.
void PlayerTabViewController::observedChange(const std::weak_ptr<RootData>& record, const QString& key,
                                             const TSKeyValueChange& change)
{
    // Only a plain assignment can be reversed by setting the old value, so advance notices and
    // other kinds of change are passed over.
    if (change.isPrior || change.kind != TSKeyValueChangeKind::Setting)
        return;
    const std::shared_ptr<RootData> object = record.lock();
    if (!object || key.isEmpty())
        return;
    // A record that belongs to no document has no undo manager, and its changes are not recorded.
    const std::shared_ptr<TSDocument> document = object->document();
    TSUndoManager* undoManager = document ? document->undoManager() : nullptr;
    if (!undoManager)
        return;
    // The old value is copied because change is only borrowed for this call. If a number goes from
    // 7 to 12, the step keeps 7. The record is held weakly, so undoing after it is gone does
    // nothing.
    undoManager->registerUndo(this, [record, key, old = change.oldValue] {
        if (const std::shared_ptr<RootData> target = record.lock())
            target->setValueForKey(key, old);
    });
}

#include "moc_PlayerTabViewController.cpp"
