/*
 * Pins down how seconds become clock text under combinations of the hour, minute, second and
 * millisecond styles, and how a formatter splits a time, goes through XML and takes part in undo.
 * The table test runs rows of input and expected text through one helper. The undo test uses the
 * formatter that a timer in a document owns, so that its changes reach the timer's observers and
 * the document's undo manager.
 */
#include "TSTimeFormatter.h"

#include "TSClocksTestSupport.h"
#include "TSTimer.h"
#include "TSTimerDocument.h"
#include "TSUndoManager.h"

#include <gtest/gtest.h>

using Style = TSTimeComponentStyle;

namespace {

struct Case {
    double seconds;
    const char* text;
};

void expectTexts(const TSTimeFormatter& formatter, std::initializer_list<Case> cases)
{
    // The streamed seconds tell which row failed, since the rows share one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(formatter.stringFromSeconds(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

} // namespace

TEST(TSTimeFormatter, StylesTable)
{
    const auto hide = Style::oneDigitHideZero;
    const TSTimeFormatter game(hide, hide, Style::oneDigit, hide, false);
    // Zero hours and minutes are left out, so 45.37 is "45.3": the tenths are cut, not rounded.
    // From a minute on a positive time drops them, and 75.5 is "1:15". Negative zero gets no minus
    // sign.
    expectTexts(game, {{1200, "20:00"}, {754, "12:34"}, {65, "1:05"}, {60, "1:00"}, {59.99, "59.9"},
                       {45.37, "45.3"}, {9.96, "9.9"}, {0, "0.0"}, {-0.4, "-0.4"}, {-75.5, "-1:15.5"},
                       {75.5, "1:15"}, {3725, "1:02:05"}, {-0.0, "0.0"}});

    const TSTimeFormatter timeout(hide, Style::oneDigit, Style::oneDigit, Style::none, false);
    // The minutes stay visible at zero here, and 3725 still brings in the hour.
    expectTexts(timeout, {{60, "1:00"}, {30, "0:30"}, {0, "0:00"}, {3725, "1:02:05"}, {-3, "-0:03"}, {-0.4, "-0:00"}});

    const TSTimeFormatter shot(Style::none, Style::none, Style::oneDigit, Style::none, false);
    // With no minutes to carry into, 125 seconds stay 125.
    expectTexts(shot, {{24, "24"}, {5.9, "5"}, {125, "125"}});

    const TSTimeFormatter two(Style::twoDigits, Style::twoDigits, Style::twoDigits, Style::twoDigits, false);
    expectTexts(two, {{0, "00:00:00.00"}, {5.26, "00:00:05.26"}, {59.999, "00:00:60.00"}, {61.5, "00:01:01"},
                      {-12.34, "-00:00:12.34"}});

    const TSTimeFormatter tenths(Style::none, Style::oneDigit, Style::oneDigit, Style::oneDigit, false);
    // This tenths style rounds: 5.26 gives 5.3.
    expectTexts(tenths, {{5.26, "0:05.3"}, {65.3, "1:05"}, {59.99, "0:60.0"}});

    const TSTimeFormatter hoursOnly(Style::twoDigits, Style::none, Style::twoDigits, Style::none, false);
    expectTexts(hoursOnly, {{3725, "01"}});

    const TSTimeFormatter wall(Style::twoDigits, Style::twoDigits, Style::twoDigits, Style::twoDigits, true);
    // 45296 is 12 * 3600 + 34 * 60 + 56; the half second is not shown.
    expectTexts(wall, {{45296.5, "12:34:56"}});

    const TSTimeFormatter nothing(Style::none, Style::none, Style::none, Style::none, false);
    expectTexts(nothing, {{12, ""}, {-12, "-"}});
}

// An hour on the game clock is not shown as a minute.
TEST(TSTimeFormatter, HiddenZeroMinutesAfterHours)
{
    const auto hide = Style::oneDigitHideZero;
    const TSTimeFormatter game(hide, hide, Style::oneDigit, hide, false);
    EXPECT_EQ(game.stringFromSeconds(3600), QStringLiteral("1:00:00"));
    EXPECT_EQ(game.stringFromSeconds(3605), QStringLiteral("1:00:05"));
    // Without hours the zero minutes stay hidden, so the minutes shown above come from the hour
    // alone.
    EXPECT_EQ(game.stringFromSeconds(5), QStringLiteral("5.0"));
}

TEST(TSTimeFormatter, Components)
{
    const TSTimeFormatter all(Style::twoDigits, Style::twoDigits, Style::twoDigits, Style::twoDigits, false);
    // 5.3 has no exact double; its fraction times 1000 is just under 300 and is cut to 299.
    EXPECT_EQ(all.componentsFromSeconds(5.3), (TSTimeFormatter::Components{0, 0, 5, 299}));
    EXPECT_EQ(all.componentsFromSeconds(3725.5), (TSTimeFormatter::Components{1, 2, 5, 500}));
    const TSTimeFormatter noHours(Style::none, Style::twoDigits, Style::twoDigits, Style::none, false);
    // The hour that is not shown goes into the minutes: 3725 is 62 * 60 + 5.
    EXPECT_EQ(noHours.componentsFromSeconds(3725).minutes, 62);
    const TSTimeFormatter noSeconds(Style::none, Style::none, Style::none, Style::twoDigits, false);
    // With the larger units off, the milliseconds hold the whole time.
    EXPECT_EQ(noSeconds.componentsFromSeconds(5.25).milliseconds, 5250);
}

TEST(TSTimeFormatter, XMLForm)
{
    TSRegisterClocksXMLClasses();
    const auto hide = Style::oneDigitHideZero;
    const TSTimeFormatter game(hide, hide, Style::oneDigit, hide, false);
    const TSXMLElement element = game.tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("TSClocks.TSTimeFormatter"));
    // The styles are written by number: 3 is oneDigitHideZero and 1 is oneDigit.
    EXPECT_EQ(element.xmlStringWithOptions(TSXMLNodeCompactEmptyElement),
              QStringLiteral("<TSClocks.TSTimeFormatter hourFormat=\"3\" minuteFormat=\"3\" secondFormat=\"1\" "
                             "millisecondFormat=\"3\" inputIsWallClockTime=\"false\" inputIs24HourTime=\"false\"/>"));

