/*
 * Runs the game chooser as a chain of requests in which each answer opens the next choice: sports,
 * then clubs, then the schedule of one club on one day. Building the view starts the chain, and
 * saved IDs carry it on for as long as they are found in the lists that arrive. A choice by hand
 * enters the same chain at its own level, but does not restore the levels below. The lists
 * themselves stay in the importer; this class keeps the chosen IDs as text, writes them to the
 * defaults and reports the final choice to its delegate.
 */
#include "MLBViewController.h"

#include "DatePickerViewController.h"
#include "MLBDataImporter.h"
#include "TSUserDefaults.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using TSDefaults::defaults;

namespace {

const QString kSportIDKey = QStringLiteral("SportID");
const QString kTeamIDKey = QStringLiteral("TeamID");
const QString kGameIDKey = QStringLiteral("GameID");

// Reads the value through its text, so an ID saved as a string, as this class does, and one saved
// as a number both reach the same parser. None means that nothing is stored or that the parser
// refused the text.
std::optional<qint64> storedID(const QString& key)
{
    const QVariant value = defaults().objectForKey(key);
    if (!value.isValid())
        return std::nullopt;
    return MLBDataImporter::strictInteger(value.toString());
}

QComboBox* popUp(const QString& name)
{
    auto* menu = new QComboBox;
    menu->setObjectName(name);
    // The wanted width does not follow the longest entry, so a long game title does not press
    // against the fixed 260-pixel column.
    menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return menu;
}

} // namespace

MLBViewController::MLBViewController(QObject* parent) : QObject(parent), m_alive(std::make_shared<bool>(true)) {}

// The flag falls first, so a reply still under way finds the panel gone. A view that was placed in
// a parent belongs to that parent and is left to it; the date picker is deleted only if view()
// made it.
MLBViewController::~MLBViewController()
{
    *m_alive = false;
    if (m_dataObservers)
        for (const QMetaObject::Connection& connection : *m_dataObservers)
            QObject::disconnect(connection);
    if (m_view && !m_view->parent())
        delete m_view.data();
    if (m_ownsDatePicker)
        delete m_datePicker.data();
}

void MLBViewController::setDatePicker(DatePickerViewController* picker)
{
    // Handing back the very picker that view() made does not delete it; it only passes the
    // ownership to the caller.
    if (m_ownsDatePicker && m_datePicker != picker)
        delete m_datePicker.data();
    m_ownsDatePicker = false;
    m_datePicker = picker;
}

void MLBViewController::setDataObservers(const std::optional<QList<QMetaObject::Connection>>& observers)
{
    if (m_dataObservers)
        for (const QMetaObject::Connection& connection : *m_dataObservers)
            QObject::disconnect(connection);
    m_dataObservers = observers;
}

std::function<void()> MLBViewController::later(std::function<void()> work)
{
    // The callbacks capture this as a bare pointer, and the importer may answer after the panel is
    // destroyed. Each callback given to the importer therefore goes through here, and turns into a
    // no-op once the flag is false or released.
    std::weak_ptr<bool> alive = m_alive;
    return [alive, work = std::move(work)] {
        if (const auto living = alive.lock(); living && *living)
            work();
    };
}

QPushButton* MLBViewController::cancelButton()
{
    // Made on first request, so the button can be fetched and connected before the view exists.
    // view() places the same object in its layout, which gives it a parent.
    if (!m_cancel) {
        m_cancel = new QPushButton(QStringLiteral("Cancel"));
        m_cancel->setObjectName(QStringLiteral("cancelButton"));
        connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    }
    return m_cancel;
}

QPushButton* MLBViewController::continueButton()
{
    if (!m_continue) {
        m_continue = new QPushButton(QStringLiteral("Continue"));
        m_continue->setObjectName(QStringLiteral("continueButton"));
        // Stays off until saveGameID() sees a chosen game.
        m_continue->setEnabled(false);
        m_continue->setDefault(true);
        connect(m_continue, &QPushButton::clicked, this, [this] { enterGamePk(); });
    }
    return m_continue;
}

