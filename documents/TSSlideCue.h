#pragma once

#include "TSCue.h"

#include <memory>
#include <mutex>

class TSDisplaySlide;

// A cue that carries a whole slide of its own, with its size. Stored data:
// nothing fires it. Its name is the slide's label.
// XML: the cue's element with the attributes width and height and the
// slide's element as the child "targetSlide"; every child must name its
// property ("Missing ivarName" otherwise).
class TSSlideCue : public TSCue {
    TS_OBJECT(TSSlideCue, TSCue)
public:
    TSSlideCue();
    ~TSSlideCue() override;
    static std::shared_ptr<TSSlideCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSSlideCue>(node); }
    static std::shared_ptr<TSSlideCue> initWithPasteboardPropertyList(const QVariant& list, const QString& type)
    {
        return TSCue::initWithPasteboardPropertyList<TSSlideCue>(list, type);
    }

    qint64 width() const { return m_width; }
    void setWidth(qint64 width) { m_width = width; }
    qint64 height() const { return m_height; }
    void setHeight(qint64 height) { m_height = height; }
    // Safe from any thread.
    std::shared_ptr<TSDisplaySlide> targetSlide() const;
    void setTargetSlide(const std::shared_ptr<TSDisplaySlide>& slide);

    // The target slide's label (the stored name is not used).
    QString displayName() const override;
    QString tableViewIconName() const { return QStringLiteral("TBEditor"); }
    QImage tableViewIcon() const;
    QString filePath() const { return QString(); }

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSSlideCue>(); }
    // Copies the size and a copy of the slide, so that the two cues never
    // share one slide.
    void copyPropertiesFrom(const TSCue& source) override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSSlideCue>& keys);

    qint64 m_height = 0;
    qint64 m_width = 0;
    mutable std::mutex m_lock;
    std::shared_ptr<TSDisplaySlide> m_targetSlide;
};
