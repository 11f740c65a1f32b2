#include "TSSocialItem.h"

#include "TSAtomicFile.h"
#include "TSDateFormatter.h"
#include "TSOAFetchedItem.h"
#include "TSPaths.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"
#include "TSXMLValueForms.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcSocialItem, "social.items")

namespace {

const char* const kAttributeNames[] = {"itemID", "screenName", "presentableName", "text", "location", "date",
                                        "profileImageURL"};

bool isNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

QString nonNullString(const QVariantMap& map, const QString& key)
{
    const QVariant v = map.value(key);
    return isNull(v) ? QString() : v.toString();
}

// Percent escapes decoded as UTF-8; a text with a "%" that begins no valid
// escape is kept as written (decoding it would lose the post's text).
QString percentDecoded(const QString& text)
{
    static const QRegularExpression stray(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (stray.match(text).hasMatch())
        return text;
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QDateTime serviceDate(const QString& text)
{
    if (text.isEmpty())
        return {};
    static thread_local TSDateFormatter first(QStringLiteral("EEE MMM dd HH:mm:ss Z yyyy"), QStringLiteral("en_US"));
    static thread_local TSDateFormatter second(QStringLiteral("EEE, dd MMM yyyy HH:mm:ss Z"), QStringLiteral("en_US"));
    QDateTime date = first.dateFromString(text);
    if (!date.isValid())
        date = second.dateFromString(text);
    return date;
}

std::function<void(const QString&)>& errorPresenter()
{
    static std::function<void(const QString&)> presenter;
    return presenter;
}

TSTweet::ImageLoader& loaderStorage()
{
    static TSTweet::ImageLoader loader;
    return loader;
}

// A picture file of the cache folder, read only when it is a plain file.
QImage readCachedPicture(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.isSymLink() || !info.isFile())
        return {};
    QImageReader reader(path);
    reader.setAllocationLimit(256);
    return reader.read();
}

} // namespace

// ---- TSSocialItem

TSSocialItem::TSSocialItem() = default;
TSSocialItem::~TSSocialItem() = default;

void TSSocialItem::registerKeys(TSKeyRegistrar<TSSocialItem>& keys)
{
    keys.key(QStringLiteral("itemID"), &TSSocialItem::itemID)
        .key(QStringLiteral("screenName"), &TSSocialItem::screenName)
        .key(QStringLiteral("presentableName"), &TSSocialItem::presentableName)
        .key(QStringLiteral("text"), &TSSocialItem::text)
        .key(QStringLiteral("location"), &TSSocialItem::location)
        .key(QStringLiteral("date"), &TSSocialItem::date)
        .key(QStringLiteral("profileImageURL"), &TSSocialItem::profileImageURL)
        .key(QStringLiteral("profileImage"), &TSSocialItem::profileImage)
        .key(QStringLiteral("mediaImage"), &TSSocialItem::mediaImage);
}

QString TSSocialItem::itemID() const { return locked(m_itemID); }
void TSSocialItem::setItemID(const QString& v) { store(QStringLiteral("itemID"), m_itemID, v); }
QString TSSocialItem::screenName() const { return locked(m_screenName); }
void TSSocialItem::setScreenName(const QString& v) { store(QStringLiteral("screenName"), m_screenName, v); }
QString TSSocialItem::presentableName() const { return locked(m_presentableName); }
void TSSocialItem::setPresentableName(const QString& v) { store(QStringLiteral("presentableName"), m_presentableName, v); }
QString TSSocialItem::text() const { return locked(m_text); }
void TSSocialItem::setText(const QString& v) { store(QStringLiteral("text"), m_text, v); }
QString TSSocialItem::location() const { return locked(m_location); }
void TSSocialItem::setLocation(const QString& v) { store(QStringLiteral("location"), m_location, v); }
QDateTime TSSocialItem::date() const { return locked(m_date); }
void TSSocialItem::setDate(const QDateTime& v) { store(QStringLiteral("date"), m_date, v); }
QUrl TSSocialItem::profileImageURL() const { return locked(m_profileImageURL); }
void TSSocialItem::setProfileImageURL(const QUrl& v) { store(QStringLiteral("profileImageURL"), m_profileImageURL, v); }
QImage TSSocialItem::profileImage() const { return locked(m_profileImage); }
void TSSocialItem::setProfileImage(const QImage& image) { store(QStringLiteral("profileImage"), m_profileImage, image); }
QImage TSSocialItem::mediaImage() const { return locked(m_mediaImage); }
void TSSocialItem::setMediaImage(const QImage& image) { store(QStringLiteral("mediaImage"), m_mediaImage, image); }

QString TSSocialItem::description() const
{
    return QStringLiteral("%1<%2> screenname: %3, ID: %4")
        .arg(className(), QString::asprintf("%p", static_cast<const void*>(this)), screenName(), itemID());
}

QString TSSocialItem::stripURLFromImagePost(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Web links as written: a scheme, "://" and everything up to white space.
    static const QRegularExpression link(QStringLiteral("\\b(?:https?|ftp)://[^\\s]+"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        QString address = it.next().captured(0);
        // Closing punctuation after a link is not part of it.
        while (!address.isEmpty() && QStringLiteral(".,;:!?)]}\"'").contains(address.back()))
            address.chop(1);
        if (QUrl(address, QUrl::StrictMode).isValid())
            found << address;
    }
    QString result = text;
    for (const QString& address : found)
        result.remove(address);
    return result;
}

TSXMLElement TSSocialItem::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element(className());
    element.addAttribute(attributeWithName(QStringLiteral("itemID"), itemID()));
    element.addAttribute(attributeWithName(QStringLiteral("screenName"), screenName()));
    element.addAttribute(attributeWithName(QStringLiteral("presentableName"), presentableName()));
    element.addAttribute(attributeWithName(QStringLiteral("text"), text()));
    element.addAttribute(attributeWithName(QStringLiteral("location"), location()));
    const QDateTime d = date();
    element.addAttribute(attributeWithName(QStringLiteral("date"), d.isValid() ? TSXMLValue::stringFromDate(d) : QString()));
    const QUrl url = profileImageURL();
    element.addAttribute(attributeWithName(QStringLiteral("profileImageURL"), url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded)));
    return element;
}

