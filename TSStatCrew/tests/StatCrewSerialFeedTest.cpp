// The football serial feed: blocks into games, and the road from a serial line.

#include "FootballSerialParser.h"
#include "StatCrewController.h"
#include "StatCrewFootball.h"

#include "TSApplicationCommands.h"
#include "TSProtocolParser.h"
#include "TSScoreboardParsers.h"
#include "TSSerialHardwareCommunicator.h"

#include "TSTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace {

// Offsets count from the start byte at 0. Both teams' statistics use the same layout, 113 bytes
// apart, so a field offset such as 41 is added to either base.
constexpr int kVisitorStats = 30;
constexpr int kHomeStats = 143;
// The two names lie 21 bytes apart: 20 bytes of text and one separator.
constexpr int kVisitorName = 1874;
constexpr int kHomeName = 1895;

// A framed block, zero everywhere else.
QByteArray block()
{
    // Zero bytes mean "no value", so a test sees values only in the fields it fills.
    QByteArray data(FootballSerialParser::kBlockSize, '\0');
    data[0] = 0x02;
    data[FootballSerialParser::kBlockSize - 1] = 0x03;
    return data;
}

// Overwrites as many bytes as it inserts, so the block keeps its size as long as the value ends
// inside it. Nothing is terminated or padded; the zeros around it end a short value.
void put(QByteArray& data, int offset, const QByteArray& value) { data.replace(offset, value.size(), value); }

// Returns null for a message that is refused, and checks that the callback still came exactly
// once. The result is returned straight away, so the callback has to run inside
// parseSerialFootballData().
std::shared_ptr<StatCrewFootballGame> gameOf(const QByteArray& message)
{
    std::shared_ptr<StatCrewFootballGame> result;
    int calls = 0;
    StatCrewController().parseSerialFootballData(message, [&](std::shared_ptr<StatCrewFootballGame> game) {
        result = std::move(game);
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    return result;
}

// Gives null when the team has no totals or those of another sport, so callers assert on it before
// going further.
StatCrewFootballTotals* feedTotalsOf(const std::shared_ptr<StatCrewTeam>& team)
{
    return dynamic_cast<StatCrewFootballTotals*>(team->totals.get());
}

StatCrewText feedText(const char* value) { return QString::fromUtf8(value); }

} // namespace

// The visitor's statistics and name come first in the block, yet the game lists the home team
// first. Every value stays text as sent, so " 9" keeps its leading blank.
TEST(StatCrewSerialFeed, aBlockGivesTheHomeTeamFirstWithIdNameAndTotals)
{
    QByteArray data = block();
    put(data, kVisitorName, "VISITORS");
    put(data, kHomeName, "HOME");
    put(data, kHomeStats + 0, "HCC");              // TeamID
    put(data, kHomeStats + 15, " 9");              // First_downs_passing
    put(data, kHomeStats + 18, " 2");              // First_downs_by_penalty
    put(data, kHomeStats + 21, "31");              // Rush_attempts
    put(data, kHomeStats + 37, "236");             // Passing_yards
    put(data, kHomeStats + 41, "123");             // Total_number_of_plays
    put(data, kHomeStats + 49, " 6.1");            // Average_gain_per_play
    put(data, kHomeStats + 78, "01");              // Fumbles_lost
    put(data, kHomeStats + 84, "45");              // Penalty_yards
    put(data, kHomeStats + 95, "31:12");           // Possession_time
    put(data, kHomeStats + 110, "1");              // fourth_down_conversions
    // Filled on purpose, so that the null kickReturn checked at the end means the field is skipped
    // and not merely empty.
    put(data, kHomeStats + 54, "99");              // Kick_returns: not read
    // Eight letters fill the field completely, so only its fixed width can end the value. The zero
    // byte behind them is the separator.
    put(data, kVisitorStats + 0, QByteArray(8, 'V')); // a TeamID without a zero byte
    // Fills bytes 256 to 1469 with digits. The last home field used above is at 143 + 110 = 253
    // and the names start at 1874, so nothing that is read gets overwritten.
    put(data, 256, QByteArray(1470 - 256, '7'));  // passers, rushers, receivers: not read

    const auto game = gameOf(data);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->sportType, SportType::Football);
    EXPECT_EQ(game->gameID, std::nullopt);
    ASSERT_EQ(game->teams.size(), 2);
    const auto& home = game->teams[0];
    const auto& visitor = game->teams[1];
    EXPECT_EQ(home->name, feedText("HOME"));
    EXPECT_TRUE(home->isHomeTeam);
    EXPECT_EQ(visitor->name, feedText("VISITORS"));
    EXPECT_FALSE(visitor->isHomeTeam);
    EXPECT_EQ(home->teamid, feedText("HCC"));
    EXPECT_EQ(visitor->teamid, feedText("VVVVVVVV")) << "the separator after the field is not part of it";
    EXPECT_TRUE(home->players.isEmpty());
    EXPECT_EQ(home->record, std::nullopt);

    auto* totals = feedTotalsOf(home);
    ASSERT_TRUE(totals && totals->firstDowns && totals->rushing && totals->passing && totals->fumbles
                && totals->penalties && totals->misc && totals->conversions);
    EXPECT_EQ(totals->offensivePlays, feedText("123"));
    EXPECT_EQ(totals->offensiveAverage, feedText(" 6.1"));
    // The record exists but the feed gives no value for this member, so it stays nullopt. The same
    // goes for the total of first downs and the rushing gain below.
    EXPECT_EQ(totals->offensiveYards, std::nullopt);
    EXPECT_EQ(totals->firstDowns->firstDownsPassing, feedText(" 9"));
    EXPECT_EQ(totals->firstDowns->firstDownsByPenalty, feedText(" 2"));
    EXPECT_EQ(totals->firstDowns->totalFirstDowns, std::nullopt);
    EXPECT_EQ(totals->rushing->rush_att, feedText("31"));
    EXPECT_EQ(totals->rushing->rush_gain, std::nullopt);
    EXPECT_EQ(totals->passing->pass_yds, feedText("236"));
    EXPECT_EQ(totals->fumbles->fumbles_lost, feedText("01"));
    EXPECT_EQ(totals->penalties->yardsPenalized, feedText("45"));
    EXPECT_EQ(totals->misc->timeOfPossession, feedText("31:12"));
    EXPECT_EQ(totals->conversions->successfulForthDownConversions, feedText("1"));
    // Groups for which nothing is taken from the block are not created at all, so these pointers
    // stay null.
    EXPECT_FALSE(totals->kickReturn);
    EXPECT_FALSE(totals->receiving);
}

