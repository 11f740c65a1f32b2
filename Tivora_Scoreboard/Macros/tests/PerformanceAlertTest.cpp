/*
 * Checks which advertisement images are reported as too large or too dense for the output, and how
 * the alert window shows them. The helpers build image files byte by byte or through QImage, so
 * that size and resolution are known exactly. The fixture writes them to a temporary folder and
 * wraps that folder in an advertisement entry. From there the tests call the static asset search
 * directly, run a controller's check and wait for its window, or go through the screens that start
 * such checks themselves. The output size is held by a shared controller, so it is set before each
 * test and a test that changes it puts it back.
 */
#include <gtest/gtest.h>

#include "AdvertisementViewController.h"
#include "Asset.h"
#include "PerformanceAlertController.h"
#include "PerformanceAlertTableColumnView.h"
#include "PerformanceAlertViewController.h"
#include "SportViewController.h"
#include "SportsMacroController.h"
#include "TSMediaCue.h"
#include "TSDisplaySettingsController.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSSportsAdvertisement.h"
#include "TSSportsData.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TSIndexSet.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Converts dots per inch to the dots per metre that QImage, PNG and BMP use: 72 / 0.0254 is
// 2834.6, rounded to 2835, and that reads back as 72.
constexpr double metresPerInch = 0.0254;

// An image file of that size; dpi 0 writes a PNG without resolution.
QByteArray imageData(int width, int height, int dpi, const char* format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    // One flat colour keeps even the 4000 by 3000 files small, since only size and resolution
    // matter to the check.
    image.fill(Qt::darkGreen);
    if (dpi > 0) {
        // Both axes get the same value. For 300 dpi that is 11811 dots per metre.
        image.setDotsPerMeterX(int(std::lround(dpi / metresPerInch)));
        image.setDotsPerMeterY(int(std::lround(dpi / metresPerInch)));
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    QByteArray data = buffer.data();
    // Applies to PNG alone, as the chunk walk below depends on that format's layout.
    if (dpi == 0 && qstrcmp(format, "PNG") == 0) {
        // Drop the pHYs chunk: the file then carries no resolution.
        qsizetype at = 8;
        // A chunk is a four-byte length, a four-byte type, the data and a four-byte checksum, so
        // 12 bytes plus the data. The walk starts after the 8-byte signature and stops when no
        // full chunk header is left.
        while (at + 8 <= data.size()) {
            // The length is stored with its high byte first. The cast to quint8 keeps bytes above
            // 0x7F from being sign-extended before they are shifted.
            const quint32 length = (quint32(quint8(data[at])) << 24) | (quint32(quint8(data[at + 1])) << 16) |
                                   (quint32(quint8(data[at + 2])) << 8) | quint32(quint8(data[at + 3]));
            if (data.mid(at + 4, 4) == "pHYs") {
                // Removes the chunk with its length, type and checksum. pHYs holds 9 bytes of
                // data, so 21 bytes go and the next chunk moves up into its place.
                data.remove(at, 12 + qsizetype(length));
                break;
            }
            at += 12 + qsizetype(length);
        }
    }
    return data;
}

// Appends the lowest bytes of v, low byte first: 0x11A in two bytes becomes 1A 01. At most four
// bytes make sense, because v has 32 bits.
void putLE(QByteArray& d, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        d.append(char((v >> (8 * i)) & 0xFF));
}

// The same with the high byte first, as JPEG needs it: 1080 is 0x0438 and becomes 04 38.
void putBE(QByteArray& d, quint32 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        d.append(char((v >> (8 * i)) & 0xFF));
}

// A little-endian TIFF structure: one IFD (size optional) with an inch resolution.
QByteArray tiffStructure(int width, int height, int dpi, bool withSize)
{
    // The length is given because the text contains a zero byte, at which the constructor would
    // otherwise stop and drop the last header byte.
    QByteArray d("II*\0", 4);
    // Offset of the directory, which follows directly after the 8-byte header.
    putLE(d, 8, 4);
    const int entries = withSize ? 5 : 3;
    // Where the two resolution values begin: header, entry count, 12 bytes per entry, and the
    // 4-byte link to a next directory. That is 74 with five entries and 50 with three; it must
    // change along with any entry added.
    const quint32 rationals = 8 + 2 + 12 * entries + 4;
    putLE(d, entries, 2);
    // Writes one 12-byte directory entry. The last field holds the value itself when it fits into
    // four bytes, otherwise an offset to it.
    auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        putLE(d, tag, 2);
        putLE(d, type, 2);
        putLE(d, count, 4);
        putLE(d, value, 4);
    };
    if (withSize) {
        // Width and height as 32-bit values. They come first because TIFF wants the entries in
        // ascending order of their tags.
        entry(0x100, 4, 1, quint32(width));
        entry(0x101, 4, 1, quint32(height));
    }
    // A rational takes eight bytes and does not fit into the entry, so these two store offsets,
    // with the second value right behind the first.
    entry(0x11A, 5, 1, rationals);
    entry(0x11B, 5, 1, rationals + 8);
    // Unit 2 means dots per inch, so the dpi can be written as it is, without converting it to
    // metres.
    entry(0x128, 3, 1, 2);
    // No further directory follows.
    putLE(d, 0, 4);
    for (int i = 0; i < 2; ++i) {
        // Numerator and denominator, so 72 dpi is stored as 72 / 1. The first round is the
        // horizontal value, the second the vertical one.
        putLE(d, quint32(dpi), 4);
        putLE(d, 1, 4);
    }
    return d;
}

