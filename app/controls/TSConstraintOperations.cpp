/*
 * Places child widgets by edge, centre and size constraints, and offers helper functions that set
 * them up. The pin helpers find or create a TSPinLayout on the container, replace the view's
 * constraint of the same attribute and add the new one; when Qt lays the container out,
 * setGeometry() turns each view's constraints into a frame. The layout owns the constraints, so a
 * returned pointer is valid only until its constraint is replaced or removed. Fixed widths,
 * heights and ratios bypass the layout and set the widget's own size limits, which frameForView()
 * reads back.
 */
#include "TSConstraintOperations.h"

#include <QEvent>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>

void TSLayoutConstraint::setConstant(double constant)
{
    // Invalidating the layout is what makes Qt compute the frames again; without it the new
    // constant would wait for the next unrelated layout pass.
    m_constant = constant;
    if (m_layout)
        m_layout->invalidate();
}

TSPinLayout::TSPinLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TSPinLayout::~TSPinLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop. Deleting a QWidgetItem
    // does not delete its widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TSPinLayout::ensureItem(QWidget* view)
{
    // A view has one item however many constraints it gets, so it is placed once per pass.
    for (QLayoutItem* item : m_items)
        if (item->widget() == view)
            return;
    if (view->parentWidget() != parentWidget())
        view->setParent(parentWidget());
    addChildWidget(view);
    m_items.append(new QWidgetItem(view));
    // Changing a widget's parent hides it, so it is shown again here; a view hidden by the caller
    // also becomes visible when its item is made.
    view->show();
}

TSLayoutConstraint* TSPinLayout::addConstraint(QWidget* view, TSLayoutConstraint::Attribute attribute,
                                               double constant)
{
    // The container cannot be an item of its own layout. A constraint on it is stored, but
    // setGeometry() goes through the items and does not apply it.
    if (view != parentWidget())
        ensureItem(view);
    m_constraints.push_back(std::unique_ptr<TSLayoutConstraint>(new TSLayoutConstraint(this, view, attribute, constant)));
    invalidate();
    return m_constraints.back().get();
}

// Without an attribute, all constraints of the view go. Its item stays in the layout, so a view
// left with none is placed at the top left in its hinted size.
void TSPinLayout::removeConstraints(QWidget* view, std::optional<TSLayoutConstraint::Attribute> attribute)
{
    // From the last to the first, as the constraints were added.
    for (auto it = m_constraints.end(); it != m_constraints.begin();) {
        --it;
        // erase() returns the element after the removed one, and the decrement at the loop's start
        // steps back over it, so none is skipped.
        if ((*it)->m_view == view && (!attribute || (*it)->m_attribute == *attribute))
            it = m_constraints.erase(it);
    }
    invalidate();
}

QList<TSLayoutConstraint*> TSPinLayout::constraints() const
{
    QList<TSLayoutConstraint*> out;
    for (const auto& c : m_constraints)
        out.append(c.get());
    return out;
}

void TSPinLayout::addItem(QLayoutItem* item) { m_items.append(item); }
// QList::value gives null for an index out of range, which is how Qt's layout code finds the end
// of the items.
QLayoutItem* TSPinLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* TSPinLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    if (QWidget* w = item->widget()) {
        // The view's constraints leave with its item, which also covers QLayout::removeWidget()
        // since that calls takeAt(). The caller owns the returned item.
        for (auto it = m_constraints.begin(); it != m_constraints.end();)
            it = (*it)->m_view == w ? m_constraints.erase(it) : it + 1;
    }
    return item;
}

