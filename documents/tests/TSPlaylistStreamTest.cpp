// A playlist document saved to its file without a tree: the bytes of the
// tree it makes for dataOfType, and the same failures.

#include <gtest/gtest.h>

#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSEffect.h"
#include "TSEvent.h"
#include "TSImageElement.h"
#include "TSLiveVideoElement.h"
#include "TSMediaCue.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSRect3D.h"
#include "TSTagPlaylistNode.h"
#include "TSTaggingController.h"
#include "TSTransition.h"
#include "TSVideoElement.h"
#include "TSXMLValueForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <iterator>

namespace {

// Text the file must carry exactly: markup characters, quotes, white space,
// a control character, a NUL, non-ASCII letters and a character beyond the
// basic plane.
constexpr char16_t kAwkwardText[] = u"Tom & Jerry <\"live\"> 'tonight'\t\n\r\u0001 caf\u00e9 \U0001F3C0 \0cut";
const QString kAwkward = QString::fromUtf16(kAwkwardText, std::size(kAwkwardText) - 1);

std::shared_ptr<TSTransition> transition(qint64 type)
{
    auto made = std::make_shared<TSTransition>();
    made->setTransitionType(type);
    made->setTransitionDuration(1.25);
    return made;
}

// A shape's element with everything it can write: transitions, a frame, a
// shadow, a stroke dictionary of every value kind (and a model object) with
// awkward keys.
template <typename Element>
std::shared_ptr<Element> dressed(std::shared_ptr<Element> element, int n, const QString& memberText = kAwkward)
{
    element->setDisplayName(kAwkward + QString::number(n));
    element->setOpacity(0.3);
    element->setDisplayDelay(1.0 / 3.0);
    element->setLocked(true);
    element->setTransitionInObject(transition(2));
    element->setTransitionOutObject(transition(-1));
    element->setPosition(std::make_shared<TSRect3D>(10.5, -2.5, 3, 1920, 1080.5));
    element->setRotation(-12.75);
    element->setFillColor(QColor::fromRgbF(0.1f, 0.2f, 0.3f, 0.4f));
    TSShadowValue shadow;
    shadow.offset = QSizeF(3, -4);
    shadow.blurRadius = 2.5;
    shadow.color = QColor(10, 20, 30, 40);
    element->setShadow(shadow);
    QVariantMap stroke = element->stroke();
    stroke.insert(QStringLiteral("a string"), memberText);
    stroke.insert(QStringLiteral("key <&\">\t"), 42);
    stroke.insert(QStringLiteral("control \u0001 key"), memberText);
    stroke.insert(QStringLiteral("double"), 0.1);
    stroke.insert(QStringLiteral("float"), 2.5f);
    stroke.insert(QStringLiteral("bool"), true);
    stroke.insert(QStringLiteral("unsigned"), quint64(18446744073709551615ull));
    stroke.insert(QStringLiteral("colour"), QColor(1, 2, 3));
    stroke.insert(QStringLiteral("date"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
    stroke.insert(QStringLiteral("url"), QUrl(QStringLiteral("https://example.com/a b?c=d&e")));
    stroke.insert(QStringLiteral("data"), QByteArray("\x00\x01<>", 4));
    stroke.insert(QStringLiteral("range"), QVariant::fromValue(TSRange{3, 4}));
    stroke.insert(QStringLiteral("indexes"), QVariant::fromValue(TSIndexSet::fromRange(2, 3)));
    stroke.insert(QStringLiteral("shadow"), QVariant::fromValue(shadow));
    stroke.insert(QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QVariantMap{{QStringLiteral("k"), 3.5}}});
    stroke.insert(QStringLiteral("object"), QVariant::fromValue(transition(4)));
    stroke.insert(QStringLiteral("empty"), QString());
    element->setStroke(stroke);
    return element;
}

std::shared_ptr<TSMediaCue> mediaCue(const std::shared_ptr<TSShapeElement>& element, int n)
{
    auto cue = std::make_shared<TSMediaCue>();
    cue->setDisplayName(kAwkward + QString::number(n));
    cue->setElement(element);
    cue->setDateAdded(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58), Qt::UTC));
    cue->setNextCueUUID(QStringLiteral("NEXT-%1").arg(n));
    cue->setTargetZoneUUID(QStringLiteral("zone \"%1\"").arg(n));
    cue->setTags({TSTag::tagWithName(QStringLiteral("home & away"), Qt::red), TSTag::tagWithName(QStringLiteral("b"), Qt::blue)});
    cue->setTransitionObject(transition(n % 2 ? 3 : -1));
    return cue;
}

