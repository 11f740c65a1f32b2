#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "SportViewController.h"
#include "SportsDocumentCue.h"
#include "TSBackgroundFileWriter.h"
#include "TSXMLDocument.h"

// One sport's screen alone on a scoreboard bundle in a temporary folder.
template <typename Screen, TSSportMode Mode>
class SportScreenOnBundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bundle.isValid());
        const QString path = bundle.path();
        SportViewController::setGeneralSettingsProvider([path] {
            TSSportGeneralSettings settings;
            settings.userDataPath = path;
            return settings;
        });
        open();
    }
    void TearDown() override
    {
        screen.reset();
        SportViewController::setGeneralSettingsProvider({});
    }
    // A new screen on the bundle's files (the one before is gone first).
    virtual void open()
    {
        screen.reset();
        screen = std::make_unique<Screen>(SportsDocumentCue::cueForSportMode(Mode));
    }
    QString file(const QString& name) const { return bundle.path() + QLatin1Char('/') + name; }
    // Removes the bundle's file once the saves still waiting for it are
    // written (they are written off the main thread): whether it is there
    // again then says whether what came after saved it.
    bool removeSaved(const QString& name) const
    {
        TSBackgroundFileWriter::shared().flushFile(file(name));
        return QFile::remove(file(name));
    }
    // The card as the bundle's file holds it, or null.
    template <typename Card>
    std::shared_ptr<Card> savedCard(const QString& name) const
    {
        const TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(file(name));
        return document.isNull() ? nullptr : Card::initWithTSXMLNode(document.rootElement());
    }

    QTemporaryDir bundle;
    std::unique_ptr<Screen> screen;
};
