#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;
class QPushButton;
class QSlider;
class TSSocialMediaCue;

// The input view of a social-media cue: a duration slider (seconds) and its
// text field; Done stores the field's whole number as the cue's duration
// (undoable) and closes the window that shows the view.
class TSSocialMediaCueController : public QWidget {
    Q_OBJECT
public:
    explicit TSSocialMediaCueController(const std::shared_ptr<TSSocialMediaCue>& cue, QWidget* parent = nullptr);
    ~TSSocialMediaCueController() override;

    std::shared_ptr<TSSocialMediaCue> representedObject() const { return m_cue.lock(); }
    QSlider* durationSlider() const { return m_durationSlider; }
    QLineEdit* durationTextField() const { return m_durationTextField; }
    QPushButton* doneButton() const { return m_doneButton; }

    void sliderChanged();
    void doneAction();

    // Registers the view as the cue's input controller.
    static void registerInputController();

private:
    std::weak_ptr<TSSocialMediaCue> m_cue;
    QSlider* m_durationSlider = nullptr;
    QLineEdit* m_durationTextField = nullptr;
    QPushButton* m_doneButton = nullptr;
};
