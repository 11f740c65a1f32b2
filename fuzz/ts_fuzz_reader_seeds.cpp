// Writes the seeds of the stored-file target with the program's own writers:
//   ts_fuzz_reader_seeds <fuzz/corpus> <resources/templates>
// a new document of each kind, every sport's new score card, the sports',
// display and general settings, the zones and a sport's timers as first
// written, and the default scoreboards read
// and written again as slide documents and templates; the messages file
// as first written and with a message of each kind, and a social feed's
// search answer in the service's form (the program writes none); a custom
// sport's controls file as first written, with a control of each kind, and
// the shipped Australian football controls written again; a text crawler's
// sources (text, RTF and an RSS feed as the program writes them); the
// clipboard's items of a slide, an element of each kind, cues, a playlist
// node and a macro, as the grids and bins put them there.

#include "CustomControlsFile.h"
#include "CustomScoreCard.h"
#include "TSClock.h"
#include "TSClockController.h"
#include "TSEdgeBlendSettingsController.h"
#include "TSHDSDIController.h"
#include "TSLiveVideoElement.h"
#include "TSSocialItem.h"
#include "PlayersDocument.h"
#include "TSBaseballScoreCard.h"
#include "TSBasketballScoreCard.h"
#include "TSDisplaySettingsController.h"
#include "TSFootballScoreCard.h"
#include "TSGeneralSettings.h"
#include "TSGenericScoreCard.h"
#include "TSLacrosseScoreCard.h"
#include "TSMessagesFile.h"
#include "TSPlaylistDocument.h"
#include "TSPresentationDocument.h"
#include "TSSoccerScoreCard.h"
#include "TSSportsData.h"
#include "TSTemplateDocument.h"
#include "TSTennisScoreCard.h"
#include "TSTimeFormatter.h"
#include "TSTimer.h"
#include "TSTimerDocument.h"
#include "TSVolleyballScoreCard.h"
#include "TSAttributedString.h"
#include "TSAudioCue.h"
#include "TSBezierPathElement.h"
#include "TSClearCue.h"
#include "TSDisplaySlide.h"
#include "TSGridPasteboard.h"
#include "TSHTMLShapeElement.h"
#include "TSImageElement.h"
#include "TSLiveVideoCue.h"
#include "TSPropCue.h"
#include "TSVideoElement.h"
#include "TSMediaCue.h"
#include "TSMessageCue.h"
#include "TSPlaylistNode.h"
#include "TSPropertyList.h"
#include "TSRTF.h"
#include "TSShapeElement.h"
#include "TSSportsMacro.h"
#include "TSTextCrawlerElement.h"
#include "TSTextElement.h"
#include "TSTimerCue.h"
#include "TSZoneElement.h"
#include "TSXMLDocument.h"
#include "TSZoneData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Turns objects in their first or sample state into seed files. The main function builds each
// object, gets its bytes mostly from the program's own writers and passes them to one of two
// savers. This one puts two bytes in front, the selector and the pick, which a target takes off
// again before it reads the rest; the other saves the bytes as given. Both turn down empty bytes
// before opening the file, so a writer that yields nothing counts as a failure and an earlier seed
// stays as it was. Each result goes into one flag that decides the exit status.
bool put(const QString& folder, const QString& name, char selector, char pick, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    const QByteArray seed = QByteArray(1, selector) + pick + bytes;
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(seed) == seed.size();
}

