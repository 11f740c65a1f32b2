/*
 * Sends player cards to the renderers through one replaceable shared output. Removing and drawing
 * find the renderer by the slide wrapped in a QVariant; when there is none, removing does nothing.
 */
#include "PlayerCardOutput.h"

#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSLayoutRenderer.h"
#include "TSRendererHelper.h"

#include <QVariant>

namespace {
PlayerCardOutput* g_output = nullptr;
}

PlayerCardOutput* PlayerCardOutput::shared()
{
    // Created on the first call and kept until the program ends.
    static PlayerCardOutput builtIn;
    return g_output ? g_output : &builtIn;
}

// The pointer is kept but not owned: the caller must keep the output alive until another call
// replaces it.
void PlayerCardOutput::setShared(PlayerCardOutput* output) { g_output = output; }

void PlayerCardOutput::renderSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer)
{
    // Drawn at its template's size, the card is fitted whole to the output.
    TSDisplaySlideRenderer::renderSlideAtItsSize(slide, layer);
}

void PlayerCardOutput::removeSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer)
{
    const QVariant object = QVariant::fromValue(slide);
    if (TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object)) {
        renderer->removeObservingObject(object);
        renderer->removeSlide(object, layer);
    }
}

void PlayerCardOutput::clearProps() { TSRendererHelper::instance()->clearProps(); }

QImage PlayerCardOutput::drawSlide(const std::shared_ptr<TSDisplaySlide>& slide, const QSizeF& size)
{
    const QVariant object = QVariant::fromValue(slide);
    if (TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object))
        return renderer->imageForDataObject(object, size, 0).bitmap;
    return QImage();
}
