// Reading and writing documents, and input that must not hurt.

#include "TSXMLDocument.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TSTestPaths.h"

namespace {

// Builds the path by gluing the compile-time macro TS_XML_FIXTURES to a slash, so the macro has to
// expand to a string literal; a variable or an unquoted path will not compile here. The name is
// read as Latin-1, which suits the plain ASCII names used below.
QString fixture(const char* name)
{
    return QStringLiteral(TS_XML_FIXTURES "/") + QString::fromLatin1(name);
}

} // namespace

TEST(TSXMLDocument, ReadsAFileAsTheTreeItHolds)
{
    TSXMLError error;
    TSXMLDocument doc = TSXMLDocument::initWithContentsOfFile(fixture("slide.xml"), TSXMLNodeOptionsNone, &error);
    // Fatal on purpose: with a null document the checks below would all fail one after another and
    // bury the parser's own message, which is printed here.
    ASSERT_FALSE(doc.isNull()) << error.description().toStdString();
    EXPECT_EQ(doc.kind(), TSXMLNodeKind::Document);
    EXPECT_EQ(doc.version(), QStringLiteral("1.0"));
    EXPECT_EQ(doc.characterEncoding(), QStringLiteral("utf-8"));
    EXPECT_TRUE(doc.isStandalone());

    TSXMLElement slide = doc.rootElement();
    EXPECT_EQ(slide.name(), QStringLiteral("TSDisplaySlide"));
    // Handles compare by the node they stand for, so this says that the parent of the root is the
    // document node itself, not some equal-looking copy.
    EXPECT_EQ(slide.parent(), doc);
    QStringList attributeNames;
    for (const TSXMLNode& attribute : slide.attributes())
        attributeNames << attribute.name();
    // The lists are compared position by position, so a changed attribute order fails just like a
    // missing attribute.
    EXPECT_EQ(attributeNames, (QStringList{"label", "enabled", "UUID", "hotKey"}));
    // A null QString equals an empty one, so this line alone would also pass for an absent hotKey.
    // The name list above is what proves that the attribute is there.
    EXPECT_EQ(slide.attributeForName("hotKey").stringValue(), QStringLiteral(""));

    // Whitespace between elements is gone: comment, frame, array.
    ASSERT_EQ(slide.childCount(), 3);
    EXPECT_EQ(slide.childAtIndex(0).kind(), TSXMLNodeKind::Comment);
    EXPECT_EQ(slide.childAtIndex(0).stringValue(), QStringLiteral(" written by hand "));
    TSXMLElement array = slide.firstElementForName("array");
    EXPECT_EQ(array.childCount(), 2);
    // value(1) gives a null element when the list is too short, so the next checks fail normally
    // instead of stopping the run on an out-of-range index.
    TSXMLElement text = array.childElements().value(1);
    EXPECT_EQ(text.attributeForName("displayName").stringValue(), QStringLiteral("Clock & Period"));
    EXPECT_EQ(text.stringValue(), QStringLiteral("12:00 <2nd>"));
    // The string value of an element joins the text of its descendants in document order: the
    // frame's text, then the clock text. The comment's text is left out.
    EXPECT_EQ(slide.stringValue(), QStringLiteral("{100 50 0 640 480}12:00 <2nd>"));

    // Kept: whitespace that is an element's whole text, and all of it on request.
    TSXMLDocument spaces = TSXMLDocument::initWithData("<a><b>  </b>\n  <c> x </c>\n</a>");
    // The runs "\n  " and "\n" directly inside a are dropped, which leaves b and c. The two spaces
    // in b are its whole content and stay.
    EXPECT_EQ(spaces.rootElement().childCount(), 2);
    EXPECT_EQ(spaces.rootElement().childAtIndex(0).stringValue(), QStringLiteral("  "));
    TSXMLDocument preserved = TSXMLDocument::initWithData("<a><b>  </b>\n  <c> x </c>\n</a>",
                                                          TSXMLNodePreserveWhitespace);
    // Now the two runs count as text nodes as well: b, "\n  ", c, "\n" make four children.
    EXPECT_EQ(preserved.rootElement().childCount(), 4);

    // CDATA reads as text unless asked to keep it.
    TSXMLDocument cdata = TSXMLDocument::initWithData("<a><![CDATA[<x> & y]]></a>");
    // The section becomes an ordinary text node holding the literal characters, so its angle
    // brackets are not parsed as markup and its ampersand is not taken as an entity.
    EXPECT_EQ(cdata.rootElement().childAtIndex(0).kind(), TSXMLNodeKind::Text);
    EXPECT_FALSE(cdata.rootElement().childAtIndex(0).isCDATA());
    EXPECT_EQ(cdata.rootElement().stringValue(), QStringLiteral("<x> & y"));
    TSXMLDocument keptCdata = TSXMLDocument::initWithData("<a><![CDATA[<x> & y]]></a>", TSXMLNodePreserveCDATA);
    EXPECT_TRUE(keptCdata.rootElement().childAtIndex(0).isCDATA());
}

