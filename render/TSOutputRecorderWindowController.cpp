/*
 * Lets the user choose a movie file, codec, frame size and rate, then starts and stops a recording
 * of the output through the shared TSRendererHelper. A press of the record button sets
 * m_isRecording to the wanted state and calls toggleRecording, which reads the controls, starts or
 * stops the helper and passes the real outcome to setIsRecording. That method brings the button,
 * the elapsed-time timer and the reveal button in line. Folder, last chosen file and list choices
 * are kept in the user defaults and read back when the window is built or shown. Messages share
 * one label: ordinary ones fade out, failures stay.
 */
#include "TSOutputRecorderWindowController.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>

#include "TSDateUtilities.h"
#include "TSDisplaySettingsController.h"
#include "TSFileDialogs.h"
#include "TSFileUtilities.h"
#include "TSLocalizedString.h"
#include "TSRendererHelper.h"
#include "TSUserDefaults.h"
#include <QScreen>

using TSDefaults::defaults;

namespace {

using TSLocalized::L;

const char* const kDirectoryKey = "TSOutputRecordingTargetDirectory";
const char* const kLastFileKey = "TSLastRecordedFilePath";
// This key and the two below hold row numbers, not titles, so reordering or inserting rows in
// sizeArray, namesOfAvailableCodecs or frameRates changes what an already stored choice means.
const char* const kSizeKey = "TSRecordingSizeSelection";
const char* const kCodecKey = "TSRecordingCodecSelection";
const char* const kRateKey = "TSRecordingFrameRateSelection";

} // namespace

