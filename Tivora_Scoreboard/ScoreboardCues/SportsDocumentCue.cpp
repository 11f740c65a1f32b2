/*
 * Builds the data-link menu shared by the sport cues and maps sport modes to cue classes and
 * statistic groups. The menu method fixes the order: clock items, two team submenus, sport items,
 * then live data. Each step is a virtual call, so a sport changes its part without touching the
 * sequence. Submenus are created without a parent and handed to addHeading. Screen values use keys
 * such as "teamOneScore", while live statistics use dotted keys that begin with "home" or
 * "visitor".
 */
#include "SportsDocumentCue.h"

#include "AFScoreboardCue.h"
#include "BaseballData.h"
#include "BaseballScoreboardCue.h"
#include "BasketballData.h"
#include "BasketballScoreboardCue.h"
#include "CustomScoreboardCue.h"
#include "FootballData.h"
#include "FootballScoreboardCue.h"
#include "HockeyScoreboardCue.h"
#include "LacrosseData.h"
#include "LacrosseScoreboardCue.h"
#include "PlayerCue.h"
#include "SoccerData.h"
#include "SoccerScoreboardCue.h"
#include "TSLocalizedString.h"
#include "TennisScoreboardCue.h"
#include "VolleyballData.h"
#include "VolleyballScoreboardCue.h"
#include "WaterPoloScoreboardCue.h"

#include <QMenu>

#include <algorithm>

using namespace TSDataLinkMenu;

SportsDocumentCue::SportsDocumentCue() = default;

SportsDocumentCue::~SportsDocumentCue() = default;

std::shared_ptr<SportsDocumentCue> SportsDocumentCue::initWithFilePath(const QString& path)
{
    // Always a plain cue, whatever the path; the sport classes get their own factory of this name
    // from the macro.
    auto cue = std::make_shared<SportsDocumentCue>();
    cue->takeFilePath(path);
    return cue;
}

void SportsDocumentCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<SportsDocumentCue>(QStringLiteral("SportsDocumentCue"));
}

void SportsDocumentCue::registerXMLClasses()
{
    // A cue class missing from this list is not registered for reading from XML. PlayerCue is
    // listed although cueForSportMode does not make it, as its mode is set by its owner.
    SportsDocumentCue::registerXMLClass();
    BaseballScoreboardCue::registerXMLClass();
    LacrosseScoreboardCue::registerXMLClass();
    SoccerScoreboardCue::registerXMLClass();
    FootballScoreboardCue::registerXMLClass();
    BasketballScoreboardCue::registerXMLClass();
    HockeyScoreboardCue::registerXMLClass();
    TennisScoreboardCue::registerXMLClass();
    VolleyballScoreboardCue::registerXMLClass();
    AFScoreboardCue::registerXMLClass();
    WaterPoloScoreboardCue::registerXMLClass();
    CustomScoreboardCue::registerXMLClass();
    PlayerCue::registerXMLClass();
}

std::shared_ptr<SportsDocumentCue> SportsDocumentCue::cueForSportMode(TSSportMode mode)
{
    // There is no default case, so a compiler that checks enum switches can report a new mode
    // without a case. A number outside the enum falls through to the null return.
    switch (mode) {
    case TSSportMode::None: return std::make_shared<SportsDocumentCue>();
    case TSSportMode::Baseball: return std::make_shared<BaseballScoreboardCue>();
    case TSSportMode::Lacrosse: return std::make_shared<LacrosseScoreboardCue>();
    case TSSportMode::Soccer: return std::make_shared<SoccerScoreboardCue>();
    case TSSportMode::Football: return std::make_shared<FootballScoreboardCue>();
    case TSSportMode::Basketball: return std::make_shared<BasketballScoreboardCue>();
    case TSSportMode::Hockey: return std::make_shared<HockeyScoreboardCue>();
    case TSSportMode::Tennis: return std::make_shared<TennisScoreboardCue>();
    case TSSportMode::Volleyball: return std::make_shared<VolleyballScoreboardCue>();
    case TSSportMode::AustralianFootball: return std::make_shared<AFScoreboardCue>();
    case TSSportMode::WaterPolo: return std::make_shared<WaterPoloScoreboardCue>();
    case TSSportMode::CustomSport: return std::make_shared<CustomScoreboardCue>();
    }
    return nullptr;
}

// Titles and keys.

QString SportsDocumentCue::localized(const char* key, const char* fallback)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(fallback));
}

QString SportsDocumentCue::keyTitle(const QString& key)
{
    QString text = key;
    // Every occurrence of "stats." goes, not just a leading one. For example "stats.shots_on_goal"
    // becomes "shots_on_goal" and then "Shots On Goal".
    text.remove(QStringLiteral("stats."));
    QString title;
    title.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        if (!c.isLetterOrNumber()) {
            // Each separator gives its own space, so two in a row leave two spaces in the title.
            title.append(QLatin1Char(' '));
            wordStart = true;
            continue;
        }
        // Letters after the first are lowered, so capitals inside a word are lost: "teamName"
        // becomes "Teamname".
        title.append(wordStart ? c.toUpper() : c.toLower());
        wordStart = false;
    }
    return title;
}

