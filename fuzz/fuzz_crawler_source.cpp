// A text crawler's source as a file or a web page gives it: RTF, an HTML
// page, an RSS feed (from the web only) or text in any encoding, cleaned to
// the one line the crawler shows. Byte 0 picks the road (bit 0: a file) and
// the feed's style (bit 1: "title: description"); the rest is the source.
// The text has no line breaks, and the crawler takes it.

#include "TSFuzzSupport.h"
#include "TSTextCrawlerElement.h"
#include "TSXMLClassRegistry.h"

#include <QApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(TSFuzz::quietMessages);
    new QApplication(*argc, *argv);
    TSRegisterModelXMLClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    auto crawler = std::make_shared<TSTextCrawlerElement>();
    crawler->setRssParsingStyle((data[0] >> 1) & 1);
    const std::optional<QString> text = crawler->contentStringFromData(TSFuzz::bytes(data + 1, size - 1), data[0] & 1);
    if (text) {
        TS_FUZZ_CHECK(!text->contains(QLatin1Char('\n')) && !text->contains(QLatin1Char('\r')));
        crawler->replaceTextContentsWithString(*text);
    }
    // What the input posted (the text's deferred fit, a main-queue step)
    // runs now, so nothing piles up from one input to the next.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
