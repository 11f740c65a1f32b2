// The scoreboard cue classes and their data-link menus, each built on a real
// QMenu and walked as a table of (path of titles, data key).
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QObject>
#include <QPainter>

#include <algorithm>
#include <set>

#include "AFScoreboardCue.h"
#include "BaseballData.h"
#include "BaseballScoreboardCue.h"
#include "BasketballData.h"
#include "BasketballScoreboardCue.h"
#include "CustomScoreboardCue.h"
#include "FootballScoreboardCue.h"
#include "HockeyScoreboardCue.h"
#include "LacrosseData.h"
#include "LacrosseScoreboardCue.h"
#include "PlayerCue.h"
#include "SoccerScoreboardCue.h"
#include "SportsDocumentCue.h"
#include "TSLocalizedString.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"
#include "TennisScoreboardCue.h"
#include "VolleyballData.h"
#include "VolleyballScoreboardCue.h"
#include "WaterPoloScoreboardCue.h"

namespace {

// Goes between the titles of a path, with a space on both sides. The helpers below find an item's
// depth by looking for this text, so a title that held it would count as nested.
const QString kSep = QStringLiteral(" \u25B8 ");

// A built menu, flattened: every key item with its path of titles, every
// heading and separator in order per level.
struct WalkedMenu {
    // Kept in menu order, which lets tests compare whole key sequences. The item "None" is in here
    // too, with an empty key, because it counts as a key item.
    QList<QPair<QString, QString>> keys; // (path, key)
    // Holds titles and layout but no keys, so two menus with equal lines may still differ in their
    // keys. A nested separator reads "Home ▸ -" and an inert heading ends in " (label)".
    QStringList lines;                   // every item: path, "-" for separators, "path/" for submenus

    // Needs the full path, since one title can occur at several levels. If a path occurs twice,
    // the first one wins.
    QString keyOf(const QString& path) const
    {
        for (const auto& [p, k] : keys)
            if (p == path)
                return k;
        // Not an empty string, because the empty string is the real key of "None". A lookup that
        // finds nothing therefore cannot pass for that item.
        return QStringLiteral("<missing>");
    }
    // Matches by plain text, at any depth below the prefix. With a trailing kSep the prefix covers
    // only what lies inside that submenu; without it, a sibling whose title begins the same way
    // matches too, as "Team 1" would match "Team 10".
    QStringList keysUnder(const QString& prefix) const
    {
        QStringList out;
        for (const auto& [p, k] : keys)
            if (p.startsWith(prefix))
                out << k;
        return out;
    }
    // Takes the same prefix and gives the same order as keysUnder, so the two results pair up by
    // index.
    QStringList pathsUnder(const QString& prefix) const
    {
        QStringList out;
        for (const auto& [p, k] : keys)
            if (p.startsWith(prefix))
                out << p;
        return out;
    }
};

// Recurses depth first, adding a submenu's own line before those of its content. That gives the
// lists the order a reader sees on opening the submenus from top to bottom. The checks inside are
// non-fatal, so a bad item is reported and the walk goes on.
void walk(const QMenu* menu, const QString& path, WalkedMenu& out)
{
    for (QAction* action : menu->actions()) {
        // At the top level the path is empty and the title stands alone. That is why a line
        // without kSep means a top-level item.
        const QString here = path.isEmpty() ? action->text() : path + kSep + action->text();
        if (action->isSeparator()) {
            out.lines << (path.isEmpty() ? QStringLiteral("-") : path + kSep + QStringLiteral("-"));
        } else if (action->menu()) {
            // A submenu title must carry no key of its own. The submenu case comes before the
            // key-item test, so an action with a menu is never listed in keys.
            EXPECT_FALSE(action->data().isValid()) << here.toStdString();
            out.lines << here + QLatin1Char('/');
            // Passes the path without the trailing slash, so children read "Home ▸ Name" while the
            // submenu itself reads "Home/".
            walk(action->menu(), here, out);
        } else if (TSDataLinkMenu::isKeyItem(action)) {
            out.lines << here;
            out.keys.append({here, action->data().toString()});
        } else {
            // An inert heading: no key, no action, disabled.
            EXPECT_FALSE(action->data().isValid()) << here.toStdString();
            EXPECT_FALSE(action->isEnabled()) << here.toStdString();
            out.lines << here + QStringLiteral(" (label)");
        }
    }
}

// Fills a menu through the cue, flattens it, then fills the same menu again and expects equal
// lines. An update that appended to the old items instead of replacing them would double the list
// and fail here. The menu dies on return, but the result holds only strings and stays valid.
WalkedMenu build(SportsDocumentCue& cue)
{
    QMenu menu;
    cue.updateElementLabelsForMenu(&menu);
    WalkedMenu walked;
    walk(&menu, QString(), walked);
    // Building again from a filled menu gives the same menu.
    cue.updateElementLabelsForMenu(&menu);
    WalkedMenu again;
    walk(&menu, QString(), again);
    EXPECT_EQ(again.lines, walked.lines);
    return walked;
}

// Keeps the lines of the first level in order, with headings, separators and submenu marks, so a
// test can pin the whole outline of a menu in one comparison.
QStringList topLevel(const WalkedMenu& menu)
{
    QStringList out;
    for (const QString& line : menu.lines)
        if (!line.contains(kSep))
            out << line;
    return out;
}

using TSLocalized::L;

// Gives the order expected where a menu sorts its keys. QString compares by character code, so
// capitals come before small letters: "stats.Beta" precedes "stats.alpha". An unknown title gives
// an empty list, not an error.
QStringList sortedKeys(const QMap<QString, QStringList>& groups, const QString& title)
{
    QStringList keys = groups.value(title);
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

TEST(SportsDocumentCue, ClassesBySportModeNameTheirSportAndScreen)
{
    // One row per sport mode. The class name serves both as the expected className and as the
    // expected XML element name; the empty screen of mode None stands for a cue without a view
    // controller.
    struct Row {
        TSSportMode mode;
        const char* className;
        const char* screen;
    };
    const Row rows[] = {
        {TSSportMode::None, "SportsDocumentCue", ""},
        {TSSportMode::Baseball, "BaseballScoreboardCue", "BaseballSportViewController"},
        {TSSportMode::Lacrosse, "LacrosseScoreboardCue", "LacrosseSportViewController"},
        {TSSportMode::Soccer, "SoccerScoreboardCue", "SoccerSportViewController"},
        {TSSportMode::Football, "FootballScoreboardCue", "FootballSportViewController"},
        {TSSportMode::Basketball, "BasketballScoreboardCue", "BasketballSportViewController"},
        {TSSportMode::Hockey, "HockeyScoreboardCue", "HockeySportViewController"},
        {TSSportMode::Tennis, "TennisScoreboardCue", "TennisSportViewController"},
        {TSSportMode::Volleyball, "VolleyballScoreboardCue", "VolleyballSportViewController"},
        {TSSportMode::AustralianFootball, "AFScoreboardCue", "AFSportViewController"},
        {TSSportMode::WaterPolo, "WaterPoloScoreboardCue", "WaterPoloSportViewController"},
        {TSSportMode::CustomSport, "CustomScoreboardCue", "CustomSportViewController"},
    };
    // Runs before the loop, which looks up a factory by element name for every row.
    SportsDocumentCue::registerXMLClasses();
    for (const Row& row : rows) {
        // Adds the class name to any failure message in this pass, since the checks are the same
        // lines for every row.
        SCOPED_TRACE(row.className);
        const auto cue = SportsDocumentCue::cueForSportMode(row.mode);
        // A fatal check, because the lines after it use the pointer. It leaves the whole test, so
        // the rows after a failing one do not run.
        ASSERT_TRUE(cue);
        EXPECT_EQ(cue->className(), QString::fromLatin1(row.className));
        EXPECT_EQ(cue->sportMode(), row.mode);
        EXPECT_EQ(cue->viewControllerClass(), QString::fromLatin1(row.screen));
        EXPECT_EQ(cue->cuePasteboardType(), QStringLiteral("com.tessmoor.pasteboardType.cue"));

        // Written and read back through the registry: the element name gives the class.
        cue->takeFilePath(QStringLiteral("/games/Scoreboard.tiv6"));
        const TSXMLElement element = cue->tsXMLElement();
        EXPECT_EQ(element.name(), QString::fromLatin1(row.className));
        // Looks up by the name that was actually written, not by the row's text, so writer and
        // registry have to agree with each other.
        const auto factory = TSXMLClassRegistry::sharedRegistry().classNamed(element.name());
        ASSERT_TRUE(factory);
        // Goes through text: the element is turned into a string, parsed again, and its root
        // handed to the factory. The cast then shows that the object made is a sports cue, and the
        // checks below show that class, mode, path and UUID came through.
        const auto read = TSXMLObjectCast<SportsDocumentCue>(
            factory(TSXMLDocument::initWithXMLString(element.xmlString()).rootElement()));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->className(), cue->className());
        EXPECT_EQ(read->sportMode(), row.mode);
        EXPECT_EQ(read->filePath(), QStringLiteral("/games/Scoreboard.tiv6"));
        EXPECT_EQ(read->UUID(), cue->UUID());

        // A copy is of the same class and names the same file.
        const auto copy = std::dynamic_pointer_cast<SportsDocumentCue>(cue->copy());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->sportMode(), row.mode);
        EXPECT_EQ(copy->filePath(), cue->filePath());
    }
    // The pasteboard form keeps the class.
    auto basketball = BasketballScoreboardCue::initWithFilePath(QStringLiteral("/games/Court.tiv6"));
    // The display name is the file name without its folder and extension: "/games/Court.tiv6"
    // gives "Court".
    EXPECT_EQ(basketball->displayName(), QStringLiteral("Court"));
    const QVariant data = basketball->pasteboardPropertyListForType(TSCue::pasteboardType());
    // The property list is read as text and handed over as UTF-8 bytes, under the same type it was
    // written for.
    const auto pasted = BasketballScoreboardCue::initWithPasteboardPropertyList(data.toString().toUtf8(), TSCue::pasteboardType());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->sportMode(), TSSportMode::Basketball);
    // The cast makes a mode that none of the rows use. The factory answers with an empty pointer,
    // so callers must test the result before using it.
    EXPECT_FALSE(SportsDocumentCue::cueForSportMode(TSSportMode(42)));
    // An element that names no registered class creates nothing.
    EXPECT_FALSE(TSXMLClassRegistry::sharedRegistry().classNamed(QStringLiteral("QWidget")));
}

