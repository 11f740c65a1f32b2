/*
 * Formats signed seconds as clock text, splits them into components, and keeps the styles that
 * steer both. Property changes go through changeStyle or changeFlag, which register the undo, send
 * the change notifications and refresh the parent timer's description. Both conversions peel off
 * hours, then minutes, then seconds, and a component whose style is none leaves its time to the
 * next one. XML reading uses the same setters, so it has the same side effects once a parent is
 * set.
 */
#include "TSTimeFormatter.h"

#include "TSTimer.h"
#include "TSUndoManager.h"
#include "TSXMLNodeValues.h"

#include <cmath>

std::optional<TSTimeComponentStyle> TSTimeComponentStyleFromRaw(qint64 raw)
{
    // Tested as 64 bits, before the narrowing to int, so a huge number cannot wrap round into a
    // valid style.
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return TSTimeComponentStyle(int(raw));
}

const std::array<QString, 6>& TSTimeFormatter::TSTimeFormatterAttribute()
{
    // The order matters: tsXMLElement() and deserializeWithTSXMLNode() pick the names by index.
    static const std::array<QString, 6> names = {
        QStringLiteral("hourFormat"),           QStringLiteral("minuteFormat"),
        QStringLiteral("secondFormat"),         QStringLiteral("millisecondFormat"),
        QStringLiteral("inputIsWallClockTime"), QStringLiteral("inputIs24HourTime"),
    };
    return names;
}

TSTimeFormatter::TSTimeFormatter() = default;

TSTimeFormatter::TSTimeFormatter(TSTimeComponentStyle hourFormat, TSTimeComponentStyle minuteFormat,
                                 TSTimeComponentStyle secondFormat, TSTimeComponentStyle millisecondFormat,
                                 bool inputIsWallClockTime)
{
    // Stored directly, without undo or notifications; inputIs24HourTime keeps its default of
    // false.
    m_hourFormat = int(hourFormat);
    m_minuteFormat = int(minuteFormat);
    m_secondFormat = int(secondFormat);
    m_millisecondFormat = int(millisecondFormat);
    m_inputIsWallClockTime = inputIsWallClockTime;
}

TSTimeFormatter::~TSTimeFormatter() = default;

void TSTimeFormatter::registerKeys(TSKeyRegistrar<TSTimeFormatter>& keys)
{
    // Exposes a style as a plain int under its key. Notifications are manual because changeStyle
    // sends them itself.
    auto style = [&keys](const QString& name, TSTimeComponentStyle (TSTimeFormatter::*getter)() const,
                         void (TSTimeFormatter::*setter)(TSTimeComponentStyle)) {
        keys.variantKey(
            name, [getter](const TSTimeFormatter& f) { return QVariant(int((f.*getter)())); },
            [setter](TSTimeFormatter& f, const QVariant& value) {
                bool ok = false;
                const int raw = value.toInt(&ok);
                // A failed toInt gives 0, which is the valid style none, so ok has to be tested as
                // well. A refused value leaves the style unchanged.
                if (const auto s = TSTimeComponentStyleFromRaw(raw); ok && s)
                    (f.*setter)(*s);
            });
        keys.manualNotification(name);
    };
    style(QStringLiteral("hourFormat"), &TSTimeFormatter::hourFormat, &TSTimeFormatter::setHourFormat);
    style(QStringLiteral("minuteFormat"), &TSTimeFormatter::minuteFormat, &TSTimeFormatter::setMinuteFormat);
    style(QStringLiteral("secondFormat"), &TSTimeFormatter::secondFormat, &TSTimeFormatter::setSecondFormat);
    style(QStringLiteral("millisecondFormat"), &TSTimeFormatter::millisecondFormat,
          &TSTimeFormatter::setMillisecondFormat);
    keys.key(QStringLiteral("inputIsWallClockTime"), &TSTimeFormatter::inputIsWallClockTime,
             &TSTimeFormatter::setInputIsWallClockTime)
        .manualNotification(QStringLiteral("inputIsWallClockTime"));
    keys.key(QStringLiteral("inputIs24HourTime"), &TSTimeFormatter::inputIs24HourTime,
             &TSTimeFormatter::setInputIs24HourTime)
        .manualNotification(QStringLiteral("inputIs24HourTime"));
}

