#pragma once

#include "TSCue.h"

#include <QFont>
#include <QImage>
#include <QSizeF>

// A slide's go-to-next timer: after duration seconds the next slide (or,
// with loopToBeginning, the first) follows. A slide holds at most one.
class TSSlideTimerCue : public TSCue {
    TS_OBJECT(TSSlideTimerCue, TSCue)
public:
    TSSlideTimerCue();
    ~TSSlideTimerCue() override;

    double duration() const { return m_duration; }
    // Undoable ("TS_GO_TO_NEXT").
    void setDuration(double seconds);
    bool loopToBeginning() const { return m_loopToBeginning; }
    // Undoable ("TS_GO_TO_NEXT").
    void setLoopToBeginning(bool loop);

    // The icon's text, the duration with one decimal and three dots ("5.0...").
    QString iconText() const;
    // The text's width plus 20, plus 18 more with the loop; 18 high.
    QSizeF iconSize() const;
    // The drawn icon: the text, the count-down picture, then the loop
    // picture on a white square when looping.
    QImage iconImage() const override;

    // A copy is a new timer cue with the same duration and loop only.
    std::shared_ptr<TSCue> copy() const override;
    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSSlideTimerCue>(); }

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSSlideTimerCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSSlideTimerCue>(node); }
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSSlideTimerCue>& keys);
    void _setDuration(double seconds);
    void _setLoopToBeginning(bool loop);
    QFont iconFont() const;

    bool m_loopToBeginning = false;
    double m_duration = 0;
};
