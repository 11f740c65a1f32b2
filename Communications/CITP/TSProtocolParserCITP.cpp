/*
 * Presents the application to lighting consoles as a CITP media server. While the TCP side accepts
 * connections, a one-second timer announces its port over UDP. Each connection alternates between
 * reading a header and reading the payload it announces; the joined message is handled on the
 * processing queue, and the next header is asked for afterwards. The first MSEX message on a
 * connection fixes the version used for its unrequested messages and starts its layer-status
 * timer. Timers and queue work run apart from the network callbacks, so the shared tables are
 * touched under m_tableLock.
 */
#include "TSProtocolParserCITP.h"

#include "TSCITPSettings.h"
#include "TSCommLog.h"
#include "TSCommUtilities.h"
#include "TSDispatchQueue.h"
#include "TSMSEXMessage.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSTimeCode.h"
#include "TSUDPNetworkHardwareCommunicator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPainter>

namespace {

// Shared by all parsers in the process, and atomic because messages are sent from the main queue's
// timers as well as from the processing queue.
std::atomic<quint16> g_requestCounter{0};

const quint32 kCookieMSEX = TSCITPCookie("MSEX");
const quint32 kCookieJPEG = TSCITPCookie("JPEG");
// Cookies are four characters long, so the trailing space is part of the value.
const quint32 kCookiePNG = TSCITPCookie("PNG ");
const quint32 kCookieRGB8 = TSCITPCookie("RGB8");

QString cookieText(quint32 cookie)
{
    return QString::fromLatin1(TSCITPCookieString(cookie));
}

// Total frames and the whole frame rate of a duration; a value that is not
// a time code (a still's number 0) gives none.
std::pair<quint32, quint8> framesAndRate(const QVariant& value)
{
    // The exact type is compared as well because canConvert alone also accepts types that merely
    // have a conversion to a time code.
    if (!value.canConvert<TSTimeCode>() || value.metaType() != QMetaType::fromType<TSTimeCode>())
        return {0, 0};
    const TSTimeCode tc = value.value<TSTimeCode>();
    // The cast drops the fraction of the rate, so 29.97 is reported as 29.
    return {quint32(tc.totalFrames()), quint8(qint64(tc.framerate()) & 0xFF)};
}

} // namespace

// The communicator does not get its parser here: shared_from_this() works only once a shared_ptr
// owns the object, so that waits until accepting starts.
TSProtocolParserCITP::TSProtocolParserCITP()
    : TSProtocolParser(parserClass()),
      m_udp(std::make_shared<TSUDPNetworkHardwareCommunicator>()),
      m_messageProcessingQueue(std::make_unique<TSDispatchQueue>(QStringLiteral("com.tessmoor.CITP")))
{
    m_udp->setSocketMode(3);
    m_udp->setPortNum(TSCITPSettings::announcePort());
    m_udp->setHostname(TSCITPSettings::announceAddress());
}

// Timers are cancelled before the queue is shut down. Their callbacks hold weak references, so one
// that still fires finds no parser and does nothing.
TSProtocolParserCITP::~TSProtocolParserCITP()
{
    stopAnnouncing();
    forgetConnections();
    m_messageProcessingQueue->shutdown();
}

