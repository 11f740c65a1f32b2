/*
 * Checks a sports macro as it is stored, copied and observed. Most tests build a macro or parse a
 * short XML element, send it through text and back, and compare the fields. Media cues and
 * lighting commands are child elements, tied to their property by a marker attribute, and get the
 * closest checks. The rest covers key-value access, the pasteboard form, duration units and the
 * order of macros inside the sport settings. The three helpers parse text, make the round trip and
 * read a single attribute.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <tuple>

#include "MuscoAction.h"
#include "TSLiveVideoCue.h"
#include "TSMediaCue.h"
#include "TSSportsData.h"
#include "TSSportsMacro.h"
#include "TSXMLDocument.h"

namespace {

// Text that does not parse gives a null element instead of stopping here, so a mistake in a test's
// XML shows up in the reader called next.
TSXMLElement parse(const QString& text)
{
    const TSXMLDocument document = TSXMLDocument::initWithXMLString(text);
    return document.isNull() ? TSXMLElement() : document.rootElement();
}

// Goes through real text, so escaping and number formats are tested along with the fields. The
// pretty-printed form means that the reader also has to cope with the layout added between
// elements.
std::shared_ptr<TSSportsMacro> roundTrip(const TSSportsMacro& macro)
{
    const QString text = macro.tsXMLElement().xmlStringWithOptions(TSXMLNodePrettyPrint);
    return TSSportsMacro::initWithTSXMLNode(parse(text));
}

// A missing attribute comes back as a null string, which Qt treats as equal to an empty one. Tests
// that care about the difference ask the element directly.
QString attribute(const TSXMLElement& element, const char* name)
{
    const TSXMLNode node = element.attributeForName(QString::fromLatin1(name));
    return node.isNull() ? QString() : node.stringValue();
}

} // namespace

TEST(TSSportsMacro, NewMacroHasTheDefaults)
{
    TSSportsMacro macro;
    EXPECT_EQ(macro.title(), std::optional<QString>(QStringLiteral("Macro")));
    // Folder and zone are present but empty in a new macro, unlike one read from an element
    // without attributes, where they have no value at all.
    EXPECT_EQ(macro.directoryPath(), std::optional<QString>(QString()));
    EXPECT_EQ(macro.zoneUUID(), std::optional<QString>(QString()));
    EXPECT_FLOAT_EQ(macro.itemDuration(), 0.0f);
    // The total duration starts as 1 with scale 1, which is one minute, while the item duration
    // starts as 0 with scale 0.
    EXPECT_FLOAT_EQ(macro.totalDuration(), 1.0f);
    EXPECT_EQ(macro.timeScale(), 0);
    EXPECT_EQ(macro.totalTimeScale(), 1);
    EXPECT_FALSE(macro.hideScoreboard());
    EXPECT_FALSE(macro.mediaCue());
    EXPECT_TRUE(macro.triggerOverlayUUIDS().isEmpty());
    EXPECT_EQ(macro.drawRect(), QRectF());
    EXPECT_EQ(macro.indexToTriggerBackground(), 0);
    EXPECT_EQ(TSSportsMacro::macroForIndex(3)->title(), std::optional<QString>(QStringLiteral("Macro 3")));
}

TEST(TSSportsMacro, EveryStoredFieldSurvivesWritingAndReading)
{
    QTemporaryDir folder;
    TSSportsMacro macro;
    macro.setTitle(QStringLiteral("Goal & <Horn>"));
    macro.setDirectoryPath(folder.path());
    macro.setZoneUUID(QStringLiteral("ZONE-1"));
    macro.setItemDuration(2.5f);
    macro.setTotalDuration(0.75f);
    macro.setTimeScale(1);
    macro.setTotalTimeScale(2);
    // Some flags are set and the others left off on purpose: the checks below read both kinds, so
    // a flag stored under another one's name would be noticed.
    macro.setRequiresAuthentication(true);
    macro.setHideBackgrounds(true);
    macro.setHideAdvertisements(true);
    macro.setTriggerAds(true);
    macro.setEndBehaviorAdvertisements(true);
    macro.setEndBehaviorLiveVideo(true);
    macro.setTriggerOverlayUUIDS({QStringLiteral("A"), QStringLiteral("B")});
    // No such picture exists in the folder; a cue is made from the path alone.
    auto cue = TSMediaCue::initWithFilePath(folder.filePath(QStringLiteral("goal.png")));
    ASSERT_TRUE(cue);
    macro.setMediaCue(cue);
    // The index and the image are set so that their absence after reading means something.
    macro.setCurrentIndex(4);
    macro.setImage(QImage(4, 4, QImage::Format_ARGB32));

    const TSXMLElement element = macro.tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("TSSportsMacro"));
    // Flags are written as 1 and 0 here, not as the words that the advertisement entry uses.
    EXPECT_EQ(attribute(element, "hideBackgrounds"), QStringLiteral("1"));
    EXPECT_EQ(attribute(element, "hideScoreboard"), QStringLiteral("0"));
    EXPECT_EQ(attribute(element, "requiresAuthentication"), QStringLiteral("1"));
    EXPECT_EQ(attribute(element, "timeScale"), QStringLiteral("1"));

    const auto read = roundTrip(macro);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title(), macro.title());
    EXPECT_EQ(read->directoryPath(), macro.directoryPath());
    EXPECT_EQ(read->zoneUUID(), macro.zoneUUID());
    EXPECT_FLOAT_EQ(read->itemDuration(), 2.5f);
    EXPECT_FLOAT_EQ(read->totalDuration(), 0.75f);
    EXPECT_EQ(read->timeScale(), 1);
    EXPECT_EQ(read->totalTimeScale(), 2);
    EXPECT_TRUE(read->requiresAuthentication());
    EXPECT_TRUE(read->hideBackgrounds());
    EXPECT_FALSE(read->hideOverlays());
    EXPECT_TRUE(read->hideAdvertisements());
    EXPECT_FALSE(read->hideScoreboard());
    EXPECT_FALSE(read->triggerScoreboard());
    EXPECT_TRUE(read->triggerAds());
    EXPECT_FALSE(read->triggerSocialMedia());
    EXPECT_FALSE(read->endBehaviorScoreboard());
    EXPECT_TRUE(read->endBehaviorAdvertisements());
    EXPECT_TRUE(read->endBehaviorLiveVideo());
    EXPECT_EQ(read->triggerOverlayUUIDS(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // The macro holds its cue as a general type, so the cast also shows that the reader built the
    // right class from the element.
    auto readCue = std::dynamic_pointer_cast<TSMediaCue>(read->mediaCue());
    ASSERT_TRUE(readCue);
    // The identifier must survive the save; a reader that built a new cue from the path would not
    // reproduce it.
    EXPECT_EQ(readCue->UUID(), cue->UUID());
    // Memory-only fields come back empty.
    EXPECT_TRUE(read->image().isNull());
    EXPECT_EQ(read->currentIndex(), 0);
}

TEST(TSSportsMacro, LiveVideoCueIsReadBackAsLiveVideo)
{
    TSSportsMacro macro;
    // Uses the other cue class, so the reader has to choose the class from the element and cannot
    // assume a file cue.
    macro.setMediaCue(std::make_shared<TSLiveVideoCue>());
    const auto read = roundTrip(macro);
    EXPECT_TRUE(std::dynamic_pointer_cast<TSLiveVideoCue>(read->mediaCue()));
}

TEST(TSSportsMacro, ElementWithoutAttributesReadsAsNothingSet)
{
    const auto macro = TSSportsMacro::initWithTSXMLNode(parse(QStringLiteral("<TSSportsMacro/>")));
    // Missing attributes do not fall back on the defaults of a new macro: there is no title
    // instead of "Macro", and the total duration is 0 instead of 1.
    EXPECT_FALSE(macro->title());
    EXPECT_FALSE(macro->directoryPath());
    EXPECT_FALSE(macro->zoneUUID());
    EXPECT_FLOAT_EQ(macro->itemDuration(), 0.0f);
    EXPECT_FLOAT_EQ(macro->totalDuration(), 0.0f);
    EXPECT_EQ(macro->timeScale(), 0);
    EXPECT_EQ(macro->totalTimeScale(), 0);
    EXPECT_FALSE(macro->requiresAuthentication());
    EXPECT_FALSE(macro->hideBackgrounds());
    EXPECT_FALSE(macro->endBehaviorLiveVideo());
    EXPECT_FALSE(macro->mediaCue());
    EXPECT_TRUE(macro->triggerOverlayUUIDS().isEmpty());
    // Fields that are none write no attribute.
    const TSXMLElement again = macro->tsXMLElement();
    EXPECT_TRUE(again.attributeForName(QStringLiteral("title")).isNull());
    EXPECT_TRUE(again.attributeForName(QStringLiteral("directoryPath")).isNull());
}

TEST(TSSportsMacro, EmptyOverlayListWritesNoChild)
{
    TSSportsMacro macro;
    EXPECT_TRUE(macro.tsXMLElement().elementsForName(QStringLiteral("array")).isEmpty());
    // Zero children also covers the cue and both lighting commands: a property without a value
    // leaves no empty element behind.
    EXPECT_EQ(macro.tsXMLElement().childCount(), 0);
    EXPECT_TRUE(roundTrip(macro)->triggerOverlayUUIDS().isEmpty());
}

TEST(TSSportsMacro, BooleanAttributesReadTheWayTheFormatReadsThem)
{
    // Leading blanks, a plus sign and zeros are passed over before the text is judged, so " +007"
    // is true because of its 7, while "000" has nothing left and is false. The words YES and true
    // count as true; NO and empty text as false.
    struct Row {
        const char* name;
        const char* text;
        bool expected;
    };
    const Row rows[] = {{"one", "1", true},       {"zero", "0", false},     {"yes", "YES", true},
                        {"true", "true", true},   {"no", "NO", false},      {"signed zeros", " +007", true},
                        {"zeros only", "000", false}, {"empty", "", false}};
    for (const Row& row : rows) {
        const auto macro = TSSportsMacro::initWithTSXMLNode(
            parse(QStringLiteral("<TSSportsMacro hideOverlays=\"%1\"/>").arg(QString::fromLatin1(row.text))));
        EXPECT_EQ(macro->hideOverlays(), row.expected) << row.name;
    }
}

TEST(TSSportsMacro, MalformedElementsRaiseTheNamedExceptions)
{
    try {
        // A null node is an error, in contrast to an empty element, which reads as a macro with
        // nothing set.
        TSSportsMacro::initWithTSXMLNode(TSXMLNode());
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "no exception";
    } catch (const TSXMLException& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("Invalid Node Kind"));
    }
    try {
        // The child has a known class but no marker saying which property it belongs to, and the
        // reader refuses the whole element instead of guessing.
        TSSportsMacro::initWithTSXMLNode(parse(QStringLiteral("<TSSportsMacro><TSMediaCue/></TSSportsMacro>")));
        FAIL() << "no exception";
    } catch (const TSXMLException& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("Missing ivarName"));
    }
    // A cue of a class nobody knows is left out, other marked children are ignored.
    const auto macro = TSSportsMacro::initWithTSXMLNode(parse(QStringLiteral(
        "<TSSportsMacro title=\"T\"><NoSuchCue tsXMLIvarName=\"mediaCue\"/><x tsXMLIvarName=\"other\"/></TSSportsMacro>")));
    // The unknown class costs the macro its cue and nothing more: no exception is raised and the
    // title is still read.
    EXPECT_FALSE(macro->mediaCue());
    EXPECT_EQ(macro->title(), std::optional<QString>(QStringLiteral("T")));
}

TEST(TSSportsMacro, LightingCommandsAreKeptThroughASave)
{
    const auto macro = TSSportsMacro::initWithTSXMLNode(parse(QStringLiteral(
        "<TSSportsMacro><MuscoAction name=\"On\" udpString=\"A,B\" tsXMLIvarName=\"muscoCommand\"/>"
        "<MuscoAction name=\"Off\" udpString=\"C\" tsXMLIvarName=\"muscoCommandEndBehavior\"/></TSSportsMacro>")));
    const TSXMLElement element = macro->tsXMLElement();
    const QList<TSXMLElement> actions = element.elementsForName(QStringLiteral("MuscoAction"));
    // Stops the test before the list is indexed. The start command is expected first and the end
    // command second, each with its own marker, since the element name is the same for both.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(attribute(actions[0], "name"), QStringLiteral("On"));
    EXPECT_EQ(attribute(actions[0], "tsXMLIvarName"), QStringLiteral("muscoCommand"));
    EXPECT_EQ(attribute(actions[1], "udpString"), QStringLiteral("C"));
    EXPECT_EQ(attribute(actions[1], "tsXMLIvarName"), QStringLiteral("muscoCommandEndBehavior"));
}

TEST(TSSportsMacro, LightingCommandsAreActionsByKeyAndSurviveWritingAndReading)
{
    TSSportsMacro macro;
    EXPECT_FALSE(macro.muscoCommand());
    // Asking by key for a command that is not set gives a variant without an object.
    EXPECT_FALSE(TSObject::objectFromVariant(macro.valueForKey(QStringLiteral("muscoCommandEndBehavior"))).object);
    QStringList changed;
    // Both watches are held in named variables to the end of the test, because the removal further
    // down has to be seen too.
    const TSObservation start =
        macro.observe(QStringLiteral("muscoCommand"), [&](const TSKeyValueChange&) { changed << "start"; });
    const TSObservation end =
        macro.observe(QStringLiteral("muscoCommandEndBehavior"), [&](const TSKeyValueChange&) { changed << "end"; });
    // One command is set by key and the other by its setter; both ways must report exactly one
    // change. Through the key the value travels as a shared pointer inside a variant.
    macro.setValueForKey(QStringLiteral("muscoCommand"),
                         QVariant::fromValue(std::make_shared<MuscoAction>(QStringLiteral("Field & <on>"), QStringLiteral("A, B"))));
    macro.setMuscoCommandEndBehavior(std::make_shared<MuscoAction>(QStringLiteral("Off"), QStringLiteral("OFF")));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("start"), QStringLiteral("end")}));
    // The variant is gone at the end of this statement. The plain pointer stays usable because the
    // macro still holds the command.
    const auto* byKey = dynamic_cast<MuscoAction*>(
        TSObject::objectFromVariant(macro.valueForKey(QStringLiteral("muscoCommandEndBehavior"))).object);
    ASSERT_TRUE(byKey);
    EXPECT_EQ(byKey->udpString(), QStringLiteral("OFF"));

    const TSXMLElement element = macro.tsXMLElement();
    const QList<TSXMLElement> actions = element.elementsForName(QStringLiteral("MuscoAction"));
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(attribute(actions[0], "tsXMLIvarName"), QStringLiteral("muscoCommand"));
    // The characters & < > come back unchanged from the element; the loop below checks that they
    // also survive being turned into text and parsed.
    EXPECT_EQ(attribute(actions[0], "name"), QStringLiteral("Field & <on>"));
    EXPECT_EQ(attribute(actions[0], "udpString"), QStringLiteral("A, B"));
    EXPECT_EQ(attribute(actions[1], "tsXMLIvarName"), QStringLiteral("muscoCommandEndBehavior"));

    // Through the file form and through the pasteboard.
    const QVariant pasted = macro.pasteboardPropertyListForType(TSSportsMacro::pasteboardType());
    // The saved file and the pasteboard must give the same macro, so both copies run through the
    // same checks.
    for (const auto& read : {roundTrip(macro),
                             TSSportsMacro::initWithPasteboardPropertyList(pasted, TSSportsMacro::pasteboardType())}) {
        ASSERT_TRUE(read);
        ASSERT_TRUE(read->muscoCommand());
        EXPECT_EQ(read->muscoCommand()->name(), QStringLiteral("Field & <on>"));
        EXPECT_EQ(read->muscoCommand()->udpString(), QStringLiteral("A, B"));
        ASSERT_TRUE(read->muscoCommandEndBehavior());
        EXPECT_EQ(read->muscoCommandEndBehavior()->name(), QStringLiteral("Off"));
        EXPECT_EQ(read->muscoCommandEndBehavior()->udpString(), QStringLiteral("OFF"));
    }

    // Removing a command (a chooser sets nothing) writes no child for it.
    macro.setValueForKey(QStringLiteral("muscoCommand"), QVariant());
    // An empty variant clears the command and does not count as a value of the wrong type.
    EXPECT_FALSE(macro.muscoCommand());
    // The removal is reported as well: two changes from setting the commands and one from this.
    EXPECT_EQ(changed.size(), 3);
    const auto read = roundTrip(macro);
    // Clearing the start command must leave the end command alone, which is why one element
    // remains in the written form.
    EXPECT_FALSE(read->muscoCommand());
    EXPECT_TRUE(read->muscoCommandEndBehavior());
    EXPECT_EQ(macro.tsXMLElement().elementsForName(QStringLiteral("MuscoAction")).size(), 1);
}

TEST(TSSportsMacro, OlderLightingCommandElementsStillRead)
{
    // Three forms have to be read: an action element marked with its property, the same without
    // name and text, which then become "Invalid" and "NA", and an element named after the property
    // with its class in an attribute. A null name in a row means that the command must be absent.
    const struct {
        const char* name;
        const char* xml;
        const char* startName; // null: no command
        const char* startText;
        const char* endName;
        const char* endText;
    } cases[] = {
        {"marked actions", "<TSSportsMacro><MuscoAction name=\"On\" udpString=\"A,B\" tsXMLIvarName=\"muscoCommand\"/>"
                           "<MuscoAction name=\"Off\" udpString=\"C\" tsXMLIvarName=\"muscoCommandEndBehavior\"/></TSSportsMacro>",
         "On", "A,B", "Off", "C"},
        {"missing attributes take the action's defaults",
         "<TSSportsMacro><MuscoAction tsXMLIvarName=\"muscoCommandEndBehavior\"/></TSSportsMacro>", nullptr, nullptr,
         "Invalid", "NA"},
        {"element named by the property with a class name",
         "<TSSportsMacro><muscoCommand tsXMLClassName=\"MuscoAction\" name=\"On\" udpString=\"ON\"/></TSSportsMacro>",
         "On", "ON", nullptr, nullptr},
        {"none", "<TSSportsMacro/>", nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto macro = TSSportsMacro::initWithTSXMLNode(parse(QString::fromLatin1(c.xml)));
        ASSERT_TRUE(macro) << c.name;
        // Runs the start and end command through the same checks, paired with what the row
        // expects. In the second row the start command must be missing while the end command
        // exists.
        for (const auto& [action, name, text] :
             {std::tuple(macro->muscoCommand(), c.startName, c.startText),
              std::tuple(macro->muscoCommandEndBehavior(), c.endName, c.endText)}) {
            // Requires presence and expectation to agree. Inside the branch below, the expected
            // name is therefore never null.
            ASSERT_EQ(bool(action), name != nullptr) << c.name;
            if (action) {
                EXPECT_EQ(action->name(), QString::fromLatin1(name)) << c.name;
                EXPECT_EQ(action->udpString(), QString::fromLatin1(text)) << c.name;
            }
        }
    }
}

TEST(TSSportsMacro, PasteboardCarriesOneMacroAsXMLText)
{
    TSSportsMacro macro;
    macro.setTitle(QStringLiteral("Touchdown"));
    macro.setTriggerSocialMedia(true);
    EXPECT_EQ(macro.writableTypesForPasteboard(), QStringList{QStringLiteral("com.tessmoor.pasteboardType.macro")});
    const QVariant text = macro.pasteboardPropertyListForType(TSSportsMacro::pasteboardType());
    // A type the macro does not offer gives an invalid variant, not its XML under another label.
    EXPECT_FALSE(macro.pasteboardPropertyListForType(QStringLiteral("public.text")).isValid());
    // The pasteboard may deliver text or raw UTF-8 bytes; both must be read alike.
    for (const QVariant& data : {text, QVariant(text.toString().toUtf8())}) {
        const auto read = TSSportsMacro::initWithPasteboardPropertyList(data, TSSportsMacro::pasteboardType());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->title(), std::optional<QString>(QStringLiteral("Touchdown")));
        EXPECT_TRUE(read->triggerSocialMedia());
    }
    // The data is good but announced under another type, so it is refused without being tried.
    EXPECT_FALSE(TSSportsMacro::initWithPasteboardPropertyList(text, QStringLiteral("public.text")));
    // Text broken off in the middle of a tag gives no macro and must not raise an exception, as
    // nothing here would catch it.
    EXPECT_FALSE(TSSportsMacro::initWithPasteboardPropertyList(QByteArray("<TSSportsMacro"), TSSportsMacro::pasteboardType()));
}

TEST(TSSportsMacro, ChangeAuthenticationTogglesAndObserversSeeIt)
{
    TSSportsMacro macro;
    int changes = 0;
    const TSObservation observation =
        macro.observe(QStringLiteral("requiresAuthentication"), [&](const TSKeyValueChange&) { ++changes; });
    macro.changeAuthentication();
    EXPECT_TRUE(macro.requiresAuthentication());
    macro.changeAuthentication();
    EXPECT_FALSE(macro.requiresAuthentication());
    // The flag is back where it started after two calls, so the count is what shows that both
    // switches were reported.
    EXPECT_EQ(changes, 2);
}

TEST(TSSportsMacro, DurationsCountInTheirUnits)
{
    struct Row {
        qint64 scale;
        double seconds;
    };
    // Scale 1 is minutes, so 0.5 gives 30 seconds; scale 2 is hours and gives 1800. Scale 0 is
    // seconds, and values outside the known ones, here 3 and -1, are treated the same.
    for (const Row& row : {Row{0, 0.5}, Row{1, 30}, Row{2, 1800}, Row{3, 0.5}, Row{-1, 0.5}})
        EXPECT_DOUBLE_EQ(TSSportsMacro::secondsForDuration(0.5, row.scale), row.seconds) << row.scale;
}

TEST(TSSportsMacro, SportSettingsKeepTheirMacrosInOrder)
{
    TSSportsData data;
    // The two macros differ in title and in the one field set on each, so swapped macros or fields
    // that moved from one to the other would be noticed.
    auto first = TSSportsMacro::macroForIndex(1);
    first->setHideScoreboard(true);
    auto second = TSSportsMacro::macroForIndex(2);
    second->setTriggerOverlayUUIDS({QStringLiteral("X")});
    data.setMacros({first, second});
    const TSXMLDocument document(data.tsXMLElement());
    // Writes a complete document to bytes and parses it again, so the macros are tested as nested
    // elements inside the settings and not as the root.
    const auto read = TSSportsData::initWithTSXMLNode(parse(QString::fromUtf8(document.xmlDataWithOptions(TSXMLNodePrettyPrint))));
    ASSERT_TRUE(read);
    const auto macros = read->macros();
    ASSERT_EQ(macros.size(), 2);
    EXPECT_EQ(macros[0]->title(), std::optional<QString>(QStringLiteral("Macro 1")));
    EXPECT_TRUE(macros[0]->hideScoreboard());
    // The list set on the second macro has to come back on the second, after the titles have shown
    // that the order was kept.
    EXPECT_EQ(macros[1]->triggerOverlayUUIDS(), QStringList{QStringLiteral("X")});
}
