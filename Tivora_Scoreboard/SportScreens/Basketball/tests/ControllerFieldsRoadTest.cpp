// Controller fields through the whole program: a Daktronics console on UDP
// (127.0.0.1) and an Electro-Mech hockey console on a pty feed the running
// program; the panel, the board's element and the saved score card show each
// field alike, whatever way the make writes it (zero-padded, right-justified,
// blank), and the header names only the console that drives the screen.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QUdpSocket>

#include <functional>

#include "BasketballRoadSupport.h"
#include "DecoderTestSupport.h"
#include "DeviceControlledNotifierView.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSScoreCard.h"
#include "TSScoreTextFieldView.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TeamViewController.h"

namespace {

constexpr const char* kDaktronicsLabel = "Court Daktronics";
constexpr const char* kElectroMechLabel = "Rink Electro-Mech";

QByteArray deviceList(quint16 udpPort, const QString& ptyPath)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<devices>"
                          "<device deviceLabel=\"%1\" deviceID=\"7A0E2D6A-8B0B-4C8E-9D43-2F1A0B7C6D01\" reconnect=\"1\">"
                          "<TSProtocolParserDaktronics behavior=\"1\">"
                          "<TSUDPNetworkHardwareCommunicator interface=\"lo\" port=\"%2\" mode=\"2\"/>"
                          "</TSProtocolParserDaktronics></device>"
                          "<device deviceLabel=\"%3\" deviceID=\"7A0E2D6A-8B0B-4C8E-9D43-2F1A0B7C6D02\" reconnect=\"1\">"
                          "<TSProtocolParserElectorMech behavior=\"1\">"
                          "<TSSerialHardwareCommunicator interface=\"%4\" speed=\"38400\" dataBits=\"8\" parity=\"0\" "
                          "stopBits=\"1\" hfcInput=\"0\" hfcOutput=\"0\"/></TSProtocolParserElectorMech></device>"
                          "</devices>\n")
        .arg(QLatin1String(kDaktronicsLabel))
        .arg(udpPort)
        .arg(QLatin1String(kElectroMechLabel), ptyPath.toHtmlEscaped())
        .toUtf8();
}

// An Electro-Mech frame as the line sends it: SOH, the type, the fields at
// their places (blank elsewhere), EOT.
QByteArray electroMechFrame(const char* type, qsizetype length, const QList<std::pair<int, QByteArray>>& fields)
{
    QByteArray frame(length, ' ');
    frame[0] = 0x01;
    frame.replace(1, 2, type);
    for (const auto& [at, text] : fields)
        frame.replace(at, text.size(), text);
    return frame + '\x04';
}
// Basketball ("K1", 80 bytes) and hockey ("H1", 90 bytes) frames.
QByteArray basketballElectroMech(const QList<std::pair<int, QByteArray>>& fields)
{
    return electroMechFrame("K1", 80, QList<std::pair<int, QByteArray>>{{3, "   12:34    "}} + fields);
}
QByteArray hockeyElectroMech(const QList<std::pair<int, QByteArray>>& fields)
{
    return electroMechFrame("H1", 90, QList<std::pair<int, QByteArray>>{{3, "   12:34    "}} + fields);
}

// The number display titled title in a team panel (team 0 home, 1 visitor),
// as the operator reads it.
QString panelValue(SportViewController* screen, int team, const QString& title)
{
    TeamViewController* panel = team == 0 ? screen->homeTeamController() : screen->visitorTeamController();
    if (!panel || !panel->view())
        return QStringLiteral("<no panel>");
    for (QLabel* label : panel->view()->findChildren<QLabel*>(QStringLiteral("titleField")))
        if (label->text() == title)
            if (auto* field = label->parentWidget()->findChild<TSScoreTextFieldView*>())
                return field->stringValue().trimmed();
    return QStringLiteral("<no %1>").arg(title);
}

QString boardText(SportViewController* screen, const QString& element)
{
    if (const auto slide = screen->currentSlide())
        for (const auto& text : slide->allTextElements())
            if (text->storedDisplayName() == element)
                return text->text();
    return QStringLiteral("<no %1>").arg(element);
}

// The notice in the screen's header, when it shows.
QLabel* shownNotice(SportViewController* screen)
{
    QLabel* notice = screen->deviceControlledNotifierView()->deviceControlledNotifierTextField();
    return notice && notice->isVisibleTo(screen->view()) && screen->view()->isAncestorOf(notice) ? notice : nullptr;
}

