#pragma once

#include "TSDocument.h"
#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>

class QWidget;
class TSDisplaySlide;
class TSUndoManager;

// The action of a cue, for the cue classes that have several (one numbering
// for all of them; written as a decimal integer).
enum TSCueActionType : quint64 {
    TSCueActionClearAll = 0,
    TSCueActionClearSlide = 1,
    TSCueActionClearBackground = 2,
    TSCueActionClearAudio = 3,
    TSCueActionClearProps = 4,
    TSCueActionClearLiveVideo = 5,
    TSCueActionShowLiveVideo = 6,
    TSCueActionTimerStart = 7,
    TSCueActionTimerStop = 8,
    TSCueActionTimerReset = 9,
    TSCueActionTimerResetAndStart = 10,
};

// What a cue knows of the playlist node that holds it: the node's document
// (whose undo manager records the cue's changes) and the node's zone (the
// empty string for none). The playlist node implements it.
class TSCueParentNode {
public:
    virtual ~TSCueParentNode();
    virtual std::shared_ptr<TSDocument> document() const = 0;
    virtual QString targetZoneUUID() const = 0;
};

// The playlist-child protocol: everything that stands in a playlist or a cue
// sheet. Cue classes that adopt it override these (most of them forward to
// TSCue through TS_PLAYLIST_CHILD_ITEM).
class TSPlaylistChildItem {
public:
    virtual ~TSPlaylistChildItem();
    virtual QString displayName() const = 0;
    // The name of the image a table shows for the item.
    virtual QString tableViewIconName() const = 0;
    // The image a table shows for the item: TSCueImageNamed of its name;
    // items with an image of their own override it.
    virtual QImage tableViewIcon() const;
    virtual bool isSelectable() const = 0;
    virtual TSUndoManager* undoManager() const = 0;
    virtual std::shared_ptr<TSCueParentNode> parentNode() const = 0;
    virtual void setParentNode(const std::shared_ptr<TSCueParentNode>& node) = 0;
    // The item's file; a null string for items without one.
    virtual QString filePath() const = 0;
};

// The editor protocol of the cue classes edited in a popover.
class TSUserInputFacilitating {
public:
    virtual ~TSUserInputFacilitating();
    // A new editor bound to the cue (the caller owns it), or null when the
    // cue's editor is not available; the cue palette reports that with an alert.
    virtual QWidget* inputController() = 0;
};

// The names of the images the palettes, grids and tables show for cues.
namespace TSCueImageName {
inline const QString caution = QStringLiteral("NSCaution");
// The workspace's icon for a file extension: this prefix, then the extension.
inline const QString fileTypePrefix = QStringLiteral("filetype:");
} // namespace TSCueImageName

// The picture of a cue image name: the application's image of that name
// (TSImageNamed), or for "filetype:<extension>" the file picture with the
// extension written on it; null for an empty or unknown name.
QImage TSCueImageNamed(const QString& name);

// The base of every cue: one action an operator or the system fires, held
// by a slide's cue list, a playlist node, the cue sheet, a timeline or a
// macro. It holds identity, name, action type, flags, time stamp and delay
// and weak links to the slide, document and node that hold it; its setters
// are undoable in the document found through those links. The cue classes
// are data: firing is done by their users.
//
// XML: an element named by the class with the attributes UUID, displayName,
// actionType, enabled, timeStamp, delayTime; subclasses add theirs. On the
// pasteboard a cue is the pretty-printed text of its element, under its
// class's pasteboard type.
class TSCue : public TSObject, public TSXMLSerializing, public TSCopying, public std::enable_shared_from_this<TSCue> {
    TS_OBJECT(TSCue, TSObject)
public:
    TSCue();
    ~TSCue() override;
    TSCue(const TSCue&) = delete;
    TSCue& operator=(const TSCue&) = delete;

    // Identity (the accessors are safe from any thread).
    QString UUID() const;
    void setUUID(const QString& uuid);
    void resetUUID();
    // A cue made anew from another's data (a drop) takes identifiers of its
    // own: a new UUID, and whatever else a subclass identifies itself by.
    virtual void takeNewIdentity() { resetUUID(); }

    // Links (weak).
    std::shared_ptr<TSDisplaySlide> slide() const { return m_slide.lock(); }
    // Also makes the slide's document the cue's parent document.
    void setSlide(const std::shared_ptr<TSDisplaySlide>& slide);
    std::shared_ptr<TSDocument> parentDocument() const { return m_parentDocument.lock(); }
    virtual void setParentDocument(const std::shared_ptr<TSDocument>& document) { m_parentDocument = document; }
    virtual std::shared_ptr<TSCueParentNode> parentNode() const { return m_parentNode.lock(); }
    virtual void setParentNode(const std::shared_ptr<TSCueParentNode>& node) { m_parentNode = node; }
    // The parent document's undo manager, else that of the parent node's
    // document, else null (changes are then made without undo).
    virtual TSUndoManager* undoManager() const;

