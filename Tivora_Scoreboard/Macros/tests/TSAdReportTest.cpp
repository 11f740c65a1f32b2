/*
 * Checks the advertisement report from the log text to the window. Log lines, written by hand or
 * by the sport screen itself, are read into a tree of days, files and plays; the tests then
 * compare its counts and durations, the text exported from it, and the rows the window shows and
 * prints. The fixture's temporary folder holds the logs and the output. Tests that open a modal
 * dialog start a timer first, which closes the dialog while the call under test is still waiting
 * in it.
 */
#include <gtest/gtest.h>

#include "AdvertisementWindowController.h"
#include "SportViewController.h"
#include "TSAdReport.h"
#include "TSTestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <limits>

namespace {

class AdReportTest : public ::testing::Test {
protected:
    // The path is the same for each call, so a test works with one log at a time and must read a
    // report before it writes the next log. The write is checked with EXPECT because an ASSERT may
    // not be used in a function that returns a value.
    QString log(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("BasketballAd.log"));
        EXPECT_TRUE(TSTestSupport::writeFile(path, text));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(AdReportTest, OneFileShownThreeTimesOnADay)
{
    const auto top = TSAdReport::reportFromFile(log("2024-05-04 07:15:02 PM,/ads/A.png,7.5\n"
                                                    "2024-05-04 07:15:09 PM,/ads/A.png,7.5\n"
                                                    "2024-05-04 07:15:17 PM,/ads/A.png,7.5\n"));
    ASSERT_EQ(top->count(), 1);
    const auto day = top->children().first();
    // The day nodes answer true to isRoot; the top node that holds them answers false, as the last
    // check of this test shows.
    EXPECT_TRUE(day->isRoot());
    EXPECT_EQ(day->title(), QStringLiteral("2024-05-04"));
    ASSERT_EQ(day->count(), 1);
    const auto file = day->children().first();
    EXPECT_EQ(file->title(), QStringLiteral("/ads/A.png"));
    EXPECT_EQ(file->titleString(), QStringLiteral("A.png"));
    EXPECT_EQ(file->impressionString(), QStringLiteral("3"));
    // Fractions are dropped per play, before adding: three plays of 7.5 count 7 each and give 21
    // seconds. Adding first would give 22.5 and show 0:00:22.
    EXPECT_EQ(file->durationString(), QStringLiteral("0:00:21"));
    EXPECT_EQ(day->impressionString(), QStringLiteral("3"));
    EXPECT_EQ(day->durationString(), QStringLiteral("0:00:21"));
    ASSERT_EQ(file->count(), 3);
    EXPECT_EQ(file->children().at(1)->title(), QStringLiteral("07:15:09 PM"));
    EXPECT_TRUE(file->children().at(1)->leaf());
    // A play has no nodes below it, and its own impression count is 0 rather than 1; the 3 appears
    // on the file and the day.
    EXPECT_EQ(file->children().at(1)->impressionString(), QStringLiteral("0"));
    // The top node counts its day as well as the plays.
    EXPECT_EQ(top->numberOfChildren(), 4);
    EXPECT_FALSE(top->isRoot());
}

TEST_F(AdReportTest, TwoDaysGiveTwoDayNodesAndATotalLineEachInTheExport)
{
    // The plays of A.png are separated by one of b.png, yet they must end up under one file node.
    // The same b.png on the next day gets a node of its own there.
    const auto top = TSAdReport::reportFromFile(log("2024-05-04 07:15:02 PM,/ads/A.png,10.0\n"
                                                    "2024-05-04 07:15:12 PM,/ads/b.png,3725.0\n"
                                                    "2024-05-04 07:17:12 PM,/ads/A.png,10.0\n"
                                                    "2024-05-05 09:00:00 AM,/ads/b.png,45.0\n"));
    ASSERT_EQ(top->count(), 2);
    EXPECT_EQ(top->children().at(0)->count(), 2);
    EXPECT_EQ(top->children().at(1)->count(), 1);
    // Lines end in a bare carriage return, without a line feed. A day row has only its date, and
    // its files follow with an empty first cell. For the first day, 3725 seconds show as 1:02:05,
    // and with the 20 seconds of A.png the total is 3745, or 1:02:25.
    EXPECT_EQ(AdvertisementWindowController::exportText(top->children()),
              QStringLiteral("Date,File,Impressions,Duration\r"
                             "2024-05-04,,,\r"
                             ",/ads/A.png,2,0:00:20\r"
                             ",/ads/b.png,1,1:02:05\r"
                             ",Total,3,1:02:25\r"
                             "2024-05-05,,,\r"
                             ",/ads/b.png,1,0:00:45\r"
                             ",Total,1,0:00:45\r"));
    // No days still give the heading line, and no total.
    EXPECT_EQ(AdvertisementWindowController::exportText({}), QStringLiteral("Date,File,Impressions,Duration\r"));
}

TEST_F(AdReportTest, LinesThatDoNotFitAreSkippedAndABlankLineEndsTheReport)
{
    // A line with too few fields, or with a date but no time, is dropped and reading goes on. A
    // comma inside a path is not recognised as part of it: "/ads/Main, Side.png,10.0" still counts
    // as a play, but of "/ads/Main", and with 0 seconds because the text after that comma is no
    // number. A blank line ends the reading, so the play after it is missing from the count.
    struct Row {
        const char* name;
        QByteArray text;
        qint64 plays;    // below the top node
        qint64 seconds;  // of the first file
        const char* path;
    } rows[] = {
        {"two fields", "2024-05-04 07:15:02 PM,/ads/A.png\n2024-05-04 07:15:03 PM,/ads/B.png,4\n", 1, 4, "/ads/B.png"},
        {"date without time", "2024-05-04,/ads/A.png,4\n", 0, 0, nullptr},
        {"comma in the path", "2024-05-04 07:15:02 PM,/ads/Main, Side.png,10.0\n", 1, 0, "/ads/Main"},
        {"minutes count as seconds", "2024-05-04 07:15:02 PM,/ads/A.png,1.0\n", 1, 1, "/ads/A.png"},
        {"blank line inside", "2024-05-04 07:15:02 PM,/ads/A.png,4\n\n2024-05-04 07:15:09 PM,/ads/A.png,4\n", 1, 4,
         "/ads/A.png"},
        {"no final line feed", "2024-05-04 07:15:02 PM,/ads/A.png,4", 1, 4, "/ads/A.png"},
        {"carriage returns", "2024-05-04 07:15:02 PM,/ads/A.png,4\r\n2024-05-04 07:15:03 PM,/ads/A.png,4\r\n", 2, 8,
         "/ads/A.png"},
    };
    for (const Row& row : rows) {
        const auto top = TSAdReport::reportFromFile(log(row.text));
        qint64 plays = 0;
        // A day's number of children counts plays and leaves out the file nodes: one file played
        // twice adds 2. The top node's own number would also include the days, so the sum is taken
        // a level lower.
        for (const auto& day : top->children())
            plays += day->numberOfChildren();
        EXPECT_EQ(plays, row.plays) << row.name;
        // A row without a path expects no day at all, and asking the empty list for its first node
        // would be invalid.
        if (!row.path)
            continue;
        // Ends the test if the report is empty, since the next statement takes the first day and
        // its first file.
        ASSERT_GE(top->count(), 1) << row.name;
        const auto file = top->children().first()->children().first();
        EXPECT_EQ(file->title(), QString::fromUtf8(row.path)) << row.name;
        EXPECT_EQ(file->duration(), row.seconds) << row.name;
    }
}

TEST_F(AdReportTest, AMissingOrUnreadableLogIsAnEmptyReport)
{
    EXPECT_EQ(TSAdReport::reportFromFile(std::nullopt)->count(), 0);
    EXPECT_EQ(TSAdReport::reportFromFile(dir.filePath(QStringLiteral("none.log")))->count(), 0);
    // The line has the right form, but the bytes ff and fe cannot occur in UTF-8, and the report
    // comes out empty.
    EXPECT_EQ(TSAdReport::reportFromFile(log("2024-05-04 07:15:02 PM,/ads/\xff\xfe.png,4\n"))->count(), 0);
    // A folder exists but cannot be read as a log; it gives an empty report like a missing file.
    EXPECT_EQ(TSAdReport::reportFromFile(dir.path())->count(), 0);
}

TEST_F(AdReportTest, ReadsWhatTheSportScreenLogs)
{
    SportViewController screen;
    // The folders in this path do not exist yet in the fresh temporary folder, so the screen has
    // to create them for the logging below to succeed.
    screen.setAdLogFilePath(dir.filePath(QStringLiteral("Logs/Tessmoor/BasketballAd.log")));
    // 19:15:02 is read back in twelve-hour form, so the play ten seconds later is titled 07:15:12
    // PM.
    const QDateTime evening(QDate(2024, 5, 4), QTime(19, 15, 2));
    ASSERT_TRUE(screen.logAdvertisementPlay(QStringLiteral("/ads/A.png"), 10, evening));
    ASSERT_TRUE(screen.logAdvertisementPlay(QStringLiteral("/ads/A.png"), 7.5f, evening.addSecs(10)));
    ASSERT_TRUE(screen.logAdvertisementPlay(QStringLiteral("/ads/B.png"), 5, evening.addDays(1)));
    const auto top = TSAdReport::reportFromFile(screen.adLogFilePath());
    ASSERT_EQ(top->count(), 2);
    const auto first = top->children().first();
    EXPECT_EQ(first->title(), QStringLiteral("2024-05-04"));
    EXPECT_EQ(first->children().first()->children().at(1)->title(), QStringLiteral("07:15:12 PM"));
    // 10 seconds and 7.5 cut to 7 make 17, the same cutting as for logs written by hand.
    EXPECT_EQ(first->durationString(), QStringLiteral("0:00:17"));
    EXPECT_EQ(top->children().at(1)->children().first()->titleString(), QStringLiteral("B.png"));
}

// A damaged log (an input of the ad log fuzz target's kind): durations whose sums
// are past what the report can count stop at the largest, for a file and
// for a day, and are not read as negative.
TEST_F(AdReportTest, DurationsPastTheLargestStopThere)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    const auto oneFile = TSAdReport::reportFromFile(QStringLiteral(TS_MACROS_FIXTURES "/DurationsPastTheLargest.log"));
    ASSERT_EQ(oneFile->count(), 1);
    const auto file = oneFile->children().first()->children().first();
    // All twelve plays stay in the tree although their sum no longer fits; what is limited is the
    // duration, not the number of plays.
    EXPECT_EQ(file->count(), 12);
    EXPECT_EQ(file->duration(), largest);
    // A sum that had wrapped round would be negative and show a leading minus sign.
    EXPECT_FALSE(file->durationString().startsWith(u'-')) << file->durationString().toStdString();

