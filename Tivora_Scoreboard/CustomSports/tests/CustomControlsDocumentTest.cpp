// The control description and the controls document: keys, the XML forms
// written and read back, and the files that must not be trusted.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "CustomControlDescription.h"
#include "CustomControlsDocument.h"
#include "NumberDisplayController.h"
#include "TSAtomicFile.h"
#include "TSBundle.h"
#include "TSDocumentController.h"
#include "TSNotificationCenter.h"
#include "TSTestSupport.h"
#include "TSTimeFormatter.h"
#include "TSXMLDocument.h"

namespace {

// Uses EXPECT rather than ASSERT because an ASSERT cannot leave a function that returns a value;
// after XML that does not parse, the helper goes on with the null document's root.
std::shared_ptr<CustomControlDescription> readDescription(const QByteArray& xml)
{
    const TSXMLDocument document = TSXMLDocument::initWithData(xml);
    EXPECT_FALSE(document.isNull()) << xml.constData();
    return CustomControlDescription::initWithTSXMLNode(document.rootElement());
}

// Returns null when the read fails. Callers that don't pass an error still have one filled in
// locally, so a failed read is seen by the null result alone.
std::shared_ptr<CustomControlsDocument> readDocument(const QByteArray& data, TSError* error = nullptr)
{
    auto document = std::make_shared<CustomControlsDocument>();
    TSError local;
    if (!document->readFromData(data, CustomControlsDocumentType, error ? error : &local))
        return nullptr;
    return document;
}

// Joins each attribute as "name=value" in written order, so one list comparison catches a missing,
// extra, reordered or changed attribute.
QStringList attributeNames(const TSXMLElement& element)
{
    QStringList names;
    for (const TSXMLNode& attribute : element.attributes())
        names.append(attribute.name() + QLatin1Char('=') + attribute.stringValue());
    return names;
}

// Applies the kind before the title, the order in which an editor would fill in a new control;
// StepsOfAValuesText checks that a title set this late still reaches the panel.
std::shared_ptr<CustomControlDescription> control(CustomControlType type, const QString& title)
{
    auto description = std::make_shared<CustomControlDescription>();
    description->applyControlType(type);
    description->setTitle(title);
    return description;
}

} // namespace

// The key is the lowercased title with one underscore for each character that is neither letter
// nor digit. Runs are not collapsed: the space, hyphen and space of "A - B" give three
// underscores, hence "a___b". Slide elements find values by these keys, so a change of the rule
// would cut existing slides off from their values.
TEST(CustomControlDescriptionTest, KeysComeFromTitles)
{
    const struct {
        QString title;
        QString key;
    } rows[] = {
        {QStringLiteral("Home Score"), QStringLiteral("home_score")},
        {QStringLiteral("Shots on Goal!"), QStringLiteral("shots_on_goal_")},
        {QStringLiteral("A  B"), QStringLiteral("a__b")},
        {QStringLiteral("A - B"), QStringLiteral("a___b")},
        {QStringLiteral("Tor 2"), QStringLiteral("tor_2")},
        {QString::fromUtf8("Écart"), QString::fromUtf8("écart")},
        // A combining mark counts with its letter, as the platform's set does.
        {QString::fromUtf8("Cafe\u0301 Punkte"), QString::fromUtf8("cafe\u0301_punkte")},
    };
    for (const auto& row : rows) {
        CustomControlDescription description;
        description.setTitle(row.title);
        EXPECT_EQ(description.key(), row.key) << row.title.toStdString();
    }
    CustomControlDescription description;
    description.setTitle(QStringLiteral("Home Score"));
    // A second title replaces the key outright; nothing of "home_score" may remain.
    description.setTitle(QStringLiteral("Away"));
    EXPECT_EQ(description.key(), QStringLiteral("away"));
    description.setTitle(std::nullopt);
    EXPECT_EQ(description.key(), QStringLiteral("away")) << "no title leaves the key";
}

