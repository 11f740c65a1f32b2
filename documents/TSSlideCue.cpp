/*
 * Keeps a slide with its width and height and copies, writes and reads them together. The mutex
 * guards the slide pointer, not the slide's content: it is held just while the pointer is copied
 * or replaced, and the other methods then work on their own shared_ptr without the lock. Width and
 * height lie outside it.
 */
#include "TSSlideCue.h"

#include "TSDisplaySlide.h"
#include "TSImageNamed.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"

TSSlideCue::TSSlideCue() = default;

TSSlideCue::~TSSlideCue() = default;

void TSSlideCue::registerKeys(TSKeyRegistrar<TSSlideCue>& keys)
{
    keys.key(QStringLiteral("width"), &TSSlideCue::width, &TSSlideCue::setWidth)
        .key(QStringLiteral("height"), &TSSlideCue::height, &TSSlideCue::setHeight);
}

std::shared_ptr<TSDisplaySlide> TSSlideCue::targetSlide() const
{
    std::lock_guard lock(m_lock);
    return m_targetSlide;
}

void TSSlideCue::setTargetSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    std::lock_guard lock(m_lock);
    m_targetSlide = slide;
}

QString TSSlideCue::displayName() const
{
    // The local pointer keeps the slide alive while its label is read, even if another thread
    // replaces it meanwhile. Without a slide the name is a null string.
    const auto slide = targetSlide();
    return slide ? slide->label() : QString();
}

QImage TSSlideCue::tableViewIcon() const { return TSImageNamed(tableViewIconName()); }

void TSSlideCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    if (const auto* other = dynamic_cast<const TSSlideCue*>(&source)) {
        m_width = other->m_width;
        m_height = other->m_height;
        const auto slide = other->targetSlide();
        // A source without a slide clears this cue's slide too, so nothing of the old one remains.
        setTargetSlide(slide ? slide->copy() : nullptr);
    }
}

TSXMLElement TSSlideCue::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSCue::tsXMLElement();
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("width"), m_width));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("height"), m_height));
    if (const auto slide = targetSlide()) {
        TSXMLElement child = slide->tsXMLElement();
        // The reader recognises the slide by this tag, not by its position among the children.
        child.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("targetSlide")));
        element.addChild(child);
    }
    return element;
}

void TSSlideCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    TSCue::deserializeWithTSXMLNode(node);
    const TSXMLElement element = requireElement(node, className());
    m_width = TSXMLIntegerValue(attributeText(element, QStringLiteral("width")));
    m_height = TSXMLIntegerValue(attributeText(element, QStringLiteral("height")));
    for (const TSXMLElement& child : element.childElements()) {
        // Checked for each child before its name is compared. Children with another name are
        // skipped, and of two named "targetSlide" the later one wins.
        if (!hasAttribute(child, TSXMLNames::ivarName))
            throw TSXMLException(QStringLiteral("Missing ivarName"),
                                 QStringLiteral("Unable to init object from child node with no %1 attribute ")
                                     .arg(TSXMLNames::ivarName));
        if (attributeText(child, TSXMLNames::ivarName) == QLatin1String("targetSlide"))
            setTargetSlide(TSDisplaySlide::initWithTSXMLNode(child));
    }
}

void TSSlideCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSSlideCue>(QStringLiteral("TSSlideCue"));
}
