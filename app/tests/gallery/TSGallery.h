#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "TSLegibilityChecks.h"

class QAction;
class QTabBar;
class QImage;
class QMenu;
class QMenuBar;
class QPoint;
class QAbstractButton;
class QWidget;

// Walks the views a user reaches and, for each, writes its picture (when
// given a folder) and runs the legibility checks on it.
class TSGallery {
public:
    struct Shot {
        QString path; // "Sport ▸ Basketball ▸ Settings"
        QString file; // "sport-basketball-settings-1280x800.png"
        QSize size;
        QString window;      // the window's object name
        QStringList shows;   // the named views that fill much of it (the editor, a module, a page)
    };
    struct Seen {
        TSLegibility::Finding finding;
        QString path;
        QStringList sizes;
    };

    TSGallery(const QString& folder, const QSize& screen);
    ~TSGallery();

    QSize screen() const { return m_screen; }
    static QString slug(const QStringList& path);
    static QString title(const QString& text); // a control's text as a path step

    // The window's picture and findings under that path, then every tab in it.
    void capture(const QStringList& path, QWidget* window);
    // The engine's last frame holds a board (not only an empty output's black).
    static bool frameShowsABoard();
    // A picture with no widgets to check: the engine's output.
    void picture(const QStringList& path, const QImage& image);
    // Each tab of the view's tab widgets and tab bars chosen as a user does,
    // each captured under path ▸ tab title.
    void walkTabs(const QStringList& path, QWidget* window, QWidget* within);

    // Clicks the button (or triggers the action) and captures what it opens:
    // a dialog, sheet, popover or window, else the window it belongs to.
    void open(const QStringList& path, QAbstractButton* button, bool closeAfter = true);
    // Without a fallback, an item that opens no window makes no picture.
    void open(const QStringList& path, QAction* action, QWidget* fallback, bool closeAfter = true);

    // A path step written otherwise in file names, so that names stay as they were when the step's text changes.
    void setFileNameStep(const QString& step, const QString& fileStep) { m_fileSteps.insert(step, fileStep); }

    // Pop-ups are checked against the screen once the main window stands on it as the walk places it.
    void setPlacesPopups(bool places) { m_placesPopups = places; }

    // How long a view opened by a click is given to settle (an animation) before its picture.
    void setSettleTime(int ms) { m_settleMs = ms; }

    // The menu bar's menu opened as a user clicks its title, and its picture.
    void openMenu(const QStringList& path, QMenu* menu, QMenuBar* bar);
    // A right click at that point of the widget, and the context menu it opens.
    void openContextMenu(const QStringList& path, QWidget* widget, const QPoint& at);

    const QList<Shot>& shots() const { return m_shots; }
    const QList<Seen>& findings() const { return m_findings; }
    qint64 picturesTime() const { return m_pictureMs; }

    // Writes the index of all galleries' shots into the folder.
    static void writeIndex(const QString& folder, const QList<Shot>& shots);

private:
    void walkSourceLists(const QStringList& path, QWidget* window, QWidget* within);
    void walkPullDowns(const QStringList& path, QWidget* root, const QList<QAbstractButton*>& skip);
    static QList<QAbstractButton*> pullDowns(QWidget* root);
    void catchModal();
    void afterOpening(const QStringList& path, const QList<QWidget*>& before, QWidget* fallback, bool closeAfter);
    void fitToScreen(QWidget* window);
    static QStringList viewsShown(QWidget* window);
    static QImage withPreviews(QWidget* window, QImage picture);

    QString m_folder;
    QSize m_screen;
    QList<Shot> m_shots;
    QList<Seen> m_findings;
    QHash<QString, int> m_findingIndex;
    QSet<QString> m_files;
    QSet<QTabBar*> m_walkingBars;
    QStringList m_pendingPath;
    bool m_catching = false;
    QTimer m_catcher;
    qint64 m_pictureMs = 0;
    int m_settleMs = 40;
    bool m_placesPopups = false;
    QHash<QString, QString> m_fileSteps;
    QString fileName(const QStringList& path) const;
};
