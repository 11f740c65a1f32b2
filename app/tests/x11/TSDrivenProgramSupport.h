#pragma once

// The program with its operator inside (TSDrivenProgram.cpp) started as a
// child on this test's X server: a home of its own (XDG folders, temporary
// folder, so its instance channel and settings are its own), the licence
// accepted and crash reports on, the basketball bundle opened. The test
// reads the child's report, its output, its exit status and the crash
// reports it left.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>
#include <unistd.h>

#include "TSTestSupport.h"
#include "TSUserDefaults.h"

class TSDrivenProgram {
public:
    explicit TSDrivenProgram(const QString& script)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMPDIR"}) {
            const QString folder = m_home.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            env.insert(QString::fromLatin1(name), folder);
        }
        const QString runtime = m_home.filePath(QStringLiteral("XDG_RUNTIME_DIR"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("xcb_egl"));
        env.remove(QStringLiteral("EGL_PLATFORM"));
        env.insert(QStringLiteral("MXAPI_AUDIO_NULL"), QStringLiteral("1"));
        // As root the browser engine runs only without its sandbox.
        if (::geteuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("TS_DRIVEN_SCRIPT"), script);
        env.insert(QStringLiteral("TS_DRIVEN_REPORT"), reportPath());
        m_environment = env;
        const QString appId = QStringLiteral("com.tessmoor.TivoraScoreboard");
        TSUserDefaults defaults(env.value(QStringLiteral("XDG_CONFIG_HOME")) + QLatin1Char('/') + appId, appId);
        defaults.setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        defaults.setBool(true, QStringLiteral("enableErrorReporting"));
        defaults.synchronize();
        m_bundle = env.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/Games/Home.tivsb");
        QDir().mkpath(m_bundle);
        TSTestSupport::writeFile(m_bundle + QStringLiteral("/_lastSportsMode"), "5");
    }
    ~TSDrivenProgram()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(10000);
        }
    }

    void setVariable(const QString& name, const QString& value) { m_environment.insert(name, value); }
    QString reportPath() const { return m_home.filePath(QStringLiteral("driven-report.txt")); }
    QString report() const { return QString::fromUtf8(TSTestSupport::readFile(reportPath())); }
    QString output()
    {
        if (m_process)
            m_output += QString::fromUtf8(m_process->readAll());
        return m_output;
    }

    bool start()
    {
        m_output.clear();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setProcessEnvironment(m_environment);
        m_process->setWorkingDirectory(m_home.path());
        m_process->start(QStringLiteral(TS_DRIVEN_PROGRAM), {m_bundle});
        return m_process->waitForStarted(10000);
    }
    // SIGTERM, as a logout or a service manager ends the program.
    void terminate()
    {
        if (m_process)
            m_process->terminate();
    }
    bool isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }
    // Waits, with this process's events served (its clipboard, its page
    // server), until the program has ended.
    bool waitForEnd(int timeoutMs)
    {
        return TSTestSupport::waitUntil(
            [&] {
                output();
                return !isRunning();
            },
            timeoutMs);
    }
    bool endedNormally() const { return m_process && m_process->exitStatus() == QProcess::NormalExit; }
    int exitCode() const { return m_process ? m_process->exitCode() : -1; }

    // The crash reports the program wrote (the crash handler's files), anywhere in its home.
    QStringList crashReports() const
    {
        QStringList found;
        for (QDirIterator it(m_home.path(), {QStringLiteral("crash-*.log")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            found << it.next();
        return found;
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QString m_bundle;
    std::unique_ptr<QProcess> m_process;
    QString m_output;
};
