#pragma once

#include "TSCue.h"

#include <QVariantMap>

#include <mutex>

// A cue that names a script file with an action number and parameters. It
// only comes from documents and is kept as data: nothing runs the script.
class TSPresentationScriptCue : public TSCue, public TSPlaylistChildItem {
    TS_OBJECT(TSPresentationScriptCue, TSCue)
    TS_PLAYLIST_CHILD_ITEM
public:
    TSPresentationScriptCue();
    ~TSPresentationScriptCue() override;
    // Names the cue after the file, without its extension.
    static std::shared_ptr<TSPresentationScriptCue> initWithFilePath(const QString& path);

    qint32 action() const { return m_action; }
    void setAction(qint32 action) { m_action = action; }
    QString filePath() const override;
    void setFilePath(const QString& path);
    QVariantMap parameters() const;
    void setParameters(const QVariantMap& parameters);

    QString tableViewIconName() const override;
    bool isSelectable() const override { return true; }

    // A copy carries the action, the file and the parameters too.
    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSPresentationScriptCue>(); }
    void copyPropertiesFrom(const TSCue& source) override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSPresentationScriptCue> initWithTSXMLNode(const TSXMLNode& node)
    {
        return readCue<TSPresentationScriptCue>(node);
    }
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSPresentationScriptCue>& keys);
    qint32 m_action = 0;
    mutable std::mutex m_lock;
    QString m_filePath;
    QVariantMap m_parameters;
};
