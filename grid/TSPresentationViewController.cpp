/*
 * Feeds a slide grid from a presentation document and carries out the slide, group and cue
 * commands given on it. A section is a group in the order of the cue's selected arrangement,
 * worked out anew by currentDocGroups, so an index path is a position that goes stale when groups
 * or slides change. Commands share two pieces of state: the selected paths in the order they were
 * picked, and one right-click path. A typical command resolves its targets, changes the slides or
 * groups, tells the grid, the delegate or the notification center, and then forgets the right
 * click. Program-wide hooks supply editors, menus and the keyboard state.
 */
#include "TSPresentationViewController.h"

#include "TSCueController.h"
#include "TSAudioCue.h"
#include "TSLiveVideoCue.h"
#include "TSMessage.h"
#include "TSMessageCue.h"
#include "TSPropCue.h"
#include "TSSocialMediaCue.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>

#include <algorithm>

#include "TSDisplaySlide.h"
#include "TSDocumentCue.h"
#include "TSDocumentLayoutView.h"
#include "TSLocalizedString.h"
#include "TSMediaCue.h"
#include "TSOutputFunctions.h"
#include "TSClearCue.h"
#include "TSClock.h"
#include "TSClockController.h"
#include "TSColorWell.h"
#include "TSSlideTimerCue.h"
#include "TSTimerController.h"
#include "TSTimerCue.h"
#include "TSXMLConversions.h"
#include <QColorDialog>
#include <QDialog>
#include "TSPropertyList.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSImageElement.h"
#include "TSTivImageController.h"
#include "TSVideoElement.h"
#include "TSTemplateController.h"
#include "TSTextElement.h"
#include "TSTimeline.h"
#include "TSXMLSerializing.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TSSongArrangement.h"
#include "TSUIColor.h"
#include "TSUndoManager.h"

using TSLocalized::L;

namespace {
// A function-local static is built on first use, so a hook can be set during start-up whatever the
// order of static initialisation. The reference lets the setter assign through it, and one handler
// serves every controller.
TSPresentationViewController::EditHandler& editHandler()
{
    static TSPresentationViewController::EditHandler handler;
    return handler;
}
TSPresentationViewController::HotKeyUpdater& hotKeyUpdater()
{
    static TSPresentationViewController::HotKeyUpdater updater;
    return updater;
}
// Left empty, addNewSlide works with view type 0, which takes the branch for ordinary slides
// rather than the one for masks or props.
std::function<int()>& mainViewTypeProvider()
{
    static std::function<int()> provider;
    return provider;
}
TSPresentationViewController::CueInspectHandler& cueInspectHandler()
{
    static TSPresentationViewController::CueInspectHandler handler;
    return handler;
}
// Stands in for the real keyboard when set; currentKeyboardModifiers falls back to Qt's own state
// while it is empty.
std::function<Qt::KeyboardModifiers()>& modifiersProvider()
{
    static std::function<Qt::KeyboardModifiers()> provider;
    return provider;
}
} // namespace

namespace {
// Asked anew whenever a slide's context menu is built, so a provider set later shows up in the
// next menu without further work.
TSPresentationViewController::CommCueMenuProvider& commCueMenuProvider()
{
    static TSPresentationViewController::CommCueMenuProvider provider;
    return provider;
}
TSPresentationViewController::TransitionPanelOpener& transitionPanelOpener()
{
    static TSPresentationViewController::TransitionPanelOpener opener;
    return opener;
}
} // namespace

TSPresentationViewController::TSPresentationViewController(QObject* parent) : QObject(parent) {}

// The observer blocks capture this, so the observations go before anything else. The grid may have
// been given another data source since, which is why it is detached only if it still points here.
TSPresentationViewController::~TSPresentationViewController()
{
    m_observations.clear();
    if (m_layoutView && m_layoutView->dataSource() == this)
        m_layoutView->setDataSource(nullptr);
}

// Handlers are program-wide: setting one replaces it for controllers that already exist too, and
// an empty function switches the command off again.
void TSPresentationViewController::setEditHandler(EditHandler handler) { editHandler() = std::move(handler); }
void TSPresentationViewController::setHotKeyUpdater(HotKeyUpdater updater) { hotKeyUpdater() = std::move(updater); }
void TSPresentationViewController::setCueInspectHandler(CueInspectHandler handler) { cueInspectHandler() = std::move(handler); }
bool TSPresentationViewController::hasCueInspectHandler() { return static_cast<bool>(cueInspectHandler()); }
void TSPresentationViewController::setTransitionPanelOpener(TransitionPanelOpener opener)
{
    transitionPanelOpener() = std::move(opener);
}
bool TSPresentationViewController::hasTransitionPanelOpener() { return static_cast<bool>(transitionPanelOpener()); }
void TSPresentationViewController::setMainViewTypeProvider(std::function<int()> provider)
{
    mainViewTypeProvider() = std::move(provider);
}
void TSPresentationViewController::setKeyboardModifiersProvider(std::function<Qt::KeyboardModifiers()> provider)
{
    modifiersProvider() = std::move(provider);
}
// addNewSlide and viewAcceptDrop read the Alt key through here, so a provider can drive both
// without a physical key press.
Qt::KeyboardModifiers TSPresentationViewController::currentKeyboardModifiers()
{
    return modifiersProvider() ? modifiersProvider()() : QGuiApplication::keyboardModifiers();
}

// Only remembers the grid. Making this controller the grid's data source is left to the caller,
// and the destructor undoes that link if it is still in place.
void TSPresentationViewController::setLayoutView(TSDocumentLayoutView* view) { m_layoutView = view; }

// Dropping the old observations first keeps one set of observers however often the cue changes; a
// null cue ends with none. The selected paths are not touched here, so they are read against the
// new document from then on.
void TSPresentationViewController::setRepresentedObject(const std::shared_ptr<TSDocumentCue>& cue)
{
    m_observations.clear();
    m_representedObject = cue;
    if (!cue)
        return;
    auto& center = TSNotificationCenter::defaultCenter();
    // Registered without a sender and compared in the block instead, so the test is made against
    // the document the cue has when the notification arrives, not the one it had at registration.
    m_observations.push_back(center.addObserverForName(TSDisplaySlide::TSDocumentDidChange, nullptr,
                                                       [this](const TSNotification& n) {
                                                           const auto doc = document();
                                                           if (doc && n.object == doc.get() && m_delegate
                                                               && m_delegate->respondsToKeyCodes())
                                                               updateHotKeys();
                                                       }));
    // A hot key can change outside this document, so the sender is not looked at; the delegate's
    // wish to answer key codes is the only condition.
    m_observations.push_back(center.addObserverForName(QStringLiteral("HotKeyDidChange"), nullptr,
                                                       [this](const TSNotification&) {
                                                           if (m_delegate && m_delegate->respondsToKeyCodes())
                                                               updateHotKeys();
                                                       }));
    // An undo can bring back or take away slides without going through a command here, so the
    // delegate is asked to refresh its interface whichever undo manager reports it.
    m_observations.push_back(center.addObserverForName(TSUndoManagerDidUndoChangeNotification, nullptr,
                                                       [this](const TSNotification&) {
                                                           if (m_delegate)
                                                               m_delegate->updateUI();
                                                       }));
}

std::shared_ptr<TSPresentationDocument> TSPresentationViewController::document() const
{
    const auto cue = representedObject();
    return cue ? cue->document() : nullptr;
}

// Null stands for the document's own group order: no cue, no document or no arrangement chosen.
// currentDocGroups hands the null on as it is.
std::shared_ptr<TSSongArrangement> TSPresentationViewController::selectedArrangement() const
{
    const auto cue = representedObject();
    const auto doc = document();
    if (!cue || !doc || cue->selectedArrangementID().isEmpty())
        return nullptr;
    return doc->arrangementForUUID(cue->selectedArrangementID());
}

// Returns a fresh list by value. Methods that change the document keep one such list for their
// whole run, so section numbers go on meaning the same groups while groups are added or removed
// underneath; the groups in it are the live objects.
TSPresentationViewController::GroupList TSPresentationViewController::currentDocGroups() const
{
    const auto doc = document();
    return doc ? doc->groupsInArrangement(selectedArrangement()) : GroupList();
}

// A document is reached through the cue, so a non-null document proves the cue is there and needs
// no second test.
TSPresentationViewController::SlideList TSPresentationViewController::currentDocSlides() const
{
    const auto cue = representedObject();
    const auto doc = document();
    return doc ? doc->slidesForArrangementUUID(cue->selectedArrangementID()) : SlideList();
}

// Tells whether a path names a slide that exists now. With groups of 3 and 2 slides, {1, 1} is in
// range while {1, 2} and {2, 0} are not. Negative numbers, unfound paths and null groups are
// refused as well.
bool TSPresentationViewController::inRange(const TSIndexPath& path) const
{
    if (!path.isFound() || path.section < 0 || path.item < 0)
        return false;
    const GroupList groups = currentDocGroups();
    return path.section < groups.size() && groups.at(path.section) && path.item < groups.at(path.section)->slides().size();
}

// Null for a path that no longer fits the document, which lets callers test the slide instead of
// checking bounds themselves.
std::shared_ptr<TSDisplaySlide> TSPresentationViewController::slideAtIndexPath(const TSIndexPath& path) const
{
    if (!inRange(path))
        return nullptr;
    return currentDocGroups().at(path.section)->slides().at(path.item);
}

// The slides a command works on. A selection wins, and the right-clicked slide counts only when
// nothing is selected. The result follows the order of picking, and stale paths are left out, so
// it can be shorter than the selection.
TSPresentationViewController::SlideList TSPresentationViewController::selectedObjects() const
{
    if (m_selectedIndexPaths.isEmpty() && m_rightClickIndex)
        if (auto slide = slideAtIndexPath(*m_rightClickIndex))
            return {slide};
    SlideList slides;
    for (const TSIndexPath& path : m_selectedIndexPaths)
        if (auto slide = slideAtIndexPath(path))
            slides.append(slide);
    return slides;
}

// Unlike selectedObjects this ignores the selection: the right-clicked slide or an empty list.
TSPresentationViewController::SlideList TSPresentationViewController::selectedRightClickObjects() const
{
    if (m_rightClickIndex)
        if (auto slide = slideAtIndexPath(*m_rightClickIndex))
            return {slide};
    return {};
}

// Compares pointers, so an equal copy of a slide is not found. The index counts through the slides
// of the selected arrangement, and the first match is returned.
qint64 TSPresentationViewController::indexOfSlide(const std::shared_ptr<TSDisplaySlide>& slide) const
{
    const qsizetype i = currentDocSlides().indexOf(slide);
    return i < 0 ? TSNotFound : qint64(i);
}

// Zero-based position over the whole arrangement: the slides of the groups before, plus the item.
// With groups of 3, 2 and 4 slides, {2, 1} gives 1 + 3 + 2 = 6. The path itself is not checked, so
// callers pass one that exists.
qint64 TSPresentationViewController::absoluteSlideNumberAtIndexPath(const TSIndexPath& path) const
{
    qint64 number = path.item;
    const GroupList groups = currentDocGroups();
    for (qint64 s = 0; s < path.section && s < groups.size(); ++s)
        number += groups.at(s) ? groups.at(s)->slides().size() : 0;
    return number;
}

// Brings the first picked tile into view as a whole by asking for its centre with half its size as
// margins. A tile of 200 by 100 at (0, 300) asks for the point (100, 350) with margins 100 and 50.
void TSPresentationViewController::scrollToSelectedSlide()
{
    if (m_selectedIndexPaths.isEmpty() || !m_layoutView)
        return;
    const QRectF r = m_layoutView->rectForItemAtIndexPath(m_selectedIndexPaths.first());
    // A null rectangle means the grid has no place for the path, and scrolling to it would jump to
    // the origin.
    if (r == QRectF())
        return;
    if (QScrollArea* scroll = m_layoutView->enclosingScrollView())
        scroll->ensureVisible(int(r.center().x()), int(r.center().y()), int(r.width() / 2), int(r.height() / 2));
}

// The point (0, 0) without margins is the top left corner of the grid, so this works for an empty
// document as well.
void TSPresentationViewController::scrollToFirstSlide()
{
    if (m_layoutView)
        if (QScrollArea* scroll = m_layoutView->enclosingScrollView())
            scroll->ensureVisible(0, 0, 0, 0);
}

