#pragma once

#include "TSDocument.h"
#include "TSIndexSet.h"
#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

class TSCue;
class TSDisplaySlide;
class TSTimelineHighlightCue;

// Receives nothing from the timeline; kept for its owner.
class TSTimelineDelegate {
public:
    virtual ~TSTimelineDelegate() = default;
};

// The timeline of a presentation: time cues laid out in time, media tracks
// (URLs or path strings), duration, offset, loop flag and the selected track.
// It is a stored description only: nothing advances through it. Edits are
// undoable on the document's undo manager; without a document nothing is
// registered.
class TSTimeline : public TSObject, public TSXMLSerializing, public std::enable_shared_from_this<TSTimeline> {
    TS_OBJECT(TSTimeline, TSObject)
public:
    using CueList = QList<std::shared_ptr<TSCue>>;
    using HighlightList = QList<std::shared_ptr<TSTimelineHighlightCue>>;

    TSTimeline();
    ~TSTimeline() override;
    // Raises "Invalid Node Kind" for a node that is not an element and
    // "Missing ivarName" for a child without tsXMLIvarName and tsXMLClassName.
    static std::shared_ptr<TSTimeline> initWithTSXMLNode(const TSXMLNode& node);

    bool loop() const { return m_loop; }
    void setLoop(bool loop);
    float unitOfMeasure() const { return m_unitOfMeasure; }
    void setUnitOfMeasure(float unit) { m_unitOfMeasure = unit; }
    TSTimelineDelegate* delegate() const { return m_delegate; }
    void setDelegate(TSTimelineDelegate* delegate) { m_delegate = delegate; }
    double duration() const { return m_duration; }
    void setDuration(double duration);
    // Sets the duration with notification and no undo.
    void adjustDuration(double duration);
    double timeOffset() const { return m_timeOffset; }
    void setTimeOffset(double offset);
    qint64 selectedMediaTrackIndex() const { return m_selectedMediaTrackIndex; }
    void setSelectedMediaTrackIndex(qint64 index);

    std::shared_ptr<TSDocument> document() const { return m_document.lock(); }
    // Also makes it the parent document of every time cue.
    void setDocument(const std::shared_ptr<TSDocument>& document);
    TSUndoManager* undoManager() const;

    CueList timeCues() const { return m_timeCues; }
    void setTimeCues(const CueList& cues);
    qsizetype countOfTimeCues() const { return m_timeCues.size(); }
    std::shared_ptr<TSCue> objectInTimeCuesAtIndex(qsizetype index) const { return m_timeCues.value(index); }
    // Empty indexes append.
    void insertTimeCues(const CueList& cues, const TSIndexSet& indexes = TSIndexSet());
    void removeTimeCuesAtIndexes(const TSIndexSet& indexes);
    void removeAllCues();
    // Removes, without undo, every time cue that stands for one of the slides.
    void removeCuesAssociatedToSlides(const QList<std::shared_ptr<TSDisplaySlide>>& slides);

    bool hasHighlightCues() const { return m_hasHighlightCues; }
    HighlightList highlightCues() const { return m_highlightCues; }
    void setHighlightCues(const HighlightList& cues);
    qsizetype countOfHighlightCues() const { return m_highlightCues.size(); }
    std::shared_ptr<TSTimelineHighlightCue> objectInHighlightCuesAtIndex(qsizetype index) const { return m_highlightCues.value(index); }
    void insertHighlightCues(const HighlightList& cues, const TSIndexSet& indexes);
    void removeHighlightCuesAtIndexes(const TSIndexSet& indexes);

    QVariantList mediaTracks() const { return m_mediaTracks; }
    void setMediaTracks(const QVariantList& tracks);
    qsizetype countOfMediaTracks() const { return m_mediaTracks.size(); }
    QVariant objectInMediaTracksAtIndex(qsizetype index) const { return m_mediaTracks.value(index); }
    void insertMediaTracks(const QVariantList& tracks, const TSIndexSet& indexes = TSIndexSet());
    void removeMediaTracksAtIndexes(const TSIndexSet& indexes);

    void setNilValueForKey(const QString& key) override;

    QStringList attachedMediaPaths() const;
    void updateMediaFilePaths(const QVariantList& changes);

    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    static QStringList XMLChildKeys() { return {QStringLiteral("timeCues"), QStringLiteral("mediaTracks")}; }
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSTimeline>& keys);
    void _setLoop(bool loop);
    void _setDuration(double duration);
    void _setTimeOffset(double offset);
    void _setSelectedMediaTrackIndex(qint64 index);
    void _setTimeCues(const CueList& cues);
    void _setHighlightCues(const HighlightList& cues, bool present);
    void _setMediaTracks(const QVariantList& tracks);
    void _insertTimeCues(const CueList& cues, const TSIndexSet& indexes);
    void _removeTimeCuesAtIndexes(const TSIndexSet& indexes);

    bool m_loop = false;
    float m_unitOfMeasure = 0;
    TSTimelineDelegate* m_delegate = nullptr;
    double m_duration = 0;
    double m_timeOffset = 0;
    CueList m_timeCues;
    QVariantList m_mediaTracks;
    HighlightList m_highlightCues;
    bool m_hasHighlightCues = false;
    qint64 m_selectedMediaTrackIndex = 0;
    std::weak_ptr<TSDocument> m_document;
};