    const auto manyFiles = TSAdReport::reportFromFile(QStringLiteral(TS_MACROS_FIXTURES "/DayPastTheLargest.log"));
    ASSERT_EQ(manyFiles->count(), 1);
    const auto day = manyFiles->children().first();
    ASSERT_EQ(day->count(), 12);
    // The first file is below a ninth of the largest value, so it has not reached the limit
    // itself. The limit met in the next check comes from adding up the day.
    EXPECT_LT(day->children().first()->duration(), largest / 9);
    // The file from the first log stands at the largest value, so the same text here means that
    // the day stopped there too.
    EXPECT_EQ(day->durationString(), file->durationString());
}

// The fuzz target's seeds are logs as the sport screen writes them; a change
// of the writer's lines shows here.
TEST_F(AdReportTest, TheAdLogFuzzSeedsAreWhatTheSportScreenWrites)
{
    struct Play {
        const char* path;
        float seconds;
        qint64 after; // seconds after the first play
    };
    // The offsets count from 19:15:02. In the seed that runs over midnight, 4 * 3600 gives
    // 23:15:02 on the same day, 5 * 3600 gives 00:15:02 on the next, and 86400 the starting time
    // one day later.
    const QDateTime evening(QDate(2024, 5, 4), QTime(19, 15, 2));
    const struct Seed {
        const char* name;
        QList<Play> plays;
    } seeds[] = {
        {"one_play", {{"/ads/A.png", 10, 0}}},
        {"a_night_of_plays",
         {{"/ads/A.png", 7.5f, 0}, {"/ads/B.mov", 15, 8}, {"/ads/A.png", 7.5f, 23}, {"/ads/Sponsor Board.jpg", 0, 3600}}},
        {"over_midnight", {{"/ads/A.png", 3725, 4 * 3600}, {"/ads/b.png", 45, 5 * 3600}, {"/ads/A.png", 0.25f, 86400}}},
        {"odd_names_and_lengths",
         {{"/ads/Ünïcødé ☃.png", 1e9f, 0}, {"/ads/Main, Side.png", 2, 1}, {"", -3, 2}, {"/ads/A.png", 0.1f, 40000}}},
    };
    for (const Seed& seed : seeds) {
        const QString path = dir.filePath(QString::fromUtf8(seed.name) + QStringLiteral(".log"));
        // A new screen for each seed keeps anything remembered from the previous log out of this
        // one.
        SportViewController screen;
        screen.setAdLogFilePath(path);
        for (const Play& play : seed.plays)
            ASSERT_TRUE(screen.logAdvertisementPlay(QString::fromUtf8(play.path), play.seconds, evening.addSecs(play.after)));
        const QByteArray written = TSTestSupport::readFile(path);
        ASSERT_FALSE(written.isEmpty()) << seed.name;
        // Compares whole files byte for byte, so a change in number format, line end or text
        // encoding fails here. The stored seeds have no file extension, unlike the logs written
        // for the comparison. After an intended change of the format the seeds have to be replaced
        // as well.
        EXPECT_EQ(TSTestSupport::readFile(QStringLiteral(TS_AD_LOG_SEEDS "/") + QString::fromUtf8(seed.name)), written)
            << seed.name << ":\n"
            << written.toStdString();
    }
}

TEST_F(AdReportTest, WindowPrintsDaysWithTheirFilesButNotThePlays)
{
    const auto top = TSAdReport::reportFromFile(log("2024-05-04 07:15:02 PM,/ads/A.png,10.0\n"
                                                    "2024-05-04 07:15:12 PM,/ads/b.png,10.0\n"
                                                    "2024-05-05 09:00:00 AM,/ads/b.png,45.0\n"));
    AdvertisementWindowController window;
    // The window takes the list of days, not the top node, so the days become the outermost rows.
    window.setAdReport(top->children());
    QTreeView* outline = window.adOutlineView();
    QAbstractItemModel* model = outline->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("2024-05-04"));
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("2"));
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("0:00:20"));
    const QModelIndex firstDay = model->index(0, 0);
    // A file row shows the name without its folder, while the exported text has the full path.
    EXPECT_EQ(model->index(1, 0, firstDay).data().toString(), QStringLiteral("b.png"));
    // A file the operator opened is closed for printing.
    outline->expand(model->index(0, 0, firstDay));

    // Without a delegate nothing happens; printing to a file shows what a printout lists.
    window.printAdReport();
    // Printing is what opens the day rows, so a day that is still closed shows that the call
    // without a delegate did nothing.
    EXPECT_FALSE(outline->isExpanded(firstDay));
    AdvertisementViewController editor;
    window.setDelegate(&editor);
    // With a delegate, printing opens a modal dialog and does not return until it closes. The
    // timer keeps firing inside the dialog's own event loop and closes it from there, so it must
    // run before the call.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    closer.start(10);
    window.printAdReport();
    EXPECT_TRUE(TSTestSupport::waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    // Both days are open after printing, and the file expanded earlier is closed again, which
    // keeps its single plays off the printout.
    EXPECT_TRUE(outline->isExpanded(firstDay));
    EXPECT_TRUE(outline->isExpanded(model->index(1, 0)));
    EXPECT_FALSE(outline->isExpanded(model->index(0, 0, firstDay)));
    QStringList visible;
    // Walks the rows as they appear on screen and skips whatever lies under a closed row; the
    // index turns invalid after the last row and ends the loop.
    for (QModelIndex index = model->index(0, 0); index.isValid(); index = outline->indexBelow(index))
        visible.append(index.data().toString());
    EXPECT_EQ(visible, QStringList({"2024-05-04", "A.png", "b.png", "2024-05-05", "b.png"}));

    // PDF output needs no printer on the machine. The check covers only that something was
    // written, not how the page looks.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
    window.printOutline(printer);
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);
}

