/*
 * Covers image elements, from placing a picture in its frame to drawing it, and the effects
 * attached to them. Small helpers write a two-coloured PNG, build an element whose scale is
 * already worked out, and fill effect records in the form of the engine's C structs. The placement
 * tests compare rectangles computed from frame, scale and offset. The effect tests follow the
 * ownership chain from variable to effect to element to slide, along which undo is found, and
 * check that XML and copies rebuild it.
 */
#include <gtest/gtest.h>

#include "TSEffect.h"
#include "TSGraphicsContext.h"
#include "TSImageElement.h"
#include "TSModelTestSupport.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "mxFX.h"

#include <QPainter>
#include <QTemporaryDir>

#include <cstring>

namespace {

// A 200 x 100 picture: left half red, right half blue.
QString writeHalvesPNG(const QTemporaryDir& dir, const QString& name = QStringLiteral("halves.png"))
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    p.fillRect(100, 0, 100, 100, Qt::blue);
    // Painting has to end before the image is saved.
    p.end();
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

_fxVar variableRecord(int type, const char* label, std::initializer_list<float> def, float min, float max, float value)
{
    // Starting from zeros and copying one byte less than the array size keeps both strings
    // terminated.
    _fxVar v{};
    std::strncpy(v.label, label, sizeof(v.label) - 1);
    std::strncpy(v.desc, "a variable", sizeof(v.desc) - 1);
    v.type = type;
    v.min[0] = min;
    v.max[0] = max;
    // The default may have several components, such as four for a colour, and must fit in
    // defValue. The range and the value fill just the first component.
    int i = 0;
    for (float f : def)
        v.defValue[i++] = f;
    v.value[0] = value;
    return v;
}

std::shared_ptr<TSImageElement> imageElement(const QString& path, const QRectF& bounds, qint32 behavior)
{
    auto image = std::make_shared<TSImageElement>();
    image->setSource(QUrl::fromLocalFile(path));
    image->setBounds(bounds);
    image->setScaleBehavior(behavior);
    // The result is dropped on purpose. Fit and fill depend on the picture's own proportions, so
    // the picture is fetched before the scale is worked out.
    image->image();
    image->setScaleFactorForBehavior(behavior);
    return image;
}

// Stands in for the custom-scale editor; a test chooses the edited element by assigning the
// pointer.
class TSEditingDelegate : public TSDisplayElementEditorDelegate {
public:
    const TSDisplayElement* editing = nullptr;
    bool isEditing() const override { return editing != nullptr; }
    // The first test keeps a null element from matching when nothing is being edited.
    bool isEditingElement(const TSDisplayElement* element) const override { return element && element == editing; }
};

} // namespace

