/*
 * Keeps one TSGeneralSettings object in step with its file and serves the general settings pane.
 * The object is observed key by key, and a change to an observed key saves the file and may start
 * the media organiser. Once an object is held, loading and resetting copy values into it instead
 * of replacing it, so that others observing it stay attached. The pane's methods edit that object
 * directly and therefore need one to be set; saving then follows from its change notices.
 */
#include "TSGeneralDataController.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <mutex>

#include "TSGeneralSettings.h"
#include "TSLocalizedString.h"
#include "TSPaths.h"
#include "TSXMLDocument.h"

Q_LOGGING_CATEGORY(lcGeneralSettings, "model.settings.general")

namespace {

TSGeneralDataController::MediaOrganizer& mediaOrganizer()
{
    // One organiser for the whole process, so it can be registered before the shared controller
    // exists.
    static TSGeneralDataController::MediaOrganizer organizer;
    return organizer;
}

// A name usable as one file name inside a folder.
bool isPlainName(const QString& name)
{
    // A slash would lead into another folder, as in "a/b", and a null character would end the path
    // early in system calls.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

TSGeneralDataController& TSGeneralDataController::sharedController()
{
    // The local static is initialised once even with several threads. Nothing called from
    // loadData() may ask for sharedController(), because re-entering the initialisation of a local
    // static is undefined.
    static TSGeneralDataController* controller = [] {
        auto* made = new TSGeneralDataController; // lives for the process
        made->loadData();
        return made;
    }();
    return *controller;
}

TSGeneralDataController::TSGeneralDataController() = default;

void TSGeneralDataController::setMediaOrganizer(MediaOrganizer organizer) { mediaOrganizer() = std::move(organizer); }

void TSGeneralDataController::setGeneralSettings(const std::shared_ptr<TSGeneralSettings>& settings)
{
    // The old observations go first, so the former object no longer triggers saves here. Null is
    // allowed and leaves nothing observed. The callbacks hold a plain pointer to this controller,
    // which is why it keeps the observations as a member.
    m_observations.clear();
    m_generalSettings = settings;
    if (!settings)
        return;
    for (const QString& key : settings->allKeys())
        m_observations.push_back(settings->observe(key, TSKeyValueObservingOption::New,
                                                   [this, key](const TSKeyValueChange&) { settingsDidChange(key); }));
}

void TSGeneralDataController::settingsDidChange(const QString& key)
{
    // Saving comes before the organiser is called. Moving media starts when management is switched
    // on or when the repository changes while it is on; a new path with management off is just
    // saved.
    saveData();
    const auto& settings = m_generalSettings;
    if ((key == QLatin1String("manageMedia") && settings->manageMedia()) ||
        (key == QLatin1String("mediaRepositoryPath") && settings->manageMedia())) {
        if (mediaOrganizer())
            mediaOrganizer()(m_mediaBinController);
        else
            qCInfo(lcGeneralSettings, "no media organiser: imported media stay where they are");
    }
}

QString TSGeneralDataController::dataPath() const
{
    // Worked out at the first request and kept from then on.
    if (m_dataPath.isEmpty())
        m_dataPath = dataPathForName(QStringLiteral("GeneralSettings"));
    return m_dataPath;
}

const TSXMLSerializing* TSGeneralDataController::dataObject() const { return m_generalSettings.get(); }

void TSGeneralDataController::createNewFile() { setGeneralSettings(TSGeneralSettings::settings()); }

void TSGeneralDataController::updateDataWithXMLDoc(const TSXMLDocument& document)
{
    // The document is read completely into a separate object before the held one is touched, so a
    // failed read leaves the current settings as they were.
    std::shared_ptr<TSGeneralSettings> read;
    try {
        read = TSGeneralSettings::settingsWithTSXMLNode(document.rootElement());
    } catch (const TSXMLException& exception) {
        qCWarning(lcGeneralSettings, "general settings not read: %s", exception.what());
        presentError(TSError(QStringLiteral("NSCocoaErrorDomain"), 259,
                             {{TSLocalizedDescriptionKey, QStringLiteral("The general settings could not be read.")},
                              {TSLocalizedFailureReasonErrorKey, exception.reason()}}));
        return;
    }
    if (!m_generalSettings) {
        setGeneralSettings(read);
        return;
    }
    // The values come from an object already in memory, so the saves set off by these assignments
    // cannot disturb the rest of the copying.
    for (const QString& key : m_generalSettings->allKeys())
        m_generalSettings->setValueForKey(key, read->valueForKey(key));
}

void TSGeneralDataController::setDefaultData()
{
    const auto defaults = TSGeneralSettings::settings();
    if (!m_generalSettings) {
        setGeneralSettings(defaults);
        return;
    }
    for (const QString& key : m_generalSettings->allKeys())
        m_generalSettings->setValueForKey(key, defaults->valueForKey(key));
}

void TSGeneralDataController::reloadForTesting()
{
    // The held object stays (observers keep it); its values are replaced.
    if (QFileInfo::exists(dataPath())) {
        loadData();
    } else {
        // When no settings are held yet, setDefaultData() only attaches an object and changes no
        // key, so the file has to be written explicitly.
        setDefaultData();
        saveData();
    }
}

quint64 TSGeneralDataController::updateMediaRepositoryPath(int tag)
{
    // Only the path is changed here, not the repository type. The type is read first because it is
    // the answer if no folder is chosen.
    const quint64 previous = m_generalSettings->mediaRepositoryType();
    if (tag <= 1) {
        m_generalSettings->setMediaRepositoryPath(QStringLiteral("/Users/Shared/Tessmoor Media/"));
    } else if (tag == 2) {
        // cleanPath() drops the trailing slash, so this path ends in "Tessmoor Media".
        m_generalSettings->setMediaRepositoryPath(
            TSPaths::expandTildeInPath(QDir::cleanPath(QDir::homePath() + QStringLiteral("/Tessmoor Media/"))));
    } else {
        // Having no chooser counts as a cancelled one.
        const QString chosen = m_folderChooser
                                   ? m_folderChooser(QStringLiteral("Select a Location"), QStringLiteral("Choose folder"),
                                                     m_generalSettings->mediaRepositoryPath())
                                   : QString();
        if (chosen.isEmpty())
            return previous;
        m_generalSettings->setMediaRepositoryPath(chosen);
    }
    return quint64(tag);
}

void TSGeneralDataController::addSearchPath()
{
    const QString chosen = m_folderChooser ? m_folderChooser(TSLocalizedString(QStringLiteral("TS_OK"), QString(), QStringLiteral("OK")),
                                                             TSLocalizedString(QStringLiteral("TS_CHOOSE_DIRECTORY"), QString(),
                                                                               QStringLiteral("Choose a folder")),
                                                             QDir::homePath())
                                           : QString();
    // Folders below the home folder are stored in tilde form, for example "~/Movies".
    if (!chosen.isEmpty())
        m_generalSettings->addSearchPath(TSPaths::abbreviateWithTildeInPath(chosen));
}

void TSGeneralDataController::removeSearchPath(const TSIndexSet& selectedRows)
{
    // One row beyond the table refuses the whole selection: with three paths, rows 1 and 3 remove
    // nothing. Emptiness is tested first, so lastIndex() is asked only of a set that has one.
    if (selectedRows.isEmpty() || selectedRows.lastIndex() >= m_generalSettings->searchPaths().size())
        return;
    m_generalSettings->removeSearchPathsAtIndexes(selectedRows);
}

int TSGeneralDataController::numberOfRows() const { return int(m_generalSettings->searchPaths().size()); }

QString TSGeneralDataController::objectValueForRow(int row) const
{
    const QStringList paths = m_generalSettings->searchPaths();
    return row >= 0 && row < paths.size() ? paths[row] : QString();
}

void TSGeneralDataController::setObjectValueForRow(const QString& value, int row)
{
    m_generalSettings->replaceSearchPathAtIndex(row, TSPaths::abbreviateWithTildeInPath(value));
}

bool TSGeneralDataController::renamePlaylistName(const QString& oldName, const QString& newName)
{
    // True means that no error was shown. It is also the answer, with the disk untouched, for
    // names that are not plain, an empty user data path or a playlist that does not exist.
    if (!isPlainName(oldName) || !isPlainName(newName))
        return true;
    const QString folder = TSPaths::expandTildeInPath(m_generalSettings->userDataPath()) + QStringLiteral("/Playlists");
    const QString from = folder + QLatin1Char('/') + oldName + QStringLiteral(".tiv6pl");
    if (m_generalSettings->userDataPath().isEmpty() || !QFileInfo::exists(from))
        return true;
    const QString to = folder + QLatin1Char('/') + newName + QStringLiteral(".tiv6pl");
    // Never over another playlist.
    if (QFileInfo::exists(to) || !QFile::rename(from, to)) {
        presentError(TSError(QStringLiteral("NSCocoaErrorDomain"), 516,
                             {{TSLocalizedDescriptionKey, QStringLiteral("The playlist \u201c%1\u201d could not be renamed.").arg(oldName)},
                              {TSFilePathErrorKey, to}}));
        return false;
    }
    return true;
}

QButtonGroup* TSGeneralDataController::appSupportButtons() const { return m_appSupportButtons; }

void TSGeneralDataController::setAppSupportButtons(QButtonGroup* buttons) { m_appSupportButtons = buttons; }

void TSGeneralDataController::setAppSupportButtonsTag(qint64 tag)
{
    // The group is held by a QPointer, which turns null when the group is deleted.
    if (!m_appSupportButtons)
        return;
    if (QAbstractButton* button = m_appSupportButtons->button(int(tag))) {
        button->setChecked(true);
        return;
    }
    // A type no button stands for: none is selected.
    if (QAbstractButton* checked = m_appSupportButtons->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that one call and then restored.
        m_appSupportButtons->setExclusive(false);
        checked->setChecked(false);
        m_appSupportButtons->setExclusive(true);
    }
}
