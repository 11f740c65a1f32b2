#pragma once

#include "TSCue.h"

#include <QVariantMap>

#include <functional>

// The cue that sends one command to a device of the communication module.
// It names the device by label and identifier and holds the command in the
// device protocol's dictionary form with the operator's parameter values;
// the connection manager sends it, and sends only commands the device
// itself offers.
class TSCommModuleCue : public TSCue, public TSPlaylistChildItem, public TSUserInputFacilitating {
    TS_OBJECT(TSCommModuleCue, TSCue)
    TS_PLAYLIST_CHILD_ITEM
public:
    TSCommModuleCue();
    ~TSCommModuleCue() override;

    // A cue for a device connection (anything with deviceLabel() and
    // deviceID()) and one of its commands, named "<device>: <command>".
    template <typename Wrapper>
    static std::shared_ptr<TSCommModuleCue> cueForWrapper(const Wrapper& wrapper, const QVariantMap& dictionary)
    {
        return cueForDevice(wrapper.deviceLabel(), wrapper.deviceID(), dictionary);
    }
    static std::shared_ptr<TSCommModuleCue> cueForDevice(const QString& deviceLabel, const QString& deviceID,
                                                         const QVariantMap& dictionary);

    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& name) { changeValueForKey(QStringLiteral("deviceName"), m_deviceName, name); }
    QString deviceID() const { return m_deviceID; }
    void setDeviceID(const QString& identifier) { changeValueForKey(QStringLiteral("deviceID"), m_deviceID, identifier); }
    QVariantMap commandDictionary() const { return m_commandDictionary; }
    // Undoable in one step ("TS_CUE_SETTING").
    void setCommandDictionary(const QVariantMap& dictionary);

    QString iconImageName() const override { return QStringLiteral("TBCommunication"); }
    QString tableViewIconName() const override { return iconImageName(); }
    bool isSelectable() const override { return true; }
    QString filePath() const override { return QString(); }

    // The communication module's cue editor, bound to this cue; null until
    // the module has registered its editor.
    QWidget* inputController() override;
    using InputControllerFactory = std::function<QWidget*(const std::shared_ptr<TSCommModuleCue>&)>;
    static void setInputControllerFactory(InputControllerFactory factory);

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSCommModuleCue>(); }
    // The copy holds its own copy of the command.
    void copyPropertiesFrom(const TSCue& source) override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSCommModuleCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSCommModuleCue>(node); }
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSCommModuleCue>& keys);
    QString m_deviceName = QStringLiteral("");
    QString m_deviceID = QStringLiteral("");
    QVariantMap m_commandDictionary;
};
