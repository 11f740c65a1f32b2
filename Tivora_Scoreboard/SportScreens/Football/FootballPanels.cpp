/*
 * Sets up the football panels on top of shared panel classes: buildControls() adds the number
 * displays, and the overrides of minimumValue() and maximumValue() set limits by key. The location
 * panel owns a popup controller and acts as its delegate. Its Edit button makes the popover once,
 * fills the fields from the displays at each opening and shows it; Enter in a field leads through
 * updateDownToGoBallOn() back to applyPopupValues(), which writes the texts into the displays and
 * hides the popover. The delegate is set at the first opening, and until then filling and applying
 * from the popup do nothing.
 */
#include "FootballPanels.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "NumberDisplayController.h"
#include "TSLocalizedString.h"
#include "TSScoreCard.h"

namespace {
using TSLocalized::L;
} // namespace

// ---- team panel

void FootballTeamViewController::buildControls()
{
    addNumberDisplay("TS_SCORE", "Score", QStringLiteral("score"), {1, 3, 6});
    addNumberDisplay("TS_TOL", "T.O.L.", QStringLiteral("timeOut"), {1});
}

// ---- game panel

void FootballGameControlsViewController::viewDidLoad()
{
    PossessionPeriodClockGameViewController::viewDidLoad();
    // Done after the base class has loaded, and skipped when there is no period control.
    if (gamePeriodsControl())
        gamePeriodsControl()->setTitle(L("TS_QUARTER", "Quarter"));
}

QString FootballGameControlsViewController::displayString(qint64 value, const QString& key)
{
    // With the maximum of 5, period 4 shows as "4" and 5 as "OT". The second test matters only if
    // an override lowers the maximum: at 3, period 3 would already read "OT".
    if (key == QLatin1String("period") && (value > 4 || value >= maximumValue(key)))
        return QStringLiteral("OT");
    return QString::number(value);
}

qint64 FootballGameControlsViewController::maximumValue(const QString& key)
{
    // Fixed whatever the data source says; other keys follow the data source, or 4 when there is
    // none.
    if (key == QLatin1String("period"))
        return 5;
    return dataSource() ? dataSource()->maxIntegerForKey(key) : 4;
}

// ---- popover

QLineEdit* FootballLocationPopupViewController::makeField(QPointer<QLineEdit>& field, const QString& name)
{
    // Made on first use, whether by an accessor or by loadView(), so the fields can be read before
    // the view exists. The QPointer turns null if the field is deleted, and the next call makes a
    // new one.
    if (!field) {
        field = new QLineEdit;
        field->setObjectName(name);
        field->setAlignment(Qt::AlignCenter);
        field->setPlaceholderText(QStringLiteral("0"));
        QFont font = field->font();
        font.setPointSize(28);
        field->setFont(font);
        field->setFixedSize(50, 45);
        QLineEdit* raw = field;
        connect(field, &QLineEdit::returnPressed, this, &FootballLocationPopupViewController::updateDownToGoBallOn);
        // Passes on which field ended editing, since all three share this handler and only the
        // down field has a rule.
        connect(field, &QLineEdit::editingFinished, this, [this, raw] { controlTextDidEndEditing(raw); });
    }
    return field;
}

QLineEdit* FootballLocationPopupViewController::downTextField()
{
    return makeField(m_downTextField, QStringLiteral("downTextField"));
}
QLineEdit* FootballLocationPopupViewController::toGoTextField()
{
    return makeField(m_toGoTextField, QStringLiteral("toGoTextField"));
}
QLineEdit* FootballLocationPopupViewController::ballOnTextField()
{
    return makeField(m_ballOnTextField, QStringLiteral("ballOnTextField"));
}

QWidget* FootballLocationPopupViewController::loadView()
{
    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(20, 30, 20, 20);
    column->setSpacing(20);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(20);
    // Column of the next title. The titles must keep the order of the fields placed in row 1
    // below.
    int at = 0;
    for (const char* title : {"Down", "To Go", "Ball On"}) {
        auto* label = new QLabel(QString::fromLatin1(title));
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, 0, at++);
    }
    grid->addWidget(downTextField(), 1, 0);
    grid->addWidget(toGoTextField(), 1, 1);
    grid->addWidget(ballOnTextField(), 1, 2);
    column->addLayout(grid);
    auto* hint = new QLabel(QStringLiteral("Press Enter to Update"));
    hint->setAlignment(Qt::AlignCenter);
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, Qt::gray);
    hint->setPalette(palette);
    column->addWidget(hint);
    return root;
}

void FootballLocationPopupViewController::viewWillAppear()
{
    // One missing display leaves all three fields as they are, so the popup never mixes fresh and
    // old values.
    if (!m_delegate || !m_delegate->downController() || !m_delegate->toGoController() || !m_delegate->ballOnController())
        return;
    downTextField()->setText(QString::number(m_delegate->downController()->integerValue()));
    toGoTextField()->setText(QString::number(m_delegate->toGoController()->integerValue()));
    ballOnTextField()->setText(QString::number(m_delegate->ballOnController()->integerValue()));
}

