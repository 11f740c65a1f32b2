#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// The application's resources folder: resources/ of the source tree, found
// through the build tree's share link, or share/tivora-scoreboard of the
// install prefix. The environment variable TS_RESOURCE_DIR overrides both.
class TSBundle {
public:
    explicit TSBundle(const QString& resourcePath);
    ~TSBundle();
    TSBundle(const TSBundle&) = delete;
    TSBundle& operator=(const TSBundle&) = delete;

    static TSBundle& mainBundle();
    // Where the main bundle's resources are, found from the executable's location.
    static QString locateResourcePath();
    // The same for a program in executableFolder.
    static QString locateResourcePath(const QString& executableFolder);

    QString resourcePath() const { return m_resourcePath; }
    // The path of name.extension (in subdirectory when given) when the file
    // exists, else an empty string. Names with ".." or an absolute path are refused.
    QString pathForResource(const QString& name, const QString& extension = QString(),
                            const QString& subdirectory = QString()) const;

    // The string for key in strings/<table>.strings ("Localizable" when table
    // is empty). A missing key gives value, or the key when value is empty.
    QString localizedStringForKey(const QString& key, const QString& value = QString(),
                                  const QString& table = QString()) const;
    std::optional<QString> lookupLocalizedString(const QString& key, const QString& table = QString()) const;

private:
    struct Tables;
    QString m_resourcePath;
    std::unique_ptr<Tables> m_tables;
};
