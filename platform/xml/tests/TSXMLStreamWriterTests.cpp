// A document written element by element gives the bytes of the same tree.

#include "TSXMLDocument.h"
#include "TSXMLStreamWriter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One element of a test document, made both as a tree and as a stream.
struct Item { // NOLINT
    QString name;
    // A list rather than a map keeps the order of the attributes, so the byte comparisons cover
    // their order too.
    QList<std::pair<QString, QString>> attributes{};
    QString text{}; // an element holds text or children
    QList<Item> children{};
    TSXMLElement prebuilt{}; // handed to writeElement whole when not null
};

// Builds the tree side by recursion. A prebuilt element wins over the other fields, which are then
// not looked at; stream() decides the same way, so both sides stay comparable.
TSXMLElement treeOf(const Item& item)
{
    // A copy goes into the document, so the Item keeps its own element: the tests render one Item
    // again for every entry of kOptions.
    if (!item.prebuilt.isNull())
        return item.prebuilt.copy().toElement();
    TSXMLElement element(item.name);
    for (const auto& [name, value] : item.attributes)
        element.addAttribute(TSXMLNode::attributeWithName(name, value));
    // Null and empty text both leave the element without a text node.
    if (!item.text.isEmpty())
        element.setStringValue(item.text);
    for (const Item& child : item.children)
        element.addChild(treeOf(child));
    return element;
}

// Visits the Item in the order treeOf uses: attributes, text, children. Attributes come straight
// after startElement because they belong inside the start tag.
void stream(TSXMLStreamWriter& writer, const Item& item)
{
    if (!item.prebuilt.isNull()) {
        writer.writeElement(item.prebuilt);
        return;
    }
    writer.startElement(item.name);
    for (const auto& [name, value] : item.attributes) {
        // The view does not own its characters, so this array has to live until writeAttribute
        // returns. Names must fit Latin-1.
        const QByteArray latin = name.toLatin1();
        writer.writeAttribute(QLatin1StringView(latin), value);
    }
    // Called for empty text as well, unlike treeOf. The comparison therefore also demands that
    // writing nothing leaves an element as empty as one that never had text.
    writer.writeText(item.text);
    for (const Item& child : item.children)
        stream(writer, child);
    writer.endElement();
}

// Bytes as text, so that a failure shows the lines that differ.
std::string treeBytes(const Item& root, TSXMLNodeOptions options)
{
    TSXMLDocument document{treeOf(root)};
    // These three values repeat the writeStartDocument call in streamBytes. Change them in both
    // places, or every comparison fails on the first line.
    document.setVersion(QStringLiteral("1.0"));
    document.setCharacterEncoding(QStringLiteral("utf-8"));
    document.setStandalone(true);
    return document.xmlDataWithOptions(options).toStdString();
}

std::string streamBytes(const Item& root, TSXMLNodeOptions options)
{
    // Declared before the writer so that it is destroyed after it; the writer works on this buffer
    // by reference.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TSXMLStreamWriter writer(buffer, options);
    writer.writeStartDocument(QLatin1StringView("1.0"), QLatin1StringView("utf-8"), true);
    stream(writer, root);
    // The bytes may be read only after finish, as the writer passes them on in blocks and can
    // still hold the last one. EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_TRUE(writer.finish());
    return buffer.data().toStdString();
}

// The four combinations of the two flags, so that indentation and the short form of empty elements
// are tested both apart and together.
const TSXMLNodeOptions kOptions[] = {TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement, TSXMLNodePrettyPrint,
                                     TSXMLNodeCompactEmptyElement, TSXMLNodeOptionsNone};

// Text the tree writer escapes or keeps: markup characters, quotes, white
// space, control characters, non-ASCII text, surrogates and NUL.
const struct {
    const char* name;
    QString value;
} kTexts[] = {
    {"plain", QStringLiteral("clip-1.mp4")},
    {"ampersand", QStringLiteral("Tom & Jerry &amp;")},
    {"angles", QStringLiteral("<b>bold</b> a>b")},
    {"quotes", QStringLiteral("say \"hi\" and 'bye'")},
    {"white space", QStringLiteral("a\nb\rc\td  e\r\n")},
    {"control characters", QString::fromUtf16(u"\u0001x\u001f\u007f\u0085")},
    {"latin", QString::fromUtf8("H\xc3\xa9me caf\xc3\xa9")},
    {"cjk and emoji", QString::fromUtf8("\xe5\x90\x8d\xe5\x89\x8d \xf0\x9f\x8f\x80")},
    {"lone surrogate", QString::fromUtf16(u"a\xd800z")},
    {"non-characters", QString::fromUtf16(u"\xfffe\xffff\xfdd0")},
    {"nul inside", QString::fromUtf16(u"before\0after", 12)},
    {"nul first", QString::fromUtf16(u"\0after", 6)},
    {"empty", QStringLiteral("")},
    {"null", QString()},
    {"long", QString(5000, QLatin1Char('<')) + QString::fromUtf8("\xc3\xa9") + QString(3000, QLatin1Char('"'))},
};

} // namespace

