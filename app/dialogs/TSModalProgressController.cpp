/*
 * Runs one application-modal progress dialog that is driven either by hand or by a bound
 * TSProgress. Setting the message, value or busy state by hand first drops the binding, so the two
 * sources do not overwrite each other. Widget changes go through onMain, which builds the dialog
 * on first use, while the binding is guarded by a mutex and numbered by a generation counter. Each
 * bind or unbind raises that counter, which makes updates still under way for an earlier binding
 * recognisable as stale.
 */
#include "TSModalProgressController.h"

#include <QDialog>
#include <algorithm>
#include <cmath>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "TSMainThread.h"
#include "TSProgress.h"

namespace {
constexpr int BarSteps = 10000;
}

TSModalProgressController* TSModalProgressController::sharedModalController()
{
    static std::mutex mutex;
    static TSModalProgressController* shared = nullptr;
    std::lock_guard lock(mutex);
    if (!shared)
        shared = new TSModalProgressController;
    return shared;
}

TSModalProgressController::TSModalProgressController() = default;
TSModalProgressController::~TSModalProgressController() = default;

// The dialog is built once, on first need. The accessors call this directly on their caller's
// thread, and Qt widgets belong to the GUI thread, so they must be used from there.
void TSModalProgressController::ensureViews()
{
    if (m_sheet)
        return;
    m_sheet = std::make_unique<QDialog>();
    m_sheet->setObjectName(QStringLiteral("TSModalProgress"));
    m_sheet->setWindowModality(Qt::ApplicationModal);
    m_sheet->setWindowFlag(Qt::WindowCloseButtonHint, false);
    m_progText = new QLabel(m_sheet.get());
    m_progText->setObjectName(QStringLiteral("progText"));
    m_progText->setMinimumWidth(340);
    m_progInd = new QProgressBar(m_sheet.get());
    m_progInd->setObjectName(QStringLiteral("progInd"));
    m_progInd->setRange(0, BarSteps);
    m_progInd->setValue(0);
    m_progInd->setTextVisible(false);
    m_cancelBut = new QPushButton(QStringLiteral("Cancel"), m_sheet.get());
    m_cancelBut->setObjectName(QStringLiteral("cancelBut"));
    // Buttons in a QDialog are auto-default, so without this the Return key could trigger Cancel.
    m_cancelBut->setAutoDefault(false);
    connect(m_cancelBut, &QPushButton::clicked, this, [this] { cancelSession(); });
    auto* row = new QHBoxLayout;
    row->addWidget(m_progInd, 1);
    row->addWidget(m_cancelBut);
    auto* layout = new QVBoxLayout(m_sheet.get());
    layout->addWidget(m_progText);
    layout->addLayout(row);
    m_sheet->hide();
}

// Work passed in may use the widget pointers without checks, because ensureViews has run before it
// on the main thread.
void TSModalProgressController::onMain(std::function<void()> work)
{
    TSMainThread::runOnMain([this, work = std::move(work)] {
        ensureViews();
        work();
    });
}

QDialog* TSModalProgressController::sheet()
{
    ensureViews();
    return m_sheet.get();
}

QPushButton* TSModalProgressController::cancelButton()
{
    ensureViews();
    return m_cancelBut;
}

QProgressBar* TSModalProgressController::progressIndicator()
{
    ensureViews();
    return m_progInd;
}

QLabel* TSModalProgressController::messageField()
{
    ensureViews();
    return m_progText;
}

double TSModalProgressController::progressValue()
{
    ensureViews();
    // A busy bar has the range 0..0 and no meaningful position, so it reports 0.0; otherwise a bar
    // value of 2500 reads as 0.25.
    if (m_progInd->maximum() == 0)
        return 0.0;
    return double(m_progInd->value()) / BarSteps;
}

bool TSModalProgressController::isIndeterminate()
{
    ensureViews();
    return m_progInd->maximum() == 0;
}

void TSModalProgressController::applyIndeterminate(bool indeterminate)
{
    // A range of 0..0 is Qt's busy bar.
    if (indeterminate)
        m_progInd->setRange(0, 0);
    else if (m_progInd->maximum() == 0)
        m_progInd->setRange(0, BarSteps);
}

void TSModalProgressController::beginSession()
{
    m_cancel = false;
    onMain([this] {
        m_cancelBut->show();
        applyIndeterminate(false);
        m_progInd->setValue(0);
        m_progText->clear();
        // The size is settled before the frame is centred, since centring depends on it.
        m_sheet->adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = m_sheet->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_sheet->move(frame.topLeft());
        }
        m_sheet->show();
        m_sheet->raise();
        m_sheet->activateWindow();
    });
    // Binding follows the reset above so that the zero and the empty text do not wipe out what the
    // progress reports.
    if (auto current = TSProgress::currentProgress())
        bindToProgress(current);
}

