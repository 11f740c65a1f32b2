#pragma once

#include <QPointer>

#include <map>
#include <memory>
#include <vector>

#include "CustomControlDescription.h"
#include "CustomControlsDataSource.h"
#include "SportViewController.h"

class CustomAuxViewController;
class CustomCollectionObject;
class CustomControlsDocument;
class CustomGameViewController;
class CustomScoreCard;
class CustomTeamViewController;
class QMenu;
class QToolButton;
class TSDocument;

// The operator screen of a custom sport (sport mode 88). Its panels come
// from the sport's controls document "<bundle>/Custom.sbcntrl": one team
// panel per team, and a game and an auxiliary panel per group of teams (or
// one each when not grouped). The values are kept in a custom score card,
// one collection per team and per game group, and slide elements find them
// by name ("1_score", "2_name", "1_possession[1]", "1_shot_clock").
//
// Threads: remote actions arrive on the web remote's thread and run on the
// main thread, which waits for their answer; everything else is main only.
class CustomSportViewController : public SportViewController, public CustomControlsDataSource {
    Q_OBJECT
public:
    explicit CustomSportViewController(std::shared_ptr<SportsDocumentCue> representedObject);
    ~CustomSportViewController() override;

    TSSportMode sportMode() const override { return TSSportMode::CustomSport; }
    // auxilary (the template commands), then horn.
    QList<int> sportDataOptions() const override { return {8, 1}; }
    std::shared_ptr<TSScoreCard> newScoreCard() override;
    std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node) override;
    std::shared_ptr<CustomScoreCard> customScoreCard() const;

    // ---- the controls document
    // "<bundle>/<sport name>.sbcntrl"; empty while no bundle is in use.
    QString controlsDocumentPath() const;
    void openControlsDocument();
    void controlsDocumentDidOpen(const std::shared_ptr<TSDocument>& document);
    void tellSharedTitles();
    void createControlsDocument();
    std::shared_ptr<CustomControlsDocument> document() const override { return m_document; }
    void setDocument(const std::shared_ptr<CustomControlsDocument>& document);
    bool needsToUpdate() const { return m_needsToUpdate; }
    void configurationDidChange();

    // ---- panels and their rebuild
    QList<CustomTeamViewController*> teamViewControllers() const;
    QList<CustomGameViewController*> gamesViewControllers() const;
    QList<CustomAuxViewController*> auxViewControllers() const;
    QWidget* teamControlsView();
    // Panels, clocks, score card and layout in line with the document.
    void rebuild();
    void updateTeamViewControllers();
    void updateAuxViewControllers();
    void updateGamesViewControllers();
    bool updateScoreCardTeams();
    bool updateTeamScores();
    bool updateScoreCardGameProperties();
    bool updateGamePropertyScores();
    bool updateScoreCardGrouping();
    void resetScoreCard() override;
    // The group's team panels and its game panel back to their initial values.
    void resetGroup(qint64 group);
    void layoutTeamControls();
    // One view per row or group of team panels.
    QList<QWidget*> makeTeamStacks(qint64 count, qint64 perStack, qint64 groupedBy, bool isGrouped);
    void layoutPanels() override;
    void reloadPanels() override;
    // The base editor closes; a pending change of the document rebuilds.
    void hideEditorView() override;
    void exitSport() override;

    // ---- values
    QString teamName(TeamViewController* panel) const;
    void setTeamName(const QString& name, TeamViewController* panel);
    void setTeamNameWithIndex(qint64 index, const QString& name) override;
    void teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value, const QString& key) override;
    qint64 teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key) override;
    void teamViewSetStringValueForKey(TeamViewController* teamView, const QString& value, const QString& key) override;
    QString teamViewStringValueForKey(TeamViewController* teamView, const QString& key) override;
    void gameViewSetIntValueForKey(CustomGameViewController* gameView, qint64 value, const QString& key);
    qint64 gameViewIntegerValueForKey(CustomGameViewController* gameView, const QString& key);
    // "scoreCard", "configure", "macros" and "clocks"; empty without a
    // score card or a document.
    QVariantMap scores() const override;

    // ---- slide binding, clocks, horn
    void bindSportElement(const std::shared_ptr<TSShapeElement>& element) override;
    void setUpClocks() override;
    void applyClockSettings();
    void timerDidExpire(const QString& name, const QString& uuid);

    // ---- remote actions
    QString remoteAction(const QString& action, const QString& argument) override;
    using SportViewController::remoteAction;
    // The timer of a clock key ("game_clock", "2_shot_clock"), or null.
    std::shared_ptr<TSTimer> timerForClockKey(const QString& key) const;

    // ---- settings pane and data source
    QWidget* optionControl(int option) override;
    QToolButton* generateTemplateControl();
    qint64 teamViewCount() const override { return qint64(m_teamViewControllers.size()); }
    bool isGrouped() const override;
    std::pair<qint64, qint64> gameGroupCount() const override;
    QList<QPair<QString, QString>> teamControlTitlesAndKeys() const override;
    std::optional<qint64> teamViewTag(qint64 index) const override;
    std::optional<QList<CustomMenuControl>> gameMenuControls() const override;
    CustomTeamViewController* teamViewController(qint64 index) const override;

