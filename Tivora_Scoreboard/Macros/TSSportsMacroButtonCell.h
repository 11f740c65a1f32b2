#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// The drawing of one macro button: a rounded tile with the macro's picture
// and its centred caption, darker with a white outline while the macro is on.
class TSSportsMacroButtonCell {
public:
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QImage image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    bool state() const { return m_state; }
    void setState(bool on) { m_state = on; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // The bounds inset by 6 on every side, then 18 lower (origin kept).
    static QRectF imageRectForBounds(const QRectF& bounds);
    // Same x and width; y = bottom - 24, height 18.
    static QRectF titleRectForBounds(const QRectF& bounds);

    // Nothing when the cell is disabled.
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame) const;

private:
    QString m_title;
    QImage m_image;
    bool m_state = false;
    bool m_enabled = true;
};
