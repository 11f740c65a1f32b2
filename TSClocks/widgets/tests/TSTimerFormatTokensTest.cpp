/*
 * Exercises the timer format editor at three levels: a lone token, the view that joins four tokens
 * with separators, and the clickable control. Edits enter through setFormatWithTag(), using the
 * tag numbers that menu items carry as data. The tests then read the shared TSTimeFormatter to see
 * which neighbouring parts changed along with the edited one. The view and the control repair an
 * inconsistent format differently, so their expectations must not be merged.
 */
#include "TSTimerFormatControl.h"
#include "TSTimerFormatToken.h"
#include "TSTimerFormatView.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using S = TSTimeComponentStyle;

// The styles go in the order hour, minute, second, fraction; the fifth constructor argument stays
// false in these tests.
std::shared_ptr<TSTimeFormatter> formatter(S h, S m, S s, S f)
{
    return std::make_shared<TSTimeFormatter>(h, m, s, f, false);
}

// Marks struck-out items with a trailing "~", since the hide-zero styles share their text with the
// plain ones: "hh" and "hh~" would otherwise compare equal.
QStringList titles(QMenu* menu)
{
    QStringList result;
    for (QAction* item : menu->actions())
        result.append(item->text() + (item->font().strikeOut() ? QStringLiteral("~") : QString()));
    return result;
}

class Counter : public TSTimerFormatViewDelegate {
public:
    void timerFormatDidChange() override { ++changes; }
    int changes = 0;
};

// Lists the hidden style but reports it as disabled, so a menu built from this source must contain
// "--" as an entry that cannot be chosen.
class AllStyles : public TSTimerFormatTokenDatasource {
public:
    std::vector<S> stylesFor(TSTimerFormatTokenType) override { return {S::oneDigit, S::twoDigits, S::none}; }
    bool isEnabled(TSTimerFormatTokenType, S style) override { return style != S::none; }
};

} // namespace

TEST(TSTimerFormatToken, NamesMenusAndTags)
{
    TSTimerFormatToken token(TSTimerFormatTokenType::hour, S::twoDigits);
    EXPECT_EQ(token.name(), (TSTimerFormatTokenName{"hh", false}));
    token.setStyle(S::twoDigitsHideZero);
    EXPECT_EQ(token.name(), (TSTimerFormatTokenName{"hh", true}));
    token.setStyle(S::none);
    EXPECT_EQ(token.name().text, QStringLiteral("--"));
    EXPECT_EQ(TSTimerFormatToken(TSTimerFormatTokenType::millisecond, S::oneDigit).name().text, QStringLiteral("f"));

    // Without a data source or disabled: an empty menu.
    std::unique_ptr<QMenu> none(token.menu());
    EXPECT_TRUE(none->actions().isEmpty());
    AllStyles source;
    token.setDatasource(&source);
    token.setEnabled(false);
    // Disabling wins over the style: the token is still at none, which read "--" above, yet its
    // name is now empty.
    EXPECT_EQ(token.name().text, QString());
    std::unique_ptr<QMenu> disabled(token.menu());
    EXPECT_TRUE(disabled->actions().isEmpty());

    token.setEnabled(true);
    token.setStyle(S::twoDigits);
    std::unique_ptr<QMenu> menu(token.menu());
    EXPECT_EQ(menu->title(), QStringLiteral("hh"));
    EXPECT_EQ(titles(menu.get()), (QStringList{"h", "hh", "--"}));
    EXPECT_TRUE(menu->actions().at(1)->isChecked());
    EXPECT_FALSE(menu->actions().at(0)->isChecked());
    EXPECT_FALSE(menu->actions().at(2)->isEnabled());
    // An item carries its style's tag, not its row: row 0 is oneDigit, whose tag is 2.
    EXPECT_EQ(menu->actions().at(0)->data().toInt(), 2);

    // Tags 0, 2, 4, 1, 3 stand for styles 0 to 4; others change nothing.
    const std::pair<int, S> tags[] = {{0, S::none}, {1, S::oneDigitHideZero}, {2, S::oneDigit},
                                      {3, S::twoDigitsHideZero}, {4, S::twoDigits}};
    for (const auto& [tag, style] : tags) {
        EXPECT_EQ(TSTimerFormatToken::tagForStyle(style), tag);
        token.setFormatWithTag(tag);
        EXPECT_EQ(token.style(), style) << tag;
    }
    // The loop ended on tag 4, so an unknown tag must leave twoDigits in place.
    token.setFormatWithTag(7);
    EXPECT_EQ(token.style(), S::twoDigits);
}

