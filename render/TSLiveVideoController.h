#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

#include "TSObject.h"
#include "TSPreferenceDataController.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class TSLiveVideoCue;
class TSLiveVideoElement;
class mxCaptureDevice;

// Receives the element of the device sheet when the user adds it.
class TSLiveVideoSelectorDelegate {
public:
    virtual ~TSLiveVideoSelectorDelegate() = default;
    virtual void addLiveVideoElement(const std::shared_ptr<TSLiveVideoElement>& element) = 0;
};

// The live-video source selector: video source, its format, audio source,
// target zone and aspect-ratio switch of one live-video element. Every
// choice is stored in the element at once and announced by elementChanged.
class TSLiveVideoSelector : public QWidget {
    Q_OBJECT
public:
    explicit TSLiveVideoSelector(QWidget* parent = nullptr);
    ~TSLiveVideoSelector() override;
    // Makes the selector the live-video cue's editor (its inputController).
    static void registerAsCueEditor();

    std::shared_ptr<TSLiveVideoElement> liveVideoElement() const { return m_element; }
    void setLiveVideoElement(const std::shared_ptr<TSLiveVideoElement>& element);
    bool isScoreboard() const { return m_isScoreboard; }
    // A cue whose element the selector edits (a cue without one is given a
    // new element); changes are grouped in its undo manager.
    void setRepresentedObject(const std::shared_ptr<TSLiveVideoCue>& cue);
    std::shared_ptr<TSLiveVideoCue> representedObject() const { return m_representedObject; }
    // Not owned; told by the sheet's add button.
    void setDelegate(TSLiveVideoSelectorDelegate* delegate) { m_delegate = delegate; }
    TSLiveVideoSelectorDelegate* delegate() const { return m_delegate; }

    // The device sheet: the panel under a bar with the cancel and add
    // buttons, window-modal over the active window. Made on first use.
    // (Hides QWidget::window(): the panel's own top-level window is
    // QWidget::window().)
    QDialog* window();
    void openDeviceSelector();
    void openDeviceEditorSheet() { openDeviceSelector(); }
    void addNewDevice();
    void closeSheet();
    void closePopUp();
    static constexpr int sheetBarHeight = 38;

    static QString noVideoSourceTitle() { return QStringLiteral("- No Video Source -"); }
    static QString noAudioSourceTitle() { return QStringLiteral("- No Audio Source -"); }
    static QString noModeTitle() { return QStringLiteral("- No Mode Available -"); }

    QComboBox* videoSourcePopup() const { return m_video; }
    QComboBox* videoFormatPopup() const { return m_format; }
    QComboBox* audioSourcePopup() const { return m_audio; }
    QComboBox* zonePopup() const { return m_zone; }
    QCheckBox* aspectRatioCheckbox() const { return m_aspect; }
    QLabel* modeLabel() const { return m_modeLabel; }

    void updateUI();
    void updateAudioList();
    void updateVideoFormat();
    void updateZoneMenuOptions();
    void selectVideoDevice();
    void updateLiveVideoSettings();
    // The zone popup's choice (index in the menu).
    void selectZoneTargetAction(int index);

signals:
    void elementChanged();

private:
    std::shared_ptr<mxCaptureDevice> selectedVideoSource() const;

    std::shared_ptr<TSLiveVideoElement> m_element;
    std::shared_ptr<TSLiveVideoCue> m_representedObject;
    TSLiveVideoSelectorDelegate* m_delegate = nullptr;
    // Held as a widget: the sheet may be past its dialog part when this
    // panel, its child, is deleted with it.
    QPointer<QWidget> m_window;
    std::vector<std::shared_ptr<mxCaptureDevice>> m_videoSources;
    std::vector<std::shared_ptr<mxCaptureDevice>> m_audioSources;
    QComboBox* m_video = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_audio = nullptr;
    QComboBox* m_zone = nullptr;
    QCheckBox* m_aspect = nullptr;
    QLabel* m_modeLabel = nullptr;
    bool m_isScoreboard = false;
    bool m_filling = false;
};

// The live-video store: "LiveVideoSettings.xml" in the preferences folder,
// one live-video element, saved at every change made in its selector.
class TSLiveVideoController : public QObject, public TSPreferenceDataController {
    Q_OBJECT
public:
    static TSLiveVideoController& sharedController();

    // The element's values in one record (what the shell and the macros read).
    struct Element {
        QString audioSourceID;
        QString videoSourceID;
        int videoFormatIndex = 0;
        bool preserveAspectRatio = true;
        QString zoneUUID;
    };
    std::shared_ptr<TSLiveVideoElement> element() const { return m_element; }
    void setElement(const std::shared_ptr<TSLiveVideoElement>& element);
    Element liveVideoElement() const;
    // Puts the values into the element (and saves).
    void setLiveVideoElement(const Element& values);
    // The element names a video source that exists now.
    bool isVideoDeviceSelected() const { return m_isVideoDeviceSelected; }
    void checkForValidSelection();
    // Made on first use; lives with the controller.
    TSLiveVideoSelector* liveVideoSelector();

    QString dataPath() const override;
    const TSXMLSerializing* dataObject() const override;
    void createNewFile() override;
    void updateDataWithXMLDoc(const TSXMLDocument& document) override;
    void setDefaultData() override;
    QString dataClassName() const override { return QStringLiteral("TSLiveVideoElement"); }

signals:
    void selectionChanged(bool videoDeviceSelected);

private:
    TSLiveVideoController();
    std::shared_ptr<TSLiveVideoElement> m_element;
    QPointer<TSLiveVideoSelector> m_selector;
    bool m_isVideoDeviceSelected = false;
    mutable QString m_dataPath;
};
