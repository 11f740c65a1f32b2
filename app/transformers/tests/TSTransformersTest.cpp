/*
 * Looks transformers up by class name, feeds them QVariants and compares the results with tables
 * of expected numbers, images, colours and texts. The named helper does the bare lookup, and
 * forward adds a null check and the forward conversion; reverse conversions are called on the
 * looked-up object. The lookups share one registry and its instances for the whole process, so the
 * tests rely on transformers keeping no state between calls. A failing table row is reported and
 * the loop goes on.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QUrl>

#include "TSColorStringTransformer.h"
#include "TSImageNamed.h"
#include "TSMediaCueTransitionImageTransformer.h"
#include "TSValueTransformer.h"

namespace {

TSValueTransformer* named(const char* name) { return TSValueTransformer::valueTransformerForName(QString::fromLatin1(name)); }

QVariant forward(const char* name, const QVariant& value)
{
    TSValueTransformer* transformer = named(name);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function returning QVariant. The test below then keeps a missing transformer
    // from being dereferenced.
    EXPECT_NE(transformer, nullptr) << name;
    return transformer ? transformer->transformedValue(value) : QVariant();
}

} // namespace

TEST(TSValueTransformerRegistry, MakesOneInstancePerClassNameOnFirstUse)
{
    TSValueTransformer* first = named("TSNetworkValueTransformer");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(named("TSNetworkValueTransformer"), first);
    EXPECT_EQ(named("TSNoSuchTransformer"), nullptr);
    // Names are class names, exactly.
    EXPECT_EQ(named("tsnetworkvaluetransformer"), nullptr);
    EXPECT_NE(named("TSColorStringTransformer"), nullptr);
    EXPECT_NE(named("TSMediaCueTransitionImageTransformer"), nullptr);
    // The list is a copy, and the mutex is released before the loop starts, so the lookups can
    // lock it again. Asking for each name makes sure that each factory has run and that none gave
    // null.
    for (const QString& name : TSValueTransformer::registeredClassNames())
        EXPECT_NE(TSValueTransformer::valueTransformerForName(name), nullptr) << qPrintable(name);
    // 69 is the number of classes in TSRegisterBuiltInValueTransformers. The check is a lower
    // bound because code elsewhere can add classes through registerClass.
    EXPECT_GE(TSValueTransformer::registeredClassNames().size(), 69);
}

TEST(TSValueTransformerRegistry, ReadsNumbersTheWayBindingsHandThemOver)
{
    // Text is read up to the first character that does not fit an integer, so " -7px" skips the
    // space and gives -7. Doubles are cut toward zero, 3.9 to 3 and -3.9 to -3. The last row is
    // 2^33, whose low 32 bits are all 0; clamping would give 2147483647 instead.
    struct Row { QVariant in; qint32 out; } rows[] = {
        {QVariant(), 0}, {QVariant(QStringLiteral("42")), 42}, {QVariant(QStringLiteral(" -7px")), -7},
        {QVariant(QStringLiteral("abc")), 0}, {QVariant(3.9), 3}, {QVariant(-3.9), -3}, {QVariant(true), 1},
        {QVariant(qint64(1) << 33), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TSValueTransformer::intValue(row.in), row.out) << qPrintable(row.in.toString());
    EXPECT_FLOAT_EQ(TSValueTransformer::floatValue(QStringLiteral("4.5")), 4.5f);
}

TEST(TSNumberTransformers, FlagsAndNumbersFollowTheirTables)
{
    // Many rows sit on the edge of a rule: motion is false at 90 and 110 but true at 89 and 111,
    // which pins both ends of that range. TSTemplateModeTransformer changes its result type with
    // its input, a bool for 2 and a qint32 for 0. The outputs are therefore written with exact
    // types, such as qint64(60) for a null TSFontSize.
    struct Row { const char* name; QVariant in; QVariant out; } rows[] = {
        {"TSNetworkValueTransformer", QVariant(), false},
        {"TSNetworkMasterValueTransformer", QVariant(), true},
        {"TSNetworkMasterValueTransformer", -5, true},
        {"TSNetworkMasterValueTransformer", 7, true},
        {"TSNetworkMasterValueTransformer", 1, false},
        {"TSShowAMPMPulldownValueTransformer", -5, true},
        {"TSShowAMPMPulldownValueTransformer", 1, false},
        {"TSOutputWindowLevelTransformer", QVariant(), qint32(0)},
        {"TSOutputWindowLevelTransformer", 1, qint32(1000)},
        {"TSDVDOutputWindowLevelTransformer", QVariant(), qint32(1)},
        {"TSDVDOutputWindowLevelTransformer", 1, qint32(1001)},
        {"TSDVDOutputWindowLevelTransformer", 2, qint32(0)},
        {"TSIsPositiveValueTransformer", 0, true},
        {"TSIsNegativeValueTransformer", 0, false},
        {"TSTransitionHasMotionTransformer", 90, false},
        {"TSTransitionHasMotionTransformer", 91, false},
        {"TSTransitionHasMotionTransformer", 101, false},
        {"TSTransitionHasMotionTransformer", 110, false},
        {"TSTransitionHasMotionTransformer", 89, true},
        {"TSTransitionHasMotionTransformer", 111, true},
        {"TSTransitionHasMotionTransformer", -1, true},
        {"TSTransitionHasDurationTransformer", -1, true},
        {"TSTransitionHasDurationTransformer", 10, true},
        {"TSTransitionHasDurationTransformer", 0, false},
        {"TSTemplateModeTransformer", 2, false},
        {"TSTemplateModeTransformer", 0, qint32(1)},
        {"TivDisHeadButtonHidden", 3, true},
        {"TivTripHeadMenuHidden", 3, false},
        {"TSIsExactlyOneTransformer", 1.0, true},
        {"TSIsExactlyOneTransformer", QStringLiteral("1"), false},
        {"StringToNumberTransformer", QStringLiteral("42"), qint32(42)},
        {"StringToNumberTransformer", QStringLiteral("abc"), qint32(0)},
        {"StringToNumberTransformer", QVariant(), qint32(0)},
        {"StringToNumberTransformer", 3.5, 3.5},
        {"TSStringIsEmptyTransformer", QVariant(), true},
        {"TSStringIsEmptyTransformer", QString(QLatin1String("")), true},
        {"TSStringIsEmptyTransformer", QStringLiteral(" "), false},
        {"TSStringIsNotEmptyTransformer", QStringLiteral(" "), true},
        {"TSFontSize", QVariant(), qint64(60)},
        {"TSFontSize", 24, 24},
        {"TSNumberNil", QVariant(), qint64(5)},
    };
    for (const Row& row : rows) {
        const QVariant result = forward(row.name, row.in);
        EXPECT_EQ(result, row.out) << row.name << " " << qPrintable(row.in.toString());
        // QVariant compares numbers by value across types, so qint64(60) equals an int 60; only
        // this check catches a result of the wrong type.
        EXPECT_EQ(result.metaType(), row.out.metaType()) << row.name;
    }
    EXPECT_FALSE(named("TSTransitionHasMotionTransformer")->allowsReverseTransformation());
    EXPECT_TRUE(named("TSNetworkValueTransformer")->allowsReverseTransformation());
    // A default reverse applies the forward mapping.
    EXPECT_EQ(named("TSNetworkValueTransformer")->reverseTransformedValue(1), QVariant(true));
    EXPECT_FALSE(named("TSIsTH2GValueTransformer")->reverseTransformedValue(3).isValid());
}

TEST(TSNumberTransformers, ScaleSliderIsLinearBelowOneAndLogarithmicAbove)
{
    TSValueTransformer* slider = named("TSImageScaleFactorSliderTransformer");
    // Below 1 the position is the factor less 1, so 0.13 gives -0.87, but 0.1 is already held at
    // -1. Above 1 the numbers follow log2((x + 6) / 7): for 4.5 that is log2(1.5), about 0.585,
    // and for 8 it is log2(2) = 1, where 20 stays as well.
    struct Row { double in; double out; } forwardRows[] = {
        {0.1, -1}, {0.13, -0.87}, {1, 0}, {4.5, 0.585}, {8, 1}, {20, 1},
    };
    for (const Row& row : forwardRows)
        EXPECT_NEAR(slider->transformedValue(row.in).toDouble(), row.out, 0.001) << row.in;
    // The reverse of the upper half is 7 * 2^y - 6, so 0.5 gives about 9.899 - 6 = 3.899. The ends
    // do not return to where they came from: 0.1 goes to -1 and back to 0.13, and 20 goes to 1 and
    // back to 8.
    Row reverseRows[] = {{-1, 0.13}, {0, 1}, {0.5, 3.899}, {1, 8}};
    for (const Row& row : reverseRows)
        EXPECT_NEAR(slider->reverseTransformedValue(row.in).toDouble(), row.out, 0.001) << row.in;
}

TEST(TSImageTransformers, NameTheirImagesAndTheImagesExist)
{
    // The playlist rows show 0, 2 and 9 sharing one folder icon while 1 and 8 have their own, and
    // the play mode rows show 7 and -1 both giving stop.
    struct Row { const char* name; QVariant in; const char* image; } rows[] = {
        {"TSPlaylistIconTransformer", 0, "bw_folderIconTemplate"},
        {"TSPlaylistIconTransformer", 2, "bw_folderIconTemplate"},
        {"TSPlaylistIconTransformer", 9, "bw_folderIconTemplate"},
        {"TSPlaylistIconTransformer", 1, "LWKLibraryIcon"},
        {"TSPlaylistIconTransformer", 8, "pcoclipboard"},
        {"TSTransitionImageTransformer", -1, "TINone"},
        {"TSTransitionImageTransformer", 9, "TINone"},
        {"TSTransitionImageTransformer", 10, "TICut"},
        {"TSTransitionImageTransformer", 140, "TIReveal"},
        {"TSMediaCueTransitionImageTransformer", -1, "TINone"},
        {"TSMediaCueTransitionImageTransformer", 0, "TIFadeGreen"},
        {"TSIconForDisplayElementName", QStringLiteral("TSBezierPathElement"), "TSPenToolIcon"},
        {"TSLockButtonImageTransformer", true, "NSLockLockedTemplate"},
        {"TSLockedImageTransformer", 0, "Unlocked"},
        {"TSCountDownTimerTypeImage", 2, "ElapsedTime"},
        {"TSCountDownTimerTypeImage", 7, "CountDownTimer"},
        {"LWKPlayModeTransformer", 7, "stop"},
        {"LWKPlayModeTransformer", -1, "stop"},
        {"LWKPlayModeTransformer", 3, "palindrome"},
        {"TSAudioPlaylistTableIconTransformer", 1, "TBVolumeMedium"},
        {"TSEyeImageTransformer", true, "NSRemoveTemplate"},
    };
    for (const Row& row : rows) {
        const QImage image = forward(row.name, row.in).value<QImage>();
        EXPECT_FALSE(image.isNull()) << row.name << " " << row.image;
        EXPECT_EQ(TSImageName(image), QString::fromLatin1(row.image)) << row.name;
    }
    // Inputs without an icon give an invalid variant, not an empty image: an element name with no
    // icon, a number where a name is needed, and null for the lock.
    EXPECT_FALSE(forward("TSIconForDisplayElementName", QStringLiteral("TSZoneElement")).isValid());
    EXPECT_FALSE(forward("TSIconForDisplayElementName", 3).isValid());
    EXPECT_FALSE(forward("TSLockButtonImageTransformer", QVariant()).isValid());
    EXPECT_TRUE(TSImageNamed(QStringLiteral("NoSuchImage")).isNull());
    // Every transition type with an icon has both artworks.
    for (qint32 type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 91, 101, 110, 120, 130, 140}) {
        // An invalid variant turns into a null QImage, so a type that is refused and a type whose
        // artwork is absent both fail here.
        EXPECT_FALSE(forward("TSTransitionImageTransformer", type).value<QImage>().isNull()) << type;
        EXPECT_FALSE(forward("TSMediaCueTransitionImageTransformer", type).value<QImage>().isNull()) << type;
    }
}

TEST(TSImageTransformers, ColoursFromNumbersAndArchives)
{
    EXPECT_EQ(forward("TSEnabledColorForTextTransformer", 1).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(forward("TSEnabledColorForTextTransformer", 0).value<QColor>(), QColor::fromRgbF(0.5, 0.5, 0.5));
    TSValueTransformer* archived = named("TSKeyedUnarchiveFromDataWhiteDefault");
    EXPECT_EQ(archived->transformedValue(QVariant()).value<QColor>(), QColor(Qt::white));
    // QColor keeps 16 bits a channel, and 0.5 becomes 32768, which no 8-bit value expands to (128
    // gives 32896). The round trip thus fails if the archive keeps only 8 bits.
    const QColor orange = QColor::fromRgbF(1, 0.5, 0, 1);
    const QVariant data = archived->reverseTransformedValue(orange);
    ASSERT_EQ(data.metaType().id(), QMetaType::QByteArray);
    EXPECT_EQ(archived->transformedValue(data).value<QColor>(), orange);
    EXPECT_FALSE(archived->transformedValue(QByteArray("not an archive")).isValid());
}

TEST(TSColorStringTransformer, WritesAndReadsColourText)
{
    TSValueTransformer* colors = named("TSColorStringTransformer");
    EXPECT_EQ(colors->transformedValue(QColor::fromRgbF(1, 0, 0, 1)), QStringLiteral("1 0 0 1"));
    EXPECT_EQ(colors->transformedValue(QColor::fromRgbF(1, 1, 1, 1)), QStringLiteral("1 1 1 1"));
    // The stored 16-bit 0.5 reads back as about 0.500008, so the expected "0.5" needs the writer
    // to round.
    EXPECT_EQ(colors->transformedValue(QColor::fromRgbF(0, 0.5, 0, 0.25)), QStringLiteral("0 0.5 0 0.25"));
    EXPECT_FALSE(colors->transformedValue(QStringLiteral("red")).isValid());
    EXPECT_FALSE(colors->transformedValue(QVariant()).isValid());
    EXPECT_FALSE(colors->reverseTransformedValue(QVariant()).isValid());
    EXPECT_FALSE(colors->reverseTransformedValue(42).isValid());
    // Text that cannot be read gives this colour, a valid one with no opacity, while null and
    // non-text inputs give an invalid variant.
    const QColor transparentBlack = QColor::fromRgbF(0, 0, 0, 0);
    struct Row { const char* text; QColor color; } rows[] = {
        {"1 0 0 1", QColor::fromRgbF(1, 0, 0, 1)},
        {"  0.2 0.4 0.6 1\n", QColor::fromRgbF(0.2f, 0.4f, 0.6f, 1)},
        {"0.2  0.4 0.6 1", transparentBlack},
        {"1 0 0", transparentBlack},
        {"", transparentBlack},
    };
    for (const Row& row : rows) {
        const QColor color = colors->reverseTransformedValue(QString::fromLatin1(row.text)).value<QColor>();
        // An invalid variant would turn into an invalid QColor, which this tells apart from
        // transparent black.
        EXPECT_TRUE(color.isValid()) << row.text;
        // rgba64 compares the channels alone, where == also compares the colour's spec.
        EXPECT_EQ(color.rgba64(), row.color.rgba64()) << row.text;
    }
}

TEST(TSStringTransformers, TextsFollowTheirTables)
{
    // A local path or https address loses its folders and extension, while an http address loses
    // only its scheme. The font rows take the list's second entry, so a list of one gives an empty
    // text. Only the last extension is dropped, b.tar.gz to b.tar, and .hidden stays whole.
    struct Row { const char* name; QVariant in; QString out; } rows[] = {
        {"TSTitleForFilePathTransformer", QStringLiteral("/media/clips/intro.mov"), QStringLiteral("intro")},
        {"TSTitleForFilePathTransformer", QUrl::fromLocalFile(QStringLiteral("/media/intro.mov")), QStringLiteral("intro")},
        {"TSTitleForFilePathTransformer", QStringLiteral("http://example.org/a.html"), QStringLiteral("example.org/a.html")},
        {"TSTitleForFilePathTransformer", QStringLiteral("https://example.org/a.html"), QStringLiteral("a")},
        {"TSSingleCapitalLetter", QStringLiteral("basketball"), QStringLiteral("B")},
        {"TSSingleCapitalLetter", QVariant(), QStringLiteral("")},
        {"TSTableFontSizeTransformer", 16, QStringLiteral("12")},
        {"TSTagToIndexStringTransformer", 0, QStringLiteral("1")},
        {"TSIntToStringTransformer", -3, QStringLiteral("-3")},
        {"TSFontMemberName", QVariantList(), QStringLiteral("")},
        {"TSFontMemberName", QVariantList{QStringLiteral("Helvetica")}, QStringLiteral("")},
        {"TSFontMemberName", QVariantList{QStringLiteral("Helvetica-Bold"), QStringLiteral("Bold"), 5, 2},
         QStringLiteral("Bold")},
        {"TSTransitionTitleTransformer", QVariant(), QStringLiteral("None")},
        {"TSTransitionTitleTransformer", -1, QStringLiteral("None")},
        {"TSTransitionTitleTransformer", 0, QStringLiteral("")},
        {"TivTripHeadButtonTitle", 2, QStringLiteral("Right")},
        {"TivTripHeadMenuItemPropsTitle", 3, QStringLiteral("Props on Center Screen")},
        {"TivMultiscreenMenuTextTitle", 1, QStringLiteral("")},
        {"TSDeleteFileExtensionTransformer", QStringLiteral("/a/b.tar.gz"), QStringLiteral("/a/b.tar")},
        {"TSDeleteFileExtensionTransformer", QStringLiteral("/a/.hidden"), QStringLiteral("/a/.hidden")},
    };
    // toString() turns an invalid variant into an empty text, so rows expecting "" accept either.
    for (const Row& row : rows)
        EXPECT_EQ(forward(row.name, row.in).toString(), row.out) << row.name << " " << qPrintable(row.in.toString());
    EXPECT_EQ(named("TSSingleCapitalLetter")->reverseTransformedValue(QStringLiteral("Hockey")), QStringLiteral("h"));
    EXPECT_FALSE(forward("TSCloudLibraryNameTransformer", QStringLiteral("x")).isValid());
    EXPECT_FALSE(named("TSCloudLibraryNameTransformer")->reverseTransformedValue(QStringLiteral("x")).isValid());
    EXPECT_FALSE(forward("DateFormatTransformer", QDateTime(QDate(2024, 2, 10), QTime(9, 0))).toString().isEmpty());
}

TEST(TSMediaCueTransitionImageTransformer, NamesTheIconOfEachType)
{
    // 9 and 111 fall between types that have icons (8 and 10, 110 and 120) and give plain TINone,
    // as -1 does.
    struct Row { qint32 type; const char* name; } rows[] = {
        {0, "TIFadeGreen"}, {7, "TIFadeThroughBlackGreen"}, {10, "TICutGreen"}, {91, "TIFlyGreen"},
        {101, "TIZoomGreen"}, {140, "TIRevealGreen"}, {-1, "TINone"}, {9, "TINone"}, {111, "TINone"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TSMediaCueTransitionImageTransformer::imageNameForType(row.type), QString::fromLatin1(row.name)) << row.type;
    EXPECT_EQ(TSMediaCueTransitionImageTransformer().transformedValue(3).metaType().id(), QMetaType::QImage);
}
