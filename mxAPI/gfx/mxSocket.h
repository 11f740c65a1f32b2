#pragma once

#include "mxAPIExport.h"

#include <netinet/in.h>

// One IPv4 socket: TCP or UDP with bind, listen, accept and a connect with
// time-out, byte-exact send and receive with time-outs, and a UDP multicast
// sender and receiver. Results are int; -1 is the general failure.
class MXAPI_EXPORT mxSocket {
public:
    mxSocket() = default;
    ~mxSocket();
    mxSocket(const mxSocket&) = delete;
    mxSocket& operator=(const mxSocket&) = delete;

    // 1 for a dotted multicast address (224.0.0.0 to 239.255.255.255), else 0.
    static int FigureType(const char* address);
    int Create(unsigned short port, int type, long unused, const char* address, int bindFlag);
    int Bind(unsigned short port, const char* address);
    int Listen(int backlog);
    mxSocket* Accept();
    int Connect(const char* host, unsigned short port);
    int Send(const void* data, int length, int flags);
    int Recv(void* buffer, int length, int flags);
    int Read(void* buffer, int length, int flags, int seconds);
    int UDPRead(void* buffer, int length);
    int DataReady();
    int CreateBroadcastSender(unsigned short port, const char* group);
    int CreateBroadcastReceiver(unsigned short port, const char* group);
    int BroadcastSend(const unsigned char* data, int length);
    int BroadcastRecv(unsigned char* buffer);
    void Close();

    int Descriptor() const { return descriptor; }
    int IsMulticast() const { return multicast; }

private:
    // 1 readable/writable, 0 time-out, -1 failure; error set when the socket
    // reports an error.
    int wait(bool forWrite, int milliseconds, bool* error);

    sockaddr_in address{};
    int descriptor = -1;
    int multicast = 0;
};
