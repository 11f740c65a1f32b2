/*
 * Builds the text boxes and dots of a scoreboard template and computes where they stand. The make
 * functions create elements with provisional positions near the origin; a caller collects them
 * into groups, and layoutTemplate then moves them to their final places. A pen position (x, y) is
 * carried from group to group, while a growing rectangle of the current row tells where the next
 * column or row begins. The elements are returned in group order, with a group's teams before its
 * game values.
 */
#include "TemplateTree.h"

#include "TSAttributedString.h"
#include "TSRect3D.h"
#include "TSShapeElement.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"

#include <QFont>
#include <QFontDatabase>
#include <QRectF>

#include <algorithm>

namespace {

constexpr double kTextWidth = 300;
constexpr double kTextHeight = 60;
constexpr double kFontSize = 48;
constexpr double kDotGap = 8;
constexpr double kGap = 20;
// Used twice: for a dot's side as a share of the text height (30 of 60), and for its radius as a
// share of its width (15 of 30).
constexpr double kDotFactor = 0.5;
constexpr double kDotPlacement = 0.75;

// Cocoa's union: an empty rectangle adds nothing.
QRectF unite(const QRectF& a, const QRectF& b)
{
    // If both are empty the result is b, so an empty row rectangle is replaced by the first
    // element placed in it.
    if (a.width() <= 0 || a.height() <= 0)
        return b;
    if (b.width() <= 0 || b.height() <= 0)
        return a;
    return a.united(b);
}

void moveTo(const std::shared_ptr<TSShapeElement>& element, double x, double y)
{
    // The change is made on a copy and then set, so another holder of the old rectangle object
    // does not move along. An element without a position starts from a default rectangle.
    auto position = element->position() ? element->position()->copy() : std::make_shared<TSRect3D>();
    position->setX(x);
    position->setY(y);
    element->setPosition(position);
}

QRectF frame(const std::shared_ptr<TSShapeElement>& element)
{
    return element->position() ? element->position()->rect() : QRectF();
}

// The label at (x, y), the value right after it; the rectangle of both.
QRectF placeSideBySide(const TemplateScore& score, double x, double y)
{
    moveTo(score.label, x, y);
    const QRectF label = frame(score.label);
    // The value takes over the label's top and starts at its right edge: a 300 wide label at x = 0
    // puts the value at 300, and the rectangle of both is 600 wide.
    moveTo(score.score, label.x() + label.width(), label.y());
    return unite(label, frame(score.score));
}

// x and y are the pen, read and updated: on entry the group's top left corner, on return x = 0 and
// y 20 below the group. The group's elements are appended to the list.
void layoutGroup(const TemplateGroup& group, bool manyGroups, double& x, double& y,
                 QList<std::shared_ptr<TSShapeElement>>& elements)
{
    QRectF row(x, y, 0, 0);
    // With several groups, all teams of a group share one line. A single group gets half as many
    // columns as teams, at most 4: 8 teams give 4 columns, 12 teams also 4. The minimum of 1 keeps
    // the modulo below from dividing by zero.
    qsizetype columns = manyGroups ? group.teams.size() : std::min<qsizetype>(group.teams.size() / 2, 4);
    if (columns < 1)
        columns = 1;
    qsizetype p = 0;
    for (const auto& team : group.teams) {
        ++p;
        moveTo(team->name, x, y);
        row = unite(row, frame(team->name));
        y = frame(team->name).bottom();
        for (const auto& score : team->scores) {
            row = unite(row, placeSideBySide(*score, x, y));
            y = frame(score->score).bottom();
        }
        // The first team never ends a line, even with one column, so two teams stand side by side.
        // With 600 wide teams the second starts at x = 620, back at the row's top.
        if (p > 1 && p % columns == 0) {
            x = row.left();
            row = QRectF(x, y, 0, 0);
        } else {
            x = row.right() + kGap;
            y = row.top();
        }
    }
    // After a full line the row is an empty rectangle at the start of the next one; after a
    // partial line its bottom is that of the tallest team in it. Either way the game values start
    // below the teams, at the left edge.
    x = row.left();
    y = row.bottom();
    p = 0;
    for (const auto& node : group.gameScores) {
        ++p;
        double right = 0;
        if (auto score = std::dynamic_pointer_cast<TemplateScore>(node)) {
            row = unite(row, placeSideBySide(*score, x, y));
            right = frame(score->score).right();
        } else if (auto toggle = std::dynamic_pointer_cast<TemplateSwitch>(node)) {
            moveTo(toggle->label, x, y);
            const QRectF label = frame(toggle->label);
            const QRectF dot = frame(toggle->left);
            // Three quarters of the spare height lie above the dot: with a 60 high label at y = 0
            // and a 30 high dot, dotY is 22.5. The dots then start at x = 308 and 346 for a label
            // from 0 to 300.
            const double dotY = label.y() + kDotPlacement * (label.height() - dot.height());
            moveTo(toggle->left, label.x() + label.width() + kDotGap, dotY);
            moveTo(toggle->right, frame(toggle->left).right() + kDotGap, dotY);
            row = unite(row, unite(label, frame(toggle->right)));
            y = frame(toggle->right).bottom();
            // Counts a second label width instead of the dots' real extent, so a switch takes as
            // much width as a score row: 600 for a 300 wide label.
            right = label.right() + label.width();
        }
        if (p > 1 && p % columns == 0) {
            x = row.left();
            y = row.bottom();
        } else {
            x = right + kGap;
        }
    }
    x = 0;
    // A group without any elements still moves the pen down by the gap.
    y = row.bottom() + kGap;
    for (const auto& team : group.teams)
        elements += team->shapes();
    for (const auto& node : group.gameScores)
        elements += node->shapes();
}

} // namespace

