// The operator's manual against the running program: every menu path it
// names ("Output ▸ Output Recorder…") is an item of the menu bar, every
// "Preferences ▸ <tab>" a tab of the preferences window, every
// "Settings ▸ <page>" a page of a sport's settings, and every picture it
// shows is in its images folder and shows the view its name says.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>

#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSTestPaths.h"
#include "TSTestSupport.h"
#include "TivWindow.h"

namespace {

const QString kArrow = QStringLiteral(" \u25B8 ");

struct Manual {
    QStringList lines;    // lines with a path, each with the page that names it
    QStringList pictures; // images/... as the pages name them
};

QString plain(QString title)
{
    title.remove(QLatin1Char('&'));
    return title.trimmed();
}

// A word as written, without emphasis, quotes and the punctuation after it.
QString bare(QString word)
{
    word.remove(QLatin1String("**"));
    while (!word.isEmpty() && QStringLiteral(".,;:)\"'").contains(word.back()))
        word.chop(1);
    while (!word.isEmpty() && QStringLiteral("(\"'").contains(word.front()))
        word.remove(0, 1);
    return word;
}

bool titleWord(const QString& word)
{
    const QString w = bare(word);
    return !w.isEmpty() && (w.front().isUpper() || w.front().isDigit());
}

Manual readManual(const QString& folder)
{
    Manual manual;
    const QRegularExpression picture(QStringLiteral(R"(\]\((images/[^)]+)\))"));
    for (const QFileInfo& page : QDir(folder).entryInfoList({QStringLiteral("*.md")}, QDir::Files)) {
        QFile file(page.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = picture.globalMatch(text); it.hasNext();)
            manual.pictures << it.next().captured(1);
        // A paragraph's lines as one (a path may be broken over two), code
        // left out, table cells apart.
        QStringList paragraph;
        auto take = [&] {
            for (const QString& cell : paragraph.join(QLatin1Char(' ')).split(QLatin1Char('|')))
                if (cell.contains(kArrow))
                    manual.lines << cell.simplified() + QLatin1Char('\t') + page.fileName();
            paragraph.clear();
        };
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (line.trimmed().isEmpty())
                take();
            else if (!line.startsWith(QLatin1String("    ")) || line.trimmed().startsWith(QLatin1Char('-')))
                paragraph << line.trimmed();
        }
        take();
    }
    return manual;
}

// The capitalised words at the start of text ("Send to Back", "Output
// Recorder…"): up to a word in lower case, an opening parenthesis, or after
// an ellipsis or punctuation.
QString titleRun(const QString& text)
{
    static const QStringList connectors{QStringLiteral("to"), QStringLiteral("of"), QStringLiteral("a"),
                                        QStringLiteral("the"), QStringLiteral("in")};
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList run;
    for (int k = 0; k < words.size(); ++k) {
        const QString& w = words[k];
        const bool connector = connectors.contains(w) && k + 1 < words.size() && titleWord(words[k + 1]);
        if (w.startsWith(QLatin1Char('(')) || (!titleWord(w) && !connector))
            break;
        run << bare(w);
        if (bare(w).endsWith(QStringLiteral("\u2026")) || QStringLiteral(".,;:)\"").contains(w.back()))
            break;
    }
    return run.join(QLatin1Char(' '));
}

// The paths of a line that start at one of roots ("Output", "Tivora
// Scoreboard"): the root just before an arrow, then after each arrow the
// capitalised words that follow it; a path goes on past an element only when
// that element is all there is up to the next arrow.
QList<QStringList> pathsOf(const QString& line, const QStringList& roots)
{
    QList<QStringList> paths;
    const QStringList pieces = line.split(kArrow);
    int i = 0;
    while (i + 1 < pieces.size()) {
        const QStringList before = pieces[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString root;
        for (int n = 1; n <= 2 && n <= before.size(); ++n) {
            QStringList tail;
            for (const QString& w : before.mid(before.size() - n))
                tail << bare(w);
            if (roots.contains(tail.join(QLatin1Char(' '))))
                root = tail.join(QLatin1Char(' '));
        }
        if (root.isEmpty()) {
            ++i;
            continue;
        }
        QStringList path{root};
        int j = i + 1;
        for (;; ++j) {
            const QString run = titleRun(pieces[j]);
            if (run.isEmpty())
                break;
            path << run;
            if (j + 1 >= pieces.size() || run != bare(pieces[j].trimmed()))
                break;
        }
        if (path.size() >= 2)
            paths << path;
        i = std::max(i + 1, j);
    }
    return paths;
}

QAction* findInMenu(QMenu* menu, const QStringList& titles)
{
    if (!menu || titles.isEmpty())
        return nullptr;
    for (QAction* action : menu->actions()) {
        if (plain(action->text()) != titles.first())
            continue;
        if (titles.size() == 1)
            return action;
        if (QAction* found = findInMenu(action->menu(), titles.mid(1)))
            return found;
    }
    return nullptr;
}

class TSManualPathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    }
    ScriptedDialogs dialogs;
};

