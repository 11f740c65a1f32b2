/*
 * Probes a local media file through FFmpeg and returns what it learned as a plain value.
 * assetWithPath opens the file, gathers metadata from the container and its streams, then works
 * out picture size, frame rate, format name and duration before closing the context again. A
 * failure to open or to find stream information comes back as an asset with isOpen false and
 * errorString set. TSMediaFormatNameForCodec supplies the format name and can be called without a
 * file.
 */
#include "TSMediaAsset.h"

#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

void appendMetadata(QList<QPair<QString, QString>>& items, const AVDictionary* dictionary)
{
    const AVDictionaryEntry* entry = nullptr;
    // The empty key with AV_DICT_IGNORE_SUFFIX matches all entries, and passing the previous entry
    // back steps to the next. Keys are lowered here, so lookups must use lower-case keys; values
    // keep their case.
    while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX)))
        items.append({QString::fromUtf8(entry->key).toLower(), QString::fromUtf8(entry->value)});
}

// Cover art is stored as a video stream flagged as an attached picture; counting it would give a
// music file a video size.
bool isVisual(const AVStream* stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

} // namespace

QString TSMediaAsset::metadataValue(const QString& key) const
{
    for (const auto& item : metadata)
        if (item.first == key)
            return item.second;
    return QString();
}

QString TSMediaFormatNameForCodec(int codecID, int profile)
{
    switch (codecID) {
    case AV_CODEC_ID_H264:
        return QStringLiteral("H.264");
    case AV_CODEC_ID_HEVC:
        return QStringLiteral("HEVC");
    case AV_CODEC_ID_MPEG4:
        return QStringLiteral("MPEG-4 Video");
    case AV_CODEC_ID_MPEG2VIDEO:
        return QStringLiteral("MPEG-2 Video");
    case AV_CODEC_ID_MPEG1VIDEO:
        return QStringLiteral("MPEG-1 Video");
    case AV_CODEC_ID_MJPEG:
        return QStringLiteral("Photo - JPEG");
    case AV_CODEC_ID_PNG:
        return QStringLiteral("PNG");
    case AV_CODEC_ID_QTRLE:
        return QStringLiteral("Animation");
    case AV_CODEC_ID_DVVIDEO:
        return QStringLiteral("DV");
    case AV_CODEC_ID_PRORES:
        switch (profile) {
        case 0:
            return QStringLiteral("Apple ProRes 422 Proxy");
        case 1:
            return QStringLiteral("Apple ProRes 422 LT");
        case 3:
            return QStringLiteral("Apple ProRes 422 HQ");
        case 4:
            return QStringLiteral("Apple ProRes 4444");
        case 5:
            return QStringLiteral("Apple ProRes 4444 XQ");
        // Profile 2 and unknown profiles both end here.
        default:
            return QStringLiteral("Apple ProRes 422");
        }
    case AV_CODEC_ID_RAWVIDEO:
        return QStringLiteral("None");
    default:
        break;
    }
    // Codecs outside the table take FFmpeg's own long name; a null string means that FFmpeg has no
    // name either.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(AVCodecID(codecID));
    return descriptor && descriptor->long_name ? QString::fromUtf8(descriptor->long_name) : QString();
}

TSMediaAsset TSMediaAsset::assetWithPath(const QString& path)
{
    TSMediaAsset asset;
    const QFileInfo info(path);
    if (!info.isFile()) {
        asset.errorString = QStringLiteral("no file at %1").arg(path);
        return asset;
    }
    // Only the file protocol: a path never makes the reader open a URL.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* context = nullptr;
    const QByteArray url = QByteArrayLiteral("file:") + info.absoluteFilePath().toUtf8();
    int result = avformat_open_input(&context, url.constData(), nullptr, &options);
    // Opening leaves unused options in the dictionary, so it is freed whether or not the open
    // succeeded. A failed open has already freed the context, which is why the branch below does
    // not close it.
    av_dict_free(&options);
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        asset.errorString = QString::fromUtf8(text);
        return asset;
    }
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        asset.errorString = QString::fromUtf8(text);
        avformat_close_input(&context);
        return asset;
    }
    asset.isOpen = true;
    appendMetadata(asset.metadata, context->metadata);
    const AVStream* timing = nullptr;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        appendMetadata(asset.metadata, stream->metadata);
        if (!isVisual(stream))
            continue;
        if (!timing)
            timing = stream;
        asset.hasVideo = true;
        // Width and height grow independently: streams of 1920x1080 and 1080x1920 give 1920x1920.
        asset.size.setWidth(qMax(asset.size.width(), double(stream->codecpar->width)));
        asset.size.setHeight(qMax(asset.size.height(), double(stream->codecpar->height)));
        AVRational rate = stream->avg_frame_rate;
        // Some files carry no average rate; the stream's base rate stands in, and 0 means neither
        // is usable.
        if (rate.num <= 0 || rate.den <= 0)
            rate = stream->r_frame_rate;
        asset.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
        asset.formatName = TSMediaFormatNameForCodec(stream->codecpar->codec_id, stream->codecpar->profile);
    }
    if (!timing && context->nb_streams > 0)
        timing = context->streams[0];
    // The numerator is dropped so that the time scale is a whole number of units per second. With
    // a time base of 1001/30000 the scale is 30000, and 300 ticks become 300300 units, or 10.01
    // seconds.
    const AVRational base = timing && timing->time_base.num > 0 && timing->time_base.den > 0
        ? AVRational{1, timing->time_base.den}
        : AVRational{1, AV_TIME_BASE};
    asset.timeScale = base.den;
    // The asset lasts as long as its longest stream.
    qint64 duration = -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            duration = qMax<qint64>(duration, av_rescale_q(stream->duration, stream->time_base, base));
    }
    // The container's duration, counted in AV_TIME_BASE units, is used only when no stream states
    // its own. With neither, the result is 0.
    if (duration < 0 && context->duration != AV_NOPTS_VALUE && context->duration > 0)
        duration = av_rescale_q(context->duration, AVRational{1, AV_TIME_BASE}, base);
    asset.durationValue = qMax<qint64>(duration, 0);
    avformat_close_input(&context);
    return asset;
}
