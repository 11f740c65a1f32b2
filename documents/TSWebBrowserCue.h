/*
 * Declares a cue that is also a playlist's child item, with a web address as its one piece of data
 * beyond TSCue. Questions about the undo manager and the parent node are passed on to TSCue, while
 * the icon, the selectability and the file path get fixed answers.
 */
#pragma once

#include "TSCue.h"

#include <QUrl>

#include <mutex>

// A cue that names a web address; it only comes from documents and is kept
// as data. Its name is the address's host when it has one.
class TSWebBrowserCue : public TSCue, public TSPlaylistChildItem {
    TS_OBJECT(TSWebBrowserCue, TSCue)
public:
    TSWebBrowserCue();
    ~TSWebBrowserCue() override;

    QUrl url() const;
    void setUrl(const QUrl& url);

    QString displayName() const override;
    // The qualified call runs TSCue's version; an unqualified one would call this override again
    // without end.
    TSUndoManager* undoManager() const override { return TSCue::undoManager(); }
    std::shared_ptr<TSCueParentNode> parentNode() const override { return TSCue::parentNode(); }
    void setParentNode(const std::shared_ptr<TSCueParentNode>& node) override { TSCue::setParentNode(node); }
    QString iconImageName() const override { return QStringLiteral("TBWebBrowser"); }
    QString tableViewIconName() const override { return iconImageName(); }
    bool isSelectable() const override { return true; }
    QString filePath() const override { return QString(); }

    // A copy carries the address too.
    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSWebBrowserCue>(); }
    // newCueOfSameClass() gives an empty cue, and this method then fills it from the source.
    void copyPropertiesFrom(const TSCue& source) override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pastboardType.WebBrowserCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSWebBrowserCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSWebBrowserCue>(node); }
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSWebBrowserCue>& keys);
    // Guards m_url alone, and is mutable because the const url() has to lock it too.
    mutable std::mutex m_lock;
    QUrl m_url;
};
