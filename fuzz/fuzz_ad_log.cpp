// The advertisement log read back for the play report, as the file's bytes:
// a log cut by a crash or a full disk, or written by another program. Bytes
// that are not UTF-8 give an empty report. A report holds days, a day its
// files, a file its plays; every play is a line of the log before its first
// empty one, and the report's texts are made for every node.

#include "TSAdReport.h"
#include "TSFuzzFile.h"
#include "TSFuzzSupport.h"

#include <QStringDecoder>

namespace {

TSFuzz::ScratchFolder* scratch = nullptr;

// The plays below a node, counted through the tree.
qint64 playsBelow(const TSAdReport& node, int depth)
{
    TS_FUZZ_CHECK(depth <= 3);
    (void)node.titleString();
    (void)node.durationString();
    (void)node.impressionString();
    if (node.leaf())
        return depth == 3 ? 1 : 0;
    TS_FUZZ_CHECK(depth < 3);
    qint64 plays = 0;
    for (const auto& child : node.children()) {
        TS_FUZZ_CHECK(child != nullptr);
        plays += playsBelow(*child, depth + 1);
    }
    return plays;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    scratch = new TSFuzz::ScratchFolder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = QString::fromStdString(scratch->write("Ad.log", data, size));
    const std::shared_ptr<TSAdReport> top = TSAdReport::reportFromFile(path);
    TS_FUZZ_CHECK(top != nullptr);
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = strict(TSFuzz::bytes(data, size));
    if (strict.hasError()) {
        TS_FUZZ_CHECK(top->count() == 0);
        return 0;
    }
    const qint64 plays = playsBelow(*top, 0);
    TS_FUZZ_CHECK(plays <= text.count(QLatin1Char('\n')) + 1);
    // The top node counts its days beside the plays.
    TS_FUZZ_CHECK(top->numberOfChildren() == top->count() + plays);
    (void)top->description();
    return 0;
}
