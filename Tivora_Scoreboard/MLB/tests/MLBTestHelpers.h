/*
 * Supplies the decoding tests with fixture bytes, a typed decode and its failure text, plus a
 * GoogleTest printer for QString. failureOf goes through decode, so both take the same decoder
 * path.
 */
#pragma once

#include "MLBJSONDecoder.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "TSTestPaths.h"

// Has to stay in QString's own namespace, the global one, because GoogleTest finds it by
// argument-dependent lookup.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace MLBTest {

inline QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(MLB_FIXTURES_DIR "/") + QString::fromLatin1(name));
    // ADD_FAILURE does not return: the test is marked failed and the caller goes on with empty
    // bytes.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

template <typename R>
std::optional<R> decode(const QByteArray& json, MLBDecodeFailure* failure = nullptr)
{
    return MLBJSONDecoder().decode<R>(json, failure);
}

// The failure of a decode that must fail ("" when it succeeded).
template <typename R>
QString failureOf(const QByteArray& json)
{
    MLBDecodeFailure failure;
    if (decode<R>(json, &failure))
        return QString();
    return failure.message();
}

} // namespace MLBTest
