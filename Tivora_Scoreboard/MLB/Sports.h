#pragma once

#include "MLBJSONDecoder.h"

#include <QList>
#include <QString>

namespace MLB {

// The sports the stats service offers, in the order of the answer.
struct Sports {
    struct Sport {
        qint64 id = 0;
        QString code;
        QString name;

        static const MLBJSONRecordTable<Sport>& jsonMembers();
        bool operator==(const Sport&) const = default;
    };

    QList<Sport> sports;

    static const MLBJSONRecordTable<Sports>& jsonMembers();
    bool operator==(const Sports&) const = default;
};

} // namespace MLB
