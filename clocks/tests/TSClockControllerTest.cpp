/*
 * Checks the clock controller against real Clocks.xml files in temporary bundle folders, with the
 * scheduler's time moved by hand. The tests follow a clock list from its first default entry
 * through reading, editing, saving and switching folders. Commands and list edits are judged by
 * both the clocks' state and the recorded notifications, whose order matters in several checks.
 */
#include "TSClockController.h"

#include "../../TSClocks/tests/TSClocksTestSupport.h"
#include "TSTestSupport.h"
#include "TSXMLDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The test framework builds a new fixture for each test, so each gets its own temporary folder and
// no Clocks.xml carries over. advance(), from the base class, stands for passing time.
class TSClockModule : public ManualTime {
protected:
    QString bundle(const char* name)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        // The folder is created empty; a test that wants stored clocks writes Clocks.xml into it
        // before building the controller.
        QDir().mkpath(path);
        return path;
    }
    static QStringList names(const TSClockController& controller)
    {
        QStringList result;
        for (const auto& clock : controller.clocks())
            result.append(clock->name());
        return result;
    }
    QTemporaryDir folder;
};

// Holds one clock of each type, 0, 1 and 2, with differing flags and single-letter uuids, so that
// a mixed-up order or a lost attribute shows in the checks.
const QByteArray threeClocks = R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<array>
  <TSClock name="Walk-in" uuid="A" duration="0:05:00" endTime="--:--:--" type="0" countDownToTimeFormat="0" allowOverrun="false"/>
  <TSClock name="Doors" uuid="B" duration="7:30:00" endTime="--:--:--" type="1" countDownToTimeFormat="1" allowOverrun="false"/>
  <TSClock name="Show" uuid="C" duration="0:00:10" endTime="0:01:00" type="2" countDownToTimeFormat="0" allowOverrun="true"/>
</array>
)";

TEST_F(TSClockModule, FirstLaunchHasTheDefaultClock)
{
    // The folder exists but has no Clocks.xml, which is the case that produces the single default
    // clock.
    TSClockController controller(bundle("Basketball"));
    ASSERT_EQ(controller.clocks().size(), 1);
    const auto clock = controller.clocks().first();
    EXPECT_EQ(clock->name(), QStringLiteral("Default"));
    EXPECT_EQ(clock->type(), 0u);
    EXPECT_EQ(clock->currentTime(), QStringLiteral("0:20:00"));
    EXPECT_FALSE(clock->isRunning());
    EXPECT_FALSE(controller.systemTime().isEmpty());
    // The system time comes back as it stands, whatever format is asked for, while "clocks" is a
    // list and has no text value.
    EXPECT_EQ(controller.valueTextForKey(QStringLiteral("systemTime"), QStringLiteral("HH:MM")), controller.systemTime());
    EXPECT_EQ(controller.valueTextForKey(QStringLiteral("clocks"), QStringLiteral("HH:MM")), std::nullopt);
}

TEST_F(TSClockModule, ReadsTheFileInOrderAndWritesItBack)
{
    const QString path = bundle("Hockey");
    ASSERT_TRUE(TSTestSupport::writeFile(path + QStringLiteral("/Clocks.xml"), threeClocks));
    {
        // The inner scope destroys the first controller before the second one reads the file, so
        // the later checks see what was written and not shared state.
        TSClockController controller(path);
        EXPECT_EQ(names(controller), (QStringList{"Walk-in", "Doors", "Show"}));
        EXPECT_EQ(controller.clocks().at(0)->currentTime(), QStringLiteral("0:05:00"));
        // A clock that counts down to a time of day shows zero until it is started; its 7:30:00 is
        // a target, not a length.
        EXPECT_EQ(controller.clocks().at(1)->currentTime(), QStringLiteral("0:00:00"));
        EXPECT_EQ(controller.clocks().at(2)->currentTime(), QStringLiteral("0:00:10"));
        for (const auto& clock : controller.clocks())
            EXPECT_FALSE(clock->isRunning());
        EXPECT_EQ(controller.clockWithUUID(QStringLiteral("B")), controller.clocks().at(1));
        // Minutes and seconds are enough as input; the stored form is padded, so "6:00" is read
        // back as "0:06:00".
        controller.clocks().at(0)->setDuration(QStringLiteral("6:00"));
        EXPECT_TRUE(controller.saveClocks());
    }
    TSClockController again(path);
    EXPECT_EQ(names(again), (QStringList{"Walk-in", "Doors", "Show"}));
    EXPECT_EQ(again.clocks().at(0)->duration(), QStringLiteral("0:06:00"));
    EXPECT_TRUE(again.clocks().at(2)->allowOverrun());
}

