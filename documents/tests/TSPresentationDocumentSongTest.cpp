#include <gtest/gtest.h>

#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"

#include <QMap>

#include <optional>

namespace {

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

using Info = QMap<QString, QString>;

// An absent optional yields a slide with no element at all, whereas a null or empty string still
// yields a text element with empty contents. The plain text test needs both kinds.
std::shared_ptr<TSDisplaySlide> slideWithText(const std::optional<QString>& text)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    if (text) {
        auto element = std::make_shared<TSTextElement>();
        element->replaceTextContentsWithString(*text);
        slide->addElement(element);
    }
    return slide;
}

std::shared_ptr<TSSlideGrouping> group(const QString& name, const QList<std::shared_ptr<TSDisplaySlide>>& slides = {})
{
    auto made = std::make_shared<TSSlideGrouping>();
    made->setName(name);
    // The index equals the number of slides inserted so far, so each insert appends and the list
    // order is kept.
    for (qsizetype i = 0; i < slides.size(); ++i)
        made->insertObjectInSlidesAtIndex(slides[i], i);
    return made;
}

// The defaults are one shared object, so section names stored by one test would change the
// matching in the next. Clearing before as well as after also shields a test from values left by
// code outside this fixture.
class SongFixture : public ::testing::Test {
protected:
    void SetUp() override { TSUserDefaults::standardUserDefaults().setPersistentDomain({}); }
    void TearDown() override { TSUserDefaults::standardUserDefaults().setPersistentDomain({}); }
};

