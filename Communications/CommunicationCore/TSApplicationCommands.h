/*
 * Defines the string constants that name commands, parameters and states, and an interface with
 * one overridable operation per action. A command travels as a string plus a QVariantMap whose
 * entries are found by the parameter keys. Operations that answer a question return a QVariant,
 * and the others return nothing. The strings and the operations are not tied together here, so
 * adding a command takes a constant, a virtual method and the code that dispatches between them.
 */
#pragma once

// The vocabulary shared by protocol parsers and the command interpreter:
// application command strings, their parameter keys and the state keys of
// "TSApplicationGetState". Each constant has the same text as its name.

#include <QString>
#include <QStringList>
#include <QVariantMap>

using TSCommandParams = QVariantMap;

// The # operator turns the identifier into the text, so TS_COMM_STRING(TSApplicationStatePlay)
// defines a QString holding "TSApplicationStatePlay". Renaming a constant therefore also changes
// the string that is sent and compared. Being inline, each constant is one shared object however
// many sources include this header.
#define TS_COMM_STRING(name) inline const QString name = QStringLiteral(#name)

// Commands, in the order the controller tests them.
TS_COMM_STRING(TSApplicationCommandTransportPlay);
TS_COMM_STRING(TSApplicationCommandTransportStop);
TS_COMM_STRING(TSApplicationCommandTransportPause);
TS_COMM_STRING(TSApplicationCommandTransportRewind);
TS_COMM_STRING(TSApplicationCommandTransportFastForward);
TS_COMM_STRING(TSApplicationCommandTransportSeek);
TS_COMM_STRING(TSApplicationCommandTransportStep);
TS_COMM_STRING(TSApplicationCommandTransportTimecode);
TS_COMM_STRING(TSApplicationCommandClearAll);
TS_COMM_STRING(TSApplicationCommandClearBackground);
TS_COMM_STRING(TSApplicationCommandClearSlide);
TS_COMM_STRING(TSApplicationCommandClearProps);
TS_COMM_STRING(TSApplicationCommandClearAudio);
TS_COMM_STRING(TSApplicationCommandClearLogo);
TS_COMM_STRING(TSApplicationCommandSlideNext);
TS_COMM_STRING(TSApplicationCommandSlidePrevious);
TS_COMM_STRING(TSApplicationCommandPlaylistItemNext);
TS_COMM_STRING(TSApplicationCommandPlaylistItemPrevious);
TS_COMM_STRING(TSApplicationCommandMediaNext);
TS_COMM_STRING(TSApplicationCommandMediaPrevious);
TS_COMM_STRING(TSApplicationCommandGetCuedMedia);
TS_COMM_STRING(TSApplicationCommandGetCuedPresentation);
TS_COMM_STRING(TSApplicationCommandGetCuedPlaylistItem);
TS_COMM_STRING(TSApplicationCommandGetCuedAudio);
// This text is also the start of parameter keys such as TSApplicationCommandCueMediaParamIndex, so
// commands have to be compared whole and not by prefix.
TS_COMM_STRING(TSApplicationCommandCueMedia);
TS_COMM_STRING(TSApplicationCommandListMedia);
TS_COMM_STRING(TSApplicationCommandListPresentation);
TS_COMM_STRING(TSApplicationCommandListPlaylist);
TS_COMM_STRING(TSApplicationCommandListAudio);
TS_COMM_STRING(TSApplicationCommandQueryMedia);
TS_COMM_STRING(TSApplicationCommandDMXValuesChanged);
TS_COMM_STRING(TSApplicationCommandMIDINote);
// Differs from the single-note command by its last letter only; a startsWith test for
// TSApplicationCommandMIDINote would match this one as well.
TS_COMM_STRING(TSApplicationCommandMIDINotes);
// Unlike its neighbours this text has no "Command" in it, so a filter on the TSApplicationCommand
// prefix would miss it.
TS_COMM_STRING(TSApplicationGetState);
TS_COMM_STRING(TSApplicationCommandApplicationInfo);
TS_COMM_STRING(TSApplicationCommandRawData);
// Sent by show-control parsers; the controller has no operation for them.
TS_COMM_STRING(TSApplicationCommandClearLiveVideo);
// The interface below has no operation for this one or for TSApplicationCommandClearLiveVideo, so
// handling them takes a new virtual method as well as a dispatch case.
TS_COMM_STRING(TSApplicationCommandGPITrigger);

