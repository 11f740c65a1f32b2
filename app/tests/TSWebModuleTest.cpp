// The web module as the program opens it: this test program exports its
// symbols as the program does, installs the module's makers and uses them
// through the model's and the social code's own entry points.
#include "TSSocialMediaConnection.h"
#include "TSTestSupport.h"
#include "TSWebModule.h"
#include "TSWebPageSnapshotter.h"
#include "TSWebTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Qt WebEngine's page teardown deletes one of Chromium's objects through a
// smaller type, with no frame of ours: ASan's sized-delete check is off here.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace {

class Client : public TSWebPageSnapshotterClient {
public:
    void webPageDidFinishLoad(bool ok) override
    {
        finished = true;
        loaded = ok;
    }
    void pageIsDoneLoading(const QString&) override {}
    bool finished = false;
    bool loaded = false;
};

// The browser needs its application made with shared GL contexts; as root
// (CI) Chromium runs only without its sandbox.
class WebModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (::geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        TSWebModule::prepareApplication();
        static int argc = 1;
        static char name[] = "ts_web_module_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        TSWebModule::install();
    }
    void TearDown() override
    {
        TSWebPageSnapshotter::setFactory({});
        TSSocialSignInWindow::setFactory({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        m_app.reset();
    }

private:
    std::unique_ptr<QApplication> m_app;
};
const auto* environment = ::testing::AddGlobalTestEnvironment(new WebModuleEnvironment);

bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

QByteArray redPage()
{
    return "<!DOCTYPE html><html><head><style>html,body{margin:0;height:100%;background:#ff0000}</style></head>"
           "<body></body></html>";
}

} // namespace

TEST(TSWebModule, MakesWebViewsThatLoadAndSnapshotPages)
{
    TSTestPageServer server(redPage());
    Client client;
    std::unique_ptr<TSWebPageSnapshotter> view = TSWebPageSnapshotter::make(&client);
    ASSERT_TRUE(view) << "the module did not open";
    view->setSize(QSize(160, 90));
    view->load(server.url());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return client.finished; }, 30000));
    EXPECT_TRUE(client.loaded);
    QImage image(160, 90, QImage::Format_ARGB32_Premultiplied);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        image.fill(Qt::transparent);
        return view->snapshot(image) && isRed(image.pixel(80, 45));
    }, 10000));
    EXPECT_TRUE(isRed(image.pixel(2, 2)));
    view->close();
}

TEST(TSWebModule, MakesSignInWindowsThatReportTheirRedirects)
{
    TSTestPageServer server("<!DOCTYPE html><html><body><script>location.href='http://127.0.0.1:9/signed-in';</script></body></html>");
    std::unique_ptr<TSSocialSignInWindow> window = TSSocialSignInWindow::make();
    ASSERT_TRUE(window) << "the module did not open";
    ASSERT_TRUE(window->window());
    QUrl redirected;
    window->setRedirectHandler([&](const QUrl& url) {
        if (url.path() != QLatin1String("/signed-in"))
            return false;
        redirected = url;
        return true;
    });
    window->beginWithURL(server.url());
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return redirected.isValid(); }, 30000));
    EXPECT_EQ(redirected.port(), 9);
    window->end();
    EXPECT_FALSE(window->isVisible());
}

// As root without the switch Qt documents, the browser would refuse to start
// and end the program: no view is made, the reason is given, and the program
// runs on.
TEST(TSWebModule, AsRootWithoutTheSandboxSwitchMakesNoViewAndSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as root only";
    const QByteArray kept = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QString reason = TSWebPageSnapshotter::unavailableReason();
    Client client;
    std::unique_ptr<TSWebPageSnapshotter> view = TSWebPageSnapshotter::make(&client);
    std::unique_ptr<TSSocialSignInWindow> window = TSSocialSignInWindow::make();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", kept.isEmpty() ? QByteArray("1") : kept);
    EXPECT_TRUE(reason.contains(QLatin1String("root"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QLatin1String("QTWEBENGINE_DISABLE_SANDBOX")));
    EXPECT_FALSE(view);
    EXPECT_FALSE(window);
    EXPECT_TRUE(TSWebPageSnapshotter::unavailableReason().isEmpty());
    std::unique_ptr<TSWebPageSnapshotter> again = TSWebPageSnapshotter::make(&client);
    EXPECT_TRUE(again) << "with the switch the view is made";
    if (again)
        again->close();
}
