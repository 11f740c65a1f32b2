#pragma once

#include "mxAPIExport.h"

// Receives engine notifications by name with their object. The application
// installs one (its bridge posts them on its notification centre). The
// call is made on the rendering thread once the frame is drawn, with none of
// the renderer's locks held, so the observer may call the facade; it must
// not wait for another frame to be drawn.
using mxNotificationObserver = void (*)(const char* name, void* object, void* context);

// Base of the facades: receives the crawl's loop from the rendering thread.
class MXAPI_EXPORT mxRenderDelegate {
public:
    virtual ~mxRenderDelegate();
    // Posts "TickerAboutToLoopNotification" with the crawl's element identity.
    virtual void TickerLooped(void* clientId);

    static void SetNotificationObserver(mxNotificationObserver observer, void* context);
};
