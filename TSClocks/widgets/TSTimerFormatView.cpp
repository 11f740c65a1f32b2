/*
 * Shows a time formatter as a row of menu buttons and separators and writes menu picks back to it.
 * The view is data source and delegate of its four tokens and also answers the field's questions
 * about each entry. A pick goes from the token to the view, which edits the shared formatter,
 * adjusts dependent components, tells its own delegate and then rebuilds the row. The formatter is
 * the source of truth: tokens and buttons are refilled from it on each refresh.
 */
#include "TSTimerFormatView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

// -- Token field

TSTimerFormatTokenField::TSTimerFormatTokenField(QWidget* parent) : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(2);
    m_row->addStretch(1);
}

QWidget* TSTimerFormatTokenField::viewForEntry(int index) const
{
    // An index out of range gives null, and so does a separator, because the cast fails on its
    // QLabel.
    if (index < 0 || index >= m_entryViews.size())
        return nullptr;
    return qobject_cast<QToolButton*>(m_entryViews.at(index));
}

void TSTimerFormatTokenField::setObjectValue(const QVariantList& value)
{
    m_objectValue = value;
    // A menu of an old entry may still be delivering its action.
    for (QWidget* old : std::as_const(m_entryViews)) {
        // deleteLater waits for the event loop, so the old view is hidden and taken out of the row
        // now; otherwise it would still show beside the new ones.
        old->hide();
        m_row->removeWidget(old);
        old->deleteLater();
    }
    m_entryViews.clear();
    int at = 0;
    for (const QVariant& entry : value) {
        QWidget* view = nullptr;
        // Without a delegate no entry counts as having a menu, so each one falls through to a
        // plain label.
        const QVariant display = m_delegate ? m_delegate->tokenFieldDisplayStringForRepresentedObject(entry) : QVariant();
        if (m_delegate && m_delegate->tokenFieldHasMenuForRepresentedObject(entry)) {
            auto* button = new QToolButton(this);
            button->setText(display.toString());
            // The display string carries text only; the strike-out has to be read from the token
            // itself.
            if (auto* token = entry.value<TSTimerFormatToken*>()) {
                QFont font = button->font();
                font.setStrikeOut(token->name().struckThrough);
                button->setFont(font);
            }
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setPopupMode(QToolButton::InstantPopup);
            button->setMinimumWidth(34);
            // setMenu does not take ownership. Passing the button as parent ties the menu's life
            // to it, so a rebuilt row does not pile up old menus.
            button->setMenu(m_delegate->tokenFieldMenuForRepresentedObject(entry, button));
            view = button;
        } else {
            auto* label = new QLabel(entry.toString(), this);
            view = label;
        }
        // Inserting at a rising index keeps the views in entry order and ahead of the stretch
        // added in the constructor, which holds the row to the left.
        m_row->insertWidget(at++, view);
        m_entryViews.append(view);
    }
}

// -- View