TEST(TSXMLDocument, WritesTheDeclarationAndPrettyPrintsWithFourSpaces)
{
    TSXMLElement slide(QStringLiteral("TSDisplaySlide"));
    // A hex escape runs on for as long as hex digits follow. Here the "m" ends it; a letter from a
    // to f in that place would be swallowed into the escape.
    slide.setAttribute("label", QString::fromUtf8("H\xc3\xa9me"));
    TSXMLElement frame(QStringLiteral("TSRect3D"), QStringLiteral("{0 0 0 10 10}"));
    slide.addChild(frame);
    TSXMLElement array(QStringLiteral("array"));
    array.addChild(TSXMLElement(QStringLiteral("TSShapeElement")));
    slide.addChild(array);
    TSXMLDocument doc(slide);
    // The constructor takes in the very node it was given. The slide and frame handles therefore
    // still point into the document, and the later checks rely on that.
    ASSERT_EQ(doc.rootElement(), slide);

    // With no options the tree is written on one line, an empty element gets both a start and an
    // end tag, and the encoding is UTF-8 because none was set. A newline still follows the
    // declaration and the root.
    EXPECT_EQ(doc.xmlData(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<TSDisplaySlide label=\"H\xc3\xa9me\"><TSRect3D>{0 0 0 10 10}</TSRect3D>"
                                         "<array><TSShapeElement></TSShapeElement></array></TSDisplaySlide>\n"));
    doc.setCharacterEncoding("utf-8");
    doc.setStandalone(true);
    // Each level adds four spaces, so TSShapeElement at depth two gets eight. An element that
    // holds only text stays on one line, since breaking it would add whitespace to its value. The
    // encoding name is written in the case it was set in.
    EXPECT_EQ(doc.xmlDataWithOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement
                                     | TSXMLDocumentIncludeContentTypeDeclaration),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
                         "<TSDisplaySlide label=\"H\xc3\xa9me\">\n"
                         "    <TSRect3D>{0 0 0 10 10}</TSRect3D>\n"
                         "    <array>\n"
                         "        <TSShapeElement/>\n"
                         "    </array>\n"
                         "</TSDisplaySlide>\n"));
    // A node written by itself starts at column zero, without the four spaces it has inside the
    // document and without a trailing newline.
    EXPECT_EQ(frame.xmlStringWithOptions(TSXMLNodePrettyPrint), QStringLiteral("<TSRect3D>{0 0 0 10 10}</TSRect3D>"));
    EXPECT_TRUE(doc.xmlString().startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone")));

    // A declared single-byte encoding is honoured in the bytes.
    doc.setCharacterEncoding("ISO-8859-1");
    // The accented letter is the single byte E9 in ISO-8859-1 but C3 A9 in UTF-8. xmlString
    // returns characters rather than bytes, so the declared encoding does not change it.
    EXPECT_TRUE(doc.xmlData().contains("label=\"H\xe9me\""));
    EXPECT_TRUE(doc.xmlString().contains(QString::fromUtf8("H\xc3\xa9me")));
    // Closes the circle: the reader has to follow the declaration to turn the byte E9 back into
    // the same character.
    EXPECT_EQ(TSXMLDocument::initWithData(doc.xmlData()).rootElement().attributeForName("label").stringValue(),
              QString::fromUtf8("H\xc3\xa9me"));

    // A new root replaces the old one, which lives on by itself.
    TSXMLElement other(QStringLiteral("other"));
    ASSERT_TRUE(doc.setRootElement(other));
    EXPECT_TRUE(slide.parent().isNull());
    EXPECT_EQ(doc.rootElement(), other);
    // A document holds one root element, so adding a second is refused and setRootElement is the
    // way to swap it. Comments are allowed beside the root, which makes two children at the end.
    EXPECT_FALSE(doc.addChild(TSXMLElement(QStringLiteral("second"))));
    EXPECT_TRUE(doc.addChild(TSXMLNode::commentWithStringValue("end")));
    EXPECT_EQ(doc.childCount(), 2);
}

