#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <limits>

#include "TSNotificationCenter.h"

class QGroupBox;
class QLineEdit;
class TSMidiNoteDisplayField;

// The MIDI page of the communications preferences: a note number per
// command, automatic numbering and the last note received. Main thread.
class TSMidiPrefViewController : public QWidget {
    Q_OBJECT
public:
    explicit TSMidiPrefViewController(QWidget* parent = nullptr);
    ~TSMidiPrefViewController() override;
    // Makes this the page that "MIDI Setup…" opens.
    static void registerAsMidiPage();

    QLineEdit* autoFillField() const { return m_autoFillField; }
    QLineEdit* lastNoteField() const { return m_lastNoteField; }
    QGroupBox* box(int index) const { return m_boxes.value(index); }
    // The note fields of a box, by tag (1, 2, …).
    QList<QLineEdit*> noteFieldsOfBox(int index) const;
    // All note fields in command order: box 1 to 4, each by tag.
    QList<QLineEdit*> noteFields() const;
    // The note-name display that follows a field.
    TSMidiNoteDisplayField* displayForField(QLineEdit* field) const;

    void populateMidiValuesFromStoredData();
    void handleLastMidiNoteReceived(const TSNotification& notification);
    void autoFill();
    void fillUsingFirstValue();
    // Numbers a box's fields from start upward (start = max: from the first
    // field's own value, which is left as it is); answers the next number.
    qint64 autoFillBox(QGroupBox* box, qint64 start);
    void controlTextDidEndEditing(QLineEdit* field);
    void saveMidiData();
    void closeSheet();

    static constexpr qint64 kFromFirstField = std::numeric_limits<qint64>::max();

signals:
    void sheetClosed();

private:
    void setField(QLineEdit* field, qint64 value);
    // The field's action: its note-name display follows.
    void sendAction(QLineEdit* field);
    void endEditing();

    // Fields whose typed value was refused and not typed again since: their
    // stored note stays, whatever ends an editing meanwhile.
    QSet<QLineEdit*> m_refusedFields;
    QLineEdit* m_autoFillField = nullptr;
    QLineEdit* m_lastNoteField = nullptr;
    QList<QGroupBox*> m_boxes;
    TSNotificationToken m_noteToken;
};
