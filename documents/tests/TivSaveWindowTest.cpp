/*
 * Tests the modal window that asks about unsaved documents, and the reopening of autosaved ones,
 * against the shared document controller. That controller outlives a single test, so the fixture
 * keeps a list of the documents it registers and removes them on teardown. The window blocks
 * inside its modal call, so a callback queued beforehand inspects it and presses a button from
 * within the running event loop. Documents are real files in a temporary directory, which lets a
 * test read back what a save wrote.
 */
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TivDocumentController.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class TivSaveWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Documents left in the shared controller would still be registered when the next test
        // counts its rows.
        for (const auto& document : made)
            controller.removeDocument(document);
    }
    // A playlist document in its own file; edited when asked.
    std::shared_ptr<TSPlaylistDocument> document(const QString& name, bool edited)
    {
        auto doc = TSPlaylistDocument::makeDocument();
        TSError error;
        // Saved before the edit, so the file holds the old display name and a later save is needed
        // to put the new one on disk.
        EXPECT_TRUE(doc->saveToURL(dir.filePath(name), TSPlaylistDocumentType, &error));
        if (edited) {
            doc->rootNode()->setDisplayName(name);
            doc->updateChangeCount(TSDocumentChangeType::ChangeDone);
        }
        controller.addDocument(doc);
        made.push_back(doc);
        return doc;
    }
    // Runs the window; while it is up, act looks at it and presses a button.
    int run(const std::function<void(QDialog*)>& act)
    {
        // Queued first, because the modal call does not return until the window closes; the zero
        // timer fires once an event loop runs. The act callback must end the window, or run would
        // not return.
        QTimer::singleShot(0, [this, act] {
            QDialog* window = controller.saveWindow();
            ASSERT_TRUE(window && window->isVisible());
            act(window);
        });
        return controller.runSaveWindowModal();
    }

    QTemporaryDir dir;
    TivDocumentController& controller = TivDocumentController::sharedDocumentController();
    std::vector<std::shared_ptr<TSDocument>> made;
};

QStringList listed(TivDocumentController& controller)
{
    // Reads the first column through the table's own model, so names come back as shown and in row
    // order.
    QStringList names;
    QTableView* table = controller.saveTableView();
    for (int row = 0; row < table->model()->rowCount(); ++row)
        names.append(table->model()->index(row, 0).data().toString());
    return names;
}

