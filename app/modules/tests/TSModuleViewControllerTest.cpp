#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "TSEditorWindow.h"
#include "TSModuleViewController.h"
#include "TSUserDefaults.h"

namespace {
class Host : public TSModuleHost {
public:
    explicit Host(QWidget* area) : m_area(area) {}
    // Marks the module open itself, because showModule() leaves that to the host when docking.
    void showModuleInMainWindow(TSModuleViewController* module) override { docked = module; module->setIsOpen(true); }
    void returnToSavedPreviousViewType() override { ++returns; }
    void showPresenter() override { ++presenters; }
    QWidget* moduleAttachmentArea() const override { return m_area; }
    QWidget* m_area;
    TSModuleViewController* docked = nullptr;
    int returns = 0;
    int presenters = 0;
};
// Q_OBJECT gives the class its own name, and with it its own defaults keys.
class ClockModule : public TSModuleViewController {
    Q_OBJECT
public:
    using TSModuleViewController::TSModuleViewController;
};
} // namespace

TEST(TSModuleViewController, AttachedDetachedAndDocked)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setPersistentDomain({});
    QWidget area;
    area.resize(800, 600);
    area.show();
    Host host(&area);
    {
        ClockModule module(&host, QStringLiteral("TSClockController"));
        // This first question makes the module read its key and write the missing default, so it
        // has to come before the two checks of the stored value.
        EXPECT_FALSE(module.isWindowed());
        EXPECT_TRUE(defaults.objectForKey(module.inWindowKey()).isValid());
        EXPECT_FALSE(defaults.boolForKey(module.inWindowKey()));
        module.showModule(); // attached
        ASSERT_TRUE(module.sheetModuleWindow());
        EXPECT_EQ(module.sheetModuleWindow()->parentWidget(), &area);
        EXPECT_EQ(module.sheetModuleWindow()->y(), 0);
        EXPECT_EQ(module.sheetModuleWindow()->minimumSize(), QSize(360, 150));
        EXPECT_TRUE(module.isOpen());
        EXPECT_TRUE(defaults.boolForKey(module.popUpWindowKey()));
        module.showModule(); // open: closes
        EXPECT_FALSE(module.isOpen());
        EXPECT_FALSE(module.sheetModuleWindow()->isVisible());

        module.toggleWindowed(); // detached, sport screen back
        EXPECT_TRUE(module.isWindowed());
        EXPECT_EQ(host.presenters, 1);
        ASSERT_TRUE(module.detachedModuleWindow());
        EXPECT_TRUE(module.detachedModuleWindow()->isVisible());
        EXPECT_FALSE(module.closeButton()->isVisible());
        EXPECT_TRUE(defaults.boolForKey(module.inWindowKey()));
        // The panel is open and visible, so this call hides it and the next one shows it again.
        module.showModule();
        EXPECT_FALSE(module.isOpen());
        module.showModule();
        EXPECT_TRUE(module.isOpen());

        // Closed by its close box: open until 2 s later, unless opened again;
        // the next show shows it at once.
        ClockModule other(&host, QStringLiteral("Other"));
        ASSERT_TRUE(other.isWindowed()); // the class's key says detached
        other.showModule();
        ASSERT_TRUE(other.isOpen());
        // Both panels are closed but only one module is shown again. Its count goes from 5 to 7,
        // so its delayed close no longer matches; the other stays at 1 and is closed when the
        // delay ends.
        other.detachedModuleWindow()->close();
        module.detachedModuleWindow()->close();
        module.showModule();
        EXPECT_TRUE(module.isOpen());
        EXPECT_TRUE(module.detachedModuleWindow()->isVisible());
        EXPECT_TRUE(other.isOpen());
        // Waits 2200 ms with the event loop running, past the 2000 ms delay, so both timers have
        // fired before the checks.
        QTest::qWait(TSModuleViewController::closeDelayMs + 200);
        EXPECT_TRUE(module.isOpen());
        EXPECT_FALSE(other.isOpen());
    }
    // The earlier modules are gone, so the detached mode can only come from the stored key.
    ClockModule again(&host, QStringLiteral("TSClockController"));
    EXPECT_TRUE(again.isWindowed());
    again.toggleWindowed();
    EXPECT_FALSE(defaults.boolForKey(again.inWindowKey()));
    EXPECT_TRUE(again.isOpen()); // shown attached again

    // The toggle above stored false, so this module starts out not windowed and showModule()
    // reaches the docking branch.
    ClockModule docked(&host, QStringLiteral("TSSocialMediaController"), 6);
    docked.setShouldShowInSheet(false);
    docked.showModule();
    EXPECT_EQ(host.docked, &docked);
    docked.closeModule();
    EXPECT_EQ(host.returns, 1);
    EXPECT_FALSE(docked.isOpen());
}

