// The Text inspector's Font pop-up driven with the mouse on an X server:
// families chosen one after another, each with a click on the pop-up and a
// click on the family in its menu. Every choice reaches the text, the
// program survives them all (the pop-up's menu is rebuilt by each choice
// while the choice is still being handled), and the menu then starts with
// the recently chosen fonts.
#include "TSPointerAppSupport.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QTimer>

#include "TSEditorController.h"
#include "TSElementArrayController.h"
#include "TSFontMenuController.h"
#include "TSGraphicView.h"
#include "TSTextElement.h"
#include "TSUserDefaults.h"
#include "inspector/TSInspectorController.h"
#include "inspector/TSInspectorTabView.h"

namespace {

// The family item (tag 0) of the menu that names the family.
QAction* familyItem(QMenu* menu, const QString& family)
{
    for (QAction* item : menu->actions())
        if (!item->isSeparator() && item->property("tag").toInt() == 0 && item->data().toString() == family)
            return item;
    return nullptr;
}

// Clicks the pop-up, and once its menu is up, the family in it. The menu
// runs its own event loop: the second click is sent from a timer inside it.
bool chooseFamily(QPushButton* popUp, const QString& family, QString* why)
{
    QProcess itemClick;
    bool sent = false;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (sent || !menu || !menu->isVisible() || menu != popUp->menu())
            return;
        QAction* item = familyItem(menu, family);
        const QRect rect = item ? menu->actionGeometry(item) : QRect();
        if (rect.isEmpty() || !menu->rect().contains(rect)) {
            *why = QStringLiteral("the menu does not show ") + family;
            menu->close();
            sent = true;
            return;
        }
        sent = true;
        const QPoint at = menu->mapToGlobal(rect.center());
        QStringList commands = TSXPointer::moveTo(at);
        commands << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("click") << QStringLiteral("1");
        itemClick.start(QStringLiteral("xdotool"), commands);
    });
    watcher.start();
    if (!TSXPointer::click(popUp->mapToGlobal(popUp->rect().center()))) {
        *why = QStringLiteral("xdotool failed on the pop-up");
        return false;
    }
    const bool closed = TSTestSupport::waitUntil(
        [&] { return sent && !QApplication::activePopupWidget() && itemClick.state() == QProcess::NotRunning; }, 10000);
    watcher.stop();
    if (!sent)
        *why = QStringLiteral("the pop-up's menu did not open");
    else if (!closed)
        *why = QStringLiteral("the menu stayed open");
    return sent && closed && why->isEmpty();
}

} // namespace

class TSFontMenuEndToEnd : public TSPointerAppTest {
protected:
    struct TextPage {
        std::shared_ptr<TSTextElement> text;
        TSInspectorController* inspector = nullptr;
        QPushButton* fontPopUp = nullptr;
    };
    // A text on the overlay editor's slide, selected with a click; then the
    // inspector's Text page, opened with a click.
    TextPage openTextPage(TSAppDelegate& delegate)
    {
        TextPage page;
        EXPECT_TRUE(launch(delegate));
        TSEditorController* editor = openOverlayEditor(delegate);
        EXPECT_TRUE(editor && editor->editingSlide());
        if (!editor || !editor->editingSlide())
            return page;
        editor->toolButton(TSEditorController::TextTool)->click();
        TSTestSupport::processEventsFor(20);
        TSGraphicView* canvas = editor->canvasView();
        auto text = std::dynamic_pointer_cast<TSTextElement>(editor->editingSlide()->displayElements().value(0));
        if (!text) {
            ADD_FAILURE() << "no text on the slide";
            return page;
        }
        EXPECT_TRUE(TSXPointer::click(canvas->mapToGlobal(canvas->widgetRectForSlideRect(QRectF(5, 5, 1, 1)).center().toPoint())));
        EXPECT_TRUE(TSXPointer::click(canvas->mapToGlobal(canvas->widgetRectForSlideRect(text->bounds()).center().toPoint())));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return editor->elementArrayController()->selectionIndexes() == TSIndexSet(0); }));
        TSInspectorController* inspector = editor->inspectorController();
        QAbstractButton* textCell = inspector->pageSelectorCell(TSInspectorController::TextPage);
        if (!textCell || !textCell->isVisible()) {
            ADD_FAILURE() << "no Text page cell";
            return page;
        }
        EXPECT_TRUE(TSXPointer::click(textCell->mapToGlobal(textCell->rect().center())));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return inspector->tabView()->currentIndex() == int(TSInspectorController::TextPage); }));
        auto* popUp = inspector->view()->findChild<QPushButton*>(QStringLiteral("fontPopUp"));
        if (!popUp || !popUp->isVisible()) {
            ADD_FAILURE() << "no Font pop-up";
            return page;
        }
        return TextPage{text, inspector, popUp};
    }
};

