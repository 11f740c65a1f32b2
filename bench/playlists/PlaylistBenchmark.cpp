// A playlist document of 10 000 media cues read from and saved to its file,
// against parsing and serialising the same file with libxml2 alone (goal: at
// most 3x); the rescan of an unchanged 5 000-file hot folder against listing
// the folder recursively (goal: at most 2x).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "TSFileUtilities.h"
#include "TSHotFolder.h"
#include "TSMediaCue.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSVideoElement.h"

#include <memory>

namespace {

// Changing either count changes the load of both sides of a comparison, since each pair shares one
// fixture.
constexpr int kCues = 10000;
constexpr int kFiles = 5000;

// The document's file, written once.
struct DocumentFile {
    QTemporaryDir dir;
    QString path;
    // The same content as the file at path, held in memory for the libxml2 benchmarks.
    QByteArray bytes;
    // Registers the playlist XML classes before making any document. The document benchmarks call
    // get() first, so registration precedes their reads as well.
    DocumentFile()
    {
        TSRegisterPlaylistXMLClasses();
        auto document = TSPlaylistDocument::makeDocument();
        const auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Game night"));
        TSPlaylistNode::ChildList cues;
        for (int i = 0; i < kCues; ++i) {
            auto cue = std::make_shared<TSMediaCue>();
            cue->setDisplayName(QStringLiteral("clip-%1.mp4").arg(i));
            auto element = std::make_shared<TSVideoElement>();
            // Only the URL matters here; no clip is created at that path.
            element->setSource(QUrl::fromLocalFile(QStringLiteral("/media/venue/clip-%1.mp4").arg(i)));
            cue->setElement(element);
            cues.append(cue);
        }
        // All cues go in with a single call, the index set covering one position for each cue.
        playlist->insertChildren(cues, TSIndexSet::fromRange(0, cues.size()));
        document->rootNode()->insertChild(playlist, 0);
        path = dir.filePath(QStringLiteral("Big.tiv6pl"));
        TSError error;
        // Aborts the run, as every document benchmark depends on this file.
        if (!document->writeToURL(path, TSPlaylistDocumentType, &error))
            qFatal("cannot write the playlist document");
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
    }
    static DocumentFile& get()
    {
        // Built on the first call, hence after main has made the QApplication, and then shared.
        // Callers fetch it before their timed loop so that the setup is not measured.
        static DocumentFile file;
        return file;
    }
};

void BM_PlaylistDocumentRead(benchmark::State& state)
{
    DocumentFile& file = DocumentFile::get();
    for (auto _ : state) {
        // A fresh document for each pass; its destruction at the end of the scope is timed too, as
        // xmlFreeDoc is in the libxml2 counterpart.
        auto document = TSPlaylistDocument::makeDocument();
        TSError error;
        if (!document->readFromURL(file.path, TSPlaylistDocumentType, &error))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_PlaylistDocumentRead)->Unit(benchmark::kMillisecond);

void BM_LibXML2Parse(benchmark::State& state)
{
    DocumentFile& file = DocumentFile::get();
    for (auto _ : state) {
        // Parses from memory, so unlike the document read it includes no file access. The size is
        // passed as an int, which limits the file to under 2 GiB.
        xmlDocPtr doc = xmlReadMemory(file.bytes.constData(), int(file.bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
}
BENCHMARK(BM_LibXML2Parse)->Unit(benchmark::kMillisecond);

void BM_PlaylistDocumentSave(benchmark::State& state)
{
    DocumentFile& file = DocumentFile::get();
    auto document = TSPlaylistDocument::makeDocument();
    TSError error;
    // The document is loaded once, outside the loop, so that only saving is timed.
    document->readFromURL(file.path, TSPlaylistDocumentType, &error);
    // A separate target keeps the shared source file unchanged for the other benchmarks.
    const QString target = file.dir.filePath(QStringLiteral("Saved.tiv6pl"));
    for (auto _ : state) {
        if (!document->writeToURL(target, TSPlaylistDocumentType, &error))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_PlaylistDocumentSave)->Unit(benchmark::kMillisecond);

// Parsing happens once before the loop; each pass turns the tree into text and writes it to a
// file, to match what a document save has to do.
void BM_LibXML2Serialise(benchmark::State& state)
{
    DocumentFile& file = DocumentFile::get();
    xmlDocPtr doc = xmlReadMemory(file.bytes.constData(), int(file.bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    const QByteArray target = file.dir.filePath(QStringLiteral("Plain.xml")).toLocal8Bit();
    for (auto _ : state) {
        // xmlDocDumpMemory allocates a new buffer on each pass, which has to be released with
        // xmlFree.
        xmlChar* text = nullptr;
        int size = 0;
        xmlDocDumpMemory(doc, &text, &size);
        QFile out(QString::fromLocal8Bit(target));
        out.open(QIODevice::WriteOnly);
        out.write(reinterpret_cast<const char*>(text), size);
        out.close();
        xmlFree(text);
    }
    xmlFreeDoc(doc);
}
BENCHMARK(BM_LibXML2Serialise)->Unit(benchmark::kMillisecond);

// A hot folder of 5 000 small stills in 50 subfolders, and its playlist.
struct HotFolder {
    QTemporaryDir dir;
    std::shared_ptr<TSPlaylistNode> node;
    HotFolder()
    {
        QImage still(8, 8, QImage::Format_ARGB32);
        still.fill(Qt::red);
        const QString first = dir.filePath(QStringLiteral("still.png"));
        // The image is encoded once and then copied, which is cheaper than encoding 5000 stills.
        still.save(first);
        for (int i = 0; i < kFiles; ++i) {
            // The remainder spreads the files evenly, 100 to a folder: file 123 lands in set-23.
            // mkpath also succeeds when the folder already exists, so it can run for every file.
            const QString folder = dir.filePath(QStringLiteral("set-%1").arg(i % 50));
            QDir().mkpath(folder);
            QFile::copy(first, folder + QStringLiteral("/still-%1.png").arg(i));
        }
        // The template has to go before the scan, or the folder would hold one still more than
        // kFiles.
        QFile::remove(first);
        node = TSPlaylistNode::playlistNodeForSmartPlaylistWithName(dir.path());
        TSSmartPlaylistObject scan(dir.path());
        scan.setDelegate(node);
        // Comparing against an empty list makes every file count as new, which fills the node
        // through its delegate role. The check below relies on the children being in place when
        // this call returns.
        scan.compareDirectoryListWithChildred({});
        if (node->countOfChildren() != kFiles)
            qFatal("the hot folder gave %lld cues", qlonglong(node->countOfChildren()));
    }
    static HotFolder& get()
    {
        static HotFolder folder;
        return folder;
    }
};

// Passes the node's current children as the known list, so a scan should find nothing to add or
// remove. The list is taken once, before timing.
void BM_HotFolderRescanUnchanged(benchmark::State& state)
{
    HotFolder& folder = HotFolder::get();
    const TSPlaylistNode::ChildList children = folder.node->children();
    for (auto _ : state) {
        TSSmartPlaylistObject scan(folder.dir.path());
        scan.setDelegate(folder.node);
        scan.compareDirectoryListWithChildred(children);
    }
    // Checked after the loop to keep it out of the timing. A changed list would mean that the
    // measured scans did more than confirm an unchanged folder.
    if (folder.node->children() != children)
        state.SkipWithError("an unchanged listing replaced the children");
}
BENCHMARK(BM_HotFolderRescanUnchanged)->Unit(benchmark::kMillisecond);

// The baseline walks the same tree as the rescan; DoNotOptimize keeps the otherwise unused result
// from being optimised away.
void BM_FilesInDirectoryRecursively(benchmark::State& state)
{
    HotFolder& folder = HotFolder::get();
    for (auto _ : state)
        benchmark::DoNotOptimize(FilesInDirectoryRecursively(folder.dir.path()));
}
BENCHMARK(BM_FilesInDirectoryRecursively)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set first;
    // offscreen lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
