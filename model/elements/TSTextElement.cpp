/*
 * Models a box of styled text: one attributed storage, laid out by a shared layout manager, drawn
 * over a shape and edited in place by a view that works on the same storage. editTextStorage()
 * brackets a change with "text" notifications, then refreshes the cached attributes and queues a
 * height fit or moves the open view. The text commands copy the storage, edit it, and hand the
 * copy to recordUndoWithText() as the undo step. Bound values replace tokens in a kept original
 * string, while reveals make text transparent and put ranges back from a stored styled copy. Code
 * that changes the shared manager's caps or background setting restores it before returning.
 */
#include "TSTextElement.h"

#include "TSDisplaySlide.h"
#include "TSAttributeConverter.h"
#include "TSDynamicText.h"
#include "TSKeyedUnarchiver.h"
#include "TSGraphicsContext.h"
#include "TSMainThread.h"
#include "TSModelUndo.h"
#include "TSNotificationCenter.h"
#include "TSRTF.h"
#include "TSTextReveal.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLValueForms.h"

#include <QLoggingCategory>
#include <QCoreApplication>
#include <QPainter>
#include <QWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <mutex>

Q_LOGGING_CATEGORY(lcText, "model.text")

using namespace TSXMLAttributes;
namespace TA = TSTextAttributeName;

namespace {

// Stands for "no limit" as a container width or height, so that a layout shows how much room the
// text takes by itself.
constexpr double unboundedTextLength = 10000000.0;

// A function-local static is built on first use, so the mutex exists whatever the order of static
// initialisation. It is not recursive: code that holds it must not call appearance() or
// setAppearance(), which lock it too.
std::mutex& appearanceSynchronization()
{
    static std::mutex mutex;
    return mutex;
}

QVariantMap& classAppearance()
{
    static QVariantMap appearance;
    return appearance;
}

// Compares the stored type exactly. A string such as "red", which QVariant could convert to a
// colour, does not count as one.
bool isColor(const QVariant& value) { return value.metaType() == QMetaType::fromType<QColor>(); }

void scaleFonts(TSAttributedString& storage, double factor)
{
    // The runs are copied out first, because setting attributes during the enumeration would
    // change the runs being walked. Every run is scaled from its own size, so the proportions
    // stay: at factor 0.5, runs of 32 and 20 points become 16 and 10.
    std::vector<std::pair<TSTextRange, QVariantMap>> runs;
    storage.enumerateAttributes(storage.fullRange(), [&](const QVariantMap& a, TSTextRange r, bool&) {
        runs.emplace_back(r, a);
    });
    for (auto& [range, attributes] : runs) {
        QFont f = TSTextAttributes::fontOf(attributes);
        f.setPointSizeF(f.pointSizeF() * factor);
        attributes.insert(TA::font, f);
        storage.setAttributes(attributes, range);
    }
}

// The layout keeps every word whole on its line and every line inside the
// height: a line that ends inside a word was broken there for want of room.
bool fitsWhole(const TSTextLayout& layout, double height)
{
    // Half a unit of slack absorbs rounding in the measured height: in a box 100 high, a text of
    // 100.4 still fits and one of 100.6 does not.
    if (layout.usedRect().height() > height + 0.5)
        return false;
    const QString chars = layout.displayedString().string();
    const std::vector<TSTextLineFragment>& lines = layout.lines();
    // The last line has no successor and cannot have been broken. Adding 1 to i, instead of taking
    // 1 from the unsigned size, keeps the loop from running on an empty layout.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i + 1].paragraph != lines[i].paragraph)
            continue;
        const qsizetype end = lines[i].range.end();
        // The character before the break decides. "two |words" ends in a space and passes; "two
        // wo|rds" ends in a letter and fails. A break after a hyphen fails as well, since a hyphen
        // is not a space.
        if (end > 0 && end <= chars.size() && !chars.at(end - 1).isSpace())
            return false;
    }
    return true;
}

} // namespace

TSTextElement::TSTextElement() = default;
TSTextElement::~TSTextElement()
{
    // The view edits this element's storage: it goes too.
    if (TSTextEditingView* view = editingView())
        view->release();
}

void TSTextElement::registerKeys(TSKeyRegistrar<TSTextElement>& keys)
{
    using T = TSTextElement;
    // Writing a property by its key runs the public setter, so it registers undo and names the
    // action just as a direct call does. Keys given without a setter, such as "text" and
    // "maxClickCount", can be read by name but not written.
    keys.key(QStringLiteral("verticalAlignment"), &T::verticalAlignment, &T::setVerticalAlignment)
        .key(QStringLiteral("adjustsHeightToFit"), &T::adjustsHeightToFit, &T::setAdjustsHeightToFit)
        .key(QStringLiteral("useAllCaps"), &T::useAllCaps, &T::setUseAllCaps)
        .key(QStringLiteral("revealType"), &T::revealType,
             static_cast<void (T::*)(qint32)>(&T::setRevealType))
        .key(QStringLiteral("maxClickCount"), &T::maxClickCount)
        .key(QStringLiteral("originalText"), &T::originalText, &T::setOriginalText)
        .key(QStringLiteral("undergoingAdjustingHeightToFit"), &T::undergoingAdjustingHeightToFit)
        .variantKey(QStringLiteral("margins"),
                    [](const T& t) { return t.m_margins ? QVariant(*t.m_margins) : QVariant(); },
                    [](T& t, const QVariant& v) {
                        t.setMargins(v.isValid() ? std::optional<QVariantMap>(v.toMap()) : std::nullopt);
                    })
        .variantKey(QStringLiteral("text"), [](const T& t) { return QVariant(t.text()); })
        .variantKey(QStringLiteral("textAttributes"), [](const T& t) { return QVariant(t.textAttributes()); })
        .variantKey(QStringLiteral("_cachedTextAttributes"), [](const T& t) { return QVariant(t.m_cachedTextAttributes); },
                    [](T& t, const QVariant& v) {
                        t.changeValueForKey(QStringLiteral("_cachedTextAttributes"), t.m_cachedTextAttributes, v.toMap());
                    })
        .variantKey(QStringLiteral("keysForValuesToObserveForUndo"), [](const T&) { return QVariant(); });
    // These keys are marked for manual notification because their setters announce the change
    // themselves; an automatic notice on top would tell observers twice.
    for (const char* key : {"verticalAlignment", "adjustsHeightToFit", "useAllCaps", "revealType", "margins",
                            "_cachedTextAttributes"})
        keys.manualNotification(QString::fromLatin1(key));
}

QStringList TSTextElement::keysForValuesAffectingDrawingBounds() const
{
    return TSShapeElement::keysForValuesAffectingDrawingBounds() << QStringLiteral("adjustsHeightToFit");
}

QStringList TSTextElement::keysForValuesAffectingDrawingContents() const
{
    return TSShapeElement::keysForValuesAffectingDrawingContents()
        << QStringLiteral("text") << QStringLiteral("margins") << QStringLiteral("verticalAlignment")
        << QStringLiteral("useAllCaps") << QStringLiteral("_cachedTextAttributes") << QStringLiteral("maxClickCount");
}

// Undoable properties.

void TSTextElement::_setMargins(const std::optional<QVariantMap>& margins)
{
    // The private setter registers its own inverse, so an undo runs _setMargins() again and
    // thereby registers the redo. The public setter adds the action name. The setter pairs below
    // work the same way, and the old value must be read before the member changes.
    const std::optional<QVariantMap> old = m_margins;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSTextElement& t) { t._setMargins(old); });
    changeValueForKey(QStringLiteral("margins"), m_margins, margins);
}

void TSTextElement::setMargins(const std::optional<QVariantMap>& margins)
{
    _setMargins(margins);
    TSModelUndo::setActionName(undoManager(), QStringLiteral("Set Margins"));
}

void TSTextElement::_setVerticalAlignment(qint32 alignment)
{
    const qint32 old = m_verticalAlignment;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSTextElement& t) { t._setVerticalAlignment(old); });
    changeValueForKey(QStringLiteral("verticalAlignment"), m_verticalAlignment, alignment);
}

void TSTextElement::setVerticalAlignment(qint32 alignment)
{
    _setVerticalAlignment(alignment);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_VERTICAL_ALIGNMENT"));
}

void TSTextElement::_setRevealType(qint32 revealType)
{
    const qint32 old = m_revealType;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSTextElement& t) { t._setRevealType(old); });
    willChangeValueForKey(QStringLiteral("revealType"));
    m_revealType = revealType;
    // The click count depends on the reveal type, so it is worked out before the change is
    // announced: an observer told of the new type already finds the matching maxClickCount and
    // click ranges.
    calculateMaxClickCount();
    didChangeValueForKey(QStringLiteral("revealType"));
}

void TSTextElement::setRevealType(qint32 revealType)
{
    _setRevealType(revealType);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_REVEAL_TYPE"));
}

void TSTextElement::_setAdjustsHeightToFit(bool adjusts)
{
    const bool old = m_adjustsHeightToFit;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSTextElement& t) { t._setAdjustsHeightToFit(old); });
    willChangeValueForKey(QStringLiteral("adjustsHeightToFit"));
    m_adjustsHeightToFit = adjusts;
    // The fit runs when the flag goes from off to on. Setting true again does not measure anew,
    // and switching it off leaves the height as it stands.
    if (!old && adjusts)
        setHeightToMatchContents();
    didChangeValueForKey(QStringLiteral("adjustsHeightToFit"));
}

void TSTextElement::setAdjustsHeightToFit(bool adjusts)
{
    _setAdjustsHeightToFit(adjusts);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_ADJUST_HEIGHT_TO_FIT"));
}

void TSTextElement::_setUseAllCaps(bool useAllCaps)
{
    const bool old = m_useAllCaps;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSTextElement& t) { t._setUseAllCaps(old); });
    changeValueForKey(QStringLiteral("useAllCaps"), m_useAllCaps, useAllCaps);
}

void TSTextElement::setUseAllCaps(bool useAllCaps)
{
    _setUseAllCaps(useAllCaps);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_USE_ALL_CAPS"));
}

// Text storage.

void TSTextElement::setTextStorage(const TSAttributedString& storage)
{
    // An equal text sends no notification and causes no fit. Unlike editTextStorage(), this method
    // leaves _cachedTextAttributes alone and fits the height before it returns, not on a later
    // turn of the event loop.
    if (storage == m_textStorage)
        return;
    willChangeValueForKey(QStringLiteral("text"));
    m_textStorage = storage;
    didChangeValueForKey(QStringLiteral("text"));
    if (m_adjustsHeightToFit)
        setHeightToMatchContents();
}

void TSTextElement::editTextStorage(const std::function<void(TSAttributedString&)>& edit)
{
    // The edit gets the storage itself, by reference, so it may replace it outright, as
    // undoSetText() does. No undo step is registered here: a caller that wants one copies the text
    // beforehand and calls recordUndoWithText() afterwards.
    willChangeValueForKey(QStringLiteral("text"));
    edit(m_textStorage);
    didChangeValueForKey(QStringLiteral("text"));
    textStorageDidProcessEditing();
}

