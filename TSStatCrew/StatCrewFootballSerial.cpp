// Football records built from a block of the serial feed.

#include "FootballSerialData.h"
#include "StatCrewFootball.h"

namespace {

// Copies the four texts without converting them, so a value from the feed has the same type as one
// read from an attribute.
FootballFirstDowns firstDownsFrom(const FootballTeamDataStruct& block)
{
    // The braces start the group with its texts empty, so a member that isn't assigned reads as
    // not given. The helpers below depend on this where the block covers only part of a group.
    FootballFirstDowns group{};
    group.totalFirstDowns = fixedFieldText(block.First_downs);
    group.firstDownsRushing = fixedFieldText(block.First_downs_rushing);
    group.firstDownsPassing = fixedFieldText(block.First_downs_passing);
    group.firstDownsByPenalty = fixedFieldText(block.First_downs_by_penalty);
    return group;
}

FootballPenalties penaltiesFrom(const FootballTeamDataStruct& block)
{
    FootballPenalties group{};
    group.totalPenalties = fixedFieldText(block.Penalties);
    group.yardsPenalized = fixedFieldText(block.Penalty_yards);
    return group;
}

// Conversions and attempts lie in separate fields of the block and are matched by name; swapping
// them would still compile.
FootballConversions conversionsFrom(const FootballTeamDataStruct& block)
{
    FootballConversions group{};
    group.successfulThirdDownConversions = fixedFieldText(block.third_down_conversions);
    group.attemptedThirdDownConversions = fixedFieldText(block.third_down_conversion_attempts);
    group.successfulForthDownConversions = fixedFieldText(block.fourth_down_conversions);
    group.attemptedForthDownConversions = fixedFieldText(block.fourth_down_conversion_attempts);
    return group;
}

// Sets two of the six members; gain, loss, touchdowns and longest run remain empty.
FootballRushing rushingFrom(const FootballTeamDataStruct& block)
{
    FootballRushing group{};
    group.rush_att = fixedFieldText(block.Rush_attempts);
    group.rush_yds = fixedFieldText(block.Rushing_yards);
    return group;
}

// Sets four of the eight members. Touchdowns, longest pass and both sack values remain empty.
FootballPassing passingFrom(const FootballTeamDataStruct& block)
{
    FootballPassing group{};
    group.pass_comp = fixedFieldText(block.Pass_completions);
    group.pass_att = fixedFieldText(block.Pass_attempts);
    group.pass_int = fixedFieldText(block.Passes_intercepted);
    group.pass_yds = fixedFieldText(block.Passing_yards);
    return group;
}

FootballFumbles fumblesFrom(const FootballTeamDataStruct& block)
{
    FootballFumbles group{};
    group.fumbles_no = fixedFieldText(block.Fumbles);
    group.fumbles_lost = fixedFieldText(block.Fumbles_lost);
    return group;
}

} // namespace

// Starts from the default team, whose name is "Team Name", and replaces only the id.
// initWithDataStruct sets the real name afterwards.
std::shared_ptr<StatCrewFootballTeam> StatCrewFootballTeam::initWithTeamDataStruct(const FootballTeamDataStruct& block)
{
    auto team = std::make_shared<StatCrewFootballTeam>();
    team->teamid = fixedFieldText(block.TeamID);
    return team;
}

// Called once for each side with that side's part of the message. The average comes from its own
// field and is not worked out from yards and plays.
std::shared_ptr<StatCrewFootballTotals> StatCrewFootballTotals::initWithTeamDataStruct(
    const FootballTeamDataStruct& block)
{
    auto totals = std::make_shared<StatCrewFootballTotals>();
    totals->offensivePlays = fixedFieldText(block.Total_number_of_plays);
    totals->offensiveYards = fixedFieldText(block.Total_offense_yards);
    totals->offensiveAverage = fixedFieldText(block.Average_gain_per_play);
    // The groups are assigned without a condition, so they are present even if their fields carry
    // no value. Here presence says only that the feed covers the group.
    totals->firstDowns = firstDownsFrom(block);
    totals->penalties = penaltiesFrom(block);
    totals->conversions = conversionsFrom(block);
    // Built in place as it has a single value; the copy into the optional makes the group present.
    FootballMisc misc{};
    misc.timeOfPossession = fixedFieldText(block.Possession_time);
    totals->misc = misc;
    totals->rushing = rushingFrom(block);
    totals->passing = passingFrom(block);
    totals->fumbles = fumblesFrom(block);
    return totals;
}

// The result shares ownership of its teams and totals. Which side is home follows from the part of
// the block that is read, not from a flag in the data.
std::shared_ptr<StatCrewFootballGame> StatCrewFootballGame::initWithDataStruct(const FootballContentDataStruct& block)
{
    auto game = std::make_shared<StatCrewFootballGame>();
    const FootballExtendedContextDataStruct& context = block.Additional_game_context_info;

    // The same part of the block is read twice, here for the id and below for the totals. Passing
    // the other side's part to one of the calls would mix the two teams without an error.
    auto home = StatCrewFootballTeam::initWithTeamDataStruct(block.Home_team_stats);
    home->isHomeTeam = true;
    home->name = fixedFieldText(context.Home_team_name);
    home->totals = StatCrewFootballTotals::initWithTeamDataStruct(block.Home_team_stats);
    game->teams.append(home);

    // isHomeTeam is not assigned for this team and keeps the value it was constructed with.
    auto visitor = StatCrewFootballTeam::initWithTeamDataStruct(block.Visitor_team_stats);
    visitor->name = fixedFieldText(context.Visitor_team_name);
    visitor->totals = StatCrewFootballTotals::initWithTeamDataStruct(block.Visitor_team_stats);
    game->teams.append(visitor);
    return game;
}
