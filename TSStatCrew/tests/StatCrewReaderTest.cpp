// The reader's chain of receivers, the common records, and untrusted input.

#include "StatCrewBasketball.h"
#include "StatCrewController.h"
#include "StatCrewParserDelegate.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTcpServer>

#include <gtest/gtest.h>

#include "TSTestSupport.h"

#include <sys/stat.h>

namespace {

// Collects warnings while alive.
class LogCapture {
public:
    // Qt's message handler is a plain function pointer with no context argument, so the lines have
    // to sit in a static list that all captures share. Clearing it here gives each capture an
    // empty start, which lets a loop create one per row and count only that row's lines. Two
    // captures alive at once would write into the same list.
    LogCapture() { s_lines.clear(), m_previous = qInstallMessageHandler(&LogCapture::handler); }
    // Puts back the handler that was active before, so captures must end in the reverse order of
    // their creation.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    const QStringList& lines() const { return s_lines; }

private:
    // The message type is dropped, so debug and info lines count as well, and nothing is passed on
    // to the previous handler. A test that expects no lines therefore expects complete silence.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) { s_lines.append(message); }
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// The call count is kept beside the game because a null game alone could mean two things: the
// reader reported "no game", or it never called back.
struct Parsed {
    std::shared_ptr<StatCrewGame> game;
    int calls = 0;
};

// The callback writes into a local by reference and that local is returned at once, so this works
// only while parseGameData() calls back before it returns. The tests check that calls is 1, which
// would expose a late or repeated call.
Parsed parse(const QByteArray& document, const QString& path = QStringLiteral("game.xml"))
{
    Parsed parsed;
    StatCrewController::parseGameData(document, path, [&](std::shared_ptr<StatCrewGame> game) {
        parsed.game = std::move(game);
        ++parsed.calls;
    });
    return parsed;
}

// The result is an optional that holds a string, so text("") is a present but empty value and
// differs from std::nullopt, which stands for an attribute that was not there.
StatCrewText text(const char* value) { return QString::fromUtf8(value); }

} // namespace

// The sport element is found at the root or below it, and its name is matched with case, so
// "BBGAME" starts no game. A well-formed document without a sport element still gets its one
// callback, with a null game.
TEST(StatCrewReader, theSportElementNeedNotBeTheRoot)
{
    struct Row {
        const char* document;
        bool game;
    } rows[] = {
        {"<bbgame/>", true},
        {"<stats><bbgame/></stats>", true},
        {"<stats><venue gameid='early'/><other/></stats>", false},
        {"<BBGAME/>", false},
    };
    for (const Row& row : rows) {
        LogCapture log;
        const Parsed parsed = parse(row.document);
        EXPECT_EQ(parsed.calls, 1) << row.document;
        EXPECT_EQ(bool(parsed.game), row.game) << row.document;
        if (parsed.game) {
            // The enum and the concrete class are checked separately, because a base game with the
            // right sportType would pass the first check and fail the cast.
            EXPECT_EQ(parsed.game->sportType, SportType::Basketball);
            EXPECT_TRUE(dynamic_cast<StatCrewBasketballGame*>(parsed.game.get()));
            EXPECT_EQ(parsed.game->version, std::nullopt);
        }
        // A document without a game is not an error here. Only documents that cannot be parsed or
        // are refused leave a line in the log.
        EXPECT_TRUE(log.lines().isEmpty()) << row.document;
    }
}

// A venue ahead of the sport element is ignored, since there is no game to receive it. After that
// the last venue wins as a whole, at whatever depth it stands: 'A' followed by a venue without
// gameid ends as nullopt, not as 'A'.
TEST(StatCrewReader, venueGivesTheGameIDOnceAGameHasBegun)
{
    struct Row {
        const char* document;
        StatCrewText gameID;
    } rows[] = {
        {"<x><venue gameid='A'/><bbgame/></x>", std::nullopt},
        {"<bbgame><venue gameid='A'/><venue gameid='B'/></bbgame>", text("B")},
        {"<bbgame><venue gameid='A'/><venue/></bbgame>", std::nullopt},
        {"<bbgame><deep><venue gameid='C'/></deep></bbgame>", text("C")},
    };
    // The game is dereferenced without a check, so every row needs a sport element.
    for (const Row& row : rows)
        EXPECT_EQ(parse(row.document).game->gameID, row.gameID) << row.document;
}

TEST(StatCrewReader, teamsAndPlayersFromTheirAttributes)
{
    // The first team has five player elements. Three carry TM in uni or code, which leaves uni 12
    // and uni 5 as players. The other three teams test the home flag: only an exact "H" sets it,
    // so "V", "h" and a missing vh all give false.
    const Parsed parsed = parse(R"(<bbgame>
        <team vh="H" name="A"><player uni="12"/><player uni="TM" code="TM"><stats tp="99"/></player>
          <player uni="TM" name="t"/><player code="TM" uni="4"/><note/><player uni="5" gp=""><stats tp="3"/></player></team>
        <team vh="V"/><team vh="h"/><team/>
      </bbgame>)");
    ASSERT_TRUE(parsed.game);
    const auto& teams = parsed.game->teams;
    ASSERT_EQ(teams.size(), 4);
    EXPECT_TRUE(teams[0]->isHomeTeam);
    EXPECT_FALSE(teams[1]->isHomeTeam);
    EXPECT_FALSE(teams[2]->isHomeTeam);
    EXPECT_FALSE(teams[3]->isHomeTeam);
    // A default-built team starts with the name "Team Name", so the reader has to overwrite it
    // even when the attribute is missing.
    EXPECT_EQ(teams[3]->name, std::nullopt) << "no \"Team Name\" for a team read from a file";
    EXPECT_EQ(StatCrewTeam().name, text("Team Name"));

    const auto& players = teams[0]->players;
    ASSERT_EQ(players.size(), 2) << "uni or code TM makes the team line";
    EXPECT_EQ(players[0]->number, text("12"));
    EXPECT_EQ(players[0]->name, std::nullopt);
    // A missing gp gives nullopt while gp="" gives an empty string. The two players hold one case
    // each.
    EXPECT_EQ(players[0]->gamesPlayed, std::nullopt);
    EXPECT_EQ(players[1]->gamesPlayed, text(""));
    // The team line's stats (tp 99) came earlier in the same team, so a 3 here shows that each
    // stats element goes to the player element around it.
    auto* five = dynamic_cast<StatCrewBasketballPlayer*>(players[1].get());
    ASSERT_TRUE(five->stats);
    EXPECT_EQ(five->stats->tp, text("3"));
    EXPECT_FALSE(dynamic_cast<StatCrewBasketballPlayer*>(players[0].get())->stats);
    // The first team line of a team without totals gives its totals.
    ASSERT_TRUE(teams[0]->totals);
    // A team with neither a team line nor a totals element keeps a null totals pointer, so users
    // of totals must check it first.
    EXPECT_FALSE(teams[1]->totals);
}

// Follows a finished stats element to its owner. The one directly in the team (tp 1) does not end
// up as the totals' value, the one inside an unknown "wrap" element still reaches the totals (tp
// 20), and of two in one player the later replaces the earlier, 4 then 6.
TEST(StatCrewReader, handBackGoesByTheElementName)
{
    const Parsed parsed = parse(R"(<bbgame><team>
        <stats tp="1"/>
        <totals><wrap><stats tp="20"/></wrap></totals>
        <player uni="1"><stats tp="4"/><stats tp="6"/></player>
      </team></bbgame>)");
    const auto& team = parsed.game->teams.at(0);
    auto* totals = dynamic_cast<StatCrewBasketballTotals*>(team->totals.get());
    ASSERT_TRUE(totals && totals->stats);
    EXPECT_EQ(totals->stats->tp, text("20")) << "a stats element nested deeper in totals is the totals' one";
    auto* player = dynamic_cast<StatCrewBasketballPlayer*>(team->players.at(0).get());
    EXPECT_EQ(player->stats->tp, text("6"));
}

// The text breaks off inside a start tag, with the second team and its last player still open.
// Both are kept, because records join their parents without waiting for the end of the document.
TEST(StatCrewReader, aCutFileKeepsWhatWasReadAndLogsThePath)
{
    LogCapture log;
    const Parsed parsed = parse(R"(<bbgame><team name="One"><player uni="1"/><player uni="2"/></team>
        <team name="Two"><player uni="3"/><player uni="4"><stats tp)",
                                QStringLiteral("/data/cut\nFAKE LINE.xml"));
    EXPECT_EQ(parsed.calls, 1);
    ASSERT_TRUE(parsed.game);
    ASSERT_EQ(parsed.game->teams.size(), 2);
    EXPECT_EQ(parsed.game->teams[0]->players.size(), 2);
    EXPECT_EQ(parsed.game->teams[1]->players.size(), 2);
    ASSERT_EQ(log.lines().size(), 1);
    // The newline in the path must appear as the four characters \x0a. The doubled backslash in
    // the literal stands for a single one in the log.
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Could not parse: /data/cut\\x0aFAKE LINE.xml")))
        << qPrintable(log.lines().first());
    EXPECT_FALSE(log.lines().first().contains(QLatin1Char('\n'))) << "a path cannot forge a log line";
}

