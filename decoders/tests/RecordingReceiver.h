/*
 * Turns what a decoder sends into text that a test can compare. A setter reduces its arguments to
 * a string and goes through record(), recordName() or player() into one list behind a mutex; the
 * search methods take a copy of that list through calls() and look in it by name. A football frame
 * goes into the list as hex and, unchanged, into a second list. No value is compared with an
 * earlier one, so a repeated call is recorded again, whatever IfNeedsUpdate in its name suggests.
 * The record grows until clear() empties it.
 */
#pragma once

// A sport screen stand-in for decoder tests: it answers every receiver
// interface and records each call, in order, as "<name>=<value>" (or "<name>"
// for calls without a value) under the operation's full name, for example
// "setGameTimeIfNeedsUpdate=12:34", "setHomePlayer3PointsIfNeedsUpdate=12",
// "setTeamTwoSet2Score=25", "maybeSetT1P2Number=23",
// "setLastPlayerNumber:foul:=12|3", "setStringValue:forInning:forTeamIndex:=2|7|0".

#include "BaseballDeviceDataReceiver.h"
#include "BasketballDeviceDataReceiver.h"
#include "FootballDeviceDataReceiver.h"
#include "LacrosseDeviceDataReceiver.h"
#include "SoccerDeviceDataReceiver.h"
#include "SportDeviceDataReceiver.h"
#include "StatCrewSerialReceiver.h"
#include "VolleyballDeviceDataReceiver.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>

