// Tree editing and node lifetime. Run under the ASan build as well: most of
// these cases are about which tree owns a node after it moved.

#include "TSXMLDocument.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Uses a non-fatal check because the ASSERT macros cannot return from a function with a result.
// After a failed parse the caller goes on with a null document, whose handles answer with empty
// values.
TSXMLDocument parse(const char* xml)
{
    TSXMLError error;
    TSXMLDocument doc = TSXMLDocument::initWithData(QByteArray(xml), TSXMLNodeOptionsNone, &error);
    EXPECT_FALSE(doc.isNull()) << error.description().toStdString();
    return doc;
}

// Flattens a node list so that it can be compared with a plain string list. Text nodes appear as
// "#" plus their content, so "#x" is the text x while "x" would be an element of that name.
QStringList names(const QList<TSXMLNode>& nodes)
{
    QStringList result;
    for (const TSXMLNode& node : nodes)
        result << (node.kind() == TSXMLNodeKind::Text ? QStringLiteral("#") + node.stringValue() : node.name());
    return result;
}

} // namespace

TEST(TSXMLNode, ElementsCarryAttributesInOrderAndChildren)
{
    TSXMLElement slide(QStringLiteral("TSDisplaySlide"));
    slide.setAttribute(QStringLiteral("label"), QStringLiteral("Home"));
    slide.setAttribute(QStringLiteral("enabled"), QStringLiteral("true"));
    // The value is given raw, with its ampersand and angle brackets. Escaping happens only on
    // writing, so stored values must not be escaped beforehand.
    slide.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("UUID"), QStringLiteral("A & <B>")));
    // Replacing keeps the place; setting an existing one too.
    slide.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("label"), QStringLiteral("Away")));
    slide.setAttribute(QStringLiteral("enabled"), QStringLiteral("false"));

    TSXMLElement frame(QStringLiteral("TSRect3D"), QStringLiteral("{100 50 0 640 480}"));
    frame.setAttribute(QStringLiteral("tsXMLIvarName"), QStringLiteral("frame"));
    ASSERT_TRUE(slide.addChild(frame));
    // Inserting at 0 pushes frame from index 0 to 1, and the handle taken earlier reports the new
    // position below.
    ASSERT_TRUE(slide.insertChild(TSXMLNode::commentWithStringValue(QStringLiteral("note")), 0));
    ASSERT_TRUE(slide.addChild(TSXMLElement(QStringLiteral("array"))));

    EXPECT_EQ(names(slide.attributes()), (QStringList{"label", "enabled", "UUID"}));
    EXPECT_EQ(slide.attributeForName(QStringLiteral("label")).stringValue(), QStringLiteral("Away"));
    EXPECT_EQ(slide.attributeForName(QStringLiteral("enabled")).stringValue(), QStringLiteral("false"));
    EXPECT_TRUE(slide.attributeForName(QStringLiteral("missing")).isNull());
    // Attributes have an index count of their own, separate from the children: UUID is third in
    // its list, hence 2.
    EXPECT_EQ(slide.attributeForName(QStringLiteral("UUID")).index(), 2);
    EXPECT_EQ(slide.childCount(), 3);
    EXPECT_EQ(slide.childAtIndex(0).kind(), TSXMLNodeKind::Comment);
    EXPECT_EQ(frame.index(), 1);
    EXPECT_EQ(frame.parent(), slide);
    EXPECT_EQ(frame.attributeForName(QStringLiteral("tsXMLIvarName")).parent(), frame);
    EXPECT_EQ(slide.elementsForName(QStringLiteral("TSRect3D")).size(), 1);
    EXPECT_EQ(slide.firstElementForName(QStringLiteral("array")).index(), 2);
    // The comment is one of the three children but not an element, so two remain. Its text is
    // missing from the string value below for a similar reason.
    EXPECT_EQ(slide.childElements().size(), 2);
    EXPECT_EQ(slide.stringValue(), QStringLiteral("{100 50 0 640 480}"));
    // Attribute text is written escaped and read back as given.
    EXPECT_EQ(slide.xmlString(),
              QStringLiteral("<TSDisplaySlide label=\"Away\" enabled=\"false\" UUID=\"A &amp; &lt;B&gt;\"><!--note-->"
                             "<TSRect3D tsXMLIvarName=\"frame\">{100 50 0 640 480}</TSRect3D><array></array>"
                             "</TSDisplaySlide>"));
    // The last 25 characters are exactly the short array tag, 8 characters, and the closing slide
    // tag, 17, so only the form of the empty element is compared.
    EXPECT_EQ(slide.xmlStringWithOptions(TSXMLNodeCompactEmptyElement).right(25),
              QStringLiteral("</TSRect3D><array/></TSDisplaySlide>").right(25));

    slide.removeAttributeForName(QStringLiteral("enabled"));
    EXPECT_EQ(names(slide.attributes()), (QStringList{"label", "UUID"}));
    // The newline is written as a character reference because an XML reader turns a raw newline in
    // an attribute value into a space; the value would not survive a round trip otherwise.
    EXPECT_EQ(TSXMLNode::attributeWithName(QStringLiteral("a"), QStringLiteral("x\"y\n")).xmlString(),
              QStringLiteral("a=\"x&quot;y&#10;\""));
}

