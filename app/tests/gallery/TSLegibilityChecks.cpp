/*
 * Walks a widget tree and lists what a user could not read, reach or tell apart. check() takes one
 * picture of the root, then passes each shown widget through a series of checks that append to one
 * shared list of findings. Some checks go by palettes, size hints and geometry, others measure the
 * colours in the widget's part of that picture. Those measurements rest on drawnContrast(), which
 * works out ground and marks from the pixels alone, while the palette checks rely on groundOf() to
 * climb to whatever paints behind a widget. Positions are mapped to the root's coordinates, so
 * each widget tested must be the root or one of its descendants.
 */
#include "TSLegibilityChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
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

// The 4.5:1 that WCAG asks of normal text at level AA. It is applied here whatever the font size,
// so large text gets no easier limit.
constexpr double kMinimumContrast = 4.5;

// Undoes the sRGB gamma of one channel, given as 0 to 1, because light adds up only in linear
// values. A mid grey of 128 (0.502) comes out as about 0.216, not one half.
double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1. Alpha is not looked at: translucent
// colours have to go through over() first.
double luminance(const QColor& c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Blends by the alpha of the top colour and returns an opaque result; the alpha of the ground is
// ignored. Black at half alpha over white gives a mid grey.
QColor over(const QColor& top, const QColor& ground)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + ground.redF() * (1 - a)), float(top.greenF() * a + ground.greenF() * (1 - a)),
                            float(top.blueF() * a + ground.blueF() * (1 - a)));
}

// Qt's own parts: scroll bars and their corners, a tab bar's arrows.
bool isQtInternal(const QWidget* w)
{
    // Any direct child of a tab bar counts, so a button set on a tab is passed over along with the
    // arrows.
    if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QTabBar*>(w->parentWidget()))
        return true;
    // The climb starts at the widget itself, so both the named scroll bar containers and what lies
    // in them are caught. The viewport is left out of the match because it holds the program's own
    // content, which must be checked.
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->objectName().startsWith(QLatin1String("qt_scrollarea_")) && !p->objectName().endsWith(QLatin1String("viewport")))
            return true;
    return false;
}

// Searches nested layouts too: a widget in an inner row layout is still a child of the widget that
// owns the outermost layout, so looking at the top level alone would miss it.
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

// Having a parent with a layout is not enough; the widget must really be in it. One that is merely
// a child and placed by hand returns false, and checkRoom() and checkInsideWindow() treat the two
// cases differently.
bool isLaidOut(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && layoutHolds(parent->layout(), w);
}

// Asks whether the widget would show if its window did, so it does not depend on the window being
// open. Child windows such as dialogs are left out, since they are not drawn inside the root.
bool isShown(const QWidget* w, const QWidget* root) { return w->isVisibleTo(root->window()) && !w->isWindow(); }

// Visible to the reader: shown, not in a part scrolled or clipped away to nothing.
bool isOnScreen(const QWidget* w)
{
    // Stricter than isShown(): the visible region of a widget is empty unless it is actually
    // showing, so the window must be open for this to be true.
    return !w->visibleRegion().isEmpty();
}

// Stores the described path as text rather than a pointer, so a finding stays usable after the
// widget is gone.
void add(QList<Finding>& out, const QString& kind, const QWidget* w, const QString& detail)
{
    out.append({kind, describe(w), detail});
}

// An empty result means there is no text to judge, and callers skip on it. Line edits, combo boxes
// and views also give an empty string here; checkTexts() reads those itself.
QString textOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        // Markup is reduced to the words the user sees, so tags do not count towards widths or
        // emptiness. A label set to plain text shows its tags literally and therefore keeps them.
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
    // The colour behind a translucent ground is not known at this point, so black is assumed. The
    // text is then blended onto the result, because the ratio needs two opaque colours.
    const QColor g = ground.alpha() == 255 ? ground : over(ground, QColor(Qt::black));
    const QColor t = over(text, g);
    // For scale, #777777 on white gives about 4.48 and is reported, while #767676 gives about 4.54
    // and passes.
    const double ratio = contrastRatio(t, g);
    if (ratio < kMinimumContrast)
        add(out, QStringLiteral("contrast"), w,
            QStringLiteral("%1: %2 on %3 is %4:1").arg(what, t.name(), g.name()).arg(ratio, 0, 'f', 2));
}

