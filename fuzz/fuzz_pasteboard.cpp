// The clipboard and drops as any X client may fill them: the grids' list of
// items, or one type's data standing on its own, read as the program's
// pasteboard readers read them (slides, every element kind the canvas
// pastes, the cues of the grids and bins, playlist nodes, macros, and the
// property lists of media drags). Byte 0 picks the road: even, the bytes are
// the items' encoded list; odd, they are the data of the reader byte 1 picks.
// Items that decode are encoded again to the same bytes' items; a reader
// answers an object or nothing, or (slides and elements) throws the model's
// named exception, which each of their callers catches.

#include "TSAudioCue.h"
#include "TSBezierPathElement.h"
#include "TSClearCue.h"
#include "TSDisplaySlide.h"
#include "TSFuzzSupport.h"
#include "TSGridPasteboard.h"
#include "TSHTMLShapeElement.h"
#include "TSImageElement.h"
#include "TSLiveVideoCue.h"
#include "TSLiveVideoElement.h"
#include "TSMediaCue.h"
#include "TSMessageCue.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSPropCue.h"
#include "TSPropertyList.h"
#include "TSShapeElement.h"
#include "TSSportsMacro.h"
#include "TSTextCrawlerElement.h"
#include "TSTemplateDocument.h"
#include "TSTextElement.h"
#include "TSTimerCue.h"
#include "TSTimerDocument.h"
#include "TSVideoElement.h"
#include "TSXMLClassRegistry.h"
#include "TSZoneElement.h"

#include <QApplication>
#include <QMimeData>

#include <functional>

namespace {

struct Reader {
    QString type;
    std::function<bool(const QByteArray&)> read;
};

template <typename T>
Reader element()
{
    return {T::pasteboardType(), [](const QByteArray& data) {
                try {
                    return TSDisplayElement::initWithPasteboardPropertyList<T>(QVariant(data), T::pasteboardType()) != nullptr;
                } catch (const TSXMLException&) {
                    return false;
                }
            }};
}

template <typename T>
Reader cue()
{
    return {T::pasteboardType(), [](const QByteArray& data) {
                return TSCue::initWithPasteboardPropertyList<T>(QVariant(data), T::pasteboardType()) != nullptr;
            }};
}

// The media bin's drag of files from a media browser: items carrying "path".
bool mediaPaths(const QByteArray& data)
{
    QStringList paths;
    for (const QVariant& entry : TSPropertyList::propertyListWithData(data).toList())
        if (const QString path = entry.toMap().value(QStringLiteral("path")).toString(); !path.isEmpty())
            paths.append(path);
    return !paths.isEmpty();
}

const QList<Reader>& readers()
{
    static const QList<Reader> list = {
        {TSDisplaySlide::pasteboardType(),
         [](const QByteArray& data) {
             // The editor reads the text, the grid the bytes.
             const QString type = TSDisplaySlide::pasteboardType();
             try {
                 const bool text = TSDisplaySlide::initWithPasteboardPropertyList(QString::fromUtf8(data), type) != nullptr;
                 return TSDisplaySlide::initWithPasteboardPropertyList(data, type) != nullptr || text;
             } catch (const TSXMLException&) {
                 return false;
             }
         }},
        element<TSVideoElement>(),
        element<TSLiveVideoElement>(),
        element<TSImageElement>(),
        element<TSHTMLShapeElement>(),
        element<TSTextCrawlerElement>(),
        element<TSTextElement>(),
        element<TSBezierPathElement>(),
        element<TSShapeElement>(),
        element<TSZoneElement>(),
        cue<TSClearCue>(),
        cue<TSMediaCue>(),
        cue<TSAudioCue>(),
        cue<TSTimerCue>(),
        cue<TSLiveVideoCue>(),
        cue<TSPropCue>(),
        cue<TSMessageCue>(),
        {TSPlaylistNodePasteboardType,
         [](const QByteArray& data) {
             return TSPlaylistNode::initWithPasteboardPropertyList(QVariant(data), TSPlaylistNodePasteboardType) != nullptr;
         }},
        {TSSportsMacro::pasteboardType(),
         [](const QByteArray& data) {
             return TSSportsMacro::initWithPasteboardPropertyList(QVariant(data), TSSportsMacro::pasteboardType()) != nullptr;
         }},
        {QStringLiteral("imedia.metadata"), mediaPaths},
        {TSGridPasteboard::slideInfoDragType,
         [](const QByteArray& data) { return TSPropertyList::propertyListWithData(data).isValid(); }},
    };
    return list;
}

// Every item's data under each type a reader knows.
void readItems(const TSPasteboardItems& items)
{
    for (const TSPasteboardItem& item : items)
        for (const Reader& reader : readers())
            if (const auto it = item.dataByType.find(reader.type); it != item.dataByType.end())
                (void)reader.read(it.value());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(TSFuzz::quietMessages);
    new QApplication(*argc, *argv);
    TSRegisterModelXMLClasses();
    TSRegisterDocumentXMLClasses();
    TSRegisterPlaylistXMLClasses();
    TSRegisterClocksXMLClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray bytes = TSFuzz::bytes(data + 2, size - 2);
    QMimeData mime;
    if (data[0] % 2 == 0) {
        const TSPasteboardItems items = TSGridPasteboard::decodeItems(bytes);
        if (!items.isEmpty())
            TS_FUZZ_CHECK(TSGridPasteboard::decodeItems(TSGridPasteboard::encodeItems(items)) == items);
        mime.setData(TSGridPasteboard::itemsMimeType, bytes);
    } else {
        mime.setData(readers()[data[1] % readers().size()].type, bytes);
    }
    readItems(TSGridPasteboard::itemsFromMimeData(&mime));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
