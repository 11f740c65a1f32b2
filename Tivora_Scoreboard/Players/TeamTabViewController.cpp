/*
 * Edits one team through two separate paths. A name goes from the field through setTeamName to
 * renameTeam, which records the way back before it changes anything. A photo import runs from
 * importPlayerPhotos over the panel's finished signal to photoPanelFinished, then importPhotos,
 * which matches file names with photoFiles. The team can go away between these steps, so each one
 * asks team() again.
 */
#include "TeamTabViewController.h"

#include "PlayersModuleLook.h"
#include "TSDocument.h"
#include "TSFileDialogs.h"
#include "TSUserDefaults.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString lastPhotoImportDirectoryKey = QStringLiteral("LastPhotoImportDirectory");

// Renames team with an undo that renames it back; the shown field follows
// while tab still shows that team.
void renameTeam(const std::shared_ptr<TeamData>& team, const QPointer<TeamTabViewController>& tab, const QString& name)
{
    const std::shared_ptr<TSDocument> document = team ? team->document() : nullptr;
    TSUndoManager* undoManager = document ? document->undoManager() : nullptr;
    if (!undoManager)
        return;
    // Must be read before the rename below, or undo would put back the new name.
    const QString oldName = team->team_name();
    const std::weak_ptr<TeamData> weak = team;
    // The undo runs renameTeam again, which registers its own inverse: after A becomes B, undoing
    // sets A and registers a return to B. The weak pointer keeps the closure from holding the team
    // alive.
    undoManager->registerUndo(team.get(), [weak, tab, oldName] {
        if (const std::shared_ptr<TeamData> target = weak.lock())
            renameTeam(target, tab, oldName);
    });
    team->setTeam_name(name);
    // An undo may run after the tab is gone or shows another team, whose name must not be
    // overwritten. setText does not emit returnPressed, so this starts no second rename.
    if (tab && tab->team() == team)
        tab->nameTextField()->setText(name);
}

} // namespace

TeamTabViewController::TeamTabViewController(QObject* parent) : SportsPanelController(parent) {}

TeamTabViewController::~TeamTabViewController()
{
    // The panel has no parent, so one still open has to be released here.
    if (m_panel)
        m_panel->deleteLater();
}

QLineEdit* TeamTabViewController::nameTextField()
{
    // Made on first use without a parent; the layout in loadView hands it to the view. If the view
    // is destroyed, the QPointer turns null and the next call makes a new field.
    if (!m_nameTextField) {
        m_nameTextField = new QLineEdit;
        connect(m_nameTextField, &QLineEdit::returnPressed, this, &TeamTabViewController::updateNameAction);
    }
    return m_nameTextField;
}

QPushButton* TeamTabViewController::imagesButton()
{
    if (!m_imagesButton) {
        m_imagesButton = new QPushButton(PlayersModuleLook::text("TS_PLAYER_PHOTOS", "Import Player Photos"));
        m_imagesButton->setMinimumWidth(180);
        connect(m_imagesButton, &QPushButton::clicked, this, &TeamTabViewController::importPlayerPhotos);
    }
    return m_imagesButton;
}

QWidget* TeamTabViewController::loadView()
{
    auto* view = new QWidget;
    PlayersModuleLook::setBackgroundWhite(view, 0.75);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    QLabel* label = PlayersModuleLook::makeLabel(PlayersModuleLook::text("TS_NAME", "Name") + QLatin1Char(':'), view);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 0, Qt::AlignLeft);
    layout->addSpacing(8);
    layout->addWidget(nameTextField());
    layout->addSpacing(60);
    layout->addWidget(imagesButton(), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return view;
}

void TeamTabViewController::updateNameAction() { setTeamName(nameTextField()->text()); }

void TeamTabViewController::setTeamName(const QString& name) { renameTeam(team(), this, name); }

void TeamTabViewController::importPlayerPhotos()
{
    // A second click while the panel is open does nothing.
    if (m_panel)
        return;
    auto* panel = new QFileDialog(nullptr, PlayersModuleLook::text("TS_SELECT_PHOTO_DIRECTORY",
                                                                   "Select a directory containing photos"));
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly, true);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setDirectory(TSFileDialogs::startDirectory(lastPhotoImportDirectoryKey));
    m_panel = panel;
    // finished also arrives on Cancel, so m_panel is cleared whichever way the panel ends.
    connect(panel, &QFileDialog::finished, this, &TeamTabViewController::photoPanelFinished);
    panel->open();
}

void TeamTabViewController::photoPanelFinished(int result)
{
    QFileDialog* panel = m_panel;
    m_panel = nullptr;
    if (!panel || result != QDialog::Accepted || !team())
        return;
    const QStringList chosen = panel->selectedFiles();
    if (chosen.isEmpty())
        return;
    const QString directory = chosen.first();
    // Stored before the import, so the folder is remembered even when no photo in it matches.
    TSUserDefaults::standardUserDefaults().setObject(QUrl::fromLocalFile(directory).toString(),
                                                     lastPhotoImportDirectoryKey);
    importPhotos(directory);
}

void TeamTabViewController::importPhotos(const QString& directoryPath)
{
    const std::shared_ptr<TeamData> shown = team();
    const QDir directory(directoryPath);
    if (!shown || !directory.exists() || !directory.isReadable())
        return;
    // The order is the directory's own: with both 12.jpg and 12.png present, whichever is listed
    // first becomes the photo of number 12.
    const QStringList entries = directory.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const std::shared_ptr<PlayerData>& player : shown->players()) {
        if (!player)
            continue;
        // A player without a match keeps the photo path it had.
        const QStringList matches = photoFiles(entries, *player);
        if (!matches.isEmpty())
            player->setPhoto_file_path(directoryPath + QLatin1Char('/') + matches.first());
    }
}

QStringList TeamTabViewController::photoFiles(const QStringList& entries, const PlayerData& player)
{
    QStringList matches;
    const QString id = player.id();
    const QString number = player.number();
    for (const QString& entry : entries) {
        // Only the last extension is cut: 12.old.jpg gives 12.old, which is not number 12, while a
        // file named just 12 matches.
        const qsizetype dot = entry.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot >= 0 ? entry.left(dot) : entry;
        // An empty id or number names no file (not even ".jpg").
        if (stem.isEmpty())
            continue;
        // Whole strings are compared, so number 7 takes neither 07.jpg nor 17.jpg. One file can
        // serve two players, by the id of one and the number of the other.
        if (stem == id || stem == number)
            matches.append(entry);
    }
    return matches;
}

#include "moc_TeamTabViewController.cpp"