TSProtocolParserClass TSProtocolParserCITP::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSProtocolParserCITP");
    cls.supportedProtocol = QStringLiteral("CITP");
    cls.supportedProtocolDescription = QStringLiteral("CITP support for transferring thumbnails to a lighting console");
    cls.supportedProtocolIcon = QStringLiteral("CITP_Icon");
    cls.supportedHardwareCommunicators = {QStringLiteral("TSTCPNetworkHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorDevice;
    // Instances have to be made as shared pointers, since the timers and queued work rely on
    // weak_from_this() and would otherwise get an empty reference.
    cls.create = [] { return std::make_shared<TSProtocolParserCITP>(); };
    return cls;
}

// The name consoles see is the executable's file name; without an application object there is no
// path to ask for, and the name is empty.
QString TSProtocolParserCITP::CITPDeviceName() const
{
    if (!QCoreApplication::instance())
        return QString();
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Gives 1 to 65535 and then 1 again, so 0 is never handed out.
quint16 TSProtocolParserCITP::nextRequestIndex()
{
    quint16 current = g_requestCounter.load();
    quint16 next = 0;
    do {
        next = current == 65535 ? 1 : quint16(current + 1);
    } while (!g_requestCounter.compare_exchange_weak(current, next));
    return next;
}

// An answer that is not a map turns into an empty one, so callers read missing keys as empty
// strings, zeros or empty lists without testing for failure.
QVariantMap TSProtocolParserCITP::ask(const QString& command)
{
    return sendApplicationCommand(command, {{TSApplicationCommandParser, parserValue()}}).toMap();
}

// Changes the message it is given: the request index goes in first, then the header is prepared,
// and only then are the bytes taken. With a communicator that is not TCP the message is dropped
// silently.
void TSProtocolParserCITP::sendMessage(TSCITPMessage& message, const QString& connection)
{
    if (auto h = message.header())
        h->setRequestIndex(nextRequestIndex());
    message.prepareHeader();
    if (auto tcp = std::dynamic_pointer_cast<TSTCPNetworkHardwareCommunicator>(hardwareCommunicator()))
        tcp->writeData(message.data(), connection, 5);
}

// Announcements

std::optional<quint64> TSProtocolParserCITP::preferredUDPPortForNetworkHardware(TSUDPNetworkHardwareCommunicator*)
{
    return TSCITPSettings::announcePort();
}

void TSProtocolParserCITP::networkHardwareDidStartAccepting(TSTCPNetworkHardwareCommunicator*)
{
    m_udp->setParser(std::static_pointer_cast<TSProtocolParser>(shared_from_this()));
    // Taken again at each start, so a changed setting counts.
    m_udp->setPortNum(TSCITPSettings::announcePort());
    m_udp->setHostname(TSCITPSettings::announceAddress());
    // A failed bind or join is logged by the communicator; the announcements
    // are still attempted.
    m_udp->joinMulticastGroup();
    // A second start without a disconnect would otherwise leave the earlier timer's announcements
    // running beside the new ones.
    stopAnnouncing();
    // A strong reference in the repeating callback would keep the parser alive for as long as the
    // timer runs.
    std::weak_ptr<TSProtocolParser> weak = weak_from_this();
    auto timer = std::make_shared<TSDispatchTimer>(TSDispatchQueue::main().scheduleTimer(1.0, true, [weak] {
        if (auto self = std::static_pointer_cast<TSProtocolParserCITP>(weak.lock()))
            self->broadcastPLoc();
    }));
    std::lock_guard lock(m_tableLock);
    m_udpBroadcastTimer = std::move(timer);
}

// Announcing ends before the socket is closed, and all connection state goes with it, so a later
// start begins with empty tables.
void TSProtocolParserCITP::networkHardwareDidDisconnect(TSTCPNetworkHardwareCommunicator*)
{
    stopAnnouncing();
    m_udp->close();
    forgetConnections();
}

// Takes the timer out under the lock and cancels it after the lock is released. A second call
// finds null and does nothing, which lets the start, disconnect and destructor paths all call it
// freely.
void TSProtocolParserCITP::stopAnnouncing()
{
    std::shared_ptr<TSDispatchTimer> timer;
    {
        std::lock_guard lock(m_tableLock);
        timer = std::exchange(m_udpBroadcastTimer, nullptr);
    }
    if (timer)
        timer->cancel();
}

bool TSProtocolParserCITP::isAnnouncing() const
{
    std::lock_guard lock(m_tableLock);
    return m_udpBroadcastTimer && m_udpBroadcastTimer->isActive();
}

// The message is built anew at each tick, so it carries the TCP port in use at that moment.
void TSProtocolParserCITP::broadcastPLoc()
{
    auto ploc = TSPINFPLocMessage::plocMessageWithType(QStringLiteral("MediaServer"), CITPDeviceName(),
                                                       QStringLiteral("Running"));
    if (auto tcp = std::dynamic_pointer_cast<TSTCPNetworkHardwareCommunicator>(hardwareCommunicator()))
        ploc->setListeningTCPPort(tcp->listeningPort());
    ploc->header()->setRequestIndex(nextRequestIndex());
    ploc->prepareHeader();
    m_udp->writeData(ploc->data(), 5);
}

// Connections

void TSProtocolParserCITP::networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hardware,
                                                                const QString& identifier)
{
    // This starts the read cycle; from here each handled message asks for the next header.
    hardware->readHeaderOnConnection(identifier, -1);
    auto pnam = TSPINFPNamMessage::pnameMessageWithName(CITPDeviceName());
    sendMessage(*pnam, identifier);
}

void TSProtocolParserCITP::closeConnection(TSTCPNetworkHardwareCommunicator* hardware, const QString& identifier)
{
    if (TSAsyncSocket* socket = hardware->socketForIdentifier(identifier))
        socket->disconnect();
}

void TSProtocolParserCITP::networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator* hardware,
                                                                   const QByteArray& data, const QString& identifier)
{
    // The announced size counts the header too. A size below kSize would make the payload length
    // computed below negative or wrap it round, and the upper bound limits how much one message
    // can make the parser read.
    const auto header = TSCITPHeader::headerWithData(data);
    if (!header || header->messageSize() < TSCITPHeader::kSize || header->messageSize() > kMaxMessageSize) {
        qCWarning(lcCommParser, "failed to parse CITP header from data %s", qPrintable(tsCommDataDescription(data)));
        // Nothing after it can be framed: the console has to connect again.
        closeConnection(hardware, identifier);
        return;
    }
    {
        std::lock_guard lock(m_tableLock);
        // Kept per connection because the payload arrives in a separate callback, and the message
        // parser wants header and payload as one block.
        m_pendingHeaders.insert(identifier, data.left(TSCITPHeader::kSize));
    }
    hardware->readPayloadOfLength(header->messageSize() - TSCITPHeader::kSize, identifier, 5);
}

