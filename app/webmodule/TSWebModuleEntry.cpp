#include "TSWebModuleEntry.h"

#include "TSSocialSignInWebWindow.h"
#include "TSWebEngineSnapshotter.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace {
// Pages are drawn in software; Qt Quick draws nothing else in the program,
// so its first window, made by the first web view, is still to come.
void prepareQuick()
{
    static const bool prepared = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)prepared;
}
} // namespace

extern "C" Q_DECL_EXPORT TSWebPageSnapshotter* tsWebModuleMakeSnapshotter(TSWebPageSnapshotterClient* client)
{
    prepareQuick();
    return new TSWebEngineSnapshotter(client);
}

extern "C" Q_DECL_EXPORT TSSocialSignInWindow* tsWebModuleMakeSignInWindow()
{
    prepareQuick();
    return new TSSocialSignInWebWindow;
}
