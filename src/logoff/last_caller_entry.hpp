// How the logoff run's caller goes into FrontDoor's last-caller record:
// the normalised name as the system name, the city as the location, the
// security level as the zone and the times on as the net. The node (the
// minutes online), the point and the time are the update's to fill.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/last_caller_record.hpp"
#include "records/user_record.hpp"

namespace talvikc {

// `caller` holds the normalised name and city, blank-padded; the lengths
// are those of name_text and city_text.
constexpr LastCallerRecord last_caller_entry(const UserRecord& caller, std::size_t name_length, std::size_t city_length)
{
    LastCallerRecord entry;
    entry.system_name_length = static_cast<std::uint8_t>(name_length);
    for (std::size_t i = 0; i < kSystemNameWidth; ++i) entry.system_name[i] = i < kUserNameWidth ? caller.name[i] : ' ';
    entry.location_length = static_cast<std::uint8_t>(city_length);
    for (std::size_t i = 0; i < kLocationWidth; ++i) entry.location[i] = i < kUserCityWidth ? caller.city[i] : ' ';
    entry.zone = caller.security_level;
    entry.net = static_cast<std::uint16_t>(caller.times_on);
    return entry;
}

}  // namespace talvikc
