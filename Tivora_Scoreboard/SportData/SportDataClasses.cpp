/*
 * Maps a sport to its registered factories and menu functions, and builds records and menus from
 * them. registerFamily() fills one table guarded by a mutex; lookups trigger the registration
 * first, then copy the family out so that its functions run after the lock is released. Without a
 * family, the mode-based factories give plain records and the menus come out empty.
 */
#include "SportDataClasses.h"

#include "SportDataRegistration.h"

#include <QHash>

#include <mutex>

namespace SportDataClasses {

namespace {

struct Families {
    std::mutex mutex;
    QHash<qint64, SportDataFamily> byMode;
};

Families& families()
{
    static Families instance;
    return instance;
}

std::optional<SportDataFamily> familyFor(TSSportMode mode)
{
    // Must come before the lock: registration goes through registerFamily(), which takes the same
    // non-recursive mutex and would deadlock.
    TSRegisterSportDataClasses();
    Families& all = families();
    std::lock_guard lock(all.mutex);
    const auto it = all.byMode.constFind(static_cast<qint64>(mode));
    if (it == all.byMode.constEnd())
        return std::nullopt;
    // Returned as a copy, so a later replacement in the table cannot affect the caller.
    return *it;
}

} // namespace

bool isFamilyMode(TSSportMode mode)
{
    switch (mode) {
    case TSSportMode::Baseball:
    case TSSportMode::Lacrosse:
    case TSSportMode::Soccer:
    case TSSportMode::Football:
    case TSSportMode::Basketball:
    case TSSportMode::Volleyball:
        return true;
    default:
        return false;
    }
}

bool registerFamily(const SportDataFamily& family)
{
    // Refusing empty factories here is what lets the functions below call makeGame and makePlayer
    // without testing them.
    if (!isFamilyMode(family.mode) || !family.makeGame || !family.makePlayer)
        return false;
    RootData::registerClasses();
    Families& all = families();
    std::lock_guard lock(all.mutex);
    all.byMode.insert(static_cast<qint64>(family.mode), family);
    return true;
}

bool hasFamily(TSSportMode mode) { return familyFor(mode).has_value(); }

std::shared_ptr<GameData> makeGameData(TSSportMode mode)
{
    if (const std::optional<SportDataFamily> family = familyFor(mode)) {
        // A factory may still return null; the plain record then takes over, so callers always get
        // an object.
        if (std::shared_ptr<GameData> game = family->makeGame())
            return game;
    }
    return std::make_shared<GameData>();
}

std::shared_ptr<PlayerData> makePlayerData(TSSportMode mode)
{
    if (const std::optional<SportDataFamily> family = familyFor(mode)) {
        if (std::shared_ptr<PlayerData> player = family->makePlayer())
            return player;
    }
    return std::make_shared<PlayerData>();
}

std::shared_ptr<GameData> makeGameDataForStatCrewGame(const QString& rootElement, const std::optional<QString>& gameID)
{
    TSRegisterSportDataClasses();
    std::optional<SportDataFamily> found;
    {
        Families& all = families();
        std::lock_guard lock(all.mutex);
        // Hash order is unspecified, so the result is predictable only while each family has a
        // distinct root element.
        for (const SportDataFamily& family : std::as_const(all.byMode)) {
            if (family.statCrewRootElement == rootElement) {
                found = family;
                break;
            }
        }
    }
    if (!found)
        return nullptr;
    std::shared_ptr<GameData> game = found->makeGame();
    // Without a game id the record keeps the identifier generated by its constructor.
    if (game && gameID)
        game->setDataID(*gameID);
    return game;
}

namespace {

// Hockey's cues offer the lacrosse statistics.
TSSportMode menuFamilyMode(TSSportMode mode) { return mode == TSSportMode::Hockey ? TSSportMode::Lacrosse : mode; }

} // namespace

StatKeyGroups teamStatKeyGroups(TSSportMode mode)
{
    const TSSportMode familyMode = menuFamilyMode(mode);
    if (!isFamilyMode(familyMode))
        return {};
    StatKeyGroups groups = TeamData::baseStatKeyGroups();
    const std::optional<SportDataFamily> family = familyFor(familyMode);
    // A team grouping of the sport's own is returned as it is, and the base groups prepared above
    // are dropped.
    if (family && family->teamStatisticGroups)
        return family->teamStatisticGroups();
    if (family && family->statisticGroups) {
        const StatKeyGroups sport = family->statisticGroups();
        for (auto it = sport.constBegin(); it != sport.constEnd(); ++it)
            groups.insert(it.key(), it.value());
    }
    return groups;
}

StatKeyGroups playerStatKeyGroups(TSSportMode mode)
{
    // Hockey is looked up as lacrosse, so it gets a player menu although hasFamily() is false for
    // it.
    const std::optional<SportDataFamily> family = familyFor(menuFamilyMode(mode));
    if (!family || !family->hasPlayerGrouping || !family->statisticGroups)
        return {};
    return family->statisticGroups();
}

} // namespace SportDataClasses
