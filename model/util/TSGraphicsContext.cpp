/*
 * Adds alpha, a shadow and transparency layers to a QPainter, keeping them in m_state, which
 * saveGState and restoreGState stack alongside the painter's own state. Beginning a layer pushes
 * an image with its own painter, so painter() switches to it; ending it pops it and draws the
 * image, after its tinted and blurred shadow, onto the painter below. Layers and saved states
 * share the m_states stack, so saves and restores made inside a layer must balance before it ends.
 */
#include "TSGraphicsContext.h"

#include <QPaintDevice>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

TSGraphicsContext::TSGraphicsContext(QPainter* painter)
    : m_base(painter)
{
}

TSGraphicsContext::~TSGraphicsContext()
{
    // Each call pops one layer, so the loop ends. Open layers are composited here, so the base
    // painter, which is not owned, must still be active.
    while (!m_layers.empty())
        endTransparencyLayer();
}

QPainter* TSGraphicsContext::painter() const
{
    return m_layers.empty() ? m_base : m_layers.back()->painter.get();
}

void TSGraphicsContext::saveGState()
{
    m_states.push_back(m_state);
    painter()->save();
}

void TSGraphicsContext::restoreGState()
{
    if (m_states.empty())
        return;
    m_state = m_states.back();
    m_states.pop_back();
    painter()->restore();
    painter()->setOpacity(m_state.alpha);
}

void TSGraphicsContext::setAlpha(double alpha)
{
    m_state.alpha = std::clamp(alpha, 0.0, 1.0);
    painter()->setOpacity(m_state.alpha);
}

double TSGraphicsContext::alpha() const { return m_state.alpha; }

void TSGraphicsContext::setShadow(const QPointF& deviceOffset, double deviceBlurRadius, const QColor& color)
{
    m_state.shadowOffset = deviceOffset;
    m_state.shadowBlur = std::max(0.0, deviceBlurRadius);
    m_state.shadowColor = color;
}

void TSGraphicsContext::clearShadow()
{
    m_state.shadowColor = QColor();
    m_state.shadowOffset = QPointF();
    m_state.shadowBlur = 0;
}

bool TSGraphicsContext::hasShadow() const
{
    return m_state.shadowColor.isValid() && m_state.shadowColor.alpha() > 0;
}

QTransform TSGraphicsContext::currentTransform() const
{
    return painter()->worldTransform();
}

void TSGraphicsContext::beginTransparencyLayer()
{
    QPainter* outer = painter();
    QPaintDevice* device = outer->device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    const QSize size = device ? QSize(device->width(), device->height()) * ratio : QSize(1, 1);
    auto layer = std::make_unique<Layer>();
    // At least 1x1, because a QPainter cannot paint on a null image.
    layer->image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    layer->image.setDevicePixelRatio(ratio);
    layer->image.fill(Qt::transparent);
    layer->painter = std::make_unique<QPainter>(&layer->image);
    layer->painter->setRenderHints(outer->renderHints());
    layer->painter->setWorldTransform(outer->worldTransform());
    // The clip path is in logical coordinates, so the world transform has to be set before it.
    if (outer->hasClipping())
        layer->painter->setClipPath(outer->clipPath());
    // Taken before the reset below, this copy decides how the finished layer is drawn: with alpha
    // 0.5 the contents are painted at 1 and the whole is composited once at 0.5, so overlapping
    // shapes do not show through each other.
    layer->stateAtBegin = m_state;
    m_layers.push_back(std::move(layer));
    // Inside a layer: full alpha, no shadow, as a fresh layer starts.
    m_states.push_back(m_state);
    m_state.alpha = 1;
    m_state.shadowColor = QColor();
}

void TSGraphicsContext::endTransparencyLayer()
{
    if (m_layers.empty())
        return;
    // Popped first, so that painter() below returns the painter underneath.
    std::unique_ptr<Layer> ending = std::move(m_layers.back());
    m_layers.pop_back();
    ending->painter->end();
    Layer& layer = *ending;
    if (!m_states.empty()) {
        m_state = m_states.back();
        m_states.pop_back();
    }
    const State& s = layer.stateAtBegin;
    QPainter* target = painter();
    target->save();
    // The contents went through the transform and clip when they were painted, so neither is
    // applied again; the shadow may therefore reach beyond the clip.
    target->resetTransform();
    target->setClipping(false);
    target->setOpacity(s.alpha);
    target->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (s.shadowColor.isValid() && s.shadowColor.alpha() > 0) {
        // The shadow: the layer's coverage in the shadow colour, blurred, offset.
        QImage shadow(layer.image.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        {
            QPainter p(&shadow);
            p.drawImage(0, 0, layer.image);
            // SourceIn keeps the coverage already in the image but replaces its colour, so the
            // layer's alpha scales that of the shadow colour.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(shadow.rect(), s.shadowColor);
        }
        blurImage(shadow, s.shadowBlur);
        shadow.setDevicePixelRatio(layer.image.devicePixelRatio());
        const qreal ratio = layer.image.devicePixelRatio();
        target->drawImage(QPointF(s.shadowOffset.x() / ratio, s.shadowOffset.y() / ratio), shadow);
    }
    target->drawImage(QPointF(0, 0), layer.image);
    target->restore();
}

void TSGraphicsContext::blurImage(QImage& image, double radius)
{
    if (radius < 0.5 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box blurs approximate a Gaussian with sigma = radius / 2.
    const double sigma = radius / 2.0;
    // Radius 10 gives sigma 5 and sqrt(101), rounded to 10; half is then 5 and the window 2 * 5 +
    // 1 = 11, an odd width centred on its pixel. Radius 1 gives a box of 1, which changes nothing.
    const int box = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0))));
    const int half = box / 2;
    const int w = image.width(), h = image.height();
    std::vector<quint32> line(size_t(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        const int count = horizontal ? h : w;
        const int length = horizontal ? w : h;
        for (int i = 0; i < count; ++i) {
            auto pixel = [&](int j) -> quint32& {
                return horizontal ? reinterpret_cast<quint32*>(image.scanLine(i))[j]
                                  : reinterpret_cast<quint32*>(image.scanLine(j))[i];
            };
            // The window still needs the old values of pixels already overwritten, so it reads
            // from this copy.
            for (int j = 0; j < length; ++j)
                line[size_t(j)] = pixel(j);
            quint64 sum[4] = {0, 0, 0, 0};
            const int window = 2 * half + 1;
            auto add = [&](int j, int sign) {
                // Samples outside the image count as transparent while the divisor stays the full
                // window, so the edges fade.
                if (j < 0 || j >= length)
                    return;
                const quint32 v = line[size_t(j)];
                for (int c = 0; c < 4; ++c)
                    sum[c] += quint64(sign > 0 ? ((v >> (8 * c)) & 0xff) : 0);
                if (sign < 0)
                    for (int c = 0; c < 4; ++c)
                        sum[c] -= (v >> (8 * c)) & 0xff;
            };
            for (int j = -half; j <= half; ++j)
                add(j, 1);
            for (int j = 0; j < length; ++j) {
                quint32 out = 0;
                for (int c = 0; c < 4; ++c)
                    out |= quint32(std::min<quint64>(255, sum[c] / quint64(window))) << (8 * c);
                pixel(j) = out;
                // Moves the window on to j + 1. Only samples added earlier are subtracted, so the
                // unsigned sums cannot wrap.
                add(j - half, -1);
                add(j + half + 1, 1);
            }
        }
    };
    for (int n = 0; n < 3; ++n) {
        pass(true);
        pass(false);
    }
}
