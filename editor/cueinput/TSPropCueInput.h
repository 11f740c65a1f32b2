#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QPushButton;
class TSDisplaySlide;
class TSPropCue;

// The input view of a prop cue: which prop slide the cue shows. The pop-up
// lists the prop slides (slides without a label as "Empty Prop Label n");
// a cue without a prop takes the first one. Built once, when the view loads.
class TSPropCueInput : public QWidget {
    Q_OBJECT
public:
    using SlideList = QList<std::shared_ptr<TSDisplaySlide>>;

    explicit TSPropCueInput(QWidget* parent = nullptr);
    ~TSPropCueInput() override;

    // Makes this view the prop cue's input view.
    static void registerAsCueEditor();
    // Where the prop slides come from, in display order (the program's
    // overlay slides); registered by the shell. None: no slides.
    static void setPropSlideProvider(std::function<SlideList()> provider);

    std::shared_ptr<TSPropCue> representedObject() const { return m_representedObject; }
    void setRepresentedObject(const std::shared_ptr<TSPropCue>& cue) { m_representedObject = cue; }
    SlideList slideArray() const { return m_slideArray; }
    void setSlideArray(const SlideList& slides) { m_slideArray = slides; }
    QComboBox* popUpButton() const { return m_popUpButton; }
    QPushButton* closeButton() const { return m_closeButton; }

    // Takes the prop slides from the provider and builds the pop-up.
    void loadView();
    void updatePopUpButton();
    // The prop slide at the tag (its position in slideArray).
    void selectPropFromMenu(int tag);
    // Closes the window that shows this view.
    void close_();

private:
    std::shared_ptr<TSPropCue> m_representedObject;
    SlideList m_slideArray;
    QComboBox* m_popUpButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
