#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QToolBar;
class QWidget;
class TSUndoManager;
class TivWindow;

// The main window's controller: its toolbar items, its undo manager and the
// logo button's thumbnail.
class TivWindowController : public QObject {
    Q_OBJECT
public:
    explicit TivWindowController(TivWindow* window);
    ~TivWindowController() override;

    TivWindow* window() const { return m_window; }
    QToolBar* toolBar() const { return m_toolBar; }
    void toggleToolBar();

    // Adds a toolbar item by identifier ("TSVolume", "TSGoToLogo",
    // "TSTemplate", "TSLiveVideo" or any other), handled as it is added.
    QAction* addToolbarItem(const QString& identifier, const QString& label, const QString& toolTip = QString());
    QAction* toolbarItem(const QString& identifier) const { return m_items.value(identifier); }
    void setVolumeToolbarItemView(QWidget* view);

    // The current document's undo manager, else the shared one.
    TSUndoManager* undoManager() const;
    static TSUndoManager& sharedUndoManager();

    // Keys no view took end here.
    void keyDown(QKeyEvent*) {}

    // The logo button's image for the logo path: the application icon for an
    // empty path, else a 32 x 24 preview made off the main thread.
    void refreshLogoImage(const QString& logoFilePath);
    static QImage applicationIcon();
    static QImage previewImageForFile(const QString& path, const QSize& size);

signals:
    void logoImageChanged(const QImage& image);

private:
    TivWindow* m_window;
    QToolBar* m_toolBar = nullptr;
    QHash<QString, QAction*> m_items;
    QPointer<QWidget> m_volumeView;
    quint64 m_logoRequest = 0;
};
