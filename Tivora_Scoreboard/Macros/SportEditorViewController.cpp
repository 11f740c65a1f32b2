/*
 * Shows a sport's editor as a table of tabs on the left and the chosen tab's panel in a scroll
 * area on the right. A click, a change of current row or a call to selectRow ends in
 * changePropertyInspector, which turns the selected row into a tab type, and then in
 * loadPropertyView, which swaps the panel. Sub-editors are made when first needed and kept, so a
 * panel outlives its time on screen and must be detached before another takes its place. The rest
 * relays macros, advertisements and slides between the sub-editors and the data source, and falls
 * back to empty results or no action while none is set.
 */
#include "SportEditorViewController.h"

#include <QAbstractListModel>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include "AdvertisementViewController.h"
#include "SettingsViewController.h"
#include "SportScreenCollaborators.h"
#include "SportsDocumentCue.h"
#include "SportsMacroController.h"
#include "SportsMacroEditorController.h"
#include "TSImportHelper.h"
#include "TSLiveVideoCue.h"
#include "TSLocalizedString.h"
#include "TSMediaCue.h"
#include "TSPaths.h"
#include "TSSportsAdvertisement.h"
#include "TSSportsData.h"
#include "TSSportsMacro.h"
#include "TSCanvasViewController.h"
#include "TSZoneController.h"

// A value outside the listed types falls through the switch to an empty title, which the tabs
// model turns into a cell without text.
QString SettingsEditorTypeTitle(SettingsEditorType type)
{
    auto L = [](const char* key, const char* english) {
        return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(english));
    };
    switch (type) {
    case SettingsEditorType::Settings: return L("TS_SETTINGS", "Settings");
    case SettingsEditorType::Zones: return L("TS_ZONES", "Zones");
    case SettingsEditorType::Macros: return L("TS_MACROS", "Macros");
    case SettingsEditorType::Advertisements: return L("TS_ADS", "Advertisements");
    case SettingsEditorType::Custom: return L("TS_CUSTOM_CONTROLS", "Custom Controls");
    }
    return QString();
}

// The source table's rows: the editor's tabs, asked afresh each time.
class SportEditorTabsModel : public QAbstractListModel {
public:
    // The editor is both the QObject parent and the source of the rows, so the raw pointer stays
    // usable for as long as the model lives.
    explicit SportEditorTabsModel(SportEditorViewController* editor) : QAbstractListModel(editor), m_editor(editor) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // The list is flat: a valid parent is itself a row, and rows have no children.
        return parent.isValid() ? 0 : m_editor->numberOfRows();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        const QString title = m_editor->objectValueForRow(index.row());
        return title.isEmpty() ? QVariant() : QVariant(title);
    }
    // Must be called when the set of tabs may have changed, for example from four rows to five.
    // The reset also clears the table's selection, so the caller has to select a row again.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    SportEditorViewController* m_editor;
};

SportEditorViewController::SportEditorViewController(QObject* parent) : QObject(parent) {}

SportEditorViewController::~SportEditorViewController()
{
    // The property views belong to their sub-editors, not to this view.
    if (m_currentPropertyView)
        m_currentPropertyView->setParent(nullptr);
    // Takes the table, the scroll area and any widget still parented to them along with it. That
    // is why the current panel is detached first: its controller is deleted below and would
    // otherwise be left with a destroyed view.
    delete m_view.data();
    delete m_settingsEditorController;
    delete m_zoneEditorController;
    delete m_macroEditorController;
    delete m_advertisementEditorController;
    delete m_customEditorView.data();
    m_customEditorPage.reset();
}

// The order here is the row order of the table. A custom sport puts Custom at row 1 and so moves
// Zones from row 1 to row 2. For that reason the last tab is remembered by type in m_lastSelection
// and not by row number.
QList<SettingsEditorType> SportEditorViewController::tabs() const
{
    if (m_dataSource && m_dataSource->sportMode() == TSSportMode::CustomSport)
        return {SettingsEditorType::Settings, SettingsEditorType::Custom, SettingsEditorType::Zones,
                SettingsEditorType::Macros, SettingsEditorType::Advertisements};
    return {SettingsEditorType::Settings, SettingsEditorType::Zones, SettingsEditorType::Macros,
            SettingsEditorType::Advertisements};
}

int SportEditorViewController::numberOfRows() const { return int(tabs().size()); }

QString SportEditorViewController::objectValueForRow(int row) const
{
    const QList<SettingsEditorType> list = tabs();
    // Rows outside the list give an empty title instead of an out-of-range access.
    return row >= 0 && row < list.size() ? SettingsEditorTypeTitle(list[row]) : QString();
}

