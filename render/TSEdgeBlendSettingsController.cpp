/*
 * Keeps the projector edge-blend settings as an observable, XML-backed record and works out how
 * many pixels neighbouring projectors overlap. A setter call on the record triggers the observers
 * set up in startObserving, which recompute the description, save the record and, for a usable
 * blend, post didChangeNotification. A blend area under one pixel while blending is on leads to an
 * alert and a delayed disableEdgeBlend, whose own change runs through the same observers. The
 * record has to be loaded before observation starts, because the observers attach to the record
 * held at that moment.
 */
#include "TSEdgeBlendSettingsController.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cmath>

#include "TSDisplaySettingsController.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSOutputFunctions.h"
#include "TSXMLConversions.h"
#include "TSXMLUtilities.h"

Q_LOGGING_CATEGORY(lcEdgeBlend, "render.edgeblend")

using namespace TSXMLAttributes;

namespace {

using TSLocalized::L;

// Truncation that is defined for every float: not-a-number and infinities
// give 0, values past the range the nearest end.
qint64 safeTruncate(float value)
{
    // The NaN area of a single projector ends here and shows up as 0 in the description.
    if (!std::isfinite(value))
        return 0;
    // Converting a float outside the qint64 range is undefined behaviour. 9.2e18 lies just under
    // 2^63 (about 9.223e18), so whatever reaches the cast below fits.
    if (value >= 9.2e18f)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18f)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

} // namespace

// ---- TSEdgeBlendSettings

void TSEdgeBlendSettings::registerKeys(TSKeyRegistrar<TSEdgeBlendSettings>& keys)
{
    using S = TSEdgeBlendSettings;
    // The names must match those the TS_EB_FIELD setters pass to changeValueForKey and those
    // listed in allKeys. "settings" has no setter and a constant value; it exists so that one
    // observation covers the keys it depends on. A new field whose change should refresh the
    // description and be saved needs an entry both here and in dependsOn. UUID is not a
    // dependency, so setUUID alone does not trigger the "settings" observer.
    keys.key(QStringLiteral("enableEdgeBlending"), &S::enableEdgeBlending, &S::setEnableEdgeBlending)
        .key(QStringLiteral("gridOverLay"), &S::gridOverLay, &S::setGridOverLay)
        .key(QStringLiteral("centerLines"), &S::centerLines, &S::setCenterLines)
        .key(QStringLiteral("centerCircle"), &S::centerCircle, &S::setCenterCircle)
        .key(QStringLiteral("edgeBlendValue"), &S::edgeBlendValue, &S::setEdgeBlendValue)
        .key(QStringLiteral("edgeBlendIntensityValue"), &S::edgeBlendIntensityValue, &S::setEdgeBlendIntensityValue)
        .key(QStringLiteral("edgeBlendGammaValue"), &S::edgeBlendGammaValue, &S::setEdgeBlendGammaValue)
        .key(QStringLiteral("edgeBlendBlackLevelValue"), &S::edgeBlendBlackLevelValue, &S::setEdgeBlendBlackLevelValue)
        .key(QStringLiteral("UUID"), &S::UUID, &S::setUUID)
        .key(QStringLiteral("edgeBlendType"), &S::edgeBlendType, &S::setEdgeBlendType)
        .key(QStringLiteral("numberOfProjectors"), &S::numberOfProjectors, &S::setNumberOfProjectors)
        .key(QStringLiteral("edgeBlendAspectRatioX"), &S::edgeBlendAspectRatioX, &S::setEdgeBlendAspectRatioX)
        .key(QStringLiteral("edgeBlendAspectRatioY"), &S::edgeBlendAspectRatioY, &S::setEdgeBlendAspectRatioY)
        .key(QStringLiteral("gridType"), &S::gridType, &S::setGridType)
        .key(QStringLiteral("gridSize"), &S::gridSize, &S::setGridSize)
        .key(QStringLiteral("settings"), &S::settingsToken)
        .dependsOn(QStringLiteral("settings"),
                   {QStringLiteral("edgeBlendType"), QStringLiteral("edgeBlendAspectRatioX"),
                    QStringLiteral("edgeBlendAspectRatioY"), QStringLiteral("numberOfProjectors"),
                    QStringLiteral("edgeBlendValue"), QStringLiteral("edgeBlendIntensityValue"),
                    QStringLiteral("edgeBlendGammaValue"), QStringLiteral("edgeBlendBlackLevelValue"),
                    QStringLiteral("gridOverLay"), QStringLiteral("centerLines"), QStringLiteral("centerCircle"),
                    QStringLiteral("gridType"), QStringLiteral("gridSize")});
}