// Resolves each axis separately: two opposite edges fix position and size, overriding any set
// size; otherwise one edge or the centre positions a size already known. In a rectangle 200 wide
// at x = 0, leading 10 with trailing 20 gives x = 10 and width 170, while trailing 20 alone with
// width 50 gives x = 130.
QRect TSPinLayout::frameForView(QWidget* view, const QRect& r) const
{
    std::optional<double> top, leading, trailing, bottom, width, height;
    bool centerX = false, centerY = false, equalWidth = false;
    // If an attribute occurs twice, the one added last wins.
    for (const auto& c : m_constraints) {
        if (c->m_view != view)
            continue;
        switch (c->m_attribute) {
        case TSLayoutConstraint::Attribute::Top: top = c->m_constant; break;
        case TSLayoutConstraint::Attribute::Leading: leading = c->m_constant; break;
        case TSLayoutConstraint::Attribute::Trailing: trailing = c->m_constant; break;
        case TSLayoutConstraint::Attribute::Bottom: bottom = c->m_constant; break;
        case TSLayoutConstraint::Attribute::Width: width = c->m_constant; break;
        case TSLayoutConstraint::Attribute::Height: height = c->m_constant; break;
        case TSLayoutConstraint::Attribute::CenterX: centerX = true; break;
        case TSLayoutConstraint::Attribute::CenterY: centerY = true; break;
        case TSLayoutConstraint::Attribute::EqualWidth: equalWidth = true; break;
        }
    }
    // Limits set by constrainHeightToHeight() and its siblings enter here: with equal minimum and
    // maximum, the hint becomes that fixed size.
    const QSize hint = view->sizeHint().expandedTo(view->minimumSize()).boundedTo(view->maximumSize());
    // An explicit width beats EqualWidth, which still centres the view if no side edge is pinned.
    double w = width.value_or(equalWidth ? r.width() : hint.width());
    double h = height.value_or(hint.height());
    double x = r.x(), y = r.y();
    if (leading && trailing) {
        x = r.x() + *leading;
        w = r.width() - *leading - *trailing;
    } else if (leading) {
        x = r.x() + *leading;
    } else if (trailing) {
        x = r.x() + r.width() - *trailing - w;
    } else if (centerX || equalWidth) {
        x = r.x() + (r.width() - w) / 2;
    }
    if (top && bottom) {
        y = r.y() + *top;
        h = r.height() - *top - *bottom;
    } else if (top) {
        y = r.y() + *top;
    } else if (bottom) {
        y = r.y() + r.height() - *bottom - h;
    } else if (centerY) {
        y = r.y() + (r.height() - h) / 2;
    }
    // Insets larger than the rectangle make the size negative, so it is cut off at 0.
    return QRect(int(std::lround(x)), int(std::lround(y)), std::max(0, int(std::lround(w))),
                 std::max(0, int(std::lround(h))));
}

void TSPinLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    for (QLayoutItem* item : m_items)
        if (QWidget* w = item->widget())
            w->setGeometry(frameForView(w, rect));
}

QSize TSPinLayout::sizeHint() const
{
    // Views may overlap, so the largest width and height count, not the sum: 100 by 20 and 60 by
    // 40 give 100 by 40. Constraint constants play no part.
    QSize size(0, 0);
    for (QLayoutItem* item : m_items)
        size = size.expandedTo(item->sizeHint());
    return size;
}