void TSTextElement::replaceTextRange(TSTextRange range, const TSAttributedString& replacement, const char* what)
{
    // In a text of 5 characters, {5, 0} passes as an insertion at the end, while {3, 3} would end
    // at 6 and is logged and dropped with the text unchanged. A successful replacement sends no
    // "text" notification from here.
    if (range.location < 0 || range.end() > m_textStorage.length()) {
        qCWarning(lcText).noquote() << QStringLiteral("Exception thrown at replaceCharactersInRange:%1 withString: %2 %3")
                                           .arg(range.toString(), replacement.string(), QLatin1String(what));
        return;
    }
    m_textStorage.replaceCharacters(range, replacement);
}

void TSTextElement::replaceTextContentsWithString(const QString& string)
{
    editTextStorage([&](TSAttributedString& storage) {
        if (storage.isEmpty())
            storage.appendString(string);
        else
            storage.replaceCharacters(storage.fullRange(), string);
    });
}

void TSTextElement::replaceTextContentsWithAttributedString(const TSAttributedString& string)
{
    editTextStorage([&](TSAttributedString& storage) { storage.replaceCharacters(storage.fullRange(), string); });
}

void TSTextElement::textStorageDidProcessEditing()
{
    const QVariantMap attributes = textAttributes();
    // The cache follows the first character's style but is left alone when the text becomes empty.
    // That is what lets the start and end of in-place editing give new text the style of the text
    // that was deleted.
    if (!attributes.isEmpty() && !TSTextAttributes::equal(attributes, m_cachedTextAttributes))
        changeValueForKey(QStringLiteral("_cachedTextAttributes"), m_cachedTextAttributes, attributes);
    // In a box of fixed height the text may shift inside it, so an open editing view is moved at
    // once. With the fit on, setHeightToMatchContents() moves the view when it is done.
    if (!m_adjustsHeightToFit) {
        repositionEditingView();
        return;
    }
    // The fit runs after the edit is complete, never inside it.
    std::weak_ptr<TSDisplayElement> weak = weak_from_this();
    // The weak pointer is expired when no shared_ptr owns the element, for instance during
    // construction, and without an application object there is no event loop to run the timer. In
    // both cases the fit is left out.
    if (weak.expired() || !QCoreApplication::instance())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [weak] {
        // The element may have been destroyed, or the flag switched off, between the edit and this
        // call, so both are tested again here.
        if (auto element = std::static_pointer_cast<TSTextElement>(weak.lock()))
            if (element->m_adjustsHeightToFit)
                element->setHeightToMatchContents();
    });
}

QString TSTextElement::displayName() const
{
    if (!storedDisplayName().isEmpty())
        return TSShapeElement::displayName();
    return m_textStorage.string();
}

QVariantMap TSTextElement::textAttributes() const
{
    // The first character stands for the whole text: with a bold first word and a plain rest this
    // answers bold. An empty map means there is no text, and the editing code then falls back on
    // m_cachedTextAttributes.
    return m_textStorage.isEmpty() ? QVariantMap() : m_textStorage.attributesAtIndex(0);
}

QVariantMap TSTextElement::attributesAtIndex(qsizetype index) const
{
    return m_textStorage.isEmpty() ? QVariantMap() : m_textStorage.attributesAtIndex(index);
}

QVariantMap TSTextElement::attributesWithOpaqueColors(const QVariantMap& attributes)
{
    // Alpha is set to 1 in these four colours and in the text shadow's colour; other attributes
    // pass through unchanged. A key without a QColor is skipped, so a missing colour is not added
    // as an invalid one.
    static const QStringList colorKeys = {TA::foregroundColor, TA::backgroundColor, TA::strokeColor, TA::underlineColor};
    QVariantMap result = attributes;
    for (const QString& key : colorKeys) {
        if (isColor(result.value(key))) {
            QColor c = result.value(key).value<QColor>();
            c.setAlphaF(1.0f);
            result.insert(key, c);
        }
    }
    if (result.value(TA::shadow).metaType() == QMetaType::fromType<TSTextShadow>()) {
        TSTextShadow s = result.value(TA::shadow).value<TSTextShadow>();
        s.color.setAlphaF(1.0f);
        result.insert(TA::shadow, QVariant::fromValue(s));
    }
    return result;
}

// Geometry and layout.

std::unique_ptr<TSTextLayout> TSTextElement::layoutIn(const TSAttributedString& text, const QSizeF& container) const
{
    // The manager is shared and keeps the container size after this call, so pass the size wanted
    // with every call and do not count on the last one. The text is laid out with whatever caps
    // setting the manager has at that moment.
    TSLayoutManager& manager = sharedLayoutManager();
    manager.setContainerSize(container);
    return manager.layout(text);
}

QSizeF TSTextElement::naturalSize() const
{
    // The width is given and the height is the result: the text wraps at the box's present width
    // in a container of practically unlimited height.
    const double width = bounds().width();
    return QSizeF(width, layoutIn(m_textStorage, QSizeF(width, unboundedTextLength))->usedRect().height());
}

void TSTextElement::makeNaturalSize()
{
    setBounds(QRectF(QPointF(xPosition(), yPosition()), naturalSize()));
}

double TSTextElement::textTopForHeight(double textHeight) const
{
    const QRectF b = bounds();
    // Alignment 0 centres, 2 puts the text at the bottom, other values at the top. With a box at y
    // 100, 80 high, and 50 of text, 30 are free, so the text starts at 115, 130 or 100. Text
    // taller than the box starts at the top whatever the alignment, so what overflows is its end.
    const double free = b.height() - textHeight;
    if (m_adjustsHeightToFit || free <= 0)
        return b.y();
    switch (m_verticalAlignment) {
    case 2:
        return b.y() + free;
    case 0:
        return b.y() + free * 0.5;
    default:
        return b.y();
    }
}

void TSTextElement::setHeightToMatchContents()
{
    const QString undoKey = QStringLiteral("keysForValuesToObserveForUndo");
    // The flag changes inside notifications of the undo key set, so an observer of that key can
    // tell a fit of the height from a resize asked for by the user.
    willChangeValueForKey(undoKey);
    m_undergoingAdjustingHeightToFit = true;
    didChangeValueForKey(undoKey);
    TSUndoManager* undo = undoManager();
    // The fit follows from the text, so it gets no undo step of its own. Registration must be
    // enabled again on the way out; an early return between the two calls would leave undo
    // switched off.
    if (undo)
        undo->disableUndoRegistration();
    const double t = naturalSize().height();
    // The box moves so that its aligned edge stays put. Going from y 100, height 80 to height 50,
    // alignment 0 gives y 115 and keeps the centre at 140, while 2 gives y 130 and keeps the
    // bottom at 180. This comes before setHeight() because it needs the old height.
    if (m_verticalAlignment == 0)
        setYPosition(yPosition() + (height() - t) * 0.5);
    else if (m_verticalAlignment == 2)
        setYPosition(yPosition() + (height() - t));
    setHeight(t);
    if (undo)
        undo->enableUndoRegistration();
    willChangeValueForKey(undoKey);
    m_undergoingAdjustingHeightToFit = false;
    didChangeValueForKey(undoKey);
    repositionEditingView();
}

QRectF TSTextElement::tightBounds() const
{
    // The text's extent describes the picture just when nothing but text is painted. A fill or
    // stroke covers the box, and a bound text can take another size at its next update, so these
    // cases use the shape's bounds.
    if (isDrawingStroke() || isDrawingFill() || !dynamicProperties().isEmpty())
        return TSShapeElement::tightBounds();
    const QRectF b = bounds();
    const QRectF u = layoutIn(m_textStorage, QSizeF(b.width(), unboundedTextLength))->usedRect();
    QRectF r(b.x() + u.x(), b.y() + u.y(), u.width(), u.height());
    // The free space is shared out as in textTopForHeight(), but the rectangle being moved is the
    // used one, which can be narrower than the box and start to the right of its edge.
    if (!m_adjustsHeightToFit && b.height() - u.height() > 0) {
        const double free = b.height() - u.height();
        if (m_verticalAlignment == 2)
            r.translate(0, free);
        else if (m_verticalAlignment == 0)
            r.translate(0, free * 0.5);
    }
    if (isDrawingShadow()) {
        const TSShadowValue s = shadow();
        // The constant turns degrees into radians. The shadow's offset turns with the element, and
        // its vertical part is negated: at 90 degrees an offset of (10, 0) becomes dx 0 and dy 10,
        // so the copy of the rectangle moves by (0, -10). The union of both then grows by the blur
        // radius on each side.
        const double theta = rotation() * double(0.01745329238474369f);
        const double dx = s.offset.width() * std::cos(theta) - s.offset.height() * std::sin(theta);
        const double dy = s.offset.width() * std::sin(theta) + s.offset.height() * std::cos(theta);
        r = r.united(r.translated(dx, -dy));
        r.adjust(-s.blurRadius, -s.blurRadius, s.blurRadius, s.blurRadius);
    }
    if (!m_textStorage.isEmpty()) {
        // The stroke commands store widths as negative numbers, so this adjustment enlarges the
        // rectangle: -3 moves each edge out by 3. The width is cut to a whole number first, so
        // -3.7 counts as -3.
        const int stroke = int(m_textStorage.attributeAtIndex(TA::strokeWidth, 0).toDouble());
        if (stroke != 0)
            r.adjust(stroke, stroke, -stroke, -stroke);
    }
    // Width and height go to the nearest whole number, 120.4 to 120 and 120.5 to 121. The origin
    // keeps its fraction, which renderContentsForSlideSize() takes up when it shifts the painter.
    r.setWidth(std::trunc(r.width() + 0.5));
    r.setHeight(std::trunc(r.height() + 0.5));
    return r;
}

TSTextRange TSTextElement::rangeOfVisibleTextForString(const std::optional<QString>& string) const
{
    TSLayoutManager& manager = sharedLayoutManager();
    const bool background = manager.backgroundLayoutEnabled();
    // Background layout is switched on just for the main thread. The former setting is put back
    // below, because other elements lay out with the same manager.
    manager.setBackgroundLayoutEnabled(TSMainThread::isMainThread());
    // Without a string the element's own styled text is measured; a given string is laid out
    // without the element's attributes.
    const TSAttributedString text = string ? TSAttributedString(*string) : m_textStorage;
    const TSTextRange range = layoutIn(text, bounds().size())->glyphRange();
    manager.setBackgroundLayoutEnabled(background);
    return range;
}

