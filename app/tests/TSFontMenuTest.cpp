#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "TSFontMenuController.h"
#include "TSTextAttributes.h"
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
        // Replaced by the choice, and gone once the event loop runs: not
        // while the choice is still being handled.
        EXPECT_TRUE(first);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(first);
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

// Fonts a file names by a family that is installed under another name (the
// shipped templates' "DejaVuSans-Bold", a Mac's Helvetica): their traits are
// those the font asks for, and bold and italic toggle in the family that
// draws them, the family's name kept.
TEST(TSFontTraits, AFamilyKnownByAnotherNameTogglesInTheFamilyThatDrawsIt)
{
    struct Row {
        const char* family;
        bool bold;
    };
    for (const Row& row : {Row{"DejaVuSans", true}, Row{"DejaVuSans", false}, Row{"Helvetica", false}, Row{"Helvetica", true}}) {
        SCOPED_TRACE(std::string(row.family) + (row.bold ? " bold" : ""));
        QFont font = TSTextAttributes::fontWithName(QString::fromLatin1(row.family), 30);
        font.setBold(row.bold);
        ASSERT_TRUE(QFontDatabase::styles(font.family()).isEmpty()) << "installed under this name here";
        EXPECT_EQ(TSFontTraits::isBold(font), row.bold);
        EXPECT_FALSE(TSFontTraits::isItalic(font));
        EXPECT_TRUE(TSFontTraits::canToggleTrait(font, TSFontTraits::Bold));
        EXPECT_TRUE(TSFontTraits::canToggleTrait(font, TSFontTraits::Italic));
        const QFont italic = TSFontTraits::italicFont(font);
        EXPECT_TRUE(TSFontTraits::isItalic(italic));
        EXPECT_EQ(TSFontTraits::isBold(italic), row.bold);
        EXPECT_EQ(italic.family(), font.family());
        EXPECT_EQ(italic.pointSizeF(), 30);
        EXPECT_TRUE(TSFontTraits::isBold(TSFontTraits::boldFont(font)));
        EXPECT_EQ(TSFontTraits::boldFont(font).family(), font.family());
    }
}

// A family chosen in the family pop-up is kept under one of its installed
// faces (a font made from a family name alone says "Normal", which no face
// is), so that the recent part of the menu shows it.
TEST(TSFontMenuController, AChosenFamilyIsKeptUnderAnInstalledFaceAndShowsFirst)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(recentKey);
    QPushButton family, style;
    TSFontMenuController controller(&family, &style);
    controller.setSelectedFont(QFont(QStringLiteral("DejaVu Sans")));
    controller.awakeFromNib();
    int rows = 0;
    // "Nimbus Sans [URW ]" (where installed) has slanted faces only.
    for (const char* name : {"DejaVu Serif", "Nimbus Sans [URW ]", "Liberation Serif", "DejaVu Sans Mono", "Liberation Sans",
                             "DejaVu Sans"}) {
        const QString wanted = QString::fromLatin1(name);
        if (!QFontDatabase::families().contains(wanted))
            continue;
        SCOPED_TRACE(name);
        ++rows;
        QAction* item = nullptr;
        for (QAction* candidate : family.menu()->actions())
            if (candidate->property("tag").toInt() == 0 && candidate->data().toString() == wanted)
                item = candidate;
        ASSERT_TRUE(item);
        item->trigger();
        const QString stored = TSFontMenuController::recentFonts().value(0);
        EXPECT_FALSE(stored.endsWith(QStringLiteral("-Normal"))) << qPrintable(stored);
        const std::optional<QFont> font = TSFontMenuController::fontWithName(stored);
        ASSERT_TRUE(font) << qPrintable(stored);
        EXPECT_EQ(font->family(), wanted);
        const QList<QAction*> items = family.menu()->actions();
        ASSERT_GE(items.size(), 2);
        EXPECT_EQ(items.first()->property("tag").toInt(), 1);
        EXPECT_EQ(items.first()->data().toString(), stored);
        EXPECT_TRUE(items.first()->text().startsWith(wanted)) << qPrintable(items.first()->text());
        EXPECT_EQ(family.text(), wanted);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GE(rows, 3);
    EXPECT_EQ(TSFontMenuController::recentFonts().size(), std::min(rows, 5));
}

