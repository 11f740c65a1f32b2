// The output settings stores (display, SDI, edge blend, live video), the
// screen list and the arrangement view, on real files in the test's own
// preferences folder.
#include "TSDisplayScreen.h"
#include "TSDisplaySettingView.h"
#include "TSDisplaySettingsController.h"
#include "TSEdgeBlendSettingsController.h"
#include "TSHDSDIController.h"
#include "TSLiveVideoController.h"
#include "TSLiveVideoCue.h"
#include "TSLiveVideoElement.h"
#include "TSNotificationCenter.h"
#include "TSOutputPrefsPanes.h"
#include "TSTestSupport.h"
#include "TSXMLDocument.h"
#include "mxAVCaptureDevice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reads the file on disk, so the checks below see what was really saved and not what a controller
// holds in memory. A file that can't be parsed gives a null element, which callers test with
// isNull() before they read attributes.
TSXMLElement rootOf(const QString& path)
{
    TSXMLError error;
    const TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(path, TSXMLNodeOptionsNone, &error);
    return document.isNull() ? TSXMLElement() : document.rootElement();
}

QString attr(const TSXMLElement& e, const char* name) { return e.attributeForName(QString::fromLatin1(name)).stringValue(); }

// Counts only the posts delivered before work() returns; one sent later from a timer or a queued
// call is missed. Delayed announcements therefore need an observer of their own and an event loop,
// as in the debounce check below.
int countPosts(const QString& name, const std::function<void()>& work, const void* object = nullptr)
{
    int posts = 0;
    // The observer writes to posts by reference. token is declared after posts, so it is destroyed
    // first.
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(name, object, [&](const TSNotification&) { ++posts; });
    work();
    return posts;
}

} // namespace

// The controller is shared by the whole process and the first checks expect untouched defaults, so
// this test has to come before anything that changes the display settings. What it sets stays set
// for the tests after it.
TEST(TSDisplaySettings, NewFileHoldsTheDefaultsAndSizeChangesAreAnnouncedOnce)
{
    auto& c = TSDisplaySettingsController::sharedController();
    ASSERT_TRUE(QFileInfo::exists(c.dataPath()));
    const TSXMLElement root = rootOf(c.dataPath());
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(root.name(), QStringLiteral("TSDisplaySettings"));
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_FALSE(screens.isEmpty());
    // The default output is the last screen in Qt's list: its width, its height and its index.
    // With one screen attached the index is 0, with two it is 1.
    EXPECT_EQ(attr(root, "outputWidth"), QString::number(screens.last()->geometry().width()));
    EXPECT_EQ(attr(root, "outputHeight"), QString::number(screens.last()->geometry().height()));
    EXPECT_EQ(attr(root, "outputScreenIndex"), QString::number(screens.size() - 1));
    // Positions run from 0 to 8 in a three by three grid, and 4 is the centre; the marker
    // placement test below shows 0 at the top left and 8 at the bottom right.
    EXPECT_EQ(attr(root, "screenPosition"), QStringLiteral("4"));
    EXPECT_EQ(c.screenColor(), std::optional<QColor>(QColor(0, 0, 0)));
    EXPECT_EQ(attr(root, "displayAtTopMost"), QStringLiteral("true"));
    for (const char* key : {"scaleToFit", "anamorphic", "cornerPinningEnabled", "enableStageDisplayScreen",
                            "enableOutPutScreen", "syphonEnabled", "showOutputAtLaunch"})
        EXPECT_EQ(attr(root, key), QStringLiteral("false")) << key;
    // An empty corner list leaves no array element at all, unlike the SDI file, which keeps an
    // empty "devices" array.
    EXPECT_TRUE(root.elementsForName(QStringLiteral("array")).isEmpty());
    // Choosing the output screen remembers it in the file (no EDID here:
    // "Unknown").
    EXPECT_FALSE(c.displaySettings()->outputScreen());
    // With a single screen the index is 0 already, so the setter has to record the screen even
    // when the number does not change.
    c.setOutputScreenIndex(0);
    ASSERT_TRUE(c.displaySettings()->outputScreen());
    // The element is named after the class of the object, and its tsXMLIvarName attribute says
    // which field of the settings it fills.
    const auto screen = rootOf(c.dataPath()).firstElementForName(QStringLiteral("TSDisplayScreen"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(attr(screen, "productName"), QStringLiteral("Unknown"));
    EXPECT_EQ(attr(screen, "tsXMLIvarName"), QStringLiteral("outputScreen"));

    // Width, then height within the debounce: one announcement, a debounce
    // after the second change.
    TSDisplaySettings::setSettingsNotificationDelayMs(300);
    // Holds the time of each post, so that both the number of announcements and the delay before
    // them can be checked.
    QList<qint64> postedAt;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSDisplaySettings::outputSettingsDidChangeNotification, nullptr,
        [&](const TSNotification&) { postedAt << TSTestSupport::nowMs(); });
    c.setOutputWidth(1280);
    // 50 ms is well inside the 300 ms delay, so the announcement for the width is still pending
    // when the height changes.
    TSTestSupport::processEventsFor(50);
    const qint64 second = TSTestSupport::nowMs();
    c.setOutputHeight(720);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !postedAt.isEmpty(); }, 10000));
    // None more after a further debounce.
    TSTestSupport::processEventsFor(400);
    // The 400 ms just spent in the event loop are longer than the 300 ms delay, so a second
    // pending announcement would have arrived by now.
    ASSERT_EQ(postedAt.size(), 1);
    // Shows that the second change restarts the delay. Had the timer kept running from the width
    // change, the post would come about 250 ms after the height change and fail here. 280 instead
    // of 300 leaves 20 ms for timer inaccuracy.
    EXPECT_GE(postedAt[0] - second, 280);
    // Each change was saved at once.
    EXPECT_EQ(attr(rootOf(c.dataPath()), "outputHeight"), QStringLiteral("720"));
}