TEST_F(TSClockModule, AnUnreadableFileIsSetAsideNotReplaced)
{
    const QString path = bundle("Soccer");
    const QString file = path + QStringLiteral("/Clocks.xml");
    ASSERT_TRUE(TSTestSupport::writeFile(file, "<array><TSClock name=\"cut off"));
    TSClockController controller(path);
    // A file that cannot be parsed leads to the same default clock as no file, but its bytes are
    // kept under another name so that a later save cannot overwrite them.
    EXPECT_EQ(names(controller), QStringList{"Default"});
    EXPECT_EQ(TSTestSupport::readFile(file + QStringLiteral(".unreadable")), QByteArray("<array><TSClock name=\"cut off"));
    EXPECT_FALSE(QFile::exists(file)); // nothing written until something changes
    // Damaged again: the first copy stays, the second is numbered.
    ASSERT_TRUE(TSTestSupport::writeFile(file, "<array><TSClock"));
    // The first controller is still alive here, and the second meets a newly damaged file while
    // the ".unreadable" name is already taken.
    TSClockController again(path);
    EXPECT_EQ(TSTestSupport::readFile(file + QStringLiteral(".unreadable")), QByteArray("<array><TSClock name=\"cut off"));
    EXPECT_EQ(TSTestSupport::readFile(file + QStringLiteral(".unreadable.2")), QByteArray("<array><TSClock"));
}

TEST_F(TSClockModule, CommandsByNumber)
{
    TSClockController controller;
    NotificationRecorder recorder({TSDidTriggerClock, TSDidResetClock}, &controller);
    // With one clock, both 5 and -1 are out of range: they are ignored and nothing is posted.
    controller.startClock(5);
    controller.startClock(-1);
    EXPECT_TRUE(recorder.names().isEmpty());

    controller.startClock(0);
    ASSERT_EQ(recorder.names(), QStringList{TSDidTriggerClock});
    EXPECT_EQ(recorder.userInfo().at(0).value("index").toLongLong(), 0);
    EXPECT_EQ(recorder.userInfo().at(0).value("state").toInt(), 1);
    advance(1.0);
    // Twenty minutes less the one second advanced.
    EXPECT_EQ(controller.clocks().first()->currentTime(), QStringLiteral("0:19:59"));

    recorder.clear();
    controller.resetClockForNumber(0);
    // Resetting a running clock also stops it, yet only the reset is posted, with no trigger
    // notification for the stop.
    EXPECT_FALSE(controller.clocks().first()->isRunning());
    EXPECT_EQ(controller.clocks().first()->currentTime(), QStringLiteral("0:20:00"));
    EXPECT_EQ(recorder.names(), QStringList{TSDidResetClock});
    EXPECT_EQ(recorder.userInfo().at(0), (QVariantMap{{"index", qint64(0)}}));

    recorder.clear();
    // The same button starts and then stops the clock, so two notifications arrive and the second
    // carries state 0.
    controller.startStopButtonAction(0);
    controller.startStopButtonAction(0);
    ASSERT_EQ(recorder.userInfo().size(), 2);
    EXPECT_EQ(recorder.userInfo().at(1).value("state").toInt(), 0);
}