TEST_F(TSFontMenuEndToEnd, FamiliesChosenOneAfterAnotherFromTheInspectorsPopUp)
{
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSRecentFontList"));
    TSAppDelegate delegate(&dialogs);
    const TextPage page = openTextPage(delegate);
    ASSERT_TRUE(page.fontPopUp);
    const std::shared_ptr<TSTextElement> text = page.text;
    QPushButton* popUp = page.fontPopUp;
    ASSERT_TRUE(popUp->menu());

    // The installed families, in the menu's order.
    QStringList families;
    for (QAction* item : popUp->menu()->actions())
        if (!item->isSeparator() && item->property("tag").toInt() == 0)
            families << item->data().toString();
    ASSERT_GE(families.size(), 3);

    QString previous = text->currentFont().family();
    int chosen = 0;
    for (int i = 0; chosen < 30; ++i) {
        const QString family = families.at(i % families.size());
        if (family == previous)
            continue;
        QString why;
        ASSERT_TRUE(chooseFamily(popUp, family, &why)) << "choice " << chosen + 1 << ", " << family.toStdString() << ": "
                                                       << why.toStdString();
        ++chosen;
        // The text takes the family; the pop-up names it.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return text->currentFont().family() == family; }, 3000))
            << "choice " << chosen << ": " << family.toStdString() << " gave " << text->currentFont().family().toStdString();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return popUp->text() == family; }, 3000))
            << family.toStdString() << " / " << popUp->text().toStdString();
        // The recent part comes first and starts with the chosen font.
        QMenu* menu = popUp->menu();
        ASSERT_TRUE(menu);
        const QList<QAction*> items = menu->actions();
        ASSERT_GE(items.size(), 2);
        EXPECT_EQ(items.first()->property("tag").toInt(), 1) << "no recent fonts after choosing " << family.toStdString();
        const std::optional<QFont> recent = TSFontMenuController::fontWithName(items.first()->data().toString());
        ASSERT_TRUE(recent) << items.first()->data().toString().toStdString();
        EXPECT_EQ(recent->family(), family) << items.first()->data().toString().toStdString();
        EXPECT_TRUE(items.first()->text().startsWith(family)) << items.first()->text().toStdString();
        previous = family;
    }

    // Five recent fonts, newest first, then a separator, then the families.
    const QStringList recent = TSFontMenuController::recentFonts();
    ASSERT_EQ(recent.size(), 5);
    const QList<QAction*> items = popUp->menu()->actions();
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(items.at(k)->property("tag").toInt(), 1);
        EXPECT_EQ(items.at(k)->data().toString(), recent.at(k));
        EXPECT_FALSE(items.at(k)->isChecked());
    }
    EXPECT_TRUE(items.at(5)->isSeparator());
    EXPECT_EQ(TSFontMenuController::fontWithName(recent.first())->family(), previous);
    delegate.applicationWillTerminate();
}

// The steps with the mouse: a text in a regular face, then DejaVu
// Sans chosen from the Font pop-up. The text keeps a regular face (Book,
// not its Condensed twin of the same weight), and the Typeface pop-up, the
// recent list and the face drawn all say so.
TEST_F(TSFontMenuEndToEnd, AFamilyChosenForARegularTextKeepsItsRegularFace)
{
    for (const char* family : {"Liberation Sans", "DejaVu Sans"})
        ASSERT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(family))) << family;
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSRecentFontList"));
    TSAppDelegate delegate(&dialogs);
    const TextPage page = openTextPage(delegate);
    ASSERT_TRUE(page.fontPopUp);
    const std::shared_ptr<TSTextElement> text = page.text;
    QPushButton* popUp = page.fontPopUp;
    auto* facePopUp = page.inspector->view()->findChild<QPushButton*>(QStringLiteral("facePopUp"));
    ASSERT_TRUE(facePopUp);

    const struct {
        const char* family;
        const char* face;
    } steps[] = {{"Liberation Sans", "Regular"}, {"DejaVu Sans", "Book"}};
    for (const auto& step : steps) {
        const QString family = QString::fromLatin1(step.family);
        SCOPED_TRACE(step.family);
        QString why;
        ASSERT_TRUE(chooseFamily(popUp, family, &why)) << why.toStdString();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return text->currentFont().family() == family; }, 3000));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return facePopUp->text() == QLatin1String(step.face); }, 3000))
            << facePopUp->text().toStdString();
        EXPECT_EQ(QFontInfo(text->currentFont()).styleName().toStdString(), step.face) << "the face drawn";
        EXPECT_EQ(TSFontMenuController::recentFonts().value(0).toStdString(),
                  TSFontMenuController::fontNameFor(family, QString::fromLatin1(step.face)).toStdString());
    }
    delegate.applicationWillTerminate();
}
