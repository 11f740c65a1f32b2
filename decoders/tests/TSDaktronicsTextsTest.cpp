// The texts a decoder keeps of the Daktronics record are made again whenever
// a frame rewrote their cell, by this decoder or by another one that shares
// the record: every slice sends what the whole record says.

#include "DecoderTestSupport.h"

#include "TSFootballDeviceDataController.h"
#include "TSVolleyballDeviceDataController.h"

using namespace DecoderTest;

namespace {

class DaktronicsTexts : public DecoderFixture {};

TEST_F(DaktronicsTexts, RewrittenCellsAreSentAnew)
{
    makeDecoder(5);
    const struct {
        int start;
        const char* text;
        const char* name;
        const char* value;
    } rows[] = {
        {107, "  45", "setTeamOneScoreIfNeedsUpdate", "45"},
        {0, "12:34", "setTeamOneScoreIfNeedsUpdate", "45"},
        {109, "46", "setTeamOneScoreIfNeedsUpdate", "46"},
        {0, "12:33", "setTeamOneScoreIfNeedsUpdate", "46"},
        {200, "  24z   ", "setShotClockIfNeedsUpdate", "  24   "},
        // A clock comes only from the slice that carries it.
        {0, "12:32", "setShotClockIfNeedsUpdate", ""},
        {203, "3", "setShotClockIfNeedsUpdate", "  23   "},
        {258, "12304", "setLastPlayerNumber:foul:points:", "12|3|04"},
        {0, "12:31", "setLastPlayerNumber:foul:points:", "12|3|04"},
        {261, "11", "setLastPlayerNumber:foul:points:", "12|3|11"},
        {0, "12:30", "setGameTimeIfNeedsUpdate", "12:30"},
    };
    for (const auto& row : rows) {
        decode("Daktronics", daktronicsRTDFrame(row.start, row.text));
        EXPECT_EQ(receiver.last(row.name), row.value) << row.start << " " << row.text;
    }
}

TEST_F(DaktronicsTexts, SharedRecordsAreSeenThroughEveryDecoder)
{
    for (const qint64 sport : {qint64(4), qint64(8)}) {
        if (sport == 4)
            TSFootballDeviceDataController::resetDaktronicsRecord();
        else
            TSVolleyballDeviceDataController::resetDaktronicsRecord();
        auto other = TSSportDeviceDataController::deviceForSport(sport, *defaults);
        RecordingReceiver otherReceiver;
        other->setDataReceiver(&otherReceiver);
        makeDecoder(sport);

        decode("Daktronics", daktronicsRTDFrame(107, "   7  13"));
        decode("Daktronics", daktronicsRTDFrame(0, "12:34"));
        // The other decoder rewrites the score; this one's next slice shows it.
        other->interpretFrame("Daktronics", daktronicsRTDFrame(107, "  21"));
        decode("Daktronics", daktronicsRTDFrame(0, "12:33"));
        EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "21") << sport;
        EXPECT_EQ(receiver.last("setTeamTwoScoreIfNeedsUpdate"), "13") << sport;
        // And a record set back to its start sends nothing of the old game.
        if (sport == 4)
            TSFootballDeviceDataController::resetDaktronicsRecord();
        else
            TSVolleyballDeviceDataController::resetDaktronicsRecord();
        decode("Daktronics", daktronicsRTDFrame(0, "15:00"));
        EXPECT_EQ(callsText(receiver), "setGameTimeIfNeedsUpdate=15:00") << sport;
    }
}

} // namespace
