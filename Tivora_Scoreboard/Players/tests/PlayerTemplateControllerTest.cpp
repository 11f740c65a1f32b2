/*
 * Covers how the template controller obtains its document for a given path. Opening installs the
 * bundled default when the file is missing, loads the file when it is there, and replaces a file
 * it cannot read after putting that one aside. Creating makes a new document with one slide laid
 * out for a player card. Both need a path first.
 */
#include "PlayersTestSupport.h"

#include "PlayerCue.h"
#include "TSBundle.h"
#include "TSImageElement.h"
#include "TSPresentationDocument.h"
#include "TSTestSupport.h"

#include <QFileInfo>

TEST_F(PlayersTest, FirstRunInstallsThePlayerProfilesTemplate)
{
    const QString resource = PlayerTemplateController::defaultTemplatePath();
    ASSERT_FALSE(resource.isEmpty());
    PlayerTemplateController controller;
    // The cue belongs to the controller and ends up on the same document, as checked below.
    controller.playerCue().setSportMode(TSSportMode::WaterPolo);
    const QString file = path(QStringLiteral("WaterPoloTemplates.tiv6"));
    controller.setDocumentFilePath(file);
    controller.openDocument();
    // Byte for byte the same, so the default is installed as it is and not written anew through
    // the document.
    EXPECT_EQ(TSTestSupport::readFile(file), TSTestSupport::readFile(resource));
    ASSERT_TRUE(controller.document());
    EXPECT_EQ(controller.playerCue().document(), controller.document());
    EXPECT_EQ(controller.document()->fileURL(), file);
    EXPECT_FALSE(controller.document()->allSlides().isEmpty());
}

TEST_F(PlayersTest, AnExistingTemplateFileIsOpenedNotReplaced)
{
    const QString file = path(QStringLiteral("SoccerTemplates.tiv6"));
    {
        PlayerTemplateController first;
        first.setDocumentFilePath(file);
        first.createDocument();
        ASSERT_TRUE(first.document());
        ASSERT_TRUE(first.document()->saveDocument());
        // The first document is saved and then taken out of the shared controller, and the block
        // ends its controller as well. The second one therefore has to get its slides from the
        // file.
        TSDocumentController::sharedDocumentController().removeDocument(first.document());
    }
    const QByteArray saved = TSTestSupport::readFile(file);
    PlayerTemplateController second;
    second.setDocumentFilePath(file);
    second.openDocument();
    ASSERT_TRUE(second.document());
    EXPECT_EQ(second.document()->allSlides().size(), 1);
    // Opening alone must not rewrite the file.
    EXPECT_EQ(TSTestSupport::readFile(file), saved);
}

TEST_F(PlayersTest, ANewTemplateDocumentHasOneCardSlide)
{
    PlayerTemplateController controller;
    const QString file = path(QStringLiteral("HockeyTemplates.tiv6"));
    controller.setDocumentFilePath(file);
    controller.createDocument();
    ASSERT_TRUE(controller.document());
    EXPECT_TRUE(QFileInfo::exists(file));
    const auto slides = controller.document()->allSlides();
    ASSERT_EQ(slides.size(), 1);
    ASSERT_EQ(slides.first()->displayElements().size(), 1);
    auto image = std::dynamic_pointer_cast<TSImageElement>(slides.first()->displayElements().first());
    ASSERT_TRUE(image);
    // The element's name equals the key of the player's photo path, which ties the picture on the
    // card to that field.
    EXPECT_EQ(image->storedDisplayName(), QStringLiteral("photo_file_path"));
    EXPECT_EQ(image->bounds(), QRectF(50, 40, 160, 160));
}

TEST_F(PlayersTest, AnUnreadableTemplateFileIsSetAside)
{
    const QString file = path(QStringLiteral("TennisTemplates.tiv6"));
    ASSERT_TRUE(TSTestSupport::writeFile(file, "garbage"));
    PlayerTemplateController controller;
    controller.setDocumentFilePath(file);
    controller.openDocument();
    ASSERT_TRUE(controller.document());
    EXPECT_EQ(controller.document()->allSlides().size(), 1);
    // The old bytes survive under a new name while a one-slide document takes the original place,
    // so a damaged file is not lost.
    EXPECT_EQ(TSTestSupport::readFile(file + QStringLiteral(".unreadable")), QByteArray("garbage"));
}

TEST_F(PlayersTest, WithoutAPathNothingOpens)
{
    // Neither call may invent a location; both leave the document null.
    PlayerTemplateController controller;
    controller.openDocument();
    EXPECT_FALSE(controller.document());
    controller.createDocument();
    EXPECT_FALSE(controller.document());
}