TEST_F(TivSaveWindowTest, ListsOnlyUnsavedDocumentsAndEndsByItsButtons)
{
    // Edits pending in documents from elsewhere would add rows to the list. The loop walks a copy,
    // so it does not depend on the controller's own list while change counts are altered.
    for (const auto& open : std::vector(controller.documents()))
        if (open->isDocumentEdited())
            open->updateChangeCount(TSDocumentChangeType::ChangeCleared);
    auto first = document(QStringLiteral("First.tiv6pl"), true);
    auto clean = document(QStringLiteral("Clean.tiv6pl"), false);
    auto second = document(QStringLiteral("Second.tiv6pl"), true);

    struct Case {
        const char* button;
        int response;
        bool saved;
    };
    // The order matters: Cancel and Don't Save leave both documents edited, so the same pair
    // serves the next case. Save All clears them and therefore comes last.
    const Case cases[] = {
        {"saveWindowCancelButton", TivDocumentController::SaveWindowAbortResponse, false},
        {"saveWindowDontSaveButton", TivDocumentController::SaveWindowStopResponse, false},
        {"saveWindowSaveAllButton", TivDocumentController::SaveWindowStopResponse, true},
    };
    for (const Case& c : cases) {
        // Adds the button's name to a failure, since the three cases share the same checks.
        SCOPED_TRACE(c.button);
        QStringList shown;
        const int response = run([&](QDialog* window) {
            shown = listed(controller);
            auto* button = window->findChild<QPushButton*>(QString::fromLatin1(c.button));
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(shown, (QStringList{QStringLiteral("First.tiv6pl"), QStringLiteral("Second.tiv6pl")}));
        EXPECT_EQ(first->isDocumentEdited(), !c.saved);
        EXPECT_EQ(second->isDocumentEdited(), !c.saved);
    }
    EXPECT_TRUE(QFile(dir.filePath(QStringLiteral("Second.tiv6pl"))).open(QIODevice::ReadOnly));
    auto reread = TSPlaylistDocument::makeDocument();
    TSError error;
    // The display name was set after the first save, so finding it in a newly read document shows
    // that Save All wrote the file again.
    ASSERT_TRUE(reread->readFromURL(dir.filePath(QStringLiteral("Second.tiv6pl")), TSPlaylistDocumentType, &error));
    EXPECT_EQ(reread->rootNode()->displayName(), QStringLiteral("Second.tiv6pl"));

    // Escape is Cancel; another table has no rows.
    first->updateChangeCount(TSDocumentChangeType::ChangeDone);
    EXPECT_EQ(run([](QDialog* window) { QTest::keyClick(window, Qt::Key_Escape); }), TivDocumentController::SaveWindowAbortResponse);
    QTableView other;
    EXPECT_EQ(controller.numberOfRowsInTableView(&other), 0);
    EXPECT_FALSE(controller.tableViewObjectValue(&other, QStringLiteral("fileName"), 0).isValid());
    EXPECT_FALSE(controller.tableViewObjectValue(controller.saveTableView(), QStringLiteral("other"), 0).isValid());
    // Second is still clean after Save All and First was marked edited again, so one row is
    // expected.
    EXPECT_EQ(controller.numberOfRowsInTableView(controller.saveTableView()), 1);
}

TEST_F(TivSaveWindowTest, ReopeningRestoresOnlyTitledDocuments)
{
    bool called = false;
    controller.reopenDocumentForURL(QString(), dir.filePath(QStringLiteral("x.tiv6pl")), false,
                                    [&](std::shared_ptr<TSDocument>, bool, const TSError&) { called = true; });
    EXPECT_FALSE(called);

    // The autosaved contents come back as the document of its own file, with edits pending.
    auto autosaved = TSPlaylistDocument::makeDocument();
    autosaved->rootNode()->setDisplayName(QStringLiteral("autosaved"));
    TSError error;
    // The autosave has its own path and the test itself writes nothing to Library.tiv6pl, so the
    // display name checked below must come from the autosaved contents.
    ASSERT_TRUE(autosaved->writeToURL(dir.filePath(QStringLiteral("autosave.tiv6pl")), TSPlaylistDocumentType, &error));
    const QString path = dir.filePath(QStringLiteral("Library.tiv6pl"));
    std::shared_ptr<TSDocument> reopened;
    // Starts as the opposite of what the first call should report.
    bool wasOpen = true;
    controller.reopenDocumentForURL(path, dir.filePath(QStringLiteral("autosave.tiv6pl")), false,
                                    [&](std::shared_ptr<TSDocument> doc, bool alreadyOpen, const TSError&) {
                                        reopened = doc;
                                        wasOpen = alreadyOpen;
                                    });
    ASSERT_TRUE(reopened);
    // Reopening registers the document with the controller, so it joins the list that TearDown
    // removes.
    made.push_back(reopened);
    EXPECT_FALSE(wasOpen);
    EXPECT_EQ(reopened->fileURL(), path);
    EXPECT_TRUE(reopened->isDocumentEdited());
    EXPECT_EQ(std::dynamic_pointer_cast<TSPlaylistDocument>(reopened)->rootNode()->displayName(), QStringLiteral("autosaved"));
    EXPECT_EQ(controller.documentForURL(path), reopened);

    // Asked again: the open one.
    controller.reopenDocumentForURL(path, dir.filePath(QStringLiteral("autosave.tiv6pl")), false,
                                    [&](std::shared_ptr<TSDocument> doc, bool alreadyOpen, const TSError&) {
                                        EXPECT_EQ(doc, reopened);
                                        wasOpen = alreadyOpen;
                                    });
    // The first call left this false, so true also shows that the second callback ran.
    EXPECT_TRUE(wasOpen);
    controller.revertDocumentToSaved();
    EXPECT_TRUE(reopened->isDocumentEdited());
}

} // namespace
