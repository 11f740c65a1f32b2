#pragma once

#include "TSObject.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One node of an advertisement play report read from the ad log: the top
// node holds the days, a day its files (by full path), a file its plays (by
// time of day). A play's duration is whole seconds; a file's the sum of its
// plays.
class TSAdReport : public TSObject {
    TS_OBJECT(TSAdReport, TSObject)
public:
    TSAdReport() = default;

    // The top node of the report of the log; an unreadable log (missing,
    // not UTF-8) gives an empty top node. Reading stops at the first empty line.
    static std::shared_ptr<TSAdReport> reportFromFile(const std::optional<QString>& path);
    static std::shared_ptr<TSAdReport> reportWithTitle(const QString& title);

    // Adds one log line ("date time AM,path,duration") below this node; lines
    // with fewer fields are skipped.
    void handleLineEntry(const QString& line);
    // The first child with that title (isNew false), or a new node with it,
    // not yet added (isNew true).
    std::shared_ptr<TSAdReport> childForTitle(const QString& title, bool* isNew) const;
    void addChild(const std::shared_ptr<TSAdReport>& child);
    void increaseDurationBy(qint64 seconds);

    bool isRoot() const { return m_isRoot; }
    void setIsRoot(bool on) { changeValueForKey(QStringLiteral("isRoot"), m_isRoot, on); }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { changeValueForKey(QStringLiteral("title"), m_title, title); }
    QList<std::shared_ptr<TSAdReport>> children() const { return m_children; }
    void setChildren(const QList<std::shared_ptr<TSAdReport>>& children)
    {
        changeValueForKey(QStringLiteral("children"), m_children, children);
    }
    qint64 duration() const { return m_duration; }
    void setDuration(qint64 seconds) { changeValueForKey(QStringLiteral("duration"), m_duration, seconds); }

    // The file name of a file node; the title of days and plays.
    QString titleString() const;
    // "H:MM:SS"; a day sums its files.
    QString durationString() const;
    QString impressionString() const;
    // Plays below this node; the top node also counts its days.
    qint64 numberOfChildren() const;
    qint64 count() const { return m_children.size(); }
    bool leaf() const { return m_children.isEmpty(); }
    QString description() const;

private:
    static void registerKeys(TSKeyRegistrar<TSAdReport>& keys);

    bool m_isRoot = false;
    QString m_title;
    QList<std::shared_ptr<TSAdReport>> m_children;
    qint64 m_duration = 0;
};