void TSModalProgressController::endSession()
{
    onMain([this] { m_sheet->hide(); });
    if (auto current = TSProgress::currentProgress())
        unbindFromProgress(current);
}

void TSModalProgressController::cancelSession()
{
    // The progress is cancelled while still bound, because endSession may drop the binding.
    // boundProgress has released the mutex by now, so callbacks set off by the cancel can take it.
    if (auto bound = boundProgress())
        bound->cancel();
    m_cancel = true;
    endSession();
}

void TSModalProgressController::setTitle(const QString& title)
{
    onMain([this, title] { m_sheet->setWindowTitle(title); });
}

void TSModalProgressController::setMessage(const QString& message)
{
    detachProgress();
    onMain([this, message] { m_progText->setText(message); });
}

void TSModalProgressController::setIndeterminate(bool indeterminate)
{
    detachProgress();
    onMain([this, indeterminate] { applyIndeterminate(indeterminate); });
}

void TSModalProgressController::setProgress(double progress)
{
    detachProgress();
    onMain([this, progress] {
        applyIndeterminate(false);
        // Out-of-range input is clamped: 0.25 becomes 2500 and 1.7 becomes 10000.
        m_progInd->setValue(int(std::lround(std::clamp(progress, 0.0, 1.0) * BarSteps)));
    });
}

std::shared_ptr<TSProgress> TSModalProgressController::boundProgress() const
{
    std::lock_guard lock(m_bindingMutex);
    return m_boundProgress.lock();
}

// Replaces an earlier binding; null or the progress already bound changes nothing. Only a weak
// reference is kept, so the binding does not keep the progress alive.
void TSModalProgressController::bindToProgress(const std::shared_ptr<TSProgress>& progress)
{
    if (!progress)
        return;
    quint64 generation;
    {
        std::lock_guard lock(m_bindingMutex);
        auto bound = m_boundProgress.lock();
        if (bound == progress)
            return;
        if (bound)
            bound->removeObserver(m_observer);
        m_boundProgress = progress;
        generation = ++m_generation;
        m_observer = 0;
    }
    // The mutex is not held here because the callback, progressChanged, locks it too.
    const int observer = progress->addObserver([this, generation] { progressChanged(generation); }, true);
    std::lock_guard lock(m_bindingMutex);
    // Another bind or unbind may have run while the mutex was free. If this call took generation 5
    // and an unbind has since made it 6, the new observer id is not stored but removed at once.
    if (m_generation == generation)
        m_observer = observer;
    else
        progress->removeObserver(observer);
}

void TSModalProgressController::unbindFromProgress(const std::shared_ptr<TSProgress>& progress)
{
    std::lock_guard lock(m_bindingMutex);
    // A progress other than the bound one is ignored, so a late unbind cannot break a newer
    // binding.
    if (!progress || m_boundProgress.lock() != progress)
        return;
    progress->removeObserver(m_observer);
    m_observer = 0;
    m_boundProgress.reset();
    // Updates already queued for the main thread carry the old number and are dropped there.
    ++m_generation;
}

// The lock is released between the two calls, but unbindFromProgress compares again, so a
// different progress bound in between stays bound.
void TSModalProgressController::detachProgress()
{
    if (auto bound = boundProgress())
        unbindFromProgress(bound);
}

void TSModalProgressController::progressChanged(quint64 generation)
{
    std::shared_ptr<TSProgress> progress;
    {
        std::lock_guard lock(m_bindingMutex);
        if (generation != m_generation)
            return;
        progress = m_boundProgress.lock();
    }
    if (!progress)
        return;
    // The values are read on the notifying thread and copied into the queued work. A finished
    // progress shows a full bar whatever its fraction says.
    const bool indeterminate = progress->isIndeterminate();
    const double value = progress->isFinished() ? 1.0 : progress->fractionCompleted();
    const QString description = progress->localizedDescription();
    onMain([this, generation, indeterminate, value, description] {
        {
            // A change queued before the progress was let go is dropped.
            std::lock_guard lock(m_bindingMutex);
            if (generation != m_generation)
                return;
        }
        applyIndeterminate(indeterminate);
        if (!indeterminate)
            m_progInd->setValue(int(std::lround(std::clamp(value, 0.0, 1.0) * BarSteps)));
        m_progText->setText(description);
    });
}

#include "moc_TSModalProgressController.cpp"
