/*
 * Holds the fixed tables that decide which statistics each sport offers, under which headings and
 * in which order. One builder per sport returns its sections, and sections() keeps the results for
 * the life of the program and picks one by sport mode. PlayerTabViewController::statisticsView
 * walks that list, turns each section into a titled grid and each key into one row bound to
 * "stats." plus the key. Titles are stored as a lookup key with an English default and are
 * translated only when localizedTitle() is called, while the row labels are derived from the keys
 * themselves by PlayerTabViewController::labelForKey.
 */
#include "PlayerStatisticsSections.h"

#include "TSLocalizedString.h"

// The lookup runs on each call and nothing is cached in the section, so the tables, which are
// built once, hold no translated text. defaultTitle goes along as the text for the lookup to fall
// back on, so a new section needs a readable English title as well as its key.
QString PlayerStatisticsSection::localizedTitle() const { return TSLocalizedString(titleKey, QString(), defaultTitle); }

namespace {

using Sections = QList<PlayerStatisticsSection>;

// Each entry is filled by position: title key, default title, then the keys. The first two are
// both strings, so swapping them still compiles and would send the English title to the lookup as
// its key. The three game sections come before the two season sections, and the inspector shows
// them in that order. With 15, 4, 8, 14 and 12 keys, a baseball player gets 53 statistic rows.
Sections makeBaseballSections()
{
    // Similar figures need distinct keys because each row is bound by its key alone. Strikeouts,
    // for instance, appear as strikeouts for the batter's game, pitched_strikeouts for the
    // pitcher's game, cumulative_strikeouts for the batting season and strikeouts_per_season for
    // the pitching season. The key average is also special: labelForKey puts the word for batting
    // in front of it, so with the default text its row reads "Batting Average:". Renaming that key
    // would lose the prefix.
    return {
        {QStringLiteral("TS_BATTING_IN_GAME"), QStringLiteral("Batting (Game Stats)"),
            QStringList {QStringLiteral("at_bats"), QStringLiteral("runs_scored"), QStringLiteral("hits"),
                QStringLiteral("doubles"), QStringLiteral("triples"), QStringLiteral("runs_batted_in"),
                QStringLiteral("home_runs"), QStringLiteral("strikeouts"), QStringLiteral("walks"),
                QStringLiteral("hit_by_pitch"), QStringLiteral("stolen_bases"), QStringLiteral("caught_stealing"),
                QStringLiteral("sacrifice_hits"), QStringLiteral("sacrifice_flies"), QStringLiteral("left_on_base")}},
        {QStringLiteral("TS_FIELDING_IN_GAME"), QStringLiteral("Fielding (Game Stats)"),
            QStringList {QStringLiteral("putouts"), QStringLiteral("assists"), QStringLiteral("errors"),
                QStringLiteral("passed_balls")}},
        {QStringLiteral("TS_PITCHING_IN_GAME"), QStringLiteral("Pitching (Game Stats)"),
            QStringList {QStringLiteral("earned_runs_allowed"), QStringLiteral("runs_allowed"),
                QStringLiteral("hits_allowed"), QStringLiteral("home_runs_allowed"), QStringLiteral("walks_allowed"),
                QStringLiteral("number_of_pitches"), QStringLiteral("pitched_strikeouts"), QStringLiteral("strikes")}},
        {QStringLiteral("TS_SEASON_BATTING"), QStringLiteral("Season Batting"),
            QStringList {QStringLiteral("average"), QStringLiteral("cumulative_runs_batted_in"),
                QStringLiteral("cumulative_home_runs"), QStringLiteral("cumulative_stolen_bases"),
                QStringLiteral("cumulative_hits"), QStringLiteral("cumulative_walks"),
                QStringLiteral("cumulative_runs"), QStringLiteral("cumulative_strikeouts"),
                QStringLiteral("cumulative_doubles"), QStringLiteral("cumulative_triples"),
                QStringLiteral("cumulative_sac_bunts"), QStringLiteral("on_base_plus_slugging"),
                QStringLiteral("on_base_percentage"), QStringLiteral("slugging_percentage")}},
        {QStringLiteral("TS_SEASON_PITCHING"), QStringLiteral("Season Pitching"),
            QStringList {QStringLiteral("win"), QStringLiteral("loss"), QStringLiteral("saves"),
                QStringLiteral("innings_pitched"), QStringLiteral("blown_saves"), QStringLiteral("holds"),
                QStringLiteral("hits_per_season"), QStringLiteral("runs_per_season"),
                QStringLiteral("earned_runs_per_season"), QStringLiteral("walks_per_season"),
                QStringLiteral("strikeouts_per_season"), QStringLiteral("earned_run_average")}},
    };
}

// Five sections with 6, 9, 5, 15 and 11 keys, 46 rows in all. The shots, penalties, goalie and
// misc titles use the same lookup keys as the soccer table, so changing one of those translations
// changes both sports. The goal section does not share its title: it uses TS_GOAL here, where
// soccer uses TS_GOALS.
Sections makeLacrosseSections()
{
    // Playing time is kept as two separate statistics, minutes_played and seconds_played, and so
    // takes two rows in the last section. goalie_minutes in the goalie section is a key of its own
    // and is not derived from them.
    return {
        {QStringLiteral("TS_SHOTS"), QStringLiteral("Shots"),
            QStringList {QStringLiteral("goals"), QStringLiteral("assists"), QStringLiteral("shots"),
                QStringLiteral("shots_on_goal"), QStringLiteral("free_position_shots"),
                QStringLiteral("shootout_shots")}},
        {QStringLiteral("TS_GOAL"), QStringLiteral("Goal"),
            QStringList {QStringLiteral("game_winning_goals"), QStringLiteral("powerplay_goals"),
                QStringLiteral("shorthanded_goals"), QStringLiteral("unassisted_goals"), QStringLiteral("first_goal"),
                QStringLiteral("overtime_goals"), QStringLiteral("empty_net_goals"),
                QStringLiteral("free_position_goals"), QStringLiteral("shootout_goals")}},
        {QStringLiteral("TS_PENALTIES"), QStringLiteral("Penalties"),
            QStringList {QStringLiteral("total_number_of_penalties"), QStringLiteral("total_penalty_seconds"),
                QStringLiteral("minor_penalties"), QStringLiteral("major_penalties"),
                QStringLiteral("match_penalties")}},
        {QStringLiteral("TS_GOALIE"), QStringLiteral("Goalie"),
            QStringList {QStringLiteral("goalie_games_played"), QStringLiteral("goalie_games_started"),
                QStringLiteral("goalie_minutes"), QStringLiteral("goalie_goals_allowed"),
                QStringLiteral("goalie_saves"), QStringLiteral("goalie_saves_by_period"),
                QStringLiteral("goalie_shutouts"), QStringLiteral("goalie_combined_shutouts"),
                QStringLiteral("goalie_wins"), QStringLiteral("goalie_losses"), QStringLiteral("goalie_ties"),
                QStringLiteral("goalie_powerplay_goals_allowed"), QStringLiteral("goalie_short_handed_goals_allowed"),
                QStringLiteral("goalie_empty_net_goals_allowed"), QStringLiteral("goalie_shootout_goals_allowed")}},
        {QStringLiteral("TS_MISC"), QStringLiteral("Misc"),
            QStringList {QStringLiteral("faceoffs_won"), QStringLiteral("faceoffs_lost"), QStringLiteral("groundballs"),
                QStringLiteral("drawcontrols"), QStringLiteral("turnovers"), QStringLiteral("caused_turnovers"),
                QStringLiteral("minutes_played"), QStringLiteral("seconds_played"),
                QStringLiteral("powerplay_opportunities"), QStringLiteral("clears_made"),
                QStringLiteral("clears_attempted")}},
    };
}

// Follows the lacrosse layout but is a separate list, so a key added to one sport does not appear
// in the other. The sections have 7, 8, 5, 10 and 1 keys, which gives 31 rows. The goalie section
// stops at ties and leaves out the combined shutouts and the four goals-allowed breakdowns that
// lacrosse lists.
Sections makeSoccerSections()
{
    // A section may be as short as one key, as the last one here is with minutes_played. It still
    // gets its own title, separator and grid, because the view code treats every section alike
    // whatever its length.
    return {
        {QStringLiteral("TS_SHOTS"), QStringLiteral("Shots"),
            QStringList {QStringLiteral("goals"), QStringLiteral("assists"), QStringLiteral("shots"),
                QStringLiteral("points"), QStringLiteral("shots_on_goal"), QStringLiteral("penalty_shot_goals"),
                QStringLiteral("penalty_shots_attempted")}},
        {QStringLiteral("TS_GOALS"), QStringLiteral("Goals"),
            QStringList {QStringLiteral("game_winning_goals"), QStringLiteral("unassisted_goals"),
                QStringLiteral("first_goal"), QStringLiteral("overtime_goals"), QStringLiteral("empty_net_goals"),
                QStringLiteral("hat_trick_goals"), QStringLiteral("game_tying_goals"),
                QStringLiteral("shootout_goals")}},
        {QStringLiteral("TS_PENALTIES"), QStringLiteral("Penalties"),
            QStringList {QStringLiteral("total_number_of_penalties"), QStringLiteral("red_cards"),
                QStringLiteral("yellow_cards"), QStringLiteral("green_cards"), QStringLiteral("number_of_fouls")}},
        {QStringLiteral("TS_GOALIE"), QStringLiteral("Goalie"),
            QStringList {QStringLiteral("goalie_games_played"), QStringLiteral("goalie_games_started"),
                QStringLiteral("goalie_minutes"), QStringLiteral("goalie_goals_allowed"),
                QStringLiteral("goalie_saves"), QStringLiteral("goalie_saves_by_period"),
                QStringLiteral("goalie_shutouts"), QStringLiteral("goalie_wins"), QStringLiteral("goalie_losses"),
                QStringLiteral("goalie_ties")}},
        {QStringLiteral("TS_MISC"), QStringLiteral("Misc"), QStringList {QStringLiteral("minutes_played")}},
    };
}

// The longest table, with 12 sections and 83 keys. Kicks and their returns are split by the side
// that acts: punts and kickoffs have their own sections, and the matching returns follow after
// defense under different keys. A kickoff's distance is kickoff_yards, for example, while the
// yards gained by bringing it back are kickoff_return_yards, so the two rows never write to the
// same value.
Sections makeFootballSections()
{
    // The P.A.T. section is made of six pairs, each with the attempts directly before the
    // successes, so keep both halves together when adding a kind of try. Its keys carry the pat_
    // prefix and the defensive ones defense_, which keeps them apart from similar keys in other
    // sections. The prefix also shows in the label: pat_kicks_made becomes "Pat Kicks Made:".
    // Digits survive in labels too, so punts_inside_20 reads "Punts Inside 20:".
    return {
        {QStringLiteral("TS_PASSING"), QStringLiteral("Passing"),
            QStringList {QStringLiteral("passes_completed"), QStringLiteral("passes_attempted"),
                QStringLiteral("passes_intercepted"), QStringLiteral("passing_yards"),
                QStringLiteral("passing_touchdowns"), QStringLiteral("longest_pass_completed"),
                QStringLiteral("number_of_times_sacked"), QStringLiteral("yards_lost_by_sacks")}},
        {QStringLiteral("TS_RECEIVING"), QStringLiteral("Receiving"),
            QStringList {QStringLiteral("number_of_receptions"), QStringLiteral("receiving_yards"),
                QStringLiteral("receiving_touchdowns"), QStringLiteral("longest_reception")}},
        {QStringLiteral("TS_RUSHING"), QStringLiteral("Rushing"),
            QStringList {QStringLiteral("rushing_attempts"), QStringLiteral("rushing_net_yards"),
                QStringLiteral("rushing_yards_gained"), QStringLiteral("rushing_yards_lost"),
                QStringLiteral("rushing_touchdowns"), QStringLiteral("longest_rush")}},
        {QStringLiteral("TS_PUNTS"), QStringLiteral("Punts"),
            QStringList {QStringLiteral("number_of_punts"), QStringLiteral("punt_yards"),
                QStringLiteral("longest_punt"), QStringLiteral("punts_blocked"),
                QStringLiteral("punts_resulting_in_touchbacks"), QStringLiteral("punts_resulting_in_fair_catches"),
                QStringLiteral("punts_over_50_yards"), QStringLiteral("punts_inside_20")}},
        {QStringLiteral("TS_KICK_OFF"), QStringLiteral("Kickoff"),
            QStringList {QStringLiteral("number_of_kickoffs"), QStringLiteral("kickoff_yards"),
                QStringLiteral("kickoff_out_of_bounds"), QStringLiteral("kickoff_touchbacks")}},
        {QStringLiteral("TS_FIELD_GOALS"), QStringLiteral("Fieldgoals"),
            QStringList {QStringLiteral("fieldgoals_made"), QStringLiteral("fieldgoals_attempted"),
                QStringLiteral("longest_fieldgoal"), QStringLiteral("fieldgoals_blocked")}},
        {QStringLiteral("TS_PAT"), QStringLiteral("P.A.T."),
            QStringList {QStringLiteral("pat_kick_attempts"), QStringLiteral("pat_kicks_made"),
                QStringLiteral("pat_rushes_attempted"), QStringLiteral("pat_rushes_made"),
                QStringLiteral("pat_passes_attempted"), QStringLiteral("pat_passes_made"),
                QStringLiteral("pat_receptions_attempted"), QStringLiteral("pat_receptions_made"),
                QStringLiteral("pat_turnover_returns_attempted"), QStringLiteral("pat_turnover_returns_made"),
                QStringLiteral("pat_blocked_kick_returns_attempted"), QStringLiteral("pat_blocked_kick_returns_made")}},
        {QStringLiteral("TS_DEFENSE"), QStringLiteral("Defense"),
            QStringList {QStringLiteral("defense_unassisted_tackles"), QStringLiteral("defense_assisted_tackles"),
                QStringLiteral("defense_total_tackles"), QStringLiteral("defense_unassisted_tackles_for_loss"),
                QStringLiteral("defense_assisted_tackles_for_loss"), QStringLiteral("defense_tackles_for_loss_yards"),
                QStringLiteral("defense_sacks"), QStringLiteral("defense_unassisted_sacks"),
                QStringLiteral("defense_assisted_sacks"), QStringLiteral("defense_sack_yards_for_loss"),
                QStringLiteral("defense_pass_breakups"), QStringLiteral("defense_forced_fumbles"),
                QStringLiteral("defense_quarterback_hurries"), QStringLiteral("defense_safties_scored"),
                QStringLiteral("defense_blocked_kicks"), QStringLiteral("defense_fumbles_recovered"),
                QStringLiteral("defense_fumble_returned_yards"), QStringLiteral("defense_interceptions"),
                QStringLiteral("defense_interception_returned_yards")}},
        {QStringLiteral("TS_KICK_RETURNS"), QStringLiteral("Kick Returns"),
            QStringList {QStringLiteral("number_of_kickoff_returns"), QStringLiteral("kickoff_return_yards"),
                QStringLiteral("kickoff_return_touchdowns"), QStringLiteral("longest_kickoff_return")}},
        {QStringLiteral("TS_PUNT_RETURNS"), QStringLiteral("Punt Returns"),
            QStringList {QStringLiteral("number_of_punt_returns"), QStringLiteral("punt_return_yards"),
                QStringLiteral("punt_return_touchdowns"), QStringLiteral("longest_punt_return")}},
        {QStringLiteral("TS_INTERCEPTIONS"), QStringLiteral("Interceptions"),
            QStringList {QStringLiteral("number_of_interception_returns"), QStringLiteral("interception_return_yards"),
                QStringLiteral("interception_return_touchdowns"), QStringLiteral("longest_interception_return")}},
        {QStringLiteral("TS_FUMBLES"), QStringLiteral("Fumbles"),
            QStringList {QStringLiteral("number_of_fumble_returns"), QStringLiteral("fumble_return_yards"),
                QStringLiteral("fumble_return_touchdowns"), QStringLiteral("longest_fumble_return"),
                QStringLiteral("number_of_fumbles"), QStringLiteral("number_of_fumbles_lost")}},
    };
}

// Three sections with 10, 5 and 8 keys, 23 rows in all. The percentages are keys of their own and
// are listed after the counts they relate to. Nothing here computes them from made and attempted
// shots, and they become editable rows like the others.
Sections makeBasketballSections()
{
    // Row order is exactly the order written here, and nothing sorts it later. Field goals
    // therefore show the made count above the attempts, while free throws show the attempts above
    // the made count. Reordering keys moves the rows on screen but leaves their bindings
    // unchanged.
    return {
        {QStringLiteral("TS_POINTS"), QStringLiteral("Points"),
            QStringList {QStringLiteral("total_field_goals"), QStringLiteral("total_field_goals_attempted"),
                QStringLiteral("total_three_point_field_goals"), QStringLiteral("three_point_field_goals_attempted"),
                QStringLiteral("free_throws_attempted"), QStringLiteral("free_throws_made"),
                QStringLiteral("points_scored"), QStringLiteral("field_goal_percentage"),
                QStringLiteral("three_point_percentage"), QStringLiteral("free_throw_percentage")}},
        {QStringLiteral("TS_FOULS"), QStringLiteral("Fouls"),
            QStringList {QStringLiteral("personal_fouls"), QStringLiteral("technical_fouls"),
                QStringLiteral("turnovers"), QStringLiteral("disqualifications"), QStringLiteral("deadball")}},
        {QStringLiteral("TS_PLAYS"), QStringLiteral("Plays"),
            QStringList {QStringLiteral("blocked_shots"), QStringLiteral("steals"), QStringLiteral("assists"),
                QStringLiteral("minutes_played"), QStringLiteral("seconds_played"),
                QStringLiteral("offensive_rebounds"), QStringLiteral("defensive_rebounds"),
                QStringLiteral("total_rebounds")}},
    };
}

// Five sections with 3, 4, 3, 3 and 4 keys, 17 rows in all. The keys start with the name of the
// skill they belong to, so errors can be counted separately as serve_errors, attack_errors,
// set_errors and block_errors. The row labels keep that word, as in "Serve Errors:", and stay
// clear even when the section title is scrolled out of view.
Sections makeVolleyballSections()
{
    // The defense title shares its lookup key with the football table, so one translation has to
    // suit both sports. The keys beneath it differ, with digs and receptions here and tackles and
    // sacks there.
    return {
        {QStringLiteral("TS_SERVE"), QStringLiteral("Serve"),
            QStringList {
                QStringLiteral("serve_aces"), QStringLiteral("serve_errors"), QStringLiteral("serve_attempts")}},
        {QStringLiteral("TS_ATTACK"), QStringLiteral("Attack"),
            QStringList {QStringLiteral("attack_kills"), QStringLiteral("attack_errors"),
                QStringLiteral("attack_attempts"), QStringLiteral("attack_percentage")}},
        {QStringLiteral("TS_SET"), QStringLiteral("Set"),
            QStringList {
                QStringLiteral("set_assists"), QStringLiteral("set_errors"), QStringLiteral("set_total_attempts")}},
        {QStringLiteral("TS_DEFENSE"), QStringLiteral("Defense"),
            QStringList {QStringLiteral("defense_digs"), QStringLiteral("defense_reception_attempts"),
                QStringLiteral("defense_reception_errors")}},
        {QStringLiteral("TS_BLOCK"), QStringLiteral("Block"),
            QStringList {QStringLiteral("block_solo"), QStringLiteral("block_assists"), QStringLiteral("block_errors"),
                QStringLiteral("block_total")}},
    };
}

} // namespace

