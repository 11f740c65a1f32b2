// Controller fields through the whole program: a Daktronics console on UDP
// (127.0.0.1) and an Electro-Mech hockey console on a pty feed the running
// program; the panel, the board's element and the saved score card show each
// field alike, whatever way the make writes it (zero-padded, right-justified,
// blank), and the header names only the console that drives the screen.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <functional>

#include "BasketballRoadSupport.h"
#include "DecoderTestSupport.h"
#include "DeviceControlledNotifierView.h"
#include "GameControlsViewController.h"
#include "LacrosseSportViewController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSLacrosseScoreCard.h"
#include "TSPlayerPenalty.h"
#include "TSShapeElement.h"
#include "TSSportsTabView.h"
#include "TSXMLDocument.h"
#include "TSScoreCard.h"
#include "TSScoreTextFieldView.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TeamViewController.h"

namespace {

constexpr const char* kDaktronicsLabel = "Court Daktronics";
constexpr const char* kElectroMechLabel = "Rink Electro-Mech";

QByteArray deviceList(quint16 udpPort, const QString& ptyPath, const char* daktronicsLabel = kDaktronicsLabel,
                      const char* electroMechLabel = kElectroMechLabel)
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
        .arg(QLatin1String(daktronicsLabel))
        .arg(udpPort)
        .arg(QLatin1String(electroMechLabel), ptyPath.toHtmlEscaped())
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

// Waits for an event are bounded only so that a test that hangs ends: a
// busy machine may take its time.
constexpr int kHangGuardMs = 60000;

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
                                             deviceList(udpPort, pty.slavePath(), labels().first, labels().second)));
        delegate = std::make_unique<TSAppDelegate>(&dialogs);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        ASSERT_TRUE(TSTestSupport::waitUntil(
            [&] {
                const auto wrappers = manager->connectionWrappers();
                return wrappers.size() == 2 && wrappers.at(0)->isConnected() && wrappers.at(1)->isConnected();
            }, kHangGuardMs))
            << "both consoles' lines open";
        openScreen();
    }

    // The device list's labels of the Daktronics and the Electro-Mech console.
    virtual std::pair<const char*, const char*> labels() const { return {kDaktronicsLabel, kElectroMechLabel}; }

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
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, kHangGuardMs))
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
            }, kHangGuardMs))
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
        {"Daktronics UDP, visitor possession", nullptr, [](ControllerFieldsRoad& t) { t.sendDaktronics(209, "      >"); },
         {{"teamOnePossession", -1, nullptr, "0"}, {"teamTwoPossession", -1, nullptr, "1"}}},
        {"Electro-Mech, zero-padded score and fouls", nullptr,
         [](ControllerFieldsRoad& t) { t.sendElectroMech(basketballElectroMech({{48, "045"}, {61, "007"}, {55, "05"}})); },
         {{"teamOneScore", 0, "Score", "45"}, {"teamTwoScore", 1, "Score", "7"}, {"teamOneFouls", 0, "Fouls", "5"}}},
        {"Electro-Mech hockey, zero-padded score and a penalty", "HockeyButton",
         [](ControllerFieldsRoad& t) {
             t.sendElectroMech(hockeyElectroMech({{68, "03 "}, {48, " 02"}, {76, " 9"}, {78, "4:57"}}));
         },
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

// Where a field shows: the operator's panel, the board on the output, the
// score card, and the card as saved and read back.
enum class Place { Panel, Board, Card, File };

const char* placeName(Place place)
{
    switch (place) {
    case Place::Panel: return "panel";
    case Place::Board: return "board";
    case Place::Card: return "card";
    case Place::File: return "saved file";
    }
    return "";
}

// The number display titled title under root (a team panel or the game
// panel), as the operator reads it.
QString displayValue(QWidget* root, const QString& title)
{
    if (!root)
        return QStringLiteral("<no panel>");
    for (QLabel* label : root->findChildren<QLabel*>(QStringLiteral("titleField")))
        if (label->text() == title)
            if (auto* field = label->parentWidget()->findChild<TSScoreTextFieldView*>())
                return field->stringValue().trimmed();
    return QStringLiteral("<no %1>").arg(title);
}

// The board's element of that name: a shape lit by a flag, or null.
std::shared_ptr<TSShapeElement> boardShape(SportViewController* screen, const QString& name)
{
    if (const auto slide = screen->currentSlide())
        for (const auto& element : slide->displayElements())
            if (auto shape = std::dynamic_pointer_cast<TSShapeElement>(element);
                shape && shape->storedDisplayName() == name && !std::dynamic_pointer_cast<TSTextElement>(element))
                return shape;
    return nullptr;
}

// True when the board has a text element of that name.
bool boardHasText(SportViewController* screen, const QString& name)
{
    if (const auto slide = screen->currentSlide())
        for (const auto& text : slide->allTextElements())
            if (text->storedDisplayName() == name)
                return true;
    return false;
}

// Possession as one text: "<" team one, ">" team two, "" none ("<>" both).
QString possessionText(bool one, bool two) { return QString(one ? "<" : "") + QString(two ? ">" : ""); }

// The possession switch of the game panel.
TSSportsTabView* possessionSwitch(SportViewController* screen)
{
    auto* game = screen->gameViewController();
    return game && game->view() ? game->view()->findChild<TSSportsTabView*>(QStringLiteral("possessionView")) : nullptr;
}

// A side's penalties as "number time" texts, in display order.
QString penaltiesText(QList<std::shared_ptr<TSPlayerPenalty>> list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->timeValue().value_or(QString()) < b->timeValue().value_or(QString());
    });
    QStringList texts;
    for (const auto& penalty : list)
        texts << (penalty->playerNumber().value_or(QString()).trimmed() + QLatin1Char(' ') +
                  penalty->timeValue().value_or(QString()).trimmed());
    return texts.join(QStringLiteral(", "));
}

