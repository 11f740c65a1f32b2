/*
 * Holds five numbers, a rectangle and its z, and converts them to and from XML. Edits go through
 * the setters, so changes are announced key by key, whereas reading XML assigns the fields
 * directly. Writing produces one text of the form "{x y z width height}"; reading accepts that
 * text or, when it is empty, separate attributes of an element. The order of the numbers in the
 * writer and the reader must stay the same.
 */
#include "TSRect3D.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

#include <cmath>
#include <typeinfo>

TSRect3D::TSRect3D(double x, double y, double z, double width, double height)
    : m_x(x), m_y(y), m_z(z), m_width(width), m_height(height)
{
}

TSRect3D::TSRect3D(const QRectF& rect, double z)
    : m_x(rect.x()), m_y(rect.y()), m_z(z), m_width(rect.width()), m_height(rect.height())
{
}

// The last three keys have no setter because they are computed from the stored numbers. The
// dependsOn entries tie them to those numbers, so a new computed key needs its own entry. A change
// of z touches none of the three.
void TSRect3D::registerKeys(TSKeyRegistrar<TSRect3D>& keys)
{
    keys.key(QStringLiteral("x"), &TSRect3D::x, &TSRect3D::setX)
        .key(QStringLiteral("y"), &TSRect3D::y, &TSRect3D::setY)
        .key(QStringLiteral("z"), &TSRect3D::z, &TSRect3D::setZ)
        .key(QStringLiteral("width"), &TSRect3D::width, &TSRect3D::setWidth)
        .key(QStringLiteral("height"), &TSRect3D::height, &TSRect3D::setHeight)
        .key(QStringLiteral("origin"), &TSRect3D::origin)
        .key(QStringLiteral("size"), &TSRect3D::size)
        .key(QStringLiteral("rect"), &TSRect3D::rect)
        .dependsOn(QStringLiteral("origin"), {QStringLiteral("x"), QStringLiteral("y")})
        .dependsOn(QStringLiteral("size"), {QStringLiteral("width"), QStringLiteral("height")})
        .dependsOn(QStringLiteral("rect"),
                   {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"), QStringLiteral("height")});
}

std::shared_ptr<TSRect3D> TSRect3D::zeroRect3D() { return std::make_shared<TSRect3D>(); }

std::shared_ptr<TSRect3D> TSRect3D::rect3DWithCGRect(const QRectF& rect, double z)
{
    return std::make_shared<TSRect3D>(rect, z);
}

std::shared_ptr<TSRect3D> TSRect3D::rect3DWithX(double x, double y, double z, double width, double height)
{
    return std::make_shared<TSRect3D>(x, y, z, width, height);
}

void TSRect3D::getCGRect(QRectF* rect, double* z) const
{
    if (rect)
        *rect = this->rect();
    if (z)
        *z = m_z;
}

void TSRect3D::setUsingCGRect(const QRectF& rect, double z)
{
    // The values change one setter at a time, so anything that looks at the object between two
    // calls sees old and new numbers mixed.
    setX(rect.x());
    setY(rect.y());
    setWidth(rect.width());
    setHeight(rect.height());
    setZ(z);
}

void TSRect3D::resizeToSize(const QSizeF& newSize, const QSizeF& oldSize)
{
    // A zero old dimension has no scale factor; that direction stays.
    if (oldSize.width() != 0) {
        // Halving a width of 1920 to 960 gives sx = 0.5, so x 101 becomes 50.5 and is later cut to
        // 50.
        const double sx = newSize.width() / oldSize.width();
        setX(m_x * sx);
        setWidth(m_width * sx);
    }
    if (oldSize.height() != 0) {
        const double sy = newSize.height() / oldSize.height();
        setY(m_y * sy);
        setHeight(m_height * sy);
    }
    // Runs even if neither direction was scaled. Because fractions are lost, scaling down and up
    // again need not restore the numbers: 101 becomes 50, then 100.
    makeIntegral();
}

void TSRect3D::resizeToRect(const QRectF& newRect, const QRectF& oldRect)
{
    // A zero old dimension uses the factor 1, so in that direction the element just moves along
    // with the origin.
    const double sx = oldRect.width() != 0 ? newRect.width() / oldRect.width() : 1.0;
    const double sy = oldRect.height() != 0 ? newRect.height() / oldRect.height() : 1.0;
    // For example, with the old x 10 and width 100 and the new x 50 and width 200, an element at x
    // 20 goes to 50 + (20 - 10) * 2 = 70.
    setX(newRect.x() + (m_x - oldRect.x()) * sx);
    setY(newRect.y() + (m_y - oldRect.y()) * sy);
    setWidth(m_width * sx);
    setHeight(m_height * sy);
}

void TSRect3D::makeIntegral()
{
    // Truncation moves -1.5 to -1, where a floor would give -2.
    setX(std::trunc(m_x));
    setY(std::trunc(m_y));
    setWidth(std::trunc(m_width));
    setHeight(std::trunc(m_height));
}

void TSRect3D::copyPropertiesFrom(const TSRect3D& other)
{
    // Uses the setters, so a target that is being observed announces the changes.
    setX(other.m_x);
    setY(other.m_y);
    setZ(other.m_z);
    setWidth(other.m_width);
    setHeight(other.m_height);
}

void TSRect3D::duplicatePropertiesFrom(const TSRect3D& other) { copyPropertiesFrom(other); }

std::shared_ptr<TSRect3D> TSRect3D::copy() const
{
    // The result is a plain TSRect3D with the five numbers, even when called on a derived object.
    // A derived class has to override copyObject to keep its own type and state.
    auto rect = std::make_shared<TSRect3D>();
    rect->copyPropertiesFrom(*this);
    return rect;
}

std::shared_ptr<TSRect3D> TSRect3D::duplicate() const
{
    auto rect = std::make_shared<TSRect3D>();
    rect->duplicatePropertiesFrom(*this);
    return rect;
}

QString TSRect3D::description() const
{
    return QString::asprintf("<TSRect3D %p>: {x:%.2f y:%.2f z:%.2f} {w:%0.2f h:%0.2f}", static_cast<const void*>(this),
                             m_x, m_y, m_z, m_width, m_height);
}

QString TSRect3D::tsXMLStringValue() const
{
    // Each number to the nearest integer, halves to even (the C format's rounding).
    auto n = [](double v) { return TSXMLFormatFixed(v, 0); };
    // Fractions do not survive this form. The order must match the order of fields in
    // deserializeWithTSXMLNode.
    return QLatin1Char('{') + n(m_x) + QLatin1Char(' ') + n(m_y) + QLatin1Char(' ') + n(m_z) + QLatin1Char(' ')
        + n(m_width) + QLatin1Char(' ') + n(m_height) + QLatin1Char('}');
}

TSXMLElement TSRect3D::tsXMLElement() const { return TSXMLElement(tsXMLClassName(), tsXMLStringValue()); }

void TSRect3D::writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName, const QString& extraValue) const
{
    // The direct path below is right for exactly this class. A derived class may build a different
    // element, so it takes the general route. Keep the direct path in step with tsXMLElement,
    // which describes the same name and text.
    if (typeid(*this) != typeid(TSRect3D)) {
        TSXMLSerializing::writeTSXMLElement(writer, extraName, extraValue);
        return;
    }
    writer.startElement(tsXMLClassName());
    // Attributes belong in the start tag, so this has to come before the text.
    if (!extraName.isEmpty())
        writer.writeAttribute(extraName, extraValue);
    writer.writeText(tsXMLStringValue());
    writer.endElement();
}

namespace {

// Commas are accepted although the writer uses spaces. Tabs and line breaks are not skipped, so
// they make the next scan fail.
bool isSkipped(QChar c) { return c == u'{' || c == u' ' || c == u'}' || c == u','; }

// One number scan: skips the characters between numbers, then reads a float
// (or an integer); false when no number starts there.
bool scanNumber(const QString& text, int& i, bool integer, double& out)
{
    while (i < text.size() && isSkipped(text.at(i)))
        ++i;
    int j = i;
    // A sign is taken here but does not count as a digit, so a lone "-" is refused further down.
    if (j < text.size() && (text.at(j) == u'+' || text.at(j) == u'-'))
        ++j;
    const int digitsStart = j;
    while (j < text.size() && text.at(j).isDigit())
        ++j;
    bool digits = j > digitsStart;
    // Digits may be missing on one side of the point but not on both: "5." and ".5" are numbers,
    // "." is not.
    if (!integer && j < text.size() && text.at(j) == u'.') {
        int k = j + 1;
        while (k < text.size() && text.at(k).isDigit())
            ++k;
        digits = digits || k > j + 1;
        j = k;
        if (digits && j < text.size() && (text.at(j) == u'e' || text.at(j) == u'E')) {
            int e = j + 1;
            if (e < text.size() && (text.at(e) == u'+' || text.at(e) == u'-'))
                ++e;
            const int exponentStart = e;
            while (e < text.size() && text.at(e).isDigit())
                ++e;
            // The exponent is taken just when it has digits: "1.5e2" is read whole, while "1.5e"
            // gives 1.5 and leaves the "e" for the next scan.
            if (e > exponentStart)
                j = e;
        }
    } else if (!integer && digits && j < text.size() && (text.at(j) == u'e' || text.at(j) == u'E')) {
        int e = j + 1;
        if (e < text.size() && (text.at(e) == u'+' || text.at(e) == u'-'))
            ++e;
        const int exponentStart = e;
        while (e < text.size() && text.at(e).isDigit())
            ++e;
        if (e > exponentStart)
            j = e;
    }
    // On failure out is untouched, though i has already moved past the separators.
    if (!digits)
        return false;
    const QString number = text.mid(i, j - i);
    out = integer ? double(TSXMLInt32Value(number)) : double(TSXMLFloatValue(number));
    i = j;
    return true;
}

} // namespace

// Replaces all five numbers from an element or attribute node and throws TSXMLException for other
// kinds of node or for malformed text.
void TSRect3D::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    if (node.isNull() || (node.kind() != TSXMLNodeKind::Element && node.kind() != TSXMLNodeKind::Attribute))
        throw TSXMLException(QStringLiteral("Invalid Node Kind"), QStringLiteral("Unable to init %1 from node kind %2")
                                                                      .arg(tsXMLClassName())
                                                                      .arg(TSXMLReading::nodeKind(node)));
    // Reset first, so values from before the call never remain, even if parsing throws. Direct
    // assignment also means no change is announced.
    m_x = m_y = m_z = m_width = m_height = 0;
    const QString text = node.stringValue();
    // Text wins over attributes. Text made up of nothing but spaces is not empty, so it ends in
    // the exception below.
    if (!text.isEmpty()) {
        double values[5] = {0, 0, 0, 0, 0};
        int i = 0;
        for (int n = 0; n < 5; ++n) {
            // Index 2 is z, the one number scanned as an integer. Text after the fifth number is
            // ignored. With "{1 2 ?}" the call throws, leaving x 1, y 2 and the rest 0.
            if (!scanNumber(text, i, n == 2, values[n]))
                throw TSXMLException(QStringLiteral("Invalid String Format"),
                                     QStringLiteral("failed to parse CGRect from string: %1").arg(text));
            // Each number is stored as it is read.
            double* fields[5] = {&m_x, &m_y, &m_z, &m_width, &m_height};
            *fields[n] = values[n];
        }
        return;
    }
    // An attribute node with empty text has nothing more to read and leaves the rectangle at zero.
    if (node.kind() == TSXMLNodeKind::Element) {
        const TSXMLElement element = node.toElement();
        m_x = TSXMLDoubleValue(TSXMLReading::attributeText(element, QStringLiteral("x")));
        m_y = TSXMLDoubleValue(TSXMLReading::attributeText(element, QStringLiteral("y")));
        m_z = TSXMLDoubleValue(TSXMLReading::attributeText(element, QStringLiteral("z")));
        m_width = TSXMLFloatValue(TSXMLReading::attributeText(element, QStringLiteral("width")));
        m_height = TSXMLFloatValue(TSXMLReading::attributeText(element, QStringLiteral("height")));
    }
}

std::shared_ptr<TSRect3D> TSRect3D::initWithTSXMLNode(const TSXMLNode& node)
{
    // If parsing throws, the new object is released and the caller gets the exception.
    auto rect = std::make_shared<TSRect3D>();
    rect->deserializeWithTSXMLNode(node);
    return rect;
}

TSXMLElement TSRect3D::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSRect3D"));
}

TSXMLElement TSRect3D::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSRect3D");
    // Mixed content allows text beside the attributes, matching the two forms the reader accepts.
    type.mixed = true;
    // These names must stay equal to the attribute names read in deserializeWithTSXMLNode.
    for (const char* name : {"x", "y", "z", "width", "height"})
        type.attributes.append({QString::fromLatin1(name), QStringLiteral("xs:float"), false});
    type.attributes.append({TSXMLNames::ivarName, QStringLiteral("xs:string"), false});
    return type.element();
}

// The name has to equal tsXMLClassName, under which elements are written.
void TSRect3D::registerXMLClass() { TSXMLClassRegistry::registerModelClass<TSRect3D>(QStringLiteral("TSRect3D")); }
