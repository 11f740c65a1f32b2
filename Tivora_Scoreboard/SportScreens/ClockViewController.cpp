/*
 * Builds a clock panel's widgets on demand and wires them to a TSTimer in both directions. Changes
 * come in through follow(), whose handlers carry them to the main thread before a widget is
 * touched; presses go out through the virtual startStopClock() and resetClock(). The base panel
 * acts on the timer given to setClock(), while the game, time-out and auxiliary panels send
 * presses to their delegate and pick their timer through the virtual displayedClock(). Those
 * panels start following it in viewDidLoad(), so the delegate has to be set before the view loads.
 */
#include "ClockViewController.h"

#include <QFontMetrics>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TSDispatchQueue.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSTimer.h"

namespace {

using TSLocalized::L;

// Runs fn on the main thread while the panel lives: at once there, else queued.
void onMainWhileAlive(QObject* owner, std::function<void()> fn)
{
    if (TSMainThread::isMainThread()) {
        fn();
        return;
    }
    // The owner may be destroyed between queueing and running, so the guard is tested inside the
    // task rather than here.
    QPointer<QObject> alive(owner);
    TSDispatchQueue::main().async([alive, fn = std::move(fn)] {
        if (alive)
            fn();
    });
}

} // namespace

ClockViewController::ClockViewController(QObject* parent) : SportsPanelController(parent) {}

ClockViewController::~ClockViewController() = default;

void ClockViewController::setClock(const std::shared_ptr<TSTimer>& clock)
{
    // follow() drops the old bindings too, but it is not called for a null clock; this call is
    // what detaches the panel then.
    unfollow();
    m_clock = clock;
    if (clock)
        follow(clock);
}

void ClockViewController::setTitle(const QString& title)
{
    SportsPanelController::setTitle(title);
    // A null title leaves the label as it stands; an empty but non-null one clears it.
    if (!title.isNull())
        titleField()->setText(title);
}

QLabel* ClockViewController::titleField()
{
    // The label is created without a parent, and the layout in viewDidLoad() hands it to the view.
    // Once the view deletes it the QPointer reads null and the next call makes a new one; the
    // other getters work alike.
    if (!m_titleField) {
        m_titleField = new QLabel(title().isNull() ? L("TS_CLOCK") : title());
        m_titleField->setObjectName(QStringLiteral("titleField"));
        m_titleField->setAlignment(Qt::AlignCenter);
        m_titleField->setStyleSheet(QStringLiteral("color: white;"));
    }
    return m_titleField;
}

QLabel* ClockViewController::clockTimeField()
{
    if (!m_clockTimeField) {
        m_clockTimeField = new QLabel(QStringLiteral("0:00:00"));
        m_clockTimeField->setObjectName(QStringLiteral("clockTimeField"));
        m_clockTimeField->setAlignment(Qt::AlignCenter);
        m_clockTimeField->setFrameShape(QFrame::Panel);
        m_clockTimeField->setFrameShadow(QFrame::Sunken);
        m_clockTimeField->setAutoFillBackground(true);
        m_clockTimeField->setStyleSheet(QStringLiteral("color: white; background-color: #202020;"));
        QFont font = m_clockTimeField->font();
        font.setStyleHint(QFont::Monospace);
        font.setPointSize(28);
        font.setWeight(QFont::Light);
        m_clockTimeField->setFont(font);
        // Room for the widest time a clock shows (9:59:59, 59:59.9), so that
        // nothing moves as the time changes.
        const QFontMetrics metrics(font);
        // Both shapes are measured because the font decides which is wider. With an advance of 150
        // and a frame of 1 the minimum is 150 + 2 + 8 = 160; an advance of 80 gives 90, which is
        // raised to 100.
        const int widest = std::max(metrics.horizontalAdvance(QStringLiteral("8:88:88")),
                                    metrics.horizontalAdvance(QStringLiteral("88:88.8")));
        m_clockTimeField->setMinimumWidth(std::max(100, widest + 2 * m_clockTimeField->frameWidth() + 8));
        m_clockTimeField->setFixedHeight(42);
    }
    return m_clockTimeField;
}