TEST(SportsDocumentCue, BaseMenuOfSportModeZero)
{
    SportsDocumentCue cue;
    const WalkedMenu menu = build(cue);
    // The whole outline is compared, so an added, lost or moved item or separator fails here even
    // if its key is right.
    EXPECT_EQ(topLevel(menu), (QStringList{"Data Link (label)", "None", "-", "Game Clock", "Time of Day", "-", "Home/",
                                           "Visitor/", "-", "Live Data/"}));
    const QList<QPair<QString, QString>> expected = {
        {"None", ""},
        {"Game Clock", "clock"},
        {"Time of Day", "systemClock"},
        {"Home" + kSep + "Name", "teamOneName"},
        {"Home" + kSep + "Score", "teamOneScore"},
        {"Visitor" + kSep + "Name", "teamTwoName"},
        {"Visitor" + kSep + "Score", "teamTwoScore"},
    };
    // Compares the full list, not just a part. Any key under Live Data would make it longer, so
    // this also shows that the base menu puts none there.
    EXPECT_EQ(menu.keys, expected);
    // The two team submenus exist even though they are empty; they can be seen in lines only, as
    // they add nothing to keys.
    EXPECT_TRUE(menu.lines.contains("Live Data" + kSep + "Home/"));
    EXPECT_TRUE(menu.lines.contains("Live Data" + kSep + "Visitor/"));
}

TEST(SportsDocumentCue, SportsWithoutStatisticsHaveEmptyLiveDataTeams)
{
    for (TSSportMode mode : {TSSportMode::None, TSSportMode::Tennis, TSSportMode::WaterPolo}) {
        SCOPED_TRACE(int(mode));
        const auto cue = SportsDocumentCue::cueForSportMode(mode);
        const WalkedMenu menu = build(*cue);
        const QString liveData = QStringLiteral("Live Data");
        QStringList under;
        // Collects everything below Live Data at any depth, separators included, so the comparison
        // after the loop also rules out stray items inside the two teams.
        for (const QString& line : menu.lines)
            if (line.startsWith(liveData + kSep))
                under << line;
        EXPECT_EQ(under, (QStringList{liveData + kSep + "Home/", liveData + kSep + "Visitor/"}));
    }
}

