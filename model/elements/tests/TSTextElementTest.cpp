/*
 * Exercises a text element from layout through to storage: measured bounds, fitting, drawing,
 * values bound into its text, click-by-click reveals, XML, copying and restyling from a template.
 * Helper functions build a white Helvetica element and draw it into an image whose painted pixels
 * can be counted, so drawing is judged by pixel areas instead of stored pictures. Two small
 * observable objects supply bound values, and a recording renderer acts as the observer's delegate
 * and as a source of click counts. In the binding tests an element is given its dynamic
 * properties, then prepared, and just then watched by an observer. Tests of undo first attach the
 * element to a slide of a test document.
 */
#include "TSDynamicElementObserver.h"
#include "TSDynamicText.h"
#include "TSGraphicsContext.h"
#include "TSModelTestSupport.h"
#include "TSNotificationCenter.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSTextReveal.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace A = TSTextAttributeName;

namespace {

// White is more than a default here: the drawing test tells glyphs from a black outline or shadow
// by the red channel, and the reveal tests compare restored letters with Qt::white.
QVariantMap textAttributes(double size = 32, const QColor& color = Qt::white)
{
    return {{A::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), size)}, {A::foregroundColor, color}};
}

// Vertical alignment is left at its initial 0, which centres the text. Tests that need the text at
// the top set 1 themselves, and 2 puts it at the bottom.
std::shared_ptr<TSTextElement> textElement(const QString& text, const QRectF& bounds = QRectF(10, 20, 300, 200),
                                           const QVariantMap& a = textAttributes())
{
    auto element = std::make_shared<TSTextElement>();
    element->setBounds(bounds);
    element->setTextStorage(TSAttributedString(text, a));
    return element;
}

// Asks the layout manager for the height instead of naming a number, because the result depends on
// the font that the machine supplies for Helvetica.
double lineHeight(double size = 32)
{
    return TSLayoutManager::defaultLineHeightForFont(TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), size));
}

// A score card: "homeScore" is observable and answers as text.
class TestScoreCard : public TSObject, public TSDynamicText {
    TS_OBJECT(TestScoreCard, TSObject)
public:
    qint64 homeScore() const { return m_home; }
    // The key passed here must be spelled as in registerKeys and in the bindings of the tests; an
    // observer of "homeScore" hears of a change through this call.
    void setHomeScore(qint64 score) { changeValueForKey(QStringLiteral("homeScore"), m_home, score); }
    // Answers through the key table, so a score of 12 becomes "12". The second argument is
    // ignored.
    QString stringValueForKey(const QString& key, const QString&) const override
    {
        return valueForKey(key).toString();
    }

private:
    static void registerKeys(TSKeyRegistrar<TestScoreCard>& keys)
    {
        keys.key(QStringLiteral("homeScore"), &TestScoreCard::homeScore, &TestScoreCard::setHomeScore);
    }
    qint64 m_home = 0;
};

// Neither text operation: shows the key.
class TestPlainObject : public TSObject {
    TS_OBJECT(TestPlainObject, TSObject)
public:
    qint64 value() const { return m_value; }
    // Changes are announced as in the score card, but this class has no stringValueForKey, so a
    // binding to it cannot obtain the number as text.
    void setValue(qint64 value) { changeValueForKey(QStringLiteral("value"), m_value, value); }

private:
    static void registerKeys(TSKeyRegistrar<TestPlainObject>& keys)
    {
        keys.key(QStringLiteral("value"), &TestPlainObject::value, &TestPlainObject::setValue);
    }
    qint64 m_value = 0;
};

// Stands for the slide renderer: draws each element into a buffer of its
// tight bounds and records what it drew.
class RecordingRenderer : public TSObject, public TSDynamicElementObserverDelegate {
    TS_OBJECT(RecordingRenderer, TSObject)
public:
    // The return value means failure: true when nothing could be drawn, false after a drawing. An
    // observer that receives true stops observing, which the bound token test relies on.
    bool renderElement(TSDisplayElement* element, void*, int) override
    {
        // Recorded before the checks below, so a drawing that fails is counted too. A test that
        // wants to see later calls alone must clear the list first.
        rendered.append(element);
        auto* shape = dynamic_cast<TSShapeElement*>(element);
        // An element that is not a shape gets an empty rectangle and therefore takes the failure
        // path.
        const QRectF tight = shape ? shape->tightBounds() : QRectF();
        if (failDrawing || tight.width() <= 0 || tight.height() <= 0)
            return true;
        last = QImage(tight.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so without this fill the count of painted pixels
        // would mean nothing.
        last.fill(Qt::transparent);
        QPainter painter(&last);
        TSGraphicsContext context(&painter);
        element->renderContentsForSlideSize(context, QSizeF(1920, 1080), TSDrawingHintRenderPass0);
        return false;
    }
    // The pointer is kept for comparison and is never followed, so the list does not keep the
    // observer alive.
    void removeObservingObject(TSDynamicElementObserver* observer) override { removed.append(observer); }

    qint64 clickCount() const { return m_clickCount; }
    void setClickCount(qint64 count) { changeValueForKey(QStringLiteral("clickCount"), m_clickCount, count); }

    // Raw pointers again: the tests compare them with elements they still own.
    QList<TSDisplayElement*> rendered;
    QList<TSDynamicElementObserver*> removed;
    // Holds the latest picture that was drawn. A failed drawing returns before this is replaced,
    // so the earlier picture stays.
    QImage last;
    bool failDrawing = false;

private:
    static void registerKeys(TSKeyRegistrar<RecordingRenderer>& keys)
    {
        keys.key(QStringLiteral("clickCount"), &RecordingRenderer::clickCount, &RecordingRenderer::setClickCount);
    }
    qint64 m_clickCount = 0;
};

// Bound objects in QVariants are recognised once their class's keys exist.
const bool boundClassesKnown = [] {
    // Runs while the file's globals are initialised, before a test body puts one of these objects
    // into a QVariant. A further class used as a bound object in these tests belongs in this list
    // as well.
    TestScoreCard::staticKeyTable();
    TestPlainObject::staticKeyTable();
    RecordingRenderer::staticKeyTable();
    return true;
}();

// Counts pixels with some coverage, soft glyph edges included. A null area means the whole image,
// and another area is cut to the image so that pixel() is not asked for a point outside it.
// QRect's right and bottom are the last pixels inside, hence the <= in both loops; an area beside
// the image gives an empty range and a count of 0.
qint64 alphaPixels(const QImage& image, const QRect& area = QRect())
{
    const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
    qint64 count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ++count;
    return count;
}

// Draws with hint 0, so a placeholder leaves the image clear. The default 400 by 300 is larger
// than the bounds used in the glyph test, which leaves a margin where stray paint would show.
QImage drawInto(TSTextElement& element, QSize size = QSize(400, 300))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    TSGraphicsContext context(&painter);
    element.drawInView(context, &image, 0);
    return image;
}

} // namespace

