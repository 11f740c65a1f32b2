// Decoded frames per second per controller make, against the framing alone:
// each make's stream of well-formed frames goes through its real parser, once
// into a delegate that only counts frames and once into a basketball (or
// volleyball) decoder whose receiver counts the calls. A serial controller
// sends a few to a few dozen frames per second.

#include "DecoderBenchSupport.h"
#include "TSBasketballDeviceDataController.h"
#include "TSScoreboardParsers.h"
#include "TSUserDefaults.h"
#include "TSVolleyballDeviceDataController.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <functional>

using namespace decoderbench;

namespace {

// A screen that counts what it is told.
class CountingReceiver : public SportDeviceDataReceiver, public BasketballDeviceDataReceiver, public VolleyballDeviceDataReceiver {
public:
    long calls = 0;
// Makes one counting override from a signature. The word override turns a signature that no longer
// matches its interface into a compile error, instead of a method that is never called. The commas
// in a signature do no harm, as they stand inside its own parentheses.
#define COUNT(sig) \
    void sig override { ++calls; }
    COUNT(setGameTimeIfNeedsUpdate(const QString&))
    COUNT(setShotClockIfNeedsUpdate(const QString&))
    COUNT(setAuxTimeIfNeedsUpdate(const QString&))
    COUNT(setTimeOutTimeIfNeedsUpdate(const QString&))
    COUNT(setPeriodIfNeedsUpdate(const QString&))
    COUNT(setTeamOneScoreIfNeedsUpdate(const QString&))
    COUNT(setTeamTwoScoreIfNeedsUpdate(const QString&))
    COUNT(setTeamOneTimeOutsIfNeedsUpdate(const QString&))
    COUNT(setTeamTwoTimeOutsIfNeedsUpdate(const QString&))
    COUNT(setTeamOneNameIfNeedsUpdate(const QString&))
    COUNT(setTeamTwoNameIfNeedsUpdate(const QString&))
    COUNT(setHornIfNeedsUpdate(bool))
    COUNT(setTeamPossessionIfNeedsUpdate(bool))
    COUNT(clearTeamPossessionIfNeedsUpdate())
    COUNT(setRadarIfNeedsUpdate(const QString&))
    COUNT(setTeamOneFoulsIfNeedsUpdate(qint64))
    COUNT(setTeamTwoFoulsIfNeedsUpdate(qint64))
    COUNT(setTeamOneFoulsStringIfNeedsUpdate(const QString&))
    COUNT(setTeamTwoFoulsStringIfNeedsUpdate(const QString&))
    COUNT(setTeamOneBonus1IfNeedsUpdate(bool))
    COUNT(setTeamOneBonus2IfNeedsUpdate(bool))
    COUNT(setTeamTwoBonus1IfNeedsUpdate(bool))
    COUNT(setTeamTwoBonus2IfNeedsUpdate(bool))
    COUNT(setPlayerNumber(int, const QString&, int))
    COUNT(setPlayerNumberIfNeedsUpdate(int, int, qint64))
    COUNT(setPlayerPointsIfNeedsUpdate(int, int, qint64))
    COUNT(setPlayerFoulsIfNeedsUpdate(int, int, qint64))
    COUNT(setPlayerNumberStringIfNeedsUpdate(int, int, const QString&))
    COUNT(setPlayerPointsStringIfNeedsUpdate(int, int, const QString&))
    COUNT(setPlayerFoulsStringIfNeedsUpdate(int, int, const QString&))
    COUNT(setLastPlayerNumber(const QString&, const QString&))
    COUNT(setLastPlayerNumber(const QString&, const QString&, const QString&))
    COUNT(setCurrentSet(qint64))
    COUNT(setTeamOneGamesWon(const QString&))
    COUNT(setTeamTwoGamesWon(const QString&))
    COUNT(setTeamOneSetScore(int, const QString&))
    COUNT(setTeamTwoSetScore(int, const QString&))
    COUNT(setPlayerKillsIfNeedsUpdate(int, int, qint64))
    COUNT(setPlayerDigsIfNeedsUpdate(int, int, qint64))
    COUNT(setPlayerAcesIfNeedsUpdate(int, int, qint64))
    COUNT(setPlayerUserDefine1IfNeedsUpdate(int, int, const QString&))
    COUNT(setPlayerUserDefine2IfNeedsUpdate(int, int, const QString&))
#undef COUNT
    QString setPossession(qint64 v) override
    {
        // Written out by hand because it returns a value, which the macro cannot do.
        ++calls;
        return QString::number(v);
    }
    // A question, not something the screen is told, so it does not add to the calls.
    bool holdRadarSpeed() const override { return false; }
};


// The length of a whole stream in frames, not the number of copies of each frame: two sample
// frames appear 250 times each.
constexpr int kFrames = 500;

// The parser is held as a factory, so that each benchmark run starts with a new one and no
// half-read frame is left from another run.
struct Make {
    std::function<std::shared_ptr<TSSerialFramingParser>()> parser;
    QByteArray stream;
};

// Pairs a parser with a stream made for it. A name that matches none of the tests falls through to
// the Fair-Play pair at the end, so a misspelt name does not fail but measures that one.
Make make(const QString& name)
{
    // The samples are written without their tail and filled with zero bytes to 32. The first has
    // 20 bytes and gets 12 more.
    if (name == "AllAmerican8000")
        return {[] { return std::make_shared<TSProtocolParserAllAmerican8000>(); },
                repeated({hex("FC 52 00 00 12 34 00 24 00 11 45 0B 38 00 02 05 07 00 00 32").leftJustified(32, '\0'),
                          hex("FC 52 00 00 12 33 00 23 00 22 12 03 15 00 34 A2 AA 00 05 00 07 00").leftJustified(32, '\0')},
                         kFrames)};
    // withCrc() fills the body to 32 bytes and appends the two check bytes, high byte first, so a
    // frame has 34 bytes.
    if (name == "AllAmerican9000")
        return {[] { return std::make_shared<TSProtocolParserAllAmerican9000>(); },
                repeated({withCrc(hex("FC 00 10 00 05 07 00 00 00 18 00 00 00 00 11 4D 42 03 04 06 23 02 05 02 01")),
                          withCrc(hex("FC 11 10 12 02 07 00 34 01 03 00 56 05 05 00 45 01 01"))},
                         kFrames)};
    if (name == "Daktronics") {
        QList<QByteArray> slices;
        // Offsets 0 to 640 in steps of 40 give 17 slices. The 500 frames are 29 full passes over
        // them and 7 slices more.
        for (int offset = 0; offset < 680; offset += 40)
            slices << daktronicsLine(offset, QByteArray(20, char('0' + offset % 10)));
        return {[] { return std::make_shared<TSProtocolParserDaktronics>(); }, repeated(slices, kFrames)};
    }
    // The bytes are plain text between 01 and 04; 31 32 3A 33 34, for instance, reads 12:34.
    if (name == "DaktronicsTV")
        return {[] { return std::make_shared<TSProtocolParserDaktronicsTV>(); },
                repeated({hex("01 20 20 31 32 3A 33 34 20 32 34 20 20 20 34 35 20 33 38 20 35 20 37 33 30 20 32 30 20 "
                              "32 20 20 04")},
                         kFrames)};
    // The byte before the closing 0D is a checksum, so it has to change with the data. The bytes
    // before it add up to 1549, which is 13 modulo 256; as that is below 0x20, 0x20 is added,
    // giving 2D.
    if (name == "OES")
        return {[] { return std::make_shared<TSProtocolParserOES>(); },
                repeated({hex("02 66 31 32 33 34 32 34 35 33 38 33 32 30 30 30 30 33 30 30 35 30 37 30 30 30 30 30 30 "
                              "30 31 2D 0D")},
                         kFrames)};
    if (name == "Eversan")
        return {[] { return std::make_shared<TSProtocolParserEversan>(); },
                repeated({hex("C1 00 00 00 00 13 31 32 30 35 30 30 34 35 30 33 38 30 34 31 32 30 30 31 33 32 34")}, kFrames)};
    // Fair-Play MP-70
    return {[] { return std::make_shared<TSProtocolParserFairPlayMP70>(); },
            repeated({hex("02 43 20 30 34 35 36 31 32 34 03"), hex("02 43 31 32 33 34 35 32 32 34 03")}, kFrames)};
}

TSUserDefaults& benchDefaults()
{
    // The order matters: statics are destroyed in reverse, so the defaults go before the folder
    // they were given. Both last until the program ends and are shared by all the decoders, so no
    // benchmark works on a user's settings.
    static QTemporaryDir folder;
    static TSUserDefaults defaults(folder.path(), QStringLiteral("com.tessmoor.decoders.bench"));
    return defaults;
}

// Chunks of 64 bytes, as a serial read delivers them.
void feed(TSSerialFramingParser& parser, const QByteArray& stream)
{
    // Frames need not end where a chunk does, so the parser has to keep an unfinished frame
    // between calls. With 34-byte frames the second one ends at byte 68, four bytes into the next
    // chunk. The last chunk is simply shorter, since mid() stops at the end.
    for (qsizetype at = 0; at < stream.size(); at += 64)
        parser.frameData(stream.mid(at, 64));
}

void BM_Framing(benchmark::State& state, const QString& name)
{
    const Make m = make(name);
    auto parser = m.parser();
    auto delegate = std::make_shared<CountingDelegate>();
    parser->setDelegate(delegate);
    for (auto _ : state)
        feed(*parser, m.stream);
    // The delegate counts on through all iterations, so its total is already the number of items
    // and must not be multiplied by the iterations.
    state.SetItemsProcessed(delegate->frames);
    // kIsRate makes the library divide the total by the measured time.
    state.counters["frames/s"] = benchmark::Counter(double(delegate->frames), benchmark::Counter::kIsRate);
}

// The same feeding as in BM_Framing, with the decoder behind the delegate. The difference in time
// between the two is the cost of decoding.
void BM_FramingAndDecoding(benchmark::State& state, const QString& name, qint64 sportMode)
{
    const Make m = make(name);
    auto parser = m.parser();
    auto decoder = TSSportDeviceDataController::deviceForSport(sportMode, benchDefaults());
    CountingReceiver receiver;
    decoder->setDataReceiver(&receiver);
    // The delegate holds the decoder by reference, so the decoder must stay alive as long as
    // frames are fed.
    auto delegate = std::make_shared<DecodingDelegate>(*decoder);
    parser->setDelegate(delegate);
    for (auto _ : state)
        feed(*parser, m.stream);
    benchmark::DoNotOptimize(receiver.calls);
    state.SetItemsProcessed(delegate->frames);
    state.counters["frames/s"] = benchmark::Counter(double(delegate->frames), benchmark::Counter::kIsRate);
    // Tells how much a decoder does with a frame. If it is 0 while frames were counted, the frames
    // passed the parser but nothing reached the screen. Without any frames it is 0 too, instead of
    // a division by zero.
    state.counters["calls/frame"] = delegate->frames ? double(receiver.calls) / double(delegate->frames) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const char* name : {"AllAmerican8000", "AllAmerican9000", "Daktronics", "DaktronicsTV", "OES", "Eversan",
                             "FairPlayMP70"}) {
        // In this loop the name hides the function make(). The string is handed to the benchmark,
        // which builds its own parser and stream from it when it runs.
        const QString make = QLatin1String(name);
        // The joined name is a temporary that ends with the statement; the library keeps a copy of
        // it.
        benchmark::RegisterBenchmark((std::string("Framing/") + name).c_str(), BM_Framing, make);
        benchmark::RegisterBenchmark((std::string("Basketball/") + name).c_str(), BM_FramingAndDecoding, make, qint64(5));
    }
    // Volleyball is measured with two makes, using the same streams as basketball; only the sport
    // mode, 8 instead of 5, selects another decoder.
    benchmark::RegisterBenchmark("Volleyball/Daktronics", BM_FramingAndDecoding, QStringLiteral("Daktronics"), qint64(8));
    benchmark::RegisterBenchmark("Volleyball/OES", BM_FramingAndDecoding, QStringLiteral("OES"), qint64(8));
    benchmark::Initialize(&argc, argv);
    // Runs what has been registered by now, so all registrations have to come before it.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