void TSProtocolParserCITP::networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator* hardware,
                                                                 const QByteArray& data, const QString& identifier)
{
    QByteArray message;
    {
        std::lock_guard lock(m_tableLock);
        const auto it = m_pendingHeaders.find(identifier);
        // The header is gone if the connection was closed in between; the payload is then dropped
        // and no further read is asked for.
        if (it == m_pendingHeaders.end())
            return;
        message = it.value() + data;
        m_pendingHeaders.erase(it);
    }
    // Waiting here keeps the messages of one connection in order, as the next header is requested
    // after this one is handled. The lambda captures locals by reference, so this must not become
    // an asynchronous call.
    m_messageProcessingQueue->sync([&] { handleMessage(message, identifier); });
    hardware->readHeaderOnConnection(identifier, -1);
}

void TSProtocolParserCITP::networkHardwareConnectionClosed(TSTCPNetworkHardwareCommunicator*, const QString& identifier)
{
    std::shared_ptr<TSDispatchTimer> timer;
    {
        std::lock_guard lock(m_tableLock);
        // Removing the version also marks the connection as closed for startStatusTimer,
        // sendServerInformation and sendLayerStatus, which look it up before they keep a timer or
        // send.
        m_connectionVersions.remove(identifier);
        m_pendingHeaders.remove(identifier);
        // Gives null when no MSEX message ever started a timer on this connection.
        timer = m_statusTimers.take(identifier);
    }
    if (timer)
        timer->cancel();
}

