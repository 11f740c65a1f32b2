/*
 * Tests TSLayoutManager by measuring laid-out text and by drawing it into transparent images whose
 * pixels are then counted or compared. The helpers build attributes, a blank canvas, a drawing of
 * a text and its coverage; most limits are relative or loose, since glyph shapes depend on the
 * fonts installed. The later tests draw on the test's own thread and on new threads, to show that
 * earlier drawings do not change later ones. The last one feeds in unusual characters and mainly
 * requires that layout and drawing finish.
 */
#include "TSLayoutManager.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <random>
#include <thread>

using namespace TSTextAttributeName;

namespace {

QVariantMap attributes(double size = 40, const QColor& color = Qt::black)
{
    return {{font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), size)}, {foregroundColor, color}};
}

QImage canvas(int w = 300, int h = 150)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. Clearing it to transparent lets the tests take a pixel
    // with any alpha as drawn.
    image.fill(Qt::transparent);
    return image;
}

// The number of drawn pixels and their mean position; the centroid stays at (0, 0) when nothing
// was drawn.
struct Coverage {
    qint64 pixels = 0;
    QPointF centroid;
};

Coverage coverage(const QImage& image, const QRect& area = QRect())
{
    // A null area means the whole image. Any other is clipped to the image, so pixel() is not
    // asked for a point outside it.
    const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
    Coverage c;
    double sx = 0, sy = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            // Faint edge pixels count as much as solid ones, so counts compare shapes, not
            // darkness.
            if (qAlpha(image.pixel(x, y)) > 0) {
                ++c.pixels;
                sx += x;
                sy += y;
            }
        }
    }
    if (c.pixels)
        c.centroid = QPointF(sx / c.pixels, sy / c.pixels);
    return c;
}

// Draws with a new manager on a new canvas, so calls share only what the layout code itself keeps.
// At the default origin, a width of 260 leaves 20 points free on both sides of the 300 pixel
// canvas, and the height of 1e7 sets no practical limit.
QImage draw(const TSAttributedString& text, unsigned parts, QPointF origin = QPointF(20, 20))
{
    QImage image = canvas();
    TSLayoutManager manager;
    manager.setContainerSize(QSizeF(260, 1e7));
    QPainter painter(&image);
    manager.layout(text)->draw(&painter, origin, parts);
    return image;
}

} // namespace

TEST(TSLayoutManager, MeasuresLinesAndWraps)
{
    TSLayoutManager manager;
    manager.setContainerSize(QSizeF(400, 1e7));
    const double one = manager.usedRect(TSAttributedString(QStringLiteral("Home"), attributes())).height();
    const double two = manager.usedRect(TSAttributedString(QStringLiteral("Home\nGuests"), attributes())).height();
    // Text without characters still has a height, but a smaller one than a line at 40 points.
    const double empty = manager.usedRect(TSAttributedString()).height();
    EXPECT_GT(one, 30);
    EXPECT_NEAR(two, 2 * one, 0.5);
    EXPECT_GT(empty, 0);
    EXPECT_LT(empty, one);
    EXPECT_NEAR(one, TSLayoutManager::defaultLineHeightForFont(TSTextAttributes::fontWithName("Helvetica", 40)), 0.5);
    // A trailing line break adds a line.
    EXPECT_NEAR(manager.usedRect(TSAttributedString(QStringLiteral("Home\n"), attributes())).height(), two, 0.5);

    manager.setContainerSize(QSizeF(150, 1e7));
    const auto wrapped = manager.layout(TSAttributedString(QStringLiteral("one two three four"), attributes()));
    // A lower bound, because the exact number of lines depends on the font's widths.
    EXPECT_GE(wrapped->lines().size(), 3u);
    EXPECT_LE(wrapped->usedRect().width(), 150.5);
    QString joined;
    // Put together, the line ranges must give the text back: a space at a wrap belongs to one line
    // and is neither lost nor repeated.
    for (const TSTextRange& r : wrapped->lineRanges())
        joined += QStringLiteral("one two three four").mid(r.location, r.length);
    EXPECT_EQ(joined, QStringLiteral("one two three four"));

    // A bigger font is taller; a wider container takes more characters per line.
    manager.setContainerSize(QSizeF(400, 1e7));
    EXPECT_GT(manager.usedRect(TSAttributedString(QStringLiteral("x"), attributes(60))).height(), one);
}

