#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "TSModuleViewController.h"
#include "TSUserDefaults.h"

namespace {
class Host : public TSModuleHost {
public:
    explicit Host(QWidget* area) : m_area(area) {}
    void showModuleInMainWindow(TSModuleViewController* module) override { docked = module; module->setIsOpen(true); }
    void returnToSavedPreviousViewType() override { ++returns; }
    void showPresenter() override { ++presenters; }
    QWidget* moduleAttachmentArea() const override { return m_area; }
    QWidget* m_area;
    TSModuleViewController* docked = nullptr;
    int returns = 0;
    int presenters = 0;
};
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
        module.showModule();
        EXPECT_FALSE(module.isOpen());
        module.showModule();
        EXPECT_TRUE(module.isOpen());

        // Closed by its close box: open until 2 s later, unless opened again.
        ClockModule other(&host, QStringLiteral("Other"));
        ASSERT_TRUE(other.isWindowed()); // the class's key says detached
        other.showModule();
        ASSERT_TRUE(other.isOpen());
        other.detachedModuleWindow()->close();
        module.detachedModuleWindow()->close();
        module.showModule();
        module.showModule();
        EXPECT_TRUE(module.isOpen());
        EXPECT_TRUE(other.isOpen());
        QTest::qWait(TSModuleViewController::closeDelayMs + 200);
        EXPECT_TRUE(module.isOpen());
        EXPECT_FALSE(other.isOpen());
    }
    ClockModule again(&host, QStringLiteral("TSClockController"));
    EXPECT_TRUE(again.isWindowed());
    again.toggleWindowed();
    EXPECT_FALSE(defaults.boolForKey(again.inWindowKey()));
    EXPECT_TRUE(again.isOpen()); // shown attached again

    ClockModule docked(&host, QStringLiteral("TSSocialMediaController"), 6);
    docked.setShouldShowInSheet(false);
    docked.showModule();
    EXPECT_EQ(host.docked, &docked);
    docked.closeModule();
    EXPECT_EQ(host.returns, 1);
    EXPECT_FALSE(docked.isOpen());
}

#include "TSModuleViewControllerTest.moc"
