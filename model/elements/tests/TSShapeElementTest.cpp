/*
 * Checks TSShapeElement from its defaults through undo, observation, XML, sources, geometry and
 * drawing. The undo cases put a shape on the slide of a TSModelTestDocument, change it inside
 * step() and read back values, action names and undo counts. Expected numbers are literal, so a
 * changed rounding rule, handle number or default in the element shows up here. The drawing cases
 * paint into a transparent QImage and read pixels after the painter's scope has ended; the last
 * one compares with a picture built step by step with QPainter. The user default set in Sources is
 * shared process state and is taken back at the end of that test.
 */
#include <gtest/gtest.h>

#include "TSGraphicsContext.h"
#include "TSMediaFilePaths.h"
#include "TSModelStrings.h"
#include "TSModelTestSupport.h"
#include "TSShapeElement.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

#include <QTemporaryDir>

#include <iostream>

namespace {

// Sets the bounds before a test calls setSlide, so this first change cannot land in the document's
// undo manager and the step counts begin with the test's own changes.
std::shared_ptr<TSShapeElement> shapeWithBounds(const QRectF& bounds)
{
    auto shape = std::make_shared<TSShapeElement>();
    shape->setBounds(bounds);
    return shape;
}

// A binding target for the dynamic properties.
class TSFlag : public TSObject {
    TS_OBJECT(TSFlag, TSObject)
public:
    bool on() const { return m_on; }
    void setOn(bool on) { m_on = on; }

private:
    // Makes on() and setOn() reachable under the string "on". The binding in
    // DynamicPropertiesAndCopies names the property by that string, so the two must be changed
    // together.
    static void registerKeys(TSKeyRegistrar<TSFlag>& keys) { keys.key(QStringLiteral("on"), &TSFlag::on, &TSFlag::setOn); }
    bool m_on = false;
};

} // namespace

TEST(TSShapeElement, Defaults)
{
    TSShapeElement shape;
    EXPECT_EQ(shape.bounds(), QRectF());
    EXPECT_EQ(shape.zOrder(), 0);
    EXPECT_EQ(shape.rotation(), 0);
    EXPECT_FALSE(shape.fillColor().isValid());
    // One check for three flags: the "or" is false just when fill, stroke and shadow are all off.
    EXPECT_FALSE(shape.isDrawingFill() || shape.isDrawingStroke() || shape.isDrawingShadow());
    EXPECT_EQ(shape.strokeColor(), QColor(Qt::black));
    EXPECT_EQ(shape.strokeWidth(), 1.0);
    EXPECT_EQ(shape.shadow().offset, QSizeF(4, -4));
    // The square root of 4² + 4² = 32, rounded to float precision; in full double precision it
    // would end in ...4249. This is why later shadow checks compare with a tolerance.
    EXPECT_DOUBLE_EQ(shape.shadowLength(), 5.656854152679443);
    // The angle runs from the positive height axis towards positive width, so (4, -4) lies at 90 +
    // 45 = 135 degrees. The small shortfall matches 45 degrees converted with the factor
    // 57.2957763671875, which RotatingSnapsTo45 uses too, instead of the exact 180/pi.
    EXPECT_DOUBLE_EQ(shape.shadowAngle(), 134.99999752921997);
    EXPECT_EQ(shape.shadowBlurRadius(), 0);
    EXPECT_EQ(shape.currentHandleWidth(), 7.0);
    EXPECT_EQ(shape.currentHandleStrokeWidth(), 1.0);
    EXPECT_EQ(shape.elementType(), 0u);
    EXPECT_TRUE(shape.valueForKey("canSetDrawingFill").toBool());
}

