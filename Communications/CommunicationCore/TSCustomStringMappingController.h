#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <QDialog>
#include <QTableWidget>

class QLabel;

// The table of a custom-string device: rows of "matchString", "command" (an
// action's display name) and "parameter", kept in "customStringMapping.xml" of
// the scoreboard bundle. Used on the main thread.
class TSCustomStringMappingController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "customStringMapping.xml";

    // Reads the table from the folder (the scoreboard bundle).
    explicit TSCustomStringMappingController(const QString& userDataPath, QObject* parent = nullptr);
    // The folder asked for each time the file is read or written: a bundle
    // made after the controller (a first start) is where the table goes.
    explicit TSCustomStringMappingController(std::function<QString()> userDataPath, QObject* parent = nullptr);
    ~TSCustomStringMappingController() override;

    QList<QVariantMap> data() const { return m_rows; }
    void setData(const QList<QVariantMap>& rows) { m_rows = rows; }

    // Action display names in their fixed order, and their MIDI command strings.
    static QStringList commandNames();
    static QVariantMap commands();

    // {"state": 144, "channel": 1, "note", "intensity"} for a text, or none.
    std::optional<QVariantMap> midiCommandForText(const QString& text) const;

    void addAction();
    void removeRow(int row);
    // Writes the table; false (and the file unchanged) when it cannot, or
    // when the rows are another bundle's.
    bool saveAction();
    // The bundle in use changed: its own table is read.
    void userDataPathDidChange();

    // The editor window, made on first use as a window-modal sheet of the
    // parent's window: the table, + and -, Cancel and Save. Save writes the
    // file and closes with 1 (a failed write keeps the sheet open with an
    // error); Cancel closes with 0 and keeps the rows as edited.
    QDialog* configWindow(QWidget* parent);
    QTableWidget* table() const { return m_table.data(); }
    // Ends editing in the window and selects the removed row's neighbour.
    void removeAction();
    void cancelAction();
    void saveSheetAction();

    // Table data source: columns "string", "action", "parameter".
    int numberOfRows() const { return int(m_rows.size()); }
    QVariant objectValue(const QString& column, int row) const;
    void setObjectValue(const QVariant& value, const QString& column, int row);

    // The file in the bundle ("~" expanded); empty while there is no
    // bundle, or when its path is not absolute.
    QString filePath() const;

private:
    void load();
    void reloadTable();

    std::function<QString()> m_userDataPath;
    QString m_loadedFrom; // the file the rows were read from
    QList<QVariantMap> m_rows;
    bool m_writeBlocked = false;
    QPointer<QDialog> m_window;
    QPointer<QTableWidget> m_table;
    QLabel* m_errorLabel = nullptr;
    bool m_reloading = false;
};
