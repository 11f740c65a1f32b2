/*
 * Renders a custom sport's controls either as a complete HTML page or as a laid-out list of
 * template shapes. Both public entry points go through generateOutput, which unpacks the input
 * dictionary into a short-lived CodeGenerator, settles how teams fall into groups, and then takes
 * one of two branches. The value lookups and HTML builders are const and read the score card,
 * clocks, macros and grouping flag, so those must be filled in before any of them runs. Team and
 * group indices count from 0 inside the code, while score names, grouped clock names and
 * navigation links count from 1.
 */
#include "CodeGenerator.h"

#include "CustomCollectionObject.h"
#include "CustomControlDescription.h"
#include "CustomControlsFile.h"
#include "CustomControlsDocument.h"
#include "CustomScoreCard.h"
#include "CustomScoreObject.h"
#include "TSHTMLGenerator.h"
#include "TSLocalizedString.h"
#include "TSShapeElement.h"
#include "TSSportsMacro.h"
#include "TSTextElement.h"
#include "TSTimer.h"
#include "TemplateTree.h"

#include <QColor>

#include <algorithm>

namespace {

// These two words do double duty: controlValue compares against kTeam to choose where to look, and
// controlHTML writes them into element ids and action tags such as "Team,0,fouls". Changing the
// text therefore changes the generated page as well.
const QString kTeam = QStringLiteral("Team");
const QString kGame = QStringLiteral("Game");

// Text from the document, score card, clocks and macros passes through this once on its way into
// markup. Strings that are already escaped must not be passed again, or their entities would show
// up literally.
QString e(const QString& text) { return TSHTMLGenerator::escaped(text); }
QString n(qint64 value) { return QString::number(value); }

// Ends with the body and one div still open, so whatever is appended to it continues inside that
// div.
const char* kPageHead =
    "<!DOCTYPE HTML>\n<html>\n\t<head>\n\t\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
    "\t\t<title>Scoreboard</title>\n\t\t<script type=\"text/javascript\" src=\"resource/jquery.js\"></script>\n"
    "\t\t<script type=\"text/javascript\" src=\"resource/SCScript.js\"></script>\n"
    "\t\t<script type=\"text/javascript\" src=\"resource/customScript.js\"></script>\n"
    "\t\t<link rel=\"stylesheet\" href=\"resource/scoreboardLayout.css\" type=\"text/css\"/>\n"
    "\t\t<link rel=\"stylesheet\" href=\"resource/customLayout.css\" type=\"text/css\"/>\n\t</head>\n\t<body>\n"
    "\t<div class=\"allContent\">\r";

} // namespace

// Cuts the key at each character that is neither letter nor digit, then capitalizes the pieces.
// The rest of each piece is lowercased, so "homeFOULS" becomes "Homefouls". An empty key gives an
// empty label.
QString CodeGenerator::controlLabel(const QString& key)
{
    QStringList parts;
    QString part;
    for (const QChar c : key) {
        if (c.isLetterOrNumber()) {
            part += c;
        } else {
            // Two separators in a row leave an empty part, which survives the join: "home__fouls"
            // gives two spaces between the words.
            parts << part;
            part.clear();
        }
    }
    // No separator follows the last word, so it has to be added after the loop.
    parts << part;
    for (QString& word : parts)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return parts.join(QLatin1Char(' '));
}

// Takes the name from the score card when it has a team at this index. Without a score card, with
// an index outside its list or with a null entry, the result is the localized word for team
// followed by the index as passed in, for example "Team 3" for index 3.
QString CodeGenerator::teamName(qint64 team) const
{
    if (m_scoreCard) {
        const auto teams = m_scoreCard->teams();
        if (team >= 0 && team < teams.size() && teams.at(team))
            return teams.at(team)->name();
    }
    return TSLocalizedString(QStringLiteral("TS_TEAM"), QString(), QStringLiteral("Team")) + QLatin1Char(' ') + n(team);
}

