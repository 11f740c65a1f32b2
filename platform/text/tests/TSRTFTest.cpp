/*
 * Checks that attributed text written as RTF reads back equal, that two fixture documents give the
 * expected text and attributes, and that broken input is either refused or read as far as it goes.
 * The round trips start from one base set of attributes, let a table row change it for the middle
 * run, and pass the text through TSRTF::write and then TSRTF::read. The fixture test probes the
 * text by character index, so its numbers are tied to the exact strings compared just before.
 */
#include "TSRTF.h"

#include <QFile>

#include <gtest/gtest.h>

#include "TSTestPaths.h"

using namespace TSTextAttributeName;

namespace {

// ASSERT macros need a function returning void, so a file that does not open is only recorded
// here; the empty bytes then fail the caller's ASSERT on the read.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TS_TEXT_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The "plain" row expects exactly these attributes back, and the other rows change or add to a
// fresh copy of them.
QVariantMap base(double size = 32)
{
    QVariantMap a;
    a.insert(font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), size));
    a.insert(foregroundColor, QColor(Qt::white));
    a.insert(paragraphStyle, QVariant::fromValue(TSParagraphStyle()));
    return a;
}

// A failed read is recorded with the reader's own message, and the text is returned as it stands,
// so the caller's comparisons still run.
TSAttributedString roundTrip(const TSAttributedString& source, const QVariantMap& documentAttributes = {},
                             QVariantMap* readAttributes = nullptr)
{
    const QByteArray rtf = TSRTF::write(source, documentAttributes);
    TSAttributedString read;
    QString error;
    EXPECT_TRUE(TSRTF::read(rtf, &read, readAttributes, &error)) << error.toStdString();
    return read;
}

} // namespace

