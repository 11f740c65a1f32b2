// A post's cell of the social-media module under the operator's pointer on
// a real X server: while the pointer is over it, the post's text fades out
// towards its right end, and reads as it does without the pointer, not as
// the markup the cell is given ("&amp;", "&lt;").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QScreen>
#include <QVBoxLayout>

#include "TSSocialItemViews.h"
#include "TSTestSupport.h"
#include "TSTextFields.h"
#include "TSXEvents.h"

namespace {

using namespace TSXEvents;
using TSTestSupport::waitUntil;

// What the server shows of the widget, from its window's backing store.
QImage shown(QWidget* widget)
{
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->screen()->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height()).toImage();
}

// The last column of the picture that differs from the ground at its
// corner, before `to`; -1 when none does.
int lastInkedColumn(const QImage& picture, int to)
{
    const QRgb ground = picture.pixel(0, 0);
    for (int x = std::min(to, picture.width()) - 1; x >= 0; --x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) != ground)
                return x;
    return -1;
}

class TSSocialItemViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !windowManagerRuns())
            GTEST_SKIP() << "needs an X server with a window manager";
    }
};

TEST_F(TSSocialItemViewsTest, AHoveredPostShowsItsTextNotItsMarkup)
{
    // The pointer starts away from where the window goes.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("1000")}));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Approved posts"));
    auto* layout = new QVBoxLayout(&window);
    auto* cell = new TSSocialTableCellView(&window);
    layout->addWidget(cell);
    cell->setShowsControlsOnHover(true);
    cell->presentableNameField()->setText(QStringLiteral("Home Club"));
    cell->screenNameField()->setText(QStringLiteral("@homeclub"));
    // The module gives the cell the post's text as markup.
    const QString post = QStringLiteral("Tip-off! & <more>");
    cell->textualContentField()->setText(post.toHtmlEscaped());
    window.resize(520, 160);
    window.move(40, 40);
    window.show();
    ASSERT_TRUE(waitUntilPlaced(&window));
    TSFadeoutTextField* text = cell->textualContentField();
    ASSERT_TRUE(waitUntil([&] { return text->isVisible() && text->width() > 200; }, 3000));
    settle(200);
    const QImage still = shown(text);
    const QFontMetrics metrics(text->font());
    const int textWidth = metrics.horizontalAdvance(post);
    const int markupWidth = metrics.horizontalAdvance(post.toHtmlEscaped());
    // The whole text lies before the fade begins.
    const int cut = int(text->width() * (text->fadeOutPoint() - 0.3));
    ASSERT_LT(textWidth + 8, cut);
    const int stillEnd = lastInkedColumn(still, cut);
    ASSERT_GT(stillEnd, textWidth / 2) << "the text shows without the pointer";
    ASSERT_LT(stillEnd, textWidth + 8);

    // The pointer over the cell: the field fades, and its text ends where
    // the text does, not where its markup would.
    const QPoint over = cell->mapToGlobal(QPoint(cell->width() / 2, 8));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())}));
    ASSERT_TRUE(waitUntil([&] { return text->shouldFadeOut(); }, 3000)) << "the pointer did not reach the cell";
    QImage hovered;
    int hoveredEnd = -1;
    EXPECT_TRUE(waitUntil([&] {
        settle(50);
        hovered = shown(text);
        hoveredEnd = lastInkedColumn(hovered, hovered.width());
        return std::abs(hoveredEnd - stillEnd) <= 2;
    }, 3000)) << "the hovered text ends at " << hoveredEnd << ", the text at " << stillEnd << " (its markup would end near "
              << markupWidth << ")";
    hovered.save(QDir::temp().filePath(QStringLiteral("ts-social-hovered-cell.png")));

    // The pointer away again: the text as it was.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("1000")}));
    ASSERT_TRUE(waitUntil([&] { return !text->shouldFadeOut(); }, 3000));
    EXPECT_TRUE(waitUntil([&] {
        settle(50);
        return std::abs(lastInkedColumn(shown(text), text->width()) - stillEnd) <= 2;
    }, 3000));
}

} // namespace