// Tells whether the button paints a face of its own, which decides if its text is measured against
// the Button colour or against what lies behind it. groundOf() asks the same for widgets placed
// inside a button.
bool drawsBezel(const QAbstractButton* button)
{
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
        return false;
    if (auto* push = qobject_cast<const QPushButton*>(button))
        return !push->isFlat();
    // An auto-raise tool button shows its face only while it is checked or held down; hovering is
    // not considered.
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
            // The class names above are compared exactly, so a subclass with its own meta-object
            // counts as drawing itself. Unless its name starts with Q, checkDrawn() measures such
            // a button from the picture instead.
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
            // The tab's colour is invalid unless one was set for that tab, and then the bar's own
            // foreground applies.
            const QColor set = bar->tabTextColor(i);
            const QColor text = set.isValid() ? set : pal.color(bar->foregroundRole());
            // The current tab is taken to merge with the page below it, so it is measured on the
            // Window colour and the others on the Button colour.
            const QColor ground = i == bar->currentIndex() ? pal.color(QPalette::Window) : pal.color(QPalette::Button);
            checkContrast(out, QStringLiteral("tab \"%1\"").arg(bar->tabText(i)), w, text, ground);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (!edit->text().isEmpty())
            checkContrast(out, QStringLiteral("field"), w, pal.color(QPalette::Text), pal.color(QPalette::Base));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // An editable combo box shows its text in a child line edit, which check() visits as a
        // widget of its own.
        if (!combo->isEditable() && !combo->currentText().isEmpty())
            checkContrast(out, QStringLiteral("menu button"), w, pal.color(QPalette::ButtonText), pal.color(QPalette::Button));
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const QPalette vp = view->viewport()->palette();
        // The limits keep a large model from making the check slow. Only rows directly under the
        // view's root index are read, so the children of expanded tree items are not.
        const int rows = std::min(model->rowCount(view->rootIndex()), 40);
        const int columns = std::min(model->columnCount(view->rootIndex()), 12);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const QModelIndex index = model->index(r, c, view->rootIndex());
                // An item with no place in the view has an empty rectangle and cannot be misread,
                // so it is skipped together with items that have no text.
                if (view->visualRect(index).isEmpty() || index.data(Qt::DisplayRole).toString().isEmpty())
                    continue;
                // A selected item is judged by the highlight colours alone; the brushes from the
                // model count only when it is not selected. A missing brush, or one with no style,
                // leaves the view's own colour in force.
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
        // A stock button with no text, icon or arrow is blank on screen, so a tool tip does not
        // excuse it. A button with an icon, an arrow or its own drawing does show something, and
        // passes once it has a tool tip or an accessible name.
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
            // A tab without text passes only with both an icon and a tool tip. The number in the
            // finding is the tab's index, counted from 0.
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
    // Only a layout honours minimum sizes, so the comparison is meant for widgets held by one.
    if (isLaidOut(w)) {
        const QSizePolicy policy = w->sizePolicy();
        // The temporary item gives the minimum a layout would use, which combines the size hints,
        // the size policy and any minimum set by hand. It does not own the widget, so its
        // destruction leaves the widget alone.
        const QSize min = QWidgetItem(w).minimumSize();
        // One pixel of shortfall is allowed: at a minimum of 100, a width of 99 passes and 98 is
        // reported. An Ignored policy says the widget accepts any size in that direction.
        const bool narrow = policy.horizontalPolicy() != QSizePolicy::Ignored && size.width() + 1 < min.width();
        const bool low = policy.verticalPolicy() != QSizePolicy::Ignored && size.height() + 1 < min.height();
        if (narrow || low) {
            add(out, QStringLiteral("clipped"), w,
                QStringLiteral("%1x%2 of at least %3x%4").arg(size.width()).arg(size.height()).arg(min.width()).arg(min.height()));
            // Stops here so that the same lack of room is not reported a second time as cut text.
            return;
        }
    }
    // Text that does not fit, with no ellipsis and no tool tip to read it whole.
    if (!w->toolTip().isEmpty())
        return;
    const QString text = textOf(w);
    // Text that already ends in an ellipsis is taken as shortened on purpose.
    if (text.trimmed().isEmpty() || text.endsWith(QChar(0x2026)))
        return;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QFontMetrics fm(label->font());
        // The label's own margin is not part of the contents rectangle, so it has to be taken off
        // separately to get the room the text really has.
        const QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        if (label->wordWrap()) {
            // The great height leaves the text free to grow downwards, so the result tells the
            // height it needs at this width. Its width goes beyond the room only when a single
            // word is too long to wrap: a 120 px word in 80 px of room gives 120, and the second
            // branch reports it.
            const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
            if (need.height() > room.height() + 2)
                add(out, QStringLiteral("cut"), w, QStringLiteral("wrapped text needs %1 px, has %2").arg(need.height()).arg(room.height()));
            else if (need.width() > room.width() + 2)
                add(out, QStringLiteral("cut"), w,
                    QStringLiteral("a word %1 px wide in %2 px: cut inside the word").arg(need.width()).arg(room.width()));
        } else {
            // Without word wrap only the text's own line breaks count, so the longest single line
            // decides.
            int widest = 0;
            for (const QString& line : text.split(QLatin1Char('\n')))
                widest = std::max(widest, fm.horizontalAdvance(line));
            if (widest > room.width() + 2)
                add(out, QStringLiteral("cut"), w, QStringLiteral("text needs %1 px, has %2").arg(widest).arg(room.width()));
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        const QSize min = button->minimumSizeHint();
        // Widgets in a layout were already compared with their minimum above, so this is for
        // buttons placed by hand.
        if (!isLaidOut(w) && min.isValid() && size.width() + 1 < min.width())
            add(out, QStringLiteral("cut"), w, QStringLiteral("button needs %1 px, has %2").arg(min.width()).arg(size.width()));
        // A push button's title wider than its face (a layout that gave it less than its title needs).
        else if (auto* push = qobject_cast<QPushButton*>(w); push && button->icon().isNull() && !push->isFlat()) {
            // Measures the words themselves, since a minimum size set by hand can be smaller than
            // the title. With the 4 px added below, a title of 60 px needs a face at least 64 px
            // wide.
            const int title = push->fontMetrics().horizontalAdvance(push->text());
            if (title + 4 > size.width())
                add(out, QStringLiteral("cut"), w, QStringLiteral("title needs %1 px, has %2").arg(title + 4).arg(size.width()));
        }
    }
}

