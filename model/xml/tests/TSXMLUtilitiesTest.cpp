/*
 * Exercises the XML helpers: escaping and unescaping, comparing elements, and the small
 * conversions for index sets, index paths, identifiers, JSON, capitalised keys and keyed
 * collections. The escaping and equivalence tests pin exact results for chosen inputs, including
 * the cases where two similar functions differ. The collection checks run against a small list
 * object whose methods accept one key and refuse others.
 */
#include <gtest/gtest.h>

#include "TSObject.h"
#include "TSXMLDocument.h"
#include "TSXMLUtilities.h"

#include <QRegularExpression>

namespace {

// A to-many key "cues" changed by name.
class TSCueList : public TSObject, public TSIndexedCollectionMutating {
    TS_OBJECT(TSCueList, TSObject)
public:
    QVariantList cues;
    bool insertAtIndexes(const QString& key, const QVariantList& objects, const TSIndexSet& indexes) override
    {
        // The tests pass "cues", yet this compares with "Cues", so the helpers must capitalise the
        // first letter before calling here.
        if (key != QLatin1String("Cues"))
            return false;
        int i = 0;
        // Each index is a final position, so the set has to be walked in ascending order: a and b
        // at {0, 1} go in at 0, then at 1.
        for (qsizetype index : indexes)
            cues.insert(index, objects.value(i++));
        return true;
    }
    bool removeAtIndexes(const QString& key, const TSIndexSet& indexes) override
    {
        if (key != QLatin1String("Cues"))
            return false;
        const auto list = indexes.toList();
        // Removing from the highest index down keeps the lower indexes valid, since each removal
        // shifts only what follows it.
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            cues.removeAt(*it);
        return true;
    }
};

// The document is a temporary, so the returned element must stay usable after it is gone.
TSXMLElement parse(const char* xml) { return TSXMLDocument::initWithXMLString(QString::fromUtf8(xml)).rootElement(); }
} // namespace

TEST(TSXMLUtilities, SimpleEscaping)
{
    struct Row { const char* text; const char* escaped; } rows[] = {
        {"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;"},
        {"&lt;", "&amp;lt;"},
        {"it's\nfine\r", "it&#x27;s&x10;fine&x13;"},
    };
    for (const Row& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(xmlSimpleEscape(text), QString::fromUtf8(row.escaped));
        EXPECT_EQ(xmlSimpleUnescape(xmlSimpleEscape(text)), text);
    }
    // Hex references are accepted both short and zero-padded.
    EXPECT_EQ(xmlSimpleUnescape(QStringLiteral("a&#xa;b&#x0a;c&#xd;")), QStringLiteral("a\nb\nc\r"));
    EXPECT_EQ(stringByEscapingXMLEntities(QStringLiteral("<a href='x'>&\"</a>")),
              QStringLiteral("&lt;a href=&apos;x&apos;&gt;&amp;&quot;&lt;/a&gt;"));
    // Decoding is a single pass: "&amp;amp;" becomes "&amp;" and is not decoded again, and an
    // unknown entity stays as written.
    EXPECT_EQ(stringByUnescapingXMLEntities(QStringLiteral("&lt;&#65;&#x42;&amp;amp;&bogus;")), QStringLiteral("<AB&amp;&bogus;"));
    // Only hex references are converted here; the decimal one is left alone.
    EXPECT_EQ(stringByConvertingFromCharacterEscapes(QStringLiteral("&#x41;&#66;")), QStringLiteral("A&#66;"));
    // These two names differ only in the case of their first letters: the first drops tab,
    // zero-width space and newline, the second puts a space in place of U+FDD0.
    EXPECT_EQ(XMLSafeString(QStringLiteral("a\tb\u200Bc\n")), QStringLiteral("abc"));
    EXPECT_EQ(xmlSafeString(QStringLiteral("a") + QChar(0xFDD0) + QStringLiteral("b")), QStringLiteral("a b"));
}

