/*
 * Walks a document in memory and turns its start and end tags into delegate calls, passing over
 * character data and comments. The delegate is looked up again at every event, so one installed
 * inside a start callback receives the very next event, including that element's own end. Calls
 * made before an error stand, so a false result can leave a delegate with partly built data.
 */
#include "TSXMLParser.h"

#include <QXmlStreamReader>

void TSXMLParserDelegate::parserDidStartElement(TSXMLParser*, const QString&, const QString&, const QString&,
                                                const QHash<QString, QString>&)
{
}

void TSXMLParserDelegate::parserDidEndElement(TSXMLParser*, const QString&, const QString&, const QString&)
{
}

TSXMLParser::TSXMLParser(const QByteArray& data) : m_data(data)
{
}

bool TSXMLParser::parse()
{
    // With the error cleared and a new reader, a second call starts again from the first byte.
    m_error.clear();
    QXmlStreamReader reader(m_data);
    reader.setNamespaceProcessing(false);
    auto fail = [&](const QString& message) {
        m_error = QStringLiteral("line %1, column %2: %3").arg(reader.lineNumber()).arg(reader.columnNumber()).arg(message);
        return false;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Entities could expand into anything; box scores have none.
            if (!reader.entityDeclarations().isEmpty() || reader.text().contains(QLatin1String("<!ENTITY")))
                return fail(QStringLiteral("documents that declare entities are not accepted"));
            break;
        case QXmlStreamReader::EntityReference:
            return fail(QStringLiteral("undeclared entity %1").arg(reader.name()));
        case QXmlStreamReader::StartElement: {
            QHash<QString, QString> attributes;
            const QXmlStreamAttributes list = reader.attributes();
            attributes.reserve(list.size());
            // The reader's views last only until the next readNext(), so names and values are
            // copied into strings.
            for (const QXmlStreamAttribute& attribute : list)
                attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            if (m_delegate)
                m_delegate->parserDidStartElement(this, reader.qualifiedName().toString(), QString(), QString(),
                                                  attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (m_delegate)
                m_delegate->parserDidEndElement(this, reader.qualifiedName().toString(), QString(), QString());
            break;
        default:
            break;
        }
    }
    // A syntax error also ends the loop, as atEnd() turns true, so it is told apart from a normal
    // end here.
    if (reader.hasError())
        return fail(reader.errorString());
    return true;
}
