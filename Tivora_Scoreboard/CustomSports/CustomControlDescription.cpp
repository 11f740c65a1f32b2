/*
 * Keeps the editable description of one control together with the live panel that shows it.
 * applyControlType makes the panel; the setters for title, steps and orientation store their
 * value, pass it to a fitting panel and take a new picture of it. Values from a file arrive
 * through applyValues, which sets the type first because later setters need the panel, and
 * storedValues gives them back for writing. A title also yields a key, and the free functions at
 * the end use these keys to find controls whose titles clash.
 */
#include "CustomControlDescription.h"

#include <QApplication>
#include <QSet>
#include <QThread>
#include <QWidget>

#include "ButtonViewController.h"
#include "ClockViewController.h"
#include "GamePossessionViewController.h"
#include "NumberDisplayController.h"
#include "TSScoreCard.h"
#include "TSTimeFormatter.h"
#include "TSXMLClassRegistry.h"

namespace {

namespace Key = CustomControlsFile::Key;

std::shared_ptr<TSTimeFormatter> defaultClockFormat()
{
    return std::make_shared<TSTimeFormatter>(TSTimeComponentStyle::oneDigitHideZero, TSTimeComponentStyle::oneDigitHideZero,
                                             TSTimeComponentStyle::oneDigit, TSTimeComponentStyle::oneDigitHideZero,
                                             false);
}

// Letters, marks and digits of every script count as alphanumeric.
bool isAlphanumeric(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other: return true;
    default: return false;
    }
}

} // namespace

CustomControlDescription::CustomControlDescription() = default;

CustomControlDescription::~CustomControlDescription() = default;

// The setters are bound, not the members, so a change by key has the same effects as a direct
// call: setting the title this way also rebuilds the key and updates the panel.
void CustomControlDescription::registerKeys(TSKeyRegistrar<CustomControlDescription>& keys)
{
    keys.variantKey(
            Key::controlType, [](const CustomControlDescription& d) { return QVariant(qint64(d.controlType())); },
            [](CustomControlDescription& d, const QVariant& v) {
                bool ok = false;
                // toLongLong returns 0 when it fails, and 0 is the number kind, so ok has to be
                // checked along with the type. A refused value leaves the control as it was.
                if (const auto type = CustomControlTypeFromRaw(v.toLongLong(&ok)); ok && type)
                    d.setControlType(*type);
            })
        .variantKey(
            Key::title, [](const CustomControlDescription& d) { return d.title() ? QVariant(*d.title()) : QVariant(); },
            [](CustomControlDescription& d, const QVariant& v) {
                d.setTitle(v.isValid() && !v.isNull() ? std::optional<QString>(v.toString()) : std::nullopt);
            })
        .variantKey(
            Key::values, [](const CustomControlDescription& d) { return d.values() ? QVariant(*d.values()) : QVariant(); },
            [](CustomControlDescription& d, const QVariant& v) {
                d.setValues(v.isValid() && !v.isNull() ? std::optional<QString>(v.toString()) : std::nullopt);
            })
        .key(Key::orientation, &CustomControlDescription::orientation, &CustomControlDescription::setOrientation)
        .key(QStringLiteral("image"), &CustomControlDescription::image, &CustomControlDescription::setImage)
        .key(QStringLiteral("key"), &CustomControlDescription::key, &CustomControlDescription::setKey)
        .key(Key::format, &CustomControlDescription::format, &CustomControlDescription::setFormat)
        .key(Key::fromTime, &CustomControlDescription::fromTime, &CustomControlDescription::setFromTime)
        .key(Key::min, &CustomControlDescription::min, &CustomControlDescription::setMin)
        .key(Key::max, &CustomControlDescription::max, &CustomControlDescription::setMax)
        .key(Key::initial, &CustomControlDescription::initial, &CustomControlDescription::setInitial);
}

void CustomControlDescription::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<CustomControlDescription>(
        QStringLiteral("Tivora_Scoreboard.CustomControlDescription"));
}

// Replaces each code point that is not alphanumeric by an underscore: "Goal #1" gives "goal__1",
// one underscore for the blank and one for the sign. Different titles can share a key, as "Home
// Run" and "home-run" do.
QString CustomControlDescription::keyForTitle(const QString& title)
{
    QString key;
    // Whole code points keep a letter outside the basic plane in one piece; in UTF-16 it would be
    // two surrogates, and each would become an underscore.
    const QList<uint> codePoints = title.toUcs4();
    for (const uint c : codePoints) {
        if (isAlphanumeric(char32_t(c)))
            key += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        else
            key += QLatin1Char('_');
    }
    return key.toLower();
}

// Drops what does not read, so "1,x,5" gives 1 and 5, and the result can be empty.
QList<qint64> CustomControlDescription::parsedSteps(const QString& values)
{
    QList<qint64> steps;
    for (const QString& piece : values.split(QLatin1Char(','))) {
        if (piece.isEmpty())
            continue;
        if (const auto step = TSScoreCardText::integerValue(piece))
            steps.append(*step);
    }
    return steps;
}

