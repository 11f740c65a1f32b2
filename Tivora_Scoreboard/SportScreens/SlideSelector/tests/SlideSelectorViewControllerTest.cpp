/*
 * Exercises the selector with real widgets: the posted indices, the height worked out from the
 * number of buttons, and the freeing of buttons that were never shown. Each test feeds pictures
 * from entries through makeSlideButtons and setButtonArray before it uses the selector. Widgets
 * need a QApplication, which must exist before these tests run.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>

#include "SlideSelectorViewController.h"
#include "TSScrollViews.h"
#include "TSNotificationCenter.h"

namespace {

QList<QPair<QString, QImage>> entries(int count)
{
    QList<QPair<QString, QImage>> list;
    for (int i = 0; i < count; ++i) {
        QImage image(80, 45, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        // Entry 1 has an empty title, so any count above 1 includes a slide without a label.
        list.append({i == 1 ? QString() : QStringLiteral("Layout %1").arg(i), image});
    }
    return list;
}

} // namespace

TEST(SlideSelectorViewController, ButtonsAreTaggedInOrderAndAClickPostsTheIndex)
{
    SlideSelectorViewController selector;
    selector.setButtonArray(SlideSelectorViewController::makeSlideButtons(entries(3)));
    ASSERT_EQ(selector.buttonArray().size(), 3);
    EXPECT_EQ(selector.buttonArray().at(0)->text(), QStringLiteral("Layout 0"));
    EXPECT_EQ(selector.buttonArray().at(1)->text(), QString()); // a slide without a label
    EXPECT_EQ(selector.buttonArray().at(2)->size(), QSize(160, 120));
    EXPECT_FALSE(selector.buttonArray().at(2)->icon().isNull());

    // The observer writes here by reference. Being declared before the token, the list is
    // destroyed after it.
    QList<int> chosen;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSSportsSlideSelectionDidChange"), nullptr,
        [&](const TSNotification& n) { chosen << n.userInfo.value(QStringLiteral("index")).toInt(); });
    selector.view();
    // Clicking the last button first tells the tag apart from a mere count of clicks, which would
    // give 0 and then 1.
    selector.buttonArray().at(2)->click();
    selector.buttonArray().at(0)->click();
    EXPECT_EQ(chosen, (QList<int>{2, 0}));
}

TEST(SlideSelectorViewController, ColumnHeightGrowsByRowsUpToSixHundred)
{
    // Four slides need 4 * 136 = 544 pixels and are the last case under the limit; five are the
    // first to be capped.
    const struct {
        int slides;
        int height;
    } cases[] = {{1, 136}, {3, 408}, {4, 544}, {5, 600}, {9, 600}};
    for (const auto& c : cases) {
        SlideSelectorViewController selector;
        selector.setButtonArray(SlideSelectorViewController::makeSlideButtons(entries(c.slides)));
        selector.view();
        EXPECT_EQ(selector.scrollView()->height(), c.height) << c.slides;
        EXPECT_EQ(selector.scrollView()->widget(), selector.stackView());
        // The column scrolls in a flipped clip view: it starts at the top.
        EXPECT_TRUE(qobject_cast<FlippedClipView*>(selector.scrollView()));
    }
}

TEST(SlideSelectorViewController, UnusedButtonsAreFreedWithTheSelector)
{
    // The QPointer turns null when the button is destroyed, so it can be checked after the
    // selector is gone. view() is not called, which leaves the button without a parent and its
    // deletion to the selector's destructor.
    QPointer<QToolButton> button;
    {
        SlideSelectorViewController selector;
        selector.setButtonArray(SlideSelectorViewController::makeSlideButtons(entries(1)));
        button = selector.buttonArray().first();
    }
    EXPECT_TRUE(button.isNull());
}
