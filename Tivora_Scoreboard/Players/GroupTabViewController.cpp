/*
 * Edits the name and template of one group through a text field and a pop-up, both undoable. User
 * actions pass through setGroupName or setTemplateID into free functions that register the reverse
 * edit, change the group and then update the controls. In the other direction, reloadGroup fills
 * the controls from the group, and the pop-up rebuilds its list from the data source when it
 * opens. The controls are made on first request, so they can be used before the view is loaded.
 */
#include "GroupTabViewController.h"

#include "PlayerProtocols.h"
#include "PlayersModuleLook.h"
#include "TSDisplaySlide.h"
#include "TSDocument.h"

#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An empty UUID becomes an absent one, so it compares equal to the absent templateID of a group
// without a template, not to an empty string.
std::optional<QString> uuidOf(const TSDisplaySlide& slide)
{
    const QString uuid = slide.UUID();
    return uuid.isEmpty() ? std::nullopt : std::optional<QString>(uuid);
}

// A template without label is listed under a title all the same.
QString titleOf(const TSDisplaySlide& slide)
{
    return slide.label().isEmpty() ? PlayersModuleLook::text("TS_UNTITLED", "Untitled") : slide.label();
}

// Any missing link, be it group, document or manager, gives null, and the edit functions below
// then change nothing.
TSUndoManager* undoManagerOf(const std::shared_ptr<GroupData>& group)
{
    const std::shared_ptr<TSDocument> document = group ? group->document() : nullptr;
    return document ? document->undoManager() : nullptr;
}

// Renames group with an undo that renames it back (an absent name comes back
// as empty text); the tab's field follows while it shows that group.
void renameGroup(const std::shared_ptr<GroupData>& group, const QPointer<GroupTabViewController>& tab,
                 const QString& name)
{
    TSUndoManager* undoManager = undoManagerOf(group);
    if (!undoManager)
        return;
    // The old name is captured before the change, since the undo step must carry it.
    const QString oldName = group->name().value_or(QString());
    // The undo step holds the group weakly, so the undo history does not keep a removed group
    // alive; if it is gone, the step does nothing.
    const std::weak_ptr<GroupData> weak = group;
    // Undo goes through this same function and so registers the opposite step in turn. Renaming
    // "A" to "B" registers "A"; undoing that sets "A" and registers "B".
    undoManager->registerUndo(group.get(), [weak, tab, oldName] {
        if (const std::shared_ptr<GroupData> target = weak.lock())
            renameGroup(target, tab, oldName);
    });
    group->setName(name);
    // By the time an undo runs, the tab may be gone or show another group, whose name must not be
    // overwritten.
    if (tab && tab->group() == group)
        tab->groupNameTextField()->setText(name);
}

// Works like renameGroup, with the old and new template ID in place of the names.
void changeTemplate(const std::shared_ptr<GroupData>& group, const QPointer<GroupTabViewController>& tab,
                    const std::optional<QString>& templateID)
{
    TSUndoManager* undoManager = undoManagerOf(group);
    if (!undoManager)
        return;
    // Kept as an optional, so that undo can bring back the state of having no template at all.
    const std::optional<QString> oldID = group->templateID();
    const std::weak_ptr<GroupData> weak = group;
    undoManager->registerUndo(group.get(), [weak, tab, oldID] {
        if (const std::shared_ptr<GroupData> target = weak.lock())
            changeTemplate(target, tab, oldID);
    });
    group->setTemplateID(templateID);
    if (!tab)
        return;
    // The delegate is told even if the tab now shows another group, because the changed group's
    // template matters beyond this tab. Only the pop-up update below depends on the group shown.
    if (InspectorDelegate* delegate = tab->inspectorDelegate())
        delegate->groupTemplateDidChange();
    GroupDataSource* dataSource = tab->dataSource();
    const std::optional<PlayerTemplateList> templates = dataSource ? dataSource->templates() : std::nullopt;
    if (templates && tab->group() == group) {
        if (const auto found = GroupTabViewController::templateWithUUID(templateID, *templates)) {
            const int index = tab->templatePopupButton()->findText(titleOf(*found));
            // The pop-up's items may be older than the template list; a title it does not hold
            // leaves the selection alone.
            if (index >= 0)
                tab->templatePopupButton()->setCurrentIndex(index);
        }
    }
}

} // namespace

// The hook runs before the base class opens the list, so the user sees the templates as they are
// at that moment.
void GroupTemplatePopUpButton::showPopup()
{
    if (m_menuNeedsUpdate)
        m_menuNeedsUpdate();
    QComboBox::showPopup();
}

GroupTabViewController::GroupTabViewController(QObject* parent) : SportsPanelController(parent) {}

GroupTabViewController::~GroupTabViewController() = default;

