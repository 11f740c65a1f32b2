// Templates as a new user meets them: the program starts on an empty support
// folder, installs the shipped templates, and the toolbar's template menu
// saves, exports and removes templates.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include "TSAppTestSupport.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSImageElement.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSTemplateController.h"
#include "TSTemplateDocument.h"
#include "TSTestSupport.h"
#include "TivWindowController.h"

namespace {

// Acts on modal windows by object name as they show, one after the other.
class Script {
public:
    // Steps run strictly in the order they are added. The name is compared with a window's object
    // name and also with its class name, so a window without an object name can still be
    // addressed.
    void then(const QString& name, std::function<void(QWidget*)> step) { m_steps.append({name, std::move(step)}); }
    // Call this before the action that opens the first window: a modal window holds its caller
    // until it closes, and only a timer already running can fire inside that window's event loop.
    void start()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_steps.isEmpty())
                return m_timer.stop();

            // Only the first waiting step is compared, so a window that belongs to a later step is
            // left alone until its turn comes.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && (w->objectName() == m_steps.first().first
                                       || m_steps.first().first == QLatin1String(w->metaObject()->className()))) {
                    // The step leaves the list before it runs. Further ticks during a step's own
                    // nested event loop therefore look for the next window and cannot run the same
                    // step twice.
                    auto step = m_steps.takeFirst();
                    // Running the step from its own event loop turn lets this timeout handler
                    // return first, even when the step opens another modal window. With w as
                    // context, the step is dropped if the window is destroyed before then.
                    QTimer::singleShot(0, w, [step, w] { step.second(w); });
                    return;
                }
        });
        m_timer.start();
    }
    // True once the last step has been handed to its window; a window that never showed leaves its
    // step in the list.
    bool done() const { return m_steps.isEmpty(); }

private:
    QList<QPair<QString, std::function<void(QWidget*)>>> m_steps;
    QTimer m_timer;
};

QStringList titles(QMenu* menu)
{
    QStringList list;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            list.append(a->text());
    return list;
}