// Each value is put where escaping may differ: in an attribute, in text, and in both on one
// element. Fifteen rows with four option sets make 60 comparisons.
TEST(TSXMLStreamWriter, EscapesTextAndAttributesAsTheTreeWriterDoes)
{
    for (const auto& row : kTexts) {
        // The second attribute, like the element named next below, shows that output goes on
        // correctly after the value, for instance after one with a NUL inside.
        Item root{QStringLiteral("root"), {{QStringLiteral("value"), row.value}, {QStringLiteral("after"), QStringLiteral("1")}}};
        root.children.append(Item{QStringLiteral("text"), {}, row.value});
        root.children.append(Item{QStringLiteral("both"), {{QStringLiteral("v"), row.value}}, row.value});
        root.children.append(Item{QStringLiteral("next")});
        for (TSXMLNodeOptions options : kOptions)
            EXPECT_EQ(streamBytes(root, options), treeBytes(root, options)) << row.name << " options " << options;
    }
}

// Runs two writers in step, one fed UTF-16 strings and one UTF-8 views, and compares their
// buffers.
TEST(TSXMLStreamWriter, UTF8ViewsGiveTheSameBytesAsStrings)
{
    for (const auto& row : kTexts) {
        // Keeps the bytes alive for the views made below, which take their length from the array,
        // so a NUL does not cut them short. A lone surrogate has no UTF-8 form and is replaced
        // here; that row passes only if the string overload writes the same replacement.
        const QByteArray utf8 = row.value.toUtf8();
        QBuffer fromString;
        QBuffer fromBytes;
        fromString.open(QIODevice::WriteOnly);
        fromBytes.open(QIODevice::WriteOnly);
        {
            // The inner block ends both writers before their buffers are compared.
            TSXMLStreamWriter a(fromString, TSXMLNodePrettyPrint);
            TSXMLStreamWriter b(fromBytes, TSXMLNodePrettyPrint);
            a.startElement(QLatin1StringView("a"));
            b.startElement(QLatin1StringView("a"));
            a.writeAttribute(QLatin1StringView("v"), row.value);
            b.writeAttribute(QLatin1StringView("v"), QUtf8StringView(utf8));
            a.writeText(row.value);
            b.writeText(QUtf8StringView(utf8));
            a.endElement();
            b.endElement();
            ASSERT_TRUE(a.finish());
            ASSERT_TRUE(b.finish());
        }
        EXPECT_EQ(fromBytes.data(), fromString.data()) << row.name;
    }
}

