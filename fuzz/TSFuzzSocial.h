// What the social feed's fuzz targets share: a post's stored XML and its
// read back, and a start with no picture ever fetched.
#pragma once

#include "TSFuzzSupport.h"
#include "TSSocialItem.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"

#include <QApplication>
#include <QTemporaryDir>

namespace TSFuzzSocial {

inline QByteArray stored(const TSTweet& tweet)
{
    return TSXMLDocument(tweet.tsXMLElement()).xmlDataWithOptions(TSXMLNodeOptionsNone);
}

// The post as a document reads it back from its stored form.
inline std::shared_ptr<TSTweet> readBack(const QByteArray& written)
{
    const TSXMLDocument document = TSXMLDocument::initWithData(written, TSXMLNodeOptionsNone, nullptr);
    TS_FUZZ_CHECK(!document.isNull());
    return TSTweet::initWithTSXMLNode(document.rootElement());
}

inline void initialize(int* argc, char*** argv)
{
    qInstallMessageHandler(TSFuzz::quietMessages);
    // Cached pictures are looked for in a folder of this run's own.
    static QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    new QApplication(*argc, *argv);
    TSRegisterModelXMLClasses();
    TSTweet::setImageLoader([](const QUrl&, QObject*, std::function<void(const QImage&)>) {});
    TSTweet::setErrorPresenter([](const QString&) {});
}

} // namespace TSFuzzSocial