TEST(StatCrewReader, untrustedDocumentsAreRefusedWithoutHarm)
{
    // One player element is 17 bytes long and is repeated once for every 16 bytes of the limit, so
    // the document ends up about a sixteenth too large whatever the limit is set to.
    QByteArray huge = "<bbgame><team name='x'>";
    huge += QByteArray("<player uni='1'/>").repeated(StatCrewXMLParser::kMaximumDocumentSize / 16);
    huge += "</team></bbgame>";

    struct Row {
        const char* name;
        // A byte array and not a C string, because the binary row begins with a zero byte and
        // needs its length of 5 given explicitly.
        QByteArray document;
        // Tells apart two kinds of failure. An error met after the sport element has begun keeps
        // the game read so far, while the oversized document gives none, although it opens with a
        // valid bbgame.
        bool game;
    } rows[] = {
        {"undeclared entity", "<bbgame><team name='&x;'/></bbgame>", true},
        {"oversized", huge, false},
        {"binary", QByteArray("\x00\xff\xfe<\x01", 5), false},
        {"empty", QByteArray(), false},
        {"not closed", "<bbgame><team name='A'>", true},
    };
    for (const Row& row : rows) {
        LogCapture log;
        const Parsed parsed = parse(row.document);
        EXPECT_EQ(parsed.calls, 1) << row.name;
        EXPECT_EQ(bool(parsed.game), row.game) << row.name;
        // Each failure logs exactly one line, whether or not a game survives it.
        EXPECT_EQ(log.lines().size(), 1) << row.name;
    }
    // The predefined entities and character references are read.
    const Parsed plain = parse("<bbgame><team name='A &amp; B &#233;'/></bbgame>");
    // Character reference 233 is hexadecimal E9, the character U+00E9.
    EXPECT_EQ(plain.game->teams.at(0)->name, QStringLiteral("A & B \u00e9"));
}

