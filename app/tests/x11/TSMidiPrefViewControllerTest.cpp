// Preferences > Communications > MIDI Setup… as the operator meets it on a
// real X server with a window manager: a note above 127 typed into a field,
// then the editing ended by Tab, by a click into another field or by a click
// on Done. The alert says why and the field empties; the field the focus
// went to ends its editing as the alert takes the keyboard, and saves: the
// refused number must not go with it. The stored mapping is read back after
// each, and the sheet opened again after Done shows it.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTabWidget>

#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommunicationsPrefController.h"
#include "TSMidiCommandStrings.h"
#include "TSMidiPrefViewController.h"
#include "TSTestSupport.h"
#include "TSWalkSupport.h"
#include "TSXEvents.h"
#include "TivPreferenceController.h"
#include "TivWindow.h"

namespace {

using namespace TSXEvents;
using TSTestSupport::waitUntil;

// The stored note of each command, as the program reads it back.
QList<qint64> storedNotes()
{
    QList<qint64> notes;
    const QVariantMap mapping = MidiStoredValues();
    for (const QString& key : MidiCommandStrings())
        notes.append(mapping.value(key, -999).toLongLong());
    return notes;
}

// One way the operator leaves a field with a refused number in it.
struct MidiLeavingRow {
    const char* name;
    int field;
    // Ends the editing; the page's fields and its Done button.
    std::function<bool(TSMidiPrefViewController*)> leave;
};

class TSMidiPrefViewControllerTest : public TSWalkTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !windowManagerRuns())
            GTEST_SKIP() << "needs an X server with a window manager";
        TSWalkTest::SetUp();
    }

    // MIDI Setup… by a click; the page of the sheet it opens, once placed.
    TSMidiPrefViewController* openSheet(TSCommunicationsPrefController* pane)
    {
        if (!click(pane->midiSetupButton()))
            return nullptr;
        if (!waitUntil([&] { return pane->midiSheet() && pane->midiSheet()->isVisible(); }, 5000))
            return nullptr;
        auto* page = pane->midiSheet()->findChild<TSMidiPrefViewController*>();
        return page && waitUntilPlaced(page) ? page : nullptr;
    }

    // Leaves the field by the operator's action and answers the refusal's
    // alert with Return once it has the keyboard. The alert runs its own
    // event loop inside the program's handling of that action: the key is
    // sent from a timer of that loop, without waiting for it.
    static std::string leaveAndAnswer(const std::function<bool()>& leave)
    {
        QString text;
        bool answered = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (answered || !alert || alert->objectName() != QLatin1String("midiMaxValueAlert") || !alert->isVisible()
                || focusedWindow() != windowId(alert))
                return;
            text = alert->text();
            answered = QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        });
        poll.start();
        if (!leave())
            return "the field was not left";
        if (!waitUntil([&] { return answered; }, 5000))
            return "no alert took the keyboard";
        if (!waitUntil([&] { return !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 5000))
            return "Return left the alert open";
        return text == QLatin1String("MIDI note numbers go from 0 to 127.") ? std::string()
                                                                            : "the alert said " + text.toStdString();
    }
};

