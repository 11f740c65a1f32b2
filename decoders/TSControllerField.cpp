/*
 * Tidies text fields for display or comparison. text() trims, number() builds on it to normalise
 * whole numbers but keeps other text, and count() reads a leading integer and falls back to "0".
 */
#include "TSControllerField.h"

namespace TSControllerField {

namespace {

// NUL is tested apart because isSpace() does not cover it.
bool blank(QChar c) { return c.isSpace() || c == QChar(u'\0'); }

} // namespace

bool isBlank(const QString& field)
{
    for (QChar c : field)
        if (!blank(c))
            return false;
    return true;
}

std::optional<QString> text(const QString& field)
{
    qsizetype begin = 0, end = field.size();
    while (begin < end && blank(field.at(begin)))
        ++begin;
    while (end > begin && blank(field.at(end - 1)))
        --end;
    if (begin == end)
        return std::nullopt;
    // An untrimmed field is returned as it is, without a cut.
    return begin == 0 && end == field.size() ? field : field.mid(begin, end - begin);
}

std::optional<QString> number(const QString& field)
{
    std::optional<QString> trimmed = text(field);
    if (!trimmed)
        return std::nullopt;
    const QString& t = *trimmed;
    qsizetype i = 0;
    const bool negative = t.at(0) == u'-';
    if (negative || t.at(0) == u'+')
        ++i;
    const qsizetype digits = i;
    if (digits == t.size())
        return trimmed;
    for (qsizetype k = digits; k < t.size(); ++k)
        if (t.at(k) < u'0' || t.at(k) > u'9')
            return trimmed;
    // Digits only: without leading zeros, and without sign for zero.
    qsizetype first = digits;
    // Stops before the last digit, so "000" keeps one zero.
    while (first < t.size() - 1 && t.at(first) == u'0')
        ++first;
    const bool zero = t.at(first) == u'0';
    if (first == 0)
        return trimmed;
    QString value = t.mid(first);
    // "-007" gives "-7", "+5" gives "5" and "-0" gives "0".
    return negative && !zero ? QStringLiteral("-") + value : value;
}

// Text after the digits is ignored: " 012ab" gives "12".
QString count(const QString& field)
{
    qsizetype i = 0;
    while (i < field.size() && blank(field.at(i)))
        ++i;
    bool negative = false;
    if (i < field.size() && (field.at(i) == u'-' || field.at(i) == u'+'))
        negative = field.at(i++) == u'-';
    qsizetype first = i;
    while (i < field.size() && field.at(i) >= u'0' && field.at(i) <= u'9')
        ++i;
    const qsizetype end = i;
    while (first < end - 1 && field.at(first) == u'0')
        ++first;
    // No digits or only zeros give "0", which also drops the sign of "-0".
    if (first == end || (end - first == 1 && field.at(first) == u'0'))
        return QStringLiteral("0");
    const QString digits = field.mid(first, end - first);
    return negative ? QStringLiteral("-") + digits : digits;
}

} // namespace TSControllerField
