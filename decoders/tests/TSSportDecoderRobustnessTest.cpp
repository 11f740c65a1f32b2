// Random and truncated frames (fixed seed) for the baseball, lacrosse,
// football and soccer decoders and every make: no frame may crash a decoder or
// read past its end, and a frame that fails its layout's checks (start bytes,
// length, kind, checksum or CRC, record bounds) reaches the screen not at all.

#include "DecoderTestSupport.h"
#include "SportDecoderFrames.h"

#include "TSDecoderBytes.h"

#include <functional>
#include <random>

using namespace DecoderTest;
using namespace SportDecoderFrames;

namespace {

// A Daktronics slice is refused when it is not a sound frame or when it does
// not fit the record.
bool daktronicsRefused(const QByteArray& f, qsizetype bound)
{
    // Soundness comes first, since the offset digits mean nothing in a frame that is broken.
    if (!daktronicsRTDSound(f))
        return true;
    // The offset is four digits at byte 7, and 16 bytes of the frame are not data. With a bound of
    // 494, offset 480 and 14 data bytes give 494 and are refused, while 13 bytes would fit.
    return f.mid(7, 4).toInt() + (f.size() - 16) >= bound;
}

using Invalid = std::function<bool(const QByteArray&)>;

// One sport and make. The invalid function states the layout's checks a second time, apart from
// the decoder, so a changed check in a decoder must be changed here as well.
struct SportRow {
    const char* name;
    qint64 sportMode;
    const char* protocol;
    QByteArray kinds; // All American 8000 byte 1, 9000 byte 2, OES byte 1, Fair-Play byte 1, Electro-Mech types
    Invalid invalid;  // true: the frame must reach the screen not at all
    // Set for makes that send nothing at all. It only lifts the demand that some frames pass the
    // checks.
    bool pushesNothing = false;
};

Invalid aa8000(const QByteArray& kinds)
{
    // The length is tested first, so byte 1 is never read from an empty or cut frame. The kinds
    // are captured by value because the function outlives the parameter.
    return [kinds](const QByteArray& f) { return f.size() != 32 || !kinds.contains(f[1]); };
}
Invalid aa9000(const QByteArray& kinds)
{
    // crcOK has to refuse short frames before byte 2 is read, so the two tests must keep this
    // order.
    return [kinds](const QByteArray& f) { return !crcOK(f) || !kinds.contains(f[2]); };
}
Invalid shorterThan(qsizetype n)
{
    // A minimum only: longer frames pass, as some makes send more bytes than the layout reads.
    return [n](const QByteArray& f) { return f.size() < n; };
}
Invalid lengthOtherThan(qsizetype n)
{
    // An exact size, so one byte more is refused just like one byte less.
    return [n](const QByteArray& f) { return f.size() != n; };
}
Invalid daktronics(qsizetype bound)
{
    return [bound](const QByteArray& f) { return daktronicsRefused(f, bound); };
}
// For makes whose frames must cause no call whatever they contain.
const Invalid alwaysRefused = [](const QByteArray&) { return true; };

std::vector<SportRow> sportRows()
{
    // The length is given because the first kind is zero, which would otherwise end the string and
    // leave the list empty.
    const QByteArray baseballKinds("\x00\x11\x12\x51\x71\x77\x78", 7);
    // The kinds may include values the layout refuses, such as "F1" for lacrosse Electro-Mech or
    // 'X' for football Fair-Play, so that both outcomes occur. Lacrosse rows use mode 2 or 6,
    // which share one decoder. A new row needs the right limits here and, for a new make, a shape
    // in randomFrame.
    return {
        {"baseball AA8000", 1, "AllAmerican8000", baseballKinds, aa8000(baseballKinds)},
        {"baseball AA9000", 1, "AllAmerican9000", "\x20\x21", aa9000("\x20\x21")},
        {"baseball OES", 1, "OES", "f", [](const QByteArray& f) { return f.size() < 60 || !oesChecksumOK(f); }},
        {"baseball Daktronics", 1, "Daktronics", "", daktronics(385)},
        {"baseball Scorebot", 1, "Scorebot", "", shorterThan(60)},
        {"baseball Eversan", 1, "Eversan", "", shorterThan(26)},
        {"baseball DaktronicsTV", 1, "DaktronicsTV", "", alwaysRefused, true},
        {"baseball Electro-Mech", 1, "Electro-Mech", "S1", alwaysRefused, true},

        {"lacrosse AA8000", 2, "AllAmerican8000", "\x40\x46\x47\x48", aa8000("\x40\x46\x47\x48")},
        {"lacrosse AA9000", 2, "AllAmerican9000", "\x50\x60", aa9000("\x50\x60")},
        {"lacrosse OES", 2, "OES", "f", [](const QByteArray& f) { return f.size() < 45 || !oesChecksumOK(f); }},
        {"lacrosse Scorebot", 6, "Scorebot", "", shorterThan(31)},
        {"lacrosse Daktronics", 2, "Daktronics", "", daktronics(494)},
        {"lacrosse DaktronicsTV", 2, "DaktronicsTV", "", lengthOtherThan(52)},
        {"lacrosse FairPlay", 6, "FairPlayMP70", "CT", [](const QByteArray& f) { return f.size() != 11 && f.size() < 70; }},
        {"lacrosse Eversan", 2, "Eversan", "", shorterThan(24)},
        {"lacrosse Electro-Mech", 2, "Electro-Mech", "S1H1F1",
         [](const QByteArray& f) { return f.size() < 90 || (f.mid(1, 2) != "S1" && f.mid(1, 2) != "H1"); }},

        {"football AA8000", 4, "AllAmerican8000", "adfg", aa8000("adfg")},
        {"football AA9000", 4, "AllAmerican9000", "\x30", aa9000("\x30")},
        {"football OES", 4, "OES", "ftx",
         [](const QByteArray& f) {
             // Frames of no or one byte get kind 0, which keeps the read of byte 1 within bounds.
             const char kind = f.size() > 1 ? f[1] : 0;
             // The minimum depends on the kind: 23 bytes for 'f', 29 for 't' and 22 for the rest.
             return f.size() < (kind == 'f' ? 23 : kind == 't' ? 29 : 22) || !oesChecksumOK(f);
         }},
        {"football Scorebot", 4, "Scorebot", "", shorterThan(27)},
        {"football Daktronics", 4, "Daktronics", "", daktronics(355)},
        {"football DaktronicsTV", 4, "DaktronicsTV", "", lengthOtherThan(45)},
        {"football FairPlay", 4, "FairPlayMP70", "CFX",
         [](const QByteArray& f) {
             const char kind = f.size() > 1 ? f[1] : 0;
             // Team frames need 34 bytes and clock frames 10. Any other kind is refused at every
             // length.
             return kind == 'F' ? f.size() < 34 : kind == 'C' ? f.size() < 10 : true;
         }},
        {"football Eversan", 4, "Eversan", "", shorterThan(27)},
        {"football Electro-Mech", 4, "Electro-Mech", "F1S1",
         [](const QByteArray& f) { return f.size() < 65 || f.mid(1, 2) != "F1"; }},

        {"soccer AA8000", 3, "AllAmerican8000", "\x33\x51\x11", lengthOtherThan(32)},
        {"soccer AA9000", 3, "AllAmerican9000", "\x40", aa9000("\x40")},
        {"soccer OES", 3, "OES", "f", shorterThan(30)},
        {"soccer Scorebot", 3, "Scorebot", "", shorterThan(31)},
        {"soccer FairPlay", 3, "FairPlayMP70", "CT", [](const QByteArray& f) { return f.size() != 11 && f.size() != 41; }},
        {"soccer Daktronics", 3, "Daktronics", "", daktronics(403)},
        {"soccer DaktronicsTV", 3, "DaktronicsTV", "", lengthOtherThan(50)},
        {"soccer Electro-Mech", 3, "Electro-Mech", "S1H1X9",
         [](const QByteArray& f) { return f.size() < (f.mid(1, 2) == "H1" ? 90 : 76); }},
    };
}

// Noise, and frames shaped like the make's (start byte, kind, length around
// the layout, digits, checksum or CRC) with random content.
QByteArray randomFrame(const SportRow& row, int i, std::mt19937& random)
{
    // The distributions use int because the standard does not allow them for char types. The
    // results are cast when they are stored.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> digit('0', '9');
    std::uniform_int_distribution<int> length(0, 160);
    const QString protocol = QString::fromLatin1(row.protocol);
    // An empty list means that any byte will do. Otherwise the random byte is reduced to an index
    // into the list.
    auto pick = [&](const QByteArray& from) { return from.isEmpty() ? char(byte(random)) : from[byte(random) % from.size()]; };
    // Every fourth frame is plain noise, the others have the make's shape. A frame of pure noise
    // would hardly ever get past the first checks.
    const bool shaped = i % 4 != 0;
    qsizetype n = length(random);
    if (!shaped) {
        QByteArray f(n, '\0');
        for (char& c : f)
            c = char(byte(random));
        return f;
    }
    if (protocol == QLatin1String("AllAmerican8000")) {
        // Mostly the exact 32 bytes, with a random length from 0 to 39 for one index in seven.
        QByteArray f(i % 7 == 1 ? n % 40 : 32, '\0');
        for (char& c : f)
            c = char(byte(random));
        // The size is tested before each write because the random length may be as small as 0.
        if (f.size() > 1)
            f[0] = char(0xFC), f[1] = pick(row.kinds);
        if (f.size() > 9)
            f[9] = pick(QByteArray("\x11\x22\x33", 3));
        return f;
    }
    if (protocol == QLatin1String("AllAmerican9000")) {
        QByteArray body(32, '\0');
        for (char& c : body)
            c = char(byte(random));
        // These bytes are set before the frame is built, so the CRC covers them and the frame is
        // sound until the next step.
        body[0] = char(0xFC), body[1] = pick(QByteArray("\x00\x21\x41\x12", 4)), body[2] = pick(row.kinds);
        QByteArray f = allAmerican9000Frame(body);
        // Every fifth index gets one flipped bit right after the 32 body bytes, which spoils the
        // CRC and nothing else.
        if (i % 5 == 0)
            f[33] = char(f[33] ^ 0x40);
        return f;
    }
    if (protocol == QLatin1String("OES")) {
        // Bodies of 10 to 69 bytes lie on both sides of the various minimum lengths. Odd indices
        // hold digits only and even ones any byte.
        QByteArray body(std::max<qsizetype>(1, 10 + n % 60), '0');
        for (char& c : body)
            c = char(i % 2 ? digit(random) : byte(random));
        body[0] = pick(row.kinds);
        QByteArray f = oesFrame(body);
        // The byte before the last is the checksum, so this frame fails for that reason even when
        // its length is right.
        if (i % 5 == 0)
            f[f.size() - 2] = char(f[f.size() - 2] ^ 0x01);
        return f;
    }
    if (protocol == QLatin1String("Daktronics")) {
        // Up to 419 data bytes at offsets up to 450, so the sums fall on both sides of the record
        // limits, which run from 355 to 494.
        QByteArray data(n * 3 % 420, '\0');
        for (char& c : data)
            c = char(i % 2 ? digit(random) : byte(random));
        QByteArray f = daktronicsFrame(std::uniform_int_distribution<int>(0, 450)(random), data);
        // This puts a minus sign among the offset digits after the frame was built, so the
        // checksum is still that of the old digits. A decoder that trusted the offset could write
        // in front of its record.
        if (i % 9 == 0)
            f.replace(8, 3, "-12");
        else if (i % 7 == 0)
            f[f.size() - 2] = char(f[f.size() - 2] ^ 0x01); // checksum
        return f;
    }
    if (protocol == QLatin1String("Scorebot")) {
        // A third of the frames have 0 to 69 bytes, around the minimum lengths of 26 to 60 used in
        // the table. The rest have 152.
        QByteArray f(i % 3 == 0 ? n % 70 : 152, ' ');
        for (char& c : f)
            c = char(i % 2 ? digit(random) : byte(random));
        return f;
    }
    QByteArray f(n, ' ');
    // Odd indices draw from characters that real frames use, including ':' and the two horn
    // letters, so that parsing gets beyond the first field.
    for (char& c : f)
        c = char(i % 2 ? pick(QByteArray(" 0123456789:Hh")) : byte(random));
    if (protocol == QLatin1String("FairPlayMP70")) {
        // The exact sizes of the Fair-Play layouts, some close to them and one random length,
        // taken in turn.
        const qsizetype lengths[] = {11, 41, 10, 34, 70, 72, n};
        f.resize(lengths[i % 7]);
        // The random length can be 0 or 1, which has no room for the start, kind and end bytes.
        if (f.size() > 1)
            f[0] = 0x02, f[1] = pick(row.kinds), f[f.size() - 1] = 0x03;
    } else if (protocol == QLatin1String("Eversan")) {
        // 20 to 28 bytes, around the minimum sizes of 24, 26 and 27.
        f.resize(20 + n % 9);
        f[0] = char(0xC1);
    } else if (protocol == QLatin1String("DaktronicsTV")) {
        // 44 to 53 bytes, which includes the exact sizes 45, 50 and 52 and their neighbours.
        f.resize(44 + n % 10);
        f[0] = 0x01;
    } else if (protocol == QLatin1String("Electro-Mech")) {
        f.resize(60 + n % 35);
        // Types are two characters, so the index is always even: "S1H1F1" gives 0, 2 or 4. The
        // lower limit of 1 avoids a division by zero for a row without types.
        const qsizetype type = 2 * (byte(random) % std::max<qsizetype>(1, row.kinds.size() / 2));
        f.replace(0, 3, QByteArray("\x01") + row.kinds.mid(type, 2));
    }
    return f;
}

} // namespace

