/*
 * Holds the general settings as observable values and converts them to and from XML. The keys are
 * registered with their getters and setters, so the values can be read, set and observed by name;
 * allKeys() names those that the controller watches and copies. Two values follow from others: the
 * logo cue is built later from the logo path, and the managed media folders join or leave the
 * search paths with manageMedia. List edits are bracketed by willChange and didChange calls, which
 * observers rely on to learn of them.
 */
#include "TSGeneralSettings.h"

#include "TSBundle.h"
#include "TSCue.h"
#include "TSLibrary.h"
#include "TSMainThread.h"
#include "TSPaths.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"

#include <QDir>

#include <mutex>

using namespace TSXMLAttributes;

namespace {

// Shared by all settings objects and empty until setLogoCueFactory() fills it.
TSGeneralSettings::LogoCueFactory& logoCueFactory()
{
    static TSGeneralSettings::LogoCueFactory factory;
    return factory;
}

// The repository folders of managed media, formed once per process from the
// repository path of the first call.
const QStringList& managedMediaFolders(const QString& repository)
{
    // The static is filled by the first call, and later calls ignore their argument. cleanPath()
    // folds a doubled slash, so a repository of "/Users/Shared/Tessmoor Media/" gives
    // "/Users/Shared/Tessmoor Media/Video".
    static const QStringList folders = [&] {
        QStringList list;
        for (const char* name : {"Video", "Images", "Audio"})
            list.append(QDir::cleanPath(repository + QLatin1Char('/') + QLatin1String(name)));
        return list;
    }();
    return folders;
}

} // namespace

TSGeneralSettings::TSGeneralSettings()
    : m_mediaRepositoryPath(QStringLiteral("/Users/Shared/Tessmoor Media")), m_searchPaths(defaultSearchPaths())
{
    // A new object starts with one library, which is also the selected one, so the list and the
    // selection agree from the beginning.
    auto library = std::make_shared<TSLibrary>();
    m_libraries.append(library);
    m_selectedLibraryName = library->name();
    m_selectedLibraryPath = library->path();
}

TSGeneralSettings::~TSGeneralSettings() { *m_alive = false; }

QStringList TSGeneralSettings::defaultSearchPaths()
{
    return {QStringLiteral("~/Pictures"), QStringLiteral("~/Movies"), TSBundle::mainBundle().resourcePath()};
}

std::shared_ptr<TSGeneralSettings> TSGeneralSettings::settings() { return std::make_shared<TSGeneralSettings>(); }

std::shared_ptr<TSGeneralSettings> TSGeneralSettings::settingsWithTSXMLNode(const TSXMLNode& node)
{
    // Reading starts from a default object, so whatever the XML does not cover keeps its
    // constructor value. An exception leaves through here and no half-read object is returned.
    auto settings = std::make_shared<TSGeneralSettings>();
    settings->deserializeWithTSXMLNode(node);
    return settings;
}

void TSGeneralSettings::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSGeneralSettings>(QStringLiteral("TSGeneralSettings"));
}

void TSGeneralSettings::setLogoCueFactory(LogoCueFactory factory) { logoCueFactory() = std::move(factory); }