// Finds the current value by position first and key second: the index selects a team or a game
// property set, and the first score in it with an equal key wins. Any kind other than "Team" reads
// the game properties. A miss at any stage yields "0", so callers never have to handle an absent
// score.
QString CodeGenerator::controlValue(const QString& kind, qint64 index, const QString& key) const
{
    if (m_scoreCard && index >= 0) {
        const auto list = kind == kTeam ? m_scoreCard->teams() : m_scoreCard->gameProperties();
        if (index < list.size() && list.at(index))
            for (const auto& score : list.at(index)->scores())
                if (score && score->key() == key)
                    return score->value();
    }
    return QStringLiteral("0");
}

// Clocks are found by name, not by position. In a grouped sport the name must start with the
// one-based index: index 0 and key "game_clock" match a clock called "1 Game Clock". In an
// ungrouped sport the index is ignored, so every caller with the same key reads the same clock.
QString CodeGenerator::clockValue(qint64 index, const QString& key) const
{
    const QString sought = m_isGrouped ? n(index + 1) + QLatin1Char('_') + key : key;
    for (const auto& clock : m_clocks) {
        if (!clock)
            continue;
        // Only the clock's name is normalized, not the key, so a key containing capitals or spaces
        // finds no clock and the caller gets "00:00".
        if (clock->name().toLower().replace(QLatin1Char(' '), QLatin1Char('_')) == sought) {
            const QString time = clock->currentTime();
            return time.isEmpty() ? QStringLiteral("00:00") : time;
        }
    }
    return QStringLiteral("00:00");
}

// Builds one button per comma-separated step. Tag and box id are expected unescaped, because the
// button lambda escapes them itself. For action "increment", tag "Team,0,fouls" and step "2" the
// action attribute becomes "increment+tag=Team,0,fouls,2".
QString CodeGenerator::stepButtons(const CustomControlDescription& control, const QString& action, const QString& sign,
                                   const QString& tag, const QString& boxId) const
{
    // Absent or blank values mean the control has no step buttons, and the caller places the empty
    // string in its layout unchanged.
    const std::optional<QString> values = control.values();
    if (!values || values->trimmed().isEmpty())
        return QString();
    // Steps are not trimmed: "1, 2" yields "1" and " 2", and the space reaches both the action and
    // the caption.
    const QStringList steps = values->split(QLatin1Char(','));
    auto button = [&](const QString& step, const QString& caption) {
        return QStringLiteral("<button class=\"scoreButton\" action=\"") + e(action) + QStringLiteral("+tag=") + e(tag) +
               QLatin1Char(',') + e(step) + QStringLiteral("\" associatedValueBox=\"") + e(boxId) + QStringLiteral("\"> ") +
               e(sign + caption) + QStringLiteral(" </button>");
    };
    // A lone step of 1 shows just the sign, "+" or "-", while a lone step of 5 shows "+5". With
    // several steps each one shows its number, including 1.
    if (steps.size() == 1)
        return button(steps.first(), steps.first() == QLatin1String("1") ? QString() : steps.first());
    QString html = QStringLiteral("<div style=\"white-space : nowrap;\">");
    for (const QString& step : steps)
        html += button(step, step);
    return html + QStringLiteral("</div>");
}

