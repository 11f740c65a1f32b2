// Daktronics real-time data in every sport's decoder: only sound frames reach
// the record, and a cell the console has not written yet is never sent.

#include "DecoderTestSupport.h"
#include "SportDecoderFrames.h"

#include "TSBaseballDeviceDataController.h"
#include "TSBasketballDeviceDataController.h"
#include "TSFootballDeviceDataController.h"
#include "TSLacrosseDeviceDataController.h"
#include "TSSoccerDeviceDataController.h"
#include "TSVolleyballDeviceDataController.h"

#include <functional>

using namespace DecoderTest;
using SportDecoderFrames::DecoderLog;

namespace {

struct Sport {
    const char* name;
    qint64 sportMode;
    // The record as the decoder keeps it.
    std::function<QByteArray(TSSportDeviceDataController&)> record;
    // Back to a record no frame has written (the shared records of a sport).
    std::function<void()> reset;
};

const QList<Sport>& sports()
{
    static const QList<Sport> list = {
        {"basketball", 5, [](TSSportDeviceDataController& d) { return static_cast<TSBasketballDeviceDataController&>(d).daktronicsData(); }, [] {}},
        {"lacrosse", 2, [](TSSportDeviceDataController& d) { return static_cast<TSLacrosseDeviceDataController&>(d).daktronicsData(); }, [] {}},
        {"football", 4, [](TSSportDeviceDataController&) { return TSFootballDeviceDataController::daktronicsData(); },
         [] { TSFootballDeviceDataController::resetDaktronicsRecord(); }},
        {"baseball", 1, [](TSSportDeviceDataController&) { return TSBaseballDeviceDataController::daktronicsData(); },
         [] { TSBaseballDeviceDataController::resetDaktronicsRecord(); }},
        {"soccer", 3, [](TSSportDeviceDataController&) { return TSSoccerDeviceDataController::daktronicsData(); },
         [] { TSSoccerDeviceDataController::resetDaktronicsRecord(); }},
        {"volleyball", 8, [](TSSportDeviceDataController&) { return TSVolleyballDeviceDataController::daktronicsData(); },
         [] { TSVolleyballDeviceDataController::resetDaktronicsRecord(); }},
    };
    return list;
}

QByteArray resummed(const QByteArray& frame) { return withDaktronicsChecksum(frame); }

struct Fault {
    const char* name;
    std::function<QByteArray(const QByteArray&)> apply;
};

const QList<Fault>& faults()
{
    static const QList<Fault> list = {
        {"wrong checksum", [](QByteArray f) { f[f.size() - 2] = f[f.size() - 2] == '0' ? '1' : '0'; return f; }},
        {"prefix 003210", [](QByteArray f) { return resummed(f.replace(1, 6, "003210")); }},
        {"no STX", [](QByteArray f) { return resummed(f.remove(11, 1)); }},
        {"STX replaced", [](QByteArray f) { f[11] = ' '; return resummed(f); }},
        {"no EOT", [](QByteArray f) {
             f.remove(f.size() - 4, 1);
             return f;
         }},
        {"text byte 0x1F", [](QByteArray f) { return resummed(f.insert(12, '\x1f')); }},
        {"text byte 0x7F", [](QByteArray f) { return resummed(f.insert(12, '\x7f')); }},
        {"text byte 0xC3", [](QByteArray f) { return resummed(f.insert(12, '\xc3')); }},
        {"start 00x9", [](QByteArray f) { return resummed(f.replace(7, 4, "00x9")); }},
        {"start with a blank", [](QByteArray f) { return resummed(f.replace(7, 4, " 039")); }},
        {"lower-case checksum", [](QByteArray f) {
             f.replace(f.size() - 3, 2, f.mid(f.size() - 3, 2).toLower());
             return f;
         }},
        {"checksum of text and EOT only", [](QByteArray f) {
             unsigned sum = 0;
             for (qsizetype i = 12; i <= f.size() - 4; ++i)
                 sum += quint8(f[i]);
             f.replace(f.size() - 3, 2, QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0'));
             return f;
         }},
    };
    return list;
}

} // namespace

using DaktronicsFrames = DecoderFixture;

TEST_F(DaktronicsFrames, OnlySoundFramesReachTheRecord)
{
    QLoggingCategory::setFilterRules(QStringLiteral("decoders.warning=false"));
    // The shortest frame (25 bytes on the line, 16 from SOH) and a time of day.
    const QByteArray minimum = daktronicsRTDFrame(0, "");
    const QByteArray timeOfDay = daktronicsRTDFrame(39, "07:05:00");
    ASSERT_EQ(daktronicsRTDLine(0, "").size(), 25);
    ASSERT_EQ(minimum.mid(minimum.size() - 3, 2), "6E");
    ASSERT_EQ(timeOfDay.mid(timeOfDay.size() - 3, 2), "1A");

    for (const Sport& sport : sports()) {
        sport.reset();
        makeDecoder(sport.sportMode);
        EXPECT_TRUE(decoder->handleDaktronicsSerialMessage(minimum)) << sport.name;
        EXPECT_TRUE(decoder->handleDaktronicsSerialMessage(timeOfDay)) << sport.name;
        const QByteArray applied = sport.record(*decoder);
        EXPECT_EQ(applied.mid(39, 8), "07:05:00") << sport.name;

        for (const QByteArray& valid : {minimum, timeOfDay}) {
            for (const Fault& fault : faults()) {
                const QByteArray bad = fault.apply(valid);
                ASSERT_NE(bad, valid) << fault.name;
                receiver.clear();
                EXPECT_FALSE(decoder->handleDaktronicsSerialMessage(bad)) << sport.name << ": " << fault.name;
                EXPECT_TRUE(receiver.isEmpty()) << sport.name << ": " << fault.name;
                EXPECT_EQ(sport.record(*decoder), applied) << sport.name << ": " << fault.name;
            }
        }
    }
    QLoggingCategory::setFilterRules(QString());
}

TEST_F(DaktronicsFrames, DroppedFramesAreLoggedRateLimited)
{
    makeDecoder(5);
    QByteArray bad = daktronicsRTDFrame(0, "12:34");
    bad[bad.size() - 2] = bad[bad.size() - 2] == '0' ? '1' : '0';
    DecoderLog log;
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(decode("Daktronics", bad).isEmpty());
    const QStringList lines = log.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LE(lines.size(), TSDecoderLogLimiter::kLinesPerWindow);
    EXPECT_TRUE(lines.first().startsWith("dropped Daktronics frame (checksum is not ")) << lines.first().toStdString();
}

TEST_F(DaktronicsFrames, UnwrittenCellsAreNotSent)
{
    // Each row: the slices since the record was new, and what the last one sends.
    const struct {
        const char* sport;
        QList<std::pair<int, QByteArray>> slices;
        const char* calls;
    } rows[] = {
        // No score "0", no guest possession from the zero bytes at 209 and 215.
        {"basketball", {{0, "12:34"}}, "setGameTimeIfNeedsUpdate=12:34"},
        // The clock comes only from the slice that carries it.
        {"basketball", {{0, "12:34"}, {107, "  45"}}, "setTeamOneScoreIfNeedsUpdate=45"},
        // Both possession indicators spaces: no team has possession.
        {"basketball", {{209, "       "}}, "clearTeamPossessionIfNeedsUpdate"},
        {"basketball", {{209, "      >"}}, "setTeamPossessionIfNeedsUpdate=true"},
        {"football", {{0, "12:34"}}, "setGameTimeIfNeedsUpdate=12:34"},
        {"football", {{121, " 3"}}, "setTeamOneTimeOutsIfNeedsUpdate=3"},
        {"lacrosse", {{0, "12:34"}}, "setGameTimeIfNeedsUpdate=12:34"},
        {"soccer", {{107, "   2"}}, "setTeamOneScoreIfNeedsUpdate=2"},
        // The guest score stays the screen's, not "0".
        {"baseball", {{107, "  12"}}, "setTeamOneScoreIfNeedsUpdate=12"},
        {"volleyball", {{0, "12:34"}}, "setGameTimeIfNeedsUpdate=12:34"},
    };
    for (const auto& row : rows) {
        const Sport* sport = nullptr;
        for (const Sport& s : sports())
            if (QLatin1String(s.name) == QLatin1String(row.sport))
                sport = &s;
        ASSERT_TRUE(sport);
        sport->reset();
        makeDecoder(sport->sportMode);
        for (const auto& [start, text] : row.slices)
            decode("Daktronics", daktronicsRTDFrame(start, text));
        EXPECT_EQ(callsText(receiver), row.calls) << row.sport;
    }
}

// The clocks run on their own between slices: a slice of other cells never
// sends the console's last clock again (a fouls-only slice would set a
// running 12:15 back to 12:33). The other cells are sent from the whole
// record as before.
TEST_F(DaktronicsFrames, ASliceWithoutAClockCellSendsNoClock)
{
    struct Row {
        const char* sport;
        int clockAt;
        const char* clock;
        const char* call;
    };
    const Row rows[] = {
        {"basketball", 0, "12:33", "setGameTimeIfNeedsUpdate"},
        {"basketball", 31, "   0:30 ", "setTimeOutTimeIfNeedsUpdate"},
        {"basketball", 200, "  24    ", "setShotClockIfNeedsUpdate"},
        {"football", 0, "12:33", "setGameTimeIfNeedsUpdate"},
        {"football", 200, "25      ", "setAuxTimeIfNeedsUpdate"},
        {"lacrosse", 0, "12:33", "setGameTimeIfNeedsUpdate"},
        {"soccer", 0, "12:33", "setGameTimeIfNeedsUpdate"},
        {"volleyball", 0, "12:33", "setGameTimeIfNeedsUpdate"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.sport) + " " + row.call);
        const Sport* sport = nullptr;
        for (const Sport& s : sports())
            if (QLatin1String(s.name) == QLatin1String(row.sport))
                sport = &s;
        ASSERT_TRUE(sport);
        sport->reset();
        makeDecoder(sport->sportMode);
        decode("Daktronics", daktronicsRTDFrame(row.clockAt, row.clock));
        EXPECT_EQ(receiver.values(row.call), QStringList{QString::fromLatin1(row.clock)});
        // A score slice: the score from the record, no clock.
        receiver.clear();
        decode("Daktronics", daktronicsRTDFrame(107, "  45  38"));
        EXPECT_FALSE(receiver.has(row.call)) << callsText(receiver);
        EXPECT_FALSE(receiver.calls().filter("Score").isEmpty()) << callsText(receiver);
        // A slice that writes the clock cell again sends it, also unchanged.
        receiver.clear();
        decode("Daktronics", daktronicsRTDFrame(row.clockAt, row.clock));
        EXPECT_EQ(receiver.values(row.call), QStringList{QString::fromLatin1(row.clock)});
    }
}