// Covers two readings of one text. parsedSteps() drops a piece that is not a whole number, while
// panelSteps() puts 1 in its place, so the panel has as many steps as the text has pieces. In "1,
// 2" the second piece is " 2", whose leading space disqualifies it: parsed gives {1}, the panel
// {1, 1}. The last row is too large for 64 bits and counts as no number.
TEST(CustomControlDescriptionTest, StepsOfAValuesText)
{
    const struct {
        QString values;
        QList<qint64> parsed;
        QList<qint64> panel;
    } rows[] = {
        {QStringLiteral("1,2,3"), {1, 2, 3}, {1, 2, 3}},
        {QStringLiteral("1, 2"), {1}, {1, 1}},
        {QStringLiteral("1,,-2"), {1, -2}, {1, 1, -2}},
        {QStringLiteral("+5"), {5}, {5}},
        {QStringLiteral(""), {}, {1}},
        {QStringLiteral("x"), {}, {1}},
        {QStringLiteral("99999999999999999999"), {}, {1}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CustomControlDescription::parsedSteps(row.values), row.parsed) << row.values.toStdString();
        EXPECT_EQ(CustomControlDescription::panelSteps(row.values), row.panel) << row.values.toStdString();
    }
    // A missing text acts like an empty one, leaving the panel a single step of 1.
    EXPECT_EQ(CustomControlDescription::panelSteps(std::nullopt), (QList<qint64>{1}));

    auto number = control(CustomControlType::number, QStringLiteral("Score"));
    // The values are set after the kind was applied, so this also checks that a later change
    // reaches the panel's buttons.
    number->setValues(QStringLiteral("2,3"));
    auto* panel = qobject_cast<NumberDisplayController*>(number->representedObject());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->buttonValues(), (QList<qint64>{2, 3}));
    EXPECT_EQ(panel->title(), QStringLiteral("Score"));
    EXPECT_FALSE(number->image().isNull()) << "the panel's picture is taken";
}

// The kind decides which fields are written: a number has its orientation, bounds and initial
// value, a clock its time, initial value and format, and a possession control just its title.
TEST(CustomControlDescriptionTest, WritesOnlyTheFieldsOfItsKind)
{
    CustomControlDescription fresh;
    const TSXMLElement element = fresh.tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("Tivora_Scoreboard.CustomControlDescription"));
    // Zeros are written out, but a title or values text that was never set leaves no attribute at
    // all.
    EXPECT_EQ(attributeNames(element),
              (QStringList{"controlType=0", "orientation=0", "min=0", "max=0", "initial=0"}));
    auto back = CustomControlDescription::initWithTSXMLNode(element);
    EXPECT_EQ(back->controlType(), CustomControlType::number);
    EXPECT_TRUE(qobject_cast<NumberDisplayController*>(back->representedObject()));
    // With no title in the file, nothing sets a key, and it stays empty.
    EXPECT_TRUE(back->key().isEmpty());

    auto clock = control(CustomControlType::clock, QStringLiteral("Game Clock"));
    clock->setFromTime(600);
    clock->setInitial(1);
    const TSXMLElement clockElement = clock->tsXMLElement();
    EXPECT_EQ(attributeNames(clockElement),
              (QStringList{"controlType=2", "fromTime=600.000000", "initial=1", "title=Game Clock"}));
    // The format does not fit in an attribute, so it is the clock's one child element, recognised
    // by the field name stored on it.
    ASSERT_EQ(clockElement.childElements().size(), 1);
    EXPECT_EQ(TSXMLReading::attributeText(clockElement.childElements().first(), TSXMLNames::ivarName),
              QStringLiteral("format"));
    auto possession = control(CustomControlType::possession, QStringLiteral("Ball"));
    // A minimum means nothing for a possession control; setting one shows that it is dropped on
    // writing.
    possession->setMin(4);
    EXPECT_EQ(attributeNames(possession->tsXMLElement()), (QStringList{"controlType=1", "title=Ball"}));
}

