// XSLT transformation and XML-schema validation.

#include "TSXMLDocument.h"
#include "TSXMLSchema.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TSTestPaths.h"

namespace {

// The fixture directory is a string literal given by a macro; it is joined with the slash at
// compile time.
QString transformFixture(const char* name)
{
    return QStringLiteral(TS_XML_FIXTURES "/") + QString::fromLatin1(name);
}

// A failed load is reported with the parser's description, but a null document is still returned
// and the test goes on, since ASSERT cannot be used in a function with a return value.
TSXMLDocument load(const char* name)
{
    TSXMLError error;
    TSXMLDocument doc = TSXMLDocument::initWithContentsOfFile(transformFixture(name), TSXMLNodeOptionsNone, &error);
    EXPECT_FALSE(doc.isNull()) << error.description().toStdString();
    return doc;
}

// Wraps the body in an XSLT 1.0 root element. The extra namespaces are pasted into the start tag,
// so they can hold any attributes, such as extension-element-prefixes.
QByteArray stylesheet(const QByteArray& body, const QByteArray& extraNamespaces = QByteArray())
{
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" " + extraNamespaces
           + ">\n" + body + "\n</xsl:stylesheet>\n";
}

} // namespace

TEST(TSXMLTransform, StylesheetTurnsTheFixtureIntoTheExpectedDocument)
{
    TSXMLDocument input = load("slide-v5.xml");
    // A snapshot to compare with after the transformation.
    const QString before = input.xmlString();
    TSXMLError error;
    TSXMLDocument result = input.objectByApplyingXSLTAtPath(transformFixture("upgrade.xsl"), {{"version", "6"}}, &error);
    ASSERT_FALSE(result.isNull()) << error.description().toStdString();
    // Compares root elements only, so differences before the root, such as the XML declaration, do
    // not count.
    EXPECT_EQ(result.rootElement().xmlString(), load("slide-v6-expected.xml").rootElement().xmlString());
    EXPECT_EQ(input.xmlString(), before); // the input is not changed

    // The result is a document like any other: edit it, query it, write it.
    TSXMLElement frame = result.rootElement().firstElementForName("TSRect3D");
    EXPECT_EQ(frame.stringValue(), QStringLiteral("{100 50 0 640 480}"));
    frame.detach();
    // Drops the result while an element detached from it is still held. The element must stay
    // readable without the document it came from.
    result = TSXMLDocument();
    EXPECT_EQ(frame.xmlString(), QStringLiteral("<TSRect3D tsXMLIvarName=\"frame\">{100 50 0 640 480}</TSRect3D>"));
    EXPECT_EQ(input.nodesForXPath("//TSShapeElement").size(), 1);

    // The same stylesheet from data; parameters are strings, never XPath.
    QFile file(transformFixture("upgrade.xsl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Holds both kinds of quote, so no single XPath 1.0 string literal can express it. It must
    // arrive in formatVersion character for character, which fails if the value is evaluated or
    // quoted carelessly on the way.
    const QString tricky = QStringLiteral("6' or \"x\" = document('/etc/passwd')");
    TSXMLDocument fromData = input.objectByApplyingXSLT(file.readAll(), {{"version", tricky}}, &error);
    ASSERT_FALSE(fromData.isNull()) << error.description().toStdString();
    EXPECT_EQ(fromData.rootElement().attributeForName("formatVersion").stringValue(), tricky);
    // A stylesheet file may import its neighbours.
    QTemporaryDir dir;
    QFile part(dir.filePath("part.xsl"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(stylesheet("<xsl:template name=\"mark\"><imported/></xsl:template>"));
    // Closing writes the buffered bytes out before the transformation opens the file by its path.
    part.close();
    QFile main(dir.filePath("main.xsl"));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.write(stylesheet("<xsl:import href=\"part.xsl\"/><xsl:template match=\"/\"><r><xsl:call-template "
                          "name=\"mark\"/></r></xsl:template>"));
    main.close();
    // The relative href in main.xsl needs a base to resolve against, which is why this case goes
    // by path and not by data.
    TSXMLDocument imported = input.objectByApplyingXSLTAtPath(dir.filePath("main.xsl"), {}, &error);
    ASSERT_FALSE(imported.isNull()) << error.description().toStdString();
    EXPECT_EQ(imported.rootElement().xmlString(), QStringLiteral("<r><imported></imported></r>"));

    // With no parameter passed, the select default applies. The inner quotes make it the string
    // none; without them XPath would look for elements of that name.
    TSXMLDocument defaults = input.objectByApplyingXSLT(stylesheet(
        "<xsl:param name=\"p\" select=\"'none'\"/><xsl:template match=\"/\"><r><xsl:value-of select=\"$p\"/></r>"
        "</xsl:template>"), {}, &error);
    EXPECT_EQ(defaults.rootElement().xmlString(), QStringLiteral("<r>none</r>"));
}

// Four threads load, transform, fail to parse, write and parse again, 20 rounds each. The threads
// only count good rounds, and the one assertion is made after they have ended.
TEST(TSXMLTransform, DocumentsAreReadAndTransformedOnSeveralThreadsAtOnce)
{
    // Computed before the threads start and only read by them, so it needs no lock.
    const QString expected = load("slide-v6-expected.xml").rootElement().xmlString();
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Capturing by reference is sound because the threads are joined before these locals go
        // out of scope.
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                TSXMLDocument input = TSXMLDocument::initWithContentsOfFile(transformFixture("slide-v5.xml"));
                TSXMLDocument result = input.objectByApplyingXSLTAtPath(transformFixture("upgrade.xsl"), {{"version", "6"}});
                TSXMLError error; // errors are collected per thread
                TSXMLDocument::initWithData("<broken", 0, &error);
                const QByteArray pretty = result.xmlDataWithOptions(TSXMLNodePrettyPrint);
                // The indented bytes, parsed again, must give the expected root, the error must be
                // this thread's own, and the four spaces before TSRect3D show that indentation
                // took place.
                if (TSXMLDocument::initWithData(pretty).rootElement().xmlString() == expected && error.line == 1
                    && pretty.contains("\n    <TSRect3D"))
                    ++good;
            }
        });
    }
    // Destroying a thread that is still joinable ends the program.
    for (std::thread& thread : threads)
        thread.join();
    // 4 threads times 20 rounds; a single bad round lowers the count.
    EXPECT_EQ(good.load(), 80);
}