TEST(TSTimerFormatView, KeepsTheFormatConsistent)
{
    TSTimerFormatView view;
    Counter counter;
    view.setDelegate(&counter);
    auto format = formatter(S::twoDigits, S::twoDigits, S::twoDigits, S::none);
    view.setFormat(format);
    // Four tokens and three separators: the tokens sit at even indices, the separators at 1, 3 and
    // 5.
    ASSERT_EQ(view.tokens().size(), 7);
    EXPECT_EQ(view.tokens().at(1).toString(), QStringLiteral(":"));
    EXPECT_EQ(view.tokens().at(5).toString(), QStringLiteral("."));
    EXPECT_EQ(view.millisecondToken()->name().text, QStringLiteral("--"));

    std::unique_ptr<QMenu> hours(view.hourToken()->menu());
    EXPECT_EQ(titles(hours.get()), (QStringList{"h", "hh", "h~", "hh~", "--"}));
    for (QAction* item : hours->actions())
        EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(hours->actions().at(1)->isChecked());

    // "--" for the minutes only beside exactly one hidden neighbour.
    auto minuteTitles = [&] {
        std::unique_ptr<QMenu> menu(view.minuteToken()->menu());
        return titles(menu.get());
    };
    EXPECT_FALSE(minuteTitles().contains(QStringLiteral("--")));
    // The view holds the same formatter object, so a direct edit shows in the next menu without
    // another setFormat(). The count of hidden neighbours goes from 0 to 1 here and to 2 at the
    // next edit, which takes "--" away again.
    format->setHourFormat(S::none);
    EXPECT_TRUE(minuteTitles().contains(QStringLiteral("--")));
    format->setSecondFormat(S::none);
    EXPECT_FALSE(minuteTitles().contains(QStringLiteral("--")));
    EXPECT_EQ(view.stylesFor(TSTimerFormatTokenType::second), (std::vector<S>{S::oneDigit, S::twoDigits, S::none}));

    // Rules: a fraction shows the seconds; hidden seconds hide the fraction;
    // hours beside seconds show the minutes.
    view.setFormat(formatter(S::twoDigits, S::twoDigits, S::none, S::none));
    // Tag 4 is twoDigits for the fraction; the seconds were hidden and come back as oneDigit.
    view.millisecondToken()->setFormatWithTag(4);
    EXPECT_EQ(view.format()->secondFormat(), S::oneDigit);
    EXPECT_EQ(view.format()->millisecondFormat(), S::twoDigits);
    view.secondToken()->setFormatWithTag(0);
    EXPECT_EQ(view.format()->millisecondFormat(), S::none);
    view.setFormat(formatter(S::none, S::none, S::twoDigits, S::none));
    // Tag 2 shows the hours as oneDigit; the hidden minutes between them and the seconds must
    // appear too.
    view.hourToken()->setFormatWithTag(2);
    EXPECT_EQ(view.format()->minuteFormat(), S::oneDigit);
    // One notification for each of the three token edits, even where an edit changed a second
    // part; setFormat() and direct edits of the formatter add none.
    EXPECT_EQ(counter.changes, 3);
    EXPECT_EQ(view.tokens().size(), 7);
    EXPECT_EQ(view.formatTokenField()->objectValue().size(), 7);
    // The field shows the tokens' names and offers their menus.
    ASSERT_TRUE(view.formatTokenField()->viewForEntry(0));
    EXPECT_EQ(static_cast<QToolButton*>(view.formatTokenField()->viewForEntry(0))->text(), QStringLiteral("h"));
    EXPECT_FALSE(view.formatTokenField()->viewForEntry(1));
    EXPECT_TRUE(view.tokenFieldHasMenuForRepresentedObject(view.tokens().at(0)));
    EXPECT_FALSE(view.tokenFieldHasMenuForRepresentedObject(view.tokens().at(1)));
    EXPECT_FALSE(view.tokenFieldDisplayStringForRepresentedObject(view.tokens().at(1)).isValid());
}

