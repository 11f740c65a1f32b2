/*
 * Drives whole sport screens, mostly basketball, against files in a temporary bundle and checks
 * what they store, show and answer. A test builds a screen on a cue, acts on it through its
 * methods, the remote, the receiver setters or real mouse and key events, then looks at the score
 * card, the clocks, the user defaults, the recording output or the saved files. Restarts are
 * played by building a second screen on the same bundle. Work that is posted to the main thread or
 * the background writer has to be waited for or flushed before it is checked.
 */
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QLabel>
#include <QToolButton>
#include <QPointer>
#include <QRegularExpression>

#include <thread>

#include "AuxClockSettingsViewController.h"
#include "TSBackgroundFileWriter.h"
#include "PossessionPeriodClockGameViewController.h"
#include "SettingsViewController.h"
#include "SportEditorViewController.h"
#include "SportScreenTestSupport.h"
#include "TSBasketballScoreCard.h"
#include "TSClockController.h"
#include "TSClocksController.h"
#include "TSDisplaySlide.h"
#include "TSGenericScoreCard.h"
#include "TSMainThread.h"
#include "TSShapeElement.h"
#include "TSSportViewControllers.h"
#include "TSSportsAdvertisement.h"
#include "TSSportsData.h"
#include "TSTeam.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSTimeFormatter.h"
#include "TSTimer.h"
#include "TSTimerDocument.h"
#include "SportsPanelController.h"
#include "TeamViewController.h"
#include "NumberDisplayController.h"
#include "TSScoreTextFieldView.h"
#include "GameControlsViewController.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"

namespace {

// Gives the first timer with that name, or null when there is none, so callers assert the result
// before using it.
std::shared_ptr<TSTimer> timerNamed(const QList<std::shared_ptr<TSTimer>>& timers, const QString& name)
{
    for (const auto& timer : timers)
        if (timer->name() == name)
            return timer;
    return nullptr;
}

// Flattens the four format parts into one list, in the order hour, minute, second, millisecond, so
// a single comparison covers them all.
QList<int> styles(const std::shared_ptr<TSTimer>& timer)
{
    const auto f = timer->format();
    return {int(f->hourFormat()), int(f->minuteFormat()), int(f->secondFormat()), int(f->millisecondFormat())};
}

// The display name decides what the screen binds the element to; the text is the placeholder that
// binding may replace.
std::shared_ptr<TSTextElement> textElement(const QString& name, const QString& text)
{
    auto element = std::make_shared<TSTextElement>();
    element->setDisplayName(name);
    element->setTextStorage(TSAttributedString(text));
    return element;
}

// Gives an empty map unless there is exactly one binding. A missing or doubled binding then fails
// the caller's comparisons instead of being overlooked.
QVariantMap onlyBinding(const std::shared_ptr<TSShapeElement>& element)
{
    const QVariantList list = element->dynamicProperties();
    return list.size() == 1 ? list.first().toMap() : QVariantMap();
}

// Unpacks the object a binding points at, as a bare pointer for identity checks; the caller
// doesn't own it.
TSObject* boundObject(const QVariantMap& binding)
{
    return TSObject::objectFromVariant(binding.value(QStringLiteral("object"))).object;
}

} // namespace

// ---------------------------------------------------------------- game files and clocks

TEST_F(SportScreenTest, FirstStartWritesTheGameFilesAndTheDefaultClocks)
{
    {
        // The inner scope ends this screen before its files are read and before the second start
        // below.
        BasketballSportViewController screen(cue(TSSportMode::Basketball));
        EXPECT_EQ(screen.sportsName(), QStringLiteral("Basketball"));
        EXPECT_TRUE(screen.hasRemote());
        ASSERT_TRUE(std::dynamic_pointer_cast<TSBasketballScoreCard>(screen.scoreCard()));
        ASSERT_TRUE(screen.sportsData());
        // One clock counts as in use, although three are written to the timers file.
        EXPECT_EQ(screen.clocksInUse().size(), 1);
    }
    TSBackgroundFileWriter::shared().flush(); // the game files are written off the main thread
    for (const char* name : {"BasketballScoreCard.xml", "BasketballData.xml", "BasketballTimers.xml"})
        EXPECT_TRUE(QFileInfo::exists(file(QString::fromLatin1(name)))) << name;

    TSError error;
    auto document = TSTimerDocument::initWithContentsOfFile(file(QStringLiteral("BasketballTimers.xml")),
                                                           TSTimerDocumentType, &error);
    ASSERT_TRUE(document) << qPrintable(error.localizedDescription());
    auto game = timerNamed(document->timers(), QStringLiteral("Game Clock"));
    ASSERT_TRUE(game);
    // The times are in seconds: 1200 is a 20:00 period counting down to 0.
    EXPECT_EQ(game->fromTime(), 1200);
    EXPECT_EQ(game->toTime(), 0);
    EXPECT_EQ(styles(game), (QList<int>{3, 3, 1, 3}));
    auto timeOut = timerNamed(document->timers(), QStringLiteral("Time Out Clock"));
    ASSERT_TRUE(timeOut);
    EXPECT_EQ(timeOut->fromTime(), 60);
    auto shot = timerNamed(document->timers(), QStringLiteral("Shot Clock"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->fromTime(), 30);
    EXPECT_EQ(styles(shot), (QList<int>{0, 0, 1, 0}));
    EXPECT_EQ(document->timers().size(), 3);

    // A second start finds the clocks by name and makes no new ones.
    BasketballSportViewController again(cue(TSSportMode::Basketball));
    // Clocks made anew would bring the count to six.
    EXPECT_EQ(again.clocksController()->timers().size(), 3);
    // The same uuid shows that the clock came from the file. That matters because the clock record
    // finds its clocks by uuid.
    EXPECT_EQ(again.gameClock()->uuid(), game->uuid());
}

TEST_F(SportScreenTest, FootballGetsAPlayClockAndNamesWithSpacesLoseThemInFileNames)
{
    FootballSportViewController football(cue(TSSportMode::Football));
    ASSERT_TRUE(football.auxClock());
    EXPECT_EQ(football.auxClock()->name(), QStringLiteral("Play Clock"));
    // The auxiliary clock is one object read through two names: in football its text comes out as
    // the play timer, and the shot clock stays empty.
    football.auxClock()->setCurrentTimeString(QStringLiteral("25"));
    EXPECT_EQ(football.playTimer(), QStringLiteral("25"));
    EXPECT_EQ(football.shotClock(), QString());

    WaterPoloSportViewController waterPolo(cue(TSSportMode::WaterPolo));
    EXPECT_EQ(waterPolo.sportsName(), QStringLiteral("Water Polo"));
    TSBackgroundFileWriter::shared().flush();
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("WaterPoloScoreCard.xml"))));
    // The space is dropped for the bundle's files but kept in the name of the ad log.
    EXPECT_TRUE(waterPolo.adLogFilePath().endsWith(QStringLiteral("/Tessmoor/Water PoloAd.log")));
}

TEST_F(SportScreenTest, UnreadableFilesAreSetAsideAndReplacedByDefaults)
{
    for (const char* name : {"BasketballScoreCard.xml", "BasketballData.xml", "BasketballTimers.xml"})
        ASSERT_TRUE(TSTestSupport::writeFile(file(QString::fromLatin1(name)), "<not xml"));
    // Building the screen is enough to find the damage, move the files aside and put defaults in
    // their place; nothing else is called before the checks.
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    EXPECT_TRUE(screen.scoreCard());
    EXPECT_TRUE(screen.sportsData());
    ASSERT_TRUE(screen.gameClock());
    for (const char* name : {"BasketballScoreCard.xml", "BasketballData.xml", "BasketballTimers.xml"}) {
        const QString path = file(QString::fromLatin1(name));
        // The damaged bytes must survive unchanged under the new name, while the usual path holds
        // something else.
        EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), QByteArray("<not xml")) << name;
        EXPECT_NE(TSTestSupport::readFile(path), QByteArray("<not xml")) << name;
    }
    // Damaged a second time: a numbered copy beside the first, which is kept.
    for (const char* name : {"BasketballScoreCard.xml", "BasketballData.xml"})
        ASSERT_TRUE(TSTestSupport::writeFile(file(QString::fromLatin1(name)), "<cut again"));
    BasketballSportViewController again(cue(TSSportMode::Basketball));
    for (const char* name : {"BasketballScoreCard.xml", "BasketballData.xml"}) {
        const QString path = file(QString::fromLatin1(name));
        // The second damage goes to ".unreadable.2", so the operator can still recover the content
        // from the first time.
        EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), QByteArray("<not xml")) << name;
        EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable.2")), QByteArray("<cut again")) << name;
    }
}