TEST(TSImageElement, ScaleBehavioursPlaceThePicture)
{
    QTemporaryDir dir;
    const QString path = writeHalvesPNG(dir);
    struct Row {
        const char* name;
        // The codes are 0 fit, 1 fill, 2 custom and 3 stretch.
        qint32 behavior;
        // The scale is the drawn size divided by the frame size. Fit shrinks 200 x 100 to 100 x
        // 50, so it is (1, 0.5), centred with 25 above. Fill keeps 200 x 100, so it is (2, 1).
        QSizeF scale;
        // The portion is the part of the source picture that is shown. Fill crops to the middle, x
        // from 50 to 150; for fit and stretch it stays empty, since nothing is cut off.
        QRectF portion;
        QRectF target;
    } rows[] = {
        {"fit", 0, {1, 0.5}, {}, {0, 25, 100, 50}},
        {"fill", 1, {2, 1}, {50, 0, 100, 100}, {0, 0, 100, 100}},
        {"stretch", 3, {1, 1}, {}, {0, 0, 100, 100}},
    };
    for (const Row& row : rows) {
        auto image = imageElement(path, QRectF(0, 0, 100, 100), row.behavior);
        QRectF portion, target;
        image->calculateImagePortionRect(&portion, &target);
        EXPECT_EQ(image->scaleSize(), row.scale) << row.name;
        EXPECT_EQ(portion, row.portion) << row.name;
        EXPECT_EQ(target, row.target) << row.name;
    }

    // Custom keeps the geometry it is given; the rectangle gives it back.
    auto custom = imageElement(path, QRectF(10, 20, 200, 100), 2);
    custom->setScaleSize(QSizeF(0.5, 0.5));
    custom->setImageOffset(QPointF(0.25, 0));
    QRectF portion, target;
    custom->calculateImagePortionRect(&portion, &target);
    // The size is half of 200 x 100, so 100 x 50. Centred in the frame it would start at (60, 45);
    // the offset is a fraction of the frame, 0.25 * 200 = 50, which gives x = 110.
    EXPECT_EQ(target, QRectF(110, 45, 100, 50));
    // The inverse calculation: the centres of target and frame are 160 and 110, and 50 / 200 gives
    // 0.25 again.
    custom->reestablishImageOffsetAndScaleSizeBasedOnOffsetRect(target);
    EXPECT_EQ(custom->scaleSize(), QSizeF(0.5, 0.5));
    EXPECT_EQ(custom->imageOffset(), QPointF(0.25, 0));

    // While the custom-scale editor edits it, moving the frame leaves the picture in place.
    TSEditingDelegate editor;
    editor.editing = custom.get();
    custom->setEditor(&editor);
    // The frame changes but the target must not, so scale and offset are worked out anew. The
    // scale becomes 100 / 400 = 0.25 and the horizontal offset (160 - 200) / 400 = -0.1.
    custom->setBounds(QRectF(0, 0, 400, 200));
    custom->calculateImagePortionRect(&portion, &target);
    EXPECT_EQ(target, QRectF(110, 45, 100, 50));
    editor.editing = nullptr;
    // With editing over, the frame moves right by 100 and the picture goes with it, from x 110 to
    // 210.
    custom->setBounds(QRectF(100, 0, 400, 200));
    custom->calculateImagePortionRect(&portion, &target);
    EXPECT_EQ(target, QRectF(210, 45, 100, 50));
    // The element was given a plain pointer to a local object that is destroyed before it, so the
    // link is cut first.
    custom->setEditor(nullptr);
}

TEST(TSImageElement, EnteringCustomScaleRemembersProportions)
{
    struct Row {
        qint32 from;
        bool constrain;
    } rows[] = {{1, true}, {0, true}, {3, false}};
    for (const Row& row : rows) {
        TSImageElement image;
        image.setScaleBehavior(row.from);
        // Starts from the opposite value, so the expectation can hold only if entering custom
        // scale sets the flag.
        image.setCustomScaleModeConstrainProportions(!row.constrain);
        image.setScaleBehavior(2);
        EXPECT_EQ(image.customScaleModeConstrainProportions(), row.constrain) << row.from;
        // Setting custom again must not derive the flag from custom itself; it keeps what the
        // first change stored.
        image.setScaleBehavior(2);
        EXPECT_EQ(image.customScaleModeConstrainProportions(), row.constrain) << "custom to custom";
    }
}

TEST(TSImageElement, DrawsThePictureIntoItsTexture)
{
    QTemporaryDir dir;
    auto image = imageElement(writeHalvesPNG(dir), QRectF(0, 0, 100, 100), 0);
    QImage texture(100, 100, QImage::Format_ARGB32_Premultiplied);
    texture.fill(Qt::transparent);
    {
        QPainter painter(&texture);
        TSGraphicsContext context(&painter);
        image->renderContentsForSlideSize(context, QSizeF(1920, 1080), TSDrawingHintRenderPass0);
    }
    EXPECT_EQ(texture.pixelColor(25, 50), QColor(Qt::red));
    EXPECT_EQ(texture.pixelColor(75, 50), QColor(Qt::blue));
    // Fit puts the picture at y from 25 to 75, so y = 10 lies in the empty band above it.
    EXPECT_EQ(texture.pixelColor(50, 10).alpha(), 0) << "outside the target";

    // Flips are part of the picture: a mirrored picture swaps the halves.
    image->setFlippedHorizontally(true);
    const QImage flipped = image->image();
    EXPECT_EQ(flipped.size(), QSize(200, 100));
    EXPECT_EQ(flipped.pixelColor(10, 50), QColor(Qt::blue));
    // A size with no width gives a null image instead of a thumbnail.
    EXPECT_TRUE(image->thumbnailForSize(QSizeF(0, 240), {}).isNull());
}