QWidget* MLBViewController::view()
{
    if (m_view)
        return m_view;
    if (!m_datePicker) {
        m_datePicker = new DatePickerViewController;
        m_ownsDatePicker = true;
    }
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("mlbSelectorView"));
    m_view = view;
    m_sports = popUp(QStringLiteral("sportsPopUpButton"));
    m_teams = popUp(QStringLiteral("teamsPopUpButton"));
    m_games = popUp(QStringLiteral("gamesPopUpButton"));
    // activated is sent for the operator's choices only, not for setCurrentIndex(). Restoring a
    // saved choice therefore does not run these slots and does not send a second request.
    connect(m_sports, &QComboBox::activated, this, &MLBViewController::selectSport);
    connect(m_teams, &QComboBox::activated, this, &MLBViewController::selectTeam);
    connect(m_games, &QComboBox::activated, this, &MLBViewController::selectGame);
    // A day means something only together with a club, so the picker stays off until a schedule
    // request has been answered.
    m_datePicker->setEnabled(false);

    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 20, 0, 20);
    outer->setSpacing(20);
    auto* stackHolder = new QWidget(view);
    stackHolder->setObjectName(QStringLiteral("mlbSelectorStack"));
    stackHolder->setFixedWidth(260);
    auto* stack = new QVBoxLayout(stackHolder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_sports);
    stack->addWidget(m_teams);
    stack->addWidget(m_datePicker->view(), 0, Qt::AlignHCenter);
    stack->addWidget(m_games);
    // Why the lists stay empty, when the service does not answer.
    m_serviceStatus = new QLabel;
    m_serviceStatus->setObjectName(QStringLiteral("serviceStatusField"));
    m_serviceStatus->setWordWrap(true);
    m_serviceStatus->setTextFormat(Qt::PlainText);
    m_serviceStatus->hide();
    stack->addWidget(m_serviceStatus);
    outer->addWidget(stackHolder, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancelButton());
    buttons->addStretch(1);
    buttons->addWidget(continueButton());
    auto* buttonRow = new QWidget(view);
    buttonRow->setFixedWidth(260);
    buttonRow->setLayout(buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(buttonRow, 0, Qt::AlignHCenter);

    // Asked for last, because the callback fills the sports menu and the status label, which must
    // exist by then even if the answer comes at once.
    if (m_dataController)
        m_dataController->fetchSports(later([this] {
            fillSportsMenu();
            selectSavedSport();
        }));
    return m_view;
}

QString MLBViewController::dateText(const QDate& date)
{
    // QDate is Gregorian; asprintf writes ASCII digits whatever the locale.
    return QString::asprintf("%02d/%02d/%04d", date.month(), date.day(), date.year());
}

QString MLBViewController::currentDateText() const
{
    // Without a picker the schedule is asked for today.
    return dateText(m_datePicker ? m_datePicker->date().date() : QDate::currentDate());
}

QString MLBViewController::wrappable(const QString& text)
{
    // A break is allowed after the separators of addresses and paths, so
    // that a long address wraps rather than running out of the view.
    static const QString separators = QStringLiteral("/?&=_.:-");
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text.at(i);
        // The added character is a zero-width space, left out at the end of the text and before a
        // blank, where a break is possible anyway. "a.b: c" gets one after the dot and none after
        // the colon.
        if (separators.contains(text.at(i)) && i + 1 < text.size() && !text.at(i + 1).isSpace())
            out += QChar(0x200B);
    }
    return out;
}