void TSProtocolParserCITP::forgetConnections()
{
    QHash<QString, std::shared_ptr<TSDispatchTimer>> timers;
    {
        std::lock_guard lock(m_tableLock);
        // The whole table is moved out, so the timers can be cancelled with the lock released.
        timers = std::exchange(m_statusTimers, {});
        m_connectionVersions.clear();
        m_pendingHeaders.clear();
    }
    for (const auto& timer : std::as_const(timers))
        timer->cancel();
}

// Returns a copy, so the caller can go on using it after the lock is released and the entry may
// have gone.
std::optional<TSProtocolParserCITP::VersionRecord> TSProtocolParserCITP::versionRecord(const QString& connection) const
{
    std::lock_guard lock(m_tableLock);
    const auto it = m_connectionVersions.constFind(connection);
    if (it == m_connectionVersions.cend())
        return std::nullopt;
    return it.value();
}

int TSProtocolParserCITP::statusTimerCount() const
{
    std::lock_guard lock(m_tableLock);
    return int(m_statusTimers.size());
}

// Messages

void TSProtocolParserCITP::handleMessage(const QByteArray& data, const QString& connection)
{
    const std::shared_ptr<TSCITPMessage> message = TSCITPMessage::messageWithData(data);
    const auto header = message ? message->header() : nullptr;
    if (header && header->citpContentType() == kCookieMSEX) {
        if (const auto msex = std::dynamic_pointer_cast<TSMSEXHeader>(header)) {
            bool first = false;
            {
                std::lock_guard lock(m_tableLock);
                // Only the first MSEX message counts: if a console opens with 1.0 and later sends
                // 1.2, the record stays at 1.0 until the connection closes.
                if (!m_connectionVersions.contains(connection)) {
                    first = true;
                    m_connectionVersions.insert(connection, {msex->versionMajor(), msex->versionMinor(),
                                                             msex->msexVersionMajor(), msex->msexVersionMinor()});
                }
            }
            // Done outside the block above because startStatusTimer takes the same lock itself.
            if (first) {
                startStatusTimer(connection);
                // Versions 1.0 and 1.1 get the server information unasked; a console that opens
                // with 1.2 does not.
                if (msex->msexVersionMajor() == 1 && msex->msexVersionMinor() <= 1) {
                    std::weak_ptr<TSProtocolParser> weak = weak_from_this();
                    // Queued rather than called, so the answer to the current message does not
                    // wait for the application to be asked. The connection name is copied because
                    // the reference ends with this call.
                    m_messageProcessingQueue->async([weak, connection] {
                        if (auto self = std::static_pointer_cast<TSProtocolParserCITP>(weak.lock()))
                            self->sendServerInformation(connection);
                    });
                }
            }
        }
    }

    const quint32 cookie = message ? message->classCookie() : 0;
    if (const auto* geli = dynamic_cast<const TSMSEXGELIMessage*>(message.get())) {
        if (auto answer = responseForMSEXGELI(*geli))
            sendMessage(*answer, connection);
    } else if (const auto* gein = dynamic_cast<const TSMSEXGEInMessage*>(message.get())) {
        if (auto answer = responseForMSEXGEIn(*gein))
            sendMessage(*answer, connection);
    } else if (const auto* geth = dynamic_cast<const TSMSEXGEThMessage*>(message.get())) {
        sendResponsesForMSEXGETh(*geth, connection);
    } else {
        // Reached by anything but the three requests above, and only logs. The two cookies are
        // taken straight from the raw bytes at offsets 16 and 22, so data shorter than 26 bytes
        // leaves the second one blank in the log.
        TSCITPReader reader(data, 16);
        const quint32 layer = reader.u32();
        reader.setPosition(22);
        const quint32 msexType = reader.u32();
        const bool read = message != nullptr;
        qCInfo(lcCommParser, "need to handle %s/%s %s on %s, parsed as %s",
               qPrintable(read ? cookieText(layer) : QString()), qPrintable(read && !reader.failed() ? cookieText(msexType) : QString()),
               qPrintable(tsCommDataDescription(data.left(256))), qPrintable(connection),
               read ? qPrintable(cookieText(cookie)) : "(null)");
    }
}