// A file that declares a document type is read as if it had none: its DTD
// (inside the file or outside it) is never loaded, none of its attribute
// defaults apply, and no entity is expanded: a reference to a declared
// entity reads as nothing, so neither a file's contents nor a web address
// nor an exponential expansion can reach a record.
TEST(StatCrewReader, AFileWithADoctypeIsReadWithoutItsDTD)
{
    QTemporaryDir folder;
    // The file really exists and can be read, so an external entity that was loaded would bring
    // its text into the team name.
    const QString secretPath = folder.filePath(QStringLiteral("secret.txt"));
    ASSERT_TRUE(TSTestSupport::writeFile(secretPath, "TOPSECRET"));
    const QByteArray secret = QUrl::fromLocalFile(secretPath).toEncoded();
    // This DTD is real as well: it supplies a default for the team's name and an entity. If the
    // reader loaded it, "FROM THE DTD" would turn up in a name.
    const QString dtdPath = folder.filePath(QStringLiteral("bbgame.dtd"));
    const QByteArray dtd = QUrl::fromLocalFile(dtdPath).toEncoded();
    ASSERT_TRUE(TSTestSupport::writeFile(dtdPath,
                                         "<!ATTLIST team name CDATA 'FROM THE DTD'><!ENTITY club 'FROM THE DTD'>"));
    // A listener that no part of a file may reach.
    QTcpServer listener;
    // No port is given, so the system picks a free one, and the addresses below take it from
    // serverPort().
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const QByteArray web = "http://127.0.0.1:" + QByteArray::number(listener.serverPort());
    QByteArray laughs = "<!DOCTYPE bbgame [<!ENTITY a 'aaaaaaaaaa'>";
    for (int i = 1; i < 10; ++i)
        laughs += QByteArray("<!ENTITY a") + QByteArray::number(i) + " '" + QByteArray("&a;").repeated(10) + "'>";
    laughs += "]>";

    struct Row {
        const char* name;
        QByteArray doctype;
        // A null array means the attribute is left out, an empty one means it is written as
        // name=''. The two must read as nullopt and as an empty string.
        QByteArray teamName; // the team element's name attribute as written
        std::optional<QString> read;
    } rows[] = {
        {"public DTD", "<!DOCTYPE bbgame PUBLIC '-//Stat Crew//DTD bbgame//EN' 'bbgame.dtd'>", "Harbor", QStringLiteral("Harbor")},
        {"local DTD with defaults", "<!DOCTYPE bbgame SYSTEM '" + dtd + "'>", "", QStringLiteral("")},
        {"no name, local DTD", "<!DOCTYPE bbgame SYSTEM '" + dtd + "'>", QByteArray(), std::nullopt},
        {"DTD on the web", "<!DOCTYPE bbgame SYSTEM '" + web + "/bbgame.dtd'>", "Harbor", QStringLiteral("Harbor")},
        {"internal subset with defaults", "<!DOCTYPE bbgame [<!ATTLIST team name CDATA 'FROM THE DTD'>]>", QByteArray(),
         std::nullopt},
        {"internal entity", "<!DOCTYPE bbgame [<!ENTITY club 'Harbor'>]>", "&club; City", QStringLiteral(" City")},
        {"predefined and character references beside a DTD", "<!DOCTYPE bbgame [<!ENTITY x 'y'>]>",
         "A &amp; B &#233;&x;", QStringLiteral("A & B \u00e9")},
        {"exponential expansion", laughs, "&a9;", QStringLiteral("")},
        {"external entity (file)", "<!DOCTYPE bbgame [<!ENTITY x SYSTEM '" + secret + "'>]>", "&x;", QStringLiteral("")},
        {"external entity (web)", "<!DOCTYPE bbgame [<!ENTITY x SYSTEM '" + web + "/x'>]>", "[&x;]", QStringLiteral("[]")},
        {"external parameter entity",
         "<!DOCTYPE bbgame [<!ENTITY % p SYSTEM '" + dtd + "'> %p; <!ENTITY % w SYSTEM '" + web + "/p'> %w;]>",
         "Harbor", QStringLiteral("Harbor")},
    };
    for (const Row& row : rows) {
        // The document type goes between the XML declaration and the root element, the only order
        // in which XML accepts the three.
        QByteArray document = "<?xml version='1.0'?>" + row.doctype + "<bbgame><venue gameid='G1'/><team";
        // isNull() and not isEmpty(), or the row with an empty name would lose its attribute and
        // read as nullopt.
        if (!row.teamName.isNull())
            document += " name='" + row.teamName + "'";
        document += " vh='H'><player uni='7' name='Seven'/></team></bbgame>";
        LogCapture log;
        const Parsed parsed = parse(document);
        EXPECT_EQ(parsed.calls, 1) << row.name;
        // A reference to a declared entity vanishes silently, so "&club; City" reads as " City"
        // with its space and no log line. An undeclared one, as in the test above, is an error and
        // is logged.
        EXPECT_TRUE(log.lines().isEmpty()) << row.name << ": " << qPrintable(log.lines().join(u'\n'));
        ASSERT_TRUE(parsed.game) << row.name;
        // The venue, the team and the player all stand behind the document type, so these checks
        // show that skipping it loses nothing of the game.
        EXPECT_EQ(parsed.game->gameID, QStringLiteral("G1")) << row.name;
        ASSERT_EQ(parsed.game->teams.size(), 1) << row.name;
        const auto& team = parsed.game->teams.first();
        EXPECT_EQ(team->name, row.read) << row.name;
        EXPECT_EQ(team->players.size(), 1) << row.name;
        // A timeout of zero does not wait; it only asks whether a connection has already come in.
        EXPECT_FALSE(listener.waitForNewConnection(0)) << row.name << ": the file reached the network";
    }

    // A game file on disk with a DOCTYPE, as an import reads it.
    const QString file = folder.filePath(QStringLiteral("game.xml"));
    // The relative system identifier names the DTD written into this same folder earlier, so it
    // does exist beside the game file.
    ASSERT_TRUE(TSTestSupport::writeFile(
        file, "<?xml version='1.0'?>\n<!DOCTYPE bbgame SYSTEM 'bbgame.dtd'>\n<bbgame><team name='Lakeside'/></bbgame>\n"));
    std::shared_ptr<StatCrewGame> game;
    // For a local file the callback has to run before parseGame() returns, since the next line
    // already uses the result.
    StatCrewController().parseGame(QUrl::fromLocalFile(file), [&](std::shared_ptr<StatCrewGame> result) { game = result; });
    ASSERT_TRUE(game);
    ASSERT_EQ(game->teams.size(), 1);
    EXPECT_EQ(game->teams.first()->name, QStringLiteral("Lakeside"));
}