QLineEdit* GroupTabViewController::groupNameTextField()
{
    if (!m_groupNameTextField) {
        m_groupNameTextField = new QLineEdit;
        // The filter lets the Tab key commit the name; Return is covered by the signal below.
        m_groupNameTextField->installEventFilter(this);
        connect(m_groupNameTextField, &QLineEdit::returnPressed, this, &GroupTabViewController::updateNameAction);
    }
    return m_groupNameTextField;
}

GroupTemplatePopUpButton* GroupTabViewController::templatePopupButton()
{
    if (!m_templatePopupButton) {
        m_templatePopupButton = new GroupTemplatePopUpButton;
        // The width follows a minimum content length, so a long template title does not widen the
        // panel.
        m_templatePopupButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_templatePopupButton->setMenuNeedsUpdate([this] { menuNeedsUpdate(); });
        // activated is sent only for a choice made by the user. The setCurrentIndex calls
        // elsewhere do not send it, so refreshing the pop-up never registers an undo step.
        connect(m_templatePopupButton, &QComboBox::activated, this,
                [this](int index) { selectTemplate(m_templatePopupButton->itemData(index)); });
    }
    return m_templatePopupButton;
}

QPushButton* GroupTabViewController::templateEditButton()
{
    if (!m_templateEditButton) {
        m_templateEditButton = new QPushButton;
        const QIcon icon = QIcon::fromTheme(QStringLiteral("document-edit"));
        // An icon theme may lack this icon, and the button then carries text so that it is not
        // blank.
        if (icon.isNull())
            m_templateEditButton->setText(PlayersModuleLook::text("TS_EDIT", "Edit"));
        else
            m_templateEditButton->setIcon(icon);
        m_templateEditButton->setFixedWidth(32);
        connect(m_templateEditButton, &QPushButton::clicked, this, [this] { editTemplates(m_templateEditButton); });
    }
    return m_templateEditButton;
}

QWidget* GroupTabViewController::loadView()
{
    auto* view = new QWidget;
    PlayersModuleLook::setBackgroundWhite(view, 0.75);
    QLabel* nameLabel =
        PlayersModuleLook::makeLabel(PlayersModuleLook::text("TS_NAME", "Name") + QLatin1Char(':'), view);
    QLabel* templateLabel =
        PlayersModuleLook::makeLabel(PlayersModuleLook::text("TS_TEMPLATE", "Template") + QLatin1Char(':'), view);
    nameLabel->setAlignment(Qt::AlignCenter);
    templateLabel->setAlignment(Qt::AlignCenter);
    // The controls may have been made earlier without a parent; from here on the view owns them.
    groupNameTextField()->setParent(view);
    templatePopupButton()->setParent(view);
    templateEditButton()->setParent(view);

    auto* layout = new QGridLayout(view);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(8);
    layout->addWidget(nameLabel, 0, 0, 1, 2, Qt::AlignLeft);
    layout->addWidget(groupNameTextField(), 1, 0, 1, 2);
    layout->addItem(new QSpacerItem(0, 12), 2, 0);
    layout->addWidget(templateLabel, 3, 0, 1, 2, Qt::AlignLeft);
    layout->addWidget(templatePopupButton(), 4, 0);
    layout->addWidget(templateEditButton(), 4, 1, Qt::AlignVCenter);
    layout->setColumnStretch(0, 1);
    // The empty row 5 takes the spare height and keeps the controls together at the top.
    layout->setRowStretch(5, 1);
    return view;
}

void GroupTabViewController::viewDidLoad()
{
    updateTemplatePopUp();
    if (!m_dataSource)
        return;
    if (const std::optional<PlayerTemplateList> templates = m_dataSource->templates())
        addTemplateItems(*templates);
}

// Appends to what the pop-up already holds, so a caller that refreshes the list must clear it
// first, as menuNeedsUpdate does.
void GroupTabViewController::addTemplateItems(const PlayerTemplateList& templates)
{
    for (const std::shared_ptr<TSDisplaySlide>& slide : templates) {
        if (!slide)
            continue;
        const std::optional<QString> uuid = uuidOf(*slide);
        // A template without UUID is listed with an invalid QVariant, which selectTemplate
        // ignores, so picking it does not change the group.
        templatePopupButton()->addItem(titleOf(*slide), uuid ? QVariant(*uuid) : QVariant());
    }
}

void GroupTabViewController::selectItemTitled(const QString& title)
{
    // An unknown title gives -1, which clears the selection; updateTemplatePopUp relies on this to
    // detect a missing item.
    templatePopupButton()->setCurrentIndex(templatePopupButton()->findText(title));
}

void GroupTabViewController::reloadGroup()
{
    const std::shared_ptr<GroupData> shown = group();
    // A group without a template is given the first one in the list. This is written directly to
    // the group, so merely showing it adds no undo step; with no list or an empty one, it stays
    // without a template.
    if (shown && !shown->templateID()) {
        std::optional<QString> first;
        if (m_dataSource) {
            const std::optional<PlayerTemplateList> templates = m_dataSource->templates();
            if (templates && !templates->isEmpty() && templates->first())
                first = uuidOf(*templates->first());
        }
        shown->setTemplateID(first);
    }
    groupNameTextField()->setText(shown ? shown->name().value_or(QString()) : QString());
    updateTemplatePopUp();
}

