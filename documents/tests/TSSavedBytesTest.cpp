#include <gtest/gtest.h>

#include "TSPlaylistDocument.h"
#include "TSPresentationDocument.h"
#include "TSTestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

QByteArray fixtureBytes(const QString& name)
{
    QFile file(QStringLiteral(TS_DOCUMENTS_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Files saved by an earlier build, with nested groups, events, deletions,
// tags and every kind of playlist cue, text with markup characters, tabs,
// line breaks, a control character and non-ASCII letters: reading one and
// saving it again gives the same bytes.
TEST(TSSavedBytes, ReadingAndSavingAgainGivesTheSameBytes)
{
    TSRegisterPlaylistXMLClasses();
    struct Case {
        QString fixture;
        QString type;
        std::function<std::shared_ptr<TSDocument>()> make;
    };
    const Case cases[] = {
        {QStringLiteral("Saved.tiv6pl"), TSPlaylistDocumentType, [] { return TSPlaylistDocument::makeDocument(); }},
        {QStringLiteral("Saved.tiv6"), TSPresentationDocumentType, [] { return std::make_shared<TSPresentationDocument>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        const QByteArray stored = fixtureBytes(c.fixture);
        ASSERT_FALSE(stored.isEmpty());
        auto document = c.make();
        TSError error;
        ASSERT_TRUE(document->readFromData(stored, c.type, &error)) << error.localizedDescription().toStdString();
        const QByteArray saved = document->dataOfType(c.type, &error);
        ASSERT_TRUE(error.isNull());
        if (saved != stored) {
            qsizetype at = 0;
            while (at < saved.size() && at < stored.size() && saved[at] == stored[at])
                ++at;
            FAIL() << "differs at byte " << at << ": " << saved.mid(qMax<qsizetype>(0, at - 60), 120).constData();
        }
        // Saved to a file, the same bytes.
        QTemporaryDir dir;
        const QString path = dir.filePath(c.fixture);
        ASSERT_TRUE(document->writeToURL(path, c.type, &error)) << error.localizedDescription().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == stored);
    }
}