TEST(SportsDocumentCue, KeyTitlesSortingAndTheCommonPieces)
{
    // The rows pin down how a key becomes a title. Each "stats." goes, wherever it stands;
    // underscores and the remaining dots become spaces; a word gets a capital first letter and
    // small letters after it. So "stats.x.stats.RBI" gives "X Rbi", and the double underscore in
    // "a__b" keeps two spaces.
    struct TitleRow {
        const char* key;
        const char* title;
    };
    for (const TitleRow& row : {TitleRow{"team_name", "Team Name"}, TitleRow{"first_name", "First Name"},
                                TitleRow{"stats.total_bases", "Total Bases"}, TitleRow{"a__b", "A  B"},
                                TitleRow{"stats.x.stats.RBI", "X Rbi"}, TitleRow{"UserDefine1", "Userdefine1"}})
        EXPECT_EQ(SportsDocumentCue::keyTitle(QString::fromLatin1(row.key)), QString::fromLatin1(row.title)) << row.key;

    SportsDocumentCue cue;
    QMenu menu;
    // Chosen to show the order and the edge cases: a capital against a small letter in both titles
    // and keys, a key with "stats." in it twice, and a group with no keys.
    const SportsDocumentCue::StatKeyGroups groups = {{"b group", {"stats.zed", "stats.alpha", "stats.Beta"}},
                                                      {"A group", {"stats.x.stats.y"}},
                                                      {"Empty", {}}};
    TSDataLinkMenu::addHeading(&menu, QStringLiteral("Stats"), cue.statsMenu(QStringLiteral("home"), groups));
    WalkedMenu walked;
    walk(&menu, QString(), walked);
    const QString s = QStringLiteral("Stats") + kSep;
    // Groups and keys are both sorted with capitals first, hence "A group", "Empty", "b group" and
    // Beta before Alpha's lower-case key. The empty group still gets its submenu.
    EXPECT_EQ(walked.lines, (QStringList{"Stats/", s + "A group/", s + "A group" + kSep + "X Y", s + "Empty/", s + "b group/",
                                         s + "b group" + kSep + "Beta", s + "b group" + kSep + "Alpha",
                                         s + "b group" + kSep + "Zed"}));
    // The title drops both "stats." parts but the key keeps them, and the team prefix goes in
    // front with a dot. Only the displayed text is shortened.
    EXPECT_EQ(walked.keyOf(s + "A group" + kSep + "X Y"), QStringLiteral("home.stats.x.stats.y"));
    EXPECT_EQ(walked.keysUnder(s + "b group"),
              (QStringList{"home.stats.Beta", "home.stats.alpha", "home.stats.zed"}));

    QMenu pieces;
    // "teamThree" is passed on purpose: the short penalty prefix is T1 for teamOne, and this other
    // name ends up with T2. The menu built further down covers the T1 side.
    cue.addPenaltyItems(&pieces, QStringLiteral("teamThree"));
    cue.addSetScoreItems(&pieces, QStringLiteral("teamOne"));
    cue.addTimeOutItems(&pieces, QStringLiteral("teamTwo"));
    WalkedMenu common;
    walk(&pieces, QString(), common);
    const QString penalty = L("TS_PENALTY_PLAYER", "Penalty Player") + kSep;
    QStringList penaltyKeys;
    // Six players with two fields make twelve keys, number before time for each player:
    // T2P1Number, T2P1Time, T2P2Number and so on up to T2P6Time.
    for (int n = 1; n <= 6; ++n)
        penaltyKeys << QStringLiteral("T2P%1Number").arg(n) << QStringLiteral("T2P%1Time").arg(n);
    EXPECT_EQ(common.keysUnder(penalty), penaltyKeys);
    // The player number is part of the item title, as in "1 Number", so the items stay distinct
    // within one flat submenu.
    EXPECT_EQ(common.pathsUnder(penalty).first(), penalty + "1 " + L("TS_NUMBER", "Number"));
    EXPECT_EQ(common.pathsUnder(penalty).last(), penalty + "6 " + L("TS_TIME", "Time"));
    EXPECT_EQ(common.keysUnder(L("TS_SET_SCORE", "Set Score")),
              (QStringList{"teamOneSet1", "teamOneSet2", "teamOneSet3", "teamOneSet4", "teamOneSet5"}));
    // Image keys spell the number out, unlike the set keys with their digits, so they cannot be
    // built from a counter alone.
    EXPECT_EQ(common.keysUnder(L("TS_TIMEOUT_IMAGES", "Time Out Images")),
              (QStringList{"teamTwoTimeoutImageOne", "teamTwoTimeoutImageTwo", "teamTwoTimeoutImageThree",
                           "teamTwoTimeoutImageFour", "teamTwoTimeoutImageFive", "teamTwoTimeoutImageSix",
                           "teamTwoTimeoutImageSeven"}));
    // A fresh menu, so that its first key is sure to come from the teamOne call.
    QMenu lacrosse;
    cue.addPenaltyItems(&lacrosse, QStringLiteral("teamOne"));
    WalkedMenu first;
    walk(&lacrosse, QString(), first);
    EXPECT_EQ(first.keys.first().second, QStringLiteral("T1P1Number"));
}

