#pragma once

#include "mxAPIExport.h"

// Receives engine notifications by name with their object. The application
// installs one (its bridge posts them on its notification centre); the
// call is synchronous on the rendering thread, so an observer must not wait
// for that rendering to finish.
using mxNotificationObserver = void (*)(const char* name, void* object, void* context);

// Base of the facades: receives the crawl's loop from the rendering thread.
class MXAPI_EXPORT mxRenderDelegate {
public:
    virtual ~mxRenderDelegate();
    // Posts "TickerAboutToLoopNotification" with the crawl's element identity.
    virtual void TickerLooped(void* clientId);

    static void SetNotificationObserver(mxNotificationObserver observer, void* context);
};
