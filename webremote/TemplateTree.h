#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class TSRect3D;
class TSShapeElement;
class TSTextElement;

// The tree a generated scoreboard template is built from: per group its
// teams (name and score rows) and its game values; each node owns new
// slide elements until layoutTemplate hands them out.
class TemplateElement {
public:
    virtual ~TemplateElement() = default;
    virtual QList<std::shared_ptr<TSShapeElement>> shapes() const { return {}; }
};

class TemplateScore : public TemplateElement {
public:
    std::shared_ptr<TSTextElement> label;
    std::shared_ptr<TSTextElement> score;
    QList<std::shared_ptr<TSShapeElement>> shapes() const override;
};

class TemplateTeam : public TemplateElement {
public:
    std::shared_ptr<TSTextElement> name;
    QList<std::shared_ptr<TemplateScore>> scores;
    QList<std::shared_ptr<TSShapeElement>> shapes() const override;
};

class TemplateSwitch : public TemplateElement {
public:
    std::shared_ptr<TSTextElement> label;
    std::shared_ptr<TSShapeElement> left;
    std::shared_ptr<TSShapeElement> right;
    QList<std::shared_ptr<TSShapeElement>> shapes() const override;
};

struct TemplateGroup {
    QList<std::shared_ptr<TemplateTeam>> teams;
    QList<std::shared_ptr<TemplateElement>> gameScores;
};

namespace TemplateTree {

// Alignment: 0 left, 1 right, 2 centre.
std::shared_ptr<TSTextElement> makeTextElement(const QString& text, int alignment, const QColor& color, double width);
std::shared_ptr<TemplateTeam> makeTeam(const QString& name, qint64 teamIndex);
std::shared_ptr<TemplateScore> makeScore(const QString& label, const QString& name, const QString& value);
std::shared_ptr<TemplateSwitch> makeSwitch(const QString& label, const QString& name);
std::shared_ptr<TSShapeElement> makeSwitchDot(const std::shared_ptr<TSRect3D>& position, const QString& name);
// Places the groups one below the other and answers their elements in order.
QList<std::shared_ptr<TSShapeElement>> layoutTemplate(const QList<TemplateGroup>& groups);

} // namespace TemplateTree