void TSGeneralSettings::registerKeys(TSKeyRegistrar<TSGeneralSettings>& keys)
{
    using S = TSGeneralSettings;
    // Each name is tied to its accessors. templateFilesPath has no setter because it is derived
    // from userDataPath, and the dependency makes a change of userDataPath count as a change of
    // both.
    keys.key(QStringLiteral("logoFilePath"), &S::logoFilePath, &S::setLogoFilePath)
        .key(QStringLiteral("logoCue"), &S::logoCue, &S::setLogoCue)
        .key(QStringLiteral("preserveLogoAspectRatio"), &S::preserveLogoAspectRatio, &S::setPreserveLogoAspectRatio)
        .key(QStringLiteral("libraries"), &S::libraries, &S::setLibraries)
        .key(QStringLiteral("searchPaths"), &S::searchPaths, &S::setSearchPaths)
        .key(QStringLiteral("userDataType"), &S::userDataType, &S::setUserDataType)
        .key(QStringLiteral("userDataPath"), &S::userDataPath, &S::setUserDataPath)
        .key(QStringLiteral("templateFilesPath"), &S::templateFilesPath)
        .dependsOn(QStringLiteral("templateFilesPath"), {QStringLiteral("userDataPath")})
        .key(QStringLiteral("mediaRepositoryType"), &S::mediaRepositoryType, &S::setMediaRepositoryType)
        .key(QStringLiteral("mediaRepositoryPath"), &S::mediaRepositoryPath, &S::setMediaRepositoryPath)
        .key(QStringLiteral("manageMedia"), &S::manageMedia, &S::setManageMedia)
        .key(QStringLiteral("enableCCLIDisplay"), &S::enableCCLIDisplay, &S::setEnableCCLIDisplay)
        .key(QStringLiteral("ccliDisplayType"), &S::ccliDisplayType, &S::setCcliDisplayType)
        .key(QStringLiteral("ccliLicense"), &S::ccliLicense, &S::setCcliLicense)
        .key(QStringLiteral("selectedLibraryName"), &S::selectedLibraryName, &S::setSelectedLibraryName)
        .key(QStringLiteral("selectedLibraryPath"), &S::selectedLibraryPath, &S::setSelectedLibraryPath)
        .key(QStringLiteral("anamorphic"), &S::anamorphic, &S::setAnamorphic)
        .key(QStringLiteral("suppressAutoStartVideo"), &S::suppressAutoStartVideo, &S::setSuppressAutoStartVideo)
        .key(QStringLiteral("backgroundScaleBehavior"), &S::backgroundScaleBehavior, &S::setBackgroundScaleBehavior)
        .key(QStringLiteral("foregroundScaleBehavior"), &S::foregroundScaleBehavior, &S::setForegroundScaleBehavior)
        .key(QStringLiteral("defaultTeamLayout"), &S::defaultTeamLayout, &S::setDefaultTeamLayout);
}

QStringList TSGeneralSettings::allKeys() const
{
    // The registered keys logoCue and templateFilesPath are left out, as both are derived. A cue
    // arriving later therefore causes no save, and neither is copied from one settings object to
    // another. A new stored setting has to be added here as well as in registerKeys() to be saved
    // when it changes.
    return {QStringLiteral("logoFilePath"),        QStringLiteral("preserveLogoAspectRatio"),
            QStringLiteral("libraries"),           QStringLiteral("searchPaths"),
            QStringLiteral("userDataType"),        QStringLiteral("userDataPath"),
            QStringLiteral("mediaRepositoryType"), QStringLiteral("mediaRepositoryPath"),
            QStringLiteral("manageMedia"),         QStringLiteral("enableCCLIDisplay"),
            QStringLiteral("ccliDisplayType"),     QStringLiteral("ccliLicense"),
            QStringLiteral("selectedLibraryName"), QStringLiteral("selectedLibraryPath"),
            QStringLiteral("anamorphic"),          QStringLiteral("suppressAutoStartVideo"),
            QStringLiteral("backgroundScaleBehavior"), QStringLiteral("foregroundScaleBehavior"),
            QStringLiteral("defaultTeamLayout")};
}

QString TSGeneralSettings::templateFilesPath() const
{
    // A user data path of "~/Data" gives "templateFiles.plist" in the folder "Data" of the home
    // folder.
    return TSPaths::expandTildeInPath(QDir::cleanPath(m_userDataPath + QStringLiteral("/templateFiles.plist")));
}

void TSGeneralSettings::setLogoFilePath(const QString& path)
{
    changeValueForKey(QStringLiteral("logoFilePath"), m_logoFilePath, path);
    // The number goes up for an empty path too, which cancels a cue still waiting. After "a.png"
    // as request 1 and an empty path as request 2, the block for request 1 finds 2 and stops, so
    // the cleared cue does not come back.
    const quint64 request = ++m_logoRequest;
    if (path.isEmpty()) {
        setLogoCue(nullptr);
        return;
    }
    // The cue is made later, on the main queue; a newer path wins.
    std::weak_ptr<bool> alive = m_alive;
    // The block holds a plain this pointer, and the object may be gone before it runs, as happens
    // to one that was read only to have its values copied. The weak pointer must be tested first:
    // m_logoRequest may not be read from a destroyed object.
    dispatchMain([this, alive, request, path] {
        if (alive.expired() || request != m_logoRequest)
            return;
        // Without a factory the previous cue stays.
        if (const auto& factory = logoCueFactory())
            setLogoCue(factory(path));
    });
}

