// The main window's preview keeps showing the output's picture while the
// program's boxes are up and after they are answered: the quit question
// (Ctrl+Q), the Reset Preferences… question and the box that tells of
// damaged files at start. No native window of the main window's covers the
// preview meanwhile. Real X events and the server's own pixels, on a server
// with a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <functional>

#include "RenderView.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSGeneralDataController.h"
#include "TSPaths.h"
#include "TSTestSupport.h"
#include "TSXEvents.h"
#include "TivPreferenceController.h"

namespace {

using namespace TSXEvents;

// The preview's place on the screen, in device pixels.
QRect previewRect(const RenderView* preview)
{
    const QPoint origin = preview->mapToGlobal(QPoint(0, 0));
    return QRect(origin, preview->size() * preview->devicePixelRatio());
}

// What the X server shows there (the root window's pixels, as a screenshot).
QImage shownPixels(const QRect& rect)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The share of pixels of the main window's background grey (64, 64, 64).
double greyShare(const QImage& image)
{
    if (image.isNull() || image.width() * image.height() == 0)
        return 1.0;
    qint64 grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (std::abs(qRed(line[x]) - 64) <= 2 && std::abs(qGreen(line[x]) - 64) <= 2 && std::abs(qBlue(line[x]) - 64) <= 2)
                ++grey;
    }
    return double(grey) / double(qint64(image.width()) * image.height());
}

// The board: the yellow of its digits somewhere in the picture.
bool showsTheBoard(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qRed(line[x]) > 180 && qGreen(line[x]) > 130 && qBlue(line[x]) < 90)
                return true;
    }
    return false;
}

// The mean difference of two pictures of one size, per channel (0 to 255).
double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(p[x]) - qRed(q[x])) + std::abs(qGreen(p[x]) - qGreen(q[x])) + std::abs(qBlue(p[x]) - qBlue(q[x]));
    }
    return double(sum) / (3.0 * double(qint64(a.width()) * a.height()));
}

// The main window's child windows on the server that overlap the preview,
// other than the preview's own ("0x... WxH+X+Y" each).
QStringList windowsOverThePreview(const TivWindow* main, const RenderView* preview)
{
    const QString tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(windowId(main)), QStringLiteral("-children")});
    static const QRegularExpression line(QStringLiteral("^\\s+(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)\\s*$"),
                                         QRegularExpression::MultilineOption);
    const QRect area = previewRect(preview);
    QStringList over;
    for (auto it = line.globalMatch(tree); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).toULongLong(nullptr, 16) == quint64(preview->winId()))
            continue;
        const QRect child(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (child.intersects(area))
            over << QStringLiteral("%1 %2x%3+%4+%5").arg(m.captured(1)).arg(child.width()).arg(child.height()).arg(child.x()).arg(child.y());
    }
    return over;
}

// The program's own boxes for the three questions; while one is in front,
// look() runs, then Escape answers it (Cancel, or the only button).
class BoxesShown : public ScriptedDialogs {
public:
    QStringList shownBoxes;
    std::function<void(const QString& message)> look;

    int runAlert(const QString& message, const QString& informativeText, const QStringList& buttons) override
    {
        static const QStringList ours{QStringLiteral("Do you really want to quit Tivora Scoreboard?"),
                                      QStringLiteral("Reset all preferences to their defaults?"),
                                      QStringLiteral("Some files could not be read.")};
        if (!ours.contains(message))
            return ScriptedDialogs::runAlert(message, informativeText, buttons);
        alerts << message;
        shownBoxes << message;
        QTimer answer;
        answer.setInterval(100);
        int waited = 0;
        QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
            QWidget* box = QApplication::activeModalWidget();
            const bool inFront = box && box->isVisible() && box->isActiveWindow();
            if (!inFront && ++waited < 50)
                return;
            answer.stop();
            if (inFront && look)
                look(message);
            if (box)
                key(QStringLiteral("Escape"));
        });
        answer.start();
        return TSAppDialogs::runAlert(message, informativeText, buttons);
    }
};

// What the preview showed while a box was up.
struct Seen {
    QImage pixels;
    QStringList windowsOver;
};

// Waits (up to 10 s) for the preview to show the board, and looks again a
// moment later for a picture that no longer changes.
QImage settledBoard(const RenderView* preview)
{
    QImage shown;
    TSTestSupport::waitUntil(
        [&] {
            shown = shownPixels(previewRect(preview));
            return showsTheBoard(shown) && greyShare(shown) < 0.5;
        },
        10000);
    settle(500);
    return shownPixels(previewRect(preview));
}

// Up to 5 s for the preview to show the reference picture again.
QImage pictureLike(const RenderView* preview, const QImage& reference)
{
    QImage shown;
    TSTestSupport::waitUntil(
        [&] {
            shown = shownPixels(previewRect(preview));
            return meanDifference(shown, reference) < 6.0;
        },
        5000);
    return shown;
}

} // namespace