TEST(TSImageElement, XMLDefaultsAndEffects)
{
    TSRegisterModelXMLClasses();
    // Zeros in stored XML stand for unset values here: the duration reads as 10 and the scale as
    // (1, 1), since a zero scale would draw nothing.
    const TSXMLElement bare = TSParseElement(
        QStringLiteral("<TSImageElement goToNextDuration=\"0.000000\" scaleSize=\"{0, 0}\"/>"));
    auto read = TSImageElement::initWithTSXMLNode(bare);
    EXPECT_EQ(read->goToNextDuration(), 10.0f);
    EXPECT_EQ(read->playbackBehavior(), 0u);
    EXPECT_EQ(read->scaleSize(), QSizeF(1, 1));

    TSModelTestDocument doc;
    auto image = std::make_shared<TSImageElement>();
    doc.step([&] { doc.slide->addElement(image); });
    EXPECT_EQ(image->tsXMLElement().elementsForName(QStringLiteral("array")).size(), 0) << "no effects, no child";

    auto tint = std::make_shared<TSEffect>();
    tint->setDisplayName(QStringLiteral("Tint"));
    tint->setEffectVariables({TSEffectVariable::effectVariableForObject(variableRecord(1, "Amount", {1}, 0, 2, 0.5f))});
    auto blur = std::make_shared<TSEffect>();
    EXPECT_EQ(doc.step([&] { image->addEffect(tint); }), QStringLiteral("Add Effect"));
    doc.step([&] { image->addEffect(blur); });
    // Copying an effect keeps its UUID, so the element now holds tint, blur and a second entry
    // that shares tint's identifier.
    auto sameUUID = tint->copy();
    doc.step([&] { image->addEffect(sameUUID); });
    EXPECT_EQ(tint->parentElement(), image.get());
    EXPECT_EQ(image->tsXMLElement().firstElementForName(QStringLiteral("array")).childElements().size(), 3);

    // Removing takes every entry with the UUID; undoing appends it again.
    doc.step([&] { image->removeEffect(tint); });
    // Three entries become one, as both with tint's UUID go. Undo adds just the effect passed to
    // removeEffect, at the end, so the result is blur and tint, not the original three.
    ASSERT_EQ(image->effects().size(), 1);
    EXPECT_EQ(image->effects().first(), blur);
    doc.undo()->undo();
    ASSERT_EQ(image->effects().size(), 2);
    EXPECT_EQ(image->effects().last(), tint);

    // Round trip; the effects read back belong to the element read.
    auto back = TSImageElement::initWithTSXMLNode(TSParseElement(image->tsXMLElement().xmlString()));
    ASSERT_EQ(back->effects().size(), 2);
    EXPECT_EQ(back->effects().last()->displayName(), QStringLiteral("Tint"));
    EXPECT_EQ(back->effects().last()->parentElement(), back.get());

    // A copy owns copies of the effects.
    auto copy = std::dynamic_pointer_cast<TSImageElement>(image->copy());
    ASSERT_EQ(copy->effects().size(), 2);
    EXPECT_NE(copy->effects().last(), tint);
    // Unlike a copied element, a copied effect keeps its UUID; the objects differ and each belongs
    // to its own element.
    EXPECT_EQ(copy->effects().last()->UUID(), tint->UUID());
    EXPECT_EQ(copy->effects().last()->parentElement(), copy.get());
}