// Every node and element kind that writes itself without a tree (the
// document, nodes of each type nested deeper than the file indents, media
// cues with video, image and shape elements, transitions, frames and
// dictionaries), and kinds that write through their tree: a live video
// element, an audio cue, a plain cue, effects, events, deletions, tags.
// memberText goes into the strings of dictionaries and arrays.
std::shared_ptr<TSPlaylistDocument> everyKind(const QString& memberText = kAwkward)
{
    auto document = TSPlaylistDocument::makeDocument();
    auto video = dressed(std::make_shared<TSVideoElement>(), 1, memberText);
    video->setSource(QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/clips/caf\u00e9 & co.mp4")));
    video->setAudioVolume(0.75);
    video->setPlayRate(1.5);
    video->setFrameRate(29.97);
    video->setInPoint(12);
    video->setOutPoint(345);
    video->setTimeScale(600);
    video->setNaturalSize(QSizeF(1920, 1080));
    video->setFormat(kAwkward);
    auto image = dressed(std::make_shared<TSImageElement>(), 2, memberText);
    image->setSource(QUrl::fromLocalFile(QStringLiteral("/media/venue/still <1>.png")));
    image->setScaleSize(QSizeF(0.5, 1.0 / 3.0));
    image->setImageOffset(QPointF(-1.5, 2));
    image->setFlippedVertically(true);
    image->setManufactureName(kAwkward);
    image->setManufactureURL(QStringLiteral("https://example.com/?a=1&b=2"));
    auto effect = std::make_shared<TSEffect>();
    effect->setDisplayName(kAwkward);
    effect->setUUID(QStringLiteral("EFFECT-1"));
    image->setEffects({effect});
    auto shape = dressed(std::make_shared<TSShapeElement>(), 3, memberText);
    auto live = dressed(std::make_shared<TSLiveVideoElement>(), 4, memberText);

    TSPlaylistNode::ChildList cues{mediaCue(video, 1), mediaCue(image, 2), mediaCue(shape, 3), mediaCue(live, 4),
                                   mediaCue(nullptr, 5)};
    auto audio = std::make_shared<TSAudioCue>();
    audio->setDisplayName(kAwkward);
    audio->setElement(TSAudioElement::elementForSource(QUrl::fromLocalFile(QStringLiteral("/media/venue/horn.wav"))));
    cues.append(audio);
    auto plain = std::make_shared<TSCue>();
    plain->setDisplayName(kAwkward);
    cues.append(plain);
    const auto playlist = TSPlaylistNode::playlistNodeWithName(kAwkward, cues);
    auto event = std::make_shared<TSEvent>();
    event->setName(kAwkward);
    event->setDate(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    playlist->insertObjectInEventsAtIndex(event, 0);

    // Groups seventeen deep, each with a playlist of one cue.
    std::shared_ptr<TSPlaylistNode> group = TSPlaylistNode::groupNodeWithName(QStringLiteral("group 0"));
    document->rootNode()->insertChild(group, 0);
    for (int depth = 1; depth < 17; ++depth) {
        auto inner = TSPlaylistNode::groupNodeWithName(QStringLiteral("group %1").arg(depth));
        group->insertChild(TSPlaylistNode::playlistNodeWithName(QStringLiteral("at %1").arg(depth),
                                                                {mediaCue(dressed(std::make_shared<TSVideoElement>(), depth, memberText), depth)}),
                           0);
        group->insertChild(inner, 1);
        group = inner;
    }
    group->insertChild(playlist, 0);
    document->rootNode()->insertChild(TSPlaylistNode::playlistNodeForSmartPlaylistWithName(QStringLiteral("hot <folder>")), 1);
    document->rootNode()->insertChild(TSTagPlaylistNode::playlistNodeForTag(TSTag::tagWithName(kAwkward, Qt::green)), 2);
    document->addDeletionsUUID(kAwkward);
    document->setTags({QVariant::fromValue(TSTag::tagWithName(QStringLiteral("t & u"), Qt::yellow)), memberText, 7, 1.5,
                       QVariantMap{{QStringLiteral("nested"), QVariantList{true}}}});
    return document;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(TSPlaylistStream, SavedFileHasTheBytesOfTheTree)
{
    TSRegisterPlaylistXMLClasses();
    QTemporaryDir dir;
    const auto check = [&](const std::shared_ptr<TSPlaylistDocument>& document, const char* what) {
        SCOPED_TRACE(what);
        TSError error;
        const QByteArray tree = document->dataOfType(TSPlaylistDocumentType, &error);
        ASSERT_TRUE(error.isNull());
        const QString path = dir.filePath(QStringLiteral("Streamed.tiv6pl"));
        ASSERT_TRUE(document->writeToURL(path, TSPlaylistDocumentType, &error)) << error.localizedDescription().toStdString();
        EXPECT_EQ(fileBytes(path).toStdString(), tree.toStdString());
    };
    const auto document = everyKind();
    check(document, "every kind");
    check(TSPlaylistDocument::makeDocument(), "a new document");

    // Read back, the file gives the same bytes again.
    QString readable = kAwkward;
    readable.remove(QChar(1));
    check(everyKind(readable), "readable text");
    auto read = TSPlaylistDocument::makeDocument();
    TSError error;
    ASSERT_TRUE(read->readFromData(TSPlaylistDocument::makeDocument()->dataOfType(TSPlaylistDocumentType, &error),
                                   TSPlaylistDocumentType, &error));
    check(read, "read back");
}

// A saved file of every kind the program keeps in a playlist document reads
// back (in a process that has done no more than make a document) and saves
// again to the same bytes. Tag playlists are left out: the media bin makes
// them from the tags and never puts them in the document. Characters XML
// cannot hold (the control character and the NUL of the names, strings and
// keys) are read back as spaces.
TEST(TSPlaylistStream, SavedFileReadsBackToTheSameBytes)
{
    QTemporaryDir dir;
    const auto document = everyKind();
    document->rootNode()->removeChildAtIndex(2);
    const QString path = dir.filePath(QStringLiteral("Saved.tiv6pl"));
    TSError error;
    ASSERT_TRUE(document->writeToURL(path, TSPlaylistDocumentType, &error)) << error.localizedDescription().toStdString();
    const QByteArray saved = fileBytes(path);

    auto read = TSPlaylistDocument::makeDocument();
    ASSERT_TRUE(read->readFromURL(path, TSPlaylistDocumentType, &error))
        << error.localizedDescription().toStdString() << ": " << error.localizedFailureReason().toStdString();
    const QVariantList tags = read->tags();
    ASSERT_EQ(tags.size(), 5);
    const auto tag = TSXMLObjectCast<TSTag>(tags.first());
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->name(), QStringLiteral("t & u"));
    EXPECT_EQ(tag->color(), QColor(Qt::yellow));
    QString held = kAwkward;
    held.replace(QChar(1), QChar(u' ')).replace(QChar(0), QChar(u' '));
    EXPECT_EQ(tags.at(1).toString(), held);
    // A name (an attribute) has a space for the character beyond U+FFFF too.
    QString name = held;
    name.replace(QString::fromUcs4(U"\U0001F3C0"), QStringLiteral(" "));
    const auto group = TSPlaylistNodeCast(read->rootNode()->childAtIndex(0));
    ASSERT_TRUE(group);
    const auto playlist = TSPlaylistNodeCast(group->childAtIndex(0));
    ASSERT_TRUE(playlist);
    const auto cue = std::dynamic_pointer_cast<TSMediaCue>(playlist->childAtIndex(0));
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->displayName(), name + QStringLiteral("1"));
    ASSERT_TRUE(cue->element());
    const QVariantMap stroke = cue->element()->stroke();
    EXPECT_EQ(stroke.value(QStringLiteral("a string")).toString(), held);
    EXPECT_EQ(stroke.value(QStringLiteral("control   key")).toString(), held);

    const QString again = dir.filePath(QStringLiteral("Again.tiv6pl"));
    ASSERT_TRUE(read->writeToURL(again, TSPlaylistDocumentType, &error));
    EXPECT_EQ(fileBytes(again).toStdString(), saved.toStdString());
}

// Another type is refused before the file is touched; a file that cannot be
// written fails with the document's save error, and what was there stays.
TEST(TSPlaylistStream, FailuresLeaveTheOldFile)
{
    TSRegisterPlaylistXMLClasses();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kept.tiv6pl"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old bytes");
    }
    const auto document = everyKind();
    TSError error;
    EXPECT_FALSE(document->writeToURL(path, TSPlaylistDocumentTypeVersion5, &error));
    EXPECT_EQ(error.code(), 101);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Unable to create data of Type: ") + TSPlaylistDocumentTypeVersion5);
    EXPECT_EQ(fileBytes(path), QByteArray("old bytes"));

    // A file that cannot be made: its name is taken by a folder.
    const QString taken = dir.filePath(QStringLiteral("Taken.tiv6pl"));
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inside")));
    error = TSError();
    EXPECT_FALSE(document->writeToURL(taken, TSPlaylistDocumentType, &error));
    EXPECT_EQ(error.code(), 5);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The document \"Taken.tiv6pl\" could not be saved."));
    EXPECT_TRUE(QFileInfo(taken + QStringLiteral("/inside")).isDir());
}
