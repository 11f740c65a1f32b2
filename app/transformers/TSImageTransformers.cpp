/*
 * Turns model values into images and colours for display. Most classes here only choose a name in
 * imageNameForValue(), and the base class's transformedValue() loads the image of that name, so
 * adding a case means adding a name. Classes whose result is not a plain named image override
 * transformedValue() themselves. Only the play mode transformer has data members, which are filled
 * when it is constructed.
 */
#include "TSImageTransformers.h"

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QStyle>

#include "TSImageNamed.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSMediaCueTransitionImageTransformer.h"

// An empty name gives an invalid variant, while a name without an image gives a valid variant
// holding a null QImage. A caller can thus tell "nothing to show" from "image not found".
QVariant TSImageNameTransformer::transformedValue(const QVariant& value) const
{
    const QString name = imageNameForValue(value);
    if (name.isEmpty())
        return QVariant();
    return QVariant(TSImageNamed(name));
}

QString TSIconForDisplayElementName::imageNameForValue(const QVariant& value) const
{
    // The exact type is tested because QVariant would also convert numbers and other types to
    // text.
    if (value.metaType().id() != QMetaType::QString)
        return QString();
    // Built on the first call and shared by later ones. The lookup is case-sensitive, and an
    // unknown class name gives the empty string, which transformedValue() turns into no image.
    static const QHash<QString, QString> icons = {
        {QStringLiteral("TSShapeElement"), QStringLiteral("TSShapeToolIcon")},
        {QStringLiteral("TSTextElement"), QStringLiteral("TSTextToolIcon")},
        {QStringLiteral("TSImageElement"), QStringLiteral("TSImageToolIcon")},
        {QStringLiteral("TSVideoElement"), QStringLiteral("TSVideoToolIcon")},
        {QStringLiteral("TSLiveVideoElement"), QStringLiteral("TSLiveVideoToolIcon")},
        {QStringLiteral("TSTextCrawlerElement"), QStringLiteral("TSTextCrawlerToolIcon")},
        {QStringLiteral("TSHTMLShapeElement"), QStringLiteral("TSHTMLToolIcon")},
        {QStringLiteral("TSBezierPathElement"), QStringLiteral("TSPenToolIcon")},
    };
    return icons.value(value.toString());
}

QString TSLockButtonImageTransformer::imageNameForValue(const QVariant& value) const
{
    // Null is tested before the flag is read, so a missing value shows no padlock instead of an
    // open or closed one.
    if (isNil(value))
        return QString();
    return boolValue(value) ? QStringLiteral("NSLockLockedTemplate") : QStringLiteral("NSLockUnlockedTemplate");
}

QString TSTimelineImageTransformer::imageNameForValue(const QVariant& value) const
{
    return boolValue(value) ? QStringLiteral("bw_timeline_alt") : QStringLiteral("bw_timeline");
}

QString TSPlaylistIconTransformer::imageNameForValue(const QVariant& value) const
{
    // Kind 2 has no case of its own: it gets the folder icon from the default, as does any
    // unlisted number such as 0 or 9.
    switch (intValue(value)) {
    case 1: return QStringLiteral("LWKLibraryIcon");
    case 3: return QStringLiteral("playlist");
    case 4: return QStringLiteral("smartPlaylistIcon");
    case 5: return QStringLiteral("purchasedPlaylist_icon");
    case 6: return QStringLiteral("TBVideoImageBin");
    case 7: return QStringLiteral("TSPresentationVideo");
    case 8: return QStringLiteral("pcoclipboard");
    default: return QStringLiteral("bw_folderIconTemplate");
    }
}

QString TSLockedImageTransformer::imageNameForValue(const QVariant& value) const
{
    return intValue(value) != 0 ? QStringLiteral("Locked") : QStringLiteral("Unlocked");
}

QString TSTransitionImageTransformer::imageNameForValue(const QVariant& value) const
{
    // Shares the media cue table, so both kinds of icon follow the same type numbers. Type 1 gives
    // "TICubeGreen", and cutting the 5 letters of "Green" leaves "TICube". "TINone" lacks the
    // suffix and passes unchanged.
    QString name = TSMediaCueTransitionImageTransformer::imageNameForType(intValue(value));
    if (name.endsWith(QLatin1String("Green")))
        name.chop(5);
    return name;
}