void TSGeneralSettings::setManageMedia(bool on)
{
    willChangeValueForKey(QStringLiteral("manageMedia"));
    m_manageMedia = on;
    didChangeValueForKey(QStringLiteral("manageMedia"));
    // The folders are removed in both cases and appended only when switching on, so switching on
    // twice does not list them twice. Entries are compared as exact text, so a folder entered in
    // tilde form does not match and stays.
    const QStringList& folders = managedMediaFolders(m_mediaRepositoryPath);
    willChangeValueForKey(QStringLiteral("searchPaths"));
    m_searchPaths.removeIf([&](const QString& path) { return folders.contains(path); });
    if (on)
        m_searchPaths.append(folders);
    didChangeValueForKey(QStringLiteral("searchPaths"));
}

void TSGeneralSettings::addLibrary(const std::shared_ptr<TSLibrary>& library)
{
    // Null is ignored, but a library already in the list is added again.
    if (!library)
        return;
    willChangeValueForKey(QStringLiteral("libraries"));
    m_libraries.append(library);
    didChangeValueForKey(QStringLiteral("libraries"));
}

std::shared_ptr<TSLibrary> TSGeneralSettings::libraryWithPath(const QString& path) const
{
    // Both sides are expanded, so "~/Library A" finds a library stored with the full home path.
    // The first match wins, and null means there is none.
    const QString wanted = TSPaths::expandTildeInPath(path);
    for (const auto& library : m_libraries)
        if (library && TSPaths::expandTildeInPath(library->path()) == wanted)
            return library;
    return nullptr;
}

void TSGeneralSettings::removeLibrariesAtIndexes(const TSIndexSet& indexes)
{
    willChangeValueForKey(QStringLiteral("libraries"));
    // Going from the back keeps the remaining indexes valid: removing 0 and 2 from A, B, C takes C
    // first, then A, and leaves B. Indexes outside the list are never reached.
    for (qsizetype i = m_libraries.size() - 1; i >= 0; --i)
        if (indexes.contains(i))
            m_libraries.removeAt(i);
    bool selectedRemains = false;
    for (const auto& library : m_libraries)
        selectedRemains = selectedRemains || (library && library->name() == m_selectedLibraryName);
    // The selection is looked up by name. If it was removed, the first remaining library takes
    // over, and an emptied list gets a default library first, so the list is never left empty and
    // first() is valid.
    if (!selectedRemains) {
        if (m_libraries.isEmpty())
            m_libraries.append(std::make_shared<TSLibrary>());
        m_selectedLibraryName = m_libraries.first()->name();
        m_selectedLibraryPath = m_libraries.first()->path();
    }
    didChangeValueForKey(QStringLiteral("libraries"));
}

void TSGeneralSettings::addSearchPath(const QString& path)
{
    willChangeValueForKey(QStringLiteral("searchPaths"));
    // Duplicates are not filtered out.
    m_searchPaths.append(path);
    didChangeValueForKey(QStringLiteral("searchPaths"));
}

void TSGeneralSettings::removeSearchPathsAtIndexes(const TSIndexSet& indexes)
{
    willChangeValueForKey(QStringLiteral("searchPaths"));
    // Runs backwards for the same reason as in removeLibrariesAtIndexes().
    for (qsizetype i = m_searchPaths.size() - 1; i >= 0; --i)
        if (indexes.contains(i))
            m_searchPaths.removeAt(i);
    didChangeValueForKey(QStringLiteral("searchPaths"));
}

void TSGeneralSettings::replaceSearchPathAtIndex(qsizetype index, const QString& path)
{
    if (index >= 0 && index < m_searchPaths.size())
        m_searchPaths[index] = path;
}