// The content of a scroll area scrolls: it may be taller than what shows.
bool isScrolledContent(const QWidget* w)
{
    // In a scroll area the content's parent is the viewport, and the viewport's parent is the
    // area. Comparing with viewport() tells the content apart from the area's other children.
    const QWidget* parent = w->parentWidget();
    return parent && qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) &&
           static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent;
}

void checkPane(QList<Finding>& out, QWidget* w)
{
    // These either scroll, are meant to be taller than what shows, or only switch between pages
    // that are checked on their own.
    if (qobject_cast<QAbstractScrollArea*>(w) || isScrolledContent(w) || w->inherits("QStackedWidget"))
        return;
    // Without a layout, the bottom edge of the lowest shown child is used. QRect::bottom() is the
    // last row inside the rectangle, hence the added 1: a child at y 10 with height 20 has bottom
    // 29 and needs 30 px.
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

// A scroll area that never scrolls sideways must hold its content in its
// width: what reaches past its right edge cannot be read.
void checkSideways(QList<Finding>& out, QWidget* w)
{
    // With any other scroll bar policy the user can be given a bar that reaches the rest, so only
    // areas with the bar switched off are measured.
    auto* area = qobject_cast<QScrollArea*>(w);
    if (!area || !area->widget() || !area->widget()->isVisible() ||
        area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        return;
    const int room = area->viewport()->width();
    if (area->widget()->width() > room + 1)
        add(out, QStringLiteral("cut"), area,
            QStringLiteral("content %1 px wide in %2 px that does not scroll sideways").arg(area->widget()->width()).arg(room));
}

// Pairs of shown siblings that overlap. A plain, empty widget behind others
// is their ground, not an overlap.
void checkOverlap(QList<Finding>& out, QWidget* parent, const QWidget* root)
{
    // These arrange their children themselves, and pages or handles sharing a place there is
    // normal.
    if (qobject_cast<QAbstractScrollArea*>(parent) || parent->inherits("QStackedWidget") || parent->inherits("QSplitter"))
        return;
    // Leaves out Qt's helper widgets, scroll bars and size grips, and anything a single pixel
    // thick, such as a separator line.
    QList<QWidget*> shown;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (isShown(child, root) && !child->objectName().startsWith(QLatin1String("qt_")) && child->width() > 1 &&
            child->height() > 1 && !qobject_cast<QScrollBar*>(child) && !child->inherits("QSizeGrip"))
            shown.append(child);
    // The names are exact, so a subclass of QWidget or QFrame with its own meta-object is not
    // taken for a ground; a group box counts along with its subclasses.
    auto isGround = [](const QWidget* w) {
        const QByteArray name = w->metaObject()->className();
        if (auto* label = qobject_cast<const QLabel*>(w))
            return label->text().isEmpty();
        return name == "QWidget" || name == "QFrame" || w->inherits("QGroupBox");
    };
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            // Siblings share their parent's coordinates, so their geometries can be compared
            // directly. A shared strip under 2 px in either direction is let through.
            const QRect a = shown[i]->geometry();
            const QRect b = shown[j]->geometry();
            const QRect both = a.intersected(b);
            if (both.width() < 2 || both.height() < 2)
                continue;
            // A ground is excused only when it holds the other widget completely. A plain 200 px
            // wide panel with a button inside it passes, but a button sticking out over its edge
            // is reported.
            if ((a.contains(b) && isGround(shown[i])) || (b.contains(a) && isGround(shown[j])))
                continue;
            add(out, QStringLiteral("overlap"), shown[j], QStringLiteral("overlaps %1").arg(describe(shown[i])));
        }
}

// The widget's part of the window's picture: only what shows of it, not what its ancestors clip away (a row
// scrolled out of its pane lies under the pane's scroll bar in the picture).
QImage partOf(const QImage& shot, const QWidget* root, const QWidget* w, QRect area = QRect())
{
    // Everything up to the mapping below is in the widget's own coordinates; a null area stands
    // for the whole widget.
    if (area.isNull())
        area = w->rect();
    // When nothing of the area shows, a null image is returned, which drawnContrast() answers with
    // 1.
    area = area.intersected(w->visibleRegion().boundingRect());
    if (area.isEmpty())
        return QImage();
    const QRect r = QRect(w->mapTo(root, area.topLeft()), area.size()).intersected(shot.rect());
    return r.isEmpty() ? QImage() : shot.copy(r);
}

constexpr double kMarkContrast = 3.0; // pictures, icons and the marks of a control

// An icon drawn over the ground behind it.
void checkIcon(QList<Finding>& out, const QWidget* w, const QImage& icon, const QColor& ground, const QString& what)
{
    if (icon.isNull())
        return;
    // The icon is painted on a flat fill of the measured ground, so half-transparent pixels get
    // the colour they have on screen while neighbouring text stays out of the measurement.
    QImage over(icon.size(), QImage::Format_RGB32);
    over.fill(ground);
    {
        QPainter painter(&over);
        painter.drawImage(0, 0, icon);
    }
    // Only the pixels the icon covers count: a transparent icon's ground is no mark.
    QList<double> ratios;
    // The alpha comes from the icon itself, because the painted copy is opaque. Pixels at or below
    // about half coverage, such as soft edges, are left out.
    const QImage alpha = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < over.height(); ++y)
        for (int x = 0; x < over.width(); ++x)
            if (qAlpha(alpha.pixel(x, y)) > 128)
                ratios.append(contrastRatio(QColor(over.pixel(x, y)), ground));
    // Too few pixels to judge; this also guarantees that index 3 exists for the lookup below.
    if (ratios.size() < 4)
        return;
    // With the highest ratios first, the one read lies about 2 % down the list, so a few stray
    // pixels cannot carry a faint icon. With 600 covered pixels that is index 12; with fewer than
    // 200 it is index 3.
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    // Against what is behind it, or within itself (a badge's letter on its face).
    const double reached = std::max(ratios.at(std::max<qsizetype>(3, ratios.size() / 50)), drawnContrast(over));
    if (reached < kMarkContrast)
        add(out, QStringLiteral("drawn"), w,
            QStringLiteral("%1 on %2 reaches %3:1").arg(what, ground.name()).arg(reached, 0, 'f', 2));
}