TEST(TSDisplaySettings, CornersReadBackBoundedAndResetAndRevertWork)
{
    // The fractions show how the edges become whole numbers: the sum is taken first and then cut
    // off. Right is 10.7 + 100.5 = 111.2, so 111, and bottom is 20.2 + 50.9 = 71.1, so 71. Cutting
    // off origin and size separately would give 110 and 70, and rounding would turn the left edge
    // into 11.
    auto entry = TSCornerPinnings::cornnerPinningForRect(QRectF(10.7, 20.2, 100.5, 50.9));
    // The corners are listed clockwise from the top left.
    EXPECT_EQ((QList<qint64>{entry->topLeftX, entry->topLeftY, entry->topRightX, entry->topRightY, entry->bottomRightX,
                             entry->bottomRightY, entry->bottomLeftX, entry->bottomLeftY}),
              (QList<qint64>{10, 20, 111, 20, 111, 71, 10, 71}));
    // A node that is not an element: a new entry.
    const auto empty = TSCornerPinnings::initWithTSXMLNode(TSXMLNode());
    EXPECT_FALSE(empty->UUID.isEmpty());
    EXPECT_EQ(empty->bottomRightY, 0);

    auto& c = TSDisplaySettingsController::sharedController();
    // Corners, Syphon and width are all moved away from their defaults here, so that the reset and
    // the revert further down each have something visible to change.
    c.setCornerPinning(true, {entry});
    c.setSyphonEnabled(true);
    c.setOutputWidth(1000);
    const QByteArray written = TSTestSupport::readFile(c.dataPath());
    EXPECT_TRUE(written.contains("tsXMLIvarName=\"cornerPinningSettings\"")) << written.constData();
    EXPECT_TRUE(written.contains("syphonEnabled=\"true\""));
    // Reading back: entries and flags as written.
    c.reloadForTesting();
    ASSERT_EQ(c.cornerPinningSettings().size(), 1);
    // 111 is the right edge worked out above; an entry made anew instead of read from the file
    // would have 0 here.
    EXPECT_EQ(c.cornerPinningSettings()[0]->topRightX, 111);

    // Reset: a backup, defaults, no corner list, Syphon as it was.
    ASSERT_TRUE(c.resetToDefaults());
    EXPECT_TRUE(QFileInfo::exists(c.backupPath()));
    EXPECT_TRUE(c.cornerPinningSettings().isEmpty());
    EXPECT_FALSE(c.cornerPinningEnabled());
    // The default is false, as the new file showed, so true can only mean that the reset left this
    // flag alone.
    EXPECT_TRUE(c.syphonEnabled());
    EXPECT_EQ(c.outputWidth(), QGuiApplication::screens().last()->geometry().width());
    // Revert posts the window-level notification once and restores.
    const int levelPosts = countPosts(TSDisplaySettings::outputWindowLevelSettingChangeNotification, [&] { c.reloadFromBackup(); });
    EXPECT_EQ(levelPosts, 1);
    EXPECT_EQ(c.outputWidth(), 1000);
    EXPECT_TRUE(c.cornerPinningEnabled());
    EXPECT_EQ(c.cornerPinningSettings().size(), 1);
    // Reverting uses the backup up, so the same reset can't be reverted twice from this file.
    EXPECT_FALSE(QFileInfo::exists(c.backupPath()));
}

