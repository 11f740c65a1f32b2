// The template controller on real files: the folders under a temporary
// support folder, the menus as the operator sees them, the save, remove and
// export windows driven as a user drives them, and the shipped templates.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "TSCue.h"
#include "TSClearCue.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSDocumentSizeControllers.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSImageElement.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSPaths.h"
#include "TSTemplateController.h"
#include "TSTemplateDocument.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"
#include "TivDocumentController.h"

namespace {

using TSLocalized::L;

// Answers the windows that open modally, in order: each step waits for a
// visible top-level window with its object name and acts on it.
class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;
    // Steps are answered in the order they are added. A step must be queued before the call that
    // opens its window, because that call does not return until the window closes.
    void then(const QString& objectName, Step step) { m_steps.append({objectName, std::move(step)}); }
    // Call this just before the action under test. The timer's slot captures this object, so the
    // script has to stay in scope until its windows have been answered; the timer is a member and
    // stops with it.
    void start()
    {
        // A timer still fires inside the nested event loop of a modal window, and that is how a
        // test gets control while its own trigger() call is blocked.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    // True once each queued step has been matched to a window and taken off the list. It does not
    // prove that a step's function ran to its end, so tests also check what the steps recorded.
    bool done() const { return m_steps.isEmpty(); }
    // Names of the matched steps in order, printed when a script stalls to show how far it got.
    QStringList seen;

private:
    // Handles at most one step per tick. If no window matches, the list is left alone and the next
    // tick looks again, so a window that never appears leaves done() false.
    void poll()
    {
        if (m_steps.isEmpty()) {
            m_timer.stop();
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // This reference points into the first list entry and is dead after takeFirst() below,
            // so the comparison has to come first.
            const QString& wanted = m_steps.first().first;
            // The class name is the second way to match, for windows that carry no object name,
            // such as the "QMessageBox" step of the export test. It must be the exact class name,
            // not that of a base class.
            if (w->isVisible() && (w->objectName() == wanted || wanted == QLatin1String(w->metaObject()->className()))) {
                // The step leaves the list before it runs. Were it still there, the next tick
                // inside a window opened by the step would match the same step a second time.
                auto step = m_steps.takeFirst();
                seen.append(step.first);
                // Run outside the timer's slot: a step may open the next modal window.
                QTimer::singleShot(0, w, [step, w] { step.second(w); });
                // Leave the loop at once: the list may be empty now, and reading its first entry
                // again would be invalid. The posted call uses the window as its context, so it is
                // dropped if the window is destroyed first.
                return;
            }
        }
    }
    QList<QPair<QString, Step>> m_steps;
    QTimer m_timer;
};

// Gives an empty string for anything but a message box, so a wrong window shows up as a failed
// text comparison in the test.
QString messageOf(QWidget* w)
{
    auto* box = qobject_cast<QMessageBox*>(w);
    return box ? box->text() : QString();
}

// Searches all descendants by object name. The click runs the connected slots directly, so if they
// open another modal window this call returns after that window has closed. A failed ASSERT leaves
// this helper, not the calling test.
void clickButton(QWidget* w, const QString& name)
{
    auto* button = w->findChild<QPushButton*>(name);
    ASSERT_TRUE(button) << name.toStdString();
    button->click();
}

// Presses the first button in the box's own list, which suits alerts with a single answer. The box
// must have at least one button.
void pressFirstButton(QWidget* w)
{
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    box->buttons().value(0)->click();
}

// Empty text gives a slide with no elements at all, not one with an empty text element. The Bible
// template check depends on that difference.
std::shared_ptr<TSDisplaySlide> slideWithText(const QString& label, const QString& text)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(label);
    if (!text.isEmpty()) {
        auto element = std::make_shared<TSTextElement>();
        element->replaceTextContentsWithString(text);
        // The width of 800 is the figure the resize test scales, so changing this rectangle
        // changes the expected result there.
        element->setPosition(TSRect3D::rect3DWithCGRect(QRectF(100, 100, 800, 200), 0));
        slide->addElement(element);
    }
    return slide;
}

// Writes a template file of the given slides at 1920 x 1080.
void writeTemplate(const QString& path, const QList<std::shared_ptr<TSDisplaySlide>>& slides)
{
    auto doc = std::make_shared<TSTemplateDocument>();
    // Building the document is not an edit by the operator, so no undo steps are registered for
    // it.
    doc->undoManager()->disableUndoRegistration();
    // The size is fixed and not taken from the output settings, so a test can change the output
    // and tell the file's size from the size of the copies.
    doc->setWidth(1920);
    doc->setHeight(1080);
    doc->setSlides(slides);
    TSError error;
    // On failure this returns from the helper alone; the calling test goes on and fails later
    // where it needs the file.
    ASSERT_TRUE(doc->writeToURL(path, TSTemplateDocumentType, &error)) << error.localizedDescription().toStdString();
}

