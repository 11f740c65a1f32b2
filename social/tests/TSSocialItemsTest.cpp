// Posts read from the service's JSON, their pictures and their XML form.

#include "TSPaths.h"
#include "TSSocialItem.h"
#include "TSSocialTestSupport.h"
#include "TSXMLCollections.h"
#include "TSXMLUtilities.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Malformed text gives a null document and so an empty map; a mistake in a literal therefore shows
// up as failed expectations, not as a parse error. A JSON null stays in the map as a key with a
// null value, which is how the cases below tell "present but null" from "absent".
QVariantMap json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object().toVariantMap(); }

QImage picture(int w, int h, QColor colour = Qt::red)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, so it has to be filled before it is stored or
    // compared.
    image.fill(colour);
    return image;
}

class SocialItemsTest : public SocialTest {};

TEST_F(SocialItemsTest, PostFlagsFollowTheirRules)
{
    // One post and what its tweet should report. The text member is the text after decoding and
    // link stripping, which may differ from the text in the JSON.
    struct Case {
        const char* name;
        const char* post;
        bool retweet;
        bool link;
        bool media;
        QString text;
    };
    const Case cases[] = {
        {"RT with null retweeted_status", R"({"id_str":"1","text":"RT @a: hi","retweeted_status":null})", true, false, false, "RT @a: hi"},
        {"lower-case rt", R"({"id_str":"2","text":"rt @a: hi","retweeted_status":null})", false, false, false, "rt @a: hi"},
        {"retweeted_status present", R"({"id_str":"3","text":"hello","retweeted_status":{"id":1}})", true, false, false, "hello"},
        {"http in text, empty urls", R"({"id_str":"4","text":"see http://x.org now","entities":{"urls":[]}})", false, true, false,
         "see http://x.org now"},
        {"https only keeps urls", R"({"id_str":"5","text":"see https://x.org","entities":{"urls":[]}})", false, false, false,
         "see https://x.org"},
        {"urls list", R"({"id_str":"6","text":"see https://x.org","entities":{"urls":[{"url":"https://x.org"}]}})", false, true,
         false, "see https://x.org"},
        {"photo strips its link",
         R"({"id_str":"7","text":"Goal! https://t.co/abc","entities":{"urls":[{"url":"u"}],"media":[{"type":"photo","media_url":"http://127.0.0.1:1/p.jpg"}]}})",
         false, false, true, "Goal! "},
        {"video is no photo",
         R"({"id_str":"8","text":"clip","entities":{"media":[{"type":"video","media_url":"http://127.0.0.1:1/v.mp4"}]}})",
         false, false, false, "clip"},
        {"entities and percent escapes", R"({"id_str":"9","text":"50%25 &amp; more"})", false, false, false, "50% & more"},
        {"a stray percent keeps the text", R"({"id_str":"10","text":"100% sure"})", false, false, false, "100% sure"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to failures inside this loop pass; the EXPECT checks carry on, so
        // one bad row does not hide the next.
        SCOPED_TRACE(c.name);
        auto tweet = TSTweet::tweetWithDictionary(json(c.post));
        EXPECT_EQ(tweet->isRetweet(), c.retweet);
        EXPECT_EQ(tweet->hasLink(), c.link);
        EXPECT_EQ(tweet->hasMediaLink(), c.media);
        EXPECT_EQ(tweet->text(), c.text);
        EXPECT_EQ(tweet->type(), 1);
    }
    // A plain item answers -1 where a tweet answers 1, so the type number alone tells the two
    // apart.
    EXPECT_EQ(TSSocialItem().type(), -1);
}

TEST_F(SocialItemsTest, DatesOfBothFormsParseAndOthersGiveNone)
{
    // The first two texts name the same instant in two layouts, so one expected value serves both.
    // The ISO form, a date without a time and an empty text are refused.
    const std::pair<const char*, bool> cases[] = {
        {"Wed Aug 27 13:08:45 +0000 2008", true},
        {"Wed, 27 Aug 2008 13:08:45 +0000", true},
        {"2008-08-27T13:08:45Z", false},
        {"27 Aug 2008", false},
        {"", false},
    };
    for (const auto& [text, parses] : cases) {
        SCOPED_TRACE(text);
        QVariantMap post{{QStringLiteral("id_str"), QStringLiteral("1")}, {QStringLiteral("created_at"), QString::fromLatin1(text)}};
        // A text that can't be read yields an invalid QDateTime, not an exception, so the post
        // itself is still made.
        const QDateTime date = TSTweet::tweetWithDictionary(post)->date();
        EXPECT_EQ(date.isValid(), parses);
        if (parses) {
            // Checked for readable dates only, since an invalid date has no instant to compare.
            EXPECT_EQ(date.toUTC(), QDateTime(QDate(2008, 8, 27), QTime(13, 8, 45), Qt::UTC));
        }
    }
}

TEST_F(SocialItemsTest, AuthorFieldsAndFullSizePictureAddress)
{
    const auto tweet = TSTweet::tweetWithDictionary(json(R"({"id_str":"77","text":"x","user":{"screen_name":"club",
        "name":"The &amp; Club","location":null,"url":"https://club.example",
        "profile_image_url":"http://127.0.0.1:9/pics/abc_normal.jpg"}})"));
    EXPECT_EQ(tweet->screenName(), QStringLiteral("club"));
    EXPECT_EQ(tweet->presentableName(), QStringLiteral("The & Club"));
    // A JSON null must become a null string and not some text made from it; isNull is stricter
    // here than isEmpty.
    EXPECT_TRUE(tweet->location().isNull());
    EXPECT_EQ(tweet->userURL(), QUrl(QStringLiteral("https://club.example")));
    // The "_normal" ending of the file name is gone, while host, port and folder stay as they
    // were.
    EXPECT_EQ(tweet->profileImageURL(), QUrl(QStringLiteral("http://127.0.0.1:9/pics/abc.jpg")));
    // The display name joins the screen name and the presentable name, the latter already decoded
    // from "&amp;" to "&".
    EXPECT_EQ(tweet->concatenatedDisplayName(), QStringLiteral("@club (The & Club)"));

    // The cut starts at the first underscore of the file name and runs to its suffix:
    // "abc_def_bigger.png" becomes "abc.png". The underscore in the folder "x_y" and the port 8443
    // are not touched, and a name without an underscore comes back unchanged.
    const std::pair<const char*, const char*> names[] = {
        {"http://h.example/a/abc_normal.jpg", "http://h.example/a/abc.jpg"},
        {"https://h.example:8443/x_y/abc_def_bigger.png", "https://h.example:8443/x_y/abc.png"},
        {"http://h.example/abc.jpg", "http://h.example/abc.jpg"},
    };
    for (const auto& [from, to] : names)
        EXPECT_EQ(TSTweet::originalSizeProfileImageFromURLString(QString::fromLatin1(from)), QUrl(QString::fromLatin1(to))) << from;
}