TEST_F(SportScreenTest, ScoreCardAndTeamNamesSurviveARestart)
{
    // Set before the screen is built, because the name is expected on the card right after
    // construction.
    TSUserDefaults::standardUserDefaults().setObject(QStringLiteral("Eagles"), QStringLiteral("TeamOneName"));
    {
        BasketballSportViewController screen(cue(TSSportMode::Basketball));
        EXPECT_EQ(screen.scoreCard()->teamOne()->name(), QStringLiteral("Eagles"));
        auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(screen.scoreCard());
        card->setTeamTwoScore(QStringLiteral("17"));
        // Saved explicitly, so the restart below has the 17 to read back from the card file.
        EXPECT_TRUE(screen.saveScoreCard());
    }
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(screen.scoreCard());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->teamTwoScore(), QStringLiteral("17"));
    EXPECT_EQ(card->teamOne()->name(), QStringLiteral("Eagles"));
}

TEST_F(SportScreenTest, ClockRecordRestoresTheElapsedTimeStopped)
{
    QString uuid;
    {
        BasketballSportViewController screen(cue(TSSportMode::Basketball));
        ASSERT_TRUE(screen.gameClock());
        uuid = screen.gameClock()->uuid();
        // 754.3 seconds is 12:34.3 on the clock. The tenth has to survive both the text record and
        // the restart.
        screen.gameClock()->restoreCurrentTimeWith(754.3);
        // One entry is the clock's uuid, "#", the seconds and a closing comma.
        EXPECT_EQ(screen.clocksRecord(), uuid + QStringLiteral("#754.3,"));
        screen.recordClocksData();
        EXPECT_EQ(TSTestSupport::readFile(file(QStringLiteral("BasketballClock.xml"))), (uuid + QStringLiteral("#754.3,")).toUtf8());
    }
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    ASSERT_TRUE(screen.gameClock());
    EXPECT_EQ(screen.gameClock()->uuid(), uuid);
    EXPECT_DOUBLE_EQ(screen.gameClock()->currentSeconds(), 754.3);
    // A clock comes back with its time but standing still, even if a game was being played.
    EXPECT_FALSE(screen.gameClock()->isRunning());

    // A clock no longer in use is skipped.
    ASSERT_TRUE(TSTestSupport::writeFile(file(QStringLiteral("BasketballClock.xml")),
                                         (QStringLiteral("other#5,") + uuid + QStringLiteral("#12,")).toUtf8()));
    // Of the two entries, "other#5" matches no clock and is passed over without spoiling the
    // record; the second sets the game clock to 12.
    screen.restoreClocksData();
    EXPECT_DOUBLE_EQ(screen.gameClock()->currentSeconds(), 12);

    // A record that is not one (a bad number, loose pieces, not text) is set
    // aside, never written over; the clocks start again.
    screen.gameClock()->reset();
    // The value a freshly reset clock shows, used below to recognise that the clocks started
    // again.
    const double start = screen.gameClock()->currentSeconds();
    // Near misses of the record format: a blank before an otherwise good number, a good entry
    // followed by a piece without "#", and bytes that aren't text. The last has an explicit length
    // of 6, which takes in the literal's closing zero byte.
    const struct {
        const char* name;
        QByteArray record;
    } damaged[] = {
        {"a bad number", (uuid + QStringLiteral("# 12,")).toUtf8()},
        {"a loose piece", (uuid + QStringLiteral("#12,junk,")).toUtf8()},
        {"not text", QByteArray("\xff\xfe#1,", 6)},
    };
    const QString record = file(QStringLiteral("BasketballClock.xml"));
    for (const auto& row : damaged) {
        SCOPED_TRACE(row.name);
        // With the previous row's copy still there, this row's record would get a numbered name
        // and the check below would read the old one.
        QFile::remove(record + QStringLiteral(".unreadable"));
        // Moves the clock away from its start value, so that reaching the start again proves a
        // reset.
        screen.gameClock()->restoreCurrentTimeWith(754.3);
        ASSERT_TRUE(TSTestSupport::writeFile(record, row.record));
        screen.restoreClocksData();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen.gameClock()->currentSeconds() == start; }, 2000))
            << screen.gameClock()->currentSeconds();
        // The rejected record is kept byte for byte, and the next check makes sure it no longer
        // stands at the usual path.
        EXPECT_EQ(TSTestSupport::readFile(record + QStringLiteral(".unreadable")), row.record);
        EXPECT_NE(TSTestSupport::readFile(record), row.record);
    }
}

TEST_F(SportScreenTest, RunningFlagsDriveRecordingAndButtonTitles)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    EXPECT_EQ(screen.clockButtonTitle(), QStringLiteral("Start"));
    screen.toggleClocks();
    EXPECT_TRUE(screen.clocksRunning());
    EXPECT_TRUE(screen.gameClock()->isRunning());
    EXPECT_TRUE(screen.isClocksRecording());
    // The running flags change within the call, but the title follows through the event loop, so
    // it is polled.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen.clockButtonTitle() == QStringLiteral("Stop"); }));
    screen.toggleClocks();
    EXPECT_FALSE(screen.clocksRunning());
    EXPECT_FALSE(screen.gameClock()->isRunning());
    EXPECT_FALSE(screen.isClocksRecording());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen.clockButtonTitle() == QStringLiteral("Start"); }));

    // The time-out clock stops the game clock first.
    screen.toggleClocks();
    // The game clocks are running at this point, which is what makes the stop visible in the next
    // check.
    screen.toggleTimeOutClock();
    EXPECT_FALSE(screen.clocksRunning());
    EXPECT_TRUE(screen.timeOutClock()->isRunning());
    // The timer itself runs at once, while the screen's own flag catches up later and has to be
    // waited for.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen.timeOutClockRunning(); }));
    screen.toggleTimeOutClock();
    EXPECT_FALSE(screen.timeOutClock()->isRunning());
}

TEST_F(SportScreenTest, GameClockEndStopsTheClocksAndCallsTheHorn)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.toggleClocks();
    // Reports the end of the game clock directly by its uuid, so the test needn't let 1200 seconds
    // pass.
    screen.timeExpired(screen.gameClock()->uuid());
    EXPECT_FALSE(screen.clocksRunning());
    EXPECT_FALSE(screen.gameClock()->isRunning());
    EXPECT_TRUE(screen.activateHorn());
}

// ---------------------------------------------------------------- slide binding

