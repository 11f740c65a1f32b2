/*
 * Fills the data-link menus and implements the cue that points to a presentation document by path.
 * The path and the arrangement's UUID are what the cue stores and writes to XML; the document
 * itself is a weak link set from outside, and the arrangement is looked up through it on each
 * request. Paths are expanded on the way in by takeFilePath and the XML reader, and abbreviated on
 * the way out. Setters that affect displayNameWithArrangement announce that derived key as well.
 */
#include "TSDocumentCue.h"

#include "TSPaths.h"
#include "TSPresentationDocument.h"
#include "TSSongArrangement.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLSchemaDefinitions.h"

#include <QAction>
#include <QMenu>

// The data-link menus.

QAction* TSDataLinkMenu::insertKeyItem(QMenu* menu, QAction* before, const QString& title, const QString& key)
{
    auto* action = new QAction(title, menu);
    // A null key would read as "no represented object"; keys are never null.
    action->setData(key.isNull() ? QStringLiteral("") : key);
    action->setProperty(actionProperty, changeSelectedElementName);
    menu->insertAction(before, action);
    return action;
}

QAction* TSDataLinkMenu::addKeyItem(QMenu* menu, const QString& title, const QString& key)
{
    return insertKeyItem(menu, nullptr, title, key);
}

QAction* TSDataLinkMenu::addHeading(QMenu* menu, const QString& title, QMenu* submenu)
{
    // Without a submenu the heading is a disabled action, so it can't be chosen.
    if (!submenu) {
        auto* label = new QAction(title, menu);
        label->setEnabled(false);
        menu->addAction(label);
        return label;
    }
    // The flags are passed again because setParent with a parent alone resets them, and the
    // submenu would stop being a popup window. The new parent also lets clear() find and delete
    // it.
    submenu->setParent(menu, submenu->windowFlags());
    submenu->setTitle(title);
    return menu->addMenu(submenu);
}

bool TSDataLinkMenu::isKeyItem(const QAction* action)
{
    // Tests the type of the data, not its text, so that the "None" item with its empty key still
    // counts. Labels and separators fail on the missing property, submenu headings on menu().
    return action && !action->menu() && action->property(actionProperty).toString() == changeSelectedElementName
           && action->data().metaType().id() == QMetaType::QString;
}

