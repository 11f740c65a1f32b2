/*
 * Lets the user choose video source, mode, audio source, zone and aspect-ratio setting for a
 * live-video element, and keeps one such element as a stored preference. The selector fills its
 * popups from the device and zone lists, writes the user's choices into the element it shares with
 * its owner, then emits elementChanged. The shared controller answers that signal from its own
 * selector by checking the video device and saving. The same panel also edits a cue's element,
 * grouping changes in the cue's undo manager, and can sit in a sheet whose Add button hands the
 * element to a delegate.
 */
#include "TSLiveVideoController.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

#include "TSLiveVideoCue.h"
#include "TSLiveVideoElement.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSUndoManager.h"
#include "TSXMLDocument.h"
#include "TSXMLSerializing.h"
#include "TSZoneController.h"
#include "mxAVCaptureDevice.h"
#include "mxCaptureDevice.h"

Q_LOGGING_CATEGORY(lcLiveVideo, "render.livevideo")

namespace {

using TSLocalized::L;

// The zone popup's item kinds.
enum ZoneItem { DefaultZone = 1, Zone = 2, EditZones = 3 };
// Qt::UserRole already holds the zone's UUID, which addItem() puts there, so the kind needs a role
// of its own.
constexpr int kindRole = Qt::UserRole + 1;

QString text(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// ---- TSLiveVideoSelector

TSLiveVideoSelector::TSLiveVideoSelector(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("liveVideoSelector"));
    auto* form = new QFormLayout(this);
    m_video = new QComboBox(this);
    m_video->setObjectName(QStringLiteral("videoSourcePopup"));
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("videoFormatPopup"));
    m_audio = new QComboBox(this);
    m_audio->setObjectName(QStringLiteral("audioSourcePopup"));
    m_zone = new QComboBox(this);
    m_zone->setObjectName(QStringLiteral("zonePopup"));
    m_aspect = new QCheckBox(L("TS_PRESERVE_ASPECT_RATIO", "Preserve aspect ratio"), this);
    m_aspect->setObjectName(QStringLiteral("aspectRatioCheckbox"));
    m_modeLabel = new QLabel(L("TS_VIDEO_MODE", "Mode:"), this);
    m_modeLabel->setObjectName(QStringLiteral("modeLabel"));
    form->addRow(L("TS_VIDEO_SOURCE", "Video source:"), m_video);
    form->addRow(m_modeLabel, m_format);
    form->addRow(L("TS_AUDIO_SOURCE", "Audio source:"), m_audio);
    form->addRow(L("TS_ZONE", "Zone:"), m_zone);
    form->addRow(QString(), m_aspect);
    // activated and clicked fire for the user's actions, not for setCurrentIndex() or
    // setChecked(), so filling the controls does not come back through these slots.
    connect(m_video, qOverload<int>(&QComboBox::activated), this, [this] { selectVideoDevice(); });
    connect(m_format, qOverload<int>(&QComboBox::activated), this, [this] { updateLiveVideoSettings(); });
    connect(m_audio, qOverload<int>(&QComboBox::activated), this, [this] { updateLiveVideoSettings(); });
    connect(m_aspect, &QCheckBox::clicked, this, [this] { updateLiveVideoSettings(); });
    connect(m_zone, qOverload<int>(&QComboBox::activated), this, [this](int index) { selectZoneTargetAction(index); });
    updateUI();
    m_isScoreboard = true;
}

// Once openDeviceSelector() has run, the panel is a child of the sheet, and deleting the sheet
// from here would destroy the panel twice. A sheet made by window() alone has no such tie and
// would be left over.
TSLiveVideoSelector::~TSLiveVideoSelector()
{
    // A sheet that does not hold the panel goes with it.
    if (m_window && !m_window->isAncestorOf(this))
        delete m_window;
}

void TSLiveVideoSelector::registerAsCueEditor()
{
    TSLiveVideoCue::setInputControllerFactory([](const std::shared_ptr<TSLiveVideoCue>& cue) -> QWidget* {
        auto* selector = new TSLiveVideoSelector;
        selector->setRepresentedObject(cue);
        return selector;
    });
}

