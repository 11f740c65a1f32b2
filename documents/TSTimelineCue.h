#pragma once

#include "TSCue.h"

#include <QList>
#include <QString>

#include <memory>

class TSDisplaySlide;

// A time cue that stands for one slide of the document (by UUID, and weakly
// by the slide itself when made for it) and carries highlight times on the
// time-stamp scale. A change of its time stamp, undo and redo included,
// moves every highlight time by the same amount.
class TSTimelineCue : public TSCue {
    TS_OBJECT(TSTimelineCue, TSCue)
public:
    TSTimelineCue();
    ~TSTimelineCue() override;
    static std::shared_ptr<TSTimelineCue> initWithRepresentedObject(const std::shared_ptr<TSDisplaySlide>& slide);

    QString representedObjectUUID() const;
    void setRepresentedObjectUUID(const QString& uuid);
    std::shared_ptr<TSDisplaySlide> representedObject() const { return m_representedObject.lock(); }
    // A different slide: kept weakly, its UUID taken.
    void setRepresentedObject(const std::shared_ptr<TSDisplaySlide>& slide);
    qint64 slideIndex() const { return m_slideIndex; }
    void setSlideIndex(qint64 index) { m_slideIndex = index; }

    QList<double> highlightTimes() const;
    qsizetype countOfHighlightTimes() const { return highlightTimes().size(); }
    // Undoable (named) single edits.
    void addHighlightTimesObject(double time);
    void insertObjectInHighlightTimesAtIndex(double time, qsizetype index);
    void removeObjectFromHighlightTimesAtIndex(qsizetype index);
    // Plain edits (no undo); indexes outside the list are ignored.
    void insertHighlightTimesAtIndexes(const QList<double>& times, const TSIndexSet& indexes);
    void removeHighlightTimesAtIndexes(const TSIndexSet& indexes);
    void removeHighlightTimesObject(double time);
    void replaceObjectInHighlightTimesAtIndex(qsizetype index, double time);

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSTimelineCue>(); }
    void copyPropertiesFrom(const TSCue& source) override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.timelineCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSTimelineCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSTimelineCue>(node); }
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    void _insertHighlightTime(double time, qsizetype index);
    void _removeHighlightTime(qsizetype index);
    void shiftHighlightTimes(double delta);

    mutable std::mutex m_mutex; // the UUID and the times are read from other threads
    QString m_representedObjectUUID;
    std::weak_ptr<TSDisplaySlide> m_representedObject;
    qint64 m_slideIndex = 0;
    QList<double> m_highlightTimes;
    TSObservation m_timeStampObservation;
};

// A cue that marks one highlight of the timeline by index; its time is the time stamp.
class TSTimelineHighlightCue : public TSCue {
    TS_OBJECT(TSTimelineHighlightCue, TSCue)
public:
    TSTimelineHighlightCue();
    ~TSTimelineHighlightCue() override;
    static std::shared_ptr<TSTimelineHighlightCue> highlightCueAtIndex(quint64 index, double time);

    quint64 highlightIndex() const { return m_highlightIndex; }
    void setHighlightIndex(quint64 index) { m_highlightIndex = index; }

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSTimelineHighlightCue>(); }
    void copyPropertiesFrom(const TSCue& source) override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.timelineHighlightCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSTimelineHighlightCue> initWithTSXMLNode(const TSXMLNode& node)
    {
        return readCue<TSTimelineHighlightCue>(node);
    }
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    quint64 m_highlightIndex = 0;
};