void TSPresentationViewController::invalidateSlideCache()
{
    if (m_layoutView)
        m_layoutView->invalidateCache();
}

// Hands the handler the cue and the first picked path, or no path when nothing is selected. The
// right click is forgotten afterwards even if no handler is set.
void TSPresentationViewController::editSlide()
{
    const std::optional<TSIndexPath> first =
        m_selectedIndexPaths.isEmpty() ? std::nullopt : std::optional(m_selectedIndexPaths.first());
    if (editHandler())
        editHandler()(representedObject(), first);
    m_rightClickIndex.reset();
}

// The delegate goes along so that the updater knows which view's hot keys to work out; without an
// updater nothing happens.
void TSPresentationViewController::updateHotKeys()
{
    if (hotKeyUpdater())
        hotKeyUpdater()(m_delegate);
}

// ---------------------------------------------------------------- data source

qint64 TSPresentationViewController::numberOfSections() const { return currentDocGroups().size(); }

// Keeps two cases apart: 0 for a group without slides, TSNotFound for a section that does not
// exist. Code that loops up to the result has to turn TSNotFound into 0 first, as
// selectRangeOfPaths does.
qint64 TSPresentationViewController::numberOfItemsInSection(qint64 section) const
{
    const GroupList groups = currentDocGroups();
    if (section < 0 || section >= groups.size() || !groups.at(section))
        return TSNotFound;
    return groups.at(section)->slides().size();
}

TSGridItem TSPresentationViewController::itemAtIndexPath(const TSIndexPath& path) const { return slideAtIndexPath(path); }

QString TSPresentationViewController::labelAtIndexPath(const TSIndexPath& path) const
{
    const auto slide = slideAtIndexPath(path);
    return slide ? slide->label() : QString();
}

QString TSPresentationViewController::notesAtIndexPath(const TSIndexPath& path) const
{
    const auto slide = slideAtIndexPath(path);
    return slide ? slide->notes() : QString();
}

// A group without a name shows the localized word for a group, which is also how a group looks
// after its name was cleared through setGroupLabel. An unknown section gives an empty title
// instead.
QString TSPresentationViewController::titleForSection(qint64 section) const
{
    const GroupList groups = currentDocGroups();
    if (section < 0 || section >= groups.size() || !groups.at(section))
        return QString();
    const QString name = groups.at(section)->name();
    return name.isEmpty() ? TSLocalizedString(QStringLiteral("TS_GROUP"), QString(), QString()) : name;
}

// The commands store "no colour" as transparent, so a colour that is invalid or not fully opaque
// is shown as the neutral grey. A group coloured with alpha 0.5 therefore gets the grey too, not a
// blend.
std::optional<QColor> TSPresentationViewController::colorForSection(qint64 section) const
{
    const GroupList groups = currentDocGroups();
    const QColor color = section >= 0 && section < groups.size() && groups.at(section) ? groups.at(section)->color() : QColor();
    if (!color.isValid() || color.alphaF() < 1.0)
        return TSUIColor::tsMediumLightGrayColor();
    return color;
}

// Tiles take their colour from the section, so the item of the path plays no part.
QColor TSPresentationViewController::colorForIndexPath(const TSIndexPath& path) const
{
    return colorForSection(path.section).value_or(QColor(Qt::black));
}

QSizeF TSPresentationViewController::sizeForRepresentedObject() const
{
    const auto doc = document();
    return doc ? QSizeF(double(doc->width()), double(doc->height())) : QSizeF(0, 0);
}

// A list of pointers to a derived class does not convert to a list of pointers to its base, so the
// groups are copied over one by one.
QList<std::shared_ptr<TSSlideGroupingBase>> TSPresentationViewController::groupsForArrangement() const
{
    QList<std::shared_ptr<TSSlideGroupingBase>> groups;
    for (const auto& group : currentDocGroups())
        groups.append(group);
    return groups;
}

bool TSPresentationViewController::isActive() const { return m_delegate && m_delegate->isActive(); }
bool TSPresentationViewController::hasFocus() const { return m_delegate && m_delegate->hasFocus(); }

// Null without a document. UndoStep accepts that and then leaves out the grouping, so commands
// need no test of their own.
TSUndoManager* TSPresentationViewController::undoManager() const
{
    const auto doc = document();
    return doc ? doc->undoManager() : nullptr;
}

// ---------------------------------------------------------------- selection

void TSPresentationViewController::redrawGrid()
{
    // update() schedules a paint instead of painting at once, so the selection methods can call
    // this inside their loops and the grid is still drawn about once.
    if (m_layoutView)
        m_layoutView->update();
}

// Selecting something other than the right-clicked path forgets the right click; selecting that
// very path keeps it. No path at all clears the right click and leaves the selection as it was. A
// path selected before keeps its place in the order.
void TSPresentationViewController::addSelectedIndexPath(const std::optional<TSIndexPath>& path)
{
    if (path != m_rightClickIndex)
        m_rightClickIndex.reset();
    if (!path)
        return;
    if (!m_selectedIndexPaths.contains(*path))
        m_selectedIndexPaths.append(*path);
    redrawGrid();
}

// The paths go in one after another, so the last one not selected before ends up last in the
// selection, where addNewSlide takes its insertion point from.
void TSPresentationViewController::addSelectedIndexPaths(const QList<TSIndexPath>& paths)
{
    for (const TSIndexPath& path : paths)
        addSelectedIndexPath(path);
    redrawGrid();
}

void TSPresentationViewController::removeIndexPath(const TSIndexPath& path)
{
    m_selectedIndexPaths.removeAll(path);
    redrawGrid();
}

void TSPresentationViewController::removeAllSelectedIndexPaths()
{
    m_selectedIndexPaths.clear();
    redrawGrid();
}

// Replaces the selection with every slide in document order, which makes the last slide of the
// last filled group the last picked one.
void TSPresentationViewController::selectAllIndexPaths()
{
    m_selectedIndexPaths.clear();
    const GroupList groups = currentDocGroups();
    for (qint64 s = 0; s < groups.size(); ++s)
        for (qint64 i = 0; groups.at(s) && i < groups.at(s)->slides().size(); ++i)
            m_selectedIndexPaths.append({s, i});
}

// Adds the slides from the anchor to the current path, both included, to the selection. They are
// added walking away from the anchor, because commands that use the last picked path should find
// the end the user reached. With groups of 3, 2 and 4 slides, {0, 1} to {2, 0} adds {0, 1}, {0,
// 2}, {1, 0}, {1, 1}, {2, 0}.
void TSPresentationViewController::selectRangeOfPaths(const TSIndexPath& anchor, const TSIndexPath& current)
{
    // Appends directly instead of calling addSelectedIndexPath, so extending a range leaves the
    // right-click path alone.
    auto add = [this](const TSIndexPath& path) {
        if (!m_selectedIndexPaths.contains(path))
            m_selectedIndexPaths.append(path);
        redrawGrid();
    };
    // A missing section reports TSNotFound, which must not serve as a loop bound; counted as 0 it
    // adds nothing.
    auto count = [this](qint64 s) {
        const qint64 n = numberOfItemsInSection(s);
        return n == TSNotFound ? qint64(0) : n;
    };
    if (anchor.section == current.section) {
        const qint64 step = current.item >= anchor.item ? 1 : -1;
        // The loop has no bound in its head: it stops after adding the current item, so both ends
        // are included and an anchor equal to the current path adds one slide. From item 4 to item
        // 2 it adds 4, 3, 2.
        for (qint64 i = anchor.item;; i += step) {
            add({anchor.section, i});
            if (i == current.item)
                break;
        }
    } else if (current.section > anchor.section) {
        for (qint64 i = anchor.item; i < count(anchor.section); ++i)
            add({anchor.section, i});
        for (qint64 s = anchor.section + 1; s < current.section; ++s)
            for (qint64 i = 0; i < count(s); ++i)
                add({s, i});
        for (qint64 i = 0; i <= current.item; ++i)
            add({current.section, i});
    } else {
        // Backwards: the anchor's group down to its first slide, whole groups in between from
        // their end, then the current group from its end up to the current item. With groups of 3,
        // 2 and 4 slides, {2, 1} to {0, 1} adds {2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 2}, {0, 1}.
        for (qint64 i = anchor.item; i >= 0; --i)
            add({anchor.section, i});
        for (qint64 s = anchor.section - 1; s > current.section; --s)
            for (qint64 i = count(s) - 1; i >= 0; --i)
                add({s, i});
        for (qint64 i = count(current.section) - 1; i >= current.item; --i)
            add({current.section, i});
    }
    redrawGrid();
}

// ---------------------------------------------------------------- slide commands

Q_LOGGING_CATEGORY(lcSlideCommands, "grid.slides")

namespace {

// Document order: the section decides, and the item only within the same section, so {0, 9} comes
// before {1, 0}.
bool pathLess(const TSIndexPath& a, const TSIndexPath& b)
{
    return a.section != b.section ? a.section < b.section : a.item < b.item;
}

// Takes its list by value: the caller's list, often the selection itself, keeps its order of
// picking.
QList<TSIndexPath> sorted(QList<TSIndexPath> paths)
{
    std::sort(paths.begin(), paths.end(), pathLess);
    return paths;
}

// Opens an undo group that closes, named, when it goes out of scope.
class UndoStep {
public:
    // Begins the group at once. A null undo manager is allowed and turns the whole object into a
    // no-op.
    UndoStep(TSUndoManager* undo, QString name = QString()) : m_undo(undo), m_name(std::move(name))
    {
        if (m_undo)
            m_undo->beginUndoGrouping();
    }
    // The name is given while the group is still open, then the group is closed. Being a
    // destructor, this runs on an early return or an exception too, so a group cannot stay open.
    // An empty name leaves the action unnamed.
    ~UndoStep()
    {
        if (!m_undo)
            return;
        if (!m_name.isEmpty())
            m_undo->setActionName(m_name);
        m_undo->endUndoGrouping();
    }
    // For steps whose name is settled after the work has begun, as in viewAcceptDrop.
    void setName(const QString& name) { m_name = name; }

private:
    TSUndoManager* m_undo;
    QString m_name;
};

// The slides of a pasteboard's items and its copied group's uuid. Slide XML
// from the pasteboard is outside input: what does not read is skipped.
struct PastedSlides {
    QList<std::shared_ptr<TSDisplaySlide>> slides;
    // Empty when the pasteboard names no group; paste then treats the slides as single ones.
    QString groupUUID;
};

// The group's uuid travels in an item of its own, without a slide, so both types are looked for in
// each item independently. If several items carry a uuid, the last one counts.
PastedSlides readPasteboard(const QMimeData* data)
{
    PastedSlides pasted;
    for (const TSPasteboardItem& item : TSGridPasteboard::itemsFromMimeData(data)) {
        if (item.dataByType.contains(TSGridPasteboard::copiedGroupUUIDType))
            pasted.groupUUID = QString::fromUtf8(item.dataByType.value(TSGridPasteboard::copiedGroupUUIDType));
        if (!item.dataByType.contains(TSDisplaySlide::pasteboardType()))
            continue;
        // Caught per item, so one slide that cannot be read costs just that slide and the rest of
        // the paste goes on.
        try {
            if (auto slide = TSDisplaySlide::initWithPasteboardPropertyList(item.dataByType.value(TSDisplaySlide::pasteboardType()),
                                                                             TSDisplaySlide::pasteboardType()))
                pasted.slides.append(slide);
        } catch (const TSXMLException& e) {
            qCWarning(lcSlideCommands, "a pasted slide cannot be read: %s", qPrintable(e.reason()));
        }
    }
    return pasted;
}

} // namespace

// Target paths in document order, which makes last() the one furthest down whatever the order of
// picking. Stale paths are not filtered out here.
QList<TSIndexPath> TSPresentationViewController::selectionOrRightClickTargets() const
{
    if (m_selectedIndexPaths.isEmpty())
        return m_rightClickIndex ? QList<TSIndexPath>{*m_rightClickIndex} : QList<TSIndexPath>{};
    return sorted(m_selectedIndexPaths);
}

