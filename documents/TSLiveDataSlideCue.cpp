/*
 * Adds one locked string, the slide's UUID, to the base cue and carries it through key access,
 * copying and XML. Copying and reading let TSCue do its part first and then store the UUID through
 * the setter, so both take the same lock.
 */
#include "TSLiveDataSlideCue.h"

#include "TSXMLClassRegistry.h"

TSLiveDataSlideCue::TSLiveDataSlideCue() = default;

TSLiveDataSlideCue::~TSLiveDataSlideCue() = default;

void TSLiveDataSlideCue::registerKeys(TSKeyRegistrar<TSLiveDataSlideCue>& keys)
{
    keys.key(QStringLiteral("liveDataUUID"), &TSLiveDataSlideCue::liveDataUUID, &TSLiveDataSlideCue::setLiveDataUUID);
}

QString TSLiveDataSlideCue::liveDataUUID() const
{
    std::lock_guard lock(m_lock);
    return m_liveDataUUID;
}

void TSLiveDataSlideCue::setLiveDataUUID(const QString& uuid)
{
    std::lock_guard lock(m_lock);
    m_liveDataUUID = uuid;
}

void TSLiveDataSlideCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    // A source of another cue class leaves the UUID unchanged. The getter releases the source's
    // lock before the setter takes this one, so the two are never held together.
    if (const auto* other = dynamic_cast<const TSLiveDataSlideCue*>(&source))
        setLiveDataUUID(other->liveDataUUID());
}

TSXMLElement TSLiveDataSlideCue::tsXMLElement() const
{
    TSXMLElement element = TSCue::tsXMLElement();
    // deserializeWithTSXMLNode reads this same attribute name back.
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(QStringLiteral("liveDataUUID"), liveDataUUID()));
    return element;
}

void TSLiveDataSlideCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    TSCue::deserializeWithTSXMLNode(node);
    const TSXMLElement element = requireElement(node, className());
    setLiveDataUUID(attributeString(element, QStringLiteral("liveDataUUID")));
}

void TSLiveDataSlideCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSLiveDataSlideCue>(QStringLiteral("TSLiveDataSlideCue"));
}
