// Every sport's screen in the main window as the program opens it, on the
// screen the test runs on (a 1920 x 1080 one, where the program opens its
// default window, and a 1280 x 800 one): with team names of four capitals
// and of fifteen, and with its Settings, the screen has no horizontal
// scroll bar and every control lies inside what the window shows, the
// window as the X server reports it. The custom sport has fourteen team
// controls; its rightmost number typed past its limit shows its note whole on
// the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "CustomControlDescription.h"
#include "CustomControlsDocument.h"
#include "SportViewController.h"
#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSPaths.h"
#include "TSQuietSportsDialogs.h"
#include "TSScoreTextFieldView.h"
#include "TSTestSupport.h"
#include "TSXEvents.h"
#include "TivWindow.h"

using namespace TSXEvents;

namespace {

// The window's size as the X server has it.
QSize serverSize(const QWidget* window)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(windowId(window))});
    const QRegularExpressionMatch w = QRegularExpression(QStringLiteral("\\bWidth:\\s+(\\d+)")).match(info);
    const QRegularExpressionMatch h = QRegularExpression(QStringLiteral("\\bHeight:\\s+(\\d+)")).match(info);
    return w.hasMatch() && h.hasMatch() ? QSize(w.captured(1).toInt(), h.captured(1).toInt()) : QSize();
}

// The window's place on the screen as the X server has it.
QRect serverGeometry(const QWidget* window)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(windowId(window))});
    const auto number = [&](const char* name) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -100000;
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

// The custom sport's controls file as its editor keeps it: fourteen number
// controls for every team.
bool writeFourteenTeamControls(TSAppDelegate& delegate)
{
    const QString bundle = TSPaths::expandTildeInPath(delegate.userDataPath());
    auto document = std::make_shared<CustomControlsDocument>();
    document->setNumberOfTeams(2);
    CustomControlDescriptionList controls;
    for (const char* title : {"Score", "Shots on Goal", "Penalty Minutes", "Power Plays", "Corner Kicks", "Timeouts Left",
                              "Fouls", "Free Throws", "Yellow Cards", "Red Cards", "Saves", "Offsides", "Substitutions",
                              "Challenges Left"}) {
        auto control = std::make_shared<CustomControlDescription>();
        control->applyControlType(CustomControlType::number);
        control->setTitle(QString::fromLatin1(title));
        control->setMax(999);
        controls << control;
    }
    document->setTeamControls(controls);
    TSError error;
    const bool written = QFileInfo(bundle).isDir() &&
                         document->writeToURL(QDir(bundle).filePath(QStringLiteral("Custom.sbcntrl")),
                                              CustomControlsDocumentType, &error);
    EXPECT_TRUE(written) << bundle.toStdString() << ": " << error.localizedDescription().toStdString();
    return written;
}

bool isControl(const QWidget* w)
{
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().trimmed().isEmpty();
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           w->inherits("TSScoreTextFieldView");
}

std::string describe(const QWidget* w, const QRect& r)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text());
    else if (auto* label = qobject_cast<const QLabel*>(w))
        name += QStringLiteral(" \"%1\"").arg(label->text().left(30));
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            name += QStringLiteral(" in ") + p->objectName();
            break;
        }
    return name.toStdString() + " at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
           std::to_string(r.width()) + "x" + std::to_string(r.height());
}

// What of the view does not fit, or empty: a horizontal scroll bar shown in
// it, or a shown control whose rectangle reaches past the window (its size
// as the server has it) or past the side edges of the scroll area that
// shows it (a list scrolls up and down, never sideways here).
std::string overflowOf(QWidget* view, const QSize& window)
{
    QStringList found;
    QWidget* top = view->window();
    for (QAbstractScrollArea* area : view->findChildren<QAbstractScrollArea*>())
        if (area->isVisible() && area->horizontalScrollBar()->isVisible() && !area->visibleRegion().isEmpty())
            found << QStringLiteral("a horizontal scroll bar in %1 (%2 of %3 px)")
                         .arg(area->objectName().isEmpty() ? QString::fromLatin1(area->metaObject()->className())
                                                           : area->objectName())
                         .arg(area->viewport()->width())
                         .arg(area->horizontalScrollBar()->maximum() + area->viewport()->width());
    for (QWidget* w : view->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || !isControl(w))
            continue;
        // Qt's own parts of a control (a spin box's field, a combo box's frame).
        if (w->parentWidget() && (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())))
            continue;
        const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
        if (!QRect(QPoint(0, 0), window).contains(r)) {
            found << QString::fromStdString("past the window's edge: " + describe(w, r));
            continue;
        }
        for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p) {
                const QRect seen(p->mapTo(top, QPoint(0, 0)), p->size());
                if (r.left() < seen.left() - 1 || r.right() > seen.right() + 1)
                    found << QString::fromStdString("past its pane's side: " + describe(w, r));
                break;
            }
    }
    found.removeDuplicates();
    return found.mid(0, 12).join(QStringLiteral("; ")).toStdString();
}