// Produces the markup for one control. The box id, such as "Team_0_fouls", ties together the value
// display, its hidden editor and the buttons that refer to it, so all of them must derive it from
// the same kind, index and key.
QString CodeGenerator::controlHTML(const CustomControlDescription& control, const QString& kind, qint64 index) const
{
    const QString key = control.key();
    const QString label = e(controlLabel(key));
    const QString boxId = e(kind + QLatin1Char('_') + n(index) + QLatin1Char('_') + key);
    const QString tag = kind + QLatin1Char(',') + n(index) + QLatin1Char(',') + key;
    const QString etag = e(tag);
    // The same id as boxId but unescaped, for stepButtons, which does its own escaping. Passing
    // boxId there would escape it twice.
    const QString rawBox = kind + QLatin1Char('_') + n(index) + QLatin1Char('_') + key;
    // Emits the visible value and a hidden text input beside it. The input's id is the box id plus
    // "-edit", and the onclick handler passes that same id, so the suffix must stay equal in both
    // places.
    auto valueBox = [&](const QString& value) {
        return QStringLiteral("<div class=\"valueBox\" id=\"") + boxId + QStringLiteral("\" onclick=\"edit(this, '") + boxId +
               QStringLiteral("-edit');\">") + e(value) + QStringLiteral("</div>\n<input class=\"valueDisplayEditor\" id=\"") +
               boxId + QStringLiteral("-edit\" type=\"text\" hidden\nonkeydown=\"executeKeyDownForValueEdit(event, this, '") +
               boxId + QStringLiteral("', '") + etag + QStringLiteral("')\"\nonfocusout=\"endEdit(this,'") + boxId +
               QStringLiteral("');\">\n");
    };
    switch (control.controlType()) {
    case CustomControlType::number: {
        const QString value = controlValue(kind, index, key);
        const QString increments = stepButtons(control, QStringLiteral("increment"), QStringLiteral("+"), tag, rawBox);
        const QString decrements = stepButtons(control, QStringLiteral("decrement"), QStringLiteral("-"), tag, rawBox);
        // Orientation 1 stacks label, increments, value and decrements from top to bottom. Any
        // other orientation puts the label above a row of decrements, value and increments.
        if (control.orientation() == 1)
            return QStringLiteral("<div class=\"ScoreObjectCell-vertical\">") + label +
                   QStringLiteral("</div>\n<div class=\"ScoreObjectCell-vertical\">") + increments +
                   QStringLiteral("</div>\n<div class=\"ScoreObjectCell-vertical\">\n") + valueBox(value) +
                   QStringLiteral("</div>\n<div class=\"ScoreObjectCell-vertical\">") + decrements + QStringLiteral("</div>");
        return QStringLiteral("<div class=\"fullTable\">\n<div class=\"tableRow\"><div class=\"tableCell\">") + label +
               QStringLiteral("</div></div>\n<div class=\"tableRow\"><div class=\"tableCell\">\n<div class=\"ScoreObjectCell-horizontal\">") +
               decrements + QStringLiteral("</div>\n<div class=\"ScoreObjectCell-horizontal\">\n") + valueBox(value) +
               QStringLiteral("</div>\n<div class=\"ScoreObjectCell-horizontal\">") + increments +
               QStringLiteral("</div>\n</div> <!-- tableCell -->\n</div> <!-- tableRow -->\n</div> <!-- fullTable -->\r");
    }
    case CustomControlType::possession: {
        // Only a value that parses as the integer 1 counts as on. Surrounding blanks are
        // tolerated, while text that is not an integer parses as 0 and leaves the switch off.
        const bool on = controlValue(kind, index, key).trimmed().toLongLong() == 1;
        const QString switchId = e(QStringLiteral("1_") + n(index) + QLatin1Char('_') + key);
        return QStringLiteral("<div class=\"fullTable\">\n\t<div class=\"tableRow\"><div class=\"tableCell\">") + label +
               QStringLiteral("</div></div>\n\t<div class=\"tableRow\">\n\t\t<div class=\"tableCell\">\n\t\t\t<label class=\"switch\">\n"
                              "\t\t\t<input class=\"switchButton\" type=\"checkbox\" id=\"") +
               switchId + QStringLiteral("\" ") + (on ? QStringLiteral("checked=\"checked\"") : QString()) +
               QStringLiteral(" action=\"switch+tag=") + etag +
               QStringLiteral(",0\">\n\t\t\t<span class=\"slider\"></span>\n\t\t\t</label>\n\t\t</div>\n\t</div> <!-- tableRow -->\n"
                              "</div> <!-- fullTable -->\r");
    }
    // The start button's id is "start" plus the box id, and the reset button names it in
    // startButtonID, so the two strings have to change together.
    case CustomControlType::clock:
        return QStringLiteral("<div class=\"fullTable\">\n\t<div class=\"tableRow\">\n\t\t<div class=\"tableCell\">") + label +
               QStringLiteral("</div>\n\t</div>\n\t<div class=\"tableRow\">\n\t\t<div class=\"tableCell\">\n"
                              "\t\t\t<div class=\"ScoreObjectCell-horizontal\">\n\t\t\t\t<button class=\"resetTimeButton\" associatedValueBox=\"") +
               boxId + QStringLiteral("\" startButtonID=\"start") + boxId + QStringLiteral("\" action=\"resetClock\" tag=\"") + etag +
               QStringLiteral("\">&#x21BB</button>\n\t\t\t</div>\n\t\t\t<div class=\"ScoreObjectCell-horizontal\">\n"
                              "\t\t\t\t<div class=\"timeDisplay\" id=\"") +
               boxId + QStringLiteral("\" onclick=\"edit(this, '") + boxId + QStringLiteral("-edit');\">") +
               e(clockValue(index, key)) + QStringLiteral("</div>\n\t\t\t\t<input class=\"timeDisplayEditor\" id=\"") + boxId +
               QStringLiteral("-edit\" type=\"text\" hidden\n\t\t\t\tonkeydown=\"executeKeyDownForTimeEdit(event, this, '") + boxId +
               QStringLiteral("', '") + etag +
               QStringLiteral("')\"\n\t\t\t\tonkeypress=\"formatTimeString(this,event);\"\n\t\t\t\tonfocusout=\"endEdit(this,'") + boxId +
               QStringLiteral("');\">\n\t\t\t</div>\n\t\t\t<div class=\"ScoreObjectCell-horizontal\">\n"
                              "\t\t\t\t<button class=\"startTimeButton\" id=\"start") +
               boxId + QStringLiteral("\" associatedValueBox=\"") + boxId + QStringLiteral("\" action=\"startClock\" tag=\"") + etag +
               QStringLiteral("\">Start</button>\n\t\t\t</div>\n\t\t</div>\n\t</div> <!-- tableRow -->\n</div> <!-- fullTable -->");
    // The horn carries no tag and no value box: its action needs neither team nor key, so all horn
    // controls render the same.
    case CustomControlType::horn:
        return QStringLiteral("<div class=\"fullTable\">\n    <div class=\"tableRow\">&nbsp;</div>\n    <div class=\"tableRow\">\n"
                              "        <div class=\"tableCell\">\n            <BR>\n"
                              "            <button class=\"startTimeButton\" action=\"soundHorn\">Horn</button>\n"
                              "        </div>\n    </div> <!-- tableRow -->\n</div> <!-- fullTable -->\r");
    }
    // Reached only when the control type holds a number outside the four enumerators; such a
    // control renders as nothing.
    return QString();
}

