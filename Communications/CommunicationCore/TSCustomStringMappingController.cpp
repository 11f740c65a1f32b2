/*
 * Holds an ordered list of rows in memory, reads and writes it as an XML file, edits it through a
 * table window and turns a received text into a MIDI note command. load() fills m_rows and notes
 * the source path in m_loadedFrom; saveAction() compares that path before it writes. Cell edits go
 * through setObjectValue() straight into m_rows, so midiCommandForText() answers from edited rows
 * before they are saved. Code that adds or removes rows must call reloadTable() afterwards,
 * because the widgets are only a copy of m_rows.
 */
#include "TSCustomStringMappingController.h"

#include "TSAtomicFile.h"
#include "TSCommLog.h"
#include "TSCommXML.h"
#include "TSXMLCollections.h"
#include "TSMidiCommandStrings.h"
#include "TSPaths.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TSCustomStringMappingController::TSCustomStringMappingController(const QString& userDataPath, QObject* parent)
    : TSCustomStringMappingController([userDataPath] { return userDataPath; }, parent)
{
}

// The other constructor delegates here with a function that returns a fixed string. The function
// is called during construction, through load() and filePath(), so what it captures must be ready
// by then.
TSCustomStringMappingController::TSCustomStringMappingController(std::function<QString()> userDataPath, QObject* parent)
    : QObject(parent)
    , m_userDataPath(std::move(userDataPath))
{
    load();
}

TSCustomStringMappingController::~TSCustomStringMappingController()
{
    // The dialog's parent is the widget given to configWindow(), not this controller, so it has to
    // be deleted here. If that parent destroyed it first, the QPointer is null and the delete does
    // nothing.
    delete m_window.data();
}

namespace {
// The position in this list is the table's column index: an edit in column 2 is stored as
// "parameter". Keep the order in step with the header labels and with the columns filled in
// reloadTable().
const QStringList kColumns{QStringLiteral("string"), QStringLiteral("action"), QStringLiteral("parameter")};
}

QDialog* TSCustomStringMappingController::configWindow(QWidget* parent)
{
    if (!m_window) {
        m_window = new QDialog(parent);
        m_window->setObjectName(QStringLiteral("TSCustomStringMappingController"));
        m_window->setWindowTitle(QStringLiteral("String Mapping"));
        m_window->setWindowModality(Qt::WindowModal);
        auto* layout = new QVBoxLayout(m_window);
        auto* intro = new QLabel(QStringLiteral("Text received from a custom string device triggers the action of the "
                                                "first row whose string matches it exactly."));
        intro->setWordWrap(true);
        layout->addWidget(intro);
        m_table = new QTableWidget(0, 3);
        m_table->setObjectName(QStringLiteral("table"));
        m_table->setHorizontalHeaderLabels({QStringLiteral("String"), QStringLiteral("Action"), QStringLiteral("Parameter")});
        m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        m_table->verticalHeader()->hide();
        m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_table->setSelectionMode(QAbstractItemView::SingleSelection);
        m_table->setMinimumSize(420, 200);
        layout->addWidget(m_table, 1);
        m_errorLabel = new QLabel;
        m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
        m_errorLabel->setStyleSheet(QStringLiteral("color: #c0392b"));
        m_errorLabel->setWordWrap(true);
        m_errorLabel->hide();
        layout->addWidget(m_errorLabel);
        auto* buttons = new QHBoxLayout;
        auto* add = new QPushButton(QStringLiteral("+"));
        add->setObjectName(QStringLiteral("addButton"));
        add->setToolTip(QStringLiteral("Add a row"));
        auto* remove = new QPushButton(QStringLiteral("\u2212"));
        remove->setObjectName(QStringLiteral("removeButton"));
        remove->setToolTip(QStringLiteral("Remove the selected row"));
        auto* cancel = new QPushButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("cancelButton"));
        auto* save = new QPushButton(QStringLiteral("Save"));
        save->setObjectName(QStringLiteral("saveButton"));
        save->setDefault(true);
        for (QPushButton* b : {add, remove})
            b->setFixedWidth(32);
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        buttons->addWidget(cancel);
        buttons->addWidget(save);
        layout->addLayout(buttons);
        // The new row has no keys yet, so it matches no text until its string cell is edited.
        connect(add, &QPushButton::clicked, this, [this] {
            addAction();
            reloadTable();
        });
        connect(remove, &QPushButton::clicked, this, &TSCustomStringMappingController::removeAction);
        connect(cancel, &QPushButton::clicked, this, &TSCustomStringMappingController::cancelAction);
        connect(save, &QPushButton::clicked, this, &TSCustomStringMappingController::saveSheetAction);
        // Filling the table emits itemChanged too. Without the m_reloading check, showing a row
        // that has no "matchString" would store an empty one, and that row would then match an
        // empty text.
        connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
            if (!m_reloading)
                setObjectValue(item->text(), kColumns.value(item->column()), item->row());
        });
        // Escape is Cancel.
        m_window->resize(520, 320);
    } else if (parent && m_window->parentWidget() != parent) {
        // The flags are passed along because setParent() with only a parent clears the window
        // type, which would turn the dialog into a plain child widget.
        m_window->setParent(parent, m_window->windowFlags());
    }
    m_errorLabel->hide();
    // The bundle changed since the rows were read (made at a first start,
    // or another one chosen): the table is that bundle's.
    if (filePath() != m_loadedFrom)
        load();
    reloadTable();
    return m_window;
}

