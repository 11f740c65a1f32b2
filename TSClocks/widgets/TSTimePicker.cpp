/*
 * Lets an operator edit a time in a row of labels that take keys directly. A key goes from the
 * focused field to the picker, which moves the focus, steps the value or adds a digit; the setter
 * it then calls stores the component, refreshes its label and notifies the delegate. Setting a
 * time from code uses the same setters with the time notice held back. The hour is kept as 0 to 23
 * for a time of day, and the 12-hour figure is worked out only for display. The formatter, shared
 * with the caller, decides which fields appear.
 */
#include "TSTimePicker.h"

#include "TSGCDTimer.h"
#include "TSTimeFormatter.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// a * 10 + d, or nothing when it leaves the 64-bit range.
std::optional<qint64> appendDigit(qint64 value, qint64 digit)
{
    qint64 result = 0;
    // The sum is tried only if the product fits. 922337203685477580 followed by 7 gives the
    // largest qint64, while followed by 8 it gives nothing.
    if (__builtin_mul_overflow(value, qint64(10), &result) || __builtin_add_overflow(result, digit, &result))
        return std::nullopt;
    return result;
}

QString ampmText(TSTimerAMPMFormat format)
{
    switch (format) {
    case TSTimerAMPMFormat::pm: return QStringLiteral("PM");
    case TSTimerAMPMFormat::twentyFourHour: return QStringLiteral("24hr");
    case TSTimerAMPMFormat::am: break;
    }
    return QStringLiteral("AM");
}

} // namespace

// -- Field

TSTimePickerField::TSTimePickerField(QWidget* parent) : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setText(QStringLiteral("00"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setContentsMargins(3, 0, 3, 0);
}

// A running timer keeps itself alive until it fires: a field that goes
// while the operator types stops its own.
TSTimePickerField::~TSTimePickerField()
{
    if (m_editingTimer)
        m_editingTimer->invalidate();
}

void TSTimePickerField::keyPressEvent(QKeyEvent* event)
{
    // The picker handles the key before the window is opened, so the first digit meets a typed
    // count of 0 and replaces the old value.
    if (m_textEntryDelegate)
        m_textEntryDelegate->timePickerFieldKeyDown(this, event);
    if (!m_isTyping) {
        m_isTyping = true;
        if (m_editingTimer)
            m_editingTimer->invalidate();
        // Only the first key of a window starts the timer; later keys do not extend it.
        std::weak_ptr<bool> alive = m_alive;
        // The callback holds only a weak reference to m_alive, which dies with the field, so a
        // callback that still arrives afterwards does not touch the destroyed object.
        m_editingTimer = TSGCDTimer::scheduledTimer(typingWindowSeconds, false, false, [this, alive] {
            if (!alive.expired())
                endTyping();
        });
    }
    // Accepting the key keeps it from travelling on to the parent widgets.
    event->accept();
}

// Closes the typing window. With the count back at 0 the next digit starts a new value instead of
// being appended: 1 and 2 typed together make 12, but a 2 typed after the window makes 2.
void TSTimePickerField::endTyping()
{
    m_isTyping = false;
    if (m_editingTimer)
        m_editingTimer->invalidate();
    m_editingTimer.reset();
    m_typedCharacterCount = 0;
}

void TSTimePickerField::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (!m_mouseInsideView) {
        m_mouseInsideView = true;
        update();
    }
}

void TSTimePickerField::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (m_mouseInsideView) {
        m_mouseInsideView = false;
        update();
    }
}

void TSTimePickerField::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TSTimePickerField::paintEvent(QPaintEvent* event)
{
    QColor fill;
    // Focus wins over hover. With neither, the colour stays invalid and no background is drawn, so
    // the picker's own fill shows through.
    if (hasFocus())
        fill = QColor::fromHsvF(0.55, 0.3, 1.0, 0.9);
    else if (m_mouseInsideView)
        fill = QColor::fromRgbF(0.7, 0.7, 0.7, 0.9);
    if (fill.isValid()) {
        // This painter must be gone before QLabel::paintEvent opens its own on the same widget,
        // hence the inner scope. The label's text then lands on top of the fill.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 5, 5);
        painter.fillPath(path, fill);
    }
    QLabel::paintEvent(event);
}

