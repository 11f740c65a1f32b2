/*
 * Runs the one window in which a cue's media is previewed and edited. inspectCues fills the cue
 * list, the list's selection leads to updateRenderer, and that binds a single media cue with its
 * element, loads it into the engine's inspector output and shows its values. The controls change
 * the element or the cue; observers then pass the change to the engine and refresh the controls,
 * so a change made elsewhere takes the same path. Snapshots for thumbnails are taken on a queue of
 * their own and stored on the main thread. Closing clears the preview through that queue too.
 */
#include "TSCueInspectorController.h"

#include "TSDarkControls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMutex>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "RenderView.h"
#include "TSCGBackground.h"
#include "TSCue.h"
#include "TSDateUtilities.h"
#include "TSDispatchQueue.h"
#include "TSEffect.h"
#include "TSEffectsViewController.h"
#include "TSFileDialogs.h"
#include "TSFileUtilities.h"
#include "TSGeometryFunctions.h"
#include "TSImageElement.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSMediaCue.h"
#include "TSNotificationCenter.h"
#include "TSOutputFunctions.h"
#include "TSRendererHelper.h"
#include "TSTivImageController.h"
#include "TSTransition.h"
#include "TSTransitionController.h"
#include "TSUIColor.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"
#include "TSVideoUIController.h"
#include "mxSBRender.h"

Q_LOGGING_CATEGORY(lcCueInspector, "editor.cueinspector")

namespace {
// The stored value is the device's whole map, of which updateAudioDeviceOptions reads back the
// UID.
const QString kAudioDeviceKey = QStringLiteral("TSMediaCueInspectorAudioOutputDevice");
// Observed for video elements only. playRate, audioVolume and playbackBehavior are passed to the
// engine by videoPropertyChanged; inPoint and outPoint just mark the change and refresh the
// controls.
const QStringList kVideoKeys = {QStringLiteral("playRate"), QStringLiteral("audioVolume"), QStringLiteral("inPoint"),
                                QStringLiteral("outPoint"), QStringLiteral("playbackBehavior")};
// Observed for images and videos alike. The alignment isn't listed because it belongs to the cue
// and is observed in setObservingCue.
const QStringList kVisualKeys = {QStringLiteral("flippedHorizontally"), QStringLiteral("flippedVertically"),
                                 QStringLiteral("scaleBehavior")};
constexpr int kThumbnailHeight = 135;

// Guards g_shared, so that two first calls can't make two controllers.
QMutex g_sharedLock;
TSCueInspectorController* g_shared = nullptr;
// The bridge and engine the inspector's output was made on.
TSRendererHelper* g_ciHelper = nullptr;
// This pointer and the one above are kept for comparison and are never dereferenced, so it does no
// harm when the objects they name are gone.
mxSBRender* g_ciEngine = nullptr;

using TSLocalized::L;

QLabel* cueWhiteLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// The inspector's window: closing it asks the controller first.
class InspectorWindow : public QWidget {
public:
    explicit InspectorWindow(TSCueInspectorController* controller)
        : QWidget(nullptr, Qt::Tool), m_controller(controller) {}

protected:
    // Escape closes the inspector as its close button does.
    void keyPressEvent(QKeyEvent* event) override
    {
        // Only a bare Escape counts; with a modifier the key goes on to the base class. close()
        // leads through closeEvent, so the controller is asked here as well.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        // The controller is asked first and told second: a refusal leaves the window open and the
        // inspection untouched, and windowWillClose runs only once the closing is settled.
        if (m_controller && !m_controller->windowShouldClose()) {
            event->ignore();
            return;
        }
        event->accept();
        if (m_controller)
            m_controller->windowWillClose();
    }

private:
    QPointer<TSCueInspectorController> m_controller;
};

// Makes sure the engine behind the bridge has the inspector's output.
void ensureCueInspectorOutput(RenderView* view)
{
    TSRendererHelper* helper = TSRendererHelper::instance();
    if (!helper)
        return;
    // An engine that was handed out is released again at once; after that its address serves only
    // for the comparison below.
    mxSBRender* engine = helper->getRenderer();
    if (engine)
        helper->releaseRenderer();
    // The output can stay only if the bridge, the engine and the view are all the ones it was made
    // with. If any of them was replaced, the old output doesn't exist on the new one and has to be
    // created again.
    if (helper == g_ciHelper && engine == g_ciEngine && helper->renderView(2) == view)
        return;
    helper->createCueInspector(view);
    g_ciHelper = helper;
    g_ciEngine = engine;
}
} // namespace

TSCueInspectorController* TSCueInspectorController::sharedInspectorController()
{
    // The lock is held until the output exists as well, so a second caller gets a controller that
    // is ready to use.
    QMutexLocker lock(&g_sharedLock);
    if (!g_shared) {
        g_shared = new TSCueInspectorController;
        ensureCueInspectorOutput(g_shared->m_renderView);
    }
    return g_shared;
}

// Null until the inspector has been asked for once. A caller that just wants to know whether there
// is an inspector uses this and doesn't build the window by asking.
TSCueInspectorController* TSCueInspectorController::existingInspectorController()
{
    QMutexLocker lock(&g_sharedLock);
    return g_shared;
}

TSCueInspectorController::TSCueInspectorController() : QObject(nullptr)
{
    // Restarting a single-shot timer pushes its end back, which is how resetThumbnailTimer turns
    // many changes into one capture. With changes at 0, 400 and 900 ms the capture starts at about
    // 1900 ms.
    m_updateThumbnailTimer.setSingleShot(true);
    m_updateThumbnailTimer.setInterval(1000);
    connect(&m_updateThumbnailTimer, &QTimer::timeout, this, &TSCueInspectorController::updateThumbnail);
    m_playbackControlTimer.setInterval(100);
    m_thumbnailQueue = std::make_unique<TSDispatchQueue>(QStringLiteral("com.Tessmoor.CueInspectorThumbnailCue"));
    // The window comes first: awakeFromInterface uses the container, the video bar, the effects
    // pane and the transition button that are made here.
    buildWindow();
    awakeFromInterface();
}

TSCueInspectorController::~TSCueInspectorController()
{
    // The order matters. Timers and observers go first, so that nothing starts new work on the
    // parts being taken down. The queue is shut down before the render view is given up, and the
    // bridge hears of the view while it still exists, because deleting the window deletes the
    // container and the view with it.
    m_updateThumbnailTimer.stop();
    m_playbackControlTimer.stop();
    stopObservingElement();
    m_alignmentObservation.invalidate();
    if (m_thumbnailQueue)
        m_thumbnailQueue->shutdown();
    TSRendererHelper::renderViewDestroyed(m_renderView);
    delete m_inspectorWindow;
}