TEST_F(SongFixture, CopyrightTextsGiveNumberYearAndPublisher)
{
    struct Case {
        const char* text;
        Info expected;
    };
    // Whole maps are compared, so a missing key matters as much as a wrong value: the publisher
    // key is present even when empty, while number and year are left out when not found. Four
    // digits don't make a song number, as "Old 1750 press" yields neither. Of two equally long
    // runs in one line the first wins, hence 11111 over 22222, yet a later line overrides an
    // earlier one, hence 66666 over 55555.
    const QList<Case> cases {
        // A symbol and the year open the line: the rest is the publisher.
        {"\u00a9 2019 Bright Hill Music\nCCLI Song # 7654321",
         {{"CCLISongNumber", "7654321"}, {"CCLICopyrightYear", "2019"}, {"CCLIPublisher", "Bright Hill Music"}}},
        // The year ends the line: what comes before it.
        {"Bright Hill Music 2019", {{"CCLICopyrightYear", "2019"}, {"CCLIPublisher", "Bright Hill Music"}}},
        {"Bright Hill Music 2019.", {{"CCLICopyrightYear", "2019"}, {"CCLIPublisher", "Bright Hill Music"}}},
        // The year inside the line: the whole line.
        {"Words 2019 Bright Hill", {{"CCLICopyrightYear", "2019"}, {"CCLIPublisher", "Words 2019 Bright Hill"}}},
        // No year: an empty publisher and no year; the longest run of digits is the number.
        {"  Label 123456789012345  ", {{"CCLISongNumber", "123456789012"}, {"CCLIPublisher", ""}}},
        {"Nothing here", {{"CCLIPublisher", ""}}},
        {"", {{"CCLIPublisher", ""}}},
        // Later finds replace earlier ones; pieces are joined without separator.
        {"1999 First\n2003 Second\n11111 and 22222",
         {{"CCLISongNumber", "11111"}, {"CCLICopyrightYear", "2003"}, {"CCLIPublisher", "FirstSecond"}}},
        {"Number 55555\nNumber 66666", {{"CCLISongNumber", "66666"}, {"CCLIPublisher", ""}}},
        // Years of the 17th century or a run of three digits are no years.
        {"Old 1750 press", {{"CCLIPublisher", ""}}},
        {"Hymns 1850", {{"CCLICopyrightYear", "1850"}, {"CCLIPublisher", "Hymns"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSPresentationDocument::copyrightInfoFromString(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(SongFixture, LinesEqualToTheHintsAreSkipped)
{
    const QString text = QStringLiteral("Song 12345678\nArtist 2020\n\u00a9 2001 Press");
    EXPECT_EQ(TSPresentationDocument::copyrightInfoFromString(text, QStringLiteral("Song 12345678"),
                                                              QStringLiteral("Artist 2020")),
              (Info {{"CCLICopyrightYear", "2001"}, {"CCLIPublisher", "Press"}}));
    EXPECT_EQ(TSPresentationDocument::copyrightInfoFromString(text).value("CCLISongNumber"), "12345678");

    // The document's own title and artist (else author) are the hints; the
    // results go in without undo.
    auto document = std::make_shared<TSPresentationDocument>();
    document->setCCLISongTitle(QStringLiteral("Song 12345678"));
    document->setCCLIAuthor(QStringLiteral("Artist 2020"));
    // Empties the undo stack after the setters, so that canUndo() below can only reflect what the
    // parsing registered.
    document->undoManager()->removeAllActions();
    document->parseCopyrightInfoFromString(text);
    EXPECT_EQ(document->CCLICopyrightYear(), "2001");
    EXPECT_EQ(document->CCLIPublisher(), "Press");
    EXPECT_EQ(document->CCLISongNumber(), "");
    EXPECT_FALSE(document->undoManager()->canUndo());

    // Artist credits now take the author's place as hint, so "Artist 2020" is no longer skipped.
    // Its year 2020 is replaced by 2001 from the later line, and the publisher pieces "Artist" and
    // "Press" are joined. The earlier "Press" is overwritten, not extended, or the result would be
    // "PressArtistPress".
    document->setCCLIArtistCredits(QStringLiteral("Someone"));
    document->parseCopyrightInfoFromString(text);
    EXPECT_EQ(document->CCLICopyrightYear(), "2001");
    EXPECT_EQ(document->CCLIPublisher(), "ArtistPress");
}

// The table maps readable token names to property keys, and those keys must work with
// valueForKey(), as the publisher round trip at the end shows.
TEST_F(SongFixture, TheTokenTableNamesTheProperties)
{
    const auto& tokens = TSPresentationDocument::ccliTokens();
    EXPECT_EQ(tokens.size(), 6);
    EXPECT_EQ(tokens.value("Title"), "CCLISongTitle");
    EXPECT_EQ(tokens.value("Artist"), "CCLIArtistCredits");
    EXPECT_EQ(tokens.value("Copyright Year"), "CCLICopyrightYear");
    EXPECT_EQ(tokens.value("Song Number"), "CCLISongNumber");
    auto document = std::make_shared<TSPresentationDocument>();
    document->setCCLIPublisher(QStringLiteral("Press"));
    EXPECT_EQ(document->valueForKey(tokens.value("Publisher")).toString(), "Press");
}

// The comparison is directional: the group's full name comes first and the abbreviation second, so
// "Verse 2" matches "V2" but not the reverse. Identical names match too, unless they are empty.
TEST_F(SongFixture, SectionNamesCountAsTheirAbbreviations)
{
    auto document = std::make_shared<TSPresentationDocument>();
    // Names and abbreviations are two lists paired by position, so their lengths must stay equal
    // when an entry is added.
    EXPECT_EQ(TSPresentationDocument::pcoObjects().size(), 17);
    EXPECT_EQ(TSPresentationDocument::pcoKeys().size(), 17);
    struct Case {
        const char* group;
        const char* name;
        bool similar;
    };
    const QList<Case> cases {
        {"Verse 2", "V2", true},    {"V2", "Verse 2", false}, {"", "", false},       {"Chorus 1", "C1", true},
        {"C1", "Chorus 1", false},  {"Chorus", "Chorus", true}, {"Chorus", "", false}, {"", "C", false},
        {"Instrumental", "Inst", true}, {"Intro", "Inst", false}, {"Intro", "I", true}, {"Interlude", "Inter", true},
        {"Verse", "V1", false},     {"Tag", "Tag", true},     {"Coda", "Co", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(document->isGroupNameSimilarToName(c.group, c.name), c.similar) << c.group << " / " << c.name;

    // The user's own sections come after; a name without a partner matches nothing.
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // Only names are stored at first, so "Coda" has no abbreviation yet. Once "Co" is stored as
    // the first key it pairs with "Coda", while "Refrain" at the second position stays unpaired
    // and must not match an empty name.
    defaults.setObject(QStringList {"Coda", "Refrain"}, "TSPCOSequenceObjects");
    EXPECT_FALSE(document->isGroupNameSimilarToName("Coda", "Co"));
    defaults.setObject(QStringList {"Co"}, "TSPCOSequenceKeys");
    EXPECT_TRUE(document->isGroupNameSimilarToName("Coda", "Co"));
    EXPECT_FALSE(document->isGroupNameSimilarToName("Refrain", ""));
    // Leaves "Co" without a name to pair with. The user's match disappears, but the built-in pairs
    // go on working.
    defaults.removeObjectForKey("TSPCOSequenceObjects");
    EXPECT_FALSE(document->isGroupNameSimilarToName("Coda", "Co"));
    EXPECT_TRUE(document->isGroupNameSimilarToName("Verse 2", "V2"));
}

TEST_F(SongFixture, GroupsAreFoundByNameOrByAbbreviation)
{
    auto document = std::make_shared<TSPresentationDocument>();
    auto verse = group("Verse 1"), chorus = group("Chorus"), exact = group("C"), bridge = group("Bridge");
    document->setGroups({verse, chorus, exact, bridge});
    // With abbreviations allowed, the first match in group order wins, even over a later group
    // whose name is exactly "C". Putting that group first, as done below, reverses the result.
    EXPECT_EQ(document->groupNamed("C", true), chorus);
    EXPECT_EQ(document->groupNamed("C", false), exact);
    EXPECT_EQ(document->groupNamed("V1", true), verse);
    EXPECT_EQ(document->groupNamed("V1", false), nullptr);
    EXPECT_EQ(document->groupNamed("Bridge", false), bridge);
    EXPECT_EQ(document->groupNamed("", true), nullptr);
    document->setGroups({exact, chorus});
    EXPECT_EQ(document->groupNamed("C", true), exact);
}

TEST_F(SongFixture, PlainTextHasTheTitleAndEachSlidesFirstText)
{
    auto document = std::make_shared<TSPresentationDocument>();
    document->setGroups({group("Verse", {slideWithText(QStringLiteral("Line one\nLine two")),
                                         slideWithText(TSTextElement::placeholderText)}),
                         group("Chorus", {slideWithText(QString()), slideWithText(std::nullopt),
                                          slideWithText(QStringLiteral("Last"))})});
    // Group names don't appear in the text. Two newlines follow "Line two", and the three slides
    // before "Last" (placeholder, empty text, no element) add just two more between them, not a
    // pair each.
    const QString body = QStringLiteral("Line one\nLine two\n\n\n\nLast\n\n");
    EXPECT_EQ(document->plainTextString(), QStringLiteral("Title: \n\n\n") + body);
    // Without a song title the file name is used, less its last suffix only, so the inner dot in
    // "Morning.Song" survives.
    document->setFileURL(QStringLiteral("/songs/Morning.Song.tiv6"));
    EXPECT_EQ(document->plainTextString(), QStringLiteral("Title: Morning.Song\n\n\n") + body);
    // The file URL is still set here, which shows that the song title takes precedence over the
    // file name.
    document->setCCLISongTitle(QStringLiteral("Morning Song"));
    EXPECT_EQ(document->plainTextString(), QStringLiteral("Title: Morning Song\n\n\n") + body);
}

} // namespace
