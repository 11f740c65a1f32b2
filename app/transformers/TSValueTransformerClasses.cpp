// The transformer classes of this library, registered by their names.
#include "TSColorStringTransformer.h"
#include "TSImageTransformers.h"
#include "TSMediaCueTransitionImageTransformer.h"
#include "TSNumberTransformers.h"
#include "TSStringTransformers.h"

// Runs once, from the static initialiser in registry(), at the first lookup or listing. Each call
// only stores a factory under T::className(); the instance is made when its name is first asked
// for. Nothing here may call valueTransformerForName or registeredClassNames, since both would
// re-enter that initialiser. The names are compared exactly, so one changed in its class must
// change wherever it is looked up, and a class left off this list is found only if other code
// registers it.
void TSRegisterBuiltInValueTransformers()
{
    using T = TSValueTransformer;
    // Flags and numbers.
    T::registerClass<TSMasterControlMasterInactiveValueTransformer>();
    T::registerClass<TSHasBibleReferenceTransformer>();
    T::registerClass<TSTemplateModeTransformer>();
    T::registerClass<TSOutputWindowLevelTransformer>();
    // The tests fix this one a step above the level before it: 1 gives 1001 against 1000 and null
    // gives 1 against 0, but 2 gives 0.
    T::registerClass<TSDVDOutputWindowLevelTransformer>();
    T::registerClass<TSNetworkValueTransformer>();
    T::registerClass<TSNetworkMasterValueTransformer>();
    T::registerClass<TSShowAMPMPulldownValueTransformer>();
    T::registerClass<TSIsTH2GValueTransformer>();
    T::registerClass<TSIsDH2GValueTransformer>();
    T::registerClass<TSBuildDoesNotEqualTSAfterBuildAction>();
    T::registerClass<TSNotSlideClickAction>();
    // Zero counts as positive here, and the negative counterpart answers false for it.
    T::registerClass<TSIsPositiveValueTransformer>();
    T::registerClass<TSIsNegativeValueTransformer>();
    T::registerClass<TSCountDownTimerTypeNotEqualTwo>();
    T::registerClass<ElementIsNotVideoClass>();
    T::registerClass<TSIsNotBaseballTransformer>();
    T::registerClass<TSIsExactlyOneTransformer>();
    // Text becomes a qint32, with 0 for "abc", while a number such as 3.5 passes through with its
    // type kept.
    T::registerClass<StringToNumberTransformer>();
    T::registerClass<TSStringIsEmptyTransformer>();
    T::registerClass<TSStringIsNotEmptyTransformer>();
    T::registerClass<TivDisHeadButtonHidden>();
    T::registerClass<TivTripHeadButtonHidden>();
    T::registerClass<TivDisHeadMenuHidden>();
    T::registerClass<TivTripHeadMenuHidden>();
    T::registerClass<TSTransitionSelectedTransformer>();
    T::registerClass<TSTransitionHasMotionTransformer>();
    T::registerClass<TSTransitionHasDurationTransformer>();
    T::registerClass<TSEnableCustomPathTransformer>();
    T::registerClass<TSSyncReplaceButtonHiddenTransformer>();
    T::registerClass<TSImageScaleFactorSliderTransformer>();
    // A null size becomes 60, while a given 24 comes back as 24.
    T::registerClass<TSFontSize>();
    T::registerClass<TSNumberNil>();
    // Images and colours.
    T::registerClass<TSIconForDisplayElementName>();
    T::registerClass<TSLockButtonImageTransformer>();
    T::registerClass<TSAudioPlaylistTableIconTransformer>();
    T::registerClass<TSTimelineImageTransformer>();
    T::registerClass<TSPlaylistIconTransformer>();
    T::registerClass<TSLockedImageTransformer>();
    T::registerClass<TSTransitionImageTransformer>();
    // Shares its type numbers with the transformer before it, but names green artwork: 10 is
    // TICutGreen here and TICut there. Both give TINone for 9.
    T::registerClass<TSMediaCueTransitionImageTransformer>();
    T::registerClass<TSCountDownTimerTypeImage>();
    T::registerClass<TSArrangementTypeImage>();
    T::registerClass<TSFullScreenPlaylistButtonImage>();
    T::registerClass<LWKPlayModeTransformer>();
    T::registerClass<TSEyeImageTransformer>();
    T::registerClass<TSEnabledColorForTextTransformer>();
    // Null gives white, but bytes that are no archive give an invalid value, so the default does
    // not hide unreadable data.
    T::registerClass<TSKeyedUnarchiveFromDataWhiteDefault>();
    T::registerClass<TSColorStringTransformer>();
    // Texts.
    T::registerClass<TSCloudLibraryNameTransformer>();
    T::registerClass<DateFormatTransformer>();
    T::registerClass<TSTagToIndexStringTransformer>();
    T::registerClass<TSIntToStringTransformer>();
    T::registerClass<TSTableFontSizeTransformer>();
    T::registerClass<TSTitleForFilePathTransformer>();
    T::registerClass<TSDeleteFileExtensionTransformer>();
    T::registerClass<TSResolveForTildeTrasnformer>();
    T::registerClass<TSSingleCapitalLetter>();
    T::registerClass<TSFontMemberName>();
    T::registerClass<TSTransitionTitleTransformer>();
    T::registerClass<TSSyncReplaceButtonTitleTransformer>();
    T::registerClass<TSIsLoggedIn>();
    T::registerClass<TivTripHeadButtonTitle>();
    T::registerClass<TivTripHeadMenuItemTextTitle>();
    T::registerClass<TivTripHeadMenuItemBackgroundTitle>();
    T::registerClass<TivTripHeadMenuItemPropsTitle>();
    T::registerClass<TivMultiscreenMenuTextTitle>();
    T::registerClass<TivMultiscreenMenuBackgroundTitle>();
    T::registerClass<TivMultiscreenMenuPropTitle>();
}