protected:
    // For a subclass of another sport mode, which runs initialize() and
    // finishCreation() itself.
    CustomSportViewController(std::shared_ptr<SportsDocumentCue> representedObject, TSSportMode mode);
    // The steps after the base set-up: the cue's menu source, the remote,
    // the controls document.
    void finishCreation();

private:
    struct RemoteArguments {
        QString target;
        qint64 index = -1;
        QString key;
        qint64 value = 0;
        QString valueText;
    };
    static RemoteArguments parseRemoteArguments(const QString& argument);
    QString remoteActionOnMain(const QString& action, const QString& argument);
    QString remoteSetValue(const RemoteArguments& arguments);
    QString remoteAddValue(const RemoteArguments& arguments, std::optional<qint64> step);
    std::optional<qint64> remoteSwitchStep(const RemoteArguments& arguments);
    QString remoteStartClock(const RemoteArguments& arguments);
    QString remoteResetClock(const RemoteArguments& arguments, const std::optional<QString>& time);
    QString remoteClockStatus(const RemoteArguments& arguments);
    QString clockKey(const RemoteArguments& arguments) const;
    // The addressed panel's value, written (clamped) and read back, or
    // nothing when the target or index address no panel.
    std::optional<qint64> readAddressed(const RemoteArguments& arguments);
    bool writeAddressed(const RemoteArguments& arguments, qint64 value);
    void reloadAddressed(const RemoteArguments& arguments);

    std::shared_ptr<CustomCollectionObject> teamCollection(TeamViewController* panel) const;
    qint64 groupCount() const;
    void reconcile(CustomCollectionObject& collection, const CustomControlDescriptionList& controls, bool team,
                   bool& changed) const;
    void bindInCollection(const std::shared_ptr<TSShapeElement>& element, const std::shared_ptr<CustomCollectionObject>& collection,
                          const QString& key, bool& plain);
    void observeTimerEnd(const std::shared_ptr<TSTimer>& timer);

    std::shared_ptr<CustomControlsDocument> m_document;
    std::vector<std::unique_ptr<CustomTeamViewController>> m_teamViewControllers;
    std::vector<std::unique_ptr<CustomGameViewController>> m_gamesViewControllers;
    std::vector<std::unique_ptr<CustomAuxViewController>> m_auxViewControllers;
    QPointer<QWidget> m_teamControlsView;
    QPointer<QWidget> m_layoutContainer; // the stacks of the last layout pass
    bool m_needsToUpdate = false;
    // A template was generated from the controls since they last changed.
    bool m_templateFollowsControls = false;
    std::vector<TSObservation> m_observers;
    TSNotificationToken m_configurationToken;
    std::map<QString, TSNotificationToken> m_timerEndTokens; // one per timer uuid
};

// The Australian football screen (sport mode 9): the custom screen on the
// shipped "AustralianFootball.sbcntrl" (until the bundle has its own), with
// its own card, the first plain clock of the first game panel as its game
// clock, and, with automatic totals on, a team's score kept at six points a
// goal plus one a behind.
class AFSportViewController : public CustomSportViewController {
    Q_OBJECT
public:
    explicit AFSportViewController(std::shared_ptr<SportsDocumentCue> representedObject);

    TSSportMode sportMode() const override { return TSSportMode::AustralianFootball; }
    // clockDuration, autoCalculateTotals, musco.
    QList<int> sportDataOptions() const override { return {5, 10, 4}; }
    std::shared_ptr<TSScoreCard> newScoreCard() override;
    std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node) override;
    std::shared_ptr<TSTimer> gameClock() const override;
    void setGameClock(const std::shared_ptr<TSTimer>& clock) override;
    void teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value, const QString& key) override;
    // With automatic totals on, "score" follows goals and behinds.
    QString computedTeamKeyReason(const QString& key) const override;
    void setAutoCalculateTotals(bool on) override;
};
