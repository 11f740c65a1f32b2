// Decoded frames per second for the baseball, lacrosse and hockey, football
// and soccer decoders, per controller make, against the framing alone: each
// stream of well-formed frames goes through its real parser, once into a
// delegate that only counts frames and once into the sport's decoder whose
// receiver counts the calls.

#include "DecoderBenchSupport.h"
#include "BaseballDeviceDataReceiver.h"
#include "FootballDeviceDataReceiver.h"
#include "LacrosseDeviceDataReceiver.h"
#include "SoccerDeviceDataReceiver.h"
#include "TSScoreboardParsers.h"
#include "TSSportDeviceDataController.h"
#include "TSUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <functional>

using namespace decoderbench;

namespace {

// A screen of any of the four sports that counts what it is told.
class CountingReceiver : public SportDeviceDataReceiver,
                         public BaseballDeviceDataReceiver,
                         public LacrosseDeviceDataReceiver,
                         public FootballDeviceDataReceiver,
                         public SoccerDeviceDataReceiver {
public:
    long calls = 0;
// One definition overrides the method in every base class that declares the same signature, so a
// name shared by several sports is listed once. A signature that none of them declares does not
// compile.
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
    COUNT(setInningIfNeedsUpdate(const QString&))
    COUNT(setBallsIfNeedsUpdate(const QString&))
    COUNT(setStrikesIfNeedsUpdate(const QString&))
    COUNT(setOutsIfNeedsUpdate(const QString&))
    COUNT(setTeamOneHitsIfNeedsUpdate(const QString&))
    COUNT(setTeamTwoHitsIfNeedsUpdate(const QString&))
    COUNT(setTeamOneErrorsIfNeedsUpdate(const QString&))
    COUNT(setTeamTwoErrorsIfNeedsUpdate(const QString&))
    COUNT(setAtBatIfNeedsUpdate(qint64))
    COUNT(setStringValue(const QString&, qint64, qint64))
    COUNT(maybeSetTeamOneShotsOnGoal(const QString&))
    COUNT(maybeSetTeamTwoShotsOnGoal(const QString&))
    COUNT(maybeSetTeamOneSaves(const QString&))
    COUNT(maybeSetTeamTwoSaves(const QString&))
    COUNT(maybeSetPenaltyNumber(int, int, const QString&))
    COUNT(maybeSetPenaltyTime(int, int, const QString&))
    COUNT(setDownIfNeedsUpdate(const QString&))
    COUNT(setToGoIfNeedsUpdate(const QString&))
    COUNT(setBallLocationIfNeedsUpdate(const QString&))
    COUNT(setTeamOneShotsOnGoalIfNeedsUpdate(qint64))
    COUNT(setTeamTwoShotsOnGoalIfNeedsUpdate(qint64))
    COUNT(setTeamOneSavesIfNeedsUpdate(qint64))
    COUNT(setTeamTwoSavesIfNeedsUpdate(qint64))
    COUNT(setTeamOneCornerKickIfNeedsUpdate(qint64))
    COUNT(setTeamTwoCornerKickIfNeedsUpdate(qint64))
#undef COUNT
    QString setPossession(qint64 v) override
    {
        // Counted like the others, but outside the macro because a string has to be returned.
        ++calls;
        return QString::number(v);
    }
    bool holdRadarSpeed() const override { return false; }
};


// Puts the start byte 02 before the body and a checksum and a carriage return after it. The
// checksum covers the start byte too. The soccer frame in streams() is written out with the same
// sum: its bytes add up to 1489, which is 209 modulo 256, and without the top bit 81, or 0x51.
QByteArray oes(QByteArray body)
{
    QByteArray frame = QByteArray(1, '\x02') + body;
    unsigned sum = 0;
    for (char c : frame)
        sum += quint8(c);
    quint8 checksum = quint8(sum % 256) & 0x7F;
    // Keeps the checksum between 0x20 and 0x7F, so it can't be taken for the start byte 02 or the
    // closing 0D. A sum of 0x0D, for example, is sent as 0x2D.
    if (checksum < 0x20)
        checksum += 0x20;
    return frame + char(checksum) + '\r';
}

// Makes slices at 0, 40, 80 and so on, as long as 40 more stays below the bound. A bound of 385
// gives 9 slices, the last at 320, and 403 gives 10, the last at 360. The bound must be above 40,
// because repeated() takes its index modulo the number of slices and needs at least one.
QByteArray daktronicsSlices(int bound)
{
    QList<QByteArray> slices;
    for (int offset = 0; offset + 40 < bound; offset += 40)
        slices << daktronicsLine(offset, QByteArray(24, char('0' + offset % 10)));
    // 500 frames in all, whatever the number of slices: nine of them go round 55 times, and five
    // more follow.
    return repeated(slices, 500);
}

// One benchmark case: its label, the decoder to use and the data. Copies are handed to the
// library, and they stay valid because the name points to a string literal and the other members
// own what they hold.
struct Stream {
    const char* name;
    // Goes to deviceForSport() unchanged. By the labels in streams(), 1 is baseball, 2 lacrosse, 3
    // soccer and 4 football; a number that does not fit the label would measure another decoder
    // under a wrong name.
    qint64 sportMode;
    std::function<std::shared_ptr<TSSerialFramingParser>()> parser;
    QByteArray bytes;
};

// Returns a factory instead of a parser, so that the framing and the decoding run of a stream each
// get a new one. Parser must derive from TSSerialFramingParser, because the pointer is converted
// to that type.
template <typename Parser>
std::function<std::shared_ptr<TSSerialFramingParser>()> parserOf()
{
    return [] { return std::make_shared<Parser>(); };
}

// The table of all cases. A new entry needs a parser that fits its bytes, since a stream that
// yields no frames still runs and merely reports zero.
QList<Stream> streams()
{
    // A body of 59 bytes, the letter f and 58 digits. With the start byte, the checksum and the
    // carriage return that oes() adds, the frame has 62.
    QByteArray baseballOES(59, '3');
    baseballOES[0] = 'f';
    // The same form with 44 bytes, which makes a frame of 47.
    QByteArray lacrosseOES(44, '1');
    lacrosseOES[0] = 'f';
    // The 90 characters include the leading 01, so the frame has 91 bytes with its closing 04. The
    // escape may run straight into the H, which is not a hexadecimal digit. Where a digit or a
    // letter from A to F follows, as in the football frames, the literal is split, or the escape
    // would swallow it.
    QByteArray electroMech = QByteArray("\x01H1   12:34.5").leftJustified(90, ' ') + '\x04';
    return {
        {"Baseball/AllAmerican8000", 1, parserOf<TSProtocolParserAllAmerican8000>(),
         repeated({hex("FC 51 00 00 00 00 00 00 00 11 04 00 03 00 07 01 00 21 03 00 00 08 06").leftJustified(32, '\0'),
                   hex("FC 51 00 00 00 00 00 00 00 22 01 00 02 0A 0A").leftJustified(32, '\0')},
                  500)},
        {"Baseball/AllAmerican9000", 1, parserOf<TSProtocolParserAllAmerican9000>(),
         repeated({withCrc(hex("FC 00 20 00 05 07 00 00 00 18 00 00 00 00 11 04 03 07 02 01 02 00 08 01")),
                   withCrc(hex("FC 21 21 01 00 02 AA AA"))},
                  500)},
        {"Baseball/OES", 1, parserOf<TSProtocolParserOES>(), repeated({oes(baseballOES)}, 500)},
        {"Baseball/Daktronics", 1, parserOf<TSProtocolParserDaktronics>(), daktronicsSlices(385)},
        {"Lacrosse/AllAmerican8000", 2, parserOf<TSProtocolParserAllAmerican8000>(),
         repeated({hex("FC 46 00 00 08 00 00 30 00 22 02 00 23 AA AA AA 01 30 07 AA AA AA").leftJustified(32, '\0'),
                   hex("FC 46 00 00 08 00 00 30 00 11 03 00 02 00 01 12 09 00 00 32 21").leftJustified(32, '\0')},
                  500)},
        {"Lacrosse/OES", 2, parserOf<TSProtocolParserOES>(), repeated({oes(lacrosseOES)}, 500)},
        {"Lacrosse/Daktronics", 2, parserOf<TSProtocolParserDaktronics>(), daktronicsSlices(494)},
        {"Lacrosse/ElectroMech", 2, parserOf<TSProtocolParserElectorMech>(), repeated({electroMech}, 500)},
        {"Football/AllAmerican8000", 4, parserOf<TSProtocolParserAllAmerican8000>(),
         repeated({hex("FC 66 00 00 12 34 00 25 00 11 14 01 07 00 02 00 00 10 03 23 35").leftJustified(32, '\0')}, 500)},
        {"Football/Daktronics", 4, parserOf<TSProtocolParserDaktronics>(), daktronicsSlices(355)},
        {"Football/DaktronicsTV", 4, parserOf<TSProtocolParserDaktronicsTV>(),
         repeated({QByteArray("\x01" "12:34").leftJustified(26, ' ') + "0714 35310<  25323\x04"}, 500)},
        {"Football/FairPlayMP70", 4, parserOf<TSProtocolParserFairPlayMP70>(),
         repeated({QByteArray("\x02" "C12345" "1" "25\x03"), QByteArray("\x02" "FHOME      143VISITORS  07231025V\x03")},
                  500)},
        {"Football/Eversan", 4, parserOf<TSProtocolParserEversan>(),
         repeated({hex("C1 00 00 00 00 60 01 02 00 05 00 00 01 04 00 07 01 00 02 05 03 02 01 02 00 03 05")}, 500)},
        {"Soccer/OES", 3, parserOf<TSProtocolParserOES>(),
         repeated({hex("02 66 31 32 33 34 31 30 32 30 31 30 37 30 33 30 34 30 30 30 35 30 36 30 32 30 30 30 30 30 51 0D")},
                  500)},
        {"Soccer/Daktronics", 3, parserOf<TSProtocolParserDaktronics>(), daktronicsSlices(403)},
        {"Soccer/ElectroMech", 3, parserOf<TSProtocolParserElectorMech>(), repeated({electroMech}, 500)},
    };
}

TSUserDefaults& benchDefaults()
{
    // Declared before the defaults so that it is deleted after them. All decoders of the run are
    // given this one store.
    static QTemporaryDir folder;
    static TSUserDefaults defaults(folder.path(), QStringLiteral("com.tessmoor.sportdecoders.bench"));
    return defaults;
}

// Chunks of 64 bytes, as a serial read delivers them.
void feed(TSSerialFramingParser& parser, const QByteArray& stream)
{
    // The frames here have many lengths, so most cuts fall inside one. A 62-byte baseball frame
    // leaves two bytes of the next in the first chunk, and a 91-byte frame never fits in a single
    // chunk.
    for (qsizetype at = 0; at < stream.size(); at += 64)
        parser.frameData(stream.mid(at, 64));
}

// The baseline for BM_FramingAndDecoding: the same parser and bytes, with a delegate that does no
// more than count.
void BM_Framing(benchmark::State& state, const Stream& stream)
{
    auto parser = stream.parser();
    auto delegate = std::make_shared<CountingDelegate>();
    parser->setDelegate(delegate);
    for (auto _ : state)
        feed(*parser, stream.bytes);
    // The count runs over all iterations and is used as it stands, while the bytes below have to
    // be multiplied because the stream's size is that of one pass.
    state.SetItemsProcessed(delegate->frames);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * stream.bytes.size());
    state.counters["frames/s"] = benchmark::Counter(double(delegate->frames), benchmark::Counter::kIsRate);
}