// Drives each property through its key, so one loop covers numbers, flags and colours. Every row
// checks the action name, the new value, the value after undo, and then redoes the change.
TEST(TSShapeElement, UndoableSettersNameTheirActions)
{
    TSModelTestDocument doc;
    auto shape = shapeWithBounds(QRectF(0, 0, 100, 50));
    shape->setSlide(doc.slide);
    struct Row { const char* key; QVariant value; const char* action; } rows[] = {
        {"fillColor", QColor(Qt::red), "TS_FILL_COLOR"},
        {"drawingFill", true, "TS_DRAWING_FILL"},
        {"drawingShadow", true, "TS_DRAWING_SHADOW"},
        {"drawingStroke", true, "TS_DRAWING_STROKE"},
        {"strokeColor", QColor(Qt::green), "TS_STROKE_COLOR"},
        {"strokeWidth", 3.0, "TS_STROKE_WIDTH"},
        {"bezelRadius", 6.0, "TS_BEZEL_RADIUS"},
        {"shadowColor", QColor(Qt::blue), "TS_SHADOW_COLOR"},
        {"shadowBlurRadius", 2.0, "TS_SHADOW_RADIUS"},
        {"rotation", 30.0, "TS_ROTATION"},
        {"shadowLength", 10.0, "TS_SHADOW_LENGTH"},
        {"shadowAngle", 90.0, "TS_SHADOW_ANGLE"},
        {"width", 70.0, "TS_POSITION"},
        {"xPosition", 5.0, "TS_POSITION"},
        {"zOrder", 2.0, "TS_POSITION"},
    };
    for (const Row& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        const QVariant before = shape->valueForKey(key);
        EXPECT_EQ(doc.step([&] { shape->setValueForKey(key, row.value); }), TSModelLocalizedString(row.action)) << row.key;
        // Compares numbers and flags. A QColor has no number form and gives 0 on both sides, so
        // for colour rows the string comparison that follows does the work.
        EXPECT_NEAR(shape->valueForKey(key).toDouble(), row.value.toDouble(), 1e-6) << row.key;
        EXPECT_EQ(shape->valueForKey(key).toString(), row.value.toString()) << row.key;
        doc.undo()->undo();
        EXPECT_NEAR(shape->valueForKey(key).toDouble(), before.toDouble(), 1e-5) << row.key;
        EXPECT_EQ(shape->valueForKey(key).metaType().id() == QMetaType::QColor
                      ? shape->valueForKey(key).value<QColor>() == before.value<QColor>()
                      : true,
                  true) << row.key;
        // The rows build on each other: with the change back in place, the shadowAngle row, for
        // example, starts from the length 10 set by the row before it.
        doc.undo()->redo();
    }
}

TEST(TSShapeElement, SourceUndoAndAppearanceObservation)
{
    TSModelTestDocument doc;
    auto shape = shapeWithBounds(QRectF(0, 0, 10, 10));
    shape->setSlide(doc.slide);
    EXPECT_EQ(doc.step([&] { shape->setSource(QVariant(QStringLiteral("/nowhere/a.png"))); }),
              TSModelLocalizedString("TS_SOURCE"));
    doc.step([&] { shape->setSource(QVariant(QStringLiteral("/nowhere/b.png"))); });
    doc.undo()->undo();
    EXPECT_EQ(shape->filepath(), QStringLiteral("/nowhere/a.png"));
    doc.undo()->redo();
    EXPECT_EQ(shape->filepath(), QStringLiteral("/nowhere/b.png"));

    // Declared before the observation whose lambda refers to it, so the counter is still there for
    // as long as the observation exists.
    int contents = 0;
    TSObservation observation = shape->observe("drawingContents", [&](const TSKeyValueChange& c) {
        // A change can be announced before and after it happens. Skipping the prior notice counts
        // each change once, which gives 3 for the three setters below.
        if (!c.isPrior)
            ++contents;
    });
    shape->setFillColor(Qt::red);
    shape->setOpacity(0.5);
    shape->setBezelRadius(2);
    EXPECT_EQ(contents, 3);
}

TEST(TSShapeElement, RotationAndFill)
{
    TSModelTestDocument doc;
    auto shape = std::make_shared<TSShapeElement>();
    shape->setSlide(doc.slide);
    // A negative angle is brought to a positive one: -90 is stored as 270, and -360 as 360, not 0.
    // An angle above a full turn, such as 400, is stored as given.
    for (auto [given, stored] : {std::pair{-90.0, 270.0}, {-360.0, 360.0}, {400.0, 400.0}}) {
        doc.step([&] { shape->setRotation(given); });
        EXPECT_EQ(shape->rotation(), stored) << given;
    }
    // Takes back the last of the three steps, 400, and so lands on the stored 360 of the second
    // step and not on the -360 that was passed in.
    doc.undo()->undo();
    EXPECT_EQ(shape->rotation(), 360);
    // The default fill is an invalid colour, but the setter does not store one: it turns an
    // invalid colour into black.
    doc.step([&] { shape->setFillColor(QColor()); });
    EXPECT_EQ(shape->fillColor(), QColor(Qt::black));
    doc.step([&] { shape->setFillColor(Qt::red); });
    doc.step([&] { shape->setFillColor(Qt::blue); });
    // Leaves blue as a step that can be redone. A new registration would drop it, so canRedo()
    // shows below whether the setter registered anything.
    doc.undo()->undo();
    EXPECT_EQ(shape->fillColor(), QColor(Qt::red));
    EXPECT_TRUE(doc.undo()->canRedo());
    // Setting the colour the element holds registers nothing (the redo stays).
    shape->setFillColor(QColor(Qt::red));
    EXPECT_TRUE(doc.undo()->canRedo());
}