// A dialog: the window system keeps it in front of the window it is made transient for.
TSOutputRecorderWindowController::TSOutputRecorderWindowController(QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("outputRecorderWindow"));
    setWindowTitle(L("TS_OUTPUT_RECORDER", "Output Recorder"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* pathRow = new QHBoxLayout;
    m_pathField = new QLineEdit(this);
    m_pathField->setObjectName(QStringLiteral("pathField"));
    m_pathButton = new QPushButton(L("TS_CHOOSE", "Choose\u2026"), this);
    m_pathButton->setObjectName(QStringLiteral("pathButton"));
    m_revealButton = new QPushButton(L("TS_SHOW_FILE", "Show"), this);
    m_revealButton->setObjectName(QStringLiteral("viewInFinder"));
    pathRow->addWidget(m_pathField, 1);
    pathRow->addWidget(m_pathButton);
    pathRow->addWidget(m_revealButton);
    form->addRow(L("TS_RECORD_FILE", "File:"), pathRow);
    m_codecs = new QComboBox(this);
    m_codecs->setObjectName(QStringLiteral("codecsList"));
    m_sizes = new QComboBox(this);
    m_sizes->setObjectName(QStringLiteral("sizeList"));
    m_rates = new QComboBox(this);
    m_rates->setObjectName(QStringLiteral("frameRatesList"));
    form->addRow(L("TS_CODEC", "Codec:"), m_codecs);
    form->addRow(L("TS_FRAME_SIZE", "Size:"), m_sizes);
    form->addRow(L("TS_FRAME_RATE", "Frame rate:"), m_rates);
    auto* bottom = new QHBoxLayout;
    m_record = new QPushButton(L("TS_RECORD", "Record"), this);
    m_record->setObjectName(QStringLiteral("recordButton"));
    m_record->setCheckable(true);
    m_elapsed = new QLabel(QStringLiteral("00:00"), this);
    m_elapsed->setObjectName(QStringLiteral("elapsedTime"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    // The label starts fully transparent. setStatusMessage and showFailure cast the label's
    // graphics effect to this type without a check, so it must stay installed for the life of the
    // window.
    auto* opacity = new QGraphicsOpacityEffect(m_status);
    opacity->setOpacity(0);
    m_status->setGraphicsEffect(opacity);
    bottom->addWidget(m_record);
    bottom->addWidget(m_elapsed);
    bottom->addWidget(m_status, 1);
    layout->addLayout(bottom);

    // A checkable button has already flipped when clicked arrives, so checked is the state the
    // user wants. The setChecked call in setIsRecording does not emit clicked, so correcting the
    // button after a refused start does not come back here.
    connect(m_record, &QPushButton::clicked, this, [this](bool checked) {
        m_isRecording = checked;
        toggleRecording();
    });
    connect(m_pathButton, &QPushButton::clicked, this, [this] { selectOutputFileLocation(); });
    connect(m_revealButton, &QPushButton::clicked, this, [this] { viewInFinder(); });
    // Also runs when code sets the text, as toggleRecording does when it picks another file name.
    // m_isRecording is already true by then, so the record button stays enabled and the status is
    // left alone.
    connect(m_pathField, &QLineEdit::textChanged, this, [this] {
        if (m_failureShown && !m_isRecording)
            setStatusMessage(QString());
        m_record->setEnabled(canRecord() || m_isRecording);
        m_revealButton->setEnabled(hasFileToOpen());
        emit stateChanged();
    });
    // Uses activated, which is sent for a choice made by the user and not for setCurrentIndex, so
    // refilling the lists in rebuildMenus does not write to the defaults. A failure message is
    // cleared too, as it may not apply to the new choice.
    auto remember = [this](QComboBox* list, const char* key) {
        connect(list, qOverload<int>(&QComboBox::activated), list, [this, key](int index) {
            defaults().setInteger(index, QString::fromLatin1(key));
            if (m_failureShown)
                setStatusMessage(QString());
        });
    };
    remember(m_codecs, kCodecKey);
    remember(m_sizes, kSizeKey);
    remember(m_rates, kRateKey);

    // The target folder: the stored one with the last file, else Documents.
    const QString stored = defaults().stringForKey(QString::fromLatin1(kDirectoryKey));
    if (!stored.isEmpty()) {
        m_directory = stored;
        const QString last = defaults().stringForKey(QString::fromLatin1(kLastFileKey));
        if (!last.isEmpty())
            m_pathField->setText(last);
    } else {
        m_directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    // Needed even though the text handler does the same: with no stored file the text never
    // changes and the handler does not run.
    m_record->setEnabled(canRecord());
    m_revealButton->setEnabled(hasFileToOpen());
    rebuildMenus();
    resize(520, 200);
    // Centres the window in the part of the screen free of panels and docks. With a free area of
    // 1920 x 1040 at the origin and a window of 520 x 200, the centres are (959, 519) and (259,
    // 99), so it moves to (700, 420).
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

// A plain QWidget does not close on Escape as a QDialog does, even with the dialog window flag.
// Escape with a modifier goes on to the base class.
void TSOutputRecorderWindowController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The helper is shared and outlives this window, so a recording still running has to be stopped
// here.
TSOutputRecorderWindowController::~TSOutputRecorderWindowController()
{
    if (m_isRecording)
        TSRendererHelper::instance()->recorderStop();
}

void TSOutputRecorderWindowController::showWindow()
{
    // Refilling keeps the user's choices, because each one is stored as soon as it is made.
    rebuildMenus();
    show();
    raise();
    activateWindow();
}

// Fills the three lists and selects the stored rows; a row outside the list falls back to the
// first. A stored codec row of 4, for example, is valid while H.264 is listed, but with just the
// four ProRes entries the test 4 < 4 fails and row 0 is selected.
void TSOutputRecorderWindowController::rebuildMenus()
{
    auto fill = [](QComboBox* list, const QStringList& titles, const char* key) {
        list->clear();
        list->addItems(titles);
        const qint64 index = defaults().integerForKey(QString::fromLatin1(key));
        list->setCurrentIndex(index >= 0 && index < list->count() ? int(index) : 0);
    };
    fill(m_sizes, sizeArray(), kSizeKey);
    m_codecs->clear();
    const QStringList names = namesOfAvailableCodecs(true);
    const QStringList tips = descriptionOfAvailableCodecs();
    for (int i = 0; i < names.size(); ++i) {
        m_codecs->addItem(names[i]);
        // value(i) gives an empty tip instead of failing if there are fewer descriptions than
        // names.
        m_codecs->setItemData(i, tips.value(i), Qt::ToolTipRole);
    }
    const qint64 codec = defaults().integerForKey(QString::fromLatin1(kCodecKey));
    m_codecs->setCurrentIndex(codec >= 0 && codec < m_codecs->count() ? int(codec) : 0);
    fill(m_rates, frameRates(), kRateKey);
}

QStringList TSOutputRecorderWindowController::namesOfAvailableCodecs() const
{
    return {QStringLiteral("ProRes 422 HQ"), QStringLiteral("ProRes 422"), QStringLiteral("ProRes 422 LT"),
            QStringLiteral("ProRes 422 Proxy")};
}

// The row of a name is the codec number toggleRecording passes to recorderCreate, so the order
// matters. H.264 goes last, as row 4, so that the ProRes rows stay 0 to 3 whether it is present or
// not.
QStringList TSOutputRecorderWindowController::namesOfAvailableCodecs(bool withH264)
{
    QStringList names = namesOfAvailableCodecs();
    if (!withH264)
        return names;
    // The encoder query is made once per window and its answer kept, since the menus are rebuilt
    // at every showWindow.
    if (!m_h264Checked) {
        m_h264Checked = true;
        m_h264Present = TSRendererHelper::instance()->recorderHasH264HardwareEncoder() != 0;
    }
    if (m_h264Present)
        names.append(QStringLiteral("H.264"));
    return names;
}

// Must keep the order of the codec names, because rebuildMenus pairs them by row. The H.264 text
// is always included and simply goes unused when that codec is not listed.
QStringList TSOutputRecorderWindowController::descriptionOfAvailableCodecs() const
{
    return {L("TS_PRORES422HQ_DESC", "Highest quality ProRes 4:2:2, for finishing."),
            L("TS_PRORES422_DESC", "High quality ProRes 4:2:2."),
            L("TS_PRORES422LT_DESC", "Smaller ProRes 4:2:2 files."),
            L("TS_PRORES422PROXY_DESC", "ProRes 4:2:2 for offline editing."),
            L("TS_H264_DESC", "H.264: small files for delivery.")};
}

QStringList TSOutputRecorderWindowController::sizeArray()
{
    return {QStringLiteral("1920 X 1080"), QStringLiteral("1280 X 720"), QStringLiteral("720 X 640"),
            QStringLiteral("720 X 480"), QStringLiteral("User Screen Size")};
}

QStringList TSOutputRecorderWindowController::frameRates()
{
    return {QStringLiteral("23.98"), QStringLiteral("24"), QStringLiteral("25"), QStringLiteral("29.97"),
            QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("59.94"), QStringLiteral("60")};
}

// Titles are matched letter for letter with sizeArray, so the two must change together; this also
// means the titles cannot be translated. Any other title, "User Screen Size" included, gives the
// output size set at the time of the call.
QSizeF TSOutputRecorderWindowController::frameSizeForTitle(const QString& title)
{
    if (title == QLatin1String("1920 X 1080"))
        return QSizeF(1920, 1080);
    if (title == QLatin1String("1280 X 720"))
        return QSizeF(1280, 720);
    if (title == QLatin1String("720 X 640"))
        return QSizeF(720, 640);
    if (title == QLatin1String("720 X 480"))
        return QSizeF(720, 480);
    return QSizeF(TSDisplaySettingsController::sharedController().outputSize());
}

double TSOutputRecorderWindowController::baseFrameRate() const { return TSRendererHelper::instance()->recorderBaseFrameRate(); }

QString TSOutputRecorderWindowController::fileName() const { return QFileInfo(m_pathField->text()).fileName(); }
bool TSOutputRecorderWindowController::hasFileToOpen() const
{
    return !m_pathField->text().isEmpty() && QFileInfo::exists(m_pathField->text());
}
bool TSOutputRecorderWindowController::canRecord() const { return !m_pathField->text().isEmpty(); }

// The record and reveal buttons are left out on purpose: the user must be able to stop a running
// recording and to show its file.
QList<QWidget*> TSOutputRecorderWindowController::controlsToDisableWhileRecording() const
{
    return {m_pathField, m_pathButton, m_codecs, m_sizes, m_rates};
}

void TSOutputRecorderWindowController::disableControls()
{
    for (QWidget* w : controlsToDisableWhileRecording())
        w->setEnabled(false);
}

void TSOutputRecorderWindowController::enableControls()
{
    for (QWidget* w : controlsToDisableWhileRecording())
        w->setEnabled(true);
}

// Expects m_isRecording to hold the wanted state, not the current one: false stops, true tries to
// start. Each path ends with setIsRecording, which makes the state match what happened, followed
// by stateChanged.
void TSOutputRecorderWindowController::toggleRecording()
{
    TSRendererHelper* helper = TSRendererHelper::instance();
    if (!m_isRecording) {
        helper->recorderStop();
        enableControls();
        setStatusMessage(L("TS_STOP_RECORDING", "Stop recording"));
        setIsRecording(false);
        emit stateChanged();
        return;
    }
    QString path = m_pathField->text();
    if (path.isEmpty()) {
        setStatusMessage(L("TS_NO_OUTPUT_FILE", "No output file specified"));
        setIsRecording(false);
        emit stateChanged();
        return;
    }
    if (QFileInfo::exists(path)) {
        // Never overwritten: the next free name beside it.
        const QString folder = QFileInfo(path).absolutePath();
        const QString name = UniqueFileNameInDirectory(FileNameWithoutCounterSuffix(QFileInfo(path).fileName()), folder);
        path = QDir(folder).filePath(name);
        // The field takes the new name so that the reveal button and fileName refer to the file
        // really being written.
        m_pathField->setText(path);
    }
    // Stays -1 when the path is still taken and recorderCreate is skipped, so that case ends in
    // the same failure branch as a refused start.
    int result = -1;
    TSError error;
    if (!QFileInfo::exists(path)) {
        // The controls are locked before their values are read and stay locked while recording;
        // the failure branch unlocks them again.
        disableControls();
        const int codec = m_codecs->currentIndex();
        const QSizeF size = frameSizeForTitle(m_sizes->currentText());
        // In double precision: "29.97" read as a float is 29.9699993.
        m_fps = m_rates->currentText().toDouble();
        result = helper->recorderCreate(path, codec, size, m_fps, &error);
    }
    // A path still taken, like a refused start, records nothing.
    if (result == 0) {
        helper->recorderStart();
        setStatusMessage(L("TS_RECORD_OUTPUT", "Record output"));
        setIsRecording(true);
    } else {
        enableControls();
        const QString unable = L("TS_UNABLE_TO_RECORD", "Unable to begin output recording");
        // When creation was skipped the error is still null, so the reason is written here. If no
        // reason can be found at all, the general sentence is shown alone, without a trailing
        // colon.
        const QString reason = error.isNull() ? tr("A file is still at %1.").arg(QDir::toNativeSeparators(path))
                                              : reasonForRecorderError(error, path);
        showFailure(reason.isEmpty() ? unable : unable + QStringLiteral(": ") + reason, error.localizedFailureReason());
        setIsRecording(false);
    }
    emit stateChanged();
}

// Puts the button, the reveal button and the timer in the given state. It does not start or stop
// the recorder itself; toggleRecording does that first.
void TSOutputRecorderWindowController::setIsRecording(bool recording)
{
    m_isRecording = recording;
    m_record->setChecked(recording);
    m_record->setText(recording ? L("TS_STOP", "Stop") : L("TS_RECORD", "Record"));
    m_record->setEnabled(recording || canRecord());
    // The recording's file can be shown once the recorder has made it (its
    // writer may close it a moment after the stop).
    m_revealButton->setEnabled(hasFileToOpen());
    if (!recording) {
        QPointer<QPushButton> reveal = m_revealButton;
        // Looks for the file again three times, up to three seconds later. Each check uses the
        // path in the field at that moment, and the timers are dropped if this window is destroyed
        // first.
        for (int ms : {250, 1000, 3000})
            QTimer::singleShot(ms, this, [this, reveal] {
                if (reveal)
                    reveal->setEnabled(hasFileToOpen());
            });
    }
    // The old timer goes in both directions, so a new start never leaves two running. After a stop
    // the label keeps the last time shown; it returns to 00:00 at the next start.
    if (m_recordTimer) {
        m_recordTimer->stop();
        m_recordTimer->deleteLater();
        m_recordTimer = nullptr;
    }
    if (!recording)
        return;
    m_startDate = QDateTime::currentDateTimeUtc();
    m_elapsed->setText(QStringLiteral("00:00"));
    m_recordTimer = new QTimer(this);
    m_recordTimer->setInterval(500);
    connect(m_recordTimer, &QTimer::timeout, this, [this] { updateElapsed(); });
    m_recordTimer->start();
}

void TSOutputRecorderWindowController::updateElapsed()
{
    const double seconds = double(m_startDate.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    // m_fps is the rate chosen at the last start; 30 stands in if it is zero or less.
    m_elapsed->setText(TimecodeString(false, seconds, m_fps > 0 ? m_fps : 30));
    m_revealButton->setEnabled(hasFileToOpen());
}

// An empty folder removes the stored key, so the next window built falls back to Documents.
void TSOutputRecorderWindowController::setDirectory(const QString& directory)
{
    m_directory = directory;
    if (directory.isEmpty())
        defaults().removeObjectForKey(QString::fromLatin1(kDirectoryKey));
    else
        defaults().setObject(directory, QString::fromLatin1(kDirectoryKey));
}

// Turns common POSIX error codes into a sentence naming the folder; EACCES for /Movies/a.mov on a
// Unix system gives "the folder /Movies cannot be written to." The domain is checked first because
// the same number means something else in another domain. Other errors return their own text,
// which may be empty, and the caller allows for that.
QString TSOutputRecorderWindowController::reasonForRecorderError(const TSError& error, const QString& path)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (error.domain() == QLatin1String("NSPOSIXErrorDomain")) {
        switch (error.code()) {
        case ENOENT:
        case ENOTDIR: return tr("the folder %1 does not exist.").arg(folder);
        case EACCES:
        case EPERM: return tr("the folder %1 cannot be written to.").arg(folder);
        case EROFS: return tr("the folder %1 is on a disk that cannot be written to.").arg(folder);
        case ENOSPC: return tr("the disk holding %1 is full.").arg(folder);
        case ENAMETOOLONG: return tr("the file's name or folder is too long.");
        default: break;
        }
    }
    return error.localizedFailureReason();
}

void TSOutputRecorderWindowController::showFailure(const QString& message, const QString& detail)
{
    // A fade still running from setStatusMessage would go on lowering the opacity and hide the
    // failure, so it is removed before the opacity is set.
    if (m_fade)
        delete m_fade.data();
    m_status->setText(message);
    m_status->setToolTip(detail);
    static_cast<QGraphicsOpacityEffect*>(m_status->graphicsEffect())->setOpacity(1);
    m_failureShown = true;
}

// Shows a message that fades out over three seconds and ends any failure display. An empty message
// serves to clear a failure. The previous fade is deleted first, or two animations would drive the
// same opacity.
void TSOutputRecorderWindowController::setStatusMessage(const QString& message)
{
    m_failureShown = false;
    m_status->setToolTip(QString());
    m_status->setText(message);
    auto* effect = static_cast<QGraphicsOpacityEffect*>(m_status->graphicsEffect());
    if (m_fade)
        delete m_fade.data();
    effect->setOpacity(1);
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(3000);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QString TSOutputRecorderWindowController::statusMessage() const { return m_status->text(); }

void TSOutputRecorderWindowController::selectOutputFileLocation()
{
    const QString proposed = UniqueFileNameInDirectory(L("TS_NEW_RECORDING", "New Recording") + QStringLiteral(".mov"), m_directory);
    QString chosen;
    // A replacement panel, when set, is used instead of the file dialog and its answer is taken as
    // it is, without the suffix step.
    if (m_savePanel) {
        chosen = m_savePanel(m_directory, proposed);
    } else {
        chosen = QFileDialog::getSaveFileName(this, L("TS_OUTPUT_RECORDER", "Output Recorder"),
                                              QDir(TSFileDialogs::existingDirectoryOr(m_directory)).filePath(proposed),
                                              QStringLiteral("Movies (*.mov)"));
        // The suffix is added, not swapped: "Take.avi" becomes "Take.avi.mov", while "Take.MOV" is
        // left alone.
        if (!chosen.isEmpty() && QFileInfo(chosen).suffix().compare(QLatin1String("mov"), Qt::CaseInsensitive) != 0)
            chosen += QStringLiteral(".mov");
    }
    // Cancelling leaves the folder, the field and the stored path unchanged.
    if (chosen.isEmpty())
        return;
    setDirectory(QFileInfo(chosen).absolutePath());
    m_pathField->setText(chosen);
    defaults().setObject(chosen, QString::fromLatin1(kLastFileKey));
}

// Checks the file again on the click, since it may have been moved or deleted after the button was
// enabled.
void TSOutputRecorderWindowController::viewInFinder()
{
    if (hasFileToOpen())
        RevealFileInFinder(m_pathField->text(), m_pathField->window());
}

#include "moc_TSOutputRecorderWindowController.cpp"
