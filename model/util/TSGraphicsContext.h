#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>

#include <memory>
#include <vector>

// The drawing state that model drawing code works in: a QPainter plus the
// parts of a Core Graphics context that QPainter lacks, a global alpha, a
// current shadow and transparency layers. Drawing between
// beginTransparencyLayer() and endTransparencyLayer() goes into a layer that
// is composited, with the shadow and alpha current at its beginning, when it
// ends. painter() is always the painter to draw with.
class TSGraphicsContext {
public:
    explicit TSGraphicsContext(QPainter* painter);
    ~TSGraphicsContext();
    TSGraphicsContext(const TSGraphicsContext&) = delete;
    TSGraphicsContext& operator=(const TSGraphicsContext&) = delete;

    QPainter* painter() const;

    void saveGState();
    void restoreGState();

    // Global alpha, multiplied into everything drawn (layers included).
    void setAlpha(double alpha);
    double alpha() const;

    // The shadow in device pixels: offset right and down, blur radius. Applies
    // to the next transparency layer; a null colour or zero alpha clears it.
    void setShadow(const QPointF& deviceOffset, double deviceBlurRadius, const QColor& color);
    void clearShadow();
    bool hasShadow() const;

    void beginTransparencyLayer();
    void endTransparencyLayer();
    int layerDepth() const { return int(m_layers.size()); }

    // The painter's transformation without the device pixel ratio.
    QTransform currentTransform() const;

    // A Gaussian-like blur of an ARGB32 premultiplied image (three box passes).
    static void blurImage(QImage& image, double radius);

private:
    struct State {
        double alpha = 1;
        QPointF shadowOffset;
        double shadowBlur = 0;
        QColor shadowColor;
    };
    struct Layer {
        QImage image;
        std::unique_ptr<QPainter> painter;
        State stateAtBegin;
    };

    QPainter* m_base;
    std::vector<State> m_states;
    std::vector<std::unique_ptr<Layer>> m_layers; // stable addresses: each painter paints its own image
    State m_state;
};
