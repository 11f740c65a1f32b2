#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// The general settings the application shell reads and writes: the current
// scoreboard bundle, the media repository and the logo. Each change is saved
// at once (atomically) to "GeneralSettings.plist" in the preferences folder.
// This adapter stands where the model's general settings controller will be
// reached once it is there.
class TSAppGeneralSettings : public QObject {
    Q_OBJECT
public:
    static TSAppGeneralSettings& sharedSettings();
    // Settings kept in folder; read at once.
    explicit TSAppGeneralSettings(const QString& folder, QObject* parent = nullptr);

    QString filePath() const { return m_path; }

    QString userDataPath() const;
    void setUserDataPath(const QString& path);
    QString mediaRepositoryPath() const;
    QString logoFilePath() const;
    void setLogoFilePath(const QString& path);
    bool preserveLogoAspectRatio() const;

    // The bundle used when the settings name none: "Scoreboard.tivsb" in the
    // application-support folder ("TivAppSupport").
    static QString defaultUserDataPath();
    static QString defaultMediaRepositoryPath();

    // Reads the file again.
    void reload();

signals:
    void logoFilePathChanged(const QString& path);
    void userDataPathChanged(const QString& path);

private:
    void setValue(const QString& key, const QVariant& value);
    void save();

    QString m_path;
    QVariantMap m_values;
    bool m_writeBlocked = false;
};
