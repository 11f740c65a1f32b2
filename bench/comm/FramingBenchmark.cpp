// Framing throughput of the Daktronics (delimited) and All American 8000
// (sync and length) parsers, fed in serial-sized chunks, against memcpy of
// the same buffer. A serial line carries at most 115200 baud, about 11.5 kB/s.

#include "TSScoreboardParsers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstring>
#include <vector>

namespace {

// Counts frames; the cost of a real receiver is not part of the framing.
class CountingDelegate : public TSProtocolParserDelegate {
public:
    QVariant executeApplicationCommand(const QString&, const TSCommandParams&) override
    {
        ++frames;
        return {};
    }
    long frames = 0;
};

QByteArray daktronicsStream(int frames)
{
    QByteArray stream;
    for (int i = 0; i < frames; ++i) {
        stream.append('\x01');
        stream.append(QByteArray(40, char('0' + i % 10)));
        stream.append('\x17');
    }
    return stream;
}

QByteArray allAmericanStream(int frames)
{
    QByteArray stream;
    for (int i = 0; i < frames; ++i) {
        QByteArray frame(32, char(0x10 + i % 0x40));
        frame[0] = char(0xFC);
        frame[1] = 0x52;
        stream.append(frame);
    }
    return stream;
}

template <typename Parser>
void frameStream(benchmark::State& state, const QByteArray& stream)
{
    const qsizetype chunk = state.range(0);
    auto parser = std::make_shared<Parser>();
    auto delegate = std::make_shared<CountingDelegate>();
    parser->setDelegate(delegate);
    for (auto _ : state) {
        for (qsizetype at = 0; at < stream.size(); at += chunk)
            parser->frameData(stream.mid(at, chunk));
    }
    benchmark::DoNotOptimize(delegate->frames);
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.size());
}

void BM_DaktronicsFraming(benchmark::State& state)
{
    frameStream<TSProtocolParserDaktronics>(state, daktronicsStream(1000));
}

void BM_AllAmerican8000Framing(benchmark::State& state)
{
    frameStream<TSProtocolParserAllAmerican8000>(state, allAmericanStream(1000));
}

void BM_MemcpyBaseline(benchmark::State& state)
{
    const QByteArray stream = daktronicsStream(1000);
    std::vector<char> target(size_t(stream.size()));
    for (auto _ : state) {
        std::memcpy(target.data(), stream.constData(), size_t(stream.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.size());
}

} // namespace

// Chunk sizes as a serial read delivers them.
BENCHMARK(BM_DaktronicsFraming)->Arg(16)->Arg(256);
BENCHMARK(BM_AllAmerican8000Framing)->Arg(16)->Arg(256);
BENCHMARK(BM_MemcpyBaseline);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
