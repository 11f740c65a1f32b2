/*
 * Builds the element tree from the top down: a presentation formats its groups, a group its
 * slides, and a slide gathers its mask, label, colour, texts and thumbnail. Each level hands the
 * next a starting index, so slide numbers depend on the order of these calls. A null object gives
 * a bare element without attributes. Thumbnails are drawn during the call, once per slide, so a
 * size of 0 is the way to leave them out.
 */
#include "TivRemoteXMLSerializer.h"

#include "TSAudioCue.h"
#include "TSColorStringTransformer.h"
#include "TSDisplaySlide.h"
#include "TSLayoutRenderer.h"
#include "TSMediaCue.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TSSongArrangement.h"
#include "TSTemplateDocument.h"
#include "TSTimeline.h"
#include "TSTransition.h"

#include <QBuffer>
#include <QImageWriter>

#include <cmath>

namespace {

// A transition object of type -1 counts as none. formatSlide relies on this check before it reads
// the type from the object.
bool hasTransition(const TSDisplaySlide& slide)
{
    const std::shared_ptr<TSTransition> transition = slide.transitionObject();
    return transition && transition->transitionType() != -1;
}

} // namespace

TivRemoteXMLSerializer::TivRemoteXMLSerializer()
    : m_colorTransformer(TSValueTransformer::valueTransformerForName(TSColorStringTransformer::className()))
{
}

QString TivRemoteXMLSerializer::colorString(const QColor& color) const
{
    // Without a transformer registered under that name, the static conversion below does the work.
    if (m_colorTransformer)
        return m_colorTransformer->transformedValue(QVariant::fromValue(color)).toString();
    return TSColorStringTransformer::stringFromColor(color);
}

quint64 TivRemoteXMLSerializer::attachmentMaskForSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    if (!slide)
        return 0;
    quint64 mask = 0;
    for (const auto& cue : slide->cues()) {
        if (const auto media = std::dynamic_pointer_cast<TSMediaCue>(cue)) {
            // Other behaviours set no bit. A slide with a media cue of behaviour 2, an audio cue
            // and a transition gives 0x2 + 0x1000 + 0x4000 = 0x5002, which formatSlide writes in
            // decimal as 20482.
            if (media->behavior() == 1)
                mask |= 0x1;
            else if (media->behavior() == 2)
                mask |= 0x2;
        } else if (std::dynamic_pointer_cast<TSAudioCue>(cue)) {
            mask |= 0x1000;
        }
    }
    if (hasTransition(*slide))
        mask |= 0x4000;
    return mask;
}

QByteArray TivRemoteXMLSerializer::imageDataForSlide(const std::shared_ptr<TSDisplaySlide>& slide, double maxSize) const
{
    // Written as a negated comparison so that NaN is turned away too; the same holds for the width
    // and height below.
    if (!slide || !(maxSize > 0))
        return QByteArray();
    double width = 0, height = 0;
    if (const auto document = std::dynamic_pointer_cast<TSTemplateDocument>(slide->document())) {
        width = double(document->width());
        height = double(document->height());
    }
    // Both stay 0 when the slide's document is not a template document; going on would divide by
    // zero.
    if (!(width > 0) || !(height > 0))
        return QByteArray();
    // A document of 1920 by 1080 with maxSize 320 has the scale 1/6 and is drawn at 320 by 180. A
    // document smaller than maxSize is enlarged.
    const double scale = maxSize / std::max(width, height);
    const QSizeF size(std::round(width * scale), std::round(height * scale));
    const QVariant object = QVariant::fromValue(slide);
    TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object);
    if (!renderer)
        return QByteArray();
    const QImage image = renderer->imageForDataObject(object, size, 2).bitmap;
    if (image.isNull())
        return QByteArray();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(70);
    // JPEG has no alpha channel, so the image is brought to an opaque format first.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return QByteArray();
    return data;
}