void TSLiveVideoSelector::setLiveVideoElement(const std::shared_ptr<TSLiveVideoElement>& element)
{
    m_element = element;
    updateUI();
}

void TSLiveVideoSelector::setRepresentedObject(const std::shared_ptr<TSLiveVideoCue>& cue)
{
    // With a null cue the selector keeps its current element and goes on editing it, but without
    // an undo manager to group the changes.
    m_representedObject = cue;
    if (!cue)
        return;
    if (!cue->element())
        cue->setElement(std::make_shared<TSLiveVideoElement>());
    setLiveVideoElement(cue->element());
}

namespace {
// The window a sheet of the panel goes over: the active one, unless that is
// the panel itself or its sheet.
QWidget* sheetHost(const QWidget* panel, const QWidget* sheet)
{
    // A panel not yet in its sheet can itself be the active window, and later so can the sheet;
    // neither may become the sheet's parent. With no active window the result is null.
    QWidget* active = QApplication::activeWindow();
    return active == panel || (sheet && active == sheet) ? nullptr : active;
}
} // namespace

QDialog* TSLiveVideoSelector::window()
{
    if (!m_window) {
        auto* sheet = new QDialog(sheetHost(this, nullptr), Qt::Sheet);
        sheet->setObjectName(QStringLiteral("liveVideoDeviceSheet"));
        sheet->setWindowModality(Qt::WindowModal);
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* bar = new QWidget(sheet);
        bar->setFixedHeight(sheetBarHeight);
        auto* buttons = new QHBoxLayout(bar);
        buttons->addStretch(1);
        auto* cancel = new QPushButton(L("TS_CANCEL", "Cancel"), bar);
        cancel->setObjectName(QStringLiteral("closeSheetButton"));
        auto* add = new QPushButton(L("TS_ADD", "Add"), bar);
        add->setObjectName(QStringLiteral("addNewDeviceButton"));
        add->setDefault(true);
        buttons->addWidget(cancel);
        buttons->addWidget(add);
        column->addWidget(bar);
        // closeSheet() hides the sheet without emitting rejected. Escape goes the other way:
        // QDialog hides itself first and then emits rejected, so closeSheet() finds nothing left
        // to hide.
        connect(cancel, &QPushButton::clicked, this, [this] { closeSheet(); });
        connect(add, &QPushButton::clicked, this, [this] { addNewDevice(); });
        // Escape or the window's close box: as cancel.
        connect(sheet, &QDialog::rejected, this, [this] { closeSheet(); });
        m_window = sheet;
    }
    return static_cast<QDialog*>(m_window.data());
}

void TSLiveVideoSelector::openDeviceSelector()
{
    QDialog* sheet = window();
    // The active window may differ from last time. The flags are passed again because setParent()
    // with a parent alone would clear them and turn the sheet into an embedded child widget.
    if (QWidget* host = sheetHost(this, sheet); host && sheet->parentWidget() != host)
        sheet->setParent(host, sheet->windowFlags());
    // Under the bar, as tall as the panel, across the whole width.
    if (parentWidget() != sheet) {
        // Later openings find the panel already in the sheet and skip this. setParent() hides a
        // widget, so the show() below is needed.
        setParent(sheet);
        static_cast<QVBoxLayout*>(sheet->layout())->addWidget(this);
    }
    show();
    updateUI();
    // Taken after updateUI(), since that call shows or hides the mode row. A panel that asks for
    // 200 pixels gives a sheet of 38 + 200 = 238.
    sheet->setFixedHeight(sheetBarHeight + sizeHint().height());
    sheet->open();
}

void TSLiveVideoSelector::addNewDevice()
{
    if (m_delegate)
        m_delegate->addLiveVideoElement(m_element);
    closeSheet();
}

void TSLiveVideoSelector::closeSheet()
{
    if (m_window && m_window->isVisible())
        m_window->hide();
}

void TSLiveVideoSelector::closePopUp()
{
    // The qualified call avoids this class's own window(), which would build a sheet, and finds
    // the top-level window around the panel, possibly the panel itself.
    if (QWidget* shown = QWidget::window())
        shown->hide();
}