TSTextRange TSTextElement::rangeOfVisibleTextForAttributedString(const TSAttributedString* string, bool withReference,
                                                                 QList<TSTextRange>* lineRanges) const
{
    const qsizetype n = string ? string->length() : m_textStorage.length();
    // A box that fits its text shows it whole, so no layout is made. The caller's lineRanges is
    // then left untouched and must not be read as a result.
    if (m_adjustsHeightToFit)
        return TSTextRange{0, n};
    TSLayoutManager& manager = sharedLayoutManager();
    const bool background = manager.backgroundLayoutEnabled();
    manager.setBackgroundLayoutEnabled(TSMainThread::isMainThread());
    const TSAttributedString& working = string ? *string : m_textStorage;
    double lineHeight = 0;
    // Keeps one line's height free at the bottom of the box. The line is measured in the font at
    // index 7, or at the last character of a shorter text: 3 characters give index 2.
    if (withReference) {
        // An empty text measures its reference line in the default font.
        const QFont referenceFont = working.isEmpty() ? TSTextAttributes::defaultFont()
                                             : TSTextAttributes::fontOf(working.attributesAtIndex(
                                                   std::clamp<qsizetype>(std::min<qsizetype>(n - 1, 7), 0, working.length() - 1)));
        lineHeight = double(float(TSLayoutManager::defaultLineHeightForFont(referenceFont)));
    }
    const QRectF b = bounds();
    const auto layout = layoutIn(working, QSizeF(b.width(), b.height() - lineHeight));
    if (lineRanges)
        *lineRanges = layout->lineRanges();
    manager.setBackgroundLayoutEnabled(background);
    return layout->glyphRange();
}

void TSTextElement::scaleFontByPercentage(double percentage)
{
    // The argument is a factor, in spite of its name: 1.5 turns 20 points into 30. No undo step is
    // registered here; resizeToSize() registers its own inverse.
    if (m_textStorage.isEmpty())
        return;
    editTextStorage([&](TSAttributedString& storage) { scaleFonts(storage, percentage); });
}

double TSTextElement::boundTextScale() const
{
    const QRectF b = bounds();
    // A bound value, or the placeholder where the editor draws it (never
    // cut inside a word, where it would read as a value).
    if ((dynamicProperties().isEmpty() && !isPlaceholder()) || m_adjustsHeightToFit || m_textStorage.isEmpty() ||
        b.width() <= 0 || b.height() <= 0)
        return 1.0;
    // Capitals take more room than small letters, so the trial layouts must use this element's
    // caps setting, or the scale would be worked out for a different text from the one drawn. The
    // former setting goes back at the end, so a new return in between would have to restore it as
    // well.
    TSLayoutManager& manager = sharedLayoutManager();
    const bool caps = manager.useAllCaps();
    manager.setUseAllCaps(m_useAllCaps);
    // Each trial scales a fresh copy. The storage keeps its sizes, and rounding from one trial
    // does not reach the next.
    const auto fits = [&](double factor) {
        TSAttributedString copy = m_textStorage;
        if (factor != 1.0)
            scaleFonts(copy, factor);
        return fitsWhole(*layoutIn(copy, QSizeF(b.width(), unboundedTextLength)), b.height());
    };
    double scale = 1.0;
    if (!fits(1.0)) {
        // The largest scale that fits, to a hundredth of the type size at worst.
        double low = 0.0;
        double high = 1.0;
        // The first guess is the room across divided by the width of the unwrapped text. With 180
        // across and 600 wide it is 0.3: if that fits, the search goes on between 0.3 and 1,
        // otherwise between 0 and 0.3. The padding is taken off both widths because it does not
        // scale with the font.
        const double across = b.width() - 2 * manager.lineFragmentPadding();
        const double wide = layoutIn(m_textStorage, QSizeF(unboundedTextLength, unboundedTextLength))->usedRect().width() -
                            2 * manager.lineFragmentPadding();
        if (across > 0 && wide > across) {
            const double guess = across / wide;
            (fits(guess) ? low : high) = guess;
        }
        // low is a scale that fits, or 0 while none has been found; high is one that does not.
        // Every pass halves the gap, so from 0 to 1 it takes seven passes to get to 0.0078. The
        // result is low, raised to 0.01 if need be so that the font size stays above zero.
        while (high - low > 0.01) {
            const double middle = (low + high) / 2;
            (fits(middle) ? low : high) = middle;
        }
        scale = std::max(low, 0.01);
    }
    manager.setUseAllCaps(caps);
    return scale;
}

void TSTextElement::resizeToSize(const QSizeF& newSize, const QSizeF& oldSize, bool shouldScaleFontSizes)
{
    // The inverse is the same call with the sizes swapped. Growing from 100 to 150 multiplies the
    // fonts by 1.5, and the undo multiplies them by 100/150. When that undo runs, this line
    // registers the redo.
    TSModelUndo::registerUndo(undoManager(), this, [newSize, oldSize, shouldScaleFontSizes](TSTextElement& t) {
        t.resizeToSize(oldSize, newSize, shouldScaleFontSizes);
    });
    // The height alone sets the font factor; a change of width has no effect on the type size. An
    // old height of 0 would mean dividing by zero, so the fonts then stay as they are.
    if (shouldScaleFontSizes && oldSize.height() != 0)
        scaleFontByPercentage(newSize.height() / oldSize.height());
    if (position())
        position()->resizeToSize(newSize, oldSize);
}

// Handles.

int TSTextElement::resizeByMovingHandle(int handle, const QPointF& point, double aspectRatio)
{
    // The shape is resized first. The height is then measured at the new width, so dragging a side
    // handle wraps the text again and the box follows it, whatever height the drag asked for.
    const int result = TSShapeElement::resizeByMovingHandle(handle, point, aspectRatio);
    if (m_adjustsHeightToFit)
        setHeightToMatchContents();
    return result;
}

void TSTextElement::drawHandlesInView(TSGraphicsContext& context, const QPaintDevice* view, double magnification)
{
    if (!m_adjustsHeightToFit) {
        TSShapeElement::drawHandlesInView(context, view, magnification);
        return;
    }
    // The text decides the height here, so handles are drawn just at the middle of the left and
    // right sides. handleUnderPoint() must compute the same two rotated points, or the user would
    // grab beside what is drawn.
    const QRectF b = bounds();
    const QTransform t = rotationAffineTransform();
    drawHandlesInViewAtPoint(context, view, t.map(QPointF(b.x(), b.y() + b.height() / 2)), magnification);
    drawHandlesInViewAtPoint(context, view, t.map(QPointF(b.x() + b.width(), b.y() + b.height() / 2)), magnification);
}

int TSTextElement::handleUnderPoint(const QPointF& point, bool includeRotation) const
{
    if (!m_adjustsHeightToFit)
        return TSShapeElement::handleUnderPoint(point, includeRotation);
    const QRectF b = bounds();
    const QTransform t = rotationAffineTransform();
    // The numbers follow the shape's handles: 3 for the left side, 7 for the right, 0 for none.
    // The left is tested first and wins where the two overlap on a very narrow box.
    if (isHandleAtPoint(t.map(QPointF(b.x(), b.y() + b.height() / 2)), point))
        return 3;
    if (isHandleAtPoint(t.map(QPointF(b.x() + b.width(), b.y() + b.height() / 2)), point))
        return 7;
    return 0;
}

// Drawing.

QPainterPath TSTextElement::boundsPath() const
{
    QPainterPath path;
    path.addRoundedRect(bounds(), bezelRadius(), bezelRadius());
    return path;
}

void TSTextElement::drawShape(TSGraphicsContext& context) const
{
    QPainter* painter = context.painter();
    const QPainterPath path = boundsPath();
    painter->setRenderHint(QPainter::Antialiasing);
    // A fill without a valid colour is skipped, whereas a stroke without one is drawn in black.
    if (isDrawingFill() && fillColor().isValid())
        painter->fillPath(path, fillColor());
    if (isDrawingStroke())
        painter->strokePath(path, QPen(strokeColor().isValid() ? strokeColor() : QColor(Qt::black), strokeWidth()));
}

QRectF TSTextElement::drawingBounds() const
{
    // The stroke is centred on the edge of the box, so half of it lies outside; one more unit
    // covers the soft edge of antialiasing. A stroke of 6 grows the box by 4 on every side.
    const double grow = strokeWidth() * 0.5 + 1;
    return TSShapeElement::drawingBounds().united(bounds().adjusted(-grow, -grow, grow, grow));
}

void TSTextElement::drawText(TSGraphicsContext& context) const
{
    TSLayoutManager& manager = sharedLayoutManager();
    const bool background = manager.backgroundLayoutEnabled();
    const bool caps = manager.useAllCaps();
    // naturalSize() below measures with the manager's caps setting, so it has to be set before
    // that call. Both settings are put back at the end, and a return added in between would leak
    // them to the next element drawn.
    manager.setUseAllCaps(m_useAllCaps);
    manager.setBackgroundLayoutEnabled(TSMainThread::isMainThread());
    TSAttributedString copy = m_textStorage;
    QSizeF natural = naturalSize();
    // A bound value wider or taller than its box is drawn smaller, whole.
    if (const double scale = boundTextScale(); scale < 1.0) {
        // The copy is scaled at the same width, so the lines can wrap differently. The height is
        // measured again because textTopForHeight() has to align the smaller text, not the
        // original.
        scaleFonts(copy, scale);
        natural.setHeight(layoutIn(copy, QSizeF(natural.width(), unboundedTextLength))->usedRect().height());
    }
    const QPointF origin(bounds().x(), textTopForHeight(natural.height()));
    // The width comes from the first character and is cut to a whole number: -3.5 counts as -3,
    // which makes pass 1 draw at -6 and pass 2 at -1. With 0 the widths stay as they are.
    const int s = copy.isEmpty() ? 0 : int(copy.attributeAtIndex(TA::strokeWidth, 0).toDouble());
    if (s != 0)
        copy.addAttribute(TA::strokeWidth, double(2 * s), copy.fullRange());
    const auto first = layoutIn(copy, natural);
    if (first->glyphRange().length > 0) {
        QPainter* painter = context.painter();
        painter->save();
        // Text that runs past the box is cut at its rounded outline. The save() and restore()
        // around this keep the clip from reaching later drawing.
        painter->setClipPath(boundsPath(), Qt::IntersectClip);
        // Pass 1: the shadows and, with a stroke, the outline at double
        // width, so that only its outer half shows. Pass 2: the glyphs with
        // a thin stroke and no shadow. Each glyph is filled once, so
        // translucent text keeps its alpha.
        first->draw(painter, origin, TSTextDrawShadows | TSTextDrawStrokes);
        copy.removeAttribute(TA::shadow, copy.fullRange());
        if (s != 0)
            copy.addAttribute(TA::strokeWidth, -1.0, copy.fullRange());
        layoutIn(copy, natural)->draw(painter, origin, TSTextDrawFills | TSTextDrawStrokes);
        painter->restore();
    }
    manager.setUseAllCaps(caps);
    manager.setBackgroundLayoutEnabled(background);
}

