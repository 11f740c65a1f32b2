#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "TSDisplayScreen.h"
#include "TSObject.h"
#include "TSPreferenceDataController.h"
#include "TSXMLSerializing.h"

class QTimer;

// One corner-pinning entry: the four corners of an output head.
class TSCornerPinnings : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSCornerPinnings, TSObject)
public:
    TSCornerPinnings();
    ~TSCornerPinnings() override;
    static std::shared_ptr<TSCornerPinnings> cornnerPinningForRect(const QRectF& rect);
    // Corners from a rectangle, each truncated towards zero.
    void updateCoordinatesWithRect(const QRectF& rect);
    QStringList allKeys() const;

    QString UUID;
    QString displayName;
    qint64 topLeftX = 0, topLeftY = 0, topRightX = 0, topRightY = 0;
    qint64 bottomRightX = 0, bottomRightY = 0, bottomLeftX = 0, bottomLeftY = 0;

    QString tsXMLClassName() const override { return QStringLiteral("TSCornerPinnings"); }
    TSXMLElement tsXMLElement() const override;
    // A node that is not an element gives a new entry.
    static std::shared_ptr<TSCornerPinnings> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
};

// The display settings: output size, output screen and placement, screen
// colour, window level, Syphon and corner pinning. Key "settings" changes
// with any of the eleven keys that reconfigure the output.
class TSDisplaySettings : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSDisplaySettings, TSObject)
    static void registerKeys(TSKeyRegistrar<TSDisplaySettings>& keys);

public:
    using CornerList = QList<std::shared_ptr<TSCornerPinnings>>;
    TSDisplaySettings();
    ~TSDisplaySettings() override;

    static QStringList allKeys();
    static inline const QString outputWindowLevelSettingChangeNotification =
        QStringLiteral("outputWindowLevelSettingChange");
    static inline const QString outputSettingsDidChangeNotification = QStringLiteral("TSOutputSettingsDidChange");
    // The size announcement's debounce (1 s; tests shorten it).
    static void setSettingsNotificationDelayMs(int ms);