QList<std::shared_ptr<TSShapeElement>> TemplateScore::shapes() const { return {label, score}; }

QList<std::shared_ptr<TSShapeElement>> TemplateTeam::shapes() const
{
    QList<std::shared_ptr<TSShapeElement>> list{name};
    for (const auto& item : scores)
        list += item->shapes();
    return list;
}

QList<std::shared_ptr<TSShapeElement>> TemplateSwitch::shapes() const { return {label, left, right}; }

namespace TemplateTree {

std::shared_ptr<TSTextElement> makeTextElement(const QString& text, int alignment, const QColor& color, double width)
{
    auto element = std::make_shared<TSTextElement>();
    element->setPosition(std::make_shared<TSRect3D>(0, 0, 0, width, kTextHeight));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(kFontSize);
    TSParagraphStyle paragraph;
    // Alignment values other than 1 and 2 fall back to left.
    paragraph.alignment = alignment == 1 ? TSTextAlignment::Right
                          : alignment == 2 ? TSTextAlignment::Center
                                           : TSTextAlignment::Left;
    const QVariantMap attributes{{TSTextAttributeName::font, font},
                                 {TSTextAttributeName::foregroundColor, color},
                                 {TSTextAttributeName::paragraphStyle, QVariant::fromValue(paragraph)}};
    element->setTextStorage(TSAttributedString(text, attributes));
    return element;
}

std::shared_ptr<TemplateTeam> makeTeam(const QString& name, qint64 teamIndex)
{
    auto team = std::make_shared<TemplateTeam>();
    // The double width makes the name span a label and its value, which are 300 wide each.
    team->name = makeTextElement(name, 2, Qt::white, 2 * kTextWidth);
    team->name->setFillColor(Qt::darkGray);
    team->name->setDrawingFill(true);
    team->name->setDrawingStroke(true);
    // The index counts from 0 and the name from 1: index 0 gives "1_name".
    team->name->setDisplayName(QString::number(teamIndex + 1) + QStringLiteral("_name"));
    return team;
}

std::shared_ptr<TemplateScore> makeScore(const QString& label, const QString& name, const QString& value)
{
    auto score = std::make_shared<TemplateScore>();
    score->label = makeTextElement(label + QLatin1Char(':'), 1, Qt::lightGray, kTextWidth);
    score->score = makeTextElement(value, 0, Qt::white, kTextWidth);
    moveTo(score->score, kTextWidth + kGap, 0);
    // The given name goes to the value element alone; the label gets none here.
    score->score->setDisplayName(name);
    return score;
}

std::shared_ptr<TemplateSwitch> makeSwitch(const QString& label, const QString& name)
{
    auto toggle = std::make_shared<TemplateSwitch>();
    toggle->label = makeTextElement(label + QLatin1Char(':'), 1, Qt::lightGray, kTextWidth);
    const double side = kTextHeight * kDotFactor;
    auto position = std::make_shared<TSRect3D>(kTextWidth, 0, 0, side, side);
    toggle->left = makeSwitchDot(position, name + QStringLiteral("[0]"));
    // The second dot needs a rectangle of its own: moving the shared one would shift the first
    // dot's as well. Until the layout runs, the dots touch, at x = 300 and 330.
    auto second = position->copy();
    second->setX(position->x() + position->width());
    toggle->right = makeSwitchDot(second, name + QStringLiteral("[1]"));
    return toggle;
}

std::shared_ptr<TSShapeElement> makeSwitchDot(const std::shared_ptr<TSRect3D>& position, const QString& name)
{
    auto dot = std::make_shared<TSShapeElement>();
    dot->setPosition(position);
    dot->setBezelRadius(position->width() * kDotFactor);
    dot->setFillColor(Qt::white);
    dot->setDrawingFill(true);
    dot->setDisplayName(name);
    return dot;
}

QList<std::shared_ptr<TSShapeElement>> layoutTemplate(const QList<TemplateGroup>& groups)
{
    // Both are declared outside the loop because layoutGroup leaves in them where the next group
    // begins.
    double x = 0;
    double y = 0;
    QList<std::shared_ptr<TSShapeElement>> elements;
    for (const TemplateGroup& group : groups)
        layoutGroup(group, groups.size() > 1, x, y, elements);
    return elements;
}

} // namespace TemplateTree
