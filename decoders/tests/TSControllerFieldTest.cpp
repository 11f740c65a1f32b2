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
