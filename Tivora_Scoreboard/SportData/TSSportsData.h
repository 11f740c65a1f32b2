#pragma once

#include "TSSportsDataC.h"
#include "TSTimer.h"

// The settings record the sport screens make, read and store: the base's
// fields and the mode of the game clock.
class TSSportsData : public TSSportsDataC {
    TS_OBJECT(TSSportsData, TSSportsDataC)
public:
    TSSportsData();
    ~TSSportsData() override;

    // As the base; a "gameClockType" that is missing, no whole number or
    // outside 0 to 2 gives the count-down mode.
    static std::shared_ptr<TSSportsData> initWithTSXMLNode(const TSXMLNode& node);
    static void registerXMLClass();

    TSTimerMode gameClockType() const { return m_gameClockType; }
    void setGameClockType(TSTimerMode mode) { changeValueForKey(QStringLiteral("gameClockType"), m_gameClockType, mode); }

    QString tsXMLClassName() const override { return QStringLiteral("Tivora_Scoreboard.TSSportsData"); }
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

protected:
    void addSubclassAttributes(TSXMLElement& element) const override;

private:
    static void registerKeys(TSKeyRegistrar<TSSportsData>& keys);

    TSTimerMode m_gameClockType = TSTimerMode::countdown;
};
