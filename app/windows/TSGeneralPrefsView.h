#pragma once

// The general pane of the preferences: the logo well, where the scoreboard
// data and the managed media live, and the media search paths. It works on
// the shared general settings store.

#include <QWidget>

#include <functional>
#include <vector>

#include "TSObject.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TSPrefImageView;

class TSGeneralPrefsView : public QWidget {
    Q_OBJECT
public:
    // reveal: the preferences' viewInFinder (tag 0 library, 1 data, 2 media).
    explicit TSGeneralPrefsView(std::function<void(int tag)> reveal, QWidget* parent = nullptr);
    ~TSGeneralPrefsView() override;

    TSPrefImageView* logoWell() const { return m_logoWell; }
    QCheckBox* preserveAspectRatioBox() const { return m_preserveAspect; }
    QButtonGroup* mediaRepositoryButtons() const { return m_mediaButtons; }
    QButtonGroup* appSupportButtons() const { return m_appSupportButtons; }
    QCheckBox* manageMediaBox() const { return m_manageMedia; }
    QListWidget* searchPathsTableView() const { return m_searchPaths; }
    QPushButton* addSearchPathButton() const { return m_addPath; }
    QPushButton* removeSearchPathButton() const { return m_removePath; }
    QLabel* userDataPathField() const { return m_userDataPath; }
    QLabel* mediaRepositoryPathField() const { return m_mediaPath; }

    // The table and fields again from the settings.
    void reloadData();

private:
    void chooseMediaRepository(int tag);

    TSPrefImageView* m_logoWell = nullptr;
    QCheckBox* m_preserveAspect = nullptr;
    QButtonGroup* m_mediaButtons = nullptr;
    QButtonGroup* m_appSupportButtons = nullptr;
    QCheckBox* m_manageMedia = nullptr;
    QListWidget* m_searchPaths = nullptr;
    QPushButton* m_addPath = nullptr;
    QPushButton* m_removePath = nullptr;
    QLabel* m_userDataPath = nullptr;
    QLabel* m_mediaPath = nullptr;
    bool m_reloading = false;
    std::vector<TSObservation> m_observations;
};
