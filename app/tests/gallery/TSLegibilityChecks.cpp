#include "TSLegibilityChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>

namespace TSLegibility {

namespace {

constexpr double kMinimumContrast = 4.5;

double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor over(const QColor& top, const QColor& ground)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + ground.redF() * (1 - a)), float(top.greenF() * a + ground.greenF() * (1 - a)),
                            float(top.blueF() * a + ground.blueF() * (1 - a)));
}

// Qt's own parts: scroll bars and their corners, a tab bar's arrows.
bool isQtInternal(const QWidget* w)
{
    if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QTabBar*>(w->parentWidget()))
        return true;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->objectName().startsWith(QLatin1String("qt_scrollarea_")) && !p->objectName().endsWith(QLatin1String("viewport")))
            return true;
    return false;
}

bool layoutHolds(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (item->layout() && layoutHolds(item->layout(), w))
            return true;
    }
    return false;
}

bool isLaidOut(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && layoutHolds(parent->layout(), w);
}

bool isShown(const QWidget* w, const QWidget* root) { return w->isVisibleTo(root->window()) && !w->isWindow(); }

// Visible to the reader: shown, not in a part scrolled or clipped away to nothing.
bool isOnScreen(const QWidget* w)
{
    return !w->visibleRegion().isEmpty();
}

void add(QList<Finding>& out, const QString& kind, const QWidget* w, const QString& detail)
{
    out.append({kind, describe(w), detail});
}

QString textOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) {
            QTextDocument doc;
            doc.setHtml(label->text());
            return doc.toPlainText();
        }
        return label->text();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    return QString();
}

void checkContrast(QList<Finding>& out, const QString& what, const QWidget* w, const QColor& text, const QColor& ground)
{
    const QColor g = ground.alpha() == 255 ? ground : over(ground, QColor(Qt::black));
    const QColor t = over(text, g);
    const double ratio = contrastRatio(t, g);
    if (ratio < kMinimumContrast)
        add(out, QStringLiteral("contrast"), w,
            QStringLiteral("%1: %2 on %3 is %4:1").arg(what, t.name(), g.name()).arg(ratio, 0, 'f', 2));
}

bool drawsBezel(const QAbstractButton* button)
{
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
        return false;
    if (auto* push = qobject_cast<const QPushButton*>(button))
        return !push->isFlat();
    if (auto* tool = qobject_cast<const QToolButton*>(button))
        return !tool->autoRaise() || tool->isChecked() || tool->isDown();
    return true;
}

void checkTexts(QList<Finding>& out, QWidget* w)
{
    if (!w->isEnabled())
        return; // inactive controls are exempt
    const QPalette pal = w->palette();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (!textOf(label).trimmed().isEmpty())
            checkContrast(out, QStringLiteral("text"), w, pal.color(label->foregroundRole()), groundOf(w));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (!button->text().trimmed().isEmpty()) {
            // A button of its own drawing says nothing of its colours in its palette.
            const bool own = button->metaObject()->className() != QByteArray("QPushButton") &&
                             button->metaObject()->className() != QByteArray("QToolButton") &&
                             !qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button);
            if (!own) {
                const QColor ground = drawsBezel(button) ? pal.color(QPalette::Button) : groundOf(w);
                const QColor text = drawsBezel(button) ? pal.color(QPalette::ButtonText) : pal.color(QPalette::WindowText);
                checkContrast(out, QStringLiteral("text"), w, text, ground);
            }
        }
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        if (!box->title().isEmpty()) {
            QStyleOptionGroupBox option;
            option.initFrom(box);
            const QColor text = QColor::fromRgba(QRgb(box->style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &option, box)));
            checkContrast(out, QStringLiteral("title"), w, text.isValid() ? text : pal.color(QPalette::WindowText), groundOf(w));
        }
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i) || bar->tabText(i).isEmpty())
                continue;
            const QColor set = bar->tabTextColor(i);
            const QColor text = set.isValid() ? set : pal.color(bar->foregroundRole());
            const QColor ground = i == bar->currentIndex() ? pal.color(QPalette::Window) : pal.color(QPalette::Button);
            checkContrast(out, QStringLiteral("tab \"%1\"").arg(bar->tabText(i)), w, text, ground);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (!edit->text().isEmpty())
            checkContrast(out, QStringLiteral("field"), w, pal.color(QPalette::Text), pal.color(QPalette::Base));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (!combo->isEditable() && !combo->currentText().isEmpty())
            checkContrast(out, QStringLiteral("menu button"), w, pal.color(QPalette::ButtonText), pal.color(QPalette::Button));
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const QPalette vp = view->viewport()->palette();
        const int rows = std::min(model->rowCount(view->rootIndex()), 40);
        const int columns = std::min(model->columnCount(view->rootIndex()), 12);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const QModelIndex index = model->index(r, c, view->rootIndex());
                if (view->visualRect(index).isEmpty() || index.data(Qt::DisplayRole).toString().isEmpty())
                    continue;
                const bool selected = view->selectionModel() && view->selectionModel()->isSelected(index);
                QColor text = selected ? vp.color(QPalette::HighlightedText) : vp.color(QPalette::Text);
                QColor ground = selected ? vp.color(QPalette::Highlight) : vp.color(QPalette::Base);
                const QVariant fg = index.data(Qt::ForegroundRole);
                const QVariant bg = index.data(Qt::BackgroundRole);
                if (!selected && fg.canConvert<QBrush>() && fg.value<QBrush>().style() != Qt::NoBrush)
                    text = fg.value<QBrush>().color();
                if (!selected && bg.canConvert<QBrush>() && bg.value<QBrush>().style() != Qt::NoBrush)
                    ground = bg.value<QBrush>().color();
                checkContrast(out, QStringLiteral("item \"%1\"").arg(index.data().toString().left(30)), w, text, ground);
                if (out.size() > 0 && out.last().widget == describe(w))
                    return; // one finding a view is enough
            }
    }
}

