/*
 * Builds the widgets of one form row and ties them to a clock in both directions. Changes of the
 * clock arrive as observations, pass through onMain() and are shown in the fields; finished edits
 * and pop-up choices go into the clock's setters. A change of type is also reported to the
 * delegate. The row of the current time follows the module's system clock instead and leaves
 * m_timer empty, so its actions do nothing. The observations hold raw pointers to the row and must
 * therefore end before it does.
 */
#include "TSClockFormElementController.h"

#include "TSClock.h"
#include "TSClockController.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSSystemClock.h"
#include "TSTextFields.h"

#include <QHBoxLayout>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcClockForm, "clocks.form")

TSClockFormElementController::TSClockFormElementController() = default;

// The type observation is ended here because removeAndCleanup() leaves it alone. The view has no
// parent after the cleanup, so the row deletes it, and the fields go with it as its children. If
// something else has already deleted the view, the QPointer is null and the delete does nothing.
TSClockFormElementController::~TSClockFormElementController()
{
    *m_alive = false;
    m_typeObservation = TSObservation();
    removeAndCleanup();
    delete m_view.data();
}

void TSClockFormElementController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(nibName());
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(6);
    m_nameField = new QLineEdit;
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setMinimumWidth(100);
    m_clockTypePopUp = new QComboBox;
    m_clockTypePopUp->setObjectName(QStringLiteral("clockTypePopUp"));
    // The chosen index goes to setType() unchanged, so the order of these entries must match the
    // clock's type numbers.
    m_clockTypePopUp->addItems({tr("Countdown"), tr("Countdown to Time"), tr("Elapsed")});
    m_durationField = new TSNotifyingTextField;
    m_durationField->setObjectName(QStringLiteral("durationField"));
    m_durationField->setFixedWidth(80);
    m_endField = new TSNotifyingTextField;
    m_endField->setObjectName(QStringLiteral("endField"));
    m_endField->setFixedWidth(80);
    m_ampmPopUp = new QComboBox;
    m_ampmPopUp->setObjectName(QStringLiteral("ampmPopUp"));
    // The order matters here too: index 0 or 1 is written to the clock as its
    // countDownToTimeFormat.
    m_ampmPopUp->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    m_outputField = new QLabel(QStringLiteral("0:00:00"));
    m_outputField->setObjectName(QStringLiteral("outputField"));
    m_outputField->setMinimumWidth(80);
    m_outputField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_resetButton = new QPushButton(QStringLiteral("\u21BB"));
    m_resetButton->setObjectName(QStringLiteral("resetButton"));
    m_resetButton->setToolTip(tr("Reset"));
    m_startStopButton = new QPushButton;
    m_startStopButton->setObjectName(QStringLiteral("startStopButton"));
    for (QWidget* w : {static_cast<QWidget*>(m_nameField.data()), static_cast<QWidget*>(m_clockTypePopUp.data()),
                       static_cast<QWidget*>(m_durationField.data()), static_cast<QWidget*>(m_endField.data()),
                       static_cast<QWidget*>(m_ampmPopUp.data()), static_cast<QWidget*>(m_outputField.data()),
                       static_cast<QWidget*>(m_resetButton.data()), static_cast<QWidget*>(m_startStopButton.data())})
        row->addWidget(w);
    row->addStretch(1);
    connect(m_resetButton, &QPushButton::clicked, this, [this] { resetTimer(); });
    connect(m_startStopButton, &QPushButton::clicked, this, [this] { startStopTimer(); });
    m_view = view;
}

// Work may run after the row is gone, and it uses raw pointers to the row. It is therefore dropped
// when m_alive no longer exists at the time it runs. The test is for the lifetime of the shared
// bool, so a copy of m_alive kept elsewhere would defeat it. The check and the work run in one go
// on the main thread, where rows are also destroyed.
void TSClockFormElementController::onMain(std::function<void()> work)
{
    std::weak_ptr<bool> alive = m_alive;
    TSMainThread::runOnMain([alive, work = std::move(work)] {
        if (!alive.expired())
            work();
    });
}