TEST(TSShapeElement, ShadowPolarForm)
{
    TSModelTestDocument doc;
    auto shape = std::make_shared<TSShapeElement>();
    shape->setSlide(doc.slide);
    const double angle = shape->shadowAngle();
    // At length 0 the offset is (0, 0), from which no angle can be worked out. The element must
    // remember the old angle, so that the length 10 set next points the same way, at about (7.07,
    // -7.07).
    doc.step([&] { shape->setShadowLength(0); });
    EXPECT_DOUBLE_EQ(shape->shadowAngle(), angle);
    doc.step([&] { shape->setShadowLength(10); });
    EXPECT_NEAR(shape->shadowLength(), 10, 1e-5);
    EXPECT_NEAR(shape->shadowAngle(), angle, 1e-4);

    // At length 0 the angle is only kept: nothing registered, nothing notified.
    auto fresh = std::make_shared<TSShapeElement>();
    fresh->setSlide(doc.slide);
    fresh->setShadow(TSShadowValue{QSizeF(0, 0), 0, TSShadowValue::defaultColor()});
    // Counted after setShadow, so that anything this call registers is not taken for an effect of
    // setShadowAngle. The empty undo group that step() opens and closes must not count as a step
    // either.
    const int steps = doc.undo()->undoCount();
    int notified = 0;
    TSObservation observation = fresh->observe("shadowAngle", [&](const TSKeyValueChange&) { ++notified; });
    doc.step([&] { fresh->setShadowAngle(30); });
    EXPECT_EQ(doc.undo()->undoCount(), steps);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(fresh->shadowAngle(), 30);

    // With length 5 the offset is (5 sin a, 5 cos a): angle 0 gives (0, 5), angle 90 gives (5, 0).
    // The length stays the same while the angle turns.
    TSShadowValue five{QSizeF(0, 5), 0, TSShadowValue::defaultColor()};
    fresh->setShadow(five);
    fresh->setShadowAngle(90);
    EXPECT_NEAR(fresh->shadow().offset.width(), 5, 1e-6);
    EXPECT_NEAR(fresh->shadow().offset.height(), 0, 1e-6);
    fresh->setShadowAngle(0);
    EXPECT_NEAR(fresh->shadow().offset.width(), 0, 1e-6);
    EXPECT_NEAR(fresh->shadow().offset.height(), 5, 1e-6);
}

TEST(TSShapeElement, PositionChangesNotifyAndUndoAsOneStep)
{
    TSModelTestDocument doc;
    auto shape = shapeWithBounds(QRectF(0, 0, 100, 50));
    shape->setSlide(doc.slide);
    // Declared before the observations that write to it by reference. The lambda takes key by
    // value, because the loop variable is gone when the notices arrive.
    QStringList heard;
    std::vector<TSObservation> observations;
    for (const char* key : {"width", "bounds", "position", "drawingBounds", "height"})
        observations.push_back(shape->observe(QString::fromLatin1(key), [&heard, key](const TSKeyValueChange& change) {
            if (!change.isPrior)
                heard << QString::fromLatin1(key);
        }));
    // Taken just before the change: setting the width reaches observers of several keys, yet it
    // must add a single undo step.
    const int steps = doc.undo()->undoCount();
    EXPECT_EQ(doc.step([&] { shape->setWidth(80); }), TSModelLocalizedString("TS_POSITION"));
    EXPECT_EQ(doc.undo()->undoCount(), steps + 1);
    for (const char* key : {"width", "bounds", "position", "drawingBounds"})
        EXPECT_TRUE(heard.contains(QString::fromLatin1(key))) << key;

    doc.step([&] { shape->centerInRect(QRectF(0, 0, 400, 300)); });
    // Centred by halves of the space left: x = (400 - 80) / 2 = 160 and y = (300 - 50) / 2 = 125.
    // The width is still the 80 set above.
    EXPECT_EQ(shape->bounds(), QRectF(160, 125, 80, 50));
    doc.undo()->undo();
    EXPECT_EQ(shape->bounds(), QRectF(0, 0, 80, 50));

    // The new size comes first, the old one second. The factor is 960 / 1920 = 0.5, so 80 by 50
    // becomes 40 by 25.
    shape->resizeToSize(QSizeF(960, 540), QSizeF(1920, 1080), false);
    EXPECT_EQ(shape->bounds(), QRectF(0, 0, 40, 25));
}

