#pragma once

#include <optional>

#include "CustomControlDescription.h"
#include "GameControlsViewController.h"

class CustomControlsDataSource;

// A game panel of a custom sport: one control per game control of the
// controls document, by kind (number, possession, clock, horn). Numbers and
// possession are stored by the screen in the game values of the panel's
// group; clocks get their timers from the screen; a horn button sounds the
// screen's horn.
class CustomGameViewController : public GameControlsViewController, public GameViewControllerDataSource {
    Q_OBJECT
public:
    explicit CustomGameViewController(QObject* parent = nullptr);
    ~CustomGameViewController() override;

    CustomControlsDataSource* controlsDataSource() const;
    // The descriptions the panel is built from; nothing without a document.
    virtual std::optional<CustomControlDescriptionList> controlDescriptions() const;

    void createControls() override;
    // Matches the controls to the descriptions: kept, replaced where the
    // kind changed, added or removed.
    void reconfigureControls() override;
    // Numbers back to their initial values, possession to the first team,
    // clocks reset.
    void resetToInitialValues();
    // The control of a description's kind; null for no kind known.
    std::unique_ptr<SportsPanelController> makeControl(const CustomControlDescription& description);

    // Values by key, through the custom screen (nothing and 0 without one).
    void setIntegerValue(qint64 value, const QString& key) override;
    qint64 integerValue(const QString& key) override;
    qint64 minimumValue(const QString& key) override;
    qint64 maximumValue(const QString& key) override;
    QString displayString(qint64 value, const QString&) override { return QString::number(value); }

    // The possession controls' source: the same values.
    qint64 integerValueForKey(const QString& key) override { return integerValue(key); }
    void setStringValue(const QString&, const QString&) override {}
    QString getStringValueForKey(const QString&) override { return QString(); }
    QList<qint64> getIntegerValuesForAllTeams(const QString&) override { return {}; }
    qint64 minIntegerForKey(const QString& key) override { return minimumValue(key); }
    qint64 maxIntegerForKey(const QString& key) override { return maximumValue(key); }

protected:
    // Applies a description of the same kind to a control; false when the
    // kinds differ.
    bool updateControl(SportsPanelController* control, const CustomControlDescription& description);
};

// The auxiliary panel of a custom sport: the auxiliary controls, drawn like
// a team panel. Its values are kept only by its controls.
class CustomAuxViewController : public CustomGameViewController {
    Q_OBJECT
public:
    explicit CustomAuxViewController(QObject* parent = nullptr) : CustomGameViewController(parent) {}

    std::optional<CustomControlDescriptionList> controlDescriptions() const override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
};