QImage iconImage(const QIcon& icon, const QSize& size, const QWidget* w)
{
    if (icon.isNull() || size.isEmpty())
        return QImage();
    // The pixmap can be smaller than the size asked for, which is why checkIcon() sizes its canvas
    // by the image it is given.
    return icon.pixmap(size, w->isEnabled() ? QIcon::Normal : QIcon::Disabled).toImage();
}

bool isOwnDrawn(const QWidget* w)
{
    // A subclass without its own meta-object reports the name of its Qt base class, so it is
    // treated as a stock widget here.
    const QByteArray name = w->metaObject()->className();
    if (name.startsWith('Q'))
        return false;
    // Controls: what the user reads or presses.
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           w->inherits("TSTimerFormatControl") || w->inherits("TSTimePicker");
}

void checkDrawn(QList<Finding>& out, QWidget* w, const QWidget* root, const QImage& shot)
{
    if (!w->isEnabled() || shot.isNull())
        return;
    // What is behind the widget: read only for the widgets that draw an icon.
    const auto behind = [&] {
        QColor ground;
        // Called only for the ground it writes; the ratio it returns is dropped.
        drawnContrast(partOf(shot, root, w), &ground);
        return ground;
    };
    if (auto* button = qobject_cast<QAbstractButton*>(w);
        button && !button->icon().isNull() && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w)) {
        checkIcon(out, w, iconImage(button->icon(), button->iconSize(), w), behind(), QStringLiteral("icon"));
    } else if (auto* label = qobject_cast<QLabel*>(w); label && !label->pixmap().isNull()) {
        // A picture in a label is an icon when it is small and has a transparent ground; a photo or a slide's
        // thumbnail is not read for contrast.
        if (label->pixmap().width() <= 64 && label->pixmap().height() <= 64 && label->pixmap().hasAlphaChannel())
            checkIcon(out, w, label->pixmap().toImage(), behind(), QStringLiteral("icon"));
    }
    // A label's text as drawn, against what is really behind it: a colour
    // of a style sheet, a selected row's ground under a row's own widgets.
    // (Words and figures: a lone separator's few pixels are a mark.)
    const auto readable = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
    };
    // (Only a label that shows across its whole width: a sliver at the edge of a pane scrolled sideways shows
    // no whole letter.)
    if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull() && label->movie() == nullptr &&
                                                 readable(textOf(label)) &&
                                                 label->visibleRegion().boundingRect().width() + 2 >= label->width()) {
        // The contents rectangle keeps the label's frame out of the picture, where its lines could
        // pass for text.
        const QImage drawn = partOf(shot, root, w, w->contentsRect());
        QColor ground;
        // A scrap under 4 px either way is given 21, the highest ratio possible, so it is never
        // reported.
        const double reached = drawn.width() >= 4 && drawn.height() >= 4 ? drawnContrast(drawn, &ground) : 21.0;
        // Nothing drawn there at all (the label under a view floating over it) is for other checks.
        if (reached > 1.05 && reached < kMinimumContrast)
            add(out, QStringLiteral("contrast"), w,
                QStringLiteral("text as drawn on %1 reaches %2:1").arg(ground.name()).arg(reached, 0, 'f', 2));
    }
    // Only a control without child widgets is measured, because the picture also contains what
    // children draw and their marks would be credited to the control.
    if (isOwnDrawn(w) && w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) {
        QColor ground;
        const double reached = drawnContrast(partOf(shot, root, w), &ground);
        // Nothing drawn at all is for other checks; faint marks are this one's.
        if (reached > 1.05 && reached < kMarkContrast)
            add(out, QStringLiteral("drawn"), w,
                QStringLiteral("its marks on %1 reach %2:1").arg(ground.name()).arg(reached, 0, 'f', 2));
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
        QAbstractItemModel* model = view->model();
        const int rows = std::min(model->rowCount(view->rootIndex()), 40);
        const int columns = std::min(model->columnCount(view->rootIndex()), 12);
        QWidget* viewport = view->viewport();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const QModelIndex index = model->index(r, c, view->rootIndex());
                // Only a row whose line of text shows is read: a sliver of a row at its pane's edge shows no text.
                const QRect full = view->visualRect(index);
                // The part that shows must be at least as high as the row or one line of text,
                // whichever is less. With a 24 px row and a 16 px font, 15 visible pixels are
                // skipped and 16 are read.
                const QRect cell = full.intersected(viewport->visibleRegion().boundingRect());
                if (cell.height() < std::min(full.height(), view->fontMetrics().height()) || cell.height() < 6 ||
                    cell.width() < 6 || index.data(Qt::DisplayRole).toString().trimmed().isEmpty())
                    continue;
                // Disabled items are exempt, as disabled controls are.
                if (!(model->flags(index) & Qt::ItemIsEnabled))
                    continue;
                QColor ground;
                // Item rectangles are in viewport coordinates, so the viewport and not the view is
                // passed for the mapping.
                const double reached = drawnContrast(partOf(shot, root, viewport, cell), &ground);
                // There is no lower limit here as there is for labels: the item is known to have
                // text, so a ratio of 1, where nothing can be seen, is reported too.
                if (reached < kMinimumContrast) {
                    add(out, QStringLiteral("drawn"), w,
                        QStringLiteral("item \"%1\" on %2 reaches %3:1")
                            .arg(index.data().toString().left(30), ground.name())
                            .arg(reached, 0, 'f', 2));
                    return; // one finding a view is enough
                }
            }
    }
}