TEST(TSTextElement, TightBoundsFollowTheUsedTextStrokeAndShadow)
{
    // The fraction in x is there to show that the origin is not rounded along with the size.
    auto element = textElement(QStringLiteral("Home"), QRectF(10.25, 20, 300, 200));
    element->setVerticalAlignment(1);
    TSLayoutManager manager;
    // Same width as the element, so lines break at the same places, and a height that the text
    // cannot fill, so that nothing is cut off while measuring.
    manager.setContainerSize(QSizeF(300, 1e7));
    const QRectF used = manager.usedRect(element->textStorage());
    QRectF tight = element->tightBounds();
    // Width and height round to whole units; the origin keeps its fraction.
    EXPECT_EQ(tight.width(), std::trunc(used.width() + 0.5));
    // Half a unit is added before the fraction is dropped: a used height of 36.4 gives 36, and
    // 36.5 gives 37.
    EXPECT_EQ(tight.height(), std::trunc(used.height() + 0.5));
    EXPECT_EQ(tight.x(), 10.25 + used.x());
    // Bottom alignment moves the text down by the free height.
    element->setVerticalAlignment(2);
    // The bounds run from 20 to 220. The tolerance of a whole unit leaves room for the rounded
    // height.
    EXPECT_NEAR(element->tightBounds().bottom(), 220, 1.0);

    // Stroke width 3 shrinks by 3 on every side, -3 grows, 0.9 counts as 0.
    element->setVerticalAlignment(1);
    const QRectF plain = element->tightBounds();
    // delta is the growth on one side, so the width changes by twice as much. Stroke 3 takes 6 off
    // the width and lowers the top by 3; stroke -3 adds 6 and raises the top by 3.
    struct Row { double stroke; double delta; } rows[] = {{3, -3}, {-3, 3}, {0.9, 0}};
    for (const Row& row : rows) {
        TSAttributedString text = element->textStorage();
        // The text read back still carries the stroke of the previous row; setting the attribute
        // over the full range replaces it, so rows do not add up.
        text.addAttribute(A::strokeWidth, row.stroke, text.fullRange());
        element->setTextStorage(text);
        tight = element->tightBounds();
        EXPECT_NEAR(tight.width(), plain.width() + 2 * row.delta, 1.0) << row.stroke;
        EXPECT_NEAR(tight.top(), plain.top() - row.delta, 0.01) << row.stroke;
    }

    // A shadow (10, 0) on an element turned by 90 degrees reaches 10 further up.
    auto shadowed = textElement(QStringLiteral("Home"), QRectF(0, 100, 300, 200));
    shadowed->setVerticalAlignment(1);
    const QRectF before = shadowed->tightBounds();
    shadowed->setDrawingShadow(true);
    shadowed->setShadow(TSShadowValue{QSizeF(10, 0), 2, QColor(Qt::black)});
    // The offset turns with the element: 10 to the right becomes 10 upwards in its own frame. The
    // blur of 2 then widens the area on all four sides. A top of 100 would thus become 100 - 10 -
    // 2 = 88, the left edge moves by the blur alone, and the height grows by 10 + 2 * 2 = 14.
    shadowed->setRotation(90);
    const QRectF after = shadowed->tightBounds();
    EXPECT_NEAR(after.top(), before.top() - 10 - 2, 0.01);
    EXPECT_NEAR(after.left(), before.left() - 2, 0.01);
    EXPECT_NEAR(after.height(), before.height() + 10 + 4, 1.0);
}