TEST(TSLayoutManager, ContainerHeightLimitsTheGlyphRange)
{
    const TSAttributedString text(QStringLiteral("a\nb\nc"), attributes());
    TSLayoutManager manager;
    const double line = TSLayoutManager::defaultLineHeightForFont(TSTextAttributes::fontWithName("Helvetica", 40));
    // Room for two lines and one point to spare, so rounding cannot push the second line out.
    manager.setContainerSize(QSizeF(300, line * 2 + 1));
    const auto layout = manager.layout(text);
    // The break belongs to the line it ends, so two lines take "a\nb\n", four characters; with
    // room for a third line the range grows to all five.
    EXPECT_EQ(layout->glyphRange(), (TSTextRange{0, 4}));
    EXPECT_EQ(layout->lineRanges(), (QList<TSTextRange>{{0, 2}, {2, 2}}));
    manager.setContainerSize(QSizeF(300, line * 3 + 1));
    EXPECT_EQ(manager.layout(text)->glyphRange(), (TSTextRange{0, 5}));
}

TEST(TSLayoutManager, AllCapsKeepsTheStoredTextAndTakesTheFirstCharactersAttributes)
{
    // "home " takes indexes 0 to 4, so index 6 below is the "e" of "team": blue as stored, red as
    // shown.
    TSAttributedString text(QStringLiteral("home "), attributes(40, Qt::red));
    text.appendString(QStringLiteral("team"), attributes(40, Qt::blue));
    TSLayoutManager manager;
    manager.setUseAllCaps(true);
    const TSAttributedString shown = manager.attributedString(text);
    EXPECT_EQ(shown.string(), QStringLiteral("HOME TEAM"));
    // One replacement of the whole text: the first run's attributes everywhere.
    EXPECT_EQ(shown.attributesAtIndex(6).value(foregroundColor).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(shown.runs().size(), 1u);
    EXPECT_EQ(text.string(), QStringLiteral("home team"));
    EXPECT_EQ(text.attributesAtIndex(6).value(foregroundColor).value<QColor>(), QColor(Qt::blue));
    // The layout must apply the same capitals itself, from the unchanged text.
    EXPECT_EQ(manager.layout(text)->displayedString().string(), QStringLiteral("HOME TEAM"));
}

TEST(TSLayoutManager, DrawsGlyphsOutlinesAndShadows)
{
    const TSAttributedString plain(QStringLiteral("Hg"), attributes());
    const QImage fill = draw(plain, TSTextDrawAll);
    const Coverage glyphs = coverage(fill);
    // Later limits are fractions of this count, so a font that drew nothing has to stop the test
    // here.
    ASSERT_GT(glyphs.pixels, 200);
    // Nothing left of the origin or above it.
    EXPECT_EQ(coverage(fill, QRect(0, 0, 20, 150)).pixels, 0);
    EXPECT_EQ(coverage(fill, QRect(0, 0, 300, 20)).pixels, 0);

    // A negative stroke width outlines the glyph: the outline reaches past the fill.
    QVariantMap outlined = attributes();
    outlined[strokeWidth] = -20.0; // 8 points at 40 points
    outlined[strokeColor] = QColor(Qt::red);
    const QImage strokes = draw(TSAttributedString(QStringLiteral("Hg"), outlined), TSTextDrawStrokes);
    // Counts pixels the outline touches and the fill does not. With the outline alone drawn, they
    // show how far it reaches past the glyph.
    qint64 outside = 0;
    for (int y = 0; y < strokes.height(); ++y)
        for (int x = 0; x < strokes.width(); ++x)
            if (qAlpha(strokes.pixel(x, y)) > 0 && qAlpha(fill.pixel(x, y)) == 0)
                ++outside;
    EXPECT_GT(outside, glyphs.pixels / 4);
    // The top row above the middle of the glyphs stays clear, so the thick outline has not grown
    // up to the canvas edge.
    EXPECT_EQ(qAlpha(strokes.pixel(int(glyphs.centroid.x()), 0)), 0);
    // A positive width draws the outline alone: no fill pass.
    QVariantMap hollow = attributes();
    hollow[strokeWidth] = 3.0;
    // Only the fill pass is asked for, and a hollow text must leave it empty.
    EXPECT_EQ(coverage(draw(TSAttributedString(QStringLiteral("Hg"), hollow), TSTextDrawFills)).pixels, 0);

    // The shadow lies at its offset (height up), under the glyphs.
    QVariantMap shadowed = attributes();
    TSTextShadow shadow;
    // Heights count upwards but image rows count downwards, so -10 moves the shadow's centroid 10
    // rows down, and 15 moves it to the right.
    shadow.offset = QSizeF(15, -10);
    shadow.blurRadius = 0;
    shadow.color = Qt::black;
    shadowed[TSTextAttributeName::shadow] = QVariant::fromValue(shadow);
    const Coverage cast = coverage(draw(TSAttributedString(QStringLiteral("Hg"), shadowed), TSTextDrawShadows));
    // Without blur the shadow is a copy of the glyphs, so it covers nearly the same number of
    // pixels.
    EXPECT_NEAR(cast.pixels, glyphs.pixels, glyphs.pixels * 0.1);
    EXPECT_NEAR(cast.centroid.x() - glyphs.centroid.x(), 15, 1.0);
    EXPECT_NEAR(cast.centroid.y() - glyphs.centroid.y(), 10, 1.0);
    // A blurred shadow spreads.
    shadow.blurRadius = 8;
    // The variant holds a copy of the shadow, so the new radius counts only once it is stored
    // again.
    shadowed[TSTextAttributeName::shadow] = QVariant::fromValue(shadow);
    EXPECT_GT(coverage(draw(TSAttributedString(QStringLiteral("Hg"), shadowed), TSTextDrawShadows)).pixels,
              cast.pixels);
}

TEST(TSLayoutManager, UnderlineAndTranslucentTextAreDrawnOnce)
{
    // Half-transparent black shows double painting: one coat has alpha 128, while a second over it
    // would give about 192, well past the limit of 130.
    QVariantMap underlined = attributes(40, QColor(0, 0, 0, 128));
    underlined[underlineStyle] = 1;
    underlined[underlineColor] = QColor(Qt::red);
    const QImage image = draw(TSAttributedString(QStringLiteral("__ab"), underlined), TSTextDrawAll);
    int maxAlpha = 0;
    bool red = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 50)
                red = true;
            // Leaves out the red underline, so the highest alpha is taken from the black text
            // alone.
            if (qRed(p) < 10)
                maxAlpha = std::max(maxAlpha, qAlpha(p));
        }
    EXPECT_TRUE(red);
    EXPECT_LE(maxAlpha, 130);
}