// A control that reaches past a side of what holds it (its panel, a pane that does not scroll sideways, its
// window) is cut there: what is past the edge cannot be read or reached. Only across: a list scrolled up or
// down shows its rows in turn, and a pane that shows a horizontal scroll bar reaches the rest by it; a
// control wholly outside a collapsed pane is hidden, not cut.
void checkPastTheEdge(QList<Finding>& out, QWidget* w, const QWidget* root)
{
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                         (qobject_cast<QLabel*>(w) && !textOf(w).trimmed().isEmpty());
    if (!control || w->width() < 4)
        return;
    // The span from..to is the control's horizontal extent in root coordinates. Each ancestor
    // narrows it to its own extent, and the first one that takes something away is remembered as
    // the culprit. A 100 px label starting at 250 in a panel that ends at 300 keeps 50 px.
    const int left = w->mapTo(root, QPoint(0, 0)).x();
    int from = left;
    int to = left + w->width();
    const QWidget* clipper = nullptr;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const int x = p == root ? 0 : p->mapTo(root, QPoint(0, 0)).x();
        const int nextFrom = std::max(from, x);
        const int nextTo = std::min(to, x + p->width());
        if ((nextFrom != from || nextTo != to) && !clipper)
            clipper = p;
        from = nextFrom;
        to = nextTo;
        if (p == root)
            break;
    }
    // The span turns negative when the control lies wholly outside an ancestor, so it is held at
    // 0.
    const int shown = std::max(0, to - from);
    if (shown + 2 >= w->width() || !clipper)
        return;
    // The clipper may be a viewport, whose parent is then the scroll area that owns the scroll
    // bar.
    const auto* area = clipper->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(clipper->parentWidget()) : nullptr;
    const bool scrolledPane = area && area->viewport() == clipper;
    if (scrolledPane && area->horizontalScrollBar()->isVisible())
        return;
    // A control that is completely out of sight is reported only in a scrolling pane without a
    // horizontal bar; with other parents it counts as hidden.
    if (shown == 0 && !scrolledPane)
        return;
    add(out, QStringLiteral("cut"), w,
        QStringLiteral("%1 of its %2 px across show: it reaches past the edge of %3")
            .arg(shown)
            .arg(w->width())
            .arg(clipper->objectName().isEmpty() ? QString::fromLatin1(clipper->metaObject()->className()) : clipper->objectName()));
}

