/*
 * Builds one team's panel and passes its penalty editor's questions and requests to the penalty
 * data source, adding itself as the argument that tells the sides apart. Without a source it
 * reports an empty list and ignores edits.
 */
#include "LacrosseTeamViewController.h"

#include "TSLocalizedString.h"

LacrosseTeamViewController::LacrosseTeamViewController(QObject* parent) : TeamViewController(parent) {}

LacrosseTeamViewController::~LacrosseTeamViewController() = default;

void LacrosseTeamViewController::buildControls()
{
    addNumberDisplay("TS_SCORE", "Score", QStringLiteral("score"), {1});
    addNumberDisplay("TS_SHOTS", "Shots", QStringLiteral("shots"), {1});
    addNumberDisplay("TS_SAVES", "Saves", QStringLiteral("saves"), {1});
    addPenaltyEditor();
    addNumberDisplay("TS_TOL", "T.O.L.", QStringLiteral("timeOut"), {1});
}

void LacrosseTeamViewController::addPenaltyEditor()
{
    auto editor = std::make_unique<PenaltyViewController>();
    editor->setTitle(TSLocalizedString(QStringLiteral("TS_PENALTIES"), QString(), QStringLiteral("Penalties")));
    // The source is set while the local pointer still owns the editor, because the move on the
    // next line empties that pointer.
    editor->setDataSource(this);
    m_penaltyViewController = addOwnedControl(std::move(editor));
}

void LacrosseTeamViewController::reloadPenalties()
{
    // The guarded pointer is null before the editor is built and after it is destroyed, so a
    // reload arriving then does nothing.
    if (m_penaltyViewController)
        m_penaltyViewController->reloadPenalties();
}

qint64 LacrosseTeamViewController::numberOfPenalties()
{
    return m_penaltyDataSource ? m_penaltyDataSource->numberOfPenaltiesForTeam(this) : 0;
}

std::shared_ptr<TSPlayerPenalty> LacrosseTeamViewController::penaltyAt(qint64 row)
{
    return m_penaltyDataSource ? m_penaltyDataSource->penaltyForTeam(this, row) : nullptr;
}

void LacrosseTeamViewController::addPenalty(qint64 playerNumber, const QString& time)
{
    if (!m_penaltyDataSource)
        return;
    m_penaltyDataSource->addPenaltyToTeam(this, playerNumber, time);
    reloadPenalties();
}

void LacrosseTeamViewController::deletePenaltyAt(qint64 row)
{
    if (!m_penaltyDataSource)
        return;
    // The row passes through unchanged, so it must count in the same order that penaltyAt uses.
    // The reload afterwards makes the editor read the shortened list.
    m_penaltyDataSource->deletePenaltyFromTeam(this, row);
    reloadPenalties();
}

#include "moc_LacrosseTeamViewController.cpp"
