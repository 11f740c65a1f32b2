/*
 * Keeps a growable table of video modes and a fixed table of consuming texture objects, and uses
 * the client count to switch capture on and off. StartInput and StopInput do nothing here but
 * return 0, so a derived input overrides them to run its device. Client slots and count change
 * only under clientLock; the mode table has no lock.
 */
#include "mxBaseInput.h"

#include "mxCriticalSection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

mxBaseInput::mxBaseInput() : clientLock(new mxCriticalSection)
{
    std::memset(name, 0, sizeof(name));
    std::memset(deviceName, 0, sizeof(deviceName));
    std::strcpy(name, "genericInput");
}

mxBaseInput::~mxBaseInput()
{
    std::free(modes);
    delete clientLock;
}

int mxBaseInput::GetNumModes()
{
    return numModes;
}

mxInputMode* mxBaseInput::GetMode(int i)
{
    if (i < 0 || i >= numModes)
        return nullptr;
    return &modes[i];
}

int mxBaseInput::SetMode(int i)
{
    if (i < 0 || i >= numModes)
        return -1;
    curMode = i;
    return 0;
}

void mxBaseInput::Invalidate() {}

int mxBaseInput::StopInput()
{
    return 0;
}

int mxBaseInput::StartInput()
{
    return 0;
}

bool mxBaseInput::appendMode(const char* modeName, int w, int h, float rate, int fieldBased)
{
    // realloc may move the table, so a pointer from GetMode holds only until the next append. On
    // failure the old table and numModes stay unchanged.
    auto* grown = static_cast<mxInputMode*>(std::realloc(modes, sizeof(mxInputMode) * size_t(numModes + 1)));
    if (!grown)
        return false;
    modes = grown;
    mxInputMode& m = modes[numModes++];
    std::memset(&m, 0, sizeof(m));
    std::snprintf(m.name, sizeof(m.name), "%s", modeName);
    m.width = w;
    m.height = h;
    m.rate = rate;
    m.interlaced = fieldBased;
    return true;
}

void mxBaseInput::AddMode(int w, int h)
{
    char modeName[64];
    std::snprintf(modeName, sizeof(modeName), "%dx%d", w, h);
    appendMode(modeName, w, h, 60.0f, 0);
}

int mxBaseInput::AddClient(mxTexObjPBO* client)
{
    mxLock hold(clientLock);
    if (clientCount >= MaxClients)
        return -1;
    for (auto& slot : clients) {
        if (!slot) {
            slot = client;
            break;
        }
    }
    // StartInput runs with clientLock held and the count still at 0.
    if (clientCount == 0)
        StartInput();
    ++clientCount;
    return 0;
}

int mxBaseInput::ClientCount() const
{
    mxLock hold(clientLock);
    return clientCount;
}

void mxBaseInput::RemoveClient(mxTexObjPBO* client)
{
    int left;
    {
        mxLock hold(clientLock);
        for (auto& slot : clients) {
            if (client && slot == client) {
                slot = nullptr;
                --clientCount;
                break;
            }
        }
        // Copied under the lock so that StopInput runs after its release. An unknown client leaves
        // the count alone, so on an empty table StopInput is called again.
        left = clientCount;
    }
    if (left == 0)
        StopInput();
}
