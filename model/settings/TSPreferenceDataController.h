#pragma once

#include <QString>

#include <functional>

#include "TSError.h"

class TSXMLDocument;
class TSXMLSerializing;

// The base of the settings stores: one XML file per store in the preferences
// folder, holding the store's data object, and a "_backup" copy made by a
// reset and consumed by a revert. Subclasses give the path, the data object
// and the three ways data enters it.
//
// Every write is atomic. A file that cannot be read is set aside as
// "<file>.unreadable" (".unreadable.2" and so on beside earlier ones, never
// overwritten); the backup, when there is one, is
// read in its place, otherwise defaults are made. Failures of reading and
// writing are logged and shown to the user through the error presenter.
class TSPreferenceDataController {
public:
    virtual ~TSPreferenceDataController();

    // The full path of the settings file.
    virtual QString dataPath() const { return QString(); }
    // The object written by saveData; null when there is none.
    virtual const TSXMLSerializing* dataObject() const { return nullptr; }
    // A new data object with defaults becomes the store's.
    virtual void createNewFile() {}
    // Reads the document's root element into the data object.
    virtual void updateDataWithXMLDoc(const TSXMLDocument& document) { (void)document; }
    // Puts defaults into the existing data object.
    virtual void setDefaultData() {}
    // The root element's name of the store's file; a file of another kind is
    // unreadable as this store's. Empty: any root element is read.
    virtual QString dataClassName() const { return QString(); }

    void loadData();
    // False (logged and shown once until a save succeeds) when the file could
    // not be written.
    bool saveData();
    // Copies the settings file to its backup. False (logged) when the copy
    // could not be made; the older backup then stays as it was.
    bool saveDataBackup();
    void reloadFromBackup();
    // Backup, defaults, save. False, with nothing changed, when the backup
    // could not be made.
    bool resetToDefaults();

    // The bytes of the settings file read as this store's: false, with the
    // reason, when they are no XML or hold another kind of file.
    bool readData(const QByteArray& bytes, TSXMLDocument* document, QString* reason) const;

    QString backupPath() const;
    // "<preferences folder>/<name>.xml".
    static QString dataPathForName(const QString& name);

    // Where read and write failures are shown to the user; the application
    // registers its alert. Without one they are only logged.
    using ErrorPresenter = std::function<void(const TSError& error)>;
    static void setErrorPresenter(ErrorPresenter presenter);
    static void presentError(const TSError& error);

    const TSError& lastSaveError() const { return m_lastSaveError; }

private:
    // Reads path; false (logged, with the reason) when it cannot be read as
    // XML or holds another kind of file.
    bool readFile(const QString& path, TSXMLDocument* document, QString* reason);
    TSError m_lastSaveError;
    bool m_saveFailureShown = false;
};