// Each byte becomes the character with the same number, so 0xE9 gives U+00E9 and is not taken as
// part of a UTF-8 sequence. Spaces are not trimmed, and a field that begins with a zero byte gives
// nullopt.
TEST(StatCrewSerialFeed, namesAreBytesAsCharacters)
{
    struct Row {
        const char* name;
        QByteArray field; // the 20 bytes of the home name and the separator after it
        StatCrewText expected;
    } rows[] = {
        {"Latin-1 byte", QByteArray("Caf\xe9", 4), QStringLiteral("Caf\u00e9")},
        {"control byte", QByteArray("A\x7f", 2), QStringLiteral("A\u007f")},
        {"spaces", QByteArray(20, ' '), QString(20, QLatin1Char(' '))},
        {"full width", QByteArray("ABCDEFGHIJKLMNOPQRSTX"), QStringLiteral("ABCDEFGHIJKLMNOPQRST")},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const Row& row : rows) {
        // A fresh block for each row, so that a short name is not followed by the rest of a longer
        // one. In the full-width row the 21st byte, X, lands on the separator at 1895 + 20 = 1915
        // and must not be read.
        QByteArray data = block();
        put(data, kHomeName, row.field);
        const auto game = gameOf(data);
        ASSERT_TRUE(game) << row.name;
        EXPECT_EQ(game->teams[0]->name, row.expected) << row.name;
    }
}