TEST(TSPreviewEndToEnd, ThePreviewKeepsThePictureThroughTheQuitQuestionAndEveryAlert)
{
    ASSERT_TRUE(windowManagerRuns()) << "no window manager on this display";
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    BoxesShown dialogs;
    QMap<QString, Seen> seen;
    RenderView* preview = nullptr;
    TivWindow* main = nullptr;
    // While a box is up the preview must show the board again within a few
    // frames (a box at start may come before the preview's first frame).
    QImage reference;
    dialogs.look = [&](const QString& message) {
        Seen s;
        if (!main || !preview) {
            s.windowsOver << QStringLiteral("no main window yet");
            seen.insert(message, s);
            return;
        }
        s.pixels = reference.isNull() ? settledBoard(preview) : pictureLike(preview, reference);
        s.windowsOver = windowsOverThePreview(main, preview);
        seen.insert(message, s);
    };

    QString bundle;
    {
        TSAppDelegate delegate(&dialogs);
        launchIntoBasketball(delegate);
        main = delegate.window();
        preview = delegate.previewView();
        ASSERT_TRUE(main && preview);
        ASSERT_TRUE(activate(main, main->menuBar()));
        reference = settledBoard(preview);
        ASSERT_TRUE(showsTheBoard(reference)) << "the preview does not show the board at start";
        ASSERT_LT(greyShare(reference), 0.5);
        EXPECT_TRUE(windowsOverThePreview(main, preview).isEmpty()) << windowsOverThePreview(main, preview).join(u' ').toStdString();

        // Ctrl+Q, then Cancel.
        const QString quit = QStringLiteral("Do you really want to quit Tivora Scoreboard?");
        ASSERT_TRUE(key(QStringLiteral("ctrl+q")));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return seen.contains(quit) && !QApplication::activeModalWidget(); }, 10000))
            << "Ctrl+Q did not ask to quit";
        EXPECT_LT(meanDifference(seen[quit].pixels, reference), 6.0) << "the preview lost its picture under the quit question";
        EXPECT_LT(greyShare(seen[quit].pixels), 0.5);
        EXPECT_TRUE(seen[quit].windowsOver.isEmpty()) << seen[quit].windowsOver.join(u' ').toStdString();
        settle(300);
        EXPECT_LT(meanDifference(pictureLike(preview, reference), reference), 6.0) << "the preview is grey after Cancel";
        settle(1000);
        EXPECT_LT(meanDifference(shownPixels(previewRect(preview)), reference), 6.0) << "the preview went grey after Cancel";
        EXPECT_TRUE(windowsOverThePreview(main, preview).isEmpty());

        // Preferences (Ctrl+,), Reset Preferences…, then Cancel.
        const QString reset = QStringLiteral("Reset all preferences to their defaults?");
        QWidget* panel = delegate.preferenceController()->preferencesPanel();
        ASSERT_TRUE(key(QStringLiteral("ctrl+comma")));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return panel->isVisible() && panel->isActiveWindow(); }, 5000));
        settle(300);
        auto* resetButton = panel->findChild<QPushButton*>(QStringLiteral("resetPrefsToDefaults"));
        ASSERT_TRUE(resetButton);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return resetButton->isVisible(); }, 3000));
        ASSERT_TRUE(click(resetButton));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return seen.contains(reset) && !QApplication::activeModalWidget(); }, 10000))
            << "Reset Preferences… did not ask";
        EXPECT_LT(meanDifference(seen[reset].pixels, reference), 6.0) << "the preview lost its picture under the reset question";
        EXPECT_TRUE(seen[reset].windowsOver.isEmpty()) << seen[reset].windowsOver.join(u' ').toStdString();
        settle(300);
        EXPECT_LT(meanDifference(pictureLike(preview, reference), reference), 6.0) << "the preview is grey after the reset question";
        EXPECT_TRUE(windowsOverThePreview(main, preview).isEmpty());
        ASSERT_TRUE(activate(panel));
        settle(300);
        ASSERT_TRUE(key(QStringLiteral("Escape")));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !panel->isVisible(); }, 3000)) << "Escape did not close Preferences";
        bundle = TSGeneralDataController::sharedController().generalSettings()->userDataPath();
        delegate.applicationWillTerminate();
    }

    // The next start finds the score card and the sport's settings damaged
    // and says so in one box.
    ASSERT_FALSE(bundle.isEmpty());
    const QString card = bundle + QStringLiteral("/BasketballScoreCard.xml");
    ASSERT_TRUE(QFileInfo::exists(card));
    ASSERT_TRUE(TSTestSupport::writeFile(card, "<TSBasketballScoreCard teamOneScore=\"4"));
    const QString damaged = QStringLiteral("Some files could not be read.");
    const QString settings = bundle + QStringLiteral("/BasketballData.xml");
    ASSERT_TRUE(QFileInfo::exists(settings));
    ASSERT_TRUE(TSTestSupport::writeFile(settings, "<TSSportsData showClock=\"1"));
    reference = QImage();
    {
        TSAppDelegate delegate(&dialogs);
        main = nullptr;
        preview = nullptr;
        // The box waits for the main window it is shown over.
        QTimer find;
        find.setInterval(10);
        QObject::connect(&find, &QTimer::timeout, &find, [&] {
            if (!main && delegate.window()) {
                main = delegate.window();
                preview = delegate.previewView();
            }
        });
        find.start();
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return seen.contains(damaged) && !QApplication::activeModalWidget(); }, 15000))
            << "no box told of the damaged files; boxes: " << dialogs.alerts.join(u'|').toStdString();
        find.stop();
        ASSERT_TRUE(main && preview);
        EXPECT_TRUE(showsTheBoard(seen[damaged].pixels)) << "the preview did not show the board under the box of damaged files";
        EXPECT_LT(greyShare(seen[damaged].pixels), 0.5);
        EXPECT_TRUE(seen[damaged].windowsOver.isEmpty()) << seen[damaged].windowsOver.join(u' ').toStdString();
        settle(300);
        const QImage after = settledBoard(preview);
        EXPECT_TRUE(showsTheBoard(after)) << "the preview is grey after the box of damaged files";
        EXPECT_LT(meanDifference(after, seen[damaged].pixels), 6.0);
        EXPECT_TRUE(windowsOverThePreview(main, preview).isEmpty());
        delegate.applicationWillTerminate();
    }
}
