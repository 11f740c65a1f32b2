/*
 * Maps the feed's block onto nested structs of byte arrays, so a raw message can be copied
 * straight into FootballContentDataStruct and its fields reached by name. The members are built
 * from single bytes, which need no alignment gaps, and the static_asserts stop the build when an
 * edit to a width or to the order moves the layout. fixedFieldText then turns one field into text,
 * and its template overload takes the width from the array type.
 */
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

// The 2,176-byte block of the Stat Crew football serial feed. Every field is
// a fixed run of bytes with no padding between fields; the s-fields are
// separators and are never read. Only the two team blocks and the two team
// names are read.

using FootballByte = std::uint8_t;

// 1 + 3 + 4 + 4 + 4 = 16 bytes. Start_of_data is byte 0 of the block, the one the parser compares
// with its start byte.
struct FootballHeaderDataStruct {
    FootballByte Start_of_data[1];
    FootballByte s1[3];
    FootballByte frameCount[4];
    FootballByte Size_of_following_data_block[4];
    FootballByte s2[4];
};

// Follows the header at offset 16 and takes 14 bytes, so the visitor's team block begins at 30.
struct FootballContextDataStruct {
    FootballByte Quarter[1], s1[1], Down[1], s2[1], To_go[3], s3[1], Last_clock_time_entered[5], s4[1];
};

// One layout serves both sides: 82 bytes of data and 31 separators make 113, which puts the
// visitor at 30 and the home team at 30 + 113 = 143. Widening a field here moves everything behind
// it twice.
struct FootballTeamDataStruct {
    FootballByte TeamID[8], s1[1];
    FootballByte First_downs[2], s2[1];
    FootballByte First_downs_rushing[2], s3[1];
    FootballByte First_downs_passing[2], s4[1];
    FootballByte First_downs_by_penalty[2], s5[1];
    FootballByte Rush_attempts[2], s6[1];
    FootballByte Rushing_yards[3], s7[1];
    FootballByte Pass_attempts[2], s8[1];
    FootballByte Pass_completions[2], s9[1];
    FootballByte Passes_intercepted[2], s10[1];
    FootballByte Passing_yards[3], s11[1];
    FootballByte Total_number_of_plays[3], s12[1];
    FootballByte Total_offense_yards[3], s13[1];
    FootballByte Average_gain_per_play[4], s14[1];
    FootballByte Kick_returns[2], s15[1];
    FootballByte Kick_return_yards[3], s16[1];
    FootballByte Punt_returns[2], s17[1];
    FootballByte Punt_return_yards[3], s18[1];
    FootballByte Interception_returns[2], s19[1];
    FootballByte Interception_return_yards[3], s20[1];
    FootballByte Fumbles[2], s21[1];
    FootballByte Fumbles_lost[2], s22[1];
    FootballByte Penalties[2], s23[1];
    FootballByte Penalty_yards[3], s24[1];
    FootballByte Punts[2], s25[1];
    FootballByte Punting_yards[3], s26[1];
    FootballByte Possession_time[5], s27[1];
    FootballByte third_down_conversion_attempts[2], s28[1];
    FootballByte third_down_conversions[2], s29[1];
    FootballByte fourth_down_conversion_attempts[2], s30[1];
    FootballByte fourth_down_conversions[2], s31[1];
};

// The four passers start at 143 + 113 = 256 and take 4 * 41 = 164 bytes, so the rushers begin at
// 420.
struct FootballPassingDataStruct {
    FootballByte Visitor_Home[1], s1[1], Uniform_number[2], s12[1], Player_name[15], s3[1], Pass_attempts[2], s4[1],
        Pass_completions[2], s5[1], Pass_interceptions[2], s6[1], Passing_yards[3], s7[1], TD_passes[2], s8[1],
        Longest_pass_completion[3], s9[1];
};

struct FootballRushingDataStruct {
    FootballByte Visitor_Home[1], s1[1], Uniform_number[2], s2[1], Player_name[15], s3[1], Rushing_attempts[2], s4[1],
        Rushing_yards[3], s5[1], TDs_rushing[2], s6[1], Longest_rush[3], s7[1];
};