// The timer is made before the lock is taken, so whether it may stay is decided afterwards. It is
// entered in the table if the connection is still known, and cancelled if not.
void TSProtocolParserCITP::startStatusTimer(const QString& connection)
{
    std::weak_ptr<TSProtocolParser> weak = weak_from_this();
    auto timer = std::make_shared<TSDispatchTimer>(TSDispatchQueue::main().scheduleTimer(0.25, true, [weak, connection] {
        if (auto self = std::static_pointer_cast<TSProtocolParserCITP>(weak.lock()))
            self->sendLayerStatus(connection);
    }));
    std::shared_ptr<TSDispatchTimer> replaced;
    {
        std::lock_guard lock(m_tableLock);
        // The connection may have closed meanwhile: then no timer is kept.
        if (m_connectionVersions.contains(connection)) {
            replaced = m_statusTimers.value(connection);
            m_statusTimers.insert(connection, timer);
            // An empty pointer marks the timer as kept; one still set at the end belongs to a
            // closed connection and is cancelled.
            timer.reset();
        }
    }
    if (replaced)
        replaced->cancel();
    if (timer)
        timer->cancel();
}

void TSProtocolParserCITP::sendServerInformation(const QString& connection)
{
    const QVariantMap info = ask(TSApplicationCommandApplicationInfo);
    auto sinf = TSMSEXSInfMessage::sinfMessageForProductName(CITPDeviceName(), info.value(QStringLiteral("uuid")).toString(),
                                                             info.value(QStringLiteral("version")).toString());
    for (const QVariant& layer : info.value(QStringLiteral("layers")).toList())
        sinf->addDMXSource(layer.toMap().value(QStringLiteral("layerDMXString")).toString());
    {
        // Asking the application takes time, in which the connection may have closed, so it is
        // looked up again before sending. The lock ends with this block and is not held during the
        // send.
        std::lock_guard lock(m_tableLock);
        if (!m_connectionVersions.contains(connection))
            return;
    }
    sendMessage(*sinf, connection);
}

// Runs four times a second for each connection that has sent an MSEX message. It describes a
// single layer, with its number, output and library fields left at zero.
void TSProtocolParserCITP::sendLayerStatus(const QString& connection)
{
    const std::optional<VersionRecord> record = versionRecord(connection);
    if (!record)
        return;
    TSMSEXLStaMessage lsta;
    // No request is being answered, so the version comes from the connection's record instead of a
    // request header.
    lsta.setMSEXVersion(record->msexMajor, record->msexMinor);

    const QVariantMap cued = ask(TSApplicationCommandGetCuedMedia);
    const QVariantMap state = ask(TSApplicationGetState);
    TSMSEXLayerStatus layer;
    layer.setMediaName(cued.value(TSApplicationCommandGetCuedMediaParamMediaID).toString());
    // Position and length are both in frames. A still, whose times are not time codes, reports 0
    // for these and for the rate.
    layer.setMediaPosition(framesAndRate(cued.value(TSApplicationCommandGetCuedMediaParamCurrentTime)).first);
    const auto [length, rate] = framesAndRate(cued.value(TSApplicationCommandGetCuedMediaParamDuration));
    layer.setMediaLength(length);
    layer.setMediaFPS(rate);
    // Only the presence of the play key counts; its value is not looked at.
    layer.setLayerStatusFlags(state.contains(TSApplicationStatePlay) ? 1 : 0);
    lsta.addLayerStatus(layer);
    sendMessage(lsta, connection);
}