void TSTextElement::drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints)
{
    const QRectF b = bounds();
    if (b.width() <= 0 || b.height() <= 0)
        return;
    if (isPlaceholder() && !(hints & TSDrawingHintPlaceholder))
        return;
    context.saveGState();
    // Opacity and rotation are set on the context before anything is painted, so shape and text
    // share them until restoreGState().
    context.setAlpha(opacity());
    applyRotation(context);
    if (isDrawingShadow())
        prepareShadowWithContext(context, view);
    drawShape(context);
    // During editing the text view shows the text itself; drawing it here as well would show it
    // twice. The caller says so through the hint, and the shape is still painted beneath the view.
    if (!(hints & TSDrawingHintEditing) && !m_textStorage.isEmpty())
        drawText(context);
    // The shadow is prepared before and applied after the shape and text, under the same
    // condition. The two tests must stay alike so that the calls remain paired.
    if (isDrawingShadow())
        applyShadowWithContext(context);
    // An element turned away from the horizontal gets a ring round its box while it is edited. At
    // 0 and 180 degrees fmod() gives 0 and the ring is left out.
    if ((hints & TSDrawingHintEditing) && std::fmod(rotation(), 180.0) != 0) {
        const double half = strokeWidth() / 2;
        QPainterPath ring;
        ring.addRoundedRect(b.adjusted(-half, -half, half, half), bezelRadius(), bezelRadius());
        context.painter()->strokePath(ring, QPen(QColor(0, 95, 204), 1));
    }
    context.restoreGState();
}

void TSTextElement::renderContentsForSlideSize(TSGraphicsContext& context, const QSizeF&, quint64 hints)
{
    const QRectF b = bounds();
    if (isHidden() || b.width() <= 0 || b.height() <= 0)
        return;
    if (isPlaceholder() && !(hints & TSDrawingHintPlaceholder))
        return;
    const QRectF tight = tightBounds();
    context.saveGState();
    // Puts the corner of the tight bounds on the context's origin: with the corner at (40, 60) the
    // painter moves by (-40, -60). Unlike drawInView(), this path sets neither rotation nor
    // opacity and uses the unrotated form of the shadow.
    context.painter()->translate(-double(float(tight.x())), -double(float(tight.y())));
    if (isDrawingShadow())
        prepareUnrotatedShadowWithContext(context);
    drawShape(context);
    if (!m_textStorage.isEmpty())
        drawText(context);
    if (isDrawingShadow())
        applyShadowWithContext(context);
    context.restoreGState();
}

std::shared_ptr<TSTextElement> TSTextElement::prototypeElementWithSource(const QUrl&)
{
    auto element = std::make_shared<TSTextElement>();
    TSParagraphStyle style;
    style.tabStops.clear();
    QVariantMap attributes{{TA::paragraphStyle, QVariant::fromValue(style)},
                           {TA::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 32)},
                           {TA::foregroundColor, QColor(Qt::white)}};
    // Set directly, since a new element has no observers to tell and no undo to record.
    element->m_textStorage = TSAttributedString(placeholderText, attributes);
    element->TSShapeElement::setDrawingFill(false);
    const QRectF used = element->layoutIn(element->m_textStorage, QSizeF(unboundedTextLength, unboundedTextLength))->usedRect();
    const QRectF b = element->bounds();
    // The box grows to hold the placeholder on one unwrapped line but does not shrink: bounds of
    // 100 by 50 and a text of 300 by 40 give 300 by 50.
    element->setBounds(QRectF(b.topLeft(), QSizeF(std::max(b.width(), used.width()), std::max(b.height(), used.height()))));
    return element;
}

// Class-wide appearance.

QVariantMap TSTextElement::appearance()
{
    // The map is copied while the lock is held, so the caller can read its copy while another
    // thread sets a new appearance.
    std::lock_guard lock(appearanceSynchronization());
    return classAppearance();
}

void TSTextElement::setAppearance(const QVariantMap& appearance)
{
    std::lock_guard lock(appearanceSynchronization());
    classAppearance() = appearance;
}

QStringList TSTextElement::TS__keysForValuesToObserveForAppearance()
{
    // The last key is an internal name. Appearance maps carry that value as "textAttributes", and
    // reading, taking and observing an appearance below must translate between the two names
    // alike.
    return {QStringLiteral("drawingFill"),      QStringLiteral("drawingStroke"),     QStringLiteral("drawingShadow"),
            QStringLiteral("strokeWidth"),      QStringLiteral("shadowLength"),      QStringLiteral("shadowAngle"),
            QStringLiteral("shadowColor"),      QStringLiteral("shadowBlurRadius"),  QStringLiteral("fillColor"),
            QStringLiteral("strokeColor"),      QStringLiteral("verticalAlignment"), QStringLiteral("useAllCaps"),
            QStringLiteral("revealType"),       QStringLiteral("_cachedTextAttributes")};
}

QVariantMap TSTextElement::TS__appearance() const
{
    QVariantMap result;
    for (const QString& key : TS__keysForValuesToObserveForAppearance()) {
        const QString name = key == QLatin1String("_cachedTextAttributes") ? QStringLiteral("textAttributes") : key;
        result.insert(name, valueForKey(key));
    }
    return result;
}

void TSTextElement::TS__takeAppearance(const QVariantMap& appearance)
{
    // Setting a value runs observers, and one of them writes m_appearance. Walking a copy keeps
    // the loop valid even if the map passed in changes meanwhile.
    const QVariantMap copy = appearance;
    for (auto it = copy.cbegin(); it != copy.cend(); ++it) {
        const QString key = it.key() == QLatin1String("textAttributes") ? QStringLiteral("_cachedTextAttributes") : it.key();
        // Keys that this element has not registered are passed over, so a map with additional
        // entries can still be applied as far as it matches.
        if (keyTable().find(key))
            setValueForKey(key, it.value());
    }
}

QVariantMap TSTextElement::TS__fetchAppearance() const
{
    QVariantMap result = appearance();
    if (!result.contains(QStringLiteral("strokeColor")))
        result.insert(QStringLiteral("strokeColor"), strokeColor());
    return result;
}

void TSTextElement::TS__startObservingAppearance()
{
    std::lock_guard lock(appearanceSynchronization());
    // Earlier observations are dropped first, so a second call does not leave two observers on the
    // same key.
    m_appearanceObservations.clear();
    for (const QString& key : TS__keysForValuesToObserveForAppearance()) {
        m_appearanceObservations.push_back(observe(key, [this, key](const TSKeyValueChange&) {
            const QString name = key == QLatin1String("_cachedTextAttributes") ? QStringLiteral("textAttributes") : key;
            // The changed value joins this element's own map, and the whole map becomes the class
            // appearance, so the element changed last decides. setAppearance() takes the mutex,
            // which means this callback must not run while the same thread holds it.
            m_appearance.insert(name, valueForKey(key));
            setAppearance(m_appearance);
        }));
    }
}

void TSTextElement::TS__stopObservingAppearance()
{
    std::lock_guard lock(appearanceSynchronization());
    m_appearanceObservations.clear();
}

// Binding.

void TSTextElement::prepareDynamicElement()
{
    if (dynamicProperties().isEmpty())
        return;
    // Rendered again, the text holds the values of the last update in place
    // of its tokens: the original with the tokens is kept, or no later value
    // would find its place.
    const QString current = m_textStorage.string();
    bool tokens = false;
    bool held = false;
    for (const QVariant& entry : dynamicProperties()) {
        const QString token = entry.toMap().value(QStringLiteral("token")).toString();
        tokens = tokens || !token.isEmpty();
        held = held || (!token.isEmpty() && current.contains(token));
    }
    // Take the original "Score {n}" with the token "{n}", now showing "Score 5": tokens is true
    // and held is false, so the original is kept and a later 6 gives "Score 6". Text that still
    // holds a token, or bindings that have no token, make the current text the original.
    if (!tokens || held || m_originalText.isNull())
        m_originalText = current;
    // Taken once, before any reveal hides text. Taking it again later would store transparent text
    // as the version to restore.
    if (!m_storedRevealText)
        m_storedRevealText = m_textStorage;
    if (m_revealType == 1)
        resetBulletPoints();
    else if (m_revealType == 2)
        resetUnderlineWords();
    updateDynamicElement();
}

namespace {

QString boundText(const QVariant& objectValue, const QString& key, const QString& format)
{
    if (objectValue.metaType() == QMetaType::fromType<QVariantMap>()) {
        // A dictionary answers with its value, or a single space.
        const QString value = objectValue.toMap().value(key).toString();
        return value.isEmpty() ? QStringLiteral(" ") : value;
    }
    // An object that can format is asked for the formatted value first, then for a plain string.
    // One that offers neither, or no object, makes the key itself the shown text.
    const TSObjectRef ref = TSObject::objectFromVariant(objectValue);
    if (auto* text = dynamic_cast<TSDynamicText*>(ref.object)) {
        if (text->respondsToStringValueForKeyWithFormat())
            return text->stringValueForKey(key, format);
        if (text->respondsToStringForKey())
            return text->stringForKey(key);
    }
    return key;
}

qint64 boundInteger(const QVariant& objectValue, const QString& key)
{
    if (objectValue.metaType() == QMetaType::fromType<QVariantMap>())
        return objectValue.toMap().value(key).toLongLong();
    // A null reference counts as 0, as does a value that cannot be read as a number.
    const TSObjectRef ref = TSObject::objectFromVariant(objectValue);
    return ref ? ref.object->valueForKeyPath(key).toLongLong() : 0;
}

} // namespace