TEST(TSLayoutManager, LastLineAndTablePlainForms)
{
    TSLayoutManager manager;
    EXPECT_EQ(manager.rangeOfLastLineIgnoringEmptyLines(TSAttributedString(), true).location, TSLayoutManager::notFound);
    EXPECT_EQ(manager.rangeOfLastLineIgnoringEmptyLines(TSAttributedString(), false).location, TSLayoutManager::notFound);
    const TSAttributedString lines(QStringLiteral("one\ntwo\n"), attributes());
    // The final break opens no range of its own: eight characters make two lines of four.
    EXPECT_EQ(manager.lineRanges(lines), (QList<TSTextRange>{{0, 4}, {4, 4}}));
    EXPECT_EQ(manager.rangeOfLastLineIgnoringEmptyLines(lines, true), (TSTextRange{4, 4}));
    EXPECT_EQ(manager.rangeOfLastLineIgnoringEmptyLines(lines, false), (TSTextRange{4, 4}));
    const TSAttributedString open(QStringLiteral("one\ntwo"), attributes());
    EXPECT_EQ(manager.rangeOfLastLineIgnoringEmptyLines(open, true), (TSTextRange{4, 3}));
    // Blank lines at the end are passed over only when asked.
    const TSAttributedString blank(QStringLiteral("one\n\n"), attributes());
    // The second line is nothing but its break, hence the length of 1.
    EXPECT_EQ(manager.lineRanges(blank), (QList<TSTextRange>{{0, 4}, {4, 1}}));

    TSAttributedString first(QStringLiteral("1"), attributes(40, Qt::red));
    QVariantMap raised = attributes(40, Qt::blue);
    raised[superscript] = 1;
    first.appendString(QStringLiteral("st"), raised);
    // The table form drops font and colour from normal text. A raised run keeps only its raising,
    // set to 2 whatever the 1 stored here, and a font of half the default size: 5 points for a
    // default of 10.
    const TSAttributedString plain = TSAttributedStringForTableView(first);
    EXPECT_EQ(plain.string(), QStringLiteral("1st"));
    EXPECT_TRUE(plain.attributesAtIndex(0).isEmpty());
    const QVariantMap st = plain.attributesAtIndex(1);
    EXPECT_EQ(st.value(superscript).toInt(), 2);
    EXPECT_DOUBLE_EQ(st.value(font).value<QFont>().pointSizeF(), QFont().pointSizeF() / 2);
    EXPECT_FALSE(st.contains(foregroundColor));

    const TSParagraphStyle centred = TSDefaultParagraphStyleWithAlignment(TSTextAlignment::Center);
    EXPECT_EQ(centred.alignment, TSTextAlignment::Center);
    TSParagraphStyle spaced;
    spaced.lineSpacing = 4;
    // Changing the alignment must leave the other paragraph settings as they were.
    EXPECT_EQ(TSParagraphStyleWithAlignment(spaced, TSTextAlignment::Right).lineSpacing, 4);
}