TEST(BaseballScoreboardCue, HalfInningsCountLabelsAndBattingOrder)
{
    BaseballScoreboardCue cue;
    const WalkedMenu menu = build(cue);
    const QString top = L("TS_TOP_INNING", "Top of the Inning");
    const QString bottom = L("TS_BOTTOM_INNING", "Bottom of the Inning");
    // Where an expected title itself comes from L, a changed wording would alter both sides and go
    // unseen. These two lines compare with plain text instead.
    EXPECT_EQ(top, QStringLiteral("Top of the Inning"));
    EXPECT_EQ(bottom, QStringLiteral("Bottom of the Inning"));
    const QString inningLabel = L("TS_INNING_LABEL", "Inning Label");
    // Baseball has no Home and Visitor at the top level. The two half innings take their place:
    // the top one holds the teamOne keys and the bottom one the teamTwo keys.
    EXPECT_EQ(topLevel(menu), (QStringList{"Data Link (label)", "None", "-", L("TS_GAME_CLOCK", "Game Clock"),
                                           L("TS_TIME_OF_DAY", "Time of Day"), L("TS_INNING", "Inning"), "-",
                                           L("TS_BALLS", "Balls"), L("TS_STRIKES", "Strikes"), L("TS_OUTS", "Outs"),
                                           L("TS_RADAR", "Radar"), "-", top + "/", bottom + "/", inningLabel + "/", "-",
                                           "Live Data/"}));
    EXPECT_EQ(menu.keyOf(L("TS_INNING", "Inning")), QStringLiteral("inning"));
    EXPECT_EQ(menu.keyOf(L("TS_RADAR", "Radar")), QStringLiteral("radar"));
    const QStringList topKeys = menu.keysUnder(top + kSep);
    // Only the first five are pinned here; the inning scores that follow are compared on their own
    // below.
    EXPECT_EQ(topKeys.mid(0, 5),
              (QStringList{"teamOneName", "teamOnePossession", "teamOneRuns", "teamOneHits", "teamOneErrors"}));
    EXPECT_EQ(menu.keyOf(top + kSep + L("TS_ATBAT", "At Bat")), QStringLiteral("teamOnePossession"));
    EXPECT_EQ(menu.keyOf(bottom + kSep + L("TS_ERROR", "Error")), QStringLiteral("teamTwoErrors"));
    QStringList innings, labels, visitorInnings;
    // Runs to ten, so the last keys are T1I10, T2I10 and ILabel10. The comparisons below take the
    // complete lists, so an eleventh inning would fail as well as a lost one.
    for (int n = 1; n <= 10; ++n) {
        innings << QStringLiteral("T1I%1").arg(n);
        visitorInnings << QStringLiteral("T2I%1").arg(n);
        labels << QStringLiteral("ILabel%1").arg(n);
    }
    EXPECT_EQ(menu.keysUnder(top + kSep + L("TS_INNING_SCORE", "Inning Score")), innings);
    EXPECT_EQ(menu.keysUnder(bottom + kSep + L("TS_INNING_SCORE", "Inning Score")), visitorInnings);
    EXPECT_EQ(menu.keysUnder(inningLabel), labels);
    // Guards against a first-team key slipping into the other half. The loop would pass on an
    // empty list, but the inning check above already demands ten keys there.
    for (const QString& key : menu.keysUnder(bottom))
        EXPECT_TRUE(key.startsWith(QLatin1String("teamTwo")) || key.startsWith(QLatin1String("T2I"))) << key.toStdString();

    // Live Data: pitcher and batter first, then the teams.
    const QString live = QStringLiteral("Live Data") + kSep;
    QStringList liveHeads;
    // One separator in the line means a direct child of Live Data: "Live Data ▸ Home/" has one,
    // anything inside Home has two or more.
    for (const QString& line : menu.lines)
        if (line.startsWith(live) && line.count(kSep) == 1)
            liveHeads << line.mid(live.size());
    EXPECT_EQ(liveHeads, (QStringList{"Current Pitcher/", "Current Batter/", "Home/", "Visitor/"}));
    const QString pitcher = live + "Current Pitcher" + kSep;
    EXPECT_EQ(menu.keysUnder(pitcher).mid(0, 4), (QStringList{"currentPitcher.name", "currentPitcher.first_name",
                                                             "currentPitcher.last_name", "currentPitcher.number"}));
    // The pitching groups keep their own key order.
    const auto pitching = baseballPitchingKeyGroups();
    // Without groups the loop below would check nothing and still pass.
    ASSERT_FALSE(pitching.isEmpty());
    for (auto it = pitching.constBegin(); it != pitching.constEnd(); ++it) {
        QStringList keys;
        // The group tables hold bare keys; the menu puts the name of the person or team in front,
        // with a dot between.
        for (const QString& key : it.value())
            keys << QStringLiteral("currentPitcher.") + key;
        EXPECT_EQ(menu.keysUnder(pitcher + it.key() + kSep), keys) << it.key().toStdString();
    }
    // The team groups are sorted.
    const auto teamGroups = baseballTeamStatKeyGroups();
    ASSERT_FALSE(teamGroups.isEmpty());
    // firstKey must not be called on an empty map, which is why the check before it is a fatal
    // one.
    const QString group = teamGroups.firstKey();
    QStringList sorted;
    for (const QString& key : sortedKeys(teamGroups, group))
        sorted << QStringLiteral("home.") + key;
    EXPECT_EQ(menu.keysUnder(live + "Home" + kSep + group + kSep), sorted);
    EXPECT_EQ(menu.keyOf(live + "Home" + kSep + "Team" + kSep + "Team Name"), QStringLiteral("home.team_name"));
    // Nine batting-order slots of five fields.
    const QString order = live + "Visitor" + kSep + L("TS_BATTING_ORDER", "Batting Order") + kSep;
    // Nine slots times five fields make 45 keys.
    const QStringList orderKeys = menu.keysUnder(order);
    EXPECT_EQ(orderKeys.size(), 45);
    // The ordinal is translated in the title but stays the English word in the key, so the data
    // key does not depend on the language.
    EXPECT_EQ(menu.keysUnder(order + L("third", "third") + kSep),
              (QStringList{"visitor.battingOrder.third.name", "visitor.battingOrder.third.first_name",
                           "visitor.battingOrder.third.last_name", "visitor.battingOrder.third.number",
                           "visitor.battingOrder.third.position"}));
    EXPECT_TRUE(menu.lines.contains(live + "Visitor" + kSep + "-"));
}