// As wide as a rushing record, 35 bytes, so exchanging the two types would pass the size checks
// while giving the bytes another meaning.
struct FootballReceivingDataStruct {
    FootballByte Visitor_Home[1], s1[1], Uniform_number[2], s2[1], Player_name[15], s3[1], Receptions[2], s4[1],
        Receiving_yards[3], s5[1], TD_receptions[2], s6[1], Longest_reception[3], s7[1];
};

struct FootballDefenseDataStruct {
    FootballByte Visitor_Home[1], s1[1], Uniform_number[2], s2[1], Player_name[15], s3[1], Unassisted_tackles[2],
        s4[1], Assisted_tackles[2], s5[1], Total_tackles[2], s6[1];
};

// The four fields before the team names take 12 + 22 + 35 + 35 = 104 bytes, so the visitor's name
// is at 1770 + 104 = 1874 and the home name at 1895.
struct FootballExtendedContextDataStruct {
    FootballByte Current_ball_spot[11], s1[1], Drive_information[21], s2[1], Visitor_line_score[34], s3[1],
        Home_line_score[34], s4[1], Visitor_team_name[20], s5[1], Home_team_name[20], s6[1];
};

struct FootballPlayDataStruct {
    FootballByte Play_entry_number[3], s1[1], Narrative_play_text[254], s2[1];
};

// Member order is the order on the wire, because a message is copied over this struct byte for
// byte. Within each kind of record the visitor's entries come before the home team's.
struct FootballContentDataStruct {
    FootballHeaderDataStruct header;
    FootballContextDataStruct footballContext;
    FootballTeamDataStruct Visitor_team_stats;
    FootballTeamDataStruct Home_team_stats;
    FootballPassingDataStruct Visitor_passer_1, Visitor_passer_2, Home_passer_1, Home_passer_2;
    FootballRushingDataStruct Visitor_rusher_1, Visitor_rusher_2, Visitor_rusher_3, Visitor_rusher_4, Visitor_rusher_5;
    FootballRushingDataStruct Home_rusher_1, Home_rusher_2, Home_rusher_3, Home_rusher_4, Home_rusher_5;
    FootballReceivingDataStruct Visitor_receiving[10];
    FootballReceivingDataStruct Home_receiving[10];
    FootballDefenseDataStruct Visitor_defense[5];
    FootballDefenseDataStruct Home_defense[5];
    FootballExtendedContextDataStruct Additional_game_context_info;
    FootballPlayDataStruct Last_play_narrative;
    // At offset 2175, the last byte of the block, which the parser compares with its end byte.
    FootballByte End_of_data_signal[1];
};

static_assert(sizeof(FootballHeaderDataStruct) == 16);
static_assert(sizeof(FootballContextDataStruct) == 14);
static_assert(sizeof(FootballTeamDataStruct) == 113);
static_assert(sizeof(FootballPassingDataStruct) == 41);
static_assert(sizeof(FootballRushingDataStruct) == 35);
static_assert(sizeof(FootballReceivingDataStruct) == 35);
static_assert(sizeof(FootballDefenseDataStruct) == 30);
static_assert(sizeof(FootballExtendedContextDataStruct) == 146);
static_assert(sizeof(FootballPlayDataStruct) == 259);
static_assert(sizeof(FootballContentDataStruct) == 2176);
// Offsets are pinned as well as sizes, because reordering the members leaves the total at 2176.
static_assert(offsetof(FootballContentDataStruct, Home_team_stats) == 143);
static_assert(offsetof(FootballContentDataStruct, Visitor_defense) == 1470);
static_assert(offsetof(FootballContentDataStruct, Additional_game_context_info) == 1770);
static_assert(offsetof(FootballContentDataStruct, End_of_data_signal) == 2175);

// One field as text: the bytes up to the first zero byte, each byte the
// character of that code (0xE9 is "é"); nothing trimmed. A field whose first
// byte is zero is absent.
std::optional<QString> fixedFieldText(const FootballByte* field, std::size_t width);

// Takes part only while the argument is still an array: Visitor_team_name gives a Width of 20. A
// field that has decayed to a pointer has lost its width and needs the two-argument form.
template <std::size_t Width>
std::optional<QString> fixedFieldText(const FootballByte (&field)[Width])
{
    return fixedFieldText(field, Width);
}
