/*
 * Drives a token field through the ways objects get into it: typing, pasting and dropping. Each
 * test compares the field's objects by their editing strings, the form in which a token reads
 * "${Name}". A recording delegate accepts whatever the field offers and notes the insertion
 * indexes and the number of change notices.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "TSToken.h"
#include "TSTokenField.h"

namespace {
class Recorder : public TSTokenFieldDelegate {
public:
    // Returning the list unchanged lets every offered object in, so the tests see the field's own
    // behaviour with nothing filtered out.
    QList<TSTokenFieldObject> shouldAddObjects(TSTokenField*, const QList<TSTokenFieldObject>& objects, int index) override
    {
        indexes.append(index);
        return objects;
    }
    QMenu* menuForRepresentedObject(TSTokenField*, const std::shared_ptr<TSToken>&) override { return nullptr; }
    void controlTextDidChange(TSTokenField*) override { ++changes; }
    QList<int> indexes;
    int changes = 0;
};

QStringList editingStrings(const TSTokenField& field)
{
    QStringList list;
    for (const TSTokenFieldObject& object : field.objects())
        list.append(object.editingString());
    return list;
}

// The recorder is declared before the field and so outlives it, since the field is handed its
// address. The field is sized and shown because the drop test reads the geometry of a piece.
struct FieldFixture : ::testing::Test {
    FieldFixture()
    {
        field.setDelegate(&recorder);
        field.resize(400, 60);
        field.show();
        field.editor()->setFocus();
    }
    Recorder recorder;
    TSTokenField field;
};

TEST_F(FieldFixture, TypingMakesPlainPiecesAndTokens)
{
    QTest::keyClicks(field.editor(), "Hello ");
    // Return becomes part of the text: the piece ends up as "Hello \r", and what is typed next
    // forms an object of its own.
    QTest::keyClick(field.editor(), Qt::Key_Return);
    QTest::keyClicks(field.editor(), "${Clock: H:MM}");
    field.commitEditing();
    QTest::keyClicks(field.editor(), "${}");
    field.commitEditing();
    EXPECT_EQ(editingStrings(field), (QStringList{"Hello \r", "${Clock: H:MM}", "${}"}));
    EXPECT_FALSE(field.objects()[0].isToken());
    ASSERT_TRUE(field.objects()[1].isToken());
    EXPECT_EQ(field.objects()[1].token->name(), "Clock");
    EXPECT_EQ(field.objects()[1].displayString(), "Clock: H:MM");
    // "${}" has no name between its braces, so it stays a plain string.
    EXPECT_FALSE(field.objects()[2].isToken());
    EXPECT_EQ(field.viewForObjectAtIndex(1)->objectName(), "tokenBubble");
    // Three entries give three notices; the single keystrokes in the editor are not counted.
    EXPECT_EQ(recorder.changes, 3);

    // Backspace in the empty editor takes the last object away.
    QTest::keyClick(field.editor(), Qt::Key_Backspace);
    EXPECT_EQ(editingStrings(field), (QStringList{"Hello \r", "${Clock: H:MM}"}));
    EXPECT_EQ(recorder.changes, 4);
}

TEST_F(FieldFixture, PasteboardCarriesEditingStrings)
{
    const QList<TSTokenFieldObject> objects = {TSTokenFieldObject::string("A "),
                                               TSTokenFieldObject::tokenObject(TSToken::tokenWithName("Name"))};
    std::unique_ptr<QMimeData> data(TSTokenField::mimeDataForObjects(objects));
    // The data offers the private format alone and no plain text, so a reader that asks for text
    // gets none.
    EXPECT_EQ(data->formats(), QStringList{"TokenPboardType"});
    const QList<TSTokenFieldObject> back = TSTokenField::objectsFromMimeData(data.get(), false);
    ASSERT_EQ(back.size(), 2);
    EXPECT_FALSE(back[0].isToken());
    EXPECT_TRUE(back[1].isToken());
    EXPECT_EQ(back[1].editingString(), "${Name}");
    // Plain text is taken only where asked (drops), never as a token paste.
    QMimeData plain;
    plain.setText("${Name}");
    EXPECT_TRUE(TSTokenField::objectsFromMimeData(&plain, false).isEmpty());
    EXPECT_EQ(TSTokenField::objectsFromMimeData(&plain, true).size(), 1);

    // The clipboard takes ownership of what it is given, so it gets a fresh object; the one above
    // belongs to the unique_ptr.
    QApplication::clipboard()->setMimeData(TSTokenField::mimeDataForObjects(objects));
    QTest::keyClick(field.editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editingStrings(field), (QStringList{"A ", "${Name}"}));
}

TEST_F(FieldFixture, ADroppedStringGoesWhereItFalls)
{
    field.setObjects({TSTokenFieldObject::string("one"), TSTokenFieldObject::string("two")});
    // The events hold only a pointer to this object, so it has to live until both have been
    // handled.
    QMimeData data;
    data.setText("Room");
    // Before the first piece.
    const QPoint at = field.viewForObjectAtIndex(0)->geometry().topLeft() + QPoint(1, 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns once the event is handled, so the result can be checked without waiting.
    QApplication::sendEvent(&field, &drop);
    // Guards the call to last(), which needs a list that is not empty.
    ASSERT_FALSE(recorder.indexes.isEmpty());
    EXPECT_EQ(recorder.indexes.last(), 0);
    EXPECT_EQ(editingStrings(field), (QStringList{"Room", "one", "two"}));
}

} // namespace
