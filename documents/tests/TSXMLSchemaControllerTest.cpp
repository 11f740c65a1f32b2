// The schema controller on real files: the user's cached copy of the schema,
// the schema location written into documents, validation when asked for,
// and the repair of presentation files (upgrade, rewrite, Trash).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "TSPaths.h"
#include "TSPresentationDocument.h"
#include "TSTestPaths.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"
#include "TSXMLElement.h"
#include "TSXMLSchemaController.h"
#include "TivDocumentController.h"

namespace {

// A small schema with one rule to break: a song needs a title. The anyAttribute line lets
// attributes of the schema-instance namespace through unchecked, so the location the controller
// writes on the root does not itself make a document invalid.
const QByteArray kSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="song">
    <xs:complexType>
      <xs:attribute name="title" type="xs:string" use="required"/>
      <xs:anyAttribute namespace="http://www.w3.org/2001/XMLSchema-instance" processContents="skip"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

const QString kInstance = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// Gives each test a fresh folder with its own schema file, no cached copy and validation switched
// off. The cache, the Trash and the user defaults lie outside that folder, so they are reset here
// or, for the Trash, compared by count.
class TSXMLSchemaControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TSRegisterModelXMLClasses();
        TivDocumentController::sharedDocumentController();
        // Without this a copy left by an earlier test could satisfy the checks even if the
        // controller wrote nothing.
        QDir(TSXMLSchemaController::schemaCacheFolder()).removeRecursively();
        folder = TSPaths::dataHome() + QStringLiteral("/schema-test");
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        bundleSchema = folder + QStringLiteral("/Song.xsd");
        ASSERT_TRUE(TSTestSupport::writeFile(bundleSchema, kSchema));
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("validateLibraryDocuments"));
    }
    void TearDown() override
    {
        // The defaults are shared by the whole process, so a test that turned validation on must
        // not pass that on to the next one.
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("validateLibraryDocuments"));
        QDir(folder).removeRecursively();
    }
    // Gives empty bytes for a file that cannot be opened as well as for an empty one, so a missing
    // file fails a comparison with real content.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Lists what already lies in the Trash too. Callers take the list first and compare sizes
    // afterwards.
    static QStringList trashed()
    {
        return QDir(TSPaths::dataHome() + QStringLiteral("/Trash/files")).entryList(QDir::Files);
    }
    QString folder;
    QString bundleSchema;
};

TEST_F(TSXMLSchemaControllerTest, TheCachedCopyIsTheUsersOwnAndFollowsTheResource)
{
    TSXMLSchemaController controller(bundleSchema);
    const QString cached = controller.schemaCacheURL().toLocalFile();
    EXPECT_EQ(cached, TSXMLSchemaController::schemaCacheFolder() + QStringLiteral("/Song.xsd"));
    EXPECT_TRUE(TSXMLSchemaController::schemaCacheFolder().startsWith(TSPaths::cachesFolder()));
    EXPECT_EQ(contents(cached), kSchema);
    // Qt keeps permissions as hexadecimal digits, not octal ones: 0x0070 covers the group and
    // 0x0007 all others. The mask ignores the owner's bits and demands that the rest are zero.
    EXPECT_EQ(QFileInfo(TSXMLSchemaController::schemaCacheFolder()).permissions() & 0x0077, 0) << "nobody else may write there";
    EXPECT_EQ(QFileInfo(cached).permissions() & 0x0077, 0);

    // A copy changed by someone, even with a newer date, is replaced by the resource's bytes.
    ASSERT_TRUE(TSTestSupport::writeFile(cached, "<planted/>"));
    // Constructing a controller is enough to refresh the copy; no further call is made before the
    // bytes are compared. The changed file is newer than the resource, so comparing dates would
    // have kept it.
    TSXMLSchemaController again(bundleSchema);
    EXPECT_EQ(contents(cached), kSchema);
    // A link in its place is not followed.
    const QString elsewhere = folder + QStringLiteral("/elsewhere.xsd");
    ASSERT_TRUE(TSTestSupport::writeFile(elsewhere, "<other/>"));
    // A link cannot be created where a file already exists, so the cached copy has to go first.
    QFile::remove(cached);
    ASSERT_TRUE(QFile::link(elsewhere, cached));
    TSXMLSchemaController third(bundleSchema);
    EXPECT_FALSE(QFileInfo(cached).isSymLink());
    EXPECT_EQ(contents(cached), kSchema);
    // Writing through the link would have put the schema into this file. Its old content shows
    // that the link itself was replaced by a regular file.
    EXPECT_EQ(contents(elsewhere), "<other/>");
}

