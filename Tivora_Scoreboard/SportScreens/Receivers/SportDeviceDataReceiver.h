#pragma once

#include <QString>
#include <QtGlobal>

// How a scoreboard-controller decoder reaches the sport screen that owns it.
// The decoder holds the screen as a non-owning pointer and calls these on the
// thread that delivered the controller's frame (the main thread for serial
// devices, the socket's queue for network ones); an implementation moves its
// panel work to the main thread itself and never blocks waiting for it.
//
// Each "...IfNeedsUpdate" operation compares the new value with the one shown
// and does nothing when they are equal. Texts may be empty.
//
// Players and teams: team 0 is the home team (team one), 1 the guest team
// (team two); player slots count from 1.
class SportDeviceDataReceiver {
public:
    virtual ~SportDeviceDataReceiver() = default;

    // Clocks: the game clock, the shot clock, the auxiliary clock and the
    // time-out clock, each as the controller shows it.
    virtual void setGameTimeIfNeedsUpdate(const QString& time) = 0;
    virtual void setShotClockIfNeedsUpdate(const QString& time) = 0;
    virtual void setAuxTimeIfNeedsUpdate(const QString& time) = 0;
    virtual void setTimeOutTimeIfNeedsUpdate(const QString& time) = 0;

    virtual void setPeriodIfNeedsUpdate(const QString& period) = 0;

    // Only a two-team generic score card takes these (baseball: its own card).
    virtual void setTeamOneScoreIfNeedsUpdate(const QString& score) = 0;
    virtual void setTeamTwoScoreIfNeedsUpdate(const QString& score) = 0;
    virtual void setTeamOneTimeOutsIfNeedsUpdate(const QString& timeOuts) = 0;
    virtual void setTeamTwoTimeOutsIfNeedsUpdate(const QString& timeOuts) = 0;
    virtual void setTeamOneNameIfNeedsUpdate(const QString& name) = 0;
    virtual void setTeamTwoNameIfNeedsUpdate(const QString& name) = 0;

    // True sounds the horn, false stops it.
    virtual void setHornIfNeedsUpdate(bool on) = 0;

    // False: team one has possession, true: team two. The volleyball screen
    // reads it the other way round (true: team one serves).
    virtual void setTeamPossessionIfNeedsUpdate(bool teamTwo) = 0;
    // No team has possession.
    virtual void clearTeamPossessionIfNeedsUpdate() = 0;
    // Sets the possession unconditionally: a negative value clears it, 0 is
    // team one, 1 team two. Returns the value as text.
    virtual QString setPossession(qint64 possession) = 0;

    // The radar speed; a blank text (one space or empty) is ignored while the
    // screen holds the last speed.
    virtual void setRadarIfNeedsUpdate(const QString& speed) = 0;
    // True when the operator holds the last radar speed on the display.
    virtual bool holdRadarSpeed() const = 0;
};
