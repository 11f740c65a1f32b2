// Test main for code that needs a Qt application object. Widgets render on the
// offscreen platform unless the caller chose another one, and the XDG folders
// point at a temporary folder so that no test touches the user's settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "TSLeakCheckSupport.h"
#include "TSTestSupport.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    TSTestSupport::pointXdgFoldersAt(home.path());
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Tessmoor");
    QApplication::setApplicationName("Tivora Scoreboard Tests");
    const int result = RUN_ALL_TESTS();
    TSTestSupport::keepGLDriversLoaded();
    return result;
}