// The UUID is the one member without an initialiser in the class; initWithTSXMLNode replaces it
// with the value from the file.
TSEdgeBlendSettings::TSEdgeBlendSettings() : m_UUID(TSUUIDString()) {}
TSEdgeBlendSettings::~TSEdgeBlendSettings() = default;

// Besides feeding description, this list decides what updateDataWithXMLDoc and setDefaultData copy
// into an existing record. The grid keys, the centre marks and UUID are not in it, so those two
// methods leave them as they are in a record that already exists.
QStringList TSEdgeBlendSettings::allKeys()
{
    return {QStringLiteral("edgeBlendType"),      QStringLiteral("edgeBlendAspectRatioX"),
            QStringLiteral("edgeBlendAspectRatioY"), QStringLiteral("numberOfProjectors"),
            QStringLiteral("enableEdgeBlending"), QStringLiteral("edgeBlendValue"),
            QStringLiteral("edgeBlendIntensityValue"), QStringLiteral("edgeBlendGammaValue"),
            QStringLiteral("edgeBlendBlackLevelValue")};
}

QString TSEdgeBlendSettings::description() const
{
    QString text = QStringLiteral("\r");
    // The two-argument form of arg fills both places in one pass, so a percent sign inside a value
    // is not taken for a placeholder.
    for (const QString& key : allKeys())
        text += QStringLiteral("%1 = %2\r").arg(key, valueForKey(key).toString());
    return text;
}

// A plain copy that later setter calls do not touch, so a caller has to fetch it again after a
// change. The grid and centre-mark fields stay behind. A field added to TSEdgeBlendValues keeps
// its default until it is copied here as well.
TSEdgeBlendValues TSEdgeBlendSettings::values() const
{
    TSEdgeBlendValues v;
    v.enableEdgeBlending = m_enableEdgeBlending;
    v.edgeBlendAspectRatioX = m_edgeBlendAspectRatioX;
    v.edgeBlendAspectRatioY = m_edgeBlendAspectRatioY;
    v.edgeBlendType = m_edgeBlendType;
    v.numberOfProjectors = m_numberOfProjectors;
    v.edgeBlendValue = m_edgeBlendValue;
    v.edgeBlendIntensityValue = m_edgeBlendIntensityValue;
    v.edgeBlendGammaValue = m_edgeBlendGammaValue;
    v.edgeBlendBlackLevelValue = m_edgeBlendBlackLevelValue;
    return v;
}

// The attribute names have to agree with the ones initWithTSXMLNode reads and with the rows of
// tsXMLSchemaTypeDefinition; a new field goes into all three.
TSXMLElement TSEdgeBlendSettings::tsXMLElement() const
{
    TSXMLElement e(tsXMLClassName());
    // "%f" writes six decimals whatever the user's locale: 0.5 becomes "0.500000", and a value of
    // 0.0000001 is stored as "0.000000".
    auto floatAttr = [&](const char* name, float value) {
        e.addAttribute(attributeWithName(QString::fromLatin1(name), QString::asprintf("%f", double(value))));
    };
    e.addAttribute(attributeWithName(QStringLiteral("UUID"), m_UUID));
    e.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("enableEdgeBlending"), m_enableEdgeBlending));
    e.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("edgeBlendType"), qint64(m_edgeBlendType)));
    e.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("edgeBlendAspectRatioX"), m_edgeBlendAspectRatioX));
    e.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("edgeBlendAspectRatioY"), m_edgeBlendAspectRatioY));
    e.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("numberOfProjectors"), m_numberOfProjectors));
    floatAttr("edgeBlendValue", m_edgeBlendValue);
    floatAttr("edgeBlendIntensityValue", m_edgeBlendIntensityValue);
    floatAttr("edgeBlendGammaValue", m_edgeBlendGammaValue);
    floatAttr("edgeBlendBlackLevelValue", m_edgeBlendBlackLevelValue);
    e.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("gridOverLay"), m_gridOverLay));
    e.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("centerLines"), m_centerLines));
    e.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("centerCircle"), m_centerCircle));
    e.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("gridType"), m_gridType));
    e.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("gridSize"), m_gridSize));
    return e;
}