QString TSCountDownTimerTypeImage::imageNameForValue(const QVariant& value) const
{
    switch (intValue(value)) {
    case 1: return QStringLiteral("CountDownToTime");
    case 2: return QStringLiteral("ElapsedTime");
    default: return QStringLiteral("CountDownTimer");
    }
}

QString TSArrangementTypeImage::imageNameForValue(const QVariant& value) const
{
    return intValue(value) != 0 ? QStringLiteral("arrange_alt") : QStringLiteral("arrange");
}

QString TSFullScreenPlaylistButtonImage::imageNameForValue(const QVariant& value) const
{
    return intValue(value) != 0 ? QStringLiteral("bw_fullScreenIconAlt") : QStringLiteral("bw_fullScreenIcon");
}

QString TSEyeImageTransformer::imageNameForValue(const QVariant& value) const
{
    return boolValue(value) ? QStringLiteral("NSRemoveTemplate") : QStringLiteral("NSQuickLookTemplate");
}

QVariant TSAudioPlaylistTableIconTransformer::transformedValue(const QVariant& value) const
{
    if (intValue(value) != 0)
        return QVariant(TSImageNamed(QStringLiteral("TBVolumeMedium")));
    // The desktop's icon for the file type mp3.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.mp3"), QMimeDatabase::MatchExtension);
    // The file need not exist, since MatchExtension looks at the name only. The theme's icon for
    // the exact type is preferred and the generic one is its fallback; both can be null where the
    // desktop has no icon theme.
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    // Widget styles exist only under a QApplication. With another kind of application object, or
    // none, the cast gives null and the icon stays null.
    if (icon.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    // 32 x 32 is the size asked for; QIcon may deliver a smaller pixmap.
    return QVariant(icon.isNull() ? QImage() : icon.pixmap(32, 32).toImage());
}

// Loading here means that a later call does no lookup, but also that the instance keeps these
// images for its whole life.
LWKPlayModeTransformer::LWKPlayModeTransformer()
    : m_loop(TSImageNamed(QStringLiteral("loop"))), m_next(TSImageNamed(QStringLiteral("next"))),
      m_stop(TSImageNamed(QStringLiteral("stop"))), m_reverse(TSImageNamed(QStringLiteral("palindrome")))
{
}

QVariant LWKPlayModeTransformer::transformedValue(const QVariant& value) const
{
    // Mode 2 is covered by the default. Returning a member is cheap because QImage shares its
    // pixels until one copy is changed.
    switch (intValue(value)) {
    case 0: return QVariant(m_loop);
    case 1: return QVariant(m_next);
    case 3: return QVariant(m_reverse);
    default: return QVariant(m_stop);
    }
}

QVariant TSEnabledColorForTextTransformer::transformedValue(const QVariant& value) const
{
    return intValue(value) != 0 ? QVariant(QColor::fromRgbF(0, 0, 0, 1)) : QVariant(QColor::fromRgbF(0.5, 0.5, 0.5, 1));
}

QVariant TSKeyedUnarchiveFromDataWhiteDefault::transformedValue(const QVariant& value) const
{
    // Only null becomes white. Data that is present but cannot be decoded gives none below, so it
    // is not mistaken for a white colour.
    if (isNil(value))
        return QVariant(QColor::fromRgbF(1, 1, 1, 1));
    // A decoding error gives none and is not reported.
    const std::optional<QColor> color = TSKeyedUnarchiver::unarchivedColorFromData(value.toByteArray());
    return color ? QVariant(*color) : QVariant();
}

QVariant TSKeyedUnarchiveFromDataWhiteDefault::reverseTransformedValue(const QVariant& value) const
{
    // Only a real QColor is archived; a colour name such as "red", which QVariant could convert,
    // gives none. The default does not survive a round trip as null: null shows as white, and
    // reversing that white gives archived data.
    if (value.metaType().id() != QMetaType::QColor)
        return QVariant();
    return QVariant(TSKeyedArchiver::archivedDataWithRootObject(value));
}