TEST(TSXMLNode, ChildEditsKeepOrderAndIndexes)
{
    TSXMLElement list(QStringLiteral("array"));
    for (const char* name : {"a", "b", "c"})
        list.addChild(TSXMLElement(QString::fromLatin1(name)));
    ASSERT_TRUE(list.insertChild(TSXMLElement(QStringLiteral("first")), 0));
    // An index equal to the child count, 4 here, appends. Index 9 leaves a gap and is refused,
    // with the list unchanged.
    ASSERT_TRUE(list.insertChild(TSXMLElement(QStringLiteral("last")), 4));
    EXPECT_FALSE(list.insertChild(TSXMLElement(QStringLiteral("far")), 9));
    // At this point the list is first, a, b, c, last. Replacing index 2 turns b into B, and
    // removing index 1 then takes out a, which gives the order checked below.
    ASSERT_TRUE(list.replaceChildAtIndex(2, TSXMLElement(QStringLiteral("B"))));
    list.removeChildAtIndex(1);
    EXPECT_EQ(names(list.children()), (QStringList{"first", "B", "c", "last"}));
    TSXMLNode c = list.childAtIndex(2);
    EXPECT_EQ(c.index(), 2);
    EXPECT_EQ(c.previousSibling().name(), QStringLiteral("B"));
    EXPECT_EQ(c.nextSibling().name(), QStringLiteral("last"));
    ASSERT_TRUE(list.replaceChild(c, TSXMLNode::textWithStringValue(QStringLiteral("x"))));
    // The replaced node stays usable through its handle but no longer belongs to the list. That is
    // why removeChild refuses it two lines further on.
    EXPECT_TRUE(c.parent().isNull());
    EXPECT_TRUE(list.removeChild(list.childAtIndex(0)));
    EXPECT_FALSE(list.removeChild(c));
    EXPECT_EQ(names(list.children()), (QStringList{"B", "#x", "last"}));

    // Adjacent text nodes stay separate nodes.
    TSXMLElement text(QStringLiteral("t"));
    TSXMLNode one = TSXMLNode::textWithStringValue(QStringLiteral("one "));
    TSXMLNode two = TSXMLNode::textWithStringValue(QStringLiteral("two"));
    ASSERT_TRUE(text.addChild(one));
    ASSERT_TRUE(text.addChild(two));
    EXPECT_EQ(text.childCount(), 2);
    // If adding merged neighbouring text, the second handle would no longer stand for a node in
    // the tree. The parent check guards that, while the string value simply joins both texts.
    EXPECT_EQ(two.parent(), text);
    EXPECT_EQ(text.stringValue(), QStringLiteral("one two"));

    // The old children are all replaced. The text node still belongs to the element t, so a copy
    // without a parent goes in instead.
    ASSERT_TRUE(list.setChildren({TSXMLElement(QStringLiteral("only")), one.copy()}));
    EXPECT_EQ(names(list.children()), (QStringList{"only", "#one "}));
}

