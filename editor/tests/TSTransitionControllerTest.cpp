/*
 * Checks how a transition chooser keeps three things in step: the transitions bound to it, the
 * pop-up button that shows their icon, and the popover or window in which the user picks. Most of
 * the work follows one path: make a chooser, give it a button, bind transitions directly or
 * through a user defaults key, then click cells or edit values and read back the results. The icon
 * is checked by name, through the button's transitionImageName property. Transitions bound
 * directly are observed while the chooser is open, whereas one bound to a defaults key is still
 * observed after closing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "TSDarkControls.h"
#include "TSImageNamed.h"
#include "TSNotificationCenter.h"
#include "TSTransition.h"
#include "TSTransitionController.h"
#include "TSUserDefaults.h"

namespace {

// Sets the type alone, so the duration and direction keep what a new TSTransition starts with.
std::shared_ptr<TSTransition> transitionOfType(qint64 type)
{
    auto t = std::make_shared<TSTransition>();
    t->setTransitionType(type);
    return t;
}

// Clears the defaults key before and after a test, so that no stored transition carries over, even
// from a run that was cut short. The choosers are locals of the test bodies and are gone before
// the window and its buttons.
struct ChooserFixture : ::testing::Test {
    ChooserFixture()
    {
        TSUserDefaults::standardUserDefaults().removeObjectForKey(kKey);
        window.resize(400, 300);
        button = new QPushButton(QStringLiteral("T"), &window);
        other = new QPushButton(QStringLiteral("U"), &window);
        other->move(100, 0);
        window.show();
    }
    ~ChooserFixture() override { TSUserDefaults::standardUserDefaults().removeObjectForKey(kKey); }
    // Gives the enabled state in cell order, so a comparison also shows where the switched-off
    // cells lie.
    static QList<bool> enabledCells(TSTransitionController& chooser)
    {
        QList<bool> list;
        for (TSTransitionButton* cell : chooser.matrixCells())
            list.append(cell->isEnabled());
        return list;
    }
    // Finds a cell by its tag property and returns null when the type has no enabled cell.
    // Disabled cells are passed over: a missing tag would read as 0, which is a type in the table
    // too.
    static TSTransitionButton* cellOfType(TSTransitionController& chooser, qint64 type)
    {
        for (TSTransitionButton* cell : chooser.matrixCells())
            if (cell->isEnabled() && cell->property("tag").toLongLong() == type)
                return cell;
        return nullptr;
    }
    const QString kKey = QStringLiteral("TSTestDefaultTransition");
    QWidget window;
    QPushButton* button = nullptr;
    QPushButton* other = nullptr;
};

// A chooser never opened gives its view back with itself; one opened in
// its popover too.
TEST_F(ChooserFixture, TheViewGoesWithTheChooser)
{
    // A QPointer turns null when its widget is destroyed, which is how the test sees the deletion
    // after the scope ends.
    QPointer<QWidget> view;
    {
        TSTransitionController chooser(true);
        view = chooser.view();
        ASSERT_TRUE(view);
        // Without a parent no other widget would delete the view, so its end below is the
        // chooser's doing.
        EXPECT_FALSE(view->parent());
    }
    EXPECT_FALSE(view);
}

TEST_F(ChooserFixture, TheTableOfSixteenTypes)
{
    const QList<QVariantMap>& table = TSTransitionController::transitionDictionaryArray();
    // The tags in table order, which is not numeric order: index 0 is the default, -1, and index 3
    // is 7, Fade Through Black.
    const qint64 tags[] = {-1, 10, 0, 7, 2, 4, 1, 3, 8, 6, 130, 110, 120, 140, 91, 101};
    ASSERT_EQ(table.size(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(table[i].value("Tag").toLongLong(), tags[i]) << i;
    EXPECT_EQ(table[0].value("Title").toString(), QStringLiteral("Default"));
    EXPECT_EQ(table[3].value("Title").toString(), QStringLiteral("Fade Through Black"));
    // Made once: the same list every call.
    EXPECT_EQ(&TSTransitionController::transitionDictionaryArray(), &table);
}

TEST_F(ChooserFixture, CellsAndIconSets)
{
    // The caller owns what these functions return, hence the unique_ptr.
    std::unique_ptr<TSTransitionController> slide(TSTransitionController::mainTransitionController());
    std::unique_ptr<TSTransitionController> media(TSTransitionController::videoImageBinTransitionController());
    EXPECT_TRUE(slide->isForSlide());
    EXPECT_FALSE(media->isForSlide());
    EXPECT_FALSE(slide->ignoreExtendMotion());
    // 16 types: two rows of nine, the last two cells off.
    QList<bool> expected(18, true);
    expected[16] = expected[17] = false;
    EXPECT_EQ(enabledCells(*slide), expected);
    const QSize none = TSImageNamed(QStringLiteral("TINone")).size();
    // The cell size is derived from the icon, 12 wider and 28 higher, so the test holds for an
    // image of another size.
    EXPECT_EQ(slide->matrixCells()[0]->size(), none + QSize(12, 28));
    // The same type has a different icon in each chooser: type 2 is TIFlip for slides and
    // TIFlipGreen for media.
    EXPECT_EQ(TSImageName(cellOfType(*slide, 2)->cell().image()), QStringLiteral("TIFlip"));
    EXPECT_EQ(TSImageName(cellOfType(*media, 2)->cell().image()), QStringLiteral("TIFlipGreen"));
    EXPECT_EQ(cellOfType(*slide, 130)->text(), QStringLiteral("Push"));
}

TEST_F(ChooserFixture, DefaultModeLeavesOutTheDefaultAndStoresAllSixKeys)
{
    // Stored before binding and with the type alone, so the other five values have to come from
    // somewhere else than the dictionary.
    TSUserDefaults::standardUserDefaults().setObject(QVariantMap{{"transitionType", 2}}, kKey);
    std::unique_ptr<TSTransitionController> chooser(TSTransitionController::mainTransitionController());
    chooser->setTransitionPopUpButton(button);
    chooser->bindToUserDefaultsWithKey(kKey);
    // 15 cells: nine, then six, then three off.
    QList<bool> expected(18, true);
    // Without the default, -1, 15 of the 16 types remain, so indexes 15 to 17 are off instead of
    // 16 and 17.
    expected[15] = expected[16] = expected[17] = false;
    EXPECT_EQ(enabledCells(*chooser), expected);
    EXPECT_EQ(cellOfType(*chooser, -1), nullptr);
    // The stored dictionary made the bound transition; missing keys take the defaults.
    ASSERT_EQ(chooser->bindingObject().size(), 1);
    EXPECT_EQ(chooser->bindingObject()[0]->transitionType(), 2);
    EXPECT_DOUBLE_EQ(chooser->bindingObject()[0]->transitionDuration(), 1.0);
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TIFlip"));
    EXPECT_TRUE(button->isEnabled());

    // Observed for the chooser's whole life: closed, a duration typed in the field still stores.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(chooser->isPopoverShown());
    // One edited value rewrites the whole dictionary: six keys appear where there was one, and the
    // type keeps the 2 stored earlier.
    chooser->durationField()->setValue(2.5);
    const QVariantMap stored = TSUserDefaults::standardUserDefaults().dictionaryForKey(kKey);
    // QMap returns its keys sorted, so the expected names have to stand in alphabetical order.
    EXPECT_EQ(QStringList(stored.keys()),
              (QStringList{"motionDuration", "motionEnabled", "motionSpeed", "transitionDirection",
                           "transitionDuration", "transitionType"}));
    EXPECT_DOUBLE_EQ(stored.value("transitionDuration").toDouble(), 2.5);
    EXPECT_EQ(stored.value("transitionType").toLongLong(), 2);

    QTest::mouseClick(cellOfType(*chooser, 130), Qt::LeftButton);
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().dictionaryForKey(kKey).value("transitionType").toLongLong(), 130);
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TIPush"));
    chooser->closeTransitions();
    // Set on the bound transition itself and not through the field: storing hangs on the object,
    // not on the controls.
    chooser->bindingObject()[0]->setTransitionDuration(4.0);
    EXPECT_DOUBLE_EQ(TSUserDefaults::standardUserDefaults().dictionaryForKey(kKey).value("transitionDuration").toDouble(), 4.0);
}

TEST_F(ChooserFixture, OneChoiceSetsEveryBoundTransition)
{
    std::unique_ptr<TSTransitionController> chooser(TSTransitionController::mainTransitionController());
    chooser->setTransitionPopUpButton(button);
    auto a = transitionOfType(0);
    auto b = transitionOfType(8);
    chooser->setBindingAgent({a, b});
    // Mixed types show no transition and no chosen cell.
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TINone"));
    int settings = 0;
    // The observation is kept in a local declared after the counter and the chooser, so it is
    // destroyed before both of them.
    TSObservation watch = chooser->observe(QStringLiteral("bindingObjectSettings"), [&](const TSKeyValueChange&) { ++settings; });

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(chooser->isPopoverShown());
    for (TSTransitionButton* cell : chooser->matrixCells())
        EXPECT_FALSE(cell->isChecked());
    QTest::mouseClick(cellOfType(*chooser, 4), Qt::LeftButton);
    EXPECT_EQ(a->transitionType(), 4);
    EXPECT_EQ(b->transitionType(), 4);
    EXPECT_TRUE(cellOfType(*chooser, 4)->isChecked());
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TISwap"));
    // At least one notification for each transition; the count is left open above that for a
    // change of type.
    EXPECT_GE(settings, 2);

    // A duration change notifies without touching the icon.
    settings = 0;
    button->setIcon(QIcon());
    // A marker value: if the duration change redrew the icon, the property would be overwritten.
    button->setProperty("transitionImageName", QStringLiteral("untouched"));
    chooser->durationField()->setValue(3.0);
    EXPECT_DOUBLE_EQ(a->transitionDuration(), 3.0);
    EXPECT_DOUBLE_EQ(b->transitionDuration(), 3.0);
    // Exactly one notification for each of the two transitions.
    EXPECT_EQ(settings, 2);
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("untouched"));

    // A change made elsewhere while open is heard; once closed it is not.
    a->setTransitionType(130);
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TINone"));
    EXPECT_EQ(settings, 3);
    chooser->closeTransitions();
    // Both types are 130 from here on, but the chooser is closed and the count stays at 3.
    b->setTransitionType(130);
    EXPECT_EQ(settings, 3);

    // updateTransition copies the observed values into both.
    auto model = transitionOfType(110);
    model->setTransitionDirection(5);
    model->setTransitionDuration(0.5);
    // Works on a closed chooser too: both transitions take the model's type, direction and
    // duration, and the button's icon is refreshed.
    chooser->updateTransition(*model);
    for (const auto& t : {a, b}) {
        EXPECT_EQ(t->transitionType(), 110);
        EXPECT_EQ(t->transitionDirection(), 5);
        EXPECT_DOUBLE_EQ(t->transitionDuration(), 0.5);
    }
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TIWipe"));
}

TEST_F(ChooserFixture, OnlyOneChooserIsOpen)
{
    std::unique_ptr<TSTransitionController> first(TSTransitionController::mainTransitionController());
    std::unique_ptr<TSTransitionController> second(TSTransitionController::mainTransitionController());
    first->setTransitionPopUpButton(button);
    second->setTransitionPopUpButton(other);
    first->setBindingAgent({transitionOfType(0)});
    second->setBindingAgent({transitionOfType(1)});
    // Records the sender of each will-open notification, in order, as a bare address to compare
    // with the choosers.
    QList<const void*> openers;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSTransitionControllerWillOpen"), nullptr,
        [&](const TSNotification& n) { openers.append(n.object); });

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(first->isPopoverShown());
    // Opening the second closes the first by itself; no call to closeTransitions is made here.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_FALSE(first->isPopoverShown());
    EXPECT_TRUE(second->isPopoverShown());
    EXPECT_EQ(openers, (QList<const void*>{first.get(), second.get()}));
    // A second click on the open chooser's button closes it.
    second->openTransitions(other);
    EXPECT_FALSE(second->isVisible());

    // The window form: centred, closes when another chooser opens.
    first->openTransitions(nullptr);
    ASSERT_TRUE(first->isWindowVisible());
    second->openTransitions(other);
    EXPECT_FALSE(first->isWindowVisible());
    EXPECT_TRUE(second->isPopoverShown());
    second->closeTransitions();
    EXPECT_FALSE(second->isVisible());
}

TEST_F(ChooserFixture, EmptyBindingDisablesAndCloses)
{
    std::unique_ptr<TSTransitionController> chooser(TSTransitionController::mainTransitionController());
    chooser->setTransitionPopUpButton(button);
    // Nothing bound: the button is off and opening does nothing.
    EXPECT_FALSE(button->isEnabled());
    // Called directly, since a disabled button would swallow a click before the chooser heard of
    // it.
    chooser->openTransitionsForRect(button, QRectF());
    EXPECT_FALSE(chooser->isVisible());

    chooser->setBindingAgent({transitionOfType(7)});
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TIFadeThroughBlack"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(chooser->isPopoverShown());
    // Unbinding while open has three effects: the popover closes, the button is disabled and its
    // icon returns to TINone.
    chooser->setBindingAgent({});
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TINone"));
}

TEST_F(ChooserFixture, OptionKeepsThePopoverOpenAndADragDetachesIt)
{
    std::unique_ptr<TSTransitionController> chooser(TSTransitionController::mainTransitionController());
    chooser->setTransitionPopUpButton(button);
    auto t = transitionOfType(0);
    chooser->setBindingAgent({t});
    // A plain click gives a Qt::Popup, which closes at a press outside it. With Alt held, as
    // further below, the popover is a Qt::Tool, an ordinary floating window that such a press does
    // not close.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(chooser->isPopoverShown());
    EXPECT_EQ(chooser->popover()->windowType(), Qt::Popup);
    chooser->closeTransitions();

    QTest::mouseClick(button, Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(chooser->isPopoverShown());
    EXPECT_EQ(chooser->popover()->windowType(), Qt::Tool);

    // Detached into the window: still observing (a type change elsewhere shows).
    QWidget* detached = chooser->detachableWindowForPopover();
    EXPECT_EQ(detached, chooser->window());
    EXPECT_TRUE(chooser->isWindowVisible());
    EXPECT_FALSE(chooser->isPopoverShown());
    t->setTransitionType(3);
    EXPECT_EQ(button->property("transitionImageName").toString(), QStringLiteral("TIDoor"));
    // The window losing focus closes the chooser.
    chooser->windowDidResignKey();
    EXPECT_FALSE(chooser->isVisible());
}

} // namespace
