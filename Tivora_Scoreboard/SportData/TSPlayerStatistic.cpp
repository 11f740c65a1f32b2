/*
 * Models one statistic, which is a name with a value or a named group of child statistics, and
 * renders it as plain text, rich text and XML. Objects come from the static makers, which hold
 * them in a shared_ptr from the start because linking children to a parent depends on it. Both
 * display paths build on formattedStatisticName and entryText, and both switch from the own value
 * to the children as soon as there is a child. The XML path writes and reads the two texts through
 * the key names in properties(), and the children as a separate list element.
 */
#include "TSPlayerStatistic.h"

#include "RootData.h"
#include "SportDataRegistration.h"
#include "TSRecordXML.h"
#include "TSXMLClassRegistry.h"

#include <QColor>
#include <QFont>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

TSPlayerStatistic::TSPlayerStatistic()
    : m_statisticName(QStringLiteral("Statistic")), m_statisticValue(QStringLiteral("Value"))
{
}

void TSPlayerStatistic::registerKeys(TSKeyRegistrar<TSPlayerStatistic>& keys)
{
    // The key names are a contract: the setters report changes under them, and the XML passes look
    // up the names from properties() with valueForKey and setValueForKey. Renaming one means
    // changing all of these places together.
    keys.key(QStringLiteral("isLast"), &TSPlayerStatistic::isLast, &TSPlayerStatistic::setIsLast)
        .key(QStringLiteral("statisticValues"), &TSPlayerStatistic::statisticValues,
             &TSPlayerStatistic::setStatisticValues);
    // Name and value go through the optional-text helper so that none shows up as a null variant,
    // which writeStringKeys leaves out of the XML.
    TSRecordXML::optionalStringKey(keys, QStringLiteral("statisticName"), &TSPlayerStatistic::statisticName,
                                   &TSPlayerStatistic::setStatisticName);
    TSRecordXML::optionalStringKey(keys, QStringLiteral("statisticValue"), &TSPlayerStatistic::statisticValue,
                                   &TSPlayerStatistic::setStatisticValue);
}

std::shared_ptr<TSPlayerStatistic> TSPlayerStatistic::statistic(const QString& name, const QString& value)
{
    auto statistic = std::make_shared<TSPlayerStatistic>();
    statistic->setStatisticName(name);
    statistic->setStatisticValue(value);
    return statistic;
}

std::shared_ptr<TSPlayerStatistic> TSPlayerStatistic::statCrewStatistic(const QString& name,
                                                                         const TSAttributeList& attributes)
{
    auto group = std::make_shared<TSPlayerStatistic>();
    // Only the name is set, so the group keeps the constructor's "Value" as its own value. The
    // display methods ignore it once there is a child, but with an empty attribute list it is what
    // they show.
    group->setStatisticName(name);
    for (const auto& [key, value] : attributes)
        group->addStatisticValuesObject(statistic(key, value));
    return group;
}

std::shared_ptr<TSPlayerStatistic> TSPlayerStatistic::initWithTSXMLNode(const TSXMLNode& node)
{
    // The object must belong to a shared_ptr before it is read, because setStatisticValues hands
    // weak_from_this() to the children, and that is empty for an object no shared_ptr owns.
    auto statistic = std::make_shared<TSPlayerStatistic>();
    statistic->deserializeWithTSXMLNode(node);
    return statistic;
}

void TSPlayerStatistic::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSPlayerStatistic>(QStringLiteral("TSPlayerStatistic"));
}

// Drives both XML passes and sets the attribute order. isLast is not listed, so it is not
// persisted, and the children are handled apart because they are no text.
QStringList TSPlayerStatistic::properties() { return {QStringLiteral("statisticName"), QStringLiteral("statisticValue")}; }

void TSPlayerStatistic::setIsLast(bool isLast) { changeValueForKey(QStringLiteral("isLast"), m_isLast, isLast); }

void TSPlayerStatistic::setStatisticName(const std::optional<QString>& name)
{
    changeValueForKey(QStringLiteral("statisticName"), m_statisticName, name);
}

void TSPlayerStatistic::setStatisticValue(const std::optional<QString>& value)
{
    changeValueForKey(QStringLiteral("statisticValue"), m_statisticValue, value);
}