TEST(TSXMLNode, RefusesNodesThatHaveAParentAndCycles)
{
    TSXMLElement a(QStringLiteral("a"));
    TSXMLElement b(QStringLiteral("b"));
    TSXMLElement c(QStringLiteral("c"));
    ASSERT_TRUE(a.addChild(b));
    ASSERT_TRUE(b.addChild(c));
    // The chain is a, b, c. Accepting a below c would close a loop that walking the tree could
    // never leave, and adding b to itself is the shortest case of that.
    EXPECT_FALSE(c.addChild(a)); // a is c's ancestor
    EXPECT_FALSE(b.addChild(b));
    // A node has one parent at a time and is not moved silently; the caller has to detach it
    // first.
    EXPECT_FALSE(TSXMLElement(QStringLiteral("other")).addChild(c)); // c has a parent
    // The kind decides where a node may go: attributes and documents are not children, and an
    // element is not an attribute.
    EXPECT_FALSE(a.addChild(TSXMLNode::attributeWithName(QStringLiteral("x"), QStringLiteral("1"))));
    EXPECT_FALSE(a.addChild(TSXMLDocument::emptyDocument()));
    EXPECT_FALSE(a.addAttribute(TSXMLElement(QStringLiteral("x"))));
    TSXMLNode attribute = TSXMLNode::attributeWithName(QStringLiteral("x"), QStringLiteral("1"));
    ASSERT_TRUE(a.addAttribute(attribute));
    EXPECT_FALSE(b.addAttribute(attribute));
    // Besides the accepted edits nothing has changed, so a refused call leaves both the target and
    // the offered node as they were.
    EXPECT_EQ(a.xmlString(), QStringLiteral("<a x=\"1\"><b><c></c></b></a>"));

    // The null handle answers empty values and refuses edits.
    TSXMLElement null;
    // A null handle can be asked like a real one, so chained lookups need no check at each step.
    // Edits on it, or with it as the new child, return false.
    EXPECT_EQ(null.kind(), TSXMLNodeKind::Invalid);
    EXPECT_FALSE(null.addChild(a));
    EXPECT_TRUE(null.stringValue().isEmpty());
    EXPECT_TRUE(null.children().isEmpty());
    EXPECT_TRUE(a.addChild(TSXMLElement()) == false);
}

