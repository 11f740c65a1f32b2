/*
 * Checks a transition's values in the ways they are used: written to and read from XML, combined
 * with a direction into a concrete type, changed with undo, and asked for derived facts such as
 * motion and build order. Most tests run a table of rows through one transition or a new one per
 * row, with the row printed when a check fails. Undo needs a document set on the transition, and
 * being an "in" transition depends on the element that owns it.
 */
#include <gtest/gtest.h>

#include "TSModelStrings.h"
#include "TSModelTestSupport.h"
#include "TSShapeElement.h"
#include "TSTransition.h"

namespace {
// Joins name=value pairs in the order they are written, so the comparison below fixes the order of
// the attributes and the number format as well as the values.
QString attributes(const TSXMLElement& element)
{
    QStringList parts;
    for (const TSXMLNode& a : element.attributes())
        parts << a.name() + QLatin1Char('=') + a.stringValue();
    return parts.join(QLatin1Char(' '));
}
} // namespace

TEST(TSTransition, XML)
{
    auto transition = TSTransition::blankTransition();
    EXPECT_EQ(attributes(transition->tsXMLElement()),
              QStringLiteral("transitionType=-1 transitionDirection=3 transitionDuration=1.000000 motionEnabled=false "
                             "motionDuration=0.000000 motionSpeed=0.000000 groupIndex=0 orderIndex=0 slideBuildAction=0 "
                             "slideBuildDelay=0.000000"));
    // An element without attributes has to read like a blank transition: direction 3 and duration
    // 1, not zeros.
    auto read = TSTransition::initWithTSXMLNode(TSParseElement("<TSTransition/>"));
    EXPECT_EQ(read->transitionType(), -1);
    EXPECT_EQ(read->transitionDirection(), 3);
    EXPECT_EQ(read->transitionDuration(), 1.0);
    // Flags are written as true and false, but reading also takes YES, no and 1, in either case of
    // letters as these rows show.
    struct Row { const char* text; bool expected; } rows[] = {{"YES", true}, {"no", false}, {"1", true}};
    for (const Row& row : rows)
        EXPECT_EQ(TSTransition::initWithTSXMLNode(
                      TSParseElement(QStringLiteral("<TSTransition motionEnabled=\"%1\"/>").arg(row.text)))->motionEnabled(),
                  row.expected) << row.text;

    transition->updateGroupIndex(2, 5, 3);
    transition->setTransitionType(120);
    transition->setMotionSpeed(0.5);
    read = TSTransition::initWithTSXMLNode(transition->tsXMLElement());
    // Comparing the written forms covers all stored attributes at once, including those not set
    // above.
    EXPECT_EQ(read->tsXMLElement().xmlString(), transition->tsXMLElement().xmlString());
    EXPECT_EQ(TSRaisedName([] { TSTransition::initWithTSXMLNode(TSXMLNode::attributeWithName("a", "1")); }),
              QStringLiteral("Invalid Node Kind"));
    // The default transition has type 0, while a blank one has -1.
    EXPECT_EQ(TSTransition::defaultTransition()->transitionType(), 0);
}

