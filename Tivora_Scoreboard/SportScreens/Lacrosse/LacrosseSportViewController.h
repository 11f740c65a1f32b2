#pragma once

#include <QHash>

#include <array>
#include <memory>

#include "GameControlsViewController.h"
#include "LacrosseDeviceDataReceiver.h"
#include "LacrosseTeamViewController.h"
#include "PenaltyViewController.h"
#include "SportViewController.h"
#include "TSNotificationCenter.h"

class TSLacrosseScoreCard;
class TSPlayerPenalty;

// The lacrosse operator screen: shots and saves per side, and each side's
// running penalties, each on a count-down clock of its own that runs with
// the game clock and removes the penalty when it ends. Six penalty slots a
// side ("T1P1Number", "T1P1Time" ... "T2P6Time") show the penalties in
// display order (by time text) on slides. The hockey and water polo screens
// are this screen with their own panels and periods.
//
// Threads: every change of the card, the slots and the panels is made on
// the main thread; receivers called elsewhere are queued there in arrival
// order, and remote actions run there and wait for their answer.
class LacrosseSportViewController : public SportViewController,
                                    public LacrosseDeviceDataReceiver,
                                    public PenaltyDataSource {
    Q_OBJECT
    TS_OBJECT(LacrosseSportViewController, SportViewController)
public:
    explicit LacrosseSportViewController(std::shared_ptr<SportsDocumentCue> representedObject);
    ~LacrosseSportViewController() override;

    TSSportMode sportMode() const override { return TSSportMode::Lacrosse; }
    QList<int> sportDataOptions() const override;
    std::shared_ptr<TSScoreCard> newScoreCard() override;
    std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node) override;
    // Replacing the card stops the old penalties' clocks and makes clocks
    // for the new card's penalties.
    void setScoreCard(std::shared_ptr<TSScoreCard> card) override;
    void bindSportElement(const std::shared_ptr<TSShapeElement>& element) override;
    QVariantMap scores() const override;
    QString remoteAction(const QString& action, const QString& argument) override;
    using SportViewController::remoteAction;

    std::shared_ptr<TSLacrosseScoreCard> lacrosseScoreCard() const;

    // ---- penalty slots
    static const QStringList& homePenaltiesFields();
    static const QStringList& visitorPenaltiesFields();
    // The slot text of the name ("T2P3Time"), or "" for another name.
    QString slotText(const QString& name) const;
    void setSlotText(const QString& name, const QString& text);

    // ---- penalties
    // The side's penalties (0 home, 1 visitor) ascending by time text.
    QList<std::shared_ptr<TSPlayerPenalty>> penaltiesInDisplayOrder(int side) const;
    qint64 numberOfPenaltiesForTeam(TeamViewController* team) override;
    std::shared_ptr<TSPlayerPenalty> penaltyForTeam(TeamViewController* team, qint64 index) override;
    void addPenaltyToTeam(TeamViewController* team, qint64 playerNumber, const QString& time) override;
    void deletePenaltyFromTeam(TeamViewController* team, qint64 index) override;
    void removePenalty(const QString& clockUUID);
    void startPenaltyClock(const std::shared_ptr<TSPlayerPenalty>& penalty);
    void removePenaltyClock(const std::shared_ptr<TSPlayerPenalty>& penalty);
    void bindPenaltyFields();
    void unbindPenaltyFields();
    // The running clock of the penalty, or null.
    std::shared_ptr<TSTimer> penaltyClock(const std::shared_ptr<TSPlayerPenalty>& penalty) const;

    // ---- saves (the new text, or "" when the old one is no number)
    QString stepSaves(int side, int step);

    // ---- LacrosseDeviceDataReceiver (any thread)
    void maybeSetTeamOneShotsOnGoal(const QString& shots) override;
    void maybeSetTeamTwoShotsOnGoal(const QString& shots) override;
    void maybeSetTeamOneSaves(const QString& saves) override;
    void maybeSetTeamTwoSaves(const QString& saves) override;
    void maybeSetPenaltyNumber(int team, int slot, const QString& number) override;
    void maybeSetPenaltyTime(int team, int slot, const QString& time) override;

protected:
    // For the hockey and water polo screens, which load their files and make
    // their panels themselves.
    LacrosseSportViewController(std::shared_ptr<SportsDocumentCue> representedObject, TSSportMode mode);
    template <typename TeamPanel>
    void createPanels(std::unique_ptr<GameControlsViewController> game)
    {
        setHomeTeamController(LacrosseTeamViewController::initWithDataSource<TeamPanel>(this, this));
        setVisitorTeamController(LacrosseTeamViewController::initWithDataSource<TeamPanel>(this, this));
        game->setDataSource(this);
        setGameViewController(std::move(game));
    }

private:
    static void registerKeys(TSKeyRegistrar<LacrosseSportViewController>& keys);
    static int slotIndex(const QString& name);
    void setSlot(int index, const QString& text);
    QString remoteActionOnMain(const QString& action, const QString& argument);
    QString penaltyTable(int side, qint64 tag) const;
    QList<std::shared_ptr<TSPlayerPenalty>> penalties(int side) const;
    void setPenalties(int side, const QList<std::shared_ptr<TSPlayerPenalty>>& list);
    void stopPenaltyClocks();
    void refreshPanel(int side);
    void reloadPenaltyList(int side);
    void setCardTextIfDifferent(int side, const QString& key, const QString& value);
    void setConsoleSlot(int team, int slot, bool isTime, const QString& text);
    void followConsolePenalties(int side);

    struct PenaltyClock {
        std::shared_ptr<TSTimer> timer;
        TSObservation binding;
        TSNotificationToken end;
    };
    QHash<QString, std::shared_ptr<PenaltyClock>> m_penaltyClocks; // by clock identifier
    std::array<QString, 24> m_slots;
    // The penalty slots as a scoreboard controller last sent them, and the
    // penalty that stands for each slot in the card's list. While a console
    // sends a side's slots, that side's list is the console's penalties in
    // slot order (their times are the console's, so they have no clocks).
    struct ConsoleSlot {
        QString number = QStringLiteral(" ");
        QString time = QStringLiteral(" ");
        std::shared_ptr<TSPlayerPenalty> penalty;
    };
    std::array<std::array<ConsoleSlot, 6>, 2> m_consoleSlots;
    std::array<TSObservation, 24> m_slotBindings;
};
