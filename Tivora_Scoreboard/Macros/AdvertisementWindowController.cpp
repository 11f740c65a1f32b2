/*
 * Shows advertisement plays as a tree in a window of its own, and prints or exports them. The
 * report nodes come from the delegate: Refresh and Clear make it reload, copy its list into
 * m_adReport, and reloadReportRows() hands that list to the tree model. The model gives the view
 * raw node pointers, while its own list of shared pointers keeps the days behind them alive. The
 * window is built on first use, so a report set earlier waits in m_adReport until then. Printing
 * walks the rows open in the tree, whereas export reads the delegate's report directly.
 */
#include "AdvertisementWindowController.h"

#include "AdvertisementViewController.h"
#include "TSAtomicFile.h"
#include "TSFileDialogs.h"
#include "TSLocalizedString.h"
#include "TSPaths.h"
#include "TSScreenPlacement.h"

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <unordered_map>

// The report tree for the outline: days, files, plays; three columns.
class TSAdReportModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    // Indexes carry raw node pointers, so the list is swapped and the parent map rebuilt inside
    // one reset. The view then drops its old indexes instead of following one into a released
    // node.
    void setDays(const QList<std::shared_ptr<TSAdReport>>& days)
    {
        beginResetModel();
        m_days = days;
        m_parents.clear();
        for (const auto& day : m_days)
            noteParents(day.get());
        endResetModel();
    }

    // An invalid index yields a null pointer, so callers must pass an index this model made.
    static TSAdReport* node(const QModelIndex& index) { return static_cast<TSAdReport*>(index.internalPointer()); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        if (row < 0 || column < 0 || column >= 3)
            return QModelIndex();
        // An invalid parent stands for the hidden root, whose children are the days. Below it, the
        // row counts within the parent node's own children.
        if (!parent.isValid())
            return row < m_days.size() ? createIndex(row, column, m_days.at(row).get()) : QModelIndex();
        const QList<std::shared_ptr<TSAdReport>> children = node(parent)->children();
        return row < children.size() ? createIndex(row, column, children.at(row).get()) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid())
            return QModelIndex();
        // A day has no entry in the map, so a failed lookup means the top level.
        const auto found = m_parents.find(node(child));
        if (found == m_parents.end() || !found->second)
            return QModelIndex();
        TSAdReport* parentNode = found->second;
        const auto up = m_parents.find(parentNode);
        // The parent's row is not stored but searched for among its siblings: the days if the
        // parent is a day, otherwise the children of its own parent. A file under the third day
        // thus gets a parent index with row 2.
        const QList<std::shared_ptr<TSAdReport>> siblings =
            (up == m_parents.end() || !up->second) ? m_days : up->second->children();
        for (int row = 0; row < siblings.size(); ++row)
            if (siblings.at(row).get() == parentNode)
                return createIndex(row, 0, parentNode);
        return QModelIndex();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (!parent.isValid())
            return int(m_days.size());
        // Children hang from column 0 alone, as Qt's tree views expect. Otherwise the cells in
        // columns 1 and 2 would claim the same children again.
        if (parent.column() != 0)
            return 0;
        return int(node(parent)->count());
    }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return QVariant();
        const TSAdReport* report = node(index);
        switch (index.column()) {
        case 0:
            return report->titleString();
        case 1:
            return report->leaf() ? QString() : report->impressionString();
        default:
            return report->durationString();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        static const char* titles[] = {"File", "Impressions", "Duration"};
        // The range test comes first so that a section outside 0 to 2 cannot read beyond the
        // array.
        return section >= 0 && section < 3 ? QString::fromLatin1(titles[section]) : QVariant();
    }

private:
    // Maps each node below report to its parent, recursing down the tree. The days themselves are
    // not entered as keys, and parent() relies on that to recognise them.
    void noteParents(TSAdReport* report)
    {
        for (const auto& child : report->children()) {
            m_parents[child.get()] = report;
            noteParents(child.get());
        }
    }

    QList<std::shared_ptr<TSAdReport>> m_days;
    std::unordered_map<TSAdReport*, TSAdReport*> m_parents; // null: a day
};

AdvertisementWindowController::AdvertisementWindowController(QObject* parent) : QObject(parent) {}

// The window has no parent widget, so it is deleted here. If it has already gone, the QPointer is
// null and the delete does nothing.
AdvertisementWindowController::~AdvertisementWindowController() { delete m_window.data(); }

void AdvertisementWindowController::setAdReport(const QList<std::shared_ptr<TSAdReport>>& report)
{
    m_adReport = report;
    reloadReportRows();
}

// Goes through window() first, because the tree view is created there and the pointer is null
// before that.
QTreeView* AdvertisementWindowController::adOutlineView()
{
    window();
    return m_outlineView;
}