TEST(StatCrewSerialFeed, onlyOneFramedBlockIsRead)
{
    QByteArray full = block();
    put(full, kHomeName, "HOME");
    put(full, kHomeStats, "HCC");
    // The unchanged block has to be accepted first. Otherwise the refusals below could have some
    // other cause than the one change each row makes.
    ASSERT_TRUE(gameOf(full));

    QByteArray badStart = full;
    badStart[0] = 0x01;
    QByteArray badEnd = full;
    badEnd[FootballSerialParser::kBlockSize - 1] = 0x00;
    // The second and third rows start and end with the right bytes and differ only in length: 501
    // bytes, and one byte more than a block. They show that the size is checked as well as the
    // frame.
    struct Row {
        const char* name;
        QByteArray message;
    } rows[] = {
        {"10 bytes after a full block", full.left(10)},
        {"cut at an inner end byte", full.left(500) + char(0x03)},
        {"one byte long", full + char(0x03)},
        {"wrong start byte", badStart},
        {"wrong end byte", badEnd},
        {"empty", QByteArray()},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(gameOf(row.message)) << row.name;
}

namespace {

// A pseudo-terminal: the test writes on the master, the communicator reads
// the slave.
struct Pty {
    // On failure the constructor returns early and slavePath stays empty, which is what the test
    // checks. The slave has to be granted and unlocked before it can be opened.
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        slavePath = QString::fromLocal8Bit(::ptsname(master));
        // Holds the slave open for the life of the object, so the line does not hang up when the
        // communicator opens or closes its own end. O_NOCTTY keeps it from becoming the
        // controlling terminal of the test process.
        keepOpen = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    // A descriptor of -1 was never opened, so a half-built object closes only what it has.
    ~Pty()
    {
        if (keepOpen >= 0)
            ::close(keepOpen);
        if (master >= 0)
            ::close(master);
    }
    bool write(const QByteArray& data) const
    {
        qsizetype done = 0;
        // A terminal may take fewer bytes than offered, so the loop goes on from where the last
        // write stopped.
        while (done < data.size()) {
            const ssize_t n = ::write(master, data.constData() + done, size_t(data.size() - done));
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    int master = -1;
    int keepOpen = -1;
    QString slavePath;
};

// The road of the feed: every frame of the line goes to the reader's serial
// entry, and each game that results is kept.
class FeedDelegate : public TSProtocolParserDelegate {
public:
    QVariant executeApplicationCommand(const QString& command, const TSCommandParams& params) override
    {
        if (command != TSApplicationCommandRawData)
            return {};
        StatCrewController().parseSerialFootballData(
            params.value(TSApplicationCommandRawDataParamData).toByteArray(),
            [this](std::shared_ptr<StatCrewFootballGame> game) {
                std::lock_guard<std::mutex> guard(lock);
                // Null games are kept too. A refused frame therefore still adds an entry and would
                // upset the count of two in the test.
                results.append(std::move(game));
            });
        return {};
    }
    // Copies the list under the lock, so the caller can look through it while further games are
    // appended from another thread.
    QList<std::shared_ptr<StatCrewFootballGame>> snapshot()
    {
        std::lock_guard<std::mutex> guard(lock);
        return results;
    }

private:
    std::mutex lock;
    QList<std::shared_ptr<StatCrewFootballGame>> results;
};

} // namespace

TEST(StatCrewSerialFeed, blocksFromASerialLineBecomeGames)
{
    Pty pty;
    ASSERT_FALSE(pty.slavePath.isEmpty());
    auto parser = std::make_shared<TSProtocolParserStatCrew>();
    auto delegate = std::make_shared<FeedDelegate>();
    parser->setDelegate(delegate);
    auto serial = std::make_shared<TSSerialHardwareCommunicator>();
    serial->setDevicePath(pty.slavePath);
    parser->setHardwareCommunicator(serial);
    serial->setParser(parser);
    // Has to follow setParser() and come before activate(): it passes the parser's line settings
    // on, and the test itself never sets the speed of 19200.
    serial->applyParserPreferences();
    EXPECT_EQ(serial->speed(), 19200);
    serial->activate();
    ASSERT_TRUE(serial->isActive());

    QByteArray first = block();
    put(first, kHomeName, "HOME");
    put(first, kVisitorName, "VISITORS");
    // A binary frame count and block size that hold the start and end bytes.
    put(first, 4, QByteArray("\x00\x00\x03\x02", 4));
    put(first, 8, QByteArray("\x00\x00\x08\x03", 4));
    QByteArray second = block();
    put(second, kHomeName, "Harbor City");
    put(second, kHomeStats + 41, "077");

    // Two stray bytes precede the first start byte and must be skipped, and the second block
    // follows the first with no gap.
    const QByteArray stream = QByteArray("\x7f\x7f", 2) + first + second;
    // Sends the stream in pieces that do not match the blocks: the first carries the 2 stray bytes
    // and 510 bytes of block one. The reader has to join the pieces, and it gets time to drain the
    // line after each one.
    for (qsizetype at = 0; at < stream.size(); at += 512) {
        ASSERT_TRUE(pty.write(stream.mid(at, 512)));
        TSTestSupport::processEventsFor(2);
    }
    // Waits for at least two results, then goes on handling events, so that a surplus frame would
    // show up in the exact count below.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate->snapshot().size() >= 2; }));
    TSTestSupport::processEventsFor(50);
    const auto games = delegate->snapshot();
    ASSERT_EQ(games.size(), 2);
    ASSERT_TRUE(games[0]) << "an inner end byte does not cut the block";
    EXPECT_EQ(games[0]->teams[0]->name, feedText("HOME"));
    EXPECT_EQ(games[0]->teams[1]->name, feedText("VISITORS"));
    ASSERT_TRUE(games[1]);
    EXPECT_EQ(games[1]->teams[0]->name, feedText("Harbor City"));
    EXPECT_EQ(feedTotalsOf(games[1]->teams[0])->offensivePlays, feedText("077"));
    // Stops the reading while the terminal is still open.
    serial->deactivate();
}