// Without a clock the result is a bare row: widgets, but no observations or connections to a
// clock. Otherwise m_timer must be set and the view loaded before the set-up and binding calls,
// which use both without creating them.
std::unique_ptr<TSClockFormElementController> TSClockFormElementController::clockControllerForTimer(
    const std::shared_ptr<TSClock>& clock)
{
    std::unique_ptr<TSClockFormElementController> row(new TSClockFormElementController);
    row->m_timer = clock;
    row->loadView();
    if (!clock)
        return row;
    row->setupCellForTimerType(clock->type());
    row->bindTimer();
    // A new type goes to the delegate, which builds the form again.
    TSClockFormElementController* self = row.get();
    // Observes without Initial, so that building a row does not itself count as a change of type
    // and make the form build again. The delegate is looked up when the change arrives, so it can
    // be set after this function returns. The raw pointer stays good when the unique_ptr is moved,
    // as the row itself keeps its address.
    row->m_typeObservation = clock->observe(QStringLiteral("type"), TSKeyValueObservingOption::New, [self](const TSKeyValueChange&) {
        self->onMain([self] {
            if (self->m_delegate)
                self->m_delegate->clockTypeChanged();
        });
    });
    row->m_type = clock->type();
    row->m_resetButton->show();
    row->m_startStopButton->show();
    return row;
}

// Needs a clock and a loaded view. It is meant to run once per row, since a second call would
// connect the widgets again.
void TSClockFormElementController::bindTimer()
{
    const auto clock = m_timer;
    // Initial makes each binding report the present value as well, which fills the widgets without
    // separate code.
    auto follow = [this, clock](const char* key, std::function<void()> apply) {
        m_bindings.push_back(clock->observe(QString::fromLatin1(key), TSKeyValueObservingOption::New | TSKeyValueObservingOption::Initial,
                                            [this, apply](const TSKeyValueChange&) { onMain(apply); }));
    };
    follow("name", [this] {
        // A field with the focus is left alone, so that a change in the clock does not overwrite
        // what the user is typing.
        if (!m_nameField->hasFocus())
            m_nameField->setText(m_timer->name());
    });
    follow("duration", [this] {
        if (!m_durationField->hasFocus())
            m_durationField->setText(m_timer->duration());
    });
    follow("currentTime", [this] { m_outputField->setText(m_timer->currentTime()); });
    follow("buttonTitle", [this] { m_startStopButton->setText(m_timer->buttonTitle()); });
    follow("type", [this] {
        const QSignalBlocker block(m_clockTypePopUp);
        // A type above 2 is shown as the last entry. The limit is applied before the cast, so a
        // huge number cannot turn into a negative index.
        m_clockTypePopUp->setCurrentIndex(int(std::min<quint64>(m_timer->type(), 2)));
    });
    follow("countDownToTimeFormat", [this] {
        const QSignalBlocker block(m_ampmPopUp);
        m_ampmPopUp->setCurrentIndex(m_timer->countDownToTimeFormat() == 1 ? 1 : 0);
    });
    // The other way: the fields and pop-ups write into the clock.
    connect(m_nameField, &QLineEdit::editingFinished, this, [this] {
        // An empty name is not written, and the clock keeps the one it has.
        if (m_timer && !m_nameField->text().isEmpty())
            m_timer->setName(m_nameField->text());
    });
    connect(m_durationField, &QLineEdit::editingFinished, this, [this] {
        if (m_timer) {
            m_timer->setDuration(m_durationField->text());
            // Reads the duration back to show the form the clock gave it. The binding may not do
            // this: after Return the field still has the focus, and the binding then skips it.
            m_durationField->setText(m_timer->duration());
        }
    });
    connect(m_clockTypePopUp, &QComboBox::activated, this, [this](int index) {
        if (m_timer && index >= 0)
            m_timer->setType(quint64(index));
    });
    connect(m_ampmPopUp, &QComboBox::activated, this, [this](int index) {
        if (m_timer && index >= 0)
            m_timer->setCountDownToTimeFormat(quint64(index));
    });
}

