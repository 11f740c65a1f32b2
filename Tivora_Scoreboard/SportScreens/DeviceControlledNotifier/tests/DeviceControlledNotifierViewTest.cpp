#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QScreen>
#include <QTest>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "DeviceControlledNotifierView.h"
#include "TSUserDefaults.h"

namespace {

struct Options : SportsDeviceViewOptionsProtocol {
    QMap<QString, QString> options;
    int asked = 0;
    QMap<QString, QString> getDeviceRelinquishOptions() override
    {
        ++asked;
        return options;
    }
};

QColor noticeColor(DeviceControlledNotifierView& notifier)
{
    return notifier.deviceControlledNotifierTextField()->palette().color(QPalette::Window);
}

} // namespace

TEST(DeviceControlledNotifierView, PopoverWithoutOptionsOrDelegate)
{
    DeviceControlledNotifierView none;
    none.view();
    EXPECT_TRUE(none.messageTextField()->text().isEmpty());
    EXPECT_TRUE(none.optionCheckBoxes().isEmpty());

    Options empty;
    DeviceControlledNotifierView notifier;
    notifier.setDelegate(&empty);
    notifier.view();
    EXPECT_EQ(empty.asked, 1);
    EXPECT_EQ(notifier.messageTextField()->text(), QStringLiteral("No options for this Controller"));
    EXPECT_TRUE(notifier.optionCheckBoxes().isEmpty());
}

TEST(DeviceControlledNotifierView, CheckboxesAreSortedAndBoundToTheirDefaults)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setBool(false, QStringLiteral("RelinquishBasketballScore"));
    defaults.setBool(true, QStringLiteral("RelinquishBasketballFouls"));
    Options delegate;
    delegate.options = {{QStringLiteral("Score"), QStringLiteral("RelinquishBasketballScore")},
                        {QStringLiteral("Bonus"), QStringLiteral("RelinquishBasketballBonus")},
                        {QStringLiteral("Fouls"), QStringLiteral("RelinquishBasketballFouls")}};
    DeviceControlledNotifierView notifier;
    notifier.setDelegate(&delegate);
    notifier.view();
    EXPECT_EQ(notifier.messageTextField()->text(),
              QStringLiteral("Check the options to relinquish control from the Controller"));
    const QList<QCheckBox*> boxes = notifier.optionCheckBoxes();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("Bonus"));
    EXPECT_EQ(boxes[1]->text(), QStringLiteral("Fouls"));
    EXPECT_EQ(boxes[2]->text(), QStringLiteral("Score"));
    EXPECT_GE(boxes[2]->minimumWidth(), 100);
    EXPECT_TRUE(boxes[1]->isChecked()) << "a box shows its default's current value";
    EXPECT_FALSE(boxes[2]->isChecked());

    boxes[2]->click();
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("RelinquishBasketballScore")));
    boxes[2]->click();
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("RelinquishBasketballScore")));
    // A change made elsewhere shows in the box.
    defaults.setBool(true, QStringLiteral("RelinquishBasketballBonus"));
    EXPECT_TRUE(boxes[0]->isChecked());
    defaults.setBool(false, QStringLiteral("RelinquishBasketballBonus"));
    defaults.setBool(false, QStringLiteral("RelinquishBasketballFouls"));
}

TEST(DeviceControlledNotifierView, NoticeNamesTheDeviceOnGreenAndTurnsRed)
{
    DeviceControlledNotifierView notifier;
    EXPECT_TRUE(notifier.isControlledByDevice());
    EXPECT_FALSE(notifier.controllerDeviceStoppedCommunicating());
    // Before the view exists only the value is kept.
    notifier.setControllerDeviceStoppedCommunicating(true);
    EXPECT_TRUE(notifier.controllerDeviceStoppedCommunicating());
    notifier.setDeviceLabel(QStringLiteral("AA8000"));

    QWidget* view = notifier.view();
    EXPECT_NE(noticeColor(notifier), DeviceControlledNotifierView::stoppedColor()) << "no colour before the next set";
    view->show();
    EXPECT_EQ(notifier.deviceControlledNotifierTextField()->text(), QStringLiteral("Controlled by AA8000"));

    notifier.setControllerDeviceStoppedCommunicating(false);
    EXPECT_EQ(noticeColor(notifier), QColor::fromRgbF(0, 0.5, 0, 1));
    notifier.setControllerDeviceStoppedCommunicating(true);
    EXPECT_EQ(noticeColor(notifier), DeviceControlledNotifierView::stoppedColor());

    notifier.setDeviceLabel(QStringLiteral("a Serial Device"));
    EXPECT_EQ(notifier.deviceControlledNotifierTextField()->text(), QStringLiteral("Controlled by a Serial Device"));
    notifier.setDeviceLabel(QString());
    EXPECT_EQ(notifier.deviceControlledNotifierTextField()->text(), QStringLiteral("Controlled by a Serial Device"))
        << "an absent label leaves the notice";
}

TEST(DeviceControlledNotifierView, EmptyLabelAtCreationAndOptionsButton)
{
    DeviceControlledNotifierView notifier;
    notifier.view()->show();
    EXPECT_EQ(notifier.deviceControlledNotifierTextField()->text(), QStringLiteral("Controlled by "));
    notifier.optionsButton()->click();
    EXPECT_TRUE(notifier.popover()->isVisible());
    notifier.popover()->hide();
}

// The options button at each corner of the screen: its popover opens next to
// it and stays wholly on the screen.
TEST(DeviceControlledNotifierView, TheOptionsPopoverStaysOnTheScreen)
{
    Options delegate;
    for (const char* name : {"Score", "Bonus", "Fouls", "Possession", "Period", "Timeouts", "Team Names"})
        delegate.options.insert(QString::fromLatin1(name), QStringLiteral("RelinquishTest") + QString::fromLatin1(name));
    DeviceControlledNotifierView notifier;
    notifier.setDelegate(&delegate);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(notifier.view());
    notifier.setDeviceLabel(QStringLiteral("AA8000"));
    window.show();
    const QRect screen = window.screen()->availableGeometry();
    window.adjustSize();
    for (const QPoint& corner : {screen.topLeft(), screen.topRight() - QPoint(window.width(), 0),
                                 screen.bottomLeft() - QPoint(0, window.height()),
                                 screen.bottomRight() - QPoint(window.width(), window.height())}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y()).toStdString());
        window.move(corner);
        QTest::qWait(5);
        QTest::mouseClick(notifier.optionsButton(), Qt::LeftButton);
        QFrame* popover = notifier.popover();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popover->isVisible(); }, 2000));
        EXPECT_TRUE(screen.contains(popover->geometry()))
            << popover->geometry().x() << "," << popover->geometry().y() << " " << popover->width() << "x" << popover->height();
        popover->hide();
    }
}
