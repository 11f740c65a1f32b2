#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class TSDisplaySlide;
class TSPresentationViewController;

// The dialog in which the operator sets a slide's go-to-next timer: a
// duration in seconds and whether the show goes back to its first slide.
// Done sends the delegate "checkbox<state><duration text>" (a box that is
// on and 5.000000 give "checkbox15.000000"); cancel sends nothing.
class TSTimerController : public QObject {
    Q_OBJECT
public:
    explicit TSTimerController(TSPresentationViewController* presentationController, QObject* parent = nullptr);
    static TSTimerController* initWithPresentationController(TSPresentationViewController* controller)
    {
        return new TSTimerController(controller);
    }
    ~TSTimerController() override;

    QDialog* window() const { return m_window; }
    QLineEdit* slideTimerDurationField() const { return m_slideTimerDurationField; }
    QCheckBox* slideTimerShouldGoToBeginningCheckbox() const { return m_slideTimerShouldGoToBeginningCheckbox; }
    // The result action: the delegate's, named by selector.
    QString selector() const { return m_selector; }
    void setSelector(const QString& selector) { m_selector = selector; }
    using ResultAction = std::function<void(const QString&)>;
    void setDelegate(ResultAction delegate) { m_delegate = std::move(delegate); }
    TSPresentationViewController* presentationViewController() const { return m_presentationViewController; }
    QList<std::shared_ptr<TSDisplaySlide>> selectedObjects() const;

    void done();
    void cancel();

private:
    void awakeFromNib();

    QPointer<QDialog> m_window;
    QPointer<QLineEdit> m_slideTimerDurationField;
    QPointer<QCheckBox> m_slideTimerShouldGoToBeginningCheckbox;
    QString m_selector;
    ResultAction m_delegate;
    QPointer<TSPresentationViewController> m_presentationViewController;
};