SettingsViewController* SportEditorViewController::settingsEditorController()
{
    // Created without a QObject parent, so the destructor has to delete it. The other sub-editor
    // getters follow the same pattern of making the object once and returning it afterwards.
    if (!m_settingsEditorController)
        m_settingsEditorController = new SettingsViewController;
    return m_settingsEditorController;
}

QWidget* SportEditorViewController::emptyView(const char* name)
{
    auto* view = new QWidget;
    view->setObjectName(QString::fromLatin1(name));
    return view;
}

TSCanvasViewController* SportEditorViewController::zoneEditorController()
{
    if (!m_zoneEditorController)
        m_zoneEditorController = TSCanvasViewController::initWithNibName(QStringLiteral("TSZoneEditor"));
    return m_zoneEditorController;
}

QWidget* SportEditorViewController::zoneEditorView() { return zoneEditorController()->view(); }

SportsMacroEditorController* SportEditorViewController::macroEditorController()
{
    if (!m_macroEditorController)
        m_macroEditorController = new SportsMacroEditorController;
    return m_macroEditorController;
}

AdvertisementViewController* SportEditorViewController::advertisementEditorController()
{
    if (!m_advertisementEditorController)
        m_advertisementEditorController = new AdvertisementViewController;
    return m_advertisementEditorController;
}

namespace {
SportCustomEditorPageFactory& customEditorPageFactory()
{
    // One factory shared by every editor, constructed on first use, which avoids any dependence on
    // static initialisation order.
    static SportCustomEditorPageFactory factory;
    return factory;
}
} // namespace

// Affects editors that have not made their page yet; a page already created is kept by its editor.
void SportEditorViewController::setCustomEditorPageFactory(SportCustomEditorPageFactory factory)
{
    customEditorPageFactory() = std::move(factory);
}

SportCustomEditorPage* SportEditorViewController::customEditorPage()
{
    // While no factory is set, or the factory returns null, the member stays empty and the next
    // call tries again.
    if (!m_customEditorPage && customEditorPageFactory())
        m_customEditorPage = customEditorPageFactory()();
    return m_customEditorPage.get();
}

QWidget* SportEditorViewController::customEditorView()
{
    // The page's own view wins. Without a page, or when the page has no view, an empty placeholder
    // is made once and reused, so the caller always has a widget to show.
    if (SportCustomEditorPage* page = customEditorPage())
        if (QWidget* view = page->view())
            return view;
    if (!m_customEditorView)
        m_customEditorView = emptyView("customEditorView");
    return m_customEditorView;
}

QWidget* SportEditorViewController::view()
{
    // Built once; later calls return the same widget and do not reload the panel.
    if (m_view)
        return m_view;
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("TSSportsEditor"));
    auto* layout = new QHBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_leftView = new QWidget;
    m_leftView->setObjectName(QStringLiteral("leftView"));
    m_leftView->setFixedWidth(180);
    auto* left = new QVBoxLayout(m_leftView);
    left->setContentsMargins(0, 0, 0, 0);
    m_sourceTableView = new QTableView;
    m_sourceTableView->setObjectName(QStringLiteral("sourceTableView"));
    m_tabsModel = new SportEditorTabsModel(this);
    m_sourceTableView->setModel(m_tabsModel);
    m_sourceTableView->horizontalHeader()->hide();
    m_sourceTableView->horizontalHeader()->setStretchLastSection(true);
    m_sourceTableView->verticalHeader()->hide();
    m_sourceTableView->setShowGrid(false);
    m_sourceTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sourceTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sourceTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(m_sourceTableView);
    layout->addWidget(m_leftView);
    // Every click is the table's action, the same row again included.
    // The tab's view scrolls when the window is lower than the view needs.
    m_propertyScroll = new QScrollArea;
    m_propertyScroll->setObjectName(QStringLiteral("propertyScrollView"));
    m_propertyScroll->setFrameShape(QFrame::NoFrame);
    // Lets the panel stretch with the viewport; scroll bars then appear once the viewport is
    // smaller than the panel's minimum size.
    m_propertyScroll->setWidgetResizable(true);
    m_propertyScroll->setBackgroundRole(QPalette::Window);
    layout->addWidget(m_propertyScroll, 1);
    connect(m_sourceTableView, &QTableView::clicked, this, [this] { changePropertyInspector(); });
    // Covers moves by keyboard, which emit no click. Clicking a different row triggers both
    // connections, so loading the same tab twice in a row has to work.
    connect(m_sourceTableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { changePropertyInspector(); });
    // A row is selected when the view loads: the last tab shown, else the first.
    const int row = std::max<int>(0, int(tabs().indexOf(m_lastSelection)));
    {
        // Silences currentRowChanged while the row is set, so the panel is loaded once by the
        // explicit call below. If the remembered tab is not offered, indexOf gives -1 and the
        // maximum with 0 selects the first row.
        QSignalBlocker block(m_sourceTableView->selectionModel());
        m_sourceTableView->selectRow(row);
    }
    changePropertyInspector();
    return m_view;
}

