// Minutes online and seconds since 1970 from the clock texts.
#include <gtest/gtest.h>

#include <string>

#include "logoff/clock_arithmetic.hpp"

namespace talvikc {
namespace {

TEST(SecondsSince1970, WorkedValues)
{
    struct Case {
        const char* date;
        const char* time;
        std::int32_t day_number;
        std::int32_t seconds;
    };
    const Case cases[] = {
        {"01-01-1970", "00:00:00", 719528, 0},
        {"01-15-1992", "12:34:56", 727577, 695478896},
        {"02-15-1992", "12:34:56", 727608, 698157296},
        {"03-01-1992", "00:00:00", 727623, 699408000},
        {"06-05-1993", "00:00:00", 728084, 739238400},
        {"02-29-2000", "23:59:59", 730544, 951868799},
        {"03-01-2000", "00:00:00", 730545, 951868800},
        {"01-19-2038", "03:14:07", 744383, 2147483647},
        {"01-19-2038", "03:14:08", 744383, -2147483647 - 1},
        // 2100 is no leap year: no correction in January, 47,541 days to March.
        {"03-01-2100", "00:00:00", 719528 + 47541, -187424896},
        {"02-28-2100", "00:00:00", 719528 + 47540, -187511296},
        // The last half second of a day reads 24:00:00: the next midnight.
        {"12-31-1999", "24:00:00", 730484, 946684800},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayNumber(std::stoi(c.date + 6), std::stoi(c.date), std::stoi(c.date + 3)), c.day_number)
            << c.date;
        EXPECT_EQ(SecondsSince1970(c.date, c.time), c.seconds) << c.date << " " << c.time;
    }
}

TEST(SecondsSince1970, EverySecondCounts)
{
    EXPECT_EQ(SecondsSince1970("01-01-1970", "12:34:56"), 45296);
}

TEST(MinuteOfDay, HourAndMinuteOfTheTimeText)
{
    EXPECT_EQ(MinuteOfDay("00:00:59"), 0);
    EXPECT_EQ(MinuteOfDay("20:30:00"), 1230);
    EXPECT_EQ(MinuteOfDay("23:59:59"), 1439);
    EXPECT_EQ(MinuteOfDay("24:00:00"), 1440);
}

TEST(MinutesOnline, CountsForwardAcrossMidnight)
{
    struct Case {
        std::int16_t minute_of_day, logon_minute, online;
    };
    const Case cases[] = {
        {1439, 0, 1439},
        {600, 600, 0},
        {1290, 1230, 60},
        {10, 1430, 20},      // 23:50 to 00:10
        {0, 1439, 1},        // 23:59 to 00:00
        {1440, 1430, 10},    // to the 24:00:00 reading
        {5, 1440, -1435},    // not a minute of the day: the plain difference
        {100, 2000, -1900},
        {0, -32768, -32768},  // the 16-bit difference wraps
        {1439, -32768, -31329},
        {100, -5, 105},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinutesOnline(c.minute_of_day, c.logon_minute), c.online)
            << c.minute_of_day << " - " << c.logon_minute;
}

// LASTCALL.FD's time field holds 32 bits without sign: its first and last
// second fit, the seconds around them do not (DOS's clock runs to 2107).
TEST(ClockArithmetic, TimeFieldHoldsFrom1970To2106)
{
    struct Case {
        const char* date;
        const char* time;
        bool fits;
    };
    const Case cases[] = {
        {"01-01-1970", "00:00:00", true},  {"12-31-1969", "23:59:59", false}, {"02-07-2106", "06:28:15", true},
        {"02-07-2106", "06:28:16", false}, {"02-06-2106", "23:59:59", true},  {"03-01-2106", "00:00:00", false},
        {"12-31-2105", "24:00:00", true},  {"06-01-2107", "12:00:00", false}, {"01-19-2038", "03:14:08", true},
    };
    for (const Case& c : cases) EXPECT_EQ(fits_time_field(c.date, c.time), c.fits) << c.date << " " << c.time;
}

}  // namespace
}  // namespace talvikc