// Translates a section of the grid into an index among the document's own groups; with an
// arrangement the two differ. If the document holds A, B, C and the arrangement shows C, A,
// section 0 gives 2. Inserting a group next to another one in the document needs this index, not
// the section.
qint64 TSPresentationViewController::documentIndexOfSection(qint64 section) const
{
    const auto doc = document();
    const GroupList groups = currentDocGroups();
    if (!doc || section < 0 || section >= groups.size())
        return TSNotFound;
    const qsizetype index = doc->groups().indexOf(groups.at(section));
    return index < 0 ? TSNotFound : qint64(index);
}

// Sends the document as the sender, which is what the observer in setRepresentedObject compares
// with its own document.
void TSPresentationViewController::postDocumentDidChange()
{
    TSNotificationCenter::defaultCenter().post(TSDisplaySlide::TSDocumentDidChange, document().get());
}

// Makes a slide, fills its text elements with the placeholder, fits it to the document and inserts
// it beside the selection. Returns the slide, or null without a document.
std::shared_ptr<TSDisplaySlide> TSPresentationViewController::addNewSlide()
{
    const auto doc = document();
    if (!doc)
        return nullptr;
    auto& templates = TSTemplateController::sharedTemplateController();
    const int viewType = mainViewTypeProvider() ? mainViewTypeProvider()() : 0;
    std::shared_ptr<TSDisplaySlide> slide;
    // Types 3 and 2 start from the empty slide and are labelled by number, one more than the
    // slides present: with 4 slides and type 2 the label is "Prop #5". Other types start from the
    // user's default template and have no label.
    if (viewType == 3 || viewType == 2) {
        slide = templates.emptySlide();
        const qint64 number = currentDocSlides().size() + 1;
        slide->setLabel(QString::asprintf(viewType == 3 ? "Mask #%lli" : "Prop #%lli", number));
    } else {
        slide = templates.userDefaultTemplateSlide();
        // The user may have no default template, so the empty slide takes its place before
        // anything is set on it.
        if (!slide)
            slide = templates.emptySlide();
        slide->setLabel(QString());
    }
    for (const auto& element : slide->allTextElements()) {
        try {
            // Existing text is replaced in place; an empty element has nothing to replace, so the
            // placeholder is appended to its storage. A failure is logged and the next element is
            // still handled.
            if (!element->text().isEmpty())
                element->replaceTextContentsWithString(TSTextElement::placeholderText);
            else
                element->editTextStorage([](TSAttributedString& text) { text.append(TSAttributedString(TSTextElement::placeholderText)); });
        } catch (const std::exception& e) {
            qCWarning(lcSlideCommands, "Second exception thrown at replaceCharactersInRange:%s withString: %s %s", "{0, all}",
                      qPrintable(TSTextElement::placeholderText), e.what());
        }
    }
    const QSizeF output = OutputDocumentSize();
    const QSizeF size(double(doc->width()), double(doc->height()));
    // Fitting works with both sizes, so it is left out when either has a width or height of zero;
    // the slide then keeps the size it was made with.
    if (!output.isEmpty() && !size.isEmpty())
        slide->resizeToSize(size, output, true);
    if (const auto first = slide->firstTextElement())
        first->setFromTemplate(false);

    const GroupList groups = currentDocGroups();
    if (!m_selectedIndexPaths.isEmpty()) {
        // The last picked path sets the place, not the one furthest down. The slide goes right
        // after it, or to the start of its group while Alt is held: {1, 2} in a group of 5 gives
        // index 3, with Alt 0. A path without an item means the end of the group, and the count
        // caps a position that has gone stale.
        const TSIndexPath last = m_selectedIndexPaths.last();
        if (last.section >= 0 && last.section < groups.size()) {
            const auto& group = groups.at(last.section);
            qsizetype at = 0;
            if (!(currentKeyboardModifiers() & Qt::AltModifier))
                at = std::min<qsizetype>(last.item == TSNotFound ? group->countOfSlides() : last.item + 1, group->countOfSlides());
            group->insertObjectInSlidesAtIndex(slide, at);
        }
    } else if (!groups.isEmpty()) {
        groups.last()->insertObjectInSlidesAtIndex(slide, groups.last()->countOfSlides());
    } else {
        // A document without groups gets one for the slide.
        auto group = std::make_shared<TSSlideGrouping>();
        group->setDocument(doc);
        doc->insertObjectInGroupsAtIndex(group, doc->countOfGroups());
        group->insertObjectInSlidesAtIndex(slide, 0);
    }
    // One more tile can change the height of the grid, so it is laid out again and not just
    // repainted.
    if (m_layoutView)
        m_layoutView->resize();
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSDidUpdateContent"));
    return slide;
}

// The trailing underscore is there because delete is a C++ keyword. The first path is copied
// beforehand, since deleting takes the paths out of the selection and the delegate needs a place
// from which to choose the next one.
void TSPresentationViewController::delete_()
{
    if (m_selectedIndexPaths.isEmpty())
        return;
    const TSIndexPath first = m_selectedIndexPaths.first();
    _deleteSlidesAtIndexPaths(m_selectedIndexPaths);
    if (m_delegate && m_delegate->respondsToUpdateSelectionAfterDelete())
        m_delegate->updateSelectionAfterDelete({first});
    if (m_delegate)
        m_delegate->updateUI();
}

// Removes the slides, the groups this empties and the timeline cues of the removed slides, all
// within one undo step, so that one undo brings them back together.
void TSPresentationViewController::_deleteSlidesAtIndexPaths(const QList<TSIndexPath>& paths)
{
    const auto doc = document();
    if (!doc)
        return;
    UndoStep step(undoManager(), L(paths.size() < 2 ? "TS_REMOVE_SLIDE" : "TS_REMOVE_SLIDES"));
    // delete_ passes the selection itself by reference, and removeIndexPath shrinks that list
    // during the loop. Walking a sorted copy keeps the iteration valid.
    const QList<TSIndexPath> ordered = sorted(paths);
    const GroupList groups = currentDocGroups();
    QList<std::shared_ptr<TSDisplaySlide>> removed;
    TSIndexSet emptied;
    // From the back to the front, so a removal does not shift the paths still to come. To delete
    // items 1 and 3, item 3 goes first; the other way round the slide at 3 would have moved to 2.
    for (auto it = ordered.crbegin(); it != ordered.crend(); ++it) {
        const TSIndexPath& path = *it;
        if (path.isFound() && path.section >= 0 && path.section < groups.size() && path.item >= 0) {
            const auto& group = groups.at(path.section);
            if (path.item < group->countOfSlides()) {
                removed.append(group->objectInSlidesAtIndex(path.item));
                group->removeObjectFromSlidesAtIndex(path.item);
                if (group->countOfSlides() == 0) {
                    // Emptied groups are noted by their index in the document and removed after
                    // the loop in one call, so the indexes gathered so far stay right.
                    const qsizetype index = doc->groups().indexOf(group);
                    if (index >= 0)
                        emptied.addIndex(index);
                }
            }
        }
        // Outside the range test on purpose of order: a path that names no slide leaves the
        // selection as well.
        removeIndexPath(path);
    }
    if (!emptied.isEmpty())
        doc->removeGroupsAtIndexes(emptied);
    // Keeps the rule that a document has at least one group after a deletion: when the last one
    // went, an empty group takes its place.
    if (doc->countOfGroups() == 0) {
        auto group = std::make_shared<TSSlideGrouping>();
        group->setDocument(doc);
        doc->insertObjectInGroupsAtIndex(group, 0);
    }
    if (!removed.isEmpty())
        if (const auto timeline = doc->timeline())
            timeline->removeCuesAssociatedToSlides(removed);
}

void TSPresentationViewController::copy() { _doCopySelectedSlides(); }

// Writes one pasteboard item per slide, in document order, and a last item with the uuid of the
// group the last slide came from. paste uses that uuid to recognise a group copied whole.
void TSPresentationViewController::_doCopySelectedSlides()
{
    const GroupList groups = currentDocGroups();
    TSPasteboardItems items;
    QString groupUUID;
    for (const TSIndexPath& path : selectionOrRightClickTargets()) {
        const auto slide = slideAtIndexPath(path);
        if (!slide)
            continue;
        items.append({{{TSDisplaySlide::pasteboardType(),
                        slide->pasteboardPropertyListForType(TSDisplaySlide::pasteboardType()).toString().toUtf8()}}});
        // The section needs no check here, because slideAtIndexPath has just found a slide in it.
        groupUUID = groups.at(path.section)->uuid();
    }
    // With no slide to copy, the clipboard keeps what it held.
    if (!items.isEmpty()) {
        items.append({{{TSGridPasteboard::copiedGroupUUIDType, groupUUID.toUtf8()}}});
        QApplication::clipboard()->setMimeData(TSGridPasteboard::mimeDataForItems(items));
    }
    m_rightClickIndex.reset();
}

void TSPresentationViewController::cut()
{
    // Read before copying, because _doCopySelectedSlides forgets the right click and a cut on an
    // unselected slide would then find nothing to delete.
    const QList<TSIndexPath> targets = selectionOrRightClickTargets();
    {
        // Deleting opens a step of its own inside this one. The outer step ends last, so its name
        // is the last one set, and the block closes it before the delegate refreshes.
        UndoStep step(undoManager(), L("TS_CUT"));
        _doCopySelectedSlides();
        _deleteSlidesAtIndexPaths(targets);
    }
    if (m_delegate)
        m_delegate->updateUI();
    m_rightClickIndex.reset();
}

// Inserts copies of the pasteboard's slides after the target furthest down, or at the end of the
// last group without a target. A group copied whole can come back as a group of its own instead.
void TSPresentationViewController::paste()
{
    const auto doc = document();
    if (!doc)
        return;
    const QList<TSIndexPath> targets = selectionOrRightClickTargets();
    const PastedSlides pasted = readPasteboard(QApplication::clipboard()->mimeData());
    // Null when the slides were copied from a group this document does not hold; the slides are
    // then inserted singly.
    const auto source = pasted.groupUUID.isEmpty() ? nullptr : doc->groupWithUUID(pasted.groupUUID);
    QStringList sourceUUIDs;
    if (source)
        for (const auto& slide : source->slides())
            sourceUUIDs.append(slide->UUID());
    QList<std::shared_ptr<TSDisplaySlide>> copies;
    bool whole = true;
    for (const auto& slide : pasted.slides) {
        auto copy = slide->copy();
        // The copied background cue gets the descendant uuid of the cue it was copied from, so
        // that link is carried over to the pasted slide.
        if (copy->backgroundMediaCue() && slide->backgroundMediaCue())
            copy->backgroundMediaCue()->setDescendantUUID(slide->backgroundMediaCue()->descendantUUID());
        // Compared by the uuid of the slide as read, not of its copy. One slide from outside the
        // source group is enough to rule out pasting a group.
        if (!sourceUUIDs.contains(slide->UUID()))
            whole = false;
        copies.append(copy);
    }
    {
        UndoStep step(undoManager(), L(pasted.slides.size() < 2 ? "TS_PASTE_SLIDE" : "TS_PASTE_SLIDES"));
        const GroupList groups = currentDocGroups();
        const qsizetype n = copies.size();
        if (!targets.isEmpty()) {
            const TSIndexPath at = targets.last();
            if (at.section >= 0 && at.section < groups.size() && n > 0) {
                const auto& group = groups.at(at.section);
                // After the target, or at the end for a path without an item. Item 2 in a group of
                // 5 gives 3; item 4 gives 5, which is the end.
                const qsizetype p = at.item == TSNotFound ? group->countOfSlides() : std::min<qsizetype>(at.item + 1, group->countOfSlides());
                // Four things are needed for a new group: the place is the end of the target's
                // group, the slides come from one known group, their number equals that group's,
                // and there is more than one. Four slides copied as a whole group and pasted on
                // the last slide of another make a group; pasted on a slide in the middle they
                // join that group.
                if (p == group->countOfSlides() && whole && source && source->countOfSlides() == n && n > 1) {
                    // The whole copied group after the target's group, as a new group.
                    auto made = std::make_shared<TSSlideGrouping>();
                    made->setName(source->name());
                    made->setColor(source->color());
                    made->setHotKey(source->hotKey());
                    made->setDocument(doc);
                    made->insertSlidesAtIndexes(copies, TSIndexSet::fromRange(0, n));
                    // The new group is placed twice, with different numbers: in the document after
                    // the target group's own index, and in the arrangement after the section the
                    // grid shows. Without the second insertion it would be in the document but not
                    // in the arrangement.
                    const qint64 docIndex = documentIndexOfSection(at.section);
                    doc->insertObjectInGroupsAtIndex(made, docIndex == TSNotFound ? doc->countOfGroups() : docIndex + 1);
                    if (const auto arrangement = selectedArrangement())
                        arrangement->insertObjectInGroupIDsAtIndex(made->uuid(),
                                                                   std::min<qsizetype>(at.section + 1, arrangement->countOfGroupIDs()));
                    postDocumentDidChange();
                } else {
                    group->insertSlidesAtIndexes(copies, TSIndexSet::fromRange(p, n));
                }
            }
        } else if (!groups.isEmpty() && n > 0) {
            // Nothing selected or right-clicked: the slides are appended, and a document without
            // groups receives nothing.
            groups.last()->insertSlidesAtIndexes(copies, TSIndexSet::fromRange(groups.last()->countOfSlides(), n));
        }
    }
    if (m_delegate && m_delegate->respondsToUpdateArrangementsUI())
        m_delegate->updateArrangementsUI();
    if (m_delegate)
        m_delegate->updateUI();
    m_rightClickIndex.reset();
}

