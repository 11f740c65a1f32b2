#pragma once

// Shared by the decoder tests: frames from hex text, user defaults in a
// temporary folder, and a decoder wired to a RecordingReceiver.

#include "RecordingReceiver.h"
#include "TSSportDeviceDataController.h"
#include "TSUserDefaults.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

// Texts in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace DecoderTest {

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
