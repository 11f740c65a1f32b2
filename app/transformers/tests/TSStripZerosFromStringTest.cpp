#include <gtest/gtest.h>

#include "TSStripZerosFromString.h"

TEST(TSStripZerosFromString, DropsTheLeadingZeroOfTheMinutes)
{
    const TSStripZerosFromString transformer;
    struct Row { const char* in; const char* out; } rows[] = {
        {"02:05", "2:05"}, {"02:00", "2:00"}, {"1:02:03", "62:03"}, {"00:30", "0:30"},
        {"-01:30", "-1:30"}, {"", "0:00"}, {"--:--:--", "0:00"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(transformer.transformedValue(QString::fromLatin1(row.in)), QString::fromLatin1(row.out)) << row.in;
}
