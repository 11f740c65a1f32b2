#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QString>

#include <array>
#include <atomic>
#include <memory>

class TSTimer;

// The display style of one time component (hours, minutes, seconds, fraction).
enum class TSTimeComponentStyle : int {
    none = 0,
    oneDigit = 1,
    twoDigits = 2,
    oneDigitHideZero = 3,
    twoDigitsHideZero = 4,
};

// A raw value 0..4 as a style; nothing for any other number.
std::optional<TSTimeComponentStyle> TSTimeComponentStyleFromRaw(qint64 raw);

// Turns a signed number of seconds into a clock's text ("20:00", "1:05",
// "45.3", "-1:15.5"), by one style per component. The style fields may be
// read from any thread while the main thread changes them.
class TSTimeFormatter : public TSObject,
                        public TSXMLSerializing,
                        public std::enable_shared_from_this<TSTimeFormatter> {
    TS_OBJECT(TSTimeFormatter, TSObject)
public:
    // The XML attribute names, in writing order.
    static const std::array<QString, 6>& TSTimeFormatterAttribute();

    TSTimeFormatter();
    TSTimeFormatter(TSTimeComponentStyle hourFormat, TSTimeComponentStyle minuteFormat,
                    TSTimeComponentStyle secondFormat, TSTimeComponentStyle millisecondFormat,
                    bool inputIsWallClockTime);
    ~TSTimeFormatter() override;

    TSTimeComponentStyle hourFormat() const { return TSTimeComponentStyle(m_hourFormat.load()); }
    TSTimeComponentStyle minuteFormat() const { return TSTimeComponentStyle(m_minuteFormat.load()); }
    TSTimeComponentStyle secondFormat() const { return TSTimeComponentStyle(m_secondFormat.load()); }
    TSTimeComponentStyle millisecondFormat() const { return TSTimeComponentStyle(m_millisecondFormat.load()); }
    bool inputIsWallClockTime() const { return m_inputIsWallClockTime.load(); }
    bool inputIs24HourTime() const { return m_inputIs24HourTime.load(); }

    // Undoable through the parent timer's document; a changed value updates
    // the parent's description.
    void setHourFormat(TSTimeComponentStyle style);
    void setMinuteFormat(TSTimeComponentStyle style);
    void setSecondFormat(TSTimeComponentStyle style);
    void setMillisecondFormat(TSTimeComponentStyle style);
    void setInputIsWallClockTime(bool value);
    void setInputIs24HourTime(bool value);

    std::shared_ptr<TSTimer> parent() const { return m_parent.lock(); }
    void setParent(const std::weak_ptr<TSTimer>& parent) { m_parent = parent; }

    QString stringFromSeconds(double seconds) const;

    struct Components {
        qint64 hours = 0;
        qint64 minutes = 0;
        qint64 seconds = 0;
        qint64 milliseconds = 0;
        bool operator==(const Components&) const = default;
    };
    Components componentsFromSeconds(double seconds) const;

    // XML: element "TSClocks.TSTimeFormatter" with the six attributes.
    QString tsXMLClassName() const override { return QStringLiteral("TSClocks.TSTimeFormatter"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSTimeFormatter> initWithTSXMLNode(const TSXMLNode& node);

private:
    static void registerKeys(TSKeyRegistrar<TSTimeFormatter>& keys);
    void changeStyle(const QString& key, std::atomic<int>& field, TSTimeComponentStyle style,
                     void (TSTimeFormatter::*setter)(TSTimeComponentStyle));
    void changeFlag(const QString& key, std::atomic<bool>& field, bool value, void (TSTimeFormatter::*setter)(bool));
    class TSUndoManager* undoManager() const;

    std::atomic<int> m_hourFormat{int(TSTimeComponentStyle::twoDigits)};
    std::atomic<int> m_minuteFormat{int(TSTimeComponentStyle::twoDigits)};
    std::atomic<int> m_secondFormat{int(TSTimeComponentStyle::twoDigits)};
    std::atomic<int> m_millisecondFormat{int(TSTimeComponentStyle::twoDigits)};
    std::atomic<bool> m_inputIsWallClockTime{false};
    std::atomic<bool> m_inputIs24HourTime{false};
    std::weak_ptr<TSTimer> m_parent;
};
