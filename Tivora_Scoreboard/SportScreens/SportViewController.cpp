#include "SportViewController.h"

void SportViewController::interpretRawData(const QVariantMap&)
{
    // The decoders come with the sport screens.
}
