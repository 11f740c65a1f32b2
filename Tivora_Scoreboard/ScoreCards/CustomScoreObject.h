#pragma once

#include "TSDynamicText.h"
#include "TSError.h"
#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QJsonObject>

#include <mutex>

// One value of a custom-sport control: its key, its display text and the
// two states of a two-way switch derived from the text.
class CustomScoreObject : public TSObject, public TSXMLSerializing, public TSDynamicText {
    TS_OBJECT(CustomScoreObject, TSObject)
public:
    CustomScoreObject();

    // Never fails: a node that is not an element gives the defaults.
    static std::shared_ptr<CustomScoreObject> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<CustomScoreObject> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    // The kind of the control (0 to 3).
    qint64 controlType() const;
    void setControlType(qint64 type);
    QString key() const;
    void setKey(const QString& key);
    QString value() const;
    // Also derives the switches when the text is a whole number.
    void setValue(const QString& value);
    qint64 switch0() const;
    void setSwitch0(qint64 value);
    qint64 switch1() const;
    void setSwitch1(qint64 value);

    // The text slide elements bound to the object show.
    QString stringValueForKey(const QString& key, const QString& format = QString()) const override;

    void encodeJSON(QJsonObject& object) const;

    QString tsXMLClassName() const override { return QStringLiteral("Tivora_Scoreboard.CustomScoreObject"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    static void registerKeys(TSKeyRegistrar<CustomScoreObject>& keys);

    mutable std::recursive_mutex m_mutex;
    qint64 m_controlType = 0;
    QString m_key;
    QString m_value;
    qint64 m_switch0 = 1;
    qint64 m_switch1 = 0;
};
