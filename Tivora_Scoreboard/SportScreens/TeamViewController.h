#pragma once

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

#include "SportPanelProtocols.h"
#include "SportsPanelController.h"

class NumberDisplayController;
class QBoxLayout;
class QLineEdit;

// The base of the home and visitor team panels: the team's name at the top
// (editable) and one row of value controls below it. Every value goes
// through the data source (the sport screen), with the panel as the side.
class TeamViewController : public SportsPanelController, public NumberDisplayDelegate, public NumberDisplayDataSource {
    Q_OBJECT
public:
    explicit TeamViewController(QObject* parent = nullptr);
    ~TeamViewController() override;

    // A panel of class T with its data source, its controls built.
    template <typename T = TeamViewController>
    static std::unique_ptr<T> initWithDataSource(TeamViewControllerDataSource* dataSource)
    {
        auto panel = std::make_unique<T>();
        panel->setDataSource(dataSource);
        panel->buildControls();
        return panel;
    }

    TeamViewControllerDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TeamViewControllerDataSource* dataSource) { m_dataSource = dataSource; }
    QList<UpdateControlValueProtocol*> controls() const { return m_controls; }
    void addControl(UpdateControlValueProtocol* control) { m_controls.append(control); }
    // Takes the control off the panel (its view leaves the row); an owned
    // control is deleted.
    void removeControl(UpdateControlValueProtocol* control);
    std::optional<QString> teamName() const { return m_teamName; }
    void setTeamName(const std::optional<QString>& name);
    virtual QLineEdit* teamNameTextField();

    virtual void buildControls() {}
    virtual void reconfigureControls() {}
    virtual void reloadData();
    virtual void layoutControls();
    // The name field's action: hands its text to the data source.
    void setName();

    void setIntegerValue(qint64 value, const QString& key) override;
    qint64 integerValue(const QString& key) override;
    virtual void setStringValue(const QString& value, const QString& key);
    qint64 minimumValue(const QString& key) override;
    qint64 maximumValue(const QString& key) override;
    QString displayString(qint64 value, const QString& key) override;

    void viewWillAppear() override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    // A number display with the panel as delegate and data source, titled
    // by the localisation key (English default), appended to the controls
    // and owned by the panel.
    NumberDisplayController* addNumberDisplay(const char* titleKey, const char* english, const QString& key,
                                              const QList<qint64>& steps, int orientation = 1);
    // Appends a control that the panel owns.
    template <typename C>
    C* addOwnedControl(std::unique_ptr<C> control)
    {
        C* raw = control.get();
        addControl(raw);
        m_ownedControls.push_back(std::move(control));
        return raw;
    }

private:
    void readTeamName();

    std::vector<std::unique_ptr<SportsPanelController>> m_ownedControls;

    TeamViewControllerDataSource* m_dataSource = nullptr;
    QList<UpdateControlValueProtocol*> m_controls;
    QPointer<QBoxLayout> m_stackView;
    QPointer<QLineEdit> m_teamNameTextField;
    std::optional<QString> m_teamName;
};
