#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QWidget;
class TSCGBackground;

// What a module asks of the application delegate that hosts it.
class TSModuleHost {
public:
    virtual ~TSModuleHost() = default;
    virtual void showModuleInMainWindow(class TSModuleViewController* module) = 0;
    virtual void returnToSavedPreviousViewType() = 0;
    virtual void showPresenter() = 0;
    // The main window's content area, which attached modules hang from.
    virtual QWidget* moduleAttachmentArea() const = 0;
};

// The base of the operator's auxiliary modules. A module is shown docked (its
// view replaces the sport screen), attached (an overlay hanging from the top
// of the main window's content area) or detached (its own panel).
class TSModuleViewController : public QObject {
    Q_OBJECT
public:
    TSModuleViewController(TSModuleHost* host, const QString& moduleNibName, int mainViewType = -1,
                           QObject* parent = nullptr);
    ~TSModuleViewController() override;

    QString moduleNibName() const { return m_moduleNibName; }
    // The title the operator reads: on the module's tool strip and on its
    // own window (the internal name unless a module gives one).
    virtual QString moduleTitle() const { return m_moduleNibName; }
    int mainViewType() const { return m_mainViewType; }
    // The user-defaults keys of the module's class.
    QString inWindowKey() const;
    // The class name the keys are made from (the runtime class by default).
    virtual QString moduleClassName() const;
    QString popUpWindowKey() const;

    // The module's view: its header bar and content, made on first call.
    QWidget* view();
    TSCGBackground* toolBar() const { return m_toolBar; }
    QPushButton* closeButton() const { return m_closeButton; }
    QLabel* titleTextField() const { return m_titleTextField; }
    int closeButtonAndTitleSeparation() const { return m_separation; }

    bool shouldShowInSheet() const { return m_shouldShowInSheet; }
    void setShouldShowInSheet(bool sheet) { m_shouldShowInSheet = sheet; }
    bool isWindowed() const
    {
        ensureInitialized();
        return m_isWindowed;
    }
    void setIsWindowed(bool windowed);
    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool open);
    QSize sizeAtInit() const { return m_sizeAtInit; }

    QWidget* detachedModuleWindow() const { return m_detachedWindow; }
    QWidget* sheetModuleWindow() const { return m_sheetWindow; }

    void showModule();
    virtual void closeModule();
    void toggleWindowed();

    virtual void setupUI() {}
    virtual void updateView() {}
    virtual void setupFirstResponder() {}
    virtual void setUpContraintsForWindow(QWidget* window);

    QWidget* attachedModuleWindowForContentRect(const QRect& rect);
    QWidget* detachedModuleWindowForContentRect(const QRect& rect);

    // The detached panel was closed by its close box.
    virtual void windowWillClose();
    static constexpr int closeDelayMs = 2000;

protected:
    // The module's own content, placed below the header.
    virtual QWidget* makeContentView();

private:
    // Reads the class's "InWindow" key once (writing NO when absent).
    void ensureInitialized() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateCloseButton();
    void attach();
    void saveDetachedFrame();

    TSModuleHost* m_host;
    QString m_moduleNibName;
    int m_mainViewType;
    QPointer<QWidget> m_view;
    TSCGBackground* m_toolBar = nullptr;
    QPushButton* m_toggleWindowedButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QLabel* m_titleTextField = nullptr;
    int m_separation = 10;
    QSize m_sizeAtInit;
    bool m_shouldShowInSheet = true;
    bool m_isWindowed = false;
    mutable bool m_initialized = false;
    bool m_isOpen = false;
    quint64 m_openGeneration = 0;
    QPointer<QWidget> m_detachedWindow;
    QPointer<QWidget> m_sheetWindow;
};