TEST(TSXMLDocument, PrettyPrintedOutputReadsBackTheSameTree)
{
    TSXMLDocument doc = TSXMLDocument::initWithContentsOfFile(fixture("slide.xml"));
    ASSERT_FALSE(doc.isNull());
    // A mixed-content element must come back unchanged too.
    TSXMLElement mixed(QStringLiteral("note"));
    // Whitespace is content in this element. An indent or line break added by the pretty printer
    // around b would become part of the text and show up in the comparison below.
    mixed.addChild(TSXMLNode::textWithStringValue("a "));
    mixed.addChild(TSXMLElement(QStringLiteral("b"), QStringLiteral("bold")));
    mixed.addChild(TSXMLNode::textWithStringValue(" c\n  d"));
    doc.rootElement().addChild(mixed);
    doc.rootElement().addChild(TSXMLNode::processingInstructionWithName("render", "fast"));

    // Taken after the edits and without options, so it serves as the reference for both rounds.
    // Whether an empty element was written short or long makes no difference once it has been read
    // back.
    const QString compact = doc.rootElement().xmlString();
    for (TSXMLNodeOptions options : {TSXMLNodeOptions(TSXMLNodePrettyPrint),
                                      TSXMLNodeOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement)}) {
        const QByteArray pretty = doc.xmlDataWithOptions(options);
        TSXMLError error;
        TSXMLDocument reread = TSXMLDocument::initWithData(pretty, TSXMLNodeOptionsNone, &error);
        ASSERT_FALSE(reread.isNull()) << error.description().toStdString();
        // Two separate promises: reading drops the indentation that writing added, so the tree is
        // the same, and writing that tree again gives identical bytes, so repeated saves do not
        // drift.
        EXPECT_EQ(reread.rootElement().xmlString(), compact);
        EXPECT_EQ(reread.xmlDataWithOptions(options), pretty);
    }
}