TEST(TSShapeElement, XML)
{
    TSShapeElement shape;
    const TSXMLElement xml = shape.tsXMLElement();
    QStringList attributes;
    for (const TSXMLNode& a : xml.attributes())
        attributes << a.name() + QLatin1Char('=') + a.stringValue();
    // Leaves out the first eight attributes and compares the rest as one string, so that their
    // order counts as well as their values.
    EXPECT_EQ(attributes.mid(8).join(' '),
              QStringLiteral("source= bezelRadius=0.000000 rotation=0.000000 drawingFill=false drawingShadow=false "
                             "drawingStroke=false fillColor= isHidden=false"));
    QStringList children;
    for (const TSXMLElement& c : xml.childElements())
        children << c.name() + QLatin1Char(':') + TSXMLReading::attributeText(c, "tsXMLIvarName");
    EXPECT_EQ(children.join(' '), QStringLiteral("TSRect3D:position shadow:shadow dictionary:stroke"));
    // The shadow is one text with three parts between bars: blur radius, colour with its alpha,
    // and offset.
    EXPECT_EQ(xml.elementsForName("shadow").at(0).stringValue(), QStringLiteral("0.000000|0 0 0 0.33333|{4, -4}"));

    auto read = TSShapeElement::initWithTSXMLNode(xml);
    // Comparing the written text covers whatever the XML holds without naming each field; a
    // property that is not written at all would go unnoticed.
    EXPECT_EQ(read->tsXMLElement().xmlString(), xml.xmlString());
    EXPECT_EQ(read->strokeColor(), QColor(Qt::black));
    // The empty fillColor attribute must read back as an invalid colour. It must not become black,
    // which is what setFillColor makes of an invalid colour.
    EXPECT_FALSE(read->fillColor().isValid());
}