TEST_F(TSClockModule, ListActions)
{
    TSClockController controller;
    EXPECT_EQ(controller.uniqueTimerName(), QStringLiteral("Timer"));
    controller.createClock();
    controller.createClock();
    EXPECT_EQ(names(controller), (QStringList{"Default", "Timer", "Timer 1"}));
    // The first free name has no number; with "Timer" and "Timer 1" taken, the next is "Timer 2".
    EXPECT_EQ(controller.uniqueTimerName(), QStringLiteral("Timer 2"));

    NotificationRecorder recorder({TSDidAddClock, TSDidRemoveClock, TSDidChangeClockName}, &controller);
    // With no index nothing is removed, but the list notification TSDidAddClock is still posted.
    controller.deleteClock(std::nullopt);
    EXPECT_EQ(recorder.names(), QStringList{TSDidAddClock});

    // A removed clock stops.
    const auto removed = controller.clocks().at(1);
    // The local shared_ptr keeps the clock alive after it leaves the list, so its running state
    // can still be read. The recorder is cleared after the start to leave only what the deletion
    // posts.
    removed->start();
    recorder.clear();
    controller.deleteClock(1);
    EXPECT_FALSE(removed->isRunning());
    EXPECT_EQ(recorder.names(), (QStringList{TSDidRemoveClock, TSDidAddClock, TSDidAddClock}));
    EXPECT_EQ(recorder.userInfo().at(0).value("clocks").toList().size(), 1);

    recorder.clear();
    // An empty name is refused and the old one stays, whereas an empty end time below is accepted
    // and becomes the "--:--:--" placeholder.
    EXPECT_FALSE(controller.nameFieldAction(0, QString()));
    EXPECT_EQ(controller.clocks().at(0)->name(), QStringLiteral("Default"));
    EXPECT_TRUE(controller.nameFieldAction(0, QStringLiteral("Intermission")));
    EXPECT_EQ(controller.clocks().at(0)->name(), QStringLiteral("Intermission"));
    EXPECT_EQ(recorder.names().size(), 2); // refused or not, the change is announced
    EXPECT_TRUE(controller.endTimeFieldAction(0, QString()));
    EXPECT_EQ(controller.clocks().at(0)->endTime(), QStringLiteral("--:--:--"));
    // The uuid is not an editable field, so the change is turned down.
    EXPECT_FALSE(controller.textFieldMaybeChangeKey(0, QStringLiteral("x"), QStringLiteral("uuid"), true));

    controller.selectSystemTimeDateFormat(2);
    // The selection is not the format index: 2 selects format 5, and 7 ends up as format 2.
    EXPECT_EQ(controller.systemClock()->timeFormat(), 5u);
    controller.selectSystemTimeDateFormatWithInt(7);
    EXPECT_EQ(controller.systemClock()->timeFormat(), 2u);
}

TEST_F(TSClockModule, ChangingTheBundleKeepsEachBundlesClocks)
{
    const QString first = bundle("Football");
    const QString second = bundle("Baseball");
    TSClockController controller(first);
    controller.createClock();
    EXPECT_EQ(controller.clocksFileURL(), first + QStringLiteral("/Clocks.xml"));
    // No save is requested before the switch, yet the clock just created must be in the first
    // folder's file when another controller reads it.
    controller.setUserDataPath(second);
    EXPECT_EQ(names(controller), QStringList{"Default"});
    EXPECT_EQ(controller.clocksFileURL(), second + QStringLiteral("/Clocks.xml"));

    TSClockController reread(first);
    EXPECT_EQ(names(reread), (QStringList{"Default", "Timer"}));
}

TEST_F(TSClockModule, EditsAreSavedSoon)
{
    const QString path = bundle("Rugby");
    TSClockController controller(path);
    controller.clocks().first()->setDuration(QStringLiteral("45:00"));
    // The test never calls saveClocks. It polls because the write comes some time after the edit,
    // and it looks for the padded form of "45:00".
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] { return TSTestSupport::readFile(path + QStringLiteral("/Clocks.xml")).contains("0:45:00"); }, 3000));
}

} // namespace