void TSTextElement::updateDynamicElement()
{
    // Starts from the original with its tokens, not from the text on show, so every update finds
    // the places to fill again.
    QString text = m_originalText;
    // The click and highlight bindings set this to false, because they work on ranges of the
    // storage itself. Replacing the whole text at the end would wipe out the ranges they have just
    // restored or coloured.
    bool replaceAtEnd = true;
    willChangeValueForKey(QStringLiteral("text"));
    for (const QVariant& entry : dynamicProperties()) {
        const QVariantMap p = entry.toMap();
        const QVariant object = p.value(QStringLiteral("object"));
        const QString key = p.value(QStringLiteral("key")).toString();
        if (key == QLatin1String("clickCount")) {
            qint64 n = boundInteger(object, key);
            // Every update hides the text again before showing what the count allows, so going
            // back a click makes a line or word disappear again.
            if (m_revealType == 1) {
                resetBulletPoints();
            } else if (m_revealType == 2) {
                resetUnderlineWords();
                // The underline reveal starts with none of its words shown, so click 1 stands for
                // range 0, and a count below 1 ends here. The return has to close the "text"
                // notification opened above. The bullet reveal needs no such shift, since its
                // first line shows at count 0.
                if (n < 1) {
                    didChangeValueForKey(QStringLiteral("text"));
                    return;
                }
                n = n - 1;
            }
            const qint64 c = m_clickRanges.size();
            qint64 b = 0;
            if (auto s = slide())
                b += s->clickCount();
            if (auto in = transitionInObject())
                b += in->groupIndex();
            // b is the count at which this element's first range appears. With 3 ranges and b at
            // 2, last is 4: n = 3 gives m = 1 and shows ranges 0 and 1, n = 5 gives m = 2 and
            // shows all three, and n = 1 gives m = -1 and shows none.
            const qint64 last = c + b - 1;
            const qint64 m = n > last ? c - 1 : n - b;
            if (m >= 0 && m_storedRevealText) {
                for (qint64 i = 0; i <= m && i < c; ++i) {
                    const TSTextRange r = m_clickRanges[i];
                    if (r.length == 0)
                        continue;
                    // The text may have become shorter since the copy was stored. The ranges run
                    // in text order, so once one reaches past the end the later ones do too, and
                    // the loop stops.
                    if (r.end() > m_storedRevealText->length() || r.end() > m_textStorage.length()) {
                        qCWarning(lcText).noquote()
                            << QStringLiteral("Reveal text exception thrown at replaceCharactersInRange:%1 withString: %2 %3")
                                   .arg(r.toString(), m_textStorage.string(), QStringLiteral("range out of bounds"));
                        break;
                    }
                    // The range goes back with its stored characters and attributes. Its length is
                    // unchanged, so the ranges after it still point at the right places.
                    m_textStorage.replaceCharacters(r, m_storedRevealText->attributedSubstring(r));
                }
            }
            replaceAtEnd = false;
        } else if (key == QLatin1String("currentHighlightIndex")) {
            const qint64 h = boundInteger(object, key);
            replaceAtEnd = false;
            // Colours from the start of the text through the word reached after h steps. The
            // second loop goes on to the next space or line break, so that this word is coloured
            // whole. An index of 0 colours nothing.
            if (!text.isEmpty() && h != 0) {
                qsizetype j = 0;
                for (qint64 i = 0; i < h; ++i)
                    j = m_textStorage.nextWordFromIndex(j, true);
                while (j < text.size() && text.at(j) != QLatin1Char(' ') && text.at(j) != QLatin1Char('\n'))
                    ++j;
                m_textStorage.addAttribute(TA::foregroundColor, QColor(Qt::yellow),
                                           TSTextRange{0, std::min<qsizetype>(text.size(), j)});
            }
        } else {
            const QString token = p.value(QStringLiteral("token")).toString();
            // An entry without a token is not a place in the text, so the shape's own update deals
            // with it.
            if (token.isEmpty()) {
                TSShapeElement::updateDynamicElement();
                continue;
            }
            // One occurrence is replaced per entry. Two entries with the token "{n}" therefore
            // fill the two places of "{n} of {n}" in turn, and an entry whose token is no longer
            // found is skipped.
            const qsizetype at = text.indexOf(token);
            if (at < 0)
                continue;
            QString value = boundText(object, key, p.value(QStringLiteral("format")).toString());
            // A text made of nothing but its token would otherwise become empty, and with no
            // character left to carry them its attributes would be lost.
            if (value.isEmpty())
                value = QStringLiteral(" ");
            text.replace(at, token.size(), value);
        }
    }
    if (replaceAtEnd) {
        if (m_textStorage.isEmpty())
            m_textStorage.appendString(text);
        else
            m_textStorage.replaceCharacters(m_textStorage.fullRange(), text);
    }
    didChangeValueForKey(QStringLiteral("text"));
}

// Reveal.

void TSTextElement::setMaxClickCount(quint64 count)
{
    // An unchanged count sends nothing, so calculateMaxClickCount() can be called after every edit
    // without stirring up its listeners.
    if (count == m_maxClickCount)
        return;
    willChangeValueForKey(QStringLiteral("maxClickCount"));
    m_maxClickCount = count;
    didChangeValueForKey(QStringLiteral("maxClickCount"));
    TSNotificationCenter::defaultCenter().post(TSElementClickCountDidChange, static_cast<const TSDisplayElement*>(this));
    TSNotificationCenter::defaultCenter().post(underlineAction);
}

void TSTextElement::calculateMaxClickCount()
{
    // Counting also rebuilds m_clickRanges for types 1 and 2. Type 0 sets the count to 0 but
    // leaves the ranges in place, and an unknown type changes nothing.
    switch (m_revealType) {
    case 2:
        setMaxClickCount(processAllUnderlines());
        break;
    case 1:
        setMaxClickCount(processAllBullets());
        break;
    case 0:
        setMaxClickCount(0);
        break;
    default:
        break;
    }
}

quint64 TSTextElement::processAllBullets()
{
    const QString& text = m_textStorage.string();
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && TSIsWhitespaceOrNewline(text.at(first)))
        ++first;
    while (last > first && TSIsWhitespaceOrNewline(text.at(last - 1)))
        --last;
    // Blank lines at either end are not counted as bullets: "\nA\nB\n" is trimmed to "A\nB", which
    // makes two lines and a result of 1.
    const QString trimmed = text.mid(first, last - first);
    qsizetype lines = 1;
    for (QChar c : trimmed)
        if (TSIsNewlineCharacter(c))
            ++lines;
    const qsizetype n = text.size();
    m_clickRanges.clear();
    qsizetype end = n;
    // The ranges are gathered from the last line to the first. Each ends where the one after it
    // begins, so they cover the text without gaps and a line break belongs to the line it ends.
    // When no break is left, the rest back to index 0 is the final range.
    for (qsizetype k = 0; k < lines; ++k) {
        const qsizetype e = m_textStorage.lineBreakBeforeIndex(end, TSTextRange{0, n});
        if (e == 0) {
            if (end > 0)
                m_clickRanges.append(TSTextRange{0, end});
            break;
        }
        qsizetype start = e;
        while (start > 0 && !TSIsNewlineCharacter(text.at(start - 1)))
            --start;
        m_clickRanges.append(TSTextRange{start, end - start});
        end = start;
    }
    // updateDynamicElement() uses the index of a range as the number of its click, so the ranges
    // have to be put in text order.
    std::sort(m_clickRanges.begin(), m_clickRanges.end(),
              [](const TSTextRange& a, const TSTextRange& b) { return a.location < b.location; });
    // The first line shows without a click, so three lines need two clicks.
    return quint64(lines - 1);
}

quint64 TSTextElement::processAllUnderlines()
{
    if (m_revealType != 2)
        return 0;
    const TSAttributedString copy = m_textStorage;
    if (copy.isEmpty())
        return 0;
    m_clickRanges.clear();
    const QString& text = copy.string();
    const qsizetype n = text.size();
    auto underlineAt = [&](qsizetype i) {
        // Looking at the end of the text answers 0 instead of reading past it, which lets the
        // loops below test j without a check of their own.
        return i < n ? copy.attributesAtIndex(i).value(TA::underlineStyle).toInt() : 0;
    };
    quint64 count = 0;
    qsizetype i = 0;
    while (true) {
        const TSTextRange w = copy.doubleClickAtIndex(i);
        qsizetype j = qint32(w.end());
        int u = underlineAt(i);
        // The position may be a space before an underlined word. i moves to the next character
        // that is not whitespace, and j is kept at least one beyond it so that the walk goes
        // forward.
        if (u == 0) {
            while (i < n - 1 && TSIsWhitespaceOrNewline(text.at(i)))
                ++i;
            j = std::max(j, i + 1);
            u = underlineAt(i);
        }
        if (u > 0) {
            // An underline that runs on past the word stays in one range. "two words" underlined
            // right through, space included, takes one click; with the space left plain it takes
            // two.
            if (j < n && underlineAt(j) > 0)
                while (j < n && underlineAt(j) > 0)
                    ++j;
            m_clickRanges.append(TSTextRange{i, j - i});
            ++count;
        }
        // A step of less than one character would repeat the same position without end, so it ends
        // the walk, as reaching the end of the text does.
        if (j >= n || j - i < 1)
            break;
        i = j;
    }
    return count;
}

TSTextRange TSTextElement::clickRange(qint32 index) const
{
    if (index < 0 || index >= m_clickRanges.size())
        return TSTextRange{0, 0};
    return m_clickRanges[index];
}

void TSTextElement::resetBulletPoints()
{
    const qsizetype length = m_storedRevealText ? m_storedRevealText->length() : m_textStorage.length();
    // The stored copy and the text can differ in length; the shorter one limits what is hidden.
    const TSTextRange range{0, std::min(length, m_textStorage.length())};
    // Hidden text becomes transparent instead of being removed, so the lines keep their places and
    // the click ranges stay valid. Shadow, stroke and underline are taken off because they would
    // still show around invisible letters. m_storedRevealText is what brings them back.
    m_textStorage.addAttribute(TA::foregroundColor, QColor(0, 0, 0, 0), range);
    for (const QString& name : {TA::shadow, TA::strokeColor, TA::underlineStyle, TA::underlineColor})
        m_textStorage.removeAttribute(name, range);
}

void TSTextElement::resetUnderlineWords()
{
    if (m_textStorage.isEmpty())
        return;
    // Read before the loop, which makes words transparent and may start with the first one.
    const QVariant f = m_textStorage.attributesAtIndex(0).value(TA::foregroundColor);
    // Characters that reach below the baseline are exchanged for ones that do not, so nothing of
    // the hidden word touches the underline that stays visible: "jpg" becomes "lbb". The real
    // characters return with the range from m_storedRevealText.
    static const QHash<QChar, QChar> partners = {
        {u'g', u'b'}, {u'j', u'l'}, {u'p', u'b'}, {u'q', u'b'}, {u'y', u'x'}, {u'Q', u'T'}, {u'[', u'l'}, {u']', u'l'},
        {u';', u'l'}, {u',', u'l'}, {u'$', u'k'}, {u'(', u'l'}, {u')', u'l'}, {u'{', u'l'}, {u'}', u'l'}};
    for (const TSTextRange& r : m_clickRanges) {
        if (r.end() > m_textStorage.length())
            continue;
        const QVariant c = m_textStorage.attributesAtIndex(r.location).value(TA::underlineColor);
        QString chars = m_textStorage.string().mid(r.location, r.length);
        for (QChar& ch : chars)
            ch = partners.value(ch, ch);
        TSAttributedString blank = m_textStorage.attributedSubstring(r);
        // Same length: each character keeps its attributes.
        TSAttributedString replaced;
        blank.enumerateAttributes(blank.fullRange(), [&](const QVariantMap& a, TSTextRange sub, bool&) {
            replaced.appendString(chars.mid(sub.location, sub.length), a);
        });
        m_textStorage.replaceCharacters(r, replaced);
        m_textStorage.addAttribute(TA::foregroundColor, QColor(0, 0, 0, 0), r);
        m_textStorage.removeAttribute(TA::shadow, r);
        m_textStorage.removeAttribute(TA::strokeColor, r);
        // An underline without a colour of its own takes that of its text, which is now
        // transparent. It is therefore given one here: its own if it had one, else the text colour
        // of the first character, else black.
        m_textStorage.addAttribute(TA::underlineColor, isColor(c) ? c : isColor(f) ? f : QVariant(QColor(Qt::black)), r);
    }
}

void TSTextElement::setBulletStateIndex(qint64 index)
{
    m_originalText = m_textStorage.string();
    if (!m_storedRevealText)
        m_storedRevealText = m_textStorage;
    // Shows a single line and hides the others, while updateDynamicElement() shows the lines up to
    // an index. Hiding changes no characters, so processAllBullets() can find the lines in the
    // hidden text. An index out of range leaves the text hidden.
    resetBulletPoints();
    processAllBullets();
    if (index >= 0 && index < m_clickRanges.size() && m_clickRanges[index].length > 0) {
        const TSTextRange r = m_clickRanges[index];
        if (r.end() <= m_storedRevealText->length())
            m_textStorage.replaceCharacters(r, m_storedRevealText->attributedSubstring(r));
    }
}