// Rebuilds every cell from m_rows. Before the window exists, or after it is destroyed, there is no
// table and the call does nothing.
void TSCustomStringMappingController::reloadTable()
{
    if (!m_table)
        return;
    m_reloading = true;
    m_table->setRowCount(numberOfRows());
    for (int row = 0; row < numberOfRows(); ++row) {
        // Columns 0 and 2 are plain text items; column 1 gets a combo box as its cell widget
        // below.
        for (int column : {0, 2}) {
            auto* item = new QTableWidgetItem(objectValue(kColumns[column], row).toString());
            m_table->setItem(row, column, item);
        }
        auto* action = new QComboBox;
        action->setObjectName(QStringLiteral("actionPopup"));
        action->addItems(commandNames());
        const QVariant at = objectValue(QStringLiteral("action"), row);
        // A row with no command, or with one that is not in commandNames(), shows an empty choice
        // instead of the first action.
        action->setCurrentIndex(at.isValid() ? at.toInt() : -1);
        // The signal activated comes only from the user's choice, so setCurrentIndex() above does
        // not write back. The row is found by searching for this combo box at that moment, so no
        // row number is kept in the lambda.
        connect(action, &QComboBox::activated, this, [this, action](int index) {
            for (int r = 0; r < m_table->rowCount(); ++r)
                if (m_table->cellWidget(r, 1) == action)
                    setObjectValue(index, QStringLiteral("action"), r);
        });
        m_table->setCellWidget(row, 1, action);
    }
    m_reloading = false;
}

void TSCustomStringMappingController::removeAction()
{
    if (!m_table)
        return;
    // The selection is read first, because moving the current cell away below can change it.
    const auto selected = m_table->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // Ends an open edit while the row numbers still fit. Were the text committed after removing
    // row 1 of three, it would land in the row that moved up into its place.
    m_table->setCurrentItem(nullptr);
    removeRow(selected.first().row());
    reloadTable();
}

void TSCustomStringMappingController::cancelAction()
{
    if (m_window)
        m_window->done(0);
}

void TSCustomStringMappingController::saveSheetAction()
{
    if (!m_window)
        return;
    // Leaving the current cell takes over a cell still being edited.
    m_table->setCurrentItem(nullptr);
    if (!saveAction()) {
        // Only the missing folder gets its own text. A blocked write, rows from another path and a
        // failed write all share the second one; the log tells them apart. The sheet stays open,
        // so the edits can be saved again.
        m_errorLabel->setText(filePath().isEmpty()
                                  ? QStringLiteral("The string mapping could not be saved: there is no scoreboard bundle.")
                                  : QStringLiteral("The string mapping could not be saved to \"%1\".").arg(filePath()));
        m_errorLabel->show();
        return;
    }
    m_window->done(1);
}

