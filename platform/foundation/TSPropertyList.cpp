/*
 * Converts between QVariant trees and XML property lists. On the way out, normalize() checks the
 * whole tree and reduces it to a few types, and writeValue() then turns that copy into text
 * without checks of its own; dataWithPropertyList() runs the two in that order. On the way in, a
 * Reader walks the XML tokens by recursive descent and builds the same kinds of values. Both sides
 * count depth from 1 at the top value against the same maximum. The helpers pass plain messages
 * and, when reading, a line, which the public functions turn into a TSError.
 */
#include "TSPropertyList.h"

#include "TSAtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <limits>


namespace {

// The DOCTYPE here declares no entities, so Reader::nextToken() lets it pass when the document is
// read back.
const char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
const char kFooter[] = "</plist>\n";

// Base64 lines fill the width that is left after the indentation, counting a
// tab as eight columns, and the indentation stops growing after eight tabs.
constexpr int kDataLineWidth = 76;
// With the cap the narrowest line is 76 - 64 = 12 characters. Without it a data value ten tabs in
// would get a width of -4, and the loop that writes the lines would never reach its end.
constexpr int kMaximumDataIndent = 8;

void setError(QString* error, const QString& message)
{
    // normalized() passes null, as it wants no message.
    if (error)
        *error = message;
}

// ---------------------------------------------------------------------------
// Normalising: the one check of what a property list may hold, shared by the
// writer and isValidPropertyList.

bool isXmlCharacterSafe(const QString& text, QString* problem)
{
    // Positions count UTF-16 units from 0. A surrogate pair is one character and is stepped over
    // whole; a half without its partner has no UTF-8 form and is refused. problem is written
    // without a null check, so the caller must pass a string.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                ++i;
                continue;
            }
            *problem = QStringLiteral("a lone surrogate at position %1").arg(i);
            return false;
        }
        // Reached only by a low surrogate with no high one before it, since pairs were stepped
        // over above.
        if (QChar::isLowSurrogate(c)) {
            *problem = QStringLiteral("a lone surrogate at position %1").arg(i);
            return false;
        }
        // XML 1.0 allows just tab, line feed and carriage return below U+0020 and excludes U+FFFE
        // and U+FFFF, even in escaped form. For the letter a followed by U+0001 the message names
        // U+0001 at position 1.
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF) {
            *problem = QStringLiteral("the character U+%1 at position %2, which XML cannot hold")
                           .arg(uint(c), 4, 16, QLatin1Char('0'))
                           .arg(i);
            return false;
        }
    }
    return true;
}

QString describePath(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("the top value") : QStringLiteral("the value at \"%1\"").arg(path);
}

// Builds the place shown in messages: key "teams", then index 0, then key "name" gives
// "teams/0/name".
QString childPath(const QString& path, const QString& component)
{
    return path.isEmpty() ? component : path + QLatin1Char('/') + component;
}