// The score card saved by the screen, read back as the screen reads it.
std::shared_ptr<TSScoreCard> savedCard(SportViewController* screen)
{
    const TSXMLDocument saved = TSXMLDocument::initWithContentsOfFile(screen->dataFileURL(QStringLiteral("ScoreCard")));
    return saved.isNull() || saved.rootElement().isNull() ? nullptr : screen->scoreCardForElement(saved.rootElement());
}

// One field of the game in each place.
struct Shown {
    QString name;
    std::function<QString(SportViewController*, Place)> read;
    QString value;
};

// A count or text field of the card: a team panel's display (team 0 home,
// 1 visitor, -1 the game panel) titled title, the board's text element of
// the key's name.
Shown cardField(const char* key, int team, const char* title, const char* value)
{
    const QString name = QString::fromLatin1(key);
    const QString shownTitle = QString::fromLatin1(title);
    return {name,
            [name, team, shownTitle](SportViewController* screen, Place place) -> QString {
                switch (place) {
                case Place::Panel: {
                    TeamViewController* panel = team == 0 ? screen->homeTeamController() : screen->visitorTeamController();
                    QWidget* root = team < 0 ? (screen->gameViewController() ? screen->gameViewController()->view() : nullptr)
                                             : (panel ? panel->view() : nullptr);
                    return displayValue(root, shownTitle);
                }
                case Place::Board: return boardText(screen, name);
                case Place::Card: return screen->scoreCard() ? screen->scoreCard()->valueForKey(name).toString() : QString();
                case Place::File: {
                    const auto card = savedCard(screen);
                    return card ? card->valueForKey(name).toString() : QStringLiteral("<no file>");
                }
                }
                return QString();
            },
            QString::fromLatin1(value)};
}

