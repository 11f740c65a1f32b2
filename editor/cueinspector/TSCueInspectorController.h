/*
 * Holds the state behind one shared inspector window and the entry points that act on it. A cue
 * list comes in through inspectCues, the row selection narrows it to a single cue and its image
 * element, and the transport and property actions work from there. The list holds its cues
 * strongly while the edited cue and element are held weakly, so code using those two has to cope
 * with either having gone. Observations of the element and of its effects sit in separate sets.
 * Thumbnail work has its own delay timer and queue, apart from the playback timer.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "TSObject.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
class QTabWidget;
class QWidget;
class RenderView;
class TSCGBackground;
class TSCue;
class TSDispatchQueue;
class TSEffect;
class TSEffectsViewController;
class TSImageElement;
class TSMediaCue;
class TSTransitionController;
class TSUndoManager;
class TSVideoUIController;

// The one floating window in which the operator inspects and adjusts image
// and video cues: a live preview from the engine's cue-inspector output,
// the picture's flip, scale and alignment, its effects, its transition, and
// for videos the transport, volume, play rate, playback behaviour and in and
// out points. After an edit it captures the preview as the cue's thumbnail.
// Main thread only, except the thumbnail capture.
class TSCueInspectorController : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void()>;

    // The shared inspector, made on first use (the render bridge must exist).
    static TSCueInspectorController* sharedInspectorController();
    // The shared inspector when one was made, else null (nothing is made).
    static TSCueInspectorController* existingInspectorController();
    // Defined out of line because the unique_ptr to TSDispatchQueue needs the complete type to
    // delete it, and this header only forward declares that class.
    ~TSCueInspectorController() override;

    void inspectCues(const QList<std::shared_ptr<TSCue>>& cues);
    // The completion runs after each thumbnail stored for these cues.
    void inspectCues(const QList<std::shared_ptr<TSCue>>& cues, Completion completion);
    void disconnectAll();
    void updateRenderer();
    void prepareToQuit();
    TSUndoManager* undoManager() const;

    // The cues inspected, and the one being edited (the single selection).
    QList<std::shared_ptr<TSCue>> inspectedCues() const { return m_cues; }
    QList<int> selectionIndexes() const;
    void setSelectionIndexes(const QList<int>& rows);
    // Locks the weak reference, so the result is null when no cue is set or its last owner has let
    // go. Keep the result in a local and test that: two calls in a row can give a cue first and
    // null second.
    std::shared_ptr<TSMediaCue> observingCue() const { return m_observingCue.lock(); }
    std::shared_ptr<TSImageElement> observingElement() const { return m_observingElement.lock(); }

    // Transport of the preview.
    void play();
    void pause();
    void fastForward();
    void rewind();
    void resumePlayRate();
    void gotoEnd();
    void gotoBeginning();
    // Answers from the flag kept here and asks nothing of the engine, so it is only as current as
    // the last write to m_isPlaying.
    bool isPlaying() const { return m_isPlaying; }

    // Property actions on the edited cue's element.
    void setPlaybackBehavior(int tag);
    void playrateSliderAction(float value);
    void setPlayRateFrom(int tag);
    void jumpToVolume(int tag);
    void jumpToPlayRate(int tag);
    void setInPoint();
    void setOutPoint();
    void resetInOutPoints();
    void resetImageFlip();
    void changeSource();
    void revealInFinder();
    // The device dictionary ({"UID", "name"}) of an audio pop-up item.
    void updateAudioDevice(const QVariantMap& device);
    void updateAudioDeviceOptions();

    // Window delegate.
    bool windowShouldClose();
    void windowWillClose();

    bool isImageCue() const;
    bool isVideoCue() const;
    // The first effect of the first list the second does not hold, or null.
    static std::shared_ptr<TSEffect> effectInArray(const QList<std::shared_ptr<TSEffect>>& array,
                                                   const QList<std::shared_ptr<TSEffect>>& fromArray);
    void resetThumbnailTimer();
    // Reports the delay timer alone. A false answer says nothing about a capture already handed to
    // m_thumbnailQueue.
    bool isThumbnailPending() const { return m_updateThumbnailTimer.isActive(); }
    void updateThumbnail();
    void updateInOutPointFields();

    bool isWindowOpen() const { return m_isWindowOpen; }
    bool hasChanges() const { return m_hasChanges; }
    bool inspectMultipleCues() const { return m_inspectMultipleCues; }
    bool firstCueSelected() const { return m_firstCueSelected; }
    bool lastCueSelected() const { return m_lastCueSelected; }

    // The window and its parts.
    QWidget* inspectorWindow() const { return m_inspectorWindow; }
    QTabWidget* inspectorTabView() const { return m_inspectorTabView; }
    RenderView* renderView() const { return m_renderView; }
    QWidget* renderViewContainer() const { return m_renderViewContainer; }
    TSVideoUIController* videoUIController() const { return m_videoUIController; }
    TSEffectsViewController* effectsController() const { return m_effectsController; }
    TSTransitionController* transitionController() const { return m_transitionController; }
    QListWidget* cueListView() const { return m_cueList; }
    QCheckBox* flipHorizontalCheckBox() const { return m_flipHorizontal; }
    QCheckBox* flipVerticalCheckBox() const { return m_flipVertical; }
    QComboBox* scaleBehaviorPopUp() const { return m_scalePopUp; }
    QComboBox* alignmentPopUp() const { return m_alignmentPopUp; }
    QComboBox* playbackBehaviorPopUp() const { return m_playbackPopUp; }
    QComboBox* audioDevicePopUp() const { return m_audioDevicePopUp; }
    QLineEdit* inPointTextField() const { return m_inPointTextField; }
    QLineEdit* outPointTextField() const { return m_outPointTextField; }
    QSlider* videoVolumeSlider() const { return m_videoVolumeSlider; }
    QSlider* videoRateSlider() const { return m_videoRateSlider; }
    QWidget* videoImagePropertyView() const { return m_videoImagePropertyView; }
    QWidget* videoPropertiesGroup() const { return m_videoGroup; }
    QWidget* colorAdjustmentView() const { return m_colorAdjustmentView; }
    QWidget* effectsView() const { return m_effectsView; }
    QAbstractButton* transitionButton() const { return m_transitionButton; }
    QAbstractButton* playButton() const { return m_playButton; }
    QList<QAbstractButton*> jumpButtons() const;

protected:
    // Qt calls this only for objects on which the controller was installed as an event filter.
    // Returning true stops the event from reaching the watched object, so events that are merely
    // noted must return false or go to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Private, so that outside code can get an instance only through the static accessors.
    TSCueInspectorController();
    void buildWindow();
    void awakeFromInterface();
    void selectionChanged();
    void placeRenderView();
    void setObservingCue(const std::shared_ptr<TSMediaCue>& cue);
    void setObservingElement(const std::shared_ptr<TSImageElement>& element);
    void startObservingElement(const std::shared_ptr<TSImageElement>& element);
    void stopObservingElement();
    void startObservingEffects(const std::shared_ptr<TSImageElement>& element);
    void stopObservingEffects();
    void effectsArrayChanged(const TSKeyValueChange& change);
    void visualPropertyChanged(const QString& key);
    void videoPropertyChanged(const QString& key);
    void showElementValues();
    void endInspection(bool afterPendingCaptures);
    // Takes the cue and both flip states as arguments, so a call can concern a cue that is no
    // longer the observed one.
    void setThumbnail(const std::shared_ptr<TSMediaCue>& cue, bool flippedHorizontally, bool flippedVertically);
    std::shared_ptr<TSImageElement> selectedElement() const;
    void stepWhilePlaying(bool forward);
    void setPlaying(bool playing);

    // A QPointer turns null by itself when the window is destroyed. The plain widget pointers
    // below do not: they start null and would dangle once Qt deletes their widgets with the
    // window, so test this one before using them.
    QPointer<QWidget> m_inspectorWindow;
    QTabWidget* m_inspectorTabView = nullptr;
    TSCGBackground* m_mainView = nullptr;
    TSCGBackground* m_videoPreviewView = nullptr;
    TSCGBackground* m_imagePreviewView = nullptr;
    RenderView* m_renderView = nullptr;
    QWidget* m_renderViewContainer = nullptr;
    TSVideoUIController* m_videoUIController = nullptr;
    TSEffectsViewController* m_effectsController = nullptr;
    TSTransitionController* m_transitionController = nullptr;
    QListWidget* m_cueList = nullptr;
    QWidget* m_videoImagePropertyView = nullptr;
    QWidget* m_videoGroup = nullptr;
    QWidget* m_colorAdjustmentView = nullptr;
    QWidget* m_effectsView = nullptr;
    QCheckBox* m_flipHorizontal = nullptr;
    QCheckBox* m_flipVertical = nullptr;
    QComboBox* m_scalePopUp = nullptr;
    QComboBox* m_alignmentPopUp = nullptr;
    QComboBox* m_playbackPopUp = nullptr;
    QComboBox* m_audioDevicePopUp = nullptr;
    QSlider* m_videoVolumeSlider = nullptr;
    QSlider* m_videoRateSlider = nullptr;
    QLabel* m_videoVolumeField = nullptr;
    QLabel* m_videoRateField = nullptr;
    QLineEdit* m_inPointTextField = nullptr;
    QLineEdit* m_outPointTextField = nullptr;
    QAbstractButton* m_transitionButton = nullptr;
    QAbstractButton* m_playButton = nullptr;
    QList<QAbstractButton*> m_volumeButtons, m_rateButtons;

    // Strong references: a cue stays alive as long as it is listed here, even if its other owners
    // drop it.
    QList<std::shared_ptr<TSCue>> m_cues;
    // Also strong, so an effect taken out of its element lives on while it is listed here. When
    // two such lists are compared, effectInArray gives B for [A, B] against [A], and null with the
    // arguments swapped.
    QList<std::shared_ptr<TSEffect>> m_cacheEffectsChangeArray;
    // Weak, so being edited does not prolong the life of a cue or, in the next field, of an
    // element.
    std::weak_ptr<TSMediaCue> m_observingCue;
    std::weak_ptr<TSImageElement> m_observingElement;
    TSObservation m_alignmentObservation;
    std::vector<TSObservation> m_elementObservations;
    std::vector<TSObservation> m_effectObservations;
    // May be empty, and calling an empty std::function throws, so it has to be tested before each
    // call. It can run several times for one inspection, so what it does must bear repeating.
    Completion m_completionBlock;
    // QTimer may be started and stopped only from the thread it lives in, so code on the capture
    // queue must not touch it directly.
    QTimer m_updateThumbnailTimer;
    // Separate from the thumbnail delay, so restarting one timer leaves the other's countdown
    // alone.
    QTimer m_playbackControlTimer;
    // Members are destroyed in reverse order of declaration, so the timers, observations and cue
    // lists above still exist while the queue's destructor runs. Moving this field up would change
    // that.
    std::unique_ptr<TSDispatchQueue> m_thumbnailQueue;
    bool m_isWindowOpen = false;
    bool m_hasChanges = false;
    bool m_inspectMultipleCues = false;
    bool m_firstCueSelected = false;
    bool m_lastCueSelected = false;
    bool m_isPlaying = false;
    bool m_updatingControls = false;
    // The one atomic field here: it can be read off the main thread while the main thread changes
    // it. The other fields have no such protection and belong to the main thread.
    std::atomic<quint64> m_inspection{0};
};