TEST_F(SportScreenTest, ElementsAreBoundByName)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    const std::shared_ptr<TSScoreCard> card = screen.scoreCard();

    auto score = textElement(QStringLiteral("home.score"), QStringLiteral("88"));
    // The alias "home.score" is resolved to the card's key "teamOneScore". The text is replaced by
    // a token that marks where the value goes when the element is prepared for showing.
    screen.bindElement(score);
    QVariantMap binding = onlyBinding(score);
    EXPECT_EQ(boundObject(binding), card.get());
    EXPECT_EQ(binding.value(QStringLiteral("key")).toString(), QStringLiteral("teamOneScore"));
    EXPECT_EQ(binding.value(QStringLiteral("token")).toString(), QStringLiteral("TStokenTS"));
    // Object, key and token, and nothing else; a score needs no format entry, unlike the clock
    // below.
    EXPECT_EQ(binding.size(), 3);
    EXPECT_EQ(score->text(), QStringLiteral("TStokenTS"));

    auto shape = std::make_shared<TSShapeElement>();
    shape->setDisplayName(QStringLiteral("teamOneScore"));
    screen.bindElement(shape);
    // A plain shape has no text to hold a score, so a name that means a text value leaves it
    // unbound.
    EXPECT_TRUE(shape->dynamicProperties().isEmpty());

    auto flag = std::make_shared<TSShapeElement>();
    flag->setDisplayName(QStringLiteral("teamOneTimeoutImageThree"));
    // The image names do apply to shapes. There is no text to fill, hence no token in the binding.
    screen.bindElement(flag);
    binding = onlyBinding(flag);
    EXPECT_EQ(boundObject(binding), card.get());
    EXPECT_EQ(binding.value(QStringLiteral("key")).toString(), QStringLiteral("teamOneTimeoutImageThree"));
    EXPECT_FALSE(binding.contains(QStringLiteral("token")));

    auto clock = textElement(QStringLiteral("clock"), QStringLiteral("00:00"));
    screen.bindElement(clock);
    binding = onlyBinding(clock);
    // A clock element follows the timer itself rather than the card, and its binding carries a
    // format as well.
    EXPECT_EQ(boundObject(binding), screen.gameClock().get());
    EXPECT_EQ(binding.value(QStringLiteral("key")).toString(), QStringLiteral("currentTime"));
    EXPECT_EQ(binding.value(QStringLiteral("format")).toString(), QStringLiteral("H:MM:SS"));

    auto name = textElement(QStringLiteral("teamTwoName"), QStringLiteral("x"));
    screen.bindElement(name);
    // The name is bound to the team object, not to the card that holds it.
    EXPECT_EQ(boundObject(onlyBinding(name)), card->teamTwo().get());

    auto radar = textElement(QStringLiteral("radar"), QStringLiteral("x"));
    screen.bindElement(radar);
    // Values such as the radar speed belong to the screen, which is itself the bound object. The
    // cast gives both sides of the comparison the type TSObject*.
    EXPECT_EQ(boundObject(onlyBinding(radar)), static_cast<TSObject*>(&screen));
    screen.setRadar(QStringLiteral("88"));
    EXPECT_EQ(screen.stringForKey(QStringLiteral("radar")), QStringLiteral("88"));
    // A value that isn't set and a key that doesn't exist both read as one space, not as an empty
    // string.
    EXPECT_EQ(screen.stringForKey(QStringLiteral("playTimer")), QStringLiteral(" "));
    EXPECT_EQ(screen.stringForKey(QStringLiteral("nothing")), QStringLiteral(" "));

    auto period = textElement(QStringLiteral("period"), QStringLiteral("1"));
    screen.bindElement(period);
    EXPECT_EQ(onlyBinding(period).value(QStringLiteral("key")).toString(), QStringLiteral("period"));

    auto possession = textElement(QStringLiteral("teamOnePossession"), QStringLiteral("<"));
    screen.bindElement(possession);
    // The possession mark keeps its own text, here "<", because the binding has no token to put in
    // its place.
    EXPECT_EQ(possession->text(), QStringLiteral("<"));
    EXPECT_FALSE(onlyBinding(possession).contains(QStringLiteral("token")));
}

TEST_F(SportScreenTest, SlideSelectorPicksTheScoreboardSlideAndTheEditorCanShowOne)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    QList<std::shared_ptr<TSDisplaySlide>> slides;
    for (int i = 0; i < 3; ++i) {
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->setLabel(QStringLiteral("Layout %1").arg(i));
        slide->setDisplayElements({textElement(QStringLiteral("home.score"), QStringLiteral("0"))});
        slides << slide;
    }
    // The view is built before the template arrives, so the selector button has to follow the
    // later change.
    QWidget* view = screen.view();
    screen.setScoreboardTemplate(slides);
    auto* button = view->findChild<QToolButton*>(QStringLiteral("slideSelectorButton"));
    ASSERT_TRUE(button);
    // The view is never shown in this test, so isVisible() would be false in either case;
    // isHidden() tells whether the button itself was hidden.
    EXPECT_FALSE(button->isHidden());

    button->click();
    // A QPointer turns null when the widget is deleted, which is how the closing is noticed below.
    QPointer<QWidget> popover = screen.slideSelectorPopover();
    ASSERT_TRUE(popover);
    const QList<QToolButton*> choices = popover->findChildren<QToolButton*>();
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices.at(1)->text(), QStringLiteral("Layout 1"));
    choices.at(1)->click();
    // Runs pending deferred deletions now instead of waiting for the event loop to get to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popover.isNull()); // closed by the choice
    // The choice is stored under a key that begins with the sport's name, and the slide goes up at
    // once.
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("Basketball_scoreboardSlideIndex")), 1);
    ASSERT_TRUE(output.rendered);
    EXPECT_EQ(output.rendered->label(), QStringLiteral("Layout 1"));

    // The slide editor shows its slide: a bound copy goes up, the index stays.
    auto edited = std::make_shared<TSDisplaySlide>();
    edited->setLabel(QStringLiteral("Edited"));
    edited->setDisplayElements({textElement(QStringLiteral("home.score"), QStringLiteral("0"))});
    // The editor reaches the screen by notification alone; the slide travels in the user info
    // under "slide".
    TSNotificationCenter::defaultCenter().post(QStringLiteral("SlideShownFromEditor"), nullptr,
                                               {{QStringLiteral("slide"), QVariant::fromValue(edited)}});
    ASSERT_TRUE(output.rendered);
    EXPECT_EQ(output.rendered->label(), QStringLiteral("Edited"));
    // The screen must put up a copy, because binding rewrites the element texts and would
    // otherwise change the slide being edited.
    EXPECT_NE(output.rendered, edited);
    EXPECT_TRUE(screen.isScoreboardLive());
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("Basketball_scoreboardSlideIndex")), 1);

    // With a single slide there is nothing to choose, so the button goes away again.
    screen.setScoreboardTemplate({slides.first()});
    EXPECT_TRUE(button->isHidden());
}

TEST_F(SportScreenTest, BoundTextShowsTheValuesOfClocksTeamsTheScreenAndTheSystemClock)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    const std::shared_ptr<TSScoreCard> card = screen.scoreCard();
    card->teamTwo()->setName(QStringLiteral("North Stars"));
    screen.setRadar(QStringLiteral("88"));
    // Takes an element through both stages, binding by name and then filling in the current value,
    // and gives back the text that would be shown. The "x" must be gone afterwards.
    auto shown = [&](const QString& name) {
        auto element = textElement(name, QStringLiteral("x"));
        screen.bindElement(element);
        element->prepareDynamicElement();
        return element->text();
    };
    EXPECT_EQ(shown(QStringLiteral("clock")), screen.gameClock()->currentTime());
    // Guards the comparison above, which would also hold if both texts were empty.
    EXPECT_FALSE(screen.gameClock()->currentTime().isEmpty());
    EXPECT_EQ(shown(QStringLiteral("timeOutClock")), screen.timeOutClock()->currentTime());
    EXPECT_EQ(shown(QStringLiteral("teamTwoName")), QStringLiteral("North Stars"));
    EXPECT_EQ(shown(QStringLiteral("radar")), QStringLiteral("88"));
    EXPECT_EQ(shown(QStringLiteral("systemClock")), TSClockController::sharedController().systemTime());
    // The element must show a time and not the name of the key it is bound to.
    EXPECT_NE(shown(QStringLiteral("systemClock")), QStringLiteral("systemTime"));
}