TEST(TSXMLNode, NodesOutliveTheirDocumentAndMoveBetweenTrees)
{
    TSXMLElement text;
    TSXMLNode attribute;
    {
        TSXMLDocument doc = parse("<r><s a=\"1\"><t>hello</t></s><u/></r>");
        // Only these two handles leave the scope. The document handle goes away at the closing
        // brace, yet the tree has to stay whole, upwards to the root as well as downwards.
        text = doc.rootElement().firstElementForName("s").firstElementForName("t");
        attribute = doc.rootElement().firstElementForName("s").attributeForName("a");
    }
    // The handles keep the parsed tree alive.
    EXPECT_EQ(text.stringValue(), QStringLiteral("hello"));
    EXPECT_EQ(text.parent().parent().name(), QStringLiteral("r"));
    EXPECT_EQ(text.rootDocument().rootElement().name(), QStringLiteral("r"));
    EXPECT_EQ(attribute.stringValue(), QStringLiteral("1"));

    // Detached: the old document can go, the node lives on.
    TSXMLElement s = text.parent().toElement();
    // The whole subtree leaves the document, so text, which sits inside s, loses its document too
    // and now reports a null one.
    s.detach();
    EXPECT_TRUE(s.parent().isNull());
    EXPECT_TRUE(s.rootDocument().isNull());
    EXPECT_EQ(text.rootDocument(), TSXMLDocument());
    // Lets go of the attribute inside s, so that from here on its handle plays no part in what
    // stays alive.
    attribute = TSXMLNode();

    // Into another document: handles inside now keep that one alive.
    TSXMLDocument other = parse("<other/>");
    ASSERT_TRUE(other.rootElement().addChild(s));
    // After this line and the next, text is the only handle into the second document. It has to
    // keep everything above it alive, including parts that were never in its original tree.
    s = TSXMLElement();
    other = TSXMLDocument();
    EXPECT_EQ(text.rootDocument().rootElement().xmlString(),
              QStringLiteral("<other><s a=\"1\"><t>hello</t></s></other>"));

    // A removed subtree with a handle inside it moves along.
    TSXMLElement root = text.rootDocument().rootElement();
    // No handle points at s itself here, only at text within it. The removed subtree must still
    // survive as a unit, with s as its new top, once root has been let go.
    root.removeChildAtIndex(0);
    root = TSXMLElement();
    EXPECT_EQ(text.parent().name(), QStringLiteral("s"));
    EXPECT_TRUE(text.parent().parent().isNull());
    EXPECT_EQ(text.parent().xmlString(), QStringLiteral("<s a=\"1\"><t>hello</t></s>"));

    // setStringValue drops children; one still held becomes standalone.
    TSXMLElement holder = text.parent().toElement();
    // Setting the string puts a single text node in place of the children. The held t element is
    // cut loose with its own content instead of being destroyed along with them.
    holder.setStringValue(QStringLiteral("plain"));
    EXPECT_EQ(holder.xmlString(), QStringLiteral("<s a=\"1\">plain</s>"));
    EXPECT_TRUE(text.parent().isNull());
    EXPECT_EQ(text.xmlString(), QStringLiteral("<t>hello</t>"));

    // A removed attribute with a handle stays readable.
    TSXMLNode a = holder.attributeForName("a");
    holder.removeAttributeForName("a");
    EXPECT_TRUE(a.parent().isNull());
    EXPECT_EQ(a.stringValue(), QStringLiteral("1"));
    // An attribute outside any element can still be edited, and the new value goes with it when it
    // is added to another element.
    a.setStringValue(QStringLiteral("2"));
    ASSERT_TRUE(text.addAttribute(a));
    EXPECT_EQ(text.xmlString(), QStringLiteral("<t a=\"2\">hello</t>"));
}

// A new attribute is one node whatever is done with it first: a kept handle
// follows it into the element, a handle used on its own first is the same
// node once added, and the attribute it replaces lives on alone.
TEST(TSXMLNode, ANewAttributeHandleIsTheNodeInItsElement)
{
    TSXMLDocument document(TSXMLElement(QStringLiteral("root")));
    TSXMLElement root = document.rootElement();
    TSXMLElement fragment(QStringLiteral("fragment"));
    // Runs once for an element inside a document and once for a free-standing one, as the promises
    // must hold in both. The loop variable is a handle, so edits through it reach the original
    // nodes.
    for (TSXMLElement element : {root, fragment}) {
        SCOPED_TRACE(element.name().toStdString());
        const TSXMLNode kept = TSXMLNode::attributeWithName(QStringLiteral("a"), QStringLiteral("1"));
        ASSERT_TRUE(element.addAttribute(kept));
        EXPECT_EQ(kept.parent(), element);
        EXPECT_EQ(kept, element.attributeForName(QStringLiteral("a")));
        // setStringValue cannot be called on the const handle, so a temporary copy of the handle
        // is used. Both stand for the same node, and the element sees the new value.
        TSXMLNode(kept).setStringValue(QStringLiteral("2"));
        EXPECT_EQ(element.attributeValueForName(QStringLiteral("a")), QStringLiteral("2"));

        // Unlike the first attribute, this one is read and serialized before it is added. Adding
        // must not swap it for a different node behind the handle.
        const TSXMLNode usedFirst = TSXMLNode::attributeWithName(QStringLiteral("b"), QStringLiteral("x & y"));
        EXPECT_EQ(usedFirst.kind(), TSXMLNodeKind::Attribute);
        EXPECT_EQ(usedFirst.name(), QStringLiteral("b"));
        EXPECT_TRUE(usedFirst.parent().isNull());
        EXPECT_EQ(usedFirst.xmlString(), QStringLiteral("b=\"x &amp; y\""));
        ASSERT_TRUE(element.addAttribute(usedFirst));
        EXPECT_EQ(usedFirst.parent(), element);
        // Refused even though the element is the one that already holds it: having a parent is
        // enough.
        EXPECT_FALSE(element.addAttribute(usedFirst));

        ASSERT_TRUE(element.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("a"), QStringLiteral("3"))));
        EXPECT_EQ(names(element.attributes()), (QStringList{"a", "b"}));
        EXPECT_EQ(element.attributeValueForName(QStringLiteral("a")), QStringLiteral("3"));
        // The replacement took over the first place in the list. The old attribute has left the
        // element but keeps its last value, 2, not the 3 that followed it.
        EXPECT_TRUE(kept.parent().isNull());
        EXPECT_EQ(kept.stringValue(), QStringLiteral("2"));
        EXPECT_FALSE(TSXMLElement().addAttribute(TSXMLNode::attributeWithName(QStringLiteral("c"), QStringLiteral("1"))));
    }
    EXPECT_EQ(document.rootElement().xmlString(), QStringLiteral("<root a=\"3\" b=\"x &amp; y\"></root>"));
}