// The team names typed where the operator types them (the shown name fields,
// Return after each); a screen that shows none takes them as a controller
// sends them.
void nameTheTeams(SportViewController* screen, const QString& home, const QString& visitor)
{
    QList<QLineEdit*> fields;
    for (QLineEdit* field : screen->view()->findChildren<QLineEdit*>(QStringLiteral("teamNameTextField")))
        if (field->isVisible())
            fields << field;
    if (fields.size() < 2) {
        screen->setTeamOneNameIfNeedsUpdate(home);
        screen->setTeamTwoNameIfNeedsUpdate(visitor);
    }
    const QStringList names{home, visitor};
    for (qsizetype i = 0; i < std::min<qsizetype>(fields.size(), 2); ++i) {
        QLineEdit* field = fields[i];
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, names[i]);
        QTest::keyClick(field, Qt::Key_Return);
        field->clearFocus();
    }
    settle(80);
}

} // namespace

TEST(TSSportScreensFit, EverySportFitsTheDefaultWindowWithItsWidestNames)
{
    const QSize screenSize = QGuiApplication::primaryScreen()->size();
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSQuietSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(writeFourteenTeamControls(delegate));
    if (!delegate.sportSelectorWindow() || !delegate.sportSelectorWindow()->isVisible())
        delegate.showSportsSelector();
    ASSERT_TRUE(delegate.sportSelectorWindow());
    QStringList sports;
    for (QPushButton* tile : delegate.sportSelectorWindow()->findChildren<QPushButton*>())
        if (tile->objectName().endsWith(QStringLiteral("Button")) && tile->isEnabled())
            sports << tile->objectName().chopped(6);
    ASSERT_GE(sports.size(), 10) << sports.join(QLatin1Char(' ')).toStdString();
    const QString wide(15, QLatin1Char('W'));
    bool first = true;
    for (const QString& sport : sports) {
        SCOPED_TRACE(sport.toStdString() + " on a " + std::to_string(screenSize.width()) + "x" +
                     std::to_string(screenSize.height()) + " screen");
        if (!delegate.sportSelectorWindow()->isVisible())
            delegate.showSportsSelector();
        auto* tile = delegate.sportSelectorWindow()->findChild<QPushButton*>(sport + QStringLiteral("Button"));
        ASSERT_TRUE(tile);
        tile->click();
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen);
        TivWindow* window = delegate.window();
        if (first) {
            // The window as the program opens it.
            window->show();
            window->activateWindow();
            first = false;
        }
        ASSERT_TRUE(waitUntilPlaced(window));
        settle(100);
        const QSize size = serverSize(window);
        ASSERT_FALSE(size.isEmpty());
        EXPECT_LE(size.width(), screenSize.width());
        if (screenSize.width() > 1280) {
            EXPECT_LE(size.width(), 1280) << "the default window";
        }
        QWidget* view = screen->view();
        for (const auto& [home, visitor] : {std::pair{QStringLiteral("HOME"), QStringLiteral("AWAY")}, std::pair{wide, wide}}) {
            SCOPED_TRACE(home.toStdString());
            nameTheTeams(screen, home, visitor);
            EXPECT_EQ(overflowOf(view, size), "");
            // With its Settings.
            QPushButton* settings = screen->editSettingsButton();
            ASSERT_TRUE(settings);
            settings->click();
            settle(100);
            EXPECT_EQ(overflowOf(view, size), "") << "with Settings open";
            if (HasFailure())
                window->grab().save(QDir::temp().filePath(QStringLiteral("tivora-fit-%1-%2-%3.png")
                                                              .arg(sport)
                                                              .arg(screenSize.width())
                                                              .arg(home.size())));
            settings->click();
            settle(40);
        }
        // The custom sport's rightmost number typed past its limit: the note
        // that says so is whole on the screen.
        if (sport == QLatin1String("Custom")) {
            TSScoreTextFieldView* rightmost = nullptr;
            for (TSScoreTextFieldView* field : view->findChildren<TSScoreTextFieldView*>())
                if (field->isVisible() && (!rightmost || field->mapToGlobal(QPoint(0, 0)).x() > rightmost->mapToGlobal(QPoint(0, 0)).x()))
                    rightmost = field;
            ASSERT_TRUE(rightmost);
            EXPECT_EQ(typeIntoScoreField(rightmost, QStringLiteral("12345")), "");
            QLabel* note = nullptr;
            EXPECT_TRUE(TSTestSupport::waitUntil(
                [&] {
                    note = rightmost->findChild<QLabel*>(QStringLiteral("limitNote"));
                    return note && note->isVisible() && placed(note);
                },
                5000))
                << "the limit's note did not show";
            if (note) {
                EXPECT_TRUE(note->text().contains(QStringLiteral("is the most this takes"))) << note->text().toStdString();
                const QRect at = serverGeometry(note);
                EXPECT_TRUE(QRect(QPoint(0, 0), screenSize).contains(at))
                    << "the note at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
                note->hide();
            }
        }
        delegate.showSportsSelector();
        settle(20);
    }
    delegate.applicationWillTerminate();
    SportsSettingsDialogs::setShared(nullptr);
}
