#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class TSDisplayElement;
class TSEffect;
class TSUndoManager;
struct _fxMode;
struct _fxVar;

// One parameter of an effect: a number (TSEffectFloatVariable) or a colour
// (TSEffectColorVariable, engine type 2). Every change made by key-value
// coding is undoable through the parent effect's element ("TS_EFFECT_VALUE");
// the plain setters register nothing.
class TSEffectVariable : public TSObject,
                         public TSXMLSerializing,
                         public TSCopying,
                         public std::enable_shared_from_this<TSEffectVariable> {
    TS_OBJECT(TSEffectVariable, TSObject)
public:
    TSEffectVariable();
    ~TSEffectVariable() override;

    // A colour variable for type 2, else a float variable, with its label,
    // description and type from the engine's record.
    static std::shared_ptr<TSEffectVariable> effectVariableForObject(const _fxVar& record);

    qint32 type() const { return m_type; }
    void setType(qint32 type) { m_type = type; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString variableDescription() const { return m_variableDescription; }
    void setVariableDescription(const QString& text) { m_variableDescription = text; }
    std::shared_ptr<TSEffect> parentEffect() const { return m_parentEffect.lock(); }
    void setParentEffect(const std::shared_ptr<TSEffect>& effect) { m_parentEffect = effect; }
    TSUndoManager* undoManager() const;

    // Back to the default value (undoable); the base has none.
    virtual void setDefaults() {}

    std::shared_ptr<TSEffectVariable> copy() const;
    std::shared_ptr<TSObject> copyObject() const override { return copy(); }
    virtual std::shared_ptr<TSEffectVariable> newVariableOfSameClass() const { return std::make_shared<TSEffectVariable>(); }
    virtual void copyPropertiesFrom(const TSEffectVariable& other);

    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSEffectVariable> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

protected:
    // The key-value setter of every key: registers the old value with the
    // undo manager, stores, names the action.
    template <typename T>
    static void undoableSet(T& self, const QString& key, const QVariant& value,
                            const std::function<void(T&, const QVariant&)>& store);
    virtual void readAttributes(const TSXMLElement& element);

private:
    static void registerKeys(TSKeyRegistrar<TSEffectVariable>& keys);

    qint32 m_type = 0;
    QString m_name;
    QString m_variableDescription;
    std::weak_ptr<TSEffect> m_parentEffect;
};

class TSEffectFloatVariable : public TSEffectVariable {
    TS_OBJECT(TSEffectFloatVariable, TSEffectVariable)
public:
    TSEffectFloatVariable();
    ~TSEffectFloatVariable() override;

    static std::shared_ptr<TSEffectFloatVariable> floatVariableForObject(const _fxVar& record);

    float min() const { return m_min; }
    void setMin(float v) { m_min = v; }
    float max() const { return m_max; }
    void setMax(float v) { m_max = v; }
    float defValue() const { return m_defValue; }
    void setDefValue(float v) { m_defValue = v; }
    float value() const { return m_value; }
    void setValue(float v) { m_value = v; }

    void setDefaults() override;
    std::shared_ptr<TSEffectVariable> newVariableOfSameClass() const override { return std::make_shared<TSEffectFloatVariable>(); }
    void copyPropertiesFrom(const TSEffectVariable& other) override;
    QString description() const;

    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSEffectFloatVariable> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

protected:
    void readAttributes(const TSXMLElement& element) override;

private:
    static void registerKeys(TSKeyRegistrar<TSEffectFloatVariable>& keys);

    float m_min = 0;
    float m_max = 0;
    float m_defValue = 0;
    float m_value = 0;
};

class TSEffectColorVariable : public TSEffectVariable {
    TS_OBJECT(TSEffectColorVariable, TSEffectVariable)
public:
    TSEffectColorVariable();
    ~TSEffectColorVariable() override;

    static std::shared_ptr<TSEffectColorVariable> colorVariableForObject(const _fxVar& record);

    QColor value() const { return m_value; }
    void setValue(const QColor& color) { m_value = color; }
    QColor defValue() const { return m_defValue; }
    void setDefValue(const QColor& color) { m_defValue = color; }

    // A variable read from a file has no default: its value stays.
    void setDefaults() override;
    std::shared_ptr<TSEffectVariable> newVariableOfSameClass() const override { return std::make_shared<TSEffectColorVariable>(); }
    void copyPropertiesFrom(const TSEffectVariable& other) override;

    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSEffectColorVariable> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

protected:
    void readAttributes(const TSXMLElement& element) override;

private:
    static void registerKeys(TSKeyRegistrar<TSEffectColorVariable>& keys);

    QColor m_value;
    QColor m_defValue;
};

// One mode of an effect with the variables that belong to it. Mode
// variables have no parent effect: their changes register no undo.
class TSEffectMode : public TSObject,
                     public TSXMLSerializing,
                     public TSCopying,
                     public std::enable_shared_from_this<TSEffectMode> {
    TS_OBJECT(TSEffectMode, TSObject)
public:
    TSEffectMode();
    ~TSEffectMode() override;

    static std::shared_ptr<TSEffectMode> effectModeForObject(const _fxMode& record);

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString modeDescription() const { return m_modeDescription; }
    void setModeDescription(const QString& text) { m_modeDescription = text; }
    QList<std::shared_ptr<TSEffectVariable>> variableObjects() const { return m_variableObjects; }
    void setVariableObjects(const QList<std::shared_ptr<TSEffectVariable>>& variables) { m_variableObjects = variables; }

    void setDefaults();
    std::shared_ptr<TSEffectMode> copy() const;
    std::shared_ptr<TSObject> copyObject() const override { return copy(); }
    // Takes the other mode's texts and copies of its variables.
    void copyPropertiesFrom(const TSEffectMode& other);

    QString tsXMLClassName() const override { return QStringLiteral("TSEffectMode"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSEffectMode> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSEffectMode>& keys);

    QString m_name;
    QString m_modeDescription;
    QList<std::shared_ptr<TSEffectVariable>> m_variableObjects;
};

// One of the render engine's effects on one image, video or live-video
// element: the engine effect's UUID and texts, its modes with the one in use,
// and the effect's own variables. The element owns its effects; the link
// back to it is weak.
class TSEffect : public TSObject,
                 public TSXMLSerializing,
                 public TSCopying,
                 public std::enable_shared_from_this<TSEffect> {
    TS_OBJECT(TSEffect, TSObject)
public:
    TSEffect();
    ~TSEffect() override;

    QString UUID() const { return m_UUID; }
    void setUUID(const QString& uuid) { m_UUID = uuid; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& name) { m_displayName = name; }
    QString effectDescription() const { return m_effectDescription; }
    void setEffectDescription(const QString& text) { m_effectDescription = text; }
    std::shared_ptr<TSEffectMode> selectedMode() const { return m_selectedMode; }
    void setSelectedMode(const std::shared_ptr<TSEffectMode>& mode) { m_selectedMode = mode; }
    QList<std::shared_ptr<TSEffectVariable>> effectVariables() const { return m_effectVariables; }
    void setEffectVariables(const QList<std::shared_ptr<TSEffectVariable>>& variables);
    QList<std::shared_ptr<TSEffectMode>> effectModes() const { return m_effectModes; }
    void setEffectModes(const QList<std::shared_ptr<TSEffectMode>>& modes) { m_effectModes = modes; }

    // The element carrying the effect; null once it is gone. Setting it also
    // makes this effect the parent of each of its variables.
    TSDisplayElement* parentElement() const;
    void setParentElement(TSDisplayElement* element);
    TSUndoManager* undoManager() const;

    void setDefaults();
    std::shared_ptr<TSEffect> copy() const;
    std::shared_ptr<TSObject> copyObject() const override { return copy(); }
    // The other effect's identity and texts, and copies of its variables and
    // modes (the selected mode becomes the copy of the other's selected one).
    void copyPropertiesFrom(const TSEffect& other);
    QString description() const;

    QString tsXMLClassName() const override { return QStringLiteral("TSEffect"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSEffect> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSEffect>& keys);

    QString m_UUID;
    QString m_displayName;
    QString m_effectDescription;
    std::shared_ptr<TSEffectMode> m_selectedMode;
    QList<std::shared_ptr<TSEffectVariable>> m_effectVariables;
    QList<std::shared_ptr<TSEffectMode>> m_effectModes;
    TSDisplayElement* m_parentElement = nullptr;
    std::weak_ptr<void> m_parentToken;
};

// The variables of a list as the array of a file, and back (members of
// other classes are left out).
QVariantList TSEffectVariablesToVariantList(const QList<std::shared_ptr<TSEffectVariable>>& variables);
QList<std::shared_ptr<TSEffectVariable>> TSEffectVariablesFromVariantList(const QVariantList& list);
