/*
 * Turns scoreboard values into HTML by plain string building, with no state kept between calls.
 * Helpers in the unnamed namespace produce inputs, option lists, boxes and buttons, and the public
 * fragment methods join these into tables and clock controls. Text from the caller's values passes
 * through escaped, while class names, ids and actions are literals written as they stand.
 * fillTemplate and replaceMarkers work on whole page templates: the first puts in escaped values,
 * the second puts in finished markup, so a fragment must already be escaped when it gets there.
 */
#include "TSHTMLGenerator.h"

#include <QStringList>

#include <algorithm>

namespace {

// A missing key yields an invalid variant and so an empty text, which lets the clock fragments be
// built from a partly filled dictionary.
QString text(const QVariantMap& map, const char* key)
{
    return map.value(QString::fromLatin1(key)).toString();
}

QString e(const QString& value) { return TSHTMLGenerator::escaped(value); }

// The text input of a clock's duration or end time.
QString timeInput(const QString& cssClass, const QString& value, const QString& id)
{
    // The id is written unescaped, so pass a literal; only the value may be free text.
    QString html = QStringLiteral("<input type=\"text\"");
    // An empty cssClass leaves the attribute out altogether, as the inputs of the two-row clock
    // table need.
    if (!cssClass.isEmpty())
        html += QStringLiteral(" class=\"%1\"").arg(cssClass);
    // One arg call fills both placeholders in a single pass, so a value that itself contains "%2"
    // stays plain text instead of receiving the id.
    html += QStringLiteral(" size=\"5\" value=\"%1\" id=\"%2\" onClick=\"this.value=''\" "
                           "onkeypress=\"formatTimeString(this,event);\">")
                .arg(e(value), id);
    return html;
}

// Each option carries the full time but shows its first two characters, so "15:00" is listed as
// 15. An option is selected only on an exact text match; with a chosen time of "20:00" and no such
// entry, none is marked.
QString options(const QStringList& times, const QString& chosen)
{
    QString html;
    for (const QString& time : times)
        html += QStringLiteral("<option value='%1'%2>%3</option>")
                    .arg(time, time == chosen ? QStringLiteral(" selected") : QString(), time.left(2));
    return html;
}

// An empty text or a single blank becomes a non-breaking space, so the box keeps some content.
// Longer runs of blanks are not treated this way and go through the escaping.
QString box(const QVariantMap& scores, const QString& key)
{
    const QString value = scores.value(key).toString();
    return value.isEmpty() || value == QLatin1String(" ") ? QStringLiteral("&nbsp;") : e(value);
}

// The button names its action and the id of the box that shows the number. That id must match the
// id of a valueBox element in the same fragment, so change both together. All four arguments are
// written unescaped and are meant to be literals.
QString scoreButton(const char* cssClass, const char* action, const char* valueBox, const char* sign)
{
    return QStringLiteral("<button class=\"%1\" action=\"%2\" associatedValueBox=\"%3\">%4</button>")
        .arg(QLatin1String(cssClass), QLatin1String(action), QLatin1String(valueBox), QLatin1String(sign));
}

// Stacks title, plus button, value and minus button in one column. Both buttons and the value's
// div receive the same valueBox id, which ties them together. Only the value is escaped.
QString singleTable(const char* title, const char* increment, const char* decrement, const char* valueBox,
                    const QString& value)
{
    QString html = QStringLiteral("<table width=\"100\" align=\"center\" class=\"baseballTable\">\r");
    html += QStringLiteral("<tr><td>%1</td></tr>\r").arg(QLatin1String(title));
    html += QStringLiteral("<tr><td>%1</td></tr>\r").arg(scoreButton("baseballScoreButton", increment, valueBox, "+"));
    html += QStringLiteral("<tr><td><div class=\"valueBox\" id=\"%1\">%2</div></td></tr>\r")
                .arg(QLatin1String(valueBox), e(value));
    html += QStringLiteral("<tr><td>%1</td></tr>\r").arg(scoreButton("baseballScoreButton", decrement, valueBox, "-"));
    html += QStringLiteral("</table>");
    return html;
}

} // namespace

// Each input character is looked at once and the result is never read again, so the ampersands of
// added entities are not escaped a second time: "<b>" becomes "&lt;b&gt;". Calling this twice on
// one text would double the escaping.
QString TSHTMLGenerator::escaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        // Single quotes matter as well as double ones, since HTML attributes may be enclosed in
        // either.
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