TEST(TSDisplaySettings, FileChosenChildrenAreRefusedOrSkipped)
{
    // An array child of another class and an unknown class name are not made.
    TSXMLError error;
    // Three children that the file, not the program, chose: a class that does not belong in the
    // corner list, a proper corner entry, and an element that names a class of its own. Only the
    // corner entry may lead to an object, and the attributes of the root must still be read.
    const TSXMLDocument document = TSXMLDocument::initWithXMLString(
        QStringLiteral("<TSDisplaySettings outputWidth=\"640\" outputHeight=\"480\">"
                       "<array tsXMLIvarName=\"cornerPinningSettings\"><TSGeneralSettings/><TSCornerPinnings topLeftX=\"3\"/></array>"
                       "<screen tsXMLClassName=\"QProcess\"/></TSDisplaySettings>"),
        TSXMLNodeOptionsNone, &error);
    ASSERT_FALSE(document.isNull());
    const auto read = TSDisplaySettings::initWithTSXMLNode(document.rootElement());
    // One of the two array children is left: the wrong one is skipped without taking its neighbour
    // or the whole read down with it.
    ASSERT_EQ(read->cornerPinningSettings().size(), 1);
    EXPECT_EQ(read->cornerPinningSettings()[0]->topLeftX, 3);
    EXPECT_EQ(read->outputWidth(), 640);
    // A child with neither name nor class is the reader's named error.
    const TSXMLDocument bad = TSXMLDocument::initWithXMLString(QStringLiteral("<TSDisplaySettings><x/></TSDisplaySettings>"),
                                                               TSXMLNodeOptionsNone, &error);
    // Here the whole read fails, in contrast to the unsuitable classes above, which are merely
    // passed over.
    EXPECT_THROW(TSDisplaySettings::initWithTSXMLNode(bad.rootElement()), TSXMLException);
}

TEST(TSDisplayScreens, MatchingRulesAndEDID)
{
    // A controller of the test's own, so replacing its screen list below does not reach any other
    // one.
    TSDisplayScreenController controller;
    ASSERT_EQ(controller.screens().size(), QGuiApplication::screens().size());
    EXPECT_EQ(controller.screens()[0]->productName(), QStringLiteral("Unknown"));
    // An index just outside either end, -1 or the count itself, gives null and not the nearest
    // screen.
    EXPECT_EQ(controller.screenAtIndex(-1), nullptr);
    EXPECT_EQ(controller.screenAtIndex(controller.screens().size()), nullptr);

    TSDisplayScreen unknown;
    unknown.setProductName(QStringLiteral("Unknown"));
    // The attached screens have no EDID here and are called "Unknown" themselves, so this name
    // matches while "Other" does not.
    EXPECT_TRUE(controller.isScreenAvalible(unknown));
    TSDisplayScreen other;
    other.setProductName(QStringLiteral("Other"));
    EXPECT_FALSE(controller.isScreenAvalible(other));
    // Vendor V matches any display of V.
    auto attached = std::make_shared<TSDisplayScreen>();
    attached->setVenderID(0x10ac);
    attached->setModelNumber(1);
    attached->setSerialNumber(2);
    attached->setProductName(QStringLiteral("A"));
    controller.setScreens({attached});
    TSDisplayScreen sameVendor;
    sameVendor.setVenderID(0x10ac);
    // Model 9 against 1 and name "B" against "A": only the vendor agrees, so the match just below
    // rests on the vendor alone.
    sameVendor.setModelNumber(9);
    sameVendor.setProductName(QStringLiteral("B"));
    EXPECT_TRUE(controller.isScreenAvalible(sameVendor));
    EXPECT_FALSE(controller.isScreenAvalible(other));

    // An EDID block: "DEL", product 0x4098, serial, name descriptor.
    QByteArray edid(128, 0);
    const char header[8] = {0, char(0xff), char(0xff), char(0xff), char(0xff), char(0xff), char(0xff), 0};
    std::memcpy(edid.data(), header, 8);
    // Vendor and product differ in byte order: the vendor's high byte comes first (10 ac is
    // 0x10ac), while the product's low byte does (98 40 is 0x4098). The serial number is low byte
    // first as well, so 44 33 22 11 reads 0x11223344.
    edid[8] = char(0x10);
    edid[9] = char(0xac);
    edid[10] = char(0x98);
    edid[11] = char(0x40);
    edid[12] = 0x44;
    edid[13] = 0x33;
    edid[14] = 0x22;
    edid[15] = 0x11;
    // Ten characters of name, a line feed and two blanks fill the 13 bytes of a descriptor's text.
    // The parser has to stop at the line feed, or the padding would end up in the product name.
    const char name[] = "DELL U2415\n  ";
    // Descriptors are 18 bytes long and start at byte 54, so 72 is the second one. Its tag sits at
    // offset 3, where 0xfc marks a display name, and its text begins at offset 5.
    edid[72 + 3] = char(0xfc);
    std::memcpy(edid.data() + 72 + 5, name, 13);
    TSDisplayScreen::EDID parsed;
    ASSERT_TRUE(TSDisplayScreen::parseEDID(edid, &parsed));
    EXPECT_EQ(parsed.vendor, 0x10ac);
    EXPECT_EQ(parsed.product, 0x4098);
    EXPECT_EQ(parsed.serial, 0x11223344);
    EXPECT_EQ(parsed.name, QStringLiteral("DELL U2415"));
    // Two ways to be refused: a block shorter than 128 bytes, and one of the right length without
    // the fixed header.
    EXPECT_FALSE(TSDisplayScreen::parseEDID(QByteArray(64, 0), &parsed));
    EXPECT_FALSE(TSDisplayScreen::parseEDID(QByteArray(128, 'x'), &parsed));

    // Before the engine: no output devices, and nothing kept.
    EXPECT_TRUE(TSOutputDeviceController::sharedController().outputDevices().isEmpty());
    auto& devices = TSOutputDeviceController::sharedController();
    devices.setOwner(QStringLiteral("first"), QStringLiteral("Card"));
    devices.setOwner(QStringLiteral("second"), QStringLiteral("Card"));
    // Claims are counted per owner, not per device: two owners asking for the same "Card" make two
    // entries, and the earlier one is its owner.
    EXPECT_EQ(devices.devicesInUse().size(), 2);
    EXPECT_EQ(devices.ownerForDeviceName(QStringLiteral("Card")), QStringLiteral("first"));
    // An empty device name gives the claim up, and the owner still waiting moves up.
    devices.setOwner(QStringLiteral("first"), QString());
    EXPECT_EQ(devices.ownerForDeviceName(QStringLiteral("Card")), QStringLiteral("second"));
    // This controller is shared, so the claims are cleared for whatever runs next.
    devices.removeAllDevices();
}