TEST(TSTextElement, FitsItsHeightKeepingTheAlignedEdge)
{
    TSModelTestDocument doc;
    auto element = textElement(QStringLiteral("one"), QRectF(0, 100, 300, 200));
    element->setSlide(doc.slide);
    element->setVerticalAlignment(2);
    // Takes effect at once: the next line already reads a height of one line instead of 200. The
    // bottom edge stays at 100 + 200 = 300 because the text is aligned to it.
    element->setAdjustsHeightToFit(true);
    const double one = element->height();
    EXPECT_NEAR(one, lineHeight(), 0.5);
    EXPECT_NEAR(element->bounds().bottom(), 300, 0.01);
    // Typing a second line keeps the bottom and moves the top up a line.
    element->replaceTextContentsWithString(QStringLiteral("one\ntwo"));
    // The height is waited for, since the test does not count on the new fit being done when the
    // replacing call returns. ASSERT stops here if it never comes, as the edge checks below would
    // then say nothing.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return element->height() > one + 1; }));
    EXPECT_NEAR(element->bounds().bottom(), 300, 0.01);
    // With a line of 37 units, for example, the top would stand at 300 - 74 = 226.
    EXPECT_NEAR(element->bounds().top(), 300 - 2 * one, 0.5);
    // Turning the fit off keeps the height.
    const double fitted = element->height();
    element->setAdjustsHeightToFit(false);
    // Compared exactly: switching off must neither bring back the 200 from before nor measure the
    // text again.
    EXPECT_EQ(element->height(), fitted);
    // With fit on there are two handles: 3 left and 7 right.
    element->setAdjustsHeightToFit(true);
    // Read after the fit is on again, because the handles sit on the fitted bounds.
    const QRectF b = element->bounds();
    EXPECT_EQ(element->handleUnderPoint(QPointF(b.left(), b.center().y()), false), 3);
    EXPECT_EQ(element->handleUnderPoint(QPointF(b.right(), b.center().y()), false), 7);
    // 0 stands for no handle. A corner would change the height, which the text decides while the
    // fit is on.
    EXPECT_EQ(element->handleUnderPoint(b.topLeft(), false), 0);
    // The editor asks through the shape: it gets the same two handles.
    const TSShapeElement& shape = *element;
    // Called through a reference to the base class, so this holds just as long as the text
    // element's own answer is reached by virtual dispatch.
    EXPECT_EQ(shape.handleUnderPoint(b.topLeft(), false), 0);
    EXPECT_EQ(shape.handleUnderPoint(b.bottomRight(), false), 0);
    EXPECT_EQ(shape.handleUnderPoint(QPointF(b.right(), b.center().y()), false), 7);

    // Middle alignment moves both edges by half.
    auto middle = textElement(QStringLiteral("one"), QRectF(0, 100, 300, 200));
    middle->setVerticalAlignment(0);
    middle->setAdjustsHeightToFit(true);
    // The box began as 100 to 300, so its centre is 200 and has to stay there while the height
    // shrinks.
    EXPECT_NEAR(middle->bounds().center().y(), 200, 0.01);
}

// The placeholder in a box too small for it, as the editor draws an empty
// inning cell: drawn smaller, so that no word of it is cut (it would read as
// a value, "Doub"); a plain text of the same box keeps its size, and the
// placeholder in a box of its size is drawn at its own.
TEST(TSTextElement, APlaceholderThatDoesNotFitIsDrawnSmallerNotCutInsideAWord)
{
    // This is the exact placeholder text, which is what makes isPlaceholder true; the small box is
    // what forces a scale below 1.
    auto cell = textElement(TSTextElement::placeholderText, QRectF(0, 0, 70, 60));
    ASSERT_TRUE(cell->isPlaceholder());
    const double scale = cell->boundTextScale();
    EXPECT_LT(scale, 1.0);
    // A lower limit, so that shrinking the text to almost nothing does not pass as fitting.
    EXPECT_GT(scale, 0.05);
    // At that scale its lines end between words and all of it shows.
    auto scaled = textElement(TSTextElement::placeholderText, QRectF(0, 0, 70, 60));
    // Takes a factor, not a number of percent: the scale from above is passed unchanged. A second
    // element is used so that the fonts of the first stay as they were measured.
    scaled->scaleFontByPercentage(scale);
    QList<TSTextRange> lines;
    const TSTextRange shown = scaled->rangeOfVisibleTextForAttributedString(nullptr, false, &lines);
    // A visible range as long as the text means that no line was dropped at the bottom.
    EXPECT_EQ(shown.length, TSTextElement::placeholderText.size());
    ASSERT_GE(lines.size(), 1);
    const QString text = TSTextElement::placeholderText;
    // Leaves out the last line, which ends with the text and need not end at a space.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const qsizetype end = lines[i].location + lines[i].length;
        ASSERT_GT(end, 0);
        // A line's range includes the space or hyphen it breaks after, so the last character in
        // the range tells whether a word was split.
        EXPECT_TRUE(text.at(end - 1).isSpace() || text.at(end - 1) == QLatin1Char('-'))
            << "line " << i << " ends inside a word: " << text.left(end).toStdString();
    }
    EXPECT_EQ(textElement(QStringLiteral("Doub"), QRectF(0, 0, 70, 60))->boundTextScale(), 1.0);
    auto roomy = TSTextElement::prototypeElementWithSource(QUrl());
    ASSERT_TRUE(roomy->isPlaceholder());
    EXPECT_EQ(roomy->boundTextScale(), 1.0);
}