// Offers the whole media list as one library. A request for particular library numbers is refused
// with a Nack that names the content type of the request.
std::shared_ptr<TSCITPMessage> TSProtocolParserCITP::responseForMSEXGELI(const TSMSEXGELIMessage& request)
{
    if (!request.libraryNumbers().isEmpty())
        return TSMSEXNackMessage::nackMessageForContentType(request.msexHeader()->msexContentType());
    const QStringList names = ask(TSApplicationCommandListMedia).value(TSApplicationCommandListMediaParamMediaFiles).toStringList();
    auto elin = std::make_shared<TSMSEXELInMessage>();
    elin->setLibraryType(1);
    TSMSEXElementLibraryInfo library;
    library.setDmxRangeMin(1);
    library.setDmxRangeMax(1);
    library.setName(QStringLiteral("Library"));
    // The count comes from the list command, while the media themselves are later described from
    // the query command.
    library.setElementCount(quint16(names.size()));
    elin->addLibrary(library);
    return elin;
}

std::shared_ptr<TSMSEXMEInMessage> TSProtocolParserCITP::responseForMSEXGEIn(const TSMSEXGEInMessage& request)
{
    const QVariantList items = ask(TSApplicationCommandQueryMedia).value(TSApplicationCommandQueryMediaArray).toList();
    auto mein = std::make_shared<TSMSEXMEInMessage>();
    const auto requestHeader = request.msexHeader();
    // The answer takes the version of this request, not the one recorded for the connection, so
    // the console gets the form it asked in.
    mein->setMSEXVersion(requestHeader->msexVersionMajor(), requestHeader->msexVersionMinor());
    // The library id and number are echoed back and do not filter the media.
    mein->setLibraryId(request.libraryId());
    mein->setLibraryNumber(request.libraryNumber());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QVariantMap item = items[i].toMap();
        TSMSEXElementMediaInfo media;
        // The number is the zero-based position in the query's list. sendResponsesForMSEXGETh uses
        // it as an index into a fresh query, so the application has to keep the order the same
        // between the two.
        media.setMediaNumber(quint8(i & 0xFF));
        media.setSerialNumber(quint32(item.value(TSApplicationCommandQueryMediaSerialNumber).toLongLong()));
        media.setDmxRangeMin(quint8(i & 0xFF));
        media.setDmxRangeMax(quint8(i & 0xFF));
        media.setMediaName(item.value(TSApplicationCommandQueryMediaFileName).toString());
        const QDateTime modified = item.value(TSApplicationCommandQueryMediaDateModified).toDateTime();
        // The field is unsigned, so a date before 1970 is raised to 0 instead of wrapping to a
        // huge value; an invalid date gives 0 too.
        media.setMediaVersionTimestamp(modified.isValid() ? quint64(std::max<qint64>(0, modified.toSecsSinceEpoch())) : 0);
        const QSizeF size = item.value(TSApplicationCommandQueryMediaSize).toSizeF();
        media.setMediaWidth(quint16(qint64(size.width()) & 0xFFFF));
        media.setMediaHeight(quint16(qint64(size.height()) & 0xFFFF));
        const auto [length, rate] = framesAndRate(item.value(TSApplicationCommandQueryMediaDuration));
        media.setMediaLength(length);
        media.setMediaFPS(rate);
        mein->addElementMediaInfo(media);
    }
    return mein;
}

// Caps the requested box and, with flags at 1, fits the image inside it with its proportions kept.
// Other flags, or an empty image or box, give the capped box itself.
QSize TSProtocolParserCITP::thumbnailSize(const QSize& image, quint16 width, quint16 height, quint8 flags)
{
    const double W = std::min<quint16>(width, kMaxThumbnailSide);
    const double H = std::min<quint16>(height, kMaxThumbnailSide);
    if (flags != 1 || image.width() <= 0 || image.height() <= 0 || W <= 0 || H <= 0)
        return QSize(int(W), int(H));
    const double w = image.width();
    const double h = image.height();
    // The box is taller in proportion than the image, so the width sets the scale: 1920x1080 in
    // 100x100 gives 100x56. In a 200x50 box the height sets it and gives 88x50. Rounding down can
    // leave a side of 0 for a very thin image, which the caller skips.
    if (H / W > h / w)
        return QSize(int(W), int(h * W / w));
    return QSize(int(w * H / h), int(H));
}

