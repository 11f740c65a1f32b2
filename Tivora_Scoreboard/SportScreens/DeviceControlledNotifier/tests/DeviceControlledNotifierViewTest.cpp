/*
 * Drives the notifier through its public outlets: a stub delegate supplies pairs of checkbox title
 * and default name, view() builds the popover from them, and the checks read back labels, palette
 * colours and boxes. The delegate has to be set before view(), because the options are asked for
 * while the view is built. The checkbox test works on the process-wide user defaults, so it sets
 * its own starting values and clears them at the end. The last two tests depend on real window
 * geometry, fonts and drawn pixels, so they let events run before they measure.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "DeviceControlledNotifierView.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

namespace {

// Stub delegate that counts how often it is asked. The notifier keeps a bare pointer to it, so
// each test declares it before the notifier and it is destroyed after it.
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
    // The label is null until view() has run, so callers build the view first.
    return notifier.deviceControlledNotifierTextField()->palette().color(QPalette::Window);
}

} // namespace

TEST(DeviceControlledNotifierView, PopoverWithoutOptionsOrDelegate)
{
    // No delegate and a delegate without options are different cases: the first leaves the message
    // empty, the second puts a sentence there.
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
    // Set before view(), since the boxes take their first checked state from the defaults: Fouls
    // starts checked, Score unchecked.
    auto& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setBool(false, QStringLiteral("RelinquishBasketballScore"));
    defaults.setBool(true, QStringLiteral("RelinquishBasketballFouls"));
    Options delegate;
    // Given as Score, Bonus, Fouls, but a QMap iterates by key, so the boxes come out as Bonus 0,
    // Fouls 1, Score 2.
    delegate.options = {{QStringLiteral("Score"), QStringLiteral("RelinquishBasketballScore")},
                        {QStringLiteral("Bonus"), QStringLiteral("RelinquishBasketballBonus")},
                        {QStringLiteral("Fouls"), QStringLiteral("RelinquishBasketballFouls")}};
    DeviceControlledNotifierView notifier;
    notifier.setDelegate(&delegate);
    notifier.view();
    EXPECT_EQ(notifier.messageTextField()->text(),
              QStringLiteral("Check the options to relinquish control from the Controller"));
    const QList<QCheckBox*> boxes = notifier.optionCheckBoxes();
    // An assertion that ends the test, because the lines below index the list up to 2.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("Bonus"));
    EXPECT_EQ(boxes[1]->text(), QStringLiteral("Fouls"));
    EXPECT_EQ(boxes[2]->text(), QStringLiteral("Score"));
    EXPECT_GE(boxes[2]->minimumWidth(), 100);
    EXPECT_TRUE(boxes[1]->isChecked()) << "a box shows its default's current value";
    EXPECT_FALSE(boxes[2]->isChecked());

    // The first click takes Score from false to true and the second back to false, which shows
    // that the box writes in both directions.
    boxes[2]->click();
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("RelinquishBasketballScore")));
    boxes[2]->click();
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("RelinquishBasketballScore")));
    // A change made elsewhere shows in the box.
    defaults.setBool(true, QStringLiteral("RelinquishBasketballBonus"));
    // No events are processed between the write and this check, so the box has to follow the
    // default within the setBool() call itself.
    EXPECT_TRUE(boxes[0]->isChecked());
    // Bonus and Fouls go back to false; Score is already false after its second click.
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
    // The stopped flag was set while there was no label to colour, and building the view does not
    // catch up on it. The red appears only with the next call of the setter.
    EXPECT_NE(noticeColor(notifier), DeviceControlledNotifierView::stoppedColor()) << "no colour before the next set";
    view->show();
    EXPECT_EQ(notifier.deviceControlledNotifierTextField()->text(), QStringLiteral("Controlled by AA8000"));

    notifier.setControllerDeviceStoppedCommunicating(false);
    EXPECT_EQ(noticeColor(notifier), QColor::fromRgbF(0, 0.5, 0, 1));
    notifier.setControllerDeviceStoppedCommunicating(true);
    EXPECT_EQ(noticeColor(notifier), DeviceControlledNotifierView::stoppedColor());

    notifier.setDeviceLabel(QStringLiteral("a Serial Device"));
    EXPECT_EQ(notifier.deviceControlledNotifierTextField()->text(), QStringLiteral("Controlled by a Serial Device"));
    // QString() is null, not merely empty, and only null means an absent label. An empty label
    // still gives a notice, as the next test shows.
    notifier.setDeviceLabel(QString());
    EXPECT_EQ(notifier.deviceControlledNotifierTextField()->text(), QStringLiteral("Controlled by a Serial Device"))
        << "an absent label leaves the notice";
}

TEST(DeviceControlledNotifierView, EmptyLabelAtCreationAndOptionsButton)
{
    DeviceControlledNotifierView notifier;
    notifier.view()->show();
    // The label starts as an empty, non-null string, so the notice is the bare prefix with its
    // trailing space.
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
    // Seven options give a popover of some height, so at the bottom corners there is no room for
    // it under the button.
    for (const char* name : {"Score", "Bonus", "Fouls", "Possession", "Period", "Timeouts", "Team Names"})
        delegate.options.insert(QString::fromLatin1(name), QStringLiteral("RelinquishTest") + QString::fromLatin1(name));
    DeviceControlledNotifierView notifier;
    notifier.setDelegate(&delegate);
    // Declared after the notifier and therefore destroyed first, taking the view that its layout
    // adopted along; the notifier's QPointer to the view then turns null.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(notifier.view());
    notifier.setDeviceLabel(QStringLiteral("AA8000"));
    window.show();
    const QRect screen = window.screen()->availableGeometry();
    window.adjustSize();
    // QRect's right and bottom are the last pixel inside, so the window stays within the screen.
    // On a 1920 wide screen starting at 0, topRight().x() is 1919, and a window 300 wide covers
    // 1619 to 1918.
    for (const QPoint& corner : {screen.topLeft(), screen.topRight() - QPoint(window.width(), 0),
                                 screen.bottomLeft() - QPoint(0, window.height()),
                                 screen.bottomRight() - QPoint(window.width(), window.height())}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y()).toStdString());
        window.move(corner);
        // Lets the move take effect before the click, as the popover is placed from the button's
        // position on the screen.
        QTest::qWait(5);
        QTest::mouseClick(notifier.optionsButton(), Qt::LeftButton);
        QFrame* popover = notifier.popover();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popover->isVisible(); }, 2000));
        EXPECT_TRUE(screen.contains(popover->geometry()))
            << popover->geometry().x() << "," << popover->geometry().y() << " " << popover->width() << "x" << popover->height();
        // Closed again so that the wait at the next corner sees a new opening, not this one.
        popover->hide();
    }
}

// The notice in a header beside a title and a button, as the sport screen
// holds it: broken only between words (a device's path and port stay whole
// on one line), in one or two lines in a wide header, three at most in a
// narrow one; the label's text is the whole notice.
TEST(DeviceControlledNotifierView, ALongNoticeBreaksBetweenWordsIntoTwoLinesInAWideHeader)
{
    const QString device = QStringLiteral("Daktronics (devices/serial/pty-dak)");
    const QString lost = QStringLiteral("Line to Daktronics (devices/serial/pty-dak) lost: the score is not "
                                        "updated. Check the cable and the port, then choose the device again in "
                                        "Preferences \u25B8 Communications.");
    // One header to try. A null lineLost means the ordinary notice and also leaves the stopped
    // flag off; mostLines is an upper bound, not the exact count.
    struct Row {
        int headerWidth;
        const QString* lineLost;
        int mostLines;
    };
    const Row rows[] = {{1900, &lost, 2}, {1900, nullptr, 1}, {1000, &lost, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.headerWidth) + (row.lineLost ? " line lost" : " controlled"));
        QWidget header;
        auto* layout = new QHBoxLayout(&header);
        auto* title = new QLabel(QStringLiteral("Basketball Scoreboard"));
        QFont big = title->font();
        big.setPointSize(22);
        title->setFont(big);
        layout->addWidget(title);
        layout->addStretch();
        DeviceControlledNotifierView notifier;
        layout->addWidget(notifier.view(), 0, Qt::AlignCenter);
        layout->addWidget(new QToolButton);
        notifier.setDeviceLabel(device);
        notifier.setControllerDeviceStoppedCommunicating(row.lineLost != nullptr);
        // The device label stays set, so this also checks that the lost text replaces the whole
        // notice, prefix included.
        if (row.lineLost)
            notifier.setLineLostText(*row.lineLost);
        header.resize(row.headerWidth, 120);
        header.show();
        TSTestSupport::processEventsFor(20);
        QLabel* label = notifier.deviceControlledNotifierTextField();
        const QString whole = row.lineLost ? *row.lineLost : QStringLiteral("Controlled by ") + device;
        EXPECT_EQ(label->text(), whole);
        const QFontMetrics metrics(label->font());
        const QMargins margins = label->contentsMargins();
        // Text height over line spacing, in whole numbers: a hint of 43 with margins of 4 and 4
        // and a spacing of 17 gives 35 / 17 = 2 lines.
        const int lines = (label->sizeHint().height() - margins.top() - margins.bottom()) / metrics.lineSpacing();
        EXPECT_GE(lines, 1);
        EXPECT_LE(lines, row.mostLines);
        // Whole inside the header, shown at its size.
        EXPECT_GE(label->width() + 1, label->sizeHint().width());
        // The label's right edge in header coordinates; past the header's width the notice would
        // be cut off.
        EXPECT_LE(label->mapTo(&header, QPoint(label->width(), 0)).x(), header.width());
        // The path's width fits a line: the width holds the widest word.
        EXPECT_GE(label->contentsRect().width() + 2, metrics.horizontalAdvance(QStringLiteral("(devices/serial/pty-dak)")));
        // Drawn as those lines: ink on as many bands of the label.
        const QImage drawn = label->grab().toImage();
        int bands = 0;
        bool inInk = false;
        // Text counts as ink when it is more than 80 lighter than the ground. The green has a
        // lightness of about 64 and the red 115, so the thresholds are about 144 and 195, and
        // white at 255 passes both.
        const QColor ground = label->palette().color(QPalette::Window);
        for (int y = 0; y < drawn.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < drawn.width() && !ink; ++x)
                ink = QColor(drawn.pixel(x, y)).lightness() > ground.lightness() + 80;
            // Adds one only where ink begins after a blank row: rows of blank, ink, ink, blank,
            // ink make 2 bands. Text lines without a blank row between them would count as one.
            bands += ink && !inInk;
            inInk = ink;
        }
        EXPECT_EQ(bands, lines) << "lines drawn";
    }
}
