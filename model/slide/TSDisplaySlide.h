/*
 * Declares a slide as a shared, observable object that holds its content, reports it as text or
 * XML, and can be rebuilt from XML or a pasteboard property list. The slide owns its elements,
 * cues and transition through shared pointers but refers back to its document and group weakly, so
 * either can be gone when asked for. Public setters come paired with underscore-prefixed private
 * ones taking the same value. A few values that other threads read are atomic or covered by a
 * mutex; the rest is plain data without locking.
 */
#pragma once

#include "TSDocument.h"
#include "TSIndexSet.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSTransition.h"
#include "TSXMLSerializing.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>

class TSAttributedString;
class TSCue;
// Needed ahead of the class itself because TSSlideGroupingBase names the slide in its list type.
class TSDisplaySlide;
class TSDisplayElement;
class TSMediaCue;
class TSTextElement;

// The base of a named group of slides (TSSlideGrouping of the documents
// subsystem); the slide asks only for its list.
class TSSlideGroupingBase {
public:
    virtual ~TSSlideGroupingBase() = default;
    // The list comes back by value with owning pointers, so the slides in it stay alive while the
    // caller holds it, even if the group changes meanwhile.
    virtual QList<std::shared_ptr<TSDisplaySlide>> slides() const = 0;
};

// One slide: display elements from front (index 0) to back, background
// colour and media, transition, cues run when the slide is triggered, and
// the operator's bookkeeping. Changes made through the public setters and
// element and cue operations are undoable through the document's undo
// manager; reading, copying and the plain stores are not.
class TSDisplaySlide : public TSObject, public TSXMLSerializing, public std::enable_shared_from_this<TSDisplaySlide> {
    TS_OBJECT(TSDisplaySlide, TSObject)
public:
    using ElementList = QList<std::shared_ptr<TSDisplayElement>>;
    using CueList = QList<std::shared_ptr<TSCue>>;

    // These strings are the contract between whoever fills a template dictionary and
    // refactorUsingTemplateDictionary(). QVariantMap matches keys exactly, including case, so a
    // changed text here silently turns a lookup into a miss for dictionaries built with the old
    // one.
    static inline const QString TSTemplateDictionaryTextElementArrayKey = QStringLiteral("TSTemplateDictionaryTextElementArrayKey");
    static inline const QString TSTemplateDictionaryRemainingElementArrayKey = QStringLiteral("TSTemplateDictionaryRemainingElementArrayKey");
    static inline const QString TSTemplateDictionaryBackgroundColorKey = QStringLiteral("TSTemplateDictionaryBackgroundColorKey");
    static inline const QString TSTemplateDictionaryDrawingBackgroundColorKey = QStringLiteral("TSTemplateDictionaryDrawingBackgroundColorKey");
    static inline const QString TSDocumentDidChange = QStringLiteral("TSDocumentDidChange");
    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.slide"); }

    // shared_from_this() does not work until a shared_ptr owns the slide, so nothing run from the
    // constructor may depend on self().
    TSDisplaySlide();
    ~TSDisplaySlide() override;
    // Preferred way to create a slide: make_shared sets up the ownership that self() relies on. A
    // slide on the stack or in a unique_ptr has none, and shared_from_this() then throws
    // std::bad_weak_ptr.
    static std::shared_ptr<TSDisplaySlide> displaySlide() { return std::make_shared<TSDisplaySlide>(); }

    // Ownership.
    std::shared_ptr<TSDocument> document() const { return m_document.lock(); }
    // Also hands the document to the transition and the slide to every element and cue.
    void setDocument(const std::shared_ptr<TSDocument>& document);
    // A raw pointer does not keep the undo manager alive; fetch it for each use rather than
    // storing it.
    TSUndoManager* undoManager() const;
    std::shared_ptr<TSSlideGroupingBase> group() const;
    void setGroup(const std::shared_ptr<TSSlideGroupingBase>& group);

