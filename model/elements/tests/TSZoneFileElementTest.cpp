/*
 * Checks zone elements and file elements: colours, label geometry, undo through a delegate,
 * copying and XML. A zone has no undo manager of its own and asks its delegate for one, which
 * UndoSource plays here. The XML tests register the model classes, then read elements both from
 * full markup and from bare tags to pin down what missing attributes become.
 */
#include "TSFileElement.h"
#include "TSGraphicsContext.h"
#include "TSModelTestSupport.h"
#include "TSXMLClassRegistry.h"
#include "TSZoneElement.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
// Lends its own manager to a zone. The interface method is const but must give a manager that can
// be changed, hence the cast.
struct UndoSource : TSZoneUndoManagerDelegate {
    TSUndoManager manager;
    TSUndoManager* undoManager() const override { return const_cast<TSUndoManager*>(&manager); }
};
} // namespace

TEST(TSZoneElement, StrokeFollowsTheFillAndUndoGoesToItsDelegate)
{
    auto zone = std::make_shared<TSZoneElement>();
    zone->setFillColor(QColor(Qt::red));
    // The stroke is the fill moved halfway to white: red (1, 0, 0) gives (1, 0.5, 0.5). It stays
    // opaque even when the fill is half transparent.
    EXPECT_EQ(zone->strokeColor().rgba(), QColor::fromRgbF(1.0f, 0.5f, 0.5f, 1.0f).rgba());
    zone->setFillColor(QColor::fromRgbF(0, 0, 1, 0.5));
    EXPECT_EQ(zone->strokeColor().alphaF(), 1.0f);
    EXPECT_EQ(zone->undoManager(), nullptr); // no delegate: changes without undo

    UndoSource source;
    zone->setUndoManagerDelegate(&source);
    // The explicit group makes the rotation one step, so a single undo() brings it from 45 back to
    // 0.
    source.manager.beginUndoGrouping();
    zone->setRotation(45);
    source.manager.endUndoGrouping();
    source.manager.undo();
    EXPECT_EQ(zone->rotation(), 0);

    zone->setBounds(QRectF(0, 100, 200, 100));
    // The label leaves out 20 at the top and at the bottom: 100 + 20 = 120 for y, 100 - 40 = 60
    // for the height.
    EXPECT_EQ(zone->labelRect(), QRectF(0, 120, 200, 60));
    zone->setLayerIndex(3);
    auto copy = std::static_pointer_cast<TSZoneElement>(zone->copy());
    EXPECT_EQ(copy->layerIndex(), 3u);
    EXPECT_EQ(copy->undoManagerDelegate(), &source);
}

TEST(TSZoneElement, XMLAndLabel)
{
    TSRegisterModelXMLClasses();
    auto zone = std::make_shared<TSZoneElement>();
    zone->setBounds(QRectF(0, 0, 300, 100));
    zone->setLayerIndex(2);
    const TSXMLElement xml = zone->tsXMLElement();
    EXPECT_EQ(xml.name(), QStringLiteral("TSZoneElement"));
    EXPECT_EQ(xml.attributeForName(QStringLiteral("displayName")).stringValue(), QString());
    EXPECT_EQ(xml.attributeForName(QStringLiteral("layerIndex")).stringValue(), QStringLiteral("2"));
    const auto read = TSZoneElement::initWithTSXMLNode(TSParseElement(xml.xmlString()));
    EXPECT_EQ(read->layerIndex(), 2u);
    const auto bare = TSZoneElement::initWithTSXMLNode(TSParseElement(QStringLiteral("<TSZoneElement UUID=\"z\"/>")));
    EXPECT_EQ(bare->layerIndex(), 0u);

    // Counts pixels strong in both red and blue, which the label's text has and the rest of the
    // zone lacks. An empty name must give none.
    auto pixels = [&](const QString& name) {
        zone->setDisplayName(name);
        QImage image(300, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        TSGraphicsContext context(&painter);
        zone->drawInView(context, &image, 0);
        qint64 white = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x)
                if (qRed(image.pixel(x, y)) > 200 && qBlue(image.pixel(x, y)) > 200)
                    ++white;
        return white;
    };
    EXPECT_EQ(pixels(QString()), 0);
    EXPECT_GT(pixels(QStringLiteral("Zone 1")), 50);
}

TEST(TSFileElement, MediaPathAndXML)
{
    TSRegisterModelXMLClasses();
    const auto element = TSFileElement::initWithTSXMLNode(TSParseElement(QStringLiteral(
        "<TSFileElement source=\"file:///Users/Shared/talk.key\" filePath=\"/Users/Shared/talk.key\" displayName=\"Talk\"/>")));
    ASSERT_TRUE(element);
    EXPECT_EQ(element->exportedMediaPath(), QStringLiteral("/Users/Shared/talk.key"));
    EXPECT_EQ(element->displayName(), QStringLiteral("Talk"));
    EXPECT_EQ(TSFileElement::mediaFileTypes(), (QStringList{"ppt", "pptx", "key"}));

    const auto bare = TSFileElement::initWithTSXMLNode(TSParseElement(QStringLiteral("<TSFileElement/>")));
    // isNull() is stricter than the comparison with QString() below, which an empty string would
    // pass too.
    EXPECT_TRUE(bare->exportedMediaPath().isNull());
    EXPECT_EQ(bare->filePath(), QString());
    const TSXMLElement written = bare->tsXMLElement();
    // The attributes are written even when the element has no values for them.
    EXPECT_EQ(written.attributes().size(), 3);
    EXPECT_EQ(written.attributeForName(QStringLiteral("source")).stringValue(), QString());
    EXPECT_EQ(TSXMLClassRegistry::sharedRegistry().isRegistered(QStringLiteral("TSFileElement")), true);
}
