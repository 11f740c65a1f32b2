#pragma once

// Shared by the communication fuzz targets: a parser delegate that keeps the
// frames a parser hands on, and the cutting of an input into chunks.

#include "TSApplicationCommands.h"
#include "TSProtocolParser.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace TSFuzz {

class FrameDelegate : public TSProtocolParserDelegate {
public:
    QVariant executeApplicationCommand(const QString& command, const TSCommandParams& params) override
    {
        if (command == TSApplicationCommandRawData) {
            frames.append(params.value(TSApplicationCommandRawDataParamData).toByteArray());
            if (onFrame)
                onFrame(params);
        }
        return {};
    }
    QList<QByteArray> frames;
    std::function<void(const TSCommandParams&)> onFrame;
};

// Cuts data into chunks of 1 to 16 bytes, the lengths taken in turn from the
// bits of pattern (never 0: every byte belongs to some chunk).
inline QList<QByteArray> chunks(const QByteArray& data, uint32_t pattern)
{
    QList<QByteArray> result;
    qsizetype at = 0;
    for (int turn = 0; at < data.size(); ++turn) {
        const qsizetype length = qsizetype(((pattern >> ((turn * 4) % 32)) & 0xF) + 1);
        result.append(data.mid(at, length));
        at += length;
    }
    return result;
}

} // namespace TSFuzz
