#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include "TSDynamicText.h"
#include "TSObject.h"
#include "TSRendererHelper.h"

#include <memory>

// A score card with an observable text key, as the sport screens bind it.
class TestScoreCard : public TSObject, public TSDynamicText {
    TS_OBJECT(TestScoreCard, TSObject)
public:
    QString teamOneScore() const { return m_score; }
    void setTeamOneScore(const QString& score) { changeValueForKey(QStringLiteral("teamOneScore"), m_score, score); }
    QString stringValueForKey(const QString& key, const QString&) const override { return valueForKey(key).toString(); }

private:
    static void registerKeys(TSKeyRegistrar<TestScoreCard>& keys)
    {
        keys.key(QStringLiteral("teamOneScore"), &TestScoreCard::teamOneScore, &TestScoreCard::setTeamOneScore);
    }
    QString m_score = QStringLiteral("0");
};

// A bridge with a real engine of the given size, the shared one while alive;
// its display link is stopped so that frames are drawn when asked.
class TestEngine {
public:
    explicit TestEngine(QSize size = QSize(1920, 1080));
    ~TestEngine();
    TSRendererHelper& helper() { return *m_helper; }
    // Draws frames and reads back the last.
    QImage frame(int frames = 2);

private:
    std::unique_ptr<TSRendererHelper> m_helper;
};

// A slide of a red rectangle (100, 200, 400 x 300) and a text element bound
// to card's "teamOneScore" at (1000, 100, 400 x 200).
struct TestScoreSlide {
    std::shared_ptr<class TSDisplaySlide> slide;
    std::shared_ptr<class TSShapeElement> rectangle;
    std::shared_ptr<class TSTextElement> score;
    static TestScoreSlide make(const std::shared_ptr<TestScoreCard>& card);
};

// What an output screen of the given size shows of the engine's frame, as
// the display settings place it: scaled to fit (keeping the frame's aspect)
// or at its own size, placed by the placement code (0 top-left, 1 top-centre
// ... 8 bottom-right, row by row), over the screen colour.
QImage placedOnScreen(const QImage& frame, const QSize& screen, int placement, bool scaleToFit,
                      const QColor& screenColor);
// While alive, ThreadSanitizer leaves this thread's memory reads and writes
// unchecked (its locks still count): for reading the pixels of images that
// Qt's own pool threads converted or scaled. They hand the pixels over
// through Qt's locks, which it cannot see, so every pixel read is a report
// (suppressed: the other side is Qt's), minutes for one image. No-op
// elsewhere.
class TSUncheckedPixelReads {
public:
    TSUncheckedPixelReads();
    ~TSUncheckedPixelReads();
    TSUncheckedPixelReads(const TSUncheckedPixelReads&) = delete;
    TSUncheckedPixelReads& operator=(const TSUncheckedPixelReads&) = delete;
};
// How many pixels of a and b (of the same size) differ by more than
// tolerance in a colour component; -1 when the sizes differ (read as
// TSUncheckedPixelReads says).
qint64 differingPixels(const QImage& a, const QImage& b, int tolerance = 48);

// Runs a program (ffmpeg making a test file) to its end: true when it exited
// with 0 within the time. Started by posix_spawn, not QProcess: QProcess
// starts its child by clone with a shared address space, and
// ThreadSanitizer's fork handling run in that child resets the test
// thread's own state, after which it no longer sees that thread's locks.
bool runToEnd(const QString& program, const QStringList& arguments, int timeoutMs = 20000);
