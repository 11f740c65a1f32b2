// A Daktronics console on a UDP line drives the basketball screen: frames
// that change every field at once (both names, both scores, both fouls, the
// period and the clock), each sent five times 0.1 s apart as a console
// repeats it, reach the panels, the score card, the board's texts and the
// output's pixels, every frame, with the output view drawn by the display
// link as the program draws it.
#include <gtest/gtest.h>

#include <QHash>
#include <functional>
#include <QImage>
#include <QLabel>
#include <QUdpSocket>

#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSDaktronicsFrames.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSGenericScoreCard.h"
#include "TSOutputFrameSupport.h"
#include "TSScoreTextFieldView.h"
#include "TSTeam.h"
#include "TSTextElement.h"
#include "TSTimer.h"
#include "TeamViewController.h"

namespace {

constexpr int kDakBasketball = 5;

QByteArray dakConsoleList(quint16 port)
{
    return QStringLiteral("<devices><device deviceLabel=\"Daktronics\" deviceID=\"3C5F6A10-2B7D-4E21-9A0C-5D8E7F6A1B22\" "
                          "reconnect=\"1\"><TSProtocolParserDaktronics behavior=\"1\">"
                          "<TSUDPNetworkHardwareCommunicator interface=\"lo\" port=\"%1\" mode=\"2\"/>"
                          "</TSProtocolParserDaktronics></device></devices>")
        .arg(port)
        .toUtf8();
}

// One state of the console: every field the frame carries.
struct DakConsole {
    QString home, visitor;           // the names
    int homeScore, visitorScore;     // points
    int homeFouls, visitorFouls;
    int period;
    QString clock;                   // as the console shows it, "MM:SS"
};

DakConsole dakRound(int k)
{
    static const char* homes[] = {"ROVERS", "HAWKS", "TIGERS", "COMETS"};
    static const char* visitors[] = {"EAGLES", "LIONS", "BEARS", "STARS"};
    return {QString::fromLatin1(homes[k % 4]) + QString::number(k),
            QString::fromLatin1(visitors[k % 4]) + QString::number(k),
            40 + 17 * k,
            31 + 13 * k,
            k % 9 + 1,
            (k + 4) % 9 + 1,
            (k + 1) % 4 + 1,
            QStringLiteral("%1:%2").arg(11 - k % 10, 2, 10, QLatin1Char('0')).arg(59 - 7 * k % 60, 2, 10,
                                                                                    QLatin1Char('0'))};
}

// The console's datagram: SYN, eight "0", then one frame per field.
QByteArray dakDatagram(const DakConsole& c)
{
    const auto cell = [](const QString& text, int width, bool left) {
        const QByteArray t = text.toLatin1();
        return left ? t.leftJustified(width, ' ', true) : t.rightJustified(width, ' ', true);
    };
    QByteArray d = QByteArray("\x16" "00000000");
    d += daktronicsRTDFrame(0, cell(c.clock, 5, false));
    d += daktronicsRTDFrame(47, cell(c.home, 20, true) + cell(c.visitor, 20, true));
    d += daktronicsRTDFrame(107, cell(QString::number(c.homeScore), 4, false) +
                                     cell(QString::number(c.visitorScore), 4, false));
    d += daktronicsRTDFrame(141, cell(QString::number(c.period), 2, false));
    d += daktronicsRTDFrame(235, cell(QString::number(c.homeFouls), 2, false) +
                                     cell(QString::number(c.visitorFouls), 2, false));
    return d;
}

std::shared_ptr<TSTextElement> dakBoardText(SportViewController* screen, const QString& name)
{
    if (const auto slide = screen->currentSlide())
        for (const auto& element : slide->displayElements())
            if (element && element->storedDisplayName() == name)
                return std::dynamic_pointer_cast<TSTextElement>(element);
    return nullptr;
}

// The value shown in the team panel's display of that title.
QString dakPanelValue(TeamViewController* panel, const QString& title)
{
    if (!panel || !panel->view())
        return QStringLiteral("<no panel>");
    for (QLabel* label : panel->view()->findChildren<QLabel*>(QStringLiteral("titleField")))
        if (label->text() == title)
            if (auto* field = label->parentWidget()->findChild<TSScoreTextFieldView*>())
                return field->stringValue().trimmed();
    return QStringLiteral("<no %1>").arg(title);
}

struct DakField {
    QString element;
    std::function<QString(const DakConsole&)> sent;        // what the console sent
    std::function<QString(SportViewController*)> panel; // what the screen shows for it
};

QList<DakField> dakFields()
{
    const auto card = [](SportViewController* s) { return std::dynamic_pointer_cast<TSGenericScoreCard>(s->scoreCard()); };
    return {
        {QStringLiteral("teamOneName"), [](const DakConsole& c) { return c.home; },
         [=](SportViewController* s) { return card(s) ? card(s)->teamOne()->name().value_or(QString()) : QString(); }},
        {QStringLiteral("teamTwoName"), [](const DakConsole& c) { return c.visitor; },
         [=](SportViewController* s) { return card(s) ? card(s)->teamTwo()->name().value_or(QString()) : QString(); }},
        {QStringLiteral("teamOneScore"), [](const DakConsole& c) { return QString::number(c.homeScore); },
         [](SportViewController* s) { return dakPanelValue(s->homeTeamController(), QStringLiteral("Score")); }},
        {QStringLiteral("teamTwoScore"), [](const DakConsole& c) { return QString::number(c.visitorScore); },
         [](SportViewController* s) { return dakPanelValue(s->visitorTeamController(), QStringLiteral("Score")); }},
        {QStringLiteral("teamOneFouls"), [](const DakConsole& c) { return QString::number(c.homeFouls); },
         [](SportViewController* s) { return dakPanelValue(s->homeTeamController(), QStringLiteral("Fouls")); }},
        {QStringLiteral("teamTwoFouls"), [](const DakConsole& c) { return QString::number(c.visitorFouls); },
         [](SportViewController* s) { return dakPanelValue(s->visitorTeamController(), QStringLiteral("Fouls")); }},
        {QStringLiteral("period"), [](const DakConsole& c) { return QString::number(c.period); },
         [=](SportViewController* s) { return card(s) ? card(s)->period() : QString(); }},
        {QStringLiteral("clock"), [](const DakConsole& c) { return c.clock; },
         [](SportViewController* s) { return s->gameClock() ? s->gameClock()->currentTime() : QString(); }},
    };
}

QRect dakElementRect(const std::shared_ptr<TSTextElement>& element)
{
    const QRectF b = element->bounds();
    return QRect(int(b.x()), int(b.y()), int(b.width()), int(b.height()));
}

} // namespace