// Lists one level in menu order. A submenu appears by its title, its own items are not entered,
// and separators are left out so the expected lists need not mention them.
QStringList topTitles(QMenu* menu)
{
    QStringList titles;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            titles.append(a->text());
    return titles;
}

// Looks at the direct items and skips one of the same text that has no submenu. Gives null when
// nothing fits.
QMenu* submenuNamed(QMenu* menu, const QString& name)
{
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == name)
            return a->menu();
    return nullptr;
}

// Returns the first direct item with this text, with or without a submenu. The text is the one
// shown, so translated items must be looked up through L().
QAction* itemNamed(QMenu* menu, const QString& name)
{
    for (QAction* a : menu->actions())
        if (a->text() == name)
            return a;
    return nullptr;
}

// The options make unzip print bare entry names, one per line. The names are sorted so the result
// does not depend on the order in the archive. If the tool cannot be started the list is empty.
QStringList zipListing(const QString& archive)
{
    QProcess unzip;
    unzip.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-Z1"), archive});
    unzip.waitForFinished();
    QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    return names;
}

} // namespace

// The controllers used here are shared objects that outlive a single test. The fixture therefore
// points them at a new temporary folder before each test and puts back the settings that tests
// change.
class TemplateControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TSRegisterModelXMLClasses();
        TivDocumentController::sharedDocumentController();
        ASSERT_TRUE(m_root.isValid());
        support = m_root.filePath(QStringLiteral("Support"));
        user = m_root.filePath(QStringLiteral("Data"));
        // The support folder is passed through the user defaults. It has to be set before a test
        // calls controller(), which asks for a path that lies below it.
        TSUserDefaults::standardUserDefaults().setObject(support, QStringLiteral("TivAppSupport"));
        // A choice stored by an earlier test would name a file in a folder that is gone. With both
        // keys removed, generateAllMenus() starts from the default file and slide 0.
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSLastSelectedPresentationDocumentTemplate"));
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSLastSelectedBibleDocumentTemplate"));
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(user);
        // The first test sets other sizes, even zero, on this shared controller, so the size is
        // set again for each test.
        TSDisplaySettingsController::sharedController().setOutputWidth(1920);
        TSDisplaySettingsController::sharedController().setOutputHeight(1080);
    }
    // Tests take the shared controller from here and not directly. The path's value is dropped:
    // the call is made for its effect on a controller that has lived through earlier support
    // folders.
    TSTemplateController& controller()
    {
        auto& c = TSTemplateController::sharedTemplateController();
        c.defaultTemplatePath();
        return c;
    }
    // SetUp does not create this folder. Tests that write template files by hand make it first;
    // the save window test leaves that to the controller.
    QString userFolder() const { return user + QStringLiteral("/Templates"); }

    // Removed with all its contents when the fixture is destroyed, and each test has its own
    // fixture.
    QTemporaryDir m_root;
    QString support;
    QString user;
};

