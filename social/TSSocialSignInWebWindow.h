#pragma once

#include "TSSocialMediaConnection.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

// The sign-in window of the program: a web view whose page reports every
// address it is about to go to, so that a connection catches the redirect to
// its callback address before it is loaded.
class TSSocialSignInWebWindow : public TSSocialSignInWindow {
public:
    TSSocialSignInWebWindow();
    ~TSSocialSignInWebWindow() override;
    void setRedirectHandler(RedirectHandler handler) override;
    void beginWithURL(const QUrl& url) override;
    void end() override;
    bool isVisible() const override;
    QWidget* window() override { return m_window; }
    QWebEngineView* webView() const { return m_view; }

    // Makes this the sign-in window of the program.
    static void install();

private:
    QPointer<QWidget> m_window;
    QWebEngineView* m_view = nullptr;
    RedirectHandler m_handler;
};
