#include "TSCustomStringMappingController.h"

#include "TSCommLog.h"
#include "TSCommXML.h"
#include "TSXMLCollections.h"
#include "TSMidiCommandStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TSCustomStringMappingController::TSCustomStringMappingController(const QString& userDataPath, QObject* parent)
    : QObject(parent)
    , m_userDataPath(userDataPath)
{
    load();
}

QStringList TSCustomStringMappingController::commandNames()
{
    return {QStringLiteral("Clear All"), QStringLiteral("Video Go To Beginning"), QStringLiteral("Video Play"),
            QStringLiteral("Video Pause")};
}

QVariantMap TSCustomStringMappingController::commands()
{
    return {
        {QStringLiteral("Clear All"), QStringLiteral("TSMidiClearAllCommandString")},
        {QStringLiteral("Video Go To Beginning"), QStringLiteral("TSMidiVideoGoToBeginningCommandString")},
        {QStringLiteral("Video Play"), QStringLiteral("TSMidiVideoPlayCommandString")},
        {QStringLiteral("Video Pause"), QStringLiteral("TSMidiVideoPauseCommandString")},
    };
}

std::optional<QVariantMap> TSCustomStringMappingController::midiCommandForText(const QString& text) const
{
    const QVariantMap mapping = MidiStoredValues();
    for (const QVariantMap& row : m_rows) {
        if (row.value(QStringLiteral("matchString")).toString() != text || !row.contains(QStringLiteral("matchString")))
            continue;
        const QString midiCommand = commands().value(row.value(QStringLiteral("command")).toString()).toString();
        if (midiCommand.isEmpty() || !mapping.contains(midiCommand))
            return std::nullopt;
        const QString parameter = row.value(QStringLiteral("parameter")).toString();
        const int intensity = parameter.isEmpty() ? 127 : parameter.toInt();
        return QVariantMap{
            {QStringLiteral("state"), 144},
            {QStringLiteral("channel"), 1},
            {QStringLiteral("note"), mapping.value(midiCommand)},
            {QStringLiteral("intensity"), intensity},
        };
    }
    return std::nullopt;
}

void TSCustomStringMappingController::addAction()
{
    m_rows.append(QVariantMap());
}

void TSCustomStringMappingController::removeRow(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_rows.removeAt(row);
}

QVariant TSCustomStringMappingController::objectValue(const QString& column, int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantMap& entry = m_rows[row];
    if (column == QLatin1String("string"))
        return entry.value(QStringLiteral("matchString"));
    if (column == QLatin1String("action")) {
        const qsizetype at = commandNames().indexOf(entry.value(QStringLiteral("command")).toString());
        return at < 0 || !entry.contains(QStringLiteral("command")) ? QVariant() : QVariant(int(at));
    }
    if (column == QLatin1String("parameter"))
        return entry.value(QStringLiteral("parameter"));
    return {};
}

void TSCustomStringMappingController::setObjectValue(const QVariant& value, const QString& column, int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    QVariantMap& entry = m_rows[row];
    if (column == QLatin1String("string")) {
        entry.insert(QStringLiteral("matchString"), value.toString());
    } else if (column == QLatin1String("action")) {
        bool ok = false;
        const int at = value.toInt(&ok);
        if (ok && at >= 0 && at < commandNames().size())
            entry.insert(QStringLiteral("command"), commandNames().at(at));
    } else if (column == QLatin1String("parameter")) {
        entry.insert(QStringLiteral("parameter"), value.toString());
    }
}

QString TSCustomStringMappingController::filePath() const
{
    return QDir(m_userDataPath).filePath(QString::fromLatin1(kFileName));
}

// The file is the rows' array in the model's XML form: an "array" of
// "dictionary" elements of "NSString" entries keyed by "tsXMLDictionaryKey".
void TSCustomStringMappingController::load()
{
    m_rows.clear();
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        return;
    QString error;
    const TSXMLDocument document = TSCommXML::readDocumentSettingAsideUnreadable(path, &error, &m_writeBlocked);
    if (document.isNull())
        return;
    QList<QVariantMap> rows;
    try {
        for (const QVariant& row : TSXMLCollections::arrayWithTSXMLNode(document.rootElement())) {
            QVariantMap entry;
            const QVariantMap values = row.toMap();
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                entry.insert(it.key(), it.value().toString());
            rows.append(entry);
        }
    } catch (const TSXMLException& e) {
        // Kept aside like a file that does not parse, so that Save cannot replace it.
        qCWarning(lcCommManager, "%s cannot be read as a table: %s", qPrintable(path), e.what());
        QString aside = path + QStringLiteral(".unreadable");
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = path + QStringLiteral(".unreadable.%1").arg(n);
        m_writeBlocked = !QFile::rename(path, aside);
        return;
    }
    m_rows = rows;
}

bool TSCustomStringMappingController::saveAction()
{
    if (m_writeBlocked) {
        qCWarning(lcCommManager, "failed to write %s: the unreadable file could not be set aside", kFileName);
        return false;
    }
    QVariantList rows;
    for (const QVariantMap& row : m_rows)
        rows.append(row);
    const TSXMLElement root = TSXMLCollections::arrayElement(rows);
    QString error;
    if (!TSCommXML::writeDocument(root, filePath(), &error)) {
        qCWarning(lcCommManager, "failed to write %s: %s", kFileName, qPrintable(error));
        return false;
    }
    return true;
}
