#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "TSFontMenuController.h"
#include "TSUserDefaults.h"

namespace {
const QString recentKey = QStringLiteral("TSRecentFontList");
}

TEST(TSFontMenuController, RecentFontsKeepFiveNewestFirst)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setObject(QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")},
                       recentKey);
    TSFontMenuController::addRecentFont(QStringLiteral("F"));
    EXPECT_EQ(TSFontMenuController::recentFonts(), (QStringList{QStringLiteral("F"), QStringLiteral("A"), QStringLiteral("B"),
                                                                QStringLiteral("C"), QStringLiteral("D")}));
    TSFontMenuController::addRecentFont(QStringLiteral("C"));
    EXPECT_EQ(TSFontMenuController::recentFonts(), (QStringList{QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("A"),
                                                                QStringLiteral("B"), QStringLiteral("D")}));
}

TEST(TSFontMenuController, MenusRecentItemsAndChoices)
{
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // One recent name no longer installed: left out, and no separator.
    defaults.setObject(QStringList{QStringLiteral("NoSuchFont-Bold")}, recentKey);
    QPushButton family, style;
    TSFontMenuController withFaces(&family);
    std::unique_ptr<QMenu> menu(withFaces.fontMenuWithSubmenus(true));
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_FALSE(menu->actions().first()->isSeparator());
    EXPECT_EQ(menu->actions().first()->property("tag").toInt(), 0);
    for (QAction* item : menu->actions())
        ASSERT_TRUE(item->menu()) << qPrintable(item->text());
    EXPECT_EQ(TSFontMenuController::recentFonts(), QStringList{QStringLiteral("NoSuchFont-Bold")});

    TSFontMenuController controller(&family, &style);
    QFont start(QStringLiteral("DejaVu Sans"));
    start.setPointSize(24);
    controller.setSelectedFont(start);
    controller.awakeFromNib();
    EXPECT_EQ(family.text(), QStringLiteral("DejaVu Sans"));
    ASSERT_TRUE(style.menu());
    QAction* bold = nullptr;
    for (QAction* face : style.menu()->actions())
        if (face->text() == QStringLiteral("Bold"))
            bold = face;
    ASSERT_TRUE(bold);
    QFont chosen;
    QObject::connect(&controller, &TSFontMenuController::fontChosen, [&chosen](const QFont& font) { chosen = font; });
    bold->trigger();
    EXPECT_EQ(chosen.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(TSFontTraits::isBold(chosen));
    EXPECT_EQ(chosen.pointSize(), 24);
    EXPECT_EQ(TSFontMenuController::recentFonts().first(), QStringLiteral("DejaVuSans-Bold"));
    EXPECT_EQ(style.text(), QStringLiteral("Bold"));
    // The recent item comes first, then a separator; only family items are on.
    QMenu* fonts = family.menu();
    ASSERT_TRUE(fonts);
    EXPECT_EQ(fonts->actions().at(0)->property("tag").toInt(), 1);
    EXPECT_FALSE(fonts->actions().at(0)->isChecked());
    EXPECT_TRUE(fonts->actions().at(1)->isSeparator());
    int on = 0;
    for (QAction* item : fonts->actions())
        if (item->isChecked()) {
            ++on;
            EXPECT_EQ(item->text(), QStringLiteral("DejaVu Sans"));
            EXPECT_EQ(item->property("tag").toInt(), 0);
            EXPECT_FALSE(item->menu());
        }
    EXPECT_EQ(on, 1);
}

// The pop-ups' menus are the controller's: they go with it, also those made
// again by a choice.
TEST(TSFontMenuController, TheMenusGoWithTheController)
{
    QPushButton family, style;
    QPointer<QMenu> fonts, faces, first;
    {
        TSFontMenuController controller(&family, &style);
        controller.setSelectedFont(QFont(QStringLiteral("DejaVu Sans")));
        controller.awakeFromNib();
        first = family.menu();
        ASSERT_TRUE(first && style.menu());
        style.menu()->actions().first()->trigger();
        fonts = family.menu();
        faces = style.menu();
        ASSERT_TRUE(fonts && faces);
        EXPECT_FALSE(first); // replaced by the choice
    }
    EXPECT_FALSE(fonts);
    EXPECT_FALSE(faces);
}

TEST(TSFontTraits, BoldAndItalicFacesOfTheFamily)
{
    const QFont regular = QFontDatabase::font(QStringLiteral("DejaVu Sans"), QStringLiteral("Book"), 12);
    EXPECT_FALSE(TSFontTraits::isBold(regular));
    EXPECT_TRUE(TSFontTraits::canToggleTrait(regular, TSFontTraits::Bold));
    const QFont bold = TSFontTraits::boldFont(regular);
    EXPECT_TRUE(TSFontTraits::isBold(bold));
    EXPECT_EQ(TSFontTraits::boldFont(bold), bold);
    EXPECT_TRUE(TSFontTraits::isItalic(TSFontTraits::italicFont(regular)));
    EXPECT_EQ(TSFontTraits::convertedToMonospaceNumbers(regular).pointSizeF(), regular.pointSizeF());
}
