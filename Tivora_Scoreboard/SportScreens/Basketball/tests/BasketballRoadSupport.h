#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>

class TSDisplaySlide;

// A pseudo-terminal: the test writes the master side, the program's serial
// device opens the slave path.
class RoadPty {
public:
    RoadPty()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0)
            return;
        if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
            ::close(m_master);
            m_master = -1;
            return;
        }
        m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
        // Keeps the slave side open between the device's open and close.
        m_keepOpen = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    ~RoadPty()
    {
        if (m_master >= 0)
            ::close(m_master);
        if (m_keepOpen >= 0)
            ::close(m_keepOpen);
    }
    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    bool write(const QByteArray& data) const
    {
        return ::write(m_master, data.constData(), size_t(data.size())) == data.size();
    }

private:
    int m_master = -1;
    int m_keepOpen = -1;
    QString m_slavePath;
};

// The All American 8000 basketball frame of the road: team one 145.
inline QByteArray allAmerican8000Frame()
{
    QByteArray frame = QByteArray::fromHex("FC52000012340024001145" "0B38000205070000" "32");
    frame.append(QByteArray(12, '\0'));
    return frame;
}

// The device list of a bundle: one console of the parser class on the
// serial path (an All American 8000 unless told).
inline QByteArray allAmerican8000DeviceList(const QString& path,
                                            const QString& parserClass = QStringLiteral("TSProtocolParserAllAmerican8000"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
                          "<devices><device deviceLabel=\"Court Console\" deviceID=\"5C0E2D6A-8B0B-4C8E-9D43-2F1A0B7C6D11\" "
                          "reconnect=\"1\"><%2 behavior=\"1\">"
                          "<TSSerialHardwareCommunicator interface=\"%1\" speed=\"9600\" dataBits=\"8\" parity=\"0\" "
                          "stopBits=\"1\" hfcInput=\"0\" hfcOutput=\"0\"/></%2></device></devices>\n")
        .arg(path.toHtmlEscaped(), parserClass)
        .toUtf8();
}

// How many pixels of a and b differ inside rect, and outside it.
struct PixelChange {
    qint64 inside = 0;
    qint64 outside = 0;
};
inline PixelChange pixelChange(const QImage& a, const QImage& b, const QRect& rect)
{
    PixelChange change;
    if (a.size() != b.size())
        return {-1, -1};
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            if (p[column] != q[column])
                ++(rect.contains(column, row) ? change.inside : change.outside);
    }
    return change;
}