// Covers failures at each stage: parsing the XML, compiling the stylesheet, and running it, as
// with the terminating message. All must give a null document and a message.
TEST(TSXMLTransform, BadStylesheetsGiveErrors)
{
    TSXMLDocument input = load("slide-v5.xml");
    struct Case {
        const char* name;
        QByteArray xslt;
        const char* expected; // part of the message, when known
    };
    const QList<Case> cases = {
        {"not XML", "<xsl:stylesheet", nullptr},
        {"not a stylesheet", "<plain/>", nullptr},
        {"template without match or name", stylesheet("<xsl:template><r/></xsl:template>"), nullptr},
        {"instruction at top level", stylesheet("<xsl:value-of select=\"1\"/>"), nullptr},
        {"bad XPath", stylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"((\"/></xsl:template>"),
         nullptr},
        {"terminating message",
         stylesheet("<xsl:template match=\"/\"><xsl:message terminate=\"yes\">version 3 is too old</xsl:message>"
                    "</xsl:template>"),
         "version 3 is too old"},
        {"undefined variable", stylesheet("<xsl:template match=\"/\"><r><xsl:value-of select=\"$nope\"/></r>"
                                          "</xsl:template>"), nullptr},
    };
    for (const Case& c : cases) {
        TSXMLError error;
        EXPECT_TRUE(input.objectByApplyingXSLT(c.xslt, {}, &error).isNull()) << c.name;
        EXPECT_FALSE(error.message.isEmpty()) << c.name;
        if (c.expected) {
            // The awaited text may be in any of the issues, not necessarily the first, so all
            // messages are joined before the search.
            QStringList messages;
            for (const TSXMLIssue& issue : error.issues)
                messages << issue.message;
            EXPECT_TRUE(messages.join('\n').contains(QLatin1String(c.expected))) << c.name;
        }
    }
    TSXMLError error;
    EXPECT_TRUE(input.objectByApplyingXSLTAtPath(transformFixture("missing.xsl"), {}, &error).isNull());
    // The path in the error names the stylesheet that could not be read, not the input document.
    EXPECT_EQ(error.path, transformFixture("missing.xsl"));
}