TEST_F(SportScreenTest, ScoreboardSlideIsShownOnTheSlideLayerAndOutOfRangeChoicesAreRefused)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    QList<std::shared_ptr<TSDisplaySlide>> slides;
    for (int i = 0; i < 3; ++i) {
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->setLabel(QString::number(i));
        slide->setDisplayElements({textElement(QStringLiteral("home.score"), QStringLiteral("0"))});
        slides << slide;
    }
    screen.setScoreboardTemplate(slides);
    EXPECT_TRUE(screen.hasMultipleLayouts());
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // Three slides allow 0 to 2. The stored 7 is held at the last slide, and the corrected 2 is
    // written back as well as shown.
    defaults.setInteger(7, QStringLiteral("Basketball_scoreboardSlideIndex"));
    screen.revealScoreboard();
    EXPECT_TRUE(screen.isScoreboardLive());
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Basketball_scoreboardSlideIndex")), 2);
    ASSERT_TRUE(output.rendered);
    EXPECT_EQ(output.renderedLayer, 2);
    EXPECT_EQ(output.rendered->label(), QStringLiteral("2"));
    EXPECT_NE(output.rendered, slides.at(2)); // a copy is bound, never the template's slide
    // The copy carries the token while the template's slide keeps its "0"; binding the template in
    // place would lose its original text.
    EXPECT_EQ(std::static_pointer_cast<TSTextElement>(output.rendered->displayElements().first())->text(),
              QStringLiteral("TStokenTS"));
    EXPECT_EQ(std::static_pointer_cast<TSTextElement>(slides.at(2)->displayElements().first())->text(), QStringLiteral("0"));

    // On a live scoreboard this call takes it down, so the refused choices below start from a
    // hidden one.
    screen.showScoreboard();
    EXPECT_FALSE(screen.isScoreboardLive());

    // Just below the range, just above it for three slides, and not a number.
    for (const char* argument : {"-1", "3", "x"}) {
        EXPECT_EQ(screen.remoteAction(QStringLiteral("template"), QString::fromLatin1(argument)), QString());
        // Accepted choices act through the event loop, so it gets time to run; otherwise a wrongly
        // accepted choice could go unnoticed.
        TSTestSupport::processEventsFor(10);
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("Basketball_scoreboardSlideIndex")), 2) << argument;
        EXPECT_FALSE(screen.isScoreboardLive()) << argument;
    }
    EXPECT_FALSE(screen.selectScoreboardSlide(-1));
    screen.remoteAction(QStringLiteral("template"), QStringLiteral("1"));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen.isScoreboardLive(); }));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Basketball_scoreboardSlideIndex")), 1);

    // A negative index stored earlier shows the first slide and is corrected.
    defaults.setInteger(-4, QStringLiteral("Basketball_scoreboardSlideIndex"));
    // -4 is brought up to 0, the counterpart of 7 being brought down to 2.
    screen.revealScoreboard();
    EXPECT_EQ(output.rendered->label(), QStringLiteral("0"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Basketball_scoreboardSlideIndex")), 0);
}

// ---------------------------------------------------------------- advertisements

TEST_F(SportScreenTest, AdvertisementsTakeLayersFromFiveAndEveryPlayIsLogged)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    // The media have a folder of their own, apart from the game files in the bundle.
    QTemporaryDir media;
    // Created out of order, so that playing A.png first shows that the folder is sorted. For c.txt
    // the recording output gives no cue.
    for (const char* name : {"b.png", "A.png", "c.txt"})
        ASSERT_TRUE(TSTestSupport::writeFile(media.filePath(QString::fromLatin1(name)), "x"));
    // Neither folder exists yet; the log has to create them.
    screen.setAdLogFilePath(bundle.path() + QStringLiteral("/logs/deep/BasketballAd.log"));

    // Makes an item on the media folder with the given duration and time scale.
    auto ad = [&](float duration, qint64 scale) {
        auto item = std::make_shared<TSSportsAdvertisement>();
        item->setDirectoryPath(media.path());
        item->setItemDuration(duration);
        item->setTimeScale(scale);
        // A zone that is gone, and no rectangle of its own: the whole output.
        item->setZoneUUID(QStringLiteral("gone"));
        item->setW(0);
        item->setH(0);
        return item;
    };
    // The middle item has no duration. It still takes up a layer but isn't played, which explains
    // the counts below.
    auto first = ad(10, 0), second = ad(0, 0), third = ad(2, 1);
    screen.sportsData()->setValueForKey(QStringLiteral("advertisements"),
                                        QVariant::fromValue(QList<std::shared_ptr<TSSportsAdvertisement>>{first, second, third}));
    ASSERT_EQ(screen.sportsData()->advertisements().size(), 3);
    screen.triggerAdvertisements();
    // Layers go by position from 5 up: 5 + 0, 5 + 1, 5 + 2. The unplayed item keeps layer 6, so
    // the third isn't moved down.
    EXPECT_EQ(first->indexToTriggerBackground(), 5);
    EXPECT_EQ(second->indexToTriggerBackground(), 6);
    EXPECT_EQ(third->indexToTriggerBackground(), 7);
    // Two timers and two triggered ads, for the items with 10 and 2; the recorded layers are
    // therefore 5 and 7.
    EXPECT_EQ(screen.adTimerCount(), 2);
    ASSERT_EQ(output.ads.size(), 2u);
    EXPECT_EQ(output.ads[0].layer, 5);
    EXPECT_EQ(output.ads[1].layer, 7);
    EXPECT_FALSE(output.ads[0].rect);

    // A.png, b.png, then A.png again; the text file is passed over.
    screen.goToNextItem(first, true, nullptr);
    screen.goToNextItem(first, true, nullptr);
    const QStringList lines = QString::fromUtf8(TSTestSupport::readFile(screen.adLogFilePath())).split(QLatin1Char('\n'),
                                                                                                      Qt::SkipEmptyParts);
    // Two plays from the trigger, one for each item with a duration, and two from the calls above.
    ASSERT_EQ(lines.size(), 4);
    // A twelve-hour time stamp, the media path and the duration. The path group is greedy and the
    // pattern ends at the line's end, so the split falls on the last comma even if the path
    // contains one.
    const QRegularExpression line(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (AM|PM),(.*),(.*)$"));
    const QStringList expected = {QStringLiteral("A.png,10.0"), QStringLiteral("A.png,2.0"), QStringLiteral("b.png,10.0"),
                                  QStringLiteral("A.png,10.0")};
    for (int i = 0; i < 4; ++i) {
        const auto match = line.match(lines.at(i));
        ASSERT_TRUE(match.hasMatch()) << qPrintable(lines.at(i));
        // The folder is a different one on each run, so the path is reduced to its file name
        // before comparing.
        EXPECT_EQ(QFileInfo(match.captured(2)).fileName() + QLatin1Char(',') + match.captured(3), expected.at(i));
    }

    screen.clearAds();
    EXPECT_EQ(screen.adTimerCount(), 0);
    // A lower bound, since the output may also have been cleared before this call.
    EXPECT_GE(output.adClears, 1);
}

TEST_F(SportScreenTest, AdLogLineFormatAndAFailedWriteIsReported)
{
    // 19:15:02 becomes 07:15:02 PM; the hour keeps its leading zero.
    EXPECT_EQ(SportViewController::adLogTimeStamp(QDateTime(QDate(2024, 5, 4), QTime(19, 15, 2))),
              QStringLiteral("2024-05-04 07:15:02 PM"));
    // Midnight is the edge of the twelve-hour form: 00:05 is written 12:05 AM.
    EXPECT_EQ(SportViewController::adLogTimeStamp(QDateTime(QDate(2024, 5, 4), QTime(0, 5, 0))),
              QStringLiteral("2024-05-04 12:05:00 AM"));

    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.setAdLogFilePath(bundle.path() + QStringLiteral("/made/with/parents/Ad.log"));
    // The time is passed in, so the whole line can be compared. The duration 10 is written with
    // one decimal, and the line ends in a newline.
    EXPECT_TRUE(screen.logAdvertisementPlay(QStringLiteral("/ads/A.png"), 10,
                                            QDateTime(QDate(2024, 5, 4), QTime(19, 15, 2))));
    EXPECT_EQ(TSTestSupport::readFile(screen.adLogFilePath()), QByteArray("2024-05-04 07:15:02 PM,/ads/A.png,10.0\n"));

    // A folder where the file should be: the write fails and says so.
    ASSERT_TRUE(QDir().mkpath(bundle.path() + QStringLiteral("/blocked/Ad.log")));
    screen.setAdLogFilePath(bundle.path() + QStringLiteral("/blocked/Ad.log"));
    EXPECT_FALSE(screen.logAdvertisementPlay(QStringLiteral("/ads/A.png"), 10));
}

TEST_F(SportScreenTest, ClearingTheAdLogTrashesItTellsTheOperatorAndStartsAnEmptyOne)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.setAdLogFilePath(bundle.path() + QStringLiteral("/logs/Ad.log"));
    // Clearing needs an existing log to trash; this line creates it.
    ASSERT_TRUE(screen.logAdvertisementPlay(QStringLiteral("/ads/A.png"), 10));

    QString alertText;
    int alerts = 0;
    // The alert is modal and holds clearAdLog() until it is answered. This timer goes on firing in
    // the alert's own event loop, notes the text and accepts the box; without it the test would
    // hang.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // The text is read before accept(), while the box is certain to exist.
            alertText = box->text();
            ++alerts;
            box->accept();
        }
    });
    closer.start(10);
    EXPECT_TRUE(screen.clearAdLog());
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(alertText, screen.adLogFilePath() + QStringLiteral("  was moved to the trash."));
    EXPECT_TRUE(QFileInfo::exists(screen.adLogFilePath()));
    // A new, empty log stands at the old path, so later plays have a file to go to.
    EXPECT_EQ(QFileInfo(screen.adLogFilePath()).size(), 0);

    // Nothing to trash: no alert, and the log is there again.
    QFile::remove(screen.adLogFilePath());
    // False says that nothing was trashed, not that the log is missing: the file is created all
    // the same, and the alert count stays at 1.
    EXPECT_FALSE(screen.clearAdLog());
    EXPECT_EQ(alerts, 1);
    EXPECT_TRUE(QFileInfo::exists(screen.adLogFilePath()));
}

