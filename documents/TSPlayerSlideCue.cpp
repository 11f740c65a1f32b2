/*
 * Holds a player's UUID, picture URL and loaded picture behind one mutex, and carries the UUID and
 * URL through copying and XML. The accessors take the lock themselves and the mutex is not
 * recursive, so no method may call them while it holds the lock. The picture is a cache filled by
 * the icon request and is neither copied nor written.
 */
#include "TSPlayerSlideCue.h"

#include "TSImageNamed.h"
#include "TSXMLClassRegistry.h"

#include <QImageReader>

TSPlayerSlideCue::TSPlayerSlideCue() = default;

TSPlayerSlideCue::~TSPlayerSlideCue() = default;

void TSPlayerSlideCue::registerKeys(TSKeyRegistrar<TSPlayerSlideCue>& keys)
{
    keys.key(QStringLiteral("playerUUID"), &TSPlayerSlideCue::playerUUID, &TSPlayerSlideCue::setPlayerUUID)
        .key(QStringLiteral("imageURL"), &TSPlayerSlideCue::imageURL, &TSPlayerSlideCue::setImageURL);
}

QString TSPlayerSlideCue::playerUUID() const
{
    std::lock_guard lock(m_lock);
    return m_playerUUID;
}

void TSPlayerSlideCue::setPlayerUUID(const QString& uuid)
{
    std::lock_guard lock(m_lock);
    m_playerUUID = uuid;
}

QUrl TSPlayerSlideCue::imageURL() const
{
    std::lock_guard lock(m_lock);
    return m_imageURL;
}

void TSPlayerSlideCue::setImageURL(const QUrl& url)
{
    std::lock_guard lock(m_lock);
    m_imageURL = url;
}

QImage TSPlayerSlideCue::image() const
{
    std::lock_guard lock(m_lock);
    return m_image;
}

void TSPlayerSlideCue::setImage(const QImage& image)
{
    std::lock_guard lock(m_lock);
    m_image = image;
}

QImage TSPlayerSlideCue::tableViewIcon() const
{
    QUrl url;
    {
        // The lock covers just the check and the copy of the URL. Decoding runs without it, so a
        // slow file does not hold up the other accessors.
        std::lock_guard lock(m_lock);
        if (!m_image.isNull())
            return m_image;
        url = m_imageURL;
    }
    // Only a file of this machine is read; other schemes give no picture.
    if (url.isValid() && (url.isLocalFile() || url.scheme().isEmpty()) && !url.path().isEmpty()) {
        const QImage loaded = QImageReader(url.isLocalFile() ? url.toLocalFile() : url.path()).read();
        if (!loaded.isNull()) {
            std::lock_guard lock(m_lock);
            m_image = loaded;
            return m_image;
        }
    }
    return TSImageNamed(QStringLiteral("NSUser"));
}

void TSPlayerSlideCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    // A source of another cue class gives only the base properties.
    if (const auto* other = dynamic_cast<const TSPlayerSlideCue*>(&source)) {
        setPlayerUUID(other->playerUUID());
        setImageURL(other->imageURL());
    }
}

TSXMLElement TSPlayerSlideCue::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSCue::tsXMLElement();
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("playerUUID"), playerUUID()));
    element.addAttribute(tsAttributeWithNameUrlValue(QStringLiteral("imageURL"), imageURL()));
    return element;
}

void TSPlayerSlideCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    TSCue::deserializeWithTSXMLNode(node);
    const TSXMLElement element = requireElement(node, className());
    setPlayerUUID(attributeString(element, QStringLiteral("playerUUID")));
    const QString url = attributeText(element, QStringLiteral("imageURL"));
    // An empty attribute becomes an empty URL, for which tableViewIcon reads no file.
    setImageURL(url.isEmpty() ? QUrl() : QUrl(url));
}

void TSPlayerSlideCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSPlayerSlideCue>(QStringLiteral("TSPlayerSlideCue"));
}
