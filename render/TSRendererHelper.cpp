#include "TSRendererHelper.h"

#include <QLoggingCategory>

#include "RenderView.h"

Q_LOGGING_CATEGORY(lcRender, "render.bridge")

TSRendererHelper& TSRendererHelper::instance()
{
    static TSRendererHelper helper;
    return helper;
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
void TSRendererHelper::playBackground() {}
void TSRendererHelper::pauseBackground() {}
void TSRendererHelper::ffwdBackground() {}
void TSRendererHelper::rewindBackground() {}
void TSRendererHelper::gotoEndBackground() {}
void TSRendererHelper::gotoStartBackground() {}

void TSRendererHelper::shutdown()
{
    QMutexLocker lock(&m_mutex);
    if (m_engine)
        qCInfo(lcRender, "engine shut down");
    m_engine = false;
    m_outputEnabled = false;
}