// Possession: the game panel's switch, the board's two lamps (the card's
// flags where the board has none), the card and the saved card.
Shown possession(const char* value)
{
    return {QStringLiteral("possession"),
            [](SportViewController* screen, Place place) -> QString {
                const auto card = place == Place::File ? savedCard(screen) : screen->scoreCard();
                if (!card)
                    return QStringLiteral("<no card>");
                switch (place) {
                case Place::Panel: {
                    TSSportsTabView* view = possessionSwitch(screen);
                    return view ? view->shownLabel() : QStringLiteral("<no switch>");
                }
                case Place::Board: {
                    const auto one = boardShape(screen, QStringLiteral("teamOnePossession"));
                    const auto two = boardShape(screen, QStringLiteral("teamTwoPossession"));
                    if (!one || !two)
                        return possessionText(card->teamOnePossession() != 0, card->teamTwoPossession() != 0);
                    return possessionText(!one->isHidden(), !two->isHidden());
                }
                case Place::Card:
                case Place::File: {
                    const qint64 p = card->possession();
                    const QString held = p == 0 ? QStringLiteral("<") : p == 1 ? QStringLiteral(">") : QString();
                    const QString flags = possessionText(card->teamOnePossession() != 0, card->teamTwoPossession() != 0);
                    return held == flags ? held : QStringLiteral("possession %1, flags %2").arg(p).arg(flags);
                }
                }
                return QString();
            },
            QString::fromLatin1(value)};
}

// A side's penalties (1 home, 2 visitor): its panel's Penalties list, the
// board's six slots, the card's list and the saved card's.
Shown penalties(int team, const char* value)
{
    return {QStringLiteral("penalties of team %1").arg(team),
            [team](SportViewController* screen, Place place) -> QString {
                switch (place) {
                case Place::Panel: {
                    TeamViewController* panel = team == 1 ? screen->homeTeamController() : screen->visitorTeamController();
                    auto* table = panel && panel->view() ? panel->view()->findChild<QTableWidget*>(QStringLiteral("penaltyTableView"))
                                                         : nullptr;
                    if (!table)
                        return QStringLiteral("<no list>");
                    QStringList rows;
                    for (int row = 0; row < table->rowCount(); ++row)
                        rows << (table->item(row, 0) ? table->item(row, 0)->text().trimmed() : QString()) + QLatin1Char(' ') +
                                    (table->item(row, 1) ? table->item(row, 1)->text().trimmed() : QString());
                    return rows.join(QStringLiteral(", "));
                }
                case Place::Board: {
                    // The hockey board shows two slots a side.
                    QStringList shown;
                    for (int slot = 1; slot <= 6; ++slot) {
                        if (!boardHasText(screen, QStringLiteral("T%1P%2Number").arg(team).arg(slot)))
                            continue;
                        const QString number = boardText(screen, QStringLiteral("T%1P%2Number").arg(team).arg(slot)).trimmed();
                        const QString time = boardText(screen, QStringLiteral("T%1P%2Time").arg(team).arg(slot)).trimmed();
                        if (!number.isEmpty() || !time.isEmpty())
                            shown << number + QLatin1Char(' ') + time;
                    }
                    return shown.join(QStringLiteral(", "));
                }
                case Place::Card:
                case Place::File: {
                    const auto card = std::dynamic_pointer_cast<TSLacrosseScoreCard>(place == Place::File ? savedCard(screen)
                                                                                                       : screen->scoreCard());
                    if (!card)
                        return QStringLiteral("<no card>");
                    return penaltiesText(team == 1 ? card->teamOnePenalties() : card->teamTwoPenalties());
                }
                }
                return QString();
            },
            QString::fromLatin1(value)};
}

// Waits until every field shows its value in all four places.
void expectShownEverywhere(SportViewController* screen, const QList<Shown>& fields)
{
    for (const Shown& field : fields) {
        for (Place place : {Place::Panel, Place::Board, Place::Card, Place::File}) {
            QString shown;
            EXPECT_TRUE(TSTestSupport::waitUntil(
                [&] {
                    TSTestSupport::processEventsFor(10);
                    shown = field.read(screen, place);
                    return shown == field.value;
                }, kHangGuardMs))
                << field.name.toStdString() << " on the " << placeName(place) << ": \"" << shown.toStdString()
                << "\", should be \"" << field.value.toStdString() << "\"";
        }
    }
}