SportsDocumentCue::StatKeyGroups SportsDocumentCue::teamStatKeyGroups(TSSportMode mode)
{
    switch (mode) {
    case TSSportMode::Baseball: return baseballTeamStatKeyGroups();
    case TSSportMode::Lacrosse:
    // Hockey shares the lacrosse team statistics, so a change to those groups shows in both menus.
    case TSSportMode::Hockey: return LacrosseStats::liveDataMenuKeys();
    case TSSportMode::Soccer: return soccerTeamStatKeyGroups();
    case TSSportMode::Football: return footballTeamStatKeyGroups();
    case TSSportMode::Basketball: return BasketballStats::liveDataMenuKeys();
    case TSSportMode::Volleyball: return volleyballTeamStatKeyGroups();
    // These modes end in an empty map, which still gives Home and Visitor headings under Live
    // Data, but with no groups in them.
    case TSSportMode::None:
    case TSSportMode::Tennis:
    case TSSportMode::AustralianFootball:
    case TSSportMode::WaterPolo:
    case TSSportMode::CustomSport: break;
    }
    return {};
}

SportsDocumentCue::StatKeyGroups SportsDocumentCue::playerStatKeyGroups(TSSportMode mode)
{
    switch (mode) {
    case TSSportMode::Baseball: return baseballPlayerStatKeyGroups();
    case TSSportMode::Soccer: return soccerPlayerStatKeyGroups();
    case TSSportMode::Football: return footballPlayerStatKeyGroups();
    case TSSportMode::Basketball: return BasketballStats::playerMenuKeys();
    case TSSportMode::Volleyball: return volleyballPlayerStatKeyGroups();
    case TSSportMode::None:
    // Lacrosse and hockey have team groups but no player groups, so a player menu for them gets no
    // statistic headings.
    case TSSportMode::Lacrosse:
    case TSSportMode::Hockey:
    case TSSportMode::Tennis:
    case TSSportMode::AustralianFootball:
    case TSSportMode::WaterPolo:
    case TSSportMode::CustomSport: break;
    }
    return {};
}

// The menu has no parent, so it leaks unless the caller passes it on to addHeading.
QMenu* SportsDocumentCue::newMenu() { return new QMenu(); }

// The menu.

void SportsDocumentCue::updateElementLabelsForMenu(QMenu* menu)
{
    if (!menu)
        return;
    TSDocumentCue::updateElementLabelsForMenu(menu);
    addClockItems(menu);
    menu->addSeparator();
    // The keys stay the same whatever titles a sport returns: the home side is "teamOne" and the
    // visitor "teamTwo". addPenaltyItems compares against this exact spelling.
    addTeamMenu(menu, homeTitle(), QStringLiteral("teamOne"));
    addTeamMenu(menu, visitorTitle(), QStringLiteral("teamTwo"));
    addSportItems(menu);
    menu->addSeparator();
    // The mode is read virtually, so a cue whose mode is set from outside gets the statistics of
    // that mode.
    addLiveDataMenu(sportMode(), menu);
}

QString SportsDocumentCue::homeTitle() const { return localized("TS_HOME", "Home"); }

QString SportsDocumentCue::visitorTitle() const { return localized("TS_VISIT", "Visitor"); }

SportsDocumentCue::TeamMenuItems SportsDocumentCue::teamMenuItems() const
{
    // Sports append to this list, so Name and Score come first in their team submenus. The second
    // part is a suffix that is completed with the team key later.
    return {{localized("TS_NAME", "Name"), QStringLiteral("Name")}, {localized("TS_SCORE", "Score"), QStringLiteral("Score")}};
}

void SportsDocumentCue::addTeamMenu(QMenu* menu, const QString& title, const QString& teamKey)
{
    QMenu* submenu = newMenu();
    // Virtual, so a sport can change the content of the submenu while its creation and heading
    // stay here.
    buildTeamMenu(submenu, teamKey);
    addHeading(menu, title, submenu);
}

void SportsDocumentCue::addSportItems(QMenu*) {}

void SportsDocumentCue::addClockItems(QMenu* menu)
{
    addKeyItem(menu, localized("TS_GAME_CLOCK", "Game Clock"), QStringLiteral("clock"));
    addKeyItem(menu, localized("TS_TIME_OF_DAY", "Time of Day"), QStringLiteral("systemClock"));
}

