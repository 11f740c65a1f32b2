/*
 * Lets the user pick a date from month, day and year menus and remembers the day in the user
 * defaults. The menus are made on first use and filled from m_date as it is at that moment. A
 * user's choice goes through select(), which replaces one part of m_date and passes the result to
 * setDate(), where it is kept, stored and announced with dateChanged.
 */
#include "DatePickerViewController.h"

#include <QHBoxLayout>
#include <QLabel>

#include "TSUserDefaults.h"

namespace {
const QString lastDateKey = QStringLiteral("LastDate");
// Used for both writing and reading. A stored text that does not fit it is ignored at the next
// start, which then begins with the current date.
const QString lastDateFormat = QStringLiteral("yyyy-MM-dd");
} // namespace

DatePickerViewController::DatePickerViewController(QObject* parent) : QObject(parent), m_date(QDateTime::currentDateTime())
{
    // Assigns m_date directly rather than through setDate(), so restoring neither writes the
    // defaults nor emits a signal. "2024-03-05" gives that day at midnight; "2024-02-30" is no
    // valid date and leaves the current date and time.
    const QVariant stored = TSUserDefaults::standardUserDefaults().objectForKey(lastDateKey);
    if (stored.metaType().id() == QMetaType::QString) {
        const QDate day = QDate::fromString(stored.toString(), lastDateFormat);
        if (day.isValid())
            m_date = QDateTime(day, QTime(0, 0));
    }
}

DatePickerViewController::~DatePickerViewController() { delete m_stack.data(); }

// Listeners run last, when m_date and the stored value are already new. Only the day is stored,
// without the time, and setting an equal date stores and announces it again.
void DatePickerViewController::setDate(const QDateTime& date)
{
    m_date = date;
    TSUserDefaults::standardUserDefaults().setObject(QVariant(date.date().toString(lastDateFormat)), lastDateKey);
    emit dateChanged(date);
}

void DatePickerViewController::setEnabled(bool enabled)
{
    m_isEnabled = enabled;
    updateEnabledState();
}

// The accessors make any menu that does not exist yet, so the state can be set before view() is
// called.
void DatePickerViewController::updateEnabledState()
{
    yearPopUpButton()->setEnabled(m_isEnabled);
    monthPopUpButton()->setEnabled(m_isEnabled);
    dayPopUpButton()->setEnabled(m_isEnabled);
}

// Gives 29 for any day in February 2024, and 0 for an invalid date, which leaves the day menu
// empty.
int DatePickerViewController::daysInMonth(const QDate& date)
{
    const QDate first(date.year(), date.month(), 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

QComboBox* DatePickerViewController::yearPopUpButton()
{
    if (m_year)
        return m_year;
    m_year = new QComboBox;
    m_year->setObjectName(QStringLiteral("yearPopUpButton"));
    bool ok = false;
    const int year = QString::number(m_date.date().year()).toInt(&ok);
    if (ok) {
        // Runs from next year down to four years back: for 2024 the items are 2025 to 2020, and
        // index 1 is 2024 itself.
        for (int y = year + 1; y >= year - 4; --y)
            m_year->addItem(QString::number(y));
        m_year->setCurrentIndex(1);
    }
    // activated comes only from the user's choice, so setting an index in code does not lead back
    // into select(). It also comes when the same item is chosen again.
    connect(m_year, &QComboBox::activated, this, &DatePickerViewController::selectYear);
    return m_year;
}

QComboBox* DatePickerViewController::monthPopUpButton()
{
    if (m_month)
        return m_month;
    m_month = new QComboBox;
    m_month->setObjectName(QStringLiteral("monthPopUpButton"));
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    // The items are padded to two digits to match "MM": March is "03" in both. An unpadded item
    // would not be found, and findText() would give -1, which selects nothing.
    m_month->setCurrentIndex(m_month->findText(m_date.date().toString(QStringLiteral("MM"))));
    connect(m_month, &QComboBox::activated, this, &DatePickerViewController::selectMonth);
    return m_month;
}

QComboBox* DatePickerViewController::dayPopUpButton()
{
    if (m_day)
        return m_day;
    m_day = new QComboBox;
    m_day->setObjectName(QStringLiteral("dayPopUpButton"));
    // The menu's length is that of the month m_date holds when the menu is first made.
    const int days = daysInMonth(m_date.date());
    for (int d = 1; d <= days; ++d)
        m_day->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    m_day->setCurrentIndex(m_day->findText(m_date.date().toString(QStringLiteral("dd"))));
    connect(m_day, &QComboBox::activated, this, &DatePickerViewController::selectDay);
    return m_day;
}

QWidget* DatePickerViewController::view()
{
    if (m_stack)
        return m_stack;
    m_stack = new QWidget;
    m_stack->setObjectName(QStringLiteral("dateStack"));
    auto* layout = new QHBoxLayout(m_stack);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes a new label per call, since one widget cannot stand in two places of the layout.
    auto label = [] {
        auto* slash = new QLabel(QStringLiteral("/"));
        slash->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return slash;
    };
    layout->addWidget(monthPopUpButton());
    layout->addWidget(label());
    layout->addWidget(dayPopUpButton());
    layout->addWidget(label());
    layout->addWidget(yearPopUpButton());
    m_stack->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return m_stack;
}

void DatePickerViewController::selectYear(int index) { select(Component::Year, m_year, index); }
void DatePickerViewController::selectMonth(int index) { select(Component::Month, m_month, index); }
void DatePickerViewController::selectDay(int index) { select(Component::Day, m_day, index); }

void DatePickerViewController::select(Component component, QComboBox* popUp, int index)
{
    if (!popUp || index < 0 || index >= popUp->count())
        return;
    bool ok = false;
    // Read as decimal, so a padded "08" gives 8.
    const int value = popUp->itemText(index).toInt(&ok);
    if (!ok)
        return;
    const QDate current = m_date.date();
    int year = current.year(), month = current.month(), day = current.day();
    switch (component) {
    case Component::Year: year = value; break;
    case Component::Month: month = value; break;
    case Component::Day: day = value; break;
    }
    // Composed leniently: a day past the month's end carries into the next.
    const QDate first(year, month, 1);
    // Also stops when m_date was invalid, since its missing parts read as 0.
    if (!first.isValid() || day < 1)
        return;
    // Choosing February while m_date is 31 January 2024 starts from 1 February and adds 30 days,
    // giving 2 March 2024. The time of day becomes midnight.
    setDate(QDateTime(first.addDays(day - 1), QTime(0, 0)));
}

#include "moc_DatePickerViewController.cpp"