// Nesting deeper than the fifteen indented levels, empty elements, text
// elements among element children, and whole subtrees (with mixed content,
// comments and CDATA) at every depth.
TEST(TSXMLStreamWriter, LaysOutElementsAsTheTreeWriterDoes)
{
    // Returns a newly built element on each call, so no two places in the document share a node.
    const auto subtree = [] {
        TSXMLElement element(QStringLiteral("built"));
        element.addAttribute(TSXMLNode::attributeWithName("label", QString::fromUtf8("caf\xc3\xa9 \"&\"\n")));
        // Text and elements side by side: indentation added between these children would become
        // part of the text.
        TSXMLElement mixed(QStringLiteral("mixed"));
        mixed.addChild(TSXMLNode::textWithStringValue(QStringLiteral("a < b ")));
        mixed.addChild(TSXMLElement(QStringLiteral("em"), QStringLiteral("c")));
        mixed.addChild(TSXMLNode::textWithStringValue(QStringLiteral(" d")));
        element.addChild(mixed);
        element.addChild(TSXMLNode::commentWithStringValue(QStringLiteral(" note ")));
        element.addChild(TSXMLNode::cdataWithStringValue(QStringLiteral("<raw> & ")));
        TSXMLElement inner(QStringLiteral("inner"));
        inner.addChild(TSXMLElement(QStringLiteral("empty")));
        TSXMLElement deep(QStringLiteral("deep"));
        deep.addChild(TSXMLElement(QStringLiteral("deeper"), QString::fromUtf8("\xc3\xa9")));
        inner.addChild(deep);
        element.addChild(inner);
        return element;
    };
    Item root{QStringLiteral("root"), {{QStringLiteral("versionNumber"), QStringLiteral("600")}}};
    Item* at = &root;
    // Nineteen nested levels go past the fifteen indented ones. The subtree adds three more below
    // itself: placed at depth 13, its innermost element is at depth 16, so the limit is also
    // crossed inside a single writeElement call.
    for (int depth = 1; depth <= 19; ++depth) {
        at->children.append(Item{QStringLiteral("empty")});
        at->children.append(Item{QStringLiteral("text"), {{QStringLiteral("d"), QString::number(depth)}}, QStringLiteral("{0 0}")});
        Item built;
        built.prebuilt = subtree();
        at->children.append(built);
        at->children.append(Item{QStringLiteral("level"), {{QStringLiteral("d"), QString::number(depth)}}});
        // The pointer into the list stays valid because nothing is appended to that list once the
        // loop has stepped down. Appending to a parent after this point could move its children
        // and leave the pointer dangling.
        at = &at->children.last();
    }
    at->children.append(Item{QStringLiteral("leaf"), {}, QStringLiteral("end")});
    for (TSXMLNodeOptions options : kOptions)
        EXPECT_EQ(streamBytes(root, options), treeBytes(root, options)) << "options " << options;

    // A root with nothing inside, and a whole subtree as the root.
    for (TSXMLNodeOptions options : kOptions) {
        EXPECT_EQ(streamBytes(Item{QStringLiteral("alone")}, options), treeBytes(Item{QStringLiteral("alone")}, options));
        Item built;
        built.prebuilt = subtree();
        EXPECT_EQ(streamBytes(built, options), treeBytes(built, options)) << "options " << options;
    }
}

// The writer hands the device blocks; a device that refuses one makes finish
// answer false, whether the refusal comes early or at the end.
TEST(TSXMLStreamWriter, ADeviceThatRefusesTheBytesGivesFalse)
{
    QTemporaryDir dir;
    QFile readOnly(dir.filePath("in.xml"));
    // Creates an empty file, since opening a missing file read-only would fail.
    ASSERT_TRUE(readOnly.open(QIODevice::WriteOnly));
    readOnly.close();
    // With one element the output is tiny and is refused at the end; 20000 elements make several
    // hundred thousand bytes.
    for (int elements : {1, 20000}) {
        // A device opened read-only answers write with -1, which is the refusal the writer has to
        // notice.
        ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
        TSXMLStreamWriter writer(readOnly, TSXMLNodePrettyPrint);
        writer.writeStartDocument(QLatin1StringView("1.0"), QLatin1StringView("utf-8"), false);
        writer.startElement(QLatin1StringView("list"));
        for (int i = 0; i < elements; ++i) {
            writer.startElement(QLatin1StringView("item"));
            writer.writeAttribute(QLatin1StringView("n"), QString::number(i));
            writer.endElement();
        }
        writer.endElement();
        EXPECT_FALSE(writer.finish()) << elements;
        EXPECT_TRUE(writer.hasFailed());
        // QFile does not open twice, so it is closed for the next round.
        readOnly.close();
    }

    // A big document reaches a file whole.
    QFile file(dir.filePath("out.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    Item root{QStringLiteral("list")};
    for (int i = 0; i < 20000; ++i)
        root.children.append(Item{QStringLiteral("item"), {{QStringLiteral("n"), QString::number(i)}}, QStringLiteral("x & y")});
    {
        // The writer is finished and gone before the file is closed and read back.
        TSXMLStreamWriter writer(file, TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement);
        writer.writeStartDocument(QLatin1StringView("1.0"), QLatin1StringView("utf-8"), true);
        stream(writer, root);
        ASSERT_TRUE(writer.finish());
    }
    // Closing flushes what QFile still buffers, and opening again starts reading at the first
    // byte.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), treeBytes(root, TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement));
}