TEST(TSTextElement, FontScalingResizeAndItsUndo)
{
    TSModelTestDocument doc;
    // Two runs of different size, so the test can see that each is scaled by itself. "Home " fills
    // indexes 0 to 4, which makes index 5 the "1" of the smaller run.
    TSAttributedString text(QStringLiteral("Home "), textAttributes(40));
    text.appendString(QStringLiteral("12"), textAttributes(20));
    auto element = textElement(QString(), QRectF(0, 0, 400, 100));
    element->setTextStorage(text);
    element->setSlide(doc.slide);
    // The height goes from 100 to 50 while the width stays, so the factor is 0.5: 40 points become
    // 20 and 20 become 10. The resize runs in one step, so the single undo below has to bring back
    // both fonts and the height together.
    doc.step([&] { element->resizeToSize(QSizeF(1920, 50), QSizeF(1920, 100), true); });
    EXPECT_EQ(TSTextAttributes::fontOf(element->attributesAtIndex(0)).pointSizeF(), 20.0);
    EXPECT_EQ(TSTextAttributes::fontOf(element->attributesAtIndex(5)).pointSizeF(), 10.0);
    EXPECT_EQ(element->height(), 50.0);
    doc.undo()->undo();
    EXPECT_EQ(TSTextAttributes::fontOf(element->attributesAtIndex(0)).pointSizeF(), 40.0);
    EXPECT_EQ(TSTextAttributes::fontOf(element->attributesAtIndex(5)).pointSizeF(), 20.0);
    EXPECT_EQ(element->height(), 100.0);
}

TEST(TSTextElement, UndoableLayoutPropertiesNameTheirActions)
{
    TSModelTestDocument doc;
    auto element = textElement(QStringLiteral("x"));
    element->setSlide(doc.slide);
    // step returns the name under which the change was registered for undo.
    EXPECT_EQ(doc.step([&] { element->setMargins(QVariantMap{{TSTextDocumentAttribute::leftMargin, 5.0}}); }),
              QStringLiteral("Set Margins"));
    doc.step([&] { element->setVerticalAlignment(2); });
    doc.step([&] { element->setUseAllCaps(true); });
    // Three steps are now stacked: margins, alignment, capitals. Undo takes them from the top, so
    // the first one reverts the capitals and the next the alignment; the redo brings back the
    // alignment alone.
    doc.undo()->undo();
    EXPECT_FALSE(element->useAllCaps());
    doc.undo()->undo();
    EXPECT_EQ(element->verticalAlignment(), 0);
    doc.undo()->redo();
    EXPECT_EQ(element->verticalAlignment(), 2);
    doc.undo()->undo();
    doc.undo()->undo();
    // The margins return to being unset, which differs from margins of zero.
    EXPECT_FALSE(element->margins().has_value());
}

TEST(TSTextElement, DrawsGlyphsOutlineOutsideAndShadowAtItsOffset)
{
    auto element = textElement(QStringLiteral("HOME"), QRectF(20, 20, 360, 100), textAttributes(48, Qt::white));
    element->setVerticalAlignment(1);
    // The reference for the rest of the test: where this picture is clear or solid decides how
    // pixels of the later ones are counted.
    const QImage plain = drawInto(*element);
    const qint64 glyphs = alphaPixels(plain, QRect(20, 20, 360, 100));
    // A floor for the count, as the limits below are fractions of it and would prove little for a
    // handful of pixels.
    ASSERT_GT(glyphs, 500);
    EXPECT_EQ(alphaPixels(plain) - glyphs, 0); // clipped to the bounds

    // Negative stroke: the outline shows outside the white glyphs, in black.
    TSAttributedString stroked = element->textStorage();
    stroked.addAttribute(A::strokeWidth, -8.0, stroked.fullRange());
    stroked.addAttribute(A::strokeColor, QColor(Qt::black), stroked.fullRange());
    element->setTextStorage(stroked);
    const QImage outlined = drawInto(*element);
    qint64 outside = 0, whiteInside = 0;
    for (int y = 0; y < outlined.height(); ++y)
        for (int x = 0; x < outlined.width(); ++x) {
            const QRgb p = outlined.pixel(x, y);
            // Paint where the plain text had none can come from the outline alone, as text and
            // bounds are unchanged.
            if (qAlpha(plain.pixel(x, y)) == 0 && qAlpha(p) > 0)
                ++outside;
            // Looks just at pixels the plain glyph covered fully, where a high red value means the
            // white fill is still on top.
            if (qAlpha(plain.pixel(x, y)) == 255 && qRed(p) > 200)
                ++whiteInside;
        }
    EXPECT_GT(outside, glyphs / 4);
    EXPECT_GT(whiteInside, glyphs / 2); // the fill is not covered by the outline

    // A run shadow lands at its offset (height up).
    TSAttributedString shadowed(QStringLiteral("HOME"), textAttributes(48, Qt::white));
    TSTextShadow shadow;
    // A negative height points down the image, whose y grows downwards. A glyph pixel at (50, 40)
    // therefore throws its shadow to (56, 52), which is the x + 6 and y + 12 read below.
    shadow.offset = QSizeF(6, -12);
    // No blur keeps the shadow solid, so the limits of alpha above 200 and red below 50 can
    // recognise it.
    shadow.blurRadius = 0;
    shadow.color = Qt::black;
    shadowed.addAttribute(A::shadow, QVariant::fromValue(shadow), shadowed.fullRange());
    element->setTextStorage(shadowed);
    const QImage cast = drawInto(*element);
    qint64 darkAtOffset = 0;
    // The loops stop 12 rows and 6 columns early to keep the shifted point inside the image.
    for (int y = 0; y + 12 < cast.height(); ++y)
        for (int x = 0; x + 6 < cast.width(); ++x)
            if (qAlpha(plain.pixel(x, y)) == 255 && qAlpha(plain.pixel(x + 6, y + 12)) == 0) {
                // Reached just where the shifted point was clear in the plain picture; elsewhere
                // the white glyph lies over its own shadow. That is also why a tenth of the glyph
                // pixels is enough below.
                const QRgb p = cast.pixel(x + 6, y + 12);
                if (qAlpha(p) > 200 && qRed(p) < 50)
                    ++darkAtOffset;
            }
    EXPECT_GT(darkAtOffset, glyphs / 10);

    // The placeholder draws only with hint 8.
    auto placeholder = textElement(TSTextElement::placeholderText, QRectF(0, 0, 400, 100));
    QImage image(400, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The braces end the painter before the pixels are counted and before the next one starts,
        // as an image can have one active painter at a time.
        QPainter painter(&image);
        TSGraphicsContext context(&painter);
        placeholder->drawInView(context, &image, 0);
    }
    EXPECT_EQ(alphaPixels(image), 0);
    {
        QPainter painter(&image);
        TSGraphicsContext context(&painter);
        placeholder->drawInView(context, &image, TSDrawingHintPlaceholder);
    }
    EXPECT_GT(alphaPixels(image), 0);
    // One more character makes it ordinary text, drawn even with hint 0: the whole text has to
    // match for it to count as the placeholder.
    auto withStop = textElement(TSTextElement::placeholderText + QLatin1Char('.'), QRectF(0, 0, 400, 100));
    EXPECT_GT(alphaPixels(drawInto(*withStop)), 0);
}