// A view placed by hand (a popover, a panel) that reaches past its window's edge is cut there.
void checkInsideWindow(QList<Finding>& out, QWidget* w, const QWidget* root)
{
    if (isLaidOut(w) || w->width() < 8 || w->height() < 8)
        return;
    // Anything inside a scroll area, stack or splitter may rightly lie outside the window, so one
    // such ancestor ends the check.
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) || p->inherits("QStackedWidget") || p->inherits("QSplitter"))
            return;
    // The loop stops before the root, so a root that is itself one of these containers is
    // recognised here for its immediate content.
    if (w->parentWidget() && (qobject_cast<const QAbstractScrollArea*>(w->parentWidget()->parentWidget()) ||
                              w->parentWidget()->inherits("QStackedWidget") || w->parentWidget()->inherits("QSplitter")))
        return;
    const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
    // One pixel beyond the window is allowed on each side.
    if (!root->rect().adjusted(-1, -1, 1, 1).contains(r))
        add(out, QStringLiteral("cut"), w,
            QStringLiteral("%1x%2 at %3,%4 reaches past its window's edge (%5x%6)")
                .arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).arg(root->width()).arg(root->height()));
}

// A button that is on against the same button off: their faces must differ plainly.
void checkOnOff(QList<Finding>& out, QWidget* w)
{
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button || !button->isCheckable() || !button->isEnabled() || qobject_cast<QCheckBox*>(w) ||
        qobject_cast<QRadioButton*>(w) || w->size().isEmpty())
        return;
    const QByteArray name = w->metaObject()->className();
    // A subclass of QPushButton is accepted, but a subclass of QToolButton with its own
    // meta-object is not. The faces below are painted by the style, which says nothing about a
    // button that paints itself.
    if (name != "QPushButton" && name != "QToolButton" && !w->inherits("QPushButton"))
        return;
    // Paints the face in the wanted state through the style instead of toggling the button, so no
    // signal is sent and the program's state does not change.
    auto face = [&](bool on) {
        QImage image(w->size(), QImage::Format_RGB32);
        // Starts from the ground behind the button, so a face for which the style paints nothing
        // takes that colour rather than leftover memory.
        image.fill(groundOf(w));
        QPainter painter(&image);
        if (auto* tool = qobject_cast<QToolButton*>(w)) {
            QStyleOptionToolButton option;
            option.initFrom(tool);
            option.subControls = QStyle::SC_ToolButton;
            option.state |= QStyle::State_Enabled;
            // The option starts out with the button's present state. Clearing the on, pressed and
            // hover flags makes the two faces differ only in being on or off.
            option.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_Sunken | QStyle::State_MouseOver);
            option.state |= on ? QStyle::State_On : QStyle::State_Off;
            if (!tool->autoRaise())
                option.state |= QStyle::State_Raised;
            option.features = QStyleOptionToolButton::None;
            // The option carries no text or icon, so only the face is drawn and a label cannot
            // shift its mean colour.
            option.toolButtonStyle = Qt::ToolButtonTextOnly;
            w->style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, w);
        } else {
            QStyleOptionButton option;
            option.initFrom(button);
            option.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_Sunken | QStyle::State_MouseOver | QStyle::State_HasFocus);
            option.state |= on ? QStyle::State_On : QStyle::State_Off;
            if (auto* push = qobject_cast<QPushButton*>(w); push && push->isFlat())
                option.features |= QStyleOptionButton::Flat;
            // The bevel element leaves out the label, for the same reason.
            w->style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, w);
        }
        painter.end();
        // The face's mean colour, away from the edges.
        const QRect inner = image.rect().adjusted(3, 3, -3, -3);
        // A button 6 px or less in either direction has nothing left once the edges are taken off.
        // The face is then an invalid colour and the comparison is skipped.
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
            }
        return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
    };
    const QColor off = face(false);
    const QColor on = face(true);
    if (!off.isValid() || !on.isValid())
        return;
    // The distance is the straight line between the two colours in RGB levels. Greys 20 levels
    // apart give about 35 and are reported; greys 32 apart give about 55 and pass.
    const double distance = std::hypot(on.red() - off.red(), on.green() - off.green(), on.blue() - off.blue());
    if (distance < 40)
        add(out, QStringLiteral("on-off"), w,
            QStringLiteral("on (%1) and off (%2) differ by %3 levels").arg(on.name(), off.name()).arg(int(distance)));
}

} // namespace