TEST(StatCrewReader, localFilesThatCannotBeOpenedGiveNothing)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("feed.xml"));
    // Opening a FIFO for reading normally blocks until somebody writes to it, and nobody does
    // here. A reader that simply opened it would hang this test and not just fail a check.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString file = folder.filePath(QStringLiteral("game.xml"));
    ASSERT_TRUE(TSTestSupport::writeFile(file, "<sogame><team name='S'/></sogame>"));

    // Covers a missing file, a folder, a FIFO and a scheme that is not read, then the same good
    // file twice: as a file URL and as a bare path without a scheme, which also counts as local.
    struct Row {
        QUrl url;
        bool game;
    } rows[] = {
        {QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.xml"))), false},
        {QUrl::fromLocalFile(folder.path()), false},
        {QUrl::fromLocalFile(fifo), false},
        {QUrl(QStringLiteral("ftp://127.0.0.1/game.xml")), false},
        {QUrl::fromLocalFile(file), true},
        {QUrl(file), true},
    };
    for (const Row& row : rows) {
        int calls = 0;
        bool game = false;
        StatCrewController().parseGame(row.url, [&](std::shared_ptr<StatCrewGame> result) {
            ++calls;
            game = bool(result);
        });
        // No event loop runs in between, so even a refusal must call back before parseGame()
        // returns, and only once.
        EXPECT_EQ(calls, 1) << qPrintable(row.url.toString());
        EXPECT_EQ(game, row.game) << qPrintable(row.url.toString());
    }
}

