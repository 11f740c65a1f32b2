#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "TSIndexSet.h"
#include "TSObject.h"
#include "TSXMLSerializing.h"

class TSCue;
class TSLibrary;

// The application-wide settings that are not user defaults: the scoreboard
// bundle in use, the media repository and search folders, the logo, the
// default scale behaviours and team layout, and a few display flags. Held by
// TSGeneralDataController, which saves every change at once.
class TSGeneralSettings : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSGeneralSettings, TSObject)
public:
    TSGeneralSettings();
    ~TSGeneralSettings() override;

    static std::shared_ptr<TSGeneralSettings> settings();
    static std::shared_ptr<TSGeneralSettings> settingsWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<TSGeneralSettings> initWithTSXMLNode(const TSXMLNode& node) { return settingsWithTSXMLNode(node); }
    static void registerXMLClass();

    // The keys that are copied, observed and printed, in this order.
    QStringList allKeys() const;

    QString tsXMLClassName() const override { return QStringLiteral("TSGeneralSettings"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

    QString logoFilePath() const { return m_logoFilePath; }
    // A non-empty path makes the logo cue later on the main queue; an empty
    // one clears it at once.
    void setLogoFilePath(const QString& path);
    std::shared_ptr<TSCue> logoCue() const { return m_logoCue; }
    void setLogoCue(const std::shared_ptr<TSCue>& cue) { changeValueForKey(QStringLiteral("logoCue"), m_logoCue, cue); }
    bool preserveLogoAspectRatio() const { return m_preserveLogoAspectRatio; }
    void setPreserveLogoAspectRatio(bool on) { changeValueForKey(QStringLiteral("preserveLogoAspectRatio"), m_preserveLogoAspectRatio, on); }

    QList<std::shared_ptr<TSLibrary>> libraries() const { return m_libraries; }
    void setLibraries(const QList<std::shared_ptr<TSLibrary>>& libraries) { changeValueForKey(QStringLiteral("libraries"), m_libraries, libraries); }
    void addLibrary(const std::shared_ptr<TSLibrary>& library);
    std::shared_ptr<TSLibrary> libraryWithPath(const QString& path) const;
    void removeLibrariesAtIndexes(const TSIndexSet& indexes);
    QString selectedLibraryName() const { return m_selectedLibraryName; }
    void setSelectedLibraryName(const QString& name) { changeValueForKey(QStringLiteral("selectedLibraryName"), m_selectedLibraryName, name); }
    QString selectedLibraryPath() const { return m_selectedLibraryPath; }
    void setSelectedLibraryPath(const QString& path) { changeValueForKey(QStringLiteral("selectedLibraryPath"), m_selectedLibraryPath, path); }

    quint64 userDataType() const { return m_userDataType; }
    void setUserDataType(quint64 type) { changeValueForKey(QStringLiteral("userDataType"), m_userDataType, type); }
    // The folder of the scoreboard bundle in use; may begin with "~".
    QString userDataPath() const { return m_userDataPath; }
    void setUserDataPath(const QString& path) { changeValueForKey(QStringLiteral("userDataPath"), m_userDataPath, path); }
    // userDataPath joined with "templateFiles.plist", tilde expanded.
    QString templateFilesPath() const;

    quint64 mediaRepositoryType() const { return m_mediaRepositoryType; }
    void setMediaRepositoryType(quint64 type) { changeValueForKey(QStringLiteral("mediaRepositoryType"), m_mediaRepositoryType, type); }
    QString mediaRepositoryPath() const { return m_mediaRepositoryPath; }
    void setMediaRepositoryPath(const QString& path) { changeValueForKey(QStringLiteral("mediaRepositoryPath"), m_mediaRepositoryPath, path); }
    bool manageMedia() const { return m_manageMedia; }
    // Adds the repository's Video, Images and Audio folders to the search
    // paths when on, removes them when off.
    void setManageMedia(bool on);

    QStringList searchPaths() const { return m_searchPaths; }
    void setSearchPaths(const QStringList& paths) { changeValueForKey(QStringLiteral("searchPaths"), m_searchPaths, paths); }
    void addSearchPath(const QString& path);
    void removeSearchPathsAtIndexes(const TSIndexSet& indexes);
    // The table's in-place edit: no change announcement.
    void replaceSearchPathAtIndex(qsizetype index, const QString& path);

    bool enableCCLIDisplay() const { return m_enableCCLIDisplay; }
    void setEnableCCLIDisplay(bool on) { changeValueForKey(QStringLiteral("enableCCLIDisplay"), m_enableCCLIDisplay, on); }
    quint64 ccliDisplayType() const { return m_ccliDisplayType; }
    void setCcliDisplayType(quint64 type) { changeValueForKey(QStringLiteral("ccliDisplayType"), m_ccliDisplayType, type); }
    QString ccliLicense() const { return m_ccliLicense; }
    void setCcliLicense(const QString& license) { changeValueForKey(QStringLiteral("ccliLicense"), m_ccliLicense, license); }
    bool anamorphic() const { return m_anamorphic; }
    void setAnamorphic(bool on) { changeValueForKey(QStringLiteral("anamorphic"), m_anamorphic, on); }
    bool suppressAutoStartVideo() const { return m_suppressAutoStartVideo; }
    void setSuppressAutoStartVideo(bool on) { changeValueForKey(QStringLiteral("suppressAutoStartVideo"), m_suppressAutoStartVideo, on); }
    qint32 backgroundScaleBehavior() const { return m_backgroundScaleBehavior; }
    void setBackgroundScaleBehavior(qint32 value) { changeValueForKey(QStringLiteral("backgroundScaleBehavior"), m_backgroundScaleBehavior, value); }
    qint32 foregroundScaleBehavior() const { return m_foregroundScaleBehavior; }
    void setForegroundScaleBehavior(qint32 value) { changeValueForKey(QStringLiteral("foregroundScaleBehavior"), m_foregroundScaleBehavior, value); }
    qint64 defaultTeamLayout() const { return m_defaultTeamLayout; }
    void setDefaultTeamLayout(qint64 value) { changeValueForKey(QStringLiteral("defaultTeamLayout"), m_defaultTeamLayout, value); }

    // A carriage return, then "key = value\r" for every key.
    QString description() const;

    // Makes the logo cue of a media file (the cue palette registers it).
    using LogoCueFactory = std::function<std::shared_ptr<TSCue>(const QString& path)>;
    static void setLogoCueFactory(LogoCueFactory factory);

private:
    static void registerKeys(TSKeyRegistrar<TSGeneralSettings>& keys);
    static QStringList defaultSearchPaths();

    QString m_logoFilePath;
    std::shared_ptr<TSCue> m_logoCue;
    quint64 m_logoRequest = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_preserveLogoAspectRatio = true;
    QList<std::shared_ptr<TSLibrary>> m_libraries;
    QString m_selectedLibraryName;
    QString m_selectedLibraryPath;
    quint64 m_userDataType = 1;
    QString m_userDataPath;
    quint64 m_mediaRepositoryType = 0;
    QString m_mediaRepositoryPath;
    bool m_manageMedia = false;
    QStringList m_searchPaths;
    bool m_enableCCLIDisplay = false;
    quint64 m_ccliDisplayType = 0;
    QString m_ccliLicense;
    bool m_anamorphic = false;
    bool m_suppressAutoStartVideo = false;
    qint32 m_backgroundScaleBehavior = 3;
    qint32 m_foregroundScaleBehavior = 0;
    qint64 m_defaultTeamLayout = 0;
};
