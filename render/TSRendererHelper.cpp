#include "TSRendererHelper.h"

#include "TSNotificationCenter.h"

#include <atomic>

namespace {
TSRendererHelper& builtIn()
{
    static TSRendererHelper helper;
    return helper;
}
std::atomic<TSRendererHelper*> g_instance{nullptr};
} // namespace

TSRendererHelper* TSRendererHelper::instance()
{
    TSRendererHelper* helper = g_instance.load();
    return helper ? helper : &builtIn();
}

void TSRendererHelper::setInstance(TSRendererHelper* helper)
{
    g_instance.store(helper);
}

void TSRendererHelper::clearAll()
{
    TSNotificationCenter::defaultCenter().post(TSRendererHelperDidClearAllNotification, this);
}

void TSRendererHelper::clearSlide()
{
    TSNotificationCenter::defaultCenter().post(TSRendererHelperDidClearSlideNotification, this);
}

void TSRendererHelper::clearBackground()
{
    TSNotificationCenter::defaultCenter().post(TSRendererHelperDidClearBackgroundNotification, this);
}

void TSRendererHelper::clearProps()
{
    TSNotificationCenter::defaultCenter().post(TSRendererHelperDidClearPropsNotification, this);
}

void TSRendererHelper::clearAudio()
{
    TSNotificationCenter::defaultCenter().post(TSRendererHelperDidClearAudioNotification, this);
}
