#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

class TSProgressView;

// Told of the operator's seeking in a progress view.
class TSProgressViewDelegate {
public:
    virtual ~TSProgressViewDelegate() = default;
    virtual void prepareToSeek(TSProgressView* view) = 0;
    virtual void seek(TSProgressView* view) = 0;
    virtual void endSeek(TSProgressView* view) = 0;
};

// The thin transport bar of the media players: the played part of a file,
// optionally its in and out points, and clicks and drags to a new position.
// Every value is a fraction of the whole length.
class TSProgressView : public QWidget {
    Q_OBJECT
public:
    explicit TSProgressView(QWidget* parent = nullptr);

    bool isEnabledBar() const { return m_enabled; }
    // Disabling also resets the position to 0.
    void setEnabledBar(bool enabled);
    bool startDrag() const { return m_startDrag; }
    void setStartDrag(bool drag) { m_startDrag = drag; }
    // 0 a plain bar, 1 with in and out points.
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    double doubleValue() const { return m_doubleValue; }
    // Kept within 0...1; not a number is 0.
    void setDoubleValue(double value);
    double inValue() const { return m_inValue; }
    void setInValue(double value) { m_inValue = value; }
    double outValue() const { return m_outValue; }
    void setOutValue(double value) { m_outValue = value; }
    void setDelegate(TSProgressViewDelegate* delegate) { m_delegate = delegate; }
    TSProgressViewDelegate* delegate() const { return m_delegate; }

    // What is drawn, in the view's coordinates (none when the track is
    // narrower than 5 points).
    struct Geometry {
        bool drawn = false;
        QRectF track;
        QRectF played; // empty when under 5 points
        QRectF knob;   // empty while disabled
        QRectF band, playedBand;
        double inX = 0, outX = 0;
        bool markers = false;
    };
    Geometry geometry() const { return geometryForSize(size()); }
    Geometry geometryForSize(const QSizeF& size) const;
    // Draws the bar into a painter of that size.
    void draw(QPainter& painter, const QSizeF& size) const;

    QColor strokeColor, inActiveProgressColor;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A band's gradient drawn once at full width, copied column span by span.
    struct BandImage {
        QImage image;
        double y = 0;
    };
    bool drawCachedTrack(QPainter& painter, const QRectF& track) const;
    void fillBand(QPainter& painter, const QRectF& band, BandImage& cache, const QColor& first, const QColor& second,
                  bool down, bool copies) const;
    void paintKnob(QPainter& painter, const QRectF& knob, bool copies) const;
    void setPositionFromPoint(const QPointF& point);
    bool m_enabled = false;
    bool m_startDrag = false;
    int m_type = 0;
    double m_doubleValue = 0;
    double m_inValue = 0;
    double m_outValue = 1;
    TSProgressViewDelegate* m_delegate = nullptr;
    // The enabled track as last drawn (see drawCachedTrack).
    mutable QImage m_trackImage, m_playedImage;
    mutable QRectF m_trackImageRect;
    mutable QColor m_trackImageStroke;
    mutable BandImage m_bandImage, m_playedBandImage;
    mutable QImage m_knobImage;
    mutable QColor m_knobImageStroke;
};
