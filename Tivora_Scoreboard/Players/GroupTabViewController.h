#pragma once

#include "GroupData.h"
#include "SportsPanelController.h"

#include <QComboBox>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class PlayerUIDelegate;
class QLineEdit;
class QPushButton;
class TSDisplaySlide;

using PlayerTemplateList = QList<std::shared_ptr<TSDisplaySlide>>;

// Supplies the group tab's player-card templates.
class GroupDataSource {
public:
    virtual ~GroupDataSource() = default;
    // The slides of the player template document; none without one.
    virtual std::optional<PlayerTemplateList> templates() const = 0;
};

// Told when the shown group's template changed.
class InspectorDelegate {
public:
    virtual ~InspectorDelegate() = default;
    virtual void groupTemplateDidChange() = 0;
};

// A pop-up whose owner refreshes its items right before it opens.
class GroupTemplatePopUpButton : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void setMenuNeedsUpdate(std::function<void()> update) { m_menuNeedsUpdate = std::move(update); }
    void showPopup() override;

private:
    std::function<void()> m_menuNeedsUpdate;
};

// The Group tab of the players inspector: the shown group's name (renamed
// with undo) and its player-card template, chosen from the templates of the
// player template document, with a button that opens the template editor.
class GroupTabViewController : public SportsPanelController {
    Q_OBJECT
public:
    explicit GroupTabViewController(QObject* parent = nullptr);
    ~GroupTabViewController() override;

    GroupDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(GroupDataSource* dataSource) { m_dataSource = dataSource; }
    PlayerUIDelegate* delegate() const { return m_delegate; }
    void setDelegate(PlayerUIDelegate* delegate) { m_delegate = delegate; }
    InspectorDelegate* inspectorDelegate() const { return m_inspectorDelegate; }
    void setInspectorDelegate(InspectorDelegate* delegate) { m_inspectorDelegate = delegate; }

    // The shown group (held weakly); reloadGroup() shows it.
    std::shared_ptr<GroupData> group() const { return m_group.lock(); }
    void setGroup(const std::shared_ptr<GroupData>& group) { m_group = group; }

    QLineEdit* groupNameTextField();
    GroupTemplatePopUpButton* templatePopupButton();
    QPushButton* templateEditButton();

    // Shows the group: a group without template takes the first template
    // (without undo); then its name and its template.
    void reloadGroup();
    // Enables the controls while there is a group and selects its template.
    void updateTemplatePopUp();
    // Rebuilds the template items before the pop-up opens.
    void menuNeedsUpdate();

    void updateNameAction();
    // The represented object of a template item (its UUID).
    void selectTemplate(const QVariant& representedObject);
    // The represented object of a zone item.
    void selectZone(const QVariant& representedObject);
    void editTemplates(QObject* sender);

    // Undoable edits; nothing happens without group, document or undo manager.
    void setGroupName(const QString& name);
    void setTemplateID(const std::optional<QString>& templateID);
    void setControlsEnabled(bool enabled);

    PlayerTemplateList templatesMatchingGroup(const PlayerTemplateList& templates) const;
    static std::shared_ptr<TSDisplaySlide> templateWithUUID(const std::optional<QString>& uuid,
                                                            const PlayerTemplateList& templates);
    // The pop-up's placeholder when the group's template is not listed.
    static QString noTemplateTitle() { return QStringLiteral("Select a Template"); }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addTemplateItems(const PlayerTemplateList& templates);
    void selectItemTitled(const QString& title);

    GroupDataSource* m_dataSource = nullptr;
    PlayerUIDelegate* m_delegate = nullptr;
    InspectorDelegate* m_inspectorDelegate = nullptr;
    std::weak_ptr<GroupData> m_group;
    QPointer<QLineEdit> m_groupNameTextField;
    QPointer<GroupTemplatePopUpButton> m_templatePopupButton;
    QPointer<QPushButton> m_templateEditButton;
};
