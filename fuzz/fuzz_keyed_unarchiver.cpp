// The keyed unarchiver: an archive of plain values, of registered objects
// nested in each other, and what the typed reads make of any key.

#include "TSFuzzCoding.h"
#include "TSFuzzSupport.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(TSFuzz::quietMessages);
    new QGuiApplication(*argc, *argv);
    TSKeyedUnarchiver::registerClass<TSFuzz::CodedThing>(TSFuzz::CodedThing::className);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = TSFuzz::bytes(data, size);
    TSError error;
    if (const auto thing = TSKeyedUnarchiver::unarchivedObjectOfClass<TSFuzz::CodedThing>(bytes, &error)) {
        // What was read writes and reads again.
        const QByteArray written = TSKeyedArchiver::archivedDataWithRootObject(*thing);
        if (!written.isEmpty())
            TS_FUZZ_CHECK(TSKeyedUnarchiver::unarchivedObjectOfClass<TSFuzz::CodedThing>(written) != nullptr);
    }
    TSKeyedUnarchiver::unarchivedValueFromData(bytes);
    TSKeyedUnarchiver::unarchivedColorFromData(bytes);
    if (auto unarchiver = TSKeyedUnarchiver::unarchiverForReadingFromData(bytes)) {
        for (const QString& key : unarchiver->allKeys()) {
            unarchiver->decodeObjectForKey(key);
            unarchiver->decodeCodingObjectForKey(key);
            unarchiver->decodeRectForKey(key);
            unarchiver->decodeColorForKey(key);
            unarchiver->decodeDateForKey(key);
            unarchiver->decodeIntForKey(key);
        }
        while (unarchiver->decodeObject().isValid()) {
        }
    }
    return 0;
}
