#pragma once

#include "TSAttributedString.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <limits>
#include <memory>
#include <vector>

class QPainter;
class QTextLayout;

// One laid-out line: its characters, the line fragment (container width,
// y down from the container's top) and the rectangle its text uses.
struct TSTextLineFragment {
    TSTextRange range;
    QRectF fragmentRect;
    QRectF usedRect;
    double baseline = 0; // y of the baseline
    int paragraph = 0;
    int lineInParagraph = 0;
};

// The parts of the text that one drawing pass paints.
enum TSTextDrawPart : unsigned {
    TSTextDrawShadows = 0x1,   // the shadows of runs that carry NSShadow
    TSTextDrawStrokes = 0x2,   // the outlines of runs with a stroke width
    TSTextDrawFills = 0x4,     // glyph fills, backgrounds and underlines
    TSTextDrawAll = 0x7,
};

// Text laid out in a container: the lines that fit, from the top.
class TSTextLayout {
public:
    ~TSTextLayout();
    TSTextLayout(const TSTextLayout&) = delete;
    TSTextLayout& operator=(const TSTextLayout&) = delete;

    // The rectangle the laid-out lines use (line fragment padding included).
    QRectF usedRect() const { return m_usedRect; }
    // The characters laid out in the container (glyphs are characters here).
    TSTextRange glyphRange() const { return m_glyphRange; }
    const std::vector<TSTextLineFragment>& lines() const { return m_lines; }
    QList<TSTextRange> lineRanges() const;
    const TSAttributedString& displayedString() const { return m_string; }

    // Draws the laid-out lines with the container's top-left corner at
    // origin. Stroke widths follow NSStrokeWidth: a positive width strokes
    // only, a negative one fills and strokes; the shadow of a run is cast by
    // its fill and outline, once, under every glyph of the pass.
    void draw(QPainter* painter, const QPointF& origin, unsigned parts = TSTextDrawAll) const;

    // The x of the caret before character index on its line.
    double xForIndex(qsizetype index) const;

private:
    friend class TSLayoutManager;
    TSTextLayout() = default;
    struct Paragraph {
        qsizetype start = 0;
        std::unique_ptr<QTextLayout> layout;
    };
    TSAttributedString m_string;
    std::vector<Paragraph> m_paragraphs;
    std::vector<TSTextLineFragment> m_lines;
    QRectF m_usedRect;
    TSTextRange m_glyphRange;
};

// Lays out attributed text in a container of a given size (one per thread:
// sharedLayoutManager()). Sizes are points at 72 per inch, one point per
// pixel of an engine texture. Lines wrap at word boundaries inside the
// container width less the line fragment padding on both sides; a line that
// does not fit the container height ends the layout.
class TSLayoutManager {
public:
    TSLayoutManager();
    ~TSLayoutManager();

    // The calling thread's layout manager, made on first use.
    static TSLayoutManager& sharedLayoutManager();

    QSizeF containerSize() const { return m_containerSize; }
    void setContainerSize(const QSizeF& size) { m_containerSize = size; }
    double lineFragmentPadding() const { return m_lineFragmentPadding; }
    void setLineFragmentPadding(double padding) { m_lineFragmentPadding = padding; }

    // Text laid out and drawn in capitals; the stored text keeps its case.
    bool useAllCaps() const { return m_useAllCaps; }
    void setUseAllCaps(bool useAllCaps) { m_useAllCaps = useAllCaps; }
    // Only a flag here: layout is always done at once.
    bool backgroundLayoutEnabled() const { return m_backgroundLayout; }
    void setBackgroundLayoutEnabled(bool enabled) { m_backgroundLayout = enabled; }

    // The string as laid out (capitals when useAllCaps).
    TSAttributedString attributedString(const TSAttributedString& storage) const;

    std::unique_ptr<TSTextLayout> layout(const TSAttributedString& text) const;
    QRectF usedRect(const TSAttributedString& text) const { return layout(text)->usedRect(); }
    // The lines of the text, in order; none for an empty text, and no empty
    // line after a final line break.
    QList<TSTextRange> lineRanges(const TSAttributedString& text) const;
    // The last line's range, or with ignoreEmptyLines the last line that is
    // not empty; {NSNotFound, 0} when there is none.
    TSTextRange rangeOfLastLineIgnoringEmptyLines(const TSAttributedString& text, bool ignoreEmptyLines) const;
    static constexpr qsizetype notFound = std::numeric_limits<qsizetype>::max();

    // The height of one line of the font (ascent, descent and leading).
    static double defaultLineHeightForFont(const QFont& font);

private:
    QSizeF m_containerSize{10000000, 10000000};
    double m_lineFragmentPadding = 5;
    bool m_useAllCaps = false;
    bool m_backgroundLayout = false;
};

// A paragraph style with the given alignment: a copy of style, or of the
// default style.
TSParagraphStyle TSParagraphStyleWithAlignment(const TSParagraphStyle& style, TSTextAlignment alignment);
TSParagraphStyle TSDefaultParagraphStyleWithAlignment(TSTextAlignment alignment);

// The plain form of a string for a table row: every attribute removed, and
// superscript runs raised in the system font at half its size.
TSAttributedString TSAttributedStringForTableView(const TSAttributedString& string);

// Drawing helpers shared by the text drawing code.
namespace TSTextDrawing {
// Blurs an ARGB32 premultiplied image in place (three box passes, about a
// Gaussian of sigma radius / 2).
void blurImage(QImage& image, double radius);
} // namespace TSTextDrawing
