#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSEdgeBlendSettingsController.h"
#include "TSLayoutRenderer.h"
#include "TSOutputFunctions.h"
#include "TSTextCrawlerElement.h"

// The render bridge's side of the model's output hooks, registered when the
// program starts: the output functions read the display and edge-blend
// settings, and a changed text crawler reaches the output through its
// slide's renderer. The controllers are still made on first use.

namespace {

const bool registered = [] {
    TSOutputSettingsSource source;
    source.outputWidth = [] { return TSDisplaySettingsController::sharedController().outputWidth(); };
    source.outputHeight = [] { return TSDisplaySettingsController::sharedController().outputHeight(); };
    source.screenColor = [] { return TSDisplaySettingsController::sharedController().screenColor(); };
    source.edgeBlendAspectRatio = []() -> std::optional<std::pair<qint64, qint64>> {
        const TSEdgeBlendValues blend = TSEdgeBlendSettingsController::sharedController().values();
        if (!blend.enableEdgeBlending)
            return std::nullopt;
        return std::pair{blend.edgeBlendAspectRatioX, blend.edgeBlendAspectRatioY};
    };
    TSSetOutputSettingsSource(std::move(source));
    TSTextCrawlerElement::setOutputUpdater(
        [](TSTextCrawlerElement* element, const std::shared_ptr<TSDisplaySlide>& slide, int layer) {
            if (TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(slide)))
                renderer->updateTextCrawler(element, layer);
        });
    return true;
}();

} // namespace

// Named by the bridge's link option, so that every program linking the
// bridge links this file and its registration.
extern "C" const int TSRenderModelHooks = registered ? 1 : 0;