TEST(TSXMLNode, NewAttributesAndNamesOfANewDocumentOutliveWhereTheyWereMade)
{
    // Attributes made on a thread that has ended, one never added.
    QList<TSXMLNode> made;
    // The list is filled by reference and the thread is joined in the same statement, so there is
    // no concurrent access. What matters is that the nodes must not depend on storage that ends
    // with the thread.
    std::thread([&] {
        made = {TSXMLNode::attributeWithName(QStringLiteral("short"), QStringLiteral("0.000000")),
                TSXMLNode::attributeWithName(QStringLiteral("long"), QStringLiteral("a value longer than sixteen bytes")),
                TSXMLNode::attributeWithName(QStringLiteral("empty"), QString()),
                TSXMLNode::attributeWithName(QStringLiteral("dropped"), QStringLiteral("x"))};
    }).join();
    TSXMLDocument document(TSXMLElement(QStringLiteral("root")));
    TSXMLElement root = document.rootElement();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(root.addAttribute(made[i]));
    // Drops the one attribute that never entered an element, so its release happens on this
    // thread, not on the one that made it.
    made.removeLast();
    EXPECT_FALSE(root.addAttribute(made[0])); // already has a parent

    // Values of every length edit, copy and replace in place.
    root.setAttribute(QStringLiteral("short"), QStringLiteral("fifteen bytes.."));
    root.setAttribute(QStringLiteral("long"), QStringLiteral("1"));
    // Fourteen ASCII characters plus one that takes two bytes in UTF-8 make 16 bytes, one more
    // than the value set above, though both are 15 characters long.
    ASSERT_TRUE(root.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("empty"), QString::fromUtf8("sixteen bytes \xc3\xa9"))));
    // Copied before the next edit, so the copy has to keep the old value while the attribute in
    // the tree changes.
    const TSXMLNode copied = root.attributeForName(QStringLiteral("short")).copy();
    root.attributeForName(QStringLiteral("short")).setStringValue(QStringLiteral("&<\""));
    EXPECT_EQ(copied.stringValue(), QStringLiteral("fifteen bytes.."));
    EXPECT_EQ(root.attributeValueForName(QStringLiteral("short")), QStringLiteral("&<\""));
    EXPECT_EQ(root.attributeValueForName(QStringLiteral("long")), QStringLiteral("1"));
    // Tests for null rather than empty, since an attribute that exists with an empty value is a
    // different answer from one that is missing.
    EXPECT_TRUE(root.attributeValueForName(QStringLiteral("missing")).isNull());

    // A subtree moved out of the new document keeps its names after the
    // document is gone.
    TSXMLElement child(QStringLiteral("child"));
    child.setAttribute(QStringLiteral("kept"), QStringLiteral("yes"));
    ASSERT_TRUE(root.addChild(child));
    child.detach();
    EXPECT_EQ(root.attributeValueForName(QStringLiteral("empty")), QString::fromUtf8("sixteen bytes \xc3\xa9"));
    // The accented letter comes out as a reference to its code point, E9, and reads back as the
    // same character. Detaching child left root without children, hence the short tag.
    EXPECT_EQ(root.xmlStringWithOptions(TSXMLNodeCompactEmptyElement),
              QStringLiteral("<root short=\"&amp;&lt;&quot;\" long=\"1\" empty=\"sixteen bytes &#xE9;\"/>"));
    // With the document and root let go, child is the last handle. Its element and attribute names
    // must still be readable when it joins a different document.
    document = TSXMLDocument();
    root = TSXMLElement();
    TSXMLDocument parsed = parse("<p/>");
    ASSERT_TRUE(parsed.rootElement().addChild(child));
    EXPECT_EQ(parsed.rootElement().xmlString(), QStringLiteral("<p><child kept=\"yes\"></child></p>"));
}