// The WCAG contrast ratio. The order of the colours does not matter, and the result runs from 1
// for equal luminance to 21 for black on white (1.05 / 0.05). The added 0.05 also keeps black from
// causing a division by zero.
double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Climbs from the widget to the nearest one that paints a background and returns the colour its
// palette names for it. The order of the tests matters, as the first match wins.
QColor groundOf(const QWidget* widget)
{
    for (const QWidget* p = widget; p; p = p->parentWidget()) {
        // Content of a scroll area stands on the viewport, whose palette can differ from the
        // area's. The area itself is excluded so that its own ground is sought as for any other
        // widget.
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p); area && p != widget) {
            const QWidget* viewport = area->viewport();
            return viewport->palette().color(viewport->backgroundRole());
        }
        // The program's drawn grounds name their colour in their palette.
        const bool drawsGround = p->inherits("TSView") || p->inherits("TSCGBackground");
        if (p->isWindow() || p->autoFillBackground() || p->testAttribute(Qt::WA_StyledBackground) || drawsGround)
            return p->palette().color(p->backgroundRole());
        // A tab bar or button face is a ground only for what is placed inside it. Asked about
        // itself, the widget needs the colour behind it, so the climb goes on.
        if (p != widget) {
            if (auto* bar = qobject_cast<const QTabBar*>(p))
                return bar->palette().color(QPalette::Window);
            if (auto* button = qobject_cast<const QAbstractButton*>(p); button && drawsBezel(button))
                return button->palette().color(QPalette::Button);
        }
    }
    return widget->palette().color(QPalette::Window);
}

