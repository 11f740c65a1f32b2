/*
 * Sits between a device's protocol parser and the user interface: it opens and closes the parser's
 * communicator, retries a lost or refused line, and edits the device's configuration and its
 * commands' parameter values. Control enters through the connect, disconnect and sheet actions and
 * through the communicator's own signals, which are passed on as the wrapper's signals. A
 * one-second timer drives the retries. Between beginConfiguration() and saveAction() or
 * cancelConfiguration(), m_edit is set and choices go to a pending communicator instead of the
 * device. The parameter editor is created on demand and serves both a linked cue and a modal
 * session.
 */
#include "TSCommModuleConnectionWrapper.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "TSCommLog.h"
#include "TSCommModuleCue.h"
#include "TSCommModuleParamConfig.h"

// The parser must not be null, as nearly every method dereferences it unchecked. It may still lack
// a communicator; that is the unconfigured state.
TSCommModuleConnectionWrapper::TSCommModuleConnectionWrapper(std::shared_ptr<TSProtocolParser> parser)
    : m_parser(std::move(parser))
{
    observeCommunicator();
}

// The signal connections go first, so that the deactivate() at the end cannot call back into a
// wrapper that is being torn down.
TSCommModuleConnectionWrapper::~TSCommModuleConnectionWrapper()
{
    for (const auto& c : m_observations)
        QObject::disconnect(c);
    // A view that sits in a parent widget belongs to that parent and is left alone here. If the
    // parent is the session dialog, deleting the dialog on the next step takes the view with it.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
    delete m_paramSessionWindow.data();
    if (auto communicator = m_parser->hardwareCommunicator())
        communicator->deactivate();
}

// Binds the wrapper's signals to the parser's present communicator. It has to run again after each
// setHardwareCommunicator(); otherwise the wrapper would go on listening to the replaced one and
// miss changes of the new one. Without a communicator the list of connections simply stays empty.
void TSCommModuleConnectionWrapper::observeCommunicator()
{
    for (const auto& c : m_observations)
        QObject::disconnect(c);
    m_observations.clear();
    auto communicator = m_parser->hardwareCommunicator();
    if (!communicator)
        return;
    m_observations << connect(communicator.get(), &TSHardwareCommunicator::isActiveChanged, this,
                              &TSCommModuleConnectionWrapper::isConnectedChanged);
    m_observations << connect(communicator.get(), &TSHardwareCommunicator::activeStateLabelChanged, this,
                              &TSCommModuleConnectionWrapper::connectButtonLabelChanged);
    m_observations << connect(communicator.get(), &TSHardwareCommunicator::displayNameChanged, this,
                              &TSCommModuleConnectionWrapper::deviceHardwareChanged);
    // A line that comes up on its own (a connection the peer took) ends the watch.
    m_observations << connect(communicator.get(), &TSHardwareCommunicator::isActiveChanged, this, [this](bool active) {
        if (active)
            stopPortWatch();
    });
    m_observations << connect(communicator.get(), &TSHardwareCommunicator::connectionLost, this, [this](const QString& reason) {
        // The watch is started before the signal goes out, so a slot that asks for statusText()
        // already gets the sentence about trying again.
        if (m_reconnect)
            startPortWatch();
        emit lineLost(reason);
    });
}

// Switching it on starts no watch by itself: that takes a failed connectAction() or a
// connectionLost from the communicator.
void TSCommModuleConnectionWrapper::setReconnect(bool reconnect)
{
    m_reconnect = reconnect;
    if (!reconnect)
        stopPortWatch();
}

// The timer is created at the first wait, so a null pointer means that no wait has begun yet.
bool TSCommModuleConnectionWrapper::isWaitingForPort() const { return m_portWatch && m_portWatch->isActive(); }

bool TSCommModuleConnectionWrapper::isRetrying() const
{
    auto communicator = m_parser->hardwareCommunicator();
    return communicator && !communicator->isActive() && (isWaitingForPort() || communicator->isConnecting());
}

void TSCommModuleConnectionWrapper::startPortWatch()
{
    if (!m_portWatch) {
        m_portWatch = new QTimer(this);
        m_portWatch->setInterval(kPortWatchIntervalMs);
        connect(m_portWatch, &QTimer::timeout, this, &TSCommModuleConnectionWrapper::checkPort);
    }
    // A watch already running keeps its counters. An attempt made by checkPort() can be refused
    // and arrive here through connectionLost; a reset at that point would hold the count below
    // kQuickAttempts and the slow pace would never be reached.
    if (m_portWatch->isActive())
        return;
    m_portWasMissing = false;
    m_attemptsWhilePresent = 0;
    m_portWatch->start();
    emit connectButtonLabelChanged();
}

