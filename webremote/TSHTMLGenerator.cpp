#include "TSHTMLGenerator.h"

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
