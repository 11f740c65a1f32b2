/*
 * Drives the MIDI preferences page through its widgets, by typing, button clicks and a posted
 * notification, and reads the result back from the stored defaults. The order of
 * MidiCommandStrings ties it all together: entry i names field i of the page and is the key of
 * stored()[i]. The tests share one stored mapping, which the fixture removes before and after each
 * of them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "TSCommLog.h"
#include "TSCommModuleConnectionManager.h"
#include "TSMidiCommandStrings.h"
#include "TSMidiPrefViewController.h"
#include "TSTestSupport.h"
#include "TSTextFields.h"

namespace {

const QString kStored = QStringLiteral("TSCommunicationModuleMidiStoredValues");

class MidiPrefViewTest : public ::testing::Test {
protected:
    // Removing the value first as well keeps a mapping left by an interrupted run from changing
    // the defaults a test expects.
    void SetUp() override { TSCommDefaults::removeValueForKey(kStored); }
    void TearDown() override { TSCommDefaults::removeValueForKey(kStored); }

    // Types into a field and ends the editing with Return.
    static void type(QLineEdit* field, const QString& text)
    {
        // With everything selected the typed text replaces the old value; Return then ends the
        // editing, which is when the page checks and saves it.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    QList<qint64> stored() const
    {
        QList<qint64> values;
        // A key that is not stored reads as -999, which can't be mistaken for -1 or 0, since the
        // page does store those.
        const QVariantMap mapping = TSCommDefaults::valueForKey(kStored).toMap();
        for (const QString& key : MidiCommandStrings())
            values.append(mapping.value(key, -999).toLongLong());
        return values;
    }
};

TEST_F(MidiPrefViewTest, ShowsTheMappingInFieldOrderWithNoteNames)
{
    TSMidiPrefViewController view;
    const QList<QLineEdit*> fields = view.noteFields();
    // Four boxes of seven fields, so the boxes start at fields 0, 7, 14 and 21.
    ASSERT_EQ(fields.size(), 28);
    // Box by box, each by tag; without a stored mapping the default one.
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i]->objectName(), MidiCommandStrings()[i]);
        EXPECT_EQ(fields[i]->text(), QString::number(i + 1));
    }
    EXPECT_EQ(view.box(0)->objectName(), QStringLiteral("box1"));
    EXPECT_EQ(view.noteFieldsOfBox(1).first(), fields[7]);
    EXPECT_EQ(view.displayForField(fields[0])->text(), QStringLiteral("C#-2"));
    // Keys missing from a stored mapping show 0.
    SaveMidiStoredValues({{QStringLiteral("TSMidiClearAllCommandString"), 60}});
    view.populateMidiValuesFromStoredData();
    EXPECT_EQ(fields[0]->text(), QStringLiteral("60"));
    EXPECT_EQ(view.displayForField(fields[0])->text(), QStringLiteral("C3"));
    EXPECT_EQ(fields[1]->text(), QStringLiteral("0"));
}

TEST_F(MidiPrefViewTest, EditsAreSavedAndNotesAbove127Refused)
{
    TSMidiPrefViewController view;
    // The page is shown so that its fields can take the keyboard focus.
    view.show();
    QLineEdit* field = view.noteFields()[2];
    type(field, QStringLiteral("-1"));
    EXPECT_EQ(stored()[2], -1);
    type(field, QStringLiteral("64"));
    EXPECT_EQ(stored()[2], 64);
    EXPECT_EQ(view.displayForField(field)->text(), QStringLiteral("E3"));

    QString alertText;
    // The alert is modal and holds up type() until it is closed. The click is therefore queued
    // beforehand and runs in the alert's own event loop.
    QTimer::singleShot(0, [&] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(alert, nullptr);
        alertText = alert->text();
        ASSERT_EQ(alert->buttons().size(), 1);
        alert->buttons().first()->click();
    });
    type(field, QStringLiteral("200"));
    EXPECT_FALSE(alertText.isEmpty());
    // A refused value empties the field and its note name, but the 64 saved before stays stored.
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(view.displayForField(field)->text().isEmpty());
    EXPECT_EQ(stored()[2], 64);
}

TEST_F(MidiPrefViewTest, AutomaticNumbering)
{
    TSMidiPrefViewController view;
    view.show();
    QPushButton* autoFill = view.findChild<QPushButton*>(QStringLiteral("autoFillButton"));
    ASSERT_NE(autoFill, nullptr);

    struct Row {
        const char* start;
        qint64 first; // -999: nothing happens
    };
    // Numbering runs through all 28 fields without a stop at a box, so 120 ends at 147. 0 is a
    // valid start; text that is no number and an empty field do nothing.
    for (const Row& row : {Row{"60", 60}, Row{"120", 120}, Row{"0", 0}, Row{"abc", -999}, Row{"", -999}}) {
        // Starting without a stored value lets the check below prove that a refused start writes
        // nothing at all.
        TSCommDefaults::removeValueForKey(kStored);
        view.autoFillField()->setText(QString::fromLatin1(row.start));
        autoFill->click();
        const QList<qint64> values = stored();
        if (row.first == -999) {
            EXPECT_FALSE(TSCommDefaults::valueForKey(kStored).isValid()) << row.start;
            continue;
        }
        for (int i = 0; i < values.size(); ++i)
            EXPECT_EQ(values[i], row.first + i) << row.start << " field " << i;
    }

    // Each box from its own first value.
    const QList<QLineEdit*> fields = view.noteFields();
    // Only the first field of each box is set; the button derives the other six from it.
    fields[0]->setText(QStringLiteral("10"));
    fields[7]->setText(QStringLiteral("40"));
    fields[14]->setText(QStringLiteral("70"));
    fields[21]->setText(QStringLiteral("100"));
    view.findChild<QPushButton*>(QStringLiteral("fillUsingFirstValueButton"))->click();
    const QList<qint64> values = stored();
    // The first box counts from 10 to 16, then the second starts again at its own 40. The last box
    // runs from 100 to 106.
    EXPECT_EQ(values.mid(0, 8), (QList<qint64>{10, 11, 12, 13, 14, 15, 16, 40}));
    EXPECT_EQ(values[27], 106);
    // Seven fields from 5 take 5 to 11, so the answer is 12. With a given start the first field is
    // overwritten too.
    EXPECT_EQ(view.autoFillBox(view.box(3), 5), 12);
    EXPECT_EQ(fields[21]->text(), QStringLiteral("5"));
}

TEST_F(MidiPrefViewTest, LastNoteLineAndDone)
{
    QDialog sheet;
    // The dialog is the parent and deletes the view.
    auto* view = new TSMidiPrefViewController(&sheet);
    sheet.open();
    TSNotificationCenter::defaultCenter().post(TSCommModuleGotMIDINote, nullptr,
                                               {{QStringLiteral("note"), 61}, {QStringLiteral("intensity"), 90}});
    // Read straight after post, without running events, so the observer has to be called within
    // it.
    EXPECT_EQ(view->lastNoteField()->text(), QStringLiteral("Last Note: 61 Intensity: 90"));
    // The text is set without ending an edit, so it is the Done button that has to save it before
    // closing the dialog.
    view->noteFields()[0]->setText(QStringLiteral("33"));
    view->findChild<QPushButton*>(QStringLiteral("doneButton"))->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(stored()[0], 33);
}

} // namespace