void TSCommModuleConnectionWrapper::stopPortWatch()
{
    if (!m_portWatch || !m_portWatch->isActive())
        return;
    m_portWatch->stop();
    emit connectButtonLabelChanged();
}

// One look per timer tick. m_attemptsWhilePresent counts the looks at a present port, including
// those that skip the attempt, and starts over when the port is missing.
void TSCommModuleConnectionWrapper::checkPort()
{
    auto communicator = m_parser->hardwareCommunicator();
    if (!communicator || communicator->isActive() || !m_reconnect) {
        stopPortWatch();
        return;
    }
    // Not on settings half typed into the open sheet: tried again once saved.
    if (m_edit)
        return;
    // A port that is back is opened; one that is there but refuses (its
    // permissions may follow it, another program may hold it) is tried each
    // second a few times, then every few seconds for as long as it refuses.
    const bool present = communicator->isInterfacePresent();
    const bool quick = m_portWasMissing || m_attemptsWhilePresent < kQuickAttempts;
    // With 3 quick attempts and 5 slow ticks, a port that keeps refusing is tried when the count
    // is 0, 1 and 2. Counts 3 to 6 give remainders 0 to 3 and are passed over; 7 gives (7 - 3) % 5
    // = 4 and is tried, then 12, 17 and so on, which is every fifth second.
    if (present && (quick || (m_attemptsWhilePresent - kQuickAttempts) % kSlowRetryTicks == kSlowRetryTicks - 1)) {
        ++m_attemptsWhilePresent;
        communicator->activate();
        if (communicator->isActive()) {
            stopPortWatch();
            return;
        }
    } else if (present) {
        // Skipped looks must count too, or the remainder would stand still and no slow attempt
        // would ever come due.
        ++m_attemptsWhilePresent;
    }
    if (!present)
        m_attemptsWhilePresent = 0;
    m_portWasMissing = !present;
}

