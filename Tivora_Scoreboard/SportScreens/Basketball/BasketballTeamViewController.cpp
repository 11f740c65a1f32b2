/*
 * Builds one side's panel and carries its bonus flags between the light buttons and the screen's
 * data source. A press arrives in setBonus and goes on as 1 or 0; a refresh asks bonus and gets
 * the stored number back as a flag. The panel keeps no copy of its own.
 */
#include "BasketballTeamViewController.h"

#include "NumberDisplayController.h"
#include "TSLocalizedString.h"

BasketballTeamViewController::BasketballTeamViewController(QObject* parent) : TeamViewController(parent) {}

BasketballTeamViewController::~BasketballTeamViewController()
{
    // The controls go first, while the panel's view still holds theirs.
    m_bonus = nullptr;
    m_ownedControls.clear();
}

void BasketballTeamViewController::buildControls()
{
    auto number = [this](const char* key, const char* english, const char* dataKey, QList<qint64> steps) {
        auto control = NumberDisplayController::initWithDelegate(
            this, this, TSLocalizedString(QLatin1String(key), QString(), QString::fromUtf8(english)), QLatin1String(dataKey),
            steps, 1);
        addControl(control.get());
        // Moving the pointer leaves the control at the same address, so the one given to
        // addControl stays valid.
        m_ownedControls.push_back(std::move(control));
    };
    number("TS_SCORE", "Score", "score", {1, 2, 3});
    number("TS_FOULS", "Fouls", "fouls", {1});
    auto bonus = std::make_unique<BonusViewController>();
    bonus->setTitle(TSLocalizedString(QStringLiteral("TS_BONUS"), QString(), QStringLiteral("Bonus")));
    // Set before the control is added: without a source its updateValue returns early and reads no
    // flags.
    bonus->setDataSource(this);
    m_bonus = bonus.get();
    addControl(m_bonus);
    m_ownedControls.push_back(std::move(bonus));
    number("TS_TOL", "T.O.L.", "timeOut", {1});
}

void BasketballTeamViewController::setBonus(bool on, const QString& key)
{
    if (TeamViewControllerDataSource* source = dataSource())
        source->teamViewSetIntValueForKey(this, on ? 1 : 0, key);
}

bool BasketballTeamViewController::bonus(const QString& key)
{
    TeamViewControllerDataSource* source = dataSource();
    // Exactly 1 means on; 0, 2 or an absent source read as off.
    return source && source->teamViewIntegerValueForKey(this, key) == 1;
}

#include "moc_BasketballTeamViewController.cpp"