void GroupTabViewController::updateTemplatePopUp()
{
    if (!m_dataSource)
        return;
    setControlsEnabled(group() != nullptr);
    // An absent list is treated like an empty one, and both lead to the placeholder.
    const std::optional<PlayerTemplateList> templates = m_dataSource->templates();
    const PlayerTemplateList matching = templatesMatchingGroup(templates.value_or(PlayerTemplateList()));
    if (!matching.isEmpty() && matching.first()) {
        selectItemTitled(titleOf(*matching.first()));
        // A matching template is not enough: its title must also be among the pop-up's items,
        // which may not be filled yet.
        if (templatePopupButton()->currentIndex() >= 0)
            return;
    }
    // The placeholder is visible only while nothing is selected, hence the index of -1 after it.
    templatePopupButton()->setPlaceholderText(noTemplateTitle());
    templatePopupButton()->setCurrentIndex(-1);
}

void GroupTabViewController::menuNeedsUpdate()
{
    const std::shared_ptr<GroupData> shown = group();
    if (!m_dataSource || !shown)
        return;
    GroupTemplatePopUpButton* popUp = templatePopupButton();
    // Cleared before the list is fetched, so if the data source has no list the pop-up opens empty
    // instead of offering old templates.
    popUp->clear();
    const std::optional<PlayerTemplateList> templates = m_dataSource->templates();
    if (!templates)
        return;
    addTemplateItems(*templates);
    if (const auto found = templateWithUUID(shown->templateID(), *templates)) {
        const int index = templates->indexOf(found);
        popUp->setCurrentIndex(index);
    } else {
        popUp->setPlaceholderText(noTemplateTitle());
        popUp->setCurrentIndex(-1);
    }
}

void GroupTabViewController::setControlsEnabled(bool enabled)
{
    // view() is used below, and asking for it here first would be too early while it is not
    // loaded; the state is simply not applied then.
    if (!isViewLoaded())
        return;
    for (QWidget* child : view()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The edit button stays as it is, so templates can be edited even when no group is
        // selected.
        if (child != m_templateEditButton)
            child->setEnabled(enabled);
    }
}

void GroupTabViewController::updateNameAction() { setGroupName(groupNameTextField()->text()); }

void GroupTabViewController::selectTemplate(const QVariant& representedObject)
{
    // Only text counts as a template ID. The invalid value of an item without UUID is dropped here
    // instead of becoming an empty ID.
    if (representedObject.metaType().id() == QMetaType::QString)
        setTemplateID(representedObject.toString());
}

// Unlike the name and template, the zone is set directly on the group and registers no undo step.
void GroupTabViewController::selectZone(const QVariant& representedObject)
{
    const std::shared_ptr<GroupData> shown = group();
    if (shown && representedObject.metaType().id() == QMetaType::QString)
        shown->setZoneID(representedObject.toString());
}

void GroupTabViewController::editTemplates(QObject* sender)
{
    if (m_delegate)
        m_delegate->editTemplates(sender);
}

void GroupTabViewController::setGroupName(const QString& name) { renameGroup(group(), this, name); }

void GroupTabViewController::setTemplateID(const std::optional<QString>& templateID)
{
    changeTemplate(group(), this, templateID);
}

// Keeps the order of the given list. With no group, or one without a template, the wanted ID is
// absent, and templates that have no UUID match it.
PlayerTemplateList GroupTabViewController::templatesMatchingGroup(const PlayerTemplateList& templates) const
{
    const std::shared_ptr<GroupData> shown = group();
    const std::optional<QString> wanted = shown ? shown->templateID() : std::nullopt;
    PlayerTemplateList matching;
    for (const std::shared_ptr<TSDisplaySlide>& slide : templates) {
        if (slide && uuidOf(*slide) == wanted)
            matching.append(slide);
    }
    return matching;
}

// Returns the first match, or null. An absent uuid finds the first template without one, by the
// same comparison as in templatesMatchingGroup.
std::shared_ptr<TSDisplaySlide> GroupTabViewController::templateWithUUID(const std::optional<QString>& uuid,
                                                                         const PlayerTemplateList& templates)
{
    for (const std::shared_ptr<TSDisplaySlide>& slide : templates) {
        if (slide && uuidOf(*slide) == uuid)
            return slide;
    }
    return nullptr;
}

// Tab commits the name, then the focus moves on as usual. The type is checked
// first: the field also sends events while it is being destroyed, when it is
// no longer a QLineEdit and the guarded pointer cannot be read as one.
bool GroupTabViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == m_groupNameTextField) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab with a modifier does not commit the name.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)
            updateNameAction();
    }
    // The event is passed on after the commit, so Tab still reaches the field and moves the focus.
    return SportsPanelController::eventFilter(watched, event);
}

#include "moc_GroupTabViewController.cpp"