// Goes through the system clipboard, so its former contents are replaced. A selection is required
// because copying forgets the right click, which would leave paste without a target; the copies
// follow the selected slide furthest down.
void TSPresentationViewController::duplicate()
{
    if (m_selectedIndexPaths.isEmpty())
        return;
    _doCopySelectedSlides();
    paste();
}

// Shared by enabling and disabling. Stale paths are passed over, and the right click is dropped
// after the delegate's refresh.
void TSPresentationViewController::setEnabledOfTargets(bool enabled)
{
    for (const TSIndexPath& path : selectionOrRightClickTargets())
        if (const auto slide = slideAtIndexPath(path))
            slide->setEnabled(enabled);
    if (m_delegate)
        m_delegate->updateUI();
    m_rightClickIndex.reset();
}

// Builds a new menu without a parent, so the caller owns it. A path without a slide gives an empty
// menu and leaves the right-click path as it was.
QMenu* TSPresentationViewController::menuForIndexPath(const std::optional<TSIndexPath>& path)
{
    auto* menu = new QMenu;
    // Qt does not show the tooltips of menu actions unless asked to, and a disabled item explains
    // itself through its tooltip.
    menu->setToolTipsVisible(true);
    if (!path || !path->isFound())
        return menu;
    const auto slide = slideAtIndexPath(*path);
    if (!slide)
        return menu;
    addItemsToMenu(menu, slide);
    // Set before the slide items are added, because goToNextTimerActive looks up the target slide
    // while the menu is being built.
    m_rightClickIndex = *path;
    addSlideItemsToMenu(menu, *path, slide);
    return menu;
}

void TSPresentationViewController::addSlideItemsToMenu(QMenu* menu, const TSIndexPath& path,
                                                       const std::shared_ptr<TSDisplaySlide>& slide)
{
    // The controller is the context of the connection, so an item triggered after the controller
    // is gone does nothing. The object name identifies the item independently of its place in the
    // menu.
    auto add = [this](QMenu* into, const QString& title, const QString& name, std::function<void()> command) {
        QAction* action = into->addAction(title);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, std::move(command));
        return action;
    };
    auto unavailable = [](QMenu* into, const QString& title, const QString& name, const QString& why) {
        QAction* action = into->addAction(title);
        action->setObjectName(name);
        action->setEnabled(false);
        action->setToolTip(why);
    };
    const QList<QPair<QString, QColor>> palette = {{tr("Red"), QColor(Qt::red)},       {tr("Orange"), QColor(255, 149, 0)},
                                                   {tr("Yellow"), QColor(Qt::yellow)}, {tr("Green"), QColor(Qt::green)},
                                                   {tr("Blue"), QColor(Qt::blue)},     {tr("Purple"), QColor(128, 0, 255)}};
    menu->addSeparator();
    add(menu, tr("Duplicate"), QStringLiteral("duplicate"), [this] {
        // duplicate works on the selection alone, so the right-clicked slide is selected first
        // when nothing else is.
        if (m_selectedIndexPaths.isEmpty() && m_rightClickIndex)
            m_selectedIndexPaths = {*m_rightClickIndex};
        duplicate();
    });
    if (slide->isEnabled())
        add(menu, tr("Disable Slide"), QStringLiteral("disableSlide"), [this] { disableSlide(); });
    else
        add(menu, tr("Enable Slide"), QStringLiteral("enableSlide"), [this] { enableSlide(); });

    QMenu* label = menu->addMenu(tr("Label"));
    label->setObjectName(QStringLiteral("labelMenu"));
    add(label, tr("Clear Label"), QStringLiteral("clearLabel"), [this] { setLabelOfSelectedSlides(QVariant()); });
    QMenu* color = menu->addMenu(tr("Slide Color"));
    color->setObjectName(QStringLiteral("slideColorMenu"));
    // "None" is not translated: setColorOfSelectedSlides and setGroupColor compare the title with
    // this very word to choose transparent.
    add(color, QStringLiteral("None"), QStringLiteral("slideColorNone"), [this] { setColorOfSelectedSlides(QStringLiteral("None"), QColor()); });
    // The captures are spelled out as copies, because C++17 lambdas cannot capture structured
    // bindings by name and the palette is gone when the item is triggered.
    for (const auto& [title, value] : palette)
        add(color, title, QStringLiteral("slideColor") + title, [this, title = title, value = value] { setColorOfSelectedSlides(title, value); });
    add(color, tr("Custom…"), QStringLiteral("customSlideColor"), [this] { setCustomSlideColor(); });

    QMenu* group = menu->addMenu(tr("Group"));
    group->setObjectName(QStringLiteral("groupMenu"));
    // The title follows what setGroupLabel will do: on a group's first slide it clears the name,
    // on a later one it splits the group there.
    add(group, path.item == 0 ? tr("Clear Group Name") : tr("Start a Group Here"), QStringLiteral("setGroupLabel"),
        [this] { setGroupLabel(QVariant()); });
    QMenu* groupColor = group->addMenu(tr("Group Color"));
    groupColor->setObjectName(QStringLiteral("groupColorMenu"));
    add(groupColor, QStringLiteral("None"), QStringLiteral("groupColorNone"), [this] { setGroupColor(QStringLiteral("None"), QColor()); });
    for (const auto& [title, value] : palette)
        add(groupColor, title, QStringLiteral("groupColor") + title, [this, title = title, value = value] { setGroupColor(title, value); });
    add(groupColor, tr("Custom…"), QStringLiteral("customGroupColor"), [this] { setCustomGroupColor(); });
    // Keeps the slide rather than the path, so the group to dissolve is found through the slide.
    // The first section has no group before it, hence the disabled item.
    QAction* ungroupItem = add(group, tr("Join the Group Before"), QStringLiteral("ungroup"), [this, slide] { ungroup(slide); });
    ungroupItem->setEnabled(path.section > 0);

    QMenu* cues = menu->addMenu(tr("Cues"));
    cues->setObjectName(QStringLiteral("cuesMenu"));
    QMenu* clear = cues->addMenu(tr("Add Clear Cue"));
    clear->setObjectName(QStringLiteral("clearCueMenu"));
    // One item per action number from 0 to 5. The number also ends the object name, as in
    // "addClearCue3", and is copied into the command.
    for (int action = 0; action <= 5; ++action)
        add(clear, TSLocalizedString(TSClearCue::displayNameKeyForAction(quint64(action)), QString(), QString()),
            QStringLiteral("addClearCue%1").arg(action), [this, action] { addClearCue(action); });
    QMenu* timers = cues->addMenu(tr("Add Timer Cue"));
    timers->setObjectName(QStringLiteral("timerCueMenu"));
    const auto clocks = TSClockController::sharedController().clocks();
    for (const auto& clock : clocks)
        add(timers, clock->name(), QStringLiteral("addTimerCue"), [this, clock] { addTimerCue(clock); });
    timers->setEnabled(!clocks.isEmpty());
    // One message cue per message of the messages module; its editor opens
    // beside the slide for the token values.
    QMenu* messages = cues->addMenu(tr("Add Message Cue"));
    messages->setObjectName(QStringLiteral("messageCueMenu"));
    // Null messages are skipped below, so whether to enable the submenu is judged by the menu's
    // items and not by this list.
    const auto allMessages = TSMessageCue::allMessages();
    for (const auto& message : allMessages)
        if (message)
            add(messages, message->title(), QStringLiteral("addMessageCue"), [this, message] { addMessageCue(message); });
    messages->setEnabled(!messages->isEmpty());
    QAction* goToNext = add(cues, tr("Go to Next Slide Timer…"), QStringLiteral("addSlideTimerCue"), [this] { addSlideTimerCue(); });
    goToNext->setCheckable(true);
    // The check mark tells that the target slide has such a timer already. Choosing the item opens
    // the dialog either way, as the command does not look at the mark.
    goToNext->setChecked(goToNextTimerActive());
    QMenu* behavior = cues->addMenu(tr("Media Behavior"));
    behavior->setObjectName(QStringLiteral("mediaBehaviorMenu"));
    // The clicked slide decides whether the submenu is enabled, while its command runs on the
    // selection if there is one; slides without a media cue are passed over there.
    behavior->setEnabled(slide->backgroundMediaCue() != nullptr);
    for (int tag : {1, 2})
        add(behavior, tag == 1 ? tr("Background") : tr("Foreground"), QStringLiteral("mediaBehavior%1").arg(tag),
            [this, tag] { chooseMediaCueBehaviorContextualMenu(tag, selectedObjects()); });
    add(cues, tr("Remove Media Cue"), QStringLiteral("removeMediaCue"), [this] { removeMediaCue(); })
        ->setEnabled(slide->backgroundMediaCue() != nullptr);
    add(cues, tr("Remove All Cues"), QStringLiteral("removeCues"), [this] { removeCues(nullptr); });
    add(cues, tr("Add Media Cue…"), QStringLiteral("addMediaCue"), [this] { addMediaCue(); });
    // The program registers the cue inspector at start-up.
    add(cues, tr("Inspect Media Cue"), QStringLiteral("inspectMediaCue"), [this] { inspectMediaCue(); })
        ->setEnabled(hasCueInspectHandler() && slide->backgroundMediaCue() != nullptr);
    // The slide's cues that have an input view.
    QMenu* edit = cues->addMenu(tr("Edit Cue"));
    edit->setObjectName(QStringLiteral("editCueMenu"));
    // TSUserInputFacilitating marks cues that can be edited. The command holds the cue itself, and
    // editCue checks that it is still on the target slide.
    for (const auto& cue : slide->cues())
        if (dynamic_cast<TSUserInputFacilitating*>(cue.get()))
            add(edit, cue->displayName(), QStringLiteral("editCue"), [this, cue] { editCue(cue); });
    edit->setEnabled(!edit->isEmpty());
    QMenu* devices = nullptr;
    if (const CommCueMenuProvider& provider = commCueMenuProvider()) {
        // The provider may keep the callback longer than the controller lives, so it gets a
        // guarded pointer and not this.
        QPointer<TSPresentationViewController> self(this);
        devices = provider([self](const std::shared_ptr<TSCue>& cue) {
            if (self)
                self->handleAddCommModuleCue(cue);
        });
    }
    if (devices) {
        // addMenu does not take ownership, so the submenu is given a parent to be deleted with.
        // The window flags are passed along because setParent without them resets them, and the
        // menu would stop being a popup.
        devices->setParent(cues, devices->windowFlags());
        devices->setTitle(tr("Add Communication Cue"));
        cues->addMenu(devices)->setObjectName(QStringLiteral("handleAddCommModuleCue"));
    } else {
        unavailable(cues, tr("Add Communication Cue"), QStringLiteral("handleAddCommModuleCue"),
                    tr("No device with commands is set up in the communication module."));
    }
    // The program registers the slide editor's transition chooser at start-up.
    add(menu, tr("Transition…"), QStringLiteral("openTransitionPanel"), [this] { openTransitionPanel(); })
        ->setEnabled(hasTransitionPanelOpener());
}

