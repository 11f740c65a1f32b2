#include "TSRenderTestSupport.h"

#include "TSDisplaySettingsController.h"

#include "TSAttributedString.h"
#include "TSDisplaySlide.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"

#include <gtest/gtest.h>

TestEngine::TestEngine(QSize size) : m_helper(std::make_unique<TSRendererHelper>())
{
    qputenv("EGL_PLATFORM", qgetenv("EGL_PLATFORM").isEmpty() ? QByteArray("surfaceless") : qgetenv("EGL_PLATFORM"));
    // The documents take the output size of the display settings.
    TSDisplaySettingsController::sharedController().setOutputWidth(size.width());
    TSDisplaySettingsController::sharedController().setOutputHeight(size.height());
    m_helper->initialize();
    m_helper->stopDisplayLink();
    TSRendererHelper::setInstance(m_helper.get());
    TSOutputConfiguration c;
    c.outputSize = size;
    c.screenColor = Qt::black;
    const int corners[8] = {0, 0, size.width(), 0, 0, size.height(), size.width(), size.height()};
    std::copy(std::begin(corners), std::end(corners), c.cornerPinning.begin());
    const TSError error = m_helper->create(c);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // The first frame readies the engine.
    m_helper->renderFrame();
}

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