// Blank cells read as the decoders' tables say: both possession cells blank
// clear possession, a blank penalty slot clears the slot, a blank digit cell
// is 0; a number at the period's maximum is "OT" and a count with other text
// is its integer value, alike on the panel, the board, the card and its file.
TEST_F(ControllerFieldsRoad, BlanksReadAsThePartsSayOnThePanelTheBoardAndTheCard)
{
    struct Row {
        const char* name;
        const char* sport; // the chooser's tile, or null for the sport open
        std::function<void(ControllerFieldsRoad&)> send;
        QList<Shown> fields;
    };
    using Fields = QList<std::pair<int, QByteArray>>;
    const QList<Row> rows = {
        {"Daktronics, visitor possession", nullptr, [](ControllerFieldsRoad& t) { t.sendDaktronics(209, "      >"); },
         {possession(">")}},
        {"Daktronics, both possession cells blank", nullptr,
         [](ControllerFieldsRoad& t) { t.sendDaktronics(209, "       "); }, {possession("")}},
        {"Daktronics, home possession again", nullptr, [](ControllerFieldsRoad& t) { t.sendDaktronics(209, ">      "); },
         {possession("<")}},
        {"Daktronics, fouls and score", nullptr,
         [](ControllerFieldsRoad& t) {
             t.sendDaktronics(235, " 5 6");
             t.sendDaktronics(107, "  45 102");
         },
         {cardField("teamOneFouls", 0, "Fouls", "5"), cardField("teamTwoFouls", 1, "Fouls", "6"),
          cardField("teamOneScore", 0, "Score", "45"), cardField("teamTwoScore", 1, "Score", "102")}},
        {"Daktronics, blank fouls and score cells read 0", nullptr,
         [](ControllerFieldsRoad& t) {
             t.sendDaktronics(235, "    ");
             t.sendDaktronics(107, "        ");
         },
         {cardField("teamOneFouls", 0, "Fouls", "0"), cardField("teamTwoFouls", 1, "Fouls", "0"),
          cardField("teamOneScore", 0, "Score", "0"), cardField("teamTwoScore", 1, "Score", "0")}},
        {"Daktronics, fouls with other text", nullptr, [](ControllerFieldsRoad& t) { t.sendDaktronics(235, "4a::"); },
         {cardField("teamOneFouls", 0, "Fouls", "4"), cardField("teamTwoFouls", 1, "Fouls", "0")}},
        {"Electro-Mech, home possession", nullptr,
         [](ControllerFieldsRoad& t) { t.sendElectroMech(basketballElectroMech(Fields{{52, "P"}, {48, " 12"}, {55, "03"}})); },
         {possession("<"), cardField("teamOneScore", 0, "Score", "12"), cardField("teamOneFouls", 0, "Fouls", "3")}},
        {"Electro-Mech, blank possession, score and fouls cells", nullptr,
         [](ControllerFieldsRoad& t) { t.sendElectroMech(basketballElectroMech(Fields{})); },
         {possession(""), cardField("teamOneScore", 0, "Score", "0"), cardField("teamOneFouls", 0, "Fouls", "0")}},
        {"Daktronics, period 5 at the period's maximum", nullptr,
         [](ControllerFieldsRoad& t) { t.sendDaktronics(141, " 5"); }, {cardField("period", -1, "Period", "OT")}},
        {"Daktronics, period 2", nullptr, [](ControllerFieldsRoad& t) { t.sendDaktronics(141, "02"); },
         {cardField("period", -1, "Period", "2")}},
        {"Electro-Mech hockey, the console's penalties", "HockeyButton",
         [](ControllerFieldsRoad& t) {
             t.sendElectroMech(hockeyElectroMech(
                 Fields{{68, " 3"}, {76, " 9"}, {78, "2:00"}, {82, "07"}, {84, "5:00"}, {56, "04"}, {58, "1:30"}}));
         },
         {penalties(1, "9 2:00, 7 5:00"), penalties(2, "4 1:30"), cardField("teamOneScore", 0, "Score", "3")}},
        {"Electro-Mech hockey, a slot the console blanks", nullptr,
         [](ControllerFieldsRoad& t) {
             t.sendElectroMech(hockeyElectroMech(Fields{{68, " 3"}, {82, "07"}, {84, "4:59"}, {56, "04"}, {58, "1:29"}}));
         },
         {penalties(1, "7 4:59"), penalties(2, "4 1:29")}},
        {"Electro-Mech hockey, blank penalty slots and score", nullptr,
         [](ControllerFieldsRoad& t) { t.sendElectroMech(hockeyElectroMech(Fields{})); },
         {penalties(1, ""), penalties(2, ""), cardField("teamOneScore", 0, "Score", "0"),
          cardField("teamTwoScore", 1, "Score", "0")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.sport) {
            openSport(row.sport);
            if (HasFatalFailure())
                return;
        }
        row.send(*this);
        expectShownEverywhere(screen, row.fields);
    }
}

// A hockey game driven by an Electro-Mech console: the console's penalties
// are the screen's (both Penalties lists), the board's and the saved card's;
// a penalty the operator adds by hand is listed until the console's next
// frame, which drives the list again; a slot the console blanks is gone from
// all of them.
TEST_F(ControllerFieldsRoad, AHockeyConsolesPenaltiesAreTheScreensTheBoardsAndTheSavedCards)
{
    openSport("HockeyButton");
    if (HasFatalFailure())
        return;
    using Fields = QList<std::pair<int, QByteArray>>;
    sendElectroMech(hockeyElectroMech(Fields{{76, " 9"}, {78, "2:00"}, {82, "07"}, {84, "5:00"}, {56, "12"}, {58, "1:30"}}));
    expectShownEverywhere(screen, {penalties(1, "9 2:00, 7 5:00"), penalties(2, "12 1:30")});

    // The operator adds 22 for 2:00 in the home panel's penalty editor.
    QWidget* home = screen->homeTeamController()->view();
    auto* number = home->findChild<QLineEdit*>(QStringLiteral("numberTextField"));
    auto* time = home->findChild<QComboBox*>(QStringLiteral("timePopUpButton"));
    auto* add = home->findChild<QPushButton*>(QStringLiteral("addButton"));
    ASSERT_TRUE(number && time && add);
    QTest::mouseClick(number, Qt::LeftButton);
    QTest::keyClicks(number, QStringLiteral("22"));
    time->setCurrentIndex(time->findText(QStringLiteral("2:00")));
    QTest::mouseClick(add, Qt::LeftButton);
    const auto card = std::dynamic_pointer_cast<TSLacrosseScoreCard>(screen->scoreCard());
    ASSERT_TRUE(card);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return card->teamOnePenalties().size() == 3; }, kHangGuardMs));
    EXPECT_EQ(penalties(1, "").read(screen, Place::Panel), QStringLiteral("9 2:00, 22 2:00, 7 5:00"));
    // The board's two home slots show the first two of the same list.
    EXPECT_EQ(penalties(1, "").read(screen, Place::Board), QStringLiteral("9 2:00, 22 2:00"));

    // The console's next frame: its penalties, counted down by the console.
    sendElectroMech(hockeyElectroMech(Fields{{76, " 9"}, {78, "1:59"}, {82, "07"}, {84, "4:59"}, {56, "12"}, {58, "1:29"}}));
    expectShownEverywhere(screen, {penalties(1, "9 1:59, 7 4:59"), penalties(2, "12 1:29")});
    // Their times are the console's: no clock of the screen counts them.
    for (const auto& penalty : card->teamOnePenalties())
        EXPECT_FALSE(dynamic_cast<LacrosseSportViewController*>(screen)->penaltyClock(penalty));

    // The console blanks slot 1 of each side.
    sendElectroMech(hockeyElectroMech(Fields{{82, "07"}, {84, "4:58"}}));
    expectShownEverywhere(screen, {penalties(1, "7 4:58"), penalties(2, "")});
}

