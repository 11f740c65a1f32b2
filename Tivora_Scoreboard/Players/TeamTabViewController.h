#pragma once

#include "SportsPanelController.h"
#include "TeamData.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include <memory>

class QLineEdit;
class QPushButton;

// The Team tab of the players inspector: renames the shown team with undo,
// and imports player photos from a folder: every player of the team whose id
// or number names a file there gets that file as its photo.
class TeamTabViewController : public SportsPanelController {
    Q_OBJECT
public:
    explicit TeamTabViewController(QObject* parent = nullptr);
    ~TeamTabViewController() override;

    // The shown team (held weakly). The container also puts its name into
    // nameTextField(); the tab does not follow later renames.
    std::shared_ptr<TeamData> team() const { return m_team.lock(); }
    void setTeam(const std::shared_ptr<TeamData>& team) { m_team = team; }

    QLineEdit* nameTextField();
    QPushButton* imagesButton();

    // The name field's action.
    void updateNameAction();
    // Renames the team with undo; without a team, document or undo manager
    // nothing happens.
    void setTeamName(const QString& name);

    // Opens the folder panel (not blocking); on OK the chosen folder is
    // remembered and its photos are imported into the team.
    void importPlayerPhotos();
    // The panel of a running import, or null.
    QFileDialog* photoDirectoryPanel() const { return m_panel; }

    // Gives each player of the team the first entry of the folder named after
    // its id or number. A folder that cannot be listed changes nothing.
    void importPhotos(const QString& directoryPath);
    // The entries, in order, whose name without its last extension is the
    // player's id or number (case kept).
    static QStringList photoFiles(const QStringList& entries, const PlayerData& player);

protected:
    QWidget* loadView() override;

private:
    void photoPanelFinished(int result);

    std::weak_ptr<TeamData> m_team;
    QPointer<QLineEdit> m_nameTextField;
    QPointer<QPushButton> m_imagesButton;
    QPointer<QFileDialog> m_panel;
};
