#pragma once

#include "MLBBatter.h"
#include "MLBPitcher.h"
#include "MLBRecordSupport.h"
#include "TSObject.h"

#include <memory>

// One person of a club, joining the person's batter line and pitcher line.
class MLBPlayer : public TSObject {
    TS_OBJECT(MLBPlayer, TSObject)
public:
    MLBPlayer() = default;
    // From "id", "first", "last" and "pos".
    explicit MLBPlayer(const MLBAttributes& attributes);

    MLB_TEXT_ACCESSORS(playerID, setPlayerID)
    MLB_TEXT_ACCESSORS(firstName, setFirstName)
    MLB_TEXT_ACCESSORS(lastName, setLastName)
    MLB_TEXT_ACCESSORS(position, setPosition)
    MLB_TEXT_ACCESSORS(number, setNumber)
    // Stores the full name only; setName() also splits it.
    MLB_TEXT_ACCESSORS(name_display_first_last, setName_display_first_last)
    virtual std::shared_ptr<MLBBatter> hitting() const { return m_hitting; }
    virtual void setHitting(const std::shared_ptr<MLBBatter>& value) { m_hitting = value; }
    virtual std::shared_ptr<MLBPitcher> pitching() const { return m_pitching; }
    virtual void setPitching(const std::shared_ptr<MLBPitcher>& value) { m_pitching = value; }

    // Stores the full name and, when it has two or more words, takes the
    // first word as first name and the rest as last name.
    virtual void setName(const MLBText& fullName);

private:
    static void registerKeys(TSKeyRegistrar<MLBPlayer>& keys);

    MLBText m_playerID;
    MLBText m_firstName;
    MLBText m_lastName;
    MLBText m_position;
    MLBText m_number;
    MLBText m_name_display_first_last;
    std::shared_ptr<MLBBatter> m_hitting;
    std::shared_ptr<MLBPitcher> m_pitching;
};