void TSClockFormElementController::bindEndField()
{
    // A valid m_endBinding means the field is already bound, so setting up the same type twice
    // does not connect it twice.
    if (!m_timer || m_endBinding.isValid())
        return;
    m_endBinding = m_timer->observe(QStringLiteral("endTime"), TSKeyValueObservingOption::New | TSKeyValueObservingOption::Initial,
                                    [this](const TSKeyValueChange&) {
                                        onMain([this] {
                                            if (!m_endField->hasFocus())
                                                m_endField->setText(m_timer->endTime());
                                        });
                                    });
    connect(m_endField, &QLineEdit::editingFinished, this, [this] {
        // The connection outlives removeAndCleanup(), but the binding does not. This check stops
        // the field from writing into the clock after the cleanup.
        if (m_timer && m_endBinding.isValid()) {
            m_timer->setEndTime(m_endField->text());
            m_endField->setText(m_timer->endTime());
        }
    });
}

std::unique_ptr<TSClockFormElementController> TSClockFormElementController::clockControllerForCurrentTime()
{
    return clockControllerForCurrentTime(TSClockController::sharedController());
}

// The row keeps a plain pointer to the module, which must outlive the row's observation. The time
// is read when the work runs on the main thread, so a delayed update shows the time of that
// moment.
std::unique_ptr<TSClockFormElementController> TSClockFormElementController::clockControllerForCurrentTime(TSClockController& module)
{
    std::unique_ptr<TSClockFormElementController> row(new TSClockFormElementController);
    row->loadView();
    row->m_nameField->setText(TSLocalizedString(QStringLiteral("TS_CURRENT_TIME"), QStringLiteral("Clocks")));
    TSClockController* controller = &module;
    TSClockFormElementController* self = row.get();
    // The system time changes on the system clock's queue: shown on the main thread.
    row->m_bindings.push_back(module.systemClock()->observe(
        QStringLiteral("currentTime"), TSKeyValueObservingOption::New | TSKeyValueObservingOption::Initial,
        [self, controller](const TSKeyValueChange&) {
            self->onMain([self, controller] { self->m_outputField->setText(controller->systemTime()); });
        }));
    for (QWidget* hidden : {static_cast<QWidget*>(row->m_clockTypePopUp.data()), static_cast<QWidget*>(row->m_resetButton.data()),
                            static_cast<QWidget*>(row->m_startStopButton.data()), static_cast<QWidget*>(row->m_endField.data()),
                            static_cast<QWidget*>(row->m_ampmPopUp.data()), static_cast<QWidget*>(row->m_durationField.data())})
        hidden->hide();
    return row;
}

// Gives the text in the field, which may be an edit not yet written to the clock, or a null string
// once the field is deleted.
QString TSClockFormElementController::clockName() const
{
    return m_nameField ? m_nameField->text() : QString();
}

void TSClockFormElementController::setTimeValue(const QString& text)
{
    if (m_timer)
        m_timer->setDuration(text);
}

// The button's new title is not set here; it comes back through the "buttonTitle" binding.
void TSClockFormElementController::startStopTimer()
{
    if (!m_timer)
        return;
    if (m_timer->isRunning())
        m_timer->stop();
    else
        m_timer->start();
}

void TSClockFormElementController::resetTimer()
{
    if (!m_timer)
        return;
    // Written before the reset, so that a duration still being edited is the one the clock goes
    // back to.
    m_timer->setDuration(m_durationField->text());
    m_timer->reset();
}

// Chooses the fields for a type, and binds the end field only when that field is shown. An unknown
// type is logged and leaves the fields as they were.
void TSClockFormElementController::setupCellForTimerType(quint64 type)
{
    switch (type) {
    case TSTimerTypeCountDown:
        m_endField->hide();
        m_ampmPopUp->hide();
        break;
    case TSTimerTypeCountDownToTime:
        m_endField->hide();
        m_ampmPopUp->show();
        break;
    case TSTimerTypeElapsedTime:
        m_endField->show();
        m_ampmPopUp->hide();
        bindEndField();
        break;
    default:
        qCWarning(lcClockForm) << "unknown timer type";
        break;
    }
}

// Can be called more than once; the destructor calls it again. The row still owns the view
// afterwards, and a change of type still reaches the delegate, because m_typeObservation lasts
// until the row is destroyed.
void TSClockFormElementController::removeAndCleanup()
{
    if (m_view)
        m_view->setParent(nullptr);
    m_bindings.clear();
    m_endBinding = TSObservation();
}

#include "moc_TSClockFormElementController.cpp"
