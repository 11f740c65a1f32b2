#include "CustomControlsFile.h"

#include <QLocale>

#include <cmath>
#include <exception>

#include "TSScoreCard.h"
#include "TSTimeFormatter.h"
#include "TSXMLSerializing.h"

namespace {

const QString kTeamControls = QStringLiteral("teamControls");
const QString kAuxilaryControls = QStringLiteral("auxilaryControls");
const QString kGameControls = QStringLiteral("gameControls");
const QString kNumberOfTeams = QStringLiteral("numberOfTeams");
const QString kIsGrouped = QStringLiteral("isGrouped");
const QString kGroupedBy = QStringLiteral("groupedBy");
const QString kControlType = QStringLiteral("controlType");
const QString kOrientation = QStringLiteral("orientation");
const QString kMin = QStringLiteral("min");
const QString kMax = QStringLiteral("max");
const QString kInitial = QStringLiteral("initial");
const QString kValues = QStringLiteral("values");
const QString kFromTime = QStringLiteral("fromTime");
const QString kTitle = QStringLiteral("title");
const QString kFormat = QStringLiteral("format");

std::optional<qint64> integerAttribute(const TSXMLElement& element, const QString& name)
{
    if (!TSXMLReading::hasAttribute(element, name))
        return std::nullopt;
    return TSScoreCardText::integerValue(TSXMLReading::attributeText(element, name));
}

// A decimal number in the C locale, nothing else around it.
std::optional<double> doubleAttribute(const TSXMLElement& element, const QString& name)
{
    if (!TSXMLReading::hasAttribute(element, name))
        return std::nullopt;
    const QString text = TSXMLReading::attributeText(element, name);
    if (text.isEmpty() || text.trimmed() != text)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QString> textAttribute(const TSXMLElement& element, const QString& name)
{
    if (!TSXMLReading::hasAttribute(element, name))
        return std::nullopt;
    return TSXMLReading::attributeText(element, name);
}

bool isListName(const QString& ivar) { return ivar == kTeamControls || ivar == kAuxilaryControls || ivar == kGameControls; }

TSXMLElement arrayElement(const QString& ivar, const QList<CustomControlValues>& list)
{
    TSXMLElement array(QStringLiteral("array"));
    array.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(TSXMLNames::ivarName, ivar));
    for (const CustomControlValues& control : list)
        array.addChild(CustomControlsFile::controlElement(control));
    return array;
}

} // namespace

std::optional<CustomControlType> CustomControlTypeFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return CustomControlType(raw);
}

