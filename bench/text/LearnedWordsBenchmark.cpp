// The learned-words list as the spelling reads it (the first spelling check
// on the main thread): its words out of the file's bytes, and the checker
// made with the list, each against a baseline in the same run (the bytes
// split into lines; the checker with no list).

#include "TSSpellChecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Words of letters only, all different, one a line, as learnWord writes them.
QByteArray wordList(int count)
{
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        QByteArray word("Tivora");
        for (int n = i; n > 0; n /= 26)
            word += char('a' + n % 26);
        data += word + '\n';
    }
    return data;
}

void BM_LearnedWordsFromData(benchmark::State& state)
{
    const QByteArray data = wordList(int(state.range(0)));
    for (auto _ : state) {
        const auto words = TSSpellChecker::learnedWordsFromData(data);
        benchmark::DoNotOptimize(words);
        if (!words || words->size() != state.range(0))
            state.SkipWithError("the words were not all read");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LearnedWordsFromData)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Baseline: the same bytes split into trimmed lines.
void BM_SplitIntoLines(benchmark::State& state)
{
    const QByteArray data = wordList(int(state.range(0)));
    for (auto _ : state) {
        QStringList lines;
        for (const QString& line : QString::fromUtf8(data).split(QLatin1Char('\n')))
            if (const QString word = line.trimmed(); !word.isEmpty())
                lines.append(word);
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitIntoLines)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The checker made as at the first spelling check, with a list of 40,000
// words (range 1) or none (range 0).
void BM_SpellCheckerWithLearnedWords(benchmark::State& state)
{
    QTemporaryDir folder;
    const int count = int(state.range(0));
    if (count > 0) {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("en_US")));
        if (!file.open(QIODevice::WriteOnly) || file.write(wordList(count)) < 0) {
            state.SkipWithError("the word list cannot be written");
            return;
        }
    }
    for (auto _ : state) {
        TSSpellChecker checker(QStringLiteral("en_US"), TSSpellChecker::dictionaryFolders(), folder.path());
        if (!checker.hasDictionary()) {
            state.SkipWithError("no en_US dictionary (hunspell-en-us)");
            return;
        }
        benchmark::DoNotOptimize(checker.isCorrect(QStringLiteral("Tivoraa")));
    }
}
BENCHMARK(BM_SpellCheckerWithLearnedWords)->Arg(0)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