void TSTextElement::recordUndoWithText(const TSAttributedString& text, const QString& actionName)
{
    TSUndoManager* undo = undoManager();
    // The text passed in is the state before the change, which the caller has already made.
    // undoSetText() registers the opposite step in its turn, and that gives the redo.
    TSModelUndo::registerUndo(undo, this, [text, actionName](TSTextElement& t) { t.undoSetText(text, actionName); });
    TSModelUndo::setActionName(undo, actionName);
    postFontChangeNotifications();
}

// Persistence.

QString TSTextElement::RTFData() const
{
    const QByteArray rtf = TSRTF::write(m_textStorage, m_margins.value_or(QVariantMap()));
    return QString::fromLatin1(rtf.toBase64());
}

QString TSTextElement::RTFString() const
{
    return QString::fromUtf8(TSRTF::write(m_textStorage, m_margins.value_or(QVariantMap())));
}

void TSTextElement::setRTFData(const QString& base64)
{
    const QByteArray decoded = QByteArray::fromBase64(base64.toLatin1());
    TSAttributedString storage;
    QVariantMap documentAttributes;
    // Data that cannot be read leaves the element with an empty text. An empty string does so
    // silently, other data with a warning.
    if (!TSRTF::read(decoded, &storage, &documentAttributes)) {
        if (!base64.isEmpty()) {
            qCWarning(lcText).noquote()
                << QStringLiteral("*** Error initializing text content from base64-encoded RTF data (decoded: %1; encoded: %2).")
                       .arg(QString::fromUtf8(decoded), base64);
        }
        m_textStorage = TSAttributedString();
        return;
    }
    // Assigned directly, so loading sends no "text" notification, registers no undo and leaves the
    // height alone; deserializeWithTSXMLNode() does the fit later. The count that follows goes by
    // m_revealType, so the type must be set before this call for it to be right.
    m_textStorage = storage;
    calculateMaxClickCount();
    // Margins from the RTF are merged into an element that already has some. A side that the
    // document does not name keeps its value.
    if (m_margins) {
        for (const QString& key : {TSTextDocumentAttribute::topMargin, TSTextDocumentAttribute::leftMargin,
                                   TSTextDocumentAttribute::rightMargin, TSTextDocumentAttribute::bottomMargin})
            if (documentAttributes.contains(key))
                m_margins->insert(key, documentAttributes.value(key));
    }
}

void TSTextElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    TSShapeElement::copyPropertiesFrom(other);
    // A source that is not a text element has passed on its shape properties by now and has
    // nothing more to give.
    const auto* source = dynamic_cast<const TSTextElement*>(&other);
    if (!source)
        return;
    m_textStorage = source->m_textStorage;
    m_margins = source->m_margins;
    m_verticalAlignment = source->m_verticalAlignment;
    m_adjustsHeightToFit = source->m_adjustsHeightToFit;
    m_useAllCaps = source->m_useAllCaps;
    m_revealType = source->m_revealType;
    m_clickRanges = source->m_clickRanges;
    // Comes last because it works from the text and the type just copied. For the reveal types 1
    // and 2 it builds the ranges anew.
    calculateMaxClickCount();
}

void TSTextElement::refactorUsingElement(const TSTextElement& templateElement)
{
    if (templateElement.m_textStorage.isEmpty() || m_textStorage.isEmpty())
        return;
    const QString name = TSModelUndo::localizedActionName("TS_APPLY_TEMPLATE");
    TSUndoManager* undo = undoManager();
    // The text and the property setters below register separate undo steps; the group lets a
    // single undo take them all back. Both early returns come before it opens, so it is closed on
    // every path.
    if (undo)
        undo->beginUndoGrouping();
    const TSAttributedString kept = m_textStorage;
    willChangeValueForKey(QStringLiteral("text"));
    const qsizetype n = m_textStorage.length();
    // The template's first character sets the style for the whole text, with its colours made
    // opaque.
    QVariantMap a = attributesWithOpaqueColors(templateElement.m_textStorage.attributesAtIndex(0));
    QFont f = TSTextAttributes::fontOf(a);
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    if (defaults.boolForKey(QStringLiteral("TSRefactorAdjustsFontSizeToFitContainer"))) {
        const QSizeF box = templateElement.bounds().size();
        // A manager of its own, so the zero padding set here does not reach the shared one and the
        // measuring ignores its caps setting.
        TSLayoutManager measure;
        measure.setLineFragmentPadding(0);
        measure.setContainerSize(QSizeF(box.width(), unboundedTextLength));
        auto heightWith = [&](const QVariantMap& attributes) {
            return measure.usedRect(TSAttributedString(m_textStorage.string(), attributes)).height();
        };
        double size = f.pointSizeF();
        QVariantMap trial = a;
        bool ran = false;
        // Sizes go down a point at a time, and stop at one point: a text
        // that cannot fit at any size keeps the smallest.
        while (heightWith(trial) > box.height() && size - 1 >= 1) {
            size -= 1;
            QFont smaller = f;
            smaller.setPointSizeF(size);
            trial.insert(TA::font, smaller);
            ran = true;
        }
        if (ran) {
            f = TSTextAttributes::fontOf(trial);
            a = trial;
        }
    }
    const bool preserve = defaults.boolForKey(QStringLiteral("TSRefactorShouldPreserveAttributes"));
    std::vector<std::pair<TSTextRange, QVariantMap>> runs;
    m_textStorage.enumerateAttributes(TSTextRange{0, n}, [&](const QVariantMap& r, TSTextRange range, bool&) {
        runs.emplace_back(range, r);
    });
    for (const auto& [range, r] : runs) {
        // Every run starts from the template's attributes. With preserve on it gets back its
        // underline, text colour and alignment, while the rest of the paragraph style stays the
        // template's. A superscript above 0 is kept as 2, whatever its level was.
        QVariantMap t = a;
        if (preserve) {
            if (r.value(TA::superscript).toInt() > 0)
                t.insert(TA::superscript, 2);
            if (r.contains(TA::underlineStyle))
                t.insert(TA::underlineStyle, r.value(TA::underlineStyle));
            if (r.contains(TA::foregroundColor))
                t.insert(TA::foregroundColor, r.value(TA::foregroundColor));
            if (r.contains(TA::paragraphStyle)) {
                TSParagraphStyle style = TSTextAttributes::paragraphStyleOf(t);
                style.alignment = TSTextAttributes::paragraphStyleOf(r).alignment;
                t.insert(TA::paragraphStyle, QVariant::fromValue(style));
            }
            // The template's font, perhaps made smaller above, is the base. Bold and italic from
            // the run are added but not removed, so a plain run under a bold template turns bold.
            QFont converted = f;
            const QFont original = TSTextAttributes::fontOf(r);
            if (original.bold())
                converted.setBold(true);
            if (original.italic())
                converted.setItalic(true);
            t.insert(TA::font, converted);
        }
        m_textStorage.setAttributes(t, range);
    }
    didChangeValueForKey(QStringLiteral("text"));
    recordUndoWithText(kept, name);

    setPersistent(templateElement.isPersistent());
    setDisplayDelay(templateElement.displayDelay());
    setLocked(templateElement.isLocked());
    setOpacity(templateElement.opacity());
    // Position and transitions are copied so that the two elements do not share an object and
    // later changes to one stay out of the other.
    setPosition(templateElement.position() ? templateElement.position()->copy() : nullptr);
    setRotation(templateElement.rotation());
    setBezelRadius(templateElement.bezelRadius());
    setDrawingShadow(templateElement.isDrawingShadow());
    setShadow(templateElement.shadow());
    setDrawingStroke(templateElement.isDrawingStroke());
    setStroke(templateElement.stroke());
    setDrawingFill(templateElement.isDrawingFill());
    setFillColor(templateElement.fillColor());
    setMargins(templateElement.m_margins);
    // Follows the new text and position, so if this switches the fit on, the height is measured
    // with the template's fonts at the template's width.
    setAdjustsHeightToFit(templateElement.m_adjustsHeightToFit);
    setUseAllCaps(templateElement.m_useAllCaps);
    setVerticalAlignment(templateElement.m_verticalAlignment);
    // A template without a reveal leaves the element's own reveal in place.
    if (templateElement.m_revealType != 0)
        setRevealType(templateElement.m_revealType);
    setTransitionInObject(templateElement.transitionInObject() ? templateElement.transitionInObject()->copy() : nullptr);
    setTransitionOutObject(templateElement.transitionOutObject() ? templateElement.transitionOutObject()->copy() : nullptr);
    setFromTemplate(false);
    if (undo) {
        undo->endUndoGrouping();
        // Named last, because the setters above each gave the action a name of their own.
        undo->setActionName(name);
    }
}

TSXMLElement TSTextElement::lwk2SlideXML() const
{
    TSXMLElement frame = TSShapeElement::lwk2SlideXML();
    QString data = RTFData();
    // The placeholder is a prompt for the editor and must not be exported as content, so an empty
    // text takes its place.
    if (m_textStorage.string().startsWith(placeholderText)) {
        // An empty text that carries the attributes at index 0: the
        // attributes stay on the (empty) paragraph's properties.
        TSAttributedString empty(QStringLiteral(""), m_textStorage.attributesAtIndex(0));
        QByteArray rtf = TSRTF::write(empty, m_margins.value_or(QVariantMap()));
        data = QString::fromLatin1(rtf.toBase64());
    }
    TSXMLElement richtext(QStringLiteral("richtext"), data);
    // This format numbers the alignments differently: 1 (top) becomes 0, 2 (bottom) stays 2, and 0
    // (centre) becomes 1, as do other values.
    const int mapped = m_verticalAlignment == 1 ? 0 : m_verticalAlignment == 2 ? 2 : 1;
    richtext.addAttribute(attributeWithName(QStringLiteral("vertical-alignment"), QString::number(mapped)));
    if (m_revealType != 0) {
        TSXMLElement reveal(QStringLiteral("text-reveal"));
        reveal.addAttribute(attributeWithName(QStringLiteral("reveal-type"), QString::number(m_revealType)));
        const QList<TSTextRange> ranges = m_revealType == 1 ? TSTextReveal::linesRanges(m_textStorage)
                                                            : TSTextReveal::underlinedRanges(m_textStorage);
        for (const TSTextRange& r : ranges)
            reveal.addChild(TSXMLElement(QStringLiteral("range"), r.toString()));
        frame.addChild(reveal);
    }
    frame.addChild(richtext);
    return frame;
}

TSXMLElement TSTextElement::tsXMLElement() const
{
    TSXMLElement element = TSShapeElement::tsXMLElement();
    // The stored name, not the text shown in its place.
    element.setAttribute(QStringLiteral("displayName"), TSXMLAttributeSafeString(storedDisplayName()));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("adjustsHeightToFit"), m_adjustsHeightToFit));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("useAllCaps"), m_useAllCaps));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("verticalAlignment"), m_verticalAlignment));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("revealType"), m_revealType));
    TSXMLElement rtf = TSXMLValue::valueElement(QVariant(RTFData()));
    // readTSXMLChild() goes by this name to pass the text on to setRTFData(), so the two strings
    // must stay the same.
    rtf.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("RTFData")));
    element.addChild(rtf);
    return element;
}

