#include "TSCustomStringMappingController.h"

#include "TSCommLog.h"
#include "TSCommXML.h"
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

// The file holds the rows as an "array" of "dictionary" elements whose
// entries are "NSString" elements keyed by "tsXMLDictionaryKey".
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
    for (const TSXMLElement& row : document.rootElement().childElements()) {
        if (row.name() != QLatin1String("dictionary")) {
            qCWarning(lcCommManager, "%s: unexpected element %s; the table is not read", qPrintable(path),
                      qPrintable(row.name()));
            return;
        }
        QVariantMap entry;
        for (const TSXMLElement& value : row.childElements()) {
            const QString key = TSCommXML::attribute(value, QStringLiteral("tsXMLDictionaryKey"));
            if (!key.isNull())
                entry.insert(key, value.stringValue());
        }
        rows.append(entry);
    }
    m_rows = rows;
}

bool TSCustomStringMappingController::saveAction()
{
    if (m_writeBlocked) {
        qCWarning(lcCommManager, "failed to write %s: the unreadable file could not be set aside", kFileName);
        return false;
    }
    TSXMLElement root(QStringLiteral("array"));
    for (const QVariantMap& row : m_rows) {
        TSXMLElement dictionary(QStringLiteral("dictionary"));
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            TSXMLElement value(QStringLiteral("NSString"), it.value().toString());
            value.setAttribute(QStringLiteral("tsXMLDictionaryKey"), it.key());
            dictionary.addChild(value);
        }
        root.addChild(dictionary);
    }
    QString error;
    if (!TSCommXML::writeDocument(root, filePath(), &error)) {
        qCWarning(lcCommManager, "failed to write %s: %s", kFileName, qPrintable(error));
        return false;
    }
    return true;
}
