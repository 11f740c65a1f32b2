#pragma once

#include "TSCoding.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

// One advertisement file flagged by the performance check: its pixel size
// and DPI against the output raster and the advertisement's target area.
class Asset : public TSCoding {
public:
    Asset() = default;
    // Loads the picture from path.
    Asset(const QString& name, const QString& path, qint64 dpi, const QSizeF& outputSize, const QSizeF& targetSize,
          const QSizeF& currentSize);

    QString name() const { return m_name; }
    QString path() const { return m_path; }
    QSizeF outputSize() const { return m_outputSize; }
    QSizeF targetSize() const { return m_targetSize; }
    QSizeF currentSize() const { return m_currentSize; }
    qint64 dpi() const { return m_dpi; }
    QImage image() const { return m_image; }

    static void registerCodingClass();
    QString classNameForCoder() const override { return QStringLiteral("Asset"); }
    // "name", "path", "outputSize", "targetSize", "currentSize", "dpi"; the
    // picture is not written.
    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    // False at the first missing or mistyped key.
    bool initWithCoder(TSKeyedUnarchiver& coder) override;

private:
    QString m_name = QStringLiteral("<name>");
    QString m_path = QStringLiteral("<path>");
    QSizeF m_outputSize{0, 0};
    QSizeF m_targetSize{0, 0};
    QSizeF m_currentSize{0, 0};
    qint64 m_dpi = 72;
    QImage m_image;
};
