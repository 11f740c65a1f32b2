/*
 * Turns a custom sport's definition into file data and back, with plain value structs as the step
 * between. Saving goes from the live descriptions through storedValues to CustomControlsFile.
 * Loading parses the data, has CustomControlsFile read it into values, and only then lets
 * applyValues make descriptions and set the members. A whole file and a single XML node both end
 * in applyValues, which keeps undo registration off while it works.
 */
#include "CustomControlsDocument.h"

#include <QLoggingCategory>

#include "TSDocumentController.h"
#include "TSXMLDocument.h"

Q_LOGGING_CATEGORY(lcCustomControls, "customsports.document")

namespace {

namespace Key = CustomControlsFile::Key;

// The enum's number is the error code: invalidTypeName gives 0, unableToReadFromData gives 1.
// Renumbering the enum changes the codes that callers see.
TSError documentError(CustomControlsDocumentError code)
{
    return TSError(CustomControlsDocumentErrorDomain, qint64(code));
}

// Null entries are dropped, so the result can be shorter than the list: three entries with one
// null give two values. The order of the rest is kept.
QList<CustomControlValues> valuesOf(const CustomControlDescriptionList& list)
{
    QList<CustomControlValues> values;
    for (const auto& description : list)
        if (description)
            values.append(description->storedValues());
    return values;
}

// Makes new descriptions on each call, and with them new panels; descriptions held from an earlier
// load are not reused.
CustomControlDescriptionList descriptionsOf(const QList<CustomControlValues>& values)
{
    CustomControlDescriptionList list;
    for (const CustomControlValues& control : values)
        list.append(CustomControlDescription::initWithValues(control));
    return list;
}

} // namespace

// Runs for each document made, so registerXMLClass has to bear being called repeatedly.
CustomControlsDocument::CustomControlsDocument() { CustomControlDescription::registerXMLClass(); }

CustomControlsDocument::~CustomControlsDocument() = default;

void CustomControlsDocument::registerKeys(TSKeyRegistrar<CustomControlsDocument>& keys)
{
    // Each name here is also the one its setter passes to changeValueForKey, so a name changed in
    // one place has to change in the other.
    keys.key(Key::teamControls, &CustomControlsDocument::teamControls, &CustomControlsDocument::setTeamControls)
        .key(Key::auxilaryControls, &CustomControlsDocument::auxilaryControls, &CustomControlsDocument::setAuxilaryControls)
        .key(Key::gameControls, &CustomControlsDocument::gameControls, &CustomControlsDocument::setGameControls)
        .key(Key::numberOfTeams, &CustomControlsDocument::numberOfTeams, &CustomControlsDocument::setNumberOfTeams)
        .key(Key::isGrouped, &CustomControlsDocument::isGrouped, &CustomControlsDocument::setIsGrouped)
        .key(Key::groupedBy, &CustomControlsDocument::groupedBy, &CustomControlsDocument::setGroupedBy);
}

std::shared_ptr<CustomControlsDocument> CustomControlsDocument::initWithTSXMLNode(const TSXMLNode& node)
{
    // A node that is no element leaves the defaults: 2 teams, not grouped, groups of 2 and empty
    // lists.
    auto document = std::make_shared<CustomControlsDocument>();
    if (node.kind() == TSXMLNodeKind::Element)
        document->deserializeWithTSXMLNode(node);
    return document;
}

void CustomControlsDocument::registerDocumentType(TSDocumentController& controller)
{
    // A second call finds the type known and leaves the first registration alone.
    if (controller.isKnownType(CustomControlsDocumentType))
        return;
    controller.registerDocumentType(CustomControlsDocumentType, {CustomControlsDocumentExtension},
                                    [] { return std::make_shared<CustomControlsDocument>(); });
}

void CustomControlsDocument::setTeamControls(const CustomControlDescriptionList& controls)
{
    changeValueForKey(Key::teamControls, m_teamControls, controls);
}
void CustomControlsDocument::setAuxilaryControls(const CustomControlDescriptionList& controls)
{
    changeValueForKey(Key::auxilaryControls, m_auxilaryControls, controls);
}
void CustomControlsDocument::setGameControls(const CustomControlDescriptionList& controls)
{
    changeValueForKey(Key::gameControls, m_gameControls, controls);
}
void CustomControlsDocument::setNumberOfTeams(qint64 count) { changeValueForKey(Key::numberOfTeams, m_numberOfTeams, count); }
void CustomControlsDocument::setIsGrouped(bool grouped) { changeValueForKey(Key::isGrouped, m_isGrouped, grouped); }
void CustomControlsDocument::setGroupedBy(qint64 count) { changeValueForKey(Key::groupedBy, m_groupedBy, count); }