namespace PlayerStatisticsSections {

// Returns a reference to a list that lives until the program ends, so callers may iterate over it
// or keep it without copying. The lists are const and shared by all callers. Supporting another
// sport takes a builder, a static list and a case in the switch; without the case the mode falls
// through to the empty list.
const QList<PlayerStatisticsSection>& sections(TSSportMode mode)
{
    // The first call builds all six tables, whichever mode it asks for, and later calls only run
    // the switch. C++ guarantees that initialization of a local static happens once, even if
    // several threads make the first call together.
    static const Sections baseball = makeBaseballSections();
    static const Sections lacrosse = makeLacrosseSections();
    static const Sections soccer = makeSoccerSections();
    static const Sections football = makeFootballSections();
    static const Sections basketball = makeBasketballSections();
    static const Sections volleyball = makeVolleyballSections();
    // A lasting empty list is needed because the function returns a reference, and a temporary
    // would be gone by the time the caller read it.
    static const Sections none;
    switch (mode) {
    case TSSportMode::Baseball:
        return baseball;
    case TSSportMode::Lacrosse:
        return lacrosse;
    case TSSportMode::Soccer:
        return soccer;
    case TSSportMode::Football:
        return football;
    case TSSportMode::Basketball:
        return basketball;
    case TSSportMode::Volleyball:
        return volleyball;
    // Any mode without a case above ends here. Callers need no special check, since a loop over
    // the empty list simply does nothing and the statistics view stays blank.
    default:
        return none;
    }
}

} // namespace PlayerStatisticsSections
