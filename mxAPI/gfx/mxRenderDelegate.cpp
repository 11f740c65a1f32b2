#include "mxRenderDelegate.h"

mxRenderDelegate::~mxRenderDelegate() = default;

void mxRenderDelegate::TickerLooped(void*) {}
