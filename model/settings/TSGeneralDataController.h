#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "TSIndexSet.h"
#include "TSObject.h"
#include "TSPreferenceDataController.h"

class QButtonGroup;
class TSGeneralSettings;
class TivMediaBinController;

// The store of the general settings: "GeneralSettings.xml" in the
// preferences folder, rewritten at every change of any key. Everything that
// reads the general settings reads them here.
class TSGeneralDataController : public TSPreferenceDataController {
public:
    // The one instance; made, and its file loaded, on first use.
    static TSGeneralDataController& sharedController();

    std::shared_ptr<TSGeneralSettings> generalSettings() const { return m_generalSettings; }
    void setGeneralSettings(const std::shared_ptr<TSGeneralSettings>& settings);

    TivMediaBinController* mediaBinController() const { return m_mediaBinController; }
    void setMediaBinController(TivMediaBinController* controller) { m_mediaBinController = controller; }

    // The settings store.
    QString dataPath() const override;
    const TSXMLSerializing* dataObject() const override;
    void createNewFile() override;
    QString dataClassName() const override { return QStringLiteral("TSGeneralSettings"); }
    void updateDataWithXMLDoc(const TSXMLDocument& document) override;
    void setDefaultData() override;

    // The general pane. Its folder chooser: prompt, title and starting folder
    // to the chosen folder, or an empty string when cancelled.
    using FolderChooser = std::function<QString(const QString& prompt, const QString& title, const QString& start)>;
    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }
    // The media repository location of a button tag: 1 or below shared, 2
    // this user's, 3 and above a chosen folder. Answers the tag to select
    // afterwards (the previous type when the chooser was cancelled).
    quint64 updateMediaRepositoryPath(int tag);
    void addSearchPath();
    void removeSearchPath(const TSIndexSet& selectedRows);
    void updateAppSupportPath() {}
    // The general pane's user-data location radio buttons, kept here; their
    // ids are the user-data types of the settings.
    QButtonGroup* appSupportButtons() const;
    void setAppSupportButtons(QButtonGroup* buttons);
    // Selects the button whose id is the tag (none when no button has it).
    void setAppSupportButtonsTag(qint64 tag);
    // The search-path table.
    int numberOfRows() const;
    QString objectValueForRow(int row) const;
    void setObjectValueForRow(const QString& value, int row);

    // Renames "<old>.tiv6pl" in the bundle's "Playlists" folder; false when
    // the move failed (the error is shown). Names that would leave the folder
    // are refused.
    bool renamePlaylistName(const QString& oldName, const QString& newName);

    // Starts moving the imported media into the repository (the media
    // organiser registers it).
    using MediaOrganizer = std::function<void(TivMediaBinController* bin)>;
    static void setMediaOrganizer(MediaOrganizer organizer);

    // Reads the file again as a new process would (tests).
    void reloadForTesting();

private:
    TSGeneralDataController();
    void settingsDidChange(const QString& key);

    std::shared_ptr<TSGeneralSettings> m_generalSettings;
    std::vector<TSObservation> m_observations;
    TivMediaBinController* m_mediaBinController = nullptr;
    FolderChooser m_folderChooser;
    QPointer<QButtonGroup> m_appSupportButtons;
    mutable QString m_dataPath;
};