// For targets that take the bare file, or whose leading bytes the caller has already put in front.
// Success means that every byte was accepted by the write; an existing seed of the same name is
// replaced.
bool putPlain(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Wraps the object's element as the root of a new document, with the same options the stored-file
// target uses when it writes an object and reads it again.
QByteArray xml(const TSXMLSerializing& object)
{
    return TSXMLDocument(object.tsXMLElement()).xmlDataWithOptions(TSXMLNodeOptionsNone);
}

// The error is not passed on: a writer that fails with no bytes is noticed by the saver, which
// returns false for an empty array. The type must be the one that belongs to the document class,
// as in the target's switch.
template <typename Document>
QByteArray newDocument(const QString& type)
{
    TSError error;
    return std::make_shared<Document>()->dataOfType(type, &error);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, since Qt picks its platform plugin while that
    // object is constructed. With the offscreen plugin the program runs on a machine without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Counted after the application object is made, because Qt takes the options it knows out of
    // argc and argv. What has to remain is the program name and the two folders.
    if (argc != 3) {
        std::fprintf(stderr, "usage: ts_fuzz_reader_seeds <corpus folder> <templates folder>\n");
        return 2;
    }
    // The same four registrations the stored-file target makes at its start, done here before the
    // first document is written or read, so both programs work with the same set of classes.
    TSRegisterDocumentXMLClasses();
    TSRegisterPlaylistXMLClasses();
    TSRegisterScoreCardXMLClasses();
    TSRegisterClocksXMLClasses();
    const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/fuzz_stored_files");
    // Every save is joined with &=, which does not short-circuit: after one failure the later
    // seeds are still written, and the failure is remembered until the end.
    bool ok = true;

    // The selector has to match the case in the stored-file target, which takes byte 0 modulo 10:
    // 0 is a slide document, 1 a template, 2 a playlist and 3 the players. The pick is 0 because
    // only case 4 looks at it.
    ok &= put(folder, QStringLiteral("document_new"), 0, 0, newDocument<TSPresentationDocument>(TSPresentationDocumentType));
    ok &= put(folder, QStringLiteral("template_new"), 1, 0, newDocument<TSTemplateDocument>(TSTemplateDocumentType));
    ok &= put(folder, QStringLiteral("playlist_new"), 2, 0, newDocument<TSPlaylistDocument>(TSPlaylistDocumentType));
    ok &= put(folder, QStringLiteral("players_new"), 3, 0, newDocument<PlayersDocument>(PlayersDocumentType));

    // The order of the target's score-card readers.
    const QList<std::pair<const char*, std::shared_ptr<TSXMLSerializing>>> cards = {
        {"generic", std::make_shared<TSGenericScoreCard>()},   {"basketball", std::make_shared<TSBasketballScoreCard>()},
        {"football", std::make_shared<TSFootballScoreCard>()}, {"hockey", std::make_shared<TSHockeyScoreCard>()},
        {"lacrosse", std::make_shared<TSLacrosseScoreCard>()}, {"soccer", std::make_shared<TSSoccerScoreCard>()},
        {"tennis", std::make_shared<TSTennisScoreCard>()},     {"volleyball", std::make_shared<TSVolleyballScoreCard>()},
        {"waterpolo", std::make_shared<TSWaterPoloScoreCard>()}, {"baseball", std::make_shared<TSBaseballScoreCard>()},
        {"custom", std::make_shared<CustomScoreCard>()},       {"australian", std::make_shared<AFScoreCard>()},
    };
    // The position in the list becomes byte 1, and the target uses it as the index of its reader.
    // Tennis, for example, is entry 6 here and reader 6 there. A sport added to or moved in one
    // list must change in the other as well, or a card is handed to another sport's class.
    for (qsizetype i = 0; i < cards.size(); ++i)
        ok &= put(folder, QStringLiteral("scorecard_%1").arg(QString::fromLatin1(cards[i].first)), 4, char(i),
                  xml(*cards[i].second));
    // Selectors 5 to 8 follow the target's cases for the sports' settings, the display settings,
    // the zones and the general settings. Each object is written just as its constructor leaves
    // it.
    ok &= put(folder, QStringLiteral("sport_settings"), 5, 0, xml(TSSportsData()));
    ok &= put(folder, QStringLiteral("display_settings"), 6, 0, xml(TSDisplaySettings()));
    ok &= put(folder, QStringLiteral("zones_new"), 7, 0, xml(TSZoneData()));
    ok &= put(folder, QStringLiteral("general_settings"), 8, 0, xml(TSGeneralSettings()));
    {
        // A sport's timers: the game clock and a count-down.
        auto timers = std::make_shared<TSTimerDocument>();
        // The identifiers of both timers are written out here, so they are the same on every run
        // and differ from each other within the document.
        auto game = TSTimer::initWithUuid(QStringLiteral("6B1F0B2E-0C7D-4E55-9C3A-0D4F1B2C3A01"));
        game->setName(QStringLiteral("Game Clock"));
        auto shot = TSTimer::initWithUuid(QStringLiteral("6B1F0B2E-0C7D-4E55-9C3A-0D4F1B2C3A02"));
        shot->setName(QStringLiteral("Shot Clock"));
        shot->setFromTimeFrom(QStringLiteral("0:24"));
        timers->setTimers({game, shot});
        TSError error;
        // Selector 9 has no case of its own in the target and falls to its default branch, which
        // reads timer documents. The second seed is the same document type before any timers are
        // set.
        ok &= put(folder, QStringLiteral("timers"), 9, 0, timers->dataOfType(TSTimerDocumentType, &error));
        ok &= put(folder, QStringLiteral("timers_new"), 9, 0, newDocument<TSTimerDocument>(TSTimerDocumentType));
    }

    {
        // The messages file: the messages a first start writes, then one
        // hidden from the network with a clock token and a template.
        const QString messages = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/fuzz_messages_file");
        // The whole text of this message is a single token, while the second message mixes plain
        // text with a token, so the two seeds cover a component list of one entry and one of two.
        auto message = std::make_shared<TSMessage>();
        message->setTitle(QStringLiteral("Message"));
        message->setComponents({QStringLiteral("${Message}")});
        message->setVisibleToNetwork(true);
        auto countdown = std::make_shared<TSMessage>();
        countdown->setTitle(QStringLiteral("Countdown"));
        countdown->setVisibleToNetwork(false);
        countdown->setComponents({QStringLiteral("Session starts in "), QStringLiteral("${Clock 1: H:MM:SS}")});
        ok &= putPlain(messages, QStringLiteral("first_start.xml"), TSMessagesFile::data({message, countdown}));
        // An empty list must still give some bytes, the file's frame without messages, because the
        // saver counts an empty array as a failure.
        ok &= putPlain(messages, QStringLiteral("none.xml"), TSMessagesFile::data({}));
    }
    {
        // A search answer: a photo post with its author, a repost with a link.
        const QJsonObject photo{
            {"id_str", "1001"},
            {"text", "Tip-off! &amp; more http://t.co/abc"},
            {"created_at", "Mon Dec 28 01:00:00 +0000 2026"},
            {"entities", QJsonObject{{"media", QJsonArray{QJsonObject{{"type", "photo"},
                                                                      {"media_url", "http://pbs.example/media/1.jpg"}}}},
                                     {"urls", QJsonArray{}}}},
            {"favorite_count", 3},
            {"user", QJsonObject{{"screen_name", "arena"}, {"name", "The Arena"}, {"location", "Court 1"},
                                 {"url", "http://arena.example"},
                                 {"profile_image_url", "http://pbs.example/profile/abc_normal.png"}}}};
        // The thin counterpart of the photo post: the user is null instead of an object, there is
        // no creation time or favorite count, the entities have no media list, and the link has
        // only its short form.
        const QJsonObject repost{{"id_str", "1002"},
                                 {"text", "RT @arena: Final score"},
                                 {"retweeted_status", QJsonObject{{"id_str", "1000"}}},
                                 {"entities", QJsonObject{{"urls", QJsonArray{QJsonObject{{"url", "http://t.co/x"}}}}}},
                                 {"user", QJsonValue::Null}};
        const QString social = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/fuzz_social_json");
        // The bare number 7 at the end of the array is deliberate: it is valid JSON but not an
        // object, so the reader also meets an entry that has no fields to look up.
        ok &= putPlain(social, QStringLiteral("search.json"),
                       QJsonDocument(QJsonObject{{"statuses", QJsonArray{photo, repost, 7}}}).toJson());
        ok &= putPlain(social, QStringLiteral("none.json"), QJsonDocument(QJsonObject{{"statuses", QJsonArray{}}}).toJson());
    }

    {
        // The settings stores' files as first written, Clocks.xml with the
        // default clock and with two, and the documents as first written
        // for the readers' kinds.
        TSClock::registerXMLClass();
        const QString settings = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/fuzz_settings_files");
        // The selectors of this folder are numbered on their own: 4 is a slide document here, but
        // a score card in the stored-file folder. They must follow the target that reads this
        // folder, and the pick stays 0 throughout.
        ok &= put(settings, QStringLiteral("edge_blend"), 0, 0, xml(TSEdgeBlendSettings()));
        ok &= put(settings, QStringLiteral("sdi"), 1, 0, xml(TSHDSDIDeviceSettings()));
        ok &= put(settings, QStringLiteral("live_video"), 2, 0, xml(TSLiveVideoElement()));
        auto clock = TSClock::initWithType(TSTimerTypeCountDown);
        clock->setName(QStringLiteral("Clocks"));
        clock->setDuration(QStringLiteral("20:00"));
        auto up = TSClock::initWithType(TSTimerTypeElapsedTime);
        up->setName(QStringLiteral("Warm-up"));
        // Both files share the same clock object, so the first clock of the second file equals the
        // only clock of the first, and a change made to it above shows up in both.
        ok &= put(settings, QStringLiteral("clocks_default"), 3, 0, TSClockController::dataWithClocks({clock}));
        ok &= put(settings, QStringLiteral("clocks_two"), 3, 0, TSClockController::dataWithClocks({clock, up}));
        ok &= put(settings, QStringLiteral("document_new"), 4, 0, newDocument<TSPresentationDocument>(TSPresentationDocumentType));
        ok &= put(settings, QStringLiteral("template_new"), 5, 0, newDocument<TSTemplateDocument>(TSTemplateDocumentType));
        ok &= put(settings, QStringLiteral("playlist_new"), 6, 0, newDocument<TSPlaylistDocument>(TSPlaylistDocumentType));
    }
    {
        // The stream in the service's form: a keep-alive, a post, a notice,
        // in blocks of 17 bytes; and an error answer.
        const QJsonObject post{{"id_str", "2001"},
                               {"text", "Goal! #home"},
                               {"favorite_count", 0},
                               {"user", QJsonObject{{"screen_name", "arena"}, {"name", "The Arena"}}}};
        // Compact JSON has no line breaks of its own, and one inside a string would be escaped, so
        // each CR LF here is a separator between messages. The leading pair, with nothing before
        // it, is the keep-alive.
        const QByteArray stream = "\r\n" + QJsonDocument(post).toJson(QJsonDocument::Compact) + "\r\n"
                                  + QJsonDocument(QJsonObject{{"limit", QJsonObject{{"track", 3}}}}).toJson(QJsonDocument::Compact)
                                  + "\r\n";
        const QString social = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/fuzz_social_stream");
        // The first byte is one less than the block size: 16 stands for the blocks of 17 bytes.
        // Blocks that short cut through the middle of a message, so the reader has to join the
        // pieces.
        ok &= putPlain(social, QStringLiteral("stream"), QByteArray(1, char(16)) + stream);
        // By the same count, 255 gives blocks of 256 bytes, which is more than this answer needs,
        // so it arrives in one piece. Unlike the stream it has no CR LF at its end.
        ok &= putPlain(social, QStringLiteral("error_answer"),
                       QByteArray(1, char(255))
                           + QJsonDocument(QJsonObject{{"errors", QJsonArray{QJsonObject{{"code", 88}, {"message", "Rate limit exceeded"}}}}})
                                 .toJson(QJsonDocument::Compact));
    }

    // Declared outside the blocks because it is used twice: for the controls file below and for
    // the scoreboards at the end.
    const QDir templates(QString::fromLocal8Bit(argv[2]));
    {
        // The controls files as the custom sport's document writes them.
        const QString controls = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/fuzz_custom_controls");
        ok &= putPlain(controls, QStringLiteral("new"), CustomControlsFile::data(CustomControlsValues()));
        // Makes a number control; the values are a list joined by commas, such as "1,2,3", and
        // fields not set here keep the defaults of the struct.
        auto number = [](const QString& title, const QString& values, qint64 orientation) {
            CustomControlValues control;
            control.controlType = CustomControlType::number;
            control.title = title;
            control.values = values;
            control.orientation = orientation;
            control.max = 99;
            return control;
        };
        // For the kinds that need no more than a type and a title. The clock starts out this way
        // too and then gets its times and its format.
        auto plain = [](CustomControlType type, const QString& title) {
            CustomControlValues control;
            control.controlType = type;
            control.title = title;
            return control;
        };
        CustomControlValues clock = plain(CustomControlType::clock, QStringLiteral("Game Clock"));
        clock.fromTime = 600.0;
        clock.initial = 1;
        clock.format = std::make_shared<TSTimeFormatter>(TSTimeComponentStyle::oneDigitHideZero, TSTimeComponentStyle::oneDigitHideZero,
                                                         TSTimeComponentStyle::oneDigit, TSTimeComponentStyle::oneDigitHideZero, false);
        CustomControlsValues sport;
        sport.numberOfTeams = 4;
        sport.isGrouped = true;
        sport.groupedBy = 2;
        // The team controls differ on purpose: one has orientation 1 and three positive values,
        // the other orientation 0 and a negative value. The three lists together hold number,
        // possession, clock and horn controls.
        sport.teamControls = QList<CustomControlValues>{number(QStringLiteral("Score"), QStringLiteral("1,2,3"), 1),
                                                        number(QStringLiteral("Fouls"), QStringLiteral("1,-1"), 0)};
        sport.auxilaryControls = QList<CustomControlValues>{number(QStringLiteral("Timeouts"), QStringLiteral("1"), 0)};
        sport.gameControls = QList<CustomControlValues>{plain(CustomControlType::possession, QStringLiteral("Possession")), clock,
                                                        plain(CustomControlType::horn, QStringLiteral("Horn"))};
        ok &= putPlain(controls, QStringLiteral("every_kind"), CustomControlsFile::data(sport));
        // The path climbs out of the templates folder given on the command line, so that folder
        // has to keep its place beside this file; a copy of the templates alone is not enough.
        QFile shipped(templates.filePath(QStringLiteral("../AustralianFootball.sbcntrl")));
        // A file that can't be opened and one that can't be read as controls both end as an empty
        // optional. The test in front of the next save then makes the run fail without touching
        // the missing value.
        const auto football = shipped.open(QIODevice::ReadOnly) ? CustomControlsFile::read(shipped.readAll()) : std::nullopt;
        ok &= football && putPlain(controls, QStringLiteral("australian_football"), CustomControlsFile::data(*football));
    }

    {
        // A crawler's sources: byte 0 is the road (1 a file, 0 the web).
        const QString crawler = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/fuzz_crawler_source");
        // The dash, U+2014, takes three bytes in UTF-8, so the text file seed is not plain ASCII
        // and a reader that takes bytes for characters would show it wrongly.
        const QByteArray line = QStringLiteral("Kick-off at 19:30 \u2014 gates open at 18:00").toUtf8();
        ok &= putPlain(crawler, QStringLiteral("text_file"), QByteArray(1, char(1)) + line);
        // The bytes ff fe mark little-endian UTF-16. The text has 9 characters of 2 bytes each,
        // hence the length of 18, which must be changed along with the text. The code units are
        // copied in the machine's own byte order, so mark and text agree on a little-endian
        // machine.
        ok &= putPlain(crawler, QStringLiteral("text_utf16"), QByteArray(1, char(1)) + QByteArray("\xff\xfe", 2) +
                                                                  QByteArray(reinterpret_cast<const char*>(
                                                                                 QStringLiteral("Half time").utf16()),
                                                                             18));
        // The line is decoded from UTF-8 first, so the RTF writer gets the dash as one character
        // and has to express it in its own form.
        ok &= putPlain(crawler, QStringLiteral("rtf_file"),
                       QByteArray(1, char(1)) + TSRTF::write(TSAttributedString(QString::fromUtf8(line))));
        TSXMLElement rss(QStringLiteral("rss"));
        TSXMLElement channel(QStringLiteral("channel"));
        for (const char* title : {"Home 2, Visitors 1", "Next game: Saturday"}) {
            TSXMLElement item(QStringLiteral("item"));
            item.addChild(TSXMLElement(QStringLiteral("title"), QString::fromLatin1(title)));
            // The markup is passed as the element's string value, not as child elements, so the
            // description is text that itself contains tags and an entity.
            item.addChild(TSXMLElement(QStringLiteral("description"), QStringLiteral("<b>Final</b> &amp; more")));
            channel.addChild(item);
        }
        rss.addChild(channel);
        const QByteArray feed = TSXMLDocument(rss).xmlDataWithOptions(TSXMLNodeOptionsNone);
        // The same feed is saved twice and only the first byte differs: 0 for the titles, 2 for
        // the descriptions. Both are even, so neither takes the file road, which is 1.
        ok &= putPlain(crawler, QStringLiteral("rss_titles"), QByteArray(1, char(0)) + feed);
        ok &= putPlain(crawler, QStringLiteral("rss_descriptions"), QByteArray(1, char(2)) + feed);
    }
    {
        // The clipboard: the grids' items (byte 0 even), and one type alone
        // (byte 0 odd, byte 1 the reader in the target's order).
        const QString pasteboard = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/fuzz_pasteboard");
        auto slide = std::make_shared<TSDisplaySlide>();
        auto text = std::make_shared<TSTextElement>();
        text->setTextStorage(TSAttributedString(QStringLiteral("HOME")));
        // The slide holds one element with text and one shape as constructed. The text element is
        // used again below for the seed of a text element alone, so that one carries the same
        // word.
        slide->setDisplayElements({text, std::make_shared<TSShapeElement>()});
        const QString slideType = TSDisplaySlide::pasteboardType();
        // The elements give their property list as a variant holding a string. A variant that
        // can't be turned into a string comes out empty, and the saver then reports it.
        const auto bytes = [](const QVariant& list) { return list.toString().toUtf8(); };
        TSPasteboardItem slideItem;
        slideItem.dataByType.insert(slideType, bytes(slide->pasteboardPropertyListForType(slideType)));
        // A copied slide carries two types in one item: the slide itself and the identifier of the
        // group it was copied from.
        slideItem.dataByType.insert(TSGridPasteboard::copiedGroupUUIDType, QByteArrayLiteral("6B1F0B2E-0C7D-4E55-9C3A-0D4F1B2C3A03"));
        // Two zero bytes go in front: byte 0 is even and so selects the road for encoded items,
        // and byte 1 fills the place that holds the reader's number on the other road.
        ok &= putPlain(pasteboard, QStringLiteral("items_slide"), QByteArray(2, char(0)) + TSGridPasteboard::encodeItems({slideItem}));
        // The target's readers, in its order.
        const QList<std::pair<const char*, QByteArray>> alone = {
            {"slide", bytes(slide->pasteboardPropertyListForType(slideType))},
            {"video", bytes(std::make_shared<TSVideoElement>()->pasteboardPropertyListForType(TSVideoElement::pasteboardType()))},
            {"live_video", bytes(std::make_shared<TSLiveVideoElement>()->pasteboardPropertyListForType(TSLiveVideoElement::pasteboardType()))},
            {"image", bytes(std::make_shared<TSImageElement>()->pasteboardPropertyListForType(TSImageElement::pasteboardType()))},
            {"html", bytes(std::make_shared<TSHTMLShapeElement>()->pasteboardPropertyListForType(TSHTMLShapeElement::pasteboardType()))},
            {"crawler", bytes(std::make_shared<TSTextCrawlerElement>()->pasteboardPropertyListForType(TSTextCrawlerElement::pasteboardType()))},
            {"text", bytes(text->pasteboardPropertyListForType(TSTextElement::pasteboardType()))},
            {"path", bytes(std::make_shared<TSBezierPathElement>()->pasteboardPropertyListForType(TSBezierPathElement::pasteboardType()))},
            {"shape", bytes(std::make_shared<TSShapeElement>()->pasteboardPropertyListForType(TSShapeElement::pasteboardType()))},
            {"zone", bytes(std::make_shared<TSZoneElement>()->pasteboardPropertyListForType(TSZoneElement::pasteboardType()))},
            {"clear_cue", bytes(std::make_shared<TSClearCue>()->pasteboardPropertyListForType(TSClearCue::pasteboardType()))},
            {"media_cue", bytes(std::make_shared<TSMediaCue>()->pasteboardPropertyListForType(TSMediaCue::pasteboardType()))},
            {"audio_cue", bytes(std::make_shared<TSAudioCue>()->pasteboardPropertyListForType(TSAudioCue::pasteboardType()))},
            {"timer_cue", bytes(std::make_shared<TSTimerCue>()->pasteboardPropertyListForType(TSTimerCue::pasteboardType()))},
            {"live_video_cue", bytes(std::make_shared<TSLiveVideoCue>()->pasteboardPropertyListForType(TSLiveVideoCue::pasteboardType()))},
            {"prop_cue", bytes(std::make_shared<TSPropCue>()->pasteboardPropertyListForType(TSPropCue::pasteboardType()))},
            {"message_cue", bytes(std::make_shared<TSMessageCue>()->pasteboardPropertyListForType(TSMessageCue::pasteboardType()))},
            {"playlist_node", bytes(std::make_shared<TSPlaylistNode>()->pasteboardPropertyListForType(TSPlaylistNodePasteboardType))},
            {"macro", bytes(std::make_shared<TSSportsMacro>()->pasteboardPropertyListForType(TSSportsMacro::pasteboardType()))},
            {"media_paths", TSPropertyList::dataWithPropertyList(QVariantList{QVariantMap{{QStringLiteral("path"), QStringLiteral("/tmp/clip.mov")}}})},
            {"slide_info", TSPropertyList::dataWithPropertyList(QVariantMap{{QStringLiteral("slideIndex"), 0}})},
        };
        // Selector 1 is odd and chooses the road for a single type; the index in byte 1 names its
        // reader. The macro, for example, is saved with the bytes 1 and 18 in front.
        for (qsizetype i = 0; i < alone.size(); ++i)
            ok &= put(pasteboard, QStringLiteral("alone_%1").arg(QString::fromLatin1(alone[i].first)), 1, char(i), alone[i].second);
        // A drag of three items of three kinds.
        TSPasteboardItems every;
        // The numbers 6, 11 and 18 are positions in the list above and must go on pointing at the
        // text, the media cue and the macro. An entry put in before them would pair a type with
        // another type's bytes.
        every.append(TSPasteboardItem{{{TSTextElement::pasteboardType(), alone[6].second}}});
        every.append(TSPasteboardItem{{{TSMediaCue::pasteboardType(), alone[11].second}}});
        every.append(TSPasteboardItem{{{TSSportsMacro::pasteboardType(), alone[18].second}}});
        ok &= putPlain(pasteboard, QStringLiteral("items_three"), QByteArray(2, char(0)) + TSGridPasteboard::encodeItems(every));
    }

    // Two default scoreboards, read and written as the editor saves them.
    for (const char* name : {"Basketball", "Tennis"}) {
        QFile file(templates.filePath(QString::fromLatin1(name) + QStringLiteral(".tiv6")));
        // A scoreboard that can't be opened makes the whole run fail, but the loop goes on to the
        // next name so that its seeds are still written.
        if (!file.open(QIODevice::ReadOnly)) {
            ok = false;
            continue;
        }
        const QByteArray bytes = file.readAll();
        TSError error;
        auto document = std::make_shared<TSPresentationDocument>();
        // Only what reads is written again, so the seed has the form of the present writer and not
        // the bytes of the shipped file.
        if (document->readFromData(bytes, TSPresentationDocumentType, &error))
            ok &= put(folder, QStringLiteral("document_%1").arg(QString::fromLatin1(name).toLower()), 0, 0,
                      document->dataOfType(TSPresentationDocumentType, &error));
        // The same file is read a second time into a fresh object under the template type, so each
        // scoreboard gives a pair of seeds, with selector 0 for the document and 1 for the
        // template.
        auto asTemplate = std::make_shared<TSTemplateDocument>();
        if (asTemplate->readFromData(bytes, TSTemplateDocumentType, &error))
            ok &= put(folder, QStringLiteral("template_%1").arg(QString::fromLatin1(name).toLower()), 1, 0,
                      asTemplate->dataOfType(TSTemplateDocumentType, &error));
    }
    // A failed seed gives 1, apart from the 2 for wrong arguments, so a calling script can tell
    // the two cases from each other.
    return ok ? 0 : 1;
}