// Fills out with a checked copy in which each value has one of the types writeValue() handles:
// map, list, string, byte array, bool, qint64, quint64, double or a UTC QDateTime. The recursion
// stops at the first bad value, and error then names its path. out is set only on success, as
// containers are built in a local first.
bool normalize(const QVariant& value, QVariant& out, const QString& path, int depth, QString* error)
{
    // Scalars count as a level too, so a string inside a dict at the maximum depth is refused.
    // Reader::readValue() counts the same way, so nesting that passes here also passes there.
    if (depth > TSPropertyList::maximumDepth) {
        setError(error, QStringLiteral("%1 is nested more than %2 levels deep").arg(describePath(path)).arg(TSPropertyList::maximumDepth));
        return false;
    }
    QString problem;
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        auto addEntry = [&](const QString& key, const QVariant& entry) {
            if (!isXmlCharacterSafe(key, &problem)) {
                setError(error, QStringLiteral("a key of %1 holds %2").arg(describePath(path), problem));
                return false;
            }
            QVariant converted;
            if (!normalize(entry, converted, childPath(path, key), depth + 1, error))
                return false;
            map.insert(key, converted);
            return true;
        };
        if (value.metaType().id() == QMetaType::QVariantMap) {
            const QVariantMap source = value.toMap();
            for (auto it = source.cbegin(); it != source.cend(); ++it)
                if (!addEntry(it.key(), it.value()))
                    return false;
        } else {
            // The entries of a hash end up in a QVariantMap, which sorts by key, so equal contents
            // give the same text whatever order the hash has.
            const QVariantHash source = value.toHash();
            for (auto it = source.cbegin(); it != source.cend(); ++it)
                if (!addEntry(it.key(), it.value()))
                    return false;
        }
        out = map;
        return true;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // toList() also turns a QStringList into variants, so both types leave as a QVariantList.
        const QVariantList source = value.toList();
        QVariantList list;
        list.reserve(source.size());
        for (qsizetype i = 0; i < source.size(); ++i) {
            QVariant converted;
            if (!normalize(source.at(i), converted, childPath(path, QString::number(i)), depth + 1, error))
                return false;
            list.append(converted);
        }
        out = list;
        return true;
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        if (!isXmlCharacterSafe(text, &problem)) {
            setError(error, QStringLiteral("the string of %1 holds %2").arg(describePath(path), problem));
            return false;
        }
        out = text;
        return true;
    }
    case QMetaType::QByteArray:
        out = value.toByteArray();
        return true;
    case QMetaType::Bool:
        out = value.toBool();
        return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
        // The signed widths all become qint64, which leaves the writer a single signed case.
        out = qint64(value.toLongLong());
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const quint64 number = value.toULongLong();
        // A number that fits is stored signed, as parseInteger() does, so it has the same type
        // before writing and after reading. Only those above 9223372036854775807 stay unsigned.
        if (number <= quint64(std::numeric_limits<qint64>::max()))
            out = qint64(number);
        else
            out = number;
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        out = value.toDouble();
        return true;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A plain date stands for midnight UTC of that day, whatever the local time zone.
        QDateTime date = value.metaType().id() == QMetaType::QDate
                             ? QDateTime(value.toDate(), QTime(0, 0), Qt::UTC)
                             : value.toDateTime();
        if (!date.isValid()) {
            setError(error, QStringLiteral("%1 is an invalid date").arg(describePath(path)));
            return false;
        }
        date = date.toUTC();
        // The written form has whole seconds, so the fraction is cut and not rounded: 10:15:30.900
        // becomes 10:15:30. The conversion to UTC comes first because the written text ends in Z.
        date.setTime(QTime(date.time().hour(), date.time().minute(), date.time().second()));
        out = date;
        return true;
    }
    default:
        break;
    }
    // Reached by types outside the cases above and by an invalid variant, reported as type none;
    // one map entry without a value therefore fails the whole tree.
    setError(error, QStringLiteral("%1 (of type %2) has no property-list form")
                        .arg(describePath(path), QString::fromLatin1(value.isValid() ? value.typeName() : "none")));
    return false;
}

// ---------------------------------------------------------------------------
// Writing

void appendIndent(QByteArray& out, int indent)
{
    out.append(indent, '\t');
}

// Works on single UTF-8 bytes. Those of a multi-byte character are all 0x80 or higher, so none is
// mistaken for markup. Quotes stay as they are, since the text goes only between tags and not into
// an attribute.
void appendEscaped(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        // XML readers turn a raw carriage return into a line feed.
        case '\r': out.append("&#13;"); break;
        default: out.append(c); break;
        }
    }
}

QByteArray realText(double number)
{
    if (std::isnan(number))
        return QByteArrayLiteral("nan");
    if (std::isinf(number))
        return number > 0 ? QByteArrayLiteral("+infinity") : QByteArrayLiteral("-infinity");
    // The longest results, such as -1.2345678901234567e-308, have 24 characters, so the buffer has
    // room to spare and result.ec is not looked at.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 17);
    // to_chars writes no terminating zero, so the length comes from result.ptr.
    return QByteArray(buffer, int(result.ptr - buffer));
}