// Keeps one step for each piece, with 1 in place of a piece that does not read: "1,x,5" gives 1,
// 1, 5 where parsedSteps gives two steps.
QList<qint64> CustomControlDescription::panelSteps(const std::optional<QString>& values)
{
    if (!values)
        return {1};
    QList<qint64> steps;
    for (const QString& piece : values->split(QLatin1Char(',')))
        steps.append(TSScoreCardText::integerValue(piece).value_or(1));
    return steps;
}

// Describes an existing panel without keeping it as the represented object. The members are set
// directly, so the side effects of the setters do not run. A panel of none of the tested classes
// leaves the default type.
std::shared_ptr<CustomControlDescription> CustomControlDescription::initWithPanelController(SportsPanelController* panel)
{
    auto description = std::make_shared<CustomControlDescription>();
    if (!panel)
        return description;
    description->m_title = panel->title().isEmpty() ? QStringLiteral("No Title") : panel->title();
    if (auto* number = qobject_cast<NumberDisplayController*>(panel)) {
        description->m_controlType = CustomControlType::number;
        description->m_orientation = number->orientation();
        QStringList steps;
        for (const qint64 step : number->buttonValues())
            steps.append(QString::number(step));
        description->m_values = steps.join(QLatin1Char(','));
    } else if (qobject_cast<GamePossessionViewController*>(panel)) {
        description->m_controlType = CustomControlType::possession;
    } else if (qobject_cast<GameClockViewController*>(panel)) {
        description->m_controlType = CustomControlType::clock;
    } else if (qobject_cast<ButtonViewController*>(panel)) {
        description->m_controlType = CustomControlType::horn;
    }
    // Widgets need a QApplication and may be used only in its thread. In a console program or a
    // worker thread the description is made without a picture.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QWidget* view = panel->view();
        view->adjustSize();
        description->m_image = view->grab().toImage();
    }
    return description;
}

std::shared_ptr<CustomControlDescription> CustomControlDescription::initWithTSXMLNode(const TSXMLNode& node)
{
    auto description = std::make_shared<CustomControlDescription>();
    if (node.kind() == TSXMLNodeKind::Element)
        description->deserializeWithTSXMLNode(node);
    return description;
}

std::shared_ptr<CustomControlDescription> CustomControlDescription::initWithValues(const CustomControlValues& values)
{
    auto description = std::make_shared<CustomControlDescription>();
    description->applyValues(values);
    return description;
}

// Makes a fresh panel for the type besides storing it. Setters that pass a value on reach this
// panel only if they run afterwards.
void CustomControlDescription::applyControlType(CustomControlType type)
{
    // Choosing clock resets the format and the start time, to 1200 s or twenty minutes, even if
    // they were set before.
    if (type == CustomControlType::clock) {
        setFormat(defaultClockFormat());
        setFromTime(1200.0);
    }
    setControlType(type);
    std::unique_ptr<SportsPanelController> panel;
    switch (type) {
    case CustomControlType::number: panel = std::make_unique<NumberDisplayController>(); break;
    case CustomControlType::possession: {
        auto possession = std::make_unique<GamePossessionViewController>();
        possession->setTeamOneLabel(QStringLiteral("<"));
        possession->setTeamTwoLabel(QStringLiteral(">"));
        panel = std::move(possession);
        break;
    }
    case CustomControlType::clock: panel = std::make_unique<GameClockViewController>(); break;
    case CustomControlType::horn: panel = std::make_unique<ButtonViewController>(); break;
    }
    m_representedObject = std::move(panel);
}

// Stores the type only and leaves the panel as it is; applyControlType is the one that changes
// both.
void CustomControlDescription::setControlType(CustomControlType type)
{
    changeValueForKey(Key::controlType, m_controlType, type);
}

void CustomControlDescription::setTitle(const std::optional<QString>& title)
{
    changeValueForKey(Key::title, m_title, title);
    // Clearing the title leaves the key and the panel's title untouched, so the searches below
    // have to test title() before they compare keys.
    if (!title)
        return;
    setKey(keyForTitle(*title));
    if (m_representedObject) {
        m_representedObject->setTitle(*title);
        takeSnapshot();
    }
}

void CustomControlDescription::setValues(const std::optional<QString>& values)
{
    changeValueForKey(Key::values, m_values, values);
    // The cast gives null both when there is no panel and when the panel is of another kind; in
    // either case the text is only stored.
    auto* number = qobject_cast<NumberDisplayController*>(m_representedObject.get());
    if (!number)
        return;
    if (values) {
        number->setButtonValues(parsedSteps(*values));
        number->updateButtons();
    }
    takeSnapshot();
}

void CustomControlDescription::setOrientation(qint64 orientation)
{
    changeValueForKey(Key::orientation, m_orientation, orientation);
    if (auto* number = qobject_cast<NumberDisplayController*>(m_representedObject.get())) {
        number->setOrientation(int(orientation));
        takeSnapshot();
    }
}

