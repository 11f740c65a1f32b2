#include "CustomControlsDocument.h"

#include <QLoggingCategory>

#include "TSDocumentController.h"
#include "TSScoreCard.h"
#include "TSXMLDocument.h"

Q_LOGGING_CATEGORY(lcCustomControls, "customsports.document")

namespace {

const QString kTeamControls = QStringLiteral("teamControls");
const QString kAuxilaryControls = QStringLiteral("auxilaryControls");
const QString kGameControls = QStringLiteral("gameControls");
const QString kNumberOfTeams = QStringLiteral("numberOfTeams");
const QString kIsGrouped = QStringLiteral("isGrouped");
const QString kGroupedBy = QStringLiteral("groupedBy");
const QString kDescriptionClass = QStringLiteral("Tivora_Scoreboard.CustomControlDescription");

TSError documentError(CustomControlsDocumentError code)
{
    return TSError(CustomControlsDocumentErrorDomain, qint64(code));
}

TSXMLElement arrayElement(const QString& ivar, const CustomControlDescriptionList& list)
{
    TSXMLElement array(QStringLiteral("array"));
    array.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(TSXMLNames::ivarName, ivar));
    for (const auto& description : list)
        if (description)
            array.addChild(description->tsXMLElement());
    return array;
}

} // namespace

CustomControlsDocument::CustomControlsDocument() { CustomControlDescription::registerXMLClass(); }

CustomControlsDocument::~CustomControlsDocument() = default;

void CustomControlsDocument::registerKeys(TSKeyRegistrar<CustomControlsDocument>& keys)
{
    keys.key(kTeamControls, &CustomControlsDocument::teamControls, &CustomControlsDocument::setTeamControls)
        .key(kAuxilaryControls, &CustomControlsDocument::auxilaryControls, &CustomControlsDocument::setAuxilaryControls)
        .key(kGameControls, &CustomControlsDocument::gameControls, &CustomControlsDocument::setGameControls)
        .key(kNumberOfTeams, &CustomControlsDocument::numberOfTeams, &CustomControlsDocument::setNumberOfTeams)
        .key(kIsGrouped, &CustomControlsDocument::isGrouped, &CustomControlsDocument::setIsGrouped)
        .key(kGroupedBy, &CustomControlsDocument::groupedBy, &CustomControlsDocument::setGroupedBy);
}

std::shared_ptr<CustomControlsDocument> CustomControlsDocument::initWithTSXMLNode(const TSXMLNode& node)
{
    auto document = std::make_shared<CustomControlsDocument>();
    if (node.kind() == TSXMLNodeKind::Element)
        document->deserializeWithTSXMLNode(node);
    return document;
}

void CustomControlsDocument::registerDocumentType(TSDocumentController& controller)
{
    if (controller.isKnownType(CustomControlsDocumentType))
        return;
    controller.registerDocumentType(CustomControlsDocumentType, {CustomControlsDocumentExtension},
                                    [] { return std::make_shared<CustomControlsDocument>(); });
}

void CustomControlsDocument::setTeamControls(const CustomControlDescriptionList& controls)
{
    changeValueForKey(kTeamControls, m_teamControls, controls);
}
void CustomControlsDocument::setAuxilaryControls(const CustomControlDescriptionList& controls)
{
    changeValueForKey(kAuxilaryControls, m_auxilaryControls, controls);
}
void CustomControlsDocument::setGameControls(const CustomControlDescriptionList& controls)
{
    changeValueForKey(kGameControls, m_gameControls, controls);
}
void CustomControlsDocument::setNumberOfTeams(qint64 count) { changeValueForKey(kNumberOfTeams, m_numberOfTeams, count); }
void CustomControlsDocument::setIsGrouped(bool grouped) { changeValueForKey(kIsGrouped, m_isGrouped, grouped); }
void CustomControlsDocument::setGroupedBy(qint64 count) { changeValueForKey(kGroupedBy, m_groupedBy, count); }

TSXMLElement CustomControlsDocument::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement root(tsXMLClassName());
    root.addAttribute(tsAttributeWithNameIntegerValue(kNumberOfTeams, m_numberOfTeams));
    root.addAttribute(tsAttributeWithNameBoolValue(kIsGrouped, m_isGrouped));
    root.addAttribute(tsAttributeWithNameIntegerValue(kGroupedBy, m_groupedBy));
    root.addChild(arrayElement(kTeamControls, m_teamControls));
    if (!m_auxilaryControls.isEmpty())
        root.addChild(arrayElement(kAuxilaryControls, m_auxilaryControls));
    root.addChild(arrayElement(kGameControls, m_gameControls));
    return root;
}