// A new game shows the same possession on the screen as on the board from
// its first frame, in every sport, on a 1920x1080 and a 1280x800 output.
TEST_F(ControllerFieldsRoad, ANewGameOfEverySportShowsOnePossessionOnTheScreenAndTheBoard)
{
    const char* sports[] = {"Basketball", "Football", "Lacrosse", "Hockey", "Soccer", "WaterPolo",
                            "Tennis", "Volleyball", "Baseball", "AustralianFootball"};
    int lamps = 0, opened = 0;
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 800)}) {
        TSDisplaySettingsController::sharedController().setOutputWidth(size.width());
        TSDisplaySettingsController::sharedController().setOutputHeight(size.height());
        for (const char* sport : sports) {
            SCOPED_TRACE(std::string(sport) + " at " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            // Water polo and Australian football are reached only as the
            // last sport used, the program starting on it: not from here.
            if (!delegate->sportSelectorWindow() || !delegate->sportSelectorWindow()->isVisible())
                delegate->showSportsSelector();
            if (!delegate->sportSelectorWindow()->findChild<QPushButton*>(QString::fromLatin1(sport) + QStringLiteral("Button")))
                continue;
            ++opened;
            openSport((std::string(sport) + "Button").c_str());
            if (HasFatalFailure())
                return;
            // The New Game button, and OK in its question.
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    for (QAbstractButton* button : box->buttons())
                        if (box->buttonRole(button) == QMessageBox::AcceptRole)
                            QTest::mouseClick(button, Qt::LeftButton);
            });
            answer.start(20);
            auto* newGame = screen->view()->findChild<QPushButton*>(QStringLiteral("newGameButton"));
            ASSERT_TRUE(newGame);
            const auto before = screen->scoreCard();
            QTest::mouseClick(newGame, Qt::LeftButton);
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->scoreCard() != before && screen->currentSlide(); }, 10000))
                << "a new card";
            answer.stop();
            TSTestSupport::processEventsFor(50);
            const auto card = screen->scoreCard();
            ASSERT_TRUE(card);
            // The card's flags follow its possession.
            const QString held = possession("").read(screen, Place::Card);
            EXPECT_EQ(held, card->possession() == 1 ? QStringLiteral(">") : card->possession() == 0 ? QStringLiteral("<") : QString());
            // The board's lamps, where it has them, show the card's flags.
            const QString board = possession("").read(screen, Place::Board);
            EXPECT_EQ(board, held);
            if (boardShape(screen, QStringLiteral("teamOnePossession")))
                ++lamps;
            // The panel's switch, where the screen has one, shows the same.
            if (TSSportsTabView* view = possessionSwitch(screen)) {
                EXPECT_EQ(view->shownLabel(), held) << "the panel's switch";
            }
        }
    }
    EXPECT_GT(lamps, 0) << "some boards have possession lamps";
    EXPECT_GE(opened, 2 * 8) << "every sport of the chooser";
}