TEST(TSHDSDISettings, FirstFileNotificationsAndThePaneWithoutDevices)
{
    auto& c = TSHDSDIController::defaultController();
    const TSXMLElement root = rootOf(c.dataPath());
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(attr(root, "keyType"), QStringLiteral("0"));
    EXPECT_EQ(attr(root, "alphaBlend"), QStringLiteral("255"));
    EXPECT_EQ(attr(root, "displayUsingBackgroundColor"), QStringLiteral("false"));
    const TSXMLElement array = root.firstElementForName(QStringLiteral("array"));
    ASSERT_FALSE(array.isNull());
    EXPECT_EQ(attr(array, "tsXMLIvarName"), QStringLiteral("devices"));
    EXPECT_TRUE(array.childElements().isEmpty());

    // The same object is read again after the reset and after the revert at the end, so both must
    // fill it in place and not put a new one in the controller.
    const auto settings = c.settings();
    int settingsPosts = 0, blendPosts = 0;
    auto t1 = TSNotificationCenter::defaultCenter().addObserverForName(TSHDSDIController::settingsDidChange, &c,
                                                                        [&](const TSNotification&) { ++settingsPosts; });
    auto t2 = TSNotificationCenter::defaultCenter().addObserverForName(TSHDSDIController::alphaBlendDidChange, &c,
                                                                        [&](const TSNotification&) { ++blendPosts; });
    // The two notifications exclude each other: a new blend value posts only alphaBlendDidChange,
    // and a new key type only settingsDidChange.
    settings->setAlphaBlend(100);
    EXPECT_EQ(blendPosts, 1);
    EXPECT_EQ(settingsPosts, 0);
    settings->setKeyType(1);
    EXPECT_EQ(settingsPosts, 1);
    EXPECT_EQ(blendPosts, 1);
    EXPECT_EQ(attr(rootOf(c.dataPath()), "alphaBlend"), QStringLiteral("100"));
    // Keyed without the background: transparent background.
    EXPECT_TRUE(c.ignoreBackgroundColors());
    // Mode 0 draws the background and mode 1 leaves it out. The key type is still 1 from above, so
    // the change of answer comes from the mode alone.
    c.setBackgroundDrawingMode(0);
    EXPECT_FALSE(c.ignoreBackgroundColors());
    c.setBackgroundDrawingMode(1);
    EXPECT_TRUE(c.ignoreBackgroundColors());

    // No engine devices: only the no-device item; choosing it stores the
    // label and selects none.
    std::unique_ptr<QWidget> pane(c.makePane());
    ASSERT_EQ(c.deviceListPopup()->count(), 1);
    EXPECT_EQ(c.deviceListPopup()->itemText(0), c.noDeviceLabel());
    EXPECT_EQ(c.modeListPopup()->currentIndex(), -1);
    // The changes above have been counted already; starting from zero lets the next check expect
    // exactly one post.
    settingsPosts = 0;
    c.disableSDI();
    EXPECT_EQ(c.selectedDevice(), nullptr);
    EXPECT_EQ(settingsPosts, 1);
    // Switching SDI off is stored as a record that carries the label as its device name, although
    // selectedDevice() is null.
    EXPECT_EQ(settings->devices().first()->deviceName, c.noDeviceLabel());
    EXPECT_EQ(c.modeListPopup()->count(), 0);

    // Two stored records: the last one is selected at start-up.
    auto a = std::make_shared<TSHDSDIDevice>();
    a->deviceName = QStringLiteral("A");
    auto b = std::make_shared<TSHDSDIDevice>();
    b->deviceName = QStringLiteral("B");
    settings->setDevices({a, b});
    c.saveData();
    c.initializeDevices();
    ASSERT_TRUE(c.selectedDevice());
    EXPECT_EQ(c.selectedDeviceName(), QStringLiteral("B"));
    // Reset: defaults back, the file rewritten.
    ASSERT_TRUE(c.resetToDefaults());
    EXPECT_EQ(settings->alphaBlend(), 255);
    EXPECT_TRUE(settings->devices().isEmpty());
    c.reloadFromBackup();
    // 100 is the value set near the top of the test and the two records are A and B, so the backup
    // held the state just before the reset.
    EXPECT_EQ(settings->alphaBlend(), 100);
    EXPECT_EQ(settings->devices().size(), 2);
}

