/*
 * Feeds small literal inputs to the colour, list, rectangle, layout, table and menu helpers and to
 * the widgets built on them, and compares the results with values worked out by hand. The drawing
 * tests render a widget with grab() and read single pixels, so they check what is painted and not
 * just what the getters report. Widgets need a running QApplication before the first of them is
 * made. The tests use no fixture, but the colour panel is one shared object, so its test sets the
 * alpha option before relying on it. The table tests build their lists from letters and record
 * model signals as text.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <cmath>

#include "TSArrayOperations.h"
#include "TSCGBackground.h"
#include "TSConstraintOperations.h"
#include "TSMenuOperations.h"
#include "TSRectGeometry.h"
#include "TSUIColor.h"
#include "TSView.h"

using namespace TSUIColor;

TEST(TSUIColor, NamedColoursAreKeptAndContrastFollowsLuminance)
{
    // Addresses are compared first: the same call must hand back one kept object, and two names
    // must not share one. The next line compares values, which are equal for these two greys
    // although the objects differ.
    EXPECT_EQ(&tsDarkGrayColor(), &tsDarkGrayColor());
    EXPECT_NE(&tsDarkGrayColor(), &tsDarkestGrayColor());
    EXPECT_EQ(tsDarkGrayColor(), tsDarkestGrayColor());
    // QColor keeps a channel in 16 bits, a step of about 1.5e-5, so a tolerance of 1e-4 covers the
    // rounding without hiding a wrong shade.
    EXPECT_NEAR(tsDarkButtonColor().redF(), 0.4, 1e-4);

    struct Row { const char* name; QColor color; QColor expected; };
    // The grey row sits at the middle of the range and must get black, so a moved threshold shows
    // up there first. Blue and yellow are full-strength colours that fall on opposite sides.
    const Row rows[] = {
        {"white", Qt::white, Qt::black},
        {"black", Qt::black, Qt::white},
        {"grey 0.5", QColor::fromRgbF(0.5f, 0.5f, 0.5f), Qt::black},
        {"blue", QColor::fromRgbF(0, 0, 1), Qt::white},
        {"yellow", QColor::fromRgbF(1, 1, 0), Qt::black},
    };
    for (const Row& row : rows)
        EXPECT_EQ(contrastingBlackOrWhiteColor(row.color), row.expected) << row.name;
    EXPECT_EQ(contrastingBlackOrWhiteColor(tsCheckerboardColor()), QColor(Qt::black));

    EXPECT_EQ(invertedColor(Qt::white), QColor(Qt::black));
    // Inversion turns 1, 0, 0 into 0, 1, 1 but leaves alpha alone; a half-transparent red must
    // stay half transparent.
    const QColor halfRed = QColor::fromRgbF(1, 0, 0, 0.5f);
    const QColor cyan = invertedColor(halfRed);
    EXPECT_NEAR(cyan.greenF(), 1.0, 1e-4);
    EXPECT_NEAR(cyan.blueF(), 1.0, 1e-4);
    EXPECT_NEAR(cyan.alphaF(), 0.5, 1e-2);
    // A default QColor is invalid although its alpha() reads 255, so the zero shows that such
    // input is handled apart and comes back fully transparent.
    EXPECT_EQ(invertedColor(QColor()).alpha(), 0);

    // The tile holds two squares of 20 each way, hence 40 by 40. Going 20 to the right changes the
    // colour, and going 20 down as well changes it back, which gives the diagonal pattern when the
    // brush repeats.
    const QBrush board = checkerboardColorWithFirstColor(Qt::red, Qt::green, 20);
    EXPECT_EQ(board.textureImage().size(), QSize(40, 40));
    EXPECT_EQ(board.textureImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(board.textureImage().pixelColor(25, 5), QColor(Qt::green));
    EXPECT_EQ(board.textureImage().pixelColor(25, 25), QColor(Qt::red));
}

TEST(TSArrayOperations, IndexOperationsSkipWhatDoesNotFit)
{
    using namespace TSArrayOperations;
    QList<QString> a{"a", "b", "c"};
    // The pairs are applied in ascending index order and an index counts in the growing list: y
    // goes to 0 and gives y a b c, then x goes to 3 and lands before c. Taking them in the order
    // given would put x at the end.
    insertElements(a, {QStringLiteral("x"), QStringLiteral("y")}, {3, 0});
    EXPECT_EQ(a, (QList<QString>{"y", "a", "b", "x", "c"}));

    QList<QString> b{"a", "b", "c"};
    // Three elements for two indexes do not pair up, so the list stays as it was; nothing is
    // inserted halfway.
    insertElements(b, {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}, {0, 1});
    EXPECT_EQ(b, (QList<QString>{"a", "b", "c"}));
    // An index equal to the size appends, while 9 lies past the end and is skipped with its
    // element. The valid pair is still carried out.
    insertElements(b, {QStringLiteral("end"), QStringLiteral("far")}, {3, 9});
    EXPECT_EQ(b, (QList<QString>{"a", "b", "c", "end"}));

    QList<QString> c{"a", "b", "c", "d"};
    // A repeated index counts twice: b leaves row 1, c moves up into it and leaves too.
    removeElements(c, {1, 1});
    EXPECT_EQ(c, (QList<QString>{"a", "d"}));
    QList<QString> d{"a", "b", "c"};
    removeElements(d, {0, 5});
    EXPECT_EQ(d, (QList<QString>{"b", "c"}));

    // The result follows the order of the list, not that of the indexes: 2, 0 gives a, c.
    EXPECT_EQ(elements(QList<QString>{"a", "b", "c"}, {2, 0}), (QList<QString>{"a", "c"}));
    // A start equal to the size is allowed and gives an empty list; in the next line a length of
    // 10 is cut down to the two elements left after the start.
    EXPECT_TRUE(subarray(QList<int>{1, 2, 3}, 3, 1).isEmpty());
    EXPECT_EQ(subarray(QList<int>{1, 2, 3}, 1, 10), (QList<int>{2, 3}));
    EXPECT_EQ(removingElementsIn(QList<int>{1, 2, 1, 3}, {1}), (QList<int>{2, 3}));
    TSIndexSet set;
    set.addIndex(4);
    set.addIndex(1);
    set.addIndex(7);
    // The set gives its indexes in ascending order, whatever order they were added in.
    EXPECT_EQ(indexArray(set), (QList<qint64>{1, 4, 7}));
    EXPECT_TRUE(containsIgnoringCase(QStringLiteral("Home Team"), QStringLiteral("TEAM")));
    // An empty search text matches nothing here, whereas QString::contains would answer true for
    // it.
    EXPECT_FALSE(containsIgnoringCase(QStringLiteral("Home"), QString()));
    EXPECT_FALSE(TSArrayArrangeTypeFromRawValue(-1));
    EXPECT_EQ(TSArrayArrangeTypeFromRawValue(3), TSArrayArrangeType::front);
}

TEST(TSRectGeometry, PointsFitsUnionsAndRounding)
{
    using namespace TSRectGeometry;
    // A 100 by 50 rect grows by 2 to 200 by 100 in the square, which leaves 100 of height, half of
    // it above. The next case is the same with the axes swapped.
    EXPECT_EQ(aspectFitOffsetIn(QRectF(0, 0, 100, 50), QSizeF(200, 200)), QPointF(0, 50));
    EXPECT_EQ(aspectFitOffsetIn(QRectF(0, 0, 50, 100), QSizeF(200, 200)), QPointF(50, 0));
    // A rect wider than its container starts at the container's edge, 5, where plain centring
    // would give 5 + (100 - 300) / 2 = -95. The height case below follows the same rule.
    EXPECT_EQ(visuallyCenteredIn(QRectF(0, 0, 300, 10), QRectF(5, 5, 100, 100)).x(), 5);
    EXPECT_EQ(visuallyCenteredIn(QRectF(0, 0, 10, 130), QRectF(5, 5, 100, 100)).y(), 5);
    EXPECT_TRUE(horizontallyContains(QRectF(1, 0, 2, 1), 1));
    EXPECT_TRUE(horizontallyContains(QRectF(1, 0, 2, 1), 3));
    // A rect without any size adds nothing, or the union would start at 0, 0. One with a width but
    // no height still counts.
    EXPECT_EQ(unionOfRects({QRectF(0, 0, 0, 0), QRectF(10, 10, 5, 0)}), QRectF(10, 10, 5, 0));
    EXPECT_EQ(unionOfRects({}), QRectF(0, 0, 0, 0));
    // Halves round away from zero, so -2.5 becomes -3. The third number is the largest double
    // below one half; adding 0.5 and taking the floor would wrongly make it 1.
    EXPECT_EQ(rounded(QRectF(2.5, -2.5, 0.49999999999999994, 1.5)), QRectF(3, -3, 0, 2));
    QRectF negative(10, 0, -4, 1); // spans x 6..10
    // The stored x is 10 while the smallest x is 6, so the setters must work on the real edges and
    // not on x() and width().
    setMinX(negative, 0);
    EXPECT_EQ(minX(negative), 0);
    setMaxX(negative, 20);
    EXPECT_EQ(maxX(negative), 20);
    EXPECT_FALSE(hasNonNegativeEdges(QRectF(-1, 0, 5, 5)));
    // Comparisons with NaN are false, so a test for an edge below zero would let this rect pass;
    // it has to be refused all the same.
    EXPECT_FALSE(hasNonNegativeEdges(QRectF(std::nan(""), 0, 5, 5)));
    // Turning half a circle about the reference's centre mirrors the centre.
    const QRectF turned = rotatedFrame(QRectF(0, 0, 10, 10), M_PI, QRectF(0, 0, 100, 100));
    // The centre 5, 5 is turned about 50, 50 and lands on 95, 95. The size stays, as the frame is
    // moved and not turned itself. M_PI is not exact, hence the tolerance.
    EXPECT_NEAR(turned.center().x(), 95, 1e-9);
    EXPECT_NEAR(turned.center().y(), 95, 1e-9);
    EXPECT_EQ(turned.size(), QSizeF(10, 10));
    // The edges come as smallest and largest x, then smallest and largest y: 1 to 4 is a width of
    // 3, 2 to 8 a height of 6.
    EXPECT_EQ(rectWithEdges(1, 4, 2, 8), QRectF(1, 2, 3, 6));
}

TEST(TSCGBackground, BordersAndColours)
{
    TSCGBackground view;
    view.resize(100, 40);
    // With a stroke colour and no border type set, the view reports all four sides.
    view.setStrokeColor(Qt::red);
    EXPECT_EQ(view.borderType(), TSCGBackground::BorderAll);

    TSCGBackground lines;
    lines.resize(100, 40);
    lines.setBorderType(12);
    EXPECT_EQ(lines.strokeColor(), QColor(Qt::black));
    // A stroke of width 2 is centred on its line, so the lines sit 1 inside the edges, at 39 and 1
    // of 40, and the full stroke fits in the widget.
    lines.setLineWidth(2);
    const QList<QLineF> drawn = lines.borderLines();
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(drawn[0].y1(), 39); // bottom line 1 pt above the bottom edge
    EXPECT_EQ(drawn[1].y1(), 1);  // top line 1 pt below the top edge

    TSCGBackground gradient;
    gradient.resize(10, 100);
    gradient.setFillColor(Qt::green);
    gradient.setBackgroundGradientWithColors({Qt::black, Qt::white});
    // An empty colour list leaves the earlier gradient in place. The pixels below show that this
    // gradient is also painted instead of the green fill.
    gradient.setBackgroundGradientWithColors({});
    EXPECT_TRUE(gradient.hasBackgroundGradient());
    const QImage image = gradient.grab().toImage();
    EXPECT_LT(image.pixelColor(5, 98).lightness(), 20);  // first colour at the bottom
    EXPECT_GT(image.pixelColor(5, 1).lightness(), 235);  // last at the top
    EXPECT_NE(image.pixelColor(5, 50), QColor(Qt::green));

    TSBackground old;
    old.resize(50, 50);
    // This class reads border numbers in its own way: 9 gives four lines, and 3 gives a single
    // upright one, whose two x values are equal.
    old.setBorderType(9);
    EXPECT_EQ(old.borderLines().size(), 4);
    old.setBorderType(3);
    ASSERT_EQ(old.borderLines().size(), 1);
    EXPECT_EQ(old.borderLines()[0].x1(), old.borderLines()[0].x2());
}

TEST(TSView, BackgroundGradientAndBorderBand)
{
    TSView plain;
    plain.resize(60, 60);
    EXPECT_TRUE(plain.borderClip().isEmpty()); // no colours, no sides

    TSView view;
    view.resize(60, 60);
    // One colour alone makes no gradient; both must be set. Colour one is drawn at the top, the
    // reverse of TSCGBackground, whose first colour is at the bottom.
    view.setColorOne(Qt::white);
    EXPECT_FALSE(view.hasBackgroundGradient());
    view.setColorTwo(Qt::black);
    EXPECT_TRUE(view.hasBackgroundGradient());
    QImage image = view.grab().toImage();
    EXPECT_GT(image.pixelColor(30, 0).lightness(), 235); // colorOne at the top
    EXPECT_LT(image.pixelColor(30, 59).lightness(), 20); // colorTwo at the bottom

    view.setBorderTop(true);
    // Setting a side twice must leave its one bit set; adding the value a second time would turn
    // it into another side.
    view.setBorderTop(true);
    EXPECT_EQ(view.borderType(), qint64(TSViewBorderType::Top));
    view.setBorderType(15);
    view.setBorderColor(Qt::red);
    view.setBorderWidth(6);
    // Both colours are white so that a red pixel can come from the border alone. Half of the width
    // of 6 shows, so x = 1 is red and x = 4 is not.
    view.setColorOne(Qt::white);
    view.setColorTwo(Qt::white);
    image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 30), QColor(Qt::red));   // inside the 3-pt band
    EXPECT_EQ(image.pixelColor(4, 30), QColor(Qt::white)); // beyond it
    view.setBorderType(64); // no side bit
    image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 30), QColor(Qt::white));
    view.setCornerRadius(-4);
    EXPECT_EQ(view.effectiveRadius(), 0);
}

TEST(TSConstraintOperations, PinnedSubviewsFollowTheirConstants)
{
    using namespace TSConstraintOperations;
    // The container is declared before its children so that they are destroyed first and leave it;
    // otherwise its destructor would try to delete objects that live on the stack.
    QWidget container;
    container.resize(200, 100);
    QWidget fill, right;
    addFillConstraintsForSubview(&container, &fill);
    TSLayoutConstraint* trailing = pinSubviewToRight(&container, &right, 10);
    pinTopAndBottomOfSubview(&container, &right);
    constrainWidthToWidth(&right, 30);
    container.show();
    // Activating the layout places the children at once, without waiting for the event loop to
    // deliver a layout request.
    container.layout()->activate();
    EXPECT_EQ(fill.geometry(), QRect(0, 0, 200, 100));
    // QRect::right() is one less than the true edge, hence the + 1: 200 - 10 = 190. After the
    // constant changes to 20 the same sum gives 180.
    EXPECT_EQ(right.geometry().right() + 1, 190);
    trailing->setConstant(20);
    container.layout()->activate();
    EXPECT_EQ(right.geometry().right() + 1, 180);
    removeWidthConstraint(&right);
    // QWIDGETSIZE_MAX is Qt's value for no upper limit, so the fixed width is really gone.
    EXPECT_EQ(right.maximumWidth(), QWIDGETSIZE_MAX);
    removeAllSubviews(&container);
    EXPECT_EQ(fill.parentWidget(), nullptr);
    EXPECT_EQ(autosaveUserDefaultsKeyFor(QString()), QStringLiteral("NSWindow Frame "));
}

#include <QColorDialog>
#include <QCoreApplication>
#include <QStandardItemModel>
#include <QWheelEvent>

#include "TSColorWell.h"
#include "TSDrawnViews.h"
#include "TSScrollViews.h"

TEST(TSColorWell, AlphaWellTurnsTheOpacitySliderBackOn)
{
    TSColorWell plain;
    TSColorWellWithAlpha alpha;
    // The panel is shared by the wells, so the option is switched off first. The plain well must
    // leave it off before the alpha well turns it on; the other order would prove nothing about
    // the plain one.
    TSColorWell::sharedColorPanel()->setOption(QColorDialog::ShowAlphaChannel, false);
    plain.activate();
    EXPECT_FALSE(TSColorWell::sharedColorPanel()->testOption(QColorDialog::ShowAlphaChannel));
    alpha.activate();
    EXPECT_TRUE(TSColorWell::sharedColorPanel()->testOption(QColorDialog::ShowAlphaChannel));
    TSColorWell::sharedColorPanel()->setCurrentColor(QColor(10, 20, 30, 40));
    EXPECT_EQ(alpha.color(), QColor(10, 20, 30, 40));
    TSColorWell::sharedColorPanel()->hide();

    TSRoundedColorWell rounded;
    rounded.resize(40, 24);
    rounded.setColor(Qt::red);
    const QImage image = rounded.grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 12), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(0, 0), QColor(Qt::red)); // outside the rounded corner
}

TEST(TSDrawnViews, EmptyDeviceListSaysSo)
{
    TSCommModuleCollectionView view;
    EXPECT_TRUE(view.showsEmptyText());
    view.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Daktronics")}));
    EXPECT_FALSE(view.showsEmptyText());
    TSSelectionView selection;
    EXPECT_NEAR(selection.fillColor().alphaF(), 0.2, 0.01);
}

TEST(TSScrollViews, WheelDirectionAndMagnification)
{
    QWidget list;
    auto* strip = new TSNonVerticalScrollView(&list);
    // Sends the event straight to the viewport, where a scroll area receives wheel input, and
    // returns after it was handled, so the chosen direction can be read at once. The same delta
    // serves as pixel and angle delta.
    auto send = [&](QPoint delta, Qt::ScrollPhase phase) {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), delta, delta, Qt::NoButton, Qt::NoModifier, phase, false);
        event.setAccepted(true);
        QCoreApplication::sendEvent(strip->viewport(), &event);
        return event.isAccepted();
    };
    send(QPoint(10, 10), Qt::ScrollBegin); // equal deltas: vertical
    EXPECT_FALSE(strip->currentScrollIsHorizontal());
    send(QPoint(12, 2), Qt::ScrollBegin);
    EXPECT_TRUE(strip->currentScrollIsHorizontal());
    send(QPoint(0, 30), Qt::ScrollUpdate); // the gesture keeps its direction
    EXPECT_TRUE(strip->currentScrollIsHorizontal());
    send(QPoint(0, 120), Qt::NoScrollPhase); // a classic wheel step decides anew
    EXPECT_FALSE(strip->currentScrollIsHorizontal());

    TSMagnifyingScrollView canvas;
    canvas.resize(220, 220);
    canvas.zoomToFit(); // no document view: nothing
    EXPECT_EQ(canvas.magnification(), 1.0);
    auto* document = new QWidget;
    // Fitting 4000 into a canvas of 220 would need about 0.055, but the magnification stops at
    // 0.25. At the other end 5 is cut down to 2.
    document->resize(4000, 2000);
    canvas.setDocumentView(document);
    canvas.show();
    canvas.zoomToFit();
    EXPECT_EQ(canvas.magnification(), 0.25);
    canvas.setMagnification(5);
    EXPECT_EQ(canvas.magnification(), 2.0);
}

#include <QKeyEvent>
#include <QListView>

#include "TSTableViewOperations.h"

namespace {
// The row signals a view sees, in order.
struct RowSignals {
    QStringList steps;
    // The lambdas hold this and have no context object, so the connections last as long as the
    // model. Do not copy or move a recorder, and let the model change no rows once the recorder is
    // gone.
    explicit RowSignals(TSObjectListModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int) {
            steps << QStringLiteral("insert %1").arg(first);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int) {
            steps << QStringLiteral("remove %1").arg(first);
        });
        // Qt gives the target as the row before which the moved one goes, counted before the move.
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex&, int from, int, const QModelIndex&, int to) {
                             steps << QStringLiteral("move %1 before %2").arg(from).arg(to);
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { steps << QStringLiteral("reset"); });
    }
};

QVariantList list(const char* letters)
{
    QVariantList objects;
    for (const char* c = letters; *c; ++c)
        objects << QString(QLatin1Char(*c));
    return objects;
}
} // namespace

TEST(TSTableViewOperations, RowsMoveInsertAndRemoveInOrder)
{
    // Row numbers in the steps refer to the list as it stands at that moment. ABCD to DB runs
    // DABC, DBAC, DBA, DB: the wanted objects are moved to the front one by one, then the surplus
    // goes from the end.
    const struct {
        const char* from;
        const char* to;
        QStringList steps;
    } rows[] = {
        {"ABC", "CAB", {QStringLiteral("move 2 before 0")}},
        // C takes row 1 first, then the row that holds B goes.
        {"ABC", "AC", {QStringLiteral("move 2 before 1"), QStringLiteral("remove 2")}},
        {"AC", "ABC", {QStringLiteral("insert 1")}},
        {"ABCD", "DB", {QStringLiteral("move 3 before 0"), QStringLiteral("move 2 before 1"), QStringLiteral("remove 3"),
                        QStringLiteral("remove 2")}},
        {"", "AB", {QStringLiteral("insert 0"), QStringLiteral("insert 1")}},
    };
    for (const auto& row : rows) {
        TSObjectListModel model;
        model.setObjects(list(row.from));
        QListView view;
        view.setModel(&model);
        // The recorder is attached after the first setObjects, so filling the model leaves no step
        // in the list.
        RowSignals seen(model);
        model.moveRowsWithOldObjects(list(row.from), list(row.to));
        EXPECT_EQ(seen.steps, row.steps) << row.from << " -> " << row.to;
        EXPECT_EQ(model.objects(), list(row.to));
        // The loop below reads the expected list by the model's row numbers, so a different count
        // has to stop the test here.
        ASSERT_EQ(model.rowCount(), list(row.to).size());
        for (int i = 0; i < model.rowCount(); ++i)
            EXPECT_EQ(model.index(i).data().toString(), list(row.to).at(i).toString());
    }
}

TEST(TSTableViewOperations, MovingAnObjectAndReloadingKeepTheSelection)
{
    TSObjectListModel model;
    model.setObjects(list("ABCDE"));
    // Index 3 is counted while A is still in the list, where it points at D. A therefore ends up
    // in row 2, right before D.
    model.moveObject(QStringLiteral("A"), 3);
    EXPECT_EQ(model.objects(), list("BCADE")) << "lands where index 3 pointed before";
    // Z is not in the list yet, so moving it inserts it and the list grows to six.
    model.moveObject(QStringLiteral("Z"), 0);
    EXPECT_EQ(model.objects(), list("ZBCADE"));

    QListView view;
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    view.selectionModel()->select(model.index(1), QItemSelectionModel::Select);
    view.selectionModel()->select(model.index(4), QItemSelectionModel::Select);
    model.reloadData();
    EXPECT_TRUE(view.selectionModel()->selectedRows().isEmpty()) << "a plain reload loses it";
    view.selectionModel()->select(model.index(1), QItemSelectionModel::Select);
    view.selectionModel()->select(model.index(4), QItemSelectionModel::Select);
    reloadDataPreservingSelection(&view);
    QList<int> selected;
    for (const QModelIndex& index : view.selectionModel()->selectedRows())
        selected << index.row();
    // The selection model promises no row order, so the rows are sorted before they are compared.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (QList<int>{1, 4}));
}

TEST(TSTableViewOperations, ModifierKeysOfAnEvent)
{
    // The names follow Qt on macOS, where ControlModifier stands for the Command key and
    // MetaModifier for the Control key.
    const QKeyEvent command(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(TSModifierKeys::wasCommandKeyDown(&command));
    EXPECT_FALSE(TSModifierKeys::wasControlKeyDown(&command));
    const QKeyEvent optionShift(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(TSModifierKeys::wasOptionKeyDown(&optionShift));
    EXPECT_TRUE(TSModifierKeys::wasShiftKeyDown(&optionShift));
    EXPECT_FALSE(TSModifierKeys::wasCommandKeyDown(&optionShift));
    const QKeyEvent control(QEvent::KeyPress, Qt::Key_A, Qt::MetaModifier);
    EXPECT_TRUE(TSModifierKeys::wasControlKeyDown(&control));
    EXPECT_FALSE(TSModifierKeys::wasShiftKeyDown(nullptr));
    // Nothing is held on the offscreen keyboard.
    EXPECT_FALSE(TSModifierKeys::isShiftKeyDown() || TSModifierKeys::isControlKeyDown() ||
                 TSModifierKeys::isOptionKeyDown() || TSModifierKeys::isCommandKeyDown());
}

// A menu rebuilt by the handler of one of its own items, chosen with a click
// in the shown menu: what it owned goes once the event loop runs, not while
// the menu is still delivering the choice; an action shown elsewhere stays.
TEST(TSMenuOperations, AMenuRebuiltByItsOwnItemKeepsItUntilTheEventLoopRuns)
{
    QWidget elsewhere;
    auto* shared = new QAction(QStringLiteral("Shared"), &elsewhere);
    elsewhere.addAction(shared);
    QMenu menu;
    menu.addAction(shared);
    // A QPointer turns null when its object is deleted, which lets the test ask whether the old
    // action and submenu still exist.
    QPointer<QAction> chosen = menu.addAction(QStringLiteral("Choose"));
    // addMenu() does not take ownership, so the submenu gets the menu as its parent here; that
    // makes it one of the things the menu owns.
    QPointer<QMenu> submenu = new QMenu(QStringLiteral("More"), &menu);
    submenu->addAction(QStringLiteral("Inside"));
    menu.addMenu(submenu);
    int rebuilt = 0;
    QObject::connect(chosen, &QAction::triggered, [&] {
        TSMenuOperations::clearLater(&menu);
        EXPECT_TRUE(chosen && submenu) << "deleted while its choice is being handled";
        menu.addAction(QStringLiteral("New %1").arg(++rebuilt));
    });
    // popup() returns at once where exec() would block, and it lays the menu out, so the item's
    // rectangle can be asked for next.
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(menu.isVisible());
    const QPoint at = menu.actionGeometry(chosen).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, menu.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&menu, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, menu.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&menu, &release);
    EXPECT_EQ(rebuilt, 1);
    // One entry is left, so the old ones were taken out of the menu at once and just their
    // deletion was put off.
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("New 1"));
    EXPECT_TRUE(chosen);
    // Runs the pending deletions by hand, in place of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(submenu);
    EXPECT_EQ(elsewhere.actions(), QList<QAction*>{shared});
    EXPECT_EQ(shared->text(), QStringLiteral("Shared"));
}
