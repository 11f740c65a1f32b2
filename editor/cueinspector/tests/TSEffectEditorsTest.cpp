// The effect editors: the controls each effect gets, their heights, the rows
// of the effects list, switching effects on and off and changing modes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

#include "TSColorWell.h"
#include "TSEffect.h"
#include "TSEffectUIControllerView.h"
#include "TSEffectsViewController.h"
#include "TSEffectsWrapper.h"
#include "TSImageElement.h"

namespace {

// The range 0 to 1 and the default 0.5 are fixed, and only the value varies. A value away from the
// default, such as the 0.125 of the formatting test, shows that a field displays the value and not
// the default.
std::shared_ptr<TSEffectVariable> slider(const QString& name, float value = 0.5f)
{
    auto v = std::make_shared<TSEffectFloatVariable>();
    v->setType(1);
    v->setName(name);
    v->setMin(0);
    v->setMax(1);
    v->setDefValue(0.5f);
    v->setValue(value);
    return v;
}

// Type 0 where slider() uses 1: the type decides which control a row gets, although both are float
// variables. No minimum is set here.
std::shared_ptr<TSEffectVariable> number(const QString& name)
{
    auto v = std::make_shared<TSEffectFloatVariable>();
    v->setType(0);
    v->setName(name);
    v->setMax(10);
    v->setDefValue(3);
    v->setValue(3);
    return v;
}

std::shared_ptr<TSEffectVariable> colour(const QString& name)
{
    auto v = std::make_shared<TSEffectColorVariable>();
    v->setType(2);
    v->setName(name);
    v->setDefValue(Qt::red);
    v->setValue(Qt::red);
    return v;
}

std::shared_ptr<TSEffectMode> mode(const QString& name, const QList<std::shared_ptr<TSEffectVariable>>& variables)
{
    auto m = std::make_shared<TSEffectMode>();
    m->setName(name);
    m->setVariableObjects(variables);
    return m;
}

// The first mode becomes the selected one by sharing its pointer, so tests can compare modes by
// identity. With an empty mode list no mode is selected, and the effect's rows come from its own
// variables alone.
std::shared_ptr<TSEffect> effect(const QString& uuid, const QList<std::shared_ptr<TSEffectMode>>& modes,
                                 const QList<std::shared_ptr<TSEffectVariable>>& own)
{
    auto e = std::make_shared<TSEffect>();
    e->setUUID(uuid);
    e->setDisplayName(uuid + QStringLiteral(" effect"));
    e->setEffectModes(modes);
    if (!modes.isEmpty())
        e->setSelectedMode(modes.first());
    e->setEffectVariables(own);
    return e;
}

// Two modes, the first with one slider; no variables of its own.
std::shared_ptr<TSEffect> twoModeEffect()
{
    return effect(QStringLiteral("A"), {mode(QStringLiteral("One"), {slider(QStringLiteral("Amount"))}),
                                        mode(QStringLiteral("Two"), {slider(QStringLiteral("X")), slider(QStringLiteral("Y"))})},
                  {});
}

// Texts keep the order of rowLabels(), so comparing the list also checks which row comes first.
QStringList labelTexts(const TSEffectUIControllerView* view)
{
    QStringList texts;
    for (QLabel* label : view->rowLabels())
        texts.append(label->text());
    return texts;
}

} // namespace

// The heights add up from parts: 30 for the mode choice, 30 for each slider or number row and 40
// for the reset button. Two modes with one slider give 30 + 30 + 40 = 100, and a lone number field
// gives 30 + 40 = 70. A lone colour takes 40 and gets no reset button.
TEST(TSEffectUIControllerView, ControlsHeightAndResetButtonFollowTheEffect)
{
    const struct {
        const char* name;
        std::shared_ptr<TSEffect> effect;
        int height;
        bool reset;
        int rows;
    } cases[] = {
        {"two modes, one slider", twoModeEffect(), 100, true, 1},
        {"colour only", effect(QStringLiteral("C"), {}, {colour(QStringLiteral("Tint"))}), 40, false, 1},
        {"neither modes nor variables", effect(QStringLiteral("N"), {}, {}), 0, false, 0},
        {"own number field", effect(QStringLiteral("F"), {}, {number(QStringLiteral("Size"))}), 70, true, 1},
    };
    for (const auto& c : cases) {
        // The wrapper comes back as a raw pointer that the caller owns. Its control view is only
        // borrowed, so it must not be used once the wrapper has gone.
        auto wrapper = std::unique_ptr<TSEffectsWrapper>(TSEffectsWrapper::wrapperForEffect(c.effect));
        TSEffectUIControllerView* view = wrapper->controlView();
        EXPECT_EQ(view->heightConstant(), c.height) << c.name;
        EXPECT_EQ(view->resetButton() != nullptr, c.reset) << c.name;
        EXPECT_EQ(view->rowLabels().size(), c.rows) << c.name;
    }
}