void checkLabelling(QList<Finding>& out, QWidget* w)
{
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            return;
        if (!button->text().trimmed().isEmpty())
            return;
        const bool plain = button->metaObject()->className() == QByteArray("QPushButton") ||
                           button->metaObject()->className() == QByteArray("QToolButton");
        auto* tool = qobject_cast<QToolButton*>(button);
        const bool arrow = tool && tool->arrowType() != Qt::NoArrow;
        if (plain && button->icon().isNull() && !arrow)
            add(out, QStringLiteral("unlabelled"), w, QStringLiteral("button with neither text nor icon"));
        else if (button->toolTip().isEmpty() && button->accessibleName().isEmpty())
            add(out, QStringLiteral("unlabelled"), w, QStringLiteral("button without text or tool tip"));
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i) || !bar->tabText(i).trimmed().isEmpty())
                continue;
            if (bar->tabIcon(i).isNull())
                add(out, QStringLiteral("unlabelled"), w, QStringLiteral("tab %1 with neither text nor icon").arg(i));
            else if (bar->tabToolTip(i).isEmpty())
                add(out, QStringLiteral("unlabelled"), w, QStringLiteral("icon-only tab %1 without tool tip").arg(i));
        }
    }
}

void checkRoom(QList<Finding>& out, QWidget* w)
{
    const QSize size = w->size();
    if (isLaidOut(w)) {
        const QSizePolicy policy = w->sizePolicy();
        const QSize min = QWidgetItem(w).minimumSize();
        const bool narrow = policy.horizontalPolicy() != QSizePolicy::Ignored && size.width() + 1 < min.width();
        const bool low = policy.verticalPolicy() != QSizePolicy::Ignored && size.height() + 1 < min.height();
        if (narrow || low) {
            add(out, QStringLiteral("clipped"), w,
                QStringLiteral("%1x%2 of at least %3x%4").arg(size.width()).arg(size.height()).arg(min.width()).arg(min.height()));
            return;
        }
    }
    // Text that does not fit, with no ellipsis and no tool tip to read it whole.
    if (!w->toolTip().isEmpty())
        return;
    const QString text = textOf(w);
    if (text.trimmed().isEmpty() || text.endsWith(QChar(0x2026)))
        return;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QFontMetrics fm(label->font());
        const QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        if (label->wordWrap()) {
            const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
            if (need.height() > room.height() + 2)
                add(out, QStringLiteral("cut"), w, QStringLiteral("wrapped text needs %1 px, has %2").arg(need.height()).arg(room.height()));
        } else {
            int widest = 0;
            for (const QString& line : text.split(QLatin1Char('\n')))
                widest = std::max(widest, fm.horizontalAdvance(line));
            if (widest > room.width() + 2)
                add(out, QStringLiteral("cut"), w, QStringLiteral("text needs %1 px, has %2").arg(widest).arg(room.width()));
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        const QSize min = button->minimumSizeHint();
        if (!isLaidOut(w) && min.isValid() && size.width() + 1 < min.width())
            add(out, QStringLiteral("cut"), w, QStringLiteral("button needs %1 px, has %2").arg(min.width()).arg(size.width()));
    }
}

