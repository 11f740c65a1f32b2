// The web remote's posted bodies (the sport and message actions' "key=value"
// pairs joined by "+") and the custom page's query ("?group=N"). Pairs read
// from a body are written back with every byte of them encoded and read
// again: the same pairs come back. Bodies that decode are read as the
// custom page's query too.

#include "TSFuzzSupport.h"
#include "TivRequestParser.h"

#include <QUrl>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = TSFuzz::bytes(data, size);
    const auto pairs = TivRequestParser::postedPairs(body);
    if (pairs && !pairs->isEmpty()) {
        QByteArray written;
        for (const auto& [key, value] : *pairs) {
            TS_FUZZ_CHECK(value != QLatin1String("null"));
            if (!written.isEmpty())
                written += '+';
            written += QUrl::toPercentEncoding(key, QByteArray(), "+=") + '=' + QUrl::toPercentEncoding(value, QByteArray(), "+=");
        }
        TS_FUZZ_CHECK(TivRequestParser::postedPairs(written) == pairs);
    }
    if (const auto decoded = TivRequestParser::percentDecoded(body)) {
        // The custom page's address with this text after it, and alone.
        TivRequestParser::customGroupIndex(QStringLiteral("/html/custom") + *decoded);
        TivRequestParser::customGroupIndex(*decoded);
    }
    return 0;
}
