#pragma once

#include "TSCue.h"

// The cue that clears an output layer (or shows live video); its kind is
// the action type (TSCueActionClearAll to TSCueActionShowLiveVideo). The
// render bridge's clear operation carries it out.
class TSClearCue : public TSCue {
    TS_OBJECT(TSClearCue, TSCue)
public:
    TSClearCue();
    ~TSClearCue() override;
    // A clear cue of that kind, named by it (no name above 6).
    static std::shared_ptr<TSClearCue> cueWithAction(quint64 actionType);
    // The localised name key of a kind; empty above 6.
    static QString displayNameKeyForAction(quint64 actionType);

    // The image of the kind; none above 6.
    QString iconImageName() const override;

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSClearCue>(); }

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.clearCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    static std::shared_ptr<TSClearCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSClearCue>(node); }
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();
};