// Parameter keys.
TS_COMM_STRING(TSApplicationCommandParser);
// Keys share the TSApplicationCommand prefix with the commands, so the prefix does not tell them
// apart: TSApplicationCommandRawData is a command, and this is a key in a parameter map.
TS_COMM_STRING(TSApplicationCommandRawDataParamData);
TS_COMM_STRING(TSApplicationCommandPortName);
TS_COMM_STRING(TSApplicationCommandPortNumber);
// The map holds QVariants, so nothing here checks a value's type or unit; sender and receiver have
// to agree on both for each key.
TS_COMM_STRING(TSApplicationCommandTransportParameterTimecode);
TS_COMM_STRING(TSApplicationCommandTransportParameterDirection);
TS_COMM_STRING(TSApplicationCommandTransportParameterFrames);
TS_COMM_STRING(TSApplicationCommandTransportParameterSpeed);
TS_COMM_STRING(TSApplicationCommandCueMediaParamMediaID);
TS_COMM_STRING(TSApplicationCommandCueMediaParamSetPlayhead);
TS_COMM_STRING(TSApplicationCommandCueMediaParamInPoint);
TS_COMM_STRING(TSApplicationCommandCueMediaParamDuration);
TS_COMM_STRING(TSApplicationCommandCueMediaParamIndex);
// Separate from the media index key. A value stored under one is not found under the other, and
// QVariantMap::value then returns an invalid QVariant, which converts to 0 as an integer.
TS_COMM_STRING(TSApplicationCommandCuePlaylistItemParamIndex);
// The media ID has one key for cueing and another for the cued-media query, so a map built with
// these keys cannot be passed on as cue parameters without renaming its entries.
TS_COMM_STRING(TSApplicationCommandGetCuedMediaParamMediaID);
TS_COMM_STRING(TSApplicationCommandGetCuedMediaParamCurrentTime);
TS_COMM_STRING(TSApplicationCommandGetCuedMediaParamDuration);
TS_COMM_STRING(TSApplicationCommandListMediaParamMediaFiles);
TS_COMM_STRING(TSApplicationCommandQueryMediaArray);
TS_COMM_STRING(TSApplicationCommandQueryMediaFileName);
TS_COMM_STRING(TSApplicationCommandQueryMediaThumbnail);
TS_COMM_STRING(TSApplicationCommandQueryMediaDuration);
TS_COMM_STRING(TSApplicationCommandQueryMediaSize);
TS_COMM_STRING(TSApplicationCommandQueryMediaSerialNumber);
TS_COMM_STRING(TSApplicationCommandQueryMediaDateModified);
TS_COMM_STRING(TSApplicationCommandGPIParameterInputNumber);
TS_COMM_STRING(TSApplicationCommandGPIParameterState);

// State keys of the "TSApplicationGetState" result.
TS_COMM_STRING(TSApplicationStateClear);
// State texts differ from the command texts: "TSApplicationStatePlay" is not equal to
// "TSApplicationCommandTransportPlay", so a state has to be compared with the constants of this
// group.
TS_COMM_STRING(TSApplicationStatePlay);
TS_COMM_STRING(TSApplicationStateStop);
TS_COMM_STRING(TSApplicationStateStill);
TS_COMM_STRING(TSApplicationStateRewind);
TS_COMM_STRING(TSApplicationStateFastForward);
TS_COMM_STRING(TSApplicationStatePrerolling);

// Hardware interface descriptions.
TS_COMM_STRING(TSHardwareInterfaceDisplayName);
TS_COMM_STRING(TSHardwareInterfaceUniqueIdentifier);
TS_COMM_STRING(TSHardwareInterfaceType);

// Protocol command dictionaries of the show-control parsers.
TS_COMM_STRING(TSProtocolCommandKeyIndex);
TS_COMM_STRING(TSProtocolCommandKeyDisplayName);
TS_COMM_STRING(TSProtocolCommandKeyDescription);
TS_COMM_STRING(TSProtocolCommandKeyParams);
TS_COMM_STRING(TSProtocolCommandKeyParamName);
TS_COMM_STRING(TSProtocolCommandKeyParamValue);
TS_COMM_STRING(TSProtocolCommandKeyParamPossibleValues);
TS_COMM_STRING(TSProtocolCommandKeyFormat);
TS_COMM_STRING(TSProtocolCommandKeySplitDelimiter);
TS_COMM_STRING(TSProtocolCommandKeyBreakIndexes);
TS_COMM_STRING(TSProtocolCommandKeyBreakDuration);
TS_COMM_STRING(TSProtocolCommandKeyParamReplaceRange);
TS_COMM_STRING(TSProtocolCommandKeyParamParseBeforeSplitting);

