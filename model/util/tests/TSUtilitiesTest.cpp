/*
 * Pins down the exact results of the geometry, image encoding, text drawing and date helpers. Most
 * expectations are fixed numbers that settle rounding, clamping and boundary cases. Drawing is
 * checked by scanning the pixels of an image, and the few cases that depend on the current time
 * take it once and compare against that.
 */
#include <gtest/gtest.h>

#include "TSDateFormatter.h"
#include "TSDateUtilities.h"
#include "TSGeometryFunctions.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTextDocument>

TEST(TSGeometryFunctions, AspectPlacement)
{
    const QSizeF content(1920, 1080);
    const QRectF frame(0, 0, 400, 400);
    // Scaled to 400 x 225 and centred, the rectangle spans y 87.5 to 312.5. Growing it outwards to
    // whole numbers gives 87 to 313, so the height is 226.
    EXPECT_EQ(AspectFitRect(content, frame), QRectF(0, 87, 400, 226));
    // The scale is 400 / 1080, giving a width of 711.1 from x -155.6 to 555.6, which grows to -156
    // to 556.
    EXPECT_EQ(AspectFillRect(content, frame), QRectF(-156, 0, 712, 400));
    EXPECT_EQ(AspectFitRectAtOrigin(content, frame), QRectF(0, 0, 400, 225));
    EXPECT_EQ(AspectFitRect(QSizeF(100, 400), QRectF(10, 10, 200, 200)), QRectF(85, 10, 50, 200));
    // Content wider than the frame is still centred, so x goes negative: (400 - 500) / 2 = -50.
    EXPECT_EQ(CenteredRectForSize(QSizeF(500, 100), QRectF(0, 0, 400, 300)), QRectF(-50, 100, 500, 100));
    EXPECT_EQ(TSIntegralRect(QRectF(0, 0, 0, 10)), QRectF());
}

TEST(TSGeometryFunctions, AlignRectInRect)
{
    const QRectF rect(1, 2, 100, 50);
    const QRectF container(10, 20, 400, 300);
    // Right alignment gives x = 10 + 400 - 100 = 310. The y values are 0 and 300 - 50 = 250, so
    // the container's own y of 20 takes no part. Codes outside 0 to 8 leave the rectangle where it
    // is.
    struct Row { int code; QPointF origin; } rows[] = {
        {0, {10, 0}}, {1, {1, 0}}, {2, {310, 0}}, {3, {10, 2}}, {4, {1, 2}},
        {5, {310, 2}}, {6, {10, 250}}, {7, {1, 250}}, {8, {310, 250}}, {9, {1, 2}}, {-1, {1, 2}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AlignRectInRect(row.code, rect, container), QRectF(row.origin, rect.size())) << row.code;
}

TEST(TSGeometryFunctions, ImagesAndEncodings)
{
    EXPECT_TRUE(ImageForPlaybackBehavior(5).isNull());

    const QImage swatch = swatchImage(Qt::red);
    EXPECT_EQ(swatch.size(), QSize(16, 16));
    EXPECT_EQ(QColor(swatch.pixel(8, 8)), QColor(Qt::red));
    // The left edge belongs to a black border, not to the fill.
    EXPECT_EQ(QColor(swatch.pixel(0, 8)), QColor(Qt::black));

    QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    // Out-of-range qualities are clamped: 1.7 encodes as 1.0, -0.5 as 0.
    EXPECT_EQ(JPEGRepresentationWithQuality(image, 1.7f), JPEGRepresentationWithQuality(image, 1.0f));
    EXPECT_EQ(JPEGRepresentationWithQuality(image, -0.5f), JPEGRepresentationWithQuality(image, 0.0f));
    const QByteArray png = PNGRepresentationWithQuality(image, 0.5f);
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(png).size(), QSize(64, 32));

    // The aspect ratio is not kept: 64 x 32 becomes exactly 10 x 40.
    const QImage resized = imageResizedTo(image, QSizeF(10, 40));
    EXPECT_EQ(resized.size(), QSize(10, 40));
    EXPECT_EQ(QColor(resized.pixel(5, 20)), QColor(Qt::blue));

    // Clearing works in place, so it comes after the checks that need the blue pixels.
    ClearBitmapImageRep(image);
    EXPECT_EQ(image.pixel(3, 3), 0u);
}

TEST(TSGeometryFunctions, DrawAttributedStringStaysInsideTheRectangle)
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QTextDocument text;
    // Chosen to be far too large for the 100 x 50 rectangle, so that missing clipping or fitting
    // would show as pixels outside it.
    text.setHtml(QStringLiteral("<span style='font-size:40px; color:#ffffff'>WWWW WWWW WWWW</span>"));
    {
        QPainter painter(&image);
        DrawAttributedStringInRect(&painter, text, true, QRectF(20, 10, 100, 50));
    }
    // Guards against passing when nothing at all was drawn.
    bool inside = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                EXPECT_TRUE(QRect(20, 10, 100, 50).contains(x, y)) << x << "," << y;
                inside = true;
            }
    EXPECT_TRUE(inside);
}