TEST(TSTextElement, BoundTokenFollowsItsValueAndRedrawsOnlyItsElement)
{
    auto card = std::make_shared<TestScoreCard>();
    card->setHomeScore(12);
    auto home = textElement(QStringLiteral("Home TOKEN"), QRectF(0, 0, 300, 60));
    auto guest = textElement(QStringLiteral("Guest TOKEN"), QRectF(0, 0, 300, 60));
    // object and key name the value, and token is the piece of text that it replaces.
    home->setDynamicProperties({QVariantMap{{"object", QVariant::fromValue(card)},
                                            {"key", "homeScore"},
                                            {"token", "TOKEN"}}});
    // Declared before the observer and so destroyed after it, which keeps the delegate pointer
    // valid for as long as the observer lives.
    RecordingRenderer renderer;
    home->prepareDynamicElement();
    EXPECT_EQ(home->text(), QStringLiteral("Home 12"));
    auto observer = TSDynamicElementObserver::observerWithDelegate(&renderer, card.get(), home, "homeScore",
                                                                   std::make_unique<TSDynamicObserverContext>());
    // Text and picture are both checked straight after this call: the observer updates the element
    // and has it drawn before the setter returns.
    card->setHomeScore(13);
    EXPECT_EQ(home->text(), QStringLiteral("Home 13"));
    ASSERT_EQ(renderer.rendered.size(), 1);
    EXPECT_EQ(renderer.rendered[0], home.get());
    EXPECT_GT(alphaPixels(renderer.last), 0);
    // Has the same token but no dynamic properties, so it must stay as written and is not among
    // the drawn elements.
    EXPECT_EQ(guest->text(), QStringLiteral("Guest TOKEN"));
    // Values never pile up: the text starts from the original each time.
    card->setHomeScore(7);
    // "Home 13" no longer contains TOKEN. A replacement working on the shown text would find
    // nothing to replace and would leave 13 standing.
    EXPECT_EQ(home->text(), QStringLiteral("Home 7"));

    // An object that answers neither text operation shows the key; two
    // properties with one token replace its first and second occurrences.
    auto plain = std::make_shared<TestPlainObject>();
    auto twice = textElement(QStringLiteral("T and T"));
    twice->setDynamicProperties({QVariantMap{{"object", QVariant::fromValue(plain)}, {"key", "value"}, {"token", "T"}},
                                 QVariantMap{{"object", QVariantMap{{"name", QString()}}}, {"key", "name"}, {"token", "T"}}});
    twice->prepareDynamicElement();
    // The first T becomes the key "value". The text ends in two spaces: the one after "and", and
    // the one put in place of the second T.
    EXPECT_EQ(twice->text(), QStringLiteral("value and  "));

    // A drawing that fails ends the observation.
    renderer.failDrawing = true;
    // The renderer now returns true, so the observer stops and reports itself to
    // removeObservingObject.
    card->setHomeScore(8);
    EXPECT_FALSE(observer->isObserving());
    EXPECT_EQ(renderer.removed, (QList<TSDynamicElementObserver*>{observer.get()}));
    // Needed because the failed drawing was recorded as well; what appears after this line could
    // come just from an observer still at work.
    renderer.rendered.clear();
    card->setHomeScore(9);
    EXPECT_TRUE(renderer.rendered.isEmpty());
}

