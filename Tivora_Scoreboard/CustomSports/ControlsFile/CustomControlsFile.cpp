/*
 * Converts a custom sport's controls between XML bytes and plain optional values, in both
 * directions. Reading runs from read through readDocument, which checks the root and catches
 * exceptions, to readRoot, readControls and readControl. For writing, data calls documentElement,
 * which builds the lists through arrayElement and controlElement. No state is kept between calls.
 * Reading leaves an absent or unreadable field empty, while writing fills absent numbers and flags
 * with defaults, so a file read and written again can gain attributes.
 */
#include "CustomControlsFile.h"

#include <QLocale>

#include <cmath>
#include <exception>

#include "TSScoreCard.h"
#include "TSTimeFormatter.h"
#include "TSXMLSerializing.h"

namespace {

namespace Key = CustomControlsFile::Key;

// Absent and unreadable attributes give the same empty result, so callers cannot tell min="x" from
// no min at all.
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
    // Qt's number parsing ignores surrounding blanks, so they are refused here first: " 90" gives
    // nothing rather than 90.
    if (text.isEmpty() || text.trimmed() != text)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // The parser takes "inf" as a number, so ok alone is not enough; without this check a start
    // time could be infinite.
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

bool isListName(const QString& ivar) { return ivar == Key::teamControls || ivar == Key::auxilaryControls || ivar == Key::gameControls; }

// The ivar name on the array is what readRoot later uses to tell the lists apart, since the
// element name is the same for each of them.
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
    // The range is checked before the cast, because casting 7 would make an enum value that no
    // switch here handles. The upper bound has to grow with the enum.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return CustomControlType(raw);
}

namespace CustomControlsFile {

// Accepts exactly two names; the short one is the part after the last dot, so
// "CustomControlsDocument" matches as well as the full name.
bool isControlsRoot(const TSXMLElement& root)
{
    if (root.isNull())
        return false;
    // Named by the class, with or without its module; a root of another
    // class is another kind of file, whatever attributes it carries.
    return root.name() == documentClassName || root.name() == documentClassName.section(QLatin1Char('.'), -1);
}

// reason may be null and is written only on failure, so a caller has to look at the returned
// optional and not at the text.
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
    // readRoot has no error result of its own, so an exception thrown while reading becomes a
    // refusal with its message as the reason. Only types derived from std::exception are caught.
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
    document.numberOfTeams = integerAttribute(root, Key::numberOfTeams);
    if (TSXMLReading::hasAttribute(root, Key::isGrouped))
        document.isGrouped = TSScoreCardText::boolValue(TSXMLReading::attributeText(root, Key::isGrouped));
    document.groupedBy = integerAttribute(root, Key::groupedBy);
    // Comments between the lists are skipped, so a commented file keeps its
    // lists; a later list of a name replaces an earlier one.
    for (const TSXMLElement& child : root.childElements()) {
        const QString ivar = TSXMLReading::attributeText(child, TSXMLNames::ivarName);
        if (!isListName(ivar))
            continue;
        std::optional<QList<CustomControlValues>> list = readControls(child);
        // A list that does not read leaves an earlier one of the same name in place, and its name
        // is added once for each failure. A name can therefore be in skippedLists while its list
        // is also filled.
        if (!list) {
            document.skippedLists.append(ivar);
            continue;
        }
        if (ivar == Key::teamControls)
            document.teamControls = std::move(list);
        else if (ivar == Key::auxilaryControls)
            document.auxilaryControls = std::move(list);
        else
            document.gameControls = std::move(list);
    }
    return document;
}

std::optional<QList<CustomControlValues>> readControls(const TSXMLElement& array)
{
    QList<CustomControlValues> list;
    // children is walked rather than childElements so that loose text is seen too; one stray text
    // node makes the whole list unreadable, while a comment does not.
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
        // No kind is passed, so an item whose controlType does not read is taken as a number.
        list.append(readControl(item));
    }
    return list;
}