#define TS_DS_FIELD(type, name, setter)                                                                   \
    type name() const { return m_##name; }                                                               \
    void setter(type value) { changeValueForKey(QStringLiteral(#name), m_##name, value); }
    TS_DS_FIELD(bool, scaleToFit, setScaleToFit)
    TS_DS_FIELD(bool, enableStageDisplayScreen, setEnableStageDisplayScreen)
    TS_DS_FIELD(bool, enableOutPutScreen, setEnableOutPutScreen)
    TS_DS_FIELD(bool, anamorphic, setAnamorphic)
    TS_DS_FIELD(bool, cornerPinningEnabled, setCornerPinningEnabled)
    TS_DS_FIELD(bool, syphonEnabled, setSyphonEnabled)
    TS_DS_FIELD(bool, showOutputAtLaunch, setShowOutputAtLaunch)
    TS_DS_FIELD(qint64, outputWidth, setOutputWidth)
    TS_DS_FIELD(qint64, outputHeight, setOutputHeight)
    TS_DS_FIELD(qint64, outputScreenIndex, setOutputScreenIndex)
    TS_DS_FIELD(qint64, screenPosition, setScreenPosition)
    TS_DS_FIELD(qint64, stageDisplayScreenIndex, setStageDisplayScreenIndex)
    TS_DS_FIELD(QColor, screenColor, setScreenColor)
#undef TS_DS_FIELD
    bool displayAtTopMost() const { return m_displayAtTopMost; }
    // Posts "outputWindowLevelSettingChange".
    void setDisplayAtTopMost(bool on);
    CornerList cornerPinningSettings() const { return m_cornerPinningSettings; }
    void setCornerPinningSettings(const CornerList& list);
    void addCornerPinningSettings(const std::shared_ptr<TSCornerPinnings>& entry);
    std::shared_ptr<TSDisplayScreen> outputScreen() const { return m_outputScreen; }
    void setOutputScreen(const std::shared_ptr<TSDisplayScreen>& screen);
    void findOutputScreenForIndex(qint64 index);
    qint64 screenIndexForOutput() const;
    TSDisplayScreenController& displayScreenController() { return m_displayScreenController; }
    const TSDisplayScreenController& displayScreenController() const { return m_displayScreenController; }
    // Posts "TSOutputSettingsDidChange" (after the debounce).
    void notifySettingsChange();

    QString tsXMLClassName() const override { return QStringLiteral("TSDisplaySettings"); }
    TSXMLElement tsXMLElement() const override;
    // Raises the reader's exceptions; children are taken only under the
    // two names this record keeps.
    static std::shared_ptr<TSDisplaySettings> initWithTSXMLNode(const TSXMLNode& node);

private:
    int settingsToken() const { return 0; }
    int stageDisplaySettingsToken() const { return 0; }
    void outputSizeDidChange();

    bool m_scaleToFit = false;
    bool m_enableStageDisplayScreen = false;
    bool m_enableOutPutScreen = false;
    bool m_anamorphic = false;
    bool m_cornerPinningEnabled = false;
    bool m_syphonEnabled = false;
    bool m_showOutputAtLaunch = false;
    bool m_displayAtTopMost = true;
    qint64 m_outputWidth = 0;
    qint64 m_outputHeight = 0;
    qint64 m_outputScreenIndex = 0;
    qint64 m_screenPosition = 4;
    qint64 m_stageDisplayScreenIndex = 0;
    QColor m_screenColor = QColor(0, 0, 0);
    CornerList m_cornerPinningSettings;
    std::shared_ptr<TSDisplayScreen> m_outputScreen;
    QTimer* m_settingsNotificationTimer = nullptr; // main thread
    TSDisplayScreenController m_displayScreenController;
    std::vector<TSObservation> m_sizeObservations;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The display-settings store: "DisplaySettings.xml" in the preferences
// folder, rewritten at every change of the record's "settings". The shell
// follows settingsChanged; everything reads the output size here.
class TSDisplaySettingsController : public QObject, public TSPreferenceDataController {
    Q_OBJECT
public:
    static TSDisplaySettingsController& sharedController();
    static inline const QString outputWindowLevelSettingChangeNotification =
        TSDisplaySettings::outputWindowLevelSettingChangeNotification;

    // The record; null only when the file could not be read and no backup
    // or defaults could be made.
    std::shared_ptr<TSDisplaySettings> displaySettings() const { return m_displaySettings; }

    // Forwarding accessors (zero, NO or none without a record).
    qint64 outputWidth() const;
    qint64 outputHeight() const;
    QSize outputSize() const { return QSize(int(outputWidth()), int(outputHeight())); }
    std::optional<QColor> screenColor() const;
    bool scaleToFit() const;
    // The resolved index (the output screen's, else the stored one).
    int outputScreenIndex() const;
    int screenPosition() const;
    bool cornerPinningEnabled() const;
    TSDisplaySettings::CornerList cornerPinningSettings() const;
    bool enableOutPutScreen() const;
    bool showOutputAtLaunch() const;
    bool syphonEnabled() const;
    bool displayAtTopMost() const;

    // Writes to the record.
    void setOutputWidth(qint64 width);
    void setOutputHeight(qint64 height);
    void setScreenColor(const std::optional<QColor>& color);
    // Also finds the screen at that index and takes its size.
    void setOutputScreenIndex(int index);
    void setScreenPosition(int position);
    void setScaleToFit(bool on);
    void setCornerPinning(bool enabled, const TSDisplaySettings::CornerList& settings);
    // Saves.
    void setEnableOutPutScreen(bool on);
    // Saves (Syphon is not part of "settings").
    void setSyphonEnabled(bool on);
    void setEnableSyphon(bool on) { setSyphonEnabled(on); }
    void setDisplayAtTopMost(bool on);
    // The output size becomes the output screen's (the last screen's when
    // the index is past the end).
    void fullScreen();
    void resetCornerPinning();

    // The settings store.
    QString dataPath() const override;
    const TSXMLSerializing* dataObject() const override { return m_displaySettings.get(); }
    void createNewFile() override;
    QString dataClassName() const override { return QStringLiteral("TSDisplaySettings"); }
    void updateDataWithXMLDoc(const TSXMLDocument& document) override;
    void setDefaultData() override;

    // Reads the file again as a new process would (tests).
    void reloadForTesting();

signals:
    // The record's "settings" key changed.
    void settingsChanged();
    void syphonEnabledChanged(bool enabled);

private:
    TSDisplaySettingsController();
    void setRecord(const std::shared_ptr<TSDisplaySettings>& record);
    void startObserving();
    void stopObserving();

    std::shared_ptr<TSDisplaySettings> m_displaySettings;
    std::vector<TSObservation> m_observations;
    mutable QString m_dataPath;
};
