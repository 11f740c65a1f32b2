#include "TSTimelineCue.h"

#include "TSDisplaySlide.h"

TSTimelineCue::TSTimelineCue() = default;
TSTimelineCue::~TSTimelineCue() = default;

std::shared_ptr<TSTimelineCue> TSTimelineCue::initWithRepresentedObject(const std::shared_ptr<TSDisplaySlide>& slide)
{
    auto cue = std::make_shared<TSTimelineCue>();
    if (slide)
        cue->setRepresentedObject(slide);
    return cue;
}

void TSTimelineCue::setRepresentedObject(const std::shared_ptr<TSDisplaySlide>& slide)
{
    if (m_representedObject.lock() == slide)
        return;
    m_representedObject = slide;
    m_representedObjectUUID = slide ? slide->UUID() : QString();
}