TSUndoManager* TSTimeFormatter::undoManager() const
{
    // Undo is reached through the timer, so a formatter without a parent, such as one just being
    // read from XML, records nothing.
    if (const std::shared_ptr<TSTimer> timer = parent())
        return timer->undoManager();
    return nullptr;
}

void TSTimeFormatter::changeStyle(const QString& key, std::atomic<int>& field, TSTimeComponentStyle style,
                                  void (TSTimeFormatter::*setter)(TSTimeComponentStyle))
{
    // Read before the store, since both the undo step and the comparison below need the previous
    // value.
    const int old = field.load();
    // shared_from_this() throws for an object that no shared_ptr owns, hence the expired() test.
    // The undo step calls the public setter, which registers the opposite change in its turn.
    if (TSUndoManager* undo = undoManager(); undo && !weak_from_this().expired())
        undo->registerUndo<TSTimeFormatter>(shared_from_this(), [setter, old](TSTimeFormatter& formatter) {
            (formatter.*setter)(TSTimeComponentStyle(old));
        });
    willChangeValueForKey(key);
    field = int(style);
    didChangeValueForKey(key);
    // Setting an equal value still registers undo and notifies; just the description update is
    // saved.
    if (old != int(style)) {
        if (const std::shared_ptr<TSTimer> timer = parent())
            timer->updateFunctionalDescription();
    }
}

void TSTimeFormatter::changeFlag(const QString& key, std::atomic<bool>& field, bool value,
                                 void (TSTimeFormatter::*setter)(bool))
{
    // Follows the same steps as changeStyle, for the two boolean fields.
    const bool old = field.load();
    if (TSUndoManager* undo = undoManager(); undo && !weak_from_this().expired())
        undo->registerUndo<TSTimeFormatter>(shared_from_this(),
                                            [setter, old](TSTimeFormatter& formatter) { (formatter.*setter)(old); });
    willChangeValueForKey(key);
    field = value;
    didChangeValueForKey(key);
    if (old != value) {
        if (const std::shared_ptr<TSTimer> timer = parent())
            timer->updateFunctionalDescription();
    }
}

void TSTimeFormatter::setHourFormat(TSTimeComponentStyle style)
{
    changeStyle(QStringLiteral("hourFormat"), m_hourFormat, style, &TSTimeFormatter::setHourFormat);
}

void TSTimeFormatter::setMinuteFormat(TSTimeComponentStyle style)
{
    changeStyle(QStringLiteral("minuteFormat"), m_minuteFormat, style, &TSTimeFormatter::setMinuteFormat);
}

void TSTimeFormatter::setSecondFormat(TSTimeComponentStyle style)
{
    changeStyle(QStringLiteral("secondFormat"), m_secondFormat, style, &TSTimeFormatter::setSecondFormat);
}

void TSTimeFormatter::setMillisecondFormat(TSTimeComponentStyle style)
{
    changeStyle(QStringLiteral("millisecondFormat"), m_millisecondFormat, style,
                &TSTimeFormatter::setMillisecondFormat);
}

void TSTimeFormatter::setInputIsWallClockTime(bool value)
{
    changeFlag(QStringLiteral("inputIsWallClockTime"), m_inputIsWallClockTime, value,
               &TSTimeFormatter::setInputIsWallClockTime);
}

void TSTimeFormatter::setInputIs24HourTime(bool value)
{
    changeFlag(QStringLiteral("inputIs24HourTime"), m_inputIs24HourTime, value,
               &TSTimeFormatter::setInputIs24HourTime);
}