TEST(TSEdgeBlend, BlendAreaDescriptionRefusalAndGrid)
{
    auto& display = TSDisplaySettingsController::sharedController();
    auto& c = TSEdgeBlendSettingsController::sharedController();
    const auto s = c.settings();
    ASSERT_TRUE(s);
    const QByteArray first = TSTestSupport::readFile(c.dataPath());
    // Compared as raw text, so the number format counts too: the two blend values are written with
    // six decimals, the grid size as a whole number.
    for (const char* text : {"enableEdgeBlending=\"false\"", "numberOfProjectors=\"3\"", "edgeBlendAspectRatioX=\"42\"",
                             "edgeBlendAspectRatioY=\"9\"", "edgeBlendValue=\"1.000000\"", "edgeBlendBlackLevelValue=\"0.000000\"",
                             "gridOverLay=\"true\"", "centerCircle=\"true\"", "gridType=\"0\"", "gridSize=\"100\""})
        EXPECT_TRUE(first.contains(text)) << text;

    display.setOutputWidth(5760);
    display.setOutputHeight(1080);
    // The canvas is 1080 x 42 / 9 = 5040 pixels wide. The output has 5760 - 5040 = 720 more, and
    // three projectors share two seams, so each blend area is 720 / 2 = 360.
    EXPECT_FLOAT_EQ(c.calculateDescriptionAndReturnBlendArea(), 360.0f);
    EXPECT_TRUE(c.edgeBlendDescription().contains(QStringLiteral("5760")));
    const QStringList numbers = [&] {
        QStringList n;
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        for (auto it = digits.globalMatch(c.edgeBlendDescription()); it.hasNext();)
            n << it.next().captured();
        return n;
    }();
    // The digits are picked out in reading order: output size, canvas size, one blend area, total
    // overlap.
    EXPECT_EQ(numbers, (QStringList{"5760", "1080", "5040", "1080", "360", "720"}));

    // One projector: no division by zero reaches an integer.
    s->setNumberOfProjectors(1);
    // One projector has no seam, so the divisor, projectors minus one, is 0. The result has to be
    // NaN, and callers must test for it before they turn it into a whole number.
    EXPECT_TRUE(std::isnan(c.calculateDescriptionAndReturnBlendArea()));
    s->setNumberOfProjectors(3);

    // Blending on a 1920-wide output: refused, switched off shortly after.
    int alerts = 0;
    // Takes the place of the alert, so the test counts the refusals without anybody having to
    // close a dialog.
    c.setAlertRunner([&](const QString&, const QString&, const QString&) { ++alerts; });
    c.setDisableDelayMs(100);
    display.setOutputWidth(1920);
    // The description says why, without negative pixel counts.
    c.calculateDescriptionAndReturnBlendArea();
    EXPECT_TRUE(c.edgeBlendDescription().contains(QStringLiteral("narrower than the canvas"))) << c.edgeBlendDescription().toStdString();
    // 1920 - 5040 would be -3120; a minus sign anywhere in the text means that such a figure got
    // through.
    EXPECT_FALSE(c.edgeBlendDescription().contains(QLatin1Char('-'))) << c.edgeBlendDescription().toStdString();
    int notifications = 0;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSEdgeBlendSettingsController::didChangeNotification, &c, [&](const TSNotification&) { ++notifications; });
    s->setEnableEdgeBlending(true);
    EXPECT_EQ(alerts, 1);
    EXPECT_GE(notifications, 1);
    // The refusal has two steps: the alert comes inside the setter, but the flag stays on until
    // the delay of 100 ms has passed. Code that reads the flag right after setting it still sees
    // true.
    EXPECT_TRUE(s->enableEdgeBlending());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !s->enableEdgeBlending(); }, 2000));
    EXPECT_TRUE(TSTestSupport::readFile(c.dataPath()).contains("enableEdgeBlending=\"false\""));

    // Grid spacing doubles and halves, never below 1.
    s->setGridSize(100);
    c.increaseGridSize();
    EXPECT_EQ(s->gridSize(), 200);
    s->setGridSize(3);
    c.decreaseGridSize();
    // 3 halves to 1.5 and is kept as 1; the next step would be 0.5 and stays at 1.
    EXPECT_EQ(s->gridSize(), 1);
    c.decreaseGridSize();
    EXPECT_EQ(s->gridSize(), 1);
    // Reset keeps the UUID and the grid.
    const QString uuid = s->UUID();
    s->setNumberOfProjectors(4);
    ASSERT_TRUE(c.resetToDefaults());
    EXPECT_EQ(s->numberOfProjectors(), 3);
    EXPECT_EQ(s->UUID(), uuid);
    // The default is 100, so 1 shows that the reset passed over the grid.
    EXPECT_EQ(s->gridSize(), 1);
}