TEST_F(TemplateControllerTest, FoldersDefaultFileSlidesAndThumbnails)
{
    auto& c = controller();
    // The default template comes from the application's resources.
    EXPECT_EQ(c.cachedDefaultDirectory(), support + QStringLiteral("/cache/Templates"));
    c.generateAllMenus(); // makes the default file for this support folder
    const QString defaultFile = support + QStringLiteral("/cache/Templates/Default.tiv6Template");
    ASSERT_TRUE(QFileInfo::exists(c.defaultTemplatePath()));
    EXPECT_EQ(c.defaultTemplatePath(), defaultFile);

    // Copies resized to the output, marked as coming from the template.
    ASSERT_TRUE(QDir().mkpath(userFolder()));
    const QString path = userFolder() + QStringLiteral("/Two.tiv6Template");
    writeTemplate(path, {slideWithText(QString(), QStringLiteral("One")), slideWithText(QString(), QString())});
    TSDisplaySettingsController::sharedController().setOutputWidth(1280);
    TSDisplaySettingsController::sharedController().setOutputHeight(720);
    // The requested size differs from both the file (1920) and the output (1280). The text width
    // becomes 800 * 960 / 1920 = 400; scaling to the output would give about 533 and fail.
    const auto slide = c.templateSlideInDocumentAtPath(path, 0, QSizeF(960, 540));
    ASSERT_TRUE(slide);
    ASSERT_EQ(slide->allTextElements().size(), 1);
    EXPECT_TRUE(slide->allTextElements().first()->isFromTemplate());
    EXPECT_NEAR(slide->allTextElements().first()->position()->width(), 800.0 * 960 / 1920, 1.0);
    // The file has slides 0 and 1, so index 2 is just past the end. Bad indexes, an empty path and
    // a missing file all give a null result.
    EXPECT_FALSE(c.templateSlideInDocumentAtPath(path, 2));
    EXPECT_FALSE(c.templateSlideInDocumentAtPath(path, TSTemplateController::NotFound));
    EXPECT_FALSE(c.templateSlideInDocumentAtPath(QString(), 0));
    EXPECT_FALSE(c._templateDocumentAtPath(userFolder() + QStringLiteral("/Missing.tiv6Template")));
    // The opened document is kept, and its file is not rewritten by resizing.
    EXPECT_EQ(c._templateDocumentAtPath(path), c._templateDocumentAtPath(path));
    // Lets pending events run first, so a write that was put off would have reached the file
    // before it is read again.
    TSTestSupport::processEventsFor(50);
    // A separate document is read here, because the one the controller keeps would show its state
    // in memory and not what is on disk.
    auto reread = std::make_shared<TSTemplateDocument>();
    TSError error;
    ASSERT_TRUE(reread->readFromURL(path, TSTemplateDocumentType, &error));
    EXPECT_EQ(reread->width(), 1920);

    // blankSlide hands out a new copy every time.
    auto a = c.blankSlide();
    auto b = c.blankSlide();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // A change to one copy must not reach the slide that later copies are made from.
    a->setLabel(QStringLiteral("changed"));
    EXPECT_NE(c.blankSlide()->label(), QStringLiteral("changed"));
    EXPECT_TRUE(c.emptySlide()->displayElements().isEmpty());

    // Thumbnails: 80 points wide in the output's aspect; none without an output.
    TSDisplaySettingsController::sharedController().setOutputWidth(1920);
    TSDisplaySettingsController::sharedController().setOutputHeight(1080);
    // The height follows from the output: 80 * 1080 / 1920 = 45. A null slide still gives an image
    // of that size.
    EXPECT_EQ(c.thumbnailForSlide(slide).size(), QSize(80, 45));
    EXPECT_EQ(c.thumbnailForSlide(nullptr).size(), QSize(80, 45));
    // With a zero size there is no aspect to compute a height from, and the result is a null
    // image.
    TSDisplaySettingsController::sharedController().setOutputWidth(0);
    TSDisplaySettingsController::sharedController().setOutputHeight(0);
    EXPECT_TRUE(c.thumbnailForSlide(slide).isNull());
    TSDisplaySettingsController::sharedController().setOutputWidth(1920);
    TSDisplaySettingsController::sharedController().setOutputHeight(1080);
}