// Goes through a clock with nothing stored, one with everything stored, a copy, and descriptions
// whose kind or numbers do not read.
TEST(CustomControlDescriptionTest, ReadsClocksWithTheirDefaults)
{
    auto bare = readDescription("<Tivora_Scoreboard.CustomControlDescription controlType=\"2\"/>");
    EXPECT_EQ(bare->controlType(), CustomControlType::clock);
    // Without a stored time a clock starts from 1200, and it gets a formatter of its own, so a
    // bare element is still a usable clock.
    EXPECT_DOUBLE_EQ(bare->fromTime(), 1200.0);
    ASSERT_TRUE(bare->format());
    EXPECT_EQ(bare->format()->hourFormat(), TSTimeComponentStyle::oneDigitHideZero);
    EXPECT_EQ(bare->format()->secondFormat(), TSTimeComponentStyle::oneDigit);
    EXPECT_EQ(bare->format()->millisecondFormat(), TSTimeComponentStyle::oneDigitHideZero);

    // A comment beside the format does not cost the clock its format.
    auto stored = readDescription(
        "<Tivora_Scoreboard.CustomControlDescription controlType=\"2\" fromTime=\"90.5\" initial=\"1\" title=\"Shot Clock\">"
        "<!-- note --><TSClocks.TSTimeFormatter hourFormat=\"0\" minuteFormat=\"0\" secondFormat=\"2\" millisecondFormat=\"1\" "
        "inputIsWallClockTime=\"false\" inputIs24HourTime=\"false\" tsXMLIvarName=\"format\"/>"
        "</Tivora_Scoreboard.CustomControlDescription>");
    EXPECT_DOUBLE_EQ(stored->fromTime(), 90.5);
    EXPECT_EQ(stored->initial(), 1);
    EXPECT_EQ(stored->key(), QStringLiteral("shot_clock"));
    ASSERT_TRUE(stored->format());
    // The default format has oneDigit for seconds. Reading twoDigits here therefore proves that
    // the stored format was found behind the comment and not replaced by the default.
    EXPECT_EQ(stored->format()->secondFormat(), TSTimeComponentStyle::twoDigits);

    auto copied = stored->copy();
    // The title, and with it the key, is carried over, but the stored 90.5 is not: the copy is
    // back at 1200.
    EXPECT_DOUBLE_EQ(copied->fromTime(), 1200.0) << "a copy takes the clock defaults";
    EXPECT_EQ(copied->key(), QStringLiteral("shot_clock"));
    // The copy must not share its panel with the original, or a change to one would show on the
    // other.
    EXPECT_NE(copied->representedObject(), stored->representedObject());

    // A kind that is out of range, has a leading space or is absent reads as a number, but without
    // a panel, and its minimum is still read. The horn row is the reverse: its kind is valid, so
    // it gets a panel, while the minimum of 3 is ignored because a horn has no such field.
    const struct {
        const char* xml;
        CustomControlType type;
        bool panel;
        qint64 min;
    } rows[] = {
        {"<Tivora_Scoreboard.CustomControlDescription controlType=\"7\" min=\"3\"/>", CustomControlType::number, false, 3},
        {"<Tivora_Scoreboard.CustomControlDescription controlType=\" 1\" min=\"3\"/>", CustomControlType::number, false, 3},
        {"<Tivora_Scoreboard.CustomControlDescription min=\"x\"/>", CustomControlType::number, false, 0},
        {"<Tivora_Scoreboard.CustomControlDescription controlType=\"3\" min=\"3\"/>", CustomControlType::horn, true, 0},
    };
    for (const auto& row : rows) {
        auto description = readDescription(row.xml);
        EXPECT_EQ(description->controlType(), row.type) << row.xml;
        EXPECT_EQ(description->representedObject() != nullptr, row.panel) << row.xml;
        EXPECT_EQ(description->min(), row.min) << row.xml;
    }
}

