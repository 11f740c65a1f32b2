/*
 * Implements a cue that holds a delay in seconds and a loop flag, with undoable setters, a drawn
 * icon and XML reading and writing. Each public setter calls an underscore twin that registers the
 * inverse and stores the value, then names the undo action. The icon methods share one font and
 * one text, so the measured width and the drawn width agree. Reading XML goes through the public
 * setters, while writing takes the fields directly.
 */
#include "TSSlideTimerCue.h"

#include "TSImageNamed.h"
#include "TSLocalizedString.h"
#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

TSSlideTimerCue::TSSlideTimerCue()
{
    setDisplayName(TSLocalizedString(QStringLiteral("TS_GO_TO_NEXT")));
}

TSSlideTimerCue::~TSSlideTimerCue() = default;

void TSSlideTimerCue::registerKeys(TSKeyRegistrar<TSSlideTimerCue>& keys)
{
    // Both keys are bound to the public setters, so a value written by key is undoable and gets
    // the action name too.
    keys.key(QStringLiteral("duration"), &TSSlideTimerCue::duration, &TSSlideTimerCue::setDuration)
        .key(QStringLiteral("loopToBeginning"), &TSSlideTimerCue::loopToBeginning, &TSSlideTimerCue::setLoopToBeginning);
}

// Registers the inverse before overwriting the field, because the lambda must capture the old
// value. Undo calls this method again, which registers the opposite change and so makes redo work:
// going from 5 to 8, undo runs _setDuration(5), which in turn captures 8.
void TSSlideTimerCue::_setDuration(double seconds)
{
    TSModelUndo::registerUndo(undoManager(), this, [old = m_duration](TSSlideTimerCue& cue) { cue._setDuration(old); });
    m_duration = seconds;
}

void TSSlideTimerCue::setDuration(double seconds)
{
    _setDuration(seconds);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_GO_TO_NEXT"));
}

void TSSlideTimerCue::_setLoopToBeginning(bool loop)
{
    TSModelUndo::registerUndo(undoManager(), this,
                              [old = m_loopToBeginning](TSSlideTimerCue& cue) { cue._setLoopToBeginning(old); });
    m_loopToBeginning = loop;
}

void TSSlideTimerCue::setLoopToBeginning(bool loop)
{
    _setLoopToBeginning(loop);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_GO_TO_NEXT"));
}

QString TSSlideTimerCue::iconText() const
{
    // The precision .01 reads as 1, so 5 gives "5.0..." and 12.34 gives "12.3...".
    return QString::asprintf("%0.01f...", m_duration);
}

QFont TSSlideTimerCue::iconFont() const
{
    QFont font;
    font.setPointSizeF(9);
    font.setBold(true);
    return font;
}

QSizeF TSSlideTimerCue::iconSize() const
{
    // Measured with iconFont(), the font iconImage() paints with; a different font here would clip
    // the text or leave a gap.
    const double textWidth = QFontMetricsF(iconFont()).horizontalAdvance(iconText());
    // The 20 covers a gap of 2 and the count-down picture of 18: a text 30 wide without the loop
    // gives 50 by 18.
    return QSizeF(textWidth + 20 + (m_loopToBeginning ? 18 : 0), 18);
}

QImage TSSlideTimerCue::iconImage() const
{
    const QSizeF size = iconSize();
    // toSize() rounds the fractional text width to whole pixels. A new QImage has undefined
    // contents, so it must be filled before anything is painted on it.
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(iconFont());
    const double textWidth = metrics.horizontalAdvance(iconText());
    painter.setFont(iconFont());
    painter.setPen(Qt::white);
    // Centres the line in the 18 high icon: a font height of 14 puts the top at 2.
    painter.drawText(QRectF(0, (18 - metrics.height()) / 2, textWidth, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, iconText());
    const QImage countDown = TSImageNamed(QStringLiteral("CountDownTimer"));
    // A picture that can't be loaded leaves its space empty; the layout doesn't shift.
    if (!countDown.isNull())
        painter.drawImage(QRectF(textWidth + 2, 0, 18, 18), countDown);
    if (m_loopToBeginning) {
        const QRectF loopSquare(textWidth + 22, 0, 18, 18);
        QPainterPath square;
        square.addRoundedRect(loopSquare.adjusted(1, 1, -1, -1), 3, 3);
        painter.fillPath(square, Qt::white);
        const QImage loop = TSImageNamed(QStringLiteral("loop"));
        if (!loop.isNull())
            painter.drawImage(loopSquare.adjusted(2, 2, -2, -2), loop);
    }
    return image;
}

std::shared_ptr<TSCue> TSSlideTimerCue::copy() const
{
    // Only the two timer values are carried over; the display name is the one the constructor
    // sets.
    auto cue = std::make_shared<TSSlideTimerCue>();
    cue->setDuration(m_duration);
    cue->setLoopToBeginning(m_loopToBeginning);
    return cue;
}

TSXMLElement TSSlideTimerCue::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSCue::tsXMLElement();
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("loopToBeginning"), m_loopToBeginning));
    element.addAttribute(tsAttributeWithNameDoubleValue(QStringLiteral("duration"), m_duration));
    return element;
}

void TSSlideTimerCue::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using TSXMLReading::attributeText;
    // The base class reads its part first, then the attributes written by tsXMLElement() are
    // applied.
    TSCue::deserializeWithTSXMLNode(node);
    const TSXMLElement element = node.toElement();
    setLoopToBeginning(TSXMLBoolValue(attributeText(element, QStringLiteral("loopToBeginning"))));
    setDuration(TSXMLDoubleValue(attributeText(element, QStringLiteral("duration"))));
}

TSXMLElement TSSlideTimerCue::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSSlideTimerCue"));
}

TSXMLElement TSSlideTimerCue::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSSlideTimerCue");
    // The attribute names listed here must match those in tsXMLElement() and
    // deserializeWithTSXMLNode().
    type.baseClassName = QStringLiteral("TSCue");
    type.attributes = {{QStringLiteral("loopToBeginning"), QStringLiteral("xs:boolean"), true},
                       {QStringLiteral("duration"), QStringLiteral("xs:float"), true}};
    return type.element();
}

void TSSlideTimerCue::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSSlideTimerCue>(QStringLiteral("TSSlideTimerCue"));
}