TEST(TSXMLUtilities, Equivalence)
{
    const TSXMLElement a = parse("<e x=\"1\" id=\"A\"><c>t</c></e>");
    // Attribute order does not count.
    EXPECT_TRUE(isEquivalent(a, parse("<e id=\"A\" x=\"1\"><c>t</c></e>")));
    EXPECT_FALSE(isEquivalent(a, parse("<e x=\"1\" id=\"B\"><c>t</c></e>")));
    EXPECT_TRUE(isEquivalent(a, parse("<e x=\"1\" id=\"B\"><c>t</c></e>"), {QStringLiteral("id")}));
    // An ignored attribute may differ in value but must still be present on both sides.
    EXPECT_FALSE(isEquivalent(a, parse("<e x=\"1\"><c>t</c></e>"), {QStringLiteral("id")}));
    EXPECT_FALSE(isEquivalent(a, parse("<e x=\"1\" id=\"A\"><c>u</c></e>")));
    EXPECT_FALSE(isEquivalent(a, TSXMLNode()));
}

TEST(TSXMLUtilities, IndexSetsIdentifiersAndDictionaries)
{
    EXPECT_EQ(stringRepresentation(TSIndexSet{1, 4, 7}), QStringLiteral("1|4|7"));
    EXPECT_EQ(indexSetFromRepresentation(QStringLiteral("1|4|7")), (TSIndexSet{1, 4, 7}));
    EXPECT_EQ(stringRepresentation(TSIndexSet()), QString());
    EXPECT_TRUE(indexSetFromRepresentation(QString()).isEmpty());
    // A part that is not a number becomes index 0 and does not reject the whole string.
    EXPECT_EQ(indexSetFromRepresentation(QStringLiteral("x|3")), (TSIndexSet{0, 3}));
    EXPECT_EQ(indexSetAtLocation(2, 3), (TSIndexSet{2, 3, 4}));
    // Only a path of exactly two parts is shown to give a section; three parts give the not-found
    // value.
    EXPECT_EQ(section({1, 2, 3}), TSIndexPathNotFound);
    EXPECT_EQ(section({4, 9}), 4);
    EXPECT_EQ(item({4, 9}), 9);

    const QString uuid = TSUUIDString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(uuid).hasMatch()) << uuid.toStdString();
    EXPECT_NE(uuid, TSUUIDString());

    QString error;
    EXPECT_EQ(dictionaryWithJSONString(QStringLiteral("{\"a\": 1}"), &error).toMap().value("a").toInt(), 1);
    EXPECT_FALSE(dictionaryWithJSONString(QStringLiteral("{oops"), &error).isValid());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(stringValueForKey({{"home", 3}}, QStringLiteral("home")), QVariant(3));
    // A missing key yields a single space, not an empty or invalid value.
    EXPECT_EQ(stringValueForKey({}, QStringLiteral("missing")), QVariant(QStringLiteral(" ")));
    EXPECT_EQ(tsCapitalizedString(QStringLiteral("score")), QStringLiteral("Score"));
    EXPECT_EQ(tsCapitalizedString(QString()), QString());
    // Upper-casing one character can lengthen the string, as sharp s becomes SS.
    EXPECT_EQ(tsCapitalizedString(QStringLiteral("\u00DFx")), QStringLiteral("SSx"));
    EXPECT_THROW(insertObjectsInCollectionForKey(nullptr, {}, QStringLiteral("cues"), TSIndexSet{0}), std::invalid_argument);
    TSCueList list;
    insertObjectsInCollectionForKey(&list, {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("cues"), TSIndexSet{0, 1});
    removeFromCollectionForKey(&list, QStringLiteral("cues"), TSIndexSet{0});
    EXPECT_EQ(list.cues, QVariantList{QStringLiteral("b")});
    // The list refuses "slides", which surfaces as an exception, and the one remaining cue is
    // untouched.
    EXPECT_THROW(removeFromCollectionForKey(&list, QStringLiteral("slides"), TSIndexSet{0}), std::invalid_argument);
    EXPECT_EQ(list.cues.size(), 1);
}