QByteArray tiffData(int width, int height, int dpi)
{
    QByteArray d = tiffStructure(width, height, dpi, true);
    // Filler instead of a picture. The directory has no entry pointing to pixel data, so a reader
    // that tried to decode the image would fail.
    d.append(QByteArray(64, '\0'));
    return d;
}

QByteArray bmpData(int width, int height, int dpi)
{
    const quint32 perMetre = quint32(std::lround(dpi / metresPerInch));
    QByteArray d("BM");
    // File size: 14 bytes of file header, 40 of info header and the 4 bytes appended at the end,
    // 58 in all.
    putLE(d, 54 + 4, 4);
    putLE(d, 0, 4);
    // Offset of the pixel data, directly after both headers.
    putLE(d, 54, 4);
    // The info header gives its own length first. Width and height follow, then one plane, 24 bits
    // per pixel and no compression.
    putLE(d, 40, 4);
    putLE(d, quint32(width), 4);
    putLE(d, quint32(height), 4);
    putLE(d, 1, 2);
    putLE(d, 24, 2);
    putLE(d, 0, 4);
    putLE(d, 0, 4);
    // Horizontal and vertical resolution in dots per metre. They start at byte 38, which matters
    // to the test that cuts the header short.
    putLE(d, perMetre, 4);
    putLE(d, perMetre, 4);
    putLE(d, 0, 4);
    putLE(d, 0, 4);
    // Four bytes stand where a 1920 by 1080 picture would need about six million, so the size can
    // only be learnt from the header.
    d.append(QByteArray(4, '\0'));
    return d;
}

// A JPEG whose resolution is only in its EXIF block (no JFIF segment).
QByteArray exifJpegData(int width, int height, int dpi)
{
    QByteArray d("\xFF\xD8", 2);
    // The embedded structure leaves out the size, so width and height have to come from the frame
    // header. Its offsets count from its own first byte, not from the start of the JPEG, and need
    // no adjusting.
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiffStructure(0, 0, dpi, false);
    d.append("\xFF\xE1", 2);
    // A JPEG segment length includes its own two bytes. Here the data is 6 + 66 = 72 bytes long,
    // so 74 is written.
    putBE(d, quint32(exif.size() + 2), 2);
    d.append(exif);
    d.append("\xFF\xC0", 2);
    // Length of the frame header: 2 for the length, 1 for the precision, 4 for the size, 1 for the
    // component count and 3 for each of three components make 17.
    putBE(d, 17, 2);
    d.append(char(8));
    // The height precedes the width in this segment, the reverse of the other formats built here.
    putBE(d, quint32(height), 2);
    putBE(d, quint32(width), 2);
    d.append(char(3));
    for (int c = 1; c <= 3; ++c) {
        d.append(char(c));
        d.append(char(0x11));
        d.append(char(0));
    }
    // The end marker comes without any scan data before it, so this file too has a readable header
    // but no picture.
    d.append("\xFF\xD9", 2);
    return d;
}

