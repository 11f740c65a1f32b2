/*
 * Stands in for the two outer ends of the players module in tests, the live data source and the
 * card output. Both doubles append a short text to a list for the calls they record, so a test can
 * compare what happened, and in which order, as plain strings. The fixture installs its output as
 * the shared one before the test body runs and withdraws it in TearDown, along with the documents
 * still registered with the document controller.
 */
#pragma once

#include "GameData.h"
#include "PlayerCardOutput.h"
#include "PlayerController.h"
#include "PlayerLiveDataLink.h"
#include "PlayerTemplateController.h"
#include "PlayersDocument.h"
#include "TSDisplaySlide.h"
#include "TSDocumentController.h"
#include "TivDocumentController.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A live data link that tests drive by hand.
class FakeLiveDataLink : public TSObject, public PlayerLiveDataLink {
    TS_OBJECT(FakeLiveDataLink, TSObject)
public:
    // Assigning these fields notifies no one. Observers hear of new data only when
    // lastUpdateDateString changes, so a test sets game first and then calls imported().
    std::shared_ptr<GameData> game;
    std::optional<QUrl> url;
    qint64 type = 1;
    bool enabled = false;
    QStringList calls;

    std::shared_ptr<GameData> gameData() const override { return game; }
    std::optional<QUrl> dataURL() const override { return url; }
    qint64 dataType() const override { return type; }
    bool dataEnabled() const override { return enabled; }
    void setDataEnabled(bool on) override
    {
        enabled = on;
        // The bool is formatted as a number, so the entry reads "enabled 1" or "enabled 0".
        calls << QStringLiteral("enabled %1").arg(on);
    }
    QString lastUpdateDateString() const override { return m_last; }
    void setLastUpdateDateString(const QString& text) { changeValueForKey(QStringLiteral("lastUpdateDateString"), m_last, text); }
    TSObservation observeLastUpdateDateString(std::function<void()> changed) override
    {
        return observe(QStringLiteral("lastUpdateDateString"), TSKeyValueObservingOption::New,
                       [changed](const TSKeyValueChange&) { changed(); });
    }
    void stopPolling() override { calls << QStringLiteral("stop"); }
    void startPolling() override { calls << QStringLiteral("start"); }
    void updateDataURL(const std::optional<QUrl>& newURL) override
    {
        url = newURL;
        // A missing URL is logged as "url " with nothing after the space.
        calls << QStringLiteral("url %1").arg(newURL ? newURL->toString() : QString());
    }
    void updateGamePk(const QString& gamePk) override { calls << QStringLiteral("gamePk %1").arg(gamePk); }
    void reportDataEnabled(bool on) override { calls << QStringLiteral("report %1").arg(on); }

    // Announces an import.
    void imported() { setLastUpdateDateString(m_last + QLatin1Char('+')); }

private:
    static void registerKeys(TSKeyRegistrar<FakeLiveDataLink>& keys)
    {
        keys.key(QStringLiteral("lastUpdateDateString"), &FakeLiveDataLink::lastUpdateDateString,
                 &FakeLiveDataLink::setLastUpdateDateString);
    }
    // Each import adds a plus sign, "Last Update: N/A" becoming "Last Update: N/A+" and then "Last
    // Update: N/A++", so repeated imports still count as changes.
    QString m_last = QStringLiteral("Last Update: N/A");
};

// Records what reaches the output.
class RecordingCardOutput : public PlayerCardOutput {
public:
    QStringList events;
    QList<std::shared_ptr<TSDisplaySlide>> rendered;
    void renderSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer) override
    {
        // Keeps the slide alive for later checks; removeSlide() does not take it out again.
        rendered << slide;
        events << QStringLiteral("render %1 %2").arg(slide->UUID()).arg(layer);
    }
    void removeSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer) override
    {
        events << QStringLiteral("remove %1 %2").arg(slide->UUID()).arg(layer);
    }
    void clearProps() override { events << QStringLiteral("clearProps"); }
    QImage drawSlide(const std::shared_ptr<TSDisplaySlide>&, const QSizeF& size) override
    {
        events << QStringLiteral("draw");
        // The pixels are not initialised, so only the size and format mean anything to a test.
        return QImage(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    }
};

// A temporary scoreboard bundle with the application's document controller.
class PlayersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TivDocumentController::sharedDocumentController();
        ASSERT_TRUE(m_folder.isValid());
        PlayerCardOutput::setShared(&output);
    }
    void TearDown() override
    {
        // The shared output points at a member of this fixture and must be cleared before that
        // member is destroyed.
        PlayerCardOutput::setShared(nullptr);
        TSDocumentController& controller = TSDocumentController::sharedDocumentController();
        // A copy of the list, because removeDocument() changes the controller's own while the loop
        // runs.
        const auto documents = controller.documents();
        for (const auto& document : documents)
            controller.removeDocument(document);
    }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // Ends the undo group of the current event, as the event loop does.
    static void endEvent() { QCoreApplication::processEvents(); }

    RecordingCardOutput output;

private:
    QTemporaryDir m_folder;
};