TEST_F(AdReportTest, ExportIsWrittenWhereTheOperatorSavesIt)
{
    AdvertisementViewController editor;
    editor.setAdLogFilePath(log("2024-05-04 07:15:02 PM,/ads/A.png,10.0\n"));
    // The report has to be loaded in the editor before the export, since the window gets its data
    // through the delegate.
    editor.reloadAdReport();
    AdvertisementWindowController window;
    window.setDelegate(&editor);
    window.exportAdReportAsTabDelimited();
    QFileDialog* panel = window.exportPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->nameFilters().join(QString()).contains(QStringLiteral("*.csv")));
    const QString target = dir.filePath(QStringLiteral("report.csv"));
    // Stands in for the operator's choice. The file is read on the next line, so it must be
    // written during the signal and not later.
    emit panel->fileSelected(target);
    EXPECT_EQ(TSTestSupport::readFile(target),
              QByteArray("Date,File,Impressions,Duration\r2024-05-04,,,\r,/ads/A.png,1,0:00:10\r,Total,1,0:00:10\r"));
    panel->reject();

    // A folder in the way: the error is shown and nothing is written.
    QString alert;
    QTimer closer;
    // The alert blocks the call that shows it, so the timer has to find it. The text is copied
    // before the box is accepted, as the box may be gone afterwards.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            alert = box->text();
            box->accept();
        }
    });
    closer.start(10);
    // The path of an existing folder cannot be opened as a file for writing, which makes the
    // failure certain without changing any permissions.
    EXPECT_FALSE(window.writeExport(QStringLiteral("x"), dir.path()));
    EXPECT_TRUE(alert.contains(dir.path()));
}

} // namespace
