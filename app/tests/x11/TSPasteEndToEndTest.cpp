// Text pasted from another program into a slide's text box: this test owns
// the X clipboard (it is the other program) and offers, round by round,
// 3,000 random bytes and then characters of each Unicode plane, as
// text/plain and as text/uri-list; the program, started with its operator
// inside (TSDrivenProgram), edits a new text box in the overlay's editor
// and pastes each with Ctrl+V twice. Each round the program stays alive, the
// text grows and the slide's thumbnail is drawn again; the quit after the
// last round ends with status 0.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <random>

#include "TSDrivenProgramSupport.h"
#include "TSTestSupport.h"

namespace {

struct PasteRow {
    QString name;
    QString type;
    QByteArray bytes;
};

QList<PasteRow> pasteRows()
{
    std::mt19937 random(3000);
    QByteArray noise(3000, Qt::Uninitialized);
    for (char& b : noise)
        b = char(random() & 0xff);
    QList<PasteRow> rows;
    for (const QString& type : {QStringLiteral("text/plain"), QStringLiteral("text/uri-list")}) {
        rows.append({QStringLiteral("3,000 random bytes"), type, noise});
        for (char32_t plane = 0; plane <= 0x10; ++plane) {
            QString text;
            for (int i = 0; i < 300; ++i) {
                char32_t c = (plane << 16) + (random() & 0xffff);
                if (c >= 0xD800 && c < 0xE000)
                    c = 0xFFFD;
                text += QString::fromUcs4(&c, 1);
            }
            rows.append({QStringLiteral("plane %1").arg(plane), type, text.toUtf8()});
        }
    }
    return rows;
}

} // namespace

TEST(TSPasteEndToEnd, AnyTextPastedIntoASlideIsDrawn)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard);
    TSDrivenProgram program(QStringLiteral("paste"));
    ASSERT_TRUE(program.start());
    auto said = [&] {
        return "report:\n" + program.report().toStdString() + "\noutput (end):\n" + program.output().right(6000).toStdString();
    };
    const QList<PasteRow> rows = pasteRows();
    for (qsizetype round = 0; round < rows.size(); ++round) {
        const PasteRow& row = rows.at(round);
        SCOPED_TRACE((row.name + QStringLiteral(" as ") + row.type).toStdString());
        ASSERT_TRUE(TSTestSupport::waitUntil(
            [&] { return program.report().contains(QStringLiteral("ready %1\n").arg(round)) || !program.isRunning(); },
            180000))
            << said();
        ASSERT_TRUE(program.isRunning()) << "the program ended before round " << round << "\n" << said();
        auto* data = new QMimeData;
        data->setData(row.type, row.bytes);
        clipboard->setMimeData(data);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return clipboard->ownsClipboard(); }, 5000));
        ASSERT_TRUE(TSTestSupport::writeFile(program.reportPath() + QStringLiteral(".go-%1").arg(round), "go"));
        ASSERT_TRUE(TSTestSupport::waitUntil(
            [&] {
                return program.report().contains(QStringLiteral("pasted %1:").arg(round)) ||
                       program.report().contains(QLatin1String("FAILED")) || !program.isRunning();
            },
            180000))
            << said();
        ASSERT_TRUE(program.isRunning()) << "the program ended at the paste\n" << said();
        ASSERT_FALSE(program.report().contains(QLatin1String("FAILED"))) << said();
    }
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] { return program.report().contains(QStringLiteral("ready %1\n").arg(rows.size())) || !program.isRunning(); },
        180000))
        << said();
    ASSERT_TRUE(TSTestSupport::writeFile(program.reportPath() + QStringLiteral(".go-end"), "end"));
    ASSERT_TRUE(program.waitForEnd(120000)) << said();
    EXPECT_TRUE(program.report().contains(QLatin1String("quit asked: "))) << said();
    EXPECT_TRUE(program.endedNormally()) << said();
    EXPECT_EQ(program.exitCode(), 0) << said();
    EXPECT_EQ(program.crashReports().join(QLatin1Char(' ')).toStdString(), "") << said();
}
