// Every score field of every sport set as the operator sets it: a click on
// the field and digits typed on the keyboard, as X events on a real server
// with a window manager; the value read back from the score card and from
// the board on the output. The edit windows go with their editing.
#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSOutputFrameSupport.h"
#include "TSScoreCard.h"
#include "TSScoreTextFieldView.h"
#include "TSSportMode.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSXEvents.h"
#include "TivWindow.h"

namespace {

using namespace TSXEvents;

QString digitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

void flatten(const QJsonValue& value, const QString& path, QHash<QString, QString>& out)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            flatten(it.value(), path + QLatin1Char('/') + it.key(), out);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            flatten(array.at(i), path + QLatin1Char('/') + QString::number(i), out);
    } else {
        out.insert(path, value.isDouble() ? QString::number(value.toInteger()) : value.toVariant().toString());
    }
}

// Every value of the card: its keys (named as the board's elements), and
// the whole of its stored form (a custom sport keeps its values in lists).
QHash<QString, QString> cardValues(SportViewController* screen)
{
    QHash<QString, QString> values;
    if (const auto card = screen->scoreCard()) {
        for (const QString& key : card->properties())
            values.insert(key, card->stringValueForKey(key));
        flatten(QJsonDocument::fromJson(card->jsonData()).object(), QStringLiteral("json:"), values);
    }
    return values;
}

QHash<QString, QString> boardTexts(const std::shared_ptr<TSDisplaySlide>& slide)
{
    QHash<QString, QString> texts;
    if (slide)
        for (const auto& element : slide->displayElements())
            if (auto text = std::dynamic_pointer_cast<TSTextElement>(element); text && !text->storedDisplayName().isEmpty())
                texts.insert(text->storedDisplayName(), text->text());
    return texts;
}

// The score fields the operator can reach on the screen now: shown, and
// inside the screen's area. A field of a value the screen computes (the
// Australian football score with automatic totals) takes no input.
QList<TSScoreTextFieldView*> reachableFields(TivWindow* window)
{
    QList<TSScoreTextFieldView*> fields;
    const QRect screen = window->screen()->geometry();
    for (TSScoreTextFieldView* field : window->findChildren<TSScoreTextFieldView*>()) {
        const QRect global(field->mapToGlobal(QPoint(0, 0)), field->size());
        if (field->isVisible() && field->isEnabled() && !field->visibleRegion().isEmpty() && screen.contains(global))
            fields << field;
    }
    return fields;
}

std::shared_ptr<TSTextElement> elementNamed(const std::shared_ptr<TSDisplaySlide>& slide, const QString& name)
{
    if (slide)
        for (const auto& element : slide->displayElements())
            if (element && element->storedDisplayName() == name)
                return std::dynamic_pointer_cast<TSTextElement>(element);
    return nullptr;
}


// The field's value changed by one (down where up is past its maximum), or
// by fifteen where the value keeps to a set of its own (tennis's points).
struct Edit {
    std::string fault;
    QString typed;
};

Edit editOnce(TSScoreTextFieldView* field)
{
    const QString before = digitsOf(field->stringValue());
    const qint64 shown = before.toLongLong();
    for (const qint64 value : {shown + 1, shown - 1, shown + 15, shown - 15}) {
        if (value < 0)
            continue;
        const QString typed = QString::number(value);
        if (std::string fault = typeIntoScoreField(field, typed); !fault.empty())
            return {fault, typed};
        TSTestSupport::processEventsFor(30);
        if (digitsOf(field->stringValue()) == typed)
            return {{}, typed};
    }
    return {"the field shows \"" + field->stringValue().toStdString() + "\" after typing", QString()};
}

} // namespace

