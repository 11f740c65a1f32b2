#pragma once

#include "TSDisplaySlide.h"
#include "TSDocument.h"
#include "TSIndexSet.h"
#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

#include <memory>

// A named, coloured group of slides of a presentation document. The group's
// setters and slide-list edits are undoable on its document's undo manager;
// without a document nothing is registered.
//
// A slide that enters the group keeps its UUID (timeline cues, props and
// layouts refer to slides by it); only a slide whose UUID another slide of
// the document (or of the group) already has gets a new one. The hot key is
// part of the group's XML, so it survives saving.
class TSSlideGrouping : public TSObject,
                        public TSSlideGroupingBase,
                        public TSXMLSerializing,
                        public std::enable_shared_from_this<TSSlideGrouping> {
    TS_OBJECT(TSSlideGrouping, TSObject)
public:
    using SlideList = QList<std::shared_ptr<TSDisplaySlide>>;

    TSSlideGrouping();
    ~TSSlideGrouping() override;
    static std::shared_ptr<TSSlideGrouping> initWithTSXMLNode(const TSXMLNode& node);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QString uuid() const { return m_uuid; }
    QString hotKey() const { return m_hotKey; }
    // Stored in lower case; undoable, no action name.
    void setHotKey(const QString& hotKey);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    std::shared_ptr<TSDocument> document() const { return m_document.lock(); }
    // Also hands the document to every slide of the group.
    void setDocument(const std::shared_ptr<TSDocument>& document);
    TSUndoManager* undoManager() const;

    SlideList slides() const override { return m_slides; }
    // Stores the list itself; the slides' group and document are left as they are.
    void setSlides(const SlideList& slides);
    qsizetype countOfSlides() const { return m_slides.size(); }
    std::shared_ptr<TSDisplaySlide> objectInSlidesAtIndex(qsizetype index) const { return m_slides.value(index); }
    void insertObjectInSlidesAtIndex(const std::shared_ptr<TSDisplaySlide>& slide, qsizetype index);
    void insertSlidesAtIndexes(const SlideList& slides, const TSIndexSet& indexes);
    void removeObjectFromSlidesAtIndex(qsizetype index);
    void removeSlidesAtIndexes(const TSIndexSet& indexes);
    void replaceObjectInSlidesAtIndex(qsizetype index, const std::shared_ptr<TSDisplaySlide>& slide);
    void replaceSlidesAtIndexesWithSlides(const TSIndexSet& indexes, const SlideList& slides);
    // Appends without undo, group or document.
    void addSlides(const SlideList& slides);

    // Same name, uuid, colour, hot key and slide objects; no document.
    std::shared_ptr<TSSlideGrouping> copy() const;
    QString description() const;
    static QString dragType() { return QStringLiteral("TSGroupDragType"); }
    // The uuid's text as UTF-8.
    QByteArray dragData() const { return m_uuid.toUtf8(); }

    // Groups made from the slides' labels: a slide whose label is the current
    // group's name or empty joins it, any other label starts a new group.
    static QList<std::shared_ptr<TSSlideGrouping>> groupsForSlidesBasedOnLabels(const SlideList& slides);

    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSSlideGrouping>& keys);
    void _setName(const QString& name);
    void _setColor(const QColor& color);
    void _setSlides(const SlideList& slides);
    void _insertObjectInSlidesAtIndex(const std::shared_ptr<TSDisplaySlide>& slide, qsizetype index);
    void _insertSlidesAtIndexes(const SlideList& slides, const TSIndexSet& indexes);
    void _removeObjectFromSlidesAtIndex(qsizetype index);
    void _removeSlidesAtIndexes(const TSIndexSet& indexes);
    void _replaceSlidesAtIndexesWithSlides(const TSIndexSet& indexes, const SlideList& slides);
    // Group, document and, for a UUID that is taken already, a new UUID.
    void adopt(const std::shared_ptr<TSDisplaySlide>& slide);
    bool isUUIDTaken(const QString& uuid, const TSDisplaySlide* except) const;

    QString m_name;
    QString m_uuid;
    QString m_hotKey;
    QColor m_color;
    std::weak_ptr<TSDocument> m_document;
    SlideList m_slides;
};

// The slide's group as a TSSlideGrouping, or null.
std::shared_ptr<TSSlideGrouping> TSSlideGroupingOfSlide(const TSDisplaySlide& slide);