namespace {

bool hidesZero(TSTimeComponentStyle style)
{
    return style == TSTimeComponentStyle::oneDigitHideZero || style == TSTimeComponentStyle::twoDigitsHideZero;
}

bool isOneDigit(TSTimeComponentStyle style)
{
    return style == TSTimeComponentStyle::oneDigit || style == TSTimeComponentStyle::oneDigitHideZero;
}

// printf in the C locale (QString::asprintf ignores the locale).
QString format(const char* pattern, double value)
{
    return QString::asprintf(pattern, value);
}

} // namespace

QString TSTimeFormatter::stringFromSeconds(double t) const
{
    // Infinity and not-a-number have no clock text.
    if (!std::isfinite(t))
        return QString(QLatin1String(""));
    const TSTimeComponentStyle hours = hourFormat();
    const TSTimeComponentStyle minutes = minuteFormat();
    const TSTimeComponentStyle seconds = secondFormat();
    const TSTimeComponentStyle fraction = millisecondFormat();
    QString result(QLatin1String(""));
    // The digits are made from the absolute value and the sign is put in front at the end, so
    // -75.5 is split like 75.5.
    double v = std::fabs(t);

    if (hours != TSTimeComponentStyle::none) {
        const double h = std::floor(v / 3600.0);
        // Taken off only when hours are shown. With hours set to none, 3900 seconds stay whole and
        // come out as 65 minutes.
        v -= 3600.0 * h;
        if (!(hidesZero(hours) && h == 0.0))
            result += format(isOneDigit(hours) ? "%01.0f" : "%02.0f", h);
    }
    bool ended = false;
    if (minutes != TSTimeComponentStyle::none) {
        const double m = std::floor(v / 60.0);
        v -= 60.0 * m;
        // Zero minutes are left out only while nothing stands before them:
        // an hour shows as 1:00:00, never as a minute's 1:00.
        if (!(hidesZero(minutes) && m == 0.0 && result.isEmpty())) {
            // One-digit minutes have one digit only at the front; after an hour they are padded,
            // so 3900 seconds give 1:05 and not 1:5.
            if (isOneDigit(minutes)) {
                if (result.isEmpty())
                    result += format("%01.f", m);
                else
                    result += QLatin1Char(':') + format("%02.f", m);
            } else {
                if (!result.isEmpty())
                    result += QLatin1Char(':');
                result += format("%02.f", m);
            }
        }
    } else if (!result.isEmpty()) {
        ended = true; // seconds never follow hours without minutes
    }

    if (!ended && seconds != TSTimeComponentStyle::none) {
        // Seconds are padded to two digits whenever something stands before them, as in 1:05. The
        // hide-zero styles do not drop zero seconds; they only count as not wide.
        const bool wide = seconds == TSTimeComponentStyle::twoDigits || !result.isEmpty();
        // The test takes the signed t, so the fraction goes away from one minute upwards but stays
        // for negative times of any length: with one-digit minutes and tenths, 75.5 gives 1:15 and
        // -75.5 gives -1:15.5.
        const bool showsFraction = !inputIsWallClockTime() && fraction != TSTimeComponentStyle::none && t < 60.0;
        QString text;
        if (showsFraction) {
            switch (fraction) {
            case TSTimeComponentStyle::oneDigit:
                // The printf width counts the point too: 5.3 becomes 05.3 with a width of 4 and
                // 5.3 with a width of 3.
                text = format(wide ? "%04.1f" : "%03.1f", v);
                break;
            case TSTimeComponentStyle::twoDigits:
                text = format(wide ? "%05.2f" : "%04.2f", v);
                break;
            default:
                // The hide-zero fraction styles cut down to the tenth where the other two round:
                // 5.39 shows as 5.3.
                text = format("%03.1f", std::floor(10.0 * v) / 10.0);
                break;
            }
        } else {
            // Whole seconds are cut, not rounded: 45.9 shows as 45. A caller that wants the
            // nearest second has to round before the call.
            text = format(wide ? "%02.f" : "%01.f", std::floor(v));
        }
        if (!result.isEmpty())
            result += QLatin1Char(':');
        result += text;
    }
    // Negative zero is not below 0.0 and so gets no minus sign.
    if (t < 0.0)
        result.prepend(QLatin1Char('-'));
    return result;
}

