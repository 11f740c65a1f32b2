/*
 * Holds a script cue's action, path and parameters, and carries them through copies and XML. One
 * mutex covers the path and the parameters; their accessors hold it for a single read or write,
 * and the other methods here go through those accessors, so no method calls another with the lock
 * held. The action is a plain integer outside the lock. Writing and reading mirror each other: the
 * base cue does its part first, then the action and path travel as attributes and the parameters
 * as a child element found by its ivarName.
 */
#include "TSPresentationScriptCue.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLValueForms.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

TSPresentationScriptCue::TSPresentationScriptCue() = default;

TSPresentationScriptCue::~TSPresentationScriptCue() = default;

void TSPresentationScriptCue::registerKeys(TSKeyRegistrar<TSPresentationScriptCue>& keys)
{
    using C = TSPresentationScriptCue;
    keys.key(QStringLiteral("action"), &C::action, &C::setAction)
        .key(QStringLiteral("filePath"), &C::filePath, &C::setFilePath)
        .key(QStringLiteral("parameters"), &C::parameters, &C::setParameters);
}

std::shared_ptr<TSPresentationScriptCue> TSPresentationScriptCue::initWithFilePath(const QString& path)
{
    auto cue = std::make_shared<TSPresentationScriptCue>();
    // Only this factory tidies the path; setFilePath stores text as given. For
    // "/shows/./intro.v2.scpt" the path becomes "/shows/intro.v2.scpt" and the name "intro.v2", as
    // completeBaseName drops just the last extension.
    cue->setFilePath(QDir::cleanPath(path));
    cue->setDisplayName(QFileInfo(path).completeBaseName());
    return cue;
}

QString TSPresentationScriptCue::filePath() const
{
    std::lock_guard lock(m_lock);
    return m_filePath;
}

void TSPresentationScriptCue::setFilePath(const QString& path)
{
    std::lock_guard lock(m_lock);
    m_filePath = path;
}

QVariantMap TSPresentationScriptCue::parameters() const
{
    std::lock_guard lock(m_lock);
    return m_parameters;
}

void TSPresentationScriptCue::setParameters(const QVariantMap& parameters)
{
    std::lock_guard lock(m_lock);
    m_parameters = parameters;
}

QString TSPresentationScriptCue::tableViewIconName() const
{
    // "/a/Run.SCPT" gives the prefix plus "scpt"; a file without an extension gives the bare
    // prefix.
    return TSCueImageName::fileTypePrefix + QFileInfo(filePath()).suffix().toLower();
}

void TSPresentationScriptCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    // A source of another class passes on its base properties alone.
    if (const auto* other = dynamic_cast<const TSPresentationScriptCue*>(&source)) {
        m_action = other->m_action;
        // The getter has released the source's lock before the setter takes this cue's, so two
        // cues copying from each other cannot deadlock.
        setFilePath(other->filePath());
        setParameters(TSXMLCollections::duplicateDictionary(other->parameters()));
    }
}

TSXMLElement TSPresentationScriptCue::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSCue::tsXMLElement();
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("action"), m_action));
    const QString path = filePath();
    // A path of one character, such as "/", is left out like an empty one; the reader applies the
    // same limit to the attribute's text.
    if (path.size() > 1)
        element.addAttribute(tsAttributeWithNameUrlValue(QStringLiteral("filePath"), QUrl::fromLocalFile(path)));
    // One snapshot serves both the test and the output, so a change from another thread cannot
    // fall between them. The call needs this-> because the local variable hides the method's name.
    const QVariantMap parameters = this->parameters();
    if (!parameters.isEmpty()) {
        TSXMLElement child = TSXMLCollections::dictionaryElement(parameters);
        child.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("parameters")));
        element.addChild(child);
    }
    return element;
}

void TSPresentationScriptCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    TSCue::deserializeWithTSXMLNode(node);
    const TSXMLElement element = node.toElement();
    m_action = TSXMLInt32Value(attributeText(element, QStringLiteral("action")));
    const QString text = attributeString(element, QStringLiteral("filePath"));
    if (text.size() > 1) {
        const QUrl url = TSXMLValue::urlFromXMLString(text);
        if (url.isValid() && !url.path().isEmpty())
            setFilePath(url.isLocalFile() ? url.toLocalFile() : url.path());
    }
    visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName != QLatin1String("parameters"))
            return false;
        setParameters(TSXMLCollections::dictionaryWithTSXMLNode(child));
        return true;
    });
}

TSXMLElement TSPresentationScriptCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSPresentationScriptCue"));
}

TSXMLElement TSPresentationScriptCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSPresentationScriptCue");
    type.baseClassName = QStringLiteral("TSCue");
    // The one dictionary child holds the parameters, which the writer adds at most once.
    type.childReferences = {QStringLiteral("dictionary")};
    type.maxOccurs = QStringLiteral("1");
    type.attributes = {{QStringLiteral("action"), QStringLiteral("xs:byte"), true}};
    return type.element();
}

void TSPresentationScriptCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSPresentationScriptCue>(QStringLiteral("TSPresentationScriptCue"));
}