void TSPresentationViewController::addItemsToMenu(QMenu* menu, const std::shared_ptr<TSDisplaySlide>& slide)
{
    (void)slide;
    // A table of keys and member functions: the key gives both the localized title and the object
    // name, so a further command needs just another row.
    const struct {
        const char* key;
        void (TSPresentationViewController::*command)();
    } items[] = {{"TS_CUT", &TSPresentationViewController::cut},
                 {"TS_COPY", &TSPresentationViewController::copy},
                 {"TS_PASTE", &TSPresentationViewController::paste},
                 {"TS_DELETE", &TSPresentationViewController::delete_}};
    for (const auto& item : items) {
        QAction* action = menu->addAction(L(item.key));
        action->setObjectName(QString::fromLatin1(item.key));
        action->setData(0);
        // The member pointer is copied into the lambda, since the table is local and gone when the
        // action fires.
        connect(action, &QAction::triggered, this, [this, command = item.command] { (this->*command)(); });
    }
}

// ---------------------------------------------------------------- drag and drop

namespace {
const QString kDVDClipType = QStringLiteral("com.tessmoor.pastboardType.DVDClip");
// Used to tell from the type names alone that a drag carries a cue, without reading its data.
// cueFromItems does the reading once the drop is accepted.
const QStringList kCueTypes = {
    QStringLiteral("com.tessmoor.pasteboardType.clearCue"),    QStringLiteral("com.tessmoor.pasteboardType.mediaCue"),
    QStringLiteral("com.tessmoor.pasteboardType.audioCue"),    QStringLiteral("com.tessmoor.pasteboardType.timerCue"),
    QStringLiteral("com.tessmoor.pasteboardType.liveVideoCue"), QStringLiteral("com.tessmoor.pasteboardType.propCue"),
    QStringLiteral("com.tessmoor.pasteboardType.maskCue"),     QStringLiteral("com.tessmoor.pasteboardType.messageCue"),
    QStringLiteral("com.tessmoor.pasteboardType.socialCue")};
// -1 has every bit set, so it allows whichever operation the drag source offers.
constexpr int kEveryOperation = -1;

// The first cue a drag carries, read under the first cue type present.
std::shared_ptr<TSCue> cueFromItems(const TSPasteboardItems& items)
{
    using Reader = std::function<std::shared_ptr<TSCue>(const QByteArray&, const QString&)>;
    // The order of the table is the order of preference, and each entry pairs a pasteboard type
    // with the reader that builds the matching class.
    static const QList<QPair<QString, Reader>> readers = {
        {TSClearCue::pasteboardType(), [](const QByteArray& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSClearCue>(d, t); }},
        {TSMediaCue::pasteboardType(), [](const QByteArray& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSMediaCue>(d, t); }},
        {TSAudioCue::pasteboardType(), [](const QByteArray& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSAudioCue>(d, t); }},
        {TSTimerCue::pasteboardType(), [](const QByteArray& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSTimerCue>(d, t); }},
        {TSLiveVideoCue::pasteboardType(), [](const QByteArray& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSLiveVideoCue>(d, t); }},
        {TSPropCue::pasteboardType(), [](const QByteArray& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSPropCue>(d, t); }},
        {TSMessageCue::pasteboardType(), [](const QByteArray& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSMessageCue>(d, t); }},
        {TSSocialMediaCue::pasteboardType(), [](const QByteArray& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSSocialMediaCue>(d, t); }},
    };
    // Types on the outside, items on the inside: the earliest type in the table wins even when its
    // item comes later in the drag. A reader that returns null does not end the search.
    for (const auto& [type, read] : readers)
        for (const TSPasteboardItem& item : items)
            if (item.dataByType.contains(type))
                if (auto cue = read(item.dataByType.value(type), type))
                    return cue;
    return nullptr;
}

// Merges the types of all items, so a check made on the result says that some item has the type,
// not which one.
QSet<QString> typesOf(const TSPasteboardItems& items)
{
    QSet<QString> types;
    for (const TSPasteboardItem& item : items)
        for (auto it = item.dataByType.cbegin(); it != item.dataByType.cend(); ++it)
            types.insert(it.key());
    return types;
}
} // namespace

// Builds one item per slide that exists; paths that do not fit are skipped, so there may be fewer
// items than paths.
TSPasteboardItems TSPresentationViewController::draggingItemsForIndexPaths(const QList<TSIndexPath>& paths)
{
    // Each path drags the slide of its own section.
    TSPasteboardItems items;
    const GroupList groups = currentDocGroups();
    for (const TSIndexPath& path : paths) {
        if (groups.isEmpty() || path.section < 0 || path.section >= groups.size() || path.item < 0
            || path.item >= groups.at(path.section)->countOfSlides())
            continue;
        const auto copy = groups.at(path.section)->objectInSlidesAtIndex(path.item)->copy();
        // Records where the slide came from, as zero-based numbers: the first slide after a group
        // of 3 has overallIndex 3, groupIndex 1 and slideIndex 0.
        const QVariantMap info{{QStringLiteral("UUID"), copy->UUID()},
                               {QStringLiteral("overallIndex"), absoluteSlideNumberAtIndexPath(path)},
                               {QStringLiteral("groupIndex"), QVariant::fromValue(quint64(path.section))},
                               {QStringLiteral("slideIndex"), QVariant::fromValue(quint64(path.item))}};
        TSPasteboardItem item;
        // A marker without data. viewAcceptDrop looks just for its presence and then moves the
        // current selection, so no indexes need to be written.
        item.dataByType.insert(TSGridPasteboard::indexesDragType, QByteArray());
        item.dataByType.insert(TSGridPasteboard::slideInfoDragType, TSPropertyList::dataWithPropertyList(info));
        item.dataByType.insert(TSDisplaySlide::pasteboardType(),
                               copy->pasteboardPropertyListForType(TSDisplaySlide::pasteboardType()).toString().toUtf8());
        items.append(item);
    }
    return items;
}

// Answers with the allowed operations, 0 meaning refusal. The checks run from the most specific
// type on, and the first type present decides, so a drag with several types is judged by the
// earliest check.
int TSPresentationViewController::viewValidateDrop(TSSectionedLayoutView* view, const TSDraggingInfo& info,
                                                   const std::optional<TSIndexPath>& proposedIndexPath, int proposedDropOperation)
{
    (void)view;
    const QSet<QString> types = typesOf(TSGridPasteboard::itemsFromMimeData(info.mimeData));
    if (types.contains(kDVDClipType))
        return proposedDropOperation != 0 ? 1 : 0;
    if (types.contains(TSGridPasteboard::serializedSlidesType))
        return proposedDropOperation == 1 ? kEveryOperation : 0;
    if (types.contains(TSGridPasteboard::slideInfoDragType))
        return kEveryOperation;
    // A cue from another view (the cue palette) goes onto the slide it is
    // dropped on.
    const bool hasCue = std::any_of(kCueTypes.cbegin(), kCueTypes.cend(), [&](const QString& t) { return types.contains(t); });
    // Slide drags carry the indexes type, which keeps them out of this branch. Where a path is
    // proposed it has to name an existing slide, since a cue needs one to go on.
    if (hasCue && !types.contains(TSGridPasteboard::indexesDragType) && (!proposedIndexPath || slideAtIndexPath(*proposedIndexPath)))
        return 1;
    return 0;
}

// Sorts a drop into three cases: a cue from elsewhere, a move or copy of the selected slides
// within this grid, and slides read from the drag when nothing is selected. Returns whether the
// drop was taken.
bool TSPresentationViewController::viewAcceptDrop(TSSectionedLayoutView* view, const TSDraggingInfo& info,
                                                  const std::optional<TSIndexPath>& indexPath, int dropOperation,
                                                  int groupInstruction)
{
    const TSPasteboardItems items = TSGridPasteboard::itemsFromMimeData(info.mimeData);
    const QSet<QString> types = typesOf(items);
    const bool hasIndexes = types.contains(TSGridPasteboard::indexesDragType);
    const bool hasMedia = types.contains(QStringLiteral("imedia.metadata"));
    const bool hasCue = std::any_of(kCueTypes.cbegin(), kCueTypes.cend(), [&](const QString& t) { return types.contains(t); });
    if (!hasIndexes && !hasMedia && !hasCue) {
        qCWarning(lcSlideCommands,
                  "%p acceptDrop *** Sender failed to supply usable data. Please ensure that all types declared in "
                  "|-registerForDraggedTypes:| are handled.",
                  static_cast<void*>(view));
        return false;
    }
    const GroupList groups = currentDocGroups();
    // The drop goes into the group of the target path.
    const qint64 dragSection = indexPath && indexPath->section >= 0 && indexPath->section < groups.size() ? indexPath->section : 0;
    // value() gives a null group when the document has no groups, where at() would fail.
    const auto dragGroup = groups.value(dragSection);
    qint64 dropIndex = indexPath && indexPath->item != TSNotFound ? indexPath->item
                                                                   : (dragGroup ? dragGroup->countOfSlides() - 1 : 0);
    const QList<TSIndexPath> selection = sorted(m_selectedIndexPaths);
    // Moved slides leave their places ahead of the target; copies leave nothing.
    const bool copying = currentKeyboardModifiers() & Qt::AltModifier;
    if (!selection.isEmpty() && indexPath && !copying) {
        // Corrects the target for the gap a moved slide leaves. Instructions 3 and 4 place after
        // the target, 1 and 2 before it. Moving {0, 1} onto {0, 3}: once it is out, the target
        // sits at 2, so before it is 3 - 1 = 2 and after it is 3, unchanged. Moving {0, 2} onto
        // {0, 0} with instruction 4 gives 0 + 1 = 1, as slides ahead of the gap do not shift.
        const TSIndexPath first = selection.first();
        if (groupInstruction == 3 || groupInstruction == 4) {
            if (indexPath->section != first.section || pathLess(*indexPath, first))
                dropIndex += 1;
        } else if (groupInstruction == 1 || groupInstruction == 2) {
            if (indexPath->section == first.section && pathLess(first, *indexPath))
                dropIndex -= 1;
        }
    }
    if (hasCue && !hasIndexes && indexPath && view && view == static_cast<TSSectionedLayoutView*>(m_layoutView.data()))
        return acceptCueDrop(items, *indexPath, dropOperation);
    // Slides are accepted only from this same grid, because the move works on this controller's
    // own selection.
    if (!hasIndexes || !view || view != static_cast<TSSectionedLayoutView*>(m_layoutView.data()) || info.source != view)
        return false;
    if (!selection.isEmpty()) {
        const bool copy = copying;
        QList<TSIndexPath> moved;
        {
            // Opened without a name, which is added after the move. The block ends the step before
            // the selection and the interface are brought up to date.
            UndoStep step(undoManager());
            moved = moveSlidesAtIndexPaths(selection, std::max<qint64>(dropIndex, 0), dragGroup, dragSection, copy, groupInstruction);
            step.setName(L(copy ? (selection.size() < 2 ? "TS_COPY_SLIDE" : "TS_COPY_SLIDES")
                                        : (selection.size() < 2 ? "TS_MOVE_SLIDE" : "TS_MOVE_SLIDES")));
        }
        // The old paths no longer name the moved slides, so the selection becomes the places the
        // move reports; a refused move reports none.
        m_selectedIndexPaths = moved;
        if (m_delegate && m_delegate->respondsToUpdateArrangementsUI())
            m_delegate->updateArrangementsUI();
        redrawGrid();
        return true;
    }
    // Without a selection, the slides the drag carries are inserted.
    QList<std::shared_ptr<TSDisplaySlide>> carried;
    for (const TSPasteboardItem& item : items) {
        if (!item.dataByType.contains(TSDisplaySlide::pasteboardType()))
            continue;
        try {
            if (auto slide = TSDisplaySlide::initWithPasteboardPropertyList(item.dataByType.value(TSDisplaySlide::pasteboardType()),
                                                                             TSDisplaySlide::pasteboardType()))
                carried.append(slide);
        } catch (const TSXMLException& e) {
            qCWarning(lcSlideCommands, "a dropped slide cannot be read: %s", qPrintable(e.reason()));
        }
    }
    if (!carried.isEmpty()) {
        UndoStep step(undoManager(), L(carried.size() < 2 ? "TS_COPY_SLIDE" : "TS_COPY_SLIDES"));
        // Inserting at the count appends, so it is a valid index here; beyond it, nothing is
        // inserted.
        if (dragGroup && dropIndex >= 0 && dropIndex <= dragGroup->countOfSlides())
            dragGroup->insertSlidesAtIndexes(carried, TSIndexSet::fromRange(dropIndex, carried.size()));
        return true;
    }
    qCInfo(lcSlideCommands, "No indexes to move");
    return false;
}