QPushButton* ClockViewController::gameClockStartStopButton()
{
    if (!m_startStopButton) {
        m_startStopButton = new QPushButton(L("TS_START"));
        m_startStopButton->setObjectName(QStringLiteral("startStopButton"));
        m_startStopButton->setCheckable(true);
        m_startStopButton->setMinimumWidth(45);
        m_startStopButton->setFixedHeight(40);
        // Connected to clicked, not toggled: setRunningLook() changes the checked state from code,
        // and toggled would send that back as a press.
        connect(m_startStopButton, &QPushButton::clicked, this,
                [this] { startStopClock(m_startStopButton); });
    }
    return m_startStopButton;
}

QPushButton* ClockViewController::gameClockResetButton()
{
    if (!m_resetButton) {
        m_resetButton = new QPushButton(QIcon::fromTheme(QStringLiteral("view-refresh")), QString());
        m_resetButton->setObjectName(QStringLiteral("resetButton"));
        // An icon theme may lack this icon; the arrow character then keeps the button from being
        // blank.
        if (m_resetButton->icon().isNull())
            m_resetButton->setText(QStringLiteral("\u21BB"));
        m_resetButton->setMinimumWidth(30);
        m_resetButton->setFixedHeight(30);
        connect(m_resetButton, &QPushButton::clicked, this, [this] { resetClock(m_resetButton); });
    }
    return m_resetButton;
}

QWidget* ClockViewController::loadView() { return new QWidget; }

void ClockViewController::viewDidLoad()
{
    auto* column = new QVBoxLayout(view());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(titleField());
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(gameClockResetButton(), 0, Qt::AlignVCenter);
    row->addWidget(clockTimeField(), 1, Qt::AlignVCenter);
    row->addWidget(gameClockStartStopButton(), 0, Qt::AlignVCenter);
    column->addLayout(row);
    // Takes the spare height, so the title and the row stay at the top.
    column->addStretch(1);
}

void ClockViewController::follow(const std::shared_ptr<TSTimer>& timer)
{
    unfollow();
    if (!timer)
        return;
    // Held weakly so that the binding does not own the timer. The time is read when the task runs,
    // so a queued update shows the time of that moment, and nothing happens if the timer or the
    // field is gone.
    std::weak_ptr<TSTimer> weak = timer;
    QPointer<QLabel> field = clockTimeField();
    m_timeBinding = timer->observe(QStringLiteral("currentTime"), TSKeyValueObservingOption::Initial,
                                   [this, weak, field](const TSKeyValueChange&) {
                                       onMainWhileAlive(this, [weak, field] {
                                           if (const auto t = weak.lock(); t && field)
                                               field->setText(t->currentTime());
                                       });
                                   });
    // Timers post with themselves as object and their uuid in the user info.
    const QString uuid = timer->uuid();
    // Compares a copied uuid, so the two handlers below need no pointer to the timer. They
    // register with a null object, which leaves the choice of timer to this test.
    auto ofTimer = [uuid](const TSNotification& n) { return n.userInfo.value(TSTimerUUIDKey).toString() == uuid; };
    m_startToken = TSNotificationCenter::defaultCenter().addObserverForName(
        TSTimerEventStartNotification, nullptr, [this, ofTimer](const TSNotification& n) {
            if (ofTimer(n))
                clockDidStart();
        });
    m_stopToken = TSNotificationCenter::defaultCenter().addObserverForName(
        TSTimerEventStopNotification, nullptr, [this, ofTimer](const TSNotification& n) {
            if (ofTimer(n))
                clockDidStop();
        });
}

void ClockViewController::unfollow()
{
    // Leaves m_titleBinding alone: the toggle's title comes from the delegate and not from the
    // followed timer.
    m_timeBinding.invalidate();
    m_startToken.invalidate();
    m_stopToken.invalidate();
}

void ClockViewController::setRunningLook(bool running)
{
    QPushButton* button = gameClockStartStopButton();
    button->setText(running ? L("TS_STOP") : L("TS_START"));
    button->setChecked(running);
}

void ClockViewController::clockDidStart()
{
    // Queued even when already on the main thread, unlike onMainWhileAlive(), so the button
    // changes only after the caller has gone on.
    QPointer<ClockViewController> self(this);
    TSDispatchQueue::main().async([self] {
        if (self)
            self->setRunningLook(true);
    });
}

void ClockViewController::clockDidStop()
{
    QPointer<ClockViewController> self(this);
    TSDispatchQueue::main().async([self] {
        if (self)
            self->setRunningLook(false);
    });
}

