/*
 * Runs the cue palette, a tool window with a grid of ready-made cues, and asks the operator for
 * what a chosen cue still needs. The constructor builds the window and makes the controller the
 * grid's data source; openCuePanel then fills m_cues, and the grid's questions about sections,
 * items and labels are answered from that list. Until the first opening the list is empty and the
 * answers are empty too. Dragging turns index paths into cues and these into pasteboard items.
 * allowUserInputWithCue works apart from the palette's state and uses two values shared by the
 * whole process, the replaceable open panel and the last popover.
 */
#include "TSCueController.h"

#include "TSAudioCue.h"
#include "TSClearCue.h"
#include "TSCommModuleCue.h"
#include "TSCueLayoutView.h"
#include "TSFileDialogs.h"
#include "TSImageElement.h"
#include "TSImportHelper.h"
#include "TSLiveVideoCue.h"
#include "TSLocalizedString.h"
#include "TSMediaCue.h"
#include "TSMessageCue.h"
#include "TSOutputFunctions.h"
#include "TSPropCue.h"
#include "TSSocialMediaCue.h"
#include "TSTimerCue.h"
#include "TSTivImageController.h"
#include "TSUIColor.h"
#include "TSUserDefaults.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

using namespace TSUIColor;

namespace {

using TSLocalized::L;

// Holds the replacement for the file dialog. It is returned by reference so that setOpenPanel can
// assign to it, and while it is empty allowUserInputWithCue uses runFileDialog.
TSCueController::OpenPanel& openPanel()
{
    static TSCueController::OpenPanel panel;
    return panel;
}

// A QPointer becomes null when its widget is deleted. The popover deletes itself on closing, so
// inputPopover then returns null and not a dangling pointer.
QPointer<QWidget>& lastPopover()
{
    static QPointer<QWidget> popover;
    return popover;
}

// Blocks until the dialog ends. An empty string means that the operator cancelled or that nothing
// was selected.
QString runFileDialog(const QString& directory, const QStringList& types)
{
    QFileDialog panel(QApplication::activeWindow(), L("TS_CHOOSE_MEDIA", "Choose Media"), TSFileDialogs::existingDirectoryOr(directory));
    panel.setObjectName(QStringLiteral("TSCueOpenPanel"));
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setWindowFlag(Qt::WindowStaysOnTopHint);
    QStringList patterns;
    // The types are bare extensions: mov and png give the filter "Media Files (*.mov *.png)". With
    // no types no filter is set, and all files are shown.
    for (const QString& type : types)
        patterns << QStringLiteral("*.") + type;
    if (!patterns.isEmpty())
        panel.setNameFilter(L("TS_MEDIA_FILES", "Media Files") + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                            + QLatin1Char(')'));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return QString();
    return panel.selectedFiles().first();
}

// The input view in a popover below the rectangle of the view (or in the
// middle of the active window without a view). The popover owns the input
// view; it goes when the input view closes its window or the operator
// clicks outside.
QWidget* showPopover(QWidget* content, QWidget* view, const QRectF& rect)
{
    // Qt::Popup makes a click outside close the frame, and WA_DeleteOnClose turns that closing
    // into deletion, which takes the input view along as a child.
    auto* popover = new QFrame(view ? view->window() : QApplication::activeWindow(), Qt::Popup);
    popover->setObjectName(QStringLiteral("TSCueInputPopover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    QPalette dark = popover->palette();
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(70, 70, 70));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    popover->setPalette(dark);
    popover->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(8, 8, 8, 8);
    content->setParent(popover);
    layout->addWidget(content);
    // The size has to be settled before the move below, which uses the width to centre the
    // popover.
    popover->adjustSize();
    QPoint anchor;
    if (view) {
        // A null rectangle, with width and height both zero, stands for the whole view.
        const QRectF area = rect.isNull() ? QRectF(view->rect()) : rect;
        anchor = view->mapToGlobal(QPointF(area.center().x(), area.bottom()).toPoint());
    } else if (QWidget* window = QApplication::activeWindow()) {
        anchor = window->mapToGlobal(window->rect().center());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        anchor = screen->availableGeometry().center();
    }
    // The anchor becomes the middle of the popover's top edge: with an anchor at x 500 and a width
    // of 200, the left edge lies at 400.
    popover->move(anchor - QPoint(popover->width() / 2, 0));
    popover->show();
    lastPopover() = popover;
    return popover;
}

// The alert is shown without blocking, so the caller goes on at once; it frees itself when closed.
void showControllerMissingAlert(QWidget* view)
{
    auto* alert = new QMessageBox(QMessageBox::Warning, QString(), L("TS_CONTROLLER_MISSING", "This cue has no editor."),
                                  QMessageBox::Ok, view ? view->window() : QApplication::activeWindow());
    alert->setObjectName(QStringLiteral("TSControllerMissingAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->show();
}

} // namespace

TSCueController::TSCueController(QObject* parent) : QObject(parent)
{
    // The window has no parent widget, so nothing in Qt deletes it and the destructor must.
    // CustomizeWindowHint switches off the default decorations, leaving the title and the close
    // button asked for here.
    m_window = new QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    m_window->setObjectName(QStringLiteral("TSCueEditor"));
    m_window->setWindowTitle(L("TS_CUES", "Cues"));
    // Qt leaves this window out when it decides whether the last window has closed, so an open
    // palette does not keep the application running.
    m_window->setAttribute(Qt::WA_QuitOnClose, false);
    m_view = new QWidget(m_window);
    m_view->setObjectName(QStringLiteral("TSCuePaletteView"));
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Must come last, since it puts the grid into m_view and sets the palette and size of
    // m_window.
    awakeFromNib();
}

TSCueController::~TSCueController()
{
    // The grid is detached before the window is deleted, so that it cannot ask this half-destroyed
    // controller for data on its way down. Deleting the window also deletes m_view, the scroll
    // area and the grid, which are its descendants.
    if (m_layoutView)
        m_layoutView->setDataSource(nullptr);
    delete m_window.data();
}

void TSCueController::awakeFromNib()
{
    // Rounded up, so that a fractional width such as 210.2 becomes 211 and the last column is not
    // cut off. The horizontal scroll bar is off, so a cut column could not be reached.
    const int width = int(std::ceil(TSCueLayoutView::paletteWidth()));
    m_scrollView = new QScrollArea(m_view);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layoutView = new TSCueLayoutView;
    m_layoutView->setObjectName(QStringLiteral("cueLayoutView"));
    m_layoutView->setFixedWidth(width);
    m_layoutView->setBackgroundColor(tsReallyDarkGrayColor());
    m_layoutView->setDataSource(this);
    m_layoutView->setTriggerDelegate(this);
    m_layoutView->setShouldSeparateSections(true);
    // The scroll area takes ownership of the grid, which was created without a parent.
    m_scrollView->setWidget(m_layoutView);
    m_layoutView->setBackgroundColor(tsReallyDarkGrayColor());
    auto* layout = new QVBoxLayout(m_view);
    // The palette's view: the grid above a 20-point band.
    layout->setContentsMargins(0, 0, 0, 20);
    layout->addWidget(m_scrollView);
    m_view->setAutoFillBackground(true);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Window, tsReallyDarkGrayColor());
    m_view->setPalette(palette);
    m_window->setPalette(palette);
    // The scroll bar's width is added to the fixed width of the grid, so the bar stands beside the
    // cues and does not cover them.
    m_window->resize(width + m_scrollView->verticalScrollBar()->sizeHint().width(), 420);
}

// ---------------------------------------------------------------- services

std::shared_ptr<TSCue> TSCueController::cueWithFilePath(const QString& path)
{
    // Only files recognised as audio become audio cues. Everything else, an unknown type included,
    // becomes a media cue.
    if (ImportFileTypeForPath(path) == TSImportFileTypeAudio)
        return TSAudioCue::initWithFilePath(path);
    return TSMediaCue::initWithFilePath(path);
}

TSCueController::CueList TSCueController::clearCues()
{
    // New cue objects are made on each call, one per action and in the order listed, which is also
    // their order in the palette.
    CueList cues;
    for (quint64 action : {TSCueActionClearAll, TSCueActionClearAudio, TSCueActionClearBackground,
                           TSCueActionClearLiveVideo, TSCueActionClearProps})
        cues.append(TSClearCue::cueWithAction(action));
    return cues;
}

TSCueController::CueList TSCueController::mediaCues()
{
    return {std::make_shared<TSMediaCue>(), std::make_shared<TSAudioCue>(), std::make_shared<TSLiveVideoCue>()};
}

TSCueController::CueList TSCueController::interactiveCues()
{
    return {std::make_shared<TSTimerCue>(), std::make_shared<TSPropCue>(), std::make_shared<TSMessageCue>(),
            std::make_shared<TSSocialMediaCue>()};
}

TSCueController::CueList TSCueController::advancedCues() { return {std::make_shared<TSCommModuleCue>()}; }

const QStringList& TSCueController::pasteboardTypes()
{
    // Built once, on first use, by creating a cue of every kind and asking for its type. A type
    // shared by several cues is listed once, at its first place.
    static const QStringList types = [] {
        QStringList list;
        for (const CueList& section : {clearCues(), mediaCues(), interactiveCues(), advancedCues()})
            for (const auto& cue : section)
                if (!list.contains(cue->cuePasteboardType()))
                    list.append(cue->cuePasteboardType());
        return list;
    }();
    return types;
}

void TSCueController::setOpenPanel(OpenPanel panel) { openPanel() = std::move(panel); }

QWidget* TSCueController::inputPopover() { return lastPopover(); }

// Calls completion at most once and before returning. It is not called for a null cue, a cancelled
// file choice or a cue without an editor, so a caller can take the call as the sign to add the
// cue.
void TSCueController::allowUserInputWithCue(const std::shared_ptr<TSCue>& cue, QWidget* view, const QRectF& rect,
                                            Completion completion)
{
    if (!cue)
        return;
    // The lambda captures the parameters by reference, so it may be used only while this function
    // runs and must not be stored for later.
    auto done = [&completion, &cue] {
        if (completion)
            completion(cue);
    };
    const auto media = std::dynamic_pointer_cast<TSMediaCue>(cue);
    const auto audio = std::dynamic_pointer_cast<TSAudioCue>(cue);
    // Media and audio cues are handled alike but through two pointers, of which the matching one
    // is set; the expressions below pick that one.
    if (media || audio) {
        const QString current = media ? media->filePath() : audio->filePath();
        // A cue that already has its file needs no question and is passed on at once.
        if (!current.isEmpty()) {
            done();
            return;
        }
        TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
        const QString directory = defaults.stringForKey(lastCueDirectoryKey);
        const QStringList types = media ? media->fileTypes() : audio->fileTypes();
        const QString path = openPanel() ? openPanel()(directory, types) : runFileDialog(directory, types);
        if (path.isEmpty())
            return;
        // The folder is remembered only after a file was chosen: /shows/a/clip.mov stores /shows/a
        // as the start for the next dialog.
        defaults.setObject(QFileInfo(path).absolutePath(), lastCueDirectoryKey);
        if (media) {
            media->updateFilePath(path);
            // The thumbnail is made in the background.
            if (std::dynamic_pointer_cast<TSImageElement>(media->element()))
                TSTivImageController::sharedImageController().imageWithSizeForCue(QSizeF(), media, {});
        } else {
            audio->updateFilePath(path);
        }
        done();
        return;
    }
    // Cues that neither take a file nor offer this interface need no input and reach the last
    // done() below.
    if (auto* input = dynamic_cast<TSUserInputFacilitating*>(cue.get())) {
        QWidget* controller = input->inputController();
        if (!controller) {
            showControllerMissingAlert(view);
            return;
        }
        showPopover(controller, view, rect);
        // The cue is added while the operator edits it.
        done();
        return;
    }
    done();
}

// ---------------------------------------------------------------- the palette

void TSCueController::openCuePanel()
{
    // The same command opens and closes the palette; hiding it leaves m_cues as it was.
    if (m_window->isVisible()) {
        m_window->hide();
        return;
    }
    // The order must match the titles in titleForSection, which go by position. The advanced
    // section comes last, so leaving it out would not shift the others. The cues are made anew at
    // each opening.
    QList<CueList> sections = {clearCues(), mediaCues(), interactiveCues()};
    if (const CueList advanced = advancedCues(); !advanced.isEmpty())
        sections.append(advanced);
    m_cues = sections;
    // Index paths are just positions in the old list, so a kept selection could point at other
    // cues.
    m_selectedIndexPaths.clear();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Called after m_cues is set, because the grid takes its section and item counts from there.
    resizeLayoutView();
}

void TSCueController::resizeLayoutView()
{
    if (m_layoutView)
        m_layoutView->resize();
}

qint64 TSCueController::numberOfSections() const { return m_cues.size(); }

qint64 TSCueController::numberOfItemsInSection(qint64 section) const
{
    return section >= 0 && section < m_cues.size() ? m_cues.at(section).size() : 0;
}

// The one place where an index path is checked. A path that is not found or out of range gives
// null, which the label and pasteboard methods rely on instead of checking again.
std::shared_ptr<TSCue> TSCueController::cueAtIndexPath(const TSIndexPath& path) const
{
    if (!path.isFound() || path.section < 0 || path.section >= m_cues.size())
        return nullptr;
    const CueList& section = m_cues.at(path.section);
    if (path.item < 0 || path.item >= section.size())
        return nullptr;
    return section.at(path.item);
}

TSGridItem TSCueController::itemAtIndexPath(const TSIndexPath& path) const { return cueAtIndexPath(path); }

QString TSCueController::labelAtIndexPath(const TSIndexPath& path) const
{
    const auto cue = cueAtIndexPath(path);
    return cue ? cue->displayName() : QString();
}

QString TSCueController::titleForSection(qint64 section) const
{
    static const char* const keys[][2] = {{"TS_CLEAR_CUES", "Clear Cues"},
                                          {"TS_MEDIA_CUES", "Media Cues"},
                                          {"TS_INTERACTIVE_CUES", "Interactive Cues"},
                                          {"TS_ADVANCED_CUES", "Advanced Cues"}};
    // The limit of 3 belongs to the four rows of keys; a new section needs a row there and a
    // higher limit here.
    if (section < 0 || section > 3)
        return QString();
    return L(keys[section][0], keys[section][1]);
}

QColor TSCueController::colorForIndexPath(const TSIndexPath&) const { return tsLightestGrayColor(); }

QSizeF TSCueController::sizeForRepresentedObject() const { return OutputSize(); }

// Replaces the selection instead of extending it: with {0, 1} and {0, 2} selected, passing {1, 0}
// leaves only {1, 0}. Without a path the selection stays as it is.
void TSCueController::addSelectedIndexPath(const std::optional<TSIndexPath>& path)
{
    if (path)
        m_selectedIndexPaths = {*path};
}

// The given list also takes the place of the old selection, and an empty list clears it.
void TSCueController::addSelectedIndexPaths(const QList<TSIndexPath>& paths) { m_selectedIndexPaths = paths; }

void TSCueController::removeIndexPath(const TSIndexPath& path) { m_selectedIndexPaths.removeAll(path); }

void TSCueController::selectAllIndexPaths()
{
    m_selectedIndexPaths.clear();
    for (qint64 s = 0; s < m_cues.size(); ++s)
        for (qint64 i = 0; i < m_cues.at(s).size(); ++i)
            m_selectedIndexPaths.append({s, i});
}

// Paths that name no cue are skipped. If none is left the result is false and the pasteboard stays
// empty, as it is cleared before the paths are looked at.
bool TSCueController::viewWriteIndexPathsToPasteboard(TSSectionedLayoutView*, const QList<TSIndexPath>& paths,
                                                      TSPasteboardItems& pasteboard)
{
    (void)pasteboardTypes();
    pasteboard.clear();
    CueList cues;
    for (const TSIndexPath& path : paths)
        if (auto cue = cueAtIndexPath(path))
            cues.append(cue);
    if (cues.isEmpty())
        return false;
    for (const auto& cue : cues) {
        TSPasteboardItem item;
        const QString type = cue->cuePasteboardType();
        // Each cue becomes an item of its own with a single type, whose data is the cue's property
        // list as UTF-8 text. A property list that does not convert to a string would give empty
        // data.
        item.dataByType.insert(type, cue->pasteboardPropertyListForType(type).toString().toUtf8());
        pasteboard.append(item);
    }
    return true;
}

// The result of the call can be ignored, because on failure items is empty, which tells the caller
// the same.
TSPasteboardItems TSCueController::draggingItemsForIndexPaths(const QList<TSIndexPath>& paths)
{
    TSPasteboardItems items;
    viewWriteIndexPathsToPasteboard(m_layoutView, paths, items);
    return items;
}

#include "moc_TSCueController.cpp"