// 0.125 and 0.375 are exact in binary, so they are true ties: the first goes down to 0.12 and the
// second up to 0.38, each to an even last digit. Trailing zeros are dropped, and -0.004 rounds to
// a plain 0 without a minus sign.
TEST(TSEffectUIControllerView, ValuesShowWithTwoFractionDigitsTiesToEven)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.5, "0.5"}, {0.125, "0.12"}, {0.375, "0.38"}, {1.0, "1"}, {2.25, "2.25"}, {-0.004, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(TSEffectUIControllerView::formattedValue(c.value), QString::fromLatin1(c.text)) << c.value;

    // 0.125 is exact as a float too, so the tie survives the trip through the variable and the
    // field must show the same text as the formatter.
    auto fx = effect(QStringLiteral("S"), {}, {slider(QStringLiteral("Amount"), 0.125f)});
    auto wrapper = std::unique_ptr<TSEffectsWrapper>(TSEffectsWrapper::wrapperForEffect(fx));
    auto* field = qobject_cast<QLineEdit*>(wrapper->controlView()->valueIndicatorOfRow(0));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("0.12"));
    EXPECT_EQ(labelTexts(wrapper->controlView()), QStringList{QStringLiteral("Amount:")});
}

TEST(TSEffectUIControllerView, ModeChangesKeepTheEffectsOwnRows)
{
    // Without own variables: two slider rows to one, down 60 and up 30.
    auto plain = twoModeEffect();
    // The second mode is chosen before the wrapper exists, so the first layout already has two
    // rows and the later change has to remove one.
    plain->setSelectedMode(plain->effectModes().at(1));
    auto first = std::unique_ptr<TSEffectsWrapper>(TSEffectsWrapper::wrapperForEffect(plain));
    EXPECT_EQ(first->controlView()->heightConstant(), 30 + 60 + 40);
    first->selectMode(plain->effectModes().at(0));
    EXPECT_EQ(first->controlView()->heightConstant(), 30 + 30 + 40);
    EXPECT_EQ(labelTexts(first->controlView()), QStringList{QStringLiteral("Amount:")});
    EXPECT_EQ(first->prototype()->selectedMode(), plain->effectModes().at(0));

    // With one of its own: it stays below the new mode's rows.
    auto both = effect(QStringLiteral("B"),
                       {mode(QStringLiteral("One"), {slider(QStringLiteral("X")), slider(QStringLiteral("Y"))}),
                        mode(QStringLiteral("Two"), {slider(QStringLiteral("Z"))})},
                       {number(QStringLiteral("Size"))});
    auto second = std::unique_ptr<TSEffectsWrapper>(TSEffectsWrapper::wrapperForEffect(both));
    TSEffectUIControllerView* view = second->controlView();
    // Three rows at first, X, Y and Size, make 90. The second mode leaves Z and Size, which make
    // 60.
    EXPECT_EQ(view->heightConstant(), 30 + 90 + 40);
    second->selectMode(second->prototype()->effectModes().at(1));
    EXPECT_EQ(view->heightConstant(), 30 + 60 + 40);
    EXPECT_EQ(labelTexts(view), (QStringList{QStringLiteral("Z:"), QStringLiteral("Size:")}));
    // The own row sits below the mode row, the reset button below both.
    ASSERT_EQ(view->rowLabels().size(), 2);
    // Texts and height alone would not notice rows drawn over each other, so the positions are
    // compared as well.
    EXPECT_GT(view->rowLabels().at(1)->geometry().top(), view->rowLabels().at(0)->geometry().bottom());
    EXPECT_GT(view->resetButton()->geometry().top(), view->rowLabels().at(1)->geometry().bottom());
}