// The combo box works with indexes into this list, while the rows and the file hold the name
// itself. Reordering therefore leaves stored rows intact, but a renamed entry is no longer found
// for rows that hold the old name.
QStringList TSCustomStringMappingController::commandNames()
{
    return {QStringLiteral("Clear All"), QStringLiteral("Video Go To Beginning"), QStringLiteral("Video Play"),
            QStringLiteral("Video Pause")};
}

// The keys must equal the entries of commandNames() letter for letter. A name without an entry
// here makes midiCommandForText() return nothing for its rows.
QVariantMap TSCustomStringMappingController::commands()
{
    return {
        {QStringLiteral("Clear All"), QStringLiteral("TSMidiClearAllCommandString")},
        {QStringLiteral("Video Go To Beginning"), QStringLiteral("TSMidiVideoGoToBeginningCommandString")},
        {QStringLiteral("Video Play"), QStringLiteral("TSMidiVideoPlayCommandString")},
        {QStringLiteral("Video Pause"), QStringLiteral("TSMidiVideoPauseCommandString")},
    };
}

// Goes from text to row, from the row's command name to a command string through commands(), and
// from that string to a note through MidiStoredValues(). The comparison is case-sensitive and
// trims nothing.
std::optional<QVariantMap> TSCustomStringMappingController::midiCommandForText(const QString& text) const
{
    const QVariantMap mapping = MidiStoredValues();
    for (const QVariantMap& row : m_rows) {
        // A missing key also reads as an empty string, so contains() keeps a freshly added row
        // from matching an empty text.
        if (row.value(QStringLiteral("matchString")).toString() != text || !row.contains(QStringLiteral("matchString")))
            continue;
        const QString midiCommand = commands().value(row.value(QStringLiteral("command")).toString()).toString();
        // The first matching row decides: if it has no usable command or no stored note, later
        // rows with the same string are not tried.
        if (midiCommand.isEmpty() || !mapping.contains(midiCommand))
            return std::nullopt;
        const QString parameter = row.value(QStringLiteral("parameter")).toString();
        // An empty parameter means 127. Other text goes through toInt(), so "64" gives 64 and
        // "abc" gives 0.
        const int intensity = parameter.isEmpty() ? 127 : parameter.toInt();
        return QVariantMap{
            {QStringLiteral("state"), 144},
            {QStringLiteral("channel"), 1},
            {QStringLiteral("note"), mapping.value(midiCommand)},
            {QStringLiteral("intensity"), intensity},
        };
    }
    return std::nullopt;
}

void TSCustomStringMappingController::addAction()
{
    m_rows.append(QVariantMap());
}

void TSCustomStringMappingController::removeRow(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_rows.removeAt(row);
}

// For "action" the result is the index in commandNames(), so a stored "Video Play" gives 2. An
// invalid QVariant stands for a row out of range, an unknown column or an unknown command, which
// keeps "nothing chosen" distinct from index 0.
QVariant TSCustomStringMappingController::objectValue(const QString& column, int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantMap& entry = m_rows[row];
    if (column == QLatin1String("string"))
        return entry.value(QStringLiteral("matchString"));
    if (column == QLatin1String("action")) {
        const qsizetype at = commandNames().indexOf(entry.value(QStringLiteral("command")).toString());
        return at < 0 || !entry.contains(QStringLiteral("command")) ? QVariant() : QVariant(int(at));
    }
    if (column == QLatin1String("parameter"))
        return entry.value(QStringLiteral("parameter"));
    return {};
}