void TSPlayerStatistic::setStatisticValues(const QList<std::shared_ptr<TSPlayerStatistic>>& values)
{
    // The incoming list is filtered into a new one, so the stored list can be shorter than the
    // argument: null entries and this object itself are dropped, the others keep their order.
    QList<std::shared_ptr<TSPlayerStatistic>> kept;
    for (const auto& value : values) {
        if (!value || value.get() == this)
            continue;
        // The link back is weak, so parent and child do not keep each other alive; parentStat()
        // gives null once the parent is gone.
        value->setParentStat(weak_from_this());
        kept.append(value);
    }
    changeValueForKey(QStringLiteral("statisticValues"), m_statisticValues, kept);
}

void TSPlayerStatistic::addStatisticValuesObject(const std::shared_ptr<TSPlayerStatistic>& value)
{
    if (!value || value.get() == this)
        return;
    value->setParentStat(weak_from_this());
    // The size before the append is the index the new child will get: with two children present it
    // is 2. Both notifications must name this same index.
    const qsizetype index = m_statisticValues.size();
    // The will and did calls have to enclose the append, with equal kind, index set and key, so
    // that observers are told of one insertion instead of a replaced list.
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, TSIndexSet(index), QStringLiteral("statisticValues"));
    m_statisticValues.append(value);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, TSIndexSet(index), QStringLiteral("statisticValues"));
}

QString TSPlayerStatistic::formattedStatisticName() const { return convertFromAbr(m_statisticName.value_or(QString())); }

QString TSPlayerStatistic::convertFromAbr(const QString& abbreviation)
{
    // Built once, on the first call. The keys have to be lower case, since the text is lowered
    // before the lookup; "RCV" is found as "rcv" and gives "Receiving".
    static const QHash<QString, QString> names = {
        {QStringLiteral("rcv"), QStringLiteral("Receiving")},
        {QStringLiteral("ko"), QStringLiteral("Kickoff")},
        {QStringLiteral("fg"), QStringLiteral("Field Goal")},
        {QStringLiteral("kr"), QStringLiteral("Kick Return")},
        {QStringLiteral("pr"), QStringLiteral("Punt Return")},
        {QStringLiteral("ir"), QStringLiteral("Interception")},
        {QStringLiteral("tot_tack"), QStringLiteral("Tack Total")},
    };
    QString text = abbreviation.toLower();
    if (const auto it = names.constFind(text); it != names.constEnd())
        return *it;
    // Reached only when the whole text is no known abbreviation. A space goes in after each
    // occurrence of these fragments to split run-together names: "rcvyds" becomes "rcv yds" and
    // "patatt" becomes "pat att" before capitalizing.
    for (const char* part : {"ack", "tfl", "rcv", "pat"}) {
        const QString from = QString::fromLatin1(part);
        text.replace(from, from + QLatin1Char(' '));
    }
    return SportDataText::capitalized(text);
}

QString TSPlayerStatistic::entryText() const
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a name stays as it
    // is. The entry shows the statistic's own value and does not descend into its children.
    return QStringLiteral("%1: %2").arg(formattedStatisticName(), m_statisticValue.value_or(QString()));
}

QString TSPlayerStatistic::valueDisplayString() const
{
    if (m_statisticValues.isEmpty())
        return m_statisticValue.value_or(QString());
    QString text;
    for (qsizetype i = 0; i < m_statisticValues.size(); ++i) {
        // The separator is chosen before each entry but the first. Five entries a to e get ", "
        // before b and c, a carriage return before d (index 3) and ", " before e, giving "a, b, c"
        // and then "d, e".
        if (i > 0)
            text += (i % 3 == 0) ? QStringLiteral("\r") : QStringLiteral(", ");
        text += m_statisticValues.at(i)->entryText();
    }
    return text;
}

namespace {

// Translates the attribute map into a character format. The stored type must be exactly QFont or
// QColor; a missing entry or one of another type leaves that part of the format unset.
QTextCharFormat charFormat(const QVariantMap& attributes)
{
    QTextCharFormat format;
    const QVariant font = attributes.value(QStringLiteral("NSFont"));
    if (font.metaType().id() == QMetaType::QFont)
        format.setFont(font.value<QFont>());
    const QVariant color = attributes.value(QStringLiteral("NSColor"));
    if (color.metaType().id() == QMetaType::QColor)
        format.setForeground(color.value<QColor>());
    return format;
}

} // namespace