void TSDataLinkMenu::clear(QMenu* menu)
{
    if (!menu)
        return;
    menu->clear();
    // QMenu::clear() removes the submenus' actions but leaves the submenu widgets alive, so they
    // are deleted here. Only direct children are taken: deeper ones die with their parent and
    // would otherwise be deleted twice.
    for (QMenu* child : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
}

// The cue.

TSDocumentCue::TSDocumentCue() = default;

TSDocumentCue::~TSDocumentCue() = default;

void TSDocumentCue::registerKeys(TSKeyRegistrar<TSDocumentCue>& keys)
{
    keys.key(QStringLiteral("filePath"), &TSDocumentCue::filePath, &TSDocumentCue::setFilePath)
        .key(QStringLiteral("selectedArrangementID"), &TSDocumentCue::selectedArrangementID,
             &TSDocumentCue::setSelectedArrangementID)
        .key(QStringLiteral("displayNameWithArrangement"), &TSDocumentCue::displayNameWithArrangement);
    // Marked manual because the setter reports the change itself through changeValueForKey.
    keys.manualNotification(QStringLiteral("selectedArrangementID"));
}

QString TSDocumentCue::standardizedPath(const QString& path)
{
    return path.isEmpty() ? path : TSPaths::expandTildeInPath(path);
}

// A null path leaves the cue untouched; an empty one clears both path and name. The name is the
// last non-empty part of the path as given, cut at its last dot: "/shows/Final.v2.abc/" gives
// "Final.v2".
void TSDocumentCue::takeFilePath(const QString& path)
{
    if (path.isNull())
        return;
    setFilePath(standardizedPath(path));
    QString name = path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 is part of the name, so ".show" stays whole instead of becoming empty.
    if (dot > 0)
        name.truncate(dot);
    setDisplayName(name);
}

std::shared_ptr<TSDocumentCue> TSDocumentCue::initWithFilePath(const QString& path)
{
    auto cue = std::make_shared<TSDocumentCue>();
    cue->takeFilePath(path);
    return cue;
}

void TSDocumentCue::setSelectedArrangementID(const QString& uuid)
{
    // The combined name is computed from this UUID, so its will and did calls must enclose the
    // change for observers to see the old and the new text.
    willChangeValueForKey(QStringLiteral("displayNameWithArrangement"));
    changeValueForKey(QStringLiteral("selectedArrangementID"), m_selectedArrangementID, uuid);
    didChangeValueForKey(QStringLiteral("displayNameWithArrangement"));
}

// Nothing is cached, so the answer follows the document being linked or released without any
// update here.
std::shared_ptr<TSSongArrangement> TSDocumentCue::selectedArrangement() const
{
    const auto document = this->document();
    if (!document || m_selectedArrangementID.isEmpty())
        return nullptr;
    return document->arrangementForUUID(m_selectedArrangementID);
}

QList<std::shared_ptr<TSSlideGrouping>> TSDocumentCue::groupsInSelectedArrangement() const
{
    const auto document = this->document();
    // With a document but no selected arrangement, null is passed on and the document decides
    // which groups that means.
    return document ? document->groupsInArrangement(selectedArrangement()) : QList<std::shared_ptr<TSSlideGrouping>>();
}

void TSDocumentCue::setDisplayName(const QString& name)
{
    willChangeValueForKey(QStringLiteral("displayNameWithArrangement"));
    TSCue::setDisplayName(name);
    didChangeValueForKey(QStringLiteral("displayNameWithArrangement"));
}

QString TSDocumentCue::displayNameWithArrangement() const
{
    // A null display name is turned into an empty one, so the result is never null. "Home" with
    // the arrangement "Short" gives "Home - [ Short ]"; without a named arrangement it stays
    // "Home".
    QString name = displayName();
    if (name.isNull())
        name = QStringLiteral("");
    if (const auto arrangement = selectedArrangement(); arrangement && !arrangement->name().isEmpty())
        name += QStringLiteral(" - [ %1 ]").arg(arrangement->name());
    return name;
}

void TSDocumentCue::updateElementLabelsForMenu(QMenu* menu)
{
    if (!menu)
        return;
    // Emptying first lets the menu be refilled any number of times without doubled items. An
    // override must call this method before it appends its own items, or they are removed here.
    TSDataLinkMenu::clear(menu);
    TSDataLinkMenu::addHeading(menu, QStringLiteral("Data Link"));
    TSDataLinkMenu::addKeyItem(menu, QStringLiteral("None"), QStringLiteral(""));
    menu->addSeparator();
}

QString TSDocumentCue::tableViewIconName() const
{
    return m_filePath.isEmpty() ? QString() : QStringLiteral("tivora6File");
}

QString TSDocumentCue::description() const
{
    const auto document = this->document();
    return QString::asprintf("<%s %p> %p ", qPrintable(className()), static_cast<const void*>(this),
                             static_cast<const void*>(document.get()))
           + m_filePath;
}

// Fields are assigned directly, so no observer is told. The weak link is copied too: both cues
// then refer to the same open document, and neither keeps it alive.
void TSDocumentCue::copyPropertiesFrom(const TSCue& source)
{
    TSCue::copyPropertiesFrom(source);
    if (const auto* other = dynamic_cast<const TSDocumentCue*>(&source)) {
        m_filePath = other->m_filePath;
        m_selectedArrangementID = other->m_selectedArrangementID;
        m_document = other->m_document;
    }
}

TSXMLElement TSDocumentCue::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSCue::tsXMLElement();
    // A path such as "/home/user/Show.abc" is written as "~/Show.abc" when that is the home
    // folder; the reader expands it again for whoever opens the file, so it resolves under another
    // home folder too.
    element.addAttribute(tsAttributeWithNameStringValue(
        QStringLiteral("filePath"), m_filePath.isEmpty() ? m_filePath : TSPaths::abbreviateWithTildeInPath(m_filePath)));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("selectedArrangementID"), m_selectedArrangementID));
    return element;
}

void TSDocumentCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    TSCue::deserializeWithTSXMLNode(node);
    const TSXMLElement element = requireElement(node, className());
    // Written straight to the fields, without notifications. The document link is not touched: it
    // has to be set once the file at this path is opened.
    m_filePath = standardizedPath(attributeString(element, QStringLiteral("filePath")));
    m_selectedArrangementID = attributeString(element, QStringLiteral("selectedArrangementID"));
}

TSXMLElement TSDocumentCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSDocumentCue"));
}

TSXMLElement TSDocumentCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSDocumentCue");
    type.baseClassName = QStringLiteral("TSCue");
    // These names must match the attributes that tsXMLElement writes and deserializeWithTSXMLNode
    // reads.
    type.attributes = {{QStringLiteral("filePath"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("selectedArrangementID"), QStringLiteral("xs:string"), true}};
    return type.element();
}

void TSDocumentCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSDocumentCue>(QStringLiteral("TSDocumentCue"));
}