TEST_F(TemplateControllerTest, MenusListTemplatesAndRememberTheChoicePerPurpose)
{
    auto& c = controller();
    ASSERT_TRUE(QDir().mkpath(userFolder()));
    const QString two = userFolder() + QStringLiteral("/Two.tiv6Template");
    // The slides without a label appear in the menu by position, as "Template 1" and "Template 2";
    // the third shows its own label.
    writeTemplate(two, {slideWithText(QString(), QString()), slideWithText(QString(), QString()),
                        slideWithText(QStringLiteral("Named"), QStringLiteral("x"))});
    // Run after the file is written, so that the menus take it in.
    c.generateAllMenus();
    // No selection stored: the default file with slide 0 becomes the choice.
    const QVariantMap stored =
        TSUserDefaults::standardUserDefaults().dictionaryForKey(QStringLiteral("TSLastSelectedPresentationDocumentTemplate"));
    EXPECT_EQ(stored.value(QStringLiteral("filePath")).toString(), c.defaultTemplatePath());
    EXPECT_EQ(stored.value(QStringLiteral("slideIndex")).toLongLong(), 0);

    QMenu* menu = c.contextualMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->property("templateMenu").toBool());
    EXPECT_EQ(topTitles(menu), (QStringList{"Template", "Default", "Two", L("TS_NEW_TEMPLATE"), "Export Templates…"}));
    QMenu* sub = submenuNamed(menu, QStringLiteral("Two"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->property("templatePath").toString(), two);
    EXPECT_EQ(topTitles(sub), (QStringList{"Template 1", "Template 2", "Named", L("TS_EDIT_TEMPLATE_GROUP"), L("TS_REMOVE_TEMPLATE_GROUP")}));
    // The slide items carry their indexes 0 to 2. The remove item carries 3, one past the last
    // slide, so it cannot be mistaken for a slide.
    EXPECT_EQ(itemNamed(sub, L("TS_REMOVE_TEMPLATE_GROUP"))->data().toInt(), 3);
    EXPECT_EQ(itemNamed(sub, QStringLiteral("Named"))->data().toInt(), 2);
    // The stored choice: its template mixed, its slide on.
    EXPECT_EQ(itemNamed(menu, QStringLiteral("Default"))->property("state").toString(), QStringLiteral("mixed"));
    EXPECT_EQ(itemNamed(menu, QStringLiteral("Two"))->property("state").toString(), QStringLiteral("off"));
    // Default templates carry no editing items.
    EXPECT_FALSE(itemNamed(submenuNamed(menu, QStringLiteral("Default")), L("TS_EDIT_TEMPLATE_GROUP")));
    ASSERT_TRUE(c.contextualMenuItem());
    EXPECT_EQ(c.contextualMenuItem()->text(), QStringLiteral("Templates"));
    EXPECT_EQ(c.contextualMenuItem()->menu(), menu);

    // Choosing slide 2 of "Two" for a presentation, from a pop-up image view of kind 0.
    TSPopUpImageView view;
    view.setProperty("tag", 3);
    QMenu* forNewFile = c.menuForEvent(nullptr, &view);
    // The fallbacks keep the test independent of whether the application is active on the machine
    // that runs it.
    if (!forNewFile) // an inactive application is activated first
        forNewFile = c.menuForEvent(nullptr, &view);
    if (!forNewFile)
        forNewFile = c.contextualMenuForNewFile();
    // The kind on the menu decides which stored choice a triggered item writes: 0 for the
    // presentation, 1 for the Bible and 7 for an alternative slide further down.
    forNewFile->setProperty("kind", 0);
    itemNamed(submenuNamed(forNewFile, QStringLiteral("Two")), QStringLiteral("Named"))->trigger();
    EXPECT_EQ(c.documentTemplateName(), QStringLiteral("Two"));
    EXPECT_EQ(c.userDefaultTemplateSlide()->stringFromAllText(), QStringLiteral("x"));
    // The menu is fetched again and not read through the earlier pointers, so the check holds
    // whether the menu was updated in place or built anew.
    EXPECT_EQ(itemNamed(c.contextualMenu(), QStringLiteral("Two"))->property("state").toString(), QStringLiteral("mixed"));
    EXPECT_EQ(itemNamed(submenuNamed(c.contextualMenu(), QStringLiteral("Two")), QStringLiteral("Named"))->property("state").toString(),
              QStringLiteral("on"));

    // Storing index NotFound keeps the previous choice.
    c.storeSelection(QStringLiteral("TSLastSelectedPresentationDocumentTemplate"), two, TSTemplateController::NotFound);
    // Index 2 is the slide "Named" chosen above. Neither half of the stored pair may change when
    // the index is not valid.
    EXPECT_EQ(c.storedIndexForKind(0), 2);
    EXPECT_EQ(c.storedPathForKind(0), two);

    // A Bible template slide without text is refused with an alert; the choice stays.
    forNewFile->setProperty("kind", 1);
    // The alert blocks trigger() until it is closed, so the script must be running before the item
    // is triggered.
    ModalScript script;
    QString shown;
    script.then(QStringLiteral("TSTemplateAlert"), [&](QWidget* w) {
        shown = messageOf(w);
        pressFirstButton(w);
    });
    script.start();
    itemNamed(submenuNamed(forNewFile, QStringLiteral("Two")), QStringLiteral("Template 1"))->trigger();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(shown, L("TS_INVALID_BIBLE_TEMPLATE_TITLE"));
    // The refusal comes before anything is stored: the Bible key is still empty, not set to the
    // refused slide.
    EXPECT_TRUE(c.storedPathForKind(1).isEmpty());
    // One with text is taken for the Bible purpose.
    itemNamed(submenuNamed(forNewFile, QStringLiteral("Two")), QStringLiteral("Named"))->trigger();
    EXPECT_EQ(c.storedPathForKind(1), two);
    EXPECT_EQ(c.bibleTemplateName(), QStringLiteral("Two"));
    EXPECT_EQ(c.storedIndexForKind(0), 2) << "the presentation choice is its own";

    // Alternative slide templates: the "None" item clears the choice.
    c.storeAlternativeTemplate(2, two, 1);
    // Alternative slot 2 is read back as kind 7. Slide 1 has no text and is accepted, so the text
    // rule of the Bible purpose does not apply here.
    EXPECT_EQ(c.storedPathForKind(7), two);
    TSPopUpImageView alternative;
    alternative.setProperty("tag", 7);
    // This menu belongs to the caller and is deleted below, unlike the ones from contextualMenu(),
    // which the controller keeps.
    QMenu* alt = c.contextualMenuForMultiScreenAlternativeTarget(&c);
    alt->setProperty("kind", 7);
    itemNamed(alt, L("TS_NONE"))->trigger();
    EXPECT_TRUE(c.storedPathForKind(7).isEmpty());
    EXPECT_EQ(c.alternativeSlideTemplateName(2), QStringLiteral("No Template"));
    delete alt;
    // Items of the menu titled "Template" name no template: nothing fills its path list.
    EXPECT_FALSE(c.templateSlideForMenuItem(itemNamed(c.contextualMenu(), QStringLiteral("Template"))));
}

