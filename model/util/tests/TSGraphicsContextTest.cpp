/*
 * Draws into small transparent images and reads single pixels back to check how layers, alpha,
 * shadow and blur combine.
 */
#include <gtest/gtest.h>

#include "TSGraphicsContext.h"

TEST(TSGraphicsContext, LayersCompositeWithTheirShadowAndAlpha)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        TSGraphicsContext context(&painter);
        context.setAlpha(0.5);
        context.setShadow(QPointF(10, 10), 0, QColor(0, 0, 255));
        context.beginTransparencyLayer();
        // Inside the layer: full alpha, and nested layers keep working.
        EXPECT_EQ(context.alpha(), 1.0);
        context.beginTransparencyLayer();
        context.painter()->fillRect(QRect(0, 0, 10, 10), Qt::white);
        context.endTransparencyLayer();
        EXPECT_EQ(context.layerDepth(), 1);
        context.endTransparencyLayer();
        EXPECT_EQ(context.alpha(), 0.5);
    }
    EXPECT_NEAR(qAlpha(image.pixel(5, 5)), 128, 2);
    // The square at 0..9 casts its shadow at 10..19. The format is premultiplied, so full blue at
    // half alpha reads about 128.
    EXPECT_NEAR(qBlue(image.pixel(15, 15)), 128, 2);
    EXPECT_EQ(qRed(image.pixel(15, 15)), 0);
    // Were the nested layer to cast a shadow as well, the outer layer would shift it on to 20..29.
    EXPECT_EQ(qAlpha(image.pixel(25, 25)), 0);
}

TEST(TSGraphicsContext, BlurSpreadsCoverage)
{
    QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(QRect(10, 10, 10, 10), Qt::black);
    TSGraphicsContext::blurImage(image, 6);
    // Blur reaches two pixels outside the square at 10..19, while its edge drops below the centre.
    EXPECT_GT(qAlpha(image.pixel(8, 15)), 0);
    EXPECT_LT(qAlpha(image.pixel(10, 15)), 255);
    EXPECT_GT(qAlpha(image.pixel(15, 15)), qAlpha(image.pixel(10, 15)));
}
