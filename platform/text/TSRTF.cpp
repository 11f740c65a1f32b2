/*
 * Turns attributed text into an RTF byte string and parses RTF back into attributed text. Writing
 * goes paragraph by paragraph into a body buffer; the font and colour tables fill up as a side
 * effect, so the header is put together only once the body is complete. Reading is one pass over
 * the bytes with a stack of group states: control words change the top state, and characters go to
 * whichever destination that state names. Paragraph style is laid over a whole paragraph when it
 * ends, while character attributes are attached as text is appended. Both directions share units
 * (twips, half-points) and rely on the order in which control words are emitted.
 */
#include "TSRTF.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Lengths are stored as twentieths of a point, rounded to the nearest whole number: 0.5 pt gives
// 10, -18 pt gives -360. The reader divides by 20 to get back.
int twips(double points)
{
    return int(std::lround(points * 20.0));
}

QString fontFamilyName(const QFont& font)
{
    QString family = font.family();
    return family.isEmpty() ? QStringLiteral("Helvetica") : family;
}

// Used for shadow colours, whose alpha is written separately as \shado and so must not also end up
// in the colour table.
QColor opaque(const QColor& color)
{
    QColor c = color.toRgb();
    c.setAlphaF(1.0f);
    return c;
}

// Colour table entries: the RGB triple is written in 8 bits, the expanded
// table keeps full precision and alpha.
struct ColorTable {
    // Holds only real colours. The auto entry is not stored here, so colors[0] has index 1;
    // write() supplies the empty entry 0.
    QList<QColor> colors; // index 0 is "auto"
    // Returns the 1-based table index and adds the colour if it is new. Comparing at 16 bits per
    // channel with alpha means red and half-transparent red get separate entries.
    int indexOf(const QColor& color)
    {
        const QColor c = color.toRgb();
        for (qsizetype i = 0; i < colors.size(); ++i) {
            if (colors[i].rgba64() == c.rgba64())
                return int(i + 1);
        }
        colors.append(c);
        return int(colors.size());
    }
};

// Indexes count from 0 and are used directly as the N in \fN, so names must never be reordered or
// removed once the body has referred to them.
struct FontTable {
    QStringList names;
    int indexOf(const QString& name)
    {
        qsizetype i = names.indexOf(name);
        if (i < 0) {
            names.append(name);
            i = names.size() - 1;
        }
        return int(i);
    }
};

QByteArray escapeText(const QString& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        // These three characters are RTF syntax and would open a group, close one or start a
        // control word if written bare.
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            // A backslash before a raw newline is a paragraph break. U+2029 is written the same
            // way, so it reads back as a plain newline.
            out += char(c);
        } else if (c == '\n' || c == 0x2029) {
            out += "\\\n";
        } else if (c == '\r') {
            // CR LF counts as one break; without the extra step it would give two paragraphs.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += "\\\n";
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == 0x2028) {
            out += "\\line ";
        } else if (c < 0x20) {
            out += "\\uc0\\u" + QByteArray::number(int(c)) + ' ';
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // The parameter is a signed 16-bit number: U+20AC is written as 8364, but U+FFFD as
            // -3. The reader adds 65536 to negative values.
            out += "\\uc0\\u" + QByteArray::number(int(short(c))) + ' ';
        }
    }
    return out;
}

// Starts with \pard, which resets the paragraph state, so properties left at zero can simply be
// omitted without inheriting from the previous paragraph.
QByteArray paragraphProperties(const TSParagraphStyle& style)
{
    QByteArray out = "\\pard";
    for (double stop : style.tabStops)
        out += "\\tx" + QByteArray::number(twips(stop));
    out += "\\pardeftab" + QByteArray::number(twips(style.defaultTabInterval));
    if (style.firstLineHeadIndent != 0 || style.headIndent != 0) {
        out += "\\li" + QByteArray::number(twips(style.headIndent));
        // \fi is relative to \li. A head indent of 36 pt with a first line at 18 pt gives
        // \li720\fi-360.
        out += "\\fi" + QByteArray::number(twips(style.firstLineHeadIndent - style.headIndent));
    }
    if (style.tailIndent != 0)
        out += "\\ri" + QByteArray::number(twips(style.tailIndent));
    // With \slmult1 the value counts 240ths of a line, so a multiple of 1.2 is written as \sl288.
    if (style.lineHeightMultiple > 0)
        out += "\\sl" + QByteArray::number(int(std::lround(style.lineHeightMultiple * 240))) + "\\slmult1";
    // Has to come after \slmult1, because the reader sets the minimum height back to 0 when it
    // meets that word.
    if (style.minimumLineHeight > 0)
        out += "\\slminimum" + QByteArray::number(twips(style.minimumLineHeight));
    if (style.maximumLineHeight > 0)
        out += "\\slmaximum" + QByteArray::number(twips(style.maximumLineHeight));
    if (style.lineSpacing != 0)
        out += "\\slleading" + QByteArray::number(twips(style.lineSpacing));
    if (style.paragraphSpacingBefore != 0)
        out += "\\sb" + QByteArray::number(twips(style.paragraphSpacingBefore));
    if (style.paragraphSpacing != 0)
        out += "\\sa" + QByteArray::number(twips(style.paragraphSpacing));
    switch (style.alignment) {
    case TSTextAlignment::Left:
        out += "\\ql";
        break;
    case TSTextAlignment::Right:
        out += "\\qr";
        break;
    case TSTextAlignment::Center:
        out += "\\qc";
        break;
    case TSTextAlignment::Justified:
        out += "\\qj";
        break;
    case TSTextAlignment::Natural:
        // \ql comes first as the fallback for readers that do not know \qnatural; the later word
        // wins where it is known.
        out += "\\ql\\qnatural";
        break;
    }
    out += "\\partightenfactor0\n";
    return out;
}

