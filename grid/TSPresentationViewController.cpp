#include "TSPresentationViewController.h"

#include <QScrollArea>

#include "TSDisplaySlide.h"
#include "TSDocumentCue.h"
#include "TSDocumentLayoutView.h"
#include "TSLocalizedString.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TSSongArrangement.h"
#include "TSUIColor.h"
#include "TSUndoManager.h"

namespace {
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
} // namespace

TSPresentationViewController::TSPresentationViewController(QObject* parent) : QObject(parent) {}

TSPresentationViewController::~TSPresentationViewController()
{
    m_observations.clear();
    if (m_layoutView && m_layoutView->dataSource() == this)
        m_layoutView->setDataSource(nullptr);
}

void TSPresentationViewController::setEditHandler(EditHandler handler) { editHandler() = std::move(handler); }
void TSPresentationViewController::setHotKeyUpdater(HotKeyUpdater updater) { hotKeyUpdater() = std::move(updater); }

void TSPresentationViewController::setLayoutView(TSDocumentLayoutView* view) { m_layoutView = view; }

void TSPresentationViewController::setRepresentedObject(const std::shared_ptr<TSDocumentCue>& cue)
{
    m_observations.clear();
    m_representedObject = cue;
    if (!cue)
        return;
    auto& center = TSNotificationCenter::defaultCenter();
    m_observations.push_back(center.addObserverForName(TSDisplaySlide::TSDocumentDidChange, nullptr,
                                                       [this](const TSNotification& n) {
                                                           const auto doc = document();
                                                           if (doc && n.object == doc.get() && m_delegate
                                                               && m_delegate->respondsToKeyCodes())
                                                               updateHotKeys();
                                                       }));
    m_observations.push_back(center.addObserverForName(QStringLiteral("HotKeyDidChange"), nullptr,
                                                       [this](const TSNotification&) {
                                                           if (m_delegate && m_delegate->respondsToKeyCodes())
                                                               updateHotKeys();
                                                       }));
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

std::shared_ptr<TSSongArrangement> TSPresentationViewController::selectedArrangement() const
{
    const auto cue = representedObject();
    const auto doc = document();
    if (!cue || !doc || cue->selectedArrangementID().isEmpty())
        return nullptr;
    return doc->arrangementForUUID(cue->selectedArrangementID());
}

TSPresentationViewController::GroupList TSPresentationViewController::currentDocGroups() const
{
    const auto doc = document();
    return doc ? doc->groupsInArrangement(selectedArrangement()) : GroupList();
}

TSPresentationViewController::SlideList TSPresentationViewController::currentDocSlides() const
{
    const auto cue = representedObject();
    const auto doc = document();
    return doc ? doc->slidesForArrangementUUID(cue->selectedArrangementID()) : SlideList();
}

bool TSPresentationViewController::inRange(const TSIndexPath& path) const
{
    if (!path.isFound() || path.section < 0 || path.item < 0)
        return false;
    const GroupList groups = currentDocGroups();
    return path.section < groups.size() && groups.at(path.section) && path.item < groups.at(path.section)->slides().size();
}

std::shared_ptr<TSDisplaySlide> TSPresentationViewController::slideAtIndexPath(const TSIndexPath& path) const
{
    if (!inRange(path))
        return nullptr;
    return currentDocGroups().at(path.section)->slides().at(path.item);
}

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

TSPresentationViewController::SlideList TSPresentationViewController::selectedRightClickObjects() const
{
    if (m_rightClickIndex)
        if (auto slide = slideAtIndexPath(*m_rightClickIndex))
            return {slide};
    return {};
}

qint64 TSPresentationViewController::indexOfSlide(const std::shared_ptr<TSDisplaySlide>& slide) const
{
    const qsizetype i = currentDocSlides().indexOf(slide);
    return i < 0 ? TSNotFound : qint64(i);
}

qint64 TSPresentationViewController::absoluteSlideNumberAtIndexPath(const TSIndexPath& path) const
{
    qint64 number = path.item;
    const GroupList groups = currentDocGroups();
    for (qint64 s = 0; s < path.section && s < groups.size(); ++s)
        number += groups.at(s) ? groups.at(s)->slides().size() : 0;
    return number;
}

void TSPresentationViewController::scrollToSelectedSlide()
{
    if (m_selectedIndexPaths.isEmpty() || !m_layoutView)
        return;
    const QRectF r = m_layoutView->rectForItemAtIndexPath(m_selectedIndexPaths.first());
    if (r == QRectF())
        return;
    if (QScrollArea* scroll = m_layoutView->enclosingScrollView())
        scroll->ensureVisible(int(r.center().x()), int(r.center().y()), int(r.width() / 2), int(r.height() / 2));
}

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

void TSPresentationViewController::editSlide()
{
    const std::optional<TSIndexPath> first =
        m_selectedIndexPaths.isEmpty() ? std::nullopt : std::optional(m_selectedIndexPaths.first());
    if (editHandler())
        editHandler()(representedObject(), first);
    m_rightClickIndex.reset();
}

void TSPresentationViewController::updateHotKeys()
{
    if (hotKeyUpdater())
        hotKeyUpdater()(m_delegate);
}

// ---------------------------------------------------------------- data source

qint64 TSPresentationViewController::numberOfSections() const { return currentDocGroups().size(); }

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

QString TSPresentationViewController::titleForSection(qint64 section) const
{
    const GroupList groups = currentDocGroups();
    if (section < 0 || section >= groups.size() || !groups.at(section))
        return QString();
    const QString name = groups.at(section)->name();
    return name.isEmpty() ? TSLocalizedString(QStringLiteral("TS_GROUP"), QString(), QString()) : name;
}

std::optional<QColor> TSPresentationViewController::colorForSection(qint64 section) const
{
    const GroupList groups = currentDocGroups();
    const QColor color = section >= 0 && section < groups.size() && groups.at(section) ? groups.at(section)->color() : QColor();
    if (!color.isValid() || color.alphaF() < 1.0)
        return TSUIColor::tsMediumLightGrayColor();
    return color;
}

QColor TSPresentationViewController::colorForIndexPath(const TSIndexPath& path) const
{
    return colorForSection(path.section).value_or(QColor(Qt::black));
}

QSizeF TSPresentationViewController::sizeForRepresentedObject() const
{
    const auto doc = document();
    return doc ? QSizeF(double(doc->width()), double(doc->height())) : QSizeF(0, 0);
}

QList<std::shared_ptr<TSSlideGroupingBase>> TSPresentationViewController::groupsForArrangement() const
{
    QList<std::shared_ptr<TSSlideGroupingBase>> groups;
    for (const auto& group : currentDocGroups())
        groups.append(group);
    return groups;
}

bool TSPresentationViewController::isActive() const { return m_delegate && m_delegate->isActive(); }
bool TSPresentationViewController::hasFocus() const { return m_delegate && m_delegate->hasFocus(); }

TSUndoManager* TSPresentationViewController::undoManager() const
{
    const auto doc = document();
    return doc ? doc->undoManager() : nullptr;
}

// ---------------------------------------------------------------- selection

void TSPresentationViewController::redrawGrid()
{
    if (m_layoutView)
        m_layoutView->update();
}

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

void TSPresentationViewController::selectAllIndexPaths()
{
    m_selectedIndexPaths.clear();
    const GroupList groups = currentDocGroups();
    for (qint64 s = 0; s < groups.size(); ++s)
        for (qint64 i = 0; groups.at(s) && i < groups.at(s)->slides().size(); ++i)
            m_selectedIndexPaths.append({s, i});
}

void TSPresentationViewController::selectRangeOfPaths(const TSIndexPath& anchor, const TSIndexPath& current)
{
    auto add = [this](const TSIndexPath& path) {
        if (!m_selectedIndexPaths.contains(path))
            m_selectedIndexPaths.append(path);
        redrawGrid();
    };
    auto count = [this](qint64 s) {
        const qint64 n = numberOfItemsInSection(s);
        return n == TSNotFound ? qint64(0) : n;
    };
    if (anchor.section == current.section) {
        const qint64 step = current.item >= anchor.item ? 1 : -1;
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