TEST(TSTransition, TranslateForDirection)
{
    // The translated type is not simply type plus direction: 110 with direction 8 gives 113, and
    // 130 with 6 gives 133. Directions 0 and 3 leave 130 as it is. Motion survives for 91 and 101
    // but is switched off for 110 and 120.
    struct Row { qint64 type; qint32 direction; bool motion; qint64 translated; bool motionAfter; } rows[] = {
        {110, 8, false, 113, false}, {110, 5, true, 115, false}, {120, 3, true, 123, false}, {140, 0, false, 140, false},
        {91, 4, true, 96, true},     {91, 8, true, 95, true},    {101, 7, true, 109, true},  {101, 2, false, 103, false},
        {130, 1, false, 132, false}, {130, 3, false, 130, false}, {130, 4, false, 131, false}, {130, 6, false, 133, false},
        {130, 0, false, 130, false},
    };
    for (const Row& row : rows) {
        auto transition = TSTransition::blankTransition();
        transition->setTransitionType(row.type);
        transition->setTransitionDirection(row.direction);
        transition->setMotionEnabled(row.motion);
        const auto result = transition->translateForDirection();
        // Where a direction applies, the result is a new object and the original keeps its type,
        // so translating for playback does not alter the model.
        EXPECT_NE(result.get(), transition.get());
        EXPECT_EQ(result->transitionType(), row.translated) << row.type << " " << row.direction;
        EXPECT_EQ(result->motionEnabled(), row.motionAfter) << row.type << " " << row.direction;
        EXPECT_EQ(transition->transitionType(), row.type);
    }
    auto fade = TSTransition::blankTransition();
    fade->setTransitionType(7);
    // A type without directions gives back the same object. A caller that changes the result would
    // then change the original.
    EXPECT_EQ(fade->translateForDirection().get(), fade.get());
}

TEST(TSTransition, UndoableSettersNameTheirActions)
{
    TSModelTestDocument doc;
    auto transition = TSTransition::blankTransition();
    // Without a document the setters register no undo, as the copy further down shows.
    transition->setDocument(doc.document);
    struct Row { const char* key; QVariant value; const char* action; } rows[] = {
        {"transitionType", QVariant::fromValue(qint64(110)), "TS_TRANSITION_TYPE"},
        {"transitionDuration", 2.5, "TS_TRANSITION_DURATION"},
        {"transitionDirection", 5, "TS_TRANSITION_DIRECTION"},
        {"motionEnabled", true, "TS_MOTION_ENABLED"},
        {"motionDuration", 1.5, "TS_MOTION_DURATION"},
        {"motionSpeed", 3.0, "TS_MOTION_SPEED"},
        {"slideBuildAction", 2, "TS_SLIDE_BUILD_ACTION"},
        {"slideBuildDelay", 0.75, "TS_SLIDE_BUILD_DELAY"},
        {"groupIndex", QVariant::fromValue(quint64(4)), "TS_SLIDE_BUILD_ORDER"},
        {"orderIndex", QVariant::fromValue(quint64(6)), "TS_SLIDE_BUILD_ORDER"},
    };
    // All rows work on the same transition and each ends with a redo, so the values stay: the
    // checks after the loop rely on build action 2 and group 4.
    for (const Row& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        const QVariant before = transition->valueForKey(key);
        int notified = 0;
        // Lives for one row, so the count belongs to that row's key; it is read before the undo
        // adds further changes.
        TSObservation observation = transition->observe(key, [&](const TSKeyValueChange&) { ++notified; });
        EXPECT_EQ(doc.step([&] { transition->setValueForKey(key, row.value); }), TSModelLocalizedString(row.action)) << row.key;
        EXPECT_EQ(notified, 1) << row.key;
        // Compared as text because the row and the property may hold different number types. The
        // check after the undo compares directly, as both of its values come from valueForKey.
        EXPECT_EQ(transition->valueForKey(key).toString(), row.value.toString()) << row.key;
        doc.undo()->undo();
        EXPECT_EQ(transition->valueForKey(key), before) << row.key;
        doc.undo()->redo();
        EXPECT_EQ(transition->valueForKey(key).toString(), row.value.toString()) << row.key;
    }

    // Build action 0 also resets the group, and one undo restores both.
    doc.step([&] { transition->setSlideBuildAction(0); });
    EXPECT_EQ(transition->groupIndex(), 0u);
    doc.undo()->undo();
    EXPECT_EQ(transition->groupIndex(), 4u);
    EXPECT_EQ(transition->slideBuildAction(), 2);

    // Filling from a dictionary leaves no undo entry and only takes the visual keys.
    const int steps = doc.undo()->undoCount();
    // Type is taken over, but the 9 for the group is ignored and 4 stays.
    transition->populateValuesFromDictionary({{"transitionType", 130}, {"groupIndex", 9}});
    EXPECT_EQ(transition->transitionType(), 130);
    EXPECT_EQ(transition->groupIndex(), 4u);
    EXPECT_EQ(doc.undo()->undoCount(), steps);

    // A copy has no document, so it registers nothing.
    auto copy = transition->copy();
    EXPECT_FALSE(copy->document());
    EXPECT_EQ(copy->transitionType(), 130);
    EXPECT_EQ(copy->groupIndex(), 4u);
    copy->setTransitionType(7);
    EXPECT_EQ(doc.undo()->undoCount(), steps);
}