TEST(BasketballScoreboardCue, ClocksTeamsPlayersAndOnCourtEntries)
{
    BasketballScoreboardCue cue;
    const WalkedMenu menu = build(cue);
    // The heading "Data Controller Only" appears here as an inert label between separators,
    // grouping the three last-player items without nesting them.
    EXPECT_EQ(topLevel(menu),
              (QStringList{"Data Link (label)", "None", "-", L("TS_GAME_CLOCK", "Game Clock"), L("TS_TIME_OF_DAY", "Time of Day"),
                           L("TS_TIMEOUT_CLOCK", "Time Out Clock"), L("TS_SHOT_CLOCK", "Shot Clock"), "-",
                           "Data Controller Only (label)", L("TS_LAST_PLAYER_NUMBER", "Last Player Number"),
                           L("TS_LAST_PLAYER_FOUL", "Last Player Foul"), L("TS_LAST_PLAYER_POINTS", "Last Player Points"), "-",
                           L("TS_PERIOD", "Quarter"), "-", "Home/", "Visitor/", "-", "Live Data/"}));
    EXPECT_EQ(menu.keyOf(L("TS_PERIOD", "Quarter")), QStringLiteral("period"));
    EXPECT_EQ(menu.keyOf(L("TS_SHOT_CLOCK", "Shot Clock")), QStringLiteral("shotClock"));
    const QString home = QStringLiteral("Home") + kSep;
    EXPECT_EQ(menu.keyOf(home + "Bounus 1"), QStringLiteral("teamOneBonus1"));
    EXPECT_EQ(menu.keyOf(home + "Bounus 2"), QStringLiteral("teamOneBonus2"));
    EXPECT_EQ(menu.keyOf("Visitor" + kSep + "Bounus 2"), QStringLiteral("teamTwoBonus2"));
    EXPECT_EQ(menu.keysUnder(home).mid(0, 7), (QStringList{"teamOneName", "teamOneScore", "teamOnePossession", "teamOneFouls",
                                                          "teamOneBonus1", "teamOneBonus2", "teamOneTimeOuts"}));
    EXPECT_TRUE(menu.lines.contains(home + "Data Controller Only (label)"));
    const QString court = home + L("TS_PLAYERS_ON_COURT", "Players on Court") + kSep;
    const QStringList players = menu.keysUnder(court);
    // Eight players with number, fouls and points make 24 keys. The check is fatal because first
    // and last below need a list that is not empty.
    ASSERT_EQ(players.size(), 24);
    EXPECT_EQ(players.first(), QStringLiteral("homePlayer1Number"));
    EXPECT_EQ(players.last(), QStringLiteral("homePlayer8Points"));
    EXPECT_EQ(menu.keysUnder(court + L("TS_PLAYER", "Player") + " 3" + kSep),
              (QStringList{"homePlayer3Number", "homePlayer3Fouls", "homePlayer3Points"}));
    // The visitors have three spellings in this menu: "teamTwo" in the score items, "guest" in the
    // player items and "visitor" in Live Data. A prefix from one place does not fit another.
    const QStringList guests = menu.keysUnder("Visitor" + kSep + L("TS_PLAYERS_ON_COURT", "Players on Court") + kSep);
    ASSERT_EQ(guests.size(), 24);
    EXPECT_EQ(guests.last(), QStringLiteral("guestPlayer8Points"));

    // Live Data: the team groups, then five on-court players with names first.
    const QString live = QStringLiteral("Live Data") + kSep;
    const QString entries = live + "Home" + kSep + L("TS_PLAYERS_ON_COURT", "Players on Court") + kSep;
    QStringList entryTitles;
    // Three separators pick the player entries themselves, as in "Live Data ▸ Home ▸ Players on
    // Court ▸ first/". Their fields have four or more.
    for (const QString& line : menu.lines)
        if (line.startsWith(entries) && line.count(kSep) == 3)
            entryTitles << line.mid(entries.size());
    EXPECT_EQ(entryTitles, (QStringList{"first/", "second/", "third/", "fourth/", "fifth/"}));
    const QStringList first = menu.keysUnder(entries + "first" + kSep);
    // Three name fields plus at least one statistic.
    ASSERT_GE(first.size(), 4);
    EXPECT_EQ(first.mid(0, 3), (QStringList{"home.first_player_on_court.first_name", "home.first_player_on_court.last_name",
                                            "home.first_player_on_court.number"}));
    const auto categories = BasketballStats::statCategories();
    ASSERT_FALSE(categories.isEmpty());
    QStringList points;
    for (const QString& key : sortedKeys(categories, categories.firstKey()))
        points << QStringLiteral("home.first_player_on_court.") + key;
    EXPECT_EQ(menu.keysUnder(entries + "first" + kSep + categories.firstKey() + kSep), points);
    // The very last visitor key belongs to the fifth player, so the on-court entries come after
    // the team groups.
    EXPECT_TRUE(menu.keysUnder(live + "Visitor" + kSep).last().startsWith(QLatin1String("visitor.fifth_player_on_court.")));
    const auto teamGroups = BasketballStats::liveDataMenuKeys();
    EXPECT_EQ(menu.keyOf(live + "Home" + kSep + "Team" + kSep + "Team Name"), QStringLiteral("home.team_name"));
    EXPECT_FALSE(teamGroups.isEmpty());

    // A look at the menu as the editor's pop-up shows it.
    QMenu shown;
    cue.updateElementLabelsForMenu(&shown);
    // popup returns at once, where exec would wait for a user. Showing the menu also lays it out,
    // so the sizes read afterwards are the real ones.
    shown.popup(QPoint(0, 0));
    // Index 15 is the Home submenu in the outline pinned above: the count starts at 0 with the
    // heading and includes the separators. An item put in before it shifts the index. value gives
    // a null pointer when the index is out of range.
    QMenu* homeMenu = shown.actions().value(15) ? shown.actions().value(15)->menu() : nullptr;
    ASSERT_TRUE(homeMenu);
    homeMenu->popup(QPoint(shown.width(), 0));
    // Wide enough for both menus side by side and as tall as the taller one. A new QImage has
    // undefined pixels, hence the white fill.
    QImage look(shown.width() + homeMenu->width(), std::max(shown.height(), homeMenu->height()), QImage::Format_ARGB32);
    look.fill(Qt::white);
    QPainter painter(&look);
    painter.drawImage(0, 0, shown.grab().toImage());
    painter.drawImage(shown.width(), 0, homeMenu->grab().toImage());
    painter.end();
    look.save(QDir::temp().filePath(QStringLiteral("tivora-basketball-menu.png")));
}

TEST(VolleyballScoreboardCue, SetsPlayersOnCourtAndCounters)
{
    VolleyballScoreboardCue cue;
    const WalkedMenu menu = build(cue);
    // The set number shares the key "period" with the quarter in basketball and football; only the
    // title differs.
    EXPECT_EQ(menu.keyOf(L("TS_CURRENT_SET", "Current Set")), QStringLiteral("period"));
    EXPECT_EQ(menu.keyOf(L("TS_TIMEOUT_CLOCK", "Time Out Clock")), QStringLiteral("timeOutClock"));
    const QString home = QStringLiteral("Home") + kSep;
    EXPECT_EQ(menu.keysUnder(home).mid(0, 5),
              (QStringList{"teamOneName", "teamOneScore", "teamOneGamesWon", "teamOneTimeOuts", "teamOnePossession"}));
    EXPECT_EQ(menu.keysUnder(home + L("TS_SET_SCORE", "Set Score") + kSep),
              (QStringList{"teamOneSet1", "teamOneSet2", "teamOneSet3", "teamOneSet4", "teamOneSet5"}));
    const QString court = home + L("TS_PLAYERS_ON_COURT", "Players on Court") + kSep;
    const QString player1 = court + L("TS_PLAYER", "Player") + " 1" + kSep;
    EXPECT_EQ(menu.keyOf(player1 + L("TS_USERDEF1", "User Def 1")), QStringLiteral("homePlayer1UserDefine1"));
    EXPECT_EQ(L("TS_USERDEF1", "User Def 1"), QStringLiteral("User Def 1"));
    // Eight players with six fields make 48 keys, the two user-defined counters among them.
    EXPECT_EQ(menu.keysUnder(court).size(), 48);
    EXPECT_EQ(menu.keysUnder(court).last(), QStringLiteral("homePlayer8UserDefine2"));
    EXPECT_EQ(menu.keysUnder("Visitor" + kSep + L("TS_PLAYERS_ON_COURT", "Players on Court")).first(),
              QStringLiteral("guestPlayer1Number"));
    const QString entries = "Live Data" + kSep + "Home" + kSep + L("TS_PLAYERS_ON_COURT", "Players on Court") + kSep;
    // The on-court entries run up to the eighth player here, while basketball stops at the fifth.
    EXPECT_EQ(menu.keysUnder(entries + "eighth" + kSep).mid(0, 3),
              (QStringList{"home.eighth_player_on_court.first_name", "home.eighth_player_on_court.last_name",
                           "home.eighth_player_on_court.number"}));
    EXPECT_FALSE(volleyballTeamStatKeyGroups().isEmpty());
}