TEST(TSShapeElement, Sources)
{
    QTemporaryDir root;
    const QString support = root.filePath(QStringLiteral("Support"));
    // Asserted before the user default is changed: if the file cannot be written, the test returns
    // here and leaves no default behind.
    ASSERT_TRUE(TSTestSupport::writeFile(support + QStringLiteral("/Template Images/logo.png"), "png"));
    // The placeholder %%TEMPLATE_IMAGE_ROOT%% and the search for moved files both lead to
    // "Template Images" inside the folder named by this default.
    TSUserDefaults::standardUserDefaults().setObject(support, QStringLiteral("TivAppSupport"));

    auto read = TSShapeElement::initWithTSXMLNode(
        TSParseElement("<TSShapeElement source=\"%%TEMPLATE_IMAGE_ROOT%%/logo.png\"/>"));
    EXPECT_EQ(read->filepath(), support + QStringLiteral("/Template Images/logo.png"));
    EXPECT_FALSE(read->elementSourceNotFound());
    // Template paths cannot climb out of the template images folder.
    read = TSShapeElement::initWithTSXMLNode(
        TSParseElement("<TSShapeElement source=\"%%TEMPLATE_IMAGE_ROOT%%/../../secret.png\"/>"));
    EXPECT_TRUE(read->source().isEmpty());

    auto shape = std::make_shared<TSShapeElement>();
    // A missing file does not clear the source: the path is kept as a file URL and
    // elementSourceNotFound() reports the state.
    shape->setSource(QVariant(QStringLiteral("/nowhere/missing.png")));
    EXPECT_EQ(shape->source(), QUrl::fromLocalFile(QStringLiteral("/nowhere/missing.png")));
    EXPECT_TRUE(shape->elementSourceNotFound());
    auto existing = std::make_shared<TSShapeElement>();
    existing->setSource(QVariant(support + QStringLiteral("/Template Images/logo.png")));
    EXPECT_FALSE(existing->elementSourceNotFound());
    EXPECT_EQ(existing->filename(), QStringLiteral("logo.png"));
    // Found elsewhere: the source is the resolved file.
    auto moved = std::make_shared<TSShapeElement>();
    // Nothing is expected at the old path, so the part from "Template Images" on is found again
    // under the support folder.
    moved->setSource(QUrl::fromLocalFile(QStringLiteral("/old/disk/Template Images/logo.png")));
    EXPECT_EQ(moved->filepath(), support + QStringLiteral("/Template Images/logo.png"));
    // Written with "~" for the home folder, read back expanded.
    auto home = std::make_shared<TSShapeElement>();
    home->setSource(QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/x.png")));
    EXPECT_EQ(TSXMLReading::attributeText(home->tsXMLElement(), "source"), QStringLiteral("~/x.png"));
    EXPECT_EQ(TSShapeElement::initWithTSXMLNode(home->tsXMLElement())->filepath(), QDir::homePath() + QStringLiteral("/x.png"));
    // Defaults outlive the test, while QTemporaryDir deletes its folder; a leftover entry would
    // point later tests at a folder that is gone. The checks above are EXPECTs, which do not
    // return early, so this line is reached even when they fail.
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TivAppSupport"));
}

TEST(TSShapeElement, DynamicPropertiesAndCopies)
{
    TSFlag::staticKeyTable();
    auto flag = std::make_shared<TSFlag>();
    auto shape = shapeWithBounds(QRectF(1, 2, 3, 4));
    // Binds the visibility to the flag. The flag is the opposite of isHidden(): "on" is false at
    // first, so the prepared element is hidden.
    shape->setDynamicProperties({QVariantMap{{"object", QVariant::fromValue(flag)}, {"key", "on"}}});
    shape->prepareDynamicElement();
    EXPECT_TRUE(shape->isHidden());
    flag->setOn(true);
    // setOn() just assigns its field, so the element is told here to read the bound value again.
    shape->updateDynamicElement();
    EXPECT_FALSE(shape->isHidden());

    auto copy = std::static_pointer_cast<TSShapeElement>(shape->copy());
    // The copy has a position object of its own with equal bounds. With a shared one, moving the
    // copy would move the original.
    EXPECT_NE(copy->position(), shape->position());
    EXPECT_EQ(copy->bounds(), shape->bounds());
    copy->setStrokeWidth(9);
    EXPECT_EQ(shape->strokeWidth(), 1.0);
    // The copy's bindings are its own list (of the same bound objects).
    copy->setDynamicProperties({});
    EXPECT_EQ(shape->dynamicProperties().size(), 1);
    EXPECT_NE(copy->UUID(), shape->UUID());

    // An empty QVariant set by key on a number property means 0, not an error or an unchanged
    // value.
    copy->setValueForKey("bezelRadius", QVariant());
    EXPECT_EQ(copy->bezelRadius(), 0);
}

TEST(TSShapeElement, Handles)
{
    // Handles are numbered 1 to 8. Numbers outside that range, here 0 and 9, give (0, 0).
    EXPECT_EQ(TSShapeElement::pointForHandle(0, QRectF(0, 0, 100, 50)), QPointF(0, 0));
    EXPECT_EQ(TSShapeElement::pointForHandle(9, QRectF(0, 0, 100, 50)), QPointF(0, 0));
    EXPECT_EQ(TSShapeElement::pointForHandle(7, QRectF(0, 0, 100, 50)), QPointF(100, 25));
    auto shape = shapeWithBounds(QRectF(0, 0, 100, 50));
    // The list goes row by row from the top left, not by handle number: its first point, (0, 0),
    // belongs to handle 2, and its second, (50, 0), to handle 1.
    const QList<QPointF> expected = {{0, 0}, {50, 0}, {100, 0}, {0, 25}, {100, 25}, {0, 50}, {50, 50}, {100, 50}};
    EXPECT_EQ(shape->handlePoints(), expected);
    EXPECT_EQ(shape->handleUnderPoint(QPointF(0, 0), false), 2);
    // The area that reacts is larger than the handle: half of the width 7 is 3.5, yet 5.4 units
    // from the corner still hits. At 5.6 the answer is 0, meaning no handle.
    EXPECT_EQ(shape->handleUnderPoint(QPointF(5.4, 0), false), 2);
    EXPECT_EQ(shape->handleUnderPoint(QPointF(5.6, 0), false), 0);
    for (int handle = 1; handle <= 8; ++handle)
        EXPECT_EQ(shape->handleUnderPoint(shape->pointForHandle(handle), true), handle);
    shape->setRotation(90);
    // The turn is about the centre (50, 25): handle 1 at (50, 0) lies 25 above it and after 90
    // degrees 25 to its right, at (75, 25).
    const QPointF top = shape->rotationAffineTransform().map(shape->pointForHandle(1));
    EXPECT_NEAR(top.x(), 75, 1e-9);
    EXPECT_NEAR(top.y(), 25, 1e-9);
    // The turned handle is reported by where it now appears: the top handle, 1, lies on the right
    // and is answered as 7.
    EXPECT_EQ(shape->handleUnderPoint(top, true), 7);
    shape->setRotation(0);

    // At scale 2 the handle is 7 / 2 = 3.5 units wide, which keeps its size on the screen. The
    // call also leaves the scaled stroke width, 1 / 2 = 0.5, for currentHandleStrokeWidth().
    const QRectF handle = shape->boundsOfHandlePoint(QPointF(0, 0), nullptr, 2);
    EXPECT_EQ(handle, QRectF(-1.75 + 0.5, -1.75 + 0.5, 3.5, 3.5));
    EXPECT_EQ(shape->currentHandleStrokeWidth(), 0.5);
    EXPECT_EQ(shape->handleRectsForView(nullptr, 1).size(), 8);
}

TEST(TSShapeElement, Resizing)
{
    // A ratio of -1 means none is kept. With ratio 2 the corner takes its width of 150 and gets
    // the height 75, not 90; the side takes width 200 and height 100, spread evenly about the
    // middle at 25, so from -25 to 75. A side dragged past its opposite gives back that opposite's
    // number: 7 becomes 3, 1 becomes 5. Callers must go on with the returned handle.
    struct Row { QString name; int handle; QPointF point; double ratio; QRectF result; int returned; } rows[] = {
        {"free corner", 6, {150, 80}, -1, {0, 0, 150, 80}, 6},
        {"turned inside out", 7, {-20, 25}, -1, {-20, 0, 20, 50}, 3},
        {"corner with ratio", 6, {150, 90}, 2, {0, 0, 150, 75}, 6},
        {"side with ratio", 7, {200, 25}, 2, {0, -25, 200, 100}, 7},
        {"top flipped", 1, {50, 80}, -1, {0, 50, 100, 30}, 5},
    };
    for (const Row& row : rows) {
        auto shape = shapeWithBounds(QRectF(0, 0, 100, 50));
        EXPECT_EQ(shape->resizeByMovingHandle(row.handle, row.point, row.ratio), row.returned) << row.name.toStdString();
        EXPECT_EQ(shape->bounds(), row.result) << row.name.toStdString();
    }
    // A rotated element keeps the corner opposite the dragged handle in place.
    auto rotated = shapeWithBounds(QRectF(0, 0, 100, 50));
    rotated->setRotation(30);
    // Both points are put through the rotation first, because the drag is given in slide
    // coordinates. In the element's own frame the target is (140, 70), hence the width 140 below.
    const QPointF anchor = rotated->rotationAffineTransform().map(QPointF(0, 0));
    const QPointF target = rotated->rotationAffineTransform().map(QPointF(140, 70));
    rotated->resizeByMovingHandle(6, target, -1);
    // The transform is asked for again: resizing moves the centre of rotation, so the earlier
    // transform would no longer match the new bounds.
    const QPointF after = rotated->rotationAffineTransform().map(rotated->bounds().topLeft());
    EXPECT_NEAR(after.x(), anchor.x(), 1e-6);
    EXPECT_NEAR(after.y(), anchor.y(), 1e-6);
    EXPECT_NEAR(rotated->width(), 140, 1e-6);

    auto centred = shapeWithBounds(QRectF(0, 0, 100, 50));
    // The right side moves out by 10 and the left side by the same amount, which gives -10 to 110.
    // The next call keeps the centre too: half the width is 120 - 50 = 70, so 140 wide and 140 / 2
    // = 70 high.
    centred->resizeByMovingHandleWithCenter(7, QPointF(110, 25), QPointF());
    EXPECT_EQ(centred->bounds(), QRectF(-10, 0, 120, 50));
    centred->resizeByMovingHandlePreservingAspectRatioWithCenter(7, QPointF(120, 25), 2, QPointF());
    EXPECT_EQ(centred->bounds(), QRectF(-20, -10, 140, 70));

    auto locked = shapeWithBounds(QRectF(0, 0, 100, 50));
    locked->setLocked(true);
    // A locked element still answers the handle it was given, so a drag goes on without a change
    // of handle while nothing is resized or turned.
    EXPECT_EQ(locked->resizeByMovingHandle(6, QPointF(10, 10), -1), 6);
    locked->rotateToPoint(QPointF(0, 100), QPointF(100, 25), 0, false);
    EXPECT_EQ(locked->bounds(), QRectF(0, 0, 100, 50));
    EXPECT_EQ(locked->rotation(), 0);
}

TEST(TSShapeElement, RotatingSnapsTo45)
{
    // Centred on the origin, so angles taken with atan2 from (0, 0) are angles about the shape's
    // centre.
    auto shape = shapeWithBounds(QRectF(-50, -50, 100, 100));
    const QPointF start(100, 0.001);
    // The switch between steps lies halfway, at 67.5: 67 goes to 45 and 68 to 90. Without
    // snapping, -30 is stored as 330; with snapping it gives 0.
    struct Row { double degrees; bool snap; double rotation; } rows[] = {
        {50, true, 45}, {67, true, 45}, {68, true, 90}, {-30, false, 330}, {-30, true, 0}};
    for (const Row& row : rows) {
        // Adds the start point's own small angle, so the pointer travels exactly the row's degrees
        // from start. The shape is shared by the rows, but the 0 passed below makes each turn
        // count from zero.
        const double r = (row.degrees + std::atan2(start.y(), start.x()) * 57.2957763671875) / 57.2957763671875;
        shape->rotateToPoint(QPointF(100 * std::cos(r), 100 * std::sin(r)), start, 0, row.snap);
        EXPECT_NEAR(shape->rotation(), row.rotation, 1e-3) << row.degrees;
    }
}

TEST(TSShapeElement, Geometry)
{
    auto shape = shapeWithBounds(QRectF(10.25, 20.5, 100.4, 50.6));
    // The size is rounded to whole units, 100.4 to 100 and 50.6 to 51, while the corner keeps its
    // fraction. A stroke of 4 then adds half its width on each side.
    EXPECT_EQ(shape->renderBounds(), QRectF(10.25, 20.5, 100, 51));
    shape->setDrawingStroke(true);
    shape->setStrokeWidth(4);
    EXPECT_EQ(shape->renderBounds(), QRectF(8.25, 18.5, 104, 55));

    auto shadowed = shapeWithBounds(QRectF(0, 0, 100, 50));
    shadowed->setDrawingShadow(true);
    // The shadow offset (4, -4) falls right and down, so the bounds grow by 4 on those two sides
    // and the corner stays.
    EXPECT_EQ(shadowed->renderBounds(), QRectF(0, 0, 104, 54));
    EXPECT_EQ(shadowed->shadowOffset(), QPoint(-4, -4));
    EXPECT_EQ(shapeWithBounds(QRectF(0, 0, 100, 50))->shadowOffset(), QPoint(0, 0));
    // Room for the handles: half of the handle width 7 on each side, so 100 + 7 and 50 + 7.
    EXPECT_EQ(shapeWithBounds(QRectF(0, 0, 100, 50))->drawingBounds(), QRectF(-3.5, -3.5, 107, 57));

    auto wide = shapeWithBounds(QRectF(0, 0, 100, 50));
    wide->setStrokeWidth(10);
    // Half of the stroke width 10 counts as part of the shape, so the edge is at 105. Stroke
    // drawing is not switched on here, and the width counts all the same.
    EXPECT_TRUE(wide->isContentsUnderPoint(QPointF(104, 25)));
    EXPECT_FALSE(wide->isContentsUnderPoint(QPointF(106, 25)));
    EXPECT_TRUE(wide->canMakeNaturalSize());
    wide->makeNaturalSize();
    EXPECT_EQ(wide->bounds(), QRectF(0, 0, 50, 50));
    EXPECT_FALSE(wide->canMakeNaturalSize());

    auto a = shapeWithBounds(QRectF(0, 0, 10, 10));
    auto b = shapeWithBounds(QRectF(20, 20, 10, 10));
    b->setLocked(true);
    // A locked element counts in the common bounds but is left where it is by translateGraphics.
    EXPECT_EQ(TSShapeElement::boundsOfGraphics({a, b}), QRectF(0, 0, 30, 30));
    TSShapeElement::translateGraphics({a, b}, 5, 5);
    EXPECT_EQ(a->bounds(), QRectF(5, 5, 10, 10));
    EXPECT_EQ(b->bounds(), QRectF(20, 20, 10, 10));
}

TEST(TSShapeElement, DrawingIntoViewsAndTextures)
{
    auto shape = shapeWithBounds(QRectF(10, 10, 40, 20));
    shape->setDrawingFill(true);
    shape->setFillColor(Qt::white);
    shape->setOpacity(0.8);
    QImage view(64, 64, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::transparent);
    {
        // The braces end the context and then the painter before any pixel is read; the same holds
        // for the other drawing blocks.
        QPainter painter(&view);
        TSGraphicsContext context(&painter);
        shape->drawInView(context, nullptr, TSDrawingHintHalfStrength);
    }
    // The opacity 0.8 is multiplied by the half-strength hint, giving an alpha of 0.4 × 255 = 102.
    EXPECT_NEAR(qAlpha(view.pixel(30, 20)), 0.4 * 255, 2);

    // The texture: drawn unrotated from the render bounds' corner, the
    // shadow beneath the shape and the shape itself intact.
    shape->setOpacity(1);
    shape->setDrawingShadow(true);
    shape->setShadowColor(QColor(0, 0, 0, 255));
    const QRectF rb = shape->renderBounds();
    QImage texture(rb.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    texture.fill(Qt::transparent);
    {
        QPainter painter(&texture);
        TSGraphicsContext context(&painter);
        shape->renderContentsForSlideSize(context, rb.size(), 0);
    }
    // The 40 by 20 shape plus 4 for the shadow on two sides. In the texture the shape covers 0 to
    // 40 by 0 to 20 and the shadow 4 to 44 by 4 to 24, so (42, 22) shows shadow alone and (1, 22)
    // nothing.
    EXPECT_EQ(texture.size(), QSize(44, 24));
    EXPECT_EQ(QColor(texture.pixel(10, 10)), QColor(Qt::white));
    EXPECT_EQ(qAlpha(texture.pixel(42, 22)), 255); // shadow: 4 right, 4 down
    EXPECT_EQ(qRed(texture.pixel(42, 22)), 0);
    EXPECT_EQ(qAlpha(texture.pixel(1, 22)), 0);

    shape->setIsHidden(true);
    // Cleared first, because the picture of the visible shape would otherwise remain and hide that
    // nothing was drawn.
    texture.fill(Qt::transparent);
    {
        QPainter painter(&texture);
        TSGraphicsContext context(&painter);
        shape->renderContentsForSlideSize(context, rb.size(), 0);
    }
    EXPECT_EQ(qAlpha(texture.pixel(10, 10)), 0);
}

TEST(TSShapeElement, ViewShadowFollowsTheViewScale)
{
    // At magnification 2 the shadow offset (4, -4) lands 8 pixels right and down.
    auto shape = shapeWithBounds(QRectF(4, 4, 10, 10));
    shape->setDrawingFill(true);
    shape->setFillColor(Qt::white);
    shape->setDrawingShadow(true);
    shape->setShadowColor(QColor(255, 0, 0, 255));
    QImage view(64, 64, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::transparent);
    {
        QPainter painter(&view);
        painter.scale(2, 2);
        TSGraphicsContext context(&painter);
        shape->drawInView(context, nullptr, 0);
    }
    // In pixels the shape covers 8 to 28 and the shadow 16 to 36 both ways, so (34, 34) is shadow
    // alone and (37, 5) lies outside both.
    EXPECT_EQ(QColor(view.pixel(10, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(view.pixel(34, 34)), QColor(255, 0, 0));
    EXPECT_EQ(qAlpha(view.pixel(29, 29)), 255); // under the shape: the shape, not erased
    EXPECT_EQ(qAlpha(view.pixel(37, 5)), 0);
}

TEST(TSShapeElement, LoopwrightExport)
{
    auto shape = shapeWithBounds(QRectF(0, 0, 100, 50));
    shape->setDrawingFill(true);
    shape->setFillColor(QColor::fromRgbF(1, 0, 0, 1));
    shape->setDrawingShadow(true);
    const TSXMLElement frame = shape->lwk2SlideXML();
    // The shadow angle and length are the element's defaults cut to six decimals. Stroke drawing
    // is off, and the frame holds no stroke.
    EXPECT_EQ(frame.xmlString(),
              QStringLiteral("<frame rect=\"{{0, 0}, {100, 50}}\" angle=\"0.000000\" corner-radius=\"0.000000\" fill=\"1 0 0 1\">"
                             "<shadow color=\"0 0 0 0.33333\" angle=\"134.999998\" length=\"5.656854\" radius=\"0.000000\"></shadow></frame>"));
}

namespace {
// The shadow layer done by hand: the shape in a layer of its own, whose
// blend is set to destination-out once the shape is in it; the layer then
// goes over the picture with its blurred, offset shadow beneath it.
QImage handMadeShadowPicture(const QSize& size, const QPainterPath& path, const QColor& fill, const QPointF& offset,
                             double blur, const QColor& shadowColor)
{
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, fill);
        // Changing the mode paints nothing by itself. No drawing follows in this layer, so the
        // shape in it stays whole.
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    }
    QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.drawImage(0, 0, layer);
        // Keeps the shadow colour just where the layer has cover, multiplied by it: a shape alpha
        // of 128 and a shadow alpha of 200 give about 100.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shadow.rect(), shadowColor);
    }
    TSGraphicsContext::blurImage(shadow, blur);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.drawImage(offset, shadow);
    p.drawImage(0, 0, layer);
    return picture;
}

int differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    // Counts the pixels where at least one channel is further off than the tolerance. Both images
    // must have the same size, since b is read at a's coordinates.
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
                ++count;
        }
    return count;
}
} // namespace