void TSCueInspectorController::buildWindow()
{
    auto* window = new InspectorWindow(this);
    m_inspectorWindow = window;
    window->setObjectName(QStringLiteral("cueInspectorWindow"));
    window->setWindowTitle(L("TS_CUE_INSPECTOR", "Cue Inspector"));
    window->resize(920, 520);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    m_mainView = new TSCGBackground(window);
    m_mainView->setObjectName(QStringLiteral("mainView"));
    m_mainView->setFillColor(TSUIColor::tsDarkGrayColor());
    outer->addWidget(m_mainView);
    auto* columns = new QHBoxLayout(m_mainView);
    columns->setContentsMargins(12, 12, 12, 12);

    // The preview and its transport.
    auto* left = new QVBoxLayout;
    m_videoPreviewView = new TSCGBackground(m_mainView);
    m_videoPreviewView->setObjectName(QStringLiteral("videoPreviewView"));
    m_videoPreviewView->setFillColor(QColor(20, 20, 20));
    m_videoPreviewView->setMinimumSize(480, 270);
    m_imagePreviewView = new TSCGBackground(m_videoPreviewView);
    m_imagePreviewView->setObjectName(QStringLiteral("imagePreviewView"));
    m_renderView = new RenderView;
    m_renderView->setObjectName(QStringLiteral("cueInspectorRenderView"));
    // The container takes ownership of the render view and embeds its native window. From here on
    // the container is what gets hidden, shown and resized, not the view itself.
    m_renderViewContainer = QWidget::createWindowContainer(m_renderView, m_videoPreviewView);
    m_renderViewContainer->setObjectName(QStringLiteral("renderViewContainer"));
    // Lets eventFilter see the resizes of the preview area, which has no layout that would keep
    // the container in place.
    m_videoPreviewView->installEventFilter(this);
    left->addWidget(m_videoPreviewView, 1);

    m_videoUIController = new TSVideoUIController(this);
    auto* transport = new QHBoxLayout;
    auto makeButton = [this](const QString& name, const QString& title, const QString& tip) {
        auto* button = new QToolButton(m_mainView);
        button->setObjectName(name);
        button->setText(title);
        button->setToolTip(tip);
        return button;
    };
    QToolButton* rewindButton = makeButton(QStringLiteral("rewindButton"), QStringLiteral("◀◀"), tr("Rewind"));
    QToolButton* forwardButton = makeButton(QStringLiteral("fastForwardButton"), QStringLiteral("▶▶"), tr("Fast forward"));
    QToolButton* endButton = makeButton(QStringLiteral("gotoEndButton"), QStringLiteral("▶|"), tr("Go to the end"));
    // Rewind and fast forward act while the button is held: pressing starts the movement and
    // releasing goes back to normal playing. A clicked signal would come only after the release.
    connect(rewindButton, &QToolButton::pressed, this, &TSCueInspectorController::rewind);
    connect(rewindButton, &QToolButton::released, this, &TSCueInspectorController::resumePlayRate);
    connect(forwardButton, &QToolButton::pressed, this, &TSCueInspectorController::fastForward);
    connect(forwardButton, &QToolButton::released, this, &TSCueInspectorController::resumePlayRate);
    connect(endButton, &QToolButton::clicked, this, &TSCueInspectorController::gotoEnd);
    transport->addWidget(rewindButton);
    transport->addWidget(m_videoUIController->view(), 1);
    transport->addWidget(forwardButton);
    transport->addWidget(endButton);
    left->addLayout(transport);
    // The bar's own buttons act on the preview through the inspector.
    m_playButton = m_videoUIController->playButton();
    m_playButton->setCheckable(true);
    // Takes away the bar's own handling of its two buttons. Otherwise one click would be handled
    // twice, once by the bar and once by the inspector, and the inspector's playing state would no
    // longer match the preview.
    m_videoUIController->playButton()->disconnect(m_videoUIController);
    connect(m_playButton, &QAbstractButton::clicked, this, [this] { m_isPlaying ? pause() : play(); });
    m_videoUIController->goToBeginningButton()->disconnect(m_videoUIController);
    connect(m_videoUIController->goToBeginningButton(), &QAbstractButton::clicked, this,
            &TSCueInspectorController::gotoBeginning);
    columns->addLayout(left, 3);

    // The inspected cues and the property panes.
    auto* right = new QVBoxLayout;
    m_cueList = new QListWidget(m_mainView);
    m_cueList->setObjectName(QStringLiteral("cueArrayList"));
    // Several rows can be selected, but a preview is loaded only while exactly one is; see
    // updateRenderer and selectedElement.
    m_cueList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_cueList->setMaximumHeight(90);
    connect(m_cueList, &QListWidget::itemSelectionChanged, this, &TSCueInspectorController::selectionChanged);
    right->addWidget(m_cueList);
    m_inspectorTabView = new QTabWidget(m_mainView);
    m_inspectorTabView->setObjectName(QStringLiteral("inspectorTabView"));
    right->addWidget(m_inspectorTabView, 1);
    columns->addLayout(right, 2);

    // Tab 0: the media.
    auto* media = new QWidget;
    media->setObjectName(QStringLiteral("mediaPane"));
    auto* mediaLayout = new QVBoxLayout(media);
    auto* transitionButton = new TSDarkButton(L("TS_TRANSITIONS", "Transition"), media);
    transitionButton->setObjectName(QStringLiteral("transitionButton"));
    m_transitionButton = transitionButton;
    auto* change = new TSDarkButton(L("TS_CHANGE_SOURCE", "Change Source…"), media);
    change->setObjectName(QStringLiteral("changeSourceButton"));
    connect(change, &QPushButton::clicked, this, &TSCueInspectorController::changeSource);
    auto* reveal = new TSDarkButton(tr("Show in File Manager"), media);
    reveal->setObjectName(QStringLiteral("revealInFinderButton"));
    connect(reveal, &QPushButton::clicked, this, &TSCueInspectorController::revealInFinder);
    mediaLayout->addWidget(transitionButton);
    mediaLayout->addWidget(change);
    mediaLayout->addWidget(reveal);
    mediaLayout->addStretch(1);
    m_inspectorTabView->addTab(media, tr("Media"));

    // Tab 1: the picture's and the video's properties.
    m_videoImagePropertyView = new QWidget;
    m_videoImagePropertyView->setObjectName(QStringLiteral("videoImagePropertyView"));
    auto* props = new QVBoxLayout(m_videoImagePropertyView);
    auto* grid = new QGridLayout;
    int row = 0;
    m_scalePopUp = new TSDarkPopupButton(m_videoImagePropertyView);
    m_scalePopUp->setObjectName(QStringLiteral("scaleBehaviorPopUp"));
    // The number beside each title is the value stored in the element. Handlers and
    // showElementValues go by this item data and not by the row, so the order of the titles can
    // change without changing what is stored.
    for (const auto& [title, tag] : {std::pair{tr("Fit"), 0}, {tr("Fill"), 1}, {tr("Custom"), 2}, {tr("Stretch"), 3}})
        m_scalePopUp->addItem(title, tag);
    grid->addWidget(cueWhiteLabel(L("TS_SCALE_BEHAVIOR", "Scale Behavior"), m_videoImagePropertyView), row, 0);
    grid->addWidget(m_scalePopUp, row++, 1);
    // activated is emitted for the user's choices only. Setting the index in showElementValues
    // therefore doesn't come back here, and the pop-ups need no m_updatingControls check.
    connect(m_scalePopUp, &QComboBox::activated, this, [this](int index) {
        if (auto element = selectedElement())
            element->setValueForKey(QStringLiteral("scaleBehavior"), m_scalePopUp->itemData(index));
    });
    m_alignmentPopUp = new TSDarkPopupButton(m_videoImagePropertyView);
    m_alignmentPopUp->setObjectName(QStringLiteral("alignmentPopUp"));
    // The order is part of the data: the position is the alignment value stored in the cue,
    // counted row by row. Centre is 4 and Bottom Right is 8, so moving an entry would change what
    // existing cues mean.
    const QStringList places = {tr("Top Left"),    tr("Top"),    tr("Top Right"),    tr("Left"),        tr("Centre"),
                                tr("Right"),       tr("Bottom Left"), tr("Bottom"), tr("Bottom Right")};
    for (int i = 0; i < places.size(); ++i)
        m_alignmentPopUp->addItem(places.at(i), i);
    grid->addWidget(cueWhiteLabel(tr("Alignment"), m_videoImagePropertyView), row, 0);
    grid->addWidget(m_alignmentPopUp, row++, 1);
    connect(m_alignmentPopUp, &QComboBox::activated, this, [this](int index) {
        if (auto cue = observingCue())
            cue->setAlignment(quint64(m_alignmentPopUp->itemData(index).toInt()));
    });
    m_flipHorizontal = new TSHUDCheckbox(tr("Flip Horizontally"), m_videoImagePropertyView);
    m_flipHorizontal->setObjectName(QStringLiteral("flipHorizontalCheckBox"));
    m_flipVertical = new TSHUDCheckbox(tr("Flip Vertically"), m_videoImagePropertyView);
    m_flipVertical->setObjectName(QStringLiteral("flipVerticalCheckBox"));
    // The key is a structured binding, which a C++17 lambda can't capture by name; the inner
    // capture copies it under the same name.
    for (auto [box, key] : {std::pair{m_flipHorizontal, QStringLiteral("flippedHorizontally")},
                            {m_flipVertical, QStringLiteral("flippedVertically")}}) {
        // toggled is also emitted when setChecked changes the box from code, so the flag keeps a
        // refresh from being written back as an edit.
        connect(box, &QCheckBox::toggled, this, [this, key = key](bool on) {
            if (m_updatingControls)
                return;
            if (auto element = selectedElement())
                element->setValueForKey(key, on);
        });
    }
    auto* resetFlip = new TSDarkButton(tr("Reset"), m_videoImagePropertyView);
    resetFlip->setObjectName(QStringLiteral("resetImageFlipButton"));
    connect(resetFlip, &QPushButton::clicked, this, &TSCueInspectorController::resetImageFlip);
    grid->addWidget(m_flipHorizontal, row, 0);
    grid->addWidget(m_flipVertical, row, 1);
    grid->addWidget(resetFlip, row++, 2);
    props->addLayout(grid);

    m_videoGroup = new QWidget(m_videoImagePropertyView);
    m_videoGroup->setObjectName(QStringLiteral("videoPropertiesGroup"));
    auto* video = new QGridLayout(m_videoGroup);
    video->setContentsMargins(0, 0, 0, 0);
    // The slider, field and button list are passed by reference so that the row fills the
    // controller's members. The click handler takes copies of tag and rate, because both are gone
    // by the time it runs.
    auto addJumpRow = [this, video](int at, const QString& title, QSlider*& slider, QLabel*& field,
                                    QList<QAbstractButton*>& buttons, const QString& name, bool rate) {
        slider = new TSSlider(Qt::Horizontal, m_videoGroup);
        slider->setObjectName(name + QStringLiteral("Slider"));
        // The slider counts hundredths: 100 is normal volume or rate, 150 stands for 1.5, and 200
        // is the upper end.
        slider->setRange(0, 200);
        field = cueWhiteLabel(QString(), m_videoGroup);
        field->setObjectName(name + QStringLiteral("Field"));
        field->setMinimumWidth(36);
        video->addWidget(cueWhiteLabel(title, m_videoGroup), at, 0);
        video->addWidget(slider, at, 1);
        video->addWidget(field, at, 2);
        auto* jumps = new QHBoxLayout;
        for (int tag = 0; tag <= 2; ++tag) {
            auto* button = new TSDarkButton(QStringLiteral("%1x").arg(tag), m_videoGroup);
            button->setObjectName(name + QStringLiteral("%1xButton").arg(tag));
            QFont font = button->font();
            font.setPointSizeF(8);
            button->setFont(font);
            button->setMaximumWidth(34);
            buttons.append(button);
            jumps->addWidget(button);
            connect(button, &QPushButton::clicked, this,
                    [this, tag, rate] { rate ? jumpToPlayRate(tag) : jumpToVolume(tag); });
        }
        video->addLayout(jumps, at, 3);
    };
    addJumpRow(0, tr("Volume"), m_videoVolumeSlider, m_videoVolumeField, m_volumeButtons, QStringLiteral("videoVolume"), false);
    addJumpRow(1, tr("Play Rate"), m_videoRateSlider, m_videoRateField, m_rateButtons, QStringLiteral("videoRate"), true);
    connect(m_videoVolumeSlider, &QSlider::valueChanged, this, [this](int value) {
        // Without this check a refresh would round the stored value: a volume of 1.234 puts the
        // slider at 123, and that would be written back as 1.23.
        if (m_updatingControls)
            return;
        if (auto v = std::dynamic_pointer_cast<TSVideoElement>(selectedElement()))
            v->setValueForKey(QStringLiteral("audioVolume"), value / 100.0);
    });
    connect(m_videoRateSlider, &QSlider::valueChanged, this, [this](int value) {
        if (m_updatingControls)
            return;
        // The engine gets the new rate directly, and the element keeps it. If the element's value
        // changes, its observer sends the engine the same rate again.
        playrateSliderAction(float(value / 100.0));
        if (auto v = std::dynamic_pointer_cast<TSVideoElement>(selectedElement()))
            v->setValueForKey(QStringLiteral("playRate"), value / 100.0);
    });
    m_playbackPopUp = new TSDarkPopupButton(m_videoGroup);
    m_playbackPopUp->setObjectName(QStringLiteral("playbackBehaviorPopUp"));
    // The tags have a gap, so row and value differ: Soft Loop is in row 3 but stores 4. That is
    // why the item's data is read and never the index.
    for (const auto& [title, tag] : {std::pair{L("TS_STOP", "Stop"), 0}, {L("TS_LOOP", "Loop"), 1},
                                     {L("TS_NEXT", "Next"), 2}, {tr("Soft Loop"), 4}})
        m_playbackPopUp->addItem(title, tag);
    connect(m_playbackPopUp, &QComboBox::activated, this,
            [this](int index) { setPlaybackBehavior(m_playbackPopUp->itemData(index).toInt()); });
    video->addWidget(cueWhiteLabel(tr("Playback"), m_videoGroup), 2, 0);
    video->addWidget(m_playbackPopUp, 2, 1, 1, 3);
    m_inPointTextField = new TSDarkTextField(m_videoGroup);
    m_inPointTextField->setObjectName(QStringLiteral("inPointTextField"));
    // The two fields only display the points. They are changed with the buttons beside them, which
    // take the preview's current position.
    m_inPointTextField->setReadOnly(true);
    m_outPointTextField = new TSDarkTextField(m_videoGroup);
    m_outPointTextField->setObjectName(QStringLiteral("outPointTextField"));
    m_outPointTextField->setReadOnly(true);
    auto* setIn = new TSDarkButton(tr("Set In"), m_videoGroup);
    setIn->setObjectName(QStringLiteral("setInPointButton"));
    auto* setOut = new TSDarkButton(tr("Set Out"), m_videoGroup);
    setOut->setObjectName(QStringLiteral("setOutPointButton"));
    auto* resetPoints = new TSDarkButton(tr("Reset"), m_videoGroup);
    resetPoints->setObjectName(QStringLiteral("resetInOutPointsButton"));
    connect(setIn, &QPushButton::clicked, this, &TSCueInspectorController::setInPoint);
    connect(setOut, &QPushButton::clicked, this, &TSCueInspectorController::setOutPoint);
    connect(resetPoints, &QPushButton::clicked, this, &TSCueInspectorController::resetInOutPoints);
    video->addWidget(cueWhiteLabel(tr("In"), m_videoGroup), 3, 0);
    video->addWidget(m_inPointTextField, 3, 1);
    video->addWidget(setIn, 3, 2, 1, 2);
    video->addWidget(cueWhiteLabel(tr("Out"), m_videoGroup), 4, 0);
    video->addWidget(m_outPointTextField, 4, 1);
    video->addWidget(setOut, 4, 2, 1, 2);
    video->addWidget(resetPoints, 5, 1);
    m_audioDevicePopUp = new TSDarkPopupButton(m_videoGroup);
    m_audioDevicePopUp->setObjectName(QStringLiteral("audioDevicePopUp"));
    // The item carries the device's whole map, so the choice can be stored without asking for the
    // devices again.
    connect(m_audioDevicePopUp, &QComboBox::activated, this,
            [this](int index) { updateAudioDevice(m_audioDevicePopUp->itemData(index).toMap()); });
    video->addWidget(cueWhiteLabel(tr("Audio Output"), m_videoGroup), 6, 0);
    video->addWidget(m_audioDevicePopUp, 6, 1, 1, 3);
    props->addWidget(m_videoGroup);
    props->addStretch(1);
    m_inspectorTabView->addTab(m_videoImagePropertyView, tr("Properties"));

    // Tab 2: the effects.
    m_colorAdjustmentView = new QWidget;
    m_colorAdjustmentView->setObjectName(QStringLiteral("colorAdjustmentView"));
    auto* adjust = new QVBoxLayout(m_colorAdjustmentView);
    adjust->setContentsMargins(0, 0, 0, 0);
    m_effectsView = new QWidget(m_colorAdjustmentView);
    m_effectsView->setObjectName(QStringLiteral("effectsView"));
    adjust->addWidget(m_effectsView);
    m_inspectorTabView->addTab(m_colorAdjustmentView, tr("Effects"));
}