// value is normalised.
void writeValue(QByteArray& out, const QVariant& value, int indent)
{
    // Each branch indents first and ends with a line feed, so the output of nested calls can
    // simply follow one another. The cases match the types normalize() produces; a type added
    // there needs a case here, or control runs into Q_UNREACHABLE.
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        appendIndent(out, indent);
        if (map.isEmpty()) {
            out.append("<dict/>\n");
            return;
        }
        out.append("<dict>\n");
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            appendIndent(out, indent + 1);
            out.append("<key>");
            appendEscaped(out, it.key());
            out.append("</key>\n");
            // A key and its value are siblings at the same indentation; only their order ties them
            // together.
            writeValue(out, it.value(), indent + 1);
        }
        appendIndent(out, indent);
        out.append("</dict>\n");
        return;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        appendIndent(out, indent);
        if (list.isEmpty()) {
            out.append("<array/>\n");
            return;
        }
        out.append("<array>\n");
        for (const QVariant& item : list)
            writeValue(out, item, indent + 1);
        appendIndent(out, indent);
        out.append("</array>\n");
        return;
    }
    case QMetaType::QString:
        appendIndent(out, indent);
        out.append("<string>");
        appendEscaped(out, value.toString());
        out.append("</string>\n");
        return;
    case QMetaType::QByteArray: {
        const QByteArray base64 = value.toByteArray().toBase64();
        const int dataIndent = std::min(indent, kMaximumDataIndent);
        // Each width is a multiple of four (76 at the top level, 68 one tab in, 12 at the cap), so
        // a line holds whole base64 groups. For an empty array the loop runs zero times and the
        // element is left without lines.
        const int width = kDataLineWidth - 8 * dataIndent;
        appendIndent(out, indent);
        out.append("<data>\n");
        for (qsizetype start = 0; start < base64.size(); start += width) {
            // The tags keep the full indentation; only the lines between them stop at the cap.
            appendIndent(out, dataIndent);
            out.append(base64.mid(start, width));
            out.append('\n');
        }
        appendIndent(out, indent);
        out.append("</data>\n");
        return;
    }
    case QMetaType::Bool:
        appendIndent(out, indent);
        out.append(value.toBool() ? "<true/>\n" : "<false/>\n");
        return;
    case QMetaType::LongLong:
        appendIndent(out, indent);
        out.append("<integer>").append(QByteArray::number(value.toLongLong())).append("</integer>\n");
        return;
    case QMetaType::ULongLong:
        appendIndent(out, indent);
        out.append("<integer>").append(QByteArray::number(value.toULongLong())).append("</integer>\n");
        return;
    case QMetaType::Double:
        appendIndent(out, indent);
        out.append("<real>").append(realText(value.toDouble())).append("</real>\n");
        return;
    case QMetaType::QDateTime:
        appendIndent(out, indent);
        out.append("<date>")
            .append(value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1())
            .append("Z</date>\n");
        return;
    default:
        Q_UNREACHABLE();
    }
}

// ---------------------------------------------------------------------------
// Reading

class Reader {
public:
    // Good for one document, as the XML position and the first error stay in the object.
    explicit Reader(const QByteArray& data) : m_xml(data) {}

    // On failure: invalid, with the message and its line.
    QVariant read(QString& message, int& line)
    {
        QVariant result;
        // A successful read gives a valid variant, even for an empty string, dict or array. The
        // public functions rely on this when they take an invalid one as failure.
        if (!readDocument(result)) {
            message = m_error;
            line = m_errorLine;
            return {};
        }
        return result;
    }

private:
    bool fail(const QString& message)
    {
        return failAt(int(m_xml.lineNumber()), message);
    }

    bool failXml()
    {
        // Uses the XML reader's own message, at the line where it stopped.
        return fail(m_xml.errorString());
    }