// A 1-bit palette PNG: red left half, blue right half.
QByteArray monoPaletteData(int width, int height, int dpi)
{
    QImage image(width, height, QImage::Format_Mono);
    // A mono image has two palette entries. The pixels below hold the indexes 0 and 1, not
    // colours, so the colours are lost if the palette is.
    image.setColorCount(2);
    image.setColor(0, qRgb(255, 0, 0));
    image.setColor(1, qRgb(0, 0, 255));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? 0 : 1);
    image.setDotsPerMeterX(int(std::lround(dpi / metresPerInch)));
    image.setDotsPerMeterY(int(std::lround(dpi / metresPerInch)));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Pixels of the image's left and right quarters that are not the half's colour.
int strayPixels(const QImage& picture)
{
    // Turns palette indexes into real colours, so that images of different formats are compared in
    // the same way.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int stray = 0;
    // The outermost rows and columns are left out, and so is the middle half of the width, since
    // scaling blends colours at edges and where the halves meet.
    for (int y = 1; y < image.height() - 1; ++y) {
        for (int x = 1; x < image.width() / 4; ++x) {
            // Walks both sides at once: x from the left, and its mirror image from the right.
            const QColor left = image.pixelColor(x, y), right = image.pixelColor(image.width() - 1 - x, y);
            // Each side adds 0 or 1, so one step adds up to 2. A left pixel must have red of at
            // least 200 and blue of at most 55, and the right one the reverse.
            stray += (left.red() < 200 || left.blue() > 55) + (right.blue() < 200 || right.red() > 55);
        }
    }
    return stray;
}

// Fixture with a 1920 by 1080 output, a temporary folder for image files and a controller of its
// own. Tests that start a check from a screen use that screen's controller instead.
class PerformanceAlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& display = TSDisplaySettingsController::sharedController();
        // The sizes live in a shared controller and affect the checks that are not handed an
        // output size.
        display.setOutputWidth(1920);
        display.setOutputHeight(1080);
    }
    void TearDown() override
    {
        // No alert window outlives its test.
        controller.reset();
    }
    QString file(const QString& name, const QByteArray& data)
    {
        const QString path = folder.filePath(name);
        // A non-fatal check is used because the fatal kind returns without a value and cannot
        // stand in a function that returns a path.
        EXPECT_TRUE(TSTestSupport::writeFile(path, data));
        return path;
    }
    std::shared_ptr<TSSportsAdvertisement> ad(const QString& path)
    {
        auto entry = std::make_shared<TSSportsAdvertisement>();
        entry->setDirectoryPath(path);
        return entry;
    }
    // A list of pointers to the derived type does not convert to a list of pointers to the base
    // type, so the entries are copied over one by one; the items themselves stay shared.
    QList<std::shared_ptr<TSSportsDisplayItem>> items(const QList<std::shared_ptr<TSSportsAdvertisement>>& ads)
    {
        QList<std::shared_ptr<TSSportsDisplayItem>> list;
        for (const auto& entry : ads)
            list.append(entry);
        return list;
    }
    QTemporaryDir folder;
    std::unique_ptr<PerformanceAlertController> controller = std::make_unique<PerformanceAlertController>();
};

