#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// The table of a custom-string device: rows of "matchString", "command" (an
// action's display name) and "parameter", kept in "customStringMapping.xml" of
// the scoreboard bundle. Used on the main thread.
class TSCustomStringMappingController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "customStringMapping.xml";

    // Reads the table from the folder (the scoreboard bundle).
    explicit TSCustomStringMappingController(const QString& userDataPath, QObject* parent = nullptr);

    QList<QVariantMap> data() const { return m_rows; }
    void setData(const QList<QVariantMap>& rows) { m_rows = rows; }

    // Action display names in their fixed order, and their MIDI command strings.
    static QStringList commandNames();
    static QVariantMap commands();

    // {"state": 144, "channel": 1, "note", "intensity"} for a text, or none.
    std::optional<QVariantMap> midiCommandForText(const QString& text) const;

    void addAction();
    void removeRow(int row);
    // Writes the table; false (and the file unchanged) when it cannot.
    bool saveAction();

    // Table data source: columns "string", "action", "parameter".
    int numberOfRows() const { return int(m_rows.size()); }
    QVariant objectValue(const QString& column, int row) const;
    void setObjectValue(const QVariant& value, const QString& column, int row);

    QString filePath() const;

private:
    void load();

    QString m_userDataPath;
    QList<QVariantMap> m_rows;
    bool m_writeBlocked = false;
};