TEST_F(TemplateControllerTest, NewDocumentSheetShowsAndChoosesTheDocumentTemplate)
{
    auto& c = controller();
    ASSERT_TRUE(QDir().mkpath(userFolder()));
    const QString red = userFolder() + QStringLiteral("/Red.tiv6Template");
    // No text, so nothing covers the colour in the middle of the thumbnail, where the pixel is
    // checked later.
    auto slide = slideWithText(QStringLiteral("Red"), QString());
    slide->setBackgroundColor(QColor(255, 0, 0));
    slide->setDrawingBackgroundColor(true);
    writeTemplate(red, {slideWithText(QString(), QString()), slide});
    c.generateAllMenus();
    ASSERT_EQ(c.storedPathForKind(0), c.defaultTemplatePath());

    // A new sheet shows the chosen template's thumbnail.
    TSTivNewFileViewController sheet;
    TSPopUpImageView* view = sheet.imageView();
    const QImage before = c.documentTemplateImage();
    // Two null images compare equal, so without this check the comparison with the view would
    // prove nothing.
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(view->image(), before);

    // A click on the image opens the controller's menu for new files.
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    const QPoint middle = view->rect().center();
    // The click returns with the menu still open, so no ModalScript is needed and the test can
    // work on the menu directly.
    QTest::mouseClick(view, Qt::LeftButton, {}, middle);
    if (!view->shownMenu()) // an inactive application is activated by the first click
        QTest::mouseClick(view, Qt::LeftButton, {}, middle);
    QMenu* menu = view->shownMenu();
    ASSERT_TRUE(menu);
    // It must be the very menu the controller hands out, as that one's items are wired to store
    // the choice.
    EXPECT_EQ(menu, c.contextualMenuForNewFile());
    EXPECT_TRUE(menu->isVisible());

    // Choosing slide "Red" makes it the document template; the open sheet follows.
    QMenu* sub = submenuNamed(menu, QStringLiteral("Red"));
    ASSERT_TRUE(sub);
    itemNamed(sub, QStringLiteral("Red"))->trigger();
    // Triggering the action from code does not close the pop-up the way a click on it would, so it
    // is hidden by hand.
    menu->hide();
    EXPECT_EQ(c.documentTemplateName(), QStringLiteral("Red"));
    EXPECT_EQ(c.storedPathForKind(0), red);
    // "Red" is the second slide of the file, hence index 1.
    EXPECT_EQ(c.storedIndexForKind(0), 1);
    // Read from the sheet that was already open and without touching it, so a new image here means
    // the sheet followed the choice.
    const QImage after = view->image();
    EXPECT_EQ(after, c.documentTemplateImage());
    EXPECT_NE(after, before);
    // The slide is pure red. The limits leave room for small changes from scaling and drawing but
    // still rule out a white or grey centre.
    const QColor centre = after.pixelColor(after.width() / 2, after.height() / 2);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);

    // Without a stored choice the defaults give the blank slide; the sheet follows.
    c.removeSelection(QStringLiteral("TSLastSelectedPresentationDocumentTemplate"));
    // The stored choice has to be removed before this call; otherwise the template "Red" would
    // still be there to be picked up.
    c.resetDefaults();
    EXPECT_EQ(view->image(), c.documentTemplateImage());
    EXPECT_NE(view->image(), after);
    // Each use starts from the current image.
    sheet.resetUI();
    EXPECT_EQ(view->image(), c.documentTemplateImage());
    sheet.hide();
}

