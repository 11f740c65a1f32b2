#pragma once

// Shared by the fuzz targets: a core application object for the parsers that
// log or read settings, and no log output per input.

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace TSFuzz {

inline void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Once per process (LLVMFuzzerInitialize).
inline void initialize(int* argc, char*** argv)
{
    qInstallMessageHandler(quietMessages);
    if (!QCoreApplication::instance())
        new QCoreApplication(*argc, *argv);
}

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A stop that libFuzzer reports as a crash: a property the parser must keep.
#define TS_FUZZ_CHECK(condition)                                                                             \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            __builtin_trap();                                                                                \
    } while (0)

} // namespace TSFuzz