namespace CustomControlsFile {

bool isControlsRoot(const TSXMLElement& root)
{
    if (root.isNull())
        return false;
    if (root.name() == documentClassName)
        return true;
    for (const QString& attribute : {kNumberOfTeams, kIsGrouped, kGroupedBy})
        if (TSXMLReading::hasAttribute(root, attribute))
            return true;
    for (const TSXMLElement& child : root.childElements())
        if (isListName(TSXMLReading::attributeText(child, TSXMLNames::ivarName)))
            return true;
    return false;
}

std::optional<CustomControlsValues> read(const QByteArray& data, QString* reason)
{
    TSXMLError parseError;
    const TSXMLDocument document = TSXMLDocument::initWithData(data, TSXMLNodeOptionsNone, &parseError);
    if (document.isNull()) {
        if (reason)
            *reason = parseError.isEmpty() ? QStringLiteral("The file is not well-formed XML.") : parseError.description();
        return std::nullopt;
    }
    return readDocument(document, reason);
}

std::optional<CustomControlsValues> readDocument(const TSXMLDocument& document, QString* reason)
{
    const TSXMLElement root = document.rootElement();
    if (root.isNull())
        return CustomControlsValues();
    // Well-formed XML of another kind (a property list) is no custom sport
    // without controls.
    if (!isControlsRoot(root)) {
        if (reason)
            *reason = QStringLiteral("The file holds \u201c%1\u201d, not a custom sport's controls.").arg(root.name());
        return std::nullopt;
    }
    try {
        return readRoot(root);
    } catch (const std::exception& e) {
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

CustomControlsValues readRoot(const TSXMLElement& root)
{
    CustomControlsValues document;
    if (root.isNull())
        return document;
    document.numberOfTeams = integerAttribute(root, kNumberOfTeams);
    if (TSXMLReading::hasAttribute(root, kIsGrouped))
        document.isGrouped = TSScoreCardText::boolValue(TSXMLReading::attributeText(root, kIsGrouped));
    document.groupedBy = integerAttribute(root, kGroupedBy);
    // Comments between the lists are skipped, so a commented file keeps its
    // lists; a later list of a name replaces an earlier one.
    for (const TSXMLElement& child : root.childElements()) {
        const QString ivar = TSXMLReading::attributeText(child, TSXMLNames::ivarName);
        if (!isListName(ivar))
            continue;
        std::optional<QList<CustomControlValues>> list = readControls(child);
        if (!list) {
            document.skippedLists.append(ivar);
            continue;
        }
        if (ivar == kTeamControls)
            document.teamControls = std::move(list);
        else if (ivar == kAuxilaryControls)
            document.auxilaryControls = std::move(list);
        else
            document.gameControls = std::move(list);
    }
    return document;
}

std::optional<QList<CustomControlValues>> readControls(const TSXMLElement& array)
{
    QList<CustomControlValues> list;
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
        if (className != descriptionClassName)
            return std::nullopt;
        list.append(readControl(item));
    }
    return list;
}

CustomControlValues readControl(const TSXMLElement& element, CustomControlType kind)
{
    CustomControlValues control;
    if (element.isNull())
        return control;
    if (const auto raw = integerAttribute(element, kControlType))
        control.controlType = CustomControlTypeFromRaw(*raw);
    if (control.controlType)
        kind = *control.controlType;
    switch (kind) {
    case CustomControlType::number:
        control.orientation = integerAttribute(element, kOrientation);
        control.values = textAttribute(element, kValues);
        control.min = integerAttribute(element, kMin);
        control.max = integerAttribute(element, kMax);
        control.initial = integerAttribute(element, kInitial);
        break;
    case CustomControlType::clock:
        control.fromTime = doubleAttribute(element, kFromTime);
        control.initial = integerAttribute(element, kInitial);
        // Comments beside the format are skipped; the last format child wins.
        for (const TSXMLElement& child : element.childElements())
            if (TSXMLReading::attributeText(child, TSXMLNames::ivarName) == kFormat)
                control.format = TSTimeFormatter::initWithTSXMLNode(child);
        break;
    case CustomControlType::possession:
    case CustomControlType::horn: break;
    }
    control.title = textAttribute(element, kTitle);
    return control;
}

TSXMLElement controlElement(const CustomControlValues& control)
{
    using namespace TSXMLAttributes;
    const CustomControlType kind = control.controlType.value_or(CustomControlType::number);
    TSXMLElement element(descriptionClassName);
    element.addAttribute(tsAttributeWithNameIntegerValue(kControlType, qint64(kind)));
    switch (kind) {
    case CustomControlType::number:
        element.addAttribute(tsAttributeWithNameIntegerValue(kOrientation, control.orientation.value_or(0)));
        element.addAttribute(tsAttributeWithNameIntegerValue(kMin, control.min.value_or(0)));
        element.addAttribute(tsAttributeWithNameIntegerValue(kMax, control.max.value_or(0)));
        element.addAttribute(tsAttributeWithNameIntegerValue(kInitial, control.initial.value_or(0)));
        if (control.values)
            element.addAttribute(tsAttributeWithNameStringValue(kValues, *control.values));
        break;
    case CustomControlType::clock:
        element.addAttribute(tsAttributeWithNameDoubleValue(kFromTime, control.fromTime.value_or(1200.0)));
        element.addAttribute(tsAttributeWithNameIntegerValue(kInitial, control.initial.value_or(0)));
        if (control.format) {
            TSXMLElement format = control.format->tsXMLElement();
            format.addAttribute(tsAttributeWithNameStringValue(TSXMLNames::ivarName, kFormat));
            element.addChild(format);
        }
        break;
    case CustomControlType::possession:
    case CustomControlType::horn: break;
    }
    if (control.title)
        element.addAttribute(tsAttributeWithNameStringValue(kTitle, *control.title));
    return element;
}

TSXMLElement documentElement(const CustomControlsValues& document)
{
    using namespace TSXMLAttributes;
    TSXMLElement root(documentClassName);
    root.addAttribute(tsAttributeWithNameIntegerValue(kNumberOfTeams, document.numberOfTeams.value_or(2)));
    root.addAttribute(tsAttributeWithNameBoolValue(kIsGrouped, document.isGrouped.value_or(false)));
    root.addAttribute(tsAttributeWithNameIntegerValue(kGroupedBy, document.groupedBy.value_or(2)));
    root.addChild(arrayElement(kTeamControls, document.teamControls.value_or(QList<CustomControlValues>())));
    if (document.auxilaryControls && !document.auxilaryControls->isEmpty())
        root.addChild(arrayElement(kAuxilaryControls, *document.auxilaryControls));
    root.addChild(arrayElement(kGameControls, document.gameControls.value_or(QList<CustomControlValues>())));
    return root;
}

QByteArray data(const CustomControlsValues& document)
{
    TSXMLDocument file(documentElement(document));
    file.setVersion(QStringLiteral("1.0"));
    file.setCharacterEncoding(QStringLiteral("utf-8"));
    file.setStandalone(true);
    return file.xmlDataWithOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement |
                                   TSXMLDocumentIncludeContentTypeDeclaration);
}

} // namespace CustomControlsFile