TSTimeFormatter::Components TSTimeFormatter::componentsFromSeconds(double t) const
{
    Components c;
    if (!std::isfinite(t))
        return c;
    // The sign stays in here, unlike in stringFromSeconds. Because hours and minutes are floored,
    // -75.5 with all components on gives -1 hour, 58 minutes, 44 seconds and 500 milliseconds,
    // which add up to -75.5 again.
    double v = t;
    if (hourFormat() != TSTimeComponentStyle::none) {
        const double h = std::floor(v / 3600.0);
        v -= 3600.0 * h;
        c.hours = qint64(h);
    }
    if (minuteFormat() != TSTimeComponentStyle::none) {
        const double m = std::floor(v / 60.0);
        v -= 60.0 * m;
        c.minutes = qint64(m);
    }
    if (secondFormat() != TSTimeComponentStyle::none) {
        const double s = std::trunc(v);
        v -= s;
        c.seconds = qint64(s);
    }
    // With seconds set to none the whole remainder lands here: 5.25 seconds become 5250
    // milliseconds.
    if (millisecondFormat() != TSTimeComponentStyle::none)
        c.milliseconds = qint64(std::trunc(1000.0 * v));
    return c;
}

TSXMLElement TSTimeFormatter::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    const auto& names = TSTimeFormatterAttribute();
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(tsAttributeWithNameIntegerValue(names[0], int(hourFormat())));
    element.addAttribute(tsAttributeWithNameIntegerValue(names[1], int(minuteFormat())));
    element.addAttribute(tsAttributeWithNameIntegerValue(names[2], int(secondFormat())));
    element.addAttribute(tsAttributeWithNameIntegerValue(names[3], int(millisecondFormat())));
    element.addAttribute(tsAttributeWithNameBoolValue(names[4], inputIsWallClockTime()));
    element.addAttribute(tsAttributeWithNameBoolValue(names[5], inputIs24HourTime()));
    return element;
}

void TSTimeFormatter::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    const auto& names = TSTimeFormatterAttribute();
    // Goes by the attributes that are present: a missing one leaves its field as it was, and an
    // unknown name is ignored.
    for (const TSXMLNode& attribute : element.attributes()) {
        const QString name = attribute.name();
        // An unreadable or out-of-range style falls back to twoDigits, and an unreadable flag to
        // false.
        auto style = [&attribute] {
            const auto raw = TSXMLNodeValues::integerValue(attribute);
            const auto style = raw ? TSTimeComponentStyleFromRaw(*raw) : std::nullopt;
            return style.value_or(TSTimeComponentStyle::twoDigits);
        };
        auto flag = [&attribute] { return TSXMLNodeValues::boolValue(attribute).value_or(false); };
        if (name == names[0])
            setHourFormat(style());
        else if (name == names[1])
            setMinuteFormat(style());
        else if (name == names[2])
            setSecondFormat(style());
        else if (name == names[3])
            setMillisecondFormat(style());
        else if (name == names[4])
            setInputIsWallClockTime(flag());
        else if (name == names[5])
            setInputIs24HourTime(flag());
    }
}

std::shared_ptr<TSTimeFormatter> TSTimeFormatter::initWithTSXMLNode(const TSXMLNode& node)
{
    // The result is never null: a node that is not an element gives a formatter with the default
    // styles.
    auto formatter = std::make_shared<TSTimeFormatter>();
    if (node.kind() == TSXMLNodeKind::Element)
        formatter->deserializeWithTSXMLNode(node);
    return formatter;
}