QString TSGeneralSettings::description() const
{
    // Every line ends in a carriage return, with one more at the start. Lists need their own text,
    // as a plain string conversion of the variant would not show their entries.
    QString text = QStringLiteral("\r");
    for (const QString& key : allKeys()) {
        const QVariant value = valueForKey(key);
        QString shown;
        if (key == QLatin1String("searchPaths"))
            shown = QStringLiteral("(%1)").arg(m_searchPaths.join(QStringLiteral(", ")));
        else if (key == QLatin1String("libraries")) {
            QStringList names;
            for (const auto& library : m_libraries)
                names.append(library ? library->name() + QStringLiteral(" (") + library->path() + QLatin1Char(')') : QString());
            shown = QStringLiteral("(%1)").arg(names.join(QStringLiteral(", ")));
        } else if (value.typeId() == QMetaType::Bool)
            shown = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        else
            shown = value.toString();
        text += QStringLiteral("%1 = %2\r").arg(key, shown);
    }
    return text;
}

TSXMLElement TSGeneralSettings::tsXMLElement() const
{
    TSXMLElement element(tsXMLClassName());
    // Libraries, the selected library, the CCLI values and suppressAutoStartVideo have no place in
    // this element, so an object read back has its constructor values for them.
    element.addAttribute(attributeWithName(QStringLiteral("logoFilePath"), m_logoFilePath));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("preserveLogoAspectRatio"), m_preserveLogoAspectRatio));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("userDataType"), qint64(m_userDataType)));
    element.addAttribute(attributeWithName(QStringLiteral("userDataPath"), m_userDataPath));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("mediaRepositoryType"), qint64(m_mediaRepositoryType)));
    element.addAttribute(attributeWithName(QStringLiteral("mediaRepositoryPath"), m_mediaRepositoryPath));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("manageMedia"), m_manageMedia));
    // The behaviour goes through an unsigned 32-bit value, and reading reverses it: -1 is written
    // as 4294967295 and comes back as -1.
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("backgroundScaleBehavior"), qint64(quint32(m_backgroundScaleBehavior))));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("foregroundScaleBehavior"), qint64(quint32(m_foregroundScaleBehavior))));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("defaultTeamLayout"), m_defaultTeamLayout));
    // The operator's Advanced choice, kept from one start to the next.
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("anamorphic"), m_anamorphic));
    QVariantList paths;
    for (const QString& path : m_searchPaths)
        paths.append(path);
    TSXMLElement array = TSXMLCollections::arrayElement(paths);
    // The name on the array is what reading uses to recognise it among the children.
    array.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("searchPaths")));
    element.addChild(array);
    return element;
}

void TSGeneralSettings::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    const TSXMLElement element = requireElement(node, tsXMLClassName());
    auto text = [&](const char* name) { return attributeText(element, QString::fromLatin1(name)); };
    // The path goes through its setter so that the logo cue gets built. The other attributes are
    // stored straight into the members without change notices; for manageMedia this also means
    // that no folders are appended, since the stored search paths are taken as they are.
    setLogoFilePath(attributeString(element, QStringLiteral("logoFilePath")));
    m_preserveLogoAspectRatio = TSXMLBoolValue(text("preserveLogoAspectRatio"));
    m_userDataType = quint64(TSXMLIntegerValue(text("userDataType")));
    m_userDataPath = attributeString(element, QStringLiteral("userDataPath"));
    m_mediaRepositoryType = quint64(TSXMLIntegerValue(text("mediaRepositoryType")));
    m_mediaRepositoryPath = attributeString(element, QStringLiteral("mediaRepositoryPath"));
    m_manageMedia = TSXMLBoolValue(text("manageMedia"));
    m_backgroundScaleBehavior = qint32(quint32(TSXMLIntegerValue(text("backgroundScaleBehavior"))));
    m_foregroundScaleBehavior = qint32(quint32(TSXMLIntegerValue(text("foregroundScaleBehavior"))));
    m_defaultTeamLayout = TSXMLIntegerValue(text("defaultTeamLayout"));
    m_anamorphic = TSXMLBoolValue(text("anamorphic"));
    // Without a searchPaths child the default paths remain. An empty array, by contrast, clears
    // them, and entries that are not strings are dropped.
    visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName != QLatin1String("searchPaths"))
            return true; // ignored
        QStringList paths;
        for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
            if (value.typeId() == QMetaType::QString)
                paths.append(value.toString());
        setSearchPaths(paths);
        return true;
    });
}
