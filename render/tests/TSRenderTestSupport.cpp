/*
 * Gives the render tests an engine they step by hand, a ready-made slide, picture comparison and a
 * way to run outside programs. A TestEngine owns the renderer helper and publishes it as the
 * shared instance for its own lifetime, so windows and documents under test reach the same engine.
 * Tests draw through it, read the frame back as an image and can hold it against a picture
 * composed here with QPainter. The display settings it changes are shared and are not put back.
 */
#include "TSRenderTestSupport.h"

#include "TSDisplaySettingsController.h"

#include "TSAttributedString.h"
#include "TSDisplaySlide.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

TestEngine::TestEngine(QSize size) : m_helper(std::make_unique<TSRendererHelper>())
{
    // Set before initialize(), because EGL consults it when the display is opened. A value from
    // the caller's environment wins.
    qputenv("EGL_PLATFORM", qgetenv("EGL_PLATFORM").isEmpty() ? QByteArray("surfaceless") : qgetenv("EGL_PLATFORM"));
    // The documents take the output size of the display settings.
    TSDisplaySettingsController::sharedController().setOutputWidth(size.width());
    TSDisplaySettingsController::sharedController().setOutputHeight(size.height());
    m_helper->initialize();
    // With the link stopped, frames come from explicit renderFrame calls.
    m_helper->stopDisplayLink();
    TSRendererHelper::setInstance(m_helper.get());
    TSOutputConfiguration c;
    c.outputSize = size;
    c.screenColor = Qt::black;
    // Four x, y pairs; at 640x360 they are (0,0), (640,0), (0,360) and (640,360), which leaves the
    // picture undistorted.
    const int corners[8] = {0, 0, size.width(), 0, 0, size.height(), size.width(), size.height()};
    std::copy(std::begin(corners), std::end(corners), c.cornerPinning.begin());
    // A constructor cannot use ASSERT macros, so a failure is recorded and construction continues.
    const TSError error = m_helper->create(c);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // The first frame readies the engine.
    m_helper->renderFrame();
}

// The shared pointer is cleared first, so nothing can fetch the helper while it shuts down.
TestEngine::~TestEngine()
{
    TSRendererHelper::setInstance(nullptr);
    m_helper->shutdown();
}

QImage TestEngine::frame(int frames)
{
    for (int i = 0; i < frames; ++i)
        m_helper->renderFrame();
    return m_helper->frameImage();
}

TestScoreSlide TestScoreSlide::make(const std::shared_ptr<TestScoreCard>& card)
{
    TestScoreCard::staticKeyTable(); // values holding cards are known as objects
    TestScoreSlide s;
    s.slide = std::make_shared<TSDisplaySlide>();
    s.rectangle = std::make_shared<TSShapeElement>();
    s.rectangle->setBounds(QRectF(100, 200, 400, 300));
    s.rectangle->setFillColor(Qt::red);
    s.rectangle->setDrawingFill(true);
    s.score = std::make_shared<TSTextElement>();
    // Spans x 1000 to 1400, clear of the rectangle's 100 to 500, so each can be examined alone.
    s.score->setBounds(QRectF(1000, 100, 400, 200));
    const QVariantMap attributes{{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 120)},
                                 {TSTextAttributeName::foregroundColor, QColor(Qt::white)}};
    s.score->setTextStorage(TSAttributedString(QStringLiteral("TOKEN"), attributes));
    s.score->setDynamicProperties({QVariantMap{{QStringLiteral("object"), QVariant::fromValue(card)},
                                               {QStringLiteral("key"), QStringLiteral("teamOneScore")},
                                               {QStringLiteral("token"), QStringLiteral("TOKEN")}}});
    s.slide->addElement(s.score);
    s.slide->addElement(s.rectangle);
    return s;
}

QImage placedOnScreen(const QImage& frame, const QSize& screen, int placement, bool scaleToFit,
                      const QColor& screenColor)
{
    QImage picture(screen, QImage::Format_RGB32);
    picture.fill(screenColor);
    // Also keeps a zero height out of the aspect division below.
    if (frame.isNull() || screen.isEmpty())
        return picture;
    QSize size = frame.size();
    if (scaleToFit) {
        const double aspect = double(size.width()) / size.height();
        // A 640x360 frame becomes 1422x800 on a 1920x800 screen and 1000x562 on a 1000x1000 one;
        // fractions are cut off.
        size = screen.height() < screen.width() / aspect ? QSize(int(aspect * screen.height()), screen.height())
                                                          : QSize(screen.width(), int(screen.width() / aspect));
    }
    // Placement counts row by row: 5 is column 2, row 1.
    const int column = std::clamp(placement, 0, 8) % 3, row = std::clamp(placement, 0, 8) / 3;
    // An odd remainder is split differently on each axis: with 5 pixels spare, a centred column
    // starts at 2 and a centred row at 3.
    auto offset = [](int room, int code) { return code == 0 ? 0 : code == 1 ? room - room / 2 : room; };
    const QPoint at(column == 1 ? (screen.width() - size.width()) / 2 : offset(screen.width() - size.width(), column),
                    offset(screen.height() - size.height(), row));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(at, size), frame.convertToFormat(QImage::Format_RGB32));
    return picture;
}

#if defined(__SANITIZE_THREAD__)
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
TSUncheckedPixelReads::TSUncheckedPixelReads() { AnnotateIgnoreReadsBegin(__FILE__, __LINE__); }
TSUncheckedPixelReads::~TSUncheckedPixelReads() { AnnotateIgnoreReadsEnd(__FILE__, __LINE__); }
#else
TSUncheckedPixelReads::TSUncheckedPixelReads() = default;
TSUncheckedPixelReads::~TSUncheckedPixelReads() = default;
#endif

// Returns -1 for unequal sizes. A pixel counts once if any colour channel differs by more than the
// tolerance; alpha is ignored.
qint64 differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size())
        return -1;
    TSUncheckedPixelReads unchecked;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int i = 0; i < x.width(); ++i)
            if (qAbs(qRed(p[i]) - qRed(q[i])) > tolerance || qAbs(qGreen(p[i]) - qGreen(q[i])) > tolerance
                || qAbs(qBlue(p[i]) - qBlue(q[i])) > tolerance)
                ++count;
    }
    return count;
}

bool runToEnd(const QString& program, const QStringList& arguments, int timeoutMs)
{
    std::vector<QByteArray> storage{QFile::encodeName(program)};
    for (const QString& a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    // The pointers are taken only once storage is complete, since they point into its strings.
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // Death by a signal counts as failure, like a non-zero exit code.
        if (r == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (r < 0 && errno != EINTR)
            return false;
        if (clock.elapsed() > timeoutMs) {
            kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise remain as a zombie.
            waitpid(pid, &status, 0);
            return false;
        }
        QThread::msleep(10);
    }
}
