#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>

// One post of a social-media service as the social-media module keeps it.
// Properties are safe to read from any thread; items are changed on the main
// thread. Two items are the same post when their itemID strings are equal.
//
// XML: an element named by the class with the text attributes itemID,
// screenName, presentableName, text, location, date and profileImageURL.
class TSSocialItem : public TSObject, public TSXMLSerializing, public std::enable_shared_from_this<TSSocialItem> {
    TS_OBJECT(TSSocialItem, TSObject)
public:
    TSSocialItem();
    ~TSSocialItem() override;

    QString itemID() const;
    void setItemID(const QString& value);
    QString screenName() const;
    void setScreenName(const QString& value);
    QString presentableName() const;
    void setPresentableName(const QString& value);
    QString text() const;
    void setText(const QString& value);
    QString location() const;
    void setLocation(const QString& value);
    QDateTime date() const;
    void setDate(const QDateTime& value);
    QUrl profileImageURL() const;
    void setProfileImageURL(const QUrl& value);
    QImage profileImage() const;
    virtual void setProfileImage(const QImage& image);
    QImage mediaImage() const;
    virtual void setMediaImage(const QImage& image);

    // -1 for a plain item, 1 for a tweet.
    virtual int type() const { return -1; }
    virtual QString description() const;

    // The text with its web links removed; an empty text stays empty.
    static QString stripURLFromImagePost(const QString& text);

    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSSocialItem> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

protected:
    static TSXMLElement schemaTypeDefinitionFor(const QString& className, const QString& baseClassName);
    mutable std::mutex m_mutex;
    QImage m_profileImage;
    QImage m_mediaImage;
    QUrl m_profileImageURL;

private:
    static void registerKeys(TSKeyRegistrar<TSSocialItem>& keys);
    template <typename T>
    T locked(const T& field) const
    {
        std::lock_guard lock(m_mutex);
        return field;
    }
    template <typename T>
    void store(const QString& key, T& field, const T& value)
    {
        willChangeValueForKey(key);
        {
            std::lock_guard lock(m_mutex);
            field = value;
        }
        didChangeValueForKey(key);
    }

    QString m_itemID;
    QString m_screenName;
    QString m_presentableName;
    QString m_text;
    QString m_location;
    QDateTime m_date;
};

// A Twitter post, read from one post object of the service's JSON answers.
class TSTweet : public TSSocialItem {
    TS_OBJECT(TSTweet, TSSocialItem)
public:
    TSTweet();
    ~TSTweet() override;

    static std::shared_ptr<TSTweet> tweetWithDictionary(const QVariantMap& dictionary);
    // The posts of a search answer ({"statuses": [...]}), oldest first; a
    // member that is not an object is skipped. An answer that is not a JSON
    // object gives none and the reason.
    static QList<std::shared_ptr<TSTweet>> tweetsWithSearchAnswer(const QByteArray& data, QString* error);
    // Takes the complete lines (ending in a line break) out of the stream's
    // bytes, trimmed, empty ones left out; the unfinished rest stays, and is
    // dropped when it grows past maximumLine.
    static QList<QByteArray> takeStreamLines(QByteArray& buffer, qsizetype maximumLine);
    // The post of one stream line: a JSON object with "favorite_count"; none
    // for anything else (keep-alives, notices, bytes of no JSON).
    static std::shared_ptr<TSTweet> tweetWithStreamLine(const QByteArray& line);
    // The JSON object of a service's answer (an error report, a feed) as a
    // dictionary; empty, with the reason, for an answer that is larger than
    // maximumSize, no JSON or no object.
    static QVariantMap dictionaryWithJSONData(const QByteArray& data, qint64 maximumSize, QString* error = nullptr);
    void initWithDictionary(const QVariantMap& dictionary);

    QUrl linkedMediaURL() const;
    void setLinkedMediaURL(const QUrl& url);
    QUrl userURL() const;
    void setUserURL(const QUrl& url);
    bool isRetweet() const { return m_isRetweet; }
    void setIsRetweet(bool value) { m_isRetweet = value; }
    bool hasLink() const { return m_hasLink; }
    void setHasLink(bool value) { m_hasLink = value; }
    bool hasMediaLink() const { return m_hasMediaLink; }
    void setHasMediaLink(bool value) { m_hasMediaLink = value; }

    // Keep the larger picture; a kept picture is cached as JPEG (quality
    // 0.8) under the screen name (the item ID) and the address points there.
    void setProfileImage(const QImage& image) override;
    void setMediaImage(const QImage& image) override;

    // The full-size picture address: "abc_normal.jpg" becomes "abc.jpg".
    static QUrl originalSizeProfileImageFromURLString(const QString& address);

    // Picture loading. Pictures never load synchronously from the network:
    // cached files are read at once, remote ones fetched in the background.
    void maybeLoadSmallProfileImage();
    void loadSmallImageProfile();
    void loadAttachedMediaItem();
    bool mediaImageAlreadyCached() const;
    bool profileImageAlreadyCached() const;

    QString concatenatedDisplayName() const;
    int type() const override { return 1; }
    QString description() const override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSTweet> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

    // The picture cache folder, made on first use; empty when it cannot be
    // made (the error is shown, and the next call tries again).
    static QString tempProfileImageFolderPath();
    // A cache file name made from an identifier: letters, digits, "_" and
    // "-" only; empty when nothing is left.
    static QString cacheFileName(const QString& name);
    // How a remote picture is fetched: the loader calls back on the main
    // thread with the picture, or a null one. The default uses the shared
    // network access of the social connections.
    using ImageLoader = std::function<void(const QUrl& url, QObject* context, std::function<void(const QImage&)>)>;
    static void setImageLoader(ImageLoader loader);
    static const ImageLoader& imageLoader();
    // Reports a folder that cannot be made (the error alert).
    static void setErrorPresenter(std::function<void(const QString& message)> presenter);

private:
    static void registerKeys(TSKeyRegistrar<TSTweet>& keys);
    // Writes the picture under name into the cache; the file's address, or
    // an empty one when nothing was written.
    static QUrl cachePicture(const QImage& image, const QString& name);

    QUrl m_linkedMediaURL;
    QUrl m_userURL;
    bool m_isRetweet = false;
    bool m_hasLink = false;
    bool m_hasMediaLink = false;
};

using TSSocialItemPtr = std::shared_ptr<TSSocialItem>;
