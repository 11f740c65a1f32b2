#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QImage>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <memory>

class TSDisplayElement;
class TSDocument;
class TSUndoManager;

// How a slide or a display element comes onto the output or leaves it (type,
// direction, duration, motion), and the element's step in the slide's build
// (action, delay, click group and position in it).
//
// Types: -1 default, 0 dissolve, 1 cube, 2 flip, 3 door, 4 swap, 6 ripple,
// 7 fade, 8 iris, 10 cut, 91 centre fly, 101 centre, 110 wipe, 120 move,
// 130 push, 140 reveal. Directions are the cells of a 3x3 grid: 0 to 7 the
// outer cells row by row, 8 the centre.
class TSTransition : public TSObject,
                     public TSXMLSerializing,
                     public TSCopying,
                     public TSDuplicating,
                     public std::enable_shared_from_this<TSTransition> {
    TS_OBJECT(TSTransition, TSObject)
public:
    TSTransition();
    ~TSTransition() override;

    static std::shared_ptr<TSTransition> blankTransition();
    static std::shared_ptr<TSTransition> defaultTransition();
    static std::shared_ptr<TSTransition> transitionObjectWithDictionary(const QVariantMap& dictionary);
    // The visual settings: type, duration, direction and the three motion keys.
    static const QStringList& keysForValuesToObserve();
    static QString pasteboardType();
    static QStringList readableTypesForPasteboard();

    qint64 transitionType() const { return m_transitionType; }
    qint32 transitionDirection() const { return m_transitionDirection; }
    double transitionDuration() const { return m_transitionDuration; }
    bool motionEnabled() const { return m_motionEnabled; }
    double motionDuration() const { return m_motionDuration; }
    double motionSpeed() const { return m_motionSpeed; }
    qint32 slideBuildAction() const { return m_slideBuildAction; }
    double slideBuildDelay() const { return m_slideBuildDelay; }
    quint64 groupIndex() const { return m_groupIndex; }
    quint64 orderIndex() const { return m_orderIndex; }

    // Undoable setters, each naming its action.
    void setTransitionType(qint64 type);
    void setTransitionDuration(double duration);
    void setTransitionDirection(qint32 direction);
    void setMotionEnabled(bool enabled);
    void setMotionDuration(double duration);
    void setMotionSpeed(double speed);
    // 0 also sets the group index to 0, in one undo group.
    void setSlideBuildAction(qint32 action);
    void setSlideBuildDelay(double delay);
    void setGroupIndex(quint64 index);
    void setOrderIndex(quint64 index);

    // Weak links.
    std::shared_ptr<TSDocument> document() const;
    void setDocument(const std::shared_ptr<TSDocument>& document);
    // The element whose in or out transition this is; null once it is gone.
    TSDisplayElement* parentElement() const;
    void setParentElement(TSDisplayElement* element);
    std::shared_ptr<TSTransition> previousObject() const;
    void setPreviousObject(const std::shared_ptr<TSTransition>& transition);
    std::shared_ptr<TSTransition> nextObject() const;
    void setNextObject(const std::shared_ptr<TSTransition>& transition);

    // Computed values.
    QString transitionName() const;
    QString transitionNameWithDirection() const;
    bool transitionIn() const;
    QString specialTransitionType() const;
    bool hasMotion() const;
    bool allDirectionsAvailable() const;
    bool hasDirection() const;
    bool cornerDirectionsAvailable() const;
    QImage iconImage() const;
    TSUndoManager* undoManager() const;

    // The localised name of a type; a null string for a number without one.
    QString nameForType(qint64 type) const;
    // Sets the visual keys present in the dictionary, with undo registration off.
    void populateValuesFromDictionary(const QVariantMap& dictionary);
    // The engine's form: the receiver itself for types without direction;
    // otherwise a copy whose type carries the direction.
    std::shared_ptr<TSTransition> translateForDirection() const;
    // Stores the three values directly: no undo, no notification.
    void updateGroupIndex(quint64 group, quint64 order, qint32 action);

    void copyPropertiesFrom(const TSTransition& other);
    void duplicatePropertiesFrom(const TSTransition& other);
    std::shared_ptr<TSTransition> copy() const;
    std::shared_ptr<TSTransition> duplicate() const;
    std::shared_ptr<TSObject> copyObject() const override { return copy(); }
    std::shared_ptr<TSObject> duplicateObject() const override { return duplicate(); }
    QString description() const;

    // Pasteboard: promised data (512); the transition writes its XML.
    QStringList writableTypesForPasteboard() const;
    static int writingOptionsForType(const QString& type);
    QVariant pasteboardPropertyListForType(const QString& type) const;

    // XML.
    QString tsXMLClassName() const override { return QStringLiteral("TSTransition"); }
    TSXMLElement tsXMLElement() const override;
    void writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName = {},
                           const QString& extraValue = QString()) const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSTransition> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSTransition>& keys);

    void _setTransitionType(qint64 type);
    void _setTransitionDuration(double duration);
    void _setTransitionDirection(qint32 direction);
    void _setMotionEnabled(bool enabled);
    void _setMotionDuration(double duration);
    void _setMotionSpeed(double speed);
    void _setSlideBuildAction(qint32 action);
    void _setSlideDelay(double delay);
    void _setGroupIndex(quint64 index);
    void _setOrderIndex(quint64 index);

    qint64 m_transitionType = -1;
    qint32 m_transitionDirection = 3;
    double m_transitionDuration = 1.0;
    bool m_motionEnabled = false;
    double m_motionDuration = 0.0;
    double m_motionSpeed = 0.0;
    qint32 m_slideBuildAction = 0;
    double m_slideBuildDelay = 0.0;
    quint64 m_groupIndex = 0;
    quint64 m_orderIndex = 0;

    std::weak_ptr<TSDocument> m_document;
    // Elements set themselves as parent while they are being made, before
    // any shared_ptr owns them: the link is the pointer plus the element's
    // lifetime token, which expires when the element is destroyed.
    TSDisplayElement* m_parentElement = nullptr;
    std::weak_ptr<void> m_parentToken;
    std::weak_ptr<TSTransition> m_previousObject;
    std::weak_ptr<TSTransition> m_nextObject;
};

// Build order: group index, then order index, as signed 64-bit numbers.
int CompareTransitionBuildOrder(const TSTransition& a, const TSTransition& b, void* context = nullptr);