TEST(TSXMLTransform, StylesheetsCannotWriteFilesOrUseTheNetwork)
{
    QTcpServer server;
    // Listens on loopback at a port the system picks, so a fetch by the parser would really reach
    // something and be noticed.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/feed.xml";
    QTemporaryDir dir;
    // The stylesheet is made of bytes, so the path is put in the file system's encoding. The out
    // directory does not exist, and the test also checks that it is not created.
    const QByteArray written = QFile::encodeName(dir.filePath("out/written.xml"));
    TSXMLDocument input = load("slide-v5.xml");

    // Two ways to write a file, the EXSLT document element and the one of XSLT 1.1, then two ways
    // to fetch a URL, the document function and an import.
    const QList<QByteArray> hostile = {
        stylesheet("<xsl:template match=\"/\"><exsl:document href=\"" + written
                       + "\"><r/></exsl:document><r/></xsl:template>",
                   "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\""),
        "<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\"><xsl:document href=\"" + written + "\"><r/></xsl:document><r/></xsl:template>"
        "</xsl:stylesheet>",
        stylesheet("<xsl:template match=\"/\"><r><xsl:copy-of select=\"document('" + url + "')\"/></r>"
                   "</xsl:template>"),
        stylesheet("<xsl:import href=\"" + url + "\"/><xsl:template match=\"/\"><r/></xsl:template>"),
    };
    for (const QByteArray& xslt : hostile) {
        TSXMLError error;
        TSXMLDocument result = input.objectByApplyingXSLT(xslt, {}, &error);
        // Either outcome is accepted, a document or an error with a message. What counts is the
        // absence of side effects, checked after the loop.
        if (result.isNull()) {
            EXPECT_FALSE(error.message.isEmpty());
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("out/written.xml")));
    EXPECT_FALSE(QFile::exists(dir.filePath("out")));
    // The system completes connections to a listening socket by itself, so an attempt made during
    // the loop is still found here. The wait of 150 ms covers one that is just arriving, at the
    // cost of that delay on success.
    EXPECT_FALSE(server.hasPendingConnections() || server.waitForNewConnection(150));

    // Reading a local document stays possible, with the same safe parsing.
    TSXMLError error;
    const QByteArray local = QFile::encodeName(transformFixture("slide.xml"));
    TSXMLDocument copied = input.objectByApplyingXSLT(
        stylesheet("<xsl:template match=\"/\"><r><xsl:value-of select=\"count(document('" + local
                   + "')//TSTextElement)\"/></r></xsl:template>"), {}, &error);
    ASSERT_FALSE(copied.isNull()) << error.description().toStdString();
    // The count of matching elements in slide.xml, turned into text by value-of.
    EXPECT_EQ(copied.rootElement().stringValue(), QStringLiteral("1"));
}

TEST(TSXMLSchema, ReportsInvalidPlacesWithTheirLines)
{
    TSXMLError error;
    TSXMLSchema schema = TSXMLSchema::initWithContentsOfFile(transformFixture("slide.xsd"), &error);
    ASSERT_FALSE(schema.isNull()) << error.description().toStdString();

    EXPECT_TRUE(load("slide.xml").validateWithSchema(schema, &error)) << error.description().toStdString();

    TSXMLDocument invalid = load("slide-invalid.xml");
    EXPECT_FALSE(invalid.validateWithSchema(schema, &error));
    // An ASSERT, because the second issue is read by index below.
    ASSERT_EQ(error.issues.size(), 2) << error.description().toStdString();
    // The error's own line and message are those of the first issue; the second is found only in
    // the list.
    EXPECT_EQ(error.line, 5);
    EXPECT_TRUE(error.message.contains("opacity")) << error.message.toStdString();
    EXPECT_EQ(error.issues[1].line, 6);
    EXPECT_TRUE(error.issues[1].message.contains("displayName")) << error.issues[1].message.toStdString();
    EXPECT_EQ(error.path, transformFixture("slide-invalid.xml"));
    EXPECT_TRUE(error.description().contains(":5: ")) << error.description().toStdString();

    // Fixing the tree makes it valid.
    TSXMLElement array = invalid.rootElement().firstElementForName("array");
    // The elements are handles on the tree, so setting attributes through them changes the
    // document itself. The two edits answer the two issues above, in order.
    array.childElements()[0].setAttribute("opacity", "0.25");
    array.childElements()[1].setAttribute("displayName", "Clock");
    EXPECT_TRUE(invalid.validateWithSchema(schema, &error)) << error.description().toStdString();
}

// Empty data, broken XML, a wrong root, an unknown type, and an include over the network. In the
// last one type T is defined nowhere else, so the schema cannot be built unless the URL is
// fetched.
TEST(TSXMLSchema, BadSchemasGiveErrors)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/other.xsd";
    const QByteArray open = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">";
    const QList<QByteArray> cases = {
        "",
        "<xs:schema",
        "<notASchema/>",
        open + "<xs:element name=\"a\" type=\"NoSuchType\"/></xs:schema>",
        open + "<xs:include schemaLocation=\"" + url + "\"/><xs:element name=\"a\" type=\"T\"/></xs:schema>",
    };
    for (const QByteArray& data : cases) {
        TSXMLError error;
        EXPECT_TRUE(TSXMLSchema::initWithData(data, &error).isNull()) << data.constData();
        EXPECT_FALSE(error.message.isEmpty()) << data.constData();
    }
    EXPECT_FALSE(server.hasPendingConnections() || server.waitForNewConnection(150));
    TSXMLError error;
    // A null schema makes validation fail with a message instead of passing everything.
    EXPECT_FALSE(load("slide.xml").validateWithSchema(TSXMLSchema(), &error));
    EXPECT_FALSE(error.message.isEmpty());
}
