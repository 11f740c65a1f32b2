#include "TSRendererHelper.h"

#include <QLoggingCategory>

#include "RenderView.h"
#include "TSNotificationCenter.h"

#include <atomic>

Q_LOGGING_CATEGORY(lcRender, "render.bridge")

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

void TSRendererHelper::setInstance(TSRendererHelper* helper) { g_instance.store(helper); }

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

TSError TSRendererHelper::create(const TSOutputConfiguration& configuration)
{
    if (configuration.outputSize.isEmpty())
        return TSError::withDescription(QStringLiteral("Tivora6 RenderEngine"), -1,
                                        QStringLiteral("The output size is empty."));
    QMutexLocker lock(&m_mutex);
    m_engine = true;
    m_configuration = configuration;
    m_screenColor = configuration.screenColor;
    qCInfo(lcRender, "engine created for %dx%d on screen %d", configuration.outputSize.width(),
           configuration.outputSize.height(), configuration.screenIndex);
    return {};
}

TSError TSRendererHelper::update(const TSOutputConfiguration& configuration)
{
    QMutexLocker lock(&m_mutex);
    if (!m_engine)
        return TSError::withDescription(QStringLiteral("Tivora6 RenderEngine"), -2,
                                        QStringLiteral("The render engine is not running."));
    m_configuration = configuration;
    return {};
}

bool TSRendererHelper::hasEngine() const
{
    QMutexLocker lock(&m_mutex);
    return m_engine;
}

TSOutputConfiguration TSRendererHelper::configuration() const
{
    QMutexLocker lock(&m_mutex);
    return m_configuration;
}

void TSRendererHelper::setRenderView(RenderView* view, int type)
{
    if (type < 0 || type > 2)
        return;
    m_views[size_t(type)] = view;
    if (view)
        view->setScreenColor(currentScreenColor());
}

RenderView* TSRendererHelper::renderView(int type) const
{
    return type >= 0 && type <= 2 ? m_views[size_t(type)].data() : nullptr;
}

void TSRendererHelper::setSyphonOutput(bool on)
{
    QMutexLocker lock(&m_mutex);
    if (m_engine)
        m_syphon = on;
}

void TSRendererHelper::setAudioDelay(double milliseconds)
{
    QMutexLocker lock(&m_mutex);
    if (m_engine)
        m_audioDelay = milliseconds;
}

double TSRendererHelper::audioDelay() const
{
    QMutexLocker lock(&m_mutex);
    return m_audioDelay;
}

void TSRendererHelper::setKeyBlendValue(int value)
{
    QMutexLocker lock(&m_mutex);
    if (m_engine)
        m_keyBlendValue = value;
}

void TSRendererHelper::setScreenColor(const QColor& color)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_engine || color == m_screenColor)
            return;
        m_screenColor = color;
    }
    for (const auto& view : m_views)
        if (view)
            view->setScreenColor(color);
}

QColor TSRendererHelper::currentScreenColor() const
{
    QMutexLocker lock(&m_mutex);
    return m_screenColor;
}

void TSRendererHelper::enableOutput(bool on)
{
    QMutexLocker lock(&m_mutex);
    if (m_engine)
        m_outputEnabled = on;
}

bool TSRendererHelper::isOutputEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_outputEnabled;
}

void TSRendererHelper::clearLiveVideo() {}
void TSRendererHelper::setForegroundIsCurrent(bool) {}

void TSRendererHelper::shutdown()
{
    QMutexLocker lock(&m_mutex);
    if (m_engine)
        qCInfo(lcRender, "engine shut down");
    m_engine = false;
    m_outputEnabled = false;
}
