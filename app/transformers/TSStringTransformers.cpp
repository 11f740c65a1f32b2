/*
 * Turns model values into texts for display: dates, numbers, file titles and labels for menus and
 * buttons. The path transformers rest on two helpers, one that takes the last component and one
 * that cuts the extension. Some labels are fixed English texts, while others are looked up by key
 * through L(). No method keeps state between calls.
 */
#include "TSStringTransformers.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QUrl>

#include "TSLocalizedString.h"
#include "TSPaths.h"

using TSLocalized::L;

namespace {

// Trailing slashes are dropped first, so "/a/b/" gives "b" and not an empty name. The size test
// keeps the root "/" as it is, and a text without a slash is returned whole.
QString lastPathComponent(const QString& path)
{
    QString text = path;
    while (text.size() > 1 && text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    return slash < 0 || text.size() == 1 ? text : text.mid(slash + 1);
}

} // namespace

// Cuts at the last dot only, so "archive.tar.gz" gives "archive.tar". Trailing slashes go even
// when there is no extension to remove.
QString TSStringByDeletingPathExtension(const QString& path)
{
    QString text = path;
    while (text.size() > 1 && text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    // A dot before the last slash belongs to a folder: in "/a/b.c/file" the dot is at 4 and the
    // slash at 6, so the path stays whole. For ".profile" the slash is -1 and the dot 0, so 0 <= 0
    // keeps the name. A missing dot, -1, also ends here.
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // A name that only begins with a dot has no extension.
    if (dot <= slash + 1)
        return text;
    return text.left(dot);
}

QVariant DateFormatTransformer::transformedValue(const QVariant& value) const
{
    QDate date;
    if (value.metaType().id() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else if (value.metaType().id() == QMetaType::QDate)
        date = value.toDate();
    // The date is still invalid when the value was of another type, a date text included, so those
    // give none too.
    if (!date.isValid())
        return QVariant();
    return QVariant(QLocale().toString(date, QLocale::ShortFormat));
}

QVariant TSTagToIndexStringTransformer::transformedValue(const QVariant& value) const
{
    // Widened before adding, so the largest qint32, 2147483647, gives "2147483648" instead of
    // overflowing.
    return QVariant(QString::number(qint64(intValue(value)) + 1));
}

QVariant TSIntToStringTransformer::transformedValue(const QVariant& value) const
{
    return QVariant(QString::number(intValue(value)));
}

QVariant TSTableFontSizeTransformer::transformedValue(const QVariant& value) const
{
    // Widened for the same reason at the lower end. There is no lower limit: 12 gives "8", but 3
    // gives "-1".
    return QVariant(QString::number(qint64(intValue(value)) - 4));
}

QVariant TSTitleForFilePathTransformer::transformedValue(const QVariant& value) const
{
    QString text;
    if (value.metaType().id() == QMetaType::QUrl) {
        const QUrl url = value.toUrl();
        if (!url.isLocalFile())
            return QVariant(url.path());
        text = url.path();
    } else if (value.metaType().id() == QMetaType::QString) {
        text = value.toString();
    } else {
        return QVariant();
    }
    if (QUrl(text).scheme() == QLatin1String("http"))
        return QVariant(QString(text).remove(QStringLiteral("http://")));
    return QVariant(TSStringByDeletingPathExtension(lastPathComponent(text)));
}

QVariant TSDeleteFileExtensionTransformer::transformedValue(const QVariant& value) const
{
    // Unlike the title transformer, this takes texts only; a QUrl gives none.
    if (value.metaType().id() != QMetaType::QString)
        return QVariant();
    return QVariant(TSStringByDeletingPathExtension(value.toString()));
}

QVariant TSResolveForTildeTrasnformer::transformedValue(const QVariant& value) const
{
    if (value.metaType().id() != QMetaType::QString)
        return QVariant();
    return QVariant(TSPaths::expandTildeInPath(value.toString()));
}

QVariant TSTransitionTitleTransformer::transformedValue(const QVariant& value) const
{
    // 0 is a transition type like the positive ones, so only numbers below it count as none.
    return QVariant(isNil(value) || intValue(value) < 0 ? QStringLiteral("None") : QString(QLatin1String("")));
}

QVariant TSSyncReplaceButtonTitleTransformer::transformedValue(const QVariant& value) const
{
    return QVariant(intValue(value) == 1 ? L("TS_REPLACE_FILES_ON_SERVER") : L("TS_REPLACE_MY_FILES"));
}

QVariant TSIsLoggedIn::transformedValue(const QVariant& value) const
{
    // Only null means logged out; any other value, even false or 0, gives the logout label.
    return QVariant(isNil(value) ? L("TS_LOGIN") : L("TS_LOGOUT"));
}

QVariant TivTripHeadButtonTitle::transformedValue(const QVariant& value) const
{
    // As in the other TivTrip titles, 2 means right and every other number falls back to center.
    return QVariant(intValue(value) == 2 ? QStringLiteral("Right") : QStringLiteral("Center"));
}

QVariant TivTripHeadMenuItemTextTitle::transformedValue(const QVariant& value) const
{
    return QVariant(intValue(value) == 2 ? QStringLiteral("Text on Right Screen") : QStringLiteral("Text on Center Screen"));
}

QVariant TivTripHeadMenuItemBackgroundTitle::transformedValue(const QVariant& value) const
{
    return QVariant(intValue(value) == 2 ? QStringLiteral("Background on Right Screen")
                                         : QStringLiteral("Background on Center Screen"));
}

QVariant TivTripHeadMenuItemPropsTitle::transformedValue(const QVariant& value) const
{
    return QVariant(intValue(value) == 2 ? QStringLiteral("Props on Right Screen") : QStringLiteral("Props on Center Screen"));
}

// Keeps the three TivMultiscreen titles in step on what a mode means. Callers pass localisation
// keys, not finished texts. Modes other than 2 and 3 have no title, whereas the TivTrip titles
// fall back to center.
static QVariant multiscreenTitle(qint32 mode, const char* centerKey, const char* rightKey)
{
    if (mode == 3)
        return QVariant(L(centerKey));
    if (mode == 2)
        return QVariant(L(rightKey));
    return QVariant(QString(QLatin1String("")));
}

QVariant TivMultiscreenMenuTextTitle::transformedValue(const QVariant& value) const
{
    return multiscreenTitle(intValue(value), "TS_MULTISCREEN_TEXT_CENTER", "TS_MULTISCREEN_TEXT_RIGHT");
}

QVariant TivMultiscreenMenuBackgroundTitle::transformedValue(const QVariant& value) const
{
    return multiscreenTitle(intValue(value), "TS_MULTISCREEN_BACKGROUND_CENTER", "TS_MULTISCREEN_BACKGROUND_RIGHT");
}

QVariant TivMultiscreenMenuPropTitle::transformedValue(const QVariant& value) const
{
    return multiscreenTitle(intValue(value), "TS_MULTISCREEN_PROPS_CENTER", "TS_MULTISCREEN_PROPS_RIGHT");
}

QVariant TSSingleCapitalLetter::transformedValue(const QVariant& value) const
{
    const QString text = value.metaType().id() == QMetaType::QString ? value.toString() : QString();
    // The rest of the text is dropped: "chorus" gives "C", and reversing that gives "c", not the
    // word. Upper-casing can lengthen the result, as "ß" becomes "SS".
    return QVariant(text.isEmpty() ? QString(QLatin1String("")) : text.left(1).toUpper());
}

QVariant TSSingleCapitalLetter::reverseTransformedValue(const QVariant& value) const
{
    const QString text = value.metaType().id() == QMetaType::QString ? value.toString() : QString();
    return QVariant(text.isEmpty() ? QString(QLatin1String("")) : text.left(1).toLower());
}

QVariant TSFontMemberName::transformedValue(const QVariant& value) const
{
    // A value that is not a list converts to an empty one, so the size test covers null and wrong
    // types as well as short lists.
    const QVariantList member = value.toList();
    if (member.size() < 2)
        return QVariant(QString(QLatin1String("")));
    return member.at(1);
}
