#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QDateTime>
#include <QString>

#include <memory>

class TSCue;
class TSEvent;
class TSPlaylistNode;

// Told when an event's timing changes.
class TSEventDelegate {
public:
    virtual ~TSEventDelegate();
    virtual void eventTimerNeedsUpdate(TSEvent* event) = 0;
};

// A scheduled event of a playlist node: a name, a first date, a repeat rule
// (0 once, 1 daily, 2 weekly; other values behave like once) and the cue of
// the playlist it stands for. It answers its next and last occurrence
// relative to any date. Changes of the date, the rule and the cue are
// undoable in the document of the node that holds the event.
//
// XML: an element "TSEvent" with the attributes name, documentCueUUID, date
// (local time as "year:month:day:hour:minute:second") and repeatType.
class TSEvent : public TSObject, public TSXMLSerializing, public std::enable_shared_from_this<TSEvent> {
    TS_OBJECT(TSEvent, TSObject)
public:
    enum RepeatType : qint32 { RepeatOnce = 0, RepeatDaily = 1, RepeatWeekly = 2 };

    // "New Event", repeating once, dated the current minute.
    TSEvent();
    ~TSEvent() override;
    static std::shared_ptr<TSEvent> initWithTSXMLNode(const TSXMLNode& node);

    QString name() const;
    void setName(const QString& name);
    QDateTime date() const { return m_date; }
    void setDate(const QDateTime& date);
    qint32 repeatType() const { return m_repeatType; }
    void setRepeatType(qint32 repeatType);
    QString documentCueUUID() const { return m_documentCueUUID; }
    void setDocumentCueUUID(const QString& uuid);
    std::shared_ptr<TSCue> documentCue() const { return m_documentCue.lock(); }
    void setDocumentCue(const std::shared_ptr<TSCue>& cue);
    std::shared_ptr<TSPlaylistNode> playlistParent() const { return m_playlistParent.lock(); }
    // Links the event to its node and finds its cue among the node's children.
    void setPlaylistParent(const std::shared_ptr<TSPlaylistNode>& node);
    TSEventDelegate* delegate() const { return m_delegate; }
    void setDelegate(TSEventDelegate* delegate) { m_delegate = delegate; }
    QDateTime nextTriggerTime() const { return m_nextTriggerTime; }
    void setNextTriggerTime(const QDateTime& time) { m_nextTriggerTime = time; }

    // Occurrences; an invalid date for none.
    QDateTime nextOccuringDateSinceDate(const QDateTime& date) const;
    QDateTime lastOccuringDateSinceDate(const QDateTime& date) const;

    QString serializedTime() const;
    // An invalid date unless the text has exactly six numbers.
    static QDateTime deserializedTimeFromString(const QString& text);

    QString description() const;

    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSEvent>& keys);
    class TSUndoManager* undoManager() const;
    void touchParent();
    void notifyDelegate();
    QDateTime occurrenceOnDate(const QDateTime& date) const;

    qint32 m_repeatType = RepeatOnce;
    QString m_name;
    QDateTime m_date;
    QString m_documentCueUUID;
    std::weak_ptr<TSCue> m_documentCue;
    std::weak_ptr<TSPlaylistNode> m_playlistParent;
    QDateTime m_nextTriggerTime;
    TSEventDelegate* m_delegate = nullptr;
};