// A bound element rendered again (its slide shown once more) goes on
// following its value: a penalty number cleared after the second rendering
// is cleared on the board too, not left showing.
TEST(TSTextElement, ABoundElementRenderedAgainKeepsFollowingItsValue)
{
    auto card = std::make_shared<TestScoreCard>();
    card->setHomeScore(22);
    auto slot = textElement(QStringLiteral("TOKEN"), QRectF(0, 0, 300, 60));
    slot->setDynamicProperties({QVariantMap{{"object", QVariant::fromValue(card)}, {"key", "homeScore"}, {"token", "TOKEN"}}});
    RecordingRenderer renderer;
    // From the second pass on, the element shows "22" and not TOKEN when it is prepared, so the
    // value can be placed only from the kept original. The observer belongs to one pass and is
    // gone before the next begins.
    for (int rendering = 0; rendering < 3; ++rendering) {
        SCOPED_TRACE(rendering);
        slot->prepareDynamicElement();
        auto observer = TSDynamicElementObserver::observerWithDelegate(&renderer, card.get(), slot, "homeScore",
                                                                       std::make_unique<TSDynamicObserverContext>());
        EXPECT_EQ(slot->text(), QStringLiteral("22"));
        card->setHomeScore(0);
        EXPECT_EQ(slot->text(), QStringLiteral("0"));
        // Puts the score back to 22, so that the next pass starts with the same value and the same
        // shown text.
        card->setHomeScore(22);
        EXPECT_EQ(slot->text(), QStringLiteral("22"));
    }
    // Bound anew with its token, the new original is taken.
    slot->setTextStorage(TSAttributedString(QStringLiteral("No. TOKEN")));
    // Had the first original been kept, this would give "22" again; setting a new text between
    // renderings has to replace it.
    slot->prepareDynamicElement();
    EXPECT_EQ(slot->text(), QStringLiteral("No. 22"));
}

TEST(TSTextElement, UnderlineAndBulletRevealsByClickCount)
{
    TSAttributedString text(QStringLiteral("Fill the gypsy and the "), textAttributes());
    text.appendString(QStringLiteral("moon"), textAttributes());
    // "gypsy" starts at 9, and the first run is 23 characters long, so "moon" starts at 23.
    text.addAttribute(A::underlineStyle, 1, TSTextRange{9, 5});
    text.addAttribute(A::underlineStyle, 1, TSTextRange{23, 4});
    auto element = textElement(QString());
    element->setTextStorage(text);
    // Type 2 reveals underlined words, one per click; type 1, further down, reveals lines.
    element->setRevealType(2);
    EXPECT_EQ(element->maxClickCount(), 2u);
    EXPECT_EQ(element->clickRangeArray(), (QList<TSTextRange>{{9, 5}, {23, 4}}));
    // Click ranges count from 0, so 2 lies past the last one and yields an empty range instead of
    // an error.
    EXPECT_EQ(element->clickRange(2), (TSTextRange{0, 0}));

    RecordingRenderer renderer;
    // Without a token nothing in the text is replaced; the bound number is the reveal stage.
    element->setDynamicProperties({QVariantMap{{"object", QVariant::fromValue(&renderer)}, {"key", "clickCount"}}});
    element->prepareDynamicElement();
    // Blanks: the word's partner letters, clear, underlined in the text colour.
    EXPECT_EQ(element->text(), QStringLiteral("Fill the bxbsx and the moon"));
    // The colour hides the word, not the letters. "moon" reads the same after the exchange of
    // letters, so its clear colour is all that conceals it.
    EXPECT_EQ(element->attributesAtIndex(9).value(A::foregroundColor).value<QColor>().alpha(), 0);
    // The underline needs a colour of its own, as it would otherwise vanish with the clear letters
    // and leave no blank to see.
    EXPECT_EQ(element->attributesAtIndex(9).value(A::underlineColor).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(element->attributesAtIndex(9).value(A::underlineStyle).toInt(), 1);
    renderer.setClickCount(1);
    // No observer is attached in this test, so the new count reaches the text just through this
    // call.
    element->updateDynamicElement();
    EXPECT_EQ(element->text(), QStringLiteral("Fill the gypsy and the moon"));
    EXPECT_EQ(element->attributesAtIndex(23).value(A::foregroundColor).value<QColor>().alpha(), 0);
    EXPECT_EQ(element->attributesAtIndex(9).value(A::foregroundColor).value<QColor>(), QColor(Qt::white));

    // Bullets: four lines, three clicks; at click count 2 three are shown.
    auto bullets = textElement(QStringLiteral("one\ntwo\nthree\nfour"));
    // Counting starts before the reveal type is set, so the one notification expected is the
    // change of the click count from 0 to 3.
    int notifications = 0;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSTextElement::TSElementClickCountDidChange, static_cast<const TSDisplayElement*>(bullets.get()),
        [&](const TSNotification&) { ++notifications; });
    bullets->setRevealType(1);
    EXPECT_EQ(bullets->maxClickCount(), 3u);
    EXPECT_EQ(notifications, 1);
    // Each range takes in its line break: "one" and its break are 4 characters, "three" and its
    // break 6.
    EXPECT_EQ(bullets->clickRangeArray(), (QList<TSTextRange>{{0, 4}, {4, 4}, {8, 6}, {14, 4}}));
    RecordingRenderer clicks;
    // The first line shows without a click, so a count of 2 shows lines one to three. Index 15
    // lies in "four", which needs the third click.
    clicks.setClickCount(2);
    bullets->setDynamicProperties({QVariantMap{{"object", QVariant::fromValue(&clicks)}, {"key", "clickCount"}}});
    bullets->prepareDynamicElement();
    auto shown = [&](qsizetype i) {
        return bullets->attributesAtIndex(i).value(A::foregroundColor).value<QColor>().alpha() > 0;
    };
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(5));
    EXPECT_TRUE(shown(9));
    EXPECT_FALSE(shown(15));
    auto single = textElement(QStringLiteral("one line"));
    single->setRevealType(1);
    // One line has nothing left to reveal, yet it still counts as one range.
    EXPECT_EQ(single->maxClickCount(), 0u);
    EXPECT_EQ(single->clickRangeArray().size(), 1);
}

