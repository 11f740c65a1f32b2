#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "TSXMLDocument.h"

class TSTimeFormatter;

// The kinds of control of a custom sport; the number is what the file keeps.
enum class CustomControlType : qint64 {
    number = 0,
    possession = 1,
    clock = 2,
    horn = 3,
};

// The kind of a stored number, or nothing outside 0 to 3.
std::optional<CustomControlType> CustomControlTypeFromRaw(qint64 raw);

// What one control description element holds, before any panel is made. A
// field the element does not give, or gives in a form that does not read, is
// nothing; only the fields of the kind read are taken.
struct CustomControlValues {
    std::optional<CustomControlType> controlType;
    std::optional<qint64> orientation;
    std::optional<qint64> min;
    std::optional<qint64> max;
    std::optional<qint64> initial;
    std::optional<QString> values;
    std::optional<double> fromTime;
    // A clock's stored format (the last one given).
    std::shared_ptr<TSTimeFormatter> format;
    std::optional<QString> title;
};

// What a controls file holds: its attributes that read, and each list whose
// items are all control descriptions.
struct CustomControlsValues {
    std::optional<qint64> numberOfTeams;
    std::optional<bool> isGrouped;
    std::optional<qint64> groupedBy;
    std::optional<QList<CustomControlValues>> teamControls;
    std::optional<QList<CustomControlValues>> auxilaryControls;
    std::optional<QList<CustomControlValues>> gameControls;
    // The names of the lists left out because they hold something that is
    // no control description, in file order.
    QStringList skippedLists;
};

// The custom sport's controls file, read into plain values and written from
// them; it makes no panel and needs no window system.
namespace CustomControlsFile {

inline const QString documentClassName = QStringLiteral("Tivora_Scoreboard.CustomControlsDocument");
inline const QString descriptionClassName = QStringLiteral("Tivora_Scoreboard.CustomControlDescription");

// The most teams a sport is shown and generated with, whatever the file says.
inline constexpr qint64 mostTeams = 48;

// The names of the file's attributes and lists, which are also the keys of
// the document and its descriptions.
namespace Key {
inline const QString teamControls = QStringLiteral("teamControls");
inline const QString auxilaryControls = QStringLiteral("auxilaryControls");
inline const QString gameControls = QStringLiteral("gameControls");
inline const QString numberOfTeams = QStringLiteral("numberOfTeams");
inline const QString isGrouped = QStringLiteral("isGrouped");
inline const QString groupedBy = QStringLiteral("groupedBy");
inline const QString controlType = QStringLiteral("controlType");
inline const QString orientation = QStringLiteral("orientation");
inline const QString min = QStringLiteral("min");
inline const QString max = QStringLiteral("max");
inline const QString initial = QStringLiteral("initial");
inline const QString values = QStringLiteral("values");
inline const QString fromTime = QStringLiteral("fromTime");
inline const QString title = QStringLiteral("title");
inline const QString format = QStringLiteral("format");
} // namespace Key

// A root the reader takes: named by the document's class (with or without
// its module). A root of another class (a score card, a playlist, a property
// list) is none, whatever attributes it carries.
bool isControlsRoot(const TSXMLElement& root);

// The file's bytes read; nothing, with the reason, when they are not XML or
// hold another kind of file. A document without a root element gives no
// values at all (the defaults stay).
std::optional<CustomControlsValues> read(const QByteArray& data, QString* reason = nullptr);
// A parsed file read; nothing, with the reason, when it holds another kind.
std::optional<CustomControlsValues> readDocument(const TSXMLDocument& document, QString* reason = nullptr);
// A root element read (its kind is not checked here).
CustomControlsValues readRoot(const TSXMLElement& root);
// The descriptions of an "array" element; nothing when an item is not a
// control description (by tsXMLClassName, else by its element name).
std::optional<QList<CustomControlValues>> readControls(const TSXMLElement& array);
// One description element. Without a readable controlType the fields of
// kind are read.
CustomControlValues readControl(const TSXMLElement& element, CustomControlType kind = CustomControlType::number);

// The element of a description: the fields of its kind, absent numbers as
// 0 and an absent start time as 1200 s.
TSXMLElement controlElement(const CustomControlValues& control);
// The root element of the file: teamControls and gameControls always,
// auxilaryControls only when not empty.
TSXMLElement documentElement(const CustomControlsValues& document);
// The file's bytes.
QByteArray data(const CustomControlsValues& document);

} // namespace CustomControlsFile
