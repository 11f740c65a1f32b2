// The web remote's digest Authorization field as the HTTP server reads its
// parameters: names are never empty and in lower case, and what reads is
// written again as a field that reads back to the same parameters.

#include "TSFuzzSupport.h"
#include "TSHTTPDigestParameters.h"

namespace {

// The parameters as a client writes them: every value quoted, with "\" and
// the quote escaped.
QByteArray field(const QHash<QByteArray, QByteArray>& parameters)
{
    QByteArray text = "Digest ";
    bool first = true;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        QByteArray value = it.value();
        value.replace('\\', "\\\\").replace('"', "\\\"");
        text += (first ? "" : ", ") + it.key() + "=\"" + value + '"';
        first = false;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parameters = TSHTTPDigest::parameters(TSFuzz::bytes(data, size));
    if (!parameters)
        return 0;
    for (auto it = parameters->cbegin(); it != parameters->cend(); ++it) {
        TS_FUZZ_CHECK(!it.key().isEmpty());
        TS_FUZZ_CHECK(it.key() == it.key().toLower());
    }
    if (parameters->isEmpty())
        return 0;
    const auto again = TSHTTPDigest::parameters(field(*parameters));
    TS_FUZZ_CHECK(again && *again == *parameters);
    return 0;
}
