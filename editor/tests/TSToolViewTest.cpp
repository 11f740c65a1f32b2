/*
 * Checks a strip of tool buttons, the weak link from a pop-up menu to its button, and the corner
 * drag of a sheet. The strip tests share a fixture 40 pixels high, which makes an untitled button
 * 40 wide and sets the next one 44 further on; the expected positions follow from that. The sheet
 * test sends mouse events to whichever widget lies under the press, so it covers the grip and the
 * sheet's arithmetic together. The expected numbers are pixel-exact and change with the margins
 * and widths in TSToolView and TSEditorWindow.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include "TSEditorWindow.h"
#include "TSPopupButtonMenu.h"
#include "TSToolView.h"

namespace {
QImage icon()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

// The strip is shown because the tests ask for isVisible(), which is false for children of a
// hidden parent. The duration is short but above zero, so that removals still animate.
struct StripFixture : ::testing::Test {
    StripFixture()
    {
        TSToolView::setAnimationDuration(20);
        strip.resize(400, 40);
        strip.setDelegate(&delegate);
        strip.show();
    }
    // Declared before the strip, so it is destroyed after it and the strip's delegate stays valid
    // to the end.
    QObject delegate;
    TSToolView strip;
};
} // namespace

TEST_F(StripFixture, TypeZeroButtonsPackFromTheLeft)
{
    QList<qint64> clicked;
    for (qint64 tag : {1, 2, 3})
        strip.addButtonForTitle(QStringLiteral("M%1").arg(tag), icon(),
                                [&clicked, tag](QAbstractButton*) { clicked.append(tag); }, 0, tag);
    const QList<QAbstractButton*> buttons = strip.buttons();
    ASSERT_EQ(buttons.size(), 3);
    // Height 40 less 8 gives a button height of 32, and 32 + 8 a width of 40; with a gap of 4 the
    // steps are 0, 44 and 88.
    const int xs[] = {0, 44, 88};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buttons[i]->geometry(), QRect(xs[i], 4, 40, 32)) << i;
    EXPECT_TRUE(strip.isButtonActiveForTag(2));
    EXPECT_FALSE(strip.isButtonActiveForTag(9));
    EXPECT_FALSE(strip.menuButton()->isVisible());

    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(clicked, QList<qint64>{2});
    // With its delegate gone a button does nothing.
    strip.setDelegate(nullptr);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(clicked, QList<qint64>{2});
}

TEST_F(StripFixture, TitledButtonsGrowByTheirTitle)
{
    QToolButton* plain = strip.addButtonForTitle(QStringLiteral("Countdown"), icon(), {}, 0, 1);
    QToolButton* beside = strip.addButtonForTitle(QStringLiteral("Countdown"), icon(), {}, 1, 2);
    QToolButton* below = strip.addButtonForTitle(QStringLiteral("Countdown"), icon(), {}, 2, 3);
    // Type 0 keeps its title out of the width. Types 1 and 2 add the measured text plus 4 to the
    // 40, so the test asks for more than 44 and does not depend on the font.
    EXPECT_EQ(plain->width(), 40);
    EXPECT_GT(beside->width(), 44);
    EXPECT_GT(below->width(), 44);
    EXPECT_EQ(beside->x(), 44);
    EXPECT_EQ(below->x(), beside->x() + beside->width() + 4);
    EXPECT_EQ(beside->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(below->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

TEST_F(StripFixture, OverflowHidesAndShowsAgain)
{
    for (qint64 tag : {1, 2, 3, 4})
        strip.addButtonForTitle(QString(), icon(), {}, 0, tag);
    // Limit = width - 32 - 4; the fourth button ends at 172.
    strip.resize(200, 40);
    // The limit is 200 - 32 - 4 = 164: the third button ends at 128 and stays.
    QList<QAbstractButton*> buttons = strip.buttons();
    EXPECT_TRUE(buttons[3]->isHidden());
    EXPECT_FALSE(buttons[2]->isHidden());
    EXPECT_EQ(strip.hiddenItems(), QList<QAbstractButton*>{buttons[3]});
    EXPECT_TRUE(strip.menuButton()->isVisible());
    EXPECT_EQ(strip.menuButton()->geometry(), QRect(168, 4, 32, 32));

    // The limit is now 172, equal to the fourth button's right edge; a button that ends exactly on
    // the limit still fits.
    strip.resize(208, 40);
    EXPECT_FALSE(buttons[3]->isHidden());
    EXPECT_TRUE(strip.hiddenItems().isEmpty());
    EXPECT_FALSE(strip.menuButton()->isVisible());
}

TEST_F(StripFixture, RemovingMovesTheFollowingButtonsLeft)
{
    for (qint64 tag : {1, 2, 3})
        strip.addButtonForTitle(QString(), icon(), {}, 0, tag);
    QAbstractButton* third = strip.buttons()[2];
    strip.removeButtonWithTag(2);
    EXPECT_FALSE(strip.isButtonActiveForTag(2));
    ASSERT_EQ(strip.buttons().size(), 2);
    // Animated: the target is known at once, the move ends soon after.
    EXPECT_EQ(strip.targetFrame(third).x(), 44);
    // qWaitFor runs the event loop, which the animation needs in order to advance.
    EXPECT_TRUE(QTest::qWaitFor([&] { return third->x() == 44; }, 2000));
    // A new button goes after the last one.
    QToolButton* next = strip.addButtonForTitle(QString(), icon(), {}, 0, 4);
    EXPECT_EQ(next->x(), 88);

    // Removing everything keeps the indicator: a later overflow still shows it.
    strip.removeAllButtons();
    EXPECT_TRUE(strip.buttons().isEmpty());
    // The limit becomes 64: tag 5 ends at 40 and fits, tag 6 ends at 84 and overflows.
    strip.resize(100, 40);
    for (qint64 tag : {5, 6})
        strip.addButtonForTitle(QString(), icon(), {}, 0, tag);
    EXPECT_TRUE(strip.menuButton()->isVisible());
    EXPECT_EQ(strip.hiddenItems().size(), 1);
}

TEST(TSPopupButtonMenu, KnowsItsButtonWeakly)
{
    TSPopupButtonMenu menu;
    auto* button = new QToolButton;
    menu.setPopupButton(button);
    EXPECT_EQ(menu.popupButton(), button);
    delete button;
    EXPECT_EQ(menu.popupButton(), nullptr);
}

namespace {
// The move is an offset from the press, not a position, and expected is in the main window's
// coordinates.
struct SheetCase {
    const char* name;
    QPoint press; // in the sheet
    QPoint move;
    QRect expected;
};
} // namespace

// A sheet 400 x 300 centred at the top of an 800-wide main window.
TEST(TSEditorWindow, CornerDragWidensAndStaysCentred)
{
    // The width grows by 1.5 times the horizontal move and x follows from centring: ten to the
    // right gives 415 and (800 - 415) / 2 = 192.5, floored to 192. In the fourth row 400 - 300 =
    // 100 is raised to the minimum 280, so x is 260. The last press lies left of 380, where the
    // corner starts, so nothing moves.
    const SheetCase cases[] = {
        {"ten to the right", {390, 290}, {10, 0}, {192, 0, 415, 300}},
        {"down lengthens, top stays", {390, 290}, {0, 25}, {200, 0, 400, 325}},
        {"left narrows", {395, 295}, {-20, 0}, {215, 0, 370, 300}},
        {"below the minimum", {390, 290}, {-200, -200}, {260, 0, 280, 200}},
        {"outside the corner", {300, 290}, {10, 0}, {200, 0, 400, 300}},
    };
    for (const SheetCase& c : cases) {
        QWidget main;
        main.resize(800, 600);
        auto* sheet = new TSEditorWindow(QRect(200, 0, 400, 300), &main);
        sheet->setMinimumSize(280, 200);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        EXPECT_EQ(sheet->resizeRect(), QRect(380, 280, 20, 20));
        // Inside the corner childAt finds the grip; elsewhere there is no child and the sheet
        // itself takes the press.
        QWidget* target = sheet->childAt(c.press);
        if (!target)
            target = sheet;
        const QPoint local = target->mapFrom(sheet, c.press);
        QTest::mousePress(target, Qt::LeftButton, {}, local);
        EXPECT_EQ(sheet->dragHit(), sheet->resizeRect().contains(c.press)) << c.name;
        // Built by hand so that buttons() holds the left button: the handlers ignore a move
        // without it.
        QMouseEvent move(QEvent::MouseMove, QPointF(local + c.move), target->mapToGlobal(QPointF(local + c.move)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        EXPECT_EQ(sheet->geometry(), c.expected) << c.name;
        QTest::mouseRelease(target, Qt::LeftButton, {}, local + c.move);
        EXPECT_FALSE(sheet->dragHit()) << c.name;
    }
}
