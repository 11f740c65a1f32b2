#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"

// The sport screens' alerts and panels, answered as a user who takes the
// first button and chooses no file: what the walks over every control use.
class CancellingSportsDialogs : public SportsSettingsDialogs {
public:
    int runAlert(const QString&, const QString&, const QStringList&) override { return 0; }
    void presentError(const TSError&) override {}
    void beginOpenPanel(const QString&, const QStringList&, std::function<void(const QString&)> completion,
                        QWidget*) override
    {
        completion(QString());
    }
    QString runSavePanel(const QString&, const QString&, QWidget*) override { return QString(); }
};

// A fresh machine whose user has agreed to the licence, with the sport
// screens' alerts answered as above: where the walks over every view start.
class TSWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        SportsSettingsDialogs::setShared(&sportsDialogs);
    }
    void TearDown() override { SportsSettingsDialogs::setShared(nullptr); }

    ScriptedDialogs dialogs;
    CancellingSportsDialogs sportsDialogs;
};
