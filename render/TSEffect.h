#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

// An effect variable as the application offers it: numeric (type 0 and 1)
// or a colour (type 2).
class TSEffectVariable {
public:
    int type = 0;
    double value = 0;
    QColor color;
    QString name;
};

class TSEffectMode {
public:
    QString name;
    QList<std::shared_ptr<TSEffectVariable>> variables;
};

// One of the engine's effects: identity, texts, modes and variables.
class TSEffect {
public:
    QString UUID;
    QString displayName;
    QString effectDescription;
    std::shared_ptr<TSEffectMode> selectedMode;
    QList<std::shared_ptr<TSEffectMode>> effectModes;
    QList<std::shared_ptr<TSEffectVariable>> effectVariables;
};