using SportDecoderRobustness = DecoderFixture;

TEST_F(SportDecoderRobustness, RandomAndTruncatedFrames)
{
    // One generator serves all rows, so a row added in the middle changes the random numbers for
    // every row after it.
    std::mt19937 random(20261217);
    for (const SportRow& row : sportRows()) {
        // One decoder takes all 240 frames of its row, so state kept from earlier frames is part
        // of the test.
        makeDecoder(row.sportMode);
        int refused = 0, decoded = 0;
        for (int i = 0; i < 240; ++i) {
            const QByteArray frame = randomFrame(row, i, random);
            // The verdict comes from the table before the decoder sees the frame, so it cannot be
            // influenced by the result.
            const bool invalid = row.invalid(frame);
            const QStringList calls = decode(QString::fromLatin1(row.protocol), frame);
            if (invalid) {
                ++refused;
                // The message holds the whole frame as hex, so a failing case can be copied into a
                // test of its own.
                EXPECT_TRUE(calls.isEmpty()) << row.name << " #" << i << " " << frame.toHex().toStdString() << ": "
                                             << calls.join(", ").toStdString();
                continue;
            }
            // This counts frames that pass the table's checks, whether or not they caused a call.
            // A random frame may be valid and still hold nothing to show.
            ++decoded;
            // Every cut of a frame that decodes: refused cuts change nothing.
            if (i % 5 != 1)
                continue;
            // Cuts run from the empty frame to one byte less than the whole.
            for (qsizetype cut = 0; cut < frame.size(); ++cut) {
                const QByteArray part = frame.left(cut);
                const QStringList partCalls = decode(QString::fromLatin1(row.protocol), part);
                // A cut can still be valid, for example a 152-byte Scorebot frame cut to 70. Such
                // a part may send calls and only has to be survived.
                if (row.invalid(part)) {
                    EXPECT_TRUE(partCalls.isEmpty()) << row.name << " cut " << cut << " of " << frame.toHex().toStdString();
                }
            }
        }
        // The table exercises both sides of each make's checks (the makes
        // baseball leaves to the common decoder push nothing).
        EXPECT_GT(refused, 0) << row.name;
        if (!row.pushesNothing) {
            EXPECT_GT(decoded, 0) << row.name;
        }
    }
}