    // Undoable properties (each names its undo action).
    virtual QString displayName() const { return m_displayName; }
    QString storedDisplayName() const { return m_displayName; }
    virtual void setDisplayName(const QString& name);
    double delayTime() const { return m_delayTime; }
    void setDelayTime(double delay);
    double timeStamp() const { return m_timeStamp; }
    void setTimeStamp(double timeStamp);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    quint64 actionType() const { return m_actionType; }
    void setActionType(quint64 actionType);

    // Plain flags: no undo, no notification.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isValid() const { return m_valid; }
    void setValid(bool valid) { m_valid = valid; }
    void setFileExtension(const QString& extension) { m_fileExtension = extension; }

    // Adapters for bound controls.
    void updateSelected(const QVariant& number) { setSelected(number.toBool()); }
    void updateDelayTime(const QVariant& number) { setDelayTime(number.toDouble()); }
    // Moves the time stamp by the interval; a sum not above 0 gives 0.
    void updateTimeByInterval(const QVariant& number);

    // What subclasses answer.
    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.cue"); }
    virtual QString cuePasteboardType() const { return pasteboardType(); }
    // The name of the cue's icon image; empty for none.
    virtual QString iconImageName() const { return QString(); }
    // The icon itself: the application's image of that name; null for none.
    virtual QImage iconImage() const;
    // The class name of the view controller that shows the cue's data; empty
    // for none (the playlist-child protocol's optional answer).
    virtual QString viewControllerClass() const { return QString(); }
    virtual QString information() const { return QStringLiteral("No Information (implement in subclass)"); }
    // The extension of the file the cue plays (the stored field is not read).
    virtual QString fileExtension() const { return QStringLiteral(""); }

    // Copying: a new cue of the receiver's class with a new UUID and the
    // receiver's properties, unlinked; no undo, no notifications.
    virtual std::shared_ptr<TSCue> copy() const;
    std::shared_ptr<TSObject> copyObject() const override { return copy(); }
    virtual std::shared_ptr<TSCue> newCueOfSameClass() const { return std::make_shared<TSCue>(); }
    // Overrides call the base first.
    virtual void copyPropertiesFrom(const TSCue& source);

    // XML.
    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    // Reads the base attributes; overrides call it first, then read theirs.
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSCue>(node); }
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

    // Pasteboard: the cue travels under its class's type, its data promised.
    QStringList writableTypesForPasteboard() const { return {cuePasteboardType()}; }
    static int writingOptionsForType(const QString&) { return 512; }
    static int readingOptionsForType(const QString&) { return 0; }
    // The pretty-printed XML text for the class's type; nothing for another.
    virtual QVariant pasteboardPropertyListForType(const QString& type) const;
    // A cue of class T read from pasteboard data (UTF-8 bytes or a string)
    // of T's type; null for another type or for data that is no cue element.
    template <typename T>
    static std::shared_ptr<T> initWithPasteboardPropertyList(const QVariant& propertyList, const QString& type)
    {
        if (type != T::pasteboardType())
            return nullptr;
        const TSXMLElement root = pasteboardElement(propertyList);
        if (root.isNull())
            return nullptr;
        try {
            return T::initWithTSXMLNode(root);
        } catch (const TSXMLException& exception) {
            logPasteboardFailure(exception);
            return nullptr;
        }
    }
    template <typename T>
    static QStringList readableTypesForPasteboard() { return {T::pasteboardType()}; }

protected:
    // The attributes of TSCue::tsXMLElement, written through writer.
    void writeTSXMLCueAttributes(TSXMLStreamWriter& writer) const;
    // A new T read from an element.
    template <typename T>
    static std::shared_ptr<T> readCue(const TSXMLNode& node)
    {
        auto cue = std::make_shared<T>();
        cue->deserializeWithTSXMLNode(node);
        return cue;
    }
    static TSXMLElement pasteboardElement(const QVariant& propertyList);
    static void logPasteboardFailure(const TSXMLException& exception);

private:
    static void registerKeys(TSKeyRegistrar<TSCue>& keys);
    void _setDisplayName(const QString& name);
    void _setDelayTime(double delay);
    void _setTimeStamp(double timeStamp);
    void _setEnabled(bool enabled);
    void _setActionType(quint64 actionType);

    bool m_enabled = false;
    bool m_selected = false;
    bool m_valid = true;
    mutable std::mutex m_uuidMutex;
    QString m_UUID;
    quint64 m_actionType = 0;
    double m_timeStamp = 0;
    double m_delayTime = 0;
    QString m_displayName;
    QString m_fileExtension;
    std::weak_ptr<TSDocument> m_parentDocument;
    std::weak_ptr<TSDisplaySlide> m_slide;
    std::weak_ptr<TSCueParentNode> m_parentNode;
};

// The forwards a cue class that adopts TSPlaylistChildItem needs: the
// protocol's operations that TSCue already answers.
#define TS_PLAYLIST_CHILD_ITEM                                                                                    \
public:                                                                                                           \
    QString displayName() const override { return TSCue::displayName(); }                                       \
    TSUndoManager* undoManager() const override { return TSCue::undoManager(); }                                 \
    std::shared_ptr<TSCueParentNode> parentNode() const override { return TSCue::parentNode(); }                 \
    void setParentNode(const std::shared_ptr<TSCueParentNode>& node) override { TSCue::setParentNode(node); }    \
                                                                                                                  \
private:
