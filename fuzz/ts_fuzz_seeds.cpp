// Writes the seeds of the RTF, keyed-archive and RossTalk targets with the
// program's own writers:  ts_fuzz_seeds <fuzz/corpus>
// (The font records' seeds are records of the engine's generated archive.)

#include "TSApplicationCommands.h"
#include "TSFuzzCoding.h"
#include "TSProtocolParserRossTalk.h"
#include "TSRTF.h"
#include "TSTextAttributes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

bool put(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QVariantMap base(double size)
{
    using namespace TSTextAttributeName;
    QVariantMap a;
    a.insert(font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), size));
    a.insert(foregroundColor, QColor(Qt::white));
    a.insert(paragraphStyle, QVariant::fromValue(TSParagraphStyle()));
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ts_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    using namespace TSTextAttributeName;
    {
        const QString folder = corpus + QStringLiteral("/fuzz_rtf");
        TSAttributedString plain(QStringLiteral("HOME 12"), base(32));
        ok &= put(folder, QStringLiteral("plain.rtf"), TSRTF::write(plain));

        QVariantMap styled = base(24);
        QFont bold = TSTextAttributes::fontOf(styled);
        bold.setBold(true);
        bold.setItalic(true);
        styled[font] = bold;
        styled[foregroundColor] = QColor(10, 200, 30, 128);
        styled[backgroundColor] = QColor(Qt::blue);
        styled[underlineStyle] = int(TSUnderlineStyleDouble);
        styled[underlineColor] = QColor(Qt::red);
        styled[kern] = 2.5;
        styled[superscript] = 1;
        styled[strokeWidth] = -3.0;
        styled[strokeColor] = QColor(Qt::black);
        TSTextShadow shadow;
        shadow.offset = QSizeF(4, -4);
        shadow.blurRadius = 5;
        shadow.color = QColor::fromRgbF(0, 0, 0, 0.5f);
        styled[TSTextAttributeName::shadow] = QVariant::fromValue(shadow);
        TSParagraphStyle paragraph;
        paragraph.alignment = TSTextAlignment::Justified;
        paragraph.minimumLineHeight = 40;
        paragraph.maximumLineHeight = 60;
        styled[paragraphStyle] = QVariant::fromValue(paragraph);
        TSAttributedString mixed(QStringLiteral("Guests "), base(32));
        mixed.appendString(QStringLiteral("3 \u00e9\u2014{x}\\ \U0001F3C0"), styled);
        mixed.appendString(QStringLiteral(" end\nsecond line\tafter a tab"), base(18));
        ok &= put(folder, QStringLiteral("styled.rtf"), TSRTF::write(mixed));
        const QVariantMap margins{{TSTextDocumentAttribute::leftMargin, 12.0},
                                  {TSTextDocumentAttribute::topMargin, 8.0}};
        ok &= put(folder, QStringLiteral("margins.rtf"), TSRTF::write(plain, margins));
    }
    {
        const QString folder = corpus + QStringLiteral("/fuzz_keyed_unarchiver");
        TSFuzz::CodedThing thing;
        thing.name = QStringLiteral("root");
        thing.count = -42;
        thing.ratio = 0.25;
        thing.flag = true;
        thing.data = QByteArray("\x00\x01\xff", 3);
        thing.date = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        thing.colour = QColor(255, 128, 0, 200);
        thing.point = QPointF(1.5, -2);
        thing.size = QSizeF(1920, 1080);
        thing.rect = QRectF(0, 0, 64, 32);
        thing.value = QVariantMap{{QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), 3.0}},
                                  {QStringLiteral("$weird key"), true}};
        auto child = std::make_shared<TSFuzz::CodedThing>();
        child->name = QStringLiteral("child");
        child->colour = QColor(Qt::cyan);
        thing.child = child;
        auto refused = std::make_shared<TSFuzz::CodedThing>();
        refused->name = QStringLiteral("refused");
        thing.children = {child, refused};
        ok &= put(folder, QStringLiteral("object"), TSKeyedArchiver::archivedDataWithRootObject(thing));
        ok &= put(folder, QStringLiteral("value"),
                  TSKeyedArchiver::archivedDataWithRootObject(QVariant(QVariantList{QStringLiteral("a"), 2, false})));
        ok &= put(folder, QStringLiteral("colour"), TSKeyedArchiver::archivedDataWithRootObject(QVariant(QColor(Qt::red))));
    }
    {
        // Every command the program sends as a RossTalk controller, each
        // parameter at its first offered value (or 1).
        QByteArray lines;
        const QVariantMap commands = TSProtocolParserRossTalk::buildProtocolCommands();
        for (auto it = commands.cbegin(); it != commands.cend(); ++it) {
            QVariantMap command = it.value().toMap();
            QVariantList params = command.value(TSProtocolCommandKeyParams).toList();
            for (QVariant& entry : params) {
                QVariantMap param = entry.toMap();
                const QStringList offered = param.value(TSProtocolCommandKeyParamPossibleValues).toStringList();
                param.insert(TSProtocolCommandKeyParamValue, offered.isEmpty() ? QStringLiteral("1") : offered.first());
                entry = param;
            }
            command.insert(TSProtocolCommandKeyParams, params);
            if (const std::optional<QByteArray> line = TSProtocolParserRossTalk::lineForCommand(command))
                lines += *line;
        }
        ok &= !lines.isEmpty() && put(corpus + QStringLiteral("/fuzz_rosstalk"), QStringLiteral("controller_lines"), lines);
    }
    return ok ? 0 : 1;
}