    // Properties.
    const ElementList& displayElements() const { return m_displayElements; }
    // Returns a separate list, unlike displayElements(), which refers to the live one. Use this
    // when a loop may insert or remove elements. The copy is cheap through Qt's implicit sharing,
    // but its pointers still lead to the same element objects.
    ElementList allSlideElements() const { return m_displayElements; }
    std::shared_ptr<TSTransition> transitionObject() const { return m_transitionObject; }
    QString UUID() const;
    void setUUID(const QString& uuid);
    // The inline getters of non-atomic fields take no lock, so they belong on the thread that
    // changes the slide.
    QColor backgroundColor() const { return m_backgroundColor; }
    std::shared_ptr<TSMediaCue> backgroundMediaCue() const { return m_backgroundMediaCue; }
    const CueList& cues() const { return m_cues; }
    bool isEnabled() const { return m_enabled; }
    QColor highlightColor() const { return m_highlightColor; }
    QString hotKey() const { return m_hotKey; }
    QString label() const { return m_label; }
    QString notes() const { return m_notes; }
    QString chordChartPath() const { return m_chordChartPath; }
    // Each counter is atomic by itself, but reading clickCount() and then maxClickCount() is two
    // separate loads; another thread may change one in between.
    qint64 clickCount() const { return m_clickCount; }
    void setClickCount(qint64 count);
    qint64 maxClickCount() const { return m_maxClickCount; }
    void setMaxClickCount(qint64 count);
    bool drawingBackgroundColor() const { return m_drawingBackgroundColor; }
    // No member stores this colour, so it is worked out when asked for. It can therefore change
    // without a setter being called on the slide.
    QColor dynamicBackgroundColor() const;
    qint64 socialItemCount() const { return m_socialItemCount; }
    void setSocialItemCount(qint64 count);
    // Returned by value so that a reader on another thread keeps its own list after the mutex is
    // released.
    QList<std::shared_ptr<TSTransition>> elementBuildArray() const;
    void setElementBuildArray(const QList<std::shared_ptr<TSTransition>>& array);
    bool didTriggerFromPrevious() const { return m_didTriggerFromPrevious; }
    void setDidTriggerFromPrevious(bool flag);

    // Undoable setters (action names are fixed English texts).
    void setDisplayElements(const ElementList& elements);
    void setDrawingBackgroundColor(bool drawing);
    void setBackgroundColor(const QColor& color);
    void setCues(const CueList& cues);
    void setEnabled(bool enabled);
    void setHighlightColor(const QColor& color);
    void setHotKey(const QString& hotKey);
    void setLabel(const QString& label);
    void setNotes(const QString& notes);
    void setTransitionObject(const std::shared_ptr<TSTransition>& transition);
    void setChordChartPath(const QString& path);
    void setBackgroundMediaCue(const std::shared_ptr<TSMediaCue>& cue);
    void setTemplateLabel(const QString& label);
    // Swaps the pointer directly: no undo step is recorded, and the document is not passed on as
    // setDocument() does. Use setTransitionObject() for an edit the operator should be able to
    // undo.
    void changeTransition(const std::shared_ptr<TSTransition>& transition) { m_transitionObject = transition; }
    // The previous transition is not remembered here. A caller that wants it back must keep
    // transitionObject() before the call and put it back afterwards.
    void setTemporaryTransitionObject(const std::shared_ptr<TSTransition>& transition) { m_transitionObject = transition; }

    // Element list.
    void insertObjectInDisplayElementsAtIndex(const std::shared_ptr<TSDisplayElement>& element, qsizetype index);
    void insertCCLITextElement(const std::shared_ptr<TSTextElement>& element);
    void silentlyInsertDisplayElements(const ElementList& elements, const TSIndexSet& indexes);
    void insertDisplayElements(const ElementList& elements, const TSIndexSet& indexes);
    void addElement(const std::shared_ptr<TSDisplayElement>& element);
    void copyDisplayElements(const ElementList& elements, const TSIndexSet& indexes);
    void removeObjectFromDisplayElementsAtIndex(qsizetype index);
    void removeDisplayElementsAtIndexes(const TSIndexSet& indexes);
    void removeDisplayElementsInArray(const ElementList& elements);
    void replaceObjectInDisplayElementsAtIndex(qsizetype index, const std::shared_ptr<TSDisplayElement>& element);
    void replaceDisplayElementsAtIndexes(const TSIndexSet& indexes, const ElementList& elements);