// -- Picker

TSTimePicker::TSTimePicker(QWidget* parent) : QWidget(parent)
{
    m_timeFormat = std::make_shared<TSTimeFormatter>(TSTimeComponentStyle::twoDigits, TSTimeComponentStyle::twoDigits,
                                                     TSTimeComponentStyle::twoDigits, TSTimeComponentStyle::none, false);
    m_fieldsStack = new QHBoxLayout(this);
    m_fieldsStack->setContentsMargins(8, 0, 8, 0);
    m_fieldsStack->setSpacing(0);
    // rebuildFields inserts the views between these two stretches. Until it runs, directly or
    // through setTimeFormat, the row is empty.
    m_fieldsStack->addStretch(1);
    m_fieldsStack->addStretch(1);
    setFocusPolicy(Qt::NoFocus);
    setFillColor(m_fillColor);
}

// The digits are drawn on the picker's own fill, not on the window's
// background: a dark screen's white text would vanish on the white fill.
// The fill is the palette's ground, so that the digits' colour is told
// from the ground they are drawn on.
void TSTimePicker::setFillColor(const QColor& color)
{
    m_fillColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color.isValid() && color.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black));
    if (color.isValid())
        palette.setColor(QPalette::Window, color);
    setPalette(palette);
    // An invalid colour leaves the previous Window entry in the palette, but it is no longer
    // painted because automatic filling is switched off; the digits are then black.
    setAutoFillBackground(color.isValid());
    update();
}

TSTimePicker::~TSTimePicker() = default;

// Makes a hidden field owned by the picker, which also becomes the receiver of its keys. The font
// size is read here, once, so it has to be set before the field is first asked for. rebuildFields
// shows the field when the format calls for it.
TSTimePickerField* TSTimePicker::makeField()
{
    auto* field = new TSTimePickerField(this);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(m_fontSize);
    font.setStyleHint(QFont::Monospace); // digits of one width
    field->setFont(font);
    field->setTextEntryDelegate(this);
    field->hide();
    return field;
}

QLabel* TSTimePicker::makeSeparator(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(m_fontSize);
    label->setFont(font);
    label->setFocusPolicy(Qt::NoFocus);
    label->hide();
    return label;
}

// Takes the member pointer by reference so that a label made here is remembered and used again at
// the next rebuild. A QPointer turns null if its label is deleted, and a new one is then made.
QLabel* TSTimePicker::separator(QPointer<QLabel>& label, const QString& text)
{
    if (!label)
        label = makeSeparator(text);
    return label;
}

TSTimePickerField* TSTimePicker::hoursField()
{
    // The refresh methods come through these accessors too, so a field outside the row can exist,
    // hidden, with its text kept up to date.
    if (!m_hoursField) {
        m_hoursField = makeField();
        m_hoursField->setObjectName(QStringLiteral("hoursField"));
    }
    return m_hoursField;
}

TSTimePickerField* TSTimePicker::minutesField()
{
    if (!m_minutesField) {
        m_minutesField = makeField();
        m_minutesField->setObjectName(QStringLiteral("minutesField"));
    }
    return m_minutesField;
}

TSTimePickerField* TSTimePicker::secondsField()
{
    if (!m_secondsField) {
        m_secondsField = makeField();
        m_secondsField->setObjectName(QStringLiteral("secondsField"));
    }
    return m_secondsField;
}

