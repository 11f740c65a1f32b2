#pragma once

#include <QColor>
#include <QWidget>

// A view the engine renders into (output, preview or cue inspector). Until
// frames arrive it shows the output's screen colour.
class RenderView : public QWidget {
    Q_OBJECT
public:
    explicit RenderView(QWidget* parent = nullptr);

    void setPreviewDelegate(QObject* delegate) { m_previewDelegate = delegate; }
    QObject* previewDelegate() const { return m_previewDelegate; }
    void setScreenColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QObject* m_previewDelegate = nullptr;
    QColor m_screenColor = Qt::black;
};