TEST(TSEffectUIControllerView, AnUnknownSelectedModeLaysOutTheFirstWithNoItemOn)
{
    auto fx = twoModeEffect();
    // This mode is not in the effect's own list. The pop-up therefore has no index to show and
    // reports -1, while the rows fall back to those of mode One.
    fx->setSelectedMode(mode(QStringLiteral("Gone"), {}));
    auto wrapper = std::unique_ptr<TSEffectsWrapper>(TSEffectsWrapper::wrapperForEffect(fx));
    ASSERT_TRUE(wrapper->controlView()->modePopUp());
    EXPECT_EQ(wrapper->controlView()->modePopUp()->currentIndex(), -1);
    EXPECT_EQ(labelTexts(wrapper->controlView()), QStringList{QStringLiteral("Amount:")});
}

TEST(TSEffectsViewController, RowsSwitchEffectsOnAndOffAndFollowTheElement)
{
    TSEffectsViewController list({twoModeEffect(), effect(QStringLiteral("C"), {}, {colour(QStringLiteral("Tint"))})}, nullptr);
    list.view()->resize(260, 400);
    list.view()->show();
    ASSERT_EQ(list.numberOfRows(), 2);
    auto element = std::make_shared<TSImageElement>();
    list.setObservedEffectsObject(element);
    TSEffectsWrapper* row = list.effects().at(0);
    EXPECT_EQ(list.heightOfRow(0), 22);

    // The box switches it on: a copy of the engine's effect on the element.
    row->checkBox()->click();
    ASSERT_EQ(element->effects().size(), 1);
    EXPECT_EQ(element->effects().at(0)->UUID(), QStringLiteral("A"));
    // Different pointers prove the copy: edits on the element must not reach the prototype, from
    // which later copies are made.
    EXPECT_NE(element->effects().at(0), row->prototype());
    EXPECT_EQ(row->representedObject(), element->effects().at(0));
    EXPECT_TRUE(row->isActive());
    EXPECT_TRUE(row->isShown());
    // The 100 is the control height of the two-mode effect with one slider, added to the row's own
    // height. The title bar view has to grow by the same amount as the table row.
    EXPECT_EQ(list.heightOfRow(0), row->initialHeight() + 100);
    EXPECT_EQ(row->titleBarView()->height(), int(row->initialHeight()) + 100);

    // A click on the title hides the controls, and the row shrinks with them.
    list.effectsTableViewAction(0);
    EXPECT_FALSE(row->isShown());
    EXPECT_EQ(list.heightOfRow(0), 22);
    list.effectsTableViewAction(0);
    EXPECT_EQ(list.heightOfRow(0), row->initialHeight() + 100);

    // The slider edits the element's own copy.
    auto* sliderControl = qobject_cast<QSlider*>(row->controlView()->valueControlOfRow(0));
    ASSERT_TRUE(sliderControl);
    // The slider counts in thousandths of the range: 250 stands for 0.25 on a range of 0 to 1, and
    // the default 0.5 puts it at 500.
    sliderControl->setValue(250);
    // The variable is held across setDefaults(), so the last checks pass only if the defaults are
    // written into this same object and not into a replacement.
    auto variable = std::dynamic_pointer_cast<TSEffectFloatVariable>(
        element->effects().at(0)->selectedMode()->variableObjects().at(0));
    ASSERT_TRUE(variable);
    EXPECT_FLOAT_EQ(variable->value(), 0.25f);
    row->setDefaults();
    EXPECT_FLOAT_EQ(variable->value(), 0.5f);
    EXPECT_EQ(sliderControl->value(), 500);

    // Removed elsewhere (an undo): the row goes off at the next update.
    element->removeEffect(element->effects().at(0));
    // Nothing is called on the row or the list after the removal: they must notice the change on
    // the element by themselves.
    EXPECT_FALSE(row->isActive());
    EXPECT_FALSE(row->checkBox()->isChecked());
    EXPECT_EQ(list.heightOfRow(0), 22);

    // Without an element the box changes nothing.
    list.setObservedEffectsObject(nullptr);
    // The click itself would tick the box, so the row has to put it back to off when there is no
    // element to take the effect.
    row->checkBox()->click();
    EXPECT_FALSE(row->isActive());
    EXPECT_FALSE(row->checkBox()->isChecked());
}