// Scans the template only, never the inserted values, so a team name containing "%@" takes no
// further value. For example "%@ 50%% %@" with the single value "A&B" gives "A&amp;B 50% ", the
// second placeholder being left empty.
QString TSHTMLGenerator::fillTemplate(const QString& format, const QStringList& values)
{
    QString out;
    out.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A percent sign needs a following character to count as a placeholder. One at the very
        // end, or before another character as in "100%;", is copied unchanged.
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar d = format.at(i + 1);
            if (d == QLatin1Char('@')) {
                if (next < values.size())
                    out += escaped(values.at(next));
                // The counter moves on even when the values have run out, and the index skips the
                // second character of the placeholder, which would otherwise be copied as text.
                ++next;
                ++i;
                continue;
            }
            if (d == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Takes the nearest remaining marker, copies the template up to it, adds the fragment and goes on
// behind the marker. Each round uses up one entry, so the loop ends after at most one round more
// than there are entries. With page "aXbX" and the entries X to 1 and X to 2, the rounds give "a1"
// and then "a1b2".
QString TSHTMLGenerator::replaceMarkers(const QString& page, const QList<QPair<QString, QString>>& replacements)
{
    // Each marker's occurrences take that marker's fragments in order.
    QList<bool> used(replacements.size(), false);
    QString out;
    qsizetype from = 0;
    while (true) {
        qsizetype best = -1;
        qsizetype bestIndex = -1;
        for (qsizetype k = 0; k < replacements.size(); ++k) {
            if (used[k])
                continue;
            // An entry waits while an earlier one with the same marker is still unused. This keeps
            // equal markers in list order, which the lacrosse page relies on for its two penalty
            // tables.
            bool earlierSame = false;
            for (qsizetype j = 0; j < k; ++j)
                if (!used[j] && replacements[j].first == replacements[k].first)
                    earlierSame = true;
            if (earlierSame)
                continue;
            // The search runs on the original page from the end of the last marker, so text inside
            // an inserted fragment is never taken for a marker.
            const qsizetype at = page.indexOf(replacements[k].first, from);
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                bestIndex = k;
            }
        }
        // Nothing left can be found: entries whose marker does not occur are dropped silently, and
        // further occurrences of a marker without an entry stay in the page.
        if (bestIndex < 0)
            break;
        out += QStringView(page).mid(from, best - from);
        out += replacements[bestIndex].second;
        used[bestIndex] = true;
        from = best + replacements[bestIndex].first.size();
    }
    out += QStringView(page).mid(from);
    return out;
}

// Two layouts share the same duration input id, time display and buttons. The hidden field
// hiddenClockType tells them apart, 0 for the single row and 1 for the table with start and end.
QString TSHTMLGenerator::htmlForGameClock(const QVariantMap& clock)
{
    if (clock.isEmpty())
        return QString();
    const QString duration = text(clock, "duration");
    const QString current = text(clock, "currentTime");
    const QString resetButton = QStringLiteral("<button name=\"resetClock\" class=\"resetClock\" onclick=\"resetClock()\">Set</button>");
    const QString startButton = QStringLiteral(
        "<button name=\"startClock\" class=\"startClock\" id=\"gameClockButton\" onclick=\"startClock()\">Start</button>");
    const QString timeValue = QStringLiteral("<div class=\"timeValue\" id=\"gameClock\">%1</div>").arg(e(current));
    // Only mode 2 gets the table. A missing or non-numeric mode converts to 0 and so ends up in
    // the single row.
    if (clock.value(QStringLiteral("mode")).toLongLong() != 2) {
        return QStringLiteral("<input type=\"hidden\" id=\"hiddenClockType\" value=\"0\">\r<div class=\"clock\">") +
               timeInput(QStringLiteral("enterTime"), duration, QStringLiteral("clockDuration")) + resetButton + timeValue +
               startButton + QStringLiteral("</div>\r");
    }
    const QString end = text(clock, "endTime");
    QString html = QStringLiteral("<table>\r<tr><td align=\"right\">Start Time: </td><td>");
    // In this layout "duration" fills the Start Time row and "endTime" fills the row labelled
    // Duration. Keep the ids clockDuration and clockEnd with these keys, as the selector below
    // writes into clockEnd by its id.
    html += timeInput(QString(), duration, QStringLiteral("clockDuration"));
    html += QStringLiteral("<select id=\"clockStartSelector\" onChange=\"updateTimeValues()\">");
    // The list offers only common starts; a different time, such as "20:00", still stands in the
    // text input beside it.
    html += options({QStringLiteral("00:00"), QStringLiteral("15:00"), QStringLiteral("45:00")}, duration);
    html += QStringLiteral("</select></td><td rowspan=\"2\"><div class=\"clock\">");
    html += resetButton + QStringLiteral("<input type=\"hidden\" id=\"hiddenClockType\" value=\"1\">") + timeValue + startButton;
    html += QStringLiteral("</div></td></tr>\r<tr><td align=\"right\">Duration:</td><td>");
    html += timeInput(QString(), end, QStringLiteral("clockEnd"));
    html += QStringLiteral("<select id=\"clockEndSelector\" onChange=\"document.getElementById('clockEnd').value=this.value\">");
    html += options({QStringLiteral("45:00"), QStringLiteral("30:00"), QStringLiteral("90:00"), QStringLiteral("15:00")}, end);
    html += QStringLiteral("</select></td></tr>\r</table>\r");
    return html;
}

// An empty dictionary gives an empty fragment, so a sport without this clock simply loses the
// marker in its page.
QString TSHTMLGenerator::htmlForTimeOutClock(const QVariantMap& clock)
{
    if (clock.isEmpty())
        return QString();
    return QStringLiteral("<div class=\"clock\">") +
           timeInput(QStringLiteral("enterTime"), text(clock, "duration"), QStringLiteral("timeOutDuration")) +
           QStringLiteral("<button name=\"resetTimeOutClock\" class=\"resetClock\" onclick=\"resetTimeOutClock()\">Set</button>"
                          "<div class=\"timeValue\" id=\"timeOutClock\">") +
           e(text(clock, "currentTime")) +
           QStringLiteral("</div><button name=\"startTimeOUt\" class=\"startClock\" id=\"timeOutClockButton\" "
                          "onclick=\"startTimeOutClock()\">Start</button></div>\r");
}

// Zero marks the home button active and every other number the visitor button. A page whose scores
// lack "possession" passes 0 and therefore shows home as active.
QString TSHTMLGenerator::htmlForPossession(qint64 possession, const QString& homeName, const QString& visitorName)
{
    const QString active = QStringLiteral("possessionButton active");
    const QString plain = QStringLiteral("possessionButton");
    // All four texts go in with one arg call. With chained calls, a home name containing "%4"
    // would be overwritten by the visitor name.
    return QStringLiteral("<td height=\"60\"><button class=\"%1\" id=\"homePossession\" action=\"homePossession\">%2</button>"
                          "<button class=\"%3\" id=\"visitorPossession\" action=\"visitorPossession\">%4</button></td>")
        .arg(possession == 0 ? active : plain, e(homeName), possession == 0 ? plain : active, e(visitorName));
}

// Uses the same ids and the same rule for zero as htmlForPossession, but shows arrows instead of
// names, so no text from outside enters this fragment.
QString TSHTMLGenerator::htmlForServeIndicator(qint64 possession)
{
    const QString active = QStringLiteral("nonScoreButton active");
    const QString plain = QStringLiteral("nonScoreButton");
    return QStringLiteral("<td align=\"center\"><button class=\"%1\" id=\"homePossession\" action=\"homePossession\" "
                          "onclick=\"setServe(this)\">&lt;</button><button class=\"%2\" id=\"visitorPossession\" "
                          "action=\"visitorPossession\" onclick=\"setServe(this)\">&gt;</button></td>")
        .arg(possession == 0 ? active : plain, possession == 0 ? plain : active);
}

QString TSHTMLGenerator::htmlForSetScoresTable(const QVariantMap& scores)
{
    // A missing "currentSet" converts to 0, which matches none of the radio buttons 1 to 5, so
    // none is checked.
    const qint64 currentSet = scores.value(QStringLiteral("currentSet")).toLongLong();
    QString html = QStringLiteral("<table border=\"0\" align=\"center\" width=\"400\">\r<tr><td><table>\r"
                                  "<tr><td colspan=\"5\"><b>Current Game</b></td></tr>\r<tr>");
    for (int set = 1; set <= 5; ++set)
        html += QStringLiteral("<td><input type=\"radio\" name=\"currentSet\" value=\"%1\" onclick=\"setCurrentSet()\"%2></td>")
                    .arg(set)
                    .arg(set == currentSet ? QStringLiteral(" checked") : QString());
    html += QStringLiteral("</tr>\r<tr>");
    for (int set = 1; set <= 5; ++set)
        html += QStringLiteral("<td>%1</td>").arg(set);
    html += QStringLiteral("</tr>\r<tr><td colspan=\"5\"><button name=\"updateSetScores\" action=\"updateSetScores\" "
                           "onclick=\"updateSetScores()\">Update Set Scores</button></td></tr>\r</table></td>\r<td><table>\r<tr>");
    for (int set = 1; set <= 5; ++set)
        html += QStringLiteral("<td>%1</td>").arg(set);
    html += QStringLiteral("<td>&nbsp;</td></tr>\r");
    // The team name is the key's prefix: "teamOne" and set 3 read "teamOneSet3", and the last cell
    // reads "teamOneGamesWon". Sets without a score come out as blank boxes through box.
    for (const char* team : {"teamOne", "teamTwo"}) {
        const QString prefix = QString::fromLatin1(team);
        html += QStringLiteral("<tr>");
        for (int set = 1; set <= 5; ++set)
            html += QStringLiteral("<td><div class=\"smallValueBox\" id=\"visitorValueBox\">%1</div></td>")
                        .arg(box(scores, QStringLiteral("%1Set%2").arg(prefix).arg(set)));
        html += QStringLiteral("<td><div class=\"smallValueBox\" id=\"visitorValueBox\">%1</div></td></tr>\r")
                    .arg(box(scores, prefix + QStringLiteral("GamesWon")));
    }
    html += QStringLiteral("</table></td></tr>\r</table>\r");
    return html;
}

// Three rows line up by column: plus buttons, values, minus buttons. The order of the values is
// fixed as balls, strikes, outs, runs, and each value's div id is the one its two buttons name.
QString TSHTMLGenerator::htmlForBaseballScoringTable(const QVariantList& values)
{
    if (values.size() != 4)
        return QString();
    QString html = QStringLiteral("<table width=\"500\" align=\"center\" class=\"baseballTable\">\r"
                                  "<tr><td></td><td>Balls</td><td>Strikes</td><td>Outs</td><td width=\"60\"></td><td>Runs</td></tr>\r");
    html += QStringLiteral("<tr><td><button class=\"baseballButton\" action=\"newBatter\" onClick=\"newBatter()\">New Batter</button></td>");
    html += QStringLiteral("<td>%1</td><td>%2</td><td>%3</td><td></td><td>%4</td></tr>\r")
                .arg(scoreButton("scoreButton", "incrementBalls", "ballsValueBox", "+"),
                     scoreButton("scoreButton", "incrementStrikes", "strikesValueBox", "+"),
                     scoreButton("scoreButton", "incrementOuts", "outsValueBox", "+"),
                     scoreButton("baseballScoreButton", "incrementRuns", "runsValueBox", "+"));
    html += QStringLiteral("<tr><td></td><td><div class=\"valueBox\" id=\"ballsValueBox\">%1</div></td>"
                           "<td><div class=\"valueBox\" id=\"strikesValueBox\">%2</div></td>"
                           "<td><div class=\"valueBox\" id=\"outsValueBox\">%3</div></td><td></td>"
                           "<td><div class=\"valueBox\" id=\"runsValueBox\">%4</div></td></tr>\r")
                .arg(e(values.at(0).toString()), e(values.at(1).toString()), e(values.at(2).toString()),
                     e(values.at(3).toString()));
    // These buttons must stay in the column order of the plus row above, or a minus sign would
    // stand under another count.
    html += QStringLiteral("<tr><td></td><td>%1</td><td>%2</td><td>%3</td><td></td><td>%4</td></tr>\r</table>\r")
                .arg(scoreButton("scoreButton", "decrementBalls", "ballsValueBox", "-"),
                     scoreButton("scoreButton", "decrementStrikes", "strikesValueBox", "-"),
                     scoreButton("scoreButton", "decrementOuts", "outsValueBox", "-"),
                     scoreButton("baseballScoreButton", "decrementRuns", "runsValueBox", "-"));
    return html;
}

QString TSHTMLGenerator::htmlForBaseballHitsTable(const QString& hits)
{
    return singleTable("Hits", "incrementHits", "decrementHits", "hitsValueBox", hits);
}

QString TSHTMLGenerator::htmlForBaseballErrorsTable(const QString& errors)
{
    return singleTable("Error", "incrementErrors", "decrementErrors", "errorValueBox", errors);
}

// Draws the heading and one row per team. Missing labels or cells are read with value, which
// returns an empty text past the end of a list, so short lists need no checks here.
QString TSHTMLGenerator::htmlForBaseballInningsTable(const QVariantList& table)
{
    if (table.size() < 5)
        return QString();
    const QStringList labels = table.at(0).toStringList();
    const QStringList rows[2] = {table.at(1).toStringList(), table.at(2).toStringList()};
    const QString current = table.at(3).toString();
    // Becomes the index of the batting row, to be compared with the loop's team number: false is
    // the first team, true the second.
    const int batting = table.at(4).toBool() ? 1 : 0;
    QString html = QStringLiteral("<table width=\"900\" class=\"baseballInningTable\" align=\"center\" border=\"0\">\r"
                                  "<tr><td width=\"200\"></td>");
    for (int i = 0; i < 9; ++i)
        html += QStringLiteral("<td>%1</td>").arg(e(labels.value(i)));
    html += QStringLiteral("<td width=\"100\"></td><td>Runs</td><td>Hits</td><td>Error</td></tr>\r");
    for (int team = 0; team < 2; ++team) {
        const QStringList& row = rows[team];
        // The name goes in last, so no later arg call can replace a percent placeholder inside it.
        // The input id holds the row and nothing else, for example "Name,1" for the second team.
        html += QStringLiteral("<tr class=\"%1\"><td align=\"right\"><input type=\"text\" size=\"18\" id=\"Name,%2\" value=\"%3\" "
                               "class=\"inningText\" onKeyUp=\"updateInningValue(this)\"></td>")
                    .arg(team == batting ? QStringLiteral("baseballOffense") : QStringLiteral("baseballDefense"))
                    .arg(team)
                    .arg(e(row.value(0)));
        // Index 0 of a row is the name, so column i reads cell i but label i - 1. With labels 2 to
        // 10 and current inning "10", the match is at i = 9; with fewer than nine labels the
        // column number itself is compared.
        for (int i = 1; i <= 9; ++i) {
            // The current inning is the i-th shown label (1 to 9 before extra innings).
            const bool selected = team == batting && !current.isEmpty() &&
                                  (labels.size() >= 9 ? labels.value(i - 1) == current : QString::number(i) == current);
            // The id gives row and column, such as "Inning,0,3". The column counts shown cells,
            // not the label above it. The batting team's current inning is disabled, so it cannot
            // be typed into here.
            html += QStringLiteral("<td><input type=\"text\" size=\"3\" id=\"Inning,%1,%2\" value=\"%3\" "
                                   "onKeyUp=\"updateInningValue(this)\" class=\"%4\"%5></td>")
                        .arg(team)
                        .arg(i)
                        .arg(e(row.value(i)), selected ? QStringLiteral("selectedInningText") : QStringLiteral("inningText"),
                             selected ? QStringLiteral(" disabled") : QString());
        }
        html += QStringLiteral("<td></td>");
        // Cells 11 to 13 hold runs, hits and errors; cell 10 is passed over. These totals are
        // shown in disabled inputs.
        for (int k = 11; k <= 13; ++k)
            html += QStringLiteral("<td><input type=\"text\" size=\"3\" class=\"inningText\" value=\"%1\" disabled></td>")
                        .arg(e(row.value(k)));
        html += QStringLiteral("</tr>\r");
    }
    html += QStringLiteral("</table>\r");
    return html;
}

// The tag and the row number form the ids, so two tables on one page need different tags to keep
// their ids apart. An empty list gives five blank rows.
QString TSHTMLGenerator::htmlForLacrossePenaltyTable(const QVariantList& penalties, qint64 teamTag)
{
    QString html = QStringLiteral("<table class=\"penaltyTable\"><tr><td width=\"60\">Player</td><td>Time</td>"
                                  "<td width=\"20\">&nbsp;</td></tr>\r");
    // Every penalty gets a row, so each can be removed.
    const qsizetype rows = std::max<qsizetype>(5, penalties.size());
    for (qsizetype i = 0; i < rows; ++i) {
        if (i < penalties.size()) {
            const QVariantMap penalty = penalties.at(i).toMap();
            // The two numbers go in first and the two texts together afterwards, so a percent
            // placeholder in a text is never expanded. For tag 1 and the first penalty the button
            // calls removePenalty(1,0), the position in the list as passed in.
            html += QStringLiteral("<tr id=\"penalty%1Row%2\"><td>%3</td>"
                                   "<td style=\"text-align: right\" id=\"penalty%1TimeValue%2\">%4</td>"
                                   "<td><button onclick=\"removePenalty(%1,%2)\">x</button></td></tr>\r")
                        .arg(teamTag)
                        .arg(i)
                        .arg(e(penalty.value(QStringLiteral("playerNumber")).toString()),
                             e(penalty.value(QStringLiteral("timeValue")).toString()));
        } else {
            // Filler rows carry no id and no button, since there is no penalty behind them.
            html += QStringLiteral("<tr><td></td><td style=\"text-align: right\"></td><td></td></tr>\r");
        }
    }
    html += QStringLiteral("</table>");
    return html;
}