TEST(TSTimerFormatControl, ChangeRulesAvailabilityAndClicks)
{
    TSTimerFormatControl control;
    EXPECT_EQ(control.sizeHint(), QSize(210, 22));
    int actions = 0;
    std::shared_ptr<TSTimeFormatter> bound;
    QObject::connect(&control, &TSTimerFormatControl::triggered, [&] { ++actions; });
    QObject::connect(&control, &TSTimerFormatControl::formatChanged, [&](const auto& f) { bound = f; });
    auto format = formatter(S::twoDigits, S::twoDigits, S::twoDigits, S::twoDigits);
    control.setFormat(format);
    for (auto* token : {control.hourToken(), control.minuteToken(), control.secondToken(), control.millisecondToken()})
        EXPECT_TRUE(token->isEnabled());

    // Seconds "--": no fraction, and its token is disabled.
    control.secondToken()->setFormatWithTag(0);
    EXPECT_EQ(format->millisecondFormat(), S::none);
    EXPECT_FALSE(control.millisecondToken()->isEnabled());
    EXPECT_EQ(actions, 1);
    // The edit works in place: the signal passes the same formatter object, not a copy.
    EXPECT_EQ(bound, format);
    // A fraction with hidden seconds brings the seconds back with two digits.
    control.millisecondToken()->setFormatWithTag(2);
    // The view brings the seconds back as oneDigit in the same case; the control uses twoDigits.
    // The edit takes effect although the fraction's token was disabled.
    EXPECT_EQ(format->secondFormat(), S::twoDigits);

    // Hours always shown: the minute menu enables only "--" and "mm".
    control.setFormat(formatter(S::oneDigit, S::twoDigits, S::twoDigits, S::none));
    std::unique_ptr<QMenu> minutes(control.minuteToken()->menu());
    QStringList enabled;
    for (QAction* item : minutes->actions()) {
        if (item->isEnabled())
            enabled.append(item->text());
    }
    EXPECT_EQ(enabled, (QStringList{"mm", "--"}));
    // Hours shown and minutes hidden: seconds and fraction disabled.
    control.minuteToken()->setFormatWithTag(0);
    EXPECT_FALSE(control.secondToken()->isEnabled());
    EXPECT_FALSE(control.millisecondToken()->isEnabled());

    // Clicks: a token opens its menu with the current style's item; the gap and
    // a disabled token open nothing.
    QList<std::pair<QStringList, QString>> shown;
    // The presenter is set on the class, not on this control, and records what a click would open
    // in place of showing a menu.
    TSTimerFormatControl::setMenuPresenter([&](QMenu* menu, QAction* current, const QPoint&) {
        shown.append({titles(menu), current ? current->text() : QString()});
        menu->deleteLater();
    });
    control.setFormat(formatter(S::twoDigits, S::twoDigits, S::none, S::none));
    // The click positions below are fixed pixels and count on the hinted size of 210 by 22.
    control.resize(control.sizeHint());
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(20, 11));
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(51, 11)); // the gap
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(180, 11)); // fraction, disabled
    // The presenter captures the local list by reference, so it must be removed before the test
    // ends.
    TSTimerFormatControl::setMenuPresenter({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().first, (QStringList{"h", "hh", "h~", "hh~", "--"}));
    EXPECT_EQ(shown.first().second, QStringLiteral("hh"));
    EXPECT_EQ(control.tokenIndexAt(QPointF(51, 11)), -1);
    // Indices count tokens without separators: the minutes are 1 here but 2 in the view's token
    // list.
    EXPECT_EQ(control.tokenIndexAt(QPointF(60, 11)), 1);
}