TEST_F(SportDecoderRobustness, RelinquishFlagsGuardTheirFields)
{
    // Each row: a default, a frame that sets the guarded field, and the
    // operations that must stay silent while the default is set.
    const QByteArray soccerOES =
        bytes("02 66 31 32 33 34 31 30 32 30 31 30 37 30 33 30 34 30 30 30 35 30 36 30 32 30 30 30 30 30 51 0D");
    const QByteArray footballAA8000 = bytes("FC 66 00 00 12 34 00 25 00 11 14 01 07 00 02 00 00 10 03 23 35", 32);
    // The lacrosse statistics frame, kind 0x11. It carries score, period, time-outs, shots and
    // saves, so several flags can be tried on it.
    const QByteArray lacrosseAA8000 = bytes("FC 46 00 00 08 00 00 30 00 11 03 00 02 00 01 12 09 00 00 32 21 0A", 32);
    QByteArray lacrosseFairPlay = filled(71, '0', 0, "\x02T" "HOME      ");
    lacrosseFairPlay[70] = 0x03;
    const struct {
        qint64 sportMode;
        const char* key;
        const char* protocol;
        QByteArray frame;
        QStringList silent;
        // A call that must still arrive while the flag is set. Without it a frame refused as a
        // whole would look like a working flag.
        const char* stillSent;
    } guards[] = {
        {3, "RelinquishSoccerScore", "OES", soccerOES, {"setTeamOneScoreIfNeedsUpdate", "setTeamTwoScoreIfNeedsUpdate"}, "setGameTimeIfNeedsUpdate"},
        {3, "RelinquishSoccerPeriod", "OES", soccerOES, {"setPeriodIfNeedsUpdate"}, "setTeamOneScoreIfNeedsUpdate"},
        {3, "RelinquishSoccerShots", "OES", soccerOES, {"setTeamOneShotsOnGoalIfNeedsUpdate"}, "setTeamOneSavesIfNeedsUpdate"},
        {3, "RelinquishSoccerSaves", "OES", soccerOES, {"setTeamTwoSavesIfNeedsUpdate"}, "setTeamTwoShotsOnGoalIfNeedsUpdate"},
        {3, "RelinquishCornerKicks", "OES", soccerOES, {"setTeamOneCornerKickIfNeedsUpdate"}, "setHornIfNeedsUpdate"},
        {4, "RelinquishFootballScore", "AllAmerican8000", footballAA8000, {"setTeamOneScoreIfNeedsUpdate"}, "setDownIfNeedsUpdate"},
        {4, "RelinquishFootballPeriod", "AllAmerican8000", footballAA8000, {"setPeriodIfNeedsUpdate"}, "setDownIfNeedsUpdate"},
        {4, "RelinquishFootballTimeOuts", "AllAmerican8000", footballAA8000, {"setTeamOneTimeOutsIfNeedsUpdate", "setTeamTwoTimeOutsIfNeedsUpdate"}, "setToGoIfNeedsUpdate"},
        {4, "RelinquishFootballToGo", "AllAmerican8000", footballAA8000, {"setToGoIfNeedsUpdate"}, "setDownIfNeedsUpdate"},
        {4, "RelinquishFootballBallOn", "AllAmerican8000", footballAA8000, {"setBallLocationIfNeedsUpdate"}, "setToGoIfNeedsUpdate"},
        {2, "RelinquishLacrosseScore", "AllAmerican8000", lacrosseAA8000, {"setTeamOneScoreIfNeedsUpdate"}, "maybeSetTeamOneSaves"},
        {2, "RelinquishLacrosseTimeOuts", "AllAmerican8000", lacrosseAA8000, {"setTeamTwoTimeOutsIfNeedsUpdate"}, "maybeSetTeamOneShotsOnGoal"},
        {6, "RelinquishLacrosseSaves", "AllAmerican8000", lacrosseAA8000, {"maybeSetTeamOneSaves", "maybeSetTeamTwoSaves"}, "setPeriodIfNeedsUpdate"},
        {2, "RelinquishLacrosseTeamNames", "FairPlayMP70", lacrosseFairPlay, {"setTeamOneNameIfNeedsUpdate", "setTeamTwoNameIfNeedsUpdate"}, "maybeSetT1P1Time"},
    };
    for (const auto& guard : guards) {
        // A new decoder for each row, so no state from another sport or flag is left over.
        makeDecoder(guard.sportMode);
        defaults->setBool(true, QString::fromLatin1(guard.key));
        decode(QString::fromLatin1(guard.protocol), guard.frame);
        for (const QString& name : guard.silent)
            EXPECT_FALSE(receiver.has(name)) << guard.key << " " << name.toStdString();
        EXPECT_TRUE(receiver.has(QString::fromLatin1(guard.stillSent))) << guard.key;
        // The second pass with the flag off proves that the frame does set these fields. A
        // misspelt name in the silent list would pass the first check but fail here. It also
        // leaves the flag off for the next row.
        defaults->setBool(false, QString::fromLatin1(guard.key));
        decode(QString::fromLatin1(guard.protocol), guard.frame);
        for (const QString& name : guard.silent)
            EXPECT_TRUE(receiver.has(name)) << guard.key << " " << name.toStdString();
    }
}
