// The web remote's pages: a page template from the resources, filled with
// the open sport's values, and its markers replaced by fragments.
#include "TSHTMLGenerator.h"

#include "TSBundle.h"
#include "TSSportsMacro.h"
#include "TSUserDefaults.h"

#include <QFile>

namespace {

// The template is read from disk on each call. An unknown name, a file that cannot be opened and
// an empty file all give an empty text, which build takes as having no page.
QString pageTemplate(const QString& name)
{
    const QString path = TSBundle::mainBundle().pathForResource(name, QStringLiteral("html"), QStringLiteral("webremote"));
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The result always has one entry per key, in the order given. A key missing from the scores still
// yields an empty text, so the values after it keep their places in the template.
QStringList values(const QVariantMap& scores, std::initializer_list<const char*> keys)
{
    QStringList list;
    for (const char* key : keys)
        list << scores.value(QString::fromLatin1(key)).toString();
    return list;
}

// The name "GameClock" gives "<!-- <GameClock> -->". Its angle brackets are what fillTemplate
// escapes in values, so a value typed by a user cannot turn into a marker.
QString marker(const char* name) { return QStringLiteral("<!-- <%1> -->").arg(QLatin1String(name)); }

// A missing clock becomes an empty map, for which the clock fragments return an empty text.
QVariantMap clock(const QVariantMap& scores, const char* key) { return scores.value(QString::fromLatin1(key)).toMap(); }

// Without a "scoreboardState" the flag is false and the button reads Show.
QString macros(const QVariantMap& scores)
{
    return TSHTMLGenerator::htmlForMacros(scores.value(QStringLiteral("macros")).toList(),
                                          scores.value(QStringLiteral("scoreboardState")).toBool());
}

// Common path of the sport pages. The keys must stand in the order of the template's "%@"
// placeholders, because they are matched by position alone. The fragments are arguments and so
// already built when the template is read.
QString build(const char* name, const QVariantMap& scores, std::initializer_list<const char*> keys,
              const QList<QPair<QString, QString>>& markers)
{
    const QString page = pageTemplate(QString::fromLatin1(name));
    if (page.isEmpty())
        return QString();
    // Values go in before fragments. The other way round, a "%@" in a team name inside a fragment
    // would take a value meant for the page, and the fragments' markup would be scanned for
    // placeholders too.
    return TSHTMLGenerator::replaceMarkers(TSHTMLGenerator::fillTemplate(page, values(scores, keys)), markers);
}

} // namespace

// Returns the button that shows or hides the scoreboard, followed by one button per macro. The
// setting SuppressMacrosOnRemote removes the whole bar, the scoreboard button included. With an
// empty list the scoreboard button is still there.
QString TSHTMLGenerator::htmlForMacros(const QVariantList& list, bool scoreboardState)
{
    if (TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("SuppressMacrosOnRemote")))
        return QString();
    QString html = QStringLiteral("<div align=\"left\" class=\"macroContent\"><table align=\"center\">\r<tr><td>&nbsp;</td></tr>\r"
                                  "<tr><td align=\"center\" nowrap=\"YES\"><button name=\"macro\" class=\"scoreBoardButton\" "
                                  "action=\"showHideScoreBoard\" id=\"showHideScoreBoardButton\"> ");
    html += scoreboardState ? QStringLiteral("Hide") : QStringLiteral("Show");
    html += QStringLiteral(" Scoreboard </button></td><td width=\"20\">&nbsp;</td><td><table align=\"center\"><tr>");
    for (qsizetype i = 0; i < list.size(); ++i) {
        // A new row starts before items 5, 10 and so on, giving five buttons to a row; the test
        // for zero avoids an empty first row.
        if (i > 0 && i % 5 == 0)
            html += QStringLiteral("</tr><tr>");
        // A variant that holds something else converts to a null pointer. Its button is still
        // written, with an empty title, so the tags of the others remain their positions in the
        // list.
        const auto macro = list.at(i).value<std::shared_ptr<TSSportsMacro>>();
        const QString title = macro ? macro->title().value_or(QString()) : QString();
        // The tag is the macro's index in the list passed in, counted from 0, so it identifies a
        // macro only as long as that order is unchanged.
        html += QStringLiteral("<td align=\"center\"><button name=\"macro\" class=\"macroButton\" action=\"triggerMacro\" tag=\"") +
                QString::number(i) + QStringLiteral("\">") + escaped(title) + QStringLiteral("</button></td>");
    }
    html += QStringLiteral("</tr></table></td></tr>\r</table></div>\r");
    return html;
}

