/*
 * Drives a time picker with simulated keys and checks its values, field texts, focus and delegate
 * calls. The fixture runs on a clock the tests move by hand, so whether a digit extends the typed
 * number or starts a new one depends on advance() and not on real time. Each test sets a formatter
 * first, since it decides which fields appear and what limits they have. The last test needs no
 * clock: it renders a picker inside a dark parent and looks at the pixels.
 */
#include "TSTimePicker.h"
#include "TSTimeFormatter.h"

#include "../../tests/TSClocksTestSupport.h"

#include <QImage>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using S = TSTimeComponentStyle;

// Keeps notifications in order of arrival, so a test can check how many came as well as their
// values.
class Recorder : public TSTimePickerDelegate {
public:
    void timePickerDidChangeTime(TSTimePicker*, double time) override { times.append(time); }
    void timePickerDidChange24HourTime(TSTimePicker*, bool is24) override { modes.append(is24); }
    QList<double> times;
    QList<bool> modes;
};

class TSTimePickerTest : public ManualTime {
protected:
    void SetUp() override
    {
        ManualTime::SetUp();
        picker.setDelegate(&recorder);
        picker.resize(160, 22);
        // A hidden widget does not receive keyboard focus, and the hasFocus() checks depend on it.
        picker.show();
    }
    // Sends one key click per character without moving the clock, so a whole string falls into one
    // typing window.
    void type(TSTimePickerField* field, const QString& keys)
    {
        for (QChar c : keys)
            QTest::keyClick(field, c.toLatin1());
    }
    static QStringList texts(const TSTimePicker& p)
    {
        QStringList result;
        // The cast is unchecked: it relies on each shown view, separators included, being a
        // QLabel.
        for (QWidget* view : p.shownViews())
            result.append(static_cast<QLabel*>(view)->text());
        return result;
    }
    static std::shared_ptr<TSTimeFormatter> timeOfDay(bool is24)
    {
        // The format has a seconds style, yet the time-of-day tests expect just four views: hours,
        // colon, minutes and the AM/PM field.
        auto format = std::make_shared<TSTimeFormatter>(S::twoDigits, S::twoDigits, S::twoDigits, S::none, true);
        format->setInputIs24HourTime(is24);
        return format;
    }
    TSTimePicker picker;
    Recorder recorder;
};

TEST_F(TSTimePickerTest, DefaultFormatterShowsHoursMinutesAndSeconds)
{
    picker.setTimeFormat(std::make_shared<TSTimeFormatter>(S::twoDigits, S::twoDigits, S::twoDigits, S::none, false));
    picker.setTime(3725);
    // 3725 = 1 * 3600 + 2 * 60 + 5. The leading hours show "1" without padding even in a two-digit
    // style, while the later fields are padded.
    EXPECT_EQ(texts(picker), (QStringList{"1", ":", "02", ":", "05"}));
    EXPECT_DOUBLE_EQ(picker.time(), 3725);
    EXPECT_TRUE(recorder.times.isEmpty()); // setting notifies nothing

    // Each digit and each step notifies once.
    type(picker.secondsField(), QStringLiteral("3"));
    // The first digit replaces the old 05 instead of extending it: 3600 + 120 + 3 = 3723.
    EXPECT_EQ(recorder.times, QList<double>{3603 + 120});
    QTest::keyClick(picker.secondsField(), Qt::Key_Up);
    EXPECT_EQ(recorder.times.size(), 2);
    EXPECT_DOUBLE_EQ(picker.time(), 3724);
    // The hours stop at 0 outside a time of day; minutes wrap below shown hours.
    QTest::keyClick(picker.hoursField(), Qt::Key_Down);
    QTest::keyClick(picker.hoursField(), Qt::Key_Down);
    // The first Down takes the hours from 1 to 0, and the second leaves them there.
    EXPECT_EQ(picker.hours(), 0);
    QTest::keyClick(picker.minutesField(), Qt::Key_Down);
    QTest::keyClick(picker.minutesField(), Qt::Key_Down);
    QTest::keyClick(picker.minutesField(), Qt::Key_Down);
    // Three steps from 2: 1, 0, then round to 59.
    EXPECT_EQ(picker.minutes(), 59);
    // Minutes below shown hours take two digits at most, the first up to 5.
    advance(1.1);
    type(picker.minutesField(), QStringLiteral("75"));
    // 7 is above 5, so it can't be a tens digit; the 5 after it is dropped and does not start a
    // new value.
    EXPECT_EQ(picker.minutes(), 7);

    // Right arrow, ":" and Tab move on; left moves back, round the row.
    picker.hoursField()->setFocus();
    QTest::keyClick(picker.hoursField(), Qt::Key_Right);
    EXPECT_TRUE(picker.minutesField()->hasFocus());
    // The colon acts as a move key here, not as input to the minutes.
    QTest::keyClick(picker.minutesField(), ':');
    EXPECT_TRUE(picker.secondsField()->hasFocus());
    QTest::keyClick(picker.secondsField(), Qt::Key_Tab);
    EXPECT_TRUE(picker.hoursField()->hasFocus());
    QTest::keyClick(picker.hoursField(), Qt::Key_Left);
    EXPECT_TRUE(picker.secondsField()->hasFocus());
}