QWidget* AdvertisementWindowController::window()
{
    if (m_window)
        return m_window;
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setWindowTitle(TSLocalizedString(QStringLiteral("TS_AD_REPORT"), QString(),
                                               QStringLiteral("Advertisement Report")));
    m_window->resize(640, 420);
    // As a child of the window, the model is destroyed along with it.
    m_model = new TSAdReportModel(m_window);
    m_outlineView = new QTreeView;
    m_outlineView->setObjectName(QStringLiteral("adOutlineView"));
    m_outlineView->setModel(m_model);
    m_outlineView->setUniformRowHeights(true);
    // The spare width goes to the file column, so the header's default stretching of the last
    // column is switched off.
    m_outlineView->header()->setStretchLastSection(false);
    m_outlineView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const QString& name, const QString& title, void (AdvertisementWindowController::*action)()) {
        auto* button = new QPushButton(title);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("refresh"), tr("Refresh"), &AdvertisementWindowController::refreshAdReport);
    addButton(QStringLiteral("clear"), tr("Clear Log"), &AdvertisementWindowController::clearAdReport);
    buttons->addStretch(1);
    addButton(QStringLiteral("print"), tr("Print"), &AdvertisementWindowController::printAdReport);
    addButton(QStringLiteral("export"), tr("Export"), &AdvertisementWindowController::exportAdReportAsTabDelimited);
    auto* layout = new QVBoxLayout(m_window);
    layout->addWidget(m_outlineView, 1);
    layout->addLayout(buttons);
    // Loads a report that was set before the window existed, since reloadReportRows() returns
    // early while there is no model.
    m_model->setDays(m_adReport);
    return m_window;
}

namespace {

// The window's frame margins: the window system's once it has framed the
// window, else an allowance for a title bar and borders.
QMargins frameMarginsOf(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    // Equal rectangles mean the window system has not added a frame yet, and subtracting them
    // would give zero margins.
    if (outer == inner)
        return QMargins(4, 32, 4, 4);
    // An outer left edge at 100 around an inner one at 104 gives a left margin of 4.
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

} // namespace

// Wholly on the screen of the window it was opened from, title bar too;
// opened the first time over that window.
void AdvertisementWindowController::placeWindow()
{
    QWidget* owner = m_delegate && m_delegate->view() ? m_delegate->view()->window() : nullptr;
    QRect frame = m_window->geometry();
    // Centring happens on the first placement only. Later openings, and the second pass from
    // showWindow(), start from the window's present position and just bring it back on screen
    // where needed.
    if (!m_placed && owner && owner != m_window)
        frame.moveCenter(owner->geometry().center());
    m_placed = true;
    const QRect kept = TSScreenPlacement::windowOnScreenOf(owner ? owner : m_window.data(), frame, frameMarginsOf(m_window));
    if (kept != m_window->geometry())
        m_window->setGeometry(kept);
}

void AdvertisementWindowController::showWindow()
{
    window();
    if (!m_window->isVisible())
        placeWindow();
    m_window->show();
    // Once framed, the window system's own margins are known: placed again with them.
    QTimer::singleShot(0, this, [this] {
        // The window may have been closed or destroyed by the time the event loop runs this.
        if (m_window && m_window->isVisible())
            placeWindow();
    });
    m_window->raise();
    m_window->activateWindow();
}

void AdvertisementWindowController::refreshAdReport()
{
    if (!m_delegate)
        return;
    // The reload has to come before adReport() is read, or the rows would show the list from
    // before it.
    m_delegate->reloadAdReport();
    m_adReport = m_delegate->adReport();
    reloadReportRows();
}

void AdvertisementWindowController::clearAdReport()
{
    if (!m_delegate)
        return;
    // Clearing precedes the reload, since a reload done first would still pick up the old plays.
    // Without a data source there is no log to clear, and the delegate's present list is shown.
    if (m_delegate->dataSource()) {
        m_delegate->dataSource()->clearAdLog();
        m_delegate->reloadAdReport();
    }
    m_adReport = m_delegate->adReport();
    reloadReportRows();
}

void AdvertisementWindowController::reloadReportRows()
{
    if (!m_model)
        return;
    // The days that were open stay open.
    QSet<QString> expanded;
    // The model still holds the previous days here, even if m_adReport has been replaced, so the
    // titles are read from nodes that are still alive.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex day = m_model->index(row, 0);
        if (m_outlineView->isExpanded(day))
            expanded.insert(TSAdReportModel::node(day)->title());
    }
    // The reset closes the whole tree and may bring in new node objects, so open days are found
    // again by title. Files that were open within a day come back closed.
    m_model->setDays(m_adReport);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex day = m_model->index(row, 0);
        if (expanded.contains(TSAdReportModel::node(day)->title()))
            m_outlineView->expand(day);
    }
}

void AdvertisementWindowController::expandForPrinting()
{
    QTreeView* outline = adOutlineView();
    // From the last day up, so that opening a day does not move the rows still to visit.
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        const QModelIndex index = m_model->index(row, 0);
        if (TSAdReportModel::node(index)->isRoot()) {
            outline->expand(index);
            // Each file is closed so that the walk in printOutline() goes from file to file
            // without visiting the plays.
            for (int file = 0; file < m_model->rowCount(index); ++file)
                outline->collapse(m_model->index(file, 0, index));
        } else {
            outline->collapse(index);
        }
    }
}

