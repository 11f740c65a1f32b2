#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

// The drawn background of panels and bars: a vertical gradient (first colour
// at the bottom edge, last at the top) or a flat colour, and lines on any of
// its four edges.
class TSCGBackground : public QWidget {
    Q_OBJECT
public:
    // Border bits.
    enum : int { BorderLeft = 1, BorderRight = 2, BorderTop = 4, BorderBottom = 8, BorderAll = 16 };

    explicit TSCGBackground(QWidget* parent = nullptr);

    QColor fillColor() const { return m_fillColor; }
    // Marks the view for display only when the colour changes.
    void setFillColor(const QColor& color);
    QColor strokeColor() const { return m_strokeColor; }
    // A stroke colour on a view without border bits strokes all edges.
    void setStrokeColor(const QColor& color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    int borderType() const { return m_borderType; }
    // Border bits without a stroke colour draw black lines.
    void setBorderType(int type);
    // An empty list keeps the gradient there is; empty locations spread the
    // colours evenly. A gradient, once set, stays.
    void setBackgroundGradientWithColors(const QList<QColor>& colors, const QList<double>& locations = {});
    bool hasBackgroundGradient() const { return !m_gradientColors.isEmpty(); }

    // The edge lines the view strokes, in widget coordinates.
    QList<QLineF> borderLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QColor> m_gradientColors;
    QList<double> m_gradientLocations;
    QColor m_fillColor;
    QColor m_strokeColor;
    int m_borderType = 0;
    double m_lineWidth = 1.0;
};

// The main window's background: light grey at the bottom to the lightest
// grey at the top.
class TSMainBackground : public TSCGBackground {
    Q_OBJECT
public:
    explicit TSMainBackground(QWidget* parent = nullptr);
};

// The older background view with its numbered borders: 0 none, 1 top,
// 2 right, 3 left, 4 bottom, 5 right and bottom, 6 top and left, 7 top and
// bottom, any other the whole frame.
class TSBackground : public QWidget {
    Q_OBJECT
public:
    explicit TSBackground(QWidget* parent = nullptr);

    QColor gradientOne() const { return m_gradientOne; }
    void setGradientOne(const QColor& color);
    QColor gradientTwo() const { return m_gradientTwo; }
    void setGradientTwo(const QColor& color);
    bool solid() const { return m_solid; }
    void setSolid(bool solid);
    int borderType() const { return m_borderType; }
    void setBorderType(int type);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor& color);

    // The lines the border number strokes, in widget coordinates; the whole
    // frame comes back as its four edges.
    QList<QLineF> borderLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_gradientOne;
    QColor m_gradientTwo;
    bool m_solid = false;
    int m_borderType = 0;
    QColor m_strokeColor;
};
