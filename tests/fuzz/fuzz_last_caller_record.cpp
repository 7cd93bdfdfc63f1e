// The second LASTCALL.FD record filled from a fetched caller and a clock
// reading, as the logoff run fills it: the point stays, the texts keep
// within their fields.
#include <algorithm>

#include "logoff/clock_arithmetic.hpp"
#include "logoff/last_caller_entry.hpp"
#include "logoff/name_case.hpp"
#include "records/last_caller_record.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace talvikc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The pieces are taken from the input in this order, and make_seeds.cpp joins its seeds in the
    // same one, so a change here has to be made there too.
    std::uint8_t read[kLastCallerRecordSize], user_bytes[kUserRecordReadSize], logon[2], clock[18];
    fuzz::take(data, size, read);
    fuzz::take(data, size, user_bytes);
    fuzz::take(data, size, logon);
    fuzz::take(data, size, clock);

    UserRecord caller = decode_user_record(std::span<const std::uint8_t, kUserRecordReadSize>(user_bytes));
    const std::size_t name_length = normalise_name(caller);
    const std::size_t city_length = normalise_city(caller);

    // Clock texts as the platform makes them: digits in their places.
    char date_text[] = "00-00-0000", time_text[] = "00:00:00";
    // Each byte gives a digit by its remainder; the bytes at the separators go unused. Nothing
    // keeps the values to real dates or hours, so a time can read 99:99:99.
    for (int i = 0; i < 10; ++i)
        if (date_text[i] != '-') date_text[i] = static_cast<char>('0' + clock[i] % 10);
    for (int i = 0; i < 8; ++i)
        if (time_text[i] != ':') time_text[i] = static_cast<char>('0' + clock[10 + i] % 10);

    const auto logon_minute = static_cast<std::int16_t>(logon[0] | logon[1] << 8);
    const std::int16_t minute_of_day = MinuteOfDay(time_text);
    const std::int16_t minutes_online = MinutesOnline(minute_of_day, logon_minute);
    // For a logon minute outside the day, or a clock text past 24:00, the result is not checked;
    // the call only has to return.
    if (logon_minute >= 0 && logon_minute <= 1439 && minute_of_day <= 1440)
        FUZZ_REQUIRE(minutes_online >= 0 && minutes_online <= 1440);
    const std::int32_t system_time = SecondsSince1970(date_text, time_text);

    LastCallerRecord entry = last_caller_entry(caller, name_length, city_length);
    // The point has to be set before the encoding, since a check below compares its two bytes with
    // the ones read. The node field carries the minutes online.
    entry.point = decode_last_caller_record(read).point;
    entry.node = static_cast<std::uint16_t>(minutes_online);
    entry.time = system_time;
    const LastCallerBytes record = encode_last_caller_record(entry);
    FUZZ_REQUIRE(record[kSystemNameLengthOffset] <= kUserNameWidth);
    FUZZ_REQUIRE(record[kLocationLengthOffset] <= kUserCityWidth);
    // The texts come from the USERS fields, so whatever lies beyond their width must be blanks.
    for (std::size_t i = kUserNameWidth; i < kSystemNameWidth; ++i) FUZZ_REQUIRE(record[kSystemNameOffset + i] == ' ');
    for (std::size_t i = kUserCityWidth; i < kLocationWidth; ++i) FUZZ_REQUIRE(record[kLocationOffset + i] == ' ');
    FUZZ_REQUIRE(record[kPointOffset] == read[kPointOffset] && record[kPointOffset + 1] == read[kPointOffset + 1]);
    FUZZ_REQUIRE(record[kZoneOffset + 1] == 0);
    return 0;
}
