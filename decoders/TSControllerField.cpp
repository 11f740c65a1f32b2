#include "TSControllerField.h"

namespace TSControllerField {

namespace {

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
    while (first < t.size() - 1 && t.at(first) == u'0')
        ++first;
    const bool zero = t.at(first) == u'0';
    if (first == 0)
        return trimmed;
    QString value = t.mid(first);
    return negative && !zero ? QStringLiteral("-") + value : value;
}

} // namespace TSControllerField
