/*
 * Shows the sign-in page in a window of its own and puts each main-frame address to the redirect
 * handler before the page goes there. If the handler answers true, the navigation is cancelled;
 * otherwise the address loads, as do addresses inside subframes. end() only hides the window, so
 * the same window and view serve the next beginWithURL().
 */
#include "TSSocialSignInWebWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {

class SignInPage : public QWebEnginePage {
public:
    SignInPage(std::function<bool(const QUrl&)> handler, QObject* parent) : QWebEnginePage(parent), m_handler(std::move(handler)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && m_handler && m_handler(url))
            return false;
        return true;
    }

private:
    std::function<bool(const QUrl&)> m_handler;
};

} // namespace

TSSocialSignInWebWindow::TSSocialSignInWebWindow()
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("socialSignInWindow"));
    m_window->setWindowTitle(QObject::tr("Sign In"));
    m_window->resize(640, 720);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(m_window);
    m_view->setObjectName(QStringLiteral("authWebView"));
    // m_handler is read at each navigation, so a handler set after construction or replaced later
    // takes effect without a new page.
    m_view->setPage(new SignInPage([this](const QUrl& url) { return m_handler && m_handler(url); }, m_view));
    layout->addWidget(m_view);
}

// The QPointer is null if the window was destroyed elsewhere, and deleting null does nothing.
TSSocialSignInWebWindow::~TSSocialSignInWebWindow() { delete m_window; }

void TSSocialSignInWebWindow::setRedirectHandler(RedirectHandler handler) { m_handler = std::move(handler); }

void TSSocialSignInWebWindow::beginWithURL(const QUrl& url)
{
    if (!m_window)
        return;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_view->load(url);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void TSSocialSignInWebWindow::end()
{
    if (!m_window)
        return;
    // The blank page replaces the sign-in page, which would otherwise stay loaded in the hidden
    // window.
    m_view->load(QUrl(QStringLiteral("about:blank")));
    m_window->hide();
}

bool TSSocialSignInWebWindow::isVisible() const { return m_window && m_window->isVisible(); }

void TSSocialSignInWebWindow::install()
{
    TSSocialSignInWindow::setFactory([] { return std::make_unique<TSSocialSignInWebWindow>(); });
}
