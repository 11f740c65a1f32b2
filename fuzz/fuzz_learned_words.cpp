// The spelling's learned-words list read back as its bytes. A list that
// reads gives distinct, trimmed words that are not empty and hold no line
// break; written as the checker writes it (one a line), it reads back the
// same. A list that does not read (not UTF-8) says why, and only such bytes
// are refused.

#include "TSFuzzSupport.h"
#include "TSSpellChecker.h"

#include <QSet>
#include <QStringDecoder>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = TSFuzz::bytes(data, size);
    QString damage;
    const std::optional<QStringList> words = TSSpellChecker::learnedWordsFromData(bytes, &damage);
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = strict(bytes);
    TS_FUZZ_CHECK(words.has_value() == !strict.hasError());
    TS_FUZZ_CHECK(!words || decoded.size() >= words->join(QString()).size());
    if (!words) {
        TS_FUZZ_CHECK(!damage.isEmpty());
        return 0;
    }
    QSet<QString> seen;
    for (const QString& word : *words) {
        TS_FUZZ_CHECK(!word.isEmpty() && word == word.trimmed());
        TS_FUZZ_CHECK(!word.contains(QLatin1Char('\n')));
        TS_FUZZ_CHECK(!seen.contains(word));
        seen.insert(word);
    }
    const QByteArray written = words->isEmpty() ? QByteArray() : (words->join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    const std::optional<QStringList> again = TSSpellChecker::learnedWordsFromData(written);
    TS_FUZZ_CHECK(again && *again == *words);
    return 0;
}
