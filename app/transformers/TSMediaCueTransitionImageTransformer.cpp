/*
 * Maps a transition type number to an icon name and loads that icon. The name lookup is static so
 * that the slide transition transformer can use the same table without an instance.
 */
#include "TSMediaCueTransitionImageTransformer.h"

#include "TSImageNamed.h"

QString TSMediaCueTransitionImageTransformer::imageNameForType(qint32 type)
{
    // The numbers have gaps: 9, 11 and 90, for example, give "TINone". Icon names need the ending
    // "Green", which TSTransitionImageTransformer cuts off to get its own names.
    switch (type) {
    case 0: return QStringLiteral("TIFadeGreen");
    case 1: return QStringLiteral("TICubeGreen");
    case 2: return QStringLiteral("TIFlipGreen");
    case 3: return QStringLiteral("TIDoorGreen");
    case 4: return QStringLiteral("TISwapGreen");
    case 5: return QStringLiteral("TIPageGreen");
    case 6: return QStringLiteral("TIRippleGreen");
    case 7: return QStringLiteral("TIFadeThroughBlackGreen");
    case 8: return QStringLiteral("TIIrisGreen");
    case 10: return QStringLiteral("TICutGreen");
    case 91: return QStringLiteral("TIFlyGreen");
    case 101: return QStringLiteral("TIZoomGreen");
    case 110: return QStringLiteral("TIWipeGreen");
    case 120: return QStringLiteral("TIMoveGreen");
    case 130: return QStringLiteral("TIPushGreen");
    case 140: return QStringLiteral("TIRevealGreen");
    default: return QStringLiteral("TINone");
    }
}

QVariant TSMediaCueTransitionImageTransformer::transformedValue(const QVariant& value) const
{
    return QVariant(TSImageNamed(imageNameForType(intValue(value))));
}