void TSSocialItem::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    const TSXMLElement element = requireElement(node, className());
    setItemID(attributeString(element, QStringLiteral("itemID")));
    setScreenName(attributeString(element, QStringLiteral("screenName")));
    setPresentableName(attributeString(element, QStringLiteral("presentableName")));
    setText(attributeString(element, QStringLiteral("text")));
    setLocation(attributeString(element, QStringLiteral("location")));
    setDate(TSXMLValue::dateFromXMLString(attributeString(element, QStringLiteral("date"))));
    setProfileImageURL(TSXMLValue::urlFromXMLString(attributeString(element, QStringLiteral("profileImageURL"))));
}

std::shared_ptr<TSSocialItem> TSSocialItem::initWithTSXMLNode(const TSXMLNode& node)
{
    auto item = std::make_shared<TSSocialItem>();
    item->deserializeWithTSXMLNode(node);
    return item;
}

TSXMLElement TSSocialItem::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSSocialItem"));
}

TSXMLElement TSSocialItem::schemaTypeDefinitionFor(const QString& className, const QString& baseClassName)
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = className;
    type.baseClassName = baseClassName;
    for (const char* name : kAttributeNames) {
        const QString n = QString::fromLatin1(name);
        QString kind = QStringLiteral("xs:string");
        if (n == QLatin1String("date"))
            kind = QStringLiteral("dateTime-or-empty");
        type.attributes.append({n, kind, true});
    }
    return type.element();
}

TSXMLElement TSSocialItem::tsXMLSchemaTypeDefinition()
{
    return schemaTypeDefinitionFor(QStringLiteral("TSSocialItem"), QString());
}

void TSSocialItem::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSSocialItem>(QStringLiteral("TSSocialItem"));
}

// ---- TSTweet

TSTweet::TSTweet() = default;
TSTweet::~TSTweet() = default;

void TSTweet::registerKeys(TSKeyRegistrar<TSTweet>& keys)
{
    keys.key(QStringLiteral("linkedMediaURL"), &TSTweet::linkedMediaURL)
        .key(QStringLiteral("userURL"), &TSTweet::userURL)
        .key(QStringLiteral("isRetweet"), &TSTweet::isRetweet)
        .key(QStringLiteral("hasLink"), &TSTweet::hasLink)
        .key(QStringLiteral("hasMediaLink"), &TSTweet::hasMediaLink);
}

QUrl TSTweet::linkedMediaURL() const
{
    std::lock_guard lock(m_mutex);
    return m_linkedMediaURL;
}

void TSTweet::setLinkedMediaURL(const QUrl& url)
{
    willChangeValueForKey(QStringLiteral("linkedMediaURL"));
    {
        std::lock_guard lock(m_mutex);
        m_linkedMediaURL = url;
    }
    didChangeValueForKey(QStringLiteral("linkedMediaURL"));
}