// A family chosen for a text keeps its face's width, weight and slant where
// the family has them, else takes the family's regular face; the name kept
// in the recent list, the face pop-up and the font handed to the text all
// name the face that is drawn.
TEST(TSFontMenuController, AChosenFamilyKeepsTheFacesWidthAndStoresTheFaceDrawn)
{
    const struct {
        const char* family;
        const char* style;
        const char* chosen;
        const char* face;
    } rows[] = {
        {"Liberation Sans", "Regular", "DejaVu Sans", "Book"},
        {"DejaVu Sans", "Book", "DejaVu Sans", "Book"},
        {"DejaVu Sans", "Book", "DejaVu Serif", "Book"},
        {"DejaVu Sans", "Condensed", "DejaVu Serif", "Condensed"},
        {"DejaVu Sans", "Condensed Oblique", "DejaVu Serif", "Condensed Italic"},
        {"DejaVu Sans", "Condensed Bold", "Liberation Sans", "Bold"},
        {"DejaVu Sans", "Condensed", "Liberation Serif", "Regular"},
        {"DejaVu Sans", "Oblique", "Liberation Serif", "Italic"},
        {"Liberation Serif", "Bold Italic", "DejaVu Sans", "Bold Oblique"},
    };
    for (const auto& row : rows) {
        const QString family = QString::fromLatin1(row.family), style = QString::fromLatin1(row.style);
        const QString chosenFamily = QString::fromLatin1(row.chosen), face = QString::fromLatin1(row.face);
        SCOPED_TRACE(QStringLiteral("%1 %2 to %3").arg(family, style, chosenFamily).toStdString());
        ASSERT_TRUE(QFontDatabase::styles(family).contains(style));
        ASSERT_TRUE(QFontDatabase::styles(chosenFamily).contains(face));
        TSUserDefaults::standardUserDefaults().removeObjectForKey(recentKey);
        QPushButton familyPopUp, stylePopUp;
        TSFontMenuController controller(&familyPopUp, &stylePopUp);
        QFont start = QFontDatabase::font(family, style, 30);
        start.setPointSizeF(30);
        controller.setSelectedFont(start);
        controller.awakeFromNib();
        ASSERT_EQ(stylePopUp.text().toStdString(), row.style);
        QFont chosen;
        QObject::connect(&controller, &TSFontMenuController::fontChosen, [&chosen](const QFont& font) { chosen = font; });
        QAction* item = nullptr;
        for (QAction* candidate : familyPopUp.menu()->actions())
            if (candidate->property("tag").toInt() == 0 && candidate->data().toString() == chosenFamily)
                item = candidate;
        ASSERT_TRUE(item);
        item->trigger();
        EXPECT_EQ(chosen.family(), chosenFamily);
        EXPECT_EQ(chosen.pointSizeF(), 30);
        // What is drawn, what the pop-up says and what is kept agree.
        EXPECT_EQ(QFontInfo(chosen).styleName().toStdString(), row.face);
        EXPECT_EQ(stylePopUp.text().toStdString(), row.face);
        EXPECT_EQ(TSFontMenuController::recentFonts().value(0).toStdString(),
                  TSFontMenuController::fontNameFor(chosenFamily, face).toStdString());
        // The text's own conversion of a run gives the same face.
        const QFont run = TSFontMenuController::fontInFamily(start, chosenFamily);
        EXPECT_EQ(QFontInfo(run).styleName().toStdString(), row.face);
        EXPECT_EQ(run.pointSizeF(), 30);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A recent font of a slanted face is offered under its face's whole name
// ("Liberation Sans Italic", "DejaVu Sans Oblique"), as the face menu names
// it, and choosing the item gives that face back.
TEST(TSFontMenuController, ARecentSlantedFaceKeepsItsFaceName)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    QPushButton family, style;
    TSFontMenuController controller(&family, &style);
    int checked = 0;
    for (const QString& name : QFontDatabase::families()) {
        for (const QString& face : QFontDatabase::styles(name)) {
            if (!face.contains(QLatin1String("Italic")) && !face.contains(QLatin1String("Oblique")))
                continue;
            const QString fontName = TSFontMenuController::fontNameFor(name, face);
            defaults.setObject(QStringList{fontName}, recentKey);
            std::unique_ptr<QMenu> menu(controller.fontMenuWithSubmenus(false));
            ASSERT_FALSE(menu->actions().isEmpty());
            QAction* recent = menu->actions().first();
            ASSERT_EQ(recent->property("tag").toInt(), 1) << qPrintable(fontName);
            EXPECT_EQ(recent->text().toStdString(), (name + QLatin1Char(' ') + face).toStdString()) << qPrintable(fontName);
            QFont chosen;
            auto connection =
                QObject::connect(&controller, &TSFontMenuController::fontChosen, [&chosen](const QFont& font) { chosen = font; });
            recent->trigger();
            QObject::disconnect(connection);
            EXPECT_EQ(chosen.family(), name);
            EXPECT_TRUE(TSFontTraits::isItalic(chosen)) << qPrintable(fontName);
            EXPECT_EQ(TSFontMenuController::recentFonts().first(), fontName);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "no slanted face installed";
    defaults.removeObjectForKey(recentKey);
}
