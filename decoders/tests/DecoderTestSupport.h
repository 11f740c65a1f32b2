#pragma once

// Shared by the decoder tests: frames from hex text, user defaults in a
// temporary folder, and a decoder wired to a RecordingReceiver.

#include "RecordingReceiver.h"
#include "TSDaktronicsFrames.h"
#include "TSDecoderBytes.h"
#include "TSSportDeviceDataController.h"
#include "TSUserDefaults.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <cctype>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

// Texts in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace DecoderTest {

// The messages of the "decoders" log category while captureDecoderLog is
// the message handler (qInstallMessageHandler).
inline QStringList decoderLog;
inline void captureDecoderLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category) == "decoders")
        decoderLog.append(message);
}

// Whether the next-to-last byte is the OES checksum of the bytes before it.
inline bool oesChecksumOK(const QByteArray& f)
{
    if (f.size() < 3)
        return false;
    unsigned sum = 0;
    for (qsizetype i = 0; i < f.size() - 2; ++i)
        sum += quint8(f[i]);
    quint8 c = quint8(sum % 256) & 0x7F;
    if (c < 0x20)
        c += 0x20;
    return c == quint8(f[f.size() - 2]);
}

// Whether the 34-byte frame ends with the CRC of its first 32 bytes.
inline bool crcOK(const QByteArray& f)
{
    if (f.size() != 34)
        return false;
    const quint16 crc = TSDecoderBytes::crc16CcittFalse(f.constData(), 32);
    return quint8(f[32]) == (crc >> 8) && quint8(f[33]) == (crc & 0xFF);
}

// "FC 52 00" -> the bytes; padded with zero bytes up to padTo.
inline QByteArray bytes(const char* hex, qsizetype padTo = 0)
{
    QByteArray frame = QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
    if (frame.size() < padTo)
        frame.append(QByteArray(padTo - frame.size(), '\0'));
    return frame;
}

// A frame with an OES checksum: STX, body, checksum, CR.
inline QByteArray oesFrame(const QByteArray& body)
{
    QByteArray frame = QByteArray(1, '\x02') + body;
    unsigned sum = 0;
    for (char c : frame)
        sum += quint8(c);
    quint8 checksum = quint8(sum % 256) & 0x7F;
    if (checksum < 0x20)
        checksum += 0x20;
    frame.append(char(checksum));
    frame.append('\r');
    return frame;
}

// A 34-byte All American 9000 frame: the first 32 bytes of body and their
// CRC-16/CCITT-FALSE, high byte first.
inline QByteArray allAmerican9000Frame(QByteArray body)
{
    body = body.left(32);
    body.append(QByteArray(32 - body.size(), '\0'));
    quint16 crc = 0xFFFF;
    for (char c : body) {
        crc ^= quint16(quint8(c)) << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    body.append(char(crc >> 8));
    body.append(char(crc & 0xFF));
    return body;
}

using ::daktronicsRTDFrame;

// The frame (from SOH) with its checksum made right again after a change.
inline QByteArray withDaktronicsChecksum(QByteArray frame)
{
    const qsizetype eot = frame.lastIndexOf('\x04');
    unsigned sum = 8 * '0';
    for (qsizetype i = 0; i <= eot; ++i)
        sum += quint8(frame[i]);
    frame.replace(eot + 1, 2, QByteArray::number(sum % 256, 16).toUpper().rightJustified(2, '0'));
    return frame;
}

// True for a frame of that form with a correct checksum and printable text.
inline bool daktronicsRTDSound(const QByteArray& f)
{
    const qsizetype n = f.size();
    if (n < 16 || f.front() != '\x01' || f.back() != '\x17' || f.mid(1, 6) != "004210" || f[11] != '\x02'
        || f[n - 4] != '\x04')
        return false;
    for (qsizetype i = 7; i < 11; ++i)
        if (!std::isdigit(quint8(f[i])))
            return false;
    for (qsizetype i = 12; i < n - 4; ++i)
        if (quint8(f[i]) < 0x20 || quint8(f[i]) > 0x7E)
            return false;
    return daktronicsRTDFrame(f.mid(7, 4).toInt(), f.mid(12, n - 16)) == f;
}

// The same frame as the console's line sends it: SYN and eight "0" first.
inline QByteArray daktronicsRTDLine(int start, const QByteArray& text)
{
    return QByteArray("\x16" "00000000") + daktronicsRTDFrame(start, text);
}

// The calls, joined for a readable comparison.
inline std::string callsText(const RecordingReceiver& receiver) { return receiver.calls().join(QLatin1String(", ")).toStdString(); }

// A decoder for a sport mode on defaults of its own, pushing to a recorder.
class DecoderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<TSUserDefaults>(folder.path(), QStringLiteral("com.tessmoor.decoders.tests"));
    }

    TSSportDeviceDataController& makeDecoder(qint64 sportMode)
    {
        decoder = TSSportDeviceDataController::deviceForSport(sportMode, *defaults);
        decoder->setDataReceiver(&receiver);
        return *decoder;
    }

    // Decodes one frame as if the parser of protocolName had cut it; the
    // calls it made.
    QStringList decode(const QString& protocolName, const QByteArray& frame)
    {
        receiver.clear();
        decoder->interpretFrame(protocolName, frame);
        return receiver.calls();
    }

    QTemporaryDir folder;
    std::unique_ptr<TSUserDefaults> defaults;
    RecordingReceiver receiver;
    std::unique_ptr<TSSportDeviceDataController> decoder;
};

} // namespace DecoderTest
