#pragma once

#include "DatePickerViewController.h"

#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QLabel;

#include <functional>
#include <memory>
#include <optional>

class MLBDataImporter;

// Told of the outcome of the MLB game chooser.
class MLBViewDelegate {
public:
    virtual ~MLBViewDelegate() = default;
    // The chosen game's gamePk (decimal text); dataEnabled asks for live data.
    virtual void mlbViewDidChooseGame(const QString& gamePk, bool dataEnabled) = 0;
    virtual void mlbViewDidCancel() = 0;
};

// The MLB game chooser: sport, club, day and game pop-ups filled from the
// stats service through its data controller, "Cancel" and "Continue". The
// choices are kept in the user defaults "SportID", "TeamID" and "GameID" and
// restored when the lists arrive. All on the main thread.
class MLBViewController : public QObject {
    Q_OBJECT
public:
    explicit MLBViewController(QObject* parent = nullptr);
    ~MLBViewController() override;

    MLBViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(MLBViewDelegate* delegate) { m_delegate = delegate; }
    // Set by the owner before the view loads; not owned.
    MLBDataImporter* dataController() const { return m_dataController; }
    void setDataController(MLBDataImporter* controller) { m_dataController = controller; }
    DatePickerViewController* datePicker() const { return m_datePicker; }
    void setDatePicker(DatePickerViewController* picker);
    // Kept alive with the panel (the owner's observation of the date).
    std::optional<QList<QMetaObject::Connection>> dataObservers() const { return m_dataObservers; }
    void setDataObservers(const std::optional<QList<QMetaObject::Connection>>& observers);

    // Built on first call, which also asks for the sports.
    QWidget* view();
    bool isViewLoaded() const { return m_view != nullptr; }

    QComboBox* sportsPopUpButton() const { return m_sports; }
    QComboBox* teamsPopUpButton() const { return m_teams; }
    QComboBox* gamesPopUpButton() const { return m_games; }
    QPushButton* cancelButton();
    QPushButton* continueButton();

    std::optional<QString> sportID() const { return m_sportID; }
    std::optional<QString> teamID() const { return m_teamID; }
    std::optional<QString> gameID() const { return m_gameID; }

    // The operator's choices (an item index of the menu).
    void selectSport(int index);
    void selectTeam(int index);
    void selectGame(int index);
    void cancel();
    void enterGamePk();
    // Asks again for the schedule of the club selected in the clubs menu.
    void reloadForSelectedTeam();

    // The picker's date as the schedule wants it: MM/dd/yyyy, Gregorian, ASCII digits.
    static QString dateText(const QDate& date);

private:
    void fillSportsMenu();
    // Says in the chooser why its lists stay empty, or hides the note.
    void showServiceAnswered(bool answered);
    // The text with a break allowed after each separator of an address.
    static QString wrappable(const QString& text);
    static constexpr qsizetype kShownErrorLength = 160;
    void selectSavedSport();
    void reloadTeamsMenu();
    void selectSavedTeam();
    void reloadGamesMenu();
    void selectSavedGame();
    void saveGameID();
    void chooseTeam(const QVariant& represented);
    QString currentDateText() const;
    // Runs work on the main thread while this panel lives.
    std::function<void()> later(std::function<void()> work);

    MLBViewDelegate* m_delegate = nullptr;
    MLBDataImporter* m_dataController = nullptr;
    QPointer<DatePickerViewController> m_datePicker;
    bool m_ownsDatePicker = false;
    std::optional<QList<QMetaObject::Connection>> m_dataObservers;
    QPointer<QWidget> m_view;
    QPointer<QComboBox> m_sports, m_teams, m_games;
    QPointer<QLabel> m_serviceStatus;
    QPointer<QPushButton> m_cancel, m_continue;
    std::optional<QString> m_sportID, m_teamID, m_gameID;
    std::shared_ptr<bool> m_alive;
};
