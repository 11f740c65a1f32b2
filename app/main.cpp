#include <QApplication>

#include "TSMainWindow.h"
#include "mxAPI.h"

int main(int argc, char** argv)
{
    // The engine shares its GL contexts with Qt's, so Qt must run on EGL.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tessmoor"));
    QApplication::setOrganizationDomain(QStringLiteral("tessmoor.com"));
    QApplication::setApplicationName(QStringLiteral("Tivora Scoreboard"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_STRING));
    qInfo("Tivora Scoreboard %s, render engine %s", PROJECT_VERSION_STRING, mxAPIVersion());

    TSMainWindow window;
    window.show();
    return app.exec();
}
