// The social feed's search answer: a JSON object whose "statuses" are the
// posts, each read into a post with its text, author and picture addresses,
// then written as the post's stored XML. No picture is fetched.

#include "TSFuzzSupport.h"
#include "TSSocialItem.h"
#include "TSXMLClassRegistry.h"

#include <QApplication>
#include <QTemporaryDir>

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
        TS_FUZZ_CHECK(!tweet->tsXMLElement().isNull());
    }
    return 0;
}