QString TSHTMLGenerator::htmlForVolleyballController(const QVariantMap& scores)
{
    // An empty dictionary bypasses build, so the template is returned unfilled, with its
    // placeholders and markers still in it.
    if (scores.isEmpty())
        return pageTemplate(QStringLiteral("volleyballScoreBoard"));
    // The whole scores dictionary goes to the set table, which picks its own keys. The
    // "Possession" marker takes the serve arrows here, whereas the basketball page puts the named
    // buttons in its place.
    return build("volleyballScoreBoard", scores,
                 {"teamOneName", "teamOneScore", "teamOneGamesWon", "teamOneTimeOuts", "teamTwoName", "teamTwoScore",
                  "teamTwoGamesWon", "teamTwoTimeOuts"},
                 {{marker("Possession"), htmlForServeIndicator(scores.value(QStringLiteral("possession")).toLongLong())},
                  {marker("TimeOutClock"), htmlForTimeOutClock(clock(scores, "timeOutClock"))},
                  {marker("SetScores"), htmlForSetScoresTable(scores)},
                  {marker("GameClock"), htmlForGameClock(clock(scores, "gameClock"))},
                  {marker("Macros"), macros(scores)}});
}

QString TSHTMLGenerator::htmlForFootballController(const QVariantMap& scores)
{
    // The keys change between the teams in the order the template asks for them: names and
    // time-outs first, then both scores, then the state of play. Sorting them by team would put
    // numbers into the wrong fields.
    return build("footballScoreBoard", scores,
                 {"teamOneName", "teamOneTimeOuts", "teamTwoName", "teamTwoTimeOuts", "teamOneScore", "teamTwoScore", "period",
                  "down", "toGo", "ballLocation"},
                 {{marker("TimeOutClock"), htmlForTimeOutClock(clock(scores, "timeOutClock"))},
                  {marker("GameClock"), htmlForGameClock(clock(scores, "gameClock"))},
                  {marker("Macros"), macros(scores)}});
}

QString TSHTMLGenerator::htmlForFootballClockController(const QVariantMap& scores)
{
    // There are no values, but the template still goes through fillTemplate, so a literal percent
    // sign in it has to be written as "%%" wherever a "%@" or "%%" could otherwise be read.
    return build("footballGameClock", scores, {}, {{marker("GameClock"), htmlForGameClock(clock(scores, "gameClock"))}});
}

QString TSHTMLGenerator::htmlForBasketballController(const QVariantMap& scores)
{
    // The team names are used twice, as template values and in the possession buttons. Both ways
    // escape them, so they are passed on raw here.
    return build("basketballScoreBoard", scores,
                 {"teamOneName", "teamOneScore", "teamOneFouls", "teamOneTimeOuts", "period", "teamTwoName", "teamTwoScore",
                  "teamTwoFouls", "teamTwoTimeOuts"},
                 {{marker("TimeOutClock"), htmlForTimeOutClock(clock(scores, "timeOutClock"))},
                  {marker("Possession"),
                   htmlForPossession(scores.value(QStringLiteral("possession")).toLongLong(),
                                     scores.value(QStringLiteral("teamOneName")).toString(),
                                     scores.value(QStringLiteral("teamTwoName")).toString())},
                  {marker("GameClock"), htmlForGameClock(clock(scores, "gameClock"))},
                  {marker("Macros"), macros(scores)}});
}