TEST(TSScreenArrangement, MarkerPlacementHitTilesAndPatterns)
{
    const QRectF tile(10, 20, 192, 108);
    EXPECT_EQ(TSDisplaySettingView::markerRect(tile, QSizeF(192, 108), 4), tile);
    // The tile has 64 x 36 pixels to spare around the marker. Centred, half of that goes on each
    // side: 10 + 32 = 42 and 20 + 18 = 38.
    EXPECT_EQ(TSDisplaySettingView::markerRect(tile, QSizeF(128, 72), 4), QRectF(42, 38, 128, 72));
    // At the edges the marker keeps one pixel of distance: the top left is 10 + 1 and 20 + 1, the
    // bottom right 10 + 64 - 1 = 73 and 20 + 36 - 1 = 55. A position outside 0 to 8, such as 42,
    // is taken as the centre.
    EXPECT_EQ(TSDisplaySettingView::markerRect(tile, QSizeF(128, 72), 0), QRectF(11, 21, 128, 72));
    EXPECT_EQ(TSDisplaySettingView::markerRect(tile, QSizeF(128, 72), 8), QRectF(73, 55, 128, 72));
    EXPECT_EQ(TSDisplaySettingView::markerRect(tile, QSizeF(128, 72), 42), QRectF(42, 38, 128, 72));

    auto& display = TSDisplaySettingsController::sharedController();
    const QRect screen = QGuiApplication::screens().first()->geometry();
    display.setOutputScreenIndex(0);
    display.setOutputWidth(screen.width());
    display.setOutputHeight(screen.height());
    display.setScreenPosition(4);
    TSDisplaySettingView view;
    view.resize(400, 300);
    const QImage shot = view.grab().toImage();
    // The rectangles are read only after grab() has laid out and painted the view, which needs no
    // visible window.
    ASSERT_EQ(view.rects().size(), QGuiApplication::screens().size());
    // The output fills its screen's tile.
    EXPECT_EQ(view.selectedRect(), view.rects()[0]);
    EXPECT_EQ(view.tileAt(view.rects()[0].center()), 0);
    // A point in the margin belongs to no tile and gives -1, which must not be used as an index.
    EXPECT_EQ(view.tileAt(QPointF(1, 1)), -1);
    EXPECT_EQ(shot.pixelColor(view.rects()[0].center().toPoint() + QPoint(0, 30)), QColor(Qt::black));

    // Grid lines of spacing 100 on 1920 x 1080; no grid below 1.
    QList<double> xs, ys;
    TSDisplayPatternImage::gridLines(100, 1920, 1080, &xs, &ys);
    EXPECT_EQ(xs.first(), 960);
    // The lines start at the centre and run outward, first right, then left: 960, 1060 up to 1860
    // are ten entries, and 860 down to 60 are nine more. Downward it is 540 to 1040, six entries,
    // then 440 to 40.
    EXPECT_EQ(xs[9], 1860);
    EXPECT_EQ(xs[10], 860);
    EXPECT_EQ(xs.last(), 60);
    EXPECT_EQ(ys.first(), 540);
    EXPECT_EQ(ys[5], 1040);
    EXPECT_EQ(ys[6], 440);
    EXPECT_EQ(ys.last(), 40);
    TSDisplayPatternImage::gridLines(0.5, 1920, 1080, &xs, &ys);
    // The same lists are passed again, so a spacing below 1 must also empty what the call before
    // left in them.
    EXPECT_TRUE(xs.isEmpty());
    const QImage bars = TSDisplayPatternImage::displayPattern(1, QSize(1000, 100), false, 100, false, false);
    // Nine bars of 1000 / 9 = 111 whole pixels: x = 50 lies in the first, x = 150 in the second.
    // They end at 999, and the one column left over has to be black.
    EXPECT_NEAR(bars.pixelColor(50, 50).red(), 128, 1);
    EXPECT_EQ(bars.pixelColor(150, 50), QColor(Qt::white));
    EXPECT_EQ(bars.pixelColor(999, 50), QColor(Qt::black)); // 9 x 111 = 999
    EXPECT_FALSE(TSDisplayPatternImage::displayPattern(0, QSize(64, 64), true, 0, true, true).isNull());
}