TEST_F(SocialItemsTest, LargerPictureIsKeptAndCachedUnderSafeNames)
{
    auto tweet = std::make_shared<TSTweet>();
    // The screen name becomes the name of the cache file, so it has to be set before the picture;
    // this one is full of path signs on purpose.
    tweet->setScreenName(QStringLiteral("../../evil"));
    tweet->setProfileImage(picture(400, 400));
    EXPECT_EQ(tweet->profileImage().size(), QSize(400, 400));
    // A smaller picture that arrives after a larger one is ignored, so the size stays 400 by 400.
    tweet->setProfileImage(picture(48, 48));
    EXPECT_EQ(tweet->profileImage().size(), QSize(400, 400));
    // 500 by 300 replaces 400 by 400 although it is lower and has fewer pixels (150000 against
    // 160000), so neither a smaller height nor a smaller area keeps a wider picture out.
    tweet->setProfileImage(picture(500, 300, Qt::blue));
    EXPECT_EQ(tweet->profileImage().size(), QSize(500, 300));

    // The cache file sits in the program's cache folder, named without the path signs.
    const QString folder = TSTweet::tempProfileImageFolderPath();
    // The paths below are built from this folder, and QDir takes an empty path as the current
    // directory, so the test must stop here if there is none.
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(QDir(TSPaths::cachesFolder()).absolutePath()));
    const QString file = QDir(folder).filePath(QStringLiteral("evil"));
    // Once a picture is set, the tweet's address points at the cached file.
    EXPECT_EQ(tweet->profileImageURL(), QUrl::fromLocalFile(file));
    // The file name has no suffix, so the image reader has to recognise the format from the
    // content.
    QImage cached(file);
    ASSERT_FALSE(cached.isNull());
    // The file holds the last picture that was accepted, so the larger one has overwritten the 400
    // by 400 one.
    EXPECT_EQ(cached.size(), QSize(500, 300));
    // Resolved as a path, the raw screen name would land two folders above the cache folder;
    // nothing may be written there.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("../../evil"))));

    // The photo goes under the item ID; a later tweet finds it in the cache.
    auto photo = std::make_shared<TSTweet>();
    // The ID comes before the picture because it names the cache file; the second tweet finds the
    // photo by the same ID 9001.
    photo->setItemID(QStringLiteral("9001"));
    photo->setMediaImage(picture(64, 32, Qt::green));
    const auto again = TSTweet::tweetWithDictionary(json(R"({"id_str":"9001","text":"pic",
        "entities":{"media":[{"type":"photo","media_url":"http://127.0.0.1:1/p.jpg"}]}})"));
    // The cached file wins over the media_url of the JSON, so the photo is there without a request
    // to that address.
    EXPECT_EQ(again->linkedMediaURL(), QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("9001"))));
    EXPECT_EQ(again->mediaImage().size(), QSize(64, 32));
}

