#include "TSHTMLGenerator.h"

#include <QStringList>

#include <algorithm>

namespace {

QString clockFragment(const QVariantMap& clock, const QString& id, const QString& startStopAction,
                      const QString& resetAction)
{
    auto value = [&](const char* key) { return clock.value(QString::fromLatin1(key)).toString().toHtmlEscaped(); };
    QString html;
    html += QStringLiteral("<div class=\"clock\" id=\"%1\" data-mode=\"%2\">").arg(id, value("mode"));
    html += QStringLiteral("<span class=\"currentTime\">%1</span>").arg(value("currentTime"));
    html += QStringLiteral("<input type=\"text\" class=\"duration\" value=\"%1\">").arg(value("duration"));
    html += QStringLiteral("<input type=\"hidden\" class=\"endTime\" value=\"%1\">").arg(value("endTime"));
    html += QStringLiteral("<button onclick=\"%1()\">Start/Stop</button>").arg(startStopAction);
    html += QStringLiteral("<button onclick=\"%1()\">Reset</button>").arg(resetAction);
    html += QStringLiteral("</div>");
    return html;
}

} // namespace

QString TSHTMLGenerator::htmlForGameClock(const QVariantMap& clock)
{
    return clockFragment(clock, QStringLiteral("gameClock"), QStringLiteral("startStopClock"), QStringLiteral("resetClock"));
}

QString TSHTMLGenerator::htmlForTimeOutClock(const QVariantMap& clock)
{
    return clockFragment(clock, QStringLiteral("timeOutClock"), QStringLiteral("startStopTimeOutClock"),
                         QStringLiteral("resetTimeOutClock"));
}

QString TSHTMLGenerator::htmlForBaseballInningsTable(const QVariantList& table)
{
    if (table.size() < 5)
        return QString();
    const QStringList numbers = table.at(0).toStringList();
    const QStringList rows[2] = {table.at(1).toStringList(), table.at(2).toStringList()};
    const QString current = table.at(3).toString();
    const qint64 atBat = table.at(4).toLongLong();
    const int shown = int(std::min<qsizetype>(9, numbers.size()));
    QString html = QStringLiteral("<table class=\"baseballInningTable\"><tr><td></td>");
    for (int k = 0; k < shown; ++k)
        html += QStringLiteral("<td class=\"inningLabel\">%1</td>").arg(numbers.at(k).toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (int team = 0; team < 2; ++team) {
        const QStringList& row = rows[team];
        html += QStringLiteral("<tr class=\"%1\">").arg(team == atBat ? QStringLiteral("baseballOffense")
                                                                      : QStringLiteral("baseballDefense"));
        html += QStringLiteral("<td><input type=\"text\" class=\"teamName\" id=\"Name,%1\" value=\"%2\"></td>")
                    .arg(team)
                    .arg(row.value(0).toHtmlEscaped());
        for (int k = 0; k < shown; ++k) {
            const QString inning = numbers.at(k);
            const bool selected = team == atBat && inning == current;
            html += QStringLiteral("<td><input type=\"text\" class=\"%1\" id=\"Inning,%2,%3\" value=\"%4\"%5></td>")
                        .arg(selected ? QStringLiteral("selectedInningText") : QStringLiteral("inningText"))
                        .arg(team)
                        .arg(inning.toHtmlEscaped(), row.value(k + 1).toHtmlEscaped(),
                             selected ? QStringLiteral(" disabled") : QString());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

QString TSHTMLGenerator::htmlForSetScoresTable(const QVariantMap& scores)
{
    auto box = [&](const QString& key) {
        const QString value = scores.value(key).toString();
        return value.isEmpty() || value == QLatin1String(" ") ? QStringLiteral("&nbsp;") : value.toHtmlEscaped();
    };
    const qint64 currentSet = scores.value(QStringLiteral("currentSet")).toLongLong();
    QString html = QStringLiteral("<table class=\"setScoresTable\"><tr><td></td>");
    for (int set = 1; set <= 5; ++set)
        html += QStringLiteral("<td><input type=\"radio\" name=\"currentSet\" value=\"%1\" onclick=\"setCurrentSet()\"%2></td>")
                    .arg(set)
                    .arg(set == currentSet ? QStringLiteral(" checked") : QString());
    html += QStringLiteral("<td></td></tr><tr><td></td>");
    for (int set = 1; set <= 5; ++set)
        html += QStringLiteral("<td class=\"setNumber\">%1</td>").arg(set);
    html += QStringLiteral("<td><button onclick=\"updateSetScores()\">Update Set Scores</button></td></tr>");
    for (const char* team : {"teamOne", "teamTwo"}) {
        const QString prefix = QString::fromLatin1(team);
        html += QStringLiteral("<tr><td></td>");
        for (int set = 1; set <= 5; ++set)
            html += QStringLiteral("<td class=\"setScore\" id=\"%1Set%2\">%3</td>")
                        .arg(prefix)
                        .arg(set)
                        .arg(box(prefix + QStringLiteral("Set") + QString::number(set)));
        html += QStringLiteral("<td class=\"gamesWon\" id=\"%1GamesWon\">%2</td></tr>").arg(prefix, box(prefix + QStringLiteral("GamesWon")));
    }
    html += QStringLiteral("</table>");
    return html;
}

QString TSHTMLGenerator::htmlForLacrossePenaltyTable(const QVariantList& penalties, qint64 teamTag)
{
    QString html = QStringLiteral("<table class=\"penaltyTable\"><tr><td width=\"60\">Player</td><td>Time</td>"
                                  "<td width=\"20\">&nbsp;</td></tr>\r");
    // Every penalty gets a row, so each can be removed.
    const qsizetype rows = std::max<qsizetype>(5, penalties.size());
    for (qsizetype i = 0; i < rows; ++i) {
        if (i < penalties.size()) {
            const QVariantMap penalty = penalties.at(i).toMap();
            html += QStringLiteral("<tr id=\"penalty%1Row%2\"><td>%3</td>"
                                   "<td style=\"text-align: right\" id=\"penalty%1TimeValue%2\">%4</td>"
                                   "<td><button onclick=\"removePenalty(%1,%2)\">x</button></td></tr>\r")
                        .arg(teamTag)
                        .arg(i)
                        .arg(penalty.value(QStringLiteral("playerNumber")).toString().toHtmlEscaped(),
                             penalty.value(QStringLiteral("timeValue")).toString().toHtmlEscaped());
        } else {
            html += QStringLiteral("<tr><td></td><td style=\"text-align: right\"></td><td></td></tr>\r");
        }
    }
    html += QStringLiteral("</table>");
    return html;
}
