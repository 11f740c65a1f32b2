#pragma once

#include <QImage>
#include <QSizeF>

#include <memory>

class TSDisplaySlide;

// Where player cards go: the slides' shared renderers and the render
// facade. The default instance uses the render bridge; tests put their own.
class PlayerCardOutput {
public:
    virtual ~PlayerCardOutput() = default;
    static PlayerCardOutput* shared();
    // Makes another output the shared one (nullptr restores the built-in one).
    static void setShared(PlayerCardOutput* output);

    // Renders the slide on the layer and follows its bound values.
    virtual void renderSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer);
    // Stops following the slide and takes it off the layer.
    virtual void removeSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer);
    virtual void clearProps();
    // The slide drawn at size; a null image without a renderer.
    virtual QImage drawSlide(const std::shared_ptr<TSDisplaySlide>& slide, const QSizeF& size);
};
