// One 2,176-byte block of the Stat Crew football serial feed: parsed alone,
// and parsed and applied to a football game kept from block to block, as the
// feed does at every message.

#include "FootballData.h"
#include "FootballSerialParser.h"
#include "SportDataRegistration.h"
#include "StatCrewController.h"
#include "StatCrewFootball.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kVisitorStats = 30;
constexpr int kHomeStats = 143;
constexpr int kVisitorName = 1874;
constexpr int kHomeName = 1895;

void put(QByteArray& data, int offset, const QByteArray& value) { data.replace(offset, value.size(), value); }

void fillTeam(QByteArray& data, int at, const QByteArray& id, int seed)
{
    auto number = [seed](int value, int width) {
        return QByteArray::number(value + seed).rightJustified(width, ' ', true);
    };
    put(data, at + 0, id);              // team id
    put(data, at + 9, number(18, 2));   // first downs
    put(data, at + 12, number(7, 2));   // first downs rushing
    put(data, at + 15, number(9, 2));   // first downs passing
    put(data, at + 18, number(2, 2));   // first downs by penalty
    put(data, at + 21, number(31, 2));  // rush attempts
    put(data, at + 24, number(142, 3)); // rushing yards
    put(data, at + 34, number(1, 2));   // passes intercepted
    put(data, at + 37, number(236, 3)); // passing yards
    put(data, at + 41, number(64, 3));  // plays
    put(data, at + 49, " 6.1");         // average gain per play
    put(data, at + 78, number(1, 2));   // fumbles lost
    put(data, at + 84, number(45, 3));  // penalty yards
    put(data, at + 95, "31:12");        // possession time
    put(data, at + 110, number(1, 2));  // fourth down conversions
}

QByteArray footballBlock(int seed)
{
    QByteArray data(FootballSerialParser::kBlockSize, '\0');
    data[0] = 0x02;
    data[FootballSerialParser::kBlockSize - 1] = 0x03;
    put(data, kVisitorName, "EASTERN CAROLINA");
    put(data, kHomeName, "HARBOR CITY");
    fillTeam(data, kVisitorStats, "ECU", seed);
    fillTeam(data, kHomeStats, "HCC", seed + 1);
    return data;
}

std::shared_ptr<StatCrewFootballGame> parse(StatCrewController& controller, const QByteArray& block)
{
    std::shared_ptr<StatCrewFootballGame> parsed;
    controller.parseSerialFootballData(block, [&](std::shared_ptr<StatCrewFootballGame> game) {
        parsed = std::move(game);
    });
    return parsed;
}

// Two blocks that differ in their numbers.
const QByteArray& block(int index)
{
    static const QByteArray blocks[2] = {footballBlock(0), footballBlock(1)};
    return blocks[index & 1];
}

void BM_ParseFootballBlock(benchmark::State& state)
{
    StatCrewController controller;
    for (auto _ : state) {
        std::shared_ptr<StatCrewFootballGame> parsed = parse(controller, block(0));
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(state.iterations() * FootballSerialParser::kBlockSize);
}
BENCHMARK(BM_ParseFootballBlock);

// step 0: the same block at every message, as the feed repeats a game;
// step 1: two blocks in turn, so that every application changes values.
void parseAndApply(benchmark::State& state, int step)
{
    TSRegisterSportDataClasses();
    StatCrewController controller;
    auto game = std::make_shared<FootballGameData>();
    game->updateDataWithStatCrewGame(*parse(controller, block(1)));
    if (game->teams().size() != 2) {
        state.SkipWithError("the block's teams were not applied");
        return;
    }
    int index = 0;
    for (auto _ : state) {
        std::shared_ptr<StatCrewFootballGame> parsed = parse(controller, block(index));
        index += step;
        if (parsed)
            game->updateDataWithStatCrewGame(*parsed);
        benchmark::DoNotOptimize(game);
    }
    if (game->teams().size() != 2)
        state.SkipWithError("the kept game grew");
    state.SetBytesProcessed(state.iterations() * FootballSerialParser::kBlockSize);
}

void BM_ParseAndApplyFootballBlock(benchmark::State& state) { parseAndApply(state, 0); }
BENCHMARK(BM_ParseAndApplyFootballBlock);

void BM_ParseAndApplyChangingFootballBlocks(benchmark::State& state) { parseAndApply(state, 1); }
BENCHMARK(BM_ParseAndApplyChangingFootballBlocks);

} // namespace

BENCHMARK_MAIN();