TEST(TSImageElement, MediaPathsMatchWholeNames)
{
    auto image = std::make_shared<TSImageElement>();
    image->setSource(QUrl::fromLocalFile(QStringLiteral("C:\\Media\\a.png")));
    // The two paths have different roots and separators, so the match rests on the file name.
    // "ba.png" ends in "a.png" and comes first in the list, so a plain suffix comparison would
    // choose the wrong entry.
    image->updateMediaFilePaths({QVariantMap{{QStringLiteral("currentPath"), QStringLiteral("/Volumes/Show/Media/ba.png")},
                                             {QStringLiteral("newPath"), QStringLiteral("/wrong.png")}},
                                 QVariantMap{{QStringLiteral("currentPath"), QStringLiteral("/Volumes/Show/Media/a.png")},
                                             {QStringLiteral("newPath"), QStringLiteral("/show/a.png")}}});
    EXPECT_EQ(image->filepath(), QStringLiteral("/show/a.png"));
}

TEST(TSImageElement, KindNamesAndFoldersPerClass)
{
    EXPECT_EQ(TSImageElement::mediaTypeName(QStringLiteral("TSImageElement")), QStringLiteral("Image"));
    EXPECT_EQ(TSImageElement::mediaTypeName(QStringLiteral("TSVideoElement")), QStringLiteral("Movie"));
    EXPECT_EQ(TSImageElement::mediaTypeName(QStringLiteral("TSLiveVideoElement")), QStringLiteral("Live Video"));
    // The key includes the class name, so the last used folder is remembered separately per kind
    // of media.
    EXPECT_EQ(TSImageElement::mediaDirectoryDefaultsKey(QStringLiteral("TSVideoElement")),
              QStringLiteral("TSVideoElement Last Used Directory"));
}

TEST(TSEffect, VariablesFromEngineRecordsAndUndo)
{
    auto number = std::dynamic_pointer_cast<TSEffectFloatVariable>(
        TSEffectVariable::effectVariableForObject(variableRecord(1, "Radius", {1}, 0, 2, 0.5f)));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->min(), 0.0f);
    EXPECT_EQ(number->max(), 2.0f);
    EXPECT_EQ(number->defValue(), 1.0f);
    EXPECT_EQ(number->value(), 0.5f);
    EXPECT_EQ(number->name(), QStringLiteral("Radius"));
    // These three record types give the float variable class; type 2 gives a colour, further down.
    for (int type : {0, 1, 3})
        EXPECT_TRUE(std::dynamic_pointer_cast<TSEffectFloatVariable>(
            TSEffectVariable::effectVariableForObject(variableRecord(type, "x", {0}, 0, 0, 0))))
            << type;

    // setDefaults is undoable through the element's document.
    TSModelTestDocument doc;
    auto image = std::make_shared<TSImageElement>();
    doc.slide->addElement(image);
    auto effect = std::make_shared<TSEffect>();
    // The order builds the chain from the bottom up: variable into effect, then effect into an
    // element already on the slide.
    effect->setEffectVariables({number});
    image->setEffects({effect});
    EXPECT_EQ(number->parentEffect(), effect);
    doc.step([&] { effect->setDefaults(); });
    // The default 1 replaces the value 0.5, and undo returns to 0.5.
    EXPECT_EQ(number->value(), 1.0f);
    doc.undo()->undo();
    EXPECT_EQ(number->value(), 0.5f);
    number->setValueForKey(QStringLiteral("value"), QVariant());
    EXPECT_EQ(number->value(), 0.0f) << "no value stores 0";

    // A mode's variables have no parent effect: no undo.
    _fxVar modeVars[1] = {variableRecord(1, "Soft", {1}, 0, 1, 1)};
    _fxMode record{};
    std::strncpy(record.name, "soft", sizeof(record.name) - 1);
    record.numVars = 1;
    // The record merely points to the array, which therefore has to live until the mode has been
    // made from it.
    record.vars = modeVars;
    auto mode = TSEffectMode::effectModeForObject(record);
    EXPECT_EQ(mode->name(), QStringLiteral("soft"));
    ASSERT_EQ(mode->variableObjects().size(), 1);
    EXPECT_FALSE(mode->variableObjects().first()->parentEffect());
    // A record with a count of 0 and a null pointer gives a mode without variables or child
    // elements.
    _fxMode empty{};
    auto bare = TSEffectMode::effectModeForObject(empty);
    EXPECT_TRUE(bare->variableObjects().isEmpty());
    EXPECT_TRUE(bare->tsXMLElement().childElements().isEmpty());

    // Colour: opaque red default, the same as the value; only three attributes.
    auto colour = std::dynamic_pointer_cast<TSEffectColorVariable>(
        TSEffectVariable::effectVariableForObject(variableRecord(2, "Colour", {1, 0, 0, 1}, 0, 1, 0)));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->defValue(), QColor::fromRgbF(1, 0, 0, 1));
    EXPECT_EQ(colour->value(), colour->defValue());
    const TSXMLElement xml = colour->tsXMLElement();
    QStringList names;
    for (const TSXMLNode& a : xml.attributes())
        names << a.name();
    EXPECT_EQ(names, (QStringList{"type", "name", "value"}));
    TSRegisterModelXMLClasses();
    auto readColour = TSEffectColorVariable::initWithTSXMLNode(TSParseElement(xml.xmlString()));
    // The default is not among the written attributes, so it comes back as an invalid colour, and
    // setDefaults then has nothing to apply.
    EXPECT_FALSE(readColour->defValue().isValid());
    readColour->setDefaults();
    EXPECT_EQ(readColour->value(), QColor::fromRgbF(1, 0, 0, 1)) << "no default keeps the value";
}