std::shared_ptr<TSEdgeBlendSettings> TSEdgeBlendSettings::initWithTSXMLNode(const TSXMLNode& node)
{
    auto r = std::make_shared<TSEdgeBlendSettings>();
    if (node.kind() != TSXMLNodeKind::Element)
        return r;
    using namespace TSXMLReading;
    const TSXMLElement e = requireElement(node, QStringLiteral("TSEdgeBlendSettings"));
    auto text = [&](const char* name) { return attributeText(e, QString::fromLatin1(name)); };
    // The members are written directly rather than through the setters, as nobody can be observing
    // a record that has just been made. Changes are announced later, when updateDataWithXMLDoc
    // copies the values into a live record.
    r->m_UUID = attributeString(e, QStringLiteral("UUID"));
    r->m_enableEdgeBlending = TSXMLBoolValue(text("enableEdgeBlending"));
    r->m_edgeBlendType = TSXMLUnsignedIntegerValue(text("edgeBlendType"));
    r->m_edgeBlendAspectRatioX = TSXMLIntegerValue(text("edgeBlendAspectRatioX"));
    r->m_edgeBlendAspectRatioY = TSXMLIntegerValue(text("edgeBlendAspectRatioY"));
    r->m_numberOfProjectors = TSXMLIntegerValue(text("numberOfProjectors"));
    r->m_edgeBlendValue = TSXMLFloatValue(text("edgeBlendValue"));
    r->m_edgeBlendIntensityValue = TSXMLFloatValue(text("edgeBlendIntensityValue"));
    r->m_edgeBlendGammaValue = TSXMLFloatValue(text("edgeBlendGammaValue"));
    r->m_edgeBlendBlackLevelValue = TSXMLFloatValue(text("edgeBlendBlackLevelValue"));
    r->m_gridOverLay = TSXMLBoolValue(text("gridOverLay"));
    r->m_centerLines = TSXMLBoolValue(text("centerLines"));
    r->m_centerCircle = TSXMLBoolValue(text("centerCircle"));
    r->m_gridType = TSXMLIntegerValue(text("gridType"));
    r->m_gridSize = TSXMLIntegerValue(text("gridSize"));
    return r;
}

TSXMLElement TSEdgeBlendSettings::tsXMLSchemaElementDefinition()
{
    TSXMLElement element(QStringLiteral("xs:element"));
    element.setAttribute(QStringLiteral("name"), QStringLiteral("TSEdgeBlendSettings"));
    // This is the name tsXMLSchemaTypeDefinition gives its type; the two strings must stay equal
    // for the schema to resolve.
    element.setAttribute(QStringLiteral("type"), QStringLiteral("TSEdgeBlendSettingsType"));
    return element;
}