// An absent macro list gives no bar at all, whereas an empty list still gives the bar with its
// Scoreboard button.
QString CodeGenerator::macroBar() const
{
    if (!m_macros)
        return QString();
    QString html = QStringLiteral(
        "<div align=\"left\" class=\"macroContent\">\n<table align=\"center\">\n<tr><td>&nbsp;</td></tr>\n<tr>\n"
        "\t<td align=\"center\" nowrap=\"YES\">\n\t\t<button name=\"macro\" class=\"scoreBoardButton\" action=\"showHideScoreBoard\" "
        "id=\"showHideScoreBoardButton\"> Scoreboard </button>\n\t</td>\n\t<td width=\"20\">&nbsp;</td>\n\t<td>\n"
        "\t\t<table align=\"center\"><tr>");
    for (qsizetype i = 0; i < m_macros->size(); ++i) {
        // Starts a new table row before the sixth, eleventh and following buttons, which makes
        // five per row. The check on i keeps an empty row from appearing first.
        if (i > 0 && i % 5 == 0)
            html += QStringLiteral("</tr><tr>");
        const auto& macro = m_macros->at(i);
        // A null macro still gets a button, so each tag stays equal to the position in the list.
        // Captions count from 1: an untitled macro at position 2 reads "Macro 3" and carries tag
        // 2.
        const std::optional<QString> title = macro ? macro->title() : std::nullopt;
        const QString caption = title ? *title : QStringLiteral("Macro ") + n(i + 1);
        html += QStringLiteral("<td align=\"center\"><button name=\"macro\" class=\"macroButton\" action=\"triggerMacro\" tag=\"") +
                n(i) + QStringLiteral("\"> ") + e(caption) + QStringLiteral(" </button></td>");
    }
    return html + QStringLiteral("</tr></table>\r\t</td></tr></table></div>");
}