void MLBViewController::showServiceAnswered(bool answered)
{
    if (!m_serviceStatus || !m_dataController)
        return;
    if (!answered) {
        // The first line of the error, at most a few lines long; the whole of it in the tool tip.
        const QString error = m_dataController->lastErrorText();
        QString reason = error.section(QLatin1Char('\n'), 0, 0).simplified();
        // The ellipsis counts towards the limit: an error line of 200 characters is shown as its
        // first 159 and the ellipsis, 160 in all.
        if (reason.size() > kShownErrorLength)
            reason = reason.left(kShownErrorLength - 1) + QChar(0x2026);
        m_serviceStatus->setText(wrappable(tr("The game service could not be reached: %1").arg(reason)));
        m_serviceStatus->setToolTip(error);
        // A wrapped label is given the height of all its lines at its width.
        if (QWidget* stack = m_serviceStatus->parentWidget())
            m_serviceStatus->setMinimumHeight(m_serviceStatus->heightForWidth(stack->width()));
    }
    m_serviceStatus->setVisible(!answered);
}

void MLBViewController::fillSportsMenu()
{
    if (m_dataController)
        showServiceAnswered(m_dataController->sports().has_value());
    if (!m_dataController || !m_dataController->sports())
        return;
    // The heading carries no item data, which is how the selection handlers tell it from a real
    // entry.
    m_sports->addItem(QStringLiteral("Select Sport"));
    for (const MLB::Sports::Sport& sport : *m_dataController->sports())
        m_sports->addItem(sport.name, QString::number(sport.id));
}

// If the saved ID is not in the new list, the loop ends without a request: the heading stays
// shown, the stored ID is untouched and the restoring stops at this level.
void MLBViewController::selectSavedSport()
{
    const std::optional<qint64> saved = storedID(kSportIDKey);
    if (!saved || !m_dataController || !m_dataController->sports())
        return;
    for (const MLB::Sports::Sport& sport : *m_dataController->sports()) {
        if (sport.id != *saved)
            continue;
        m_sports->setCurrentIndex(m_sports->findText(sport.name));
        m_sportID = QString::number(sport.id);
        defaults().setObject(*m_sportID, kSportIDKey);
        m_dataController->fetchTeams(*m_sportID, later([this] {
            reloadTeamsMenu();
            selectSavedTeam();
        }));
        return;
    }
}

// Clears everything that depends on the sport, games and date picker included, before the clubs
// are filled in.
void MLBViewController::reloadTeamsMenu()
{
    m_teams->clear();
    m_datePicker->setEnabled(false);
    m_games->setEnabled(false);
    m_games->clear();
    const auto& teams = m_dataController ? m_dataController->teams() : std::nullopt;
    // A missing list counts as a service failure and shows the note; an empty list is an answer
    // and merely leaves the menu disabled.
    showServiceAnswered(teams.has_value());
    if (teams && !teams->isEmpty()) {
        m_teams->addItem(QStringLiteral("Select Team"));
        for (const MLB::Teams::Team& team : *teams)
            m_teams->addItem(team.name, QString::number(team.id));
        m_teams->setEnabled(true);
    } else {
        m_teams->setEnabled(false);
    }
}

void MLBViewController::selectSavedTeam()
{
    const std::optional<qint64> saved = storedID(kTeamIDKey);
    if (!saved || !m_dataController || !m_dataController->teams() || !m_sportID)
        return;
    for (const MLB::Teams::Team& team : *m_dataController->teams()) {
        if (team.id != *saved)
            continue;
        m_teams->setCurrentIndex(m_teams->findText(team.name));
        m_teamID = QString::number(team.id);
        defaults().setObject(*m_teamID, kTeamIDKey);
        m_dataController->fetchSchedule(*m_sportID, *m_teamID, currentDateText(), later([this] {
            // The picker opens whatever the answer was, so that a day without games does not keep
            // the operator from moving to another.
            m_datePicker->setEnabled(true);
            reloadGamesMenu();
            // Judged by the schedule and not by the games: a schedule without games is still an
            // answer.
            showServiceAnswered(m_dataController->schedule().has_value());
            selectSavedGame();
        }));
        return;
    }
}

void MLBViewController::reloadGamesMenu()
{
    m_games->clear();
    const auto& games = m_dataController ? m_dataController->games() : std::nullopt;
    if (games && !games->isEmpty()) {
        m_games->addItem(QStringLiteral("Select Game"));
        for (const MLB::Schedule::GameDate::Game& game : *games)
            m_games->addItem(game.title(), QString::number(game.gamePk));
        m_games->setEnabled(true);
    } else {
        m_games->setEnabled(false);
    }
}

