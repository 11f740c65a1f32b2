#pragma once

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

#include "TSObject.h"

class QCheckBox;
class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;

// What the device-controlled notice asks of its screen.
class SportsDeviceViewOptionsProtocol {
public:
    virtual ~SportsDeviceViewOptionsProtocol() = default;
    // The fields the operator may take back from the device: checkbox title
    // to the name of a boolean user default that the decoder reads.
    virtual QMap<QString, QString> getDeviceRelinquishOptions() = 0;
};

// The notice in a sport screen's header while a scoreboard controller drives
// the screen: "Controlled by <device>" on dark green, red once the device has
// stopped sending, and an options popover with one checkbox per field the
// operator can take back. Main thread only.
class DeviceControlledNotifierView : public QObject {
    Q_OBJECT
public:
    explicit DeviceControlledNotifierView(QObject* parent = nullptr);
    ~DeviceControlledNotifierView() override;

    // Not owned; may be absent.
    SportsDeviceViewOptionsProtocol* delegate() const { return m_delegate; }
    void setDelegate(SportsDeviceViewOptionsProtocol* delegate) { m_delegate = delegate; }

    // The notifier's view, built on first call (its popover content is made
    // then, from the delegate's options).
    // The most a notice takes: three lines of text in that font, with its margins.
    static int noticeHeight(const QFont& font);
    QWidget* view();
    bool isViewLoaded() const { return m_view != nullptr; }

    // Outlets; null until the view is built.
    QLabel* messageTextField() const { return m_messageTextField; }
    QWidget* stackView() const { return m_stackView; }
    QFrame* popover() const { return m_popover; }
    QLabel* deviceControlledNotifierTextField() const { return m_noticeField; }
    QToolButton* optionsButton() const { return m_optionsButton; }
    // The checkboxes of the popover, in their order.
    QList<QCheckBox*> optionCheckBoxes() const;

    bool isControlledByDevice() const { return m_isControlledByDevice; }
    void setIsControlledByDevice(bool controlled) { m_isControlledByDevice = controlled; }

    bool controllerDeviceStoppedCommunicating() const { return m_stopped; }
    // Recolours the notice (red when stopped, dark green otherwise), then
    // stores the value.
    void setControllerDeviceStoppedCommunicating(bool stopped);

    QString deviceLabel() const { return m_deviceLabel; }
    // A null string is an absent label: stored, the notice left as it is.
    void setDeviceLabel(const QString& label);

    // Shown in place of "Controlled by" while the device's line is gone:
    // what happened and what to do; empty restores the notice.
    QString lineLostText() const { return m_lineLostText; }
    void setLineLostText(const QString& text);

    // The options button's action: shows the popover under the sender.
    void showSerialDeviceOptions(QWidget* sender = nullptr);

    static QColor controlledColor() { return QColor::fromRgbF(0, 0.5, 0, 1); }
    // A red that white reads on at better than 4.5:1.
    static QColor stoppedColor() { return QColor(200, 30, 30); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewDidLoad();
    void viewWillAppear();
    void updateNoticeText();
    void layoutNotice();

    SportsDeviceViewOptionsProtocol* m_delegate = nullptr;
    QString m_noticeText;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_view;
    QLabel* m_messageTextField = nullptr;
    QWidget* m_stackView = nullptr;
    QVBoxLayout* m_stackLayout = nullptr;
    QFrame* m_popover = nullptr;
    QLabel* m_noticeField = nullptr;
    QToolButton* m_optionsButton = nullptr;
    bool m_isControlledByDevice = true;
    bool m_stopped = false;
    QString m_deviceLabel = QStringLiteral("");
    QString m_lineLostText;
    std::vector<TSObservation> m_defaultsObservations;
};