TEST(TSLiveVideo, NewFileSelectorChoicesAndZoneEditorItem)
{
    auto& c = TSLiveVideoController::sharedController();
    const TSXMLElement root = rootOf(c.dataPath());
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(root.name(), QStringLiteral("TSLiveVideoElement"));
    EXPECT_EQ(attr(root, "preserveAspectRatio"), QStringLiteral("true"));
    // Qt compares a null and an empty string as equal, so this holds for an empty attribute in the
    // file.
    EXPECT_EQ(attr(root, "zoneUUID"), QString());
    EXPECT_FALSE(c.isVideoDeviceSelected());

    // No device at all: only the no-source item; audio off, no modes.
    TSLiveVideoSelector* selector = c.liveVideoSelector();
    EXPECT_EQ(selector->videoSourcePopup()->currentText(), TSLiveVideoSelector::noVideoSourceTitle());
    EXPECT_FALSE(selector->audioSourcePopup()->isEnabled());
    EXPECT_EQ(selector->videoFormatPopup()->currentText(), TSLiveVideoSelector::noModeTitle());

    // A camera: chosen, the selection is valid and saved.
    mxAVCaptureDevice::SetLister([](const char* type) {
        std::vector<mxAVCaptureDevice> list;
        // Wrapped in std::string to compare the text; comparing two const char pointers would
        // compare addresses.
        if (std::string(type) == mxMediaTypeVideo)
            list.push_back({"/dev/video7", "Test Camera", "cam", mxMediaTypeVideo});
        else
            list.push_back({"hw:7", "Test Mic", "mic", mxMediaTypeAudio});
        return list;
    });
    // The menus were filled while there was no device, so they have to be rebuilt to show what the
    // new lister returns.
    selector->updateUI();
    ASSERT_EQ(selector->videoSourcePopup()->count(), 3); // item, separator, camera
    bool changed = false;
    QObject::connect(&c, &TSLiveVideoController::selectionChanged, [&](bool on) { changed = on; });
    selector->videoSourcePopup()->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // handler is called by hand.
    selector->selectVideoDevice();
    EXPECT_TRUE(changed);
    EXPECT_TRUE(c.isVideoDeviceSelected());
    EXPECT_TRUE(selector->audioSourcePopup()->isEnabled());
    EXPECT_EQ(selector->videoFormatPopup()->currentText(), TSLiveVideoSelector::noModeTitle());
    EXPECT_EQ(c.element()->audioSourceID(), QString(""));
    EXPECT_EQ(attr(rootOf(c.dataPath()), "videoSourceID"), QStringLiteral("/dev/video7"));

    // "Edit Zones…" asks for the zone editor and keeps the zone.
    c.element()->setZoneUUID(QStringLiteral("kept"));
    // The editing item is the last one in the menu, whatever number of zones comes before it.
    const int last = selector->zonePopup()->count() - 1;
    const int posts = countPosts(QStringLiteral("TSShowZoneEditorInterface"), [&] { selector->selectZoneTargetAction(last); });
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(c.element()->zoneUUID(), QStringLiteral("kept"));
    // The device goes away: the stored choice is no longer valid.
    mxAVCaptureDevice::SetLister([](const char*) { return std::vector<mxAVCaptureDevice>(); });
    // The stored identifier, /dev/video7, is looked for among the devices present now; validity is
    // not a property of the saved choice alone.
    c.checkForValidSelection();
    EXPECT_FALSE(c.isVideoDeviceSelected());
    mxAVCaptureDevice::SetLister({});
}

namespace {
// Keeps a shared reference to each element handed over, so it can be compared with the one the
// selector edits.
struct AddedElements : TSLiveVideoSelectorDelegate {
    void addLiveVideoElement(const std::shared_ptr<TSLiveVideoElement>& element) override { added.push_back(element); }
    std::vector<std::shared_ptr<TSLiveVideoElement>> added;
};
} // namespace