// The content of a scroll area scrolls: it may be taller than what shows.
bool isScrolledContent(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) &&
           static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent;
}

void checkPane(QList<Finding>& out, QWidget* w)
{
    if (qobject_cast<QAbstractScrollArea*>(w) || isScrolledContent(w) || w->inherits("QStackedWidget"))
        return;
    int needed = 0;
    if (QLayout* layout = w->layout()) {
        needed = layout->totalMinimumSize().height();
    } else {
        // Children placed by hand: the lowest of them must show.
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(w) && !child->isWindow() && !child->objectName().startsWith(QLatin1String("qt_")))
                needed = std::max(needed, child->geometry().bottom() + 1);
    }
    if (needed > w->height() + 2)
        add(out, QStringLiteral("no-scroll"), w,
            QStringLiteral("content %1 px high in a pane of %2 px without a scroll bar").arg(needed).arg(w->height()));
}

// Pairs of shown siblings that overlap. A plain, empty widget behind others
// is their ground, not an overlap.
void checkOverlap(QList<Finding>& out, QWidget* parent, const QWidget* root)
{
    if (qobject_cast<QAbstractScrollArea*>(parent) || parent->inherits("QStackedWidget") || parent->inherits("QSplitter"))
        return;
    QList<QWidget*> shown;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (isShown(child, root) && !child->objectName().startsWith(QLatin1String("qt_")) && child->width() > 1 &&
            child->height() > 1 && !qobject_cast<QScrollBar*>(child) && !child->inherits("QSizeGrip"))
            shown.append(child);
    auto isGround = [](const QWidget* w) {
        const QByteArray name = w->metaObject()->className();
        if (auto* label = qobject_cast<const QLabel*>(w))
            return label->text().isEmpty();
        return name == "QWidget" || name == "QFrame" || w->inherits("QGroupBox");
    };
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            const QRect a = shown[i]->geometry();
            const QRect b = shown[j]->geometry();
            const QRect both = a.intersected(b);
            if (both.width() < 2 || both.height() < 2)
                continue;
            if ((a.contains(b) && isGround(shown[i])) || (b.contains(a) && isGround(shown[j])))
                continue;
            add(out, QStringLiteral("overlap"), shown[j], QStringLiteral("overlaps %1").arg(describe(shown[i])));
        }
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor groundOf(const QWidget* widget)
{
    for (const QWidget* p = widget; p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p); area && p != widget) {
            const QWidget* viewport = area->viewport();
            return viewport->palette().color(viewport->backgroundRole());
        }
        // The program's drawn grounds name their colour in their palette.
        const bool drawsGround = p->inherits("TSView") || p->inherits("TSCGBackground");
        if (p->isWindow() || p->autoFillBackground() || p->testAttribute(Qt::WA_StyledBackground) || drawsGround)
            return p->palette().color(p->backgroundRole());
        if (p != widget) {
            if (auto* bar = qobject_cast<const QTabBar*>(p))
                return bar->palette().color(QPalette::Window);
            if (auto* button = qobject_cast<const QAbstractButton*>(p); button && drawsBezel(button))
                return button->palette().color(QPalette::Button);
        }
    }
    return widget->palette().color(QPalette::Window);
}

QString describe(const QWidget* widget)
{
    QStringList names;
    for (const QWidget* p = widget; p; p = p->parentWidget()) {
        if (p == widget || (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))))
            names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                                    : p->objectName());
        if (names.size() >= 3 || p->isWindow())
            break;
    }
    QString text = names.join(QLatin1Char('/'));
    if (widget->objectName().isEmpty()) {
        const QString shown = textOf(widget).simplified();
        if (!shown.isEmpty())
            text += QStringLiteral(" \"%1\"").arg(shown.left(40));
    }
    return text;
}

QList<Finding> check(QWidget* root)
{
    QList<Finding> out;
    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w != root && !isShown(w, root))
            continue;
        if (isQtInternal(w) || (!isOnScreen(w) && w != root))
            continue;
        if (w != root)
            checkRoom(out, w);
        checkTexts(out, w);
        checkLabelling(out, w);
        checkPane(out, w);
        checkOverlap(out, w, root);
    }
    return out;
}

} // namespace TSLegibility