TEST_F(PerformanceAlertTest, FilesLargerThanTheOutputOrAbove72DpiAreFlagged)
{
    // The dpi column is the value the asset should report. It is compared for flagged rows only,
    // so its value in the other rows has no effect.
    struct Row {
        const char* name;
        QByteArray data;
        bool flagged;
        qint64 dpi;
    } rows[] = {
        {"exact output 72 dpi.png", imageData(1920, 1080, 72), false, 72},
        {"one pixel wider.png", imageData(1921, 1080, 72), true, 72},
        {"one pixel taller.png", imageData(1920, 1081, 72), true, 72},
        {"print resolution.png", imageData(1920, 1080, 300), true, 300},
        {"small 73 dpi.png", imageData(800, 600, 73), true, 73},
        {"small 72 dpi.jpg", imageData(800, 600, 72, "JPG"), false, 72},
        {"small 150 dpi.jpg", imageData(800, 600, 150, "JPG"), true, 150},
        {"huge without dpi.png", imageData(4000, 3000, 0), true, 72},
        {"small without dpi.png", imageData(800, 600, 0), false, 0},
        {"notes.txt", "not an image at all", false, 0},
        {".hidden huge.png", imageData(4000, 3000, 300), false, 0},
    };
    for (const Row& row : rows)
        file(QString::fromUtf8(row.name), row.data);
    // A folder inside the examined folder must not appear among the results.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("sub folder"))));

    const auto entry = ad(folder.path());
    // The static search returns its result directly, so this test needs neither a window nor any
    // waiting.
    const auto assets = PerformanceAlertController::assetsForDisplayItems(items({entry}), QSize(1920, 1080));
    QStringList names;
    for (const auto& asset : assets)
        names.append(asset->name());
    // The limits themselves are allowed: exactly 1920 by 1080 at 72 dpi is not in the list, while
    // one more pixel or one more dpi is. The text file and the hidden file are absent too,
    // although the hidden one is both too large and too dense.
    EXPECT_EQ(names, QStringList({"huge without dpi.png", "one pixel taller.png", "one pixel wider.png", "print resolution.png",
                                  "small 150 dpi.jpg", "small 73 dpi.png"}));
    for (const Row& row : rows) {
        if (!row.flagged)
            continue;
        const auto found = std::find_if(assets.begin(), assets.end(),
                                        [&](const auto& asset) { return asset->name() == QString::fromUtf8(row.name); });
        ASSERT_NE(found, assets.end()) << row.name;
        // The large file without a stored resolution is expected to report 72, so a missing
        // resolution alone does not make a file fail.
        EXPECT_EQ((*found)->dpi(), row.dpi) << row.name;
        EXPECT_EQ((*found)->path(), folder.filePath(QString::fromUtf8(row.name)));
        EXPECT_EQ((*found)->outputSize(), QSizeF(1920, 1080));
        // The area of a newly created advertisement entry, taken over unchanged.
        EXPECT_EQ((*found)->targetSize(), QSizeF(320, 240));
        EXPECT_FALSE((*found)->image().isNull());
    }
}

TEST_F(PerformanceAlertTest, TiffBmpAndExifHeadersAreReadWithoutDecodingThePicture)
{
    // Here the dpi is compared for each row, because the properties are read directly and not
    // through a flagged asset.
    struct Row {
        const char* name;
        QByteArray data;
        int width;
        int height;
        qint64 dpi;
        bool flagged;
    } rows[] = {
        {"exact.tif", tiffData(1920, 1080, 72), 1920, 1080, 72, false},
        {"wide.tif", tiffData(1921, 1080, 72), 1921, 1080, 72, true},
        {"dense.bmp", bmpData(1920, 1080, 300), 1920, 1080, 300, true},
        {"exact.bmp", bmpData(1920, 1080, 72), 1920, 1080, 72, false},
        {"small 73 dpi exif.jpg", exifJpegData(800, 600, 73), 800, 600, 73, true},
        {"small 72 dpi exif.jpg", exifJpegData(800, 600, 72), 800, 600, 72, false},
    };
    QStringList expected;
    for (const Row& row : rows) {
        // The bytes are read first and the written file afterwards, so both ways of reading the
        // properties are covered for each format.
        const auto properties = TSImageFilePropertiesFromData(row.data);
        ASSERT_TRUE(properties) << row.name;
        EXPECT_EQ(properties->pixelWidth, row.width) << row.name;
        EXPECT_EQ(properties->pixelHeight, row.height) << row.name;
        EXPECT_EQ(properties->dpi, row.dpi) << row.name;
        file(QString::fromUtf8(row.name), row.data);
        const auto fromFile = TSImageFilePropertiesAtPath(folder.filePath(QString::fromUtf8(row.name)));
        ASSERT_TRUE(fromFile) << row.name;
        EXPECT_EQ(fromFile->dpi, row.dpi) << row.name;
        // The flagged names are gathered in row order and therefore sorted before they are
        // compared with the result.
        if (row.flagged)
            expected.append(QString::fromUtf8(row.name));
    }
    // A header cut short yields nothing rather than a guess.
    EXPECT_FALSE(TSImageFilePropertiesFromData(tiffData(1920, 1080, 72).left(20)));
    // Thirty bytes already contain width and height but end before the resolution. Still nothing
    // is returned, not a result with the size alone.
    EXPECT_FALSE(TSImageFilePropertiesFromData(bmpData(1920, 1080, 72).left(30)));

    const auto assets =
        PerformanceAlertController::assetsForDisplayItems(items({ad(folder.path())}), QSize(1920, 1080));
    QStringList names;
    for (const auto& asset : assets)
        names.append(asset->name());
    // The search orders the files of a folder by name without regard to case, so the expected list
    // gets the same order.
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, expected);
}

