#pragma once

#include "TSObject.h"
#include "TSTransition.h"
#include "TSXMLSerializing.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>

class QPaintDevice;
class TSCue;
class TSDisplaySlide;
class TSGraphicsContext;
class TSUndoManager;

// The hint bits callers pass to drawInView() and renderContentsForSlideSize();
// an element tests the bits it knows and ignores the others.
enum TSDrawingHints : quint64 {
    TSDrawingHintSlideView = 0x2,     // a whole slide drawn into a view, or the editor's view
    TSDrawingHintEditing = 0x4,       // the element is being created or edited
    TSDrawingHintPlaceholder = 0x8,   // draw placeholder text as well
    TSDrawingHintHalfStrength = 0x100, // drawn at half strength
    TSDrawingHintBeyondBounds = 0x200, // an image may show beyond its bounds
    TSDrawingHintRenderPass0 = 0x400,
    TSDrawingHintRenderPass1 = 0x800,
};

// The root of everything that stands on a slide: identity (a UUID kept through
// saving and pasting), name, flags, opacity and the in and out transitions.
// Its undo manager is that of its slide's document, else that of its cue.
//
// Element type numbers and pasteboard kinds of the family:
//   TSDisplayElement   all bits set  displayElement
//   TSShapeElement     0             shapeElement (TSZoneElement keeps it)
//   TSTextElement      0             textElement
//   TSTextCrawlerElement 0           textCrawlerElement
//   TSImageElement     2             imageElement
//   TSVideoElement     3             videoElement
//   TSLiveVideoElement 6             liveVideoElement
//   TSBezierPathElement 0            bezierPathElement
//   TSHTMLShapeElement 0             htmlElement
// Pasteboard types are "com.tessmoor.pasteboardType." followed by the kind;
// the transition uses ".transitionInfo" and the slide ".slide".
class TSDisplayElement : public TSObject,
                         public TSXMLSerializing,
                         public TSCopying,
                         public std::enable_shared_from_this<TSDisplayElement> {
    TS_OBJECT(TSDisplayElement, TSObject)
public:
    TSDisplayElement();
    ~TSDisplayElement() override;

    // Class-level answers.
    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.displayElement"); }
    static QStringList mediaFileTypes() { return {}; }
    static QString mediaTypePresentableName() { return QStringLiteral("TSDisplayElement"); }
    // The same answers for the object's own class.
    virtual QString elementPasteboardType() const { return pasteboardType(); }
    virtual QString elementMediaTypePresentableName() const { return mediaTypePresentableName(); }
    // The localised "<class>_TOOLTIP" text.
    QString toolTip() const;
    static QStringList readableTypesForPasteboard() { return {pasteboardType()}; }
    static int readingOptionsForType(const QString&) { return 0; }

    // Identity and flags.
    QString UUID() const { return m_UUID; }
    // No string or the empty string is replaced by a new UUID; no undo.
    void setUUID(const QString& uuid);
    virtual QString displayName() const;
    QString storedDisplayName() const { return m_displayName; }
    bool isLocked() const { return m_locked; }
    bool isPersistent() const { return m_persistent; }
    bool isFromTemplate() const { return m_fromTemplate; }
    void setFromTemplate(bool fromTemplate);
    qint64 typeID() const { return m_typeID; }
    void setTypeID(qint64 typeID);
    double displayDelay() const { return m_displayDelay; }
    double opacity() const { return m_opacity; }
    qint64 arrayControllerIndex() const { return m_arrayControllerIndex; }
    void setArrayControllerIndex(qint64 index) { m_arrayControllerIndex = index; }
    std::shared_ptr<TSTransition> transitionInObject() const { return m_transitionIn; }
    std::shared_ptr<TSTransition> transitionOutObject() const { return m_transitionOut; }

    // Undoable setters, each naming its action ("Set Locked State", ...).
    void setPersistent(bool persistent);
    void setLocked(bool locked);
    void setDisplayName(const QString& name);
    void setDisplayDelay(double delay);
    void setOpacity(double opacity);
    void setTransitionInObject(const std::shared_ptr<TSTransition>& transition);
    void setTransitionOutObject(const std::shared_ptr<TSTransition>& transition);
    // Both transitions, made children of the element, without undo or notification.
    void silentlySetTransitionIn(const std::shared_ptr<TSTransition>& in, const std::shared_ptr<TSTransition>& out);

    // Links (weak).
    std::shared_ptr<TSDisplaySlide> slide() const { return m_slide.lock(); }
    // Also hands the slide's document to both transitions.
    void setSlide(const std::shared_ptr<TSDisplaySlide>& slide);
    std::shared_ptr<TSCue> parentCue() const { return m_parentCue.lock(); }
    void setParentCue(const std::shared_ptr<TSCue>& cue) { m_parentCue = cue; }
    // The slide document's undo manager, else the parent cue's, else null.
    virtual TSUndoManager* undoManager() const;

    // Derived answers that subclasses override.
    QString localizedName() const { return elementMediaTypePresentableName(); }
    virtual bool isBezierPath() const { return false; }
    virtual quint64 elementType() const { return ~quint64(0); }
    virtual QString information() const { return QStringLiteral(""); }
    // The reveal of text elements (0 none, 1 bullets, 2 underlines) and its
    // click count; other elements do not reveal.
    virtual qint64 revealType() const { return 0; }
    virtual quint64 maxClickCount() const { return 0; }

    // Drawing: into a view (editor canvas, thumbnail, preview; view may be
    // null) in slide coordinates, and into the element's own output texture.
    virtual void drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints);
    virtual void renderContentsForSlideSize(TSGraphicsContext& context, const QSizeF& size, quint64 hints);
    // Asked by the slide renderer in place of renderContentsForSlideSize:
    // the element's whole texture of that size when it is one picture, pixel
    // for pixel (what painting it over a cleared texture would give), which
    // the renderer then copies instead of painting. Answering a picture has
    // the side effects the render drawing has. Null: paint the element.
    virtual QImage slideTexturePicture(const QSize& textureSize)
    {
        (void)textureSize;
        return {};
    }
    virtual void resizeToSize(const QSizeF& newSize, const QSizeF& oldSize, bool shouldScaleFontSizes);

    // Copying: a new object of the same class with the receiver's properties,
    // a new UUID and copies of the transitions.
    std::shared_ptr<TSDisplayElement> copy() const;
    std::shared_ptr<TSObject> copyObject() const override { return copy(); }
    virtual void copyPropertiesFrom(const TSDisplayElement& other);
    // A new object of the receiver's class with its defaults (every subclass
    // answers with its own class).
    virtual std::shared_ptr<TSDisplayElement> newElementOfSameClass() const { return std::make_shared<TSDisplayElement>(); }

    // Pasteboard: the element's XML, pretty-printed, under its class's type;
    // the data is promised (writing option 512).
    QStringList writableTypesForPasteboard() const { return {elementPasteboardType()}; }
    static int writingOptionsForType(const QString&) { return 512; }
    QVariant pasteboardPropertyListForType(const QString& type) const;
    // The element of class T read from a pasteboard property list (UTF-8 data
    // or a string); null for another type. Raises "Unknown property list
    // format" for other property lists, "Invalid Node Kind" for text that is
    // no XML element.
    template <typename T>
    static std::shared_ptr<T> initWithPasteboardPropertyList(const QVariant& propertyList, const QString& type);

    // Key-value coding given no value: "opacity" becomes 0; other keys as TSObject.
    void setNilValueForKey(const QString& key) override;

    // XML.
    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    void writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName = {},
                           const QString& extraValue = QString()) const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSDisplayElement> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

    // Expires when the element is destroyed (for links made before a
    // shared_ptr owns it).
    std::weak_ptr<void> lifetimeToken() const { return m_lifetime; }

