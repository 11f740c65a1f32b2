/*
 * Consumes an AMQP queue on a detached worker thread and passes message bodies to a handler on the
 * main thread. start() launches the worker, which owns a Session, waits on it in slices of up to
 * 200 ms and turns its events into delegate calls. When the first connect fails or the link is
 * lost, the worker retries at intervals until a connection opens or close() is called. It never
 * touches the RabbitClientConnection object: both sides meet in Shared, where stopped ends the
 * worker and closed holds back work already posted.
 */
#include "RabbitClientConnection.h"

#include <QFile>

#include <amqp.h>
#include <amqp_ssl_socket.h>
#include <amqp_tcp_socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "TSMainThread.h"

struct RabbitClientConnection::Shared {
    // Polled by the worker thread, hence atomic.
    std::atomic<bool> stopped{false};
    // Read and written on the main thread only.
    bool closed = false;
};

namespace {

// Workers still closing their sockets; the process waits for them at exit.
struct Workers {
    std::mutex mutex;
    std::condition_variable done;
    // Guarded by mutex; raised by start() and lowered by each worker as it ends.
    int running = 0;
    ~Workers()
    {
        // Runs at process exit, since the object is a function static. It goes on as soon as
        // running is 0, and after 8 seconds at the latest, so a stuck worker cannot hold the exit
        // for ever.
        std::unique_lock lock(mutex);
        done.wait_for(lock, std::chrono::seconds(8), [this] { return running == 0; });
    }
};
Workers& workers()
{
    static Workers all;
    return all;
}

// Turns a reply into text for the delegate, empty for a normal one. Decoded data belongs to the
// connection, so the text has to be made before the session is destroyed.
QString replyText(const amqp_rpc_reply_t& reply)
{
    switch (reply.reply_type) {
    case AMQP_RESPONSE_NORMAL:
        return QString();
    case AMQP_RESPONSE_NONE:
        return QStringLiteral("missing RPC reply type");
    case AMQP_RESPONSE_LIBRARY_EXCEPTION:
        return QString::fromUtf8(amqp_error_string2(reply.library_error));
    case AMQP_RESPONSE_SERVER_EXCEPTION:
        if (reply.reply.id == AMQP_CONNECTION_CLOSE_METHOD) {
            // The reply text has a length and no terminating zero, so the length is passed along.
            const auto* close = static_cast<amqp_connection_close_t*>(reply.reply.decoded);
            return QStringLiteral("connection closed by the server: %1 %2")
                .arg(close->reply_code)
                .arg(QString::fromUtf8(static_cast<const char*>(close->reply_text.bytes), int(close->reply_text.len)));
        }
        if (reply.reply.id == AMQP_CHANNEL_CLOSE_METHOD) {
            const auto* close = static_cast<amqp_channel_close_t*>(reply.reply.decoded);
            return QStringLiteral("channel closed by the server: %1 %2")
                .arg(close->reply_code)
                .arg(QString::fromUtf8(static_cast<const char*>(close->reply_text.bytes), int(close->reply_text.len)));
        }
        // Padded to eight hex digits: an id of 60 gives 0x0000003c.
        return QStringLiteral("server exception, method 0x%1").arg(reply.reply.id, 8, 16, QLatin1Char('0'));
    }
    return QStringLiteral("unknown reply");
}

// One session: a connection, its channel 1 and the consumer.
class Session {
public:
    // Frees the connection without a closing handshake; close() is the orderly end.
    ~Session() { destroy(); }