// Each row: one attribute of the stored subset on the middle run of a text.
TEST(TSRTF, EveryStoredAttributeSurvivesARoundTrip)
{
    TSTextAttributes::registerTypes();
    struct Row {
        const char* name;
        // Edits a copy of the base attributes in place; an attribute it leaves alone must survive
        // as well.
        std::function<void(QVariantMap&)> change;
    };
    TSParagraphStyle spaced;
    spaced.alignment = TSTextAlignment::Center;
    // The lengths all differ, so two fields swapped in writing or reading make the comparison
    // fail. RTF counts the first line indent from the left indent: 20 over a head indent of 10 is
    // a difference of 10 that the reader has to add back.
    spaced.lineHeightMultiple = 1.5;
    spaced.lineSpacing = 2;
    spaced.paragraphSpacing = 6;
    spaced.paragraphSpacingBefore = 3;
    spaced.headIndent = 10;
    spaced.firstLineHeadIndent = 20;
    // Emptied here, so the row holds whatever tab stops a new style starts with.
    spaced.tabStops = {};
    TSParagraphStyle limited;
    limited.alignment = TSTextAlignment::Right;
    limited.minimumLineHeight = 40;
    limited.maximumLineHeight = 60;
    TSTextShadow shadow;
    shadow.offset = QSizeF(4, -4);
    shadow.blurRadius = 5;
    shadow.color = QColor::fromRgbF(0, 0, 0, 0.5f);
    // RTF gives font sizes in half points, so 18.5 is the whole number 37 and comes back exactly.
    // The sign of the stroke width carries meaning, negative for stroke and fill, positive for
    // stroke alone, and must survive too.
    const Row rows[] = {
        {"plain", [](QVariantMap&) {}},
        {"other font and size", [](QVariantMap& a) { a[font] = TSTextAttributes::fontWithName("Times", 18.5); }},
        {"bold", [](QVariantMap& a) { QFont f = TSTextAttributes::fontOf(a); f.setBold(true); a[font] = f; }},
        {"italic", [](QVariantMap& a) { QFont f = TSTextAttributes::fontOf(a); f.setItalic(true); a[font] = f; }},
        {"colour with alpha", [](QVariantMap& a) { a[foregroundColor] = QColor(10, 200, 30, 128); }},
        {"background colour", [](QVariantMap& a) { a[backgroundColor] = QColor(Qt::blue); }},
        {"clear colour", [](QVariantMap& a) { a[foregroundColor] = QColor(0, 0, 0, 0); }},
        {"spacing", [spaced](QVariantMap& a) { a[paragraphStyle] = QVariant::fromValue(spaced); }},
        {"line heights", [limited](QVariantMap& a) { a[paragraphStyle] = QVariant::fromValue(limited); }},
        {"justified", [](QVariantMap& a) {
             TSParagraphStyle s;
             s.alignment = TSTextAlignment::Justified;
             a[paragraphStyle] = QVariant::fromValue(s);
         }},
        {"underline", [](QVariantMap& a) { a[underlineStyle] = 1; }},
        {"double underline with colour", [](QVariantMap& a) {
             a[underlineStyle] = int(TSUnderlineStyleDouble);
             a[underlineColor] = QColor(Qt::red);
         }},
        {"kerning", [](QVariantMap& a) { a[kern] = 2.5; }},
        {"superscript", [](QVariantMap& a) { a[superscript] = 1; }},
        {"subscript", [](QVariantMap& a) { a[superscript] = -1; }},
        {"shadow", [shadow](QVariantMap& a) { a[TSTextAttributeName::shadow] = QVariant::fromValue(shadow); }},
        {"stroke and fill", [](QVariantMap& a) {
             a[strokeWidth] = -3.0;
             a[strokeColor] = QColor(Qt::black);
         }},
        {"stroke only", [](QVariantMap& a) { a[strokeWidth] = 2.0; }},
    };
    for (const Row& row : rows) {
        QVariantMap middle = base();
        row.change(middle);
        // The paragraph style belongs to the whole paragraph.
        QVariantMap outer = base();
        outer[paragraphStyle] = middle[paragraphStyle];
        TSAttributedString source(QStringLiteral("Home "), outer);
        // Braces and backslash are RTF syntax and the accented letter and dash lie outside ASCII,
        // so all of them need escaping. The run starts with digits because a control word directly
        // before them would take 12 as its parameter if no delimiter were written.
        source.appendString(QStringLiteral("12 \u00e9\u2014{x}\\"), middle);
        source.appendString(QStringLiteral(" end\nsecond line"), outer);
        const TSAttributedString read = roundTrip(source);
        EXPECT_EQ(read.string(), source.string()) << row.name;
        EXPECT_TRUE(read == source) << row.name << "\n" << TSRTF::write(source).toStdString();
    }
}

