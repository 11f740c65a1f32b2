#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>

// Bounds-checked byte and text readers shared by the per-sport layouts. Every
// reader answers "nothing" (0, none or a null text) for a position outside the
// frame, so a short frame can never be read past its end.
class TSDecoderText {
public:
    // The byte at i, 0 outside the frame.
    static quint8 byte(const QByteArray& frame, qsizetype i)
    {
        return i >= 0 && i < frame.size() ? quint8(frame.at(i)) : 0;
    }
    static bool has(const QByteArray& frame, qsizetype i, qsizetype length = 1)
    {
        return i >= 0 && length >= 0 && i + length <= frame.size();
    }

    // length bytes from i as ASCII; a null text when a byte is not ASCII or
    // the bytes are not all inside the frame. NUL bytes are kept.
    static QString ascii(const QByteArray& frame, qsizetype i, qsizetype length)
    {
        if (!has(frame, i, length))
            return {
private:
    template <class T>
    static std::optional<qint64> toOptional(const std::optional<T>& value)
    {
        return value ? std::optional<qint64>(qint64(*value)) : std::nullopt;
    }
};
        for (qsizetype k = i; k < i + length; ++k) {
            if (quint8(frame.at(k)) > 0x7F)
                return {
private:
    template <class T>
    static std::optional<qint64> toOptional(const std::optional<T>& value)
    {
        return value ? std::optional<qint64>(qint64(*value)) : std::nullopt;
    }
};
        }
        QString text = QString::fromLatin1(frame.constData() + i, length);
        if (text.isNull())
            text = QString(QLatin1String(""));
        return text;
    }

    // length bytes from i as UTF-8; a null text for malformed UTF-8 or bytes
    // outside the frame.
    static QString utf8(const QByteArray& frame, qsizetype i, qsizetype length)
    {
        if (!has(frame, i, length))
            return {
private:
    template <class T>
    static std::optional<qint64> toOptional(const std::optional<T>& value)
    {
        return value ? std::optional<qint64>(qint64(*value)) : std::nullopt;
    }
};
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(QByteArrayView(frame.constData() + i, length));
        if (decoder.hasError())
            return {
private:
    template <class T>
    static std::optional<qint64> toOptional(const std::optional<T>& value)
    {
        return value ? std::optional<qint64>(qint64(*value)) : std::nullopt;
    }
};
        if (text.isNull())
            text = QString(QLatin1String(""));
        return text;
    }

    // The one-character ASCII text of the byte at i (a space stays a space).
    static QString character(const QByteArray& frame, qsizetype i) { return ascii(frame, i, 1); }

    // Whitespace and newlines removed at both ends (tab, line feed, vertical
    // tab, form feed, carriage return, U+0085 and the Unicode space
    // separators); with newlines false only tabs and space separators go. A
    // null text stays null.
    static QString trimmed(const QString& text, bool newlines = true)
    {
        if (text.isNull())
            return {
private:
    template <class T>
    static std::optional<qint64> toOptional(const std::optional<T>& value)
    {
        return value ? std::optional<qint64>(qint64(*value)) : std::nullopt;
    }
};
        auto strip = [newlines](QChar c) {
            if (c == QLatin1Char('\t') || c.category() == QChar::Separator_Space)
                return true;
            if (!newlines)
                return false;
            const char16_t u = c.unicode();
            return (u >= 0x0A && u <= 0x0D) || u == 0x85 || c.category() == QChar::Separator_Line
                || c.category() == QChar::Separator_Paragraph;
        
private:
    template <class T>
    static std::optional<qint64> toOptional(const std::optional<T>& value)
    {
        return value ? std::optional<qint64>(qint64(*value)) : std::nullopt;
    }
};
        qsizetype begin = 0, end = text.size();
        while (begin < end && strip(text.at(begin)))
            ++begin;
        while (end > begin && strip(text.at(end - 1)))
            --end;
        return text.mid(begin, end - begin);
    }

    // The integer a text starts with: leading whitespace skipped, an optional
    // sign, then the digits up to the first other character; 0 without digits.
    static qint64 integerValue(const QString& text)
    {
        qsizetype i = 0;
        while (i < text.size() && (text.at(i).isSpace()))
            ++i;
        bool negative = false;
        if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
            negative = text.at(i++) == QLatin1Char('-');
        qint64 value = 0;
        for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
            if (value < (Q_INT64_C(1) << 58))
                value = value * 10 + (text.at(i).unicode() - u'0');
        }
        return negative ? -value : value;
    }

    // The value of the one-character text at i: its digit, 0 for a space, any
    // other character or a position outside the frame.
    static qint64 characterValue(const QByteArray& frame, qsizetype i)
    {
        const quint8 b = byte(frame, i);
        return b >= '0' && b <= '9' && has(frame, i) ? qint64(b - '0') : 0;
    }

    // The decoder's digit readers over frame positions, none where the digits
    // are not all inside the frame.
    template <class Decoder>
    static std::optional<qint64> digit(Decoder& decoder, const QByteArray& frame, qsizetype i)
    {
        if (!has(frame, i))
            return std::nullopt;
        return toOptional(decoder.parseNumberFromOneByte(frame.constData() + i));
    }
    template <class Decoder>
    static std::optional<qint64> twoDigits(Decoder& decoder, const QByteArray& frame, qsizetype i)
    {
        if (!has(frame, i, 2))
            return std::nullopt;
        return toOptional(decoder.parseNumberFromTwoBytes(frame.constData() + i));
    }
    template <class Decoder>
    static std::optional<qint64> scoreDigits(Decoder& decoder, const QByteArray& frame, qsizetype i)
    {
        if (!has(frame, i, 2))
            return std::nullopt;
        return toOptional(decoder.parseScoreNumberFromTwoBytes(frame.constData() + i));
    }

    // Decimal text of a value, or a null text for none.
    static QString number(std::optional<qint64> value)
    {
        return value ? QString::number(*value) : QString();
    }

private:
    template <class T>
    static std::optional<qint64> toOptional(const std::optional<T>& value)
    {
        return value ? std::optional<qint64>(qint64(*value)) : std::nullopt;
    }
};
