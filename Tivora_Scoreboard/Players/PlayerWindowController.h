#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// A controller whose view a window shows as its content.
class PlayerContentViewController {
public:
    virtual ~PlayerContentViewController() = default;
    // The view, made on first call; null when it cannot be made.
    virtual QWidget* view() = 0;
};

// The players window: a top-level window with one content view, taken from
// its content view controller.
class QMenuBar;

class PlayerWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlayerWindow(QWidget* parent = nullptr);
    ~PlayerWindow() override;

    PlayerContentViewController* contentViewController() const { return m_contentViewController; }
    // Also makes the controller's view the content view.
    void setContentViewController(PlayerContentViewController* controller);
    QWidget* contentView() const { return m_contentView; }
    // Puts view into the window, filling it (taking it from where it was).
    void setContentView(QWidget* view);
    // A menu bar above the content, made on first call (the application puts
    // its Edit menu there).
    QMenuBar* menuBar();
    QString frameAutosaveName() const { return m_frameAutosaveName; }
    void setFrameAutosaveName(const QString& name) { m_frameAutosaveName = name; }

signals:
    // The window's own close box was used.
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PlayerContentViewController* m_contentViewController = nullptr;
    QPointer<QWidget> m_contentView;
    QPointer<QMenuBar> m_menuBar;
    QString m_frameAutosaveName;
};

// Shows the players module in its own window or inside the main window
// (through "ShowModuleInMainUI" and "CloseModuleInMainUI", object: this
// controller), and remembers the place ("playersModuleIsWindowedKey") and
// the open state ("playersModuleIsOpenKey"). Main thread only.
class PlayerWindowController : public QObject {
    Q_OBJECT
public:
    explicit PlayerWindowController(QObject* parent = nullptr);
    ~PlayerWindowController() override;

    static constexpr int mainViewType() { return 15; }
    static inline const QString windowedKey = QStringLiteral("playersModuleIsWindowedKey");
    static inline const QString openKey = QStringLiteral("playersModuleIsOpenKey");
    static inline const QString autosaveName = QStringLiteral("PlayerWindow");

    bool isWindowed() const { return m_isWindowed; }
    void setIsWindowed(bool windowed);
    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool open);

    PlayerWindow* window() const { return m_window; }
    // Takes the window (owned from then on) and sets it up.
    void setWindow(PlayerWindow* window);
    // The content view controller's view, or null.
    QWidget* view() const;
    void updateView() {}

    void showWindow(QObject* sender = nullptr);
    void closeWindow(QObject* sender = nullptr);
    void toggleWindowed(QObject* sender = nullptr);
    void windowWillClose();

private:
    void orderOut();

    bool m_isWindowed = false;
    bool m_isOpen = false;
    QPointer<PlayerWindow> m_window;
};
