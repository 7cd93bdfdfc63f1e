// The two clock values of the last-caller record, from the date and time
// texts of one clock reading (mm-dd-yyyy and hh:mm:ss): the minutes online
// and the seconds since 1970 (local time counted as if it were UTC, as
// FrontDoor reads it).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "records/handoff_record.hpp"

namespace talvikc {

namespace clock_detail {
// The decimal number of the `count` digits at `text`.
constexpr std::int32_t digits(const char* text, int count)
{
    std::int32_t value = 0;
    for (int i = 0; i < count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}
}  // namespace clock_detail

// hour * 60 + minute: 0 to 1,439, and 1,440 in the last half second of a
// day, when the rounded time reads 24:00:00.
constexpr std::int16_t MinuteOfDay(std::string_view time_text)
{
    const char* time = time_text.data();
    return static_cast<std::int16_t>(clock_detail::digits(time, 2) * 60 + clock_detail::digits(time + 3, 2));
}

// The minutes between logon and logoff. A call that ran past midnight logs
// off at a smaller minute of the day than it logged on; it is counted
// across midnight when the logon minute is a minute of the day at all.
// Anything else is the plain 16-bit difference.
constexpr std::int16_t MinutesOnline(std::int16_t minute_of_day, std::int16_t logon_minute)
{
    if (minute_of_day < logon_minute && is_minute_of_day(logon_minute))
        return static_cast<std::int16_t>(minute_of_day + 1440 - logon_minute);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(minute_of_day) -
                                     static_cast<std::uint16_t>(logon_minute));
}

// Days of a common year before the first of each month.
inline constexpr std::array<std::int32_t, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                                  181, 212, 243, 273, 304, 334};

constexpr bool is_leap_year(std::int32_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// A day count in which 1 January 1970 is 719,528.
constexpr std::int32_t DayNumber(std::int32_t year, std::int32_t month, std::int32_t day)
{
    if (month < 1 || month > 12) month = 1;  // the clock never gives one
    std::int32_t number = 365 * year + kDaysBeforeMonth[month - 1] + year / 4 - year / 100 + year / 400 + day;
    // The floor terms count this year's leap day, which January and
    // February have not reached yet.
    if (is_leap_year(year) && month <= 2) number -= 1;
    return number;
}

inline constexpr std::int32_t kDayNumber1970 = 719528;

// The low 32 bits of the count: true up to 03:14:07 on 19 January 2038,
// negative from the next second on.
constexpr std::int32_t SecondsSince1970(std::string_view date_text, std::string_view time_text)
{
    using clock_detail::digits;
    const char* date = date_text.data();
    const char* time = time_text.data();
    const std::int32_t days = DayNumber(digits(date + 6, 4), digits(date, 2), digits(date + 3, 2)) - kDayNumber1970;
    const std::uint32_t seconds_of_day =
        static_cast<std::uint32_t>(digits(time, 2) * 3600 + digits(time + 3, 2) * 60 + digits(time + 6, 2));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(days) * 86400u + seconds_of_day);
}

// Whether a clock reading lies in what LASTCALL.FD's time field holds, 32
// bits without sign: 1970-01-01 00:00:00 to 2106-02-07 06:28:15. Outside
// it the count would wrap into another, made-up time.
constexpr bool fits_time_field(std::string_view date_text, std::string_view time_text)
{
    using clock_detail::digits;
    const char* date = date_text.data();
    const char* time = time_text.data();
    const std::int32_t year = digits(date + 6, 4);
    if (year != 2106) return year >= 1970 && year < 2106;
    const std::int32_t month_day = digits(date, 2) * 100 + digits(date + 3, 2);
    const std::int32_t time_of_day = digits(time, 2) * 10000 + digits(time + 3, 2) * 100 + digits(time + 6, 2);
    return month_day < 207 || (month_day == 207 && time_of_day <= 62815);
}

}  // namespace talvikc
