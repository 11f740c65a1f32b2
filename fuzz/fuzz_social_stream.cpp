// The social stream and the services' other answers: the bytes arrive in
// blocks (byte 0 gives the block size) and are cut into lines as the stream
// reader cuts them; each line that is a post is read, written as the post's
// stored XML and read back, and that form holds from its first save on. The
// whole input is also read as a service's answer (an error report, a feed).
// No picture is fetched.

#include "TSFuzzSupport.h"
#include "TSSocialItem.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

constexpr qsizetype kMaximumLine = 64 * 1024;

QByteArray stored(const TSTweet& tweet)
{
    return TSXMLDocument(tweet.tsXMLElement()).xmlDataWithOptions(TSXMLNodeOptionsNone);
}

std::shared_ptr<TSTweet> readBack(const QByteArray& written)
{
    const TSXMLDocument document = TSXMLDocument::initWithData(written, TSXMLNodeOptionsNone, nullptr);
    TS_FUZZ_CHECK(!document.isNull());
    return TSTweet::initWithTSXMLNode(document.rootElement());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(TSFuzz::quietMessages);
    static QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    new QApplication(*argc, *argv);
    TSRegisterModelXMLClasses();
    TSTweet::setImageLoader([](const QUrl&, QObject*, std::function<void(const QImage&)>) {});
    TSTweet::setErrorPresenter([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = TSFuzz::bytes(data + 1, size - 1);
    const qsizetype block = qsizetype(data[0]) + 1;
    QByteArray buffer;
    for (qsizetype at = 0; at < bytes.size(); at += block) {
        buffer += bytes.mid(at, block);
        for (const QByteArray& line : TSTweet::takeStreamLines(buffer, kMaximumLine)) {
            TS_FUZZ_CHECK(!line.isEmpty() && !line.contains('\n'));
            const auto tweet = TSTweet::tweetWithStreamLine(line);
            if (!tweet)
                continue;
            (void)tweet->concatenatedDisplayName();
            const auto once = readBack(stored(*tweet));
            const QByteArray written = stored(*once);
            TS_FUZZ_CHECK(stored(*readBack(written)) == written);
        }
        TS_FUZZ_CHECK(buffer.size() <= kMaximumLine + block);
        TS_FUZZ_CHECK(!buffer.contains('\n'));
    }
    QString error;
    const QVariantMap answer = TSTweet::dictionaryWithJSONData(bytes, kMaximumLine, &error);
    TS_FUZZ_CHECK(answer.isEmpty() || error.isEmpty());
    (void)answer.value(QStringLiteral("errors")).toList().size();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
