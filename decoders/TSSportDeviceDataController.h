#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "SportDeviceDataReceiver.h"
#include "TSDaktronicsRecord.h"
#include "TSDecoderLog.h"
#include "TSObject.h"

class StatCrewSerialReceiver;

class TSUserDefaults;

// The fields an operator may take over from the controller. While a flag is
// set no decoder pushes that field.
enum class TSRelinquishFlag {
    TimeOuts,
    TimeOutClock,
    TeamNames,
    Radar,
    Score,
    Period,
    Possession,
    Shots,
    Saves,
    CornerKicks,
    SetScores,
    Fouls,
    Bonus,
    Down,
    ToGo,
    BallOn,
};
inline constexpr int TSRelinquishFlagCount = int(TSRelinquishFlag::BallOn) + 1;

// The base of the per-sport decoders of scoreboard-controller and radar-gun
// frames. The sport screen with focus owns one, made by deviceForSport() for
// its sport, sets itself as the receiver and hands it the parameters of every
// raw-data command; the decoder tells the make from the parser that cut the
// frame, validates the frame and pushes its fields to the receiver.
//
// The base decodes what every sport shares (clock, period, scores, horn,
// possession, auxiliary time, radar) from All American, OES, Eversan and radar
// frames, and nothing from the other makes. Subclasses override the handlers
// of the makes they decode; the base handlers reach the validators,
// handlePeriod(), inGamePlayerStat() and the receiver through virtual calls, so
// an override takes effect inside them too.
//
// Every read of a frame position is bounds-checked: a frame shorter than the
// layout never reads past its end.
class TSSportDeviceDataController {
public:
    // The decoder follows the relinquish defaults of defaults, which must
    // outlive it.
    explicit TSSportDeviceDataController(TSUserDefaults& defaults);
    TSSportDeviceDataController();
    virtual ~TSSportDeviceDataController();
    TSSportDeviceDataController(const TSSportDeviceDataController&) = delete;
    TSSportDeviceDataController& operator=(const TSSportDeviceDataController&) = delete;

    // A new decoder for a sport mode (the TSSportMode number): baseball 1,
    // lacrosse 2 and hockey 6, soccer 3, football 4, basketball 5, volleyball
    // 8 get their own; every other mode gets the base class.
    static std::unique_ptr<TSSportDeviceDataController> deviceForSport(qint64 sportMode);
    static std::unique_ptr<TSSportDeviceDataController> deviceForSport(qint64 sportMode, TSUserDefaults& defaults);
    // The decoder class name of a sport mode.
    static QString classNameForSport(qint64 sportMode);
    virtual QString className() const { return QStringLiteral("TSSportDeviceDataController"); }

    // The make's device number, 0 to 11, or 12 for an unknown protocol name.
    enum Device {
        AllAmerican8000 = 0,
        AllAmerican9000,
        Daktronics,
        DaktronicsTV,
        ElectroMech,
        Eversan,
        FairPlayMP70,
        Jugs,
        OES,
        Scorebot,
        Stalker,
        StatCrew,
        Unknown,
    };
    static int deviceForProtocol(const QString& protocolName);

    // Decodes the frame of one raw-data command ("TSApplicationCommandParser",
    // "TSApplicationCommandRawDataParamData"); true when the make's handler
    // took the frame (a frame of another sport's layout is refused).
    bool interpretRawData(const QVariantMap& params);
    // The same with the protocol name given.
    bool interpretFrame(const QString& protocolName, const QByteArray& frame);
    // The same with the device number given.
    bool interpretDevice(int device, const QByteArray& frame);

    // Handlers: one whole frame in; true when it was decoded.
    virtual bool handleAllAmerican8000SerialMessage(const QByteArray& frame);
    virtual bool handleAllAmerican9000SerialMessage(const QByteArray& frame);
    virtual bool handleDaktronicsSerialMessage(const QByteArray& frame);
    virtual bool handleDaktronicsTVSerialMessage(const QByteArray& frame);
    virtual bool handleElectroMechSerialMessage(const QByteArray& frame);
    virtual bool handleEversanSerialMessage(const QByteArray& frame);
    virtual bool handleFairPlayMP70SerialMessage(const QByteArray& frame);
    virtual bool handleJugsSerialMessage(const QByteArray& frame);
    // The common OES step: clock, period and scores from a frame of at least
    // 11 bytes. A frame of that length whose checksum is wrong is dropped
    // (logged, false); shorter frames push nothing and give true.
    virtual bool handleOESSerialMessage(const QByteArray& frame);
    virtual bool handleScorebotNetworkMessage(const QByteArray& frame);
    virtual bool handleStalkerSerialMessage(const QByteArray& frame);
    virtual void parseLiveData(const QByteArray& frame);

