/*
 * Puts the model's serialisable classes into the XML class registry through one static
 * registerXMLClass call per class. For TSPoint and TSShapeElement that call passes the class to
 * the registry together with its name as a string, and the other lines follow the same pattern.
 * Running the function once before any model XML is read makes these names known; a class left out
 * here has to be registered elsewhere.
 */
#include "TSXMLClassRegistry.h"

#include "TSBezierPathElement.h"
#include "TSDisplayElement.h"
#include "TSEffect.h"
#include "TSHTMLShapeElement.h"
#include "TSRect3D.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"
#include "TSTextCrawlerElement.h"
#include "TSZoneElement.h"
#include "TSFileElement.h"
#include "TSImageElement.h"
#include "TSLiveVideoElement.h"
#include "TSVideoElement.h"
#include "TSDisplaySlide.h"
#include "TSAudioCue.h"
#include "TSClearCue.h"
#include "TSCommModuleCue.h"
#include "TSCue.h"
#include "TSDocumentCue.h"
#include "TSLibrary.h"
#include "TSLiveDataSlideCue.h"
#include "TSPlayerSlideCue.h"
#include "TSSlideCue.h"
#include "TSLiveVideoCue.h"
#include "TSMediaCue.h"
#include "TSMessage.h"
#include "TSMessageCue.h"
#include "TSPresentationScriptCue.h"
#include "TSPropCue.h"
#include "TSSlideTimerCue.h"
#include "TSSocialMediaCue.h"
#include "TSTemplatePath.h"
#include "TSToken.h"
#include "TSTransition.h"
#include "TSWebBrowserCue.h"

// The model's serialisable classes; each new model class adds its line.
void TSRegisterModelXMLClasses()
{
    TSRect3D::registerXMLClass();
    TSTransition::registerXMLClass();
    TSDisplayElement::registerXMLClass();
    TSShapeElement::registerXMLClass();
    TSTextElement::registerXMLClass();
    TSTextCrawlerElement::registerXMLClass();
    TSZoneElement::registerXMLClass();
    TSFileElement::registerXMLClass();
    TSImageElement::registerXMLClass();
    TSVideoElement::registerXMLClass();
    TSLiveVideoElement::registerXMLClass();
    TSBezierPathElement::registerXMLClass();
    // TSPoint has no include of its own above, so its declaration arrives through another of the
    // headers; removing an include that looks idle can break this line.
    TSPoint::registerXMLClass();
    TSHTMLShapeElement::registerXMLClass();
    TSEffect::registerXMLClass();
    TSEffectMode::registerXMLClass();
    TSEffectVariable::registerXMLClass();
    TSEffectFloatVariable::registerXMLClass();
    TSEffectColorVariable::registerXMLClass();
    TSDisplaySlide::registerXMLClass();
    // The document libraries of the general settings.
    TSLibrary::registerXMLClass();
    // The cue kinds a slide stores, until their subsystems register their own.
    TSCue::registerXMLClass();
    // The cue calls only use the static member of each class, so no cue object is built here.
    TSMediaCue::registerXMLClass();
    TSAudioCue::registerXMLClass();
    // TSAudioElement is also declared by a header that carries another class's name.
    TSAudioElement::registerXMLClass();
    TSLiveVideoCue::registerXMLClass();
    TSClearCue::registerXMLClass();
    TSPropCue::registerXMLClass();
    TSDocumentCue::registerXMLClass();
    TSLiveDataSlideCue::registerXMLClass();
    TSPlayerSlideCue::registerXMLClass();
    TSSlideCue::registerXMLClass();
    TSMessageCue::registerXMLClass();
    TSSlideTimerCue::registerXMLClass();
    TSCommModuleCue::registerXMLClass();
    TSPresentationScriptCue::registerXMLClass();
    TSWebBrowserCue::registerXMLClass();
    TSSocialMediaCue::registerXMLClass();
    // The messages and their tokens.
    TSToken::registerXMLClass();
    TSTemplatePath::registerXMLClass();
    TSMessage::registerXMLClass();
}