TEST_F(TSTimePickerTest, HiddenHoursLetTheMinutesGrow)
{
    picker.setTimeFormat(std::make_shared<TSTimeFormatter>(S::none, S::twoDigits, S::twoDigits, S::none, false));
    picker.setTime(5400);
    // 5400 s is 90 minutes; with no hours field the minutes carry the whole amount.
    EXPECT_EQ(texts(picker), (QStringList{"90", ":", "00"}));
    type(picker.minutesField(), QStringLiteral("125"));
    EXPECT_EQ(picker.minutes(), 125);
    // One notification per digit, for 1, 12 and 125.
    EXPECT_EQ(recorder.times.size(), 3);
    picker.setTime(59 * 60);
    QTest::keyClick(picker.minutesField(), Qt::Key_Up);
    // 59 steps on to 60 here, where minutes below shown hours would wrap.
    EXPECT_EQ(picker.minutes(), 60);

    // A digit more than a second after the window opened starts a new value,
    // even right after the previous key.
    advance(1.1);
    type(picker.minutesField(), QStringLiteral("4"));
    advance(0.95);
    type(picker.minutesField(), QStringLiteral("2"));
    // The 2 comes 0.95 s after the 4, inside the window, and extends it to 42.
    EXPECT_EQ(picker.minutes(), 42);
    advance(0.1);
    type(picker.minutesField(), QStringLiteral("7"));
    // The 7 comes 1.05 s after the 4 but only 0.1 s after the 2. The window runs from its first
    // digit, so a new value starts.
    EXPECT_EQ(picker.minutes(), 7);
}

TEST_F(TSTimePickerTest, FractionFieldHoldsHundredths)
{
    picker.setTimeFormat(std::make_shared<TSTimeFormatter>(S::none, S::oneDigit, S::twoDigits, S::twoDigits, false));
    picker.setTime(65.25);
    EXPECT_EQ(texts(picker), (QStringList{"1", ":", "05", ".", "25"}));
    EXPECT_DOUBLE_EQ(picker.time(), 65.25);
    advance(1.1);
    type(picker.millisecondsField(), QStringLiteral("379"));
    // Two digits fill the field: 3, then 37, and the 9 is dropped, giving 65 + 0.37.
    EXPECT_EQ(picker.millisecondsField()->text(), QStringLiteral("37"));
    EXPECT_DOUBLE_EQ(picker.time(), 65.37);
    picker.setTime(0);
    QTest::keyClick(picker.millisecondsField(), Qt::Key_Down);
    // Stepping down from 0 wraps to the highest hundredth.
    EXPECT_EQ(picker.milliseconds(), 99);
}

TEST_F(TSTimePickerTest, TwentyFourHourTimeOfDay)
{
    picker.setTimeFormat(timeOfDay(true));
    EXPECT_EQ(picker.ampmFormat(), TSTimerAMPMFormat::twentyFourHour);
    EXPECT_EQ(picker.shownViews().size(), 4);
    EXPECT_EQ(picker.ampmField()->text(), QStringLiteral("24hr"));
    type(picker.hoursField(), QStringLiteral("25"));
    // 25 is beyond 23, so the 5 is refused and the 2 stays.
    EXPECT_EQ(picker.hours(), 2);
    type(picker.hoursField(), QStringLiteral("3"));
    // The refused 5 did not close the typing window: the 3 still joins the 2.
    EXPECT_EQ(picker.hours(), 23);
    advance(1.1);
    type(picker.hoursField(), QStringLiteral("0234"));
    // A leading zero does not use up a place: 0, 2, 23, and then 234 is out of range, so the 4 is
    // dropped.
    EXPECT_EQ(picker.hours(), 23);
    picker.setTime(0);
    QTest::keyClick(picker.hoursField(), Qt::Key_Down);
    // In a time of day the hours wrap both ways, 0 to 23 and back, unlike the stop at 0 in the
    // first test.
    EXPECT_EQ(picker.hours(), 23);
    QTest::keyClick(picker.hoursField(), Qt::Key_Up);
    EXPECT_EQ(picker.hours(), 0);
}

