#include "TSXMLClassRegistry.h"

#include "TSDisplayElement.h"
#include "TSRect3D.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"
#include "TSTransition.h"

// The model's serialisable classes; each new model class adds its line.
void TSRegisterModelXMLClasses()
{
    TSRect3D::registerXMLClass();
    TSTransition::registerXMLClass();
    TSDisplayElement::registerXMLClass();
    TSShapeElement::registerXMLClass();
    TSTextElement::registerXMLClass();
}
