#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "TSGeneralDataController.h"
#include "TSBackgroundFileWriter.h"
#include "TSGeneralSettings.h"
#include "BasketballSportViewController.h"
#include "SportsDocumentCue.h"
#include "TSBasketballScoreCard.h"
#include "TSUserDefaults.h"
#include "TSXMLDocument.h"

// A basketball screen on a scoreboard bundle in a temporary folder.
class BasketballScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bundle.isValid());
        const QString path = bundle.path();
        // The screens read the shared general settings, as in the program.
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(path);
        screen = std::make_unique<BasketballSportViewController>(SportsDocumentCue::cueForSportMode(TSSportMode::Basketball));
        card = screen->basketballScoreCard();
        ASSERT_TRUE(card);
    }
    void TearDown() override
    {
        screen.reset();
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(QString());
    }
    QString cardFile() const { return bundle.path() + QStringLiteral("/BasketballScoreCard.xml"); }
    // Removes the card's file once the saves before are written.
    void removeCardFile() const
    {
        TSBackgroundFileWriter::shared().flush();
        QFile::remove(cardFile());
    }
    bool cardFileExists() const
    {
        TSBackgroundFileWriter::shared().flush(); // the card is written off the main thread
        return QFile::exists(cardFile());
    }
    // The card as saved in the bundle, or null.
    std::shared_ptr<TSBasketballScoreCard> savedCard() const
    {
        const TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(cardFile());
        if (document.isNull())
            return nullptr;
        return TSBasketballScoreCard::initWithTSXMLNode(document.rootElement());
    }

    QTemporaryDir bundle;
    std::unique_ptr<BasketballSportViewController> screen;
    std::shared_ptr<TSBasketballScoreCard> card;
};