// ---------------------------------------------------------------- receiver

TEST_F(SportScreenTest, ReceiverWritesOnlyChangedValues)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(screen.scoreCard());
    card->setPeriod(QStringLiteral("3"));
    int periodChanges = 0;
    // Counts the changes the card reports, so writing an equal value again would show up even
    // though the text stays the same.
    const TSObservation watch =
        card->observe(QStringLiteral("period"), [&](const TSKeyValueChange&) { ++periodChanges; });
    screen.setPeriodIfNeedsUpdate(QStringLiteral("3"));
    EXPECT_EQ(periodChanges, 0);
    // A number is kept as the screen shows it: "03" is 3.
    screen.setPeriodIfNeedsUpdate(QStringLiteral("03"));
    EXPECT_EQ(periodChanges, 0);
    // Text that isn't a number is stored as it is.
    screen.setPeriodIfNeedsUpdate(QStringLiteral("OT"));
    EXPECT_EQ(periodChanges, 1);
    EXPECT_EQ(card->period(), QStringLiteral("OT"));

    // Set before the observer is attached, so this first write isn't counted.
    screen.setTeamOneScoreIfNeedsUpdate(QStringLiteral("12"));
    int scoreChanges = 0;
    const TSObservation scores =
        card->observe(QStringLiteral("teamOneScore"), [&](const TSKeyValueChange&) { ++scoreChanges; });
    screen.setTeamOneScoreIfNeedsUpdate(QStringLiteral("12"));
    // "012" has the same value as the stored "12" and must not be written.
    screen.setTeamOneScoreIfNeedsUpdate(QStringLiteral("012"));
    EXPECT_EQ(scoreChanges, 0);
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("12"));
    // A console that blanks a zero: the score is 0, once.
    screen.setTeamOneScoreIfNeedsUpdate(QStringLiteral("   "));
    screen.setTeamOneScoreIfNeedsUpdate(QStringLiteral("0"));
    // The blank wrote "0"; the "0" that follows is equal to it, so the two calls together make one
    // change.
    EXPECT_EQ(scoreChanges, 1);
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("0"));
    // A period number at the panel's maximum is stored as the panel shows it.
    screen.setPeriodIfNeedsUpdate(QStringLiteral("4"));
    EXPECT_EQ(card->period(), QStringLiteral("4"));
    // The leading blank is ignored and 5 becomes "OT", just as when the panel sets the period to
    // 5.
    screen.setPeriodIfNeedsUpdate(QStringLiteral(" 5"));
    EXPECT_EQ(card->period(), QStringLiteral("OT"));

    // -1 means that neither team has the ball, so the flags of both teams start from 0.
    card->setPossession(-1);
    screen.setTeamPossessionIfNeedsUpdate(true);
    // True stands for the visitor, stored as 1. The two team flags are kept in step with that one
    // number.
    EXPECT_EQ(card->possession(), 1);
    EXPECT_EQ(card->teamOnePossession(), 0);
    EXPECT_EQ(card->teamTwoPossession(), 1);
    screen.clearTeamPossessionIfNeedsUpdate();
    EXPECT_EQ(card->possession(), -1);
    EXPECT_EQ(card->teamTwoPossession(), 0);

    screen.setGameTimeIfNeedsUpdate(QStringLiteral("12:34"));
    // The time arrives as text and sets the clock without starting it.
    EXPECT_EQ(screen.gameClock()->currentTime(), QStringLiteral("12:34"));
    EXPECT_FALSE(screen.gameClock()->isRunning());
    screen.setShotClockIfNeedsUpdate(QStringLiteral("14"));
    EXPECT_EQ(screen.shotClock(), QStringLiteral("14"));
}

TEST_F(SportScreenTest, ReceiverCallsFromAnotherThreadChangeTheCardOnTheMainThread)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(screen.scoreCard());
    // Atomic because the observer would run on the decoder's thread in the very case this test is
    // meant to catch.
    std::atomic<bool> offMain{false};
    const TSObservation watch = card->observe(QStringLiteral("teamTwoScore"), [&](const TSKeyValueChange&) {
        if (!TSMainThread::isMainThread())
            offMain = true;
    });
    std::thread decoder([&] {
        for (int i = 1; i <= 50; ++i)
            screen.setTeamTwoScoreIfNeedsUpdate(QString::number(i));
        screen.setTeamTwoNameIfNeedsUpdate(QStringLiteral("Hawks"));
        screen.setGameTimeIfNeedsUpdate(QStringLiteral("1:00"));
    });
    // The main thread runs no events until the decoder has finished. The setters must therefore
    // post their work and return; if they waited for the main thread, this join would never end.
    decoder.join();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return card->teamTwoScore() == QStringLiteral("50"); }));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen.gameClock()->currentTime() == QStringLiteral("1:00"); }));
    // Needs no wait of its own: the name was sent before the game time, which has just arrived.
    EXPECT_EQ(card->teamTwo()->name(), QStringLiteral("Hawks"));
    EXPECT_FALSE(offMain);

    // Remote actions from a web server's thread run on the main thread too.
    QString answer;
    // Unlike the setters, a remote action owes its caller an answer, so the server's thread waits
    // while the main thread does the work.
    std::thread server([&] { answer = screen.remoteAction(QStringLiteral("incrementVisitorScore"), QString()); });
    // This wait runs the main thread's events. It has to come before the join, or the two threads
    // would wait for each other.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !answer.isEmpty(); }));
    server.join();
    // The last score sent was 50, so the increment answers 51.
    EXPECT_EQ(answer, QStringLiteral("51"));
    EXPECT_FALSE(offMain);
}

// ---------------------------------------------------------------- remote actions