    // The next token that matters: start and end of elements and the end of
    // the document. Comments and processing instructions are skipped, and so
    // is white space between elements; anything else is an error.
    bool nextToken(QXmlStreamReader::TokenType& type)
    {
        for (;;) {
            type = m_xml.readNext();
            switch (type) {
            case QXmlStreamReader::Invalid:
                return failXml();
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                continue;
            case QXmlStreamReader::DTD:
                // A DOCTYPE by itself is accepted. Entity declarations are refused, so short
                // references cannot expand into far more text than the document holds; XML's five
                // predefined entities need no declaration and arrive as plain characters.
                if (!m_xml.entityDeclarations().isEmpty())
                    return fail(QStringLiteral("the document declares entities, which are not allowed"));
                continue;
            case QXmlStreamReader::EntityReference:
                return fail(QStringLiteral("the entity reference &%1; is not allowed").arg(m_xml.name()));
            case QXmlStreamReader::Characters:
                if (m_xml.isWhitespace())
                    continue;
                return fail(QStringLiteral("unexpected text \"%1\" between elements").arg(m_xml.text().trimmed().left(40)));
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::EndDocument:
                return true;
            default:
                return fail(QStringLiteral("unexpected XML content"));
            }
        }
    }

    // The text of the current element up to its end tag; no child elements.
    bool readText(QString& text)
    {
        // Copied, because name() gives a view that does not outlast the next readNext(), and the
        // messages below need the name later.
        const QString element = m_xml.name().toString();
        text.clear();
        for (;;) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::Invalid:
                return failXml();
            case QXmlStreamReader::Characters:
                // Appended, since a comment or a CDATA section may split the text into several
                // tokens.
                text += m_xml.text();
                continue;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                continue;
            case QXmlStreamReader::EntityReference:
                return fail(QStringLiteral("the entity reference &%1; is not allowed").arg(m_xml.name()));
            case QXmlStreamReader::EndElement:
                // The reader now stands on the element's own end tag. readDict() and readArray()
                // rely on this, as their next nextToken() must go on to what follows the element.
                return true;
            case QXmlStreamReader::StartElement:
                return fail(QStringLiteral("<%1> inside <%2>, which holds only text").arg(m_xml.name(), element));
            default:
                return fail(QStringLiteral("unexpected XML content inside <%1>").arg(element));
            }
        }
    }

    // Takes the self-closing form as well as an opening and closing tag with nothing but white
    // space or comments between them.
    bool readEmpty()
    {
        const QString element = m_xml.name().toString();
        QString text;
        if (!readText(text))
            return false;
        if (!text.trimmed().isEmpty())
            return fail(QStringLiteral("<%1> holds text").arg(element));
        return true;
    }

    bool readDocument(QVariant& result)
    {
        QXmlStreamReader::TokenType type;
        if (!nextToken(type))
            return false;
        if (type != QXmlStreamReader::StartElement)
            return fail(QStringLiteral("the document holds no property list"));
        // The plist element may be left out: a document whose root is a dict or another value
        // reads the same. Where it is present it must hold exactly one value, which is proved by
        // the next token after that value being an end tag.
        if (m_xml.name() == QLatin1String("plist")) {
            if (!nextToken(type))
                return false;
            if (type != QXmlStreamReader::StartElement)
                return fail(QStringLiteral("<plist> holds no value"));
            if (!readValue(result, 1))
                return false;
            if (!nextToken(type))
                return false;
            if (type != QXmlStreamReader::EndElement)
                return fail(QStringLiteral("<plist> holds more than one value"));
        } else if (!readValue(result, 1)) {
            return false;
        }
        // Runs for both forms. Comments and white space may still follow, as nextToken() passes
        // over them.
        if (!nextToken(type))
            return false;
        if (type != QXmlStreamReader::EndDocument)
            return fail(QStringLiteral("content after the property list"));
        return true;
    }

    // The current token is the value's start element.
    bool readValue(QVariant& value, int depth)
    {
        // Checked before descending, which bounds the recursion through readDict() and readArray()
        // and so the stack that a deeply nested document can use.
        if (depth > TSPropertyList::maximumDepth)
            return fail(QStringLiteral("the property list is nested more than %1 levels deep").arg(TSPropertyList::maximumDepth));
        // A view into the reader, good only until the next token. So the name is compared, and
        // flag below worked out, before readEmpty() or readText() moves on.
        const QStringView name = m_xml.name();
        if (name == QLatin1String("dict"))
            return readDict(value, depth);
        if (name == QLatin1String("array"))
            return readArray(value, depth);
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            const bool flag = name == QLatin1String("true");
            if (!readEmpty())
                return false;
            value = flag;
            return true;
        }
        QString text;
        if (name == QLatin1String("string")) {
            if (!readText(text))
                return false;
            // Kept with its white space, unlike numbers and dates, which are trimmed before
            // parsing.
            value = text;
            return true;
        }
        if (name == QLatin1String("integer")) {
            // Taken before the text is read, so that a message about a bad value names the line
            // where the element opens and not the one where it ends. Reals, dates and data below
            // do the same.
            const int line = int(m_xml.lineNumber());
            if (!readText(text))
                return false;
            // failAt() answers false, so the expression is true when the parser took the text and
            // otherwise records the error and fails.
            return parseInteger(text.trimmed(), value) || failAt(line, QStringLiteral("\"%1\" is not an integer").arg(text.trimmed().left(40)));
        }
        if (name == QLatin1String("real")) {
            const int line = int(m_xml.lineNumber());
            if (!readText(text))
                return false;
            return parseReal(text.trimmed(), value) || failAt(line, QStringLiteral("\"%1\" is not a real number").arg(text.trimmed().left(40)));
        }
        if (name == QLatin1String("date")) {
            const int line = int(m_xml.lineNumber());
            if (!readText(text))
                return false;
            return parseDate(text.trimmed(), value) || failAt(line, QStringLiteral("\"%1\" is not a date").arg(text.trimmed().left(40)));
        }
        if (name == QLatin1String("data")) {
            const int line = int(m_xml.lineNumber());
            if (!readText(text))
                return false;
            return parseData(text, value) || failAt(line, QStringLiteral("<data> is not valid base64"));
        }
        if (name == QLatin1String("key"))
            return fail(QStringLiteral("<key> outside a dict"));
        return fail(QStringLiteral("unknown element <%1>").arg(name));
    }

    bool failAt(int line, const QString& message)
    {
        // Only the first message is kept, together with its line.
        if (m_error.isEmpty()) {
            m_error = message;
            m_errorLine = line;
        }
        return false;
    }

    bool readDict(QVariant& value, int depth)
    {
        QVariantMap map;
        QXmlStreamReader::TokenType type;
        // Alternates strictly between a key and one value. Both readText() and readValue() leave
        // the reader on the end tag of what they read, so an end tag seen at the top of the loop
        // is the dict's own.
        for (;;) {
            if (!nextToken(type))
                return false;
            if (type == QXmlStreamReader::EndElement)
                break;
            if (type != QXmlStreamReader::StartElement || m_xml.name() != QLatin1String("key"))
                return fail(QStringLiteral("<%1> in a dict where a <key> belongs").arg(m_xml.name()));
            QString key;
            if (!readText(key))
                return false;
            if (!nextToken(type))
                return false;
            if (type != QXmlStreamReader::StartElement)
                return fail(QStringLiteral("the key \"%1\" has no value").arg(key.left(40)));
            QVariant entry;
            if (!readValue(entry, depth + 1))
                return false;
            // A key that appears twice keeps its last value, since insert() replaces the earlier
            // one.
            map.insert(key, entry);
        }
        value = map;
        return true;
    }

    bool readArray(QVariant& value, int depth)
    {
        QVariantList list;
        QXmlStreamReader::TokenType type;
        for (;;) {
            if (!nextToken(type))
                return false;
            if (type == QXmlStreamReader::EndElement)
                break;
            // With the end tag ruled out, the token is the start element of an item, as
            // readValue() requires.
            QVariant item;
            if (!readValue(item, depth + 1))
                return false;
            list.append(item);
        }
        value = list;
        return true;
    }

    // Reads sign and magnitude apart, so that the range runs from the smallest qint64 to the
    // largest quint64. "-0x10" splits into a minus, base 16 and the digits "10", which gives -16.
    static bool parseInteger(const QString& text, QVariant& value)
    {
        QStringView digits = text;
        bool negative = false;
        if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
            negative = digits.front() == QLatin1Char('-');
            digits = digits.mid(1);
        }
        int base = 10;
        if (digits.startsWith(QLatin1String("0x")) || digits.startsWith(QLatin1String("0X"))) {
            base = 16;
            digits = digits.mid(2);
        }
        // Stops a second sign or an inner space, as in "+-5" or "- 5", before the conversion sees
        // it, and also a sign or "0x" with nothing after it.
        if (digits.isEmpty() || !digits.front().isLetterOrNumber())
            return false;
        bool ok = false;
        const quint64 magnitude = digits.toULongLong(&ok, base);
        if (!ok)
            return false;
        constexpr quint64 signedMaximum = quint64(std::numeric_limits<qint64>::max());
        if (negative) {
            // The negative side reaches one further than the positive: a magnitude of
            // 9223372036854775808 is the smallest qint64. It is chosen by name below, because
            // qint64 cannot hold that magnitude in order to negate it.
            if (magnitude > signedMaximum + 1)
                return false;
            value = magnitude == signedMaximum + 1 ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
        } else if (magnitude <= signedMaximum) {
            value = qint64(magnitude);
        } else {
            // Above the signed range, up to 18446744073709551615, the value is unsigned; anything
            // larger has already failed the conversion.
            value = magnitude;
        }
        return true;
    }

    static bool parseReal(const QString& text, QVariant& value)
    {
        // The words are compared without regard to case, so "Infinity" is understood as well as
        // the forms realText() writes.
        const QString lower = text.toLower();
        if (lower == QLatin1String("nan")) {
            value = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        for (const char* word : {"inf", "infinity", "+inf", "+infinity"}) {
            if (lower == QLatin1String(word)) {
                value = std::numeric_limits<double>::infinity();
                return true;
            }
        }
        for (const char* word : {"-inf", "-infinity"}) {
            if (lower == QLatin1String(word)) {
                value = -std::numeric_limits<double>::infinity();
                return true;
            }
        }
        const QByteArray latin = text.toLatin1();
        const char* begin = latin.constData();
        const char* end = begin + latin.size();
        // from_chars takes a minus sign but no plus sign.
        if (begin != end && *begin == '+') {
            ++begin;
            // from_chars would take this minus itself, and "+-1" would pass as -1.
            if (begin != end && *begin == '-')
                return false;
        }
        if (begin == end)
            return false;
        double number = 0;
        const auto result = std::from_chars(begin, end, number, std::chars_format::general);
        // The whole text must be used up, so "1.5x" fails, and so does a number beyond the range
        // of double such as "1e999". Like to_chars, from_chars expects a point whatever the
        // locale.
        if (result.ec != std::errc() || result.ptr != end)
            return false;
        value = number;
        return true;
    }

    static bool parseDate(const QString& text, QVariant& value)
    {
        // Compiled once, at the first date read. Only times in UTC, marked by Z, match; an offset
        // such as +02:00 does not.
        static const QRegularExpression pattern(QStringLiteral(
            "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?Z$"));
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            return false;
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        int milliseconds = 0;
        // Adding two zeros and cutting to three digits gives milliseconds: "5" becomes "500" and
        // "123456" becomes "123". The fraction stays in the value read, though normalize() drops
        // it when the value is written again.
        if (match.hasCaptured(7))
            milliseconds = (match.captured(7) + QStringLiteral("00")).left(3).toInt();
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), milliseconds);
        // The pattern checks only the number of digits, so February 30 or hour 25 gets this far
        // and is refused by QDate or QTime.
        if (!date.isValid() || !time.isValid())
            return false;
        value = QDateTime(date, time, Qt::UTC);
        return true;
    }

    static bool parseData(const QString& text, QVariant& value)
    {
        QByteArray compact;
        compact.reserve(text.size());
        for (QChar c : text) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                continue;
            // Tested before the narrowing to char, which would keep just the low byte and turn
            // U+0141 into the valid base64 letter A (0x41).
            if (c.unicode() > 0x7F)
                return false;
            compact.append(char(c.unicode()));
        }
        // White space is already gone, as this option fails on a character outside the alphabet
        // instead of skipping it.
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        value = decoded.decoded;
        return true;
    }

    QXmlStreamReader m_xml;
    QString m_error;
    int m_errorLine = 0;
};