QUrl TSTweet::userURL() const
{
    std::lock_guard lock(m_mutex);
    return m_userURL;
}

void TSTweet::setUserURL(const QUrl& url)
{
    std::lock_guard lock(m_mutex);
    m_userURL = url;
}

std::shared_ptr<TSTweet> TSTweet::tweetWithDictionary(const QVariantMap& dictionary)
{
    auto tweet = std::make_shared<TSTweet>();
    tweet->initWithDictionary(dictionary);
    return tweet;
}

QList<std::shared_ptr<TSTweet>> TSTweet::tweetsWithSearchAnswer(const QByteArray& data, QString* error)
{
    QList<std::shared_ptr<TSTweet>> tweets;
    QJsonParseError jsonError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &jsonError);
    if (jsonError.error != QJsonParseError::NoError || !document.isObject()) {
        if (error)
            *error = jsonError.error != QJsonParseError::NoError ? jsonError.errorString() : QStringLiteral("not an object");
        return tweets;
    }
    const QJsonArray statuses = document.object().value(QStringLiteral("statuses")).toArray();
    for (qsizetype i = statuses.size() - 1; i >= 0; --i) {
        if (statuses[i].isObject())
            tweets.append(tweetWithDictionary(statuses[i].toObject().toVariantMap()));
    }
    return tweets;
}

QList<QByteArray> TSTweet::takeStreamLines(QByteArray& buffer, qsizetype maximumLine)
{
    // Posts end with a line break; a block of data may hold part of one or several.
    QList<QByteArray> lines;
    qsizetype start = 0;
    qsizetype end;
    while ((end = buffer.indexOf('\n', start)) >= 0) {
        const QByteArray line = buffer.mid(start, end - start).trimmed();
        if (!line.isEmpty())
            lines.append(line);
        start = end + 1;
    }
    buffer.remove(0, start);
    if (buffer.size() > maximumLine)
        buffer.clear();
    return lines;
}

std::shared_ptr<TSTweet> TSTweet::tweetWithStreamLine(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return nullptr;
    const QJsonObject object = document.object();
    if (!object.contains(QStringLiteral("favorite_count")))
        return nullptr;
    return tweetWithDictionary(object.toVariantMap());
}

QVariantMap TSTweet::dictionaryWithJSONData(const QByteArray& data, qint64 maximumSize, QString* error)
{
    if (data.size() > maximumSize) {
        if (error)
            *error = QStringLiteral("answer of %1 bytes refused").arg(data.size());
        return {};
    }
    QJsonParseError jsonError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &jsonError);
    if (jsonError.error != QJsonParseError::NoError) {
        if (error)
            *error = jsonError.errorString();
        return {};
    }
    if (!document.isObject() && error)
        *error = QStringLiteral("not an object");
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

void TSTweet::initWithDictionary(const QVariantMap& d)
{
    m_isRetweet = false;
    m_hasLink = false;
    setItemID(nonNullString(d, QStringLiteral("id_str")));
    setText(stringByUnescapingXMLEntities(percentDecoded(nonNullString(d, QStringLiteral("text")))));
    const QVariant retweeted = d.value(QStringLiteral("retweeted_status"));
    m_isRetweet = !isNull(retweeted) || text().startsWith(QLatin1String("RT"));
    const QVariantMap entities = d.value(QStringLiteral("entities")).toMap();
    if (!entities.value(QStringLiteral("urls")).toList().isEmpty())
        m_hasLink = true;
    const QVariantList media = entities.value(QStringLiteral("media")).toList();
    if (!media.isEmpty()) {
        const QVariantMap last = media.last().toMap();
        if (last.value(QStringLiteral("type")).toString() == QLatin1String("photo")) {
            setLinkedMediaURL(QUrl(last.value(QStringLiteral("media_url")).toString()));
            m_hasLink = false;
            m_hasMediaLink = true;
            loadAttachedMediaItem();
            setText(stripURLFromImagePost(text()));
        }
    }
    if (text().contains(QLatin1String("http://")))
        m_hasLink = linkedMediaURL().isEmpty();
    setDate(serviceDate(nonNullString(d, QStringLiteral("created_at"))));
    const QVariant userValue = d.value(QStringLiteral("user"));
    if (!isNull(userValue)) {
        const QVariantMap user = userValue.toMap();
        setScreenName(nonNullString(user, QStringLiteral("screen_name")));
        if (!isNull(user.value(QStringLiteral("name"))))
            setPresentableName(stringByUnescapingXMLEntities(user.value(QStringLiteral("name")).toString()));
        if (!isNull(user.value(QStringLiteral("location"))))
            setLocation(stringByUnescapingXMLEntities(user.value(QStringLiteral("location")).toString()));
        const QString url = nonNullString(user, QStringLiteral("url"));
        if (!url.isEmpty())
            setUserURL(QUrl(url));
        const QString picture = nonNullString(user, QStringLiteral("profile_image_url"));
        if (!picture.isEmpty())
            setProfileImageURL(originalSizeProfileImageFromURLString(picture));
    }
    maybeLoadSmallProfileImage();
}