    // Validators.
    virtual bool validateAllAmerican8000SerialMessage(const QByteArray& frame);
    virtual bool validateAllAmerican9000SerialMessage(const QByteArray& frame);
    virtual bool validateOESSerialMessage(const QByteArray& frame);
    virtual bool validateDaktronicsSerialMessage(const QByteArray& frame);
    virtual bool validateDaktronicsTVSerialMessage(const QByteArray& frame);
    virtual bool validateJugsSerialMessage(const QByteArray& frame);
    virtual bool validateStalkerSerialMessage(const QByteArray& frame);
    virtual bool validateScorebotNetworkMessage(const QByteArray& frame);
    // The checks of a Daktronics real-time-data frame as the parser cuts it
    // (SOH through ETB; the line sends SYN and eight "0" before SOH): SOH,
    // "004210", the start index as four digits, STX, printable text (0x20 to
    // 0x7E), EOT, two upper-case hexadecimal digits of the checksum, ETB. The
    // checksum is the sum modulo 256 of the eight "0", and of every byte from
    // SOH through EOT. The fault, or the empty text for a sound frame.
    static QString daktronicsFrameFault(const QByteArray& frame);
    // The start index of a sound Daktronics frame (bytes 7 to 10).
    static qint64 daktronicsStartIndex(const QByteArray& frame);
    // The OES checksum of a frame of at least 3 bytes: the sum of all bytes
    // but the last two, its low seven bits, plus 0x20 when below 0x20; it must
    // equal the byte before the final CR. calculated receives the sum.
    bool validateOESSerialChecksum(const QByteArray& frame, quint8* calculated = nullptr) const;

    // ASCII digit readers at a frame position (a digit's low nibble is its
    // value, so a space reads 0: a console that blanks a zero sends 0). None
    // for ':' in the last digit (the middle one of three), and when the bytes
    // are not all inside the frame.
    static std::optional<qint64> parseNumberFromOneByte(const QByteArray& frame, qsizetype at);
    static std::optional<qint64> parseNumberFromTwoBytes(const QByteArray& frame, qsizetype at);
    static std::optional<qint64> parseNumberFromThreeBytes(const QByteArray& frame, qsizetype at);
    static std::optional<qint64> parseScoreNumberFromTwoBytes(const QByteArray& frame, qsizetype at);
    // Seconds from four nibbles (0xA a blank digit); running receives whether
    // bit 7 of the first byte is clear. 0 when the bytes are not in the frame.
    static double parseTimeFromFourBytes(const QByteArray& frame, qsizetype at, bool* running = nullptr);
    // Seconds from the nibbles of five bytes, mm ss t.
    static float gameTime(const QByteArray& frame, qsizetype at);

    // All American byte readers.
    static qint64 integerFromAllAmerican8000Byte(quint8 byte);
    static qint64 integerFromAllAmerican9000Byte(quint8 byte);
    static QString stringNumberFromAllAmerican(quint8 byte);
    virtual int inGamePlayerStat(quint8 byte);
    // Pushes the period "%i".
    virtual void handlePeriod(int period);

    // A localised field label for each bound relinquish flag, with its
    // user-defaults key.
    virtual QVariantMap getDeviceRelinquishOptions() const;

    // The screen; not owned. Subclasses see it through their sport's receiver
    // as well (receivers that are not of that sport get none of its fields).
    virtual SportDeviceDataReceiver* dataReceiver() const { return m_dataReceiver; }
    virtual void setDataReceiver(SportDeviceDataReceiver* receiver)
    {
        m_dataReceiver = receiver;
        ++m_receiverGeneration;
    }
    // Counts setDataReceiver() calls, so that a sport's cast of the receiver
    // is made again only when it is set.
    quint64 receiverGeneration() const { return m_receiverGeneration; }
    // Set on the main thread, read by the line's thread with each frame.
    StatCrewSerialReceiver* liveDataController() const { return m_liveDataController.load(std::memory_order_acquire); }
    void setLiveDataController(StatCrewSerialReceiver* controller) { m_liveDataController.store(controller, std::memory_order_release); }

