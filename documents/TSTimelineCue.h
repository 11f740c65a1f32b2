#pragma once

#include "TSCue.h"

#include <QList>
#include <QString>

#include <memory>

class TSDisplaySlide;

// A time cue that stands for one slide of the document, with highlight times
// on the time-stamp scale.
class TSTimelineCue : public TSCue {
    TS_OBJECT(TSTimelineCue, TSCue)
public:
    TSTimelineCue();
    ~TSTimelineCue() override;
    static std::shared_ptr<TSTimelineCue> initWithRepresentedObject(const std::shared_ptr<TSDisplaySlide>& slide);

    QString representedObjectUUID() const { return m_representedObjectUUID; }
    void setRepresentedObjectUUID(const QString& uuid) { m_representedObjectUUID = uuid; }
    std::shared_ptr<TSDisplaySlide> representedObject() const { return m_representedObject.lock(); }
    void setRepresentedObject(const std::shared_ptr<TSDisplaySlide>& slide);
    qint64 slideIndex() const { return m_slideIndex; }
    void setSlideIndex(qint64 index) { m_slideIndex = index; }
    QList<double> highlightTimes() const { return m_highlightTimes; }

private:
    QString m_representedObjectUUID;
    std::weak_ptr<TSDisplaySlide> m_representedObject;
    qint64 m_slideIndex = 0;
    QList<double> m_highlightTimes;
};