TEST(TSTextElement, RevealCategoryOnAttributedStrings)
{
    TSAttributedString text(QStringLiteral("a bc de"), textAttributes());
    text.addAttribute(A::underlineStyle, 1, TSTextRange{2, 2});
    // Another underline style does not make a word a blank: "de" is missing from the ranges and
    // keeps its white colour at stage 0.
    text.addAttribute(A::underlineStyle, 9, TSTextRange{5, 2});
    EXPECT_EQ(TSTextReveal::underlinedRanges(text), (QList<TSTextRange>{{2, 2}}));
    const TSAttributedString hidden = TSTextReveal::attributedStringForUnderlinedWordsAtRevealStage(text, 0);
    EXPECT_EQ(hidden.attributesAtIndex(2).value(A::foregroundColor).value<QColor>().alpha(), 0);
    EXPECT_EQ(hidden.attributesAtIndex(5).value(A::foregroundColor).value<QColor>(), QColor(Qt::white));
    // Leading spaces lie outside the first range, which starts at the "a" at index 2. The blank
    // line adds no range of its own: its break joins the line of "b", giving 3 characters from
    // index 4.
    EXPECT_EQ(TSTextReveal::linesRanges(TSAttributedString(QStringLiteral("  a\nb\n\nc"))),
              (QList<TSTextRange>{{2, 2}, {4, 3}, {7, 1}}));
    const TSAttributedString stage = TSTextReveal::attributedStringForBulletedLinesAtRevealStage(
        TSAttributedString(QStringLiteral("a\nb\nc"), textAttributes()), 1);
    // Stage 1 shows two lines, as the first is there from stage 0. Index 2 is "b" and index 4 is
    // "c".
    EXPECT_EQ(stage.attributesAtIndex(2).value(A::foregroundColor).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(stage.attributesAtIndex(4).value(A::foregroundColor).value<QColor>().alpha(), 0);
}

TEST(TSTextElement, RichTextSurvivesXMLAsOneBase64Line)
{
    TSRegisterModelXMLClasses();
    TSAttributedString text(QStringLiteral("HOME "), textAttributes(40, Qt::red));
    // The half-transparent green checks that the alpha of a colour comes back too, not just its
    // three channels.
    QVariantMap effects = textAttributes(24, QColor(0, 255, 0, 128));
    TSTextShadow shadow;
    shadow.offset = QSizeF(3, -3);
    shadow.blurRadius = 4;
    effects.insert(A::shadow, QVariant::fromValue(shadow));
    effects.insert(A::strokeWidth, -3.0);
    effects.insert(A::strokeColor, QColor(Qt::black));
    effects.insert(A::underlineStyle, 1);
    effects.insert(A::underlineColor, QColor(Qt::blue));
    effects.insert(A::kern, 1.5);
    effects.insert(A::superscript, 1);
    // The long run gives an encoding of over a thousand characters, enough for an encoder that
    // wraps its output to put in line breaks.
    text.appendString(QString(200, QLatin1Char('x')), effects);
    auto element = textElement(QString(), QRectF(0, 0, 500, 300));
    element->setTextStorage(text);
    element->setVerticalAlignment(2);
    element->setUseAllCaps(true);
    element->setRevealType(2);
    element->setAdjustsHeightToFit(true);
    element->setDisplayName(QStringLiteral("Score"));

    const TSXMLElement xml = element->tsXMLElement();
    // value(0) gives a default element if the list is empty, so a wrong name fails the checks
    // below instead of reading past the end.
    const TSXMLElement rtf = xml.elementsForName(QStringLiteral("NSString")).value(0);
    EXPECT_EQ(rtf.attributeForName(TSXMLNames::ivarName).stringValue(), QStringLiteral("RTFData"));
    EXPECT_FALSE(rtf.stringValue().contains(QLatin1Char('\n')));
    EXPECT_GT(rtf.stringValue().size(), 1000);

    // Goes through the written string and the parser, so escaping in the XML is tested along with
    // the element.
    const auto read = TSTextElement::initWithTSXMLNode(TSParseElement(xml.xmlString()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(), element->text());
    EXPECT_TRUE(read->textStorage().attributesAtIndex(3).value(A::foregroundColor) == QVariant(QColor(Qt::red)));
    // Index 10 lies in the second run, which starts after the five characters of "HOME "; index 3
    // above lies in the first.
    const QVariantMap back = read->textStorage().attributesAtIndex(10);
    for (const QString& key : {A::shadow, A::strokeWidth, A::strokeColor, A::underlineStyle, A::underlineColor,
                               A::kern, A::superscript, A::foregroundColor, A::font})
        EXPECT_TRUE(TSTextAttributes::valuesEqual(back.value(key), effects.value(key))) << key.toStdString();
    EXPECT_EQ(read->verticalAlignment(), 2);
    EXPECT_TRUE(read->useAllCaps());
    EXPECT_EQ(read->revealType(), 2);
    EXPECT_TRUE(read->adjustsHeightToFit());
    EXPECT_EQ(read->storedDisplayName(), QStringLiteral("Score"));
    // The box was made 300 high, but with the fit on, the element that was read takes the height
    // of its text.
    EXPECT_NEAR(read->height(), read->naturalSize().height(), 0.01);
    // Reading keeps the identity, whereas copy() gives a new one.
    EXPECT_EQ(read->UUID(), element->UUID());

    // Defaults: no useAllCaps reads NO, no RTFData reads empty; other
    // ivar names are ignored.
    const auto bare = TSTextElement::initWithTSXMLNode(TSParseElement(QStringLiteral(
        "<TSTextElement UUID=\"u\" verticalAlignment=\"1\"><NSString tsXMLIvarName=\"other\">x</NSString></TSTextElement>")));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->useAllCaps());
    EXPECT_TRUE(bare->text().isEmpty());
    EXPECT_EQ(bare->verticalAlignment(), 1);
    // Undecodable RTF leaves an empty text.
    auto broken = textElement(QStringLiteral("keep"));
    broken->setRTFData(QStringLiteral("bm90IHJ0Zg=="));
    // The former "keep" must be gone as well: a failed read replaces the text and does not leave
    // the old one in place.
    EXPECT_TRUE(broken->text().isEmpty());

    // The pasteboard form reads back through the class's type.
    const auto pasted = TSTextElement::initWithPasteboardPropertyList(
        element->pasteboardPropertyListForType(TSTextElement::pasteboardType()), TSTextElement::pasteboardType());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->text(), element->text());
}