void BM_FramingAndDecoding(benchmark::State& state, const Stream& stream)
{
    auto parser = stream.parser();
    // Made once before the loop, so the decoder keeps its state over all iterations, as it would
    // on a line that stays open.
    auto decoder = TSSportDeviceDataController::deviceForSport(stream.sportMode, benchDefaults());
    CountingReceiver receiver;
    decoder->setDataReceiver(&receiver);
    // Refers to the decoder without owning it, which is why the decoder is held in this function
    // until the loop is over.
    auto delegate = std::make_shared<DecodingDelegate>(*decoder);
    parser->setDelegate(delegate);
    for (auto _ : state)
        feed(*parser, stream.bytes);
    // Uses the receiver's counter, so that the compiler can't drop the counting as work without
    // effect.
    benchmark::DoNotOptimize(receiver.calls);
    state.SetItemsProcessed(delegate->frames);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * stream.bytes.size());
    state.counters["frames/s"] = benchmark::Counter(double(delegate->frames), benchmark::Counter::kIsRate);
    // Zero calls with frames present means that the decoder did not use them. The test avoids
    // dividing by zero when the parser found no frame.
    state.counters["calls/frame"] = delegate->frames ? double(receiver.calls) / double(delegate->frames) : 0;
    // The goal: 1000 times the 115200-baud line rate (11.52 MB/s); 1 or more meets it.
    state.counters["x_goal"] = benchmark::Counter(double(state.iterations()) * double(stream.bytes.size()) / 11.52e6,
                                                  benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The streams are built once, before any measuring starts, so putting the frames together is
    // not part of a benchmark's time.
    static const QList<Stream> all = streams();
    for (const Stream& stream : all) {
        // Both runs of a stream get the same bytes and differ in the prefix of the name, so a
        // filter on Framing/ or Decoding/ picks one kind.
        benchmark::RegisterBenchmark((std::string("Framing/") + stream.name).c_str(), BM_Framing, stream);
        benchmark::RegisterBenchmark((std::string("Decoding/") + stream.name).c_str(), BM_FramingAndDecoding, stream);
    }
    // Takes the library's own options, such as the filter, out of the arguments before the run
    // starts.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
