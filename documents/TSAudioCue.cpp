/*
 * Ties a playlist cue to the one audio element that holds its file and playback settings. Path,
 * icon, export and repair requests are passed on to that element, with an empty or default answer
 * while there is none. The methods here fetch it through element(), which copies the pointer under
 * the lock. Elements made from a path, a copy or XML get a weak link back to the cue, through
 * which they find the undo manager, so the cue must already be owned by a shared_ptr when they are
 * made.
 */
#include "TSAudioCue.h"

#include "TSImportHelper.h"
#include "TSMediaCue.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLSchemaDefinitions.h"

#include <QFileInfo>

TSAudioCue::TSAudioCue()
{
    setDisplayName(QStringLiteral("Audio"));
}

TSAudioCue::~TSAudioCue() = default;

void TSAudioCue::registerKeys(TSKeyRegistrar<TSAudioCue>& keys)
{
    // filePath is registered without a setter: through keys it can only be read, and a new file
    // goes in through updateFilePath.
    keys.key(QStringLiteral("element"), &TSAudioCue::element, &TSAudioCue::setElement)
        .key(QStringLiteral("filePath"), &TSAudioCue::filePath);
}

std::shared_ptr<TSAudioCue> TSAudioCue::initWithFilePath(const QString& path)
{
    auto cue = std::make_shared<TSAudioCue>();
    // The path is applied after make_shared because weak_from_this() is still empty inside a
    // constructor, and the element would get no parent cue.
    cue->updateFilePath(path);
    return cue->element() ? cue : nullptr;
}

std::shared_ptr<TSAudioElement> TSAudioCue::element() const
{
    // The caller gets its own shared pointer, so the element stays alive for it even if the cue's
    // is replaced meanwhile.
    std::lock_guard lock(m_lock);
    return m_element;
}

void TSAudioCue::setElement(const std::shared_ptr<TSAudioElement>& element)
{
    // Both notices are sent outside the lock. The mutex is not recursive, so an observer calling
    // element() from a notice under the lock would deadlock.
    willChangeValueForKey(QStringLiteral("element"));
    {
        std::lock_guard lock(m_lock);
        m_element = element;
    }
    didChangeValueForKey(QStringLiteral("element"));
}

void TSAudioCue::updateFilePath(const QString& path)
{
    // A path of another type leaves the name and the element as they were.
    if (ImportFileTypeForPath(path) != TSImportFileTypeAudio)
        return;
    // Only the last suffix is cut: "intro.v2.mp3" becomes "intro.v2".
    setDisplayName(QFileInfo(path).completeBaseName());
    auto element = TSAudioElement::elementForSource(QUrl::fromLocalFile(path));
    if (element)
        element->setParentCue(weak_from_this().lock());
    // Also runs with null, so an audio path without a usable file clears the old element.
    setElement(element);
}

QString TSAudioCue::filePath() const
{
    const auto element = this->element();
    if (!element || element->source().isEmpty())
        return QString();
    return element->exportedMediaPath();
}

QStringList TSAudioCue::fileTypes() const
{
    return TSImportHelper::audioFileTypes();
}

QString TSAudioCue::exportedMediaPath() const
{
    const auto element = this->element();
    return element ? element->exportedMediaPath() : QString();
}

void TSAudioCue::updateMediaFilePaths(const QVariantList& entries)
{
    const auto element = this->element();
    if (!element)
        return;
    // An empty result means no replacement was found, and the source stays as it is.
    const QString repaired = TSRepairedMediaPath(element->exportedMediaPath(), entries);
    if (!repaired.isEmpty())
        element->setSource(QUrl::fromLocalFile(repaired));
}

QString TSAudioCue::iconImageName() const
{
    const auto element = this->element();
    // A cue without an element gets the track icon, as does every audio type other than 1.
    return element && element->audioType() == 1 ? QStringLiteral("TBVolumeMedium") : QStringLiteral("TBAudio");
}

void TSAudioCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    if (const auto* other = dynamic_cast<const TSAudioCue*>(&source)) {
        const auto element = other->element();
        // The copy is made before this cue's lock is taken, and the source's lock is already
        // released by then, so copying a cue from itself cannot deadlock.
        auto copied = element ? element->copy() : nullptr;
        if (copied)
            copied->setParentCue(weak_from_this().lock());
        std::lock_guard lock(m_lock);
        m_element = copied;
    }
}

TSXMLElement TSAudioCue::tsXMLElement() const
{
    TSXMLElement element = TSCue::tsXMLElement();
    if (const auto audio = this->element()) {
        TSXMLElement child = audio->tsXMLElement();
        // The attribute names the member this child belongs to; deserializeWithTSXMLNode looks for
        // the same "element".
        child.addAttribute(TSXMLAttributes::attributeWithName(TSXMLNames::ivarName, QStringLiteral("element")));
        element.addChild(child);
    }
    return element;
}

void TSAudioCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    TSCue::deserializeWithTSXMLNode(node);
    TSXMLReading::visitChildren(this, node.toElement(), [this](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName != QLatin1String("element"))
            return false;
        // Read as the audio element whatever the child's element name.
        TSXMLElement named = child;
        // The element's reader requires its own class name, so a child with another name is
        // renamed first, on a copy that leaves the node being read unchanged.
        if (!TSXMLReading::isElementOfClass(child, QStringLiteral("TSAudioElement"))) {
            named = child.copy().toElement();
            named.setName(QStringLiteral("TSAudioElement"));
        }
        auto audio = TSAudioElement::initWithTSXMLNode(named);
        audio->setParentCue(weak_from_this().lock());
        m_element = audio;
        return true;
    });
}

TSXMLElement TSAudioCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSAudioCue"));
}

TSXMLElement TSAudioCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSAudioCue");
    type.baseClassName = QStringLiteral("TSCue");
    type.childReferences = {QStringLiteral("TSAudioElement")};
    type.maxOccurs = QStringLiteral("1");
    return type.element();
}

void TSAudioCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSAudioCue>(QStringLiteral("TSAudioCue"));
}