std::shared_ptr<mxCaptureDevice> TSLiveVideoSelector::selectedVideoSource() const
{
    // With nothing selected currentData() is invalid and toInt() gives 0, which would pass for the
    // first device; hence the test of currentIndex(). The row for no video source carries -1 and
    // is caught by index < 0.
    const int index = m_video->currentData().toInt();
    if (m_video->currentIndex() < 0 || index < 0 || size_t(index) >= m_videoSources.size())
        return nullptr;
    return m_videoSources[size_t(index)];
}

void TSLiveVideoSelector::updateUI()
{
    // While this is set, updateLiveVideoSettings() returns at once, so half-filled popups cannot
    // overwrite the element.
    m_filling = true;
    m_video->clear();
    m_videoSources = mxCaptureDevice::devicesWithMediaType(mxMediaTypeVideo);
    m_video->addItem(noVideoSourceTitle(), -1);
    m_video->insertSeparator(1);
    const QString wanted = m_element ? m_element->videoSourceID() : QString();
    // Row 0 is the title and row 1 the separator, so devices start at row 2 and 0 can mean "not
    // found". If the second device matches, selected becomes 3.
    int selected = 0;
    for (size_t i = 0; i < m_videoSources.size(); ++i) {
        m_video->addItem(text(m_videoSources[i]->localizedName()), int(i));
        if (!wanted.isEmpty() && text(m_videoSources[i]->uniqueID()) == wanted)
            selected = m_video->count() - 1;
    }
    // A stored source that is gone selects nothing.
    m_video->setCurrentIndex(wanted.isEmpty() ? 0 : (selected ? selected : -1));
    // The audio list and the format both ask selectedVideoSource(), so the video popup must have
    // its final row by now.
    updateAudioList();
    m_aspect->setChecked(m_element ? m_element->preserveAspectRatio() : true);
    updateVideoFormat();
    updateZoneMenuOptions();
    m_filling = false;
}

// Without a video source the popup is disabled, which updateLiveVideoSettings() reads as no audio.
// A stored audio source that is not listed leaves row 0 selected, unlike the video popup, which
// then selects nothing.
void TSLiveVideoSelector::updateAudioList()
{
    m_audio->clear();
    m_audio->addItem(noAudioSourceTitle(), -1);
    m_audio->insertSeparator(1);
    m_audio->setCurrentIndex(0);
    m_audioSources.clear();
    if (!selectedVideoSource()) {
        m_audio->setEnabled(false);
        return;
    }
    m_audioSources = mxCaptureDevice::devicesWithMediaType(mxMediaTypeAudio);
    const QString wanted = m_element ? m_element->audioSourceID() : QString();
    for (size_t i = 0; i < m_audioSources.size(); ++i) {
        m_audio->addItem(text(m_audioSources[i]->localizedName()), int(i));
        if (!wanted.isEmpty() && text(m_audioSources[i]->uniqueID()) == wanted)
            m_audio->setCurrentIndex(m_audio->count() - 1);
    }
    m_audio->setEnabled(true);
}

void TSLiveVideoSelector::updateVideoFormat()
{
    m_format->clear();
    const auto source = selectedVideoSource();
    if (source && source->getType() == mxCaptureDevice::DeckLink) {
        m_format->setVisible(true);
        m_modeLabel->setVisible(true);
        for (const std::string& name : source->videoFormats())
            m_format->addItem(text(name));
        // An index beyond the list leaves the first mode selected, as Qt did when that row was
        // added: with 7 stored and five modes, row 0 stays.
        const qint64 index = m_element ? m_element->videoFormatIndex() : 0;
        if (index >= 0 && index < m_format->count())
            m_format->setCurrentIndex(int(index));
        return;
    }
    m_format->addItem(noModeTitle());
    m_format->setCurrentIndex(0);
    m_format->setVisible(false);
    m_modeLabel->setVisible(false);
}