TSXMLElement TSEdgeBlendSettings::tsXMLSchemaTypeDefinition()
{
    TSXMLElement type(QStringLiteral("xs:complexType"));
    type.setAttribute(QStringLiteral("name"), QStringLiteral("TSEdgeBlendSettingsType"));
    // Each row is an attribute name and its XML Schema type. The loop marks every one as required,
    // which fits tsXMLElement, as that writes all of them unconditionally.
    const char* rows[][2] = {{"UUID", "xs:string"},
                             {"enableEdgeBlending", "xs:boolean"},
                             {"edgeBlendType", "xs:byte"},
                             {"edgeBlendAspectRatioX", "xs:short"},
                             {"edgeBlendAspectRatioY", "xs:short"},
                             {"numberOfProjectors", "xs:short"},
                             {"edgeBlendValue", "xs:float"},
                             {"edgeBlendIntensityValue", "xs:float"},
                             {"edgeBlendGammaValue", "xs:float"},
                             {"edgeBlendBlackLevelValue", "xs:float"},
                             {"gridOverLay", "xs:boolean"},
                             {"centerLines", "xs:boolean"},
                             {"centerCircle", "xs:boolean"},
                             {"gridType", "xs:short"},
                             {"gridSize", "xs:short"}};
    for (const auto& row : rows) {
        TSXMLElement attribute(QStringLiteral("xs:attribute"));
        attribute.setAttribute(QStringLiteral("name"), QString::fromLatin1(row[0]));
        attribute.setAttribute(QStringLiteral("type"), QString::fromLatin1(row[1]));
        attribute.setAttribute(QStringLiteral("use"), QStringLiteral("required"));
        type.addChild(attribute);
    }
    return type;
}

// ---- TSEdgeBlendSettingsController

TSEdgeBlendSettingsController& TSEdgeBlendSettingsController::sharedController()
{
    // The static initialiser runs once, on the first call. Loading comes before observing for two
    // reasons: startObserving attaches nothing without a record, and values just read from disk
    // should not set off a save.
    static TSEdgeBlendSettingsController* controller = [] {
        auto* made = new TSEdgeBlendSettingsController; // lives for the process
        made->loadData();
        made->updateEdgeBlendDescription();
        made->startObserving();
        return made;
    }();
    return *controller;
}

TSEdgeBlendSettingsController::TSEdgeBlendSettingsController() = default;

QString TSEdgeBlendSettingsController::dataPath() const
{
    // Worked out on the first call and kept, which is why the member is mutable in a const method.
    if (m_dataPath.isEmpty())
        m_dataPath = dataPathForName(QStringLiteral("EdgeBlendSettings"));
    return m_dataPath;
}

void TSEdgeBlendSettingsController::startObserving()
{
    m_observations.clear();
    if (!m_settings)
        return;
    // The record is saved even when the new blend is refused, because the check only schedules the
    // switch-off. disableEdgeBlend then saves again with blending off.
    m_observations.push_back(m_settings->observe(QStringLiteral("settings"), TSKeyValueObservingOption::New,
                                                 [this](const TSKeyValueChange&) {
                                                     updateEdgeBlendDescription();
                                                     saveData();
                                                 }));
    // The notification goes out for switching on and for switching off. After switching on,
    // updateEdgeBlendDescription posts it a second time if the blend is usable.
    m_observations.push_back(m_settings->observe(QStringLiteral("enableEdgeBlending"), TSKeyValueObservingOption::New,
                                                 [this](const TSKeyValueChange&) {
                                                     TSNotificationCenter::defaultCenter().post(didChangeNotification, this);
                                                     saveData();
                                                     // Switched on, a blend too small is refused at once.
                                                     if (m_settings->enableEdgeBlending())
                                                         updateEdgeBlendDescription();
                                                 }));
    // Dropping the earlier connection keeps a repeated call from running the handler twice per
    // change. A new display size refreshes the description only: this path neither alerts nor
    // saves.
    disconnect(m_displayConnection);
    m_displayConnection = connect(&TSDisplaySettingsController::sharedController(),
                                  &TSDisplaySettingsController::settingsChanged, this,
                                  [this] { calculateDescriptionAndReturnBlendArea(); });
}

void TSEdgeBlendSettingsController::createNewFile() { m_settings = std::make_shared<TSEdgeBlendSettings>(); }

