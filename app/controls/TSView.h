#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

#include <optional>

// The sides of a TSView's border.
enum class TSViewBorderType : qint64 { Left = 1, Right = 2, Top = 4, Bottom = 8 };

// The background of the scoreboard module's panels: a solid colour or a
// vertical gradient (colorOne at the top, colorTwo at the bottom) inside a
// rounded rectangle, and a border band of borderWidth / 2 inside each chosen
// side. Every setter marks the view for display, also for an unchanged value.
class TSView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor colorOne READ colorOne WRITE setColorOne)
    Q_PROPERTY(QColor colorTwo READ colorTwo WRITE setColorTwo)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(bool borderTop READ borderTop WRITE setBorderTop)
    Q_PROPERTY(bool borderBottom READ borderBottom WRITE setBorderBottom)
    Q_PROPERTY(bool borderLeft READ borderLeft WRITE setBorderLeft)
    Q_PROPERTY(bool borderRight READ borderRight WRITE setBorderRight)
public:
    explicit TSView(QWidget* parent = nullptr);

    QColor colorOne() const { return m_colorOne; }
    void setColorOne(const QColor& color);
    QColor colorTwo() const { return m_colorTwo; }
    void setColorTwo(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    qint64 borderType() const { return m_borderType; }
    void setBorderType(qint64 type);

    bool borderTop() const { return hasSide(TSViewBorderType::Top); }
    void setBorderTop(bool on) { setSide(TSViewBorderType::Top, on); }
    bool borderBottom() const { return hasSide(TSViewBorderType::Bottom); }
    void setBorderBottom(bool on) { setSide(TSViewBorderType::Bottom, on); }
    bool borderLeft() const { return hasSide(TSViewBorderType::Left); }
    void setBorderLeft(bool on) { setSide(TSViewBorderType::Left, on); }
    bool borderRight() const { return hasSide(TSViewBorderType::Right); }
    void setBorderRight(bool on) { setSide(TSViewBorderType::Right, on); }

    // The gradient exists exactly while both colours are set.
    bool hasBackgroundGradient() const { return m_hasGradient; }
    void updateBackgroundGradient();

    // The rounded outline of the bounds (a radius below 0 or not a number is
    // 0; one beyond half the smaller side is limited to it).
    QPainterPath outline() const;
    // The region the border shows in, or an empty path when none is drawn.
    QPainterPath borderClip() const;
    double effectiveRadius() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool hasSide(TSViewBorderType side) const { return m_borderType & qint64(side); }
    void setSide(TSViewBorderType side, bool on);

    QColor m_colorOne;
    QColor m_colorTwo;
    double m_cornerRadius = 0;
    QColor m_borderColor;
    double m_borderWidth = 1.0;
    qint64 m_borderType = 0;
    bool m_hasGradient = false;
};
