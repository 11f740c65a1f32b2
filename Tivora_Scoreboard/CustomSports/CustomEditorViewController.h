#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>

#include "CollectionViewController.h"
#include "SportEditorViewController.h"

class CustomControlsDataSource;
class CustomControlsDocument;

// The Custom Controls page of the sport settings editor: the number of
// teams and their grouping above the team and game control editors. Every
// change goes straight to the custom screen's controls document, registered
// with its undo manager. The value fields only show; the steppers set them.
// Main thread only.
class CustomEditorViewController : public QObject, public SportCustomEditorPage {
    Q_OBJECT
public:
    CustomEditorViewController();
    ~CustomEditorViewController() override;

    CustomControlsDataSource* dataSource() const;
    // Also given to both control editors. The source must be a QObject.
    void setDataSource(CustomControlsDataSource* dataSource);
    // The sport screen, when it is a custom one.
    void setEditorDataSource(SportsEditorDataSource* dataSource) override;
    std::shared_ptr<CustomControlsDocument> document() const;

    CustomEditorTeamViewController* customTeamEditorController() { return &m_teamEditor; }
    CustomEditorGameViewController* customGameEditorController() { return &m_gameEditor; }

    QWidget* view() override;
    QLineEdit* teamsValue() const { return m_teamsValue; }
    QLineEdit* groupsValue() const { return m_groupsValue; }
    QCheckBox* groupsCheckBox() const { return m_groupsCheckBox; }
    QSpinBox* teamStepper() const { return m_teamStepper; }
    QSpinBox* groupStepper() const { return m_groupStepper; }
    QWidget* headerView() const { return m_headerView; }
    QTabWidget* tabView() const { return m_tabView; }

    void updateGroupingControls(bool grouped);
    void teamCountAction();
    void groupCountAction();
    void displayGroupsAction();

private:
    void setNumberOfTeams(qint64 count);
    void setGroupedBy(qint64 count);
    void setGrouped(bool grouped);

    QPointer<QObject> m_dataSourceObject;
    CustomControlsDataSource* m_dataSource = nullptr;
    CustomEditorTeamViewController m_teamEditor;
    CustomEditorGameViewController m_gameEditor;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_headerView;
    QPointer<QTabWidget> m_tabView;
    QPointer<QLineEdit> m_teamsValue;
    QPointer<QLineEdit> m_groupsValue;
    QPointer<QCheckBox> m_groupsCheckBox;
    QPointer<QSpinBox> m_teamStepper;
    QPointer<QSpinBox> m_groupStepper;
};