TEST(FootballLacrosseSoccerTennis, KeyTablesOfTheSixCues)
{
    FootballScoreboardCue football;
    const WalkedMenu f = build(football);
    EXPECT_EQ(f.keyOf(L("TS_BALL_ON", "Ball On")), QStringLiteral("ballLocation"));
    // The same title stands at the top level and inside Home with a different key. The full path
    // keeps them apart.
    EXPECT_EQ(f.keyOf("Home" + kSep + L("TS_BALL_ON", "Ball On")), QStringLiteral("teamOneBallOn"));
    EXPECT_EQ(f.keyOf(L("TS_QUARTER", "Quarter")), QStringLiteral("period"));
    EXPECT_EQ(f.keyOf(L("TS_PLAYTIMER_CLOCK", "Play Timer")), QStringLiteral("playTimer"));
    EXPECT_EQ(f.keysUnder("Home" + kSep).mid(0, 8),
              (QStringList{"teamOneName", "teamOneScore", "teamOnePossession", "teamOneTimeOuts", "teamOnePeriod",
                           "teamOneDown", "teamOneToGo", "teamOneBallOn"}));
    EXPECT_EQ(f.keysUnder("Home" + kSep + L("TS_TIMEOUT_IMAGES", "Time Out Images")).size(), 7);

    LacrosseScoreboardCue lacrosse;
    const WalkedMenu l = build(lacrosse);
    EXPECT_EQ(l.keysUnder("Home" + kSep).mid(0, 6), (QStringList{"teamOneName", "teamOneScore", "teamOneShots",
                                                                "teamOneSaves", "teamOnePossession", "teamOneTimeOuts"}));
    EXPECT_EQ(l.keysUnder("Visitor" + kSep + L("TS_PENALTY_PLAYER", "Penalty Player")).last(), QStringLiteral("T2P6Time"));
    EXPECT_EQ(l.keyOf(L("TS_PERIOD", "Period")), QStringLiteral("period"));
    const QString liveHome = "Live Data" + kSep + "Home" + kSep;
    EXPECT_FALSE(l.keysUnder(liveHome).isEmpty());

    // Hockey and water polo: the lacrosse menu; only Live Data differs.
    auto withoutLiveData = [](const WalkedMenu& menu) {
        QStringList lines;
        for (const QString& line : menu.lines)
            if (!line.startsWith(QStringLiteral("Live Data") + kSep))
                lines << line;
        return lines;
    };
    HockeyScoreboardCue hockey;
    WaterPoloScoreboardCue waterPolo;
    const WalkedMenu h = build(hockey), w = build(waterPolo);
    EXPECT_EQ(h.lines, l.lines) << "hockey has the lacrosse groups";
    EXPECT_EQ(withoutLiveData(w), withoutLiveData(l));
    EXPECT_TRUE(w.keysUnder("Live Data").isEmpty());

    SoccerScoreboardCue soccer;
    const WalkedMenu s = build(soccer);
    // The entire Home submenu is compared, so soccer has the corner kicks but no possession,
    // penalty or time-out image items there.
    EXPECT_EQ(s.keysUnder("Home" + kSep), (QStringList{"teamOneName", "teamOneScore", "teamOneShots", "teamOneSaves",
                                                       "teamOneCornerKick", "teamOneTimeOuts"}));
    // Skips the heading, "None" and the first separator, then takes five lines.
    QStringList soccerTop = topLevel(s).mid(3, 5);
    EXPECT_EQ(soccerTop, (QStringList{L("TS_GAME_CLOCK", "Game Clock"), L("TS_TIME_OF_DAY", "Time of Day"),
                                      L("TS_EXTRA_TIME", "Extra Time"), "-", L("TS_PERIOD", "Period")}));

    TennisScoreboardCue tennis;
    const WalkedMenu t = build(tennis);
    // Tennis names its submenus after players instead of Home and Visitor, but their keys keep the
    // teamOne and teamTwo prefixes.
    EXPECT_EQ(topLevel(t).mid(3), (QStringList{L("TS_GAME_CLOCK", "Game Clock"), L("TS_TIME_OF_DAY", "Time of Day"), "-",
                                               L("TS_TIMEOUT_CLOCK", "Time Out Clock"), L("TS_RADAR", "Radar"), "-",
                                               L("TS_PLAYER_ONE", "Player One") + "/", L("TS_PLAYER_TWO", "Player Two") + "/",
                                               "-", "Live Data/"}));
    const QString two = L("TS_PLAYER_TWO", "Player Two") + kSep;
    EXPECT_EQ(t.keysUnder(two).mid(0, 6), (QStringList{"teamTwoName", "teamTwoScore", "teamTwoSets", "teamTwoGames",
                                                      "teamTwoTimeOuts", "teamTwoPossession"}));
    EXPECT_EQ(t.keysUnder(two + L("TS_SET_SCORE", "Set Score")).size(), 5);
    EXPECT_EQ(t.keysUnder(two + L("TS_TIMEOUT_IMAGES", "Time Out Images")).size(), 7);
}