// Pins the defaults of a new document, two teams, not grouped, groups of two, and the two error
// codes: 0 for a type it cannot write, 1 for data it cannot read.
TEST(CustomControlsDocumentTest, ANewDocumentReadsBack)
{
    CustomControlsDocument document;
    TSError error;
    const QByteArray data = document.dataOfType(CustomControlsDocumentType, &error);
    ASSERT_FALSE(data.isEmpty());
    EXPECT_TRUE(data.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>")) << data.constData();
    EXPECT_TRUE(data.contains("<array tsXMLIvarName=\"teamControls\"/>")) << data.constData();
    EXPECT_TRUE(data.contains("<array tsXMLIvarName=\"gameControls\"/>"));
    // An empty auxiliary list is left out of the file, unlike the team and game lists, so reading
    // has to take a missing list as an empty one.
    EXPECT_FALSE(data.contains("auxilaryControls"));
    auto back = readDocument(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->numberOfTeams(), 2);
    EXPECT_FALSE(back->isGrouped());
    EXPECT_EQ(back->groupedBy(), 2);
    EXPECT_TRUE(back->teamControls().isEmpty() && back->gameControls().isEmpty() && back->auxilaryControls().isEmpty());

    // Asking for a foreign type gives no bytes and an error, rather than controls data under the
    // wrong type.
    EXPECT_TRUE(document.dataOfType(QStringLiteral("com.tessmoor.players.document"), &error).isEmpty());
    EXPECT_EQ(error.domain(), CustomControlsDocumentErrorDomain);
    EXPECT_EQ(error.code(), 0);

    // No data, an element that is not closed and plain text all fail as XML. Each pass has a fresh
    // error, so one left by an earlier pass cannot satisfy the checks.
    for (const QByteArray& bad : {QByteArray(), QByteArray("<a>"), QByteArray("not xml")}) {
        TSError readError;
        EXPECT_FALSE(readDocument(bad, &readError)) << bad.constData();
        EXPECT_EQ(readError.domain(), CustomControlsDocumentErrorDomain);
        EXPECT_EQ(readError.code(), 1);
    }
}

// Writes a document with all three lists filled, reads it back and writes it again, then reads one
// whose lists come in the opposite order.
TEST(CustomControlsDocumentTest, ListsRoundTripInAnyOrder)
{
    CustomControlsDocument document;
    // Five teams do not divide into groups of three; both numbers are expected back as set, with
    // no rounding.
    document.setNumberOfTeams(5);
    document.setIsGrouped(true);
    document.setGroupedBy(3);
    auto score = control(CustomControlType::number, QStringLiteral("Score"));
    score->setValues(QStringLiteral("1,2,3"));
    score->setMax(99);
    document.setTeamControls({score});
    document.setAuxilaryControls({control(CustomControlType::number, QStringLiteral("Fouls"))});
    document.setGameControls({control(CustomControlType::possession, QStringLiteral("Possession")),
                              control(CustomControlType::clock, QStringLiteral("Game Clock")),
                              control(CustomControlType::horn, QStringLiteral("Horn"))});
    TSError error;
    const QByteArray data = document.dataOfType(CustomControlsDocumentType, &error);
    auto back = readDocument(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->numberOfTeams(), 5);
    EXPECT_TRUE(back->isGrouped());
    EXPECT_EQ(back->groupedBy(), 3);
    ASSERT_EQ(back->teamControls().size(), 1);
    EXPECT_EQ(back->teamControls()[0]->values(), QStringLiteral("1,2,3"));
    EXPECT_EQ(back->teamControls()[0]->max(), 99);
    ASSERT_EQ(back->gameControls().size(), 3);
    // Position matters as well as content: the clock must still be second and the horn third.
    EXPECT_EQ(back->gameControls()[1]->controlType(), CustomControlType::clock);
    EXPECT_EQ(back->gameControls()[2]->key(), QStringLiteral("horn"));
    EXPECT_EQ(back->auxilaryControls().size(), 1);
    // Written again, the file is the same.
    EXPECT_EQ(back->dataOfType(CustomControlsDocumentType, &error), data);
    // An undo step left by reading would let the operator undo an opened document back to its
    // blank state.
    EXPECT_FALSE(back->undoManager()->canUndo()) << "reading leaves nothing to undo";

    // Lists are found by their field name and not by position, so game controls may come first.
    // Values that do not read fall back singly: "x" gives the default of 2 teams and "yes" is not
    // taken as true, while the valid groupedBy of 4 is kept.
    auto reversed = readDocument(
        "<Tivora_Scoreboard.CustomControlsDocument numberOfTeams=\"x\" isGrouped=\"yes\" groupedBy=\"4\">"
        "<array tsXMLIvarName=\"gameControls\"><Tivora_Scoreboard.CustomControlDescription controlType=\"3\" title=\"Horn\"/></array>"
        "<!-- the team list follows -->"
        "<array tsXMLIvarName=\"teamControls\"><Tivora_Scoreboard.CustomControlDescription title=\"Goals\"/></array>"
        "</Tivora_Scoreboard.CustomControlsDocument>");
    ASSERT_TRUE(reversed);
    EXPECT_EQ(reversed->numberOfTeams(), 2);
    EXPECT_FALSE(reversed->isGrouped());
    EXPECT_EQ(reversed->groupedBy(), 4);
    ASSERT_EQ(reversed->gameControls().size(), 1);
    ASSERT_EQ(reversed->teamControls().size(), 1) << "a comment in the root keeps the lists";
    EXPECT_EQ(reversed->teamControls()[0]->key(), QStringLiteral("goals"));
}

// A list is accepted whole or not at all. An item counts as a description by its element name or
// by its class attribute, and one item of another class empties the list: the mix row holds one
// good description and still yields 0.
TEST(CustomControlsDocumentTest, OnlyControlDescriptionsAreAccepted)
{
    const struct {
        const char* name;
        const char* items;
        qsizetype count;
    } rows[] = {
        {"descriptions", "<Tivora_Scoreboard.CustomControlDescription title=\"A\"/>", 1},
        {"by class attribute", "<item tsXMLClassName=\"Tivora_Scoreboard.CustomControlDescription\" title=\"A\"/>", 1},
        {"another class", "<TSDisplaySlide/>", 0},
        {"a class that names none", "<Nothing.AtAll/>", 0},
        {"a mix", "<Tivora_Scoreboard.CustomControlDescription title=\"A\"/><TSTextElement/>", 0},
        {"a nested array", "<array/>", 0},
        {"text", "some text", 0},
    };
    for (const auto& row : rows) {
        const QByteArray xml = QByteArray("<Tivora_Scoreboard.CustomControlsDocument>"
                                          "<array tsXMLIvarName=\"teamControls\">") +
                               row.items + "</array></Tivora_Scoreboard.CustomControlsDocument>";
        auto document = readDocument(xml);
        // A refused list does not fail the read; the document opens with that list empty.
        ASSERT_TRUE(document) << row.name;
        EXPECT_EQ(document->teamControls().size(), row.count) << row.name;
    }
    // A list setter is seen by observers.
    auto document = std::make_shared<CustomControlsDocument>();
    int changes = 0;
    // Exactly one change is expected, although the list is empty before and after the read: the
    // reader goes through the setter, which observers such as an open screen depend on.
    TSObservation observation = document->observe(QStringLiteral("teamControls"), [&](const TSKeyValueChange&) { ++changes; });
    // Also shows that a read without an error pointer is accepted.
    ASSERT_TRUE(document->readFromData("<Tivora_Scoreboard.CustomControlsDocument><array tsXMLIvarName=\"teamControls\"/>"
                                       "</Tivora_Scoreboard.CustomControlsDocument>",
                                       CustomControlsDocumentType, nullptr));
    EXPECT_EQ(changes, 1);
}

// Opening a file that does not read must lose nothing: the old bytes move to a neighbour named
// with ".unreadable" added, and a default document takes the original path.
TEST(CustomControlsDocumentTest, TheControllerOpensAndSetsAsideFiles)
{
    QTemporaryDir folder;
    TSDocumentController controller;
    CustomControlsDocument::registerDocumentType(controller);
    // The file has not been written yet, so the type can come only from the extension.
    EXPECT_EQ(controller.typeForContentsOfURL(folder.filePath(QStringLiteral("Custom.sbcntrl"))), CustomControlsDocumentType);

    const QString path = folder.filePath(QStringLiteral("Custom.sbcntrl"));
    ASSERT_TRUE(TSTestSupport::writeFile(path, "not a controls file"));
    TSError error;
    auto document = controller.openOrCreateDocumentAtURL(path, CustomControlsDocumentType, {}, &error);
    ASSERT_TRUE(std::dynamic_pointer_cast<CustomControlsDocument>(document));
    EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), QByteArray("not a controls file"))
        << "the operator's file is kept aside";
    // Reads the file on disk and not the returned document, which proves that the default was
    // saved and not just created in memory.
    auto reopened = readDocument(TSTestSupport::readFile(path));
    ASSERT_TRUE(reopened) << "the new default is saved in its place";
    EXPECT_EQ(reopened->numberOfTeams(), 2);
}