void CustomControlDescription::setImage(const QImage& image) { changeValueForKey(QStringLiteral("image"), m_image, image); }
void CustomControlDescription::setKey(const QString& key) { changeValueForKey(QStringLiteral("key"), m_key, key); }
void CustomControlDescription::setFormat(const std::shared_ptr<TSTimeFormatter>& format)
{
    changeValueForKey(Key::format, m_format, format);
}
void CustomControlDescription::setFromTime(double seconds) { changeValueForKey(Key::fromTime, m_fromTime, seconds); }
void CustomControlDescription::setMin(qint64 value) { changeValueForKey(Key::min, m_min, value); }
void CustomControlDescription::setMax(qint64 value) { changeValueForKey(Key::max, m_max, value); }
void CustomControlDescription::setInitial(qint64 value) { changeValueForKey(Key::initial, m_initial, value); }

void CustomControlDescription::takeSnapshot()
{
    // Quietly does nothing without a panel, without a QApplication or outside its thread, so the
    // setters can also be used where no widgets may be touched.
    if (!m_representedObject || !qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    QWidget* view = m_representedObject->view();
    view->adjustSize();
    setImage(view->grab().toImage());
}

std::shared_ptr<CustomControlDescription> CustomControlDescription::copy() const
{
    auto copy = std::make_shared<CustomControlDescription>();
    copy->setTitle(m_title);
    // The type comes before orientation and steps, because those setters pass their values to the
    // panel made here.
    copy->applyControlType(m_controlType);
    copy->setOrientation(m_orientation);
    copy->setValues(m_values);
    copy->setInitial(m_initial);
    copy->setMin(m_min);
    copy->setMax(m_max);
    // Comes last because the setters above may store a new snapshot, which this replaces with the
    // original's picture.
    copy->setImage(m_image);
    return copy;
}

// Hands over the fields of all kinds, whatever the type is; controlElement picks the ones that
// belong to it.
CustomControlValues CustomControlDescription::storedValues() const
{
    CustomControlValues values;
    values.controlType = m_controlType;
    values.orientation = m_orientation;
    values.min = m_min;
    values.max = m_max;
    values.initial = m_initial;
    values.values = m_values;
    values.fromTime = m_fromTime;
    values.format = m_format;
    values.title = m_title;
    return values;
}

void CustomControlDescription::applyValues(const CustomControlValues& values)
{
    // Has to be first: it makes the panel and, for a clock, resets the start time. With type clock
    // and fromTime 90.5, m_fromTime goes to 1200 and then to 90.5; in the other order it would end
    // at 1200.
    if (values.controlType)
        applyControlType(*values.controlType);
    if (values.orientation)
        setOrientation(*values.orientation);
    if (values.values)
        setValues(values.values);
    if (values.min)
        setMin(*values.min);
    if (values.max)
        setMax(*values.max);
    if (values.initial)
        setInitial(*values.initial);
    if (values.fromTime)
        setFromTime(*values.fromTime);
    if (values.format)
        setFormat(values.format);
    if (values.title)
        setTitle(values.title);
}

TSXMLElement CustomControlDescription::tsXMLElement() const { return CustomControlsFile::controlElement(storedValues()); }

void CustomControlDescription::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    // The present type is the fallback: on a clock, an element without a readable controlType is
    // read for a clock's fields, and the panel stays because applyValues sees no type.
    applyValues(CustomControlsFile::readControl(element, m_controlType));
}

// Titles are compared by key, so "Goals" finds "goals". Passing a control as except keeps it from
// clashing with itself. Null entries and controls without a title are passed over.
std::shared_ptr<CustomControlDescription> CustomControlWithKeyOf(const CustomControlDescriptionList& list,
                                                                 const QString& title,
                                                                 const CustomControlDescription* except)
{
    const QString key = CustomControlDescription::keyForTitle(title);
    for (const auto& control : list)
        if (control && control.get() != except && control->title() && control->key() == key)
            return control;
    return nullptr;
}

QString CustomControlUnusedTitle(const CustomControlDescriptionList& list, const QString& title)
{
    QString candidate = title;
    // With "Goals" and "goals 2" in the list, "Goals" becomes "Goals 3", because "Goals 2" has the
    // key goals_2, which is taken.
    for (qint64 n = 2; CustomControlWithKeyOf(list, candidate); ++n)
        candidate = QStringLiteral("%1 %2").arg(title).arg(n);
    return candidate;
}

// Gives one title for each key that more than one control has: Goals, goals, Fouls, GOALS gives
// just "Goals". told keeps the third of them from being reported again.
QStringList CustomControlSharedTitles(const CustomControlDescriptionList& list)
{
    QStringList titles;
    QSet<QString> seen, told;
    for (const auto& control : list) {
        if (!control || !control->title())
            continue;
        if (!seen.contains(control->key())) {
            seen.insert(control->key());
            continue;
        }
        if (told.contains(control->key()))
            continue;
        told.insert(control->key());
        // The search runs from the start of the list, so the title reported is that of the first
        // control with the key, not of the repeat just met.
        titles.append(CustomControlWithKeyOf(list, *control->title())->title().value_or(QString()));
    }
    return titles;
}