TSError readError(const QString& message, int line, const QString& path = QString())
{
    QVariantMap userInfo;
    const QString where = QStringLiteral("line %1: %2").arg(line).arg(message);
    userInfo.insert(TSLocalizedDescriptionKey, path.isEmpty() ? where : QStringLiteral("%1, %2").arg(path, where));
    userInfo.insert(TSLineNumberErrorKey, line);
    if (!path.isEmpty())
        userInfo.insert(TSFilePathErrorKey, path);
    return TSError(TSCocoaErrorDomain, TSPropertyListReadCorruptError, userInfo);
}

TSError fileError(qint64 code, const QString& description, const QString& path)
{
    return TSError(TSCocoaErrorDomain, code, {{TSLocalizedDescriptionKey, description}, {TSFilePathErrorKey, path}});
}

} // namespace

QVariant TSPropertyList::propertyListWithData(const QByteArray& data, TSError* error)
{
    QString message;
    int line = 0;
    const QVariant value = Reader(data).read(message, line);
    if (!value.isValid())
        TSSetError(error, readError(message, line));
    return value;
}

QVariant TSPropertyList::propertyListWithContentsOfFile(const QString& path, TSError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Tells a missing file from one that is there but cannot be opened, for example for lack
        // of permission.
        const qint64 code = file.exists() ? TSFileReadUnknownError : TSFileReadNoSuchFileError;
        TSSetError(error, fileError(code, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()), path));
        return {};
    }
    const QByteArray data = file.readAll();
    // readAll() returns what it got before an error, so without this test a file read in part
    // would be reported as a corrupt property list.
    if (file.error() != QFileDevice::NoError) {
        TSSetError(error, fileError(TSFileReadUnknownError, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()), path));
        return {};
    }
    QString message;
    int line = 0;
    const QVariant value = Reader(data).read(message, line);
    if (!value.isValid())
        TSSetError(error, readError(message, line, path));
    return value;
}