// Each list is judged by itself. The game list holds a foreign element and comes back empty, even
// though its "Period" item is good, while the team count and the team list of the same file are
// kept.
TEST(CustomControlsDocumentTest, ADescriptionListThatDoesNotReadIsLeftOutAndTheGoodOnesGetTheirPanels)
{
    auto document = readDocument(
        "<Tivora_Scoreboard.CustomControlsDocument numberOfTeams=\"3\">"
        "<array tsXMLIvarName=\"teamControls\">"
        "<Tivora_Scoreboard.CustomControlDescription controlType=\"0\" values=\"1,2\" title=\"Goals\"/>"
        "<Tivora_Scoreboard.CustomControlDescription controlType=\"2\" fromTime=\"600.000000\" title=\"Clock\"/>"
        "</array>"
        "<array tsXMLIvarName=\"gameControls\"><Tivora_Scoreboard.CustomControlDescription title=\"Period\"/>"
        "<TSTextElement/></array>"
        "</Tivora_Scoreboard.CustomControlsDocument>");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->numberOfTeams(), 3);
    EXPECT_TRUE(document->gameControls().isEmpty()) << "the list with another class is left out";
    ASSERT_EQ(document->teamControls().size(), 2);
    // Checks that reading makes the panel and passes the stored steps and title on to it, not just
    // to the description.
    auto* goals = qobject_cast<NumberDisplayController*>(document->teamControls()[0]->representedObject());
    ASSERT_TRUE(goals) << "a description read gets the panel of its kind";
    EXPECT_EQ(goals->buttonValues(), (QList<qint64>{1, 2}));
    EXPECT_EQ(goals->title(), QStringLiteral("Goals"));
    // A clock is accepted among the team controls; reading does not restrict which kinds a list
    // may hold.
    const auto clock = document->teamControls()[1];
    EXPECT_EQ(clock->key(), QStringLiteral("clock"));
    EXPECT_DOUBLE_EQ(clock->fromTime(), 600.0);
    ASSERT_TRUE(clock->format()) << "a clock without a stored format has the default one";
    EXPECT_EQ(clock->format()->secondFormat(), TSTimeComponentStyle::oneDigit);
    EXPECT_TRUE(clock->representedObject());
}

