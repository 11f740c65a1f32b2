/*
 * Checks the saved values, undo behaviour, drawing and XML forms of video and live video elements
 * against worked numbers. Tests that involve undo put the element on the slide of a
 * TSModelTestDocument and change it inside doc.step(), whose answer is compared with the name of
 * the undo step. XML tests call TSRegisterModelXMLClasses() first, then write an element, read it
 * back and copy it. Drawing is judged by pixels of a black canvas painted through a
 * TSGraphicsContext.
 */
#include <gtest/gtest.h>

#include "TSDateUtilities.h"
#include "TSGraphicsContext.h"
#include "TSLiveVideoElement.h"
#include "TSModelTestSupport.h"
#include "TSXMLClassRegistry.h"
#include "TSVideoElement.h"

#include <QPainter>

TEST(TSVideoElement, FractionsUndoAndDurations)
{
    TSVideoElement fresh;
    EXPECT_EQ(fresh.audioVolume(), 1.0);
    EXPECT_EQ(fresh.playRate(), 1.0);
    EXPECT_EQ(fresh.timeScale(), 0);
    EXPECT_TRUE(fresh.isForRenderingVideo());

    TSModelTestDocument doc;
    auto video = std::make_shared<TSVideoElement>();
    doc.slide->addElement(video);
    // The end point is the whole that both fractions are taken of: 0.5 of 3000 gives the in point
    // 1500, 0.25 gives the out point 750.
    video->setEndPoint(3000);
    video->setTimeScale(600);
    EXPECT_EQ(doc.step([&] { video->setInPointAsFraction(0.5); }), QStringLiteral("In Point"));
    EXPECT_EQ(video->inPoint(), 1500);
    doc.undo()->undo();
    EXPECT_EQ(video->inPoint(), 0);
    // The state is remembered rather than assumed, since undoing the in point need not leave the
    // undo stack empty.
    const bool couldUndo = doc.undo()->canUndo();
    video->setOutPointAsFraction(0.25);
    EXPECT_EQ(video->outPoint(), 750);
    EXPECT_EQ(doc.undo()->canUndo(), couldUndo) << "no undo step for the out fraction";

    // 600 to 3000 of 3000 at 600 units a second: 4 s played of 5 s.
    video->setInPoint(600);
    video->setOutPoint(3000);
    EXPECT_EQ(video->durationString(), TimecodeString(true, 4, 0));
    EXPECT_EQ(video->originalDurationString(), TimecodeString(true, 5, 0));
    EXPECT_NE(video->durationString(), video->originalDurationString());
}

TEST(TSVideoElement, ValidationReplacesValuesInPlace)
{
    TSVideoElement video;
    video.setEndPoint(3000);
    video.setInPoint(600);
    video.setOutPoint(2400);
    struct Row {
        const char* name;
        bool in;
        QVariant proposed;
        qint64 expected;
    } rows[] = {
        {"in below the start", true, QVariant(qint64(-5)), 0},
        {"in after the out point", true, QVariant(qint64(2500)), 2400},
        {"in accepted", true, QVariant(qint64(700)), 700},
        {"no in", true, QVariant(), 600},
        {"out above the end", false, QVariant(qint64(3100)), 600},
        {"out before the in point", false, QVariant(qint64(500)), 600},
        {"no out", false, QVariant(), 2400},
    };
    // Validation writes its answer into the variant passed in and leaves the element alone, so
    // each row meets the same in point 600 and out point 2400. An empty variant comes back as the
    // current point, and an in point of 2500 is pulled back to the out point 2400.
    for (Row& row : rows) {
        QVariant value = row.proposed;
        EXPECT_TRUE(row.in ? video.validateInPoint(value) : video.validateOutPoint(value)) << row.name;
        EXPECT_EQ(value.toLongLong(), row.expected) << row.name;
    }
}

