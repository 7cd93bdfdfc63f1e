// Builds the date and time texts from a clock's fields, with the rounding
// that the program's time stamps use: hundredths of 50 or more add a
// second, and the carry may run up to 24:00:00 without touching the date.
#pragma once

#include "platform/platform.hpp"
#include "platform/shared/host.hpp"
#include "text/decimal_text.hpp"

namespace talvikc::platform {

constexpr ClockReading make_clock_reading(host::ClockFields f)
{
    int second = f.second, minute = f.minute, hour = f.hour;
    if (second > 59) second = 59;  // a leap second reads as the one before it
    if (f.hundredths >= 50) {
        if (++second == 60) {
            second = 0;
            if (++minute == 60) {
                minute = 0;
                ++hour;  // 24:00:00 in a day's last half second: the date is not moved
            }
        }
    }
    ClockReading out{};
    put_two_digits(&out.date_text[0], f.month);
    out.date_text[2] = '-';
    put_two_digits(&out.date_text[3], f.day);
    out.date_text[5] = '-';
    put_two_digits(&out.date_text[6], f.year / 100);
    put_two_digits(&out.date_text[8], f.year % 100);
    put_two_digits(&out.time_text[0], hour);
    out.time_text[2] = ':';
    put_two_digits(&out.time_text[3], minute);
    out.time_text[5] = ':';
    put_two_digits(&out.time_text[6], second);
    return out;
}

}  // namespace talvikc::platform