QByteArray TSPropertyList::dataWithPropertyList(const QVariant& value, TSError* error)
{
    QVariant plain;
    QString message;
    // The whole tree is checked before the first byte is written, so a bad value deep inside gives
    // an empty result and not part of a document.
    if (!normalize(value, plain, QString(), 1, &message)) {
        TSSetError(error, TSError::withDescription(TSCocoaErrorDomain, TSPropertyListWriteInvalidError, message));
        return {};
    }
    QByteArray out(kHeader);
    writeValue(out, plain, 0);
    out.append(kFooter);
    return out;
}

bool TSPropertyList::writePropertyListToFile(const QVariant& value, const QString& path, TSError* error)
{
    const QByteArray data = dataWithPropertyList(value, error);
    // Header and footer make each successful result non-empty, so empty can only mean failure,
    // which dataWithPropertyList() has already reported through error.
    if (data.isEmpty())
        return false;
    QString reason;
    // Reached only with a complete document, so a value that cannot be written leaves an existing
    // file untouched.
    if (!TSAtomicFile::writeData(path, data, &reason)) {
        TSSetError(error, fileError(TSFileWriteUnknownError, QStringLiteral("cannot write %1: %2").arg(path, reason), path));
        return false;
    }
    return true;
}

bool TSPropertyList::isValidPropertyList(const QVariant& value, TSError* error)
{
    QVariant plain;
    QString message;
    // Runs the writer's own check and drops the copy, so the answer agrees with what
    // dataWithPropertyList() accepts. It costs a walk through the whole tree.
    if (normalize(value, plain, QString(), 1, &message))
        return true;
    TSSetError(error, TSError::withDescription(TSCocoaErrorDomain, TSPropertyListWriteInvalidError, message));
    return false;
}

QVariant TSPropertyList::normalized(const QVariant& value)
{
    QVariant plain;
    // The copy has the types that reading the written text back would give, so it can be compared
    // with values from a file: an int becomes a qint64 and a QStringList a QVariantList. An
    // invalid result means that the value has no property-list form; the reason is not passed on.
    if (!normalize(value, plain, QString(), 1, nullptr))
        return {};
    return plain;
}