// Keeps the triggered mark on its slide: if the slide that moves is the triggered one, the trigger
// delegate is given the new path. Without a grid or a trigger delegate there is nothing to
// correct.
void TSPresentationViewController::retarget(const TSIndexPath& from, const TSIndexPath& to)
{
    TSSectionedLayoutViewTriggerDelegate* trigger = m_layoutView ? m_layoutView->triggerDelegate() : nullptr;
    if (trigger && trigger->triggeredIndexPath() == from)
        trigger->setTriggeredIndexPath(to);
}

// Moves a whole group and returns the section it landed in. With an arrangement selected just the
// arrangement's order changes and the document keeps its own; otherwise the document's groups are
// reordered.
qint64 TSPresentationViewController::moveGroupToSection(const std::shared_ptr<TSSlideGrouping>& group, qint64 fromSection,
                                                        qint64 toSection)
{
    const auto doc = document();
    const qint64 count = currentDocGroups().size();
    // Kept within the existing sections: with 3 of them, a wish for 5 becomes 2. The inner maximum
    // keeps the upper bound from falling below 0, which clamp does not allow.
    const qint64 target = std::clamp<qint64>(toSection, 0, std::max<qint64>(count - 1, 0));
    if (const auto arrangement = selectedArrangement()) {
        // Removed by position and not by uuid, so if the arrangement lists the group twice, its
        // other place stays.
        arrangement->removeObjectFromGroupIDsAtIndex(fromSection);
        arrangement->insertObjectInGroupIDsAtIndex(group->uuid(), std::min<qsizetype>(target, arrangement->countOfGroupIDs()));
    } else {
        doc->removeObjectFromGroupsAtIndex(doc->groups().indexOf(group));
        doc->insertObjectInGroupsAtIndex(group, std::min<qsizetype>(target, doc->countOfGroups()));
    }
    return target;
}

// Moves or copies slides to one place and returns their new paths for the selection, or an empty
// list if it refuses. Instructions 2 and 3 ask for a group of their own for the slides; this is
// granted at the start or end of the target group and otherwise ignored, unless a whole group is
// being moved.
QList<TSIndexPath> TSPresentationViewController::moveSlidesAtIndexPaths(const QList<TSIndexPath>& paths, qint64 targetIndex,
                                                                        const std::shared_ptr<TSSlideGrouping>& group,
                                                                        qint64 groupIndex, bool copy, int groupInstruction)
{
    const auto doc = document();
    const GroupList groups = currentDocGroups();
    const QList<TSIndexPath> ordered = sorted(paths);
    if (!doc || ordered.isEmpty() || !group)
        return {};
    // Checked for all paths before the first change, so a stale path refuses the move as a whole
    // and leaves no half-moved slides.
    for (const TSIndexPath& path : ordered)
        if (path.section < 0 || path.section >= groups.size() || path.item < 0 || path.item >= groups.at(path.section)->countOfSlides())
            return {};
    const bool newGroupAsked = groupInstruction == 2 || groupInstruction == 3;
    const bool atBoundary = targetIndex == 0 || targetIndex == group->countOfSlides();
    const qint64 sectionCount = groups.size();

    // 1. All slides of one group: the group itself moves.
    const auto source = groups.at(ordered.first().section);
    if (newGroupAsked && !copy && ordered.size() == source->countOfSlides()
        && std::all_of(ordered.cbegin(), ordered.cend(), [&](const TSIndexPath& p) { return groups.at(p.section)->uuid() == source->uuid(); })) {
        const qint64 from = ordered.first().section;
        // Taking the group out shifts the sections behind it down by one. Moving section 0 to
        // groupIndex 2 therefore aims at 1, while moving section 3 to 1 aims at 1 unchanged.
        const qint64 to = groupIndex > sectionCount ? sectionCount : (from < groupIndex ? groupIndex - 1 : groupIndex);
        const qint64 index = moveGroupToSection(source, from, to);
        retarget(ordered.last(), {index, 0});
        // One path stands for the whole group: its first slide becomes the selection.
        return {{index, 0}};
    }
    // 2. A new group only at a group's edge; a one-slide group moves whole.
    std::shared_ptr<TSSlideGrouping> receiver = group;
    bool made = false;
    if (newGroupAsked && atBoundary) {
        if (ordered.size() == 1 && !copy && groups.at(ordered.first().section)->countOfSlides() < 2) {
            const qint64 index = moveGroupToSection(groups.at(ordered.first().section), ordered.first().section,
                                                    std::min(groupIndex, sectionCount));
            retarget(ordered.first(), {index, 0});
            return {{index, 0}};
        }
        // The new group is not in the document yet. It is filled first and inserted in step 6.
        receiver = std::make_shared<TSSlideGrouping>();
        receiver->setDocument(doc);
        made = true;
    }
    // 3. The slides, or their copies.
    QList<std::shared_ptr<TSDisplaySlide>> collected;
    QList<TSIndexPath> answer;
    for (qsizetype k = 0; k < ordered.size(); ++k) {
        const TSIndexPath& path = ordered.at(k);
        const auto slide = groups.at(path.section)->objectInSlidesAtIndex(path.item);
        std::shared_ptr<TSDisplaySlide> moved = slide;
        if (copy) {
            moved = slide->copy();
            // Ties the copy's background cue to the cue it was copied from, by that cue's own
            // uuid.
            if (moved->backgroundMediaCue() && slide->backgroundMediaCue())
                moved->backgroundMediaCue()->setDescendantUUID(slide->backgroundMediaCue()->UUID());
        }
        collected.append(moved);
        // The slides stand side by side in document order: three slides dropped at index 2 are
        // reported at 2, 3 and 4.
        const TSIndexPath to{groupIndex, targetIndex + k};
        retarget(path, to);
        answer.append(to);
    }
    // 4. Out of their groups.
    if (!copy)
        for (const auto& slide : collected)
            if (const auto own = TSSlideGroupingOfSlide(*slide))
                if (const qsizetype at = own->slides().indexOf(slide); at >= 0)
                    own->removeObjectFromSlidesAtIndex(at);
    // 5. Into the receiving group.
    const qint64 at = targetIndex < receiver->countOfSlides() ? targetIndex : receiver->countOfSlides();
    // The index is capped by the count as it is now, because the slides may just have left this
    // very group. Moving one of 3 slides to index 3 finds 2 left and inserts at 2.
    receiver->insertSlidesAtIndexes(collected, TSIndexSet::fromRange(at, collected.size()));
    // 6. A new group stands at the drop's section.
    if (made) {
        // Groups emptied in step 4 are still in place, so groupIndex means the same section as at
        // the drop. Clearing them out earlier would shift it.
        const qint64 docIndex = documentIndexOfSection(groupIndex);
        doc->insertObjectInGroupsAtIndex(receiver, docIndex == TSNotFound ? doc->countOfGroups() : docIndex);
        if (const auto arrangement = selectedArrangement())
            arrangement->insertObjectInGroupIDsAtIndex(receiver->uuid(), std::min<qsizetype>(groupIndex, arrangement->countOfGroupIDs()));
    }
    // 7. Emptied groups go, from the arrangement too.
    TSIndexSet emptied;
    const auto arrangement = selectedArrangement();
    // Covers the whole document, including groups the selected arrangement does not show, so a
    // group that was empty before the move goes too. The indexes stay valid because removal from
    // the document waits until after the loop.
    const GroupList all = doc->groups();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i)->countOfSlides() != 0)
            continue;
        if (arrangement)
            arrangement->removeGroupIDsObject(all.at(i)->uuid());
        emptied.addIndex(i);
    }
    if (!emptied.isEmpty())
        doc->removeGroupsAtIndexes(emptied);
    return answer;
}

// Puts a dragged cue on the slide under it. False, with nothing changed, if there is no slide at
// the path or no cue can be read from the items.
bool TSPresentationViewController::acceptCueDrop(const TSPasteboardItems& items, const TSIndexPath& indexPath, int dropOperation)
{
    const auto slide = slideAtIndexPath(indexPath);
    const auto cue = slide ? cueFromItems(items) : nullptr;
    if (!cue)
        return false;
    // The drag carries the data of the tile it came from (the same for every
    // drop of a palette tile): the cue made here is a new one.
    cue->takeNewIdentity();
    {
        // The cue is added before its editor opens, because cueIconRect finds the icon by the
        // cue's position among the slide's cues.
        UndoStep step(undoManager());
        importCue(cue, slide, indexPath, dropOperation);
    }
    // A cue with an input view is completed beside its icon on the slide.
    if (dynamic_cast<TSUserInputFacilitating*>(cue.get()))
        TSCueController::allowUserInputWithCue(cue, m_layoutView, cueIconRect(cue, slide, indexPath), nullptr);
    if (m_layoutView)
        m_layoutView->displayInRectForIndexPaths({indexPath}, {slide});
    return true;
}

// A cue that is no media cue is simply added to the slide. A media cue becomes the slide's
// background media cue, takes its scaling from the general settings and gives the slide its name
// as label.
void TSPresentationViewController::importCue(const std::shared_ptr<TSCue>& cue, const std::shared_ptr<TSDisplaySlide>& slide,
                                             const TSIndexPath& targetIndexPath, int dropOperation)
{
    if (!cue || !slide)
        return;
    auto media = std::dynamic_pointer_cast<TSMediaCue>(cue);
    if (!media) {
        slide->addCue(cue);
        return;
    }
    // The thumbnail becomes the element's picture when it arrives; the grid,
    // the cue and the slide may be gone by then.
    {
        QPointer<TSDocumentLayoutView> grid = m_layoutView;
        std::weak_ptr<TSMediaCue> weakCue = media;
        std::weak_ptr<TSDisplaySlide> weakSlide = slide;
        TSTivImageController::sharedImageController().imageWithSizeForCue(
            QSizeF(), media, [grid, weakCue, weakSlide, targetIndexPath](const QImage& image) {
                // A null image or the shared placeholder is not stored, so the element's picture
                // is set only from a real thumbnail.
                auto arrived = weakCue.lock();
                if (!arrived || image.isNull() || image == TSTivImageController::placeholderImage())
                    return;
                if (auto element = std::dynamic_pointer_cast<TSImageElement>(arrived->element()))
                    element->setImage(image);
                auto target = weakSlide.lock();
                if (grid && target)
                    grid->displayInRectForIndexPaths({targetIndexPath}, {target});
            });
    }
    // Operation 0 leaves the cue's behaviour as it was read; others make it 2, the value the menu
    // calls Foreground, with playback behaviour 0 on both the cue and its video element.
    if (dropOperation != 0) {
        media->setBehavior(2);
        media->setPlaybackBehavior(0);
        if (auto video = std::dynamic_pointer_cast<TSVideoElement>(media->element()))
            video->setPlaybackBehavior(0);
    }
    // Comes after the behaviour is settled, because behaviour 2 takes the foreground scaling and
    // others the background scaling. Without settings the element keeps its own.
    if (const auto element = std::dynamic_pointer_cast<TSImageElement>(media->element())) {
        const auto settings = TSGeneralDataController::sharedController().generalSettings();
        if (settings)
            element->setScaleBehavior(media->behavior() == 2 ? settings->foregroundScaleBehavior() : settings->backgroundScaleBehavior());
    }
    slide->setBackgroundMediaCue(media);
    // removeMediaCuesOf later compares the label with this same name to tell whether the label
    // came from the cue.
    slide->setLabel(media->displayName());
    if (m_layoutView)
        m_layoutView->displayInRectForIndexPaths({targetIndexPath}, {slide});
}

// ---------------------------------------------------------------- labels, colours and groups

QList<TSIndexPath> TSPresentationViewController::redrawPathsOfSlideCommand() const
{
    // Makes the same choice between selection and right click as selectedObjects, so the redrawn
    // tiles match the changed slides. It has to be called before the right click is reset, or a
    // command on an unselected slide has no tile to redraw.
    if (m_selectedIndexPaths.isEmpty())
        return m_rightClickIndex ? QList<TSIndexPath>{*m_rightClickIndex} : QList<TSIndexPath>{};
    return m_selectedIndexPaths;
}

