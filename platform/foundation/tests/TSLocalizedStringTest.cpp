#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TSBundle.h"
#include "TSError.h"
#include "TSLocalizedString.h"
#include "TSTestSupport.h"
#include "TSTestPaths.h"

namespace {

QString fixtureBundle()
{
    return QStringLiteral(TS_FOUNDATION_FIXTURES "/bundle");
}

} // namespace

TEST(TSLocalizedString, ReadsEveryFormOfAStringsTable)
{
    TSBundle bundle(fixtureBundle());
    struct Row {
        const char* key;
        QString expected;
    };
    const Row rows[] = {
        {"TS_OK", "OK"},
        {"TS_QUOTE", "Say \"hi\"\n\tthen \\ go"},
        {"TS_UNICODE", QStringLiteral("caf\u00e9 A")},
        {"TS_WORD", "plain.word"},
        {"TS_SELF", "TS_SELF"},
        {"TS_MULTI", "two\nlines"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(bundle.localizedStringForKey(row.key), row.expected) << row.key;
    // Missing keys and tables give the value, else the key.
    EXPECT_EQ(bundle.localizedStringForKey("TS_MISSING"), QStringLiteral("TS_MISSING"));
    EXPECT_EQ(bundle.localizedStringForKey("TS_MISSING", "fallback"), QStringLiteral("fallback"));
    EXPECT_EQ(bundle.localizedStringForKey("TS_OK", QString(), "NoSuchTable"), QStringLiteral("TS_OK"));
    EXPECT_FALSE(bundle.lookupLocalizedString("TS_OK", "NoSuchTable").has_value());
}

TEST(TSLocalizedString, MalformedTablesKeepTheEntriesBeforeTheErrorAndNameTheLine)
{
    struct Row {
        const char* name;
        QByteArray data;
        int entries;
        QString error;
    };
    const Row rows[] = {
        {"missing semicolon", "\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";", 1, "line 3: expected ';' after the entry \"b\""},
        {"unterminated string", "\"a\" = \"1\";\n\n\"b\" = \"2", 1, "line 3: unterminated string"},
        {"unterminated comment", "\"a\" = \"1\"; /* open", 1, "line 1: unterminated comment"},
        {"stray character", "\"a\" = \"1\";\n= \"x\";", 1, "line 2: unexpected character '='"},
        {"missing value", "\"a\" = ;", 0, "line 1: unexpected character ';'"},
        {"bad escape", "\"a\" = \"\\Uzz\";", 0, "line 1: bad \\U escape"},
        {"empty", "", 0, ""},
    };
    for (const Row& row : rows) {
        QString error;
        const QHash<QString, QString> entries = TSParseStringsTable(row.data, &error);
        EXPECT_EQ(entries.size(), row.entries) << row.name;
        EXPECT_EQ(error, row.error) << row.name;
    }
    // UTF-16 with a byte-order mark.
    const QString text = QStringLiteral("\"k\" = \"\u00fc\";");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(TSParseStringsTable(utf16).value("k"), QStringLiteral("\u00fc"));
}

TEST(TSBundle, FindsResourcesAndRefusesPathsOutsideThem)
{
    TSBundle bundle(fixtureBundle());
    EXPECT_EQ(bundle.pathForResource("TSError", "strings", "strings"), fixtureBundle() + "/strings/TSError.strings");
    EXPECT_EQ(bundle.pathForResource("strings/TSError.strings"), fixtureBundle() + "/strings/TSError.strings");
    EXPECT_TRUE(bundle.pathForResource("missing", "txt").isEmpty());
    EXPECT_TRUE(bundle.pathForResource("../bundle/strings/TSError", "strings").isEmpty());
    EXPECT_TRUE(bundle.pathForResource("TSError.strings", QString(), "../bundle/strings").isEmpty());
    EXPECT_TRUE(bundle.pathForResource("/etc/passwd").isEmpty());

    // The test program runs from the build tree: <build>/bin beside <build>/share.
    const QString expected = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share");
    const QByteArray saved = qgetenv("TS_RESOURCE_DIR");
    qunsetenv("TS_RESOURCE_DIR");
    EXPECT_EQ(TSBundle::locateResourcePath(), expected);
    qputenv("TS_RESOURCE_DIR", fixtureBundle().toUtf8());
    EXPECT_EQ(TSBundle::locateResourcePath(), fixtureBundle());
    if (saved.isNull())
        qunsetenv("TS_RESOURCE_DIR");
    else
        qputenv("TS_RESOURCE_DIR", saved);

    // An installed layout: <prefix>/bin and <prefix>/share/tivora-scoreboard.
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath("share/tivora-scoreboard/strings"));
    ASSERT_TRUE(QDir(prefix.path()).mkpath("bin"));
    qunsetenv("TS_RESOURCE_DIR");
    EXPECT_EQ(TSBundle::locateResourcePath(prefix.filePath("bin")), prefix.filePath("share/tivora-scoreboard"));
    if (!saved.isNull())
        qputenv("TS_RESOURCE_DIR", saved);
}

TEST(TSError, ErrorWithCodeReadsTheErrorTableOrFallsBack)
{
    TSBundle bundle(fixtureBundle());
    const TSError seven = TSErrorWithCode(7, bundle);
    EXPECT_EQ(seven.domain(), QStringLiteral("TessmoorErrorDomain"));
    EXPECT_EQ(seven.code(), 7);
    EXPECT_EQ(seven.localizedDescription(), QStringLiteral("The scoreboard file could not be opened."));
    EXPECT_EQ(seven.localizedFailureReason(), QStringLiteral("An unknown error occurred."));
    const TSError eight = TSErrorWithCode(8, bundle);
    EXPECT_EQ(eight.localizedDescription(),
              QStringLiteral("Tivora Scoreboard could not complete the operation because an unknown error occurred. (error 8)"));
    EXPECT_EQ(eight.localizedFailureReason(), QStringLiteral("The disk is full."));

    TSBundle empty(QDir::tempPath() + "/no-such-bundle");
    const TSError five = TSErrorWithCode(5, empty);
    EXPECT_EQ(five.localizedDescription(),
              QStringLiteral("Tivora Scoreboard could not complete the operation because an unknown error occurred. (error 5)"));
    EXPECT_EQ(five.localizedFailureReason(), QStringLiteral("An unknown error occurred."));
}

TEST(TSError, ValuesAndOutParameters)
{
    const TSError plain("Tivora6 RenderEngine", -3);
    EXPECT_FALSE(plain.isNull());
    EXPECT_EQ(plain.localizedDescription(), QStringLiteral("The operation could not be completed. (Tivora6 RenderEngine error -3.)"));
    EXPECT_TRUE(plain.localizedFailureReason().isEmpty());
    const TSError read = TSError::withDescription(TessmoorErrorDomain, 100, "Failed to deserialize XML", "Missing ivarName");
    EXPECT_EQ(read.localizedDescription(), QStringLiteral("Failed to deserialize XML"));
    EXPECT_EQ(read.localizedFailureReason(), QStringLiteral("Missing ivarName"));
    EXPECT_TRUE(TSError().isNull());

    TSError out;
    TSSetError(&out, read);
    TSSetError(nullptr, read);
    EXPECT_EQ(out, read);
    EXPECT_EQ(QVariant::fromValue(read).value<TSError>(), read);
}