TSXMLElement TivRemoteXMLSerializer::formatSlide(const std::shared_ptr<TSDisplaySlide>& slide, qint64 index, double maxSize) const
{
    TSXMLElement element(QStringLiteral("Slide"));
    if (!slide)
        return element;
    const auto group = std::dynamic_pointer_cast<TSSlideGrouping>(slide->group());
    const bool first = slide->isFirstSlideInGroup();
    element.setAttribute(QStringLiteral("index"), QString::number(index));
    element.setAttribute(QStringLiteral("attachmentMask"), QString::number(attachmentMaskForSlide(slide)));
    QString label = slide->label();
    // The first slide shows the group's name even when it has a label of its own; later slides
    // take it only when theirs is empty. In a group "Verse" with the labels "a", "b" and none, the
    // slides read "Verse", "b", "Verse".
    if ((first || label.isEmpty()) && group)
        label = group->name();
    if (!label.isEmpty())
        element.setAttribute(QStringLiteral("label"), label);
    QColor color = slide->highlightColor();
    if ((first || !color.isValid()) && group)
        color = group->color();
    // A fully transparent colour is left out. It is still valid, so on a later slide it does not
    // fall back to the group's colour.
    if (color.isValid() && color.alpha() != 0)
        element.setAttribute(QStringLiteral("color"), colorString(color));
    if (hasTransition(*slide))
        element.setAttribute(QStringLiteral("transitionType"), QString::number(slide->transitionObject()->transitionType()));
    // Written only for disabled slides; a missing attribute means enabled.
    if (!slide->isEnabled())
        element.setAttribute(QStringLiteral("enabled"), QStringLiteral("no"));
    element.addChild(TSXMLElement(QStringLiteral("Text"), slide->stringFromAllText()));
    element.addChild(TSXMLElement(QStringLiteral("Notes"), slide->notes()));
    const QByteArray thumbnail = imageDataForSlide(slide, maxSize);
    if (!thumbnail.isEmpty())
        element.addChild(TSXMLElement(QStringLiteral("Thumbnail"), QString::fromLatin1(thumbnail.toBase64())));
    return element;
}

TSXMLElement TivRemoteXMLSerializer::formatSlideGroup(const std::shared_ptr<TSSlideGrouping>& group, qint64 startingSlideIndex,
                                                      double maxThumbnailSize) const
{
    TSXMLElement element(QStringLiteral("SlideGrouping"));
    if (!group)
        return element;
    element.setAttribute(QStringLiteral("name"), group->name());
    element.setAttribute(QStringLiteral("color"), colorString(group->color()));
    qint64 index = startingSlideIndex;
    // A null slide still uses up an index, which keeps the numbers in step with the slide count
    // formatPresentation adds.
    for (const auto& slide : group->slides())
        element.addChild(formatSlide(slide, index++, maxThumbnailSize));
    return element;
}

TSXMLElement TivRemoteXMLSerializer::formatPresentation(const std::shared_ptr<TSPresentationDocument>& document,
                                                        const QString& arrangementID, double maxThumbnailSize) const
{
    TSXMLElement element(QStringLiteral("Presentation"));
    if (!document)
        return element;
    element.setAttribute(QStringLiteral("name"), document->displayName());
    const std::shared_ptr<TSTimeline> timeline = document->timeline();
    const bool timed = timeline && (timeline->countOfMediaTracks() > 0 || timeline->countOfTimeCues() > 0);
    element.setAttribute(QStringLiteral("hasTimeline"), timed ? QStringLiteral("1") : QStringLiteral("0"));

    const auto groups = document->groups();
    QList<std::shared_ptr<TSSlideGrouping>> order;
    std::shared_ptr<TSSongArrangement> arrangement;
    // The search runs to the end, so among arrangements with the same identifier the last one
    // counts.
    for (const auto& candidate : document->arrangements())
        if (candidate && candidate->uuid() == arrangementID)
            arrangement = candidate;
    // Identifiers that match no group are skipped, and one listed twice adds its group twice. Null
    // groups never enter the order, so the loop below needs no check.
    if (arrangement)
        for (const QString& id : arrangement->groupIDs())
            for (const auto& group : groups)
                if (group && group->uuid() == id) {
                    order.append(group);
                    break;
                }
    // Indexes run on through the arrangement, repeated groups included.
    qint64 index = 0;
    for (const auto& group : order) {
        element.addChild(formatSlideGroup(group, index, maxThumbnailSize));
        // Groups of 3, 2 and again 3 slides start at 0, 3 and 5.
        index += group->slides().size();
    }
    return element;
}