// Pointing the root at the cached schema and checking the content are separate steps: the first
// happens on every successful call here, the second depends on the validateLibraryDocuments
// default.
TEST_F(TSXMLSchemaControllerTest, ValidationPointsTheRootAtTheCopyAndChecksOnlyWhenAsked)
{
    TSXMLSchemaController controller(bundleSchema);
    const QString location = controller.schemaCacheURL().toString();
    TSXMLDocument invalid = TSXMLDocument::initWithXMLString(QStringLiteral("<song/>"));
    TSError error;
    // The song has no title, yet the call succeeds because checking is off. The document is
    // changed all the same: the xsi prefix and the location, both absent from the source, are now
    // on the root.
    EXPECT_TRUE(controller.validateDocument(invalid, &error)) << "no validation asked for";
    EXPECT_TRUE(error.isNull());
    TSXMLElement root = invalid.rootElement();
    EXPECT_EQ(root.URIForPrefix(QStringLiteral("xsi")), kInstance);
    EXPECT_TRUE(QString::fromUtf8(invalid.xmlData()).contains(QStringLiteral("xsi:noNamespaceSchemaLocation=\"%1\"").arg(location)));

    // An existing location is replaced, not doubled; a bound prefix is kept.
    TSXMLDocument placed = TSXMLDocument::initWithXMLString(
        QStringLiteral("<song xmlns:xsi=\"%1\" xsi:noNamespaceSchemaLocation=\"http://example.invalid/x.xsd\" title=\"A\"/>").arg(kInstance));
    // The error argument may be left out.
    EXPECT_TRUE(controller.validateDocument(placed));
    const QString text = QString::fromUtf8(placed.xmlData());
    // Counts occurrences, since a second location or a second binding of xsi beside the old one
    // would still satisfy a plain contains().
    EXPECT_EQ(text.count(QStringLiteral("noNamespaceSchemaLocation")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("xmlns:xsi")), 1);
    EXPECT_TRUE(text.contains(location));

    // The same controller starts checking after this, so the default is looked up when validating
    // and not fixed at construction.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("validateLibraryDocuments"));
    // Passes with the xsi attributes in place, thanks to the anyAttribute rule in the schema.
    EXPECT_TRUE(controller.validateDocument(placed));
    EXPECT_FALSE(controller.validateDocument(invalid, &error)) << "title is required";
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("title"))) << error.localizedDescription().toStdString();

    TSXMLDocument none;
    // A null document has no root to point at the schema and is reported as a failure.
    EXPECT_FALSE(controller.validateDocument(none));
}

// Walks one song through three outcomes in order: upgraded into a new file, rewritten in place,
// then refused because the new file is already there. The later steps rely on the files the
// earlier ones left.
TEST_F(TSXMLSchemaControllerTest, RepairUpgradesIntoANewFileOrRewritesInPlace)
{
    TSXMLSchemaController controller(bundleSchema);
    const QStringList before = trashed();
    // Version 5 becomes version 6 beside it; the old file goes to the Trash.
    const QString old = folder + QStringLiteral("/song.tiv5");
    // Works on a copy, because a successful repair moves its source to the Trash and the fixture
    // must stay.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TS_DOCUMENTS_FIXTURES "/Grouped.tiv5"), old));
    TSError error;
    ASSERT_TRUE(controller.repairPresentationDocumentAtURL(old, &error)) << error.localizedDescription().toStdString();
    const QString repaired = folder + QStringLiteral("/song.tiv6");
    EXPECT_FALSE(QFileInfo::exists(old));
    // The old path is empty and the Trash has grown by one, so the source was moved and not simply
    // deleted.
    EXPECT_EQ(trashed().size(), before.size() + 1);
    const TSXMLDocument written = TSXMLDocument::initWithContentsOfFile(repaired);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.rootElement().name(), QStringLiteral("TSPresentationDocument"));
    EXPECT_EQ(written.rootElement().attributeForName(QStringLiteral("versionNumber")).stringValue(), QStringLiteral("600"));

    // A version-6 file is rewritten in place; nothing is trashed.
    ASSERT_TRUE(TSTestSupport::writeFile(repaired, contents(repaired).replace("versionNumber=\"600\"", "versionNumber=\"600\"  ")));
    ASSERT_TRUE(controller.repairPresentationDocumentAtURL(repaired, &error));
    EXPECT_TRUE(QFileInfo::exists(repaired));
    EXPECT_EQ(trashed().size(), before.size() + 1);

    // An existing version-6 file beside an older one is never overwritten.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TS_DOCUMENTS_FIXTURES "/Flat.tiv5"), old));
    const QByteArray kept = contents(repaired);
    EXPECT_FALSE(controller.repairPresentationDocumentAtURL(old, &error));
    EXPECT_FALSE(error.isNull());
    // Compares bytes, as a rewrite with equal XML would otherwise go unnoticed.
    EXPECT_EQ(contents(repaired), kept);
    EXPECT_TRUE(QFileInfo::exists(old)) << "the source stays";

    // A file that cannot be read stays as it was.
    const QString broken = folder + QStringLiteral("/broken.tiv6");
    ASSERT_TRUE(TSTestSupport::writeFile(broken, "<TSPresentationDocument"));
    // The tag is never closed, so parsing fails before there is anything to write, and the broken
    // text must remain as it was.
    EXPECT_FALSE(controller.repairPresentationDocumentAtURL(broken, &error));
    EXPECT_EQ(contents(broken), "<TSPresentationDocument");
}

} // namespace