// A property list is well-formed XML, so parsing alone would let it through; the root element has
// to be checked as well. The failure has the same code, 1, as text that does not parse.
TEST(CustomControlsDocumentTest, AControlsFileOfAnotherKindIsSetAsideAndNamed)
{
    QTemporaryDir folder;
    TSDocumentController controller;
    CustomControlsDocument::registerDocumentType(controller);
    QStringList told;
    // Registered before the file is opened, so that the notice sent when it is set aside is not
    // missed.
    const TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSAtomicFile::setAsideNotification, nullptr, [&](const TSNotification& notification) {
            told << notification.userInfo.value(QStringLiteral("reason")).toString();
        });

    // A property list in place of the sport's controls: before, read as a
    // sport with no controls and no word.
    const QByteArray plist("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>numberOfTeams</key><integer>4</integer></dict></plist>\n");
    const QString path = folder.filePath(QStringLiteral("CustomSport.sbcntrl"));
    ASSERT_TRUE(TSTestSupport::writeFile(path, plist));
    TSError readError;
    EXPECT_FALSE(readDocument(plist, &readError));
    EXPECT_EQ(readError.domain(), CustomControlsDocumentErrorDomain);
    EXPECT_EQ(readError.code(), 1);

    TSError error;
    auto document = std::dynamic_pointer_cast<CustomControlsDocument>(
        controller.openOrCreateDocumentAtURL(path, CustomControlsDocumentType, {}, &error));
    ASSERT_TRUE(document);
    EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), plist) << "kept aside byte for byte";
    // Waits up to 2000 milliseconds, as the notice need not have arrived when the open call
    // returns.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !told.isEmpty(); }, 2000));
    // One entry also means that the direct readDocument() above announced nothing: setting a file
    // aside is the controller's work, not the reader's.
    ASSERT_EQ(told.size(), 1);
    // The reason quotes the root element that was found, which tells the operator what kind of
    // file was in the way.
    EXPECT_EQ(told[0], QString::fromUtf8("The file holds \u201cplist\u201d, not a custom sport's controls."));
    auto saved = readDocument(TSTestSupport::readFile(path));
    ASSERT_TRUE(saved) << "the new default is saved in its place";
    // The count is the default 2, not the 4 in the property list: nothing is taken over from a
    // file of another kind.
    EXPECT_EQ(saved->numberOfTeams(), 2);

    // The shipped definition is of its kind and reads whole.
    const QString shippedPath = TSBundle::mainBundle().pathForResource(QStringLiteral("AustralianFootball"), CustomControlsDocumentExtension);
    ASSERT_FALSE(shippedPath.isEmpty());
    auto shipped = readDocument(TSTestSupport::readFile(shippedPath));
    ASSERT_TRUE(shipped);
    // A list with a foreign element reads as empty without failing the document, so a successful
    // read is not proof enough; both lists must have content. The Australian football screen
    // starts from this file until the bundle has its own.
    EXPECT_FALSE(shipped->teamControls().isEmpty());
    EXPECT_FALSE(shipped->gameControls().isEmpty());
}
