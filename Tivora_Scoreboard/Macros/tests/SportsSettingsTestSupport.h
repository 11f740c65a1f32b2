/*
 * Lets tests answer alerts and file panels without anyone at the screen. The fixture installs its
 * recording object as the shared dialogs before the test body and clears it afterwards; a test
 * queues answers, runs the code it checks, then reads what was asked.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "SportsSettingsDialogs.h"
#include "TSError.h"

// Alerts and panels answered from the test: the answers are queued, every
// question is recorded.
class RecordingDialogs : public SportsSettingsDialogs {
public:
    struct Alert {
        QString message;
        QString informativeText;
        QStringList buttons;
    };
    int runAlert(const QString& message, const QString& informativeText, const QStringList& buttons) override
    {
        alerts.push_back({message, informativeText, buttons});
        // Answers leave the queue from the front: with 1 and 0 queued, the first alert gets 1, the
        // second 0, and a third falls back to 0.
        return alertAnswers.isEmpty() ? 0 : alertAnswers.takeFirst();
    }
    void presentError(const TSError& error) override { errors.push_back(error); }
    void beginOpenPanel(const QString& directory, const QStringList& extensions,
                        std::function<void(const QString&)> completion, QWidget*) override
    {
        openDirectories << directory;
        openExtensions << extensions;
        // The completion runs before this call returns, so a test can check its effect on the next
        // line. An empty queue passes a null string.
        completion(openAnswers.isEmpty() ? QString() : openAnswers.takeFirst());
    }
    QString runSavePanel(const QString& path, const QString&, QWidget*) override
    {
        savePaths << path;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }

    QList<int> alertAnswers;
    QStringList openAnswers;
    QStringList saveAnswers;
    std::vector<Alert> alerts;
    std::vector<TSError> errors;
    QStringList openDirectories;
    QList<QStringList> openExtensions;
    QStringList savePaths;
};

// Puts the recording dialogs in place for the test's lifetime.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here leaves SetUp before the dialogs are installed and skips the test body.
        ASSERT_TRUE(bundle.isValid());
        SportsSettingsDialogs::setShared(&dialogs);
    }
    // The dialogs object is a member and dies with the fixture, so the shared pointer must be
    // cleared first.
    void TearDown() override { SportsSettingsDialogs::setShared(nullptr); }

    QString file(const QString& name) const { return bundle.path() + QLatin1Char('/') + name; }
    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened and an empty one both come back as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir bundle;
    RecordingDialogs dialogs;
};
