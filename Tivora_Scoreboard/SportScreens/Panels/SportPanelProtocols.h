#pragma once

#include <QList>
#include <QString>

#include <memory>

class ButtonViewController;
class TeamViewController;
class TSSportsData;
class TSTimer;
class QWidget;

// What a number display asks to show its value.
class NumberDisplayDelegate {
public:
    virtual ~NumberDisplayDelegate() = default;
    virtual QString displayString(qint64 value, const QString& key) = 0;
};

// Where a number display reads its value and limits, and writes changes.
class NumberDisplayDataSource {
public:
    virtual ~NumberDisplayDataSource() = default;
    virtual void setIntegerValue(qint64 value, const QString& key) = 0;
    virtual qint64 integerValue(const QString& key) = 0;
    virtual qint64 minimumValue(const QString& key) = 0;
    virtual qint64 maximumValue(const QString& key) = 0;
};

// The number display's source with text values as well (the at-bat control).
class StringAndNumberDisplayDataSource {
public:
    virtual ~StringAndNumberDisplayDataSource() = default;
    virtual void setIntegerValue(qint64 value, const QString& key) = 0;
    virtual qint64 integerValue(const QString& key) = 0;
    virtual void setStringValue(const QString& value, const QString& key) = 0;
    virtual QString stringValue(const QString& key) = 0;
};

// A control of a panel that can refresh itself from its source.
class UpdateControlValueProtocol {
public:
    virtual ~UpdateControlValueProtocol() = default;
    virtual void updateValue() = 0;
    virtual QWidget* view() = 0;
};

// What a push-button control reports.
class ButtonViewControllerProtocol {
public:
    virtual ~ButtonViewControllerProtocol() = default;
    virtual void buttonPressed(ButtonViewController* button) = 0;
};

// The team panels' view of the sport screen: values by key for the panel's team.
class TeamViewControllerDataSource {
public:
    virtual ~TeamViewControllerDataSource() = default;
    virtual void teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value, const QString& key) = 0;
    virtual void teamViewSetStringValueForKey(TeamViewController* teamView, const QString& value, const QString& key) = 0;
    virtual qint64 teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key) = 0;
    virtual QString teamViewStringValueForKey(TeamViewController* teamView, const QString& key) = 0;
    virtual qint64 maxIntegerForKey(const QString& key) = 0;
    virtual qint64 minIntegerForKey(const QString& key) = 0;
};

// The game panel's view of the sport screen: game values by key.
class GameViewControllerDataSource {
public:
    virtual ~GameViewControllerDataSource() = default;
    virtual void setIntegerValue(qint64 value, const QString& key) = 0;
    virtual qint64 integerValueForKey(const QString& key) = 0;
    virtual void setStringValue(const QString& value, const QString& key) = 0;
    virtual QString getStringValueForKey(const QString& key) = 0;
    virtual QList<qint64> getIntegerValuesForAllTeams(const QString& key) = 0;
    virtual qint64 minIntegerForKey(const QString& key) = 0;
    virtual qint64 maxIntegerForKey(const QString& key) = 0;
};

// The game panel's view of the sport screen: clocks, horn and settings.
class GameViewControllerDelegate {
public:
    virtual ~GameViewControllerDelegate() = default;
    virtual void toggleClocks() = 0;
    virtual void toggleTimeOutClock() = 0;
    virtual void toggleAuxClock() = 0;
    virtual void resetGameClockOnMain() = 0;
    virtual void resetTimeOutClockOnMain() = 0;
    virtual void resetAuxClockOnMain() = 0;
    virtual std::shared_ptr<TSTimer> gameClock() const = 0;
    virtual std::shared_ptr<TSTimer> timeOutClock() const = 0;
    virtual std::shared_ptr<TSTimer> auxClock() const = 0;
    virtual void setHorn(bool on) = 0;
    virtual std::shared_ptr<TSSportsData> sportsData() const = 0;
};