QString TSHTMLGenerator::htmlForBaseballController(const QVariantMap& scores)
{
    // Four entries are always built, with empty texts for missing keys, which satisfies the exact
    // size htmlForBaseballScoringTable asks for. The runs column is fed from "score".
    const QVariantList scoring{scores.value(QStringLiteral("balls")).toString(), scores.value(QStringLiteral("strikes")).toString(),
                               scores.value(QStringLiteral("outs")).toString(), scores.value(QStringLiteral("score")).toString()};
    // Only the inning is a template value; the other numbers arrive inside the fragments. Missing
    // "inningScores" give an empty list, for which the innings table is left out.
    return build("baseballScoreBoard", scores, {"inning"},
                 {{marker("Scoring"), htmlForBaseballScoringTable(scoring)},
                  {marker("Hits"), htmlForBaseballHitsTable(scores.value(QStringLiteral("hits")).toString())},
                  {marker("Errors"), htmlForBaseballErrorsTable(scores.value(QStringLiteral("errors")).toString())},
                  {marker("Innings"), htmlForBaseballInningsTable(scores.value(QStringLiteral("inningScores")).toList())},
                  {marker("Macros"), macros(scores)}});
}

QString TSHTMLGenerator::htmlForSoccerController(const QVariantMap& scores)
{
    return build("soccerScoreBoard", scores,
                 {"teamOneName", "teamOneShots", "teamOneScore", "teamTwoScore", "period", "teamTwoName", "teamTwoShots",
                  "extraTime"},
                 {{marker("GameClock"), htmlForGameClock(clock(scores, "gameClock"))}, {marker("Macros"), macros(scores)}});
}

QString TSHTMLGenerator::htmlForLacrosseController(const QVariantMap& scores)
{
    QList<QPair<QString, QString>> markers{{marker("TimeOutClock"), htmlForTimeOutClock(clock(scores, "timeOutClock"))},
                                           {marker("GameClock"), htmlForGameClock(clock(scores, "gameClock"))}};
    // One table per penalty marker; a side without its list shows an empty table.
    const QVariantList penalties = scores.value(QStringLiteral("penalties")).toList();
    // Both entries use the same marker name, and replaceMarkers hands them out in list order: the
    // first "Penalty" marker of the template gets tag 0, the second gets tag 1. Appending them in
    // reverse would swap the sides.
    for (qint64 tag = 0; tag < 2; ++tag)
        markers.append({marker("Penalty"), htmlForLacrossePenaltyTable(penalties.value(tag).toList(), tag)});
    markers.append({marker("Macros"), macros(scores)});
    return build("lacrosseScoreBoard", scores,
                 {"teamOneName", "teamOneScore", "teamOneShots", "teamOneSaves", "teamOneTimeOuts", "period", "teamTwoScore",
                  "teamTwoShots", "teamTwoSaves", "teamTwoTimeOuts", "teamTwoName"},
                 markers);
}

