#pragma once

#include "mxAPIExport.h"

// Base of the facades: receives the crawl's loop from the rendering thread.
class MXAPI_EXPORT mxRenderDelegate {
public:
    virtual ~mxRenderDelegate();
    virtual void TickerLooped(void* clientId);
};