TEST_F(PerformanceAlertTest, FoldersAreExaminedInItemOrderAndFilesByNameIgnoringCase)
{
    // In plain character order A.png would come first as well, but the upper-case ending also
    // checks that the file type is recognised regardless of case. All three are small and fail
    // through their 300 dpi alone.
    for (const char* name : {"b.png", "A.png", "c.PNG"})
        file(QString::fromLatin1(name), imageData(64, 64, 300));
    QTemporaryDir second;
    ASSERT_TRUE(TSTestSupport::writeFile(second.filePath(QStringLiteral("0.png")), imageData(64, 64, 96)));
    auto noTarget = ad(second.path());
    // Sets the width alone to zero; the height keeps the value of a new entry.
    noTarget->setW(0);
    // The two items in the middle, a folder that does not exist and an entry without a path, add
    // nothing and do not stop the search before the last item.
    const auto assets = PerformanceAlertController::assetsForDisplayItems(
        items({ad(folder.path()), ad(folder.filePath(QStringLiteral("missing"))), std::make_shared<TSSportsAdvertisement>(),
               noTarget}),
        QSize(1920, 1080));
    QStringList names;
    for (const auto& asset : assets)
        names.append(asset->name());
    // The last name would come first in a single sorted list. It stands at the end because sorting
    // happens within each folder and the folders keep the order of their items.
    EXPECT_EQ(names, QStringList({"A.png", "b.png", "c.PNG", "0.png"}));
    // Both sides are zero although just the width was set so: an area without width counts as no
    // target at all.
    EXPECT_EQ(assets.last()->targetSize(), QSizeF(0, 0));
}

TEST_F(PerformanceAlertTest, AssetArchivesItsValuesButNotThePicture)
{
    const QString path = file(QStringLiteral("big.png"), imageData(2000, 1000, 300));
    // The values differ from the defaults checked further down, so a field that was not decoded
    // cannot pass by chance.
    const Asset asset(QStringLiteral("big.png"), path, 300, QSizeF(1920, 1080), QSizeF(640, 360), QSizeF(2000, 1000));
    EXPECT_FALSE(asset.image().isNull());
    // The class is registered before it is archived and read back.
    Asset::registerCodingClass();
    const QByteArray data = TSKeyedArchiver::archivedDataWithRootObject(asset);
    const auto read = TSKeyedUnarchiver::unarchivedObjectOfClass<Asset>(data);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name(), QStringLiteral("big.png"));
    EXPECT_EQ(read->path(), path);
    EXPECT_EQ(read->dpi(), 300);
    EXPECT_EQ(read->outputSize(), QSizeF(1920, 1080));
    EXPECT_EQ(read->targetSize(), QSizeF(640, 360));
    EXPECT_EQ(read->currentSize(), QSizeF(2000, 1000));
    // The picture stays empty even though the file still exists at the stored path, so decoding
    // does not load it again.
    EXPECT_TRUE(read->image().isNull());

    const Asset defaults;
    EXPECT_EQ(defaults.name(), QStringLiteral("<name>"));
    EXPECT_EQ(defaults.dpi(), 72);

    // A missing key fails the whole decoding.
    TSKeyedArchiver partial;
    // Gives two of the values and leaves out the rest, resolution and sizes among them.
    partial.encodeString(QStringLiteral("big.png"), QStringLiteral("name"));
    partial.encodeString(path, QStringLiteral("path"));
    const auto unarchiver = TSKeyedUnarchiver::unarchiverForReadingFromData(partial.encodedData());
    ASSERT_TRUE(unarchiver);
    Asset incomplete;
    // Failure is reported by the return value, which a caller has to check before using the
    // object.
    EXPECT_FALSE(incomplete.initWithCoder(*unarchiver));
}