TEST_F(TemplateControllerTest, SavingANewTemplateThroughTheSaveWindow)
{
    auto& c = controller();
    c.generateAllMenus();
    // Holds addresses, not copies, so the test can check that the notification carries the same
    // document object the controller keeps.
    QList<const void*> edited;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSEditTemplate"), nullptr, [&](const TSNotification& n) { edited.append(n.object); });
    // Found by object name, which is the untranslated key, so the lookup does not depend on the
    // language.
    QAction* newItem = c.contextualMenu()->findChild<QAction*>(QStringLiteral("TS_NEW_TEMPLATE"));
    ASSERT_TRUE(newItem);

    // The reserved name is refused and the window stays; then a name with a
    // slash is saved under a safe file name.
    ModalScript script;
    QString refusal;
    QString proposed;
    script.then(QStringLiteral("TSSaveTemplate"), [&](QWidget* w) {
        // Read before the field is overwritten, since this is the one moment the proposed name is
        // visible.
        proposed = w->findChild<QLineEdit*>(QStringLiteral("templateSaveTextField"))->text();
        w->findChild<QLineEdit*>(QStringLiteral("templateSaveTextField"))->setText(L("TS_DEFAULT"));
        // The refusal alert opens while this click is still running; the next step answers it from
        // inside the nested event loop.
        clickButton(w, QStringLiteral("saveButton"));
    });
    script.then(QStringLiteral("TSTemplateAlert"), [&](QWidget* w) {
        refusal = messageOf(w);
        pressFirstButton(w);
    });
    // The same window is matched a second time, which works because the refusal leaves it visible.
    script.then(QStringLiteral("TSSaveTemplate"), [&](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("templateSaveTextField"))->setText(QStringLiteral("Lower/Third"));
        clickButton(w, QStringLiteral("saveButton"));
    });
    script.start();
    // Returns after the save window has closed; all three steps run inside this call.
    newItem->trigger();
    ASSERT_TRUE(script.done()) << script.seen.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(proposed, L("TS_NEW_TEMPLATE"));
    EXPECT_EQ(refusal, L("TS_DO_NOT_USE_DEFAULT"));
    EXPECT_FALSE(QFileInfo::exists(userFolder() + QStringLiteral("/Default.tiv6Template")));
    // A slash would name a subfolder, so it is replaced by a hyphen: "Lower/Third" becomes
    // "Lower-Third.tiv6Template".
    const QString saved = userFolder() + QStringLiteral("/Lower-Third.tiv6Template");
    ASSERT_TRUE(QFileInfo::exists(saved));
    auto doc = std::make_shared<TSTemplateDocument>();
    TSError error;
    ASSERT_TRUE(doc->readFromURL(saved, TSTemplateDocumentType, &error));
    EXPECT_EQ(doc->countOfSlides(), 1);
    EXPECT_EQ(doc->width(), 1920);
    EXPECT_EQ(doc->height(), 1080);
    // The test does not call generateAllMenus() after saving, so the save itself must have
    // refreshed the menu.
    EXPECT_TRUE(topTitles(c.contextualMenu()).contains(QStringLiteral("Lower-Third")));
    ASSERT_EQ(edited.size(), 1) << "the new template opens for editing";
    // The identity matters: edits are made on the document the controller keeps, not on a second
    // one read from the same file.
    EXPECT_EQ(edited.first(), c._templateDocumentAtPath(saved).get());

    // Saving over it asks; cancel keeps the file as it is and closes the window.
    const QByteArray before = TSTestSupport::readFile(saved);
    ModalScript again;
    QStringList listed;
    QString question;
    again.then(QStringLiteral("TSSaveTemplate"), [&](QWidget* w) {
        auto* table = w->findChild<QTableWidget*>(QStringLiteral("templateTableView"));
        for (int r = 0; r < table->rowCount(); ++r)
            listed.append(table->item(r, 0)->text());
        table->selectRow(0); // fills the name field from the row
        clickButton(w, QStringLiteral("saveButton"));
    });
    again.then(QStringLiteral("TSTemplateAlert"), [&](QWidget* w) {
        question = messageOf(w);
        // The second button of this question is the one that cancels. One press ends both the
        // question and the save window, so no further step is queued.
        qobject_cast<QMessageBox*>(w)->buttons().value(1)->click();
    });
    again.start();
    c.contextualMenu()->findChild<QAction*>(QStringLiteral("TS_NEW_TEMPLATE"))->trigger();
    ASSERT_TRUE(again.done());
    EXPECT_EQ(listed, QStringList{"Lower-Third.tiv6Template"});
    EXPECT_TRUE(question.contains(QStringLiteral("Lower-Third.tiv6Template"))) << question.toStdString();
    EXPECT_EQ(TSTestSupport::readFile(saved), before);
    EXPECT_FALSE(c.saveTemplateWindow()->isVisible());
}