TEST_F(SocialItemsTest, XMLFormRoundTripsAndRefusesOtherNodes)
{
    auto tweet = std::make_shared<TSTweet>();
    tweet->setItemID(QStringLiteral("123"));
    tweet->setScreenName(QStringLiteral("club"));
    // Quotes, angle brackets and the ampersand in the next text have to be escaped on writing and
    // restored on reading for the comparisons below to hold.
    tweet->setPresentableName(QStringLiteral("Club \"FC\" <1>"));
    tweet->setText(QStringLiteral("Goal! & more"));
    tweet->setDate(QDateTime(QDate(2024, 5, 1), QTime(12, 30, 0), Qt::UTC));
    tweet->setProfileImageURL(QUrl(QStringLiteral("http://127.0.0.1:1/a.jpg")));
    tweet->setIsRetweet(true);
    const TSXMLElement element = tweet->tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("TSTweet"));
    // Fields that were never set, here the media address and the location, read back from the
    // element as empty text.
    EXPECT_EQ(TSXMLReading::attributeText(element, QStringLiteral("linkedMediaURL")), QString(""));
    EXPECT_EQ(TSXMLReading::attributeText(element, QStringLiteral("location")), QString(""));
    EXPECT_EQ(TSXMLReading::attributeText(element, QStringLiteral("isRetweet")), QStringLiteral("true"));

    // Reading never fetches the picture while the file is read.
    int fetches = 0;
    TSTweet::setImageLoader([&](const QUrl&, QObject*, std::function<void(const QImage&)>) { ++fetches; });
    const auto back = TSTweet::initWithTSXMLNode(element);
    EXPECT_EQ(back->itemID(), QStringLiteral("123"));
    EXPECT_EQ(back->presentableName(), tweet->presentableName());
    EXPECT_EQ(back->text(), tweet->text());
    EXPECT_EQ(back->date(), tweet->date());
    EXPECT_TRUE(back->isRetweet());
    // The empty media address comes back as an empty URL and must not be taken for a photo link.
    EXPECT_FALSE(back->hasMediaLink());
    EXPECT_TRUE(back->linkedMediaURL().isEmpty());
    EXPECT_TRUE(back->location().isEmpty());
    EXPECT_EQ(fetches, 1); // handed to the asynchronous loader
    // Removes the counting loader; left in place, it would write to a counter that no longer
    // exists once this test has returned.
    TSTweet::setImageLoader({});

    // A list of items through the registry.
    TSTweet::registerXMLClass();
    // The list reader finds the class by the element's name, so the classes are registered before
    // the list is read.
    TSSocialItem::registerXMLClass();
    const QVariantList list = TSXMLCollections::arrayWithTSXMLNode(TSXMLCollections::arrayElement({QVariant::fromValue(tweet)}));
    ASSERT_EQ(list.size(), 1);
    // The entry must come back as a tweet, not just as a plain social item.
    EXPECT_NE(TSXMLObjectCast<TSTweet>(list[0]), nullptr);

    TSXMLNode textNode = TSXMLNode::textWithStringValue(QStringLiteral("words"));
    // A try block and not EXPECT_THROW, because the exception's name and reason are examined as
    // well.
    try {
        TSTweet::initWithTSXMLNode(textNode);
        // Reached only if the call above did not throw.
        ADD_FAILURE() << "a text node was read";
    } catch (const TSXMLException& e) {
        EXPECT_EQ(e.name(), QStringLiteral("Invalid Node Kind"));
        EXPECT_TRUE(e.reason().startsWith(QStringLiteral("Unable to init TSTweet from node kind")));
    }

    const TSXMLElement schema = TSTweet::tsXMLSchemaTypeDefinition();
    EXPECT_EQ(schema.attributeForName(QStringLiteral("name")).stringValue(), QStringLiteral("TSTweetType"));
    EXPECT_TRUE(QString::fromUtf8(schema.xmlString().toUtf8()).contains(QStringLiteral("TSSocialItemType")));
    // An empty text is not a valid XML Schema dateTime, so a date that may be missing needs a type
    // that allows both.
    EXPECT_TRUE(schema.xmlString().contains(QStringLiteral("dateTime-or-empty")));
}

TEST_F(SocialItemsTest, LinksAreStrippedAsWritten)
{
    // A null text is accepted and gives an empty result.
    EXPECT_EQ(TSSocialItem::stripURLFromImagePost(QString()), QString());
    // Both schemes are cut and the text around them is kept as it is: two spaces remain after
    // "Look", and the full stop at the end is not taken as part of the address.
    EXPECT_EQ(TSSocialItem::stripURLFromImagePost(QStringLiteral("Look https://t.co/x1 and http://a.b/c.")),
              QStringLiteral("Look  and ."));
    // An address without a scheme is left alone.
    EXPECT_EQ(TSSocialItem::stripURLFromImagePost(QStringLiteral("at www.club.example")), QStringLiteral("at www.club.example"));
}

} // namespace
