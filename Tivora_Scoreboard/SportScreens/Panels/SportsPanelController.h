#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// The base of the sport screen's panels and controls: a title and a root view
// built in code on first use (loadView, then viewDidLoad). The controller
// owns its view.
class SportsPanelController : public QObject {
    Q_OBJECT
public:
    explicit SportsPanelController(QObject* parent = nullptr) : QObject(parent) {}
    ~SportsPanelController() override { delete m_view.data(); }

    QString title() const { return m_title; }
    virtual void setTitle(const QString& title) { m_title = title; }

    QWidget* view()
    {
        if (!m_view) {
            m_view = loadView();
            viewDidLoad();
        }
        return m_view;
    }
    bool isViewLoaded() const { return !m_view.isNull(); }
    // Run by the owner right before the view is shown.
    virtual void viewWillAppear() {}

protected:
    virtual QWidget* loadView() { return new QWidget; }
    virtual void viewDidLoad() {}

private:
    QString m_title;
    QPointer<QWidget> m_view;
};