// Outlines kept from earlier drawings belong to their own font: each text
// drawn after texts in other fonts, sizes, weights and fallback fonts is
// the image a thread that drew nothing before makes of it.
TEST(TSLayoutManager, EachTextDrawsItsOwnFontsGlyphsWhateverWasDrawnBefore)
{
    // The variant gives out a copy of the font, so the changed font has to be put back into the
    // dictionary.
    auto styled = [](double size, bool bold, bool italic) {
        QVariantMap a = attributes(size);
        QFont f = a.value(font).value<QFont>();
        f.setBold(bold);
        f.setItalic(italic);
        a[font] = f;
        return a;
    };
    // Each entry differs from the first in one respect, such as weight, size, slant or fallback
    // characters, and the last repeats the first, to be drawn after all the others.
    const QList<TSAttributedString> texts = {
        TSAttributedString(QStringLiteral("Hg 07"), styled(40, false, false)),
        TSAttributedString(QStringLiteral("Hg 07"), styled(40, true, false)),
        TSAttributedString(QStringLiteral("Hg 07"), styled(20, false, false)),
        TSAttributedString(QStringLiteral("Hg 07"), styled(40, false, true)),
        // A character the first font may lack comes from a fallback font,
        // whose glyph numbers mean other glyphs.
        TSAttributedString(QStringLiteral("H\u2713\u25B6 \u0416"), styled(40, false, false)),
        TSAttributedString(QStringLiteral("Hg 07"), styled(40, false, false)),
    };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        QImage fresh;
        // The new thread has drawn nothing yet, while this one has drawn the earlier texts.
        // Joining at once means the two never draw together and the image is complete before it is
        // compared.
        std::thread([&] { fresh = draw(texts.at(i), TSTextDrawAll); }).join();
        const QImage here = draw(texts.at(i), TSTextDrawAll);
        // Two blank images would be equal as well, so the text must first be seen to draw
        // something.
        ASSERT_GT(coverage(here).pixels, 100);
        EXPECT_EQ(here, fresh);
    }
    // The first and the last are the same text: drawn alike after the others.
    EXPECT_EQ(draw(texts.first(), TSTextDrawAll), draw(texts.last(), TSTextDrawAll));
    // Regular and bold must differ; otherwise the equalities above would hold even if the face
    // were ignored.
    EXPECT_NE(draw(texts.at(0), TSTextDrawAll), draw(texts.at(1), TSTextDrawAll));
}

// A glyph of a fallback font (for a character the first font lacks) is not
// taken for the first font's glyph of the same number drawn before it.
TEST(TSLayoutManager, AFallbackFontsGlyphIsNotTheFirstFontsGlyphOfTheSameNumber)
{
    const QFont first = attributes().value(font).value<QFont>();
    const QRawFont primary = QRawFont::fromFont(first);
    // Maps the first font's glyph numbers back to characters. Where several characters share a
    // glyph, the last one inserted stays.
    QHash<quint32, QString> characterOfGlyph;
    // Stops before the surrogates at 0xD800, so a single QChar is a whole character.
    for (char16_t c = 0x21; c < 0xD800; ++c)
        if (primary.supportsCharacter(QChar{c}))
            characterOfGlyph.insert(primary.glyphIndexesForString(QString(QChar{c})).value(0), QString(QChar{c}));
    // A character from a fallback font whose glyph number the first font
    // uses for a character of its own.
    QString mark, twin;
    for (char16_t c = 0x370; c < 0x3000 && mark.isEmpty(); ++c) {
        if (primary.supportsCharacter(QChar{c}) || !QChar{c}.isPrint())
            continue;
        // QTextLayout picks fallback fonts by itself, but has glyph runs to show only after a line
        // has been created.
        QTextLayout probe(QString(QChar{c}), first);
        probe.beginLayout();
        probe.createLine();
        probe.endLayout();
        for (const QGlyphRun& run : probe.glyphRuns())
            if (run.rawFont().familyName() != primary.familyName() && !run.glyphIndexes().isEmpty()
                && characterOfGlyph.contains(run.glyphIndexes().first())) {
                // Both are set together, so the character and its twin always share one glyph
                // number.
                mark = QString(QChar{c});
                twin = characterOfGlyph.value(run.glyphIndexes().first());
            }
    }
    // Whether such a pair exists depends on the fonts installed, so its absence skips the test
    // instead of failing it.
    if (mark.isEmpty())
        GTEST_SKIP() << "no fallback glyph shares a number with the first font's";
    // Must come before the mark is drawn on this thread: it puts the first font's glyph of that
    // number among the earlier drawings.
    ASSERT_GT(coverage(draw(TSAttributedString(twin, attributes()), TSTextDrawAll)).pixels, 0);
    QImage fresh;
    std::thread([&] { fresh = draw(TSAttributedString(mark, attributes()), TSTextDrawAll); }).join();
    ASSERT_GT(coverage(fresh).pixels, 0);
    // Here the mark follows its twin, on the other thread it came first; a mix-up of the two
    // glyphs would make the images differ.
    EXPECT_EQ(draw(TSAttributedString(mark, attributes()), TSTextDrawAll), fresh)
        << mark.toStdString() << " after " << twin.toStdString();
}

