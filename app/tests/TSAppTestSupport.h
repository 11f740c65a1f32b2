/*
 * Gives application tests a controlled environment: scripted answers instead of dialogs, a catcher
 * instead of a browser, and helpers that clear what earlier tests left behind. A test resets the
 * state first, then creates ScriptedDialogs and passes its address to the delegate, so the dialogs
 * are declared before the delegate and outlive it. Afterwards the recorded texts and counters show
 * what was asked.
 */
#pragma once

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <vector>

#include "TSAppDelegate.h"
#include "TSAppDialogs.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSPaths.h"
#include "TSURLOpener.h"
#include "TSUserDefaults.h"
#include "TivDocumentController.h"

// Answers the delegate's questions from a script and records them.
class ScriptedDialogs : public TSAppDialogs {
public:
    // Used from the front, one for each alert; once empty, alerts get 0. With {1, 2}, three alerts
    // return 1, 2 and 0.
    std::deque<int> alertAnswers;
    QStringList alerts;
    QStringList informativeTexts;
    QString savePath;
    QString openPath;
    bool agree = true;
    int agreementRuns = 0;
    int savePanels = 0;
    int openPanels = 0;

    int runAlert(const QString& message, const QString& informativeText, const QStringList&) override
    {
        alerts.append(message);
        informativeTexts.append(informativeText);
        if (alertAnswers.empty())
            return 0;
        const int answer = alertAnswers.front();
        alertAnswers.pop_front();
        return answer;
    }
    QString runSavePanel(const QString&, const QString&, const QString&, const QString&) override
    {
        ++savePanels;
        return savePath;
    }
    QString runOpenPanel(const QString&) override
    {
        ++openPanels;
        return openPath;
    }
    bool runAgreement(const QString&) override
    {
        ++agreementRuns;
        return agree;
    }
};

// Catches the addresses the program opens in the browser, so that no
// browser starts during a test.
class TSURLCatcher : public QObject {
    Q_OBJECT
public:
    TSURLCatcher()
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        // Covers addresses opened through TSURLOpener, while the scheme handlers above cover those
        // passed to QDesktopServices; both end in urls.
        TSURLOpener::setHandler([this](const QUrl& url) { open(url); });
    }
    // Both registrations refer to this object, so they are withdrawn before it goes.
    ~TSURLCatcher() override
    {
        TSURLOpener::setHandler({});
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// A fresh machine: no user defaults, no general settings, no support folders.
inline void resetAppState()
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setPersistentDomain({});
    TSAppDelegate::registerStandardDefaults();
    auto& general = TSGeneralDataController::sharedController();
    // The data file and its backup both go before the reload, which could otherwise read old
    // settings back in.
    QFile::remove(general.dataPath());
    QFile::remove(general.backupPath());
    general.reloadForTesting();
    QDir(TSPaths::dataHome()).removeRecursively();
}

// Closes every open document without asking.
inline void closeAllDocuments()
{
    auto& controller = TivDocumentController::sharedDocumentController();
    // Walks a copy of the list, so removing documents from the controller can't disturb the loop.
    for (const auto& document : std::vector(controller.documents()))
        controller.removeDocument(document);
}

// A file that can't be opened gives an empty array, the same result as an empty file.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
