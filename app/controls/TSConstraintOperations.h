#pragma once

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

// One relation of a subview to its container (or of a view to a fixed size)
// kept by a TSPinLayout. Callers keep the pointer and change the constant
// later; the layout follows at once.
class TSLayoutConstraint {
public:
    enum class Attribute { Top, Leading, Trailing, Bottom, Width, Height, CenterX, CenterY, EqualWidth };

    Attribute attribute() const { return m_attribute; }
    double constant() const { return m_constant; }
    void setConstant(double constant);
    QWidget* view() const { return m_view; }

private:
    friend class TSPinLayout;
    TSLayoutConstraint(class TSPinLayout* layout, QWidget* view, Attribute attribute, double constant)
        : m_layout(layout), m_view(view), m_attribute(attribute), m_constant(constant) {}
    class TSPinLayout* m_layout;
    QWidget* m_view;
    Attribute m_attribute;
    double m_constant;
};

// A layout that places each subview by the edges pinned to the container:
// an edge pinned on both sides stretches the view, one pinned side places it
// at its size hint, centring places it in the middle. Constraints on the
// container's own size become its fixed size.
class TSPinLayout : public QLayout {
public:
    explicit TSPinLayout(QWidget* parent);
    ~TSPinLayout() override;

    TSLayoutConstraint* addConstraint(QWidget* view, TSLayoutConstraint::Attribute attribute, double constant);
    // Removes the constraints of view with attribute; all of them when
    // attribute is none.
    void removeConstraints(QWidget* view, std::optional<TSLayoutConstraint::Attribute> attribute);
    QList<TSLayoutConstraint*> constraints() const;

    // The rectangle of view inside rect by its constraints.
    QRect frameForView(QWidget* view, const QRect& rect) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    friend class TSLayoutConstraint;
    void ensureItem(QWidget* view);
    QList<QLayoutItem*> m_items;
    std::vector<std::unique_ptr<TSLayoutConstraint>> m_constraints;
};

// The constraint operations of the program's code-built layouts. The
// receiver is the container; the subview becomes its child when it is not.
namespace TSConstraintOperations {

using Attribute = TSLayoutConstraint::Attribute;

// The container's pin layout, made when it has none (another layout of the
// container is left alone and null is returned).
TSPinLayout* pinLayout(QWidget* container);

void addFillConstraintsForSubview(QWidget* container, QWidget* subview);
void pinLeftAndRightEdgesOfSubview(QWidget* container, QWidget* subview, double offset = 0);
void pinTopAndBottomOfSubview(QWidget* container, QWidget* subview);
TSLayoutConstraint* pinSubviewToTop(QWidget* container, QWidget* subview, double offset);
TSLayoutConstraint* pinSubviewToLeft(QWidget* container, QWidget* subview, double offset);
// The offset moves the trailing (bottom) edge inwards.
TSLayoutConstraint* pinSubviewToRight(QWidget* container, QWidget* subview, double offset);
TSLayoutConstraint* pinSubviewToBottom(QWidget* container, QWidget* subview, double offset);
TSLayoutConstraint* pinSubviewWithEqualWidthsFor(QWidget* container, QWidget* subview);
TSLayoutConstraint* centerSubviewHorizontally(QWidget* container, QWidget* subview);
TSLayoutConstraint* centerSubviewVertically(QWidget* container, QWidget* subview);
// Fixed sizes of the view itself.
void constrainHeightToHeight(QWidget* view, double height);
void constrainWidthToWidth(QWidget* view, double width);
void removeHeightConstraint(QWidget* view);
void removeWidthConstraint(QWidget* view);
// The view's own width follows its height: width = height x (width /
// height) + 1. Returned so that a caller can remove it; the view owns it.
QObject* constrainWidthToHeight(QWidget* view, double width, double height);
// Removes the first width-to-height constraint of the view, if any.
void removeRatioConstraint(QWidget* view);

// Takes the view's child widgets once and removes each from it (deleted
// later by Qt's parent rule only when no one else takes them).
void removeAllSubviews(QWidget* view);

// The user-defaults key under which a window's frame is kept.
QString autosaveUserDefaultsKeyFor(const QString& name);

} // namespace TSConstraintOperations