void SportEditorViewController::selectRow(int row)
{
    // Before the view exists the choice is just remembered, and view() selects it later. A row
    // outside the list is ignored.
    if (!m_sourceTableView) {
        const QList<SettingsEditorType> list = tabs();
        if (row >= 0 && row < list.size())
            m_lastSelection = list[row];
        return;
    }
    // The sport mode may have changed since the table was filled. The reset drops the selection,
    // so a row outside the new list leaves nothing selected, and changePropertyInspector then
    // keeps the panel that is showing.
    m_tabsModel->reload();
    {
        QSignalBlocker block(m_sourceTableView->selectionModel());
        m_sourceTableView->selectRow(row);
    }
    changePropertyInspector();
}

void SportEditorViewController::changePropertyInspector()
{
    if (!m_sourceTableView)
        return;
    const QModelIndexList rows = m_sourceTableView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const QList<SettingsEditorType> list = tabs();
    const int row = rows.first().row();
    // The list is asked for again here and can be shorter than what the table shows: row 4 exists
    // with the five tabs of a custom sport but not with the usual four.
    if (row < 0 || row >= list.size())
        return;
    m_lastSelection = list[row];
    loadPropertyView();
}

void SportEditorViewController::loadPropertyView()
{
    if (!m_view)
        return;
    if (m_currentPropertyView) {
        // QScrollArea deletes the widget it holds when given another one. Taking the panel out
        // first hands ownership back, so the sub-editor can show it again later.
        if (m_propertyScroll && m_propertyScroll->widget() == m_currentPropertyView)
            m_propertyScroll->takeWidget();
        m_currentPropertyView->hide();
        m_currentPropertyView->setParent(nullptr);
    }
    // Runs on every load, so changes made in the tab being left are stored before the next one is
    // set up, even when the same tab is chosen again.
    if (m_dataSource)
        m_dataSource->saveSportsData();
    // The advertisement editor observes the entries only while its tab shows.
    if (m_advertisementEditorController)
        m_advertisementEditorController->setDataSource(nullptr);

    QWidget* property = nullptr;
    AdvertisementViewController* advertisements = nullptr;
    switch (m_lastSelection) {
    case SettingsEditorType::Zones:
        property = zoneEditorView();
        zoneEditorController()->setCurrentSlide(m_dataSource ? m_dataSource->currentSlide() : nullptr);
        break;
    case SettingsEditorType::Macros: {
        SportsMacroEditorController* macros = macroEditorController();
        // The macro editor reads and changes the macros through this object's relay methods
        // further down.
        macros->setDataSource(this);
        property = macros->view();
        break;
    }
    case SettingsEditorType::Advertisements: {
        advertisements = advertisementEditorController();
        // Reconnects what was cleared above. Data source and log path are in place before the view
        // is asked for; with no data source the path is explicitly none.
        advertisements->setDataSource(&m_advertisementRelay);
        advertisements->setAdLogFilePath(m_dataSource ? std::optional<QString>(m_dataSource->adLogFilePath())
                                                      : std::nullopt);
        property = advertisements->view();
        advertisements->updateAdContentsForRow(0);
        break;
    }
    case SettingsEditorType::Custom:
        if (SportCustomEditorPage* page = customEditorPage())
            page->setEditorDataSource(m_dataSource);
        property = customEditorView();
        break;
    case SettingsEditorType::Settings:
    // Unknown types share the Settings branch, so a panel is chosen for any value. The data source
    // is set before view(), because the option groups are built on the first call to it, and
    // viewWillAppear then refreshes the fields on later visits too.
    default: {
        SettingsViewController* settings = settingsEditorController();
        settings->setDataSource(m_dataSource);
        settings->setRepresentedObject(representedObject());
        property = settings->view();
        settings->viewWillAppear();
        break;
    }
    }
    m_propertyScroll->setWidget(property);
    // Needed because the panel was hidden when it was last swapped out, and because a widget added
    // to a visible scroll area is not shown by itself.
    property->show();
    m_currentPropertyView = property;
    // Comes last, once the advertisement panel is in the scroll area and shown.
    if (advertisements)
        advertisements->viewDidAppear();
}

