/*
 * Streams through the XML once, noting the latest recognised element at whatever depth it stands,
 * and gives that result up if the reader ends in an error.
 */
#include "LiveDataKind.h"

#include <QXmlStreamReader>

namespace {
const char* const kStatCrewRoots[] = {"fbgame", "bsgame", "bbgame", "sogame", "lcgame", "vbgame"};
} // namespace

SportsDataType liveDataKindOfDocument(const QByteArray& document)
{
    QXmlStreamReader reader(document);
    SportsDataType type = SportsDataType::unidentified;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == QLatin1String("boxscore")) {
            // No early exit here: a later fbgame turns mlb into statCrew, and markup errors
            // further on must still be found.
            type = SportsDataType::mlb;
            continue;
        }
        for (const char* root : kStatCrewRoots)
            if (name == QLatin1String(root))
                type = SportsDataType::statCrew;
    }
    // A DTD, an undeclared entity or broken markup all end as an error.
    return reader.hasError() ? SportsDataType::unidentified : type;
}