TEST(TSVideoElement, XMLForms)
{
    TSRegisterModelXMLClasses();
    TSVideoElement video;
    video.setAudioVolume(0.8);
    video.setTimeScale(600);
    const TSXMLElement xml = video.tsXMLElement();
    EXPECT_EQ(TSXMLReading::attributeText(xml, QStringLiteral("audioVolume")), QStringLiteral("0.800000"));
    auto back = TSVideoElement::initWithTSXMLNode(TSParseElement(xml.xmlString()));
    // The volume goes through single precision, so it returns as about 0.800000012; a comparison
    // with the double 0.8 would fail.
    EXPECT_EQ(back->audioVolume(), double(0.8f));
    EXPECT_EQ(back->timeScale(), 600);
    // A file without volume or rate plays at the usual ones.
    auto bare = TSVideoElement::initWithTSXMLNode(TSParseElement(QStringLiteral("<TSVideoElement playRate=\"0.000000\"/>")));
    // A missing volume becomes 1.0, while a rate written as zero stays zero: zero does not count
    // as missing.
    EXPECT_EQ(bare->audioVolume(), 1.0);
    EXPECT_EQ(bare->playRate(), 0.0);
    auto copy = std::dynamic_pointer_cast<TSVideoElement>(back->copy());
    EXPECT_EQ(copy->timeScale(), 600);
    EXPECT_EQ(copy->audioVolume(), back->audioVolume());
}

TEST(TSLiveVideoElement, PlaceholderAndSource)
{
    TSLiveVideoElement live;
    live.setBounds(QRectF(0, 0, 640, 360));
    live.setDrawingStroke(false);
    EXPECT_EQ(live.sourceDictionary(),
              (QVariantMap{{"TSLiveVideoSourceFormatIndexKey", qint64(0)}, {"TSPreserveAspectRatioKey", true}}));

    // Paints the element on a fresh black canvas of its own size. The painter is ended before the
    // canvas is returned, as an image should not be handed on while a painter is active on it.
    auto draw = [&live](quint64 hints) {
        QImage canvas(640, 360, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        TSGraphicsContext context(&painter);
        live.drawInView(context, &canvas, hints);
        painter.end();
        return canvas;
    };
    const QImage nothing = draw(0);
    EXPECT_EQ(nothing.pixelColor(5, 20), QColor(Qt::black));
    // The right and bottom marks mirror the others: 640 - 5 = 635 and 360 - 5 = 355, so the
    // sampled pixels at 634 and 354 touch those lines.
    const QImage drawn = draw(3);
    // The corner marks run along x = 5 and y = 5 and end 35 from the corners.
    for (QPoint p : {QPoint(5, 20), QPoint(20, 5), QPoint(634, 20), QPoint(620, 354), QPoint(5, 340)})
        EXPECT_GT(qGray(drawn.pixel(p)), 200) << p.x() << "," << p.y();
    // The dashed frame: on for 10, off for 10 along the top edge.
    EXPECT_GT(qGray(drawn.pixel(45, 5)), 200);
    EXPECT_LT(qGray(drawn.pixel(55, 5)), 60);
    EXPECT_LT(qGray(drawn.pixel(320, 200)), 60) << "inside stays empty";

    TSModelTestDocument doc;
    auto element = std::make_shared<TSLiveVideoElement>();
    doc.slide->addElement(element);
    EXPECT_EQ(doc.step([&] { element->setSource(QVariantMap{{"TSLiveVideoSourceVideoIDKey", QStringLiteral("cam-1")}}); }),
              QStringLiteral("Video Source"));
    EXPECT_EQ(element->videoSourceID(), QStringLiteral("cam-1"));
    EXPECT_TRUE(element->audioSourceID().isEmpty());
    doc.undo()->undo();
    EXPECT_TRUE(element->videoSourceID().isEmpty());
    // A variant that holds a string instead of a map leaves the source empty.
    element->setSource(QVariant(QStringLiteral("/not/a/dictionary")));
    EXPECT_TRUE(element->source().isEmpty());

    TSRegisterModelXMLClasses();
    element->setZoneUUID(QStringLiteral("zone-7"));
    auto copy = std::dynamic_pointer_cast<TSLiveVideoElement>(element->copy());
    EXPECT_EQ(copy->zoneUUID(), QStringLiteral("zone-7"));
    const TSXMLElement xml = element->tsXMLElement();
    // The source is empty by now, and the attribute is written all the same.
    EXPECT_TRUE(TSXMLReading::hasAttribute(xml, QStringLiteral("videoSourceID")));
    auto bare = TSLiveVideoElement::initWithTSXMLNode(TSParseElement(QStringLiteral("<TSLiveVideoElement/>")));
    // Unlike TSVideoElement, a live element read without a volume is silent. The aspect ratio flag
    // also reads as false when absent, though a newly made element has it on.
    EXPECT_EQ(bare->audioVolume(), 0.0);
    EXPECT_FALSE(bare->preserveAspectRatio());
}