TEST(TSDaktronicsBoardEndToEnd, EveryFieldOfAFrameReachesTheBoard)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSDisplaySettingsController::sharedController().setOutputWidth(1920);
    TSDisplaySettingsController::sharedController().setOutputHeight(1080);
    // An operator's screen colour under the board: the slide is flattened
    // over it, and again only where its fields changed.
    TSDisplaySettingsController::sharedController().setScreenColor(QColor(20, 40, 90));
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/DakConsole.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), QByteArray::number(kDakBasketball)));
    const quint16 port = TSTestSupport::claimPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"), dakConsoleList(port)));

    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    // The window and its preview shown: the display link draws the frames
    // on its own thread while the main thread draws the board's texts.
    delegate.window()->show();
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return manager->connectionWrappers().size() == 1; }));
    const auto wrapper = manager->connectionWrappers().first();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }, 60000));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000))
        << "the default template goes to the output";
    const QList<DakField> table = dakFields();
    for (const DakField& field : table)
        ASSERT_TRUE(dakBoardText(screen, field.element)) << field.element.toStdString() << " is on the board";

    QUdpSocket console;
    QImage before = settledOutputFrame();
    // The pixels of each field the last time it showed a value.
    QHash<QString, QImage> seen;
    constexpr int kRounds = 13;
    for (int k = 0; k < kRounds; ++k) {
        SCOPED_TRACE(k);
        const DakConsole c = dakRound(k);
        // Five copies 0.1 s apart; the board is checked after the first and
        // after the last.
        for (int copy = 0; copy < 5; ++copy) {
            ASSERT_EQ(console.writeDatagram(dakDatagram(c), QHostAddress::LocalHost, port), dakDatagram(c).size());
            if (copy != 0 && copy != 4) {
                TSTestSupport::processEventsFor(100);
                continue;
            }
            // The panels and the card take the frame.
            QString waiting;
            ASSERT_TRUE(TSTestSupport::waitUntil(
                [&] {
                    TSTestSupport::processEventsFor(10);
                    for (const DakField& field : table)
                        if (field.panel(screen) != field.sent(c)) {
                            waiting = field.element + QStringLiteral(": ") + field.panel(screen);
                            return false;
                        }
                    return true;
                },
                10000))
                << "the screen shows the frame; still " << waiting.toStdString();
            // The board's texts are the panel's at once, and its pixels on
            // the next composite.
            for (const DakField& field : table) {
                const auto element = dakBoardText(screen, field.element);
                ASSERT_TRUE(element);
                EXPECT_EQ(element->text().trimmed().toStdString(), field.panel(screen).toStdString())
                    << field.element.toStdString() << " on the board (copy " << copy << ")";
            }
            const QImage after = settledOutputFrame();
            ASSERT_EQ(after.size(), QSize(1920, 1080));
            for (const DakField& field : table) {
                const QRect rect = dakElementRect(dakBoardText(screen, field.element));
                const QString key = field.element + QLatin1Char('=') + field.sent(c);
                const QImage pixels = after.copy(rect);
                if (copy == 0) {
                    EXPECT_GT(changedOutputPixels(before, after, rect), 0)
                        << field.element.toStdString() << " is drawn again with " << field.sent(c).toStdString();
                }
                // The same value looks the same each time it is shown.
                if (const auto was = seen.constFind(key); was != seen.constEnd()) {
                    EXPECT_EQ(changedOutputPixels(*was, pixels, pixels.rect()), 0)
                        << field.element.toStdString() << " shows " << field.sent(c).toStdString()
                        << " as it did before (copy " << copy << ")";
                }
                seen.insert(key, pixels);
            }
            if (copy == 4)
                before = after;
        }
    }
    delegate.applicationWillTerminate();
}