TEST_F(TSMidiPrefViewControllerTest, ARefusedNoteIsNeverStored)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(delegate));
    TivWindow* main = delegate.window();
    ASSERT_TRUE(activate(main, main->menuBar()));

    // Preferences from its key, its Communications tab by a click.
    ASSERT_TRUE(key(QStringLiteral("ctrl+comma")));
    TivPreferenceController* preferences = delegate.preferenceController();
    ASSERT_TRUE(waitUntil([&] { return preferences->preferencesPanel()->isVisible(); }, 5000));
    QTabWidget* tabs = preferences->tabView();
    QWidget* page = preferences->pageForIdentifier(TivPreferenceController::communicationsTabIdentifier());
    const int tab = tabs->indexOf(page);
    ASSERT_GE(tab, 0);
    ASSERT_TRUE(click(tabs->tabBar(), tabs->tabBar()->tabRect(tab).center()));
    TSCommunicationsPrefController* pane = preferences->communicationsPrefController();
    ASSERT_TRUE(waitUntil([&] { return pane->prefsView()->isVisible(); }, 5000));

    QPointer<TSMidiPrefViewController> midi = openSheet(pane);
    ASSERT_TRUE(midi);
    // One accepted edit first, so that a mapping is stored: Clear All is 61.
    QLineEdit* clearAll = midi->noteFields().first();
    ASSERT_TRUE(click(clearAll));
    ASSERT_TRUE(waitUntil([&] { return clearAll->hasFocus(); }, 3000));
    ASSERT_TRUE(key(QStringLiteral("ctrl+a")) && type(QStringLiteral("61")) && key(QStringLiteral("Tab")));
    ASSERT_TRUE(waitUntil([&] { return storedNotes().value(0) == 61; }, 3000)) << storedNotes().value(0);
    const QList<qint64> stored = storedNotes();

    const MidiLeavingRow rows[] = {
        {"Tab", 0, [](TSMidiPrefViewController*) { return key(QStringLiteral("Tab")); }},
        {"a click into another field", 1, [](TSMidiPrefViewController* p) { return click(p->noteFields().value(5)); }},
        {"a click into a field of another box", 2, [](TSMidiPrefViewController* p) { return click(p->noteFields().value(20)); }},
        {"a click on Done", 3,
         [](TSMidiPrefViewController* p) { return click(p->findChild<QPushButton*>(QStringLiteral("doneButton"))); }},
    };
    for (const MidiLeavingRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (!midi || !midi->isVisible())
            midi = openSheet(pane);
        ASSERT_TRUE(midi);
        QLineEdit* field = midi->noteFields().value(row.field);
        ASSERT_TRUE(field);
        ASSERT_TRUE(click(field));
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, 3000));
        ASSERT_TRUE(key(QStringLiteral("ctrl+a")) && type(QStringLiteral("200")));
        ASSERT_EQ(leaveAndAnswer([&] { return row.leave(midi); }), "");
        settle(200);
        EXPECT_TRUE(field->text().isEmpty()) << field->text().toStdString();
        EXPECT_EQ(storedNotes(), stored) << "the refused 200 or another value was stored";
    }

    // Done (the refused fields left empty), then the sheet opened again:
    // it shows what is stored.
    if (midi && midi->isVisible()) {
        ASSERT_TRUE(click(midi->findChild<QPushButton*>(QStringLiteral("doneButton"))));
        ASSERT_TRUE(waitUntil([&] { return !pane->midiSheet(); }, 5000));
    }
    EXPECT_EQ(storedNotes(), stored);
    midi = openSheet(pane);
    ASSERT_TRUE(midi);
    const QList<QLineEdit*> fields = midi->noteFields();
    for (int i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i]->text(), QString::number(stored.value(i))) << i;
    // A refused field typed again with a good number stores that number.
    ASSERT_TRUE(click(fields[0]));
    ASSERT_TRUE(waitUntil([&] { return fields[0]->hasFocus(); }, 3000));
    ASSERT_TRUE(key(QStringLiteral("ctrl+a")) && type(QStringLiteral("300")));
    ASSERT_EQ(leaveAndAnswer([] { return key(QStringLiteral("Tab")); }), "");
    settle(200);
    EXPECT_EQ(storedNotes(), stored);
    ASSERT_TRUE(click(fields[0]));
    ASSERT_TRUE(waitUntil([&] { return fields[0]->hasFocus(); }, 3000));
    ASSERT_TRUE(type(QStringLiteral("62")) && key(QStringLiteral("Tab")));
    EXPECT_TRUE(waitUntil([&] { return storedNotes().value(0) == 62; }, 3000)) << storedNotes().value(0);
    delegate.applicationWillTerminate();
}

} // namespace
