#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSQuietSportsDialogs.h"

// A fresh machine whose user has agreed to the licence, with the sport
// screens' alerts answered quietly: where the walks over every view start.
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
    TSQuietSportsDialogs sportsDialogs;
};
