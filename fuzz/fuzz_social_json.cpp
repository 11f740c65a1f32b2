// The social feed's search answer: a JSON object whose "statuses" are the
// posts, each read into a post with its text, author and picture addresses,
// then written as the post's stored XML, which reads back and is stable
// from its first save on. No picture is fetched.

#include "TSFuzzSupport.h"
#include "TSSocialItem.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

QByteArray stored(const TSTweet& tweet)
{
    return TSXMLDocument(tweet.tsXMLElement()).xmlDataWithOptions(TSXMLNodeOptionsNone);
}

// The post as a document reads it back from its stored form.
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
    // Cached pictures are looked for in a folder of this run's own.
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
    QString error;
    const auto tweets = TSTweet::tweetsWithSearchAnswer(TSFuzz::bytes(data, size), &error);
    if (!error.isEmpty()) {
        TS_FUZZ_CHECK(tweets.isEmpty());
        return 0;
    }
    for (const auto& tweet : tweets) {
        (void)tweet->concatenatedDisplayName();
        // Characters XML cannot hold may change at the first save (a NUL
        // ends a text, as in libxml2); from then on the stored form holds.
        const auto once = readBack(stored(*tweet));
        const QByteArray written = stored(*once);
        TS_FUZZ_CHECK(stored(*readBack(written)) == written);
    }
    return 0;
}
