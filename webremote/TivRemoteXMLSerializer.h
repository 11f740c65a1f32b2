#pragma once

#include "TSXMLElement.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TSDisplaySlide;
class TSPresentationDocument;
class TSSlideGrouping;
class TSValueTransformer;

// A presentation as XML for a remote: "Presentation" with one
// "SlideGrouping" per group of an arrangement, one "Slide" per slide with
// its label, colour, transition, text, notes and a JPEG thumbnail. Each
// connection of the web remote makes one; no request asks for it.
class TivRemoteXMLSerializer {
public:
    TivRemoteXMLSerializer();

    // Bits over the slide's cues: 0x1 a media cue of behaviour 1, 0x2 of
    // behaviour 2, 0x1000 an audio cue; 0x4000 a transition other than none.
    static quint64 attachmentMaskForSlide(const std::shared_ptr<TSDisplaySlide>& slide);
    // The slide drawn at its document's size scaled so that the larger side
    // is maxSize, as JPEG (quality 0.7); empty for a size of 0 or less.
    QByteArray imageDataForSlide(const std::shared_ptr<TSDisplaySlide>& slide, double maxSize) const;
    TSXMLElement formatSlide(const std::shared_ptr<TSDisplaySlide>& slide, qint64 index, double maxSize) const;
    TSXMLElement formatSlideGroup(const std::shared_ptr<TSSlideGrouping>& group, qint64 startingSlideIndex,
                                  double maxThumbnailSize) const;
    // The groups of the arrangement with that identifier, in its order (none
    // for an identifier no arrangement has); slide indexes run on from one
    // group to the next.
    TSXMLElement formatPresentation(const std::shared_ptr<TSPresentationDocument>& document, const QString& arrangementID,
                                    double maxThumbnailSize) const;

private:
    QString colorString(const QColor& color) const;

    TSValueTransformer* m_colorTransformer = nullptr;
};
