/*
 * Lists capture devices and finds them by media type or identifier. The lookups all go through
 * devicesWithMediaType, which asks a replacement lister when one is set and libavdevice otherwise.
 * Nothing is cached: each query lists the devices afresh and returns copies.
 */
#include "mxAVCaptureDevice.h"

#include "mxAVDeviceLibrary.h"
#include "mxMessage.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <mutex>

namespace {
// Guards overrideLister, which one thread may replace while another is listing.
std::mutex listerMutex;
mxAVCaptureDevice::Lister overrideLister;

std::vector<mxAVCaptureDevice> systemDevices(const char* mediaType)
{
    std::vector<mxAVCaptureDevice> out;
    const bool video = std::strcmp(mediaType, mxMediaTypeVideo) == 0;
    if (!video && std::strcmp(mediaType, mxMediaTypeAudio) != 0)
        return out;
    if (!mxAVDeviceLibrary::RegisterAll())
        return out;
    const AVInputFormat* format = av_find_input_format(video ? "video4linux2" : "alsa");
    if (!format)
        return out;
    AVDeviceInfoList* list = nullptr;
    if (mxAVDeviceLibrary::ListInputSources(format, nullptr, nullptr, &list) >= 0 && list) {
        for (int i = 0; i < list->nb_devices; ++i) {
            const AVDeviceInfo* info = list->devices[i];
            if (!info || !info->device_name)
                continue;
            mxAVCaptureDevice d;
            d.uniqueID = info->device_name;
            // A device without a description is shown under its identifier.
            d.localizedName = info->device_description ? info->device_description : info->device_name;
            d.modelID = d.localizedName;
            d.mediaType = mediaType;
            out.push_back(std::move(d));
        }
    }
    mxAVDeviceLibrary::FreeListDevices(&list);
    return out;
}
} // namespace

std::vector<mxAVCaptureDevice> mxAVCaptureDevice::devicesWithMediaType(const char* mediaType)
{
    if (!mediaType)
        return {};
    {
        // The lock is held while the replacement runs, so a lister must not call these queries or
        // SetLister itself: std::mutex is not recursive and the thread would block on itself.
        std::lock_guard<std::mutex> hold(listerMutex);
        if (overrideLister)
            return overrideLister(mediaType);
    }
    return systemDevices(mediaType);
}

std::shared_ptr<mxAVCaptureDevice> mxAVCaptureDevice::defaultDeviceWithMediaType(const char* mediaType)
{
    std::vector<mxAVCaptureDevice> list = devicesWithMediaType(mediaType);
    if (list.empty())
        return nullptr;
    return std::make_shared<mxAVCaptureDevice>(list.front());
}

std::shared_ptr<mxAVCaptureDevice> mxAVCaptureDevice::deviceWithUniqueID(const char* uniqueId)
{
    if (!uniqueId)
        return nullptr;
    // Video devices are searched first, so an identifier found in both lists gives the video
    // device.
    for (const char* type : {mxMediaTypeVideo, mxMediaTypeAudio})
        for (const mxAVCaptureDevice& d : devicesWithMediaType(type))
            if (d.uniqueID == uniqueId)
                return std::make_shared<mxAVCaptureDevice>(d);
    return nullptr;
}

void mxAVCaptureDevice::SetLister(Lister lister)
{
    std::lock_guard<std::mutex> hold(listerMutex);
    overrideLister = std::move(lister);
}