TEST(TSShapeElement, TheShadowLayerEndsWithDestinationOut)
{
    // A half-transparent red shape: its shadow shows through it where they
    // overlap, and nothing of either is erased.
    struct Row {
        const char* name;
        double blur;
        QColor shadow;
    } rows[] = {{"sharp black", 0, QColor(0, 0, 0, 255)}, {"blurred blue", 6, QColor(0, 0, 255, 200)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto shape = shapeWithBounds(QRectF(10, 10, 40, 20));
        shape->setDrawingFill(true);
        const QColor fill(255, 0, 0, 128);
        shape->setFillColor(fill);
        shape->setDrawingShadow(true);
        shape->setShadowColor(row.shadow);
        shape->setShadowBlurRadius(row.blur);
        QImage view(80, 64, QImage::Format_ARGB32_Premultiplied);
        view.fill(Qt::transparent);
        {
            QPainter painter(&view);
            TSGraphicsContext context(&painter);
            shape->drawInView(context, nullptr, 0);
            // Drawing must close the layers it opens and put the painter's blend back, or whatever
            // is painted next would be erased or misplaced.
            EXPECT_EQ(context.layerDepth(), 0);
            EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver) << "the blend ends with the layer";
        }
        QPainterPath path;
        path.addRect(QRectF(10, 10, 40, 20));
        // The offset is (4, 4) here and (4, -4) in the element, because image rows count
        // downwards.
        const QImage expected = handMadeShadowPicture(view.size(), path, fill, QPointF(4, 4), row.blur, row.shadow);
        EXPECT_EQ(differingPixels(view, expected, 2), 0);
        // Where the shadow lies under the shape, both show; the shape's own corner is the fill alone.
        const QColor overlap = view.pixelColor(40, 25);
        EXPECT_GT(overlap.alpha(), 128);
        EXPECT_GT(overlap.red(), 100);
        EXPECT_NEAR(view.pixelColor(11, 11).alpha(), 128, 2);
        if (row.blur == 0) {
            // The shadow alone, 4 right and 4 down: as strong as the shape's cover.
            EXPECT_NEAR(view.pixelColor(52, 32).alpha(), fill.alpha() * row.shadow.alpha() / 255, 2);
        }
    }
}