// Builds a short path with the outermost name first, at most three names long and ending at the
// window. Unnamed ancestors are skipped, while the widget itself falls back to its class name. An
// unnamed button reading Save inside "footer" becomes footer/QPushButton "Save".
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

// Returns the contrast that at least `marks` pixels reach against the most common colour. No
// palette is involved, so it also holds for style sheets and custom painting.
double drawnContrast(const QImage& picture, QColor* ground, int marks)
{
    // The ground is left unwritten in this case, so the caller's colour keeps the value it had.
    if (picture.isNull())
        return 1;
    // The 32-bit format lets each scan line be read directly as QRgb values.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    // The ground: the most common colour, near shades together (a gradient's rows are one ground), then
    // their mean.
    QHash<QRgb, int> shades;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        shades[it.key() & 0xfff0f0f0u] += it.value();
    QRgb shade = 0;
    int best = -1;
    for (auto it = shades.cbegin(); it != shades.cend(); ++it)
        if (it.value() > best)
            best = it.value(), shade = it.key();
    // The mean is weighted by pixel count over the winning shade. The image is not empty here, so
    // the divisor is at least 1, and adding 0.5 rounds to the nearest level.
    double r = 0, g = 0, b = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if ((it.key() & 0xfff0f0f0u) == shade)
            r += qRed(it.key()) * it.value(), g += qGreen(it.key()) * it.value(), b += qBlue(it.key()) * it.value();
    const QColor back(int(r / best + 0.5), int(g / best + 0.5), int(b / best + 0.5));
    const QRgb most = back.rgb();
    if (ground)
        *ground = back;
    // The colours from the most contrasting down, until `marks` pixels are counted.
    QList<std::pair<double, int>> ratios;
    // Only the exact mean colour is left out. Other shades of the ground stay in with ratios close
    // to 1 and sort to the end, where they cannot raise the result.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.key() != most)
            ratios.append({contrastRatio(QColor(it.key()), back), it.value()});
    std::sort(ratios.begin(), ratios.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Colours are added up until enough pixels are reached, so a few specks do not decide. With
    // marks at 30 and groups of 12 px at 9:1, 10 px at 7:1 and 15 px at 5:1, the count goes 12,
    // 22, 37 and the answer is 5.
    int counted = 0;
    for (const auto& [ratio, n] : ratios)
        if ((counted += n) >= marks)
            return ratio;
    // Too few pixels differ from the ground, which counts as nothing drawn. The callers' lower
    // limit of 1.05 relies on this value.
    return 1;
}

QList<Finding> check(QWidget* root)
{
    QList<Finding> out;
    // One picture serves all widgets; partOf() cuts each widget's piece out of it.
    const QImage shot = root->grab().toImage();
    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w != root && !isShown(w, root))
            continue;
        // Runs before the on-screen test below, because a control pushed wholly past an edge has
        // no visible region and would be dropped there unreported.
        if (w != root && !isQtInternal(w))
            checkPastTheEdge(out, w, root);
        // The root goes on even when nothing of it is on screen.
        if (isQtInternal(w) || (!isOnScreen(w) && w != root))
            continue;
        // These two compare a widget with the space its surroundings give it, which does not apply
        // to the root.
        if (w != root) {
            checkRoom(out, w);
            checkInsideWindow(out, w, root);
        }
        checkTexts(out, w);
        checkDrawn(out, w, root, shot);
        checkOnOff(out, w);
        checkLabelling(out, w);
        checkPane(out, w);
        checkSideways(out, w);
        checkOverlap(out, w, root);
    }
    return out;
}

} // namespace TSLegibility
