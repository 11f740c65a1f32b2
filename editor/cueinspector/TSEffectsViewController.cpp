/*
 * Keeps a scrolling column of effect rows in step with the effects of one element. build makes a
 * wrapper and a row for each effect offered, once; after that only the rows' state and height
 * change. A new element, or a change in its effects list, leads to updateData, which gives each
 * row its matching instance and sets the heights again. The element is held weakly, so the
 * controller does not keep it alive.
 */
#include "TSEffectsViewController.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "TSEffect.h"
#include "TSEffectsWrapper.h"
#include "TSImageElement.h"
#include "TSRendererHelper.h"

namespace {
// The same 22 as the title strip in TSEffectsWrapper.cpp, so a folded row shows just its strip.
// Less here would cut the strip off.
constexpr double kInactiveRowHeight = 22;
}

TSEffectsViewController::TSEffectsViewController(QObject* parent) : QObject(parent)
{
    build(TSRendererHelper::instance()->loadFX());
}

TSEffectsViewController::TSEffectsViewController(const QList<std::shared_ptr<TSEffect>>& engineEffects, QObject* parent)
    : QObject(parent)
{
    build(engineEffects);
}

TSEffectsViewController::~TSEffectsViewController()
{
    // Both callbacks capture this, so they end before anything they use goes away.
    m_effectsObservation.invalidate();
    m_rowChangedToken.invalidate();
    for (TSEffectsWrapper* wrapper : m_effects)
        wrapper->setObservedEffectsObject(nullptr);
    // A view placed in a window belongs to its parent widget. Deleting an unplaced one takes the
    // title bars with it, and the wrappers, destroyed later, find their guarded pointers null.
    if (m_view && !m_view->parent())
        delete m_view;
}

void TSEffectsViewController::build(const QList<std::shared_ptr<TSEffect>>& engineEffects)
{
    m_table = new QScrollArea;
    m_table->setObjectName(QStringLiteral("effectsTableView"));
    m_table->setWidgetResizable(true);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setFrameShape(QFrame::NoFrame);
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("effectsRows"));
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(1);
    for (const auto& effect : engineEffects) {
        if (!effect)
            continue;
        TSEffectsWrapper* wrapper = TSEffectsWrapper::wrapperForEffect(effect, this);
        m_effects.append(wrapper);
        connect(wrapper, &TSEffectsWrapper::titleBarClicked, this,
                [this](TSEffectsWrapper* w) { effectsTableViewAction(int(m_effects.indexOf(w))); });
        connect(wrapper, &TSEffectsWrapper::controlsHeightChanged, this,
                [this](TSEffectsWrapper* w) { rowHeightChangedAtIndex(int(m_effects.indexOf(w)), false); });
    }
    for (int row = 0; row < m_effects.size(); ++row)
        if (QWidget* rowView = viewForRow(row))
            m_rowLayout->addWidget(rowView);
    m_rowLayout->addStretch(1);
    m_table->setWidget(m_rows);
    m_view = m_table;
    reloadData();
    m_rowChangedToken = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSEffectRowChanged"), nullptr, [this](const TSNotification& n) { effectsWereChanged(n); });
}

// The element must be in m_observed and in the wrappers before the observation starts, as
// updateData reads it there. Without an element nothing can be observed, so updateData is called
// directly and clears the rows.
void TSEffectsViewController::setObservedEffectsObject(const std::shared_ptr<TSImageElement>& element)
{
    m_effectsObservation.invalidate();
    m_observed = element;
    for (TSEffectsWrapper* wrapper : m_effects)
        wrapper->setObservedEffectsObject(element);
    if (element)
        m_effectsObservation = element->observe(QStringLiteral("effects"), TSKeyValueObservingOption::Initial,
                                                [this](const TSKeyValueChange&) { updateData(); });
    else
        updateData();
}

void TSEffectsViewController::updateData()
{
    const auto element = observedEffectsObject();
    const QList<std::shared_ptr<TSEffect>> current = element ? element->effects() : QList<std::shared_ptr<TSEffect>>{};
    for (TSEffectsWrapper* wrapper : m_effects) {
        std::shared_ptr<TSEffect> match;
        for (const auto& effect : current)
            if (effect && effect->UUID() == wrapper->prototype()->UUID()) {
                match = effect;
                break;
            }
        // Only a different instance is handed on, since setRepresentedObject opens the controls
        // again. Otherwise adding one effect would unfold rows the user had folded.
        if (match != wrapper->representedObject())
            wrapper->setRepresentedObject(match);
    }
    reloadData();
}

// Measuring also resizes the controls to the viewport's width, although the method is const. With
// a strip of 22 and controls of 60 an open row is 82 high, a folded or inactive one 22.
double TSEffectsViewController::heightOfRow(int row) const
{
    if (row < 0 || row >= m_effects.size())
        return 0;
    TSEffectsWrapper* wrapper = m_effects.at(row);
    const int width = m_table->viewport()->width();
    if (width > 0)
        wrapper->controlView()->resize(width, wrapper->controlView()->height());
    // Hidden controls take no room.
    if (wrapper->isActive() && wrapper->isShown())
        return wrapper->initialHeight() + wrapper->controlView()->heightConstant();
    return kInactiveRowHeight;
}

QWidget* TSEffectsViewController::viewForRow(int row) const
{
    if (row < 0 || row >= m_effects.size())
        return nullptr;
    m_effects.at(row)->setTag(row);
    return m_effects.at(row)->titleBarView();
}

void TSEffectsViewController::reloadData()
{
    for (int row = 0; row < m_effects.size(); ++row)
        if (QWidget* rowView = viewForRow(row))
            rowView->setFixedHeight(int(heightOfRow(row)));
}

void TSEffectsViewController::effectsTableViewAction(int row)
{
    if (row < 0 || row >= m_effects.size())
        return;
    TSEffectsWrapper* wrapper = m_effects.at(row);
    wrapper->setIsShown(!wrapper->isShown());
    rowHeightChangedAtIndex(row, wrapper->isShown());
}

void TSEffectsViewController::effectsWereChanged(const TSNotification& notification)
{
    const QString uuid = notification.userInfo.value(QStringLiteral("UUID")).toString();
    // The notification's value is not read: the wrapper's own state decides, so switching an
    // effect off does not scroll the list.
    for (int row = 0; row < m_effects.size(); ++row)
        if (m_effects.at(row)->prototype()->UUID() == uuid)
            rowHeightChangedAtIndex(row, m_effects.at(row)->isActive());
}

void TSEffectsViewController::rowHeightChangedAtIndex(int row, bool scrollToVisible)
{
    QWidget* rowView = viewForRow(row);
    if (!rowView)
        return;
    rowView->setFixedHeight(int(heightOfRow(row)));
    if (!scrollToVisible)
        return;
    // Rows get their new places in a later layout pass, so the position is read after 200 ms.
    // Either widget may be gone by then, and the timer is dropped if this controller dies first.
    QPointer<QScrollArea> table = m_table;
    QPointer<QWidget> target = rowView;
    QTimer::singleShot(200, this, [table, target] {
        if (!table || !target)
            return;
        // Both rectangles are in the coordinates of the row container. With the bar at 100 and a
        // viewport 300 high, y 100 to 399 is visible; a row at 380 that is 82 high is scrolled to.
        const QRect visible(QPoint(0, table->verticalScrollBar()->value()), table->viewport()->size());
        if (!visible.contains(target->geometry()))
            table->ensureWidgetVisible(target, 0, 0);
    });
}

#include "moc_TSEffectsViewController.cpp"
