#pragma once

#include <QPointer>
#include <QPushButton>

#include <functional>

#include "SportPanelProtocols.h"
#include "SportsPanelController.h"

// The push-button control of the game panels (the horn button above all);
// a click goes to the delegate.
class ButtonViewController : public SportsPanelController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    explicit ButtonViewController(QObject* parent = nullptr) : SportsPanelController(parent) {}

    template <typename T = ButtonViewController>
    static std::unique_ptr<T> initWithTitle(const QString& title, ButtonViewControllerProtocol* delegate)
    {
        auto controller = std::make_unique<T>();
        controller->setTitle(title);
        controller->setDelegate(delegate);
        return controller;
    }

    QPushButton* button();
    ButtonViewControllerProtocol* delegate() const { return m_delegate; }
    void setDelegate(ButtonViewControllerProtocol* delegate) { m_delegate = delegate; }
    void buttonAction();

    void updateValue() override {}
    QWidget* view() override { return SportsPanelController::view(); }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QPushButton> m_button;
    ButtonViewControllerProtocol* m_delegate = nullptr;
};

// A clickable view with a selected state, hover colours and a click closure:
// the toggle and tab button of the players module.
class ButtonView : public QWidget {
    Q_OBJECT
public:
    explicit ButtonView(std::function<void(bool)> closure, QWidget* parent = nullptr);

    bool selectionOnly() const { return m_selectionOnly; }
    void setSelectionOnly(bool on) { m_selectionOnly = on; }
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    bool isSelected() const { return m_selected; }
    // Does not repaint; the next hover, exit or click does.
    void setSelected(bool selected) { m_selected = selected; }
    // Recolours the view for its selected state (for owners that set it).
    void updateBackground() { setBackground(m_selected ? 0.8 : 0.65); }
    // The background grey of the current state (0.65, 0.7, 0.8 or 0.85).
    double backgroundWhite() const { return m_white; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setBackground(double white);

    bool m_selectionOnly = false;
    qint64 m_tag = -1;
    std::function<void(bool)> m_closure;
    bool m_selected = false;
    double m_white = 0.65;
};