void MLBViewController::selectSavedGame()
{
    const std::optional<qint64> saved = storedID(kGameIDKey);
    if (!saved || !m_dataController || !m_dataController->games())
        return;
    for (const MLB::Schedule::GameDate::Game& game : *m_dataController->games()) {
        if (game.gamePk != *saved)
            continue;
        m_games->setCurrentIndex(m_games->findText(game.title()));
        m_gameID = QString::number(game.gamePk);
        // Going through saveGameID() lets a restored game enable "Continue" without a click.
        saveGameID();
        return;
    }
}

// Keeps the stored ID and the "Continue" button in step with m_gameID, so call it after each
// change of that member. With no game the key is removed, and storedID() then finds nothing to
// restore.
void MLBViewController::saveGameID()
{
    if (m_gameID)
        defaults().setObject(*m_gameID, kGameIDKey);
    else
        defaults().removeObjectForKey(kGameIDKey);
    continueButton()->setEnabled(m_gameID.has_value());
}

void MLBViewController::selectSport(int index)
{
    if (!m_sports || index < 0 || index >= m_sports->count())
        return;
    const QVariant represented = m_sports->itemData(index);
    // IDs are stored in the menu as strings. The heading gives an invalid QVariant and ends here,
    // leaving the earlier sport in force.
    if (represented.metaType().id() != QMetaType::QString)
        return;
    m_sportID = represented.toString();
    defaults().setObject(*m_sportID, kSportIDKey);
    if (m_dataController)
        m_dataController->fetchTeams(*m_sportID, later([this] { reloadTeamsMenu(); }));
}

void MLBViewController::selectTeam(int index)
{
    // An index out of range becomes an invalid value instead of an early return, so chooseTeam()
    // still refreshes the games and turns the picker off.
    chooseTeam(m_teams && index >= 0 && index < m_teams->count() ? m_teams->itemData(index) : QVariant());
}

void MLBViewController::reloadForSelectedTeam()
{
    // Takes the same path as a click on the current club, but with the date the picker shows now.
    if (m_teams)
        chooseTeam(m_teams->currentData());
}

void MLBViewController::chooseTeam(const QVariant& represented)
{
    if (!m_view)
        return;
    reloadGamesMenu();
    // Off while the request is under way; the reply turns it on again. With the heading selected
    // no request follows, and it stays off.
    m_datePicker->setEnabled(false);
    if (represented.metaType().id() != QMetaType::QString)
        return;
    m_teamID = represented.toString();
    defaults().setObject(*m_teamID, kTeamIDKey);
    if (m_sportID && m_dataController)
        m_dataController->fetchSchedule(*m_sportID, *m_teamID, currentDateText(), later([this] {
            m_datePicker->setEnabled(true);
            reloadGamesMenu();
            showServiceAnswered(m_dataController->schedule().has_value());
        }));
}

void MLBViewController::selectGame(int index)
{
    if (!m_games || index < 0 || index >= m_games->count())
        return;
    const QVariant represented = m_games->itemData(index);
    if (represented.metaType().id() != QMetaType::QString)
        return;
    m_gameID = represented.toString();
    saveGameID();
}

void MLBViewController::cancel()
{
    // The sport and club stay stored, so only the game is forgotten. The delegate is told last,
    // when gameID() is already empty and the refilled menu is back on its heading.
    m_gameID.reset();
    saveGameID();
    if (m_view)
        reloadGamesMenu();
    if (m_delegate)
        m_delegate->mlbViewDidCancel();
}

void MLBViewController::enterGamePk()
{
    // Also guards direct calls, which the disabled button cannot stop.
    if (m_gameID && m_delegate)
        m_delegate->mlbViewDidChooseGame(*m_gameID, true);
}

#include "moc_MLBViewController.cpp"
