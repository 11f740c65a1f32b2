/*
 * Puts the process-wide state that the social code shares into a known condition around each test.
 * SetUp points the general settings at temporary folders, clears the listed defaults and fills the
 * host's callbacks with lambdas that write into the fixture's members, which a test then reads.
 * TearDown resets the host and clears the defaults again. A derived fixture has to call this SetUp
 * before it writes defaults of its own, because the clearing would remove them.
 */
#pragma once

#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSSocialMediaConnection.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A test with its own user-data and media folders, the user defaults this
// subsystem reads reset, and the alerts recorded instead of shown.
class SocialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        userData = m_folder.filePath(QStringLiteral("UserData"));
        media = m_folder.filePath(QStringLiteral("Media"));
        QDir().mkpath(userData);
        QDir().mkpath(media);
        auto settings = TSGeneralDataController::sharedController().generalSettings();
        settings->setUserDataPath(userData);
        settings->setMediaRepositoryPath(media);
        for (const char* key : keys())
            defaults().removeObjectForKey(QString::fromLatin1(key));
        TSSocialMediaHost& host = TSSocialMediaHost::shared();
        host.presentError = [this](const QString& message) { errors << message; };
        host.runAlert = [this](const QString& message, const QString& informative, const QString&) {
            // Title and detail are joined into one string, such as "Search Failed | Error code:
            // 503 ", and the third argument is dropped.
            alerts << message + QStringLiteral(" | ") + informative;
        };
        host.setMainViewType = [this](int type) { mainViewType = type; };
        host.editObject = [this](const std::shared_ptr<TSObject>& object) { edited = object; };
    }
    void TearDown() override
    {
        // The callbacks capture this fixture, so they must be gone before it is destroyed.
        TSSocialMediaHost::shared() = TSSocialMediaHost();
        for (const char* key : keys())
            defaults().removeObjectForKey(QString::fromLatin1(key));
    }
    static std::vector<const char*> keys()
    {
        // A default that a test sets belongs in this list, or its value lives on into the next
        // test of the same process.
        return {"TSHightlightHashtagsUsers", "TSTwitterMediaTemplateSelectionIndex", "TSSocialMediaSelectedTemplateIndex",
                "TSSocialMediaSelectedTemplateIndex_Twitter", "TSSocialMediaTransitionObject", "TS_Twitter_Max_Results",
                "TS_Twitter_IgnoreRetweets", "TS_Twitter_IgnoreLinks", "TS_Twitter_IncludeHistoricalSearch",
                "TSSocialMediaAutoApproveResults", "TSSocialMediaLoopDelay", "TSSocialMediaAutoRemoveOnShow",
                "TSSocialMediaUsesMultiPost", "TSSocialMediaShouldSaveApprovedItemsKey", "TSNumberOfApprovedItems",
                "TwitterUserName", "TSTwitterAPIHost", "TSTwitterStreamHost", "TSTwitterCallbackURL",
                "TSTwitterConsumerKey", "TSTwitterConsumerSecret", "TSSocialMediaReachabilityHost", "TivAppSupport"};
    }
    static TSUserDefaults& defaults() { return TSUserDefaults::standardUserDefaults(); }
    QString path(const QString& name) const { return m_folder.filePath(name); }

    QString userData;
    QString media;
    QStringList errors;
    QStringList alerts;
    // Stays at -100 until the host's setMainViewType callback runs.
    int mainViewType = -100;
    std::shared_ptr<TSObject> edited;

private:
    QTemporaryDir m_folder;
};