// Builds the text from up to three parts: the state label, the last error after a colon, and the
// retry hint after a single space. An active line shows the label alone, even if an older error is
// still stored; without a communicator the text is empty.
QString TSCommModuleConnectionWrapper::statusText() const
{
    auto communicator = m_parser->hardwareCommunicator();
    if (!communicator)
        return QString();
    QString text = communicator->activeStateLabel();
    if (communicator->isActive())
        return text;
    if (const QString reason = communicator->lastError(); !reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    if (isWaitingForPort())
        text += QLatin1Char(' ') + (communicator->isInterfacePresent() ? tr("It tries again every few seconds.")
                                                                       : tr("It connects again when the port is back."));
    return text;
}

QString TSCommModuleConnectionWrapper::deviceHardware() const
{
    auto communicator = m_parser->hardwareCommunicator();
    return communicator ? communicator->displayName() : QString();
}

bool TSCommModuleConnectionWrapper::isConnected() const
{
    auto communicator = m_parser->hardwareCommunicator();
    return communicator && communicator->isActive();
}

QString TSCommModuleConnectionWrapper::connectButtonLabel() const
{
    auto communicator = m_parser->hardwareCommunicator();
    return communicator ? communicator->activeStateLabel() : QString();
}

// Both signals are sent before the checks, so views refresh even when there is nothing to do.
void TSCommModuleConnectionWrapper::connectAction()
{
    emit isConfiguredChanged();
    emit isConnectedChanged();
    if (!isConfigured() || isConnected())
        return;
    auto communicator = m_parser->hardwareCommunicator();
    communicator->activate();
    // A connection that is still being made is not active yet, so with reconnect set it starts the
    // watch as well; isActiveChanged(true) ends that watch once the line is up.
    if (communicator->isActive())
        stopPortWatch();
    else if (m_reconnect)
        startPortWatch();
}

void TSCommModuleConnectionWrapper::disconnectAction()
{
    // Stopped first, so that no later tick reopens the line the user has just closed. The
    // reconnect setting itself is kept.
    stopPortWatch();
    emit isConfiguredChanged();
    emit isConnectedChanged();
    // Also ends a connection still being made.
    if (auto communicator = m_parser->hardwareCommunicator())
        communicator->deactivate();
}

// Names for which no class is registered are left out, so the list can be shorter than the
// parser's own, or empty.
QList<TSHardwareCommunicatorClass> TSCommModuleConnectionWrapper::hardwareChoices() const
{
    QList<TSHardwareCommunicatorClass> choices;
    for (const QString& name : m_parser->parserClass().supportedHardwareCommunicators)
        if (const TSHardwareCommunicatorClass* cls = TSHardwareCommunicatorClass::find(name))
            choices.append(*cls);
    return choices;
}

// Tests each bit of the mask: 5 offers Device and Controller, 1 offers Controller alone, and a
// mask with neither bit gives an empty list.
QList<std::pair<QString, quint64>> TSCommModuleConnectionWrapper::behaviorChoices() const
{
    QList<std::pair<QString, quint64>> choices;
    const quint64 mask = m_parser->parserClass().protocolBehaviorMask;
    if (mask & TSProtocolBehaviorDevice)
        choices.append({QStringLiteral("Device"), TSProtocolBehaviorDevice});
    if (mask & TSProtocolBehaviorController)
        choices.append({QStringLiteral("Controller"), TSProtocolBehaviorController});
    return choices;
}

std::optional<QString> TSCommModuleConnectionWrapper::preselectedHardware() const
{
    if (auto communicator = m_parser->hardwareCommunicator())
        return communicator->className();
    const auto choices = hardwareChoices();
    if (choices.size() == 1)
        return choices.first().className;
    return std::nullopt;
}

// A behaviour of 0 counts as not chosen yet, and a single choice is then taken. A behaviour that
// is set but not offered by the mask yields none, even if just one choice exists: behaviour 4 with
// mask 1 preselects nothing, and configureAction() then does nothing.
std::optional<quint64> TSCommModuleConnectionWrapper::preselectedBehavior() const
{
    const auto choices = behaviorChoices();
    if (m_parser->behavior() == 0)
        return choices.size() == 1 ? std::optional<quint64>(choices.first().second) : std::nullopt;
    for (const auto& [title, tag] : choices)
        if (tag == m_parser->behavior())
            return tag;
    return std::nullopt;
}

void TSCommModuleConnectionWrapper::loadConfigViewForHardware(const TSHardwareCommunicatorClass& hardware, quint64 behavior)
{
    if (m_edit) {
        chooseInSheet(hardware, behavior);
        return;
    }
    auto current = m_parser->hardwareCommunicator();
    if (current && current->className() == hardware.className && m_parser->behavior() == behavior)
        return;
    // A class without a factory is turned away before anything changes, so the parser keeps its
    // behaviour and its communicator.
    if (!hardware.create)
        return;
    m_parser->setBehavior(behavior);
    // The replaced communicator's port is closed, not left open behind the device.
    if (current)
        current->deactivate();
    auto communicator = hardware.create();
    m_parser->setHardwareCommunicator(communicator);
    communicator->setParser(m_parser);
    observeCommunicator();
    emit isConfiguredChanged();
    emit isConnectedChanged();
    emit deviceHardwareChanged();
}

// Prepares the communicator the sheet edits. The same choice made twice keeps the pending one and
// what was typed into it; any other choice replaces it.
void TSCommModuleConnectionWrapper::chooseInSheet(const TSHardwareCommunicatorClass& hardware, quint64 behavior)
{
    Edit& edit = *m_edit;
    if (edit.pending && edit.pending->className() == hardware.className && m_parser->behavior() == behavior)
        return;
    if (!hardware.create)
        return;
    // The behaviour goes to the parser at once, while the sheet is still open.
    // cancelConfiguration() undoes this from the value kept in edit.behavior.
    m_parser->setBehavior(behavior);
    auto current = m_parser->hardwareCommunicator();
    auto made = hardware.create();
    made->setParser(m_parser);
    edit.pendingIsCopy = false;
    // Compared with the behaviour at opening, not the one just set. The same class with another
    // behaviour therefore starts from a new communicator without the device's settings, and
    // saveAction() swaps it in whole.
    if (current && current->className() == hardware.className && behavior == edit.behavior) {
        // The device's own kind: the sheet edits a copy of its settings.
        if (made->restoreConnectionProperties(current->serializedConnectionProperties()))
            edit.pendingIsCopy = true;
        else
            made = current; // a kind that cannot be copied is edited in place
    }
    edit.pending = made;
}

std::shared_ptr<TSHardwareCommunicator> TSCommModuleConnectionWrapper::configuredCommunicator() const
{
    if (m_edit && m_edit->pending)
        return m_edit->pending;
    return m_parser->hardwareCommunicator();
}

void TSCommModuleConnectionWrapper::configureAction()
{
    const auto hardware = preselectedHardware();
    const auto behavior = preselectedBehavior();
    if (!hardware || !behavior)
        return;
    if (const TSHardwareCommunicatorClass* cls = TSHardwareCommunicatorClass::find(*hardware))
        loadConfigViewForHardware(*cls, *behavior);
}

// The shorter list sets the limit: with three parameters and two shown values the third parameter
// keeps its value, and surplus shown values are ignored.
QVariantMap TSCommModuleConnectionWrapper::updateValuesForDictionary(const QVariantMap& command,
                                                                   const QStringList& shownValues)
{
    QVariantMap updated = command;
    if (!command.contains(TSProtocolCommandKeyParams))
        return updated;
    QVariantList params = command.value(TSProtocolCommandKeyParams).toList();
    for (qsizetype i = 0; i < params.size() && i < shownValues.size(); ++i) {
        QVariantMap param = params[i].toMap();
        param.insert(TSProtocolCommandKeyParamValue, shownValues[i]);
        params[i] = param;
    }
    updated.insert(TSProtocolCommandKeyParams, params);
    return updated;
}

// Takes the snapshot that cancelling returns to. It must run before the first choice in the sheet,
// because chooseInSheet() changes the parser's behaviour.
void TSCommModuleConnectionWrapper::beginConfiguration()
{
    Edit edit;
    edit.communicator = m_parser->hardwareCommunicator();
    if (edit.communicator) {
        edit.settings = edit.communicator->serializedConnectionProperties();
        // A line being connected or waiting for its port counts as open too, so saving resumes the
        // effort.
        edit.wasOpen = edit.communicator->isActive() || edit.communicator->isConnecting() || isWaitingForPort();
    }
    edit.behavior = m_parser->behavior();
    edit.reconnect = m_reconnect;
    m_edit = std::move(edit);
}

void TSCommModuleConnectionWrapper::cancelConfiguration()
{
    if (!m_edit)
        return;
    // Clears m_edit before anything else, so slots of the signals below get the device's own
    // communicator from configuredCommunicator().
    const Edit edit = *std::exchange(m_edit, std::nullopt);
    setReconnect(edit.reconnect);
    m_parser->setBehavior(edit.behavior);
    // Only a kind that cannot be copied was edited in place.
    if (edit.communicator && edit.pending == edit.communicator
        && !edit.communicator->restoreConnectionProperties(edit.settings))
        qCWarning(lcCommManager, "%s cannot take back its settings", qPrintable(edit.communicator->className()));
    emit isConfiguredChanged();
    emit isConnectedChanged();
    emit deviceHardwareChanged();
    emit connectButtonLabelChanged();
}

// Handles three outcomes of the sheet: a copy gives its settings to the device's communicator,
// another kind or behaviour replaces that communicator, and one edited in place needs no transfer.
// Without an open sheet the steps after the transfer still run.
void TSCommModuleConnectionWrapper::saveAction()
{
    bool wasOpen = false;
    if (m_edit) {
        const Edit edit = *std::exchange(m_edit, std::nullopt);
        wasOpen = edit.wasOpen;
        auto current = m_parser->hardwareCommunicator();
        if (edit.pending && edit.pending != current) {
            // For a copy the device keeps its communicator object, so the signal connections made
            // by observeCommunicator() stay valid.
            if (edit.pendingIsCopy && current) {
                if (!current->restoreConnectionProperties(edit.pending->serializedConnectionProperties()))
                    qCWarning(lcCommManager, "%s cannot take its new settings", qPrintable(current->className()));
            } else {
                // The replaced communicator's port is closed, not left open behind the device.
                if (current)
                    current->deactivate();
                // The parser was already given to the pending communicator in chooseInSheet(), so
                // it is not set again here.
                m_parser->setHardwareCommunicator(edit.pending);
                observeCommunicator();
                emit deviceHardwareChanged();
            }
        }
    }
    emit isConfiguredChanged();
    emit isConnectedChanged();
    if (auto communicator = m_parser->hardwareCommunicator())
        communicator->updateFromConfig();
    emit deviceHardwareChanged();
    emit connectButtonLabelChanged();
    // Sent ahead of the connection attempt, so the request to write the list does not depend on
    // whether the line opens.
    emit saveRequested(this);
    // "Connect automatically" holds from the save on, not only at the next
    // start; a line that was open (replaced by another kind) opens again.
    if ((m_reconnect || wasOpen) && isConfigured() && !isConnected())
        connectAction();
}

// An owner may delete the view together with its window; the QPointer then turns null and the next
// call builds and connects a new one.
TSCommModuleParamConfig* TSCommModuleConnectionWrapper::view()
{
    if (!m_view) {
        m_view = new TSCommModuleParamConfig;
        connect(m_view.data(), &TSCommModuleParamConfig::valueEdited, this, &TSCommModuleConnectionWrapper::updateCueValues);
        connect(m_view.data(), &TSCommModuleParamConfig::sessionButton, this,
                &TSCommModuleConnectionWrapper::paramSessionAction);
    }
    return m_view;
}

void TSCommModuleConnectionWrapper::prepareConfigViewForCommand(const QVariantMap& command)
{
    view()->prepareForCommand(command);
}

// Needs prepareConfigViewForCommand() for the same command beforehand: values are matched by
// position alone, and without a view each one is read as an empty string.
QVariantMap TSCommModuleConnectionWrapper::updateValuesForDictionary(const QVariantMap& command)
{
    QStringList shown;
    const qsizetype count = command.value(TSProtocolCommandKeyParams).toList().size();
    for (int i = 0; i < count; ++i)
        shown << (m_view ? m_view->valueAt(i) : QString());
    return updateValuesForDictionary(command, shown);
}

// Runs on each edit in the view. The cue is held weakly, so once it is gone edits are no longer
// written anywhere.
void TSCommModuleConnectionWrapper::updateCueValues()
{
    if (auto cue = m_commCue.lock())
        cue->setCommandDictionary(updateValuesForDictionary(cue->commandDictionary()));
}

// A null cue merely ends the link; the view goes on showing the previous command.
void TSCommModuleConnectionWrapper::updateWrapperWithCue(const std::shared_ptr<TSCommModuleCue>& cue)
{
    m_commCue = cue;
    if (cue)
        prepareConfigViewForCommand(cue->commandDictionary());
}

QVariantMap TSCommModuleConnectionWrapper::runModalParamConfigSessionForCommand(const QVariantMap& command)
{
    prepareConfigViewForCommand(command);
    m_view->okButton()->show();
    m_view->cancelButton()->show();
    return updateValuesForDictionary(command);
}

// A visible session dialog is closed with the code, which exec() returns. A view hosted in some
// other window just has that window hidden, and the code is not passed on.
void TSCommModuleConnectionWrapper::paramSessionAction(int tag)
{
    const int code = tag == 1 ? -1000 : -1001;
    if (m_paramSessionWindow && m_paramSessionWindow->isVisible())
        m_paramSessionWindow->done(code);
    else if (m_view && m_view->window() != m_view)
        m_view->window()->hide();
}

std::optional<QVariantMap> TSCommModuleConnectionWrapper::runParamConfigSession(const QVariantMap& command, QWidget* parent)
{
    // Editing a cue's command in a session does not write into that cue.
    m_commCue.reset();
    runModalParamConfigSessionForCommand(command);
    if (!m_paramSessionWindow) {
        // The dialog is made once and reused, so the parent of the first session stays its parent
        // in later ones.
        m_paramSessionWindow = new QDialog(parent ? parent->window() : nullptr);
        m_paramSessionWindow->setObjectName(QStringLiteral("paramSessionWindow"));
        auto* layout = new QVBoxLayout(m_paramSessionWindow.data());
        layout->setContentsMargins(0, 0, 0, 0);
        // Escape is Cancel.
        connect(m_paramSessionWindow.data(), &QDialog::rejected, this, [this] {
            // Escape leaves the result at QDialog::Rejected, which is 0; this turns it into the
            // code the Cancel button uses.
            if (m_paramSessionWindow->result() != -1000)
                m_paramSessionWindow->setResult(-1001);
        });
    }
    m_paramSessionWindow->setWindowTitle(QStringLiteral("%1: %2").arg(
        m_deviceLabel, command.value(TSProtocolCommandKeyDisplayName).toString()));
    // Adding the view to the layout makes the dialog its parent, and with that its owner.
    if (m_view->parentWidget() != m_paramSessionWindow)
        m_paramSessionWindow->layout()->addWidget(m_view);
    // Shown before adjustSize(), since a layout gives hidden widgets no room and the dialog would
    // come out too small.
    m_view->show();
    m_paramSessionWindow->adjustSize();
    const int code = m_paramSessionWindow->exec();
    if (code != -1000)
        return std::nullopt;
    // Closing hides the dialog without deleting the view, so the entered values can still be read
    // here.
    return updateValuesForDictionary(command);
}

#include "moc_TSCommModuleConnectionWrapper.cpp"