// For groups the right click comes before the selection, the reverse of selectedObjects. With
// neither, the first slide of the first group is the target; callers check that it exists.
TSIndexPath TSPresentationViewController::groupTargetPath() const
{
    if (m_rightClickIndex)
        return *m_rightClickIndex;
    if (!m_selectedIndexPaths.isEmpty())
        return m_selectedIndexPaths.last();
    return {0, 0};
}

// Closes the modal dialog first, whatever the result. Exactly two values, a label and a colour,
// count as an answer; any other number changes nothing.
void TSPresentationViewController::labelEditAction(const QVariantList& result)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(0);
    if (result.size() != 2)
        return;
    for (const auto& slide : selectedObjects()) {
        slide->setLabel(result.at(0).toString());
        slide->setHighlightColor(result.at(1).value<QColor>());
    }
    redrawGrid();
}

// A map sets the label and colour from its "label" and "color" entries. Any other value, such as
// the empty variant from "Clear Label", clears the label and makes the highlight transparent.
void TSPresentationViewController::setLabelOfSelectedSlides(const QVariant& labelAndColor)
{
    const bool hasDictionary = labelAndColor.metaType() == QMetaType::fromType<QVariantMap>();
    const QVariantMap values = labelAndColor.toMap();
    const QList<TSIndexPath> redraw = redrawPathsOfSlideCommand();
    for (const auto& slide : selectedObjects()) {
        slide->setLabel(hasDictionary ? values.value(QStringLiteral("label")).toString() : QString());
        slide->setHighlightColor(hasDictionary ? TSColorFromXMLString(values.value(QStringLiteral("color")).toString())
                                               : QColor(Qt::transparent));
    }
    postDocumentDidChange();
    if (m_layoutView)
        m_layoutView->displayInRectForIndexPaths(redraw);
    m_rightClickIndex.reset();
}

void TSPresentationViewController::setColorOfSelectedSlides(const QString& title, const QColor& color)
{
    const QList<TSIndexPath> redraw = redrawPathsOfSlideCommand();
    {
        UndoStep step(undoManager());
        // The title decides before the colour does: "None" gives transparent whatever colour came
        // with it.
        for (const auto& slide : selectedObjects())
            slide->setHighlightColor(title == QLatin1String("None") ? QColor(Qt::transparent) : color);
    }
    postDocumentDidChange();
    if (m_layoutView)
        m_layoutView->displayInRectForIndexPaths(redraw);
    m_rightClickIndex.reset();
}

void TSPresentationViewController::openColorPanel(bool forGroup)
{
    if (m_layoutView && m_layoutView->window())
        if (QWidget* focus = m_layoutView->window()->focusWidget())
            focus->clearFocus();
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSColorPanelActivated"));
    QColorDialog* panel = TSColorWell::sharedColorPanel();
    // The panel sends its colour to the last controller that opened it.
    QObject::disconnect(m_colorPanelConnection);
    // currentColorChanged fires while the user is still choosing, so slides or groups follow the
    // panel live. Whether it colours slides or a group is fixed when the panel is opened.
    m_colorPanelConnection = connect(panel, &QColorDialog::currentColorChanged, this, [this, forGroup](const QColor& color) {
        if (forGroup)
            customGroupColorAction(color);
        else
            customSlideColorAction(color);
    });
    panel->setOption(QColorDialog::ShowAlphaChannel, false);
    // Colours apply as they are picked, so there is nothing for OK or Cancel to do.
    panel->setOption(QColorDialog::NoButtons, true);
    panel->show();
    panel->raise();
}

void TSPresentationViewController::setCustomSlideColor() { openColorPanel(false); }
void TSPresentationViewController::setCustomGroupColor() { openColorPanel(true); }

// Looks up its slides at each colour change, so the panel, which stays open, colours what is
// selected at that time and not what was selected when it was opened.
void TSPresentationViewController::customSlideColorAction(const QColor& color)
{
    const QList<TSIndexPath> redraw = redrawPathsOfSlideCommand();
    for (const auto& slide : selectedObjects())
        slide->setHighlightColor(color);
    postDocumentDidChange();
    if (m_layoutView)
        m_layoutView->displayInRectForIndexPaths(redraw);
    m_rightClickIndex.reset();
}

// Names, colours and sets the hot key of a group. On a group's first slide that is the group
// itself; on a later slide the group is split there and the new part is changed. In a group of 5
// with target item 2, slides 0 and 1 stay and slides 2, 3 and 4 form the new group.
void TSPresentationViewController::setGroupLabel(const QVariant& labelColorAndHotKey)
{
    const auto doc = document();
    const TSIndexPath target = groupTargetPath();
    const GroupList groups = currentDocGroups();
    if (!doc || !target.isFound() || target.section < 0 || target.section >= groups.size() || target.item < 0
        || target.item >= groups.at(target.section)->countOfSlides()) {
        m_rightClickIndex.reset();
        return;
    }
    const auto group = groups.at(target.section);
    const auto slide = group->objectInSlidesAtIndex(target.item);
    std::shared_ptr<TSSlideGrouping> changed = group;
    if (target.item > 0) {
        // Split: the slides from the target on make a new group right after.
        const QList<std::shared_ptr<TSDisplaySlide>> taken = group->slides().mid(target.item);
        auto made = std::make_shared<TSSlideGrouping>();
        made->setDocument(doc);
        // The new group goes right behind the old one in the document, and below right behind the
        // shown section in the arrangement; the two positions can differ.
        const qint64 docIndex = documentIndexOfSection(target.section);
        doc->insertObjectInGroupsAtIndex(made, docIndex == TSNotFound ? doc->countOfGroups() : docIndex + 1);
        group->removeSlidesAtIndexes(TSIndexSet::fromRange(target.item, taken.size()));
        made->insertSlidesAtIndexes(taken, TSIndexSet::fromRange(0, taken.size()));
        if (const auto arrangement = selectedArrangement())
            arrangement->insertObjectInGroupIDsAtIndex(made->uuid(), std::min<qsizetype>(target.section + 1, arrangement->countOfGroupIDs()));
        changed = made;
    }
    // Without a map the name, colour and hot key are cleared, so a group just split off shows the
    // generic title and the neutral grey.
    const bool hasDictionary = labelColorAndHotKey.metaType() == QMetaType::fromType<QVariantMap>();
    const QVariantMap values = labelColorAndHotKey.toMap();
    changed->setName(hasDictionary ? values.value(QStringLiteral("label")).toString() : QString());
    changed->setColor(hasDictionary ? TSColorFromXMLString(values.value(QStringLiteral("color")).toString()) : QColor(Qt::transparent));
    changed->setHotKey(hasDictionary ? values.value(QStringLiteral("HotKey")).toString() : QString());
    redrawGrid();
    // A split adds a section, which changes the layout and not just the colours.
    if (m_layoutView)
        m_layoutView->resize();
    postDocumentDidChange();
    m_rightClickIndex.reset();
}

void TSPresentationViewController::setGroupColor(const QString& title, const QColor& color)
{
    const TSIndexPath target = groupTargetPath();
    const GroupList groups = currentDocGroups();
    // The section alone is checked, as the item does not matter for a group's colour. A target
    // without a group changes nothing, and the right click is still forgotten.
    if (target.isFound() && target.section >= 0 && target.section < groups.size()) {
        groups.at(target.section)->setColor(title == QLatin1String("None") ? QColor(Qt::transparent) : color);
        postDocumentDidChange();
        redrawGrid();
    }
    m_rightClickIndex.reset();
}

// An empty title cannot equal "None", so the picked colour is the one used.
void TSPresentationViewController::customGroupColorAction(const QColor& color) { setGroupColor(QString(), color); }

// Joins the whole group of the given slide to the group before it: the slides go to that group's
// end in their order, then the empty group leaves the arrangement and the document.
void TSPresentationViewController::ungroup(const std::shared_ptr<TSDisplaySlide>& slide)
{
    const auto doc = document();
    const GroupList groups = currentDocGroups();
    if (doc && slide && groups.size() > 1) {
        UndoStep step(undoManager(), L("TS_UNGOUP"));
        const auto group = TSSlideGroupingOfSlide(*slide);
        const qsizetype k = groups.indexOf(group);
        // Excludes both the first group, which has none before it, and -1 for a group the current
        // arrangement does not show.
        if (k > 0) {
            const auto previous = groups.at(k - 1);
            // Held in a list of its own before the removal, because the slides are needed again
            // for the insertion.
            const QList<std::shared_ptr<TSDisplaySlide>> moving = group->slides();
            group->removeSlidesAtIndexes(TSIndexSet::fromRange(0, moving.size()));
            previous->insertSlidesAtIndexes(moving, TSIndexSet::fromRange(previous->countOfSlides(), moving.size()));
            if (const auto arrangement = selectedArrangement())
                arrangement->removeGroupIDsObject(group->uuid());
            doc->removeObjectFromGroupsAtIndex(doc->groups().indexOf(group));
        }
        postDocumentDidChange();
        if (m_layoutView)
            m_layoutView->resize();
    }
    m_rightClickIndex.reset();
}

// The code becomes the result of the dialog's exec(). With no modal window, or one that is not a
// dialog, nothing happens.
void TSPresentationViewController::stopHotKeyModalWithCode(int code)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(code);
}

// ---------------------------------------------------------------- cues on slides

std::optional<TSIndexPath> TSPresentationViewController::cueTargetPath() const
{
    // One path for commands that add a single cue: the last picked slide, and the right-clicked
    // one only without a selection. groupTargetPath chooses the other way round.
    if (!m_selectedIndexPaths.isEmpty())
        return m_selectedIndexPaths.last();
    return m_rightClickIndex;
}

void TSPresentationViewController::addClearCue(int action)
{
    const QList<TSIndexPath> redraw = redrawPathsOfSlideCommand();
    const auto slides = selectedObjects();
    // Each slide gets a cue object of its own. Negative actions are raised to 0, since the cast to
    // an unsigned number would turn -1 into a huge value.
    for (const auto& slide : slides)
        slide->addCue(TSClearCue::cueWithAction(quint64(std::max(action, 0))));
    if (m_layoutView && !slides.isEmpty())
        m_layoutView->displayInRectForIndexPaths(redraw);
    m_rightClickIndex.reset();
}

void TSPresentationViewController::addTimerCue(const std::shared_ptr<TSClock>& clock)
{
    if (TSClockController::sharedController().clocks().isEmpty() || !clock)
        return;
    // Noted beforehand, so the right click is forgotten only if it served as the target; with a
    // selection it is kept.
    const bool tookRightClick = m_selectedIndexPaths.isEmpty() && m_rightClickIndex;
    const auto path = cueTargetPath();
    if (path)
        if (const auto slide = slideAtIndexPath(*path)) {
            slide->addCue(TSTimerCue::initWithTimer(clock));
            if (m_layoutView)
                m_layoutView->displayInRectForIndexPaths({*path});
        }
    if (tookRightClick)
        m_rightClickIndex.reset();
}

// The target is looked up before the right click is reset, and the reset happens on each way out.
// The cue goes on the slide before the editor opens, as the icon's rectangle depends on it.
void TSPresentationViewController::addMessageCue(const std::shared_ptr<TSMessage>& message)
{
    const auto path = cueTargetPath();
    const auto slide = path ? slideAtIndexPath(*path) : nullptr;
    m_rightClickIndex.reset();
    if (!slide || !message)
        return;
    auto cue = TSMessageCue::initWithMessage(message);
    slide->addCue(cue);
    TSCueController::allowUserInputWithCue(cue, m_layoutView, cueIconRect(cue, slide, *path), nullptr);
    if (m_layoutView)
        m_layoutView->displayInRectForIndexPaths({*path}, {slide});
}

void TSPresentationViewController::addSlideTimerCue()
{
    // exec() runs an event loop of its own, so the command could be called again while the dialog
    // is open; this keeps it to one dialog. The pointer is cleared after exec() returns, which
    // allows the next one.
    if (m_timerDialog)
        return;
    auto* dialog = TSTimerController::initWithPresentationController(this);
    dialog->setParent(this);
    dialog->setSelector(QStringLiteral("addGoToNextTimer:"));
    dialog->setDelegate([this](const QString& result) { addGoToNextTimer(result); });
    m_timerDialog = dialog;
    dialog->window()->raise();
    dialog->window()->exec();
    m_timerDialog = nullptr;
    dialog->deleteLater();
}

