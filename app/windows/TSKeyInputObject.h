#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class TivWindow;

// The panel of the typed-key overlay: a rounded rectangle with the typed text.
class TSKeyInputBacking : public QWidget {
    Q_OBJECT
public:
    explicit TSKeyInputBacking(QWidget* parent = nullptr);
    QString displayKey() const { return m_displayKey; }
    void setDisplayKey(const QString& key);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_displayKey;
    QColor m_backgroundColor = Qt::transparent;
};

// The overlay that shows the keys typed into the main window: shown at
// creation, centred on the screen, faded out at shutdown.
class TSKeyInputObject : public QObject {
    Q_OBJECT
public:
    explicit TSKeyInputObject(TivWindow* delegate);
    ~TSKeyInputObject() override;

    // Digits extend the text typed so far; any other key replaces it.
    void setInputKeyCode(const QString& key);
    QString inputKeyCode() const { return m_inputKeyCode; }
    void triggerSlide();
    void shutdown();

    QWidget* window() const { return m_window; }
    TSKeyInputBacking* backing() const { return m_backing; }

private:
    TivWindow* m_delegate;
    QPointer<QWidget> m_window;
    TSKeyInputBacking* m_backing = nullptr;
    QString m_inputKeyCode;
};