TEST_F(SportScreenTest, RemoteActionAnswers)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(screen.scoreCard());
    // One action with both scores before and after, so a change on the wrong side is caught too.
    struct Row {
        const char* action;
        const char* argument;
        const char* homeBefore;
        const char* visitorBefore;
        const char* answer;
        const char* homeAfter;
        const char* visitorAfter;
    };
    // 2 less 3 is held at 0, and -4 plus 6 gives 2. An empty score or "x" isn't a number: it stays
    // as it is and the answer is empty. The name "newgame" differs in case from the real action
    // and does nothing. A clock status of "0" means stopped.
    const Row rows[] = {
        {"decrementVisitorScoreBy3", "", "0", "2", "0", "0", "0"},
        {"incrementVisitorScoreBy6", "", "0", "-4", "2", "0", "2"},
        {"incrementHomeScore", "", "", "0", "", "", "0"},
        {"incrementHomeScoreBy2", "", "5", "0", "7", "7", "0"},
        {"decrementHomeScore", "", "x", "0", "", "x", "0"},
        {"newgame", "", "5", "5", "", "5", "5"},
        {"clockStatus", "", "5", "5", "0", "5", "5"},
        {"showHideScoreBoard", "", "5", "5", "", "5", "5"},
        {"triggerMacro", "abc", "5", "5", "", "5", "5"},
    };
    for (const Row& row : rows) {
        card->setTeamOneScore(QString::fromLatin1(row.homeBefore));
        card->setTeamTwoScore(QString::fromLatin1(row.visitorBefore));
        EXPECT_EQ(screen.remoteAction(QString::fromLatin1(row.action), QString::fromLatin1(row.argument)),
                  QString::fromLatin1(row.answer))
            << row.action;
        EXPECT_EQ(card->teamOneScore(), QString::fromLatin1(row.homeAfter)) << row.action;
        EXPECT_EQ(card->teamTwoScore(), QString::fromLatin1(row.visitorAfter)) << row.action;
    }

    card->setPeriod(QStringLiteral("1"));
    // The period doesn't go below 1, and the answer is the value after the action: 1 stays 1, then
    // becomes 2.
    EXPECT_EQ(screen.remoteAction(QStringLiteral("decrementPeriod"), QString()), QStringLiteral("1"));
    EXPECT_EQ(screen.remoteAction(QStringLiteral("incrementPeriod"), QString()), QStringLiteral("2"));
    card->setPeriod(QStringLiteral("OT"));
    // "OT" isn't a number, so there is nothing to count up from; the answer is empty and the card
    // keeps "OT".
    EXPECT_EQ(screen.remoteAction(QStringLiteral("incrementPeriod"), QString()), QString());
    EXPECT_EQ(card->period(), QStringLiteral("OT"));

    // The answer is the side's number, 0 for home and 1 for visitor, the same as the card's
    // possession value.
    EXPECT_EQ(screen.remoteAction(QStringLiteral("homePossession"), QString()), QStringLiteral("0"));
    EXPECT_EQ(card->teamOnePossession(), 1);
    EXPECT_EQ(card->teamTwoPossession(), 0);
    EXPECT_EQ(screen.remoteAction(QStringLiteral("visitorPossession"), QString()), QStringLiteral("1"));

    card->teamTwo()->setName(QStringLiteral("Visitor"));
    // The argument is a side, an underscore and a name. These lack the side, have one that isn't a
    // number, or name a side beyond 1.
    for (const char* argument : {"North", "x_North", "2_North"}) {
        screen.remoteAction(QStringLiteral("setTeamName"), QString::fromLatin1(argument));
        EXPECT_EQ(card->teamTwo()->name(), QStringLiteral("Visitor")) << argument;
    }
    screen.remoteAction(QStringLiteral("setTeamName"), QStringLiteral("1_North_Stars"));
    // The argument is cut at every underscore and the second piece is used, so "1_North_Stars"
    // names the visitor "North".
    EXPECT_EQ(card->teamTwo()->name(), QStringLiteral("North"));

    // The basketball card has no value for this action to change, so the answer is empty.
    EXPECT_EQ(screen.remoteAction(QStringLiteral("incrementHomeShots"), QString()), QString());
    card->setTeamOneTimeOuts(QStringLiteral("3"));
    EXPECT_EQ(screen.remoteAction(QStringLiteral("decrementHomeTOL"), QString()), QStringLiteral("2"));

    // Every action saves the card, recognised or not.
    card->setTeamOneScore(QStringLiteral("42"));
    screen.remoteAction(QStringLiteral("noSuchAction"), QString());
    // Looks at the saved bytes instead of the card in memory, because the point is that the
    // unknown action still saved.
    EXPECT_TRUE(TSTestSupport::readFile(file(QStringLiteral("BasketballScoreCard.xml"))).contains("teamOneScore=\"42\""));

    EXPECT_TRUE(screen.remoteAction(QStringLiteral("startStopClock"), QString()).contains(QStringLiteral("gameClock")));
    EXPECT_TRUE(screen.clocksRunning());
    EXPECT_EQ(screen.remoteAction(QStringLiteral("clockStatus"), QString()), QStringLiteral("1"));
    // Stops the clock again, so it isn't running during the checks that follow.
    screen.remoteAction(QStringLiteral("startStopClock"), QString());

    // Let these run first; landing after the remote's reset they could replace its 0:45.
    TSTestSupport::processEventsFor(10); // the start-up resets
    screen.remoteAction(QStringLiteral("resetTimeOutClock"), QStringLiteral("0:45"));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen.timeOutClock()->currentTime() == QStringLiteral("0:45"); }))
        << qPrintable(screen.timeOutClock()->currentTime());
    // No clock gives an empty map, so callers needn't check for null first.
    EXPECT_TRUE(SportViewController::dictionaryFor(nullptr).isEmpty());
    const QVariantMap clock = SportViewController::dictionaryFor(screen.gameClock());
    // The default 1200 seconds, written as a clock text.
    EXPECT_EQ(clock.value(QStringLiteral("duration")).toString(), QStringLiteral("20:00"));
    EXPECT_EQ(clock.value(QStringLiteral("mode")).toString(), QStringLiteral("0"));
}

TEST_F(SportScreenTest, NewGameAndHornFromRemoteNeedATokenWhenTheApiAsksForOne)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(screen.scoreCard());
    card->setTeamOneScore(QStringLiteral("9"));
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("apiRequiresAuthentication"));
    // Called without the third argument, which counts as not authenticated.
    screen.remoteAction(QStringLiteral("newGame"), QString());
    screen.remoteAction(QStringLiteral("soundHorn"), QString());
    // An action let through by mistake would act from the event loop, so it is given time before
    // the card and horn are checked.
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(std::dynamic_pointer_cast<TSGenericScoreCard>(screen.scoreCard())->teamOneScore(), QStringLiteral("9"));
    EXPECT_FALSE(screen.activateHorn());

    screen.remoteAction(QStringLiteral("soundHorn"), QString(), true);
    EXPECT_TRUE(screen.activateHorn());
    screen.remoteAction(QStringLiteral("newGame"), QString(), true);
    // A new game replaces the card object. The old one is still held here, so its address can't be
    // reused and the comparison is reliable.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen.scoreCard() != card; }));

    TSUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("apiRequiresAuthentication"));
    auto fresh = screen.scoreCard();
    // With the setting off, the same call without authentication goes through.
    screen.remoteAction(QStringLiteral("newGame"), QString());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen.scoreCard() != fresh; }));
}

// ---------------------------------------------------------------- panel values