// With two zones, row 0 is Default, 1 a separator, 2 and 3 the zones, 4 a separator and 5 Edit
// Zones. A stored zone that is gone shows as Default; the element is not changed here.
void TSLiveVideoSelector::updateZoneMenuOptions()
{
    m_zone->clear();
    m_zone->addItem(L("TS_DEFAULT", "Default"));
    m_zone->setItemData(0, DefaultZone, kindRole);
    m_zone->insertSeparator(m_zone->count());
    const QString wanted = m_element ? m_element->zoneUUID() : QString();
    int selected = 0;
    for (const auto& zone : TSZoneController::sharedController().zones()) {
        if (!zone)
            continue;
        m_zone->addItem(zone->displayName(), zone->UUID());
        m_zone->setItemData(m_zone->count() - 1, Zone, kindRole);
        if (!wanted.isEmpty() && zone->UUID() == wanted)
            selected = m_zone->count() - 1;
    }
    m_zone->insertSeparator(m_zone->count());
    m_zone->addItem(L("TS_EDIT_ZONES", "Edit Zones\u2026"));
    m_zone->setItemData(m_zone->count() - 1, EditZones, kindRole);
    m_zone->setCurrentIndex(selected);
}

void TSLiveVideoSelector::selectVideoDevice()
{
    // The dependent popups are rebuilt first, because updateLiveVideoSettings() reads format and
    // audio from them. The element still holds the old choice here, so a listed audio source stays
    // selected when the video device changes.
    updateVideoFormat();
    updateAudioList();
    updateLiveVideoSettings();
}

void TSLiveVideoSelector::updateLiveVideoSettings()
{
    if (!m_element || m_filling)
        return;
    // The setters below form one undo group; without a cue there is no undo manager and they run
    // ungrouped.
    TSUndoManager* undo = m_representedObject ? m_representedObject->undoManager() : nullptr;
    if (undo)
        undo->beginUndoGrouping();
    const auto video = selectedVideoSource();
    m_element->setVideoSourceID(video ? text(video->uniqueID()) : QString());
    m_element->setVideoSourceModelID(video ? text(video->modelID()) : QString());
    m_element->setVideoSourceModelName(video ? text(video->localizedName()) : QString());
    m_element->setVideoFormatIndex(video && video->getType() == mxCaptureDevice::DeckLink ? std::max(0, m_format->currentIndex()) : 0);
    const int zoneIndex = m_zone->currentIndex();
    // The Edit Zones row matches neither kind and leaves the stored zone as it is.
    if (m_zone->itemData(zoneIndex, kindRole).toInt() == Zone)
        m_element->setZoneUUID(m_zone->itemData(zoneIndex).toString());
    else if (m_zone->itemData(zoneIndex, kindRole).toInt() == DefaultZone)
        m_element->setZoneUUID(QString());
    const int audioIndex = m_audio->currentData().toInt();
    if (m_audio->isEnabled() && audioIndex >= 0 && size_t(audioIndex) < m_audioSources.size()) {
        const auto& audio = m_audioSources[size_t(audioIndex)];
        m_element->setAudioSourceID(text(audio->uniqueID()));
        m_element->setAudioSourceModelID(text(audio->modelID()));
        m_element->setAudioSourceModelName(text(audio->localizedName()));
    } else {
        m_element->setAudioSourceID(QStringLiteral(""));
        m_element->setAudioSourceModelID(QStringLiteral(""));
        m_element->setAudioSourceModelName(QStringLiteral(""));
    }
    m_element->setPreserveAspectRatio(m_aspect->isChecked());
    if (undo)
        undo->endUndoGrouping();
    emit elementChanged();
}

void TSLiveVideoSelector::selectZoneTargetAction(int index)
{
    if (!m_element)
        return;
    switch (m_zone->itemData(index, kindRole).toInt()) {
    case Zone:
        m_element->setZoneUUID(m_zone->itemData(index).toString());
        break;
    case DefaultZone:
        m_element->setZoneUUID(QString());
        break;
    default:
        // The Edit Zones row is a command, not a choice: the element is not touched and no
        // elementChanged follows. The refill moves the popup back to the stored zone.
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSShowZoneEditorInterface"));
        updateZoneMenuOptions();
        return;
    }
    emit elementChanged();
    updateZoneMenuOptions();
}

// ---- TSLiveVideoController

