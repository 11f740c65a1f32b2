#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class TSXMLElement;
class TSXMLNode;

// A document library: a named folder of presentation documents, with the
// number and name of the library it is synchronised with, when it is. A new
// library is the default one, "Default" in ~/Documents/Tivora-Scoreboard.
// XML: <TSLibrary name path [syncID] [syncLibraryName]/>.
class TSLibrary : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSLibrary, TSObject)
public:
    TSLibrary();
    TSLibrary(const QString& name, const QString& path);
    TSLibrary(const QString& name, const QString& path, std::optional<qint64> syncID, const QString& syncLibraryName);

    static std::shared_ptr<TSLibrary> library();
    static std::shared_ptr<TSLibrary> libraryWithName(const QString& name, const QString& path);
    static std::shared_ptr<TSLibrary> libraryWithName(const QString& name, const QString& path,
                                                      std::optional<qint64> syncID, const QString& syncLibraryName);

    QString name() const;
    void setName(const QString& name);
    QString path() const;
    void setPath(const QString& path);
    std::optional<qint64> syncID() const;
    void setSyncID(std::optional<qint64> syncID);
    QString syncLibraryName() const;
    void setSyncLibraryName(const QString& name);

    // "name", "path", "syncID", "syncLibraryName".
    static QStringList allKeys();
    static QStringList properties() { return allKeys(); }
    // "\r" then one "key = value\r" line per key.
    QString description() const;

    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    // Anything but an element gives the default library.
    static std::shared_ptr<TSLibrary> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSLibrary>& keys);
    QVariant syncIDValue() const;
    void setSyncIDValue(const QVariant& value);

    mutable std::recursive_mutex m_mutex;
    QString m_name;
    QString m_path;
    std::optional<qint64> m_syncID;
    QString m_syncLibraryName;
};