TEST(TSTextElement, CopyAndTemplate)
{
    TSModelTestDocument doc;
    // These settings are shared by the whole process, so both are removed at the end; left in
    // place, they would change how later tests restyle text.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSRefactorShouldPreserveAttributes"));
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSRefactorAdjustsFontSizeToFitContainer"));
    TSAttributedString text(QStringLiteral("Bold "), textAttributes(20));
    QVariantMap bold = textAttributes(20);
    QFont f = TSTextAttributes::fontOf(bold);
    f.setBold(true);
    f.setItalic(true);
    bold.insert(A::font, f);
    // Covers "Bold" without the space, so index 0 is bold and italic, while index 10 lies in the
    // plain run.
    text.setAttributes(bold, TSTextRange{0, 4});
    text.appendString(QStringLiteral("plain words that go on and on over several lines of the box"), textAttributes(20));
    auto element = textElement(QString(), QRectF(0, 0, 200, 50));
    element->setTextStorage(text);
    element->setSlide(doc.slide);

    auto copy = std::static_pointer_cast<TSTextElement>(element->copy());
    EXPECT_EQ(copy->text(), element->text());
    EXPECT_NE(copy->UUID(), element->UUID());

    TSParagraphStyle spaced;
    spaced.lineSpacing = 4;
    QVariantMap templateAttributes = textAttributes(40, QColor(255, 255, 0, 100));
    templateAttributes.insert(A::paragraphStyle, QVariant::fromValue(spaced));
    auto templ = textElement(QStringLiteral("T"), QRectF(50, 60, 300, 100), templateAttributes);
    templ->setVerticalAlignment(2);
    // The text and its bold and italic traits stay the element's own; bounds, alignment, font
    // size, line spacing and colour are taken from the template.
    element->refactorUsingElement(*templ);
    EXPECT_EQ(element->text(), text.string());
    EXPECT_EQ(element->bounds(), QRectF(50, 60, 300, 100));
    EXPECT_EQ(element->verticalAlignment(), 2);
    const QFont first = TSTextAttributes::fontOf(element->attributesAtIndex(0));
    EXPECT_TRUE(first.bold() && first.italic());
    EXPECT_LT(first.pointSizeF(), 40); // shrunk to fit the template's box
    // Both runs end with the same size: fitting shrinks the template's 40 points for the whole
    // text, not run by run.
    EXPECT_EQ(TSTextAttributes::fontOf(element->attributesAtIndex(10)).pointSizeF(), first.pointSizeF());
    EXPECT_EQ(TSTextAttributes::paragraphStyleOf(element->attributesAtIndex(10)).lineSpacing, 4.0);
    // The template's colour has an alpha of 100, but text restyled from it comes out opaque.
    EXPECT_EQ(element->attributesAtIndex(10).value(A::foregroundColor).value<QColor>().alpha(), 255);
    // One undo takes back the whole restyling, geometry and fonts together.
    doc.undo()->undo();
    EXPECT_EQ(element->bounds(), QRectF(0, 0, 200, 50));
    EXPECT_EQ(TSTextAttributes::fontOf(element->attributesAtIndex(10)).pointSizeF(), 20.0);
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSRefactorShouldPreserveAttributes"));
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSRefactorAdjustsFontSizeToFitContainer"));
}