TEST(TSTransition, DerivedValuesAndOrder)
{
    auto element = std::make_shared<TSShapeElement>();
    EXPECT_TRUE(element->transitionInObject()->transitionIn());
    EXPECT_FALSE(element->transitionOutObject()->transitionIn());
    element->transitionOutObject()->setTransitionType(0);
    EXPECT_TRUE(element->transitionOutObject()->transitionNameWithDirection().endsWith(QStringLiteral(": Out")));
    auto loose = TSTransition::blankTransition();
    // A transition without an element counts as "out", like the one an element uses for leaving.
    EXPECT_TRUE(loose->transitionNameWithDirection().endsWith(QStringLiteral(": Out")));
    EXPECT_EQ(loose->specialTransitionType(), QString());
    loose->setTransitionType(5);
    // Type 5 has no name, and the form with direction must then be null too instead of a bare ":
    // Out".
    EXPECT_TRUE(loose->transitionName().isNull());
    EXPECT_TRUE(loose->transitionNameWithDirection().isNull());

    // The motion column also stands for allDirectionsAvailable. Type 130 is the case that
    // separates the last two: it has directions but no corners.
    struct Row { qint64 type; bool motion, direction, corners; } rows[] = {
        {91, true, true, true}, {101, true, true, true}, {110, false, true, true},
        {130, false, true, false}, {140, false, true, true}, {0, false, false, false},
    };
    for (const Row& row : rows) {
        loose->setTransitionType(row.type);
        EXPECT_EQ(loose->hasMotion(), row.motion);
        EXPECT_EQ(loose->allDirectionsAvailable(), row.motion);
        EXPECT_EQ(loose->hasDirection(), row.direction);
        EXPECT_EQ(loose->cornerDirectionsAvailable(), row.corners);
    }
    int changes = 0;
    // hasMotion is derived from the type. The last row left type 0, so setting 91 turns it from
    // false to true and must notify once under the derived key.
    TSObservation observation = loose->observe("hasMotion", [&](const TSKeyValueChange&) { ++changes; });
    loose->setTransitionType(91);
    EXPECT_EQ(changes, 1);

    auto a = TSTransition::blankTransition(), b = TSTransition::blankTransition(), c = TSTransition::blankTransition();
    // The group decides first: a, with group 1 and order 5, comes before b with group 2 and order
    // 0. Within group 2 the order index decides, 0 before 1.
    a->updateGroupIndex(1, 5, 1);
    b->updateGroupIndex(2, 0, 1);
    c->updateGroupIndex(2, 1, 1);
    EXPECT_EQ(CompareTransitionBuildOrder(*a, *b), -1);
    EXPECT_EQ(CompareTransitionBuildOrder(*b, *c), -1);
    EXPECT_EQ(CompareTransitionBuildOrder(*c, *b), 1);
    EXPECT_EQ(CompareTransitionBuildOrder(*c, *c), 0);

    // The parent link does not outlive the element.
    auto transition = element->transitionInObject();
    // The local pointer keeps the transition alive after its element is gone. Its parent then
    // reads as null, and it no longer counts as "in", though it did at the start of the test.
    element.reset();
    EXPECT_EQ(transition->parentElement(), nullptr);
    EXPECT_FALSE(transition->transitionIn());
}
