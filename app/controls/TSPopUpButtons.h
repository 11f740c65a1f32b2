#pragma once

#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include "TSObject.h"

class QLabel;
class QMenu;

// The small up and down arrows the program's pop-ups draw after their title,
// 5 points wide and tall, 2 points apart, around the middle of rect, from x.
void TSDrawPopUpArrows(QPainter& painter, const QRectF& rect, double x);

// The AM/PM chooser: its title in a small Helvetica and the arrows, no bezel.
class TivAMPMPopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit TivAMPMPopUpButton(QWidget* parent = nullptr);
    QFont titleFont() const { return m_font; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
};

// The chooser of a timer's count-down type. The choice is stored under
// "countDownTimerType_<tag>" in the user defaults.
class TivStandardPopUpButton : public QPushButton {
    Q_OBJECT
public:
    explicit TivStandardPopUpButton(QWidget* parent = nullptr);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString defaultsKey() const { return QStringLiteral("countDownTimerType_%1").arg(m_tag); }
    // A new "Count Down Type" menu with its three types; the caller owns it.
    QMenu* menuForEvent();
    void selectCountDownType(const QAction* item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_tag = 0;
};

// A general titled pop-up: the title centred in 11 points and the arrows, no
// bezel; nothing at all for an empty title.
class TivPopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit TivPopUpButton(QWidget* parent = nullptr);
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name) { m_fieldName = name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_fieldName;
};

// The toolbar's volume control: a speaker image for the master volume
// ("masterVolumeLevel" in the user defaults; unset shows full volume), and a
// click opens the volume view under it like a menu.
class TivVolumePopUp : public QWidget {
    Q_OBJECT
public:
    explicit TivVolumePopUp(QWidget* parent = nullptr);
    ~TivVolumePopUp() override;

    float volumeLevel() const { return m_volumeLevel; }
    void setVolumeLevel(float level);
    // The image shown now and its name.
    QImage image() const { return m_popButton; }
    QString imageName() const;
    bool isHilited() const { return m_hilited; }
    // The pop-up window that shows the volume view; null while closed.
    QWidget* popUpWindow() const { return m_popUpWindow; }
    QSlider* volumeSlider() const { return m_slider; }
    // Opens the volume view below the control.
    void showPopUp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage m_vol[4];
    QImage m_popButton;
    QLabel* m_imageView = nullptr;
    QPointer<QWidget> m_popUpWindow;
    QSlider* m_slider = nullptr;
    QWidget* m_popView = nullptr;
    bool m_hilited = false;
    float m_volumeLevel = 0;
    TSObservation m_binding;
};

// A media transport button that acts at once on press; the release asks the
// target to resume the normal play rate (a button tagged 4 stays down).
class TSTransportButton : public QPushButton {
    Q_OBJECT
public:
    explicit TSTransportButton(QWidget* parent = nullptr);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool playing) { m_isPlaying = playing; }

signals:
    void action(TSTransportButton* sender);
    void resumePlayRate(TSTransportButton* sender);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_tag = 0;
    bool m_isPlaying = false;
};
