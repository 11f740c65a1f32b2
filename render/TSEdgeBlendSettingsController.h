#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "TSObject.h"
#include "TSPreferenceDataController.h"
#include "TSXMLSerializing.h"

// The edge-blend values the engine takes, copied out of the settings.
struct TSEdgeBlendValues {
    bool enableEdgeBlending = false;
    qint64 edgeBlendAspectRatioX = 42;
    qint64 edgeBlendAspectRatioY = 9;
    quint64 edgeBlendType = 0;
    qint64 numberOfProjectors = 3;
    float edgeBlendValue = 1;
    float edgeBlendIntensityValue = 1;
    float edgeBlendGammaValue = 1;
    float edgeBlendBlackLevelValue = 0;
};

// Projector edge blending: the blend handed to the engine and the alignment
// grid the pane edits. Key "settings" changes with the blend and grid keys
// (not with enableEdgeBlending, which is observed on its own).
class TSEdgeBlendSettings : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSEdgeBlendSettings, TSObject)
    static void registerKeys(TSKeyRegistrar<TSEdgeBlendSettings>& keys);

public:
    TSEdgeBlendSettings();
    ~TSEdgeBlendSettings() override;
    static QStringList allKeys();
    // A carriage return, then "key = value\r" for each of allKeys.
    QString description() const;
    TSEdgeBlendValues values() const;

#define TS_EB_FIELD(type, name, setter)                                                                   \
    type name() const { return m_##name; }                                                               \
    void setter(type value) { changeValueForKey(QStringLiteral(#name), m_##name, value); }
    TS_EB_FIELD(bool, enableEdgeBlending, setEnableEdgeBlending)
    TS_EB_FIELD(bool, gridOverLay, setGridOverLay)
    TS_EB_FIELD(bool, centerLines, setCenterLines)
    TS_EB_FIELD(bool, centerCircle, setCenterCircle)
    TS_EB_FIELD(float, edgeBlendValue, setEdgeBlendValue)
    TS_EB_FIELD(float, edgeBlendIntensityValue, setEdgeBlendIntensityValue)
    TS_EB_FIELD(float, edgeBlendGammaValue, setEdgeBlendGammaValue)
    TS_EB_FIELD(float, edgeBlendBlackLevelValue, setEdgeBlendBlackLevelValue)
    TS_EB_FIELD(QString, UUID, setUUID)
    TS_EB_FIELD(quint64, edgeBlendType, setEdgeBlendType)
    TS_EB_FIELD(qint64, numberOfProjectors, setNumberOfProjectors)
    TS_EB_FIELD(qint64, edgeBlendAspectRatioX, setEdgeBlendAspectRatioX)
    TS_EB_FIELD(qint64, edgeBlendAspectRatioY, setEdgeBlendAspectRatioY)
    TS_EB_FIELD(qint64, gridType, setGridType)
    TS_EB_FIELD(qint64, gridSize, setGridSize)
#undef TS_EB_FIELD

    QString tsXMLClassName() const override { return QStringLiteral("TSEdgeBlendSettings"); }
    TSXMLElement tsXMLElement() const override;
    // A node that is not an element gives a new record.
    static std::shared_ptr<TSEdgeBlendSettings> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();

private:
    int settingsToken() const { return 0; }
    bool m_enableEdgeBlending = false;
    bool m_gridOverLay = true;
    bool m_centerLines = true;
    bool m_centerCircle = true;
    float m_edgeBlendValue = 1;
    float m_edgeBlendIntensityValue = 1;
    float m_edgeBlendGammaValue = 1;
    float m_edgeBlendBlackLevelValue = 0;
    QString m_UUID;
    quint64 m_edgeBlendType = 0;
    qint64 m_numberOfProjectors = 3;
    qint64 m_edgeBlendAspectRatioX = 42;
    qint64 m_edgeBlendAspectRatioY = 9;
    qint64 m_gridType = 0;
    qint64 m_gridSize = 100;
};

// The edge-blend store: "EdgeBlendSettings.xml" in the preferences folder,
// saved at every change. Posts "TSEdgeBlendSettingsDidChangeContext" (object:
// the controller) when blending is switched and when a usable blend follows
// a change; the shell updates the outputs on it.
class TSEdgeBlendSettingsController : public QObject, public TSPreferenceDataController {
    Q_OBJECT
public:
    static TSEdgeBlendSettingsController& sharedController();
    static inline const QString didChangeNotification = QStringLiteral("TSEdgeBlendSettingsDidChangeContext");

    std::shared_ptr<TSEdgeBlendSettings> settings() const { return m_settings; }
    // The engine's values (defaults without a record).
    TSEdgeBlendValues values() const { return m_settings ? m_settings->values() : TSEdgeBlendValues(); }
    QString edgeBlendDescription() const { return m_edgeBlendDescription; }
    void setEdgeBlendDescription(const QString& text);

    // The blend area in pixels for the current output size; the
    // description follows. Not a number with a single projector.
    float calculateDescriptionAndReturnBlendArea();
    // Refuses a blend area below one pixel with blending on: alert, then
    // blending off disableDelayMs later.
    void updateEdgeBlendDescription();
    void disableEdgeBlend();
    void showGridFromMenu();
    void increaseGridSize();
    // Never below 1.
    void decreaseGridSize();

    // Where the refusal alert runs (message, informative text, button); the
    // default is a modal message box.
    using AlertRunner = std::function<void(const QString&, const QString&, const QString&)>;
    void setAlertRunner(AlertRunner runner) { m_alertRunner = std::move(runner); }
    void setDisableDelayMs(int ms) { m_disableDelayMs = ms; }

    QString dataPath() const override;
    const TSXMLSerializing* dataObject() const override { return m_settings.get(); }
    void createNewFile() override;
    QString dataClassName() const override { return QStringLiteral("TSEdgeBlendSettings"); }
    void updateDataWithXMLDoc(const TSXMLDocument& document) override;
    void setDefaultData() override;

signals:
    void descriptionChanged(const QString& text);

private:
    TSEdgeBlendSettingsController();
    void startObserving();

    std::shared_ptr<TSEdgeBlendSettings> m_settings;
    QString m_edgeBlendDescription;
    std::vector<TSObservation> m_observations;
    QMetaObject::Connection m_displayConnection;
    AlertRunner m_alertRunner;
    int m_disableDelayMs = 500;
    mutable QString m_dataPath;
};