// Two consoles listed under one label: the header names the line (port or
// address) too, as the device list does.
class SharedLabelRoad : public ControllerFieldsRoad {
public:
    std::pair<const char*, const char*> labels() const override { return {"Daktronics", "Daktronics"}; }
};

TEST_F(SharedLabelRoad, TheHeaderNamesTheLineOfAConsoleWhoseLabelIsShared)
{
    const auto wrappers = TSCommModuleConnectionManager::sharedConnectionManager()->connectionWrappers();
    ASSERT_EQ(wrappers.size(), 2);
    const QString udpLine = wrappers.at(0)->deviceHardware();
    const QString serialLine = wrappers.at(1)->deviceHardware();
    ASSERT_FALSE(udpLine.isEmpty());
    ASSERT_FALSE(serialLine.isEmpty());
    ASSERT_NE(udpLine, serialLine);

    sendDaktronics(0, "10:00");
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return shownNotice(screen) != nullptr; }, 5000));
    EXPECT_EQ(shownNotice(screen)->text(), QStringLiteral("Controlled by Daktronics (%1)").arg(udpLine));

    openSport("HockeyButton");
    if (HasFatalFailure())
        return;
    sendElectroMech(hockeyElectroMech({{68, "  5"}}));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return shownNotice(screen) != nullptr; }, 5000));
    EXPECT_EQ(shownNotice(screen)->text(), QStringLiteral("Controlled by Daktronics (%1)").arg(serialLine));
}

} // namespace