    bool relinquishFlag(TSRelinquishFlag flag) const { return m_relinquish[size_t(flag)].load(std::memory_order_relaxed); }
    void setRelinquishFlag(TSRelinquishFlag flag, bool on) { m_relinquish[size_t(flag)].store(on, std::memory_order_relaxed); }
    bool relinquishTimeOuts() const { return relinquishFlag(TSRelinquishFlag::TimeOuts); }
    bool relinquishTimeOutClock() const { return relinquishFlag(TSRelinquishFlag::TimeOutClock); }
    bool relinquishTeamNames() const { return relinquishFlag(TSRelinquishFlag::TeamNames); }
    bool relinquishRadar() const { return relinquishFlag(TSRelinquishFlag::Radar); }
    bool relinquishScore() const { return relinquishFlag(TSRelinquishFlag::Score); }
    bool relinquishPeriod() const { return relinquishFlag(TSRelinquishFlag::Period); }
    bool relinquishPossession() const { return relinquishFlag(TSRelinquishFlag::Possession); }
    bool relinquishShots() const { return relinquishFlag(TSRelinquishFlag::Shots); }
    bool relinquishSaves() const { return relinquishFlag(TSRelinquishFlag::Saves); }
    bool relinquishCornerKicks() const { return relinquishFlag(TSRelinquishFlag::CornerKicks); }
    bool relinquishSetScores() const { return relinquishFlag(TSRelinquishFlag::SetScores); }
    bool relinquishFouls() const { return relinquishFlag(TSRelinquishFlag::Fouls); }
    bool relinquishBonus() const { return relinquishFlag(TSRelinquishFlag::Bonus); }
    bool relinquishDown() const { return relinquishFlag(TSRelinquishFlag::Down); }
    bool relinquishToGo() const { return relinquishFlag(TSRelinquishFlag::ToGo); }
    bool relinquishBallOn() const { return relinquishFlag(TSRelinquishFlag::BallOn); }

protected:
    // Binds a flag live to the boolean user default key (missing reads
    // false), offered to the operator under the localisation key titleKey.
    void bindRelinquishFlag(TSRelinquishFlag flag, const QString& defaultsKey, const QString& titleKey);
    TSUserDefaults& userDefaults() const { return m_defaults; }

    // The receiver, or one that ignores everything when none is set.
    SportDeviceDataReceiver& receiver() const;

    // Copies the text of a Daktronics frame (bytes 12 to n-5) into the record
    // at the frame's start index when it ends below the record's length + 1
    // and stamps it (TSDaktronicsRecord::apply); otherwise logs "data out of
    // range for struct" (and the detail line when asked) and leaves the record
    // unchanged. A frame that fails daktronicsFrameFault() is dropped with a
    // rate-limited line, the record unchanged.
    bool updateDaktronicsRecord(const QByteArray& frame, TSDaktronicsRecord& record, bool logDetail);
    // The same on the record the sport's decoders share, under its lock;
    // then the decoder's own copy takes the shared record, so that the fields
    // are read without the lock.
    bool updateDaktronicsRecord(const QByteArray& frame, TSSharedDaktronicsRecord& shared, TSDaktronicsRecord& copy,
                                bool logDetail);

    // Dropped-frame messages, rate-limited per kind.
    TSDecoderLogLimiter& log() { return m_log; }

private:
    struct Binding {
        TSRelinquishFlag flag;
        QString defaultsKey;
        QString titleKey;
    };

    TSUserDefaults& m_defaults;
    std::array<std::atomic<bool>, TSRelinquishFlagCount> m_relinquish{};
    std::vector<Binding> m_bindings;
    std::vector<TSObservation> m_observations;
    SportDeviceDataReceiver* m_dataReceiver = nullptr;
    quint64 m_receiverGeneration = 0;
    std::atomic<StatCrewSerialReceiver*> m_liveDataController{nullptr};
    TSDecoderLogLimiter m_log;
    // The parser of the last raw-data command and its device number.
    QPointer<const QObject> m_lastParser;
    int m_lastParserDevice = Unknown;
};

// Seconds of an Electro-Mech clock text: pieces split at '-', ';', ':' and ','
// read as m, m:s, h:m:s or h:m:s:t; an empty text or "--:--:--" gives 0.
double SecondsFromClockString(const QString& text);
// "ss.t" below a minute, "mm:ss" from a minute on (hours dropped).
QString ClockStringFromSeconds(double seconds);
