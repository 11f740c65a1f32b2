#pragma once

// A notice window with up to three buttons and a "do not ask again" check
// box. The buttons' tags are the answers: cancel 0, default 1, secondary 2.

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "TSObject.h"

class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;

class TSNoticeObject : public QObject {
    Q_OBJECT
public:
    enum Tag : int { CancelTag = 0, DefaultTag = 1, SecondaryTag = 2 };

    // Any thread may use a notice; the window is made and changed on the
    // main thread (changes from other threads are queued in order).
    explicit TSNoticeObject(QObject* parent = nullptr);
    ~TSNoticeObject() override;

    void reset();
    // The check box shows and sets the standard defaults' value at keyPath;
    // it then shows off.
    void bindCheckBoxTo(const QString& keyPath);

    void setCancelTitle(const QString& title);
    void setDefaultTitle(const QString& title);
    void setSecondaryTitle(const QString& title);
    void setCheckBoxTitle(const QString& title);
    void hideCancelButton();
    void hideNewVersionButton();
    // The views (main thread only).
    QPushButton* cancelButton();
    QPushButton* newSecondaryButton();
    QPushButton* defaultButton();
    QCheckBox* checkbox();
    QDialog* window();
    int checkBoxState() const;

    QString notice() const { return m_notice; }
    void setNotice(const QString& notice);

    // Shows the window, not modally.
    void openNotice();
    // Queues a modal run onto the main queue and returns at once.
    void runModal();
    // The buttons' action.
    void noticeAction(QPushButton* button);

    // The stored answer when there is one and the check box is on; otherwise
    // runs the window modally on the main thread (waiting for it from other
    // threads) and returns the tag of the button pressed (-1 when the window
    // was closed without one).
    int modalResponse();
    int storedModalResponse() const { return m_modalResponse; }
    void setModalResponse(int response) { m_modalResponse = response; }
    bool isModel() const { return m_isModel; }

private:
    void ensureWindow();
    void onMain(std::function<void()> work);
    void runModalNow();

    std::unique_ptr<QDialog> m_window;
    QCheckBox* m_checkbox = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_defaultButton = nullptr;
    QPushButton* m_newVersionButton = nullptr;
    QLabel* m_noticeField = nullptr;
    std::atomic<int> m_modalResponse{-1};
    std::atomic<bool> m_checked{false};
    std::atomic<bool> m_isModel{false};
    QString m_notice;
    QString m_boundKey;
    TSObservation m_binding;
};