class ControllerFieldsRoad : public ::testing::Test {
public:
    void SetUp() override
    {
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        TSDisplaySettingsController::sharedController().setOutputWidth(1920);
        TSDisplaySettingsController::sharedController().setOutputHeight(1080);
        ASSERT_TRUE(pty.isOpen());
        {
            QUdpSocket probe;
            ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
            udpPort = probe.localPort();
        }
        bundle = TSPaths::dataHome() + QStringLiteral("/Games/Fields.tivsb");
        ASSERT_TRUE(TSPaths::makeFolder(bundle));
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"),
                                             deviceList(udpPort, pty.slavePath())));
        delegate = std::make_unique<TSAppDelegate>(&dialogs);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        ASSERT_TRUE(TSTestSupport::waitUntil(
            [&] {
                const auto wrappers = manager->connectionWrappers();
                return wrappers.size() == 2 && wrappers.at(0)->isConnected() && wrappers.at(1)->isConnected();
            },
            5000))
            << "both consoles' lines open";
        openScreen();
    }

    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
        delegate.reset();
    }

    // The screen the program shows, once its default board is on the output.
    void openScreen()
    {
        screen = delegate->sportViewController();
        ASSERT_TRUE(screen);
        screen->view()->resize(1400, 900);
        screen->view()->show();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000))
            << "the default board goes to the output";
    }

    void openSport(const char* tile)
    {
        if (!delegate->sportSelectorWindow() || !delegate->sportSelectorWindow()->isVisible())
            delegate->showSportsSelector();
        auto* button = delegate->sportSelectorWindow()->findChild<QPushButton*>(QString::fromLatin1(tile));
        ASSERT_TRUE(button);
        button->click();
        openScreen();
    }

    void sendDaktronics(int start, const QByteArray& text)
    {
        QUdpSocket console;
        const QByteArray datagram = DecoderTest::daktronicsRTDLine(start, text);
        ASSERT_EQ(console.writeDatagram(datagram, QHostAddress::LocalHost, udpPort), datagram.size());
    }
    void sendElectroMech(const QByteArray& frame) { ASSERT_TRUE(pty.write(frame)); }

    // The basketball card as saved stores the numbers as shown.
    void checkSavedBasketballCard()
    {
        const QString cardFile = screen->dataFileURL(QStringLiteral("ScoreCard"));
        QByteArray saved;
        EXPECT_TRUE(TSTestSupport::waitUntil(
            [&] {
                QFile file(cardFile);
                saved = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                return saved.contains("teamOneFouls=\"5\"") && saved.contains("teamTwoScore=\"7\"");
            },
            5000))
            << cardFile.toStdString() << ": " << saved.toStdString();
    }

    RoadPty pty;
    quint16 udpPort = 0;
    QString bundle;
    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
    SportViewController* screen = nullptr;
};


TEST_F(ControllerFieldsRoad, TheHeaderNamesTheConsoleThatDrivesTheScreenOnlyAfterItsFirstFrame)
{
    // Both lines are up, no frame has come: no notice.
    TSTestSupport::processEventsFor(200);
    EXPECT_FALSE(screen->isControlledByDevice());
    EXPECT_FALSE(shownNotice(screen));

    // The hockey console's frames are no basketball frames.
    sendElectroMech(hockeyElectroMech({{68, "  3"}}));
    TSTestSupport::processEventsFor(200);
    EXPECT_FALSE(shownNotice(screen));

    // The Daktronics console's first frame names it, on green.
    sendDaktronics(0, "10:00");
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return shownNotice(screen) != nullptr; }, 5000));
    EXPECT_EQ(shownNotice(screen)->text(), QStringLiteral("Controlled by Court Daktronics"));
    EXPECT_EQ(shownNotice(screen)->palette().color(QPalette::Window), DeviceControlledNotifierView::controlledColor());
    EXPECT_TRUE(screen->isControlledByDevice());
    sendElectroMech(hockeyElectroMech({{68, "  4"}}));
    TSTestSupport::processEventsFor(200);
    EXPECT_EQ(shownNotice(screen)->text(), QStringLiteral("Controlled by Court Daktronics"));

    // Hockey: nothing until the Electro-Mech console's first frame.
    openSport("HockeyButton");
    if (HasFatalFailure())
        return;
    TSTestSupport::processEventsFor(200);
    EXPECT_FALSE(shownNotice(screen));
    sendElectroMech(hockeyElectroMech({{68, "  5"}}));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return shownNotice(screen) != nullptr; }, 5000));
    EXPECT_EQ(shownNotice(screen)->text(), QStringLiteral("Controlled by Rink Electro-Mech"));
}