TEST_F(TemplateControllerTest, WritingBackAnEditedTemplateKeepsTheOpenDocumentsCues)
{
    auto& c = controller();
    ASSERT_TRUE(QDir().mkpath(userFolder()));
    const QString path = userFolder() + QStringLiteral("/Edited.tiv6Template");
    writeTemplate(path, {slideWithText(QStringLiteral("A"), QStringLiteral("Text"))});
    // This is the controller's kept document, so the changes below are made in memory first and
    // reach the file through saveChangesToTemplateFromDocument().
    auto doc = c._templateDocumentAtPath(path);
    ASSERT_TRUE(doc);
    auto cue = TSClearCue::cueWithAction(1);
    doc->objectInSlidesAtIndex(0)->addCue(cue);
    doc->objectInSlidesAtIndex(0)->setLabel(QStringLiteral("A2"));
    c.saveChangesToTemplateFromDocument(doc);
    // Cues are left out of the file but must not be stripped from the document in use, so the
    // removal has to happen on copies of the slides.
    EXPECT_EQ(doc->objectInSlidesAtIndex(0)->cues().size(), 1) << "the open document keeps its cues";
    auto back = std::make_shared<TSTemplateDocument>();
    TSError error;
    ASSERT_TRUE(back->readFromURL(path, TSTemplateDocumentType, &error));
    ASSERT_EQ(back->countOfSlides(), 1);
    EXPECT_EQ(back->objectInSlidesAtIndex(0)->label(), QStringLiteral("A2"));
    EXPECT_TRUE(back->objectInSlidesAtIndex(0)->cues().isEmpty());
    // The text element was made without this mark, yet it is marked as coming from the template
    // once the written file is read back.
    EXPECT_TRUE(back->objectInSlidesAtIndex(0)->allTextElements().first()->isFromTemplate());
    EXPECT_TRUE(TSTestSupport::readFile(path).startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>"));
}

TEST_F(TemplateControllerTest, RemovingMovesTheFileToTheTrash)
{
    auto& c = controller();
    ASSERT_TRUE(QDir().mkpath(userFolder()));
    const QString path = userFolder() + QStringLiteral("/Gone.tiv6Template");
    writeTemplate(path, {slideWithText(QStringLiteral("A"), QString())});
    c.generateAllMenus();
    QMenu* sub = submenuNamed(c.contextualMenu(), QStringLiteral("Gone"));
    ASSERT_TRUE(sub);
    // No script is running, so removal has to finish without asking; a question here would block
    // the test.
    itemNamed(sub, L("TS_REMOVE_TEMPLATE_GROUP"))->trigger();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(topTitles(c.contextualMenu()).contains(QStringLiteral("Gone")));
    // A second file of the same name goes to the trash beside the first.
    writeTemplate(path, {slideWithText(QStringLiteral("B"), QString())});
    // The file was written behind the controller's back, so the menus are built again, and the
    // submenu is looked up anew instead of through the old pointer.
    c.generateAllMenus();
    itemNamed(submenuNamed(c.contextualMenu(), QStringLiteral("Gone")), L("TS_REMOVE_TEMPLATE_GROUP"))->trigger();
    EXPECT_FALSE(QFileInfo::exists(path));
    // The pattern ends in a wildcard because the second file needs a different name beside the
    // first. Any other entry starting with "Gone" would count too, so the trash must hold none
    // before the test.
    const QStringList trashed = QDir(TSPaths::dataHome() + QStringLiteral("/Trash/files")).entryList({QStringLiteral("Gone*")});
    EXPECT_EQ(trashed.size(), 2) << trashed.join(QLatin1Char(',')).toStdString();
}

TEST_F(TemplateControllerTest, ExportWritesOneBundleWithTheMediaOnceAndReplacesAnOldOne)
{
    auto& c = controller();
    ASSERT_TRUE(QDir().mkpath(userFolder()));
    // Two templates sharing one image at an absolute path, one also naming a
    // path that climbs out of its folder.
    const QString image = m_root.filePath(QStringLiteral("Media/Logo.png"));
    // The content is no real picture. The export only has to carry the file along, so any bytes
    // will do.
    ASSERT_TRUE(TSTestSupport::writeFile(image, "png"));
    auto withImage = [&](const QString& label, const QString& source) {
        auto slide = slideWithText(label, QString());
        auto element = std::make_shared<TSImageElement>();
        element->setSource(QUrl::fromLocalFile(source));
        slide->addElement(element);
        return slide;
    };
    const QString first = userFolder() + QStringLiteral("/First.tiv6Template");
    const QString second = userFolder() + QStringLiteral("/Second.tiv6Template");
    writeTemplate(first, {withImage(QStringLiteral("A"), image)});
    // The same image again, named by a path that climbs above the root first.
    const QString climbing = QStringLiteral("/../../../../../../../../..") + image;
    // Together the two templates name the same file three times, in two spellings. Going up from
    // the root stays at the root, so the climbing path ends at the same image.
    writeTemplate(second, {withImage(QStringLiteral("B"), image), withImage(QStringLiteral("C"), climbing)});
    ASSERT_TRUE(c._templateDocumentAtPath(first)->attachedMediaPaths().contains(image));
    c.generateAllMenus();

    const QString out = m_root.filePath(QStringLiteral("Out.tiv6TemplateBundle"));
    // The old content has a known value, so the test can tell an untouched file from a replaced
    // one.
    ASSERT_TRUE(TSTestSupport::writeFile(out, "old bundle"));
    // Runs one export with the named rows checked and returns whether the save panel appeared.
    // With expectPanel false, the window is cancelled after the export click.
    auto exportChecked = [&](const QStringList& names, bool expectPanel) {
        ModalScript script;
        bool panelShown = false;
        script.then(QStringLiteral("TSExportTemplate"), [&](QWidget* w) {
            auto* table = w->findChild<QTableWidget*>(QStringLiteral("exportTableView"));
            for (int r = 0; r < table->rowCount(); ++r)
                if (names.contains(table->item(r, 0)->text()))
                    table->item(r, 0)->setCheckState(Qt::Checked);
            clickButton(w, QStringLiteral("exportButton"));
            // With nothing checked the export window stays open, and without this click trigger()
            // would never return.
            if (!expectPanel)
                clickButton(w, QStringLiteral("cancelButton"));
        });
        if (expectPanel)
            script.then(QStringLiteral("TSTemplateBundleSavePanel"), [&](QWidget* w) {
                panelShown = true;
                auto* panel = qobject_cast<QFileDialog*>(w);
                // The folder is set before the name, because the name field holds a bare file name
                // that is taken relative to the current folder.
                panel->setDirectory(QFileInfo(out).absolutePath());
                // This field exists in Qt's own file dialog. If it is not found, the file is
                // selected through the dialog's public interface instead.
                if (auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(QFileInfo(out).fileName());
                else
                    panel->selectFile(out);
                // The slot is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(panel, "accept");
            });
        // The panel asks before it replaces the old bundle.
        if (expectPanel)
            script.then(QStringLiteral("QMessageBox"), [&](QWidget* w) {
                // This box has no object name the test knows, so the step is matched by its class
                // name.
                auto* box = qobject_cast<QMessageBox*>(w);
                box->button(QMessageBox::Yes)->click();
            });
        script.start();
        itemNamed(c.contextualMenu(), QStringLiteral("Export Templates…"))->trigger();
        EXPECT_TRUE(script.done()) << script.seen.join(QLatin1Char(',')).toStdString();
        return panelShown;
    };
    // Nothing checked: no save panel, nothing written.
    EXPECT_FALSE(exportChecked({}, false));
    EXPECT_EQ(TSTestSupport::readFile(out), QByteArray("old bundle"));

    EXPECT_TRUE(exportChecked({QStringLiteral("First.tiv6Template"), QStringLiteral("Second.tiv6Template")}, true));
    // The archive is written through a future, so trigger() may return before the file is
    // complete. Reading it without this wait could show the old bundle or a partial one.
    c.exportFuture().wait();
    // Media keep their full path below the bundle's folder: /tmp/x/Media/Logo.png becomes
    // Out/tmp/x/Media/Logo.png. The canonical path is used because the temporary folder may be
    // reached through a link.
    const QString imageInBundle = QStringLiteral("Out") + QFileInfo(image).canonicalFilePath();
    const QStringList listing = zipListing(out);
    EXPECT_NE(TSTestSupport::readFile(out), QByteArray("old bundle"));
    EXPECT_TRUE(listing.contains(QStringLiteral("Out/First.tiv6Template"))) << listing.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("Out/Second.tiv6Template")));
    // One entry for three references: the file must be recognised as the same one across templates
    // and across both spellings of its path.
    EXPECT_EQ(listing.count(imageInBundle), 1) << listing.join(QLatin1Char(' ')).toStdString();
    for (const QString& name : listing)
        EXPECT_FALSE(name.contains(QStringLiteral(".."))) << name.toStdString();
    // The filtered list is as long as the full one just when each entry starts with "Out/", so
    // unpacking creates a single folder.
    EXPECT_EQ(listing.size(), listing.filter(QRegularExpression(QStringLiteral("^Out/"))).size());
}

