#pragma once

#include <QWidget>

#include <memory>

class QComboBox;
class QPushButton;
class TSClock;
class TSTimerCue;

// The input view of a timer cue: which clock the cue drives and what it
// does to it (start, stop, reset, reset and start: action types 7 to 10,
// shown at positions 0 to 3). The pop-ups are built once, when the view
// loads; a new cue takes the first clock.
class TSTimerCueController : public QWidget {
    Q_OBJECT
public:
    explicit TSTimerCueController(QWidget* parent = nullptr);
    ~TSTimerCueController() override;

    // Makes this view the timer cue's input view.
    static void registerAsCueEditor();

    std::shared_ptr<TSTimerCue> representedObject() const { return m_representedObject; }
    void setRepresentedObject(const std::shared_ptr<TSTimerCue>& cue) { m_representedObject = cue; }
    QComboBox* timerPopUpButton() const { return m_timerPopUpButton; }
    QComboBox* actionPopUpButton() const { return m_actionPopUpButton; }
    QPushButton* closeButton() const { return m_closeButton; }

    // Builds the pop-ups for the represented cue.
    void loadView();
    void updatePopUpButton();
    // The clock of the timer pop-up's item at the index.
    void selectTimerFromMenu(int index);
    // The action of the action pop-up's selected item.
    void selectTimerAction();
    // Closes the window that shows this view.
    void closePopUp();

private:
    std::shared_ptr<TSTimerCue> m_representedObject;
    QList<std::shared_ptr<TSClock>> m_clocks;
    QComboBox* m_timerPopUpButton = nullptr;
    QComboBox* m_actionPopUpButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
