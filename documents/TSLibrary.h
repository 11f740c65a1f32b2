#pragma once

#include "TSLocalizedString.h"
#include "TSObject.h"

#include <QString>

// A document library: a named folder of presentation documents. A new
// library is the default one, "Default" in ~/Documents/Tivora-Scoreboard.
// Header-only: the general settings of the model create libraries.
class TSLibrary : public TSObject {
    TS_OBJECT(TSLibrary, TSObject)
public:
    TSLibrary()
        : m_name(TSLocalizedString(QStringLiteral("TS_DEFAULT"), QString(), QStringLiteral("Default"))),
          m_path(QStringLiteral("~/Documents/Tivora-Scoreboard"))
    {
    }
    TSLibrary(const QString& name, const QString& path) : m_name(name), m_path(path) {}

    QString name() const { return m_name; }
    void setName(const QString& name) { changeValueForKey(QStringLiteral("name"), m_name, name); }
    QString path() const { return m_path; }
    void setPath(const QString& path) { changeValueForKey(QStringLiteral("path"), m_path, path); }

private:
    static void registerKeys(TSKeyRegistrar<TSLibrary>& keys)
    {
        keys.key(QStringLiteral("name"), &TSLibrary::name, &TSLibrary::setName)
            .key(QStringLiteral("path"), &TSLibrary::path, &TSLibrary::setPath);
    }
    QString m_name;
    QString m_path;
};