std::optional<CustomControlDescriptionList> CustomControlsDocument::readControls(const TSXMLElement& array)
{
    CustomControlDescriptionList list;
    for (const TSXMLNode& child : array.children()) {
        const TSXMLElement item = child.toElement();
        if (item.isNull()) {
            if (child.kind() == TSXMLNodeKind::Comment)
                continue;
            return std::nullopt;
        }
        const QString className = TSXMLReading::hasAttribute(item, TSXMLNames::className)
                                      ? TSXMLReading::attributeText(item, TSXMLNames::className)
                                      : item.name();
        // Only control descriptions: a file never chooses another class.
        if (className != kDescriptionClass)
            return std::nullopt;
        list.append(CustomControlDescription::initWithTSXMLNode(item));
    }
    return list;
}

void CustomControlsDocument::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement root = node.toElement();
    if (root.isNull())
        return;
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->disableUndoRegistration();
    if (TSXMLReading::hasAttribute(root, kNumberOfTeams))
        if (const auto count = TSScoreCardText::integerValue(TSXMLReading::attributeText(root, kNumberOfTeams)))
            setNumberOfTeams(*count);
    if (TSXMLReading::hasAttribute(root, kIsGrouped))
        if (const auto grouped = TSScoreCardText::boolValue(TSXMLReading::attributeText(root, kIsGrouped)))
            setIsGrouped(*grouped);
    if (TSXMLReading::hasAttribute(root, kGroupedBy))
        if (const auto count = TSScoreCardText::integerValue(TSXMLReading::attributeText(root, kGroupedBy)))
            setGroupedBy(*count);
    // Comments between the lists are skipped, so a commented file keeps its lists.
    for (const TSXMLElement& child : root.childElements()) {
        const QString ivar = TSXMLReading::attributeText(child, TSXMLNames::ivarName);
        if (ivar != kTeamControls && ivar != kAuxilaryControls && ivar != kGameControls)
            continue;
        const std::optional<CustomControlDescriptionList> list = readControls(child);
        if (!list) {
            qCWarning(lcCustomControls, "the list %s holds items that are no controls; it is skipped", qPrintable(ivar));
            continue;
        }
        if (ivar == kTeamControls)
            setTeamControls(*list);
        else if (ivar == kAuxilaryControls)
            setAuxilaryControls(*list);
        else
            setGameControls(*list);
    }
    if (undo)
        undo->enableUndoRegistration();
}

QByteArray CustomControlsDocument::dataOfType(const QString& typeName, TSError* error) const
{
    if (typeName != CustomControlsDocumentType) {
        TSSetError(error, documentError(CustomControlsDocumentError::invalidTypeName));
        return QByteArray();
    }
    TSXMLDocument document(tsXMLElement());
    document.setVersion(QStringLiteral("1.0"));
    document.setCharacterEncoding(QStringLiteral("utf-8"));
    document.setStandalone(true);
    return document.xmlDataWithOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement |
                                       TSXMLDocumentIncludeContentTypeDeclaration);
}

bool CustomControlsDocument::readFromData(const QByteArray& data, const QString& typeName, TSError* error)
{
    if (typeName != CustomControlsDocumentType)
        return true;
    TSXMLError parseError;
    const TSXMLDocument document = TSXMLDocument::initWithData(data, TSXMLNodeOptionsNone, &parseError);
    if (document.isNull()) {
        TSSetError(error, documentError(CustomControlsDocumentError::unableToReadFromData));
        return false;
    }
    const TSXMLElement root = document.rootElement();
    if (root.isNull())
        return true;
    try {
        deserializeWithTSXMLNode(root);
    } catch (const std::exception& e) {
        if (TSUndoManager* undo = undoManager(); undo && !undo->isUndoRegistrationEnabled())
            undo->enableUndoRegistration();
        qCWarning(lcCustomControls, "the controls file could not be read: %s", e.what());
        TSSetError(error, documentError(CustomControlsDocumentError::unableToReadFromData));
        return false;
    }
    return true;
}
