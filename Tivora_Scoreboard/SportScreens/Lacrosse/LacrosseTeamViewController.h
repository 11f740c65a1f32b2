#pragma once

#include <QPointer>

#include "PenaltyViewController.h"
#include "TeamViewController.h"

// A side of the lacrosse, hockey and water polo screens: score, shots, saves,
// the penalty list editor and time-outs left. The penalty editor's requests
// go to the sport screen through the penalty data source, with this panel
// as the side.
class LacrosseTeamViewController : public TeamViewController, public PenaltyDisplayDataSource {
    Q_OBJECT
public:
    explicit LacrosseTeamViewController(QObject* parent = nullptr);
    ~LacrosseTeamViewController() override;

    // A panel of class T with both sources, its controls built.
    template <typename T = LacrosseTeamViewController>
    static std::unique_ptr<T> initWithDataSource(TeamViewControllerDataSource* dataSource,
                                                 PenaltyDataSource* penaltyDataSource)
    {
        auto panel = std::make_unique<T>();
        panel->setDataSource(dataSource);
        panel->setPenaltyDataSource(penaltyDataSource);
        panel->buildControls();
        return panel;
    }

    PenaltyViewController* penlatyViewController() const { return m_penaltyViewController; }
    PenaltyDataSource* penaltyDataSource() const { return m_penaltyDataSource; }
    void setPenaltyDataSource(PenaltyDataSource* source) { m_penaltyDataSource = source; }

    void buildControls() override;
    void reloadPenalties();

    qint64 numberOfPenalties() override;
    std::shared_ptr<TSPlayerPenalty> penaltyAt(qint64 row) override;
    void addPenalty(qint64 playerNumber, const QString& time) override;
    void deletePenaltyAt(qint64 row) override;

protected:
    // The penalty editor, titled "Penalties", appended to the controls.
    void addPenaltyEditor();

private:
    QPointer<PenaltyViewController> m_penaltyViewController;
    PenaltyDataSource* m_penaltyDataSource = nullptr;
};