TSTimePickerField* TSTimePicker::millisecondsField()
{
    if (!m_millisecondsField) {
        m_millisecondsField = makeField();
        m_millisecondsField->setObjectName(QStringLiteral("millisecondsField"));
        m_millisecondsField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return m_millisecondsField;
}

TSTimePickerField* TSTimePicker::ampmField()
{
    if (!m_ampmField) {
        m_ampmField = makeField();
        m_ampmField->setObjectName(QStringLiteral("ampmField"));
        m_ampmField->setText(QStringLiteral("AM"));
    }
    return m_ampmField;
}

QList<QWidget*> TSTimePicker::shownViews() const
{
    return m_shown;
}

bool TSTimePicker::isShown(QWidget* view) const
{
    return view && m_shown.contains(view);
}

bool TSTimePicker::isTimeOfDay() const
{
    return m_timeFormat && m_timeFormat->inputIsWallClockTime();
}

void TSTimePicker::setTimeFormat(const std::shared_ptr<TSTimeFormatter>& format)
{
    // A null format is replaced by a default one, which keeps m_timeFormat non-null; setTime and
    // setAmpmFormat dereference it without a check.
    m_timeFormat = format ? format : std::make_shared<TSTimeFormatter>();
    rebuildFields();
}

void TSTimePicker::rebuildFields()
{
    // The total is taken before anything changes and handed to setTime at the end, so that the new
    // format decides how it is split over the fields.
    const double remembered = time();
    QList<QWidget*> views;
    if (isTimeOfDay()) {
        if (m_timeFormat->inputIs24HourTime())
            setAmpmFormat(TSTimerAMPMFormat::twentyFourHour);
        views = {hoursField(), separator(m_hmSeparatorView, QStringLiteral(":")), minutesField(), ampmField()};
    } else {
        if (m_timeFormat->hourFormat() != TSTimeComponentStyle::none)
            views.append(hoursField());
        if (m_timeFormat->minuteFormat() != TSTimeComponentStyle::none) {
            // A separator is added only when something already stands before it, so a row that
            // starts with minutes has no leading colon.
            if (!views.isEmpty())
                views.append(separator(m_hmSeparatorView, QStringLiteral(":")));
            views.append(minutesField());
        }
        if (m_timeFormat->secondFormat() != TSTimeComponentStyle::none) {
            if (!views.isEmpty())
                views.append(separator(m_msSeparatorView, QStringLiteral(":")));
            views.append(secondsField());
        }
        if (m_timeFormat->millisecondFormat() != TSTimeComponentStyle::none) {
            if (!views.isEmpty())
                views.append(separator(m_smsSeparatorView, QStringLiteral(".")));
            views.append(millisecondsField());
        }
    }
    // The stack shows exactly these, centred between its two stretches.
    for (QWidget* old : std::as_const(m_shown)) {
        m_fieldsStack->removeWidget(old);
        old->hide();
    }
    // This must precede setTime below: refreshMinutes and refreshSeconds look in m_shown to decide
    // on zero padding.
    m_shown = views;
    // Once the old views are out, the layout holds just the two stretches; index 0 is the first,
    // so the views start at 1.
    int at = 1;
    for (QWidget* view : std::as_const(views)) {
        m_fieldsStack->insertWidget(at++, view);
        view->show();
    }
    // Key-view order: hours, minutes, seconds, fraction (AM/PM last), then round again.
    QWidget* previous = nullptr;
    for (QWidget* view : std::as_const(views)) {
        if (!qobject_cast<TSTimePickerField*>(view))
            continue;
        if (previous)
            setTabOrder(previous, view);
        previous = view;
    }
    setTime(remembered);
}

double TSTimePicker::time() const
{
    return double(m_hours) * 3600.0 + double(m_minutes) * 60.0 + double(m_seconds) + double(m_milliseconds) / 100.0;
}

void TSTimePicker::setTime(double seconds)
{
    // NaN and the infinities become 0, as they cannot be split into whole components.
    if (!std::isfinite(seconds))
        seconds = 0;
    TSTimeFormatter::Components c;
    if (isTimeOfDay()) {
        // A time of day: hours 0 to 23 and minutes; the rest is dropped.
        double v = std::fmod(std::max(0.0, seconds), 86400.0);
        // For example 90061 s is 3661 s past midnight: 1 hour, which leaves 61 s, then 1 minute,
        // and the last second is dropped.
        c.hours = qint64(std::floor(v / 3600.0));
        v -= 3600.0 * double(c.hours);
        c.minutes = qint64(std::floor(v / 60.0));
    } else {
        c = m_timeFormat->componentsFromSeconds(seconds);
    }
    // While this is set notifyTime stays silent; otherwise each of the four setters would report a
    // time made of new and old components.
    m_blockDelegateNotification = true;
    if (isTimeOfDay()) {
        if (m_timeFormat->inputIs24HourTime())
            setAmpmFormat(TSTimerAMPMFormat::twentyFourHour);
        else
            setAmpmFormat(c.hours > 11 ? TSTimerAMPMFormat::pm : TSTimerAMPMFormat::am);
    }
    // Any shift of the old hour by setAmpmFormat is overwritten here, so the hour ends up as the
    // one computed above.
    setHours(c.hours);
    setMinutes(c.minutes);
    setSeconds(c.seconds);
    // The field holds hundredths; the formatter splits off thousandths.
    setMilliseconds(std::min<qint64>(99, (c.milliseconds + 5) / 10));
    m_blockDelegateNotification = false;
}

void TSTimePicker::notifyTime()
{
    if (!m_blockDelegateNotification && m_delegate)
        m_delegate->timePickerDidChangeTime(this, time());
}

void TSTimePicker::setHours(qint64 hours)
{
    m_hours = hours;
    refreshHours();
}

void TSTimePicker::setMinutes(qint64 minutes)
{
    m_minutes = minutes;
    refreshMinutes();
}

void TSTimePicker::setSeconds(qint64 seconds)
{
    m_seconds = seconds;
    refreshSeconds();
}

void TSTimePicker::setMilliseconds(qint64 hundredths)
{
    m_milliseconds = hundredths;
    refreshMilliseconds();
}

// Turns the stored hour into the shown one. In a 12-hour display 0 shows as 12, 11 as 11, 12 as 12
// and 15 as 3. In a 24-hour display or a duration the stored number is shown as it is.
void TSTimePicker::refreshHours()
{
    qint64 shown = m_hours;
    if (isTimeOfDay() && m_ampmFormat != TSTimerAMPMFormat::twentyFourHour) {
        // The half of the day follows the hour; the hour is already in it.
        const TSTimerAMPMFormat half = m_hours > 11 ? TSTimerAMPMFormat::pm : TSTimerAMPMFormat::am;
        if (half != m_ampmFormat) {
            // Assigned directly, since setAmpmFormat would call setHours and so come back into
            // this method. This happens, for example, when Up takes the hour from 11 to 12.
            m_ampmFormat = half;
            refreshAmpm();
            if (m_delegate)
                m_delegate->timePickerDidChange24HourTime(this, false);
        }
        if (m_ampmFormat == TSTimerAMPMFormat::pm)
            shown = m_hours > 12 ? m_hours - 12 : m_hours;
        else
            shown = m_hours == 0 ? 12 : m_hours;
    }
    hoursField()->setText(QString::number(shown));
    notifyTime();
}

void TSTimePicker::refreshMinutes()
{
    // Minutes behind an hours field are padded to two digits, as in 1:05. As the leading field
    // they are unpadded and may pass 59.
    minutesField()->setText(isShown(m_hoursField) ? QStringLiteral("%1").arg(m_minutes, 2, 10, QLatin1Char('0'))
                                                  : QString::number(m_minutes));
    notifyTime();
}

void TSTimePicker::refreshSeconds()
{
    secondsField()->setText(isShown(m_minutesField) ? QStringLiteral("%1").arg(m_seconds, 2, 10, QLatin1Char('0'))
                                                    : QString::number(m_seconds));
    notifyTime();
}

void TSTimePicker::refreshMilliseconds()
{
    // Always two digits: 5 hundredths must read "05", because a lone 5 after the point would look
    // like five tenths.
    millisecondsField()->setText(QStringLiteral("%1").arg(m_milliseconds, 2, 10, QLatin1Char('0')));
    notifyTime();
}

void TSTimePicker::refreshAmpm()
{
    ampmField()->setText(ampmText(m_ampmFormat));
}

void TSTimePicker::setAmpmFormat(TSTimerAMPMFormat format)
{
    const bool is24 = format == TSTimerAMPMFormat::twentyFourHour;
    // Written before the early return, so that the shared formatter agrees with the picker even
    // when the display format is already the requested one.
    m_timeFormat->setInputIs24HourTime(is24);
    if (format == m_ampmFormat)
        return;
    m_ampmFormat = format;
    refreshAmpm();
    // Moves the hour into the chosen half: 3 becomes 15 for PM, 15 becomes 3 and 12 becomes 0 for
    // AM, and 24-hour display leaves it alone. Without the shift, refreshHours would see an hour
    // from the other half and switch the format straight back.
    qint64 hour = m_hours;
    if (format == TSTimerAMPMFormat::pm && hour < 12)
        hour += 12;
    else if (format == TSTimerAMPMFormat::am && hour >= 12)
        hour -= 12;
    setHours(hour);
    if (m_delegate)
        m_delegate->timePickerDidChange24HourTime(this, is24);
}

void TSTimePicker::moveFocus(TSTimePickerField* from, bool forward)
{
    QList<TSTimePickerField*> fields;
    for (QWidget* view : std::as_const(m_shown)) {
        if (auto* field = qobject_cast<TSTimePickerField*>(view))
            fields.append(field);
    }
    // A field that is not in the row gives -1, and the focus stays where it is.
    const qsizetype at = fields.indexOf(from);
    if (at < 0 || fields.isEmpty())
        return;
    // Going back is done by adding size - 1, which keeps the remainder from turning negative: with
    // three fields, index 0 goes to (0 + 2) % 3 = 2, the last one.
    const qsizetype next = (at + (forward ? 1 : fields.size() - 1)) % fields.size();
    fields.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// Navigation and stepping are matched by key code, the rest by the text the key produces. Tab
// arrives here because the fields decline Qt's own focus change in focusNextPrevChild. Keys
// without text, such as Shift alone, do nothing.
void TSTimePicker::timePickerFieldKeyDown(TSTimePickerField* field, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Backtab:
        moveFocus(field, false);
        return;
    case Qt::Key_Right:
    case Qt::Key_Tab:
        moveFocus(field, true);
        return;
    case Qt::Key_Down:
        step(field, false);
        return;
    case Qt::Key_Up:
        step(field, true);
        return;
    default:
        break;
    }
    const QString characters = event->text();
    if (characters.isEmpty())
        return;
    if (characters == QLatin1String(":") || characters == QLatin1String(".")) {
        moveFocus(field, true);
        return;
    }
    if (field == m_ampmField) {
        const QChar c = characters.at(0);
        if (c == QLatin1Char('0') || c == QLatin1Char('a') || c == QLatin1Char('A'))
            setAmpmFormat(TSTimerAMPMFormat::am);
        else if (c == QLatin1Char('1') || c == QLatin1Char('p') || c == QLatin1Char('P'))
            setAmpmFormat(TSTimerAMPMFormat::pm);
        else if (c == QLatin1Char('2') || c == QLatin1Char('h') || c == QLatin1Char('H'))
            setAmpmFormat(TSTimerAMPMFormat::twentyFourHour);
        else {
            std::printf("unhandled ampm character: %s\n", characters.toUtf8().constData());
            std::fflush(stdout);
        }
        return;
    }
    bool digitsOnly = true;
    // isDigit also accepts digits of other scripts, so the range check limits the entry to ASCII 0
    // to 9.
    for (QChar c : characters)
        digitsOnly = digitsOnly && c.isDigit() && c.unicode() < 128;
    if (digitsOnly && characters.size() == 1)
        digitEntry(field, characters.toLongLong());
}

// Adds one digit to the field's value. The typed count tells a first digit, which replaces the
// value, from later ones, which extend it if the result stays in range; a digit that does not fit
// leaves the value unchanged.
void TSTimePicker::digitEntry(TSTimePickerField* field, qint64 d)
{
    const qint64 n = field->typedCharacterCount();
    if (field == m_hoursField) {
        const bool timeOfDay = isTimeOfDay();
        const bool twelveHour = timeOfDay && m_ampmFormat != TSTimerAMPMFormat::twentyFourHour;
        const bool pm = m_ampmFormat == TSTimerAMPMFormat::pm;
        // In a 12-hour display digits build the shown hour; a typed hour
        // below 12 stays in the half of the day shown (3 over 5 PM is 3 PM).
        auto fromShown = [pm](qint64 shownHour) { return shownHour == 12 ? 12 : (pm ? shownHour + 12 : shownHour); };
        if (n == 0) {
            setHours(twelveHour ? fromShown(d) : d);
        } else if (!timeOfDay) {
            if (auto next = appendDigit(m_hours, d))
                setHours(*next);
        } else if (!twelveHour) {
            // After 2, a 7 is refused because 27 is above 23, while a 3 gives 23.
            if (m_hours <= 2 && m_hours * 10 + d <= 23)
                setHours(m_hours * 10 + d);
        } else {
            // The value typed so far: 0 to 11 in the morning, 12 for noon, 1 to 11 after it.
            const qint64 typed = pm ? (m_hours == 12 ? 12 : m_hours - 12) : m_hours;
            // In the afternoon, 1 is stored as 13; a second 1 is added to the typed 1, giving 11,
            // stored as 23. A 3 instead would make 13, which no 12-hour display has, and is
            // refused.
            if (typed >= 0 && typed <= 1 && typed * 10 + d <= 12)
                setHours(fromShown(typed * 10 + d));
        }
    } else if (field == m_minutesField || field == m_secondsField) {
        const bool minutes = field == m_minutesField;
        const qint64 value = minutes ? m_minutes : m_seconds;
        // Behind a larger unit the value must stay below 60, so a second digit is taken only after
        // 0 to 5. A leading field has no such limit: 9 then 0 gives 90 minutes.
        const bool limited = isShown(minutes ? m_hoursField.data() : m_minutesField.data());
        std::optional<qint64> next;
        if (n == 0)
            next = d;
        else if (!limited)
            next = appendDigit(value, d);
        else if (value <= 5)
            next = value * 10 + d;
        if (next)
            minutes ? setMinutes(*next) : setSeconds(*next);
    } else if (field == m_millisecondsField) {
        // Digits fill the fraction from the left: 4 gives 40 hundredths, a following 7 gives 47,
        // and further digits are ignored.
        if (n == 0)
            setMilliseconds(d * 10);
        else if (n == 1)
            setMilliseconds(m_milliseconds + d);
    } else {
        return;
    }
    // Refused digits count as well, so the next one still extends the value and does not replace
    // it.
    field->setTypedCharacterCount(n + 1);
}

// Changes one component by one and carries nothing into its neighbours: minutes going up from 59
// return to 0 with the hour unchanged. Values with a fixed range wrap round; open-ended ones stop
// at 0 and at the largest qint64.
void TSTimePicker::step(TSTimePickerField* field, bool up)
{
    constexpr qint64 maximum = std::numeric_limits<qint64>::max();
    if (field == m_hoursField) {
        if (isTimeOfDay())
            setHours(up ? (m_hours >= 23 ? 0 : m_hours + 1) : (m_hours <= 0 ? 23 : m_hours - 1));
        else if (up)
            setHours(m_hours == maximum ? m_hours : m_hours + 1);
        else
            setHours(m_hours <= 0 ? 0 : m_hours - 1);
    } else if (field == m_minutesField || field == m_secondsField) {
        const bool minutes = field == m_minutesField;
        const qint64 value = minutes ? m_minutes : m_seconds;
        const bool wraps = isShown(minutes ? m_hoursField.data() : m_minutesField.data());
        qint64 next;
        if (wraps)
            next = up ? (value >= 59 ? 0 : value + 1) : (value <= 0 ? 59 : value - 1);
        else // a leading field counts on and stops at 0
            next = up ? (value == maximum ? value : value + 1) : std::max<qint64>(0, value - 1);
        minutes ? setMinutes(next) : setSeconds(next);
    } else if (field == m_millisecondsField) {
        setMilliseconds(up ? (m_milliseconds >= 99 ? 0 : m_milliseconds + 1)
                           : (m_milliseconds <= 0 ? 99 : m_milliseconds - 1));
    } else if (field == m_ampmField) {
        using F = TSTimerAMPMFormat;
        // Up runs AM, PM, 24hr and round again; Down runs the same circle backwards.
        const F next = up ? (m_ampmFormat == F::am ? F::pm : m_ampmFormat == F::pm ? F::twentyFourHour : F::am)
                          : (m_ampmFormat == F::am ? F::twentyFourHour : m_ampmFormat == F::twentyFourHour ? F::pm : F::am);
        setAmpmFormat(next);
    }
}

void TSTimePicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_strokeColor.isValid()) {
        painter.setPen(QPen(m_strokeColor, 1));
        // The half-pixel inset puts the one-pixel line on whole pixels inside the widget, where
        // its outer half would otherwise be cut off.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

#include "moc_TSTimePicker.cpp"