QString CodeGenerator::htmlBodyFor(const QVariantMap& input, qint64 group)
{
    return generateOutput(input, Generator::contentType::HTML, group).toString();
}

QList<std::shared_ptr<TSShapeElement>> CodeGenerator::templateElementsFor(const QVariantMap& input)
{
    // The list type requested here has to be the one generateOutput stores in the variant; with a
    // different type, value() would return an empty list.
    return generateOutput(input, Generator::contentType::Template, -1).value<QList<std::shared_ptr<TSShapeElement>>>();
}

// Common path of both outputs. It reads the dictionary, works out which groups and team slots to
// walk, and then builds either the template tree or the page. The group is zero-based, and a
// negative one selects every group of a grouped sport.
QVariant CodeGenerator::generateOutput(const QVariantMap& input, Generator::contentType type, qint64 group)
{
    const bool html = type == Generator::contentType::HTML;
    // Without a document there is nothing to lay out, so the result is an empty value of the type
    // the caller will unpack.
    const auto document = input.value(QStringLiteral("configure")).value<std::shared_ptr<CustomControlsDocument>>();
    if (!document)
        return html ? QVariant(QString()) : QVariant::fromValue(QList<std::shared_ptr<TSShapeElement>>());

    CodeGenerator generator;
    generator.m_contentType = type;
    // A group size below 1 cannot be walked: such a document counts as ungrouped.
    // Beyond the most teams a sport has, a hand-made file is cut back as
    // the sport screen cuts it back.
    const qint64 groupedBy = std::min(document->groupedBy(), CustomControlsFile::mostTeams);
    // Division by the group size and the walk over groups further down happen only when this flag
    // is set, so it also guards against a size of zero.
    generator.m_isGrouped = document->isGrouped() && groupedBy >= 1;
    generator.m_scoreCard = input.value(QStringLiteral("scoreCard")).value<std::shared_ptr<CustomScoreCard>>();
    const QVariant macros = input.value(QStringLiteral("macros"));
    // The exact type check matters because canConvert alone would also accept other types, such as
    // a string list. When the check fails, m_macros stays unset and the page has no macro bar.
    if (macros.canConvert<QVariantList>() && macros.typeId() == QMetaType::QVariantList) {
        QList<std::shared_ptr<TSSportsMacro>> list;
        for (const QVariant& item : macros.toList())
            list.append(item.value<std::shared_ptr<TSSportsMacro>>());
        // Entries that failed to convert remain in the list as null, which keeps macro positions
        // intact. Clocks are looked up by name, so null ones can simply be dropped below.
        generator.m_macros = list;
    }
    for (const QVariant& item : input.value(QStringLiteral("clocks")).toList())
        if (auto timer = item.value<std::shared_ptr<TSTimer>>())
            generator.m_clocks.append(timer);

    // A negative count becomes 0, and the upper bound limits the loops over teams.
    const qint64 teams = std::clamp<qint64>(document->numberOfTeams(), 0, CustomControlsFile::mostTeams);
    QList<qint64> groups;
    if (generator.m_isGrouped && group < 0) {
        // Counts a partly filled last group too: 7 teams in groups of 3 give groups 0, 1 and 2,
        // since 2 * 3 is still below 7.
        for (qint64 g = 0; g * groupedBy < teams; ++g)
            groups.append(g);
    } else {
        // A single pass: an ungrouped sport with a negative group is laid out as group 0, whose
        // slots then cover all its teams.
        groups.append(group < 1 ? 0 : group);
    }
    // A grouped sport gets the full number of slots in each group, even the last. With 7 teams in
    // groups of 3, group 2 covers indices 6, 7 and 8, and the lookups supply fallbacks for indices
    // the score card does not have.
    const qint64 slotCount = generator.m_isGrouped ? groupedBy : teams;
    const qint64 stride = groupedBy >= 1 ? groupedBy : 1;

    if (!html) {
        QList<TemplateGroup> tree;
        for (const qint64 g : groups) {
            TemplateGroup node;
            for (qint64 t = 0; t < slotCount; ++t) {
                // Turns group and slot into an index across the whole sport: group 1, slot 2 with
                // a stride of 3 is team 5.
                const qint64 T = stride * g + t;
                auto team = TemplateTree::makeTeam(generator.teamName(T), T);
                for (const auto& control : document->teamControls()) {
                    if (!control)
                        continue;
                    const QString key = control->key();
                    // Score names carry the one-based team number, so team index 3 with key
                    // "fouls" is "4_fouls". In a grouped sport this is also the form clockValue
                    // looks for.
                    const QString name = n(T + 1) + QLatin1Char('_') + key;
                    // Only numbers and clocks become team scores; possession and horn controls of
                    // a team add nothing to the template.
                    if (control->controlType() == CustomControlType::number)
                        team->scores.append(TemplateTree::makeScore(controlLabel(key), name, generator.controlValue(kTeam, T, key)));
                    else if (control->controlType() == CustomControlType::clock)
                        team->scores.append(TemplateTree::makeScore(controlLabel(key), name, generator.clockValue(T, key)));
                }
                node.teams.append(team);
            }
            for (const auto& control : document->gameControls()) {
                if (!control)
                    continue;
                const QString key = control->key();
                // Game scores are numbered by group instead of by team, so the first group's
                // "period" is "1_period".
                const QString name = n(g + 1) + QLatin1Char('_') + key;
                switch (control->controlType()) {
                case CustomControlType::number:
                    node.gameScores.append(TemplateTree::makeScore(controlLabel(key), name, generator.controlValue(kGame, g, key)));
                    break;
                case CustomControlType::clock:
                    node.gameScores.append(TemplateTree::makeScore(controlLabel(key), name, generator.clockValue(g, key)));
                    break;
                case CustomControlType::possession:
                    node.gameScores.append(TemplateTree::makeSwitch(controlLabel(key), name));
                    break;
                case CustomControlType::horn: break;
                }
            }
            tree.append(node);
        }
        // The tree only collects names and values; turning it into shapes is left to
        // layoutTemplate.
        return QVariant::fromValue(TemplateTree::layoutTemplate(tree));
    }

    // Navigation: one button per whole group, and "All".
    const qint64 whole = generator.m_isGrouped ? teams / groupedBy : 0;
    QString buttons;
    if (whole >= 2) {
        // Exactly -1 marks "All" as the selected page; for another negative group it remains a
        // link, although all groups are shown.
        buttons = group == -1 ? QStringLiteral("<button class=\"selectedButton\">All</button>")
                              : QStringLiteral("<button onclick=\"location.href=window.location.origin+'/html/custom'\">All</button>");
        for (qint64 f = 1; f <= whole; ++f) {
            // The button number f is one-based and group is zero-based, hence the offset: group 1
            // selects "Group 2". The link's query also carries the one-based number.
            if (f == group + 1)
                buttons += QStringLiteral(" <button class=\"selectedButton\">Group ") + n(f) + QStringLiteral("</button> ");
            else
                buttons += QStringLiteral(" <button onclick=\"location.href=window.location.origin+'/html/custom?group=") + n(f) +
                           QStringLiteral("'\">Group ") + n(f) + QStringLiteral("</button> ");
        }
    }
    QString page = QString::fromLatin1(kPageHead);
    // The New Game button passes the group on as received, zero-based, so the page for all groups
    // calls newGame(-1).
    page += QStringLiteral("<div class=\"allContent\">\n\t<div class='headerContainer'>\n\t\t<div class=\"header\">Scoreboard</div>\n"
                           "\t\t<div class=\"headerNavigation\">") +
            buttons +
            QStringLiteral("</div>\n\t\t<div class=\"refresh\">\n\t\t\t<button onclick=\"location.reload()\" style=\"margin-right: 20px;\">"
                           "Refresh</button>\n\t\t\t<button onclick=\"newGame(") +
            n(group) + QStringLiteral(")\">New Game</button>\n\t\t</div>\n\t</div>\r\r");

    QStringList groupTexts;
    for (const qint64 g : groups) {
        QStringList teamTexts;
        for (qint64 t = 0; t < slotCount; ++t) {
            const qint64 T = stride * g + t;
            QString team = QStringLiteral("<div class=\"Grid-cell\">\n\t<div class=\"Grid-container\">\n\t\t");
            // The input's id and the setTeamName call share the sport-wide index, so ids stay
            // distinct when several groups are on one page. Key code 13 is Enter, so only that key
            // submits the name.
            team += QStringLiteral("<input type=\"text\" value=\"") + e(generator.teamName(T)) + QStringLiteral("\" id=\"team") + n(T) +
                    QStringLiteral("Name\" class=\"teamName\" onkeydown=\"if(event.keyCode==13){setTeamName(") + n(T) +
                    QStringLiteral(");}\">\r");
            team += QStringLiteral("\n\t\t<div class=\"fullTable\">\n\t\t\t<div class=\"tableRow\">");
            for (const auto& control : document->teamControls())
                if (control)
                    team += QStringLiteral("<div class=\"tableCell\">") + generator.controlHTML(*control, kTeam, T) + QStringLiteral("</div>");
            team += QStringLiteral("\t\t\t</div>\n\t\t</div> <!-- table -->\n\t</div>\n</div> <!-- Grid-cell -->\r");
            teamTexts << team;
        }
        QString game;
        // Game controls are repeated for each group and use the group number as their index, which
        // selects that group's entry in the game properties.
        for (const auto& control : document->gameControls())
            if (control)
                game += QStringLiteral("<div class=\"Grid-cell\">") + generator.controlHTML(*control, kGame, g) + QStringLiteral("</div>");
        groupTexts << QStringLiteral("<div class=\"Grid\">\n\t") + teamTexts.join(QLatin1Char('\r')) +
                          QStringLiteral("\n</div>\n<div class=\"Grid-container\">\n\t<div class=\"Grid\">\n\t") + game +
                          QStringLiteral("\n\t</div>\n</div>\r");
    }
    page += groupTexts.join(QLatin1Char('\r'));
    // Macros appear only on the page for a negative group; the page of a single group leaves the
    // bar out.
    page += QStringLiteral("\r\r") + (group < 0 ? generator.macroBar() : QString()) + QStringLiteral("\r\r\n\t</div>\n</body></html>");
    return page;
}

// Defines a member of TSHTMLGenerator here, next to the generator it forwards to. The group index
// is handed on unchanged, so it follows the same zero-based, negative-for-all convention.
QString TSHTMLGenerator::htmlForCustomController(const QVariantMap& scores, qint64 groupIndex)
{
    return CodeGenerator::htmlBodyFor(scores, groupIndex);
}