TEST_F(PerformanceAlertTest, TheAlertListsEachFileAndReturnClosesIt)
{
    // Each file breaks one limit: this one is a pixel too wide at 72 dpi, the next has the right
    // size at 300 dpi. That way each warning can be tested separately.
    file(QStringLiteral("wide.png"), imageData(1921, 1080, 72));
    file(QStringLiteral("dense.png"), imageData(1920, 1080, 300));
    auto entry = ad(folder.path());
    // A width of 1 is treated like no target, which is why the row shows 0 x 0 further down.
    entry->setW(1);
    controller->checkDisplayItems(items({entry}));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return controller->performanceAlertWindowController() != nullptr; }));
    QWidget* window = controller->performanceAlertWindowController()->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // Without a close button in the frame, the window is closed through its own button, which the
    // key press below uses.
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("fileTable"));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rowCount(), 2);
    // The rows follow the file names, so dense.png comes first. The row view is looked up as a
    // child because the cell holds a widget around it.
    auto* dense = table->cellWidget(0, 0)->findChild<PerformanceAlertTableColumnView*>();
    auto* wide = table->cellWidget(1, 0)->findChild<PerformanceAlertTableColumnView*>();
    ASSERT_TRUE(dense && wide);
    EXPECT_EQ(dense->nameLabel()->text(), QStringLiteral("dense.png"));
    EXPECT_EQ(dense->sizeLabel()->text(), QStringLiteral("1920 x 1080 pixels,"));
    // The warnings belong to single labels: the dense file marks its resolution and not its size,
    // and the wide file the reverse.
    EXPECT_FALSE(PerformanceAlertTableColumnView::isWarning(dense->sizeLabel()));
    EXPECT_EQ(dense->dpiLabel()->text(), QStringLiteral("300 dpi"));
    EXPECT_TRUE(PerformanceAlertTableColumnView::isWarning(dense->dpiLabel()));
    EXPECT_EQ(dense->targetLabel()->text(), QStringLiteral("Target size: 0 x 0"));
    EXPECT_TRUE(PerformanceAlertTableColumnView::isWarning(wide->sizeLabel()));
    EXPECT_FALSE(PerformanceAlertTableColumnView::isWarning(wide->dpiLabel()));
    EXPECT_FALSE(dense->thumbnailView()->pixmap().isNull());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Performance Warning"));

    // Rows are never selected.
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::NoSelection);

    auto* ok = window->findChild<QPushButton*>();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isDefault());
    // The key goes to the button itself, so the window is activated and the focus is set before it
    // is sent.
    window->activateWindow();
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    // Closing the alert also empties its table, so the old rows are not left in a hidden window.
    EXPECT_EQ(table->rowCount(), 0);
}

TEST_F(PerformanceAlertTest, BackgroundChecksShowANewWindowForEveryFailingCheck)
{
    file(QStringLiteral("fine.png"), imageData(640, 360, 72));
    QTemporaryDir failing;
    ASSERT_TRUE(TSTestSupport::writeFile(failing.filePath(QStringLiteral("too big.png")), imageData(3840, 2160, 72)));
    // Two checks are started one after the other without waiting. The first finds nothing and must
    // neither open a window nor keep the second from opening one.
    controller->checkDisplayItemsInBackground(items({ad(folder.path())}));
    controller->checkDisplayItemsInBackground(items({ad(failing.path())}));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return controller->performanceAlertWindowController() != nullptr; }, 30000));
    // A QPointer turns null when its widget is deleted, which the last check relies on; a plain
    // pointer would be left dangling.
    QPointer<QWidget> first = controller->performanceAlertWindowController()->window();
    auto* table = first->findChild<QTableWidget*>(QStringLiteral("fileTable"));
    ASSERT_TRUE(table);
    // One row, naming the file from the failing folder, shows that the results of the two checks
    // are not mixed.
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->cellWidget(0, 0)->findChild<PerformanceAlertTableColumnView*>()->nameLabel()->text(),
              QStringLiteral("too big.png"));

    controller->checkDisplayItemsInBackground(items({ad(failing.path())}));
    // A window exists already, so waiting for a non-null controller would return at once. The test
    // waits for a different window instead.
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] { return controller->performanceAlertWindowController()->window() != first.data(); }, 30000));
    EXPECT_TRUE(first.isNull()); // the previous alert went with its controller
}

TEST_F(PerformanceAlertTest, NoFailingFileShowsNoWindow)
{
    // Exactly at both limits, so this also confirms through the controller that the limits are
    // allowed values.
    file(QStringLiteral("fine.png"), imageData(1920, 1080, 72));
    controller->checkDisplayItems(items({ad(folder.path())}));
    // Gives a window that might open late the time to do so before its absence is checked.
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(controller->performanceAlertWindowController(), nullptr);
}