CustomControlsValues CustomControlsDocument::storedValues() const
{
    CustomControlsValues values;
    values.numberOfTeams = m_numberOfTeams;
    values.isGrouped = m_isGrouped;
    // The raw number, not groupSize(): a 0 stays 0 here instead of turning into 1.
    values.groupedBy = m_groupedBy;
    values.teamControls = valuesOf(m_teamControls);
    values.auxilaryControls = valuesOf(m_auxilaryControls);
    values.gameControls = valuesOf(m_gameControls);
    return values;
}

TSXMLElement CustomControlsDocument::tsXMLElement() const { return CustomControlsFile::documentElement(storedValues()); }

void CustomControlsDocument::applyValues(const CustomControlsValues& values)
{
    TSUndoManager* undo = undoManager();
    // Registration is turned on again below only when it was on at this point. A caller that had
    // already turned it off finds it still off afterwards.
    const bool pause = undo && undo->isUndoRegistrationEnabled();
    if (pause)
        undo->disableUndoRegistration();
    // An attribute that is absent keeps the document's present value, so a new document read
    // without numberOfTeams stays at 2 teams.
    if (values.numberOfTeams)
        setNumberOfTeams(*values.numberOfTeams);
    if (values.isGrouped)
        setIsGrouped(*values.isGrouped);
    if (values.groupedBy)
        setGroupedBy(*values.groupedBy);
    for (const QString& list : values.skippedLists)
        qCWarning(lcCustomControls, "the list %s holds items that are no controls; it is skipped", qPrintable(list));
    // A list that was read replaces the old one whole, even when it is empty; an absent list
    // leaves the old one in place.
    if (values.teamControls)
        setTeamControls(descriptionsOf(*values.teamControls));
    if (values.auxilaryControls)
        setAuxilaryControls(descriptionsOf(*values.auxilaryControls));
    if (values.gameControls)
        setGameControls(descriptionsOf(*values.gameControls));
    if (pause)
        undo->enableUndoRegistration();
}

void CustomControlsDocument::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement root = node.toElement();
    if (root.isNull())
        return;
    applyValues(CustomControlsFile::readRoot(root));
}

QByteArray CustomControlsDocument::dataOfType(const QString& typeName, TSError* error) const
{
    if (typeName != CustomControlsDocumentType) {
        TSSetError(error, documentError(CustomControlsDocumentError::invalidTypeName));
        return QByteArray();
    }
    return CustomControlsFile::data(storedValues());
}

bool CustomControlsDocument::readFromData(const QByteArray& data, const QString& typeName, TSError* error)
{
    // Another type name counts as success without any reading: the document keeps its values and
    // error is not touched.
    if (typeName != CustomControlsDocumentType)
        return true;
    TSXMLError parseError;
    const TSXMLDocument document = TSXMLDocument::initWithData(data, TSXMLNodeOptionsNone, &parseError);
    // Data that does not parse as XML ends here with the bare code. XML that cannot be read as
    // controls fails further down with the same code, 1, but with a reason text.
    if (document.isNull()) {
        TSSetError(error, documentError(CustomControlsDocumentError::unableToReadFromData));
        return false;
    }
    // The file is read whole before any description (and its panel) is made.
    QString reason;
    const std::optional<CustomControlsValues> values = CustomControlsFile::readDocument(document, &reason);
    if (!values) {
        qCWarning(lcCustomControls, "the controls file could not be read: %s", qPrintable(reason));
        TSSetError(error, TSError::withDescription(CustomControlsDocumentErrorDomain,
                                                   qint64(CustomControlsDocumentError::unableToReadFromData), reason));
        return false;
    }
    // An exception from making or setting the descriptions ends here, so the caller gets false and
    // an error as for the other failures.
    try {
        applyValues(*values);
    } catch (const std::exception& e) {
        // An exception leaves applyValues before its last lines, which turn undo registration on
        // again, so that is made up for here. The test avoids the call when registration is
        // already on.
        if (TSUndoManager* undo = undoManager(); undo && !undo->isUndoRegistrationEnabled())
            undo->enableUndoRegistration();
        qCWarning(lcCustomControls, "the controls file could not be read: %s", e.what());
        TSSetError(error, documentError(CustomControlsDocumentError::unableToReadFromData));
        return false;
    }
    return true;
}