TEST(TSScoreFieldsEndToEnd, OneClickAndTypedDigitsSetEveryScoreOfEverySport)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSDisplaySettingsController::sharedController().setOutputWidth(1920);
    TSDisplaySettingsController::sharedController().setOutputHeight(1080);
    // Water polo has no tile in the chooser: the program opens it as the last-used sport.
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Fields.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "10"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());

    const QStringList sports = {QStringLiteral("WaterPolo"), QStringLiteral("AustralianFootball"),
                                QStringLiteral("Baseball"), QStringLiteral("Basketball"), QStringLiteral("Football"),
                                QStringLiteral("Hockey"), QStringLiteral("Lacrosse"), QStringLiteral("Soccer"),
                                QStringLiteral("Tennis"), QStringLiteral("Volleyball")};
    bool windowsCounted = false;
    for (const QString& sport : sports) {
        SCOPED_TRACE(sport.toStdString());
        if (sport != QLatin1String("WaterPolo")) {
            if (!delegate.sportSelectorWindow() || !delegate.sportSelectorWindow()->isVisible())
                delegate.showSportsSelector();
            QWidget* chooser = delegate.sportSelectorWindow();
            ASSERT_TRUE(chooser);
            auto* tile = chooser->findChild<QPushButton*>(sport + QStringLiteral("Button"));
            ASSERT_TRUE(tile);
            // The operator's click on the tile of the chooser in front. (Chosen
            // before the chooser took the keyboard, the main window, hidden and
            // shown again, would keep the server's focus but stay inactive.)
            ASSERT_TRUE(activate(chooser));
            ASSERT_TRUE(click(tile));
            ASSERT_TRUE(TSTestSupport::waitUntil(
                [&] { return delegate.sportViewController() && TSSportModeName(delegate.sportViewController()->sportMode()) == sport; },
                10000))
                << "the click on the tile opened the sport";
        }
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen);
        ASSERT_EQ(TSSportModeName(screen->sportMode()), sport);
        TivWindow* window = delegate.window();
        window->resize(1600, 1000);
        window->show();
        ASSERT_TRUE(activate(window, window->menuBar()));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000))
            << "the default board is on the output";
        settle(300);

        // The frame before each edit: the one after the edit before it.
        QImage frameBefore = settledOutputFrame();
        const QList<TSScoreTextFieldView*> fields = reachableFields(window);
        ASSERT_FALSE(fields.isEmpty()) << "no score field in sight";
        for (TSScoreTextFieldView* field : fields) {
            SCOPED_TRACE(field->parentWidget() ? field->parentWidget()->findChild<QLabel*>(QStringLiteral("titleField"))
                                                     ? field->parentWidget()->findChild<QLabel*>(QStringLiteral("titleField"))->text().toStdString()
                                                     : std::string("?")
                                               : std::string("?"));
            const QHash<QString, QString> before = cardValues(screen);
            const QHash<QString, QString> textsBefore = boardTexts(screen->currentSlide());
            const Edit edit = editOnce(field);
            ASSERT_EQ(edit.fault, "");
            // The card holds the typed value ...
            QStringList keys;
            ASSERT_TRUE(TSTestSupport::waitUntil(
                [&] {
                    const QHash<QString, QString> after = cardValues(screen);
                    keys.clear();
                    for (auto it = after.cbegin(); it != after.cend(); ++it)
                        if (it.value() != before.value(it.key()) && digitsOf(it.value()) == edit.typed)
                            keys << it.key();
                    return !keys.isEmpty();
                },
                3000))
                << "no value of the card became " << edit.typed.toStdString();
            // ... and the board shows it: the element named after its key,
            // else (a custom sport's board) one of the elements that changed.
            QList<std::shared_ptr<TSTextElement>> shown;
            for (const QString& key : std::as_const(keys))
                if (const auto element = elementNamed(screen->currentSlide(), key))
                    shown << element;
            if (shown.isEmpty()) {
                TSTestSupport::processEventsFor(100);
                const QHash<QString, QString> after = boardTexts(screen->currentSlide());
                for (auto it = after.cbegin(); it != after.cend(); ++it)
                    if (it.value() != textsBefore.value(it.key()))
                        shown << elementNamed(screen->currentSlide(), it.key());
            }
            if (shown.isEmpty())
                continue; // a value the board does not show
            std::shared_ptr<TSTextElement> reading;
            EXPECT_TRUE(TSTestSupport::waitUntil(
                [&] {
                    TSTestSupport::processEventsFor(20);
                    for (const auto& element : std::as_const(shown))
                        if (element && digitsOf(element->text()) == edit.typed)
                            reading = element;
                    return reading != nullptr;
                },
                3000))
                << (shown.first() ? shown.first()->storedDisplayName().toStdString() : std::string()) << " on the board reads "
                << (shown.first() ? shown.first()->text().toStdString() : std::string());
            if (reading) {
                const QImage frameAfter = settledOutputFrame();
                EXPECT_GT(changedOutputPixels(frameBefore, frameAfter, reading->bounds().toAlignedRect()), 0)
                    << reading->storedDisplayName().toStdString() << " is drawn again on the output";
                frameBefore = frameAfter;
            }
        }

        // Twenty edits leave no window behind (counted after one, which makes
        // what the program keeps for good: a tooltip's window, say).
        if (!windowsCounted) {
            windowsCounted = true;
            ASSERT_EQ(editOnce(fields.first()).fault, "");
            settle(300);
            const int windows = windowCount();
            ASSERT_GT(windows, 0);
            for (int i = 0; i < 20; ++i)
                ASSERT_EQ(editOnce(fields.at(i % fields.size())).fault, "") << "edit " << i;
            settle(300);
            EXPECT_EQ(windowCount(), windows) << "windows left behind by 20 edits";
        }
    }
    delegate.applicationWillTerminate();
}