// Exact match on the text, first one wins, nullptr when no action has it.
QAction* named(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

TEST(TSTemplatesEndToEnd, SaveExportAndRemoveFromTheToolbarMenu)
{
    resetAppState();
    auto& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSDisplaySettingsController::sharedController().setOutputWidth(1920);
    TSDisplaySettingsController::sharedController().setOutputHeight(1080);
    // Declared before the delegate, which is given its address, so it is destroyed after it.
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());

    // Start-up installed the shipped templates.
    const QString support = TSPaths::expandTildeInPath(defaults.stringForKey(QStringLiteral("TivAppSupport")));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("TSDefaultTempaltesInstalled")));
    EXPECT_TRUE(QFileInfo::exists(support + QStringLiteral("/Templates/Lower Third.tiv6Template")));
    EXPECT_TRUE(QFileInfo::exists(support + QStringLiteral("/Template Images/Backdrop.png")));

    // The toolbar item opens the template menu.
    QAction* item = delegate.windowController()->toolbarItem(QStringLiteral("TSTemplate"));
    ASSERT_TRUE(item && item->isEnabled() && item->menu());
    auto* button = qobject_cast<QToolButton*>(delegate.windowController()->toolBar()->widgetForAction(item));
    ASSERT_TRUE(button);
    // With InstantPopup a plain click opens the menu, without a press-and-hold or a separate
    // arrow.
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);

    Script save;
    save.then(QStringLiteral("TSSaveTemplate"), [](QWidget* w) {
        // A slash would split the file name into a folder and a file, so the saved name is
        // expected to carry a dash instead: Lower/Third becomes Lower-Third.
        w->findChild<QLineEdit*>(QStringLiteral("templateSaveTextField"))->setText(QStringLiteral("Lower/Third"));
        w->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    });
    save.start();
    item->menu()->findChild<QAction*>(QStringLiteral("TS_NEW_TEMPLATE"))->trigger();
    ASSERT_TRUE(save.done());
    const QString folder = TSPaths::expandTildeInPath(delegate.userDataPath()) + QStringLiteral("/Templates");
    const QString saved = folder + QStringLiteral("/Lower-Third.tiv6Template");
    ASSERT_TRUE(QFileInfo::exists(saved));
    // Reading the file into a fresh document makes the slide count and size below come from disk.
    auto doc = std::make_shared<TSTemplateDocument>();
    TSError error;
    ASSERT_TRUE(doc->readFromURL(saved, TSTemplateDocumentType, &error));
    EXPECT_EQ(doc->countOfSlides(), 1);
    EXPECT_EQ(QSize(int(doc->width()), int(doc->height())), QSize(1920, 1080));
    EXPECT_TRUE(titles(item->menu()).contains(QStringLiteral("Lower-Third")));

    // A second template whose slide shows an image at an absolute path.
    QTemporaryDir media;
    const QString image = media.filePath(QStringLiteral("Pictures/Crest.png"));
    // The content is just three letters, not a decodable picture; the export check below looks
    // only at the file's path.
    ASSERT_TRUE(TSTestSupport::writeFile(image, "png"));
    auto second = std::make_shared<TSTemplateDocument>();
    second->undoManager()->disableUndoRegistration();
    second->setWidth(1920);
    second->setHeight(1080);
    auto slide = std::make_shared<TSDisplaySlide>();
    auto element = std::make_shared<TSImageElement>();
    element->setSource(QUrl::fromLocalFile(image));
    slide->addElement(element);
    second->setSlides({slide});
    ASSERT_TRUE(second->writeToURL(folder + QStringLiteral("/Crest.tiv6Template"), TSTemplateDocumentType, &error));
    // The file was written straight into the folder, so the menu learns of it from this
    // notification. No event loop runs before the next check, which needs the new title at once.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSNewTemplatesAvailableNotification"));
    ASSERT_TRUE(titles(item->menu()).contains(QStringLiteral("Crest")));

    // Export both.
    const QString out = media.filePath(QStringLiteral("Out.tiv6TemplateBundle"));
    Script exporting;
    exporting.then(QStringLiteral("TSExportTemplate"), [](QWidget* w) {
        auto* table = w->findChild<QTableWidget*>(QStringLiteral("exportTableView"));
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0)->text() == QLatin1String("Lower-Third.tiv6Template")
                || table->item(r, 0)->text() == QLatin1String("Crest.tiv6Template"))
                table->item(r, 0)->setCheckState(Qt::Checked);
        w->findChild<QPushButton*>(QStringLiteral("exportButton"))->click();
    });
    exporting.then(QStringLiteral("TSTemplateBundleSavePanel"), [out](QWidget* w) {
        auto* panel = qobject_cast<QFileDialog*>(w);
        panel->setDirectory(QFileInfo(out).absolutePath());
        panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(out).fileName());
        // QFileDialog's accept is a protected slot, so it is invoked by name through the
        // meta-object.
        QMetaObject::invokeMethod(panel, "accept");
    });
    exporting.start();
    named(item->menu(), QStringLiteral("Export Templates…"))->trigger();
    ASSERT_TRUE(exporting.done());
    // The export may still be running after its windows have closed; the archive is listed only
    // once the future has finished.
    TSTemplateController::sharedTemplateController().exportFuture().wait();
    QProcess unzip;
    // -Z1 prints bare entry names, one per line.
    unzip.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-Z1"), out});
    ASSERT_TRUE(unzip.waitForFinished());
    const QStringList listing = QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(listing.contains(QStringLiteral("Out/Lower-Third.tiv6Template"))) << listing.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("Out/Crest.tiv6Template")));
    // The image is stored once, under the bundle's folder plus its full path:
    // /tmp/a/Pictures/Crest.png becomes Out/tmp/a/Pictures/Crest.png. The canonical path resolves
    // any symbolic links in the temporary folder's location.
    EXPECT_EQ(listing.count(QStringLiteral("Out") + QFileInfo(image).canonicalFilePath()), 1);

    // Remove "Lower-Third": into the trash, out of the menu.
    QMenu* lowerThird = nullptr;
    for (QAction* a : item->menu()->actions())
        if (a->menu() && a->text() == QLatin1String("Lower-Third"))
            lowerThird = a->menu();
    ASSERT_TRUE(lowerThird);
    // The label is looked up by the same key as the translation, so the match does not depend on
    // its wording.
    named(lowerThird, TSLocalizedString(QStringLiteral("TS_REMOVE_TEMPLATE_GROUP"), QString(), QString()))->trigger();
    EXPECT_FALSE(QFileInfo::exists(saved));
    EXPECT_FALSE(titles(item->menu()).contains(QStringLiteral("Lower-Third")));
    // The wildcard also accepts a trashed file whose name was given a suffix.
    EXPECT_FALSE(QDir(TSPaths::dataHome() + QStringLiteral("/Trash/files")).entryList({QStringLiteral("Lower-Third*")}).isEmpty());
    delegate.applicationWillTerminate();
}