TEST(StatCrewReader, webAddressesAreFetchedWithoutBlocking)
{
    QHttpServer server;
    server.route(QStringLiteral("/game.xml"), [] {
        return QHttpServerResponse("application/xml", "<lcgame><venue gameid='L1'/><team name='Web'/></lcgame>");
    });
    auto* tcp = new QTcpServer(&server);
    // Must come before bind(), which expects a server that is already listening. Port 0 lets the
    // system choose, so the real port is known only from here on.
    ASSERT_TRUE(tcp->listen(QHostAddress::LocalHost, 0));
    server.bind(tcp);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(tcp->serverPort());

    // Declared outside the loop so that it outlives the requests made through it.
    QNetworkAccessManager network;
    struct Row {
        QString path;
        bool game;
    } rows[] = {{QStringLiteral("/game.xml"), true}, {QStringLiteral("/missing.xml"), false}};
    for (const Row& row : rows) {
        int calls = 0;
        std::shared_ptr<StatCrewGame> game;
        // The controller is a temporary that is gone at the end of this statement, before the
        // reply arrives, so the fetch must not depend on it.
        StatCrewController().parseGame(QUrl(base + row.path), [&](std::shared_ptr<StatCrewGame> result) {
            ++calls;
            game = std::move(result);
        }, &network);
        EXPECT_EQ(calls, 0) << "the fetch does not block the caller";
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return calls > 0; }));
        // Goes on handling events after the first callback, so that a second one would be counted
        // below.
        TSTestSupport::processEventsFor(20);
        EXPECT_EQ(calls, 1);
        // The path without a route is answered with an HTTP error, which gives one callback with a
        // null game.
        EXPECT_EQ(bool(game), row.game) << qPrintable(row.path);
        if (game) {
            EXPECT_EQ(game->sportType, SportType::Lacrosse);
            EXPECT_EQ(game->gameID, text("L1"));
        }
    }
}

// The numbers 0 to 6 are the valid range, and its neighbours 7 and -1 give nullopt instead of a
// sport.
TEST(StatCrewRecords, sportTypeAndVenue)
{
    EXPECT_EQ(sportTypeFromInt(0), SportType::None);
    EXPECT_EQ(sportTypeFromInt(6), SportType::Volleyball);
    EXPECT_EQ(sportTypeFromInt(7), std::nullopt);
    EXPECT_EQ(sportTypeFromInt(-1), std::nullopt);
    EXPECT_EQ(sportTypeToInt(SportType::Soccer), 4);

    const StatCrewVenue venue = StatCrewVenue::initWithAttributes(
        {{QStringLiteral("gameid"), QStringLiteral("G")}, {QStringLiteral("homename"), QString()},
         {QStringLiteral("Location"), QStringLiteral("wrong case")}});
    EXPECT_EQ(venue.gameid, text("G"));
    // The key is present with a null string, and the venue holds an empty value for it. Only a
    // missing key, or one in another case such as "Location", gives nullopt.
    EXPECT_EQ(venue.homename, text(""));
    EXPECT_EQ(venue.location, std::nullopt);
    EXPECT_EQ(venue.visid, std::nullopt);
}