    const auto read = TSTimeFormatter::initWithTSXMLNode(element);
    // Writing the copy again compares all six attributes at once.
    EXPECT_EQ(read->tsXMLElement().xmlString(), element.xmlString());

    // Out-of-range and unreadable styles become two digits, other flags false.
    TSXMLElement odd(QStringLiteral("TSClocks.TSTimeFormatter"));
    odd.setAttribute(QStringLiteral("hourFormat"), QStringLiteral("9"));
    odd.setAttribute(QStringLiteral("minuteFormat"), QStringLiteral("x"));
    odd.setAttribute(QStringLiteral("secondFormat"), QStringLiteral("0"));
    odd.setAttribute(QStringLiteral("inputIs24HourTime"), QStringLiteral("TRUE"));
    const auto oddRead = TSTimeFormatter::initWithTSXMLNode(odd);
    EXPECT_EQ(oddRead->hourFormat(), Style::twoDigits);
    EXPECT_EQ(oddRead->minuteFormat(), Style::twoDigits);
    EXPECT_EQ(oddRead->secondFormat(), Style::none);
    EXPECT_FALSE(oddRead->inputIs24HourTime());
    // A node that is no element still yields a formatter, with two-digit hours.
    EXPECT_EQ(TSTimeFormatter::initWithTSXMLNode(TSXMLNode::textWithStringValue(QStringLiteral("x")))->hourFormat(),
              Style::twoDigits);
}

TEST(TSTimeFormatter, SettersUpdateTheTimerAndUndo)
{
    auto document = std::make_shared<TSTimerDocument>();
    auto timer = TSTimer::init();
    document->addTimer(timer);
    TSUndoManager* undo = document->undoManager();
    // Forgets what adding the timer may have registered, so the undo below reaches only the format
    // changes.
    undo->removeAllActions();
    auto formatter = timer->format();

    int descriptions = 0;
    TSObservation observation = timer->observe(QStringLiteral("functionalDescription"),
                                               [&](const TSKeyValueChange&) { ++descriptions; });
    formatter->setMinuteFormat(Style::oneDigit);
    EXPECT_EQ(descriptions, 1);
    formatter->setMinuteFormat(Style::oneDigit); // same value: registered, not announced
    EXPECT_EQ(descriptions, 1);
    // Twenty minutes take two digits in either style, so the text is the same although the change
    // was announced.
    EXPECT_EQ(timer->functionalDescription(), QStringLiteral("Countdown from 00:20:00"));

    // One undo takes back both calls: undoing the second alone would leave oneDigit.
    undo->undo();
    EXPECT_EQ(formatter->minuteFormat(), Style::twoDigits);
    EXPECT_EQ(timer->functionalDescription(), QStringLiteral("Countdown from 00:20:00"));
    undo->redo();
    EXPECT_EQ(formatter->minuteFormat(), Style::oneDigit);

    // Without a document nothing is registered.
    auto loose = TSTimer::init();
    const int before = undo->undoCount();
    loose->format()->setHourFormat(Style::none);
    EXPECT_EQ(undo->undoCount(), before);
}
