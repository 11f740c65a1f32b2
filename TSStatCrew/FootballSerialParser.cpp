/*
 * Checks that a message is one framed block, copies it into a shared buffer and lends the receiver
 * a pointer to it; fixedFieldText reads single fields out of such a block.
 */
#include "FootballSerialParser.h"

#include <QLoggingCategory>

#include <cstring>
#include <mutex>

Q_LOGGING_CATEGORY(lcStatCrewSerial, "statcrew.serial")

std::optional<QString> fixedFieldText(const FootballByte* field, std::size_t width)
{
    // Width is tested first so that an empty field is not read at all.
    if (width == 0 || field[0] == 0)
        return std::nullopt;
    std::size_t length = 0;
    // A field that fills its width has no zero byte, so the width bounds the scan too.
    while (length < width && field[length] != 0)
        ++length;
    return QString::fromLatin1(reinterpret_cast<const char*>(field), static_cast<qsizetype>(length));
}

void FootballSerialParser::handleStatCrewSerialMessage(
    const QByteArray& message, const std::function<void(const FootballContentDataStruct*)>& completion)
{
    // One buffer for the process, reused for every message; the lock keeps two
    // lines from writing it at once.
    static std::mutex lock;
    static FootballContentDataStruct block;
    static_assert(sizeof(block) == kBlockSize);

    // The size test must come first: front() and back() need a non-empty array.
    if (message.size() != kBlockSize || message.front() != kStartByte || message.back() != kEndByte) {
        qCWarning(lcStatCrewSerial).nospace() << "ignoring a football message of " << message.size()
                                              << " bytes that is not one framed block of " << kBlockSize << " bytes";
        completion(nullptr);
        return;
    }
    // Held while completion runs, so completion must not pass another valid message in here:
    // std::mutex is not recursive.
    std::lock_guard<std::mutex> guard(lock);
    std::memcpy(&block, message.constData(), kBlockSize);
    completion(&block);
}