// Runs follow each other in one group with no reset between them, so each run states its
// properties explicitly, including the ones that are off. Otherwise bold or a shadow would leak
// into the next run. Fonts and colours are registered in the tables on the way.
QByteArray characterProperties(const QVariantMap& a, FontTable& fonts, ColorTable& colors)
{
    using namespace TSTextAttributeName;
    QByteArray out;
    const QFont font = TSTextAttributes::fontOf(a);
    out += "\\f" + QByteArray::number(fonts.indexOf(fontFamilyName(font)));
    out += font.bold() ? "\\b" : "\\b0";
    out += font.italic() ? "\\i" : "\\i0";
    // Font size is in half-points: 12.5 pt becomes \fs25.
    out += "\\fs" + QByteArray::number(int(std::lround(font.pointSizeF() * 2)));
    out += ' ';
    // A missing attribute, or one that does not hold a QColor, maps to index 0, which is auto.
    auto colorIndex = [&](const QString& name) {
        const QVariant v = a.value(name);
        return v.metaType() == QMetaType::fromType<QColor>() ? colors.indexOf(v.value<QColor>()) : 0;
    };
    out += "\\cf" + QByteArray::number(colorIndex(foregroundColor));
    out += "\\cb" + QByteArray::number(colorIndex(backgroundColor));
    const int underline = a.value(underlineStyle).toInt();
    if (underline == TSUnderlineStyleDouble)
        out += "\\uldb";
    else if (underline != 0)
        out += "\\ul";
    else
        out += "\\ulnone";
    if (underline != 0)
        out += "\\ulc" + QByteArray::number(colorIndex(underlineColor));
    // Stroke width uses the same factor of 20 as lengths, so 3 becomes 60.
    if (a.contains(strokeWidth)) {
        out += "\\outl0\\strokewidth" + QByteArray::number(int(std::lround(a.value(strokeWidth).toDouble() * 20)));
        out += "\\strokec" + QByteArray::number(colorIndex(strokeColor));
    } else {
        out += "\\outl0\\strokewidth0";
    }
    const QVariant shadowValue = a.value(shadow);
    if (shadowValue.metaType() == QMetaType::fromType<TSTextShadow>()) {
        const TSTextShadow s = shadowValue.value<TSTextShadow>();
        // \shad must lead, since the reader resets offset, radius, opacity and colour when it sees
        // it. Opacity runs from 0 to 255, so an alpha of one third is written as \shado85.
        out += "\\shad\\shadx" + QByteArray::number(twips(s.offset.width())) + "\\shady"
            + QByteArray::number(twips(s.offset.height())) + "\\shadr" + QByteArray::number(twips(s.blurRadius))
            + "\\shado" + QByteArray::number(int(std::lround(s.color.alphaF() * 255))) + " \\shadc"
            + QByteArray::number(colors.indexOf(opaque(s.color)));
    } else {
        out += "\\shad0";
    }
    // An explicit kern of 0 still writes \kerning1 and reads back as an attribute, unlike a
    // missing kern, which writes \kerning0.
    if (a.contains(kern)) {
        const double k = a.value(kern).toDouble();
        // The same amount is given twice, in quarter points and in twips. A kern of 0.3 pt gives
        // \expnd1 and \expndtw6; the later, finer word is the one the reader keeps.
        out += "\\kerning1\\expnd" + QByteArray::number(int(std::lround(k * 4))) + "\\expndtw"
            + QByteArray::number(twips(k));
    } else {
        out += "\\kerning0\\expnd0\\expndtw0";
    }
    // Only the sign is kept, so a level of 2 reads back as 1.
    const int sup = a.value(superscript).toInt();
    out += sup > 0 ? "\\super" : sup < 0 ? "\\sub" : "\\nosupersub";
    // This space ends the last control word. Without it the first letters of the text would be
    // taken as part of the word's name.
    out += ' ';
    return out;
}

} // namespace