TEST(TSXMLNode, CopiesAreDeepAndIndependent)
{
    TSXMLDocument doc = parse("<r><s a=\"1\">x<t/></s></r>");
    TSXMLElement s = doc.rootElement().firstElementForName("s");
    TSXMLElement copy = s.copy().toElement();
    ASSERT_FALSE(copy.isNull());
    EXPECT_TRUE(copy.parent().isNull());
    // Equality means the same node, not the same content: the copy still looks exactly like its
    // source at this point.
    EXPECT_NE(copy, s);
    copy.setAttribute("a", "2");
    copy.firstElementForName("t").setStringValue("y");
    // Both the changed attribute and the text set deep inside the copy have to be absent here; a
    // shallow copy would share the inner t and show the "y".
    EXPECT_EQ(s.xmlString(), QStringLiteral("<s a=\"1\">x<t></t></s>"));
    EXPECT_EQ(copy.xmlString(), QStringLiteral("<s a=\"2\">x<t>y</t></s>"));

    // Standalone copies of every other kind.
    TSXMLNode attribute = s.attributeForName("a").copy();
    EXPECT_TRUE(attribute.parent().isNull());
    EXPECT_EQ(attribute.xmlString(), QStringLiteral("a=\"1\""));
    EXPECT_EQ(TSXMLNode::attributeWithName("empty", "").copy().xmlString(), QStringLiteral("empty=\"\""));
    EXPECT_EQ(s.childAtIndex(0).copy().stringValue(), QStringLiteral("x"));
    EXPECT_EQ(TSXMLNode::commentWithStringValue("c").copy().kind(), TSXMLNodeKind::Comment);
    TSXMLElement t = s.firstElementForName("t");
    // The copy has no parent, so it can go straight into another element, while the original
    // attribute stays on s.
    ASSERT_TRUE(t.addAttribute(attribute));
    EXPECT_EQ(s.xmlString(), QStringLiteral("<s a=\"1\">x<t a=\"1\"></t></s>"));

    TSXMLDocument docCopy = doc.copy().toDocument();
    // The document was copied before this removal, so the copy still has its one child while the
    // original has none.
    doc.rootElement().removeChildAtIndex(0);
    EXPECT_EQ(docCopy.rootElement().childCount(), 1);
    EXPECT_EQ(doc.rootElement().childCount(), 0);
}

