#pragma once

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>
#include <optional>

#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "WebRelayController.h"

class AuxClockSettingsViewController;
class ClockFormatterViewController;
class LiveDataViewController;
class MuscoController;
class QAbstractButton;
class QCheckBox;
class QMenu;
class QVBoxLayout;
class QWidget;
class RabbitConnectionController;
class SportsDocumentCue;
class TSSportsDataC;
class SportsEditorDataSource;
class TSCommModuleConnectionManager;
class TSCommModuleConnectionWrapper;
class TSShapeElement;

// The Settings tab of the sport settings editor: the sport's option groups
// (chosen and ordered by the screen), the horn, the default clock times, the
// time-out overlay and the scoreboard template with its thumbnail and its
// operations (choose, edit, reset, and generate for the custom sport).
//
// Everything it changes lives in the sport's settings record or the sport's
// clocks, both reached through the data source (the sport screen). Without
// a data source it shows nothing and its actions do nothing. Main thread only.
//
// Observable keys: "scoreBoardThumbnail", "audioHornInUse", "isCustomEditor".
class SettingsViewController : public QObject, public TSObject {
    Q_OBJECT
    TS_OBJECT(SettingsViewController, TSObject)
public:
    explicit SettingsViewController(QObject* parent = nullptr);
    ~SettingsViewController() override;

    SportsEditorDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(SportsEditorDataSource* dataSource) { m_dataSource = dataSource; }
    std::shared_ptr<SportsDocumentCue> representedObject() const { return m_representedObject.lock(); }
    void setRepresentedObject(const std::shared_ptr<SportsDocumentCue>& cue) { m_representedObject = cue; }

    // The sport screen's connections, handed over each time it shows the editor.
    // Their panels join the option groups when the view loads; the panels stay
    // their controllers'.
    RabbitConnectionController* radarConnectionController() const;
    void setRadarConnectionController(RabbitConnectionController* controller);
    MuscoController* muscoConnectionController() const;
    void setMuscoConnectionController(MuscoController* controller);
    WebRelayController* webRelayController() const { return m_webRelayController; }
    void setWebRelayController(WebRelayController* controller) { m_webRelayController = controller; }
    // The live data panel of the data source's live data controller, made
    // when the view loads.
    LiveDataViewController* liveDataSettingsController() const { return m_liveDataSettingsController; }

    // The device list the horn menu offers commands of (default: the shared one).
    void setConnectionManager(std::shared_ptr<TSCommModuleConnectionManager> manager) { m_connectionManager = std::move(manager); }

    QImage scoreBoardThumbnail() const { return m_scoreBoardThumbnail; }
    void setScoreBoardThumbnail(const QImage& image);
    bool audioHornInUse() const { return m_audioHornInUse; }
    bool isCustomEditor() const { return m_isCustomEditor; }

    // The pane's view, made on first call (the option groups are built then)
    // and owned by the controller.
    QWidget* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // Before the pane is shown: the time-out duration field and the thumbnail.
    void viewWillAppear();

    // Outlets.
    QWidget* optionsStackView() const { return m_optionsStackView; }
    QWidget* hornSettingsView() const { return m_hornSettingsView; }
    QWidget* timeOutSettingsView() const { return m_timeOutSettingsView; }
    QWidget* inningsSettingsView() const { return m_inningsSettingsView; }
    QWidget* radarSettingsView() const { return m_radarSettingsView; }
    QWidget* statCrewEnableView() const { return m_statCrewEnableView; }
    QToolButton* hornOptionsButton() const { return m_hornOptionsButton; }
    QToolButton* timeOutOverlayButton() const { return m_timeOutOverlayButton; }
    QLineEdit* timeOutDuration() const { return m_timeOutDuration; }
    // Made on first use.
    QWidget* autoCalculateTotalsView();
    AuxClockSettingsViewController* auxClockSettingsViewController();
    // The clock format panel of the clockDuration group (optional for baseball).
    ClockFormatterViewController* clockFormatterViewController();

    // Default clock times and totals.
    void updateDefaultStartTime(QLineEdit* field);
    void updateDefaultEndTime(QLineEdit* field);
    void updateDefaultTimeOutDuration(QLineEdit* field);
    void updateAutoCalculateTotalsOption(QAbstractButton* checkbox);

    // Horn.
    void updateHornButton();
    void soundHorn();
    void changeHornAudioFile();
    void handleAddBuiltInHorn();
    // A command of a device's command menu; with parameters it asks for
    // their values first. A command without parameters changes nothing.
    void handleAddCommModuleCue(const std::shared_ptr<TSCommModuleConnectionWrapper>& wrapper, const QVariantMap& command);
    void handleAddWebRelay();
    void removeHorn();