TEST(TSDateUtilities, TimeTexts)
{
    // Clock text wraps after a day: 25 hours and 61 seconds shows as 01:01:01.
    EXPECT_EQ(TimeStringFromSeconds(25 * 3600 + 61), QStringLiteral("01:01:01"));
    EXPECT_EQ(TimeStringFromSeconds(86399), QStringLiteral("23:59:59"));
    // Fractions are cut, not rounded: 0.5 s at 25 frames is 12.5, shown as 12. The sign stands
    // before the whole text and vanishes when the shown value is zero. Hours run past 24, so
    // 360000 s is 100:00:00.
    struct Row { bool frames; double seconds; double rate; const char* expected; } rows[] = {
        {false, 3725.9, 25, "01:02:05"},
        {true, 3725.5, 25, "01:02:05;12"},
        {true, -1.5, 30, "-00:00:01;15"},
        {false, -0.01, 30, "00:00:00"},
        {false, 360000, 30, "100:00:00"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TimecodeString(row.frames, row.seconds, row.rate), QString::fromLatin1(row.expected)) << row.seconds;
}

TEST(TSDateUtilities, CalendarArithmetic)
{
    using namespace TSDate;
    const QDateTime lateNewYearsEve(QDate(2025, 12, 31), QTime(23, 30));
    EXPECT_EQ(dateRoundedToNextHour(lateNewYearsEve), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    // A time already on the hour still moves on to the next one.
    EXPECT_EQ(dateRoundedToNextHour(QDateTime(QDate(2026, 3, 3), QTime(10, 0))), QDateTime(QDate(2026, 3, 3), QTime(11, 0)));
    const QDateTime may10(QDate(2026, 5, 10), QTime(14, 12, 5));
    EXPECT_EQ(beforeLastMidnight(may10), QDateTime(QDate(2026, 5, 9), QTime(23, 59, 59)));
    EXPECT_EQ(afterNextMidnight(may10), QDateTime(QDate(2026, 5, 11), QTime(0, 0, 1)));

    const QDateTime monday(QDate(2020, 6, 8), QTime(18, 30));
    // Weeks run from Sunday to Saturday. 4 June 2020 lies in the week of 31 May to 6 June, whose
    // Monday is 1 June.
    EXPECT_EQ(occurrenceOfTimeAndWeekdayInWeekOfDate(monday, QDateTime(QDate(2020, 6, 4), QTime(9, 0))),
              QDateTime(QDate(2020, 6, 1), QTime(18, 30)));
    const QDateTime saturday(QDate(2020, 6, 13), QTime(7, 0));
    // 31 May is a Sunday and so starts its week; with weeks starting on Monday the answer would be
    // 30 May.
    EXPECT_EQ(occurrenceOfTimeAndWeekdayInWeekOfDate(saturday, QDateTime(QDate(2020, 5, 31), QTime(9, 0))),
              QDateTime(QDate(2020, 6, 6), QTime(7, 0)));

    // 23:00 on a Monday is later than 08:00 on a Friday; dates compare by day.
    const QDateTime mondayLate(QDate(2020, 6, 8), QTime(23, 0));
    const QDateTime fridayEarly(QDate(2020, 6, 12), QTime(8, 0));
    EXPECT_EQ(compareTime(mondayLate, fridayEarly), OrderedDescending);
    EXPECT_EQ(compareDate(mondayLate, fridayEarly), OrderedAscending);
    EXPECT_EQ(compareDate(mondayLate, monday), OrderedSame);
    EXPECT_FALSE(isTimeBeforeTime(mondayLate, fridayEarly));

    EXPECT_EQ(dateRoundedToNearestSecond(QDateTime::fromMSecsSinceEpoch(1500)), QDateTime::fromMSecsSinceEpoch(2000));
    EXPECT_EQ(dateRoundedToNearestSecond(QDateTime::fromMSecsSinceEpoch(1499)), QDateTime::fromMSecsSinceEpoch(1000));
    // Unlike the rounding above, this drops the fraction: 5999 ms is 5 s.
    EXPECT_EQ(gcdWallTime(QDateTime::fromMSecsSinceEpoch(5999)).time_since_epoch(), std::chrono::seconds(5));

    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime passed = now.addSecs(-120);
    // In the first two minutes after midnight, two minutes ago is yesterday and these expectations
    // would not hold.
    if (passed.date() == now.date()) {
        EXPECT_EQ(nextDateForTime(passed, true).date(), now.date().addDays(1));
        EXPECT_EQ(nextDateForTime(passed, false).date(), now.date());
        // The result carries whole seconds, so the milliseconds of passed are left out of the
        // comparison.
        EXPECT_EQ(nextDateForTime(passed, false).time(), QTime(passed.time().hour(), passed.time().minute(), passed.time().second()));
    }
    // Takes just the time of day from its argument; the day comes from the current date.
    EXPECT_EQ(occurrenceOfTimeInTomorrow(monday), QDateTime(now.date().addDays(1), QTime(18, 30)));
}

TEST(TSDateUtilities, HttpDatesAreGMT)
{
    const QDateTime when = QDateTime(QDate(2019, 3, 14), QTime(19, 9, 26), Qt::UTC);
    EXPECT_EQ(TSDate::httpDateFormatter().stringFromDate(when), QStringLiteral("Thu, 14 Mar 2019 19:09:26 GMT"));
    EXPECT_EQ(TSDate::httpDateFormatter().dateFromString(QStringLiteral("Thu, 14 Mar 2019 19:09:26 GMT")), when);
    // A date without its time is refused rather than completed with midnight.
    EXPECT_FALSE(TSDate::httpDateFormatter().dateFromString(QStringLiteral("Thu, 14 Mar 2019")).isValid());
}