TEST_F(PerformanceAlertTest, TheSportScreenChecksItsAdvertisementsWhenItsSettingsAreSet)
{
    SportViewController screen;
    screen.setSportsData(std::make_shared<TSSportsData>()); // no advertisements: nothing to check
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(screen.performanceAlertController()->performanceAlertWindowController(), nullptr);

    file(QStringLiteral("huge.png"), imageData(3840, 2160, 72));
    auto data = std::make_shared<TSSportsData>();
    data->setAdvertisements({ad(folder.path())});
    // Setting the data is all that starts the check; the test does not call the screen's alert
    // controller to run it.
    screen.setSportsData(data);
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] { return screen.performanceAlertController()->performanceAlertWindowController() != nullptr; }, 30000));
    auto* table = screen.performanceAlertController()->performanceAlertWindowController()->window()->findChild<QTableWidget*>(
        QStringLiteral("fileTable"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 1);
}

namespace {

// How many pixels of the widget as drawn are clearly red.
int redPixels(QWidget* widget)
{
    // Grabbing draws the widget into an image, so the test sees the colour actually painted and
    // not a property of the label.
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Strict limits leave out the pale pixels at the edges of letters. The callers
            // therefore expect fairly small numbers even for a text that is red throughout.
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                ++count;
        }
    return count;
}

// True when the label's whole text fits the room it has.
bool showsWholeText(const QLabel* label)
{
    // Compares the width the text needs on a single line with the room inside the label's margins.
    // A hidden label counts as not showing its text.
    return label->isVisible() && label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
}

} // namespace

// The operator adds an advertisement folder holding a picture larger than the
// output: the alert opens at its size and its row shows the file whole.
TEST_F(PerformanceAlertTest, AnAddedFolderWithAPictureTooLargeForTheOutputShowsItsRowWhole)
{
    auto& display = TSDisplaySettingsController::sharedController();
    // Remembered because this test changes the shared output size and restores it at its end.
    const int width = display.outputSize().width(), height = display.outputSize().height();
    display.setOutputWidth(1280);
    display.setOutputHeight(720);
    // Left half red, right half blue: the thumbnail must be this picture.
    QImage picture(2400, 1400, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Paints columns 0 to 1199 red and leaves the other 1200 blue, so a mirrored, cropped or wrong
    // thumbnail can be recognised.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width() / 2; ++x)
            picture.setPixelColor(x, y, QColor(220, 0, 0));
    // 150 dpi is about 5906 dots per metre. Together with the size this makes the file break both
    // limits, so both labels of its row have to be red.
    picture.setDotsPerMeterX(int(std::lround(150 / metresPerInch)));
    picture.setDotsPerMeterY(int(std::lround(150 / metresPerInch)));
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("Stadium sponsor banner.png"))));

    // A minimal list behind the editor. New entries are appended whatever index they come with,
    // which is enough for one entry added to an empty list.
    struct Ads : AdvertisementDataSource {
        void clearAdLog() override {}
        QList<std::shared_ptr<TSSportsAdvertisement>> advertisements() const override { return list; }
        void insertAdvertisements(const QList<std::shared_ptr<TSSportsAdvertisement>>& entries, const TSIndexSet&) override
        {
            list += entries;
        }
        void removeAdvertisements(const TSIndexSet&) override {}
        void saveAdvertisements() override {}
        QList<std::shared_ptr<TSSportsAdvertisement>> list;
    } ads;
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("FirstTimeAdVisit"));
    AdvertisementViewController editor;
    editor.setDataSource(&ads);
    editor.view()->show();
    editor.addButton()->click();
    // The chooser exists as soon as the click returns, so the test can operate it without blocking
    // in a dialog.
    QFileDialog* chooser = editor.folderChooser();
    ASSERT_TRUE(chooser);
    chooser->setDirectory(folder.path());
    chooser->selectFile(folder.path());
    // QFileDialog makes accept protected, while QDialog has it public. The cast makes the call
    // possible, and as accept is virtual the file dialog's own version still runs.
    static_cast<QDialog*>(chooser)->accept();
    ASSERT_EQ(ads.list.size(), 1);

    // The alert belongs to the editor's own controller; the one in the fixture plays no part in
    // this test.
    PerformanceAlertController* alerts = editor.performanceAlertController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return alerts->performanceAlertWindowController() != nullptr; }, 30000));
    QWidget* window = alerts->performanceAlertWindowController()->window();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_GE(window->width(), 720);
    EXPECT_GE(window->height(), 400);
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("fileTable"));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rowCount(), 1);
    // Lets the layout settle first, because the label sizes measured below are not final until
    // pending events have been handled.
    TSTestSupport::processEventsFor(20);
    auto* row = table->cellWidget(0, 0)->findChild<PerformanceAlertTableColumnView*>();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Stadium sponsor banner.png"));
    EXPECT_EQ(row->sizeLabel()->text(), QStringLiteral("2400 x 1400 pixels,"));
    EXPECT_EQ(row->dpiLabel()->text(), QStringLiteral("150 dpi"));
    EXPECT_EQ(row->targetLabel()->text(), QStringLiteral("Target size: 320 x 240")); // a new entry's area
    // The size label ends in a comma and the dpi label stands on its own, so each text is measured
    // separately.
    for (QLabel* label : {row->nameLabel(), row->sizeLabel(), row->dpiLabel(), row->targetLabel()}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_TRUE(showsWholeText(label)) << label->contentsRect().width() << " pixels for "
                                           << label->fontMetrics().horizontalAdvance(label->text());
        // A label's geometry is relative to its parent, so its lower edge is compared with the
        // height of the row.
        EXPECT_LE(label->geometry().bottom(), row->height()) << "inside the row";
    }
    EXPECT_GT(redPixels(row->sizeLabel()), 20) << "the size is drawn red";
    EXPECT_GT(redPixels(row->dpiLabel()), 10) << "the DPI is drawn red";
    // The name carries no warning. Zero red pixels here also shows that the counts above come from
    // the labels and not from the background.
    EXPECT_EQ(redPixels(row->nameLabel()), 0);

    // The thumbnail is the picture: red on the left, blue on the right.
    const QImage thumbnail = row->thumbnailView()->grab().toImage();
    const QRect drawn = QRect(QPoint(0, 0), row->thumbnailView()->size());
    // Samples the middle of each half at mid height: in a view 100 pixels wide that is x = 25 and
    // x = 75, far from the border between the colours.
    const QColor left = thumbnail.pixelColor(drawn.left() + drawn.width() / 4, drawn.center().y());
    const QColor right = thumbnail.pixelColor(drawn.left() + 3 * drawn.width() / 4, drawn.center().y());
    // Well below the 220 that was painted, which leaves room for changes through scaling.
    EXPECT_GT(left.red(), 150);
    EXPECT_LT(left.blue(), 80);
    EXPECT_GT(right.blue(), 150);
    EXPECT_LT(right.red(), 80);
    window->grab().save(QDir::temp().filePath(QStringLiteral("performance-alert.png")));

    // Puts back the size noted at the start.
    display.setOutputWidth(width);
    display.setOutputHeight(height);
}

