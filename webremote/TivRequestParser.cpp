/*
 * Reads posted bodies and page addresses into plain values, and reports bad input through an empty
 * optional or -1. postedPairs splits the raw bytes first and sends each half through
 * percentDecoded.
 */
#include "TivRequestParser.h"

#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

#include <cctype>

std::optional<QString> TivRequestParser::percentDecoded(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '%') {
            out += c;
            continue;
        }
        // An escape needs two characters after the sign, so "a%4" fails here.
        if (i + 2 >= bytes.size())
            return std::nullopt;
        bool ok = false;
        const int value = bytes.mid(i + 1, 2).toInt(&ok, 16);
        // toInt alone would also take a sign, as in "%+5", so both characters must be hex digits.
        if (!ok || !std::isxdigit(static_cast<unsigned char>(bytes.at(i + 1))) ||
            !std::isxdigit(static_cast<unsigned char>(bytes.at(i + 2))))
            return std::nullopt;
        out += char(value);
        i += 2;
    }
    // Decoded only once all bytes are gathered, because one character can span several escapes,
    // such as "%C3%A9".
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(out);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QList<QPair<QString, QString>>> TivRequestParser::postedPairs(const QByteArray& body)
{
    if (body.isEmpty())
        return std::nullopt;
    // Split first, then decode each key and value, so an encoded "+" or "="
    // stays inside its value.
    QList<QPair<QString, QString>> pairs;
    bool anything = false;
    for (const QByteArray& piece : body.split('+')) {
        const QList<QByteArray> parts = piece.split('=');
        if (parts.size() != 2)
            continue;
        const auto key = percentDecoded(parts.at(0));
        const auto value = percentDecoded(parts.at(1));
        // One bad escape rejects the whole body, not just its pair.
        if (!key || !value)
            return std::nullopt;
        anything = true;
        if (*value == QLatin1String("null"))
            continue;
        pairs.append({*key, *value});
    }
    // Without any pair, "abc" gives an empty list and "%zz" gives none.
    if (!anything && !percentDecoded(body))
        return std::nullopt;
    return pairs;
}

qint64 TivRequestParser::customGroupIndex(const QString& decodedPath)
{
    const QUrl url(decodedPath);
    if (!url.hasQuery())
        return -1;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    if (items.isEmpty() || items.first().first != QLatin1String("group"))
        return -1;
    bool ok = false;
    const qint64 value = items.first().second.toLongLong(&ok);
    // "group=3" gives 2; 0 or text that is no number gives -1.
    return ok && value != 0 ? value - 1 : -1;
}