QByteArray TSRTF::write(const TSAttributedString& string, const QVariantMap& documentAttributes)
{
    FontTable fonts;
    ColorTable colors;
    QByteArray body;
    const QString& text = string.string();
    qsizetype start = 0;
    const qsizetype n = text.size();
    bool first = true;
    // One pass for each paragraph, with its terminator included. The first flag forces a single
    // pass for an empty string, so that its paragraph and font settings are still written.
    while (start < n || first) {
        qsizetype end = start;
        while (end < n && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r')
               && text.at(end).unicode() != 0x2029)
            ++end;
        if (end < n) {
            ++end;
            // Keeps CR LF together in one paragraph, in line with escapeText, which writes the
            // pair as one break.
            if (text.at(end - 1) == QLatin1Char('\r') && end < n && text.at(end) == QLatin1Char('\n'))
                ++end;
        }
        // The paragraph's style is taken from its first character. For an empty string the clamp
        // yields index 0.
        const QVariantMap paragraphAttributes = string.attributesAtIndex(std::min(start, std::max<qsizetype>(0, n - 1)));
        body += paragraphProperties(TSTextAttributes::paragraphStyleOf(paragraphAttributes));
        // With no characters there is no run to carry the font, so it is written here.
        if (n == 0) {
            body += characterProperties(paragraphAttributes, fonts, colors);
        }
        string.enumerateAttributes(TSTextRange{start, end - start}, [&](const QVariantMap& attributes, TSTextRange range, bool&) {
            body += characterProperties(attributes, fonts, colors);
            // The range counts from the start of the whole string, not of the paragraph, hence
            // mid() on the full text.
            body += escapeText(text.mid(range.location, range.length));
        });
        first = false;
        start = end;
        if (start >= n)
            break;
    }
    if (fonts.names.isEmpty())
        fonts.indexOf(QStringLiteral("Helvetica"));

    // Opens the document group, which the last brace of the function closes. The tables must come
    // before the body that refers to them by number.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0{\\fonttbl";
    for (qsizetype i = 0; i < fonts.names.size(); ++i) {
        QByteArray name = escapeText(fonts.names[i]);
        // A semicolon ends a font table entry, so one inside a name would cut it short.
        name.replace(';', ' ');
        out += "\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + name + ';';
    }
    // The semicolon right after \colortbl is the empty entry 0, auto. It makes the positions here
    // agree with the 1-based numbers from ColorTable::indexOf.
    out += "}\n{\\colortbl;";
    for (const QColor& c : colors.colors) {
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
            + QByteArray::number(c.blue()) + ';';
    }
    // Same order and same empty first entry as \colortbl, so one index addresses both tables. The
    // \* tells readers that do not know this table to skip it.
    out += "}\n{\\*\\expandedcolortbl;";
    for (const QColor& c : colors.colors) {
        // Components are scaled to 100000, so 0.5 becomes 50000.
        auto component = [](float value) { return QByteArray::number(int(std::lround(value * 100000.0))); };
        out += "\\csgenericrgb\\c" + component(c.redF()) + "\\c" + component(c.greenF()) + "\\c" + component(c.blueF());
        // Alpha is written only when it is below 1; the reader assumes 1 when the fourth component
        // is absent.
        if (c.alphaF() < 1.0f)
            out += "\\c" + component(c.alphaF());
        out += ';';
    }
    out += "}\n";
    struct Margin {
        const QString& key;
        const char* word;
    };
    const Margin margins[] = {{TSTextDocumentAttribute::leftMargin, "\\margl"},
                              {TSTextDocumentAttribute::rightMargin, "\\margr"},
                              {TSTextDocumentAttribute::topMargin, "\\margt"},
                              {TSTextDocumentAttribute::bottomMargin, "\\margb"}};
    bool anyMargin = false;
    for (const Margin& m : margins) {
        // Margins that were not given write nothing, which leaves the choice to the reading
        // program.
        if (documentAttributes.contains(m.key)) {
            out += m.word + QByteArray::number(twips(documentAttributes.value(m.key).toDouble()));
            anyMargin = true;
        }
    }
    if (anyMargin)
        out += '\n';
    out += body;
    out += "}";
    return out;
}

