/*
 * Turns the bytes of a strings table into a hash of keys and values, and looks up single strings
 * in the main bundle. TSParseStringsTable decodes the bytes and hands the text to a StringsParser,
 * whose helpers move one shared position forward through it. A helper that fails leaves its
 * message in m_error, and parse() returns through fail(), which adds the line number and still
 * gives back the entries read so far.
 */
#include "TSLocalizedString.h"

#include <QStringDecoder>

#include "TSBundle.h"

namespace {

// Good for one parse: the position and the error fields are not reset, so a second parse() would
// go on where the first stopped.
class StringsParser {
public:
    explicit StringsParser(const QString& text) : m_text(text) {}

    QHash<QString, QString> parse(QString* error)
    {
        QHash<QString, QString> entries;
        for (;;) {
            if (!skipSpaceAndComments())
                return fail(entries, error);
            if (atEnd())
                return entries;
            QString key;
            if (!readString(key))
                return fail(entries, error);
            if (!skipSpaceAndComments())
                return fail(entries, error);
            // Kept when no '=' follows; otherwise readString() clears it before reading the real
            // value.
            QString value = key;
            if (peek() == QLatin1Char('=')) {
                ++m_position;
                if (!skipSpaceAndComments() || !readString(value) || !skipSpaceAndComments())
                    return fail(entries, error);
            }
            if (peek() != QLatin1Char(';')) {
                m_error = QStringLiteral("expected ';' after the entry \"%1\"").arg(key);
                return fail(entries, error);
            }
            ++m_position;
            // Reached only after the ';', so a half-read entry is not kept. A repeated key takes
            // its last value.
            entries.insert(key, value);
        }
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // Gives a null character at the end, which matches neither '=' nor ';', so those tests need no
    // end check of their own.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_position); }

    int lineAt(qsizetype position) const
    {
        return 1 + static_cast<int>(QStringView(m_text).left(position).count(QLatin1Char('\n')));
    }

    // Names the line of m_errorPosition when one was set, else of the place where reading stopped.
    QHash<QString, QString> fail(const QHash<QString, QString>& entries, QString* error) const
    {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(lineAt(m_errorPosition >= 0 ? m_errorPosition : m_position)).arg(m_error);
        return entries;
    }

    // False only for an unclosed block comment. A '/' that starts no comment ends the skipping and
    // is left for readString(), where it may begin a bare word.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                ++m_position;
            } else if (c == QLatin1Char('/') && m_position + 1 < m_text.size() && m_text.at(m_position + 1) == QLatin1Char('/')) {
                while (!atEnd() && peek() != QLatin1Char('\n'))
                    ++m_position;
            } else if (c == QLatin1Char('/') && m_position + 1 < m_text.size() && m_text.at(m_position + 1) == QLatin1Char('*')) {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_position + 2);
                if (end < 0) {
                    m_errorPosition = m_position;
                    m_error = QStringLiteral("unterminated comment");
                    return false;
                }
                m_position = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    static bool isWordCharacter(QChar c)
    {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('.') ||
               c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char(':');
    }

    // Reads a quoted string or a bare word and leaves the position just after it. A quoted string
    // may be empty; a bare word may not.
    bool readString(QString& out)
    {
        out.clear();
        if (peek() != QLatin1Char('"')) {
            while (!atEnd() && isWordCharacter(peek()))
                out.append(m_text.at(m_position++));
            if (out.isEmpty()) {
                m_error = atEnd() ? QStringLiteral("unexpected end of the table")
                                  : QStringLiteral("unexpected character '%1'").arg(peek());
                return false;
            }
            return true;
        }
        // Kept so that an unclosed string is reported at its opening quote and not at the end of
        // the text.
        const qsizetype start = m_position++;
        while (!atEnd()) {
            const QChar c = m_text.at(m_position++);
            if (c == QLatin1Char('"'))
                return true;
            if (c != QLatin1Char('\\')) {
                out.append(c);
                continue;
            }
            if (atEnd())
                break;
            const QChar e = m_text.at(m_position++);
            switch (e.unicode()) {
            case 'n': out.append(QLatin1Char('\n')); break;
            case 't': out.append(QLatin1Char('\t')); break;
            case 'r': out.append(QLatin1Char('\r')); break;
            case 'a': out.append(QChar(7)); break;
            case 'b': out.append(QChar(8)); break;
            case 'f': out.append(QChar(12)); break;
            case 'v': out.append(QChar(11)); break;
            case 'u':
            case 'U': {
                bool ok = false;
                // Each escape gives one UTF-16 unit, so a character above U+FFFF takes two escapes
                // in a row, such as \UD83D\UDE00.
                const uint code = m_text.mid(m_position, 4).toUInt(&ok, 16);
                // mid() returns fewer than four digits near the end of the text and they may still
                // convert, so the length is tested too.
                if (!ok || m_position + 4 > m_text.size()) {
                    m_errorPosition = m_position;
                    m_error = QStringLiteral("bad \\U escape");
                    return false;
                }
                out.append(QChar(static_cast<char16_t>(code)));
                m_position += 4;
                break;
            }
            default:
                if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                    uint code = e.unicode() - '0';
                    // At most two more digits follow the first: \101 goes 1, 8, 65 and gives 'A'.
                    // The largest, \777, is 511 and still fits one unit.
                    for (int i = 0; i < 2 && !atEnd() && peek() >= QLatin1Char('0') && peek() <= QLatin1Char('7'); ++i)
                        code = code * 8 + (m_text.at(m_position++).unicode() - '0');
                    out.append(QChar(static_cast<char16_t>(code)));
                } else {
                    out.append(e); // \" \\ \' and any other character stand for themselves
                }
            }
        }
        m_errorPosition = start;
        m_error = QStringLiteral("unterminated string");
        return false;
    }

    const QString m_text;
    qsizetype m_position = 0;
    qsizetype m_errorPosition = -1;
    QString m_error;
};

} // namespace

QHash<QString, QString> TSParseStringsTable(const QByteArray& data, QString* error)
{
    QString text;
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(data.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        text = decoder.decode(data.mid(2));
    } else {
        text = QString::fromUtf8(data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data);
    }
    // parse() writes the error only on failure, so an old message has to be cleared here.
    if (error)
        error->clear();
    return StringsParser(text).parse(error);
}

QString TSLocalizedString(const QString& key, const QString& table, const QString& value)
{
    // The default goes before the table here, the reverse of this function's own order; both are
    // strings, so a swap would still compile.
    return TSBundle::mainBundle().localizedStringForKey(key, value, table);
}