// The reverse of objectValue(): "action" takes an index and stores the name, so 3 becomes "Video
// Pause". An index out of range, a value that is no number or an unknown column leaves the row as
// it was.
void TSCustomStringMappingController::setObjectValue(const QVariant& value, const QString& column, int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    QVariantMap& entry = m_rows[row];
    if (column == QLatin1String("string")) {
        entry.insert(QStringLiteral("matchString"), value.toString());
    } else if (column == QLatin1String("action")) {
        bool ok = false;
        const int at = value.toInt(&ok);
        if (ok && at >= 0 && at < commandNames().size())
            entry.insert(QStringLiteral("command"), commandNames().at(at));
    } else if (column == QLatin1String("parameter")) {
        entry.insert(QStringLiteral("parameter"), value.toString());
    }
}

QString TSCustomStringMappingController::filePath() const
{
    // The tilde is expanded before the check below, since a path such as "~/Board" would otherwise
    // count as relative and be refused.
    const QString folder = TSPaths::expandTildeInPath(m_userDataPath ? m_userDataPath().trimmed() : QString());
    // Never a file of the working folder.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return QString();
    return QDir(folder).filePath(QString::fromLatin1(kFileName));
}

// The file is the rows' array in the model's XML form: an "array" of
// "dictionary" elements of "NSString" entries keyed by "tsXMLDictionaryKey".
void TSCustomStringMappingController::load()
{
    // Cleared up front, so each early return below leaves an empty table and not the rows of the
    // previous path.
    m_rows.clear();
    m_writeBlocked = false;
    const QString path = filePath();
    // Noted even when the file does not exist yet; saveAction() needs the match to create it.
    m_loadedFrom = path;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QString error;
    const TSXMLDocument document = TSCommXML::readDocumentSettingAsideUnreadable(path, QStringLiteral("array"), &error, &m_writeBlocked);
    if (document.isNull())
        return;
    // Collected apart from m_rows, so an exception halfway through leaves the table empty instead
    // of partly filled.
    QList<QVariantMap> rows;
    try {
        for (const QVariant& row : TSXMLCollections::arrayWithTSXMLNode(document.rootElement())) {
            QVariantMap entry;
            const QVariantMap values = row.toMap();
            // Values are flattened to strings, the same form setObjectValue() stores.
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                entry.insert(it.key(), it.value().toString());
            rows.append(entry);
        }
    } catch (const TSXMLException& e) {
        // Kept aside like a file that does not parse, so that Save cannot replace it.
        m_writeBlocked = TSAtomicFile::setAsideUnreadableFile(path, QString::fromUtf8(e.what())).isEmpty();
        return;
    }
    m_rows = rows;
}

bool TSCustomStringMappingController::saveAction()
{
    if (m_writeBlocked) {
        qCWarning(lcCommManager, "failed to write %s: the unreadable file could not be set aside", kFileName);
        return false;
    }
    const QString path = filePath();
    if (path.isEmpty()) {
        qCWarning(lcCommManager, "failed to write %s: there is no scoreboard bundle", kFileName);
        return false;
    }
    // This happens when the folder changed and load() has not run since. Writing now would replace
    // the new folder's table with the old one's rows.
    if (path != m_loadedFrom) {
        qCWarning(lcCommManager, "failed to write %s: the rows are another bundle's", kFileName);
        return false;
    }
    QVariantList rows;
    for (const QVariantMap& row : m_rows)
        rows.append(row);
    const TSXMLElement root = TSXMLCollections::arrayElement(rows);
    QString error;
    if (!TSCommXML::writeDocument(root, path, &error)) {
        qCWarning(lcCommManager, "failed to write %s: %s", kFileName, qPrintable(error));
        return false;
    }
    return true;
}

void TSCustomStringMappingController::userDataPathDidChange()
{
    // With an unchanged path the rows stay, including edits not yet saved. With a new path load()
    // drops them.
    if (filePath() == m_loadedFrom)
        return;
    load();
    reloadTable();
}

#include "moc_TSCustomStringMappingController.cpp"