TEST(TSEffect, XMLAndCopies)
{
    TSRegisterModelXMLClasses();
    TSEffect effect;
    const TSXMLElement bare = effect.tsXMLElement();
    EXPECT_EQ(bare.attributes().size(), 2);
    EXPECT_TRUE(bare.childElements().isEmpty());
    auto noUUID = TSEffect::initWithTSXMLNode(TSParseElement(QStringLiteral("<TSEffect displayName=\"Tint\"/>")));
    // A missing UUID stays empty here, whereas a display element generates one.
    EXPECT_EQ(noUUID->UUID(), QStringLiteral(""));
    EXPECT_EQ(TSRaisedName([] { TSEffect::initWithTSXMLNode(TSXMLNode()); }), QStringLiteral("Invalid Node Kind"));

    auto source = std::make_shared<TSEffect>();
    auto mode = std::make_shared<TSEffectMode>();
    mode->setName(QStringLiteral("soft"));
    source->setEffectModes({mode});
    source->setSelectedMode(mode);
    auto variable = std::make_shared<TSEffectFloatVariable>();
    variable->setValue(0.25f);
    source->setEffectVariables({variable});
    auto copy = source->copy();
    EXPECT_EQ(copy->UUID(), source->UUID());
    ASSERT_EQ(copy->effectVariables().size(), 1);
    auto copied = std::dynamic_pointer_cast<TSEffectFloatVariable>(copy->effectVariables().first());
    EXPECT_EQ(copied->value(), 0.25f);
    // Changing the copied variable shows that the two effects do not share it.
    copied->setValue(0.75f);
    EXPECT_EQ(variable->value(), 0.25f);
    // Each copy edits its own modes.
    ASSERT_TRUE(copy->selectedMode());
    EXPECT_NE(copy->selectedMode(), mode);
    EXPECT_EQ(copy->selectedMode()->name(), QStringLiteral("soft"));

    auto back = TSEffect::initWithTSXMLNode(TSParseElement(source->tsXMLElement().xmlString()));
    EXPECT_EQ(back->UUID(), source->UUID());
    ASSERT_TRUE(back->selectedMode());
    EXPECT_EQ(back->selectedMode()->name(), QStringLiteral("soft"));
    ASSERT_EQ(back->effectVariables().size(), 1);
    // The selected mode is written, but the list of modes is not, so an effect read back can have
    // a selection without a list.
    EXPECT_TRUE(back->effectModes().isEmpty());
}