    // Time-out overlay: the slide UUID, or none for "None".
    void setTimeOutOverlay(const std::optional<QString>& uuid);

    // Rebuilds the horn or the overlay menu from the current settings.
    void menuNeedsUpdate(QMenu* menu);

    void showSlideSelector(QWidget* sender);
    void revealInFinder(const QString& path);

    // Template operations.
    void loadThumbnailForScoreboardDocument();
    void selectDocument();
    void editDocument();
    void resetToDefault();
    void generateTemplate();
    void addGeneratedTemplate();

    // The per-sport default "<sportsName>_scoreboardSlideIndex" (0 when absent).
    qint64 scoreboardSlideIndex() const;
    // Where the operator's own default templates are kept.
    static QString userTemplateFolder();

    // The values of a command's parameters, asked of the operator; none when
    // cancelled. Tests put their own in place (an empty function restores the dialogue).
    using ParameterSession = std::function<std::optional<QVariantMap>(TSCommModuleConnectionWrapper&, const QVariantMap&)>;
    static void setParameterSession(ParameterSession session);
    // The shape elements of a generated custom-sport scoreboard for the
    // screen's score values (the web remote's page generator; none by default).
    using TemplateElementGenerator = std::function<QList<std::shared_ptr<TSShapeElement>>(const QVariantMap& scores)>;
    static void setTemplateElementGenerator(TemplateElementGenerator generator);

private:
    static void registerKeys(TSKeyRegistrar<SettingsViewController>& keys);
    void viewDidLoad();
    void buildOutlets();
    QWidget* viewForOption(int option);
    // A panel of a connection controller, shown here but owned there.
    QWidget* borrowedView(QWidget* panel);
    QWidget* clockFormatView();
    void buildHornMenu(QMenu* menu);
    void buildOverlayMenu(QMenu* menu);
    void save();
    // A check box of one flag of the sport's settings, saved when clicked.
    QCheckBox* settingCheckbox(const char* name, const QString& title, bool (TSSportsDataC::*get)() const,
                               void (TSSportsDataC::*set)(bool));
    void showSettingStates();
    void endEditing(QLineEdit* field);
    // The time-out duration field shows the time-out clock's duration.
    void updateTimeOutDurationField();
    std::shared_ptr<TSCommModuleConnectionManager> connectionManager() const;

    SportsEditorDataSource* m_dataSource = nullptr;
    QImage m_scoreBoardThumbnail;
    std::weak_ptr<SportsDocumentCue> m_representedObject;
    QPointer<RabbitConnectionController> m_radarConnectionController;
    QPointer<MuscoController> m_muscoConnectionController;
    QPointer<WebRelayController> m_webRelayController;
    LiveDataViewController* m_liveDataSettingsController = nullptr;
    QList<QPointer<QWidget>> m_borrowedViews;
    QPointer<QWidget> m_webRelayView;
    std::shared_ptr<TSCommModuleConnectionManager> m_connectionManager;
    bool m_audioHornInUse = false;
    bool m_isCustomEditor = false;

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_optionsStackView;
    QVBoxLayout* m_optionsLayout = nullptr;
    QPointer<QWidget> m_templateView;
    QPointer<QLabel> m_thumbnailView;
    QPointer<QWidget> m_hornSettingsView;
    QPointer<QWidget> m_hornGroupView;
    QPointer<QToolButton> m_hornOptionsButton;
    QPointer<QWidget> m_changeHornFileButton;
    QPointer<QWidget> m_timeOutSettingsView;
    QPointer<QToolButton> m_timeOutOverlayButton;
    QPointer<QLineEdit> m_timeOutDuration;
    QPointer<QWidget> m_inningsSettingsView;
    QPointer<QWidget> m_radarSettingsView;
    QPointer<QCheckBox> m_showRadarCheckbox;
    QPointer<QCheckBox> m_holdSpeedCheckbox;
    QPointer<QCheckBox> m_showHornCheckbox;
    QPointer<QWidget> m_statCrewEnableView;
    TSObservation m_statCrewObservation;
    QPointer<QWidget> m_autoCalculateTotalsView;
    AuxClockSettingsViewController* m_auxClockSettingsViewController = nullptr;
    ClockFormatterViewController* m_clockFormatterViewController = nullptr;
    TSNotificationToken m_slideSelectionToken;
    TSNotificationToken m_templateChangeToken;
    std::vector<TSNotificationToken> m_timeOutUndoTokens;
    // Keeps queued work from reaching a destroyed pane.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