QSize TSPinLayout::minimumSize() const
{
    QSize size(0, 0);
    for (QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

namespace TSConstraintOperations {

TSPinLayout* pinLayout(QWidget* container)
{
    if (!container)
        return nullptr;
    if (auto* layout = dynamic_cast<TSPinLayout*>(container->layout()))
        return layout;
    // A container already using another kind of layout is left alone; the null makes pin() do
    // nothing and return null.
    if (container->layout())
        return nullptr;
    return new TSPinLayout(container);
}

static TSLayoutConstraint* pin(QWidget* container, QWidget* subview, Attribute attribute, double constant)
{
    TSPinLayout* layout = pinLayout(container);
    if (!layout || !subview)
        return nullptr;
    // Removing first makes repeated calls replace each other: pinning the top at 5 and then at 12
    // leaves only 12, and the first call's pointer is no longer valid.
    layout->removeConstraints(subview, attribute);
    return layout->addConstraint(subview, attribute, constant);
}

void addFillConstraintsForSubview(QWidget* container, QWidget* subview)
{
    pinLeftAndRightEdgesOfSubview(container, subview, 0);
    pinTopAndBottomOfSubview(container, subview);
}

void pinLeftAndRightEdgesOfSubview(QWidget* container, QWidget* subview, double offset)
{
    pin(container, subview, Attribute::Leading, offset);
    pin(container, subview, Attribute::Trailing, offset);
}

void pinTopAndBottomOfSubview(QWidget* container, QWidget* subview)
{
    pin(container, subview, Attribute::Top, 0);
    pin(container, subview, Attribute::Bottom, 0);
}

TSLayoutConstraint* pinSubviewToTop(QWidget* c, QWidget* s, double offset) { return pin(c, s, Attribute::Top, offset); }
TSLayoutConstraint* pinSubviewToLeft(QWidget* c, QWidget* s, double offset) { return pin(c, s, Attribute::Leading, offset); }
TSLayoutConstraint* pinSubviewToRight(QWidget* c, QWidget* s, double offset) { return pin(c, s, Attribute::Trailing, offset); }
TSLayoutConstraint* pinSubviewToBottom(QWidget* c, QWidget* s, double offset) { return pin(c, s, Attribute::Bottom, offset); }
TSLayoutConstraint* pinSubviewWithEqualWidthsFor(QWidget* c, QWidget* s) { return pin(c, s, Attribute::EqualWidth, 0); }
TSLayoutConstraint* centerSubviewHorizontally(QWidget* c, QWidget* s) { return pin(c, s, Attribute::CenterX, 0); }
TSLayoutConstraint* centerSubviewVertically(QWidget* c, QWidget* s) { return pin(c, s, Attribute::CenterY, 0); }

void constrainHeightToHeight(QWidget* view, double height) { view->setFixedHeight(int(std::lround(height))); }
void constrainWidthToWidth(QWidget* view, double width) { view->setFixedWidth(int(std::lround(width))); }
void removeHeightConstraint(QWidget* view)
{
    // Both limits return to Qt's defaults, so limits the view had before it was constrained are
    // not restored.
    view->setMinimumHeight(0);
    view->setMaximumHeight(QWIDGETSIZE_MAX);
}
void removeWidthConstraint(QWidget* view)
{
    view->setMinimumWidth(0);
    view->setMaximumWidth(QWIDGETSIZE_MAX);
}

namespace {

// Keeps its view's width at a multiple of the view's height.
class RatioConstraint : public QObject {
public:
    // The view is the parent, so the filter lives no longer than the view it watches.
    RatioConstraint(QWidget* view, double multiplier) : QObject(view), m_view(view), m_multiplier(multiplier)
    {
        setObjectName(QStringLiteral("TSRatioConstraint"));
        view->installEventFilter(this);
        apply();
    }
    ~RatioConstraint() override
    {
        // The pointer is null when the view itself is being destroyed; otherwise its width is set
        // free again.
        if (m_view) {
            m_view->setMinimumWidth(0);
            m_view->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view && event->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    void apply()
    {
        const int width = int(std::lround(m_view->height() * m_multiplier + 1));
        // Fixing the width causes another Resize, which comes back here; the height is unchanged,
        // so the width matches and the recursion ends.
        if (m_view->minimumWidth() != width || m_view->maximumWidth() != width)
            m_view->setFixedWidth(width);
    }
    QPointer<QWidget> m_view;
    double m_multiplier;
};

} // namespace

QObject* constrainWidthToHeight(QWidget* view, double width, double height)
{
    // Null, a zero height and ratios that are infinite or not a number are refused. For 16 and 9,
    // a view 90 high gets width 161: 160 plus the 1 that apply() adds.
    if (!view || !(height != 0) || !std::isfinite(width / height))
        return nullptr;
    return new RatioConstraint(view, width / height);
}

void removeRatioConstraint(QWidget* view)
{
    if (!view)
        return;
    for (QObject* child : view->children())
        if (auto* ratio = dynamic_cast<RatioConstraint*>(child)) {
            // Deleting the child changes the list being walked, so the function must return at
            // once.
            delete ratio;
            return;
        }
}

void removeAllSubviews(QWidget* view)
{
    if (!view)
        return;
    // This list is a copy, so reparenting inside the loop does not disturb it.
    const QList<QWidget*> children = view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Dialogs and tool windows can be children of the view without being part of its content,
        // so they stay.
        if (child->isWindow())
            continue;
        if (QLayout* layout = view->layout())
            layout->removeWidget(child);
        child->hide();
        // Children are detached, not deleted; from here on they have no parent to delete them, so
        // the caller is responsible for them.
        child->setParent(nullptr);
    }
}

// The prefix is the one AppKit puts before a window's autosave name, its trailing space included:
// "Main" gives "NSWindow Frame Main".
QString autosaveUserDefaultsKeyFor(const QString& name) { return QStringLiteral("NSWindow Frame ") + name; }

} // namespace TSConstraintOperations