namespace {

const ushort cp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                               0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Bytes 0x80 to 0x9F go through the table, so 0x80 takes entry 0 and becomes U+20AC. Other bytes
// equal their code point: 0xE9 is U+00E9.
QChar fromCp1252(uchar c)
{
    if (c >= 0x80 && c < 0xA0)
        return QChar(cp1252High[c - 0x80]);
    return QChar(c);
}

// Says where characters go in the current group. Being part of GroupState, it is inherited by
// nested groups and ends with the group that set it.
enum class Destination { Text, FontTable, ColorTable, ExpandedColorTable, Skip };

// The defaults are what \plain restores. Colour fields are table indexes, where 0 or -1 means no
// colour; sizes and offsets are in points.
struct CharState {
    // No font chosen yet; -1 is not in the font map, so the lookup falls back to Helvetica.
    int font = -1;
    double size = 12;
    bool bold = false;
    bool italic = false;
    int foreground = 0;
    int background = 0;
    int underline = 0;
    int underlineColor = -1;
    std::optional<double> strokeWidth;
    int strokeColor = -1;
    bool shadow = false;
    double shadowX = 0, shadowY = 0, shadowRadius = 0;
    int shadowOpacity = 255;
    int shadowColor = 0;
    bool kerning = false;
    // Takes effect only while kerning is on, so \kerning0 hides the value without erasing it.
    std::optional<double> kern;
    int superscript = 0;
    int unicodeSkip = 1;
};

// Everything whose scope is a group. It is copied at an opening brace and dropped at the closing
// one, which undoes changes made inside.
struct GroupState {
    CharState chars;
    TSParagraphStyle paragraph;
    bool tabsReset = false;
    Destination destination = Destination::Text;
};

// Serves for one run only, because run() does not reset the members. Keeps a reference to the
// input, which must outlive the reader.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    bool run(TSAttributedString* string, QVariantMap* documentAttributes, QString* error)
    {
        qsizetype start = 0;
        while (start < m_data.size() && (m_data[start] == ' ' || m_data[start] == '\n' || m_data[start] == '\r'
                                         || m_data[start] == '\t'))
            ++start;
        // Nothing has been stored at this point, so a rejected input leaves the string and the
        // document attributes untouched.
        if (!m_data.mid(start, 5).startsWith("{\\rtf")) {
            if (error)
                *error = QStringLiteral("not an RTF document");
            return false;
        }
        m_pos = start;
        GroupState initial;
        // Tab stops come only from \tx words, so any that a newly made style holds are dropped.
        initial.paragraph.tabStops.clear();
        // This base state sits below the document group and is never popped, so state() stays
        // valid after the last brace.
        m_stack.push_back(initial);
        int depth = 0;
        bool closed = false;
        // Stops at the brace that closes the document group; bytes after it are ignored.
        while (m_pos < m_data.size() && !closed) {
            const char c = m_data[m_pos];
            if (c == '{') {
                ++m_pos;
                ++depth;
                GroupState next = m_stack.back();
                m_stack.push_back(next);
                // Lets the next token know that it opens the group, which decides whether an
                // unknown \* word starts a destination.
                m_groupStart = true;
                continue;
            }
            if (c == '}') {
                ++m_pos;
                // Must run before endGroup(), which would uncover the base state and give the last
                // paragraph the wrong style.
                if (depth == 1)
                    finishParagraph(); // with the document group's paragraph state
                endGroup();
                if (--depth == 0)
                    closed = true;
                continue;
            }
            const bool groupStart = m_groupStart;
            m_groupStart = false;
            if (c == '\\') {
                controlWord(groupStart);
                continue;
            }
            ++m_pos;
            // Raw line ends only wrap the file and are not text; a break needs \par or a backslash
            // before the line end.
            if (c == '\n' || c == '\r')
                continue;
            text(fromCp1252(uchar(c)));
        }
        if (depth != 0 && !closed) {
            // The error text is set here although run() goes on to return true, so callers have to
            // judge success by the return value.
            if (error)
                *error = QStringLiteral("unbalanced groups");
            // Keep what was read: a cut-off document still gives its text.
        }
        // Styles the last paragraph of a cut-off document. After a normal close it finds nothing
        // new and does nothing.
        finishParagraph();
        *string = m_result;
        if (documentAttributes)
            *documentAttributes = m_documentAttributes;
        return true;
    }

private:
    GroupState& state() { return m_stack.back(); }

    void endGroup()
    {
        // The state that comes back may differ from the one the cached attributes were built from.
        m_attributesValid = false;
        // Catches a font entry whose closing semicolon is missing.
        if (state().destination == Destination::FontTable && !m_fontName.isEmpty())
            commitFont();
        if (m_stack.size() > 1)
            m_stack.pop_back();
    }