TEST_F(SportScreenTest, PanelValuesByKey)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    auto card = std::dynamic_pointer_cast<TSGenericScoreCard>(screen.scoreCard());
    screen.setIntegerValue(5, QStringLiteral("period"));
    // 5 is the period panel's number for overtime: it is stored as "OT" and read back as 5.
    EXPECT_EQ(card->period(), QStringLiteral("OT"));
    EXPECT_EQ(screen.integerValueForKey(QStringLiteral("period")), 5);
    screen.setIntegerValue(3, QStringLiteral("period"));
    EXPECT_EQ(card->period(), QStringLiteral("3"));

    screen.setIntegerValue(0, QStringLiteral("radar"));
    // A radar speed of 0 is shown as a blank, which reads back as 0.
    EXPECT_EQ(screen.radar(), QStringLiteral(" "));
    EXPECT_EQ(screen.integerValueForKey(QStringLiteral("radar")), 0);

    screen.setIntegerValue(-1, QStringLiteral("possession"));
    EXPECT_EQ(card->teamOnePossession(), 0);
    EXPECT_EQ(card->teamTwoPossession(), 0);
    screen.setIntegerValue(1, QStringLiteral("possession"));
    EXPECT_EQ(card->teamOnePossession(), 0);
    EXPECT_EQ(card->teamTwoPossession(), 1);

    TeamViewController* home = screen.homeTeamController();
    // The card says 5 and the record 3, different on purpose, to tell which of the two a method
    // reads.
    card->setTeamOneTimeOuts(QStringLiteral("5"));
    screen.sportsData()->setValueForKey(QStringLiteral("timeOuts"), 3);
    // The panel shows the card's number, as the card file, the web remote
    // and the API do; the record's number bounds the operator's stepping.
    EXPECT_EQ(screen.teamViewIntegerValueForKey(home, QStringLiteral("timeOut")), 5);
    EXPECT_EQ(screen.maxIntegerForKey(QStringLiteral("timeOut")), 3);
    screen.sportsData()->setValueForKey(QStringLiteral("timeOuts"), 0);
    // A record of 0 sets no limit of its own, and the general maximum of 1000 applies.
    EXPECT_EQ(screen.maxIntegerForKey(QStringLiteral("timeOut")), 1000);
    EXPECT_EQ(screen.minIntegerForKey(QStringLiteral("period")), 1);

    screen.teamViewSetIntValueForKey(home, 21, QStringLiteral("score"));
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("21"));
    // A null team panel belongs to neither side, so the write is dropped instead of landing on one
    // of the teams.
    screen.teamViewSetIntValueForKey(nullptr, 99, QStringLiteral("score"));
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("21"));
    screen.teamViewSetStringValueForKey(screen.visitorTeamController(), QStringLiteral("Rovers"), QStringLiteral("name"));
    EXPECT_EQ(card->teamTwo()->name(), QStringLiteral("Rovers"));
    // A name set in the panel is also kept in the user defaults, from which later screens take it.
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("TeamTwoName")), QStringLiteral("Rovers"));
    card->setTeamTwoScore(QStringLiteral("abc"));
    // Home comes first. The visitor's "abc" isn't a number and counts as 0.
    EXPECT_EQ(screen.getIntegerValuesForAllTeams(QStringLiteral("score")), (QList<qint64>{21, 0}));
}

// ---------------------------------------------------------------- collaborators and exit

TEST_F(SportScreenTest, LiveDataCallbacksWriteTheSettingsRecordOnlyWhenThereIsOne)
{
    // A plain controller without a sport has no settings record; the callback must cope with that.
    SportViewController bare;
    bare.liveDataEnabledChanged(true);
    EXPECT_TRUE(bare.macros().isEmpty());
    EXPECT_FALSE(bare.shouldHoldRadarSpeed());

    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.sportsData()->setLiveDataFilePath(QStringLiteral("http://x/feed"));
    // An empty optional takes the stored address away again.
    screen.dataURLChanged(std::nullopt);
    screen.gamePkChanged(QStringLiteral("7151"));
    // A second screen reads the files while the first is still alive, so the callbacks must have
    // saved the record themselves and not left it to the exit.
    BasketballSportViewController reread(cue(TSSportMode::Basketball));
    EXPECT_FALSE(reread.sportsData()->liveDataFilePath());
    EXPECT_EQ(reread.sportsData()->gamePk(), QStringLiteral("7151"));

    screen.sportsData()->setHoldSpeed(true);
    screen.setRadarSpeed(QStringLiteral("91"));
    // With the hold on, a blank from the radar doesn't wipe out the last speed; with it off, the
    // same blank does.
    screen.setRadarSpeed(QStringLiteral(" "));
    EXPECT_EQ(screen.radar(), QStringLiteral("91"));
    screen.sportsData()->setHoldSpeed(false);
    screen.setRadarSpeed(QStringLiteral(" "));
    EXPECT_EQ(screen.radar(), QStringLiteral(" "));
    EXPECT_EQ(screen.scoreboardThumbnail().width(), 80);
}

TEST_F(SportScreenTest, ExitReleasesThePanelsCardAndNotice)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    // Building and showing the view creates the panels whose release is checked below.
    screen.view()->show();
    DeviceControlledNotifierView* notice = screen.deviceControlledNotifierView();
    ASSERT_TRUE(screen.homeTeamController());
    screen.exitSport();
    EXPECT_TRUE(screen.hasExited());
    EXPECT_FALSE(screen.scoreCard());
    EXPECT_FALSE(screen.homeTeamController());
    EXPECT_FALSE(screen.gameViewController());
    EXPECT_FALSE(screen.representedObject());
    EXPECT_TRUE(screen.deviceControlledNotifierView());
    (void)notice;
    // Controller fields after the exit change nothing and do not fail.
    screen.setTeamOneScoreIfNeedsUpdate(QStringLiteral("3"));
    EXPECT_EQ(screen.remoteAction(QStringLiteral("incrementHomeScore"), QString()), QString());
}

TEST_F(SportScreenTest, OpeningTheTemplateCorrectsTheStoredSlideIndex)
{
    auto scoreboard = cue(TSSportMode::Basketball);
    BasketballSportViewController screen(scoreboard);
    const QString path = file(QStringLiteral("Scoreboard.tiv6"));
    // Written as it is, without slides, to be the template that must not be taken over.
    TSPresentationDocument document;
    TSError error;
    ASSERT_TRUE(document.writeToURL(path, TSPresentationDocumentType, &error)) << qPrintable(error.localizedDescription());

    // Without slides: nothing is taken from the document.
    scoreboard->setFilePath(path);
    screen.openScoreboardTemplate();
    EXPECT_FALSE(scoreboard->document());

    // The slides come from the template file.
    const QString withSlides = file(QStringLiteral("Scoreboard3.tiv6"));
    TSPresentationDocument three;
    // A new document already has a first group; the slides go into that one.
    ASSERT_TRUE(three.objectInGroupsAtIndex(0));
    for (int i = 0; i < 3; ++i) {
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->setLabel(QString::number(i));
        three.objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(slide, i);
    }
    ASSERT_TRUE(three.writeToURL(withSlides, TSPresentationDocumentType, &error)) << qPrintable(error.localizedDescription());
    scoreboard->setFilePath(withSlides);
    // The file holds slides 0 to 2, so opening it must turn this 7 into 2.
    TSUserDefaults::standardUserDefaults().setInteger(7, QStringLiteral("Basketball_scoreboardSlideIndex"));
    screen.openScoreboardTemplate();
    EXPECT_EQ(screen.templateSlides().size(), 3);
    EXPECT_TRUE(scoreboard->document());
    EXPECT_TRUE(screen.hasMultipleLayouts());
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("Basketball_scoreboardSlideIndex")), 2);
    ASSERT_TRUE(screen.currentSlide());
    EXPECT_EQ(screen.currentSlide()->label(), QStringLiteral("2"));

    // A template that cannot be opened leaves the cue without document.
    screen.replaceScoreboardTemplate(file(QStringLiteral("missing.tiv6")));
    // The new path stays on the cue although nothing could be opened from it; the document and the
    // slides of the old template are gone.
    EXPECT_FALSE(scoreboard->document());
    EXPECT_FALSE(screen.hasMultipleLayouts());
    EXPECT_EQ(scoreboard->filePath(), file(QStringLiteral("missing.tiv6")));
}

TEST_F(SportScreenTest, PanelsAreLaidOutTwoPointsApartAndTheAuxiliaryPanelTakesTheTeamHeight)
{
    for (const bool withAux : {false, true}) {
        BasketballSportViewController screen(cue(TSSportMode::Basketball));
        if (withAux)
            screen.setAuxViewController(std::make_unique<SportsPanelController>());
        // The auxiliary panel is handed over before view() is called, so it is there when the
        // panels are laid out.
        QWidget* view = screen.view();
        view->resize(900, 600);
        view->show();
        // The layout follows the resize through the event loop; geometry read earlier could be out
        // of date.
        TSTestSupport::processEventsFor(20);
        const QRect home = screen.homeTeamController()->view()->geometry();
        const QRect visitor = screen.visitorTeamController()->view()->geometry();
        const QRect game = screen.gameViewController()->view()->geometry();
        EXPECT_EQ(home.top(), 2);
        EXPECT_EQ(home.left(), 2);
        EXPECT_EQ(visitor.width(), home.width());
        EXPECT_EQ(visitor.height(), home.height());
        // QRect::bottom() and right() give the last pixel inside, so + 1 is the first one outside
        // and + 2 the gap. A panel with top 2 and height 100 has bottom 101, and the next one
        // starts at 104.
        EXPECT_EQ(game.top(), home.bottom() + 1 + 2);
        if (withAux) {
            const QRect aux = screen.auxViewController()->view()->geometry();
            EXPECT_EQ(aux.left(), home.right() + 1 + 2);
            EXPECT_EQ(aux.height(), home.height());
            // With an auxiliary panel the visitor is placed after it and no longer directly after
            // the home panel.
            EXPECT_EQ(visitor.left(), aux.right() + 1 + 2);
        } else {
            EXPECT_EQ(visitor.left(), home.right() + 1 + 2);
        }
    }
}

