/*
 * Turns an action number into a clear cue with a matching name and picture. One table indexed by
 * that number answers both lookups. cueWithAction goes through the undoable setters while the new
 * cue has no document or node, so the changes are made without undo.
 */
#include "TSClearCue.h"

#include "TSLocalizedString.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLSchemaDefinitions.h"

namespace {

struct ClearKind {
    const char* nameKey;
    const char* image;
};

// A row's position is its action number, so the rows must keep the order from TSCueActionClearAll
// (0) to TSCueActionShowLiveVideo (6); 4 gives TBClearProps.
constexpr ClearKind kinds[] = {
    {"TS_CLEAR_ALL", "TBClearAll"},           {"TS_CLEAR_SLIDE", "TBClearSlide"},
    {"TS_CLEAR_BACKGROUND", "TBClearBackground"}, {"TS_CLEAR_AUDIO", "TBClearAudio"},
    {"TS_CLEAR_PROPS", "TBClearProps"},       {"TS_CLEAR_LIVE", "TBClearLiveVideo"},
    {"TS_SHOW_LIVE", "TBLiveVideo"},
};

} // namespace

TSClearCue::TSClearCue()
{
    setDisplayName(QStringLiteral("Clear"));
}

TSClearCue::~TSClearCue() = default;

QString TSClearCue::displayNameKeyForAction(quint64 actionType)
{
    return actionType < std::size(kinds) ? QString::fromLatin1(kinds[actionType].nameKey) : QString();
}

std::shared_ptr<TSClearCue> TSClearCue::cueWithAction(quint64 actionType)
{
    auto cue = std::make_shared<TSClearCue>();
    cue->setActionType(actionType);
    const QString key = displayNameKeyForAction(actionType);
    // A number past the table, such as 7, replaces the constructor's "Clear" with an empty name.
    cue->setDisplayName(key.isEmpty() ? QString() : TSLocalizedString(key));
    return cue;
}

QString TSClearCue::iconImageName() const
{
    return actionType() < std::size(kinds) ? QString::fromLatin1(kinds[actionType()].image) : QString();
}

TSXMLElement TSClearCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSClearCue"));
}

TSXMLElement TSClearCue::tsXMLSchemaTypeDefinition()
{
    // The type adds no attributes, because the kind travels in the base's actionType.
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSClearCue");
    type.baseClassName = QStringLiteral("TSCue");
    return type.element();
}

void TSClearCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSClearCue>(QStringLiteral("TSClearCue"));
}
