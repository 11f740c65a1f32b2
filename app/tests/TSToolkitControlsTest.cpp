/*
 * Drives the toolkit's controls one at a time and compares the results with exact numbers: image
 * names, rectangles, pixels, recorded calls and stored defaults. Painted controls mostly go
 * through paint(), which starts from a white picture, so a pixel that is still white was left
 * alone or drawn white. Some controls take their state from
 * TSUserDefaults::standardUserDefaults(), which the tests share, so a test sets or removes its key
 * before it builds or queries the control. Mouse input comes from QTest or hand-built events, and
 * pop-up choices from triggered actions or emitted signals.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include "DatePickerViewController.h"
#include "TSAudioLevelView.h"
#include "TSConstraintOperations.h"
#include "TSPopUpButtons.h"
#include "TSProgressView.h"
#include "TSScrollViews.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

namespace {

// Writes each delegate call down as text in the order of arrival. prepareToSeek and seek read the
// view's value at the moment of the call, so the list also shows whether the value had already
// changed when the delegate was told.
class Seeks : public TSProgressViewDelegate {
public:
    void prepareToSeek(TSProgressView* view) override { calls.append(QStringLiteral("prepare %1").arg(view->doubleValue())); }
    void seek(TSProgressView* view) override { calls.append(QStringLiteral("seek %1").arg(view->doubleValue())); }
    void endSeek(TSProgressView*) override { calls.append(QStringLiteral("end")); }
    QStringList calls;
};

// The flags leave out DrawWindowBackground, so the widget's background is not filled in and an
// untouched pixel stays white. The image is as large as the widget, so pixel positions are widget
// coordinates.
QImage paint(QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(TivVolumePopUp, ShowsTheLevelOfTheMasterVolume)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(QStringLiteral("masterVolumeLevel"));
    // Built once, before the loop: the same object has to report a new image after each change of
    // the default, so the level may not be remembered from construction.
    TivVolumePopUp volume;
    // The rows sit on the limits: 0.33 is already medium and 0.66 already high, so both limits
    // belong to the upper step. Only 0 itself is tested as mute.
    struct Row { double level; const char* image; } rows[] = {
        {0, "TBVolumeMute"}, {0.2, "TBVolumeLow"}, {0.33, "TBVolumeMedium"}, {0.5, "TBVolumeMedium"},
        {0.66, "TBVolumeHigh"}, {1.0, "TBVolumeHigh"},
    };
    for (const Row& row : rows) {
        defaults.setDouble(row.level, QStringLiteral("masterVolumeLevel"));
        EXPECT_EQ(volume.imageName(), QString::fromLatin1(row.image)) << row.level;
        EXPECT_FALSE(volume.image().isNull());
    }
    defaults.removeObjectForKey(QStringLiteral("masterVolumeLevel"));
    TivVolumePopUp unset;
    // The key is looked up again after its removal, and the fallback image is checked only if
    // nothing is found under it.
    if (!defaults.objectForKey(QStringLiteral("masterVolumeLevel")).isValid()) {
        EXPECT_EQ(unset.imageName(), QStringLiteral("TBVolumeHigh"));
    }
}

TEST(TivStandardPopUpButton, StoresTheChosenCountDownTypeUnderItsTag)
{
    TivStandardPopUpButton button;
    button.setTag(3);
    button.resize(120, 24);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // The click has to return with the menu still open. A menu running its own blocking loop would
    // keep the test from getting here.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("Count Down Type"));
    QStringList titles;
    for (QAction* item : menu->actions())
        titles << item->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Count Down Timer"), QStringLiteral("Count Down to Time"), QStringLiteral("Elapsed Time")}));
    // Index 2 is Elapsed Time. The index is the value stored, and the button's tag 3 completes the
    // key: countDownTimerType_3 becomes 2.
    menu->actions().at(2)->trigger();
    menu->close();
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("countDownTimerType_3")), 2);
    EXPECT_TRUE(button.isChecked());
}

TEST(TivPopUpButtons, DrawArrowsAfterTheirTitlesAndNothingWithoutOne)
{
    TivPopUpButton titled;
    titled.resize(80, 20);
    const QImage empty = paint(titled);
    // Without an item even the arrows must be missing. ASSERT stops at the first wrong pixel
    // instead of reporting up to 80 * 20 = 1600 of them.
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            ASSERT_EQ(empty.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    titled.addItem(QStringLiteral("Home"));
    const QImage drawn = paint(titled);
    // The arrows at whole(w - 15) = 65: the tips of both triangles.
    EXPECT_LT(qGray(drawn.pixel(67, 6)), 128);
    EXPECT_LT(qGray(drawn.pixel(67, 13)), 128);
    TivAMPMPopUpButton ampm;
    ampm.addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    ampm.resize(40, 20);
    EXPECT_EQ(ampm.titleFont().pixelSize(), 9);
    const QImage arrows = paint(ampm);
    // The arrows sit closer to the edge here: column 32 is 8 short of the width 40, while column
    // 67 above is 13 short of 80.
    EXPECT_LT(qGray(arrows.pixel(32, 6)), 128);
}

TEST(TSTransportButton, ActsOnPressAndResumesOnRelease)
{
    // Both tags send action on the press, before any release. They differ afterwards: with tag 4
    // the button stays down and sends no resumePlayRate, with tag 0 it comes up and sends it.
    for (int tag : {0, 4}) {
        TSTransportButton button;
        button.setTag(tag);
        button.resize(30, 20);
        QStringList calls;
        QObject::connect(&button, &TSTransportButton::action, [&calls] { calls << QStringLiteral("action"); });
        QObject::connect(&button, &TSTransportButton::resumePlayRate, [&calls] { calls << QStringLiteral("resume"); });
        QTest::mousePress(&button, Qt::LeftButton);
        EXPECT_EQ(calls, QStringList{QStringLiteral("action")});
        EXPECT_TRUE(button.isDown());
        QTest::mouseRelease(&button, Qt::LeftButton);
        if (tag == 4) {
            EXPECT_EQ(calls, QStringList{QStringLiteral("action")});
            EXPECT_TRUE(button.isDown());
        } else {
            EXPECT_EQ(calls, (QStringList{QStringLiteral("action"), QStringLiteral("resume")}));
            EXPECT_FALSE(button.isDown());
        }
    }
}

TEST(TSProgressView, InAndOutPointsPlayedBandAndKnob)
{
    TSProgressView view;
    view.resize(210, 20);
    view.setEnabledBar(true);
    view.setType(1);
    view.setInValue(0.25);
    view.setOutValue(0.75);
    view.setDoubleValue(0.5);
    // In a view 210 wide the track is 200 long and starts at 5, half the knob's width. So 0.25
    // falls on 5 + 0.25 * 200 = 55, and 0.75 on 155, which makes 154 the last column of the band.
    // The position 0.5 falls on 105, the centre of a knob that starts at 100.
    const TSProgressView::Geometry g = view.geometry();
    ASSERT_TRUE(g.drawn);
    EXPECT_EQ(g.band.left(), 55);
    EXPECT_EQ(g.band.right(), 154);
    EXPECT_EQ(g.playedBand.left(), 55);
    EXPECT_EQ(g.playedBand.right(), 105);
    EXPECT_EQ(g.inX, 55);
    EXPECT_EQ(g.outX, 154);
    EXPECT_EQ(g.knob, QRectF(100, 5, 10, 10));
    const QImage image = paint(view);
    EXPECT_EQ(image.pixelColor(55, 8), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(154, 8), QColor(255, 0, 0));
    // The played band is light, the rest of the band dark.
    EXPECT_GT(qGray(image.pixel(80, 7)), 180);
    // Column 130 is inside the band but beyond the position at 105; column 80 lies before it.
    EXPECT_LT(qGray(image.pixel(130, 7)), 80);
    // 2 percent of a 200-point track: no played part, but the knob.
    view.setType(0);
    view.setDoubleValue(0.02);
    EXPECT_TRUE(view.geometry().played.isEmpty());
    EXPECT_FALSE(view.geometry().knob.isEmpty());
    // Switching the bar off also drops the value from 0.02 to 0 and takes the knob away.
    view.setEnabledBar(false);
    EXPECT_EQ(view.doubleValue(), 0);
    EXPECT_TRUE(view.geometry().knob.isEmpty());
    view.resize(14, 20);
    // A width of 14 would leave only 4 points between two margins of 5. geometry() then reports
    // that nothing is drawn, and painting must leave the row white.
    EXPECT_FALSE(view.geometry().drawn);
    const QImage none = paint(view);
    for (int x = 0; x < 14; ++x)
        ASSERT_EQ(none.pixel(x, 10), qRgb(255, 255, 255));
    // The setter still works with the bar off and forces its input into 0 to 1. NaN needs care of
    // its own: comparisons with it are false, so an ordinary clamp can let it through.
    view.setDoubleValue(std::nan(""));
    EXPECT_EQ(view.doubleValue(), 0);
    view.setDoubleValue(7);
    EXPECT_EQ(view.doubleValue(), 1);
}

TEST(TSProgressView, CopiedKnobAndBandMatchFreshDrawing)
{
    // The knob, track and bands are copied from images drawn once; a painter
    // moved by a hair of a pixel draws them afresh. Both must agree.
    struct Case {
        int width, height;
        double in, out, position;
    };
    // Besides odd sizes, the cases cover a position before the in point (0.0 with in at 0.0125),
    // one past the out point (1.0 with out at 0.667), a band over the whole track and an empty
    // band with both points at 0.6.
    const Case cases[] = {
        {210, 20, 0.25, 0.75, 0.5}, {210, 20, 0.0125, 0.9, 0.0},  {200, 13, 0.1, 0.9, 0.37},
        {333, 21, 0.333, 0.667, 1.0}, {120, 12, 0.0, 1.0, 0.73}, {210, 20, 0.6, 0.6, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 in %3 out %4 at %5").arg(c.width).arg(c.height).arg(c.in).arg(c.out).arg(c.position).toStdString());
        TSProgressView view;
        view.resize(c.width, c.height);
        view.setEnabledBar(true);
        view.setType(1);
        view.setInValue(c.in);
        view.setOutValue(c.out);
        const QSizeF size(c.width, c.height);
        // A first drawing at another position fills the caches.
        view.setDoubleValue(1 - c.position);
        QImage warm(view.size(), QImage::Format_ARGB32_Premultiplied);
        warm.fill(Qt::transparent);
        QPainter warmPainter(&warm);
        view.draw(warmPainter, size);
        warmPainter.end();
        view.setDoubleValue(c.position);
        QImage copied(view.size(), QImage::Format_ARGB32_Premultiplied), fresh(copied.size(), copied.format());
        copied.fill(Qt::transparent);
        fresh.fill(Qt::transparent);
        QPainter copiedPainter(&copied);
        view.draw(copiedPainter, size);
        // Each painter is ended before its image is read, so that everything drawn has reached the
        // pixels.
        copiedPainter.end();
        QPainter freshPainter(&fresh);
        freshPainter.translate(1e-7, 0);
        view.draw(freshPainter, size);
        freshPainter.end();
        // The largest difference in any one channel of any pixel. Up to 2 of 255 passes as
        // rounding. Alpha counts too, because both images start out transparent.
        int worst = 0;
        for (int y = 0; y < copied.height(); ++y)
            for (int x = 0; x < copied.width(); ++x) {
                const QRgb a = copied.pixel(x, y), b = fresh.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                                  std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_LE(worst, 2);
    }
}

TEST(TSProgressView, ClicksAndDragsSeek)
{
    TSProgressView view;
    // At this width the track is 192 long, from 5 to 197. So x = 101 gives (101 - 5) / 192 = 0.5,
    // while 1, -30 and 201 lie outside the track and are held at 0, 0 and 1.
    view.resize(202, 20);
    Seeks seeks;
    // A drag without a press in the view sends nothing.
    view.setDelegate(&seeks);
    QTest::mouseMove(&view, QPoint(50, 10));
    // A move names no changed button but lists the left one as held. The view thus sees what looks
    // like a drag, and must go by whether it received the press itself.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 10), view.mapToGlobal(QPointF(50, 10)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &move);
    EXPECT_TRUE(seeks.calls.isEmpty());
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(1, 10));
    EXPECT_TRUE(view.startDrag());
    QMouseEvent drag(QEvent::MouseMove, QPointF(101, 10), view.mapToGlobal(QPointF(101, 10)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &drag);
    QMouseEvent left(QEvent::MouseMove, QPointF(-30, 10), view.mapToGlobal(QPointF(-30, 10)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &left);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(201, 10));
    // The press at x = 1 prepares with the value 0, each move seeks once, and the release at x =
    // 201 ends the drag without a seek of its own.
    EXPECT_EQ(seeks.calls, (QStringList{QStringLiteral("prepare 0"), QStringLiteral("seek 0.5"), QStringLiteral("seek 0"), QStringLiteral("end")}));
    EXPECT_FALSE(view.startDrag());
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(201, 10));
    // The press alone moves the value; no drag is needed.
    EXPECT_EQ(view.doubleValue(), 1);
}

TEST(TSAudioLevelView, FillsTheLevelAndOutlinesThePeak)
{
    TSAudioLevelView meter;
    meter.resize(100, 20);
    meter.setNumberOfChannels(2);
    meter.setLevel(-40, 0);
    meter.setPeakLevel(-20, 0);
    meter.setLevel(0, 1);
    // Indexes 8 and -1 are out of range, so both writes must be dropped. Reading index 8 then
    // answers -80, the bottom of the scale.
    meter.setLevel(-10, 8);
    meter.setLevel(-10, -1);
    EXPECT_EQ(meter.level(8), -80);
    // The scale from -80 to 0 covers 96 of the 100 points: -40 gives 40 / 80 * 96 = 48, -20 gives
    // 72 and 0 gives 96. The two channels share the height, so the second starts at y = 10.
    EXPECT_EQ(meter.levelRect(0, meter.size()), QRectF(0, 0, 48, 10));
    EXPECT_EQ(meter.peakRect(0, meter.size()), QRectF(0, 0, 72, 10));
    EXPECT_EQ(meter.levelRect(1, meter.size()), QRectF(0, 10, 96, 10));
    const QImage image = paint(meter);
    const QColor dark = QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3);
    EXPECT_EQ(image.pixel(20, 5), dark.rgb());
    // Column 47 is the last of the 48 filled ones. Column 60 lies between level and peak, where
    // the inside of the outline stays white.
    EXPECT_EQ(image.pixel(47, 5), dark.rgb());
    EXPECT_EQ(image.pixelColor(60, 5), QColor(Qt::white));
    // The peak outline's right edge.
    EXPECT_EQ(image.pixel(71, 5), QColor::fromRgbF(0.5, 0.5, 0.5).rgb());
    meter.reset();
    EXPECT_EQ(meter.numberOfChannels(), 0);
    const QImage empty = paint(meter);
    EXPECT_EQ(empty.pixelColor(20, 5), QColor(Qt::white));
    // With no channels the fill is gone, yet column 0 is still dark: an empty meter does not paint
    // nothing.
    EXPECT_EQ(empty.pixel(0, 5), dark.rgb());
}

TEST(TSConstraintOperations, WidthFollowsHeightUntilTheRatioIsRemoved)
{
    QWidget container;
    auto* view = new QWidget(&container);
    view->resize(10, 90);
    // Qt sends a resize event at once only to a visible widget; for a hidden one it waits until
    // the widget is shown.
    container.show();
    ASSERT_TRUE(TSConstraintOperations::constrainWidthToHeight(view, 16, 9));
    // The width is one more than the plain ratio: 90 * 16 / 9 = 160 gives 161, and 45 gives 80 + 1
    // = 81.
    EXPECT_EQ(view->minimumWidth(), 161);
    view->resize(view->width(), 45);
    EXPECT_EQ(view->maximumWidth(), 81);
    // A zero in the ratio's divisor yields no constraint.
    EXPECT_EQ(TSConstraintOperations::constrainWidthToHeight(view, 16, 0), nullptr);
    TSConstraintOperations::removeRatioConstraint(view);
    EXPECT_EQ(view->minimumWidth(), 0);
    // Another change of height shows that the following has ended, not just that the limits were
    // cleared once.
    view->resize(view->width(), 90);
    EXPECT_EQ(view->minimumWidth(), 0);
}

TEST(FlippedClipView, KeepsShortContentAtTheTop)
{
    FlippedClipView clip;
    clip.resize(200, 300);
    // Created with new because the scroll area takes ownership of the widget it is given.
    auto* content = new QWidget;
    content->setMinimumHeight(100);
    clip.setWidget(content);
    clip.show();
    QApplication::processEvents();
    EXPECT_EQ(content->y(), 0);
    EXPECT_EQ(content->width(), clip.viewport()->width());
    EXPECT_TRUE(clip.alignment().testFlag(Qt::AlignTop));
}

TEST(DatePickerViewController, ShowsTheLastDateAndComposesLeniently)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // Stored before the picker is built, since the picker takes its starting date from this key.
    // The text is in year-month-day order.
    defaults.setObject(QStringLiteral("2024-02-10"), QStringLiteral("LastDate"));
    DatePickerViewController picker;
    QWidget* view = picker.view();
    ASSERT_TRUE(view);
    EXPECT_EQ(picker.monthPopUpButton()->currentText(), QStringLiteral("02"));
    EXPECT_EQ(picker.dayPopUpButton()->currentText(), QStringLiteral("10"));
    EXPECT_EQ(picker.yearPopUpButton()->currentText(), QStringLiteral("2024"));
    QStringList years;
    for (int i = 0; i < picker.yearPopUpButton()->count(); ++i)
        years << picker.yearPopUpButton()->itemText(i);
    EXPECT_EQ(years, (QStringList{QStringLiteral("2025"), QStringLiteral("2024"), QStringLiteral("2023"), QStringLiteral("2022"),
                                  QStringLiteral("2021"), QStringLiteral("2020")}));
    EXPECT_EQ(picker.dayPopUpButton()->count(), 29);
    // A user choosing April, then day 31 (the day list is February's: 29 is the last).
    view->show();
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // test emits it. Indexes start at 0, so 3 is April.
    picker.monthPopUpButton()->setCurrentIndex(3);
    emit picker.monthPopUpButton()->activated(3);
    EXPECT_EQ(picker.date().date(), QDate(2024, 4, 10));
    // Built in March (31 days), moved to April, day 31: 1 May.
    defaults.setObject(QStringLiteral("2024-03-10"), QStringLiteral("LastDate"));
    DatePickerViewController april;
    april.view();
    // Only the signal is sent here, while the pop-up still stands on March. The month must
    // therefore come from the signal's argument.
    emit april.monthPopUpButton()->activated(3);
    EXPECT_EQ(april.date().date(), QDate(2024, 4, 10));
    ASSERT_EQ(april.dayPopUpButton()->count(), 31);
    // The day list keeps its 31 entries after the change of month, which is what makes 31 April
    // selectable. The surplus day runs on into the next month instead of being cut to 30, and the
    // result is written back to LastDate.
    emit april.dayPopUpButton()->activated(30);
    EXPECT_EQ(april.date().date(), QDate(2024, 5, 1));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("LastDate")), QStringLiteral("2024-05-01"));
    // 29 February, then a year that is no leap year: 1 March.
    april.setDate(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    // The years run from newest to oldest, so the index is looked up by text.
    emit april.yearPopUpButton()->activated(april.yearPopUpButton()->findText(QStringLiteral("2023")));
    EXPECT_EQ(april.date().date(), QDate(2023, 3, 1));
    april.setEnabled(false);
    EXPECT_FALSE(april.yearPopUpButton()->isEnabled());
    EXPECT_FALSE(april.monthPopUpButton()->isEnabled());
    EXPECT_FALSE(april.dayPopUpButton()->isEnabled());
    april.setEnabled(true);
    EXPECT_TRUE(april.dayPopUpButton()->isEnabled());
    EXPECT_EQ(DatePickerViewController::daysInMonth(QDate(2023, 2, 5)), 28);
    // A value that is no date is ignored: today.
    defaults.setObject(QStringLiteral("10/02/2024"), QStringLiteral("LastDate"));
    // view() is not called on this picker, so its date may not depend on the pop-ups having been
    // set up.
    DatePickerViewController today;
    EXPECT_EQ(today.date().date(), QDate::currentDate());
}