void TSCueInspectorController::awakeFromInterface()
{
    // Stays hidden until updateRenderer has loaded an image or a video; before that the preview
    // has nothing to show.
    m_renderViewContainer->hide();
    // Turns the bar from the output's background video to the inspector's preview. Without it, the
    // trigger and clear notifications of the output would start and stop this bar.
    m_videoUIController->setControlsCueInspector(true);
    m_videoUIController->stopProgressBarUpdating();
    m_effectsController = new TSEffectsViewController(this);
    auto* effectsLayout = new QVBoxLayout(m_effectsView);
    effectsLayout->setContentsMargins(12, 12, 12, 0);
    effectsLayout->addWidget(m_effectsController->view());
    m_transitionController = TSTransitionController::videoImageBinTransitionController(this);
    // buildWindow gives this button no click handler; it is handed to the transition controller
    // instead.
    m_transitionController->setTransitionPopUpButton(m_transitionButton);
    m_isWindowOpen = false;
    updateAudioDeviceOptions();
}

// The volume buttons come first, then the rate buttons, each from 0x to 2x; index 4 is therefore
// the 1x button of the play rate.
QList<QAbstractButton*> TSCueInspectorController::jumpButtons() const { return m_volumeButtons + m_rateButtons; }

// ---------------------------------------------------------------- opening

