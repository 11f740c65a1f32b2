#pragma once

#include <QRectF>
#include <QWidget>

// The audio bin's level meter: one bar per channel, the average level filled
// and the peak outlined, linear in dB from -80 (empty) to 0 (full). It draws
// what it is given: no history, no peak hold.
class TSAudioLevelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxChannels = 8;
    static constexpr double floorLevel = -80;

    explicit TSAudioLevelView(QWidget* parent = nullptr);

    void reset();
    // Channels 0 to 7; others are ignored. Only the level asks for a redraw.
    void setLevel(double dB, int channel);
    void setPeakLevel(double dB, int channel);
    double level(int channel) const;
    double peakLevel(int channel) const;
    int numberOfChannels() const { return m_channels; }
    void setNumberOfChannels(int channels) { m_channels = channels; }

    // The filled and outlined rectangles of a channel in a view of that size.
    QRectF levelRect(int channel, const QSizeF& size) const;
    QRectF peakRect(int channel, const QSizeF& size) const;
    void draw(QPainter& painter, const QSizeF& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_levels[maxChannels];
    double m_peaks[maxChannels];
    int m_channels = 0;
};