TSLiveVideoController& TSLiveVideoController::sharedController()
{
    // Initialised once, at the first call. Nothing that loadData() runs may call
    // sharedController(), since re-entering the initialisation is undefined. If loading sets no
    // element, a new one is set here.
    static TSLiveVideoController* controller = [] {
        auto* made = new TSLiveVideoController; // lives for the process
        made->loadData();
        if (!made->m_element)
            made->setElement(std::make_shared<TSLiveVideoElement>());
        return made;
    }();
    return *controller;
}

TSLiveVideoController::TSLiveVideoController() = default;

QString TSLiveVideoController::dataPath() const
{
    if (m_dataPath.isEmpty())
        m_dataPath = dataPathForName(QStringLiteral("LiveVideoSettings"));
    return m_dataPath;
}

const TSXMLSerializing* TSLiveVideoController::dataObject() const { return m_element.get(); }

TSLiveVideoSelector* TSLiveVideoController::liveVideoSelector()
{
    if (!m_selector) {
        // The selector has no parent. m_selector is a QPointer, so if a window that took the
        // selector deletes it, the next call makes another.
        m_selector = new TSLiveVideoSelector;
        m_selector->setLiveVideoElement(m_element);
        connect(m_selector, &TSLiveVideoSelector::elementChanged, this, [this] {
            checkForValidSelection();
            saveData();
        });
    }
    return m_selector;
}

// A null element is replaced by a new one, so m_element is not null afterwards. Nothing is saved
// here: updateDataWithXMLDoc() comes through this method too and would write back what was just
// read.
void TSLiveVideoController::setElement(const std::shared_ptr<TSLiveVideoElement>& element)
{
    m_element = element ? element : std::make_shared<TSLiveVideoElement>();
    if (m_selector)
        m_selector->setLiveVideoElement(m_element);
    checkForValidSelection();
}

void TSLiveVideoController::checkForValidSelection()
{
    bool valid = false;
    if (m_element && !m_element->videoSourceID().isEmpty()) {
        // id keeps the UTF-8 bytes alive while the call uses the pointer from constData().
        const QByteArray id = m_element->videoSourceID().toUtf8();
        valid = mxCaptureDevice::deviceWithUniqueID(id.constData(), int(m_element->videoFormatIndex()))->isValid();
    }
    if (valid == m_isVideoDeviceSelected)
        return;
    m_isVideoDeviceSelected = valid;
    emit selectionChanged(valid);
}

TSLiveVideoController::Element TSLiveVideoController::liveVideoElement() const
{
    Element e;
    if (!m_element)
        return e;
    e.audioSourceID = m_element->audioSourceID();
    e.videoSourceID = m_element->videoSourceID();
    e.videoFormatIndex = int(m_element->videoFormatIndex());
    e.preserveAspectRatio = m_element->preserveAspectRatio();
    e.zoneUUID = m_element->zoneUUID();
    return e;
}

void TSLiveVideoController::setLiveVideoElement(const Element& values)
{
    // A new element replaces the old one instead of the old one being changed. The record has no
    // model IDs or model names, so those keep the new element's defaults until the selector writes
    // them.
    auto element = std::make_shared<TSLiveVideoElement>();
    element->setAudioSourceID(values.audioSourceID);
    element->setVideoSourceID(values.videoSourceID);
    element->setVideoFormatIndex(values.videoFormatIndex);
    element->setPreserveAspectRatio(values.preserveAspectRatio);
    element->setZoneUUID(values.zoneUUID.isNull() ? QStringLiteral("") : values.zoneUUID);
    setElement(element);
    saveData();
}

void TSLiveVideoController::createNewFile() { setElement(std::make_shared<TSLiveVideoElement>()); }

void TSLiveVideoController::setDefaultData() { setElement(std::make_shared<TSLiveVideoElement>()); }

void TSLiveVideoController::updateDataWithXMLDoc(const TSXMLDocument& document)
{
    try {
        // A null result and an exception both leave the current element in place; only the
        // exception is logged.
        if (auto read = TSLiveVideoElement::initWithTSXMLNode(document.rootElement()))
            setElement(read);
    } catch (const TSXMLException& exception) {
        qCWarning(lcLiveVideo, "live-video settings not read: %s", exception.what());
    }
}

#include "moc_TSLiveVideoController.cpp"
