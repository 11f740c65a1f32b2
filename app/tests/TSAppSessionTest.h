#pragma once

#include <gtest/gtest.h>

#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSQuietSportsDialogs.h"

// A fresh installation whose licence is agreed, with scripted alerts and
// quiet sport-settings questions; every document closed before and after.
class TSAppSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        closeAllDocuments();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        SportsSettingsDialogs::setShared(&sportsDialogs);
    }
    void TearDown() override
    {
        SportsSettingsDialogs::setShared(nullptr);
        closeAllDocuments();
    }

    ScriptedDialogs dialogs;
    TSQuietSportsDialogs sportsDialogs;
};