// Calls made through any of the base interfaces land in the same list, so their order across
// interfaces can be checked too. The mutex member makes the class impossible to copy; hand it on
// by reference or pointer.
class RecordingReceiver : public SportDeviceDataReceiver,
                          public BasketballDeviceDataReceiver,
                          public VolleyballDeviceDataReceiver,
                          public BaseballDeviceDataReceiver,
                          public LacrosseDeviceDataReceiver,
                          public FootballDeviceDataReceiver,
                          public SoccerDeviceDataReceiver,
                          public StatCrewSerialReceiver {
public:
    // Every call so far, in order.
    QStringList calls() const
    {
        // The copy is made while the lock is held, so a caller can walk the result while another
        // thread goes on recording, and later calls don't show up in it. The methods that search
        // by name rely on this and take no lock themselves; std::mutex must not be locked twice by
        // one thread.
        std::lock_guard lock(m_lock);
        return m_calls;
    }
    void clear()
    {
        // Both lists are emptied under one lock, so a frame arriving at the same moment ends up in
        // both or in neither. holdRadar keeps its setting.
        std::lock_guard lock(m_lock);
        m_calls.clear();
        m_footballData.clear();
    }
    bool isEmpty() const { return calls().isEmpty(); }
    // The values of every call of name, in order.
    QStringList values(const QString& name) const
    {
        QStringList result;
        // The equals sign is part of the prefix. Without it a search for
        // "setLastPlayerNumber:foul:" would also pick up
        // "setLastPlayerNumber:foul:points:=12|3|04".
        const QString prefix = name + QLatin1Char('=');
        for (const QString& call : calls()) {
            // A call recorded without a value adds a null text, so count() and has() still see it.
            if (call == name)
                result.append(QString());
            else if (call.startsWith(prefix))
                result.append(call.mid(prefix.size()));
        }
        return result;
    }
    // Counts through values(), so the name has to match in full, colons included, as in
    // "setPlayerNumber:value:team:".
    int count(const QString& name) const { return int(values(name).size()); }
    bool has(const QString& name) const { return count(name) > 0; }
    // The value of the last call of name; a null text when there was none.
    QString last(const QString& name) const
    {
        // In Qt a null text compares equal to an empty one, so the result alone can't tell a call
        // that didn't come from one with an empty value. Use has() or values() where that matters.
        const QStringList all = values(name);
        return all.isEmpty() ? QString() : all.last();
    }
    // Calls whose name contains part.
    QStringList callsContaining(const QString& part) const
    {
        QStringList result;
        for (const QString& call : calls()) {
            // Takes the text before the first equals sign, or the whole entry if it has none.
            // "Score" therefore finds "setTeamOneScoreIfNeedsUpdate=45" but not a call that merely
            // carries that word in its value.
            if (call.section(QLatin1Char('='), 0, 0).contains(part))
                result.append(call);
        }
        return result;
    }
    // Stat Crew football frames received.
    QList<QByteArray> footballData() const
    {
        // Hands out a copy with the bytes as they came; the same frames stand as hex in calls().
        std::lock_guard lock(m_lock);
        return m_footballData;
    }

    // The answer of holdRadarSpeed().
    bool holdRadar = false;

    // SportDeviceDataReceiver
    void setGameTimeIfNeedsUpdate(const QString& v) override { record("setGameTimeIfNeedsUpdate", v); }
    void setShotClockIfNeedsUpdate(const QString& v) override { record("setShotClockIfNeedsUpdate", v); }
    void setAuxTimeIfNeedsUpdate(const QString& v) override { record("setAuxTimeIfNeedsUpdate", v); }
    void setTimeOutTimeIfNeedsUpdate(const QString& v) override { record("setTimeOutTimeIfNeedsUpdate", v); }
    void setPeriodIfNeedsUpdate(const QString& v) override { record("setPeriodIfNeedsUpdate", v); }
    void setTeamOneScoreIfNeedsUpdate(const QString& v) override { record("setTeamOneScoreIfNeedsUpdate", v); }
    void setTeamTwoScoreIfNeedsUpdate(const QString& v) override { record("setTeamTwoScoreIfNeedsUpdate", v); }
    void setTeamOneTimeOutsIfNeedsUpdate(const QString& v) override { record("setTeamOneTimeOutsIfNeedsUpdate", v); }
    void setTeamTwoTimeOutsIfNeedsUpdate(const QString& v) override { record("setTeamTwoTimeOutsIfNeedsUpdate", v); }
    void setTeamOneNameIfNeedsUpdate(const QString& v) override { record("setTeamOneNameIfNeedsUpdate", v); }
    void setTeamTwoNameIfNeedsUpdate(const QString& v) override { record("setTeamTwoNameIfNeedsUpdate", v); }
    void setHornIfNeedsUpdate(bool v) override { record("setHornIfNeedsUpdate", flag(v)); }
    // Just the flag is stored. In the decoder tests false goes with team one and true with team
    // two.
    void setTeamPossessionIfNeedsUpdate(bool v) override { record("setTeamPossessionIfNeedsUpdate", flag(v)); }
    // Stored without an equals sign, so a test asks for it with has() or compares the bare name.
    void clearTeamPossessionIfNeedsUpdate() override { recordName("clearTeamPossessionIfNeedsUpdate"); }
    QString setPossession(qint64 v) override
    {
        // The recorded text and the answer are the same: 1 is stored as "setPossession=1" and
        // returned as "1".
        record("setPossession", QString::number(v));
        return QString::number(v);
    }
    void setRadarIfNeedsUpdate(const QString& v) override { record("setRadarIfNeedsUpdate", v); }
    // Leaves no entry in the record. The field is read without the lock, so set it before another
    // thread begins to call in.
    bool holdRadarSpeed() const override { return holdRadar; }

    // BasketballDeviceDataReceiver
    void setTeamOneFoulsIfNeedsUpdate(qint64 v) override { record("setTeamOneFoulsIfNeedsUpdate", QString::number(v)); }
    void setTeamTwoFoulsIfNeedsUpdate(qint64 v) override { record("setTeamTwoFoulsIfNeedsUpdate", QString::number(v)); }
    // The text variants are recorded under names of their own, so a test can see whether a decoder
    // sent a number or a string, which may hold a leading zero or a space.
    void setTeamOneFoulsStringIfNeedsUpdate(const QString& v) override { record("setTeamOneFoulsStringIfNeedsUpdate", v); }
    void setTeamTwoFoulsStringIfNeedsUpdate(const QString& v) override { record("setTeamTwoFoulsStringIfNeedsUpdate", v); }
    void setTeamOneBonus1IfNeedsUpdate(bool v) override { record("setTeamOneBonus1IfNeedsUpdate", flag(v)); }
    void setTeamOneBonus2IfNeedsUpdate(bool v) override { record("setTeamOneBonus2IfNeedsUpdate", flag(v)); }
    void setTeamTwoBonus1IfNeedsUpdate(bool v) override { record("setTeamTwoBonus1IfNeedsUpdate", flag(v)); }
    void setTeamTwoBonus2IfNeedsUpdate(bool v) override { record("setTeamTwoBonus2IfNeedsUpdate", flag(v)); }
    void setPlayerNumber(int slot, const QString& v, int team) override
    {
        // Slot comes first and team last here, while the player setters below take team first.
        // Slot 2, number 12, team 0 is stored as "2|12|0".
        record("setPlayerNumber:value:team:", QStringLiteral("%1|%2|%3").arg(slot).arg(v).arg(team));
    }
    // Team and slot become part of the name through player(), so each slot can be looked up by
    // itself.
    void setPlayerNumberIfNeedsUpdate(int team, int slot, qint64 v) override { player(team, slot, "Number", QString::number(v)); }
    void setPlayerPointsIfNeedsUpdate(int team, int slot, qint64 v) override { player(team, slot, "Points", QString::number(v)); }
    void setPlayerFoulsIfNeedsUpdate(int team, int slot, qint64 v) override { player(team, slot, "Fouls", QString::number(v)); }
    void setPlayerNumberStringIfNeedsUpdate(int team, int slot, const QString& v) override { player(team, slot, "NumberString", v); }
    void setPlayerPointsStringIfNeedsUpdate(int team, int slot, const QString& v) override { player(team, slot, "PointsString", v); }
    void setPlayerFoulsStringIfNeedsUpdate(int team, int slot, const QString& v) override { player(team, slot, "FoulsString", v); }
    void setLastPlayerNumber(const QString& n, const QString& f) override
    {
        record("setLastPlayerNumber:foul:", n + QLatin1Char('|') + f);
    }
    void setLastPlayerNumber(const QString& n, const QString& f, const QString& p) override
    {
        // The extra "points:" in the name keeps this overload apart from the one with two
        // arguments.
        record("setLastPlayerNumber:foul:points:", n + QLatin1Char('|') + f + QLatin1Char('|') + p);
    }

    // VolleyballDeviceDataReceiver
    void setCurrentSet(qint64 v) override { record("setCurrentSet", QString::number(v)); }
    void setTeamOneGamesWon(const QString& v) override { record("setTeamOneGamesWon", v); }
    void setTeamTwoGamesWon(const QString& v) override { record("setTeamTwoGamesWon", v); }
    // The set number goes into the name: set 2 with 25 is stored as "setTeamOneSet2Score=25".
    void setTeamOneSetScore(int set, const QString& v) override { record(QStringLiteral("setTeamOneSet%1Score").arg(set), v); }
    void setTeamTwoSetScore(int set, const QString& v) override { record(QStringLiteral("setTeamTwoSet%1Score").arg(set), v); }
    void setPlayerKillsIfNeedsUpdate(int team, int slot, qint64 v) override { player(team, slot, "Kills", QString::number(v)); }
    void setPlayerDigsIfNeedsUpdate(int team, int slot, qint64 v) override { player(team, slot, "Digs", QString::number(v)); }
    void setPlayerAcesIfNeedsUpdate(int team, int slot, qint64 v) override { player(team, slot, "Aces", QString::number(v)); }
    void setPlayerUserDefine1IfNeedsUpdate(int team, int slot, const QString& v) override { player(team, slot, "UserDefine1", v); }
    void setPlayerUserDefine2IfNeedsUpdate(int team, int slot, const QString& v) override { player(team, slot, "UserDefine2", v); }

    // BaseballDeviceDataReceiver
    void setInningIfNeedsUpdate(const QString& v) override { record("setInningIfNeedsUpdate", v); }
    void setBallsIfNeedsUpdate(const QString& v) override { record("setBallsIfNeedsUpdate", v); }
    void setStrikesIfNeedsUpdate(const QString& v) override { record("setStrikesIfNeedsUpdate", v); }
    void setOutsIfNeedsUpdate(const QString& v) override { record("setOutsIfNeedsUpdate", v); }
    void setTeamOneHitsIfNeedsUpdate(const QString& v) override { record("setTeamOneHitsIfNeedsUpdate", v); }
    void setTeamTwoHitsIfNeedsUpdate(const QString& v) override { record("setTeamTwoHitsIfNeedsUpdate", v); }
    void setTeamOneErrorsIfNeedsUpdate(const QString& v) override { record("setTeamOneErrorsIfNeedsUpdate", v); }
    void setTeamTwoErrorsIfNeedsUpdate(const QString& v) override { record("setTeamTwoErrorsIfNeedsUpdate", v); }
    void setAtBatIfNeedsUpdate(qint64 v) override { record("setAtBatIfNeedsUpdate", QString::number(v)); }
    void setStringValue(const QString& runs, qint64 inning, qint64 team) override
    {
        // The runs stay text, so an inning without a value can be seen: " |3|0" is a space for
        // inning 3 of team index 0.
        record("setStringValue:forInning:forTeamIndex:", QStringLiteral("%1|%2|%3").arg(runs).arg(inning).arg(team));
    }

    // LacrosseDeviceDataReceiver
    void maybeSetTeamOneShotsOnGoal(const QString& v) override { record("maybeSetTeamOneShotsOnGoal", v); }
    void maybeSetTeamTwoShotsOnGoal(const QString& v) override { record("maybeSetTeamTwoShotsOnGoal", v); }
    void maybeSetTeamOneSaves(const QString& v) override { record("maybeSetTeamOneSaves", v); }
    void maybeSetTeamTwoSaves(const QString& v) override { record("maybeSetTeamTwoSaves", v); }
    void maybeSetPenaltyNumber(int team, int slot, const QString& v) override
    {
        // The team is printed as passed, with no mapping to Home or Guest: team 1, slot 2 gives
        // "maybeSetT1P2Number".
        record(QStringLiteral("maybeSetT%1P%2Number").arg(team).arg(slot), v);
    }
    void maybeSetPenaltyTime(int team, int slot, const QString& v) override
    {
        record(QStringLiteral("maybeSetT%1P%2Time").arg(team).arg(slot), v);
    }

    // FootballDeviceDataReceiver
    void setDownIfNeedsUpdate(const QString& v) override { record("setDownIfNeedsUpdate", v); }
    void setToGoIfNeedsUpdate(const QString& v) override { record("setToGoIfNeedsUpdate", v); }
    void setBallLocationIfNeedsUpdate(const QString& v) override { record("setBallLocationIfNeedsUpdate", v); }

    // SoccerDeviceDataReceiver
    void setTeamOneShotsOnGoalIfNeedsUpdate(qint64 v) override { record("setTeamOneShotsOnGoalIfNeedsUpdate", QString::number(v)); }
    void setTeamTwoShotsOnGoalIfNeedsUpdate(qint64 v) override { record("setTeamTwoShotsOnGoalIfNeedsUpdate", QString::number(v)); }
    void setTeamOneSavesIfNeedsUpdate(qint64 v) override { record("setTeamOneSavesIfNeedsUpdate", QString::number(v)); }
    void setTeamTwoSavesIfNeedsUpdate(qint64 v) override { record("setTeamTwoSavesIfNeedsUpdate", QString::number(v)); }
    void setTeamOneCornerKickIfNeedsUpdate(qint64 v) override { record("setTeamOneCornerKickIfNeedsUpdate", QString::number(v)); }
    void setTeamTwoCornerKickIfNeedsUpdate(qint64 v) override { record("setTeamTwoCornerKickIfNeedsUpdate", QString::number(v)); }

    // StatCrewSerialReceiver
    void parseFootballData(const QByteArray& frame) override
    {
        // Locks once for both lists, which keeps them in step. It appends directly instead of
        // calling record(), which would lock the same mutex a second time.
        std::lock_guard lock(m_lock);
        // Hex keeps the entry readable whatever bytes the frame holds: 01 A0 becomes "01a0".
        m_calls.append(QStringLiteral("parseFootballData=") + QString::fromLatin1(frame.toHex()));
        m_footballData.append(frame);
    }

private:
    static QString flag(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
    void record(const QString& name, const QString& value)
    {
        // Locks for itself, so a caller must not hold m_lock already. An empty value still leaves
        // the equals sign: "name=".
        std::lock_guard lock(m_lock);
        m_calls.append(name + QLatin1Char('=') + value);
    }
    void recordName(const QString& name)
    {
        std::lock_guard lock(m_lock);
        m_calls.append(name);
    }
    // set<Home|Guest>Player<N><Field>IfNeedsUpdate.
    void player(int team, int slot, const char* field, const QString& value)
    {
        // Team 0 is Home and any other number is Guest. The arg() calls fill the markers in rising
        // order, so their order matters: team 1, slot 5, "Points" and "2" give
        // "setGuestPlayer5PointsIfNeedsUpdate=2".
        record(QStringLiteral("set%1Player%2%3IfNeedsUpdate")
                   .arg(team == 0 ? QStringLiteral("Home") : QStringLiteral("Guest"))
                   .arg(slot)
                   .arg(QLatin1String(field)),
               value);
    }

    // Guards m_calls and m_footballData. It is mutable because the const query methods have to
    // lock it as well.
    mutable std::mutex m_lock;
    QStringList m_calls;
    QList<QByteArray> m_footballData;
};