// The byte order matters for RGB8 alone. A format that is not one of the three gives empty data,
// and the caller still sends its message with that.
QByteArray TSProtocolParserCITP::encodedThumbnail(const QImage& image, quint32 format, bool blueGreenRed)
{
    if (format == kCookieJPEG)
        return jpegRepresentationWithQuality(image, 0.8f);
    if (format == kCookiePNG)
        return pngRepresentationWithQuality(image, 0.8f);
    if (format == kCookieRGB8)
        return blueGreenRed ? BGR8Representation(image) : RGB8Representation(image);
    return {};
}

void TSProtocolParserCITP::sendResponsesForMSEXGETh(const TSMSEXGEThMessage& request, const QString& connection)
{
    const QVariantList media = ask(TSApplicationCommandQueryMedia).value(TSApplicationCommandQueryMediaArray).toList();
    QList<qsizetype> selected;
    // An empty list of numbers asks for every medium.
    if (request.elementNumbers().isEmpty()) {
        for (qsizetype i = 0; i < media.size(); ++i)
            selected.append(i);
    } else {
        for (quint8 number : request.elementNumbers())
            if (number < media.size())
                selected.append(number);
    }
    const auto requestHeader = request.msexHeader();
    // V10 consoles get raw pixels as blue, green, red; later forms get them as red, green, blue.
    const bool blueGreenRed = requestHeader->form() == TSMSEXHeader::Form::V10;
    quint16 part = 0;
    for (qsizetype index : selected) {
        const QVariantMap item = media[index].toMap();
        const QImage image = item.value(TSApplicationCommandQueryMediaThumbnail).value<QImage>();
        if (image.isNull()) {
            qCInfo(lcCommParser, "No Thumbnail found in response: %s",
                   qPrintable(item.value(TSApplicationCommandQueryMediaFileName).toString()));
            continue;
        }
        const QSize size = thumbnailSize(image.size(), request.thumbnailWidth(), request.thumbnailHeight(),
                                         request.thumbnailFlags());
        if (size.width() <= 0 || size.height() <= 0) {
            qCWarning(lcCommParser, "zero size for %dx%d image", image.width(), image.height());
            continue;
        }
        QImage thumbnail(size, QImage::Format_RGB32);
        // A new QImage holds undefined pixels. The fill also gives transparent parts of the source
        // a black background, since RGB32 has no alpha.
        thumbnail.fill(Qt::black);
        {
            // The inner block ends the painter before the image is read for encoding.
            QPainter painter(&thumbnail);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(0, 0), size), image);
        }
        TSMSEXEThnMessage ethn;
        ethn.header()->setMessagePartCount(quint16(selected.size()));
        ethn.header()->setMessagePart(part);
        ethn.setMSEXVersion(requestHeader->msexVersionMajor(), requestHeader->msexVersionMinor());
        ethn.setLibraryId(request.libraryId());
        ethn.setLibraryNumber(request.libraryNumber());
        ethn.setLibraryType(request.libraryType());
        ethn.setThumbnailFormat(request.thumbnailFormat());
        ethn.setElementNumber(quint8(index & 0xFF));
        // These are the dimensions after fitting, which may be smaller than the ones requested;
        // the console needs them to lay out raw RGB8 data.
        ethn.setThumbnailWidth(quint16(size.width()));
        ethn.setThumbnailHeight(quint16(size.height()));
        ++part;
        ethn.setThumbnailData(encodedThumbnail(thumbnail, request.thumbnailFormat(), blueGreenRed));
        sendMessage(ethn, connection);
    }
}

#include "moc_TSProtocolParserCITP.cpp"