void TSTextElement::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    TSShapeElement::deserializeWithTSXMLNode(node);
    // The fit needs the text, the width and the alignment, so it waits until the whole node has
    // been read.
    if (m_adjustsHeightToFit)
        setHeightToMatchContents();
}

void TSTextElement::readTSXMLAttributes(const TSXMLElement& element)
{
    TSShapeElement::readTSXMLAttributes(element);
    // The members are set directly, as the public setters would register undo steps for a load.
    // The height and click count are not brought up to date here.
    m_adjustsHeightToFit = TSXMLBoolValue(TSXMLReading::attributeText(element, QStringLiteral("adjustsHeightToFit")));
    m_useAllCaps = TSXMLBoolValue(TSXMLReading::attributeText(element, QStringLiteral("useAllCaps")));
    m_verticalAlignment = TSXMLInt32Value(TSXMLReading::attributeText(element, QStringLiteral("verticalAlignment")));
    m_revealType = TSXMLInt32Value(TSXMLReading::attributeText(element, QStringLiteral("revealType")));
}

bool TSTextElement::readTSXMLChild(const QString& ivarName, const TSXMLElement& child)
{
    if (ivarName == QLatin1String("RTFData")) {
        setRTFData(TSXMLValue::stringWithTSXMLNode(child));
        return true;
    }
    return TSShapeElement::readTSXMLChild(ivarName, child);
}

std::shared_ptr<TSTextElement> TSTextElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSTextElement>(node);
}

TSXMLElement TSTextElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSTextElement"));
}

TSXMLElement TSTextElement::schemaTypeDefinitionForClass(const QString& className, const QString& baseClassName)
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = className;
    type.baseClassName = baseClassName;
    type.sequence = true;
    type.minOccurs = QStringLiteral("1");
    type.maxOccurs = QStringLiteral("4");
    type.childReferences = {QStringLiteral("NSString")};
    // These are the attributes that tsXMLElement() writes and readTSXMLAttributes() reads. A new
    // one needs an entry in all three places.
    type.attributes = {
        {QStringLiteral("adjustsHeightToFit"), QStringLiteral("xs:boolean"), true},
        {QStringLiteral("useAllCaps"), QStringLiteral("xs:boolean"), false},
        {QStringLiteral("verticalAlignment"), QStringLiteral("xs:byte"), true},
        {QStringLiteral("revealType"), QStringLiteral("xs:byte"), true},
    };
    return type.element();
}

TSXMLElement TSTextElement::tsXMLSchemaTypeDefinition()
{
    return schemaTypeDefinitionForClass(QStringLiteral("TSTextElement"), QStringLiteral("TSShapeElement"));
}

void TSTextElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSTextElement>(QStringLiteral("TSTextElement"));
}

bool TSTextElement::performTextOperation(const QString& name, const QVariantList& arguments)
{
    // The operations the slide sends by name; any other name is not one.
    if (name == QLatin1String("calculateMaxClickCount") && arguments.isEmpty()) {
        calculateMaxClickCount();
        return true;
    }
    if (name == QLatin1String("resetBulletPoints") && arguments.isEmpty()) {
        resetBulletPoints();
        return true;
    }
    if (name == QLatin1String("resetUnderlineWords") && arguments.isEmpty()) {
        resetUnderlineWords();
        return true;
    }
    if (name == QLatin1String("setBulletStateIndex:") && arguments.size() == 1) {
        setBulletStateIndex(arguments.first().toLongLong());
        return true;
    }
    return false;
}

// ---- in-place editing ----

QWidget* TSTextElement::newEditingViewWithSuperviewBounds(const QRectF& superviewBounds)
{
    // Editing starts from a single space in place of the placeholder, because an empty storage has
    // no character to carry the style. finalizeEditingView() turns a text left as that space back
    // into the placeholder.
    if (m_textStorage.string() == placeholderText || typeID() == -1) {
        const QVariantMap attributes = textAttributes().isEmpty() ? m_cachedTextAttributes : textAttributes();
        setTextStorage(TSAttributedString(QStringLiteral(" "), attributes));
    }
    QRectF frame = bounds();
    // The view covers the text and not the box, placed by the same rule as in drawText(), so that
    // the text does not jump when editing starts.
    if (!m_adjustsHeightToFit) {
        const QSizeF natural = naturalSize();
        frame = QRectF(QPointF(frame.x(), textTopForHeight(natural.height())), natural);
    }
    if (TSTextEditingView* previous = editingView())
        previous->release();
    m_editingView = TSTextEditingView::make(this, frame);
    // The view's holder on the canvas may delete it first. The pointer alone could not show that,
    // so the token, which expires with the view, is kept beside it. With no maker registered there
    // is no view, and the method returns null below.
    m_editingViewToken = m_editingView ? m_editingView->lifetimeToken() : std::weak_ptr<void>();
    if (!editingView())
        return nullptr;
    updateInsertionPointColorForTextView();
    editingView()->selectAll();
    // Equal minimum and maximum widths fix the width, while the height may grow to the bottom of
    // the superview: 600 high with the frame at 450 leaves 150. A frame that starts below the
    // bottom gives 0, not a negative size.
    editingView()->setMinMaxSize(QSizeF(frame.width(), 0),
                                 QSizeF(frame.width(), std::max(0.0, superviewBounds.height() - frame.y())));
    if (m_textStorage.isEmpty())
        editingView()->setTypingAttributes(m_cachedTextAttributes);
    return editingView()->widget();
}

void TSTextElement::finalizeEditingView(QWidget* view)
{
    TSTextEditingView* editing = editingView();
    // A widget that is not the current view's is ignored, so a late call for a replaced view does
    // not close its successor. A null widget ends whichever view is open.
    if (!editing || (view && editing->widget() != view))
        return;
    if (m_textStorage.isEmpty() || m_textStorage.string() == QLatin1String(" ")) {
        const QVariantMap attributes = textAttributes().isEmpty() ? m_cachedTextAttributes : textAttributes();
        setTextStorage(TSAttributedString(placeholderText, attributes));
    }
    // The element lets go of the view before releasing it, so nothing that runs during release()
    // can reach the ending view through this element.
    m_editingView = nullptr;
    m_editingViewToken.reset();
    editing->release();
    // Typing may have added or removed lines and underlined words, so the clicks are counted once
    // more at the end.
    calculateMaxClickCount();
}

void TSTextElement::repositionEditingView()
{
    if (!editingView())
        return;
    const QRectF b = bounds();
    const QSizeF natural = naturalSize();
    double y = b.y();
    const double free = b.height() - natural.height();
    if (free > 0 && m_verticalAlignment == 0)
        y += free * 0.5;
    else if (free > 0 && m_verticalAlignment == 2)
        y += free;
    const QRectF frame(QPointF(b.x(), y), natural);
    // An unchanged frame needs no work. After a real move the "text" change is announced although
    // the text is the same, which makes observers of it refresh at the new place.
    if (frame == editingView()->frame())
        return;
    editingView()->setFrame(frame);
    willChangeValueForKey(QStringLiteral("text"));
    didChangeValueForKey(QStringLiteral("text"));
}

QList<TSTextRange> TSTextElement::selectedRanges() const
{
    if (editingView())
        return editingView()->selectedRanges();
    // Without an open view the whole text counts as selected, so the font commands below need no
    // separate case for it.
    return {m_textStorage.fullRange()};
}

void TSTextElement::postFontChangeNotifications()
{
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSGraphicViewDidChangeFont"), this);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSGraphicViewDidChangeFontAttributes"), this);
}

void TSTextElement::textViewDidChangeTypingAttributes()
{
    postFontChangeNotifications();
}

void TSTextElement::textViewDidChangeSelection()
{
    postFontChangeNotifications();
    if (editingView())
        editingView()->setNeedsDisplay();
}

void TSTextElement::textViewDidChangeText()
{
    // The view has already changed the shared storage, so what remains is the same follow-up as
    // after editTextStorage().
    textStorageDidProcessEditing();
}

QColor TSTextElement::insertionPointColor() const
{
    QColor background;
    if (auto s = slide())
        background = s->dynamicBackgroundColor();
    QColor c = isDrawingFill() ? fillColor() : background;
    // The caret takes the inverse of what lies behind it: a background of (0.2, 0.4, 0.6) gives
    // (0.8, 0.6, 0.4). A colour with an alpha below 0.3 is treated as black, which gives a white
    // caret, and so does having no valid colour.
    if (!c.isValid())
        return Qt::white;
    c = c.toRgb();
    if (c.alphaF() < 0.3)
        c = QColor(Qt::black);
    return QColor::fromRgbF(1 - c.redF(), 1 - c.greenF(), 1 - c.blueF(), 1.0f);
}

void TSTextElement::updateInsertionPointColorForTextView()
{
    if (editingView())
        editingView()->setInsertionPointColor(insertionPointColor());
}

// ---- undo of text ----

void TSTextElement::undoSetText(const TSAttributedString& text, const QString& actionName)
{
    TSUndoManager* undo = undoManager();
    // The present text is saved before it is replaced and becomes the opposite step, so undo and
    // redo are this same method exchanging two texts.
    const TSAttributedString current = m_textStorage;
    TSModelUndo::registerUndo(undo, this, [current, actionName](TSTextElement& t) { t.undoSetText(current, actionName); });
    editTextStorage([&](TSAttributedString& storage) { storage = text; });
    TSModelUndo::setActionName(undo, actionName);
    postFontChangeNotifications();
}

void TSTextElement::recordFontChanged(const TSAttributedString& oldText)
{
    recordUndoWithText(oldText, TSModelUndo::localizedActionName("TS_FONT"));
}

void TSTextElement::addAttributes(const QVariantMap& attributes, const QString& actionName)
{
    if (m_textStorage.isEmpty())
        return;
    // The copy must be taken before the edit, since it is the state that the undo goes back to. An
    // empty text returned above, so no undo step is made that would change nothing.
    const TSAttributedString old = m_textStorage;
    editTextStorage([&](TSAttributedString& storage) { storage.addAttributes(attributes, storage.fullRange()); });
    recordUndoWithText(old, actionName);
}

void TSTextElement::removeAttributes(const QStringList& names, const QString& actionName)
{
    if (m_textStorage.isEmpty())
        return;
    const TSAttributedString old = m_textStorage;
    editTextStorage([&](TSAttributedString& storage) {
        for (const QString& name : names)
            storage.removeAttribute(name, storage.fullRange());
    });
    recordUndoWithText(old, actionName);
}

// ---- text commands ----

namespace {
QColor opaque(QColor c)
{
    c.setAlphaF(1.0f);
    return c;
}

// The font runs inside a range, gathered before any of them changes.
QList<std::pair<TSTextRange, QVariant>> fontRuns(const TSAttributedString& storage, TSTextRange range)
{
    QList<std::pair<TSTextRange, QVariant>> runs;
    // A selection can reach past the text, so both ends are limited. In a text of 10 characters
    // {8, 5} becomes {8, 2}, and {12, 3} becomes {10, 0}, which gives an empty list.
    const TSTextRange within{std::clamp<qsizetype>(range.location, 0, storage.length()),
                             std::clamp<qsizetype>(range.length, 0, storage.length() - std::clamp<qsizetype>(range.location, 0, storage.length()))};
    if (within.length == 0)
        return runs;
    storage.enumerateAttribute(TSTextAttributeName::font, within,
                               [&runs](const QVariant& value, TSTextRange r, bool&) { runs.append({r, value}); });
    return runs;
}
} // namespace