void FootballLocationPopupViewController::updateDownToGoBallOn()
{
    if (m_delegate)
        m_delegate->applyPopupValues();
}

void FootballLocationPopupViewController::controlTextDidEndEditing(QLineEdit* field)
{
    // Typing " 1 " into Down puts 10 into To Go, replacing what was there; 2 leaves To Go alone.
    if (field == m_downTextField && TSScoreCardText::integerValue(field->text().trimmed()) == 1)
        toGoTextField()->setText(QStringLiteral("10"));
}

// ---- location panel

FootballLocationViewController::FootballLocationViewController(QObject* parent)
    : TeamViewController(parent), m_popoverViewController(std::make_unique<FootballLocationPopupViewController>())
{
}

FootballLocationViewController::~FootballLocationViewController()
{
    // The popover has no parent, so it is deleted here. This body runs before the members are
    // destroyed, so the popup controller still exists while its view goes down with the popover.
    delete m_popover.data();
}

void FootballLocationViewController::buildControls()
{
    // The three displays are kept because the popup reads and writes them. Ball On goes by the key
    // "location", the one that maximumValue() limits to 50.
    m_downController = addNumberDisplay("TS_DOWN", "Down", QStringLiteral("down"), {1});
    m_toGoController = addNumberDisplay("TS_TOGO", "To Go", QStringLiteral("toGo"), {1});
    m_ballOnController = addNumberDisplay("TS_BALL_ON", "Ball On", QStringLiteral("location"), {1});
}

QWidget* FootballLocationViewController::loadView()
{
    QWidget* root = TeamViewController::loadView();
    // No name on this panel; the Edit button stands in its place.
    teamNameTextField()->hide();
    auto* column = qobject_cast<QVBoxLayout*>(root->layout());
    m_editButton = new QPushButton(L("TS_EDIT", "Edit"));
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_editButton->setFixedSize(60, 30);
    connect(m_editButton, &QPushButton::clicked, this, &FootballLocationViewController::editDownToGoBallOn);
    if (column) {
        // removeWidget() takes the name out of the layout without deleting it: the field lives on,
        // hidden, as a child of the panel.
        column->removeWidget(teamNameTextField());
        column->insertWidget(0, m_editButton, 0, Qt::AlignHCenter);
    }
    root->setFixedWidth(280);
    return root;
}

qint64 FootballLocationViewController::minimumValue(const QString& key)
{
    // Down and To Go cannot reach 0; Ball On takes its lower limit from the data source, or 0
    // without one.
    if (key == QLatin1String("down") || key == QLatin1String("toGo"))
        return 1;
    return dataSource() ? dataSource()->minIntegerForKey(key) : 0;
}

// The panel's three displays have fixed upper limits here; the data source is asked only for other
// keys, with 1000 when there is none.
qint64 FootballLocationViewController::maximumValue(const QString& key)
{
    if (key == QLatin1String("down"))
        return 4;
    if (key == QLatin1String("toGo"))
        return 100;
    if (key == QLatin1String("location"))
        return 50;
    return dataSource() ? dataSource()->maxIntegerForKey(key) : 1000;
}

void FootballLocationViewController::editDownToGoBallOn()
{
    if (!m_popover) {
        // Transient: a click outside closes it without applying.
        m_popover = new QWidget(nullptr, Qt::Popup);
        m_popover->setObjectName(QStringLiteral("editLocationPopover"));
        auto* layout = new QVBoxLayout(m_popover);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the popup's view a child of the popover, so the two are deleted
        // together.
        layout->addWidget(m_popoverViewController->view());
        m_popoverViewController->setDelegate(this);
    }
    // Runs at every opening, so text left from a popover closed without Enter is overwritten with
    // the current values.
    m_popoverViewController->viewWillAppear();
    // Sized before it is placed, as the centring uses its width: under a button 60 wide, a popover
    // 250 wide starts at 30 - 125 = -95, that is 95 pixels left of the button.
    m_popover->adjustSize();
    QWidget* anchor = m_editButton ? m_editButton.data() : view();
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2 - m_popover->width() / 2, anchor->height()));
    m_popover->move(below);
    m_popover->show();
    m_popoverViewController->downTextField()->setFocus();
}

void FootballLocationViewController::applyPopupValues()
{
    // All three or none: with a display gone nothing is written and the popover stays open.
    if (!m_downController || !m_toGoController || !m_ballOnController)
        return;
    FootballLocationPopupViewController* popup = m_popoverViewController.get();
    m_downController->setStringValue(popup->downTextField()->text());
    m_toGoController->setStringValue(popup->toGoTextField()->text());
    m_ballOnController->setStringValue(popup->ballOnTextField()->text());
    // Only hidden, to be used again at the next opening; null if this is called before the first
    // one.
    if (m_popover)
        m_popover->hide();
}

#include "moc_FootballPanels.cpp"