void SportsDocumentCue::addTeamItems(QMenu* menu, const QString& teamKey)
{
    // With teamKey "teamOne", the suffix "Score" gives the key "teamOneScore". The suffix needs
    // its capital, as nothing is put between the two parts.
    for (const auto& [title, suffix] : teamMenuItems())
        addKeyItem(menu, title, teamKey + suffix);
}

void SportsDocumentCue::buildTeamMenu(QMenu* submenu, const QString& teamKey) { addTeamItems(submenu, teamKey); }

void SportsDocumentCue::addLiveDataMenu(TSSportMode mode, QMenu* menu)
{
    QMenu* liveData = newMenu();
    addHeading(menu, QStringLiteral("Live Data"), liveData);
    // Fetched once, since both teams offer the same groups and differ only in the key prefix.
    const StatKeyGroups groups = teamStatKeyGroups(mode);
    // This hook runs once, ahead of both team submenus, and is given "home" only.
    addLiveDataHeader(liveData, QStringLiteral("home"));
    addTeamStatsMenu(liveData, QStringLiteral("home"), groups);
    addTeamStatsMenu(liveData, QStringLiteral("visitor"), groups);
}

void SportsDocumentCue::addLiveDataHeader(QMenu*, const QString&) {}

void SportsDocumentCue::addTeamStatsMenu(QMenu* liveData, const QString& team, const StatKeyGroups& groups)
{
    QMenu* stats = statsMenu(team, groups);
    // Extra items come after the statistic groups, directly in the team's menu.
    addExtraStatsItems(stats, team);
    QString title = team;
    // Guards the index below, as an empty string has no first character to change. Only the title
    // is capitalised: "home" shows as "Home", while the keys keep the lower-case prefix.
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    addHeading(liveData, title, stats);
}

QMenu* SportsDocumentCue::statsMenu(const QString& prefix, const StatKeyGroups& groups)
{
    QMenu* menu = newMenu();
    // QMap keeps its titles in ascending order of their code units.
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        QMenu* group = newMenu();
        // A copy is sorted because the groups are const. The order follows the raw keys and
        // compares text, not numbers, so a key ending in "10" comes before one ending in "2".
        QStringList keys = it.value();
        std::sort(keys.begin(), keys.end());
        for (const QString& key : keys)
            addStatItem(key, group, prefix);
        addHeading(menu, it.key(), group);
    }
    return menu;
}

void SportsDocumentCue::addExtraStatsItems(QMenu*, const QString&) {}

void SportsDocumentCue::addStatItem(const QString& key, QMenu* menu, const QString& prefix)
{
    // The prefix goes in front of the whole key, "stats." included: "home" and "stats.goals" give
    // "home.stats.goals", titled "Goals".
    addKeyItem(menu, keyTitle(key), prefix + QLatin1Char('.') + key);
}

void SportsDocumentCue::addSetScoreItems(QMenu* menu, const QString& teamKey)
{
    QMenu* sets = newMenu();
    // Sets count from 1, so teamOne gets "teamOneSet1" to "teamOneSet5".
    for (int n = 1; n <= 5; ++n)
        addKeyItem(sets, QString::number(n), teamKey + QStringLiteral("Set") + QString::number(n));
    addHeading(menu, localized("TS_SET_SCORE", "Set Score"), sets);
}

void SportsDocumentCue::addTimeOutItems(QMenu* menu, const QString& teamKey)
{
    // The keys spell the number out while the titles show digits: n = 3 reads words[2] and gives
    // "teamOneTimeoutImageThree" under the title "3". The loop limit must match the length of this
    // array, or the index runs past its end.
    static const char* const words[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven"};
    QMenu* images = newMenu();
    for (int n = 1; n <= 7; ++n)
        addKeyItem(images, QString::number(n), teamKey + QStringLiteral("TimeoutImage") + QLatin1String(words[n - 1]));
    addHeading(menu, localized("TS_TIMEOUT_IMAGES", "Time Out Images"), images);
}

void SportsDocumentCue::addPenaltyItems(QMenu* menu, const QString& teamKey)
{
    // Any key other than "teamOne" counts as the second team. Slot 3 of the first team gives
    // "T1P3Number" and "T1P3Time".
    const QString code = teamKey == QLatin1String("teamOne") ? QStringLiteral("T1P") : QStringLiteral("T2P");
    const QString number = localized("TS_NUMBER", "Number");
    const QString time = localized("TS_TIME", "Time");
    QMenu* players = newMenu();
    for (int n = 1; n <= 6; ++n) {
        const QString slot = QString::number(n);
        // Only the titles use the localised words; the key endings are fixed text, so they do not
        // change with the language.
        addKeyItem(players, slot + QLatin1Char(' ') + number, code + slot + QStringLiteral("Number"));
        addKeyItem(players, slot + QLatin1Char(' ') + time, code + slot + QStringLiteral("Time"));
    }
    addHeading(menu, localized("TS_PENALTY_PLAYER", "Penalty Player"), players);
}