CustomControlValues readControl(const TSXMLElement& element, CustomControlType kind)
{
    CustomControlValues control;
    if (element.isNull())
        return control;
    if (const auto raw = integerAttribute(element, Key::controlType))
        control.controlType = CustomControlTypeFromRaw(*raw);
    // A stored type that reads overrides the caller's kind. With controlType="7" the range check
    // gives nothing, kind stays as passed, and control.controlType stays empty so the caller can
    // see that none was read.
    if (control.controlType)
        kind = *control.controlType;
    switch (kind) {
    case CustomControlType::number:
        control.orientation = integerAttribute(element, Key::orientation);
        control.values = textAttribute(element, Key::values);
        control.min = integerAttribute(element, Key::min);
        control.max = integerAttribute(element, Key::max);
        control.initial = integerAttribute(element, Key::initial);
        break;
    case CustomControlType::clock:
        control.fromTime = doubleAttribute(element, Key::fromTime);
        control.initial = integerAttribute(element, Key::initial);
        // Comments beside the format are skipped; the last format child wins.
        for (const TSXMLElement& child : element.childElements())
            if (TSXMLReading::attributeText(child, TSXMLNames::ivarName) == Key::format)
                control.format = TSTimeFormatter::initWithTSXMLNode(child);
        break;
    case CustomControlType::possession:
    case CustomControlType::horn: break;
    }
    control.title = textAttribute(element, Key::title);
    return control;
}

TSXMLElement controlElement(const CustomControlValues& control)
{
    using namespace TSXMLAttributes;
    // An absent type is written as number, the same kind readControl falls back to by default, so
    // the same fields come back.
    const CustomControlType kind = control.controlType.value_or(CustomControlType::number);
    TSXMLElement element(descriptionClassName);
    element.addAttribute(tsAttributeWithNameIntegerValue(Key::controlType, qint64(kind)));
    switch (kind) {
    case CustomControlType::number:
        element.addAttribute(tsAttributeWithNameIntegerValue(Key::orientation, control.orientation.value_or(0)));
        element.addAttribute(tsAttributeWithNameIntegerValue(Key::min, control.min.value_or(0)));
        element.addAttribute(tsAttributeWithNameIntegerValue(Key::max, control.max.value_or(0)));
        element.addAttribute(tsAttributeWithNameIntegerValue(Key::initial, control.initial.value_or(0)));
        // values has no default: absent steps stay absent in the file, whereas the numbers above
        // are written in any case.
        if (control.values)
            element.addAttribute(tsAttributeWithNameStringValue(Key::values, *control.values));
        break;
    case CustomControlType::clock:
        element.addAttribute(tsAttributeWithNameDoubleValue(Key::fromTime, control.fromTime.value_or(1200.0)));
        element.addAttribute(tsAttributeWithNameIntegerValue(Key::initial, control.initial.value_or(0)));
        if (control.format) {
            TSXMLElement format = control.format->tsXMLElement();
            // Without this name readControl would not recognise the child as the clock's format
            // when the file is read again.
            format.addAttribute(tsAttributeWithNameStringValue(TSXMLNames::ivarName, Key::format));
            element.addChild(format);
        }
        break;
    case CustomControlType::possession:
    case CustomControlType::horn: break;
    }
    if (control.title)
        element.addAttribute(tsAttributeWithNameStringValue(Key::title, *control.title));
    return element;
}

TSXMLElement documentElement(const CustomControlsValues& document)
{
    using namespace TSXMLAttributes;
    TSXMLElement root(documentClassName);
    root.addAttribute(tsAttributeWithNameIntegerValue(Key::numberOfTeams, document.numberOfTeams.value_or(2)));
    root.addAttribute(tsAttributeWithNameBoolValue(Key::isGrouped, document.isGrouped.value_or(false)));
    root.addAttribute(tsAttributeWithNameIntegerValue(Key::groupedBy, document.groupedBy.value_or(2)));
    // teamControls and gameControls are written even when absent, so after a round trip an absent
    // list comes back as an empty one. An empty auxilaryControls comes back as absent.
    root.addChild(arrayElement(Key::teamControls, document.teamControls.value_or(QList<CustomControlValues>())));
    if (document.auxilaryControls && !document.auxilaryControls->isEmpty())
        root.addChild(arrayElement(Key::auxilaryControls, *document.auxilaryControls));
    root.addChild(arrayElement(Key::gameControls, document.gameControls.value_or(QList<CustomControlValues>())));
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
