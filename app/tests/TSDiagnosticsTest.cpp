#include <gtest/gtest.h>

#include <csignal>

#include <QDir>
#include <QFile>

#include "TSPaths.h"
#include "TSUserDefaults.h"
#include "TSDiagnostics.h"

TEST(TSDiagnostics, ServicesFollowTheirSettingsFromTheStart)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setBool(false, QStringLiteral("enableErrorReporting"));
    defaults.setBool(true, QStringLiteral("enableAnalyticsReporting"));
    auto& reporter = TSCrashReporter::shared();
    EXPECT_FALSE(reporter.isStarted());
    TSDiagnostics::startup();
    EXPECT_TRUE(reporter.isStarted());
    EXPECT_FALSE(reporter.crashReportsEnabled());
    EXPECT_FALSE(TSCrashReporter::isCrashHandlerInstalled());
    EXPECT_TRUE(reporter.analyticsEnabled());

    defaults.setBool(true, QStringLiteral("enableErrorReporting"));
    EXPECT_TRUE(TSCrashReporter::isCrashHandlerInstalled());
    defaults.setBool(false, QStringLiteral("enableAnalyticsReporting"));
    EXPECT_FALSE(reporter.analyticsEnabled());
    reporter.trackEvent(QStringLiteral("start"));
    EXPECT_EQ(reporter.trackedEventCount(), 0);

    TSDiagnostics::startup(); // once per process
    defaults.setBool(false, QStringLiteral("enableErrorReporting"));
    EXPECT_FALSE(TSCrashReporter::isCrashHandlerInstalled());
}

TEST(TSDiagnostics, CrashLeavesAReportInTheLogsFolder)
{
    EXPECT_EXIT(
        {
            TSCrashReporter::shared().setCrashReportsEnabled(true);
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    QDir folder(TSCrashReporter::reportFolder());
    const QStringList reports = folder.entryList({QStringLiteral("crash-*.log")});
    ASSERT_FALSE(reports.isEmpty());
    QFile report(folder.filePath(reports.first()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().contains("signal 11"));
}
