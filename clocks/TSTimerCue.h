#pragma once

#include "TSCue.h"

#include <functional>
#include <memory>
#include <mutex>

class TSClock;

// A cue that starts, stops, resets or resets and starts one clock of the
// clock module (action 7, 8, 9 or 10), named by the clock's uuid; the
// module carries it out (TSClockController::timerCueDidFire). The clock is
// found again by uuid after a reload and held weakly.
// XML: the cue's element, named "TSTimerCue", with the attribute timerUUID.
class TSTimerCue : public TSCue, public TSPlaylistChildItem, public TSUserInputFacilitating {
    TS_OBJECT(TSTimerCue, TSCue)
public:
    TSUndoManager* undoManager() const override { return TSCue::undoManager(); }
    std::shared_ptr<TSCueParentNode> parentNode() const override { return TSCue::parentNode(); }
    void setParentNode(const std::shared_ptr<TSCueParentNode>& node) override { TSCue::setParentNode(node); }

    enum : int { actionStart = 7, actionStop = 8, actionReset = 9, actionResetStart = 10 };

    // Named "Timer", no clock, action 7.
    TSTimerCue();
    ~TSTimerCue() override;
    static std::shared_ptr<TSTimerCue> initWithTimer(const std::shared_ptr<TSClock>& clock);
    static std::shared_ptr<TSTimerCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSTimerCue>(node); }
    static std::shared_ptr<TSTimerCue> initWithPasteboardPropertyList(const QVariant& list, const QString& type)
    {
        return TSCue::initWithPasteboardPropertyList<TSTimerCue>(list, type);
    }

    QString timerUUID() const;
    void setTimerUUID(const QString& uuid);
    // The clock, looked up in the clock module by uuid when not held.
    std::shared_ptr<TSClock> timer() const;
    // Also takes the clock's uuid; the same clock again changes nothing.
    void setTimer(const std::shared_ptr<TSClock>& clock);

    // The clock's name once it is found, else the cue's own name.
    QString displayName() const override;
    QString description() const;

    // The timer input view, bound to this cue; null until the slide editor
    // has registered it.
    QWidget* inputController() override;
    using InputControllerFactory = std::function<QWidget*(const std::shared_ptr<TSTimerCue>&)>;
    static void setInputControllerFactory(InputControllerFactory factory);

    QString iconImageName() const override { return QStringLiteral("TBClocks"); }
    QString tableViewIconName() const override { return iconImageName(); }
    bool isSelectable() const override { return true; }
    QString filePath() const override { return QString(); }

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.timerCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSTimerCue>(); }
    void copyPropertiesFrom(const TSCue& source) override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    // The XML class and the slide's rule: a timer cue replaces one of the same clock.
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSTimerCue>& keys);

    mutable std::mutex m_mutex;
    QString m_timerUUID = QStringLiteral("");
    mutable std::weak_ptr<TSClock> m_timer;
};