#include "TSModuleViewControllerTest.moc"

// Closed with its own button and shown again, the attached module is the same
// view in a new sheet (the old one went without taking the view along).
TEST(TSModuleViewController, ClosedWithItsButtonItAttachesAgain)
{
    TSUserDefaults::standardUserDefaults().setPersistentDomain({});
    QWidget area;
    area.resize(800, 600);
    area.show();
    Host host(&area);
    ClockModule module(&host, QStringLiteral("TSClockController"));
    // The first round has no old sheet; the second and third must replace a hidden one that still
    // holds the view.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        module.showModule();
        ASSERT_TRUE(module.isOpen());
        ASSERT_TRUE(module.sheetModuleWindow());
        EXPECT_TRUE(module.sheetModuleWindow()->isVisible());
        ASSERT_TRUE(module.closeButton());
        // The button belongs to the view, so finding it inside the new sheet shows that the view
        // was moved over and not deleted with the old one.
        EXPECT_TRUE(module.sheetModuleWindow()->isAncestorOf(module.closeButton()));
        module.closeButton()->click();
        EXPECT_FALSE(module.isOpen());
    }
}

// The attached sheet is the module's own sheet window: a 10-point drag in its
// resize corner widens it by 15 and keeps it centred on the main window.
TEST(TSModuleViewController, SheetResizesFromItsCorner)
{
    TSUserDefaults::standardUserDefaults().setPersistentDomain({});
    QWidget area;
    area.resize(800, 600);
    area.show();
    Host host(&area);
    ClockModule module(&host, QStringLiteral("TSClockController"));
    // A size above the 360 by 150 minimum is used as it is: 400 wide in 800 puts the sheet at x =
    // 200, with its centre at 400.
    module.view()->resize(400, 300);
    module.showModule();
    auto* sheet = qobject_cast<TSEditorWindow*>(module.sheetModuleWindow());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    const QRect before = sheet->geometry();
    EXPECT_EQ(before.x() + before.width() / 2, 400);
    // The grip lies above the module's view, in the corner.
    QWidget* grip = sheet->childAt(sheet->width() - 5, sheet->height() - 5);
    // Holds only because attach() raises the grip after adding the view, which would otherwise
    // cover it.
    ASSERT_EQ(grip, sheet->dragView());
    const QPoint press(15, 15);
    QTest::mousePress(grip, Qt::LeftButton, {}, press);
    // Built by hand so that the event carries the left button as held down during the move.
    QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(10, 0)), grip->mapToGlobal(QPointF(press + QPoint(10, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, press + QPoint(10, 0));
    EXPECT_EQ(sheet->width(), before.width() + 15);
    EXPECT_EQ(sheet->height(), before.height());
    EXPECT_EQ(sheet->y(), 0);
    // A width of 415 would need x = 192.5 to be exactly centred, so whole pixels leave half a
    // pixel of error and the check allows 1.
    EXPECT_NEAR(sheet->x() + sheet->width() / 2.0, 400, 1);
    module.closeModule();
}