TEST(TSRTF, MarginsAreDocumentAttributes)
{
    // Four different values show a margin stored under another's name. RTF measures in twips,
    // twenty to the point, so 4.5 is 90 and loses nothing.
    QVariantMap margins{{TSTextDocumentAttribute::leftMargin, 36.0},
                        {TSTextDocumentAttribute::rightMargin, 18.0},
                        {TSTextDocumentAttribute::topMargin, 9.0},
                        {TSTextDocumentAttribute::bottomMargin, 4.5}};
    QVariantMap read;
    roundTrip(TSAttributedString(QStringLiteral("x"), base()), margins, &read);
    EXPECT_EQ(read, margins);
    QVariantMap none;
    // Without margins in the source the reader must report none, not fill in defaults.
    roundTrip(TSAttributedString(QStringLiteral("x"), base()), {}, &none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(TSRTF, ReadsCocoaDocuments)
{
    TSAttributedString text;
    QVariantMap document;
    ASSERT_TRUE(TSRTF::read(fixture("cocoa-title.rtf"), &text, &document));
    EXPECT_EQ(text.string(), QStringLiteral("HOME \u2013 Guests\nPeriod \u2153 done"));
    EXPECT_EQ(document.value(TSTextDocumentAttribute::leftMargin).toDouble(), 72.0);
    const QVariantMap home = text.attributesAtIndex(0);
    const QFont homeFont = TSTextAttributes::fontOf(home);
    EXPECT_EQ(homeFont.family(), QStringLiteral("Helvetica"));
    EXPECT_TRUE(homeFont.bold());
    EXPECT_EQ(homeFont.pointSizeF(), 32.0);
    EXPECT_EQ(home.value(foregroundColor).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(TSTextAttributes::paragraphStyleOf(home).alignment, TSTextAlignment::Center);
    EXPECT_EQ(TSTextAttributes::paragraphStyleOf(home).tabStops, (QList<double>{28, 56, 84}));
    // "Guests" starts at 7, after four letters, a space, the dash and a space, so 8 is its second
    // letter.
    const QVariantMap guests = text.attributesAtIndex(8);
    EXPECT_FALSE(TSTextAttributes::fontOf(guests).bold());
    EXPECT_EQ(guests.value(foregroundColor).value<QColor>(), QColor(Qt::red));
    const QVariantMap period = text.attributesAtIndex(text.string().indexOf(QLatin1String("Period")));
    EXPECT_EQ(TSTextAttributes::paragraphStyleOf(period).alignment, TSTextAlignment::Right);

    // The same variables are used again: text left over from the first document would fail the
    // next comparison.
    ASSERT_TRUE(TSRTF::read(fixture("cocoa-effects.rtf"), &text, &document));
    EXPECT_EQ(text.string(), QStringLiteral("Score blank wide 2x\n"));
    EXPECT_EQ(document.value(TSTextDocumentAttribute::topMargin).toDouble(), 18.0);
    const QVariantMap score = text.attributesAtIndex(0);
    EXPECT_EQ(score.value(strokeWidth).toDouble(), -3.0);
    EXPECT_NEAR(score.value(strokeColor).value<QColor>().alphaF(), 0.5, 0.001);
    // The qualified name is needed: a plain "shadow" in this initializer would already mean the
    // variable being declared.
    const TSTextShadow shadow = score.value(TSTextAttributeName::shadow).value<TSTextShadow>();
    EXPECT_EQ(shadow.offset, QSizeF(2, -2));
    EXPECT_EQ(shadow.blurRadius, 5.0);
    EXPECT_NEAR(shadow.color.alphaF(), 128 / 255.0, 0.01);
    const TSParagraphStyle style = TSTextAttributes::paragraphStyleOf(score);
    EXPECT_EQ(style.lineHeightMultiple, 1.5);
    EXPECT_EQ(style.lineSpacing, 2.0);
    EXPECT_EQ(style.paragraphSpacing, 6.0);
    EXPECT_EQ(style.alignment, TSTextAlignment::Natural);
    // Index 6 is the b of "blank"; the shadow and stroke of "Score" must have ended before it.
    const QVariantMap blank = text.attributesAtIndex(6);
    EXPECT_FALSE(blank.contains(TSTextAttributeName::shadow));
    EXPECT_FALSE(blank.contains(strokeWidth));
    EXPECT_EQ(blank.value(underlineStyle).toInt(), 1);
    EXPECT_EQ(blank.value(underlineColor).value<QColor>(), QColor(Qt::blue));
    // "wide" covers 12 to 15, 16 is the space after it, 17 the raised 2 and 18 the x on the normal
    // line.
    EXPECT_EQ(text.attributesAtIndex(12).value(kern).toDouble(), 2.0);
    EXPECT_FALSE(text.attributesAtIndex(16).contains(kern));
    EXPECT_EQ(text.attributesAtIndex(17).value(superscript).toInt(), 1);
    EXPECT_FALSE(text.attributesAtIndex(18).contains(superscript));
}

TEST(TSRTF, RefusesWhatIsNoRTF)
{
    TSAttributedString text;
    QString error;
    EXPECT_FALSE(TSRTF::read("hello", &text, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TSRTF::read(QByteArray(), &text));
    // A document cut short keeps the text read so far.
    ASSERT_TRUE(TSRTF::read("{\\rtf1\\ansi abc\\", &text));
    // The group is never closed and the data ends in a lone backslash, which adds nothing to the
    // text.
    EXPECT_EQ(text.string(), QStringLiteral("abc"));
    // More groups are closed than were opened; the reader has to get through this without failing.
    ASSERT_TRUE(TSRTF::read("{\\rtf1 {{{{}}}}}}}}} x", &text));
}