TEST(PlayerCue, PlayerItemsAndStatisticGroupsOfTheStoredSport)
{
    PlayerCue cue;
    EXPECT_EQ(cue.sportMode(), TSSportMode::None);
    EXPECT_TRUE(cue.viewControllerClass().isEmpty());
    WalkedMenu menu = build(cue);
    // The two separators in a row enclose the place of the player statistic groups, which is empty
    // while the sport mode is None.
    EXPECT_EQ(topLevel(menu),
              (QStringList{"Data Link (label)", "None", "-", L("TS_GAME_CLOCK", "Game Clock"), L("TS_TIME_OF_DAY", "Time of Day"),
                           "-", L("TS_FULL_NAME", "Full Name"), "First Name", "Last Name", "Number", "Position",
                           L("TS_PLAYER_PHOTO", "Player Photo"), "-", "-", "Live Data/"}));
    // Player items use bare keys with no team or player prefix, unlike the entries under Live
    // Data.
    EXPECT_EQ(menu.keyOf(L("TS_PLAYER_PHOTO", "Player Photo")), QStringLiteral("photo_file_path"));
    EXPECT_EQ(menu.keyOf("Position"), QStringLiteral("position"));
    EXPECT_TRUE(menu.keysUnder("Live Data").isEmpty());

    // The cue is reused, and its menu follows the sport mode held at the time of building. The
    // menu has to be built again after each change.
    cue.setSportMode(TSSportMode::Lacrosse);
    menu = build(cue);
    EXPECT_EQ(topLevel(menu).last(), QStringLiteral("Live Data/")) << "no player groups for lacrosse";
    QStringList lacrosse;
    for (const QString& key : sortedKeys(LacrosseStats::liveDataMenuKeys(), QStringLiteral("Team")))
        lacrosse << QStringLiteral("home.") + key;
    EXPECT_EQ(menu.keysUnder("Live Data" + kSep + "Home" + kSep + "Team" + kSep), lacrosse);

    cue.setSportMode(TSSportMode::Basketball);
    menu = build(cue);
    const auto groups = BasketballStats::playerMenuKeys();
    ASSERT_FALSE(groups.isEmpty());
    QStringList heads;
    // Picks the top-level submenus other than Live Data and cuts off the slash, which leaves the
    // group titles. QMap lists its keys in order, so the comparison below also checks the sorting.
    for (const QString& line : topLevel(menu))
        if (line.endsWith(QLatin1Char('/')) && line != QLatin1String("Live Data/"))
            heads << line.chopped(1);
    EXPECT_EQ(heads, groups.keys()) << "player groups sorted by title";
    const QString group = groups.firstKey();
    EXPECT_EQ(menu.keysUnder(group + kSep), groups.value(group)) << "bare keys, in the group's own order";
    const QString someKey = groups.value(group).first();
    // Holds in both directions: the key shows up under Home exactly when the live-data table lists
    // it in the group of the same title. The test thus does not rest on the content of either
    // table.
    EXPECT_EQ(menu.keysUnder("Live Data" + kSep + "Home").contains("home." + someKey),
              BasketballStats::liveDataMenuKeys().value(group).contains(someKey));

    // Written and read back: sport mode 0.
    SportsDocumentCue::registerXMLClasses();
    // The cue is still set to basketball when it is written, so the None read back shows that the
    // sport mode does not survive the trip through XML.
    const auto read = PlayerCue::initWithTSXMLNode(TSXMLDocument::initWithXMLString(cue.tsXMLElement().xmlString()).rootElement());
    EXPECT_EQ(read->className(), QStringLiteral("PlayerCue"));
    EXPECT_EQ(read->sportMode(), TSSportMode::None);
}

namespace {

// The custom screen as the custom cue's menu sees it.
class FakeCustomMenuSource : public QObject, public CustomMenuDataSource {
public:
    qint64 teams = 2;
    bool grouped = false;
    // The first number is the count of groups: {2, 0} leads to the submenus "Group 1" and "Group
    // 2".
    std::pair<qint64, qint64> groupCount{1, 0};
    // The key is given ready-made and goes into the menu as it stands, trailing underscore
    // included, whatever the title looks like.
    QList<QPair<QString, QString>> teamControls{{QStringLiteral("Shots on Goal!"), QStringLiteral("shots_on_goal_")}};
    QList<qint64> tags{1, 2};
    // The first value of a control chooses its form: 0 gives one plain item, 1 gives a pair of
    // items for the two sides. An empty optional means there are no game controls at all.
    std::optional<QList<CustomMenuControl>> gameControls =
        QList<CustomMenuControl>{{0, QStringLiteral("Period"), QStringLiteral("period")},
                                 {1, QStringLiteral("Possession"), QStringLiteral("possession")}};

    qint64 teamViewCount() const override { return teams; }
    bool isGrouped() const override { return grouped; }
    std::pair<qint64, qint64> gameGroupCount() const override { return groupCount; }
    QList<QPair<QString, QString>> teamControlTitlesAndKeys() const override { return teamControls; }
    // Turns a panel's position into its tag. An index beyond the list gives nullopt, which lets a
    // test claim more teams than there are tags.
    std::optional<qint64> teamViewTag(qint64 index) const override
    {
        return index >= 0 && index < tags.size() ? std::optional<qint64>(tags[index]) : std::nullopt;
    }
    std::optional<QList<CustomMenuControl>> gameMenuControls() const override { return gameControls; }
};

// Finds the live action, for checks on properties that WalkedMenu does not record. The menu keeps
// ownership, so the pointer is good only until the menu is cleared or destroyed. An empty path or
// an unknown title gives a null pointer.
QAction* findItem(QMenu* menu, const QStringList& path)
{
    QMenu* level = menu;
    for (qsizetype i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        // Runs through the whole level without stopping, so of several items with the same title
        // the last one is taken.
        for (QAction* action : level->actions())
            if (action->text() == path[i])
                found = action;
        if (!found)
            return nullptr;
        // Tested before the submenu check, so a path may end at a plain item or at a submenu; only
        // the steps before the end must have a submenu.
        if (i + 1 == path.size())
            return found;
        if (!found->menu())
            return nullptr;
        level = found->menu();
    }
    return nullptr;
}

} // namespace

TEST(CustomScoreboardCue, WithoutAScreenTheMenuHasOnlyTheCommonItems)
{
    // Both modes yield a cue that casts to CustomScoreboardCue, so the Australian football cue
    // shares this menu and its rules.
    for (TSSportMode mode : {TSSportMode::CustomSport, TSSportMode::AustralianFootball}) {
        SCOPED_TRACE(int(mode));
        const auto cue = std::dynamic_pointer_cast<CustomScoreboardCue>(SportsDocumentCue::cueForSportMode(mode));
        ASSERT_TRUE(cue);
        EXPECT_FALSE(cue->customMenuDataSource());
        const WalkedMenu menu = build(*cue);
        EXPECT_EQ(menu.lines, (QStringList{L("TS_DATA_LINK", "Data Link") + QStringLiteral(" (label)"),
                                           L("TS_NONE", "None"), L("TS_TIME_OF_DAY", "Time of Day"), "-"}));
        EXPECT_EQ(menu.keyOf(L("TS_TIME_OF_DAY", "Time of Day")), QStringLiteral("systemClock"));
        // A null and an empty QString compare equal. If the item were absent, keyOf would return
        // its marker text and the check would fail.
        EXPECT_EQ(menu.keyOf(L("TS_NONE", "None")), QString());
    }
}

