/*
 * Shows a note number field for each MIDI command and keeps the numbers in step with the stored
 * mapping. Fields are tied to commands by position: boxes in order, then tags in order, give the
 * same sequence as MidiCommandStrings, and loading, filling and saving all rely on it. An edit is
 * checked when it ends, then shown in the note display beside it and saved; the fill buttons set
 * many fields and save once. A number that is too high marks its field as refused, and until that
 * field gets a new value, saving writes its stored note instead.
 */
#include "TSMidiPrefViewController.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "TSCommModuleConnectionManager.h"
#include "TSCommunicationsPrefController.h"
#include "TSLocalizedString.h"
#include "TSMidiCommandStrings.h"
#include "TSTextFields.h"

namespace {

// A field and its note display carry the same tag within a box, which is how displayForField pairs
// them.
const char* const kTagProperty = "tag";
// Four boxes of seven make room for 28 commands, as many as there are titles.
constexpr int kBoxCount = 4;
constexpr int kFieldsPerBox = 7;

using TSLocalized::L;

// What the operator reads beside each command's note field.
const char* const kTitles[] = {
    "Clear All", "Clear Slide", "Clear Background", "Clear Props", "Clear Audio", "Bail to Logo",
    "Video to Beginning", "Video Play/Pause", "Video Play", "Video Pause", "Next Playlist", "Previous Playlist",
    "Next Slide", "Previous Slide", "Start Timeline", "Stop Timeline", "Rewind Timeline", "Select Playlist",
    "Select Playlist Item", "Trigger Slide", "Select Media Bin Playlist", "Trigger Media Bin",
    "Select Audio Playlist", "Trigger Audio", "Trigger Prop", "Clock Start", "Clock Stop", "Clock Reset",
};

// An integer the way a text field answers it: leading blanks, a sign and
// the digits that follow; anything else is 0.
qint64 integerValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    // The sign belongs to the number but the blanks do not: " -5x" gives -5 and "12abc" gives 12.
    // Empty text, a lone sign or a number too large for 64 bits gives 0.
    qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    return text.mid(start, i - start).toLongLong();
}

} // namespace