namespace {

// Text as another program's clipboard gives it: bytes read as UTF-8 (with
// replacement characters) and as Latin-1, and characters of every plane.
QList<std::pair<const char*, QString>> textsOfAnyCharacters()
{
    QList<std::pair<const char*, QString>> rows;
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(122);
    QByteArray bytes(3000, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random() & 0xff);
    rows.append({"random bytes as UTF-8", QString::fromUtf8(bytes)});
    rows.append({"random bytes as Latin-1", QString::fromLatin1(bytes)});
    // Covers all 17 Unicode planes. A step of 97 takes 676 code points from each 65536, enough to
    // touch many scripts and unassigned areas without drawing everything.
    for (char32_t plane = 0; plane <= 0x10; ++plane) {
        QString text;
        for (char32_t c = plane << 16; c < ((plane + 1) << 16); c += 97)
            text += QString::fromUcs4(&c, 1);
        rows.append({"a plane", text});
    }
    QString surrogates;
    // High surrogates come first and low ones after, so nearly all stand without a partner.
    for (char16_t c = 0xD800; c < 0xE000; c += 37)
        surrogates += QChar(c);
    // Adds a low surrogate between letters and a high one as the last unit, where looking for its
    // partner would run past the end.
    surrogates += QLatin1Char('A') + QChar(0xDC00) + QLatin1Char('B') + QChar(0xD800);
    rows.append({"lone surrogates", surrogates});
    QString controls;
    // Begins with U+0000, which must count as a character and not as the end of the text.
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    controls += QStringLiteral("\u007F\u0085\u200B\u200E\u200F\u202A\u202B\u202E\u2066\u2067\u2069\uFEFF\uFFFC\uFFFD\uFFFE\uFFFF");
    rows.append({"control and format characters", controls + controls});
    // One letter carries 400 combining marks and another 200, far more than ordinary text stacks
    // on a base.
    rows.append({"marks on marks", QStringLiteral("a") + QString(400, QChar(0x0301)) + QStringLiteral("\u0E01") +
                                       QString(200, QChar(0x0E49))});
    // Offers no space to wrap at, in a container only 400 wide.
    rows.append({"one long word", QString(5000, QChar(u'W'))});
    return rows;
}

} // namespace

// Text of any characters is laid out and drawn, twice, at the sizes and
// faces a text element uses; characters no font draws are left out, never a
// crash.
TEST(TSLayoutManager, TextOfAnyCharactersIsDrawn)
{
    for (const auto& [name, text] : textsOfAnyCharacters()) {
        // Names the text in a failure message; the 17 plane rows share one name.
        SCOPED_TRACE(name);
        for (double size : {12.0, 48.0}) {
            QVariantMap a = attributes(size);
            QFont f = a.value(font).value<QFont>();
            // Gives two faces: 12 points regular and 48 points bold.
            f.setBold(size > 20);
            a[font] = f;
            const TSAttributedString string(text, a);
            TSLayoutManager manager;
            manager.setContainerSize(QSizeF(400, 300));
            // The second pass uses the same manager and thread, so it meets whatever the first one
            // left behind.
            for (int pass = 0; pass < 2; ++pass) {
                // The canvas is 20 larger than the container each way, which leaves a margin of 10
                // around it at the origin (10, 10).
                QImage image = canvas(420, 320);
                QPainter painter(&image);
                const auto layout = manager.layout(string);
                layout->draw(&painter, QPointF(10, 10), TSTextDrawAll);
                painter.end();
                // The limited height may cut the text short, but the range must not reach past its
                // end, even where characters have no glyph.
                EXPECT_LE(layout->glyphRange().end(), string.length());
            }
        }
    }
}