void TSEdgeBlendSettingsController::updateDataWithXMLDoc(const TSXMLDocument& document)
{
    // The document is parsed into a separate record first, so one that throws halfway leaves the
    // current settings untouched.
    std::shared_ptr<TSEdgeBlendSettings> read;
    try {
        read = TSEdgeBlendSettings::initWithTSXMLNode(document.rootElement());
    } catch (const TSXMLException& exception) {
        qCWarning(lcEdgeBlend, "edge-blend settings not read: %s", exception.what());
        return;
    }
    // With no record yet, the one read is adopted whole, including its UUID and grid values.
    if (!m_settings) {
        m_settings = read;
        return;
    }
    // An existing record is updated in place instead of being replaced, since the observations are
    // attached to that object. The values are written key by key, so observers may run between two
    // writes and see a mix of old and new values.
    for (const QString& key : TSEdgeBlendSettings::allKeys())
        m_settings->setValueForKey(key, read->valueForKey(key));
}

void TSEdgeBlendSettingsController::setDefaultData()
{
    // A fresh record supplies the defaults, so the initialisers in the class stay their single
    // source. Its new UUID is not copied into an existing record.
    const auto defaults = std::make_shared<TSEdgeBlendSettings>();
    if (!m_settings) {
        m_settings = defaults;
        return;
    }
    for (const QString& key : TSEdgeBlendSettings::allKeys())
        m_settings->setValueForKey(key, defaults->valueForKey(key));
}

void TSEdgeBlendSettingsController::setEdgeBlendDescription(const QString& text)
{
    // An unchanged text emits nothing, so recalculating with the same result does not disturb
    // listeners.
    if (text == m_edgeBlendDescription)
        return;
    m_edgeBlendDescription = text;
    emit descriptionChanged(text);
}

float TSEdgeBlendSettingsController::calculateDescriptionAndReturnBlendArea()
{
    if (!m_settings)
        return 0;
    const qint64 H = OutputHeight();
    const qint64 W = OutputWidth();
    const qint64 N = m_settings->numberOfProjectors();
    // Width in pixels that the aspect ratio needs at the output height. With 42:9 and an output of
    // 5760 x 1080 this is 42 * 1080 / 9 = 5040.
    const float canvas = float(m_settings->edgeBlendAspectRatioX()) * float(H) / float(m_settings->edgeBlendAspectRatioY());
    // Whole pixels per projector: the division is done on integers and drops the remainder, so
    // 5760 and 5761 both give 1920 for three projectors. A count below 2 takes the full width,
    // which also avoids dividing by zero.
    const float projector = float(W / (N < 2 ? 1 : N));
    // What the projectors cover beyond the canvas: 3 * 1920 - 5040 = 720. N projectors meet at N -
    // 1 seams, so the area per seam is 720 / 2 = 360.
    const float overlap = float(N) * projector - canvas;
    // One projector blends nothing: no number.
    const float area = N - 1 != 0 ? overlap / float(N - 1) : std::numeric_limits<float>::quiet_NaN();
    // An output too narrow for the canvas overlaps nothing: said so, not as a negative number of pixels.
    if (N > 1 && overlap < 0) {
        // The negative area is still returned, and updateEdgeBlendDescription relies on it to
        // refuse the blend. An output 4800 wide gives 3 * 1600 - 5040 = -240, an area of -120. %2
        // occurs twice in the text and one arg call fills both with the height.
        setEdgeBlendDescription(L("TS_BLEND_TOO_NARROW",
                                  "Output %1 x %2 is narrower than the canvas of this aspect ratio (%3 x %2): the "
                                  "projectors do not overlap. Make the output wider (Preferences ▸ Display) or the "
                                  "aspect ratio narrower.")
                                    .arg(W)
                                    .arg(H)
                                    .arg(safeTruncate(canvas)));
        return area;
    }
    QString text = L("TS_BLEND_DATA", "Output %ld x %ld, canvas %ld x %ld, blend area %ld, total overlap %ld pixels.");
    // The order has to follow the placeholders in the text, translations included. The loop
    // replaces the first remaining %ld each time and stops early if a text has fewer than six. The
    // example above reads: Output 5760 x 1080, canvas 5040 x 1080, blend area 360, total overlap
    // 720 pixels.
    const qint64 numbers[6] = {W, H, safeTruncate(canvas), H, safeTruncate(area), safeTruncate(overlap)};
    for (qint64 n : numbers) {
        const int at = text.indexOf(QLatin1String("%ld"));
        if (at < 0)
            break;
        text.replace(at, 3, QString::number(n));
    }
    setEdgeBlendDescription(text);
    return area;
}

