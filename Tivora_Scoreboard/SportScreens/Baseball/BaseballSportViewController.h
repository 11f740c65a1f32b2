#pragma once

#include <QStringList>
#include <QVariantList>

#include <array>
#include <memory>

#include "BaseballDeviceDataReceiver.h"
#include "BaseballPanelProtocols.h"
#include "SportViewController.h"

class BaseballBattingViewController;
class BaseballErrorViewController;
class BaseballHitsViewController;
class BaseballInningViewController;
class BaseballScoreViewController;
class TSBaseballScoreCard;

// The baseball operator screen: the line score whose inning columns scroll
// with the current inning, the side at bat, the batter's count, hits and
// errors, and the radar, in five panels (no team panels).
//
// The screen itself is observable under "ILabel1" ... "ILabel12" (the shown
// inning numbers) and "T1I1" ... "T1I12", "T2I1" ... "T2I12" (the two teams'
// shown inning cells); slide text elements of those names show them.
//
// Threads: every change of the score card and the panels is made on the main
// thread; controller receivers called elsewhere are queued there in arrival
// order, and remote actions run there and wait for their answer.
class BaseballSportViewController : public SportViewController,
                                    public BaseballDeviceDataReceiver,
                                    public BaseBallInningScoreDataSource,
                                    public BaseballGameViewControllerDelegate {
    Q_OBJECT
    TS_OBJECT(BaseballSportViewController, SportViewController)
public:
    static constexpr int kColumns = 12;      // column properties of each kind
    static constexpr int kShownColumns = 10; // columns refreshed and bound

    explicit BaseballSportViewController(std::shared_ptr<SportsDocumentCue> representedObject);
    ~BaseballSportViewController() override;

    TSSportMode sportMode() const override { return TSSportMode::Baseball; }
    QList<int> sportDataOptions() const override;
    std::shared_ptr<TSScoreCard> newScoreCard() override;
    std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node) override;
    void resetScoreCard() override;
    void layoutPanels() override;
    void reloadPanels() override;
    void bindSportElement(const std::shared_ptr<TSShapeElement>& element) override;
    void controllerDeviceStatusDidChangeTo(bool controlled) override;

    std::shared_ptr<TSBaseballScoreCard> baseballScoreCard() const;
    BaseballInningViewController* inningViewController() const { return m_inningViewController.get(); }
    BaseballHitsViewController* hitsViewController() const { return m_hitsViewController.get(); }
    BaseballErrorViewController* errorViewController() const { return m_errorViewController.get(); }
    BaseballScoreViewController* scoreViewController() const;
    BaseballBattingViewController* battingViewController() const;

    // ---- shown columns
    static QStringList inningLabelsArray();
    static QStringList teamOneInningScoresArray();
    static QStringList teamTwoInningScoresArray();
    // The text of a column property ("ILabel3", "T1I4", ...), "" for another name.
    QString columnText(const QString& name) const;
    qint64 ininningIndexOffSet() const { return m_offset; }
    void setIninningIndexOffSet(qint64 offset);
    void updateInningIndexOffset();
    void refreshInningColumns();

    // ---- innings and counts
    qint64 inningScore(qint64 inning, qint64 team) override;
    // Stores and saves the card (the line score's inning fields).
    void setInningScore(qint64 score, qint64 inning, qint64 team) override;
    void setStringValueForInning(const QString& text, qint64 inning, qint64 team);
    void recalculateRunTotals();
    void refreshAtBatDisplay();
    void newBatter() override;
    void resetBallsStrikesAndOuts();
    void resetBallsAndStrikes();

    void setIntegerValue(qint64 value, const QString& key) override;
    qint64 integerValueForKey(const QString& key) override;
    void setStringValue(const QString& value, const QString& key) override;
    QString getStringValueForKey(const QString& key) override;
    qint64 minIntegerForKey(const QString& key) override;
    qint64 maxIntegerForKey(const QString& key) override;

    // ---- web remote and HTTP API
    QString remoteAction(const QString& action, const QString& argument) override;
    using SportViewController::remoteAction;
    QVariantMap scores() const override;
    // Inning numbers, team one's row, team two's row, current inning, side at bat.
    QVariantList inningScores() const;
    // Balls, strikes, outs, hits, runs (a blank inning as 0) and errors.
    QString scoringArrayString() const;

    // ---- scoreboard-controller receivers (any thread)
    void setTeamOneScoreIfNeedsUpdate(const QString& score) override;
    void setTeamTwoScoreIfNeedsUpdate(const QString& score) override;
    void setInningIfNeedsUpdate(const QString& inning) override;
    void setBallsIfNeedsUpdate(const QString& balls) override;
    void setStrikesIfNeedsUpdate(const QString& strikes) override;
    void setOutsIfNeedsUpdate(const QString& outs) override;
    void setTeamOneHitsIfNeedsUpdate(const QString& hits) override;
    void setTeamTwoHitsIfNeedsUpdate(const QString& hits) override;
    void setTeamOneErrorsIfNeedsUpdate(const QString& errors) override;
    void setTeamTwoErrorsIfNeedsUpdate(const QString& errors) override;
    void setAtBatIfNeedsUpdate(qint64 atBat) override;
    void setStringValue(const QString& runs, qint64 inning, qint64 teamIndex) override;

private:
    static void registerKeys(TSKeyRegistrar<BaseballSportViewController>& keys);
    QString remoteActionOnMain(const QString& action, const QString& argument);
    QString stepField(const QString& key, qint64 step, std::optional<qint64> floor, std::optional<qint64> ceiling);
    QString editInningTable(const QString& argument);
    // Writes the card's inning entry; false for a team or inning without one.
    bool storeInningScore(qint64 score, qint64 inning, qint64 team);
    void setColumn(QString* column, const QString& name, const QString& text);
    // A team total crossed over from the controller, with the at-bat display
    // field when that side is at bat.
    void setCrossedTotalIfNeedsUpdate(const QString& value, const QString& total, qint64 side, const QString& display,
                                      int panel);
    // 0 batting, 1 hits, 2 errors, 3 inning, 4 game panel.
    void refreshPanels(std::initializer_list<int> panels);
    void refreshSettingsVisibility();

    std::unique_ptr<BaseballInningViewController> m_inningViewController;
    std::unique_ptr<BaseballHitsViewController> m_hitsViewController;
    std::unique_ptr<BaseballErrorViewController> m_errorViewController;
    qint64 m_offset = 0;
    std::array<QString, kColumns> m_labels;
    std::array<QString, kColumns> m_teamOneColumns;
    std::array<QString, kColumns> m_teamTwoColumns;
    TSObservation m_showRadarObservation;
    TSObservation m_showClockObservation;
};
