#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <utility>

// One game control as the custom cue's menu lists it.
struct CustomMenuControl {
    qint64 controlType = 0; // 1 is the two-sided possession control
    QString title;
    QString key;
};

// What the custom scoreboard cue reads of the custom sport's screen to build
// its menu of data keys. The screen (a QObject) implements it; the cue holds
// it weakly.
class CustomMenuDataSource {
public:
    virtual ~CustomMenuDataSource() = default;
    // The number of team panels.
    virtual qint64 teamViewCount() const = 0;
    // The document's grouping; false without a document.
    virtual bool isGrouped() const = 0;
    // (groups, remainder): (0, 0) without a document or game controls.
    virtual std::pair<qint64, qint64> gameGroupCount() const = 0;
    // (title, key) of every team control, in order; empty without a document.
    virtual QList<QPair<QString, QString>> teamControlTitlesAndKeys() const = 0;
    // The tag of the custom team panel at index; nothing when there is none.
    virtual std::optional<qint64> teamViewTag(qint64 index) const = 0;
    // The document's game controls in order; nothing without a document.
    virtual std::optional<QList<CustomMenuControl>> gameMenuControls() const = 0;
};