#undef TS_COMM_STRING

// The receiver of every application command. Each operation is optional: the
// defaults ignore the command and yield no result.
class TSApplicationCommandInterpreting {
public:
    // Virtual so that an implementation can be deleted through a pointer to this interface.
    virtual ~TSApplicationCommandInterpreting() = default;

    // The default returns an invalid QVariant, so callers should test isValid() before using a
    // result. Implementations should mark their methods override: with a slightly different
    // signature the empty default would run instead, without any error.
    virtual QVariant interpretApplicationInfo(const TSCommandParams&) { return {}; }
    // Returns nothing, so a caller cannot tell a handled command from an ignored one.
    virtual void interpretTransportStop(const TSCommandParams&) {}
    virtual void interpretTransportPlay(const TSCommandParams&) {}
    virtual void interpretTransportPause(const TSCommandParams&) {}
    virtual void interpretTransportRewind(const TSCommandParams&) {}
    virtual void interpretTransportFastForward(const TSCommandParams&) {}
    virtual void interpretTransportSeek(const TSCommandParams&) {}
    virtual void interpretTransportStep(const TSCommandParams&) {}
    virtual void interpretTransportTimecode(const TSCommandParams&) {}

    virtual void interpretCueMedia(const TSCommandParams&) {}
    // The command list above has a cue constant for media only, so the presentation, playlist item
    // and audio variants cannot be matched to a constant by name.
    virtual void interpretCuePresentation(const TSCommandParams&) {}
    virtual void interpretCuePlaylistItem(const TSCommandParams&) {}
    virtual void interpretCueAudio(const TSCommandParams&) {}

    // From here to interpretMediaPrevious the operations take no parameters, so an implementation
    // sees nothing of the map that came with the command.
    virtual void interpretClearAll() {}
    virtual void interpretClearBackground() {}
    virtual void interpretClearSlide() {}
    virtual void interpretClearProps() {}
    virtual void interpretClearAudio() {}
    virtual void interpretClearLogo() {}
    // The three timeline operations have no constants in the command list above.
    virtual void interpretTimelinePlay() {}
    virtual void interpretTimelinePause() {}
    virtual void interpretTimelineReset() {}
    virtual void interpretSlideNext() {}
    virtual void interpretSlidePrevious() {}
    virtual void interpretPlaylistItemNext() {}
    virtual void interpretPlaylistItemPrevious() {}
    virtual void interpretMediaNext() {}
    virtual void interpretMediaPrevious() {}

    virtual QVariant interpretGetCuedMedia(const TSCommandParams&) { return {}; }
    virtual QVariant interpretGetCuedPresentation(const TSCommandParams&) { return {}; }
    virtual QVariant interpretGetCuedPlaylistItem(const TSCommandParams&) { return {}; }
    virtual QVariant interpretGetCuedAudio(const TSCommandParams&) { return {}; }
    virtual QVariant interpretListMedia(const TSCommandParams&) { return {}; }
    virtual QVariant interpretListPresentation(const TSCommandParams&) { return {}; }
    // The constant closest in name is TSApplicationCommandListPlaylist, without "Item", so a
    // search for the method's name does not find it.
    virtual QVariant interpretListPlaylistItem(const TSCommandParams&) { return {}; }
    virtual QVariant interpretListAudio(const TSCommandParams&) { return {}; }
    virtual QVariant interpretQueryMedia(const TSCommandParams&) { return {}; }

    virtual void interpretDMXValuesChanged(const TSCommandParams&) {}
    virtual void interpretMIDINote(const TSCommandParams&) {}
    virtual void interpretMIDINotes(const TSCommandParams&) {}

    // The default is an invalid QVariant and not one of the state texts, which keeps "no answer"
    // distinct from TSApplicationStateStop.
    virtual QVariant currentApplicationState() { return {}; }

    virtual void interpretRawData(const TSCommandParams&) {}
};