void AdvertisementWindowController::printAdReport()
{
    if (!m_delegate)
        return;
    expandForPrinting();
    // The dialog is opened without blocking, so the printer must outlive this method. It is
    // deleted when the dialog finishes, whether accepted or cancelled.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    auto* dialog = new QPrintDialog(printer, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, printer](int result) {
        if (result == QDialog::Accepted)
            printOutline(*printer);
        delete printer;
    });
    dialog->open();
}

void AdvertisementWindowController::printOutline(QPrinter& printer)
{
    QTreeView* outline = adOutlineView();
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRect page = painter.viewport();
    const QFontMetrics metrics(painter.font());
    // Rows are one and a half font heights apart: a height of 20 gives 30. Impressions start at
    // three quarters of the page width and durations at seven eighths, so at 600 and 700 on a page
    // 800 wide.
    const int line = metrics.height() * 3 / 2;
    const int indent = metrics.horizontalAdvance(QLatin1Char('M')) * 2;
    const int numbers = page.width() * 3 / 4;
    int y = line;
    // indexBelow() steps through the rows open in the tree and returns an invalid index after the
    // last. An empty report gives an invalid first index, so no row is drawn.
    for (QModelIndex index = m_model->index(0, 0); index.isValid(); index = outline->indexBelow(index)) {
        // Here y is a text baseline. With a height of 1000 and rows of 30, the last baseline on a
        // page is 960, because 990 exceeds 970.
        if (y > page.height() - line) {
            printer.newPage();
            y = line;
        }
        // The number of ancestors sets the indent: none for a day, one step for a file, two for a
        // play.
        int depth = 0;
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            ++depth;
        const TSAdReport* report = TSAdReportModel::node(index);
        painter.drawText(depth * indent, y, report->titleString());
        if (!report->leaf())
            painter.drawText(numbers, y, report->impressionString());
        painter.drawText(numbers + page.width() / 8, y, report->durationString());
        y += line;
    }
    painter.end();
}

QString AdvertisementWindowController::exportText(const QList<std::shared_ptr<TSAdReport>>& report)
{
    const QChar end = QLatin1Char('\r');
    QString text = QStringLiteral("Date,File,Impressions,Duration") + end;
    for (const auto& day : report) {
        text += day->title() + QStringLiteral(",,,") + end;
        for (const auto& file : day->children()) {
            const QString impressions = file->impressionString(), duration = file->durationString();
            // A file with a null title, count or duration gets no line. The test is for null, so a
            // string that is merely empty is still written.
            if (impressions.isNull() || duration.isNull() || file->title().isNull())
                continue;
            text += QLatin1Char(',') + file->title() + QLatin1Char(',') + impressions + QLatin1Char(',') + duration + end;
        }
        // The total comes from the day node and is not summed from the lines above, so skipping a
        // file does not change it. A day with 12 impressions ends in ",Total,12," and its
        // duration.
        text += QStringLiteral(",Total,") + day->impressionString() + QLatin1Char(',') + day->durationString() + end;
    }
    return text;
}

void AdvertisementWindowController::exportAdReportAsTabDelimited()
{
    if (!m_delegate)
        return;
    // The text is fixed before the panel opens and copied into the handler, so a refresh while the
    // user picks a name does not alter what is saved.
    const QString text = exportText(m_delegate->adReport());
    // At most one panel exists at a time; a previous one still open is dropped. Since the panel
    // deletes itself on closing, the QPointer then returns to null.
    delete m_exportPanel.data();
    m_exportPanel = new QFileDialog(window(), tr("Export Ad Report"));
    m_exportPanel->setAttribute(Qt::WA_DeleteOnClose);
    m_exportPanel->setOption(QFileDialog::DontUseNativeDialog);
    m_exportPanel->setAcceptMode(QFileDialog::AcceptSave);
    m_exportPanel->setNameFilter(QStringLiteral("*.csv"));
    m_exportPanel->setDefaultSuffix(QStringLiteral("csv"));
    m_exportPanel->setDirectory(TSFileDialogs::existingDirectoryOr(TSPaths::expandTildeInPath(QStringLiteral("~/Desktop"))));
    connect(m_exportPanel, &QFileDialog::fileSelected, this, [this, text](const QString& path) {
        if (!path.isEmpty())
            writeExport(text, path);
    });
    m_exportPanel->open();
}

bool AdvertisementWindowController::writeExport(const QString& text, const QString& path)
{
    // Told in the dialog below, so not kept among the failed saves.
    QString reason;
    if (TSAtomicFile::writeData(path, text.toUtf8(), &reason, TSAtomicFile::Report::Quiet))
        return true;
    QMessageBox box(m_window);
    box.setIcon(QMessageBox::Warning);
    box.setText(tr("The report could not be saved to %1.").arg(path));
    box.setInformativeText(reason);
    // Blocks until the alert is dismissed, so false is returned after the user has seen the
    // reason.
    box.exec();
    return false;
}

#include "moc_AdvertisementWindowController.cpp"