void TSEdgeBlendSettingsController::updateEdgeBlendDescription()
{
    // A ratio or projector count below 1 gives no meaningful area and could divide by zero. The
    // previous description then stays, and there is neither an alert nor a notification.
    if (!m_settings || m_settings->edgeBlendAspectRatioX() < 1 || m_settings->edgeBlendAspectRatioY() < 1 ||
        m_settings->numberOfProjectors() < 1)
        return;
    const float area = calculateDescriptionAndReturnBlendArea();
    if (!m_settings->enableEdgeBlending())
        return;
    // A comparison with NaN is false, so a single projector passes as usable. A negative area from
    // a too narrow output is refused here along with areas from 0 up to 1.
    if (area < 1.0f) {
        const QString message = L("TS_EDGE_BLEND_SIZE_ERROR", "The blend area is too small for this output size.");
        const QString info = L("TS_DISABLE_EDGE_BLEND", "Edge blending is switched off.");
        const QString ok = L("TS_OK", "OK");
        // The timer switches blending off from the event loop, after the setter that led here has
        // returned. The delay is read when this lambda runs, that is once the alert is over, and
        // the timer is dropped if the controller is destroyed first.
        auto disableLater = [this] { QTimer::singleShot(m_disableDelayMs, this, [this] { disableEdgeBlend(); }); };
        if (m_alertRunner) {
            m_alertRunner(message, info, ok);
            // The runner is called synchronously, so the delay starts when it returns.
            disableLater();
        } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // Not a nested event loop inside a setter: blending goes off
            // once the alert is closed.
            auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Ok);
            box->setInformativeText(info);
            box->button(QMessageBox::Ok)->setText(ok);
            // The box has no parent and is not kept anywhere, so it has to delete itself on
            // closing.
            box->setAttribute(Qt::WA_DeleteOnClose);
            // finished is emitted however the box is closed, so dismissing it without the button
            // switches blending off too.
            connect(box, &QMessageBox::finished, this, disableLater);
            box->open();
        } else {
            // Widgets need a QApplication; under any other application object the refusal goes to
            // the log and blending still goes off.
            qCWarning(lcEdgeBlend, "%s %s", qPrintable(message), qPrintable(info));
            disableLater();
        }
        // A refused blend is not announced here. Listeners hear of it when disableEdgeBlend
        // changes the flag and the enableEdgeBlending observer posts.
        return;
    }
    TSNotificationCenter::defaultCenter().post(didChangeNotification, this);
}

void TSEdgeBlendSettingsController::disableEdgeBlend()
{
    // Checked again because blending may have been switched off during the delay, by hand or by
    // the timer of an earlier refusal.
    if (m_settings && m_settings->enableEdgeBlending()) {
        m_settings->setEnableEdgeBlending(false);
        saveData();
    }
}

void TSEdgeBlendSettingsController::showGridFromMenu()
{
    if (m_settings)
        m_settings->setGridType(0);
}

void TSEdgeBlendSettingsController::increaseGridSize()
{
    // Above half the largest qint64, doubling would overflow, so the size then stays as it is.
    if (m_settings && m_settings->gridSize() <= std::numeric_limits<qint64>::max() / 2)
        m_settings->setGridSize(m_settings->gridSize() * 2);
}

void TSEdgeBlendSettingsController::decreaseGridSize()
{
    if (m_settings)
        m_settings->setGridSize(std::max<qint64>(1, m_settings->gridSize() / 2));
}

#include "moc_TSEdgeBlendSettingsController.cpp"