TEST_F(TSTimePickerTest, TwelveHourTimeOfDay)
{
    picker.setTimeFormat(timeOfDay(false));
    picker.setTime(0);
    EXPECT_EQ(texts(picker), (QStringList{"12", ":", "00", "AM"}));
    type(picker.hoursField(), QStringLiteral("12"));
    // Typing 12 over 12 AM gives hour 12, which is noon, so the half of the day changes to PM.
    EXPECT_EQ(picker.hours(), 12);
    EXPECT_EQ(picker.hoursField()->text(), QStringLiteral("12"));
    EXPECT_EQ(picker.ampmField()->text(), QStringLiteral("PM"));

    // "a" at noon gives midnight, shown 12 AM; "p" brings noon back.
    recorder.modes.clear();
    type(picker.ampmField(), QStringLiteral("a"));
    EXPECT_EQ(picker.hours(), 0);
    EXPECT_EQ(picker.hoursField()->text(), QStringLiteral("12"));
    EXPECT_EQ(picker.ampmField()->text(), QStringLiteral("AM"));
    type(picker.ampmField(), QStringLiteral("p"));
    EXPECT_EQ(picker.hours(), 12);
    // Each of the two letters reports once, and both times the mode is still 12-hour.
    EXPECT_EQ(recorder.modes, (QList<bool>{false, false}));

    // A typed hour keeps the half of the day shown: 3 over 5 PM is 3 PM.
    picker.setTime(17 * 3600);
    EXPECT_EQ(picker.hoursField()->text(), QStringLiteral("5"));
    advance(1.1);
    type(picker.hoursField(), QStringLiteral("3"));
    // 3 + 12 = 15, since the afternoon was showing.
    EXPECT_EQ(picker.hours(), 15);
    EXPECT_EQ(picker.ampmField()->text(), QStringLiteral("PM"));

    // Another character in the AM/PM field is logged and changes nothing.
    testing::internal::CaptureStdout();
    type(picker.ampmField(), QStringLiteral("x"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "unhandled ampm character: x\n");
    EXPECT_EQ(picker.ampmFormat(), TSTimerAMPMFormat::pm);

    // Up cycles AM, PM, 24-hour; the formatter follows.
    QTest::keyClick(picker.ampmField(), Qt::Key_Up);
    EXPECT_EQ(picker.ampmFormat(), TSTimerAMPMFormat::twentyFourHour);
    EXPECT_TRUE(picker.timeFormat()->inputIs24HourTime());
    // Going to 24-hour changes only the display: 3 PM now reads 15.
    EXPECT_EQ(picker.hoursField()->text(), QStringLiteral("15"));
    QTest::keyClick(picker.ampmField(), Qt::Key_Up);
    EXPECT_EQ(picker.ampmFormat(), TSTimerAMPMFormat::am);
    // Leaving 24-hour for AM does change the time: 15 - 12 = 3.
    EXPECT_EQ(picker.hours(), 3);
}

TEST(TSTimePickerLook, DigitsStayReadableOnADarkScreen)
{
    // A dark sport screen gives its children white text; the picker's digits
    // are on its white fill and must not take it.
    QWidget screen;
    QPalette dark = screen.palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    screen.setPalette(dark);
    // The parent on the stack deletes the picker, so the test must not.
    auto* picker = new TSTimePicker(&screen);
    picker->setTimeFormat(std::make_shared<TSTimeFormatter>(S::twoDigits, S::twoDigits, S::twoDigits, S::none, false));
    picker->setTime(600);
    picker->resize(160, 22);
    screen.resize(200, 40);
    screen.show();
    const QImage image = picker->grab().toImage();
    // Checks the field's own palette; the pixel count below confirms that the colour reaches the
    // drawing.
    EXPECT_EQ(picker->minutesField()->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Dark pixels (the digits) on the white fill, inside the stroke.
    int darkPixels = 0;
    // The loops leave out a two-pixel border, so the dark stroke can't be counted as digits.
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            darkPixels += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    // White digits on the white fill would leave hardly a dark pixel here.
    EXPECT_GT(darkPixels, 20);
}

} // namespace