TEST_F(TemplateControllerTest, InstallingTheShippedTemplatesKeepsWhatIsThere)
{
    auto& c = controller();
    // Shipped templates go below the support folder, apart from the user's own folder that the
    // other tests write to.
    const QString templates = support + QStringLiteral("/Templates");
    ASSERT_TRUE(QDir().mkpath(templates));
    // A template of a shipped name that the user changed stays as it is.
    ASSERT_TRUE(TSTestSupport::writeFile(templates + QStringLiteral("/Title.tiv6Template"), "mine"));
    // The flag records that the installation was done. It is cleared so that the call below starts
    // as on a first run, and it must be set again afterwards.
    TSUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("TSDefaultTempaltesInstalled"));
    c._installDefaultTemplates();
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("TSDefaultTempaltesInstalled")));
    EXPECT_EQ(TSTestSupport::readFile(templates + QStringLiteral("/Title.tiv6Template")), QByteArray("mine"));
    // One file that is already there does not stop the rest: the missing templates are still added
    // beside it.
    EXPECT_TRUE(QFileInfo::exists(templates + QStringLiteral("/Lower Third.tiv6Template")));
    EXPECT_TRUE(QFileInfo::exists(support + QStringLiteral("/Template Images/Backdrop.png")));
    // The images go into a folder beside Templates, not inside it.
    EXPECT_FALSE(QFileInfo::exists(templates + QStringLiteral("/Template Images")));
    QFile::Permissions perms = QFileInfo(support + QStringLiteral("/Template Images")).permissions();
    // The installed folder must not be writable by other users of the machine.
    EXPECT_FALSE(perms & QFileDevice::WriteOther);
    auto doc = std::make_shared<TSTemplateDocument>();
    TSError error;
    // Existence alone would also hold for a cut-off copy, so one installed file is opened as a
    // real template document.
    EXPECT_TRUE(doc->readFromURL(templates + QStringLiteral("/Lower Third.tiv6Template"), TSTemplateDocumentType, &error));
}