    void commitFont()
    {
        QString name = m_fontName.trimmed();
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        // A name that appears before any \f has no index and is dropped. A repeated index replaces
        // the earlier name.
        if (m_fontIndex >= 0)
            m_fonts[m_fontIndex] = name.trimmed();
        m_fontName.clear();
    }

    void text(QChar c)
    {
        switch (state().destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (c == QLatin1Char(';')) {
                commitFont();
            } else {
                m_fontName += c;
            }
            return;
        case Destination::ColorTable:
            if (c == QLatin1Char(';')) {
                // An entry without components becomes an invalid colour. In ;\red255\green0\blue0;
                // the first semicolon stores that for entry 0 and the second stores red as entry
                // 1.
                m_colors.append(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_colorSet = false;
            }
            return;
        case Destination::ExpandedColorTable:
            if (c == QLatin1Char(';')) {
                // Three components are read as RGB and a fourth as alpha: \c100000\c0\c0\c50000 is
                // half-transparent red.
                if (m_components.size() >= 3) {
                    QColor color = QColor::fromRgbF(float(m_components[0] / 100000.0), float(m_components[1] / 100000.0),
                                                    float(m_components[2] / 100000.0),
                                                    m_components.size() >= 4 ? float(m_components[3] / 100000.0) : 1.0f);
                    m_expanded.append(color);
                } else if (m_components.size() >= 1 && m_gray) {
                    const float g = float(m_components[0] / 100000.0);
                    m_expanded.append(QColor::fromRgbF(g, g, g,
                                                       m_components.size() >= 2 ? float(m_components[1] / 100000.0) : 1.0f));
                } else {
                    // A placeholder keeps later entries lined up with \colortbl, and color() then
                    // falls back to the 8-bit value.
                    m_expanded.append(QColor());
                }
                m_components.clear();
                m_gray = false;
            }
            return;
        case Destination::Text:
            break;
        }
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        m_result.appendString(QString(c), attributes());
    }

    QColor color(int index) const
    {
        // Index 0 is "auto"; table entries start at 1 (after the empty first entry).
        if (index <= 0 || index >= m_colors.size())
            return QColor();
        // The expanded entry wins because it carries alpha and finer steps.
        if (index < m_expanded.size() && m_expanded[index].isValid())
            return m_expanded[index];
        return m_colors[index];
    }

    // Caches the map, as this is called for each character. Code that changes the character or
    // paragraph state has to clear m_attributesValid; opening a group need not, since the copied
    // state is equal.
    const QVariantMap& attributes()
    {
        if (!m_attributesValid) {
            m_attributes = makeAttributes();
            m_attributesValid = true;
        }
        return m_attributes;
    }

    QVariantMap makeAttributes() const
    {
        using namespace TSTextAttributeName;
        const CharState& s = m_stack.back().chars;
        QVariantMap a;
        QString family = m_fonts.value(s.font, QStringLiteral("Helvetica"));
        bool bold = s.bold;
        bool italic = s.italic;
        // PostScript names carry the traits ("Helvetica-BoldOblique").
        const qsizetype dash = family.lastIndexOf(QLatin1Char('-'));
        // Requiring a position above 0 keeps the family from becoming empty. Only the listed
        // suffixes are cut off, so a name ending in -Light stays whole.
        if (dash > 0) {
            const QString style = family.mid(dash + 1).toLower();
            static const QStringList styles = {QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("oblique"),
                                               QStringLiteral("bolditalic"), QStringLiteral("boldoblique"),
                                               QStringLiteral("regular"), QStringLiteral("roman")};
            if (styles.contains(style)) {
                // The name can add a trait but not remove one: Helvetica-Bold stays bold even
                // after \b0.
                bold = bold || style.contains(QLatin1String("bold"));
                italic = italic || style.contains(QLatin1String("italic")) || style.contains(QLatin1String("oblique"));
                family = family.left(dash);
            }
        }
        QFont font = TSTextAttributes::fontWithName(family, s.size);
        font.setBold(bold);
        font.setItalic(italic);
        a.insert(TSTextAttributeName::font, font);
        if (QColor c = color(s.foreground); c.isValid())
            a.insert(foregroundColor, c);
        if (QColor c = color(s.background); c.isValid())
            a.insert(backgroundColor, c);
        // Provisional: finishParagraph() sets the final style over the whole paragraph.
        a.insert(paragraphStyle, QVariant::fromValue(m_stack.back().paragraph));
        if (s.underline != 0) {
            a.insert(underlineStyle, s.underline);
            if (QColor c = color(s.underlineColor); c.isValid())
                a.insert(underlineColor, c);
        }
        if (s.strokeWidth && *s.strokeWidth != 0) {
            a.insert(strokeWidth, *s.strokeWidth);
            if (QColor c = color(s.strokeColor); c.isValid())
                a.insert(strokeColor, c);
        }
        if (s.shadow) {
            TSTextShadow shadow;
            shadow.offset = QSizeF(s.shadowX, s.shadowY);
            shadow.blurRadius = s.shadowRadius;
            QColor c = color(s.shadowColor);
            // Auto has no colour of its own, so the shadow becomes black. Its alpha then comes
            // from \shado, not from the colour table.
            if (!c.isValid())
                c = QColor(Qt::black);
            c.setAlphaF(float(std::clamp(s.shadowOpacity, 0, 255) / 255.0));
            shadow.color = c;
            // The qualified name is needed because the local variable shadow hides the attribute
            // key.
            a.insert(TSTextAttributeName::shadow, QVariant::fromValue(shadow));
        }
        if (s.kerning && s.kern)
            a.insert(kern, *s.kern);
        if (s.superscript != 0)
            a.insert(superscript, s.superscript);
        return a;
    }

    // Applies the style in force at the end of the paragraph to all of it, so a \qc in
    // mid-paragraph centres the text before it as well. Advancing m_paragraphStart makes a second
    // call harmless.
    void finishParagraph()
    {
        if (m_result.length() > m_paragraphStart) {
            m_result.addAttribute(TSTextAttributeName::paragraphStyle, QVariant::fromValue(state().paragraph),
                                  TSTextRange{m_paragraphStart, m_result.length() - m_paragraphStart});
        }
        m_paragraphStart = m_result.length();
    }

    void paragraphBreak()
    {
        if (state().destination != Destination::Text)
            return;
        m_result.appendString(QStringLiteral("\n"), attributes());
        finishParagraph();
    }

    void controlWord(bool groupStart)
    {
        ++m_pos; // backslash
        if (m_pos >= m_data.size())
            return;
        const char c = m_data[m_pos];
        // A backslash before a non-letter is a one-character symbol and takes no numeric
        // parameter, apart from the two hex digits after \'.
        if (!std::isalpha(uchar(c))) {
            ++m_pos;
            switch (c) {
            case '\\':
            case '{':
            case '}':
                text(QChar(c));
                break;
            case '\n':
            case '\r':
                paragraphBreak();
                break;
            case '~':
                text(QChar(0xA0));
                break;
            case '_':
                text(QChar(0x2011));
                break;
            case '*':
                m_ignorable = true;
                // run() has already cleared the flag for this token, so it is handed on to the
                // word that follows \*.
                m_groupStart = groupStart; // the destination word still opens the group
                break;
            case '\'': {
                // Both digits are consumed even if they are not valid hex, in which case no
                // character is added.
                const QByteArray hex = m_data.mid(m_pos, 2);
                m_pos += 2;
                bool ok = false;
                const int value = hex.toInt(&ok, 16);
                if (ok)
                    text(fromCp1252(uchar(value)));
                break;
            }
            default:
                break;
            }
            return;
        }
        qsizetype start = m_pos;
        while (m_pos < m_data.size() && std::isalpha(uchar(m_data[m_pos])))
            ++m_pos;
        const QByteArray word = m_data.mid(start, m_pos - start);
        // Left empty when no number follows, so that \b (on) can be told from \b0 (off). A lone
        // minus or a number too large for long reads as 0.
        std::optional<long> parameter;
        qsizetype numberStart = m_pos;
        if (m_pos < m_data.size() && (m_data[m_pos] == '-' || std::isdigit(uchar(m_data[m_pos])))) {
            ++m_pos;
            while (m_pos < m_data.size() && std::isdigit(uchar(m_data[m_pos])))
                ++m_pos;
            parameter = m_data.mid(numberStart, m_pos - numberStart).toLong();
        }
        // One space belongs to the control word as its delimiter; a second one is text.
        if (m_pos < m_data.size() && m_data[m_pos] == ' ')
            ++m_pos;
        const bool ignorable = m_ignorable;
        m_ignorable = false;
        handle(word, parameter, groupStart, ignorable);
    }

    void handle(const QByteArray& word, std::optional<long> p, bool groupStart, bool ignorable)
    {
        m_attributesValid = false;
        GroupState& g = state();
        CharState& s = g.chars;
        const long v = p.value_or(1);
        auto on = [&] { return !p || *p != 0; };

        // Destinations.
        if (word == "fonttbl") {
            g.destination = Destination::FontTable;
            return;
        }
        if (word == "colortbl") {
            g.destination = Destination::ColorTable;
            m_colors.clear();
            return;
        }
        // Tested before the \* rule below, which would otherwise skip this table, as it is written
        // with \*.
        if (word == "expandedcolortbl") {
            g.destination = Destination::ExpandedColorTable;
            m_expanded.clear();
            return;
        }
        static const QList<QByteArray> skipped = {"stylesheet", "info",   "pict",   "listtable", "listoverridetable",
                                                  "header",     "footer", "object", "filetbl",   "revtbl",
                                                  "generator",  "xmlnstbl", "themedata", "colorschememapping",
                                                  "latentstyles", "datastore", "rsidtbl", "mmathPr", "NeXTGraphic",
                                                  "field",      "fldinst"};
        // Known non-text destinations are skipped with or without \*. Other \* words are skipped
        // only if they open a group in the body. Skip lasts until that group closes and covers the
        // groups nested in it.
        if (skipped.contains(word) || (ignorable && groupStart && g.destination == Destination::Text)) {
            g.destination = Destination::Skip;
            return;
        }
        if (g.destination == Destination::Skip)
            return;
        if (g.destination == Destination::FontTable) {
            if (word == "f") {
                // A new \f also ends the previous entry if its semicolon was missing.
                if (!m_fontName.isEmpty())
                    commitFont();
                m_fontIndex = int(v);
            }
            return;
        }
        if (g.destination == Destination::ColorTable) {
            // Any component marks the entry as a colour, so \red0\green0\blue0 is black and not
            // auto.
            if (word == "red")
                m_red = int(v), m_colorSet = true;
            else if (word == "green")
                m_green = int(v), m_colorSet = true;
            else if (word == "blue")
                m_blue = int(v), m_colorSet = true;
            return;
        }
        if (g.destination == Destination::ExpandedColorTable) {
            if (word == "c")
                m_components.append(double(v));
            else if (word == "csgray" || word == "csgenericgray")
                m_gray = true;
            return;
        }

        // Document.
        if (word == "margl")
            m_documentAttributes.insert(TSTextDocumentAttribute::leftMargin, v / 20.0);
        else if (word == "margr")
            m_documentAttributes.insert(TSTextDocumentAttribute::rightMargin, v / 20.0);
        else if (word == "margt")
            m_documentAttributes.insert(TSTextDocumentAttribute::topMargin, v / 20.0);
        else if (word == "margb")
            m_documentAttributes.insert(TSTextDocumentAttribute::bottomMargin, v / 20.0);
        // Paragraph.
        else if (word == "par")
            paragraphBreak();
        else if (word == "line")
            text(QChar(0x2028));
        else if (word == "tab")
            text(QLatin1Char('\t'));
        else if (word == "pard") {
            // The default tab interval survives \pard, since \deftab may have set it once for the
            // whole document.
            const double deftab = g.paragraph.defaultTabInterval;
            g.paragraph = TSParagraphStyle();
            g.paragraph.tabStops.clear();
            g.paragraph.defaultTabInterval = deftab;
        } else if (word == "tx")
            g.paragraph.tabStops.append(v / 20.0);
        else if (word == "pardeftab" || word == "deftab")
            g.paragraph.defaultTabInterval = v / 20.0;
        else if (word == "ql")
            g.paragraph.alignment = TSTextAlignment::Left;
        else if (word == "qr")
            g.paragraph.alignment = TSTextAlignment::Right;
        else if (word == "qc")
            g.paragraph.alignment = TSTextAlignment::Center;
        else if (word == "qj")
            g.paragraph.alignment = TSTextAlignment::Justified;
        else if (word == "qnatural")
            g.paragraph.alignment = TSTextAlignment::Natural;
        else if (word == "li") {
            // Keeps the first line's offset from the head indent, so \li and \fi work in either
            // order: \fi-360\li720 also gives a head indent of 36 pt and a first line at 18 pt.
            const double first = g.paragraph.firstLineHeadIndent - g.paragraph.headIndent;
            g.paragraph.headIndent = v / 20.0;
            g.paragraph.firstLineHeadIndent = g.paragraph.headIndent + first;
        } else if (word == "fi")
            g.paragraph.firstLineHeadIndent = g.paragraph.headIndent + v / 20.0;
        else if (word == "ri")
            g.paragraph.tailIndent = v / 20.0;
        else if (word == "sl") {
            // Treated as a minimum height in twips until \slmult1 says otherwise; the raw value is
            // kept for that case.
            m_lineSpacingValue = v;
            m_slMult = false;
            if (v > 0)
                g.paragraph.minimumLineHeight = v / 20.0;
            g.paragraph.lineHeightMultiple = 0;
        } else if (word == "slmult") {
            // Reinterprets the preceding \sl: 288 first gave a minimum of 14.4 pt, which is
            // cleared in favour of a multiple of 1.2.
            if (v == 1 && m_lineSpacingValue > 0) {
                g.paragraph.minimumLineHeight = 0;
                g.paragraph.lineHeightMultiple = m_lineSpacingValue / 240.0;
            }
        } else if (word == "slminimum")
            g.paragraph.minimumLineHeight = v / 20.0;
        else if (word == "slmaximum")
            g.paragraph.maximumLineHeight = v / 20.0;
        else if (word == "slleading")
            g.paragraph.lineSpacing = v / 20.0;
        else if (word == "sa")
            g.paragraph.paragraphSpacing = v / 20.0;
        else if (word == "sb")
            g.paragraph.paragraphSpacingBefore = v / 20.0;
        // Characters.
        else if (word == "plain") {
            const int skip = s.unicodeSkip;
            s = CharState();
            s.unicodeSkip = skip;
        } else if (word == "f")
            s.font = int(v);
        else if (word == "fs")
            s.size = v / 2.0;
        else if (word == "b")
            s.bold = on();
        else if (word == "i")
            s.italic = on();
        else if (word == "cf")
            s.foreground = int(v);
        else if (word == "cb" || word == "highlight")
            s.background = int(v);
        else if (word == "ul")
            s.underline = on() ? TSUnderlineStyleSingle : 0;
        else if (word == "uldb")
            s.underline = on() ? TSUnderlineStyleDouble : 0;
        else if (word == "ulnone")
            s.underline = 0;
        else if (word == "ulc")
            s.underlineColor = int(v);
        else if (word == "strokewidth")
            s.strokeWidth = v / 20.0;
        else if (word == "strokec")
            s.strokeColor = int(v);
        else if (word == "shad") {
            s.shadow = on();
            // Starts from a clean shadow, so values of an earlier one do not carry over when words
            // are left out.
            if (s.shadow) {
                s.shadowX = s.shadowY = s.shadowRadius = 0;
                s.shadowOpacity = 255;
                s.shadowColor = 0;
            }
        } else if (word == "shadx")
            s.shadowX = v / 20.0;
        else if (word == "shady")
            s.shadowY = v / 20.0;
        else if (word == "shadr")
            s.shadowRadius = v / 20.0;
        else if (word == "shado")
            s.shadowOpacity = int(v);
        else if (word == "shadc")
            s.shadowColor = int(v);
        else if (word == "kerning")
            s.kerning = on();
        else if (word == "expndtw") {
            s.kern = v / 20.0;
            // Stays set for the rest of the document: once a twip value has been seen, the coarser
            // \expnd is ignored.
            m_haveTwips = true;
        } else if (word == "expnd") {
            if (!m_haveTwips)
                s.kern = v / 4.0;
        } else if (word == "super")
            s.superscript = 1;
        else if (word == "sub")
            s.superscript = -1;
        else if (word == "nosupersub")
            s.superscript = 0;
        else if (word == "uc")
            s.unicodeSkip = int(std::max(0L, v));
        else if (word == "u") {
            long code = p.value_or(0);
            if (code < 0)
                code += 65536;
            text(QChar(ushort(code)));
            // Set after text(), or the character just decoded would be dropped as its own
            // fallback.
            m_skipChars = s.unicodeSkip;
        }
        (void)m_slMult;
    }

    // Not a copy, so the byte array passed to the constructor must stay alive and unchanged during
    // run().
    const QByteArray& m_data;
    qsizetype m_pos = 0;
    std::vector<GroupState> m_stack;
    bool m_groupStart = false;
    bool m_ignorable = false;
    int m_skipChars = 0;
    QHash<int, QString> m_fonts;
    int m_fontIndex = -1;
    QString m_fontName;
    // Shares its indexes with m_expanded, including the empty entry 0; color() picks between the
    // two.
    QList<QColor> m_colors;
    QList<QColor> m_expanded;
    QList<double> m_components;
    bool m_gray = false;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    long m_lineSpacingValue = 0;
    bool m_slMult = false;
    bool m_haveTwips = false;
    TSAttributedString m_result;
    // Start of the paragraph still being read; text from here on has only its provisional style.
    qsizetype m_paragraphStart = 0;
    QVariantMap m_documentAttributes;
    QVariantMap m_attributes;
    bool m_attributesValid = false;
};

} // namespace

bool TSRTF::read(const QByteArray& data, TSAttributedString* string, QVariantMap* documentAttributes, QString* error)
{
    TSTextAttributes::registerTypes();
    // Results are gathered in locals, so the caller's objects stay unchanged on failure. Each of
    // the three output pointers may be null.
    TSAttributedString result;
    QVariantMap attributes;
    Reader reader(data);
    if (!reader.run(&result, &attributes, error))
        return false;
    if (string)
        *string = result;
    if (documentAttributes)
        *documentAttributes = attributes;
    return true;
}
