// Random and truncated frames (fixed seed) for every make and every decoder of
// this folder: no frame may crash a decoder or read past its end, and a frame
// that fails its make's validation reaches the screen not at all.

#include "DecoderTestSupport.h"

#include "TSDecoderBytes.h"

#include <QLoggingCategory>

#include <functional>
#include <random>

using namespace DecoderTest;

namespace {

bool fairPlayOK(const QByteArray& f) { return !f.isEmpty() && f.front() == 0x02 && f.back() == 0x03; }

using Invalid = std::function<bool(const QByteArray&)>;

const Invalid never = [](const QByteArray&) { return false; };
const Invalid always = [](const QByteArray&) { return true; };

struct Row {
    const char* name;
    qint64 sportMode;
    const char* protocol;
    Invalid invalid; // true: the frame must reach the screen not at all
};

std::vector<Row> rows()
{
    auto aa8000Kinds = [](std::initializer_list<int> kinds) {
        const std::vector<int> allowed(kinds);
        return Invalid([allowed](const QByteArray& f) {
            return f.size() != 32 || std::find(allowed.begin(), allowed.end(), quint8(f[1])) == allowed.end();
        });
    };
    auto aa9000Kind = [](int byte2) {
        return Invalid([byte2](const QByteArray& f) { return !crcOK(f) || quint8(f[2]) != byte2; });
    };
    const Invalid shorterThan26 = [](const QByteArray& f) { return f.size() < 26; };
    const Invalid daktronicsUnsound = [](const QByteArray& f) { return !daktronicsRTDSound(f); };
    return {
        // The common decoder (tennis and the other sports without their own).
        {"base AA8000", 7, "AllAmerican8000", [](const QByteArray& f) { return f.size() != 32; }},
        {"base AA9000", 7, "AllAmerican9000", [](const QByteArray& f) { return !crcOK(f); }},
        {"base OES", 7, "OES", [](const QByteArray& f) { return f.size() < 11 || !oesChecksumOK(f); }},
        {"base Eversan", 7, "Eversan", shorterThan26},
        {"base Jugs", 7, "Jugs", never},
        {"base Stalker", 7, "Stalker", never},
        {"base Daktronics", 7, "Daktronics", always},
        {"base DaktronicsTV", 7, "DaktronicsTV", always},
        {"base Electro-Mech", 7, "Electro-Mech", always},
        {"base FairPlay", 7, "FairPlayMP70", always},
        {"base Scorebot", 7, "Scorebot", always},
        {"base StatCrew", 7, "StatCrew", always},
        // Basketball.
        {"basketball AA8000", 5, "AllAmerican8000", aa8000Kinds({0x51, 0x52, 0x53, 0x55})},
        {"basketball AA9000", 5, "AllAmerican9000", aa9000Kind(0x10)},
        {"basketball OES", 5, "OES", [](const QByteArray& f) { return !oesChecksumOK(f); }},
        {"basketball Eversan", 5, "Eversan", shorterThan26},
        {"basketball Daktronics", 5, "Daktronics", daktronicsUnsound},
        {"basketball DaktronicsTV", 5, "DaktronicsTV", [](const QByteArray& f) { return f.size() != 33; }},
        {"basketball Electro-Mech", 5, "Electro-Mech",
         [](const QByteArray& f) { return f.size() < 80 || f.mid(1, 2) != "K1"; }},
        {"basketball FairPlay", 5, "FairPlayMP70", [](const QByteArray& f) { return !fairPlayOK(f); }},
        {"basketball Scorebot", 5, "Scorebot", [](const QByteArray& f) { return f.size() < 133; }},
        {"basketball StatCrew", 5, "StatCrew", always},
        {"basketball Jugs", 5, "Jugs", never},
        // Volleyball.
        {"volleyball AA8000", 8, "AllAmerican8000", aa8000Kinds({0x70, 0x72, 0x74})},
        {"volleyball AA9000", 8, "AllAmerican9000", aa9000Kind(0x70)},
        {"volleyball OES", 8, "OES", [](const QByteArray& f) { return f.size() >= 11 && !oesChecksumOK(f); }},
        {"volleyball Eversan", 8, "Eversan", shorterThan26},
        {"volleyball Daktronics", 8, "Daktronics", daktronicsUnsound},
        {"volleyball DaktronicsTV", 8, "DaktronicsTV", always},
        {"volleyball Electro-Mech", 8, "Electro-Mech", always},
        {"volleyball FairPlay", 8, "FairPlayMP70", [](const QByteArray& f) { return !fairPlayOK(f); }},
        {"volleyball Scorebot", 8, "Scorebot", [](const QByteArray& f) { return f.size() < 121; }},
        {"volleyball StatCrew", 8, "StatCrew", always},
    };
}

// Frames that look like the make's (start, end, length, checksum) with random
// content, and plain noise, of lengths around the make's layouts.
QList<QByteArray> randomFrames(const QString& protocol, std::mt19937& random)
{
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 180);
    std::uniform_int_distribution<int> digit('0', '9');
    QList<QByteArray> frames;
    for (int i = 0; i < 400; ++i) {
        const bool shaped = i % 4 != 0;
        int n = length(random);
        if (shaped && protocol == QLatin1String("AllAmerican8000"))
            n = i % 8 == 1 ? n % 40 : 32;
        if (shaped && protocol == QLatin1String("AllAmerican9000"))
            n = 34;
        if (shaped && protocol == QLatin1String("Eversan"))
            n = 24 + n % 6;
        if (shaped && protocol == QLatin1String("DaktronicsTV"))
            n = 31 + n % 5;
        QByteArray f(n, '\0');
        for (char& c : f)
            c = char(byte(random));
        if (shaped && n > 0) {
            if (protocol == QLatin1String("AllAmerican8000")) {
                f[0] = char(0xFC);
                if (n > 1)
                    f[1] = char(QByteArray("QRSTUpqrt")[i % 9]);
                if (n > 9)
                    f[9] = char(QByteArray("\x11\x22\x33\x55\x66\x44")[i % 6]);
            } else if (protocol == QLatin1String("AllAmerican9000")) {
                f[0] = char(0xFC);
                f[1] = char(QByteArray("\x00\x11\x12\x13\x14\x20", 6)[i % 6]);
                f[2] = char(i % 3 == 0 ? 0x10 : 0x70);
                const quint16 crc = TSDecoderBytes::crc16CcittFalse(f.constData(), 32);
                if (i % 5 != 0) {
                    f[32] = char(crc >> 8);
                    f[33] = char(crc & 0xFF);
                }
            } else if (protocol == QLatin1String("OES")) {
                f[0] = 0x02;
                if (n > 1)
                    f[1] = char(QByteArray("fsfxf")[i % 5]);
                for (qsizetype k = 2; k < n - 2; ++k)
                    f[k] = char(i % 2 ? digit(random) : byte(random));
                if (n >= 3 && i % 7 != 0) {
                    unsigned sum = 0;
                    for (qsizetype k = 0; k < n - 2; ++k)
                        sum += quint8(f[k]);
                    quint8 c = quint8(sum % 256) & 0x7F;
                    f[n - 2] = char(c < 0x20 ? c + 0x20 : c);
                }
                f[n - 1] = '\r';
            } else if (protocol == QLatin1String("Daktronics")) {
                f[0] = 0x01;
                if (n > 10) {
                    // Offsets inside, at and beyond the record; some negative.
                    const QByteArray offset = QByteArray::number((i * 37) % 900 - (i % 11 == 0 ? 950 : 0)).rightJustified(3, '0').right(3);
                    f.replace(8, 3, offset);
                }
                f[n - 1] = 0x17;
            } else if (protocol == QLatin1String("DaktronicsTV") || protocol == QLatin1String("Electro-Mech")) {
                f[0] = 0x01;
                if (protocol == QLatin1String("Electro-Mech") && n > 2 && i % 2)
                    f.replace(1, 2, "K1");
                f[n - 1] = 0x04;
            } else if (protocol == QLatin1String("FairPlayMP70")) {
                f[0] = 0x02;
                if (n > 1)
                    f[1] = char(QByteArray("CSBYVC")[i % 6]);
                if (n > 2)
                    f[2] = char(QByteArray("HV G")[i % 4]);
                if (i % 3 == 1)
                    f = f.left(11);
                f[f.size() - 1] = 0x03;
            } else if (protocol == QLatin1String("Eversan")) {
                f[0] = char(0xC1);
            } else if (protocol == QLatin1String("Jugs") || protocol == QLatin1String("Stalker")
                       || protocol == QLatin1String("Scorebot") || protocol == QLatin1String("StatCrew")) {
                if (protocol == QLatin1String("Scorebot"))
                    f = f.leftJustified(100 + n % 60, char(digit(random)));
                f[f.size() - 1] = protocol == QLatin1String("StatCrew") ? 0x03 : '\r';
            }
        }
        frames.append(f);
    }
    return frames;
}

