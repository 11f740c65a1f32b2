/*
 * Keeps one time component's style together with the short name drawn for it, and builds the menu
 * that changes it. A menu pick travels as an integer tag in the action's data, returns through
 * setFormat and setFormatWithTag, and reaches the delegate once the token itself is up to date.
 * setStyle and setEnabled do not call the delegate, so an owner can copy a formatter's styles into
 * its tokens without starting a loop.
 */
#include "TSTimerFormatToken.h"

#include <QAction>
#include <QLoggingCategory>
#include <QMenu>

Q_LOGGING_CATEGORY(lcFormatTokens, "timers.formatTokens")

QString TSTimerFormatTokenSymbol(TSTimerFormatTokenType type)
{
    switch (type) {
    case TSTimerFormatTokenType::hour: return QStringLiteral("h");
    case TSTimerFormatTokenType::minute: return QStringLiteral("m");
    case TSTimerFormatTokenType::second: return QStringLiteral("s");
    case TSTimerFormatTokenType::millisecond: break;
    }
    return QStringLiteral("f");
}

TSTimerFormatToken::TSTimerFormatToken(TSTimerFormatTokenType type, TSTimeComponentStyle style, QObject* parent)
    : QObject(parent), m_type(type), m_style(style)
{
    updateName();
}

void TSTimerFormatToken::setStyle(TSTimeComponentStyle style)
{
    m_style = style;
    updateName();
}

void TSTimerFormatToken::setEnabled(bool enabled)
{
    m_enabled = enabled;
    updateName();
}

TSTimerFormatTokenName TSTimerFormatToken::nameForStyle(TSTimeComponentStyle style) const
{
    const QString letter = TSTimerFormatTokenSymbol(m_type);
    switch (style) {
    case TSTimeComponentStyle::none: return {QStringLiteral("--"), false};
    case TSTimeComponentStyle::oneDigit: return {letter, false};
    case TSTimeComponentStyle::twoDigits: return {letter + letter, false};
    case TSTimeComponentStyle::oneDigitHideZero: return {letter, true};
    case TSTimeComponentStyle::twoDigitsHideZero: return {letter + letter, true};
    }
    return {};
}

void TSTimerFormatToken::updateName()
{
    // Only the cached name goes blank on a disabled token; nameForStyle does not look at the
    // enabled flag. The cache goes stale unless each change of style or flag ends here.
    m_name = m_enabled ? nameForStyle(m_style) : TSTimerFormatTokenName{};
}

// Must stay the inverse of the table in setFormatWithTag: twoDigits gives 4, and styles[4] is
// twoDigits again.
int TSTimerFormatToken::tagForStyle(TSTimeComponentStyle style)
{
    switch (style) {
    case TSTimeComponentStyle::none: return 0;
    case TSTimeComponentStyle::oneDigit: return 2;
    case TSTimeComponentStyle::twoDigits: return 4;
    case TSTimeComponentStyle::oneDigitHideZero: return 1;
    case TSTimeComponentStyle::twoDigitsHideZero: return 3;
    }
    return 0;
}

QMenu* TSTimerFormatToken::menu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The data source is asked while the menu is being built, so ticks and enabled items are a
    // snapshot; a later style change needs a new menu.
    if (!m_enabled || !m_datasource)
        return menu;
    menu->setTitle(m_name.text);
    for (TSTimeComponentStyle style : m_datasource->stylesFor(m_type)) {
        const TSTimerFormatTokenName name = nameForStyle(style);
        QAction* item = menu->addAction(name.text);
        if (name.struckThrough) {
            QFont font = item->font();
            font.setStrikeOut(true);
            item->setFont(font);
        }
        item->setCheckable(true);
        item->setChecked(style == m_style);
        item->setData(tagForStyle(style));
        item->setEnabled(m_datasource->isEnabled(m_type, style));
        connect(item, &QAction::triggered, this, [this, item] { setFormat(item); });
    }
    return menu;
}

void TSTimerFormatToken::setFormat(const QAction* sender)
{
    if (!sender)
        return;
    bool ok = false;
    const int tag = sender->data().toInt(&ok);
    // Data that is not an integer becomes -1, which the range check in setFormatWithTag rejects.
    setFormatWithTag(ok ? tag : -1);
}

void TSTimerFormatToken::setFormatWithTag(int tag)
{
    static const TSTimeComponentStyle styles[] = {TSTimeComponentStyle::none, TSTimeComponentStyle::oneDigitHideZero,
                                                  TSTimeComponentStyle::oneDigit, TSTimeComponentStyle::twoDigitsHideZero,
                                                  TSTimeComponentStyle::twoDigits};
    if (tag < 0 || tag > 4) {
        qCDebug(lcFormatTokens) << "invalid style";
        return;
    }
    // Style and name are set before the delegate runs, so it can read both from the token. Picking
    // the style already in use notifies as well.
    m_style = styles[tag];
    updateName();
    if (m_delegate)
        m_delegate->formatTokenDidChangeStyle(this, m_style);
}

#include "moc_TSTimerFormatToken.cpp"