void TSPlayerStatistic::appendAttributedStatistics(QTextCursor& cursor, const QVariantMap& attributes) const
{
    const QTextCharFormat format = charFormat(attributes);
    const QString name = formattedStatisticName();
    // Remembered before anything is inserted, because the name is made bold at the end. Everything
    // added later lies behind the name, so the position stays valid.
    const int nameStart = cursor.position();
    cursor.insertText(name, format);
    if (m_statisticValues.isEmpty()) {
        cursor.insertText(QStringLiteral(": %1").arg(m_statisticValue.value_or(QString())), format);
    } else {
        QTextTableFormat tableFormat;
        tableFormat.setBorder(0);
        tableFormat.setCellSpacing(0);
        tableFormat.setCellPadding(0);
        tableFormat.setBorderBrush(Qt::black);
        // Rounds up so that an odd count still fits: five children give (5 + 1) / 2 = 3 rows, with
        // the last cell left empty.
        const int rows = int((m_statisticValues.size() + 1) / 2);
        // Ends the name's paragraph, so that the table starts below the name.
        cursor.insertBlock();
        QTextTable* table = cursor.insertTable(rows, 2, tableFormat);
        for (qsizetype i = 0; i < m_statisticValues.size(); ++i) {
            // Fills the table row by row: child 3 goes to row 1, column 1, and child 4 to row 2,
            // column 0.
            QTextCursor cell = table->cellAt(int(i / 2), int(i % 2)).firstCursorPosition();
            cell.insertText(m_statisticValues.at(i)->entryText(), format);
        }
        // insertTable left the cursor in the first cell. Without this step past the table's last
        // position, the closing paragraphs would land inside the table.
        cursor.setPosition(table->lastPosition() + 1);
    }
    const QVariant font = attributes.value(QStringLiteral("NSFont"));
    if (font.metaType().id() == QMetaType::QFont) {
        const QFont given = font.value<QFont>();
        // The bold font takes over just the family and point size of the given one. The -1 is a
        // placeholder for the size, replaced on the next line because the constructor takes whole
        // points while pointSizeF can be fractional.
        QFont bold(given.family(), -1, QFont::Bold);
        bold.setPointSizeF(given.pointSizeF());
        // A second cursor selects the name, so the caller's cursor keeps its place at the end of
        // the text.
        QTextCursor nameRange(cursor.document());
        nameRange.setPosition(nameStart);
        nameRange.setPosition(nameStart + int(name.size()), QTextCursor::KeepAnchor);
        QTextCharFormat boldFormat;
        boldFormat.setFont(bold);
        // Merging changes the font properties alone, so the colour set when the name was inserted
        // remains.
        nameRange.mergeCharFormat(boldFormat);
    }
    // The default formats keep the font and colour of this statistic from carrying over into what
    // the caller appends next at the same cursor.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

std::unique_ptr<QTextDocument> TSPlayerStatistic::attributedStatisticsWithAttributes(const QVariantMap& attributes) const
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    appendAttributedStatistics(cursor, attributes);
    return document;
}

TSXMLElement TSPlayerStatistic::tsXMLElement() const
{
    TSXMLElement element(tsXMLClassName());
    TSRecordXML::writeStringKeys(element, *this, properties());
    // An empty list writes no child element at all. Reading that back into a new object gives an
    // empty list again, because the setter is then not called.
    if (!m_statisticValues.isEmpty())
        element.addChild(TSRecordXML::listElement(TSRecordXML::variantList(m_statisticValues),
                                                  QStringLiteral("statisticValues")));
    return element;
}

void TSPlayerStatistic::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    // Runs before any child is read, so that the data classes are registered by the time the list
    // is turned into objects.
    TSRegisterSportDataClasses();
    const TSXMLElement element = TSXMLReading::requireElement(node, className());
    // Works on the texts the constructor put in place: readStringKeys passes over a key that
    // currently holds none.
    TSRecordXML::readStringKeys(*this, element, properties());
    TSXMLReading::visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName != QLatin1String("statisticValues"))
            return false;
        // Going through the setter also gives the children read from the XML their parent link.
        setStatisticValues(TSRecordXML::objectsOfClass<TSPlayerStatistic>(TSRecordXML::readList(child)));
        return true;
    });
}
