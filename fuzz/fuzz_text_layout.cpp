// Text as it comes from another program's clipboard, through the layout and
// its drawing: the input's first bytes choose the container, the fonts and
// the attributes of a few runs, the rest is the text, read as UTF-8 or as
// UTF-16 (lone surrogates and every plane included). Laying out and drawing
// any text must neither crash nor lay out characters past the text's end.

#include "TSFuzzSupport.h"
#include "TSLayoutManager.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// The bytes of the input, taken from the front; zeros once they run out.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray rest() const
    {
        return QByteArray(reinterpret_cast<const char*>(m_data + m_at), qsizetype(m_size - std::min(m_at, m_size)));
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

const char* const kFamilies[] = {"Helvetica", "DejaVu Sans", "Liberation Serif", "DejaVu Sans Mono", "Noto Sans",
                                 "No Such Family"};

QVariantMap attributesFrom(Reader& in)
{
    using namespace TSTextAttributeName;
    const uint8_t kind = in.byte();
    const uint8_t size = in.byte();
    QFont f = TSTextAttributes::fontWithName(QString::fromLatin1(kFamilies[kind % std::size(kFamilies)]),
                                             1 + size % 160);
    f.setBold(kind & 0x08);
    f.setItalic(kind & 0x10);
    QVariantMap a{{font, f}, {foregroundColor, QColor(Qt::white)}};
    const uint8_t extras = in.byte();
    if (extras & 0x01)
        a.insert(strokeWidth, double(int8_t(in.byte())));
    if (extras & 0x02) {
        TSTextShadow cast;
        cast.blurRadius = in.byte() % 20;
        cast.color = Qt::black;
        a.insert(shadow, QVariant::fromValue(cast));
    }
    if (extras & 0x04)
        a.insert(underlineStyle, (extras & 0x08) ? int(TSUnderlineStyleDouble) : int(TSUnderlineStyleSingle));
    if (extras & 0x10)
        a.insert(kern, double(int8_t(in.byte())) / 4);
    if (extras & 0x20)
        a.insert(superscript, int(int8_t(in.byte())) % 3);
    if (extras & 0x40)
        a.insert(backgroundColor, QColor(Qt::blue));
    if (extras & 0x80) {
        TSParagraphStyle style;
        style.alignment = TSTextAlignment(in.byte() % 5);
        style.lineSpacing = in.byte() % 40;
        style.firstLineHeadIndent = in.byte() % 100;
        a.insert(paragraphStyle, QVariant::fromValue(style));
    }
    return a;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(TSFuzz::quietMessages);
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    const uint8_t shape = in.byte();
    const double width = 1 + in.byte() * 4;
    const double height = 1 + in.byte() * 4;
    const int runs = 1 + shape % 4;
    QList<QVariantMap> attributes;
    for (int i = 0; i < runs; ++i)
        attributes.append(attributesFrom(in));
    // A long paste's worth; longer texts only take longer to lay out.
    const QByteArray bytes = in.rest().left(8192);
    const QString text = (shape & 0x10)
        ? QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2)
        : QString::fromUtf8(bytes);
    TSAttributedString string(text, attributes.first());
    for (int i = 1; i < runs && !text.isEmpty(); ++i) {
        const qsizetype from = text.size() * i / runs;
        string.setAttributes(attributes.at(i), TSTextRange{from, text.size() - from});
    }

    TSLayoutManager manager;
    manager.setContainerSize(QSizeF(width, height));
    manager.setUseAllCaps(shape & 0x20);
    const std::unique_ptr<TSTextLayout> layout = manager.layout(manager.attributedString(string));
    TS_FUZZ_CHECK(layout->glyphRange().location >= 0);
    TS_FUZZ_CHECK(layout->glyphRange().end() <= manager.attributedString(string).length());
    for (const TSTextRange& line : layout->lineRanges())
        TS_FUZZ_CHECK(line.location >= 0 && line.end() <= manager.attributedString(string).length());
    QImage image(int(std::min(width, 256.0)), int(std::min(height, 256.0)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    layout->draw(&painter, QPointF(0, 0), (shape >> 6) == 0 ? unsigned(TSTextDrawAll) : unsigned(shape >> 6));
    // A second drawing, as the thumbnail and the editor draw the same text.
    layout->draw(&painter, QPointF(0, 0), TSTextDrawAll);
    return 0;
}
