#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <optional>

// One running penalty of a player: the player's number, the remaining time as
// clock text, and the identifier of the count-down timer that runs it.
class TSPlayerPenalty : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSPlayerPenalty, TSObject)
public:
    TSPlayerPenalty(); // "0", "0" and a new timer identifier

    static std::shared_ptr<TSPlayerPenalty> penaltyForPlayerNumber(const QString& playerNumber,
                                                                   const QString& timeValue);
    // Never raises: a node that is not an element gives the defaults.
    static std::shared_ptr<TSPlayerPenalty> initWithTSXMLNode(const TSXMLNode& node);
    static void registerXMLClass();

    static QStringList properties();

    std::optional<QString> playerNumber() const { return m_playerNumber; }
    void setPlayerNumber(const std::optional<QString>& playerNumber);
    std::optional<QString> timeValue() const { return m_timeValue; }
    void setTimeValue(const std::optional<QString>& timeValue);
    std::optional<QString> clockUUID() const { return m_clockUUID; }
    void setClockUUID(const std::optional<QString>& clockUUID);

    QString tsXMLClassName() const override { return QStringLiteral("TSPlayerPenalty"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<TSPlayerPenalty>& keys);

    std::optional<QString> m_playerNumber;
    std::optional<QString> m_timeValue;
    std::optional<QString> m_clockUUID;
};
