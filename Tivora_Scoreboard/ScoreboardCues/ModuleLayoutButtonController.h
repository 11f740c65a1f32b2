#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "TSObject.h"

class QLabel;
class QPushButton;
class QWidget;
class TSDisplaySlide;
class TSModuleLayoutWindowController;

// The clear button of one slide that a module layout window has put up: it
// shows the slide's label and takes the slide down when pressed. The window
// is held weakly, so that a window dropped with slides up is freed.
class ModuleLayoutButtonController : public QObject {
    Q_OBJECT
public:
    explicit ModuleLayoutButtonController(TSModuleLayoutWindowController* delegate = nullptr);
    ~ModuleLayoutButtonController() override;

    TSModuleLayoutWindowController* delegate() const { return m_delegate; }
    void setDelegate(TSModuleLayoutWindowController* delegate) { m_delegate = delegate; }
    // The copy of the slide that is on the output.
    std::shared_ptr<TSDisplaySlide> representedObject() const { return m_representedObject; }
    void setRepresentedObject(const std::shared_ptr<TSDisplaySlide>& slide);
    // Made on first use ("ModuleLayoutButtonView").
    QWidget* view();
    QLabel* titleField() const { return m_titleField; }
    QPushButton* button() const { return m_button; }

    void clearSlide();

private:
    std::shared_ptr<TSDisplaySlide> documentSlide() const;
    void updateTitle();

    QPointer<TSModuleLayoutWindowController> m_delegate;
    std::shared_ptr<TSDisplaySlide> m_representedObject;
    QPointer<QWidget> m_view;
    QLabel* m_titleField = nullptr;
    QPushButton* m_button = nullptr;
    TSObservation m_labelObservation;
};