protected:
    // Writing without making the element, in two steps that mirror
    // tsXMLElement (superclass first). Only classes whose tsXMLElement is
    // made of exactly these two answer true (not their subclasses); the rest
    // write through their tsXMLElement.
    virtual bool streamsTSXMLElement() const { return false; }
    virtual void writeTSXMLAttributes(TSXMLStreamWriter& writer) const;
    virtual void writeTSXMLChildren(TSXMLStreamWriter& writer) const;

    // Reading, in two steps that subclasses extend (calling the superclass
    // first): the element's attributes, then each child with an ivar name
    // (answering whether it took it).
    virtual void readTSXMLAttributes(const TSXMLElement& element);
    virtual bool readTSXMLChild(const QString& ivarName, const TSXMLElement& child);
    // The element of a model object: the superclass's element named after
    // the object's class, the class's own attributes and children appended.
    template <typename T>
    static std::shared_ptr<T> readObject(const TSXMLNode& node)
    {
        auto object = std::make_shared<T>();
        object->deserializeWithTSXMLNode(node);
        return object;
    }
    static std::shared_ptr<TSDisplayElement> elementFromPasteboardText(const QVariant& propertyList,
                                                                       const QString& className,
                                                                       std::shared_ptr<TSDisplayElement> (*read)(const TSXMLNode&));

private:
    static void registerKeys(TSKeyRegistrar<TSDisplayElement>& keys);
    void adoptTransition(const std::shared_ptr<TSTransition>& transition);

    void _setPersistent(bool persistent);
    void _setLocked(bool locked);
    void _setDisplayName(const QString& name);
    void _setDisplayDelay(double delay);
    void _setOpacity(double opacity);
    void _setTransitionInObject(const std::shared_ptr<TSTransition>& transition);
    void _setTransitionOutObject(const std::shared_ptr<TSTransition>& transition);

    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    QString m_UUID;
    QString m_displayName;
    bool m_locked = false;
    bool m_persistent = false;
    std::atomic<bool> m_fromTemplate{false};
    std::atomic<qint64> m_typeID{0};
    double m_displayDelay = 0;
    double m_opacity = 1.0;
    std::shared_ptr<TSTransition> m_transitionIn;
    std::shared_ptr<TSTransition> m_transitionOut;
    std::atomic<qint64> m_arrayControllerIndex{0};
    std::weak_ptr<TSDisplaySlide> m_slide;
    std::weak_ptr<TSCue> m_parentCue;
};

template <typename T>
std::shared_ptr<T> TSDisplayElement::initWithPasteboardPropertyList(const QVariant& propertyList, const QString& type)
{
    if (type != T::pasteboardType())
        return nullptr;
    auto read = [](const TSXMLNode& node) -> std::shared_ptr<TSDisplayElement> { return T::initWithTSXMLNode(node); };
    return std::static_pointer_cast<T>(
        elementFromPasteboardText(propertyList, T::staticKeyTable().className(), +read));
}
