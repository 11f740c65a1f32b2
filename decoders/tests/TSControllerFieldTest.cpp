// A controller's field as the score card stores it, for every make's way of
// writing it: zero-padded, right-justified, blank.
#include <gtest/gtest.h>

#include "TSControllerField.h"

TEST(ControllerField, NumbersAreStoredAsTheScreenShowsThemAndBlanksChangeNothing)
{
    const struct {
        const char* field;
        const char* number; // null: none
        const char* text;
    } rows[] = {
        {"03", "3", "03"},        // zero-padded (Daktronics)
        {" 5", "5", "5"},         // right-justified (serial consoles)
        {"  45  ", "45", "45"},
        {"00", "0", "00"},        // a jersey "00" stays a text
        {"+3", "3", "+3"},        // typed extra time
        {"-02", "-2", "-02"},
        {"-0", "0", "-0"},
        {"0145", "145", "0145"},
        {"OT", "OT", "OT"},       // not a number: kept trimmed
        {" 1st ", "1st", "1st"},
        {"12:34", "12:34", "12:34"},
        {"+", "+", "+"},
        {"", nullptr, nullptr},   // blank: the console leaves the field
        {"  ", nullptr, nullptr},
        {"\t\r\n", nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        const auto number = TSControllerField::number(QString::fromLatin1(row.field));
        const auto text = TSControllerField::text(QString::fromLatin1(row.field));
        EXPECT_EQ(number.value_or(QStringLiteral("<none>")).toStdString(), row.number ? row.number : "<none>");
        EXPECT_EQ(text.value_or(QStringLiteral("<none>")).toStdString(), row.text ? row.text : "<none>");
        EXPECT_EQ(TSControllerField::isBlank(QString::fromLatin1(row.field)), row.number == nullptr);
    }
    EXPECT_TRUE(TSControllerField::isBlank(QString(2, QChar(u'\0'))));
    EXPECT_EQ(TSControllerField::number(QStringLiteral("000000000000000000000000000000000007")), QStringLiteral("7"));
}

// A count field is its integer value, as the panel's number display reads
// it: a console that blanks a zero reads 0, and text after the digits goes.
TEST(ControllerField, CountsAreTheIntegerValueOfTheField)
{
    const struct {
        const char* field;
        const char* count;
    } rows[] = {
        {"03", "3"},   {" 5", "5"},   {"+3", "3"},     {"  45  ", "45"}, {"0145", "145"},
        {"00", "0"},   {"-02", "-2"}, {"-0", "0"},     {"", "0"},        {"  ", "0"},
        {"\t\r\n", "0"}, {"4a", "4"}, {"<1", "0"},     {"::", "0"},      {"OT", "0"},
        {"+", "0"},    {"12:34", "12"}, {" 7 8", "7"}, {"-", "0"},
        {"000000000000000000000000000000000007", "7"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(TSControllerField::count(QString::fromLatin1(row.field)).toStdString(), row.count);
    }
    EXPECT_EQ(TSControllerField::count(QString(2, QChar(u'\0'))), QStringLiteral("0"));
}