    // Cue list.
    void addCue(const std::shared_ptr<TSCue>& cue);
    void removeCue(const std::shared_ptr<TSCue>& cue);
    // Removes the cues for which isOfClass answers true.
    void removeCuesWithClass(const std::function<bool(const TSCue&)>& isOfClass);
    void removeAllCues();

    // Queries.
    std::shared_ptr<TSTextElement> firstTextElement() const;
    QList<std::shared_ptr<TSTextElement>> allTextElements() const;
    std::shared_ptr<TSTextElement> biggestTextElement() const;
    std::shared_ptr<TSTextElement> bibleTextElement() const;
    std::shared_ptr<TSTextElement> bibleReferenceElement() const;
    QString stringFromAllText() const;
    QString stringFromAllTextKeepingLineBreak() const;
    // Returns a type that is only forward-declared here, so callers must include its full
    // definition.
    TSAttributedString attributedStringFromAllText() const;
    bool isFirstSlideInGroup() const;
    QVariantList dynamicComponents() const;
    // The first element of the class (any class when isOfClass is empty) with the UUID.
    std::shared_ptr<TSDisplayElement> elementOfType(const std::function<bool(const TSDisplayElement&)>& isOfClass,
                                                    const QString& uuid) const;
    // Unsigned, while clickCount() and maxClickCount() are signed. In a direct comparison the
    // signed side is converted, so a count of -1 would become 18446744073709551615 and test as
    // larger than any click number.
    quint64 numberOfClicksForSlide() const;
    QString description() const;

    // Operations on all elements.
    void resizeToSize(const QSizeF& newSize, const QSizeF& oldSize, bool shouldScaleFontSizes);
    // Sends a named text-element operation ("selector") to every text
    // element that has it, with "object" and "object1" as its arguments.
    void makeTextDisplayObjectsPerformSelectorFromDictionary(const QVariantMap& dictionary);
    // Stops the refresh timers of the text crawlers.
    void stopTimers();
    // Stops the reload and live-update timers of the web-page elements.
    void stopAllHTMlElementUpdates();
    // Follows the output screen colour ("screen_color" of the user defaults)
    // as changes of "dynamicBackgroundColor".
    void startDynamicBackgroundColorObserving();
    void stopDynamicBackgroundColorObserving();
    void buildElementsBuildArray();
    void refactorUsingTemplateDictionary(const QVariantMap& dictionary);

    // Persistence, copying, media paths.
    QString tsXMLClassName() const override { return className(); }
    // Passes false, so ordinary serialization leaves out the properties meant for the pasteboard
    // alone; callers that want them must use the other method with true.
    TSXMLElement tsXMLElement() const override { return tsXMLElementIncludePropertiesForPasteboard(false); }
    TSXMLElement tsXMLElementIncludePropertiesForPasteboard(bool includeForPasteboard) const override;
    // Fills a slide that already exists, whereas initWithTSXMLNode() hands back a new one.
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSDisplaySlide> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

    // Writes and reads name the same single type, which lets a copied slide be pasted back. If the
    // formats are ever extended, keep both lists in step with pasteboardPropertyListForType() and
    // initWithPasteboardPropertyList().
    QStringList writableTypesForPasteboard() const { return {pasteboardType()}; }
    static QStringList readableTypesForPasteboard() { return {pasteboardType()}; }
    // The type argument is ignored here and in readingOptionsForType(), so the answer is the same
    // for whatever type is asked about.
    static int writingOptionsForType(const QString&) { return 512; }
    static int readingOptionsForType(const QString&) { return 0; }
    QVariant pasteboardPropertyListForType(const QString& type) const;
    static std::shared_ptr<TSDisplaySlide> initWithPasteboardPropertyList(const QVariant& propertyList, const QString& type);