TEST_F(PerformanceAlertTest, APalettePictureKeepsItsColoursInTheAlertAndTheMacroThumbnails)
{
    // At 400 by 200 the picture is well within the output; its 300 dpi is what brings it into the
    // alert.
    const QString path = file(QStringLiteral("mono.png"), monoPaletteData(400, 200, 300));
    // Makes sure that the file really loads as a 1-bit palette image. If it loaded in another
    // format, the colour checks below would not test the palette.
    ASSERT_EQ(QImage(path).format(), QImage::Format_Mono);
    controller->checkDisplayItems(items({ad(folder.path())}));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return controller->performanceAlertWindowController() != nullptr; }));
    auto* table = controller->performanceAlertWindowController()->window()->findChild<QTableWidget*>(
        QStringLiteral("fileTable"));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rowCount(), 1);
    auto* row = table->cellWidget(0, 0)->findChild<PerformanceAlertTableColumnView*>();
    ASSERT_TRUE(row);
    // Takes the pixmap itself and not a grab of the view, so no frame or background is counted
    // among the pixels.
    const QImage shown = row->thumbnailView()->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(strayPixels(shown), 0);

    // The macro strip makes its thumbnails in a separate function, so the same file is checked
    // there as well.
    const QImage macro = SportsMacroController::thumbnailForCue(TSMediaCue::initWithFilePath(path));
    // Also guards the pixel check that follows: a null image has height 0 and would pass it with
    // no stray pixels.
    ASSERT_EQ(macro.height(), 135);
    EXPECT_EQ(strayPixels(macro), 0);
}

} // namespace