TEST(TSLiveVideo, CueSelectorEditsTheCuesElementAndItsSheetAddsIt)
{
    mxAVCaptureDevice::SetLister([](const char* type) {
        std::vector<mxAVCaptureDevice> list;
        if (std::string(type) == mxMediaTypeVideo)
            list.push_back({"/dev/video8", "Desk Camera", "cam", mxMediaTypeVideo});
        return list;
    });
    auto& settings = TSLiveVideoController::sharedController();
    // Kept for comparison further down: editing a cue must leave the shared live video settings as
    // they were, byte for byte.
    const QByteArray settingsBefore = TSTestSupport::readFile(settings.dataPath());

    // A cue without an element is given one; the selector edits that one.
    auto cue = std::make_shared<TSLiveVideoCue>();
    ASSERT_FALSE(cue->element());
    TSLiveVideoSelector selector;
    selector.setRepresentedObject(cue);
    ASSERT_TRUE(cue->element());
    EXPECT_EQ(selector.liveVideoElement(), cue->element());
    EXPECT_EQ(selector.representedObject(), cue);
    ASSERT_EQ(selector.videoSourcePopup()->count(), 3);
    selector.videoSourcePopup()->setCurrentIndex(2);
    emit selector.videoSourcePopup()->activated(2);
    EXPECT_EQ(cue->element()->videoSourceID(), QStringLiteral("/dev/video8"));
    EXPECT_EQ(cue->element()->videoSourceModelName(), QStringLiteral("Desk Camera"));
    // A cue that has an element keeps it; the settings file is not touched.
    auto other = std::make_shared<TSLiveVideoCue>();
    auto own = std::make_shared<TSLiveVideoElement>();
    other->setElement(own);
    selector.setRepresentedObject(other);
    EXPECT_EQ(other->element(), own);
    // The new element names no source, so the menu must go back to its first item and not keep the
    // camera chosen for the cue before.
    EXPECT_EQ(selector.videoSourcePopup()->currentIndex(), 0);
    EXPECT_EQ(TSTestSupport::readFile(settings.dataPath()), settingsBefore);

    // The cue's editor is the selector once it is registered, and edits the
    // cue's (new) element.
    auto edited = std::make_shared<TSLiveVideoCue>();
    TSLiveVideoCue::setInputControllerFactory({});
    EXPECT_EQ(edited->inputController(), nullptr);
    TSLiveVideoSelector::registerAsCueEditor();
    // The caller owns the editor it gets. It is destroyed before the factory is cleared again at
    // the end of this part.
    std::unique_ptr<QWidget> editor(edited->inputController());
    auto* cueSelector = qobject_cast<TSLiveVideoSelector*>(editor.get());
    ASSERT_TRUE(cueSelector);
    EXPECT_EQ(cueSelector->representedObject(), edited);
    ASSERT_TRUE(edited->element());
    cueSelector->videoSourcePopup()->setCurrentIndex(2);
    emit cueSelector->videoSourcePopup()->activated(2);
    EXPECT_EQ(edited->element()->videoSourceID(), QStringLiteral("/dev/video8"));
    editor.reset();
    TSLiveVideoCue::setInputControllerFactory({});

    // The device sheet over the active window: the panel under the bar,
    // across its width; Add hands the element to the delegate and closes.
    QWidget main;
    main.resize(800, 600);
    main.show();
    main.activateWindow();
    // Activation is up to the window system and arrives later. The sheet attaches itself to the
    // active window, so opening it earlier could leave it without main as its parent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    AddedElements delegate;
    // Created without a parent and not deleted here: opening the sheet makes the panel a child of
    // the dialog, which from then on destroys it.
    auto* sheetSelector = new TSLiveVideoSelector;
    sheetSelector->setDelegate(&delegate);
    sheetSelector->setLiveVideoElement(std::make_shared<TSLiveVideoElement>());
    sheetSelector->openDeviceSelector();
    QDialog* sheet = sheetSelector->window();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &main);
    EXPECT_EQ(sheetSelector->parentWidget(), sheet);
    EXPECT_GE(sheetSelector->geometry().top(), TSLiveVideoSelector::sheetBarHeight);
    EXPECT_EQ(sheetSelector->geometry().width(), sheet->width());
    EXPECT_EQ(sheetSelector->videoSourcePopup()->count(), 3); // menus rebuilt
    QTest::qWait(10);
    const QImage sheetShot = sheet->grab().toImage();
    EXPECT_EQ(sheetShot.height(), sheet->height());
    sheetShot.save(QDir::temp().filePath(QStringLiteral("tivora-live-video-sheet.png")));
    sheetSelector->videoSourcePopup()->setCurrentIndex(2);
    emit sheetSelector->videoSourcePopup()->activated(2);
    auto* add = sheet->findChild<QPushButton*>(QStringLiteral("addNewDeviceButton"));
    ASSERT_TRUE(add);
    add->click();
    ASSERT_EQ(delegate.added.size(), 1u);
    // The delegate gets the very element being edited, not a copy of it.
    EXPECT_EQ(delegate.added[0], sheetSelector->liveVideoElement());
    EXPECT_EQ(delegate.added[0]->videoSourceID(), QStringLiteral("/dev/video8"));
    // Adding only hides the dialog; the same sheet and panel are opened again right below.
    EXPECT_FALSE(sheet->isVisible());
    // Cancel closes without adding.
    sheetSelector->openDeviceSelector();
    EXPECT_TRUE(sheet->isVisible());
    sheet->findChild<QPushButton*>(QStringLiteral("closeSheetButton"))->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(delegate.added.size(), 1u);

    // Shown as a pop-up of its own, closePopUp orders that window out.
    TSLiveVideoSelector popUp;
    popUp.show();
    EXPECT_TRUE(popUp.isVisible());
    popUp.closePopUp();
    EXPECT_FALSE(popUp.isVisible());
    // The panel in its sheet goes with the sheet (its destructor sees a
    // sheet that is no longer a dialog: the sanitizer build checks the casts).
    QPointer<TSLiveVideoSelector> held(sheetSelector);
    // Deleted here, while main and the delegate still exist; Qt takes the sheet off its parent's
    // list of children, so main does not delete it a second time.
    delete sheet;
    // QPointer turns null when its object is destroyed, which proves that the panel went with the
    // dialog.
    EXPECT_FALSE(held);
    mxAVCaptureDevice::SetLister({});
}