TEST_F(ControllerFieldsRoad, EveryMakesFieldsShowOnThePanelTheBoardAndTheCardAlike)
{
    struct Field {
        const char* element; // the board's element and the card's key
        int team;            // its team panel: 0 home, 1 visitor; -1 none
        const char* title;   // the panel's display
        const char* value;   // what all of them show
    };
    struct Row {
        const char* name;
        const char* sport; // the chooser's tile, or null for the sport open
        std::function<void(ControllerFieldsRoad&)> send;
        QList<Field> fields;
    };
    const QList<Row> rows = {
        {"Daktronics UDP, zero-padded fouls", nullptr,
         [](ControllerFieldsRoad& t) { t.sendDaktronics(235, "0304"); },
         {{"teamOneFouls", 0, "Fouls", "3"}, {"teamTwoFouls", 1, "Fouls", "4"}}},
        {"Daktronics UDP, right-justified fouls and score", nullptr,
         [](ControllerFieldsRoad& t) {
             t.sendDaktronics(235, " 5 6");
             t.sendDaktronics(107, "  45 102");
         },
         {{"teamOneFouls", 0, "Fouls", "5"}, {"teamTwoFouls", 1, "Fouls", "6"}, {"teamOneScore", 0, "Score", "45"},
          {"teamTwoScore", 1, "Score", "102"}}},
        {"Daktronics UDP, blank fouls and score", nullptr,
         [](ControllerFieldsRoad& t) {
             t.sendDaktronics(235, "    ");
             t.sendDaktronics(107, "        ");
         },
         {{"teamOneFouls", 0, "Fouls", "5"}, {"teamTwoFouls", 1, "Fouls", "6"}, {"teamOneScore", 0, "Score", "45"},
          {"teamTwoScore", 1, "Score", "102"}}},
        {"Daktronics UDP, visitor possession", nullptr, [](ControllerFieldsRoad& t) { t.sendDaktronics(209, "      >"); },
         {{"teamOnePossession", -1, nullptr, "0"}, {"teamTwoPossession", -1, nullptr, "1"}}},
        {"Daktronics UDP, blank possession", nullptr, [](ControllerFieldsRoad& t) { t.sendDaktronics(209, "       "); },
         {{"teamOnePossession", -1, nullptr, "0"}, {"teamTwoPossession", -1, nullptr, "1"}}},
        {"Electro-Mech, zero-padded score", nullptr,
         [](ControllerFieldsRoad& t) { t.sendElectroMech(basketballElectroMech({{48, "045"}, {61, "007"}})); },
         {{"teamOneScore", 0, "Score", "45"}, {"teamTwoScore", 1, "Score", "7"}}},
        {"Electro-Mech, blank score", nullptr,
         [](ControllerFieldsRoad& t) { t.sendElectroMech(basketballElectroMech({{48, "   "}, {61, "   "}})); },
         {{"teamOneScore", 0, "Score", "45"}, {"teamTwoScore", 1, "Score", "7"}}},
        {"Electro-Mech hockey, zero-padded score and a penalty", "HockeyButton",
         [](ControllerFieldsRoad& t) {
             t.sendElectroMech(hockeyElectroMech({{68, "03 "}, {48, " 02"}, {76, " 9"}, {78, "4:57"}}));
         },
         {{"teamOneScore", 0, "Score", "3"}, {"teamTwoScore", 1, "Score", "2"}, {"T1P1Number", -1, nullptr, "9"},
          {"T1P1Time", -1, nullptr, "4:57"}}},
        {"Electro-Mech hockey, blank penalty slot and score", nullptr,
         [](ControllerFieldsRoad& t) { t.sendElectroMech(hockeyElectroMech({})); },
         {{"teamOneScore", 0, "Score", "3"}, {"teamTwoScore", 1, "Score", "2"}, {"T1P1Number", -1, nullptr, "9"},
          {"T1P1Time", -1, nullptr, "4:57"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.sport) {
            checkSavedBasketballCard();
            openSport(row.sport);
            if (HasFatalFailure())
                return;
        }
        row.send(*this);
        for (const Field& field : row.fields) {
            SCOPED_TRACE(field.element);
            const QString key = QString::fromLatin1(field.element);
            const QString value = QString::fromLatin1(field.value);
            // The card holds the value as the screen shows it; penalty
            // slots are the screen's own.
            auto card = [&] {
                if (key.startsWith(QLatin1Char('T')))
                    return screen->valueForKey(key).toString();
                const auto scoreCard = screen->scoreCard();
                return scoreCard ? scoreCard->valueForKey(key).toString() : QString();
            };
            // The possession lamps follow the card's flags.
            auto board = [&] { return key.endsWith(QLatin1String("Possession")) ? card() : boardText(screen, key); };
            EXPECT_TRUE(TSTestSupport::waitUntil(
                [&] {
                    TSTestSupport::processEventsFor(10);
                    return card() == value && board() == value &&
                           (field.team < 0 || panelValue(screen, field.team, QString::fromLatin1(field.title)) == value);
                },
                3000))
                << "card " << card().toStdString() << ", board " << board().toStdString() << ", panel "
                << (field.team < 0 ? std::string("-")
                                   : panelValue(screen, field.team, QString::fromLatin1(field.title)).toStdString())
                << "; all should be " << field.value;
        }
    }
}

} // namespace
