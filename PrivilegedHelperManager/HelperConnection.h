#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <QCborMap>
#include <QString>

#include "HelperError.h"
#include "PrivilegedHelperProtocol.h"

// The application's end of one connection to the helper socket. Replies and
// the tool's callbacks arrive on the connection's own reader thread; a
// connection that fails, or that the tool closes, is invalidated: every
// waiting request gets the connection error and the invalidation handler
// runs once.
class HelperConnection {
public:
    using ReplyHandler = std::function<void(const QCborMap& reply)>;
    using ErrorHandler = std::function<void(const HelperError& error)>;

    // exported serves the tool's callbacks; it must outlive the connection.
    HelperConnection(const QString& socketPath, PrivilegedHelperAppProtocol* exported);
    ~HelperConnection();

    void setInvalidationHandler(std::function<void()> handler);
    // Connects. A failure invalidates the connection at once.
    void resume();
    void invalidate();
    bool isValid() const;

    // Sends a request (an "id" is added). Exactly one of the handlers runs:
    // onReply with the tool's answer, or onError when the connection fails
    // first (on the calling thread when it had failed already).
    void send(QCborMap request, ReplyHandler onReply, ErrorHandler onError);

    // Proxies that send the protocol's calls. The asynchronous one returns at
    // once; the synchronous one returns after the reply or the error handler
    // has run.
    std::shared_ptr<PrivilegedHelperProtocol> remoteObjectProxyWithErrorHandler(ErrorHandler onError);
    std::shared_ptr<PrivilegedHelperProtocol> synchronousRemoteObjectProxyWithErrorHandler(ErrorHandler onError);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_reader;
};