    // False, with error, when the broker cannot be reached or refuses.
    bool open(const QByteArray& uri, const QByteArray& queue, QString& error, bool& channelFailed)
    {
        destroy();
        channelFailed = false;
        m_channelOpen = true;
        // amqp_parse_url writes into the text it parses and leaves info pointing into it, so this
        // copy must live until the login below.
        QByteArray buffer = uri;
        amqp_connection_info info;
        amqp_default_connection_info(&info);
        if (amqp_parse_url(buffer.data(), &info) != AMQP_STATUS_OK) {
            error = QStringLiteral("the broker address is not an AMQP URI");
            return false;
        }
        m_connection = amqp_new_connection();
        // The connection owns the socket, so the early returns leave it to destroy().
        amqp_socket_t* socket = info.ssl ? amqp_ssl_socket_new(m_connection) : amqp_tcp_socket_new(m_connection);
        if (!socket) {
            error = QStringLiteral("no socket");
            return false;
        }
        if (info.ssl) {
            amqp_ssl_socket_set_verify_peer(socket, 1);
            amqp_ssl_socket_set_verify_hostname(socket, 1);
            for (const char* bundle : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt"})
                if (QFile::exists(QString::fromLatin1(bundle)) && amqp_ssl_socket_set_cacert(socket, bundle) == AMQP_STATUS_OK)
                    break;
        }
        // Whole seconds only: 2500 ms would give 2 s.
        timeval timeout{RabbitClientConnection::kConnectTimeoutMs / 1000, 0};
        const int opened = amqp_socket_open_noblock(socket, info.host, info.port, &timeout);
        if (opened != AMQP_STATUS_OK) {
            error = QString::fromUtf8(amqp_error_string2(opened));
            return false;
        }
        m_open = true;
        // Bounds the waits for the login, channel and consume replies too, so a silent broker
        // cannot hold the worker.
        amqp_set_rpc_timeout(m_connection, &timeout);
        const amqp_rpc_reply_t login = amqp_login(m_connection, info.vhost, 0, 131072,
                                                  RabbitClientConnection::kHeartbeatSeconds, AMQP_SASL_METHOD_PLAIN,
                                                  info.user, info.password);
        if (login.reply_type != AMQP_RESPONSE_NORMAL) {
            error = replyText(login);
            m_open = false; // the broker has closed the socket
            return false;
        }
        // From here on close() ends the connection with a handshake.
        m_loggedIn = true;
        amqp_channel_open(m_connection, 1);
        amqp_rpc_reply_t reply = amqp_get_rpc_reply(m_connection);
        if (reply.reply_type != AMQP_RESPONSE_NORMAL) {
            error = replyText(reply);
            return false;
        }
        // The empty consumer tag lets the broker choose one. The zeros are no_local, no_ack and
        // exclusive; with no_ack off the broker waits for the acknowledgement that next() sends.
        amqp_basic_consume(m_connection, 1, amqp_bytes_t{size_t(queue.size()), const_cast<char*>(queue.constData())},
                           amqp_empty_bytes, 0, 0, 0, amqp_empty_table);
        reply = amqp_get_rpc_reply(m_connection);
        if (reply.reply_type != AMQP_RESPONSE_NORMAL) {
            // The connection stays; the channel is gone.
            error = replyText(reply);
            // Goes with a true result when the broker closed just the channel, as it does for a
            // queue that does not exist. Other failures return false and count as no connection.
            channelFailed = true;
            if (reply.reply_type == AMQP_RESPONSE_SERVER_EXCEPTION && reply.reply.id == AMQP_CHANNEL_CLOSE_METHOD)
                acknowledgeChannelClose();
            else
                return false;
        }
        return true;
    }

    // After channelClosed the connection is still usable; after lost it must be opened again. none
    // also covers frames that need no action.
    enum class Event { none, delivery, channelClosed, lost };
    // Waits up to timeoutMs for the next event.
    Event next(int timeoutMs, QByteArray& body, QString& error)
    {
        // Lets the library reuse the memory of earlier frames, whose bodies and error texts have
        // been copied by now.
        amqp_maybe_release_buffers(m_connection);
        amqp_envelope_t envelope;
        // The whole wait goes into the microseconds, 200 ms as 200000, so timeoutMs must stay
        // below 1000.
        timeval timeout{0, timeoutMs * 1000};
        const amqp_rpc_reply_t reply = amqp_consume_message(m_connection, &envelope, &timeout, 0);
        if (reply.reply_type == AMQP_RESPONSE_NORMAL) {
            body = QByteArray(static_cast<const char*>(envelope.message.body.bytes), int(envelope.message.body.len));
            // Taken: a reconnect must not replay it, nor the broker keep it.
            amqp_basic_ack(m_connection, envelope.channel, envelope.delivery_tag, 0);
            amqp_destroy_envelope(&envelope);
            return Event::delivery;
        }
        if (reply.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION && reply.library_error == AMQP_STATUS_TIMEOUT)
            return Event::none;
        // amqp_consume_message reports this when a frame other than a delivery comes in, and
        // leaves that frame queued. It has to be read here, or the next call would meet it again.
        if (reply.reply_type == AMQP_RESPONSE_LIBRARY_EXCEPTION && reply.library_error == AMQP_STATUS_UNEXPECTED_STATE) {
            amqp_frame_t frame;
            timeval zero{0, 0};
            if (amqp_simple_wait_frame_noblock(m_connection, &frame, &zero) != AMQP_STATUS_OK)
                return Event::none;
            if (frame.frame_type != AMQP_FRAME_METHOD)
                return Event::none;
            if (frame.payload.method.id == AMQP_CHANNEL_CLOSE_METHOD) {
                const auto* close = static_cast<amqp_channel_close_t*>(frame.payload.method.decoded);
                error = QStringLiteral("channel closed by the server: %1 %2")
                            .arg(close->reply_code)
                            .arg(QString::fromUtf8(static_cast<const char*>(close->reply_text.bytes),
                                                   int(close->reply_text.len)));
                acknowledgeChannelClose();
                return Event::channelClosed;
            }
            if (frame.payload.method.id == AMQP_CONNECTION_CLOSE_METHOD) {
                const auto* close = static_cast<amqp_connection_close_t*>(frame.payload.method.decoded);
                error = QStringLiteral("connection closed by the server: %1 %2")
                            .arg(close->reply_code)
                            .arg(QString::fromUtf8(static_cast<const char*>(close->reply_text.bytes),
                                                   int(close->reply_text.len)));
                // The broker expects this answer on channel 0. With m_loggedIn cleared, close()
                // then skips its own handshake and just frees the connection.
                amqp_connection_close_ok_t ok;
                amqp_send_method(m_connection, 0, AMQP_CONNECTION_CLOSE_OK_METHOD, &ok);
                m_open = false;
                m_loggedIn = false;
                return Event::lost;
            }
            return Event::none;
        }
        error = replyText(reply);
        m_open = false;
        m_loggedIn = false;
        return Event::lost;
    }

    void close()
    {
        if (m_connection && m_loggedIn) {
            // One second bounds each closing reply, as the broker may no longer answer.
            timeval timeout{1, 0};
            amqp_set_rpc_timeout(m_connection, &timeout);
            // A channel the broker has already closed must not be closed a second time.
            if (m_channelOpen)
                amqp_channel_close(m_connection, 1, AMQP_REPLY_SUCCESS);
            amqp_connection_close(m_connection, AMQP_REPLY_SUCCESS);
        }
        m_loggedIn = false;
        destroy();
    }

    void setChannelOpen(bool open) { m_channelOpen = open; }

private:
    void acknowledgeChannelClose()
    {
        amqp_channel_close_ok_t ok;
        amqp_send_method(m_connection, 1, AMQP_CHANNEL_CLOSE_OK_METHOD, &ok);
        m_channelOpen = false;
    }
    void destroy()
    {
        if (m_connection)
            amqp_destroy_connection(m_connection);
        // Nulled so that a repeated destroy(), as in the destructor after close(), does nothing.
        m_connection = nullptr;
        m_open = false;
    }

    amqp_connection_state_t m_connection = nullptr;
    bool m_open = false;
    bool m_loggedIn = false;
    bool m_channelOpen = true;
};

// Waits up to ms, in short steps, unless stopped first; false when stopped.
bool pause(const std::atomic<bool>& stopped, int ms)
{
    // Steps of 50 ms let a stop take effect soon. The wait rounds up: 120 ms takes three steps, so
    // 150 ms.
    for (int waited = 0; waited < ms; waited += 50) {
        if (stopped)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return !stopped;
}

} // namespace

RabbitClientConnection::RabbitClientConnection(const QString& uri, RabbitClientDelegate* delegate)
    : m_uri(uri), m_delegate(delegate), m_shared(std::make_shared<Shared>())
{
}

RabbitClientConnection::~RabbitClientConnection() { close(); }

void RabbitClientConnection::close()
{
    // Returns without waiting for the worker, which sees stopped after its current step in
    // pause(), next() or open(). Neither flag is cleared again, so a start() after this delivers
    // nothing.
    m_shared->closed = true;
    m_shared->stopped = true;
}

void RabbitClientConnection::start(const QString& queue, DeliveryHandler handler)
{
    // The worker gets copies because it may outlive this object. The delegate is a plain pointer
    // and must stay valid until close().
    const std::shared_ptr<Shared> shared = m_shared;
    RabbitClientDelegate* delegate = m_delegate;
    // Runs work on the main thread unless the connection was closed by then.
    auto post = [shared](std::function<void()> work) {
        // closed is tested when the work runs, so work queued before close() is dropped as well.
        dispatchMain([shared, work = std::move(work)] {
            if (!shared->closed)
                work();
        });
    };
    {
        std::lock_guard lock(workers().mutex);
        // Counted before the thread starts, so an exit right after start() still waits for it.
        ++workers().running;
    }
    std::thread([shared, delegate, post, uri = m_uri.toUtf8(), queue = queue.toUtf8(), handler = std::move(handler)] {
        Session session;
        QString error;
        bool channelFailed = false;
        // Tries again every recovery interval until a connection opens or
        // the connection is closed.
        auto recover = [&] {
            bool recovered = false;
            // The pause comes first, so a broker that refuses at once is not asked in a tight
            // loop.
            while (!recovered && pause(shared->stopped, kRecoveryIntervalMs)) {
                post([delegate] { delegate->startingRecovery(); });
                // Also clears m_loggedIn, which open() leaves as it was.
                session.close();
                recovered = session.open(uri, queue, error, channelFailed);
                if (recovered && !shared->stopped) {
                    post([delegate] { delegate->recoveredConnection(); });
                    // A connection can come back without its channel; the delegate then hears of
                    // the recovery first and of the channel error after it.
                    if (channelFailed) {
                        session.setChannelOpen(false);
                        post([delegate, error] { delegate->channelError(error); });
                    }
                }
            }
            return recovered;
        };
        bool connected = session.open(uri, queue, error, channelFailed);
        if (!connected) {
            // A broker that is not up yet (the venue's server starts after
            // the scoreboard) is tried again as a lost one is.
            if (!shared->stopped) {
                // One piece of work, so nothing else posted comes between the two calls. The text
                // is captured by copy, since the worker goes on using error.
                post([delegate, error] {
                    delegate->failedToConnect(error);
                    delegate->willStartRecovery();
                });
                connected = recover();
            }
        } else if (channelFailed) {
            session.setChannelOpen(false);
            post([delegate, error] { delegate->channelError(error); });
        }
        while (connected && !shared->stopped) {
            QByteArray body;
            const Session::Event event = session.next(200, body, error);
            // close() may have been called during the wait, so the flag is checked again before
            // the event is handled.
            if (shared->stopped)
                break;
            switch (event) {
            case Session::Event::none:
                break;
            case Session::Event::delivery:
                post([handler, body] { handler(body); });
                break;
            case Session::Event::channelClosed:
                // No recovery starts here: the connection is kept, and the loop goes on watching
                // it.
                post([delegate, error] { delegate->channelError(error); });
                break;
            case Session::Event::lost: {
                post([delegate, error] {
                    delegate->disconnectedWithError(error);
                    delegate->willStartRecovery();
                });
                session.close();
                // False only after a stop, which ends the loop.
                connected = recover();
                break;
            }
            }
        }
        // Closed before the count goes down, so the wait at exit covers the closing handshake.
        session.close();
        std::lock_guard lock(workers().mutex);
        --workers().running;
        // Notified under the lock, so the waiting destructor cannot finish and destroy the
        // condition variable before this call returns.
        workers().done.notify_all();
    }).detach();
}