void TSCueInspectorController::inspectCues(const QList<std::shared_ptr<TSCue>>& cues) { inspectCues(cues, nullptr); }

// Starts a new inspection and ends the one before it, if there was one. The completion is kept for
// the whole inspection and runs after each stored thumbnail, so it can run several times or not at
// all.
void TSCueInspectorController::inspectCues(const QList<std::shared_ptr<TSCue>>& cues, Completion completion)
{
    // Checked on every opening, because the engine may have been replaced since the controller was
    // made.
    ensureCueInspectorOutput(m_renderView);
    m_completionBlock = std::move(completion);
    // Has to come before the new cues are stored, because it empties both m_cues and the list.
    disconnectAll();
    m_cues = cues;
    m_inspectMultipleCues = cues.size() > 1;
    {
        // Filling the list must not load a preview for a half-built state; the selection at the
        // end of this method does it once.
        QSignalBlocker block(m_cueList);
        m_cueList->clear();
        for (const auto& cue : cues)
            m_cueList->addItem(cue ? cue->displayName() : QString());
        // Hidden for a single cue, yet still in use: the selection in the list decides what is
        // inspected, whether it can be seen or not.
        m_cueList->setVisible(m_inspectMultipleCues);
    }
    m_inspectorWindow->show();
    if (QScreen* screen = m_inspectorWindow->screen()) {
        // The frame includes the title bar, and move() places the frame's corner, so the window is
        // centred with its decoration.
        QRect frame = m_inspectorWindow->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_inspectorWindow->move(frame.topLeft());
    }
    m_inspectorWindow->raise();
    m_inspectorWindow->activateWindow();
    placeRenderView();
    // The list selects its first cue, as the array controller does.
    if (!cues.isEmpty())
        m_cueList->setCurrentRow(0);
    else
        selectionChanged();
}

bool TSCueInspectorController::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only watched and goes on to the base class, so the preview area still handles
    // its own resize.
    if (watched == m_videoPreviewView && event->type() == QEvent::Resize)
        placeRenderView();
    return QObject::eventFilter(watched, event);
}

void TSCueInspectorController::placeRenderView()
{
    // The container takes its shape from the output and not from the media, so the preview keeps
    // the output's proportions. The size is worked out afresh each time, when the area is resized
    // and when a cue is loaded.
    const QRectF bounds(QPointF(0, 0), m_videoPreviewView->size());
    const QRectF fit = AspectFitRect(OutputSize(), bounds);
    m_renderViewContainer->setGeometry(CenteredRectForSize(fit.size(), bounds).toRect());
}

