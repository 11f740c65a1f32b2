#pragma once

#include "TSCue.h"
#include "TSSportMode.h"

#include <QList>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class TSPresentationDocument;
class TSSlideGrouping;
class TSSongArrangement;

// The data-link menus that document cues fill for the slide editor's
// element-name pop-up. A key item is a QAction whose data is its data key
// (always a QString; the "None" item carries the empty string, which clears
// the element's name) and whose property "action" names the editor's
// operation changeSelectedElementName:; the editor connects every item that
// has no submenu. A heading has no data and no action: with a submenu it
// opens it, without one it is a disabled label.
namespace TSDataLinkMenu {
inline const char* const actionProperty = "action";
inline const QString changeSelectedElementName = QStringLiteral("changeSelectedElementName:");
// Appends a key item.
QAction* addKeyItem(QMenu* menu, const QString& title, const QString& key);
// Inserts a key item before another (at the end for none).
QAction* insertKeyItem(QMenu* menu, QAction* before, const QString& title, const QString& key);
// Appends a heading; a submenu given is adopted by menu and titled.
QAction* addHeading(QMenu* menu, const QString& title, QMenu* submenu = nullptr);
// Whether an item is a key item (has the action and a key).
bool isKeyItem(const QAction* action);
// Removes every item and every submenu the menu owns.
void clear(QMenu* menu);
} // namespace TSDataLinkMenu

// A cue that names a presentation document by its file path; the base of
// every scoreboard cue. It fires nothing itself: the sport screens and the
// module layout windows show the slides of its linked document. The linked
// document is held weakly; whoever opens the file sets it and clears it on
// closing.
//
// XML: the cue's element with the attributes filePath (the home folder
// abbreviated to "~") and selectedArrangementID.
class TSDocumentCue : public TSCue, public TSPlaylistChildItem {
    TS_OBJECT(TSDocumentCue, TSCue)
    TS_PLAYLIST_CHILD_ITEM
public:
    TSDocumentCue();
    ~TSDocumentCue() override;
    // A cue for the file: the standardised path (tilde expanded, "." and
    // ".." resolved) and, as display name, the file name without extension.
    static std::shared_ptr<TSDocumentCue> initWithFilePath(const QString& path);
    static std::shared_ptr<TSDocumentCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSDocumentCue>(node); }
    static std::shared_ptr<TSDocumentCue> initWithPasteboardPropertyList(const QVariant& list, const QString& type)
    {
        return TSCue::initWithPasteboardPropertyList<TSDocumentCue>(list, type);
    }
    // The form of a path the cue stores.
    static QString standardizedPath(const QString& path);

    QString filePath() const override { return m_filePath; }
    // Stores the path as given; no undo, no notification.
    void setFilePath(const QString& path) { m_filePath = path; }

    // The arrangement's UUID; only reading XML sets it in the program.
    QString selectedArrangementID() const { return m_selectedArrangementID; }
    void setSelectedArrangementID(const QString& uuid);
    // The linked document's arrangement of that UUID; null without one.
    std::shared_ptr<TSSongArrangement> selectedArrangement() const;
    QList<std::shared_ptr<TSSlideGrouping>> groupsInSelectedArrangement() const;

    std::shared_ptr<TSPresentationDocument> document() const { return m_document.lock(); }
    void setDocument(const std::shared_ptr<TSPresentationDocument>& document) { m_document = document; }

    // Also tells observers of "displayNameWithArrangement".
    void setDisplayName(const QString& name) override;
    // The display name, followed by " - [ <name> ]" when the selected
    // arrangement exists and has a name.
    QString displayNameWithArrangement() const;

    // The sport of the cue; none here, the scoreboard cues answer theirs.
    virtual TSSportMode sportMode() const { return TSSportMode::None; }

    // Rebuilds the data-link menu: "Data Link" (a label), "None" (the key
    // item with the empty key) and a separator. Scoreboard cues append theirs.
    virtual void updateElementLabelsForMenu(QMenu* menu);

    // Playlist-child answers.
    QString tableViewIconName() const override;
    bool isSelectable() const override { return true; }

    QString description() const;

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSDocumentCue>(); }
    // Copies the file path and arrangement too, so that a copied cue still
    // names its document.
    void copyPropertiesFrom(const TSCue& source) override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

    // initWithFilePath's part, on a cue made with init (the subclasses'
    // factories and the factories by sport mode).
    void takeFilePath(const QString& path);

private:
    static void registerKeys(TSKeyRegistrar<TSDocumentCue>& keys);

    QString m_filePath;
    QString m_selectedArrangementID;
    std::weak_ptr<TSPresentationDocument> m_document;
};
