// Failures that used to reach only the log, met the way an operator meets
// them: a scoreboard bundle that was moved or deleted, a browser or file
// manager that does not start, and the output's Next and Previous Background
// with nothing they could show. Each is told in the window that was used.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSAtomicFile.h"
#include "TSDialogTestSupport.h"
#include "TSMediaCue.h"
#include "TSOutputRecorderWindowController.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSTestSupport.h"
#include "TSURLOpener.h"
#include "TivMediaBinController.h"
#include "TivWindow.h"

using TSTestSupport::waitUntil;

namespace {

// Answers the next message box run modally with the button of that title,
// from inside its event loop, and keeps what it said.
class TSModalAlertAnswer {
public:
    explicit TSModalAlertAnswer(QString button) : m_button(std::move(button))
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == m_button) {
                    m_poll.stop();
                    text = box->text();
                    informativeText = box->informativeText();
                    b->click();
                    return;
                }
        });
        m_poll.start();
    }
    QString text;
    QString informativeText;

private:
    QString m_button;
    QTimer m_poll;
};

class TSOperatorMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    }
    static QString bundle() { return TSGeneralDataController::sharedController().generalSettings()->userDataPath(); }
};

// An opener that fails as Debian's xdg-open does when the browser refuses to
// run as root, and notes what it was asked to open.
class TSFailingOpener {
public:
    TSFailingOpener()
    {
        m_path = qgetenv("PATH");
        const QString script = m_folder.filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/asked\"\n"
                   "echo '[1227/101010.1:ERROR:zygote_host_impl_linux.cc(100)] Running as root without --no-sandbox is "
                   "not supported. See https://crbug.com/638180.' >&2\nexit 4\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_path);
    }
    ~TSFailingOpener() { qputenv("PATH", m_path); }
    QStringList asked() const
    {
        return QString::fromLocal8Bit(readAll(m_folder.filePath(QStringLiteral("asked")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};

// The visible menu of the menu bar's item with that title, opened with a
// click as the operator opens it.
QMenu* openMenu(QMenuBar* bar, const QString& title)
{
    for (QAction* a : bar->actions())
        if (a->menu() && a->text().remove(QLatin1Char('&')) == title) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
            return waitUntil([&] { return a->menu()->isVisible(); }) ? a->menu() : nullptr;
        }
    return nullptr;
}


// The bundle the program worked in is gone at the next start: moved (opened
// where it is now), or the program's own bundle deleted (a new one made
// where the operator says). Nothing is made again at the old place.
TEST_F(TSOperatorMessagesTest, AMissingBundleIsToldAtStartAndOpenedOrMadeWhereTheOperatorSays)
{
    const QString moved = TSPaths::dataHome() + QStringLiteral("/Moved/Home.tivsb");
    const QString fresh = TSPaths::dataHome() + QStringLiteral("/Games/Fresh.tivsb");
    const struct {
        const char* name;
        bool ownBundle;
        QString button;
        QString chosen;
        bool sportOpens;
    } rows[] = {
        {"moved", false, QStringLiteral("Open Scoreboard\u2026"), moved, true},
        {"deleted", true, QStringLiteral("New Scoreboard\u2026"), fresh, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        QString gone;
        if (!row.ownBundle) {
            // A bundle of an earlier run: the program's first look at the
            // zones is at the start where it is gone.
            gone = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
            ASSERT_TRUE(TSTestSupport::writeFile(gone + QStringLiteral("/_lastSportsMode"), "5"));
            TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(gone);
        } else {
            ScriptedDialogs dialogs;
            TSAppDelegate delegate(&dialogs);
            ASSERT_TRUE(delegate.applicationWillFinishLaunching());
            gone = TSAppDelegate::defaultUserDataPath();
            EXPECT_EQ(bundle(), gone);
            EXPECT_TRUE(QFileInfo(gone).isDir()) << "a fresh profile's bundle is made at once";
            delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"))->click();
            ASSERT_TRUE(delegate.sportViewController());
            EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join(QLatin1Char('|')).toStdString();
            delegate.applicationWillTerminate();
        }
        if (row.ownBundle) {
            ASSERT_TRUE(QDir(gone).removeRecursively());
        } else {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(moved).absolutePath()));
            ASSERT_TRUE(QDir().rename(gone, moved));
        }

        // The next start, with the program's own alert and panels.
        TSModalAlertAnswer answer(row.button);
        TSDialogTestSupport::answerNextFileDialog(row.chosen);
        TSAppDelegate delegate;
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        EXPECT_EQ(answer.text, QStringLiteral("The scoreboard bundle could not be found."));
        EXPECT_TRUE(answer.informativeText.contains(gone)) << answer.informativeText.toStdString();
        EXPECT_EQ(bundle(), row.chosen);
        EXPECT_FALSE(QFileInfo::exists(gone)) << "made again without a word: "
                                              << QDir(gone).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(TSAppDelegate::defaultUserDataPath()) && !row.ownBundle);
        EXPECT_EQ(bool(delegate.sportViewController()), row.sportOpens);
        // No save went to the missing bundle, none failed, and the window says none did.
        QStringList failed;
        const QMap<QString, QString> failures = TSAtomicFile::failedSaves();
        for (auto it = failures.cbegin(); it != failures.cend(); ++it)
            if (it.key().startsWith(gone) || it.key().startsWith(row.chosen))
                failed << it.key() + QStringLiteral(": ") + it.value();
        EXPECT_TRUE(failed.isEmpty()) << failed.join(QLatin1Char('|')).toStdString();
        if (row.sportOpens) {
            EXPECT_TRUE(QFileInfo(row.chosen + QStringLiteral("/ZoneData.xml")).isFile()) << "the zones are kept in the opened bundle";
            QApplication::sendPostedEvents();
            const auto* status = delegate.window()->findChild<QLabel*>(QStringLiteral("saveStatusLabel"));
            ASSERT_TRUE(status);
            EXPECT_TRUE(status->isHidden() || status->text().isEmpty()) << status->text().toStdString();
        }
        if (!row.sportOpens) {
            EXPECT_TRUE(QFileInfo(fresh).isDir());
            EXPECT_TRUE(delegate.sportSelectorWindow() && delegate.sportSelectorWindow()->isVisible());
        }
        delegate.applicationWillTerminate();
    }
}

// Help > User Guide, Support and Submit a Ticket, and the recorder's Show,
// with a browser that refuses to start: each says so in its window, with
// the browser's own words and the address to open by hand.
TEST_F(TSOperatorMessagesTest, ABrowserThatDoesNotStartIsToldInTheWindowThatAskedForIt)
{
    const QString game = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(game + QStringLiteral("/_lastSportsMode"), "5"));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(game);
    const QString recording = TSPaths::dataHome() + QStringLiteral("/Recordings/Final.mov");
    ASSERT_TRUE(TSTestSupport::writeFile(recording, "not a movie"));
    TSFailingOpener opener;
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.sportViewController());
    delegate.window()->show();

    struct Row {
        const char* control;
        std::function<QWidget*()> use; // returns the window that was used
        QString address;
    };
    auto helpItem = [&](const char* name) {
        return [&delegate, name]() -> QWidget* {
            for (QAction* top : delegate.window()->menuBar()->actions())
                if (top->menu())
                    if (QAction* item = top->menu()->findChild<QAction*>(QString::fromLatin1(name)))
                        item->trigger();
            return delegate.window();
        };
    };
    const Row rows[] = {
        {"User Guide", helpItem("openUserManual"), QStringLiteral("https://www.tessmoor.com/downloads/ScoreboardUserGuide.pdf")},
        {"Support", helpItem("openSupportPage"), QStringLiteral("https://support.tessmoor.com")},
        {"Submit a Ticket", helpItem("openTicketSubmissionPage"), QStringLiteral("https://support.tessmoor.com/index.php?/Tickets/Submit")},
        {"recorder's Show",
         [&]() -> QWidget* {
             QAction* recorder = nullptr;
             for (QAction* top : delegate.window()->menuBar()->actions())
                 if (top->menu() && !recorder)
                     recorder = top->menu()->findChild<QAction*>(QStringLiteral("openOutputRecorder"));
             recorder->trigger();
             TSOutputRecorderWindowController* window = delegate.outputRecorder();
             auto* path = window->findChild<QLineEdit*>(QStringLiteral("pathField"));
             path->setFocus();
             path->selectAll();
             QTest::keyClicks(path, recording);
             auto* show = window->findChild<QPushButton*>(QStringLiteral("viewInFinder"));
             EXPECT_TRUE(show->isEnabled());
             QTest::mouseClick(show, Qt::LeftButton);
             return window;
         },
         QFileInfo(recording).absolutePath()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        QWidget* used = row.use();
        ASSERT_TRUE(waitUntil([] { return TSURLOpener::visibleAlert() != nullptr; }, 10000)) << "nothing on screen";
        QMessageBox* alert = TSURLOpener::visibleAlert();
        EXPECT_EQ(alert->parentWidget(), used->window());
        const bool folder = QString::fromLatin1(row.control).contains(QLatin1String("Show"));
        EXPECT_EQ(alert->text(), folder ? QStringLiteral("The file manager could not be started.")
                                        : QStringLiteral("The browser could not be started."));
        EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("Running as root without --no-sandbox")))
            << alert->informativeText().toStdString();
        EXPECT_TRUE(alert->informativeText().contains(row.address)) << alert->informativeText().toStdString();
        EXPECT_EQ(opener.asked().value(opener.asked().size() - 1), row.address);
        alert->close();
        ASSERT_TRUE(waitUntil([] { return !TSURLOpener::visibleAlert(); }));
    }
    delegate.applicationWillTerminate();
}

