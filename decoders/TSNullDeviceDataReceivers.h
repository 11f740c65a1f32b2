/*
 * Gives decoders do-nothing receivers, so that code pushing decoded values can hold a reference
 * and call it without testing a pointer each time. Each class overrides its interface's setters
 * with empty bodies and hands out one shared object through instance(). The classes add no data
 * members, so nothing sent to them is kept and one object can serve several decoders at once. A
 * decoder picks a null receiver for each interface it uses: the general one and its sport's own
 * are chosen separately.
 */
#pragma once

// Receivers that ignore everything: what a decoder pushes to while no screen
// (or a screen of another sport) is attached.

#include "BaseballDeviceDataReceiver.h"
#include "BasketballDeviceDataReceiver.h"
#include "FootballDeviceDataReceiver.h"
#include "LacrosseDeviceDataReceiver.h"
#include "SoccerDeviceDataReceiver.h"
#include "SportDeviceDataReceiver.h"
#include "VolleyballDeviceDataReceiver.h"

// Takes the values the sports have in common. Two of its methods return something, so they need a
// harmless answer as well as an empty body.
class TSNullSportDeviceDataReceiver final : public SportDeviceDataReceiver {
public:
    // Returns a reference to an object that lives until the program ends. Callers need no null
    // check and must not delete it.
    static TSNullSportDeviceDataReceiver& instance()
    {
        // Built on the first call, which C++ makes thread-safe, so it does not depend on the order
        // in which other statics are set up. As the function is defined inside the class it is
        // inline, and source files including this header share the one object.
        static TSNullSportDeviceDataReceiver receiver;
        return receiver;
    }
    // The parameters stay unnamed because none is read, which also avoids unused-parameter
    // warnings.
    void setGameTimeIfNeedsUpdate(const QString&) override {}
    void setShotClockIfNeedsUpdate(const QString&) override {}
    void setAuxTimeIfNeedsUpdate(const QString&) override {}
    void setTimeOutTimeIfNeedsUpdate(const QString&) override {}
    void setPeriodIfNeedsUpdate(const QString&) override {}
    void setTeamOneScoreIfNeedsUpdate(const QString&) override {}
    void setTeamTwoScoreIfNeedsUpdate(const QString&) override {}
    void setTeamOneTimeOutsIfNeedsUpdate(const QString&) override {}
    void setTeamTwoTimeOutsIfNeedsUpdate(const QString&) override {}
    void setTeamOneNameIfNeedsUpdate(const QString&) override {}
    void setTeamTwoNameIfNeedsUpdate(const QString&) override {}
    void setHornIfNeedsUpdate(bool) override {}
    void setTeamPossessionIfNeedsUpdate(bool) override {}
    void clearTeamPossessionIfNeedsUpdate() override {}
    // Gives the number back as text, so 2 returns "2", and a caller that goes on to use the result
    // still gets a filled string.
    QString setPossession(qint64 possession) override { return QString::number(possession); }
    void setRadarIfNeedsUpdate(const QString&) override {}
    // A constant answer: no speed is stored here, so there is nothing to hold.
    bool holdRadarSpeed() const override { return false; }
};

// A pure virtual setter added to the interface needs an empty body here too, or the static object
// in instance() no longer compiles.
class TSNullBasketballDeviceDataReceiver final : public BasketballDeviceDataReceiver {
public:
    static TSNullBasketballDeviceDataReceiver& instance()
    {
        static TSNullBasketballDeviceDataReceiver receiver;
        return receiver;
    }
    void setTeamOneFoulsIfNeedsUpdate(qint64) override {}
    void setTeamTwoFoulsIfNeedsUpdate(qint64) override {}
    void setTeamOneFoulsStringIfNeedsUpdate(const QString&) override {}
    void setTeamTwoFoulsStringIfNeedsUpdate(const QString&) override {}
    void setTeamOneBonus1IfNeedsUpdate(bool) override {}
    void setTeamOneBonus2IfNeedsUpdate(bool) override {}
    void setTeamTwoBonus1IfNeedsUpdate(bool) override {}
    void setTeamTwoBonus2IfNeedsUpdate(bool) override {}
    void setPlayerNumber(int, const QString&, int) override {}
    void setPlayerNumberIfNeedsUpdate(int, int, qint64) override {}
    void setPlayerPointsIfNeedsUpdate(int, int, qint64) override {}
    void setPlayerFoulsIfNeedsUpdate(int, int, qint64) override {}
    void setPlayerNumberStringIfNeedsUpdate(int, int, const QString&) override {}
    void setPlayerPointsStringIfNeedsUpdate(int, int, const QString&) override {}
    void setPlayerFoulsStringIfNeedsUpdate(int, int, const QString&) override {}
    // Both overloads are overridden together. With just one of them here, the other would be
    // hidden from calls made through this class.
    void setLastPlayerNumber(const QString&, const QString&) override {}
    void setLastPlayerNumber(const QString&, const QString&, const QString&) override {}
};