QUrl TSTweet::originalSizeProfileImageFromURLString(const QString& address)
{
    const int slash = address.lastIndexOf(QLatin1Char('/'));
    const QString prefix = slash >= 0 ? address.left(slash + 1) : QString();
    const QString file = slash >= 0 ? address.mid(slash + 1) : address;
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? file.left(dot) : file;
    const QString extension = dot > 0 ? file.mid(dot) : QString();
    const int underscore = base.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return QUrl(address);
    return QUrl(prefix + base.left(underscore) + extension);
}

QString TSTweet::cacheFileName(const QString& name)
{
    QString result;
    for (const QChar c : name) {
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_') || c == QLatin1Char('-'))
            result += c;
    }
    return result.left(128);
}

QString TSTweet::tempProfileImageFolderPath()
{
    static QString remembered;
    if (!remembered.isEmpty())
        return remembered;
    // In the program's own cache folder, not a shared temporary folder.
    const QString path = QDir(TSPaths::cachesFolder()).filePath(QStringLiteral("TivTwitterDownloads"));
    TSError error;
    if (!QFileInfo(path).isDir() && !TSPaths::makeFolder(path, &error, 0700)) {
        if (errorPresenter())
            errorPresenter()(error.localizedDescription());
        else
            qCWarning(lcSocialItem) << "cannot make the picture cache:" << error.localizedDescription();
        return QString();
    }
    remembered = path;
    return remembered;
}

void TSTweet::setErrorPresenter(std::function<void(const QString&)> presenter) { errorPresenter() = std::move(presenter); }

void TSTweet::setImageLoader(ImageLoader loader) { loaderStorage() = std::move(loader); }

const TSTweet::ImageLoader& TSTweet::imageLoader()
{
    ImageLoader& loader = loaderStorage();
    if (!loader) {
        loader = [](const QUrl& url, QObject* context, std::function<void(const QImage&)> done) {
            TSOAFetchedItem::fetchImage(url, context, std::move(done));
        };
    }
    return loader;
}

QUrl TSTweet::cachePicture(const QImage& image, const QString& name)
{
    const QString folder = tempProfileImageFolderPath();
    const QString file = cacheFileName(name);
    if (folder.isEmpty() || file.isEmpty())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 80))
        return {};
    const QString path = QDir(folder).filePath(file);
    // The atomic write replaces the name itself and never follows a link there.
    if (!TSAtomicFile::writeData(path, bytes))
        return {};
    return QUrl::fromLocalFile(path);
}

void TSTweet::setProfileImage(const QImage& image)
{
    const QImage current = profileImage();
    if (!current.isNull() && !image.isNull() && current.width() > image.width() && current.height() > image.height())
        return;
    TSSocialItem::setProfileImage(image);
    if (!image.isNull() && !screenName().isEmpty()) {
        const QUrl cached = cachePicture(image, screenName());
        if (!cached.isEmpty())
            setProfileImageURL(cached);
    }
}

void TSTweet::setMediaImage(const QImage& image)
{
    const QImage current = mediaImage();
    if (!current.isNull() && !image.isNull() && current.width() > image.width() && current.height() > image.height())
        return;
    TSSocialItem::setMediaImage(image);
    if (!image.isNull() && !itemID().isEmpty()) {
        const QUrl cached = cachePicture(image, itemID());
        if (!cached.isEmpty())
            setLinkedMediaURL(cached);
    }
}

bool TSTweet::profileImageAlreadyCached() const
{
    const QString folder = tempProfileImageFolderPath();
    const QString file = cacheFileName(screenName());
    return !folder.isEmpty() && !file.isEmpty() && QFileInfo(QDir(folder).filePath(file)).isFile();
}