TEST_F(TSManualPathsTest, EveryMenuTabAndPagePathOfTheManualIsInTheProgram)
{
    const QString folder = QStringLiteral(TS_SOURCE_DIR "/docs/manual");
    const Manual manual = readManual(folder);
    ASSERT_GT(manual.lines.size(), 20) << "the manual names the paths to its features";

    for (const QString& picture : manual.pictures)
        EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + picture))
            << picture.toStdString() << " is named by the manual but missing (scripts/manual-pictures)";

    // Each picture shows the view its name says: the gallery recorded the window and the views filling it
    // (images/views.tsv, written with the pictures by scripts/manual-pictures).
    QHash<QString, QStringList> shown; // file: window, then views
    {
        QFile views(folder + QStringLiteral("/images/views.tsv"));
        ASSERT_TRUE(views.open(QIODevice::ReadOnly)) << "images/views.tsv is missing (scripts/manual-pictures)";
        for (const QString& line : QString::fromUtf8(views.readAll()).split(QLatin1Char('\n'))) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            if (line.startsWith(QLatin1Char('#')) || cells.size() < 2)
                continue;
            shown.insert(cells[0], QStringList{cells[1]} + cells.value(2).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        }
    }
    // A picture's name, and the window or view it must show.
    const std::pair<const char*, const char*> expected[] = {
        {"^window-editor-", "TivSlideEditor"},
        {"^output-output-recorder-", "outputRecorderWindow"},
        {"^tivora-scoreboard-preferences-", "preferencesPanel"},
        {"^file-choose-sport-", "sportSelectorWindow"},
        {"^window-clocks-", "TSClockController"},
        {"^window-messages-", "TSAnnouncements"},
        {"^window-media-bin-", "tsMediaBinControllerSplitViewPosition"},
        {"^window-audio-bin-", "TivAudioBin"},
        {"^sport-[a-z]+-players-", "playersRoot"},
        {"^sport-[a-z]+-settings-", "TSSportsEditor"},
        {"^sport-[a-z]+-[0-9]+x[0-9]+\\.png$", "TSBaseSportsViewController"},
    };
    for (const QString& picture : manual.pictures) {
        const QString file = QFileInfo(picture).fileName();
        ASSERT_TRUE(shown.contains(file)) << file.toStdString() << " has no line in images/views.tsv (scripts/manual-pictures)";
        for (const auto& [pattern, view] : expected) {
            if (QRegularExpression(QString::fromLatin1(pattern)).match(file).hasMatch()) {
                EXPECT_TRUE(shown.value(file).contains(QString::fromLatin1(view)))
                    << file.toStdString() << " should show " << view << ", shows " << shown.value(file).join(QLatin1Char(' ')).toStdString();
            }
        }
    }
    // The editor's picture is the editor, not the sport screen under it.
    for (const QString& file : shown.keys()) {
        if (file.startsWith(QLatin1String("window-editor-"))) {
            EXPECT_FALSE(shown.value(file).contains(QStringLiteral("TSBaseSportsViewController"))) << file.toStdString();
        }
    }

    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    if (HasFatalFailure())
        return;
    QHash<QString, QMenu*> menus;
    for (QAction* top : delegate.window()->menuBar()->actions())
        if (top->menu())
            menus.insert(plain(top->text()), top->menu());
    ASSERT_TRUE(menus.contains(QStringLiteral("Output")));

    // The preferences window's tabs, through its menu item.
    QStringList tabs;
    if (QAction* prefs = findInMenu(menus.value(QStringLiteral("Tivora Scoreboard")), {QStringLiteral("Preferences…")})) {
        prefs->trigger();
        TSTestSupport::processEventsFor(50);
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QTabWidget* tabView : top->findChildren<QTabWidget*>(QStringLiteral("tabView")))
                for (int i = 0; i < tabView->count(); ++i)
                    tabs << plain(tabView->tabText(i));
    }
    ASSERT_TRUE(tabs.contains(QStringLiteral("Network"))) << tabs.join(QLatin1Char(',')).toStdString();

    // The sport settings' pages, through the screen's Settings button; the
    // custom sport adds its own.
    QStringList pages{QStringLiteral("Custom Controls")};
    auto* settings = delegate.sportViewController()->view()->findChild<QPushButton*>(QStringLiteral("editSettingsButton"));
    ASSERT_TRUE(settings);
    settings->click();
    TSTestSupport::processEventsFor(50);
    for (QTableView* table : delegate.window()->findChildren<QTableView*>(QStringLiteral("sourceTableView")))
        for (int row = 0; row < table->model()->rowCount(); ++row)
            pages << plain(table->model()->index(row, 0).data().toString());
    ASSERT_TRUE(pages.contains(QStringLiteral("Zones"))) << pages.join(QLatin1Char(',')).toStdString();

    QStringList roots = menus.keys();
    roots << QStringLiteral("Preferences") << QStringLiteral("Settings");
    int checked = 0;
    for (const QString& entry : manual.lines) {
        const QString where = entry.section(QLatin1Char('\t'), 1);
        for (const QStringList& parts : pathsOf(entry.section(QLatin1Char('\t'), 0, 0), roots)) {
            const std::string shown = (parts.join(kArrow) + QStringLiteral(" (") + where + QLatin1Char(')')).toStdString();
            ++checked;
            if (parts.first() == QLatin1String("Preferences"))
                EXPECT_TRUE(tabs.contains(parts.at(1))) << "no preferences tab " << shown;
            else if (parts.first() == QLatin1String("Settings"))
                EXPECT_TRUE(pages.contains(parts.at(1))) << "no sport settings page " << shown;
            else
                EXPECT_TRUE(findInMenu(menus.value(parts.first()), parts.mid(1))) << "no menu item " << shown;
        }
    }
    EXPECT_GT(checked, 20);
    delegate.applicationWillTerminate();
}

} // namespace