void TSTextElement::changeAttributes(const TSAttributeConverter& converter)
{
    if (m_textStorage.isEmpty())
        return;
    const TSAttributedString old = m_textStorage;
    editTextStorage([&](TSAttributedString& storage) {
        qsizetype index = 0;
        while (index < storage.length()) {
            TSTextRange range;
            // Goes from one longest stretch of equal attributes to the next. Converting attributes
            // does not change the number of characters, so the end of the range is still the right
            // place to go on.
            const QVariantMap attributes = storage.attributesAtIndexLongestEffectiveRange(index, &range, storage.fullRange());
            // An empty range would leave index where it is and loop without end.
            if (range.length <= 0)
                break;
            storage.setAttributes(converter.convertAttributes(attributes), range);
            index = range.end();
        }
    });
    recordUndoWithText(old, TSModelUndo::localizedActionName("TS_FONT_ATTRIBUTES"));
}

// With an open view the change goes to its selection, and the view makes the undo step; otherwise
// it covers the whole text and addAttributes() makes it. The expression is evaluated once, into d,
// and the do/while makes the macro a single statement. Arguments with commas need their own
// parentheses, as the calls below have.
#define TS_TEXT_COMMAND(attributesExpression, actionKey)                                           \
    do {                                                                                          \
        const QVariantMap d = (attributesExpression);                                              \
        if (editingView())                                                                        \
            editingView()->changeAttributes(TSAttributeConverter(d));                              \
        else                                                                                      \
            addAttributes(d, TSModelUndo::localizedActionName(actionKey));                         \
    } while (false)

void TSTextElement::changeFontColor(const QColor& color)
{
    // The underline is given the same colour, which replaces one it had of its own.
    TS_TEXT_COMMAND((QVariantMap{{TA::foregroundColor, opaque(color)}, {TA::underlineColor, opaque(color)}}),
                    "TS_FONT_COLOR");
}

void TSTextElement::changeTextStrokeColor(const QColor& color)
{
    TS_TEXT_COMMAND((QVariantMap{{TA::strokeColor, opaque(color)}}), "TS_STROKE_COLOR");
}

void TSTextElement::changeTextStrokeWidth(double width)
{
    // The sign of the argument does not matter: 3 and -3 are both stored as -3. tightBounds()
    // counts on the negative form when it makes room for the stroke.
    TS_TEXT_COMMAND((QVariantMap{{TA::strokeWidth, -std::fabs(width)}}), "TS_STROKE_WIDTH");
}

void TSTextElement::changeKerning(double kern)
{
    TS_TEXT_COMMAND((QVariantMap{{TA::kern, kern}}), "TS_KERNING");
}

void TSTextElement::underline()
{
    if (m_textStorage.isEmpty())
        return;
    // The first character decides for the whole change: if it is underlined the underline goes,
    // otherwise style 1 is set, even where other characters differ.
    const int style = m_textStorage.attributeAtIndex(TA::underlineStyle, 0).toInt();
    TS_TEXT_COMMAND((QVariantMap{{TA::underlineStyle, style == 0 ? 1 : 0}}), "TS_UNDERLINE");
}

void TSTextElement::changeTextShadow(const std::optional<TSTextShadow>& shadow)
{
    // With no view open, taking the shadow away removes the attribute. With one open, an invalid
    // value under the shadow key goes to the view's converter instead.
    if (!shadow && !editingView()) {
        removeAttributes({TA::shadow}, TSModelUndo::localizedActionName("TS_SHADOW"));
        return;
    }
    QVariant value;
    if (shadow) {
        TSTextShadow s = *shadow;
        s.color = opaque(s.color);
        value = QVariant::fromValue(s);
    }
    TS_TEXT_COMMAND((QVariantMap{{TA::shadow, value}}), "TS_SHADOW");
}

#undef TS_TEXT_COMMAND

void TSTextElement::changeLeading(float lineSpacing)
{
    // The map names just the line spacing. A whole paragraph style here would also carry one
    // alignment and one set of tab stops for the entire text.
    const TSAttributeConverter converter(
        {{TA::paragraphStyle, QVariantMap{{QStringLiteral("lineSpacing"), double(lineSpacing)}}}});
    if (editingView())
        editingView()->changeAttributes(converter);
    else
        changeAttributes(converter);
}

void TSTextElement::changeOutline(const QVariantMap& outline)
{
    QVariantMap d;
    if (outline.value(QStringLiteral("outlineEnabled")).toBool()) {
        const QVariant stored = outline.value(QStringLiteral("outlineColor"));
        QColor color = stored.value<QColor>();
        // The colour may arrive as a QColor or as archived bytes. Bytes that cannot be decoded and
        // invalid colours both end up black.
        if (stored.metaType().id() == QMetaType::QByteArray)
            color = TSKeyedUnarchiver::unarchivedColorFromData(stored.toByteArray()).value_or(QColor(Qt::black));
        if (!color.isValid())
            color = Qt::black;
        d.insert(TA::strokeColor, opaque(color));
        d.insert(TA::strokeWidth, double(-std::fabs(outline.value(QStringLiteral("outlineWidth")).toFloat())));
    } else {
        // Width 0 is enough to switch the outline off, since drawText() and tightBounds() take it
        // as no stroke. The stroke colour is left in the text.
        d.insert(TA::strokeWidth, 0.0);
    }
    addAttributes(d, TSModelUndo::localizedActionName("TS_STROKE"));
}

void TSTextElement::setFont(const QFont& font)
{
    addAttributes({{TA::font, font}}, TSModelUndo::localizedActionName("TS_FONT"));
}

void TSTextElement::setAttributes(const QVariantMap& attributes)
{
    addAttributes(attributes, TSModelUndo::localizedActionName("TS_FONT_ATTRIBUTES"));
}

void TSTextElement::changeFont(const std::function<QFont(const QFont&)>& convertFont)
{
    if (m_textStorage.isEmpty() || !convertFont)
        return;
    const TSAttributedString old = m_textStorage;
    editTextStorage([&](TSAttributedString& storage) {
        for (const auto& [range, value] : fontRuns(storage, storage.fullRange())) {
            // A run without a font is converted from the default font, so the whole text carries
            // one afterwards.
            const QFont font = value.isValid() ? value.value<QFont>() : TSTextAttributes::defaultFont();
            storage.addAttribute(TA::font, convertFont(font), range);
        }
    });
    recordFontChanged(old);
}

void TSTextElement::setTextAttributes(const QVariantMap& attributes)
{
    const QVariantMap opaqueAttributes = attributesWithOpaqueColors(attributes);
    const TSAttributedString old = m_textStorage;
    editTextStorage([&](TSAttributedString& storage) {
        // Attributes missing from the map are dropped, unlike in addAttributes(), which keeps
        // them. An empty text has nothing to set, but an open view still gets the typing
        // attributes below.
        if (!storage.isEmpty())
            storage.setAttributes(opaqueAttributes, storage.fullRange());
    });
    recordUndoWithText(old, TSModelUndo::localizedActionName("TS_FONT_ATTRIBUTES"));
    if (editingView())
        editingView()->setTypingAttributes(opaqueAttributes);
}

void TSTextElement::applyAlignment(TSTextAlignment alignment)
{
    if (m_textStorage.isEmpty())
        return;
    const TSAttributedString old = m_textStorage;
    editTextStorage([&](TSAttributedString& storage) {
        qsizetype index = 0;
        while (index < storage.length()) {
            TSTextRange range;
            const QVariantMap attributes = storage.attributesAtIndexLongestEffectiveRange(index, &range, storage.fullRange());
            if (range.length <= 0)
                break;
            // The style is read from each stretch and just its alignment is changed, so spacing
            // and tab stops that differ between paragraphs survive.
            TSParagraphStyle style = TSTextAttributes::paragraphStyleOf(attributes);
            style.alignment = alignment;
            storage.addAttribute(TA::paragraphStyle, QVariant::fromValue(style), range);
            index = range.end();
        }
    });
    recordUndoWithText(old, TSModelUndo::localizedActionName("TS_ALIGNMENT"));
}

void TSTextElement::changeFontSize(double size)
{
    if (m_textStorage.isEmpty())
        return;
    const TSAttributedString old = m_textStorage;
    bool changed = false;
    const QList<TSTextRange> ranges = selectedRanges();
    willChangeValueForKey(QStringLiteral("text"));
    for (const TSTextRange& selected : ranges) {
        for (const auto& [range, value] : fontRuns(m_textStorage, selected)) {
            // Runs without a font are left alone here, whereas convertFontsWithFunction() starts
            // them from the default font.
            if (!value.isValid())
                continue;
            QFont font = value.value<QFont>();
            if (int(font.pointSizeF()) == size)
                continue;
            font.setPointSizeF(size);
            m_textStorage.addAttribute(TA::font, font, range);
            changed = true;
        }
    }
    didChangeValueForKey(QStringLiteral("text"));
    // When no run needed the new size, the method ends without an undo step or a height fit. That
    // is why the storage is edited here directly and not through editTextStorage(), which would do
    // its follow-up regardless.
    if (!changed)
        return;
    textStorageDidProcessEditing();
    // The view keeps separate attributes for what is typed next. Without this the next character
    // would come out in the old size.
    if (editingView()) {
        QVariantMap typing = editingView()->typingAttributes();
        QFont font = TSTextAttributes::fontOf(typing);
        font.setPointSizeF(size);
        typing.insert(TA::font, font);
        editingView()->setTypingAttributes(typing);
    }
    recordFontChanged(old);
}

void TSTextElement::convertFontsToFamily(const QString& family)
{
    convertFontsWithFunction([family](const QFont& font) {
        QFont converted = font;
        converted.setFamily(family);
        return converted;
    });
}

void TSTextElement::convertFontsToFace(const QString& face)
{
    convertFontsWithFunction([face](const QFont& font) {
        QFont converted = font;
        converted.setStyleName(face);
        return converted;
    });
}

void TSTextElement::convertFontsWithFunction(const std::function<QFont(const QFont&)>& convert)
{
    if (m_textStorage.isEmpty() || !convert)
        return;
    const TSAttributedString old = m_textStorage;
    willChangeValueForKey(QStringLiteral("text"));
    // Covers the selection of an open view, or else the whole text. Unlike changeFontSize(), it
    // records an undo step even if the fonts come back unchanged.
    for (const TSTextRange& selected : selectedRanges()) {
        for (const auto& [range, value] : fontRuns(m_textStorage, selected)) {
            const QFont font = value.isValid() ? value.value<QFont>() : TSTextAttributes::defaultFont();
            m_textStorage.addAttribute(TA::font, convert(font), range);
        }
    }
    didChangeValueForKey(QStringLiteral("text"));
    textStorageDidProcessEditing();
    recordFontChanged(old);
}
