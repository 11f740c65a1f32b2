/*
 * Holds one checked advertisement file and moves its name, path, sizes and DPI to and from a keyed
 * archive. Encoding and decoding must use the same keys and value forms, and a decoded object has
 * no picture.
 */
#include "Asset.h"

#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"

// The picture is read from path at once; QImage stays null if the file cannot be loaded.
Asset::Asset(const QString& name, const QString& path, qint64 dpi, const QSizeF& outputSize, const QSizeF& targetSize,
             const QSizeF& currentSize)
    : m_name(name), m_path(path), m_outputSize(outputSize), m_targetSize(targetSize), m_currentSize(currentSize),
      m_dpi(dpi), m_image(path)
{
}

// The name must match classNameForCoder(), which identifies the class when archiving.
void Asset::registerCodingClass() { TSKeyedUnarchiver::registerClass<Asset>(QStringLiteral("Asset")); }

void Asset::encodeWithCoder(TSKeyedArchiver& coder) const
{
    coder.encodeString(m_name, QStringLiteral("name"));
    coder.encodeString(m_path, QStringLiteral("path"));
    coder.encodeSize(m_outputSize, QStringLiteral("outputSize"));
    coder.encodeSize(m_targetSize, QStringLiteral("targetSize"));
    coder.encodeSize(m_currentSize, QStringLiteral("currentSize"));
    coder.encodeInt(m_dpi, QStringLiteral("dpi"));
}

bool Asset::initWithCoder(TSKeyedUnarchiver& coder)
{
    auto text = [&](const QString& key, QString& out) {
        const QVariant value = coder.decodeObjectForKey(key);
        if (value.metaType().id() != QMetaType::QString)
            return false;
        out = value.toString();
        return true;
    };
    // Sizes are expected as text and parsed; text that does not parse counts as a failure.
    auto size = [&](const QString& key, QSizeF& out) {
        const QVariant value = coder.decodeObjectForKey(key);
        if (value.metaType().id() != QMetaType::QString)
            return false;
        const std::optional<QSizeF> parsed = TSKeyedUnarchiver::sizeFromText(value.toString());
        if (!parsed)
            return false;
        out = *parsed;
        return true;
    };
    // Stops at the first bad key, leaving the fields before it already overwritten, so an object
    // that returned false should be discarded.
    if (!text(QStringLiteral("name"), m_name) || !text(QStringLiteral("path"), m_path) ||
        !size(QStringLiteral("outputSize"), m_outputSize) || !size(QStringLiteral("targetSize"), m_targetSize) ||
        !size(QStringLiteral("currentSize"), m_currentSize))
        return false;
    const QVariant dpi = coder.decodeObjectForKey(QStringLiteral("dpi"));
    const int type = dpi.metaType().id();
    // Accepts the four integer types; a floating-point, boolean or text value is refused.
    if (type != QMetaType::LongLong && type != QMetaType::Int && type != QMetaType::ULongLong && type != QMetaType::UInt)
        return false;
    m_dpi = dpi.toLongLong();
    m_image = QImage();
    return true;
}
