#include "TSWebModule.h"

#include "TSSocialMediaConnection.h"
#include "TSWebPageSnapshotter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <dlfcn.h>
#include <utility>
#include <unistd.h>

#include "webmodule/TSWebModuleEntry.h"

namespace {
Q_LOGGING_CATEGORY(lcWebModule, "app.webmodule")

struct Entries {
    TSWebModuleMakeSnapshotter makeSnapshotter = nullptr;
    TSWebModuleMakeSignInWindow makeSignInWindow = nullptr;
};

// Opened once and never closed (the browser cannot be unloaded), from the
// engine library's folder beside the program's (lib/ next to bin/, in the
// build and the install), else by name through the run path. The full path
// comes first because a sanitizer's dlopen interceptor looks up a bare name
// with its own run path, not the program's.
const Entries& entries()
{
    static const Entries opened = [] {
        Entries e;
        void* handle = nullptr;
        if (QCoreApplication::instance()) {
            const QByteArray beside = QDir(QCoreApplication::applicationDirPath())
                                          .absoluteFilePath(QStringLiteral("../lib/" TS_WEB_MODULE_FILE))
                                          .toLocal8Bit();
            if (QFileInfo::exists(QString::fromLocal8Bit(beside)))
                handle = ::dlopen(beside.constData(), RTLD_NOW | RTLD_LOCAL);
        }
        if (!handle)
            handle = ::dlopen(TS_WEB_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            qCWarning(lcWebModule, "web pages and the sign-in window are unavailable: %s", ::dlerror());
            return e;
        }
        e.makeSnapshotter = reinterpret_cast<TSWebModuleMakeSnapshotter>(::dlsym(handle, TS_WEB_MODULE_MAKE_SNAPSHOTTER));
        e.makeSignInWindow = reinterpret_cast<TSWebModuleMakeSignInWindow>(::dlsym(handle, TS_WEB_MODULE_MAKE_SIGN_IN_WINDOW));
        if (!e.makeSnapshotter || !e.makeSignInWindow)
            qCWarning(lcWebModule, "%s lacks its entry points", TS_WEB_MODULE_FILE);
        return e;
    }();
    return opened;
}
} // namespace

namespace TSWebModule {

void prepareApplication() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

QString refusalReason()
{
    if (::geteuid() != 0)
        return QString();
    // The switches Qt documents for running the browser as root.
    if (qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") == 1
        || qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox")
        || QCoreApplication::arguments().contains(QStringLiteral("--no-sandbox")))
        return QString();
    return QCoreApplication::translate(
        "TSWebModule", "Web pages cannot be shown while the program runs as root: the browser engine does not start "
                       "with its sandbox as root. Run the program as an ordinary user, or start it with "
                       "QTWEBENGINE_DISABLE_SANDBOX=1 to run the browser engine without its sandbox.");
}

void install()
{
    TSWebPageSnapshotter::setUnavailableReasonProvider(refusalReason);
    TSWebPageSnapshotter::setFactory([](TSWebPageSnapshotterClient* client) -> std::unique_ptr<TSWebPageSnapshotter> {
        // Started as root with its sandbox, the browser would end the program.
        if (const QString reason = refusalReason(); !reason.isEmpty()) {
            static bool logged = false;
            if (!std::exchange(logged, true))
                qCWarning(lcWebModule, "no web views: %s", qPrintable(reason));
            return nullptr;
        }
        const auto make = entries().makeSnapshotter;
        return std::unique_ptr<TSWebPageSnapshotter>(make ? make(client) : nullptr);
    });
    TSSocialSignInWindow::setFactory([]() -> std::unique_ptr<TSSocialSignInWindow> {
        if (const QString reason = refusalReason(); !reason.isEmpty()) {
            qCWarning(lcWebModule, "no sign-in window: %s", qPrintable(reason));
            return nullptr;
        }
        const auto make = entries().makeSignInWindow;
        return std::unique_ptr<TSSocialSignInWindow>(make ? make() : nullptr);
    });
}

} // namespace TSWebModule