// Called with the dialog's answer while addSlideTimerCue is still inside exec(); done(1) is what
// lets that call return.
void TSPresentationViewController::addGoToNextTimer(const QString& result)
{
    if (m_timerDialog && m_timerDialog->window())
        m_timerDialog->window()->done(1);
    // The result is applied: "checkbox", the loop state and the duration.
    bool ok = false;
    // "checkbox" has 8 letters, so position 8 holds the loop state and the duration starts at 9:
    // "checkbox15.5" means loop on and 5.5. A text that is no number leaves ok false, and then, as
    // for a duration of 0 or less, no slide is changed.
    const double duration = result.startsWith(QLatin1String("checkbox")) ? result.mid(9).toDouble(&ok) : 0.0;
    const bool loop = result.mid(8, 1) == QLatin1String("1");
    const auto slides = selectedObjects();
    if (ok && duration > 0 && !slides.isEmpty()) {
        UndoStep step(undoManager(), L("TS_GO_TO_NEXT"));
        for (const auto& slide : slides) {
            std::shared_ptr<TSSlideTimerCue> timer;
            // The assignment leaves timer null after a cue of another kind, so it is non-null
            // after the loop only if a timer was found. An existing timer is updated in place,
            // which keeps a second one from being added.
            for (const auto& cue : slide->cues())
                if ((timer = std::dynamic_pointer_cast<TSSlideTimerCue>(cue)))
                    break;
            if (!timer) {
                timer = std::make_shared<TSSlideTimerCue>();
                timer->setDuration(duration);
                timer->setLoopToBeginning(loop);
                slide->addCue(timer);
            } else {
                timer->setDuration(duration);
                timer->setLoopToBeginning(loop);
            }
        }
        // Done before the reset below, since the paths to redraw may come from the right click.
        if (m_layoutView)
            m_layoutView->displayInRectForIndexPaths(redrawPathsOfSlideCommand());
    }
    m_rightClickIndex.reset();
}

// True for exactly one target slide that has a slide timer. Several slides could disagree, so they
// count as not active.
bool TSPresentationViewController::goToNextTimerActive() const
{
    const auto slides = selectedObjects();
    if (slides.size() != 1)
        return false;
    const auto& cues = slides.first()->cues();
    return std::any_of(cues.cbegin(), cues.cend(), [](const auto& cue) { return bool(std::dynamic_pointer_cast<TSSlideTimerCue>(cue)); });
}

// Tag 1 is Background and tag 2 Foreground in the menu. A video element gets the playback
// behaviour that goes with it: 1 for Background, 0 for Foreground, the same pair of 2 and 0 that
// importCue uses. Other tags change nothing but still redraw.
void TSPresentationViewController::chooseMediaCueBehaviorContextualMenu(int tag, const QList<std::shared_ptr<TSDisplaySlide>>& slides)
{
    if (tag == 1 || tag == 2)
        for (const auto& slide : slides) {
            const auto cue = slide ? slide->backgroundMediaCue() : nullptr;
            if (!cue)
                continue;
            cue->setBehavior(quint64(tag));
            if (auto video = std::dynamic_pointer_cast<TSVideoElement>(cue->element()))
                video->setPlaybackBehavior(tag == 2 ? 0 : 1);
        }
    if (m_layoutView)
        m_layoutView->displayInRectForIndexPaths(redrawPathsOfSlideCommand());
}

// Opens no undo step itself; its two callers wrap it in theirs.
void TSPresentationViewController::removeMediaCuesOf(const QList<std::shared_ptr<TSDisplaySlide>>& slides)
{
    for (const auto& slide : slides) {
        const auto cue = slide->backgroundMediaCue();
        if (!cue)
            continue;
        // A label equal to the cue's name goes with a foreground cue, as importCue put it there. A
        // label the user has since changed differs from the name and stays.
        if (cue->behavior() == 2 && cue->displayName() == slide->label())
            slide->setLabel(QString());
        slide->setBackgroundMediaCue(nullptr);
    }
}

void TSPresentationViewController::removeMediaCue()
{
    if (!representedObject())
        return;
    const auto slides = selectedObjects();
    const QList<TSIndexPath> redraw = redrawPathsOfSlideCommand();
    {
        UndoStep step(undoManager(), L(slides.size() < 2 ? "TS_REMOVE_MEDIA_CUE" : "TS_REMOVE_MEDIA_CUES"));
        removeMediaCuesOf(slides);
    }
    if (m_layoutView) {
        QList<TSGridItem> items;
        for (const auto& slide : slides)
            items.append(slide);
        m_layoutView->displayInRectForIndexPaths(redraw, items);
    }
    m_rightClickIndex.reset();
}

void TSPresentationViewController::setCommCueMenuProvider(CommCueMenuProvider provider)
{
    commCueMenuProvider() = std::move(provider);
}

// Where the cue's icon is drawn on the slide's tile, in the grid's coordinates, for placing an
// editor beside it. Null if there is no grid or the cue is not among the slide's cues, so it is
// called after the cue is added.
QRectF TSPresentationViewController::cueIconRect(const std::shared_ptr<TSCue>& cue,
                                                 const std::shared_ptr<TSDisplaySlide>& slide, const TSIndexPath& path) const
{
    if (!m_layoutView || !slide || !cue)
        return QRectF();
    const qint64 k = slide->cues().indexOf(cue);
    if (k < 0)
        return QRectF();
    return m_layoutView->rectForCueAtIndex(k, slide, m_layoutView->rectForItemAtIndexPath(path));
}

// The cue stays off the slide until the user has chosen a medium, so cancelling leaves the slide
// as it was. The target is fixed when the command starts, and later changes of the selection do
// not redirect the cue.
void TSPresentationViewController::addMediaCue()
{
    auto cue = std::make_shared<TSMediaCue>();
    const auto path = cueTargetPath();
    const auto slide = path ? slideAtIndexPath(*path) : nullptr;
    m_rightClickIndex.reset();
    if (!slide)
        return;
    QPointer<TSDocumentLayoutView> grid = m_layoutView;
    std::weak_ptr<TSDisplaySlide> weakSlide = slide;
    const TSIndexPath target = *path;
    // There is no icon yet, so the chooser gets neither a view nor a rectangle. The slide is held
    // weakly and may be gone by the time of the choice, in which case the choice is dropped.
    TSCueController::allowUserInputWithCue(cue, nullptr, QRectF(), [grid, weakSlide, target](const std::shared_ptr<TSCue>& chosen) {
        auto media = std::dynamic_pointer_cast<TSMediaCue>(chosen);
        auto slide = weakSlide.lock();
        if (!media || !slide)
            return;
        slide->setBackgroundMediaCue(media);
        // Asks for the thumbnail just to have the tile redrawn when it arrives; the tile is
        // redrawn once right away as well, without waiting for it.
        TSTivImageController::sharedImageController().imageWithSizeForCue(
            QSizeF(), media, [grid, weakSlide, target](const QImage& image) {
                auto shown = weakSlide.lock();
                if (grid && shown && !image.isNull())
                    grid->displayInRectForIndexPaths({target}, {shown});
            });
        if (grid)
            grid->displayInRectForIndexPaths({target}, {slide});
    });
}

void TSPresentationViewController::editCue(const std::shared_ptr<TSCue>& cue)
{
    const auto path = cueTargetPath();
    const auto slide = path ? slideAtIndexPath(*path) : nullptr;
    // The menu item keeps its cue, but the target slide comes from the selection, so the cue must
    // prove to be on that slide before it is edited.
    if (!slide || !cue || !slide->cues().contains(cue))
        return;
    QRectF icon = cueIconRect(cue, slide, *path);
    // Shifts the anchor by a quarter of the icon's size, so for an icon of 16 by 16 the rectangle
    // moves 4 right and 4 down.
    icon.translate(icon.width() / 4, icon.height() / 4);
    TSCueController::allowUserInputWithCue(cue, m_layoutView, icon, nullptr);
}

// Receives the cue picked in the communication submenu. One cue object arrives, so it goes on one
// slide, the first of the targets; without a slide it is dropped.
void TSPresentationViewController::handleAddCommModuleCue(const std::shared_ptr<TSCue>& cue)
{
    const auto slides = selectedObjects();
    if (!cue || slides.isEmpty()) {
        m_rightClickIndex.reset();
        return;
    }
    slides.first()->addCue(cue);
    std::optional<TSIndexPath> path = m_rightClickIndex;
    if (!path && !m_selectedIndexPaths.isEmpty())
        path = m_selectedIndexPaths.last();
    const auto slide = path ? slideAtIndexPath(*path) : nullptr;
    const QRectF icon = slide ? cueIconRect(cue, slide, *path) : QRectF();
    TSCueController::allowUserInputWithCue(cue, m_layoutView, icon, nullptr);
    if (m_layoutView)
        m_layoutView->displayInRectForIndexPaths({});
    m_rightClickIndex.reset();
}

// Transitions and path are gathered first, because the right click is reset before the opener
// runs. Slides without a transition are left out, and with none left the panel does not open.
void TSPresentationViewController::openTransitionPanel()
{
    QList<std::shared_ptr<TSTransition>> transitions;
    for (const auto& slide : selectedObjects())
        if (auto transition = slide ? slide->transitionObject() : nullptr)
            transitions.append(transition);
    // The panel is placed at the right-clicked tile if there is one, otherwise at the last picked
    // one, while the transitions come from the selection first.
    std::optional<TSIndexPath> path = m_rightClickIndex;
    if (!path && !m_selectedIndexPaths.isEmpty())
        path = m_selectedIndexPaths.last();
    m_rightClickIndex.reset();
    if (transitions.isEmpty() || !transitionPanelOpener() || !m_layoutView)
        return;
    // The grid's coordinates run downwards already: no flip.
    const QRectF rect = path ? m_layoutView->rectForItemAtIndexPath(*path) : QRectF();
    // The panel can outlive the controller, so its callback checks both the controller and the
    // grid. It redraws the selection as it is at that moment.
    QPointer<TSPresentationViewController> self(this);
    transitionPanelOpener()(transitions, m_layoutView, rect, [self] {
        if (self && self->m_layoutView)
            self->m_layoutView->displayInRectForIndexPaths(self->m_selectedIndexPaths);
    });
}

// Collects the media cues of the target slides and hands them over together; with no cue or no
// handler nothing opens.
void TSPresentationViewController::inspectMediaCue()
{
    QList<std::shared_ptr<TSCue>> cues;
    for (const auto& slide : selectedObjects())
        if (auto cue = slide ? slide->backgroundMediaCue() : nullptr)
            cues.append(cue);
    if (!cues.isEmpty() && cueInspectHandler())
        cueInspectHandler()(cues);
}

// With a cue given, that cue alone is taken off the last picked slide, or off the right-clicked
// one without a selection. With null, the target slides lose all their cues and their background
// media cue as well.
void TSPresentationViewController::removeCues(const std::shared_ptr<TSCue>& cue)
{
    if (!representedObject()) {
        m_rightClickIndex.reset();
        return;
    }
    {
        UndoStep step(undoManager(), L("TS_REMOVE_CUES"));
        QList<std::shared_ptr<TSDisplaySlide>> targets;
        if (!m_selectedIndexPaths.isEmpty()) {
            if (cue) {
                if (const auto slide = slideAtIndexPath(m_selectedIndexPaths.last()))
                    slide->removeCue(cue);
            } else {
                targets = selectedObjects();
            }
        } else if (m_rightClickIndex) {
            if (const auto slide = slideAtIndexPath(*m_rightClickIndex)) {
                if (cue)
                    slide->removeCue(cue);
                else
                    targets = {slide};
            }
        }
        // targets is still empty when a single cue was removed, so neither this loop nor the media
        // removal touches the slide's other cues.
        for (const auto& slide : targets)
            slide->removeAllCues();
        removeMediaCuesOf(targets);
    }
    if (m_layoutView)
        m_layoutView->displayInRectForIndexPaths(redrawPathsOfSlideCommand());
    m_rightClickIndex.reset();
}

#include "moc_TSPresentationViewController.cpp"
