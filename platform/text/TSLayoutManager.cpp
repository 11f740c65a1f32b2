#include "TSLayoutManager.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Layout happens on a 72 dpi device, so that a point is a pixel.
QPaintDevice* layoutDevice()
{
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

QFont layoutFont(const QVariantMap& attributes)
{
    QFont font = TSTextAttributes::fontOf(attributes);
    const double kern = attributes.value(TSTextAttributeName::kern).toDouble();
    if (kern != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return QFont(font, layoutDevice());
}

QTextCharFormat layoutFormat(const QVariantMap& attributes)
{
    QTextCharFormat format;
    format.setFont(layoutFont(attributes), QTextCharFormat::FontPropertiesAll);
    const int superscript = attributes.value(TSTextAttributeName::superscript).toInt();
    if (superscript > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (superscript < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return format;
}

Qt::Alignment qtAlignment(TSTextAlignment alignment)
{
    switch (alignment) {
    case TSTextAlignment::Right:
        return Qt::AlignRight;
    case TSTextAlignment::Center:
        return Qt::AlignHCenter;
    case TSTextAlignment::Justified:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

// Splits text into paragraphs: [start, end) without the terminator.
struct ParagraphSpan {
    qsizetype start;
    qsizetype end;
    qsizetype next; // after the terminator
};

std::vector<ParagraphSpan> paragraphs(const QString& text)
{
    std::vector<ParagraphSpan> spans;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const ushort c = text.at(i).unicode();
        if (c == '\n' || c == '\r' || c == 0x2029) {
            qsizetype next = i + 1;
            if (c == '\r' && next < n && text.at(next) == QLatin1Char('\n'))
                ++next;
            spans.push_back({start, i, next});
            start = next;
            i = next - 1;
        }
    }
    spans.push_back({start, n, n});
    return spans;
}

// Glyph outlines made once a thread, by font: loading one from the font
// file runs the font's hinting program each time, and a board's texts are
// drawn again at every change of a value. Keyed by the font asked for (its
// size, weight, stretch and the like) and the font the glyph came from (a
// fallback font for a character the first one lacks), told apart by its
// file's header table (which holds the whole file's checksum) and its face.
// The font's family name is not read: a glyph run of characters that no font
// has comes with a stand-in font that has none, and asking it for one
// crashes. A font without a header table (that stand-in, a font of another
// format) is not kept: its outlines are made each time.
class GlyphOutlines {
public:
    // The outlines of one font's glyphs, valid until the next call; null for
    // a font whose outlines are not kept.
    QHash<quint32, QPainterPath>* of(const QString& requested, const QRawFont& font)
    {
        if (!font.isValid())
            return nullptr;
        const QByteArray header = font.fontTable("head");
        if (header.isEmpty())
            return nullptr;
        // A bound on what a long run of ever new fonts and sizes keeps.
        if (m_count > kMaximum) {
            m_fonts.clear();
            m_count = 0;
        }
        QByteArray key = requested.toUtf8();
        key += '\x1f' + header + '\x1f' + font.styleName().toUtf8() + '\x1f' + QByteArray::number(font.pixelSize(), 'g', 17)
            + '\x1f' + QByteArray::number(font.weight()) + '\x1f' + QByteArray::number(int(font.style()));
        return &m_fonts[key];
    }
    void added() { ++m_count; }

private:
    static constexpr int kMaximum = 20000;
    QHash<QByteArray, QHash<quint32, QPainterPath>> m_fonts;
    int m_count = 0;
};

QPainterPath glyphPath(const QTextLine& line, qsizetype from, qsizetype length, const QPointF& offset, const QString& requested)
{
    thread_local GlyphOutlines outlines;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const QList<QGlyphRun> runs = line.glyphRuns(int(from), int(length));
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        QHash<quint32, QPainterPath>* glyphs = outlines.of(requested, font);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            QPainterPath glyph;
            if (glyphs) {
                auto it = glyphs->find(indexes[i]);
                if (it == glyphs->end()) {
                    it = glyphs->insert(indexes[i], font.pathForGlyph(indexes[i]));
                    outlines.added();
                }
                glyph = *it;
            } else if (font.isValid()) {
                glyph = font.pathForGlyph(indexes[i]);
            }
            glyph.translate(positions[i] + offset);
            path.addPath(glyph);
        }
    }
    return path;
}

} // namespace

TSTextLayout::~TSTextLayout() = default;

QList<TSTextRange> TSTextLayout::lineRanges() const
{
    QList<TSTextRange> ranges;
    for (const TSTextLineFragment& line : m_lines) {
        if (line.fragmentRect.isNull())
            break;
        ranges.append(line.range);
    }
    return ranges;
}

double TSTextLayout::xForIndex(qsizetype index) const
{
    for (const TSTextLineFragment& line : m_lines) {
        if (index >= line.range.location && index <= line.range.end()) {
            const Paragraph& p = m_paragraphs[line.paragraph];
            const QTextLine qline = p.layout->lineAt(line.lineInParagraph);
            return qline.cursorToX(int(std::min(index - p.start, qsizetype(p.layout->text().size()))));
        }
    }
    return 0;
}

void TSTextLayout::draw(QPainter* painter, const QPointF& origin, unsigned parts) const
{
    if (!painter || m_lines.empty())
        return;
    struct Piece {
        QPainterPath fill;
        QVariantMap attributes;
        QRectF background;
        QLineF underline;
        double underlineWidth = 0;
        double strokeWidth = 0; // in points, negative: fill too
    };
    std::vector<Piece> pieces;
    for (const TSTextLineFragment& fragment : m_lines) {
        const Paragraph& p = m_paragraphs[fragment.paragraph];
        const QTextLine line = p.layout->lineAt(fragment.lineInParagraph);
        m_string.enumerateAttributes(fragment.range, [&](const QVariantMap& attributes, TSTextRange range, bool&) {
            const qsizetype from = range.location - p.start;
            const qsizetype textLength = p.layout->text().size();
            const qsizetype to = std::min(from + range.length, textLength);
            if (to <= from)
                return;
            Piece piece;
            piece.attributes = attributes;
            const QFont font = layoutFont(attributes);
            piece.fill = glyphPath(line, from, to - from, origin, font.key());
            const double x1 = line.cursorToX(int(from)) + origin.x();
            const double x2 = line.cursorToX(int(to)) + origin.x();
            const QFontMetricsF metrics(font, layoutDevice());
            if (attributes.contains(TSTextAttributeName::backgroundColor))
                piece.background = QRectF(x1, fragment.fragmentRect.y() + origin.y(), x2 - x1, fragment.fragmentRect.height());
            const int underline = attributes.value(TSTextAttributeName::underlineStyle).toInt();
            if (underline != 0) {
                const double y = fragment.baseline + origin.y() + metrics.underlinePos();
                piece.underline = QLineF(x1, y, x2, y);
                piece.underlineWidth = std::max(1.0, metrics.lineWidth()) * (underline == TSUnderlineStyleDouble ? -1 : 1);
            }
            piece.strokeWidth = attributes.value(TSTextAttributeName::strokeWidth).toDouble() * font.pointSizeF() / 100.0;
            pieces.push_back(std::move(piece));
        });
    }

    auto strokeColorOf = [](const Piece& piece) {
        const QVariant value = piece.attributes.value(TSTextAttributeName::strokeColor);
        return value.metaType() == QMetaType::fromType<QColor>() ? value.value<QColor>()
                                                                  : TSTextAttributes::foregroundColorOf(piece.attributes);
    };
    auto outlineOf = [](const Piece& piece) {
        QPainterPathStroker stroker;
        stroker.setWidth(std::abs(piece.strokeWidth));
        stroker.setJoinStyle(Qt::MiterJoin);
        return stroker.createStroke(piece.fill);
    };
    auto underlinePath = [](const Piece& piece) {
        QPainterPath path;
        if (piece.underlineWidth == 0)
            return path;
        const double width = std::abs(piece.underlineWidth);
        path.addRect(QRectF(piece.underline.x1(), piece.underline.y1() - width / 2, piece.underline.dx(), width));
        if (piece.underlineWidth < 0)
            path.addRect(QRectF(piece.underline.x1(), piece.underline.y1() + width * 1.5, piece.underline.dx(), width));
        return path;
    };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (parts & TSTextDrawShadows) {
        for (const Piece& piece : pieces) {
            const QVariant value = piece.attributes.value(TSTextAttributeName::shadow);
            if (value.metaType() != QMetaType::fromType<TSTextShadow>())
                continue;
            const TSTextShadow shadow = value.value<TSTextShadow>();
            if (!shadow.color.isValid() || shadow.color.alpha() == 0)
                continue;
            QPainterPath shape = piece.fill;
            if (piece.strokeWidth != 0)
                shape = shape.united(outlineOf(piece));
            shape.addPath(underlinePath(piece));
            const QTransform transform = painter->combinedTransform();
            const QPainterPath deviceShape = transform.map(shape);
            const double margin = std::ceil(shadow.blurRadius * 1.5) + 2;
            const QRect area = deviceShape.boundingRect().adjusted(-margin, -margin, margin, margin).toAlignedRect();
            if (area.isEmpty() || area.width() > 16384 || area.height() > 16384)
                continue;
            QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            {
                QPainter layerPainter(&layer);
                layerPainter.setRenderHint(QPainter::Antialiasing, true);
                layerPainter.translate(-area.topLeft());
                layerPainter.fillPath(deviceShape, shadow.color);
            }
            TSTextDrawing::blurImage(layer, shadow.blurRadius);
            painter->save();
            painter->resetTransform();
            // Shadow offsets are in device space with y up, whatever the transform.
            painter->drawImage(QPointF(area.topLeft()) + QPointF(shadow.offset.width(), -shadow.offset.height()), layer);
            painter->restore();
        }
    }
    if (parts & TSTextDrawStrokes) {
        for (const Piece& piece : pieces) {
            if (piece.strokeWidth == 0)
                continue;
            painter->fillPath(outlineOf(piece), strokeColorOf(piece));
        }
    }
    if (parts & TSTextDrawFills) {
        for (const Piece& piece : pieces) {
            if (!piece.background.isNull()) {
                painter->fillRect(piece.background,
                                  piece.attributes.value(TSTextAttributeName::backgroundColor).value<QColor>());
            }
        }
        for (const Piece& piece : pieces) {
            // A positive stroke width draws the outline alone.
            if (piece.strokeWidth <= 0)
                painter->fillPath(piece.fill, TSTextAttributes::foregroundColorOf(piece.attributes));
            if (piece.underlineWidth != 0) {
                const QVariant color = piece.attributes.value(TSTextAttributeName::underlineColor);
                painter->fillPath(underlinePath(piece), color.metaType() == QMetaType::fromType<QColor>()
                                                            ? color.value<QColor>()
                                                            : TSTextAttributes::foregroundColorOf(piece.attributes));
            }
        }
    }
    painter->restore();
}

TSLayoutManager::TSLayoutManager() = default;
TSLayoutManager::~TSLayoutManager() = default;

TSLayoutManager& TSLayoutManager::sharedLayoutManager()
{
    thread_local TSLayoutManager manager;
    return manager;
}

TSAttributedString TSLayoutManager::attributedString(const TSAttributedString& storage) const
{
    if (!m_useAllCaps)
        return storage;
    // One replacement of the whole text: the capitals take the attributes of
    // the first character.
    TSAttributedString result = storage;
    result.replaceCharacters(result.fullRange(), storage.string().toUpper());
    return result;
}

QList<TSTextRange> TSLayoutManager::lineRanges(const TSAttributedString& text) const
{
    if (text.isEmpty())
        return {};
    QList<TSTextRange> ranges = layout(text)->lineRanges();
    while (!ranges.isEmpty() && ranges.last().location >= text.length())
        ranges.removeLast();
    return ranges;
}

TSTextRange TSLayoutManager::rangeOfLastLineIgnoringEmptyLines(const TSAttributedString& text, bool ignoreEmptyLines) const
{
    const QList<TSTextRange> lines = lineRanges(text);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (!ignoreEmptyLines || it->length > 0)
            return *it;
    return TSTextRange{notFound, 0};
}

TSParagraphStyle TSParagraphStyleWithAlignment(const TSParagraphStyle& style, TSTextAlignment alignment)
{
    TSParagraphStyle copy = style;
    copy.alignment = alignment;
    return copy;
}

TSParagraphStyle TSDefaultParagraphStyleWithAlignment(TSTextAlignment alignment)
{
    return TSParagraphStyleWithAlignment(TSParagraphStyle::defaultParagraphStyle(), alignment);
}

TSAttributedString TSAttributedStringForTableView(const TSAttributedString& string)
{
    TSAttributedString copy = string;
    QFont small;
    small.setPointSizeF(QFont().pointSizeF() / 2);
    string.enumerateAttributes(string.fullRange(), [&](const QVariantMap& attributes, TSTextRange range, bool&) {
        QVariantMap plain;
        if (attributes.contains(TSTextAttributeName::superscript)) {
            plain.insert(TSTextAttributeName::font, QVariant::fromValue(small));
            plain.insert(TSTextAttributeName::superscript, 2);
        }
        copy.setAttributes(plain, range);
    });
    return copy;
}

double TSLayoutManager::defaultLineHeightForFont(const QFont& font)
{
    // The height a laid-out line of this font takes, so that it agrees with
    // the layout (the text engine rounds hinted metrics per line).
    QTextLayout probe(QStringLiteral(" "), QFont(font, layoutDevice()), layoutDevice());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    double height = 0;
    if (line.isValid()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(1e6);
        height = line.height();
    }
    probe.endLayout();
    if (height > 0)
        return height;
    const QFontMetricsF metrics(QFont(font, layoutDevice()), layoutDevice());
    return metrics.ascent() + metrics.descent() + std::max(0.0, metrics.leading());
}

std::unique_ptr<TSTextLayout> TSLayoutManager::layout(const TSAttributedString& text) const
{
    std::unique_ptr<TSTextLayout> result(new TSTextLayout);
    result->m_string = attributedString(text);
    const TSAttributedString& string = result->m_string;
    const QString& chars = string.string();
    const double containerWidth = m_containerSize.width();
    const double containerHeight = m_containerSize.height();
    double y = 0;
    bool full = false;
    qsizetype laidOut = 0;
    QRectF used;
    const std::vector<ParagraphSpan> spans = paragraphs(chars);
    for (size_t pi = 0; pi < spans.size() && !full; ++pi) {
        const ParagraphSpan& span = spans[pi];
        // A last, empty paragraph after a terminator still takes a line (the
        // extra line fragment); an empty text has one line too.
        const qsizetype attributeIndex = span.end > span.start ? span.start : std::max<qsizetype>(0, span.start - 1);
        const QVariantMap paragraphAttributes = string.attributesAtIndex(attributeIndex);
        const TSParagraphStyle style = TSTextAttributes::paragraphStyleOf(paragraphAttributes);

        TSTextLayout::Paragraph paragraph;
        paragraph.start = span.start;
        paragraph.layout = std::make_unique<QTextLayout>(chars.mid(span.start, span.end - span.start),
                                                         layoutFont(paragraphAttributes), layoutDevice());
        QList<QTextLayout::FormatRange> formats;
        string.enumerateAttributes(TSTextRange{span.start, span.end - span.start},
                                   [&](const QVariantMap& attributes, TSTextRange range, bool&) {
                                       formats.append({int(range.location - span.start), int(range.length),
                                                       layoutFormat(attributes)});
                                   });
        paragraph.layout->setFormats(formats);
        QTextOption option(qtAlignment(style.alignment));
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTabStopDistance(style.defaultTabInterval > 0 ? style.defaultTabInterval : 36);
        QList<QTextOption::Tab> tabs;
        for (double stop : style.tabStops)
            tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
        option.setTabs(tabs);
        paragraph.layout->setTextOption(option);
        paragraph.layout->setCacheEnabled(true);

        if (pi > 0)
            y += style.paragraphSpacingBefore;
        paragraph.layout->beginLayout();
        int lineIndex = 0;
        while (true) {
            QTextLine line = paragraph.layout->createLine();
            if (!line.isValid())
                break;
            const double indent = lineIndex == 0 ? style.firstLineHeadIndent : style.headIndent;
            double width = containerWidth - 2 * m_lineFragmentPadding - indent;
            if (style.tailIndent > 0)
                width = style.tailIndent - indent;
            else
                width += style.tailIndent;
            line.setLeadingIncluded(true);
            line.setLineWidth(std::max(1.0, width));
            double height = line.height();
            if (style.lineHeightMultiple > 0)
                height *= style.lineHeightMultiple;
            if (style.minimumLineHeight > 0)
                height = std::max(height, style.minimumLineHeight);
            if (style.maximumLineHeight > 0)
                height = std::min(height, style.maximumLineHeight);
            if (y + height > containerHeight + 1e-6) {
                full = true;
                break;
            }
            // Extra height from a multiple or minimum goes above the text.
            const double above = height - line.height();
            line.setPosition(QPointF(m_lineFragmentPadding + indent, y + std::max(0.0, above)));
            TSTextLineFragment fragment;
            const qsizetype start = span.start + line.textStart();
            qsizetype end = start + line.textLength();
            const bool lastLine = line.textStart() + line.textLength() >= span.end - span.start;
            if (lastLine)
                end = span.next; // the terminator belongs to the paragraph's last line
            fragment.range = TSTextRange{start, end - start};
            fragment.fragmentRect = QRectF(0, y, containerWidth, height + style.lineSpacing);
            const QRectF natural = line.naturalTextRect();
            fragment.usedRect = QRectF(natural.x() - m_lineFragmentPadding, y,
                                       natural.width() + 2 * m_lineFragmentPadding, height + style.lineSpacing);
            fragment.baseline = line.y() + line.ascent();
            fragment.paragraph = int(result->m_paragraphs.size());
            fragment.lineInParagraph = lineIndex;
            used = used.isNull() ? fragment.usedRect : used.united(fragment.usedRect);
            if (used.width() == 0 && used.height() == 0)
                used = fragment.usedRect;
            result->m_lines.push_back(fragment);
            laidOut = end;
            y += height + style.lineSpacing;
            ++lineIndex;
        }
        paragraph.layout->endLayout();
        if (!full)
            y += style.paragraphSpacing;
        result->m_paragraphs.push_back(std::move(paragraph));
    }
    if (!result->m_lines.empty()) {
        // The used rectangle keeps the top at the first line.
        used.setTop(0);
    }
    result->m_usedRect = used;
    result->m_glyphRange = TSTextRange{0, std::min(laidOut, string.length())};
    return result;
}

void TSTextDrawing::blurImage(QImage& image, double radius)
{
    if (radius <= 0.5 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int box = std::max(1, int(std::lround(radius / 2.0 * 0.94)));
    const int w = image.width();
    const int h = image.height();
    std::vector<quint32> line(std::max(w, h));
    auto pass = [&](bool horizontal) {
        const int count = horizontal ? h : w;
        const int size = horizontal ? w : h;
        for (int c = 0; c < count; ++c) {
            auto pixel = [&](int i) -> quint32& {
                return horizontal ? reinterpret_cast<quint32*>(image.scanLine(c))[i]
                                  : reinterpret_cast<quint32*>(image.scanLine(i))[c];
            };
            for (int i = 0; i < size; ++i)
                line[i] = pixel(i);
            int sum[4] = {0, 0, 0, 0};
            const int window = 2 * box + 1;
            auto add = [&](int i, int sign) {
                if (i < 0 || i >= size)
                    return;
                const quint32 p = line[i];
                sum[0] += sign * int(p & 0xff);
                sum[1] += sign * int((p >> 8) & 0xff);
                sum[2] += sign * int((p >> 16) & 0xff);
                sum[3] += sign * int((p >> 24) & 0xff);
            };
            for (int i = -box; i < box; ++i)
                add(i, 1);
            for (int i = 0; i < size; ++i) {
                add(i + box, 1);
                pixel(i) = quint32(sum[0] / window) | (quint32(sum[1] / window) << 8) | (quint32(sum[2] / window) << 16)
                    | (quint32(sum[3] / window) << 24);
                add(i - box, -1);
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}