TEST(TSXMLNode, NamespacesSurviveMovesAndTheOldDocument)
{
    TSXMLElement moved;
    {
        // Both namespaces are declared on r, above the element that is taken out. Detaching
        // therefore has to carry along declarations that the subtree itself never wrote.
        TSXMLDocument doc = parse("<r xmlns:x=\"urn:x\" xmlns=\"urn:d\"><x:a x:b=\"1\"><c/></x:a></r>");
        moved = doc.rootElement().firstElementForName("x:a");
        EXPECT_EQ(moved.URI(), QStringLiteral("urn:x"));
        EXPECT_EQ(moved.localName(), QStringLiteral("a"));
        EXPECT_EQ(moved.prefix(), QStringLiteral("x"));
        moved.detach();
    }
    EXPECT_EQ(moved.name(), QStringLiteral("x:a"));
    EXPECT_EQ(moved.URI(), QStringLiteral("urn:x"));
    EXPECT_EQ(moved.attributeForName("x:b").URI(), QStringLiteral("urn:x"));
    // c has no prefix and gets its namespace from the default declaration, which is easier to lose
    // in a move than a prefixed one.
    EXPECT_EQ(moved.firstElementForName("c").URI(), QStringLiteral("urn:d"));
    // The detached tree declares what it uses, so it reads back the same.
    TSXMLDocument reread = parse(moved.xmlString().toUtf8().constData());
    EXPECT_EQ(reread.rootElement().URI(), QStringLiteral("urn:x"));
    EXPECT_EQ(reread.rootElement().firstElementForName("c").URI(), QStringLiteral("urn:d"));

    // The target declares only y, so it offers nothing that the moved subtree could borrow; the
    // declaration for x has to arrive with it.
    TSXMLDocument target = parse("<y:target xmlns:y=\"urn:y\"/>");
    ASSERT_TRUE(target.rootElement().addChild(moved));
    moved = TSXMLElement();
    TSXMLDocument again = parse(target.xmlData().constData());
    EXPECT_EQ(again.rootElement().childAtIndex(0).URI(), QStringLiteral("urn:x"));
}

TEST(TSXMLNode, XPathQueriesFromTheContextNode)
{
    TSXMLDocument doc = parse("<slide xmlns:m=\"urn:m\"><array><a id=\"1\"/><b id=\"2\"/><a id=\"3\"/></array>"
                              "<m:meta>x</m:meta></slide>");
    TSXMLError error;
    EXPECT_EQ(names(doc.nodesForXPath("//a", &error)), (QStringList{"a", "a"}));
    TSXMLElement array = doc.rootElement().firstElementForName("array");
    // The path is relative to array and steps over its three children to their id attributes.
    // Results come as real nodes with a parent, so the caller can walk on from them.
    QList<TSXMLNode> ids = array.nodesForXPath("*/@id", &error);
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids[2].kind(), TSXMLNodeKind::Attribute);
    EXPECT_EQ(ids[2].stringValue(), QStringLiteral("3"));
    EXPECT_EQ(ids[2].parent().name(), QStringLiteral("a"));
    EXPECT_EQ(array.nodesForXPath("..", &error).value(0), doc.rootElement());
    EXPECT_EQ(doc.nodesForXPath("/", &error).value(0), doc);
    // The prefix is resolved from the declarations in scope at the context node, here the one on
    // slide; nothing is registered beforehand. An undeclared prefix is an error, as the cases
    // below show.
    EXPECT_EQ(doc.rootElement().nodesForXPath("m:meta", &error).size(), 1);
    EXPECT_TRUE(array.nodesForXPath("text()", &error).isEmpty());

    struct Bad {
        const char* name;
        const char* xpath;
    };
    // The first two expressions cannot be evaluated. The other two are valid XPath but yield a
    // number and a string, and since the method can only return nodes, it reports them as errors
    // too.
    for (const Bad& bad : {Bad{"syntax", "//a["}, Bad{"unknown prefix", "//q:a"}, Bad{"number", "count(//a)"},
                           Bad{"string", "string(//a/@id)"}}) {
        TSXMLError badError;
        EXPECT_TRUE(doc.nodesForXPath(QString::fromLatin1(bad.xpath), &badError).isEmpty()) << bad.name;
        EXPECT_FALSE(badError.message.isEmpty()) << bad.name;
    }

    // A standalone tree answers relative queries.
    TSXMLElement loose = doc.rootElement().copy().toElement();
    // The copied root belongs to no document, so a search downwards finds both a elements, while
    // "/" has no document node to return and gives an empty list.
    EXPECT_EQ(loose.nodesForXPath(".//a", &error).size(), 2);
    EXPECT_TRUE(loose.nodesForXPath("/", &error).isEmpty());
}
