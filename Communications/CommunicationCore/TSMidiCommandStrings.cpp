#include "TSMidiCommandStrings.h"

#include "TSCommLog.h"

QStringList MidiCommandStrings()
{
    return {
        QStringLiteral("TSMidiClearAllCommandString"),
        QStringLiteral("TSMidiClearSlideCommandString"),
        QStringLiteral("TSMidiClearBackgroundCommandString"),
        QStringLiteral("TSMidiClearPropsCommandString"),
        QStringLiteral("TSMidiClearAudioCommandString"),
        QStringLiteral("TSMidiClearBailToLogoCommandString"),
        QStringLiteral("TSMidiVideoGoToBeginningCommandString"),
        QStringLiteral("TSMidiVideoPlayPauseCommandString"),
        QStringLiteral("TSMidiVideoPlayCommandString"),
        QStringLiteral("TSMidiVideoPauseCommandString"),
        QStringLiteral("TSMidiPresentationNextPlaylistCommandString"),
        QStringLiteral("TSMidiPresentationPreviousPlaylistCommandString"),
        QStringLiteral("TSMidiPresentationNextSlideCommandString"),
        QStringLiteral("TSMidiPresentationPreviousSlideCommandString"),
        QStringLiteral("TSMidiPresentationStartTimeLineCommandString"),
        QStringLiteral("TSMidiPresentationStopTimeLineCommandString"),
        QStringLiteral("TSMidiPresentationRewindTimeLineCommandString"),
        QStringLiteral("TSMidiSelectPlaylistCommandString"),
        QStringLiteral("TSMidiSelectPlaylistItemCommandString"),
        QStringLiteral("TSMidiTriggerSlideCommandString"),
        QStringLiteral("TSMidiSelectMediBinPlaylistCommandString"),
        QStringLiteral("TSMidiTriggerMediaBinCommandString"),
        QStringLiteral("TSMidiSelectAudioPlaylistCommandString"),
        QStringLiteral("TSMidiTriggerAudioCommandString"),
        QStringLiteral("TSMidiTriggerPropCommandString"),
        QStringLiteral("TSMidiClockStartCommandString"),
        QStringLiteral("TSMidiClockStopCommandString"),
        QStringLiteral("TSMidiClockResetCommandString"),
    };
}

QVariantMap MidiStoredValues()
{
    const QVariant stored = TSCommDefaults::valueForKey(QStringLiteral("TSCommunicationModuleMidiStoredValues"));
    if (stored.isValid())
        return stored.toMap();
    QVariantMap mapping;
    const QStringList strings = MidiCommandStrings();
    for (int i = 0; i < strings.size(); ++i)
        mapping.insert(strings[i], i + 1);
    return mapping;
}

void SaveMidiStoredValues(const QVariantMap& mapping)
{
    TSCommDefaults::setValueForKey(QStringLiteral("TSCommunicationModuleMidiStoredValues"), mapping);
}