class TSNullVolleyballDeviceDataReceiver final : public VolleyballDeviceDataReceiver {
public:
    static TSNullVolleyballDeviceDataReceiver& instance()
    {
        static TSNullVolleyballDeviceDataReceiver receiver;
        return receiver;
    }
    void setCurrentSet(qint64) override {}
    void setTeamOneGamesWon(const QString&) override {}
    void setTeamTwoGamesWon(const QString&) override {}
    // The text is dropped without being parsed and the index without a range check, so no argument
    // can make this fail.
    void setTeamOneSetScore(int, const QString&) override {}
    void setTeamTwoSetScore(int, const QString&) override {}
    void setPlayerNumberIfNeedsUpdate(int, int, qint64) override {}
    void setPlayerKillsIfNeedsUpdate(int, int, qint64) override {}
    void setPlayerDigsIfNeedsUpdate(int, int, qint64) override {}
    void setPlayerAcesIfNeedsUpdate(int, int, qint64) override {}
    void setPlayerNumberStringIfNeedsUpdate(int, int, const QString&) override {}
    void setPlayerUserDefine1IfNeedsUpdate(int, int, const QString&) override {}
    void setPlayerUserDefine2IfNeedsUpdate(int, int, const QString&) override {}
};

class TSNullBaseballDeviceDataReceiver final : public BaseballDeviceDataReceiver {
public:
    static TSNullBaseballDeviceDataReceiver& instance()
    {
        static TSNullBaseballDeviceDataReceiver receiver;
        return receiver;
    }
    void setInningIfNeedsUpdate(const QString&) override {}
    void setBallsIfNeedsUpdate(const QString&) override {}
    void setStrikesIfNeedsUpdate(const QString&) override {}
    void setOutsIfNeedsUpdate(const QString&) override {}
    void setTeamOneHitsIfNeedsUpdate(const QString&) override {}
    void setTeamTwoHitsIfNeedsUpdate(const QString&) override {}
    void setTeamOneErrorsIfNeedsUpdate(const QString&) override {}
    void setTeamTwoErrorsIfNeedsUpdate(const QString&) override {}
    void setAtBatIfNeedsUpdate(qint64) override {}
    void setStringValue(const QString&, qint64, qint64) override {}
};

class TSNullLacrosseDeviceDataReceiver final : public LacrosseDeviceDataReceiver {
public:
    static TSNullLacrosseDeviceDataReceiver& instance()
    {
        static TSNullLacrosseDeviceDataReceiver receiver;
        return receiver;
    }
    void maybeSetTeamOneShotsOnGoal(const QString&) override {}
    void maybeSetTeamTwoShotsOnGoal(const QString&) override {}
    void maybeSetTeamOneSaves(const QString&) override {}
    void maybeSetTeamTwoSaves(const QString&) override {}
    void maybeSetPenaltyNumber(int, int, const QString&) override {}
    void maybeSetPenaltyTime(int, int, const QString&) override {}
};

class TSNullFootballDeviceDataReceiver final : public FootballDeviceDataReceiver {
public:
    static TSNullFootballDeviceDataReceiver& instance()
    {
        static TSNullFootballDeviceDataReceiver receiver;
        return receiver;
    }
    void setDownIfNeedsUpdate(const QString&) override {}
    void setToGoIfNeedsUpdate(const QString&) override {}
    void setBallLocationIfNeedsUpdate(const QString&) override {}
};

// What soccer() in the soccer decoder returns when no receiver is attached, or when the attached
// one is not a SoccerDeviceDataReceiver. Clock, score and period take another path, through
// receiver(), and do not pass through here.
class TSNullSoccerDeviceDataReceiver final : public SoccerDeviceDataReceiver {
public:
    static TSNullSoccerDeviceDataReceiver& instance()
    {
        static TSNullSoccerDeviceDataReceiver receiver;
        return receiver;
    }
    // The soccer counts are plain numbers, not text, so a decoder must settle on a number for an
    // unreadable field before it calls.
    void setTeamOneShotsOnGoalIfNeedsUpdate(qint64) override {}
    void setTeamTwoShotsOnGoalIfNeedsUpdate(qint64) override {}
    void setTeamOneSavesIfNeedsUpdate(qint64) override {}
    void setTeamTwoSavesIfNeedsUpdate(qint64) override {}
    void setTeamOneCornerKickIfNeedsUpdate(qint64) override {}
    void setTeamTwoCornerKickIfNeedsUpdate(qint64) override {}
};
