#include "TSProgramMain.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>

#include "TSAppDelegate.h"
#include "TSOpenFiles.h"
#include "TSProgramEnd.h"
#include "TSApplication.h"
#include "TSColorwellFriendlyTextView.h"
#include "TSInstanceChannel.h"
#include "TSKeychain.h"
#include "TSRendererHelper.h"
#include "TSTerminationSignals.h"
#include "TSWebModule.h"
#include "mxAPI.h"

int TSProgramMain(int argc, char** argv)
{
    QElapsedTimer startTimer;
    startTimer.start();
    // Before any thread or window takes a descriptor.
    TSOpenFiles::raiseLimit();
    // The engine shares its GL contexts with Qt's, so Qt must run on EGL.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
    // Web-page elements render with Qt WebEngine, which shares GL contexts.
    TSWebModule::prepareApplication();
    TSApplication app(argc, argv);
    // Ends what the shared objects hold (the documents with their web pages,
    // their undo steps) after every object below and before the application.
    TSProgramEnd end;
    TSWebModule::install();
    TSColorwellFriendlyTextView::install();
    QApplication::setOrganizationName(QStringLiteral("Tessmoor"));
    QApplication::setOrganizationDomain(QStringLiteral("tessmoor.com"));
    QApplication::setApplicationName(QStringLiteral("Tivora Scoreboard"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_STRING));
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tessmoor.TivoraScoreboard"));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("bundle"), QStringLiteral("A scoreboard bundle (.tivsb) to open."));
    parser.process(app);
    const QStringList files = parser.positionalArguments();

    // A second start hands its bundle (or, without one, the request to come
    // forward) to the running program and ends.
    TSInstanceChannel channel;
    if (channel.sendToRunningInstance(files.isEmpty() ? QString() : QFileInfo(files.first()).absoluteFilePath()))
        return 0;

    qInfo("Tivora Scoreboard %s, render engine %s", PROJECT_VERSION_STRING, mxAPIVersion());
    TSRendererHelper::setLaunchTimer(startTimer);
    // The keychain (its D-Bus service may have to be started) waits for the
    // first output frame, or for two seconds of a start that shows none.
    TSKeychain::holdCalls();
    TSRendererHelper::setFirstFramePresentedAction(TSKeychain::releaseCalls);
    TSAppDelegate::registerStandardDefaults();
    TSAppDelegate delegate;
    for (const QString& file : files)
        if (!delegate.applicationOpenFile(file))
            qWarning("%s cannot be opened: not a scoreboard bundle", qPrintable(file));
    channel.listen([&delegate](const QString& path) {
        if (path.isEmpty()) {
            qInfo("a second start: coming forward");
            delegate.bringToFront();
        } else {
            qInfo("a second start: opening %s", qPrintable(path));
            if (!delegate.applicationOpenFile(path))
                qWarning("%s cannot be opened: not a scoreboard bundle", qPrintable(path));
        }
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &TSAppDelegate::applicationWillTerminate);
    // SIGTERM (logout, a service manager) and SIGINT end the program the way
    // a confirmed quit does.
    TSTerminationSignals termination;
    const bool launched = delegate.applicationWillFinishLaunching();
    // A signal while a start-up alert was open ended only the alert's loop:
    // the termination steps run now, as after a confirmed quit.
    if (termination.isRequested()) {
        delegate.applicationWillTerminate();
        return 0;
    }
    if (!launched)
        return 1;
    QTimer::singleShot(0, [&startTimer] {
        QStringList shown;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && !window->title().isEmpty())
                shown << QLatin1Char('"') + window->title() + QLatin1Char('"');
        qInfo("start-up took %lld ms, showing %s", qlonglong(startTimer.elapsed()), qPrintable(shown.join(QLatin1String(", "))));
        QTimer::singleShot(2000, [] { TSKeychain::releaseCalls(); });
    });
    return app.exec();
}