bool TSTweet::mediaImageAlreadyCached() const
{
    const QString folder = tempProfileImageFolderPath();
    const QString file = cacheFileName(itemID());
    return !folder.isEmpty() && !file.isEmpty() && QFileInfo(QDir(folder).filePath(file)).isFile();
}

void TSTweet::loadAttachedMediaItem()
{
    if (!mediaImageAlreadyCached())
        return;
    const QString path = QDir(tempProfileImageFolderPath()).filePath(cacheFileName(itemID()));
    const QImage image = readCachedPicture(path);
    if (image.isNull())
        return;
    setLinkedMediaURL(QUrl::fromLocalFile(path));
    TSSocialItem::setMediaImage(image);
}

void TSTweet::maybeLoadSmallProfileImage()
{
    if (profileImageAlreadyCached()) {
        const QString path = QDir(tempProfileImageFolderPath()).filePath(cacheFileName(screenName()));
        const QImage image = readCachedPicture(path);
        if (!image.isNull()) {
            setProfileImageURL(QUrl::fromLocalFile(path));
            setProfileImage(image);
            return;
        }
    }
    if (!profileImageURL().isEmpty())
        loadSmallImageProfile();
}

void TSTweet::loadSmallImageProfile()
{
    if (!profileImage().isNull())
        return;
    const QUrl url = profileImageURL();
    if (url.isLocalFile()) {
        // Only our own cache files are read from disk.
        const QString folder = tempProfileImageFolderPath();
        const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
        if (!folder.isEmpty() && QFileInfo(path).absolutePath() == QFileInfo(folder).absoluteFilePath()) {
            const QImage image = readCachedPicture(path);
            if (!image.isNull())
                setProfileImage(image);
        }
        return;
    }
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return;
    std::weak_ptr<TSSocialItem> weak = weak_from_this();
    imageLoader()(url, nullptr, [weak](const QImage& image) {
        auto self = std::static_pointer_cast<TSTweet>(weak.lock());
        if (self && !image.isNull() && self->profileImage().isNull())
            self->setProfileImage(image);
    });
}

QString TSTweet::concatenatedDisplayName() const
{
    return QStringLiteral("@%1 (%2)").arg(screenName(), presentableName());
}

QString TSTweet::description() const
{
    return QStringLiteral("<%1 %2 tweetID:%3 user:(%4) %5>")
        .arg(className(), QString::asprintf("%p", static_cast<const void*>(this)), itemID(), itemID(), screenName());
}

TSXMLElement TSTweet::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSSocialItem::tsXMLElement();
    element.addAttribute(attributeWithName(QStringLiteral("hasMediaLink"), TSXMLFormatBool(m_hasMediaLink)));
    element.addAttribute(attributeWithName(QStringLiteral("hasLink"), TSXMLFormatBool(m_hasLink)));
    element.addAttribute(attributeWithName(QStringLiteral("isRetweet"), TSXMLFormatBool(m_isRetweet)));
    const QUrl media = linkedMediaURL();
    element.addAttribute(attributeWithName(QStringLiteral("linkedMediaURL"), media.isEmpty() ? QString() : media.toString(QUrl::FullyEncoded)));
    return element;
}

void TSTweet::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    TSSocialItem::deserializeWithTSXMLNode(node);
    const TSXMLElement element = requireElement(node, className());
    m_hasMediaLink = TSXMLBoolValue(attributeString(element, QStringLiteral("hasMediaLink")));
    m_hasLink = TSXMLBoolValue(attributeString(element, QStringLiteral("hasLink")));
    m_isRetweet = TSXMLBoolValue(attributeString(element, QStringLiteral("isRetweet")));
    setLinkedMediaURL(TSXMLValue::urlFromXMLString(attributeString(element, QStringLiteral("linkedMediaURL"))));
    setUserURL(TSXMLValue::urlFromXMLString(attributeString(element, QStringLiteral("userURL"))));
    // The picture comes back in the background (or from the cache), never
    // by a synchronous fetch while the file is read.
    loadSmallImageProfile();
}

std::shared_ptr<TSTweet> TSTweet::initWithTSXMLNode(const TSXMLNode& node)
{
    auto tweet = std::make_shared<TSTweet>();
    tweet->deserializeWithTSXMLNode(node);
    return tweet;
}

TSXMLElement TSTweet::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSTweet"));
}

TSXMLElement TSTweet::tsXMLSchemaTypeDefinition()
{
    return schemaTypeDefinitionFor(QStringLiteral("TSTweet"), QStringLiteral("TSSocialItem"));
}

void TSTweet::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSTweet>(QStringLiteral("TSTweet"));
}