// Valid frames of each make; every prefix of them is a truncated frame.
QList<QByteArray> validFrames(const QString& protocol)
{
    if (protocol == QLatin1String("AllAmerican8000"))
        return {bytes("FC 52 00 00 12 34 00 24 00 11 45 0B 38 00 02 05 07 00 00 32", 32),
                bytes("FC 72 00 00 00 00 00 00 00 11 10 01 05 00 03 01 01 00 00 12 25 20 18 25 10 05", 32)};
    if (protocol == QLatin1String("AllAmerican9000"))
        return {allAmerican9000Frame(bytes("FC 00 10 00 05 07 00 00 00 18 00 00 00 00 11 4D 42 03 04 06 23 02 05 02 01")),
                allAmerican9000Frame(bytes("FC 11 70 00 12 01 02 03"))};
    if (protocol == QLatin1String("Eversan"))
        return {bytes("C1 00 00 00 00 13 31 32 30 35 30 30 34 35 30 33 38 30 34 31 32 30 30 31 33 32 34")};
    if (protocol == QLatin1String("FairPlayMP70"))
        return {bytes("02 43 20 30 34 35 36 31 32 34 03")};
    if (protocol == QLatin1String("Daktronics"))
        return {daktronicsRTDFrame(107, "  45  38")};
    if (protocol == QLatin1String("DaktronicsTV"))
        return {bytes("01 20 20 31 32 3A 33 34 20 32 34 20 20 20 34 35 20 33 38 20 35 20 37 33 30 20 32 30 20 32 20 20 04")};
    if (protocol == QLatin1String("OES"))
        return {bytes("02 66 31 32 33 34 32 34 35 33 38 33 32 30 30 30 30 33 30 30 35 30 37 30 30 30 30 30 30 30 31 2D 0D")};
    if (protocol == QLatin1String("Jugs") || protocol == QLatin1String("Stalker"))
        return {bytes("30 38 35 0D")};
    return {};
}

} // namespace

using DecoderRobustness = DecoderFixture;

TEST_F(DecoderRobustness, RandomAndTruncatedFrames)
{
    // Dropped frames are logged; thousands of them are not worth reading here.
    QLoggingCategory::setFilterRules(QStringLiteral("decoders.warning=false"));
    std::mt19937 random(20261217);
    for (const Row& row : rows()) {
        makeDecoder(row.sportMode);
        const QString protocol = QLatin1String(row.protocol);
        QList<QByteArray> frames = randomFrames(protocol, random);
        for (const QByteArray& valid : validFrames(protocol)) {
            for (qsizetype n = 0; n < valid.size(); ++n)
                frames.append(valid.left(n));
        }
        int invalid = 0;
        for (const QByteArray& frame : frames) {
            const QStringList calls = decode(protocol, frame);
            if (row.invalid(frame)) {
                ++invalid;
                EXPECT_TRUE(calls.isEmpty()) << row.name << " " << frame.toHex(' ').toStdString() << " gave "
                                             << calls.join(", ").toStdString();
            }
        }
        if (row.invalid(QByteArray())) {
            EXPECT_GT(invalid, 0) << row.name;
        }
    }
    QLoggingCategory::setFilterRules(QString());
}
