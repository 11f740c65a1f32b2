#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>

#include <functional>
#include <memory>

#include "TSCueLayoutView.h"
#include "TSIndexSet.h"
#include "TSSectionedLayoutViewProtocols.h"

class QWidget;
class TSCue;

// The cue palette: a floating window of four titled sections holding one
// fresh cue of every kind the operator adds to slides, cue sheets and
// playlists, dragged from there onto their targets. Also the two services
// the program shares: the cue for a media file, and completing a new cue
// (its file, or its input view in a popover) before it is added.
// Main thread only.
class TSCueController : public QObject, public TSSectionedLayoutViewDatasource, public TSSectionedLayoutViewTriggerDelegate {
    Q_OBJECT
public:
    using CueList = QList<std::shared_ptr<TSCue>>;
    using Completion = std::function<void(const std::shared_ptr<TSCue>&)>;
    // Asks for one media file: the start folder (may be empty) and the file
    // extensions; the chosen path, or an empty string when cancelled.
    using OpenPanel = std::function<QString(const QString& directory, const QStringList& types)>;

    // Builds the palette window (hidden).
    explicit TSCueController(QObject* parent = nullptr);
    ~TSCueController() override;

    // An audio cue for a path the import takes for audio, else a media cue;
    // null when the file is no media the program can show or play.
    static std::shared_ptr<TSCue> cueWithFilePath(const QString& path);
    // The sections' cues, each call made anew.
    static CueList clearCues();
    static CueList mediaCues();
    static CueList interactiveCues();
    static CueList advancedCues();
    // Lets the operator complete a new cue: a media or audio cue without a
    // file gets an open panel (the completion follows a chosen file; a
    // cancelled panel ends it); a cue with an input view shows it in a
    // popover at the rectangle of the view and completes at once; a cue
    // that should have an input view and has none gets an alert and no
    // completion; every other cue completes at once.
    static void allowUserInputWithCue(const std::shared_ptr<TSCue>& cue, QWidget* view, const QRectF& rect,
                                      Completion completion);
    // Replaces the open panel (an empty function restores the file dialog).
    static void setOpenPanel(OpenPanel panel);
    // The popover last shown, while it is open.
    static QWidget* inputPopover();
    // The pasteboard types of every palette cue, in section order, without
    // duplicates; made once.
    static const QStringList& pasteboardTypes();
    static inline const QString lastCueDirectoryKey = QStringLiteral("TSLastCueDirectory");

    QWidget* window() const { return m_window; }
    QWidget* view() const { return m_view; }
    QScrollArea* scrollView() const { return m_scrollView; }
    TSCueLayoutView* layoutView() const { return m_layoutView; }
    const QList<CueList>& cues() const { return m_cues; }
    quint64 columns() const { return m_columns; }
    void setColumns(quint64 columns) { m_columns = columns; }
    TSIndexSet selectionIndexes() const { return m_selectionIndexes; }
    void setSelectionIndexes(const TSIndexSet& indexes) { m_selectionIndexes = indexes; }

    // Shows the palette with new cues, or hides it when it is visible.
    void openCuePanel();
    void resizeLayoutView();

    // The data source.
    qint64 numberOfItemsInSection(qint64 section) const override;
    qint64 numberOfSections() const override;
    QString notesAtIndexPath(const TSIndexPath&) const override { return QString(); }
    QString labelAtIndexPath(const TSIndexPath& path) const override;
    TSGridItem itemAtIndexPath(const TSIndexPath& path) const override;
    std::shared_ptr<TSCue> cueAtIndexPath(const TSIndexPath& path) const;
    bool isActive() const override { return true; }
    bool hasFocus() const override { return true; }
    bool shouldDrawActiveFocusHighlight() const override { return false; }
    bool canDrag() const override { return true; }
    QSizeF sizeForRepresentedObject() const override;
    QList<TSIndexPath> selectedIndexPaths() const override { return m_selectedIndexPaths; }
    void addSelectedIndexPath(const std::optional<TSIndexPath>& path) override;
    void addSelectedIndexPaths(const QList<TSIndexPath>& paths) override;
    void removeIndexPath(const TSIndexPath& path) override;
    void removeAllSelectedIndexPaths() override { m_selectedIndexPaths.clear(); }
    void selectAllIndexPaths() override;
    QString titleForSection(qint64 section) const override;
    QColor colorForIndexPath(const TSIndexPath& path) const override;
    QList<std::shared_ptr<TSSlideGroupingBase>> groupsForArrangement() const override { return {}; }
    // Clears the pasteboard and writes the cues at the paths; false when
    // the paths name no cue.
    bool viewWriteIndexPathsToPasteboard(TSSectionedLayoutView* view, const QList<TSIndexPath>& paths,
                                         TSPasteboardItems& pasteboard) override;
    TSPasteboardItems draggingItemsForIndexPaths(const QList<TSIndexPath>& paths) override;

    // The trigger delegate: the palette never triggers.
    std::optional<TSIndexPath> triggeredIndexPath() const override { return m_triggeredIndexPath; }
    void setTriggeredIndexPath(const std::optional<TSIndexPath>& path) override { m_triggeredIndexPath = path; }
    void triggerIndexPath(const TSIndexPath&) override {}
    bool canTriggerObjectAtIndexPath(const TSIndexPath&) const override { return false; }

private:
    void awakeFromNib();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_view;
    QPointer<QScrollArea> m_scrollView;
    QPointer<TSCueLayoutView> m_layoutView;
    QList<CueList> m_cues;
    std::optional<TSIndexPath> m_triggeredIndexPath;
    QList<TSIndexPath> m_selectedIndexPaths;
    TSIndexSet m_selectionIndexes;
    quint64 m_columns = 6;
};