TSTimerFormatView::TSTimerFormatView(QWidget* parent)
    : QWidget(parent),
      m_format(std::make_shared<TSTimeFormatter>(TSTimeComponentStyle::twoDigits, TSTimeComponentStyle::twoDigits,
                                                 TSTimeComponentStyle::twoDigits, TSTimeComponentStyle::twoDigits, false)),
      m_hourToken(new TSTimerFormatToken(TSTimerFormatTokenType::hour, TSTimeComponentStyle::twoDigits, this)),
      m_minuteToken(new TSTimerFormatToken(TSTimerFormatTokenType::minute, TSTimeComponentStyle::twoDigits, this)),
      m_secondToken(new TSTimerFormatToken(TSTimerFormatTokenType::second, TSTimeComponentStyle::twoDigits, this)),
      m_millisecondToken(new TSTimerFormatToken(TSTimerFormatTokenType::millisecond, TSTimeComponentStyle::twoDigits, this))
{
    // Has to come before refreshTokens, which builds the menus: a token without a data source
    // returns an empty one.
    for (TSTimerFormatToken* token : {m_hourToken, m_minuteToken, m_secondToken, m_millisecondToken}) {
        token->setDelegate(this);
        token->setDatasource(this);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // This only links field and view. The row is filled by the refreshTokens call below, and a
    // field set later stays as it is until the next refresh.
    setFormatTokenField(new TSTimerFormatTokenField(this));
    layout->addWidget(m_formatTokenField);
    refreshTokens();
}

void TSTimerFormatView::setFormatTokenField(TSTimerFormatTokenField* field)
{
    m_formatTokenField = field;
    if (field)
        field->setDelegate(this);
}

void TSTimerFormatView::setFormat(const std::shared_ptr<TSTimeFormatter>& format)
{
    // Null is ignored, which keeps m_format non-null; the other methods dereference it unchecked.
    if (!format)
        return;
    m_format = format;
    refreshTokens();
}

void TSTimerFormatView::refreshTokens()
{
    // setStyle does not notify, so this cannot lead back into formatTokenDidChangeStyle.
    m_hourToken->setStyle(m_format->hourFormat());
    m_minuteToken->setStyle(m_format->minuteFormat());
    m_secondToken->setStyle(m_format->secondFormat());
    m_millisecondToken->setStyle(m_format->millisecondFormat());
    // Seven entries: tokens at 0, 2, 4 and 6, separators between them. With the default format the
    // row reads hh : mm : ss . ff.
    m_tokens = {QVariant::fromValue(m_hourToken),   QStringLiteral(":"), QVariant::fromValue(m_minuteToken),
                QStringLiteral(":"),                QVariant::fromValue(m_secondToken), QStringLiteral("."),
                QVariant::fromValue(m_millisecondToken)};
    if (m_formatTokenField)
        m_formatTokenField->setObjectValue(m_tokens);
}

std::vector<TSTimeComponentStyle> TSTimerFormatView::stylesFor(TSTimerFormatTokenType type)
{
    using S = TSTimeComponentStyle;
    switch (type) {
    case TSTimerFormatTokenType::hour: return {S::oneDigit, S::twoDigits, S::oneDigitHideZero, S::twoDigitsHideZero, S::none};
    // With hours hidden and seconds shown the test below is true != false, so "--" joins the list;
    // with both shown it is false != false and the minutes can't be hidden.
    case TSTimerFormatTokenType::minute: {
        std::vector<S> styles = {S::oneDigit, S::twoDigits, S::oneDigitHideZero, S::twoDigitsHideZero};
        // Hiding the minutes is offered only beside exactly one hidden neighbour.
        if ((m_format->hourFormat() == S::none) != (m_format->secondFormat() == S::none))
            styles.push_back(S::none);
        return styles;
    }
    case TSTimerFormatTokenType::second:
    case TSTimerFormatTokenType::millisecond: break;
    }
    // Seconds and fraction have no hide-zero styles.
    return {S::oneDigit, S::twoDigits, S::none};
}

void TSTimerFormatView::formatTokenDidChangeStyle(TSTimerFormatToken* token, TSTimeComponentStyle style)
{
    using S = TSTimeComponentStyle;
    if (token == m_hourToken) {
        m_format->setHourFormat(style);
        // Showing the hours must not leave a gap before the seconds: from -- : -- : ss, picking hh
        // gives hh : m : ss.
        if (m_format->hourFormat() != S::none && m_format->secondFormat() != S::none && m_format->minuteFormat() == S::none)
            m_format->setMinuteFormat(S::oneDigit);
    } else if (token == m_minuteToken) {
        m_format->setMinuteFormat(style);
    } else if (token == m_secondToken) {
        m_format->setSecondFormat(style);
        // A fraction can't stand without its seconds, so hiding them hides it too. The fraction
        // branch works the other way: picking ff while the seconds are hidden brings them back as
        // a single s.
        if (style == S::none)
            m_format->setMillisecondFormat(S::none);
    } else if (token == m_millisecondToken) {
        m_format->setMillisecondFormat(style);
        if (style != S::none && m_format->secondFormat() == S::none)
            m_format->setSecondFormat(S::oneDigit);
    }
    // The delegate sees the finished formatter while the buttons still show the old styles.
    // refreshTokens reads m_format afterwards, so a formatter the delegate sets during this call
    // is the one displayed.
    if (m_delegate)
        m_delegate->timerFormatDidChange();
    refreshTokens();
}

TSTimerFormatToken* TSTimerFormatView::tokenOf(const QVariant& object)
{
    // The exact type check keeps out separators and other convertible values; those yield null,
    // which the three callers below treat as "not a token".
    return object.canConvert<TSTimerFormatToken*>() && object.userType() == qMetaTypeId<TSTimerFormatToken*>()
               ? object.value<TSTimerFormatToken*>()
               : nullptr;
}

bool TSTimerFormatView::tokenFieldHasMenuForRepresentedObject(const QVariant& object) const
{
    return tokenOf(object) != nullptr;
}

QMenu* TSTimerFormatView::tokenFieldMenuForRepresentedObject(const QVariant& object, QWidget* parent) const
{
    TSTimerFormatToken* token = tokenOf(object);
    return token ? token->menu(parent) : nullptr;
}

QVariant TSTimerFormatView::tokenFieldDisplayStringForRepresentedObject(const QVariant& object) const
{
    TSTimerFormatToken* token = tokenOf(object);
    return token ? QVariant(token->name().text) : QVariant();
}

#include "moc_TSTimerFormatView.cpp"