void SportEditorViewController::viewDidAppear()
{
    if (m_sourceTableView)
        m_sourceTableView->setFocus();
}

void SportEditorViewController::viewWillDisappear() { TSZoneController::sharedController().saveData(); }

// ---------------------------------------------------------------- relays

QList<std::shared_ptr<TSSportsMacro>> SportEditorViewController::macros() const
{
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    return data ? data->macros() : QList<std::shared_ptr<TSSportsMacro>>();
}

void SportEditorViewController::insertMacros(const QList<std::shared_ptr<TSSportsMacro>>& macros, const TSIndexSet& indexes)
{
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    if (!data)
        return;
    // Builds a complete new list and hands it to the setter instead of editing in place, then
    // saves at once. The other insert and remove relays work the same way.
    data->setMacros(insertedAtIndexes(data->macros(), macros, indexes));
    m_dataSource->saveSportsData();
}

void SportEditorViewController::removeMacros(const TSIndexSet& indexes)
{
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    if (!data)
        return;
    data->setMacros(removedAtIndexes(data->macros(), indexes));
    m_dataSource->saveSportsData();
}

void SportEditorViewController::macroFromLiveVideo(const std::shared_ptr<TSSportsMacro>& macro)
{
    if (!macro || !m_dataSource || !m_dataSource->sportsData())
        return;
    auto cue = std::make_shared<TSLiveVideoCue>();
    // A macro refers either to a media cue or to a folder. Setting the cue therefore goes with
    // clearing the directory path, and macroFromFile keeps to the same rule.
    macro->setMediaCue(cue);
    macro->setDirectoryPath(QStringLiteral(""));
    macro->setImage(SportsMacroController::applicationImage(cue->iconImageName()));
    m_dataSource->saveSportsData();
}

void SportEditorViewController::macroFromFile(const QString& path, const std::shared_ptr<TSSportsMacro>& macro)
{
    if (!macro || !m_dataSource || !m_dataSource->sportsData())
        return;
    const QFileInfo info(TSPaths::expandTildeInPath(path));
    // The folder test comes first, so a directory whose name ends like a media file is still
    // treated as a folder. Types other than image, video and folder match neither branch and leave
    // the macro unchanged.
    const int kind = info.isDir() ? 11 : ImportFileTypeForPath(path); // 11: a folder
    if (kind == TSImportFileTypeImage || kind == TSImportFileTypeVideo) {
        auto cue = TSMediaCue::initWithFilePath(path);
        // Returns before anything is set, so the macro keeps its previous cue, path and picture
        // when no cue can be made from the file.
        if (!cue)
            return;
        macro->setMediaCue(cue);
        macro->setDirectoryPath(QStringLiteral(""));
        macro->setImage(SportsMacroController::thumbnailForCue(cue));
    } else if (kind == 11) {
        static QFileIconProvider icons;
        macro->setMediaCue(nullptr);
        // Stores the path as it was passed in; the form with the tilde expanded serves the file
        // checks and the icon lookup.
        macro->setDirectoryPath(path);
        // 128 by 128 is an upper bound: QIcon may return a smaller pixmap but does not scale one
        // up.
        macro->setImage(icons.icon(info).pixmap(128, 128).toImage());
    }
}

QList<std::shared_ptr<TSDisplaySlide>> SportEditorViewController::overlaySlides() const
{
    return m_dataSource ? m_dataSource->overlaySlides() : QList<std::shared_ptr<TSDisplaySlide>>();
}

void SportEditorViewController::saveSportsData()
{
    if (m_dataSource)
        m_dataSource->saveSportsData();
}

QList<std::shared_ptr<TSSportsAdvertisement>> SportEditorViewController::advertisements() const
{
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    return data ? data->advertisements() : QList<std::shared_ptr<TSSportsAdvertisement>>();
}

void SportEditorViewController::insertAdvertisements(const QList<std::shared_ptr<TSSportsAdvertisement>>& ads,
                                                     const TSIndexSet& indexes)
{
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    if (!data)
        return;
    data->setAdvertisements(insertedAtIndexes(data->advertisements(), ads, indexes));
    m_dataSource->saveSportsData();
}

void SportEditorViewController::removeAdvertisements(const TSIndexSet& indexes)
{
    const auto data = m_dataSource ? m_dataSource->sportsData() : nullptr;
    if (!data)
        return;
    data->setAdvertisements(removedAtIndexes(data->advertisements(), indexes));
    m_dataSource->saveSportsData();
}

// Gives false without a data source, otherwise the data source's own result.
bool SportEditorViewController::clearAdLog() { return m_dataSource && m_dataSource->clearAdLog(); }

#include "moc_SportEditorViewController.cpp"
