#pragma once

#include "TSHardwareCommunicator.h"
#include "TSProtocolParser.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QDialog;
class QTimer;
class TSCommModuleCue;
class TSCommModuleParamConfig;

// One configured device of the device list: its parser (and through it the
// communicator), label, identifier and whether it reconnects after loading.
// Used on the main thread.
class TSCommModuleConnectionWrapper : public QObject {
    Q_OBJECT
public:
    explicit TSCommModuleConnectionWrapper(std::shared_ptr<TSProtocolParser> parser);
    ~TSCommModuleConnectionWrapper() override;

    QString deviceLabel() const { return m_deviceLabel; }
    void setDeviceLabel(const QString& label) { m_deviceLabel = label; }
    QString deviceID() const { return m_deviceID; }
    void setDeviceID(const QString& identifier) { m_deviceID = identifier; }
    bool reconnect() const { return m_reconnect; }
    // Off also ends the wait for a port that went away.
    void setReconnect(bool reconnect);
    std::shared_ptr<TSProtocolParser> parser() const { return m_parser; }

    // Read-only values for display.
    QString deviceIcon() const { return m_parser->parserClass().supportedProtocolIcon; }
    QString deviceProtocol() const { return m_parser->parserClass().supportedProtocol; }
    QString deviceDescription() const { return m_parser->parserClass().supportedProtocolDescription; }
    QString deviceHardware() const;
    bool isConnected() const;
    bool isConfigured() const { return bool(m_parser->hardwareCommunicator()); }
    QString connectButtonLabel() const;
    // The device list's status: "Connected", or "Not Connected" with the
    // reason of the last failure and, while it waits for its port, that it
    // connects again when the port is back. Changes with connectButtonLabel.
    QString statusText() const;
    // "Connect automatically" is set and the port went away, was missing or
    // refused: it is looked for every kPortWatchIntervalMs and the device
    // connected when it is back or takes the connection.
    bool isWaitingForPort() const;
    // Waiting to try again, or a connection being made: Disconnect stops it.
    bool isRetrying() const;
    static constexpr int kPortWatchIntervalMs = 1000;
    // A port that is there but refuses: tried at each of the first
    // kQuickAttempts looks, then at every kSlowRetryTicks-th.
    static constexpr int kQuickAttempts = 3;
    static constexpr int kSlowRetryTicks = 5;

    void connectAction();
    void disconnectAction();

    // The configuration choices: communicator classes the parser supports, in
    // order, and the behaviours of its mask ("Device" 4, then "Controller" 1).
    QList<TSHardwareCommunicatorClass> hardwareChoices() const;
    QList<std::pair<QString, quint64>> behaviorChoices() const;
    // The choice preselected when the sheet opens: the communicator's class,
    // or the only one; the parser's behaviour, or the only one.
    std::optional<QString> preselectedHardware() const;
    std::optional<quint64> preselectedBehavior() const;
    // Makes the parser use a communicator of that class with that behaviour;
    // keeps the communicator when both are unchanged. A replaced communicator
    // is disconnected first. While a sheet is open the choice is the sheet's
    // (configuredCommunicator()) and reaches the device at saveAction().
    void loadConfigViewForHardware(const TSHardwareCommunicatorClass& hardware, quint64 behavior);
    // The communicator whose settings the open sheet shows: a copy of the
    // device's, or one of the kind chosen there; the device's own otherwise.
    std::shared_ptr<TSHardwareCommunicator> configuredCommunicator() const;
    // Opens the configuration: applies the preselected choices.
    void configureAction();
    // The configuration sheet opens: the device, its line and the list's row
    // stay as saved while the sheet edits a communicator of its own.
    void beginConfiguration();
    // The sheet was cancelled: the behaviour and "Connect automatically" are
    // as before; the device never saw the sheet's communicator.
    void cancelConfiguration();
    // Takes over the edited settings (the sheet's communicator, or its
    // settings into the device's own of that kind) and asks for the device
    // list to be written; a line that was open is opened on them.
    void saveAction();

    // A copy of a protocol command whose parameters hold the values the
    // parameter editor shows, one per parameter in order; the command given
    // is not changed, and one without parameters comes back equal.
    static QVariantMap updateValuesForDictionary(const QVariantMap& command, const QStringList& shownValues);

    // The parameter editor of one command: the wrapper's view, made on first
    // use (whoever shows it may own it).
    TSCommModuleParamConfig* view();
    void prepareConfigViewForCommand(const QVariantMap& command);
    // The command with the values the editor shows now.
    QVariantMap updateValuesForDictionary(const QVariantMap& command);
    // Writes the shown values into the edited cue.
    void updateCueValues();
    void updateWrapperWithCue(const std::shared_ptr<TSCommModuleCue>& cue);
    std::shared_ptr<TSCommModuleCue> commCue() const { return m_commCue.lock(); }
    // Builds the editor with OK and Cancel shown and returns the command with
    // the values as shown; the caller presents the view.
    QVariantMap runModalParamConfigSessionForCommand(const QVariantMap& command);
    // OK (tag 1) ends the session with -1000, anything else with -1001.
    void paramSessionAction(int tag);
    // The panel of a modal session, holding the view.
    QDialog* paramSessionWindow() const { return m_paramSessionWindow; }
    // Runs the editor for the command in its panel, modal on the parent's
    // window: the command with the entered values, or none when cancelled.
    std::optional<QVariantMap> runParamConfigSession(const QVariantMap& command, QWidget* parent);

signals:
    void isConnectedChanged();
    void isConfiguredChanged();
    void connectButtonLabelChanged();
    void deviceHardwareChanged();
    void saveRequested(TSCommModuleConnectionWrapper* wrapper);
    // The line went away or was refused (the communicator's connectionLost),
    // after the wait for it began. Follows a replaced communicator.
    void lineLost(const QString& reason);

private:
    void observeCommunicator();
    void startPortWatch();
    void stopPortWatch();
    void checkPort();
    void chooseInSheet(const TSHardwareCommunicatorClass& hardware, quint64 behavior);

    std::shared_ptr<TSProtocolParser> m_parser;
    QString m_deviceLabel;
    QString m_deviceID;
    bool m_reconnect = false;
    QTimer* m_portWatch = nullptr;
    bool m_portWasMissing = false;
    int m_attemptsWhilePresent = 0;
    QList<QMetaObject::Connection> m_observations;
    QPointer<TSCommModuleParamConfig> m_view;
    QPointer<QDialog> m_paramSessionWindow;
    std::weak_ptr<TSCommModuleCue> m_commCue;
    struct Edit {
        std::shared_ptr<TSHardwareCommunicator> communicator;
        TSXMLElement settings;
        quint64 behavior = 0;
        bool reconnect = false;
        bool wasOpen = false;
        // The sheet's communicator, and whether it is a copy of the device's.
        std::shared_ptr<TSHardwareCommunicator> pending;
        bool pendingIsCopy = false;
    };
    std::optional<Edit> m_edit; // while a configuration sheet is open
};