void ClockViewController::startStopClock(QPushButton* sender)
{
    const auto timer = clock();
    if (!timer)
        return;
    // Tested before the scheduled end, so a timer that is past its end but still running can be
    // stopped.
    if (timer->isRunning()) {
        timer->stop();
    } else if (timer->hasReachedScheduledEnd()) {
        // The click has already flipped the checkable button. Nothing starts here, so no start or
        // stop notification would set it back.
        if (sender)
            sender->setChecked(false);
    } else {
        timer->start();
    }
}

void ClockViewController::resetClock(QPushButton*)
{
    if (const auto timer = clock())
        timer->reset();
}

void ClockViewController::updateClockCurrentTime()
{
    if (const auto timer = clock())
        timer->setCurrentTimeFrom(clockTimeField()->text());
}

const TSObject* ClockViewController::observable(GameViewControllerDelegate* delegate)
{
    // A cross-cast at run time: null for a null delegate and for one that is not also a TSObject,
    // in which case bindToggleTitle() binds nothing.
    return dynamic_cast<const TSObject*>(delegate);
}

void ClockViewController::bindToggleTitle(GameViewControllerDelegate* delegate, const QString& key)
{
    const TSObject* object = observable(delegate);
    if (!object)
        return;
    QPointer<QPushButton> button = gameClockStartStopButton();
    // The string is read on the thread that reports the change, and only setText() moves to the
    // main thread. The object is captured as a plain pointer, so the delegate must outlive this
    // binding.
    m_titleBinding = object->observe(key, TSKeyValueObservingOption::Initial,
                                     [this, object, key, button](const TSKeyValueChange&) {
                                         const QString text = object->valueForKey(key).toString();
                                         onMainWhileAlive(this, [text, button] {
                                             if (button)
                                                 button->setText(text);
                                         });
                                     });
}

// ---- game clock

std::shared_ptr<TSTimer> GameClockViewController::displayedClock() const
{
    return m_delegate ? m_delegate->gameClock() : nullptr;
}

void GameClockViewController::viewDidLoad()
{
    // The base builds the widgets and must run first. displayedClock() is virtual, so the derived
    // panels get their own timer's name and time from this same code.
    ClockViewController::viewDidLoad();
    const auto shown = displayedClock();
    setTitle(shown ? shown->name() : QString());
    // follow() does not set m_clock, so clock() is not filled here; the overrides below go through
    // the delegate or displayedClock() instead.
    if (shown)
        follow(shown);
}

void GameClockViewController::startStopClock(QPushButton*)
{
    if (m_delegate)
        m_delegate->toggleClocks();
}

void GameClockViewController::resetClock(QPushButton*)
{
    if (m_delegate)
        m_delegate->resetGameClockOnMain();
}

void GameClockViewController::updateClockCurrentTime()
{
    // The derived panels need no override, since displayedClock() already yields their timer.
    if (const auto timer = displayedClock())
        timer->setCurrentTimeFrom(clockTimeField()->text());
}

// ---- time-out clock

std::shared_ptr<TSTimer> TimeOutClockViewController::displayedClock() const
{
    return delegate() ? delegate()->timeOutClock() : nullptr;
}

void TimeOutClockViewController::viewDidLoad()
{
    // Sets the title and follows the time-out timer; the toggle's own text is bound afterwards.
    GameClockViewController::viewDidLoad();
    if (delegate())
        bindToggleTitle(delegate(), QStringLiteral("timeOutButtonTitle"));
}

void TimeOutClockViewController::startStopClock(QPushButton*)
{
    if (delegate())
        delegate()->toggleTimeOutClock();
}

void TimeOutClockViewController::resetClock(QPushButton*)
{
    if (delegate())
        delegate()->resetTimeOutClockOnMain();
}

// ---- auxiliary clock

std::shared_ptr<TSTimer> AuxClockViewController::displayedClock() const
{
    // Without a delegate this is null, and viewDidLoad() then follows nothing.
    return delegate() ? delegate()->auxClock() : nullptr;
}

void AuxClockViewController::viewDidLoad()
{
    GameClockViewController::viewDidLoad();
    if (delegate())
        bindToggleTitle(delegate(), QStringLiteral("auxButtonTitle"));
}

void AuxClockViewController::startStopClock(QPushButton*)
{
    if (delegate())
        delegate()->toggleAuxClock();
}

void AuxClockViewController::resetClock(QPushButton*)
{
    // Goes to the delegate rather than to timer->reset() as in the base panel; without a delegate
    // the press does nothing.
    if (delegate())
        delegate()->resetAuxClockOnMain();
}

#include "moc_ClockViewController.cpp"