TSMidiPrefViewController::TSMidiPrefViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("midiPrefView"));
    m_noteToken = TSNotificationCenter::defaultCenter().addObserverForName(
        TSCommModuleGotMIDINote, nullptr, [this](const TSNotification& n) { handleLastMidiNoteReceived(n); });

    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;
    const QStringList keys = MidiCommandStrings();
    int command = 0;
    for (int b = 0; b < kBoxCount; ++b) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QStringLiteral("box%1").arg(b + 1));
        auto* grid = new QGridLayout(box);
        // The tag starts again at 1 in each box while command runs on, so tag 1 of the second box
        // is command 7. Titles and keys are both indexed by command, so their order must match.
        for (int tag = 1; tag <= kFieldsPerBox && command < keys.size(); ++tag, ++command) {
            auto* title = new QLabel(QString::fromUtf8(kTitles[command]), box);
            auto* field = new QLineEdit(box);
            field->setObjectName(keys[command]);
            field->setProperty(kTagProperty, tag);
            field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
            auto* display = new TSMidiNoteDisplayField(box);
            display->setProperty(kTagProperty, tag);
            display->setMinimumWidth(display->fontMetrics().horizontalAdvance(QStringLiteral("C#-2")) + 4);
            grid->addWidget(title, tag - 1, 0);
            grid->addWidget(field, tag - 1, 1);
            grid->addWidget(display, tag - 1, 2);
            // Sent when Return is pressed or the focus leaves, not by setText, so filling a field
            // from code neither checks nor saves it.
            connect(field, &QLineEdit::editingFinished, this, [this, field] { controlTextDidEndEditing(field); });
            // textEdited comes from the operator's typing only; clearing the field after the alert
            // therefore leaves the mark in place.
            connect(field, &QLineEdit::textEdited, this, [this, field] { m_refusedFields.remove(field); });
        }
        boxes->addWidget(box);
        m_boxes.append(box);
    }
    layout->addLayout(boxes);

    auto* fillRow = new QHBoxLayout;
    fillRow->addWidget(new QLabel(L("TS_MIDI_AUTOFILL_START", "Number from:"), this));
    // A child of the page and not of a box, so the search for note fields does not pick it up; the
    // same goes for the last-note field.
    m_autoFillField = new QLineEdit(this);
    m_autoFillField->setObjectName(QStringLiteral("autoFillField"));
    m_autoFillField->setFixedWidth(m_autoFillField->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    fillRow->addWidget(m_autoFillField);
    auto* autoFillButton = new QPushButton(L("TS_MIDI_AUTOFILL", "Auto Fill"), this);
    autoFillButton->setObjectName(QStringLiteral("autoFillButton"));
    fillRow->addWidget(autoFillButton);
    auto* firstValueButton = new QPushButton(L("TS_MIDI_FILL_FROM_FIRST", "Fill Each Group From Its First Note"), this);
    firstValueButton->setObjectName(QStringLiteral("fillUsingFirstValueButton"));
    fillRow->addWidget(firstValueButton);
    fillRow->addStretch();
    layout->addLayout(fillRow);

    auto* bottom = new QHBoxLayout;
    m_lastNoteField = new QLineEdit(this);
    m_lastNoteField->setObjectName(QStringLiteral("lastNoteField"));
    m_lastNoteField->setReadOnly(true);
    m_lastNoteField->setFrame(false);
    bottom->addWidget(m_lastNoteField, 1);
    auto* done = new QPushButton(L("TS_DONE", "Done"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setDefault(true);
    bottom->addWidget(done);
    layout->addLayout(bottom);

    connect(autoFillButton, &QPushButton::clicked, this, &TSMidiPrefViewController::autoFill);
    connect(firstValueButton, &QPushButton::clicked, this, &TSMidiPrefViewController::fillUsingFirstValue);
    connect(done, &QPushButton::clicked, this, &TSMidiPrefViewController::closeSheet);

    // Must come after the boxes are filled, because it finds the fields and displays through them.
    populateMidiValuesFromStoredData();
}

TSMidiPrefViewController::~TSMidiPrefViewController() = default;

void TSMidiPrefViewController::registerAsMidiPage()
{
    // Each call of the factory makes a new page without a parent.
    TSCommunicationsPrefController::setMidiPrefViewFactory([] { return new TSMidiPrefViewController; });
}

QList<QLineEdit*> TSMidiPrefViewController::noteFieldsOfBox(int index) const
{
    QGroupBox* b = box(index);
    if (!b)
        return {};
    QList<QLineEdit*> fields = b->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    // The tags decide the order, not the order in which the children were added.
    std::sort(fields.begin(), fields.end(), [](QLineEdit* a, QLineEdit* c) {
        return a->property(kTagProperty).toInt() < c->property(kTagProperty).toInt();
    });
    // Tags 1, 2, 3 … without gaps.
    QList<QLineEdit*> result;
    // Tags 1, 2, 4 would give two fields. A line edit without a tag counts as 0, sorts to the
    // front and would leave the list empty, so any field added to a box needs its tag.
    for (QLineEdit* field : fields) {
        if (field->property(kTagProperty).toInt() != result.size() + 1)
            break;
        result.append(field);
    }
    return result;
}

// Index i in this list is command i in MidiCommandStrings, the rule that loading and saving depend
// on.
QList<QLineEdit*> TSMidiPrefViewController::noteFields() const
{
    QList<QLineEdit*> fields;
    for (int b = 0; b < m_boxes.size(); ++b)
        fields += noteFieldsOfBox(b);
    // Fields beyond the commands are ignored.
    return fields.mid(0, MidiCommandStrings().size());
}

TSMidiNoteDisplayField* TSMidiPrefViewController::displayForField(QLineEdit* field) const
{
    if (!field || !field->parentWidget())
        return nullptr;
    const int tag = field->property(kTagProperty).toInt();
    // Only siblings are searched, since the same tags occur in every box.
    for (auto* display : field->parentWidget()->findChildren<TSMidiNoteDisplayField*>(QString(), Qt::FindDirectChildrenOnly))
        if (display->property(kTagProperty).toInt() == tag)
            return display;
    return nullptr;
}

// Brings the note display up to date with the field's number; it saves nothing.
void TSMidiPrefViewController::sendAction(QLineEdit* field)
{
    if (TSMidiNoteDisplayField* display = displayForField(field))
        display->takeIntegerValueFrom(integerValue(field->text()));
}

void TSMidiPrefViewController::setField(QLineEdit* field, qint64 value)
{
    // A value set from code replaces the refused one. setText does not send textEdited, so the
    // mark has to be lifted here.
    m_refusedFields.remove(field);
    field->setText(QString::number(value));
    sendAction(field);
}

void TSMidiPrefViewController::populateMidiValuesFromStoredData()
{
    const QVariantMap mapping = MidiStoredValues();
    const QStringList keys = MidiCommandStrings();
    const QList<QLineEdit*> fields = noteFields();
    // A command without a stored note shows 0.
    for (int i = 0; i < fields.size(); ++i)
        setField(fields[i], mapping.value(keys[i], 0).toLongLong());
}

void TSMidiPrefViewController::handleLastMidiNoteReceived(const TSNotification& notification)
{
    m_lastNoteField->setText(QStringLiteral("Last Note: %1 Intensity: %2")
                                 .arg(notification.userInfo.value(QStringLiteral("note")).toLongLong())
                                 .arg(notification.userInfo.value(QStringLiteral("intensity")).toLongLong()));
}

// 127 is taken and saved, while 128 brings up the alert and leaves the field blank.
void TSMidiPrefViewController::controlTextDidEndEditing(QLineEdit* field)
{
    // A field outside the command list has no key to be saved under.
    if (!noteFields().contains(field))
        return;
    // A refused field left without a new value keeps its stored note.
    if (m_refusedFields.contains(field))
        return;
    const qint64 value = integerValue(field->text());
    if (value < 128) {
        sendAction(field);
        saveMidiData();
        return;
    }
    // Marked before the alert: the field that loses the focus to the alert
    // ends its editing and saves, and this value must not go with it.
    m_refusedFields.insert(field);
    // Guard against the alert's focus change ending the editing again.
    const QSignalBlocker block(field);
    QMessageBox alert(QMessageBox::Warning, QString(),
                      L("TS_MIDI_MAXVALUE_NOTIFICATION", "MIDI note numbers go from 0 to 127."), QMessageBox::NoButton,
                      window());
    alert.setObjectName(QStringLiteral("midiMaxValueAlert"));
    alert.addButton(L("TS_OK", "OK"), QMessageBox::AcceptRole);
    // Runs its own event loop, so other slots, saves among them, can run before it returns.
    alert.exec();
    // The blank text would read as 0, but the field is still marked, so saveMidiData writes the
    // stored note. The display is cleared directly because sendAction would hand it that 0.
    field->clear();
    if (TSMidiNoteDisplayField* display = displayForField(field))
        display->clear();
}

// Taking the focus away makes a line edit send editingFinished, so the number being typed is
// checked and saved before a fill begins. If it is refused, the alert is answered first.
void TSMidiPrefViewController::endEditing()
{
    if (QWidget* focused = window()->focusWidget())
        focused->clearFocus();
}

void TSMidiPrefViewController::autoFill()
{
    endEditing();
    const QString text = m_autoFillField->text();
    if (text.isEmpty())
        return;
    const qint64 start = integerValue(text);
    // Tells a typed 0 from text that is no number: "0" fills from 0, "abc" does nothing.
    if (start == 0 && !text.startsWith(QLatin1Char('0')))
        return;
    // The count runs on across the boxes: with seven fields in each, a start of 10 gives 10 to 16
    // in the first and 17 to 23 in the second.
    qint64 next = start;
    for (QGroupBox* b : m_boxes)
        next = autoFillBox(b, next);
    // setField does not save, so one save here covers all the boxes.
    saveMidiData();
}

void TSMidiPrefViewController::fillUsingFirstValue()
{
    endEditing();
    // The returned number is ignored, as each box counts from its own first field.
    for (QGroupBox* b : m_boxes)
        autoFillBox(b, kFromFirstField);
    saveMidiData();
}

qint64 TSMidiPrefViewController::autoFillBox(QGroupBox* b, qint64 start)
{
    const QList<QLineEdit*> fields = noteFieldsOfBox(int(m_boxes.indexOf(b)));
    // A box without fields passes the number on unchanged, so the count has no gap.
    if (fields.isEmpty())
        return start;
    qint64 next = start;
    qsizetype first = 0;
    if (start == kFromFirstField) {
        // The first field keeps its number and the others follow it: 60 gives 61 to 66 in the
        // remaining six. An empty first field counts as 0, so the others get 1 to 6.
        next = integerValue(fields[0]->text()) + 1;
        first = 1;
    }
    for (qsizetype i = first; i < fields.size(); ++i)
        setField(fields[i], next++);
    // The next unused number, from which autoFill continues in the following box.
    return next;
}

void TSMidiPrefViewController::saveMidiData()
{
    const QStringList keys = MidiCommandStrings();
    const QList<QLineEdit*> fields = noteFields();
    // Read before saving, since refused fields take their notes from it.
    const QVariantMap stored = MidiStoredValues();
    QVariantMap mapping;
    // Every field is written each time, not just the edited one; a refused field with nothing
    // stored is saved as 0.
    for (int i = 0; i < fields.size(); ++i)
        mapping.insert(keys[i], m_refusedFields.contains(fields[i]) ? stored.value(keys[i], 0).toLongLong()
                                                                      : integerValue(fields[i]->text()));
    SaveMidiStoredValues(mapping);
}

void TSMidiPrefViewController::closeSheet()
{
    // Saved before the dialog is accepted, so whoever reacts to the closing finds the new notes
    // stored.
    saveMidiData();
    if (auto* sheet = qobject_cast<QDialog*>(window()))
        sheet->accept();
    // Sent whether or not the page sits in a dialog, so a host of another kind can close it.
    emit sheetClosed();
}

#include "moc_TSMidiPrefViewController.cpp"