    // Duplicating goes through this method and copyPropertiesFrom() because the mutex and the
    // atomic members delete the implicit copy constructor. A new field is thus not copied
    // automatically and has to be considered there.
    std::shared_ptr<TSDisplaySlide> copy() const;
    void copyPropertiesFrom(const TSDisplaySlide& source);
    void refreshUUID();
    std::shared_ptr<TSDisplaySlide> templateCopy() const;
    QStringList attachedMediaPaths() const;
    void updateMediaFilePaths(const QVariantList& entries);
    TSXMLElement lwk2SlideXML() const;

private:
    static void registerKeys(TSKeyRegistrar<TSDisplaySlide>& keys);
    // Gives a non-const pointer even from const methods, where shared_from_this() alone would
    // yield a pointer to const. It requires that a shared_ptr already owns the slide.
    std::shared_ptr<TSDisplaySlide> self() const;
    void adopt(const std::shared_ptr<TSDisplayElement>& element);
    void release(const std::shared_ptr<TSDisplayElement>& element);
    void _addCue(const std::shared_ptr<TSCue>& cue);
    void _addCues(const CueList& cues);
    void _removeCue(const std::shared_ptr<TSCue>& cue);
    void _removeCues(const CueList& cues);
    void htmlShapeElementDidChange(const TSNotification& notification);

    // Private counterparts of the undoable setters, one per stored property. setTemplateLabel()
    // has none, as there is no separate template label field.
    void _setDisplayElements(const ElementList& elements);
    void _setDrawingBackgroundColor(bool drawing);
    void _setBackgroundColor(const QColor& color);
    void _setCues(const CueList& cues);
    void _setEnabled(bool enabled);
    void _setHighlightColor(const QColor& color);
    void _setHotKey(const QString& hotKey);
    void _setLabel(const QString& label);
    void _setNotes(const QString& notes);
    void _setTransitionObject(const std::shared_ptr<TSTransition>& transition);
    void _setChordChartPath(const QString& path);
    void _setBackgroundMediaCue(const std::shared_ptr<TSMediaCue>& cue);

    // Weak, so a slide never keeps its document alive; document() returns null once the document
    // is destroyed.
    std::weak_ptr<TSDocument> m_document;
    // Weak because a group hands out owning pointers to its slides; a strong pointer back could
    // form a cycle that is never freed.
    std::weak_ptr<TSSlideGroupingBase> m_group;
    // Mutable so that const getters can lock it. std::mutex is not recursive: a method holding it
    // must not call another that locks it, or the thread blocks itself.
    mutable std::mutex m_mutex; // UUID, group and build array are read from other threads
    // List order is stacking order. With three elements, index 0 lies on top and index 2 at the
    // bottom, so painting has to go 2, 1, 0 for the front one to end up visible.
    ElementList m_displayElements;
    std::shared_ptr<TSTransition> m_transitionObject;
    QString m_UUID;
    // A default-constructed QColor is invalid, which is distinct from black; test isValid() where
    // no colour may have been set.
    QColor m_backgroundColor;
    std::shared_ptr<TSMediaCue> m_backgroundMediaCue;
    CueList m_cues;
    bool m_enabled = true;
    QColor m_highlightColor;
    QString m_hotKey;
    QString m_label;
    QString m_notes;
    QString m_chordChartPath;
    std::atomic<qint64> m_clickCount{0};
    std::atomic<qint64> m_maxClickCount{0};
    // Kept apart from the colour itself, so switching the background off does not lose the chosen
    // colour.
    bool m_drawingBackgroundColor = false;
    std::atomic<qint64> m_socialItemCount{0};
    QList<std::shared_ptr<TSTransition>> m_elementBuildArray;
    std::atomic<bool> m_didTriggerFromPrevious{false};
    // Members are destroyed in reverse order of declaration, so this token and the observation
    // below go before the lists and fields above them. Keep them last when adding members.
    TSNotificationToken m_htmlObservation;
    TSObservation m_screenColorObservation;
};
