#include <gtest/gtest.h>

#include <QMenu>

#include "TSDisplaySettingsController.h"
#include "TSDocumentSizeControllers.h"
#include "TSPresentationDocument.h"
#include "TSUndoManager.h"

namespace {

// A presentation document with an undo manager of its own.
std::shared_ptr<TSPresentationDocument> makeDocument()
{
    auto document = std::make_shared<TSPresentationDocument>();
    auto manager = std::make_shared<TSUndoManager>();
    manager->setGroupsByEvent(false);
    document->setUndoManager(manager);
    document->undoManager()->disableUndoRegistration();
    document->setWidth(1024);
    document->setHeight(768);
    document->undoManager()->enableUndoRegistration();
    return document;
}

QList<QPair<QString, int>> items(QMenu* menu)
{
    QList<QPair<QString, int>> list;
    for (QAction* item : menu->actions())
        list.append({item->isSeparator() ? QStringLiteral("-") : item->text(), item->property("tag").toInt()});
    return list;
}

struct Output {
    Output(int w, int h)
    {
        auto& display = TSDisplaySettingsController::sharedController();
        oldW = display.outputWidth();
        oldH = display.outputHeight();
        display.setOutputWidth(w);
        display.setOutputHeight(h);
    }
    ~Output()
    {
        auto& display = TSDisplaySettingsController::sharedController();
        display.setOutputWidth(oldW);
        display.setOutputHeight(oldH);
    }
    qint64 oldW, oldH;
};

} // namespace

TEST(TSTivCustomFileSizeController, MenuGainsTheOutputSizeWhenItIsNotInTheTable)
{
    {
        Output output(1920, 1080);
        std::unique_ptr<QMenu> menu(TSTivCustomFileSizeController::resizeMenu(nullptr));
        const auto list = items(menu.get());
        ASSERT_EQ(list.size(), 6);
        EXPECT_EQ(list[3], (QPair<QString, int>{QStringLiteral("1920 x 1080"), 19}));
        EXPECT_EQ(list[4].first, QStringLiteral("-"));
        EXPECT_EQ(list[5].second, -1);
        TSTivNewFileViewController sheet;
        EXPECT_EQ(sheet.docSizePopUp()->currentText(), QStringLiteral("1920 x 1080"));
        EXPECT_EQ(sheet.width(), QStringLiteral("1920"));
    }
    Output output(1366, 768);
    std::unique_ptr<QMenu> menu(TSTivCustomFileSizeController::resizeMenu(nullptr));
    const auto list = items(menu.get());
    ASSERT_EQ(list.size(), 7);
    EXPECT_EQ(list[4], (QPair<QString, int>{QStringLiteral("1366 x 768"), 0}));
    const auto document = makeDocument();
    TSTivCustomFileSizeController sizes;
    sizes.changeSizeToSelectionTag(0, document.get());
    EXPECT_EQ(document->width(), 1366);
    EXPECT_EQ(document->height(), 768);
    // One undo step restores both.
    document->undoManager()->undo();
    EXPECT_EQ(document->width(), 1024);
    EXPECT_EQ(document->height(), 768);
    EXPECT_FALSE(document->undoManager()->canUndo());
    // A tag outside the table changes nothing and registers nothing.
    sizes.changeSizeToSelectionTag(7, document.get());
    EXPECT_EQ(document->width(), 1024);
    EXPECT_FALSE(document->undoManager()->canUndo());
    // A custom size of 0 is refused.
    sizes.widthField()->setText(QStringLiteral("0"));
    sizes.changeSizeToSelectionTag(-1, document.get());
    EXPECT_EQ(document->width(), 1024);
    sizes.widthField()->setText(QStringLiteral("640"));
    sizes.heightField()->setText(QStringLiteral("480"));
    sizes.changeSizeToSelectionTag(-1, document.get());
    EXPECT_EQ(document->width(), 640);
    EXPECT_EQ(document->height(), 480);
}

TEST(TSTivNewFileViewController, SizeChoicesCustomEntryAndCategories)
{
    Output output(1280, 720);
    TSTivNewFileViewController sheet;
    EXPECT_EQ(sheet.name(), QStringLiteral("Untitled"));
    sheet.newNameField()->clear();
    EXPECT_TRUE(sheet.name().isNull());
    QComboBox* sizes = sheet.docSizePopUp();
    const int small = sizes->findText(QStringLiteral("800 x 600"));
    emit sizes->activated(small);
    EXPECT_EQ(sheet.width(), QStringLiteral("800"));
    EXPECT_EQ(sheet.height(), QStringLiteral("600"));
    EXPECT_FALSE(sheet.customSelected());
    emit sizes->activated(sizes->count() - 1);
    EXPECT_TRUE(sheet.customSelected());
    EXPECT_EQ(sheet.width(), QStringLiteral("800"));
    // A new category is offered and chosen.
    sheet.newCategory();
    sheet.newCategoryTextField()->setText(QStringLiteral("Hockey"));
    sheet.addNewCategory();
    EXPECT_EQ(sheet.category(), QStringLiteral("Hockey"));
    EXPECT_FALSE(sheet.newCategoryWindow()->isVisible());
    sheet.continueNewFileFromModal(1);
    EXPECT_EQ(sheet.result(), 1);
}