TEST(CustomScoreboardCue, TeamItemsUseThePanelTagsAndGameItemsTheGroup)
{
    CustomScoreboardCue cue;
    FakeCustomMenuSource source;
    cue.setCustomMenuDataSource(&source);
    ASSERT_EQ(cue.customMenuDataSource(), &source);
    WalkedMenu menu = build(cue);
    const QString team1 = L("TS_TEAM", "Team") + QStringLiteral(" 1");
    const QString team2 = L("TS_TEAM", "Team") + QStringLiteral(" 2");
    // A key is the panel's tag, an underscore and the control's key. The name item is added by the
    // menu itself, ahead of the controls supplied by the source.
    EXPECT_EQ(menu.keysUnder(team1 + kSep), (QStringList{"1_name", "1_shots_on_goal_"}));
    EXPECT_EQ(menu.keysUnder(team2 + kSep), (QStringList{"2_name", "2_shots_on_goal_"}));
    EXPECT_EQ(menu.keyOf(team1 + kSep + "Shots on Goal!"), QStringLiteral("1_shots_on_goal_"));
    const QString game = QStringLiteral("Game Controls");
    // Game keys begin with the group number, which is 1 for the single group here. Possession
    // becomes two items whose keys end in [0] and [1], with the arrow in the title on the matching
    // side.
    const QList<QPair<QString, QString>> gameRows = {{game + kSep + "Period", "1_period"},
                                                     {game + kSep + "< Possession", "1_possession[0]"},
                                                     {game + kSep + "Possession >", "1_possession[1]"}};
    for (const auto& [path, key] : gameRows)
        EXPECT_EQ(menu.keyOf(path), key) << path.toStdString();
    EXPECT_EQ(topLevel(menu), (QStringList{L("TS_DATA_LINK", "Data Link") + QStringLiteral(" (label)"),
                                           L("TS_NONE", "None"), L("TS_TIME_OF_DAY", "Time of Day"), "-",
                                           team1 + "/", team2 + "/", "-", game + "/"}));

    // The possession sides are indented once; a plain item is not.
    QMenu built;
    cue.updateElementLabelsForMenu(&built);
    for (const char* side : {"< Possession", "Possession >"}) {
        QAction* item = findItem(&built, {game, QString::fromLatin1(side)});
        ASSERT_TRUE(item) << side;
        // An unset property would convert to 0, so comparing with 1 also shows that it was set.
        EXPECT_EQ(item->property("indentationLevel").toInt(), 1) << side;
    }
    QAction* period = findItem(&built, {game, QStringLiteral("Period")});
    ASSERT_TRUE(period);
    EXPECT_FALSE(period->property("indentationLevel").isValid());

    // Panels are named by their tags, whatever their order.
    source.tags = {7, 3};
    menu = build(cue);
    EXPECT_EQ(menu.keysUnder(L("TS_TEAM", "Team") + QStringLiteral(" 7") + kSep), (QStringList{"7_name", "7_shots_on_goal_"}));
    EXPECT_EQ(menu.keysUnder(L("TS_TEAM", "Team") + QStringLiteral(" 3") + kSep), (QStringList{"3_name", "3_shots_on_goal_"}));
    // A panel without a tag is left out.
    source.teams = 3;
    menu = build(cue);
    // Lines ending in a slash are submenus: two teams and the game controls make three. A submenu
    // for the untagged panel would make it four.
    EXPECT_EQ(std::count_if(menu.lines.begin(), menu.lines.end(), [](const QString& line) { return line.endsWith('/'); }), 3);
}

TEST(CustomScoreboardCue, GroupedTeamsListTheGameControlsOncePerGroup)
{
    CustomScoreboardCue cue;
    FakeCustomMenuSource source;
    // Teams, tags and groups are set together, as the menu is built from all of them: four tagged
    // panels shared by two groups.
    source.teams = 4;
    source.tags = {1, 2, 3, 4};
    source.grouped = true;
    source.groupCount = {2, 0};
    cue.setCustomMenuDataSource(&source);
    const WalkedMenu menu = build(cue);
    const QString game = QStringLiteral("Game Controls");
    // When the teams are grouped, "Game Controls" turns from a submenu into an inert heading, and
    // the groups stand at the top level as submenus of their own.
    EXPECT_TRUE(menu.lines.contains(game + QStringLiteral(" (label)")));
    // The number in front is the group's, so the same control gives 1_period in one group and
    // 2_period in the other.
    EXPECT_EQ(menu.keysUnder(QStringLiteral("Group 1") + kSep), (QStringList{"1_period", "1_possession[0]", "1_possession[1]"}));
    EXPECT_EQ(menu.keysUnder(QStringLiteral("Group 2") + kSep), (QStringList{"2_period", "2_possession[0]", "2_possession[1]"}));
    EXPECT_TRUE(menu.keysUnder(QStringLiteral("Group 3")).isEmpty());

    // No game controls: no game menu at all, grouped or not.
    source.gameControls = std::nullopt;
    source.groupCount = {0, 0};
    source.grouped = false;
    const WalkedMenu plain = build(cue);
    EXPECT_FALSE(plain.lines.contains(game + QStringLiteral("/")));
    // The separator after the teams stays as the last line even though no game menu follows it.
    EXPECT_EQ(plain.lines.last(), QStringLiteral("-"));
}

TEST(CustomScoreboardCue, TheSourceIsHeldWeakly)
{
    CustomScoreboardCue cue;
    // Held by a unique_ptr so that the test can destroy the source while the cue is still alive.
    auto source = std::make_unique<FakeCustomMenuSource>();
    cue.setCustomMenuDataSource(source.get());
    // Shows first that the source was in use; otherwise its loss below would prove nothing.
    EXPECT_FALSE(build(cue).keysUnder(L("TS_TEAM", "Team") + QStringLiteral(" 1")).isEmpty());
    source.reset();
    EXPECT_FALSE(cue.customMenuDataSource()) << "a source that is gone is not used";
    // Four lines are the common items: the heading, "None", "Time of Day" and the separator, the
    // same as for a cue that never had a source.
    EXPECT_EQ(build(cue).lines.size(), 4);
    // Null is an accepted value and leaves the cue without a source.
    cue.setCustomMenuDataSource(nullptr);
    EXPECT_FALSE(cue.customMenuDataSource());
}
