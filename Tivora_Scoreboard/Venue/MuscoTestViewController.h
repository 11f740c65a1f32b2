#pragma once

#include <QPointer>
#include <QWidget>

class MuscoController;
class QPushButton;
class VenuePopUpButton;

// Sends a chosen lighting command at once, to try it: a pop-up of the
// controller's commands and a Send button (also Return). Sends only while the
// link is available.
class MuscoTestViewController : public QWidget {
    Q_OBJECT
public:
    explicit MuscoTestViewController(QWidget* parent = nullptr);
    ~MuscoTestViewController() override;

    MuscoController* connectionController() const { return m_connectionController; }
    void setConnectionController(MuscoController* controller) { m_connectionController = controller; }

    VenuePopUpButton* commandsPopUpButton();
    QPushButton* sendButton();

    // Refills the pop-up from the command list.
    void viewWillAppear();
    // Marks the items titled as the selected one.
    void menuWillOpen();
    void sendTest();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<MuscoController> m_connectionController;
    VenuePopUpButton* m_commandsPopUpButton = nullptr;
    QPushButton* m_sendButton = nullptr;
};
