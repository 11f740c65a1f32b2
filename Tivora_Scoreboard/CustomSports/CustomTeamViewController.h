#pragma once

#include "TeamViewController.h"

class CustomControlDescription;
class CustomControlsDataSource;
class NumberDisplayController;

// The panel of one team of a custom sport: the team's name and one number
// control per team control of the controls document, whatever its kind.
// Values go through the screen by key; the bounds come from the document.
class CustomTeamViewController : public TeamViewController {
    Q_OBJECT
public:
    explicit CustomTeamViewController(QObject* parent = nullptr);
    ~CustomTeamViewController() override;

    // The team number (1-based) the slide keys and the cue's menus use; -1
    // until the screen sets it.
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }

    // The data source seen as the custom screen's controls source, or null.
    CustomControlsDataSource* controlsDataSource() const;

    // One number control per team control description.
    void buildControls() override;
    // Applies the descriptions again to the controls (adding and removing
    // controls to match), which then show the stored values.
    void reconfigureControls() override;
    // Every control back to its description's initial value, stored.
    void resetToInitialValues();

    // The min and max of the last description with the key; 0 without.
    qint64 minimumValue(const QString& key) override;
    qint64 maximumValue(const QString& key) override;

private:
    std::unique_ptr<NumberDisplayController> makeNumberControl(const CustomControlDescription& description);
    void applyDescription(NumberDisplayController* control, const CustomControlDescription& description) const;

    qint64 m_tag = -1;
};
