#pragma once

#include <QMainWindow>

class QAction;

// The main window of the application.
class TSMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TSMainWindow(QWidget* parent = nullptr);

    QAction* quitAction() const { return m_quitAction; }

private:
    QAction* m_quitAction = nullptr;
};