// Output > Next and Previous Background say in the menu why they would show
// nothing: an empty playlist, nothing played yet, no zone for the item.
TEST_F(TSOperatorMessagesTest, NextAndPreviousBackgroundSayWhyTheyCannotShowAnything)
{
    const QString game = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(game + QStringLiteral("/_lastSportsMode"), "5"));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(game);
    const QString picture = TSPaths::dataHome() + QStringLiteral("/red.png");
    QImage image(64, 36, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.sportViewController());
    delegate.window()->show();
    TivMediaBinController* bin = delegate.mediaBinController();
    QMenuBar* bar = delegate.window()->menuBar();
    auto item = [&](QMenu* menu, const char* name) {
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    struct Look {
        bool next;
        QString nextTip;
        bool previous;
        QString previousTip;
    };
    auto check = [&](const Look& look) {
        QMenu* output = openMenu(bar, QStringLiteral("Output"));
        ASSERT_TRUE(output);
        QAction* next = item(output, "goToNextBackground");
        QAction* previous = item(output, "goToPreviousBackground");
        ASSERT_TRUE(next && previous);
        EXPECT_EQ(next->isEnabled(), look.next);
        EXPECT_TRUE(next->toolTip().startsWith(look.nextTip)) << next->toolTip().toStdString();
        EXPECT_EQ(previous->isEnabled(), look.previous);
        EXPECT_TRUE(previous->toolTip().startsWith(look.previousTip)) << previous->toolTip().toStdString();
        QTest::keyClick(output, Qt::Key_Escape);
        waitUntil([&] { return !output->isVisible(); });
    };
    const QString empty = QStringLiteral("The media bin's playlist has nothing to play.");
    ASSERT_NO_FATAL_FAILURE(check({false, empty, false, empty}));

    // A playlist with a picture and no zone of the output for it.
    auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Pictures"), {TSMediaCue::initWithFilePath(picture)});
    bin->playlistDoc()->rootNode()->addChild(playlist);
    bin->reloadOutline(false);
    bin->outlineSelectRow(bin->outlineRowForItem(playlist.get()), false);
    bin->outlineViewAction(nullptr);
    ASSERT_EQ(bin->selectedPlaylistNode(), playlist);
    ASSERT_NO_FATAL_FAILURE(check({false, QStringLiteral("The media bin's playlist has no zone of the output"), false,
                                   QStringLiteral("Nothing of the media bin's playlist has played yet.")}));
    delegate.applicationWillTerminate();
}

} // namespace