// Writes the complete page in code, without a template file, so it does not come back empty. Each
// message becomes a block with its title, a send button and one field per placeholder found in its
// components. Besides the keys for title and text it reads "clocks", a list of maps with "name"
// and "duration".
QString TSHTMLGenerator::htmlForMessages(const QVariantList& messages)
{
    QString html = QStringLiteral(
        "<!DOCTYPE html>\r<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
        "<title>Tivora Messages</title>\r"
        "<link rel=\"apple-touch-icon\" href=\"resource/HTMLMessageIcon-60.png\">\r"
        "<link rel=\"apple-touch-icon\" sizes=\"76x76\" href=\"resource/HTMLMessageIcon-76.png\">\r"
        "<link rel=\"apple-touch-icon\" sizes=\"120x120\" href=\"resource/HTMLMessageIcon-120.png\">\r"
        "<link rel=\"apple-touch-icon\" sizes=\"152x152\" href=\"resource/HTMLMessageIcon-152.png\">\r"
        "<link rel=\"stylesheet\" href=\"resource/messageLayout.css\" type=\"text/css\"/>\r"
        "<script type=\"text/javascript\" src=\"resource/jquery.js\"></script>\r"
        "<script type=\"text/javascript\" src=\"resource/messagesScript.js\"></script>\r</head>\r<body>\r"
        "<div class=\"allContent\"><div class=\"header\"><img src=\"resource/MessagesIconSmall.png\" width=\"25\" height=\"25\" "
        "id=\"messageLogoImage\">Messages</div>\r<div class=\"messages\">\r");
    for (const QVariant& item : messages) {
        const QVariantMap message = item.toMap();
        // Escaped once here and reused below: the send button and all fields of the message carry
        // the same uuid, which ties them together when several messages are on the page.
        const QString uuid = escaped(message.value(QStringLiteral("uuid")).toString());
        html += QStringLiteral("<div class=\"message\"><div class=\"messageTitleContainer\"><div class=\"messageTitle\">") +
                escaped(message.value(QStringLiteral("title")).toString()) +
                QStringLiteral("</div><button class=\"sendButton\" uuid=\"") + uuid +
                QStringLiteral("\">Send</button><img class=\"sendSuccessCheckmark\" src=\"resource/success.png\" width=\"22\" "
                               "height=\"22\"></div>\r");
        bool inputs = false;
        const QVariantList clocks = message.value(QStringLiteral("clocks")).toList();
        for (const QVariant& component : message.value(QStringLiteral("components")).toList()) {
            const QString text = component.typeId() == QMetaType::QVariantMap
                                     ? component.toMap().value(QStringLiteral("name")).toString()
                                     : component.toString();
            // Fixed text needs no field; only a component that begins with "${" and has a closing
            // brace is a placeholder.
            if (!text.startsWith(QLatin1String("${")))
                continue;
            const qsizetype close = text.indexOf(QLatin1Char('}'), 2);
            if (close < 0)
                continue;
            // For "${Player}" the brace is at 8, so six characters from position 2 give "Player".
            // Text behind the brace is not part of the name.
            const QString name = text.mid(2, close - 2);
            // A name without a colon asks for typed text; one with a colon refers to a clock.
            if (!name.contains(QLatin1Char(':'))) {
                html += QStringLiteral("<input type=\"text\" class=\"tokenField baseField\" name=\"") + escaped(name) +
                        QStringLiteral("\" uuid=\"") + uuid + QStringLiteral("\" placeholder=\"") + escaped(name) +
                        QStringLiteral("\">\r");
                inputs = true;
                continue;
            }
            // The part before the first colon is the clock's name, so "Game:1" looks for a clock
            // called "Game".
            const QString clockName = name.section(QLatin1Char(':'), 0, 0);
            for (const QVariant& entry : clocks) {
                const QVariantMap clockInfo = entry.toMap();
                if (clockInfo.value(QStringLiteral("name")).toString() != clockName)
                    continue;
                const QString duration = escaped(clockInfo.value(QStringLiteral("duration")).toString());
                // The duration is displayed and also put into a hidden input. That input's name is
                // the whole component text with its "${", unlike the typed fields, which use the
                // bare name.
                html += QStringLiteral("<div class=\"clockPlaceholder baseField\"><img src=\"resource/Clock.png\" width=\"20\" "
                                       "height=\"20\"><div class=\"clockText\">") +
                        duration + QStringLiteral("</div></div><input type=\"hidden\" name=\"") + escaped(text) +
                        QStringLiteral("\" uuid=\"") + uuid + QStringLiteral("\" placeholder=\"") + escaped(name) +
                        QStringLiteral("\" value=\"") + duration + QStringLiteral("\"><br>\r");
                // The first clock of that name wins, so a duplicate adds no second field. If none
                // matches, nothing is written for the component.
                break;
            }
        }
        // Only typed fields set the flag, so a message with nothing but clocks or fixed text gets
        // no preview.
        if (inputs)
            html += QStringLiteral("<div class=\"outputTextPreview\">Output Preview</div>");
        html += QStringLiteral("</div>\r");
    }
    html += QStringLiteral("</div>\r<div class=\"footer\">Only messages marked as \"visible\" in Tivora are available here.</div>\r"
                           "</div></body></html>\r");
    return html;
}
