#pragma once

class mxCriticalSection;
class mxTexObjPBO;

// One video mode of a capture input.
struct mxInputMode {
    char name[64];
    int width;
    int height;
    float rate;
    int interlaced; // 0 progressive, 1 field based
};

// The common base of the capture inputs: name, video modes, capture geometry
// and the texture objects that consume the frames. Capture starts with the
// first client and stops when the last one leaves.
class mxBaseInput {
public:
    static constexpr int MaxClients = 16;

    mxBaseInput();
    virtual ~mxBaseInput();
    mxBaseInput(const mxBaseInput&) = delete;
    mxBaseInput& operator=(const mxBaseInput&) = delete;

    virtual int GetNumModes();
    virtual mxInputMode* GetMode(int i);
    virtual int SetMode(int i);
    virtual void Invalidate();
    virtual int StopInput();
    virtual int StartInput();

    // Appends a progressive mode named "<width>x<height>" at 60 frames a second.
    void AddMode(int width, int height);
    // 0, or -1 when the table is full.
    int AddClient(mxTexObjPBO* client);
    void RemoveClient(mxTexObjPBO* client);
    // The number of clients, read under their lock (the compositor's thread
    // adds and removes them).
    int ClientCount() const;

    int type = 0;
    int numModes = 0;
    char name[256];
    char deviceName[256];
    mxInputMode* modes = nullptr;
    int curMode = 0;
    int captureWidth = 0;
    int captureHeight = 0;
    int clientCount = 0;                    // under clientLock
    mxTexObjPBO* clients[MaxClients] = {};  // under clientLock
    mxCriticalSection* clientLock;
    int interlaced = 0;
    int fieldOrder = 0; // 0 progressive or unknown, 1 lower field first, 2 upper field first

protected:
    // Appends a mode record; false when memory ran out.
    bool appendMode(const char* modeName, int width, int height, float rate, int fieldBased);
};