TEST_F(SportScreenTest, ASlideShownFromTheEditorLeavesTheStoredIndexAlone)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    QList<std::shared_ptr<TSDisplaySlide>> slides;
    for (int i = 0; i < 2; ++i) {
        slides << std::make_shared<TSDisplaySlide>();
        slides.last()->setLabel(QString::number(i));
    }
    screen.setScoreboardTemplate(slides);
    auto& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setInteger(1, QStringLiteral("Basketball_scoreboardSlideIndex"));
    auto edited = std::make_shared<TSDisplaySlide>();
    edited->setLabel(QStringLiteral("edited"));
    // Goes straight to the method, where the earlier test went through the notification.
    screen.showScoreboardFromEditor(edited);
    EXPECT_TRUE(screen.isScoreboardLive());
    EXPECT_EQ(output.rendered->label(), QStringLiteral("edited"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Basketball_scoreboardSlideIndex")), 1);
    screen.clearScoreboard();
    // Revealing the scoreboard afresh goes back to the stored choice, so the edited slide was a
    // one-time showing.
    screen.revealScoreboard();
    EXPECT_EQ(output.rendered->label(), QStringLiteral("1"));
    // Asked for as text, this key gives the one-space answer, though the scoreboard has just been
    // revealed.
    EXPECT_EQ(screen.stringForKey(QStringLiteral("isScoreboardLive")), QStringLiteral(" "));
}

// Settings ▸ Enable Shot Clock, then Settings closed: the game panel shows
// the shot clock at once; turned off again, it goes at once.
TEST_F(SportScreenTest, TheShotClockShowsWhenSettingsCloseWithItEnabled)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    QWidget* view = screen.view();
    view->resize(1100, 700);
    view->show();
    // Mouse clicks and visibility checks need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    ASSERT_TRUE(screen.sportsData());
    EXPECT_FALSE(screen.sportsData()->showAuxClock()) << "a new basketball screen has no shot clock";
    auto* game = dynamic_cast<PossessionPeriodClockGameViewController*>(screen.gameViewController());
    ASSERT_TRUE(game && game->auxClockControl());
    QWidget* shotClock = game->auxClockControl()->view();
    // isVisibleTo() asks whether the shot clock would show together with the view, so it tells the
    // clock's own state.
    EXPECT_FALSE(shotClock->isVisibleTo(view));

    // Both rounds use the same screen; the second starts from what the first one left enabled.
    for (const bool enable : {true, false}) {
        SCOPED_TRACE(enable ? "enabled" : "disabled");
        QTest::mouseClick(screen.editSettingsButton(), Qt::LeftButton);
        SportEditorViewController* editor = screen.editorController();
        ASSERT_TRUE(editor->view()->isVisible());
        editor->selectRow(0);
        QWidget* row = editor->settingsEditorController()->auxClockSettingsViewController()->view();
        auto* box = row->findChild<QCheckBox*>(QStringLiteral("enabledCheckbox"));
        ASSERT_TRUE(box);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return box->isVisible(); }, 2000));
        EXPECT_EQ(box->text(), QStringLiteral("Enable Shot Clock"));
        // The box must start in the opposite state, so that one click leads to the wanted one.
        EXPECT_NE(box->isChecked(), enable);
        // Clicks near the left edge, on the box itself. The widget can be wider than its text, and
        // a click at its centre might then miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_EQ(box->isChecked(), enable);
        // The record changes with the click, while Settings are still open; the game panel is
        // checked once they have closed.
        EXPECT_EQ(screen.sportsData()->showAuxClock(), enable);
        // The button that opened Settings closes them too.
        QTest::mouseClick(screen.editSettingsButton(), Qt::LeftButton);
        ASSERT_FALSE(editor->view()->isVisible()) << "Settings did not close";
        EXPECT_EQ(shotClock->isVisibleTo(view), enable) << "the game panel did not follow Settings when they closed";
        EXPECT_TRUE(game->view()->isVisible());
    }
}

// A score typed past what the field takes is held at its limit, and the
// field says so beside it: clicked, the value typed, Return, Escape.
TEST_F(SportScreenTest, ATypedScorePastItsLimitSaysTheLimit)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.view()->resize(1280, 800);
    screen.view()->show();
    ASSERT_TRUE(screen.homeTeamController());
    // The panel lists its controls by their common interface, so the score is found by its
    // concrete type and its key.
    NumberDisplayController* score = nullptr;
    for (UpdateControlValueProtocol* control : screen.homeTeamController()->controls())
        if (auto* number = dynamic_cast<NumberDisplayController*>(control); number && number->key() == QLatin1String("score"))
            score = number;
    ASSERT_TRUE(score);
    TSScoreTextFieldView* field = score->representedObjectValueField();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return field->isVisible(); })) << "the score field is shown";
    // The limit is taken from the control, so the rows and their notes don't depend on a fixed
    // number. If it were 999, the first row would type 1233 and expect 999 to be kept.
    const qint64 most = score->maxIntegerValue();
    ASSERT_GT(most, 0);
    // The order matters: the good value follows one that was too high, so there is an old note
    // that has to disappear.
    struct Row {
        const char* name;
        QString typed;
        qint64 kept;
        QString note;
    } rows[] = {
        {"past the most", QString::number(most + 234), most,
         QStringLiteral("%1 is the most this takes: %2 was typed.").arg(most).arg(most + 234)},
        {"within the limits", QStringLiteral("12"), 12, QString()},
        {"below the least", QStringLiteral("-5"), 0, QStringLiteral("0 is the least this takes: -5 was typed.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString before = score->limitNote();
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return field->popOver() && field->popOver()->isVisible(); }))
            << "the click opened the field's popover";
        QLineEdit* typing = field->popOver()->textField();
        // Selects the present value, so the typed text replaces it and isn't added to it.
        typing->selectAll();
        QTest::keyClicks(typing, row.typed);
        QTest::keyClick(typing, Qt::Key_Return);
        // Escape is sent just when Return has left the popover open. The pointer is asked for
        // again, since the popover may be gone by then.
        if (field->popOver() && field->popOver()->isVisible())
            QTest::keyClick(field->popOver(), Qt::Key_Escape);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return score->integerValue() == row.kept; }))
            << "kept " << score->integerValue();
        if (row.note.isEmpty()) {
            // A good value leaves the stored note text as it was; what goes is the label on the
            // screen.
            EXPECT_EQ(score->limitNote(), before) << "no new note";
            EXPECT_FALSE(score->limitNoteLabel() && score->limitNoteLabel()->isVisible()) << "the old note went";
            continue;
        }
        EXPECT_EQ(score->limitNote(), row.note);
        QLabel* note = score->limitNoteLabel();
        ASSERT_TRUE(note);
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return note->isVisible(); })) << "the note is shown at the field";
        EXPECT_EQ(note->text(), row.note);
        // Under the field, whole on the screen.
        const QRect fieldOnScreen(field->mapToGlobal(QPoint(0, 0)), field->size());
        // The field's corner was mapped to screen coordinates, so it can be compared with the
        // note's geometry. The note may touch the field's last row but not start above it.
        EXPECT_GE(note->geometry().top(), fieldOnScreen.bottom());
        EXPECT_LE(note->geometry().left(), fieldOnScreen.right());
    }
}
