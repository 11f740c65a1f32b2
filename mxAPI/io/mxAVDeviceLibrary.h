#pragma once

extern "C" {
#include <libavdevice/avdevice.h>
}

// libavdevice, opened when capture is first used rather than linked: it
// brings in some sixty libraries (libavfilter and what that links) that
// nothing else needs. Every call fails softly when it cannot be opened.
namespace mxAVDeviceLibrary {
// Opens the library once and registers its capture formats; false when it
// cannot be opened (then no capture device is listed or opened).
bool RegisterAll();
// avdevice_list_input_sources and avdevice_free_list_devices.
int ListInputSources(const AVInputFormat* format, const char* deviceName, AVDictionary* options,
                     AVDeviceInfoList** list);
void FreeListDevices(AVDeviceInfoList** list);
} // namespace mxAVDeviceLibrary