// A declared encoding that does not write the markup as ASCII (UTF-7 writes
// "<" as "+ADw-") would give bytes that no reader opens: such a document is
// written in UTF-8. Encodings that keep the markup are still honoured.
TEST(TSXMLDocument, ADocumentIsAlwaysWrittenInAnEncodingThatReadsBack)
{
    struct Case {
        const char* declared;
        // Written in upper case because the encoding read back is upper-cased before the
        // comparison; the case the writer picks is left open.
        QByteArray expectedEncoding;
    } cases[] = {{"utf-7", "UTF-8"}, {"UTF7", "UTF-8"}, {"ISO-8859-1", "ISO-8859-1"}, {"windows-1252", "WINDOWS-1252"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        // The source is ASCII without a plus sign, so it reads as the same text under each
        // declared encoding, and only the writing side differs between the cases.
        const QByteArray source = "<?xml version=\"1.0\" encoding=\"" + QByteArray(c.declared)
                                  + "\"?><TSSlide label=\"Home\">12:00</TSSlide>";
        TSXMLDocument doc = TSXMLDocument::initWithData(source);
        ASSERT_FALSE(doc.isNull());
        const QByteArray written = doc.xmlData();
        TSXMLError error;
        TSXMLDocument again = TSXMLDocument::initWithData(written, TSXMLNodeOptionsNone, &error);
        ASSERT_FALSE(again.isNull()) << error.description().toStdString();
        EXPECT_EQ(again.rootElement().xmlString(), QStringLiteral("<TSSlide label=\"Home\">12:00</TSSlide>"));
        // The second document knows its encoding from the written declaration, so this shows which
        // encoding the writer chose: UTF-8 for both spellings of UTF-7, the declared one for the
        // others.
        EXPECT_EQ(again.characterEncoding().toUpper().toLatin1(), c.expectedEncoding);
    }
}

TEST(TSXMLDocument, WritesFilesAtomically)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Settings.xml");
    TSXMLDocument doc(TSXMLElement(QStringLiteral("settings"), QStringLiteral("one")));
    TSXMLError error;
    ASSERT_TRUE(doc.writeToFile(path, TSXMLNodePrettyPrint, &error)) << error.description().toStdString();
    // Changing the value between two writes to the same path makes the second one replace an
    // existing file. Reading "two" back shows that the new content took its place.
    doc.rootElement().setStringValue("two");
    ASSERT_TRUE(doc.writeToFile(path, TSXMLNodePrettyPrint, &error));
    EXPECT_EQ(TSXMLDocument::initWithContentsOfFile(path).rootElement().stringValue(), QStringLiteral("two"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Settings.xml"}); // no temporary left

    // The directory "missing" does not exist and is not created on the way, so the write fails and
    // fills in the error.
    EXPECT_FALSE(doc.writeToFile(dir.filePath("missing/Settings.xml"), TSXMLNodePrettyPrint, &error));
    EXPECT_FALSE(error.message.isEmpty());
    TSXMLError readError;
    EXPECT_TRUE(TSXMLDocument::initWithContentsOfFile(dir.filePath("none.xml"), 0, &readError).isNull());
    // Loading from a file records the path in the error. Parsing from memory has no path to
    // record, so a caller who wants one there sets it, as the malformed-input test does.
    EXPECT_EQ(readError.path, dir.filePath("none.xml"));
    EXPECT_FALSE(readError.message.isEmpty());
}

// Written to a device piece by piece, a document gives the bytes of
// xmlDataWithOptions, in each encoding and option; a device that refuses the
// bytes gives false.
TEST(TSXMLDocument, WritingToADeviceGivesTheSameBytes)
{
    // The 2000 items come to over 100 KB, and each holds a two-byte character and three escapes.
    // That gives the borders between written pieces many chances to fall at an awkward spot.
    QByteArray big = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><list>";
    for (int i = 0; i < 2000; ++i)
        big += "<item n=\"" + QByteArray::number(i) + "\" text=\"caf\xc3\xa9 &amp; &lt;tea&gt;\"><a/></item>";
    big += "</list>";
    struct Case {
        QByteArray source;
        TSXMLNodeOptions options;
    } cases[] = {{big, TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement},
                 {big, TSXMLNodeOptionsNone},
                 {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xe9\">x</a>", TSXMLNodePrettyPrint}};
    for (const Case& c : cases) {
        TSXMLDocument doc = TSXMLDocument::initWithData(c.source);
        ASSERT_FALSE(doc.isNull());
        QTemporaryDir dir;
        QFile file(dir.filePath("out.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(doc.writeToDevice(file, c.options));
        // Closing flushes QFile's buffer, and opening again starts at the first byte; without
        // both, readAll could not see the whole output.
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), doc.xmlDataWithOptions(c.options));
    }
    TSXMLDocument doc = TSXMLDocument::initWithData(big);
    QTemporaryDir dir;
    QFile readOnly(dir.filePath("in.xml"));
    // Opened for writing first just to create the file, because a read-only open fails when the
    // file does not exist.
    ASSERT_TRUE(readOnly.open(QIODevice::WriteOnly));
    readOnly.close();
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    // QIODevice refuses writes on a device opened read-only, so the failure comes from the device
    // while the document itself is fine. The next line gives false for a null document too.
    EXPECT_FALSE(doc.writeToDevice(readOnly, TSXMLNodePrettyPrint));
    EXPECT_FALSE(TSXMLDocument().writeToDevice(readOnly, TSXMLNodePrettyPrint));
}

TEST(TSXMLDocument, MalformedInputGivesAnErrorWithItsLine)
{
    struct Case {
        const char* name;
        QByteArray data;
        int line;
    };
    // The garbage row passes its length, 13, because it contains zero bytes and a plain C string
    // would end at the first one. In the UTF-8 row, C3 announces a continuation byte and 28 is not
    // one.
    const QList<Case> cases = {
        {"unclosed tag", "<a>\n<b>\n</a>\n", 3},
        {"unclosed root", "<a>\n<b/>\n", 3},
        {"undeclared entity", "<a>\n&nope;</a>", 2},
        {"bad character reference", "<a>&#0;</a>", 1},
        {"unquoted attribute", "<a\n x=1/>", 2},
        {"duplicate attribute", "<a x=\"1\" x=\"2\"/>", 1},
        {"two roots", "<a/>\n<b/>", 2},
        {"text after root", "<a/>junk", 1},
        {"empty input", "", 1},
        {"only whitespace", "  \n ", 2},
        {"binary garbage", QByteArray("\x00\x01\xff\xfe\x80garbage\x00", 13), 1},
        {"invalid UTF-8", "<a>\xc3\x28</a>", 1},
        {"nesting beyond the depth limit", QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300), 1},
        {"bad encoding name", "<?xml version=\"1.0\" encoding=\"no-such-set\"?><a/>", 1},
    };
    for (const Case& c : cases) {
        TSXMLError error;
        TSXMLDocument doc = TSXMLDocument::initWithData(c.data, TSXMLNodeOptionsNone, &error);
        // A failed parse returns no partial tree. The checks in this loop are non-fatal and print
        // the case name, so one bad row does not hide the rest.
        EXPECT_TRUE(doc.isNull()) << c.name;
        EXPECT_FALSE(error.message.isEmpty()) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.description().toStdString();
        EXPECT_FALSE(error.issues.isEmpty()) << c.name;
    }
    TSXMLError fileError;
    ASSERT_TRUE(TSXMLDocument::initWithData("<a>\n<b>\n</a>\n", 0, &fileError).isNull());
    // The path is set by hand before the conversion, since toError builds the description from it
    // as path, line, message. The same path and line can also be read from userInfo without
    // parsing the text.
    fileError.path = QStringLiteral("Clocks.xml");
    const TSError asError = fileError.toError();
    EXPECT_EQ(asError.domain(), TSXMLParserErrorDomain);
    EXPECT_NE(asError.code(), 0);
    EXPECT_TRUE(asError.localizedDescription().startsWith(QStringLiteral("Clocks.xml:3: ")));
    EXPECT_EQ(asError.userInfo().value(TSXMLLineErrorKey).toInt(), 3);
    EXPECT_EQ(asError.userInfo().value(TSFilePathErrorKey).toString(), QStringLiteral("Clocks.xml"));

    TSXMLError stringError;
    EXPECT_TRUE(TSXMLDocument::initWithXMLString("<a><b></a>", 0, &stringError).isNull());
    EXPECT_EQ(stringError.line, 1);
}

namespace {

// A listener on 127.0.0.1 that tells whether anything connected.
struct Listener {
    // listen is called without a port, so the system picks a free one and parallel test runs do
    // not collide.
    QTcpServer server;
    // Non-fatal because the ASSERT macros contain a return statement with a value-less failure
    // path that a constructor does not accept.
    Listener() { EXPECT_TRUE(server.listen(QHostAddress::LocalHost)); }
    // The port is known only once the server listens, which the constructor has seen to. The path
    // has to bring its own leading slash.
    QByteArray url(const char* path) const
    {
        return "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + path;
    }
    // No event loop runs during the test body, so the wait is what lets the server notice a
    // connection. Without one it costs 150 ms, which is why it is called once, after the loop.
    bool wasContacted() { return server.hasPendingConnections() || server.waitForNewConnection(150); }
};

} // namespace

TEST(TSXMLDocument, HostileInputStaysInertWithoutFileOrNetworkAccess)
{
    Listener listener;
    // Points at a real file, so that a parser which did load it would have something to show. The
    // content checks below depend on that file containing the marker TOP-SECRET.
    const QByteArray secret = "file://" + QFile::encodeName(fixture("secret.txt"));
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n"
                        "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    // Each level refers to the one before it ten times. lol has 3 characters and lol1 has 30, so
    // lol9 would expand to 3,000,000,000, and the root asks for it twice, in an attribute and in
    // its text.
    for (int i = 2; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + QByteArray::number(i - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<lolz a=\"&lol9;\">&lol9;</lolz>\n";

    struct Case {
        const char* name;
        QByteArray data;
    };
    // The quadratic case needs no nesting: 5000 references to a 20,000-character entity would make
    // 100,000,000 characters from about 35 KB of input.
    const QList<Case> cases = {
        {"external entity to a local file",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secret + "\">]><r>&x;</r>"},
        {"external entity in an attribute", "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secret + "\">]><r a=\"&x;\"/>"},
        {"external entity over the network",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + listener.url("/x") + "\">]><r>&x;</r>"},
        {"DTD with a SYSTEM reference", "<!DOCTYPE r SYSTEM \"" + listener.url("/r.dtd") + "\"><r>&nbsp;</r>"},
        {"DTD with a local SYSTEM reference", "<!DOCTYPE r SYSTEM \"" + secret + "\"><r/>"},
        {"parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + listener.url("/p.dtd") + "\"> %p;]><r/>"},
        {"billion laughs", laughs},
        {"quadratic blowup",
         "<!DOCTYPE r [<!ENTITY a \"" + QByteArray(20000, 'a') + "\">]><r>" + QByteArray("&a;").repeated(5000)
             + "</r>"},
        {"XInclude", "<r xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + secret
                         + "\" parse=\"text\"/></r>"},
        {"schema location", "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\""
                                + listener.url("/r.xsd") + "\"/>"},
    };
    for (const Case& c : cases) {
        QElapsedTimer timer;
        timer.start();
        TSXMLError error;
        TSXMLDocument doc = TSXMLDocument::initWithData(c.data, TSXMLNodeOptionsNone, &error);
        // Refusing the input and returning a harmless tree are both accepted. A tree has to stay
        // small and free of the marker; a refusal has to say why.
        if (!doc.isNull()) {
            const QByteArray out = doc.xmlDataWithOptions(TSXMLNodePrettyPrint);
            EXPECT_FALSE(out.contains("TOP-SECRET")) << c.name;
            // The 5000 references of the quadratic case would break this limit even if written
            // unexpanded, as they alone take 15,000 bytes.
            EXPECT_LT(out.size(), 4096) << c.name;
            // Values are checked apart from the written form, because reading one could expand a
            // reference that serializing leaves as it stands.
            EXPECT_LT(doc.rootElement().stringValue().size(), 1024) << c.name;
            for (const TSXMLNode& attribute : doc.rootElement().attributes())
                EXPECT_LT(attribute.stringValue().size(), 1024) << c.name;
            EXPECT_FALSE(doc.rootElement().xmlString().contains("TOP-SECRET")) << c.name;
        } else {
            EXPECT_FALSE(error.message.isEmpty()) << c.name;
        }
        // The time covers parsing, writing and reading values, so an expansion put off until a
        // value is read counts too.
        EXPECT_LT(timer.elapsed(), 2000) << c.name;
    }
    // The cases with a network address share one listener, so a single check at the end covers
    // them together; a failure does not tell which case connected.
    EXPECT_FALSE(listener.wasContacted());
}