QList<int> TSCueInspectorController::selectionIndexes() const
{
    QList<int> rows;
    for (QListWidgetItem* item : m_cueList->selectedItems())
        rows.append(m_cueList->row(item));
    // Qt gives the selected items in no promised order; sorting makes the result independent of
    // the order in which the rows were clicked.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TSCueInspectorController::setSelectionIndexes(const QList<int>& rows)
{
    // With the signals blocked, clearing and selecting several rows causes no reload on the way;
    // the direct call at the end makes exactly one. Rows that don't exist are skipped.
    QSignalBlocker block(m_cueList);
    m_cueList->clearSelection();
    for (int row : rows)
        if (QListWidgetItem* item = m_cueList->item(row))
            item->setSelected(true);
    block.unblock();
    selectionChanged();
}

void TSCueInspectorController::selectionChanged()
{
    // The capture reads the selection when it runs. Left waiting, the timer set for the previous
    // cue would take a picture for whichever cue is selected by then.
    m_updateThumbnailTimer.stop();
    updateRenderer();
}

bool TSCueInspectorController::isImageCue() const
{
    const QList<int> rows = selectionIndexes();
    if (m_cues.isEmpty() || rows.size() != 1)
        return false;
    // value() gives a null pointer for a row outside the list, and the casts pass the null on, so
    // no further range check is needed.
    auto cue = std::dynamic_pointer_cast<TSMediaCue>(m_cues.value(rows.first()));
    const auto element = cue ? cue->element() : nullptr;
    // A video element is a TSImageElement too, so it has to be excluded here; otherwise a video
    // would count as both kinds.
    return dynamic_cast<TSImageElement*>(element.get()) && !dynamic_cast<TSVideoElement*>(element.get());
}

bool TSCueInspectorController::isVideoCue() const
{
    const QList<int> rows = selectionIndexes();
    if (m_cues.isEmpty() || rows.size() != 1)
        return false;
    auto cue = std::dynamic_pointer_cast<TSMediaCue>(m_cues.value(rows.first()));
    const auto element = cue ? cue->element() : nullptr;
    return dynamic_cast<TSVideoElement*>(element.get()) != nullptr;
}

// Gives null when no row or several rows are selected, when the cue isn't a media cue, or when its
// element is of another kind. The handlers test for this and then do nothing.
std::shared_ptr<TSImageElement> TSCueInspectorController::selectedElement() const
{
    const QList<int> rows = selectionIndexes();
    if (rows.size() != 1)
        return nullptr;
    auto cue = std::dynamic_pointer_cast<TSMediaCue>(m_cues.value(rows.first()));
    return cue ? std::dynamic_pointer_cast<TSImageElement>(cue->element()) : nullptr;
}

void TSCueInspectorController::updateRenderer()
{
    m_isWindowOpen = true;
    const QList<int> rows = selectionIndexes();
    if (rows.size() != 1) {
        setObservingElement(nullptr);
        return;
    }
    auto cue = std::dynamic_pointer_cast<TSMediaCue>(m_cues.value(rows.first()));
    const bool image = isImageCue(), video = isVideoCue();
    if (image || video) {
        // The effects page is the tab view's to show: shown by hand it
        // would lie over the current page.
        m_inspectorTabView->setTabEnabled(1, true);
        m_inspectorTabView->setTabEnabled(2, true);
    }
    // The cue and the element have to be in place before the controls are filled further down,
    // because showElementValues and updateInOutPointFields read them back from here.
    setObservingCue(cue);
    auto element = cue ? std::dynamic_pointer_cast<TSImageElement>(cue->element()) : nullptr;
    if (element)
        element->setParentCue(cue);
    setObservingElement(element);
    if (cue) {
        std::shared_ptr<TSTransition> transition = cue->transitionObject();
        // A cue without a transition gets a blank one of its own, so that the transition controls
        // always edit an object the cue keeps.
        if (!transition) {
            transition = TSTransition::blankTransition();
            cue->setTransitionObject(transition);
        }
        m_transitionController->setBindingAgent({transition});
        // With the file missing nothing is sent to the engine, while the controls below still show
        // the element's values. The transition goes first, so that it is set when the cue is
        // triggered.
        if (QFileInfo::exists(cue->filePath())) {
            TSRendererHelper* r = TSRendererHelper::instance();
            r->setTransition(transition.get(), 0);
            r->triggerCI(cue);
        }
    }
    m_videoGroup->setVisible(video);
    // A video's fields and bar are filled in updateInOutPointFields, which also starts the bar;
    // for anything else the bar is stopped.
    if (video) {
        updateInOutPointFields();
    } else if (!image) {
        qCWarning(lcCueInspector, "unknown cue type, shouldn't get here!");
        m_renderViewContainer->hide();
        m_videoUIController->stopProgressBarUpdating();
        return;
    } else {
        m_videoUIController->stopProgressBarUpdating();
    }
    showElementValues();
    placeRenderView();
    m_renderViewContainer->show();
}

void TSCueInspectorController::setObservingCue(const std::shared_ptr<TSMediaCue>& cue)
{
    // The old observation ends before the new cue is stored, so a change to the previous cue can't
    // move the current preview.
    m_alignmentObservation.invalidate();
    m_observingCue = cue;
    // With a single cue both flags are true; for the second of three cues both are false, as they
    // are when no cue is given.
    m_lastCueSelected = cue && !m_cues.isEmpty() && m_cues.last() == cue;
    m_firstCueSelected = cue && !m_cues.isEmpty() && m_cues.first() == cue;
    if (cue)
        m_alignmentObservation = cue->observe(QStringLiteral("alignment"), TSKeyValueObservingOption::New,
                                              [this](const TSKeyValueChange&) { visualPropertyChanged(QStringLiteral("alignment")); });
}

void TSCueInspectorController::setObservingElement(const std::shared_ptr<TSImageElement>& element)
{
    // The old element is let go before the new one is taken, so the engine gets changes from one
    // element only. Passing null just ends the observation and empties the effects pane.
    stopObservingElement();
    m_observingElement = element;
    m_effectsController->setObservedEffectsObject(element);
    if (element)
        startObservingElement(element);
}

void TSCueInspectorController::startObservingElement(const std::shared_ptr<TSImageElement>& element)
{
    using O = TSKeyValueObservingOption;
    // With Prior the handler is called twice for one change, before and after it.
    // effectsArrayChanged needs both calls, because it compares the old list with the new one.
    m_elementObservations.push_back(element->observe(QStringLiteral("effects"), O::New | O::Old | O::Prior,
                                                     [this](const TSKeyValueChange& c) { effectsArrayChanged(c); }));
    startObservingEffects(element);
    for (const QString& key : kVisualKeys)
        m_elementObservations.push_back(
            element->observe(key, O::New, [this, key](const TSKeyValueChange&) { visualPropertyChanged(key); }));
    if (dynamic_cast<TSVideoElement*>(element.get()))
        for (const QString& key : kVideoKeys)
            m_elementObservations.push_back(
                element->observe(key, O::New, [this, key](const TSKeyValueChange&) { videoPropertyChanged(key); }));
}

void TSCueInspectorController::stopObservingElement()
{
    // Dropping the observation objects is what ends the observations; the ones on the effects'
    // variables are held in a list of their own, because they are renewed whenever the effects
    // change.
    m_elementObservations.clear();
    stopObservingEffects();
}

void TSCueInspectorController::startObservingEffects(const std::shared_ptr<TSImageElement>& element)
{
    // The values of the effect's own variables and of its modes' variables:
    // either changes the picture.
    for (const auto& effect : element->effects()) {
        if (!effect)
            continue;
        QList<std::shared_ptr<TSEffectVariable>> variables = effect->effectVariables();
        for (const auto& mode : effect->effectModes())
            if (mode)
                variables += mode->variableObjects();
        // The handler holds the effect weakly, so an observation doesn't keep an effect alive that
        // has been removed from the element.
        std::weak_ptr<TSEffect> weak = effect;
        for (const auto& variable : variables) {
            if (!variable)
                continue;
            m_effectObservations.push_back(variable->observe(
                QStringLiteral("value"), TSKeyValueObservingOption::None, [this, weak](const TSKeyValueChange&) {
                    if (auto fx = weak.lock())
                        TSRendererHelper::instance()->updateEffectCI(*fx);
                    m_hasChanges = true;
                    resetThumbnailTimer();
                }));
        }
    }
}

void TSCueInspectorController::stopObservingEffects() { m_effectObservations.clear(); }

// Finds the first effect of one list that the other lacks, comparing the objects themselves and
// not their contents: [A, B, C] against [A, C] gives B. The result is null when nothing is
// missing.
std::shared_ptr<TSEffect> TSCueInspectorController::effectInArray(const QList<std::shared_ptr<TSEffect>>& array,
                                                                 const QList<std::shared_ptr<TSEffect>>& fromArray)
{
    for (const auto& effect : array)
        if (!fromArray.contains(effect))
            return effect;
    return nullptr;
}

void TSCueInspectorController::effectsArrayChanged(const TSKeyValueChange& change)
{
    auto element = observingElement();
    if (!element)
        return;
    // The call before the change: the old list is kept for comparison and the variables' observers
    // are dropped. The second call observes the new list again, so an added effect is covered and
    // a removed one is not.
    if (change.isPrior) {
        m_cacheEffectsChangeArray = element->effects();
        stopObservingEffects();
        return;
    }
    startObservingEffects(element);
    const QList<std::shared_ptr<TSEffect>> now = element->effects();
    // Adding B to [A] gives sizes 1 and 2, so the new effect is looked for in the new list. Taking
    // B out of [A, B] gives 2 and 1, and it is looked for in the old one.
    const bool removed = m_cacheEffectsChangeArray.size() >= now.size();
    std::shared_ptr<TSEffect> changed = removed ? effectInArray(m_cacheEffectsChangeArray, now)
                                                : effectInArray(now, m_cacheEffectsChangeArray);
    if (changed) {
        if (removed)
            TSRendererHelper::instance()->removeEffectCI(*changed);
        else
            TSRendererHelper::instance()->addEffectCI(*changed);
    }
    // The value is true for an added effect and false for a removed one; the UUID is empty when no
    // single effect was found.
    TSNotificationCenter::defaultCenter().post(
        QStringLiteral("TSEffectRowChanged"), changed.get(),
        {{QStringLiteral("value"), !removed}, {QStringLiteral("UUID"), changed ? changed->UUID() : QString()}});
    m_hasChanges = true;
    resetThumbnailTimer();
    m_cacheEffectsChangeArray.clear();
}

// Passes the new value to the engine, reading it from the cue or the element and not from the
// change itself. Either flip key sends the whole flip state as one number: 2 for horizontal plus 1
// for vertical, so 0 is no flip and 3 is both.
void TSCueInspectorController::visualPropertyChanged(const QString& key)
{
    TSRendererHelper* r = TSRendererHelper::instance();
    if (key == QStringLiteral("alignment")) {
        if (auto cue = observingCue())
            r->changePlacementCI(int(cue->alignment()));
    } else if (auto element = observingElement()) {
        if (key == QStringLiteral("scaleBehavior"))
            r->changeScaleModeCI(int(element->scaleBehavior()));
        else
            r->changeFlipModeCI(2 * int(element->isFlippedHorizontally()) + int(element->isFlippedVertically()));
    }
    showElementValues();
    // The stored thumbnail follows what the preview shows.
    m_hasChanges = true;
    resetThumbnailTimer();
}

void TSCueInspectorController::videoPropertyChanged(const QString& key)
{
    // Unlike a visual change, this doesn't start the thumbnail timer, since rate and volume leave
    // the picture alone. The change is still marked, so closing the window takes a capture.
    auto video = std::dynamic_pointer_cast<TSVideoElement>(observingElement());
    if (!video)
        return;
    TSRendererHelper* r = TSRendererHelper::instance();
    if (key == QStringLiteral("playRate"))
        r->setPlayRateCI(float(video->playRate()));
    else if (key == QStringLiteral("audioVolume"))
        r->setVolumeCI(float(video->audioVolume()));
    else if (key == QStringLiteral("playbackBehavior"))
        r->changePlayBackCI(int(video->playbackBehavior()));
    m_hasChanges = true;
    showElementValues();
}

void TSCueInspectorController::showElementValues()
{
    auto element = observingElement();
    if (!element)
        return;
    // Setting the sliders and check boxes emits their change signals at once. The flag tells the
    // handlers that these are no edits, and it has to be cleared again on the way out or the
    // controls would stay dead.
    m_updatingControls = true;
    m_flipHorizontal->setChecked(element->isFlippedHorizontally());
    m_flipVertical->setChecked(element->isFlippedVertically());
    // A value that has no entry is not found, which gives -1 and leaves the pop-up without a
    // selection instead of showing a wrong one.
    m_scalePopUp->setCurrentIndex(m_scalePopUp->findData(int(element->scaleBehavior())));
    if (auto cue = observingCue())
        m_alignmentPopUp->setCurrentIndex(m_alignmentPopUp->findData(int(cue->alignment())));
    if (auto video = std::dynamic_pointer_cast<TSVideoElement>(element)) {
        // Rounded rather than cut off: 0.29 * 100 is slightly less than 29 in floating point and
        // would become 28. A value above 2 stops at the slider's end, while the field beside it
        // shows the real number.
        m_videoVolumeSlider->setValue(int(std::lround(video->audioVolume() * 100)));
        m_videoRateSlider->setValue(int(std::lround(video->playRate() * 100)));
        m_videoVolumeField->setText(QString::number(video->audioVolume(), 'f', 2));
        m_videoRateField->setText(QString::number(video->playRate(), 'f', 2));
        m_playbackPopUp->setCurrentIndex(m_playbackPopUp->findData(int(video->playbackBehavior())));
    }
    m_updatingControls = false;
}

// ---------------------------------------------------------------- transport

void TSCueInspectorController::setPlaying(bool playing)
{
    // The playing state is kept in the controller, the bar and the button, and they are set
    // together here. A click has already toggled the checkable button by itself, so its state is
    // set again to match.
    m_isPlaying = playing;
    m_videoUIController->setIsPlaying(playing);
    m_playButton->setChecked(playing);
}

void TSCueInspectorController::play()
{
    TSRendererHelper::instance()->playBackgroundCI();
    setPlaying(true);
}

void TSCueInspectorController::pause()
{
    TSRendererHelper::instance()->pauseBackgroundCI();
    setPlaying(false);
}

// Runs with every tick of m_playbackControlTimer while a button is held. The ticks are 100 ms
// apart and move by 2 seconds, so the preview covers about 20 seconds of media per second.
void TSCueInspectorController::stepWhilePlaying(bool forward)
{
    TSRendererHelper* r = TSRendererHelper::instance();
    const double position = r->getBackgroundPosCI();
    // Forward stops at the duration. Backward takes only whole steps that don't pass the start:
    // from 5 seconds it goes to 3, then to 1, and stays there.
    if (forward) {
        r->setBackgroundPosCI(std::min(r->getBackgroundDurationCI(), position + 2.0), false);
    } else if (position - 2.0 >= 0) {
        r->setBackgroundPosCI(position - 2.0, false);
    }
}

void TSCueInspectorController::fastForward()
{
    m_playbackControlTimer.stop();
    // Removes the handler of the press before. Without this each press would add another one, and
    // the steps would add up or work against each other.
    m_playbackControlTimer.disconnect(this);
    TSRendererHelper* r = TSRendererHelper::instance();
    // The engine is paused but m_isPlaying is left alone, because resumePlayRate uses it to decide
    // whether to play again after the release.
    r->pauseBackgroundCI();
    if (m_isPlaying) {
        connect(&m_playbackControlTimer, &QTimer::timeout, this, [this] { stepWhilePlaying(true); });
        m_playbackControlTimer.start();
    } else {
        // When nothing plays, a press makes a single engine step and no timer runs; the bar is
        // refreshed by hand to show the new position.
        r->stepForwardBackgroundCI();
        m_videoUIController->updateUI();
    }
}

void TSCueInspectorController::rewind()
{
    // Mirrors fastForward, including the removal of the old handler, so that rewinding after a
    // fast forward never steps in both directions.
    m_playbackControlTimer.stop();
    m_playbackControlTimer.disconnect(this);
    TSRendererHelper* r = TSRendererHelper::instance();
    r->pauseBackgroundCI();
    if (m_isPlaying) {
        connect(&m_playbackControlTimer, &QTimer::timeout, this, [this] { stepWhilePlaying(false); });
        m_playbackControlTimer.start();
    } else {
        r->stepBackwardBackgroundCI();
        m_videoUIController->updateUI();
    }
}

// Serves the release of both buttons. m_isPlaying still tells the state from before the press, so
// a paused preview stays paused after its single step.
void TSCueInspectorController::resumePlayRate()
{
    m_playbackControlTimer.stop();
    m_playbackControlTimer.disconnect(this);
    if (m_isPlaying)
        play();
}

void TSCueInspectorController::gotoEnd()
{
    TSRendererHelper::instance()->gotoEndBackgroundCI();
    // Leaves the preview marked as not playing, so the next click on the play button calls play().
    setPlaying(false);
}

void TSCueInspectorController::gotoBeginning()
{
    TSRendererHelper::instance()->gotoStartBackgroundCI();
    setPlaying(false);
}

// ---------------------------------------------------------------- properties

void TSCueInspectorController::setPlaybackBehavior(int tag)
{
    // Only the element is written to; the observer in videoPropertyChanged passes the new
    // behaviour to the engine.
    if (auto element = selectedElement())
        element->setValueForKey(QStringLiteral("playbackBehavior"), qint64(tag));
}

void TSCueInspectorController::playrateSliderAction(float value) { TSRendererHelper::instance()->setPlayRateCI(value); }

void TSCueInspectorController::setPlayRateFrom(int tag)
{
    // The tag counts tenths: 15 gives a rate of 1.5.
    if (auto video = std::dynamic_pointer_cast<TSVideoElement>(selectedElement()))
        video->setPlayRate(tag / 10.0);
}

void TSCueInspectorController::jumpToVolume(int tag)
{
    auto video = std::dynamic_pointer_cast<TSVideoElement>(selectedElement());
    // The tag is the volume itself, and anything outside 0 to 2 is ignored.
    if (!video || tag < 0 || tag > 2)
        return;
    video->setAudioVolume(double(tag));
}

void TSCueInspectorController::jumpToPlayRate(int tag)
{
    auto video = std::dynamic_pointer_cast<TSVideoElement>(selectedElement());
    if (!video)
        return;
    // Tags other than 1 and 2 give a rate of 0.
    video->setPlayRate(tag == 2 ? 2.0 : tag == 1 ? 1.0 : 0.0);
}

void TSCueInspectorController::setInPoint()
{
    auto video = std::dynamic_pointer_cast<TSVideoElement>(selectedElement());
    if (!video)
        return;
    // Points are stored in the video's time scale and not in seconds. At a scale of 600 and a
    // position of 2.5 seconds the stored point is 1500, and updateInOutPointFields divides by the
    // scale again to show it.
    video->setInPoint(double(video->timeScale()) * TSRendererHelper::instance()->getBackgroundPosCI());
    updateInOutPointFields();
}

void TSCueInspectorController::setOutPoint()
{
    auto video = std::dynamic_pointer_cast<TSVideoElement>(selectedElement());
    if (!video)
        return;
    video->setOutPoint(double(video->timeScale()) * TSRendererHelper::instance()->getBackgroundPosCI());
    updateInOutPointFields();
}

void TSCueInspectorController::resetInOutPoints()
{
    auto video = std::dynamic_pointer_cast<TSVideoElement>(selectedElement());
    if (!video)
        return;
    video->setInPoint(0);
    // The out point goes back to the end of the media and not to 0, so the span covers the whole
    // video again.
    video->setOutPoint(video->endPoint());
    updateInOutPointFields();
}

void TSCueInspectorController::updateInOutPointFields()
{
    auto video = std::dynamic_pointer_cast<TSVideoElement>(selectedElement());
    if (!video)
        return;
    // The bar gets the points in the stored units together with the scale, while the text fields
    // get seconds turned into timecode.
    m_videoUIController->setInPoint(float(video->inPoint()));
    m_videoUIController->setOutPoint(float(video->outPoint()));
    m_videoUIController->setTimeScale(float(video->timeScale()));
    const double scale = double(video->timeScale());
    // A video whose time scale isn't known yet has a scale of 0; both fields then show the zero
    // time instead of the result of a division by zero.
    const double in = scale > 0 ? video->inPoint() / scale : 0;
    const double out = scale > 0 ? video->outPoint() / scale : 0;
    m_inPointTextField->setText(TimecodeString(true, in, video->frameRate()));
    m_outPointTextField->setText(TimecodeString(true, out, video->frameRate()));
    // Comes last, so the bar starts following the video with the new points already set.
    if (auto cue = observingCue())
        m_videoUIController->startProgressBarUpdating(cue->element());
}

void TSCueInspectorController::resetImageFlip()
{
    if (auto element = selectedElement()) {
        // Written by key, so that the observers update the engine and the check boxes; this method
        // touches neither.
        element->setValueForKey(QStringLiteral("flippedHorizontally"), false);
        element->setValueForKey(QStringLiteral("flippedVertically"), false);
    }
    resetThumbnailTimer();
}

void TSCueInspectorController::revealInFinder()
{
    if (auto cue = observingCue())
        RevealFileInFinder(cue->filePath(), m_inspectorWindow);
}

void TSCueInspectorController::changeSource()
{
    if (selectionIndexes().isEmpty() || !selectedElement())
        return;
    QStringList patterns;
    // The dialog offers only files of the element's own kind, because the new source is loaded
    // into the existing element, and that stays an image or a video.
    const QStringList types = std::dynamic_pointer_cast<TSVideoElement>(selectedElement()) ? TSVideoElement::mediaFileTypes()
                                                                                          : TSImageElement::mediaFileTypes();
    for (const QString& type : types)
        patterns.append(QStringLiteral("*.") + type);
    const QString folderKey = TSImageElement::mediaDirectoryDefaultsKey(QStringLiteral("TSCueInspector"));
    auto* panel = new QFileDialog(m_inspectorWindow, L("TS_CHANGE_SOURCE", "Change Source"),
                                  TSFileDialogs::startDirectory(folderKey));
    panel->setObjectName(QStringLiteral("changeSourcePanel"));
    panel->setLabelText(QFileDialog::Accept, L("TS_SELECT", "Select"));
    panel->setNameFilter(patterns.join(QLatin1Char(' ')));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TSCueInspectorController> self(this);
    // The dialog doesn't block, so the controller may be gone or the selection different when a
    // file is accepted. That is why the controller is held weakly and the element is looked up
    // again, not captured.
    TSFileDialogs::whenAccepted(panel, [self, folderKey](const QStringList& files) {
        if (!self)
            return;
        auto element = self->selectedElement();
        if (!element)
            return;
        TSFileDialogs::rememberDirectory(folderKey, files.first());
        const QUrl url = QUrl::fromLocalFile(files.first());
        element->setSource(url);
        element->initImage(url);
        // No observer watches the source, so the engine and the controls have to be reloaded
        // explicitly.
        self->updateRenderer();
        self->resetThumbnailTimer();
    });
    panel->open();
}

void TSCueInspectorController::updateAudioDevice(const QVariantMap& device)
{
    // The choice is stored whatever is selected, but the engine is told only while a video is
    // being inspected.
    TSUserDefaults::standardUserDefaults().setObject(device, kAudioDeviceKey);
    if (isVideoCue())
        TSRendererHelper::instance()->setAudioDeviceCI(device.value(QStringLiteral("UID")).toString());
}

void TSCueInspectorController::updateAudioDeviceOptions()
{
    m_audioDevicePopUp->clear();
    const QString chosen =
        TSUserDefaults::standardUserDefaults().objectForKey(kAudioDeviceKey).toMap().value(QStringLiteral("UID")).toString();
    for (const QVariantMap& device : TSRendererHelper::audioOutputDevices()) {
        m_audioDevicePopUp->addItem(device.value(QStringLiteral("name")).toString(), device);
        // A combo box selects the first item it receives by itself. When the stored device is no
        // longer present, that first device is shown, while the stored choice stays unchanged.
        if (device.value(QStringLiteral("UID")).toString() == chosen)
            m_audioDevicePopUp->setCurrentIndex(m_audioDevicePopUp->count() - 1);
    }
}

// ---------------------------------------------------------------- thumbnails

void TSCueInspectorController::resetThumbnailTimer()
{
    // A burst of changes makes one capture, a second after the last.
    m_updateThumbnailTimer.start();
}

void TSCueInspectorController::updateThumbnail()
{
    m_updateThumbnailTimer.stop();
    // The cue and its flips are read here and handed to the queue as values, so a later change of
    // selection can't give the picture to another cue.
    const QList<int> rows = selectionIndexes();
    auto cue = rows.size() == 1 ? std::dynamic_pointer_cast<TSMediaCue>(m_cues.value(rows.first())) : nullptr;
    // The engine's snapshot is its picture before the flips it draws with:
    // the thumbnail takes them as the preview shows them.
    auto element = cue ? std::dynamic_pointer_cast<TSImageElement>(cue->element()) : nullptr;
    const bool horizontal = element && element->isFlippedHorizontally();
    const bool vertical = element && element->isFlippedVertically();
    QPointer<TSCueInspectorController> self(this);
    auto work = [self, cue, horizontal, vertical, this] {
        if (self)
            setThumbnail(cue, horizontal, vertical);
    };
    m_thumbnailQueue->async(work);
}

void TSCueInspectorController::setThumbnail(const std::shared_ptr<TSMediaCue>& cue, bool flippedHorizontally,
                                            bool flippedVertically)
{
    void* pixels = nullptr;
    QSize size;
    // The engine hands nothing back when no frame was drawn in time (a busy
    // display link); it may be asked again.
    for (int attempt = 0; attempt < 3 && !pixels; ++attempt)
        TSRendererHelper::instance()->getSnapshotCI(&pixels, &size);
    // After three failed attempts the method gives up, and the thumbnail stored earlier stays in
    // place.
    if (!pixels || size.width() <= 0 || size.height() <= 0) {
        qCWarning(lcCueInspector, "no snapshot of the cue inspector's preview: no thumbnail stored");
        return;
    }
    // The engine's rows run bottom-up: its first row is the picture's last.
    QImage bitmap(size, QImage::Format_RGBA8888);
    // The engine's rows are taken as tightly packed, four bytes for each pixel, so a width of 1920
    // gives 7680 bytes per row.
    const int bytesPerRow = size.width() * 4;
    const auto* source = static_cast<const uchar*>(pixels);
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(bitmap.scanLine(size.height() - 1 - y), source + size_t(y) * size_t(bytesPerRow), size_t(bytesPerRow));
    if (flippedHorizontally || flippedVertically)
        bitmap = bitmap.mirrored(flippedHorizontally, flippedVertically);
    const QImage thumbnail = TSTivImageController::ImageScaledToHeight(bitmap, kThumbnailHeight);
    // The picture is stored even when the controller has gone in the meantime, since the cue and
    // the image are captured by value; only the completion needs the controller.
    QPointer<TSCueInspectorController> self(this);
    // Stored and announced on the main thread, where the grids observe it.
    dispatchMain([self, cue, thumbnail] {
        if (cue)
            TSTivImageController::sharedImageController().saveImageForCue(thumbnail, cue);
        if (self && self->m_completionBlock)
            self->m_completionBlock();
    });
}

// ---------------------------------------------------------------- closing

TSUndoManager* TSCueInspectorController::undoManager() const
{
    // Uses the inspected cue's undo manager, so undo in this window belongs to that cue; null
    // while no cue is inspected.
    auto cue = observingCue();
    return cue ? cue->undoManager() : nullptr;
}

bool TSCueInspectorController::windowShouldClose()
{
    // The capture has to be started here and not in windowWillClose: that one empties the cue
    // list, and updateThumbnail finds its cue through the selection. Closing itself is never
    // refused.
    if (m_hasChanges)
        updateThumbnail();
    return true;
}

void TSCueInspectorController::windowWillClose()
{
    // A capture still queued takes the preview before it is cleared.
    endInspection(true);
    // endInspection leaves the transition binding alone, so it is taken back here; a new
    // inspection simply binds another transition.
    m_transitionController->setBindingAgent({});
    m_hasChanges = false;
    m_completionBlock = nullptr;
    m_isWindowOpen = false;
}

// Used when new cues replace the old ones: the preview is cleared at once, so that a delayed
// clearing can't wipe out the new cue.
void TSCueInspectorController::disconnectAll() { endInspection(false); }

void TSCueInspectorController::endInspection(bool afterPendingCaptures)
{
    m_renderViewContainer->hide();
    // The observers go before the engine is cleared, so that no late change reaches an emptied
    // preview.
    setObservingCue(nullptr);
    setObservingElement(nullptr);
    m_videoUIController->stopProgressBarUpdating();
    // Numbers the endings, so a queued clearing can tell whether it is still wanted. Closing may
    // raise the number to 3 and queue a clearing for 3; opening again raises it to 4, and the
    // queued one then does nothing. The number is read on the queue's side, hence the atomic load.
    const quint64 inspection = ++m_inspection;
    if (afterPendingCaptures) {
        // Skipped when a new inspection began meanwhile.
        QPointer<TSCueInspectorController> self(this);
        m_thumbnailQueue->async([self, inspection, this] {
            if (self && m_inspection.load() == inspection)
                TSRendererHelper::instance()->clearCI();
        });
    } else {
        TSRendererHelper::instance()->clearCI();
    }
    // Without the block, emptying the list could report a changed selection and run updateRenderer
    // while m_cues is still filled.
    QSignalBlocker block(m_cueList);
    m_cueList->clear();
    m_cues.clear();
}

void TSCueInspectorController::prepareToQuit()
{
    // The engine goes next: no capture is started that it would have to wait for.
    m_hasChanges = false;
    // Has to happen before the window is closed, as does resetting the flag: closing asks
    // windowShouldClose, which would start a capture if the changes were still marked.
    m_updateThumbnailTimer.stop();
    if (m_inspectorWindow && m_inspectorWindow->isVisible())
        m_inspectorWindow->close();
}

#include "moc_TSCueInspectorController.cpp"
