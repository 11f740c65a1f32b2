// The decoder base: class table, dispatch by protocol, the shared readers and
// validators, the common handlers (as tennis and the other sports without a
// decoder of their own see them) and the relinquish flags.

#include "DecoderTestSupport.h"

#include "TSApplicationCommands.h"
#include "TSScoreboardParsers.h"

#include <QLoggingCategory>

using namespace DecoderTest;

namespace {

// Collects the warnings of the "decoders" category.
class LogCapture {
public:
    // The captured lines are static and shared by all instances, so one capture at a time may be
    // alive. A second one would clear the lines of the first and chain itself onto the same
    // handler.
    LogCapture()
    {
        // Lines outlive the capture that collected them. Without this, the counts below would
        // include warnings from an earlier row or test.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    // Puts the earlier handler back, so messages logged after the scope ends reach the normal
    // output again.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    // Qt takes a plain function pointer here, so the handler is static and can reach static
    // storage only. Messages of other categories are dropped while a capture is alive, as nothing
    // is passed on to the previous handler.
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        // The category may be null, and it is compared by content because equal names need not
        // share one pointer.
        if (context.category && QByteArray(context.category) == "decoders")
            s_lines.append(message);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

using BaseDecoder = DecoderFixture;

// A console of another sport sends its frames all game long: each decoder
// names it once per kind of frame, not once per frame.
TEST_F(BaseDecoder, AnotherSportsConsoleIsLoggedOnce)
{
    // Builds a blank frame with 0x01 in front and the two-character type in bytes 1 and 2. The
    // closing 0x04 is appended, so a length of 90 gives 91 bytes.
    auto frame = [](const char* type, qsizetype length) {
        QByteArray f(length, ' ');
        f[0] = 0x01;
        f.replace(1, 2, type);
        return f + '\x04';
    };
    // For each sport mode, both types are kinds that its decoder rejects, and the last column is
    // the start of the warning it logs.
    const struct {
        qint64 sportMode;
        const char* type;
        const char* otherType;
        const char* line;
    } rows[] = {
        {5, "H1", "F1", "invalid Basketball message: "},
        {4, "K1", "H1", "invalid Football message: "},
        {6, "K1", "F1", "invalid Hockey/Lacrosse message: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        makeDecoder(row.sportMode);
        // Created anew for each row, so the counts of 1 and 2 below belong to this decoder alone.
        LogCapture log;
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(decode("Electro-Mech", frame(row.type, 90)).isEmpty());
        // An assertion that stops the test, because first() on an empty list below would be
        // invalid.
        ASSERT_EQ(LogCapture::lines().size(), 1) << LogCapture::lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(LogCapture::lines().first().startsWith(QLatin1String(row.line)));
        // Another kind of frame is named once too.
        for (int i = 0; i < 3; ++i)
            decode("Electro-Mech", frame(row.otherType, 90));
        // One line from the 40 frames of the first kind plus one from the three frames of the
        // second.
        EXPECT_EQ(LogCapture::lines().size(), 2);
    }
    // A basketball OES console's 25-byte frames before the hockey screen.
    makeDecoder(6);
    // The captures of the loop are gone by now, so this one starts empty and counts the OES frames
    // alone.
    LogCapture log;
    for (int i = 0; i < 40; ++i)
        decode("OES", bytes("02 66 31 32 33 34 31 30 35 30 37 33 32 30 30 30 30 30 30 30 30 30 30 30 0D"));
    EXPECT_EQ(LogCapture::lines().size(), 1);
}

TEST_F(BaseDecoder, ClassTableBySportMode)
{
    // Modes 2 and 6 share one class. Mode 7, zero, negative numbers and numbers above 8 get the
    // base class.
    const struct {
        qint64 mode;
        const char* className;
    } rows[] = {
        {1, "TSBaseballDeviceDataController"},   {2, "TSLacrosseDeviceDataController"},
        {3, "TSSoccerDeviceDataController"},     {4, "TSFootballDeviceDataController"},
        {5, "TSBasketballDeviceDataController"}, {6, "TSLacrosseDeviceDataController"},
        {7, "TSSportDeviceDataController"},      {8, "TSVolleyballDeviceDataController"},
        {0, "TSSportDeviceDataController"},      {9, "TSSportDeviceDataController"},
        {10, "TSSportDeviceDataController"},     {88, "TSSportDeviceDataController"},
        {-3, "TSSportDeviceDataController"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TSSportDeviceDataController::classNameForSport(row.mode), QLatin1String(row.className)) << row.mode;
        // A class this build does not have falls back to the common decoder.
        const auto made = TSSportDeviceDataController::deviceForSport(row.mode, *defaults);
        ASSERT_TRUE(made);
        // The name table is checked for every row, but the class of the object only where it must
        // be exact. In the remaining rows the factory may return the fallback, so a non-null
        // result is enough.
        if (row.mode == 5 || row.mode == 8 || QLatin1String(row.className) == QLatin1String("TSSportDeviceDataController")) {
            EXPECT_EQ(made->className(), QLatin1String(row.className)) << row.mode;
        }
    }
}

TEST_F(BaseDecoder, ProtocolNamesAreMatchedExactly)
{
    // The order matters: the position of a name is the number deviceForProtocol must return, so an
    // insertion in the middle shifts the ones after it.
    const QStringList names = {"AllAmerican8000", "AllAmerican9000", "Daktronics", "DaktronicsTV",
                               "Electro-Mech",    "Eversan",         "FairPlayMP70", "Jugs",
                               "OES",             "Scorebot",        "Stalker",      "StatCrew"};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(TSSportDeviceDataController::deviceForProtocol(names[i]), i) << names[i].toStdString();
    // 12 is one past the last index and means an unknown make. A trailing space, another case or a
    // missing hyphen is enough to get it.
    for (const char* other : {"OES ", "oes", "ElectroMech", "", "Daktronics TV"})
        EXPECT_EQ(TSSportDeviceDataController::deviceForProtocol(QLatin1String(other)), 12) << other;

    makeDecoder(7);
    LogCapture log;
    EXPECT_TRUE(decode(QStringLiteral("Jugs "), bytes("30 38 35 0D")).isEmpty());
    // Comparing the whole list also proves that a single frame logs a single line.
    EXPECT_EQ(LogCapture::lines(), QStringList{QStringLiteral("Unknown Device Controller")});
}

// The road of a frame: the real parser cuts it and hands it on as a raw-data
// command; the decoder tells the make from the parser in the parameters.
TEST_F(BaseDecoder, FramesArriveThroughTheParsersCommand)
{
    // Plays the application's part between parser and decoder: it passes on raw-data commands and
    // ignores the others.
    class Forward : public TSProtocolParserDelegate {
    public:
        explicit Forward(TSSportDeviceDataController& d) : decoder(d) {}
        QVariant executeApplicationCommand(const QString& command, const TSCommandParams& params) override
        {
            if (command == TSApplicationCommandRawData)
                decoder.interpretRawData(params);
            return {};
        }
        // A reference that owns nothing, so the decoder must exist before the delegate is made and
        // must not be replaced while the parser is in use.
        TSSportDeviceDataController& decoder;
    };
    makeDecoder(7);
    auto forward = std::make_shared<Forward>(*decoder);
    auto jugs = std::make_shared<TSProtocolParserJugs>();
    jugs->setDelegate(forward);
    // Two frames in one chunk, each ended by 0D. The parser has to cut them apart, giving two
    // pushes in order: "085" becomes 85, then 102.
    jugs->frameData(bytes("30 38 35 0D 31 30 32 0D"));
    EXPECT_EQ(receiver.values("setRadarIfNeedsUpdate"), QStringList({"85", "102"}));

    // A parameter dictionary without a parser is an unknown make.
    receiver.clear();
    // These bytes gave 85 above, so the absent parser is the sole reason that nothing is pushed.
    decoder->interpretRawData({{TSApplicationCommandRawDataParamData, bytes("30 38 35 0D")}});
    EXPECT_TRUE(receiver.isEmpty());
}

TEST_F(BaseDecoder, DigitReaders)
{
    using D = TSSportDeviceDataController;
    EXPECT_EQ(D::parseNumberFromOneByte("7", 0), 7);
    // The colon is 0x3A, the byte right after '9'. It must not be read as the digit 10.
    EXPECT_EQ(D::parseNumberFromOneByte(":", 0), std::nullopt);
    EXPECT_EQ(D::parseNumberFromOneByte("x", 5), std::nullopt); // outside the frame
    EXPECT_EQ(D::parseNumberFromTwoBytes("45", 0), 45);
    EXPECT_EQ(D::parseNumberFromTwoBytes("4:", 0), std::nullopt);
    EXPECT_EQ(D::parseNumberFromTwoBytes("4", 0), std::nullopt);
    EXPECT_EQ(D::parseNumberFromThreeBytes("045", 0), 45);
    EXPECT_EQ(D::parseNumberFromThreeBytes("1:5", 0), std::nullopt);
    // B2 is the digit '2' (32) with the top bit set, and that bit adds a hundred: 100 + 25 = 125.
    EXPECT_EQ(D::parseScoreNumberFromTwoBytes(bytes("B2 35"), 0), 125);
    EXPECT_EQ(D::parseScoreNumberFromTwoBytes("3:", 0), std::nullopt);

    // A colon in front is a blank digit, so ":507" is 5:07, or 5 * 60 + 7 = 307 seconds. A colon
    // at the end marks seconds and tenths, so "456:" is 45.6. With no digit in the seconds, "::3:"
    // reads as 0.
    const struct {
        const char* hex;
        double seconds;
    } times[] = {{"31 32 33 34", 754}, {"3A 35 30 37", 307}, {"34 35 36 3A", 45.6}, {"3A 37 33 3A", 7.3},
                 {"3A 3A 33 3A", 0}};
    for (const auto& row : times)
        EXPECT_NEAR(D::parseTimeFromFourBytes(bytes(row.hex), 0), row.seconds, 1e-9) << row.hex;
    // Starts as false so that the true below proves the reader wrote it. The top bit of the first
    // byte, B1 instead of 31, means the clock is stopped.
    bool running = false;
    D::parseTimeFromFourBytes(bytes("31 32 33 34"), 0, &running);
    EXPECT_TRUE(running);
    D::parseTimeFromFourBytes(bytes("B1 32 33 34"), 0, &running);
    EXPECT_FALSE(running);
    // A frame too short for the four bytes gives 0, where the digit readers above give no value.
    EXPECT_EQ(D::parseTimeFromFourBytes(bytes("31 32 33"), 0), 0);

    // Each half of the byte is a decimal digit and A stands for a blank, read here as 0. A high
    // half above 9 carries on into the hundreds: F9 is 15 * 10 + 9 = 159 for the 8000, while the
    // 9000 reader drops the hundred and gives 59.
    EXPECT_EQ(D::integerFromAllAmerican8000Byte(0x0A), 0);
    EXPECT_EQ(D::integerFromAllAmerican8000Byte(0x45), 45);
    EXPECT_EQ(D::integerFromAllAmerican8000Byte(0xF9), 159);
    EXPECT_EQ(D::integerFromAllAmerican9000Byte(0xF9), 59);
    // The text form keeps blank and zero apart: AA is a space, 00 stays "00".
    EXPECT_EQ(D::stringNumberFromAllAmerican(0xAA), QStringLiteral(" "));
    EXPECT_EQ(D::stringNumberFromAllAmerican(0x00), QStringLiteral("00"));
    EXPECT_EQ(D::stringNumberFromAllAmerican(0x23), QStringLiteral("23"));
    makeDecoder(7);
    EXPECT_EQ(decoder->inGamePlayerStat(0xAA), 0);
    EXPECT_EQ(decoder->inGamePlayerStat(0x12), 12);
    EXPECT_EQ(decoder->inGamePlayerStat(0xA5), 5); // 105 - 100
}

TEST_F(BaseDecoder, OESChecksumAndValidation)
{
    makeDecoder(7);
    // Sums whose low seven bits are 0x05 and 0x45.
    QByteArray low = bytes("02 03 25 0D");
    quint8 checksum = 0;
    // The sum runs from the start byte up to the checksum. Here 02 + 03 = 05, which is below 0x20,
    // so 0x20 is added and 25 is expected. In the next frame 02 + 43 = 45 is used as it is.
    EXPECT_TRUE(decoder->validateOESSerialChecksum(low, &checksum));
    EXPECT_EQ(checksum, 0x25);
    EXPECT_TRUE(decoder->validateOESSerialChecksum(bytes("02 43 45 0D")));
    EXPECT_FALSE(decoder->validateOESSerialChecksum(bytes("02 43 46 0D")));
    EXPECT_FALSE(decoder->validateOESSerialChecksum(bytes("02 0D")));

    LogCapture log;
    // The frames fail one check after another, in the order length, start byte, checksum, type,
    // length for the type. The second also has a wrong checksum, yet its start byte is what gets
    // reported.
    EXPECT_FALSE(decoder->validateOESSerialMessage(bytes("02")));
    EXPECT_FALSE(decoder->validateOESSerialMessage(bytes("03 66 0D 0D")));
    EXPECT_FALSE(decoder->validateOESSerialMessage(bytes("02 66 00 0D")));
    EXPECT_FALSE(decoder->validateOESSerialMessage(oesFrame("g" + QByteArray(21, '0'))));
    EXPECT_FALSE(decoder->validateOESSerialMessage(oesFrame("f" + QByteArray(20, '0'))));
    // 21 characters after the 'f' are accepted, one fewer is not.
    EXPECT_TRUE(decoder->validateOESSerialMessage(oesFrame("f" + QByteArray(21, '0'))));
    const QStringList lines = LogCapture::lines();
    // Guards the indexing below and shows that the accepted frame logged nothing. The 68 in the
    // third line is the expected checksum, 02 + 66.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith("Invalid serial message length (less than 2 bytes)"));
    EXPECT_TRUE(lines[1].startsWith("Invalid start of message: "));
    EXPECT_TRUE(lines[2].startsWith("Invalid message checksum (68)! ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("Invalid message type: "));
    EXPECT_TRUE(lines[4].startsWith("Invalid message length for type: "));
}

TEST_F(BaseDecoder, CommonAllAmericanHandlers)
{
    makeDecoder(7);
    // 8000: horn, clock, aux, scores (with the hundreds bit), period.
    decode("AllAmerican8000", bytes("FC 52 00 80 12 34 00 24 00 11 45 02 38 00 02", 32));
    // The exact text also rules out further calls. The score byte 45 and the 02 after it give 145.
    EXPECT_EQ(callsText(receiver), "setHornIfNeedsUpdate=true, setGameTimeIfNeedsUpdate=12:34, "
                                   "setAuxTimeIfNeedsUpdate=24, setTeamOneScoreIfNeedsUpdate=145, "
                                   "setTeamTwoScoreIfNeedsUpdate=38, setPeriodIfNeedsUpdate=2");
    // Seconds and tenths; another kind pushes no score or period.
    decode("AllAmerican8000", bytes("FC 52 00 10 00 45 07 0A 00 22", 32));
    EXPECT_EQ(callsText(receiver), "setHornIfNeedsUpdate=false, setGameTimeIfNeedsUpdate=45.7, setAuxTimeIfNeedsUpdate=00");
    // One byte short of the 32 used above, the frame is dropped whole.
    EXPECT_TRUE(decode("AllAmerican8000", bytes("FC 52", 31)).isEmpty());

    // 9000: the frame and its CRC; hours; other kinds push nothing.
    const QByteArray frame = bytes("FC 00 10 00 05 07 00 00 00 18 00 00 00 00 11 4D 42 03 04 06 23 02 05 02 01", 32) +
                             bytes("48 E9");
    decode("AllAmerican9000", frame);
    // Scores are plain binary here, 4D = 77 and 42 = 66, whereas the clock bytes 05 07 read as
    // decimal digits.
    EXPECT_EQ(callsText(receiver), "setHornIfNeedsUpdate=true, setTeamPossessionIfNeedsUpdate=true, "
                                   "setGameTimeIfNeedsUpdate=05:07, setTeamOneScoreIfNeedsUpdate=77, "
                                   "setTeamTwoScoreIfNeedsUpdate=66, setPeriodIfNeedsUpdate=3");
    // Only the two CRC bytes change places, so this pins their order as well as the check itself.
    QByteArray swapped = frame;
    std::swap(swapped[32], swapped[33]);
    EXPECT_TRUE(decode("AllAmerican9000", swapped).isEmpty());

    auto withCrc = [](QByteArray body) { return allAmerican9000Frame(body); };
    // Byte 3 holds the hours and is shown when not zero: 01 05 07 gives 1:05:07, while 00 05 07
    // gave 05:07 above.
    decode("AllAmerican9000", withCrc(bytes("FC 00 10 01 05 07 00 00 00 00 00 00 00 00 00", 32)));
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "1:05:07");
    // With no minutes the text is seconds and tenths, joined by a colon where the 8000 uses a
    // point.
    decode("AllAmerican9000", withCrc(bytes("FC 00 10 00 00 09 04 00 00 00 00 00 00 00 04", 32)));
    EXPECT_EQ(receiver.last("setGameTimeIfNeedsUpdate"), "09:4");
    // Possession is left out altogether, not pushed as false.
    EXPECT_FALSE(receiver.has("setTeamPossessionIfNeedsUpdate"));
    EXPECT_TRUE(decode("AllAmerican9000", withCrc(bytes("FC 11 10 00 05", 32))).isEmpty());
}

TEST_F(BaseDecoder, CommonOESEversanRadarAndNothingElse)
{
    makeDecoder(7);
    // OES: clock, period and scores; too short pushes nothing; the checksum
    // guards the rest.
    const QByteArray oes = bytes("02 66 31 32 33 34 32 34 35 33 38 33 32 30 30 30 30 33 30 30 35 30 37 30 30 30 30 30 "
                                 "30 30 31 2D 0D");
    decode("OES", oes);
    EXPECT_EQ(callsText(receiver), "setGameTimeIfNeedsUpdate=12:34, setPeriodIfNeedsUpdate=2, "
                                   "setTeamOneScoreIfNeedsUpdate=45, setTeamTwoScoreIfNeedsUpdate=38");
    // An unreadable field is still pushed, as empty text: the period is ":" and the second score
    // "0:". The frame is shorter than validateOESSerialMessage would accept, which the common
    // handler does not mind.
    decode("OES", oesFrame(bytes("66 34 35 36 3A 3A 30 30 30 3A")));
    EXPECT_EQ(callsText(receiver), "setGameTimeIfNeedsUpdate=45.6, setPeriodIfNeedsUpdate=, "
                                   "setTeamOneScoreIfNeedsUpdate=0, setTeamTwoScoreIfNeedsUpdate=");
    EXPECT_TRUE(decode("OES", bytes("02 0D")).isEmpty());
    // The handler returns true although it pushed nothing, so its result does not tell whether a
    // frame was used.
    EXPECT_TRUE(decoder->handleOESSerialMessage(bytes("02 0D")));
    QByteArray corrupted = oes;
    // Turns the score 45 into 49 without adjusting the checksum. The intact bytes add up to 1549,
    // whose low seven bits are 0D, plus 0x20 makes the 2D in the frame.
    corrupted[8] = '9';
    EXPECT_TRUE(decode("OES", corrupted).isEmpty());

    // Eversan: the clock only.
    decode("Eversan", bytes("C1 00 00 00 00 13 31 32 30 35 30 30 34 35 30 33 38 30 34 31 32 30 30 31 33 32 34"));
    EXPECT_EQ(callsText(receiver), "setGameTimeIfNeedsUpdate=12:05");
    // The digits are minutes, seconds and a tenth: "00", "45", "6" gives 45.6, while "12", "05",
    // "0" above gave 12:05.
    decode("Eversan", bytes("C1 00 00 00 00 00 30 30 34 35 36", 27));
    EXPECT_EQ(callsText(receiver), "setGameTimeIfNeedsUpdate=45.6");
    EXPECT_TRUE(decode("Eversan", bytes("C1 00", 25)).isEmpty());

    // Radar: the speed; zero blanks it unless the screen holds it.
    EXPECT_EQ(decode("Jugs", bytes("30 38 35 0D")), QStringList{"setRadarIfNeedsUpdate=85"});
    EXPECT_EQ(decode("Stalker", bytes("20 20 30 0D")), QStringList{"setRadarIfNeedsUpdate= "});
    // Stays set for the checks that follow. It holds back a zero but not a real speed, as the 7
    // below still gets through.
    receiver.holdRadar = true;
    EXPECT_TRUE(decode("Stalker", bytes("20 20 30 0D")).isEmpty());
    EXPECT_TRUE(decode("Jugs", bytes("FF FE 0D")).isEmpty());
    EXPECT_EQ(decode("Jugs", bytes("37 0D")), QStringList{"setRadarIfNeedsUpdate=7"});
    // CR LF line ends: the LF begins the next frame and is not part of the speed.
    EXPECT_EQ(decode("Stalker", bytes("0A 30 38 35 0D")), QStringList{"setRadarIfNeedsUpdate=85"});

    // Makes without a common layout push nothing.
    for (const char* name : {"Daktronics", "DaktronicsTV", "Electro-Mech", "FairPlayMP70", "Scorebot", "StatCrew"})
        EXPECT_TRUE(decode(name, bytes("01 30 30 30 30 30 30 30 31 30 37 30 20 20 34 35 20 20 33 38 30 30 30 17")).isEmpty())
            << name;
    // Called directly because decode shows the pushes but not the return value, which tells a
    // complete frame from a cut-off or empty one.
    EXPECT_TRUE(decoder->handleFairPlayMP70SerialMessage(bytes("02 43 03")));
    EXPECT_FALSE(decoder->handleFairPlayMP70SerialMessage(bytes("02 43")));
    EXPECT_FALSE(decoder->handleFairPlayMP70SerialMessage(QByteArray()));
}

TEST_F(BaseDecoder, ElectroMechClockTexts)
{
    EXPECT_DOUBLE_EQ(SecondsFromClockString("12:34"), 754);
    EXPECT_EQ(ClockStringFromSeconds(754), "12:34");
    // Three fields are hours, minutes and seconds, so this is 45 * 60 + 3 = 2703 and the 3 is not
    // a tenth.
    EXPECT_DOUBLE_EQ(SecondsFromClockString("0:45:3"), 2703);
    EXPECT_NEAR(SecondsFromClockString("45.3"), 45.3, 1e-9);
    EXPECT_EQ(ClockStringFromSeconds(45.3), "45.3");
    EXPECT_DOUBLE_EQ(SecondsFromClockString(""), 0);
    EXPECT_DOUBLE_EQ(SecondsFromClockString("--:--:--"), 0);
    // A comma counts as the decimal point: 3600 + 2 * 60 + 3.4 = 3723.4.
    EXPECT_NEAR(SecondsFromClockString("1:02:03,4"), 3723.4, 1e-9);
    // Too many fields make the whole text 0, but a single unreadable field, as in the next line,
    // counts as 0 by itself.
    EXPECT_DOUBLE_EQ(SecondsFromClockString("1:2:3:4:5"), 0);
    EXPECT_DOUBLE_EQ(SecondsFromClockString("x:30"), 30);
    // The way back drops the hour: 3723 seconds is 1:02:03, so long clocks do not survive a round
    // trip.
    EXPECT_EQ(ClockStringFromSeconds(3723), "02:03");
}

// The flags follow the user defaults from the next frame on; a missing
// default reads false.
TEST_F(BaseDecoder, RelinquishFlagsFollowTheDefaults)
{
    makeDecoder(5);
    const QByteArray frame = bytes("FC 52 00 00 12 34 00 24 00 11 45 0B 38 00 02 05 07 00 00 32", 32);
    decode("AllAmerican8000", frame);
    EXPECT_TRUE(receiver.has("setTeamOneScoreIfNeedsUpdate"));

    // Set after the decoder was made, to show that the same object picks up the change.
    defaults->setBool(true, "RelinquishBasketballScore");
    decode("AllAmerican8000", frame);
    EXPECT_FALSE(receiver.has("setTeamOneScoreIfNeedsUpdate"));
    EXPECT_FALSE(receiver.has("setTeamTwoScoreIfNeedsUpdate"));
    // The score flag silences both scores and leaves the period alone.
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "2");

    // A string is stored instead of a bool, and "YES" must read as true.
    defaults->setObject(QStringLiteral("YES"), "RelinquishBasketballPeriod");
    decode("AllAmerican8000", frame);
    EXPECT_FALSE(receiver.has("setPeriodIfNeedsUpdate"));

    // The two ways to switch a flag off, removing the key and storing false, must both bring the
    // pushes back.
    defaults->removeObjectForKey("RelinquishBasketballScore");
    defaults->setBool(false, "RelinquishBasketballPeriod");
    decode("AllAmerican8000", frame);
    EXPECT_EQ(receiver.last("setTeamOneScoreIfNeedsUpdate"), "145");
    EXPECT_EQ(receiver.last("setPeriodIfNeedsUpdate"), "2");

    // A default set before the decoder is made holds from its first frame.
    defaults->setBool(true, "RelinquishBasketballFouls");
    makeDecoder(5);
    decode("AllAmerican8000", frame);
    EXPECT_FALSE(receiver.has("setTeamOneFoulsIfNeedsUpdate"));
    EXPECT_TRUE(makeDecoder(7).getDeviceRelinquishOptions().isEmpty());
}

TEST_F(BaseDecoder, NoReceiverMakesEveryPushANoOp)
{
    makeDecoder(5);
    // Must follow makeDecoder, so that a working decoder loses its receiver. The handlers still
    // return true for a good frame.
    decoder->setDataReceiver(nullptr);
    EXPECT_TRUE(decoder->handleAllAmerican8000SerialMessage(
        bytes("FC 52 00 00 12 34 00 24 00 11 45 0B 38 00 02 05 07 00 00 32", 32)));
    // A zero speed takes the path where the receiver's hold matters, so it tests more than a plain
    // push without a receiver.
    EXPECT_TRUE(decoder->handleJugsSerialMessage(bytes("30 0D")));
    EXPECT_TRUE(receiver.isEmpty());
}

TEST_F(BaseDecoder, RepeatedDropMessagesAreRateLimited)
{
    makeDecoder(7);
    LogCapture log;
    for (int i = 0; i < 50; ++i)
        decode("Nope", bytes("00"));
    // 50 frames must exceed the limit; raising kLinesPerWindow above 50 would need a longer loop.
    EXPECT_EQ(LogCapture::lines().size(), TSDecoderLogLimiter::kLinesPerWindow);
}

// Number fields as consoles send them: right-justified with blanks,
// zero-padded, or all blanks (a console that blanks a zero): a field read as
// the integer value of its text gives 0 for blanks and for no digits.
TEST_F(BaseDecoder, NumberFieldsRightJustifiedZeroPaddedOrBlank)
{
    // Writes the field over blanks of the same length, so the frame keeps its size and the other
    // fields stay blank. With " 5 7" at 19, team one's fouls are bytes 19 and 20, team two's bytes
    // 21 and 22.
    auto tv = [](qsizetype size, qsizetype at, const QByteArray& field) {
        QByteArray frame(size, ' ');
        frame[0] = 0x01;
        frame.replace(at, field.size(), field);
        frame[size - 1] = 0x04;
        return frame;
    };
    auto record = [](qsizetype at, const QByteArray& field) { return daktronicsRTDFrame(int(at), field); };
    struct Row {
        const char* name;
        qint64 sportMode;
        const char* protocol;
        QByteArray frame;
        const char* call;
        // A list, since the receiver returns every value pushed for a call. One entry therefore
        // demands exactly one push.
        QStringList values;
    };
    // Reading stops at the first character that is no digit once digits have begun: "4a" gives 4
    // and "  7 " gives 7.
    const QList<Row> rows = {
        {"basketball Daktronics TV fouls, right-justified", 5, "DaktronicsTV", tv(33, 19, " 5 7"), "setTeamOneFoulsIfNeedsUpdate", {"5"}},
        {"basketball Daktronics TV fouls, zero-padded", 5, "DaktronicsTV", tv(33, 19, "0507"), "setTeamTwoFoulsIfNeedsUpdate", {"7"}},
        {"basketball Daktronics TV fouls, blank", 5, "DaktronicsTV", tv(33, 19, "    "), "setTeamOneFoulsIfNeedsUpdate", {"0"}},
        {"basketball Daktronics TV fouls, no digits", 5, "DaktronicsTV", tv(33, 19, "::4a"), "setTeamTwoFoulsIfNeedsUpdate", {"4"}},
        {"soccer Daktronics shots, right-justified", 3, "Daktronics", record(258, " 12"), "setTeamOneShotsOnGoalIfNeedsUpdate", {"12"}},
        {"soccer Daktronics shots, zero-padded", 3, "Daktronics", record(258, "012"), "setTeamOneShotsOnGoalIfNeedsUpdate", {"12"}},
        {"soccer Daktronics saves, blank", 3, "Daktronics", record(269, "   "), "setTeamOneSavesIfNeedsUpdate", {"0"}},
        {"soccer Daktronics TV shots, blank", 3, "DaktronicsTV", tv(50, 31, "  "), "setTeamOneShotsOnGoalIfNeedsUpdate", {"0"}},
        {"football Daktronics time-outs, right-justified", 4, "Daktronics", record(121, " 3"), "setTeamOneTimeOutsIfNeedsUpdate", {"3"}},
        {"football Daktronics score, zero-padded", 4, "Daktronics", record(107, "0021"), "setTeamOneScoreIfNeedsUpdate", {"21"}},
        {"football Daktronics score, blank", 4, "Daktronics", record(107, "    "), "setTeamOneScoreIfNeedsUpdate", {"0"}},
        {"football Daktronics score, right-justified with blanks", 4, "Daktronics", record(107, "  7 "), "setTeamOneScoreIfNeedsUpdate", {"7"}},
        {"football Daktronics time-outs, no digits", 4, "Daktronics", record(121, "::"), "setTeamOneTimeOutsIfNeedsUpdate", {"0"}},
        {"volleyball Daktronics set, right-justified", 8, "Daktronics", record(141, " 2"), "setCurrentSet", {"2"}},
        {"volleyball Daktronics set, blank", 8, "Daktronics", record(141, "  "), "setCurrentSet", {"0"}},
    };
    for (const Row& row : rows) {
        makeDecoder(row.sportMode);
        decode(QString::fromLatin1(row.protocol), row.frame);
        // A field that was skipped would give an empty list, so the blank rows prove that 0 really
        // is pushed.
        EXPECT_EQ(receiver.values(row.call), row.values) << row.name << ": " << callsText(receiver);
    }
}
